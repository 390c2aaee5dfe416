/*
 * Builds a row of previous/next arrows and unit radio buttons that drives two date fields its
 * owner lays out and keeps. The panel filters events on the fields and on each radio button, so
 * Enter in a field moves focus and a double click on a unit applies it again. Choosing a unit
 * stores it under the owner key, checks its button, writes the unit's current period into both
 * fields and refreshes the tooltips. The arrows reread each field's typed date and shift it by the
 * chosen unit. m_unidade is the state that stepping, tooltips and filling all read.
 */
#include "common/ui/PainelPeriodo.h"
#include "common/ui/CampoDataHora.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

namespace {
// Fixes the order of the radio buttons in the row and the order every loop over units visits them.
constexpr UnidadePeriodo kUnidades[] = {UnidadePeriodo::Dia, UnidadePeriodo::Semana, UnidadePeriodo::Mes,
                                        UnidadePeriodo::Ano};
}

CampoData* CampoDataPeriodo(QWidget* pai, const QString& nome, bool calendario)
{
    auto* e = new CampoData(pai, nome, calendario);
    // Keeps any larger minimum the field set for itself and only raises narrower ones to 110
    // pixels.
    e->setMinimumWidth(std::max(e->minimumWidth(), 110));
    return e;
}

namespace {
// A field's date however it was typed; nothing for blanks and half-typed or impossible dates.
std::optional<QDate> dataDoCampo(const QLineEdit* campo)
{
    // Any state other than Digitacao::Valida yields nothing, so passo leaves that field untouched.
    const DataDigitada r = LerDataDigitada(campo->text());
    if (r.estado != Digitacao::Valida)
        return std::nullopt;
    return r.data;
}
}

PainelPeriodo::PainelPeriodo(const QString& dono, QLineEdit* inicio, QLineEdit* fim, QWidget* pai, const QDate& hoje)
    : QWidget(pai), m_dono(dono), m_inicio(inicio), m_fim(fim), m_hoje(hoje)
{
    setObjectName(QStringLiteral("PainelPeriodo"));
    // The filter on the fields only acts on Enter and Return, which eventFilter turns into a focus
    // move.
    m_inicio->installEventFilter(this);
    m_fim->installEventFilter(this);

    auto* unidades = new QHBoxLayout(this);
    unidades->setContentsMargins(0, 0, 0, 0);
    // Made before the units: the tab order is that of creation.
    sbAnterior = new QToolButton(this);
    sbAnterior->setObjectName(QStringLiteral("sbAnterior"));
    sbAnterior->setArrowType(Qt::LeftArrow);
    sbProximo = new QToolButton(this);
    sbProximo->setObjectName(QStringLiteral("sbProximo"));
    sbProximo->setArrowType(Qt::RightArrow);
    unidades->addWidget(sbAnterior);
    auto* grupo = new QButtonGroup(this);
    // Every button joins one QButtonGroup, which makes the units mutually exclusive.
    for (UnidadePeriodo u : kUnidades) {
        auto* rb = new QRadioButton(NomeUnidade(u), this);
        grupo->addButton(rb);
        unidades->addWidget(rb);
        rb->installEventFilter(this);
        // Clicking the chosen unit again also resets the fields to the current period.
        connect(rb, &QRadioButton::clicked, this, [this, u] { escolherUnidade(u); });
        // Stores the button in the matching BotoesPeriodo pointer so botaoDe can find it. The
        // object names let tests look it up.
        switch (u) {
        case UnidadePeriodo::Dia: rbDia = rb; rb->setObjectName(QStringLiteral("rbDia")); break;
        case UnidadePeriodo::Semana: rbSemana = rb; rb->setObjectName(QStringLiteral("rbSemana")); break;
        case UnidadePeriodo::Mes: rbMes = rb; rb->setObjectName(QStringLiteral("rbMes")); break;
        case UnidadePeriodo::Ano: rbAno = rb; rb->setObjectName(QStringLiteral("rbAno")); break;
        }
    }
    unidades->addWidget(sbProximo);
    connect(sbAnterior, &QToolButton::clicked, this, [this] { passo(-1); });
    connect(sbProximo, &QToolButton::clicked, this, [this] { passo(+1); });

    // Only the unit is restored here. The fields keep whatever the owner put in them.
    m_unidade = UnidadeLembrada(m_dono);
    botaoDe(m_unidade)->setChecked(true);
    atualizarDicas();
}

// The default QDate{} is invalid, so without an injected date the system clock is used.
QDate PainelPeriodo::hoje() const { return m_hoje.isValid() ? m_hoje : QDate::currentDate(); }

QRadioButton* PainelPeriodo::botaoDe(UnidadePeriodo u) const
{
    switch (u) {
    case UnidadePeriodo::Dia: return rbDia;
    case UnidadePeriodo::Semana: return rbSemana;
    case UnidadePeriodo::Mes: return rbMes;
    case UnidadePeriodo::Ano: return rbAno;
    }
    // Reached only for a value outside the four enumerators; the month button is the fallback.
    return rbMes;
}

void PainelPeriodo::definirPeriodo(const Periodo& p)
{
    m_inicio->setText(TextoDataBR(p.inicio));
    m_fim->setText(TextoDataBR(p.fim));
}

void PainelPeriodo::atualizarDicas()
{
    // Only the checked unit carries a tooltip. Clearing the others stops the previous unit's hint
    // from lingering.
    for (UnidadePeriodo u : kUnidades)
        botaoDe(u)->setToolTip(u == m_unidade ? DicaUnidadeAtual() : QString());
    sbAnterior->setToolTip(DicaAnterior(m_unidade));
    sbProximo->setToolTip(DicaProximo(m_unidade));
}

void PainelPeriodo::escolherUnidade(UnidadePeriodo u)
{
    m_unidade = u;
    LembrarUnidade(u, m_dono);
    botaoDe(u)->setChecked(true);
    // The period around hoje() for the unit replaces whatever the fields held.
    definirPeriodo(PeriodoAtual(u, hoje()));
    atualizarDicas();
}

void PainelPeriodo::passo(int passos)
{
    // Each field moves on its own; one the user left blank or mistyped stays as it is.
    const auto a = dataDoCampo(m_inicio);
    const auto b = dataDoCampo(m_fim);
    // With both dates readable, the pair is stepped together as one period.
    if (a && b) {
        definirPeriodo(PassoPeriodo({*a, *b}, m_unidade, passos));
        return;
    }
    if (a)
        m_inicio->setText(TextoDataBR(PassoPeriodo({*a, *a}, m_unidade, passos).inicio));
    if (b)
        m_fim->setText(TextoDataBR(PassoPeriodo({*b, *b}, m_unidade, passos).fim));
}

bool PainelPeriodo::eventFilter(QObject* o, QEvent* e)
{
    // Only Enter and Return in the two fields are consumed; other keys and objects pass through.
    if (e->type() == QEvent::KeyPress && (o == m_inicio || o == m_fim)) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // Moves focus to the next widget in tab order, instead of letting Enter reach the
            // dialog's default button.
            focusNextChild();
            return true;
        }
    } else if (e->type() == QEvent::MouseButtonDblClick) {
        // A double click on any unit button, even the checked one, reapplies it. Returning true
        // stops the event there.
        for (UnidadePeriodo u : kUnidades)
            if (o == botaoDe(u)) {
                escolherUnidade(u);
                return true;
            }
    }
    return QWidget::eventFilter(o, e);
}
