#pragma once
// Rules of an attendance row (CONTATO) and of its items (CONTATO_ITEM), for both stores and every writer.
// The owning client is an argument, given by whoever writes: the client the attendance list was opened for,
// the client a synchronisation document names, the client a series or a conversion writes for.
#include "data/Conexao.h"
#include "data/Linha.h"
#include "data/OpcoesGravacao.h"

namespace regras {

// The client an attendance belongs to, as stored.
struct ClienteDono {
    QVariant id;
    QVariant nome;
    QVariant guid;
    bool valido() const { return id.isValid() && !id.isNull(); }
};
// The stored client with that key; not valid when there is none.
ClienteDono LerClienteDono(Conexao& c, const QVariant& idCliente);

// Defaults of a new attendance of `dono` (its key aside).
void NovoAtendimento(Linha& l, Motor motor, const ClienteDono& dono, const OpcoesGravacao& op);
// The save rule. Outside "keep identifiers" the attendance becomes `dono`'s (when valid); a row that keeps its
// owner and has no name takes its own client's name, from `dono` when it is that client, else read on `c`.
void SalvarAtendimento(Linha& l, Motor motor, const ClienteDono& dono, const OpcoesGravacao& op, Conexao& c);
// The attendance list of every client (Firebird): zero totals on a new row, the stamp on save.
void NovoAtendimentoLista(Linha& l);
void SalvarAtendimentoLista(Linha& l);

} // namespace regras
