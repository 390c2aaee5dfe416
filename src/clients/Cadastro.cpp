/*
 * Holds the rules behind the client registration screen. Free functions do the lookups, counts,
 * address text and button states. CadastroCliente works on the client set (tbCliente) and the
 * attendance set (tbContato) of TdmCliente, shows its messages through Msg() and returns
 * ResultadoCadastro with the field to focus. The members m_atendimentoNovo, m_novoNaoConfirmado,
 * m_terminoManual and m_inserido carry state between calls. NovoAtendimento stores the row and
 * reopens it for editing; ConfirmarAtendimento then checks it, saves it through
 * SalvarAtendimentoPendente and stamps the client through CarimbarUltimaCompra.
 */
#include "clients/Cadastro.h"
#include "data/TextoPortugues.h"
#include "data/ContagemParcelas.h"
#include "clients/Clientes.h"
#include "data/RegrasCliente.h"
#include "data/RegrasComuns.h"
#include "common/FuncoesData.h"
#include "common/FuncoesTexto.h"
#include "common/Configuracoes.h"
#include "common/Inifile.h"
#include "common/Mensagens.h"
#include "data/TdmCliente.h"

#include <QSqlQuery>
#include <algorithm>

namespace {

// Yes is button 0 and No is button 1, so a result of 0 means Yes.
const QString kSim = QStringLiteral("&Sim");
const QString kNao = QStringLiteral("&Não");

// A Yes/No box; true for Yes.
bool perguntar(TipoMensagem tipo, const QString& titulo, const QString& texto, bool naoPadrao)
{
    // naoPadrao makes No (index 1) the default, so pressing Enter does not answer Yes.
    return Msg().mostrar({tipo, titulo, texto, {kSim, kNao}, naoPadrao ? 1 : 0}) == 0;
}

// "Sim" deletes or discards: "Não" is the default (Mensagem::destrutiva).
bool perguntarDestrutiva(TipoMensagem tipo, const QString& texto)
{
    return Msg().mostrar({tipo, {}, texto, {kSim, kNao}, 1, true}) == 0;
}

// Gives empty text when the set is closed or has no row, so callers can read a field without
// checking the set's state first.
QString texto(DataSet* ds, const char* campo)
{
    if (!ds->Active() || ds->IsEmpty())
        return QString();
    return ds->FieldByName(QLatin1String(campo)).asString();
}

// There is a row to write to when one is being inserted or edited, or when the open set is not
// empty.
bool temLinha(const DataSet* ds) { return ds->Active() && (ds->EmEdicao() || !ds->IsEmpty()); }

// Edit is called only when the set is not already editing, so an insert in progress stays an
// insert.
void editar(DataSet* ds)
{
    if (!ds->EmEdicao())
        ds->Edit();
}

// Installments of the current attendance as stored (the detail set follows the attendance).
int parcelasDoAtendimento(TdmCliente& dm, const QVariant& id)
{
    // A missing or null id gives 0 without a query.
    if (!id.isValid() || id.isNull())
        return 0;
    return dm.zcFirebird->ValorUnico(QStringLiteral("SELECT COUNT(*) FROM cobranca WHERE idcontato = :id"), {{QStringLiteral("id"), id}}).toInt();
}

} // namespace

// Empty, null or blank gives 1, and any number above 1 also gives 1; anything else is kept. For
// example "5" becomes 1, "0" stays "0", and text that is not a number stays as it is.
QVariant IdServerDesktop(const QVariant& atual)
{
    if (!atual.isValid() || atual.isNull() || atual.toString().trimmed().isEmpty())
        return 1;
    bool ok = false;
    const qlonglong n = atual.toLongLong(&ok);
    if (ok && n > 1)
        return 1;
    return atual;
}

void AjustarIdServer(DataSet& ds)
{
    Campo c = ds.FieldByName(QStringLiteral("ID_SERVER"));
    const QVariant atual = c.value();
    const QVariant novo = IdServerDesktop(atual);
    // The field is written only when the value differs or is null.
    if (novo != atual || atual.isNull())
        c.setValue(novo);
}

// Only a CEP of 8 or 9 characters is sent to the lookup.
bool CepAceitoParaBusca(const QString& cep) { return cep.size() == 8 || cep.size() == 9; }

bool EnterBuscaCep(bool internet, const QString& cep, const QString& endereco)
{
    // Enter looks up the CEP only when online, with more than 2 characters typed and an address
    // still under 3 characters. For example CEP "123" with an empty address gives true, so an
    // address already filled is not overwritten.
    return internet && cep.size() > 2 && endereco.size() < 3;
}

QString EnderecoCobranca(const QString& endereco, const QString& numero, const QString& bairro)
{
    // Parts are joined even when empty: "Rua A", "" and "Centro" give "Rua A, , Centro".
    return endereco + QStringLiteral(", ") + numero + QStringLiteral(", ") + bairro;
}

QString EnderecoDoCep(const QString& tipoLogradouro, const QString& logradouro)
{
    // The outer trim drops the space when either part is empty.
    return (tipoLogradouro.trimmed() + QLatin1Char(' ') + logradouro.trimmed()).trimmed();
}

QStringList OrigensIndicacao()
{
    return {QStringLiteral("WhatsApp"), QStringLiteral("Facebook"), QStringLiteral("Instagram"), QStringLiteral("Google"),
            QStringLiteral("Panfleto"), QStringLiteral("Cartão de Visita"), QStringLiteral("Rádio")};
}

QStringList BuscarNomesIndicacao(Conexao& c, const QString& filtro, int limite)
{
    // The limit is our own number, never typed by the user; the filter is bound. Ordered by name as
    // Portuguese orders it, so the name's index walks the rows and the statement stops at the limit; the
    // filter ignores case and accents ("joao" offers "João").
    const int n = std::clamp(limite, 1, 10000);
    // The clamped number goes into FIRST: 0 becomes 1 and 20000 becomes 10000.
    const QString base = QStringLiteral("SELECT FIRST %1 nome FROM cliente").arg(n);
    const QString ordem = QStringLiteral(" ORDER BY ") + OrdemNomeCliente(c.motor());
    // A blank filter reads the first names with no WHERE clause.
    QSqlQuery q = filtro.trimmed().isEmpty()
        ? c.Consultar(base + ordem)
        : c.Consultar(base + QStringLiteral(" WHERE ") + CondicaoNomeCliente(c.motor(), true, QStringLiteral("filtro")) + ordem,
                      {{QStringLiteral("filtro"), ValorCondicaoTexto(c.motor(), filtro.trimmed(), true)}});
    QStringList r;
    while (q.next())
        r << q.value(0).toString();
    return r;
}

QStringList HorariosAtendimento()
{
    QStringList r;
    // Half-hour slots from 06:00 to 22:30, 34 entries in all.
    for (int h = 6; h <= 22; ++h)
        r << QStringLiteral("%1:00").arg(h, 2, 10, QLatin1Char('0')) << QStringLiteral("%1:30").arg(h, 2, 10, QLatin1Char('0'));
    return r;
}

void AbrirDadosCadastro(TdmCliente& dm, const QVariant& idCliente)
{
    // The client is loaded only when an id is given; each set is then opened only if it is not
    // open already.
    if (idCliente.isValid() && !idCliente.isNull())
        AbrirCliente(dm, idCliente.toInt());
    for (DataSet* ds : {dm.tbCliente, dm.tbContato, dm.tbCobranca, dm.tbContatoItem, dm.tbAnexo})
        if (!ds->Active())
            ds->Open();
}

QStringList ListaAtendentes(TdmCliente& dm)
{
    QSqlQuery q = dm.zcFirebird->Consultar(QStringLiteral("SELECT atendente FROM atendente ORDER BY atendente"));
    QStringList r;
    while (q.next())
        r << q.value(0).toString();
    return r;
}

QStringList ListaGrupos(TdmCliente& dm)
{
    QSqlQuery q = dm.zcFirebird->Consultar(QStringLiteral("SELECT grupo FROM catcli ORDER BY grupo"));
    // "Geral" always comes first, and the same name from the table is skipped so it is not listed
    // twice.
    QStringList r{QStringLiteral("Geral")};
    while (q.next())
        if (q.value(0).toString() != QLatin1String("Geral"))
            r << q.value(0).toString();
    return r;
}

ContadoresAtendimento ContarAtendimento(TdmCliente& dm)
{
    ContadoresAtendimento r;
    Conexao& c = *dm.zcFirebird;
    const QVariant cliente = regras::ValorAtual(dm.tbCliente, QStringLiteral("ID"));
    // Attendances are counted only when a client is current.
    if (!cliente.isNull())
        r.atendimentos = c.ValorUnico(QStringLiteral("SELECT COUNT(*) FROM contato WHERE idcliente = :id"), {{QStringLiteral("id"), cliente}}).toInt();
    const QVariant atend = regras::ValorAtual(dm.tbContato, QStringLiteral("ID"));
    // With no current attendance, the item and installment counters keep their defaults.
    if (atend.isNull())
        return r;
    const Parametros p{{QStringLiteral("id"), atend}};
    r.itens = c.ValorUnico(QStringLiteral("SELECT COUNT(*) FROM contato_item WHERE idcontato = :id"), p).toInt();
    // The installment counters are the billing screens' own, so both show the same numbers.
    const ContagemParcelas n = ContarParcelas(c, atend);
    r.pendentes = n.pendentes();
    r.recebidas = n.recebidas;
    return r;
}

bool NomeClienteExiste(TdmCliente& dm, const QString& nome)
{
    // The name must match exactly. An invalid result means no row came back.
    return dm.zcFirebird->ValorUnico(QStringLiteral("SELECT FIRST 1 NOME FROM cliente WHERE NOME = :nome"), {{QStringLiteral("nome"), nome}}).isValid();
}

ResultadoCpf ConsultarCpfCnpj(TdmCliente& dm, const QString& cpfCnpj)
{
    // Text of 10 characters or fewer is not looked up, so partial typing never reaches the
    // database.
    if (cpfCnpj.size() <= 10)
        return ResultadoCpf::NaoConsultado;
    const QVariant v = dm.zcFirebird->ValorUnico(QStringLiteral("SELECT FIRST 1 CPFCNPJ FROM cliente WHERE CPFCNPJ = :cpf"),
                                                 {{QStringLiteral("cpf"), cpfCnpj}});
    return v.isValid() ? ResultadoCpf::Encontrado : ResultadoCpf::NaoEncontrado;
}

EstadoBotoesCliente BotoesCliente(const DataSet& cliente)
{
    EstadoBotoesCliente b;
    const bool ativo = cliente.Active();
    // While the client is being edited, only confirm and cancel are set and the method returns
    // early.
    if (ativo && cliente.EmEdicao()) {
        b.confirmar = b.cancelar = true;
        return b;
    }
    b.novo = ativo;
    b.excluir = ativo && !cliente.IsEmpty();
    return b;
}

EstadoBotoesAtendimento BotoesAtendimento(const DataSet& cliente, const DataSet& atendimento)
{
    EstadoBotoesAtendimento b;
    const bool existem = atendimento.Active() && !atendimento.IsEmpty();
    // While editing, adding items, next and generating installments are also enabled with confirm
    // and cancel.
    if (atendimento.Active() && atendimento.EmEdicao()) {
        b.confirmar = b.cancelar = true;
        b.incluir = b.proximo = b.gerar = true;
    } else {
        // Without a client "Novo" still answers, with the message that one is needed.
        b.novo = true;
        b.excluir = existem;
        b.incluir = b.proximo = b.gerar = existem;
    }
    return b;
}

// ---------------------------------------------------------------- client

bool CadastroCliente::SemAlteracoesPendentes()
{
    const DataSet* c = m_dm.tbCliente;
    const DataSet* a = m_dm.tbContato;
    // Pending changes in either set stop the action, with a warning.
    if ((c->Active() && c->Modificado()) || (a->Active() && a->Modificado())) {
        Msg().aviso(QStringLiteral("Confirme ou cancele as alterações!"));
        return false;
    }
    return true;
}

bool CadastroCliente::ClienteSemAlteracoes()
{
    const DataSet* c = m_dm.tbCliente;
    if (c->Active() && c->Modificado()) {
        Msg().aviso(QStringLiteral("Confirme ou cancele as alterações!"));
        return false;
    }
    return true;
}

bool CadastroCliente::NavegarCliente(const std::function<void()>& mover)
{
    // The move runs only when nothing is pending; edits left unchanged are cancelled first so the
    // cursor can leave.
    if (!SemAlteracoesPendentes())
        return false;
    // A row put in edit mode and left unchanged is simply left.
    for (DataSet* ds : {m_dm.tbContato, m_dm.tbCliente})
        if (ds->Active() && ds->EmEdicao())
            ds->Cancel();
    mover();
    return true;
}

ResultadoCadastro CadastroCliente::NovoCliente()
{
    DataSet* c = m_dm.tbCliente;
    if (!c->Active())
        c->Open();
    // When both sets have changes, the client's confirm gets focus first.
    if (c->Modificado() || (m_dm.tbContato->Active() && m_dm.tbContato->Modificado())) {
        const bool doCliente = c->Modificado();
        // Called only for its warning; its result is already known to be false.
        SemAlteracoesPendentes();
        return {false, doCliente ? FocoCadastro::ConfirmarCliente : FocoCadastro::ConfirmarAtendimento};
    }
    for (DataSet* ds : {m_dm.tbContato, c})
        if (ds->Active() && ds->EmEdicao())
            ds->Cancel();
    // Unchanged edits in both sets were cancelled just before, so the insert starts from a clean
    // state.
    c->Insert();
    return {true, FocoCadastro::Nome};
}

bool CadastroCliente::NomeRepetidoDescartado()
{
    DataSet* c = m_dm.tbCliente;
    // Runs only while a new client is being inserted.
    if (!c->Active() || c->State() != EstadoDataSet::Insercao)
        return false;
    const QString nome = c->FieldByName(QStringLiteral("NOME")).asString();
    if (nome.isEmpty() || !NomeClienteExiste(m_dm, nome))
        return false;
    // Yes keeps the repeated name and returns false; No cancels the insert and returns true.
    if (perguntar(TipoMensagem::Aviso, QStringLiteral("Confirmar"),
                  QStringLiteral("O nome do cliente já existe no banco de dados.\r\rDeseja cadastrar este nome repetido?"), true))
        return false;
    c->Cancel();
    return true;
}

ResultadoCadastro CadastroCliente::ConfirmarCliente()
{
    DataSet* c = m_dm.tbCliente;
    if (!c->Active() || !c->EmEdicao())
        return {false, FocoCadastro::Nenhum};
    // digitacaoAceita is optional. When it is set and rejects the typing, the method stops without
    // a message of its own.
    if (digitacaoAceita && !digitacaoAceita(c))
        return {false, FocoCadastro::Nenhum};
    const QString email = c->FieldByName(QStringLiteral("EMAIL")).asString();
    // An empty e-mail is allowed; only text that is filled in is checked.
    if (!email.isEmpty() && !ValidaEmail(email)) {
        Msg().erro(QStringLiteral("E-mail do cliente INCORRETO!\r\rDúvidas: contate o Suporte."));
        return {false, FocoCadastro::Nenhum};
    }
    // ID_SERVER is adjusted before Post, so the stored row carries the adjusted value.
    AjustarIdServer(*c);
    // Read before Post, since Post changes the set's state.
    const bool inserindo = c->State() == EstadoDataSet::Insercao;
    try {
        c->Post();
    } catch (const Abortar&) {
        return {false, FocoCadastro::Nenhum};
    }
    // The client list query is refreshed only after an insertion, so the new client shows up in
    // it.
    if (inserindo && m_dm.qryCliente->Active())
        m_dm.qryCliente->Refresh();
    return {true, FocoCadastro::Nenhum};
}

bool CadastroCliente::CancelarCliente()
{
    DataSet* c = m_dm.tbCliente;
    if (!c->Active() || !c->EmEdicao())
        return false;
    if (!perguntarDestrutiva(TipoMensagem::Aviso, QStringLiteral("Deseja cancelar as alterações?")))
        return false;
    c->Cancel();
    return true;
}

bool CadastroCliente::ExcluirCliente()
{
    DataSet* c = m_dm.tbCliente;
    // Nothing is deleted while the set is empty or being edited.
    if (!c->Active() || c->IsEmpty() || c->EmEdicao())
        return false;
    if (!perguntarDestrutiva(TipoMensagem::Confirmacao, QStringLiteral("Confirma a exclusão deste cadastro?")))
        return false;
    // The check for attendances comes after the confirmation question, so the user answers Yes and
    // is then told to delete the attendances first.
    if (m_dm.tbContato->Active() && !m_dm.tbContato->IsEmpty()) {
        Msg().aviso(QStringLiteral("Apague os atendimentos antes de apagar este cadastro!"));
        return false;
    }
    c->Delete();
    if (m_dm.qryCliente->Active())
        m_dm.qryCliente->Refresh();
    return true;
}

ResultadoCpf CadastroCliente::ChecarCpfCnpj()
{
    // NaoConsultado, for short text, shows no message at all.
    const ResultadoCpf r = ConsultarCpfCnpj(m_dm, texto(m_dm.tbCliente, "CPFCNPJ"));
    if (r == ResultadoCpf::NaoEncontrado)
        Msg().notificar(QStringLiteral("CPF/CNPJ NÃO encontrado!"));
    else if (r == ResultadoCpf::Encontrado)
        // Neither answer changes the record: the user only wanted to know.
        perguntar(TipoMensagem::Aviso, QStringLiteral("Confirmar"),
                  QStringLiteral("Este número de CPF/CNPJ já existe no banco de dados.\r\rDeseja continuar o cadastro?"), true);
    return r;
}

bool CadastroCliente::EditarCliente()
{
    DataSet* c = m_dm.tbCliente;
    if (!temLinha(c))
        return false;
    editar(c);
    return true;
}

void CadastroCliente::AplicarEndereco(const QString& tipoLogradouro, const QString& logradouro, const QString& bairro,
                                      const QString& cidade, const QString& uf)
{
    // When there is no client row, EditarCliente returns false and the address is dropped.
    if (!EditarCliente())
        return;
    DataSet* c = m_dm.tbCliente;
    c->FieldByName(QStringLiteral("ENDERECO")).setValue(EnderecoDoCep(tipoLogradouro, logradouro));
    c->FieldByName(QStringLiteral("BAIRRO")).setValue(bairro);
    c->FieldByName(QStringLiteral("CIDADE")).setValue(cidade);
    c->FieldByName(QStringLiteral("UF")).setValue(uf.toUpper());
}

void CadastroCliente::MesmoEnderecoMarcado()
{
    DataSet* c = m_dm.tbCliente;
    // The billing address is filled only while it is empty; text already there is kept.
    if (!temLinha(c) || !c->FieldByName(QStringLiteral("ENDCOBRANCA")).asString().isEmpty())
        return;
    editar(c);
    c->FieldByName(QStringLiteral("ENDCOBRANCA"))
        .setValue(EnderecoCobranca(texto(c, "ENDERECO"), texto(c, "ENDNUMERO"), texto(c, "BAIRRO")));
}

// ---------------------------------------------------------------- attendances

void CadastroCliente::garantirGuidCliente()
{
    DataSet* c = m_dm.tbCliente;
    const QString guid = c->FieldByName(QStringLiteral("GUID_CLIENTE")).asString();
    // An empty value or the literal "null" in any case gets a fresh GUID.
    if (!guid.isEmpty() && guid.compare(QLatin1String("null"), Qt::CaseInsensitive) != 0)
        return;
    editar(c);
    c->FieldByName(QStringLiteral("GUID_CLIENTE")).setValue(GerarGUID());
    // This Post stores the client row. Callers first make sure the client has no unconfirmed
    // typing, so only the new GUID gets stored with it.
    c->Post();
}

ResultadoCadastro CadastroCliente::NovoAtendimento()
{
    DataSet* c = m_dm.tbCliente;
    DataSet* a = m_dm.tbContato;
    // The client must be confirmed before an attendance can start.
    if (c->Active() && c->EmEdicao()) {
        Msg().aviso(QStringLiteral("Confirme as alterações no cadastro do cliente antes de incluir o atendimento!"));
        return {false, FocoCadastro::ConfirmarCliente};
    }
    // Empty when there is no client row or its name is blank.
    if (texto(c, "NOME").isEmpty()) {
        Msg().erro(QStringLiteral("REGISTRO DO CLIENTE INEXISTENTE !\rÉ necessário cadastrar ou selecionar um cliente antes de incluir o atendimento."));
        return {false, FocoCadastro::Nenhum};
    }
    // An attendance already open is not replaced; focus goes to its confirm, with a warning only
    // if it was changed.
    if (a->EmEdicao()) {
        if (a->Modificado())
            Msg().aviso(QStringLiteral("Confirme ou cancele as alterações!"));
        return {false, FocoCadastro::ConfirmarAtendimento};
    }
    garantirGuidCliente();
    if (!a->Active())
        a->Open();
    a->Insert();
    // The type last confirmed is offered; "Agendamento" is used when none was saved.
    const QString tipo = LerIni(QStringLiteral("fenlor"), QStringLiteral("Cadastro"), QStringLiteral("TipoAtendimento"));
    a->FieldByName(QStringLiteral("MOTIVOCONTATO")).setValue(tipo.isEmpty() ? QStringLiteral("Agendamento") : tipo);
    AjustarIdServer(*a);
    try {
        // The new row is stored at once and then put back in edit for the user to fill. If the
        // save is refused, focus goes to the type field.
        a->Post();
    } catch (const Abortar&) {
        return {false, FocoCadastro::TipoAtendimento};
    }
    a->Edit();
    // Remembered as it was stored, so that Cancel can tell an attendance nobody touched.
    m_atendimentoNovo = a->FieldByName(QStringLiteral("ID")).value();
    // Marks this id until its first confirm, which SalvarAtendimentoPendente counts as the
    // insertion.
    m_novoNaoConfirmado = m_atendimentoNovo;
    return {true, FocoCadastro::TipoAtendimento};
}

ResultadoCadastro CadastroCliente::ConfirmarAtendimento()
{
    DataSet* a = m_dm.tbContato;
    // Needs an open set holding a row or editing one.
    if (!a->Active() || (a->IsEmpty() && !a->EmEdicao()))
        return {false, FocoCadastro::Nenhum};
    // The client's own typing is confirmed on its own tab, never stored along with the attendance.
    if (!ClienteSemAlteracoes())
        return {false, FocoCadastro::ConfirmarCliente};
    const double valor = a->FieldByName(QStringLiteral("VALORTOTAL2")).asFloat();
    const int parcelas = a->FieldByName(QStringLiteral("NUMPARCELAS")).asInteger();
    // A value of zero with installments stops here. For example, value 0 with 3 installments sets
    // the value to 0 and focuses it.
    if (valor == 0 && parcelas > 0) {
        Msg().aviso(QStringLiteral("Não foi informado o VALOR para geração das parcelas!"));
        if (a->EmEdicao())
            a->FieldByName(QStringLiteral("VALORTOTAL2")).setValue(0);
        return {false, FocoCadastro::Valor};
    }
    // A value without installments asks the user, with Yes as the default. Yes saves with no
    // installments; No focuses the installment count.
    if (valor > 0 && parcelas == 0
        && !perguntar(TipoMensagem::Aviso, QString(), QStringLiteral("Não foi informada a quantidade de PARCELAS!\rDeseja gerá-las posteriormente?"), false))
        return {false, FocoCadastro::Parcelas};
    // A missing interval is filled with "mensal" while editing and the confirm stops, so the next
    // confirm passes with that interval.
    if (valor > 0 && parcelas > 0 && a->FieldByName(QStringLiteral("PRAZO_PARCELAS")).asString().isEmpty()) {
        Msg().aviso(QStringLiteral("Não foi informado o prazo do parcelamento!"));
        if (a->EmEdicao())
            a->FieldByName(QStringLiteral("PRAZO_PARCELAS")).setValue(QStringLiteral("mensal"));
        return {false, FocoCadastro::Nenhum};
    }
    // A failed check is returned as it is, carrying the field to focus.
    if (const ResultadoCadastro h = ChecarHorarios(); !h.ok)
        return h;

    if (!SalvarAtendimentoPendente())
        return {false, FocoCadastro::Nenhum};
    const QVariant id = a->FieldByName(QStringLiteral("ID")).value();
    // Installments are generated only when none are stored yet and the callback is set, so
    // confirming again does not duplicate them.
    if (valor > 0 && parcelas > 0 && parcelasDoAtendimento(m_dm, id) == 0 && gerarParcelas)
        gerarParcelas(m_dm);
    // Has an effect only when the save just done counted as an insertion.
    CarimbarUltimaCompra();
    const QString tipo = a->FieldByName(QStringLiteral("MOTIVOCONTATO")).asString();
    // The type is remembered for the next NovoAtendimento.
    if (!tipo.isEmpty())
        GravarIni(QStringLiteral("fenlor"), QStringLiteral("Cadastro"), QStringLiteral("TipoAtendimento"), tipo);
    return {true, FocoCadastro::Nenhum};
}

ResultadoCadastro CadastroCliente::ChecarHorarios()
{
    DataSet* a = m_dm.tbContato;
    // A date or time typed halfway is said by the form: the row's old value is never saved in its place.
    if (digitacaoAceita && !digitacaoAceita(a))
        return {false, FocoCadastro::Nenhum};
    if (!a->FieldByName(QStringLiteral("DATACONTATO")).asDate().isValid()) {
        Msg().erro(QStringLiteral("Não foi informada a data do atendimento!"));
        return {false, FocoCadastro::Data};
    }
    const QTime inicio = a->FieldByName(QStringLiteral("HORACONTATO")).asTime();
    const QTime fim = a->FieldByName(QStringLiteral("HORAFINAL")).asTime();
    // A missing time, or one that is 00:00 to the minute, counts as not filled; 00:00:30 counts as
    // missing.
    const auto zero = [](const QTime& t) { return !t.isValid() || QTime(t.hour(), t.minute()) == QTime(0, 0); };
    if (zero(inicio)) {
        Msg().erro(QStringLiteral("Informe o Horário de Início do atendimento!"));
        return {false, FocoCadastro::Inicio};
    }
    if (zero(fim)) {
        Msg().erro(QStringLiteral("Informe o Horário de Término do atendimento!"));
        return {false, FocoCadastro::Termino};
    }
    // To the minute, as the fields show them.
    if (QTime(inicio.hour(), inicio.minute()) > QTime(fim.hour(), fim.minute())) {
        Msg().erro(QStringLiteral("Horário de Término MENOR que o de Início!\rVerifique se os horários estão corretos e no mesmo dia."));
        return {false, FocoCadastro::Termino};
    }
    return {true, FocoCadastro::Nenhum};
}

bool CadastroCliente::SalvarAtendimentoPendente()
{
    DataSet* a = m_dm.tbContato;
    if (!ClienteSemAlteracoes())
        return false;
    // What the confirm would refuse is not stored by another button either.
    if (a->Modificado() && !ChecarHorarios().ok)
        return false;
    // "Novo" stores the row at once, so it is never in insert state here: its first confirm counts as the
    // insertion, or the client's last attendance date would never follow the attendances made here.
    if (a->State() == EstadoDataSet::Insercao
        || (m_novoNaoConfirmado.isValid() && a->FieldByName(QStringLiteral("ID")).value() == m_novoNaoConfirmado))
        m_inserido = true;
    // ID_SERVER is adjusted only on a row still in edit; a row already stored is not touched.
    if (a->EmEdicao())
        AjustarIdServer(*a);
    garantirGuidCliente();
    if (a->EmEdicao()) {
        try {
            a->Post();
        } catch (const Abortar&) {
            return false;
        }
    }
    // After a successful save the new-row, first-confirm and manual-end marks are cleared.
    m_atendimentoNovo = QVariant();
    m_novoNaoConfirmado = QVariant();
    m_terminoManual = QVariant();
    return true;
}

void CadastroCliente::CarimbarUltimaCompra()
{
    // Stamps the client only after an insertion. m_inserido is reset at the end, so later edits do
    // not stamp again.
    if (!m_inserido)
        return;
    DataSet* c = m_dm.tbCliente;
    const QVariant id = regras::ValorAtual(c, QStringLiteral("ID"));
    regras::CarimbarCliente(*m_dm.zcFirebird, id, QDate::currentDate());
    // The client row is reloaded only when it is not being edited, so typing in progress is not
    // lost.
    if (!c->EmEdicao())
        c->RecarregarLinha();
    m_inserido = false;
}

bool CadastroCliente::atendimentoIntocado()
{
    DataSet* a = m_dm.tbContato;
    // Only the row made by "Novo" counts, and only while it is still the current row.
    if (!m_atendimentoNovo.isValid() || a->IsEmpty() || a->FieldByName(QStringLiteral("ID")).value() != m_atendimentoNovo)
        return false;
    // Items or installments stored for it make it a real attendance, whatever the fields say.
    const QVariant id = m_atendimentoNovo;
    if (m_dm.zcFirebird->ValorUnico(QStringLiteral("SELECT COUNT(*) FROM contato_item WHERE idcontato = :id"), {{QStringLiteral("id"), id}}).toInt() > 0
        || parcelasDoAtendimento(m_dm, id) > 0)
        return false;
    return true;
}

bool CadastroCliente::CancelarAtendimento()
{
    DataSet* a = m_dm.tbContato;
    if (!a->Active() || !a->EmEdicao())
        return false;
    if (!perguntarDestrutiva(TipoMensagem::Aviso, QStringLiteral("Deseja cancelar as alterações?")))
        return false;
    // Decided before Cancel, while the row's id is still the marked one.
    const bool remover = atendimentoIntocado();
    a->Cancel();
    m_terminoManual = QVariant();
    if (remover) {
        // "Novo" stored it at once; cancelling it leaves no empty attendance behind.
        a->Delete();
        m_atendimentoNovo = QVariant();
    }
    return true;
}

bool CadastroCliente::ExcluirAtendimento()
{
    DataSet* a = m_dm.tbContato;
    if (!a->Active() || a->IsEmpty() || a->EmEdicao())
        return false;
    DataSet* cob = m_dm.tbCobranca;
    // For example, 3 installments give "Confirma a exclusão do atendimento e das parcelas (3) ?".
    const int n = cob->Active() ? cob->RecordCount() : 0;
    const QString pergunta = QStringLiteral("Confirma a exclusão do atendimento")
        + (n > 0 ? QStringLiteral(" e das parcelas (%1) ").arg(n) : QString()) + QStringLiteral("?");
    if (!perguntarDestrutiva(TipoMensagem::Confirmacao, pergunta))
        return false;
    // Every installment goes, received ones included, then the attendance; its items follow by cascade.
    while (cob->Active() && !cob->IsEmpty()) {
        // The first row is deleted again and again until the set is empty.
        cob->First();
        cob->Delete();
    }
    a->Delete();
    // The mark is cleared unless the row now current is still the one "Novo" made.
    if (m_atendimentoNovo.isValid() && (a->IsEmpty() || a->FieldByName(QStringLiteral("ID")).value() != m_atendimentoNovo))
        m_atendimentoNovo = QVariant();
    return true;
}

bool CadastroCliente::terminoManual()
{
    DataSet* a = m_dm.tbContato;
    // A typed end counts only for the attendance it was typed on, and only while that row is being
    // edited.
    return m_terminoManual.isValid() && a->EmEdicao() && a->FieldByName(QStringLiteral("ID")).value() == m_terminoManual;
}

void CadastroCliente::DefinirInicio(const QTime& inicio)
{
    DataSet* a = m_dm.tbContato;
    if (!temLinha(a))
        return;
    editar(a);
    a->FieldByName(QStringLiteral("HORACONTATO")).setValue(inicio.isValid() ? QVariant(inicio) : QVariant());
    // The end follows, or the next confirm finds it before the new start.
    if (inicio.isValid() && !terminoManual())
        a->FieldByName(QStringLiteral("HORAFINAL")).setValue(HoraFinalPadrao(inicio, LerPrazoAtende()));
}

void CadastroCliente::TerminoDigitado()
{
    DataSet* a = m_dm.tbContato;
    // Records which attendance had its end set by hand, so DefinirInicio stops recomputing that
    // end.
    if (a->Active() && a->EmEdicao())
        m_terminoManual = a->FieldByName(QStringLiteral("ID")).value();
}

bool CadastroCliente::DefinirTermino(const QTime& fim)
{
    DataSet* a = m_dm.tbContato;
    if (!temLinha(a))
        return false;
    const QTime inicio = a->FieldByName(QStringLiteral("HORACONTATO")).asTime();
    // The start is cut to the minute: with a start of 10:15:40, an end of 10:15 is accepted.
    if (inicio.isValid() && fim < QTime(inicio.hour(), inicio.minute())) {
        Msg().erro(QStringLiteral("Hora final MENOR que a hora inicial!"));
        return false;
    }
    editar(a);
    a->FieldByName(QStringLiteral("HORAFINAL")).setValue(fim);
    TerminoDigitado();
    return true;
}

bool CadastroCliente::PrepararItens()
{
    DataSet* a = m_dm.tbContato;
    // Without a stored attendance the picker would write items for a row the database does not hold.
    if (!a->Active() || (a->IsEmpty() && !a->EmEdicao()))
        return false;
    // Typing nobody confirmed is not stored behind the attendance's own checks.
    if (!SemAlteracoesPendentes())
        return false;
    // A row still being inserted is refused.
    if (a->State() == EstadoDataSet::Insercao)
        return false;
    // Any pending edit is known to be unchanged here, so cancelling it loses nothing before Edit
    // reopens the stored row.
    if (a->EmEdicao())
        a->Cancel();
    // What the user entered is stored now: Cancel no longer takes the attendance away.
    m_atendimentoNovo = QVariant();
    a->Edit();
    return true;
}

void CadastroCliente::DefinirDescricao(const QString& texto)
{
    DataSet* a = m_dm.tbContato;
    // Empty text leaves the description as it is.
    if (texto.isEmpty() || !temLinha(a))
        return;
    editar(a);
    a->FieldByName(QStringLiteral("DESCRICAO")).setValue(texto);
}
