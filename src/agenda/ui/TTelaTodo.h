#pragma once
// The task list ("Lista de Tarefas para Fazer"): a grid over tbTodo, the current task's edit area and the
// period filter. Modal, opened by the main window after it has loaded today's and later tasks.
#include "common/ui/CampoDataHora.h"
#include "common/ui/ContextoTela.h"

#include <QDate>
#include <QDialog>
#include <QStyledItemDelegate>
#include <functional>

class DataSet;
class DataSetModel;
class NavegadorRegistro;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

// Done tasks on the button-face grey, open ones on white; the CHK column as a check-box symbol.
class DelegadoTarefa : public QStyledItemDelegate {
    Q_OBJECT
public:
    DelegadoTarefa(int colunaChk, QObject* pai) : QStyledItemDelegate(pai), m_colunaChk(colunaChk) {}
    void paint(QPainter* p, const QStyleOptionViewItem& opcao, const QModelIndex& indice) const override;
private:
    int m_colunaChk;
};

class TTelaTodo : public QDialog {
    Q_OBJECT
public:
    TTelaTodo(const ContextoTela& contexto, QWidget* pai = nullptr);
    ~TTelaTodo() override;

    DataSet* dataset() const { return m_ds; }

    QLabel* lbTitulo = nullptr;
    QPushButton* bbFiltrar = nullptr;
    QTableView* dbgTask = nullptr;
    QLabel* lbQtd = nullptr;
    CampoData* dbeData = nullptr;
    QComboBox* cbxDescricao = nullptr;
    QCheckBox* dbcConcluida = nullptr;
    NavegadorRegistro* navTodo = nullptr;
    QPushButton* bbNovo = nullptr;
    QPushButton* bbConfirma = nullptr;
    QPushButton* bbcancela = nullptr;
    QPushButton* bbExclui = nullptr;
    QPushButton* bbFechar = nullptr;

public Q_SLOTS:
    void bbNovoClick();
    void bbConfirmaClick();
    void bbcancelaClick();
    void bbExcluiClick();
    void bbFiltrarClick();
    void bbFecharClick();
    void dsTodoDataChange();

protected:
    void closeEvent(QCloseEvent* e) override;
    void done(int r) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    bool podeFechar();
    void carregarCampos();
    bool editar();   // puts the current task into edit; false when there is none
    void escrever(QWidget* origem, const std::function<void()>& f);

    ContextoTela m_ctx;
    DataSet* m_ds = nullptr;
    DataSetModel* m_modelo = nullptr;
    bool m_carregando = false;
    QWidget* m_origem = nullptr;   // the control whose typing is being written to the task
    bool m_fechado = false;
};
