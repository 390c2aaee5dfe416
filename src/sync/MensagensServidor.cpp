#include "sync/MensagensServidor.h"
#include "sync/LogSincronia.h"

#include <map>
#include <mutex>

namespace {

thread_local QString t_ultimoErro;

QString umaLinha(const QString& t)
{
    QString s = t;
    s.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return s;
}

// Lives for the whole process, so a pointer to it kept by another installer never dangles.
class Roteador : public Mensagens {
public:
    std::mutex mutex;
    std::map<std::thread::id, LogSincronia*> trabalhadores;
    Mensagens* anterior = nullptr;

    LogSincronia* logDaThread()
    {
        std::lock_guard<std::mutex> l(mutex);
        const auto it = trabalhadores.find(std::this_thread::get_id());
        return it == trabalhadores.end() ? nullptr : it->second;
    }
    Mensagens& outro()
    {
        std::lock_guard<std::mutex> l(mutex);
        return anterior ? *anterior : *static_cast<Mensagens*>(&console);
    }

    void erro(const QString& t) override
    {
        if (LogSincronia* log = logDaThread()) {
            t_ultimoErro = t;
            log->Adicionar(CanalLog::Aplicacao, QStringLiteral("Erro: ") + umaLinha(t));
            log->Adicionar(CanalLog::Erros, umaLinha(t));
            return;
        }
        outro().erro(t);
    }
    void aviso(const QString& t) override
    {
        if (LogSincronia* log = logDaThread())
            return log->Adicionar(CanalLog::Aplicacao, QStringLiteral("Aviso: ") + umaLinha(t));
        outro().aviso(t);
    }
    void informacao(const QString& t) override
    {
        if (LogSincronia* log = logDaThread())
            return log->Adicionar(CanalLog::Aplicacao, umaLinha(t));
        outro().informacao(t);
    }
    bool pergunta(const QString& t) override
    {
        if (LogSincronia* log = logDaThread()) {
            log->Adicionar(CanalLog::Aplicacao, QStringLiteral("Pergunta (respondida não): ") + umaLinha(t));
            return false;
        }
        return outro().pergunta(t);
    }
    int botoes(const QString& t, TipoMensagem tipo, const QStringList& legendas) override
    {
        if (LogSincronia* log = logDaThread()) {
            log->Adicionar(CanalLog::Aplicacao, QStringLiteral("Pergunta (sem resposta): ") + umaLinha(t));
            return -1;
        }
        return outro().botoes(t, tipo, legendas);
    }
    void notificar(const QString& t) override
    {
        if (LogSincronia* log = logDaThread())
            return log->Adicionar(CanalLog::Aplicacao, umaLinha(t));
        outro().notificar(t);
    }

    MensagensConsole console;
};

Roteador& roteador()
{
    static Roteador r;
    return r;
}

} // namespace

namespace MensagensServidor {

void Registrar(std::thread::id trabalhador, LogSincronia* log)
{
    Roteador& r = roteador();
    const bool instalar = &Msg() != &r;
    {
        std::lock_guard<std::mutex> l(r.mutex);
        r.trabalhadores[trabalhador] = log;
        if (instalar)
            r.anterior = &Msg();
    }
    if (instalar)
        DefinirMensagens(&r);
}

void Remover(std::thread::id trabalhador)
{
    Roteador& r = roteador();
    Mensagens* anterior = nullptr;
    {
        std::lock_guard<std::mutex> l(r.mutex);
        r.trabalhadores.erase(trabalhador);
        if (!r.trabalhadores.empty())
            return;
        anterior = r.anterior;
    }
    // Someone installed another implementation meanwhile: leave theirs in place.
    if (&Msg() == &r)
        DefinirMensagens(anterior);
}

QString UltimoErro() { return t_ultimoErro; }
void LimparUltimoErro() { t_ultimoErro.clear(); }

}
