/*
 * Loads the data module's tbTodo dataset with tasks from a date onward or within a period, and
 * builds the matching titles and the list of task suggestions. It also reads and writes the done
 * flag as text, and checks a task row before it is saved.
 */
#include "agenda/Tarefas.h"

#include "common/Mensagens.h"
#include "data/DataSet.h"
#include "data/TdmCliente.h"

void CarregarTarefasAPartirDe(TdmCliente& dm, const QDate& hoje)
{
    DataSet* ds = dm.tbTodo;
    ds->Close();
    // Tasks from today onward, ordered by date, with the highest id first within a day.
    ds->setSQL(QStringLiteral(R"(SELECT * FROM todo WHERE (data >= :HOJE) ORDER BY data, id DESC)"));
    ds->setParametro(QStringLiteral("HOJE"), hoje);
    ds->Open();
}

void CarregarTarefasDoPeriodo(TdmCliente& dm, const Periodo& p)
{
    DataSet* ds = dm.tbTodo;
    ds->Close();
    // BETWEEN includes both ends of the period.
    ds->setSQL(QStringLiteral(R"(SELECT * FROM todo WHERE (data BETWEEN :INICIO AND :FIM) ORDER BY data, id DESC)"));
    ds->setParametro(QStringLiteral("INICIO"), p.inicio);
    ds->setParametro(QStringLiteral("FIM"), p.fim);
    ds->Open();
}

QString TituloTarefas(const QDate& hoje)
{
    return QStringLiteral("Tarefas do dia:  ") + TextoDataBR(hoje);
}

QString TituloTarefas(const Periodo& p)
{
    return QStringLiteral("Tarefas do dia:  ") + TextoDataBR(p.inicio) + QStringLiteral(" - ") + TextoDataBR(p.fim);
}

QStringList SugestoesTarefa()
{
    return {QStringLiteral("Pagar conta"), QStringLiteral("Controlar estoque"), QStringLiteral("Enviar cobrança"),
            QStringLiteral("Fazer compra"), QStringLiteral("Enviar propaganda")};
}

bool TarefaConcluida(const QVariant& chk)
{
    if (chk.isNull())
        return false;
    const QString t = chk.toString().trimmed();
    // Only "True" in any case or "1" counts as done, so "yes" or "0" reads as not done.
    return t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || t == QLatin1String("1");
}

QString ValorConcluida(bool concluida)
{
    return concluida ? QStringLiteral("True") : QStringLiteral("False");
}

bool ValidarTarefa(DataSet& ds, Mensagens& msg)
{
    // A null or unreadable date refuses the row and shows the message.
    if (ds.FieldByName(QStringLiteral("DATA")).isNull() || !ds.FieldByName(QStringLiteral("DATA")).asDate().isValid()) {
        msg.erro(TextoTarefaSemData());
        return false;
    }
    Campo descricao = ds.FieldByName(QStringLiteral("DESCRICAO"));
    const QString texto = descricao.asString();
    // An overlong description is cut to kTamanhoDescricaoTarefa characters rather than refused.
    if (texto.size() > kTamanhoDescricaoTarefa)
        descricao.setAsString(texto.left(kTamanhoDescricaoTarefa));
    return true;
}
