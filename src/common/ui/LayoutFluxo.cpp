/*
 * Lays items out at their size hints, left to right, starting a new line when the next item would
 * pass the available width. arrumar both measures, for heightForWidth, and places, for
 * setGeometry, so the height asked for matches what is laid out. Empty items are skipped
 * everywhere. The layout owns its items and deletes them when it is destroyed.
 */
#include "common/ui/LayoutFluxo.h"

#include <QStyle>
#include <QWidget>

LayoutFluxo::LayoutFluxo(QWidget* pai) : QLayout(pai) {}

LayoutFluxo::~LayoutFluxo()
{
    // takeAt returns null once the list is empty, which ends the loop.
    while (QLayoutItem* i = takeAt(0))
        delete i;
}

void LayoutFluxo::addWidget(QWidget* w, Qt::Alignment alinhamento)
{
    QLayout::addWidget(w);
    // The alignment is stored on the item, where arrumar reads AlignRight.
    setAlignment(w, alinhamento);
}

void LayoutFluxo::addItem(QLayoutItem* item) { m_itens.append(item); }

QLayoutItem* LayoutFluxo::takeAt(int i) { return i >= 0 && i < m_itens.size() ? m_itens.takeAt(i) : nullptr; }

int LayoutFluxo::espaco() const
{
    // An explicit spacing wins, then the style's horizontal spacing, then 6 when there is no
    // parent widget.
    if (spacing() >= 0)
        return spacing();
    const QWidget* w = parentWidget();
    return w ? w->style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, w) : 6;
}

int LayoutFluxo::heightForWidth(int largura) const { return arrumar(QRect(0, 0, largura, 0), false); }

// Narrowest: the widest item alone on its line.
QSize LayoutFluxo::minimumSize() const
{
    QSize s;
    for (const QLayoutItem* i : m_itens)
        if (!i->isEmpty())
            s = s.expandedTo(i->sizeHint());
    const QMargins m = contentsMargins();
    return s + QSize(m.left() + m.right(), m.top() + m.bottom());
}

// Widest: every item on one line.
QSize LayoutFluxo::sizeHint() const
{
    int largura = 0, altura = 0, n = 0;
    for (const QLayoutItem* i : m_itens) {
        if (i->isEmpty())
            continue;
        // For example, widths 50 and 30 with spacing 6 give 50 + 6 + 30 = 86.
        largura += i->sizeHint().width() + (n++ ? espaco() : 0);
        altura = qMax(altura, i->sizeHint().height());
    }
    const QMargins m = contentsMargins();
    return {largura + m.left() + m.right(), altura + m.top() + m.bottom()};
}

void LayoutFluxo::setGeometry(const QRect& r)
{
    QLayout::setGeometry(r);
    arrumar(r, true);
}

int LayoutFluxo::arrumar(const QRect& r, bool aplicar) const
{
    const QRect area = r.marginsRemoved(contentsMargins());
    const int e = espaco();
    QList<QLayoutItem*> linha;
    int y = area.y(), larguraLinha = 0;
    auto fecharLinha = [&] {
        int altura = 0;
        for (QLayoutItem* i : linha)
            altura = qMax(altura, i->sizeHint().height());
        if (aplicar) {
            // The left items from the left edge, the right ones ending at the right edge.
            int x = area.x();
            int larguraDireita = 0, nDireita = 0;
            for (QLayoutItem* i : linha)
                if (i->alignment() & Qt::AlignRight)
                    larguraDireita += i->sizeHint().width() + (nDireita++ ? e : 0);
            // For example, an area from x 0 to 199 with right-aligned items of 40 and 30 and
            // spacing 6 gives 76 of width, so they start at 124.
            int xDireita = area.right() + 1 - larguraDireita;
            for (QLayoutItem* i : linha) {
                const QSize s = i->sizeHint();
                int& pos = (i->alignment() & Qt::AlignRight) ? xDireita : x;
                // Each item is centred vertically within the tallest item of its line.
                i->setGeometry(QRect(QPoint(pos, y + (altura - s.height()) / 2), s));
                pos += s.width() + e;
            }
        }
        y += altura;
        linha.clear();
        larguraLinha = 0;
    };
    for (QLayoutItem* i : m_itens) {
        if (i->isEmpty())
            continue;
        const int w = i->sizeHint().width();
        // The first item of a line never wraps, so an item wider than the area sits alone on its
        // line and overflows.
        if (!linha.isEmpty() && larguraLinha + e + w > area.width()) {
            fecharLinha();
            // The spacing also separates lines vertically.
            y += e;
        }
        larguraLinha += (linha.isEmpty() ? 0 : e) + w;
        linha.append(i);
    }
    if (!linha.isEmpty())
        fecharLinha();
    const QMargins m = contentsMargins();
    // The height includes the margins; with no visible items it is the margins alone.
    return y - area.y() + m.top() + m.bottom();
}
