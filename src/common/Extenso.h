#pragma once
// Amounts of money written out in Brazilian Portuguese, as receipts state them.
#include <QString>

// "um centavo", "um real", "dois reais e cinquenta centavos", "mil duzentos e cinquenta reais e cinquenta
// centavos", "um milhão de reais". Classes follow one another without commas; "e" joins the last class when it
// is below one hundred or a round hundred ("mil e duzentos", "um milhão e cem mil"), and "de" follows whole
// millions. Zero is "zero real"; a negative amount begins with "menos". Up to 999.999.999,99 either way:
// beyond that the text is empty.
QString ValorPorExtenso(qint64 centavos);

// The words of 0 .. 999.999.999 in the masculine ("um", "dois", "duzentos"); empty outside.
QString NumeroPorExtenso(qint64 n);
