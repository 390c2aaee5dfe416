#include "app/ui/MensagensGui.h"
#include "data/Conexao.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    PrepararFirebird();
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Velora"));
    MensagensGui mensagens;
    DefinirMensagens(&mensagens);
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("KVG - Velora"));
    w.show();
    return app.exec();
}
