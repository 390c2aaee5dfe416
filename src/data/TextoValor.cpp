#include "data/TextoValor.h"

QDate TextoParaData(const QString& s)
{
    const QString t = s.trimmed();
    if (t.isEmpty())
        return {};
    QDate d = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        d = QDate::fromString(t.left(10), QStringLiteral("dd/MM/yyyy"));
    return d;
}

QTime TextoParaHora(const QString& s)
{
    QString t = s.trimmed();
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
    const QTime h = s.trimmed().size() > 10 ? TextoParaHora(s) : QTime(0, 0);
    return QDateTime(d, h.isValid() ? h : QTime(0, 0));
}

QString NumeroComVirgula(double d)
{
    QString s = QString::number(d, 'g', 15);
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    return s;
}
