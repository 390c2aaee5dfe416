/*
 * Forwards progress calls from core code to one installed Progresso held in a file-level pointer;
 * with none installed, each call does nothing.
 */
#include "common/Progresso.h"

namespace {
Progresso* g_progresso = nullptr;
}

Progresso* DefinirProgresso(Progresso* p)
{
    Progresso* anterior = g_progresso;
    // The previous pointer is returned so a caller can restore it.
    g_progresso = p;
    return anterior;
}

void MostrarProgresso(const QString& titulo, const QString& mensagemFinal, int maximo, bool permiteCancelar)
{
    if (g_progresso)
        g_progresso->mostrar(titulo, mensagemFinal, maximo, permiteCancelar);
}

void AtualizarProgresso(int posicao)
{
    if (g_progresso)
        g_progresso->atualizar(posicao);
}

void FecharProgresso()
{
    if (g_progresso)
        g_progresso->fechar();
}
