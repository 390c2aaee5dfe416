#pragma once
// TTelaGerarParcela ("Parcela Avulsa"): the due date and value of the single installment the client form has
// just inserted. "Confirmar" writes both into that row and lets the core check and save it; the caller
// discards the row when the dialog was not confirmed.
#include <QDialog>

class DataSet;
class Faturamento;
class QLabel;
class QLineEdit;
class QPushButton;

class TTelaGerarParcela : public QDialog {
    Q_OBJECT
public:
    TTelaGerarParcela(Faturamento& faturamento, DataSet& linha, QWidget* pai = nullptr);

    // The dialog callback of Faturamento::GerarClick / AdicionarParcela: true when the row was confirmed.
    static bool Executar(Faturamento& faturamento, DataSet& linha, QWidget* pai);

    QLabel* lbTitulo;
    QLineEdit* ddataVencto;
    QLineEdit* rdceValorParcela;
    QPushButton *botaoConfirmar, *botaoCancelar;

    void botaoConfirmarClick();
    void botaoCancelarClick() { reject(); }

private:
    Faturamento& m_fat;
    DataSet& m_linha;
};
