#include "common/Mensagens.h"
#include <QTextStream>
#include <atomic>
#include <cstdio>

namespace {
MensagensConsole g_console;
std::atomic<Mensagens*> g_atual = &g_console;
thread_local Mensagens* t_daThread = nullptr;

void imprimir(const char* rotulo, const QString& texto)
{
    QString t = texto;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    std::fprintf(stderr, "%s%s\n", rotulo, t.toLocal8Bit().constData());
    std::fflush(stderr);
}
}

Mensagens& Msg() { return t_daThread ? *t_daThread : *g_atual.load(); }

Mensagens* DefinirMensagens(Mensagens* m)
{
    return g_atual.exchange(m ? m : &g_console);
}

Mensagens* DefinirMensagensDaThread(Mensagens* m)
{
    Mensagens* anterior = t_daThread;
    t_daThread = m;
    return anterior;
}

void MensagensConsole::erro(const QString& t) { imprimir("Erro: ", t); }
void MensagensConsole::aviso(const QString& t) { imprimir("Aviso: ", t); }
void MensagensConsole::informacao(const QString& t) { imprimir("", t); }
bool MensagensConsole::pergunta(const QString& t) { imprimir("Pergunta (respondida não): ", t); return false; }
int MensagensConsole::botoes(const QString& t, TipoMensagem, const QStringList&)
{
    imprimir("Pergunta (sem resposta): ", t);
    return -1;
}
void MensagensConsole::notificar(const QString& t) { imprimir("", t); }

void Abort() { throw Abortar(); }
