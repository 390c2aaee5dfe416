/*
 * Runs a QSqlResult's statements through the Firebird client library. prepare allocates the
 * statement and describes its columns, type and parameters; exec binds the bound values and runs
 * it in the connection's transaction or in one of its own. The fetch methods read rows forward,
 * from the cursor or, for a procedure with outputs, from the single row the execution returned.
 * Every handle and buffer lives in Estado. encerrar closes the cursor and commits or rolls back
 * the own transaction, and runs before each new preparation or execution and on every failure.
 */
#include "data/ResultadoFirebird.h"
#include "data/ApiFirebird.h"
#include "data/Conexao.h"

#include <QSqlError>
#include <QSqlField>
#include <vector>

struct ResultadoFirebird::Estado {
    isc_db_handle db = 0;
    isc_stmt_handle st = 0;
    isc_tr_handle trPropria = 0;   // the statement's own transaction (auto-commit)
    isc_tr_handle* tr = nullptr;   // the one the statement runs in
    bool propriaUsada = false;     // the own transaction already ran an execution
    int tipo = 0;                  // isc_info_sql_stmt_*
    // Storage of the output and input descriptors; saida and entrada point into them, so a regrown
    // descriptor replaces the memory.
    std::vector<char> memSaida, memEntrada;
    XSQLDA* saida = nullptr;
    XSQLDA* entrada = nullptr;
    // Output column buffers and null indicators, passed to PrepararSaidaFirebird and
    // LerLinhaFirebird.
    std::vector<std::vector<char>> dados;
    std::vector<short> ind;
    // Parameter values and null indicators that VincularEntradaFirebird fills on each exec.
    std::vector<QByteArray> valores;
    std::vector<short> indEntrada;
    bool cursorAberto = false;
    bool unica = false;            // an EXECUTE PROCEDURE or ... RETURNING: its one row came with the execution
    bool unicaLida = false;
    // The row a single-row execution returned, copied into linha on its one fetch; linha is the
    // current row that data() reads.
    QVector<QVariant> unicaLinha;
    QVector<QVariant> linha;
    QSqlRecord registro;
};

ResultadoFirebird::ResultadoFirebird(Conexao& conexao)
    : QSqlResult(conexao.db().driver()), m_conexao(conexao), m_e(std::make_unique<Estado>())
{
}

ResultadoFirebird::~ResultadoFirebird()
{
    encerrar(true);
    // encerrar has already committed any own transaction, so the statement is dropped last.
    if (m_e->st) {
        ISC_STATUS_ARRAY s{};
        isc_dsql_free_statement(s, &m_e->st, DSQL_drop);
    }
}

bool ResultadoFirebird::falhar(const QString& texto, QSqlError::ErrorType tipo)
{
    setLastError(QSqlError(QString(), texto, tipo));
    return false;
}

// Ends what the last execution left open: the cursor and, in auto-commit, its transaction.
void ResultadoFirebird::encerrar(bool confirmar)
{
    Estado& e = *m_e;
    ISC_STATUS_ARRAY s{};
    if (e.cursorAberto && e.st)
        isc_dsql_free_statement(s, &e.st, DSQL_close);
    e.cursorAberto = false;
    if (e.trPropria) {
        // With confirmar false the transaction is rolled back; a commit that fails is rolled back
        // too, so the handle is always cleared.
        if (!confirmar || isc_commit_transaction(s, &e.trPropria))
            isc_rollback_transaction(s, &e.trPropria);
        e.trPropria = 0;
    }
    e.propriaUsada = false;
    e.tr = nullptr;
}

bool ResultadoFirebird::prepare(const QString& sql)
{
    encerrar(true);
    Estado& e = *m_e;
    ISC_STATUS_ARRAY s{};
    // The object is reused for a new SQL text, so the earlier statement is dropped first.
    if (e.st) {
        isc_dsql_free_statement(s, &e.st, DSQL_drop);
        e.st = 0;
    }
    e.registro = QSqlRecord();
    e.saida = e.entrada = nullptr;
    setSelect(false);
    setActive(false);
    setAt(QSql::BeforeFirstRow);
    e.db = HandleBancoFirebird(m_conexao);
    if (!e.db)
        return falhar(QStringLiteral("A conexão com o banco de dados está fechada."), QSqlError::ConnectionError);

    // Preparing needs a transaction; outside the connection's own, the statement's own, which its first
    // execution then uses (one commit a statement, as the driver's auto-commit).
    isc_tr_handle* tr = reinterpret_cast<isc_tr_handle*>(m_conexao.transacaoFirebird());
    try {
        if (!tr) {
            m_conexao.iniciarTransacaoFirebird(reinterpret_cast<unsigned int*>(&e.trPropria));
            tr = &e.trPropria;
        }
    } catch (const ErroBanco& erro) {
        return falhar(erro.mensagem, QSqlError::ConnectionError);
    }
    // Any failure after this point rolls back the own transaction started for the preparation.
    auto fim = [&](bool ok) {
        if (!ok)
            encerrar(false);
        return ok;
    };

    const QByteArray texto = sql.toUtf8();
    if (isc_dsql_allocate_statement(s, &e.db, &e.st))
        return fim(falhar(TextoStatusFirebird(s)));
    e.saida = NovoXsqlda(e.memSaida, 32);
    if (isc_dsql_prepare(s, tr, &e.st, 0, texto.constData(), SQL_DIALECT_V6, e.saida)) {
        const QString erro = TextoStatusFirebird(s);
        isc_dsql_free_statement(s, &e.st, DSQL_drop);
        e.st = 0;
        return fim(falhar(erro));
    }
    // The output descriptor first holds 32 columns; with more, sqld exceeds sqln and it is regrown
    // and described again.
    if (e.saida->sqld > e.saida->sqln) {
        e.saida = NovoXsqlda(e.memSaida, e.saida->sqld);
        if (isc_dsql_describe(s, &e.st, SQL_DIALECT_V6, e.saida))
            return fim(falhar(TextoStatusFirebird(s)));
    }
    PrepararSaidaFirebird(e.saida, e.dados, e.ind);
    for (int i = 0; i < e.saida->sqld; ++i) {
        const XSQLVAR& v = e.saida->sqlvar[i];
        // Column names come from the alias, with runs of blanks collapsed.
        QSqlField f(QString::fromUtf8(v.aliasname, v.aliasname_length).simplified(), TipoQtFirebird(v));
        e.registro.append(f);
    }

    static const char pedido[] = {isc_info_sql_stmt_type};
    char resposta[16] = {};
    if (isc_dsql_sql_info(s, &e.st, sizeof pedido, pedido, sizeof resposta, resposta))
        return fim(falhar(TextoStatusFirebird(s)));
    e.tipo = 0;
    // The reply is the item code, a 2-byte length n at bytes 1–2, then the statement type in n
    // bytes from byte 3.
    if (resposta[0] == isc_info_sql_stmt_type) {
        const short n = short(isc_vax_integer(resposta + 1, 2));
        e.tipo = int(isc_vax_integer(resposta + 3, n));
    }

    // The input descriptor starts at 16 parameters and grows the same way as the output one.
    e.entrada = NovoXsqlda(e.memEntrada, 16);
    if (isc_dsql_describe_bind(s, &e.st, SQL_DIALECT_V6, e.entrada))
        return fim(falhar(TextoStatusFirebird(s)));
    if (e.entrada->sqld > e.entrada->sqln) {
        e.entrada = NovoXsqlda(e.memEntrada, e.entrada->sqld);
        if (isc_dsql_describe_bind(s, &e.st, SQL_DIALECT_V6, e.entrada))
            return fim(falhar(TextoStatusFirebird(s)));
    }
    setSelect(e.saida->sqld > 0);
    // On success the own transaction stays open, to serve the first exec.
    return fim(true);
}

bool ResultadoFirebird::exec()
{
    Estado& e = *m_e;
    // The last execution's cursor and transaction end; the transaction of the preparation is kept for
    // the first one, unless the connection has opened one of its own since.
    isc_tr_handle* daConexao = reinterpret_cast<isc_tr_handle*>(m_conexao.transacaoFirebird());
    if (e.cursorAberto || e.propriaUsada || daConexao)
        encerrar(true);
    setActive(false);
    setAt(QSql::BeforeFirstRow);
    if (!e.st)
        return falhar(QStringLiteral("Nenhum comando preparado."));
    ISC_STATUS_ARRAY s{};
    e.tr = daConexao;
    // A nonzero trPropria here is the one prepare started and no execution has used yet; otherwise
    // a new own one is started.
    if (!e.tr && e.trPropria) {
        e.tr = &e.trPropria;
    } else if (!e.tr) {
        try {
            m_conexao.iniciarTransacaoFirebird(reinterpret_cast<unsigned int*>(&e.trPropria));
        } catch (const ErroBanco& erro) {
            return falhar(erro.mensagem, QSqlError::ConnectionError);
        }
        e.tr = &e.trPropria;
    }
    // Marks that the next exec must end this transaction before running.
    e.propriaUsada = e.tr == &e.trPropria;
    XSQLDA* entrada = nullptr;
    if (e.entrada && e.entrada->sqld > 0) {
        const QVariantList& bv = boundValues();
        VincularEntradaFirebird(e.entrada, QVector<QVariant>(bv.begin(), bv.end()), e.valores, e.indEntrada);
        entrada = e.entrada;
    }
    // A procedure with outputs gets its one row from execute2 together with the execution, and no
    // cursor is opened.
    e.unica = e.tipo == isc_info_sql_stmt_exec_procedure && e.saida->sqld > 0;
    e.unicaLida = false;
    const ISC_STATUS r = e.unica ? isc_dsql_execute2(s, e.tr, &e.st, SQL_DIALECT_V6, entrada, e.saida)
                                 : isc_dsql_execute(s, e.tr, &e.st, SQL_DIALECT_V6, entrada);
    if (r) {
        const QString erro = TextoStatusFirebird(s);
        encerrar(false);
        return falhar(erro);
    }
    if (e.unica) {
        try {
            LerLinhaFirebird(e.saida, e.ind, &e.db, e.tr, e.unicaLinha);
        } catch (const ErroBanco& erro) {
            encerrar(false);
            return falhar(erro.mensagem);
        }
    }
    // A select keeps its cursor and own transaction until the last row or the next exec; anything
    // else commits its own transaction at once. Work in the connection's transaction is never
    // committed here.
    if (isSelect() && !e.unica) {
        e.cursorAberto = true;
    } else if (e.trPropria) {
        if (isc_commit_transaction(s, &e.trPropria)) {
            const QString erro = TextoStatusFirebird(s);
            encerrar(false);
            return falhar(erro);
        }
        e.trPropria = 0;
        e.tr = nullptr;
    }
    setActive(true);
    return true;
}

bool ResultadoFirebird::reset(const QString& sql)
{
    return prepare(sql) && exec();
}

bool ResultadoFirebird::lerProxima()
{
    Estado& e = *m_e;
    if (e.unica) {
        if (e.unicaLida)
            return false;
        e.unicaLida = true;
        e.linha = e.unicaLinha;
        return true;
    }
    if (!e.cursorAberto)
        return false;
    ISC_STATUS_ARRAY s{};
    const ISC_STATUS r = isc_dsql_fetch(s, &e.st, SQL_DIALECT_V6, e.saida);
    // 100 is the end-of-rows status; the cursor closes and the own transaction commits.
    if (r == 100) {
        encerrar(true);
        return false;
    }
    if (r != 0 || FalhouFirebird(s)) {
        const QString erro = TextoStatusFirebird(s);
        encerrar(false);
        falhar(erro);
        return false;
    }
    try {
        LerLinhaFirebird(e.saida, e.ind, &e.db, e.tr, e.linha);
    } catch (const ErroBanco& erro) {
        encerrar(false);
        falhar(erro.mensagem);
        return false;
    }
    return true;
}

bool ResultadoFirebird::fetchNext()
{
    if (!isActive() || at() == QSql::AfterLastRow)
        return false;
    if (!lerProxima()) {
        setAt(QSql::AfterLastRow);
        return false;
    }
    // Rows count from 0, so the first fetch after BeforeFirstRow is row 0.
    setAt(at() == QSql::BeforeFirstRow ? 0 : at() + 1);
    return true;
}

bool ResultadoFirebird::fetchFirst()
{
    // Forward only: row 0 is reachable before any fetch, or while it is still current.
    return at() == QSql::BeforeFirstRow ? fetchNext() : at() == 0;
}

bool ResultadoFirebird::fetch(int i)
{
    if (i == at())
        return true;
    // Only the current row or the next one can be reached; at row 2, fetch(3) reads on and
    // fetch(1) fails.
    if (i == (at() == QSql::BeforeFirstRow ? 0 : at() + 1))
        return fetchNext();
    return false;   // forward only
}

bool ResultadoFirebird::fetchLast()
{
    // Reading on ends with fetchNext setting AfterLastRow, so the last row's data and position are
    // restored; with no row at all the result is false.
    bool alguma = at() >= 0;
    QVector<QVariant> ultima = m_e->linha;
    int pos = at();
    while (fetchNext()) {
        alguma = true;
        ultima = m_e->linha;
        pos = at();
    }
    if (!alguma)
        return false;
    m_e->linha = ultima;
    setAt(pos);
    return true;
}

QVariant ResultadoFirebird::data(int i)
{
    // A column index out of range gives a null variant.
    return i >= 0 && i < m_e->linha.size() ? m_e->linha[i] : QVariant();
}

bool ResultadoFirebird::isNull(int i)
{
    return data(i).isNull();
}

int ResultadoFirebird::numRowsAffected()
{
    Estado& e = *m_e;
    if (!e.st)
        return -1;
    static const char pedido[] = {isc_info_sql_records};
    char resposta[64] = {};
    ISC_STATUS_ARRAY s{};
    if (isc_dsql_sql_info(s, &e.st, sizeof pedido, pedido, sizeof resposta, resposta) || resposta[0] != isc_info_sql_records)
        return -1;
    int total = -1;
    // The reply holds the item code and a 2-byte total length, then sub-items, each a code, a
    // 2-byte length and a value, up to isc_info_end. Insert, update and delete counts are summed;
    // -1 means none was reported.
    for (const char* p = resposta + 3; p < resposta + sizeof resposta && *p != isc_info_end;) {
        const char tipo = *p++;
        const short n = short(isc_vax_integer(p, 2));
        p += 2;
        const int valor = int(isc_vax_integer(p, n));
        p += n;
        if (tipo == isc_info_req_insert_count || tipo == isc_info_req_update_count || tipo == isc_info_req_delete_count)
            total = (total < 0 ? 0 : total) + valor;
    }
    return total;
}

QSqlRecord ResultadoFirebird::record() const
{
    return m_e->registro;
}

void ResultadoFirebird::detachFromResultSet()
{
    // Releasing the result set closes the cursor and commits an own transaction.
    encerrar(true);
}
