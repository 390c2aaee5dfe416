/*
 * Parses typed dates and times with anchored regular expressions, so partial input never matches,
 * then checks the numbers with QDate or QTime. Blank text gives Vazia, and anything else that
 * fails gives Invalida. The message builders join the typed value and the typing hint with a
 * carriage return.
 */
#include "common/DataHoraDigitada.h"

#include <QRegularExpression>

DataDigitada LerDataDigitada(const QString& texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return {};
    static const QRegularExpression junta(QStringLiteral("^(\\d{2})(\\d{2})(\\d{4})$"));
    // The backreference \2 forces both separators to be the same, so "1/2.2026" is refused.
    static const QRegularExpression separada(QStringLiteral("^(\\d{1,2})([/.\\-])(\\d{1,2})\\2(\\d{4})$"));
    int dia = 0, mes = 0, ano = 0;
    if (const auto m = junta.match(t); m.hasMatch()) {
        dia = m.captured(1).toInt();
        mes = m.captured(2).toInt();
        ano = m.captured(3).toInt();
    } else if (const auto s = separada.match(t); s.hasMatch()) {
        dia = s.captured(1).toInt();
        mes = s.captured(3).toInt();
        ano = s.captured(4).toInt();
    } else {
        return {Digitacao::Invalida, {}};
    }
    // A year typed short of a digit ("0226") is a slip, not the year 226.
    const QDate d(ano, mes, dia);
    // QDate also rejects impossible days: "31/02/2026" builds an invalid date and ends here.
    if (ano < 1900 || ano > 2199 || !d.isValid())
        return {Digitacao::Invalida, {}};
    return {Digitacao::Valida, d};
}

HoraDigitada LerHoraDigitada(const QString& texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return {};
    static const QRegularExpression junta(QStringLiteral("^(\\d{2})(\\d{2})$"));
    // Minutes need two digits, so "930" matches none of the three patterns and is invalid rather
    // than 9:30.
    static const QRegularExpression separada(QStringLiteral("^(\\d{1,2})[:hH.](\\d{2})$"));
    static const QRegularExpression soHoras(QStringLiteral("^(\\d{1,2})[hH]$"));
    // h starts at -1 so text matching no pattern fails the QTime check below instead of reading as
    // midnight.
    int h = -1, m = 0;
    if (const auto a = junta.match(t); a.hasMatch()) {
        h = a.captured(1).toInt();
        m = a.captured(2).toInt();
    } else if (const auto b = separada.match(t); b.hasMatch()) {
        h = b.captured(1).toInt();
        m = b.captured(2).toInt();
    } else if (const auto c = soHoras.match(t); c.hasMatch()) {
        h = c.captured(1).toInt();
    }
    // Range check for the digits the patterns allowed: "2500" parses as hour 25 and fails here.
    if (!QTime::isValid(h, m, 0))
        return {Digitacao::Invalida, {}};
    return {Digitacao::Valida, QTime(h, m)};
}

QString TextoHora(const QTime& hora)
{
    return hora.isValid() ? hora.toString(QStringLiteral("HH:mm")) : QString();
}

QString ComoDigitarData()
{
    return QStringLiteral("Digite dia, mês e ano: 15122026 ou 15/12/2026.");
}

QString ComoDigitarHora()
{
    return QStringLiteral("Digite horas e minutos: 1400 ou 14:00.");
}

QString TextoDataDigitadaInvalida(const QString& texto)
{
    return QStringLiteral("Data inválida: \"%1\".\r").arg(texto.trimmed()) + ComoDigitarData();
}

QString TextoHoraDigitadaInvalida(const QString& texto)
{
    return QStringLiteral("Horário inválido: \"%1\".\r").arg(texto.trimmed()) + ComoDigitarHora();
}
