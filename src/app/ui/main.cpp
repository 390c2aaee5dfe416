#include "app/Inicializacao.h"
#include "common/ui/Estilo.h"
#include "common/ui/MensagensGui.h"
#include "app/ui/TTelaPrincipal.h"
#include "common/ui/ProgressoGui.h"
#include "common/PastaPrograma.h"
#include "common/SaidaPorSinal.h"
#include "common/ui/Traducoes.h"
#include "data/Conexao.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QTimer>
#include <cstdio>
#include <ibase.h>

namespace {

// Until the main window shows, every box is also written to standard error: a start from a terminal or a
// script sees why the program is waiting, or why it stopped.
class MensagensInicio : public MensagensGui {
public:
    int mostrar(const Mensagem& m) override
    {
        if (eco && !SinalRecebido()) {
            QString t = m.texto;
            t.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
            const QString titulo = m.titulo.isEmpty() ? TituloPadrao(m.tipo) : m.titulo;
            std::fprintf(stderr, "[Velora - %s]\n%s\n", titulo.toLocal8Bit().constData(), t.toLocal8Bit().constData());
            std::fflush(stderr);
        }
        return MensagensGui::mostrar(m);
    }
    bool eco = true;
};

void trazerParaFrente(QWidget& w)
{
    w.setWindowState((w.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    w.show();
    w.raise();
    w.activateWindow();
    // A modal window or message box on top stays on top.
    if (QWidget* modal = QApplication::activeModalWidget()) {
        modal->raise();
        modal->activateWindow();
    }
}

} // namespace

int main(int argc, char** argv)
{
    PrepararFirebird();
    PrepararLocalidade();
    QApplication app(argc, argv);
    if (!CarregarTraducoes())
        std::fputs("velora: tradução do Qt (qtbase_pt_BR.qm, pacote qt6-translations-l10n) não encontrada; "
                   "os diálogos do Qt ficam em inglês.\n", stderr);
    app.setApplicationName(QStringLiteral("Velora"));
    app.setApplicationDisplayName(QStringLiteral("Velora"));
    AplicarEstilo(app);

    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Velora"));
    p.addHelpOption();
    p.addOption({QStringLiteral("home"), QStringLiteral("Pasta do programa (onde ficam os bancos e as configurações); "
                                                        "sem ela, a pasta do executável."), QStringLiteral("DIR")});
    p.process(app);
    if (p.isSet(QStringLiteral("home")) && !UsarPastaDaOpcao(p.value(QStringLiteral("home"))))
        return 1;

    // From here on SIGINT / SIGTERM end the program in every state, the questions of the start-up included.
    SairComSinal();
    MensagensInicio mensagens;
    DefinirMensagens(&mensagens);

    InstanciaUnica instancia(PastaPrograma());
    if (!instancia.Obter()) {
        instancia.PedirParaMostrar();
        Msg().mostrar({TipoMensagem::Informacao, QStringLiteral("Velora"),
                       QStringLiteral("O Velora já está aberto nesta pasta:\r%1\r\r"
                                      "Use a janela que já está aberta.").arg(QDir::toNativeSeparators(PastaPrograma())),
                       {}, 0});
        DefinirMensagens(nullptr);
        return 0;
    }

    ProgressoGui progresso;
    // Errors are shown once by the modules themselves; the window opens without a store that failed.
    CriarModulos();
    int r = 0;
    if (!SinalRecebido()) {
        TTelaPrincipal w(dmCliente(), dmClienteSQL());
        QObject::connect(&instancia, &InstanciaUnica::mostrarPedido, &w, [&w] { trazerParaFrente(w); });
        w.show();
        mensagens.eco = false;
        // For scripts and tests that drive the real program: say when the shown window has nothing left to do.
        if (qEnvironmentVariableIsSet("VELORA_AVISAR_OCIOSO"))
            QTimer::singleShot(0, &app, [] { std::fputs("velora: janela ociosa\n", stderr); std::fflush(stderr); });
        // Start-up measurements (bench/bench_inicio): end as soon as the shown window has nothing left to do.
        if (qEnvironmentVariableIsSet("VELORA_SAIR_QUANDO_OCIOSO"))
            QTimer::singleShot(qEnvironmentVariableIntValue("VELORA_SAIR_QUANDO_OCIOSO") > 1
                                   ? qEnvironmentVariableIntValue("VELORA_SAIR_QUANDO_OCIOSO") : 0,
                               &app, [] { QCoreApplication::exit(0); });
        r = app.exec();
    }
    // After a signal the embedded engine's attachments are ended by the engine itself, as its own signal
    // handler (which ours stands in for) would do: detaching them one by one then never returned.
    if (SinalRecebido())
        fb_shutdown(5000, fb_shutrsn_signal);
    DestruirModulos();
    DefinirMensagens(nullptr);
    return r;
}
