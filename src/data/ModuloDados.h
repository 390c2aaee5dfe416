#pragma once
// Base of the two data modules: one main connection and the named datasets on it.
#include "data/Conexao.h"
#include "data/DataSet.h"
#include "data/OpcoesGravacao.h"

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

    // How this module's datasets write: a screen's module writes for the user; a module owned by a writer
    // (the synchronisation worker, a test) may keep the identifiers its rows bring. Set before use.
    const OpcoesGravacao& opcoesGravacao() const { return m_opcoes; }
    void setOpcoesGravacao(const OpcoesGravacao& op) { m_opcoes = op; }

    // The first dataset holding a row in insert or edit mode, or nullptr. Whatever closes the datasets
    // (a restore, a reconnection, a purge) asks this first and refuses while a row is pending.
    DataSet* DataSetPendente() const;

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
    OpcoesGravacao m_opcoes;
};
