/*
 * Lists, downloads and uploads files on the FTP server of an Android app through libcurl, and
 * checks, installs and wipes the databases those files carry. ClienteFtp runs one operation at a
 * time on one libcurl handle: validar checks the settings and any pending cancel, preparar resets
 * the handle's options, executar performs the transfer and turns a failure into a ResultadoFtp
 * through ResultadoCurl. The session stays open between operations and is dropped after most
 * failures. TransferenciaFtp runs those operations on its own QThread, allows one at a time
 * (m_ocupada), and sends progress, trace lines and the final result back to its owner's thread as
 * queued signals. Receber lands in a temporary file that replaces the destination only after its
 * size, disk flush and optional verifier all pass.
 */
#include "sync/TransferenciaFtp.h"
#include "common/Configuracoes.h"
#include "common/Inifile.h"
#include "data/Conexao.h"
#include "data/TabelasCliente.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QThread>
#include <QUrl>

#include <curl/curl.h>
#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <mutex>
#include <unistd.h>

namespace {

CURL* curlDe(void* p) { return static_cast<CURL*>(p); }

// curl_global_init must run once per process before any handle is used; call_once lets every
// ClienteFtp constructor call this while only the first call does the work.
void iniciarCurl()
{
    static std::once_flag uma;
    std::call_once(uma, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Shared by validar and by a malformed URL in ResultadoCurl; like the other messages, it uses "\r"
// as its line break.
const QString kHostInvalido = QStringLiteral("Endereço do servidor FTP inválido.\rInforme somente o IP exibido no aplicativo "
                                             "Android (por exemplo 192.168.0.10).");

QString local(const QString& host, int porta) { return QStringLiteral("%1:%2").arg(host).arg(porta); }

// libcurl writes what it receives here.
struct Destino {
    // Exactly one of `arquivo` and `memoria` is set; aoReceber checks `memoria` first.
    QFile* arquivo = nullptr;
    QByteArray* memoria = nullptr;
    qint64 escritos = 0;
};

// Write callback. Returning less than the bytes offered makes libcurl stop with CURLE_WRITE_ERROR,
// which ResultadoCurl reports as a local file failure. `escritos` counts only accepted bytes, so
// Receber can compare it with the remote size.
size_t aoReceber(char* dados, size_t tamanho, size_t n, void* p)
{
    auto* d = static_cast<Destino*>(p);
    const size_t total = tamanho * n;
    if (d->memoria) {
        d->memoria->append(dados, qsizetype(total));
    } else if (d->arquivo->write(dados, qint64(total)) != qint64(total)) {
        return 0;   // CURLE_WRITE_ERROR
    }
    d->escritos += qint64(total);
    return total;
}

// What no one asked for (FTP's "headers" of a size request) goes nowhere, not to standard output.
size_t descartar(char*, size_t tamanho, size_t n, void*) { return tamanho * n; }

// Read callback for uploads. A return of 0 at the end of the file ends the upload, and a read
// error aborts the transfer.
size_t aoEnviar(char* dados, size_t tamanho, size_t n, void* p)
{
    auto* f = static_cast<QFile*>(p);
    const qint64 lidos = f->read(dados, qint64(tamanho * n));
    return lidos < 0 ? CURL_READFUNC_ABORT : size_t(lidos);
}

// Only one direction moves in each transfer, so the larger of the two counters is the one in
// progress. libcurl's totals are ignored because the client keeps its own in m_total. A nonzero
// return aborts the transfer.
int aoProgredirCurl(void* p, curl_off_t dlTotal, curl_off_t dlAgora, curl_off_t ulTotal, curl_off_t ulAgora)
{
    return static_cast<ClienteFtp*>(p)->aoProgredir(qint64(qMax(dlAgora, ulAgora)));
}

// libcurl requires 0 from a debug callback.
int aoRastrearCurl(CURL*, curl_infotype tipo, char* dados, size_t tamanho, void* p)
{
    static_cast<ClienteFtp*>(p)->aoRastrear(int(tipo), dados, tamanho);
    return 0;
}

QString urlDe(const ConfigFtp& c, const QString& remoto)
{
    // Credentials never travel in the URL: libcurl gets them as options.
    return QStringLiteral("ftp://%1:%2/%3")
        .arg(c.host)
        .arg(c.porta)
        .arg(QString::fromLatin1(QUrl::toPercentEncoding(remoto, "/")));
}

// flush moves Qt's buffer to the descriptor and fsync moves it to the disk, so a rename afterwards
// cannot expose a file whose data is still only in memory.
bool gravarEmDisco(QFile& f)
{
    return f.flush() && ::fsync(f.handle()) == 0;
}

} // namespace

// Reads the FTP section of the "fenlor" settings. A port that is not a number or lies outside
// 1..65535, such as "70000", falls back to kPortaFtpPadrao. Passive mode is on unless the value is
// exactly "0", so an empty value also means passive. A time limit that is missing, unreadable or 0
// or below becomes 30 seconds.
ConfigFtp LerConfigFtp()
{
    ConfigFtp c;
    c.host = LerIniPadrao(QStringLiteral("fenlor"), QStringLiteral("FTP"), QStringLiteral("IP")).trimmed();
    bool ok = false;
    const int porta = LerIniPadrao(QStringLiteral("fenlor"), QStringLiteral("FTP"), QStringLiteral("Porta")).trimmed().toInt(&ok);
    c.porta = ok && porta > 0 && porta < 65536 ? porta : kPortaFtpPadrao;
    c.usuario = LerIniPadrao(QStringLiteral("fenlor"), QStringLiteral("FTP"), QStringLiteral("Usuario"));
    c.senha = LerIni(QStringLiteral("fenlor"), QStringLiteral("FTP"), QStringLiteral("Senha"));
    c.passivo = LerIniPadrao(QStringLiteral("fenlor"), QStringLiteral("FTP"), QStringLiteral("Passivo")).trimmed() != QLatin1String("0");
    const int prazo = LerIniPadrao(QStringLiteral("fenlor"), QStringLiteral("FTP"), QStringLiteral("TempoLimite")).trimmed().toInt(&ok);
    c.prazoSegundos = ok && prazo > 0 ? prazo : 30;
    return c;
}

// Maps a libcurl code, the last FTP reply and the system errno to a FalhaFtp and a user message.
// `detalhe` keeps libcurl's own text for the trace. CURLE_OK returns the default result untouched.
ResultadoFtp ResultadoCurl(int codigoCurl, long codigoFtp, int erroSistema, const QString& textoCurl,
                           const ConfigFtp& config, const QString& recurso)
{
    ResultadoFtp r;
    if (codigoCurl == CURLE_OK)
        return r;
    r.detalhe = textoCurl;
    const QString onde = local(config.host, config.porta);
    auto falha = [&r](FalhaFtp f, const QString& texto) {
        r.falha = f;
        r.mensagem = texto;
        return r;
    };
    switch (codigoCurl) {
    case CURLE_ABORTED_BY_CALLBACK:
        return falha(FalhaFtp::Cancelada, QStringLiteral("Operação cancelada pelo usuário."));
    case CURLE_LOGIN_DENIED:
        return falha(FalhaFtp::Login, QStringLiteral("O servidor FTP recusou o usuário ou a senha.\r"
                                                     "Confira o usuário e a senha configurados com os do aplicativo Android."));
    // The errno tells apart a host that answered with no server on the port (ECONNREFUSED) from
    // one that never answered (ETIMEDOUT). Any other errno, such as an unreachable network, is
    // reported as unreachable.
    case CURLE_COULDNT_CONNECT:
        if (erroSistema == ECONNREFUSED)
            return falha(FalhaFtp::Recusada, QStringLiteral("Conexão recusada em %1.\rVerifique se o servidor FTP do "
                                                            "aplicativo Android está ATIVO e se o IP e a porta estão corretos.").arg(onde));
        if (erroSistema == ETIMEDOUT)
            return falha(FalhaFtp::TempoEsgotado, QStringLiteral("O aparelho em %1 não respondeu a tempo.\rVerifique se "
                                                                 "o computador e o aparelho estão na mesma rede Wi-Fi.").arg(onde));
        return falha(FalhaFtp::Inalcancavel, QStringLiteral("Não foi possível alcançar o aparelho em %1.\rVerifique se o "
                                                            "computador e o aparelho estão na mesma rede Wi-Fi.").arg(onde));
    case CURLE_COULDNT_RESOLVE_HOST:
        return falha(FalhaFtp::Inalcancavel, QStringLiteral("Endereço não encontrado: %1.\rInforme o IP exibido no aplicativo Android.")
                                                 .arg(config.host));
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_FTP_ACCEPT_TIMEOUT:
        return falha(FalhaFtp::TempoEsgotado, QStringLiteral("O servidor FTP em %1 deixou de responder (limite de %2 segundos).\r"
                                                             "Verifique a rede Wi-Fi e se a tela de transferência continua aberta "
                                                             "no aplicativo Android.").arg(onde).arg(config.prazoSegundos));
    case CURLE_REMOTE_FILE_NOT_FOUND:
        return falha(FalhaFtp::ArquivoAusente, QStringLiteral("O arquivo %1 não foi encontrado no aparelho Android.").arg(recurso));
    // A RETR refused with reply 550 means the file is missing. Any other reply, e.g. 425, counts
    // as an interrupted delivery and puts the code in the text.
    case CURLE_FTP_COULDNT_RETR_FILE:
        if (codigoFtp == 550)
            return falha(FalhaFtp::ArquivoAusente, QStringLiteral("O arquivo %1 não foi encontrado no aparelho Android.").arg(recurso));
        return falha(FalhaFtp::Interrompida, QStringLiteral("O servidor FTP não entregou o arquivo %1 (resposta %2).").arg(recurso).arg(codigoFtp));
    case CURLE_UPLOAD_FAILED:
    case CURLE_REMOTE_ACCESS_DENIED:
    case CURLE_REMOTE_DISK_FULL:
        // The reply code is appended only when the server sent one: 553 gives " (resposta 553)",
        // and 0 appends nothing.
        return falha(FalhaFtp::EnvioRecusado, QStringLiteral("O servidor FTP recusou a gravação do arquivo %1%2.")
                                                  .arg(recurso, codigoFtp > 0 ? QStringLiteral(" (resposta %1)").arg(codigoFtp) : QString()));
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_FTP_WEIRD_SERVER_REPLY:
    case CURLE_FTP_WEIRD_PASV_REPLY:
    case CURLE_FTP_WEIRD_227_FORMAT:
    case CURLE_FTP_CANT_GET_HOST:
    case CURLE_FTP_ACCEPT_FAILED:
    case CURLE_FTP_PORT_FAILED:
    case CURLE_FTP_COULDNT_SET_TYPE:
        return falha(FalhaFtp::Interrompida, QStringLiteral("A conexão com o servidor FTP em %1 foi interrompida antes do fim.")
                                                 .arg(onde));
    case CURLE_WRITE_ERROR:
        return falha(FalhaFtp::ArquivoLocal, QStringLiteral("Não foi possível gravar o arquivo recebido no computador."));
    case CURLE_READ_ERROR:
        return falha(FalhaFtp::ArquivoLocal, QStringLiteral("Não foi possível ler o arquivo %1 no computador.").arg(recurso));
    case CURLE_URL_MALFORMAT:
        return falha(FalhaFtp::Configuracao, kHostInvalido);
    // Codes not listed here keep libcurl's text in the message so the cause is still visible.
    default:
        return falha(FalhaFtp::Outra, QStringLiteral("Falha na comunicação com o servidor FTP em %1 (%2).").arg(onde, textoCurl));
    }
}

// ---- ClienteFtp ----

ClienteFtp::ClienteFtp() { iniciarCurl(); }

ClienteFtp::~ClienteFtp() { Desconectar(); }

// A change to the host, port, user, password or mode closes the session, so the next operation
// logs in with the new values. A change to the time limit alone does not, because preparar applies
// it to every operation.
void ClienteFtp::DefinirConfig(const ConfigFtp& config)
{
    if (config.host != m_config.host || config.porta != m_config.porta || config.usuario != m_config.usuario
        || config.senha != m_config.senha || config.passivo != m_config.passivo)
        Desconectar();
    m_config = config;
}

// Checks run in order and the first failure wins. A pending cancel is reported here too, so a
// cancelled operation makes no network call. The pattern requires a letter or digit first, then at
// most 252 letters, digits, dots or hyphens, so '@', ':', '/' and spaces are all rejected.
ResultadoFtp ClienteFtp::validar() const
{
    ResultadoFtp r;
    // An IPv4 address or a host name: nothing that could change the URL's meaning (user, path, port).
    static const QRegularExpression host(QStringLiteral(R"(^[A-Za-z0-9]([A-Za-z0-9.-]{0,252})$)"));
    if (m_config.host.isEmpty() || !host.match(m_config.host).hasMatch()) {
        r.falha = FalhaFtp::Configuracao;
        // The text typed is not repeated: it may hold anything, a password too.
        r.mensagem = m_config.host.isEmpty() ? QStringLiteral("Informe o IP do servidor FTP (exibido no aplicativo Android).")
                                             : kHostInvalido;
    } else if (m_config.porta <= 0 || m_config.porta > 65535) {
        r.falha = FalhaFtp::Configuracao;
        r.mensagem = QStringLiteral("Porta do servidor FTP inválida: %1.").arg(m_config.porta);
    } else if (m_config.usuario.isEmpty()) {
        r.falha = FalhaFtp::Configuracao;
        r.mensagem = QStringLiteral("Informe o usuário e a senha do servidor FTP (os mesmos do aplicativo Android).");
    } else if (m_cancelar) {
        r.falha = FalhaFtp::Cancelada;
        r.mensagem = QStringLiteral("Operação cancelada pelo usuário.");
    }
    return r;
}

// Must run before every executar. Callers then override the write or read callback and the
// operation's own options. The handle is created on first use and reused, so one login can serve
// many operations.
void ClienteFtp::preparar(const QString& remoto)
{
    if (!m_curl)
        m_curl = curl_easy_init();
    CURL* h = curlDe(m_curl);
    // The live connection survives the reset: the session goes on with the next operation.
    curl_easy_reset(h);
    m_erroCurl[0] = '\0';
    // -1 means an unknown total. m_informar is false so that size checks and listings report no
    // progress; Receber and Enviar turn it on after this call.
    m_total = -1;
    m_informar = false;
    // libcurl copies string options, so this local buffer may end with the function. m_erroCurl is
    // different: libcurl keeps its address, so it must live as long as the handle.
    const QByteArray url = urlDe(m_config, remoto).toUtf8();
    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "ftp");
    // Without this, libcurl may use signals for its timeouts, which is not allowed on the worker
    // thread.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, m_erroCurl);
    const QByteArray usuario = m_config.usuario.toUtf8();
    const QByteArray senha = m_config.senha.toUtf8();
    curl_easy_setopt(h, CURLOPT_USERNAME, usuario.constData());   // libcurl copies both
    curl_easy_setopt(h, CURLOPT_PASSWORD, senha.constData());
    // Only IPv4 is asked for, matching the IP the Android app shows.
    curl_easy_setopt(h, CURLOPT_IPRESOLVE, long(CURL_IPRESOLVE_V4));
    curl_easy_setopt(h, CURLOPT_TRANSFERTEXT, 0L);                // binary (TYPE I)
    // EPSV and EPRT are tried first; libcurl falls back to PASV and PORT when the server refuses
    // them.
    curl_easy_setopt(h, CURLOPT_FTP_USE_EPSV, 1L);
    curl_easy_setopt(h, CURLOPT_FTP_USE_EPRT, 1L);
    // A phone behind a NAT may announce a private address in its PASV reply: connect to the one we reached.
    curl_easy_setopt(h, CURLOPT_FTP_SKIP_PASV_IP, 1L);
    // In active mode "-" makes libcurl offer the address of the interface already used for the
    // control connection.
    if (!m_config.passivo)
        curl_easy_setopt(h, CURLOPT_FTPPORT, "-");
    // NOCWD sends the full path in a single command instead of one CWD per folder.
    curl_easy_setopt(h, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_NOCWD));
    // qMax guards against 0 or negative values that reach DefinirConfig from somewhere other than
    // LerConfigFtp. With 30 seconds: 30 s to connect, 30 s per server reply, 30000 ms to accept an
    // active data connection, and an abort when fewer than 1 byte per second arrives for 30 s.
    const long prazo = qMax(1, m_config.prazoSegundos);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, prazo);
    curl_easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, prazo);
    curl_easy_setopt(h, CURLOPT_ACCEPTTIMEOUT_MS, prazo * 1000);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, prazo);
    curl_easy_setopt(h, CURLOPT_TCP_KEEPALIVE, 1L);
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, aoProgredirCurl);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, this);
    // Both default to discarding, so a size request or listing never prints to standard output.
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, descartar);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, descartar);
    // The protocol trace is installed only when someone listens; aoRastrear relies on this and
    // calls `rastro` without checking it.
    if (rastro) {
        curl_easy_setopt(h, CURLOPT_DEBUGFUNCTION, aoRastrearCurl);
        curl_easy_setopt(h, CURLOPT_DEBUGDATA, this);
        curl_easy_setopt(h, CURLOPT_VERBOSE, 1L);
    }
}

// On failure it collects the FTP reply code and the errno, and prefers libcurl's detailed error
// buffer to the generic text for the code.
ResultadoFtp ClienteFtp::executar(const QString& remoto)
{
    CURL* h = curlDe(m_curl);
    const CURLcode rc = curl_easy_perform(h);
    if (rc == CURLE_OK)
        return {};
    long codigoFtp = 0;
    long erroSistema = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &codigoFtp);
    curl_easy_getinfo(h, CURLINFO_OS_ERRNO, &erroSistema);
    const QString texto = m_erroCurl[0] ? QString::fromLocal8Bit(m_erroCurl) : QString::fromLatin1(curl_easy_strerror(rc));
    ResultadoFtp r = ResultadoCurl(rc, codigoFtp, int(erroSistema), texto, m_config, remoto);
    if (rastro)
        rastro(QStringLiteral("* ") + r.detalhe);
    // After a failure the server's state is unknown: the next operation logs in again.
    if (r.falha != FalhaFtp::ArquivoAusente && r.falha != FalhaFtp::EnvioRecusado)
        Desconectar();
    return r;
}

// libcurl calls this often during a transfer, so a cancel takes effect within one call. A return
// of 1 makes libcurl stop with CURLE_ABORTED_BY_CALLBACK, which becomes FalhaFtp::Cancelada.
int ClienteFtp::aoProgredir(qint64 feito)
{
    if (m_cancelar)
        return 1;
    if (progresso && m_informar)
        progresso(feito, m_total);
    return 0;
}

void ClienteFtp::aoRastrear(int tipo, const char* dados, size_t tamanho)
{
    // Data packets are skipped.
    if (tipo != CURLINFO_TEXT && tipo != CURLINFO_HEADER_IN && tipo != CURLINFO_HEADER_OUT)
        return;   // file contents are no protocol
    const QString prefixo = tipo == CURLINFO_HEADER_OUT ? QStringLiteral("> ") : tipo == CURLINFO_HEADER_IN ? QStringLiteral("< ")
                                                                                                              : QStringLiteral("* ");
    // Each line is trimmed, which also drops the "\r" of FTP line ends.
    const QStringList linhas = QString::fromUtf8(dados, qsizetype(tamanho)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (QString linha : linhas) {
        linha = linha.trimmed();
        if (linha.isEmpty())
            continue;
        // The PASS command is masked whole. Elsewhere the password is masked wherever it appears,
        // but only from 3 characters up: a 2-character password such as "ab" would otherwise mask
        // every "ab" in the server's replies.
        if (linha.startsWith(QLatin1String("PASS"), Qt::CaseInsensitive))
            linha = QStringLiteral("PASS ****");
        else if (m_config.senha.size() >= 3)
            linha.replace(m_config.senha, QStringLiteral("****"));
        rastro(prefixo + linha);
    }
}

// Asks for the root folder's names with NLST. The scope guard clears the cancel flag on every
// return, so a cancel affects only the current operation.
ResultadoFtp ClienteFtp::Listar()
{
    const auto fim = qScopeGuard([this] { m_cancelar = false; });
    ResultadoFtp r = validar();
    if (!r.ok())
        return r;
    QByteArray lista;
    Destino destino{nullptr, &lista};
    preparar(QString());
    CURL* h = curlDe(m_curl);
    curl_easy_setopt(h, CURLOPT_DIRLISTONLY, 1L);   // NLST: names only
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, aoReceber);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &destino);
    r = executar(QString());
    // Some servers answer 550 to the listing of an empty folder.
    if (r.falha == FalhaFtp::ArquivoAusente)
        return {};
    if (!r.ok())
        return r;
    // Some servers answer with paths; only the last part is kept, so "pasta/banco.db" becomes
    // "banco.db".
    for (const QByteArray& linha : lista.split('\n')) {
        const QString nome = QString::fromUtf8(linha).trimmed();
        if (!nome.isEmpty())
            r.listagem.append(nome.section(QLatin1Char('/'), -1));
    }
    return r;
}

// A login followed by a listing proves the address, the credentials and the data channel. The
// session then stays open in the handle for later operations.
ResultadoFtp ClienteFtp::Conectar()
{
    return Listar();
}

// curl_easy_cleanup closes the cached connection. A second call returns early because the handle
// is already null.
void ClienteFtp::Desconectar()
{
    if (!m_curl)
        return;
    // QUIT is polite, not worth a long wait on a server that stopped answering.
    curl_easy_setopt(curlDe(m_curl), CURLOPT_SERVER_RESPONSE_TIMEOUT, 3L);
    // Turns progress off so the cleanup never calls aoProgredir, which would check the cancel flag
    // and report progress.
    curl_easy_setopt(curlDe(m_curl), CURLOPT_NOPROGRESS, 1L);
    curl_easy_cleanup(curlDe(m_curl));
    m_curl = nullptr;
}

// With NOBODY, FTP asks only for SIZE. A missing file fails with 550, which ResultadoCurl reports
// as ArquivoAusente. When the server gives no size, *tamanho stays -1 and the result is still ok.
ResultadoFtp ClienteFtp::tamanhoRemoto(const QString& remoto, qint64* tamanho)
{
    *tamanho = -1;
    preparar(remoto);
    CURL* h = curlDe(m_curl);
    curl_easy_setopt(h, CURLOPT_NOBODY, 1L);   // SIZE, no transfer; 550 when the file is missing
    ResultadoFtp r = executar(remoto);
    if (!r.ok())
        return r;
    curl_off_t t = -1;
    if (curl_easy_getinfo(h, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &t) == CURLE_OK && t >= 0)
        *tamanho = qint64(t);
    return r;
}

ResultadoFtp ClienteFtp::Receber(const QString& remoto, const QString& destino, const Verificacao& verificar)
{
    const auto fim = qScopeGuard([this] { m_cancelar = false; });
    ResultadoFtp r = validar();
    if (!r.ok())
        return r;

    // The size first: a server that announces none in its reply to RETR still says it here, and a download
    // that ends short of it is known to be incomplete even when the connection closed cleanly.
    qint64 esperado = -1;
    r = tamanhoRemoto(remoto, &esperado);
    if (!r.ok())
        return r;

    const QFileInfo info(destino);
    // The temporary file sits in the destination's folder so rename stays on one file system. The
    // six X are replaced by random characters: "/dados/banco.db" becomes e.g.
    // "/dados/banco.db.k3Xa9Q.parte".
    QTemporaryFile temp(info.absolutePath() + QLatin1Char('/') + info.fileName() + QStringLiteral(".XXXXXX.parte"));
    if (!temp.open()) {
        r.falha = FalhaFtp::ArquivoLocal;
        r.mensagem = QStringLiteral("Não foi possível criar um arquivo temporário na pasta %1.").arg(QDir::toNativeSeparators(info.absolutePath()));
        return r;
    }
    Destino alvo{&temp, nullptr};
    preparar(remoto);
    // Set after preparar, which resets both to -1 and false.
    m_total = esperado;
    m_informar = true;
    CURL* h = curlDe(m_curl);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, aoReceber);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &alvo);
    r = executar(remoto);
    if (!r.ok())
        return r;   // the temporary file goes with `temp`
    r.bytes = alvo.escritos;
    // E.g. 524288 bytes written of an announced 1048576 is reported as "524288 de 1048576 bytes",
    // and the destination is left untouched.
    if (esperado >= 0 && alvo.escritos != esperado) {
        r.falha = FalhaFtp::Interrompida;
        r.mensagem = QStringLiteral("O arquivo %1 chegou incompleto (%2 de %3 bytes).").arg(remoto).arg(alvo.escritos).arg(esperado);
        return r;
    }
    if (!gravarEmDisco(temp)) {
        r.falha = FalhaFtp::ArquivoLocal;
        r.mensagem = QStringLiteral("Não foi possível gravar o arquivo recebido no computador.");
        return r;
    }
    // The file is closed before the verifier opens it by name. QTemporaryFile keeps the file and
    // its name after close.
    temp.close();
    if (verificar) {
        const QString motivo = verificar(temp.fileName());
        if (!motivo.isEmpty()) {
            r.falha = FalhaFtp::Invalido;
            r.mensagem = motivo;
            return r;
        }
    }
    // rename() replaces the old file in one step: it is either the old one or the whole new one.
    if (::rename(QFile::encodeName(temp.fileName()).constData(), QFile::encodeName(info.absoluteFilePath()).constData()) != 0) {
        r.falha = FalhaFtp::Substituicao;
        r.mensagem = QStringLiteral("Não foi possível substituir o arquivo %1.").arg(QDir::toNativeSeparators(info.absoluteFilePath()));
        return r;
    }
    // After the rename the temporary name no longer exists, so automatic removal is turned off for
    // it.
    temp.setAutoRemove(false);
    return r;
}

// The local size is taken before the upload and sent as the file's size. A SIZE check afterwards
// compares it with what the phone holds. A failed check is returned in place of the upload's
// result.
ResultadoFtp ClienteFtp::Enviar(const QString& origem, const QString& remoto)
{
    const auto fim = qScopeGuard([this] { m_cancelar = false; });
    ResultadoFtp r = validar();
    if (!r.ok())
        return r;
    QFile arquivo(origem);
    if (!arquivo.open(QIODevice::ReadOnly)) {
        r.falha = FalhaFtp::ArquivoLocal;
        r.mensagem = QStringLiteral("Não foi possível ler o arquivo %1.").arg(QDir::toNativeSeparators(origem));
        return r;
    }
    const qint64 tamanho = arquivo.size();
    preparar(remoto);
    m_total = tamanho;
    m_informar = true;
    CURL* h = curlDe(m_curl);
    curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(h, CURLOPT_READFUNCTION, aoEnviar);
    curl_easy_setopt(h, CURLOPT_READDATA, &arquivo);
    curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, curl_off_t(tamanho));
    r = executar(remoto);
    if (!r.ok())
        return r;
    r.bytes = tamanho;

    qint64 recebido = -1;
    ResultadoFtp conferencia = tamanhoRemoto(remoto, &recebido);
    if (!conferencia.ok())
        return conferencia;
    if (recebido >= 0 && recebido != tamanho) {
        r.falha = FalhaFtp::Interrompida;
        r.mensagem = QStringLiteral("O aparelho recebeu o arquivo %1 incompleto (%2 de %3 bytes).").arg(remoto).arg(recebido).arg(tamanho);
        return r;
    }
    // The listing is refreshed so the caller sees the new file. A failed listing does not turn the
    // upload into a failure.
    ResultadoFtp lista = Listar();
    if (lista.ok())
        r.listagem = lista.listagem;
    return r;
}

// ---- TransferenciaFtp ----

TransferenciaFtp::TransferenciaFtp(QObject* parent)
    : QObject(parent), m_cliente(std::make_unique<ClienteFtp>()), m_thread(new QThread(this)), m_trabalho(new QObject)
{
    // m_trabalho has no parent so it can be moved to the thread. Every operation then runs on that
    // thread through queued calls to it.
    m_thread->setObjectName(QStringLiteral("TransferenciaFtp"));
    m_trabalho->moveToThread(m_thread);
    m_thread->start();
}

TransferenciaFtp::~TransferenciaFtp()
{
    // The cancel comes first so a running transfer stops at its next progress callback instead of
    // holding wait() for its whole length.
    m_cliente->Cancelar();
    ClienteFtp* cliente = m_cliente.get();
    QMetaObject::invokeMethod(m_trabalho, [cliente] { cliente->Desconectar(); }, Qt::QueuedConnection);
    m_thread->quit();
    m_thread->wait();
    // Deleted only after wait(), once the thread it belonged to has ended.
    delete m_trabalho;   // its thread is over: nothing runs on it any more
    // Results still queued for this object die with it.
}

void TransferenciaFtp::Cancelar()
{
    // A cancel sent while idle would stay set and make validar reject the next operation, so it is
    // sent only during one.
    if (m_ocupada)
        m_cliente->Cancelar();
}

// Returns false while an operation runs. The settings and the trace flag are copied here, on the
// owner's thread, so the worker never reads those members.
bool TransferenciaFtp::iniciar(OperacaoFtp op, std::function<ResultadoFtp(ClienteFtp&)> tarefa)
{
    if (m_ocupada)
        return false;
    m_ocupada = true;
    const ConfigFtp config = m_config;
    const bool comRastro = m_rastro;
    ClienteFtp* cliente = m_cliente.get();
    QMetaObject::invokeMethod(
        m_trabalho,
        [this, cliente, config, comRastro, op, tarefa = std::move(tarefa)] {
            // Progress goes back at most ten times a second.
            QElapsedTimer relogio;
            relogio.start();
            qint64 ultimo = -1;
            // `relogio` and `ultimo` live in this lambda's frame. They outlive the callback
            // because `progresso` is cleared before the frame ends. Example: calls at 30 ms and 60
            // ms are skipped and the one at 110 ms is sent. A call where feito equals total always
            // goes through, so the bar reaches its end.
            cliente->progresso = [this, &relogio, &ultimo](qint64 feito, qint64 total) {
                if (feito == ultimo || (relogio.elapsed() < 100 && feito != total))
                    return;
                relogio.restart();
                ultimo = feito;
                QMetaObject::invokeMethod(this, [this, feito, total] { Q_EMIT progresso(feito, total); }, Qt::QueuedConnection);
            };
            if (comRastro)
                cliente->rastro = [this](const QString& linha) {
                    QMetaObject::invokeMethod(this, [this, linha] { Q_EMIT rastro(linha); }, Qt::QueuedConnection);
                };
            else
                cliente->rastro = nullptr;
            // Runs on the worker thread, so any disconnect it causes happens on the thread that
            // uses the handle.
            cliente->DefinirConfig(config);
            const ResultadoFtp r = tarefa(*cliente);
            // Read before the callbacks are cleared. It tells the owner whether a failure also
            // closed the session.
            const bool sessao = cliente->SessaoAberta();
            cliente->progresso = nullptr;
            cliente->rastro = nullptr;
            QMetaObject::invokeMethod(
                this,
                [this, op, r, sessao] {
                    // Cleared on the owner's thread, in the same queued call that delivers the
                    // result, so iniciar never sees a stale busy flag.
                    m_ocupada = false;
                    if (op == OperacaoFtp::Desconectar)
                        m_conectado = false;
                    else if (op == OperacaoFtp::Conectar)
                        m_conectado = r.ok();
                    else if (!sessao && r.falha != FalhaFtp::Cancelada && r.falha != FalhaFtp::ArquivoLocal
                             && r.falha != FalhaFtp::Invalido && r.falha != FalhaFtp::Substituicao)
                        m_conectado = false;   // the server went away: the window shows it disconnected
                    Q_EMIT concluida(op, r);
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    return true;
}

bool TransferenciaFtp::Conectar()
{
    // Each wrapper returns false while another operation runs. Arguments are captured by value so
    // they outlive the caller's strings.
    return iniciar(OperacaoFtp::Conectar, [](ClienteFtp& c) { return c.Conectar(); });
}

bool TransferenciaFtp::Desconectar()
{
    return iniciar(OperacaoFtp::Desconectar, [](ClienteFtp& c) {
        c.Desconectar();
        return ResultadoFtp{};
    });
}

bool TransferenciaFtp::Receber(const QString& remoto, const QString& destino, const ClienteFtp::Verificacao& verificar)
{
    return iniciar(OperacaoFtp::Receber, [remoto, destino, verificar](ClienteFtp& c) { return c.Receber(remoto, destino, verificar); });
}

bool TransferenciaFtp::Enviar(const QString& origem, const QString& remoto)
{
    return iniciar(OperacaoFtp::Enviar, [origem, remoto](ClienteFtp& c) { return c.Enviar(origem, remoto); });
}

// ---- Files and the database ----

bool ArquivoSQLite(const QString& caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // Every SQLite 3 database starts with this 16-byte header. A shorter file reads fewer bytes
    // and fails the comparison.
    return f.read(16) == QByteArray("SQLite format 3\0", 16);
}

// An empty string means the file is accepted, which is what Receber expects from its verifier. The
// file is opened read-only so the check cannot change it.
QString VerificarBancoAndroid(const QString& caminho)
{
    if (!ArquivoSQLite(caminho))
        return QStringLiteral("O arquivo recebido não é um banco de dados do aplicativo Android.");
    sqlite3* db = nullptr;
    QString motivo;
    if (sqlite3_open_v2(QFile::encodeName(caminho).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        motivo = QStringLiteral("O arquivo recebido não pode ser aberto: %1.").arg(QString::fromUtf8(sqlite3_errmsg(db)));
        // sqlite3_open_v2 may hand back a handle even when it fails, so it is closed on this path
        // too.
        sqlite3_close(db);
        return motivo;
    }
    // Reads the first column of the first row. Success means the statement ran to a row or to its
    // end.
    auto texto = [db](const char* sql, QString* valor) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
            return false;
        const int passo = sqlite3_step(st);
        if (passo == SQLITE_ROW)
            *valor = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        return passo == SQLITE_ROW || passo == SQLITE_DONE;
    };
    QString integridade, tabelas;
    // quick_check returns the single row "ok" for a sound file. When it gives nothing, SQLite's
    // own error text goes in the message.
    if (!texto("PRAGMA quick_check", &integridade) || integridade != QLatin1String("ok"))
        motivo = QStringLiteral("O arquivo recebido está danificado (%1).").arg(integridade.isEmpty() ? QString::fromUtf8(sqlite3_errmsg(db)) : integridade);
    else if (!texto("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND lower(name) IN ('cliente', 'contato', 'cobranca')", &tabelas)
             || tabelas != QLatin1String("3"))
        motivo = QStringLiteral("O arquivo recebido não tem as tabelas de clientes, atendimentos e cobranças.");
    sqlite3_close(db);
    return motivo;
}

// QSaveFile writes to a temporary file and commit() renames it over the destination, so the
// destination is either old or complete. Any early return discards the temporary file. `erro` may
// be null.
bool SubstituirArquivo(const QString& origem, const QString& destino, QString* erro)
{
    auto falhou = [erro](const QString& t) {
        if (erro)
            *erro = t;
        return false;
    };
    QFile entrada(origem);
    if (!entrada.open(QIODevice::ReadOnly))
        return falhou(QStringLiteral("Não foi possível ler o arquivo %1.").arg(QDir::toNativeSeparators(origem)));
    QSaveFile saida(destino);
    // Without a fallback, a folder where no temporary file can be made fails at open instead of
    // being written in place.
    saida.setDirectWriteFallback(false);
    if (!saida.open(QIODevice::WriteOnly))
        return falhou(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(QDir::toNativeSeparators(destino)));
    // 64 KiB is copied per read; a read of 0 bytes is the end of the file.
    char bloco[64 * 1024];
    for (;;) {
        const qint64 n = entrada.read(bloco, sizeof bloco);
        if (n < 0)
            return falhou(QStringLiteral("Não foi possível ler o arquivo %1.").arg(QDir::toNativeSeparators(origem)));
        if (n == 0)
            break;
        if (saida.write(bloco, n) != n)
            return falhou(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(QDir::toNativeSeparators(destino)));
    }
    if (!saida.commit())
        return falhou(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(QDir::toNativeSeparators(destino)));
    return true;
}

// Deletes every client-related table, then groups and attendants, in one transaction. Any failure
// rolls it back and rethrows, so either every row goes or none does. A table that is missing is
// skipped.
void ApagarTodoBancoDados(Conexao& firebird)
{
    static const char* const kTabelas[][2] = {
        {"cobranca", "GEN_COBRANCA_ID"}, {"contato", "GEN_CONTATO_ID"},  {"cliente", "GEN_CLIENTE_ID"},
        {"catcli", "GEN_CATCLI_ID"},     {"atendente", "GEN_TIPOATEND_ID"},
    };
    // Every table that holds a client's rows goes before the clients (messages and loyalty rows would
    // refuse the delete); then groups and attendants.
    QStringList tabelas = TabelasCliente();
    tabelas << QStringLiteral("catcli") << QStringLiteral("atendente");
    firebird.IniciarTransacao();
    try {
        for (const QString& t : tabelas)
            if (firebird.TabelaExiste(t))
                firebird.Executar(QStringLiteral("DELETE FROM %1").arg(t));
        firebird.Commit();
    } catch (...) {
        firebird.Rollback();
        throw;
    }
    // The generators are reset after the commit, outside the transaction, so a failure here leaves
    // the rows already deleted and still raises.
    for (const auto& t : kTabelas)
        firebird.Executar(QStringLiteral("SET GENERATOR %1 TO 0").arg(QLatin1String(t[1])));
}
