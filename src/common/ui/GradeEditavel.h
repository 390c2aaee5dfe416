#pragma once
// Pieces the catalogue and lookup-list windows share: a grid model whose cells edit the dataset in place,
// a record navigator bound to a dataset, and the warning yes/no question.
#include "data/DataSetModel.h"

#include <QDialog>
#include <QPointer>
#include <QHash>
#include <QWidget>
#include <functional>

class QToolButton;

// Editing a cell moves the dataset to that row, puts it into edit and sets the field; a rule that refuses
// a save leaves the row in edit (the rule has shown its message).
class ModeloEditavel : public DataSetModel {
    Q_OBJECT
public:
    using DataSetModel::DataSetModel;
    Qt::ItemFlags flags(const QModelIndex& indice) const override;
    bool setData(const QModelIndex& indice, const QVariant& valor, int papel = Qt::EditRole) override;
};

// The navigator buttons a window asks for, enabled by the dataset's state (browsing: move and delete;
// editing: post and cancel).
class NavegadorRegistro : public QWidget {
    Q_OBJECT
public:
    enum Botao { Primeiro = 1, Anterior = 2, Proximo = 4, Ultimo = 8, Excluir = 16, Gravar = 32, Cancelar = 64 };
    // `confirmarExclusao`: the question asked before a delete (empty: none).
    NavegadorRegistro(DataSet* ds, int botoes, const QString& confirmarExclusao, QWidget* pai = nullptr);
    QToolButton* botao(Botao b) const;
    void atualizar();

Q_SIGNALS:
    void excluido();

private:
    QPointer<DataSet> m_ds;
    QString m_confirmar;
    QHash<int, QToolButton*> m_botoes;
};

// A warning-kind Yes/No question through the message interface; true for Yes.
bool PerguntaAviso(const QString& texto);

// A modal window over one editable table: it refuses to close while a row is pending ("Confirme ou cancele
// as alterações!").
class DialogoTabela : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;
    void done(int r) override;

protected:
    void closeEvent(QCloseEvent* e) override;
    virtual DataSet* dataSetEditado() const = 0;
    virtual QWidget* focoAoRecusar() const = 0;
    // Before the check (a cell still being typed into reaches the dataset).
    virtual void antesDeFechar() {}

private:
    bool podeFechar();
};

