// The cash receipt read back from its PDF: both copies with the same company, client, amount and words; the
// amount stated (paid for a received installment, due otherwise); the Pix QR code and the bar code read by
// zbar from the rendered page; the receipt's data taken from a real Firebird store; and PDF writes that fail.
#include "FerramentasTeste.h"
#include "LojasTeste.h"
#include "Verificacoes.h"
#include "billing/TReportRecibo.h"

#include <QFile>
#include <QRegularExpression>
#include <QtTest>

namespace {

// A payment charge string used as opaque test data: it is set as the receipt's pix and must come
// back unchanged from the QR code read off each copy.
const QString kPix = QStringLiteral("00020126360014br.gov.bcb.pix0114+5511987654321520400005303986540580.005802BR"
                                    "5912Loja Exemplo6009Sao Paulo62070503***6304ABCD");

// Baseline receipt for a received installment whose amount and payment are both 125050 cents,
// printed as "R$ 1.250,50". Each test copies it and overrides only the fields it checks.
DadosRecibo Dados()
{
    DadosRecibo d;
    d.nomeFantasia = QStringLiteral("Oficina Aurora");
    d.celular = QStringLiteral("(11) 98765-4321");
    d.telefone = QStringLiteral("(11) 3456-7890");
    d.site = QStringLiteral("www.oficinaaurora.com.br");
    d.cnpj = QStringLiteral("12.345.678/0001-90");
    d.nome = s("Maria José da Conceição");
    d.id = 1234567;
    d.valor = 125050;
    d.valorPago = 125050;
    d.situacao = QStringLiteral("recebida");
    d.referente = s("Mensalidade de março");
    d.vencimento = QDate(2024, 3, 10);
    d.recebimento = QDate(2024, 3, 12);
    d.emissao = QDateTime(QDate(2024, 3, 12), QTime(14, 30, 5));
    return d;
}
} // namespace

class TstRecibo : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    // The receipt as a PDF in the test folder.
    QString Pdf(const DadosRecibo& d, const QString& nome = QStringLiteral("recibo.pdf"))
    {
        // The report is built from the data, and GravarPdf writes it to the path. On failure the
        // reason comes back in erro.
        TReportRecibo r(d);
        const QString caminho = m_dir.filePath(nome);
        QString erro;
        // A failed write is logged and returns an empty path, so callers detect it with isEmpty or
        // through the empty text that Texto then returns.
        if (!GravarPdf(r, caminho, &erro)) {
            qWarning() << erro;
            return {};
        }
        return caminho;
    }
    QString Texto(const QString& pdf)
    {
        // -layout keeps the page's columns, so each copy's labels and values stay on their own
        // lines. The "-" argument sends the text to standard output.
        const SaidaFerramenta t = ExecutarFerramenta(Ferramenta(QStringLiteral("pdftotext")),
                                                     {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                                                      pdf, QStringLiteral("-")});
        // An empty string means the tool did not run or exited with an error, so callers that
        // check for non-empty text catch both cases.
        return t.executou && t.codigo == 0 ? QString::fromUtf8(t.saida) : QString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The temporary folder is deleted at the end unless VELORA_KEEP_TEST_DIRS is set, which
        // leaves the PDFs and page images for inspection.
        m_dir.setAutoRemove(qEnvironmentVariableIsEmpty("VELORA_KEEP_TEST_DIRS"));
    }

    void duasVias()
    {
        EXIGIR_FERRAMENTA(pdftotext, "pdftotext");
        const QString pdf = Pdf(Dados());
        QVERIFY(!pdf.isEmpty());
        const QString t = Texto(pdf);
        QVERIFY(!t.isEmpty());

        // The internal copy must come before the client copy in the text, and each header must
        // appear exactly once.
        const int interna = t.indexOf(QStringLiteral("[Controle Interno]"));
        const int cliente = t.indexOf(QStringLiteral("Via do Cliente"));
        QVERIFY2(interna >= 0 && cliente > interna, qPrintable(t));
        QCOMPARE(t.count(QStringLiteral("[Controle Interno]")), 1);
        QCOMPARE(t.count(QStringLiteral("Via do Cliente")), 1);
        // Everything else once in each copy.
        const QStringList duasVezes{
            QStringLiteral("Oficina Aurora"), QStringLiteral("(11) 98765-4321"), QStringLiteral("(11) 3456-7890"),
            QStringLiteral("www.oficinaaurora.com.br"), QStringLiteral("12.345.678/0001-90"), QStringLiteral("RECIBO"),
            QStringLiteral("R$ 1.250,50"), QStringLiteral("RECEBI (EMOS) DE"), s("Maria José da Conceição"),
            s("A IMPORTÂNCIA DE"), QStringLiteral("mil duzentos e cinquenta reais e cinquenta centavos"),
            QStringLiteral("REFERENTE"), s("NÚMERO"), QStringLiteral("DT.VENCIMENTO"), QStringLiteral("DT.RECEBIMENTO"),
            s("Mensalidade de março"), QStringLiteral("10/03/2024"), QStringLiteral("12/03/2024 14:30"),
        };
        // The failure message shows the string, how many times it was found and the whole text.
        for (const QString& x : duasVezes)
            QVERIFY2(t.count(x) == 2, qPrintable(QStringLiteral("%1: %2 times\n%3").arg(x).arg(t.count(x)).arg(t)));
        // The number under NÚMERO and under the bar code, the receiving date besides the printing time.
        QCOMPARE(t.count(QRegularExpression(QStringLiteral("\\b1234567\\b"))), 2);
        // The bar code caption pads the seven-digit number 1234567 to eight digits, 01234567.
        // Interleaved 2 of 5 encodes digits in pairs, so it needs an even count.
        QCOMPARE(t.count(QStringLiteral("01234567")), 2);
        // Four is two per copy: the receiving date 12/03/2024 plus the printing time "12/03/2024
        // 14:30".
        QCOMPARE(t.count(QStringLiteral("12/03/2024")), 4);
        // Page footer, once.
        QCOMPARE(t.count(QStringLiteral("Emitido via software:")), 1);
        // The layout may put any run of blanks between the footer's name and its site.
        QVERIFY(t.contains(QRegularExpression(QStringLiteral("KVG\\s+www\\.kvg\\.com\\.br"))));
        // The baseline has no pix, so no Pix block is drawn.
        QVERIFY(!t.contains(QStringLiteral("Pague com Pix")));
    }

    void paginaA4()
    {
        EXIGIR_FERRAMENTA(pdfinfo, "pdfinfo");
        const QString pdf = Pdf(Dados());
        QVERIFY(!pdf.isEmpty());
        // The pdfinfo variable comes from EXIGIR_FERRAMENTA above, which names the tool for this
        // test.
        const SaidaFerramenta i = ExecutarFerramenta(pdfinfo, {pdf});
        QVERIFY(i.executou && i.codigo == 0);
        const QString info = QString::fromUtf8(i.saida);
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))), qPrintable(info));
        // 595 x 841 or 842 points is an A4 page. Fractional points are accepted.
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+595(\\.\\d+)? x 84[12](\\.\\d+)? pts"))), qPrintable(info));
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Title:\\s+Recibo de Caixa\\n"))), qPrintable(info));
    }

    // The receipt states what was paid for a received installment and the amount due for any other: a
    // reversed installment keeps its old payment in VALORPAGO, and that is not what it owes.
    void valorDeclarado_data()
    {
        QTest::addColumn<QString>("situacao");
        QTest::addColumn<qint64>("valor");
        QTest::addColumn<qint64>("pago");
        QTest::addColumn<QString>("declarado");
        QTest::addColumn<QString>("extenso");
        QTest::addColumn<QString>("ausente");
        // For example, the first row is received with 12000 due and 10000 paid, so the receipt
        // states R$ 100,00 ("cem reais") and never the R$ 120,00 due.
        QTest::newRow("received, paid less") << "recebida" << qint64(12000) << qint64(10000) << "R$ 100,00" << "cem reais"
                                             << "R$ 120,00";
        QTest::newRow("received, paid more") << "recebida" << qint64(12000) << qint64(12550) << "R$ 125,50"
                                             << "cento e vinte e cinco reais e cinquenta centavos" << "R$ 120,00";
        QTest::newRow("open") << "pendente" << qint64(12000) << qint64(0) << "R$ 120,00" << "cento e vinte reais"
                              << "R$ 0,00";
        QTest::newRow("reversed, old payment kept") << "pendente" << qint64(12000) << qint64(10000) << "R$ 120,00"
                                                    << "cento e vinte reais" << "R$ 100,00";
        // The status check is case-sensitive: "Recebida" is not received, so the amount due is
        // stated even though a payment is recorded.
        QTest::newRow("status not exactly recebida") << "Recebida" << qint64(12000) << qint64(10000) << "R$ 120,00"
                                                     << "cento e vinte reais" << "R$ 100,00";
        // 99'999'999'999 cents is R$ 999.999.999,99. Its words are long enough to wrap onto a
        // second line.
        QTest::newRow("largest, words on two lines")
            << "pendente" << qint64(99'999'999'999) << qint64(0) << "R$ 999.999.999,99"
            << s("novecentos e noventa e nove milhões novecentos e noventa e nove mil novecentos e noventa e nove reais e "
                 "noventa e nove centavos")
            << "R$ 0,00";
        // A received installment with 1 cent paid states R$ 0,01, "um centavo", and the R$ 50,00
        // due must not appear.
        QTest::newRow("cents only") << "recebida" << qint64(5000) << qint64(1) << "R$ 0,01" << "um centavo" << "R$ 50,00";
    }
    void valorDeclarado()
    {
        EXIGIR_FERRAMENTA(pdftotext, "pdftotext");
        QFETCH(QString, situacao);
        QFETCH(qint64, valor);
        QFETCH(qint64, pago);
        QFETCH(QString, declarado);
        QFETCH(QString, extenso);
        QFETCH(QString, ausente);
        DadosRecibo d = Dados();
        d.situacao = situacao;
        d.valor = valor;
        d.valorPago = pago;
        // The words are checked straight from the report first, so a wrong conversion is told
        // apart from a layout problem.
        QCOMPARE(TReportRecibo(d).extenso(), extenso);
        const QString t = Texto(Pdf(d));
        QVERIFY(!t.isEmpty());
        QVERIFY2(t.count(declarado) == 2, qPrintable(t));
        // Long amounts wrap: nothing stands beside the words, so the lines join back with blanks.
        QVERIFY2(t.simplified().count(QRegularExpression(QStringLiteral("\\b") + QRegularExpression::escape(extenso)
                                                         + QStringLiteral("\\b"))) == 2,
                 qPrintable(t));
        // ausente is the other amount, the one this status must not print.
        QVERIFY2(!t.contains(ausente), qPrintable(t));
    }

    // CNPJ "0" means "keep it off the prints"; an open installment has no receiving date.
    void camposOpcionais_data()
    {
        QTest::addColumn<QString>("cnpj");
        QTest::addColumn<bool>("impresso");
        // "0" with surrounding blanks still counts as zero, and an empty CNPJ is not printed
        // either.
        QTest::newRow("zero") << "0" << false;
        QTest::newRow("zero with blanks") << " 0 " << false;
        QTest::newRow("empty") << "" << false;
        // Any other value is printed trimmed, once per copy.
        QTest::newRow("CPF") << "123.456.789-09" << true;
    }
    void camposOpcionais()
    {
        EXIGIR_FERRAMENTA(pdftotext, "pdftotext");
        QFETCH(QString, cnpj);
        QFETCH(bool, impresso);
        DadosRecibo d = Dados();
        d.cnpj = cnpj;
        // With the site cleared, the line under the company holds only the CNPJ. A hidden CNPJ
        // must therefore leave that line blank rather than showing "0".
        d.site.clear();
        d.situacao = QStringLiteral("pendente");
        // A pending installment with no receiving date.
        d.recebimento = QDate();
        const QString t = Texto(Pdf(d));
        QVERIFY(!t.isEmpty());
        // The line under the company line holds the site and then the CNPJ; both empty leave blank lines.
        static const QRegularExpression soZero(QStringLiteral("^\\s*0\\s*$"), QRegularExpression::MultilineOption);
        QVERIFY2(!t.contains(soZero), qPrintable(t));
        if (impresso)
            QCOMPARE(t.count(cnpj.trimmed()), 2);
        // Only the printing date: no receiving date.
        QCOMPARE(t.count(QStringLiteral("12/03/2024")), 2);
        QCOMPARE(t.count(QStringLiteral("12/03/2024 14:30")), 2);
        QCOMPARE(t.count(QStringLiteral("DT.RECEBIMENTO")), 2);
    }

    // What a phone or a scanner reads from the printed page: the Pix charge in each copy when there is one,
    // and the installment number as Interleaved 2 of 5 with its leading zero.
    void codigosLidosDaPagina_data()
    {
        QTest::addColumn<QString>("pix");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("barras");
        QTest::newRow("open, with Pix") << kPix << qint64(1234567) << "01234567";
        // The two-digit id 88 is already even, so it is encoded without padding. It only reads
        // back because the minimum length passed to zbar below is 2.
        QTest::newRow("received, no Pix") << "" << qint64(88) << "88";
    }
    void codigosLidosDaPagina()
    {
        EXIGIR_FERRAMENTA(pdftoppm, "pdftoppm");
        EXIGIR_FERRAMENTA(zbar, "zbarimg");
        EXIGIR_FERRAMENTA(pdftotext, "pdftotext");
        QFETCH(QString, pix);
        QFETCH(qint64, id);
        QFETCH(QString, barras);
        DadosRecibo d = Dados();
        d.pix = pix;
        d.id = id;
        const QString pdf = Pdf(d);
        QVERIFY(!pdf.isEmpty());
        QCOMPARE(Texto(pdf).count(QStringLiteral("Pague com Pix")), pix.isEmpty() ? 0 : 2);

        // Each copy on its own: zbar reports equal symbols of one image once.
        QStringList esperados{QStringLiteral("I2/5:") + barras};
        if (!pix.isEmpty())
            esperados << QStringLiteral("QR-Code:") + pix;
        // Both lists are sorted, so the order in which zbar reports symbols does not matter.
        esperados.sort();
        const int dpi = 300;   // a common printer resolution
        // Half the height of an A4 page in pixels: 297 mm / 2 / 25.4 * 300 = 1753.9, rounded to
        // 1754.
        const int meiaPagina = qRound(297 / 2.0 / 25.4 * dpi);
        // Copy 0 is rendered from the top of the page, and copy 1 from y = 1754. The crop width of
        // 3508 pixels is wider than the page's 2480, so each copy's full width is kept.
        for (int via = 0; via < 2; ++via) {
            const QString base = m_dir.filePath(QStringLiteral("via%1").arg(via));
            const SaidaFerramenta r = ExecutarFerramenta(
                pdftoppm, {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"), QStringLiteral("-singlefile"),
                           QStringLiteral("-y"), QString::number(via * meiaPagina), QStringLiteral("-H"),
                           QString::number(meiaPagina), QStringLiteral("-W"), QString::number(2 * meiaPagina), pdf, base});
            // On failure, the tool's error output is shown.
            QVERIFY2(r.executou && r.codigo == 0, r.erros.constData());
            // All symbologies are disabled and then only QR and Interleaved 2 of 5 are enabled, so
            // stray reads of other kinds cannot match.
            const SaidaFerramenta z = ExecutarFerramenta(
                zbar, {QStringLiteral("-q"), QStringLiteral("-Sdisable"), QStringLiteral("-Sqrcode.enable"),
                       QStringLiteral("-Si25.enable"), QStringLiteral("-Si25.min-length=2"), base + QStringLiteral(".png")});
            // Only the launch is checked here. The comparison below catches missing or extra
            // symbols.
            QVERIFY(z.executou);
            QStringList lidos = QString::fromUtf8(z.saida).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            lidos.sort();
            // Each half-page image must yield exactly the bar code, plus the QR code when there is
            // a pix.
            QCOMPARE(lidos, esperados);
        }
    }

    void falhaAoGravar_data()
    {
        QTest::addColumn<QString>("relativo");
        QTest::addColumn<QString>("motivo");
        QTest::newRow("missing folder") << "nao/existe/recibo.pdf" << s("A pasta não existe.");
        // A path that runs through a regular file reports the same reason as a missing folder.
        QTest::newRow("folder is a file") << "arquivo.txt/recibo.pdf" << s("A pasta não existe.");
        QTest::newRow("path is a folder") << "pasta" << s("O caminho indicado é uma pasta.");
    }
    void falhaAoGravar()
    {
        QFETCH(QString, relativo);
        QFETCH(QString, motivo);
        // A separate folder keeps these broken paths away from the PDFs written by the other
        // tests.
        QTemporaryDir dir;
        // Creates a real folder "pasta" and an empty file "arquivo.txt", the obstacles the rows
        // point at.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("pasta")));
        QFile f(dir.filePath(QStringLiteral("arquivo.txt")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        const QString caminho = dir.filePath(relativo);
        TReportRecibo r(Dados());
        QString erro;
        QVERIFY(!GravarPdf(r, caminho, &erro));
        // The message is a fixed lead line, a carriage return, the path in native separators, and
        // then the specific reason.
        QVERIFY2(erro.startsWith(s("Não foi possível gravar o arquivo PDF:\r")), qPrintable(erro));
        QVERIFY2(erro.contains(QDir::toNativeSeparators(caminho)), qPrintable(erro));
        QVERIFY2(erro.endsWith(motivo), qPrintable(erro));
        // A failed write leaves nothing behind: the folder is still a folder, and no file was
        // created.
        QVERIFY(QFileInfo(caminho).isDir() || !QFileInfo::exists(caminho));
        // No message wanted: the failure still shows in the result.
        QVERIFY(!GravarPdf(r, caminho));
        // An empty path fails with its own message instead of a reason about the path.
        QVERIFY(!GravarPdf(r, QString(), &erro));
        QCOMPARE(erro, QStringLiteral("Informe o nome do arquivo PDF."));
    }

    // The receiving screen's current rows, from a real store.
    void dadosDaParcelaAtual_data()
    {
        QTest::addColumn<QString>("situacao");
        QTest::addColumn<bool>("recebida");
        QTest::newRow("received") << "recebida" << true;
        QTest::newRow("open") << "pendente" << false;
    }
    void dadosDaParcelaAtual()
    {
        QFETCH(QString, situacao);
        QFETCH(bool, recebida);
        Lojas m;
        // Both flags of Lojas must be set before anything is written. m.msgs is the text given
        // otherwise.
        VERIFICAR_INICIO(m.okFb && m.okSq, m.msgs);
        TdmCliente& dm = *m.fb;
        DataSet* perfil = dm.tbPerfil;
        perfil->Insert();
        perfil->FieldByName(QStringLiteral("NOMEFANTASIA")).setValue(QStringLiteral("Oficina Aurora"));
        perfil->FieldByName(QStringLiteral("CELULAR")).setValue(QStringLiteral("(11) 98765-4321"));
        perfil->FieldByName(QStringLiteral("TELEFONE")).setValue(QStringLiteral("(11) 3456-7890"));
        perfil->FieldByName(QStringLiteral("SITE")).setValue(QStringLiteral("www.oficinaaurora.com.br"));
        // The stored CNPJ "0" comes back unchanged (checked below). Hiding it is left to the
        // report.
        perfil->FieldByName(QStringLiteral("CNPJ")).setValue(QStringLiteral("0"));
        perfil->Post();
        m.clienteSalvo(kFb, s("Maria José da Conceição"));
        m.atendimentoSalvo(kFb);
        DataSet* cob = m.ds(kFb, QStringLiteral("tbCobranca"));
        cob->Insert();
        // Amounts are stored in reais as decimals and read back in cents: 1250.50 becomes 125050,
        // and 1000.25 becomes 100025.
        cob->FieldByName(QStringLiteral("VALOR")).setValue(1250.50);
        cob->FieldByName(QStringLiteral("VALORPAGO")).setValue(recebida ? 1000.25 : 0.0);
        cob->FieldByName(QStringLiteral("SITUACAO")).setValue(situacao);
        cob->FieldByName(QStringLiteral("REFERENTE")).setValue(s("Mensalidade de março"));
        cob->FieldByName(QStringLiteral("DATAVENCTO")).setValue(QDate(2024, 3, 10));
        if (recebida)
            cob->FieldByName(QStringLiteral("DATARECBTO")).setValue(QDate(2024, 3, 12));
        cob->Post();
        // The id is read after Post, once the store has assigned it, and it must be positive.
        const qint64 id = cob->FieldByName(QStringLiteral("ID")).asInt64();
        QVERIFY(id > 0);

        // The printing time is taken during ReciboDaParcelaAtual, so it must fall between one
        // second before the call and now.
        const QDateTime antes = QDateTime::currentDateTime().addSecs(-1);
        const DadosRecibo d = ReciboDaParcelaAtual(dm);
        QCOMPARE(d.nomeFantasia, QStringLiteral("Oficina Aurora"));
        QCOMPARE(d.celular, QStringLiteral("(11) 98765-4321"));
        QCOMPARE(d.telefone, QStringLiteral("(11) 3456-7890"));
        QCOMPARE(d.site, QStringLiteral("www.oficinaaurora.com.br"));
        QCOMPARE(d.cnpj, QStringLiteral("0"));
        QCOMPARE(d.nome, s("Maria José da Conceição"));
        QCOMPARE(d.id, id);
        QCOMPARE(d.valor, qint64(125050));
        QCOMPARE(d.valorPago, recebida ? qint64(100025) : qint64(0));
        QCOMPARE(d.situacao, situacao);
        QCOMPARE(d.referente, s("Mensalidade de março"));
        QCOMPARE(d.vencimento, QDate(2024, 3, 10));
        QCOMPARE(d.recebimento, recebida ? QDate(2024, 3, 12) : QDate());
        QVERIFY(d.emissao >= antes && d.emissao <= QDateTime::currentDateTime());
        // No pix was stored for these rows, so the receipt carries none.
        QVERIFY(d.pix.isEmpty());
        // Received gives the 100025 paid; pending gives the 125050 due, even though the same row
        // shape is used.
        QCOMPARE(ValorDoRecibo(d), recebida ? qint64(100025) : qint64(125050));
        QCOMPARE(TReportRecibo(d).extenso(), recebida ? s("mil reais e vinte e cinco centavos")
                                                       : s("mil duzentos e cinquenta reais e cinquenta centavos"));
    }
};

QTEST_MAIN(TstRecibo)
#include "tst_recibo.moc"
