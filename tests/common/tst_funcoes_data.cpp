/*
 * Tests the shared date, time and small value helpers: a millisecond number computed from a date
 * and time, rounding, parsing of typed dates and times, the day period, weekday abbreviations,
 * date text checks, GUIDs, logical values, file times and a default end time. The zone-dependent
 * tests set TZ through definirTz, and cleanup puts back the value initTestCase captured after each
 * test function, so a zone set by one test never reaches the next. Most functions are data driven:
 * each _data method fills rows that its namesake fetches and checks one by one.
 */
#include "Verificacoes.h"
#include "common/DataHoraDigitada.h"
#include "common/Funcoes.h"
#include "data/RegrasComuns.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <ctime>

class TestFuncoesData : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Both the value and whether TZ was set are kept, because restoring an unset variable as an
    // empty one would change the zone the C library uses.
    void initTestCase() { m_tz = qgetenv("TZ"); m_tinhaTz = qEnvironmentVariableIsSet("TZ"); }
    void cleanup();

    void dataHoraNumero_data();
    void dataHoraNumero();
    void dataHoraNumeroUtcVaiParaLocal();
    void horaPuladaPeloRelogio();
    void arredonda_data();
    void arredonda();
    void horaFinalPadrao_data();
    void horaFinalPadrao();
    void periodoDia_data();
    void periodoDia();
    void diaSemanaAbrev_data();
    void diaSemanaAbrev();
    void horaValida_data();
    void horaValida();
    void dataDigitada_data();
    void dataDigitada();
    void horaDigitada_data();
    void horaDigitada();
    void textosDeData();
    void gerarGUID();
    void valorLogico();
    void dataArquivo();

private:
    // tzset makes the C library reread TZ; without it local-time conversions in the process keep
    // using the previous zone.
    static void definirTz(const QByteArray& tz)
    {
        qputenv("TZ", tz);
        tzset();
    }
    QByteArray m_tz;
    bool m_tinhaTz = false;
};

// QtTest calls this after every test function, including one that failed part way, so a changed TZ
// does not leak.
void TestFuncoesData::cleanup()
{
    if (m_tinhaTz)
        qputenv("TZ", m_tz);
    else
        qunsetenv("TZ");
    tzset();
}

void TestFuncoesData::dataHoraNumero_data()
{
    QTest::addColumn<QByteArray>("tz");
    QTest::addColumn<QDate>("data");
    QTest::addColumn<QTime>("hora");
    QTest::addColumn<qint64>("numero");

    struct Caso { const char* nome; QDate data; QTime hora; qint64 numero; };
    // The numbers read the wall clock as if it were three hours behind UTC: 1970-01-01 00:00 gives
    // 10'800'000 ms, three hours, and 1969-12-31 21:00 gives zero.
    const Caso casos[] = {
        {"início de 1970", QDate(1970, 1, 1), QTime(0, 0), 10800000},
        {"zero", QDate(1969, 12, 31), QTime(21, 0), 0},
        {"um segundo antes do zero", QDate(1969, 12, 31), QTime(20, 59, 59), -1000},
        {"fração antes do zero vai para zero", QDate(1969, 12, 31), QTime(20, 59, 59, 500), 0},
        {"exemplo", QDate(2024, 1, 15), QTime(10, 30, 45), 1705325445000},
        {"fração descartada", QDate(2024, 1, 15), QTime(10, 30, 45, 999), 1705325445000},
    };
    // The number depends only on the wall clock, never on the machine's zone.
    for (const char* tz : {"America/Sao_Paulo", "UTC", "Asia/Tokyo", "America/New_York"}) {
        // Each case is repeated under four machine zones, and all must give the same number.
        for (const Caso& c : casos)
            QTest::addRow("%s %s", tz, c.nome) << QByteArray(tz) << c.data << c.hora << c.numero;
    }
}

void TestFuncoesData::dataHoraNumero()
{
    QFETCH(QByteArray, tz);
    QFETCH(QDate, data);
    QFETCH(QTime, hora);
    QFETCH(qint64, numero);
    // The zone is set before the QDateTime is built, since a date and time without a zone are
    // taken as local time in the current TZ.
    definirTz(tz);
    QCOMPARE(DataHoraNumero(QDateTime(data, hora)), numero);
}

// 00:00 of 04/11/2018 does not exist on a São Paulo clock (daylight saving began): the derived instant
// still comes from the fields, a day after the day before.
void TestFuncoesData::horaPuladaPeloRelogio()
{
    definirTz("America/Sao_Paulo");
    const QDate dia(2018, 11, 4);
    // On that day the São Paulo clock jumped from 00:00 to 01:00, so a local QDateTime at midnight
    // does not exist.
    QVERIFY(!QDateTime(dia, QTime(0, 0)).isValid());
    // DataMaisHora must still give a valid value carrying the same date and time fields.
    const QDateTime dt = regras::DataMaisHora(dia, QTime(0, 0));
    QVERIFY(dt.isValid());
    QCOMPARE(dt.date(), dia);
    QCOMPARE(dt.time(), QTime(0, 0));
    // Counted from the fields, the gap from the day before is exactly 86'400'000 ms, although that
    // clock day lasted only 23 hours.
    QCOMPARE(DataHoraNumeroCampos(dia, QTime(0, 0)) - DataHoraNumeroCampos(dia.addDays(-1), QTime(0, 0)), qint64(86400000));
    // The due-date number of a day is the number of its midnight built from the fields.
    QCOMPARE(regras::NumeroVencimento(dia), DataHoraNumeroCampos(dia, QTime(0, 0)));
}

void TestFuncoesData::dataHoraNumeroUtcVaiParaLocal()
{
    definirTz("America/Sao_Paulo");
    // A UTC value is first moved to local time, so 13:30:45 UTC gives the same number as 10:30:45
    // local in the example above.
    const QDateTime utc(QDate(2024, 1, 15), QTime(13, 30, 45), Qt::UTC);   // 10:30:45 in São Paulo
    QCOMPARE(DataHoraNumero(utc), qint64(1705325445000));
    // An invalid QDateTime gives zero instead of a computed number.
    QCOMPARE(DataHoraNumero(QDateTime()), qint64(0));
}

void TestFuncoesData::arredonda_data()
{
    QTest::addColumn<double>("valor");
    QTest::addColumn<int>("decimais");
    QTest::addColumn<double>("esperado");
    // Halves are rounded away from zero for either sign.
    QTest::newRow("0.125") << 0.125 << 2 << 0.13;
    QTest::newRow("-0.125") << -0.125 << 2 << -0.13;
    // The double nearest 2.675 lies just below it, yet the expected result is 2.68, so the
    // rounding must not be thrown off by that binary error; 1.005 is the same case.
    QTest::newRow("2.675 ruído binário") << 2.675 << 2 << 2.68;
    QTest::newRow("-2.675") << -2.675 << 2 << -2.68;
    QTest::newRow("1.005") << 1.005 << 2 << 1.01;
    QTest::newRow("abaixo da metade") << 1.2349 << 2 << 1.23;
    // With zero decimals 2.5 gives 3 and -2.5 gives -3, not the even neighbour.
    QTest::newRow("metade sem decimais") << 2.5 << 0 << 3.0;
    QTest::newRow("metade negativa sem decimais") << -2.5 << 0 << -3.0;
    QTest::newRow("33,333...") << 100.0 / 3 << 2 << 33.33;
    QTest::newRow("já arredondado") << 80.0 << 2 << 80.0;
}

void TestFuncoesData::arredonda()
{
    QFETCH(double, valor);
    QFETCH(int, decimais);
    QFETCH(double, esperado);
    // QCOMPARE on doubles uses a fuzzy comparison, so results such as 33.33 need not match bit for
    // bit.
    QCOMPARE(Arredonda(valor, decimais), esperado);
}

// Dates as Brazilians type them; blank, complete, or refused (half typed, impossible, a slip in the year),
// never read as another date.
void TestFuncoesData::dataDigitada_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("estado");
    QTest::addColumn<QDate>("data");
    // The states are stored as int so the data column needs no meta-type for Digitacao.
    const int vazia = int(Digitacao::Vazia), valida = int(Digitacao::Valida), invalida = int(Digitacao::Invalida);
    QTest::newRow("blank") << "" << vazia << QDate();
    QTest::newRow("blanks") << "   " << vazia << QDate();
    QTest::newRow("eight digits") << "15122026" << valida << QDate(2026, 12, 15);
    QTest::newRow("slashes") << "15/12/2026" << valida << QDate(2026, 12, 15);
    QTest::newRow("dots") << "15.12.2026" << valida << QDate(2026, 12, 15);
    QTest::newRow("hyphens") << "15-12-2026" << valida << QDate(2026, 12, 15);
    // Single-digit day and month are accepted only with separators; without them exactly eight
    // digits are required, as the refused four-, six- and nine-digit rows show.
    QTest::newRow("single digits") << "1/2/2026" << valida << QDate(2026, 2, 1);
    QTest::newRow("surrounding blanks") << " 01/03/2025 " << valida << QDate(2025, 3, 1);
    QTest::newRow("29 February of a leap year") << "29022024" << valida << QDate(2024, 2, 29);
    QTest::newRow("first year taken") << "01/01/1900" << valida << QDate(1900, 1, 1);
    // An impossible date is refused rather than rolled over into the next month.
    QTest::newRow("29 February of a common year") << "29/02/2025" << invalida << QDate();
    QTest::newRow("31 April") << "31042026" << invalida << QDate();
    QTest::newRow("day 0") << "00/12/2026" << invalida << QDate();
    QTest::newRow("month 13") << "01/13/2026" << invalida << QDate();
    QTest::newRow("day and month only") << "1512" << invalida << QDate();
    QTest::newRow("six digits") << "151226" << invalida << QDate();
    QTest::newRow("two-digit year") << "15/12/26" << invalida << QDate();
    QTest::newRow("a year digit missing") << "15/12/226" << invalida << QDate();
    // Eight digits with a year of 0226 are refused instead of being read as a real date.
    QTest::newRow("year 0226") << "15120226" << invalida << QDate();
    // The two separators must be the same character.
    QTest::newRow("mixed separators") << "15/12-2026" << invalida << QDate();
    QTest::newRow("nine digits") << "151220261" << invalida << QDate();
    QTest::newRow("letters") << "15/dez/2026" << invalida << QDate();
}

void TestFuncoesData::dataDigitada()
{
    QFETCH(QString, texto);
    QFETCH(int, estado);
    QFETCH(QDate, data);
    const DataDigitada r = LerDataDigitada(texto);
    QCOMPARE(int(r.estado), estado);
    // A refused or blank text leaves the date invalid, so callers cannot use a partial value.
    QCOMPARE(r.data, data);
}

void TestFuncoesData::horaDigitada_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("estado");
    QTest::addColumn<QTime>("hora");
    const int vazia = int(Digitacao::Vazia), valida = int(Digitacao::Valida), invalida = int(Digitacao::Invalida);
    QTest::newRow("blank") << "" << vazia << QTime();
    // Four digits are read as HHmm; three digits such as "930" are refused, while "9:30" with a
    // separator is accepted.
    QTest::newRow("four digits") << "1400" << valida << QTime(14, 0);
    QTest::newRow("colon") << "14:00" << valida << QTime(14, 0);
    QTest::newRow("single-digit hour") << "9:30" << valida << QTime(9, 30);
    QTest::newRow("leading zero") << "0930" << valida << QTime(9, 30);
    QTest::newRow("h") << "14h30" << valida << QTime(14, 30);
    QTest::newRow("H") << "14H30" << valida << QTime(14, 30);
    // An hour followed by h alone stands for the whole hour, yet a bare "14" is refused.
    QTest::newRow("hours with h") << "8h" << valida << QTime(8, 0);
    QTest::newRow("dot") << "14.30" << valida << QTime(14, 30);
    QTest::newRow("midnight") << "0000" << valida << QTime(0, 0);
    QTest::newRow("last minute") << "23:59" << valida << QTime(23, 59);
    // The hour runs from 0 to 23 and the minute from 0 to 59; seconds are not accepted.
    QTest::newRow("24 o'clock") << "2400" << invalida << QTime();
    QTest::newRow("60 minutes") << "12:60" << invalida << QTime();
    QTest::newRow("three digits") << "930" << invalida << QTime();
    QTest::newRow("hours only") << "14" << invalida << QTime();
    QTest::newRow("one minute digit") << "14:3" << invalida << QTime();
    QTest::newRow("five digits") << "14000" << invalida << QTime();
    QTest::newRow("seconds") << "14:00:00" << invalida << QTime();
    QTest::newRow("letters") << "2pm" << invalida << QTime();
}

void TestFuncoesData::horaDigitada()
{
    QFETCH(QString, texto);
    QFETCH(int, estado);
    QFETCH(QTime, hora);
    const HoraDigitada r = LerHoraDigitada(texto);
    QCOMPARE(int(r.estado), estado);
    QCOMPARE(r.hora, hora);
    // TextoHora must give HH:mm for a valid time and an empty string for an invalid one.
    QCOMPARE(TextoHora(r.hora), hora.isValid() ? hora.toString(QStringLiteral("HH:mm")) : QString());
}

void TestFuncoesData::periodoDia_data()
{
    QTest::addColumn<QTime>("hora");
    QTest::addColumn<QString>("periodo");
    // Each period includes its upper bound: 12:00:00 is still M and 18:00:00 still T; a second
    // later the next period starts.
    QTest::newRow("meia-noite") << QTime(0, 0) << "M";
    QTest::newRow("12:00:00") << QTime(12, 0) << "M";
    QTest::newRow("12:00:01") << QTime(12, 0, 1) << "T";
    QTest::newRow("18:00:00") << QTime(18, 0) << "T";
    QTest::newRow("18:00:01") << QTime(18, 0, 1) << "N";
    QTest::newRow("23:59:59") << QTime(23, 59, 59) << "N";
}

void TestFuncoesData::periodoDia()
{
    QFETCH(QTime, hora);
    QFETCH(QString, periodo);
    QCOMPARE(PeriodoDia(hora), periodo);
}

void TestFuncoesData::diaSemanaAbrev_data()
{
    QTest::addColumn<QDate>("data");
    QTest::addColumn<QString>("dia");
    QTest::newRow("domingo") << QDate(2024, 1, 14) << "DOM";
    QTest::newRow("segunda") << QDate(2024, 1, 15) << "SEG";
    QTest::newRow("quarta") << QDate(2024, 1, 17) << "QUA";
    // The _qs literal keeps the accented Á of "SÁB" as UTF-16 text.
    QTest::newRow("sábado") << QDate(2024, 1, 20) << u"SÁB"_qs;
}

void TestFuncoesData::diaSemanaAbrev()
{
    QFETCH(QDate, data);
    QFETCH(QString, dia);
    QCOMPARE(DiaSemanaAbrev(data), dia);
}

void TestFuncoesData::horaValida_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("valida");
    // Unlike LerHoraDigitada, HoraValida accepts one-digit fields and optional seconds.
    QTest::newRow("hh:mm") << "10:30" << true;
    QTest::newRow("h:m") << "9:5" << true;
    QTest::newRow("com segundos") << "23:59:59" << true;
    QTest::newRow("meia-noite") << "00:00" << true;
    QTest::newRow("24 horas") << "24:00" << false;
    QTest::newRow("minuto 60") << "10:60" << false;
    // A blank input mask produces this text; it must count as invalid, not as midnight.
    QTest::newRow("máscara vazia") << "  :  " << false;
    QTest::newRow("vazio") << "" << false;
    QTest::newRow("só a hora") << "10" << false;
    QTest::newRow("letras") << "1a:30" << false;
    QTest::newRow("negativo") << "-1:30" << false;
}

void TestFuncoesData::horaValida()
{
    QFETCH(QString, texto);
    QFETCH(bool, valida);
    QCOMPARE(HoraValida(texto), valida);
}

void TestFuncoesData::textosDeData()
{
    QVERIFY(DataISO("2024-03-09"));
    QVERIFY(!DataISO("09/03/2024"));
    QVERIFY(!DataISO("2024-0"));
    QVERIFY(DataComSeparador("09/03/2024", QLatin1Char('/')));
    QVERIFY(!DataComSeparador("09.03.2024", QLatin1Char('/')));
    QVERIFY(DataComSeparador("09.03.2024", QLatin1Char('.')));
    // DataComSeparador requires two-digit day and month and exactly the separator given.
    QVERIFY(!DataComSeparador("9/3/2024", QLatin1Char('/')));
    QVERIFY(!DataComSeparador("", QLatin1Char('/')));
    QCOMPARE(DataISOParaBR("2024-03-09"), QStringLiteral("09/03/2024"));
}

void TestFuncoesData::gerarGUID()
{
    const QString a = GerarGUID(), b = GerarGUID();
    VERIFICAR_GUID(a);
    // Two successive calls must give different values.
    QVERIFY(a != b);
}

void TestFuncoesData::valorLogico()
{
    // Only 1 counts as true; 2 and 255 are false, unlike the usual nonzero rule.
    QVERIFY(ValorLogico(1));
    QVERIFY(!ValorLogico(0));
    QVERIFY(!ValorLogico(2));
    QVERIFY(!ValorLogico(255));
}

void TestFuncoesData::dataArquivo()
{
    // The directory and the file in it are removed when dir is destroyed at the end of the test.
    QTemporaryDir dir;
    const QString caminho = dir.filePath("kvg.exe");
    QFile f(caminho);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.flush();   // a later flush would move the time again
    const QDateTime quando(QDate(2023, 7, 4), QTime(15, 20, 10));
    // The time is set after the flush, so no write still pending can change it afterwards.
    QVERIFY(f.setFileTime(quando, QFileDevice::FileModificationTime));
    f.close();
    // The time read back equals the local time that was set; a missing file gives an invalid
    // QDateTime.
    QCOMPARE(DataArquivo(caminho), quando);
    QVERIFY(!DataArquivo(dir.filePath("nao-existe.exe")).isValid());
}

void TestFuncoesData::horaFinalPadrao_data()
{
    QTest::addColumn<QTime>("inicio");
    QTest::addColumn<int>("minutos");
    QTest::addColumn<QTime>("fim");
    QTest::newRow("morning") << QTime(9, 0) << 60 << QTime(10, 0);
    // Seconds of the start are kept in the end time.
    QTest::newRow("seconds kept") << QTime(9, 0, 42) << 30 << QTime(9, 30, 42);
    // The end is capped at 23:59 on the same day; 23:00 plus 60 minutes would otherwise wrap to
    // 00:00 and fall before the start.
    QTest::newRow("ends at midnight") << QTime(23, 0) << 60 << QTime(23, 59);
    // Fault: a new attendance after 23:00 ended "before" it began and could not be confirmed.
    QTest::newRow("late start") << QTime(23, 30) << 60 << QTime(23, 59);
    QTest::newRow("long") << QTime(20, 0) << 600 << QTime(23, 59);
    // An invalid start gives an invalid end.
    QTest::newRow("no start") << QTime() << 60 << QTime();
}

void TestFuncoesData::horaFinalPadrao()
{
    QFETCH(QTime, inicio);
    QFETCH(int, minutos);
    QFETCH(QTime, fim);
    QCOMPARE(HoraFinalPadrao(inicio, minutos), fim);
}

// The helpers need no GUI, so only a QCoreApplication is created.
QTEST_GUILESS_MAIN(TestFuncoesData)
#include "tst_funcoes_data.moc"
