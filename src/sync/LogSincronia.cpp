/*
 * Collects the sync server's log lines per channel under one mutex and hands each line to the
 * registered listeners. The application and error channels also feed one merged list in arrival
 * order. GravarLogs copies the kept lines under the lock and writes them after releasing it.
 */
#include "sync/LogSincronia.h"

#include <QSaveFile>
#include <vector>

void LogSincronia::Adicionar(CanalLog canal, const QString& linha)
{
    // The listeners are copied under the lock and called after it is released. std::mutex is not
    // recursive, so a listener that adds a line or removes itself would otherwise deadlock.
    // Listeners get every line even when lines are not kept.
    std::vector<Ouvinte> ouvintes;
    {
        std::lock_guard<std::mutex> l(m_mutex);
        if (m_guardar) {
            m_linhas[int(canal)].append(linha);
            if (canal == CanalLog::Aplicacao)
                m_aplicacaoEErros.append(linha);
            else if (canal == CanalLog::Erros)
                m_aplicacaoEErros.append(QStringLiteral("Erro: ") + linha);
        }
        ouvintes.reserve(m_ouvintes.size());
        for (const auto& [id, o] : m_ouvintes)
            ouvintes.push_back(o);
    }
    for (const auto& o : ouvintes)
        o(canal, linha);
}

QStringList LogSincronia::Linhas(CanalLog canal) const
{
    std::lock_guard<std::mutex> l(m_mutex);
    return m_linhas[int(canal)];
}

QStringList LogSincronia::LinhasAplicacaoEErros() const
{
    std::lock_guard<std::mutex> l(m_mutex);
    return m_aplicacaoEErros;
}

void LogSincronia::Limpar()
{
    std::lock_guard<std::mutex> l(m_mutex);
    for (auto& ls : m_linhas)
        ls.clear();
    m_aplicacaoEErros.clear();
}

int LogSincronia::AdicionarOuvinte(Ouvinte o)
{
    std::lock_guard<std::mutex> l(m_mutex);
    const int id = m_proximo++;
    m_ouvintes.emplace(id, std::move(o));
    return id;
}

void LogSincronia::RemoverOuvinte(int id)
{
    std::lock_guard<std::mutex> l(m_mutex);
    m_ouvintes.erase(id);
}

bool LogSincronia::GravarLogs(const QString& arquivo) const
{
    QStringList todas;
    {
        std::lock_guard<std::mutex> l(m_mutex);
        if (m_aplicacaoEErros.isEmpty())
            return true;
        todas << m_linhas[int(CanalLog::Requisicoes)] << m_linhas[int(CanalLog::Respostas)] << m_aplicacaoEErros;
    }
    // QSaveFile replaces the file only on commit, so a failed write leaves the previous file as it
    // was; each line ends with CRLF.
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    for (const QString& s : todas) {
        f.write(s.toUtf8());
        f.write("\r\n");
    }
    return f.commit();
}
