#pragma once
// TTelaEmiteContrato ("Contratos"): prints a contract template for the client current in tbCliente. The
// user picks the template and types the five values of this contract, which are remembered in the client's
// AVATARFILE when the dialog closes after a change. Opened modally by the client form ("Contratos").
#include "common/ui/ContextoTela.h"
#include "contracts/EmissaoContrato.h"

#include <QDialog>

class DataSetModel;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class TdmCliente;

class TTelaEmiteContrato : public QDialog {
    Q_OBJECT
public:
    TTelaEmiteContrato(const ContextoTela& contexto, QWidget* pai = nullptr);

    // The five inputs as they stand; an unreadable start date is an invalid date.
    ValoresContrato valores() const;
    bool alterado() const { return m_alterado; }

    QLabel* lbTitulo;
    QTableView* rdgContratos;
    QLineEdit* edtObjeto;
    QDoubleSpinBox* edtValor;
    QLineEdit* edtDataInicio;
    QLineEdit* edtValidade;
    QLineEdit* edtCondicoes;
    QPushButton* bbVisualizar;
    QPushButton* bbCancelar;

    // "Data inválida" for a start date that is empty or not a date; otherwise the preview of the contract.
    void bbVisualizarClick();

    void done(int r) override;

private:
    void mostrar(const ValoresContrato& v);

    ContextoTela m_ctx;
    TdmCliente* m_dm;
    DataSetModel* m_modelo;
    bool m_alterado = false;
};
