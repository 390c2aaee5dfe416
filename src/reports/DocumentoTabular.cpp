/*
 * Shared helpers for tabular reports: the report profile read from the database, dates taken from
 * query values, and the page arithmetic and painting of DocumentoTabular. Pages are A4 portrait
 * with fixed margins. linhasPorPagina subtracts the header, summary, footer and a gap from the
 * printable height and divides by the row height, and paginas and linhasDaPagina build on it.
 * Cells are placed from column fractions of the area width, and every text goes through escrever,
 * which elides it to fit its box.
 */
#include "reports/DocumentoTabular.h"
#include "common/Dinheiro.h"
#include "common/Formatos.h"
#include "data/Conexao.h"

#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <QSqlQuery>
#include <QVector>

#include <algorithm>

PerfilRelatorio LerPerfilRelatorio(Conexao& con)
{
    PerfilRelatorio r;
    // Only the first profile by ID is read; with no row, both names stay empty.
    QSqlQuery q = con.Consultar(QStringLiteral("SELECT FIRST 1 NOMEFANTASIA, EMPRESA FROM PERFIL ORDER BY ID"));
    if (q.next()) {
        r.nomeFantasia = q.value(0).toString();
        r.empresa = q.value(1).toString();
    }
    // A profile with only the company's name still heads its reports with it.
    if (r.nomeFantasia.trimmed().isEmpty())
        r.nomeFantasia = r.empresa;
    return r;
}

QDate DataDoValor(const QVariant& v)
{
    if (v.isNull())
        return QDate();
    // Drivers may return a QDateTime, a QDate or text. Text keeps its first ten characters, read
    // as yyyy-MM-dd, and unparsable text gives an invalid date.
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().date();
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate();
    return QDate::fromString(v.toString().trimmed().left(10), QStringLiteral("yyyy-MM-dd"));
}

QPageLayout DocumentoTabular::layout() const
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
}

// m_linhasResumo rows plus a 3 mm gap for the rule drawn above the summary.
double DocumentoTabular::alturaResumo() const { return m_linhasResumo * alturaLinha() + mm(3); }

int DocumentoTabular::linhasPorPagina(const QRectF& area) const
{
    const double corpo = area.height() - alturaCabecalho() - alturaResumo() - AlturaRodapeSoftware() - mm(2);
    // At least one row per page, even when the fixed parts fill the area.
    return std::max(1, int(corpo / alturaLinha()));
}

int DocumentoTabular::paginas(const QRectF& area) const
{
    const int porPagina = linhasPorPagina(area);
    // Ceiling division: 45 rows at 20 per page give 3 pages, and no rows still give 1 page.
    return std::max(1, int((quantidadeLinhas() + porPagina - 1) / porPagina));
}

std::pair<int, int> DocumentoTabular::linhasDaPagina(int pagina, const QRectF& area) const
{
    const int porPagina = linhasPorPagina(area);
    const int de = pagina * porPagina;
    // A half-open range [de, ate): with 45 rows at 20 per page, page 2 gives 40 to 45.
    return {de, std::min<int>(quantidadeLinhas(), de + porPagina)};
}

QFont DocumentoTabular::fonteLinha() { return FonteDocumento(7.5); }
double DocumentoTabular::alturaLinha() { return QFontMetricsF(fonteLinha()).height() + mm(0.8); }
double DocumentoTabular::alturaCabecalho() { return mm(24); }
QFont DocumentoTabular::fonteResumo() { return FonteDocumento(8, true); }

void DocumentoTabular::escrever(QPainter& p, const QFont& f, const QRectF& caixa, const QString& texto,
                                Qt::Alignment alinhamento)
{
    const QFontMetricsF m(f);
    p.setFont(f);
    // Text that is too wide ends in an ellipsis; a negative width is clamped to zero.
    p.drawText(caixa, int(alinhamento | Qt::AlignVCenter),
               m.elidedText(texto, Qt::ElideRight, std::max(0.0, caixa.width())));
}

QRectF DocumentoTabular::celula(const Coluna* colunas, const QRectF& area, int k, double y, double h)
{
    double x = area.left();
    for (int i = 0; i < k; ++i)
        x += area.width() * colunas[i].fracao;
    // The left edge is the sum of the earlier columns' fractions, and 1.5 mm is taken off each
    // width as the gap before the next column.
    return QRectF(x, y, area.width() * colunas[k].fracao - mm(1.5), h);
}

void DocumentoTabular::pintarCelulas(QPainter& p, const QFont& f, const QRectF& area, double y, const Coluna* colunas,
                                     const QString* textos, int n)
{
    const double h = alturaLinha();
    for (int k = 0; k < n; ++k)
        escrever(p, f, celula(colunas, area, k, y, h), textos[k], colunas[k].direita ? Qt::AlignRight : Qt::AlignLeft);
}

double DocumentoTabular::pintarTitulo(QPainter& p, const QRectF& area, const QString& titulo)
{
    const QFont f = FonteDocumento(11, true);
    const double h = QFontMetricsF(f).height();
    escrever(p, f, QRectF(area.left(), area.top(), area.width(), h), titulo, Qt::AlignHCenter);
    // Returns the y just below the title and its 1.5 mm gap.
    return area.top() + h + mm(1.5);
}

void DocumentoTabular::pintarTitulosColunas(QPainter& p, const QRectF& area, double y, const Coluna* colunas, int n)
{
    const QFont fLegenda = FonteDocumento(7);
    const double hLegenda = QFontMetricsF(fLegenda).height();
    escrever(p, fLegenda, QRectF(area.left(), y, area.width(), hLegenda), QStringLiteral("Tipo/Período"), Qt::AlignLeft);
    y += hLegenda + mm(1);
    p.setPen(QPen(Qt::black, mm(0.3)));
    p.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
    p.setPen(Qt::black);
    y += mm(1);
    QVector<QString> titulos;
    for (int k = 0; k < n; ++k)
        titulos.append(QString::fromUtf8(colunas[k].titulo));
    pintarCelulas(p, FonteDocumento(7.5, true), area, y, colunas, titulos.constData(), n);
}

double DocumentoTabular::pintarResumo(QPainter& p, const QRectF& area, double y, const QString& legenda,
                                      qsizetype quantidade)
{
    y += mm(1);
    p.setPen(QPen(Qt::black, mm(0.2)));
    p.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
    p.setPen(Qt::black);
    y += mm(1);
    const double h = alturaLinha();
    const QRectF caixa(area.left(), y, mm(30), h);
    escrever(p, FonteDocumento(8), caixa, legenda, Qt::AlignLeft);
    escrever(p, fonteResumo(), QRectF(caixa.right(), y, mm(20), h), QString::number(quantidade), Qt::AlignLeft);
    // Returns the top of the summary row, not its bottom.
    return y;
}

QString DocumentoTabular::textoData(const QDate& d) { return d.isValid() ? d.toString(FormatoData()) : QString(); }

// The FormatarReais text without "R$ ", so money columns show only the number.
QString DocumentoTabular::numero(qint64 centavos) { return FormatarReais(centavos).remove(QStringLiteral("R$ ")); }
