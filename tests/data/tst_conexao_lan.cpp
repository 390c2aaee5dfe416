// The shared database of a LAN: the data module reaches a real Firebird server on 127.0.0.1 through the
// Hostname of rede.ini, two modules (two computers) see each other's rows, and a refused password or a
// server that does not answer is told in plain words without revealing the password.
#include "TesteUtil.h"
#include "common/Inifile.h"
#include "data/Esquema.h"
#include "data/TdmCliente.h"

#include <QtTest>
#include <QUuid>

// Each test runs against the server described by srv, which initTestCase fills once before any
// test, so novoBancoNoServidor and configurar all use the same host, folder, user and password.
class TstConexaoLan : public QObject {
    Q_OBJECT
    ServidorFirebird srv;

    QString novoBancoNoServidor()
    {
        // A random eight-character suffix from a fresh UUID gives each test its own .fdb file in
        // the server's folder, so rows left by one test never reach another.
        const QString caminho = srv.pasta + QStringLiteral("/lan-%1.fdb").arg(QUuid::createUuid().toString(QUuid::Id128).left(8));
        CriarArquivoFirebird(caminho, srv.host, srv.usuario, srv.senha);
        Conexao c(QStringLiteral("lan_base"), Motor::Firebird);
        c.setBanco(caminho);
        c.setHost(srv.host);
        c.setUsuario(srv.usuario);
        c.setSenha(srv.senha);
        c.Conectar();
        // The file gets only the base schema here; the data module's own upgrade to the current
        // version runs later, over the network, when DataModuleCreate connects.
        CriarEsquemaBase(c);
        return caminho;
    }

    void configurar(const QString& caminho, const QString& host, const QString& senha)
    {
        // The three keys go to the Config section of rede.ini, which TdmCliente reads on
        // DataModuleCreate; each test writes them again because PastaTeste gives it a fresh
        // folder.
        GravarIni(QStringLiteral("rede"), QStringLiteral("Config"), QStringLiteral("DatabaseFB"), caminho);
        GravarIni(QStringLiteral("rede"), QStringLiteral("Config"), QStringLiteral("Hostname"), host);
        GravarIni(QStringLiteral("rede"), QStringLiteral("Config"), QStringLiteral("SenhaFB"), senha);
    }

private Q_SLOTS:
    void initTestCase()
    {
        srv = ServidorDeTeste();
        EXIGIR_SERVIDOR_LAN(srv);
    }

    void doisComputadoresNoMesmoBanco()
    {
        PastaTeste pasta;
        MensagensGravadas msgs;
        const QString caminho = novoBancoNoServidor();
        configurar(caminho, srv.host, srv.senha);
        // rede.ini now holds the Firebird password, so it must have neither the group nor the
        // others read bit.
        QVERIFY((QFile::permissions(pasta.caminho(QStringLiteral("rede.ini"))) & (QFile::ReadGroup | QFile::ReadOther)) == 0);

        // Distinct connection names let two data modules live in one process, each acting as a
        // separate computer.
        TdmCliente estacao1(QStringLiteral("lan_1"));
        QVERIFY2(estacao1.DataModuleCreate(), qPrintable(msgs.textos(QStringLiteral("erro")).join('|')));
        QCOMPARE(estacao1.CheckVersionDB(), kVersaoAtual);
        QCOMPARE(estacao1.DescricaoBanco(), srv.host + QLatin1Char(':') + caminho);
        // The upgrade ran over the network and says so.
        QVERIFY(msgs.textos(QStringLiteral("notificar")).contains(QStringLiteral("Banco de dados atualizado: v.37")));

        TdmCliente estacao2(QStringLiteral("lan_2"));
        QVERIFY(estacao2.DataModuleCreate());
        // The row is written through the first module's connection; the second module only sees it
        // after Refresh, which shows that both modules read the same database.
        estacao1.zcFirebird->Executar(QStringLiteral("INSERT INTO CATCLI (ID, GRUPO) VALUES (GEN_ID(GEN_CATCLI_ID, 1), :g)"),
                                      {{QStringLiteral("g"), QStringLiteral("Atacado")}});
        estacao2.tbCateg->Refresh();
        QVERIFY(estacao2.tbCateg->Locate(QStringLiteral("GRUPO"), QStringLiteral("Atacado")));
    }

    void senhaRecusada()
    {
        PastaTeste pasta;
        MensagensGravadas msgs;
        const QString caminho = novoBancoNoServidor();
        const QString errada = QStringLiteral("senha-errada-123");
        configurar(caminho, srv.host, errada);
        TdmCliente dm(QStringLiteral("lan_senha"));
        QVERIFY(!dm.DataModuleCreate());
        const QStringList erros = msgs.textos(QStringLiteral("erro"));
        QCOMPARE(erros.size(), 1);
        QVERIFY2(erros.first().contains(QStringLiteral("recusou o usuário ou a senha")), qPrintable(erros.first()));
        // The error text must name the cause without repeating the refused password it was given.
        QVERIFY(!erros.first().contains(errada));
        // After a refused login the client table stays closed.
        QVERIFY(!dm.tbCliente->Active());
    }

    void servidorQueNaoResponde()
    {
        PastaTeste pasta;
        MensagensGravadas msgs;
        // Nothing listens on 3059 here.
        configurar(srv.pasta + QStringLiteral("/x.fdb"), QStringLiteral("127.0.0.1/3059"), srv.senha);
        TdmCliente dm(QStringLiteral("lan_fora"));
        QVERIFY(!dm.DataModuleCreate());
        const QStringList erros = msgs.textos(QStringLiteral("erro"));
        // Exactly one error is reported, not one per failed step.
        QCOMPARE(erros.size(), 1);
        QVERIFY2(erros.first().contains(QStringLiteral("não respondeu")), qPrintable(erros.first()));
        // Nothing is ever created through a server.
        QVERIFY(!QFile::exists(srv.pasta + QStringLiteral("/x.fdb")));
    }
};

QTEST_GUILESS_MAIN(TstConexaoLan)
#include "tst_conexao_lan.moc"
