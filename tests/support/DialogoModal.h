#pragma once
// Acting on a modal window from a test: the test arms the action, then triggers what opens the window.
#include <QApplication>
#include <QDialog>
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
                static_cast<QDialog*>(t)->reject();  // a form may hide reject()
        } else if (tentativas > 0) {
            QuandoAberto<T>(acao, tentativas - 1);
        }
    });
}

// Runs `acao` once on the first modal window of type T that shows; the timer goes with the object.
template <class T>
class AoAbrir {
public:
    explicit AoAbrir(std::function<void(T*)> acao) : m_acao(std::move(acao))
    {
        m_timer.setInterval(10);
        m_timer.callOnTimeout([this] {
            if (auto* d = qobject_cast<T*>(QApplication::activeModalWidget())) {
                m_timer.stop();
                ++vezes;
                m_acao(d);
            }
        });
        m_timer.start();
    }
    int vezes = 0;

private:
    std::function<void(T*)> m_acao;
    QTimer m_timer;
};
