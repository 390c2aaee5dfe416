// The client list's prints read back from their PDFs: the labels' sheet (Letter, 30 to a page, each text
// inside its label at the measured place), the report's blocks with their captions and the field a report
// mode highlights in navy, the listing's lines, the pages they need, the rows read without moving the set's
// cursor, and the refusal of an empty listing or label sheet.
#include "FerramentasTeste.h"
#include "LojasTeste.h"
#include "Verificacoes.h"
#include "clients/ImpressosLista.h"
#include "data/DataSet.h"

#include <QImage>
#include <QRegularExpression>
#include <QtTest>

namespace {

// Clients straight into CLIENTE: "Cli001 Souza" .. with a distinct token in every field.
void InserirClientes(Conexao& c, int n, int primeiro = 1)
{
    // One transaction around all the inserts, committed once at the end.
    c.IniciarTransacao();
    for (int i = primeiro; i < primeiro + n; ++i) {
        // Zero-padded to at least three digits: i = 7 gives "007", so the name is "Cli007 Souza"
        // and every field carries "007". This lets a test tell which client's text landed where.
        // Numbers of 1000 or more are not truncated, only left unpadded.
        const QString k = QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'));
        c.Executar(QStringLiteral(
                       "INSERT INTO CLIENTE (ID, NOME, NOMESEMACENTO, APELIDO, CODIGO, TIPOPESSOA, SITUACAO, GRUPO, ENDERECO, "
                       "ENDNUMERO, ENDCOMPLEMENTO, BAIRRO, CIDADE, UF, CEP, CELULAR, TELEFONE, TELEFONETRABALHO, REDESOCIAL2, "
                       "EMAIL, DATACADASTRO, DATANASCIMENTO, ULTIMACOMPRA) VALUES (GEN_ID(GEN_CLIENTE_ID, 1), :nome, :nome, "
                       ":apelido, :codigo, :tipo, :situacao, :grupo, :endereco, :numero, :complemento, :bairro, :cidade, :uf, "
                       ":cep, :celular, :telefone, :trabalho, :zap, :email, :cadastro, :nascimento, :compra)"),
                   {{QStringLiteral("nome"), QStringLiteral("Cli%1 Souza").arg(k)},
                    {QStringLiteral("apelido"), QStringLiteral("Apel%1").arg(k)},
                    {QStringLiteral("codigo"), QStringLiteral("C%1").arg(k)},
                    {QStringLiteral("tipo"), s("FÍSICA")},
                    {QStringLiteral("situacao"), QStringLiteral("Efetivo")},
                    {QStringLiteral("grupo"), QStringLiteral("Grupo%1").arg(k)},
                    {QStringLiteral("endereco"), QStringLiteral("Rua das Flores")},
                    {QStringLiteral("numero"), QStringLiteral("N%1").arg(k)},
                    {QStringLiteral("complemento"), QStringLiteral("Apto%1").arg(k)},
                    {QStringLiteral("bairro"), QStringLiteral("Bairro%1").arg(k)},
                    {QStringLiteral("cidade"), QStringLiteral("Cidade%1").arg(k)},
                    {QStringLiteral("uf"), QStringLiteral("SP")},
                    {QStringLiteral("cep"), QStringLiteral("01000-%1").arg(k)},
                    {QStringLiteral("celular"), QStringLiteral("(11) 9%1-0001").arg(k)},
                    {QStringLiteral("telefone"), QStringLiteral("(11) 3%1-0002").arg(k)},
                    {QStringLiteral("trabalho"), QStringLiteral("(11) 4%1-0003").arg(k)},
                    {QStringLiteral("zap"), QStringLiteral("(11) 5%1-0004").arg(k)},
                    {QStringLiteral("email"), QStringLiteral("cli%1@exemplo.com").arg(k)},
                    {QStringLiteral("cadastro"), QDate(2021, 3, 1).addDays(i)},
                    {QStringLiteral("nascimento"), QDate(1980, 1, 1).addDays(i)},
                    {QStringLiteral("compra"), QDate(2024, 6, 1).addDays(i)}});
    }
    // Nothing is committed if an insert throws first; with n = 0 the transaction is opened and
    // committed empty.
    c.Commit();
}

// Only the name's prefix, such as "Cli007", without the surname. Counting it is case-sensitive, so
// the lower-case e-mail "cli007@" never adds to the count.
QString Nome(int i) { return QStringLiteral("Cli%1").arg(i, 3, 10, QLatin1Char('0')); }

// A word of `pdftotext -bbox`, in points from the page's top-left corner.
struct Palavra {
    // The word as it appears between the word tags of the -bbox output.
    QString texto;
    // From (xMin, yMin) to (xMax, yMax), so top and left are the smaller coordinates.
    QRectF caixa;
};
} // namespace

class TstImpressosLista : public QObject {
    Q_OBJECT
    std::unique_ptr<Lojas> m;
    // Holds every PDF and PNG written by this test case; it lives as long as the test object.
    QTemporaryDir m_dir;

    Conexao& con() { return *m->fb->zcFirebird; }
    // A set of our own over the clients, by name.
    std::unique_ptr<DataSet> clientes(int pacote = DataSet::kPacotePadrao)
    {
        // The set's own name keeps it apart from any set the application opens.
        auto ds = std::make_unique<DataSet>(m->fb->zcFirebird.get(), QStringLiteral("qryTeste"));
        // Rows are fetched in packets of this size, which lets a test start with only part of the
        // rows loaded.
        ds->setTamanhoPacote(pacote);
        // Ordered by name, so row i (counting from 0) is client i + 1 in the order inserted.
        ds->setSQL(QStringLiteral("SELECT * FROM cliente ORDER BY nome"));
        ds->Open();
        return ds;
    }
    // Returns the written path, or an empty string after logging the error; every caller checks
    // for empty before reading it.
    QString Pdf(DocumentoImpresso& doc, const QString& nome)
    {
        const QString caminho = m_dir.filePath(nome);
        QString erro;
        if (!GravarPdf(doc, caminho, &erro)) {
            qWarning() << erro;
            return {};
        }
        return caminho;
    }
    QString Texto(const QString& pdf, int pagina = 0)
    {
        // -layout keeps columns roughly where they are printed, which the listing's regular
        // expressions rely on for the order of fields on a line.
        QStringList a{QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8")};
        // Page 0 means the whole document; a positive page sets first and last page to that one
        // page.
        if (pagina > 0)
            a << QStringLiteral("-f") << QString::number(pagina) << QStringLiteral("-l") << QString::number(pagina);
        // The trailing "-" sends the text to standard output.
        const SaidaFerramenta t = ExecutarFerramenta(Ferramenta(QStringLiteral("pdftotext")), a << pdf << QStringLiteral("-"));
        // A tool that did not run or exited non-zero yields an empty string, so a later contains
        // check fails instead of passing on stale text.
        return t.executou && t.codigo == 0 ? QString::fromUtf8(t.saida) : QString();
    }
    QString Info(const QString& pdf)
    {
        // Used only for its "Pages:" and "Page size:" lines.
        const SaidaFerramenta i = ExecutarFerramenta(Ferramenta(QStringLiteral("pdfinfo")), {pdf});
        return i.executou && i.codigo == 0 ? QString::fromUtf8(i.saida) : QString();
    }
    QVector<Palavra> Palavras(const QString& pdf, int pagina)
    {
        const SaidaFerramenta t = ExecutarFerramenta(Ferramenta(QStringLiteral("pdftotext")),
                                                     {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(pagina),
                                                      QStringLiteral("-l"), QString::number(pagina), pdf, QStringLiteral("-")});
        // If the tool fails, its output has no word tags and the result is empty; callers check
        // for that.
        QVector<Palavra> r;
        // Groups 1 to 4 are the box coordinates and group 5 is the word's text.
        static const QRegularExpression re(QStringLiteral(
            R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
        for (auto it = re.globalMatch(QString::fromUtf8(t.saida)); it.hasNext();) {
            const auto x = it.next();
            r.append({x.captured(5), QRectF(QPointF(x.captured(1).toDouble(), x.captured(2).toDouble()),
                                            QPointF(x.captured(3).toDouble(), x.captured(4).toDouble()))});
        }
        return r;
    }
    // 25.4 mm is one inch, or 72 points: Pontos(25.4) = 72.
    static double Pontos(double milimetros) { return milimetros * 72.0 / 25.4; }
    // The printable area of an A4 page with 15 mm margins, in document units.
    static QRectF AreaA4() { return QRectF(0, 0, mm(210 - 30), mm(297 - 30)); }

private Q_SLOTS:
    void initTestCase()
    {
        // The temporary directory is created once for the whole test case.
        QVERIFY(m_dir.isValid());
        // Output is kept on disk when VELORA_KEEP_TEST_DIRS is set to a non-empty value, for
        // inspecting the generated files.
        m_dir.setAutoRemove(qEnvironmentVariableIsEmpty("VELORA_KEEP_TEST_DIRS"));
    }
    void init()
    {
        // Each test starts from fresh stores and inserts only the clients it needs.
        m = std::make_unique<Lojas>();
        VERIFICAR_INICIO(m->okFb && m->okSq, m->msgs);
    }
    void cleanup() { m.reset(); }

    // Every row in the order the set shows it, fetched packet by packet; the cursor and so the grid stay put.
    void linhasSemMoverCursor_data()
    {
        QTest::addColumn<bool>("descendente");
        QTest::newRow("query order") << false;
        QTest::newRow("sorted by a title click") << true;
    }
    void linhasSemMoverCursor()
    {
        QFETCH(bool, descendente);
        // 31 clients in packets of 7, so reading them all needs several fetches.
        InserirClientes(con(), 31);
        auto ds = clientes(7);
        if (descendente)
            ds->setOrdenacao(QStringLiteral("NOME"), true);
        else
            QCOMPARE(ds->RecordCountBuscado(), 7);
        // The cursor is placed away from the first row, so a reader that rewinds or moves it would
        // be caught.
        ds->SetRecNo(3);
        const QString atual = ds->FieldByName(QStringLiteral("NOME")).asString();
        // Counts row-change signals emitted while the rows are read; the grid follows this signal.
        QSignalSpy movido(ds.get(), &DataSet::linhaAtualMudou);

        const QVector<ClienteImpresso> r = LerClientesImpressos(*ds);
        QCOMPARE(r.size(), 31);
        // All 31 rows are loaded afterwards, yet the position, the current name and the signal
        // count are unchanged.
        QCOMPARE(ds->RecordCountBuscado(), 31);
        QCOMPARE(ds->RecNo(), 3);
        QCOMPARE(ds->FieldByName(QStringLiteral("NOME")).asString(), atual);
        QCOMPARE(movido.count(), 0);
        for (int i = 0; i < r.size(); ++i)
            QCOMPARE(r[i].nome.left(6), Nome(descendente ? 31 - i : i + 1));
        // Cli001's fields are checked: each date is its base date plus one day, for example
        // 2021-03-01 + 1 = 2021-03-02.
        const ClienteImpresso& c = r[descendente ? 30 : 0];
        QCOMPARE(c.apelido, QStringLiteral("Apel001"));
        QCOMPARE(c.endNumero, QStringLiteral("N001"));
        QCOMPARE(c.dataCadastro, QDate(2021, 3, 2));
        QCOMPARE(c.dataNascimento, QDate(1980, 1, 2));
        QCOMPARE(c.ultimaCompra, QDate(2024, 6, 2));
        QCOMPARE(c.redeSocial2, QStringLiteral("(11) 5001-0004"));
    }

    // A report query that selects only some columns prints the others empty; a closed set has no rows.
    void colunasAusentes()
    {
        InserirClientes(con(), 2);
        // The set is built but never opened, and reading it gives no rows.
        DataSet ds(m->fb->zcFirebird.get(), QStringLiteral("qryParcial"));
        QVERIFY(LerClientesImpressos(ds).isEmpty());
        ds.setSQL(QStringLiteral("SELECT ID, NOME, CIDADE FROM cliente ORDER BY nome"));
        ds.Open();
        const QVector<ClienteImpresso> r = LerClientesImpressos(ds);
        QCOMPARE(r.size(), 2);
        // Rows are in name order, so r[1] is Cli002; columns absent from the SELECT read as empty
        // strings and invalid dates rather than failing.
        QCOMPARE(r[1].cidade, QStringLiteral("Cidade002"));
        QVERIFY(r[1].situacao.isEmpty());
        QVERIFY(!r[1].dataCadastro.isValid());
    }

    // Letter portrait, 30 labels a page: the 31st client starts page 2. No software footer on labels.
    void etiquetasPaginas()
    {
        EXIGIR_FERRAMENTA(pdftotext, "pdftotext");
        EXIGIR_FERRAMENTA(pdfinfo, "pdfinfo");
        // One client over the 30 per page, so exactly one label lands on page 2.
        InserirClientes(con(), 31);
        auto ds = clientes();
        TReportEtiquetas doc(LerClientesImpressos(*ds));
        const QString pdf = Pdf(doc, QStringLiteral("etiquetas.pdf"));
        QVERIFY(!pdf.isEmpty());
        const QString info = Info(pdf);
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n"))), qPrintable(info));
        // 612 x 792 points is 8.5 x 11 inches, the Letter size, whatever the trailing zeros.
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+612(\\.0+)? x 792(\\.0+)? pts"))), qPrintable(info));

        const QString p1 = Texto(pdf, 1), p2 = Texto(pdf, 2);
        // Each of the first 30 names appears once on page 1 and nowhere on page 2.
        for (int i = 1; i <= 30; ++i)
            QVERIFY2(p1.count(Nome(i)) == 1 && !p2.contains(Nome(i)), qPrintable(Nome(i) + QLatin1Char('\n') + p1));
        QVERIFY(!p1.contains(Nome(31)));
        QCOMPARE(p2.count(Nome(31)), 1);
        // The address lines of the 31st label, as printed on it.
        for (const QString& t : {s("Rua das Flores, Nº: N031"), QStringLiteral("Bairro031"), QStringLiteral("01000-031"),
                                 QStringLiteral("Cidade031 - SP")})
            QVERIFY2(p2.contains(t), qPrintable(t + QLatin1Char('\n') + p2));
        // Phones, e-mail and the footer are not on labels.
        QVERIFY(!p1.contains(QStringLiteral("@exemplo.com")));
        QVERIFY(!p1.contains(QStringLiteral("Emitido via software")));
    }

    // Each label's text starts at its label's corner (66.7 x 25.4 mm labels, 4.8 mm side and 12.7 mm top
    // margins, 3.1 mm between columns) and ends inside it.
    void etiquetasGeometria()
    {
        EXIGIR_FERRAMENTA(pdftotext, "pdftotext");
        InserirClientes(con(), 30);
        auto ds = clientes();
        TReportEtiquetas doc(LerClientesImpressos(*ds));
        const QString pdf = Pdf(doc, QStringLiteral("geometria.pdf"));
        QVERIFY(!pdf.isEmpty());
        const QVector<Palavra> palavras = Palavras(pdf, 1);
        QVERIFY(!palavras.isEmpty());
        auto achar = [&](const QString& t) {
            QVector<QRectF> r;
            for (const Palavra& p : palavras)
                if (p.texto == t)
                    r << p.caixa;
            return r;
        };
        // Label 0 sits at the side and top margins, with the full label size.
        QCOMPARE(RetanguloEtiqueta(0), QRectF(4.8, 12.7, 66.7, 25.4));
        // The far corner of label 29 is 4.8 + 3 × 66.7 + 2 × 3.1 = 211.1 mm across and 12.7 + 10 ×
        // 25.4 = 266.7 mm down, which makes three columns and ten rows.
        QCOMPARE(RetanguloEtiqueta(29).bottomRight(), QPointF(4.8 + 3 * 66.7 + 2 * 3.1, 12.7 + 10 * 25.4));
        for (int i = 0; i < 30; ++i) {
            const QRectF e = RetanguloEtiqueta(i);
            // pdftotext reports boxes in points, so the label is converted from millimetres before
            // comparing.
            const QRectF etiquetaPt(Pontos(e.left()), Pontos(e.top()), Pontos(e.width()), Pontos(e.height()));
            const QVector<QRectF> nome = achar(Nome(i + 1));
            const QVector<QRectF> cidade = achar(QStringLiteral("Cidade%1").arg(i + 1, 3, 10, QLatin1Char('0')));
            // Exactly one box for each, so the label holding a name can be identified without
            // ambiguity.
            QCOMPARE(nome.size(), 1);
            QCOMPARE(cidade.size(), 1);
            const QString onde = QStringLiteral("label %1: name at %2,%3, city bottom %4, label %5,%6 - %7,%8")
                                     .arg(i).arg(nome[0].left()).arg(nome[0].top()).arg(cidade[0].bottom())
                                     .arg(etiquetaPt.left()).arg(etiquetaPt.top()).arg(etiquetaPt.right()).arg(etiquetaPt.bottom());
            // The name starts within 0.8 mm (about 2.3 pt) horizontally and 1.2 mm vertically of
            // the label's corner plus its indents.
            QVERIFY2(qAbs(nome[0].left() - Pontos(e.left() + etiqueta::kRecuo)) < Pontos(0.8), qPrintable(onde));
            QVERIFY2(qAbs(nome[0].top() - Pontos(e.top() + etiqueta::kRecuoSuperior)) < Pontos(1.2), qPrintable(onde));
            // The city's whole box lies inside the label, so the text does not run past the
            // label's edge.
            QVERIFY2(etiquetaPt.contains(cidade[0]), qPrintable(onde));
        }
    }

    // The report: header, one block per client with its captions, the footer; the page break where the
    // blocks no longer fit.
    void relatorio()
    {
        EXIGIR_FERRAMENTA(pdftotext, "pdftotext");
        // Blocks per page are measured on an empty report over the A4 printable area. One more
        // client than that forces exactly one block onto page 2.
        const int porPagina = TReportClientes({}, {}).blocosPorPagina(AreaA4());
        QVERIFY(porPagina >= 8);
        InserirClientes(con(), porPagina + 1);
        auto ds = clientes();
        // A fixed store name and emission time make the header text predictable: "12/03/2025
        // 09:41".
        TReportClientes doc(LerClientesImpressos(*ds), {s("Oficina Aurora"), QDateTime(QDate(2025, 3, 12), QTime(9, 41))});
        const QString pdf = Pdf(doc, QStringLiteral("relatorio.pdf"));
        QVERIFY(!pdf.isEmpty());
        const QString t = Texto(pdf);
        // The header, date and footer each appear once per page, which makes two of each.
        QCOMPARE(t.count(s("RELATÓRIO DE CLIENTES")), 2);
        QCOMPARE(t.count(QStringLiteral("Oficina Aurora")), 2);
        QCOMPARE(t.count(QStringLiteral("12/03/2025 09:41")), 2);
        QVERIFY(t.contains(s("Página 1")) && t.contains(s("Página 2")) && !t.contains(s("Página 3")));
        QCOMPARE(t.count(QStringLiteral("Emitido via software:")), 2);
        QCOMPARE(t.count(QRegularExpression(QStringLiteral("KVG\\s+www\\.kvg\\.com\\.br"))), 2);
        for (const char* legenda : {"Situação:", "Grupo:", "Dt.Cadastro:", "Endereço:", "Telefones:", "Zap:", "E-mail:",
                                    "Dt.Nasc/Ativ:", "Últ.Compra:"})
            QVERIFY2(t.count(s(legenda)) == porPagina + 1, legenda);
        // Every field of a block, in its place.
        const QString bloco = Texto(pdf, 1).simplified();
        for (const QString& x : {QStringLiteral("Cli002 Souza Apel002 C002"), s("FÍSICA"), s("Situação: Efetivo"),
                                 QStringLiteral("Grupo: Grupo002"), QStringLiteral("Dt.Cadastro: 03/03/2021"),
                                 s("Endereço: Rua das Flores, N002 - Apto002 - Bairro002 - Cidade002/SP"),
                                 QStringLiteral("Telefones: (11) 9002-0001 (11) 3002-0002 (11) 4002-0003"),
                                 QStringLiteral("Zap: (11) 5002-0004"), QStringLiteral("E-mail: cli002@exemplo.com"),
                                 QStringLiteral("Dt.Nasc/Ativ: 03/01/1980"), s("Últ.Compra: 03/06/2024")})
            QVERIFY2(bloco.contains(x), qPrintable(x + QLatin1Char('\n') + bloco));
        const QString p2 = Texto(pdf, 2);
        // Page 2 holds only the last client: with 9 blocks per page, Cli010 is there and Cli009 is
        // not.
        QVERIFY(p2.contains(Nome(porPagina + 1)));
        QVERIFY(!p2.contains(Nome(porPagina)));
    }

    // A report mode prints its field in navy bold; the others stay black.
    void relatorioDestaque_data()
    {
        QTest::addColumn<int>("modo");
        QTest::addColumn<QString>("azul");   // the value painted navy, empty for none
        QTest::newRow("normal list") << 0 << QString();
        // Modes 2 and 3 both highlight the birth date, and mode 0 highlights nothing.
        QTest::newRow("1 by record date") << 1 << "12/03/2025";
        QTest::newRow("2 by city") << 2 << "20/07/1985";
        QTest::newRow("3 birthdays") << 3 << "20/07/1985";
        QTest::newRow("4 by situation") << 4 << "Preferencial";
    }
    void relatorioDestaque()
    {
        EXIGIR_FERRAMENTA(pdftotext, "pdftotext");
        EXIGIR_FERRAMENTA(pdftoppm, "pdftoppm");
        QFETCH(int, modo);
        QFETCH(QString, azul);
        ClienteImpresso c;
        c.nome = QStringLiteral("Marta Lima");
        c.situacao = QStringLiteral("Preferencial");
        c.dataCadastro = QDate(2025, 3, 12);
        c.dataNascimento = QDate(1985, 7, 20);
        c.ultimaCompra = QDate(2024, 1, 5);
        TReportClientes doc({c}, {QStringLiteral("Loja"), QDateTime(QDate(2025, 1, 2), QTime(8, 0))}, DestaqueDoModo(modo));
        const QString pdf = Pdf(doc, QStringLiteral("destaque%1.pdf").arg(modo));
        QVERIFY(!pdf.isEmpty());
        const QString png = m_dir.filePath(QStringLiteral("destaque%1").arg(modo));
        // The page is rendered at 150 dpi, so one point is 150 / 72 pixels.
        const double dpi = 150;
        const SaidaFerramenta r = ExecutarFerramenta(pdftoppm, {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
                                                                QStringLiteral("-singlefile"), pdf, png});
        QVERIFY(r.executou && r.codigo == 0);
        // With -singlefile, pdftoppm writes the given name plus ".png".
        const QImage img(png + QStringLiteral(".png"));
        QVERIFY(!img.isNull());
        const QVector<Palavra> palavras = Palavras(pdf, 1);
        for (const QString& valor : {QStringLiteral("12/03/2025"), QStringLiteral("20/07/1985"), QStringLiteral("Preferencial"),
                                     QStringLiteral("05/01/2024")}) {
            // A null box after the loop means the value was not found; if a value repeats, the
            // last match is used.
            QRectF caixa;
            for (const Palavra& p : palavras)
                if (p.texto == valor)
                    caixa = p.caixa;
            QVERIFY2(!caixa.isNull(), qPrintable(valor));
            // Points become pixels by scaling by dpi / 72: a word at 72 pt starts at pixel 150.
            const QRect px(QPoint(int(caixa.left() * dpi / 72), int(caixa.top() * dpi / 72)),
                           QPoint(int(caixa.right() * dpi / 72), int(caixa.bottom() * dpi / 72)));
            int azuis = 0, escuros = 0;
            for (int y = px.top(); y <= px.bottom(); ++y)
                for (int x = px.left(); x <= px.right(); ++x) {
                    const QColor k = img.pixelColor(x, y);
                    // A pixel counts as navy when its blue exceeds both red and green by more than
                    // 40. Any other pixel with lightness under 110 counts as dark.
                    if (k.blue() - k.red() > 40 && k.blue() - k.green() > 40)
                        ++azuis;
                    else if (k.lightness() < 110)
                        ++escuros;
                }
            // The highlighted value must be mostly navy, with fewer dark pixels than a quarter of
            // the navy ones. Every other value must have no navy pixels and some dark ones,
            // meaning black text.
            if (valor == azul)
                QVERIFY2(azuis > 20 && escuros < azuis / 4, qPrintable(QStringLiteral("%1: %2 navy, %3 dark").arg(valor).arg(azuis).arg(escuros)));
            else
                QVERIFY2(azuis == 0 && escuros > 20, qPrintable(QStringLiteral("%1: %2 navy, %3 dark").arg(valor).arg(azuis).arg(escuros)));
        }
    }

    // The listing: the fixed filter line, the column titles and one line per client, over as many pages
    // as the lines need.
    void listagem()
    {
        EXIGIR_FERRAMENTA(pdftotext, "pdftotext");
        // Lines per page are measured on an empty listing; one more client than that forces a
        // second page.
        const int porPagina = TReportListagemClientes({}, {}).linhasPorPagina(AreaA4());
        QVERIFY(porPagina >= 40);
        InserirClientes(con(), porPagina + 1);
        auto ds = clientes();
        TReportListagemClientes doc(LerClientesImpressos(*ds), {s("Oficina Aurora"), QDateTime(QDate(2025, 3, 12), QTime(9, 41))});
        const QString pdf = Pdf(doc, QStringLiteral("listagem.pdf"));
        QVERIFY(!pdf.isEmpty());
        const QString t = Texto(pdf);
        QCOMPARE(t.count(QStringLiteral("LISTAGEM DE CLIENTES")), 2);
        QCOMPARE(t.count(QStringLiteral("Oficina Aurora")), 2);
        // The filter line and the column titles repeat on each page, so each appears twice.
        QCOMPARE(t.count(QRegularExpression(QStringLiteral("FILTRO\\s+Tipo de Filtro = Resultado"))), 2);
        QCOMPARE(t.count(QRegularExpression(s("NOME\\s+TELEFONE\\s+CÓDIGO\\s+CELULAR\\s+CADASTRO\\s+SITUAÇÃO"))), 2);
        QCOMPARE(t.count(QStringLiteral("Emitido via software:")), 2);
        for (int i = 1; i <= porPagina + 1; ++i) {
            const QString k = QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'));
            // One line per client, with fields in column order. For i = 5 it reads "Cli005 Souza
            // (11) 3005-0002 C005 (11) 9005-0001 06/03/2021 Efetivo", the date being 2021-03-01
            // plus 5 days.
            const QRegularExpression linha(QStringLiteral("Cli%1 Souza\\s+\\(11\\) 3%1-0002\\s+C%1\\s+\\(11\\) 9%1-0001\\s+%2\\s+Efetivo")
                                               .arg(k, QDate(2021, 3, 1).addDays(i).toString(QStringLiteral("dd/MM/yyyy"))));
            // Each client's line appears exactly once across both pages.
            QVERIFY2(t.count(linha) == 1, qPrintable(k + QLatin1Char('\n') + t));
        }
        // Only the last client is on page 2.
        QVERIFY(Texto(pdf, 2).contains(Nome(porPagina + 1)));
        QVERIFY(!Texto(pdf, 2).contains(Nome(porPagina)));
    }

    // The print dialog's choices over a set: the listing and the labels of an empty set are refused with
    // the information, the report of an empty set is a page with its header, other codes print nothing.
    void escolha_data()
    {
        QTest::addColumn<int>("codigo");
        QTest::addColumn<int>("clientes");
        QTest::addColumn<QString>("titulo");   // empty: no document
        QTest::addColumn<bool>("aviso");
        QTest::newRow("report") << kImpressoRelatorio << 3 << s("Relatório de Clientes") << false;
        QTest::newRow("listing") << kImpressoListagem << 3 << s("Listagem de Clientes") << false;
        QTest::newRow("labels") << kImpressoEtiquetas << 3 << s("Etiquetas de Clientes") << false;
        QTest::newRow("empty report") << kImpressoRelatorio << 0 << s("Relatório de Clientes") << false;
        QTest::newRow("empty listing") << kImpressoListagem << 0 << QString() << true;
        QTest::newRow("empty labels") << kImpressoEtiquetas << 0 << QString() << true;
        // Codes other than the three print choices must produce no document and no message.
        QTest::newRow("dialog closed") << 60 << 3 << QString() << false;
        QTest::newRow("other context") << 501 << 3 << QString() << false;
    }
    void escolha()
    {
        QFETCH(int, codigo);
        QFETCH(int, clientes);
        QFETCH(QString, titulo);
        QFETCH(bool, aviso);
        // With 0 clients nothing is inserted, so the set opens empty.
        InserirClientes(con(), clientes);
        auto ds = this->clientes();
        // A null result means no document; its title, or an empty string, is compared with the
        // row.
        const std::unique_ptr<DocumentoImpresso> doc = ImpressoEscolhido(codigo, *ds, {}, 0);
        QCOMPARE(doc ? doc->titulo() : QString(), titulo);
        QCOMPARE(m->msgs.textos(QStringLiteral("informacao")),
                 aviso ? QStringList{s("Não existem registros para visualização!")} : QStringList());
        // A refusal leaves exactly one message, and every other row leaves none.
        QCOMPARE(m->msgs.mensagens.size(), aviso ? 1 : 0);
        if (doc && codigo == kImpressoRelatorio)
            QCOMPARE(doc->paginas(AreaA4()), 1);
    }
};

QTEST_MAIN(TstImpressosLista)
#include "tst_impressos_lista.moc"
