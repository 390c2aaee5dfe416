/*
 * Attendance rows get defaults and save-time fixes here, on any Linha, with an owner the caller
 * reads once and passes in. SQLite rows take the owner's name and GUID when they belong to it and
 * always end with a contact GUID. Firebird rows follow the owner unless identifiers are kept, and
 * listed nulls become empty text or zero. Both stores stamp UPDATED and derive the time columns on
 * save.
 */
#include "data/RegrasAtendimento.h"
#include "common/FuncoesData.h"
#include "common/FuncoesTexto.h"
#include "data/RegrasComuns.h"

#include <QSqlQuery>

namespace regras {

ClienteDono LerClienteDono(Conexao& c, const QVariant& idCliente)
{
    // An absent or null key, or no matching row, gives a default ClienteDono whose valido() is
    // false.
    if (!idCliente.isValid() || idCliente.isNull())
        return {};
    QSqlQuery q = c.Consultar(QStringLiteral("SELECT id, nome, guid_cliente FROM cliente WHERE id = :id"), {{QStringLiteral("id"), idCliente}});
    if (!q.next())
        return {};
    return {q.value(0), q.value(1), q.value(2)};
}

namespace {

// Acts only on a row with a client key and no name. The keys are compared as text, so 5 and "5"
// match and dono's name is used; otherwise the client is queried, and no row leaves NOME as it is.
void NomeDoProprioCliente(Linha& l, const ClienteDono& dono, Conexao& c)
{
    const QVariant id = l.valor("IDCLIENTE");
    if (!l.texto("NOME").isEmpty() || id.isNull())
        return;
    if (dono.valido() && dono.id.toString() == id.toString()) {
        l.definir("NOME", dono.nome);
        return;
    }
    const QVariant nome = c.ValorUnico(QStringLiteral("SELECT nome FROM cliente WHERE id = :id"), {{QStringLiteral("id"), id}});
    if (nome.isValid() && !nome.isNull())
        l.definir("NOME", nome);
}

} // namespace

void NovoAtendimento(Linha& l, Motor motor, const ClienteDono& dono, const OpcoesGravacao& op)
{
    const QTime agora = HoraAgora();
    l.definir({{"DATACONTATO", QDate::currentDate()},
               {"HORACONTATO", agora},
               {"HORAFINAL", HoraFinalPadrao(agora, 60)},
               {"SITUACAO", QStringLiteral("Aguardando")}});
    // SQLite rows are tied to dono and get a fresh contact GUID; Firebird rows get the list
    // defaults instead.
    if (motor == Motor::SQLite) {
        l.definir({{"IDCLIENTE", dono.id},
                   {"MOTIVOCONTATO", QStringLiteral("Agendamento")},
                   {"GUID_CLIENTE", dono.guid},
                   {"GUID_CONTATO", GerarGUID()}});
    } else {
        l.definir({{"TIPOCONTATO", QStringLiteral("Telefone")},
                   {"AGENDADO", QStringLiteral("False")},
                   {"PRAZO_PARCELAS", QStringLiteral("à vista")},
                   {"IDXSATISF", 0}});
        l.vazioSeNulo({"OBSERVACAO", "DESCRICAO", "CAMPO1", "CAMPO2", "NOTA", "ATENDENTE"});
        // The app's documents bring both identifiers.
        if (!op.sincronia)
            l.definir({{"GUID_CLIENTE", dono.guid}, {"GUID_CONTATO", GerarGUID()}});
    }
    // Totals start at zero in both stores.
    l.definir({{"VALORTOTAL2", 0}, {"NUMPARCELAS", 0}, {"PARCELASPAGAS", 0}});
}

void SalvarAtendimento(Linha& l, Motor motor, const ClienteDono& dono, const OpcoesGravacao& op, Conexao& c)
{
    if (motor == Motor::SQLite) {
        l.definir("UPDATED", DataHoraNumero());
        // The owner's name and GUID only when the row is the owner's; otherwise its own client's name.
        const QVariant id = l.valor("IDCLIENTE");
        // A row with no client key counts as the owner's too.
        const bool doDono = dono.valido() && (id.isNull() || id.toString() == dono.id.toString());
        if (doDono) {
            l.definir("NOME", dono.nome);
            const QVariant guid = l.valor("GUID_CLIENTE");
            // Rewritten when the text or the nullness differs, so a null and an empty GUID count
            // as different.
            if (guid.toString() != dono.guid.toString() || guid.isNull() != dono.guid.isNull())
                l.definir("GUID_CLIENTE", dono.guid);
        } else {
            NomeDoProprioCliente(l, dono, c);
        }
        DerivarHorarios(l);
        const QString guidContato = l.texto("GUID_CONTATO").trimmed();
        // A blank GUID, or the text null in any case, counts as missing and is replaced.
        if (guidContato.isEmpty() || guidContato.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0)
            l.definir("GUID_CONTATO", GerarGUID());
        return;
    }
    // Unless identifiers are kept, a valid owner overwrites IDCLIENTE and NOME; otherwise only a
    // missing name is filled.
    if (!op.manterIdentificadores && dono.valido())
        l.definir({{"IDCLIENTE", dono.id}, {"NOME", dono.nome}});
    else
        NomeDoProprioCliente(l, dono, c);
    l.vazioSeNulo({"OBSERVACAO", "DESCRICAO", "CAMPO1", "CAMPO2", "NOTA", "ATENDENTE"});
    if (l.tem("AGENDADO") && l.nulo("AGENDADO"))
        l.definir("AGENDADO", QStringLiteral("False"));
    l.zeroSeNulo({"VALORTOTAL2", "NUMPARCELAS", "PARCELASPAGAS"});
    l.definir("UPDATED", DataHoraNumero());
    DerivarHorarios(l);
}

void NovoAtendimentoLista(Linha& l)
{
    l.definir({{"VALORTOTAL2", 0}, {"NUMPARCELAS", 0}, {"PARCELASPAGAS", 0}});
}

void SalvarAtendimentoLista(Linha& l)
{
    l.definir("UPDATED", DataHoraNumero());
}

} // namespace regras
