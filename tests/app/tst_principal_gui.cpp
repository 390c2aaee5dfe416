// The main window: entries reached from the keyboard wherever the focus is, entries whose screen has not
// registered, the status bar, the daily indicators, the 3.x warning, the close question with its backup,
// and a screenshot of the whole window in the build folder (also the manual's picture of it).
#include "Verificacoes.h"
#include "app/Inicializacao.h"
#include "common/Inifile.h"
#include "app/ui/Ladrilho.h"
#include "app/ui/TTelaPrincipal.h"
#include "app/ui/TabelaTelas.h"
#include "app/ui/TTDI.h"
#include "data/TdmCliente.h"
#include "data/TdmClienteSQL.h"

#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

// A page screen with an edit, so keys can be typed while the page has the focus.
class TelaPagina : public QWidget {
    Q_OBJECT
public:
    // Lays out a single line edit inside the page, so keys can be typed from a widget deep in the
    // tab host while the page is current. The edit is parented to the page, so it goes away with
    // the page.
    explicit TelaPagina(QWidget* pai = nullptr) : QWidget(pai)
    {
        auto* l = new QVBoxLayout(this);
        edt = new QLineEdit(this);
        l->addWidget(edt);
    }
    // Public so a test can find the page through qobject_cast, give this edit the focus and send
    // keys to it.
    QLineEdit* edt;
};
// The four subclasses add nothing but a class name. The tab host reports that name through
// ClassePagina, and the table rows compare it: for example F3 must leave "TelaListagem" current.
class TelaListagem : public TelaPagina { Q_OBJECT public: using TelaPagina::TelaPagina; };
class TelaAgenda : public TelaPagina { Q_OBJECT public: using TelaPagina::TelaPagina; };
class TelaRelatorios : public TelaPagina { Q_OBJECT public: using TelaPagina::TelaPagina; };
class TelaOpcoes : public TelaPagina { Q_OBJECT public: using TelaPagina::TelaPagina; };

// A modal screen that records its opening and closes itself once shown.
class TelaModal : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;
    // Shared by every modal subclass and kept across tests. init clears it, so each row sees only
    // the modals opened during that row, in opening order.
    static inline QStringList abertas;
protected:
    void showEvent(QShowEvent* e) override
    {
        QDialog::showEvent(e);
        // The name comes from the meta-object of the concrete class, so a subclass such as
        // TelaCadastro records "TelaCadastro" and not "TelaModal". Each subclass needs Q_OBJECT
        // for this.
        abertas << QString::fromLatin1(metaObject()->className());
        // The accept is queued with a zero timer rather than called inside showEvent. The dialog
        // is fully shown first and then closes on the next event loop turn, so a modal opening
        // ends without any input.
        QTimer::singleShot(0, this, &QDialog::accept);
    }
};
class TelaCadastro : public TelaModal { Q_OBJECT public: using TelaModal::TelaModal; };
// Screens made with a context keep the one they got.
class TelaComContexto : public TelaModal {
    Q_OBJECT
public:
    // The context is copied into a static member, so the test can still read what the screen table
    // passed once the dialog has accepted itself and closed.
    TelaComContexto(const ContextoTela& c, QWidget* pai) : TelaModal(pai) { recebido = c; }
    // Holds only the context of the last TelaComContexto made; each construction overwrites it.
    static inline ContextoTela recebido;
};
class PaginaComContexto : public TelaPagina {
    Q_OBJECT
public:
    // Unlike TelaComContexto, the page keeps its own copy. It stays open in the tab host, where
    // the test reaches it through FormularioAtual or Formulario(0).
    PaginaComContexto(const ContextoTela& c, QWidget* pai) : TelaPagina(pai), contexto(c) {}
    ContextoTela contexto;
};
class TelaTransferencia : public TelaModal { Q_OBJECT public: using TelaModal::TelaModal; };
class TelaTarefas : public TelaModal { Q_OBJECT public: using TelaModal::TelaModal; };

namespace {
// Compared exactly with the first recorded message, carriage returns included, so any change to
// the close question's wording must be made here too.
const QString kPerguntaFechar = QStringLiteral(
    "FAÇA SEMPRE cópia de segurança (BACKUP) dos dados e\rarmazene o arquivo em um LOCAL DIFERENTE deste computador!\r\r"
    "Clique no botão Backup para a cópia automática\re encerramento do programa.\r\rConfirma o encerramento do programa?");

// Called from init before every test function and data row. Tests that replace or remove an entry
// get these classes registered again under the same keys. "backup" is not registered here, so
// perguntaAoFechar registers or removes it itself.
void registrarTelas()
{
    TabelaTelas& r = TabelaTelas::instancia();
    r.registrarPagina<TelaListagem>(QStringLiteral("listagem"));
    r.registrarPagina<TelaAgenda>(QStringLiteral("agenda"));
    r.registrarPagina<TelaRelatorios>(QStringLiteral("relatorios"));
    r.registrarPagina<TelaOpcoes>(QStringLiteral("opcoes"));
    r.registrarModal<TelaCadastro>(QStringLiteral("cadastro"));
    r.registrarModal<TelaTransferencia>(QStringLiteral("transferencia"));
    r.registrarModal<TelaTarefas>(QStringLiteral("tarefas"));
}

}

class TstPrincipal : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        registrarTelas();
        TelaModal::abertas.clear();
    }

    void atalhosAlcancamAsTelasDeQualquerLugar_data()
    {
        QTest::addColumn<QKeySequence>("tecla");
        QTest::addColumn<QString>("pagina");   // class of the current page afterwards, or empty
        QTest::addColumn<QString>("modal");    // modal screen opened, or empty
        QTest::addColumn<QString>("tela");     // current-screen label
        // Each row expects either a page or a modal, never both. F4, F7 and Ctrl+T open modals
        // that close themselves, so their rows expect an empty page column and an empty screen
        // label.
        QTest::newRow("F3") << QKeySequence(Qt::Key_F3) << "TelaListagem" << "" << "Listagem de Clientes";
        QTest::newRow("F4") << QKeySequence(Qt::Key_F4) << "" << "TelaCadastro" << "";
        QTest::newRow("F5") << QKeySequence(Qt::Key_F5) << "TelaAgenda" << "" << "Agenda de Atendimentos";
        QTest::newRow("F6") << QKeySequence(Qt::Key_F6) << "TelaRelatorios" << "" << "Relatórios";
        QTest::newRow("F7") << QKeySequence(Qt::Key_F7) << "" << "TelaTransferencia" << "";
        QTest::newRow("F1") << QKeySequence(Qt::Key_F1) << "TelaOpcoes" << "" << "Opções";
        QTest::newRow("Ctrl+T") << QKeySequence(Qt::CTRL | Qt::Key_T) << "" << "TelaTarefas" << "";
    }
    void atalhosAlcancamAsTelasDeQualquerLugar()
    {
        QFETCH(QKeySequence, tecla);
        QFETCH(QString, pagina);
        QFETCH(QString, modal);
        QFETCH(QString, tela);
        PastaTeste pasta;
        MensagensGravadas msgs;
        // Null data modules: the keys, the screen table and the tab host are exercised without any
        // database.
        TTelaPrincipal w(nullptr, nullptr);
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // The focus sits in an edit of a page of the tab host.
        w.tdi()->MostrarFormulario(ClasseDe<TelaOpcoes>());
        auto* p = qobject_cast<TelaPagina*>(w.tdi()->FormularioAtual());
        QVERIFY(p);
        p->edt->setFocus();
        QTRY_VERIFY(p->edt->hasFocus());
        w.tdi()->MostrarFormulario(ClasseDe<TelaOpcoes>());

        // The sequence is sent to the edit itself, so each shortcut must reach the window from a
        // focused child. In the F1 row the expected page is TelaOpcoes, the one already showing.
        QTest::keySequence(p->edt, tecla);
        // Modal rows leave the current page unchecked, because the dialog closes itself and
        // whatever page was current stays current.
        if (!pagina.isEmpty())
            QCOMPARE(w.tdi()->ClassePagina(w.tdi()->PaginaAtual()), pagina);
        QCOMPARE(TelaModal::abertas, modal.isEmpty() ? QStringList() : QStringList{modal});
        QCOMPARE(w.lbTela->text(), tela);
        // No message box may come up for any of the keys.
        QVERIFY(msgs.mensagens.isEmpty());
    }

    // Pages and modal windows are made with the data modules, the window's navigation and the arguments
    // of the opening.
    void telasRecebemContexto()
    {
        PastaTeste pasta;
        MensagensGravadas msgs;
        ModulosCriados modulos;
        VERIFICAR_INICIO(modulos.ok, msgs);
        // Registering again under existing keys replaces TelaCadastro and TelaAgenda. AbrirEntrada
        // then builds these context-aware classes and hands them the modules, the navigation and
        // its arguments.
        TabelaTelas::instancia().registrarModal<TelaComContexto>(QStringLiteral("cadastro"));
        TabelaTelas::instancia().registrarPagina<PaginaComContexto>(QStringLiteral("agenda"));
        TTelaPrincipal w(dmCliente(), dmClienteSQL());
        w.show();

        w.AbrirEntrada(QStringLiteral("cadastro"), {{QStringLiteral("idCliente"), 7}});
        QCOMPARE(TelaModal::abertas, QStringList{"TelaComContexto"});
        QCOMPARE(TelaComContexto::recebido.dm, dmCliente());
        QCOMPARE(TelaComContexto::recebido.dmSQL, dmClienteSQL());
        // QCOMPARE needs both sides to have the same type, hence the cast of the window's
        // navigation to the pointer type the context stores.
        QCOMPARE(TelaComContexto::recebido.navegacao, static_cast<Navegacao*>(w.navegacao()));
        QCOMPARE(TelaComContexto::recebido.argumentos.value(QStringLiteral("idCliente")).toInt(), 7);

        w.AbrirEntrada(QStringLiteral("agenda"), {{QStringLiteral("dia"), QDate(2024, 3, 9)}});
        auto* p = qobject_cast<PaginaComContexto*>(w.tdi()->FormularioAtual());
        QVERIFY(p);
        QCOMPARE(p->contexto.dm, dmCliente());
        QCOMPARE(p->contexto.argumentos.value(QStringLiteral("dia")).toDate(), QDate(2024, 3, 9));
        // Answer 0 to the close question lets the window close, as in the "Sim" row of
        // perguntaAoFechar, so close returns true.
        msgs.respostas = {0};
        QVERIFY(w.close());
    }

    // The client list opens alone in the tab host and always in its normal mode, whatever a report left.
    void listagemSozinhaEmModoNormal()
    {
        PastaTeste pasta;
        MensagensGravadas msgs;
        // The listing is replaced by PaginaComContexto so the ModoLista argument the window passes
        // can be read back.
        TabelaTelas::instancia().registrarPagina<PaginaComContexto>(QStringLiteral("listagem"));
        TTelaPrincipal w(nullptr, nullptr);
        w.show();
        // Agenda and reports are opened first so the host holds other pages. Opening the list must
        // still leave Quantidade at 1.
        w.AbrirEntrada(QStringLiteral("agenda"));
        w.AbrirEntrada(QStringLiteral("relatorios"));
        w.AbrirEntrada(QStringLiteral("listagem"));
        QCOMPARE(w.tdi()->Quantidade(), 1);
        QCOMPARE(w.tdi()->ClassePagina(0), QStringLiteral("PaginaComContexto"));
        auto* lista = qobject_cast<PaginaComContexto*>(w.tdi()->Formulario(0));
        QVERIFY(lista);
        // Mode 0 even though a report page was open before.
        QCOMPARE(lista->contexto.argumentos.value(Argumento::ModoLista).toInt(), 0);
        QCOMPARE(w.lbTela->text(), QStringLiteral("Listagem de Clientes"));
        // The report catalogue's way in keeps the mode it chose, alone in the host too.
        AbrirListaClientes(w.Contexto(), 2);
        QCOMPARE(w.tdi()->Quantidade(), 1);
        lista = qobject_cast<PaginaComContexto*>(w.tdi()->Formulario(0));
        QVERIFY(lista);
        QCOMPARE(lista->contexto.argumentos.value(Argumento::ModoLista).toInt(), 2);
        msgs.respostas = {0};
        QVERIFY(w.close());
    }

    void segundoCliqueNaAgendaNaoAbreOutra()
    {
        PastaTeste pasta;
        TTelaPrincipal w(nullptr, nullptr);
        w.show();
        TLadrilho* agenda = w.ladrilho(QStringLiteral("agenda"));
        QTest::mouseClick(agenda, Qt::LeftButton);
        // TelaInicial returns to the summary page (TFormPadrao) and clears the label, so the
        // clicks below start from the summary.
        w.TelaInicial();
        QVERIFY(w.lbTela->text().isEmpty());
        QCOMPARE(w.tdi()->ClassePagina(w.tdi()->PaginaAtual()), QStringLiteral("TFormPadrao"));
        // Two clicks in a row. The loop below must then count a single TelaAgenda, which must also
        // be the current page.
        QTest::mouseClick(agenda, Qt::LeftButton);
        QTest::mouseClick(agenda, Qt::LeftButton);
        int agendas = 0;
        for (int i = 0; i < w.tdi()->Quantidade(); ++i)
            agendas += w.tdi()->ClassePagina(i) == QLatin1String("TelaAgenda");
        QCOMPARE(agendas, 1);
        QCOMPARE(w.tdi()->ClassePagina(w.tdi()->PaginaAtual()), QStringLiteral("TelaAgenda"));
    }

    void telaNaoRegistradaFicaDesabilitadaEDizPorque()
    {
        PastaTeste pasta;
        // The entry is removed before the window is built, so its action and its tile start
        // disabled.
        TabelaTelas::instancia().remover(QStringLiteral("agenda"));
        TTelaPrincipal w(nullptr, nullptr);
        w.show();
        QAction* a = w.acao(QStringLiteral("agenda"));
        QVERIFY(!a->isEnabled());
        // The action's tooltip is exactly the unavailable text. The tile's tooltip only ends with
        // it, after the tile's own text.
        QCOMPARE(a->toolTip(), TextoTelaIndisponivel());
        TLadrilho* t = w.ladrilho(QStringLiteral("agenda"));
        QVERIFY(!t->disponivel());
        QVERIFY(t->toolTip().endsWith(TextoTelaIndisponivel()));
        // A click on an unavailable tile opens nothing.
        QTest::mouseClick(t, Qt::LeftButton);
        QCOMPARE(w.tdi()->Quantidade(), 1);   // only the summary

        // A screen that registers later is available at once.
        TabelaTelas::instancia().registrarPagina<TelaAgenda>(QStringLiteral("agenda"));
        QVERIFY(a->isEnabled());
        QVERIFY(t->disponivel());
        QCOMPARE(t->toolTip(), QStringLiteral("Agenda de Atendimentos ( F5 )"));
    }

    void painelDoBancoDeDados_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("banco");
        QTest::addColumn<QString>("esperado");
        // painel[2] joins host and path with a colon, "SERVIDOR" + ":" +
        // "C:\\DADOS\\CLIENTES.FDB". With an empty host it shows the path alone, as in the "local"
        // row.
        QTest::newRow("servidor") << "SERVIDOR" << "C:\\DADOS\\CLIENTES.FDB" << "SERVIDOR:C:\\DADOS\\CLIENTES.FDB";
        QTest::newRow("local") << "" << "/Dados/Clientes.FDB" << "/Dados/Clientes.FDB";
    }
    void painelDoBancoDeDados()
    {
        QFETCH(QString, host);
        QFETCH(QString, banco);
        QFETCH(QString, esperado);
        PastaTeste pasta;
        GravarIni(QStringLiteral("rede"), QStringLiteral("Config"), QStringLiteral("Hostname"), host);
        GravarIni(QStringLiteral("rede"), QStringLiteral("Config"), QStringLiteral("DatabaseFB"), banco);
        TTelaPrincipal w(nullptr, nullptr);
        w.show();
        QCOMPARE(w.painel[2]->text(), esperado);
        // qMin(5, size) equals size only when size is 5 or less, so panel 1 holds at most five
        // characters; the next line rules out an empty text.
        QCOMPARE(w.painel[1]->text().size(), qMin<qsizetype>(5, w.painel[1]->text().size()));
        QVERIFY(!w.painel[1]->text().isEmpty());
    }

    void perguntaAoFechar_data()
    {
        QTest::addColumn<QVector<int>>("respostas");
        QTest::addColumn<bool>("comBackup");      // the quick backup has registered
        QTest::addColumn<bool>("fecha");
        QTest::addColumn<bool>("backupFeito");
        // respostas are the button indexes given to successive boxes. In the first box 0 is Sim, 1
        // Cancelar and 2 Backup. For example "Backup e OK", {2, 0}: Backup, then 0 on the
        // reminder, so the action runs once and the window closes. An empty list leaves the box
        // dismissed, and the window stays open.
        QTest::newRow("Sim") << QVector<int>{0} << true << true << false;
        QTest::newRow("Cancelar") << QVector<int>{1} << true << false << false;
        QTest::newRow("dispensada") << QVector<int>{} << true << false << false;
        QTest::newRow("Backup e OK") << QVector<int>{2, 0} << true << true << true;
        QTest::newRow("Backup e Cancelar") << QVector<int>{2, 1} << true << true << false;
        QTest::newRow("Backup indisponível") << QVector<int>{2} << false << false << false;
    }
    void perguntaAoFechar()
    {
        QFETCH(QVector<int>, respostas);
        QFETCH(bool, comBackup);
        QFETCH(bool, fecha);
        QFETCH(bool, backupFeito);
        PastaTeste pasta;
        MensagensGravadas msgs;
        // The backup's destination was chosen before (the first use asks it: tst_backup_gui).
        GravarIni(QStringLiteral("fenlor"), QStringLiteral("Backup"), QStringLiteral("Disco"), QStringLiteral("0"));
        int backups = 0;
        if (comBackup)
            TabelaTelas::instancia().registrarAcao(QStringLiteral("backup"), [&](const ContextoTela&, QWidget*) { ++backups; });
        else
            TabelaTelas::instancia().remover(QStringLiteral("backup"));
        TTelaPrincipal w(nullptr, nullptr);
        w.show();
        msgs.respostas = respostas;
        QCOMPARE(w.close(), fecha);
        QCOMPARE(w.isVisible(), !fecha);
        QCOMPARE(backups, backupFeito ? 1 : 0);
        QCOMPARE(msgs.mensagens.value(0).tipo, QStringLiteral("botoes"));
        QCOMPARE(msgs.mensagens.value(0).texto, kPerguntaFechar);
        // The reminder starting "O backup é sua única garantia" is checked only when Backup was
        // chosen and an action is registered.
        if (respostas.value(0) == 2 && comBackup)
            QVERIFY(msgs.mensagens.value(1).texto.startsWith(QStringLiteral("O backup é sua única garantia")));
        // With no backup action, choosing Backup brings up a warning instead, and the window stays
        // open.
        if (!comBackup)
            QCOMPARE(msgs.mensagens.value(1).tipo, QStringLiteral("aviso"));
        TabelaTelas::instancia().remover(QStringLiteral("backup"));
        // Cleanup: the answer 0 lets the window close before it is destroyed; the result is not
        // checked.
        msgs.respostas = {0};
        w.close();
    }

    // Real data modules in a fresh program folder: nothing today, then one of each thing dated today.
    void indicadoresDoDia()
    {
        PastaTeste pasta;
        MensagensGravadas msgs;
        ModulosCriados modulos;
        VERIFICAR_INICIO(modulos.ok, msgs);
        TdmCliente* dm = dmCliente();
        {
            TTelaPrincipal w(dm, dmClienteSQL());
            w.show();
            QCOMPARE(w.lbTasks->text(), QStringLiteral("0"));
            QVERIFY(w.lbTotAtend->isHidden());
            QVERIFY(w.imgAniversario->isHidden());
            QVERIFY(w.imgParcela->isHidden());
            msgs.respostas = {0};
            QVERIFY(w.close());
        }
        const QDate hoje = QDate::currentDate();
        Conexao& c = *dm->zcFirebird;
        // The update runs first and the insert only when no profile row exists, so either way the
        // profile carries the name the panel is compared with.
        c.Executar(QStringLiteral("UPDATE perfil SET nome = 'Estúdio Aurora'"));
        if (c.ValorUnico(QStringLiteral("SELECT COUNT(*) FROM perfil")).toInt() == 0)
            c.Executar(QStringLiteral("INSERT INTO perfil (ID, NOME) VALUES (1, 'Estúdio Aurora')"));
        // A birthday exactly 30 years before today shows imgAniversario. The two contacts today
        // make lbTotAtend "2", and the charge due today shows imgParcela. Of the three tasks, only
        // the two dated today count, so lbTasks shows "2".
        c.Executar(QStringLiteral("INSERT INTO cliente (ID, NOME, DATANASCIMENTO) VALUES (1, 'Ana', :D)"),
                   {{QStringLiteral("D"), hoje.addYears(-30)}});
        c.Executar(QStringLiteral("INSERT INTO contato (ID, IDCLIENTE, DATACONTATO) VALUES (1, 1, :D)"), {{QStringLiteral("D"), hoje}});
        c.Executar(QStringLiteral("INSERT INTO contato (ID, IDCLIENTE, DATACONTATO) VALUES (2, 1, :D)"), {{QStringLiteral("D"), hoje}});
        c.Executar(QStringLiteral("INSERT INTO cobranca (ID, IDCLIENTE, IDCONTATO, DATAVENCTO) VALUES (1, 1, 1, :D)"), {{QStringLiteral("D"), hoje}});
        c.Executar(QStringLiteral("INSERT INTO todo (ID, TIPO, DATA) VALUES (1, 'Ligar', :D)"), {{QStringLiteral("D"), hoje}});
        c.Executar(QStringLiteral("INSERT INTO todo (ID, TIPO, DATA) VALUES (2, 'Comprar', :D)"), {{QStringLiteral("D"), hoje}});
        c.Executar(QStringLiteral("INSERT INTO todo (ID, TIPO, DATA) VALUES (3, 'Amanhã', :D)"), {{QStringLiteral("D"), hoje.addDays(1)}});
        // Refreshed so the new window reads the updated profile name rather than what tbPerfil had
        // loaded before.
        dm->tbPerfil->Refresh();

        TTelaPrincipal w(dm, dmClienteSQL());
        // A fixed size keeps the screenshot the same size from one run to the next.
        w.resize(1366, 768);
        w.show();
        QCOMPARE(w.lbTasks->text(), QStringLiteral("2"));
        QVERIFY(w.lbTotAtend->isVisible());
        QCOMPARE(w.lbTotAtend->text(), QStringLiteral("2"));
        QVERIFY(w.imgAniversario->isVisible());
        QVERIFY(w.imgParcela->isVisible());
        QCOMPARE(w.painel[0]->text(), QStringLiteral("Estúdio Aurora"));
        QCOMPARE(w.painel[2]->text(), pasta.caminho(QStringLiteral("clientes.fdb")));

        // The task list refreshes the counter when it closes.
        c.Executar(QStringLiteral("DELETE FROM todo WHERE ID = 2"));
        // One of today's tasks was deleted before the list opens. Closing the list brings the
        // counter to 1, while tbTodo still holds 2 rows: the remaining task for today and
        // tomorrow's.
        w.AbrirEntrada(QStringLiteral("tarefas"));
        QCOMPARE(TelaModal::abertas, QStringList{"TelaTarefas"});
        QCOMPARE(w.lbTasks->text(), QStringLiteral("1"));
        QVERIFY(dm->tbTodo->Active());
        QCOMPARE(dm->tbTodo->RecordCount(), 2);   // today and later

        const QString arquivo = QCoreApplication::applicationDirPath() + QStringLiteral("/tela_principal.png");
        QVERIFY(w.grab().save(arquivo));
        // The manual's picture of the main window (the build copies <build>/capturas beside the program).
        const QString capturas = QCoreApplication::applicationDirPath() + QStringLiteral("/../capturas");
        QVERIFY(QDir().mkpath(capturas));
        QVERIFY(w.grab().save(capturas + QStringLiteral("/principal.png")));
        // No error box may have come up while the window read the day's data.
        QVERIFY(msgs.textos(QStringLiteral("erro")).isEmpty());
        msgs.respostas = {0};
        QVERIFY(w.close());
        // Closing disconnects the SQLite store.
        QVERIFY(!dmClienteSQL()->zcSQLite->Conectado());
    }

    void avisoDeDadosDaVersaoAnterior()
    {
        PastaTeste pasta;
        MensagensGravadas msgs;
        ModulosCriados modulos;
        VERIFICAR_INICIO(modulos.ok, msgs);
        // A version of 35 in the Firebird store together with a client only in the SQLite store
        // brings up the warning while the window is being constructed, before any show.
        dmCliente()->zcFirebird->Executar(QStringLiteral("UPDATE DBVersion SET version = 35"));
        dmClienteSQL()->zcSQLite->Executar(QStringLiteral("INSERT INTO cliente (NOME) VALUES ('Ana')"));
        // Drops the start-up messages, so only the boxes raised by the window are compared.
        msgs.limpar();
        TTelaPrincipal w(dmCliente(), dmClienteSQL());
        QCOMPARE(msgs.textos(QStringLiteral("aviso")),
                 QStringList{QStringLiteral("Existem dados da versão ANTERIOR que não foram migrados para a NOVA VERSÃO.\r\r"
                                            "A conversão deve ser feita através do botão IMPORTAR na LISTAGEM DE CLIENTES.\r\r"
                                            "Dúvidas? Contate nosso suporte.")});
        // A client in the Firebird store means the conversion already ran.
        dmCliente()->zcFirebird->Executar(QStringLiteral("INSERT INTO cliente (ID, NOME) VALUES (1, 'Ana')"));
        msgs.limpar();
        // Same modules, but the Firebird store now has a client, so this window raises no warning.
        TTelaPrincipal w2(dmCliente(), dmClienteSQL());
        QVERIFY(msgs.textos(QStringLiteral("aviso")).isEmpty());
    }
};

// QTEST_MAIN, with a full application object, because these tests show windows, send keys and
// clicks, and grab the window into images.
QTEST_MAIN(TstPrincipal)
#include "tst_principal_gui.moc"
