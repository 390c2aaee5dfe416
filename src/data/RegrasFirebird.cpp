// The Firebird data module's datasets run the tables' rules: each hook hands the rules unit its own row, the
// module's write options and the owner its own detail link names (the client or attendance its rows were
// fetched for, as stored), never another dataset's current row.
#include "data/Linha.h"
#include "data/Regras.h"
#include "data/RegrasAtendimento.h"
#include "data/RegrasCliente.h"
#include "data/RegrasComuns.h"
#include "data/RegrasListas.h"
#include "data/RegrasParcela.h"
#include "data/TdmCliente.h"

using namespace regras;

namespace {

void ChaveDoGerador(DataSet& ds, const char* gerador)
{
    ds.FieldByName(QStringLiteral("ID")).setValue(ProximaChave(*ds.conexao(), gerador));
}

// The stored client a detail set of clients' attendances was opened for. A key whose client is not stored
// (a new client still being typed) owns nothing yet: its attendances wait for its confirm.
ClienteDono DonoDoDetalhe(DataSet& ds)
{
    const QVariant id = ds.valorMestreAberto();
    if (id.isNull())
        return {};
    ClienteDono d = LerClienteDono(*ds.conexao(), id);
    if (!d.valido())
        throw Recusa(QStringLiteral("Confirme ou cancele as alterações!"));
    return d;
}

} // namespace

void InstalarRegrasCliente(DataSet& ds, const OpcoesGravacao* op)
{
    ds.onNewRecord = [op](DataSet& d) {
        ChaveDoGerador(d, "GEN_CLIENTE_ID");
        d.FieldByName(QStringLiteral("CODIGO")).setValue(CodigoNovoCliente(*d.conexao(), d.FieldByName(QStringLiteral("ID")).value()));
        LinhaDataSet l(d);
        NovoCliente(l, Motor::Firebird, *op);
    };
    ds.beforePost = [op](DataSet& d) {
        ComoTela([&] {
            LinhaDataSet l(d);
            SalvarCliente(l, Motor::Firebird, *op);
        });
    };
}

void InstalarRegras(TdmCliente& dm)
{
    const OpcoesGravacao* op = &dm.opcoesGravacao();

    InstalarRegrasCliente(*dm.tbCliente, op);

    dm.tbContato->onNewRecord = [op](DataSet& ds) {
        ChaveDoGerador(ds, "GEN_CONTATO_ID");
        LinhaDataSet l(ds);
        ClienteDono dono;
        ComoTela([&] { dono = DonoDoDetalhe(ds); });
        NovoAtendimento(l, Motor::Firebird, dono, *op);
    };
    dm.tbContato->beforePost = [op](DataSet& ds) {
        ComoTela([&] {
            LinhaDataSet l(ds);
            SalvarAtendimento(l, Motor::Firebird, DonoDoDetalhe(ds), *op, *ds.conexao());
        });
    };
    // The client's change stamp follows its attendances, written alone: the client's own row may hold
    // typing nobody confirmed.
    dm.tbContato->afterPost = [](DataSet& ds) {
        CarimbarCliente(*ds.conexao(), ds.FieldByName(QStringLiteral("IDCLIENTE")).value());
    };

    dm.tbContato2->onNewRecord = [](DataSet& ds) {
        ChaveDoGerador(ds, "GEN_CONTATO_ID");
        LinhaDataSet l(ds);
        NovoAtendimentoLista(l);
    };
    dm.tbContato2->beforePost = [](DataSet& ds) {
        LinhaDataSet l(ds);
        SalvarAtendimentoLista(l);
    };

    dm.tbCobranca->onNewRecord = [](DataSet& ds) {
        ChaveDoGerador(ds, "GEN_COBRANCA_ID");
        LinhaDataSet l(ds);
        // The new row is already in the dataset: the installments before it are RecordCount() - 1.
        NovaParcela(l, Motor::Firebird, LerAtendimentoDono(*ds.conexao(), ds.valorMestreAberto()), ds.RecordCount());
    };
    dm.tbCobranca->beforePost = [](DataSet& ds) {
        LinhaDataSet l(ds);
        SalvarParcela(l, Motor::Firebird);
    };

    // Its key comes from the table's trigger on insert.
    dm.tbTodo->onNewRecord = [](DataSet& ds) {
        LinhaDataSet l(ds);
        NovaTarefa(l, Motor::Firebird);
    };

    const std::pair<DataSet*, const char*> soChave[] = {
        {dm.tbContatoItem, "GEN_CONTATOITEM_ID"}, {dm.tbItem, "GEN_ITEM_ID"},
        {dm.tbCateg, "GEN_CATCLI_ID"},            {dm.tbAtendente, "GEN_TIPOATEND_ID"},
        {dm.tbTipoAnexo, "GEN_TIPOANEXO_ID"},     {dm.tbAnexo, "GEN_ANEXO_ID"},
        {dm.tbContrato, "GEN_CONTRATO_ID"},       {dm.tbClausula, "GEN_CLAUSULA_ID"},
        {dm.tbMensagem, "GEN_MENSAGEM_ID"},       {dm.tbPerfil, "GEN_PERFIL_ID"},
    };
    for (const auto& [ds, gerador] : soChave) {
        const char* g = gerador;
        ds->onNewRecord = [g](DataSet& d) { ChaveDoGerador(d, g); };
    }

    InstalarRegrasDeListas(*dm.tbItem, *dm.tbCateg, *dm.tbAtendente, *dm.qryCalendario, false);
}

void InstalarRegrasDeListas(DataSet& item, DataSet& categ, DataSet& atendente, DataSet& calendario, bool motivoMaiusculo)
{
    const std::pair<DataSet*, void (*)(Linha&)> checagens[] = {{&item, SalvarItem}, {&categ, SalvarGrupo}, {&atendente, SalvarAtendente}};
    for (const auto& [ds, regra] : checagens) {
        auto r = regra;
        ds->beforePost = [r](DataSet& d) {
            ComoTela([&] {
                LinhaDataSet l(d);
                r(l);
            });
        };
    }
    // The agenda sets its own query: one without these columns gets no note.
    calendario.onCalcFields = [motivoMaiusculo](DataSet& ds) {
        if (!ds.FieldExists(QStringLiteral("MOTIVOCONTATO")) || !ds.FieldExists(QStringLiteral("DESCRICAO")))
            return;
        QString motivo = ds.FieldByName(QStringLiteral("MOTIVOCONTATO")).asString();
        if (motivoMaiusculo)
            motivo = motivo.toUpper();
        ds.FieldByName(QStringLiteral("NOTES")).setValue(NotasAgenda(motivo, ds.FieldByName(QStringLiteral("DESCRICAO")).asString()));
    };
}

int TdmCliente::TotalClientesCadastrados()
{
    return zcFirebird->ValorUnico(QStringLiteral("SELECT COUNT(ID) AS Total FROM cliente")).toInt();
}
