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
