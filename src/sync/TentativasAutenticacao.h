#pragma once
// Failed Basic-authentication attempts of the sync server, counted per client address. After a few
// failures the answers to that address wait (longer with each failure); after more, the address is refused
// outright for a while. Other addresses are never affected, so the right password keeps working from every
// other device while one guesses. Thread-safe: the listener's threads share one instance.
#include <QString>

#include <chrono>
#include <mutex>
#include <map>

struct LimitesAutenticacao {
    int falhasAntesDoAtraso = 3;      // failures an address may have before its answers wait
    int atrasoMs = 1000;              // the first wait; doubles with each further failure
    int atrasoMaximoMs = 8000;
    int falhasAntesDoBloqueio = 10;   // failures that get an address refused
    int bloqueioSegundos = 300;       // for this long
    int esquecerSegundos = 900;       // an address without a failure for this long starts afresh
    // Answers waiting at once (each holds a listener thread): beyond this the request is refused at once,
    // so a guesser cannot tie up the threads the other devices need.
    int esperasSimultaneas = 4;
};

class TentativasAutenticacao {
public:
    explicit TentativasAutenticacao(LimitesAutenticacao limites = {}) : m_limites(limites) {}

    struct Situacao {
        bool bloqueado = false;
        int restanteSegundos = 0;   // of the refusal
        int atrasoMs = 0;           // wait before answering
        int falhas = 0;
    };
    // What to do with a request from `endereco` before its credentials are checked.
    Situacao Consultar(const QString& endereco);
    // A wrong credential from `endereco`: its failure count; `bloqueou` is set when this one got it refused.
    int Falhou(const QString& endereco, bool* bloqueou = nullptr);
    // The right credential: the address starts afresh.
    void Acertou(const QString& endereco);

    // Held while an answer waits: false when too many already wait (the request is then refused at once).
    bool ComecarEspera();
    void TerminarEspera();

    const LimitesAutenticacao& Limites() const { return m_limites; }

private:
    using Relogio = std::chrono::steady_clock;
    struct Registro {
        int falhas = 0;
        Relogio::time_point ultima;
        Relogio::time_point bloqueadoAte;
    };
    void esquecerAntigos(Relogio::time_point agora);

    LimitesAutenticacao m_limites;
    std::mutex m_mutex;
    std::map<QString, Registro> m_enderecos;
    int m_esperando = 0;
};
