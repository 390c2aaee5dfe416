/*
 * Turns text read from a store or typed by the user into Qt values, and turns a number back into
 * text with a decimal comma. TextoParaTipo chooses the conversion by QMetaType and relies on the
 * date and time readers above it.
 */
#include "data/TextoValor.h"

#include <QVariant>
#include <limits>

QDate TextoParaData(const QString& s)
{
    const QString t = s.trimmed();
    if (t.isEmpty())
        return {};
    // Only the first ten characters are read, in ISO order first and day/month/year second, so a
    // time after the date is ignored.
    QDate d = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        d = QDate::fromString(t.left(10), QStringLiteral("dd/MM/yyyy"));
    return d;
}

QTime TextoParaHora(const QString& s)
{
    QString t = s.trimmed();
    // A date followed by a space or "T" is dropped, leaving only the time part.
    if (t.size() > 10 && (t[10] == QLatin1Char(' ') || t[10] == QLatin1Char('T')))
        t = t.mid(11);
    for (const char* f : {"HH:mm:ss.zzz", "HH:mm:ss", "HH:mm", "H:mm"}) {
        const QTime h = QTime::fromString(t, QLatin1String(f));
        if (h.isValid())
            return h;
    }
    return {};
}

QDateTime TextoParaDataHora(const QString& s)
{
    const QDate d = TextoParaData(s);
    if (!d.isValid())
        return {};
    // An unreadable time after a valid date gives midnight rather than failure.
    const QTime h = s.trimmed().size() > 10 ? TextoParaHora(s) : QTime(0, 0);
    return QDateTime(d, h.isValid() ? h : QTime(0, 0));
}

QString NumeroComVirgula(double d)
{
    // Up to 15 significant digits: 1234.5 gives "1234,5".
    QString s = QString::number(d, 'g', 15);
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    return s;
}

bool TextoParaTipo(const QString& texto, int alvo, QVariant& v)
{
    const QString s = texto.trimmed();
    // Blank text means null and success, except for a byte array, which keeps the text.
    if (s.isEmpty() && alvo != QMetaType::QByteArray) {
        v = QVariant();
        return true;
    }
    bool ok = true;
    QVariant r = texto;
    switch (alvo) {
    case QMetaType::Int: case QMetaType::Short: case QMetaType::UShort: case QMetaType::UInt:
    case QMetaType::Long: case QMetaType::ULong: case QMetaType::LongLong: case QMetaType::ULongLong: {
        const qint64 n = s.toLongLong(&ok);
        const bool de32 = alvo != QMetaType::LongLong && alvo != QMetaType::ULongLong;
        // Types other than LongLong and ULongLong, unsigned ones included, must fit a signed
        // 32-bit int: "3000000000" for UInt fails.
        if (ok && de32 && (n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<qint32>::max()))
            return false;
        r = de32 ? QVariant(int(n)) : QVariant(n);
        break;
    }
    case QMetaType::Double: case QMetaType::Float: {
        QString t = s;
        t.replace(QLatin1Char(','), QLatin1Char('.'));
        r = t.toDouble(&ok);
        break;
    }
    case QMetaType::QDate: r = TextoParaData(s); ok = r.toDate().isValid(); break;
    case QMetaType::QTime: r = TextoParaHora(s); ok = r.toTime().isValid(); break;
    case QMetaType::QDateTime: r = TextoParaDataHora(s); ok = r.toDateTime().isValid(); break;
    case QMetaType::Bool: r = s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || s == QLatin1String("1"); break;
    default: break;
    }
    // On failure v keeps its earlier value.
    if (ok)
        v = r;
    return ok;
}
