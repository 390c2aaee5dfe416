#pragma once
// Interleaved 2 of 5 bar codes (receipts), encoded by libzint and painted as vectors.
#include <QRectF>
#include <QString>

class QPainter;

// The digits the symbol carries: the number padded with a leading zero to an even length, since the
// symbology encodes digits in pairs. Empty when the text is empty or holds anything but digits.
QString DigitosI25(const QString& numero);

// Paints the bars of the number (padded as above, quiet zones included) stretched over `area`; the digits
// beneath are the caller's. False, painting nothing, when the number cannot be encoded.
bool DesenhaCodigoI25(QPainter& p, const QRectF& area, const QString& numero);

// Width of the symbol in modules (narrow bars), quiet zones included; 0 when it cannot be encoded. A caller
// that wants crisp bars on a raster makes the area a whole multiple of it.
int ModulosCodigoI25(const QString& numero);
