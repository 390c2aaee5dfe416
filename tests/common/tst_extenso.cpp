// Amounts in words as receipts state them: singular and plural of both currency names, the joining "e"
// between classes, "cem" / "cento", "de" after whole millions, the ends of the range and what lies beyond.
#include "common/Extenso.h"

#include <QtTest>

// Each data row pairs an amount in centavos with the exact text expected from ValorPorExtenso, so
// a single test function checks every wording case.
class TstExtenso : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void valorPorExtenso_data()
    {
        QTest::addColumn<qint64>("centavos");
        QTest::addColumn<QString>("texto");
        // The expected text is decoded as UTF-8 so accented words such as "milhão" compare equal
        // to the QString the function returns.
        auto linha = [](const char* nome, qint64 c, const char* t) { QTest::newRow(nome) << c << QString::fromUtf8(t); };
        // Zero takes the singular currency name, "zero real", rather than "zero reais".
        linha("zero", 0, "zero real");
        linha("one cent", 1, "um centavo");
        linha("cents only", 99, "noventa e nove centavos");
        linha("one real", 100, "um real");
        linha("one real one cent", 101, "um real e um centavo");
        linha("2,50", 250, "dois reais e cinquenta centavos");
        linha("teens", 1'917, "dezenove reais e dezessete centavos");
        linha("cem", 10'000, "cem reais");
        linha("cento e um", 10'100, "cento e um reais");
        linha("hundreds, tens and units", 99'999, "novecentos e noventa e nove reais e noventa e nove centavos");
        linha("mil", 100'000, "mil reais");
        linha("mil e um", 100'100, "mil e um reais");
        linha("mil e cem", 110'000, "mil e cem reais");
        linha("mil e duzentos", 120'000, "mil e duzentos reais");
        // The expected rows show the joining "e" after "mil" only when the rest is below a hundred
        // or a round hundred: 110'000 gives "mil e cem", but 125'050 and 110'100 have no "e" after
        // "mil".
        linha("1.250,50", 125'050, "mil duzentos e cinquenta reais e cinquenta centavos");
        linha("mil cento e um", 110'100, "mil cento e um reais");
        linha("21.000,21", 2'100'021, "vinte e um mil reais e vinte e um centavos");
        linha("cem mil", 10'000'000, "cem mil reais");
        linha("cento e vinte mil e quinhentos", 12'050'000, "cento e vinte mil e quinhentos reais");
        // Whole millions take "de reais"; 100'000'100 and 120'000'000 have a remainder after the
        // million, so they get "e" instead of "de".
        linha("one million", 100'000'000, "um milhão de reais");
        linha("one million and cents", 100'000'050, "um milhão de reais e cinquenta centavos");
        linha("one million and one", 100'000'100, "um milhão e um reais");
        linha("million and round thousands", 120'000'000, "um milhão e duzentos mil reais");
        linha("million, thousands and units", 123'456'700,
              "um milhão duzentos e trinta e quatro mil quinhentos e sessenta e sete reais");
        linha("two millions", 200'000'000, "dois milhões de reais");
        linha("cem milhões", 10'000'000'000, "cem milhões de reais");
        // 99'999'999'999 centavos is 999.999.999,99 reais, the top of the accepted range.
        linha("largest", 99'999'999'999,
              "novecentos e noventa e nove milhões novecentos e noventa e nove mil novecentos e noventa e nove reais "
              "e noventa e nove centavos");
        linha("negative", -250, "menos dois reais e cinquenta centavos");
        linha("smallest", -99'999'999'999,
              "menos novecentos e noventa e nove milhões novecentos e noventa e nove mil novecentos e noventa e nove "
              "reais e noventa e nove centavos");
        // One billion reais and anything past it must give an empty string, not a partial wording.
        linha("one billion: beyond the range", 100'000'000'000, "");
        linha("below the range", -100'000'000'000, "");
        // The lowest qint64 has no positive counterpart, so negating it would overflow; the
        // expected result is still empty.
        linha("lowest integer", std::numeric_limits<qint64>::min(), "");
    }
    void valorPorExtenso()
    {
        QFETCH(qint64, centavos);
        QFETCH(QString, texto);
        QCOMPARE(ValorPorExtenso(centavos), texto);
    }
};

// The amounts need no application object, so the test runs without QCoreApplication.
QTEST_APPLESS_MAIN(TstExtenso)
#include "tst_extenso.moc"
