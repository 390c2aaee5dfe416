#pragma once
#include "common/Mensagens.h"

#include <QFrame>

class QWidget;

// The one GUI implementation of the message interface: modal dialogs for boxes and questions, stacked
// self-closing notices for outcomes that need no answer.
class MensagensGui : public Mensagens {
public:
    // Shows the title and makes the default button the one Enter presses (the refusal of a destructive
    // question, PadraoDe) and the one holding the focus; "Cancelar" and "Não" answer Escape.
    int mostrar(const Mensagem& m) override;
    void erro(const QString& texto) override;
    void aviso(const QString& texto) override;
    void informacao(const QString& texto) override;
    bool pergunta(const QString& texto) override;
    int botoes(const QString& texto, TipoMensagem tipo, const QStringList& legendas) override;
    void notificar(const QString& texto) override;
    // A notice of a screen whose notices must not linger: 0.5 to 1 s.
    void notificarBreve(const QString& texto);
};

// A brief notice (0.5 to 1 s) when the messages go to the windows; an ordinary notice for any other receiver
// (a test records it, the console prints it).
void NotificarBreve(const QString& texto);

// A transient notice: a light-yellow rounded box inside the window that raised it (the modal form or the
// active window, else the main window) at its lower right corner, stacked upwards over the ones still showing;
// it fades out by itself after 1.5 to 2.5 s, or 0.5 to 1 s for a brief one (longer texts stay longer). When
// that window closes first (a form that says "gravado" and closes), the notice moves to the window beneath
// for the rest of its time instead of vanishing with it.
class TAviso : public QFrame {
    Q_OBJECT
public:
    TAviso(const QString& texto, QWidget* janela, int duracao = -1);
    static QList<TAviso*> ativos();
    static int duracaoMs(const QString& texto);
    static int duracaoBreveMs(const QString& texto);
    int duracao() const { return m_duracao; }

protected:
    void mousePressEvent(QMouseEvent*) override;   // a click dismisses it at once
    bool eventFilter(QObject* alvo, QEvent* e) override;

private:
    void sair();
    void mudarDeJanela();
    static void reposicionar();
    int m_duracao = 0;
};
