// The installment listings over a small Firebird store, read back from their PDF: which installments each
// status and period lists (the last day included, a status that is not exactly "pendente" counted as
// received, one without status only under all), their order, count and sums; today's listing in upper case;
// and an empty period, which gives the information and no document.
#include "FerramentasTeste.h"
#include "LojasTeste.h"
#include "Verificacoes.h"
#include "reports/RelatorioParcelas.h"

#include <QRegularExpression>
#include <QtTest>

namespace {

// One installment of the fixture. The id is also the COBRANCA key, and id % 100 gives its printed
// number, so 9104 is "P4". The cliente field indexes kNomes, and 9000 plus cliente is both the
// client's and the attendance's id.
struct Parcela {
    int id;
    int cliente;
    QDate vencto;
    double valor, pago;
    const char* situacao;   // null: no status
};

// Clients 1 Ana, 2 Bruno, 3 Carla; one attendance each, with the same id.
const Parcela kParcelas[] = {
    {9101, 1, QDate(2025, 3, 5), 100.10, 0, "pendente"},
    {9102, 2, QDate(2025, 3, 5), 200.20, 200.20, "recebida"},
    {9103, 3, QDate(2025, 3, 31), 300.30, 0, "pendente"},
    {9104, 1, QDate(2025, 3, 20), 50.05, 40.00, "recebida"},
    {9105, 2, QDate(2025, 4, 1), 999.99, 0, "pendente"},
    {9106, 3, QDate(2025, 2, 28), 888.88, 888.88, "recebida"},
    {9107, 2, QDate(2025, 3, 10), 70.00, 0, nullptr},
    {9108, 1, QDate(2025, 3, 12), 10.00, 0, "Pendente"},
};
// Entry 0 is empty so that cliente 1 to 3 indexes the name directly.
const char* const kNomes[] = {"", "Ana Souza", "Bruno Lima", "Carla Dias"};

// Clears the profile, then writes one profile, three clients with one attendance each, and the
// eight installments. Each run starts from the same rows, whatever the store held before.
void SemearParcelas(Conexao& con)
{
    con.Executar(QStringLiteral("DELETE FROM PERFIL"));
    // The trade name and company written here are what the header and footer checks in listagens
    // look for.
    con.Executar(QStringLiteral("INSERT INTO PERFIL (ID, NOMEFANTASIA, EMPRESA) VALUES (1, :F, :E)"),
                 {{QStringLiteral("F"), QStringLiteral("Oficina Aurora")}, {QStringLiteral("E"), s("Aurora Serviços Ltda")}});
    for (int c = 1; c <= 3; ++c) {
        // The phone comes from the client number: c = 2 gives "(11) 90002-0002". The listing line
        // check rebuilds the same string from p->cliente.
        con.Executar(QStringLiteral("INSERT INTO CLIENTE (ID, NOME, CELULAR) VALUES (:ID, :N, :C)"),
                     {{QStringLiteral("ID"), 9000 + c}, {QStringLiteral("N"), s(kNomes[c])},
                      {QStringLiteral("C"), QStringLiteral("(11) 9000%1-000%1").arg(c)}});
        con.Executar(QStringLiteral("INSERT INTO CONTATO (ID, IDCLIENTE) VALUES (:ID, :C)"),
                     {{QStringLiteral("ID"), 9000 + c}, {QStringLiteral("C"), 9000 + c}});
    }
    // The number column is "P" plus the last two digits of the id. So 9108 is inserted as "P8",
    // and the listing regex looks for "P8" followed by 9108.
    for (const Parcela& p : kParcelas) {
        con.Executar(QStringLiteral("INSERT INTO COBRANCA (ID, IDCLIENTE, IDCONTATO, NUMPARCELA, DATAVENCTO, VALOR, "
                                    "VALORPAGO, SITUACAO) VALUES (:ID, :C, :CT, :N, :V, :VL, :VP, :S)"),
                     {{QStringLiteral("ID"), p.id}, {QStringLiteral("C"), 9000 + p.cliente},
                      {QStringLiteral("CT"), 9000 + p.cliente}, {QStringLiteral("N"), QStringLiteral("P%1").arg(p.id % 100)},
                      {QStringLiteral("V"), p.vencto}, {QStringLiteral("VL"), p.valor}, {QStringLiteral("VP"), p.pago},
                      {QStringLiteral("S"), QString::fromUtf8(p.situacao ? p.situacao : "")}});
    }
    // The insert above writes an empty string when there is no status. This update turns 9107's
    // into a real NULL, the one case that only the "all" listing includes.
    con.Executar(QStringLiteral("UPDATE COBRANCA SET SITUACAO = NULL WHERE ID = 9107"));
    // Only 9102 gets a receipt date. The check in listagens expects 06/03/2025 in the text
    // whenever 9102 is listed.
    con.Executar(QStringLiteral("UPDATE COBRANCA SET DATARECBTO = :D WHERE ID = 9102"),
                 {{QStringLiteral("D"), QDate(2025, 3, 6)}});
}

// Runs pdftotext with -layout, so each printed row stays on one text line, and sends UTF-8 to
// standard output ("-"). If the tool did not run or exited non-zero, it returns an empty string,
// which listagens rejects.
QString Texto(const QString& pdftotext, const QString& pdf)
{
    const SaidaFerramenta t = ExecutarFerramenta(
        pdftotext, {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    return t.executou && t.codigo == 0 ? QString::fromUtf8(t.saida) : QString();
}
} // namespace

// Lets the enum be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(SituacaoParcelas)

class TstRelatorioParcelas : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The title column is a regular expression, not plain text. The sums are matched as they are
    // printed.
    void listagens_data()
    {
        QTest::addColumn<bool>("doDia");
        QTest::addColumn<SituacaoParcelas>("situacao");
        QTest::addColumn<QDate>("de");
        QTest::addColumn<QDate>("ate");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QList<int>>("ids");          // in print order
        QTest::addColumn<QStringList>("situacoes");   // as printed, same order
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("pago");

        const QDate m1(2025, 3, 1), m31(2025, 3, 31);
        // The doubled backslashes give \s+, so however the layout spaces the title and its period,
        // the match still holds.
        const QString periodo = s("RELATÓRIO DE PARCELAS\\s+-\\s+Período: 01/03/2025 à 31/03/2025");
        // Only 9101 (5/3, 100.10) and 9103 (31/3, 300.30) qualify: 100.10 + 300.30 = 400.40. 9105
        // falls in April and 9108's "Pendente" differs in case.
        QTest::newRow("pending in March, last day included")
            << false << SituacaoParcelas::Pendentes << m1 << m31 << periodo << QList<int>{9101, 9103}
            << QStringList{"pendente", "pendente"} << "R$ 400,40" << "R$ 0,00";
        // 9102 (5/3), 9108 (12/3) and 9104 (20/3) give 200.20 + 10.00 + 50.05 = 260.25, and paid
        // 200.20 + 0 + 40.00 = 240.20. 9107 without status is left out.
        QTest::newRow("received: anything but exactly pendente")
            << false << SituacaoParcelas::Recebidas << m1 << m31 << periodo << QList<int>{9102, 9108, 9104}
            << QStringList{"recebida", "Pendente", "recebida"} << "R$ 260,25" << "R$ 240,20";
        // Both installments due on 5/3 are ordered by name, Ana before Bruno. The total is 100.10
        // + 200.20 + 70.00 + 10.00 + 50.05 + 300.30 = 730.65. 9106 (February) and 9105 (April)
        // stay out.
        QTest::newRow("all, by due date then name, no status too")
            << false << SituacaoParcelas::Todas << m1 << m31 << periodo
            << QList<int>{9101, 9102, 9107, 9108, 9104, 9103}
            << QStringList{"pendente", "recebida", "", "Pendente", "recebida", "pendente"} << "R$ 730,65" << "R$ 240,20";
        // Only 9101 and 9102 fall due on 5/3: 100.10 + 200.20 = 300.30, of which 200.20 is paid.
        QTest::newRow("due today, status in upper case")
            << true << SituacaoParcelas::Todas << QDate(2025, 3, 5) << QDate(2025, 3, 5)
            << s("RELATÓRIO DE PARCELAS DO DIA : 05/03/2025") << QList<int>{9101, 9102}
            << QStringList{"PENDENTE", "RECEBIDA"} << "R$ 300,30" << "R$ 200,20";
    }
    void listagens()
    {
        QFETCH(bool, doDia);
        QFETCH(SituacaoParcelas, situacao);
        QFETCH(QDate, de);
        QFETCH(QDate, ate);
        QFETCH(QString, titulo);
        QFETCH(QList<int>, ids);
        QFETCH(QStringList, situacoes);
        QFETCH(QString, valor);
        QFETCH(QString, pago);
        // The macro provides the pdftotext path that Texto receives below.
        EXIGIR_FERRAMENTA(pdftotext, "pdftotext");
        Lojas m;
        VERIFICAR_INICIO(m.okFb, m.msgs);
        SemearParcelas(m.con(kFb));

        // The due-today listing takes only the date de. The column ate matters only for the period
        // listing.
        const auto doc = doDia ? RelatorioVencimentosDoDia(*m.fb, de) : RelatorioParcelas(*m.fb, situacao, de, ate);
        QVERIFY2(doc, qPrintable(TodasMensagens(m.msgs)));
        // A listing with rows must produce no message at all, not even an informational one.
        QVERIFY(m.msgs.mensagens.isEmpty());
        const QString pdf = m.pasta.caminho(QStringLiteral("parcelas.pdf"));
        QString erro;
        QVERIFY2(GravarPdf(*doc, pdf, &erro), qPrintable(erro));
        const QString t = Texto(pdftotext, pdf);
        QVERIFY(!t.isEmpty());

        // Shows the whole extracted text on failure, so a layout change can be read from the log.
        QVERIFY2(t.contains(QRegularExpression(titulo)), qPrintable(t));
        for (const char* x : {"EMPRESA / NOME", "Oficina Aurora", "DATA/HORA", "Tipo/Período", "Parcela", "Recibo",
                              "Dt.Vencto", "Dt.Pagto", "Cliente", "Celular", "Situação", "Valor", "Vrl.Pago",
                              "Emitido via software:", "KVG", "Aurora Serviços Ltda"})
            QVERIFY2(t.contains(s(x)), qPrintable(s(x) + QLatin1Char('\n') + t));

        // One line per installment, in order, with its client and status.
        const QStringList linhas = t.split(QLatin1Char('\n'));
        // Holds the line of the previous installment. Each id must be found on a strictly later
        // line, which checks the print order. An id not found leaves n at -1, which also fails,
        // since anterior starts at -1.
        int anterior = -1;
        for (int i = 0; i < ids.size(); ++i) {
            // The regex is built from the id: 9104 gives \bP4\s+9104\b, the installment number
            // followed by the id column.
            const QRegularExpression re(QStringLiteral("\\bP%1\\s+%2\\b").arg(ids[i] % 100).arg(ids[i]));
            int n = -1;
            for (int k = 0; k < linhas.size() && n < 0; ++k)
                if (linhas[k].contains(re))
                    n = k;
            QVERIFY2(n > anterior, qPrintable(QStringLiteral("%1\n%2").arg(ids[i]).arg(t)));
            // Looks the id up in the fixture to get the client whose name and phone must be on the
            // same line.
            const Parcela* p = std::find_if(std::begin(kParcelas), std::end(kParcelas),
                                            [&](const Parcela& x) { return x.id == ids[i]; });
            QVERIFY2(linhas[n].contains(s(kNomes[p->cliente])), qPrintable(linhas[n]));
            QVERIFY2(linhas[n].contains(QStringLiteral("(11) 9000%1-000%1").arg(p->cliente)), qPrintable(linhas[n]));
            // An empty expected status (9107) is not checked. The word boundaries and the
            // case-sensitive match keep "pendente" from being satisfied by "Pendente".
            if (!situacoes[i].isEmpty())
                QVERIFY2(linhas[n].contains(QRegularExpression(QStringLiteral("\\b%1\\b").arg(situacoes[i]))),
                         qPrintable(linhas[n]));
            anterior = n;
        }
        // Every fixture id outside the expected list must be absent from the whole text, not just
        // from the rows.
        for (const Parcela& p : kParcelas)
            if (!ids.contains(p.id))
                QVERIFY2(!t.contains(QString::number(p.id)), qPrintable(QStringLiteral("%1\n%2").arg(p.id).arg(t)));
        // 06/03/2025 is 9102's receipt date, which appears only in listings that include 9102.
        if (ids.contains(9102))
            QVERIFY(t.contains(QStringLiteral("06/03/2025")));

        QVERIFY2(t.contains(QRegularExpression(QStringLiteral("Qtde\\. parcelas:\\s+%1\\b").arg(ids.size()))), qPrintable(t));
        QVERIFY2(t.contains(valor), qPrintable(t));
        QVERIFY2(t.contains(pago), qPrintable(t));
        // The document's own rows must match the number of listed ids, independently of what the
        // PDF shows.
        QCOMPARE(doc->linhas().size(), ids.size());
    }

    // Each row runs one of the two listings over a month with no due dates.
    void periodoVazio_data()
    {
        QTest::addColumn<bool>("doDia");
        QTest::addColumn<SituacaoParcelas>("situacao");
        QTest::newRow("period") << false << SituacaoParcelas::Pendentes;
        QTest::newRow("all") << false << SituacaoParcelas::Todas;
        QTest::newRow("today") << true << SituacaoParcelas::Todas;
    }
    void periodoVazio()
    {
        QFETCH(bool, doDia);
        QFETCH(SituacaoParcelas, situacao);
        Lojas m;
        VERIFICAR_INICIO(m.okFb, m.msgs);
        SemearParcelas(m.con(kFb));
        // The latest fixture due date is 1/4/2025, so May yields no rows for any status.
        const QDate maio(2025, 5, 1);
        const auto doc = doDia ? RelatorioVencimentosDoDia(*m.fb, maio)
                               : RelatorioParcelas(*m.fb, situacao, maio, QDate(2025, 5, 31));
        // An empty result gives no document and exactly one informational message with the text
        // below.
        QVERIFY(!doc);
        QCOMPARE(m.msgs.textos(QStringLiteral("informacao")), QStringList{s("Não existem registros para impressão.")});
        QCOMPARE(m.msgs.mensagens.size(), 1);
    }
};

QTEST_MAIN(TstRelatorioParcelas)
#include "tst_relatorio_parcelas.moc"
