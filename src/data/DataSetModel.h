#pragma once
// A table model over a dataset, for the grids: the form picks the columns with their titles, widths and
// formats; the model follows the dataset's rows and current row, and moves the dataset when the view moves.
// Read-only unless told otherwise; an editable model writes a cell through the dataset (Edit, then the field),
// and the row is saved when the dataset posts (a move to another row, or the form's confirm).
#include "data/DataSet.h"

#include <QAbstractTableModel>
#include <QPointer>

struct ColunaGrade {
    QString campo;
    QString titulo;          // empty: the field name
    int largura = 0;         // pixels, 0 for the view's default
    QString formato;         // "", "data", "hora", "datahora", "moeda", "numero", "logico"
};

class DataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // No columns: every field of the dataset, titled by its name.
    explicit DataSetModel(DataSet* ds, QVector<ColunaGrade> colunas = {}, QObject* parent = nullptr);

    DataSet* dataset() const { return m_ds; }
    const QVector<ColunaGrade>& colunas() const { return m_colunas; }
    void setColunas(QVector<ColunaGrade> colunas);

    int rowCount(const QModelIndex& pai = {}) const override;
    int columnCount(const QModelIndex& pai = {}) const override;
    bool canFetchMore(const QModelIndex& pai) const override;
    void fetchMore(const QModelIndex& pai) override;
    QVariant data(const QModelIndex& indice, int papel = Qt::DisplayRole) const override;
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& indice) const override;
    // Moves the dataset to the cell's row, puts it into edit and sets the field. False when read-only, for a
    // calculated field, or when the dataset refused (a database error is shown; a rule's Abortar is not).
    bool setData(const QModelIndex& indice, const QVariant& valor, int papel = Qt::EditRole) override;

    void setSomenteLeitura(bool somenteLeitura);
    bool somenteLeitura() const { return m_somenteLeitura; }

    // The text a cell shows.
    static QString formatar(const QVariant& valor, const QString& formato);

    int linhaAtual() const;
    // Moves the dataset to a row (a pending edit is posted first, as any move does).
    void definirLinhaAtual(int linha);

Q_SIGNALS:
    void linhaAtualMudou(int linha);

private:
    int colunaDoDataSet(int coluna) const;
    QPointer<DataSet> m_ds;
    QVector<ColunaGrade> m_colunas;
    bool m_todas;
    bool m_somenteLeitura = true;
};
