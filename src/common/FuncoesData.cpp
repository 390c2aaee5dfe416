/*
 * Small stateless helpers for identifiers, date-time numbers, rounding and text checks. Each works
 * only from its arguments or the current clock, so none depends on another being called first.
 */
#include "common/FuncoesData.h"

#include <QFileInfo>
#include <QStringList>
#include <QUuid>

#include <cmath>

QString GerarGUID()
{
    const QUuid u = QUuid::createUuid();
    if (u.isNull())
        return {};
    // WithoutBraces gives the 36-character hyphenated form, and toLower makes any hex letters
    // lower case.
    return u.toString(QUuid::WithoutBraces).toLower();
}

qint64 DataHoraNumero(const QDateTime& dataHora)
{
    if (!dataHora.isValid())
        return 0;
    // From the wall-clock fields only: the machine's zone must not shift the number.
    const QDateTime local = dataHora.timeSpec() == Qt::LocalTime ? dataHora : dataHora.toLocalTime();
    const qint64 dias = QDate(1970, 1, 1).daysTo(local.date());
    // Midnight of 1970-01-01 on the local clock gives 10,800,000: 0 days, 0 ms, plus 3 hours.
    const qint64 ms = dias * 86400000 + local.time().msecsSinceStartOfDay() + 3 * 3600 * 1000;
    return ms / 1000 * 1000;   // C++ division truncates toward zero, as the number requires before 1970
}

qint64 DataHoraNumero() { return DataHoraNumero(QDateTime::currentDateTime()); }

qint64 DataHoraNumeroCampos(const QDate& data, const QTime& hora)
{
    if (!data.isValid())
        return 0;
    // No zone conversion happens here, so a time that this machine's clock skips still gets a
    // number; an invalid time counts as 00:00.
    const qint64 ms = QDate(1970, 1, 1).daysTo(data) * 86400000 + (hora.isValid() ? hora.msecsSinceStartOfDay() : 0) + 3 * 3600 * 1000;
    return ms / 1000 * 1000;
}

double Arredonda(double valor, int decimais)
{
    const double escala = std::pow(10.0, decimais);
    // 15 significant digits drop the noise of the product: 2.675 * 100 = 267.49999... reads as 267.5.
    const double x = QString::number(valor * escala, 'g', 15).toDouble();
    // Truncating and then testing the sign of the remainder rounds halves away from zero in both
    // directions: -250.5 truncates to -250 with -0.5 left over, giving -251.
    double inteiro = std::trunc(x);
    const double fracao = x - inteiro;
    if (fracao >= 0.5)
        inteiro += 1;
    else if (fracao <= -0.5)
        inteiro -= 1;
    return inteiro / escala;
}

QString DiaSemanaAbrev(const QDate& data)
{
    static const char16_t* const dias[] = {u"SEG", u"TER", u"QUA", u"QUI", u"SEX", u"SÁB", u"DOM"};
    if (!data.isValid())
        return {};
    // dayOfWeek runs from 1 for Monday to 7 for Sunday, hence the Monday-first array and the minus
    // one.
    return QString::fromUtf16(dias[data.dayOfWeek() - 1]);
}

QString PeriodoDia(const QTime& hora)
{
    // The comparisons are strict, so exactly 12:00:00.000 is still "M" and exactly 18:00:00.000 is
    // still "T".
    if (hora > QTime(18, 0))
        return QStringLiteral("N");
    if (hora > QTime(12, 0))
        return QStringLiteral("T");
    return QStringLiteral("M");
}

QString PeriodoDia() { return PeriodoDia(QTime::currentTime()); }

bool HoraValida(const QString& texto)
{
    const QStringList partes = texto.trimmed().split(QLatin1Char(':'));
    // One or two colons only: "7:30" and "07:30:15" pass this check, while "7" and "1:2:3:4" do
    // not.
    if (partes.size() < 2 || partes.size() > 3)
        return false;
    int v[3] = {0, 0, 0};
    for (int i = 0; i < partes.size(); ++i) {
        const QString p = partes.at(i).trimmed();
        // Each part must be one or two ASCII digits after trimming, so signs, inner blanks and
        // other digit characters fail here.
        if (p.isEmpty() || p.size() > 2)
            return false;
        for (QChar c : p)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
        v[i] = p.toInt();
    }
    // QTime::isValid enforces the ranges, so "24:00" and "12:60" fail; a missing seconds part
    // stays 0.
    return QTime::isValid(v[0], v[1], v[2]);
}

bool DataISO(const QString& texto)
{
    // Only the separators are checked, not the digits, so "2024-13-99" passes.
    return texto.size() >= 8 && texto.at(4) == QLatin1Char('-') && texto.at(7) == QLatin1Char('-');
}

bool DataComSeparador(const QString& texto, QChar separador)
{
    return texto.size() >= 6 && texto.at(2) == separador && texto.at(5) == separador;
}

QString DataISOParaBR(const QString& texto)
{
    // Nothing is checked here; a text shorter than 10 characters gives a shorter result.
    return texto.mid(8, 2) + QLatin1Char('/') + texto.mid(5, 2) + QLatin1Char('/') + texto.left(4);
}

QDateTime DataArquivo(const QString& arquivo)
{
    const QFileInfo fi(arquivo);
    if (!fi.exists())
        return {};
    return fi.lastModified().toLocalTime();
}

// Any value other than 1, including 2, gives false.
bool ValorLogico(quint8 valor) { return valor == 1; }

QTime HoraFinalPadrao(const QTime& inicio, int minutos)
{
    if (!inicio.isValid())
        return {};
    // Negative minutes count as zero, and the sum is kept in 64 bits so large minute counts cannot
    // overflow. For example, 23:30 plus 45 minutes reaches 24:15 and becomes 23:59.
    const qint64 fim = inicio.msecsSinceStartOfDay() + qint64(std::max(0, minutos)) * 60000;
    return fim >= qint64(24) * 3600 * 1000 ? QTime(23, 59) : QTime::fromMSecsSinceStartOfDay(int(fim));
}
