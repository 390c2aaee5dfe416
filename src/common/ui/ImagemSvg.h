#pragma once
// Pictures drawn from SVG resources.
#include <QPixmap>
#include <QSize>
#include <QString>

// Registers the pictures of the .qrc (needed before the first use of a ":/velora/" path).
void GarantirRecursos();

// A picture rendered from an SVG resource at the screen's pixel ratio.
QPixmap PixmapSvg(const QString& recurso, const QSize& tamanho, qreal escala = 1.0);
