#include "common/ui/Estilo.h"
#include "common/ui/ImagemSvg.h"

#include <QApplication>
#include <QFile>

QString FolhaEstilo()
{
    GarantirRecursos();
    QFile f(QStringLiteral(":/velora/estilo/velora.qss"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

void AplicarEstilo(QApplication& app)
{
    // Only the default font changes: widgets that choose their own size (the title bar, the list's dense
    // grid) keep it.
    QFont f = app.font();
    if (f.pointSizeF() > 0)
        f.setPointSizeF(qBound(10.0, f.pointSizeF(), 11.0));
    else
        f.setPointSize(10);
    app.setFont(f);
    app.setStyleSheet(FolhaEstilo());
}
