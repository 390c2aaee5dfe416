#pragma once
// TTelaReceber ("Parcelas"): the installments of the client form's current attendance, on the shared
// tbCobranca. Receive, reverse, delete, print the receipt, show the QR line or the Pix charge; the two
// fields below the grid edit the selected installment directly. The operations are Faturamento's.
#include "common/ui/CampoDataHora.h"
#include <QDialog>

class DataSetModel;
class Faturamento;
class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;
class QToolButton;
class TdmCliente;
class Vinculo;

class TTelaReceber : public QDialog {
    Q_OBJECT
public:
    TTelaReceber(Faturamento& faturamento, QWidget* pai = nullptr);

    // Header
    QLabel *lbTitulo, *lbValor, *lbStatus;
    // Grid and the selected installment's fields
    QGroupBox* gbParcelas;
    QTableView* rdgPagtos;
    CampoData* dbeDataRecbto;
    QLineEdit* dbeReferente;
    QPushButton *agbEstornar, *agbReceber, *agbExcluiCob;
    QToolButton *sbPrimeiro, *sbAnterior, *sbProximo, *sbUltimo;
    // Footer
    QPushButton *bbImprimir, *bbPix, *bbFechar;
    QMenu* pmReceber;
    QAction *ConfirmarRecebimento1, *ImprimirRecibo1, *GerarQRCode1, *GerarPix1;

    // Operations, as the buttons, keys and menu run them.
    void ConfirmarRecebimento1Click();
    void agbEstornarClick();
    void agbExcluiCobClick();
    void ImprimirRecibo1Click();
    void GerarQRCode1Click();
    void GerarPix1Click();
    void bbCancelarClick() { reject(); }
    // Recounts the installments and writes the header.
    void AtualizarParcelas();

    void done(int r) override;

protected:
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    QWidget* criarCabecalho();
    QWidget* criarGrade();
    QWidget* criarPagamento();
    QWidget* criarRodape();
    void dsCobrancaDataChange();
    bool temParcela() const;
    // A typed reference or date goes into the row before another operation works on it.
    void gravarPendente();
    template <class F>
    void executar(F&& f);

    Faturamento& m_fat;
    TdmCliente& m_dm;
    Vinculo* m_vinculo;
    DataSetModel* m_modelo = nullptr;
};
