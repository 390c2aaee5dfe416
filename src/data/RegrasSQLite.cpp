// Record rules of the SQLite store (TdmClienteSQL), the previous version's layout used by the export to it.
// Keys are the database's own (autoincrement), never fetched.
#include "common/FuncoesData.h"
#include "common/FuncoesTexto.h"
#include "common/Mensagens.h"
#include "data/Regras.h"
#include "data/RegrasComuns.h"
#include "data/dmSQLite.h"

using namespace regras;

namespace {

// A global identifier is missing when null or empty (what the back-fill counts as missing too).
bool SemIdentificador(const Campo& c)
{
    return c.asString().trimmed().isEmpty();
}

QString CodigoNovoCliente(TdmClienteSQL& dm)
{
    try {
        return QString::number(dm.GetLastSequence(QStringLiteral("cliente")) + 1);
    } catch (const ErroBanco&) {
        // No sequence yet: only an empty store may start at 1.
        const bool vazio = dm.zcSQLite->ValorUnico(QStringLiteral("SELECT COUNT(ID) FROM cliente")).toInt() == 0;
        return vazio ? QStringLiteral("1") : QString();
    }
}

void NovoCliente(TdmClienteSQL& dm, DataSet& ds)
{
    ds.FieldByName(QStringLiteral("CODIGO")).setValue(CodigoNovoCliente(dm));
    VazioSeNulo(ds, {"TELEFONE", "CELULAR", "TELEFONETRABALHO", "REDESOCIAL1", "REDESOCIAL2", "EMAIL", "CEP",
                     "ENDERECO", "ENDNUMERO", "ENDCOMPLEMENTO", "BAIRRO", "CIDADE", "UF", "CPFCNPJ", "IERG", "CAMPO1",
                     "CAMPO2", "CAMPO3", "OBSERVACOES", "PREFERENCIAS", "ATIVIDADE", "SEXO", "APELIDO",
                     "TIPOENDERECO", "INDICACAO", "ORIGEM"});
    const QDate hoje = QDate::currentDate();
    Definir(ds, {{"ENVIAREMAIL", false},
                 {"VIP", false},
                 {"DATACADASTRO", hoje},
                 {"ULTIMACOMPRA", hoje},
                 {"TIPOPESSOA", QStringLiteral("FÍSICA")},
                 {"SITUACAO", QStringLiteral("Efetivo")},
                 {"SEGMENTO", QStringLiteral("Cliente")},
                 {"ESTADOCIVIL", QStringLiteral("Solteiro")},
                 {"ESCOLARIDADE", QStringLiteral("Técnico")},
                 {"PERSONALIDADE", QStringLiteral("Educado")},
                 {"RENDA", QStringLiteral("C. 4 a 10 SM")},
                 {"GUID_CLIENTE", GerarGUID()}});
}

void SalvarCliente(DataSet& ds)
{
    const QString nome = ds.FieldByName(QStringLiteral("NOME")).asString();
    if (nome.isEmpty())
        Recusar(QStringLiteral("Nome do cliente EM BRANCO. Favor corrigir.\rOperação cancelada!"));
    const QString corrigir = QStringLiteral("\r\rFavor corrigir (operação cancelada)!");
    if (nome.startsWith(QLatin1Char(' ')))
        Recusar(QStringLiteral("Espaço EM BRANCO no INÍCIO do nome do cliente:\r") + nome + corrigir);
    if (nome.endsWith(QLatin1Char(' ')))
        Recusar(QStringLiteral("Espaço EM BRANCO no FINAL do nome do cliente:\r") + nome + corrigir);
    const qint64 agora = DataHoraNumero();
    Definir(ds, {{"NOMESEMACENTO", RemoveAcentos(nome)},
                 {"UPDATED", agora},
                 {"LAST_ACCESS", agora},
                 {"VIP", ds.FieldByName(QStringLiteral("SITUACAO")).asString() == QLatin1String("Preferencial")}});
    if (SemIdentificador(ds.FieldByName(QStringLiteral("GUID_CLIENTE"))))
        ds.FieldByName(QStringLiteral("GUID_CLIENTE")).setValue(GerarGUID());
    // A row not yet inserted has no key to copy; it keeps its code empty rather than storing "".
    Campo id = ds.FieldByName(QStringLiteral("ID"));
    if (ds.FieldByName(QStringLiteral("CODIGO")).isNull() && !id.isNull())
        ds.FieldByName(QStringLiteral("CODIGO")).setValue(id.asString());
}

void NovoAtendimento(TdmClienteSQL& dm, DataSet& ds)
{
    const QTime agora = HoraAgora();
    Definir(ds, {{"DATACONTATO", QDate::currentDate()},
                 {"HORACONTATO", agora},
                 {"HORAFINAL", HoraFinalPadrao(agora, 60)},
                 {"IDCLIENTE", ValorAtual(dm.tbCliente, QStringLiteral("ID"))},
                 {"MOTIVOCONTATO", QStringLiteral("Agendamento")},
                 {"SITUACAO", QStringLiteral("Aguardando")},
                 {"GUID_CLIENTE", ValorAtual(dm.tbCliente, QStringLiteral("GUID_CLIENTE"))},
                 {"GUID_CONTATO", GerarGUID()},
                 {"VALORTOTAL2", 0},
                 {"NUMPARCELAS", 0},
                 {"PARCELASPAGAS", 0}});
}

void SalvarAtendimento(TdmClienteSQL& dm, DataSet& ds)
{
    ds.FieldByName(QStringLiteral("UPDATED")).setValue(DataHoraNumero());
    // Only when a client is current: an attendance saved without one keeps the owner it has. The name is
    // the current client's only when that client is the attendance's own; otherwise it is its own client's.
    const QVariant idAtual = ValorAtual(dm.tbCliente, QStringLiteral("ID"));
    const Campo idCliente = ds.FieldByName(QStringLiteral("IDCLIENTE"));
    const bool doClienteAtual = TemLinhaAtual(dm.tbCliente) && (idCliente.isNull() || idCliente.asString() == idAtual.toString());
    if (doClienteAtual)
        ds.FieldByName(QStringLiteral("NOME")).setValue(ValorAtual(dm.tbCliente, QStringLiteral("NOME")));
    else
        NomeDoProprioCliente(ds);
    // The same for the client's GUID: another client being current elsewhere says nothing of this one.
    if (doClienteAtual) {
        const QVariant guid = ValorAtual(dm.tbCliente, QStringLiteral("GUID_CLIENTE"));
        Campo guidCliente = ds.FieldByName(QStringLiteral("GUID_CLIENTE"));
        if (guidCliente.asString() != guid.toString() || guidCliente.isNull() != guid.isNull())
            guidCliente.setValue(guid);
    }
    DerivarHorarios(ds);
    Campo guidContato = ds.FieldByName(QStringLiteral("GUID_CONTATO"));
    if (SemIdentificador(guidContato) || guidContato.asString().compare(QLatin1String("null"), Qt::CaseInsensitive) == 0)
        guidContato.setValue(GerarGUID());
}

void NovaParcela(TdmClienteSQL& dm, DataSet& ds)
{
    // The new row is already in the dataset: the installments before it are RecordCount() - 1.
    const int anteriores = ds.RecordCount() - 1;
    Definir(ds, {{"NUMPARCELA", QString::number(anteriores + 1)},
                 {"IDCLIENTE", ValorAtual(dm.tbCliente, QStringLiteral("ID"))},
                 {"IDCONTATO", ValorAtual(dm.tbContato, QStringLiteral("ID"))},
                 {"VALOR", 0},
                 {"VALORPAGO", 0},
                 {"CUSTO", 0},
                 {"SITUACAO", QStringLiteral("pendente")},
                 {"GUID_CLIENTE", ValorAtual(dm.tbCliente, QStringLiteral("GUID_CLIENTE"))},
                 {"GUID_CONTATO", ValorAtual(dm.tbContato, QStringLiteral("GUID_CONTATO"))},
                 {"GUID_COBRANCA", GerarGUID()}});
}

void SalvarParcela(DataSet& ds)
{
    const QDate vencimento = ds.FieldByName(QStringLiteral("DATAVENCTO")).asDate();
    ds.FieldByName(QStringLiteral("DATAFULLVENC")).setValue(vencimento.isValid() ? QVariant(NumeroVencimento(vencimento)) : QVariant());
    if (SemIdentificador(ds.FieldByName(QStringLiteral("GUID_COBRANCA"))))
        ds.FieldByName(QStringLiteral("GUID_COBRANCA")).setValue(GerarGUID());
}

} // namespace

void InstalarRegras(TdmClienteSQL& dm)
{
    TdmClienteSQL* m = &dm;

    dm.tbCliente->onNewRecord = [m](DataSet& ds) { NovoCliente(*m, ds); };
    dm.tbCliente->beforePost = [](DataSet& ds) { SalvarCliente(ds); };

    dm.tbContato->onNewRecord = [m](DataSet& ds) { NovoAtendimento(*m, ds); };
    dm.tbContato->beforePost = [m](DataSet& ds) { SalvarAtendimento(*m, ds); };

    dm.tbCobranca->onNewRecord = [m](DataSet& ds) { NovaParcela(*m, ds); };
    dm.tbCobranca->beforePost = [](DataSet& ds) { SalvarParcela(ds); };

    dm.tbTodo->onNewRecord = [](DataSet& ds) { Definir(ds, {{"DATA", QDate::currentDate()}, {"CHK", false}}); };

    InstalarRegrasDeListas(*dm.tbItem, *dm.tbCateg, *dm.tbAtendente, *dm.qryCalendario, true);
}
