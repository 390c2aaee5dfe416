// The transfer window's synchronisation tab: the work mode for the window's life, the listener started on
// opening, stopped and started again by its buttons and stopped on closing, the logs fed from the connection
// threads and saved into the program folder, a busy port, and F7 of the main window. A real HTTP client on
// 127.0.0.1 and a real Firebird database in a test program folder; a screenshot goes to the build folder.
#include "ClienteHttp.h"
#include "TesteUtil.h"
#include "app/ui/Principal.h"
#include "app/ui/RegistroTelas.h"
#include "data/Conexao.h"
#include "data/ModoTrabalho.h"
#include "data/dmFirebird.h"
#include "sync/ui/uTransferencia.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QPushButton>
#include <QTabWidget>
#include <QTcpServer>
#include <QtTest>

#include <memory>

namespace {

Resposta pedir(int porta, const std::string& caminho)
{
    return ::pedir(porta, "GET", caminho);
}

int portaLivre()
{
    QTcpServer s;
    return s.listen(QHostAddress::AnyIPv4, 0) ? s.serverPort() : 0;
}

QString lerArquivo(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

const QString kMetodo = QStringLiteral(R"({"STATUS":"-2","MENSAGEM":"Método não encontrado"})");

} // namespace

class TstTransferencia : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        PrepararFirebird();
        m_pasta = std::make_unique<PastaTeste>();
        QVERIFY(m_pasta->valida());
    }
    void init()
    {
        m_msgs = std::make_unique<MensagensGravadas>();
        QFile::remove(m_pasta->caminho(QStringLiteral("logs_server.txt")));
        DefinirModoTrabalho(QString());
    }
    void cleanup() { m_msgs.reset(); }
    void cleanupTestCase() { m_pasta.reset(); }

    void abrirEFecharGovernamModoEEscutador()
    {
        const int porta = portaLivre();
        auto w = std::make_unique<TFormTransferencia>(nullptr, porta);
        QCOMPARE(ModoTrabalho(), QStringLiteral("sinc"));
        QVERIFY2(w->ServidorAtivo(), qPrintable(m_msgs->textos({}).join('\n')));
        QCOMPARE(w->txtInfoLabel->text(), QStringLiteral("Aguardando Requisições..."));
        QVERIFY(!w->btnAtivar->isEnabled());
        QVERIFY(w->btnParar->isEnabled());
        QCOMPARE(w->lbPorta->text(), QString::number(porta));
        QCOMPARE(w->lbIdServidor->text(), QStringLiteral("1"));
        QCOMPARE(w->pcTransferencia->tabText(0), QStringLiteral(" Sincronia "));
        QVERIFY(!w->pcTransferencia->isTabEnabled(1));   // file transfer: not in this version, and says so
        QCOMPARE(w->pcTransferencia->tabToolTip(1), TextoTelaIndisponivel());
        QVERIFY(!w->lblClock->text().isEmpty());

        const Resposta r = pedir(porta, "/");
        QCOMPARE(r.status, 200);
        QCOMPARE(r.corpo, kMetodo);

        // "Fechar" stops the listener, which saves the logs; freeing the window clears the work mode.
        w->show();
        QTest::mouseClick(w->agbFechar, Qt::LeftButton);
        QVERIFY(!w->isVisible());
        QVERIFY(!w->ServidorAtivo());
        QCOMPARE(pedir(porta, "/").status, 0);
        const QString logs = lerArquivo(m_pasta->caminho(QStringLiteral("logs_server.txt")));
        QVERIFY(logs.contains(QStringLiteral("GET / HTTP/1.1")));
        QVERIFY(logs.contains(QStringLiteral("Servidor finalizado em : ")));
        QCOMPARE(ModoTrabalho(), QStringLiteral("sinc"));
        w.reset();
        QCOMPARE(ModoTrabalho(), QString());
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
        QTest::mouseClick(w.btnParar, Qt::LeftButton);
        QVERIFY(!w.ServidorAtivo());
        QCOMPARE(w.txtInfoLabel->text(), QStringLiteral("Servidor parado."));
        QVERIFY(lerArquivo(arquivo).contains(QStringLiteral("\r\nErro: GET /GetListaRegistros3/abc/2 HTTP/1.1 : ")));
        QVERIFY(w.btnAtivar->isEnabled());
        QVERIFY(!w.btnParar->isEnabled());
        QCOMPARE(pedir(porta, "/").status, 0);
        QVERIFY(lerArquivo(arquivo).contains(QStringLiteral("Servidor finalizado em : ")));
        QTRY_VERIFY(w.memoReq->toPlainText().contains(QStringLiteral("Servidor finalizado em : ")));

        QTest::mouseClick(w.btnAtivar, Qt::LeftButton);
        QVERIFY(w.ServidorAtivo());
        QCOMPARE(w.txtInfoLabel->text(), QStringLiteral("Aguardando requisições..."));
        QVERIFY(!w.btnAtivar->isEnabled());
        QVERIFY(w.btnParar->isEnabled());
        const Resposta r = pedir(porta, "/ConsultaCadastro");
        QCOMPARE(r.status, 200);
        QCOMPARE(r.corpo, QStringLiteral(R"({"STATUS":"-1","MENSAGEM":"Total de argumentos menor que o esperado"})"));
        QVERIFY(m_msgs->mensagens.isEmpty());
    }

    // Fault: "Parar" right after the listener started could come before its accept loop ran, which then
    // never ended, and the window hung on the join.
    void pararLogoAposAtivarNaoTrava()
    {
        const int porta = portaLivre();
        TFormTransferencia w(nullptr, porta);
        for (int i = 0; i < 20; ++i) {
            QVERIFY(w.ServidorAtivo());
            QTest::mouseClick(w.btnParar, Qt::LeftButton);
            QVERIFY(!w.ServidorAtivo());
            QTest::mouseClick(w.btnAtivar, Qt::LeftButton);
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
        QCOMPARE(pedir(porta, "/Nada/1").corpo, kMetodo);
        QCOMPARE(pedir(porta, "/GetListaContatos/0/3/").status, 200);

        QTRY_VERIFY(w.memoReq->toPlainText().contains(QStringLiteral("okhttp/teste\nGET /Nada/1 HTTP/1.1")));
        QTRY_VERIFY(w.memoReq->toPlainText().contains(QStringLiteral("GET /GetListaContatos/0/3/ HTTP/1.1")));
        QTRY_VERIFY(w.memoResp->toPlainText().contains(kMetodo));
        QVERIFY(w.logApp->toPlainText().startsWith(QStringLiteral("Servidor iniciado em : ")));
        QVERIFY(w.memoReq->toPlainText().startsWith(QStringLiteral("Servidor iniciado em : ")));

        w.resize(1000, 680);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(w.grab().save(QCoreApplication::applicationDirPath() + QStringLiteral("/tela_transferencia.png")));

        QTest::mouseClick(w.bbGravarLogs, Qt::LeftButton);
        const QString logs = lerArquivo(TFormTransferencia::ArquivoLogs());
        QCOMPARE(TFormTransferencia::ArquivoLogs(), m_pasta->caminho(QStringLiteral("logs_server.txt")));
        const qsizetype req = logs.indexOf(QStringLiteral("GET /Nada/1 HTTP/1.1"));
        const qsizetype resp = logs.indexOf(kMetodo);
        const qsizetype app = logs.lastIndexOf(QStringLiteral("Servidor iniciado em : "));
        QVERIFY(req >= 0);
        QVERIFY(resp > req);
        QVERIFY(app > resp);
        QVERIFY(w.ServidorAtivo());   // saving does not stop the server
        QVERIFY(m_msgs->textos(QStringLiteral("erro")).isEmpty());
    }

    void portaOcupadaEAvisadaEAJanelaContinuaUsavel()
    {
        auto bloqueio = std::make_unique<QTcpServer>();
        QVERIFY(bloqueio->listen(QHostAddress::AnyIPv4, 0));
        const int porta = bloqueio->serverPort();

        TFormTransferencia w(nullptr, porta);
        QVERIFY(!w.ServidorAtivo());
        const QStringList erros = m_msgs->textos(QStringLiteral("erro"));
        QCOMPARE(erros.size(), 1);
        QVERIFY(erros.first().contains(QString::number(porta)));
        QVERIFY(erros.first().contains(QStringLiteral("em uso")));
        QCOMPARE(w.txtInfoLabel->text(), QStringLiteral("Servidor parado."));
        QVERIFY(w.btnAtivar->isEnabled());
        QVERIFY(!w.btnParar->isEnabled());
        QCOMPARE(ModoTrabalho(), QStringLiteral("sinc"));
        QTRY_VERIFY(w.logApp->toPlainText().contains(QStringLiteral("Erro: ")));

        // The application log holds only the failed start, marked as an error: "Gravar Logs" saves it.
        QTest::mouseClick(w.bbGravarLogs, Qt::LeftButton);
        const QString logs = lerArquivo(TFormTransferencia::ArquivoLogs());
        QVERIFY2(logs.startsWith(QStringLiteral("Erro: Não foi possível escutar")), qPrintable(logs));
        QVERIFY(logs.contains(QString::number(porta)));

        // A second try while the port is still busy says so again; once it is free, "Ativar" starts.
        QTest::mouseClick(w.btnAtivar, Qt::LeftButton);
        QCOMPARE(m_msgs->textos(QStringLiteral("erro")).size(), 2);
        bloqueio.reset();
        QTest::mouseClick(w.btnAtivar, Qt::LeftButton);
        QVERIFY(w.ServidorAtivo());
        QCOMPARE(pedir(porta, "/").corpo, kMetodo);
    }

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
        TdmCliente dm(QStringLiteral("zcTesteGuidTransferencia"));
        QVERIFY(dm.DataModuleCreate());
        Conexao& c = *dm.zcFirebird;
        auto limpar = [&c] {
            c.Executar(QStringLiteral("DELETE FROM contato"));
            c.Executar(QStringLiteral("DELETE FROM cliente"));
        };
        limpar();
        const auto depois = qScopeGuard(limpar);   // the other tests' windows find nothing to offer
        c.Executar(QStringLiteral("INSERT INTO cliente (id, nome, guid_cliente) VALUES (1, 'Ana', NULL)"));
        c.Executar(QStringLiteral("INSERT INTO cliente (id, nome, guid_cliente) VALUES (2, 'Bia', :g)"), {{"g", QStringLiteral("bbbbbbbb-0000-0000-0000-000000000002")}});
        c.Executar(QStringLiteral("INSERT INTO contato (id, idcliente, nome, guid_cliente, guid_contato) VALUES (10, 2, 'Bia', NULL, :g)"),
                   {{"g", QStringLiteral("cccccccc-0000-0000-0000-000000000010")}});
        m_msgs->respostas = {resposta};

        TFormTransferencia w(nullptr, portaLivre());
        QVERIFY(w.ServidorAtivo());
        QVERIFY(m_msgs->mensagens.isEmpty());   // not before the window is on screen
        w.show();
        QTRY_COMPARE(m_msgs->textos(QStringLiteral("botoes")),
                     QStringList{QStringLiteral("Existem registros sem o IDENTIFICADOR!\rDeseja atualizar os registros?")});
        const QVariant guidAna = c.ValorUnico(QStringLiteral("SELECT guid_cliente FROM cliente WHERE id = 1"));
        const QVariant guidContato = c.ValorUnico(QStringLiteral("SELECT guid_cliente FROM contato WHERE id = 10"));
        if (preenche) {
            QCOMPARE(guidAna.toString().size(), 36);
            QCOMPARE(guidContato.toString(), QStringLiteral("bbbbbbbb-0000-0000-0000-000000000002"));
            QTRY_VERIFY(w.logApp->toPlainText().contains(QStringLiteral("receberam um novo ID Único")));
        } else {
            QVERIFY(guidAna.isNull());
            QVERIFY(guidContato.isNull());
        }
        // Asked once per window.
        w.hide();
        w.show();
        QCoreApplication::processEvents();
        QCOMPARE(m_msgs->textos(QStringLiteral("botoes")).size(), 1);
        QVERIFY(m_msgs->textos(QStringLiteral("erro")).isEmpty());
    }

    // F7 of the main window opens the window modally and frees it when it closes.
    void f7AbreAJanelaModal()
    {
        const int antes = TFormTransferencia::portaPadrao;
        TFormTransferencia::portaPadrao = portaLivre();
        auto restaurar = qScopeGuard([antes] { TFormTransferencia::portaPadrao = antes; });
        QVERIFY(RegistroTelas::instancia().disponivel(QStringLiteral("transferencia")));

        TTelaPrincipal principal(nullptr, nullptr);
        principal.show();
        principal.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&principal));

        QPointer<TFormTransferencia> aberta;
        bool modal = false;
        QString modo;
        Resposta r;
        QElapsedTimer prazo;
        prazo.start();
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
            modo = ModoTrabalho();
            r = pedir(f->Porta(), "/");
            QTest::mouseClick(f->agbFechar, Qt::LeftButton);
        });
        sonda.start();
        QTest::keySequence(&principal, QKeySequence(Qt::Key_F7));

        QVERIFY(!sonda.isActive());
        QVERIFY(modal);
        QCOMPARE(modo, QStringLiteral("sinc"));
        QCOMPARE(r.status, 200);
        QCOMPARE(r.corpo, kMetodo);
        QVERIFY(aberta.isNull());   // freed on closing
        QCOMPARE(ModoTrabalho(), QString());
        QVERIFY(m_msgs->mensagens.isEmpty());
    }

private:
    std::unique_ptr<PastaTeste> m_pasta;
    std::unique_ptr<MensagensGravadas> m_msgs;
};

QTEST_MAIN(TstTransferencia)
#include "tst_transferencia_gui.moc"
