#pragma once
// The synchronisation server: the HTTP listener for the Android app (libmicrohttpd), its filters and headers,
// and the one database thread its requests hand their work to. The owner sets the work mode "sinc" while it
// exists.
#include "sync/ServerUtils.h"
#include "sync/TentativasAutenticacao.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>

class LogSincronia;
class TrabalhadorBanco;
struct MHD_Daemon;
struct RequisicaoHttp;

struct ConfigServidorSincronia {
    QString endereco = QStringLiteral("0.0.0.0");   // all IPv4 addresses
    int porta = 8080;                               // 0: any free port (see Porta())
    int threads = 16;                               // listener threads (at least 16 are kept)
    unsigned filaConexoes = 100;                    // listen backlog
    // Per connection: the request line and headers must fit, so a value of 10,000 characters sent
    // percent-encoded in the path or the query string (up to 60,000 bytes) still does.
    size_t memoriaConexao = 256 * 1024;
    size_t tamanhoMaximoCorpo = 1024 * 1024;        // larger bodies answer 413
    // velora-cli: give the rows that lack a global identifier one before listening.
    bool preencherGUIDs = false;
    // With authentication on: how failed attempts from one address slow it down and then lock it out.
    LimitesAutenticacao autenticacao;
    // Seconds a write waits for a row another station holds; then the request answers 503, "try again".
    int esperaBloqueio = 3;
};

class ServidorSincronia {
public:
    ServidorSincronia(LogSincronia* log, ConfigServidorSincronia config = {});
    ~ServidorSincronia();
    ServidorSincronia(const ServidorSincronia&) = delete;
    ServidorSincronia& operator=(const ServidorSincronia&) = delete;

    // "Ativar": opens the database on the server's own thread and connection, then listens. False with
    // the reason in `erro` when either fails.
    bool Iniciar(QString* erro = nullptr);
    // "Parar": ends the listener (requests in progress finish first) and the database thread.
    void Parar();
    bool Ativo() const { return m_ativo; }
    // The port listened on (the one chosen when the configuration asked for 0).
    int Porta() const { return m_porta; }

    // May change while the server runs; each request reads the settings once.
    void DefinirParametros(const TServerParams& p);
    TServerParams Parametros() const;
    // New limits for failed authentication; every address starts afresh.
    void DefinirLimitesAutenticacao(const LimitesAutenticacao& limites);

    // The identifier check and back-fill of the transfer window, run on the server's database thread
    // between requests. Raise ErroServidor when the server is stopped, ErroBanco on a database error.
    bool FaltaGUID();
    // Rows held by another station are given up after the lock wait and logged; returns how many were filled.
    int PreencheGUID();

    // What the listener answers; public for the listener's callbacks only.
    struct Resposta {
        int status = 200;
        QByteArray tipo;
        QByteArray corpo;
        bool cors = false;
        QByteArray desafio;   // WWW-Authenticate
        int repetirApos = 0;  // Retry-After, in seconds (0: none)
    };
    Resposta Atender(const RequisicaoHttp& req);
    Resposta GrandeDemais(const RequisicaoHttp& req);
    size_t TamanhoMaximoCorpo() const { return m_config.tamanhoMaximoCorpo; }
    void ErroDoEscutador(const QString& texto);

private:
    LogSincronia* m_log;
    // Authentication: the credentials checked after the address's failures are weighed.
    std::optional<Resposta> verificarAutenticacao(const RequisicaoHttp& req, const TServerParams& params);

    ConfigServidorSincronia m_config;
    mutable std::mutex m_mutexParams;
    TServerParams m_params;
    std::shared_ptr<TentativasAutenticacao> m_tentativas;
    std::unique_ptr<TrabalhadorBanco> m_trabalhador;
    MHD_Daemon* m_daemon = nullptr;
    std::atomic<bool> m_ativo{false};
    int m_porta = 0;
    // The listener's own messages: kept while it starts (they explain a failure), logged afterwards.
    std::mutex m_mutexErros;
    bool m_iniciando = false;
    QStringList m_errosInicio;
};

// `velora-cli sync-server`: runs the server on `porta` (8080 when negative; 0 for any free port) of
// `endereco` (all addresses by default) in the work mode "sinc", printing the request and application
// lines, until SIGINT or SIGTERM. Rows without a global identifier get one at start. Returns the exit
// code: 0 after a signal, 1 when the server could not start.
int ExecutarServidorSincronia(int porta, const QString& endereco = QStringLiteral("0.0.0.0"));
