/*
 * Sets how the program reaches its database: on this computer alone ("mono"), as the server, or as
 * a client of a server. ListaAmbienteRede finds machines on an IPv4 network of /24 or smaller that
 * accept a TCP port. LerConfigRede and GravarConfigRede move a ConfigRede to and from rede.ini;
 * CopiaRedeIni snapshots that file so a failed write can put it back. TestarConexao opens a
 * Firebird connection and checks that it reached a database with a CLIENTE relation.
 * ConfirmarConfigRede links these steps: it tests the values, or offers to create the local
 * database or copy it to the server with gbak, and only then writes the settings.
 */
#include "admin/Rede.h"
#include "common/Configuracoes.h"
#include "common/Inifile.h"
#include "common/Mensagens.h"
#include "common/PastaPrograma.h"
#include "data/Conexao.h"
#include "data/CriacaoBanco.h"
#include "data/TdmCliente.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QHostInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <future>
#include <vector>
#include <optional>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
const QString kServerEngine = QStringLiteral("ServerEngine");
}

// Gives the word stored in TipoConfig. LerConfigRede reads any value other than "servidor" or
// "cliente" back as Mono, so "mono" needs no case of its own.
QString TextoModoRede(ModoRede modo)
{
    switch (modo) {
    case ModoRede::Servidor: return QStringLiteral("servidor");
    case ModoRede::Cliente: return QStringLiteral("cliente");
    case ModoRede::Mono: break;
    }
    return QStringLiteral("mono");
}

// ---- listar rede --------------------------------------------------------------------------------------------

QString GetIP(const QString& nome)
{
    // Resolves the name through a blocking lookup and returns the first IPv4 result. An empty
    // name, or a host with only IPv6 addresses, gives an empty text.
    const QString n = nome.trimmed();
    if (n.isEmpty())
        return {};
    const QHostInfo info = QHostInfo::fromName(n);
    for (const QHostAddress& a : info.addresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol)
            return a.toString();
    return {};
}

QString LinhaListaRede(const QString& nome, const QString& ip) { return nome + QStringLiteral(" | ") + ip; }

QString IPDaLinhaRede(const QString& linha)
{
    const int barra = linha.lastIndexOf(QLatin1Char('|'));
    return (barra < 0 ? linha : linha.mid(barra + 1)).trimmed();
}

QString RedeDoEndereco(const QString& ip)
{
    const QHostAddress a(ip.trimmed());
    if (a.protocol() != QAbstractSocket::IPv4Protocol)
        return {};
    return QHostAddress(a.toIPv4Address() & 0xffffff00u).toString() + QStringLiteral("/24");
}

// Uses NI_NAMEREQD, so an address without a registered name gives an empty text rather than the
// numeric form. This is the default resolver of ListaAmbienteRede.
QString NomeDoEndereco(const QString& ip)
{
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    if (::inet_pton(AF_INET, ip.toLatin1().constData(), &sa.sin_addr) != 1)
        return {};
    char nome[NI_MAXHOST] = {};
    if (::getnameinfo(reinterpret_cast<const sockaddr*>(&sa), sizeof sa, nome, sizeof nome, nullptr, 0, NI_NAMEREQD) != 0)
        return {};
    return QString::fromLocal8Bit(nome);
}

QVector<MaquinaRede> ListaAmbienteRede(const QString& rede, quint16 porta, int tempoLimiteMs,
                                       const std::function<QString(const QString&)>& nomeDe)
{
    // Only prefixes from 24 to 32 are accepted, so one scan opens at most 256 sockets. A text that
    // does not parse, or port 0, gives an empty list.
    const auto [endereco, prefixo] = QHostAddress::parseSubnet(rede.trimmed());
    if (endereco.protocol() != QAbstractSocket::IPv4Protocol || prefixo < 24 || prefixo > 32 || porta == 0)
        return {};
    // Example: for /24, quantos is 256, base clears the low 8 bits, and the scan runs from base+1
    // to base+254. A /31 scans both of its addresses, and a /32 scans its single address.
    const quint32 quantos = 1u << (32 - prefixo);
    const quint32 base = endereco.toIPv4Address() & ~(quantos - 1);
    quint32 primeiro = base, ultimo = base + quantos - 1;
    if (quantos >= 4) {   // not the network's own address nor its broadcast
        ++primeiro;
        --ultimo;
    }

    struct Tentativa {
        int fd = -1;
        quint32 ip = 0;
        bool aberta = false;
    };
    QVector<Tentativa> tentativas;
    QVector<quint32> abertas;
    // For /32, ultimo - primeiro is 0, so the loop runs once. If a socket cannot be created, no
    // more are started and only the addresses already begun are scanned. A connect that succeeds
    // at once is recorded as open, EINPROGRESS is kept for polling, and any other error counts the
    // address as closed.
    for (quint32 n = 0; n <= ultimo - primeiro; ++n) {
        const quint32 ip = primeiro + n;
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0)
            break;
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_port = htons(porta);
        sa.sin_addr.s_addr = htonl(ip);
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) == 0) {
            abertas << ip;
            ::close(fd);
        } else if (errno == EINPROGRESS) {
            tentativas.append({fd, ip, false});
        } else {
            ::close(fd);
        }
    }

    // Every connection is under way at once: the whole scan takes one time-out at most.
    const QDeadlineTimer prazo(std::max(tempoLimiteMs, 1));
    while (!tentativas.isEmpty() && !prazo.hasExpired()) {
        QVector<pollfd> fds;
        fds.reserve(tentativas.size());
        for (const Tentativa& t : tentativas)
            fds.append({t.fd, POLLOUT, 0});
        // Each round waits only for the deadline's remaining time. EINTR starts another round,
        // while a time-out or any other poll error ends the wait.
        const int r = ::poll(fds.data(), nfds_t(fds.size()), int(std::max<qint64>(prazo.remainingTime(), 0)));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            break;
        QVector<Tentativa> pendentes;
        // A socket with any event has finished connecting, and SO_ERROR of 0 means the port
        // accepted it. Finished sockets are closed whatever the result, and those without an event
        // carry over to the next round.
        for (int i = 0; i < fds.size(); ++i) {
            if (fds[i].revents == 0) {
                pendentes.append(tentativas[i]);
                continue;
            }
            int erro = 0;
            socklen_t n = sizeof erro;
            if (::getsockopt(fds[i].fd, SOL_SOCKET, SO_ERROR, &erro, &n) == 0 && erro == 0)
                abertas << tentativas[i].ip;
            ::close(fds[i].fd);
        }
        tentativas = pendentes;
    }
    // Connections still pending at the deadline are closed and count as no answer.
    for (const Tentativa& t : tentativas)
        ::close(t.fd);
    // Sorted numerically, so the result follows address order and not the order in which machines
    // answered.
    std::sort(abertas.begin(), abertas.end());

    // Reverse lookups may each wait for a name server: all at once too.
    const auto resolver = nomeDe ? nomeDe : std::function<QString(const QString&)>(NomeDoEndereco);
    // Each lookup runs on its own thread through std::launch::async, so a caller-supplied nomeDe
    // may be called concurrently. Reading the futures in order keeps each name with its address,
    // and an empty name falls back to the address text.
    std::vector<std::future<QString>> nomes;
    QVector<MaquinaRede> r;
    for (quint32 ip : abertas) {
        const QString texto = QHostAddress(ip).toString();
        r.append({QString(), texto});
        nomes.push_back(std::async(std::launch::async, resolver, texto));
    }
    for (int i = 0; i < r.size(); ++i) {
        const QString nome = nomes[i].get().trimmed();
        r[i].nome = nome.isEmpty() ? r[i].ip : nome;
    }
    return r;
}

// ---- the connection values ----------------------------------------------------------------------------------

ConfigRede LerConfigRede()
{
    // The mode is matched trimmed and case-insensitively. The path comes from DatabaseFB
    // untrimmed, the host is trimmed, and the password is left empty.
    ConfigRede c;
    const QString tipo = LerIni(kRede, kServerEngine, QStringLiteral("TipoConfig")).trimmed().toLower();
    c.modo = tipo == QLatin1String("servidor") ? ModoRede::Servidor
           : tipo == QLatin1String("cliente")  ? ModoRede::Cliente
                                               : ModoRede::Mono;
    c.banco = LerIni(kRede, kConfig, QStringLiteral("DatabaseFB"));
    c.host = LerIni(kRede, kConfig, QStringLiteral("Hostname")).trimmed();
    return c;
}

ConfigRede ConfigParaModo(ModoRede modo, const QString& banco, const QString& hostDigitado, const QString& senha)
{
    ConfigRede c;
    c.modo = modo;
    switch (modo) {
    case ModoRede::Mono:
        // Local use: no host, whatever the field held, so the connection opens the file here.
        c.banco = PastaPrograma() + QLatin1String(kArquivoBanco);
        break;
    case ModoRede::Servidor: {
        c.banco = banco.trimmed();
        // The host is always kHostCentralizador. Only a "/port" suffix of the typed text is kept:
        // "x/3051" gives kHostCentralizador + "/3051", and text without '/' gives
        // kHostCentralizador alone.
        const QString h = hostDigitado.trimmed();
        const int barra = h.indexOf(QLatin1Char('/'));
        c.host = QLatin1String(kHostCentralizador) + (barra >= 0 ? h.mid(barra) : QString());
        c.senha = senha;
        break;
    }
    case ModoRede::Cliente:
        c.banco = banco.trimmed();
        c.host = hostDigitado.trimmed();
        c.senha = senha;
        break;
    }
    return c;
}

// Either separator counts. "C:\dados\x.fdb" gives "C:\dados\", including the trailing separator,
// and a path without a separator gives an empty text.
QString PastaDoCaminho(const QString& caminho)
{
    const int barra = std::max(caminho.lastIndexOf(QLatin1Char('/')), caminho.lastIndexOf(QLatin1Char('\\')));
    return barra < 0 ? QString() : caminho.left(barra + 1);
}

// Keeps the bytes and permissions of rede.ini as they are now. It throws ErroIni when the file
// exists but cannot be read, so no write starts without a way back.
CopiaRedeIni::CopiaRedeIni() : m_arquivo(CaminhoIni(kRede))
{
    QFile f(m_arquivo);
    m_existia = f.exists();
    if (!m_existia)
        return;
    if (!f.open(QIODevice::ReadOnly))
        throw ErroIni(QStringLiteral("Não foi possível ler o arquivo de configuração %1.").arg(m_arquivo));
    m_conteudo = f.readAll();
    m_permissoes = int(f.permissions());
}

// A file that did not exist before is removed. Otherwise the old bytes are written through
// QSaveFile with direct-write fallback off, so only a complete file replaces the current one, and
// the permissions come back only after the commit succeeds. Failures here are not reported.
void CopiaRedeIni::restaurar() const
{
    if (!m_existia) {
        QFile::remove(m_arquivo);
        return;
    }
    QSaveFile f(m_arquivo);
    f.setDirectWriteFallback(false);
    if (f.open(QIODevice::WriteOnly)) {
        f.write(m_conteudo);
        if (f.commit())
            QFile::setPermissions(m_arquivo, QFileDevice::Permissions(m_permissoes));
    }
}

void GravarConfigRede(const ConfigRede& c)
{
    // A half-written set would point the connection at a path on the wrong computer.
    const CopiaRedeIni antes;
    // Every key goes to the same rede.ini; localbdd receives the folder of the database path. A
    // password is written only when given, so an empty one keeps the stored value. Any ErroIni
    // puts the snapshot back and passes the error on.
    try {
        GravarIni(kRede, kServerEngine, QStringLiteral("TipoConfig"), TextoModoRede(c.modo));
        GravarIni(kRede, kConfig, QStringLiteral("Database"), c.banco);
        GravarIni(kRede, kServerEngine, QStringLiteral("localbdd"), PastaDoCaminho(c.banco));
        GravarIni(kRede, kConfig, QStringLiteral("Hostname"), c.host);
        if (!c.senha.isEmpty())
            GravarIni(kRede, kConfig, QStringLiteral("SenhaFB"), c.senha);
        // Last: the key the connection opens.
        GravarIni(kRede, kConfig, QStringLiteral("DatabaseFB"), c.banco);
    } catch (const ErroIni&) {
        antes.restaurar();
        throw;
    }
}

// Replaces every occurrence of the password with "****". An empty password leaves the text as it
// is.
QString SemSenha(const QString& texto, const QString& senha)
{
    if (senha.isEmpty())
        return texto;
    QString t = texto;
    t.replace(senha, QStringLiteral("****"));
    return t;
}

namespace {
// "host", "host/port": whether the server's port takes a connection within the time-out.
bool portaResponde(const QString& host, int tempoLimiteMs)
{
    // The default port is 3050. A "/port" suffix replaces it only when it is a number from 1 to
    // 65535, and the host is cut at the '/' in either case.
    QString nome = host.trimmed();
    quint16 porta = 3050;
    const int barra = nome.indexOf(QLatin1Char('/'));
    if (barra >= 0) {
        bool ok = false;
        const uint p = nome.mid(barra + 1).toUInt(&ok);
        if (ok && p > 0 && p <= 65535)
            porta = quint16(p);
        nome = nome.left(barra);
    }
    QTcpSocket s;
    s.connectToHost(nome, porta);
    const bool ok = s.waitForConnected(tempoLimiteMs);
    s.abort();
    return ok;
}
}

TesteConexao TestarConexao(const ConfigRede& c, const QString& usuario)
{
    // Atomic, so each test connection gets its own name, teste_rede_N, even when tests run at the
    // same time.
    static QAtomicInt contador;
    TesteConexao r;
    // A configuration without a password is tested with the stored Firebird password.
    const QString senha = c.senha.isEmpty() ? SenhaFirebird() : c.senha;
    const QString banco = c.banco.trimmed();
    if (banco.isEmpty()) {
        r.motivo = QStringLiteral("O caminho do banco de dados está vazio.");
        return r;
    }
    // A computer that is off or absent would keep the window waiting for the system's connect time-out.
    if (!c.host.isEmpty() && !portaResponde(c.host, 3000)) {
        r.motivo = QStringLiteral("O servidor Firebird em %1 não respondeu.\r"
                                  "Verifique se o servidor está ligado e acessível na rede (porta 3050).").arg(c.host);
        return r;
    }
    try {
        Conexao con(QStringLiteral("teste_rede_%1").arg(contador.fetchAndAddRelaxed(1)), Motor::Firebird);
        con.setBanco(banco);
        con.setHost(c.host);
        con.setUsuario(usuario.isEmpty() ? UsuarioFirebird() : usuario);
        con.setSenha(senha);
        con.setReconectarAoAbrir(false);
        con.Conectar();
        // Opened is not enough: another database (the server's own security database, say) would take the
        // program's work to the wrong place.
        const bool nosso = con.ValorUnico(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'CLIENTE'")).toInt() > 0;
        con.Desconectar();
        if (!nosso) {
            r.motivo = QStringLiteral("O arquivo %1 não é um banco de dados do Velora.").arg(banco);
            return r;
        }
        r.ok = true;
    } catch (const ErroBanco& e) {
        // naoEncontrado is taken from the message text. ConfirmarConfigRede uses it to offer
        // copying the local database to the server. The password is removed from the text before
        // it reaches the user.
        QString m = e.mensagem;
        r.naoEncontrado = m.contains(QStringLiteral("não foi encontrado"));
        // These are the values of the window, not yet those of rede.ini.
        m.replace(QStringLiteral("configurados em rede.ini"), QStringLiteral("informados"));
        r.motivo = SemSenha(m, senha);
    }
    return r;
}

// Gives an empty text when a host is configured, because the database is then not on this
// computer. With no host, it gives DatabaseFB, or the default file in the program folder when that
// key is empty.
QString BancoLocalAtual()
{
    if (!LerIni(kRede, kConfig, QStringLiteral("Hostname")).trimmed().isEmpty())
        return {};
    const QString banco = LerIni(kRede, kConfig, QStringLiteral("DatabaseFB"));
    return banco.isEmpty() ? PastaPrograma() + QLatin1String(kArquivoBanco) : banco;
}

namespace {
struct SaidaGbak {
    bool iniciou = false;
    bool ok = false;
    QString texto;
};

// iniciou stays false when the process does not start within 30 s. ok requires a normal exit with
// code 0. The merged output is cut to its last 1500 characters, with "..." in front, and the
// password is removed.
SaidaGbak executarGbak(const QString& programa, const QStringList& argumentos, const QProcessEnvironment& ambiente,
                       const QString& senha)
{
    SaidaGbak s;
    QProcess p;
    p.setProcessEnvironment(ambiente);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(programa, argumentos);
    if (!p.waitForStarted(30000))
        return s;
    s.iniciou = true;
    // The window keeps painting while a large database is copied; user input waits.
    QCoreApplication* app = QCoreApplication::instance();
    // The state check runs first because the process may already have ended before the loop could
    // receive finished. Outside the main thread, the call waits with no time limit.
    if (app && QThread::currentThread() == app->thread()) {
        QEventLoop laco;
        QObject::connect(&p, &QProcess::finished, &laco, &QEventLoop::quit);
        if (p.state() != QProcess::NotRunning)
            laco.exec(QEventLoop::ExcludeUserInputEvents);
    } else {
        p.waitForFinished(-1);
    }
    s.ok = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    QString t = QString::fromLocal8Bit(p.readAll()).trimmed();
    if (t.size() > 1500)
        t = QStringLiteral("...") + t.right(1500);
    s.texto = SemSenha(t, senha);
    return s;
}
}

void MoverBancoParaServidor(const QString& local, const QString& host, const QString& destino,
                            const QString& usuario, const QString& senha, const QString& gbak)
{
    // All checks run before any copy: the local file must exist, the host and target path must be
    // given, and gbak (the given path, else the one found on PATH) must be executable.
    const QFileInfo origem(local);
    if (!origem.isFile())
        throw ErroRede(QStringLiteral("O banco de dados local %1 não foi encontrado.").arg(local));
    if (host.trimmed().isEmpty() || destino.trimmed().isEmpty())
        throw ErroRede(QStringLiteral("Informe o endereço do servidor e o local do banco de dados no servidor."));
    QString programa = gbak;
    if (programa.isEmpty())
        programa = QStandardPaths::findExecutable(QStringLiteral("gbak"));
    if (programa.isEmpty() || !QFileInfo(programa).isExecutable())
        throw ErroRede(QStringLiteral("O programa gbak não está instalado neste computador (pacote firebird3.0-utils)."));
    // The temporary folder, and with it the backup file, is removed when pasta goes out of scope,
    // whether the function returns or throws.
    QTemporaryDir pasta;
    if (!pasta.isValid())
        throw ErroRede(QStringLiteral("Não foi possível criar uma pasta temporária para a cópia do banco de dados."));
    const QString fbk = pasta.filePath(QStringLiteral("clientes.fbk"));

    // Credentials travel in the environment: a command line is readable by every user of the computer.
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("ISC_USER"), usuario.isEmpty() ? QStringLiteral("SYSDBA") : usuario);
    ambiente.insert(QStringLiteral("ISC_PASSWORD"), senha);

    // First step: -b writes a backup of the local file into the temporary folder. Its failure
    // stops everything before the server is contacted.
    const SaidaGbak copia = executarGbak(programa, {QStringLiteral("-b"), QStringLiteral("-g"), origem.absoluteFilePath(), fbk},
                                         ambiente, senha);
    if (!copia.iniciou)
        throw ErroRede(QStringLiteral("Não foi possível executar o programa gbak."));
    if (!copia.ok)
        throw ErroRede(QStringLiteral("Não foi possível copiar o banco de dados local %1.\r%2").arg(local, copia.texto));

    // Restored through the server: the server's user makes, and so owns, the new file. Without -rep an
    // existing file is refused.
    const SaidaGbak restauracao = executarGbak(programa, {QStringLiteral("-c"), fbk, host.trimmed() + QLatin1Char(':') + destino.trimmed()},
                                               ambiente, senha);
    if (!restauracao.iniciou)
        throw ErroRede(QStringLiteral("Não foi possível executar o programa gbak."));
    if (!restauracao.ok)
        throw ErroRede(QStringLiteral("O servidor Firebird em %1 não recebeu o banco de dados em %2.\r%3")
                           .arg(host.trimmed(), destino.trimmed(), restauracao.texto));
}

namespace {
const QString kTituloRede = QStringLiteral("Configuração do sistema/rede");

// The missing local database of "Acesso Local", made with the values just written by a module of its own
// (the user said yes); the options screen then opens it.
bool criarBancoLocal()
{
    // Permits database creation only while the module is built and DataModuleCreate runs. The
    // inner block destroys the module before the previous permission is put back.
    const bool antes = PodeCriarBancos();
    PermitirCriarBancos(true);
    bool ok = false;
    {
        TdmCliente novo(QStringLiteral("rede_novo_banco"));
        ok = novo.DataModuleCreate();
    }
    PermitirCriarBancos(antes);
    return ok;
}
}

// A message answer of 0 is taken as yes. Returns true only when the settings were written, and,
// for a missing local database, only after it was created.
bool ConfirmarConfigRede(const ConfigRede& cfg, const std::function<void()>& liberarBancoLocal)
{
    bool criarLocal = false;
    if (cfg.modo == ModoRede::Mono && !QFileInfo::exists(cfg.banco)) {
        const int r = Msg().mostrar({TipoMensagem::Confirmacao, kTituloRede,
                                     QStringLiteral("O banco de dados local não foi encontrado:\r%1\r\r"
                                                    "Criar um banco de dados novo, vazio, neste local?").arg(cfg.banco),
                                     {}, 1});
        if (r != 0)
            return false;
        criarLocal = true;
    } else {
        TesteConexao t = TestarConexao(cfg);
        // Copying is offered only in server mode when the database is missing there, and only when
        // this computer's current local database exists and is a different path. liberarBancoLocal
        // runs before gbak, and the test runs again after a successful copy.
        if (!t.ok && t.naoEncontrado && cfg.modo == ModoRede::Servidor) {
            const QString local = BancoLocalAtual();
            if (!local.isEmpty() && QFileInfo(local).isFile() && local != cfg.banco) {
                const int r = Msg().mostrar({TipoMensagem::Confirmacao, kTituloRede,
                                             QStringLiteral("O banco de dados não existe no servidor:\r%1\r\r"
                                                            "Copiar para o servidor o banco de dados deste computador?\r%2\r\r"
                                                            "O arquivo deste computador fica onde está.").arg(cfg.banco, local),
                                             {}, 0});
                if (r == 0) {
                    if (liberarBancoLocal)
                        liberarBancoLocal();
                    try {
                        MoverBancoParaServidor(local, cfg.host, cfg.banco, UsuarioFirebird(),
                                               cfg.senha.isEmpty() ? SenhaFirebird() : cfg.senha);
                    } catch (const ErroRede& e) {
                        Msg().mostrar({TipoMensagem::Erro, kTituloRede, e.mensagem + QStringLiteral("\r\rNada foi gravado."), {}, 0});
                        return false;
                    }
                    Msg().notificar(QStringLiteral("Banco de dados copiado para o servidor."));
                    t = TestarConexao(cfg);
                }
            }
        }
        // A failed test still lets the user save the values anyway.
        if (!t.ok) {
            const int r = Msg().mostrar({TipoMensagem::Confirmacao, kTituloRede,
                                         QStringLiteral("Não foi possível conectar ao banco de dados com os valores informados:\r\r%1\r\r"
                                                        "Nada foi gravado. Gravar assim mesmo?").arg(t.motivo),
                                         {}, 1, true});
            if (r != 0)
                return false;
        }
    }

    // This snapshot is separate from the one inside GravarConfigRede, so the old settings can come
    // back even after a successful write if creating the local database fails. It is taken inside
    // the try because its constructor can throw ErroIni.
    std::optional<CopiaRedeIni> antes;
    try {
        antes.emplace();
        GravarConfigRede(cfg);
    } catch (const ErroIni& e) {
        Msg().erro(e.mensagem);
        return false;
    }
    if (criarLocal && !criarBancoLocal()) {
        // The module showed why; the previous settings come back whole.
        antes->restaurar();
        return false;
    }
    return true;
}
