/*
 * Converts between amounts and whole cents: it rounds a double, formats cents as Brazilian reais
 * and parses typed amounts into cents.
 */
#include "common/Dinheiro.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

qint64 CentavosDe(double valor)
{
    return std::llround(valor * 100.0);
}

QString FormatarReais(qint64 centavos)
{
    static const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    const bool negativo = centavos < 0;
    // Formats the absolute value and puts the sign in front, so -150 gives "R$ -1,50".
    const qint64 a = negativo ? -centavos : centavos;
    return QStringLiteral("R$ %1%2,%3")
        .arg(negativo ? QStringLiteral("-") : QString(), br.toString(a / 100))
        .arg(a % 100, 2, 10, QLatin1Char('0'));
}

std::optional<qint64> CentavosDeTexto(const QString& texto)
{
    QString t = texto.trimmed();
    if (t.startsWith(QLatin1String("R$")))
        t = t.mid(2).trimmed();
    // With a comma, dots group thousands; without one, a single dot followed by one or two digits is the
    // decimal point ("12.50" as some keyboards type it).
    static const QRegularExpression virgula(QStringLiteral("^(-?)(\\d{1,3}(?:\\.\\d{3})*|\\d+)(?:,(\\d{1,2}))?$"));
    static const QRegularExpression ponto(QStringLiteral("^(-?)(\\d+)\\.(\\d{1,2})$"));
    // The dot form is tried first, so "12.50" is 1250 cents. "1.250" has three digits after the
    // dot, fails it, and reads as 1250 reais through the grouped form.
    QRegularExpressionMatch m = ponto.match(t);
    if (!m.hasMatch())
        m = virgula.match(t);
    if (!m.hasMatch())
        return std::nullopt;
    QString inteiro = m.captured(2);
    inteiro.remove(QLatin1Char('.'));
    bool ok = false;
    const qint64 reais = inteiro.toLongLong(&ok);
    if (!ok || reais > 9'999'999'999LL)
        return std::nullopt;
    QString frac = m.captured(3);
    // Pads the fraction so "1234,5" adds 50 cents, not 5; an absent fraction becomes 00.
    while (frac.size() < 2)
        frac.append(QLatin1Char('0'));
    const qint64 c = reais * 100 + frac.toLongLong();
    return m.captured(1).isEmpty() ? c : -c;
}
