// The period dialog's arithmetic: the current period of each unit on awkward days (month ends, leap day,
// a week across the new year), stepping by day, week, month and year with whole months kept whole and
// other periods clamped, the strict reading of typed dates, and the remembered unit and last period.
#include "TesteUtil.h"
#include "common/Periodo.h"
#include "common/Inifile.h"

#include <QtTest>

Q_DECLARE_METATYPE(UnidadePeriodo)

namespace {
// Parses strictly with dd/MM/yyyy; any other shape gives an invalid QDate.
QDate D(const char* t) { return QDate::fromString(QString::fromLatin1(t), QStringLiteral("dd/MM/yyyy")); }
// "01/02/2024-29/02/2024"
QString Texto(const Periodo& p) { return TextoDataBR(p.inicio) + QLatin1Char('-') + TextoDataBR(p.fim); }
// Splits on '-' into start and end. A missing part reads as an empty string and so an invalid
// date, which makes a malformed row fail p.valido() in passos.
Periodo Ler(const QString& t)
{
    const QStringList partes = t.split(QLatin1Char('-'));
    return {QDate::fromString(partes.value(0), QStringLiteral("dd/MM/yyyy")),
            QDate::fromString(partes.value(1), QStringLiteral("dd/MM/yyyy"))};
}
}

class TstPeriodo : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Remembered units last for the run, not the test, so they are cleared after each test;
    // unidadeLembrada can then start from the month default.
    void cleanup() { EsquecerUnidades(); }

    // The unit's own period around the (injected) day.
    void periodoAtual_data()
    {
        QTest::addColumn<QDate>("hoje");
        QTest::addColumn<UnidadePeriodo>("unidade");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("month on 31/05/2025") << D("31/05/2025") << UnidadePeriodo::Mes << "01/05/2025-31/05/2025";
        QTest::newRow("month on 31/12/2025") << D("31/12/2025") << UnidadePeriodo::Mes << "01/12/2025-31/12/2025";
        QTest::newRow("month on 29/02/2024") << D("29/02/2024") << UnidadePeriodo::Mes << "01/02/2024-29/02/2024";
        QTest::newRow("day on 31/12/2025") << D("31/12/2025") << UnidadePeriodo::Dia << "31/12/2025-31/12/2025";
        // Weeks run Sunday to Saturday: Sunday 09/03, Wednesday 12/03 and Saturday 15/03/2025 all
        // give 09/03-15/03.
        QTest::newRow("week on Sunday 09/03/2025") << D("09/03/2025") << UnidadePeriodo::Semana << "09/03/2025-15/03/2025";
        QTest::newRow("week on Wednesday 12/03/2025") << D("12/03/2025") << UnidadePeriodo::Semana << "09/03/2025-15/03/2025";
        QTest::newRow("week on Saturday 15/03/2025") << D("15/03/2025") << UnidadePeriodo::Semana << "09/03/2025-15/03/2025";
        // 01/01/2025 is a Wednesday, so its week starts the Sunday before, 29/12/2024, and spans
        // two years.
        QTest::newRow("week of 01/01/2025 starts in 2024") << D("01/01/2025") << UnidadePeriodo::Semana << "29/12/2024-04/01/2025";
        QTest::newRow("week on 31/12/2025") << D("31/12/2025") << UnidadePeriodo::Semana << "28/12/2025-03/01/2026";
        QTest::newRow("year on 29/02/2024") << D("29/02/2024") << UnidadePeriodo::Ano << "01/01/2024-31/12/2024";
        QTest::newRow("year on 31/12/2025") << D("31/12/2025") << UnidadePeriodo::Ano << "01/01/2025-31/12/2025";
    }
    // PeriodoAtual takes the day as an argument, so the rows do not depend on the clock.
    void periodoAtual()
    {
        QFETCH(QDate, hoje);
        QFETCH(UnidadePeriodo, unidade);
        QFETCH(QString, esperado);
        QCOMPARE(Texto(PeriodoAtual(unidade, hoje)), esperado);
    }

    // Successive steps from a period: each entry of `passos` is the period after one more step.
    void passos_data()
    {
        QTest::addColumn<QString>("inicial");
        QTest::addColumn<UnidadePeriodo>("unidade");
        QTest::addColumn<int>("direcao");
        QTest::addColumn<QStringList>("passos");
        // Day and week steps move the whole period by 1 or 7 days: 28/02/2024 goes to 29/02, then
        // to 01/03.
        QTest::newRow("day across the leap day") << "28/02/2024-28/02/2024" << UnidadePeriodo::Dia << 1
                                                 << QStringList{"29/02/2024-29/02/2024", "01/03/2024-01/03/2024"};
        QTest::newRow("day back across the year") << "01/01/2025-01/01/2025" << UnidadePeriodo::Dia << -1
                                                  << QStringList{"31/12/2024-31/12/2024"};
        QTest::newRow("week forward") << "09/03/2025-15/03/2025" << UnidadePeriodo::Semana << 1
                                      << QStringList{"16/03/2025-22/03/2025", "23/03/2025-29/03/2025"};
        QTest::newRow("week across the new year") << "29/12/2024-04/01/2025" << UnidadePeriodo::Semana << -1
                                                  << QStringList{"22/12/2024-28/12/2024"};
        // Fault mended: a whole month used to keep the clamped 29 (01/03-29/03).
        QTest::newRow("whole month, leap February") << "01/01/2024-31/01/2024" << UnidadePeriodo::Mes << 1
                                                    << QStringList{"01/02/2024-29/02/2024", "01/03/2024-31/03/2024",
                                                                   "01/04/2024-30/04/2024"};
        // A period running from the first to the last day of a month counts as whole and steps to
        // the next month's full length. So 01/01-31/01/2025 goes to 01/02-28/02, then back to 31
        // days in March.
        QTest::newRow("whole month, common February") << "01/01/2025-31/01/2025" << UnidadePeriodo::Mes << 1
                                                      << QStringList{"01/02/2025-28/02/2025", "01/03/2025-31/03/2025"};
        QTest::newRow("whole month back through February") << "01/03/2025-31/03/2025" << UnidadePeriodo::Mes << -1
                                                           << QStringList{"01/02/2025-28/02/2025", "01/01/2025-31/01/2025"};
        // A whole span of several months keeps its month count: December to February (three
        // months) steps to January to March 2024, ending on 31/03.
        QTest::newRow("whole months, several") << "01/12/2023-29/02/2024" << UnidadePeriodo::Mes << 1
                                               << QStringList{"01/01/2024-31/03/2024"};
        // Other periods keep their day numbers, clamped; a clamped day is not restored.
        QTest::newRow("partial month clamps") << "31/01/2025-15/02/2025" << UnidadePeriodo::Mes << 1
                                              << QStringList{"28/02/2025-15/03/2025", "28/03/2025-15/04/2025"};
        // A one-day period on 31/01/2024 clamps to 29/02, then stays on day 29 in March, since
        // each step starts from the clamped result.
        QTest::newRow("day period by months") << "31/01/2024-31/01/2024" << UnidadePeriodo::Mes << 1
                                              << QStringList{"29/02/2024-29/02/2024", "29/03/2024-29/03/2024"};
        // Year steps clamp 29/02/2024 to 28/02/2025, and backwards to 28/02/2023 and then
        // 28/02/2022.
        QTest::newRow("leap day by years") << "29/02/2024-29/02/2024" << UnidadePeriodo::Ano << 1
                                           << QStringList{"28/02/2025-28/02/2025"};
        QTest::newRow("leap day back by years, not restored") << "29/02/2024-29/02/2024" << UnidadePeriodo::Ano << -1
                                                              << QStringList{"28/02/2023-28/02/2023", "28/02/2022-28/02/2022"};
        QTest::newRow("year of 29/02/2024 back") << "01/01/2024-31/12/2024" << UnidadePeriodo::Ano << -1
                                                 << QStringList{"01/01/2023-31/12/2023"};
        QTest::newRow("year of 29/02/2024 forward") << "01/01/2024-31/12/2024" << UnidadePeriodo::Ano << 1
                                                    << QStringList{"01/01/2025-31/12/2025"};
        // February counts as a whole month by years too: 2023's 28 days step to 2024's 29, then
        // back to 28 in 2025.
        QTest::newRow("February by years stays whole") << "01/02/2023-28/02/2023" << UnidadePeriodo::Ano << 1
                                                       << QStringList{"01/02/2024-29/02/2024", "01/02/2025-28/02/2025"};
    }
    void passos()
    {
        QFETCH(QString, inicial);
        QFETCH(UnidadePeriodo, unidade);
        QFETCH(int, direcao);
        QFETCH(QStringList, passos);
        Periodo p = Ler(inicial);
        QVERIFY(p.valido());
        QStringList obtidos;
        // Each step starts from the previous result, so a clamp in one step carries into the next,
        // as the expected lists show.
        for (int i = 0; i < passos.size(); ++i) {
            p = PassoPeriodo(p, unidade, direcao);
            obtidos << Texto(p);
        }
        QCOMPARE(obtidos, passos);
    }

    void datasDigitadas_data()
    {
        QTest::addColumn<QString>("inicio");
        QTest::addColumn<QString>("fim");
        QTest::addColumn<QString>("esperado");   // empty: "Data inválida"
        QTest::newRow("plain") << "01/02/2025" << "28/02/2025" << "01/02/2025-28/02/2025";
        QTest::newRow("one day") << "29/02/2024" << "29/02/2024" << "29/02/2024-29/02/2024";
        // Every row with an empty expectation must give no period: end before start, impossible
        // days such as 31/02 or 29/02/2025, month 13, day 0, a blank mask with or without spaces,
        // two-digit years and unpadded days.
        QTest::newRow("end before start") << "01/03/2025" << "01/02/2025" << "";
        QTest::newRow("31 February") << "31/02/2024" << "01/03/2024" << "";
        QTest::newRow("29 February of a common year") << "01/02/2025" << "29/02/2025" << "";
        QTest::newRow("month 13") << "01/13/2025" << "01/01/2026" << "";
        QTest::newRow("day 0") << "00/01/2025" << "01/01/2025" << "";
        QTest::newRow("blank mask") << "  /  /    " << "01/01/2025" << "";
        QTest::newRow("blank mask stripped") << "01/01/2025" << "//" << "";
        QTest::newRow("two-digit year") << "01/01/25" << "02/01/25" << "";
        QTest::newRow("half typed") << "1/1/2025" << "02/01/2025" << "";
    }
    void datasDigitadas()
    {
        QFETCH(QString, inicio);
        QFETCH(QString, fim);
        QFETCH(QString, esperado);
        const auto p = LerPeriodo(inicio, fim);
        // An empty result from LerPeriodo maps to an empty string, matching the rejection rows.
        QCOMPARE(p ? Texto(*p) : QString(), esperado);
    }

    // The dialog's unit starts at the month and is remembered for the run; the purge window keeps its own.
    void unidadeLembrada()
    {
        // With nothing remembered, the unit is the month.
        QCOMPARE(UnidadeLembrada(), UnidadePeriodo::Mes);
        LembrarUnidade(UnidadePeriodo::Semana);
        // The name passed is a separate key, so remembering Ano for it leaves the general unit at
        // Semana.
        LembrarUnidade(UnidadePeriodo::Ano, QStringLiteral("TTelaManutencaoDados"));
        QCOMPARE(UnidadeLembrada(), UnidadePeriodo::Semana);
        QCOMPARE(UnidadeLembrada(QStringLiteral("TTelaManutencaoDados")), UnidadePeriodo::Ano);
        EsquecerUnidades();
        // EsquecerUnidades clears the keyed units too, returning them to the month default.
        QCOMPARE(UnidadeLembrada(QStringLiteral("TTelaManutencaoDados")), UnidadePeriodo::Mes);
    }

    // The last chosen period outlives the dialog (in fenlor.ini) until it is forgotten.
    void ultimoPeriodo()
    {
        PastaTeste pasta;
        QVERIFY(pasta.valida());
        // No period has been stored yet, so UltimoPeriodo is empty.
        QVERIFY(!UltimoPeriodo());
        GuardarUltimoPeriodo({D("01/02/2024"), D("29/02/2024")});
        // The start date is stored in dd/MM/yyyy form under Periodo/DataInicial.
        QCOMPARE(LerIni(QStringLiteral("fenlor"), QStringLiteral("Periodo"), QStringLiteral("DataInicial")),
                 QStringLiteral("01/02/2024"));
        const auto p = UltimoPeriodo();
        QVERIFY(p);
        QCOMPARE(Texto(*p), QStringLiteral("01/02/2024-29/02/2024"));
        EsquecerUltimoPeriodo();
        QVERIFY(!UltimoPeriodo());
        // A hand-edited impossible date is not offered.
        GravarIni(QStringLiteral("fenlor"), QStringLiteral("Periodo"), QStringLiteral("Selecionado"), QStringLiteral("1"));
        GravarIni(QStringLiteral("fenlor"), QStringLiteral("Periodo"), QStringLiteral("DataInicial"), QStringLiteral("30/02/2024"));
        // 30/02/2024 is not a real day, so even with Selecionado written the stored values yield
        // no period.
        QVERIFY(!UltimoPeriodo());
    }
};

QTEST_GUILESS_MAIN(TstPeriodo)
#include "tst_periodo.moc"
