// The about window: the copied description ("Copiar Texto", button and pop-up menu) over a real store, the
// database location as rede.ini gives it, "Admin" against the system's own answer, the registration the main
// window's "Sobre" waits for, and "Verificar Atualização" against a local server: a newer version offers its
// web page only, a file: link is never opened, and nothing restarts.
#include "LojasTeste.h"
#include "ServidorHttpTeste.h"
#include "Verificacoes.h"
#include "admin/Atualizacao.h"
#include "admin/ui/TTelaSobre.h"
#include "app/ui/TTelaPrincipal.h"
#include "common/FuncoesSistema.h"
#include "common/Inifile.h"
#include "common/PastaPrograma.h"
#include "data/TdmCliente.h"

#include <QAction>
#include <QClipboard>
#include <QDesktopServices>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QtTest>

#include <unistd.h>

namespace {

// ReceptorUrlSobre is registered with QDesktopServices::setUrlHandler for https, http and file, so
// any URL the window tries to open lands in its list instead of reaching the desktop. A scope
// guard removes those handlers again. Tests seed rede.ini through gravarRede before building
// TTelaSobre, whose fatos() show what was stored at that moment. The copied text is checked both
// against TextoSobre(fatos()) and line by line, and the update check runs against
// ServidorHttpTeste, waiting on VerificacaoAtualizacao::concluida.
class ReceptorUrlSobre : public QObject {
    Q_OBJECT
public:
    // Every URL handed to the handler, in order; an empty list means nothing was opened.
    QList<QUrl> urls;
public Q_SLOTS:
    // setUrlHandler invokes a slot by the name "abrir" and passes the URL.
    void abrir(const QUrl& u) { urls << u; }
};

// Writes into rede.ini of the current test folder, the file the about window reads for the
// database location and network mode.
void gravarRede(const char* secao, const char* chave, const QString& valor)
{
    GravarIni(QStringLiteral("rede"), QLatin1String(secao), QLatin1String(chave), valor);
}

} // namespace

class TstSobreGui : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // Set before any window is created, so lbPrograma shows the name upper-cased as "VELORA".
        QGuiApplication::setApplicationDisplayName(QStringLiteral("Velora"));
        ModeloLojas();
    }

    // Stores a company and an email in the profile plus a server network config, then checks the
    // clipboard text: 26 lines, with blank separators at fixed positions and the database location
    // shown as host:path. One "notificar" message confirms the copy.
    void copiarTexto()
    {
        Lojas l;
        VERIFICAR_INICIO(l.okFb, l.msgs);
        DataSet* perfil = l.fb->tbPerfil;
        perfil->Edit();
        perfil->FieldByName(QStringLiteral("EMPRESA")).setValue(QStringLiteral("Oficina São João"));
        perfil->FieldByName(QStringLiteral("EMAIL")).setValue(QStringLiteral("contato@saojoao.com.br"));
        perfil->Post();
        gravarRede("Config", "Hostname", QStringLiteral("Servidor01"));
        gravarRede("Config", "DatabaseFB", QStringLiteral("/Dados/Clientes.FDB"));
        gravarRede("ServerEngine", "TipoConfig", QStringLiteral("servidor"));
        // Drops the messages from setup, so only the copy's notification is counted.
        l.msgs.limpar();

        TTelaSobre t(ContextoTela{l.fb.get(), l.sq.get(), {}});
        QCOMPARE(t.windowTitle(), QStringLiteral("Sobre o programa"));
        QCOMPARE(t.lbPrograma->text(), QStringLiteral("VELORA"));
        // Clearing first ensures the compared text came from this click.
        QApplication::clipboard()->clear();
        t.bbCopiarTexto->click();
        const QString texto = QApplication::clipboard()->text();
        QCOMPARE(texto, TextoSobre(t.fatos()));
        QCOMPARE(l.msgs.textos(QStringLiteral("notificar")), QStringList{QStringLiteral("Texto copiado para a Área de Transferência.")});

        // value() returns an empty string past the end, so a short text fails on a compare instead
        // of reading out of range.
        const QStringList linhas = texto.split(QLatin1Char('\n'));
        QCOMPARE(linhas.value(0), QStringLiteral("VELORA"));
        QCOMPARE(linhas.value(1), QString());
        QCOMPARE(linhas.value(2), QStringLiteral("Versão do programa: "));
        QCOMPARE(linhas.value(3), VersaoPrograma());
        QVERIFY2(linhas.value(4).startsWith(QSysInfo::prettyProductName()), qPrintable(linhas.value(4)));
        QVERIFY2(linhas.value(4).endsWith(QStringLiteral(" - ") + t.fatos().admin), qPrintable(linhas.value(4)));
        QVERIFY(linhas.value(5).startsWith(QStringLiteral("Memória RAM: ")));
        QCOMPARE(linhas.value(7), QStringLiteral("Oficina São João"));
        QCOMPARE(linhas.value(8), QStringLiteral("contato@saojoao.com.br"));
        QVERIFY(linhas.value(10).startsWith(QStringLiteral("Data do arquivo:  ")));
        QVERIFY(linhas.value(11).startsWith(QStringLiteral("Data do sistema:  ")));
        QCOMPARE(linhas.value(12), QStringLiteral("Formato de data:  ") + QLocale::system().dateFormat(QLocale::ShortFormat));
        QCOMPARE(linhas.value(14), QStringLiteral("Localização do programa:"));
        QCOMPARE(linhas.value(15), PastaPrograma());
        QCOMPARE(linhas.value(16), QStringLiteral("IP v.4: ") + IPLocal() + QStringLiteral(" - ") + NomeComputador());
        QVERIFY(linhas.value(18).startsWith(QStringLiteral("Impressoras instaladas: ")));
        QCOMPARE(linhas.value(19), QStringLiteral("Localização da base de dados:"));
        // Hostname "Servidor01" and DatabaseFB combine into "Servidor01:/Dados/Clientes.FDB", and
        // TipoConfig servidor gives "Rede:  SERVIDOR".
        QCOMPARE(linhas.value(20), QStringLiteral("Servidor01:/Dados/Clientes.FDB"));
        QCOMPARE(linhas.value(21), QStringLiteral("Rede:  SERVIDOR"));
        QCOMPARE(linhas.value(22), QStringLiteral("Servidor instalado:  ") + (FirebirdInstalado() ? QStringLiteral("SIM") : QStringLiteral("NÃO"))
                                       + QStringLiteral("  ") + t.fatos().bibliotecaCliente);
        QVERIFY(linhas.value(23).startsWith(QStringLiteral("Local servidor:  ")));
        QCOMPARE(linhas.value(24), FirebirdAtivo() ? QStringLiteral("Ativo: SIM") : QStringLiteral("Ativo: -"));
        QVERIFY(linhas.value(25).startsWith(QStringLiteral("Java instalado:  ")));
        QCOMPARE(linhas.size(), 26);

        // The pop-up menu copies too.
        QStringList menu;
        // With ActionsContextMenu the widget's actions form its right-click menu in this order, so
        // triggering the first must copy the same text.
        for (QAction* a : t.actions())
            menu << a->text();
        QCOMPARE(menu, (QStringList{QStringLiteral("Copiar Texto"), QStringLiteral("Verificar Atualização")}));
        QCOMPARE(t.contextMenuPolicy(), Qt::ActionsContextMenu);
        QApplication::clipboard()->clear();
        t.actions().first()->trigger();
        QCOMPARE(QApplication::clipboard()->text(), texto);
    }

    // Location rule: an empty host gives the path alone, a host gives host:path, and an empty path
    // gives "NÃO LOCALIZADO" even when a host is set.
    void localDoBanco_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("banco");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("local") << "" << "/home/Loja/Clientes.fdb" << "/home/Loja/Clientes.fdb";
        QTest::newRow("server") << "192.168.0.10" << "/var/lib/firebird/3.0/data/clientes.fdb"
                                << "192.168.0.10:/var/lib/firebird/3.0/data/clientes.fdb";
        QTest::newRow("no path") << "srv" << "" << "NÃO LOCALIZADO";
    }
    void localDoBanco()
    {
        QFETCH(QString, host);
        QFETCH(QString, banco);
        QFETCH(QString, esperado);
        PastaTeste pasta;
        MensagensGravadas msgs;
        gravarRede("Config", "Hostname", host);
        gravarRede("Config", "DatabaseFB", banco);
        TTelaSobre t(ContextoTela{});
        QCOMPARE(t.fatos().localBanco, esperado);
        QCOMPARE(t.valor(QStringLiteral("Localização da base de dados:"))->text(), esperado);
        // No TipoConfig is stored here, so the network field stays empty.
        QCOMPARE(t.fatos().rede, QString());
    }

    void semRedeIni()
    {
        PastaTeste pasta;
        MensagensGravadas msgs;
        // A bare folder with neither rede.ini nor a store: the location is not found and the
        // company is empty.
        TTelaSobre t(ContextoTela{});
        QCOMPARE(t.fatos().localBanco, QStringLiteral("NÃO LOCALIZADO"));
        QVERIFY(t.fatos().empresa.isEmpty());
    }

    // "Admin" agrees with what the system says about this user.
    void admin()
    {
        // Expected answer: root, or "sudo" among the groups "id -Gn" lists for this process, or
        // among those "id -nG" lists for $USER, which reads the account's groups rather than the
        // process's.
        QProcess id;
        id.start(QStringLiteral("id"), {QStringLiteral("-Gn")});
        QVERIFY(id.waitForFinished(10000));
        const QStringList grupos = QString::fromLocal8Bit(id.readAllStandardOutput()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const bool esperado = ::geteuid() == 0 || grupos.contains(QStringLiteral("sudo")) || [] {
            QProcess g;
            g.start(QStringLiteral("id"), {QStringLiteral("-nG"), QString::fromLocal8Bit(qgetenv("USER"))});
            return g.waitForFinished(10000)
                && QString::fromLocal8Bit(g.readAllStandardOutput()).split(QLatin1Char(' '), Qt::SkipEmptyParts).contains(QStringLiteral("sudo"));
        }();
        // UsuarioAdministrador must agree, and the window shows "Admin: SIM" or "Admin: NÃO"
        // accordingly.
        QCOMPARE(UsuarioAdministrador(), esperado);
        PastaTeste pasta;
        MensagensGravadas msgs;
        TTelaSobre t(ContextoTela{});
        QCOMPARE(t.fatos().admin, esperado ? QStringLiteral("Admin: SIM") : QStringLiteral("Admin: NÃO"));
        QCOMPARE(t.valor(QStringLiteral("Admin:"))->text(), t.fatos().admin);
    }

    // Nothing of another system: the window system the program draws on instead of "DirectX: 0", and the
    // screen-image button named in Portuguese.
    void interfaceGrafica_data()
    {
        // Known platform names map to readable names; any other name, such as "minimal", is shown
        // unchanged.
        QTest::addColumn<QString>("plataforma");
        QTest::addColumn<QString>("nome");
        QTest::newRow("xcb") << "xcb" << "X11";
        QTest::newRow("wayland") << "wayland" << "Wayland";
        QTest::newRow("vnc") << "vnc" << "VNC (acesso remoto)";
        QTest::newRow("offscreen") << "offscreen" << "sem tela (offscreen)";
        QTest::newRow("outra") << "minimal" << "minimal";
    }
    void interfaceGrafica()
    {
        QFETCH(QString, plataforma);
        QFETCH(QString, nome);
        QCOMPARE(NomeInterfaceGrafica(plataforma), nome);
    }
    void semTextosDeOutroSistema()
    {
        PastaTeste pasta;
        MensagensGravadas msgs;
        TTelaSobre t(ContextoTela{});
        // valor returns null when no row has that label, so no "DirectX:" row exists at all.
        QVERIFY(!t.valor(QStringLiteral("DirectX:")));
        QCOMPARE(t.valor(QStringLiteral("Interface gráfica:"))->text(), NomeInterfaceGrafica(QGuiApplication::platformName()));
        QCOMPARE(t.bbPrintScreen->text(), QStringLiteral("Copiar Tela"));
        QVERIFY(!TextoSobre(t.fatos()).contains(QStringLiteral("DirectX")));
    }

    // The main window's "Sobre" was waiting for this window.
    void registrada()
    {
        PastaTeste pasta;
        MensagensGravadas msgs;
        QVERIFY(TabelaTelas::instancia().disponivel(QStringLiteral("sobre")));
        TTelaPrincipal p(nullptr, nullptr);
        QVERIFY(p.acao(QStringLiteral("sobre"))->isEnabled());
        const EntradaTela* e = TabelaTelas::instancia().entrada(QStringLiteral("sobre"));
        QCOMPARE(e->tipo, TipoEntrada::Modal);
        // The window is built through the table's factory with the main window's context, the way
        // "Sobre" in the main window would create it.
        std::unique_ptr<QWidget> w(e->classe.criar(p.Contexto(), &p));
        QVERIFY(qobject_cast<TTelaSobre*>(w.get()));
    }

    void verificarAtualizacao_data()
    {
        // Version 999.0 is newer than the program, so a question is asked. A file: address gets
        // only an information box, the same version gets information, and a 404 gets a warning.
        // Only the "newer, open" row may see a URL reach the receiver.
        QTest::addColumn<QByteArray>("corpo");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("resposta");       // to the question: 1 yes, 0 no, -1 no question expected
        QTest::addColumn<QString>("tipo");       // kind of the box shown
        QTest::addColumn<QString>("aberta");     // page handed to the desktop, or empty
        const QByteArray nova = "[Atualizacao]\nVersao=999.0\nEndereco=https://www.velora.com.br/download\n";
        QTest::newRow("newer, open") << nova << 200 << 1 << "pergunta" << "https://www.velora.com.br/download";
        QTest::newRow("newer, not now") << nova << 200 << 0 << "pergunta" << "";
        QTest::newRow("newer, file: link")
            << QByteArray("[Atualizacao]\nVersao=999.0\nEndereco=file:///etc/passwd\n") << 200 << -1 << "informacao" << "";
        QTest::newRow("same") << QByteArray("[Atualizacao]\nVersao=") + VersaoPrograma().toUtf8() + "\n" << 200 << -1 << "informacao" << "";
        QTest::newRow("404") << QByteArray() << 404 << -1 << "aviso" << "";
    }
    void verificarAtualizacao()
    {
        QFETCH(QByteArray, corpo);
        QFETCH(int, status);
        QFETCH(int, resposta);
        QFETCH(QString, tipo);
        QFETCH(QString, aberta);
        PastaTeste pasta;
        MensagensGravadas msgs;
        ServidorHttpTeste servidor;
        QVERIFY(servidor.ativo());
        // Serves the row's status and body at a fixed path; rede.ini then points the window at
        // that address.
        servidor.definir(QStringLiteral("/kvg4.INF"), {status, corpo, ServidorHttpTeste::Modo::Fixo, {}});
        gravarRede("Atualizacao", "Endereco", servidor.url(QStringLiteral("/kvg4.INF")).toString());
        ReceptorUrlSobre receptor;
        // All three schemes are intercepted, file included, so any attempt to open the file: link
        // would be recorded rather than lost.
        for (const char* esquema : {"https", "http", "file"})
            QDesktopServices::setUrlHandler(QLatin1String(esquema), &receptor, "abrir");
        // The guard unregisters the handlers even when a check fails midway, so later tests open
        // URLs normally.
        auto desfazer = qScopeGuard([] {
            for (const char* esquema : {"https", "http", "file"})
                QDesktopServices::unsetUrlHandler(QLatin1String(esquema));
        });

        TTelaSobre t(ContextoTela{});
        // Rows with -1 queue nothing, because no question is expected.
        if (resposta >= 0)
            msgs.respostas = {resposta};
        // The spy is attached before the click, so a quick reply cannot emit concluida unseen.
        QSignalSpy spy(t.verificacao(), &VerificacaoAtualizacao::concluida);
        t.bbAtualizar->click();
        // The button stays disabled while the check runs, so a second check cannot start.
        QVERIFY(!t.bbAtualizar->isEnabled());
        QVERIFY(spy.wait(30000));
        QVERIFY(t.bbAtualizar->isEnabled());
        QCOMPARE(msgs.mensagens.size(), 1);
        QCOMPARE(msgs.mensagens.first().tipo, tipo);
        QCOMPARE(msgs.mensagens.first().titulo, QStringLiteral("Atualizar Aplicação"));
        QCOMPARE(receptor.urls, aberta.isEmpty() ? QList<QUrl>() : QList<QUrl>{QUrl(aberta)});
        // Every outcome, the 404 included, leaves the update log file behind.
        QVERIFY(QFile::exists(ArquivoLogAtualizacao()));
    }
};

// QTEST_MAIN creates a QApplication, which the window, the clipboard and QDesktopServices need.
QTEST_MAIN(TstSobreGui)
#include "tst_sobre_gui.moc"
