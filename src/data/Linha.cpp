/*
 * Implements rows for their two holders. The base class reads null as empty text or an invalid
 * date or time, and fills null columns. LinhaDataSet works on a dataset's fields by name and
 * ignores columns it lacks. LinhaMapa keeps parallel name and value vectors and appends any column
 * it does not know, so colunas() and valores() stay aligned for one prepared insert.
 */
#include "data/Linha.h"
#include "data/DataSet.h"

// Null maps to a default QString, QDate or QTime here and in the two methods below, so callers
// test isEmpty or isValid.
QString Linha::texto(const char* coluna) const
{
    const QVariant v = valor(coluna);
    return v.isNull() ? QString() : v.toString();
}

QDate Linha::data(const char* coluna) const
{
    const QVariant v = valor(coluna);
    return v.isNull() ? QDate() : v.toDate();
}

QTime Linha::hora(const char* coluna) const
{
    const QVariant v = valor(coluna);
    return v.isNull() ? QTime() : v.toTime();
}

void Linha::definir(std::initializer_list<std::pair<const char*, QVariant>> valores)
{
    for (const auto& [coluna, v] : valores)
        definir(coluna, v);
}

// Columns the row lacks are skipped. A LinhaMapa's tem is always true and its valor is null for an
// unknown name, so every listed column it lacks is created with the empty text.
void Linha::vazioSeNulo(std::initializer_list<const char*> colunas)
{
    for (const char* c : colunas)
        if (tem(c) && nulo(c))
            definir(c, QStringLiteral(""));
}

void Linha::zeroSeNulo(std::initializer_list<const char*> colunas)
{
    for (const char* c : colunas)
        if (tem(c) && nulo(c))
            definir(c, 0);
}

bool LinhaDataSet::tem(const char* coluna) const
{
    return m_ds.FieldExists(QLatin1String(coluna));
}

QVariant LinhaDataSet::valor(const char* coluna) const
{
    if (!tem(coluna))
        return QVariant();
    return m_ds.FieldByName(QLatin1String(coluna)).value();
}

void LinhaDataSet::definir(const char* coluna, const QVariant& v)
{
    if (tem(coluna))
        m_ds.FieldByName(QLatin1String(coluna)).setValue(v);
}

// An absent column reads as empty or invalid; a present one uses the field's own conversions, not
// the base class's.
QString LinhaDataSet::texto(const char* coluna) const
{
    return tem(coluna) ? m_ds.FieldByName(QLatin1String(coluna)).asString() : QString();
}

QDate LinhaDataSet::data(const char* coluna) const
{
    return tem(coluna) ? m_ds.FieldByName(QLatin1String(coluna)).asDate() : QDate();
}

QTime LinhaDataSet::hora(const char* coluna) const
{
    return tem(coluna) ? m_ds.FieldByName(QLatin1String(coluna)).asTime() : QTime();
}

// Linear search with a case-insensitive byte compare, so a lower-case lookup matches the
// upper-case stored name; -1 when absent.
int LinhaMapa::indice(const char* coluna) const
{
    for (int i = 0; i < m_nomes.size(); ++i)
        if (qstricmp(m_nomes[i].constData(), coluna) == 0)
            return i;
    return -1;
}

QVariant LinhaMapa::valor(const char* coluna) const
{
    const int i = indice(coluna);
    return i < 0 ? QVariant() : m_valores[i];
}

// An unknown name is appended in upper case, so column order is the order first set; setting a
// known one replaces it in place.
void LinhaMapa::definir(const char* coluna, const QVariant& v)
{
    const int i = indice(coluna);
    if (i >= 0) {
        m_valores[i] = v;
        return;
    }
    m_nomes << QByteArray(coluna).toUpper();
    m_valores << v;
}

// Skips null values exactly as valores() does, so both lists stay aligned: A=1, B=null, C=2 gives
// (A, C) and (1, 2).
QStringList LinhaMapa::colunas() const
{
    QStringList r;
    r.reserve(m_nomes.size());
    for (int i = 0; i < m_nomes.size(); ++i)
        if (!m_valores[i].isNull())
            r << QString::fromLatin1(m_nomes[i]);
    return r;
}

QVector<QVariant> LinhaMapa::valores() const
{
    QVector<QVariant> r;
    r.reserve(m_valores.size());
    for (const QVariant& v : m_valores)
        if (!v.isNull())
            r << v;
    return r;
}
