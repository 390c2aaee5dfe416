#pragma once
// Typing into a form's date and time fields as a user does, and the cases every such field reads alike:
// complete values in the forms Brazilians type, impossible and half-typed ones refused and marked, blanks.
#include "common/ui/CampoDataHora.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QVector>
#include <QtTest>

struct CasoDigitacao {
    const char* nome;
    QString digitado;   // "\b" is Backspace
    QString mostrado;   // the text once the field is left
    QString valor;      // "dd/MM/yyyy" or "HH:mm"; empty: no value (blank or refused)
    bool invalido;      // refused: marked, and the field's value is not taken from it
};

inline const QVector<CasoDigitacao>& CasosData()
{
    static const QVector<CasoDigitacao> c{
        {"eight digits", "15122026", "15/12/2026", "15/12/2026", false},
        {"with slashes", "15/12/2026", "15/12/2026", "15/12/2026", false},
        {"single-digit day and month", "1/2/2026", "01/02/2026", "01/02/2026", false},
        {"with dots", "15.12.2026", "15/12/2026", "15/12/2026", false},
        {"letters are not taken", "1a5b1c22026", "15/12/2026", "15/12/2026", false},
        {"31 February", "31022026", "31022026", "", true},
        {"29 February of a common year", "29/02/2025", "29/02/2025", "", true},
        {"day and month only", "1512", "1512", "", true},
        {"two-digit year", "15/12/26", "15/12/26", "", true},
        {"month 13", "01132026", "01132026", "", true},
        {"erased", "1\b", "", "", false},
    };
    return c;
}

inline const QVector<CasoDigitacao>& CasosHora()
{
    static const QVector<CasoDigitacao> c{
        {"four digits", "1400", "14:00", "14:00", false},
        {"with colon", "14:00", "14:00", "14:00", false},
        {"single-digit hour", "9:30", "09:30", "09:30", false},
        {"hours only, with h", "14h", "14:00", "14:00", false},
        {"h between", "14h30", "14:30", "14:30", false},
        {"letters are not taken", "1a4b0c0", "14:00", "14:00", false},
        {"25 o'clock", "2500", "2500", "", true},
        {"60 minutes", "12:60", "12:60", "", true},
        {"three digits", "930", "930", "", true},
        {"hours only", "14", "14", "", true},
        {"erased", "1\b", "", "", false},
    };
    return c;
}

// The field's value as the case writes it: "dd/MM/yyyy", "HH:mm" or empty.
inline QString ValorDoCampo(const CampoDigitado* campo)
{
    if (auto* d = qobject_cast<const CampoData*>(campo))
        return d->data().isValid() ? d->data().toString(QStringLiteral("dd/MM/yyyy")) : QString();
    if (auto* h = qobject_cast<const CampoHora*>(campo))
        return TextoHora(h->hora());
    return QString();
}

// Empties the field, types the case and leaves the field (Tab); what it then shows and holds, or why not.
inline QString DigitarCaso(CampoDigitado* campo, const CasoDigitacao& c)
{
    campo->clear();
    QTest::keyClicks(campo, c.digitado);
    QFocusEvent saida(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(campo, &saida);
    QStringList falhas;
    if (campo->text() != c.mostrado)
        falhas << QStringLiteral("shows \"%1\"").arg(campo->text());
    if (ValorDoCampo(campo) != c.valor)
        falhas << QStringLiteral("holds \"%1\"").arg(ValorDoCampo(campo));
    if (campo->invalido() != c.invalido || campo->property("digitacaoInvalida").toBool() != c.invalido)
        falhas << QStringLiteral("marked %1").arg(campo->property("digitacaoInvalida").toBool());
    if (c.invalido && !campo->textoInvalido().contains(c.mostrado))
        falhas << QStringLiteral("says \"%1\"").arg(campo->textoInvalido());
    return falhas.isEmpty() ? QString() : QStringLiteral("%1 (%2): %3").arg(QLatin1String(c.nome), c.digitado, falhas.join(", "));
}

// Every case of the field's kind, typed in turn; `gravado` (when given) reads what the form stored from the
// field: a complete value is stored as typed, a blank as nothing, and a refused one leaves the stored value
// as it was.
inline QStringList DigitarCasos(CampoDigitado* campo, const std::function<QString()>& gravado = {})
{
    QStringList falhas;
    const bool data = qobject_cast<CampoData*>(campo) != nullptr;
    for (const CasoDigitacao& c : data ? CasosData() : CasosHora()) {
        const QString antes = gravado ? gravado() : QString();
        QString f = DigitarCaso(campo, c);
        if (gravado) {
            const QString depois = gravado();
            const QString esperado = c.invalido ? antes : c.valor;
            if (depois != esperado)
                f += QStringLiteral(" %1 (%2): stored \"%3\", not \"%4\"").arg(QLatin1String(c.nome), c.digitado, depois, esperado);
        }
        if (!f.isEmpty())
            falhas << f;
    }
    return falhas;
}
