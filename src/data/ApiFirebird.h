#pragma once
// The pieces of the Firebird client library's statement API that the cursors and the statements of
// connections with a lock timeout share: status text, descriptor areas, parameters bound as text and rows
// read into Qt values.
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QVector>
#include <ibase.h>
#include <vector>

class Conexao;

QString TextoStatusFirebird(const ISC_STATUS* status);
inline bool FalhouFirebird(const ISC_STATUS* status) { return status[0] == 1 && status[1] != 0; }

// The attachment handle of the connection's driver; 0 when it is closed.
isc_db_handle HandleBancoFirebird(const Conexao& conexao);

// A descriptor area for `n` columns, kept in `mem`.
XSQLDA* NovoXsqlda(std::vector<char>& mem, int n);

// The Qt type a column's values take.
QMetaType TipoQtFirebird(const XSQLVAR& v);

// Gives every column of `saida` a buffer and a null indicator (all columns nullable).
void PrepararSaidaFirebird(XSQLDA* saida, std::vector<std::vector<char>>& dados, std::vector<short>& ind);

// The current row of `saida` (text trimmed of CHAR padding, blobs read whole). Raises ErroBanco.
void LerLinhaFirebird(const XSQLDA* saida, const std::vector<short>& ind, isc_db_handle* db, isc_tr_handle* tr,
                      QVector<QVariant>& linha);

// Binds the values (already converted for the engine) to the described parameters of `entrada`, as text
// that the server converts to each parameter's type. The buffers must live until the statement ran.
void VincularEntradaFirebird(XSQLDA* entrada, const QVector<QVariant>& valores, std::vector<QByteArray>& buffers,
                             std::vector<short>& indicadores);
