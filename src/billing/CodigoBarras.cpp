/*
 * Turns a digit string into an Interleaved 2 of 5 symbol through libzint, then either measures it
 * in modules or paints its bars with a QPainter. Both public functions go through Codificar.
 * Codificar checks and pads the digits with DigitosI25, encodes them with quiet zones and no
 * printed text, and asks zint for a vector drawing. The unique_ptr with ApagaSimbolo frees the
 * symbol on every return path.
 */
#include "billing/CodigoBarras.h"

#include <QPainter>

#include <zint.h>

#include <memory>

namespace {
struct ApagaSimbolo {
    void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};
using Simbolo = std::unique_ptr<zint_symbol, ApagaSimbolo>;

// The encoded symbol with its vector drawing, or null.
Simbolo Codificar(const QString& numero)
{
    // An empty result means the text was empty or held a non-digit, so nothing is encoded.
    const QByteArray digitos = DigitosI25(numero).toLatin1();
    if (digitos.isEmpty())
        return {};
    Simbolo s(ZBarcode_Create());
    if (!s)
        return {};
    s->symbology = BARCODE_C25INTER;
    s->show_hrt = 0;
    s->output_options |= BARCODE_QUIET_ZONES;
    if (ZBarcode_Encode(s.get(), reinterpret_cast<const unsigned char*>(digitos.constData()), int(digitos.size())) >= ZINT_ERROR)
        return {};
    if (ZBarcode_Buffer_Vector(s.get(), 0) >= ZINT_ERROR || !s->vector || s->vector->width <= 0 || s->vector->height <= 0)
        return {};
    return s;
}
} // namespace

QString DigitosI25(const QString& numero)
{
    if (numero.isEmpty())
        return {};
    for (QChar c : numero)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return {};
    // An odd length gets a leading zero: "123" becomes "0123", which fills two whole digit pairs.
    return numero.size() % 2 ? QLatin1Char('0') + numero : numero;
}

int ModulosCodigoI25(const QString& numero)
{
    const Simbolo s = Codificar(numero);
    if (!s)
        return 0;
    // The narrowest bar is one module, whatever unit zint's vectors use.
    float modulo = 0;
    for (const zint_vector_rect* r = s->vector->rectangles; r; r = r->next)
        if (r->width > 0 && (modulo == 0 || r->width < modulo))
            modulo = r->width;
    // The total vector width is divided by the narrowest bar and rounded: a drawing 90 units wide
    // whose narrowest bar is 1 unit gives 90 modules.
    return modulo > 0 ? qRound(s->vector->width / modulo) : 0;
}

bool DesenhaCodigoI25(QPainter& p, const QRectF& area, const QString& numero)
{
    const Simbolo s = Codificar(numero);
    if (!s || area.isEmpty())
        return false;
    const zint_vector* v = s->vector;
    // The horizontal and vertical factors are separate, so the symbol fills the area exactly and
    // its aspect ratio is not kept.
    const double fx = area.width() / v->width;
    const double fy = area.height() / v->height;
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    for (const zint_vector_rect* r = v->rectangles; r; r = r->next)
        p.drawRect(QRectF(area.left() + r->x * fx, area.top() + r->y * fy, r->width * fx, r->height * fy));
    p.restore();
    return true;
}
