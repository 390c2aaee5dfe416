/*
 * Runs the synchronisation listener on libmicrohttpd and turns each HTTP request into one answer.
 * For each request the callbacks build a Pedido: aoReceberUri creates it, the first aoAtender call
 * reads the headers, later calls gather the body, and the last call answers through Atender or
 * GrandeDemais. Atender checks authentication, filters the command, runs the work through the
 * TrabalhadorBanco and maps exceptions to status codes. Iniciar creates the worker before the
 * daemon starts, and Parar stops the daemon before the worker, because requests in progress still
 * use it. ExecutarServidorSincronia runs the server for the command line and blocks on a pipe that
 * the signal handler writes to.
 */
#include "sync/ServidorSincronia.h"
#include "common/FuncoesSistema.h"
#include "common/Mensagens.h"
#include "data/Conexao.h"
#include "data/FuncoesBanco.h"
#include "data/TdmCliente.h"
#include "sync/LogSincronia.h"
#include "sync/TServerContext.h"
#include "sync/TrabalhadorBanco.h"

#include <QDateTime>
#include <QRegularExpression>
#include <microhttpd.h>

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <netinet/in.h>
#include <thread>
#include <unistd.h>

namespace {

// Error answers use these types, so their bodies go through latin1() to match the declared
// charset.
const QByteArray kTipoLatin1 = QByteArrayLiteral("text/html; charset=ISO-8859-1");
const QByteArray kTipoTextoLatin1 = QByteArrayLiteral("text/plain; charset=ISO-8859-1");

QByteArray latin1(const QString& s)
{
    return s.toLatin1();   // characters outside ISO-8859-1 become "?"
}

// The listener's own page for a response without a body.
ServidorSincronia::Resposta paginaPadrao(int status, const char* texto)
{
    ServidorSincronia::Resposta r;
    r.status = status;
    r.tipo = QByteArrayLiteral("text/html; charset=utf-8");
    // For example, paginaPadrao(401, "Unauthorized") gives the body "<HTML><BODY><B>401
    // Unauthorized</B></BODY></HTML>", with no CORS, challenge or Retry-After header unless the
    // caller adds one.
    r.corpo = QByteArray("<HTML><BODY><B>") + QByteArray::number(status) + ' ' + texto + "</B></BODY></HTML>";
    return r;
}

QString agora()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

// Numbers the worker connection of each server started in this process, so the first Iniciar names
// it "zcFirebirdSinc1" and the next "zcFirebirdSinc2"; it is atomic so that concurrent increments
// never give two servers the same name.
std::atomic<int> g_numeroConexao{0};

// ---------------------------------------------------------------- libmicrohttpd callbacks

// One request while it arrives: created when the request line is read, freed when the request ends.
struct Pedido {
    RequisicaoHttp req;
    // The listener's first call for a request carries only the headers; this flag tells that call
    // apart from the body calls that follow.
    bool cabecalhosLidos = false;
    bool grandeDemais = false;   // the body passed the limit: the rest is read and dropped
};

// An absent header gives an empty array, so callers can compare or parse the result without a null
// check.
QByteArray cabecalho(MHD_Connection* con, const char* nome)
{
    const char* v = MHD_lookup_connection_value(con, MHD_HEADER_KIND, nome);
    return v ? QByteArray(v) : QByteArray();
}

// Free callback paired with enviar: it receives the heap QByteArray that owns the buffer.
void liberarCorpo(void* cls)
{
    delete static_cast<QByteArray*>(cls);
}

MHD_Result enviar(MHD_Connection* con, ServidorSincronia::Resposta r)
{
    // The body is handed over without a copy; the listener frees it once sent.
    auto* corpo = new QByteArray(std::move(r.corpo));
    // The data pointer stays valid because the heap QByteArray is not touched again until
    // liberarCorpo deletes it; when creation fails at the next check, no callback was registered,
    // so the array is deleted there.
    MHD_Response* res = MHD_create_response_from_buffer_with_free_callback_cls(
        size_t(corpo->size()), corpo->data(), &liberarCorpo, corpo);
    if (!res) {
        delete corpo;
        return MHD_NO;
    }
    if (!r.tipo.isEmpty())
        MHD_add_response_header(res, MHD_HTTP_HEADER_CONTENT_TYPE, r.tipo.constData());
    if (r.cors) {
        MHD_add_response_header(res, "Access-Control-Allow-Origin", "*");
        MHD_add_response_header(res, "Access-Control-Allow-Credentials", "true");
        MHD_add_response_header(res, "Access-Control-Allow-Methods", "GET, POST, PUT, DELETE, OPTIONS");
    }
    if (!r.desafio.isEmpty())
        MHD_add_response_header(res, MHD_HTTP_HEADER_WWW_AUTHENTICATE, r.desafio.constData());
    if (r.repetirApos > 0)
        MHD_add_response_header(res, MHD_HTTP_HEADER_RETRY_AFTER, QByteArray::number(r.repetirApos).constData());
    const MHD_Result ok = MHD_queue_response(con, unsigned(r.status), res);
    // MHD_queue_response keeps its own reference to the response, so dropping ours here does not
    // cancel the send.
    MHD_destroy_response(res);
    return ok;
}

QString enderecoDoCliente(MHD_Connection* con)
{
    // IPv4 and IPv6 peers become text; no connection info or any other address family leaves the
    // zeroed buffer, giving an empty string, which verificarAutenticacao logs as an unknown
    // address.
    const MHD_ConnectionInfo* info = MHD_get_connection_info(con, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
    if (!info || !info->client_addr)
        return {};
    char texto[INET6_ADDRSTRLEN] = {};
    const sockaddr* a = info->client_addr;
    if (a->sa_family == AF_INET)
        ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(a)->sin_addr, texto, sizeof texto);
    else if (a->sa_family == AF_INET6)
        ::inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(a)->sin6_addr, texto, sizeof texto);
    return QString::fromLatin1(texto);
}

// Called with the URI as sent, before the listener splits and decodes it: the request's own state starts here.
void* aoReceberUri(void*, const char* uri, MHD_Connection*)
{
    // With nothrow, a failed allocation returns null; aoAtender then creates the Pedido itself
    // from the url it receives, which the listener has already split at "?" and decoded.
    auto* p = new (std::nothrow) Pedido;
    if (p)
        p->req.alvo = QByteArray(uri);
    return p;
}

void aoConcluir(void*, MHD_Connection*, void** ctx, MHD_RequestTerminationCode)
{
    // Runs once a request ends, whatever the termination code, so the Pedido is also freed when a
    // client hangs up in the middle of a body.
    delete static_cast<Pedido*>(*ctx);
    *ctx = nullptr;
}

// Called several times for each request: once after the headers, once per body chunk with *tamanho
// > 0, and a last time with *tamanho == 0, when the answer is queued.
MHD_Result aoAtender(void* cls, MHD_Connection* con, const char* url, const char* method, const char* version,
                     const char* dados, size_t* tamanho, void** ctx)
{
    auto* srv = static_cast<ServidorSincronia*>(cls);
    auto* p = static_cast<Pedido*>(*ctx);
    try {
        if (!p) {
            p = new Pedido;
            p->req.alvo = QByteArray(url);
            *ctx = p;
        }
        if (!p->cabecalhosLidos) {
            p->cabecalhosLidos = true;
            p->req.metodo = QByteArray(method);
            p->req.versao = QByteArray(version);
            p->req.userAgent = cabecalho(con, MHD_HTTP_HEADER_USER_AGENT);
            p->req.autorizacao = cabecalho(con, MHD_HTTP_HEADER_AUTHORIZATION);
            p->req.tipoConteudo = cabecalho(con, MHD_HTTP_HEADER_CONTENT_TYPE);
            p->req.enderecoCliente = enderecoDoCliente(con);
            bool ok = false;
            // A missing or unparseable Content-Length leaves ok false; a body sent without one is
            // limited only by the running total checked below. With the default limit of 1,048,576
            // bytes, a declared 2,000,000 marks the request too large.
            const qulonglong declarado = cabecalho(con, MHD_HTTP_HEADER_CONTENT_LENGTH).trimmed().toULongLong(&ok);
            if (ok && declarado > srv->TamanhoMaximoCorpo()) {
                p->grandeDemais = true;
                // A client waiting for "100 Continue" sends nothing more: answer now. Any other client is
                // already sending; its body is read and dropped, so the answer is not lost to a reset.
                if (cabecalho(con, MHD_HTTP_HEADER_EXPECT).trimmed().toLower() == "100-continue")
                    return enviar(con, srv->GrandeDemais(p->req));
            }
            return MHD_YES;
        }
        if (*tamanho > 0) {
            if (!p->grandeDemais) {
                // For example, with 1,000,000 bytes already held and a 60,000-byte chunk, the
                // total of 1,060,000 passes 1,048,576: the buffer is released and the later chunks
                // are only counted as consumed.
                if (size_t(p->req.corpo.size()) + *tamanho > srv->TamanhoMaximoCorpo()) {
                    p->grandeDemais = true;
                    p->req.corpo = QByteArray();
                } else {
                    p->req.corpo.append(dados, qsizetype(*tamanho));
                }
            }
            *tamanho = 0;
            return MHD_YES;
        }
        // The final call: either the 413 answer or the real handling, whichever the flags gathered
        // so far select.
        return enviar(con, p->grandeDemais ? srv->GrandeDemais(p->req) : srv->Atender(p->req));
    } catch (...) {
        // Last guard: nothing may cross the listener's C code; the request answers 500 and the server goes on.
        ServidorSincronia::Resposta r;
        r.status = 500;
        r.tipo = kTipoTextoLatin1;
        r.corpo = latin1(QStringLiteral("Erro interno do servidor de sincronia."));
        return enviar(con, std::move(r));
    }
}

void aoRegistrarErro(void* cls, const char* formato, va_list args)
{
    char texto[1024];
    // Messages longer than the 1,023 characters that fit are cut by vsnprintf; nothing is thrown
    // back into the listener's C code.
    std::vsnprintf(texto, sizeof texto, formato, args);
    try {
        static_cast<ServidorSincronia*>(cls)->ErroDoEscutador(QString::fromLocal8Bit(texto).trimmed());
    } catch (...) {
    }
}

} // namespace

// m_tentativas reads m_config.autenticacao, which is ready because m_config is declared, and so
// initialised, before it.
ServidorSincronia::ServidorSincronia(LogSincronia* log, ConfigServidorSincronia config)
    : m_log(log), m_config(std::move(config)), m_tentativas(std::make_shared<TentativasAutenticacao>(m_config.autenticacao))
{
}

ServidorSincronia::~ServidorSincronia() { Parar(); }

bool ServidorSincronia::Iniciar(QString* erro)
{
    // A second call while the server runs does nothing and reports success.
    if (m_ativo)
        return true;
    auto falhar = [&](const QString& motivo) {
        if (erro)
            *erro = motivo;
        return false;
    };
    sockaddr_in endereco{};
    endereco.sin_family = AF_INET;
    endereco.sin_port = htons(uint16_t(m_config.porta));
    const QByteArray host = m_config.endereco.trimmed().toLatin1();
    if (host.isEmpty())
        endereco.sin_addr.s_addr = htonl(INADDR_ANY);
    else if (::inet_pton(AF_INET, host.constData(), &endereco.sin_addr) != 1)
        return falhar(QStringLiteral("Endereço inválido para o servidor de sincronia: %1").arg(m_config.endereco));

    // The worker opens the database before the listener starts, so the first request already finds
    // a connection; a failure here leaves the server stopped with the worker's reason.
    m_trabalhador = std::make_unique<TrabalhadorBanco>(
        QStringLiteral("zcFirebirdSinc%1").arg(++g_numeroConexao), m_log, m_config.esperaBloqueio);
    QString motivo;
    if (!m_trabalhador->Iniciar(&motivo)) {
        m_trabalhador.reset();
        return falhar(motivo);
    }
    // The back-fill runs before listening, so no request competes with it; a database error is
    // only logged and the start goes on.
    if (m_config.preencherGUIDs) {
        try {
            if (FaltaGUID()) {
                m_log->Adicionar(CanalLog::Aplicacao,
                                 QStringLiteral("Preenchendo os IDs Únicos que faltam; um registro em uso por outra estação "
                                                "é aguardado por até %1 s.").arg(m_config.esperaBloqueio));
                const int n = PreencheGUID();
                m_log->Adicionar(CanalLog::Aplicacao,
                                 QStringLiteral("Registros sem IDENTIFICADOR receberam um novo ID Único: %1.").arg(n));
            }
        } catch (const ErroBanco& e) {
            m_log->Adicionar(CanalLog::Erros, QStringLiteral("Não foi possível preencher os IDENTIFICADORES: ") + e.mensagem);
        }
    }

    {
        std::lock_guard<std::mutex> l(m_mutexErros);
        // While this flag is set, ErroDoEscutador collects the listener's messages instead of
        // logging them; a failed start appends them to its reason.
        m_iniciando = true;
        m_errosInicio.clear();
    }
    // MHD_USE_AUTO: epoll here. SO_REUSEADDR is the library's default on this platform and SO_REUSEPORT
    // is not set, so a second server on a port in use fails to start instead of sharing it.
    m_daemon = MHD_start_daemon(
        MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_AUTO | MHD_USE_ERROR_LOG, uint16_t(m_config.porta), nullptr, nullptr,
        &aoAtender, this,
        MHD_OPTION_EXTERNAL_LOGGER, &aoRegistrarErro, this,
        MHD_OPTION_SOCK_ADDR, reinterpret_cast<sockaddr*>(&endereco),
        MHD_OPTION_THREAD_POOL_SIZE, unsigned(std::max(16, m_config.threads)),
        MHD_OPTION_CONNECTION_MEMORY_LIMIT, m_config.memoriaConexao,
        MHD_OPTION_LISTEN_BACKLOG_SIZE, m_config.filaConexoes,
        MHD_OPTION_CONNECTION_TIMEOUT, 120u,
        MHD_OPTION_URI_LOG_CALLBACK, &aoReceberUri, this,
        MHD_OPTION_NOTIFY_COMPLETED, &aoConcluir, this,
        MHD_OPTION_END);
    QStringList errosInicio;
    {
        std::lock_guard<std::mutex> l(m_mutexErros);
        m_iniciando = false;
        errosInicio.swap(m_errosInicio);
    }
    // The worker is shut down and dropped, so the object is left as it was before the call, and a
    // later Iniciar starts afresh.
    if (!m_daemon) {
        m_trabalhador->Parar();
        m_trabalhador.reset();
        QString texto = QStringLiteral("Não foi possível escutar em %1:%2 (a porta pode estar em uso).")
                            .arg(m_config.endereco).arg(m_config.porta);
        if (!errosInicio.isEmpty())
            texto += QLatin1Char(' ') + errosInicio.join(QLatin1Char(' '));
        return falhar(texto);
    }
    const MHD_DaemonInfo* info = MHD_get_daemon_info(m_daemon, MHD_DAEMON_INFO_BIND_PORT);
    // With porta 0, the system picks the port and the bind-port query reports it; if the query
    // fails or reports 0, the configured port is kept.
    m_porta = info && info->port ? int(info->port) : m_config.porta;
    // Set only after every step has succeeded, so Parar after a failed start does nothing.
    m_ativo = true;
    const QString linha = QStringLiteral("Servidor iniciado em : ") + agora();
    m_log->Adicionar(CanalLog::Requisicoes, linha);
    m_log->Adicionar(CanalLog::Aplicacao, linha);
    m_log->Adicionar(CanalLog::Aplicacao, QStringLiteral(" "));
    return true;
}

void ServidorSincronia::Parar()
{
    // Parar is a no-op unless a start completed, which also makes the destructor's call harmless.
    if (!m_ativo)
        return;
    m_ativo = false;
    // Waits for the requests in progress, whose database work still needs the worker below.
    MHD_stop_daemon(m_daemon);
    m_daemon = nullptr;
    m_trabalhador->Parar();
    m_trabalhador.reset();
    const QString linha = QStringLiteral("Servidor finalizado em : ") + agora();
    m_log->Adicionar(CanalLog::Requisicoes, linha);
    m_log->Adicionar(CanalLog::Aplicacao, linha);
}

void ServidorSincronia::DefinirParametros(const TServerParams& p)
{
    std::lock_guard<std::mutex> l(m_mutexParams);
    m_params = p;
}

TServerParams ServidorSincronia::Parametros() const
{
    // Returns a copy taken under the mutex, so a request keeps one consistent set of settings even
    // if DefinirParametros runs meanwhile.
    std::lock_guard<std::mutex> l(m_mutexParams);
    return m_params;
}

void ServidorSincronia::DefinirLimitesAutenticacao(const LimitesAutenticacao& limites)
{
    std::lock_guard<std::mutex> l(m_mutexParams);
    // All per-address counts are dropped with the old object; requests that already copied the old
    // pointer keep using it until they end.
    m_tentativas = std::make_shared<TentativasAutenticacao>(limites);
}

// Returns nothing to let the request go on, otherwise the answer to send: 429 while the address is
// locked out, 429 when too many delayed requests already wait, or 401 with a Basic challenge when
// the credentials do not match.
std::optional<ServidorSincronia::Resposta> ServidorSincronia::verificarAutenticacao(const RequisicaoHttp& req, const TServerParams& params)
{
    std::shared_ptr<TentativasAutenticacao> tentativas;
    {
        std::lock_guard<std::mutex> l(m_mutexParams);
        // The pointer is copied under the lock and used outside it, so the slow steps below never
        // hold m_mutexParams.
        tentativas = m_tentativas;
    }
    const QString& ip = req.enderecoCliente;
    auto recusar = [&](int segundos) {
        Resposta r = paginaPadrao(429, "Too Many Requests");
        // Retry-After is at least 1 second even when less than a second of lock-out remains.
        r.repetirApos = std::max(1, segundos);
        return r;
    };
    TentativasAutenticacao::Situacao s = tentativas->Consultar(ip);
    if (s.bloqueado)
        return recusar(s.restanteSegundos);
    if (s.atrasoMs > 0) {
        // An address that keeps failing waits for every answer; only a few wait at once (each holds a
        // listener thread), the others are refused without waiting.
        if (!tentativas->ComecarEspera())
            return recusar(std::max(1, s.atrasoMs / 1000));
        std::this_thread::sleep_for(std::chrono::milliseconds(s.atrasoMs));
        tentativas->TerminarEspera();
    }
    if (params.Autorizado(req.autorizacao)) {
        tentativas->Acertou(ip);
        return std::nullopt;
    }
    // A request without credentials is the usual first step of a client (it learns the challenge); only
    // credentials that were given and are wrong count as a failed attempt.
    if (!req.autorizacao.trimmed().isEmpty()) {
        bool bloqueou = false;
        const int falhas = tentativas->Falhou(ip, &bloqueou);
        m_log->Adicionar(CanalLog::Erros, QStringLiteral("Autenticação recusada para %1: usuário ou senha incorretos (%2ª falha seguida).")
                                              .arg(ip.isEmpty() ? QStringLiteral("endereço desconhecido") : ip).arg(falhas));
        if (bloqueou)
            m_log->Adicionar(CanalLog::Erros, QStringLiteral("Endereço %1 recusado por %2 segundo(s) após %3 falhas de autenticação.")
                                                  .arg(ip).arg(tentativas->Limites().bloqueioSegundos).arg(falhas));
    }
    Resposta r = paginaPadrao(401, "Unauthorized");
    // The challenge makes clients ask for Basic credentials; the realm text goes through latin1(),
    // so any character outside ISO-8859-1 becomes "?".
    r.desafio = "Basic realm=\"" + latin1(QStringLiteral("Forneça autenticação")) + '"';
    return r;
}

bool ServidorSincronia::FaltaGUID()
{
    // Usable only between a successful Iniciar and Parar, since only then does a worker exist; the
    // check itself goes through the worker's Executar.
    if (!m_trabalhador)
        throw ErroServidor(QStringLiteral("O servidor de sincronia está parado."));
    return m_trabalhador->Executar([](TdmCliente& dm) { return ::FaltaGUID(dm); });
}

int ServidorSincronia::PreencheGUID()
{
    if (!m_trabalhador)
        throw ErroServidor(QStringLiteral("O servidor de sincronia está parado."));
    return m_trabalhador->Executar([this](TdmCliente& dm) {
        // Each message about a row that could not be filled goes to the error channel, and the
        // count is returned.
        return ::PreencheGUID(*dm.zcFirebird, [this](const QString& t) { m_log->Adicionar(CanalLog::Erros, t); });
    });
}

void ServidorSincronia::ErroDoEscutador(const QString& texto)
{
    {
        std::lock_guard<std::mutex> l(m_mutexErros);
        // During MHD_start_daemon the messages are kept for Iniciar's failure text rather than
        // logged.
        if (m_iniciando) {
            m_errosInicio << texto;
            return;
        }
    }
    // A request the listener refuses by itself (a request line or headers beyond the memory of a
    // connection) is logged as a failed request; the page it sends is left out of the line.
    static const QRegularExpression pagina(QStringLiteral("\\s*\\('<html>.*</html>'\\)"));
    m_log->Adicionar(CanalLog::Erros, QStringLiteral("Servidor HTTP: ") + QString(texto).remove(pagina));
}

ServidorSincronia::Resposta ServidorSincronia::GrandeDemais(const RequisicaoHttp& req)
{
    // Used both for a declared length over the limit and for a body that grows past it; the log
    // line names the request line so the client can be found.
    const QString texto = QStringLiteral("Requisição grande demais: o limite é de %1 bytes.").arg(m_config.tamanhoMaximoCorpo);
    m_log->Adicionar(CanalLog::Erros, req.LinhaRequisicao() + QStringLiteral(" : ") + texto);
    Resposta r;
    r.status = 413;
    r.tipo = kTipoLatin1;
    r.corpo = latin1(texto);
    return r;
}

ServidorSincronia::Resposta ServidorSincronia::Atender(const RequisicaoHttp& req)
{
    // The settings are read once per request; with authentication off, no check is made at all.
    if (const TServerParams params = Parametros(); params.HasAuthentication) {
        if (std::optional<Resposta> recusa = verificarAutenticacao(req, params))
            return *recusa;
    }
    const QString cmd = req.LinhaRequisicao();
    const QString maiusculo = cmd.toUpper();
    // One event for GET, POST and HEAD, another for every other command, each with its own filter.
    const bool eventoGet = maiusculo.startsWith(QLatin1String("GET")) || maiusculo.startsWith(QLatin1String("POST"))
                           || maiusculo.startsWith(QLatin1String("HEAD"));
    const bool aceito = eventoGet || maiusculo.startsWith(QLatin1String("PUT")) || maiusculo.startsWith(QLatin1String("DELETE"));
    // For example, "OPTIONS /x" is not accepted and "GET /favicon.ico" is ignored; both answer the
    // default 200 page with no log line and no database work.
    if (!aceito || (eventoGet && TServerContext::CaminhoBruto(req) == QLatin1String("/favicon.ico")))
        return paginaPadrao(200, "OK");
    m_log->Adicionar(CanalLog::Requisicoes, QString::fromLatin1(req.userAgent) + QStringLiteral("\r\n") + cmd);

    QString corpo;
    QString falha;
    // 500 unless a lost connection or a lock changes it below.
    int status = 500;
    try {
        corpo = m_trabalhador->ExecutarReconectando([&](TdmCliente& dm) {
            TServerContext ctx(m_log, &dm);
            try {
                return ctx.HandleRequest(req, cmd, m_log);
            } catch (...) {
                // The context undoes its work before the exception goes on, so the error mapping
                // below sees the original exception with nothing left half done.
                ctx.Desfazer();
                throw;
            }
        });
    } catch (const ErroServidor& e) {
        falha = e.mensagem;
    } catch (const ErroBanco& e) {
        falha = e.mensagem;
        // Both pass: the app may send the same document again a little later.
        if (e.classe == ClasseErroBanco::Bloqueio) {
            status = 503;
            m_log->Adicionar(CanalLog::Erros, cmd + QStringLiteral(" : registro em uso por outra estação (") + e.mensagem
                                                  + QStringLiteral(")"));
            Resposta r;
            r.status = status;
            r.tipo = kTipoTextoLatin1;
            r.corpo = latin1(QStringLiteral("Registro em uso por outra estação; tente novamente em instantes."));
            r.repetirApos = std::max(1, m_config.esperaBloqueio);
            return r;
        }
        // A lost connection answers 503 with Retry-After 5 (set below); every other database error
        // stays 500.
        if (e.classe == ClasseErroBanco::ConexaoPerdida)
            status = 503;
    } catch (const Abortar&) {
        falha = QStringLiteral("Operação cancelada.");
    } catch (const std::exception& e) {
        falha = QString::fromLocal8Bit(e.what());
    } catch (...) {
        falha = QStringLiteral("Erro desconhecido.");
    }
    // falha stays a null QString unless one of the catch blocks assigned it.
    if (!falha.isNull()) {
        m_log->Adicionar(CanalLog::Erros, cmd + QStringLiteral(" : ") + falha);
        Resposta r;
        r.status = status;
        r.tipo = kTipoTextoLatin1;
        r.corpo = latin1(falha);
        if (status == 503)
            r.repetirApos = 5;
        return r;
    }
    m_log->Adicionar(CanalLog::Respostas, corpo);
    // An empty result answers the default 200 page; otherwise the text goes out as Latin-1 HTML.
    // CORS headers are added only on success.
    Resposta r = corpo.isEmpty() ? paginaPadrao(200, "OK") : Resposta{200, kTipoLatin1, latin1(corpo), false, {}};
    r.cors = true;
    return r;
}

// ---------------------------------------------------------------- velora-cli sync-server

namespace {

// A pipe written by the signal handler and read by the main thread; write is one of the calls
// allowed inside a signal handler.
int g_pipeSinal[2] = {-1, -1};

extern "C" void aoReceberSinal(int)
{
    // errno is saved and restored, so the code the signal interrupted sees its own value.
    const int salvo = errno;
    const char c = 'x';
    [[maybe_unused]] const ssize_t n = ::write(g_pipeSinal[1], &c, 1);
    errno = salvo;
}

} // namespace

int ExecutarServidorSincronia(int porta, const QString& endereco)
{
    std::mutex mutexSaida;
    LogSincronia log(false);   // printed as it comes, not kept
    // The response channel (whole document bodies) is not printed; errors go to stderr with an
    // "Erro: " prefix, the rest to stdout, one whole line at a time under the mutex.
    log.AdicionarOuvinte([&mutexSaida](CanalLog canal, const QString& linha) {
        if (canal == CanalLog::Respostas)
            return;
        QString t = linha;
        t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        const QByteArray b = t.toLocal8Bit();
        std::lock_guard<std::mutex> l(mutexSaida);
        FILE* f = canal == CanalLog::Erros ? stderr : stdout;
        std::fprintf(f, "%s%s\n", canal == CanalLog::Erros ? "Erro: " : "", b.constData());
        std::fflush(f);
    });

    if (::pipe(g_pipeSinal) != 0) {
        std::perror("pipe");
        return 1;
    }
    struct sigaction acao {}, antesInt {}, antesTerm {}, antesPipe {};
    acao.sa_handler = aoReceberSinal;
    sigemptyset(&acao.sa_mask);
    sigaction(SIGINT, &acao, &antesInt);
    sigaction(SIGTERM, &acao, &antesTerm);
    struct sigaction ignorar {};
    ignorar.sa_handler = SIG_IGN;
    sigemptyset(&ignorar.sa_mask);
    sigaction(SIGPIPE, &ignorar, &antesPipe);   // a client that hangs up must not end the server

    ConfigServidorSincronia config;
    // A negative port means 8080; 0 still asks for any free port.
    config.porta = porta < 0 ? 8080 : porta;
    config.endereco = endereco;
    config.preencherGUIDs = true;
    int rc = 0;
    {
        ServidorSincronia servidor(&log, config);
        servidor.DefinirParametros(TServerParams::LerConfiguracao());
        QString erro;
        if (!servidor.Iniciar(&erro)) {
            std::fprintf(stderr, "Erro: %s\n", erro.toLocal8Bit().constData());
            rc = 1;
        } else {
            // The embedded Firebird engine, loaded by the server's first attachment, puts its own SIGINT and
            // SIGTERM handler in front of ours and shuts itself down on them, under the requests still
            // running. Ours goes back in front: the server stops first, then disconnects.
            sigaction(SIGINT, &acao, nullptr);
            sigaction(SIGTERM, &acao, nullptr);
            // With authentication on and an empty user name, the Basic credentials are not
            // expected to match, so the operator is warned at once.
            if (servidor.Parametros().HasAuthentication && servidor.Parametros().UserName.isEmpty())
                log.Adicionar(CanalLog::Erros, QStringLiteral("Autenticação ligada sem usuário em rede.ini: todas as requisições serão recusadas."));
            {
                std::lock_guard<std::mutex> l(mutexSaida);
                std::printf("IP do Servidor de Sincronia: %s  porta %d\n", IPLocal().toLocal8Bit().constData(), servidor.Porta());
                std::fflush(stdout);
            }
            char c;
            // The read is retried only when interrupted by a signal; one byte from aoReceberSinal,
            // end of file or any other error ends the wait.
            while (::read(g_pipeSinal[0], &c, 1) < 0 && errno == EINTR) {
            }
            servidor.Parar();
        }
    }

    // The earlier handlers come back only after the server object has been destroyed, so a signal
    // during shutdown still reaches our pipe.
    sigaction(SIGINT, &antesInt, nullptr);
    sigaction(SIGTERM, &antesTerm, nullptr);
    sigaction(SIGPIPE, &antesPipe, nullptr);
    ::close(g_pipeSinal[0]);
    ::close(g_pipeSinal[1]);
    g_pipeSinal[0] = g_pipeSinal[1] = -1;
    return rc;
}
