/*
 * Builds a modal period dialog: two date fields with calendar buttons and a PainelPeriodo that
 * drives them. The panel's six button pointers are copied into the dialog's own BotoesPeriodo
 * base. Visualizar checks the dates, stores their texts, sets m_status to 0, saves the last period
 * and accepts. Cancel, Escape and closing clear the texts and set -1. periodo() reads the outcome
 * after exec, and SelecionarPeriodo wraps the whole sequence.
 */
#include "common/ui/TTelaPeriodo.h"
#include "common/ui/PainelPeriodo.h"
#include "common/ui/CampoDataHora.h"
#include "common/ui/Widgets.h"

#include "common/Mensagens.h"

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
// Owner key under which the panel remembers this dialog's unit, shared by every instance.
const QString kDono = QStringLiteral("TTelaPeriodo");

// The dialog shows its calendar buttons beside the fields.
CampoData* campoPeriodo(QWidget* pai, const QString& nome, const QString& dica)
{
    // false: the field gets no calendar of its own, because the "..." button below opens it.
    auto* e = CampoDataPeriodo(pai, nome, false);
    e->setToolTip(dica);
    return e;
}
}

TTelaPeriodo::TTelaPeriodo(QWidget* pai, Mensagens* msg, const QDate& hoje) : QDialog(pai), m_msg(msg)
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

    DateEditInicio = campoPeriodo(this, QStringLiteral("DateEditInicio"), QStringLiteral("Selecione a data inicial"));
    DateEditFim = campoPeriodo(this, QStringLiteral("DateEditFim"), QStringLiteral("Selecione a data final"));
    auto* datas = new QHBoxLayout;
    // Each pair is copied by value; the field is a pointer, so the loop still works on the real
    // widget.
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
        // NoFocus keeps the button out of the tab chain, so Tab and Enter go from field to field.
        cal->setFocusPolicy(Qt::NoFocus);
        cal->setToolTip(campo->toolTip());
        // Each button opens the calendar of the field in its own row.
        connect(cal, &QToolButton::clicked, campo, &CampoData::abrirCalendario);
        linha->addWidget(cal);
        coluna->addLayout(linha);
        datas->addLayout(coluna);
    }
    raiz->addLayout(datas);

    m_painel = new PainelPeriodo(kDono, DateEditInicio, DateEditFim, this, hoje);
    // Assigns only the BotoesPeriodo part, copying the six pointers. It must follow the panel's
    // construction, which creates the buttons.
    static_cast<BotoesPeriodo&>(*this) = *m_painel;
    // Enter on a unit moves on as in the fields.
    for (QRadioButton* rb : {rbDia, rbSemana, rbMes, rbAno})
        rb->installEventFilter(this);
    // The panel also filters these buttons for double clicks; this filter adds Enter.
    raiz->addWidget(m_painel);

    botaoVisualizar = new QPushButton(QStringLiteral("Visualizar"), this);
    botaoVisualizar->setObjectName(QStringLiteral("botaoVisualizar"));
    botaoCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    botaoCancelar->setObjectName(QStringLiteral("botaoCancelar"));
    botaoCancelar->setAutoDefault(false);
    raiz->addWidget(CaixaBotoes(this,
                                {{botaoVisualizar, QDialogButtonBox::AcceptRole}, {botaoCancelar, QDialogButtonBox::RejectRole}}));
    connect(botaoVisualizar, &QPushButton::clicked, this, &TTelaPeriodo::botaoVisualizarClick);
    connect(botaoCancelar, &QPushButton::clicked, this, &TTelaPeriodo::botaoCancelarClick);

    // Fields show today; with the month remembered (the start-up unit) they show the current month.
    const QDate dia = m_painel->hoje();
    // For example, with today 14/03/2025 and the month remembered, the fields get the month's
    // period from PeriodoAtual. With any other unit, both fields read 14/03/2025.
    definirPeriodo(m_painel->unidade() == UnidadePeriodo::Mes ? PeriodoAtual(UnidadePeriodo::Mes, dia) : Periodo{dia, dia});
}

void TTelaPeriodo::definirPeriodo(const Periodo& p) { m_painel->definirPeriodo(p); }

std::optional<Periodo> TTelaPeriodo::periodo() const
{
    // Only a Visualizar that passed the check sets 0; cancelling sets -1.
    if (m_status != 0)
        return std::nullopt;
    // Parses the texts stored by Visualizar again.
    return LerPeriodo(m_textoInicio, m_textoFim);
}

void TTelaPeriodo::escolherUnidade(UnidadePeriodo u) { m_painel->escolherUnidade(u); }

void TTelaPeriodo::passo(int passos) { m_painel->passo(passos); }

void TTelaPeriodo::botaoVisualizarClick()
{
    // Read as typed ("01032025" as well as "01/03/2025"); blank, half-typed or reversed dates are refused.
    const Periodo lido{DateEditInicio->data(), DateEditFim->data()};
    // A period with a blank, half-typed or reversed date fails valido() and is refused.
    const std::optional<Periodo> p = lido.valido() ? std::optional<Periodo>(lido) : std::nullopt;
    if (!p) {
        (m_msg ? *m_msg : Msg()).erro(TextoDataInvalida());
        return;
    }
    m_textoInicio = TextoDataBR(p->inicio);
    m_textoFim = TextoDataBR(p->fim);
    m_status = 0;
    // Saves the accepted period through GuardarUltimoPeriodo.
    GuardarUltimoPeriodo(*p);
    accept();
}

void TTelaPeriodo::botaoCancelarClick()
{
    m_textoInicio.clear();
    m_textoFim.clear();
    m_status = -1;
    QDialog::reject();
}

// Escape and the close button take the same path as Cancelar, so the texts are cleared there too.
void TTelaPeriodo::reject() { botaoCancelarClick(); }

bool TTelaPeriodo::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // Enter on a unit moves focus instead of pressing the default Visualizar button.
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

std::optional<Periodo> SelecionarPeriodo(QWidget* pai, const Periodo& inicial, Mensagens* msg, const QDate& hoje)
{
    TTelaPeriodo tela(pai, msg, hoje);
    // An invalid initial period keeps the constructor's defaults.
    if (inicial.valido())
        tela.definirPeriodo(inicial);
    tela.exec();
    // nullopt unless Visualizar accepted a valid period.
    return tela.periodo();
}
