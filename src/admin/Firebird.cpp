/*
 * Finds out the state of the local Firebird server, turns it into an ordered list of commands,
 * runs those commands and checks a SYSDBA login. LerFatosFirebird reads the facts through the
 * paths in CaminhosFirebird. PlanoInstalacaoFirebird builds the plan from those facts alone.
 * ExecucaoPlano runs the plan and owns one QProcess at a time: fimDoPasso moves to the next step
 * on exit code 0, and the first failure ends the run with terminado. TextoComando prints commands
 * for display, whether as a log line or as a manual plan. VerificarSenhaServidor logs in to the
 * services manager and turns the status vector into a message for the user.
 */
#include "admin/Firebird.h"
#include "admin/Rede.h"
#include "common/FuncoesSistema.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>

#include <algorithm>
#include <ibase.h>
#include <unistd.h>

namespace {
// The commands run as root are named by their fixed place, never looked up on the user's PATH (a directory
// of the user's would otherwise decide what runs with the administrator's rights).
QString programa(const QString& nome) { return QStringLiteral("/usr/bin/") + nome; }

// Only an absolute path counts. A bare name such as "sudo" would be looked up against PATH or the
// working directory, so it is reported as missing here.
bool executavel(const QString& caminho)
{
    const QFileInfo f(caminho);
    return f.isAbsolute() && f.isFile() && f.isExecutable();
}

// The first program of the command that is not there: the command itself, or the program pkexec or env
// would start. Empty when all are there.
QString programaAusente(const ComandoFirebird& c)
{
    // Walks the wrapper chain. For "pkexec /usr/bin/env DEBIAN_FRONTEND=noninteractive
    // /usr/bin/apt-get install …" it checks pkexec, then env, skips the assignment, and checks
    // apt-get. apt-get is neither wrapper, so the walk stops there and returns empty when apt-get
    // exists.
    QString prog = c.programa;
    QStringList args = c.argumentos;
    for (;;) {
        if (!executavel(prog))
            return prog;
        const QString nome = QFileInfo(prog).fileName();
        if (nome != QLatin1String("pkexec") && nome != QLatin1String("env"))
            return {};
        // env's VAR=value assignments come before its program.
        while (!args.isEmpty() && nome == QLatin1String("env") && args.first().contains(QLatin1Char('=')))
            args.removeFirst();
        // A wrapper with nothing left to start has no further program to check.
        if (args.isEmpty())
            return {};
        prog = args.takeFirst();
    }
}

// Comments out the localhost-only line; any other RemoteBindAddress is the administrator's choice and stays.
const QString kExpressaoSed = QStringLiteral(
    "s/^[[:space:]]*RemoteBindAddress[[:space:]]*=[[:space:]]*(localhost|127\\.0\\.0\\.1|::1)[[:space:]]*$/#&/I");
}

CaminhosFirebird CaminhosFirebird::Padrao()
{
    CaminhosFirebird c;
    // An empty path makes LerFatosFirebird report no pkexec. Unless the program runs as root, the
    // plan then becomes manual.
    c.pkexec = executavel(programa(QStringLiteral("pkexec"))) ? programa(QStringLiteral("pkexec")) : QString();
    c.env = programa(QStringLiteral("env"));
    c.aptGet = programa(QStringLiteral("apt-get"));
    c.systemctl = programa(QStringLiteral("systemctl"));
    c.sed = programa(QStringLiteral("sed"));
    c.conf = QStringLiteral("/etc/firebird/3.0/firebird.conf");
    c.senhaSysdba = QStringLiteral("/etc/firebird/3.0/SYSDBA.password");
    return c;
}

bool SomenteLocalhost(const QString& conf)
{
    QFile f(conf);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    // Captures the value up to whitespace or a trailing comment. A line commented out with '#'
    // never matches, because the key must be the first text on the line.
    static const QRegularExpression linha(QStringLiteral("^\\s*RemoteBindAddress\\s*=\\s*([^#\\s]*)\\s*(#.*)?$"),
                                          QRegularExpression::CaseInsensitiveOption);
    // The last active line is the one the server uses.
    QString valor;
    bool achou = false;
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QRegularExpressionMatch m = linha.match(in.readLine());
        if (m.hasMatch()) {
            valor = m.captured(1).toLower();
            achou = true;
        }
    }
    // No active line, or a file that cannot be read, gives false: the server is then not treated
    // as localhost-only.
    return achou && (valor == QLatin1String("localhost") || valor == QLatin1String("127.0.0.1") || valor == QLatin1String("::1"));
}

FatosFirebird LerFatosFirebird(const CaminhosFirebird& c)
{
    FatosFirebird f;
    f.instalado = FirebirdInstalado();
    // The service state and the conf file are read only when the package is installed; otherwise
    // both stay false.
    f.ativo = f.instalado && FirebirdAtivo();
    f.somenteLocal = f.instalado && SomenteLocalhost(c.conf);
    f.pkexec = !c.pkexec.isEmpty() && QFileInfo(c.pkexec).isExecutable();
    f.root = ::geteuid() == 0;
    return f;
}

PlanoFirebird PlanoInstalacaoFirebird(const FatosFirebird& f, const CaminhosFirebird& c)
{
    PlanoFirebird p;
    // Manual when neither root nor pkexec can run the commands. The plan is then only shown, and
    // iniciar refuses it.
    p.manual = !f.root && !f.pkexec;
    // Shown commands name the programs as a terminal finds them.
    auto prog = [&](const QString& caminho) { return p.manual ? QFileInfo(caminho).fileName() : caminho; };
    const QString servico = QLatin1String(kServicoFirebird);
    // As root, the first argv entry becomes the program, e.g. /usr/bin/systemctl with "enable
    // --now firebird3.0". Otherwise the whole argv becomes the arguments of pkexec or sudo. Only
    // pkexec commands are marked autorizacao, which lets fimDoPasso read exit codes 126 and 127 as
    // a cancelled or refused authorization.
    auto adicionar = [&](const QString& descricao, QStringList argv) {
        ComandoFirebird cmd;
        cmd.descricao = descricao;
        if (f.root) {
            cmd.programa = argv.takeFirst();
        } else {
            cmd.programa = p.manual ? QStringLiteral("sudo") : c.pkexec;
            cmd.autorizacao = !p.manual;
        }
        cmd.argumentos = argv;
        p.comandos.append(cmd);
    };
    // env sets DEBIAN_FRONTEND on apt-get's own command line rather than relying on this process's
    // environment.
    const QStringList instalar{prog(c.env), QStringLiteral("DEBIAN_FRONTEND=noninteractive"), prog(c.aptGet),
                               QStringLiteral("install"), QStringLiteral("-y"), QLatin1String(kPacoteFirebird)};
    const QStringList liberar{prog(c.sed), QStringLiteral("-i"), QStringLiteral("-E"), kExpressaoSed, c.conf};
    const QStringList ativar{prog(c.systemctl), QStringLiteral("enable"), QStringLiteral("--now"), servico};
    const QStringList reiniciar{prog(c.systemctl), QStringLiteral("restart"), servico};
    const QString tLiberar = QStringLiteral("Liberar o acesso ao servidor pela rede (RemoteBindAddress)");
    const QString tAtivar = QStringLiteral("Ativar o serviço do servidor Firebird");
    const QString tReiniciar = QStringLiteral("Reiniciar o servidor Firebird (porta 3050)");

    // Each of the four steps runs in this order on a fresh install: install, edit the conf, enable
    // and start, restart.
    if (!f.instalado) {
        // The package may start the service bound to localhost: the change needs a restart afterwards.
        adicionar(QStringLiteral("Instalar o servidor Firebird (%1)").arg(QLatin1String(kPacoteFirebird)), instalar);
        adicionar(tLiberar, liberar);
        adicionar(tAtivar, ativar);
        adicionar(tReiniciar, reiniciar);
        return p;
    }
    // Installed, running and localhost-only gives liberar then reiniciar. Installed, stopped and
    // localhost-only gives liberar then ativar, because "enable --now" starts the server after the
    // edit. Installed, running and open to the network gives an empty plan.
    if (f.somenteLocal)
        adicionar(tLiberar, liberar);
    if (!f.ativo)
        adicionar(tAtivar, ativar);
    else if (f.somenteLocal)
        adicionar(tReiniciar, reiniciar);
    return p;
}

QString TextoComando(const ComandoFirebird& c)
{
    // Arguments made only of these characters print bare. Any other argument, such as the sed
    // expression with its brackets and spaces, is single-quoted, and each embedded ' becomes '\''.
    static const QRegularExpression simples(QStringLiteral("^[A-Za-z0-9_./=:@%+,-]+$"));
    QStringList partes;
    for (const QString& a : QStringList{c.programa} + c.argumentos) {
        if (simples.match(a).hasMatch())
            partes << a;
        else
            partes << QLatin1Char('\'') + QString(a).replace(QLatin1String("'"), QLatin1String("'\\''")) + QLatin1Char('\'');
    }
    return partes.join(QLatin1Char(' '));
}

QString TextoPlano(const PlanoFirebird& p)
{
    QStringList linhas;
    for (const ComandoFirebird& c : p.comandos)
        linhas << TextoComando(c);
    return linhas.join(QLatin1Char('\n'));
}

// ---- ExecucaoPlano ------------------------------------------------------------------------------------------

ExecucaoPlano::ExecucaoPlano(QObject* pai) : QObject(pai) {}

// The process is disconnected first so that kill does not call back into an object being
// destroyed. The wait is capped at three seconds.
ExecucaoPlano::~ExecucaoPlano()
{
    if (m_processo) {
        m_processo->disconnect(this);
        m_processo->kill();
        m_processo->waitForFinished(3000);
    }
}

bool ExecucaoPlano::iniciar(const PlanoFirebird& plano)
{
    // A live m_processo means a run is under way.
    if (m_processo || plano.manual || plano.comandos.isEmpty())
        return false;
    m_plano = plano;
    // Starts at -1 because proximo increments before indexing, so the first step is 0.
    m_indice = -1;
    proximo();
    return true;
}

void ExecucaoPlano::proximo()
{
    ++m_indice;
    // Past the last step the run is complete, and passo reports the last index. For a
    // three-command plan, passo is 2.
    if (m_indice >= m_plano.comandos.size()) {
        encerrar({FimPlano::Concluido, int(m_plano.comandos.size()) - 1, 0, QStringLiteral("Servidor Firebird instalado e configurado.")});
        return;
    }
    const ComandoFirebird& c = m_plano.comandos.at(m_indice);
    // A new QProcess for each step; the previous one was released in fimDoPasso.
    m_processo = std::make_unique<QProcess>();
    m_processo->setProcessChannelMode(QProcess::MergedChannels);
    connect(m_processo.get(), &QProcess::readyRead, this, [this] {
        if (m_processo)
            Q_EMIT saida(QString::fromLocal8Bit(m_processo->readAll()));
    });
    connect(m_processo.get(), &QProcess::finished, this, &ExecucaoPlano::fimDoPasso);
    // Only FailedToStart is handled here, since a process that never started emits no finished.
    // Other errors still end in finished and are handled by fimDoPasso.
    connect(m_processo.get(), &QProcess::errorOccurred, this, [this](QProcess::ProcessError e) {
        if (e != QProcess::FailedToStart || !m_processo)
            return;
        const ComandoFirebird& atual = m_plano.comandos.at(m_indice);
        encerrar({FimPlano::NaoIniciou, m_indice, -1,
                  QStringLiteral("Não foi possível executar o comando:\r%1").arg(TextoComando(atual))});
    });
    // Emitted before start, so a listener learns of the step before any output or error signal
    // from it.
    Q_EMIT passoIniciado(m_indice, c.descricao, TextoComando(c));
    // The program with its arguments as a list: no shell ever reads them.
    m_processo->start(c.programa, c.argumentos);
}

void ExecucaoPlano::fimDoPasso(int codigo, QProcess::ExitStatus status)
{
    if (!m_processo)
        return;
    // Output still buffered when the process exits is forwarded before the outcome is decided.
    const QByteArray resto = m_processo->readAll();
    if (!resto.isEmpty())
        Q_EMIT saida(QString::fromLocal8Bit(resto));
    const ComandoFirebird& c = m_plano.comandos.at(m_indice);
    // This runs inside the process's own signal, so the process is disconnected and handed to
    // deleteLater instead of being destroyed at once.
    if (status == QProcess::NormalExit && codigo == 0) {
        m_processo->disconnect(this);
        m_processo.release()->deleteLater();
        proximo();
        return;
    }
    ResultadoPlano r{FimPlano::Falhou, m_indice, codigo, {}};
    // 127 is also what pkexec and env answer when the program they should start is missing.
    const QString ausente = status == QProcess::NormalExit && codigo == 127 ? programaAusente(c) : QString();
    if (!ausente.isEmpty()) {
        r.fim = FimPlano::NaoEncontrado;
        r.mensagem = QStringLiteral("Comando não encontrado: %1\rNada foi alterado por este comando.").arg(ausente);
    } else if (status != QProcess::NormalExit) {
        r.codigo = -1;
        r.mensagem = QStringLiteral("O comando foi interrompido:\r%1").arg(TextoComando(c));
    } else if (c.autorizacao && codigo == 126) {
        r.fim = FimPlano::Cancelado;
        r.mensagem = QStringLiteral("Operação cancelada: a senha de administrador não foi confirmada.\rNada foi alterado por este comando.");
    } else if (c.autorizacao && codigo == 127) {
        r.fim = FimPlano::NaoAutorizado;
        r.mensagem = QStringLiteral("Operação não autorizada: este usuário não pode administrar o computador.");
    } else {
        r.mensagem = QStringLiteral("O comando terminou com erro (código %1):\r%2").arg(codigo).arg(TextoComando(c));
    }
    encerrar(r);
}

void ExecucaoPlano::encerrar(const ResultadoPlano& r)
{
    // Called from errorOccurred, from fimDoPasso and from proximo at the end of the plan.
    // Releasing the process first makes emAndamento false before terminado, so a listener can
    // start a new run from that signal.
    if (m_processo) {
        m_processo->disconnect(this);
        m_processo.release()->deleteLater();
    }
    Q_EMIT terminado(r);
}

// ---- SYSDBA -------------------------------------------------------------------------------------------------

QString LerSenhaSysdba(const QString& arquivo)
{
    // An unreadable file gives an empty password.
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QTextStream in(&f);
    QString senha;
    while (!in.atEnd()) {
        const QString linha = in.readLine().trimmed();
        if (!linha.startsWith(QLatin1String("ISC_PASSWORD="), Qt::CaseInsensitive))
            continue;
        // 13 is the length of "ISC_PASSWORD=". The last such line in the file wins. One pair of
        // matching quotes is stripped, so ISC_PASSWORD='x y' gives x y.
        QString v = linha.mid(13).trimmed();
        if (v.size() >= 2 && (v.front() == QLatin1Char('"') || v.front() == QLatin1Char('\'')) && v.back() == v.front())
            v = v.mid(1, v.size() - 2);
        senha = v;
    }
    return senha;
}

QString VerificarSenhaServidor(const QString& host, const QString& usuario, const QString& senha)
{
    // A blank host means this computer. The service name is "host:service_mgr".
    const QString h = host.trimmed().isEmpty() ? QStringLiteral("127.0.0.1") : host.trimmed();
    const QByteArray nome = (h + QStringLiteral(":service_mgr")).toUtf8();
    // The parameter block holds two version bytes, then one entry per value: tag, one length byte,
    // the bytes. Because the length is a single byte, each value is cut to 255 bytes.
    QByteArray spb;
    spb.append(char(isc_spb_version));
    spb.append(char(isc_spb_current_version));
    auto texto = [&spb](int tag, const QByteArray& v) {
        spb.append(char(tag));
        spb.append(char(std::min<qsizetype>(v.size(), 255)));
        spb.append(v.left(255));
    };
    // An empty user name logs in as SYSDBA.
    texto(isc_spb_user_name, usuario.isEmpty() ? QByteArray("SYSDBA") : usuario.toUtf8());
    texto(isc_spb_password, senha.toUtf8());
    ISC_STATUS_ARRAY st{};
    isc_svc_handle h_svc = 0;
    // A zero status from attach means the login was accepted. The handle is detached at once,
    // since only the login is checked.
    if (!isc_service_attach(st, 0, nome.constData(), &h_svc, static_cast<unsigned short>(spb.size()), spb.constData())) {
        isc_service_detach(st, &h_svc);
        return {};
    }
    char buf[1024];
    const ISC_STATUS* p = st;
    QStringList linhas;
    // Each message in the status vector becomes one line of the technical text.
    while (fb_interpret(buf, sizeof buf, &p))
        linhas << QString::fromLocal8Bit(buf);
    const QString tecnico = linhas.join(QLatin1Char('\r'));
    const QString t = tecnico.toLower();
    // st[1] holds the first error code. The text match also covers servers that report the same
    // failure under another code.
    if (st[1] == isc_login || t.contains(QLatin1String("user name and password")))
        return QStringLiteral("O servidor Firebird recusou o usuário ou a senha.");
    if (st[1] == isc_network_error || t.contains(QLatin1String("unable to complete network request"))
        || t.contains(QLatin1String("connection refused")))
        return QStringLiteral("O servidor Firebird em %1 não respondeu.\r"
                              "Verifique se o servidor está ligado (porta 3050).").arg(h);
    return SemSenha(QStringLiteral("Não foi possível conectar ao servidor Firebird em %1:\r%2").arg(h, tecnico), senha);
}
