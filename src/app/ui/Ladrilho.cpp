/*
 * Paints the main window's tiles and small clickable pictures and labels by hand. A TLadrilho
 * draws its background, SVG icon and captions in paintEvent, and picks the background colour from
 * three flags that the mouse handlers keep up to date. A click is emitted only for a press and a
 * release that both happen on an available tile. TImagemBotao swaps between two prerendered
 * pixmaps on hover. TRotuloElidido draws a shortened copy of its text only when the whole text
 * does not fit.
 */
#include "app/ui/Ladrilho.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QSvgRenderer>
#include <QVBoxLayout>

TLadrilho::TLadrilho(const QString& legenda, const QString& icone, const QColor& cor, QWidget* pai)
    : QFrame(pai), m_legenda(legenda), m_icone(icone), m_cor(cor)
{
    setCursor(Qt::PointingHandCursor);
    setMinimumSize(120, 84);
    setAttribute(Qt::WA_Hover);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(8, 8, 8, 8);
    m_selos = new QHBoxLayout;
    m_selos->setSpacing(4);
    // The stretch before the badges pushes them to the right edge.
    m_selos->addStretch();
    l->addLayout(m_selos);
    // This stretch below keeps the badge row at the top of the tile.
    l->addStretch();
}

void TLadrilho::adicionarSelo(QWidget* selo)
{
    selo->setParent(this);
    m_selos->addWidget(selo, 0, Qt::AlignTop);
}

void TLadrilho::setDisponivel(bool d)
{
    m_disponivel = d;
    setCursor(d ? Qt::PointingHandCursor : Qt::ArrowCursor);
    update();
}

void TLadrilho::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fundo = m_cor;
    // Unavailable wins over pressed, and pressed over hover.
    if (!m_disponivel)
        fundo = m_cor.lighter(125);
    else if (m_pressionado)
        fundo = kCorPressionado;
    else if (m_sobre)
        fundo = kCorSobre;
    p.fillRect(rect(), fundo);
    // The background is already filled, so only the icon and captions drawn after this are faded.
    if (!m_disponivel)
        p.setOpacity(0.45);

    // The icon is two fifths of the shorter side, clamped to 32..84: a 120x84 tile gives 33, and a
    // 300x250 tile gives 100, clamped to 84.
    const int lado = qBound(32, qMin(width(), height()) * 2 / 5, 84);
    // Space kept at the bottom for the caption, taller when a subcaption adds a second line.
    const int rodape = m_subLegenda.isEmpty() ? 34 : 50;
    const QRect areaIcone(0, 0, width(), height() - rodape);
    const QRect ri(areaIcone.center().x() - lado / 2, areaIcone.center().y() - lado / 2 + 4, lado, lado);
    QSvgRenderer(m_icone).render(&p, ri);

    QFont f = font();
    f.setBold(true);
    // Long captions shrink to fit the tile rather than being cut.
    for (int px = 16; px >= 11; --px) {
        f.setPixelSize(px);
        if (QFontMetrics(f).horizontalAdvance(m_legenda) <= width() - 24)
            break;
    }
    p.setFont(f);
    p.setPen(m_corLegenda);
    // The caption's bottom edge sits 14 px above the tile's bottom, or 30 px when the subcaption
    // takes the last line.
    const int base = height() - (m_subLegenda.isEmpty() ? 14 : 30);
    p.drawText(QRect(12, base - 20, width() - 24, 22), Qt::AlignLeft | Qt::AlignBottom, m_legenda);
    if (!m_subLegenda.isEmpty()) {
        f.setPixelSize(12);
        f.setBold(false);
        p.setFont(f);
        p.drawText(QRect(12, base + 2, width() - 24, 16), Qt::AlignLeft | Qt::AlignVCenter, m_subLegenda);
    }
}

void TLadrilho::enterEvent(QEnterEvent*)
{
    m_sobre = true;
    update();
}

void TLadrilho::leaveEvent(QEvent*)
{
    m_sobre = false;
    // Clearing the press here means dragging out and back in before releasing does not count as a
    // click.
    m_pressionado = false;
    update();
}

void TLadrilho::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton && m_disponivel) {
        m_pressionado = true;
        update();
    }
}

void TLadrilho::mouseReleaseEvent(QMouseEvent* e)
{
    // m_pressionado is only set on an available tile, so a dimmed tile never emits, and a release
    // outside the tile cancels the click.
    const bool clique = m_pressionado && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
    m_pressionado = false;
    update();
    if (clique)
        Q_EMIT clicado();
}

TImagemBotao::TImagemBotao(const QString& icone, const QSize& tamanho, QWidget* pai, const QString& iconeSobre)
    : QLabel(pai)
{
    // The pixmaps are rendered at the screen's device pixel ratio so they stay sharp; the ratio is
    // 1 when there is no application object.
    const qreal escala = qApp ? qApp->devicePixelRatio() : 1.0;
    m_normal = PixmapSvg(icone, tamanho, escala);
    // Without a hover icon both states share the same pixmap.
    m_sobre = iconeSobre.isEmpty() ? m_normal : PixmapSvg(iconeSobre, tamanho, escala);
    setPixmap(m_normal);
    setFixedSize(tamanho);
    setCursor(Qt::PointingHandCursor);
}

void TImagemBotao::enterEvent(QEnterEvent*) { setPixmap(m_sobre); }
void TImagemBotao::leaveEvent(QEvent*) { setPixmap(m_normal); }
// Accepting the press keeps it from reaching the parent, so the release is delivered to this
// label.
void TImagemBotao::mousePressEvent(QMouseEvent* e) { e->accept(); }

void TImagemBotao::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        Q_EMIT clicado();
}

void TRotuloClicavel::mousePressEvent(QMouseEvent* e) { e->accept(); }

void TRotuloClicavel::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        Q_EMIT clicado();
}

QSize TRotuloElidido::minimumSizeHint() const
{
    // Layouts may shrink the label down to the width of a few characters plus the ellipsis.
    return {fontMetrics().horizontalAdvance(QStringLiteral("Mmm…")), QLabel::minimumSizeHint().height()};
}

void TRotuloElidido::paintEvent(QPaintEvent* e)
{
    const QRect r = contentsRect();
    const QString inteiro = text();
    // When the text fits, QLabel paints it normally; otherwise a copy shortened with an ellipsis
    // is drawn with the same alignment and colour.
    if (fontMetrics().horizontalAdvance(inteiro) <= r.width()) {
        QLabel::paintEvent(e);
        return;
    }
    QPainter p(this);
    p.setFont(font());
    p.setPen(palette().color(foregroundRole()));
    p.drawText(r, int(alignment()), fontMetrics().elidedText(inteiro, Qt::ElideRight, r.width()));
}
