// Series of scheduled attendances without the window: the count of a period, the dialog's checks in their
// order, the rows written (on the attendance rules' defaults, wall-clock values whatever the machine's zone),
// one transaction per series and one stamp of the client. A real Firebird store per test; the current date is
// given, never read from the clock.
#include "LojasTeste.h"
#include "data/RegrasComuns.h"
#include "Verificacoes.h"
#include "agenda/Atendimentos.h"
#include "clients/Cadastro.h"
#include "common/FuncoesData.h"

#include <QSqlQuery>
#include <QtTest>
#include <ctime>

namespace {
// Parses day/month/year text; text not in that shape gives an invalid QDate, which the rows below
// use as a missing date.
QDate d(const char* t) { return QDate::fromString(QString::fromLatin1(t), QStringLiteral("dd/MM/yyyy")); }
// "SEG QUA" -> the boxes of those weekdays; "todos" ticks all seven.
DiasSemana dias(const QString& nomes)
{
    // Index 0 is blank so that positions 1 to 7 run Monday to Sunday, the same numbering as
    // QDate::dayOfWeek.
    static const char* const abrev[] = {"", "SEG", "TER", "QUA", "QUI", "SEX", "SÁB", "DOM"};
    // Value-initialised, so index 0 and every day not named stay false; an empty string ticks
    // nothing, since no abbreviation is empty.
    DiasSemana r{};
    for (int i = 1; i <= 7; ++i)
        r[i] = nomes == QLatin1String("todos") || nomes.split(QLatin1Char(' ')).contains(QString::fromUtf8(abrev[i]));
    return r;
}
// The "today" handed to VerificarSerie and GerarAtendimentos, so the ten-year checks never depend
// on when the tests run.
const QDate kHoje(2026, 6, 15);
// The instant number of a wall-clock date and time, worked out by hand: days since 1970 plus 3 hours.
qint64 numero(const QDate& data, const QTime& hora)
{
    // No zone enters the sum, so the expected number is the same under every TZ the tests set.
    // Example: 03/03/2025 is 20150 days after 1970-01-01; 20150 × 86400 + 28800 for 08:00 + 10800
    // = 1740999600 seconds, returned as 1740999600000 milliseconds.
    return (QDate(1970, 1, 1).daysTo(data) * 86400 + hora.msecsSinceStartOfDay() / 1000 + 3 * 3600) * 1000;
}
// Sets the machine's zone for the life of the object.
struct Fuso {
    // Both the old value and whether TZ existed at all are kept, because an unset TZ and an empty
    // TZ differ to the C library.
    explicit Fuso(const QByteArray& tz) : antes(qgetenv("TZ")), tinha(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", tz);
        // tzset makes the C runtime re-read TZ; without it local-time conversions would keep the
        // old zone.
        tzset();
    }
    // Runs when the test function leaves, also after a failing QCOMPARE or QVERIFY returns early,
    // so later tests see the machine's own zone again.
    ~Fuso()
    {
        if (tinha)
            qputenv("TZ", antes);
        else
            qunsetenv("TZ");
        tzset();
    }
    QByteArray antes;
    bool tinha;
};
} // namespace

// Registers the enum with the meta-type system so it can be a QTest data column and be read back
// with QFETCH.
Q_DECLARE_METATYPE(CampoSerie)

class TstAtendimentos : public QObject {
    Q_OBJECT
    std::unique_ptr<Lojas> m;

    TdmCliente& dm() { return *m->fb; }
    // Returns the single value of the first row; used below for counts, stamps and generator
    // reads.
    QVariant sql(const QString& q, const Parametros& p = {}) { return m->fb->zcFirebird->ValorUnico(q, p); }
    int linhas(const QVariant& idCliente)
    {
        // Counts the client's attendance rows straight in the store, whatever tbContato has
        // loaded.
        return sql(QStringLiteral("SELECT COUNT(*) FROM contato WHERE idcliente = :id"), {{QStringLiteral("id"), idCliente}}).toInt();
    }
    QVariant clienteAtual(const QString& nome = QStringLiteral("Ana Souza"))
    {
        // Saves the client in the store first, then opens it in the data module so tbCliente shows
        // it; clienteDaTela reads its ID from there.
        const QVariant id = m->clienteSalvo(kFb, nome);
        AbrirDadosCadastro(dm(), id);
        return id;
    }
    // The client the form shows: the one its series is for.
    QVariant clienteDaTela() { return regras::ValorAtual(dm().tbCliente, QStringLiteral("ID")); }
    // The hours go in as text, as the dialog's edits give them; the weekday set comes from dias.
    static PedidoSerie pedido(const QDate& ini, const QDate& fim, const char* hi, const char* hf, const QString& ds)
    {
        return PedidoSerie{ini, fim, s(hi), s(hf), dias(ds)};
    }

private Q_SLOTS:
    void init()
    {
        // Qt calls init before each test function and each data row, so every row starts on a new
        // Lojas and its own store.
        m = std::make_unique<Lojas>();
        // The store's opening is checked with okFb, together with the messages gathered while
        // opening.
        VERIFICAR_INICIO(m->okFb, m->msgs);
    }
    // Dropping the Lojas after every row keeps triggers, generators and exceptions made by one
    // test out of the next.
    void cleanup() { m.reset(); }

    void quantDias_data()
    {
        QTest::addColumn<QDate>("inicio");
        QTest::addColumn<QDate>("fim");
        QTest::addColumn<QString>("marcados");
        QTest::addColumn<int>("esperado");
        // 01/03/2025 is a Saturday: Mondays 3, 10, 17, 24, 31 and Wednesdays 5, 12, 19, 26 give 9.
        QTest::newRow("março 2025 seg e qua") << d("01/03/2025") << d("31/03/2025") << s("SEG QUA") << 9;
        // Both ends count: 31/01, the 28 days of February, then 01/03 and 02/03 make 31.
        QTest::newRow("todos os dias, virada de fevereiro 2025") << d("31/01/2025") << d("02/03/2025") << s("todos") << 31;
        // 28/02, 29/02 and 01/03 of the leap year, so 3.
        QTest::newRow("todos os dias, 29/02 de 2024") << d("28/02/2024") << d("01/03/2024") << s("todos") << 3;
        QTest::newRow("sábados de março 2025") << d("01/03/2025") << d("31/03/2025") << s("SÁB") << 5;
        // 05/03/2025 is a Wednesday, so a one-day period with only Monday ticked gives 0.
        QTest::newRow("um dia de semana não marcado") << d("05/03/2025") << d("05/03/2025") << s("SEG") << 0;
        QTest::newRow("período invertido") << d("31/03/2025") << d("01/03/2025") << s("todos") << 0;
        QTest::newRow("sem data final") << d("01/03/2025") << QDate() << s("todos") << 0;
    }
    void quantDias()
    {
        QFETCH(QDate, inicio);
        QFETCH(QDate, fim);
        QFETCH(QString, marcados);
        QFETCH(int, esperado);
        // QuantDias takes the end date first and the start date second.
        QCOMPARE(QuantDias(fim, inicio, dias(marcados)), esperado);
    }

    // The checks in the dialog's order: the first failing one speaks, with its field; nothing is written.
    void verificacoes_data()
    {
        QTest::addColumn<QDate>("inicio");
        QTest::addColumn<QDate>("fim");
        QTest::addColumn<QString>("hi");
        QTest::addColumn<QString>("hf");
        QTest::addColumn<QString>("marcados");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<CampoSerie>("foco");
        const QDate i = d("01/03/2025"), f = d("31/03/2025");
        // No day is ticked here either, yet the message is about the date: the start date is
        // checked before the weekdays.
        QTest::newRow("sem data inicial") << QDate() << f << s("08:00") << s("09:00") << s("") << s("Data inicial inválida!") << CampoSerie::DataInicial;
        // A blank time in edit-mask shape fails as an invalid start hour.
        QTest::newRow("início vazio") << i << f << s("  :  ") << s("09:00") << s("SEG") << s("Hora inicial inválida!") << CampoSerie::HoraInicio;
        QTest::newRow("início 25:00") << i << f << s("25:00") << s("09:00") << s("SEG") << s("Hora inicial inválida!") << CampoSerie::HoraInicio;
        QTest::newRow("término 25:00") << i << f << s("08:00") << s("25:00") << s("SEG") << s("Hora final inválida!") << CampoSerie::HoraFim;
        QTest::newRow("término antes do início") << i << f << s("14:00") << s("13:30") << s("SEG") << s("Hora final MENOR que a hora inicial!") << CampoSerie::HoraFim;
        QTest::newRow("data final antes da inicial") << f << i << s("08:00") << s("09:00") << s("SEG")
                                                   << s("Data final MENOR que data inicial.\rVerifique e corrija a data!") << CampoSerie::DataFinal;
        // A missing end date gets the same message and field as an end before the start.
        QTest::newRow("sem data final") << i << QDate() << s("08:00") << s("09:00") << s("SEG")
                                        << s("Data final MENOR que data inicial.\rVerifique e corrija a data!") << CampoSerie::DataFinal;
        // Measured against kHoje, 15/06/2026; compare the passing row of 01/01/2016 below.
        QTest::newRow("início 11 anos atrás") << d("01/12/2015") << f << s("08:00") << s("09:00") << s("SEG")
                                             << s("A Data Inicial é mais de 10 anos MENOR que a Data Atual!") << CampoSerie::DataInicial;
        QTest::newRow("período 11 anos atrás") << d("01/01/2015") << d("31/12/2015") << s("08:00") << s("09:00") << s("SEG")
                                              << s("A Data Inicial é mais de 10 anos MENOR que a Data Atual!") << CampoSerie::DataInicial;
        QTest::newRow("final 11 anos à frente") << i << d("01/01/2037") << s("08:00") << s("09:00") << s("SEG")
                                               << s("A Data Final é mais de 10 anos MAIOR que a Data Atual!") << CampoSerie::DataFinal;
        QTest::newRow("nenhum dia marcado") << i << f << s("08:00") << s("09:00") << s("")
                                            << s("Selecione os dias da semana para o atendimento!") << CampoSerie::DiaSemana;
        // Only an end hour strictly earlier than the start fails; equal hours still make a series.
        QTest::newRow("horas iguais passam") << i << f << s("14:00") << s("14:00") << s("SEG") << QString() << CampoSerie::Nenhum;
        // 01/01/2016 lies more than ten years of days before 15/06/2026 yet passes, while
        // 01/12/2015 fails, so in these rows the limit falls between the years 2015 and 2016;
        // 04/01/2016 is a Monday, so one row gets written.
        QTest::newRow("início 10 anos atrás passa") << d("01/01/2016") << d("05/01/2016") << s("08:00") << s("09:00") << s("SEG")
                                                   << QString() << CampoSerie::Nenhum;
        // Likewise at the far end: a date in 2036 passes and 01/01/2037 fails.
        QTest::newRow("final 10 anos à frente passa") << d("28/12/2036") << d("31/12/2036") << s("08:00") << s("09:00") << s("SEG")
                                                     << QString() << CampoSerie::Nenhum;
    }
    void verificacoes()
    {
        QFETCH(QDate, inicio);
        QFETCH(QDate, fim);
        QFETCH(QString, hi);
        QFETCH(QString, hf);
        QFETCH(QString, marcados);
        QFETCH(QString, mensagem);
        QFETCH(CampoSerie, foco);
        const PedidoSerie p{inicio, fim, hi, hf, dias(marcados)};
        // The pure check first, then the full write path on the same request, so the two are seen
        // to agree.
        const VerificacaoSerie v = VerificarSerie(p, kHoje);
        // Compared even when passing, where the message is empty and the field is Nenhum.
        QCOMPARE(v.ok, mensagem.isEmpty());
        QCOMPARE(v.mensagem, mensagem);
        QCOMPARE(v.foco, foco);
        const QVariant id = clienteAtual();
        // Messages from saving and opening the client are dropped, so only what GerarAtendimentos
        // reports is checked.
        m->msgs.limpar();
        const ResultadoSerie r = GerarAtendimentos(dm(), clienteDaTela(), p, kHoje);
        QCOMPARE(r.ok, mensagem.isEmpty());
        if (mensagem.isEmpty()) {
            QVERIFY2(m->msgs.mensagens.isEmpty(), qPrintable(TodasMensagens(m->msgs)));
            // On success the rows written equal QuantDias for the same period and days, and the
            // next check keeps that from passing on an empty series.
            QCOMPARE(linhas(id), QuantDias(fim, inicio, p.dias));
            QVERIFY(linhas(id) > 0);
        } else {
            // A failing request shows exactly one error, the same text VerificarSerie gives, and
            // no row reaches the store.
            QCOMPARE(m->msgs.textos(QStringLiteral("erro")), QStringList{mensagem});
            QCOMPARE(linhas(id), 0);
        }
    }

    void terminoProposto_data()
    {
        QTest::addColumn<QString>("inicio");
        QTest::addColumn<int>("prazo");
        QTest::addColumn<QString>("fim");
        QTest::newRow("08:00 + 50") << s("08:00") << 50 << s("08:50");
        QTest::newRow("22:00 + 60") << s("22:00") << 60 << s("23:00");
        // The sum, 00:30 of the next day, is capped at the day's last minute rather than wrapped.
        QTest::newRow("22:30 + 120 para em 23:59") << s("22:30") << 120 << s("23:59");
        QTest::newRow("23:30 + 60 para em 23:59") << s("23:30") << 60 << s("23:59");
    }
    void terminoProposto()
    {
        QFETCH(QString, inicio);
        QFETCH(int, prazo);
        QFETCH(QString, fim);
        QCOMPARE(TerminoProposto(inicio, prazo), fim);
        const QStringList h = HorariosSerie();
        QCOMPARE(h.first(), s("06:00"));
        QCOMPARE(h.last(), s("22:00"));
        // 33 entries from 06:00 to 22:00 is what half-hour steps give: 16 hours × 2 + 1.
        QCOMPARE(h.size(), 33);
    }

    // Each row: the series' columns on the new-attendance defaults, linked to the current client.
    void linhasGeradas()
    {
        const QVariant id = clienteAtual();
        const QString guidCliente = sql(QStringLiteral("SELECT guid_cliente FROM cliente WHERE id = :id"), {{QStringLiteral("id"), id}}).toString();
        // Counted before the series, to show the form's table only grows once it is refreshed.
        const int antes = dm().tbContato->RecordCount();
        const ResultadoSerie r = GerarAtendimentos(dm(), clienteDaTela(), pedido(d("01/03/2025"), d("31/03/2025"), "08:00", "08:50", s("SEG QUA")), kHoje);
        QVERIFY2(r.ok, qPrintable(TodasMensagens(m->msgs)));
        QCOMPARE(r.gravados, 9);
        QVERIFY2(m->msgs.mensagens.isEmpty(), qPrintable(TodasMensagens(m->msgs)));
        dm().tbContato->Refresh();   // as the dialog does for the form's grid
        // Nine more rows after the refresh, matching r.gravados.
        QCOMPARE(dm().tbContato->RecordCount(), antes + 9);

        QSqlQuery q = dm().zcFirebird->Consultar(QStringLiteral(R"(SELECT datacontato, horacontato, horafinal, motivocontato, situacao,
  nome, tipocontato, prazo_parcelas, valortotal2, numparcelas, parcelaspagas, id_server, guid_cliente, guid_contato,
  datafull, datafullend, CAST(starttime AS VARCHAR(30)), CAST(endtime AS VARCHAR(30)), agendado
FROM contato WHERE idcliente = :id ORDER BY datacontato)"), {{QStringLiteral("id"), id}});
        // The Mondays and Wednesdays of March 2025, in the order the query sorts by date.
        const QList<int> diasMes = {3, 5, 10, 12, 17, 19, 24, 26, 31};
        QSet<QString> guids;
        int n = 0;
        while (q.next()) {
            // value() gives 0 past the list's end and so an invalid date, making an extra row fail
            // here; a short result is caught by the count below.
            const QDate data(2025, 3, diasMes.value(n++));
            QCOMPARE(q.value(0).toDate(), data);
            QCOMPARE(q.value(1).toTime(), QTime(8, 0));
            QCOMPARE(q.value(2).toTime(), QTime(8, 50));
            QCOMPARE(q.value(3).toString(), s("Agendamento"));
            QCOMPARE(q.value(4).toString(), s("Aguardando"));
            QCOMPARE(q.value(5).toString(), s("Ana Souza"));
            QCOMPARE(q.value(6).toString(), s("Telefone"));
            QCOMPARE(q.value(7).toString(), s("à vista"));
            QCOMPARE(q.value(8).toDouble(), 0.0);
            QCOMPARE(q.value(9).toInt(), 0);
            QCOMPARE(q.value(10).toInt(), 0);
            QCOMPARE(q.value(11).toInt(), 1);
            // Each row carries the client's guid read before the series, while guid_contato is a
            // new GUID per row.
            QCOMPARE(q.value(12).toString(), guidCliente);
            VERIFICAR_GUID(q.value(13));
            guids.insert(q.value(13).toString());
            // The number is the wall-clock time reckoned by numero, not converted through the
            // machine's zone.
            QCOMPARE(q.value(14).toLongLong(), numero(data, QTime(8, 0)));
            QCOMPARE(q.value(15).toLongLong(), numero(data, QTime(8, 50)));
            // The timestamp cast to text keeps the typed wall-clock time with four fractional
            // digits.
            QCOMPARE(q.value(16).toString(), data.toString(Qt::ISODate) + s(" 08:00:00.0000"));
            QCOMPARE(q.value(17).toString(), data.toString(Qt::ISODate) + s(" 08:50:00.0000"));
            QCOMPARE(q.value(18).toString().toLower(), s("false"));
        }
        QCOMPARE(n, 9);
        // Nine distinct guids: no row reuses another's.
        QCOMPARE(guids.size(), 9);
    }

    // A day on which the machine's clock skips the hour of the series still gets its row, with the
    // wall-clock values typed (a local date-time of that hour does not exist there).
    void fusoHorario_data()
    {
        QTest::addColumn<QByteArray>("tz");
        QTest::addColumn<QDate>("inicio");
        QTest::addColumn<QDate>("fim");
        QTest::addColumn<QString>("hi");
        QTest::addColumn<QString>("hf");
        QTest::addColumn<QDate>("diaDoSalto");
        QTest::newRow("São Paulo, domingos à meia-noite, 04/11/2018")
            << QByteArray("America/Sao_Paulo") << d("28/10/2018") << d("11/11/2018") << s("00:00") << s("01:00") << d("04/11/2018");
        QTest::newRow("Berlim, domingos às 02:30, 30/03/2025")
            << QByteArray("Europe/Berlin") << d("23/03/2025") << d("06/04/2025") << s("02:30") << s("03:30") << d("30/03/2025");
    }
    void fusoHorario()
    {
        QFETCH(QByteArray, tz);
        QFETCH(QDate, inicio);
        QFETCH(QDate, fim);
        QFETCH(QString, hi);
        QFETCH(QString, hf);
        QFETCH(QDate, diaDoSalto);
        // Built before anything reads local time and kept until the function returns, so the whole
        // series runs in that zone.
        const Fuso fuso(tz);
        const QTime tIni = QTime::fromString(hi, QStringLiteral("HH:mm")), tFim = QTime::fromString(hf, QStringLiteral("HH:mm"));
        // A valid local date-time means this machine's zone data does not skip that hour; the test
        // only warns and goes on, since the rows must match either way.
        if (QDateTime(diaDoSalto, tIni).isValid())
            qWarning("this machine's zone data does not skip %s on %s", qPrintable(hi), qPrintable(diaDoSalto.toString()));
        const QVariant id = clienteAtual();
        // Only Sunday is ticked and each start date is a Sunday, so rows fall on the start and one
        // and two weeks later.
        const ResultadoSerie r = GerarAtendimentos(dm(), clienteDaTela(), pedido(inicio, fim, hi.toUtf8().constData(), hf.toUtf8().constData(), s("DOM")), kHoje);
        QVERIFY2(r.ok, qPrintable(TodasMensagens(m->msgs)));
        QSqlQuery q = dm().zcFirebird->Consultar(QStringLiteral(R"(SELECT datacontato, horacontato, horafinal, datafull, datafullend,
  CAST(starttime AS VARCHAR(30)), CAST(endtime AS VARCHAR(30)) FROM contato WHERE idcliente = :id ORDER BY datacontato)"),
                                                 {{QStringLiteral("id"), id}});
        int n = 0;
        while (q.next()) {
            // Each row is seven days after the one before, beginning at the start date.
            const QDate data = inicio.addDays(7 * n++);
            QCOMPARE(q.value(0).toDate(), data);
            QCOMPARE(q.value(1).toTime(), tIni);
            QCOMPARE(q.value(2).toTime(), tFim);
            // The same hand-reckoned numbers as in linhasGeradas, whatever TZ is set, the skipped
            // day included.
            QCOMPARE(q.value(3).toLongLong(), numero(data, tIni));
            QCOMPARE(q.value(4).toLongLong(), numero(data, tFim));
            QCOMPARE(q.value(5).toString(), data.toString(Qt::ISODate) + QLatin1Char(' ') + hi + s(":00.0000"));
            QCOMPARE(q.value(6).toString(), data.toString(Qt::ISODate) + QLatin1Char(' ') + hf + s(":00.0000"));
        }
        // Three Sundays in each period: 28/10, 04/11, 11/11/2018 and 23/03, 30/03, 06/04/2025.
        QCOMPARE(n, 3);
    }

    // The engine refusing the fifth row: the four before it go too, the client keeps its stamp, and the
    // user is told nothing was written.
    void falhaDesfazSerie()
    {
        const QVariant id = clienteAtual();
        Conexao& c = *dm().zcFirebird;
        // This text must reach the user's error message later.
        c.Executar(QStringLiteral("CREATE EXCEPTION E_TESTE_SERIE 'quinta linha recusada'"));
        c.Executar(QStringLiteral("CREATE GENERATOR GEN_TESTE_SERIE"));
        c.Executar(QStringLiteral(R"(CREATE TRIGGER TESTE_SERIE FOR CONTATO BEFORE INSERT AS
BEGIN
  IF (GEN_ID(GEN_TESTE_SERIE, 1) = 5) THEN EXCEPTION E_TESTE_SERIE;
END)"));
        // Read before the series, to show the failed series leaves the client's updated value as
        // it was.
        const QVariant stamp = sql(QStringLiteral("SELECT updated FROM cliente WHERE id = :id"), {{QStringLiteral("id"), id}});
        const int antes = dm().tbContato->RecordCount();
        m->msgs.limpar();
        const ResultadoSerie r = GerarAtendimentos(dm(), clienteDaTela(), pedido(d("01/03/2025"), d("31/03/2025"), "08:00", "09:00", s("todos")), kHoje);
        QVERIFY(!r.ok);
        // The four rows inserted before the refusal are neither counted nor kept.
        QCOMPARE(r.gravados, 0);
        QCOMPARE(linhas(id), 0);
        QCOMPARE(sql(QStringLiteral("SELECT updated FROM cliente WHERE id = :id"), {{QStringLiteral("id"), id}}), stamp);
        const QStringList erros = m->msgs.textos(QStringLiteral("erro"));
        QCOMPARE(erros.size(), 1);
        // The single error carries both the engine's text and the note that nothing was written.
        QVERIFY2(erros[0].contains(s("quinta linha recusada")) && erros[0].contains(s("Nenhum atendimento foi gravado.")), qPrintable(erros[0]));
        // The form's table is back to its earlier size as well.
        QCOMPARE(dm().tbContato->RecordCount(), antes);
        // The connection is usable afterwards: a later series goes in whole.
        c.Executar(QStringLiteral("DROP TRIGGER TESTE_SERIE"));
        // The generator has moved on, but nothing reads it once the trigger is gone; all nine
        // Monday and Wednesday rows go in.
        QVERIFY(GerarAtendimentos(dm(), clienteDaTela(), pedido(d("01/03/2025"), d("31/03/2025"), "08:00", "09:00", s("SEG QUA")), kHoje).ok);
        QCOMPARE(linhas(id), 9);
    }

    // A client whose name the client rules would complain about (trailing blank), every day of ten years:
    // no message, and the client updated once.
    void dezAnosUmCarimbo()
    {
        // Saved without opening, so the name can be changed in the store before the form loads it.
        const QVariant id = m->clienteSalvo(kFb, QStringLiteral("Ana Souza"));
        Conexao& c = *dm().zcFirebird;
        // An old stamp, so the new one differs even within the same second.
        c.Executar(QStringLiteral("UPDATE cliente SET nome = :n, updated = 0 WHERE id = :id"), {{QStringLiteral("n"), s("Ana ")}, {QStringLiteral("id"), id}});
        // Generator and trigger come after the name change, so that update is not counted; from
        // here each update of a cliente row adds one.
        c.Executar(QStringLiteral("CREATE GENERATOR GEN_TESTE_CARIMBO"));
        c.Executar(QStringLiteral(R"(CREATE TRIGGER TESTE_CARIMBO FOR CLIENTE AFTER UPDATE AS
DECLARE N BIGINT;
BEGIN
  N = GEN_ID(GEN_TESTE_CARIMBO, 1);
END)"));
        // Opened only now, so tbCliente holds the name with the trailing blank typed straight into
        // the store.
        AbrirDadosCadastro(dm(), id);
        QCOMPARE(dm().tbCliente->FieldByName(QStringLiteral("NOME")).asString(), s("Ana "));
        const QVariant stamp = sql(QStringLiteral("SELECT updated FROM cliente WHERE id = :id"), {{QStringLiteral("id"), id}});
        m->msgs.limpar();
        // Every day from 01/01/2016 to 31/12/2025: ten years of 365 days plus the leap days of
        // 2016, 2020 and 2024 give 3653 rows; the start passes the ten-year check as in
        // verificacoes.
        const ResultadoSerie r = GerarAtendimentos(dm(), clienteDaTela(), pedido(d("01/01/2016"), d("31/12/2025"), "08:00", "09:00", s("todos")), kHoje);
        QVERIFY2(r.ok, qPrintable(TodasMensagens(m->msgs)));
        QCOMPARE(r.gravados, 3653);
        QVERIFY2(m->msgs.mensagens.isEmpty(), qPrintable(TodasMensagens(m->msgs)));
        QCOMPARE(linhas(id), 3653);
        // Every row copies the client's name as stored, trailing blank kept.
        QCOMPARE(sql(QStringLiteral("SELECT COUNT(*) FROM contato WHERE idcliente = :id AND nome = :n"),
                     {{QStringLiteral("id"), id}, {QStringLiteral("n"), s("Ana ")}}).toInt(), 3653);
        // GEN_ID with step 0 reads the generator without moving it: exactly one update of cliente
        // for the whole series.
        QCOMPARE(sql(QStringLiteral("SELECT GEN_ID(GEN_TESTE_CARIMBO, 0) FROM RDB$DATABASE")).toLongLong(), 1);
        // Differs from the zeroed stamp, so that one update did set a new stamp.
        QVERIFY(sql(QStringLiteral("SELECT updated FROM cliente WHERE id = :id"), {{QStringLiteral("id"), id}}) != stamp);
    }
};

// Runs the tests under a QCoreApplication; nothing here needs a GUI.
QTEST_GUILESS_MAIN(TstAtendimentos)
#include "tst_atendimentos.moc"
