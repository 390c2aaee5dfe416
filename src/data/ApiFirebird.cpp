/*
 * Converts between the Firebird client library's descriptor areas and Qt values. A caller sizes an
 * XSQLDA with NovoXsqlda and lets the engine describe the statement into it. PrepararSaidaFirebird
 * then gives each output column a buffer and a null indicator, and after each fetch
 * LerLinhaFirebird turns those buffers into a row of QVariants, reading blob columns through the
 * same attachment and transaction. Input parameters are bound by VincularEntradaFirebird as text
 * that the server converts. The buffers live in vectors the caller owns and the descriptors point
 * into them, so those vectors must not be reassigned or destroyed while the descriptor is in use.
 */
#include "data/ApiFirebird.h"
#include "data/Conexao.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDriver>
#include <QStringList>
#include <QTime>
#include <algorithm>
#include <cstring>

namespace {

constexpr short kCharsetUtf8 = 4;   // the driver attaches with lc_ctype UTF8

// Returns how many bytes a column's buffer needs. VARYING data follows a 2-byte length, blobs and
// arrays hold only their ISC_QUAD identifier, and no buffer is smaller than one byte. The low bit
// of sqltype only marks a nullable column, so it is masked off.
int tamanhoBuffer(const XSQLVAR& v)
{
    switch (v.sqltype & ~1) {
    case SQL_VARYING: return v.sqllen + 2;
    case SQL_BLOB: case SQL_ARRAY: return sizeof(ISC_QUAD);
    case SQL_NULL: return 1;
    default: return std::max<int>(v.sqllen, 1);
    }
}

// ISC_DATE counts days from the fixed base date, so 0 is that date itself and 1 is the following
// day.
QDate dataFirebird(ISC_DATE d) { return QDate(1858, 11, 17).addDays(d); }
// ISC_TIME counts ten-thousandths of a second, so dividing by 10 gives milliseconds. For example,
// 36000000 becomes 3600000 ms, which is 01:00:00.
QTime horaFirebird(ISC_TIME t) { return QTime::fromMSecsSinceStartOfDay(int(t / 10)); }

// Returns the decimal value of a scaled integer. For n = 12345 and escala = -2, n is divided by 10
// twice, giving 123.45. A scale of zero or more returns n unchanged.
double escalar(qint64 n, int escala)
{
    double d = double(n);
    for (int i = 0; i < -escala; ++i)
        d /= 10.0;
    return d;
}

// Reads a whole blob, segment by segment, and appends it to what destino already holds.
void lerBlob(isc_db_handle* db, isc_tr_handle* tr, ISC_QUAD* id, QByteArray& destino)
{
    ISC_STATUS_ARRAY s{};
    isc_blob_handle bh = 0;
    if (isc_open_blob2(s, db, tr, &bh, id, 0, nullptr))
        throw ErroBanco(TextoStatusFirebird(s));
    char seg[32000];
    for (;;) {
        unsigned short lido = 0;
        const ISC_STATUS r = isc_get_segment(s, &bh, &lido, sizeof seg, seg);
        // isc_segment means the segment was larger than the buffer and only its first part
        // arrived. That part is kept, and the loop fetches the rest.
        if (r == 0 || s[1] == isc_segment) {
            destino.append(seg, lido);
            continue;
        }
        if (s[1] == isc_segstr_eof)
            break;
        // The message is taken before isc_close_blob because that call writes into the same status
        // array.
        const QString erro = TextoStatusFirebird(s);
        isc_close_blob(s, &bh);
        throw ErroBanco(erro);
    }
    isc_close_blob(s, &bh);
}

} // namespace

// Each fb_interpret call advances p to the next message of the status vector and returns 0 after
// the last one, so every message ends up joined with spaces.
QString TextoStatusFirebird(const ISC_STATUS* status)
{
    QStringList partes;
    const ISC_STATUS* p = status;
    char buf[1024];
    while (fb_interpret(buf, sizeof buf, &p) > 0)
        partes << QString::fromUtf8(buf);
    return partes.join(QLatin1Char(' '));
}

isc_db_handle HandleBancoFirebird(const Conexao& conexao)
{
    const QSqlDatabase d = conexao.db();
    const QVariant h = d.driver() ? d.driver()->handle() : QVariant();
    // Anything other than a handle of exactly isc_db_handle's size, including a closed driver or
    // one that is not Firebird, yields 0 instead of copying bytes.
    if (!h.isValid() || h.metaType().sizeOf() != int(sizeof(isc_db_handle)) || !h.constData())
        return 0;
    isc_db_handle db = 0;
    std::memcpy(&db, h.constData(), sizeof db);
    return db;
}

XSQLDA* NovoXsqlda(std::vector<char>& mem, int n)
{
    // A count of zero or less still gets room for one variable.
    n = std::max(n, 1);
    mem.assign(XSQLDA_LENGTH(n), 0);
    auto* d = reinterpret_cast<XSQLDA*>(mem.data());
    // The whole area is zeroed before version and sqln are set, so sqld and every XSQLVAR start
    // out empty.
    d->version = SQLDA_VERSION1;
    d->sqln = static_cast<ISC_SHORT>(n);
    return d;
}

QMetaType TipoQtFirebird(const XSQLVAR& v)
{
    switch (v.sqltype & ~1) {
    case SQL_TEXT: case SQL_VARYING: return QMetaType(QMetaType::QString);
    // Scaled integers come back as doubles, which matches what LerLinhaFirebird stores for them.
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

void PrepararSaidaFirebird(XSQLDA* saida, std::vector<std::vector<char>>& dados, std::vector<short>& ind)
{
    // Only the sqld columns the engine described get buffers.
    const int ncol = saida->sqld;
    dados.assign(ncol, {});
    ind.assign(ncol, 0);
    for (int i = 0; i < ncol; ++i) {
        XSQLVAR& v = saida->sqlvar[i];
        dados[i].assign(tamanhoBuffer(v), 0);
        // dados[i] is not resized after this point, so the pointer stays valid for as long as
        // dados is left alone.
        v.sqldata = dados[i].data();
        v.sqlind = &ind[i];
        // Every column is marked nullable, so the engine always writes the indicator that
        // LerLinhaFirebird tests.
        v.sqltype |= 1;
    }
}

void LerLinhaFirebird(const XSQLDA* saida, const std::vector<short>& ind, isc_db_handle* db, isc_tr_handle* tr,
                      QVector<QVariant>& linha)
{
    const int ncol = saida->sqld;
    linha.resize(ncol);
    for (int i = 0; i < ncol; ++i) {
        const XSQLVAR& v = saida->sqlvar[i];
        // A negative indicator means SQL NULL, and the buffer is not read.
        if (ind[i] < 0) {
            linha[i] = QVariant();
            continue;
        }
        const char* d = v.sqldata;
        switch (v.sqltype & ~1) {
        case SQL_TEXT: {
            // CHAR values arrive padded with spaces up to sqllen bytes. Trailing spaces are cut,
            // so "AB  " becomes "AB".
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
            // The first two bytes hold the length actually used, and the text starts right after
            // them.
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
            ISC_QUAD id;
            std::memcpy(&id, d, sizeof id);
            // The column holds only the blob's identifier. The content is fetched now through db
            // and tr, so both must still be open.
            lerBlob(db, tr, &id, b);
            linha[i] = b;
            break;
        }
        // Any type not handled above becomes a null value.
        default: linha[i] = QVariant(); break;
        }
    }
}

void VincularEntradaFirebird(XSQLDA* entrada, const QVector<QVariant>& valores, std::vector<QByteArray>& buffers,
                             std::vector<short>& indicadores)
{
    // Values are bound only for as many parameters as both the statement and the values list have.
    // The remaining parameters are set to null further down.
    const int nparam = std::min<int>(entrada->sqld, int(valores.size()));
    buffers.assign(nparam, {});
    indicadores.assign(nparam, 0);
    for (int i = 0; i < nparam; ++i) {
        const QVariant& valor = valores[i];
        QByteArray& b = buffers[i];
        if (valor.isNull()) {
            indicadores[i] = -1;
        } else {
            // Each value is sent as text. Dates use yyyy-MM-dd, times keep their milliseconds, and
            // doubles carry 17 significant digits so they read back as the same double.
            switch (valor.metaType().id()) {
            case QMetaType::QDate: b = valor.toDate().toString(QStringLiteral("yyyy-MM-dd")).toLatin1(); break;
            case QMetaType::QTime: b = valor.toTime().toString(QStringLiteral("HH:mm:ss.zzz")).toLatin1(); break;
            case QMetaType::QDateTime:
                b = valor.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1();
                break;
            case QMetaType::Double: case QMetaType::Float:
                b = QByteArray::number(valor.toDouble(), 'g', 17);
                break;
            case QMetaType::QByteArray: b = valor.toByteArray(); break;
            default: b = valor.toString().toUtf8(); break;
            }
        }
        XSQLVAR& v = entrada->sqlvar[i];
        const int tipo = v.sqltype & ~1;
        // Text parameters keep the character set they were described with. Every other parameter
        // is sent as UTF-8 text for the server to convert to the declared type.
        const short charset = (tipo == SQL_TEXT || tipo == SQL_VARYING) ? v.sqlsubtype : kCharsetUtf8;
        v.sqltype = SQL_TEXT | 1;
        v.sqlsubtype = charset;
        v.sqlscale = 0;
        v.sqllen = ISC_SHORT(b.size());
        // This points into buffers[i], which was sized before the loop and is never resized, so
        // the pointer holds for as long as the caller keeps buffers.
        v.sqldata = b.data();
        v.sqlind = &indicadores[i];
    }
    // Parameters without a value are null.
    for (int i = nparam; i < entrada->sqld; ++i) {
        XSQLVAR& v = entrada->sqlvar[i];
        v.sqltype = SQL_TEXT | 1;
        v.sqllen = 0;
        v.sqldata = nullptr;
        // A single shared indicator of -1 marks every unbound parameter as null. It is static so
        // that it outlives the call.
        static short nulo = -1;
        v.sqlind = &nulo;
    }
}
