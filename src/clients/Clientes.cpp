#include "clients/Clientes.h"
#include "common/Configuracoes.h"
#include "common/Inifile.h"
#include "data/TdmCliente.h"

void TodosOsClientes(TdmCliente& dm)
{
    DataSet* q = dm.qryCliente;
    q->Close();
    if (LerIni(QStringLiteral("fenlor"), QLatin1String(kSecaoConfig), QStringLiteral("ocultaInativos")) == QLatin1String("1")) {
        // A client without a status is not an inactive one: "<>" alone would hide it too.
        q->setSQL(QStringLiteral("SELECT * FROM cliente WHERE (SITUACAO IS NULL OR SITUACAO <> :situacao) ORDER BY nome"));
        q->setParametro(QStringLiteral("situacao"), QStringLiteral("Inativo"));
    } else {
        q->setSQL(QStringLiteral("SELECT * FROM cliente ORDER BY nome"));
    }
    q->Open();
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
