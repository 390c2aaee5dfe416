/*
 * Line edits for dates and times built on one base, CampoDigitado, which leaves reading and
 * messages to the subclasses' ler and mensagemInvalida. While the user types, aoDigitar shows a
 * complete value in its normal form at once, unless podeCrescer says it may still grow, and emits
 * editado; a half-typed value is left as typed. Leaving the field normalises the value again and
 * marks an invalid one with a pink background, a tooltip and a style property. Values set by the
 * program go through mostrar, with no mark and no signal. A character filter keeps letters out,
 * and the date field adds a calendar popup.
 */
#include "common/ui/CampoDataHora.h"

#include <QAction>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <QValidator>
#include <QWidgetAction>

namespace {

const QString kFormatoDataCampo = QStringLiteral("dd/MM/yyyy");

// Lets through only the characters a date or a time is typed with, up to the longest form: letters never
// reach the field, whatever the rest of the text.
class FiltroDigitado : public QValidator {
public:
    FiltroDigitado(QString permitidos, int maximo, QObject* pai)
        : QValidator(pai), m_permitidos(std::move(permitidos)), m_maximo(maximo) {}
    // Length is checked first: an 11-character text is refused in the date field before its
    // characters are looked at. Spaces pass in both fields.
    State validate(QString& texto, int&) const override
    {
        if (texto.size() > m_maximo)
            return Invalid;
        for (QChar c : std::as_const(texto))
            if (!c.isDigit() && !m_permitidos.contains(c) && c != QLatin1Char(' '))
                return Invalid;
        return Acceptable;
    }

private:
    QString m_permitidos;
    int m_maximo;
};

// A small month sheet for the calendar button inside the field.
QIcon IconeCalendario()
{
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing, false);
    g.setPen(QColor(70, 90, 120));
    g.setBrush(Qt::white);
    g.drawRect(1, 2, 13, 12);
    g.fillRect(2, 3, 12, 3, QColor(40, 110, 190));
    g.setPen(QColor(90, 90, 90));
    for (int y = 8; y <= 12; y += 2)
        for (int x = 3; x <= 12; x += 3)
            g.drawPoint(x, y);
    return QIcon(p);
}

} // namespace

// ---------------------------------------------------------------- CampoDigitado

CampoDigitado::CampoDigitado(QWidget* pai, const QString& nome) : QLineEdit(pai)
{
    if (!nome.isEmpty())
        setObjectName(nome);
    connect(this, &QLineEdit::textEdited, this, &CampoDigitado::aoDigitar);
}

QString CampoDigitado::textoInvalido() const
{
    // The subclass's message is asked for only when the text is invalid; a blank or complete text
    // gives an empty string.
    return invalido() ? mensagemInvalida(text()) : QString();
}

void CampoDigitado::mostrar(const QString& normal)
{
    // The mark is cleared first so a value set by the program never shows an earlier error.
    // setText runs only when the text differs.
    marcar(false);
    if (text() != normal)
        setText(normal);
}

void CampoDigitado::aoDigitar(const QString& texto)
{
    // Any typing clears the mark; it comes back only when the field is left.
    marcar(false);
    QString normal;
    const Digitacao d = ler(texto, &normal);
    // Half-typed or impossible text stays as typed, and no signal goes out.
    if (d == Digitacao::Invalida)
        return;
    // Example: "15122026" becomes "15/12/2026" at once, but "14h" waits because "14h30" may
    // follow. setText does not emit textEdited, so this does not re-enter aoDigitar.
    if (d == Digitacao::Valida && normal != texto && !podeCrescer(texto))
        setText(normal);
    Q_EMIT editado();
}

void CampoDigitado::focusInEvent(QFocusEvent* e)
{
    QLineEdit::focusInEvent(e);
    // A click (or the program's focus) leaves the cursor inside the text, and a whole date typed there would
    // only be added to it: the text is selected, so typing replaces it.
    if (e->reason() == Qt::MouseFocusReason)
        QTimer::singleShot(0, this, [this] {
            if (hasFocus())
                selectAll();
        });
    else if (e->reason() == Qt::OtherFocusReason)
        selectAll();
}

void CampoDigitado::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    QString normal;
    // On leaving, a complete value takes its shown form (a waiting "14h" becomes the normal time
    // text) and an invalid one is marked.
    if (ler(text(), &normal) == Digitacao::Valida && normal != text())
        setText(normal);
    marcar(invalido());
}

void CampoDigitado::marcar(bool invalido)
{
    // Nothing changes when the state is the same, so the saved tooltip is never overwritten by the
    // error tooltip.
    if (property("digitacaoInvalida").toBool() == invalido)
        return;
    setProperty("digitacaoInvalida", invalido);
    if (invalido) {
        // The tooltip in place before marking is kept in a property and given back when the mark
        // is cleared.
        setProperty("dicaOriginal", toolTip());
        QPalette p = palette();
        p.setColor(QPalette::Base, QColor(255, 226, 226));
        setPalette(p);
        // Line breaks written as \r in the message become \n for the tooltip.
        setToolTip(mensagemInvalida(text()).replace(QLatin1Char('\r'), QLatin1Char('\n')));
    } else {
        // An empty QPalette resets the palette rather than undoing only the Base colour.
        setPalette(QPalette());
        setToolTip(property("dicaOriginal").toString());
    }
    // A style sheet may draw the mark too: [digitacaoInvalida="true"].
    style()->unpolish(this);
    style()->polish(this);
}

// ---------------------------------------------------------------- CampoData

CampoData::CampoData(QWidget* pai, const QString& nome, bool calendario) : CampoDigitado(pai, nome)
{
    // Allows digits, '/', '.', '-' and space, at most 10 characters.
    setValidator(new FiltroDigitado(QStringLiteral("/.-"), 10, this));
    setPlaceholderText(QStringLiteral("dd/mm/aaaa"));
    // Wide enough for a date, plus room for the calendar button when there is one.
    setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + (calendario ? 34 : 14));
    if (calendario) {
        m_acaoCalendario = addAction(IconeCalendario(), QLineEdit::TrailingPosition);
        m_acaoCalendario->setObjectName(QStringLiteral("acaoCalendario"));
        m_acaoCalendario->setToolTip(QStringLiteral("Abrir o calendário"));
        connect(m_acaoCalendario, &QAction::triggered, this, &CampoData::abrirCalendario);
    }
}

Digitacao CampoData::ler(const QString& texto, QString* normal) const
{
    const DataDigitada r = LerDataDigitada(texto);
    if (normal && r.estado == Digitacao::Valida)
        *normal = r.data.toString(kFormatoDataCampo);
    return r.estado;
}

QDate CampoData::data() const
{
    const DataDigitada r = LerDataDigitada(text());
    return r.estado == Digitacao::Valida ? r.data : QDate();
}

void CampoData::definirData(const QDate& d)
{
    mostrar(d.isValid() ? d.toString(kFormatoDataCampo) : QString());
}

void CampoData::abrirCalendario()
{
    // The menu lives on the stack, and exec blocks until it closes; the calendar and its action
    // are its children and go with it.
    QMenu menu(this);
    auto* cal = new QCalendarWidget(&menu);
    cal->setObjectName(QStringLiteral("calendario"));
    cal->setFirstDayOfWeek(Qt::Sunday);
    cal->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    const QDate atual = data();
    cal->setSelectedDate(atual.isValid() ? atual : QDate::currentDate());
    auto* acao = new QWidgetAction(&menu);
    acao->setDefaultWidget(cal);
    menu.addAction(acao);
    // The connections below take the menu as their context, so they end with it.
    auto escolher = [this, &menu](const QDate& d) {
        definirData(d);
        // definirData emits nothing, so the picked day is reported here as a user edit.
        Q_EMIT editado();
        menu.close();
    };
    connect(cal, &QCalendarWidget::clicked, &menu, escolher);
    connect(cal, &QCalendarWidget::activated, &menu, escolher);
    // Opens under the field's lower left corner.
    menu.exec(mapToGlobal(QPoint(0, height())));
}

// ---------------------------------------------------------------- CampoHora

CampoHora::CampoHora(QWidget* pai, const QString& nome) : CampoDigitado(pai, nome)
{
    // Allows digits, ':', 'h', 'H', '.' and space, at most 5 characters.
    setValidator(new FiltroDigitado(QStringLiteral(":hH."), 5, this));
    setPlaceholderText(QStringLiteral("hh:mm"));
    setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00:000")) + 14);
}

Digitacao CampoHora::ler(const QString& texto, QString* normal) const
{
    const HoraDigitada r = LerHoraDigitada(texto);
    if (normal && r.estado == Digitacao::Valida)
        *normal = TextoHora(r.hora);
    return r.estado;
}

bool CampoHora::podeCrescer(const QString& texto) const
{
    const QString t = texto.trimmed();
    // Only a trailing h or H waits: "14h" may grow into "14h30", while "1400" is normalised as
    // soon as it is typed.
    return t.endsWith(QLatin1Char('h')) || t.endsWith(QLatin1Char('H'));
}

QTime CampoHora::hora() const
{
    const HoraDigitada r = LerHoraDigitada(text());
    return r.estado == Digitacao::Valida ? r.hora : QTime();
}

void CampoHora::definirHora(const QTime& t)
{
    mostrar(TextoHora(t));
}
