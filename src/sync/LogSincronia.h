#pragma once
// The logs of the synchronisation server, written from any thread: requests, responses, application lines
// and errors. A window or the CLI listens through callbacks; the lines may also be kept for saving.
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <mutex>

enum class CanalLog { Requisicoes, Respostas, Aplicacao, Erros };

class LogSincronia {
public:
    using Ouvinte = std::function<void(CanalLog, const QString&)>;

    // `guardarLinhas` false: only the listeners see the lines (a long-running CLI keeps no history).
    explicit LogSincronia(bool guardarLinhas = true) : m_guardar(guardarLinhas) {}

    void Adicionar(CanalLog canal, const QString& linha);
    QStringList Linhas(CanalLog canal) const;
    // The application log as the window shows it: application and error lines in the order they came,
    // each error line marked "Erro: ".
    QStringList LinhasAplicacaoEErros() const;
    void Limpar();

    // Called on the thread that adds the line, outside the sink's lock: a window must hand it to its own
    // thread (a queued connection).
    int AdicionarOuvinte(Ouvinte o);
    void RemoverOuvinte(int id);

    // Requests, then responses, then the application log with its error lines (LinhasAplicacaoEErros),
    // into `arquivo`, replacing it. Nothing is written when that log is empty; returns false when the
    // file cannot be written.
    bool GravarLogs(const QString& arquivo = QStringLiteral("logs_server.txt")) const;

private:
    mutable std::mutex m_mutex;
    bool m_guardar;
    QStringList m_linhas[4];
    QStringList m_aplicacaoEErros;
    std::map<int, Ouvinte> m_ouvintes;
    int m_proximo = 1;
};
