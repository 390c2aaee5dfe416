#pragma once
// The one thread that owns the synchronisation server's data module and its connection. Requests hand their
// database work to it as jobs; it runs them one at a time, in arrival order. Its writes wait a bounded time
// for rows other stations hold, so one held row never stops the others' requests for long.
#include "data/Conexao.h"

#include <QString>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

class TdmCliente;
class LogSincronia;

class TrabalhadorBanco {
public:
    // `esperaBloqueio`: seconds a statement waits for a row another station holds (see Conexao).
    TrabalhadorBanco(QString nomeConexao, LogSincronia* log, int esperaBloqueio);
    ~TrabalhadorBanco();
    TrabalhadorBanco(const TrabalhadorBanco&) = delete;
    TrabalhadorBanco& operator=(const TrabalhadorBanco&) = delete;

    // Starts the thread, which creates its module and opens the database. False (with the reason in
    // `erro`) when the database cannot be opened; the thread has then ended.
    bool Iniciar(QString* erro = nullptr);
    // Lets queued jobs finish, frees the module on its thread and ends the thread.
    void Parar();
    bool Ativo() const;

    // Runs `job` on the worker thread with its module and waits for the result; exceptions of the job
    // reach the caller. Raises ErroServidor when the worker is not running.
    template <class F>
    auto Executar(F&& job) -> decltype(job(std::declval<TdmCliente&>()))
    {
        using R = decltype(job(std::declval<TdmCliente&>()));
        auto tarefa = std::make_shared<std::packaged_task<R(TdmCliente&)>>(std::forward<F>(job));
        std::future<R> f = tarefa->get_future();
        enfileirar([tarefa](TdmCliente& dm) { (*tarefa)(dm); });
        return f.get();
    }

    // Executar, for the requests: when the job finds the connection lost (the database server restarted),
    // the worker connects again and runs the job once more. A server that is still down raises ErroBanco
    // of class ConexaoPerdida with a text that says so.
    template <class F>
    auto ExecutarReconectando(F&& job) -> decltype(job(std::declval<TdmCliente&>()))
    {
        return Executar([this, &job](TdmCliente& dm) {
            conectado(dm);
            try {
                return job(dm);
            } catch (const ErroBanco& e) {
                if (e.classe != ClasseErroBanco::ConexaoPerdida)
                    throw;
                reconectar(dm, e.mensagem);
            }
            return job(dm);
        });
    }

    int EsperaBloqueio() const { return m_esperaBloqueio; }

private:
    // Connects again when the connection was closed (a failed reconnection); raises as reconectar does.
    void conectado(TdmCliente& dm);
    void reconectar(TdmCliente& dm, const QString& motivo);
    void enfileirar(std::function<void(TdmCliente&)> job);
    void laco();

    QString m_nomeConexao;
    LogSincronia* m_log;
    int m_esperaBloqueio;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    std::deque<std::function<void(TdmCliente&)>> m_fila;
    bool m_liberado = false;   // the owner has routed the thread's messages
    bool m_parar = false;
    bool m_ativo = false;
    int m_estadoInicio = 0;    // 0 waiting, 1 ready, -1 failed
    QString m_erroInicio;
};
