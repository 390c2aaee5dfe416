/*
 * Prints any TabelaRelatorio as its own paged listing, separate from DocumentoTabular. Cells are
 * formatted by their value's type and column type, and columns share the width by weight. paginas
 * and pintarPagina both take the row count from linhasPorPagina, so the page count and each page's
 * range agree. Totals rows follow the last detail row after a thin rule.
 */
#include "reports/TReportTabela.h"
#include "common/Dinheiro.h"
#include "common/Formatos.h"

#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>

#include <algorithm>
#include <utility>

// A null cell is empty. Strings, dates, times and timestamps are formatted by their own type.
// Otherwise a Dinheiro column treats the value as cents and drops the "R$ " prefix, and anything
// else uses its plain text form.
QString TextoCelula(const ColunaTabela& coluna, const QVariant& v)
{
    using T = ColunaTabela::Tipo;
    if (v.isNull())
        return QString();
    switch (v.metaType().id()) {
    case QMetaType::QString: return v.toString();
    case QMetaType::QDate: return v.toDate().toString(FormatoData());
    case QMetaType::QTime: return v.toTime().toString(FormatoHora());
    case QMetaType::QDateTime: return v.toDateTime().toString(FormatoData() + QLatin1Char(' ') + FormatoHora());
    default: break;
    }
    if (coluna.tipo == T::Dinheiro)
        return FormatarReais(v.toLongLong()).remove(QStringLiteral("R$ "));
    return v.toString();
}

namespace {
QFont FonteLinha() { return FonteDocumento(8); }
// Line height is the 8-point font's height plus 0.8 mm of spacing.
double AlturaLinha() { return QFontMetricsF(FonteLinha()).height() + mm(0.8); }
// A fixed 20 mm header: detail rows always begin at this offset, whatever the measured title and
// company heights.
double AlturaCabecalho() { return mm(20); }

// Only integer and money columns are right-aligned; dates and text stay left.
bool Direita(const ColunaTabela& c)
{
    return c.tipo == ColunaTabela::Tipo::Inteiro || c.tipo == ColunaTabela::Tipo::Dinheiro;
}

// Left edge and width of each column.
QVector<QPair<double, double>> PosicoesColunas(const TabelaRelatorio& t, const QRectF& area)
{
    // Text columns weigh 3 and all others 1.2. Example: the installment export has 4 text and 5
    // other columns, a total weight of 18. On a 180 mm area each text column gets 30 mm and each
    // other column 12 mm, each less a 1.5 mm gap.
    double soma = 0;
    QVector<double> pesos;
    for (const ColunaTabela& c : t.colunas) {
        pesos.append(c.tipo == ColunaTabela::Tipo::Texto ? 3.0 : 1.2);
        soma += pesos.last();
    }
    QVector<QPair<double, double>> r;
    double x = area.left();
    for (double p : pesos) {
        // soma is 0 only when there are no columns, which avoids a division by zero.
        const double w = soma > 0 ? area.width() * p / soma : 0;
        r.append({x, w - mm(1.5)});
        x += w;
    }
    return r;
}

// The text is cut with an ellipsis to the box width; a negative width is clamped to 0.
void Escrever(QPainter& p, const QFont& f, const QRectF& caixa, const QString& texto, bool direita)
{
    const QFontMetricsF m(f);
    p.setFont(f);
    p.drawText(caixa, int((direita ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter),
               m.elidedText(texto, Qt::ElideRight, std::max(0.0, caixa.width())));
}
} // namespace

TReportTabela::TReportTabela(TabelaRelatorio tabela, QString nomeFantasia, QDateTime emissao)
    : m_tabela(std::move(tabela)), m_nomeFantasia(std::move(nomeFantasia)), m_emissao(std::move(emissao))
{
}

QPageLayout TReportTabela::layout() const
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
}

int TReportTabela::linhasPorPagina(const QRectF& area) const
{
    // Every page keeps room for the summary lines, so the last one always has them.
    const double resumo = m_tabela.totais.size() * AlturaLinha() + mm(3);
    const double corpo = area.height() - AlturaCabecalho() - resumo - AlturaRodapeSoftware() - mm(2);
    // At least one row per page, even when the area is too small for any.
    return std::max(1, int(corpo / AlturaLinha()));
}

int TReportTabela::paginas(const QRectF& area) const
{
    const int porPagina = linhasPorPagina(area);
    // Rounds up: 25 rows at 10 per page gives 3 pages. An empty table still gives one page.
    return std::max(1, int((m_tabela.linhas.size() + porPagina - 1) / porPagina));
}

void TReportTabela::pintarPagina(QPainter& p, int pagina, const QRectF& area)
{
    p.save();
    p.setPen(Qt::black);
    const QFont fTitulo = FonteDocumento(11, true);
    const QFont fEmpresa = FonteDocumento(9, true);
    const QFont fTexto = FonteDocumento(8);
    const QFont fColuna = FonteDocumento(8, true);
    const double h = AlturaLinha();
    const auto colunas = PosicoesColunas(m_tabela, area);

    double y = area.top();
    const double hTitulo = QFontMetricsF(fTitulo).height();
    Escrever(p, fTitulo, QRectF(area.left(), y, area.width(), hTitulo), m_tabela.titulo, false);
    y += hTitulo + mm(1);
    const double hEmpresa = QFontMetricsF(fEmpresa).height();
    const double largData = mm(45);
    Escrever(p, fEmpresa, QRectF(area.left(), y, area.width() - largData, hEmpresa), m_nomeFantasia, false);
    Escrever(p, fTexto, QRectF(area.right() - largData, y, largData, hEmpresa),
             m_emissao.toString(FormatoData() + QLatin1Char(' ') + FormatoHora()) + QStringLiteral("   Página %1").arg(pagina + 1),
             true);
    y += hEmpresa + mm(1);
    p.setPen(QPen(Qt::black, mm(0.3)));
    p.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
    p.setPen(Qt::black);
    y += mm(1);
    for (int k = 0; k < m_tabela.colunas.size(); ++k)
        Escrever(p, fColuna, QRectF(colunas[k].first, y, colunas[k].second, h), m_tabela.colunas[k].titulo,
                 Direita(m_tabela.colunas[k]));
    y = area.top() + AlturaCabecalho();

    // The loop stops at whichever is shorter, the columns or the values, so a short row leaves its
    // last cells blank. A string is never right-aligned, so the "Qtde. pedidos:" label in the
    // attendance export's Inteiro first column stays left.
    const auto linha = [&](const QVariantList& valores, const QFont& f) {
        for (int k = 0; k < m_tabela.colunas.size() && k < valores.size(); ++k)
            Escrever(p, f, QRectF(colunas[k].first, y, colunas[k].second, h), TextoCelula(m_tabela.colunas[k], valores[k]),
                     Direita(m_tabela.colunas[k]) && valores[k].metaType().id() != QMetaType::QString);
        y += h;
    };
    const int porPagina = linhasPorPagina(area);
    const int de = pagina * porPagina;
    const int ate = std::min<int>(m_tabela.linhas.size(), de + porPagina);
    for (int i = de; i < ate; ++i)
        linha(m_tabela.linhas[i], FonteLinha());
    // Totals follow the last row. With an empty table the range is 0 to 0 on page 0, so the totals
    // still print there.
    if (ate == m_tabela.linhas.size() && !m_tabela.totais.isEmpty()) {
        y += mm(1);
        p.setPen(QPen(Qt::black, mm(0.2)));
        p.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
        p.setPen(Qt::black);
        y += mm(1);
        for (const QVariantList& t : m_tabela.totais)
            linha(t, FonteDocumento(8, true));
    }
    PintarRodapeSoftware(p, area);
    p.restore();
}
