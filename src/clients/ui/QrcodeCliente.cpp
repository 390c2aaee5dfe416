/*
 * Shows the QR window for the client row `ds` is on. LinhaQrCliente builds the line. With
 * `percorrer`, the window also gets the dataset and both helpers, so it can rebuild the line and
 * the title for each row it moves to.
 */
#include "clients/ui/QrcodeCliente.h"
#include "clients/QrCliente.h"
#include "common/ui/TTelaQrcode.h"
#include "data/DataSet.h"

namespace {

// Used for the window title only. A database error while reading NOME gives an empty title instead
// of stopping the window.
QString nomeCliente(DataSet& ds)
{
    try {
        return ds.FieldByName(QStringLiteral("NOME")).asString();
    } catch (const ErroBanco&) {
        return {};
    }
}

} // namespace

void MostrarQrcodeCliente(DataSet& ds, QWidget* pai, bool percorrer)
{
    const QString linha = LinhaQrCliente(ds);
    if (linha.isEmpty())
        return;
    TTelaQrcode t(pai);
    t.setTexto(linha);
    t.setWindowTitle(nomeCliente(ds).toUpper());
    if (percorrer)
        t.setLista(&ds, LinhaQrCliente, nomeCliente);
    t.exec();
}
