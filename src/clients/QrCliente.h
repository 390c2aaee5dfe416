#pragma once
// The QR code that hands a client's main data to the Android app: the client line and the code the QR
// window draws (for that line and for any other text it is given, such as an installment's line). No widgets.
#include <QByteArray>
#include <QImage>
#include <QString>

class DataSet;

// Number of fields of the client line.
inline constexpr int kCamposLinhaQrCliente = 23;

// The client line of the current row of `ds` (any dataset with the client columns, by name): 23 fields, each
// followed by ";", no header, no quoting, no line break. A client without GUID_CLIENTE gets one, saved before
// the line is made. Returns the empty text after its message when there is nothing to show: no open set or
// no row ("Não existe registro selecionado para visualização!."), a row still being edited, or a save that
// failed.
QString LinhaQrCliente(DataSet& ds);

// The bytes the QR window encodes: the byte-order mark, then the text in UTF-8, whatever characters it holds.
QByteArray BytesQrcode(const QString& texto);

// The QR window's code of a text: one pixel per module, black dark modules on white, a quiet zone of 4
// modules included, the encoder's default (lowest) error correction. Null for an empty text or one too long
// for a QR code.
QImage ImagemQrcode(const QString& texto);

// The whole factor by which the window enlarges the code: the shorter side of the drawing area over the
// image's side, rounded; rounded down instead when rounding up would cut the code off; never below 1.
// 0 for an empty image.
int EscalaQrcode(int larguraArea, int alturaArea, int ladoImagem);
