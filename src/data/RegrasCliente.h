#pragma once
// Rules of a client row (CLIENTE), for both stores and every writer: the form, the list's import, the
// synchronisation methods, the sign-up import, the conversions. They take what they need as arguments and
// never read another dataset's row or a process-wide value. A refusal throws regras::Recusa.
#include "data/Conexao.h"
#include "data/Linha.h"
#include "data/OpcoesGravacao.h"

namespace regras {

// Defaults of a new client, its key and code aside.
void NovoCliente(Linha& l, Motor motor, const OpcoesGravacao& op);
// CODIGO of a new Firebird client with key `id`: the next number of fenlor.ini's counter when usarnumeroauto
// is "1" (written back at once), otherwise the key's text; the first client of an empty store starts at "1".
QString CodigoNovoCliente(Conexao& c, const QVariant& id);
// CODIGO of a new SQLite client: the table's sequence plus one.
QString CodigoNovoClienteSQLite(Conexao& c);
// The save rule: the name checks (warnings through Msg(), refusals as Recusa), then the derived columns.
void SalvarCliente(Linha& l, Motor motor, const OpcoesGravacao& op);
// The change stamp of a client whose attendances changed: UPDATED (and ULTIMACOMPRA when given) alone, by a
// bound UPDATE, so that nothing the user typed on the client's own row is stored with it.
void CarimbarCliente(Conexao& c, const QVariant& idCliente, const QDate& ultimaCompra = {});

} // namespace regras
