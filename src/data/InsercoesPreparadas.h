#pragma once
// Rows written by prepared INSERTs, one statement per set of filled columns, reused for every row that fills
// the same ones within the running transaction (the driver's statements end with it: call limpar() then).
// Column names come from a dataset's own field list, never from a value; values are always bound.
#include "data/Conexao.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVector>
#include <map>

class InsercoesPreparadas {
public:
    InsercoesPreparadas(Conexao& c, const QString& tabela) : m_con(c), m_tabela(tabela) {}
    void inserir(const QStringList& colunas, const QVector<QVariant>& valores)
    {
        const QString chave = colunas.join(QLatin1Char(','));
        auto it = m_preparadas.find(chave);
        if (it == m_preparadas.end()) {
            QSqlQuery q(m_con.db());
            QStringList marcas;
            for (qsizetype i = 0; i < colunas.size(); ++i)
                marcas << QStringLiteral("?");
            if (!q.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                               .arg(m_tabela, colunas.join(QLatin1String(", ")), marcas.join(QLatin1String(", ")))))
                throw ErroBanco(m_con.TextoErro(q.lastError()));
            it = m_preparadas.emplace(chave, std::move(q)).first;
        }
        QSqlQuery& q = it->second;
        for (qsizetype i = 0; i < valores.size(); ++i)
            q.bindValue(int(i), m_con.ParaBanco(valores[i]));
        if (!q.exec())
            throw ErroBanco(m_con.TextoErro(q.lastError()));
    }
    void limpar() { m_preparadas.clear(); }

private:
    Conexao& m_con;
    QString m_tabela;
    std::map<QString, QSqlQuery> m_preparadas;
};
