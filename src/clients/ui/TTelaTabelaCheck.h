#pragma once
// TTelaTabelaCheck ("Seleção de itens"): the item picker of the current attendance of tbContato. The user
// composes the selection from the catalogue; "Confirmar" replaces the attendance's stored items with it in
// one transaction, sets VALORTOTAL2 and NUMPARCELAS (the attendance row stays in edit) and builds the
// description text.
#include "clients/Itens.h"

#include <QDialog>
#include <memory>

class DataSet;
class DataSetModel;
class NavegadorRegistro;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableView;
class TdmCliente;
class ModeloSelecao;

class TTelaTabelaCheck : public QDialog {
    Q_OBJECT
public:
    TTelaTabelaCheck(TdmCliente& dm, QWidget* pai = nullptr);
    ~TTelaTabelaCheck() override;

    // The attendance already has items: they are loaded into the selection and replaced on confirm.
    void setModoEdicao(bool editar);
    // The descriptions joined by ", ", built on confirm ("" when cancelled).
    QString textoResultado() const { return m_resultado; }

    const SelecaoItens& selecao() const { return m_selecao; }
    DataSet* catalogo() const { return m_catalogo.get(); }

    QLineEdit* edtBusca;
    QTableView* rdgCatalogo;
    QLabel* lbDescricaoItem;
    QLabel* lbValorItem;
    QSpinBox* seQuantidade;
    QLabel* lbSubtotal;
    QPushButton* agbIncluir;
    QTableView* rdgSelecao;
    QPushButton* sbPrimeiro;
    QPushButton* sbUltimo;
    QPushButton* sbExcluir;
    QPushButton* agbLimpar;
    QLabel* lbTotal;
    QLabel* lbQuant;
    QPushButton* agbCancelar;
    QPushButton* agbConfirmar;

public Q_SLOTS:
    void edtBuscaChange(const QString& texto);
    void agbIncluirClick();
    void sbExcluirClick();
    void agbLimparClick();
    void agbCancelarClick();
    void agbConfirmarClick();
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void itemAtualMudou();
    void atualizarSubtotal();
    void atualizarTotais();
    qint64 valorItemAtual() const;

    TdmCliente& m_dm;
    std::unique_ptr<DataSet> m_catalogo;
    DataSetModel* m_modeloCatalogo = nullptr;
    SelecaoItens m_selecao;
    ModeloSelecao* m_modeloSelecao = nullptr;
    bool m_modoEdicao = false;
    bool m_incluiu = false;
    bool m_fechando = false;
    QString m_resultado;
};
