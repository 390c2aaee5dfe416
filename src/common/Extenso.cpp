/*
 * Writes whole numbers, and amounts given in centavos, as Brazilian Portuguese words. Classe
 * spells one group of up to three digits from the lookup tables. NumeroPorExtenso splits a number
 * into millions, thousands and units, spells each non-zero group with Classe and joins the groups.
 * ValorPorExtenso splits centavos into reais and cents and adds the currency words to each
 * NumeroPorExtenso result.
 */
#include "common/Extenso.h"

#include <QStringList>

namespace {
// Upper bound for both public functions: a number above it, or more reais than it, gives an empty
// text.
constexpr qint64 kMaximo = 999'999'999;

const char* const kUnidades[] = {"", "um", "dois", "três", "quatro", "cinco", "seis", "sete", "oito", "nove",
                                 "dez", "onze", "doze", "treze", "quatorze", "quinze", "dezesseis", "dezessete",
                                 "dezoito", "dezenove"};
// Indexed by the tens digit. Classe only reaches this table for remainders of 20 and above, so the
// two empty slots are never read.
const char* const kDezenas[] = {"", "", "vinte", "trinta", "quarenta", "cinquenta", "sessenta", "setenta",
                                "oitenta", "noventa"};
const char* const kCentenas[] = {"", "cento", "duzentos", "trezentos", "quatrocentos", "quinhentos",
                                 "seiscentos", "setecentos", "oitocentos", "novecentos"};

QString u8(const char* s) { return QString::fromUtf8(s); }

// 1 .. 999.
QString Classe(int n)
{
    // Only the exact hundred is "cem"; 101..199 take "cento", so 115 gives "cento e quinze".
    if (n == 100)
        return QStringLiteral("cem");
    QStringList partes;
    if (n >= 100)
        partes << u8(kCentenas[n / 100]);
    const int resto = n % 100;
    if (resto >= 20) {
        partes << u8(kDezenas[resto / 10]);
        if (resto % 10)
            partes << u8(kUnidades[resto % 10]);
    } else if (resto > 0) {
        partes << u8(kUnidades[resto]);
    }
    // Every part is joined by "e", so 250 gives "duzentos e cinquenta". An n of 0 would give an
    // empty text, which callers avoid by skipping zero groups.
    return partes.join(QStringLiteral(" e "));
}
} // namespace

QString NumeroPorExtenso(qint64 n)
{
    if (n < 0 || n > kMaximo)
        return {};
    if (n == 0)
        return QStringLiteral("zero");
    const int milhoes = int(n / 1'000'000);
    const int milhares = int(n / 1000 % 1000);
    const int unidades = int(n % 1000);

    QStringList classes;
    if (milhoes)
        classes << Classe(milhoes) + (milhoes == 1 ? QStringLiteral(" milhão") : QStringLiteral(" milhões"));
    // A lone thousand is "mil", never "um mil"; 2000 goes through Classe and gives "dois mil".
    if (milhares)
        classes << (milhares == 1 ? QStringLiteral("mil") : Classe(milhares) + QStringLiteral(" mil"));
    if (unidades)
        classes << Classe(unidades);

    // "e" before the last class when it is below one hundred or a round hundred: "mil e duzentos",
    // "mil e cinquenta", "um milhão e cem mil"; otherwise a plain space: "mil duzentos e cinquenta".
    const int ultima = unidades ? unidades : milhares;
    QString texto = classes.first();
    for (int i = 1; i < classes.size(); ++i) {
        const bool junta = i == classes.size() - 1 && (ultima < 100 || ultima % 100 == 0);
        texto += (junta ? QStringLiteral(" e ") : QStringLiteral(" ")) + classes[i];
    }
    return texto;
}

QString ValorPorExtenso(qint64 centavos)
{
    if (centavos < 0) {
        // The bound is checked before negating, so values too far below zero, including the lowest
        // qint64, return empty without overflowing.
        const QString t = centavos < -(kMaximo * 100 + 99) ? QString() : ValorPorExtenso(-centavos);
        return t.isEmpty() ? QString() : QStringLiteral("menos ") + t;
    }
    const qint64 reais = centavos / 100;
    const int cents = int(centavos % 100);
    if (reais > kMaximo)
        return {};
    if (reais == 0 && cents == 0)
        return QStringLiteral("zero real");

    QString texto;
    if (reais > 0) {
        texto = NumeroPorExtenso(reais);
        // Whole millions take "de": "um milhão de reais", "cem milhões de reais".
        if (reais % 1'000'000 == 0)
            texto += QStringLiteral(" de");
        texto += reais == 1 ? QStringLiteral(" real") : QStringLiteral(" reais");
    }
    if (cents > 0) {
        // With no reais the cents stand alone, so 1 gives "um centavo".
        if (!texto.isEmpty())
            texto += QStringLiteral(" e ");
        texto += NumeroPorExtenso(cents) + (cents == 1 ? QStringLiteral(" centavo") : QStringLiteral(" centavos"));
    }
    return texto;
}
