/*
 * Routes every message through one Mensagens instance. That is the calling thread's own when it
 * installed one; otherwise it is a process-wide pointer that starts at a console implementation
 * printing to standard error. The base class maps a full Mensagem onto the simple virtual calls.
 * The free helpers work out captions, titles and the default button, so that every implementation
 * makes the same choice.
 */
#include "common/Mensagens.h"
#include <QTextStream>
#include <atomic>
#include <cstdio>

namespace {
MensagensConsole g_console;
// Atomic so that one thread can swap the process-wide instance while others call Msg().
// DefinirMensagens puts the console back instead of storing null.
std::atomic<Mensagens*> g_atual = &g_console;
// Plain, not atomic: each thread reads and writes only its own copy.
thread_local Mensagens* t_daThread = nullptr;

void imprimir(const char* rotulo, const QString& texto)
{
    QString t = texto;
    // CRLF is replaced first so that it becomes one break, not two. A lone "\r" then also becomes
    // "\n", so "A\rB" prints as two lines.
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
    // Confirmacao, and any value outside the enum, ends here.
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

int IndiceRecusa(const QStringList& legendas)
{
    for (int i = 0; i < legendas.size(); ++i) {
        // The comparison uses a copy without "&" and outer spaces, ignoring case, so "&Não" and "
        // cancelar " both count as refusals.
        const QString l = QString(legendas.at(i)).remove(QLatin1Char('&')).trimmed();
        if (l.compare(QStringLiteral("Não"), Qt::CaseInsensitive) == 0 || l.compare(QLatin1String("Cancelar"), Qt::CaseInsensitive) == 0
            || l.compare(QLatin1String("Cancel"), Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int PadraoDe(const Mensagem& m)
{
    // Example: captions {"&Sim", "&Não"} with padrao 0 give 1. A destructive box with no refusal
    // caption keeps padrao.
    if (m.destrutiva) {
        const int recusa = IndiceRecusa(LegendasDe(m));
        if (recusa >= 0)
            return recusa;
    }
    return m.padrao;
}

bool Mensagens::perguntaDestrutiva(const QString& texto, TipoMensagem tipo, const QString& titulo)
{
    Mensagem m;
    m.tipo = tipo;
    m.titulo = titulo;
    m.texto = texto;
    // Only a confirmation has Yes/No of its own; any other kind is given them.
    if (tipo != TipoMensagem::Confirmacao)
        m.legendas = {QStringLiteral("&Sim"), QStringLiteral("&Não")};
    // PadraoDe moves the default to the refusal anyway, because destrutiva is set. Only button 0
    // answers yes, so -1 (dismissed) reads as no.
    m.padrao = 1;
    m.destrutiva = true;
    return mostrar(m) == 0;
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
    // Yes is returned as 0 and no as 1, matching the order of the default captions "&Sim", "&Não".
    return pergunta(m.texto) ? 0 : 1;
}

void MensagensConsole::erro(const QString& t) { imprimir("Erro: ", t); }
void MensagensConsole::aviso(const QString& t) { imprimir("Aviso: ", t); }
void MensagensConsole::informacao(const QString& t) { imprimir("", t); }
// Always false, so an operation that asks for consent is refused when no one can answer.
bool MensagensConsole::pergunta(const QString& t) { imprimir("Pergunta (respondida não): ", t); return false; }
int MensagensConsole::botoes(const QString& t, TipoMensagem, const QStringList&)
{
    imprimir("Pergunta (sem resposta): ", t);
    // Reported as a dismissal, which no caller can take for a chosen button.
    return -1;
}
void MensagensConsole::notificar(const QString& t) { imprimir("", t); }

void Abort() { throw Abortar(); }
