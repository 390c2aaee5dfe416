#pragma once
// The QR window for clients: the code of the client a dataset is on, for the Android app's camera.
class DataSet;
class QWidget;

// Shows the code of the client `ds` is on, modally on `pai`; with `percorrer` the window steps through the
// rows of `ds` ("Anterior", "Próximo"). Nothing is shown when the line cannot be made (its message has been
// shown).
void MostrarQrcodeCliente(DataSet& ds, QWidget* pai, bool percorrer = false);
