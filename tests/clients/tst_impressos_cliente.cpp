// The client form's four sheets read back from their PDFs, over a real Firebird store: the client sheet with
// and without its QR code (decoded by zbar from the rendered page) and its free-field captions; the financial
// statement for one, none and several attendances with the question's three answers; the control sheet and
// the attendance report; sheets that run over several pages; and the form's datasets left where they were.
#include "FerramentasTeste.h"
#include "LojasTeste.h"
#include "Verificacoes.h"
#include "clients/ImpressosCliente.h"
#include "clients/QrCliente.h"
#include "common/Inifile.h"

#include <QRegularExpression>
#include <QtTest>

namespace {

// The ellipsis of a caption, title or value cut to its box: none of the fixtures' texts should need it.
const QChar kCortado(0x2026);

// One installment fixture. A positive pago makes atendimentos() store it as "recebida" with that
// amount paid; zero leaves it "pendente" with no payment fields.
struct Parcela {
    const char* referente;
    double valor;
    double pago;   // 0: open
};
// One attendance fixture. The order of parcelas gives NUMPARCELA 1, 2, … and due dates one, two, …
// months after data.
struct Atendimento {
    QDate data;
    const char* motivo;
    const char* descricao;
    double valor;
    QVector<Parcela> parcelas;
};

// Newest last here; the sheets list them newest first.
const QVector<Atendimento> kTres{
    {QDate(2024, 1, 10), "Orçamento", "Pintura da fachada", 800.00, {{"Fachada 1/2", 400.00, 400.00}, {"Fachada 2/2", 400.00, 0}}},
    {QDate(2024, 2, 10), "Serviço", "Troca do piso", 550.50, {{"Piso 1/1", 550.50, 0}}},
    {QDate(2024, 3, 10), "Visita", "Reparo elétrico", 300.00,
     {{"Elétrica 1/3", 100.00, 100.00}, {"Elétrica 2/3", 100.00, 0}, {"Elétrica 3/3", 100.00, 0}}},
};
} // namespace

// Each data row gets a fresh Lojas from init() and loses it in cleanup(), so rows share no
// records, no ini keys and no generator values. m_dir lives for the whole run and gathers every
// PDF written.
class TstImpressosCliente : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Created in init() and reset in cleanup(). Every helper and every sheet call reaches the
    // form's datasets through it.
    std::unique_ptr<Lojas> m;
    QVector<qint64> m_atendimentos;   // ids, in the order of kTres
    // One inner vector per attendance, in the same order as m_atendimentos, holding its
    // installment ids in insertion order. After muitos(n, true) all n ids sit in
    // m_parcelas.first().
    QVector<QVector<qint64>> m_parcelas;

    // The tests move the datasets and the sheet functions read them through this one reference, so
    // current rows set here are the ones the sheets see.
    TdmCliente& dm() { return *m->fb; }

    // The single tbPerfil row. Its names, city, phone and CNPJ are the header and footer strings
    // the tests look for, such as "Oficina Aurora - São Paulo" and "Aurora Reformas Ltda".
    void empresa()
    {
        DataSet* p = dm().tbPerfil;
        p->Insert();
        p->FieldByName(QStringLiteral("NOMEFANTASIA")).setValue(QStringLiteral("Oficina Aurora"));
        p->FieldByName(QStringLiteral("EMPRESA")).setValue(QStringLiteral("Aurora Reformas Ltda"));
        p->FieldByName(QStringLiteral("CIDADE")).setValue(s("São Paulo"));
        p->FieldByName(QStringLiteral("CELULAR")).setValue(QStringLiteral("(11) 98765-4321"));
        p->FieldByName(QStringLiteral("CNPJ")).setValue(QStringLiteral("12.345.678/0001-90"));
        p->Post();
    }
    // A client current in tbCliente with the fields given.
    void cliente(const QVariantHash& campos = {})
    {
        DataSet* c = dm().tbCliente;
        c->Insert();
        c->FieldByName(QStringLiteral("NOME")).setValue(s("José Antônio Araújo"));
        c->FieldByName(QStringLiteral("CELULAR")).setValue(QStringLiteral("(11) 91234-5678"));
        c->FieldByName(QStringLiteral("CIDADE")).setValue(QStringLiteral("Campinas"));
        c->FieldByName(QStringLiteral("EMAIL")).setValue(QStringLiteral("jose@exemplo.com.br"));
        // The overrides are written after the defaults, so a key already set, such as NOME,
        // replaces the default value. Keys are field names passed straight to FieldByName.
        for (auto i = campos.cbegin(); i != campos.cend(); ++i)
            c->FieldByName(i.key()).setValue(i.value());
        c->Post();
    }
    // Attendances of the current client with their installments, through the form's datasets; tbContato is then
    // re-read in its own order (newest first).
    void atendimentos(const QVector<Atendimento>& lista)
    {
        DataSet* a = dm().tbContato;
        DataSet* b = dm().tbCobranca;
        // Each attendance is posted before its installments are inserted, so tbCobranca is written
        // while that attendance is the current row of tbContato.
        for (const Atendimento& at : lista) {
            a->Insert();
            a->FieldByName(QStringLiteral("DATACONTATO")).setValue(at.data);
            a->FieldByName(QStringLiteral("HORACONTATO")).setValue(QTime(9, 30));
            a->FieldByName(QStringLiteral("HORAFINAL")).setValue(QTime(11, 0));
            a->FieldByName(QStringLiteral("MOTIVOCONTATO")).setValue(s(at.motivo));
            a->FieldByName(QStringLiteral("DESCRICAO")).setValue(s(at.descricao));
            a->FieldByName(QStringLiteral("VALORTOTAL2")).setValue(at.valor);
            a->Post();
            // Read after Post, once the row has its key. These ids are what the page and
            // uniqueness checks later count in the PDF text.
            m_atendimentos << a->FieldByName(QStringLiteral("ID")).asInt64();
            // A new inner vector is added even for an attendance with no installments, so
            // m_parcelas[i] always belongs to m_atendimentos[i].
            m_parcelas.append(QVector<qint64>());
            int n = 0;
            for (const Parcela& p : at.parcelas) {
                b->Insert();
                // n is incremented here, so numbering starts at 1 and the due date below is n
                // months after the attendance. For example, "Fachada 2/2" of 10/01/2024 is due
                // 10/03/2024.
                b->FieldByName(QStringLiteral("NUMPARCELA")).setValue(QString::number(++n));
                b->FieldByName(QStringLiteral("REFERENTE")).setValue(s(p.referente));
                b->FieldByName(QStringLiteral("VALOR")).setValue(p.valor);
                b->FieldByName(QStringLiteral("DATAVENCTO")).setValue(at.data.addMonths(n));
                // A paid fixture gets its status, amount and a receive date equal to its due date
                // together. An open one gets only "pendente".
                b->FieldByName(QStringLiteral("SITUACAO")).setValue(p.pago > 0 ? QStringLiteral("recebida") : QStringLiteral("pendente"));
                if (p.pago > 0) {
                    b->FieldByName(QStringLiteral("VALORPAGO")).setValue(p.pago);
                    b->FieldByName(QStringLiteral("DATARECBTO")).setValue(at.data.addMonths(n));
                }
                b->Post();
                m_parcelas.last() << b->FieldByName(QStringLiteral("ID")).asInt64();
            }
        }
        // After the refresh, SetRecNo counts from zero in newest-first order. For kTres, row 0 is
        // "Reparo elétrico", row 1 is "Troca do piso" and row 2 is "Pintura da fachada".
        a->Refresh();
    }
    // `n` lines for one sheet: attendances, or installments of one attendance.
    void muitos(int n, bool parcelas)
    {
        QVector<Atendimento> lista;
        // With parcelas, one attendance carries n installments of 100.00, so n = 90 gives "Qtde.
        // parcelas: 90" and R$ 9.000,00. Without parcelas, there are n attendances of 100.00 with
        // no installments.
        if (parcelas) {
            Atendimento a{QDate(2023, 1, 5), "Contrato", "Aulas do ano", 7000.00, {}};
            for (int i = 1; i <= n; ++i)
                a.parcelas.append({"Mensalidade", 100.00, 0});
            lista << a;
        } else {
            for (int i = 0; i < n; ++i)
                lista.append({QDate(2023, 1, 1).addDays(i), "Aula", "Aula particular", 100.00, {}});
        }
        atendimentos(lista);
    }

    // The sheet as a PDF named after the test case (kept with VELORA_KEEP_TEST_DIRS).
    QString Pdf(DocumentoImpresso& doc)
    {
        QString nome = QString::fromLatin1(QTest::currentTestFunction()) + QLatin1Char('-')
                       + QString::fromUtf8(QTest::currentDataTag());
        nome.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]")), QStringLiteral("_"));
        const QString caminho = m_dir.filePath(nome + QStringLiteral(".pdf"));
        QString erro;
        // On failure the writer's message is logged and an empty path is returned. Callers either
        // check isEmpty or get empty text from Texto.
        if (!GravarPdf(doc, caminho, &erro)) {
            qWarning() << erro;
            return {};
        }
        return caminho;
    }
    // The text of the whole document, or of one page (1-based).
    QString Texto(const QString& pdf, int pagina = 0)
    {
        // -layout keeps the cells of one printed row on one text line, which the sum regexes and
        // the newest-first index checks rely on. -enc UTF-8 matches the fromUtf8 decoding below.
        QStringList args{QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8")};
        // pagina 0 means the whole document. Otherwise the first and last page are both set to
        // that one page.
        if (pagina > 0)
            args << QStringLiteral("-f") << QString::number(pagina) << QStringLiteral("-l") << QString::number(pagina);
        // "-" as the output name sends the text to standard output, which arrives in t.saida.
        args << pdf << QStringLiteral("-");
        const SaidaFerramenta t = ExecutarFerramenta(Ferramenta(QStringLiteral("pdftotext")), args);
        // A tool that did not run or exited non-zero gives an empty string. Paginas reads that the
        // same way as a page with no text.
        return t.executou && t.codigo == 0 ? QString::fromUtf8(t.saida) : QString();
    }
    // Pages of the PDF: every page of these sheets has text.
    int Paginas(const QString& pdf)
    {
        // Asks for page 1, 2, … and stops at the first empty result. A blank page would therefore
        // end the count early. The loop never runs more than 50 calls.
        int n = 0;
        while (n < 50 && !Texto(pdf, n + 1).isEmpty())
            ++n;
        return n;
    }
    static int Vezes(const QString& texto, const QString& palavra)
    {
        // Counts matches not touching a word character or '/' on either side, with the word
        // escaped so "$", "(" and "." are literal. "PÁG. 1" is not counted inside "PÁG. 10", and
        // "10" is not counted inside "10/03/2024".
        return int(texto.count(QRegularExpression(QStringLiteral("(?<![\\w/])") + QRegularExpression::escape(palavra)
                                                  + QStringLiteral("(?![\\w/])"))));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Any non-empty value of the variable keeps the directory and its PDFs after the run.
        m_dir.setAutoRemove(qEnvironmentVariableIsEmpty("VELORA_KEEP_TEST_DIRS"));
    }
    void init()
    {
        m = std::make_unique<Lojas>();
        VERIFICAR_INICIO(m->okFb && m->okSq, m->msgs);
        // Both id lists are only appended to by atendimentos(), so they must start empty for each
        // row.
        m_atendimentos.clear();
        m_parcelas.clear();
        // Keys far apart from each other and from the other numbers of the sheets, so each is counted alone.
        dm().zcFirebird->Executar(QStringLiteral("SET GENERATOR GEN_CONTATO_ID TO 700000"));
        dm().zcFirebird->Executar(QStringLiteral("SET GENERATOR GEN_COBRANCA_ID TO 500000"));
        // Written for every row, so each sheet's header and footer have the company data.
        empresa();
    }
    void cleanup() { m.reset(); }

    // The QR code is printed unless qrcodeFicha is "0", and what a phone reads from the page is the client's
    // line; the attendances are listed beneath the record.
    void fichaComQrcode_data()
    {
        QTest::addColumn<QString>("qrcodeFicha");   // "-": key missing
        QTest::addColumn<bool>("comQr");
        // Only an explicit "0" turns the QR off. A missing key and an empty value both print it.
        QTest::newRow("key missing") << "-" << true;
        QTest::newRow("0") << "0" << false;
        QTest::newRow("1") << "1" << true;
        QTest::newRow("empty") << "" << true;
    }
    void fichaComQrcode()
    {
        EXIGIR_FERRAMENTA(pdftotext, "pdftotext");
        EXIGIR_FERRAMENTA(pdftoppm, "pdftoppm");
        EXIGIR_FERRAMENTA(zbar, "zbarimg");
        QFETCH(QString, qrcodeFicha);
        QFETCH(bool, comQr);
        // The "-" row leaves the key out of the ini instead of writing it.
        if (qrcodeFicha != QLatin1String("-"))
            GravarIni(kFenlor, kConfig, QStringLiteral("qrcodeFicha"), qrcodeFicha);
        // The notes hold a ';' and a CR/LF, so the separator count below also checks that such
        // characters in a value do not add separators to the QR line.
        cliente({{QStringLiteral("OBSERVACOES"), s("Prefere contato à tarde;\r\nportão azul")},
                 {QStringLiteral("DATANASCIMENTO"), QDate(1980, 5, 17)}});
        // Two attendances: 800.00 + 550.50 gives "R$ 1.350,50" and "Qtde. atendimentos: 2".
        atendimentos(kTres.mid(0, 2));
        // Built from the current tbCliente row before printing. This is the exact text the decoded
        // QR must carry.
        const QString linha = LinhaQrCliente(*dm().tbCliente);
        QVERIFY(linha.startsWith(s("José Antônio Araújo;")));
        QCOMPARE(linha.count(QLatin1Char(';')), kCamposLinhaQrCliente);

        auto doc = FichaCliente(dm());
        QVERIFY(doc);
        // The prepared data already decides the QR, before anything is rendered.
        QCOMPARE(doc->dados().qrcode.isEmpty(), !comQr);
        const QString pdf = Pdf(*doc);
        QVERIFY(!pdf.isEmpty());
        const QString t = Texto(pdf);
        for (const QString& x : {s("FICHA DO CLIENTE"), QStringLiteral("PÁG. 1"), s("Oficina Aurora - São Paulo"),
                                 s("José Antônio Araújo"), QStringLiteral("17/05/1980"), s("Pintura da fachada"),
                                 QStringLiteral("Troca do piso"), QStringLiteral("Qtde. atendimentos: 2"),
                                 QStringLiteral("R$ 1.350,50"), QStringLiteral("Período: 00/00/0000 - 00/00/0000"),
                                 QStringLiteral("Aurora Reformas Ltda"), QStringLiteral("Emitido via software:")})
            QVERIFY2(t.contains(x), qPrintable(x + QStringLiteral("\n") + t));
        QVERIFY2(!t.contains(kCortado), qPrintable(t));
        // Newest first.
        QVERIFY2(t.indexOf(QStringLiteral("Troca do piso")) < t.indexOf(s("Pintura da fachada")), qPrintable(t));

        const QString base = m_dir.filePath(QStringLiteral("ficha"));
        // -singlefile writes base + ".png" with no page suffix, which is the name handed to
        // zbarimg. 300 dpi keeps the code large enough to decode.
        const SaidaFerramenta r = ExecutarFerramenta(pdftoppm, {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"),
                                                                QStringLiteral("-singlefile"), pdf, base});
        QVERIFY2(r.executou && r.codigo == 0, r.erros.constData());
        // -Sdisable followed by -Sqrcode.enable limits decoding to QR symbols, and -q drops the
        // summary. What remains is one "QR-Code:<data>" line per symbol found.
        const SaidaFerramenta z = ExecutarFerramenta(zbar, {QStringLiteral("-q"), QStringLiteral("-Sdisable"),
                                                            QStringLiteral("-Sqrcode.enable"), base + QStringLiteral(".png")});
        QVERIFY(z.executou);
        const QStringList lidos = QString::fromUtf8(z.saida).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Exactly one symbol, whose data equals linha, when the QR is on; none at all when it is
        // off.
        if (comQr)
            QCOMPARE(lidos, QStringList{QStringLiteral("QR-Code:") + linha});
        else
            QVERIFY2(lidos.isEmpty(), qPrintable(lidos.join(QLatin1Char('\n'))));
    }

    // Captions typed in any case print upper-cased; a caption not set prints "CAMPO LIVRE (n)".
    void legendasCamposLivres_data()
    {
        QTest::addColumn<QStringList>("gravadas");   // "-": key missing
        QTest::addColumn<QStringList>("impressas");
        // Lower-case captions, accents included, must print upper-cased.
        QTest::newRow("lower case") << QStringList{s("convênio"), QStringLiteral("placa do carro"), s("número da sorte")}
                                    << QStringList{s("CONVÊNIO"), QStringLiteral("PLACA DO CARRO"), s("NÚMERO DA SORTE")};
        QTest::newRow("missing and empty") << QStringList{QStringLiteral("-"), QString(), QStringLiteral("Indicação")}
                                           << QStringList{QStringLiteral("CAMPO LIVRE (1)"), QStringLiteral("CAMPO LIVRE (2)"),
                                                          s("INDICAÇÃO")};
        // The mixed-case defaults are stored, and the page must show only the upper-case form.
        QTest::newRow("screen defaults") << QStringList{QStringLiteral("Campo Livre (1)"), QStringLiteral("Campo Livre (2)"),
                                                        QStringLiteral("Campo Livre (3)")}
                                         << QStringList{QStringLiteral("CAMPO LIVRE (1)"), QStringLiteral("CAMPO LIVRE (2)"),
                                                        QStringLiteral("CAMPO LIVRE (3)")};
    }
    void legendasCamposLivres()
    {
        EXIGIR_FERRAMENTA(pdftotext, "pdftotext");
        QFETCH(QStringList, gravadas);
        QFETCH(QStringList, impressas);
        // Writes edtCampo1 to edtCampo3, skipping each "-" so that key stays missing.
        for (int i = 0; i < 3; ++i)
            if (gravadas[i] != QLatin1String("-"))
                GravarIni(kFenlor, kConfig, QStringLiteral("edtCampo%1").arg(i + 1), gravadas[i]);
        cliente({{QStringLiteral("CAMPO1"), QStringLiteral("valor um")}, {QStringLiteral("CAMPO2"), QStringLiteral("valor dois")},
                 {QStringLiteral("CAMPO3"), QStringLiteral("valor tres")}});
        auto doc = FichaCliente(dm());
        // The captions are compared in the prepared data first, then on the page.
        QCOMPARE(doc->dados().legendasCampos, impressas);
        const QString t = Texto(Pdf(*doc));
        for (int i = 0; i < 3; ++i) {
            // Each caption must appear exactly once. For "missing and empty", slots 1 and 2 must
            // print "CAMPO LIVRE (1)" and "CAMPO LIVRE (2)".
            QVERIFY2(Vezes(t, impressas[i]) == 1, qPrintable(impressas[i] + QStringLiteral("\n") + t));
            // Checked only when the stored caption is set and differs from the printed one.
            // "convênio" and "Campo Livre (1)" must not appear on the page in their stored case.
            if (gravadas[i] != impressas[i] && !gravadas[i].isEmpty() && gravadas[i] != QLatin1String("-"))
                QVERIFY2(!t.contains(gravadas[i]), qPrintable(t));
        }
        for (const QString& v : {QStringLiteral("valor um"), QStringLiteral("valor dois"), QStringLiteral("valor tres")})
            QVERIFY2(t.contains(v), qPrintable(t));
    }

    // One attendance: its statement without a question. Several: the question, and each answer. None: the
    // headers only.
    void extratoFinanceiro_data()
    {
        QTest::addColumn<int>("quantos");       // attendances of kTres
        QTest::addColumn<int>("resposta");      // to the question; -9: no question expected
        QTest::addColumn<QStringList>("presentes");
        QTest::addColumn<QStringList>("ausentes");
        const QStringList todas{s("Fachada 1/2"), s("Fachada 2/2"), s("Piso 1/1"), s("Elétrica 1/3"), s("Elétrica 2/3"),
                                s("Elétrica 3/3")};
        // A single attendance is printed straight away, and the several-attendance total
        // "Qtd.Atendimentos" must not appear.
        QTest::newRow("one attendance") << 1 << -9
                                        << QStringList{s("Pintura da fachada"), s("Fachada 1/2"), s("Fachada 2/2"),
                                                       QStringLiteral("Qtde. parcelas: 2"), QStringLiteral("R$ 800,00")}
                                        << QStringList{QStringLiteral("Qtd.Atendimentos")};
        QTest::newRow("three, Todos") << 3 << 1
                                      << (todas + QStringList{s("Pintura da fachada"), s("Troca do piso"), s("Reparo elétrico"),
                                                              QStringLiteral("Qtd.Atendimentos: 3")})
                                      << QStringList{QStringLiteral("Qtde. parcelas")};
        // The current attendance is the second row of the form's list: "Troca do piso".
        QTest::newRow("three, Selecionado") << 3 << 0
                                            << QStringList{s("Troca do piso"), s("Piso 1/1"), QStringLiteral("Qtde. parcelas: 1"),
                                                           QStringLiteral("R$ 550,50")}
                                            << QStringList{s("Fachada 1/2"), s("Elétrica 1/3"), s("Reparo elétrico"),
                                                           QStringLiteral("Qtd.Atendimentos")};
        // Cancelar and a dismissed dialog both give no document.
        QTest::newRow("three, Cancelar") << 3 << 2 << QStringList{} << QStringList{};
        QTest::newRow("three, dismissed") << 3 << -1 << QStringList{} << QStringList{};
        // With no attendances the sums are zero and neither per-attendance column title is
        // printed.
        QTest::newRow("none") << 0 << -9 << QStringList{QStringLiteral("Qtde. parcelas: 0"), QStringLiteral("R$ 0,00")}
                              << QStringList{QStringLiteral("TIPO DE ATENDIMENTO"), QStringLiteral("REFERENCIA")};
    }
    void extratoFinanceiro()
    {
        EXIGIR_FERRAMENTA(pdftotext, "pdftotext");
        QFETCH(int, quantos);
        QFETCH(int, resposta);
        QFETCH(QStringList, presentes);
        QFETCH(QStringList, ausentes);
        cliente();
        atendimentos(kTres.mid(0, quantos));
        // Only with three attendances is the current row moved, to zero-based row 1, "Troca do
        // piso", which Selecionado prints.
        if (quantos == 3)
            dm().tbContato->SetRecNo(1);
        // The queued answer is consumed by the statement's question. -9 queues nothing, because no
        // question is expected then.
        if (resposta != -9)
            m->msgs.respostas << resposta;

        auto doc = ExtratoFinanceiro(dm());
        const QStringList perguntas = m->msgs.textos(QStringLiteral("botoes"));
        if (resposta == -9) {
            QVERIFY2(perguntas.isEmpty(), qPrintable(TodasMensagens(m->msgs)));
        } else {
            QCOMPARE(perguntas, QStringList{QStringLiteral("Selecione o Tipo de Extrato")});
            QCOMPARE(m->msgs.mensagens.last().legendas,
                     (QStringList{QStringLiteral("&Selecionado"), QStringLiteral("&Todos"), QStringLiteral("Cancelar")}));
        }
        // No document means nothing is left to render, so the row ends here.
        if (resposta == 2 || resposta == -1) {
            QVERIFY(!doc);
            return;
        }
        QVERIFY(doc);
        const QString t = Texto(Pdf(*doc));
        for (const QString& x : QStringList{s("DEMONSTRATIVO FINANCEIRO"), QStringLiteral("PÁGINA 1"), s("José Antônio Araújo"),
                                            QStringLiteral("Oficina Aurora"), QStringLiteral("(11) 98765-4321")}
                                    + presentes)
            QVERIFY2(t.contains(x), qPrintable(x + QStringLiteral("\n") + t));
        for (const QString& x : ausentes)
            QVERIFY2(!t.contains(x), qPrintable(x + QStringLiteral("\n") + t));
        QVERIFY2(!t.contains(kCortado), qPrintable(t));
        if (resposta == 1) {
            // Each attendance over its own installments, newest first.
            const int eletrica = t.indexOf(s("Reparo elétrico")), piso = t.indexOf(s("Troca do piso")),
                      fachada = t.indexOf(s("Pintura da fachada"));
            QVERIFY(eletrica < t.indexOf(s("Elétrica 3/3")) && t.indexOf(s("Elétrica 3/3")) < piso);
            QVERIFY(piso < t.indexOf(s("Piso 1/1")) && t.indexOf(s("Piso 1/1")) < fachada);
            QVERIFY(fachada < t.indexOf(s("Fachada 1/2")));
            // One column-title block per attendance: three for kTres.
            QCOMPARE(Vezes(t, QStringLiteral("TIPO DE ATENDIMENTO")), 3);
        }
    }

    // The attendance tab's sheets: the current attendance with its installments and their sums, and every
    // attendance of the client with the total.
    void folhasDoAtendimento_data()
    {
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QStringList>("presentes");
        QTest::addColumn<QStringList>("ausentes");
        // The control sheet prints only the current attendance, "Reparo elétrico". Its three
        // installments of 100.00 sum to R$ 300,00 due, and only "Elétrica 1/3" is paid, giving R$
        // 100,00.
        QTest::newRow("control sheet") << kImpressoControleAtendimento
                                       << QStringList{s("CONTROLE DE ATENDIMENTO"), QStringLiteral("Aurora Reformas Ltda"),
                                                      QStringLiteral("12.345.678/0001-90"), s("Reparo elétrico"),
                                                      QStringLiteral("Visita"), QStringLiteral("10/03/2024"), QStringLiteral("09:30"),
                                                      QStringLiteral("11:00"), s("PARCELAS DE PAGAMENTO"),
                                                      s("Nº RECIBO"), QStringLiteral("DATA VENCTO"),
                                                      QStringLiteral("VALOR PARCELA"), QStringLiteral("FORMA DE PAGAMENTO"),
                                                      QStringLiteral("DATA PAGTO."), QStringLiteral("VALOR PAGO"),
                                                      QStringLiteral("R$ 300,00"), QStringLiteral("R$ 100,00"),
                                                      s("Confirmo a compra / Autorizo o serviço"),
                                                      QStringLiteral("Data prevista para Entrega:"), QStringLiteral("Pag.: 1")}
                                       << QStringList{s("Troca do piso"), s("Pintura da fachada")};
        // The report lists every attendance without installments. The total is 800.00 + 550.50 +
        // 300.00 = R$ 1.650,50.
        QTest::newRow("attendance report") << kImpressoAtendimentosCliente
                                           << QStringList{s("RELATÓRIO DE ATENDIMENTOS"), s("José Antônio Araújo"),
                                                          s("Tipo/Período"), s("Reparo elétrico"), s("Troca do piso"),
                                                          s("Pintura da fachada"), QStringLiteral("Qtde. pedidos: 3"),
                                                          QStringLiteral("R$ 1.650,50"), QStringLiteral("PÁGINA 1")}
                                           << QStringList{QStringLiteral("Fachada 1/2")};
    }
    void folhasDoAtendimento()
    {
        EXIGIR_FERRAMENTA(pdftotext, "pdftotext");
        QFETCH(int, codigo);
        QFETCH(QStringList, presentes);
        QFETCH(QStringList, ausentes);
        cliente();
        atendimentos(kTres);
        dm().tbContato->First();   // the newest: "Reparo elétrico"
        auto doc = ImpressoCliente(dm(), codigo);
        QVERIFY(doc);
        const QString t = Texto(Pdf(*doc));
        for (const QString& x : presentes)
            QVERIFY2(t.contains(x), qPrintable(x + QStringLiteral("\n") + t));
        for (const QString& x : ausentes)
            QVERIFY2(!t.contains(x), qPrintable(x + QStringLiteral("\n") + t));
        QVERIFY2(!t.contains(kCortado), qPrintable(t));
        if (codigo == kImpressoControleAtendimento) {
            // Three installments; their sums: R$ 300,00 due and R$ 100,00 paid.
            for (qint64 id : m_parcelas[2])
                QCOMPARE(Vezes(t, QString::number(id)), 1);
            // The due sum and the paid sum must end the same text line, in that order.
            QVERIFY2(t.contains(QRegularExpression(QStringLiteral("R\\$ 300,00\\s+R\\$ 100,00\\s*\\n"))), qPrintable(t));
        } else {
            // Newest first.
            QVERIFY(t.indexOf(s("Reparo elétrico")) < t.indexOf(s("Troca do piso")));
            QVERIFY(t.indexOf(s("Troca do piso")) < t.indexOf(s("Pintura da fachada")));
        }
    }

    // A reversed installment keeps its old amount paid: the control sheet neither shows nor sums it.
    void controleSemPagoDeEstornada()
    {
        EXIGIR_FERRAMENTA(pdftotext, "pdftotext");
        cliente();
        atendimentos(kTres);
        // Only the paid installment of "Reparo elétrico" ("Elétrica 1/3") is reopened. Its
        // VALORPAGO stays 100.00 while its status and receive date are cleared.
        dm().zcFirebird->Executar(QStringLiteral("UPDATE COBRANCA SET SITUACAO = 'pendente', DATARECBTO = NULL "
                                                 "WHERE IDCONTATO = :C AND VALORPAGO > 0"),
                                  {{QStringLiteral("C"), m_atendimentos[2]}});
        dm().tbContato->First();
        auto doc = ImpressoCliente(dm(), kImpressoControleAtendimento);
        QVERIFY(doc);
        const QString t = Texto(Pdf(*doc));
        // The paid sum must drop to R$ 0,00 even though VALORPAGO still holds 100.00. The due sum
        // stays R$ 300,00.
        QVERIFY2(t.contains(QRegularExpression(QStringLiteral("R\\$ 300,00\\s+R\\$ 0,00\\s*\\n"))), qPrintable(t));
    }

    // A sheet longer than a page: every page has the header with its number and the column titles, every
    // line is printed once, the summary comes at the end.
    void variasPaginas_data()
    {
        QTest::addColumn<int>("codigo");
        QTest::addColumn<bool>("porParcelas");   // lines are installments of one attendance, not attendances
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("pagina");     // with %1 for the number
        QTest::addColumn<QString>("coluna");     // a column title
        QTest::addColumn<QString>("resumo");
        QTest::newRow("client sheet") << kImpressoFichaCliente << false << "FICHA DO CLIENTE" << s("PÁG. %1") << s("Término")
                                      << "Qtde. atendimentos: 90";
        QTest::newRow("statement") << kImpressoExtratoFinanceiro << true << "DEMONSTRATIVO FINANCEIRO" << s("PÁGINA %1")
                                   << "REFERENCIA" << "Qtde. parcelas: 90";
        QTest::newRow("control sheet") << kImpressoControleAtendimento << true << "CONTROLE DE ATENDIMENTO" << "Pag.: %1"
                                       << "VALOR PARCELA" << "R$ 9.000,00";
        QTest::newRow("attendance report") << kImpressoAtendimentosCliente << false << s("RELATÓRIO DE ATENDIMENTOS")
                                            << s("PÁGINA %1") << "Vlr. Cobrado" << "Qtde. pedidos: 90";
    }
    void variasPaginas()
    {
        EXIGIR_FERRAMENTA(pdftotext, "pdftotext");
        QFETCH(int, codigo);
        QFETCH(bool, porParcelas);
        QFETCH(QString, titulo);
        QFETCH(QString, pagina);
        QFETCH(QString, coluna);
        QFETCH(QString, resumo);
        // 90 lines is enough that a sheet needing only one page fails the page-count check below.
        const int n = 90;
        cliente();
        muitos(n, porParcelas);
        dm().tbContato->First();
        auto doc = ImpressoCliente(dm(), codigo);
        QVERIFY(doc);
        const QString pdf = Pdf(*doc);
        QVERIFY(!pdf.isEmpty());
        const int paginas = Paginas(pdf);
        QVERIFY2(paginas >= 2, qPrintable(QString::number(paginas)));
        // The ids the printed lines carry: the installments of the single attendance, or the
        // attendances themselves.
        const QVector<qint64> ids = porParcelas ? m_parcelas.first() : m_atendimentos;
        QCOMPARE(ids.size(), n);
        QHash<qint64, int> impressos;
        for (int i = 1; i <= paginas; ++i) {
            const QString t = Texto(pdf, i);
            QVERIFY2(t.contains(titulo), qPrintable(t));
            // Vezes keeps "PÁG. 1" from also matching "PÁG. 10" on later pages.
            QVERIFY2(Vezes(t, pagina.arg(i)) == 1, qPrintable(pagina.arg(i) + QStringLiteral("\n") + t));
            QVERIFY2(Vezes(t, coluna) == 1, qPrintable(coluna + QStringLiteral("\n") + t));
            QVERIFY(t.contains(QStringLiteral("Emitido via software:")));
            QVERIFY2(!t.contains(kCortado), qPrintable(t));
            // The summary appears on the last page and on no other.
            QCOMPARE(t.contains(resumo), i == paginas);
            for (qint64 id : ids)
                impressos[id] += Vezes(t, QString::number(id));
        }
        for (qint64 id : ids)
            QVERIFY2(impressos.value(id) == 1, qPrintable(QStringLiteral("%1: %2 times").arg(id).arg(impressos.value(id))));
    }

    // Printing reads the form's datasets without moving them: the rows current before are current after, in
    // browse mode, whatever sheet was made.
    void datasetsNoMesmoLugar_data()
    {
        QTest::addColumn<int>("codigo");
        QTest::newRow("401") << kImpressoControleAtendimento;
        QTest::newRow("402") << kImpressoAtendimentosCliente;
        QTest::newRow("501") << kImpressoFichaCliente;
        QTest::newRow("502 Todos") << kImpressoExtratoFinanceiro;
    }
    void datasetsNoMesmoLugar()
    {
        QFETCH(int, codigo);
        cliente();
        // A second client is inserted and the first is located again, so the current client row is
        // not the last one inserted.
        const qint64 primeiro = dm().tbCliente->FieldByName(QStringLiteral("ID")).asInt64();
        cliente({{QStringLiteral("NOME"), QStringLiteral("Outro Cliente")}});
        QVERIFY(dm().tbCliente->Locate(QStringLiteral("ID"), primeiro));
        atendimentos(kTres);
        DataSet* a = dm().tbContato;
        DataSet* b = dm().tbCobranca;
        a->SetRecNo(2);   // "Pintura da fachada"
        // Zero-based row 1 of the installments shown for "Pintura da fachada" is "Fachada 2/2", as
        // the next checks confirm.
        b->SetRecNo(1);
        const qint64 cli = dm().tbCliente->FieldByName(QStringLiteral("ID")).asInt64();
        const int linhaCliente = dm().tbCliente->RecNo();
        const qint64 at = a->FieldByName(QStringLiteral("ID")).asInt64();
        const qint64 pa = b->FieldByName(QStringLiteral("ID")).asInt64();
        QCOMPARE(at, m_atendimentos[0]);
        QCOMPARE(pa, m_parcelas[0][1]);
        m->msgs.respostas << 1;

        auto doc = ImpressoCliente(dm(), codigo);
        QVERIFY(doc);
        QVERIFY(!Pdf(*doc).isEmpty());
        // Both the row number and the key must match, so neither a move nor a re-read that lands
        // on another row passes.
        QCOMPARE(dm().tbCliente->RecNo(), linhaCliente);
        QCOMPARE(dm().tbCliente->FieldByName(QStringLiteral("ID")).asInt64(), cli);
        QCOMPARE(a->RecNo(), 2);
        QCOMPARE(a->FieldByName(QStringLiteral("ID")).asInt64(), at);
        QCOMPARE(b->RecNo(), 1);
        QCOMPARE(b->FieldByName(QStringLiteral("ID")).asInt64(), pa);
        // All four datasets, including tbPerfil, must be back in browse mode with no pending edit.
        for (DataSet* ds : {dm().tbCliente, a, b, dm().tbPerfil})
            QCOMPARE(ds->State(), EstadoDataSet::Navegacao);
        QVERIFY2(m->msgs.textos(QStringLiteral("erro")).isEmpty(), qPrintable(TodasMensagens(m->msgs)));
    }

    // With no client on the form every sheet still prints its fixed parts, without a question or an error.
    void semCliente_data()
    {
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QString>("titulo");
        QTest::newRow("401") << kImpressoControleAtendimento << "CONTROLE DE ATENDIMENTO";
        QTest::newRow("402") << kImpressoAtendimentosCliente << s("RELATÓRIO DE ATENDIMENTOS");
        QTest::newRow("501") << kImpressoFichaCliente << "FICHA DO CLIENTE";
        QTest::newRow("502") << kImpressoExtratoFinanceiro << "DEMONSTRATIVO FINANCEIRO";
    }
    void semCliente()
    {
        EXIGIR_FERRAMENTA(pdftotext, "pdftotext");
        QFETCH(int, codigo);
        QFETCH(QString, titulo);
        // Another client's attendances must not leak into an empty form.
        cliente();
        atendimentos(kTres.mid(0, 1));
        // The form's empty set: the client query that matches no row.
        dm().tbCliente->Refresh();
        // The refresh leaves an empty client set while the attendance just written still exists in
        // the store.
        QVERIFY(dm().tbCliente->IsEmpty());
        auto doc = ImpressoCliente(dm(), codigo);
        QVERIFY(doc);
        const QString t = Texto(Pdf(*doc));
        QVERIFY2(t.contains(titulo), qPrintable(t));
        // The only attendance belongs to the client no longer shown, so none of its text may reach
        // the page.
        QVERIFY2(!t.contains(s("Pintura da fachada")) && !t.contains(QStringLiteral("Fachada 1/2")), qPrintable(t));
        QVERIFY2(m->msgs.mensagens.isEmpty(), qPrintable(TodasMensagens(m->msgs)));
        // The codes 503 and 50 give a null document.
        QVERIFY(!ImpressoCliente(dm(), 503));
        QVERIFY(!ImpressoCliente(dm(), 50));
    }
};

QTEST_MAIN(TstImpressosCliente)
#include "tst_impressos_cliente.moc"
