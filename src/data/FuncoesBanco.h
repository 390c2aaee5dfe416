#pragma once
// Database helpers: the back-fill of missing global identifiers and the row copies of the conversions.
#include <QString>
#include <functional>

class Conexao;
class DataSet;
class TdmCliente;

// True when a client, attendance or installment lacks its global identifier (null or empty), or when an
// attendance or installment lacks the identifier of a parent row that has one (GUID_CLIENTE, GUID_CONTATO).
bool FaltaGUID(TdmCliente& dm);
// Gives every client, attendance and installment that lacks one a new global identifier and repeats it in
// the children; then a child lacking its parent's identifier takes the parent's. All or nothing: one
// transaction (or the caller's, when one is open). Raises ErroBanco.
bool PreencheGUID(TdmCliente& dm);
// The same on any store. With a lock wait on a Firebird connection, a row another station holds is given
// up after that wait (with its children, so they keep matching) and told to `emUso`; the others are filled.
// Returns how many rows got a new identifier.
int PreencheGUID(Conexao& c, const std::function<void(const QString&)>& emUso = {});

// Copies the source's current row into the target (a new row when the target is browsing), column by
// column by name, except `excluido` (exact name). A value that does not convert is skipped and counted;
// false when every target column failed.
bool CopiaRegistro(DataSet& origem, DataSet& destino, const QString& excluido);
// Like CopiaRegistro, but the target row is the one of `tabela` whose key column `chave` holds the source's
// key value (a new row when there is none). Names compared in upper case. A source row without a key
// value raises ErroBanco naming that row.
bool CopiaRegistroPorChave(DataSet& origem, DataSet& destino, const QString& tabela, const QString& chave,
                           const QString& excluido);
