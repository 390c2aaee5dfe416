/*
 * Declares the lookup-list dialog, a DialogoTabela whose constructor picks tbAtendente or tbCateg
 * from the Lista value. dataset() and campo() give the chosen table and its single column name,
 * and both stay empty when the context has no data module. The three overrides serve the base
 * class's closing path.
 */
#pragma once
// TTelaCategoria ("Tabela"): edits one lookup list in place, attendants (ATENDENTE of tbAtendente) or client
// groups (GRUPO of tbCateg).
#include "common/ui/ContextoTela.h"

#include "common/ui/GradeEditavel.h"

class DataSet;
class ModeloEditavel;
class NavegadorRegistro;
class QPushButton;
class QTableView;

class TTelaCategoria : public DialogoTabela {
    Q_OBJECT
public:
    enum class Lista { Atendentes, Grupos };

    TTelaCategoria(const ContextoTela& contexto, Lista lista, QWidget* pai = nullptr);
    ~TTelaCategoria() override;

    DataSet* dataset() const { return m_ds; }
    QString campo() const { return m_campo; }

    QTableView* rdgTabela;
    NavegadorRegistro* navTabela;
    QPushButton* agbNovo;
    QPushButton* agbFechar;

public Q_SLOTS:
    void agbNovoClick();

protected:
    DataSet* dataSetEditado() const override { return m_ds; }
    QWidget* focoAoRecusar() const override;
    void antesDeFechar() override;

private:

    DataSet* m_ds = nullptr;
    QString m_campo;
    ModeloEditavel* m_modelo = nullptr;
};
