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

// The QR window's code of a text: the byte-order mark, then the text in UTF-8 (BytesQrcode), whatever
// characters it holds; one pixel per module, black dark modules on white, a quiet zone of 4 modules included,
// the encoder's default (lowest) error correction. Null for an empty text or one too long for a QR code.
QByteArray BytesQrcode(const QString& texto);
QImage ImagemQrcode(const QString& texto);

// The whole factor by which the window enlarges the code: the shorter side of the drawing area over the
// image's side, rounded; rounded down instead when rounding up would cut the code off; never below 1.
// 0 for an empty image.
int EscalaQrcode(int larguraArea, int alturaArea, int ladoImagem);
