// The GUI side of the message interface and the progress dialog: notices that stack and close by
// themselves, questions with custom buttons answered by clicking, and a long operation that stays
// responsive, asks before cancelling and ends silently when the user confirms.
#include "TesteUtil.h"
#include "app/ui/MensagensGui.h"
#include "app/ui/Progresso.h"

#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

// Every slot drives the real dialogs; the progresso member is built before any slot runs and lives
// until all of them have finished, so the progress calls always have a dialog to show.
class TstMensagensGui : public QObject {
    Q_OBJECT
    ProgressoGui progresso;   // the window installs it at start-up
private Q_SLOTS:
    void avisosEmpilhamEFechamSozinhos()
    {
        // A visible 900x600 window is the parent the notices must attach to; the checks below
        // require both notices to be its children and to lie inside its rect.
        QWidget janela;
        janela.resize(900, 600);
        janela.show();
        MensagensGui gui;
        // DefinirMensagens hands back the interface it replaces, which is put back right after the
        // two notices so nothing keeps pointing at the local gui once it goes out of scope.
        Mensagens* antes = DefinirMensagens(&gui);
        Msg().notificar(QStringLiteral("Cliente gravado!"));
        // The carriage return in this text comes back as a newline in the label, so a notice turns
        // "\r" into a line break.
        Msg().notificar(QStringLiteral("Parcelas geradas:\r3 parcelas mensais"));
        DefinirMensagens(antes);

        // The order is creation order: index 0 holds the first text and index 1 the second.
        const QList<TAviso*> avisos = TAviso::ativos();
        QCOMPARE(avisos.size(), 2);
        QCOMPARE(avisos[0]->parentWidget(), &janela);
        QCOMPARE(avisos[0]->findChild<QLabel*>()->text(), QStringLiteral("Cliente gravado!"));
        QCOMPARE(avisos[1]->findChild<QLabel*>()->text(), QStringLiteral("Parcelas geradas:\n3 parcelas mensais"));
        QVERIFY(avisos[0]->isVisible() && avisos[1]->isVisible());
        // Disjoint rectangles are what "stacking" means here: the second notice sits beside the
        // first instead of over it.
        QVERIFY(!avisos[0]->geometry().intersects(avisos[1]->geometry()));
        QVERIFY(janela.rect().contains(avisos[0]->geometry()));
        QVERIFY(janela.rect().contains(avisos[1]->geometry()));
        // A two-character text and a 200-character text both get a duration between 1500 and 2500
        // ms, so the duration stays in that range whatever the length.
        for (const QString& t : {QStringLiteral("ok"), QString(200, QLatin1Char('x'))}) {
            QVERIFY(TAviso::duracaoMs(t) >= 1500);
            QVERIFY(TAviso::duracaoMs(t) <= 2500);
        }
        // 6000 ms is more than twice the longest duration, enough for both notices to close by
        // themselves.
        QTRY_VERIFY_WITH_TIMEOUT(TAviso::ativos().isEmpty(), 6000);
    }

    void botoesDevolvemOIndiceClicado()
    {
        MensagensGui gui;
        QStringList legendas;
        // The zero-delay timer fires inside the modal loop that botoes starts, so the lambda finds
        // the box as the active modal widget; without it the call below would wait forever for a
        // click.
        QTimer::singleShot(0, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            QCOMPARE(box->textFormat(), Qt::PlainText);
            for (QAbstractButton* b : box->buttons())
                legendas << b->text();
            // "&Backup" is the third caption passed, so the click must make botoes return 2, the
            // index in the given list.
            for (QAbstractButton* b : box->buttons())
                if (b->text() == QLatin1String("&Backup"))
                    b->click();
        });
        const int r = gui.botoes(QStringLiteral("Confirma?"), TipoMensagem::Aviso,
                                 {QStringLiteral("&Sim"), QStringLiteral("&Cancelar"), QStringLiteral("&Backup")});
        QCOMPARE(r, 2);
        // The box may place buttons in an order other than the one passed; sorting checks only
        // that all three captions appear.
        legendas.sort();
        QCOMPARE(legendas, (QStringList{"&Backup", "&Cancelar", "&Sim"}));
    }

    void progressoChegaAoFimEAvisa()
    {
        MensagensGravadas msgs;
        // The total is 3 and the last argument is false, and with these arguments the Cancel
        // button stays hidden.
        MostrarProgresso(QStringLiteral("Importando"), QStringLiteral("Importação concluída!"), 3, false);
        TProgressForm* p = ProgressoAtual();
        QVERIFY(p && p->isVisible());
        QCOMPARE(p->windowTitle(), QStringLiteral("Importando"));
        QVERIFY(p->bbCancelar->isHidden());
        // A second dialog is never stacked over the first.
        MostrarProgresso(QStringLiteral("Outro"), QString(), 10, true);
        QCOMPARE(ProgressoAtual(), p);
        // Reaching the total of 3 closes the dialog by itself and sends the end text once as a
        // notice.
        for (int i = 1; i <= 3; ++i)
            AtualizarProgresso(i);
        QVERIFY(!ProgressoAtual());
        QCOMPARE(msgs.textos(QStringLiteral("notificar")), QStringList{"Importação concluída!"});

        // A total of 0 shows no dialog at all.
        MostrarProgresso(QStringLiteral("Vazio"), QString(), 0, true);
        QVERIFY(!ProgressoAtual());
        MostrarProgresso(QStringLiteral("Curto"), QStringLiteral("ok"), 1, true);
        AtualizarProgresso(1);
        // After the second dialog ends, the notice count is still 1 from the first run; its end
        // text "ok" sent no notice.
        QCOMPARE(msgs.textos(QStringLiteral("notificar")).size(), 1);   // two characters are not shown
    }

    void cancelarPerguntaEInterrompe()
    {
        MensagensGravadas msgs;
        MostrarProgresso(QStringLiteral("Convertendo"), QStringLiteral("Fim"), 100, true);
        // QPointer turns null when the dialog is destroyed, which is how the check further down
        // sees that cancelling closed it.
        QPointer<TProgressForm> p = ProgressoAtual();
        // The click arrives as a pending event: only a dialog that lets events run sees it.
        QMetaObject::invokeMethod(p->bbCancelar, &QPushButton::click, Qt::QueuedConnection);
        // Answer 0 declines the cancellation, so the dialog keeps going and its bar reaches the
        // value just set.
        msgs.respostas = {0};
        AtualizarProgresso(1);
        QCOMPARE(msgs.textos(QStringLiteral("pergunta")).size(), 1);
        QVERIFY(msgs.textos(QStringLiteral("pergunta"))[0].endsWith(QStringLiteral("Confirma o cancelamento ?")));
        QVERIFY(p && p->isVisible());
        QVERIFY(p->windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(p->pbProgresso->value(), 1);

        QMetaObject::invokeMethod(p->bbCancelar, &QPushButton::click, Qt::QueuedConnection);
        // Answer 1 confirms, so the next update throws Abortar and the remaining updates up to 100
        // never run.
        msgs.respostas = {1};
        bool interrompida = false;
        try {
            for (int i = 2; i <= 100; ++i)
                AtualizarProgresso(i);
        } catch (const Abortar&) {
            interrompida = true;
        }
        QVERIFY(interrompida);
        QVERIFY(p.isNull());
        QVERIFY(!ProgressoAtual());
        // Only "Cancelado !" is notified; the end text "Fim" is not sent after a cancellation.
        QCOMPARE(msgs.textos(QStringLiteral("notificar")), QStringList{"Cancelado !"});
        FecharProgresso();   // nothing showing: no effect
    }
};

QTEST_MAIN(TstMensagensGui)
#include "tst_gui_mensagens.moc"
