// The transfer window's synchronisation tab: the work mode for the window's life, the listener started on
// opening, stopped and started again by its buttons and stopped on closing, the logs fed from the connection
// threads and saved into the program folder, a busy port, and F7 of the main window. A real HTTP client on
// 127.0.0.1 and a real Firebird database in a test program folder; a screenshot goes to the build folder.
#include "ClienteHttp.h"
#include "LojasTeste.h"
#include "ServidorFtpTeste.h"
#include "TesteUtil.h"
#include "admin/Backup.h"
#include "app/ui/TTelaPrincipal.h"
#include "app/ui/TabelaTelas.h"
#include "common/Inifile.h"
#include "common/PastaPrograma.h"
#include "data/Conexao.h"
#include "data/TdmCliente.h"
#include "sync/ui/PaginaFtp.h"
#include "sync/ui/PaginaSincronia.h"
#include "sync/ui/TFormTransferencia.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QScopeGuard>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTcpServer>
#include <QtTest>

#include <memory>

namespace {

// GET shorthand for these tests. The `::` qualifier makes the call reach the overload outside this
// unnamed namespace; unqualified, lookup would stop at this two-argument one. The tests read a
// status of 0 as "nothing answered on the port", as after a stop.
Resposta pedir(int porta, const std::string& caminho)
{
    return ::pedir(porta, "GET", caminho);
}

// Binds port 0 on every IPv4 address so the system picks an unused port, and reads its number. The
// listener closes when `s` is destroyed on return, leaving the port for the window under test.
// Returns 0 if the bind fails.
int portaLivre()
{
    QTcpServer s;
    return s.listen(QHostAddress::AnyIPv4, 0) ? s.serverPort() : 0;
}

// Whole file as UTF-8 text. An unreadable or absent file gives an empty string, so a missing log
// makes the following `contains` checks fail instead of stopping the run.
QString lerArquivo(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Exact body the sync listener sends for a path it has no handler for. Several tests compare
// against it as the proof that a listener is up and answering.
const QString kMetodo = QStringLiteral(R"({"STATUS":"-2","MENSAGEM":"Método não encontrado"})");

// Credentials the test FTP server accepts. The password is also searched for in every recorded
// message to show that no message reveals it.
const QString kUsuarioFtp = QStringLiteral("android");
const QString kSenhaFtp = QStringLiteral("Senha-do-App-77");
// Prefix of the error shown when a download fails. "\r" is the line break these message texts use.
const QString kFalhaTransferencia = QStringLiteral("Falha na transferência!\rVerifique se o arquivo foi criado no dispostivo Android");
// Warning shown in full when no backup archive of today exists.
const QString kSemBackup = QStringLiteral("Não foi encontrado um arquivo de BACKUP nesta data!\rÉ obrigatório efetuar um BACKUP dos "
                                          "dados (Opções) antes de utilizar esta opção.");
// The erase-all confirmation question, compared in full.
const QString kApagarTudo = QStringLiteral("Deseja APAGAR TODOS OS DADOS antes da conversão?\r\rAo utilizar esta opção NÃO SERÁ "
                                           "possível recuperar os dados SEM UM BACKUP válido.");

// Raw bytes for exact file comparisons, such as clientes.sdb against the copy on the FTP server.
// Empty when the file cannot be opened.
QByteArray lerBytes(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One statement on an SQLite file, through a connection of its own.
bool executarSqlite(const QString& arquivo, const QString& sql, const QVariantList& valores = {})
{
    // Each call gets a new connection name, so no call registers a name another call still holds.
    static int n = 0;
    const QString nome = QStringLiteral("tst_transf_sqlite%1").arg(++n);
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
        db.setDatabaseName(arquivo);
        // If the file cannot be opened, nothing runs and the function returns false.
        if (db.open()) {
            QSqlQuery q(db);
            q.prepare(sql);
            // Values bind in order to the statement's `?` placeholders.
            for (const QVariant& v : valores)
                q.addBindValue(v);
            ok = q.exec();
            db.close();
        }
    }
    // Unregisters the connection so the static name list does not grow with connections left open.
    QSqlDatabase::removeDatabase(nome);
    return ok;
}

// The window on screen with its transfer tab in front: only what a user sees takes the clicks.
bool mostrarAbaTransferencia(TFormTransferencia& w)
{
    // Gives the window a known size before it is shown, so clicks land on a laid-out page.
    w.resize(1000, 680);
    w.show();
    // qWaitForWindowExposed returns false on timeout. The caller's QVERIFY then fails rather than
    // clicking an unmapped window.
    if (!QTest::qWaitForWindowExposed(&w))
        return false;
    // Index 1 is the " Transferência " tab, as abrirEFecharGovernamEscutador asserts.
    w.pcTransferencia->setCurrentIndex(1);
    // bbConectar is hidden while the compatibility panel is open (painelDeCompatibilidade checks
    // this). So true here means the tab is in front with its steps on screen.
    return w.Transferencia()->bbConectar->isVisible();
}

// A macro rather than a function because QSKIP and QFAIL return from the function they appear in.
// They must end the calling test, not a helper. In CI a missing pyftpdlib fails the test;
// elsewhere the test is skipped.
#define EXIGIR_PYFTPDLIB()                                                                   \
    if (ftpteste::PythonComPyftpdlib().isEmpty()) {                                          \
        if (EmCI())                                                                          \
            QFAIL("python3-pyftpdlib is not installed");                                     \
        QSKIP("python3-pyftpdlib is not installed");                                         \
    }

} // namespace

// One PastaTeste serves every test. init gives each test a new message recorder and removes the
// files a previous test may have left. Windows are built with a port from portaLivre, so each one
// starts its own listener.
class TstTransferencia : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Firebird is prepared once for all tests. TFormTransferencia::ArquivoLogs() resolves into
    // this folder, as requisicoesChegamAosLogsEGravarLogs checks.
    void initTestCase()
    {
        PrepararFirebird();
        m_pasta = std::make_unique<PastaTeste>();
        QVERIFY(m_pasta->valida());
    }
    // A new recorder makes message counts start at zero. Removing logs_server.txt keeps each
    // test's log checks to its own window. Removing fenlor.ini clears the saved FTP IP and window
    // state. Without that, the "sem IP gravado" row would not get the default host 192.168.0.100.
    void init()
    {
        m_msgs = std::make_unique<MensagensGravadas>();
        QFile::remove(m_pasta->caminho(QStringLiteral("logs_server.txt")));
        QFile::remove(m_pasta->caminho(QStringLiteral("fenlor.ini")));
    }
    // Releases the recorder after each test. The folder is released only once, at the end of the
    // case.
    void cleanup() { m_msgs.reset(); }
    void cleanupTestCase() { m_pasta.reset(); }

    // Building the window starts the listener on the given port and fills the sync tab. The button
    // states show it is running: Ativar disabled, Parar enabled.
    void abrirEFecharGovernamEscutador()
    {
        const int porta = portaLivre();
        auto w = std::make_unique<TFormTransferencia>(nullptr, porta);
        // On failure, every recorded message is printed, usually the reason the listener did not
        // start.
        QVERIFY2(w->ServidorAtivo(), qPrintable(m_msgs->textos({}).join('\n')));
        QCOMPARE(w->Sincronia()->txtInfoLabel->text(), QStringLiteral("Aguardando Requisições..."));
        QVERIFY(!w->Sincronia()->btnAtivar->isEnabled());
        QVERIFY(w->Sincronia()->btnParar->isEnabled());
        QCOMPARE(w->Sincronia()->lbPorta->text(), QString::number(porta));
        QCOMPARE(w->Sincronia()->lbIdServidor->text(), QStringLiteral("1"));
        QCOMPARE(w->pcTransferencia->tabText(0), QStringLiteral(" Sincronia "));
        QCOMPARE(w->pcTransferencia->tabText(1), QStringLiteral(" Transferência "));
        QVERIFY(w->pcTransferencia->isTabEnabled(1));
        QVERIFY(!w->lblClock->text().isEmpty());

        // Proves the listener answers before the window is closed.
        const Resposta r = pedir(porta, "/");
        QCOMPARE(r.status, 200);
        QCOMPARE(r.corpo, kMetodo);

        // "Fechar" stops the listener, which saves the logs.
        w->show();
        QTest::mouseClick(w->agbFechar, Qt::LeftButton);
        QVERIFY(!w->isVisible());
        QVERIFY(!w->ServidorAtivo());
        // Status 0 shows nothing accepts connections on the port after closing.
        QCOMPARE(pedir(porta, "/").status, 0);
        // The saved file holds the request line from the request above and the stop line written
        // when the listener ended.
        const QString logs = lerArquivo(m_pasta->caminho(QStringLiteral("logs_server.txt")));
        QVERIFY(logs.contains(QStringLiteral("GET / HTTP/1.1")));
        QVERIFY(logs.contains(QStringLiteral("Servidor finalizado em : ")));
        // The window is destroyed before the last check, so any message shown while it is torn
        // down is also counted.
        w.reset();
        QVERIFY(m_msgs->mensagens.isEmpty());
    }

    void pararEAtivarReiniciamOEscutador()
    {
        const int porta = portaLivre();
        TFormTransferencia w(nullptr, porta);
        QVERIFY(w.ServidorAtivo());
        const QString arquivo = m_pasta->caminho(QStringLiteral("logs_server.txt"));

        // A failed request: "Parar" saves its line too, marked as an error.
        QCOMPARE(pedir(porta, "/GetListaRegistros3/abc/2").status, 500);
        QTest::mouseClick(w.Sincronia()->btnParar, Qt::LeftButton);
        QVERIFY(!w.ServidorAtivo());
        QCOMPARE(w.Sincronia()->txtInfoLabel->text(), QStringLiteral("Servidor parado."));
        QVERIFY(lerArquivo(arquivo).contains(QStringLiteral("\r\nErro: GET /GetListaRegistros3/abc/2 HTTP/1.1 : ")));
        QVERIFY(w.Sincronia()->btnAtivar->isEnabled());
        QVERIFY(!w.Sincronia()->btnParar->isEnabled());
        // After Parar the port no longer answers.
        QCOMPARE(pedir(porta, "/").status, 0);
        // The stop line is in the file once Parar returns. The request view gets it through the
        // event loop, hence the QTRY form, which polls while events run.
        QVERIFY(lerArquivo(arquivo).contains(QStringLiteral("Servidor finalizado em : ")));
        QTRY_VERIFY(w.Sincronia()->memoReq->toPlainText().contains(QStringLiteral("Servidor finalizado em : ")));

        // Ativar starts a listener on the same port as before. The label text after a restart is a
        // different string from the one on opening.
        QTest::mouseClick(w.Sincronia()->btnAtivar, Qt::LeftButton);
        QVERIFY(w.ServidorAtivo());
        QCOMPARE(w.Sincronia()->txtInfoLabel->text(), QStringLiteral("Aguardando requisições..."));
        QVERIFY(!w.Sincronia()->btnAtivar->isEnabled());
        QVERIFY(w.Sincronia()->btnParar->isEnabled());
        // /ConsultaCadastro with no arguments reaches its handler, which answers STATUS -1. This
        // shows requests are routed again, not just accepted.
        const Resposta r = pedir(porta, "/ConsultaCadastro");
        QCOMPARE(r.status, 200);
        QCOMPARE(r.corpo, QStringLiteral(R"({"STATUS":"-1","MENSAGEM":"Total de argumentos menor que o esperado"})"));
        QVERIFY(m_msgs->mensagens.isEmpty());
    }

    // Fault: "Parar" right after the listener started could come before its accept loop ran, which then
    // never ended, and the window hung on the join.
    void pararLogoAposAtivarNaoTrava()
    {
        // Twenty stop/start cycles with no wait between clicks. If a stop hung, the test would
        // hang rather than fail. The last request proves the final Ativar left a working listener.
        const int porta = portaLivre();
        TFormTransferencia w(nullptr, porta);
        for (int i = 0; i < 20; ++i) {
            QVERIFY(w.ServidorAtivo());
            QTest::mouseClick(w.Sincronia()->btnParar, Qt::LeftButton);
            QVERIFY(!w.ServidorAtivo());
            QTest::mouseClick(w.Sincronia()->btnAtivar, Qt::LeftButton);
        }
        QCOMPARE(pedir(porta, "/").corpo, kMetodo);
    }

    // Requests from the connection threads reach the three views; "Gravar Logs" writes them, requests first,
    // into the program folder.
    void requisicoesChegamAosLogsEGravarLogs()
    {
        const int porta = portaLivre();
        TFormTransferencia w(nullptr, porta);
        QVERIFY(w.ServidorAtivo());
        // An unknown method returns kMetodo. The trailing slash in the next path still gives 200.
        QCOMPARE(pedir(porta, "/Nada/1").corpo, kMetodo);
        QCOMPARE(pedir(porta, "/GetListaContatos/0/3/").status, 200);

        // The request view holds "okhttp/teste" on the line right before the request line. The
        // comparison pins that order with a single "\n" between them.
        QTRY_VERIFY(w.Sincronia()->memoReq->toPlainText().contains(QStringLiteral("okhttp/teste\nGET /Nada/1 HTTP/1.1")));
        QTRY_VERIFY(w.Sincronia()->memoReq->toPlainText().contains(QStringLiteral("GET /GetListaContatos/0/3/ HTTP/1.1")));
        QTRY_VERIFY(w.Sincronia()->memoResp->toPlainText().contains(kMetodo));
        // Both views begin with the start line written when the window opened, before any request.
        QVERIFY(w.Sincronia()->logApp->toPlainText().startsWith(QStringLiteral("Servidor iniciado em : ")));
        QVERIFY(w.Sincronia()->memoReq->toPlainText().startsWith(QStringLiteral("Servidor iniciado em : ")));

        w.resize(1000, 680);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Screenshot saved next to the test binary. A failed save fails the test.
        QVERIFY(w.grab().save(QCoreApplication::applicationDirPath() + QStringLiteral("/tela_transferencia.png")));

        QTest::mouseClick(w.Sincronia()->bbGravarLogs, Qt::LeftButton);
        const QString logs = lerArquivo(TFormTransferencia::ArquivoLogs());
        QCOMPARE(TFormTransferencia::ArquivoLogs(), m_pasta->caminho(QStringLiteral("logs_server.txt")));
        const qsizetype req = logs.indexOf(QStringLiteral("GET /Nada/1 HTTP/1.1"));
        const qsizetype resp = logs.indexOf(kMetodo);
        const qsizetype app = logs.lastIndexOf(QStringLiteral("Servidor iniciado em : "));
        QVERIFY(req >= 0);
        QVERIFY(resp > req);
        QVERIFY(app > resp);
        // Compared with the stop path, saving here happens while the listener keeps running.
        QVERIFY(w.ServidorAtivo());   // saving does not stop the server
        QVERIFY(m_msgs->textos(QStringLiteral("erro")).isEmpty());
    }

    void portaOcupadaEAvisadaEAJanelaContinuaUsavel()
    {
        // Held through a unique_ptr so it can be destroyed mid-test to free the port.
        auto bloqueio = std::make_unique<QTcpServer>();
        QVERIFY(bloqueio->listen(QHostAddress::AnyIPv4, 0));
        const int porta = bloqueio->serverPort();

        // Opening on a busy port leaves no listener. It shows exactly one error naming the port
        // and "em uso", and leaves the stopped state with Ativar usable.
        TFormTransferencia w(nullptr, porta);
        QVERIFY(!w.ServidorAtivo());
        const QStringList erros = m_msgs->textos(QStringLiteral("erro"));
        QCOMPARE(erros.size(), 1);
        QVERIFY(erros.first().contains(QString::number(porta)));
        QVERIFY(erros.first().contains(QStringLiteral("em uso")));
        QCOMPARE(w.Sincronia()->txtInfoLabel->text(), QStringLiteral("Servidor parado."));
        QVERIFY(w.Sincronia()->btnAtivar->isEnabled());
        QVERIFY(!w.Sincronia()->btnParar->isEnabled());
        // The application log is fed through the event loop, so it is polled.
        QTRY_VERIFY(w.Sincronia()->logApp->toPlainText().contains(QStringLiteral("Erro: ")));

        // The application log holds only the failed start, marked as an error: "Gravar Logs" saves it.
        QTest::mouseClick(w.Sincronia()->bbGravarLogs, Qt::LeftButton);
        const QString logs = lerArquivo(TFormTransferencia::ArquivoLogs());
        // With no requests or responses logged, the file begins with the failed start's line.
        QVERIFY2(logs.startsWith(QStringLiteral("Erro: Não foi possível escutar")), qPrintable(logs));
        QVERIFY(logs.contains(QString::number(porta)));

        // A second try while the port is still busy says so again; once it is free, "Ativar" starts.
        QTest::mouseClick(w.Sincronia()->btnAtivar, Qt::LeftButton);
        // A second failed Ativar shows a second error, two in all.
        QCOMPARE(m_msgs->textos(QStringLiteral("erro")).size(), 2);
        // Destroying the blocking listener closes it, so the next Ativar can bind the port.
        bloqueio.reset();
        QTest::mouseClick(w.Sincronia()->btnAtivar, Qt::LeftButton);
        QVERIFY(w.ServidorAtivo());
        QCOMPARE(pedir(porta, "/").corpo, kMetodo);
    }

    // `resposta` is the button index the recorder answers with, 0 for the "Sim" row and 1 for
    // "Não". `preenche` says whether the missing GUIDs must be filled.
    void identificadoresFaltantesSaoOferecidos_data()
    {
        QTest::addColumn<int>("resposta");
        QTest::addColumn<bool>("preenche");
        QTest::newRow("Sim") << 0 << true;
        QTest::newRow("Não") << 1 << false;
    }

    // Opening the window finds the rows without a global identifier (a client without one, an attendance
    // without its client's) and offers to give them one, once.
    void identificadoresFaltantesSaoOferecidos()
    {
        QFETCH(int, resposta);
        QFETCH(bool, preenche);
        // A data module of its own, used to arrange rows and read the results directly.
        TdmCliente dm(QStringLiteral("zcTesteGuidTransferencia"));
        QVERIFY(dm.DataModuleCreate());
        Conexao& c = *dm.zcFirebird;
        // Contato rows name their client through idcliente, so they are deleted before the
        // clients.
        auto limpar = [&c] {
            c.Executar(QStringLiteral("DELETE FROM contato"));
            c.Executar(QStringLiteral("DELETE FROM cliente"));
        };
        limpar();
        // The guard runs limpar on every exit, including a failed QVERIFY's early return.
        const auto depois = qScopeGuard(limpar);   // the other tests' windows find nothing to offer
        // Case 1 is client 1 with no GUID. Case 2 is attendance 10, whose client 2 has one but
        // whose own guid_cliente is NULL.
        c.Executar(QStringLiteral("INSERT INTO cliente (id, nome, guid_cliente) VALUES (1, 'Ana', NULL)"));
        c.Executar(QStringLiteral("INSERT INTO cliente (id, nome, guid_cliente) VALUES (2, 'Bia', :g)"), {{"g", QStringLiteral("bbbbbbbb-0000-0000-0000-000000000002")}});
        c.Executar(QStringLiteral("INSERT INTO contato (id, idcliente, nome, guid_cliente, guid_contato) VALUES (10, 2, 'Bia', NULL, :g)"),
                   {{"g", QStringLiteral("cccccccc-0000-0000-0000-000000000010")}});
        // Queued answer for the next question the window asks.
        m_msgs->respostas = {resposta};

        // The question waits until the window is shown.
        TFormTransferencia w(nullptr, portaLivre());
        QVERIFY(w.ServidorAtivo());
        QVERIFY(m_msgs->mensagens.isEmpty());   // not before the window is on screen
        w.show();
        // Polled, because the question comes from the event loop after show.
        QTRY_COMPARE(m_msgs->textos(QStringLiteral("botoes")),
                     QStringList{QStringLiteral("Existem registros sem o IDENTIFICADOR!\rDeseja atualizar os registros?")});
        const QVariant guidAna = c.ValorUnico(QStringLiteral("SELECT guid_cliente FROM cliente WHERE id = 1"));
        const QVariant guidContato = c.ValorUnico(QStringLiteral("SELECT guid_cliente FROM contato WHERE id = 10"));
        if (preenche) {
            // 36 characters is the hyphenated 8-4-4-4-12 GUID form seen in the literals above. The
            // attendance receives its client's existing GUID, not a new one.
            QCOMPARE(guidAna.toString().size(), 36);
            QCOMPARE(guidContato.toString(), QStringLiteral("bbbbbbbb-0000-0000-0000-000000000002"));
            QTRY_VERIFY(w.Sincronia()->logApp->toPlainText().contains(QStringLiteral("receberam um novo ID Único")));
        } else {
            // With "Não", both rows keep NULL.
            QVERIFY(guidAna.isNull());
            QVERIFY(guidContato.isNull());
        }
        // Asked once per window.
        w.hide();
        w.show();
        // Lets any question queued by the second show run before the count is checked.
        QCoreApplication::processEvents();
        QCOMPARE(m_msgs->textos(QStringLiteral("botoes")).size(), 1);
        QVERIFY(m_msgs->textos(QStringLiteral("erro")).isEmpty());
    }

    // Without a running server (its port is taken) the window still offers the identifiers, on its own
    // data module.
    void identificadoresOferecidosSemServidor()
    {
        // Holding the port keeps the window from starting its server.
        QTcpServer bloqueio;
        QVERIFY(bloqueio.listen(QHostAddress::AnyIPv4, 0));
        Lojas lojas;
        QVERIFY(lojas.okFb && lojas.okSq);
        Conexao& fb = lojas.con(kFb);
        // GEN_ID(GEN_CLIENTE_ID, 1) advances the generator and gives the new row its id.
        fb.Executar(QStringLiteral("INSERT INTO cliente (id, nome, guid_cliente) VALUES (GEN_ID(GEN_CLIENTE_ID, 1), :n, NULL)"),
                    {{"n", QStringLiteral("Ana")}});
        const ContextoTela contexto{lojas.fb.get(), lojas.sq.get(), {}};
        TFormTransferencia w(contexto, nullptr, bloqueio.serverPort());
        QVERIFY(!w.ServidorAtivo());
        // Drops messages from opening, such as the busy-port error, so only the question is
        // compared. The queued 0 answers it.
        lojas.msgs.limpar();
        lojas.msgs.respostas = {0};   // "Sim"
        w.show();
        QTRY_COMPARE(lojas.msgs.textos(QStringLiteral("botoes")),
                     QStringList{QStringLiteral("Existem registros sem o IDENTIFICADOR!\rDeseja atualizar os registros?")});
        QCOMPARE(fb.ValorUnico(QStringLiteral("SELECT guid_cliente FROM cliente WHERE nome = :n"), {{"n", QStringLiteral("Ana")}}).toString().size(), 36);
        QVERIFY(lojas.msgs.textos(QStringLiteral("erro")).isEmpty());
    }

    // F7 of the main window opens the window modally and frees it when it closes.
    void f7AbreAJanelaModal()
    {
        // Windows opened from the main window take this static port. The guard restores the
        // previous value on every exit.
        const int antes = TFormTransferencia::portaPadrao;
        TFormTransferencia::portaPadrao = portaLivre();
        auto restaurar = qScopeGuard([antes] { TFormTransferencia::portaPadrao = antes; });
        // F7 can open the window only if the screen table lists "transferencia".
        QVERIFY(TabelaTelas::instancia().disponivel(QStringLiteral("transferencia")));

        TTelaPrincipal principal(nullptr, nullptr);
        principal.show();
        principal.activateWindow();
        // The key sequence goes to the active window, so the test waits until the main window is
        // active.
        QVERIFY(QTest::qWaitForWindowActive(&principal));

        QPointer<TFormTransferencia> aberta;
        bool modal = false;
        Resposta r;
        QElapsedTimer prazo;
        prazo.start();
        // The checks after the key press expect the probe to have found and closed the window by
        // the time keySequence returns. Every 10 ms the probe looks for the active modal widget.
        // With no window after 30 s, it stops itself.
        QTimer sonda;
        sonda.setInterval(10);
        connect(&sonda, &QTimer::timeout, this, [&] {
            auto* f = qobject_cast<TFormTransferencia*>(QApplication::activeModalWidget());
            if (!f) {
                if (prazo.hasExpired(30000))
                    sonda.stop();
                return;
            }
            sonda.stop();
            aberta = f;
            modal = f->isModal();
            // Asked while the window is open, proving its listener serves while it is modal.
            r = pedir(f->Porta(), "/");
            QTest::mouseClick(f->agbFechar, Qt::LeftButton);
        });
        sonda.start();
        QTest::keySequence(&principal, QKeySequence(Qt::Key_F7));

        // Still active here would mean no modal window appeared before keySequence returned.
        QVERIFY(!sonda.isActive());
        QVERIFY(modal);
        QCOMPARE(r.status, 200);
        QCOMPARE(r.corpo, kMetodo);
        QVERIFY(aberta.isNull());   // freed on closing
        QVERIFY(m_msgs->mensagens.isEmpty());
    }

    // ---- Tab " Transferência " ----

    void abaTransferenciaAbreDesconectada_data()
    {
        // With nothing saved, the host field shows 192.168.0.100. With an IP saved in fenlor.ini,
        // it shows that IP.
        QTest::addColumn<QString>("ipGravado");
        QTest::addColumn<QString>("host");
        QTest::newRow("sem IP gravado") << QString() << QStringLiteral("192.168.0.100");
        QTest::newRow("IP gravado") << QStringLiteral("192.168.1.23") << QStringLiteral("192.168.1.23");
    }

    // Opening: the host from fenlor.ini, the fixed port, only "Conectar" usable, receive chosen, panel hidden.
    void abaTransferenciaAbreDesconectada()
    {
        QFETCH(QString, ipGravado);
        QFETCH(QString, host);
        // Written before the window is built, because it reads the IP on construction. init
        // removed fenlor.ini, so the first row starts with none.
        if (!ipGravado.isEmpty())
            GravarIni(QStringLiteral("fenlor"), QStringLiteral("FTP"), QStringLiteral("IP"), ipGravado);
        TFormTransferencia w(nullptr, portaLivre());
        QCOMPARE(w.Transferencia()->edtHost->text(), host);
        // The port field shows 51042 and cannot be edited.
        QCOMPARE(w.Transferencia()->edtPorta->text(), QStringLiteral("51042"));
        QVERIFY(!w.Transferencia()->edtPorta->isEnabled());
        QVERIFY(w.Transferencia()->bbConectar->isEnabled());
        // Controls that wait for a connection. The object name in the failure message identifies
        // the one left enabled.
        for (QWidget* c : std::initializer_list<QWidget*>{w.Transferencia()->bbDesconectar, w.Transferencia()->bbTransferir,
                                                          w.Transferencia()->rbReceber, w.Transferencia()->rbEnviar,
                                                          w.Transferencia()->bbTransferirArquivo})
            QVERIFY2(!c->isEnabled(), qPrintable(c->objectName()));
        QVERIFY(w.Transferencia()->bbCompatibilidade->isEnabled());
        QVERIFY(w.Transferencia()->bbApagarDados->isEnabled());
        QCOMPARE(w.Transferencia()->bbTransferirArquivo->text(), QStringLiteral("(Sem Conexão)"));
        QCOMPARE(w.Transferencia()->lblStatus1->text(), QStringLiteral("Desconectado"));
        QVERIFY(w.Transferencia()->rbReceber->isChecked());
        QCOMPARE(w.Transferencia()->lbDirecao->text(), QStringLiteral("ANDROID PARA PC"));
        QVERIFY(w.Transferencia()->pCompartilha->isHidden());
        // The local IP shown here matches the sync tab's.
        QCOMPARE(w.Transferencia()->lbIpLocal->text(), w.Sincronia()->lbIp->text());
        QVERIFY(w.Transferencia()->bbCancelarTransferencia->isHidden());

        // The slots are called directly. Each switches the direction label and the hint below it.
        w.Transferencia()->rbEnviarClick();
        QCOMPARE(w.Transferencia()->lbDirecao->text(), QStringLiteral("PC PARA ANDROID"));
        QCOMPARE(w.Transferencia()->lbDica->text(), QStringLiteral("Após CRIAR o arquivo no computador clique no botão TRANSFERIR para enviá-lo "
                                                  "para o aplicativo Android."));
        w.Transferencia()->rbReceberClick();
        QVERIFY(w.Transferencia()->rbReceber->isChecked());
        QCOMPARE(w.Transferencia()->lbDica->text(), QStringLiteral("Após CRIAR o arquivo no aplicativo Android, clique no botão TRANSFERIR para recebê-lo."));

        // The host is kept when the field is left.
        w.Transferencia()->edtHost->setText(QStringLiteral("10.0.0.9"));
        Q_EMIT w.Transferencia()->edtHost->editingFinished();
        QCOMPARE(LerIni(QStringLiteral("fenlor"), QStringLiteral("FTP"), QStringLiteral("IP")), QStringLiteral("10.0.0.9"));
        QVERIFY(m_msgs->mensagens.isEmpty());
    }

    void localhostNaoConecta()
    {
        TFormTransferencia w(nullptr, portaLivre());
        QVERIFY(mostrarAbaTransferencia(w));
        w.Transferencia()->edtHost->setText(QStringLiteral("127.0.0.1"));
        QTest::mouseClick(w.Transferencia()->bbConectar, Qt::LeftButton);
        QCOMPARE(m_msgs->textos(QStringLiteral("erro")),
                 QStringList{QStringLiteral("Este IP 127.0.0.1 (LOCALHOST) não está configurado corretamente!\r\rVerifique se o "
                                            "computador está conectado a uma rede Wi-Fi válida (iniciando com 192.168...) e tente novamente.")});
        // Neither busy nor connected: the refusal happens before the FTP worker is used.
        QVERIFY(!w.Ftp()->Ocupada());
        QVERIFY(!w.Ftp()->Conectado());
        QVERIFY(w.Transferencia()->bbConectar->isEnabled());
    }

    // Not connected, the panel asks first; "Cancelar" closes it.
    void painelDeCompatibilidade()
    {
        TFormTransferencia w(nullptr, portaLivre());
        QVERIFY(mostrarAbaTransferencia(w));
        QVERIFY(w.grab().save(QCoreApplication::applicationDirPath() + QStringLiteral("/tela_transferencia_ftp.png")));
        // 1 answers "Não" to the not-connected question, and the panel stays closed.
        m_msgs->respostas = {1};   // "Não"
        QTest::mouseClick(w.Transferencia()->bbCompatibilidade, Qt::LeftButton);
        QCOMPARE(m_msgs->textos(QStringLiteral("botoes")), QStringList{QStringLiteral("Dispositivo não conectado.\r\rDeseja prosseguir?")});
        QVERIFY(!w.Transferencia()->pCompartilha->isVisible());
        m_msgs->respostas = {0};   // "Sim"
        QTest::mouseClick(w.Transferencia()->bbCompatibilidade, Qt::LeftButton);
        QVERIFY(w.Transferencia()->pCompartilha->isVisible());
        // While the panel is open, the connection steps are hidden.
        QVERIFY(!w.Transferencia()->bbConectar->isVisible());   // in place of the steps
        QCOMPARE(w.Transferencia()->bbTransferirArquivo->text(), QStringLiteral("(Sem Conexão)"));
        QVERIFY(!w.Transferencia()->bbTransferirArquivo->isEnabled());
        QVERIFY(w.grab().save(QCoreApplication::applicationDirPath() + QStringLiteral("/tela_transferencia_compatibilidade.png")));
        // Cancel closes the panel and brings the steps back.
        QTest::mouseClick(w.Transferencia()->bbCancel, Qt::LeftButton);
        QVERIFY(!w.Transferencia()->pCompartilha->isVisible());
        QVERIFY(w.Transferencia()->bbConectar->isVisible());
    }

    // A real FTP server on 127.0.0.1 (reached as "localhost": the field refuses 127.0.0.1 itself): connect,
    // send clientes.sdb, receive the app's database with "Transferir / Importar" while ENVIAR is chosen
    // (it replaces clientes.sdb and is imported into Firebird), disconnect.
    void conectarEnviarReceberEImportar()
    {
        EXIGIR_PYFTPDLIB();
        ftpteste::ServidorFtp servidor(kUsuarioFtp, kSenhaFtp);
        QString erro;
        QVERIFY2(servidor.iniciar(&erro), qPrintable(erro));
        Lojas lojas;
        QVERIFY(lojas.okFb && lojas.okSq);
        const ContextoTela contexto{lojas.fb.get(), lojas.sq.get(), {}};
        TFormTransferencia w(contexto, nullptr, portaLivre());
        QVERIFY(mostrarAbaTransferencia(w));
        // Each FTP operation ends with concluida. fim.wait blocks until the next emission or the
        // timeout.
        QSignalSpy fim(w.Ftp(), &TransferenciaFtp::concluida);
        w.Transferencia()->edtHost->setText(QStringLiteral("localhost"));
        // The disabled port field still takes a value set in code. Here that is the test server's
        // port instead of 51042.
        w.Transferencia()->edtPorta->setText(QString::number(servidor.porta()));
        w.Transferencia()->edtUsuario->setText(kUsuarioFtp);
        w.Transferencia()->edtSenha->setText(kSenhaFtp);

        QTest::mouseClick(w.Transferencia()->bbConectar, Qt::LeftButton);
        // Connecting runs in the background. Right after the click the worker is busy and Conectar
        // is disabled.
        QVERIFY(w.Ftp()->Ocupada());
        QVERIFY(!w.Transferencia()->bbConectar->isEnabled());
        QVERIFY(fim.wait(20000));
        QVERIFY2(lojas.msgs.mensagens.isEmpty(), qPrintable(lojas.msgs.textos({}).join('\n')));
        QCOMPARE(w.Transferencia()->lblStatus1->text(), QStringLiteral("Conectado"));
        QVERIFY(!w.Transferencia()->bbConectar->isEnabled());
        for (QWidget* c : std::initializer_list<QWidget*>{w.Transferencia()->bbDesconectar, w.Transferencia()->bbTransferir,
                                                          w.Transferencia()->rbReceber, w.Transferencia()->rbEnviar,
                                                          w.Transferencia()->bbTransferirArquivo})
            QVERIFY2(c->isEnabled(), qPrintable(c->objectName()));
        QCOMPARE(w.Transferencia()->bbTransferirArquivo->text(), QStringLiteral("Transferir Arquivo"));
        // A successful connect also saves the host.
        QCOMPARE(LerIni(QStringLiteral("fenlor"), QStringLiteral("FTP"), QStringLiteral("IP")), QStringLiteral("localhost"));

        // Send, from the compatibility panel (connected: no question): clientes.sdb as it is.
        QTest::mouseClick(w.Transferencia()->bbCompatibilidade, Qt::LeftButton);
        QVERIFY(w.Transferencia()->pCompartilha->isVisible());
        QTest::mouseClick(w.Transferencia()->rbEnviar, Qt::LeftButton);
        QCOMPARE(w.Transferencia()->lbDirecao->text(), QStringLiteral("PC PARA ANDROID"));
        // With Enviar chosen, this uploads clientes.sdb to the server as cli_sync.sdb. The byte
        // comparison below proves the upload was unchanged.
        QTest::mouseClick(w.Transferencia()->bbTransferirArquivo, Qt::LeftButton);
        QVERIFY(w.Ftp()->Ocupada());
        // Converter stays disabled while a transfer runs.
        QVERIFY(!w.Transferencia()->bbConverter34->isEnabled());
        QVERIFY(fim.wait(20000));
        QTest::mouseClick(w.Transferencia()->bbCancel, Qt::LeftButton);
        QCOMPARE(lojas.msgs.textos(QStringLiteral("notificar")), QStringList{QStringLiteral("Arquivo enviado com sucesso!\r(Restaure os dados no Android)")});
        const QString noApp = servidor.arquivo(QStringLiteral("cli_sync.sdb"));
        QCOMPARE(lerBytes(noApp), lerBytes(lojas.pasta.caminho(QStringLiteral("clientes.sdb"))));
        QCOMPARE(w.Transferencia()->lstRemoto->findItems(QStringLiteral("cli_sync.sdb"), Qt::MatchExactly).size(), 1);

        // The app's database now holds a client the desktop does not have.
        QVERIFY(executarSqlite(noApp, QStringLiteral("INSERT INTO cliente (nome, nomesemacento, guid_cliente, situacao) VALUES (?, ?, ?, ?)"),
                               {QStringLiteral("Cliente do Android"), QStringLiteral("Cliente do Android"),
                                QStringLiteral("aaaaaaaa-1111-2222-3333-444444444444"), QStringLiteral("Efetivo")}));
        lojas.msgs.limpar();
        lojas.msgs.respostas = {1, 1};   // erase the desktop's data first: "Não"; import: yes
        // Enviar is still chosen, to show the direction choice does not change what Transferir
        // does.
        QVERIFY(w.Transferencia()->rbEnviar->isChecked());
        QTest::mouseClick(w.Transferencia()->bbTransferir, Qt::LeftButton);   // always receives
        QVERIFY(fim.wait(30000));
        QVERIFY2(lojas.msgs.textos(QStringLiteral("notificar")).contains(QStringLiteral("Arquivo transferido com sucesso!\rConvertendo dados...")),
                 qPrintable(lojas.msgs.textos({}).join('\n')));
        QVERIFY(lojas.msgs.textos(QStringLiteral("erro")).isEmpty());
        // After the download, the local clientes.sdb equals the server's file byte for byte.
        // Firebird holds the phone's client, found by its GUID.
        QCOMPARE(lerBytes(lojas.pasta.caminho(QStringLiteral("clientes.sdb"))), lerBytes(noApp));
        QCOMPARE(lojas.valor(kFb, QStringLiteral("SELECT COUNT(*) FROM cliente WHERE guid_cliente = :g"),
                             {{"g", QStringLiteral("aaaaaaaa-1111-2222-3333-444444444444")}}).toInt(), 1);

        // Disconnecting also ends with concluida. It restores the disconnected state and empties
        // the remote file list.
        QTest::mouseClick(w.Transferencia()->bbDesconectar, Qt::LeftButton);
        QVERIFY(fim.wait(20000));
        QCOMPARE(w.Transferencia()->lblStatus1->text(), QStringLiteral("Desconectado"));
        QVERIFY(w.Transferencia()->bbConectar->isEnabled());
        QVERIFY(!w.Transferencia()->bbTransferir->isEnabled());
        QCOMPARE(w.Transferencia()->bbTransferirArquivo->text(), QStringLiteral("(Sem Conexão)"));
        QCOMPARE(w.Transferencia()->lstRemoto->count(), 0);
        // Checks every recorded message, of every kind, for the password.
        for (const MensagemGravada& m : lojas.msgs.mensagens)
            QVERIFY(!m.texto.contains(kSenhaFtp));
    }

    void falhasDoFtpSaoMostradas_data()
    {
        // `caso` picks the failure to arrange. `inicio` is the prefix the single error must start
        // with. `trecho` is a fragment it must contain.
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("inicio");
        QTest::addColumn<QString>("trecho");
        QTest::newRow("senha errada") << "senha" << "Erro na conexão: " << "recusou o usuário ou a senha";
        QTest::newRow("nada escuta na porta") << "porta" << "Erro na conexão: " << "Conexão recusada";
        QTest::newRow("arquivo não criado no Android") << "ausente" << kFalhaTransferencia << "não foi encontrado";
        QTest::newRow("arquivo que não é um banco") << "invalido" << kFalhaTransferencia << "não é um banco de dados";
    }

    // Each failure says so in Portuguese; a failed download leaves clientes.sdb and Firebird untouched and
    // asks nothing; no message shows the password.
    void falhasDoFtpSaoMostradas()
    {
        EXIGIR_PYFTPDLIB();
        QFETCH(QString, caso);
        QFETCH(QString, inicio);
        QFETCH(QString, trecho);
        ftpteste::ServidorFtp servidor(kUsuarioFtp, kSenhaFtp);
        QString erro;
        QVERIFY2(servidor.iniciar(&erro), qPrintable(erro));
        Lojas lojas;
        QVERIFY(lojas.okFb && lojas.okSq);
        // One saved client. The final count must still be 1 after the failed run.
        lojas.clienteSalvo(kFb, QStringLiteral("Cliente do PC"));
        const QByteArray sdbAntes = lerBytes(lojas.pasta.caminho(QStringLiteral("clientes.sdb")));
        const ContextoTela contexto{lojas.fb.get(), lojas.sq.get(), {}};
        TFormTransferencia w(contexto, nullptr, portaLivre());
        QVERIFY(mostrarAbaTransferencia(w));
        QSignalSpy fim(w.Ftp(), &TransferenciaFtp::concluida);
        w.Transferencia()->edtHost->setText(QStringLiteral("localhost"));
        // A port that had a listener a moment ago and now has none, so connecting to it is
        // refused.
        QTcpServer fechado;
        QVERIFY(fechado.listen(QHostAddress::LocalHost, 0));
        const int portaFechada = fechado.serverPort();
        fechado.close();
        w.Transferencia()->edtPorta->setText(QString::number(caso == QLatin1String("porta") ? portaFechada : servidor.porta()));
        w.Transferencia()->edtUsuario->setText(kUsuarioFtp);
        w.Transferencia()->edtSenha->setText(caso == QLatin1String("senha") ? kSenhaFtp + QStringLiteral("x") : kSenhaFtp);
        // "invalido" puts a file under the downloaded name that is not a database. "ausente"
        // leaves the name absent.
        if (caso == QLatin1String("invalido")) {
            QFile f(servidor.arquivo(QStringLiteral("cli_sync.sdb")));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("não é um banco SQLite");
        }

        QTest::mouseClick(w.Transferencia()->bbConectar, Qt::LeftButton);
        QVERIFY(fim.wait(20000));
        // Cases "senha" and "porta" fail on connect and end disconnected. The other two connect
        // and then fail on download.
        if (caso == QLatin1String("senha") || caso == QLatin1String("porta")) {
            const QStringList erros = lojas.msgs.textos(QStringLiteral("erro"));
            QCOMPARE(erros.size(), 1);
            QVERIFY2(erros.first().startsWith(inicio) && erros.first().contains(trecho), qPrintable(erros.first()));
            QCOMPARE(w.Transferencia()->lblStatus1->text(), QStringLiteral("Desconectado"));
            QVERIFY(w.Transferencia()->bbConectar->isEnabled());
            QVERIFY(!w.Transferencia()->bbTransferir->isEnabled());
            QCOMPARE(w.Transferencia()->bbTransferirArquivo->text(), QStringLiteral("(Sem Conexão)"));
        } else {
            QCOMPARE(w.Transferencia()->lblStatus1->text(), QStringLiteral("Conectado"));
            QTest::mouseClick(w.Transferencia()->bbTransferir, Qt::LeftButton);
            QVERIFY(fim.wait(20000));
            const QStringList erros = lojas.msgs.textos(QStringLiteral("erro"));
            QCOMPARE(erros.size(), 1);
            QVERIFY2(erros.first().startsWith(inicio) && erros.first().contains(trecho), qPrintable(erros.first()));
            // A failed download asks nothing, neither the erase question nor the import one.
            QVERIFY(lojas.msgs.textos(QStringLiteral("pergunta")).isEmpty());
            QVERIFY(lojas.msgs.textos(QStringLiteral("botoes")).isEmpty());
            QCOMPARE(w.Transferencia()->lblStatus1->text(), QStringLiteral("Conectado"));   // the window stays usable
            QVERIFY(w.Transferencia()->bbTransferir->isEnabled());
        }
        // Neither clientes.sdb nor Firebird changed. No file matching *.parte remains, hidden ones
        // included.
        QCOMPARE(lerBytes(lojas.pasta.caminho(QStringLiteral("clientes.sdb"))), sdbAntes);
        QCOMPARE(lojas.valor(kFb, QStringLiteral("SELECT COUNT(*) FROM cliente")).toInt(), 1);
        QVERIFY(QDir(lojas.pasta.caminho()).entryList({QStringLiteral("*.parte")}, QDir::Files | QDir::Hidden).isEmpty());
        for (const MensagemGravada& m : lojas.msgs.mensagens)
            QVERIFY(!m.texto.contains(kSenhaFtp));
    }

    // The window opens normal or maximised as it was last closed.
    void estadoDaJanelaGuardado()
    {
        // Value the window saves in fenlor.ini on closing: "1" maximised, "0" normal.
        const auto maximizada = [] {
            return LerIni(QStringLiteral("fenlor"), QStringLiteral("TelaCadastro"), QStringLiteral("Maximizada"));
        };
        {
            TFormTransferencia w(nullptr, portaLivre());
            // No saved value yet, since init removed fenlor.ini, so the first window opens normal.
            QVERIFY(!(w.windowState() & Qt::WindowMaximized));
            w.showMaximized();
            QVERIFY(w.isMaximized());
            w.reject();
        }
        QCOMPARE(maximizada(), QStringLiteral("1"));
        {
            TFormTransferencia w(nullptr, portaLivre());
            // The saved "1" is applied when the window is built, already before show.
            QVERIFY(w.windowState() & Qt::WindowMaximized);
            w.show();
            QVERIFY(w.isMaximized());
            w.showNormal();
            w.reject();
        }
        QCOMPARE(maximizada(), QStringLiteral("0"));
        TFormTransferencia w(nullptr, portaLivre());
        QVERIFY(!(w.windowState() & Qt::WindowMaximized));
    }

    // `botao` selects the route: bbApagarDados directly, or bbApagarTudo inside the compatibility
    // panel. `backup` is "nenhum", "ontem" or "hoje".
    void apagarTudoExigeBackupDoDia_data()
    {
        QTest::addColumn<QString>("botao");
        QTest::addColumn<QString>("backup");
        QTest::addColumn<int>("resposta");   // to the question: != 0 yes
        QTest::addColumn<bool>("apaga");
        QTest::newRow("sem backup") << "bbApagarDados" << "nenhum" << 1 << false;
        QTest::newRow("backup de ontem") << "bbApagarTudo" << "ontem" << 1 << false;
        QTest::newRow("backup de hoje, Não") << "bbApagarTudo" << "hoje" << 0 << false;
        QTest::newRow("backup de hoje, Sim (Apagar Tudo)") << "bbApagarDados" << "hoje" << 1 << true;
        QTest::newRow("backup de hoje, Sim (painel)") << "bbApagarTudo" << "hoje" << 1 << true;
    }

    // Erase-all needs a complete backup archive of today (made at any hour); it asks with "Não" as default,
    // then empties installments, attendances, clients, groups and attendants and restarts their generators;
    // the items stay.
    void apagarTudoExigeBackupDoDia()
    {
        QFETCH(QString, botao);
        QFETCH(QString, backup);
        QFETCH(int, resposta);
        QFETCH(bool, apaga);
        Lojas lojas;
        QVERIFY(lojas.okFb && lojas.okSq);
        Conexao& fb = lojas.con(kFb);
        // One row in every table erase-all must empty. Item is filled too, because it must
        // survive.
        const QVariant cliente = lojas.clienteSalvo(kFb, QStringLiteral("Ana"));
        const QVariant contato = lojas.atendimentoSalvo(kFb);
        fb.Executar(QStringLiteral("INSERT INTO cobranca (id, idcliente, idcontato, valor, situacao) "
                                   "VALUES (GEN_ID(GEN_COBRANCA_ID, 1), :c, :a, 10, 'pendente')"), {{"c", cliente}, {"a", contato}});
        fb.Executar(QStringLiteral("INSERT INTO catcli (id, grupo) VALUES (GEN_ID(GEN_CATCLI_ID, 1), :g)"), {{"g", QStringLiteral("VIP")}});
        fb.Executar(QStringLiteral("INSERT INTO atendente (id, atendente) VALUES (GEN_ID(GEN_TIPOATEND_ID, 1), :a)"), {{"a", QStringLiteral("Bia")}});
        fb.Executar(QStringLiteral("INSERT INTO item (id, descricao) VALUES (GEN_ID(GEN_ITEM_ID, 1), :d)"), {{"d", QStringLiteral("Corte")}});
        // Rows whose key refuses the client's delete (no cascade) unless they go first.
        fb.Executar(QStringLiteral("INSERT INTO mensagem_cliente (id, idcliente, tipo) VALUES (1, :c, 'aniversario')"), {{"c", cliente}});
        fb.Executar(QStringLiteral("INSERT INTO fidelidade (id, idcliente, nome) VALUES (1, :c, 'Pontos')"), {{"c", cliente}});
        // Table names come only from the fixed literals in this test.
        auto contar = [&fb](const char* tabela) {
            return fb.ValorUnico(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(tabela))).toInt();
        };
        // GEN_ID with step 0 reads a generator's current value without changing it.
        auto gerador = [&fb](const char* nome) {
            return fb.ValorUnico(QStringLiteral("SELECT GEN_ID(%1, 0) FROM RDB$DATABASE").arg(QLatin1String(nome))).toLongLong();
        };
        const int itens = contar("item");
        // Item's generator is read before, to show erase-all leaves it where it was.
        const qint64 geradorItem = gerador("GEN_ITEM_ID");
        QVERIFY(itens > 0);

        if (backup != QLatin1String("nenhum")) {
            // Dated 00:01, so an early-morning backup of today counts. Yesterday's at the same
            // hour does not.
            const QDate dia = backup == QLatin1String("hoje") ? QDate::currentDate() : QDate::currentDate().addDays(-1);
            try {
                // CriarBackup reports failure by throwing ErroBackup. Its message becomes the test
                // failure.
                CriarBackup(lojas.pasta.caminho(), TipoBackup::Completo, QDateTime(dia, QTime(0, 1)));
            } catch (const ErroBackup& e) {
                QFAIL(qPrintable(e.mensagem));
            }
        }

        const ContextoTela contexto{lojas.fb.get(), lojas.sq.get(), {}};
        TFormTransferencia w(contexto, nullptr, portaLivre());
        lojas.msgs.limpar();
        // bbApagarTudo lives on the compatibility panel. Opening the panel while disconnected asks
        // first, and 0 answers "Sim".
        if (botao == QLatin1String("bbApagarTudo")) {
            lojas.msgs.respostas = {0};   // "Dispositivo não conectado... Deseja prosseguir?": "Sim"
            w.Transferencia()->bbCompatibilidade->click();
            QVERIFY(!w.Transferencia()->pCompartilha->isHidden());
        }
        // Cleared again, so the first recorded message is the erase path's own warning or
        // question.
        lojas.msgs.limpar();
        lojas.msgs.respostas = {resposta};
        (botao == QLatin1String("bbApagarTudo") ? w.Transferencia()->bbApagarTudo : w.Transferencia()->bbApagarDados)->click();

        // Without today's backup, only the warning is shown. No question is asked and nothing is
        // deleted.
        if (backup != QLatin1String("hoje")) {
            QCOMPARE(lojas.msgs.textos(QStringLiteral("aviso")), QStringList{kSemBackup});
            QVERIFY(lojas.msgs.textos(QStringLiteral("pergunta")).isEmpty());
        } else {
            QCOMPARE(lojas.msgs.textos(QStringLiteral("pergunta")), QStringList{kApagarTudo});
            const MensagemGravada& q = lojas.msgs.mensagens.first();
            QCOMPARE(q.titulo, QStringLiteral("Confirmar"));
            // The default button is index 1, "Não". The question is also marked destructive.
            QCOMPARE(q.padrao, 1);   // "Não"
            QVERIFY(q.destrutiva);
        }
        QVERIFY(lojas.msgs.textos(QStringLiteral("erro")).isEmpty());
        // Each listed table must be empty exactly when the row expects erasure.
        for (const char* t : {"cobranca", "contato", "cliente", "catcli", "atendente", "mensagem_cliente", "fidelidade"})
            QVERIFY2((contar(t) == 0) == apaga, t);
        QCOMPARE(contar("item"), itens);
        QCOMPARE(gerador("GEN_ITEM_ID"), geradorItem);
        if (apaga) {
            // The generators of the emptied tables are back at 0, so new rows start numbering
            // again.
            for (const char* g : {"GEN_COBRANCA_ID", "GEN_CONTATO_ID", "GEN_CLIENTE_ID", "GEN_CATCLI_ID", "GEN_TIPOATEND_ID"})
                QVERIFY2(gerador(g) == 0, g);
            QCOMPARE(lojas.msgs.textos(QStringLiteral("notificar")), QStringList{QStringLiteral("Dados apagados com sucesso!")});
            // tbCliente is shared with the rest of the program. A count of 0 shows it was read
            // again after the delete.
            QCOMPARE(lojas.fb->tbCliente->RecordCountBuscado(), 0);   // the shared dataset read the table again
        } else {
            QVERIFY(lojas.msgs.textos(QStringLiteral("notificar")).isEmpty());
        }
    }

private:
    // Lives from initTestCase to cleanupTestCase.
    std::unique_ptr<PastaTeste> m_pasta;
    // Replaced in init and released in cleanup, so each test sees only its own messages.
    std::unique_ptr<MensagensGravadas> m_msgs;
};

// This test shows widgets, so it uses QTEST_MAIN, which creates a QApplication, rather than the
// GUI-less main of the LAN test.
QTEST_MAIN(TstTransferencia)
#include "tst_transferencia_gui.moc"
