// The print-option dialog: what each context shows, the code it leaves in the screen mode for each option,
// the option each context remembers for itself, and closing without printing.
#include "TesteUtil.h"
#include "common/SelecaoImpressao.h"
#include "common/ui/TTelaImprimir.h"
#include "common/Inifile.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {

QString Gravado(int contexto)
{
    return LerIni(QStringLiteral("fenlor"), QStringLiteral("Config"), QStringLiteral("SelecaoImpressao%1").arg(contexto));
}

QRadioButton* Opcao(TTelaImprimir& t, int n)
{
    QRadioButton* r[] = {t.rbOpcao1, t.rbOpcao2, t.rbOpcao3, t.rbOpcao4};
    return r[n - 1];
}

// On the caption's first letters: a radio button reacts only over its mark and caption, not its whole width.
QPoint NaLegenda(QRadioButton* rb) { return QPoint(rb->iconSize().width() + 12, rb->height() / 2); }

// Runs `acao` on the dialog once it is open and modal; it must close the dialog.
void QuandoAberto(std::function<void(TTelaImprimir&)> acao)
{
    QTimer::singleShot(0, qApp, [acao] {
        if (auto* t = qobject_cast<TTelaImprimir*>(QApplication::activeModalWidget())) {
            acao(*t);
            // A failed check leaves it open: close it so the test ends instead of hanging.
            if (t->isVisible())
                t->reject();
        } else {
            QuandoAberto(acao);
        }
    });
}

// Opens the dialog for the context, selects the option (0: as it opened) and presses "Visualizar".
int Visualizar(int contexto, int opcao, int* aberta = nullptr)
{
    QuandoAberto([opcao, aberta](TTelaImprimir& t) {
        if (aberta)
            *aberta = t.opcaoSelecionada();
        if (opcao)
            QTest::mouseClick(Opcao(t, opcao), Qt::LeftButton, {}, NaLegenda(Opcao(t, opcao)));
        QTest::mouseClick(t.bbVisualizar, Qt::LeftButton);
    });
    return EscolherImpressao(contexto);
}
} // namespace

class TstImprimirGui : public QObject {
    Q_OBJECT
    std::unique_ptr<PastaTeste> pasta;

private Q_SLOTS:
    void init()
    {
        pasta = std::make_unique<PastaTeste>();
        QVERIFY(pasta->valida());
    }
    void cleanup()
    {
        pasta.reset();
    }

    void contextos_data()
    {
        QTest::addColumn<int>("contexto");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QStringList>("opcoes");
        QTest::addColumn<int>("altura");
        QTest::newRow("40 attendances") << 40 << "Impressos"
                                        << QStringList{" Controle do Atendimento", " Atendimentos do Cliente"} << 300;
        QTest::newRow("50 client") << 50 << "Impressos" << QStringList{" Ficha do Cliente", " Extrato Financeiro"} << 250;
        QTest::newRow("60 client list") << 60 << "Clientes" << QStringList{s(" Relatório"), " Listagem", " Etiquetas"} << 300;
        QTest::newRow("70 agenda") << 70 << "Agenda" << QStringList{s(" Impressão Direta"), " Arquivo HTML"} << 300;
    }
    void contextos()
    {
        QFETCH(int, contexto);
        QFETCH(QString, titulo);
        QFETCH(QStringList, opcoes);
        QFETCH(int, altura);
        TTelaImprimir t;
        QCOMPARE(t.windowTitle(), QStringLiteral("Imprimir"));
        QVERIFY(t.rbOpcao4->isHidden());
        t.configurar(contexto);
        t.show();
        QVERIFY(QTest::qWaitForWindowExposed(&t));
        QCOMPARE(t.lbTitulo->text(), titulo);
        QCOMPARE(t.height(), altura);
        for (int n = 1; n <= 4; ++n) {
            QRadioButton* rb = Opcao(t, n);
            QCOMPARE(rb->isVisible(), n <= opcoes.size());
            if (n <= opcoes.size())
                QCOMPARE(rb->text(), opcoes[n - 1]);
            QCOMPARE(rb->toolTip(), QStringLiteral("Duplo clique para visualizar o impresso/relatório"));
        }
        QCOMPARE(t.bbVisualizar->text(), QStringLiteral("Visualizar"));
        QCOMPARE(t.bbCancelar->text(), QStringLiteral("Fechar"));
        t.reject();
    }

    void codigos_data()
    {
        QTest::addColumn<int>("contexto");
        QTest::addColumn<int>("opcao");
        QTest::addColumn<int>("codigo");
        const std::pair<int, int> visiveis[] = {{40, 2}, {50, 2}, {60, 3}, {70, 2}};
        for (const auto& [c, n] : visiveis)
            for (int o = 1; o <= n; ++o)
                QTest::addRow("%d option %d", c, o) << c << o << c * 10 + o;
        QTest::newRow("unknown context") << 30 << 1 << 30;
    }
    void codigos()
    {
        QFETCH(int, contexto);
        QFETCH(int, opcao);
        QFETCH(int, codigo);
        QCOMPARE(Visualizar(contexto, opcao), codigo);
        QCOMPARE(Gravado(contexto), QStringLiteral("opcao%1").arg(opcao));
    }

    // The result rule alone, also for the options no context shows.
    void regra_data()
    {
        QTest::addColumn<int>("contexto");
        QTest::addColumn<int>("opcao");
        QTest::addColumn<int>("codigo");
        QTest::newRow("40/3 not offered") << 40 << 3 << 40;
        QTest::newRow("50/3") << 50 << 3 << 503;
        QTest::newRow("70/3") << 70 << 3 << 703;
        QTest::newRow("60/4 not offered") << 60 << 4 << 60;
        QTest::newRow("option 0") << 60 << 0 << 60;
        QTest::newRow("unknown context") << 45 << 1 << 45;
        QTest::newRow("screen mode 0") << 0 << 1 << 0;
    }
    void regra()
    {
        QFETCH(int, contexto);
        QFETCH(int, opcao);
        QFETCH(int, codigo);
        QCOMPARE(ResultadoImpressao(contexto, opcao), codigo);
    }

    // Each screen opens on its own last choice: "Extrato Financeiro" (option 2 of the client form) chosen after
    // the agenda printed must not turn the agenda's next "Imprimir" into "Arquivo HTML".
    void lembraPorContexto()
    {
        int aberta = 0;
        QCOMPARE(Visualizar(50, 2), 502);
        QCOMPARE(Visualizar(70, 0, &aberta), 701);
        QCOMPARE(aberta, 1);   // never used: the default, printing
        QCOMPARE(Visualizar(60, 3), 603);
        QCOMPARE(Visualizar(70, 0, &aberta), 701);
        QCOMPARE(aberta, 1);
        QCOMPARE(Visualizar(70, 2), 702);
        QCOMPARE(Visualizar(50, 1), 501);
        QCOMPARE(Visualizar(70, 0, &aberta), 702);
        QCOMPARE(aberta, 2);
        QCOMPARE(Visualizar(60, 0, &aberta), 603);
        QCOMPARE(aberta, 3);
        QCOMPARE(Visualizar(50, 0, &aberta), 501);
        QCOMPARE(aberta, 1);
        QCOMPARE(Gravado(40), QString());
    }

    // An option this context hides is never the one selected: "Etiquetas" chosen in the client list must not
    // print something on the client form that the user never saw offered.
    void opcaoEscondidaNaoFicaSelecionada_data()
    {
        QTest::addColumn<QString>("gravado");
        QTest::addColumn<int>("contexto");
        QTest::addColumn<int>("codigo");
        QTest::newRow("opcao3 in 40") << "opcao3" << 40 << 401;
        QTest::newRow("opcao3 in 50") << "opcao3" << 50 << 501;
        QTest::newRow("opcao3 in 70") << "opcao3" << 70 << 701;
        QTest::newRow("opcao3 in 60") << "opcao3" << 60 << 603;
        QTest::newRow("opcao4 in 60") << "opcao4" << 60 << 601;
        QTest::newRow("other text") << "Opcao2" << 60 << 601;
        QTest::newRow("missing") << "" << 60 << 601;
    }
    void opcaoEscondidaNaoFicaSelecionada()
    {
        QFETCH(QString, gravado);
        QFETCH(int, contexto);
        QFETCH(int, codigo);
        if (!gravado.isEmpty())
            GravarIni(QStringLiteral("fenlor"), QStringLiteral("Config"), QStringLiteral("SelecaoImpressao%1").arg(contexto), gravado);
        QCOMPARE(Visualizar(contexto, 0), codigo);
        QCOMPARE(Gravado(contexto), QStringLiteral("opcao%1").arg(codigo % 10));
    }

    // "Fechar", Esc and the window's close button print nothing and still remember the option.
    void fecharLembraSemImprimir_data()
    {
        QTest::addColumn<int>("como");
        QTest::newRow("Fechar") << 0;
        QTest::newRow("Esc") << 1;
        QTest::newRow("close button") << 2;
    }
    void fecharLembraSemImprimir()
    {
        QFETCH(int, como);
        QuandoAberto([como](TTelaImprimir& t) {
            QTest::mouseClick(t.rbOpcao3, Qt::LeftButton, {}, NaLegenda(t.rbOpcao3));
            if (como == 0)
                QTest::mouseClick(t.bbCancelar, Qt::LeftButton);
            else if (como == 1)
                QTest::keyClick(&t, Qt::Key_Escape);
            else
                t.close();
        });
        QCOMPARE(EscolherImpressao(60), 60);
        QCOMPARE(Gravado(60), QStringLiteral("opcao3"));
        int aberta = 0;
        QCOMPARE(Visualizar(60, 0, &aberta), 603);
        QCOMPARE(aberta, 3);
    }

    void duploCliqueVisualiza()
    {
        QuandoAberto([](TTelaImprimir& t) { QTest::mouseDClick(t.rbOpcao2, Qt::LeftButton, {}, NaLegenda(t.rbOpcao2)); });
        QCOMPARE(EscolherImpressao(60), 602);
        QCOMPARE(Gravado(60), QStringLiteral("opcao2"));
    }
};

QTEST_MAIN(TstImprimirGui)
#include "tst_imprimir_gui.moc"
