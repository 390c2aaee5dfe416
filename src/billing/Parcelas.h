#pragma once
// Installments ("parcelas") of an attendance without widgets: due dates by period, amounts in whole cents,
// generation in one transaction, the single extra installment, the counters, receiving, reversing and
// deleting, and the text line an installment's QR code carries. Messages go through Msg().
#include "clients/Cadastro.h"
#include "data/ContagemParcelas.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>

class Conexao;
class DataSet;
class TdmCliente;

inline const QString kParcelaPendente = QStringLiteral("pendente");
inline const QString kParcelaRecebida = QStringLiteral("recebida");

// "à vista", "mensal", "diário", "semanal", "quinzenal", "anual", in the list's order.
QStringList PrazosParcelas();
// "Dinheiro", "PIX", ... in the payment list's order.
QStringList FormasPagamento();
// The method the payment dialog proposes: the last one used, "Dinheiro" when none.
QString FormaPagamentoPadrao();

// One period step from the previous due date (as already adjusted): a day the next month lacks becomes
// its last day; 29 February of "anual" becomes 28 February in a common year.
QDate ProximoVencimento(const QDate& anterior, const QString& prazo);
QVector<QDate> Vencimentos(const QDate& primeiro, const QString& prazo, int quantidade);
// The total split in `quantidade` installments that add up to it exactly, none differing from another by
// more than a cent and every one at least a cent: the share rounded down, the cents left over on the last
// installments. Empty when that is impossible (ParcelamentoPossivel false).
QVector<qint64> ValoresParcelas(qint64 totalCentavos, int quantidade);
// At least one installment and at least one cent for each.
bool ParcelamentoPossivel(qint64 totalCentavos, int quantidade);
// The warning for a positive total below one cent per installment; empty otherwise.
QString MotivoParcelamentoImpossivel(qint64 totalCentavos, int quantidade);

// Only the exact "recebida" counts as received; anything else is open.
bool ParcelaRecebida(const QString& situacao);
enum class CorParcela { Padrao, Atrasada, Recebida };
// Overdue: due before `hoje` and "pendente" in any letter case; then received; otherwise the default.
CorParcela CorDaParcela(const QDate& vencimento, const QString& situacao, const QDate& hoje);

// What one generation writes; every installment row of the attendance in one transaction.
struct PedidoParcelas {
    QVariant idCliente, idContato, guidCliente, guidContato;
    QDate primeiroVencimento;
    QString prazo;
    QString referente;
    qint64 totalCentavos = 0;
    int quantidade = 0;
    int numeroInicial = 1;   // NUMPARCELA of the first row
};
// All rows or none: a failure rolls back and is raised as ErroBanco.
void GravarParcelas(Conexao& c, const PedidoParcelas& pedido);

// The line of an installment's QR code: sixteen fields, each followed by ";".
struct DadosLinhaQr {
    QVariant id;
    QString nome;
    QVariant referente, valor, valorPago;
    QDate vencimento, recebimento;
    QVariant numParcela, qtdParcelas, formaPagto, guidCobranca, guidCliente;
    QString celular, email, cpfCnpj;
};
QString LinhaQrParcela(const DadosLinhaQr& d);
// The same from the current installment and client of the data module; the installment gets a GUID first
// when it has none (saved at once).
QString LinhaQrParcelaAtual(TdmCliente& dm);

// The billing block of the client form and the receiving screen, on the form's shared datasets
// (tbContato, tbCobranca). Checks run in the order the screens show them; each stop says where the focus goes.
class Faturamento {
public:
    explicit Faturamento(CadastroCliente& cadastro);
    TdmCliente& dm() { return m_cad.dm(); }

    // --- client form, "FINANCEIRO" block
    // True when the current attendance has installments: count, period and value locked, "Adicionar".
    bool Faturado();
    // What the button offers: "Adicionar" for a billed attendance, except one whose value and count are both
    // 0, which shows "Gerar" and runs the checks of "Gerar".
    bool OfereceAdicionar();
    // "Gerar"/"Adicionar". `dialogoParcelaAvulsa` runs the extra installment's dialog on the inserted row and says
    // whether it was confirmed.
    ResultadoCadastro GerarClick(const std::function<bool(DataSet&)>& dialogoParcelaAvulsa);
    // Generates every installment of the current attendance (the attendance is saved first). Also what the
    // attendance's "Confirmar" calls for a billed attendance with no installment yet.
    ResultadoCadastro GerarParcelas();
    // Inserts the next installment, lets the dialog edit it and keeps it when confirmed.
    bool AdicionarParcela(const std::function<bool(DataSet&)>& dialogoParcelaAvulsa);
    // "Confirmar" of the extra installment's dialog: refuses an empty date ("Data inválida").
    bool ConfirmarParcelaAvulsa();
    ContagemParcelas AtualizarParcelas();
    void AtualizarValorTotal();
    // The "Parcelas" spin field changed: more than one installment "à vista" becomes "mensal".
    void ParcelasAlteradas(int quantidade);

    // --- receiving screen
    // Checks and prepares the current installment for the payment dialog (edit mode, today, the amount due).
    bool IniciarRecebimento();
    // The dialog's "Confirmar": false (with "Data inválida") when the date is empty.
    bool ConfirmarRecebimento(const QDate& data, const QString& forma, const QVariant& valorPago);
    void CancelarRecebimento();
    // Both ask first; true when the installment changed.
    bool Estornar();
    bool ExcluirParcela();

    ContagemParcelas ultimaContagem() const { return m_contagem; }

private:
    void salvarAtendimento();
    bool temParcela();
    CadastroCliente& m_cad;
    ContagemParcelas m_contagem;
};
