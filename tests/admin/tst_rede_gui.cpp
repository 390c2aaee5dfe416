// The network configuration window, offscreen: what it shows for each stored mode, what the clicks do, what
// "Confirmar" writes in each mode (local use with and without its file, a workstation whose server does not
// answer, paths too short), "listar rede" over a listener of the loopback; and the Firebird server window:
// a computer without pkexec gets the command to copy, "FINALIZAR" stores nothing when the server refuses,
// and a cancelled pkexec prompt is told as such.
#include "LojasTeste.h"
#include "Verificacoes.h"
#include "admin/ui/TTelaFirebird.h"
#include "admin/ui/TTelaRede.h"
#include "app/ui/TabelaTelas.h"
#include "common/FuncoesSistema.h"
#include "common/Inifile.h"
#include "common/PastaPrograma.h"

#include <QClipboard>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Each test builds a throwaway program folder (PastaTeste, or Lojas when an open Firebird store is
// needed) and a MensagensGravadas that records every message box and supplies queued answers. It
// then drives TTelaRede or TTelaFirebird by clicking their public widgets and reads rede.ini back
// through gravar and ler. rede.ini is seeded before the window is built, because the tests expect
// the window to show what was stored at that moment. TTelaFirebird's outside world is replaced
// through its function members (lerFatos, pedirSenha, abrirRede) and its caminhos fields, and
// AtualizarFatos is called after lerFatos is set so the buttons follow those facts. kPadrao is the
// path the window proposes in network modes.
const QString kPadrao = QStringLiteral("/var/lib/firebird/3.0/data/clientes.fdb");
const QString kSenhaGui = QStringLiteral("Senha-Gui-321");

// Writes one key of the "rede" ini. Tests call it after their PastaTeste or Lojas exists, since
// that folder holds rede.ini, and before building the window that reads it.
void gravar(const char* secao, const char* chave, const QString& valor)
{
    GravarIni(QStringLiteral("rede"), QLatin1String(secao), QLatin1String(chave), valor);
}

// Reads one key back from the same file. An absent or cleared key compares equal to QString(),
// which is how the Hostname that local use clears is checked.
QString ler(const char* secao, const char* chave)
{
    return LerIni(QStringLiteral("rede"), QLatin1String(secao), QLatin1String(chave));
}

// Joins every recorded title and text into one string, so a single contains() proves a typed
// password reached no box. For example, two messages give four joined lines: title, text, title,
// text.
QString todas(const MensagensGravadas& msgs)
{
    QStringList r;
    for (const MensagemGravada& m : msgs.mensagens)
        r << m.titulo << m.texto;
    return r.join(QLatin1Char('\n'));
}
} // namespace

class TstRedeGui : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once, before any test function and ahead of every Lojas and PastaTeste built below.
    void initTestCase() { ModeloLojas(); }

    void registrada()
    {
        QVERIFY(TabelaTelas::instancia().disponivel(QStringLiteral("rede")));
        QCOMPARE(TabelaTelas::instancia().entrada(QStringLiteral("rede"))->tipo, TipoEntrada::Modal);
        QVERIFY(TabelaTelas::instancia().disponivel(QStringLiteral("firebird")));
    }

    // Each row gives the stored TipoConfig, the radio expected to be checked and the expected
    // database text. Together the rows show the rule: mono reads DatabaseFB, both network modes
    // read Database, and an unknown value such as "xyz" behaves as mono.
    void janelaPorModo_data()
    {
        QTest::addColumn<QString>("tipo");         // "<nenhum>": no rede.ini
        QTest::addColumn<QString>("marcado");      // "mono", "servidor", "cliente"
        QTest::addColumn<QString>("database");     // "<local>": clientes.fdb of the program folder
        QTest::newRow("sem rede.ini") << "<nenhum>" << "mono" << "<local>";
        QTest::newRow("mono") << "mono" << "mono" << "/Dados/Mono.FDB";
        QTest::newRow("servidor: Database, não DatabaseFB") << "servidor" << "servidor" << "/Srv/Central.FDB";
        QTest::newRow("cliente: Database, não DatabaseFB") << "cliente" << "cliente" << "/Srv/Central.FDB";
        QTest::newRow("outro valor: nada muda") << "xyz" << "mono" << "/Dados/Mono.FDB";
    }
    // For the "servidor" row, rbRede and rbServidor are checked, edtDatabase shows
    // "/Srv/Central.FDB" taken from Database, and every network control is enabled. For "<nenhum>"
    // no key is written at all, so the box shows clientes.fdb of the test folder and the hostname
    // stays empty.
    void janelaPorModo()
    {
        QFETCH(QString, tipo);
        QFETCH(QString, marcado);
        QFETCH(QString, database);
        PastaTeste p;
        MensagensGravadas msgs;
        // The local default depends on the test folder, so it can only be known once PastaTeste
        // exists.
        if (database == QLatin1String("<local>"))
            database = p.caminho(QStringLiteral("clientes.fdb"));
        // All four keys are written for every stored mode, with different paths in DatabaseFB and
        // Database, so the expected text reveals which key each mode reads.
        if (tipo != QLatin1String("<nenhum>")) {
            gravar("ServerEngine", "TipoConfig", tipo);
            gravar("Config", "DatabaseFB", QStringLiteral("/Dados/Mono.FDB"));
            gravar("Config", "Database", QStringLiteral("/Srv/Central.FDB"));
            gravar("Config", "Hostname", QStringLiteral("192.168.0.10"));
        }
        TTelaRede t(ContextoTela{});
        QCOMPARE(t.windowTitle(), QStringLiteral("Configuração do sistema/rede"));
        // Both network modes check rbRede; only the stored mode decides between server and client.
        const bool rede = marcado != QLatin1String("mono");
        QCOMPARE(t.rbMono->isChecked(), !rede);
        QCOMPARE(t.rbRede->isChecked(), rede);
        QCOMPARE(t.rbServidor->isChecked(), marcado == QLatin1String("servidor"));
        QCOMPARE(t.rbCliente->isChecked(), marcado == QLatin1String("cliente"));
        QCOMPARE(t.edtDatabase->text(), database);
        QCOMPARE(t.edtHostname->text(), tipo == QLatin1String("<nenhum>") ? QString() : QStringLiteral("192.168.0.10"));
        // Every network-only control must follow rbRede: enabled in network modes and disabled in
        // local use. The object name labels whichever control fails.
        for (QWidget* w : std::initializer_list<QWidget*>{t.rbServidor, t.rbCliente, t.edtDatabase, t.edtHostname, t.edtSenha,
                                                          t.bbPadrao, t.bbListarRede})
            QVERIFY2(w->isEnabled() == rede, qPrintable(w->objectName()));
        QCOMPARE(t.edtSenha->echoMode(), QLineEdit::Password);
        QCOMPARE(t.lbIP->text(), IPLocal());
        // Confirmar is the dialog's default button, so Enter in any field confirms.
        QVERIFY(t.bbConfirmar->isDefault());
        // Opening the window shows no message box, whatever is stored.
        QVERIFY(msgs.mensagens.isEmpty());
    }

    void cliques()
    {
        PastaTeste p;
        MensagensGravadas msgs;
        TTelaRede t(ContextoTela{});
        // From local use, choosing network selects server by default and proposes kPadrao in the
        // database box.
        t.rbRede->click();
        QVERIFY(t.rbServidor->isChecked());
        QVERIFY(t.edtDatabase->isEnabled() && t.edtHostname->isEnabled() && t.bbListarRede->isEnabled());
        QCOMPARE(t.edtDatabase->text(), kPadrao);
        // Label colours follow enablement: black while the network fields are usable, and gray in
        // local use, as checked further down.
        QVERIFY(t.lbServidor->styleSheet().contains(QLatin1String("black")));
        t.edtDatabase->setText(QStringLiteral("/Outro/Lugar.FDB"));
        // Switching to client replaces the typed "/Outro/Lugar.FDB" with kPadrao instead of
        // keeping it.
        t.rbCliente->click();
        QVERIFY(t.rbCliente->isChecked() && !t.rbServidor->isChecked());
        QCOMPARE(t.edtDatabase->text(), kPadrao);
        t.rbServidor->click();
        QVERIFY(t.rbServidor->isChecked() && !t.rbCliente->isChecked());
        // Back on server, the box shows caminhoAtual(). Later the test confirms this is
        // clientes.fdb of the test folder.
        QCOMPARE(t.edtDatabase->text(), t.caminhoAtual());
        t.edtDatabase->clear();
        // bbPadrao refills an emptied box with kPadrao.
        t.bbPadrao->click();
        QCOMPARE(t.edtDatabase->text(), kPadrao);
        t.edtHostname->setText(QStringLiteral("10.0.0.2"));
        // Returning to local use unchecks both network radios and empties the database and
        // hostname boxes.
        t.rbMono->click();
        QVERIFY(!t.rbServidor->isChecked() && !t.rbCliente->isChecked());
        QVERIFY(t.edtDatabase->text().isEmpty() && t.edtHostname->text().isEmpty());
        QVERIFY(!t.rbServidor->isEnabled() && !t.edtDatabase->isEnabled() && !t.bbPadrao->isEnabled());
        QVERIFY(t.lbDatabase->styleSheet().contains(QLatin1String("gray")));
        QCOMPARE(t.caminhoAtual(), p.caminho(QStringLiteral("clientes.fdb")));
        // Nothing is written before "Confirmar", and "Cancelar" writes nothing.
        t.bbCancelar->click();
        QVERIFY(!QFile::exists(p.caminho(QStringLiteral("rede.ini"))));
    }

    // Starts from a stored workstation config and an open store, then confirms local use. Every
    // key is rewritten: TipoConfig becomes mono, Database and DatabaseFB both point at
    // clientes.fdb in the folder, localbdd holds the folder itself, and Hostname is cleared, all
    // without a single message box.
    void confirmarLocal()
    {
        Lojas l;
        VERIFICAR_INICIO(l.okFb, l.msgs);
        gravar("ServerEngine", "TipoConfig", QStringLiteral("cliente"));
        gravar("Config", "Hostname", QStringLiteral("127.0.0.1/3059"));
        gravar("Config", "Database", QStringLiteral("/Srv/Central.FDB"));
        // Hands the window the store's two modules, where most other tests pass an empty
        // ContextoTela.
        TTelaRede t({l.fb.get(), l.sq.get(), {}});
        t.rbMono->click();
        t.bbConfirmar->click();
        // An empty result means no box appeared, so any question or error raised by the local
        // confirmation fails here first.
        QCOMPARE(TodasMensagens(l.msgs), QString());
        QVERIFY(t.gravou());
        QCOMPARE(t.result(), int(QDialog::Accepted));
        const QString local = l.pasta.caminho(QStringLiteral("clientes.fdb"));
        QCOMPARE(ler("ServerEngine", "TipoConfig"), QStringLiteral("mono"));
        QCOMPARE(ler("Config", "DatabaseFB"), local);
        QCOMPARE(ler("Config", "Database"), local);
        // localbdd receives the folder path, not the file path.
        QCOMPARE(ler("ServerEngine", "localbdd"), l.pasta.caminho());
        QCOMPARE(ler("Config", "Hostname"), QString());
    }

    void confirmarLocalSemArquivo_data()
    {
        QTest::addColumn<int>("resposta");
        QTest::newRow("não: nada gravado") << 0;
        QTest::newRow("sim: criado e gravado") << 1;
    }
    // Same local confirmation, but in a bare folder where clientes.fdb is absent. The window asks
    // once, naming the file, with padrao 1 as the default. Answer 0 leaves rede.ini byte for byte
    // as it was and the dialog not accepted; answer 1 creates the file and writes the keys.
    void confirmarLocalSemArquivo()
    {
        QFETCH(int, resposta);
        PastaTeste p;
        MensagensGravadas msgs;
        gravar("ServerEngine", "TipoConfig", QStringLiteral("cliente"));
        gravar("Config", "Hostname", QStringLiteral("127.0.0.1/3059"));
        gravar("Config", "DatabaseFB", QStringLiteral("/Srv/Central.FDB"));
        // The whole file is kept as bytes, so the "no" branch proves nothing at all was written,
        // not just that the checked keys are unchanged.
        const QByteArray antes = ConteudoArquivo(p.caminho(QStringLiteral("rede.ini")));
        TTelaRede t(ContextoTela{});
        t.rbMono->click();
        // Queued before Confirmar, whose question consumes it: 0 declines and 1 accepts.
        msgs.respostas = {resposta};
        t.bbConfirmar->click();
        const QString local = p.caminho(QStringLiteral("clientes.fdb"));
        QCOMPARE(msgs.textos(QStringLiteral("pergunta")).size(), 1);
        QVERIFY(msgs.textos(QStringLiteral("pergunta")).first().contains(local));
        QCOMPARE(msgs.mensagens.first().padrao, 1);
        QCOMPARE(t.gravou(), resposta == 1);
        QCOMPARE(QFile::exists(local), resposta == 1);
        if (resposta == 0) {
            QCOMPARE(ConteudoArquivo(p.caminho(QStringLiteral("rede.ini"))), antes);
            QVERIFY(t.result() != QDialog::Accepted);
            return;
        }
        QCOMPARE(msgs.textos(QStringLiteral("erro")), QStringList());
        QCOMPARE(ler("Config", "DatabaseFB"), local);
        QCOMPARE(ler("Config", "Hostname"), QString());
        // The new file is a database of this program, ready to open.
        QVERIFY(TestarConexao(LerConfigRede()).ok);
    }

    void confirmarEstacaoSemServidor_data()
    {
        QTest::addColumn<int>("resposta");
        QTest::newRow("não: nada gravado") << 0;
        QTest::newRow("sim: gravado, com o aviso da estação") << 1;
    }
    void confirmarEstacaoSemServidor()
    {
        QFETCH(int, resposta);
        Lojas l;
        VERIFICAR_INICIO(l.okFb, l.msgs);
        const QByteArray antes = ConteudoArquivo(l.pasta.caminho(QStringLiteral("rede.ini")));
        TTelaRede t({l.fb.get(), l.sq.get(), {}});
        t.rbRede->click();
        t.rbCliente->click();
        t.edtDatabase->setText(QStringLiteral("/Srv/Dados/Clientes.FDB"));
        t.edtHostname->setText(QStringLiteral("127.0.0.1/3059"));
        t.edtSenha->setText(kSenhaGui);
        l.msgs.respostas = {resposta};
        t.bbConfirmar->click();
        // The typed password must appear in no title or text, whichever answer is given.
        QVERIFY(!todas(l.msgs).contains(kSenhaGui));
        QCOMPARE(l.msgs.mensagens.first().tipo, QStringLiteral("pergunta"));
        QVERIFY(l.msgs.mensagens.first().texto.contains(QStringLiteral("não respondeu")));
        QCOMPARE(l.msgs.mensagens.first().padrao, 1);
        QCOMPARE(t.gravou(), resposta == 1);
        if (resposta == 0) {
            QCOMPARE(l.msgs.mensagens.size(), 1);
            QCOMPARE(ConteudoArquivo(l.pasta.caminho(QStringLiteral("rede.ini"))), antes);
            QVERIFY(t.result() != QDialog::Accepted);
            return;
        }
        // The workstation's notice comes once, after the keys were written.
        QCOMPARE(l.msgs.mensagens.size(), 2);
        QCOMPARE(l.msgs.mensagens.last().tipo, QStringLiteral("informacao"));
        QCOMPARE(l.msgs.mensagens.last().titulo, QStringLiteral("Utilização do programa em rede"));
        QVERIFY(l.msgs.mensagens.last().texto.startsWith(QStringLiteral("A utilização deste programa como ESTAÇÃO DE TRABALHO")));
        QCOMPARE(ler("ServerEngine", "TipoConfig"), QStringLiteral("cliente"));
        QCOMPARE(ler("Config", "DatabaseFB"), QStringLiteral("/Srv/Dados/Clientes.FDB"));
        QCOMPARE(ler("Config", "Database"), QStringLiteral("/Srv/Dados/Clientes.FDB"));
        // localbdd is the directory part of the database path, trailing slash included:
        // "/Srv/Dados/Clientes.FDB" gives "/Srv/Dados/".
        QCOMPARE(ler("ServerEngine", "localbdd"), QStringLiteral("/Srv/Dados/"));
        QCOMPARE(ler("Config", "Hostname"), QStringLiteral("127.0.0.1/3059"));
        // SenhaFB is the one place the typed password is expected to appear.
        QCOMPARE(ler("Config", "SenhaFB"), kSenhaGui);
        // The module here was never closed.
        QVERIFY(l.fb->zcFirebird->Conectado());
    }

    void caminhoCurto_data()
    {
        QTest::addColumn<bool>("servidor");
        QTest::addColumn<QString>("erro");
        QTest::newRow("centralizador") << true << "Localização do banco de dados do servidor incorreta!";
        QTest::newRow("estação") << false << "Localização do banco de dados no servidor incorreta!";
    }
    // A one-character path is refused in both network modes with a message that differs by mode.
    // Exactly that error is recorded, nothing is saved, and rede.ini is never created.
    void caminhoCurto()
    {
        QFETCH(bool, servidor);
        QFETCH(QString, erro);
        PastaTeste p;
        MensagensGravadas msgs;
        TTelaRede t(ContextoTela{});
        t.rbRede->click();
        (servidor ? t.rbServidor : t.rbCliente)->click();
        t.edtDatabase->setText(QStringLiteral("x"));
        t.edtHostname->setText(QStringLiteral("127.0.0.1"));
        t.bbConfirmar->click();
        QCOMPARE(msgs.textos(QString()), QStringList{erro});
        QVERIFY(!t.gravou());
        QVERIFY(!QFile::exists(p.caminho(QStringLiteral("rede.ini"))));
    }

    void listarRede_data()
    {
        QTest::addColumn<bool>("aberta");
        QTest::addColumn<bool>("escolhe");
        QTest::addColumn<QString>("host");
        QTest::newRow("escolhida") << true << true << "127.0.0.5";
        QTest::newRow("cancelada") << true << false << "10.9.9.9";
        QTest::newRow("nenhuma máquina") << false << false << "10.9.9.9";
    }
    void listarRede()
    {
        QFETCH(bool, aberta);
        QFETCH(bool, escolhe);
        QFETCH(QString, host);
        PastaTeste p;
        MensagensGravadas msgs;
        QTcpServer servidor;
        // Port 0 lets the system pick a free port, which is read back into porta so the scan
        // targets the same port.
        QVERIFY(servidor.listen(QHostAddress(QStringLiteral("127.0.0.5")), 0));
        const quint16 porta = servidor.serverPort();
        // Closing keeps the port number but leaves nothing listening, which produces the "nenhuma
        // máquina" row.
        if (!aberta)
            servidor.close();
        TTelaRede t(ContextoTela{});
        t.rbRede->click();
        t.rbCliente->click();
        t.edtHostname->setText(QStringLiteral("10.9.9.9"));
        // Keeps the scan on the loopback /24 of the test machine.
        t.redeListar = QStringLiteral("127.0.0.0/24");
        t.portaListar = porta;
        // A fixed name, so the offered line does not depend on the machine's name lookup.
        t.nomeDaMaquina = [](const QString&) { return QStringLiteral("SERVIDOR01"); };
        QStringList oferecidas;
        // Captures the offered lines, then returns either the first line or an empty string to act
        // as choosing or cancelling.
        t.escolherLinha = [&](const QStringList& linhas) {
            oferecidas = linhas;
            return escolhe ? linhas.first() : QString();
        };
        t.bbListarRede->click();
        QCOMPARE(t.edtHostname->text(), host);
        QVERIFY(t.bbListarRede->isEnabled());
        if (!aberta) {
            QCOMPARE(msgs.textos(QStringLiteral("erro")),
                     QStringList{QStringLiteral("Não foi possível listar as máquinas conectadas!\r\rFaça a identificação manualmente.\r"
                                                "Dúvidas: consulte o Manual do Usuário (tecla F1).")});
            QVERIFY(oferecidas.isEmpty());
            return;
        }
        // Lines read "name | address", and only the listening address answered.
        QCOMPARE(oferecidas, QStringList{QStringLiteral("SERVIDOR01 | 127.0.0.5")});
        QVERIFY(msgs.mensagens.isEmpty());
    }

    // ---- TTelaFirebird ----

    void firebirdSemPkexec()
    {
        // With every fact false, the window shows the server as not installed and enables neither
        // Executar nor Finalizar. It falls back to a manual plan whose commands are shown and can
        // be copied.
        PastaTeste p;
        MensagensGravadas msgs;
        TTelaFirebird t(ContextoTela{});
        // lerFatos is replaced before AtualizarFatos, so the window shows these facts rather than
        // the machine's own.
        t.lerFatos = [] { return FatosFirebird{false, false, false, false, false}; };
        t.AtualizarFatos();
        QCOMPARE(t.windowTitle(), QStringLiteral("Instalador do Servidor Firebird"));
        QCOMPARE(t.lbInstalado->text(), QStringLiteral("NÃO"));
        QCOMPARE(t.lbAtivo->text(), QStringLiteral("Ativo: -"));
        QVERIFY(t.plano().manual);
        QVERIFY(!t.bbExecutar->isEnabled());
        QVERIFY(!t.bbFinalizar->isEnabled());
        QVERIFY(t.bbCopiar->isVisibleTo(&t) && t.bbCopiar->isEnabled());
        QVERIFY(t.mmComandos->toPlainText().contains(
            QStringLiteral("sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y firebird3.0-server")));
        t.bbCopiar->click();
        // Copying puts exactly TextoPlano of the current plan on the clipboard.
        QCOMPARE(QGuiApplication::clipboard()->text(), TextoPlano(t.plano()));
    }

    void firebirdFinalizarRecusado()
    {
        PastaTeste p;
        MensagensGravadas msgs;
        TTelaFirebird t(ContextoTela{});
        t.lerFatos = [] { return FatosFirebird{true, true, false, true, false}; };
        t.AtualizarFatos();
        QVERIFY(t.plano().comandos.isEmpty());
        QVERIFY(t.bbFinalizar->isEnabled());
        QVERIFY(!t.bbCopiar->isVisibleTo(&t));
        t.hostServidor = QStringLiteral("127.0.0.1/3059");
        // Starts as a marker, so the later check proves pedirSenha was called and was given an
        // empty suggestion.
        QString oferecida = QStringLiteral("<nada>");
        t.pedirSenha = [&](const QString& sugestao, QString* senha) {
            oferecida = sugestao;
            *senha = kSenhaGui;
            return true;
        };
        bool abriu = false;
        t.abrirRede = [&] { abriu = true; };
        // The stored SYSDBA password file points at a path that does not exist; with it, the test
        // expects the prompt's suggestion to be empty.
        t.caminhos.senhaSysdba = p.caminho(QStringLiteral("nao-existe.password"));
        t.bbFinalizar->click();
        QCOMPARE(oferecida, QString());
        QVERIFY(!abriu);
        QCOMPARE(msgs.textos(QStringLiteral("erro")).size(), 1);
        QVERIFY(msgs.textos(QStringLiteral("erro")).first().contains(QStringLiteral("não respondeu")));
        QVERIFY(!todas(msgs).contains(kSenhaGui));
        QCOMPARE(ler("Config", "SenhaFB"), QString());
    }

    void firebirdPkexecCancelado()
    {
        // Writes a shell script named pkexec into a temporary directory and points the window at
        // it. The script exits at once with the status the window reports as a cancelled prompt.
        PastaTeste p;
        MensagensGravadas msgs;
        QTemporaryDir dir;
        const QString pkexec = dir.filePath(QStringLiteral("pkexec"));
        QFile f(pkexec);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\nexit 126\n");
        f.close();
        // Owner read, write and execute permissions, so the script can be run through its path.
        QFile::setPermissions(pkexec, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        TTelaFirebird t(ContextoTela{});
        t.caminhos.pkexec = pkexec;
        t.lerFatos = [] { return FatosFirebird{true, false, true, true, false}; };
        t.AtualizarFatos();
        QVERIFY(t.bbExecutar->isEnabled());
        // Shown on screen, so the isVisible check after reject() means something.
        t.show();
        t.bbExecutar->click();
        // The command runs asynchronously: right after the click it is still under way and Fechar
        // is disabled.
        QVERIFY(t.execucao().emAndamento());
        QVERIFY(!t.bbFechar->isEnabled());
        // A window with a command under way does not close.
        t.reject();
        QVERIFY(t.isVisible());
        // Waits up to 30 s for the script to end. The window then shows one warning containing
        // "cancelada" and re-enables both buttons.
        QTRY_VERIFY_WITH_TIMEOUT(!t.execucao().emAndamento(), 30000);
        QCOMPARE(msgs.textos(QStringLiteral("aviso")).size(), 1);
        QVERIFY(msgs.textos(QStringLiteral("aviso")).first().contains(QStringLiteral("cancelada")));
        QVERIFY(t.bbExecutar->isEnabled() && t.bbFechar->isEnabled());
    }
};

// QTEST_MAIN creates a QApplication, which the widgets and the clipboard need.
QTEST_MAIN(TstRedeGui)
#include "tst_rede_gui.moc"
