#pragma once
// Progress of a long operation (an import, a conversion), reported from core code: the window shows its
// progress dialog, headless callers see nothing. A cancel confirmed by the user, or a SIGTERM that ends the
// program, raises Abortar.
#include <QString>

class Progresso {
public:
    virtual ~Progresso() = default;
    virtual void mostrar(const QString& titulo, const QString& mensagemFinal, int maximo, bool permiteCancelar) = 0;
    virtual void atualizar(int posicao) = 0;
    virtual void fechar() = 0;
};

// Installs the process-wide implementation (not owned); nullptr for none. Returns the previous one.
Progresso* DefinirProgresso(Progresso* p);

// Shows the progress (when none is showing and maximo > 0) without blocking.
void MostrarProgresso(const QString& titulo, const QString& mensagemFinal, int maximo, bool permiteCancelar);
// Moves the progress; a confirmed cancel (or SIGTERM) raises Abortar; reaching the maximum closes it and shows the
// closing message as a notice.
void AtualizarProgresso(int posicao);
void FecharProgresso();
