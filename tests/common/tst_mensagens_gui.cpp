// The GUI side of the message interface and the progress dialog: notices that stack and close by
// themselves, boxes that show their title and press their default button on Enter, questions with custom
// buttons answered by clicking, and a long operation that stays responsive, asks before cancelling ("Não"
// by default) and ends silently when the user confirms.
#include "LojasTeste.h"
#include "TesteUtil.h"
#include "app/Inicializacao.h"
#include "common/ui/MensagensGui.h"
#include "app/ui/TTelaPrincipal.h"
#include "common/ui/ProgressoGui.h"
#include "app/ui/TabelaTelas.h"
#include "common/Inifile.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <QtTest>

namespace {
// Runs `acao` on the next message box that opens (polling: the box may open after other pending events).
void naProximaCaixa(QObject* dono, std::function<void(QMessageBox*)> acao)
{
    // Parenting the timer to dono keeps it from outliving the test object if no box ever opens. It
    // polls every 10 ms because the box runs inside a blocking call that only returns once the box
    // is answered.
    auto* t = new QTimer(dono);
    t->setInterval(10);
    QObject::connect(t, &QTimer::timeout, dono, [t, acao] {
        // Each tick looks at the active modal widget; other modal widgets are passed over until a
        // QMessageBox is on top.
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            t->stop();
            // deleteLater is used because the timer is still inside its own timeout handler. It is
            // stopped first so it does not fire again while acao runs.
            t->deleteLater();
            acao(box);
        }
    });
    t->start();
}
}

// Tests that install MensagensGui through DefinirMensagens put the previous handler back before
// asserting. A failing check therefore never leaves a handler pointing at a destroyed local.
class TstMensagensGui : public QObject {
    Q_OBJECT
    ProgressoGui progresso;   // the window installs it at start-up
private Q_SLOTS:
    void avisosEmpilhamEFechamSozinhos()
    {
        // A visible 900x600 window is needed so the notices have a widget to sit in and an area to
        // fit inside.
        QWidget janela;
        janela.resize(900, 600);
        janela.show();
        MensagensGui gui;
        // DefinirMensagens returns the handler it replaced; it is put back right after the two
        // notices so the local gui is never left installed.
        Mensagens* antes = DefinirMensagens(&gui);
        Msg().notificar(QStringLiteral("Cliente gravado!"));
        // The "\r" in this text is shown as "\n" in the label (checked below).
        Msg().notificar(QStringLiteral("Parcelas geradas:\r3 parcelas mensais"));
        DefinirMensagens(antes);

        // ativos is read right away, before any waiting, so both notices are still listed, the
        // first one raised at index 0.
        const QList<TAviso*> avisos = TAviso::ativos();
        QCOMPARE(avisos.size(), 2);
        QCOMPARE(avisos[0]->parentWidget(), &janela);
        QCOMPARE(avisos[0]->findChild<QLabel*>()->text(), QStringLiteral("Cliente gravado!"));
        QCOMPARE(avisos[1]->findChild<QLabel*>()->text(), QStringLiteral("Parcelas geradas:\n3 parcelas mensais"));
        QVERIFY(avisos[0]->isVisible() && avisos[1]->isVisible());
        // The second notice is placed clear of the first, and both lie fully inside the window's
        // rect.
        QVERIFY(!avisos[0]->geometry().intersects(avisos[1]->geometry()));
        QVERIFY(janela.rect().contains(avisos[0]->geometry()));
        QVERIFY(janela.rect().contains(avisos[1]->geometry()));
        // The duration stays between 1.5 and 2.5 s whatever the length, from a 2-character text up
        // to 200 characters.
        for (const QString& t : {QStringLiteral("ok"), QString(200, QLatin1Char('x'))}) {
            QVERIFY(TAviso::duracaoMs(t) >= 1500);
            QVERIFY(TAviso::duracaoMs(t) <= 2500);
        }
        // The event loop is spun for up to 6 s, which covers even two 2.5 s notices run back to
        // back.
        QTRY_VERIFY_WITH_TIMEOUT(TAviso::ativos().isEmpty(), 6000);
    }

    // A notice goes inside the form that raised it (here a modal form over the main window); a brief one
    // stays 0.5 to 1 s.
    void avisoDentroDoFormulario()
    {
        QWidget janela;
        janela.resize(900, 600);
        janela.show();
        QDialog formulario(&janela);
        formulario.resize(500, 400);
        formulario.open();
        // open() shows the form window-modal without blocking. The wait makes the form the active
        // modal widget before the notice is raised, so the form is where the notice lands.
        QTRY_COMPARE(QApplication::activeModalWidget(), &formulario);
        MensagensGui gui;
        Mensagens* antes = DefinirMensagens(&gui);
        NotificarBreve(QStringLiteral("Parcela recebida com sucesso!"));
        DefinirMensagens(antes);
        const QList<TAviso*> avisos = TAviso::ativos();
        QCOMPARE(avisos.size(), 1);
        QCOMPARE(avisos[0]->parentWidget(), &formulario);
        QVERIFY(formulario.rect().contains(avisos[0]->geometry()));
        // NotificarBreve gives the notice its brief time of 0.5 to 1 s instead of the 1.5 to 2.5 s
        // of notificar.
        QVERIFY(avisos[0]->duracao() >= 500 && avisos[0]->duracao() <= 1000);
        for (const QString& t : {QStringLiteral("ok"), QString(200, QLatin1Char('x'))}) {
            QVERIFY(TAviso::duracaoBreveMs(t) >= 500);
            QVERIFY(TAviso::duracaoBreveMs(t) <= 1000);
        }
        // Waiting up to 3 s leaves room beyond the 1 s maximum before the form is rejected.
        QTRY_VERIFY_WITH_TIMEOUT(TAviso::ativos().isEmpty(), 3000);
        formulario.reject();
    }

    // Fault: a notice raised by a form right before it closed went away with the form, unseen. It moves to
    // the window beneath for the rest of its time.
    void avisoDeFormularioQueFechaPassaParaAJanelaDeBaixo()
    {
        QWidget janela;
        janela.resize(900, 600);
        janela.show();
        // The form is heap-allocated so it can be deleted mid-test; its destruction is what the
        // notice must survive.
        auto* formulario = new QDialog(&janela);
        formulario->resize(500, 400);
        formulario->open();
        QTRY_COMPARE(QApplication::activeModalWidget(), formulario);
        MensagensGui gui;
        Mensagens* antes = DefinirMensagens(&gui);
        Msg().notificar(QStringLiteral("Configuração gravada com sucesso!"));
        DefinirMensagens(antes);
        QCOMPARE(TAviso::ativos().size(), 1);
        // Before closing, the notice belongs to the form that was modal when it was raised.
        QCOMPARE(TAviso::ativos().constFirst()->parentWidget(), formulario);
        formulario->accept();
        // accept only hides the dialog and the delete destroys it. By then the notice must have
        // been reparented to janela, not destroyed with its former parent.
        delete formulario;
        const QList<TAviso*> avisos = TAviso::ativos();
        QCOMPARE(avisos.size(), 1);
        QCOMPARE(avisos[0]->parentWidget(), &janela);
        QVERIFY(avisos[0]->isVisible());
        QVERIFY(janela.rect().contains(avisos[0]->geometry()));
        QTRY_VERIFY_WITH_TIMEOUT(TAviso::ativos().isEmpty(), 6000);
    }

    void botoesDevolvemOIndiceClicado()
    {
        MensagensGui gui;
        QStringList legendas;
        // A zero-delay single shot fires once the box's own event loop is running, since botoes
        // blocks until answered; the box is then the active modal widget.
        QTimer::singleShot(0, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            // Plain-text format means any markup in the text is shown literally.
            QCOMPARE(box->textFormat(), Qt::PlainText);
            for (QAbstractButton* b : box->buttons())
                legendas << b->text();
            // The button is found by caption, not position, since QMessageBox lays out buttons by
            // role. The returned index therefore follows the caption list, not the screen order.
            for (QAbstractButton* b : box->buttons())
                if (b->text() == QLatin1String("&Backup"))
                    b->click();
        });
        const int r = gui.botoes(QStringLiteral("Confirma?"), TipoMensagem::Aviso,
                                 {QStringLiteral("&Sim"), QStringLiteral("&Cancelar"), QStringLiteral("&Backup")});
        // "&Backup" is third in the list passed to botoes, so the result is its index 2.
        QCOMPARE(r, 2);
        // Sorted before comparing because the box's button order need not match the order given.
        legendas.sort();
        QCOMPARE(legendas, (QStringList{"&Backup", "&Cancelar", "&Sim"}));
    }

    void caixaMostraTituloEPadrao_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QStringList>("legendas");
        QTest::addColumn<int>("padrao");
        QTest::addColumn<QString>("tituloVisto");
        QTest::addColumn<QStringList>("legendasVistas");
        // The rows cover default titles per type (an empty titulo gives "Confirmação", "Aviso" or
        // "Erro") and default captions. A confirmation with no captions gets "&Sim"/"&Não"; error
        // and information boxes get a single "OK".
        const int conf = int(TipoMensagem::Confirmacao);
        QTest::newRow("pergunta com Não por padrão") << conf << QStringLiteral("Cancelar operação") << QStringList() << 1
                                                    << QStringLiteral("Cancelar operação") << QStringList{"&Sim", "&Não"};
        QTest::newRow("pergunta com Sim por padrão") << conf << QString() << QStringList() << 0
                                                    << QStringLiteral("Confirmação") << QStringList{"&Sim", "&Não"};
        QTest::newRow("OK e Cancelar, OK por padrão") << conf << QStringLiteral("Backup rápido dos dados")
                                                     << QStringList{"OK", "Cancelar"} << 0
                                                     << QStringLiteral("Backup rápido dos dados") << QStringList{"OK", "Cancelar"};
        QTest::newRow("três botões, o último por padrão") << int(TipoMensagem::Aviso) << QString()
                                                         << QStringList{"&Sim", "&Cancelar", "&Backup"} << 2
                                                         << QStringLiteral("Aviso") << QStringList{"&Sim", "&Cancelar", "&Backup"};
        QTest::newRow("erro") << int(TipoMensagem::Erro) << QString() << QStringList() << 0
                              << QStringLiteral("Erro") << QStringList{"OK"};
        QTest::newRow("informação com título") << int(TipoMensagem::Informacao) << QStringLiteral("Velora") << QStringList() << 0
                                              << QStringLiteral("Velora") << QStringList{"OK"};
    }
    void caixaMostraTituloEPadrao()
    {
        QFETCH(int, tipo);
        QFETCH(QString, titulo);
        QFETCH(QStringList, legendas);
        QFETCH(int, padrao);
        QFETCH(QString, tituloVisto);
        QFETCH(QStringList, legendasVistas);
        MensagensGui gui;
        QString visto, padraoVisto;
        QStringList vistas;
        naProximaCaixa(this, [&](QMessageBox* box) {
            visto = box->windowTitle();
            for (QAbstractButton* b : box->buttons())
                vistas << b->text();
            // Everything is captured before Enter is pressed, since the box closes as soon as the
            // key is handled.
            padraoVisto = box->defaultButton() ? box->defaultButton()->text() : QString();
            // Enter answers with the default button.
            QTest::keyClick(box, Qt::Key_Return);
        });
        // mostrar blocks until the poller presses Return, then returns the index of the pressed
        // caption.
        const int r = gui.mostrar({TipoMensagem(tipo), titulo, QStringLiteral("Texto\rem duas linhas"), legendas, padrao});
        QCOMPARE(visto, tituloVisto);
        vistas.sort();
        legendasVistas.sort();
        QCOMPARE(vistas, legendasVistas);
        // LegendasDe gives the captions the box will show, default ones included, so padrao
        // indexes into them. For example, the captionless confirmation with padrao 1 expects
        // "&Não".
        QCOMPARE(padraoVisto, LegendasDe({TipoMensagem(tipo), titulo, {}, legendas, padrao}).at(padrao));
        // Enter presses the default button, so in every row the return value equals padrao.
        QCOMPARE(r, padrao);
    }

    // A destructive question's refusal is the box's default and focused button, whatever `padrao` says, so
    // Enter answers "Não" ("Cancelar" when those are the buttons).
    void perguntaDestrutivaRecusaComEnter_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QStringList>("legendas");
        QTest::addColumn<int>("padrao");
        QTest::addColumn<QString>("recusa");
        QTest::addColumn<int>("resposta");
        // padrao is 0 in every row, pointing at the accepting caption, yet Enter must hit the
        // refusal at index 1.
        QTest::newRow("confirmação") << int(TipoMensagem::Confirmacao) << QStringList() << 0 << QStringLiteral("&Não") << 1;
        QTest::newRow("aviso com Sim e Não") << int(TipoMensagem::Aviso) << QStringList{"&Sim", "&Não"} << 0 << QStringLiteral("&Não") << 1;
        QTest::newRow("OK e Cancelar") << int(TipoMensagem::Confirmacao) << QStringList{"OK", "Cancelar"} << 0 << QStringLiteral("Cancelar") << 1;
    }
    void perguntaDestrutivaRecusaComEnter()
    {
        QFETCH(int, tipo);
        QFETCH(QStringList, legendas);
        QFETCH(int, padrao);
        QFETCH(QString, recusa);
        QFETCH(int, resposta);
        MensagensGui gui;
        QString padraoVisto, focoVisto;
        naProximaCaixa(this, [&](QMessageBox* box) {
            padraoVisto = box->defaultButton() ? box->defaultButton()->text() : QString();
            // The focused button is checked as well as the default one: both must be the refusal
            // so that Enter cannot reach the accepting button through focus.
            auto* foco = qobject_cast<QAbstractButton*>(box->focusWidget());
            focoVisto = foco ? foco->text() : QString();
            QTest::keyClick(box, Qt::Key_Return);
        });
        Mensagem m{TipoMensagem(tipo), QString(), QStringLiteral("Apagar tudo?"), legendas, padrao};
        m.destrutiva = true;
        QCOMPARE(gui.mostrar(m), resposta);
        QCOMPARE(padraoVisto, recusa);
        QCOMPARE(focoVisto, recusa);
        // The interface's own destructive question, as the call sites ask it.
        naProximaCaixa(this, [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Return); });
        // perguntaDestrutiva returns false for the refusal, so Enter on its box must give false.
        QVERIFY(!gui.perguntaDestrutiva(QStringLiteral("Excluir?"), TipoMensagem(tipo)));
    }

    void escapeRecusa()
    {
        // Escape is "Não" on a yes/no question, never the default "Sim".
        MensagensGui gui;
        // Escape must map to the refusal, so the result is 1 even though 0 was passed as padrao.
        naProximaCaixa(this, [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); });
        QCOMPARE(gui.mostrar({TipoMensagem::Confirmacao, QString(), QStringLiteral("Apagar?"), {}, 0}), 1);
        naProximaCaixa(this, [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); });
        // pergunta returns a bool, and Escape on it yields false.
        QVERIFY(!gui.pergunta(QStringLiteral("Apagar?")));
    }

    void progressoChegaAoFimEAvisa()
    {
        MensagensGravadas msgs;
        // The total is 3 and the last argument is false, which leaves bbCancelar hidden.
        MostrarProgresso(QStringLiteral("Importando"), QStringLiteral("Importação concluída!"), 3, false);
        TProgressForm* p = ProgressoAtual();
        QVERIFY(p && p->isVisible());
        QCOMPARE(p->windowTitle(), QStringLiteral("Importando"));
        QVERIFY(p->bbCancelar->isHidden());
        // A second dialog is never stacked over the first.
        MostrarProgresso(QStringLiteral("Outro"), QString(), 10, true);
        QCOMPARE(ProgressoAtual(), p);
        // Reaching the total (3 of 3) closes the dialog and raises the final text as a notice
        // once.
        for (int i = 1; i <= 3; ++i)
            AtualizarProgresso(i);
        QVERIFY(!ProgressoAtual());
        QCOMPARE(msgs.textos(QStringLiteral("notificar")), QStringList{"Importação concluída!"});

        // A total of 0 shows no dialog at all.
        MostrarProgresso(QStringLiteral("Vazio"), QString(), 0, true);
        QVERIFY(!ProgressoAtual());
        MostrarProgresso(QStringLiteral("Curto"), QStringLiteral("ok"), 1, true);
        AtualizarProgresso(1);
        // The count stays at 1: the two-character "ok" is not raised when the one-step run
        // finishes.
        QCOMPARE(msgs.textos(QStringLiteral("notificar")).size(), 1);   // two characters are not shown
    }

    void cancelarPerguntaEInterrompe()
    {
        MensagensGravadas msgs;
        MostrarProgresso(QStringLiteral("Convertendo"), QStringLiteral("Fim"), 100, true);
        // The QPointer goes null when the dialog is destroyed, which lets the test see that
        // confirming a cancel deletes it.
        QPointer<TProgressForm> p = ProgressoAtual();
        // The click arrives as a pending event: only a dialog that lets events run sees it.
        QMetaObject::invokeMethod(p->bbCancelar, &QPushButton::click, Qt::QueuedConnection);
        // With the recorded answer 0 the operation keeps running, as the dialog is still visible
        // at value 1 below. The answer 1 given further down stops it.
        msgs.respostas = {0};
        AtualizarProgresso(1);
        QCOMPARE(msgs.textos(QStringLiteral("pergunta")).size(), 1);
        QVERIFY(msgs.textos(QStringLiteral("pergunta"))[0].endsWith(QStringLiteral("Confirma o cancelamento ?")));
        QVERIFY(msgs.mensagens.first().destrutiva);
        QCOMPARE(msgs.mensagens.first().padrao, 1);   // "Não"
        QVERIFY(p && p->isVisible());
        QVERIFY(p->windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(p->pbProgresso->value(), 1);

        QMetaObject::invokeMethod(p->bbCancelar, &QPushButton::click, Qt::QueuedConnection);
        msgs.respostas = {1};
        bool interrompida = false;
        // The loop never reaches 100: Abortar is thrown from inside AtualizarProgresso once the
        // second queued click is answered, so interrompida ends true.
        try {
            for (int i = 2; i <= 100; ++i)
                AtualizarProgresso(i);
        } catch (const Abortar&) {
            interrompida = true;
        }
        QVERIFY(interrompida);
        // Stopping destroys the dialog and clears the current one; the closing text "Fim" is not
        // raised as a notice.
        QVERIFY(p.isNull());
        QVERIFY(!ProgressoAtual());
        // The question carries its title and "Não" as the default; "Cancelado !" is a box, not a notice.
        for (const MensagemGravada& m : std::as_const(msgs.mensagens)) {
            if (m.tipo != QLatin1String("pergunta"))
                continue;
            QCOMPARE(m.titulo, QStringLiteral("Cancelar operação"));
            QCOMPARE(m.legendas, (QStringList{"&Sim", "&Não"}));
            QCOMPARE(m.padrao, 1);
        }
        // "Cancelado !" arrives as an information box, and no notice is raised because the run was
        // cut short.
        QCOMPARE(msgs.textos(QStringLiteral("informacao")), QStringList{"Cancelado !"});
        QVERIFY(msgs.textos(QStringLiteral("notificar")).isEmpty());
        FecharProgresso();   // nothing showing: no effect
    }

    // Fault: Enter on the cancel question confirmed it, stopping an import half-way.
    void enterNaPerguntaDeCancelarContinua()
    {
        MensagensGui gui;
        Mensagens* antes = DefinirMensagens(&gui);
        // The real MensagensGui is used here so the question is a true QMessageBox and Enter
        // reaches its default button.
        MostrarProgresso(QStringLiteral("Importando"), QString(), 10, true);
        QPointer<TProgressForm> p = ProgressoAtual();
        QVERIFY(p);
        QString titulo;
        naProximaCaixa(this, [&](QMessageBox* box) {
            titulo = box->windowTitle();
            QTest::keyClick(box, Qt::Key_Return);
        });
        // The click is queued after the poller is armed. AtualizarProgresso(1) runs the pending
        // events, the click opens the question, and the poller presses Return on it.
        QMetaObject::invokeMethod(p->bbCancelar, &QPushButton::click, Qt::QueuedConnection);
        bool interrompida = false;
        try {
            AtualizarProgresso(1);
        } catch (const Abortar&) {
            interrompida = true;
        }
        DefinirMensagens(antes);
        QCOMPARE(titulo, QStringLiteral("Cancelar operação"));
        // Enter gave the refusal, so no Abortar was thrown and the dialog stayed at step 1.
        // FecharProgresso then closes it so later tests start with no dialog current.
        QVERIFY(!interrompida);
        QVERIFY(p && p->isVisible());
        QCOMPARE(p->pbProgresso->value(), 1);
        FecharProgresso();
    }

    void backupRapidoPerguntaComTitulo()
    {
        PastaTeste pasta;
        MensagensGravadas msgs;
        // The destination was chosen before (the first use asks it: tst_backup_gui).
        GravarIni(QStringLiteral("fenlor"), QStringLiteral("Backup"), QStringLiteral("Disco"), QStringLiteral("0"));
        int backups = 0;
        // The "backup" action is replaced by a counter so only the question and its answer are
        // exercised. It is removed afterwards so the shared TabelaTelas singleton keeps no lambda
        // that refers to this local.
        TabelaTelas::instancia().registrarAcao(QStringLiteral("backup"), [&](const ContextoTela&, QWidget*) { ++backups; });
        // The window is built with no data modules; only AbrirEntrada's path to the registered
        // action is used.
        TTelaPrincipal w(nullptr, nullptr);
        msgs.respostas = {1};   // "Cancelar"
        w.AbrirEntrada(QStringLiteral("backup"));
        msgs.respostas = {0};   // "OK"
        w.AbrirEntrada(QStringLiteral("backup"));
        TabelaTelas::instancia().remover(QStringLiteral("backup"));
        // Only the answer 0 ("OK") runs the action, so two openings give one backup and two
        // recorded questions.
        QCOMPARE(backups, 1);
        QCOMPARE(msgs.mensagens.size(), 2);
        for (const MensagemGravada& m : std::as_const(msgs.mensagens)) {
            QVERIFY(m.texto.startsWith(QStringLiteral("O backup é sua única garantia")));
            QCOMPARE(m.titulo, QStringLiteral("Backup rápido dos dados"));
            QCOMPARE(m.legendas, (QStringList{"OK", "Cancelar"}));
            QCOMPARE(m.padrao, 0);
        }
    }

    // Fault: a store that did not open gave one "A conexão com o banco de dados está fechada." box per dataset
    // and then an empty window. It is reported once, and the window opens without it, saying nothing more.
    void lojaQueNaoAbreDizUmaVez()
    {
        PastaTeste pasta;
        // The store files are copied into the temporary folder, but the Firebird path set below
        // names a file that is never copied.
        for (const char* a : {"clientes.fdb", "clientes.sdb", "climsg.sdb"})
            QVERIFY(QFile::copy(ModeloLojas().filePath(QLatin1String(a)), pasta.caminho(QLatin1String(a))));
        GarantirRedeIni();
        GravarIni(QStringLiteral("rede"), QStringLiteral("Config"), QStringLiteral("DatabaseFB"), pasta.caminho(QStringLiteral("sumiu.fdb")));
        MensagensGravadas msgs;   // the question is answered "Não"
        // CriarModulos fails because the Firebird store cannot open; dmCliente stays null while
        // the SQLite module is still created.
        QVERIFY(!CriarModulos());
        QVERIFY(!dmCliente());
        QVERIFY(dmClienteSQL());
        // Exactly one question and one error are recorded, not one per dataset.
        QCOMPARE(msgs.textos(QStringLiteral("pergunta")).size(), 1);
        QCOMPARE(msgs.textos(QStringLiteral("erro")).size(), 1);
        // Cleared so the check below sees only what the window itself raises.
        msgs.limpar();
        {
            TTelaPrincipal w(dmCliente(), dmClienteSQL());
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            w.TelaInicial();
            QCoreApplication::processEvents();
            // On failure the message lists every recorded text, one per line.
            QVERIFY2(msgs.mensagens.isEmpty(), qPrintable(msgs.textos({}).join(QLatin1Char('\n'))));
            // The close question gets "&Sim" so the window really closes before it goes out of
            // scope.
            msgs.respostas = {0};   // "&Sim" to the close question
            w.close();
        }
        DestruirModulos();
        // The missing store file was not created along the way.
        QVERIFY(!QFile::exists(pasta.caminho(QStringLiteral("sumiu.fdb"))));
    }
};

QTEST_MAIN(TstMensagensGui)
#include "tst_mensagens_gui.moc"
