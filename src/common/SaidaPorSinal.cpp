#include "common/SaidaPorSinal.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <unistd.h>

namespace {
int g_pipe[2] = {-1, -1};

void aoReceberSinal(int)
{
    const char c = 1;
    [[maybe_unused]] const auto n = ::write(g_pipe[1], &c, 1);
}
}

void SairComSinal()
{
    if (g_pipe[0] >= 0 || !QCoreApplication::instance() || ::pipe(g_pipe) != 0)
        return;
    auto* aviso = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(aviso, &QSocketNotifier::activated, QCoreApplication::instance(), [] {
        char c;
        [[maybe_unused]] const auto n = ::read(g_pipe[0], &c, 1);
        // exit(), not quit(): a signal ends the program without asking the close question.
        QCoreApplication::exit(0);
    });
    struct sigaction acao {};
    acao.sa_handler = aoReceberSinal;
    sigemptyset(&acao.sa_mask);
    acao.sa_flags = SA_RESTART;
    sigaction(SIGINT, &acao, nullptr);
    sigaction(SIGTERM, &acao, nullptr);
}
