#pragma once
// The synchronisation server: the HTTP listener for the Android app, its filters and headers, and the one
// database thread its requests hand their work to. The owner sets the work mode "sinc" while it exists.
#include "sync/ServerUtils.h"

#include <QString>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

class LogSincronia;
class TrabalhadorBanco;
namespace httplib { class Server; struct Request; struct Response; }

struct ConfigServidorSincronia {
    QString endereco = QStringLiteral("0.0.0.0");   // all addresses
    int porta = 8080;                               // 0: any free port (see Porta())
    int threads = 16;                               // connections served at once
    size_t tamanhoMaximoCorpo = 1024 * 1024;        // larger bodies answer 413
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

private:
    void atender(const httplib::Request& req, httplib::Response& res, bool eventoGet);

    LogSincronia* m_log;
    ConfigServidorSincronia m_config;
    mutable std::mutex m_mutexParams;
    TServerParams m_params;
    std::unique_ptr<httplib::Server> m_http;
    std::unique_ptr<TrabalhadorBanco> m_trabalhador;
    std::thread m_escuta;
    std::atomic<bool> m_ativo{false};
    int m_porta = 0;
};

// `velora-cli sync-server`: runs the server on `porta` (8080 when negative; 0 for any free port) of
// `endereco` (all addresses by default) in the work mode "sinc", printing the request and application
// lines, until SIGINT or SIGTERM. Returns the exit code: 0 after a signal, 1 when the server could not start.
int ExecutarServidorSincronia(int porta, const QString& endereco = QStringLiteral("0.0.0.0"));
