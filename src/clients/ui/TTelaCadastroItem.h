#pragma once
// TTelaCadastroItem ("Tabela de Itens"): the catalogue of products and services (ITEM through tbItem),
// edited in the grid or in the single controls below it.
#include "common/ui/ContextoTela.h"

#include "common/ui/GradeEditavel.h"

class DataSet;
class ModeloEditavel;
class NavegadorRegistro;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableView;

class TTelaCadastroItem : public DialogoTabela {
    Q_OBJECT
public:
    TTelaCadastroItem(const ContextoTela& contexto, QWidget* pai = nullptr);
    ~TTelaCadastroItem() override;

    QTableView* rdgItens;
    NavegadorRegistro* navItens;
    QLineEdit* dbeDescricao;
    QComboBox* dcbxTipo;
    QDoubleSpinBox* rdceValor;
    QSpinBox* dbseQtdAtual;
    QSpinBox* dbseQtdTotal;
    QPushButton* agbNovo;
    QPushButton* agbFechar;

public Q_SLOTS:
    void agbNovoClick();

protected:
    DataSet* dataSetEditado() const override { return m_ds; }
    QWidget* focoAoRecusar() const override;

private:
    void mostrarLinha();
    void gravarCampo(const QString& campo, const QVariant& valor);

    DataSet* m_ds = nullptr;
    ModeloEditavel* m_modelo = nullptr;
    bool m_mostrando = false;
};
