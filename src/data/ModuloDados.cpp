/*
 * Owns the datasets a derived module creates on its connections, finds them by name or by a
 * pending row, and runs schema probes and the version read on the main connection.
 */
#include "data/ModuloDados.h"

#include "common/Mensagens.h"

#include <QSqlRecord>

ModuloDados::~ModuloDados()
{
    // Datasets go before the connections the derived module owns.
    qDeleteAll(m_datasets);
    m_datasets.clear();
}

// The module keeps the dataset and deletes it in its destructor; callers get a pointer they must
// not delete.
DataSet* ModuloDados::criar(Conexao* c, const QString& nome, const QString& sql)
{
    auto* ds = new DataSet(c, nome);
    ds->setSQL(sql);
    m_datasets.append(ds);
    return ds;
}

DataSet* ModuloDados::DataSetPendente() const
{
    for (DataSet* ds : m_datasets)
        if (ds->Modificado())
            return ds;
    return nullptr;
}

DataSet* ModuloDados::dataset(const QString& nome) const
{
    for (DataSet* ds : m_datasets)
        if (ds->nome().compare(nome, Qt::CaseInsensitive) == 0)
            return ds;
    return nullptr;
}

bool ModuloDados::CheckField(const QString& tabela, const QString& campo)
{
    // Only names the program owns reach this text; the WHERE keeps the query from reading rows.
    QSqlQuery q = conexaoPrincipal().Consultar(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(tabela));
    // The column names come from the empty result's record and are compared case-insensitively.
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i)
        if (r.fieldName(i).compare(campo, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool ModuloDados::TabelaExiste(const QString& tabela)
{
    return conexaoPrincipal().TabelaExiste(tabela);
}

int ModuloDados::CheckVersionDB()
{
    const QVariant v = conexaoPrincipal().ValorUnico(QStringLiteral("SELECT version FROM DBVersion"));
    // No row gives an invalid variant, reported as an empty DBVersion; a version that is not
    // numeric reads as 0.
    if (!v.isValid())
        throw ErroBanco(QStringLiteral("A tabela DBVersion está vazia."));
    return v.toInt();
}

void ModuloDados::notificar(const QString& texto)
{
    // A silent module drops the notice instead of showing it.
    if (!m_silencioso)
        Msg().notificar(texto);
}
