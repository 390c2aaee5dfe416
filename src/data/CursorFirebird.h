#pragma once
// A forward cursor over a Firebird SELECT in its own read-only, read-committed transaction on the
// connection's attachment. Firebird treats such a transaction as pre-committed, so a cursor left open
// between packets of a grid (for hours, if the user leaves the window open) does not hold back the
// garbage collection of record versions, which the driver's own snapshot transactions would.
#include "data/Conexao.h"

#include <QMetaType>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>

class CursorFirebird {
public:
    explicit CursorFirebird(Conexao& conexao);
    ~CursorFirebird();
    CursorFirebird(const CursorFirebird&) = delete;
    CursorFirebird& operator=(const CursorFirebird&) = delete;

    // Prepares and runs the statement (":name" placeholders, values bound as parameters). Raises ErroBanco.
    void Abrir(const QString& sql, const Parametros& params);
    // Column names (aliases) and the types the rows carry, as the Qt driver would report them.
    const QStringList& campos() const { return m_campos; }
    const QVector<QMetaType>& tipos() const { return m_tipos; }
    // The next row; false at the end (the cursor then closes itself). Raises ErroBanco.
    bool Proxima(QVector<QVariant>& linha);
    // Ends the statement and its transaction. Safe to call twice; the connection calls it before it closes.
    void Fechar();
    bool Aberto() const;

private:
    struct Estado;
    Conexao& m_conexao;
    std::unique_ptr<Estado> m_e;
    QStringList m_campos;
    QVector<QMetaType> m_tipos;
};

// ":name" placeholders (outside quotes and comments) replaced by "?"; the names, in order of use.
QString ParametrosPosicionais(const QString& sql, QStringList* nomes);
