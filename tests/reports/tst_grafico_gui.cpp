// The catalogue's charts as the user meets them: the period asked, the chart window opened maximized with
// its title, one slice per group labelled with its text and count, largest first and equal counts by name,
// no axes and no legend, "Fechar"; a screenshot of each chart in the build folder.
#include "DialogoModal.h"
#include "LojasTeste.h"
#include "Verificacoes.h"
#include "common/FuncoesData.h"
#include "reports/ui/TFormRelatorios.h"
#include "reports/ui/TTelaGrafico.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QLabel>
#include <QPieSeries>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>


namespace {
} // namespace

class TstGraficoGui : public QObject {
    Q_OBJECT
    std::unique_ptr<Lojas> m;

    // Fixture rows go through this Firebird connection, so it is only usable between init, which
    // creates m, and cleanup, which resets it.
    Conexao& con() { return *m->fb->zcFirebird; }

    // Each client gets its id from GEN_CLIENTE_ID. The referral text is what the referrals chart
    // groups on, and the registration date decides whether the client falls in the period.
    void cliente(const QString& nome, const QString& indicacao, const QDate& cadastro)
    {
        con().Executar(QStringLiteral("INSERT INTO CLIENTE (ID, NOME, INDICACAO, DATACADASTRO) VALUES "
                                      "(GEN_ID(GEN_CLIENTE_ID, 1), :nome, :indicacao, :cadastro)"),
                       {{QStringLiteral("nome"), nome}, {QStringLiteral("indicacao"), indicacao}, {QStringLiteral("cadastro"), cadastro}});
    }
    // DATAFULL is derived from the same date at 10:00, so it agrees with the fixed HORACONTATO
    // written in the same row.
    void atendimento(const QString& atendente, const QDate& data)
    {
        con().Executar(QStringLiteral("INSERT INTO CONTATO (ID, DATACONTATO, HORACONTATO, DATAFULL, ATENDENTE) VALUES "
                                      "(GEN_ID(GEN_CONTATO_ID, 1), :data, '10:00:00', :full, :atendente)"),
                       {{QStringLiteral("data"), data},
                        {QStringLiteral("full"), DataHoraNumero(QDateTime(data, QTime(10, 0)))},
                        {QStringLiteral("atendente"), atendente}});
    }

private Q_SLOTS:
    // Registering ItemRelatorio lets QTest carry it as a data column in grafico_data.
    void initTestCase() { qRegisterMetaType<ItemRelatorio>(); }
    // Every data row of grafico gets a fresh Lojas with the same fixture rows.
    void init()
    {
        m = std::make_unique<Lojas>();
        VERIFICAR_INICIO(m->okFb && m->okSq, m->msgs);
        const QDate mar(2025, 3, 1);
        // Referrals of clients created in March, in no particular order, and some that do not count.
        cliente(QStringLiteral("C1"), QStringLiteral("Instagram"), mar.addDays(3));
        // C2 on the first day and C4 on mar.addDays(30), the 31st, check that both ends of the
        // period are counted.
        cliente(QStringLiteral("C2"), QStringLiteral("Zeca"), mar);
        cliente(QStringLiteral("C3"), QStringLiteral("Facebook"), mar.addDays(10));
        cliente(QStringLiteral("C4"), QStringLiteral("Zeca"), mar.addDays(30));
        cliente(QStringLiteral("C5"), QStringLiteral("Amigo"), mar.addDays(5));
        cliente(QStringLiteral("C6"), s("Balcão"), mar.addDays(6));
        cliente(QStringLiteral("C7"), QStringLiteral("Instagram"), mar.addDays(7));
        cliente(QStringLiteral("C8"), QStringLiteral("Facebook"), mar.addDays(8));
        cliente(QStringLiteral("C9"), QStringLiteral("Zeca"), mar.addDays(9));
        cliente(QStringLiteral("C10"), QStringLiteral("Amigo"), mar.addDays(11));
        // C11 with a blank referral, C12 in April and C13 in February must stay out of the chart.
        // The ten March clients with a referral add up to the expected 3+2+2+2+1.
        cliente(QStringLiteral("C11"), QStringLiteral(""), mar.addDays(12));
        cliente(QStringLiteral("C12"), QStringLiteral("Zeca"), QDate(2025, 4, 1));
        cliente(QStringLiteral("C13"), s("Balcão"), QDate(2025, 2, 28));
        // Attendants of attendances in March.
        atendimento(QStringLiteral("Rita"), mar.addDays(2));
        atendimento(QStringLiteral("Caio"), mar.addDays(4));
        atendimento(QStringLiteral("Bia"), mar.addDays(30));
        atendimento(QStringLiteral("Rita"), mar.addDays(14));
        // Caio on the first day and Bia on the 31st again exercise both ends of the period.
        atendimento(QStringLiteral("Caio"), mar);
        atendimento(QStringLiteral("Rita"), QDate(2025, 4, 1));
        // The blank attendant and Rita's April visit are both expected to be dropped, leaving Rita
        // with 2 rather than 4.
        atendimento(QStringLiteral(""), mar.addDays(1));
    }
    void cleanup() { m.reset(); }

    void grafico_data()
    {
        QTest::addColumn<ItemRelatorio>("item");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QStringList>("rotulos");
        QTest::addColumn<QString>("imagem");
        // Zeca counts 3 from C2, C4 and C9. Amigo, Facebook and Instagram tie at 2 and so appear
        // in name order.
        QTest::newRow("1.11 referrals") << ItemRelatorio::Indicacao
                                        << s("Clientes por Indicação  -  Período: 2025-03-01 à 2025-03-31")
                                        << QStringList{"Zeca 3", "Amigo 2", "Facebook 2", "Instagram 2", s("Balcão 1")}
                                        << QStringLiteral("grafico.png");
        // Caio and Rita tie at 2, so Caio comes first by name.
        QTest::newRow("2.3 attendants") << ItemRelatorio::Atendentes
                                        << s("Atendentes / Vendedores  -  Período: 2025-03-01 à 2025-03-31")
                                        << QStringList{"Caio 2", "Rita 2", "Bia 1"} << QStringLiteral("grafico_atendentes.png");
    }
    void grafico()
    {
        QFETCH(ItemRelatorio, item);
        QFETCH(QString, titulo);
        QFETCH(QStringList, rotulos);
        QFETCH(QString, imagem);
        TFormRelatorios f(ContextoTela{m->fb.get(), m->sq.get(), {}}, nullptr);
        int periodos = 0;
        // This replaces the period prompt with a fixed March range. The counter lets the test
        // check that the period is asked exactly once.
        f.escolherPeriodo = [&periodos] {
            ++periodos;
            return std::optional<Periodo>(Periodo{QDate(2025, 3, 1), QDate(2025, 3, 31)});
        };
        // Any list prompt is answered with no choice.
        f.escolherLista = [](const QString&, const QStringList&, const QSize&) -> std::optional<QString> { return std::nullopt; };

        bool aberto = false, maximizado = false, semEixos = false, semLegenda = false, fechou = false;
        QString legenda, tituloVisto;
        QStringList vistos;
        QImage tela;
        // The callback runs while the chart window is open, before executar returns. Everything it
        // sees is therefore stored in locals and asserted only afterwards.
        QuandoAberto<TTelaGrafico>([&](TTelaGrafico& g) {
            aberto = true;
            legenda = g.windowTitle();
            maximizado = g.windowState() & Qt::WindowMaximized;
            tituloVisto = g.lbTitulo->text();
            vistos = g.rotulos();
            semEixos = g.Chart1->chart()->axes().isEmpty();
            semLegenda = !g.Chart1->chart()->legend()->isVisible();
            // grab needs an exposed window. If the window is never exposed, tela stays null and
            // fechou stays false, so the later checks fail.
            if (!QTest::qWaitForWindowExposed(&g))
                return;
            tela = g.grab().toImage();
            g.bbFechar->click();
            // Clicking Fechar is expected both to hide the window and to accept it.
            fechou = !g.isVisible() && g.result() == QDialog::Accepted;
        });
        f.executar(item);

        // Any message raised by the report fails the test, and all of the messages are printed.
        QVERIFY2(m->msgs.mensagens.isEmpty(), qPrintable(TodasMensagens(m->msgs)));
        QCOMPARE(periodos, 1);
        QVERIFY(aberto);
        QCOMPARE(legenda, s("Gráfico"));
        QVERIFY(maximizado);
        QCOMPARE(tituloVisto, titulo);
        QCOMPARE(vistos, rotulos);
        QVERIFY(semEixos);
        QVERIFY(semLegenda);
        QVERIFY(fechou);

        QVERIFY(!tela.isNull());
        // The screenshot lands next to the test executable under the row's file name, so the two
        // rows do not overwrite each other.
        const QString arq = QCoreApplication::applicationDirPath() + QLatin1Char('/') + imagem;
        QVERIFY(tela.save(arq));
        // The pie was painted: colours other than the background in the middle of the window.
        const QColor meio = tela.pixelColor(tela.width() / 2, tela.height() / 2);
        // The pixel at (2, 2) is taken as the background colour. A centre pixel that differs from
        // it and from white shows the pie was drawn, and the colour name is printed on failure.
        QVERIFY2(meio != QColor(Qt::white) && meio != tela.pixelColor(2, 2), qPrintable(meio.name()));
    }
};

// QTEST_MAIN supplies the application object that the chart widgets need.
QTEST_MAIN(TstGraficoGui)
#include "tst_grafico_gui.moc"
