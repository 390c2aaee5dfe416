// The synchronisation server on a shop's LAN: real sync servers over one database of a real Firebird server
// on 127.0.0.1, a real HTTP client. The same documents reaching two servers at once leave one row each; a
// row another station holds gets a "try again" answer after a bounded wait while other devices are served;
// a Firebird server that restarts is reconnected to.
#include "ClienteHttp.h"
#include "TesteUtil.h"
#include "common/Inifile.h"
#include "data/AtualizacaoEsquema.h"
#include "data/Conexao.h"
#include "data/Esquema.h"
#include "data/TdmCliente.h"
#include "sync/LogSincronia.h"
#include "sync/ServerUtils.h"
#include "sync/ServidorSincronia.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUrl>
#include <QUuid>
#include <QtTest>

#include <atomic>
#include <latch>
#include <thread>

namespace {


QString documentoCliente(const QString& guid, const QString& nome, const QString& extra = {})
{
    return QStringLiteral(R"({"nome":"%1","guid_cliente":"%2","ID_SERVER":2%3})").arg(nome, guid, extra);
}

int portaLivre()
{
    QTcpServer livre;
    if (!livre.listen(QHostAddress::LocalHost, 0))
        return 0;
    return int(livre.serverPort());
}

} // namespace

class TstSincroniaLan : public QObject {
    Q_OBJECT
    ServidorFirebird srv;

    // A new database made through the server at `host` ("127.0.0.1" or "127.0.0.1/port") in `pasta`, with
    // the base schema; rede.ini of the test folder points at it. The first module's start upgrades it.
    QString novoBanco(const QString& host, const QString& pasta)
    {
        const QString caminho = pasta + QStringLiteral("/sinc-%1.fdb").arg(QUuid::createUuid().toString(QUuid::Id128).left(8));
        CriarArquivoFirebird(caminho, host, srv.usuario, srv.senha);
        {
            Conexao c(QStringLiteral("lan_base"), Motor::Firebird);
            c.setBanco(caminho);
            c.setHost(host);
            c.setUsuario(srv.usuario);
            c.setSenha(srv.senha);
            c.Conectar();
            CriarEsquemaBase(c);
        }
        GravarIni(QStringLiteral("rede"), QStringLiteral("Config"), QStringLiteral("DatabaseFB"), caminho);
        GravarIni(QStringLiteral("rede"), QStringLiteral("Config"), QStringLiteral("Hostname"), host);
        GravarIni(QStringLiteral("rede"), QStringLiteral("Config"), QStringLiteral("SenhaFB"), srv.senha);
        return caminho;
    }

    // Another station's connection to the same database.
    std::unique_ptr<Conexao> estacao(const QString& nome, const QString& caminho, const QString& host)
    {
        auto c = std::make_unique<Conexao>(nome, Motor::Firebird);
        c->setBanco(caminho);
        c->setHost(host);
        c->setUsuario(srv.usuario);
        c->setSenha(srv.senha);
        c->Conectar();
        return c;
    }

    static std::unique_ptr<ServidorSincronia> servidor(LogSincronia& log, bool preencher = false)
    {
        ConfigServidorSincronia cfg;
        cfg.endereco = QStringLiteral("127.0.0.1");
        cfg.porta = 0;
        cfg.preencherGUIDs = preencher;
        auto s = std::make_unique<ServidorSincronia>(&log, cfg);
        QString erro;
        if (!s->Iniciar(&erro))
            qWarning("%s", qPrintable(erro));
        return s;
    }

private Q_SLOTS:
    void initTestCase()
    {
        srv = ServidorDeTeste();
        EXIGIR_SERVIDOR_LAN(srv);
        PrepararFirebird();

    }
    void cleanupTestCase() {}

    // Fault: two servers on one database stored a document that reached both at once twice (80 rows for
    // 40 GUIDs). The unique GUID refuses the second insert, which then updates the first one's row.
    void mesmosDocumentosEmDoisServidores()
    {
        PastaTeste pasta;
        MensagensGravadas msgs;
        novoBanco(srv.host, srv.pasta);
        TdmCliente dm(QStringLiteral("lan_dois"));
        QVERIFY2(dm.DataModuleCreate(), qPrintable(msgs.textos(QStringLiteral("erro")).join('|')));
        QVERIFY(IndiceExiste(*dm.zcFirebird, QStringLiteral("UNQ_CLIENTE_GUID")));
        LogSincronia log1, log2;
        auto s1 = servidor(log1), s2 = servidor(log2);
        QVERIFY(s1->Ativo() && s2->Ativo());

        constexpr int kDocs = 40;
        std::atomic<int> falhas{0};
        auto enviarATodos = [&](const std::function<std::pair<std::string, QString>(int)>& documento) {
            std::latch largada(2);
            auto enviar = [&](int porta) {
                ClienteHttp http;
                largada.arrive_and_wait();
                for (int i = 0; i < kDocs; ++i) {
                    const auto [metodo, doc] = documento(i);
                    const Resposta r = http.pedir(porta, "POST", metodo, formulario(doc), kForm);
                    if (r.status != 200) {
                        qWarning("%d %s", r.status, qPrintable(r.corpo));
                        ++falhas;
                    }
                }
            };
            std::thread a(enviar, s1->Porta()), b(enviar, s2->Porta());
            a.join();
            b.join();
        };
        enviarATodos([](int i) {
            return std::make_pair(std::string("/InsereAtualizaRegistro"),
                                  documentoCliente(QStringLiteral("dup-cli-%1").arg(i), QStringLiteral("Cliente %1").arg(i)));
        });
        enviarATodos([](int i) {
            return std::make_pair(std::string("/InsereAtualizaContato4"),
                                  QStringLiteral(R"({"guid_contato":"dup-at-%1","guid_cliente":"dup-cli-%1","datacontato":"2024-03-09","ID_SERVER":2})").arg(i));
        });
        QCOMPARE(falhas.load(), 0);
        Conexao& c = *dm.zcFirebird;
        QCOMPARE(c.ValorUnico(QStringLiteral("SELECT COUNT(*) FROM cliente")).toInt(), kDocs);
        QCOMPARE(c.ValorUnico(QStringLiteral("SELECT COUNT(DISTINCT guid_cliente) FROM cliente")).toInt(), kDocs);
        QCOMPARE(c.ValorUnico(QStringLiteral("SELECT COUNT(*) FROM contato")).toInt(), kDocs);
        QCOMPARE(c.ValorUnico(QStringLiteral("SELECT COUNT(DISTINCT guid_contato) FROM contato")).toInt(), kDocs);
        const auto aVez = [](const LogSincronia& l) {
            return int(l.Linhas(CanalLog::Aplicacao).filter(QStringLiteral("Incluído por outra estação")).size());
        };
        qInfo("documents that met the other server's insert: %d", aVez(log1) + aVez(log2));
        QVERIFY(log1.Linhas(CanalLog::Erros).isEmpty());
        QVERIFY(log2.Linhas(CanalLog::Erros).isEmpty());
    }

    // Fault: one station's uncommitted lock on a client froze the whole sync server. The phone's document
    // for that client gets a retryable answer after the bounded wait, another device is served meanwhile,
    // and the document sent again after the commit is stored once.
    void registroEmUsoPorOutraEstacao()
    {
        PastaTeste pasta;
        MensagensGravadas msgs;
        const QString caminho = novoBanco(srv.host, srv.pasta);
        TdmCliente dm(QStringLiteral("lan_bloqueio"));
        QVERIFY2(dm.DataModuleCreate(), qPrintable(msgs.textos(QStringLiteral("erro")).join('|')));
        LogSincronia log;
        auto s = servidor(log);
        QVERIFY(s->Ativo());
        const QString guid = QStringLiteral("bloq-cli-1");
        QCOMPARE(pedir(s->Porta(), "POST", "/InsereAtualizaRegistro", formulario(documentoCliente(guid, QStringLiteral("Ana"))), kForm).status, 200);

        // The desktop at the counter edits the client and has not saved yet.
        auto outra = estacao(QStringLiteral("lan_balcao"), caminho, srv.host);
        outra->IniciarTransacao();
        outra->Executar(QStringLiteral("UPDATE cliente SET cidade = 'Balcão' WHERE guid_cliente = :g"), {{"g", guid}});

        const QString doc = documentoCliente(guid, QStringLiteral("Ana Maria"), QStringLiteral(R"(,"CIDADE":"Recife")"));
        Resposta telefone;
        qint64 msTelefone = 0;
        std::latch enviado(1);
        std::thread t([&] {
            ClienteHttp http;
            QElapsedTimer relogio;
            relogio.start();
            enviado.count_down();
            telefone = http.pedir(s->Porta(), "POST", "/InsereAtualizaRegistro", formulario(doc), kForm);
            msTelefone = relogio.elapsed();
        });
        enviado.wait();
        QTest::qWait(300);   // the phone's request is the one waiting on the lock
        QElapsedTimer relogio;
        relogio.start();
        const Resposta lista = pedir(s->Porta(), "GET", "/GetListaRegistros3/0/9");
        const qint64 msLista = relogio.elapsed();
        t.join();
        qInfo("phone answered after %lld ms, the other device's list after %lld ms (lock wait %d s)", msTelefone, msLista,
              ConfigServidorSincronia{}.esperaBloqueio);

        QCOMPARE(lista.status, 200);
        QCOMPARE(telefone.status, 503);
        QVERIFY(!telefone.cabecalho("Retry-After").isEmpty());
        QVERIFY2(telefone.corpo.contains(QStringLiteral("em uso por outra estação")), qPrintable(telefone.corpo));
        QVERIFY2(log.Linhas(CanalLog::Erros).join('\n').contains(QStringLiteral("registro em uso por outra estação")),
                 qPrintable(log.Linhas(CanalLog::Erros).join('\n')));

        outra->Commit();
        const Resposta denovo = pedir(s->Porta(), "POST", "/InsereAtualizaRegistro", formulario(doc), kForm);
        QCOMPARE(denovo.status, 200);
        Conexao& c = *dm.zcFirebird;
        QCOMPARE(c.ValorUnico(QStringLiteral("SELECT COUNT(*) FROM cliente WHERE guid_cliente = :g"), {{"g", guid}}).toInt(), 1);
        QCOMPARE(c.ValorUnico(QStringLiteral("SELECT nome || '/' || cidade FROM cliente WHERE guid_cliente = :g"), {{"g", guid}}).toString(),
                 QStringLiteral("Ana Maria/Recife"));
    }

    // `sync-server` fills missing GUIDs when it starts: a row another station holds is waited for a bounded
    // time, said so, and left for the next start; the other rows get theirs.
    void inicioComRegistroSemGuidEmUso()
    {
        PastaTeste pasta;
        MensagensGravadas msgs;
        const QString caminho = novoBanco(srv.host, srv.pasta);
        TdmCliente dm(QStringLiteral("lan_inicio"));
        QVERIFY2(dm.DataModuleCreate(), qPrintable(msgs.textos(QStringLiteral("erro")).join('|')));
        const QString ins = QStringLiteral("INSERT INTO cliente (id, nome, nomesemacento, guid_cliente, id_server, updated) "
                                           "VALUES (:id, :nome, :nome, NULL, 3, 100)");
        dm.zcFirebird->Executar(ins, {{"id", 1}, {"nome", QStringLiteral("Preso")}});
        dm.zcFirebird->Executar(ins, {{"id", 2}, {"nome", QStringLiteral("Livre")}});
        auto outra = estacao(QStringLiteral("lan_balcao2"), caminho, srv.host);
        outra->IniciarTransacao();
        outra->Executar(QStringLiteral("UPDATE cliente SET cidade = 'Balcão' WHERE id = 1"));

        LogSincronia log;
        auto s = servidor(log, true);
        QVERIFY(s->Ativo());
        const QString app = log.Linhas(CanalLog::Aplicacao).join('\n');
        const QString erros = log.Linhas(CanalLog::Erros).join('\n');
        QVERIFY2(app.contains(QStringLiteral("aguardado por até")), qPrintable(app));
        QVERIFY2(erros.contains(QStringLiteral("Registro em uso por outra estação: CLIENTE ID 1")), qPrintable(erros));
        outra->Rollback();
        Conexao& c = *dm.zcFirebird;
        QVERIFY(c.ValorUnico(QStringLiteral("SELECT guid_cliente FROM cliente WHERE id = 1")).isNull());
        QCOMPARE(c.ValorUnico(QStringLiteral("SELECT CHAR_LENGTH(guid_cliente) FROM cliente WHERE id = 2")).toInt(), 36);
    }

    // Fault: after the Firebird server restarted, every request failed until the sync server itself was
    // restarted. Requests while it is down get a clear retryable error; afterwards the worker reconnects.
    // The restart is of a private server of this test, never of the shared one.
    void servidorFirebirdReiniciado()
    {
        const QString script = qEnvironmentVariable("VELORA_SOURCE_DIR") + QStringLiteral("/tests/support/fbprivado.sh");
        if (!QFile::exists(script))
            QSKIP("tests/support/fbprivado.sh not found (VELORA_SOURCE_DIR unset)");
        QTemporaryDir raiz(QStringLiteral("/tmp/velora-fbprivado-XXXXXX"));
        QVERIFY(raiz.isValid());
        const int porta = portaLivre();
        QVERIFY(porta > 0);
        auto privado = [&](const QString& cmd) {
            return QProcess::execute(QStringLiteral("bash"), {script, cmd, raiz.path(), QString::number(porta)});
        };
        const int rc = privado(QStringLiteral("start"));
        if (rc == 2)
            QSKIP("A private Firebird server cannot be had here (it needs root and firebird3.0-server)");
        if (rc != 0)
            QSKIP("The private Firebird server did not start (see fb.log in its folder)");
        const auto parar = qScopeGuard([&] { privado(QStringLiteral("stop")); });

        PastaTeste pasta;
        MensagensGravadas msgs;
        const QString host = QStringLiteral("127.0.0.1/%1").arg(porta);
        novoBanco(host, raiz.path() + QStringLiteral("/db"));
        TdmCliente dm(QStringLiteral("lan_privado"));
        QVERIFY2(dm.DataModuleCreate(), qPrintable(msgs.textos(QStringLiteral("erro")).join('|')));
        LogSincronia log;
        auto s = servidor(log);
        QVERIFY(s->Ativo());
        QCOMPARE(pedir(s->Porta(), "POST", "/InsereAtualizaRegistro",
                       formulario(documentoCliente(QStringLiteral("rei-1"), QStringLiteral("Antes"))), kForm).status, 200);

        // Light load all along: one device asking for its list.
        std::atomic<bool> fim{false};
        std::atomic<int> ok{0}, indisponivel{0}, outros{0};
        std::thread carga([&] {
            ClienteHttp http;
            while (!fim) {
                const int st = http.pedir(s->Porta(), "GET", "/GetListaRegistros3/0/9").status;
                (st == 200 ? ok : st == 503 ? indisponivel : outros)++;
                QThread::msleep(100);
            }
        });
        const auto pararCarga = qScopeGuard([&] {
            fim = true;
            carga.join();
        });

        QCOMPARE(privado(QStringLiteral("stop")), 0);
        const Resposta fora = pedir(s->Porta(), "GET", "/GetListaRegistros3/0/9");
        QCOMPARE(fora.status, 503);
        QVERIFY2(fora.corpo.contains(QStringLiteral("não está acessível")), qPrintable(fora.corpo));
        QVERIFY(privado(QStringLiteral("start")) == 0);
        QElapsedTimer relogio;
        relogio.start();
        Resposta depois;
        while (relogio.elapsed() < 60000) {
            depois = pedir(s->Porta(), "POST", "/InsereAtualizaRegistro",
                           formulario(documentoCliente(QStringLiteral("rei-2"), QStringLiteral("Depois"))), kForm);
            if (depois.status == 200)
                break;
            QThread::msleep(100);
        }
        qInfo("first request stored %lld ms after the Firebird server was back", relogio.elapsed());
        QCOMPARE(depois.status, 200);
        fim = true;
        QCOMPARE(outros.load(), 0);   // while down: 503, never a 500
        qInfo("light load: %d answered, %d retryable while down", ok.load(), indisponivel.load());
        QVERIFY(log.Linhas(CanalLog::Aplicacao).contains(QStringLiteral("Conexão com o banco de dados restabelecida.")));
        // The desktop's own module reconnects as the server's did: both rows are there.
        TdmCliente depoisDm(QStringLiteral("lan_privado2"));
        QVERIFY(depoisDm.DataModuleCreate());
        QCOMPARE(depoisDm.zcFirebird->ValorUnico(QStringLiteral("SELECT COUNT(*) FROM cliente")).toInt(), 2);
    }
};

QTEST_GUILESS_MAIN(TstSincroniaLan)
#include "tst_sincronia_lan.moc"
