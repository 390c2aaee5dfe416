#pragma once
// The QR code that hands a client's main data to the Android app: the client line and the code the QR
// window draws of it (common/FuncoesQRCode). No widgets.
#include "common/FuncoesQRCode.h"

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
