#pragma once
// Rules of an installment row (COBRANCA), for both stores and every writer. The attendance it bills and that
// attendance's client are arguments.
#include "data/Conexao.h"
#include "data/Linha.h"

namespace regras {

// The attendance an installment bills, with its client, as stored.
struct AtendimentoDono {
    QVariant idCliente, guidCliente;
    QVariant idContato, guidContato;
};
AtendimentoDono LerAtendimentoDono(Conexao& c, const QVariant& idContato);

// Defaults of installment number `numero` of `dono` (its key aside).
void NovaParcela(Linha& l, Motor motor, const AtendimentoDono& dono, int numero);
// The save rule: the due date's instant number (32 bits in Firebird), the empty attendant, a GUID of its own.
void SalvarParcela(Linha& l, Motor motor);

} // namespace regras
