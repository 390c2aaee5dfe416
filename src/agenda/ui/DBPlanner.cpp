/*
 * Day-planner widget: a bar with previous and next arrow buttons around a bold title sits above a
 * scroll area that holds TPlannerGrade, the inner widget that paints through PintarPlanner. As a
 * friend, the grid reads the planner's private m_itens, m_dia and m_dias directly. Each setter
 * stores its value, resets the grid's minimum height from the hour span those values need, and
 * schedules a repaint. Hit tests (itemEm, retanguloItem) repeat the painting into a throwaway
 * QPicture to collect the item rectangles, so clickable areas always match what is drawn.
 */
#include "agenda/ui/DBPlanner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPicture>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Pixels per hour row. If HorasPlanner gives hours 8 to 18, alturaNecessaria returns 26 + 10 * 48
// + 2 = 508 pixels.
constexpr int kAlturaHora = 48;
}

// The painted grid inside the scroll area.
class TPlannerGrade : public QWidget {
public:
    explicit TPlannerGrade(DBPlanner* planner) : QWidget(planner), m_planner(planner)
    {
        setObjectName(QStringLiteral("gradePlanner"));
        setFocusPolicy(Qt::NoFocus);   // keyboard input off
        // Tracking makes mouseMoveEvent arrive without a pressed button, so the tooltip follows
        // the pointer.
        setMouseTracking(true);
    }

    // Rebuilt on every paint and hit test. ponto is device pixels per typographic point: 96 dpi
    // gives 1.333. The first and last hour come from HorasPlanner over the current item positions,
    // so the painted span depends on the loaded items, the first day and the column count.
    EstiloPlanner estilo() const
    {
        EstiloPlanner e;
        e.ponto = logicalDpiY() / 72.0;
        e.alturaHora = kAlturaHora;
        e.larguraHoras = 48;
        e.alturaCabecalho = 26;
        HorasPlanner(PosicoesPlanner(m_planner->m_itens, m_planner->m_dia, m_planner->m_dias), &e.primeiraHora, &e.ultimaHora);
        return e;
    }
    int alturaNecessaria() const
    {
        const EstiloPlanner e = estilo();
        // Header height plus one row per hour in the span, plus 2 pixels; the scroll area scrolls
        // vertically when this exceeds the viewport.
        return int(e.alturaCabecalho + (e.ultimaHora - e.primeiraHora) * e.alturaHora) + 2;
    }
    QSize sizeHint() const override { return {600, alturaNecessaria()}; }

    // Item rectangles as they are painted now, in PosicoesPlanner order.
    QVector<QRectF> retangulos() const
    {
        // The painter records into a QPicture, so nothing reaches the screen. The pass only fills
        // r, using the same rect() and style as paintEvent.
        QPicture pic;
        QPainter p(&pic);
        QVector<QRectF> r;
        PintarPlanner(p, QRectF(rect()), m_planner->m_itens, m_planner->m_dia, m_planner->m_dias, estilo(), &r);
        return r;
    }
    QVector<PosicaoItem> posicoes() const { return PosicoesPlanner(m_planner->m_itens, m_planner->m_dia, m_planner->m_dias); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing, false);
        PintarPlanner(p, QRectF(rect()), m_planner->m_itens, m_planner->m_dia, m_planner->m_dias, estilo());
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        // position() is already in grid coordinates, which itemEm expects; itemEm returns 0 on
        // empty space, so only a real item raises the signal.
        const int id = m_planner->itemEm(e->position().toPoint());
        if (id > 0)
            Q_EMIT m_planner->itemDuploClique(id);
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        // Read-only items: the pointer only tells what is under it.
        const int id = m_planner->itemEm(e->position().toPoint());
        // Left empty when no item has the key under the pointer, which clears the tooltip; when
        // several items share the key, the last one in m_itens gives the text.
        QString dica;
        for (const ItemAgenda& it : m_planner->m_itens)
            if (it.idContato == id)
                dica = it.inicio.toString(QStringLiteral("HH:mm")) + QStringLiteral(" - ") + it.fim.toString(QStringLiteral("HH:mm"))
                       + QStringLiteral("\n") + it.nome + QStringLiteral("\n") + it.notas;
        setToolTip(dica);
    }

private:
    DBPlanner* m_planner;
};

DBPlanner::DBPlanner(QWidget* pai) : QWidget(pai)
{
    setObjectName(QStringLiteral("DBPlanner"));
    setFocusPolicy(Qt::NoFocus);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(2);
    auto* barra = new QHBoxLayout;
    m_anterior = new QToolButton(this);
    m_anterior->setObjectName(QStringLiteral("sbAnterior"));
    m_anterior->setArrowType(Qt::LeftArrow);
    m_anterior->setToolTip(QStringLiteral("Anterior"));
    m_proximo = new QToolButton(this);
    m_proximo->setObjectName(QStringLiteral("sbProximo"));
    m_proximo->setArrowType(Qt::RightArrow);
    m_proximo->setToolTip(QStringLiteral("Próximo"));
    m_titulo = new QLabel(QStringLiteral("Agenda de Atendimentos"), this);
    m_titulo->setObjectName(QStringLiteral("lbTituloPlanner"));
    m_titulo->setAlignment(Qt::AlignCenter);
    QFont f = m_titulo->font();
    f.setBold(true);
    m_titulo->setFont(f);
    barra->addWidget(m_anterior);
    barra->addWidget(m_titulo, 1);
    barra->addWidget(m_proximo);
    l->addLayout(barra);
    m_rolagem = new QScrollArea(this);
    m_rolagem->setWidgetResizable(true);
    // With widgetResizable the grid takes the viewport's width, so only its minimum height can
    // make it scroll, and only vertically.
    m_rolagem->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grade = new TPlannerGrade(this);
    m_rolagem->setWidget(m_grade);
    l->addWidget(m_rolagem, 1);
    connect(m_anterior, &QToolButton::clicked, this, &DBPlanner::anterior);
    connect(m_proximo, &QToolButton::clicked, this, &DBPlanner::proximo);
    // Fills the captions for the default first day (today) and 5 columns before any setter runs.
    UpdateHeaders();
}

QWidget* DBPlanner::grade() const { return m_grade; }

void DBPlanner::setItens(QVector<ItemAgenda> itens)
{
    m_itens = std::move(itens);
    // The hour span can change with the items, so the grid's minimum height is recomputed before
    // the repaint.
    m_grade->setMinimumHeight(m_grade->alturaNecessaria());
    m_grade->update();
}

void DBPlanner::setDia(const QDate& dia)
{
    // An invalid date keeps the previous first day and captions.
    if (!dia.isValid())
        return;
    m_dia = dia;
    UpdateHeaders();
    m_grade->setMinimumHeight(m_grade->alturaNecessaria());
    m_grade->update();
}

void DBPlanner::setDias(int dias)
{
    m_dias = DiasValidos(dias);
    UpdateHeaders();
    m_grade->setMinimumHeight(m_grade->alturaNecessaria());
    m_grade->update();
}

void DBPlanner::setTitulo(const QString& titulo) { m_titulo->setText(titulo); }
QString DBPlanner::titulo() const { return m_titulo->text(); }

void DBPlanner::UpdateHeaders()
{
    // Captions of the columns actually shown, so a 3-day view never names days it does not show.
    m_cabecalhos = CabecalhosAgenda(m_dia, m_dias);
    m_grade->update();
}

void DBPlanner::anterior()
{
    // Moves by the column count: a 5-column view starting on day 10 of a month moves to day 5.
    // navegou carries m_dia as it stands after setDia.
    setDia(m_dia.addDays(-m_dias));
    Q_EMIT navegou(m_dia);
}

void DBPlanner::proximo()
{
    setDia(m_dia.addDays(m_dias));
    Q_EMIT navegou(m_dia);
}

int DBPlanner::itemEm(const QPoint& ponto) const
{
    // The painting runs twice per call, once for the rectangles and once for the positions. The
    // search goes backwards so that where rectangles overlap, the item painted last, which is on
    // top, wins.
    const QVector<QRectF> r = m_grade->retangulos();
    const QVector<PosicaoItem> pos = m_grade->posicoes();
    for (int i = int(r.size()) - 1; i >= 0; --i)
        if (r[i].contains(ponto) && i < pos.size())
            return m_itens[pos[i].indice].idContato;
    return 0;
}

QRect DBPlanner::retanguloItem(int idContato) const
{
    // Forward search that returns the first item with the key, in grid coordinates; a key not
    // shown gives an empty QRect.
    const QVector<QRectF> r = m_grade->retangulos();
    const QVector<PosicaoItem> pos = m_grade->posicoes();
    for (int i = 0; i < r.size() && i < pos.size(); ++i)
        if (m_itens[pos[i].indice].idContato == idContato)
            return r[i].toRect();
    return {};
}
