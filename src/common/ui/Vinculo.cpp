/*
 * Links form controls to dataset fields in both directions. Each ligar overload connects the
 * control's user-change signal to gravar and registers a Ligacao whose mostrar closure copies the
 * field into the control. adicionar runs that closure at once. observar connects each dataset,
 * once only, so that opening, closing, a state change, moving to another row, or a row being
 * changed or removed refills that dataset's controls. The m_mostrando counter is raised while
 * controls are being filled, so that signals fired by the filling reach gravar and return without
 * writing. A single event filter, shared by all controls, handles the Enter and typing rules,
 * which it reads per widget from a dynamic property.
 */
#include "common/ui/Vinculo.h"
#include "common/Mensagens.h"
#include "common/ui/CampoDataHora.h"
#include "data/DataSet.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QStackedWidget>

namespace {

// Property read by the filter on each key press. Widgets never marked read 0, so only the Enter
// rule applies to them.
const char* const kModoTecla = "velora_modoTecla";   // 1 Enter moves on, 2 also no typing

bool ehEnter(const QKeyEvent* k) { return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter; }

// The next control in Tab order that can take the focus.
void proximoControle(QWidget* w)
{
    // Walks the focus chain and stops on returning to w. It skips controls that are hidden,
    // disabled, use a focus proxy or sit in another window. If no control qualifies, the focus
    // stays where it is.
    for (QWidget* n = w->nextInFocusChain(); n && n != w; n = n->nextInFocusChain()) {
        if ((n->focusPolicy() & Qt::TabFocus) && n->isVisible() && n->isEnabled() && !n->focusProxy()
            && n->window() == w->window()) {
            n->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

class FiltroTeclas : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // Only key presses are handled; every other event passes through.
        if (e->type() != QEvent::KeyPress)
            return false;
        auto* w = qobject_cast<QWidget*>(o);
        const int modo = o->property(kModoTecla).toInt();
        auto* k = static_cast<QKeyEvent*>(e);
        // Only an unmodified Enter moves on, and the event is then consumed so the control never
        // sees it. Shift+Enter and other combinations pass through.
        if (w && ehEnter(k) && k->modifiers() == Qt::NoModifier) {
            // A list whose pop-up is open takes the Enter as its choice.
            if (auto* cb = qobject_cast<QComboBox*>(w); cb && cb->view() && cb->view()->isVisible())
                return false;
            proximoControle(w);
            return true;
        }
        // Mode 2 swallows every key that would type a printable character. Navigation keys, whose
        // text is empty, pass through.
        if (modo == 2 && !k->text().isEmpty() && k->text().at(0).isPrint())
            return true;
        return false;
    }
};

FiltroTeclas* filtro()
{
    // Created on the first call and parented to the application object, so a QCoreApplication must
    // already exist. Every marked widget shares this one filter.
    static FiltroTeclas* f = new FiltroTeclas(QCoreApplication::instance());
    return f;
}

QString textoDe(const QVariant& v)
{
    // An invalid or null field shows as blank. A double gets exactly two decimals, so 3.5 shows as
    // "3.50".
    if (!v.isValid() || v.isNull())
        return QString();
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'f', 2);
    return v.toString();
}

} // namespace

void Vinculo::MudaCampoEnter(QWidget* w)
{
    w->setProperty(kModoTecla, 1);
    w->installEventFilter(filtro());
}

void Vinculo::BloqueiaDigita(QWidget* w)
{
    w->setProperty(kModoTecla, 2);
    w->installEventFilter(filtro());
}

QDate Vinculo::DataVazia() { return QDate(1899, 12, 30); }

void Vinculo::MostrarControle(QWidget* w)
{
    // Climbs from w to the top-level widget. At each QStackedWidget ancestor, the page on the path
    // to w is made current, so w is visible before it takes the focus.
    for (QWidget* filho = w, *pai = w->parentWidget(); pai; filho = pai, pai = pai->parentWidget())
        if (auto* pilha = qobject_cast<QStackedWidget*>(pai))
            pilha->setCurrentWidget(filho);
    w->setFocus(Qt::OtherFocusReason);
}

bool Vinculo::conferirDigitacao(const DataSet* ds)
{
    // Checks the bindings in the order they were added. Only date and time controls bound to this
    // same dataset count. The first one holding invalid text gets the error box and the focus, and
    // the rest are not checked.
    for (const Ligacao& l : std::as_const(m_ligacoes)) {
        auto* c = qobject_cast<CampoDigitado*>(l.controle.data());
        if (l.ds != ds || !c || !c->invalido())
            continue;
        Msg().erro(c->textoInvalido());
        MostrarControle(c);
        return false;
    }
    return true;
}

void Vinculo::observar(DataSet* ds)
{
    // Connects each dataset once. Without this guard, every extra binding to the same set would
    // add another copy of the six connections, and each signal would refill its controls that many
    // more times.
    if (m_observados.contains(ds))
        return;
    m_observados << ds;
    auto mostrar = [this, ds] { atualizar(ds); };
    connect(ds, &DataSet::aberto, this, mostrar);
    connect(ds, &DataSet::fechado, this, mostrar);
    connect(ds, &DataSet::estadoMudou, this, mostrar);
    connect(ds, &DataSet::linhaAtualMudou, this, mostrar);
    connect(ds, &DataSet::linhaAlterada, this, mostrar);
    connect(ds, &DataSet::linhaRemovida, this, mostrar);
    // Once the dataset is destroyed, it and all its bindings are dropped, so no later atualizar
    // call touches the freed set.
    connect(ds, &QObject::destroyed, this, [this, ds] {
        m_observados.removeAll(ds);
        m_ligacoes.erase(std::remove_if(m_ligacoes.begin(), m_ligacoes.end(), [ds](const Ligacao& l) { return l.ds == ds; }),
                         m_ligacoes.end());
    });
}

void Vinculo::adicionar(QObject* w, DataSet* ds, const QString& campo, std::function<void()> mostrar)
{
    observar(ds);
    m_ligacoes.append({w, ds, campo, std::move(mostrar)});
    // The initial fill runs under m_mostrando, so change signals fired by the control reach gravar
    // and return without writing.
    ++m_mostrando;
    m_ligacoes.last().mostrar();
    --m_mostrando;
}

void Vinculo::atualizar()
{
    for (DataSet* ds : m_observados)
        atualizar(ds);
}

void Vinculo::atualizar(DataSet* ds)
{
    ++m_mostrando;
    // Bindings whose control has been destroyed read null through their QPointer and are skipped,
    // although they stay in the list.
    for (const Ligacao& l : std::as_const(m_ligacoes))
        if (l.ds == ds && l.controle)
            l.mostrar();
    --m_mostrando;
}

bool Vinculo::preparar(DataSet* ds)
{
    if (!ds->Active())
        return false;
    // Checked before IsEmpty, so a row already being inserted into an empty set can be written. An
    // empty set is never put into edit by typing.
    if (ds->EmEdicao())
        return true;
    if (ds->IsEmpty())
        return false;
    ds->Edit();
    return true;
}

void Vinculo::gravar(DataSet* ds, const QString& campo, const QVariant& valor)
{
    // A change caused by filling a control from the data is not user input and must not start an
    // edit.
    if (m_mostrando)
        return;
    bool ok = false;
    try {
        ok = preparar(ds);
        if (ok)
            ds->FieldByName(campo).setValue(valor);
    } catch (const Abortar&) {
        ok = false;
    } catch (const ErroBanco& e) {
        Msg().erro(e.mensagem);
        ok = false;
    }
    if (!ok) {
        // Nothing to edit: the control goes back to what the set holds.
        atualizar(ds);
        return;
    }
    // Runs only after the value was written, never for a refused change.
    if (aoAlterar)
        aoAlterar(ds, campo);
}

// The current value of a field, or null when there is no row to show.
static QVariant valorAtual(DataSet* ds, const QString& campo)
{
    // A row being edited counts even when the set is empty, so a new row's controls show what is
    // typed. A missing field reads as null, which shows as blank.
    if (!ds->Active() || (!ds->EmEdicao() && ds->IsEmpty()) || !ds->FieldExists(campo))
        return QVariant();
    return ds->FieldByName(campo).value();
}

void Vinculo::ligar(QLineEdit* w, DataSet* ds, const QString& campo, Caixa caixa, int limite)
{
    if (limite > 0)
        w->setMaxLength(limite);
    MudaCampoEnter(w);
    // textEdited fires only for the user's typing, not for setText, so the fill below never comes
    // back here.
    connect(w, &QLineEdit::textEdited, this, [this, w, ds, campo, caixa](const QString& t) {
        QString novo = caixa == Caixa::Maiusculas ? t.toUpper() : caixa == Caixa::Minusculas ? t.toLower() : t;
        // Example with Maiusculas: typing "abc" gives "ABC". The cursor is restored because
        // setText would move it to the end.
        if (novo != t) {
            const int pos = w->cursorPosition();
            w->setText(novo);
            w->setCursorPosition(pos);
        }
        gravar(ds, campo, novo);
    });
    adicionar(w, ds, campo, [w, ds, campo] {
        const QString t = textoDe(valorAtual(ds, campo));
        if (w->text() != t)
            w->setText(t);
    });
}

void Vinculo::ligar(QComboBox* w, DataSet* ds, const QString& campo)
{
    BloqueiaDigita(w);
    // activated fires only when the user picks an item, and the item's text is what gets stored.
    connect(w, &QComboBox::activated, this, [this, w, ds, campo](int i) { gravar(ds, campo, w->itemText(i)); });
    adicionar(w, ds, campo, [w, ds, campo] {
        const QString t = textoDe(valorAtual(ds, campo));
        // The match is exact and case-sensitive, and a blank field gives -1. Example: a stored
        // "Filial" missing from the list selects nothing and shows "Filial" as the placeholder.
        const int i = t.isEmpty() ? -1 : w->findText(t, Qt::MatchFixedString | Qt::MatchCaseSensitive);
        // A value outside the list (kept from the other list of a company, say) is still shown.
        w->setPlaceholderText(i < 0 ? t : QString());
        if (w->currentIndex() != i)
            w->setCurrentIndex(i);
    });
}

void Vinculo::ligar(QCheckBox* w, DataSet* ds, const QString& campo, const QString& marcado, const QString& desmarcado)
{
    MudaCampoEnter(w);
    // clicked fires only for the user's click, not for setChecked in the fill.
    connect(w, &QCheckBox::clicked, this, [this, ds, campo, marcado, desmarcado](bool c) { gravar(ds, campo, c ? marcado : desmarcado); });
    adicionar(w, ds, campo, [w, ds, campo, marcado] {
        // Case-insensitive, so a stored "true" checks the box. A null or any other value leaves it
        // unchecked.
        const bool c = textoDe(valorAtual(ds, campo)).compare(marcado, Qt::CaseInsensitive) == 0;
        if (w->isChecked() != c)
            w->setChecked(c);
    });
}

void Vinculo::ligar(QButtonGroup* g, DataSet* ds, const QString& campo, const QStringList& valores)
{
    const auto botoes = g->buttons();
    for (QAbstractButton* b : botoes)
        MudaCampoEnter(b);
    connect(g, &QButtonGroup::idClicked, this, [this, ds, campo, valores](int id) {
        // Button ids index `valores`, so a button whose id is outside the list stores nothing.
        if (id >= 0 && id < valores.size())
            gravar(ds, campo, valores[id]);
    });
    adicionar(g, ds, campo, [g, ds, campo, valores] {
        const int i = valores.indexOf(textoDe(valorAtual(ds, campo)));
        if (g->checkedId() == i)
            return;
        // An exclusive group cannot have all its buttons unchecked. Exclusivity is turned off so
        // that i = -1 (a value not in the list) clears every button, then turned back on.
        g->setExclusive(false);
        for (QAbstractButton* b : g->buttons())
            b->setChecked(g->id(b) == i);
        g->setExclusive(true);
    });
}

void Vinculo::ligar(CampoData* w, DataSet* ds, const QString& campo)
{
    MudaCampoEnter(w);
    connect(w, &CampoDigitado::editado, this, [this, w, ds, campo] {
        const QDate d = w->data();
        // A cleared date is stored as null.
        gravar(ds, campo, d.isValid() ? QVariant(d) : QVariant());
    });
    adicionar(w, ds, campo, [w, ds, campo] {
        // What the user is still typing into the row being edited stays until it is complete or the row ends.
        if (w->invalido() && ds->EmEdicao())
            return;
        const QDate d = valorAtual(ds, campo).toDate();
        // The zero date from older rows shows blank. Because the control is refilled when it holds
        // invalid text outside an edit, a leftover half-typed date is replaced by the field's
        // value.
        const QDate mostrar = d.isValid() && d != DataVazia() ? d : QDate();
        if (w->invalido() || w->data() != mostrar)
            w->definirData(mostrar);
    });
}

void Vinculo::ligar(CampoHora* w, DataSet* ds, const QString& campo)
{
    MudaCampoEnter(w);
    connect(w, &CampoDigitado::editado, this, [this, w, ds, campo] {
        const QTime t = w->hora();
        gravar(ds, campo, t.isValid() ? QVariant(t) : QVariant());
    });
    adicionar(w, ds, campo, [w, ds, campo] {
        if (w->invalido() && ds->EmEdicao())
            return;
        const QTime t = valorAtual(ds, campo).toTime();
        // Seconds are dropped, so a stored 14:30:45 shows as 14:30.
        const QTime mostrar = t.isValid() ? QTime(t.hour(), t.minute()) : QTime();
        // Compared as times: "14h" being typed already holds 14:00 and is left as typed.
        if (w->invalido() || w->hora() != mostrar)
            w->definirHora(mostrar);
    });
}

void Vinculo::ligar(QSpinBox* w, DataSet* ds, const QString& campo)
{
    MudaCampoEnter(w);
    // valueChanged also fires for setValue in the fill. gravar ignores those calls while
    // m_mostrando is raised.
    connect(w, &QSpinBox::valueChanged, this, [this, ds, campo](int v) { gravar(ds, campo, v); });
    adicionar(w, ds, campo, [w, ds, campo] {
        // A null field reads as 0.
        const int v = valorAtual(ds, campo).toInt();
        if (w->value() != v)
            w->setValue(v);
    });
}

void Vinculo::ligar(QDoubleSpinBox* w, DataSet* ds, const QString& campo)
{
    MudaCampoEnter(w);
    w->setDecimals(2);
    w->setGroupSeparatorShown(true);
    // Brazilian format: a comma for decimals and a dot to group thousands, whatever the default
    // locale is.
    w->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    connect(w, &QDoubleSpinBox::valueChanged, this, [this, ds, campo](double v) { gravar(ds, campo, v); });
    adicionar(w, ds, campo, [w, ds, campo] {
        const double v = valorAtual(ds, campo).toDouble();
        // The tolerance keeps small floating-point differences from resetting the value and cursor
        // while the user types.
        if (qAbs(w->value() - v) > 0.000001)
            w->setValue(v);
    });
}

void Vinculo::ligar(QPlainTextEdit* w, DataSet* ds, const QString& campo, int limite)
{
    // No Enter filter is installed here, so Enter keeps its own behaviour in the editor.
    // textChanged also fires for the fill's setPlainText, hence the early return.
    connect(w, &QPlainTextEdit::textChanged, this, [this, w, ds, campo, limite] {
        if (m_mostrando)
            return;
        QString t = w->toPlainText();
        // Example with limite 10: a paste of 15 characters is cut to 10 and the cursor goes to the
        // end. The counter stops the inner textChanged from writing a second time.
        if (limite > 0 && t.size() > limite) {
            t.truncate(limite);
            ++m_mostrando;
            w->setPlainText(t);
            w->moveCursor(QTextCursor::End);
            --m_mostrando;
        }
        gravar(ds, campo, t);
    });
    adicionar(w, ds, campo, [w, ds, campo] {
        QVariant v = valorAtual(ds, campo);
        // A byte-array field is decoded as UTF-8. Other types go through textoDe.
        const QString t = v.typeId() == QMetaType::QByteArray ? QString::fromUtf8(v.toByteArray()) : textoDe(v);
        if (w->toPlainText() != t)
            w->setPlainText(t);
    });
}
