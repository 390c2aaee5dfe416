#pragma once
// Pictures drawn from SVG resources.
#include <QPixmap>
#include <QSize>
#include <QString>

// A picture rendered from an SVG resource at the screen's pixel ratio.
QPixmap PixmapSvg(const QString& recurso, const QSize& tamanho, qreal escala = 1.0);
