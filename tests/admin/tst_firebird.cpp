// The Firebird server of the central computer: the localhost-only line of firebird.conf, the SYSDBA password
// file, the plan of commands over (installed, active, localhost only, pkexec, root), and its run through
// QProcess with stand-in commands that exit 0, 1, 126 or 127 (and the real sed on a copy of the file).
#include "TesteUtil.h"
#include "admin/Firebird.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {
// Writes `texto` to `caminho`, replacing any earlier content. If the open fails, QVERIFY records
// the failure and returns from this helper only, so the calling test carries on with no file
// written.
void escrever(const QString& caminho, const QByteArray& texto)
{
    QFile f(caminho);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(texto);
}

// Gives an empty array when the file cannot be opened, so a missing file and an empty file read
// the same.
QByteArray ler(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Fixed paths under /s, so plan texts can be compared literally. The tests that actually run a
// plan swap in stub scripts for the programs they start.
CaminhosFirebird caminhosFixos()
{
    CaminhosFirebird c;
    c.pkexec = QStringLiteral("/s/pkexec");
    c.env = QStringLiteral("/s/env");
    c.aptGet = QStringLiteral("/s/apt-get");
    c.systemctl = QStringLiteral("/s/systemctl");
    c.sed = QStringLiteral("/s/sed");
    c.conf = QStringLiteral("/s/firebird.conf");
    c.senhaSysdba = QStringLiteral("/s/SYSDBA.password");
    return c;
}

const QString kSed = QStringLiteral(
    "'s/^[[:space:]]*RemoteBindAddress[[:space:]]*=[[:space:]]*(localhost|127\\.0\\.0\\.1|::1)[[:space:]]*$/#&/I'");
} // namespace

// One temporary directory for the whole run holds every stub script and the shared log file that
// `stub` writes and `registro` reads.
class TstFirebird : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // A stand-in program: writes its name and arguments to the log, then exits with `codigo`.
    QString stub(const QString& nome, int codigo)
    {
        // Builds a shell script in which %1 is the stub's name, %2 the log path and %3 the exit
        // code. For example, `stub("pkexec", 127)` appends "pkexec <its arguments>" to the log and
        // exits 127. It never starts the program named in its arguments, which is why a plan run
        // through it leaves exactly one log line per step.
        const QString caminho = m_dir.filePath(nome);
        escrever(caminho, QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"%1 $*\" >> '%2'\nexit %3\n")
                              .arg(nome, m_dir.filePath(QStringLiteral("log")))
                              .arg(codigo)
                              .toUtf8());
        // Owner read, write and execute; without the execute bit QProcess could not start the
        // script.
        QFile::setPermissions(caminho, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return caminho;
    }

    // One entry per stub call, in call order. It is empty when no stub ran, because `ler` returns
    // nothing for a missing log.
    QStringList registro() const
    {
        return QString::fromUtf8(ler(m_dir.filePath(QStringLiteral("log")))).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // Runs a plan through ExecucaoPlano and returns the first `terminado` result, optionally
    // collecting each started step's description. The numeric fields are set to -2 when `iniciar`
    // refuses the plan and to -3 when no end arrives within 30 s.
    static ResultadoPlano executar(const PlanoFirebird& plano, QStringList* passos = nullptr)
    {
        ExecucaoPlano e;
        std::optional<ResultadoPlano> r;
        // `r` is captured by reference; that is valid because `e` and its connections are
        // destroyed when this function returns.
        QObject::connect(&e, &ExecucaoPlano::terminado, [&r](const ResultadoPlano& x) { r = x; });
        if (passos)
            QObject::connect(&e, &ExecucaoPlano::passoIniciado, [passos](int, const QString& d, const QString&) { *passos << d; });
        if (!e.iniciar(plano))
            return {FimPlano::NaoIniciou, -2, -2, QStringLiteral("not started")};
        (void)QTest::qWaitFor([&r] { return r.has_value(); }, 30000);
        return r.value_or(ResultadoPlano{FimPlano::NaoIniciou, -3, -3, QStringLiteral("no end")});
    }

private Q_SLOTS:
    // Deletes the shared log before each test, so `registro` sees only the calls made by the
    // current test.
    void init() { QFile::remove(m_dir.filePath(QStringLiteral("log"))); }

    // Only the last active RemoteBindAddress line decides the result. The key is matched in any
    // case and with any spacing, a trailing "#" comment is ignored, and an empty value (all
    // interfaces) counts as not local-only.
    void somenteLocalhost_data()
    {
        QTest::addColumn<QByteArray>("conf");
        QTest::addColumn<bool>("somente");
        QTest::newRow("Debian") << QByteArray("#RemoteBindAddress =\nRemoteBindAddress = localhost\n") << true;
        QTest::newRow("comentada") << QByteArray("#RemoteBindAddress = localhost\n") << false;
        QTest::newRow("vazia: todas as interfaces") << QByteArray("RemoteBindAddress =\n") << false;
        QTest::newRow("127.0.0.1, sem espaços, outra caixa") << QByteArray("  remotebindaddress=127.0.0.1\n") << true;
        QTest::newRow("comentário no fim") << QByteArray("RemoteBindAddress = localhost # só aqui\n") << true;
        QTest::newRow("endereço da rede") << QByteArray("RemoteBindAddress = 192.168.0.3\n") << false;
        QTest::newRow("a última vale") << QByteArray("RemoteBindAddress = localhost\nRemoteBindAddress = 0.0.0.0\n") << false;
        QTest::newRow("outra chave") << QByteArray("RemoteServicePort = 3050\n") << false;
    }
    void somenteLocalhost()
    {
        QFETCH(QByteArray, conf);
        QFETCH(bool, somente);
        const QString arquivo = m_dir.filePath(QStringLiteral("firebird.conf"));
        escrever(arquivo, conf);
        // SomenteLocalhost reads the file itself, so each row is written to disk first.
        QCOMPARE(SomenteLocalhost(arquivo), somente);
    }

    // A configuration file that does not exist counts as not local-only.
    void semArquivoDeConfiguracao() { QVERIFY(!SomenteLocalhost(m_dir.filePath(QStringLiteral("nao-existe.conf")))); }

    // The password is the value of ISC_PASSWORD with surrounding double quotes removed. A file
    // without that key yields an empty string.
    void senhaSysdba_data()
    {
        QTest::addColumn<QByteArray>("arquivo");
        QTest::addColumn<QString>("senha");
        QTest::newRow("do pacote") << QByteArray("# Password for firebird SYSDBA user\n#\nISC_USER=sysdba\nISC_PASSWORD=Ab3dE9xY\n")
                                   << "Ab3dE9xY";
        QTest::newRow("entre aspas") << QByteArray("ISC_PASSWORD=\"com espaço\"\n") << "com espaço";
        QTest::newRow("sem a linha") << QByteArray("ISC_USER=sysdba\n") << "";
    }
    void senhaSysdba()
    {
        QFETCH(QByteArray, arquivo);
        QFETCH(QString, senha);
        const QString caminho = m_dir.filePath(QStringLiteral("SYSDBA.password"));
        escrever(caminho, arquivo);
        QCOMPARE(LerSenhaSysdba(caminho), senha);
        // A password file that is absent also yields an empty result, not an error.
        QCOMPARE(LerSenhaSysdba(m_dir.filePath(QStringLiteral("outro.password"))), QString());
    }

    // Five facts about the machine go in. What comes out is whether the plan is only to be shown,
    // plus its text, one command per line. Across these rows `manual` is true exactly when neither
    // pkexec nor root is available, even when there is nothing to do.
    void plano_data()
    {
        QTest::addColumn<bool>("instalado");
        QTest::addColumn<bool>("ativo");
        QTest::addColumn<bool>("somenteLocal");
        QTest::addColumn<bool>("pkexec");
        QTest::addColumn<bool>("root");
        QTest::addColumn<bool>("manual");
        QTest::addColumn<QStringList>("comandos");
        // The install goes through env so that DEBIAN_FRONTEND=noninteractive reaches apt-get as
        // the privileged user.
        const QString instalar = QStringLiteral("/s/env DEBIAN_FRONTEND=noninteractive /s/apt-get install -y firebird3.0-server");
        const QString liberar = QStringLiteral("/s/sed -i -E ") + kSed + QStringLiteral(" /s/firebird.conf");
        const QString ativar = QStringLiteral("/s/systemctl enable --now firebird3.0");
        const QString reiniciar = QStringLiteral("/s/systemctl restart firebird3.0");
        // Every command of a pkexec plan is the pkexec path followed by the command's own text.
        auto pk = [](const QStringList& l) {
            QStringList r;
            for (const QString& c : l)
                r << QStringLiteral("/s/pkexec ") + c;
            return r;
        };
        // Installed, running and not local-only: nothing to do, so the list is empty.
        QTest::newRow("pronto") << true << true << false << true << false << false << QStringList{};
        QTest::newRow("pronto, sem pkexec") << true << true << false << false << false << true << QStringList{};
        // Not installed: install, edit the configuration, enable and start, then restart. The edit
        // runs even though `somenteLocal` is false, because the file being checked is the one the
        // install has just written.
        QTest::newRow("ausente, pkexec") << false << false << false << true << false << false
                                         << pk({instalar, liberar, ativar, reiniciar});
        QTest::newRow("ausente, root") << false << false << false << false << true << false
                                       << QStringList{instalar, liberar, ativar, reiniciar};
        // Root takes precedence over pkexec, so no command carries the pkexec prefix.
        QTest::newRow("ausente, root com pkexec: sem pkexec") << false << false << false << true << true << false
                                                              << QStringList{instalar, liberar, ativar, reiniciar};
        // A plan that is only shown uses "sudo" and bare program names for the user to type. The
        // configuration path is still the one from CaminhosFirebird.
        QTest::newRow("ausente, sem pkexec: mostrado")
            << false << false << false << false << false << true
            << QStringList{QStringLiteral("sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y firebird3.0-server"),
                           QStringLiteral("sudo sed -i -E ") + kSed + QStringLiteral(" /s/firebird.conf"),
                           QStringLiteral("sudo systemctl enable --now firebird3.0"), QStringLiteral("sudo systemctl restart firebird3.0")};
        // Installed but stopped: only "enable --now". When the file also needs editing, sed comes
        // first and no restart follows, since the start already reads the edited file.
        QTest::newRow("parado") << true << false << false << true << false << false << pk({ativar});
        QTest::newRow("parado, só localhost") << true << false << true << true << false << false << pk({liberar, ativar});
        // Already running with a local-only bind: edit, then restart so the server rereads the
        // configuration.
        QTest::newRow("ativo, só localhost") << true << true << true << true << false << false << pk({liberar, reiniciar});
        QTest::newRow("ativo, só localhost, root") << true << true << true << false << true << false
                                                   << QStringList{liberar, reiniciar};
        QTest::newRow("parado, sem pkexec") << true << false << false << false << false << true
                                            << QStringList{QStringLiteral("sudo systemctl enable --now firebird3.0")};
    }
    void plano()
    {
        QFETCH(bool, instalado);
        QFETCH(bool, ativo);
        QFETCH(bool, somenteLocal);
        QFETCH(bool, pkexec);
        QFETCH(bool, root);
        QFETCH(bool, manual);
        QFETCH(QStringList, comandos);
        // The facts follow the aggregate order instalado, ativo, somenteLocal, pkexec, root.
        const PlanoFirebird p = PlanoInstalacaoFirebird({instalado, ativo, somenteLocal, pkexec, root}, caminhosFixos());
        QCOMPARE(p.manual, manual);
        // SkipEmptyParts makes an empty plan compare as an empty list.
        QCOMPARE(TextoPlano(p).split(QLatin1Char('\n'), Qt::SkipEmptyParts), comandos);
        // Every command must have a description. In the rows where the plan is only shown, with
        // neither pkexec nor root, the authorization flag must be false as well.
        for (const ComandoFirebird& c : p.comandos) {
            QVERIFY(!c.descricao.isEmpty());
            // Only pkexec's own answers are read as a cancel or a refusal.
            QCOMPARE(c.autorizacao, !root && pkexec);
        }
        // A manual plan is never run.
        if (manual && !p.comandos.isEmpty())
            QCOMPARE(executar(p).passo, -2);
    }

    // An argument made only of plain characters stays unquoted. Any other argument is wrapped in
    // single quotes, with each embedded quote written as '\''. For example, it's becomes
    // 'it'\''s', and "$(...)" and ";" stay literal text when the line is pasted into a shell.
    void textoDoComando_data()
    {
        QTest::addColumn<QStringList>("argumentos");
        QTest::addColumn<QString>("texto");
        QTest::newRow("simples") << QStringList{QStringLiteral("-y"), QStringLiteral("a=b")} << "p -y a=b";
        QTest::newRow("espaço") << QStringList{QStringLiteral("a b")} << "p 'a b'";
        QTest::newRow("aspas simples") << QStringList{QStringLiteral("it's")} << "p 'it'\\''s'";
        QTest::newRow("shell") << QStringList{QStringLiteral("$(rm -rf x);")} << "p '$(rm -rf x);'";
    }
    void textoDoComando()
    {
        QFETCH(QStringList, argumentos);
        QFETCH(QString, texto);
        // Only the program "p" and the arguments appear in the text; the description "d" and the
        // false authorization flag do not.
        QCOMPARE(TextoComando({QStringLiteral("d"), QStringLiteral("p"), argumentos, false}), texto);
    }

    // Through pkexec: "ativo, só localhost" runs sed then restart, both through the stand-in pkexec.
    void execucaoPorPkexec_data()
    {
        // The pkexec stub returns the same code for every step. On success both steps run; any
        // other code stops the plan after the first step, sed. Codes 126 and 127 are read as
        // pkexec's cancel and refusal.
        QTest::addColumn<int>("codigo");
        QTest::addColumn<int>("fim");
        QTest::addColumn<int>("executados");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("0: concluído") << 0 << int(FimPlano::Concluido) << 2 << "instalado e configurado";
        QTest::newRow("1: falhou") << 1 << int(FimPlano::Falhou) << 1 << "código 1";
        QTest::newRow("126: cancelado") << 126 << int(FimPlano::Cancelado) << 1 << "cancelada";
        QTest::newRow("127: não autorizado") << 127 << int(FimPlano::NaoAutorizado) << 1 << "não autorizada";
    }
    void execucaoPorPkexec()
    {
        QFETCH(int, codigo);
        QFETCH(int, fim);
        QFETCH(int, executados);
        QFETCH(QString, mensagem);
        CaminhosFirebird c = caminhosFixos();
        // Every step goes through this pkexec stub, and its exit code becomes the plan's result
        // code.
        c.pkexec = stub(QStringLiteral("pkexec"), codigo);
        // Programs that are there (the stand-in pkexec does not start them).
        c.sed = stub(QStringLiteral("sed"), 0);
        c.systemctl = stub(QStringLiteral("systemctl"), 0);
        // Installed, running, local-only and pkexec without root: the plan is sed, then restart.
        const PlanoFirebird p = PlanoInstalacaoFirebird({true, true, true, true, false}, c);
        QStringList passos;
        const ResultadoPlano r = executar(p, &passos);
        QCOMPARE(int(r.fim), fim);
        QCOMPARE(r.codigo, codigo);
        // `passo` is the zero-based index of the last step started: 0 when sed stops the plan, 1
        // when both steps run.
        QCOMPARE(r.passo, executados - 1);
        QVERIFY2(r.mensagem.contains(mensagem), qPrintable(r.mensagem));
        QCOMPARE(passos.size(), executados);
        // Only the pkexec stub is executed, so the log has one line per step started.
        const QStringList log = registro();
        QCOMPARE(log.size(), executados);
        // Arguments arrive as given, the sed expression in one piece: no shell split them.
        QCOMPARE(log.first(), QStringLiteral("pkexec %1 -i -E ").arg(c.sed) + kSed.mid(1, kSed.size() - 2) + QStringLiteral(" /s/firebird.conf"));
        // The restart runs only after a 0 from the first step.
        if (executados == 2)
            QCOMPARE(log.last(), QStringLiteral("pkexec %1 restart firebird3.0").arg(c.systemctl));
    }

    // 127 with a program missing is "command not found", not a refusal: through pkexec (apt-get behind env,
    // systemctl) and as root (env's own 127 for a missing apt-get).
    void comandoNaoEncontrado_data()
    {
        // Each row makes one program path point into a folder that does not exist, while pkexec
        // exits 127 as well. The result must blame the missing path rather than read pkexec's 127
        // as a refusal.
        QTest::addColumn<bool>("root");
        QTest::addColumn<QString>("falta");
        QTest::newRow("pkexec, apt-get missing") << false << "apt-get";
        QTest::newRow("pkexec, systemctl missing") << false << "systemctl";
        QTest::newRow("root, apt-get missing") << true << "apt-get";
    }
    void comandoNaoEncontrado()
    {
        QFETCH(bool, root);
        QFETCH(QString, falta);
        CaminhosFirebird c = caminhosFixos();
        c.pkexec = stub(QStringLiteral("pkexec"), 127);
        // As root the real env runs and exits 127 itself for the missing apt-get. Through pkexec,
        // env is a stub that is never reached.
        c.env = root ? QStringLiteral("/usr/bin/env") : stub(QStringLiteral("env"), 0);
        // The "nao-existe" folder is never created, so this path cannot exist.
        c.aptGet = falta == QLatin1String("apt-get") ? m_dir.filePath(QStringLiteral("nao-existe/apt-get")) : stub(QStringLiteral("apt-get"), 0);
        c.systemctl = falta == QLatin1String("systemctl") ? m_dir.filePath(QStringLiteral("nao-existe/systemctl"))
                                                          : stub(QStringLiteral("systemctl"), 0);
        c.sed = stub(QStringLiteral("sed"), 0);
        // Not installed: install first; installed and stopped: start the service.
        const bool instalado = falta == QLatin1String("systemctl");
        // pkexec is used exactly when not root. With systemctl missing, the plan is only "enable
        // --now"; with apt-get missing, the install comes first.
        const PlanoFirebird p = PlanoInstalacaoFirebird({instalado, false, false, !root, root}, c);
        const ResultadoPlano r = executar(p);
        QCOMPARE(int(r.fim), int(FimPlano::NaoEncontrado));
        QCOMPARE(r.codigo, 127);
        QVERIFY2(r.mensagem.startsWith(QStringLiteral("Comando não encontrado: ") + m_dir.filePath(QStringLiteral("nao-existe/")) + falta),
                 qPrintable(r.mensagem));
        // The wording of a pkexec refusal must not appear in the message.
        QVERIFY(!r.mensagem.contains(QStringLiteral("não autorizada")));
    }

    // The commands that run as root are never looked up on the user's PATH.
    void caminhosFixosDoSistema()
    {
        // Puts the temporary directory, which holds apt-get and systemctl stubs, at the front of
        // PATH. Padrao must still return the /usr/bin paths.
        const QByteArray antes = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(m_dir.path()) + ":" + antes);
        stub(QStringLiteral("apt-get"), 0);
        stub(QStringLiteral("systemctl"), 0);
        const CaminhosFirebird c = CaminhosFirebird::Padrao();
        // PATH is restored before any comparison, so a failing QCOMPARE, which returns early,
        // cannot leave it changed.
        qputenv("PATH", antes);
        QCOMPARE(c.aptGet, QStringLiteral("/usr/bin/apt-get"));
        QCOMPARE(c.systemctl, QStringLiteral("/usr/bin/systemctl"));
        QCOMPARE(c.env, QStringLiteral("/usr/bin/env"));
        QCOMPARE(c.sed, QStringLiteral("/usr/bin/sed"));
        // pkexec may be absent on the test machine, and then its path is empty.
        QVERIFY(c.pkexec.isEmpty() || c.pkexec == QStringLiteral("/usr/bin/pkexec"));
    }

    // As root, without pkexec: exit codes mean what they say, 126 included.
    void execucaoComoRoot_data()
    {
        // Log entries start with the stub's name, not its path. The real sed writes nothing to the
        // log, so a root install logs env, then "enable --now", then restart.
        QTest::addColumn<int>("codigoEnv");
        QTest::addColumn<int>("codigoSystemctl");
        QTest::addColumn<int>("fim");
        QTest::addColumn<QStringList>("log");
        const QString env = QStringLiteral("env DEBIAN_FRONTEND=noninteractive /s/apt-get install -y firebird3.0-server");
        QTest::newRow("tudo certo") << 0 << 0 << int(FimPlano::Concluido)
                                    << QStringList{env, QStringLiteral("systemctl enable --now firebird3.0"),
                                                   QStringLiteral("systemctl restart firebird3.0")};
        QTest::newRow("instalação falha: nada mais") << 1 << 0 << int(FimPlano::Falhou) << QStringList{env};
        // Without pkexec in between, 126 is just another failing exit code.
        QTest::newRow("126 sem pkexec é uma falha") << 126 << 0 << int(FimPlano::Falhou) << QStringList{env};
        // A failing "enable --now" ends the plan before the restart.
        QTest::newRow("serviço falha") << 0 << 1 << int(FimPlano::Falhou)
                                       << QStringList{env, QStringLiteral("systemctl enable --now firebird3.0")};
    }
    void execucaoComoRoot()
    {
        QFETCH(int, codigoEnv);
        QFETCH(int, codigoSystemctl);
        QFETCH(int, fim);
        QFETCH(QStringList, log);
        CaminhosFirebird c = caminhosFixos();
        c.env = stub(QStringLiteral("env"), codigoEnv);
        c.systemctl = stub(QStringLiteral("systemctl"), codigoSystemctl);
        // The real sed on a copy of Debian's line.
        c.sed = QStringLiteral("/usr/bin/sed");
        // A copy of the package's lines: a comment that merely names the key, the local-only bind,
        // and a port line.
        c.conf = m_dir.filePath(QStringLiteral("firebird.conf"));
        escrever(c.conf, "# RemoteBindAddress\nRemoteBindAddress = localhost\nRemoteServicePort = 3050\n");
        // apt-get itself never runs; the env stub only logs it as an argument.
        c.aptGet = QStringLiteral("/s/apt-get");
        const PlanoFirebird p = PlanoInstalacaoFirebird({false, false, false, false, true}, c);
        const ResultadoPlano r = executar(p);
        QCOMPARE(int(r.fim), fim);
        QCOMPARE(registro(), log);
        // sed is the second step, so the file is edited exactly when the install exits 0, whatever
        // systemctl returns afterwards.
        const bool editado = codigoEnv == 0;
        QCOMPARE(SomenteLocalhost(c.conf), !editado);
        if (editado)
            QCOMPARE(ler(c.conf), QByteArray("# RemoteBindAddress\n#RemoteBindAddress = localhost\nRemoteServicePort = 3050\n"));
    }

    // The facts are passed in directly, not read from the file. The plan, as root, is sed and then
    // restart, even though this file binds a network address.
    void sedDeixaOutrosEnderecos()
    {
        CaminhosFirebird c = caminhosFixos();
        c.sed = QStringLiteral("/usr/bin/sed");
        c.systemctl = stub(QStringLiteral("systemctl"), 0);
        c.conf = m_dir.filePath(QStringLiteral("firebird.conf"));
        const QByteArray conf("RemoteBindAddress = 192.168.0.3\n#RemoteBindAddress = localhost\n");
        escrever(c.conf, conf);
        // The restart goes to a stub that exits 0, so the plan ends as Concluido.
        const PlanoFirebird p = PlanoInstalacaoFirebird({true, true, true, false, true}, c);
        QCOMPARE(int(executar(p).fim), int(FimPlano::Concluido));
        // sed matches neither the network address nor the line already commented out, so the file
        // is unchanged.
        QCOMPARE(ler(c.conf), conf);
    }

    // Installed, stopped, as root: the single step is "enable --now" on a path that does not
    // exist. Here no wrapper exits 127, so the process cannot start at all. The plan still reports
    // the end through `terminado`, since the message names the command instead of executar's own
    // text.
    void programaAusente()
    {
        CaminhosFirebird c = caminhosFixos();
        c.systemctl = m_dir.filePath(QStringLiteral("nao-existe/systemctl"));
        const ResultadoPlano r = executar(PlanoInstalacaoFirebird({true, false, false, false, true}, c));
        QCOMPARE(int(r.fim), int(FimPlano::NaoIniciou));
        QVERIFY(r.mensagem.contains(QStringLiteral("systemctl enable --now firebird3.0")));
    }

    // Nothing is expected to listen on that port. The reason must say the server did not respond
    // and must not repeat the password.
    void senhaNumaPortaFechada()
    {
        const QString senha = QStringLiteral("Nunca-Na-Tela-55");
        // The database is given as host/port, which is the Firebird connection-string form.
        const QString motivo = VerificarSenhaServidor(QStringLiteral("127.0.0.1/3059"), QStringLiteral("SYSDBA"), senha);
        QVERIFY2(motivo.contains(QStringLiteral("não respondeu")), qPrintable(motivo));
        QVERIFY(!motivo.contains(senha));
    }
};

QTEST_GUILESS_MAIN(TstFirebird)
#include "tst_firebird.moc"
