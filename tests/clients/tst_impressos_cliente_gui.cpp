// "Imprimir" of the client form: the print selection of the tab in use, the sheet of the chosen option in the
// preview, nothing for "Fechar", and no print while a row is being edited.
#include "LojasTeste.h"
#include "Verificacoes.h"
#include "common/ui/TTelaImprimir.h"
#include "clients/ui/TTelaCadastro.h"
#include "common/DocumentoImpresso.h"
#include "common/ui/Visualizacao.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

class TstImpressosClienteGui : public QObject {
    Q_OBJECT
    std::unique_ptr<Lojas> m;
    // Titles of every document handed to the preview hook, in the order they arrive; each test row
    // compares this list against its expected sheet.
    QStringList m_visualizados;

private Q_SLOTS:
    void init()
    {
        // A new Lojas per test, so no client or attendance saved by one row is seen by the next.
        m = std::make_unique<Lojas>();
        VERIFICAR_INICIO(m->okFb && m->okSq, m->msgs);
        m_visualizados.clear();
        // The preview hook is replaced by one that only records the document's title, so choosing
        // a sheet opens no preview window and the test can check which sheet was built.
        DefinirVisualizador([this](DocumentoImpresso& d) { m_visualizados << d.titulo(); });
    }
    void cleanup()
    {
        // The hook is emptied before the stores are destroyed, so no later test records into this
        // object through a lambda that captured it.
        DefinirVisualizador({});
        m.reset();
    }

    void imprimir_data()
    {
        QTest::addColumn<int>("aba");
        QTest::addColumn<int>("opcao");          // 0: "Fechar"
        QTest::addColumn<bool>("editando");      // the client row is being edited
        QTest::addColumn<QStringList>("opcoes"); // captions the dialog shows
        QTest::addColumn<QString>("impresso");   // the previewed sheet; empty for none
        const QStringList cliente{s(" Ficha do Cliente"), s(" Extrato Financeiro")};
        const QStringList atendimento{s(" Controle do Atendimento"), s(" Atendimentos do Cliente")};
        // The caption picked and the sheet printed can differ: option 2 of the client tabs is
        // captioned "Extrato Financeiro" but yields "Demonstrativo Financeiro".
        QTest::newRow("client tab, sheet") << 0 << 1 << false << cliente << "Ficha do Cliente";
        QTest::newRow("additional data tab, statement") << 1 << 2 << false << cliente << "Demonstrativo Financeiro";
        QTest::newRow("attendance tab, control sheet") << 2 << 1 << false << atendimento << "Controle de Atendimento";
        QTest::newRow("attendance tab, report") << 2 << 2 << false << atendimento << s("Relatório de Atendimentos");
        QTest::newRow("closed") << 0 << 0 << false << cliente << "";
        // While editing, the dialog is expected never to open, so no captions are expected.
        QTest::newRow("pending edit") << 0 << 1 << true << QStringList{} << "";
    }
    void imprimir()
    {
        QFETCH(int, aba);
        QFETCH(int, opcao);
        QFETCH(bool, editando);
        QFETCH(QStringList, opcoes);
        QFETCH(QString, impresso);
        // A saved client and one attendance for it; the client's id goes into the form's context
        // below.
        const QVariant id = m->clienteSalvo(kFb, s("Luíza Prado"));
        m->atendimentoSalvo(kFb);
        // The table is closed before the form is built from a context that carries the saved
        // client's id.
        m->fb->tbCliente->Close();
        ContextoTela ctx{m->fb.get(), m->sq.get(), {{QStringLiteral("idCliente"), id}}};
        TTelaCadastro t(ctx, nullptr);
        t.show();
        QVERIFY(QTest::qWaitForWindowExposed(&t));
        // The tab index comes from the row, and the dialog's options depend on it.
        t.pcCadastro->setCurrentIndex(aba);
        // Putting the row in edit state leaves the button enabled, as checked next, so any refusal
        // must come from the click itself.
        if (editando)
            m->fb->tbCliente->Edit();
        QVERIFY(t.bbImprimir->isEnabled());

        bool aberto = false;
        QString titulo;
        QStringList legendas;
        // Clicking bbImprimir runs a modal dialog and does not return until it closes, so this
        // callback runs inside that modal loop. It polls every 10 ms until the active modal widget
        // is the print dialog, records its title and visible options, and then closes it or
        // previews. A std::function is used so the callback can re-arm itself by name.
        std::function<void()> quandoAberto = [&] {
            auto* d = qobject_cast<TTelaImprimir*>(QApplication::activeModalWidget());
            if (!d) {
                QTimer::singleShot(10, qApp, quandoAberto);
                return;
            }
            aberto = true;
            titulo = d->lbTitulo->text();
            // Hidden radio buttons are skipped, so legendas holds only the shown options, top to
            // bottom.
            for (QRadioButton* r : {d->rbOpcao1, d->rbOpcao2, d->rbOpcao3, d->rbOpcao4})
                if (!r->isHidden())
                    legendas << r->text();
            if (opcao == 0) {
                QTest::mouseClick(d->bbCancelar, Qt::LeftButton);
                return;
            }
            (opcao == 1 ? d->rbOpcao1 : d->rbOpcao2)->setChecked(true);
            QTest::mouseClick(d->bbVisualizar, Qt::LeftButton);
            // If the dialog is still showing after the preview, reject closes it so the modal loop
            // returns and the click below finishes.
            if (d->isVisible())
                d->reject();
        };
        // When editing, no dialog is expected, so no callback is armed.
        if (!editando)
            QTimer::singleShot(0, qApp, quandoAberto);
        QTest::mouseClick(t.bbImprimir, Qt::LeftButton);

        // aberto is set only once the callback has found the dialog.
        QCOMPARE(aberto, !editando);
        if (!editando) {
            QCOMPARE(titulo, QStringLiteral("Impressos"));
            QCOMPARE(legendas, opcoes);
        } else {
            QCOMPARE(m->msgs.textos(QStringLiteral("aviso")), QStringList{s("Confirme ou cancele as alterações!")});
            // The pending edit is dropped so the table is not left in edit state at teardown.
            m->fb->tbCliente->Cancel();
        }
        // An empty expected sheet means nothing reached the preview; otherwise exactly one title
        // did.
        QCOMPARE(m_visualizados, impresso.isEmpty() ? QStringList{} : QStringList{impresso});
        // No error-level message may appear; on failure, every message is printed.
        QVERIFY2(m->msgs.textos(QStringLiteral("erro")).isEmpty(), qPrintable(TodasMensagens(m->msgs)));
    }
};

QTEST_MAIN(TstImpressosClienteGui)
#include "tst_impressos_cliente_gui.moc"
