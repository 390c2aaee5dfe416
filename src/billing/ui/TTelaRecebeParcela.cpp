/*
 * Builds the "Recebimento de Parcela" dialog for the installment Faturamento has prepared in the
 * data module's tbCobranca. It collects the payment date, the payment form and the amount paid.
 * The date and value are prefilled from that row in the constructor, and the payment form is set
 * on first show. "Confirmar" hands the three values to Faturamento::ConfirmarRecebimento, and the
 * dialog accepts only when that returns true. Every way of rejecting, whether Cancelar, Esc or the
 * close box, goes through the overridden reject, which calls CancelarRecebimento first.
 */
#include "billing/ui/TTelaRecebeParcela.h"
#include "billing/Parcelas.h"
#include "billing/ui/CamposParcela.h"
#include "common/ui/Vinculo.h"
#include "common/Inifile.h"
#include "common/Mensagens.h"
#include "data/DataSet.h"
#include "data/TdmCliente.h"
#include "common/ui/Widgets.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TTelaRecebeParcela::TTelaRecebeParcela(Faturamento& faturamento, QWidget* pai) : QDialog(pai), m_fat(faturamento)
{
    setObjectName(QStringLiteral("TelaRecebeParcela"));
    setWindowTitle(QStringLiteral("Recebimento de Parcela"));

    lbTitulo = new QLabel(QStringLiteral("Receber Parcela"), this);
    lbTitulo->setObjectName(QStringLiteral("lbTitulo"));
    QFont f = lbTitulo->font();
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    lbTitulo->setFont(f);

    dbeDataPagto = CriarCampoData(this);
    dbeDataPagto->setObjectName(QStringLiteral("dbeDataPagto"));
    cbxFormaPagto = new QComboBox(this);
    cbxFormaPagto->setObjectName(QStringLiteral("cbxFormaPagto"));
    // Editable so a form outside FormasPagamento can be typed. NoInsert keeps typed text out of
    // the list, and the line edit caps it at 30 characters.
    cbxFormaPagto->setEditable(true);
    cbxFormaPagto->setInsertPolicy(QComboBox::NoInsert);
    cbxFormaPagto->addItems(FormasPagamento());
    cbxFormaPagto->lineEdit()->setMaxLength(30);
    Vinculo::MudaCampoEnter(cbxFormaPagto);
    rdceValorPago = CriarCampoValor(this);
    rdceValorPago->setObjectName(QStringLiteral("rdceValorPago"));

    botaoConfirmar = new QPushButton(QStringLiteral("Confirmar"), this);
    botaoConfirmar->setObjectName(QStringLiteral("botaoConfirmar"));
    botaoCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    botaoCancelar->setObjectName(QStringLiteral("botaoCancelar"));
    // Enter walks the fields; on a button it presses that button.
    for (QPushButton* b : {botaoConfirmar, botaoCancelar}) {
        b->setAutoDefault(true);
        b->setDefault(false);
    }
    connect(botaoConfirmar, &QPushButton::clicked, this, &TTelaRecebeParcela::botaoConfirmarClick);
    connect(botaoCancelar, &QPushButton::clicked, this, &TTelaRecebeParcela::botaoCancelarClick);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Data de Pagamento"), dbeDataPagto);
    form->addRow(QStringLiteral("Forma de Pagamento"), cbxFormaPagto);
    form->addRow(QStringLiteral("Valor Pago"), rdceValorPago);
    QDialogButtonBox* botoes = CaixaBotoes(this,
                                           {{botaoConfirmar, QDialogButtonBox::AcceptRole}, {botaoCancelar, QDialogButtonBox::RejectRole}});
    auto* l = new QVBoxLayout(this);
    l->addWidget(lbTitulo);
    l->addLayout(form);
    l->addWidget(botoes);
    setTabOrder(dbeDataPagto, cbxFormaPagto);
    setTabOrder(cbxFormaPagto, rdceValorPago);
    setTabOrder(rdceValorPago, botaoConfirmar);
    setTabOrder(botaoConfirmar, botaoCancelar);
    resize(340, sizeHint().height());

    // The installment as prepared: today and the amount due, unless it already carried others.
    DataSet* p = m_fat.dm().tbCobranca;
    // The row is read only when it is current: active and either in edit mode or not empty.
    // Otherwise the date and value stay blank.
    if (p->Active() && (p->EmEdicao() || !p->IsEmpty())) {
        MostrarData(dbeDataPagto, p->FieldByName(QStringLiteral("DATARECBTO")).asDate());
        MostrarValor(rdceValorPago, p->FieldByName(QStringLiteral("VALORPAGO")).value());
    }
}

void TTelaRecebeParcela::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // showEvent runs on every show. The flag limits these defaults to the first one, so a later
    // show does not overwrite what the user changed.
    if (m_apresentado)
        return;
    m_apresentado = true;
    // Replaces whatever the combo shows after addItems, which would otherwise be the first entry
    // of FormasPagamento.
    cbxFormaPagto->setCurrentText(FormaPagamentoPadrao());
    dbeDataPagto->setFocus();
    dbeDataPagto->selectAll();   // a date typed now replaces the proposed one
}

void TTelaRecebeParcela::botaoConfirmarClick()
{
    // On an invalid amount nothing reaches Faturamento, and the field is selected for retyping.
    const std::optional<qint64> valor = CentavosDoCampo(rdceValorPago);
    if (!valor) {
        Msg().erro(QStringLiteral("Valor inválido"));
        rdceValorPago->setFocus();
        rdceValorPago->selectAll();
        return;
    }
    bool ok = false;
    try {
        // The form is trimmed of surrounding spaces. A blank date field yields an invalid QDate
        // that is passed on as is. The amount goes from cents to units: 5000 becomes 50.00.
        ok = m_fat.ConfirmarRecebimento(DataDoCampo(dbeDataPagto), cbxFormaPagto->currentText().trimmed(),
                                        double(*valor) / 100.0);
    } catch (const Abortar&) {
    } catch (const ErroBanco& e) {
        Msg().erro(e.mensagem);
    }
    if (!ok) {
        // The payment is still pending: the user corrects it or cancels.
        if (!DataDoCampo(dbeDataPagto).isValid())
            dbeDataPagto->setFocus();
        return;
    }
    QDialog::accept();
}

void TTelaRecebeParcela::reject()
{
    try {
        // An ErroBanco here is shown, but the dialog still closes. Abortar and other exceptions
        // are not caught in this method.
        m_fat.CancelarRecebimento();
    } catch (const ErroBanco& e) {
        Msg().erro(e.mensagem);
    }
    QDialog::reject();
}
