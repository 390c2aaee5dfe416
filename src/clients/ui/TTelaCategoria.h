#pragma once
// TTelaCategoria ("Tabela"): edits one lookup list in place, attendants (screen mode 12, ATENDENTE of
// tbAtendente) or client groups (screen mode 14, GRUPO of tbCateg). Resets the screen mode to 0 on close.
#include "common/ui/RegistroTelas.h"

#include "common/ui/GradeEditavel.h"

class DataSet;
class ModeloEditavel;
class NavegadorRegistro;
class QPushButton;
class QTableView;

class TTelaCategoria : public DialogoTabela {
    Q_OBJECT
public:
    static constexpr int kModoAtendentes = 12;
    static constexpr int kModoGrupos = 14;

    // The list comes from the screen mode set before creation.
    TTelaCategoria(const ContextoTela& contexto, QWidget* pai = nullptr);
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
