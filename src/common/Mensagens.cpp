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

QString TituloPadrao(TipoMensagem tipo)
{
    switch (tipo) {
    case TipoMensagem::Erro: return QStringLiteral("Erro");
    case TipoMensagem::Aviso: return QStringLiteral("Aviso");
    case TipoMensagem::Informacao: return QStringLiteral("Informação");
    case TipoMensagem::Confirmacao: break;
    }
    return QStringLiteral("Confirmação");
}

QStringList LegendasDe(const Mensagem& m)
{
    if (!m.legendas.isEmpty())
        return m.legendas;
    if (m.tipo == TipoMensagem::Confirmacao)
        return {QStringLiteral("&Sim"), QStringLiteral("&Não")};
    return {QStringLiteral("OK")};
}

int Mensagens::mostrar(const Mensagem& m)
{
    if (!m.legendas.isEmpty())
        return botoes(m.texto, m.tipo, m.legendas);
    switch (m.tipo) {
    case TipoMensagem::Erro: erro(m.texto); return 0;
    case TipoMensagem::Aviso: aviso(m.texto); return 0;
    case TipoMensagem::Informacao: informacao(m.texto); return 0;
    case TipoMensagem::Confirmacao: break;
    }
    return pergunta(m.texto) ? 0 : 1;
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
