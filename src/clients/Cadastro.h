#pragma once
// What the client record form asks of the store, without widgets: the client's new / confirm / cancel /
// delete with their checks, the duplicate look-ups, the billing-address shortcut, the referral list, and the
// attendance operations with their checks in order. Messages go through Msg(); each operation says where the
// form should put the focus when it stops.
#include <QDate>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <functional>

class DataSet;
class TdmCliente;
class Conexao;

// Where the form goes after an operation stopped (or succeeded).
enum class FocoCadastro {
    Nenhum,
    Nome,               // tab 1
    ConfirmarCliente,   // tab 1
    TipoAtendimento,    // attendance tab
    Valor,
    Parcelas,
    Data,
    Prazo,
    Gerar,
    Inicio,
    Termino,
    ConfirmarAtendimento,
};

struct ResultadoCadastro {
    bool ok = false;
    FocoCadastro foco = FocoCadastro::Nenhum;
};

// --- small rules
// ID_SERVER of a row saved by this desktop: 1 when empty or greater than 1; 0, 1 and negatives stay.
QVariant IdServerDesktop(const QVariant& atual);
void AjustarIdServer(DataSet& ds);
// "NNNNNNNN" or "NNNNN-NNN": only the length is checked before the look-up (the CEP goes as typed).
bool CepAceitoParaBusca(const QString& cep);
// Enter in the CEP field looks the address up only while the address is still (nearly) empty.
bool EnterBuscaCep(bool internet, const QString& cep, const QString& endereco);
// Address, number and district joined by ", " (an empty part keeps its separators).
QString EnderecoCobranca(const QString& endereco, const QString& numero, const QString& bairro);
// "tipo logradouro" as one address line; no stray blank when either part is missing.
QString EnderecoDoCep(const QString& tipoLogradouro, const QString& logradouro);
// The seven fixed sources the referral list starts with.
QStringList OrigensIndicacao();
// Client names containing `filtro` (any case), by name, at most `limite` of them.
QStringList BuscarNomesIndicacao(Conexao& c, const QString& filtro, int limite);
// The half hours the time pickers offer: "06:00" .. "22:30".
QStringList HorariosAtendimento();

// --- opening
// What the form opens: the client (when an id is given, as AbrirCadastroCliente does), its attendances and
// installments, the items and attachments sets. Rows come on demand: nothing here reads a whole detail.
void AbrirDadosCadastro(TdmCliente& dm, const QVariant& idCliente = {});
// The attendants' names, in name order; "Geral" followed by the other client groups.
QStringList ListaAtendentes(TdmCliente& dm);
QStringList ListaGrupos(TdmCliente& dm);
struct ContadoresAtendimento {
    int atendimentos = 0, itens = 0, pendentes = 0, recebidas = 0;
};
// Counted by the database, so that a client with thousands of attendances is not read whole for a label.
ContadoresAtendimento ContarAtendimento(TdmCliente& dm);

// --- client (tbCliente)
bool NomeClienteExiste(TdmCliente& dm, const QString& nome);
enum class ResultadoCpf { NaoConsultado, NaoEncontrado, Encontrado };
// Only a text of more than 10 characters is looked up; the client's own stored row counts too.
ResultadoCpf ConsultarCpfCnpj(TdmCliente& dm, const QString& cpfCnpj);

struct EstadoBotoesCliente {
    bool confirmar = false, cancelar = false, novo = false, excluir = false;
};
EstadoBotoesCliente BotoesCliente(const DataSet& cliente);

struct EstadoBotoesAtendimento {
    bool confirmar = false, cancelar = false, novo = false, excluir = false, incluir = false;
    bool gerar = false, receber = false, proximo = false;
};
EstadoBotoesAtendimento BotoesAtendimento(const DataSet& cliente, const DataSet& atendimento);

// The client form's operations on the shared datasets. It keeps the two pieces of state the form owns: the
// attendance-inserted flag and the attendance that "Novo" stored and nobody has touched since.
class CadastroCliente {
public:
    explicit CadastroCliente(TdmCliente& dm) : m_dm(dm) {}
    TdmCliente& dm() { return m_dm; }

    // Refuses, with "Confirme ou cancele as alterações!", while the client's or the attendance's row holds
    // typing nobody confirmed: whatever would store it or leave it behind (another client, a new one,
    // generating, receiving, the item picker, a series, prints, attachments, contracts, the QR code) waits.
    bool SemAlteracoesPendentes();
    // The same for the client's row alone.
    bool ClienteSemAlteracoes();
    // Moves the client set (first, previous, next, last, refresh) once nothing is pending.
    bool NavegarCliente(const std::function<void()>& mover);

    ResultadoCadastro NovoCliente();
    // On leaving "Nome" during an insertion: asks about a stored name; No discards the new row.
    // True when the row was discarded.
    bool NomeRepetidoDescartado();
    ResultadoCadastro ConfirmarCliente();
    bool CancelarCliente();
    bool ExcluirCliente();
    // Asks or tells, as the look-up found.
    ResultadoCpf ChecarCpfCnpj();
    // Puts the client row into edit mode (a CEP look-up, a referral pick); false when there is no row.
    bool EditarCliente();
    void AplicarEndereco(const QString& tipoLogradouro, const QString& logradouro, const QString& bairro,
                         const QString& cidade, const QString& uf);
    // The check box became checked: fills an empty billing address.
    void MesmoEnderecoMarcado();

    ResultadoCadastro NovoAtendimento();
    ResultadoCadastro ConfirmarAtendimento();
    // True when the pending changes were discarded (and an untouched new attendance removed).
    bool CancelarAtendimento();
    bool ExcluirAtendimento();
    // The start the user picked or typed: sets it and moves the end to start + prazoAtende (23:59 at the
    // latest), unless the user set the end by hand in this edit.
    void DefinirInicio(const QTime& inicio);
    // The picked end: refused (with its message) when earlier than the start; once set it holds against
    // later starts of this edit.
    bool DefinirTermino(const QTime& fim);
    // The user typed the end into its field: it holds against later starts of this edit.
    void TerminoDigitado();
    // The attendance's edit ended (confirmed, cancelled, left): the next start moves the end again.
    void EsquecerTerminoManual() { m_terminoManual = QVariant(); }
    // Before the item picker: the attendance must be stored with nothing unconfirmed; it is put in edit mode.
    bool PrepararItens();
    // The picker's result text into the description.
    void DefinirDescricao(const QString& texto);

    // Saves a pending attendance (its insertion raises the inserted flag) after the date and time checks of
    // its confirm; false when a check or a rule refused it, or while the client's row holds typing.
    bool SalvarAtendimentoPendente();
    // The confirm's checks of the attendance's date and times, in order; the first failure said and focused.
    ResultadoCadastro ChecarHorarios();
    // The client's last attendance date, once after an inserted attendance was saved: written alone, and the
    // shown row follows when it is not being edited.
    void CarimbarUltimaCompra();

    // The attendance "Novo" stored, while nothing else about it is stored: Cancel removes it again.
    QVariant atendimentoNovo() const { return m_atendimentoNovo; }
    bool atendimentoInserido() const { return m_inserido; }

    // Installment generation of the billing screens, after a confirmed attendance with value and count and no
    // installment yet; not called while unset.
    std::function<void(TdmCliente&)> gerarParcelas;
    // Asked before the client's or an attendance's row is saved by its checks: false while the form holds
    // typing its field could not take (a half-typed or impossible date or time), which the form has said and
    // focused. Unset: nothing is held back.
    std::function<bool(DataSet*)> digitacaoAceita;

private:
    bool atendimentoIntocado();
    void garantirGuidCliente();
    TdmCliente& m_dm;
    bool m_inserido = false;
    QVariant m_atendimentoNovo;
    QVariant m_novoNaoConfirmado;   // created by "Novo", not yet confirmed: its first confirm stamps the client
    QVariant m_terminoManual;       // the attendance whose end the user set by hand in its current edit
    bool terminoManual();
};
