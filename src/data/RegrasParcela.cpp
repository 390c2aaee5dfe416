/*
 * Fills and checks installment rows. The owner is read from the stored attendance and its client.
 * A new row takes its links, GUIDs and zero amounts from that owner. Saving derives the due date's
 * instant number, 32 bits wide in Firebird and 64 in SQLite.
 */
#include "data/RegrasParcela.h"
#include "common/FuncoesData.h"
#include "common/FuncoesTexto.h"
#include "data/RegrasComuns.h"

#include <QSqlQuery>

namespace regras {

AtendimentoDono LerAtendimentoDono(Conexao& c, const QVariant& idContato)
{
    AtendimentoDono d;
    d.idContato = idContato;
    // A null or invalid key gives an owner with only that key set and no client or GUIDs.
    if (!idContato.isValid() || idContato.isNull())
        return d;
    QSqlQuery q = c.Consultar(QStringLiteral("SELECT ct.guid_contato, ct.idcliente, cl.guid_cliente FROM contato ct "
                                             "LEFT JOIN cliente cl ON cl.id = ct.idcliente WHERE ct.id = :id"),
                              {{QStringLiteral("id"), idContato}});
    // An attendance that is not stored leaves the client and both GUIDs null; through the LEFT
    // JOIN, a missing client leaves only its GUID null.
    if (q.next()) {
        d.guidContato = q.value(0);
        d.idCliente = q.value(1);
        d.guidCliente = q.value(2);
    }
    return d;
}

void NovaParcela(Linha& l, Motor motor, const AtendimentoDono& dono, int numero)
{
    l.definir({{"NUMPARCELA", QString::number(numero)},
               {"IDCLIENTE", dono.idCliente},
               {"IDCONTATO", dono.idContato},
               {"VALOR", 0},
               {"VALORPAGO", 0},
               {"CUSTO", 0},
               {"GUID_CLIENTE", dono.guidCliente},
               {"GUID_CONTATO", dono.guidContato},
               {"GUID_COBRANCA", GerarGUID()}});
    if (motor == Motor::Firebird)
        l.definir("ATENDENTE", TextoVazio());
    else
        l.definir("SITUACAO", QStringLiteral("pendente"));
}

void SalvarParcela(Linha& l, Motor motor)
{
    const QDate vencimento = l.data("DATAVENCTO");
    if (motor == Motor::Firebird) {
        // A missing due date stores a null number rather than the number of an invalid date.
        l.definir("DATAFULLVENC", vencimento.isValid() ? QVariant(NumeroVencimento32(vencimento)) : QVariant());
        l.vazioSeNulo({"ATENDENTE"});
        return;
    }
    l.definir("DATAFULLVENC", vencimento.isValid() ? QVariant(NumeroVencimento(vencimento)) : QVariant());
    // Only SQLite fills the GUID on save, when it is blank or only spaces; Firebird rows keep what
    // NovaParcela set.
    if (l.texto("GUID_COBRANCA").trimmed().isEmpty())
        l.definir("GUID_COBRANCA", GerarGUID());
}

} // namespace regras
