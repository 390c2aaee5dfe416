#pragma once
// Acting on a modal window from a test: the test arms the action, then triggers what opens the window.
#include <QApplication>
#include <QTimer>
#include <functional>

// Runs `acao` on the modal window of type T once it is open; a window left open is closed, so a failed
// check ends the test instead of hanging it.
template <class T>
void QuandoAberto(std::function<void(T&)> acao, int tentativas = 200)
{
    QTimer::singleShot(tentativas == 200 ? 0 : 10, qApp, [acao, tentativas] {
        if (auto* t = qobject_cast<T*>(QApplication::activeModalWidget())) {
            acao(*t);
            if (t->isVisible())
                t->reject();
        } else if (tentativas > 0) {
            QuandoAberto<T>(acao, tentativas - 1);
        }
    });
}
