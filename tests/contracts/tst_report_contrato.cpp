// The contract read back from its PDF (pdftotext): the title, both parties, the value in figures and in
// words, the clauses in number order, user text printed as typed, the document caption, a company tax
// number of "0" kept off, the three settings on and off, long texts running on to more pages, and the data
// taken from a real store, where a client without an address prints blanks, never the last client's.
#include "FerramentasTeste.h"
#include "LojasTeste.h"
#include "Verificacoes.h"
#include "clients/Cadastro.h"
#include "contracts/EmissaoContrato.h"

#include <QRegularExpression>
#include <QtTest>

namespace {

// One complete contract used by most tests. Every client and company field is filled. The two
// clauses have first members 7 and 3, which differ from their numbers 1 and 2. The opening text
// holds markup, "&" and "%1", which must print as typed.
DadosContrato Dados()
{
    DadosContrato d;
    d.titulo = s("CONTRATO DE PRESTAÇÃO DE SERVIÇOS");
    d.textoAbertura = s("Pelo presente instrumento, <b>as partes</b> & %1 ajustam o que segue.");
    d.clausulas = {{7, 1, s("PRIMEIRA - DO OBJETO"), s("O contratado prestará os serviços descritos acima.")},
                   {3, 2, s("SEGUNDA - DO PAGAMENTO"), s("O pagamento será feito conforme as condições acima.")}};
    d.textoFinal = s("E por estarem justas e contratadas, assinam o presente.");
    // DOC_DATA is a QDate. It prints after the document number and issuer as "AB123456 - PF -
    // 20/05/2015".
    d.cliente = {{"NOME", s("Maria José da Conceição")}, {"CPFCNPJ", s("123.456.789-09")}, {"CEP", s("13010-000")},
                 {"UF", s("SP")}, {"ENDERECO", s("Rua das Flores")}, {"ENDNUMERO", s("100")},
                 {"ENDCOMPLEMENTO", s("apto 12")}, {"BAIRRO", s("Centro")}, {"CIDADE", s("Campinas")},
                 {"TELEFONE", s("(19) 3333-4444")}, {"CELULAR", s("(19) 98888-7777")}, {"DOC_TIPO", s("Passaporte")},
                 {"IERG", s("AB123456")}, {"DOC_EMISSOR", s("PF")}, {"DOC_DATA", QDate(2015, 5, 20)},
                 {"ESTADOCIVIL", s("Casada")}, {"ATIVIDADE", s("Arquiteta")}};
    d.empresa = {{"EMPRESA", s("Oficina Aurora Ltda")}, {"CNPJ", s("12.345.678/0001-90")}, {"ENDERECO", s("Av. Brasil")},
                 {"ENDNUMERO", s("2000")}, {"CIDADE", s("Valinhos")}, {"UF", s("SP")}, {"TELEFONE", s("(19) 3222-1111")},
                 {"NOME", s("João Responsável")}};
    // 150050 prints as "R$ 1.500,50", so the value is counted in cents.
    d.valores = {s("Projeto de reforma"), 150050, QDate(2025, 3, 1), s("12 meses"), s("Boleto até o dia 10")};
    // The emission moment prints after the company's city as "Valinhos, 12/03/2025 14:30".
    d.emissao = QDateTime(QDate(2025, 3, 12), QTime(14, 30));
    return d;
}
} // namespace

class TstReportContrato : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    // Writes the report to the named file in the test directory and returns its path. On failure
    // it warns with the writer's error and returns an empty path, so pdftotext finds no file and
    // the text checks see nothing.
    QString Pdf(const DadosContrato& d, const QString& nome = QStringLiteral("contrato.pdf"))
    {
        TReportContrato r(d);
        const QString caminho = m_dir.filePath(nome);
        QString erro;
        if (!GravarPdf(r, caminho, &erro)) {
            qWarning() << erro;
            return {};
        }
        return caminho;
    }
    // Output counts only when the tool ran and exited with 0; anything else gives an empty string.
    static QString Executar(const QStringList& args)
    {
        const SaidaFerramenta t = ExecutarFerramenta(Ferramenta(QStringLiteral("pdftotext")), args);
        return t.executou && t.codigo == 0 ? QString::fromUtf8(t.saida) : QString();
    }
    // The text in reading order, one blank between words: what the page says, not where.
    static QString Texto(const QString& pdf)
    {
        // "-" sends the text to standard output. simplified() joins lines with single blanks, so a
        // clause title with its text, or a sentence broken over lines, compares as one phrase.
        QString t = Executar({QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
        return t.simplified();
    }
    // Page count from pdfinfo's "Pages:" line, or -1 when that line is missing.
    static int Pagina(const QString& pdf)
    {
        const SaidaFerramenta i = ExecutarFerramenta(Ferramenta(QStringLiteral("pdfinfo")), {pdf});
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(QString::fromUtf8(i.saida));
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    }
    // Height of a word on the page, in points.
    static double AlturaPalavra(const QString& pdf, const QString& palavra)
    {
        // With -bbox, pdftotext writes HTML where each word is an element carrying its yMin, xMax
        // and yMax. The regex takes the first element whose whole text is the word and returns
        // yMax - yMin. The word goes into the pattern unescaped, so it must be plain letters; -1
        // means it was not found.
        const QString html = Executar({QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
        const QRegularExpression re(QStringLiteral("yMin=\"([\\d.]+)\" xMax=\"[\\d.]+\" yMax=\"([\\d.]+)\">") + palavra + QStringLiteral("<"));
        const QRegularExpressionMatch m = re.match(html);
        return m.hasMatch() ? m.captured(2).toDouble() - m.captured(1).toDouble() : -1;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The PDFs are removed afterwards unless VELORA_KEEP_TEST_DIRS is set, which keeps them
        // for inspection.
        m_dir.setAutoRemove(qEnvironmentVariableIsEmpty("VELORA_KEEP_TEST_DIRS"));
    }

    void conteudo()
    {
        EXIGIR_FERRAMENTA(pdftotext, "pdftotext");
        const QString t = Texto(Pdf(Dados()));
        QVERIFY(!t.isEmpty());
        // The framed fields, each caption with its value (the reading order of boxes is pdftotext's).
        const QStringList campos{
            s("NOME"), s("CPF / CNPJ"), s("Maria José da Conceição"), s("123.456.789-09"), s("13010-000"),
            s("Rua das Flores, 100, apto 12"), s("Centro"), s("Campinas"), s("(19) 3333-4444"), s("(19) 98888-7777"),
            s("PASSAPORTE"), s("AB123456 - PF - 20/05/2015"), s("ESTADO CIVIL"), s("Casada"), s("PROFISSÃO"), s("Arquiteta"),
            s("Oficina Aurora Ltda"), s("12.345.678/0001-90"), s("Av. Brasil, 2000, Valinhos - SP"), s("(19) 3222-1111"),
            s("OBJETO DO CONTRATO"), s("Projeto de reforma"), s("VALOR POR EXTENSO"), s("R$ 1.500,50"),
            s("mil e quinhentos reais e cinquenta centavos"), s("DATA DE INÍCIO"), s("01/03/2025"),
            s("CONDIÇÕES DE PAGAMENTO"), s("Boleto até o dia 10"), s("VALIDADE"), s("12 meses"), s("João Responsável")};
        // Some fields are joined when printed: the address, number and complement as "Rua das
        // Flores, 100, apto 12", the document kind in upper case, and the company's address
        // followed by its city and state.
        for (const QString& x : campos)
            QVERIFY2(t.contains(x), qPrintable(QStringLiteral("\"%1\" not found in:\n%2").arg(x, t)));
        // The blocks in their order; user text exactly as typed (no markup, no placeholder); clauses by number,
        // whatever their keys.
        const QStringList emOrdem{
            s("CONTRATO DE PRESTAÇÃO DE SERVIÇOS"), s("CONTRATANTE"), s("CONTRATADO"), s("PRAZO, VALORES E CONDIÇÕES DE PAGAMENTOS"),
            s("Pelo presente instrumento, <b>as partes</b> & %1 ajustam o que segue."),
            s("PRIMEIRA - DO OBJETO O contratado prestará os serviços descritos acima."),
            s("SEGUNDA - DO PAGAMENTO O pagamento será feito conforme as condições acima."),
            s("E por estarem justas e contratadas, assinam o presente."), s("Valinhos, 12/03/2025 14:30"),
            s("Maria José da Conceição"), s("Testemunhas:")};
        // Each search starts after the end of the previous match, so the blocks must appear in
        // this order. A clause title followed directly by its text shows that the two print
        // together.
        int de = 0;
        for (const QString& x : emOrdem) {
            const int i = t.indexOf(x, de);
            QVERIFY2(i >= 0, qPrintable(QStringLiteral("\"%1\" not found after position %2 in:\n%3").arg(x).arg(de).arg(t)));
            de = i + x.size();
        }
    }

    void paginaETitulo()
    {
        EXIGIR_FERRAMENTA(pdfinfo, "pdfinfo");
        const QString pdf = Pdf(Dados());
        const SaidaFerramenta i = ExecutarFerramenta(pdfinfo, {pdf});
        const QString info = QString::fromUtf8(i.saida);
        // 595 by 841 or 842 points is the A4 page. The PDF's Title is the contract title, and the
        // whole contract fits on one page.
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+595(\\.\\d+)? x 84[12](\\.\\d+)? pts"))), qPrintable(info));
        QVERIFY2(info.contains(QRegularExpression(s("Title:\\s+CONTRATO DE PRESTAÇÃO DE SERVIÇOS\\n"))), qPrintable(info));
        QCOMPARE(Pagina(pdf), 1);
    }

    void documentoECnpj_data()
    {
        QTest::addColumn<QString>("docTipo");
        QTest::addColumn<QString>("cnpj");
        QTest::addColumn<QString>("legenda");
        QTest::addColumn<bool>("cnpjImpresso");
        QTest::newRow("passport") << "Passaporte" << "12.345.678/0001-90" << "PASSAPORTE" << true;
        // An empty or all-blank kind prints "IDENTIDADE", and any other kind is upper-cased. A
        // CNPJ of "0", with or without blanks around it, is not printed.
        QTest::newRow("no kind") << "" << "12.345.678/0001-90" << "IDENTIDADE" << true;
        QTest::newRow("blanks only") << "   " << "12.345.678/0001-90" << "IDENTIDADE" << true;
        QTest::newRow("lower case") << "rg" << "0" << "RG" << false;
        QTest::newRow("zero with blanks") << "CNH" << " 0 " << "CNH" << false;
    }
    void documentoECnpj()
    {
        EXIGIR_FERRAMENTA(pdftotext, "pdftotext");
        QFETCH(QString, docTipo);
        QFETCH(QString, cnpj);
        QFETCH(QString, legenda);
        QFETCH(bool, cnpjImpresso);
        DadosContrato d = Dados();
        d.cliente[QStringLiteral("DOC_TIPO")] = docTipo;
        d.empresa[QStringLiteral("CNPJ")] = cnpj;
        // The caption is checked on the report object as well as in the printed text.
        QCOMPARE(TReportContrato(d).legendaDocumento(), legenda);
        const QString t = Texto(Pdf(d));
        QVERIFY2(t.contains(legenda) && t.contains(QStringLiteral("AB123456")), qPrintable(t));
        // Of PASSAPORTE and IDENTIDADE, only the expected caption appears.
        for (const char* outra : {"PASSAPORTE", "IDENTIDADE"})
            QCOMPARE(t.contains(QLatin1String(outra)), legenda == QLatin1String(outra));
        QCOMPARE(t.contains(QStringLiteral("12.345.678/0001-90")), cnpjImpresso);
        // No lone "0" anywhere: the company's number is blank, not "0".
        QCOMPARE(t.contains(QRegularExpression(QStringLiteral("(^|\\s)0(\\s|$)"))), false);
    }

    // The three settings: the term instead of the client's name under the signature, the witness lines,
    // the size of the texts and clauses.
    void assinaturas_data()
    {
        QTest::addColumn<bool>("contratante");
        QTest::addColumn<bool>("ocultarTestemunhas");
        QTest::newRow("name, witnesses") << false << false;
        QTest::newRow("term, witnesses") << true << false;
        QTest::newRow("name, no witnesses") << false << true;
        QTest::newRow("term, no witnesses") << true << true;
    }
    void assinaturas()
    {
        EXIGIR_FERRAMENTA(pdftotext, "pdftotext");
        QFETCH(bool, contratante);
        QFETCH(bool, ocultarTestemunhas);
        DadosContrato d = Dados();
        d.configuracao.imprimirContratante = contratante;
        d.configuracao.ocultarTestemunhas = ocultarTestemunhas;
        const QString t = Texto(Pdf(d));
        const QString nome = s("Maria José da Conceição");
        // With the term chosen, the client's name prints once, in its field, and "CONTRATANTE"
        // prints twice, as heading and under the signature. With the name chosen, the counts are
        // the other way round.
        QCOMPARE(t.count(nome), contratante ? 1 : 2);
        QCOMPARE(t.count(QStringLiteral("CONTRATANTE")), contratante ? 2 : 1);
        QCOMPARE(t.contains(QStringLiteral("Testemunhas:")), !ocultarTestemunhas);
        // The company's person in charge signs at the right in every case.
        QCOMPARE(t.count(s("João Responsável")), 1);
    }

    void tamanhoFonte_data()
    {
        QTest::addColumn<int>("pontos");
        QTest::newRow("7") << 7;
        QTest::newRow("10") << 10;
        QTest::newRow("12") << 12;
    }
    void tamanhoFonte()
    {
        EXIGIR_FERRAMENTA(pdftotext, "pdftotext");
        QFETCH(int, pontos);
        DadosContrato d = Dados();
        d.textoAbertura = QStringLiteral("Abertura marcadora");
        d.clausulas = {{1, 1, QStringLiteral("Titulomarcador"), QStringLiteral("Clausulamarcadora")}};
        d.textoFinal = QStringLiteral("Finalmarcador");
        // The first PDF has the default size, 8 points, which both the file name and the ratio
        // below assume; the second uses the row's size.
        const QString padrao = Pdf(d, QStringLiteral("fonte8.pdf"));
        d.configuracao.tamanhoFonte = pontos;
        const QString pdf = Pdf(d, QStringLiteral("fonte%1.pdf").arg(pontos));
        // The opening, the clause (title and text) and the closing text follow the setting; the fields do not.
        for (const char* palavra : {"marcadora", "Titulomarcador", "Clausulamarcadora", "Finalmarcador"}) {
            const double h8 = AlturaPalavra(padrao, QLatin1String(palavra));
            const double h = AlturaPalavra(pdf, QLatin1String(palavra));
            QVERIFY2(h8 > 0 && h > 0, palavra);
            // Heights must scale with the setting within 5%: at 12 points a word must be 1.45 to
            // 1.55 times its height at 8.
            QVERIFY2(qAbs(h / h8 - pontos / 8.0) < 0.05, qPrintable(QStringLiteral("%1: %2 / %3").arg(QLatin1String(palavra)).arg(h).arg(h8)));
        }
        const double campo8 = AlturaPalavra(padrao, QStringLiteral("Arquiteta"));
        QVERIFY(campo8 > 0);
        // A framed field keeps exactly the same height whatever the setting.
        QCOMPARE(AlturaPalavra(pdf, QStringLiteral("Arquiteta")), campo8);
    }

    void semClausulas()
    {
        EXIGIR_FERRAMENTA(pdftotext, "pdftotext");
        DadosContrato d = Dados();
        d.clausulas.clear();
        const QString t = Texto(Pdf(d));
        // With no clauses, the opening runs straight into the closing text.
        QVERIFY2(t.contains(s("ajustam o que segue. E por estarem justas")), qPrintable(t));
    }

    // Long texts run on line by line over more pages; nothing is lost at a page break.
    void variasPaginas()
    {
        EXIGIR_FERRAMENTA(pdftotext, "pdftotext");
        EXIGIR_FERRAMENTA(pdfinfo, "pdfinfo");
        DadosContrato d = Dados();
        d.clausulas.clear();
        const QString frase = s("Cada parte cumprirá as obrigações desta cláusula com diligência e boa fé. ");
        // 30 clauses at 12 points, each the sentence eight times plus its own end marker, force
        // several page breaks.
        for (int i = 1; i <= 30; ++i)
            d.clausulas.append({i, i, QStringLiteral("CLAUSULA %1").arg(i), frase.repeated(8) + QStringLiteral("fim%1").arg(i)});
        d.configuracao.tamanhoFonte = 12;
        const QString pdf = Pdf(d);
        QVERIFY(Pagina(pdf) > 2);
        const QString t = Texto(pdf);
        int de = 0;
        for (int i = 1; i <= 30; ++i) {
            // The trailing blank keeps "CLAUSULA 1 " from matching inside "CLAUSULA 10", and "fim1
            // " inside "fim10". Each search starts after the previous match, so the order is
            // checked too.
            for (const QString& x : {QStringLiteral("CLAUSULA %1 ").arg(i), QStringLiteral("fim%1 ").arg(i)}) {
                const int p = t.indexOf(x, de);
                QVERIFY2(p >= 0, qPrintable(x));
                de = p + x.size();
            }
        }
        // Every sentence of every clause: a word is never cut between lines or pages.
        QCOMPARE(t.count(s("diligência")), 30 * 8);
    }

    // From the store: the template's clauses by NUMERO, ID; a client without an address or documents prints
    // blanks even right after one who has them.
    void doBanco()
    {
        EXIGIR_FERRAMENTA(pdftotext, "pdftotext");
        // This test uses its own stores rather than shared data.
        Lojas m;
        VERIFICAR_INICIO(m.okFb && m.okSq, m.msgs);
        TdmCliente& dm = *m.fb;
        Conexao& c = *dm.zcFirebird;
        // The company's CNPJ is "0", so the lone-zero check at the end also covers data read from
        // the store.
        c.Executar(QStringLiteral("UPDATE PERFIL SET EMPRESA = 'Oficina Aurora', CNPJ = '0', CIDADE = 'Valinhos', NOME = :N"),
                   {{"N", s("João Responsável")}});
        dm.tbPerfil->Refresh();
        c.Executar(QStringLiteral("INSERT INTO CONTRATO (ID, TITULO, TEXTOABERTURA, TEXTOFINAL) VALUES (1, :T, 'Abertura.', 'Final.')"),
                   {{"T", s("Contrato de Locação")}});
        // Key, number and title of each clause. Ordering by NUMERO, then ID, gives Primeira (1,
        // 11), Segunda (2, 10) and Terceira (2, 12); neither insertion order nor key order alone
        // gives that.
        const char* clausulas[][3] = {{"10", "2", "Segunda"}, {"11", "1", "Primeira"}, {"12", "2", "Terceira"}};
        for (const auto& cl : clausulas)
            c.Executar(QStringLiteral("INSERT INTO CLAUSULA (ID, IDCONTRATO, NUMERO, TITULOITEM, TEXTO) VALUES (:ID, 1, :N, :T, 'x')"),
                       {{"ID", QString::fromLatin1(cl[0]).toInt()}, {"N", QString::fromLatin1(cl[1]).toInt()}, {"T", QString::fromLatin1(cl[2])}});
        dm.tbContrato->Refresh();
        // The template just inserted is made the current record before any data is read.
        dm.tbContrato->First();

        const QVariant completo = m.clienteSalvo(kFb, s("Ana Completa"));
        c.Executar(QStringLiteral("UPDATE CLIENTE SET ENDERECO = 'Rua Antiga', BAIRRO = 'Bairro Velho', IERG = 'RG-999', "
                                  "DOC_TIPO = 'Passaporte', ESTADOCIVIL = 'Viuva', CPFCNPJ = '111.222.333-44' WHERE ID = :ID"),
                   {{"ID", completo}});
        const QVariant vazio = m.clienteSalvo(kFb, s("Bia Vazia"));
        // The value 150050 with no validity or conditions; the same values serve both clients.
        ValoresContrato v{QStringLiteral("Obra"), 150050, QDate(2025, 3, 1), {}, {}};

        AbrirDadosCadastro(dm, completo);
        // The complete client is printed first, so the empty one is read right after a client
        // whose address and documents are filled.
        const QString tCompleto = Texto(Pdf(LerDadosContrato(dm, v, {}), QStringLiteral("completo.pdf")));
        for (const char* x : {"Rua Antiga", "Bairro Velho", "PASSAPORTE", "RG-999", "Viuva", "111.222.333-44"})
            QVERIFY2(tCompleto.contains(QLatin1String(x)), qPrintable(tCompleto));

        AbrirDadosCadastro(dm, vazio);
        const DadosContrato d = LerDadosContrato(dm, v, {});
        // All three clauses of the template are read, including the two that share number 2.
        QCOMPARE(d.clausulas.size(), 3);
        const QString t = Texto(Pdf(d, QStringLiteral("vazio.pdf")));
        QVERIFY2(t.contains(s("Contrato de Locação")) && t.contains(s("Bia Vazia")) && t.contains(QStringLiteral("R$ 1.500,50"))
                     && t.contains(QStringLiteral("mil e quinhentos reais e cinquenta centavos")),
                 qPrintable(t));
        for (const char* antigo : {"Rua Antiga", "Bairro Velho", "RG-999", "PASSAPORTE", "Viuva", "111.222.333-44", "Ana Completa"})
            QVERIFY2(!t.contains(QLatin1String(antigo)), antigo);
        // With no document kind, the caption falls back to "IDENTIDADE".
        QVERIFY(t.contains(QStringLiteral("IDENTIDADE")));
        const int primeira = t.indexOf(QStringLiteral("Primeira")), segunda = t.indexOf(QStringLiteral("Segunda")),
                  terceira = t.indexOf(QStringLiteral("Terceira"));
        // Clause order in the printed text follows NUMERO, then ID.
        QVERIFY2(primeira >= 0 && primeira < segunda && segunda < terceira, qPrintable(t));
        QVERIFY(!t.contains(QRegularExpression(QStringLiteral("(^|\\s)0(\\s|$)"))));
    }
};

QTEST_MAIN(TstReportContrato)
#include "tst_report_contrato.moc"
