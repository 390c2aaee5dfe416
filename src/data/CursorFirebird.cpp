/*
 * Runs one Firebird SELECT through the client API as a forward cursor. Abrir rewrites the ":name"
 * placeholders to "?" with ParametrosPosicionais, starts a read-only read-committed transaction on
 * the connection's attachment, prepares and describes the statement, binds the values by name and
 * executes. Proxima then fetches row by row until the end, when the cursor closes itself. All
 * handles and buffers live in Estado, and the connection is told of each open cursor so it can end
 * it through Fechar before it disconnects.
 */
#include "data/CursorFirebird.h"

#include "data/ApiFirebird.h"

#include <cstring>
#include <vector>

QString ParametrosPosicionais(const QString& sql, QStringList* nomes)
{
    QString r;
    r.reserve(sql.size());
    const int n = sql.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const int j = sql.indexOf(c, i + 1);
            const int fim = j < 0 ? n - 1 : j;
            r += sql.mid(i, fim - i + 1);
            i = fim;
            continue;
        }
        if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            const int j = sql.indexOf(QLatin1Char('\n'), i);
            const int fim = j < 0 ? n - 1 : j;
            r += sql.mid(i, fim - i + 1);
            i = fim;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            const int j = sql.indexOf(QLatin1String("*/"), i + 2);
            const int fim = j < 0 ? n - 1 : j + 1;
            r += sql.mid(i, fim - i + 1);
            i = fim;
            continue;
        }
        // A name starts with a letter or underscore after ':' and goes on with letters, digits,
        // '_' or '$'. A ':' followed by anything else is copied as is.
        if (c == QLatin1Char(':') && i + 1 < n && (sql[i + 1].isLetter() || sql[i + 1] == QLatin1Char('_'))) {
            int j = i + 1;
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == QLatin1Char('_') || sql[j] == QLatin1Char('$')))
                ++j;
            if (nomes)
                nomes->append(sql.mid(i + 1, j - i - 1));
            r += QLatin1Char('?');
            i = j - 1;
            continue;
        }
        r += c;
    }
    return r;
}

// Holds everything of one open statement: the attachment, the cursor's own transaction and
// statement handles, and the output descriptor with its row buffers and null indicators. It also
// holds the input descriptor with the storage its values are bound from.
struct CursorFirebird::Estado {
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
    isc_stmt_handle st = 0;
    std::vector<char> memSaida, memEntrada;
    XSQLDA* saida = nullptr;
    XSQLDA* entrada = nullptr;
    std::vector<std::vector<char>> dados;
    std::vector<short> ind;
    std::vector<QByteArray> valores;
    std::vector<short> indEntrada;
    bool aberto = false;
};

CursorFirebird::CursorFirebird(Conexao& conexao) : m_conexao(conexao), m_e(std::make_unique<Estado>()) {}

CursorFirebird::~CursorFirebird() { Fechar(); }

bool CursorFirebird::Aberto() const { return m_e->aberto; }

void CursorFirebird::Abrir(const QString& sql, const Parametros& params)
{
    // Any previous statement is closed and the state reset, so one object can run one query after
    // another.
    Fechar();
    Estado& e = *m_e;
    e = Estado();
    e.db = HandleBancoFirebird(m_conexao);
    if (!e.db)
        throw ErroBanco(QStringLiteral("A conexão com o banco de dados está fechada."));

    ISC_STATUS_ARRAY s{};
    // Read-only, read committed with record versions, and nowait: a row that a writer holds is
    // read at its last committed version, and the cursor never waits on a lock.
    static const char tpb[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_nowait};
    if (isc_start_transaction(s, &e.tr, 1, &e.db, short(sizeof tpb), tpb))
        throw ErroBanco(TextoStatusFirebird(s));
    // The cursor is marked open and registered right after its transaction starts, so Fechar,
    // including the one in the catch below, ends that transaction and deregisters the cursor.
    e.aberto = true;
    m_conexao.registrarCursor(this);
    try {
        QStringList nomes;
        const QByteArray texto = ParametrosPosicionais(sql, &nomes).toUtf8();
        if (isc_dsql_allocate_statement(s, &e.db, &e.st))
            throw ErroBanco(TextoStatusFirebird(s));
        // The descriptor first has room for 32 columns. When prepare reports more (sqld > sqln),
        // it is rebuilt at the real size and described again.
        e.saida = NovoXsqlda(e.memSaida, 32);
        if (isc_dsql_prepare(s, &e.tr, &e.st, 0, texto.constData(), SQL_DIALECT_V6, e.saida))
            throw ErroBanco(TextoStatusFirebird(s));
        if (e.saida->sqld > e.saida->sqln) {
            e.saida = NovoXsqlda(e.memSaida, e.saida->sqld);
            if (isc_dsql_describe(s, &e.st, SQL_DIALECT_V6, e.saida))
                throw ErroBanco(TextoStatusFirebird(s));
        }
        PrepararSaidaFirebird(e.saida, e.dados, e.ind);
        m_campos.clear();
        m_tipos.clear();
        // Names come from the alias, so "SELECT CODIGO AS ID" yields a column named ID.
        for (int i = 0; i < e.saida->sqld; ++i) {
            const XSQLVAR& v = e.saida->sqlvar[i];
            m_campos << QString::fromUtf8(v.aliasname, v.aliasname_length);
            m_tipos << TipoQtFirebird(v);
        }

        // Values go in as text and the server converts them to each parameter's type.
        if (!nomes.isEmpty()) {
            e.entrada = NovoXsqlda(e.memEntrada, nomes.size());
            if (isc_dsql_describe_bind(s, &e.st, SQL_DIALECT_V6, e.entrada))
                throw ErroBanco(TextoStatusFirebird(s));
            // Each placeholder takes the first parameter whose name matches, case aside and with
            // or without a leading ':'. A placeholder with no matching parameter is bound as null.
            QVector<QVariant> valores(nomes.size());
            for (int i = 0; i < nomes.size(); ++i)
                for (const auto& [nome, v] : params)
                    if ((nome.startsWith(QLatin1Char(':')) ? nome.mid(1) : nome).compare(nomes[i], Qt::CaseInsensitive) == 0) {
                        valores[i] = m_conexao.ParaBanco(v);
                        break;
                    }
            VincularEntradaFirebird(e.entrada, valores, e.valores, e.indEntrada);
        }
        if (isc_dsql_execute(s, &e.tr, &e.st, SQL_DIALECT_V6, e.entrada))
            throw ErroBanco(TextoStatusFirebird(s));
    } catch (...) {
        // Closing on any failure ends the transaction and deregisters the cursor before the error
        // goes on to the caller.
        Fechar();
        throw;
    }
}

bool CursorFirebird::Proxima(QVector<QVariant>& linha)
{
    Estado& e = *m_e;
    // A statement with no output columns, or a cursor already closed, has nothing to fetch.
    if (!e.aberto || !e.saida || e.saida->sqld == 0) {
        Fechar();
        return false;
    }
    ISC_STATUS_ARRAY s{};
    const ISC_STATUS r = isc_dsql_fetch(s, &e.st, SQL_DIALECT_V6, e.saida);
    // 100 is the API's end-of-cursor code.
    if (r == 100) {
        Fechar();
        return false;
    }
    // The message is taken before closing, so the caller gets the fetch error with the cursor
    // already closed.
    if (r != 0 || FalhouFirebird(s)) {
        const QString erro = TextoStatusFirebird(s);
        Fechar();
        throw ErroBanco(erro);
    }
    LerLinhaFirebird(e.saida, e.ind, &e.db, &e.tr, linha);
    return true;
}

void CursorFirebird::Fechar()
{
    Estado& e = *m_e;
    if (!e.aberto)
        return;
    // The flag is cleared first, so a nested or repeated call returns at once.
    e.aberto = false;
    ISC_STATUS_ARRAY s{};
    if (e.st)
        isc_dsql_free_statement(s, &e.st, DSQL_drop);
    e.st = 0;
    // Nothing was written, so commit and rollback end the transaction alike. Rollback is tried
    // only when the commit fails.
    if (e.tr && isc_commit_transaction(s, &e.tr))
        isc_rollback_transaction(s, &e.tr);
    e.tr = 0;
    m_conexao.removerCursor(this);
}
