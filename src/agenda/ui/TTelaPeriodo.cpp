/*
 * A date-period picker dialog with two masked date fields, each with a pop-up calendar, plus unit
 * radio buttons (day, week, month, year) between arrows that step the period by the chosen unit.
 * Picking a unit stores it under this dialog's key and refills the fields with the current period
 * of that unit. Visualizar parses both fields, keeps the parsed dates as text with status 0, saves
 * the last period and accepts. Every other way out clears that text and sets status -1, so
 * periodo() yields nothing. SelecionarPeriodo runs the whole cycle: build, optional preset, exec,
 * read.
 */
#include "agenda/ui/TTelaPeriodo.h"

#include "common/Mensagens.h"

#include <QButtonGroup>
#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace {
// Key under which LembrarUnidade stores the chosen unit and UnidadeLembrada reads it back when the
// dialog is built.
const QString kDono = QStringLiteral("TTelaPeriodo");

// The object name also names the matching calendar button (name + "Calendario"), and the tooltip
// is copied to that button too.
QLineEdit* CampoData(QWidget* pai, const QString& nome, const QString& dica)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(nome);
    // Blanks read back as "  /  /    ", which the check treats as an empty field.
    e->setInputMask(QStringLiteral("99/99/9999"));
    e->setToolTip(dica);
    e->setMinimumWidth(110);
    return e;
}
}

// An invalid `hoje` means the clock is read on every use (see hoje()), so a test can pin the date
// by passing one.
TTelaPeriodo::TTelaPeriodo(QWidget* pai, Mensagens* msg, const QDate& hoje) : QDialog(pai), m_msg(msg), m_hoje(hoje)
{
    setObjectName(QStringLiteral("TTelaPeriodo"));
    setWindowTitle(QStringLiteral("Selecionar período"));

    auto* raiz = new QVBoxLayout(this);
    auto* titulo = new QLabel(QStringLiteral("Selecione o período e clique em Visualizar"), this);
    titulo->setObjectName(QStringLiteral("lbTitulo"));
    QFont f = titulo->font();
    f.setBold(true);
    titulo->setFont(f);
    raiz->addWidget(titulo);

    DateEditInicio = CampoData(this, QStringLiteral("DateEditInicio"), QStringLiteral("Selecione a data inicial"));
    DateEditFim = CampoData(this, QStringLiteral("DateEditFim"), QStringLiteral("Selecione a data final"));
    auto* datas = new QHBoxLayout;
    // Each pass builds label, field and "..." button; the lambda captures its own field, so each
    // button opens the calendar for the field beside it.
    for (auto [texto, campo] : {std::pair{QStringLiteral("Data inicial"), DateEditInicio},
                                std::pair{QStringLiteral("Data final"), DateEditFim}}) {
        auto* coluna = new QVBoxLayout;
        coluna->addWidget(new QLabel(texto, this));
        auto* linha = new QHBoxLayout;
        linha->setSpacing(2);
        linha->addWidget(campo);
        auto* cal = new QToolButton(this);
        cal->setObjectName(campo->objectName() + QStringLiteral("Calendario"));
        cal->setText(QStringLiteral("..."));
        cal->setFocusPolicy(Qt::NoFocus);
        cal->setToolTip(campo->toolTip());
        connect(cal, &QToolButton::clicked, this, [this, campo] { abrirCalendario(campo); });
        linha->addWidget(cal);
        coluna->addLayout(linha);
        datas->addLayout(coluna);
        // The filter turns Enter in the field into a focus move, so typing a date and pressing
        // Enter does not press the default Visualizar button.
        campo->installEventFilter(this);
    }
    raiz->addLayout(datas);

    auto* unidades = new QHBoxLayout;
    sbAnterior = new QToolButton(this);
    sbAnterior->setObjectName(QStringLiteral("sbAnterior"));
    sbAnterior->setArrowType(Qt::LeftArrow);
    sbProximo = new QToolButton(this);
    sbProximo->setObjectName(QStringLiteral("sbProximo"));
    sbProximo->setArrowType(Qt::RightArrow);
    unidades->addWidget(sbAnterior);
    // The group keeps the four radio buttons exclusive, so setChecked on one clears the others.
    auto* grupo = new QButtonGroup(this);
    for (UnidadePeriodo u : {UnidadePeriodo::Dia, UnidadePeriodo::Semana, UnidadePeriodo::Mes, UnidadePeriodo::Ano}) {
        auto* rb = new QRadioButton(NomeUnidade(u), this);
        grupo->addButton(rb);
        unidades->addWidget(rb);
        // Double-clicks on a unit are also taken in eventFilter and treated as choosing that unit.
        rb->installEventFilter(this);
        // Clicking the chosen unit again also resets the fields to the current period.
        connect(rb, &QRadioButton::clicked, this, [this, u] { escolherUnidade(u); });
        switch (u) {
        case UnidadePeriodo::Dia: rbDia = rb; rb->setObjectName(QStringLiteral("rbDia")); break;
        case UnidadePeriodo::Semana: rbSemana = rb; rb->setObjectName(QStringLiteral("rbSemana")); break;
        case UnidadePeriodo::Mes: rbMes = rb; rb->setObjectName(QStringLiteral("rbMes")); break;
        case UnidadePeriodo::Ano: rbAno = rb; rb->setObjectName(QStringLiteral("rbAno")); break;
        }
    }
    unidades->addWidget(sbProximo);
    raiz->addLayout(unidades);
    connect(sbAnterior, &QToolButton::clicked, this, [this] { passo(-1); });
    connect(sbProximo, &QToolButton::clicked, this, [this] { passo(+1); });

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botaoVisualizar = new QPushButton(QStringLiteral("Visualizar"), this);
    botaoVisualizar->setObjectName(QStringLiteral("botaoVisualizar"));
    botaoCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    botaoCancelar->setObjectName(QStringLiteral("botaoCancelar"));
    // Keeps Cancelar from turning into the Enter button when it has focus.
    botaoCancelar->setAutoDefault(false);
    botoes->addWidget(botaoVisualizar);
    botoes->addWidget(botaoCancelar);
    raiz->addLayout(botoes);
    connect(botaoVisualizar, &QPushButton::clicked, this, &TTelaPeriodo::botaoVisualizarClick);
    connect(botaoCancelar, &QPushButton::clicked, this, &TTelaPeriodo::botaoCancelarClick);

    // Fields show today; with the month remembered (the start-up unit) they show the current month.
    m_unidade = UnidadeLembrada(kDono);
    botaoDe(m_unidade)->setChecked(true);
    definirPeriodo(m_unidade == UnidadePeriodo::Mes ? PeriodoAtual(UnidadePeriodo::Mes, this->hoje())
                                                    : Periodo{this->hoje(), this->hoje()});
    atualizarDicas();
}

// Falls back to the clock per call, so a dialog left open past midnight sees the new day.
QDate TTelaPeriodo::hoje() const { return m_hoje.isValid() ? m_hoje : QDate::currentDate(); }

void TTelaPeriodo::definirPeriodo(const Periodo& p)
{
    DateEditInicio->setText(TextoDataBR(p.inicio));
    DateEditFim->setText(TextoDataBR(p.fim));
}

// Re-parses the texts stored at Visualizar rather than the fields, so edits made after accepting
// are ignored; botaoVisualizarClick sets status 0 and cancelling sets -1.
std::optional<Periodo> TTelaPeriodo::periodo() const
{
    if (m_status != 0)
        return std::nullopt;
    return LerPeriodo(m_textoInicio, m_textoFim);
}

// Covers all four units; the trailing return only runs for a value outside them and then answers
// with the month button.
QRadioButton* TTelaPeriodo::botaoDe(UnidadePeriodo u) const
{
    switch (u) {
    case UnidadePeriodo::Dia: return rbDia;
    case UnidadePeriodo::Semana: return rbSemana;
    case UnidadePeriodo::Mes: return rbMes;
    case UnidadePeriodo::Ano: return rbAno;
    }
    return rbMes;
}

// Only the chosen unit carries the hint; the other units get an empty tooltip, so a hint left from
// an earlier choice is removed.
void TTelaPeriodo::atualizarDicas()
{
    for (UnidadePeriodo u : {UnidadePeriodo::Dia, UnidadePeriodo::Semana, UnidadePeriodo::Mes, UnidadePeriodo::Ano})
        botaoDe(u)->setToolTip(u == m_unidade ? DicaUnidadeAtual() : QString());
    sbAnterior->setToolTip(DicaAnterior(m_unidade));
    sbProximo->setToolTip(DicaProximo(m_unidade));
}

// Reached by both click and double-click. Choosing the unit already selected still resets the
// fields to its current period.
void TTelaPeriodo::escolherUnidade(UnidadePeriodo u)
{
    m_unidade = u;
    LembrarUnidade(u, kDono);
    botaoDe(u)->setChecked(true);
    definirPeriodo(PeriodoAtual(u, hoje()));
    atualizarDicas();
}

void TTelaPeriodo::passo(int passos)
{
    // Each field moves on its own; one the user left blank or mistyped stays as it is.
    const auto a = LerDataBR(DateEditInicio->text());
    const auto b = LerDataBR(DateEditFim->text());
    // With both dates readable the pair is stepped as one span; otherwise each readable date is
    // stepped as a one-day period and only its own side is kept.
    if (a && b) {
        definirPeriodo(PassoPeriodo({*a, *b}, m_unidade, passos));
        return;
    }
    if (a)
        DateEditInicio->setText(TextoDataBR(PassoPeriodo({*a, *a}, m_unidade, passos).inicio));
    if (b)
        DateEditFim->setText(TextoDataBR(PassoPeriodo({*b, *b}, m_unidade, passos).fim));
}

void TTelaPeriodo::botaoVisualizarClick()
{
    // The fields are parsed again here; on failure the injected messages are used if given, else
    // the default Msg(), and the dialog stays open.
    const auto p = LerPeriodo(DateEditInicio->text(), DateEditFim->text());
    if (!p) {
        (m_msg ? *m_msg : Msg()).erro(TextoDataInvalida());
        return;
    }
    m_textoInicio = TextoDataBR(p->inicio);
    m_textoFim = TextoDataBR(p->fim);
    m_status = 0;
    // Status is set before accept(), so periodo() is already valid when exec returns.
    GuardarUltimoPeriodo(*p);
    accept();
}

// Calls QDialog::reject directly, because reject() is overridden to come here and calling it would
// loop.
void TTelaPeriodo::botaoCancelarClick()
{
    m_textoInicio.clear();
    m_textoFim.clear();
    m_status = -1;
    QDialog::reject();
}

// Esc and the window's close button go through reject, so every exit other than Visualizar leaves
// no period.
void TTelaPeriodo::reject() { botaoCancelarClick(); }

// The calendar is shown inside a menu run modally below the field and is owned by the menu, so
// both are gone when this returns. It opens on the field's date, or today when the field is
// unreadable.
void TTelaPeriodo::abrirCalendario(QLineEdit* campo)
{
    QMenu menu(this);
    auto* cal = new QCalendarWidget(&menu);
    cal->setObjectName(QStringLiteral("calendario"));
    cal->setFirstDayOfWeek(Qt::Sunday);
    cal->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    cal->setSelectedDate(LerDataBR(campo->text()).value_or(hoje()));
    auto* acao = new QWidgetAction(&menu);
    acao->setDefaultWidget(cal);
    menu.addAction(acao);
    // Capturing the menu by reference works because clicks can only arrive while exec is running.
    connect(cal, &QCalendarWidget::clicked, &menu, [&menu, campo](const QDate& d) {
        campo->setText(TextoDataBR(d));
        menu.close();
    });
    menu.exec(campo->mapToGlobal(QPoint(0, campo->height())));
}

// Enter in a field or unit button moves focus and is swallowed. A double-click on a unit button
// re-chooses that unit. Everything else goes to the base filter.
bool TTelaPeriodo::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    } else if (e->type() == QEvent::MouseButtonDblClick) {
        for (UnidadePeriodo u : {UnidadePeriodo::Dia, UnidadePeriodo::Semana, UnidadePeriodo::Mes, UnidadePeriodo::Ano})
            if (o == botaoDe(u)) {
                escolherUnidade(u);
                return true;
            }
    }
    return QDialog::eventFilter(o, e);
}

// `inicial` replaces the constructor's default (today, or the current month) only when valid. The
// result is empty after any cancel.
std::optional<Periodo> SelecionarPeriodo(QWidget* pai, const Periodo& inicial, Mensagens* msg, const QDate& hoje)
{
    TTelaPeriodo tela(pai, msg, hoje);
    if (inicial.valido())
        tela.definirPeriodo(inicial);
    tela.exec();
    return tela.periodo();
}
