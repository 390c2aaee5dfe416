#include "sync/ServidorSincronia.h"
#include "common/FuncoesSistema.h"
#include "common/Mensagens.h"
#include "data/Conexao.h"
#include "data/ModoTrabalho.h"
#include "data/dmFirebird.h"
#include "sync/LogSincronia.h"
#include "sync/ServerHandleContext.h"
#include "sync/TrabalhadorBanco.h"

#include <QDateTime>
#include <httplib.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <mutex>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const char* const kTipoLatin1 = "text/html; charset=ISO-8859-1";

std::string latin1(const QString& s)
{
    const QByteArray b = s.toLatin1();   // characters outside ISO-8859-1 become "?"
    return std::string(b.constData(), size_t(b.size()));
}

// The listener's own page for a response without a body.
void paginaPadrao(httplib::Response& res, int status, const char* texto)
{
    res.status = status;
    res.set_content(std::string("<HTML><BODY><B>") + std::to_string(status) + ' ' + texto + "</B></BODY></HTML>",
                    "text/html; charset=utf-8");
}

QString agora()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

std::atomic<int> g_numeroConexao{0};

} // namespace

ServidorSincronia::ServidorSincronia(LogSincronia* log, ConfigServidorSincronia config)
    : m_log(log), m_config(std::move(config))
{
}

ServidorSincronia::~ServidorSincronia() { Parar(); }

bool ServidorSincronia::Iniciar(QString* erro)
{
    if (m_ativo)
        return true;
    m_trabalhador = std::make_unique<TrabalhadorBanco>(
        QStringLiteral("zcFirebirdSinc%1").arg(++g_numeroConexao), m_log);
    QString motivo;
    if (!m_trabalhador->Iniciar(&motivo)) {
        m_trabalhador.reset();
        if (erro)
            *erro = motivo;
        return false;
    }

    m_http = std::make_unique<httplib::Server>();
    const int threads = std::max(1, m_config.threads);
    m_http->new_task_queue = [threads] { return new httplib::ThreadPool(size_t(threads)); };
    m_http->set_payload_max_length(m_config.tamanhoMaximoCorpo);
    // The library's default (SO_REUSEPORT) would let a second server share a port already in use.
    m_http->set_socket_options([](socket_t s) {
        int sim = 1;
        ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &sim, sizeof(sim));
    });
    const size_t limite = m_config.tamanhoMaximoCorpo;
    m_http->set_error_handler(httplib::Server::HandlerWithResponse([limite](const httplib::Request&, httplib::Response& res) {
        if (res.status != 413)
            return httplib::Server::HandlerResponse::Unhandled;
        res.set_content(latin1(QStringLiteral("Requisição grande demais: o limite é de %1 bytes.").arg(limite)), kTipoLatin1);
        return httplib::Server::HandlerResponse::Handled;
    }));
    // Last guard: whatever escapes a handler answers 500 and the listener goes on.
    m_http->set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        res.status = 500;
        res.set_content(latin1(QStringLiteral("Erro interno do servidor de sincronia.")), kTipoLatin1);
    });
    const char* todos = ".*";
    m_http->Get(todos, [this](const httplib::Request& q, httplib::Response& r) { atender(q, r, true); });
    m_http->Post(todos, [this](const httplib::Request& q, httplib::Response& r) { atender(q, r, true); });
    const httplib::Server::Handler outros = [this](const httplib::Request& q, httplib::Response& r) { atender(q, r, false); };
    m_http->Put(todos, outros);
    m_http->Delete(todos, outros);
    m_http->Patch(todos, outros);
    m_http->Options(todos, outros);

    const std::string host = m_config.endereco.toStdString();
    int porta = m_config.porta;
    bool ok;
    if (porta == 0) {
        porta = m_http->bind_to_any_port(host);
        ok = porta > 0;
    } else {
        ok = m_http->bind_to_port(host, porta);
    }
    if (!ok) {
        if (erro)
            *erro = QStringLiteral("Não foi possível escutar em %1:%2 (a porta pode estar em uso).")
                        .arg(m_config.endereco).arg(m_config.porta);
        m_http.reset();
        m_trabalhador->Parar();
        m_trabalhador.reset();
        return false;
    }
    m_porta = porta;
    httplib::Server* http = m_http.get();
    auto terminou = std::make_shared<std::atomic<bool>>(false);
    m_escuta = std::thread([http, terminou] {
        http->listen_after_bind();
        *terminou = true;
    });
    // The listener's stop() does nothing until its loop runs: without this wait, a "Parar" right after
    // "Ativar" would leave the loop blocked in accept() and the join in Parar() waiting forever.
    while (!http->is_running() && !*terminou)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    m_ativo = true;
    const QString linha = QStringLiteral("Servidor iniciado em : ") + agora();
    m_log->Adicionar(CanalLog::Requisicoes, linha);
    m_log->Adicionar(CanalLog::Aplicacao, linha);
    m_log->Adicionar(CanalLog::Aplicacao, QStringLiteral(" "));
    return true;
}

void ServidorSincronia::Parar()
{
    if (!m_ativo)
        return;
    m_ativo = false;
    m_http->stop();
    if (m_escuta.joinable())
        m_escuta.join();
    m_http.reset();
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
    std::lock_guard<std::mutex> l(m_mutexParams);
    return m_params;
}

void ServidorSincronia::atender(const httplib::Request& req, httplib::Response& res, bool eventoGet)
{
    if (!Parametros().Autorizado(QByteArray::fromStdString(req.get_header_value("Authorization")))) {
        paginaPadrao(res, 401, "Unauthorized");
        res.set_header("WWW-Authenticate", "Basic realm=\"" + latin1(QStringLiteral("Forneça autenticação")) + '"');
        return;
    }
    const QString cmd = QString::fromLatin1(QByteArray::fromStdString(req.method + ' ' + req.target + ' ' + req.version));
    const QString maiusculo = cmd.toUpper();
    const bool aceito = eventoGet
        ? maiusculo.startsWith(QLatin1String("GET")) || maiusculo.startsWith(QLatin1String("POST")) || maiusculo.startsWith(QLatin1String("HEAD"))
        : maiusculo.startsWith(QLatin1String("PUT")) || maiusculo.startsWith(QLatin1String("DELETE"));
    if (!aceito || (eventoGet && TServerContext::CaminhoBruto(req) == QLatin1String("/favicon.ico"))) {
        paginaPadrao(res, 200, "OK");
        return;
    }
    m_log->Adicionar(CanalLog::Requisicoes,
                     QString::fromLatin1(QByteArray::fromStdString(req.get_header_value("User-Agent"))) + QStringLiteral("\r\n") + cmd);

    QString corpo;
    QString falha;
    try {
        corpo = m_trabalhador->Executar([&](TdmCliente& dm) {
            TServerContext ctx(m_log, &dm);
            try {
                if (!dm.zcFirebird->Conectado())
                    dm.AbrirBaseDados();   // a dropped connection comes back on the next request
                return ctx.HandleRequest(req, res, cmd, m_log);
            } catch (...) {
                ctx.Desfazer();
                throw;
            }
        });
    } catch (const ErroServidor& e) {
        falha = e.mensagem;
    } catch (const ErroBanco& e) {
        falha = e.mensagem;
    } catch (const Abortar&) {
        falha = QStringLiteral("Operação cancelada.");
    } catch (const std::exception& e) {
        falha = QString::fromLocal8Bit(e.what());
    } catch (...) {
        falha = QStringLiteral("Erro desconhecido.");
    }
    if (!falha.isNull()) {
        m_log->Adicionar(CanalLog::Erros, cmd + QStringLiteral(" : ") + falha);
        res.status = 500;
        res.set_content(latin1(falha), "text/plain; charset=ISO-8859-1");
        return;
    }
    res.set_header("Access-Control-Allow-Origin", "*");
    res.set_header("Access-Control-Allow-Credentials", "true");
    res.set_header("Access-Control-Allow-Methods", "GET, POST, PUT, DELETE, OPTIONS");
    m_log->Adicionar(CanalLog::Respostas, corpo);
    if (corpo.isEmpty()) {
        paginaPadrao(res, 200, "OK");
        return;
    }
    res.status = 200;
    res.set_content(latin1(corpo), kTipoLatin1);
}

// ---------------------------------------------------------------- velora-cli sync-server

namespace {

int g_pipeSinal[2] = {-1, -1};

extern "C" void aoReceberSinal(int)
{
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

    const QString modoAnterior = ModoTrabalho();
    DefinirModoTrabalho(QStringLiteral("sinc"));

    ConfigServidorSincronia config;
    config.porta = porta < 0 ? 8080 : porta;
    config.endereco = endereco;
    int rc = 0;
    {
        ServidorSincronia servidor(&log, config);
        servidor.DefinirParametros(TServerParams::LerConfiguracao());
        QString erro;
        if (!servidor.Iniciar(&erro)) {
            std::fprintf(stderr, "Erro: %s\n", erro.toLocal8Bit().constData());
            rc = 1;
        } else {
            if (servidor.Parametros().HasAuthentication && servidor.Parametros().UserName.isEmpty())
                log.Adicionar(CanalLog::Erros, QStringLiteral("Autenticação ligada sem usuário em rede.ini: todas as requisições serão recusadas."));
            {
                std::lock_guard<std::mutex> l(mutexSaida);
                std::printf("IP do Servidor de Sincronia: %s  porta %d\n", IPLocal().toLocal8Bit().constData(), servidor.Porta());
                std::fflush(stdout);
            }
            char c;
            while (::read(g_pipeSinal[0], &c, 1) < 0 && errno == EINTR) {
            }
            servidor.Parar();
        }
    }

    DefinirModoTrabalho(modoAnterior);
    sigaction(SIGINT, &antesInt, nullptr);
    sigaction(SIGTERM, &antesTerm, nullptr);
    sigaction(SIGPIPE, &antesPipe, nullptr);
    ::close(g_pipeSinal[0]);
    ::close(g_pipeSinal[1]);
    g_pipeSinal[0] = g_pipeSinal[1] = -1;
    return rc;
}
