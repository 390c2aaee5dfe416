/*
 * Answers questions about the desktop and this Linux computer, mostly by reading /proc and the
 * file system directly: memory from /proc/meminfo, routes and listening TCP sockets from
 * /proc/net, and running processes from each /proc/<pid>/comm. Opening an address turns the text
 * into a URL, checks that a local file exists and hands the URL to desktop services or xdg-open.
 * The result is a shell-style code that TextoErroURL turns into a message. Button dialogs put the
 * button list in a fixed order before Msg() shows it, then map the chosen index back to a button.
 * Firebird and Java are detected from fixed install paths, the PATH, running processes and a
 * listening port.
 */
#include "common/FuncoesSistema.h"
#include "common/PastaPrograma.h"
#include "VersaoBuild.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHostAddress>
#include <QNetworkInformation>
#include <QNetworkInterface>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTextStream>
#include <QThread>
#include <QUrl>

#include <algorithm>
#include <sys/file.h>

namespace {

// Shell result codes the error texts know.
constexpr int SemMemoria = 0;
constexpr int ArquivoNaoEncontrado = 2;
constexpr int PastaNaoEncontrada = 3;
constexpr int SemAssociacao = 31;
// TextoErroURL treats any code above 32 as success, so abrirNoShell answers Sucesso when the URL
// was handed over and SemAssociacao when nothing accepted it.
constexpr int Sucesso = 33;

// The result only says whether the hand-over started; xdg-open runs detached, so a later failure
// of the program it opens is not seen here.
bool abrirComDesktop(const QUrl& url)
{
    // Desktop services need the GUI application; without one (velora-cli) ask xdg-open directly.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return QDesktopServices::openUrl(url);
    return QProcess::startDetached(QStringLiteral("xdg-open"), {url.toString(QUrl::FullyEncoded)});
}

int codigoArquivoAusente(const QFileInfo& fi)
{
    // A missing file in an existing folder gives ArquivoNaoEncontrado, and a missing folder gives
    // PastaNaoEncontrada, so the message names the part that is absent.
    return QFileInfo(fi.absolutePath()).isDir() ? ArquivoNaoEncontrado : PastaNaoEncontrada;
}

int abrirNoShell(const QString& endereco)
{
    const QString e = endereco.trimmed();
    if (e.isEmpty())
        return ArquivoNaoEncontrado;
    // A scheme of two letters or more ("C:" is a drive, not a scheme).
    static const QRegularExpression esquema(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    QUrl url;
    if (esquema.match(e).hasMatch())
        url = QUrl(e);
    else if (e.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
        url = QUrl(QStringLiteral("http://") + e);
    else
        url = QUrl::fromLocalFile(QFileInfo(e).absoluteFilePath());
    if (!url.isValid())
        return ArquivoNaoEncontrado;
    // Only local files are checked for existence; a remote URL goes straight to the desktop.
    if (url.isLocalFile()) {
        const QFileInfo fi(url.toLocalFile());
        if (!fi.exists())
            return codigoArquivoAusente(fi);
    }
    return abrirComDesktop(url) ? Sucesso : SemAssociacao;
}

QString textoBotao(BotaoMensagem b)
{
    // "&" marks the keyboard mnemonic of the caption; Nenhum has no caption.
    switch (b) {
    case BotaoMensagem::Sim: return QStringLiteral("&Sim");
    case BotaoMensagem::Nao: return QStringLiteral("&Não");
    case BotaoMensagem::Ok: return QStringLiteral("OK");
    case BotaoMensagem::Cancelar: return QStringLiteral("Cancelar");
    case BotaoMensagem::Abortar: return QStringLiteral("&Abortar");
    case BotaoMensagem::Repetir: return QStringLiteral("&Repetir");
    case BotaoMensagem::Ignorar: return QStringLiteral("&Ignorar");
    case BotaoMensagem::Todos: return QStringLiteral("&Todos");
    case BotaoMensagem::NaoParaTodos: return QStringLiteral("N&ão para todos");
    case BotaoMensagem::SimParaTodos: return QStringLiteral("Sim para &todos");
    case BotaoMensagem::Ajuda: return QStringLiteral("&Ajuda");
    case BotaoMensagem::Fechar: return QStringLiteral("&Fechar");
    case BotaoMensagem::Nenhum: break;
    }
    return {};
}

// Value in bytes of a /proc/meminfo line ("MemTotal:  24683568 kB"), 0 when missing.
qint64 lerMeminfo(const QString& chave)
{
    QFile f(QStringLiteral("/proc/meminfo"));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return 0;
    QTextStream in(&f);
    const QString prefixo = chave + QLatin1Char(':');
    QString linha;
    while (in.readLineInto(&linha)) {
        if (!linha.startsWith(prefixo))
            continue;
        // For "MemTotal:  24683568 kB" the text after the key simplifies to "24683568 kB", giving
        // 24683568 * 1024 bytes. A value with no "kB" unit is returned unchanged.
        const QStringList partes = linha.mid(prefixo.size()).simplified().split(QLatin1Char(' '));
        const qint64 v = partes.value(0).toLongLong();
        return partes.value(1) == QLatin1String("kB") ? v * 1024 : v;
    }
    return 0;
}

QString endereco(const QNetworkInterface& ni)
{
    // Takes the first non-loopback IPv4 in the interface's own order. An interface with only IPv6
    // addresses gives an empty text.
    for (const QNetworkAddressEntry& e : ni.addressEntries()) {
        const QHostAddress a = e.ip();
        if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback())
            return a.toString();
    }
    return {};
}

// A default route (IPv4 or IPv6) through an interface other than the loopback.
bool temRotaPadrao()
{
    QFile v4(QStringLiteral("/proc/net/route"));
    if (v4.open(QIODevice::ReadOnly | QIODevice::Text)) {
        const QList<QByteArray> linhas = v4.readAll().split('\n');
        for (qsizetype i = 1; i < linhas.size(); ++i) {
            const QList<QByteArray> c = linhas.at(i).simplified().split(' ');
            if (c.size() >= 4 && c.at(0) != "lo" && c.at(1) == "00000000" && (c.at(3).toUInt(nullptr, 16) & 1))
                return true;
        }
    }
    QFile v6(QStringLiteral("/proc/net/ipv6_route"));
    if (v6.open(QIODevice::ReadOnly | QIODevice::Text)) {
        // This file has no header line. A default route has destination prefix length "00", an
        // all-zero destination, flag bit 1 set in column 8 and the interface name in column 9.
        for (const QByteArray& l : v6.readAll().split('\n')) {
            const QList<QByteArray> c = l.simplified().split(' ');
            if (c.size() >= 10 && c.at(1) == "00" && c.at(9) != "lo" && (c.at(8).toUInt(nullptr, 16) & 1)
                && c.at(0) == QByteArray(32, '0'))
                return true;
        }
    }
    return false;
}

bool escutaEm(const QString& arquivo, quint16 porta, bool v6)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    // Addresses in /proc end in ":" plus the port as four upper-case hex digits, so port 3050
    // gives ":0BEA".
    const QByteArray sufixo = ':' + QByteArray::number(porta, 16).toUpper().rightJustified(4, '0');
    const QList<QByteArray> linhas = f.readAll().split('\n');
    for (qsizetype i = 1; i < linhas.size(); ++i) {
        const QList<QByteArray> c = linhas.at(i).simplified().split(' ');
        // Column 1 is the local address:port and column 3 is the state. A port only bound to
        // another address of this machine is not counted.
        if (c.size() < 4 || c.at(3) != "0A" || !c.at(1).endsWith(sufixo))   // 0A: LISTEN
            continue;
        const QByteArray ip = c.at(1).left(c.at(1).size() - sufixo.size());
        // For IPv6, accepts the all-zero wildcard, the loopback form, and IPv4-mapped addresses
        // whose IPv4 part is loopback or wildcard.
        if (!v6) {
            // Little-endian hex: 127.x.x.x ends with 7F.
            if (ip == "00000000" || ip.endsWith("7F"))
                return true;
        } else if (ip == QByteArray(32, '0') || ip == "00000000000000000000000001000000"
                   || (ip.startsWith("0000000000000000FFFF0000") && (ip.endsWith("7F") || ip.endsWith("00000000")))) {
            return true;
        }
    }
    return false;
}

bool processoFirebird()
{
    static const QStringList nomes = {QStringLiteral("firebird"), QStringLiteral("fbserver"),
                                      QStringLiteral("fb_smp_server")};
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& pid : pids) {
        // Only the numeric entries of /proc are processes. A process that ends between the listing
        // and the read just fails to open and is skipped.
        if (pid.isEmpty() || !pid.front().isDigit())
            continue;
        QFile f(QStringLiteral("/proc/") + pid + QStringLiteral("/comm"));
        if (f.open(QIODevice::ReadOnly) && nomes.contains(QString::fromLocal8Bit(f.readAll().trimmed())))
            return true;
    }
    return false;
}

} // namespace

BotaoMensagem MensagemBotoes(const QString& mensagem, TipoMensagem tipo, QList<BotaoMensagem> botoes,
                             const QStringList& legendas)
{
    // Sorting puts the buttons in enum order, so captions and the returned index follow that
    // order, not the caller's. For example, {Nao, Sim, Sim} becomes {Sim, Nao}, and legendas[0]
    // labels Sim.
    std::sort(botoes.begin(), botoes.end());
    botoes.erase(std::unique(botoes.begin(), botoes.end()), botoes.end());
    botoes.removeAll(BotaoMensagem::Nenhum);
    QStringList textos;
    for (qsizetype i = 0; i < botoes.size(); ++i)
        textos << (i < legendas.size() ? legendas.at(i) : textoBotao(botoes.at(i)));
    const int escolha = Msg().botoes(mensagem, tipo, textos);
    // Any index outside the list, such as a negative one for a dismissed dialog, is answered as
    // Cancelar, even when Cancelar was not offered.
    if (escolha < 0 || escolha >= botoes.size())
        return BotaoMensagem::Cancelar;
    return botoes.at(escolha);
}

QString TextoErroURL(int codigo)
{
    switch (codigo) {
    case SemMemoria: return QStringLiteral("Memória Insuficiente para acessar URL");
    case ArquivoNaoEncontrado: return QStringLiteral("Endereço URL não encontrado");
    case PastaNaoEncontrada: return QStringLiteral("Diretório não encontrado");
    case 11: return QStringLiteral("Formato inválido de Arquivo");
    default: break;
    }
    // Codes 1, 4 to 10 and 12 to 32, including SemAssociacao, get the generic "Erro No.:" text.
    if (codigo > 32)
        return {};
    return QStringLiteral("Erro No.:") + QString::number(codigo) + QStringLiteral(" em Acessar URL");
}

void AbrirURL(const QString& endereco)
{
    const QString erro = TextoErroURL(abrirNoShell(endereco));
    if (!erro.isEmpty())
        Msg().erro(erro);
}

void ExecutaPrograma(const QString& arquivo, const QString& parametros, const QString& pasta)
{
    QString caminho = arquivo;
    // A relative name is joined to pasta only when that file exists there; otherwise it stays as
    // given, so it can still be found on the PATH.
    if (QFileInfo(arquivo).isRelative() && !pasta.isEmpty() && QFileInfo::exists(QDir(pasta).filePath(arquivo)))
        caminho = QDir(pasta).filePath(arquivo);
    const QFileInfo fi(caminho);
    // A file found on disk counts as a program only with its execute bit. Other names count only
    // if the PATH has them. A name that is neither a program nor an existing file does nothing.
    const bool programa = fi.isFile() ? fi.isExecutable() : !QStandardPaths::findExecutable(arquivo).isEmpty();
    if (programa)
        QProcess::startDetached(caminho, QProcess::splitCommand(parametros), pasta);
    else if (fi.exists())
        abrirComDesktop(QUrl::fromLocalFile(fi.absoluteFilePath()));
}

bool CopiaTela()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return false;
    QScreen* tela = QGuiApplication::primaryScreen();
    if (!tela)
        return false;
    // Window 0 asks for the whole screen rather than one window.
    const QPixmap imagem = tela->grabWindow(0);
    if (imagem.isNull())
        return false;   // e.g. Wayland, which gives no screen image to applications
    QGuiApplication::clipboard()->setImage(imagem.toImage());
    return true;
}

QString TextoVersao(int major, int minor, int release, int build)
{
    QList<int> n = {major, minor, release, build};
    while (n.size() > 1 && n.last() == 0)
        n.removeLast();
    QStringList partes;
    for (int v : n)
        partes << QString::number(v);
    if (partes.size() == 1)
        partes << QStringLiteral("0");
    return partes.join(QLatin1Char('.'));
}

QString VersaoPrograma()
{
    return TextoVersao(VELORA_VERSAO_MAJOR, VELORA_VERSAO_MINOR, VELORA_VERSAO_RELEASE, VELORA_VERSAO_BUILD);
}

qint64 MemoriaTotal() { return lerMeminfo(QStringLiteral("MemTotal")); }

qint64 MemoriaDisponivel() { return lerMeminfo(QStringLiteral("MemAvailable")); }

qint64 TamanhoArquivo(const QString& arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // No share modes here: an exclusive lock is the nearest way to learn another program holds the file.
    if (::flock(f.handle(), LOCK_EX | LOCK_NB) != 0)
        return -1;
    // The size is read while the lock is held, and the lock is released right after. When the lock
    // fails, nothing is held, so the early return leaves no lock behind.
    const qint64 tamanho = f.size();
    ::flock(f.handle(), LOCK_UN);
    return tamanho;
}

QString NomeComputador() { return QSysInfo::machineHostName(); }

QString IPLocal()
{
    // The host name resolves to 127.0.1.1 on Debian, which a phone cannot reach: ask the interfaces instead.
    // Point-to-point links (VPNs) come last, since the phone is on the local network.
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    // The first pass skips point-to-point interfaces and the second takes only them. Interfaces
    // that are down, not running or loopback are never used.
    for (bool pontoAPonto : {false, true}) {
        for (const QNetworkInterface& ni : interfaces) {
            const auto f = ni.flags();
            if (!f.testFlag(QNetworkInterface::IsUp) || !f.testFlag(QNetworkInterface::IsRunning)
                || f.testFlag(QNetworkInterface::IsLoopBack)
                || f.testFlag(QNetworkInterface::IsPointToPoint) != pontoAPonto)
                continue;
            const QString ip = endereco(ni);
            if (!ip.isEmpty())
                return ip;
        }
    }
    return {};
}

bool InternetConectada()
{
    // The system's own view when a backend runs on this thread; otherwise a default route, without
    // contacting anyone.
    QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread()) {
        // Static for the whole process: once loading the backend has failed, later calls go
        // straight to the route check without trying again.
        static bool semBackend = false;   // no plugin runs here: do not scan the plugins on every call
        if (!semBackend && !QNetworkInformation::instance())
            semBackend = !QNetworkInformation::loadDefaultBackend();
        const QNetworkInformation* ni = QNetworkInformation::instance();
        // An Unknown reachability, a backend without reachability support, or a call from another
        // thread falls back to looking for a default route.
        if (ni && ni->supports(QNetworkInformation::Feature::Reachability)
            && ni->reachability() != QNetworkInformation::Reachability::Unknown)
            return ni->reachability() == QNetworkInformation::Reachability::Online;
    }
    return temRotaPadrao();
}

bool PortaEscutando(quint16 porta)
{
    return escutaEm(QStringLiteral("/proc/net/tcp"), porta, false)
        || escutaEm(QStringLiteral("/proc/net/tcp6"), porta, true);
}

bool FirebirdInstalado()
{
    static const char* const servidores[] = {"/usr/sbin/firebird", "/opt/firebird/bin/firebird",
                                             "/opt/firebird/bin/fbserver"};
    for (const char* s : servidores)
        if (QFileInfo(QString::fromLatin1(s)).isExecutable())
            return true;
    return false;
}

QString InstanciaFirebird()
{
    if (!FirebirdInstalado())
        return {};
    // Debian keeps the server's root under /usr/lib/<arch>/firebird/<version>; the vendor's kit under /opt.
    QStringList raizes;
    const QStringList arqs = QDir(QStringLiteral("/usr/lib")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // The empty entry adds /usr/lib/firebird/ itself, tried after every architecture folder. The
    // first folder holding a versioned firebird.conf wins.
    for (const QString& a : arqs + QStringList{QString()}) {
        const QString base = QStringLiteral("/usr/lib/") + (a.isEmpty() ? QString() : a + QLatin1Char('/'))
                           + QStringLiteral("firebird/");
        const QStringList versoes = QDir(base).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        // Walking the names in reverse tries the version that sorts last first. The sort is by
        // name, not by number.
        for (auto v = versoes.crbegin(); v != versoes.crend(); ++v)
            if (QFileInfo::exists(base + *v + QStringLiteral("/firebird.conf")))
                return base + *v + QLatin1Char('/');
    }
    if (QFileInfo::exists(QStringLiteral("/opt/firebird/firebird.conf")))
        return QStringLiteral("/opt/firebird/");
    return {};
}

// Running counts as either a server process by name or a listener on port 3050, Firebird's usual
// port, from any program.
bool FirebirdAtivo() { return processoFirebird() || PortaEscutando(3050); }

bool JavaInstalado() { return !QStandardPaths::findExecutable(QStringLiteral("java")).isEmpty(); }

QString VersaoJava()
{
    const QString java = QStandardPaths::findExecutable(QStringLiteral("java"));
    if (java.isEmpty())
        return {};
    // The runtime's "release" file sits beside its bin folder: JAVA_VERSION="17.0.15" or "1.8.0_392".
    const QFileInfo real(QFileInfo(java).canonicalFilePath());
    // The canonical path follows links such as the one on the PATH, so "../release" is read beside
    // the runtime's real bin folder.
    QFile f(real.dir().filePath(QStringLiteral("../release")));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QTextStream in(&f);
    QString linha;
    while (in.readLineInto(&linha)) {
        if (!linha.startsWith(QLatin1String("JAVA_VERSION=")))
            continue;
        // 13 is the length of "JAVA_VERSION=". The quotes are removed before splitting, so
        // "17.0.15" gives "17" and "1.8.0_392" gives "1.8".
        QString v = linha.mid(13).trimmed();
        v.remove(QLatin1Char('"'));
        const QStringList g = v.split(QLatin1Char('.'));
        // The registry kept "1.8" for Java 8 and the major number from Java 9 on.
        if (g.value(0) == QLatin1String("1") && g.size() > 1)
            return g.at(0) + QLatin1Char('.') + g.at(1);
        return g.value(0);
    }
    return {};
}

bool BackupDoDia(const QString& prefixo, const QDate& dia)
{
    // The day is written as two-digit day, month and year after the prefix. Any file in the
    // program folder starting with that text, ignoring case, counts.
    const QString inicio = prefixo + dia.toString(QStringLiteral("ddMMyy"));
    const QStringList arquivos = QDir(PastaPrograma()).entryList(QDir::Files);
    return std::any_of(arquivos.cbegin(), arquivos.cend(),
                       [&](const QString& a) { return a.startsWith(inicio, Qt::CaseInsensitive); });
}
