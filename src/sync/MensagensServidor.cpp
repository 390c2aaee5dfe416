/*
 * Implements the message interface for the server thread by writing each message as one
 * application-log line, with a prefix for its kind. Questions get a fixed answer meaning no, since
 * nobody can reply. The text of the latest error is kept per thread, so the request that triggered
 * it can read it back.
 */
#include "sync/MensagensServidor.h"
#include "sync/LogSincronia.h"

namespace {

// thread_local: each thread keeps its own last error, so one thread's messages never overwrite
// another's.
thread_local QString t_ultimoErro;

// Flattens line breaks so a message stays one log line; "a\r\nb" becomes "a b", the CRLF pair
// giving one space, not two.
QString umaLinha(const QString& t)
{
    QString s = t;
    s.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return s;
}

} // namespace

MensagensServidor::MensagensServidor(LogSincronia* log) : m_log(log) {}

void MensagensServidor::erro(const QString& t)
{
    // A refused save also fails its request, which logs the error once; here it is part of the story.
    t_ultimoErro = t;
    m_log->Adicionar(CanalLog::Aplicacao, QStringLiteral("Erro: ") + umaLinha(t));
}

void MensagensServidor::aviso(const QString& t)
{
    m_log->Adicionar(CanalLog::Aplicacao, QStringLiteral("Aviso: ") + umaLinha(t));
}

void MensagensServidor::informacao(const QString& t)
{
    m_log->Adicionar(CanalLog::Aplicacao, umaLinha(t));
}

bool MensagensServidor::pergunta(const QString& t)
{
    m_log->Adicionar(CanalLog::Aplicacao, QStringLiteral("Pergunta (respondida não): ") + umaLinha(t));
    return false;
}

int MensagensServidor::botoes(const QString& t, TipoMensagem, const QStringList&)
{
    m_log->Adicionar(CanalLog::Aplicacao, QStringLiteral("Pergunta (sem resposta): ") + umaLinha(t));
    // -1 stands for no button chosen.
    return -1;
}

void MensagensServidor::notificar(const QString& t)
{
    m_log->Adicionar(CanalLog::Aplicacao, umaLinha(t));
}

QString MensagensServidor::UltimoErro() { return t_ultimoErro; }
void MensagensServidor::LimparUltimoErro() { t_ultimoErro.clear(); }
