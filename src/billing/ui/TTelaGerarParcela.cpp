/*
 * Builds the "Parcela Avulsa" dialog over a row the caller passes in. The row's due date and value
 * prefill the fields once, in the constructor. Nothing is written to the row until "Confirmar".
 * Confirmation writes both fields into the row and asks Faturamento::ConfirmarParcelaAvulsa to
 * accept it. The dialog closes as accepted only when that call returns true. A refusal, an Abortar
 * or an ErroBanco keeps it open with the row still in edit mode.
 */
#include "billing/ui/TTelaGerarParcela.h"
#include "billing/Parcelas.h"
#include "billing/ui/CamposParcela.h"
#include "common/Mensagens.h"
#include "data/DataSet.h"
#include "common/ui/Widgets.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TTelaGerarParcela::TTelaGerarParcela(Faturamento& faturamento, DataSet& linha, QWidget* pai)
    : QDialog(pai), m_fat(faturamento), m_linha(linha)
{
    setObjectName(QStringLiteral("TelaGerarParcela"));
    setWindowTitle(QStringLiteral("Parcela Avulsa"));

    lbTitulo = new QLabel(QStringLiteral("Gerar Parcela"), this);
    lbTitulo->setObjectName(QStringLiteral("lbTitulo"));
    QFont f = lbTitulo->font();
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    lbTitulo->setFont(f);

    ddataVencto = CriarCampoData(this);
    ddataVencto->setObjectName(QStringLiteral("ddataVencto"));
    rdceValorParcela = CriarCampoValor(this);
    rdceValorParcela->setObjectName(QStringLiteral("rdceValorParcela"));
    botaoConfirmar = new QPushButton(QStringLiteral("Confirmar"), this);
    botaoConfirmar->setObjectName(QStringLiteral("botaoConfirmar"));
    botaoCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    botaoCancelar->setObjectName(QStringLiteral("botaoCancelar"));
    // Each button is auto-default but none is the dialog's default, so Enter presses a button only
    // while that button has focus.
    for (QPushButton* b : {botaoConfirmar, botaoCancelar}) {
        b->setAutoDefault(true);
        b->setDefault(false);
    }
    connect(botaoConfirmar, &QPushButton::clicked, this, &TTelaGerarParcela::botaoConfirmarClick);
    connect(botaoCancelar, &QPushButton::clicked, this, &TTelaGerarParcela::botaoCancelarClick);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Data de Vencimento"), ddataVencto);
    form->addRow(QStringLiteral("Valor da Parcela"), rdceValorParcela);
    QDialogButtonBox* botoes = CaixaBotoes(this,
                                           {{botaoConfirmar, QDialogButtonBox::AcceptRole}, {botaoCancelar, QDialogButtonBox::RejectRole}});
    auto* l = new QVBoxLayout(this);
    l->addWidget(lbTitulo);
    l->addLayout(form);
    l->addWidget(botoes);
    setTabOrder(ddataVencto, rdceValorParcela);
    setTabOrder(rdceValorParcela, botaoConfirmar);
    setTabOrder(botaoConfirmar, botaoCancelar);
    resize(320, sizeHint().height());

    // Prefill only when there is a current record: an active set that is in edit mode or holds a
    // row. An inactive or empty set leaves both fields blank.
    if (m_linha.Active() && (m_linha.EmEdicao() || !m_linha.IsEmpty())) {
        MostrarData(ddataVencto, m_linha.FieldByName(QStringLiteral("DATAVENCTO")).asDate());
        MostrarValor(rdceValorParcela, m_linha.FieldByName(QStringLiteral("VALOR")).value());
    }
    ddataVencto->setFocus();
}

// The dialog lives on the stack and is destroyed on return. True is reached only through the
// accept() at the end of botaoConfirmarClick.
bool TTelaGerarParcela::Executar(Faturamento& faturamento, DataSet& linha, QWidget* pai)
{
    TTelaGerarParcela d(faturamento, linha, pai);
    return d.exec() == QDialog::Accepted;
}

void TTelaGerarParcela::botaoConfirmarClick()
{
    // Empty means the text did not parse; the row is left untouched and no core call is made.
    const std::optional<qint64> valor = CentavosDoCampo(rdceValorParcela);
    if (!valor) {
        Msg().erro(QStringLiteral("Valor inválido"));
        rdceValorParcela->setFocus();
        rdceValorParcela->selectAll();
        return;
    }
    bool ok = false;
    try {
        // A row already in edit mode, such as one just inserted, is written in place rather than
        // re-entering edit.
        if (!m_linha.EmEdicao())
            m_linha.Edit();
        const QDate d = DataDoCampo(ddataVencto);
        // A blank or unparseable date is stored as a null value, not as an invalid QDate.
        m_linha.FieldByName(QStringLiteral("DATAVENCTO")).setValue(d.isValid() ? QVariant(d) : QVariant());
        // Integer cents back to currency units: 12345 becomes 123.45.
        m_linha.FieldByName(QStringLiteral("VALOR")).setValue(double(*valor) / 100.0);
        ok = m_fat.ConfirmarParcelaAvulsa();
    } catch (const Abortar&) {
    } catch (const ErroBanco& e) {
        Msg().erro(e.mensagem);
    }
    if (!ok) {
        // Focus returns to the date only when the date is what is missing; otherwise it stays
        // where it was.
        if (!DataDoCampo(ddataVencto).isValid())
            ddataVencto->setFocus();
        return;
    }
    QDialog::accept();
}
