/*
 * Runs every database job on one thread that owns the TdmCliente. Iniciar starts the thread and
 * blocks until the data module has opened or failed. enfileirar queues jobs under the mutex, and
 * laco runs them in order. Parar makes laco finish the jobs already queued and exit. conectado and
 * reconectar reopen a lost connection on that thread.
 */
#include "sync/TrabalhadorBanco.h"
#include "common/Mensagens.h"
#include "data/TdmCliente.h"
#include "sync/LogSincronia.h"
#include "sync/MensagensServidor.h"
#include "sync/ServerUtils.h"

TrabalhadorBanco::TrabalhadorBanco(QString nomeConexao, LogSincronia* log, int esperaBloqueio)
    : m_nomeConexao(std::move(nomeConexao)), m_log(log), m_esperaBloqueio(esperaBloqueio)
{
}

void TrabalhadorBanco::reconectar(TdmCliente& dm, const QString& motivo)
{
    m_log->Adicionar(CanalLog::Erros, QStringLiteral("Conexão com o banco de dados perdida (%1); reconectando.").arg(motivo));
    // Files are closed first, so that conectado sees the connection as down and opens it again.
    dm.FecharArquivos();
    conectado(dm);
}

void TrabalhadorBanco::conectado(TdmCliente& dm)
{
    // Already connected: nothing to do.
    if (dm.zcFirebird->Conectado())
        return;
    try {
        dm.AbrirBaseDados();
    } catch (const ErroBanco& e) {
        // Closed again: the next request tries once more.
        dm.FecharArquivos();
        // Raised as a lost connection, carrying the driver's message.
        throw ErroBanco(QStringLiteral("O servidor do banco de dados não está acessível; tente novamente em instantes. (%1)")
                            .arg(e.mensagem),
                        ClasseErroBanco::ConexaoPerdida);
    }
    m_log->Adicionar(CanalLog::Aplicacao, QStringLiteral("Conexão com o banco de dados restabelecida."));
}

TrabalhadorBanco::~TrabalhadorBanco() { Parar(); }

bool TrabalhadorBanco::Ativo() const
{
    std::lock_guard<std::mutex> l(m_mutex);
    return m_ativo;
}

bool TrabalhadorBanco::Iniciar(QString* erro)
{
    // A thread that is already running is not started twice; the answer is whether it is active.
    if (m_thread.joinable())
        return Ativo();
    {
        std::lock_guard<std::mutex> l(m_mutex);
        m_liberado = m_parar = false;
        m_estadoInicio = 0;
        m_erroInicio.clear();
    }
    m_thread = std::thread([this] { laco(); });
    // The thread waits for m_liberado, so it starts only after m_thread has been assigned here.
    std::unique_lock<std::mutex> l(m_mutex);
    m_liberado = true;
    m_cv.notify_all();
    // m_estadoInicio is 0 while starting, 1 once the module opened and -1 if it failed.
    m_cv.wait(l, [this] { return m_estadoInicio != 0; });
    if (m_estadoInicio > 0)
        return true;
    if (erro)
        *erro = m_erroInicio;
    l.unlock();
    // The thread has already returned after a failed start; joining it lets a later Iniciar start
    // afresh.
    m_thread.join();
    return false;
}

void TrabalhadorBanco::Parar()
{
    if (!m_thread.joinable())
        return;
    {
        std::lock_guard<std::mutex> l(m_mutex);
        m_parar = true;
    }
    m_cv.notify_all();
    m_thread.join();
}

void TrabalhadorBanco::enfileirar(std::function<void(TdmCliente&)> job)
{
    {
        std::lock_guard<std::mutex> l(m_mutex);
        // Refused once startup failed or Parar was called, so no job is queued that no one would
        // run.
        if (!m_ativo || m_parar)
            throw ErroServidor(QStringLiteral("O servidor de sincronia está parado."));
        m_fila.push_back(std::move(job));
    }
    m_cv.notify_all();
}

void TrabalhadorBanco::laco()
{
    {
        std::unique_lock<std::mutex> l(m_mutex);
        m_cv.wait(l, [this] { return m_liberado; });
    }
    // Messages of the rules on this thread go to the log, from its very first statement.
    MensagensServidor mensagens(m_log);
    DefinirMensagensDaThread(&mensagens);
    MensagensServidor::LimparUltimoErro();
    auto dm = std::make_unique<TdmCliente>(m_nomeConexao);
    // This module writes the app's records only: they keep the identifiers they bring.
    dm->setOpcoesGravacao(OpcoesGravacao::Sincronia());
    dm->zcFirebird->setEsperaBloqueio(m_esperaBloqueio);
    const bool ok = dm->DataModuleCreate();
    {
        std::lock_guard<std::mutex> l(m_mutex);
        m_ativo = ok;
        m_estadoInicio = ok ? 1 : -1;
        if (!ok) {
            m_erroInicio = MensagensServidor::UltimoErro();
            if (m_erroInicio.isEmpty())
                m_erroInicio = QStringLiteral("Não foi possível abrir o banco de dados.");
        }
    }
    m_cv.notify_all();
    if (!ok) {
        dm.reset();
        DefinirMensagensDaThread(nullptr);
        return;
    }
    for (;;) {
        std::function<void(TdmCliente&)> job;
        {
            std::unique_lock<std::mutex> l(m_mutex);
            m_cv.wait(l, [this] { return m_parar || !m_fila.empty(); });
            // An empty queue wakes this thread only on a stop request, and the jobs queued earlier
            // have all run by then. Clearing m_ativo under the same lock makes enfileirar refuse
            // any job from now on.
            if (m_fila.empty()) {
                m_ativo = false;
                break;
            }
            job = std::move(m_fila.front());
            m_fila.pop_front();
        }
        job(*dm);   // a packaged task: its exception travels to the waiting request
    }
    dm.reset();
    DefinirMensagensDaThread(nullptr);
}
