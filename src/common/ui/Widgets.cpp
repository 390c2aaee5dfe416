/*
 * Builders for the named Qt widgets that forms are made of; each one creates the widget with the
 * given parent and object name and returns it. The button builders stack on each other: Botao sets
 * the caption, name and tooltip, BotaoSemEnter adds the Enter rule, and both BotaoDestrutivo and
 * BotaoComIcone start from it, with BotaoSvg drawing its picture for BotaoComIcone. Label builders
 * work the same way through Rotulo. AreaRolavel widens its size hints so that the vertical scroll
 * bar never covers its content.
 */
#include "common/ui/Widgets.h"
#include "common/ui/ImagemSvg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>

QPushButton* Botao(const QString& texto, const QString& nome, QWidget* pai, const QString& dica)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(nome);
    if (!dica.isEmpty())
        b->setToolTip(dica);
    return b;
}

QPushButton* BotaoSemEnter(const QString& texto, const QString& nome, QWidget* pai, const QString& dica)
{
    QPushButton* b = Botao(texto, nome, pai, dica);
    // With auto-default off, Enter pressed while this button has focus does not click it.
    b->setAutoDefault(false);
    return b;
}

QPushButton* BotaoDestrutivo(const QString& texto, const QString& nome, QWidget* pai, const QString& dica)
{
    QPushButton* b = BotaoSemEnter(texto, nome, pai, dica);
    b->setDefault(false);
    // A dynamic property, so style sheets can give destructive buttons their own look through a
    // [destrutivo="true"] selector.
    b->setProperty("destrutivo", true);
    return b;
}

QPushButton* BotaoComIcone(const QString& texto, const QIcon& icone, const QString& nome, QWidget* pai)
{
    QPushButton* b = BotaoSemEnter(texto, nome, pai);
    b->setCursor(Qt::PointingHandCursor);
    if (!icone.isNull()) {
        b->setIcon(icone);
        b->setIconSize(QSize(18, 18));
    }
    return b;
}

QLabel* Rotulo(const QString& texto, const QString& nome, QWidget* pai, Qt::TextFormat formato)
{
    auto* l = new QLabel(texto, pai);
    l->setObjectName(nome);
    // Only an explicit format is set; AutoText leaves the label as QLabel creates it.
    if (formato != Qt::AutoText)
        l->setTextFormat(formato);
    return l;
}

QLabel* RotuloQuebra(const QString& texto, const QString& nome, QWidget* pai)
{
    QLabel* l = Rotulo(texto, nome, pai);
    l->setWordWrap(true);
    return l;
}

QLineEdit* Edit(const QString& nome, QWidget* pai)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(nome);
    return e;
}

QDialogButtonBox* CaixaBotoes(QWidget* pai, std::initializer_list<std::pair<QPushButton*, QDialogButtonBox::ButtonRole>> botoes)
{
    auto* caixa = new QDialogButtonBox(pai);
    for (const auto& [botao, papel] : botoes)
        caixa->addButton(botao, papel);
    return caixa;
}

QString QuebrasParaTela(QString texto)
{
    // The pairs are replaced before the lone '\r'. In the other order, "a\r\nb" would become
    // "a\n\nb" and show an extra blank line.
    texto.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    texto.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return texto;
}

QLabel* TextoSimples(const QString& texto, const QString& nome, QWidget* pai) { return Rotulo(texto, nome, pai, Qt::PlainText); }

QPushButton* BotaoSvg(const QString& texto, const QString& icone, const QString& nome, QWidget* pai)
{
    // The picture is rendered at the parent's device pixel ratio, so `pai` must not be null here.
    return BotaoComIcone(texto, icone.isEmpty() ? QIcon() : QIcon(PixmapSvg(icone, QSize(18, 18), pai->devicePixelRatioF())), nome, pai);
}

void BotaoNavegador(QAbstractButton* b, PassoNavegador passo)
{
    // Runs before any ':/velora/estilo/' picture is read below.
    GarantirRecursos();
    struct Passo { const char* icone; const char* nome; };
    static const Passo passos[] = {
        {"primeiro", "Primeiro"}, {"anterior", "Anterior"}, {"proximo", "Próximo"}, {"ultimo", "Último"}};
    // Indexed by the enum's value, so the table's order must stay Primeiro, Anterior, Proximo,
    // Ultimo.
    const Passo& p = passos[int(passo)];
    const QString nome = QString::fromUtf8(p.nome);
    b->setText(QString());
    // Without a QApplication yet, the picture is drawn at ratio 1.0.
    b->setIcon(QIcon(PixmapSvg(QStringLiteral(":/velora/estilo/%1.svg").arg(QLatin1String(p.icone)), QSize(16, 16),
                               qApp ? qApp->devicePixelRatio() : 1.0)));
    b->setIconSize(QSize(16, 16));
    b->setAccessibleName(nome);
    if (b->toolTip().isEmpty())
        b->setToolTip(nome);
}

AreaRolavel::AreaRolavel(QWidget* conteudo, QWidget* pai) : QScrollArea(pai)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    // There is no horizontal scrolling, and the Fixed width policy makes the layout keep the width
    // the hints below give.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    setWidget(conteudo);
    // The window's background shows through (setWidget paints the content's).
    conteudo->setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
}

static int larguraBarraRolagem(const QWidget* w) { return w->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, w); }

QSize AreaRolavel::minimumSizeHint() const
{
    QSize s = QScrollArea::minimumSizeHint();
    if (const QWidget* c = widget())
        s.setWidth(c->minimumSizeHint().expandedTo(c->minimumSize()).width() + larguraBarraRolagem(this));
    return s;
}

QSize AreaRolavel::sizeHint() const
{
    QSize s = QScrollArea::sizeHint();
    if (const QWidget* c = widget())
        s.setWidth(qMax(c->sizeHint().width() + larguraBarraRolagem(this), minimumSizeHint().width()));
    return s;
}
