/*
 * Shared helpers of the record rules: refusing a save with a message, reading a master's current
 * value, filling null fields, and turning a date and its hours into the instant and numeric
 * columns an attendance stores.
 */
#include "data/Regras.h"
#include "common/FuncoesData.h"
#include "common/Mensagens.h"
#include "data/DataSet.h"
#include "data/Linha.h"
#include "data/RegrasComuns.h"

namespace regras {

void Recusar(const QString& texto)
{
    Msg().erro(texto);
    Abort();
}

// Turns a thrown Recusa into the screen's message and Abort, so a rule that only throws also
// refuses on a screen.
void ComoTela(const std::function<void()>& regra)
{
    try {
        regra();
    } catch (const Recusa& r) {
        Recusar(r.texto());
    }
}

void ExigirTexto(DataSet& ds, const QString& campo, const QString& mensagem)
{
    if (ds.FieldByName(campo).asString().isEmpty())
        Recusar(mensagem);
}

// A row is current only on an active, non-empty dataset with a non-negative record number;
// otherwise, or without the column, ValorAtual gives null.
bool TemLinhaAtual(const DataSet* mestre)
{
    return mestre && mestre->Active() && !mestre->IsEmpty() && mestre->RecNo() >= 0;
}

QVariant ValorAtual(const DataSet* mestre, const QString& campo)
{
    if (!TemLinhaAtual(mestre) || !mestre->FieldExists(campo))
        return QVariant();
    return mestre->valor(mestre->RecNo(), mestre->coluna(campo));
}

void VazioSeNulo(DataSet& ds, std::initializer_list<const char*> campos)
{
    for (const char* c : campos) {
        Campo f = ds.FieldByName(QLatin1String(c));
        if (f.isNull())
            f.setValue(TextoVazio());
    }
}

void ZeroSeNulo(DataSet& ds, std::initializer_list<const char*> campos)
{
    for (const char* c : campos) {
        Campo f = ds.FieldByName(QLatin1String(c));
        if (f.isNull())
            f.setValue(0);
    }
}

void Definir(DataSet& ds, std::initializer_list<std::pair<const char*, QVariant>> valores)
{
    for (const auto& [campo, valor] : valores)
        ds.FieldByName(QLatin1String(campo)).setValue(valor);
}

QDateTime DataMaisHora(const QDate& data, const QTime& hora)
{
    if (!data.isValid())
        return {};
    // Seconds are dropped and a missing time means midnight: 14:30:45 becomes 14:30.
    const QTime h = hora.isValid() ? QTime(hora.hour(), hora.minute()) : QTime(0, 0);
    // The fields as typed, in a spec without daylight-saving gaps: a local 00:00 that the clock skips
    // would be invalid and leave the derived columns empty. The driver writes the fields as they are.
    return QDateTime(data, h, Qt::UTC);
}

void DerivarHorarios(Linha& l)
{
    const QDate data = l.data("DATACONTATO");
    const QDateTime inicio = DataMaisHora(data, l.hora("HORACONTATO"));
    const QDateTime fim = DataMaisHora(data, l.hora("HORAFINAL"));
    // Without a date there is no instant to derive: the columns are emptied rather than set to 1970.
    auto numero = [](const QDateTime& dt) { return dt.isValid() ? QVariant(DataHoraNumeroCampos(dt.date(), dt.time())) : QVariant(); };
    auto instante = [](const QDateTime& dt) { return dt.isValid() ? QVariant(dt) : QVariant(); };
    l.definir({{"DATAFULL", numero(inicio)},
               {"DATAFULLEND", numero(fim)},
               {"STARTTIME", instante(inicio)},
               {"ENDTIME", instante(fim)}});
}

qint64 NumeroVencimento(const QDate& vencimento)
{
    return DataHoraNumeroCampos(vencimento, QTime(0, 0));
}

// Keeps the low 32 bits and reads them as signed, so low bits 0x80000000 come out as -2147483648.
qint32 NumeroVencimento32(const QDate& vencimento)
{
    return static_cast<qint32>(static_cast<quint32>(static_cast<quint64>(NumeroVencimento(vencimento)) & 0xFFFFFFFFu));
}

// Motive, a carriage return, then the description, cut to 200 characters in all, so the
// description is cut first.
QString NotasAgenda(const QString& motivo, const QString& descricao)
{
    return (motivo + QLatin1Char('\r') + descricao).left(200);
}

// The current time truncated to whole seconds.
QTime HoraAgora()
{
    const QTime t = QTime::currentTime();
    return QTime(t.hour(), t.minute(), t.second());
}

} // namespace regras

