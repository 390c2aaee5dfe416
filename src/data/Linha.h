#pragma once
// One row being written, whatever holds it: a dataset's current row or a bulk writer's vector of values.
// The record rules read and fill rows through this, so every writer runs the same rules.
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <initializer_list>
#include <utility>

class DataSet;

class Linha {
public:
    virtual ~Linha() = default;
    // False when the row has no such column (the rules then leave it alone).
    virtual bool tem(const char* coluna) const = 0;
    // Null when the row lacks the column.
    virtual QVariant valor(const char* coluna) const = 0;
    // Ignored when the row lacks the column.
    virtual void definir(const char* coluna, const QVariant& v) = 0;

    bool nulo(const char* coluna) const { return valor(coluna).isNull(); }
    // Null reads as the empty text.
    virtual QString texto(const char* coluna) const;
    virtual QDate data(const char* coluna) const;
    virtual QTime hora(const char* coluna) const;

    void definir(std::initializer_list<std::pair<const char*, QVariant>> valores);
    // Null columns become the empty text (not null), or zero.
    void vazioSeNulo(std::initializer_list<const char*> colunas);
    void zeroSeNulo(std::initializer_list<const char*> colunas);
};

// The current row of a dataset in insert or edit mode.
class LinhaDataSet : public Linha {
public:
    explicit LinhaDataSet(DataSet& ds) : m_ds(ds) {}
    bool tem(const char* coluna) const override;
    QVariant valor(const char* coluna) const override;
    using Linha::definir;
    void definir(const char* coluna, const QVariant& v) override;
    QString texto(const char* coluna) const override;
    QDate data(const char* coluna) const override;
    QTime hora(const char* coluna) const override;

private:
    DataSet& m_ds;
};

// A row built from nothing by a bulk writer: every column the rules set is kept, in the order first set, for
// one prepared insert of the same columns per row.
class LinhaMapa : public Linha {
public:
    bool tem(const char*) const override { return true; }
    QVariant valor(const char* coluna) const override;
    using Linha::definir;
    void definir(const char* coluna, const QVariant& v) override;
    // The columns that hold a value (null ones left out) and their values, in the same order.
    QStringList colunas() const;
    QVector<QVariant> valores() const;

private:
    int indice(const char* coluna) const;
    QVector<QByteArray> m_nomes;   // upper case, compared as plain bytes: a bulk writer asks thousands of times
    QVector<QVariant> m_valores;
};
