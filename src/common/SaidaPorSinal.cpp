#include "common/SaidaPorSinal.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {
int g_pipe[2] = {-1, -1};
volatile std::sig_atomic_t g_recebido = 0;

void aoReceberSinal(int)
{
    g_recebido = 1;
    const char c = 1;
    [[maybe_unused]] const auto n = ::write(g_pipe[1], &c, 1);
}

void instalarTratadores()
{
    struct sigaction acao {};
    acao.sa_handler = aoReceberSinal;
    sigemptyset(&acao.sa_mask);
    acao.sa_flags = SA_RESTART;
    sigaction(SIGINT, &acao, nullptr);
    sigaction(SIGTERM, &acao, nullptr);
}
}

void SairComSinal()
{
    if (g_pipe[0] >= 0) {
        instalarTratadores();
        return;
    }
    // Non-blocking: a burst of signals must never block the handler on a full pipe.
    if (!QCoreApplication::instance() || ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto* aviso = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(aviso, &QSocketNotifier::activated, QCoreApplication::instance(), [] {
        char c;
        [[maybe_unused]] const auto n = ::read(g_pipe[0], &c, 1);
        // exit(), not quit(): a signal ends the program without asking the close question. It ends every
        // running event loop, the nested ones of message boxes and modal windows included, and a loop
        // started afterwards returns at once.
        QCoreApplication::exit(0);
    });
    instalarTratadores();
}

void ReforcarSaidaPorSinal()
{
    if (g_pipe[0] >= 0)
        instalarTratadores();
}

bool SinalRecebido() { return g_recebido != 0; }
