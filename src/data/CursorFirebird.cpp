#include "data/CursorFirebird.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDriver>
#include <QTime>
#include <cstring>
#include <ibase.h>
#include <vector>

namespace {

constexpr short kCharsetUtf8 = 4;   // the driver attaches with lc_ctype UTF8

QString textoStatus(const ISC_STATUS* status)
{
    QStringList partes;
    const ISC_STATUS* p = status;
    char buf[1024];
    while (fb_interpret(buf, sizeof buf, &p) > 0)
        partes << QString::fromUtf8(buf);
    return partes.join(QLatin1Char(' '));
}

bool falhou(const ISC_STATUS* status) { return status[0] == 1 && status[1] != 0; }

XSQLDA* novoXsqlda(std::vector<char>& mem, int n)
{
    n = std::max(n, 1);
    mem.assign(XSQLDA_LENGTH(n), 0);
    auto* d = reinterpret_cast<XSQLDA*>(mem.data());
    d->version = SQLDA_VERSION1;
    d->sqln = static_cast<ISC_SHORT>(n);
    return d;
}

QMetaType tipoQt(const XSQLVAR& v)
{
    switch (v.sqltype & ~1) {
    case SQL_TEXT: case SQL_VARYING: return QMetaType(QMetaType::QString);
    case SQL_SHORT: case SQL_LONG: return QMetaType(v.sqlscale < 0 ? QMetaType::Double : QMetaType::Int);
    case SQL_INT64: return QMetaType(v.sqlscale < 0 ? QMetaType::Double : QMetaType::LongLong);
    case SQL_FLOAT: case SQL_DOUBLE: case SQL_D_FLOAT: return QMetaType(QMetaType::Double);
    case SQL_TIMESTAMP: return QMetaType(QMetaType::QDateTime);
    case SQL_TYPE_TIME: return QMetaType(QMetaType::QTime);
    case SQL_TYPE_DATE: return QMetaType(QMetaType::QDate);
    case SQL_BLOB: return QMetaType(QMetaType::QByteArray);
    case SQL_BOOLEAN: return QMetaType(QMetaType::Bool);
    default: return QMetaType(QMetaType::QString);
    }
}

int tamanhoBuffer(const XSQLVAR& v)
{
    switch (v.sqltype & ~1) {
    case SQL_VARYING: return v.sqllen + 2;
    case SQL_BLOB: case SQL_ARRAY: return sizeof(ISC_QUAD);
    case SQL_NULL: return 1;
    default: return std::max<int>(v.sqllen, 1);
    }
}

QDate dataFirebird(ISC_DATE d) { return QDate(1858, 11, 17).addDays(d); }
QTime horaFirebird(ISC_TIME t) { return QTime::fromMSecsSinceStartOfDay(int(t / 10)); }

double escalar(qint64 n, int escala)
{
    double d = double(n);
    for (int i = 0; i < -escala; ++i)
        d /= 10.0;
    return d;
}

} // namespace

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

    void lerBlob(ISC_QUAD* id, QByteArray& destino)
    {
        ISC_STATUS_ARRAY s{};
        isc_blob_handle bh = 0;
        if (isc_open_blob2(s, &db, &tr, &bh, id, 0, nullptr))
            throw ErroBanco(textoStatus(s));
        char seg[32000];
        for (;;) {
            unsigned short lido = 0;
            const ISC_STATUS r = isc_get_segment(s, &bh, &lido, sizeof seg, seg);
            if (r == 0 || s[1] == isc_segment) {
                destino.append(seg, lido);
                continue;
            }
            if (s[1] == isc_segstr_eof)
                break;
            const QString erro = textoStatus(s);
            isc_close_blob(s, &bh);
            throw ErroBanco(erro);
        }
        isc_close_blob(s, &bh);
    }
};

CursorFirebird::CursorFirebird(Conexao& conexao) : m_conexao(conexao), m_e(std::make_unique<Estado>()) {}

CursorFirebird::~CursorFirebird() { Fechar(); }

bool CursorFirebird::Aberto() const { return m_e->aberto; }

void CursorFirebird::Abrir(const QString& sql, const Parametros& params)
{
    Fechar();
    const QVariant h = m_conexao.db().driver() ? m_conexao.db().driver()->handle() : QVariant();
    if (!h.isValid() || h.metaType().sizeOf() != int(sizeof(isc_db_handle)) || !h.constData())
        throw ErroBanco(QStringLiteral("A conexão com o banco de dados está fechada."));
    Estado& e = *m_e;
    e = Estado();
    std::memcpy(&e.db, h.constData(), sizeof e.db);
    if (!e.db)
        throw ErroBanco(QStringLiteral("A conexão com o banco de dados está fechada."));

    ISC_STATUS_ARRAY s{};
    static const char tpb[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_nowait};
    if (isc_start_transaction(s, &e.tr, 1, &e.db, short(sizeof tpb), tpb))
        throw ErroBanco(textoStatus(s));
    e.aberto = true;
    m_conexao.registrarCursor(this);
    try {
        QStringList nomes;
        const QByteArray texto = ParametrosPosicionais(sql, &nomes).toUtf8();
        if (isc_dsql_allocate_statement(s, &e.db, &e.st))
            throw ErroBanco(textoStatus(s));
        e.saida = novoXsqlda(e.memSaida, 32);
        if (isc_dsql_prepare(s, &e.tr, &e.st, 0, texto.constData(), SQL_DIALECT_V6, e.saida))
            throw ErroBanco(textoStatus(s));
        if (e.saida->sqld > e.saida->sqln) {
            e.saida = novoXsqlda(e.memSaida, e.saida->sqld);
            if (isc_dsql_describe(s, &e.st, SQL_DIALECT_V6, e.saida))
                throw ErroBanco(textoStatus(s));
        }
        const int ncol = e.saida->sqld;
        e.dados.assign(ncol, {});
        e.ind.assign(ncol, 0);
        m_campos.clear();
        m_tipos.clear();
        for (int i = 0; i < ncol; ++i) {
            XSQLVAR& v = e.saida->sqlvar[i];
            m_campos << QString::fromUtf8(v.aliasname, v.aliasname_length);
            m_tipos << tipoQt(v);
            e.dados[i].assign(tamanhoBuffer(v), 0);
            v.sqldata = e.dados[i].data();
            v.sqlind = &e.ind[i];
            v.sqltype |= 1;
        }

        // Values go in as text and the server converts them to each parameter's type.
        if (!nomes.isEmpty()) {
            e.entrada = novoXsqlda(e.memEntrada, nomes.size());
            if (isc_dsql_describe_bind(s, &e.st, SQL_DIALECT_V6, e.entrada))
                throw ErroBanco(textoStatus(s));
            const int nparam = std::min<int>(e.entrada->sqld, nomes.size());
            e.valores.assign(nparam, {});
            e.indEntrada.assign(nparam, 0);
            for (int i = 0; i < nparam; ++i) {
                QVariant valor;
                for (const auto& [nome, v] : params)
                    if ((nome.startsWith(QLatin1Char(':')) ? nome.mid(1) : nome).compare(nomes[i], Qt::CaseInsensitive) == 0) {
                        valor = m_conexao.ParaBanco(v);
                        break;
                    }
                QByteArray& b = e.valores[i];
                if (valor.isNull()) {
                    e.indEntrada[i] = -1;
                } else {
                    switch (valor.metaType().id()) {
                    case QMetaType::QDate: b = valor.toDate().toString(QStringLiteral("yyyy-MM-dd")).toLatin1(); break;
                    case QMetaType::QTime: b = valor.toTime().toString(QStringLiteral("HH:mm:ss.zzz")).toLatin1(); break;
                    case QMetaType::QDateTime:
                        b = valor.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1();
                        break;
                    case QMetaType::Double: case QMetaType::Float:
                        b = QByteArray::number(valor.toDouble(), 'g', 17);
                        break;
                    default: b = valor.toString().toUtf8(); break;
                    }
                }
                XSQLVAR& v = e.entrada->sqlvar[i];
                const int tipo = v.sqltype & ~1;
                const short charset = (tipo == SQL_TEXT || tipo == SQL_VARYING) ? v.sqlsubtype : kCharsetUtf8;
                v.sqltype = SQL_TEXT | 1;
                v.sqlsubtype = charset;
                v.sqlscale = 0;
                v.sqllen = ISC_SHORT(b.size());
                v.sqldata = b.data();
                v.sqlind = &e.indEntrada[i];
            }
        }
        if (isc_dsql_execute(s, &e.tr, &e.st, SQL_DIALECT_V6, e.entrada))
            throw ErroBanco(textoStatus(s));
    } catch (...) {
        Fechar();
        throw;
    }
}

bool CursorFirebird::Proxima(QVector<QVariant>& linha)
{
    Estado& e = *m_e;
    if (!e.aberto || !e.saida || e.saida->sqld == 0) {
        Fechar();
        return false;
    }
    ISC_STATUS_ARRAY s{};
    const ISC_STATUS r = isc_dsql_fetch(s, &e.st, SQL_DIALECT_V6, e.saida);
    if (r == 100) {
        Fechar();
        return false;
    }
    if (r != 0 || falhou(s)) {
        const QString erro = textoStatus(s);
        Fechar();
        throw ErroBanco(erro);
    }
    const int ncol = e.saida->sqld;
    linha.resize(ncol);
    for (int i = 0; i < ncol; ++i) {
        const XSQLVAR& v = e.saida->sqlvar[i];
        if (e.ind[i] < 0) {
            linha[i] = QVariant();
            continue;
        }
        const char* d = v.sqldata;
        switch (v.sqltype & ~1) {
        case SQL_TEXT: {
            QString t = QString::fromUtf8(d, v.sqllen);
            int fim = t.size();
            while (fim > 0 && t[fim - 1] == QLatin1Char(' '))
                --fim;
            t.truncate(fim);
            linha[i] = t;
            break;
        }
        case SQL_VARYING: {
            short n;
            std::memcpy(&n, d, sizeof n);
            linha[i] = QString::fromUtf8(d + 2, n);
            break;
        }
        case SQL_SHORT: {
            ISC_SHORT n;
            std::memcpy(&n, d, sizeof n);
            linha[i] = v.sqlscale < 0 ? QVariant(escalar(n, v.sqlscale)) : QVariant(int(n));
            break;
        }
        case SQL_LONG: {
            ISC_LONG n;
            std::memcpy(&n, d, sizeof n);
            linha[i] = v.sqlscale < 0 ? QVariant(escalar(n, v.sqlscale)) : QVariant(int(n));
            break;
        }
        case SQL_INT64: {
            ISC_INT64 n;
            std::memcpy(&n, d, sizeof n);
            linha[i] = v.sqlscale < 0 ? QVariant(escalar(n, v.sqlscale)) : QVariant(qint64(n));
            break;
        }
        case SQL_FLOAT: {
            float f;
            std::memcpy(&f, d, sizeof f);
            linha[i] = double(f);
            break;
        }
        case SQL_DOUBLE: case SQL_D_FLOAT: {
            double f;
            std::memcpy(&f, d, sizeof f);
            linha[i] = f;
            break;
        }
        case SQL_TYPE_DATE: {
            ISC_DATE n;
            std::memcpy(&n, d, sizeof n);
            linha[i] = dataFirebird(n);
            break;
        }
        case SQL_TYPE_TIME: {
            ISC_TIME n;
            std::memcpy(&n, d, sizeof n);
            linha[i] = horaFirebird(n);
            break;
        }
        case SQL_TIMESTAMP: {
            ISC_TIMESTAMP ts;
            std::memcpy(&ts, d, sizeof ts);
            linha[i] = QDateTime(dataFirebird(ts.timestamp_date), horaFirebird(ts.timestamp_time));
            break;
        }
        case SQL_BOOLEAN: linha[i] = *reinterpret_cast<const unsigned char*>(d) != 0; break;
        case SQL_BLOB: {
            QByteArray b;
            e.lerBlob(reinterpret_cast<ISC_QUAD*>(const_cast<char*>(d)), b);
            linha[i] = b;
            break;
        }
        default: linha[i] = QVariant(); break;
        }
    }
    return true;
}

void CursorFirebird::Fechar()
{
    Estado& e = *m_e;
    if (!e.aberto)
        return;
    e.aberto = false;
    ISC_STATUS_ARRAY s{};
    if (e.st)
        isc_dsql_free_statement(s, &e.st, DSQL_drop);
    e.st = 0;
    if (e.tr && isc_commit_transaction(s, &e.tr))
        isc_rollback_transaction(s, &e.tr);
    e.tr = 0;
    m_conexao.removerCursor(this);
}
