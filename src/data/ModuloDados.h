#pragma once
// Base of the two data modules: one main connection and the named datasets on it.
#include "data/Conexao.h"
#include "data/DataSet.h"

#include <QObject>
#include <memory>

class ModuloDados : public QObject {
    Q_OBJECT
public:
    explicit ModuloDados(QObject* parent = nullptr) : QObject(parent) {}
    ~ModuloDados() override;

    // A dataset by name (case-insensitive), or nullptr.
    DataSet* dataset(const QString& nome) const;
    const QList<DataSet*>& datasets() const { return m_datasets; }

    // Explicit transaction on the main connection, for work that must be all-or-nothing.
    void IniciarTransacao() { conexaoPrincipal().IniciarTransacao(); }
    void Commit() { conexaoPrincipal().Commit(); }
    void Rollback() { conexaoPrincipal().Rollback(); }

    virtual Conexao& conexaoPrincipal() = 0;

    // "SELECT * FROM table" answers whether a column of that name exists (case-insensitive).
    bool CheckField(const QString& tabela, const QString& campo);
    bool TabelaExiste(const QString& tabela);
    // "SELECT version FROM DBVersion", first row.
    int CheckVersionDB();

protected:
    DataSet* criar(Conexao* c, const QString& nome, const QString& sql);
    // Upgrade notices; a store being created reports no upgrade steps.
    void notificar(const QString& texto);
    bool m_silencioso = false;

private:
    QList<DataSet*> m_datasets;
};
