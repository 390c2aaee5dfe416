// The agenda's logic over a real Firebird store: which attendances a period brings and where they start
// and end, the planner's lanes, and the three outputs (printed PDF, HTML file, iCalendar).
#include "LojasTeste.h"
#include "agenda/Agenda.h"
#include "common/DocumentoImpresso.h"

#include <QProcess>
#include <QUuid>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>
#include <libical/ical.h>

namespace {

using Hora = QVariant;
// A null QVariant that still carries the QTime type; bound as a parameter it writes NULL into a
// time column, and it marks "no time" in the test rows below.
const QVariant kSemHora(QMetaType::fromType<QTime>());
const QVariant kSemDataHora(QMetaType::fromType<QDateTime>());

// One contato row as the test writes it, with every column given separately. hora and horaFinal
// are times, while start and end are full date-times. Because nothing ties the four together, a
// row can hold values that disagree with each other. By default a row has no times, the status
// "Aguardando" and the reason "Consulta".
struct NovoAtendimento {
    QDate data;
    QVariant hora = kSemHora, horaFinal = kSemHora, start = kSemDataHora, end = kSemDataHora;
    QString situacao = QStringLiteral("Aguardando");
    QString motivo = QStringLiteral("Consulta");
    QString descricao;
};

// The row as another program (or an older version) may have left it: every column written as given.
int Inserir(Conexao& c, const QVariant& cliente, const NovoAtendimento& a)
{
    // The id is taken from the generator before the insert, so the caller knows which row it
    // wrote; each call advances GEN_CONTATO_ID by one.
    const int id = c.ValorUnico(QStringLiteral("SELECT GEN_ID(GEN_CONTATO_ID, 1) FROM RDB$DATABASE")).toInt();
    // Every column is bound by name from the struct as it stands. The GUID is fresh for each row,
    // which lets the iCalendar test match each event's UID to exactly one row.
    c.Executar(QStringLiteral(R"(INSERT INTO contato (ID, IDCLIENTE, DATACONTATO, HORACONTATO, HORAFINAL, STARTTIME, ENDTIME,
  SITUACAO, MOTIVOCONTATO, DESCRICAO, GUID_CONTATO)
VALUES (:id, :cli, :data, :hora, :final, :ini, :fim, :sit, :mot, :desc, :guid))"),
               {{QStringLiteral("id"), id},
                {QStringLiteral("cli"), cliente},
                {QStringLiteral("data"), a.data},
                {QStringLiteral("hora"), a.hora},
                {QStringLiteral("final"), a.horaFinal},
                {QStringLiteral("ini"), a.start},
                {QStringLiteral("fim"), a.end},
                {QStringLiteral("sit"), a.situacao},
                {QStringLiteral("mot"), a.motivo},
                {QStringLiteral("desc"), a.descricao},
                {QStringLiteral("guid"), QUuid::createUuid().toString(QUuid::WithoutBraces)}});
    return id;
}

// A date-time in 2025, in March unless mes is given; DH(10, 9, 0) is 10/03/2025 09:00 and DH(11,
// 1, 0) is 11/03/2025 01:00.
QDateTime DH(int d, int h, int m, int mes = 3) { return QDateTime(QDate(2025, mes, d), QTime(h, m)); }

// Returns a pointer into itens, which is valid only while that vector lives and is unchanged; it
// returns nullptr when the period did not bring the row.
const ItemAgenda* Achar(const QVector<ItemAgenda>& itens, int id)
{
    for (const ItemAgenda& it : itens)
        if (it.idContato == id)
            return &it;
    return nullptr;
}

// Runs pdftotext with -layout and writes the text to standard output ("-"); the result is an empty
// string if the process does not finish within 30 s, so every later contains() check fails.
QString TextoPdf(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

// Each slot works on a fresh store: init builds it and cleanup drops it, so rows inserted by one
// test are never seen by another.
class TstAgenda : public QObject {
    Q_OBJECT
    std::unique_ptr<Lojas> m;
    // The Firebird connection of the current store; the raw inserts and LerAgenda go through it.
    Conexao& con() { return *m->fb->zcFirebird; }

private Q_SLOTS:
    void init()
    {
        m = std::make_unique<Lojas>();
        // If the Firebird store did not open, the test stops here and none of the database steps
        // run.
        QVERIFY(m->okFb);
    }
    void cleanup() { m.reset(); }

    // Start and end of an item from what the row holds; no attendance of the period is lost.
    void horarioDoItem_data()
    {
        // The four stored values of the row, followed by the start and end that the item must get
        // from them.
        QTest::addColumn<QVariant>("hora");
        QTest::addColumn<QVariant>("horaFinal");
        QTest::addColumn<QVariant>("start");
        QTest::addColumn<QVariant>("end");
        QTest::addColumn<QDateTime>("inicio");
        QTest::addColumn<QDateTime>("fim");
        const QVariant h9(QTime(9, 0)), h10(QTime(10, 30));
        // The consistent case: HORACONTATO/HORAFINAL and STARTTIME/ENDTIME agree, so the item runs
        // from 9:00 to 10:30 on the 10th.
        QTest::newRow("derived values") << h9 << h10 << QVariant(DH(10, 9, 0)) << QVariant(DH(10, 10, 30)) << DH(10, 9, 0) << DH(10, 10, 30);
        QTest::newRow("null STARTTIME and ENDTIME") << h9 << h10 << kSemDataHora << kSemDataHora << DH(10, 9, 0) << DH(10, 10, 30);
        // STARTTIME and ENDTIME fall on the 3rd while DATACONTATO is the 10th; the item is still
        // expected on the 10th, which is the day the period filter selected.
        QTest::newRow("STARTTIME on another day") << h9 << h10 << QVariant(DH(3, 9, 0)) << QVariant(DH(3, 10, 30)) << DH(10, 9, 0) << DH(10, 10, 30);
        // When the end does not come after the start, the expected end is 30 minutes after the
        // start: 9:00 gives 9:30. The same rule appears in the zero-length and missing-end rows
        // below.
        QTest::newRow("end before start") << h9 << QVariant(QTime(8, 0)) << QVariant(DH(10, 9, 0)) << QVariant(DH(10, 8, 0)) << DH(10, 9, 0) << DH(10, 9, 30);
        QTest::newRow("zero length") << h9 << h9 << QVariant(DH(10, 9, 0)) << QVariant(DH(10, 9, 0)) << DH(10, 9, 0) << DH(10, 9, 30);
        QTest::newRow("no end at all") << h9 << kSemHora << QVariant(DH(10, 9, 0)) << kSemDataHora << DH(10, 9, 0) << DH(10, 9, 30);
        // Without any time the item starts at midnight of DATACONTATO and lasts 30 minutes, so it
        // still appears in the period.
        QTest::newRow("no times at all") << kSemHora << kSemHora << kSemDataHora << kSemDataHora << DH(10, 0, 0) << DH(10, 0, 30);
        // ENDTIME at 01:00 on the 11th is not what sets the end; the expected end is the 10:30 of
        // HORAFINAL on the row's own day.
        QTest::newRow("ENDTIME next day") << h9 << h10 << QVariant(DH(10, 9, 0)) << QVariant(DH(11, 1, 0)) << DH(10, 9, 0) << DH(10, 10, 30);
    }
    void horarioDoItem()
    {
        QFETCH(QVariant, hora);
        QFETCH(QVariant, horaFinal);
        QFETCH(QVariant, start);
        QFETCH(QVariant, end);
        QFETCH(QDateTime, inicio);
        QFETCH(QDateTime, fim);
        // The client is saved first because the item's idCliente is compared with its id.
        const QVariant cli = m->clienteSalvo(kFb, QStringLiteral("Ana"));
        // Only the date and the four row values come from the data row; the status and the reason
        // keep their defaults.
        const int id = Inserir(con(), cli, {QDate(2025, 3, 10), hora, horaFinal, start, end});
        DataSet* q = m->fb->qryCalendario;
        // Opens the screen's dataset on a one-day period, whose start and end are the same date.
        AbrirAgenda(*q, QDate(2025, 3, 10), QDate(2025, 3, 10));
        const QVector<ItemAgenda> itens = ItensAgenda(*q);
        const ItemAgenda* it = Achar(itens, id);
        // A null pointer here means the period lost this attendance; the check stops the row
        // before it is dereferenced.
        QVERIFY(it);
        QCOMPARE(it->inicio, inicio);
        QCOMPARE(it->fim, fim);
        QCOMPARE(it->idCliente, cli.toInt());
        // The same from the statement velora-cli runs.
        const ItemAgenda* direto = Achar(LerAgenda(con(), QDate(2025, 3, 10), QDate(2025, 3, 10)), id);
        QVERIFY(direto);
        QCOMPARE(direto->inicio, inicio);
        QCOMPARE(direto->fim, fim);
    }

    // Both ends of the period are included; rows of one client with several attendances are all kept.
    void periodoInclusivo()
    {
        // The name holds an apostrophe, so the client row contains a quote character.
        const QVariant cli = m->clienteSalvo(kFb, QStringLiteral("Bia O'Hara"));
        QList<int> dentro;
        // The five dates are the day before, the first day, a middle day, the last day and the day
        // after the March period. Only the three March dates are kept in dentro.
        for (const QDate& d : {QDate(2025, 2, 28), QDate(2025, 3, 1), QDate(2025, 3, 15), QDate(2025, 3, 31), QDate(2025, 4, 1)}) {
            const int id = Inserir(con(), cli, {d, QVariant(QTime(8, 0))});
            if (d.month() == 3)
                dentro << id;
        }
        // A second attendance for the same client, on the same day at the same time; it must come
        // back as its own item and not be merged with the first.
        dentro << Inserir(con(), cli, {QDate(2025, 3, 15), QVariant(QTime(8, 0))});
        DataSet* q = m->fb->qryCalendario;
        q->setTamanhoPacote(2);   // rows of one client come in several packets
        // The period is 01/03 to 31/03, and both ends are meant to be included.
        AbrirAgenda(*q, QDate(2025, 3, 1), QDate(2025, 3, 31));
        QList<int> vistos;
        for (const ItemAgenda& it : ItensAgenda(*q))
            vistos << it.idContato;
        // Both lists are sorted because the test checks which ids come back, not the order in
        // which they arrive.
        std::sort(vistos.begin(), vistos.end());
        std::sort(dentro.begin(), dentro.end());
        QCOMPARE(vistos, dentro);
        // This line is not reached if the comparison above fails, but cleanup throws the whole
        // store away in either case.
        q->setTamanhoPacote(DataSet::kPacotePadrao);
    }

    void coresEColunas_data()
    {
        QTest::addColumn<QString>("situacao");
        QTest::addColumn<QColor>("cor");
        QTest::addColumn<QString>("legenda");
        // Each status maps to one fill colour and one legend text.
        QTest::newRow("Aguardando") << "Aguardando" << QColor(204, 227, 204) << "= Aguardando";
        QTest::newRow("Cancelado") << "Cancelado" << QColor(255, 198, 226) << "= Cancelado";
        QTest::newRow("Finalizado") << "Finalizado" << QColor(210, 210, 210) << "= Finalizado";
        // Both "Aprovado" and the empty status get the blue colour and the "= Processando" legend.
        QTest::newRow("Aprovado") << "Aprovado" << QColor(187, 232, 255) << "= Processando";
        QTest::newRow("empty") << "" << QColor(187, 232, 255) << "= Processando";
    }
    void coresEColunas()
    {
        QFETCH(QString, situacao);
        QFETCH(QColor, cor);
        QFETCH(QString, legenda);
        QCOMPARE(CorSituacao(situacao), cor);
        QCOMPARE(LegendaSituacao(situacao), legenda);
    }

    void diasECabecalhos()
    {
        // Only the texts 1, 2, 3, 5 and 7 keep their value. The texts "4", "0", "x", "" and "70"
        // all give 5 days.
        for (const auto& [texto, dias] : {std::pair{"1", 1}, {"2", 2}, {"3", 3}, {"5", 5}, {"7", 7}, {"4", 5}, {"0", 5}, {"x", 5}, {"", 5}, {"70", 5}})
            QCOMPARE(DiasValidos(QString::fromLatin1(texto)), dias);
        // Entry 0 is empty, above the hour column, and each shown day follows it; 08/03/2025 is a
        // Saturday, so three days give Sab, Dom and Seg.
        QCOMPARE(CabecalhosAgenda(QDate(2025, 3, 8), 3), (QStringList{QString(), "Sab 08/03", "Dom 09/03", "Seg 10/03"}));
        // Asking for 4 days gives 5 day headers plus the empty one, which makes 6.
        QCOMPARE(CabecalhosAgenda(QDate(2025, 3, 8), 4).size(), 6);   // 4 columns are 5
        QDate i, f;
        // From 15/05 the period runs one month back and two months forward: 15/04 to 15/07.
        PeriodoPadrao(QDate(2025, 5, 15), &i, &f);
        QCOMPARE(TituloPeriodo(i, f), QStringLiteral("Período:  15/04/2025 - 15/07/2025"));
        // From 31/05 the start is 30/04, because April has no 31st day; the end is 31/07.
        PeriodoPadrao(QDate(2025, 5, 31), &i, &f);
        QCOMPARE(TituloPeriodo(i, f), QStringLiteral("Período:  30/04/2025 - 31/07/2025"));
        // The file name carries the date as ddMMyyyy, so 05/03/2025 becomes 05032025.
        QCOMPARE(NomeArquivoHtml(QDate(2025, 3, 5)), QStringLiteral("agenda_05032025.html"));
    }

    // Overlapping items share their day in lanes; items of days not shown are left out.
    void faixas()
    {
        // Builds an item with only its id and times set, since the lanes depend on nothing else.
        auto item = [](int id, QDateTime a, QDateTime b) {
            ItemAgenda it;
            it.idContato = id;
            it.inicio = a;
            it.fim = b;
            return it;
        };
        // On the 10th, item 1 runs 9:00-11:00, item 2 runs 10:00-10:30, item 3 runs 10:30-12:00
        // and item 4 runs 13:00-14:00. Item 5 runs from 23:50 on the 11th into the 12th, and item
        // 6 falls on the 20th.
        const QVector<ItemAgenda> itens{item(1, DH(10, 9, 0), DH(10, 11, 0)), item(2, DH(10, 10, 0), DH(10, 10, 30)),
                                        item(3, DH(10, 10, 30), DH(10, 12, 0)), item(4, DH(10, 13, 0), DH(10, 14, 0)),
                                        item(5, DH(11, 23, 50), DH(12, 0, 20)), item(6, DH(20, 9, 0), DH(20, 10, 0))};
        // Two days from the 10th cover the 10th and the 11th, so item 6 is left out and five
        // positions remain.
        const QVector<PosicaoItem> pos = PosicoesPlanner(itens, QDate(2025, 3, 10), 2);
        QCOMPARE(pos.size(), 5);
        QMap<int, PosicaoItem> porId;
        // p.indice indexes the input vector, which is how each position is mapped back to its id.
        for (const PosicaoItem& p : pos)
            porId[itens[p.indice].idContato] = p;
        // Item 2 overlaps item 1 and goes to lane 1. Item 3 starts at 10:30, exactly when item 2
        // ends, and reuses lane 1; ending at the same minute another item starts does not count as
        // overlapping.
        QCOMPARE(porId[1].faixa, 0);
        QCOMPARE(porId[2].faixa, 1);
        QCOMPARE(porId[3].faixa, 1);
        // Items 1 to 3 form one overlapping group that needs 2 lanes; item 4 overlaps nothing and
        // has the whole column to itself.
        QCOMPARE(porId[1].faixas, 2);
        QCOMPARE(porId[3].faixas, 2);
        QCOMPARE(porId[4].faixas, 1);
        // dia is counted from the first shown day, so the 11th is day 1.
        QCOMPARE(porId[5].dia, 1);
        QCOMPARE(porId[5].minutoFim, 24 * 60);   // clipped at midnight
        int a = 0, b = 0;
        HorasPlanner(pos, &a, &b);
        // For these positions the hour range runs from 7 to 24; the 24 matches item 5 ending at
        // minute 1440.
        QCOMPARE(a, 7);
        QCOMPARE(b, 24);
    }

    // The printed planner: header, period, the clients shown and the footer, read back from the PDF.
    void impressaoPdf()
    {
        QVector<ItemAgenda> itens;
        const char* nomes[] = {"Ana Souza", "Bruno Lima", "Carla Dias", "Davi Reis"};
        const char* situacoes[] = {"Aguardando", "Cancelado", "Finalizado", "Aprovado"};
        // Four items, one per status, on the 10th to the 13th at 8:00, 9:00, 10:00 and 11:00, each
        // lasting one hour; every item has two lines of notes.
        for (int i = 0; i < 4; ++i) {
            ItemAgenda it;
            it.idContato = i + 1;
            it.nome = QString::fromLatin1(nomes[i]);
            it.situacao = QString::fromLatin1(situacoes[i]);
            it.notas = QStringLiteral("Aula\nRevisão");
            it.inicio = DH(10 + i, 8 + i, 0);
            it.fim = it.inicio.addSecs(3600);
            itens << it;
        }
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("agenda.pdf"));
        // The document's period is the whole of March, which gives the title, while the shown days
        // are the five from 10/03 to 14/03.
        DocumentoAgenda doc(itens, QDate(2025, 3, 1), QDate(2025, 3, 31), QDate(2025, 3, 10), QDate(2025, 3, 14), 5);
        QString erro;
        // On failure, erro is printed as the test's message.
        QVERIFY2(GravarPdf(doc, pdf, &erro), qPrintable(erro));
        const QString texto = TextoPdf(pdf);
        for (const QString& t : {QStringLiteral("Agenda de Atendimentos"), QStringLiteral("Período:  01/03/2025 - 31/03/2025"),
                                 QStringLiteral("Seg 10/03"), QStringLiteral("Sex 14/03"), QStringLiteral("Ana Souza"),
                                 QStringLiteral("Davi Reis"), QStringLiteral("Emitido via software:"), QString::fromLatin1(kSiteProduto)})
            // pdftotext gives runs of blanks back as it lays them out.
            QVERIFY2(texto.simplified().contains(t.simplified()), qPrintable(t + QStringLiteral(" not in:\n") + texto));
        // The misspelled word "sofware" must not appear anywhere in the footer text.
        QVERIFY(!texto.contains(QStringLiteral("sofware")));
    }

    // A client named with markup stays text: the page is well-formed, UTF-8 and gives the name back.
    void htmlEscapado()
    {
        ItemAgenda it;
        it.idContato = 1;
        // Both the tags and the ampersand must come out as text, and never as elements.
        it.nome = QStringLiteral("<b>Ana & Cia</b>");
        // The notes carry double quotes, accented letters, a line break and a script tag.
        it.notas = QStringLiteral("Ação \"urgente\"\n<script>x</script>");
        it.inicio = DH(10, 9, 0);
        it.fim = DH(10, 10, 0);
        QTemporaryDir dir;
        const QString arquivo = dir.filePath(QStringLiteral("agenda.html"));
        QString erro;
        // The page is written as UTF-8 bytes through the same GravarTexto call that is checked for
        // failure below.
        QVERIFY(GravarTexto(arquivo, HtmlAgenda({it}, QDate(2025, 3, 1), QDate(2025, 3, 31)).toUtf8(), &erro));
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // The charset is declared in the self-closed form, which also keeps the page parseable as
        // XML.
        QVERIFY(bytes.contains("<meta charset=\"UTF-8\"/>"));
        // Reading the page as XML is the well-formedness check: an unescaped & or an unbalanced
        // tag ends in the error checked after the loop.
        QXmlStreamReader x(bytes);
        QString cliente, notas;
        bool naCelulaCliente = false;
        int celula = 0;
        QStringList tags;
        // Each td raises the cell count. The cell with class "cliente" is read whole with
        // readElementText, and any text met while inside the fourth cell is collected as the
        // notes.
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement()) {
                tags << x.name().toString();
                if (x.name() == QLatin1String("td")) {
                    ++celula;
                    naCelulaCliente = x.attributes().value(QLatin1String("class")) == QLatin1String("cliente");
                    if (naCelulaCliente)
                        cliente = x.readElementText();
                }
            } else if (x.isCharacters() && celula == 4 && !naCelulaCliente) {
                notas += x.text();
            }
        }
        QVERIFY2(!x.hasError(), qPrintable(x.errorString()));
        QCOMPARE(cliente, it.nome);
        // The markup from the name and from the notes must never become a b or a script element.
        QVERIFY(!tags.contains(QStringLiteral("b")));
        QVERIFY(!tags.contains(QStringLiteral("script")));
        // Once decoded, the notes give back exactly what was stored, quotes and script tag
        // included.
        QVERIFY(notas.contains(QStringLiteral("Ação \"urgente\"")));
        QVERIFY(notas.contains(QStringLiteral("<script>x</script>")));

        // A failed write says why and leaves nothing behind.
        const QString ruim = dir.filePath(QStringLiteral("nao/existe/agenda.html"));
        // The parent folders do not exist, so the write fails; the message must name the path, and
        // no file is left behind.
        QVERIFY(!GravarTexto(ruim, "x", &erro));
        QVERIFY(erro.contains(ruim));
        QVERIFY(!QFile::exists(ruim));
    }

    // A month of attendances as iCalendar, parsed back with libical: every text as it was stored.
    void iCalendarIdaEVolta()
    {
        // The commas and semicolons in these names must be escaped in iCalendar text, and the
        // accents test UTF-8.
        const QVariant cli1 = m->clienteSalvo(kFb, QStringLiteral("José Conceição, Jr."));
        const QVariant cli2 = m->clienteSalvo(kFb, QStringLiteral("Márcia; Ávila"));
        QMap<int, NovoAtendimento> esperados;
        // One attendance for each of the 31 days of March.
        for (int d = 1; d <= 31; ++d) {
            NovoAtendimento a;
            a.data = QDate(2025, 3, d);
            // On day 13 the start is 11:30 and the end is 12:15; since the end is always
            // 9+d%10:15, every row ends 45 or 75 minutes after it starts.
            a.hora = QTime(8 + d % 10, d % 2 ? 30 : 0);
            a.horaFinal = QTime(9 + d % 10, 15);
            a.start = QDateTime(a.data, a.hora.toTime());
            a.end = QDateTime(a.data, a.horaFinal.toTime());
            a.motivo = QStringLiteral("Revisão, técnica");
            // The description mixes a comma, a semicolon, a backslash, a line break and accents,
            // and the 30 trailing x's make lines long enough to need folding.
            a.descricao = QStringLiteral("Linha 1: ação; preço R$ 1.200,00\nLinha 2 com \\ barra e acentuação çãõé %1 ").arg(d)
                          + QString(30, QLatin1Char('x'));
            // Odd days belong to the first client and even days to the second; the expected values
            // are keyed by the row id.
            esperados[Inserir(con(), d % 2 ? cli1 : cli2, a)] = a;
        }
        const QVector<ItemAgenda> itens = LerAgenda(con(), QDate(2025, 3, 1), QDate(2025, 3, 31));
        QCOMPARE(itens.size(), 31);
        const QByteArray ics = ICalendarAgenda(itens);
        // Splitting on LF leaves each line's CR at its end.
        for (const QByteArray& linha : ics.split('\n'))
            QVERIFY2(linha.size() <= 76, linha.constData());   // 75 octets and the CR

        // libical returns null when the text cannot be parsed.
        icalcomponent* cal = icalparser_parse_string(ics.constData());
        QVERIFY(cal);
        // The guard frees the parsed calendar on every exit, including the early return of a
        // failed check.
        auto liberar = qScopeGuard([cal] { icalcomponent_free(cal); });
        int n = 0;
        for (icalcomponent* ev = icalcomponent_get_first_component(cal, ICAL_VEVENT_COMPONENT); ev;
             ev = icalcomponent_get_next_component(cal, ICAL_VEVENT_COMPONENT)) {
            ++n;
            const QString uid = QString::fromUtf8(icalcomponent_get_uid(ev));
            const ItemAgenda* it = nullptr;
            // Each UID is matched to the item whose guid equals it; every row was given its own
            // fresh GUID.
            for (const ItemAgenda& i : itens)
                if (i.guid == uid)
                    it = &i;
            QVERIFY2(it, qPrintable(uid));
            const NovoAtendimento& a = esperados[it->idContato];
            QCOMPARE(QString::fromUtf8(icalcomponent_get_summary(ev)), it->nome);
            // The expected description is the reason, a line break and then the description, cut
            // to 200 characters.
            QCOMPARE(QString::fromUtf8(icalcomponent_get_description(ev)), (a.motivo + QLatin1Char('\n') + a.descricao).left(200));
            const icaltimetype ini = icalcomponent_get_dtstart(ev);
            const icaltimetype fim = icalcomponent_get_dtend(ev);
            // Back to this machine's wall clock, whichever zone the file was written in.
            auto local = [](icaltimetype t) {
                // Each time is converted with the zone it carries; a time without one is read as
                // UTC, and the result is compared in local time.
                return QDateTime::fromSecsSinceEpoch(icaltime_as_timet_with_zone(t, t.zone ? t.zone : icaltimezone_get_utc_timezone()));
            };
            QCOMPARE(local(ini), a.start.toDateTime());
            QCOMPARE(local(fim), a.end.toDateTime());
        }
        // Exactly one event per row is expected.
        QCOMPARE(n, 31);
        // In the raw file the comma in the summary appears escaped with a backslash.
        QVERIFY(QString::fromUtf8(ics).contains(QStringLiteral("SUMMARY:José Conceição\\, Jr.")));
    }
};

QTEST_MAIN(TstAgenda)
#include "tst_agenda.moc"
