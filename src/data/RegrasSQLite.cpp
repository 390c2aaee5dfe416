// The SQLite data module's datasets (the previous version's layout, used by the export to it) run the tables'
// rules in that store's form. Keys are the database's own (autoincrement), never fetched.
#include "data/Linha.h"
#include "data/Regras.h"
#include "data/RegrasAtendimento.h"
#include "data/RegrasCliente.h"
#include "data/RegrasComuns.h"
#include "data/RegrasListas.h"
#include "data/RegrasParcela.h"
#include "data/TdmClienteSQL.h"

using namespace regras;

namespace {

// The stored client the attendance set was opened for; none when no client was current.
ClienteDono DonoDoDetalhe(DataSet& ds)
{
    return LerClienteDono(*ds.conexao(), ds.valorMestreAberto());
}

} // namespace

void InstalarRegras(TdmClienteSQL& dm)
{
    const OpcoesGravacao* op = &dm.opcoesGravacao();

    dm.tbCliente->onNewRecord = [op](DataSet& ds) {
        ds.FieldByName(QStringLiteral("CODIGO")).setValue(CodigoNovoClienteSQLite(*ds.conexao()));
        LinhaDataSet l(ds);
        NovoCliente(l, Motor::SQLite, *op);
    };
    dm.tbCliente->beforePost = [op](DataSet& ds) {
        ComoTela([&] {
            LinhaDataSet l(ds);
            SalvarCliente(l, Motor::SQLite, *op);
        });
    };

    dm.tbContato->onNewRecord = [op](DataSet& ds) {
        LinhaDataSet l(ds);
        NovoAtendimento(l, Motor::SQLite, DonoDoDetalhe(ds), *op);
    };
    dm.tbContato->beforePost = [op](DataSet& ds) {
        ComoTela([&] {
            LinhaDataSet l(ds);
            SalvarAtendimento(l, Motor::SQLite, DonoDoDetalhe(ds), *op, *ds.conexao());
        });
    };

    dm.tbCobranca->onNewRecord = [](DataSet& ds) {
        LinhaDataSet l(ds);
        NovaParcela(l, Motor::SQLite, LerAtendimentoDono(*ds.conexao(), ds.valorMestreAberto()), ds.RecordCount());
    };
    dm.tbCobranca->beforePost = [](DataSet& ds) {
        LinhaDataSet l(ds);
        SalvarParcela(l, Motor::SQLite);
    };

    dm.tbTodo->onNewRecord = [](DataSet& ds) {
        LinhaDataSet l(ds);
        NovaTarefa(l, Motor::SQLite);
    };

    InstalarRegrasDeListas(*dm.tbItem, *dm.tbCateg, *dm.tbAtendente, *dm.qryCalendario, true);
}
