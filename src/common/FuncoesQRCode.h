#pragma once
// QR codes for the client sheet, the installments and the Android app.
#include <QByteArray>
#include <QImage>
#include <QString>

class QPainter;

// One pixel per module, quiet zone of 4 modules included: black dark modules on white. Null when the data
// cannot be encoded.
QImage ImagemQRCode(const QByteArray& dados);
// The bytes the automatic encoding puts in the code: ISO-8859-1 (the standard's default) when every character
// fits, otherwise UTF-8 with a byte-order mark so readers need not guess.
QByteArray BytesQRCode(const QString& texto);

// Paints the code of the text from (0,0), scaled to fit largura x altura on the shorter side.
void DesenhaQRCode(int largura, int altura, const QString& texto, QPainter& tela);
// The same on a white image of largura x altura.
QImage DesenhaQRCode(int largura, int altura, const QString& texto);
