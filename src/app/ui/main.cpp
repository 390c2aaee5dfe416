#include "app/Inicializacao.h"
#include "common/Inifile.h"
#include "app/ui/MensagensGui.h"
#include "app/ui/Principal.h"
#include "app/ui/Progresso.h"
#include "common/SaidaPorSinal.h"
#include "data/Conexao.h"

#include <QApplication>

int main(int argc, char** argv)
{
    PrepararFirebird();
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Velora"));
    app.setApplicationDisplayName(QStringLiteral("Velora"));
    MensagensGui mensagens;
    DefinirMensagens(&mensagens);
    ProgressoGui progresso;
    try {
        GarantirRedeIni();
    } catch (const ErroIni& e) {
        Msg().erro(e.mensagem);
    }
    // Errors are shown by the modules themselves; the window opens either way.
    CriarModulos();
    SairComSinal();
    int r = 0;
    {
        TTelaPrincipal w(dmCliente(), dmClienteSQL());
        w.show();
        r = app.exec();
    }
    DestruirModulos();
    DefinirMensagens(nullptr);
    return r;
}
