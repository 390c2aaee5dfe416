#include "clients/Clientes.h"
#include "clients/ListaClientes.h"
#include "data/TdmCliente.h"

void TodosOsClientes(TdmCliente& dm)
{
    // The list's own statement: names in Portuguese order, by its index.
    AplicarConsulta(*dm.qryCliente, ConsultaTodos());
}

void AbrirCliente(TdmCliente& dm, int idCliente)
{
    for (DataSet* ds : {dm.tbCobranca, dm.tbContato, dm.tbCliente})
        if (ds->Active())
            ds->Close();
    // The detail sets keep their own SQL: replacing it would drop the parameter that links them to the
    // client and list every client's attendances.
    dm.tbCliente->setSQL(QStringLiteral("SELECT * FROM cliente WHERE id = :IDCLIENTE"));
    dm.tbCliente->setParametro(QStringLiteral("IDCLIENTE"), idCliente);
    dm.tbCliente->Open();
    dm.tbContato->Open();
    dm.tbCobranca->Open();
}
