#include "common/ui/ImagemSvg.h"

#include <QPainter>
#include <QSvgRenderer>

QPixmap PixmapSvg(const QString& recurso, const QSize& tamanho, qreal escala)
{
    if (escala <= 0)
        escala = 1.0;
    QPixmap p(tamanho * escala);
    p.fill(Qt::transparent);
    QSvgRenderer r(recurso);
    QPainter pt(&p);
    pt.setRenderHint(QPainter::Antialiasing);
    r.render(&pt);
    pt.end();
    p.setDevicePixelRatio(escala);
    return p;
}

void GarantirRecursos()
{
    // The pictures and the style sheet live in velora_gui; registered here too so that a window made before
    // anything else finds them.
    static const bool pronto = [] {
        Q_INIT_RESOURCE(velora);
        Q_INIT_RESOURCE(estilo);
        return true;
    }();
    Q_UNUSED(pronto);
}
