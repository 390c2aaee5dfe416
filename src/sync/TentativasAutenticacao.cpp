/*
 * Keeps one record per client address: its failure count, the time of its last failure and the
 * time its refusal ends. Consultar reads that record before the credentials are checked and
 * computes the wait or the refusal. Falhou and Acertou update the record afterwards. The map is
 * bounded by kMaximoEnderecos, which esquecerAntigos enforces when a new address arrives. A
 * separate counter limits how many answers may wait at once. Every public method takes the one
 * mutex; esquecerAntigos expects the caller to hold it.
 */
#include "sync/TentativasAutenticacao.h"

#include <algorithm>

namespace {
// Addresses remembered at most; beyond it the oldest failures are forgotten first.
constexpr size_t kMaximoEnderecos = 4096;
}

void TentativasAutenticacao::esquecerAntigos(Relogio::time_point agora)
{
    const auto esquecer = std::chrono::seconds(m_limites.esquecerSegundos);
    // First, addresses that are not refused and have had no failure for esquecerSegundos are
    // dropped.
    for (auto it = m_enderecos.begin(); it != m_enderecos.end();) {
        if (it->second.bloqueadoAte <= agora && agora - it->second.ultima >= esquecer)
            it = m_enderecos.erase(it);
        else
            ++it;
    }
    if (m_enderecos.size() < kMaximoEnderecos)
        return;
    // Still full (many addresses failing at once): drop the ones not refused, oldest failure first.
    auto it = std::min_element(m_enderecos.begin(), m_enderecos.end(), [agora](const auto& a, const auto& b) {
        const bool ba = a.second.bloqueadoAte > agora, bb = b.second.bloqueadoAte > agora;
        return ba != bb ? bb : a.second.ultima < b.second.ultima;
    });
    if (it != m_enderecos.end())
        m_enderecos.erase(it);
}

TentativasAutenticacao::Situacao TentativasAutenticacao::Consultar(const QString& endereco)
{
    std::lock_guard<std::mutex> l(m_mutex);
    Situacao s;
    const auto it = m_enderecos.find(endereco);
    if (it == m_enderecos.end())
        return s;
    const Relogio::time_point agora = Relogio::now();
    Registro& r = it->second;
    if (r.bloqueadoAte > agora) {
        s.bloqueado = true;
        // Rounded up: 2.3 s left reports 3.
        s.restanteSegundos = int(std::chrono::ceil<std::chrono::seconds>(r.bloqueadoAte - agora).count());
        s.falhas = r.falhas;
        return s;
    }
    // A set refusal end that has now passed means the refusal has expired.
    if (r.bloqueadoAte != Relogio::time_point() || agora - r.ultima >= std::chrono::seconds(m_limites.esquecerSegundos)) {
        // The refusal (or the failures) have expired: the address starts afresh.
        m_enderecos.erase(it);
        return s;
    }
    s.falhas = r.falhas;
    // With the defaults, 3 failures wait 1000 ms, 4 wait 2000, 5 wait 4000, and 6 or more wait
    // 8000; the loop stops at the maximum, so a large count cannot overflow the doubling.
    const int alem = r.falhas - m_limites.falhasAntesDoAtraso;
    if (alem >= 0) {
        qint64 atraso = m_limites.atrasoMs;
        for (int i = 0; i < alem && atraso < m_limites.atrasoMaximoMs; ++i)
            atraso *= 2;
        s.atrasoMs = int(std::min<qint64>(atraso, m_limites.atrasoMaximoMs));
    }
    return s;
}

int TentativasAutenticacao::Falhou(const QString& endereco, bool* bloqueou)
{
    std::lock_guard<std::mutex> l(m_mutex);
    const Relogio::time_point agora = Relogio::now();
    // Only a new address can grow the map, so pruning runs only then, and at most one slot is
    // needed.
    if (m_enderecos.size() >= kMaximoEnderecos && m_enderecos.find(endereco) == m_enderecos.end())
        esquecerAntigos(agora);
    Registro& r = m_enderecos[endereco];
    // A stale count restarts, so old failures do not add to new ones.
    if (r.falhas > 0 && agora - r.ultima >= std::chrono::seconds(m_limites.esquecerSegundos))
        r.falhas = 0;
    ++r.falhas;
    r.ultima = agora;
    // Refused only when the count reaches the limit and no refusal is running; a failure during a
    // refusal neither extends it nor reports `bloqueou`.
    const bool agoraBloqueado = r.falhas >= m_limites.falhasAntesDoBloqueio && r.bloqueadoAte <= agora;
    if (agoraBloqueado)
        r.bloqueadoAte = agora + std::chrono::seconds(m_limites.bloqueioSegundos);
    if (bloqueou)
        *bloqueou = agoraBloqueado;
    return r.falhas;
}

void TentativasAutenticacao::Acertou(const QString& endereco)
{
    std::lock_guard<std::mutex> l(m_mutex);
    const auto it = m_enderecos.find(endereco);
    // A right password does not lift a refusal that is still running.
    if (it != m_enderecos.end() && it->second.bloqueadoAte <= Relogio::now())
        m_enderecos.erase(it);
}

bool TentativasAutenticacao::ComecarEspera()
{
    std::lock_guard<std::mutex> l(m_mutex);
    // Each true return must be paired with one TerminarEspera, or the slot stays taken.
    if (m_esperando >= m_limites.esperasSimultaneas)
        return false;
    ++m_esperando;
    return true;
}

void TentativasAutenticacao::TerminarEspera()
{
    std::lock_guard<std::mutex> l(m_mutex);
    --m_esperando;
}
