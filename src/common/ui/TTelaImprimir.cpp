/*
 * Builds the print-choice dialog with four radio options, the fourth hidden by default, and turns
 * the user's pick into a code. configurar applies a context's title, captions and height from
 * BuscaContextoImpressao. showEvent then restores the option saved for that context. "Visualizar",
 * or a double click on an option, stores the code from ResultadoImpressao and accepts. done saves
 * the checked option on every close. EscolherImpressao runs configurar, exec and escolha in that
 * order.
 */
#include "common/ui/TTelaImprimir.h"
#include "common/SelecaoImpressao.h"
#include "common/Inifile.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TTelaImprimir::TTelaImprimir(QWidget* pai) : QDialog(pai)
{
    setObjectName(QStringLiteral("TelaImprimir"));
    setWindowTitle(QStringLiteral("Imprimir"));
    resize(340, 300);

    lbTitulo = new QLabel(QStringLiteral("Impressos"), this);
    lbTitulo->setObjectName(QStringLiteral("lbTitulo"));
    QFont f = lbTitulo->font();
    f.setBold(true);
    // The title uses 1.3 times the default point size.
    f.setPointSizeF(f.pointSizeF() * 1.3);
    lbTitulo->setFont(f);

    auto* l = new QVBoxLayout(this);
    l->addWidget(lbTitulo);
    // Pointers to the member fields let the loop store each new button in its own field.
    QRadioButton** botoes[] = {&rbOpcao1, &rbOpcao2, &rbOpcao3, &rbOpcao4};
    for (int i = 0; i < 4; ++i) {
        auto* rb = new QRadioButton(QStringLiteral("Opção %1").arg(i + 1), this);
        rb->setObjectName(QStringLiteral("rbOpcao%1").arg(i + 1));
        rb->setToolTip(QStringLiteral("Duplo clique para visualizar o impresso/relatório"));
        rb->installEventFilter(this);
        l->addWidget(rb);
        *botoes[i] = rb;
    }
    rbOpcao1->setChecked(true);
    // Stays hidden until a context lists four captions.
    rbOpcao4->hide();
    l->addStretch();

    bbVisualizar = new QPushButton(QStringLiteral("Visualizar"), this);
    bbVisualizar->setObjectName(QStringLiteral("bbVisualizar"));
    bbVisualizar->setDefault(true);
    bbCancelar = new QPushButton(QStringLiteral("Fechar"), this);
    bbCancelar->setObjectName(QStringLiteral("bbCancelar"));
    auto* base = new QHBoxLayout;
    base->addStretch();
    base->addWidget(bbVisualizar);
    base->addWidget(bbCancelar);
    l->addLayout(base);

    connect(bbVisualizar, &QPushButton::clicked, this, &TTelaImprimir::bbVisualizarClick);
    connect(bbCancelar, &QPushButton::clicked, this, &TTelaImprimir::bbCancelarClick);
}

QRadioButton* TTelaImprimir::opcao(int n) const
{
    switch (n) {
    case 1: return rbOpcao1;
    case 2: return rbOpcao2;
    case 3: return rbOpcao3;
    case 4: return rbOpcao4;
    default: return nullptr;
    }
}

void TTelaImprimir::configurar(int contexto)
{
    // escolha starts as the context, so closing without Visualizar returns it unchanged: context
    // 40 gives 40.
    m_contexto = m_escolha = contexto;
    const ContextoImpressao* c = BuscaContextoImpressao(contexto);
    if (!c)
        return;
    lbTitulo->setText(c->titulo);
    for (int n = 1; n <= 4; ++n) {
        QRadioButton* rb = opcao(n);
        // With three captions, options 1 to 3 take them and option 4 is hidden.
        const bool visivel = n <= c->opcoes.size();
        if (visivel)
            rb->setText(c->opcoes[n - 1]);
        rb->setVisible(visivel);
    }
    // Keeps the current width and takes the context's height.
    resize(width(), c->altura);
}

int TTelaImprimir::opcaoSelecionada() const
{
    for (int n = 1; n <= 4; ++n)
        if (opcao(n)->isChecked())
            return n;
    // With nothing checked, option 1 is reported.
    return 1;
}

void TTelaImprimir::showEvent(QShowEvent* e)
{
    // The option chosen last time for this screen's prints; another screen's choice never carries over
    // (an export chosen for a statement must not turn the agenda's print into a file). One this context
    // does not show stays unselected: a hidden option would print something the user never saw offered.
    QRadioButton* rb = opcao(LerSelecaoImpressao(m_contexto));
    // opcao returns nullptr for a saved value outside 1..4, which also falls back to the first
    // option.
    if (!rb || rb->isHidden())
        rb = rbOpcao1;
    rb->setChecked(true);
    QDialog::showEvent(e);
}

void TTelaImprimir::bbVisualizarClick()
{
    // Set before accept, so escolha() holds the code when exec returns.
    m_escolha = ResultadoImpressao(m_contexto, opcaoSelecionada());
    accept();
}

void TTelaImprimir::bbCancelarClick()
{
    reject();
}

void TTelaImprimir::done(int resultado)
{
    try {
        // Saves on Visualizar, Fechar, Escape and closing alike.
        GravarSelecaoImpressao(m_contexto, opcaoSelecionada());
    } catch (const ErroIni&) {
        // Only a convenience: a read-only folder must not keep the dialog open.
    }
    QDialog::done(resultado);
}

bool TTelaImprimir::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::MouseButtonDblClick) {
        // A double click on an enabled option checks it and runs Visualizar at once; disabled ones
        // pass through.
        if (auto* rb = qobject_cast<QRadioButton*>(objeto); rb && rb->isEnabled()) {
            rb->setChecked(true);
            bbVisualizarClick();
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

int EscolherImpressao(int contexto, QWidget* pai)
{
    TTelaImprimir t(pai);
    t.configurar(contexto);
    t.exec();
    // Read after exec; after a cancel it is still the context.
    return t.escolha();
}
