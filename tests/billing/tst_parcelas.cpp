// Installments without the windows: due dates by period, amounts that add up to the total, generation in
// one transaction, the extra installment, the counters, receiving and reversing, and the QR line, on a real
// Firebird store per test with scripted answers.
#include "LojasTeste.h"
#include "Verificacoes.h"
#include "billing/Parcelas.h"
#include "clients/Cadastro.h"
#include "common/Inifile.h"

#include <QRandomGenerator>
#include <QSqlQuery>
#include <QtTest>

#include <algorithm>
#include <numeric>

namespace {
// Parses "dd/MM/yyyy"; text in another form gives an invalid QDate.
QDate d(const char* t) { return QDate::fromString(QString::fromLatin1(t), QStringLiteral("dd/MM/yyyy")); }
} // namespace

// Each test gets fresh stores, a CadastroCliente over the Firebird module and a Faturamento over
// that cadastro, built in init in that order.
class TstParcelas : public QObject {
    Q_OBJECT
    std::unique_ptr<Lojas> m;
    std::unique_ptr<CadastroCliente> cad;
    std::unique_ptr<Faturamento> fat;

    TdmCliente& dm() { return *m->fb; }
    // at() is the attendance dataset and cob() the installment dataset of the Firebird module.
    DataSet* at() { return m->fb->tbContato; }
    DataSet* cob() { return m->fb->tbCobranca; }
    QVariant sql(const QString& q, const Parametros& p = {}) { return m->fb->zcFirebird->ValorUnico(q, p); }
    // The ID of the attendance at() is positioned on, which linhas and the SQL checks filter by.
    QVariant idAtend() { return at()->FieldByName(QStringLiteral("ID")).value(); }

    // A confirmed attendance of a fresh client, with the billing fields given (not yet billed).
    void atendimento(double valor, int parcelas, const QString& prazo, const QDate& data, const QString& descricao = QStringLiteral("Consulta"))
    {
        // A newly saved client for each call, so attendances never share a client.
        const int id = m->clienteSalvo(kFb, QStringLiteral("Ana Souza")).toInt();
        // Loads that client's data before a new attendance is started on it.
        AbrirDadosCadastro(dm(), id);
        QVERIFY(cad->NovoAtendimento().ok);
        // Set on the open attendance record and left unposted; confirming or "Gerar" takes them
        // from there.
        const std::pair<const char*, QVariant> v[] = {{"VALORTOTAL2", valor}, {"NUMPARCELAS", parcelas}, {"PRAZO_PARCELAS", prazo},
                                                      {"DATACONTATO", data}, {"DESCRICAO", descricao},
                                                      {"HORACONTATO", QTime(9, 0)}, {"HORAFINAL", QTime(10, 0)}};
        for (const auto& [c, x] : v)
            at()->FieldByName(QLatin1String(c)).setValue(x);
    }
    // One cobranca row, with the amount as whole cents from the SQL cast so it can be compared as
    // an integer.
    struct Linha {
        QString num;
        QDate venc;
        qint64 centavos;
        QString situacao, referente;
    };
    QVector<Linha> linhas()
    {
        QVector<Linha> r;
        // Ordered by id, so rows come back in the order they were inserted.
        QSqlQuery q = m->fb->zcFirebird->Consultar(
            QStringLiteral("SELECT numparcela, datavencto, CAST(valor * 100 AS BIGINT), situacao, referente FROM cobranca "
                           "WHERE idcontato = :id ORDER BY id"),
            {{QStringLiteral("id"), idAtend()}});
        while (q.next())
            r.append({q.value(0).toString(), q.value(1).toDate(), q.value(2).toLongLong(), q.value(3).toString(), q.value(4).toString()});
        return r;
    }
    // Confirms the attendance; the form's hook generates.
    void gerado(double valor, int parcelas, const QString& prazo, const QDate& data)
    {
        atendimento(valor, parcelas, prazo, data);
        // Confirming calls the gerarParcelas hook that init wires to GerarParcelas.
        QVERIFY2(cad->ConfirmarAtendimento().ok, qPrintable(TodasMensagens(m->msgs)));
    }

private Q_SLOTS:
    void init()
    {
        m = std::make_unique<Lojas>();
        VERIFICAR_INICIO(m->okFb && m->okSq, m->msgs);
        cad = std::make_unique<CadastroCliente>(*m->fb);
        fat = std::make_unique<Faturamento>(*cad);
        // Links the cadastro's confirm to this test's Faturamento; without it confirming would
        // generate nothing here.
        cad->gerarParcelas = [this](TdmCliente&) { fat->GerarParcelas(); };
    }
    void cleanup()
    {
        // Released in reverse order of creation, the Faturamento first and the stores last.
        fat.reset();
        cad.reset();
        m.reset();
    }

    void vencimentos_data()
    {
        QTest::addColumn<QDate>("inicio");
        QTest::addColumn<QString>("prazo");
        QTest::addColumn<QStringList>("esperadas");
        // Each date is the previous one plus a month, so once 31/01 shortens to 28/02 later months
        // stay on the 28th.
        QTest::newRow("31/01 monthly keeps the shortened day") << d("31/01/2025") << s("mensal")
            << QStringList{"31/01/2025", "28/02/2025", "28/03/2025", "28/04/2025"};
        QTest::newRow("31/01 monthly, leap year") << d("31/01/2024") << s("mensal") << QStringList{"31/01/2024", "29/02/2024", "29/03/2024"};
        QTest::newRow("31/08 monthly into 30-day months") << d("31/08/2025") << s("mensal") << QStringList{"31/08/2025", "30/09/2025", "30/10/2025"};
        // From 29/02 a year lands on 28/02 and stays there.
        QTest::newRow("29/02 yearly") << d("29/02/2024") << s("anual") << QStringList{"29/02/2024", "28/02/2025", "28/02/2026"};
        // Fifteen days a step: 10/01, 25/01, 09/02.
        QTest::newRow("quinzenal") << d("10/01/2025") << s("quinzenal") << QStringList{"10/01/2025", "25/01/2025", "09/02/2025"};
        QTest::newRow("semanal") << d("28/02/2025") << s("semanal") << QStringList{"28/02/2025", "07/03/2025", "14/03/2025"};
        QTest::newRow("diário across the year") << d("31/12/2025") << s("diário") << QStringList{"31/12/2025", "01/01/2026"};
        // "à vista" and unrecognised text both step by a month.
        QTest::newRow("à vista steps monthly") << d("15/11/2025") << s("à vista") << QStringList{"15/11/2025", "15/12/2025", "15/01/2026"};
        QTest::newRow("unknown text steps monthly") << d("30/01/2025") << s("bimestral") << QStringList{"30/01/2025", "28/02/2025"};
    }
    void vencimentos()
    {
        QFETCH(QDate, inicio);
        QFETCH(QString, prazo);
        QFETCH(QStringList, esperadas);
        QStringList r;
        // The count requested is the number of expected dates; the first date is the start itself.
        for (const QDate& x : Vencimentos(inicio, prazo, esperadas.size()))
            r << x.toString(QStringLiteral("dd/MM/yyyy"));
        QCOMPARE(r, esperadas);
    }

    // Every installment within a cent of the others, all positive, the sum exact; the extra cents go to the
    // last installments, so 100,00 / 3 and 0,10 / 3 keep their values.
    void valores_data()
    {
        QTest::addColumn<qint64>("total");
        QTest::addColumn<int>("n");
        QTest::addColumn<QVector<qint64>>("esperados");
        // Builds runs of equal values, such as 50 installments of 1 then 50 of 2.
        const auto serie = [](std::initializer_list<std::pair<int, qint64>> blocos) {
            QVector<qint64> r;
            for (const auto& [quantos, valor] : blocos)
                r += QVector<qint64>(quantos, valor);
            return r;
        };
        // 10000 / 3 is 3333 remainder 1, and that cent goes to the last: 3333, 3333, 3334.
        QTest::newRow("100/3") << qint64(10000) << 3 << QVector<qint64>{3333, 3333, 3334};
        QTest::newRow("10/4") << qint64(1000) << 4 << QVector<qint64>{250, 250, 250, 250};
        QTest::newRow("0,10/3") << qint64(10) << 3 << QVector<qint64>{3, 3, 4};
        QTest::newRow("150/1") << qint64(15000) << 1 << QVector<qint64>{15000};
        QTest::newRow("1,50/100") << qint64(150) << 100 << serie({{50, 1}, {50, 2}});
        QTest::newRow("30,50/100") << qint64(3050) << 100 << serie({{50, 30}, {50, 31}});
        QTest::newRow("49,50/100") << qint64(4950) << 100 << serie({{50, 49}, {50, 50}});
        // 100000000 / 12 is 8333333 remainder 4, so the last four get one cent more.
        QTest::newRow("1.000.000,00/12") << qint64(100000000) << 12 << serie({{8, 8333333}, {4, 8333334}});
        QTest::newRow("0,05/2") << qint64(5) << 2 << QVector<qint64>{2, 3};
        // 20000 / 3 is 6666 remainder 2, so the last two carry 6667.
        QTest::newRow("200/3") << qint64(20000) << 3 << QVector<qint64>{6666, 6667, 6667};
        QTest::newRow("1,00/100") << qint64(100) << 100 << QVector<qint64>(100, 1);
        // Below one cent per installment: nothing.
        QTest::newRow("0,99/100") << qint64(99) << 100 << QVector<qint64>{};
        QTest::newRow("0,00/1") << qint64(0) << 1 << QVector<qint64>{};
        QTest::newRow("negative") << qint64(-100) << 2 << QVector<qint64>{};
        QTest::newRow("none") << qint64(10000) << 0 << QVector<qint64>{};
    }
    void valores()
    {
        QFETCH(qint64, total);
        QFETCH(int, n);
        QFETCH(QVector<qint64>, esperados);
        const QVector<qint64> v = ValoresParcelas(total, n);
        QCOMPARE(v, esperados);
        // ParcelamentoPossivel must agree with whether ValoresParcelas gives any values.
        QCOMPARE(ParcelamentoPossivel(total, n), !esperados.isEmpty());
        if (!v.isEmpty())
            QCOMPARE(std::accumulate(v.begin(), v.end(), qint64(0)), total);
    }

    // Random totals and counts 1 to 360: the sum exact, a spread of at most one cent, none at or below zero,
    // never more cents on an earlier installment than on a later one.
    void valoresAleatorios()
    {
        // A fixed seed makes every run draw the same cases.
        QRandomGenerator gerador(20250131);
        for (int k = 0; k < 20000; ++k) {
            // n runs from 1 to 360.
            const int n = 1 + int(gerador.bounded(360));
            // Mostly small totals (near the one-cent limit), some up to R$ 10 million.
            const qint64 total = k % 3 == 0 ? n + qint64(gerador.bounded(quint64(1000000000)))
                                            : n + qint64(gerador.bounded(quint64(4 * n)));
            const QVector<qint64> v = ValoresParcelas(total, n);
            QVERIFY2(v.size() == n, qPrintable(QStringLiteral("%1 / %2").arg(total).arg(n)));
            QCOMPARE(std::accumulate(v.begin(), v.end(), qint64(0)), total);
            const auto [menor, maior] = std::minmax_element(v.begin(), v.end());
            QVERIFY2(*menor > 0, qPrintable(QStringLiteral("%1 / %2").arg(total).arg(n)));
            QVERIFY2(*maior - *menor <= 1, qPrintable(QStringLiteral("%1 / %2").arg(total).arg(n)));
            // Non-decreasing, so the extra cents sit at the end.
            QVERIFY(std::is_sorted(v.begin(), v.end()));
            // Below a cent each: refused.
            QVERIFY(ValoresParcelas(n - 1, n).isEmpty());
        }
    }

    void cores_data()
    {
        QTest::addColumn<QDate>("venc");
        QTest::addColumn<QString>("situacao");
        QTest::addColumn<int>("cor");
        // Relative to today, so the rows stay valid whenever the test runs.
        const QDate hoje = QDate::currentDate();
        QTest::newRow("yesterday pending") << hoje.addDays(-1) << s("pendente") << int(CorParcela::Atrasada);
        // The upper-case pending text is late too, while "Recebida" in the last row does not count
        // as received.
        QTest::newRow("yesterday PENDENTE") << hoje.addDays(-1) << s("PENDENTE") << int(CorParcela::Atrasada);
        QTest::newRow("today pending") << hoje << s("pendente") << int(CorParcela::Padrao);
        QTest::newRow("late but received") << hoje.addDays(-5) << s("recebida") << int(CorParcela::Recebida);
        QTest::newRow("Recebida is not received") << hoje.addDays(3) << s("Recebida") << int(CorParcela::Padrao);
    }
    void cores()
    {
        QFETCH(QDate, venc);
        QFETCH(QString, situacao);
        QFETCH(int, cor);
        // Today is passed in rather than read inside CorDaParcela.
        QCOMPARE(int(CorDaParcela(venc, situacao, QDate::currentDate())), cor);
    }

    // 100,00 in 3 monthly installments on 31 January, from the attendance's "Confirmar".
    void geradasAoConfirmar()
    {
        gerado(100.0, 3, s("mensal"), d("31/01/2025"));
        const QVector<Linha> l = linhas();
        // 100,00 in three: the last takes the extra cent, and the monthly dates from 31/01 settle
        // on the 28th.
        QCOMPARE(l.size(), 3);
        const QStringList nums{"1", "2", "3"};
        const QVector<QDate> datas{d("31/01/2025"), d("28/02/2025"), d("28/03/2025")};
        const QVector<qint64> valores{3333, 3333, 3334};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(l[i].num, nums[i]);
            QCOMPARE(l[i].venc, datas[i]);
            QCOMPARE(l[i].centavos, valores[i]);
            QCOMPARE(l[i].situacao, s("pendente"));
            QCOMPARE(l[i].referente, s("Consulta"));
        }
        // The attendance total stays at 10000 cents after generating.
        QCOMPARE(sql(QStringLiteral("SELECT CAST(valortotal2 * 100 AS BIGINT) FROM contato WHERE id = :id"), {{"id", idAtend()}}).toLongLong(), 10000);
        QVERIFY(m->msgs.textos(QStringLiteral("notificar")).contains(s("Parcelas geradas com sucesso!\rClique em RECEBER para visualizar.")));
        QVERIFY(fat->Faturado());
        QCOMPARE(cob()->RecordCount(), 3);
        // The keys and derived columns of the new-installment rule are there.
        QCOMPARE(sql(QStringLiteral("SELECT COUNT(*) FROM cobranca WHERE idcontato = :id AND guid_cobranca IS NOT NULL "
                                    "AND guid_contato IS NOT NULL AND datafullvenc IS NOT NULL AND valorpago = 0"),
                     {{"id", idAtend()}}).toInt(), 3);
    }

    void umaParcela()
    {
        // A single installment falls due on the attendance date.
        gerado(150.0, 1, s("à vista"), d("05/03/2025"));
        const QVector<Linha> l = linhas();
        QCOMPARE(l.size(), 1);
        QCOMPARE(l[0].venc, d("05/03/2025"));
        QCOMPARE(l[0].centavos, 15000);
        QCOMPARE(l[0].referente, s("Consulta"));
    }

    // The "Gerar" button's checks in order; with no period the first click only sets "mensal".
    void botaoGerar()
    {
        atendimento(0, 0, QString(), d("10/01/2025"));
        // With nothing to generate, confirming still succeeds.
        QVERIFY(cad->ConfirmarAtendimento().ok);
        // The first check is the value, which returns focus to the value field.
        QCOMPARE(int(fat->GerarClick({}).foco), int(FocoCadastro::Valor));
        at()->Edit();
        at()->FieldByName(QStringLiteral("VALORTOTAL2")).setValue(90.0);
        QCOMPARE(int(fat->GerarClick({}).foco), int(FocoCadastro::Parcelas));
        at()->FieldByName(QStringLiteral("NUMPARCELAS")).setValue(3);
        // A count is now given, but the period is empty.
        at()->FieldByName(QStringLiteral("PRAZO_PARCELAS")).setValue(QString());
        // This click fails yet fills in "mensal", so the next click passes.
        QVERIFY(!fat->GerarClick({}).ok);
        QCOMPARE(at()->FieldByName(QStringLiteral("PRAZO_PARCELAS")).asString(), s("mensal"));
        QCOMPARE(linhas().size(), 0);
        QVERIFY(fat->GerarClick({}).ok);
        QCOMPARE(linhas().size(), 3);
        // Three warnings, one per failed check, in the order the checks run.
        QCOMPARE(m->msgs.textos(QStringLiteral("aviso")),
                 (QStringList{s("Não foi informado o valor do atendimento!"), s("Não foi informada a quantidade de parcelas!"),
                              s("Não foi informado o prazo do parcelamento!")}));
        // The counters are updated after generating.
        QCOMPARE(fat->ultimaContagem().pendentes(), 3);
    }

    void totalNegativoAvisa()
    {
        atendimento(-50.0, 2, s("mensal"), d("10/01/2025"));
        QVERIFY(!fat->GerarClick({}).ok);
        QCOMPARE(linhas().size(), 0);
        // A negative total is refused with its warning and nothing is written.
        QCOMPARE(m->msgs.textos(QStringLiteral("aviso")), QStringList{s("O valor do atendimento é negativo!\rAs parcelas não foram geradas.")});
    }

    // A total below one cent per installment is refused with the reason and nothing is written, from the
    // button and from the attendance's "Confirmar".
    void menosDeUmCentavoPorParcela_data()
    {
        QTest::addColumn<bool>("peloBotao");
        QTest::newRow("Gerar") << true;
        QTest::newRow("Confirmar") << false;
    }
    void menosDeUmCentavoPorParcela()
    {
        QFETCH(bool, peloBotao);
        // 99 cents across 100 installments falls short of a cent each.
        atendimento(0.99, 100, s("mensal"), d("10/01/2025"));
        if (peloBotao)
            QVERIFY(!fat->GerarClick({}).ok);
        else
            cad->ConfirmarAtendimento();
        QCOMPARE(linhas().size(), 0);
        QCOMPARE(m->msgs.textos(QStringLiteral("aviso")),
                 QStringList{s("O valor de R$ 0,99 não alcança um centavo por parcela em 100 parcelas!\r"
                               "Informe um valor maior ou uma quantidade menor de parcelas.\r"
                               "As parcelas não foram geradas.")});
        // No success notice, and the attendance is not counted as billed.
        QVERIFY(m->msgs.textos(QStringLiteral("notificar")).isEmpty());
        QVERIFY(!fat->Faturado());
    }

    // Totals whose rounded share used to leave the last installment at zero or below.
    void geracaoSemParcelaNula_data()
    {
        QTest::addColumn<double>("valor");
        QTest::addColumn<int>("n");
        // 3050 / 100 is 30 remainder 50, giving fifty of 30 and fifty of 31.
        QTest::newRow("30,50/100") << 30.50 << 100;
        QTest::newRow("1,50/100") << 1.50 << 100;
        QTest::newRow("49,50/100") << 49.50 << 100;
    }
    void geracaoSemParcelaNula()
    {
        QFETCH(double, valor);
        QFETCH(int, n);
        gerado(valor, n, s("mensal"), d("10/01/2025"));
        const QVector<Linha> l = linhas();
        QCOMPARE(l.size(), n);
        qint64 soma = 0, menor = l.first().centavos, maior = menor;
        for (const Linha& x : l) {
            soma += x.centavos;
            menor = std::min(menor, x.centavos);
            maior = std::max(maior, x.centavos);
        }
        // The expected sum goes through qRound64, since a value such as 30.50 times 100 need not
        // be exact in double.
        QCOMPARE(soma, qRound64(valor * 100));
        QVERIFY(menor > 0);
        QVERIFY(maior - menor <= 1);
    }

    // Value and count 0 with installments stored shows "Gerar"; the click runs the checks of "Gerar" and does
    // not offer to add one. Also once every installment was deleted on the receiving screen.
    void gerarSemValorNaoAdiciona_data()
    {
        QTest::addColumn<bool>("excluirTodas");
        QTest::newRow("installments kept") << false;
        QTest::newRow("installments deleted") << true;
    }
    void gerarSemValorNaoAdiciona()
    {
        QFETCH(bool, excluirTodas);
        gerado(90.0, 2, s("mensal"), d("10/01/2025"));
        if (excluirTodas) {
            // One scripted "yes" for each deletion's question.
            m->msgs.respostas = {1, 1};
            cob()->First();
            // After a deletion the cursor sits on a remaining row, so the second call deletes the
            // other one.
            QVERIFY(fat->ExcluirParcela());
            QVERIFY(fat->ExcluirParcela());
            QCOMPARE(linhas().size(), 0);
        }
        at()->Edit();
        at()->FieldByName(QStringLiteral("VALORTOTAL2")).setValue(0);
        at()->FieldByName(QStringLiteral("NUMPARCELAS")).setValue(0);
        // Value and count zeroed and posted, with or without stored installments.
        at()->Post();
        // With a zero value the button offers "Gerar", not adding an installment.
        QVERIFY(!fat->OfereceAdicionar());
        m->msgs.limpar();
        // A ready "yes" and a dialog that accepts, neither of which should be reached.
        m->msgs.respostas = {1};
        const ResultadoCadastro r = fat->GerarClick([](DataSet&) { return true; });
        QVERIFY(!r.ok);
        // The click runs the "Gerar" checks and stops at the value.
        QCOMPARE(int(r.foco), int(FocoCadastro::Valor));
        QVERIFY(m->msgs.textos(QStringLiteral("pergunta")).isEmpty());
        QCOMPARE(m->msgs.textos(QStringLiteral("aviso")), QStringList{s("Não foi informado o valor do atendimento!")});
        // Stored installments are not touched by the refused click.
        QCOMPARE(linhas().size(), excluirTodas ? 0 : 2);
    }

    void maisDeUmaAVistaViraMensal()
    {
        atendimento(90.0, 1, s("à vista"), d("10/01/2025"));
        // Going from 1 to 3 installments turns "à vista" into "mensal".
        fat->ParcelasAlteradas(3);
        QCOMPARE(at()->FieldByName(QStringLiteral("PRAZO_PARCELAS")).asString(), s("mensal"));
    }

    // A failure on the third row leaves no installment at all.
    void geracaoTudoOuNada()
    {
        Conexao& c = *m->fb->zcFirebird;
        // Fresh stores per test keep this exception and trigger from reaching other tests.
        c.Executar(QStringLiteral("CREATE EXCEPTION E_TESTE 'falha de teste'"));
        // Inserting the third installment raises the exception.
        c.Executar(QStringLiteral("CREATE TRIGGER T_TESTE FOR COBRANCA BEFORE INSERT AS BEGIN "
                                  "IF (NEW.NUMPARCELA = '3') THEN EXCEPTION E_TESTE; END"));
        atendimento(100.0, 4, s("mensal"), d("10/01/2025"));
        // Confirming the attendance succeeds even though generating fails.
        QVERIFY(cad->ConfirmarAtendimento().ok);
        // The whole table is empty: the first two rows went back with the failed third.
        QCOMPARE(sql(QStringLiteral("SELECT COUNT(*) FROM cobranca")).toInt(), 0);
        const QStringList erros = m->msgs.textos(QStringLiteral("erro"));
        QCOMPARE(erros.size(), 1);
        QVERIFY(erros[0].startsWith(s("As parcelas não foram geradas.")));
        QVERIFY(!fat->Faturado());
    }

    // "Adicionar" on three monthly installments of 80,00, the last due 15/03.
    void adicionar_data()
    {
        QTest::addColumn<QList<int>>("respostas");
        QTest::addColumn<bool>("confirmaDialogo");
        QTest::addColumn<int>("parcelas");
        QTest::addColumn<qint64>("total");
        // Columns: reply to the question, whether the dialog confirms, and the rows and total in
        // cents expected afterwards; confirming adds 8000 cents to 24000.
        QTest::newRow("confirmed") << QList<int>{1} << true << 4 << qint64(32000);
        QTest::newRow("No to the question") << QList<int>{0} << true << 3 << qint64(24000);
        QTest::newRow("dialog cancelled") << QList<int>{1} << false << 3 << qint64(24000);
    }
    void adicionar()
    {
        QFETCH(QList<int>, respostas);
        QFETCH(bool, confirmaDialogo);
        QFETCH(int, parcelas);
        QFETCH(qint64, total);
        gerado(240.0, 3, s("mensal"), d("15/01/2025"));
        m->msgs.limpar();
        // The scripted replies take a QVector, so the list is copied into one.
        m->msgs.respostas = QVector<int>(respostas.begin(), respostas.end());
        QDate proposta;
        qint64 valorProposto = -1;
        // Records the proposed date and value; when confirmaDialogo is false the && skips
        // ConfirmarParcelaAvulsa.
        const auto dialogo = [&](DataSet& p) {
            proposta = p.FieldByName(QStringLiteral("DATAVENCTO")).asDate();
            valorProposto = qRound64(p.FieldByName(QStringLiteral("VALOR")).asFloat() * 100);
            return confirmaDialogo && fat->ConfirmarParcelaAvulsa();
        };
        // With installments stored, the click asks whether to add one and passes the proposal to
        // the dialog.
        fat->GerarClick(dialogo);
        QCOMPARE(m->msgs.textos(QStringLiteral("pergunta")), QStringList{s("Deseja adicionar uma nova parcela?")});
        QCOMPARE(linhas().size(), parcelas);
        QCOMPARE(sql(QStringLiteral("SELECT CAST(valortotal2 * 100 AS BIGINT) FROM contato WHERE id = :id"), {{"id", idAtend()}}).toLongLong(), total);
        QCOMPARE(cob()->RecordCount(), parcelas);
        // On "yes" the proposal is one month after the last due date (15/03 to 15/04), for 8000
        // cents.
        if (respostas.first()) {
            QCOMPARE(proposta, d("15/04/2025"));
            QCOMPARE(valorProposto, 8000);
        }
        if (parcelas == 4) {
            // The added installment takes the next number.
            QCOMPARE(linhas().last().num, s("4"));
            QVERIFY(m->msgs.textos(QStringLiteral("notificar")).contains(s("Parcela adicionada com sucesso!")));
        }
    }

    void avulsaSemData()
    {
        gerado(240.0, 3, s("mensal"), d("15/01/2025"));
        m->msgs.respostas = {1};
        bool primeira = true;
        fat->GerarClick([&](DataSet& p) {
            // Cleared date: confirming must refuse it with "Data inválida".
            p.FieldByName(QStringLiteral("DATAVENCTO")).clear();
            primeira = fat->ConfirmarParcelaAvulsa();
            // Giving up leaves three installments.
            return false;   // the user gives up
        });
        QVERIFY(!primeira);
        QCOMPARE(m->msgs.textos(QStringLiteral("erro")), QStringList{s("Data inválida")});
        QCOMPARE(linhas().size(), 3);
    }

    // Receiving, in the order the screen allows, with the counters after each step.
    void receberEEstornar()
    {
        gerado(360.0, 3, s("mensal"), d("15/01/2025"));
        // An empty payment method in the ini makes "Dinheiro" the default.
        GravarIni(QStringLiteral("fenlor"), QStringLiteral("Cobranca"), QStringLiteral("FormaPagamento"), QString());
        QCOMPARE(FormaPagamentoPadrao(), s("Dinheiro"));
        cob()->First();
        // Untouched: today, the amount due.
        QVERIFY(fat->IniciarRecebimento());
        QCOMPARE(cob()->FieldByName(QStringLiteral("DATARECBTO")).asDate(), QDate::currentDate());
        // The proposed paid value is passed back unchanged, the amount due: 36000 / 3 = 12000
        // cents.
        QVERIFY(fat->ConfirmarRecebimento(QDate::currentDate(), FormaPagamentoPadrao(), cob()->FieldByName(QStringLiteral("VALORPAGO")).value()));
        QCOMPARE(fat->ultimaContagem().recebidas, 1);
        QCOMPARE(fat->ultimaContagem().pendentes(), 2);
        QCOMPARE(cob()->FieldByName(QStringLiteral("SITUACAO")).asString(), s("recebida"));
        QCOMPARE(qRound64(cob()->FieldByName(QStringLiteral("VALORPAGO")).asFloat() * 100), 12000);
        // Again: refused, nothing changes.
        QVERIFY(!fat->IniciarRecebimento());
        QCOMPARE(m->msgs.textos(QStringLiteral("aviso")), QStringList{s("Parcela já recebida!")});
        // Part of the amount, by another method, which becomes the next proposal.
        cob()->Next();
        QVERIFY(fat->IniciarRecebimento());
        // A null date is refused with an error, and the receipt stays open for a second try.
        QVERIFY(!fat->ConfirmarRecebimento(QDate(), s("PIX"), 100.0));
        QCOMPARE(m->msgs.textos(QStringLiteral("erro")), QStringList{s("Data inválida")});
        QVERIFY(fat->ConfirmarRecebimento(d("20/02/2025"), s("PIX"), 100.0));
        // The method just used becomes the default.
        QCOMPARE(FormaPagamentoPadrao(), s("PIX"));
        // A partial payment of 10000 cents is stored as given.
        QCOMPARE(sql(QStringLiteral("SELECT CAST(valorpago * 100 AS BIGINT) FROM cobranca WHERE id = :id"),
                     {{"id", cob()->FieldByName(QStringLiteral("ID")).value()}}).toLongLong(), 10000);
        // Cancelled: the row is as it was.
        cob()->Next();
        QVERIFY(fat->IniciarRecebimento());
        // Cancelling leaves the row with no receipt date and still pending.
        fat->CancelarRecebimento();
        QVERIFY(cob()->FieldByName(QStringLiteral("DATARECBTO")).isNull());
        QCOMPARE(cob()->FieldByName(QStringLiteral("SITUACAO")).asString(), s("pendente"));
        // Reversing an installment that was not received is refused.
        QVERIFY(!fat->Estornar());
        QVERIFY(m->msgs.textos(QStringLiteral("aviso")).contains(s("Parcela não recebida!")));
        // Reversing keeps what was paid and how, and clears the date.
        cob()->Prior();
        m->msgs.respostas = {1};
        // Reversing asks first; the scripted "yes" answers it.
        QVERIFY(fat->Estornar());
        QCOMPARE(cob()->FieldByName(QStringLiteral("SITUACAO")).asString(), s("pendente"));
        QVERIFY(cob()->FieldByName(QStringLiteral("DATARECBTO")).isNull());
        QCOMPARE(cob()->FieldByName(QStringLiteral("FORMAPAGTO")).asString(), s("PIX"));
        QCOMPARE(qRound64(cob()->FieldByName(QStringLiteral("VALORPAGO")).asFloat() * 100), 10000);
        // One received remains, the first installment.
        QCOMPARE(fat->ultimaContagem().recebidas, 1);
        // Deleting the first keeps the others' numbers.
        cob()->First();
        m->msgs.respostas = {1};
        QVERIFY(fat->ExcluirParcela());
        QStringList nums;
        for (const Linha& l : linhas())
            nums << l.num;
        // Deleting installment 1 leaves 2 and 3 as they were, without renumbering.
        QCOMPARE(nums, (QStringList{"2", "3"}));
        // The received installment was the one deleted, so none remain received.
        QCOMPARE(fat->ultimaContagem().recebidas, 0);
    }

    // The line of installment 57 (reference Mensalidade, 80,00, nothing paid, due 10/05/2025, number 2).
    void linhaQr()
    {
        // The form refuses such a name; it comes from older data or the app.
        const int idCli = m->clienteSalvo(kFb, s("Ana")).toInt();
        Conexao& c = *m->fb->zcFirebird;
        // A name with blanks at both ends and a ";", written straight to the database.
        c.Executar(QStringLiteral("UPDATE cliente SET nome = ' Ana; Souza ', celular = '11987654321', email = 'ana@ex.com', cpfcnpj = '123.456.789-09' WHERE id = :id"),
                   {{"id", idCli}});
        c.Executar(QStringLiteral("INSERT INTO contato (id, idcliente, datacontato, descricao) VALUES (900, :c, '2025-05-01', 'x')"), {{"c", idCli}});
        // guid_cobranca is not given in the insert; the guid is read after the line is built and
        // must be non-empty and appear in it.
        c.Executar(QStringLiteral("INSERT INTO cobranca (id, idcliente, idcontato, referente, valor, valorpago, datavencto, numparcela, "
                                  "situacao, guid_cliente) VALUES (57, :c, 900, 'Mensalidade', 80, 0, '2025-05-10', '2', 'pendente', 'GC')"),
                   {{"c", idCli}});
        // Loads the client, then places both datasets on attendance 900 and installment 57.
        AbrirDadosCadastro(dm(), idCli);
        QVERIFY(at()->Locate(QStringLiteral("ID"), 900));
        QVERIFY(cob()->Locate(QStringLiteral("ID"), 57));
        const QString linha = LinhaQrParcelaAtual(dm());
        // The stored name comes out as "Ana Souza"; the amount is 80, the paid amount 0, the due
        // date dd/MM/yyyy.
        QVERIFY2(linha.startsWith(s("57;Ana Souza;recibo;Mensalidade;80;0;10/05/2025;;2;;;")), qPrintable(linha));
        const QString guid = sql(QStringLiteral("SELECT guid_cobranca FROM cobranca WHERE id = 57")).toString();
        QVERIFY(!guid.isEmpty());
        QCOMPARE(linha.mid(s("57;Ana Souza;recibo;Mensalidade;80;0;10/05/2025;;2;;;").size()),
                 guid + s(";GC;11987654321;ana@ex.com;123.456.789-09;"));
        // 16 separators make 17 fields, the last one empty.
        QCOMPARE(linha.count(QLatin1Char(';')), 16);

        // A separator inside a field becomes a comma; numbers keep their shortest form.
        DadosLinhaQr q;
        q.id = 7;
        q.nome = s("Bia");
        q.referente = s("Aula; extra");
        q.valor = 33.33;
        q.valorPago = 0.0;
        q.formaPagto = s("Cartão;Débito");
        q.email = s("a\"b@x.com\r\n");
        // Decimals use a comma (33,33), a ";" inside a field becomes ",", and the quote and line
        // break in the e-mail are dropped.
        QCOMPARE(LinhaQrParcela(q), s("7;Bia;recibo;Aula, extra;33,33;0;;;;;Cartão,Débito;;;;ab@x.com;;"));
    }
};

// No widgets here, so no GUI application is needed.
QTEST_GUILESS_MAIN(TstParcelas)
#include "tst_parcelas.moc"
