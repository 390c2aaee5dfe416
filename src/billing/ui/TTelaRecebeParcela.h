#pragma once
// TTelaRecebeParcela ("Recebimento de Parcela"): the payment of the installment that Faturamento prepared
// (edit mode, today, the amount due). "Confirmar" hands date, method and amount to the core, which refuses
// an empty date and keeps the dialog open; "Cancelar" or Esc discards the prepared changes.
#include <QDialog>

class Faturamento;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TTelaRecebeParcela : public QDialog {
    Q_OBJECT
public:
    TTelaRecebeParcela(Faturamento& faturamento, QWidget* pai = nullptr);

    QLabel* lbTitulo;
    QLineEdit* dbeDataPagto;
    QComboBox* cbxFormaPagto;
    QLineEdit* rdceValorPago;
    QPushButton *botaoConfirmar, *botaoCancelar;

    void botaoConfirmarClick();
    void botaoCancelarClick() { reject(); }

    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    Faturamento& m_fat;
    bool m_apresentado = false;
};
