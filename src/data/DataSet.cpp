/*
 * Keeps the rows of one query in memory and lets callers move through them, edit them and write
 * them back. Rows arrive in packets from a Fonte chosen per query: a kept Firebird cursor, a
 * LIMIT/OFFSET statement on SQLite, or the whole result while a Firebird transaction is open. Keys
 * held in m_chaves drop rows that come back twice. The state moves between Inativo, Navegacao,
 * Edicao and Insercao; before moving, closing or re-querying, the set posts or refuses pending
 * edits, including those of its details. Post writes INSERT or UPDATE statements by the key
 * column, and Campo reads or writes one column of the current row or of the row being calculated.
 */
#include "data/DataSet.h"
#include "data/TextoValor.h"
#include "common/Formatos.h"
#include "common/FuncoesTexto.h"
#include "data/CursorFirebird.h"

#include <QCollator>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

// True for the integer and floating types listed. Bool and text are not numbers here, so
// compararValores and procurar handle them as text.
bool tipoNumerico(int id)
{
    switch (id) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Long: case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

// Quick check that the statement text uses a named parameter.
bool usaParametro(const QString& sql, const QString& nome)
{
    // The \b after the name keeps ":ID" from matching ":IDADE". Quotes and comments are not
    // skipped, so a name that appears only inside a string literal also counts as used.
    const QRegularExpression re(QStringLiteral(":%1\\b").arg(QRegularExpression::escape(nome)),
                                QRegularExpression::CaseInsensitiveOption);
    return re.match(sql).hasMatch();
}

// Nulls sort first: null against null gives 0, null against a value gives -1. Two numbers of any
// numeric types compare as doubles, so int 3 equals double 3.0. When the first value is a date,
// time or date-time, QVariant::compare decides, and an unordered pair counts as equal. Everything
// else goes to the collator on the values' text.
int compararValores(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
    if (tipoNumerico(a.metaType().id()) && tipoNumerico(b.metaType().id())) {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    const int ta = a.metaType().id();
    if (ta == QMetaType::QDate || ta == QMetaType::QDateTime || ta == QMetaType::QTime) {
        const QPartialOrdering o = QVariant::compare(a, b);
        return o == QPartialOrdering::Less ? -1 : (o == QPartialOrdering::Greater ? 1 : 0);
    }
    // Texts as Portuguese orders them, as the stores do: "Érica" between "Ana" and "Íris", case aside.
    thread_local const QCollator portugues = [] {
        QCollator c(QLocale(QLocale::Portuguese, QLocale::Brazil));
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return portugues.compare(a.toString(), b.toString());
}

} // namespace

// ---------------------------------------------------------------- Campo

const QString& Campo::nome() const { return m_ds->m_campos[m_col]; }

// Reads through celulaLeitura, so inside onCalcFields it sees the row being calculated and not the
// current one. With no row (an empty or closed set) it returns an invalid QVariant, which isNull()
// reports as null.
QVariant Campo::value() const
{
    const QVariant* v = m_ds->celulaLeitura(m_col);
    return v ? *v : QVariant();
}

bool Campo::isNull() const { return value().isNull(); }

QVariant Campo::valueEstrito() const
{
    const QVariant v = value();
    if (v.isNull())
        throw ErroBanco(QStringLiteral("O campo '%1' está vazio (nulo).").arg(nome()));
    return v;
}

// Formats the value by its type. A date-time at exactly 00:00 shows only the date, and any other
// time shows the date and the time. Doubles go through NumeroComVirgula, booleans become "True" or
// "False", and byte arrays are decoded as UTF-8. Null gives an empty string.
QString Campo::asString() const
{
    const QVariant v = value();
    if (v.isNull())
        return QString();
    switch (v.metaType().id()) {
    case QMetaType::QDate: return v.toDate().toString(FormatoData());
    case QMetaType::QTime: return v.toTime().toString(FormatoHora());
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        return dt.time() == QTime(0, 0) ? dt.date().toString(FormatoData())
                                        : dt.toString(FormatoData() + QLatin1Char(' ') + FormatoHora());
    }
    case QMetaType::Double: case QMetaType::Float: return NumeroComVirgula(v.toDouble());
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QByteArray: return QString::fromUtf8(v.toByteArray());
    default: return v.toString();
    }
}

// Null gives 0, and doubles round to the nearest integer (2.6 gives 3). Text must be a whole
// integer after trimming: "12" gives 12, while "12.0" raises ErroBanco.
qint64 Campo::asInt64() const
{
    const QVariant v = value();
    if (v.isNull())
        return 0;
    const int t = v.metaType().id();
    if (t == QMetaType::Double || t == QMetaType::Float)
        return qRound64(v.toDouble());
    if (t == QMetaType::QString) {
        bool ok = false;
        const qint64 n = v.toString().trimmed().toLongLong(&ok);
        if (!ok)
            throw ErroBanco(QStringLiteral("'%1' não é um número inteiro válido (campo '%2').").arg(v.toString(), nome()));
        return n;
    }
    return v.toLongLong();
}

int Campo::asInteger() const { return static_cast<int>(asInt64()); }

// Text is trimmed and its comma turned into a point before parsing, so "1,5" reads as 1.5. Text
// that still does not parse raises ErroBanco, and null gives 0.0.
double Campo::asFloat() const
{
    const QVariant v = value();
    if (v.isNull())
        return 0.0;
    if (v.metaType().id() == QMetaType::QString) {
        QString s = v.toString().trimmed();
        s.replace(QLatin1Char(','), QLatin1Char('.'));
        bool ok = false;
        const double d = s.toDouble(&ok);
        if (!ok)
            throw ErroBanco(QStringLiteral("'%1' não é um número válido (campo '%2').").arg(v.toString(), nome()));
        return d;
    }
    return v.toDouble();
}

// Null is false. Text is true only for "true" in any case or for "1", so "sim" is false. Other
// types are true when they are non-zero.
bool Campo::asBoolean() const
{
    const QVariant v = value();
    if (v.isNull())
        return false;
    if (v.metaType().id() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        return s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || s == QLatin1String("1");
    }
    if (v.metaType().id() == QMetaType::Bool)
        return v.toBool();
    return v.toLongLong() != 0;
}

// A date-time gives its date, and text goes through TextoParaData. Numbers, null and other types
// give an invalid QDate.
QDate Campo::asDate() const
{
    const QVariant v = value();
    switch (v.metaType().id()) {
    case QMetaType::QDate: return v.toDate();
    case QMetaType::QDateTime: return v.toDateTime().date();
    case QMetaType::QString: return TextoParaData(v.toString());
    default: return {};
    }
}

QTime Campo::asTime() const
{
    const QVariant v = value();
    switch (v.metaType().id()) {
    case QMetaType::QTime: return v.toTime();
    case QMetaType::QDateTime: return v.toDateTime().time();
    case QMetaType::QString: return TextoParaHora(v.toString());
    default: return {};
    }
}

// A date alone becomes that day at 00:00. A time alone is placed on the fixed base day written in
// the code.
QDateTime Campo::asDateTime() const
{
    const QVariant v = value();
    switch (v.metaType().id()) {
    case QMetaType::QDateTime: return v.toDateTime();
    case QMetaType::QDate: return QDateTime(v.toDate(), QTime(0, 0));
    case QMetaType::QTime: return QDateTime(QDate(1899, 12, 30), v.toTime());
    case QMetaType::QString: return TextoParaDataHora(v.toString());
    default: return {};
    }
}

// Every write goes through definirValor, which checks the dataset's mode and converts the value to
// the column's type.
void Campo::setValue(const QVariant& v) { m_ds->definirValor(m_col, v); }

// ---------------------------------------------------------------- DataSet

DataSet::DataSet(Conexao* conexao, const QString& nome, QObject* parent)
    : QObject(parent), m_conexao(conexao), m_nome(nome)
{
    setObjectName(nome);
}

// Unlinks in both directions, so neither the master nor the details keep a pointer to this set.
// The connections made in setMestre have this set as their context, so Qt drops them when it is
// destroyed.
DataSet::~DataSet()
{
    if (m_mestre)
        m_mestre->m_detalhes.removeAll(this);
    for (DataSet* d : m_detalhes)
        d->m_mestre = nullptr;
}

// Closing first means a set with a real pending change raises EdicaoPendente from Close and keeps
// its old text. The declared-type cache is cleared because the new text may read another table.
void DataSet::setSQL(const QString& sql)
{
    if (Active())
        Close();
    m_sql = sql;
    m_tabelaDeclarada.clear();
}

// An explicit m_tabela wins. Otherwise the name is the first identifier after the first FROM in
// the text, so "SELECT * FROM T1 A WHERE ..." gives T1. With no FROM the result is empty.
QString DataSet::tabela() const
{
    if (!m_tabela.isEmpty())
        return m_tabela;
    static const QRegularExpression re(QStringLiteral("\\bFROM\\s+([A-Za-z_][A-Za-z0-9_$]*)"),
                                       QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(m_sql);
    return m.hasMatch() ? m.captured(1) : QString();
}

// Names are matched case-insensitively, so setting "id" after "ID" replaces the value and keeps
// the first spelling. The value takes effect at the next query (Open, Refresh or a move of the
// master).
void DataSet::setParametro(const QString& nome, const QVariant& valor)
{
    for (auto& p : m_params)
        if (p.first.compare(nome, Qt::CaseInsensitive) == 0) {
            p.second = valor;
            return;
        }
    m_params.append({nome, valor});
}

QVariant DataSet::parametro(const QString& nome) const
{
    for (const auto& p : m_params)
        if (p.first.compare(nome, Qt::CaseInsensitive) == 0)
            return p.second;
    return {};
}

// Rewires a detail: the old master's connections and list entry are removed before the new ones
// are added, so a second call does not fire mestreMudou twice. campoMestre is read from the
// master's current row and is bound either to the detail's own parameter or, when colunaDetalhe is
// given, to the filter that sqlEfetivo wraps around the SQL.
void DataSet::setMestre(DataSet* mestre, const QString& campoMestre, const QString& parametro, const QString& colunaDetalhe)
{
    if (m_mestre) {
        disconnect(m_mestre, nullptr, this, nullptr);
        m_mestre->m_detalhes.removeAll(this);
    }
    m_mestre = mestre;
    if (mestre)
        mestre->m_detalhes.append(this);
    m_campoMestre = campoMestre;
    m_paramMestre = parametro;
    m_colunaDetalhe = colunaDetalhe;
    if (!mestre)
        return;
    // A re-opened master re-queries its details even on the same row; otherwise only a new key does.
    connect(mestre, &DataSet::aberto, this, [this] { mestreMudou(true); });
    connect(mestre, &DataSet::fechado, this, [this] { mestreMudou(true); });
    connect(mestre, &DataSet::linhaAtualMudou, this, [this] { mestreMudou(false); });
    connect(mestre, &DataSet::linhaAlterada, this, [this] { mestreMudou(false); });
    connect(mestre, &DataSet::linhaRemovida, this, [this] { mestreMudou(false); });
}

// An insertion always counts as modified, even when untouched. An edit counts only when a column
// in m_alterados differs from its value at Edit, so setting a field to the value it already had
// leaves the row unmodified. A null equals only a null.
bool DataSet::Modificado() const
{
    if (m_estado == EstadoDataSet::Insercao)
        return true;
    if (m_estado != EstadoDataSet::Edicao || m_atual < 0 || m_originais.isEmpty())
        return false;
    for (int c : m_alterados) {
        const QVariant& agora = m_linhas[m_atual][c];
        const QVariant& antes = m_originais.value(c);
        if (agora.isNull() != antes.isNull() || (!agora.isNull() && compararValores(agora, antes) != 0))
            return true;
    }
    return false;
}

// Searches depth-first through the details and their own details and returns the first modified
// one, so an edit in a detail of a detail also blocks this set.
DataSet* DataSet::DetalhePendente() const
{
    for (DataSet* d : m_detalhes) {
        if (d->Modificado())
            return d;
        if (DataSet* neto = d->DetalhePendente())
            return neto;
    }
    return nullptr;
}

// Called before anything that would move or re-query this set, because the details would then
// re-query and lose their pending edits.
void DataSet::exigirDetalhesConfirmados() const
{
    if (DataSet* d = DetalhePendente())
        throw EdicaoPendente(d->nome());
}

// Null when there is no master, or the master is closed, empty or lacks the field. The const_cast
// exists only because FieldByName may open the master on use.
QVariant DataSet::valorMestre() const
{
    if (!m_mestre || !m_mestre->Active() || m_mestre->IsEmpty() || !m_mestre->FieldExists(m_campoMestre))
        return QVariant();
    return const_cast<DataSet*>(m_mestre)->FieldByName(m_campoMestre).value();
}

// Runs on every signal from the master. Without forcar it compares the master's key with the one
// used for the last query and returns when they are equal, as when another column of the same
// master row changes. A pending edit in this set is posted, not cancelled, before the re-query.
void DataSet::mestreMudou(bool forcar)
{
    if (m_estado == EstadoDataSet::Inativo)
        return;
    const QVariant v = valorMestre();
    const bool mudou = v.isNull() != m_ultimoValorMestre.isNull() || compararValores(v, m_ultimoValorMestre) != 0;
    if (!mudou && !forcar)
        return;
    if (EmEdicao())
        Post();
    // m_numColunasBanco > 0 means this set was fetched before, so its columns are already known. A
    // set never fetched still queries, with key -1, to learn its columns.
    if (v.isNull() && m_numColunasBanco > 0) {
        // No master row (closed, empty): no rows, and nothing to ask a database that may be gone.
        m_ultimoValorMestre = v;
        m_fonte.reset();
        m_linhas.clear();
        m_chaves.clear();
        m_originais.clear();
        m_alterados.clear();
    } else {
        buscar();
    }
    // aberto is emitted whenever the set reloads, including a forced reload on the same key, so
    // views rebuild.
    m_estado = EstadoDataSet::Navegacao;
    mudarAtual(m_linhas.isEmpty() ? -1 : 0);
    Q_EMIT aberto();
}

// Sorting happens in memory and needs every row, so an open set fetches them all first. An empty
// field name only stops sorting from the next query on.
void DataSet::setOrdenacao(const QString& campo, bool descendente)
{
    m_ordem = campo;
    m_ordemDesc = descendente;
    if (m_estado != EstadoDataSet::Inativo && !m_ordem.isEmpty()) {
        BuscarTodas();
        ordenar();
        Q_EMIT aberto();
    }
}

void DataSet::setCamposCalculados(const QStringList& nomes)
{
    m_calculados = nomes;
}

// With a detail column the detail's SQL is wrapped: "SELECT * FROM T" with colunaDetalhe ID_PAI
// becomes "SELECT * FROM (SELECT * FROM T) DETALHE WHERE DETALHE.ID_PAI = :VELORA_MESTRE".
QString DataSet::sqlEfetivo() const
{
    if (m_mestre && !m_colunaDetalhe.isEmpty())
        return QStringLiteral("SELECT * FROM (%1) DETALHE WHERE DETALHE.%2 = :VELORA_MESTRE").arg(m_sql, m_colunaDetalhe);
    return m_sql;
}

// ---------------------------------------------------------------- sources of rows

class DataSet::Fonte {
public:
    virtual ~Fonte() = default;
    // Appends up to n rows; false when the set has no rows after them.
    virtual bool ler(int n, QVector<QVector<QVariant>>& destino) = 0;
    // The next packet starts one row earlier (a row held was changed or removed and the set may have moved).
    virtual void recuar() {}
    // Each source fills the names and types when it first runs its query, and buscar copies them
    // into the dataset.
    QStringList campos;
    QVector<QMetaType> tipos;
};

namespace {

// Firebird: one cursor kept open between packets, in a transaction that does not hold back garbage
// collection. When the connection closed it under us, the query runs again and skips what was read.
class FonteFirebird : public DataSet::Fonte {
public:
    // The cursor opens here, so a failing statement raises inside buscar and the columns are known
    // before the first read.
    FonteFirebird(Conexao& c, const QString& sql, const Parametros& params)
        : m_conexao(c), m_sql(sql), m_params(params), m_cursor(c)
    {
        m_cursor.Abrir(m_sql, m_params);
        campos = m_cursor.campos();
        tipos = m_cursor.tipos();
    }
    // m_lidos counts the rows handed out. If the connection closed the cursor meanwhile, the query
    // runs again and that many rows are read and thrown away, so the next row returned follows the
    // last one given: after 150 rows, the 151st. Rows that shifted meanwhile are dropped by key in
    // lerPacote.
    bool ler(int n, QVector<QVector<QVariant>>& destino) override
    {
        if (m_fim)
            return false;
        if (!m_cursor.Aberto()) {
            if (!m_conexao.Conectado())
                throw ErroBanco(QStringLiteral("A conexão com o banco de dados está fechada."));
            m_cursor.Abrir(m_sql, m_params);
            QVector<QVariant> descarte;
            for (qint64 i = 0; i < m_lidos; ++i)
                if (!m_cursor.Proxima(descarte)) {
                    m_fim = true;
                    return false;
                }
        }
        for (int i = 0; i < n; ++i) {
            QVector<QVariant> linha;
            if (!m_cursor.Proxima(linha)) {
                m_fim = true;
                return false;
            }
            destino.append(std::move(linha));
            ++m_lidos;
        }
        return true;
    }
    // Matters only when the cursor has to be reopened: the skip then stops one row earlier, so a
    // row that moved up is read again and not missed.
    void recuar() override { m_lidos = std::max<qint64>(0, m_lidos - 1); }

private:
    Conexao& m_conexao;
    QString m_sql;
    Parametros m_params;
    CursorFirebird m_cursor;
    qint64 m_lidos = 0;
    bool m_fim = false;
};

// SQLite: each packet is a short statement of its own (LIMIT/OFFSET), so no read stays open on the file
// between packets (the file may be replaced or written by another connection meanwhile).
class FonteSQLite : public DataSet::Fonte {
public:
    // A statement that already has a LIMIT is wrapped as a subquery, so the packet's LIMIT and
    // OFFSET apply to its result. Trailing semicolons are removed first because they would end the
    // statement before the appended clause.
    FonteSQLite(Conexao& c, const QString& sql, const Parametros& params) : m_conexao(c), m_params(params)
    {
        static const QRegularExpression limite(QStringLiteral("\\bLIMIT\\b"), QRegularExpression::CaseInsensitiveOption);
        QString base = sql.trimmed();
        while (base.endsWith(QLatin1Char(';')))
            base.chop(1);
        m_sql = (limite.match(base).hasMatch() ? QStringLiteral("SELECT * FROM (%1)").arg(base) : base)
                + QStringLiteral(" LIMIT :VELORA_LIMITE OFFSET :VELORA_DESLOCAMENTO");
    }
    // Asks for n + 1 rows from m_deslocamento. For example, n = 100 at offset 200 runs LIMIT 101
    // OFFSET 200, keeps rows 200 to 299 and returns true when a 101st row came back. The offset
    // advances only for the rows kept.
    bool ler(int n, QVector<QVector<QVariant>>& destino) override
    {
        Parametros p = m_params;
        // One row more than asked says whether the set goes on, without another statement.
        p.append({QStringLiteral("VELORA_LIMITE"), qint64(n) + 1});
        p.append({QStringLiteral("VELORA_DESLOCAMENTO"), m_deslocamento});
        QSqlQuery q = m_conexao.Consultar(m_sql, p);
        // The column names and types come from the first packet's record, and later packets reuse
        // them.
        if (campos.isEmpty()) {
            const QSqlRecord rec = q.record();
            for (int i = 0; i < rec.count(); ++i) {
                campos << rec.fieldName(i);
                tipos << rec.field(i).metaType();
            }
        }
        const int ncol = campos.size();
        int lidas = 0;
        while (q.next()) {
            if (lidas == n)
                return true;
            QVector<QVariant> linha(ncol);
            for (int i = 0; i < ncol; ++i)
                linha[i] = q.value(i);
            destino.append(std::move(linha));
            ++lidas;
            ++m_deslocamento;
        }
        return false;
    }
    // After a held row is deleted or changed, every later row may have moved up one place, so the
    // next OFFSET starts one earlier. A row read twice is dropped by key.
    void recuar() override { m_deslocamento = std::max<qint64>(0, m_deslocamento - 1); }

private:
    Conexao& m_conexao;
    QString m_sql;
    Parametros m_params;
    qint64 m_deslocamento = 0;
};

// The whole set at once through the driver: rows written in a transaction that is still open are seen
// only on that transaction.
class FonteInteira : public DataSet::Fonte {
public:
    // Reads every row in the constructor. It is used on Firebird while the connection has a
    // transaction open, so the query sees that transaction's uncommitted rows.
    FonteInteira(Conexao& c, const QString& sql, const Parametros& params)
    {
        QSqlQuery q = c.Consultar(sql, params);
        const QSqlRecord rec = q.record();
        for (int i = 0; i < rec.count(); ++i) {
            campos << rec.fieldName(i);
            tipos << rec.field(i).metaType();
        }
        while (q.next()) {
            QVector<QVariant> linha(rec.count());
            for (int i = 0; i < rec.count(); ++i)
                linha[i] = q.value(i);
            m_linhas.append(std::move(linha));
        }
    }
    // Hands over every row on the first call and reports the end, so buscar drops the source at
    // once; n is ignored.
    bool ler(int, QVector<QVector<QVariant>>& destino) override
    {
        destino += std::move(m_linhas);
        m_linhas.clear();
        return false;
    }

private:
    QVector<QVector<QVariant>> m_linhas;
};

} // namespace

// SQLite always pages by OFFSET. Firebird uses the whole-result source while a transaction is open
// and the kept cursor otherwise. The choice is made for each query, so a set opened before a
// transaction starts keeps its cursor.
std::unique_ptr<DataSet::Fonte> DataSet::novaFonte(const QString& sql, const Parametros& params)
{
    if (m_conexao->motor() == Motor::SQLite)
        return std::make_unique<FonteSQLite>(*m_conexao, sql, params);
    if (m_conexao->EmTransacao())
        return std::make_unique<FonteInteira>(*m_conexao, sql, params);
    return std::make_unique<FonteFirebird>(*m_conexao, sql, params);
}

// Re-runs the query from the start: binds the parameters the text uses plus the master key,
// replaces the rows, columns and key index with the first packet, and fetches every row when a
// sort order is set.
void DataSet::buscar()
{
    // A closed connection is reopened only when reconectarAoAbrir allows it; otherwise the query
    // is refused.
    if (!m_conexao->Conectado()) {
        if (!m_conexao->reconectarAoAbrir())
            throw ErroBanco(QStringLiteral("A conexão com o banco de dados está fechada."));
        m_conexao->Conectar();
    }
    const QString sql = sqlEfetivo();
    Parametros params;
    // Only the parameters whose names appear in the effective text are bound.
    for (const auto& p : m_params)
        if (usaParametro(sql, p.first))
            params.append(p);
    // The master's value replaces any parameter of the same name given through setParametro, so
    // the detail always follows the master's current row.
    if (m_mestre) {
        m_ultimoValorMestre = valorMestre();
        const QString nome = m_colunaDetalhe.isEmpty() ? m_paramMestre : QStringLiteral("VELORA_MESTRE");
        QVariant v = m_ultimoValorMestre;
        // Null matches nothing; a key that can never exist does the same and keeps the parameter typed.
        if (v.isNull())
            v = -1;
        params.erase(std::remove_if(params.begin(), params.end(),
                                    [&](const auto& p) { return p.first.compare(nome, Qt::CaseInsensitive) == 0; }),
                     params.end());
        params.append({nome, v});
    }
    // The old rows and source are dropped before the new source opens. If the query raises, the
    // set is left without rows and keeps its old columns.
    m_fonte.reset();
    m_linhas.clear();
    m_chaves.clear();
    m_originais.clear();
    m_alterados.clear();
    // The text and parameters are kept for existeNoBanco, which wraps the same query to ask about
    // rows not fetched yet.
    m_sqlAberto = sql;
    m_paramsAbertos = params;
    std::unique_ptr<Fonte> fonte = novaFonte(sql, params);
    QVector<QVector<QVariant>> primeiras;
    const bool mais = fonte->ler(m_pacote, primeiras);

    m_campos.clear();
    m_tipos.clear();
    m_indice.clear();
    for (int i = 0; i < fonte->campos.size(); ++i) {
        m_campos.append(fonte->campos[i]);
        // SQLite's INTEGER is 64-bit (instant numbers, keys); the driver reports it as int.
        QMetaType t = fonte->tipos.value(i);
        if (m_conexao->motor() == Motor::SQLite && t.id() == QMetaType::Int)
            t = QMetaType(QMetaType::LongLong);
        m_tipos.append(t);
    }
    // The database's columns come first and the calculated ones after them. m_numColunasBanco
    // marks the split, and inserts write only the columns before it.
    m_numColunasBanco = m_campos.size();
    if (m_conexao->motor() == Motor::SQLite)
        tiposDeclaradosSQLite();
    for (const QString& c : m_calculados) {
        m_campos.append(c);
        m_tipos.append(QMetaType(QMetaType::QString));
    }
    // The index is built from the last column back, so when two columns share an upper-case name,
    // the first of them wins.
    for (int i = m_campos.size() - 1; i >= 0; --i)
        m_indice.insert(m_campos[i].toUpper(), i);

    // The source is kept only while rows remain. A null m_fonte means the set is complete, which
    // BuscarMais, achar and garantirLinha rely on.
    if (mais)
        m_fonte = std::move(fonte);
    // Every row of the first packet is kept and its key recorded. Later packets are checked
    // against these keys.
    for (QVector<QVariant>& linha : primeiras) {
        prepararLinha(linha);
        const QString k = chaveDaLinha(linha);
        if (!k.isEmpty())
            m_chaves.insert(k);
        m_linhas.append(std::move(linha));
    }
    for (int i = 0; i < m_linhas.size(); ++i)
        calcular(i);
    if (!m_ordem.isEmpty()) {
        BuscarTodas();
        ordenar();
    }
}

// Pads the row to the full width, so calculated columns start as null. On Firebird, byte arrays
// become UTF-8 text. Text in a column whose type is not text (SQLite dates and flags) is converted
// by textoParaTipo.
void DataSet::prepararLinha(QVector<QVariant>& linha) const
{
    linha.resize(m_campos.size());
    for (int i = 0; i < m_numColunasBanco; ++i) {
        QVariant& v = linha[i];
        if (v.metaType().id() == QMetaType::QByteArray && m_conexao->motor() == Motor::Firebird)
            v = QString::fromUtf8(v.toByteArray());
        else if (v.metaType().id() == QMetaType::QString && m_tipos[i].id() != QMetaType::QString)
            v = textoParaTipo(v, m_tipos[i].id());
    }
}

// Gives the row's key as text for m_chaves. It is empty when no key column is set, when the key is
// a calculated column or when the value is null, and such rows are never taken as repeats.
QString DataSet::chaveDaLinha(const QVector<QVariant>& linha) const
{
    const int c = coluna(m_chave);
    if (c < 0 || c >= m_numColunasBanco || linha.value(c).isNull())
        return QString();
    return linha[c].toString();
}

// Appends one packet and returns how many rows were added. The count can be 0 with more rows still
// to come, when every row read had a key already held. The source is dropped once it reports the
// end.
int DataSet::lerPacote(int n)
{
    if (!m_fonte)
        return 0;
    QVector<QVector<QVariant>> novas;
    if (!m_fonte->ler(n, novas))
        m_fonte.reset();
    QVector<QVector<QVariant>> aceitas;
    aceitas.reserve(novas.size());
    for (QVector<QVariant>& linha : novas) {
        prepararLinha(linha);
        const QString k = chaveDaLinha(linha);
        if (!k.isEmpty()) {
            if (m_chaves.contains(k))
                continue;
            m_chaves.insert(k);
        }
        aceitas.append(std::move(linha));
    }
    if (aceitas.isEmpty())
        return 0;
    const int primeira = m_linhas.size();
    // Views are told the index range before the rows arrive: with 100 rows held and 50 accepted,
    // the range is 100 to 149.
    Q_EMIT buscandoLinhas(primeira, primeira + aceitas.size() - 1);
    for (QVector<QVariant>& linha : aceitas)
        m_linhas.append(std::move(linha));
    // Rows appended after a row being inserted or edited leave that row where it is.
    for (int i = primeira; i < m_linhas.size(); ++i)
        calcular(i);
    Q_EMIT linhasBuscadas();
    return aceitas.size();
}

// Loops because one packet may add no new rows. Returns true as soon as a packet adds rows, and
// false when the source ends without any.
bool DataSet::BuscarMais()
{
    garantirAberto();
    while (m_fonte)
        if (lerPacote(m_pacote) > 0)
            return true;
    return false;
}

// Reads in packets of at least 4096 rows, to save round trips, until the source ends.
void DataSet::BuscarTodas()
{
    garantirAberto();
    while (m_fonte)
        lerPacote(std::max(m_pacote, 4096));
}

// Fetches until the row exists or the set ends, and returns true when row `linha` is held. A
// negative index returns true without fetching.
bool DataSet::garantirLinha(int linha)
{
    while (linha >= m_linhas.size() && m_fonte)
        lerPacote(m_pacote);
    return linha < m_linhas.size();
}

void DataSet::recuarFonte()
{
    if (m_fonte)
        m_fonte->recuar();
}

// Fetching is not a change of the set: the whole-set questions may fetch from a const reference.
int DataSet::RecordCount() const
{
    // Counting means fetching every row, so on a large set this reads the whole result.
    const_cast<DataSet*>(this)->BuscarTodas();
    return m_linhas.size();
}

// Opens the set if it is marked for opening on use, then fetches one packet only when nothing is
// held yet. The answer is right without reading the whole set.
bool DataSet::IsEmpty() const
{
    garantirAberto();
    if (m_linhas.isEmpty() && m_fonte)
        const_cast<DataSet*>(this)->BuscarMais();
    return m_linhas.isEmpty();
}

// The flag is cleared before Open, so the fetches Open makes (BuscarTodas calls back here) do not
// open the set a second time.
void DataSet::garantirAberto() const
{
    if (m_abrirNoUso) {
        auto* eu = const_cast<DataSet*>(this);
        eu->m_abrirNoUso = false;
        eu->Open();
    }
}

// Defers Open to the first access: a field lookup, a move or IsEmpty. It is ignored on a set that
// is already open.
void DataSet::AbrirNoUso()
{
    if (m_estado != EstadoDataSet::Inativo)
        return;
    m_abrirNoUso = true;
}

bool DataSet::FieldExists(const QString& nome) const
{
    garantirAberto();
    return coluna(nome) >= 0;
}

const QStringList& DataSet::campos() const
{
    garantirAberto();
    return m_campos;
}

// SQLite keeps dates, times and flags as text or numbers; the declared column type says what they are, so
// they read and validate like the Firebird ones.
void DataSet::tiposDeclaradosSQLite()
{
    // Only a query with a table found after FROM gets declared types. Without one, the driver's
    // types stay.
    const QString t = tabela();
    if (t.isEmpty())
        return;
    // Read once per table: a detail is queried again at every move of its master.
    if (t.compare(m_tabelaDeclarada, Qt::CaseInsensitive) != 0) {
        m_tabelaDeclarada = t;
        m_declarados.clear();
        QSqlQuery q = m_conexao->Consultar(QStringLiteral("PRAGMA table_info(%1)").arg(t));
        while (q.next())
            m_declarados.insert(q.value(1).toString().toUpper(), q.value(2).toString().toUpper().trimmed());
    }
    // The declared type must match exactly after trimming and upper-casing, so INTEGER, VARCHAR
    // and the like keep the driver's type. Columns that are not in the table, such as aliases and
    // expressions, also keep the driver's type.
    for (int i = 0; i < m_numColunasBanco; ++i) {
        const QString d = m_declarados.value(m_campos[i].toUpper());
        if (d == QLatin1String("DATE"))
            m_tipos[i] = QMetaType(QMetaType::QDate);
        else if (d == QLatin1String("TIME"))
            m_tipos[i] = QMetaType(QMetaType::QTime);
        else if (d == QLatin1String("DATETIME") || d == QLatin1String("TIMESTAMP"))
            m_tipos[i] = QMetaType(QMetaType::QDateTime);
        else if (d == QLatin1String("BOOLEAN"))
            m_tipos[i] = QMetaType(QMetaType::Bool);
    }
}

// Booleans accept "true" or "1" and "false" or "0", case aside. Any other text, or a type with no
// rule here, returns the input unchanged.
QVariant DataSet::textoParaTipo(const QVariant& v, int tipo)
{
    const QString s = v.toString();
    QVariant r;
    switch (tipo) {
    case QMetaType::QDate: r = TextoParaData(s); break;
    case QMetaType::QTime: r = TextoParaHora(s); break;
    case QMetaType::QDateTime: r = TextoParaDataHora(s); break;
    case QMetaType::Bool:
        if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || s == QLatin1String("1")) return true;
        if (s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 || s == QLatin1String("0")) return false;
        return v;
    default: return v;
    }
    // Text that is not in a known form stays as it was stored.
    return r.isValid() && !(r.metaType().id() == QMetaType::QDate && !r.toDate().isValid())
                   && !(r.metaType().id() == QMetaType::QTime && !r.toTime().isValid())
                   && !(r.metaType().id() == QMetaType::QDateTime && !r.toDateTime().isValid())
               ? r : v;
}

// Points celula and celulaLeitura at the row through m_linhaCalculo while onCalcFields runs. The
// previous value is restored afterwards, even when onCalcFields raises, so Campo reads the current
// row again.
void DataSet::calcular(int linha)
{
    if (!onCalcFields || m_calculados.isEmpty() || linha < 0 || linha >= m_linhas.size())
        return;
    const int anterior = m_linhaCalculo;
    m_linhaCalculo = linha;
    try {
        onCalcFields(*this);
    } catch (...) {
        m_linhaCalculo = anterior;
        throw;
    }
    m_linhaCalculo = anterior;
}

// Sorts row indices with a stable sort, so rows with equal values keep their fetched order. Nulls
// come first when ascending and last when descending. The current row is followed to its new
// position.
void DataSet::ordenar()
{
    const int col = coluna(m_ordem);
    if (col < 0 || m_linhas.size() < 2)
        return;
    QVector<int> ordem(m_linhas.size());
    std::iota(ordem.begin(), ordem.end(), 0);
    std::stable_sort(ordem.begin(), ordem.end(), [&](int a, int b) {
        const int c = compararValores(m_linhas[a][col], m_linhas[b][col]);
        return m_ordemDesc ? c > 0 : c < 0;
    });
    QVector<QVector<QVariant>> novas;
    novas.reserve(m_linhas.size());
    int novoAtual = -1;
    for (int i = 0; i < ordem.size(); ++i) {
        novas.append(std::move(m_linhas[ordem[i]]));
        if (ordem[i] == m_atual)
            novoAtual = i;
    }
    m_linhas = std::move(novas);
    m_atual = novoAtual;
}

// Does nothing on an open set; otherwise it queries, enters Navegacao and moves to the first row,
// or to -1 when the set is empty. m_atual is set to -1 first so that mudarAtual emits
// linhaAtualMudou for row 0.
void DataSet::Open()
{
    m_abrirNoUso = false;
    if (Active())
        return;
    exigirDetalhesConfirmados();
    buscar();
    m_estado = EstadoDataSet::Navegacao;
    m_atual = -1;
    mudarAtual(m_linhas.isEmpty() ? -1 : 0);
    Q_EMIT aberto();
    Q_EMIT estadoMudou();
}

// Throws away pending edits instead of raising: the direct details are cancelled first, then this
// set, so Close's checks pass.
void DataSet::Descartar()
{
    for (DataSet* d : m_detalhes)
        d->Cancel();
    Cancel();
    Close();
}

// Raises EdicaoPendente when this row or a detail has a real change, and an insertion always
// counts as one. An edit with no real change is cancelled without a word. A set only marked for
// opening on use just loses the mark.
void DataSet::Close()
{
    if (Modificado())
        throw EdicaoPendente(m_nome);
    Cancel();   // a row put in edit mode and left unchanged loses nothing
    exigirDetalhesConfirmados();
    if (m_abrirNoUso && m_estado == EstadoDataSet::Inativo) {
        m_abrirNoUso = false;
        return;
    }
    if (!Active())
        return;
    m_fonte.reset();
    m_chaves.clear();
    m_linhas.clear();
    m_originais.clear();
    m_alterados.clear();
    m_atual = -1;
    m_eof = m_bof = true;
    m_estado = EstadoDataSet::Inativo;
    m_tabelaDeclarada.clear();   // the file may be replaced while closed
    Q_EMIT fechado();
    Q_EMIT estadoMudou();
}

// Posts a pending edit, re-queries, and returns to the same record by its key, fetching as far as
// needed through achar. When that record is gone, the first row becomes current.
void DataSet::Refresh()
{
    exigirDetalhesConfirmados();
    garantirAberto();
    if (!Active()) {
        Open();
        return;
    }
    garantirNavegacao();
    QVariant chave;
    if (m_atual >= 0 && FieldExists(m_chave))
        chave = FieldByName(m_chave).value();
    buscar();
    int nova = m_linhas.isEmpty() ? -1 : 0;
    const int c = coluna(m_chave);
    if (!chave.isNull() && c >= 0) {
        const int achada = achar(c, chave, LocateExato);
        if (achada >= 0)
            nova = achada;
    }
    m_atual = -1;
    mudarAtual(nova);
    Q_EMIT aberto();
}

// Re-reads the current row alone by its key from the table that tabela() names, not through the
// set's own SQL. It is skipped while editing, when there is no key and when the row no longer
// exists.
void DataSet::RecarregarLinha()
{
    if (EmEdicao() || m_atual < 0 || m_atual >= m_linhas.size())
        return;
    const int ck = coluna(m_chave);
    if (ck < 0 || m_linhas[m_atual][ck].isNull())
        return;
    std::unique_ptr<Fonte> f = novaFonte(QStringLiteral("SELECT * FROM %1 WHERE %2 = :VELORA_CHAVE").arg(tabela(), m_campos[ck]),
                                         {{QStringLiteral("VELORA_CHAVE"), m_linhas[m_atual][ck]}});
    QVector<QVector<QVariant>> lidas;
    f->ler(1, lidas);
    if (lidas.isEmpty())
        return;
    QVector<QVariant>& linha = m_linhas[m_atual];
    // Columns are matched by name, and only stored columns are overwritten; joined or computed
    // columns keep their held values.
    for (int i = 0; i < f->campos.size() && i < lidas[0].size(); ++i) {
        const int c = coluna(f->campos[i]);
        if (c >= 0 && c < m_numColunasBanco)
            linha[c] = lidas[0][i];
    }
    prepararLinha(linha);
    calcular(m_atual);
    Q_EMIT linhaAlterada(m_atual);
}

// Clamps the target into the held rows: with 5 rows, 7 gives 4 and -3 gives 0. It signals only
// when the index really changes.
void DataSet::mudarAtual(int linha)
{
    if (m_linhas.isEmpty())
        linha = -1;
    else
        linha = std::clamp(linha, 0, int(m_linhas.size()) - 1);
    const bool mudou = linha != m_atual;
    m_atual = linha;
    if (mudou)
        Q_EMIT linhaAtualMudou(m_atual);
}

// Posting before a move means a move never drops the user's input. If beforePost refuses, its
// exception stops the move.
void DataSet::garantirNavegacao()
{
    if (EmEdicao())
        Post();
}

// BOF becomes true, and EOF only when there are no rows.
void DataSet::First()
{
    exigirDetalhesConfirmados();
    garantirAberto();
    garantirNavegacao();
    mudarAtual(0);
    m_bof = true;
    m_eof = m_linhas.isEmpty();
}

// The last row is known only after every row has been fetched.
void DataSet::Last()
{
    exigirDetalhesConfirmados();
    garantirAberto();
    garantirNavegacao();
    BuscarTodas();
    mudarAtual(m_linhas.size() - 1);
    m_eof = true;
    m_bof = m_linhas.isEmpty();
}

// Past the last row the current row stays where it is and only m_eof becomes true, so a loop that
// stops on EOF ends after visiting the last row.
void DataSet::Next()
{
    exigirDetalhesConfirmados();
    garantirAberto();
    garantirNavegacao();
    if (!garantirLinha(m_atual + 1)) {
        m_eof = true;
        return;
    }
    mudarAtual(m_atual + 1);
    m_bof = false;
    m_eof = false;
}

// On the first row only m_bof becomes true, and the current row stays.
void DataSet::Prior()
{
    exigirDetalhesConfirmados();
    garantirAberto();
    garantirNavegacao();
    if (m_atual <= 0) {
        m_bof = true;
        return;
    }
    mudarAtual(m_atual - 1);
    m_bof = false;
    m_eof = false;
}

// Fetches up to the target and then clamps. BOF and EOF report whether the target fell outside:
// from row 2, MoveBy(-5) lands on row 0 with BOF true.
void DataSet::MoveBy(int n)
{
    exigirDetalhesConfirmados();
    garantirAberto();
    garantirNavegacao();
    const int alvo = m_atual + n;
    garantirLinha(alvo);
    m_bof = alvo < 0 || m_linhas.isEmpty();
    m_eof = alvo >= m_linhas.size() || m_linhas.isEmpty();
    mudarAtual(alvo);
}

// Takes a 0-based index. An index past the end lands on the last row and leaves EOF false.
void DataSet::SetRecNo(int linha)
{
    exigirDetalhesConfirmados();
    garantirAberto();
    garantirNavegacao();
    garantirLinha(linha);
    m_bof = m_eof = false;
    mudarAtual(linha);
    if (m_linhas.isEmpty())
        m_bof = m_eof = true;
}

// Scans linearly from `inicio`. Nulls match only nulls, and numeric columns compare as doubles
// unless the search is partial, so "10" finds 10.0. Dates go through compararValores. Everything
// else compares as text with the case, accent and prefix options, so a partial "12" also finds
// 123.
int DataSet::procurar(int c, const QVariant& valor, int opcoes, int inicio) const
{
    const bool semCaixa = opcoes & LocateSemCaixa;
    const bool parcial = opcoes & LocateParcial;
    const bool semAcento = opcoes & LocateSemAcento;
    for (int i = std::max(0, inicio); i < m_linhas.size(); ++i) {
        const QVariant& v = m_linhas[i][c];
        bool igual;
        if (valor.isNull() || v.isNull())
            igual = valor.isNull() && v.isNull();
        else if (tipoNumerico(v.metaType().id()) && !parcial) {
            bool ok = false;
            const double d = valor.toDouble(&ok);
            igual = ok && d == v.toDouble();
        } else if (v.metaType().id() == QMetaType::QDate || v.metaType().id() == QMetaType::QDateTime)
            igual = compararValores(v, valor) == 0;
        else {
            const QString a = semAcento ? RemoveAcentos(v.toString()) : v.toString();
            const QString b = semAcento ? RemoveAcentos(valor.toString()) : valor.toString();
            const Qt::CaseSensitivity cs = semCaixa ? Qt::CaseInsensitive : Qt::CaseSensitive;
            igual = parcial ? a.startsWith(b, cs) : a.compare(b, cs) == 0;
        }
        if (igual)
            return i;
    }
    return -1;
}

// Asks the database whether the open query has a matching row: 1 for yes, 0 for no, -1 when it
// cannot tell. It cannot tell for a null value, a column that is not text or is searched partially
// as a number, a failed query, or the SQLite case noted below.
int DataSet::existeNoBanco(int c, const QVariant& valor, int opcoes)
{
    if (c < 0 || c >= m_numColunasBanco || valor.isNull() || m_sqlAberto.isEmpty())
        return -1;
    const int tipo = m_tipos[c].id();
    const bool texto = tipo == QMetaType::QString;
    const bool parcial = opcoes & LocateParcial;
    const bool semAcento = opcoes & LocateSemAcento;
    const bool semCaixa = opcoes & LocateSemCaixa;
    if (!texto && !(tipoNumerico(tipo) && !parcial))
        return -1;
    QVariant v = valor;
    if (!texto) {
        bool ok = false;
        const double d = valor.toDouble(&ok);
        if (!ok)
            return 0;   // a number column never equals a text that is not a number
        // Integer columns get an integer value. A fractional number such as 2.5 can never equal
        // one, so the answer is no without a query.
        v = (tipo == QMetaType::Double || tipo == QMetaType::Float) ? QVariant(d) : QVariant(qint64(d));
        if (tipo != QMetaType::Double && tipo != QMetaType::Float && double(qint64(d)) != d)
            return 0;
    } else {
        v = valor.toString();
    }
    const bool firebird = m_conexao->motor() == Motor::Firebird;
    QString col = QStringLiteral("VELORA_L.") + m_campos[c];
    QString cond;
    if (!texto) {
        cond = col + QStringLiteral(" = :VELORA_V");
    } else if (semAcento && firebird) {
        // PT_BR ignores case and accents.
        cond = col + (parcial ? QStringLiteral(" COLLATE PT_BR STARTING WITH :VELORA_V") : QStringLiteral(" COLLATE PT_BR = :VELORA_V"));
    } else {
        if (semAcento) {
            // SQLite compares the accent-free texts.
            col = QStringLiteral("REMOVEACENTOS(%1)").arg(col);
            v = RemoveAcentos(v.toString());
        }
        if (parcial && firebird)
            cond = semCaixa ? QStringLiteral("UPPER(%1) STARTING WITH UPPER(:VELORA_V)").arg(col) : col + QStringLiteral(" STARTING WITH :VELORA_V");
        else if (parcial)
            cond = semCaixa ? QStringLiteral("LOWER(SUBSTR(%1, 1, LENGTH(:VELORA_V))) = LOWER(:VELORA_V)").arg(col)
                            : QStringLiteral("SUBSTR(%1, 1, LENGTH(:VELORA_V)) = :VELORA_V").arg(col);
        else
            cond = semCaixa ? QStringLiteral("UPPER(%1) = UPPER(:VELORA_V)").arg(col) : col + QStringLiteral(" = :VELORA_V");
    }
    // The open query becomes a derived table, so its filters, joins and parameters apply. ROWS 1
    // or LIMIT 1 stops at the first match.
    const QString sql = QStringLiteral("SELECT 1 FROM (%1) VELORA_L WHERE %2 %3")
                            .arg(m_sqlAberto, cond, firebird ? QStringLiteral("ROWS 1") : QStringLiteral("LIMIT 1"));
    Parametros p = m_paramsAbertos;
    p.append({QStringLiteral("VELORA_V"), v});
    try {
        const bool existe = m_conexao->ValorUnico(sql, p).isValid();
        // SQLite folds case only for ASCII letters: its "no" is not the last word on accented text.
        if (!existe && texto && semCaixa && !firebird)
            return -1;
        return existe ? 1 : 0;
    } catch (const ErroBanco&) {
        return -1;
    }
}

// Searches the held rows first. Only when nothing is found, rows remain and the database does not
// answer no does it fetch packet by packet, searching each new packet, until a match turns up or
// the set ends. A no from the database avoids fetching the whole set for a value that is not
// there.
int DataSet::achar(int c, const QVariant& valor, int opcoes)
{
    int achada = procurar(c, valor, opcoes, 0);
    // Rows not fetched yet: the database says first whether there is one to fetch up to.
    if (achada < 0 && m_fonte && existeNoBanco(c, valor, opcoes) != 0)
        while (achada < 0 && m_fonte) {
            const int inicio = m_linhas.size();
            lerPacote(m_pacote);
            achada = procurar(c, valor, opcoes, inicio);
        }
    return achada;
}

// Posts a pending edit first. An unknown field raises, while a miss returns false and leaves the
// current row and BOF/EOF as they were.
bool DataSet::Locate(const QString& campo, const QVariant& valor, int opcoes)
{
    exigirDetalhesConfirmados();
    garantirAberto();
    garantirNavegacao();
    const int c = coluna(campo);
    if (c < 0)
        throw ErroBanco(QStringLiteral("Campo '%1' não encontrado em %2.").arg(campo, m_nome));
    const int achada = achar(c, valor, opcoes);
    if (achada < 0)
        return false;
    m_eof = m_bof = false;
    mudarAtual(achada);
    return true;
}

// The lookup ignores case through the upper-cased index and gives -1 for an unknown name.
int DataSet::coluna(const QString& nome) const
{
    return m_indice.value(nome.toUpper(), -1);
}

QMetaType DataSet::tipoCampo(int c) const { return m_tipos.value(c); }

// Bounds-checked read of any row; out of range gives an invalid QVariant.
QVariant DataSet::valor(int linha, int c) const
{
    if (linha < 0 || linha >= m_linhas.size() || c < 0 || c >= m_campos.size())
        return {};
    return m_linhas[linha][c];
}

// A Campo holds this set and a column index, not a row, so it reads whichever row is current when
// it is used.
Campo DataSet::FieldByName(const QString& nome)
{
    garantirAberto();
    const int c = coluna(nome);
    if (c < 0)
        throw ErroBanco(QStringLiteral("Campo '%1' não encontrado em %2.").arg(nome, m_nome));
    return Campo(this, c);
}

// While onCalcFields runs, the row being calculated takes the place of the current row.
const QVariant* DataSet::celulaLeitura(int c) const
{
    const int l = m_linhaCalculo >= 0 ? m_linhaCalculo : m_atual;
    if (l < 0 || l >= m_linhas.size())
        return nullptr;
    return &m_linhas[l][c];
}

// Needs a valid row, which definirValor ensures by requiring edit mode or a calculation.
QVariant& DataSet::celula(int c)
{
    const int l = m_linhaCalculo >= 0 ? m_linhaCalculo : m_atual;
    return m_linhas[l][c];
}

// Converts the input to the column's type before storing it. Text into a typed column must parse
// through TextoParaTipo, or ErroBanco is raised. A bool into text becomes "True" or "False", and a
// double into text goes through NumeroComVirgula. A date-time into a date column keeps only its
// date.
void DataSet::definirValor(int c, const QVariant& entrada)
{
    // Inside onCalcFields any column may be written without edit mode, and the write neither marks
    // the column changed nor runs the calculation again.
    const bool emCalculo = m_linhaCalculo >= 0;
    if (!emCalculo) {
        if (calculado(c))
            throw ErroBanco(QStringLiteral("O campo calculado '%1' não pode ser alterado.").arg(m_campos[c]));
        if (!EmEdicao())
            throw ErroBanco(QStringLiteral("%1 não está em modo de edição.").arg(m_nome));
    }
    QVariant v = entrada;
    const int alvo = m_tipos[c].id();
    const int tipo = v.metaType().id();
    if (!v.isNull() && tipo == QMetaType::QString && alvo != QMetaType::QString) {
        if (!TextoParaTipo(v.toString(), alvo, v))
            throw ErroBanco(QStringLiteral("'%1' não é um valor válido para o campo '%2'.").arg(entrada.toString(), m_campos[c]));
    } else if (!v.isNull() && alvo == QMetaType::QString && tipo == QMetaType::Bool) {
        v = v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    } else if (!v.isNull() && alvo == QMetaType::QString && tipoNumerico(tipo)) {
        v = (tipo == QMetaType::Double || tipo == QMetaType::Float) ? NumeroComVirgula(v.toDouble()) : v.toString();
    } else if (!v.isNull() && tipoNumerico(alvo) && tipoNumerico(tipo) && alvo != tipo) {
        if (alvo == QMetaType::Double || alvo == QMetaType::Float)
            v = v.toDouble();
        else if (alvo == QMetaType::LongLong)
            v = v.toLongLong();
        else if (tipo != QMetaType::Double && tipo != QMetaType::Float)
            v = v.toInt();
    } else if (!v.isNull() && alvo == QMetaType::QDate && tipo == QMetaType::QDateTime) {
        v = v.toDateTime().date();
    }
    celula(c) = v;
    if (emCalculo)
        return;
    // Marks the column for the UPDATE in gravarAlteracao and for Modificado, then recalculates the
    // row.
    m_alterados.insert(c);
    calcular(m_atual);
    Q_EMIT linhaAlterada(m_atual);
}

// Posts a pending edit and inserts an empty row at posicao, clamped to 0..row count. It remembers
// the previously current row for Cancel, then fills the detail's link column from the master and
// runs onNewRecord.
void DataSet::novaLinha(int posicao)
{
    exigirDetalhesConfirmados();
    garantirAberto();
    if (!Active())
        throw ErroBanco(QStringLiteral("%1 não está aberto.").arg(m_nome));
    garantirNavegacao();
    m_antesInsercao = m_atual;
    posicao = std::clamp(posicao, 0, int(m_linhas.size()));
    Q_EMIT inserindoLinha(posicao);
    m_linhas.insert(posicao, QVector<QVariant>(m_campos.size()));
    m_originais.clear();
    m_alterados.clear();
    m_estado = EstadoDataSet::Insercao;
    m_atual = posicao;
    m_eof = m_bof = false;
    Q_EMIT linhaInserida(posicao);
    Q_EMIT linhaAtualMudou(m_atual);
    Q_EMIT estadoMudou();
    try {
        // With colunaDetalhe the new row gets the master's key, so it stays under the current
        // master after a re-query.
        if (m_mestre && !m_colunaDetalhe.isEmpty())
            definirValor(coluna(m_colunaDetalhe), valorMestre());
        if (onNewRecord)
            onNewRecord(*this);
        calcular(m_atual);
    } catch (...) {
        // A failed new-record rule (a generator that cannot be read) abandons the row.
        Cancel();
        throw;
    }
}

// Inserts before the current row, or at the top of an empty set.
void DataSet::Insert() { novaLinha(m_atual < 0 ? 0 : m_atual); }

// Adds the row after every held row; rows not fetched yet are not counted.
void DataSet::Append()
{
    garantirNavegacao();
    novaLinha(m_linhas.size());
}

// Saves a copy of the current row in m_originais, for Cancel and for the UPDATE's key. On an empty
// set it starts an insertion instead, and a second call while editing does nothing.
void DataSet::Edit()
{
    garantirAberto();
    if (!Active())
        throw ErroBanco(QStringLiteral("%1 não está aberto.").arg(m_nome));
    if (EmEdicao())
        return;
    if (m_linhas.isEmpty()) {
        Insert();
        return;
    }
    m_originais = m_linhas[m_atual];
    m_alterados.clear();
    m_estado = EstadoDataSet::Edicao;
    Q_EMIT estadoMudou();
}

// An insertion removes its row and returns to the row that was current before it, or to row 0. An
// edit restores the saved copy. In navigation nothing happens.
void DataSet::Cancel()
{
    if (m_estado == EstadoDataSet::Insercao) {
        const int removida = m_atual;
        Q_EMIT removendoLinha(removida);
        m_linhas.removeAt(removida);
        m_estado = EstadoDataSet::Navegacao;
        m_alterados.clear();
        Q_EMIT linhaRemovida(removida);
        m_atual = -1;
        mudarAtual(m_antesInsercao >= 0 ? m_antesInsercao : 0);
        Q_EMIT estadoMudou();
    } else if (m_estado == EstadoDataSet::Edicao) {
        m_linhas[m_atual] = m_originais;
        m_originais.clear();
        m_alterados.clear();
        m_estado = EstadoDataSet::Navegacao;
        Q_EMIT linhaAlterada(m_atual);
        Q_EMIT estadoMudou();
    }
}

// Lists only the stored columns that are not null, so the table's defaults fill the rest; with
// none, it inserts DEFAULT VALUES. A row with only column 1 set gives "INSERT INTO T (NOME) VALUES
// (:P1)".
void DataSet::gravarInsercao()
{
    const QString t = tabela();
    QStringList cols, marcas;
    Parametros params;
    const QVector<QVariant>& linha = m_linhas[m_atual];
    for (int i = 0; i < m_numColunasBanco; ++i) {
        if (linha[i].isNull())
            continue;
        const QString p = QStringLiteral("P%1").arg(i);
        cols << m_campos[i];
        marcas << QLatin1Char(':') + p;
        params.append({p, linha[i]});
    }
    const int colChave = coluna(m_chave);
    QString sql = cols.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(t)
                                 : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(t, cols.join(QLatin1String(", ")), marcas.join(QLatin1String(", ")));
    // On Firebird, RETURNING reports the key the database stored. Other engines use lastInsertId.
    if (colChave >= 0 && m_conexao->motor() == Motor::Firebird) {
        sql += QStringLiteral(" RETURNING ") + m_campos[colChave];
        QSqlQuery q = m_conexao->Consultar(sql, params);
        // A key set by the caller is kept; only a null key takes the value returned.
        if (q.next() && linha[colChave].isNull())
            m_linhas[m_atual][colChave] = q.value(0);
        return;
    }
    QSqlQuery q = m_conexao->Consultar(sql, params);
    if (colChave >= 0 && linha[colChave].isNull()) {
        const QVariant id = q.lastInsertId();
        // An invalid id leaves the key null.
        if (id.isValid())
            m_linhas[m_atual][colChave] = id.toLongLong();
    }
}

// Updates only the columns marked changed, in column order, as in "UPDATE T SET NOME = :P1 WHERE
// ID = :VELORA_CHAVE". Calculated columns are skipped, and nothing is sent when only those
// changed.
void DataSet::gravarAlteracao()
{
    if (m_alterados.isEmpty())
        return;
    const int colChave = coluna(m_chave);
    if (colChave < 0)
        throw ErroBanco(QStringLiteral("%1 não tem a coluna-chave %2.").arg(m_nome, m_chave));
    QStringList sets;
    Parametros params;
    QList<int> cols(m_alterados.begin(), m_alterados.end());
    std::sort(cols.begin(), cols.end());
    for (int i : cols) {
        if (calculado(i))
            continue;
        const QString p = QStringLiteral("P%1").arg(i);
        sets << m_campos[i] + QStringLiteral(" = :") + p;
        params.append({p, m_linhas[m_atual][i]});
    }
    if (sets.isEmpty())
        return;
    // m_originais holds the key as it was at Edit, so a changed key still finds the old row.
    params.append({QStringLiteral("VELORA_CHAVE"), m_originais.value(colChave, m_linhas[m_atual][colChave])});
    m_conexao->Executar(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = :VELORA_CHAVE")
                            .arg(tabela(), sets.join(QLatin1String(", ")), m_campos[colChave]),
                        params);
}

// Runs beforePost and writes the row. A new key goes into m_chaves, so a later packet does not add
// the row a second time. It then leaves edit mode, recalculates and re-sorts, and afterPost runs
// last.
void DataSet::Post()
{
    if (!EmEdicao())
        throw ErroBanco(QStringLiteral("%1 não está em modo de edição.").arg(m_nome));
    if (beforePost)
        beforePost(*this);   // Abortar leaves the row in edit mode with the user's input
    const bool insercao = m_estado == EstadoDataSet::Insercao;
    if (insercao)
        gravarInsercao();
    else
        gravarAlteracao();
    if (insercao) {
        const QString k = chaveDaLinha(m_linhas[m_atual]);
        if (!k.isEmpty())
            m_chaves.insert(k);
    } else if (!m_alterados.isEmpty()) {
        // A changed row may now fall elsewhere in the query's order, so the next packet starts one
        // row earlier, and a repeat is dropped by key.
        recuarFonte();
    }
    m_estado = EstadoDataSet::Navegacao;
    m_originais.clear();
    m_alterados.clear();
    calcular(m_atual);
    const int antes = m_atual;
    // With an in-memory sort the posted row may move. Views then get aberto to reload, along with
    // the new current index.
    if (!m_ordem.isEmpty())
        ordenar();
    if (antes != m_atual) {
        Q_EMIT aberto();
        Q_EMIT linhaAtualMudou(m_atual);
    } else {
        Q_EMIT linhaAlterada(m_atual);
    }
    Q_EMIT estadoMudou();
    if (afterPost)
        afterPost(*this);
}

// An insertion is only cancelled, and an edit is cancelled before beforeDelete. The row is then
// deleted by key in the database and removed from the held rows, and the row that followed it
// becomes current.
void DataSet::Delete()
{
    exigirDetalhesConfirmados();
    if (m_estado == EstadoDataSet::Insercao) {
        Cancel();
        return;
    }
    if (!Active() || IsEmpty())
        throw ErroBanco(QStringLiteral("Não há registro para excluir em %1.").arg(m_nome));
    if (m_estado == EstadoDataSet::Edicao)
        Cancel();
    if (beforeDelete)
        beforeDelete(*this);
    const int colChave = coluna(m_chave);
    if (colChave < 0)
        throw ErroBanco(QStringLiteral("%1 não tem a coluna-chave %2.").arg(m_nome, m_chave));
    m_conexao->Executar(QStringLiteral("DELETE FROM %1 WHERE %2 = :VELORA_CHAVE").arg(tabela(), m_campos[colChave]),
                        {{QStringLiteral("VELORA_CHAVE"), m_linhas[m_atual][colChave]}});
    const int removida = m_atual;
    Q_EMIT removendoLinha(removida);
    // The key leaves m_chaves. The source steps back one because every later row moved up one
    // place.
    m_chaves.remove(chaveDaLinha(m_linhas[removida]));
    m_linhas.removeAt(removida);
    recuarFonte();
    Q_EMIT linhaRemovida(removida);
    m_atual = -1;
    // When the deleted row was the last one held, one more packet is read, so the next row becomes
    // current instead of the previous one.
    if (removida >= m_linhas.size())
        garantirLinha(removida);
    mudarAtual(removida);
    if (m_linhas.isEmpty())
        m_eof = m_bof = true;
    if (afterDelete)
        afterDelete(*this);
}
