// Record rules of the Firebird store of record (TdmCliente), and its client count.
#include "common/Configuracoes.h"
#include "common/Inifile.h"
#include "common/FuncoesData.h"
#include "common/FuncoesTexto.h"
#include "common/Mensagens.h"
#include "data/Regras.h"
#include "data/RegrasComuns.h"
#include "data/dmFirebird.h"

using namespace regras;

void regras::NomeDoProprioCliente(DataSet& atendimento)
{
    Campo nome = atendimento.FieldByName(QStringLiteral("NOME"));
    const Campo idCliente = atendimento.FieldByName(QStringLiteral("IDCLIENTE"));
    if (!nome.asString().isEmpty() || idCliente.isNull())
        return;
    const QVariant doCliente = atendimento.conexao()->ValorUnico(QStringLiteral("SELECT nome FROM cliente WHERE id = :id"),
                                                                 {{QStringLiteral("id"), idCliente.value()}});
    if (doCliente.isValid() && !doCliente.isNull())
        nome.setValue(doCliente);
}

namespace {

const QString kFenlor = QStringLiteral("fenlor");
const QString kConfig = QStringLiteral("Config");

// The next value of the table's generator, fetched before the row is saved (and consumed even if the
// row is abandoned). The generator name is one of the fixed names below, never a value.
void ChaveDoGerador(DataSet& ds, const char* gerador)
{
    const QVariant id = ds.conexao()->ValorUnico(
        QStringLiteral("SELECT CAST(GEN_ID(%1,1) AS INTEGER) AS ID FROM RDB$DATABASE").arg(QLatin1String(gerador)));
    if (!id.isValid() || id.isNull())
        throw ErroBanco(QStringLiteral("O gerador %1 não devolveu um valor.").arg(QLatin1String(gerador)));
    ds.FieldByName(QStringLiteral("ID")).setValue(id);
}

// CODIGO of a new client: the next sequential number when usarnumeroauto is "1", otherwise the key.
QString CodigoNovoCliente(TdmCliente& dm, const QVariant& id)
{
    if (LerIni(kFenlor, kConfig, QStringLiteral("usarnumeroauto")) != QLatin1String("1"))
        return id.toString();
    if (const std::optional<int> ultimo = LerNumeroAuto()) {
        const QString codigo = QString::number(qint64(*ultimo) + 1);
        GravarIni(kFenlor, kConfig, QStringLiteral("numeroauto"), codigo);
        return codigo;
    }
    // No usable last number. The first client of an empty database starts the sequence; the counter is
    // written too, or every later client would find it missing again and get no code at all.
    if (dm.TotalClientesCadastrados() == 0) {
        GravarIni(kFenlor, kConfig, QStringLiteral("numeroauto"), QStringLiteral("1"));
        return QStringLiteral("1");
    }
    return QString();
}

void NovoCliente(TdmCliente& dm, DataSet& ds)
{
    ChaveDoGerador(ds, "GEN_CLIENTE_ID");
    ds.FieldByName(QStringLiteral("CODIGO")).setValue(CodigoNovoCliente(dm, ds.FieldByName(QStringLiteral("ID")).value()));
    VazioSeNulo(ds, {"TELEFONE", "CELULAR", "TELEFONETRABALHO", "REDESOCIAL1", "REDESOCIAL2", "EMAIL", "CEP",
                     "ENDERECO", "ENDNUMERO", "ENDCOMPLEMENTO", "BAIRRO", "CIDADE", "UF", "CPFCNPJ", "IERG", "CAMPO1",
                     "CAMPO2", "CAMPO3", "OBSERVACOES", "PREFERENCIAS", "ATIVIDADE", "SEXO", "APELIDO",
                     "TIPOENDERECO", "INDICACAO", "ORIGEM", "ATENDENTE"});
    const QDate hoje = QDate::currentDate();
    Definir(ds, {{"ENVIAREMAIL", QStringLiteral("false")},
                 {"VIP", QStringLiteral("false")},
                 {"DATACADASTRO", hoje},
                 {"ULTIMACOMPRA", hoje},
                 {"TIPOPESSOA", QStringLiteral("FÍSICA")},
                 {"SITUACAO", QStringLiteral("Efetivo")},
                 {"SEGMENTO", QStringLiteral("Cliente")},
                 {"ESTADOCIVIL", QStringLiteral("Solteiro")},
                 {"ESCOLARIDADE", QStringLiteral("Técnico")},
                 {"PERSONALIDADE", QStringLiteral("Educado")},
                 {"RENDA", QStringLiteral("C. 4 a 10 SM")}});
    if (!ModoMantemIdentificadores())
        ds.FieldByName(QStringLiteral("GUID_CLIENTE")).setValue(GerarGUID());
}

void SalvarCliente(DataSet& ds)
{
    const QString nome = ds.FieldByName(QStringLiteral("NOME")).asString();
    if (nome.isEmpty())
        Recusar(QStringLiteral("Nome do cliente EM BRANCO. Favor corrigir.\rOperação cancelada!"));
    // During synchronisation the app's record is kept as it comes; the user is only told.
    const bool sinc = ModoSinc();
    if (nome.startsWith(QLatin1Char(' '))) {
        Msg().erro(QStringLiteral("Espaço EM BRANCO no INÍCIO do nome do cliente.\rFavor corrigir")
                   + (sinc ? QString() : QStringLiteral(" (operação cancelada)")) + QStringLiteral("!"));
        if (!sinc)
            Abort();
    }
    if (nome.endsWith(QLatin1Char(' ')) && !sinc)
        Msg().erro(QStringLiteral("Espaço EM BRANCO no FINAL do nome do cliente:\r") + nome
                   + QStringLiteral("\r\rATENÇÃO: o cadastro será importado, mas o nome deverá ser corrigido posteriormente."));
    const bool vip = ds.FieldByName(QStringLiteral("SITUACAO")).asString() == QLatin1String("Preferencial");
    Definir(ds, {{"NOMESEMACENTO", RemoveAcentos(nome)},
                 {"UPDATED", DataHoraNumero()},
                 {"VIP", vip ? QStringLiteral("true") : QStringLiteral("False")}});
    VazioSeNulo(ds, {"ATENDENTE"});
}

void NovoAtendimento(TdmCliente& dm, DataSet& ds)
{
    ChaveDoGerador(ds, "GEN_CONTATO_ID");
    const QTime agora = HoraAgora();
    Definir(ds, {{"DATACONTATO", QDate::currentDate()},
                 {"HORACONTATO", agora},
                 {"HORAFINAL", HoraFinalPadrao(agora, 60)},
                 {"SITUACAO", QStringLiteral("Aguardando")},
                 {"TIPOCONTATO", QStringLiteral("Telefone")},
                 {"AGENDADO", QStringLiteral("False")},
                 {"PRAZO_PARCELAS", QStringLiteral("à vista")}});
    VazioSeNulo(ds, {"OBSERVACAO", "DESCRICAO", "CAMPO1", "CAMPO2", "NOTA", "ATENDENTE"});
    ds.FieldByName(QStringLiteral("IDXSATISF")).setValue(0);
    if (!ModoSinc())
        Definir(ds, {{"GUID_CLIENTE", ValorAtual(dm.tbCliente, QStringLiteral("GUID_CLIENTE"))},
                     {"GUID_CONTATO", GerarGUID()}});
    Definir(ds, {{"VALORTOTAL2", 0}, {"NUMPARCELAS", 0}, {"PARCELASPAGAS", 0}});
}

void SalvarAtendimento(TdmCliente& dm, DataSet& ds)
{
    // Only when a client is current: an attendance saved without one keeps the owner it has, and takes
    // the name of that owner, not of a client current on some screen.
    if (!ModoMantemIdentificadores() && TemLinhaAtual(dm.tbCliente))
        Definir(ds, {{"IDCLIENTE", ValorAtual(dm.tbCliente, QStringLiteral("ID"))},
                     {"NOME", ValorAtual(dm.tbCliente, QStringLiteral("NOME"))}});
    else
        NomeDoProprioCliente(ds);
    VazioSeNulo(ds, {"OBSERVACAO", "DESCRICAO", "CAMPO1", "CAMPO2", "NOTA", "ATENDENTE"});
    if (ds.FieldByName(QStringLiteral("AGENDADO")).isNull())
        ds.FieldByName(QStringLiteral("AGENDADO")).setValue(QStringLiteral("False"));
    ZeroSeNulo(ds, {"VALORTOTAL2", "NUMPARCELAS", "PARCELASPAGAS"});
    ds.FieldByName(QStringLiteral("UPDATED")).setValue(DataHoraNumero());
    DerivarHorarios(ds);
}

// The client's change stamp follows its attendances; saving it runs its own rules again.
void AtendimentoSalvo(TdmCliente& dm)
{
    DataSet* cliente = dm.tbCliente;
    if (!TemLinhaAtual(cliente))
        return;
    cliente->Edit();
    cliente->FieldByName(QStringLiteral("UPDATED")).setValue(DataHoraNumero());
    cliente->Post();
}

void NovaParcela(TdmCliente& dm, DataSet& ds)
{
    ChaveDoGerador(ds, "GEN_COBRANCA_ID");
    // The new row is already in the dataset: the installments before it are RecordCount() - 1.
    const int anteriores = ds.RecordCount() - 1;
    Definir(ds, {{"NUMPARCELA", QString::number(anteriores + 1)},
                 {"IDCLIENTE", ValorAtual(dm.tbCliente, QStringLiteral("ID"))},
                 {"IDCONTATO", ValorAtual(dm.tbContato, QStringLiteral("ID"))},
                 {"ATENDENTE", TextoVazio()},
                 {"VALOR", 0},
                 {"VALORPAGO", 0},
                 {"CUSTO", 0},
                 {"GUID_CLIENTE", ValorAtual(dm.tbCliente, QStringLiteral("GUID_CLIENTE"))},
                 {"GUID_CONTATO", ValorAtual(dm.tbContato, QStringLiteral("GUID_CONTATO"))},
                 {"GUID_COBRANCA", GerarGUID()}});
}

void SalvarParcela(DataSet& ds)
{
    const QDate vencimento = ds.FieldByName(QStringLiteral("DATAVENCTO")).asDate();
    ds.FieldByName(QStringLiteral("DATAFULLVENC")).setValue(vencimento.isValid() ? QVariant(NumeroVencimento32(vencimento)) : QVariant());
    VazioSeNulo(ds, {"ATENDENTE"});
}

} // namespace

void InstalarRegras(TdmCliente& dm)
{
    TdmCliente* m = &dm;

    dm.tbCliente->onNewRecord = [m](DataSet& ds) { NovoCliente(*m, ds); };
    dm.tbCliente->beforePost = [](DataSet& ds) { SalvarCliente(ds); };

    dm.tbContato->onNewRecord = [m](DataSet& ds) { NovoAtendimento(*m, ds); };
    dm.tbContato->beforePost = [m](DataSet& ds) { SalvarAtendimento(*m, ds); };
    dm.tbContato->afterPost = [m](DataSet&) { AtendimentoSalvo(*m); };

    dm.tbContato2->onNewRecord = [](DataSet& ds) {
        ChaveDoGerador(ds, "GEN_CONTATO_ID");
        Definir(ds, {{"VALORTOTAL2", 0}, {"NUMPARCELAS", 0}, {"PARCELASPAGAS", 0}});
    };
    dm.tbContato2->beforePost = [](DataSet& ds) { ds.FieldByName(QStringLiteral("UPDATED")).setValue(DataHoraNumero()); };

    dm.tbCobranca->onNewRecord = [m](DataSet& ds) { NovaParcela(*m, ds); };
    dm.tbCobranca->beforePost = [](DataSet& ds) { SalvarParcela(ds); };

    // Its key comes from the table's trigger on insert.
    dm.tbTodo->onNewRecord = [](DataSet& ds) {
        Definir(ds, {{"DATA", QDate::currentDate()}, {"CHK", QStringLiteral("False")}});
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

int TdmCliente::TotalClientesCadastrados()
{
    return zcFirebird->ValorUnico(QStringLiteral("SELECT COUNT(ID) AS Total FROM cliente")).toInt();
}
