// "FINALIZAR INSTALAÇÃO" of the Firebird server window on the suite's Firebird server (127.0.0.1): the network
// window it opens moves the local database to the server, and the program then works on the server's database
// (brought to the current layout), not on the local file it had open.
#include "LojasTeste.h"
#include "Verificacoes.h"
#include "admin/Rede.h"
#include "admin/ui/TTelaFirebird.h"
#include "app/ui/TabelaTelas.h"
#include "data/Conexao.h"
#include "data/Esquema.h"

#include <QPushButton>
#include <QUuid>
#include <QtTest>

namespace {
int clientesChamados(Conexao& c, const QString& nome)
{
    return c.ValorUnico(QStringLiteral("SELECT COUNT(*) FROM CLIENTE WHERE NOME = :n"), {{QStringLiteral("n"), nome}}).toInt();
}

void salvarCliente(TdmCliente& dm, const QString& nome)
{
    dm.tbCliente->Insert();
    dm.tbCliente->FieldByName(QStringLiteral("NOME")).setValue(nome);
    dm.tbCliente->Post();
}
} // namespace

class TstFirebirdLanGui : public QObject {
    Q_OBJECT
    ServidorFirebird srv;

    std::unique_ptr<Conexao> conexao(const QString& nome, const QString& host, const QString& banco)
    {
        auto c = std::make_unique<Conexao>(nome, Motor::Firebird);
        c->setHost(host);
        if (!host.isEmpty())
            c->setPorta(srv.porta);
        c->setBanco(banco);
        c->setUsuario(srv.usuario);
        c->setSenha(srv.senha);
        c->Conectar();
        return c;
    }

private Q_SLOTS:
    void initTestCase()
    {
        srv = ServidorDeTeste();
        EXIGIR_SERVIDOR_LAN(srv);
    }

    void finalizarReconectaNoServidor()
    {
        Lojas a;
        VERIFICAR_INICIO(a.okFb, a.msgs);
        const QString local = a.pasta.caminho(QStringLiteral("clientes.fdb"));
        salvarCliente(*a.fb, QStringLiteral("Cliente Local"));
        const QString central =
            srv.pasta + QStringLiteral("/Finalizar-%1.fdb").arg(QUuid::createUuid().toString(QUuid::Id128).left(8));

        ContextoTela ctx;
        ctx.dm = a.fb.get();
        TTelaFirebird t(ctx);
        t.lerFatos = [] { return FatosFirebird{true, true, false, true, false}; };
        t.AtualizarFatos();
        QVERIFY(t.bbFinalizar->isEnabled());
        t.hostServidor = srv.host;
        t.caminhos.senhaSysdba = a.pasta.caminho(QStringLiteral("nao-existe.password"));
        t.pedirSenha = [&](const QString&, QString* senha) {
            *senha = srv.senha;
            return true;
        };
        bool abriu = false;
        t.abrirRede = [&] {
            abriu = true;
            // The network window's "Confirmar" for a central computer: the local file is copied to the server.
            a.msgs.respostas = {1};
            QVERIFY2(ConfirmarConfigRede(ConfigParaModo(ModoRede::Servidor, central, QString(), srv.senha),
                                         [&] { a.fb->FecharArquivos(); }),
                     qPrintable(TodasMensagens(a.msgs)));
            // The copy holds an older layout: the reconnect has to bring it up to date.
            auto c = conexao(QStringLiteral("lan_finalizar_antigo"), srv.host, central);
            c->Executar(QStringLiteral("DROP TABLE MENSAGEM_CLIENTE"));
            c->Executar(QStringLiteral("UPDATE DBVersion SET version = 37"));
            c->Desconectar();
        };
        t.bbFinalizar->click();
        QVERIFY(abriu);
        QCOMPARE(a.msgs.textos(QStringLiteral("erro")), QStringList());
        QVERIFY2(!TodasMensagens(a.msgs).contains(QStringLiteral("próxima vez")), qPrintable(TodasMensagens(a.msgs)));

        // The program's own connection now works on the server's database, upgraded.
        QCOMPARE(a.fb->DescricaoBanco(), srv.host + QLatin1Char(':') + central);
        QVERIFY(a.fb->zcFirebird->Conectado());
        QCOMPARE(a.fb->zcFirebird->ValorUnico(QStringLiteral("SELECT MAX(version) FROM DBVersion")).toInt(), kVersaoAtual);
        QVERIFY(a.fb->zcFirebird->TabelaExiste(QStringLiteral("mensagem_cliente")));
        salvarCliente(*a.fb, QStringLiteral("Cliente Depois"));

        auto servidor = conexao(QStringLiteral("lan_finalizar_servidor"), srv.host, central);
        QCOMPARE(clientesChamados(*servidor, QStringLiteral("Cliente Local")), 1);
        QCOMPARE(clientesChamados(*servidor, QStringLiteral("Cliente Depois")), 1);
        servidor->Desconectar();
        // The local file stayed as it was.
        a.fb->FecharArquivos();
        auto arquivo = conexao(QStringLiteral("lan_finalizar_local"), QString(), local);
        QCOMPARE(clientesChamados(*arquivo, QStringLiteral("Cliente Local")), 1);
        QCOMPARE(clientesChamados(*arquivo, QStringLiteral("Cliente Depois")), 0);
    }
};

QTEST_MAIN(TstFirebirdLanGui)
#include "tst_firebird_lan_gui.moc"
