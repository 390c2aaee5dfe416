// Holidays and commemorative dates of the daily summary.
#include "common/Feriados.h"

#include <QtTest>

// Data-driven checks of the Easter computation, second Sundays, movable feasts and the fixed
// calendar of named dates.
class TstFeriados : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void domingoDePascoa_data();
    void domingoDePascoa();
    void segundoDomingo_data();
    void segundoDomingo();
    void feriadosMoveis_data();
    void feriadosMoveis();
    void datasComemorativas_data();
    void datasComemorativas();
    void calendarioFixoCompleto();
};

void TstFeriados::domingoDePascoa_data()
{
    QTest::addColumn<int>("ano");
    QTest::addColumn<QDate>("pascoa");
    QTest::newRow("2024") << 2024 << QDate(2024, 3, 31);
    QTest::newRow("2025") << 2025 << QDate(2025, 4, 20);
    QTest::newRow("2026") << 2026 << QDate(2026, 4, 5);
    QTest::newRow("2000") << 2000 << QDate(2000, 4, 23);
    // The two corrections of the epact (E' = 24, and E' = 25 with Y mod 19 > 10).
    QTest::newRow("1981 epacta 24") << 1981 << QDate(1981, 4, 19);
    QTest::newRow("1954 epacta 25") << 1954 << QDate(1954, 4, 18);
    QTest::newRow("2049 epacta 25") << 2049 << QDate(2049, 4, 18);
    QTest::newRow("2076 epacta 24") << 2076 << QDate(2076, 4, 19);
    // Earliest and latest possible dates.
    QTest::newRow("2285 mais cedo") << 2285 << QDate(2285, 3, 22);
    QTest::newRow("2038 mais tarde") << 2038 << QDate(2038, 4, 25);
}

void TstFeriados::domingoDePascoa()
{
    QFETCH(int, ano);
    QFETCH(QDate, pascoa);
    QCOMPARE(DomingoDePascoa(ano), pascoa);
}

void TstFeriados::segundoDomingo_data()
{
    QTest::addColumn<int>("mes");
    QTest::addColumn<int>("ano");
    QTest::addColumn<QDate>("domingo");
    QTest::newRow("maio 2024 começa na quarta") << 5 << 2024 << QDate(2024, 5, 12);
    QTest::newRow("junho 2024 começa no sábado") << 6 << 2024 << QDate(2024, 6, 9);
    QTest::newRow("julho 2024 começa na segunda") << 7 << 2024 << QDate(2024, 7, 14);
    // The fault: a month that begins on a Sunday gave the 15th, the third Sunday.
    QTest::newRow("mes comeca no domingo maio 2022") << 5 << 2022 << QDate(2022, 5, 8);
    // August 2021 begins on a Sunday, so the 1st is the first Sunday and the 8th the second.
    QTest::newRow("mes comeca no domingo agosto 2021") << 8 << 2021 << QDate(2021, 8, 8);
}

void TstFeriados::segundoDomingo()
{
    QFETCH(int, mes);
    QFETCH(int, ano);
    QFETCH(QDate, domingo);
    const QDate d = SegundoDomingo(mes, ano);
    QCOMPARE(d, domingo);
    // The weekday is checked on its own as well, so a result that lands on the wrong weekday fails
    // even if a row's date were mistyped.
    QCOMPARE(d.dayOfWeek(), int(Qt::Sunday));
}

void TstFeriados::feriadosMoveis_data()
{
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("idioma");
    QTest::addColumn<QString>("nome");
    // Names are expected only for the language code "PT_BR"; the rows with another code and with
    // an empty one expect an empty result on Easter.
    const QString pt = QStringLiteral("PT_BR");
    // The movable feasts follow Easter 31/03/2024: Carnaval is 47 days before it, Quinta-Feira
    // Santa 3, Paixão 2 and Sábado de Aleluia 1 day before, and Corpus Christi 60 days after, on
    // 30/05.
    QTest::newRow("carnaval 2024") << "13/02/2024" << pt << "Carnaval";
    QTest::newRow("quinta-feira santa 2024") << "28/03/2024" << pt << "Quinta-Feira Santa";
    QTest::newRow("paixão 2024") << "29/03/2024" << pt << "Paixão de Cristo";
    QTest::newRow("sábado de aleluia 2024") << "30/03/2024" << pt << "Sábado de Aleluia";
    QTest::newRow("páscoa 2024") << "31/03/2024" << pt << "Páscoa";
    // A day right after Easter that is not one of the feasts gives an empty name.
    QTest::newRow("segunda após a páscoa") << "01/04/2024" << pt << "";
    QTest::newRow("corpus christi 2024") << "30/05/2024" << pt << "Corpus Christi";
    QTest::newRow("corpus christi 2025") << "19/06/2025" << pt << "Corpus Christi";
    // Mothers' Day is the second Sunday of May and Fathers' Day the second Sunday of August, as in
    // 10/08/2025 when August begins on a Friday.
    QTest::newRow("mães 2024") << "12/05/2024" << pt << "Dia das Mães";
    QTest::newRow("pais 2025") << "10/08/2025" << pt << "Dia dos Pais";
    // The fault: months beginning on a Sunday put the day on the third Sunday.
    QTest::newRow("mes comeca no domingo mães 2022") << "08/05/2022" << pt << "Dia das Mães";
    QTest::newRow("mes comeca no domingo 15/05/2022") << "15/05/2022" << pt << "";
    QTest::newRow("mes comeca no domingo pais 2021") << "08/08/2021" << pt << "Dia dos Pais";
    QTest::newRow("mes comeca no domingo 15/08/2021") << "15/08/2021" << pt << "";
    // Dia do Programador is the 256th day of the year: 243 days precede September in a common
    // year, so it is 13/09; a leap year has one more, moving it to 12/09.
    QTest::newRow("programador ano comum") << "13/09/2025" << pt << "Dia do Programador";
    QTest::newRow("programador ano bissexto") << "12/09/2024" << pt << "Dia do Programador";
    QTest::newRow("13/09 de ano bissexto") << "13/09/2024" << pt << "";
    QTest::newRow("12/09 de ano comum") << "12/09/2025" << pt << "";
    QTest::newRow("dia comum") << "15/01/2024" << pt << "";
    QTest::newRow("outro idioma na páscoa") << "31/03/2024" << "EN_US" << "";
    QTest::newRow("idioma vazio na páscoa") << "31/03/2024" << "" << "";
    // The date arrives as dd/MM/yyyy text; 31/02 does not parse to a date and must give an empty
    // name rather than a guess.
    QTest::newRow("data inválida") << "31/02/2024" << pt << "";
}

void TstFeriados::feriadosMoveis()
{
    QFETCH(QString, data);
    QFETCH(QString, idioma);
    QFETCH(QString, nome);
    QCOMPARE(FeriadosMoveis(data, idioma), nome);
}

void TstFeriados::datasComemorativas_data()
{
    QTest::addColumn<QDate>("data");
    QTest::addColumn<QString>("nomes");
    // Several names for one day are joined by CR LF with nothing after the last one.
    QTest::newRow("ano novo, dois nomes") << QDate(2024, 1, 1)
        << QStringLiteral("Ano Novo\r\nDia da Confraternização Universal");
    // The trailing blank is part of the expected value and the comparison is exact, so the result
    // must not be trimmed.
    QTest::newRow("1º de maio, branco no fim") << QDate(2025, 5, 1)
        << QStringLiteral("Dia Mundial do Trabalho\r\nDia da Literatura Brasileira ");
    QTest::newRow("18 de maio, quatro nomes") << QDate(2025, 5, 18)
        << QStringLiteral("Dia das Raças Indígenas da América\r\nDia Internacional dos Museus\r\n"
                          "Dia Nacional de Combate ao Abuso e Exploração Sexual de Crianças e Adolescentes\r\n"
                          "Dia do Vidraceiro");
    QTest::newRow("vírgulas e parênteses") << QDate(2025, 10, 18)
        << QStringLiteral("Dia do Médico\r\nDia do Pintor (carro, casa, etc.)");
    QTest::newRow("ortografia como está") << QDate(2025, 3, 3) << QStringLiteral("Dia do Metereologista");
    QTest::newRow("dia do cliente") << QDate(2025, 9, 15) << QStringLiteral("Dia do Cliente");
    QTest::newRow("último do ano") << QDate(2025, 12, 31)
        << QStringLiteral("Dia de São Silvestre\r\nDia da Esperança");
    // 29 February has no names, which also means the loop below skips it before it builds a 29
    // February in a common year.
    QTest::newRow("29 de fevereiro") << QDate(2024, 2, 29) << QString();
    QTest::newRow("dia sem nome") << QDate(2025, 1, 2) << QString();
    // An invalid date gives a null string; QString comparison treats it as equal to an empty one.
    QTest::newRow("data inválida") << QDate() << QString();
}

void TstFeriados::datasComemorativas()
{
    QFETCH(QDate, data);
    QFETCH(QString, nomes);
    QCOMPARE(DatasComemorativas(data), nomes);
}

// Every day of a leap year: 274 days have names, each a non-empty line, separated only by CR LF.
void TstFeriados::calendarioFixoCompleto()
{
    // Counts the days of 2024 that have at least one name; 274 of the 366 are expected to have
    // one.
    int comNome = 0;
    for (QDate d(2024, 1, 1); d.year() == 2024; d = d.addDays(1)) {
        const QString t = DatasComemorativas(d);
        if (t.isEmpty())
            continue;
        ++comNome;
        // Splitting on CR LF and then finding no lone CR or LF in any piece proves CR LF is the
        // only separator used.
        const QStringList nomes = t.split(QStringLiteral("\r\n"));
        // No day carries more than four names, the most shown in the data rows above.
        QVERIFY2(nomes.size() <= 4, qPrintable(d.toString(Qt::ISODate)));
        for (const QString& n : nomes) {
            QVERIFY2(!n.trimmed().isEmpty(), qPrintable(d.toString(Qt::ISODate)));
            QVERIFY2(!n.contains(QLatin1Char('\r')) && !n.contains(QLatin1Char('\n')) && !n.contains(QLatin1Char('|')),
                     qPrintable(d.toString(Qt::ISODate)));
        }
        // 2031 is a common year; the 29 February of 2024 returned empty and was skipped above, so
        // no invalid date is built here.
        QCOMPARE(DatasComemorativas(QDate(2031, d.month(), d.day())), t);   // same in every year
    }
    QCOMPARE(comNome, 274);
}

// The date functions need no GUI, so only a QCoreApplication is created.
QTEST_GUILESS_MAIN(TstFeriados)
#include "tst_feriados.moc"
