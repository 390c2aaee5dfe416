// A small network on the suite's Firebird server (127.0.0.1): a computer used alone becomes the central
// computer and its database moves to the server, owned by the server's user; a second computer, set up as a
// workstation, adds a client the first sees; back to local use, the first opens its own file, untouched. Wrong
// passwords and a closed port write nothing and never show the password.
#include "LojasTeste.h"
#include "Verificacoes.h"
#include "admin/Firebird.h"
#include "admin/Rede.h"
#include "common/Inifile.h"
#include "data/Esquema.h"

#include <QFileInfo>
#include <QUuid>
#include <QtTest>

namespace {
// Each test talks to the suite's Firebird server described by srv, which initTestCase fills before
// anything else. novoCaminho gives each test a fresh database name in the server's folder. The
// entry point under test is ConfirmarConfigRede: it takes a ConfigRede built by ConfigParaModo,
// answers its questions from the queued respostas, and calls the optional callback on success but
// on none of the failing rows, so the caller's module can release its files. After rede.ini is
// written, reconectar reopens the module, and row counts by NOME show which database it now uses.
// tudo joins titles, texts and button captions, so one contains() check covers every place a
// password could appear.
int clientesChamados(TdmCliente& dm, const QString& nome)
{
    return dm.zcFirebird->ValorUnico(QStringLiteral("SELECT COUNT(*) FROM CLIENTE WHERE NOME = :n"), {{QStringLiteral("n"), nome}}).toInt();
}

// Inserts and posts one CLIENTE row, setting only NOME, into whatever database the module has open
// at that moment.
void salvarCliente(TdmCliente& dm, const QString& nome)
{
    dm.tbCliente->Insert();
    dm.tbCliente->FieldByName(QStringLiteral("NOME")).setValue(nome);
    dm.tbCliente->Post();
}

// What the options screen does after the window wrote rede.ini.
void reconectar(TdmCliente& dm)
{
    // Closing and then opening again is what lets DescricaoBanco, checked afterwards, change from
    // the local file to host:path and back.
    dm.FecharArquivos();
    dm.AbrirBaseDados();
}
} // namespace

class TstRedeLan : public QObject {
    Q_OBJECT
    ServidorFirebird srv;

    QString novoCaminho(const QString& prefixo)
    {
        // Builds srv.pasta plus "/<prefix>-<first 8 characters of a new UUID>.fdb", so each call
        // yields a different file name on the server.
        return srv.pasta + QStringLiteral("/%1-%2.fdb").arg(prefixo, QUuid::createUuid().toString(QUuid::Id128).left(8));
    }

    // Every recorded text and title, for the password checks.
    static QString tudo(const MensagensGravadas& msgs)
    {
        QStringList r;
        for (const MensagemGravada& m : msgs.mensagens)
            r << m.titulo << m.texto << m.legendas.join(QLatin1Char(' '));
        return r.join(QLatin1Char('\n'));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // srv must be filled before any test runs, since every host, password and path below comes
        // from it.
        srv = ServidorDeTeste();
        EXIGIR_SERVIDOR_LAN(srv);
    }

    void doLocalAoCentralizadorEDeVolta()
    {
        Lojas a;
        VERIFICAR_INICIO(a.okFb, a.msgs);
        const QString local = a.pasta.caminho(QStringLiteral("clientes.fdb"));
        salvarCliente(*a.fb, QStringLiteral("Cliente Local"));
        const QString central = novoCaminho(QStringLiteral("Central"));

        // "Centralizador": the server has no such file; the local database is copied there.
        a.msgs.respostas = {1};
        const ConfigRede servidor = ConfigParaModo(ModoRede::Servidor, central, QString(), srv.senha);
        bool liberado = false;
        // The callback is where the caller releases its open database. Here it also flags that
        // ConfirmarConfigRede got that far.
        QVERIFY2(ConfirmarConfigRede(servidor, [&] { liberado = true; a.fb->FecharArquivos(); }), qPrintable(TodasMensagens(a.msgs)));
        QVERIFY(liberado);
        QCOMPARE(a.msgs.textos(QStringLiteral("erro")), QStringList());
        QCOMPARE(a.msgs.textos(QStringLiteral("pergunta")).size(), 1);
        QVERIFY(a.msgs.textos(QStringLiteral("pergunta")).first().contains(local));
        QCOMPARE(QFileInfo(central).owner(), QStringLiteral("firebird"));
        QVERIFY(QFile::exists(local));
        QCOMPARE(LerIni(QStringLiteral("rede"), QStringLiteral("Config"), QStringLiteral("DatabaseFB")), central);
        QCOMPARE(LerIni(QStringLiteral("rede"), QStringLiteral("Config"), QStringLiteral("Hostname")), QStringLiteral("127.0.0.1"));
        QCOMPARE(LerIni(QStringLiteral("rede"), QStringLiteral("ServerEngine"), QStringLiteral("TipoConfig")), QStringLiteral("servidor"));
        reconectar(*a.fb);
        QCOMPARE(a.fb->DescricaoBanco(), QStringLiteral("127.0.0.1:") + central);
        QCOMPARE(clientesChamados(*a.fb, QStringLiteral("Cliente Local")), 1);

        {
            // A second computer: a program folder of its own, set up as a workstation.
            PastaTeste b;
            MensagensGravadas msgsB;
            // Setting up a workstation with the right host and password asks nothing, because the
            // central file already exists.
            QVERIFY2(ConfirmarConfigRede(ConfigParaModo(ModoRede::Cliente, central, srv.host, srv.senha)),
                     qPrintable(TodasMensagens(msgsB)));
            QCOMPARE(msgsB.textos(QStringLiteral("pergunta")), QStringList());
            // A second module, created while b's folder is current, must reach the same central
            // file.
            TdmCliente estacao(QStringLiteral("lan_estacao"));
            VERIFICAR_INICIO(estacao.DataModuleCreate(), msgsB);
            QCOMPARE(estacao.DescricaoBanco(), srv.host + QLatin1Char(':') + central);
            salvarCliente(estacao, QStringLiteral("Cliente da Estação"));
        }
        // The client saved by the workstation is visible through module a, which shows both use
        // one database.
        QCOMPARE(clientesChamados(*a.fb, QStringLiteral("Cliente da Estação")), 1);

        // Back to local use: the file that stayed here, as it was.
        a.msgs.limpar();
        // Local use takes no path, host or password, and asks nothing, because clientes.fdb is
        // still in a's folder.
        QVERIFY2(ConfirmarConfigRede(ConfigParaModo(ModoRede::Mono, QString(), QString(), QString())), qPrintable(TodasMensagens(a.msgs)));
        QCOMPARE(a.msgs.textos(QStringLiteral("pergunta")), QStringList());
        QCOMPARE(LerIni(QStringLiteral("rede"), QStringLiteral("Config"), QStringLiteral("Hostname")), QString());
        reconectar(*a.fb);
        // The local file holds the row saved before the move but not the one the workstation
        // added.
        QCOMPARE(a.fb->DescricaoBanco(), local);
        QCOMPARE(clientesChamados(*a.fb, QStringLiteral("Cliente Local")), 1);
        QCOMPARE(clientesChamados(*a.fb, QStringLiteral("Cliente da Estação")), 0);
    }

    // Each row gives the mode, host, password, whether the target file exists beforehand, the
    // queued answers and the reason expected in the last question. Every answer is 0, so each
    // question is declined. The refused-copy row queues two answers because two questions are
    // recorded, and the last one carries "não foi encontrado".
    void valoresQueFalhamNaoGravamNada_data()
    {
        QTest::addColumn<int>("modo");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("senha");        // "<certa>": the server's
        QTest::addColumn<bool>("bancoExiste");
        QTest::addColumn<QVector<int>>("respostas");
        QTest::addColumn<QString>("motivo");
        const QString errada = QStringLiteral("Errada-Senha-4411");
        QTest::newRow("estação, senha errada") << int(ModoRede::Cliente) << "127.0.0.1" << errada << true << QVector<int>{0}
                                               << "recusou o usuário ou a senha";
        QTest::newRow("estação, porta fechada") << int(ModoRede::Cliente) << "127.0.0.1/3059" << "<certa>" << true << QVector<int>{0}
                                                << "não respondeu";
        // An empty host for the centralizer means the local server, as in the move test.
        QTest::newRow("centralizador, senha errada") << int(ModoRede::Servidor) << "" << errada << false << QVector<int>{0}
                                                     << "recusou o usuário ou a senha";
        QTest::newRow("centralizador, porta fechada") << int(ModoRede::Servidor) << "192.168.0.9/3059" << "<certa>" << false
                                                      << QVector<int>{0} << "não respondeu";
        QTest::newRow("centralizador, cópia recusada") << int(ModoRede::Servidor) << "" << "<certa>" << false << QVector<int>{0, 0}
                                                       << "não foi encontrado";
    }
    void valoresQueFalhamNaoGravamNada()
    {
        QFETCH(int, modo);
        QFETCH(QString, host);
        QFETCH(QString, senha);
        QFETCH(bool, bancoExiste);
        QFETCH(QVector<int>, respostas);
        QFETCH(QString, motivo);
        if (senha == QLatin1String("<certa>"))
            senha = srv.senha;
        Lojas l;
        VERIFICAR_INICIO(l.okFb, l.msgs);
        QString caminho = novoCaminho(QStringLiteral("falha"));
        // The workstation rows need a real file with the base schema on the server, so the only
        // failure left is the password or the port.
        if (bancoExiste) {
            CriarArquivoFirebird(caminho, srv.host, srv.usuario, srv.senha);
            Conexao c(QStringLiteral("lan_falha"), Motor::Firebird);
            c.setBanco(caminho);
            c.setHost(srv.host);
            c.setUsuario(srv.usuario);
            c.setSenha(srv.senha);
            c.Conectar();
            CriarEsquemaBase(c);
        }
        // Kept as bytes, so the comparison below proves rede.ini was not touched at all.
        const QByteArray ini = ConteudoArquivo(l.pasta.caminho(QStringLiteral("rede.ini")));
        l.msgs.respostas = respostas;
        bool liberado = false;
        // Must return false and never call the callback, so the module keeps its local database
        // open.
        QVERIFY(!ConfirmarConfigRede(ConfigParaModo(ModoRede(modo), caminho, host, senha), [&] { liberado = true; }));
        QVERIFY(!liberado);
        QCOMPARE(ConteudoArquivo(l.pasta.caminho(QStringLiteral("rede.ini"))), ini);
        QCOMPARE(QFile::exists(caminho), bancoExiste);
        // The last question shows the reason and asks, "Não" by default.
        QVERIFY(!l.msgs.mensagens.isEmpty());
        const MensagemGravada& m = l.msgs.mensagens.last();
        QCOMPARE(m.tipo, QStringLiteral("pergunta"));
        QVERIFY2(m.texto.contains(motivo), qPrintable(m.texto));
        QVERIFY(m.texto.endsWith(QStringLiteral("Gravar assim mesmo?")));
        QCOMPARE(m.padrao, 1);
        // One recorded box per queued answer, so no extra error or notice appeared.
        QCOMPARE(l.msgs.mensagens.size(), respostas.size());
        const QString todas = tudo(l.msgs);
        // Neither the typed password nor the server's real one may appear in any title, text or
        // caption.
        QVERIFY(!todas.contains(senha));
        QVERIFY(!todas.contains(srv.senha));
        // The module here kept its local database.
        QVERIFY(l.fb->zcFirebird->Conectado());
    }

    // "FINALIZAR INSTALAÇÃO" checks the SYSDBA password on the server before storing it.
    void senhaDoServidor()
    {
        // An empty result means the server accepted the password; a refusal returns the reason,
        // which must not echo the wrong password.
        QCOMPARE(VerificarSenhaServidor(srv.host, srv.usuario, srv.senha), QString());
        const QString errada = QStringLiteral("Errada-Senha-7731");
        const QString motivo = VerificarSenhaServidor(srv.host, srv.usuario, errada);
        QVERIFY2(motivo.contains(QStringLiteral("recusou o usuário ou a senha")), qPrintable(motivo));
        QVERIFY(!motivo.contains(errada));
    }

    void gravarAssimMesmo()
    {
        Lojas l;
        VERIFICAR_INICIO(l.okFb, l.msgs);
        l.msgs.respostas = {1};
        const QString caminho = novoCaminho(QStringLiteral("depois"));
        QVERIFY(ConfirmarConfigRede(ConfigParaModo(ModoRede::Cliente, caminho, QStringLiteral("127.0.0.1/3059"), srv.senha)));
        QCOMPARE(LerIni(QStringLiteral("rede"), QStringLiteral("Config"), QStringLiteral("DatabaseFB")), caminho);
        QCOMPARE(LerIni(QStringLiteral("rede"), QStringLiteral("Config"), QStringLiteral("Hostname")), QStringLiteral("127.0.0.1/3059"));
        QCOMPARE(LerIni(QStringLiteral("rede"), QStringLiteral("ServerEngine"), QStringLiteral("TipoConfig")), QStringLiteral("cliente"));
        QVERIFY(!tudo(l.msgs).contains(srv.senha));
    }
};

// Runs the tests without a GUI application, since none of them opens a window.
QTEST_GUILESS_MAIN(TstRedeLan)
#include "tst_rede_lan.moc"
