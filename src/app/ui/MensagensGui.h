#pragma once
#include "common/Mensagens.h"

#include <QFrame>

class QWidget;

// The one GUI implementation of the message interface: modal dialogs for boxes and questions, stacked
// self-closing notices for outcomes that need no answer.
class MensagensGui : public Mensagens {
public:
    // Shows the title and makes the default button the one Enter presses; "Cancelar" and "Não" answer Escape.
    int mostrar(const Mensagem& m) override;
    void erro(const QString& texto) override;
    void aviso(const QString& texto) override;
    void informacao(const QString& texto) override;
    bool pergunta(const QString& texto) override;
    int botoes(const QString& texto, TipoMensagem tipo, const QStringList& legendas) override;
    void notificar(const QString& texto) override;
};

// A transient notice: inside the main window at its lower right corner, stacked upwards over the ones
// still showing; it fades out by itself after 1.5 to 2.5 s (longer texts stay longer).
class TAviso : public QFrame {
    Q_OBJECT
public:
    TAviso(const QString& texto, QWidget* janela);
    static QList<TAviso*> ativos();
    static int duracaoMs(const QString& texto);

protected:
    void mousePressEvent(QMouseEvent*) override;   // a click dismisses it at once

private:
    void sair();
    static void reposicionar();
};
