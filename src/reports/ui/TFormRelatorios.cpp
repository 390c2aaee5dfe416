/*
 * Builds the report catalogue page and runs its items. The constructor checks the data module,
 * puts the real dialogs into the replaceable question and chart hooks, then lays out the catalogue
 * once: a scroll area over a blue panel where each category is a toggle button followed by a white
 * panel of item buttons. A click on an item calls executar, which asks the item's pick lists in
 * order, then its period, and hands the filter to the catalogue operation for its output kind.
 * List results go through abrirLista, which passes the rows to the client list page and frees them
 * only when no page took them.
 */
#include "reports/ui/TFormRelatorios.h"
#include "common/ui/TTelaPeriodo.h"
#include "common/Mensagens.h"
#include "data/Conexao.h"
#include "data/DataSet.h"
#include "reports/ui/TTelaGrafico.h"
#include "common/ui/Visualizacao.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

const QColor kFundo(0, 128, 192);
// Icon side in logical pixels, also the icon size the item buttons ask for.
constexpr int kIcone = 20;

// A page with a folded corner and text lines.
QIcon IconeRelatorio()
{
    // Twice kIcone in device pixels with a ratio of 2, so the painter works in logical units from
    // 0 to 20, the range of the coordinates below.
    QPixmap px(2 * kIcone, 2 * kIcone);
    px.setDevicePixelRatio(2);
    px.fill(Qt::transparent);
    QPainter p(&px);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath folha;
    // The outline cuts the top right corner from (13, 1.5) to (17, 5.5); the two lines drawn after
    // the path draw the fold inside that cut.
    folha.moveTo(4, 1.5);
    folha.lineTo(13, 1.5);
    folha.lineTo(17, 5.5);
    folha.lineTo(17, 18.5);
    folha.lineTo(4, 18.5);
    folha.closeSubpath();
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.setBrush(Qt::white);
    p.drawPath(folha);
    p.drawLine(QPointF(13, 1.5), QPointF(13, 5.5));
    p.drawLine(QPointF(13, 5.5), QPointF(17, 5.5));
    p.setPen(QPen(kFundo, 1.2));
    for (double y : {8.0, 11.0, 14.0})
        p.drawLine(QPointF(6.5, y), QPointF(14.5, y));
    return QIcon(px);
}

// A pie with three wedges.
QIcon IconeGrafico()
{
    QPixmap px(2 * kIcone, 2 * kIcone);
    px.setDevicePixelRatio(2);
    px.fill(Qt::transparent);
    QPainter p(&px);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(2, 2, 16, 16);
    p.setPen(QPen(Qt::white, 0.8));
    p.setBrush(QColor(0, 128, 192));
    // Angles are in sixteenths of a degree: wedges from 90 to 290, 290 to 400 (that is 40) and 40
    // to 90 degrees, spans 200 + 110 + 50 = 360, so the three close the circle.
    p.drawPie(r, 90 * 16, 200 * 16);
    p.setBrush(QColor(240, 160, 30));
    p.drawPie(r, 290 * 16, 110 * 16);
    p.setBrush(QColor(80, 170, 80));
    p.drawPie(r, 40 * 16, 50 * 16);
    return QIcon(px);
}

QString LegendaCategoria(const QString& categoria, bool aberta)
{
    // A minus sign when open and a plus when closed, then three spaces before the name; e.g.
    // ("Clientes", false) gives "+   Clientes".
    return (aberta ? QStringLiteral("\u2212   ") : QStringLiteral("+   ")) + categoria;
}

QString NomeObjetoItem(int categoria, int item)
{
    // Category and item indexes count from zero; e.g. (1, 2) gives
    // "CategoryButtons1Categories1Items2", the same indexes as the header's
    // CategoryButtons1Categories1Items2Click.
    return QStringLiteral("CategoryButtons1Categories%1Items%2").arg(categoria).arg(item);
}
} // namespace

TFormRelatorios::TFormRelatorios(const ContextoTela& contexto, QWidget* pai)
    : QWidget(pai), m_ctx(contexto), m_dm(contexto.dm)
{
    setObjectName(QStringLiteral("FormRelatorios"));
    setWindowTitle(QStringLiteral("Relatórios"));
    // Thrown before any widget is made, so the form is never built without a data module; every
    // item later dereferences m_dm.
    if (!m_dm)
        throw ErroBanco(QStringLiteral("O banco de dados não está aberto."));

    // executar reaches the dialogs only through these three members, so a test that replaces them
    // runs the items with no window.
    escolherLista = [this](const QString& titulo, const QStringList& itens, const QSize& tamanho) {
        return EscolherDaLista(this, titulo, itens, tamanho);
    };
    escolherPeriodo = [this] { return SelecionarPeriodo(this); };
    mostrarGrafico = [this](const DadosGrafico& dados) {
        // Modal: exec returns only when the chart window closes, and the window is destroyed at
        // the end of this scope.
        TTelaGrafico t(dados, this);
        t.exec();
    };

    criarCatalogo();
}

void TFormRelatorios::criarCatalogo()
{
    auto* externo = new QVBoxLayout(this);
    externo->setContentsMargins(0, 0, 0, 0);
    auto* rolagem = new QScrollArea(this);
    rolagem->setObjectName(QStringLiteral("CategoryButtons1"));
    rolagem->setWidgetResizable(true);
    rolagem->setFrameShape(QFrame::NoFrame);
    // widgetResizable keeps the panel at the viewport width, so long catalogues scroll only
    // vertically.
    rolagem->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    externo->addWidget(rolagem);

    auto* fundo = new QWidget;
    fundo->setObjectName(QStringLiteral("pnCatalogo"));
    fundo->setAttribute(Qt::WA_StyledBackground);
    // The rules are selected by the "categoria" and "itens" dynamic properties set below; the
    // shown code sets them once at creation and never changes them.
    fundo->setStyleSheet(QStringLiteral(
        "#pnCatalogo { background: rgb(0, 128, 192); }"
        "QPushButton { text-align: left; font-weight: bold; border: none; padding: 6px 10px; }"
        "QPushButton[categoria=\"true\"] { color: white; background: rgb(0, 128, 192); }"
        "QPushButton[categoria=\"true\"]:hover { background: rgb(0, 112, 170); }"
        "QWidget[itens=\"true\"] { background: white; }"
        "QPushButton[categoria=\"false\"] { color: rgb(30, 30, 30); background: white; padding-left: 24px; }"
        "QPushButton[categoria=\"false\"]:hover { background: rgb(220, 238, 250); }"
        "QPushButton[categoria=\"false\"]:pressed { background: rgb(190, 222, 245); }"));
    auto* v = new QVBoxLayout(fundo);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(1);

    const QIcon relatorio = IconeRelatorio();
    const QIcon grafico = IconeGrafico();
    QString atual;
    QVBoxLayout* itens = nullptr;
    int noCategoria = 0;
    // A new category starts whenever the name differs from the previous entry's, so one category's
    // items must be adjacent in CatalogoRelatorios(); a name that comes back later makes a second
    // category with the same title. The !itens test makes the first entry always open a category,
    // even with an empty name.
    for (const ItemCatalogo& ic : CatalogoRelatorios()) {
        if (ic.categoria != atual || !itens) {
            atual = ic.categoria;
            // Taken before the button is appended, so the index is the button's position in
            // btCategorias and the panel's in pnCategorias, and the clicked lambda keeps it.
            const int indice = int(btCategorias.size());
            auto* b = new QPushButton(LegendaCategoria(atual, true), fundo);
            b->setObjectName(QStringLiteral("CategoryButtons1Categories%1").arg(indice));
            b->setProperty("categoria", true);
            // The plain name, so alternarCategoria can rebuild the caption with the other sign.
            b->setProperty("titulo", atual);
            b->setFocusPolicy(Qt::TabFocus);
            b->setCursor(Qt::PointingHandCursor);
            connect(b, &QPushButton::clicked, this, [this, indice] { alternarCategoria(indice); });
            v->addWidget(b);
            btCategorias << b;
            auto* painel = new QWidget(fundo);
            painel->setObjectName(QStringLiteral("pnCategoria%1").arg(indice));
            painel->setProperty("itens", true);
            painel->setAttribute(Qt::WA_StyledBackground);
            itens = new QVBoxLayout(painel);
            itens->setContentsMargins(0, 0, 0, 0);
            itens->setSpacing(0);
            v->addWidget(painel);
            pnCategorias << painel;
            noCategoria = 0;
        }
        // The item goes into the last category panel, the one the current itens layout belongs to.
        auto* b = new QPushButton(ic.saida == SaidaRelatorio::Grafico ? grafico : relatorio, ic.titulo, pnCategorias.last());
        // btCategorias.size() - 1 is the current category's index; noCategoria counts items inside
        // it from zero and resets with each new category.
        b->setObjectName(NomeObjetoItem(int(btCategorias.size()) - 1, noCategoria++));
        b->setProperty("categoria", false);
        b->setIconSize(QSize(kIcone, kIcone));
        b->setCursor(Qt::PointingHandCursor);
        // Copied out, so the lambda holds the value rather than a reference into the catalogue.
        const ItemRelatorio item = ic.item;
        connect(b, &QPushButton::clicked, this, [this, item] { executar(item); });
        itens->addWidget(b);
        // btItens grows in catalogue order, one button per entry, which botaoItem relies on.
        btItens << b;
    }
    // The stretch keeps the buttons packed at the top when categories collapse.
    v->addStretch(1);
    rolagem->setWidget(fundo);
}

QPushButton* TFormRelatorios::botaoItem(ItemRelatorio item) const
{
    const QVector<ItemCatalogo>& c = CatalogoRelatorios();
    // Relies on btItens[i] being the button of catalogue entry i; the bound on btItens.size()
    // stops at the buttons made. Returns the first entry with that item, or null when there is
    // none.
    for (int i = 0; i < c.size() && i < btItens.size(); ++i)
        if (c[i].item == item)
            return btItens[i];
    return nullptr;
}

void TFormRelatorios::alternarCategoria(int indice)
{
    // An index outside the panels is ignored.
    if (indice < 0 || indice >= pnCategorias.size())
        return;
    QWidget* painel = pnCategorias[indice];
    // The panel's own hidden state decides: a hidden panel opens and a shown one closes, and the
    // caption's sign follows.
    const bool abrir = painel->isHidden();
    painel->setVisible(abrir);
    btCategorias[indice]->setText(LegendaCategoria(btCategorias[indice]->property("titulo").toString(), abrir));
}

void TFormRelatorios::executar(ItemRelatorio item)
{
    const ItemCatalogo& ic = ItemDoCatalogo(item);
    try {
        FiltroRelatorio filtro;
        for (int i = 0; i < ic.escolhas.size(); ++i) {
            // The options come from the picks made so far, so list i can depend on the answers to
            // lists 0 to i-1; filtro.escolhas grows in the same order.
            const QStringList opcoes = OpcoesEscolha(*m_dm, item, i, filtro.escolhas);
            const std::optional<QString> escolha = escolherLista(ic.escolhas[i].titulo, opcoes, ic.escolhas[i].tamanho);
            // A cancelled list, like a cancelled period below, ends the item here with no message
            // and no query.
            if (!escolha)
                return;
            filtro.escolhas << *escolha;
        }
        if (ic.periodo) {
            const std::optional<Periodo> p = escolherPeriodo();
            if (!p)
                return;
            filtro.de = p->inicio;
            filtro.ate = p->fim;
        }
        // Each output is shown only when its operation returns something; an empty result shows
        // nothing.
        switch (ic.saida) {
        case SaidaRelatorio::ListaClientes:
            if (std::unique_ptr<DataSet> ds = ConsultaListaClientes(*m_dm, item, filtro))
                abrirLista(ic.modoLista, std::move(ds));
            break;
        case SaidaRelatorio::Documento:
            if (std::unique_ptr<DocumentoImpresso> doc = DocumentoCatalogo(*m_dm, item, filtro))
                VisualizarImpressao(*doc, this);
            break;
        case SaidaRelatorio::Grafico:
            if (const std::optional<DadosGrafico> g = GraficoCatalogo(*m_dm, item, filtro))
                mostrarGrafico(*g);
            break;
        }
    } catch (const Abortar&) {
    } catch (const ErroBanco& x) {
        // Abortar is swallowed with no message; an ErroBanco from any step, the option queries
        // included, is shown as an error.
        Msg().erro(x.mensagem);
    }
}

void TFormRelatorios::abrirLista(int modo, std::unique_ptr<DataSet> ds)
{
    // When the list screen is not available, ds still owns the rows and frees them on return.
    if (!TelaDisponivel(m_ctx, Tela::Listagem))
        return;
    // The page takes the rows over when it is made; until then they stay ours, and they are freed here
    // when no page took them (the page failed, or the host kept another page of the list).
    QObject* donoAntes = ds->parent();
    // From here a QPointer holds the rows: it becomes null if anything deletes them, so the guard
    // never deletes twice.
    QPointer<DataSet> linhas = ds.release();
    // The guard runs on every exit, an exception from AbrirListaClientes included; a changed
    // parent means a page took the rows, and they are left to it.
    auto liberar = qScopeGuard([&] {
        if (linhas && linhas->parent() == donoAntes)
            delete linhas.data();
    });
    // As the main window opens the list: every page closed (this one too), then the list. A page that
    // refused to close stays; the report still gets a page of its own.
    AbrirListaClientes(m_ctx, modo, linhas.data());
}
