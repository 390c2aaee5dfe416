/*
 * Builds the printed sheets of the client form (client sheet, financial statement, attendance
 * control, the client's attendances) and paints them with QPainter on A4 pages. Data is read from
 * the data module's current records and from SQL into RegistroImpresso maps keyed by upper-case
 * column name. Each sheet's montarFaixas turns that data into bands, each a height with a paint
 * function. DocumentoEmFaixas::paginar spreads the bands over pages and caches the result per area
 * size, and pintarPagina paints the header, that page's bands and the footer. The factory
 * functions at the end gather the data, may ask the user which statement to print, and return the
 * sheet or null.
 */
#include "clients/ImpressosCliente.h"
#include "clients/Itens.h"
#include "clients/QrCliente.h"
#include "common/Formatos.h"
#include "common/FuncoesQRCode.h"
#include "common/FuncoesSistema.h"
#include "common/Inifile.h"
#include "data/DataSet.h"
#include "data/TdmCliente.h"

#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <utility>

namespace {

// ---- values of a row as the sheets show them

QString Valor(const RegistroImpresso& r, const char* coluna)
{
    // A column missing from the row gives an invalid QVariant and a null one gives a null
    // QVariant, and both print as an empty string.
    const QVariant v = r.value(QLatin1String(coluna));
    if (!v.isValid() || v.isNull())
        return {};
    // Dates, times and date-times use the application's formats, so every sheet shows them alike.
    // Any other type prints as QVariant::toString gives it.
    switch (v.metaType().id()) {
    case QMetaType::QDate: return v.toDate().toString(FormatoData());
    case QMetaType::QTime: return v.toTime().toString(FormatoHora());
    case QMetaType::QDateTime: return v.toDateTime().toString(FormatoData() + QLatin1Char(' ') + FormatoHora());
    default: return v.toString();
    }
}

// Money as whole cents, used for the totals so that sums add integers and not doubles. A null
// column counts as 0, and so does a missing one, because in Qt 6 an invalid QVariant is null.
qint64 Centavos(const RegistroImpresso& r, const char* coluna)
{
    const QVariant v = r.value(QLatin1String(coluna));
    return v.isNull() ? 0 : CentavosDe(v.toDouble());
}

// Money of one line: empty when the column is null.
QString Reais(const RegistroImpresso& r, const char* coluna)
{
    // Goes through cents like Centavos, so the amount on each line matches what the total adds up.
    const QVariant v = r.value(QLatin1String(coluna));
    return v.isNull() ? QString() : FormatarReais(CentavosDe(v.toDouble()));
}

// A flag column counts as set when its trimmed text is "True" in any case, or "1". For example
// "true " gives true, while "0", "False" and empty give false.
bool Marcado(const RegistroImpresso& r, const char* coluna)
{
    const QString t = Valor(r, coluna).trimmed();
    return t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || t == QLatin1String("1");
}

// The same date-and-time format Valor uses for a QDateTime column.
QString Emissao(const QDateTime& d)
{
    return d.toString(FormatoData() + QLatin1Char(' ') + FormatoHora());
}

// Street and number as one address.
QString EnderecoNumero(const RegistroImpresso& r)
{
    const QString end = Valor(r, "ENDERECO").trimmed();
    const QString num = Valor(r, "ENDNUMERO").trimmed();
    // "Rua A" and "12" give "Rua A, 12". Only a number gives "12", only a street gives the street,
    // and both empty give "".
    return num.isEmpty() ? end : end.isEmpty() ? num : end + QStringLiteral(", ") + num;
}

// ---- type and lengths

QFont FonteTitulo() { return FonteDocumento(13, true); }
QFont FonteLegenda() { return FonteDocumento(6.5); }
QFont FonteValor() { return FonteDocumento(9); }
QFont FonteTabela() { return FonteDocumento(8); }
QFont FonteTituloTabela() { return FonteDocumento(8, true); }
// The line height of a font. Most band and header heights are sums of these and fixed millimetres.
double Altura(const QFont& f) { return QFontMetricsF(f).height(); }

// The height of one row of framed fields. Every header and band that paints such rows reserves
// this much per row.
constexpr double kAlturaCampo = mm(8.5);
// The gap under the header and the spacing added at the end or start of blocks.
constexpr double kEntreBlocos = mm(2.5);
// A table line is one line of the table font plus 1.2 mm. The titles row uses the bold font plus
// 1.6 mm.
double AlturaLinhaTabela() { return Altura(FonteTabela()) + mm(1.2); }
double AlturaTitulosTabela() { return Altura(FonteTituloTabela()) + mm(1.6); }

// ---- painting

QString UmaLinhaImpressa(QString t)
{
    // "\r\n" is replaced first so a Windows line end becomes one blank, not two.
    t.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    t.replace(QLatin1Char('\r'), QLatin1Char(' '));
    t.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return t;
}

QString ComQuebras(QString t)
{
    // Again "\r\n" goes first, so it becomes one break and not an empty line between two.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

// One line of text in a box, cut with an ellipsis to its width.
void Texto(QPainter& p, const QFont& f, const QRectF& caixa, const QString& t,
           Qt::Alignment alinhamento = Qt::AlignLeft | Qt::AlignVCenter)
{
    // The font stays set on the painter afterwards. Callers that change the pen wrap the call in
    // save/restore.
    p.setFont(f);
    // Line breaks are flattened before eliding, so the width is measured as one line. Text wider
    // than the box ends in an ellipsis instead of spilling out.
    p.drawText(caixa, int(alinhamento) | Qt::TextSingleLine,
               QFontMetricsF(f).elidedText(UmaLinhaImpressa(t), Qt::ElideRight, caixa.width()));
}

void Regua(QPainter& p, double x1, double x2, double y, double espessura = mm(0.25))
{
    // save/restore keeps this pen from changing the painter for the caller's later draws.
    p.save();
    p.setPen(QPen(Qt::black, espessura));
    p.drawLine(QPointF(x1, y), QPointF(x2, y));
    p.restore();
}

void Moldura(QPainter& p, const QRectF& r)
{
    p.save();
    // A thin grey frame, lighter than the black rules, drawn with no brush so it never covers what
    // is already painted.
    p.setPen(QPen(QColor(140, 140, 140), mm(0.15)));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r);
    p.restore();
}

void CaixaMarcacao(QPainter& p, const QRectF& r, bool marcado)
{
    p.save();
    p.setPen(QPen(Qt::black, mm(0.2)));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r);
    if (marcado) {
        // The cross is inset by 20% of the side on each edge. A 3 mm box gets a cross over its
        // middle 1.8 mm.
        const double m = r.width() * 0.2;
        const QRectF d = r.adjusted(m, m, -m, -m);
        p.drawLine(d.topLeft(), d.bottomRight());
        p.drawLine(d.bottomLeft(), d.topRight());
    }
    p.restore();
}

// A framed field: its caption small at the top, the value beneath.
struct CampoRotulado {
    QString legenda;
    QString valor;
    // A share of the row, relative to the sum of the row's fractions rather than to 1.
    double fracao = 1;
    // When set, valor is ignored and marcado decides whether a cross is drawn.
    bool marca = false;   // a check box instead of a text
    bool marcado = false;
};

void PintarCampo(QPainter& p, const QRectF& r, const CampoRotulado& c)
{
    // The caption sits 0.4 mm below the top, 1 mm in from each side, one caption line high. The
    // value takes the rest of the box down to 0.4 mm above the bottom.
    Moldura(p, r);
    const QFont fl = FonteLegenda();
    const QRectF legenda(r.left() + mm(1), r.top() + mm(0.4), r.width() - mm(2), Altura(fl));
    p.save();
    p.setPen(QColor(70, 70, 70));
    Texto(p, fl, legenda, c.legenda);
    p.restore();
    const QRectF valor(legenda.left(), legenda.bottom(), legenda.width(), r.bottom() - legenda.bottom() - mm(0.4));
    if (c.marca) {
        const double lado = mm(3);
        // A 3 mm box at the left of the value area, centred vertically.
        CaixaMarcacao(p, QRectF(valor.left(), valor.center().y() - lado / 2, lado, lado), c.marcado);
    } else {
        Texto(p, FonteValor(), valor, c.valor);
    }
}

// A row of framed fields sharing the row's width by their fractions.
void PintarCampos(QPainter& p, const QRectF& linha, const QVector<CampoRotulado>& campos)
{
    // Fractions are divided by their sum, so a row always fills its width. For example 0.2 and 0.8
    // on 180 mm give 36 mm and 144 mm, and 1, 1, 1 give three thirds.
    double soma = 0;
    for (const CampoRotulado& c : campos)
        soma += c.fracao;
    double x = linha.left();
    for (const CampoRotulado& c : campos) {
        const double w = linha.width() * c.fracao / soma;
        PintarCampo(p, QRectF(x, linha.top(), w, linha.height()), c);
        // Each field starts where the previous one ended, with no gaps between frames.
        x += w;
    }
}

// A framed field whose value wraps over as many lines as it needs (at least one).
double AlturaCampoTexto(double largura, const QString& valor)
{
    // Mirrors PintarCampoTexto's layout: 0.4 mm top gap, caption line, wrapped text, then 1.2 mm
    // below. The band reserved for it is then exactly what gets painted.
    const QFont f = FonteValor();
    // The text is measured at the width less the 2 mm of side insets, in a box tall enough never
    // to cap the wrap. Line ends are normalised the same way as when it is drawn.
    const double texto = QFontMetricsF(f)
                             .boundingRect(QRectF(0, 0, largura - mm(2), 1e7), Qt::AlignLeft | Qt::TextWordWrap,
                                           ComQuebras(valor))
                             .height();
    // std::max gives empty text one value line, so the field never collapses to just its caption.
    return mm(0.4) + Altura(FonteLegenda()) + std::max(texto, Altura(f)) + mm(1.2);
}

void PintarCampoTexto(QPainter& p, const QRectF& r, const QString& legenda, const QString& valor)
{
    Moldura(p, r);
    const QFont fl = FonteLegenda();
    const QRectF cLegenda(r.left() + mm(1), r.top() + mm(0.4), r.width() - mm(2), Altura(fl));
    p.save();
    p.setPen(QColor(70, 70, 70));
    Texto(p, fl, cLegenda, legenda);
    p.restore();
    p.setFont(FonteValor());
    // The value wraps from the caption's bottom edge. It relies on r being at least
    // AlturaCampoTexto high, or the last lines would overflow.
    p.drawText(QRectF(cLegenda.left(), cLegenda.bottom(), cLegenda.width(), r.bottom() - cLegenda.bottom()),
               Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, ComQuebras(valor));
}

// Columns of a list: titles, share of the width, alignment.
struct Coluna {
    QString titulo;
    // Shares are normalised by their sum in Limites, as in CampoRotulado.
    double fracao;
    Qt::Alignment alinhamento = Qt::AlignLeft;
};

// Where column i starts and ends in a line of this width. The shares are widened where a title would not fit
// (fonts differ between systems), taking the room from the columns that have some to spare.
QVector<std::pair<double, double>> Limites(const QVector<Coluna>& colunas, const QRectF& linha)
{
    double soma = 0;
    for (const Coluna& c : colunas)
        soma += c.fracao;
    // The minimum widths come from the bold titles font, because the titles are the text that must
    // fit.
    const QFontMetricsF mt(FonteTituloTabela());
    QVector<double> larguras, minimos;
    double falta = 0, folga = 0;
    for (const Coluna& c : colunas) {
        larguras << linha.width() * c.fracao / soma;
        // The title width plus 2 mm covers the 0.8 mm inset PintarLinhaTabela leaves on each side
        // of a cell.
        minimos << mt.horizontalAdvance(c.titulo) + mm(2);
        falta += std::max(0.0, minimos.last() - larguras.last());
        folga += std::max(0.0, larguras.last() - minimos.last());
    }
    // Widening happens only when the spare room of the other columns covers the whole shortage,
    // otherwise the shares stay as they are. Each column with spare gives in proportion to its
    // spare, so the total width is kept. With 100 wide, shares 50/50 and minimums 70 and 10: the
    // shortage is 20 and the spare is 40. The first column becomes 70 and the second 50 − 40·20/40
    // = 30.
    if (falta > 0 && folga >= falta) {
        for (int i = 0; i < larguras.size(); ++i) {
            if (larguras[i] < minimos[i])
                larguras[i] = minimos[i];
            else
                larguras[i] -= (larguras[i] - minimos[i]) * falta / folga;
        }
    }
    QVector<std::pair<double, double>> v;
    double x = linha.left();
    // The widths become [start, end) pairs laid from the line's left edge.
    for (double w : larguras) {
        v.append({x, x + w});
        x += w;
    }
    return v;
}

void PintarLinhaTabela(QPainter& p, const QRectF& linha, const QVector<Coluna>& colunas, const QStringList& valores,
                       const QFont& f)
{
    // Uses the same limits as the titles row, so each value sits under its title. Columns or
    // values beyond the shorter of the two lists are not painted.
    const auto limites = Limites(colunas, linha);
    for (int i = 0; i < colunas.size() && i < valores.size(); ++i) {
        const QRectF c(limites[i].first + mm(0.8), linha.top(), limites[i].second - limites[i].first - mm(1.6),
                       linha.height());
        Texto(p, f, c, valores[i], colunas[i].alinhamento | Qt::AlignVCenter);
    }
}

void PintarTitulosTabela(QPainter& p, const QRectF& linha, const QVector<Coluna>& colunas)
{
    // The grey background is filled before the text, and the rule is drawn at the bottom edge
    // last, so neither covers the titles.
    p.fillRect(linha, QColor(225, 225, 225));
    QStringList titulos;
    for (const Coluna& c : colunas)
        titulos << c.titulo;
    PintarLinhaTabela(p, linha, colunas, titulos, FonteTituloTabela());
    Regua(p, linha.left(), linha.right(), linha.bottom(), mm(0.2));
}

// A text right-aligned under column i.
void SobColuna(QPainter& p, const QRectF& linha, const QVector<Coluna>& colunas, int i, const QString& texto,
               const QFont& f)
{
    const auto limites = Limites(colunas, linha);
    // The box starts 20 mm to the left of the column, so a total wider than its column spills left
    // instead of being elided. Its right edge is 0.8 mm inside the column, the cells' inset, so
    // the total lines up with the right-aligned values above.
    const QRectF c(limites[i].first - mm(20), linha.top(), limites[i].second - limites[i].first - mm(0.8) + mm(20),
                   linha.height());
    Texto(p, f, c, texto, Qt::AlignRight | Qt::AlignVCenter);
}

// The first line of a page header: the sheet's title at the left, the page at the right.
double PintarTituloPagina(QPainter& p, const QRectF& caixa, const QString& titulo, const QString& direita)
{
    const QFont ft = FonteTitulo();
    const QRectF linha(caixa.left(), caixa.top(), caixa.width(), Altura(ft));
    // The right-hand text uses the whole width but is right-aligned. The title is then limited to
    // the left 75% so the two do not overlap. The return value is the title font's height, which
    // callers add to their y.
    Texto(p, FonteValor(), linha, direita, Qt::AlignRight | Qt::AlignVCenter);
    Texto(p, ft, QRectF(linha.left(), linha.top(), linha.width() * 0.75, linha.height()), titulo);
    return linha.height();
}

// ---- reading

QVector<RegistroImpresso> Linhas(Conexao& c, const QString& sql, const Parametros& params)
{
    // Runs the query and copies every row into memory.
    QSqlQuery q = c.Consultar(sql, params);
    const QSqlRecord rec = q.record();
    QVector<RegistroImpresso> linhas;
    while (q.next()) {
        RegistroImpresso r;
        for (int i = 0; i < rec.count(); ++i)
            r.insert(rec.fieldName(i).toUpper(), q.value(i));
        linhas.append(std::move(r));
    }
    return linhas;
}

// The one column list of both installment queries, with COBRANCA aliased as B, so rows from either
// query carry the same keys.
const QString kColunasParcela = QStringLiteral(
    "B.ID, B.IDCONTATO, B.NUMPARCELA, B.REFERENTE, B.DATAVENCTO, B.VALOR, B.VALORPAGO, B.SITUACAO, B.DATARECBTO, "
    "B.FORMAPAGTO");

bool TemValor(const QVariant& v)
{
    return v.isValid() && !v.isNull();
}

// The attendance current in the form, with its installments; nothing when there is none.
QVector<AtendimentoImpresso> AtendimentoAtual(TdmCliente& dm)
{
    // The attendance is the record the form's contact dataset is on.
    AtendimentoImpresso a;
    a.dados = RegistroAtual(*dm.tbContato);
    // An inactive or empty contacts dataset gives an empty map, and then an empty list, so the
    // sheets print with no attendance.
    if (a.dados.isEmpty())
        return {};
    a.parcelas = LerParcelasAtendimento(dm.conexaoPrincipal(), a.dados.value(QStringLiteral("ID")));
    return {a};
}

} // namespace

// ======================================================================== reading

RegistroImpresso RegistroAtual(DataSet& ds)
{
    RegistroImpresso r;
    // An inactive or empty dataset gives an empty map. Callers take that as "no record", for
    // example ControleAtendimento reads no attendance for an empty client.
    if (!ds.Active() || ds.IsEmpty())
        return r;
    for (const QString& nome : ds.campos())
        r.insert(nome.toUpper(), ds.FieldByName(nome).value());
    return r;
}

QVector<AtendimentoImpresso> LerAtendimentosCliente(Conexao& c, const QVariant& idCliente, bool comParcelas)
{
    // With no client ID no query runs and the list is empty.
    if (!TemValor(idCliente))
        return {};
    const Parametros id{{QStringLiteral("ID"), idCliente}};
    // The form's order (newest first), the key breaking ties so that every print lists them alike.
    const QVector<RegistroImpresso> contatos = Linhas(c, QStringLiteral(R"(
SELECT ID, DATACONTATO, HORACONTATO, HORAFINAL, TIPOCONTATO, MOTIVOCONTATO, SITUACAO, DESCRICAO, VALORTOTAL2
FROM CONTATO WHERE IDCLIENTE = :ID
ORDER BY DATACONTATO DESC, ID DESC)"),
                                                      id);
    // Installments grouped by their attendance's ID. It stays empty when comParcelas is false.
    QHash<qint64, QVector<RegistroImpresso>> parcelas;
    if (comParcelas) {
        // One query for the whole client, however many attendances it has.
        const QVector<RegistroImpresso> todas = Linhas(c, QStringLiteral(R"(
SELECT %1
FROM COBRANCA B JOIN CONTATO C ON C.ID = B.IDCONTATO
WHERE C.IDCLIENTE = :ID
ORDER BY B.IDCONTATO, B.ID)")
                                                              .arg(kColunasParcela),
                                                          id);
        // ORDER BY IDCONTATO, ID keeps each group in ID order, the same order
        // LerParcelasAtendimento uses for a single attendance.
        for (const RegistroImpresso& p : todas)
            parcelas[p.value(QStringLiteral("IDCONTATO")).toLongLong()].append(p);
    }
    QVector<AtendimentoImpresso> v;
    v.reserve(contatos.size());
    for (const RegistroImpresso& r : contatos)
        v.append({r, parcelas.take(r.value(QStringLiteral("ID")).toLongLong())});
    return v;
}

QVector<RegistroImpresso> LerParcelasAtendimento(Conexao& c, const QVariant& idContato)
{
    // A null or invalid contact ID gives an empty list without querying.
    if (!TemValor(idContato))
        return {};
    return Linhas(c, QStringLiteral("SELECT %1 FROM COBRANCA B WHERE B.IDCONTATO = :ID ORDER BY B.ID").arg(kColunasParcela),
                  {{QStringLiteral("ID"), idContato}});
}

DadosImpressoCliente LerDadosCliente(TdmCliente& dm)
{
    // Only the company profile, the current client and the emission time are filled here.
    // Attendances, QR text and field captions are set by the factory functions that need them.
    DadosImpressoCliente d;
    d.empresa = RegistroAtual(*dm.tbPerfil);
    d.cliente = RegistroAtual(*dm.tbCliente);
    d.emissao = QDateTime::currentDateTime();
    return d;
}

QStringList LegendasCamposLivres()
{
    QStringList l;
    // Captions come from the keys edtCampo1 to edtCampo3 and are upper-cased. A blank entry gives
    // "CAMPO LIVRE (n)" for its position.
    for (int i = 1; i <= 3; ++i) {
        const QString t = LerIni(QStringLiteral("fenlor"), QStringLiteral("Config"), QStringLiteral("edtCampo%1").arg(i));
        l << (t.trimmed().isEmpty() ? QStringLiteral("CAMPO LIVRE (%1)").arg(i) : t.toUpper());
    }
    return l;
}

// ======================================================================== pages

QPageLayout DocumentoEmFaixas::layout() const
{
    // Every band sheet prints on portrait A4 with 15 mm margins on each side.
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                       QPageLayout::Millimeter);
}

const DocumentoEmFaixas::Paginacao& DocumentoEmFaixas::paginar(const QRectF& area) const
{
    // The cached pages are reused only when already built for an area of the same size. Another
    // size rebuilds the bands too, since their heights depend on the width.
    if (!m_pag.paginas.isEmpty() && m_pag.area == area.size())
        return m_pag;
    Paginacao pg;
    pg.area = area.size();
    pg.faixas = montarFaixas(area.width());
    // The room for bands on each page: the area less the header, the gap under it, the software
    // footer and 2 mm of reserve.
    const double corpo = area.height() - alturaCabecalho(area.width()) - kEntreBlocos - AlturaRodapeSoftware() - mm(2);
    pg.paginas.append(QVector<int>());
    double y = 0;
    const int n = int(pg.faixas.size());
    for (int i = 0; i < n; ++i) {
        const Faixa& f = pg.faixas[i];
        // The band with those that must go over with it; never more than a page, or it would never fit.
        double bloco = f.altura;
        for (int j = i; j + 1 < n && pg.faixas[j].comProxima; ++j)
            bloco += pg.faixas[j + 1].altura;
        bloco = std::min(bloco, corpo);
        // A new page starts only when the page already holds something (y > 0). A block as tall as
        // the body therefore goes on the current, empty page instead of producing a blank one.
        if (y > 0 && y + bloco > corpo) {
            pg.paginas.append(QVector<int>());
            y = 0;
        }
        // A list running on: its column titles again above it.
        if (y == 0 && pg.paginas.size() > 1 && f.titulos >= 0 && f.titulos < i) {
            pg.paginas.last().append(f.titulos);
            y += pg.faixas[f.titulos].altura;
        }
        // Pages hold band indexes, not copies. pintarPagina looks each one up in faixas.
        pg.paginas.last().append(i);
        y += f.altura;
    }
    // The result is stored in m_pag so that later const calls with the same area reuse it.
    m_pag = std::move(pg);
    return m_pag;
}

int DocumentoEmFaixas::paginas(const QRectF& area) const
{
    return int(paginar(area).paginas.size());
}

void DocumentoEmFaixas::pintarPagina(QPainter& p, int pagina, const QRectF& area)
{
    // Paginating first guarantees the bands exist and match this area's size.
    const Paginacao& pg = paginar(area);
    const double cabecalho = alturaCabecalho(area.width());
    p.save();
    // The header is painted on every page, in its own save/restore, so its fonts and pens do not
    // reach the bands.
    pintarCabecalho(p, QRectF(area.left(), area.top(), area.width(), cabecalho), pagina);
    p.restore();
    double y = area.top() + cabecalho + kEntreBlocos;
    // A page number out of range still gets a header and footer, just no bands.
    if (pagina >= 0 && pagina < pg.paginas.size()) {
        for (int i : pg.paginas[pagina]) {
            const Faixa& f = pg.faixas[i];
            p.save();
            // Each band gets its own height at the running y. Painting does not move y, so a band
            // that draws past its height overlaps the next.
            f.pintar(p, QRectF(area.left(), y, area.width(), f.altura));
            p.restore();
            y += f.altura;
        }
    }
    PintarRodapeSoftware(p, area);
    const QString direita = textoRodape(pagina);
    if (!direita.isEmpty()) {
        const QFont f = FonteDocumento(7);
        // The sheet's own footer text goes in the right half of the footer strip, 1 mm below its
        // top, next to the software footer.
        const double topo = area.bottom() - AlturaRodapeSoftware() + mm(1);
        p.save();
        Texto(p, f, QRectF(area.left() + area.width() / 2, topo, area.width() / 2, Altura(f)), direita,
              Qt::AlignRight | Qt::AlignVCenter);
        p.restore();
    }
}

// ======================================================================== 501: client sheet

namespace {
const QVector<Coluna>& ColunasFicha()
{
    // Built once and shared by the titles and row bands, so Limites computes the same columns for
    // both. The shares add up to 1, and "Valor" is index 7, the column SobColuna puts the total
    // under.
    static const QVector<Coluna> c{
        {QStringLiteral("ID"), 0.08, Qt::AlignRight},
        {QStringLiteral("Data"), 0.1},
        {QStringLiteral("Início"), 0.075},
        {QStringLiteral("Término"), 0.09},
        {QStringLiteral("Tipo"), 0.16},
        {QStringLiteral("Situação"), 0.12},
        {QStringLiteral("Descrição"), 0.25},
        {QStringLiteral("Valor"), 0.125, Qt::AlignRight},
    };
    return c;
}

// 34 mm is the height of the four field rows beside the code (4 × 8.5 mm).
constexpr double kLadoQr = mm(34);
} // namespace

TReportFichaCliente::TReportFichaCliente(DadosImpressoCliente dados) : m_dados(std::move(dados))
{
    // Pads the captions to three, so the free-field row always has text. One caption given adds
    // "CAMPO LIVRE (2)" and "CAMPO LIVRE (3)".
    while (m_dados.legendasCampos.size() < 3)
        m_dados.legendasCampos << QStringLiteral("CAMPO LIVRE (%1)").arg(m_dados.legendasCampos.size() + 1);
}

double TReportFichaCliente::alturaCabecalho(double) const
{
    // Title line, one value line for company and emission, and 2 mm for the rule under them.
    return Altura(FonteTitulo()) + Altura(FonteValor()) + mm(2);
}

void TReportFichaCliente::pintarCabecalho(QPainter& p, const QRectF& caixa, int pagina) const
{
    const RegistroImpresso& e = m_dados.empresa;
    double y = caixa.top();
    // Pages are counted from 1 on paper.
    y += PintarTituloPagina(p, caixa, QStringLiteral("FICHA DO CLIENTE"), QStringLiteral("PÁG. %1").arg(pagina + 1));
    const QRectF linha(caixa.left(), y, caixa.width(), Altura(FonteValor()));
    QString empresa = Valor(e, "NOMEFANTASIA").trimmed();
    const QString cidade = Valor(e, "CIDADE").trimmed();
    if (!cidade.isEmpty())
        empresa += (empresa.isEmpty() ? QString() : QStringLiteral(" - ")) + cidade;
    // The emission is drawn right-aligned across the full width first. The company is then
    // confined to the left 70% so it cannot run into it.
    Texto(p, FonteValor(), linha, Emissao(m_dados.emissao), Qt::AlignRight | Qt::AlignVCenter);
    Texto(p, FonteValor(), QRectF(linha.left(), linha.top(), linha.width() * 0.7, linha.height()), empresa);
    Regua(p, caixa.left(), caixa.right(), caixa.bottom());
}

QString TReportFichaCliente::textoRodape(int) const
{
    // The footer shows the company's EMPRESA column, which may differ from the NOMEFANTASIA shown
    // in the header.
    return Valor(m_dados.empresa, "EMPRESA");
}

QVector<DocumentoEmFaixas::Faixa> TReportFichaCliente::montarFaixas(double largura) const
{
    const RegistroImpresso& c = m_dados.cliente;
    // The QR code is drawn only when the factory supplied its text, and without it the first four
    // rows take the full width.
    const bool comQr = !m_dados.qrcode.isEmpty();
    const QString preferencias = Valor(c, "PREFERENCIAS");
    const QString observacoes = Valor(c, "OBSERVACOES");
    // The wrapped heights are measured with the band's width here, so the band's height and its
    // painting agree.
    const double hPref = AlturaCampoTexto(largura, preferencias);
    const double hObs = AlturaCampoTexto(largura, observacoes);
    const QStringList& legendas = m_dados.legendasCampos;

    // Rows beside the QR code leave it room at the right.
    const QVector<QVector<CampoRotulado>> aoLadoQr{
        {{QStringLiteral("CÓDIGO"), Valor(c, "CODIGO"), 0.2},
         {QStringLiteral("NOME / RAZÃO SOCIAL"), Valor(c, "NOME"), 0.8}},
        {{QStringLiteral("APELIDO / NOME DE FANTASIA"), Valor(c, "APELIDO"), 0.5},
         {QStringLiteral("PESSOA"), Valor(c, "TIPOPESSOA"), 0.18},
         {QStringLiteral("CPF / CNPJ"), Valor(c, "CPFCNPJ"), 0.32}},
        {{QStringLiteral("DOCUMENTO"), Valor(c, "IERG"), 0.31},
         {QStringLiteral("DATA NASC / ATIV."), Valor(c, "DATANASCIMENTO"), 0.23},
         {QStringLiteral("DATA CADASTRO"), Valor(c, "DATACADASTRO"), 0.23},
         {QStringLiteral("ÚLTIMO CONTATO"), Valor(c, "ULTIMACOMPRA"), 0.23}},
        {{QStringLiteral("TELEFONE"), Valor(c, "TELEFONE"), 0.25},
         {QStringLiteral("CELULAR"), Valor(c, "CELULAR"), 0.25},
         {QStringLiteral("WHATSAPP"), Valor(c, "REDESOCIAL2"), 0.25},
         {QStringLiteral("TELEFONE TRABALHO"), Valor(c, "TELEFONETRABALHO"), 0.25}},
    };
    const QVector<QVector<CampoRotulado>> largos{
        {{QStringLiteral("E-MAIL"), Valor(c, "EMAIL"), 0.42},
         {QStringLiteral("FACEBOOK, TWITTER, GOOGLE+ ..."), Valor(c, "REDESOCIAL1"), 0.43},
         {QStringLiteral("ENVIAR E-MAIL"), {}, 0.15, true, Marcado(c, "ENVIAREMAIL")}},
        {{QStringLiteral("CEP"), Valor(c, "CEP"), 0.13},
         {QStringLiteral("TIPO DE ENDEREÇO"), Valor(c, "TIPOENDERECO"), 0.17},
         {QStringLiteral("ENDEREÇO"), Valor(c, "ENDERECO"), 0.55},
         {QStringLiteral("NÚMERO"), Valor(c, "ENDNUMERO"), 0.15}},
        {{QStringLiteral("COMPLEMENTO"), Valor(c, "ENDCOMPLEMENTO"), 0.3},
         {QStringLiteral("BAIRRO"), Valor(c, "BAIRRO"), 0.3},
         {QStringLiteral("CIDADE"), Valor(c, "CIDADE"), 0.32},
         {QStringLiteral("UF"), Valor(c, "UF"), 0.08}},
        {{QStringLiteral("MESMO END. COBRANÇA"), {}, 0.2, true, Marcado(c, "MESMOENDCOB")},
         {QStringLiteral("ENDEREÇO DE COBRANÇA"), Valor(c, "ENDCOBRANCA"), 0.8}},
        {{QStringLiteral("CATEGORIA"), Valor(c, "SEGMENTO"), 0.3},
         {QStringLiteral("SITUAÇÃO"), Valor(c, "SITUACAO"), 0.2},
         {QStringLiteral("TIPO DE ATIVIDADE"), Valor(c, "ATIVIDADE"), 0.5}},
    };
    const QVector<CampoRotulado> livres{
        {legendas.value(0), Valor(c, "CAMPO1"), 1},
        {legendas.value(1), Valor(c, "CAMPO2"), 1},
        {legendas.value(2), Valor(c, "CAMPO3"), 1},
    };

    QVector<Faixa> faixas;
    // Four rows beside the code, five wide rows and the free-field row give 10 × 8.5 mm = 85 mm.
    // The two wrapped fields and one gap are added to that.
    const double hFicha = (aoLadoQr.size() + largos.size() + 1) * kAlturaCampo + hPref + hObs + kEntreBlocos;
    // The lambda copies the rows and heights, but reads m_dados.qrcode through this. The sheet
    // object must therefore still exist when the band is painted.
    faixas.append(Faixa{hFicha, [=, this](QPainter& p, const QRectF& r) {
                       double y = r.top();
                       // The rows beside the code lose its 34 mm plus a 2 mm gap.
                       const double larguraCampos = comQr ? r.width() - kLadoQr - mm(2) : r.width();
                       for (const auto& linha : aoLadoQr) {
                           PintarCampos(p, QRectF(r.left(), y, larguraCampos, kAlturaCampo), linha);
                           y += kAlturaCampo;
                       }
                       if (comQr) {
                           p.save();
                           // The code is drawn from the band's top-right corner, level with the
                           // first row.
                           p.translate(r.right() - kLadoQr, r.top());
                           DesenhaQRCode(int(kLadoQr), int(kLadoQr), m_dados.qrcode, p);
                           p.restore();
                       }
                       for (const auto& linha : largos) {
                           PintarCampos(p, QRectF(r.left(), y, r.width(), kAlturaCampo), linha);
                           y += kAlturaCampo;
                       }
                       PintarCampoTexto(p, QRectF(r.left(), y, r.width(), hPref), QStringLiteral("PREFERÊNCIAS"), preferencias);
                       y += hPref;
                       PintarCampoTexto(p, QRectF(r.left(), y, r.width(), hObs), QStringLiteral("OBSERVAÇÕES"), observacoes);
                       y += hObs;
                       // The free fields end the band, one third of the width each.
                       PintarCampos(p, QRectF(r.left(), y, r.width(), kAlturaCampo), livres);
                   }});

    // The titles band's index, given to every row so a page that continues the list repeats the
    // titles. The titles band is flagged comProxima, so it is never left alone at the foot of a
    // page.
    const int titulos = int(faixas.size());
    faixas.append(Faixa{AlturaTitulosTabela(),
                   [](QPainter& p, const QRectF& r) { PintarTitulosTabela(p, r, ColunasFicha()); }, true});
    // The total is summed in cents while the rows are built and captured by the closing band.
    qint64 total = 0;
    for (const AtendimentoImpresso& a : m_dados.atendimentos) {
        const RegistroImpresso& d = a.dados;
        total += Centavos(d, "VALORTOTAL2");
        const QStringList valores{Valor(d, "ID"),       Valor(d, "DATACONTATO"), Valor(d, "HORACONTATO"),
                                  Valor(d, "HORAFINAL"), Valor(d, "MOTIVOCONTATO"), Valor(d, "SITUACAO"),
                                  Valor(d, "DESCRICAO"), Reais(d, "VALORTOTAL2")};
        // Each row band captures its own values by copy, so it can be painted after the loop.
        faixas.append(Faixa{AlturaLinhaTabela(),
                       [valores](QPainter& p, const QRectF& r) {
                           PintarLinhaTabela(p, r, ColunasFicha(), valores, FonteTabela());
                       },
                       false, titulos});
    }
    const qsizetype qtde = m_dados.atendimentos.size();
    const double hLinha = AlturaLinhaTabela();
    // The closing band holds a rule, then the attendance count at the left with the total under
    // column 7 (Valor).
    faixas.append(Faixa{2 * hLinha + mm(1.5), [=](QPainter& p, const QRectF& r) {
                       Regua(p, r.left(), r.right(), r.top() + mm(0.5));
                       const QRectF l1(r.left(), r.top() + mm(1), r.width(), hLinha);
                       const QFont f = FonteTituloTabela();
                       Texto(p, f, l1.adjusted(mm(0.8), 0, 0, 0), QStringLiteral("Qtde. atendimentos: %1").arg(qtde));
                       SobColuna(p, l1, ColunasFicha(), 7, FormatarReais(total), f);
                       Texto(p, FonteTabela(), l1.translated(0, hLinha).adjusted(mm(0.8), 0, 0, 0),
                             QStringLiteral("Período: 00/00/0000 - 00/00/0000"));
                   }});
    return faixas;
}

// ======================================================================== 502: financial statement

namespace {
const QVector<Coluna>& ColunasExtrato()
{
    // Seven columns, with "VALOR" at index 4, where SobColuna puts the total.
    static const QVector<Coluna> c{
        {QStringLiteral("RECIBO"), 0.1, Qt::AlignRight},
        {QStringLiteral("PARCELA"), 0.09},
        {QStringLiteral("REFERENCIA"), 0.29},
        {QStringLiteral("DT.VENCTO."), 0.13},
        {QStringLiteral("VALOR"), 0.13, Qt::AlignRight},
        {QStringLiteral("SITUAÇÃO"), 0.13},
        {QStringLiteral("DT.PAGTO."), 0.13},
    };
    return c;
}
} // namespace

TReportExtratoFinanceiro::TReportExtratoFinanceiro(DadosImpressoCliente dados, Tipo tipo)
    : m_dados(std::move(dados)), m_tipo(tipo)
{
}

double TReportExtratoFinanceiro::alturaCabecalho(double) const
{
    // Title, 1.5 mm, and the four field rows pintarCabecalho paints. It must match them or the
    // bands would overlap the header.
    return Altura(FonteTitulo()) + mm(1.5) + 4 * kAlturaCampo;
}

void TReportExtratoFinanceiro::pintarCabecalho(QPainter& p, const QRectF& caixa, int pagina) const
{
    const RegistroImpresso& e = m_dados.empresa;
    const RegistroImpresso& c = m_dados.cliente;
    double y = caixa.top();
    y += PintarTituloPagina(p, caixa, QStringLiteral("DEMONSTRATIVO FINANCEIRO"), QStringLiteral("PÁGINA %1").arg(pagina + 1));
    y += mm(1.5);
    const QVector<QVector<CampoRotulado>> linhas{
        {{QStringLiteral("EMPRESA / NOME"), Valor(e, "NOMEFANTASIA"), 0.75},
         {QStringLiteral("TELEFONE"), Valor(e, "CELULAR"), 0.25}},
        {{QStringLiteral("CÓDIGO"), Valor(c, "CODIGO"), 0.13},
         {QStringLiteral("CLIENTE"), Valor(c, "NOME"), 0.52},
         {QStringLiteral("SITUAÇÃO"), Valor(c, "SITUACAO"), 0.15},
         {QStringLiteral("CPF/CNPJ"), Valor(c, "CPFCNPJ"), 0.2}},
        {{QStringLiteral("TELEFONE"), Valor(c, "TELEFONE"), 0.25},
         {QStringLiteral("CELULAR"), Valor(c, "CELULAR"), 0.25},
         {QStringLiteral("E-MAIL"), Valor(c, "EMAIL"), 0.5}},
        {{QStringLiteral("ENDEREÇO"), EnderecoNumero(c), 0.6},
         {QStringLiteral("CIDADE"), Valor(c, "CIDADE"), 0.32},
         {QStringLiteral("UF"), Valor(c, "UF"), 0.08}},
    };
    // The company row and the three client rows repeat on every page, since they are part of the
    // header.
    for (const auto& l : linhas) {
        PintarCampos(p, QRectF(caixa.left(), y, caixa.width(), kAlturaCampo), l);
        y += kAlturaCampo;
    }
}

QString TReportExtratoFinanceiro::textoRodape(int) const
{
    // This sheet's footer shows the emission date and time.
    return Emissao(m_dados.emissao);
}

QVector<DocumentoEmFaixas::Faixa> TReportExtratoFinanceiro::montarFaixas(double) const
{
    QVector<Faixa> faixas;
    const double hLinha = AlturaLinhaTabela();
    qsizetype parcelas = 0;
    qint64 total = 0;
    for (const AtendimentoImpresso& a : m_dados.atendimentos) {
        const RegistroImpresso& d = a.dados;
        const QVector<CampoRotulado> grupo{
            {QStringLiteral("TIPO DE ATENDIMENTO"), Valor(d, "MOTIVOCONTATO"), 0.25},
            {QStringLiteral("DATA"), Valor(d, "DATACONTATO"), 0.13},
            {QStringLiteral("DESCRIÇÃO"), Valor(d, "DESCRICAO"), 0.45},
            {QStringLiteral("VALOR TOTAL"), Reais(d, "VALORTOTAL2"), 0.17},
        };
        // Each attendance opens with a gap and one row of fields. The band is flagged comProxima,
        // so it goes to the next page together with its titles and first installment.
        faixas.append(Faixa{kEntreBlocos + kAlturaCampo,
                       [grupo](QPainter& p, const QRectF& r) {
                           PintarCampos(p, QRectF(r.left(), r.top() + kEntreBlocos, r.width(), kAlturaCampo), grupo);
                       },
                       true});
        // Each attendance has its own titles band. A continued list repeats the titles of the
        // attendance it belongs to.
        const int titulos = int(faixas.size());
        faixas.append(Faixa{AlturaTitulosTabela(),
                       [](QPainter& p, const QRectF& r) { PintarTitulosTabela(p, r, ColunasExtrato()); }, true});
        for (const RegistroImpresso& b : a.parcelas) {
            // The count and total run over every attendance's installments, not per attendance.
            ++parcelas;
            total += Centavos(b, "VALOR");
            const QStringList valores{Valor(b, "ID"),         Valor(b, "NUMPARCELA"), Valor(b, "REFERENTE"),
                                      Valor(b, "DATAVENCTO"), Reais(b, "VALOR"),      Valor(b, "SITUACAO"),
                                      Valor(b, "DATARECBTO")};
            faixas.append(Faixa{hLinha,
                           [valores](QPainter& p, const QRectF& r) {
                               PintarLinhaTabela(p, r, ColunasExtrato(), valores, FonteTabela());
                           },
                           false, titulos});
        }
    }
    // The closing band for "all attendances" shows only their count. For one attendance it shows
    // the installment count and the total under VALOR (column 4).
    const bool todos = m_tipo == Tipo::Todos;
    const qsizetype atendimentos = m_dados.atendimentos.size();
    faixas.append(Faixa{hLinha + mm(2.5), [=](QPainter& p, const QRectF& r) {
                       Regua(p, r.left(), r.right(), r.top() + mm(1));
                       const QRectF l(r.left(), r.top() + mm(1.5), r.width(), hLinha);
                       const QFont f = FonteTituloTabela();
                       if (todos) {
                           Texto(p, f, l.adjusted(mm(0.8), 0, 0, 0), QStringLiteral("Qtd.Atendimentos: %1").arg(atendimentos));
                       } else {
                           Texto(p, f, l.adjusted(mm(0.8), 0, 0, 0), QStringLiteral("Qtde. parcelas: %1").arg(parcelas));
                           SobColuna(p, l, ColunasExtrato(), 4, FormatarReais(total), f);
                       }
                   }});
    return faixas;
}

// ======================================================================== 401: attendance control sheet

namespace {
const QVector<Coluna>& ColunasControle()
{
    // Totals go under "VALOR PARCELA" (index 3) and "VALOR PAGO" (index 6).
    static const QVector<Coluna> c{
        {QStringLiteral("Nº RECIBO"), 0.12, Qt::AlignRight},
        {QStringLiteral("PARCELA"), 0.09},
        {QStringLiteral("DATA VENCTO"), 0.13},
        {QStringLiteral("VALOR PARCELA"), 0.16, Qt::AlignRight},
        {QStringLiteral("FORMA DE PAGAMENTO"), 0.23},
        {QStringLiteral("DATA PAGTO."), 0.12},
        {QStringLiteral("VALOR PAGO"), 0.15, Qt::AlignRight},
    };
    return c;
}

const RegistroImpresso& Primeiro(const DadosImpressoCliente& d)
{
    // A static empty map gives a reference that stays valid when there is no attendance. Valor on
    // it yields empty strings.
    static const RegistroImpresso vazio;
    return d.atendimentos.isEmpty() ? vazio : d.atendimentos.first().dados;
}
} // namespace

TReportControleAtendimento::TReportControleAtendimento(DadosImpressoCliente dados) : m_dados(std::move(dados)) {}

double TReportControleAtendimento::alturaCabecalho(double) const
{
    // Title, 1.5 mm, and the two company rows painted by pintarCabecalho.
    return Altura(FonteTitulo()) + mm(1.5) + 2 * kAlturaCampo;
}

void TReportControleAtendimento::pintarCabecalho(QPainter& p, const QRectF& caixa, int) const
{
    const RegistroImpresso& e = m_dados.empresa;
    double y = caixa.top();
    const QString id = Valor(Primeiro(m_dados), "ID");
    y += PintarTituloPagina(p, caixa, QStringLiteral("CONTROLE DE ATENDIMENTO"),
                            id.isEmpty() ? QString() : QStringLiteral("ATENDIMENTO Nº %1").arg(id));
    y += mm(1.5);
    PintarCampos(p, QRectF(caixa.left(), y, caixa.width(), kAlturaCampo),
                 {{QStringLiteral("NOME"), Valor(e, "EMPRESA"), 0.42},
                  {QStringLiteral("CPF / CNPJ"), Valor(e, "CNPJ"), 0.22},
                  {QStringLiteral("TELEFONE"), Valor(e, "TELEFONE"), 0.16},
                  {QStringLiteral("CELULAR / WHATSAPP"), Valor(e, "CELULAR"), 0.2}});
    y += kAlturaCampo;
    PintarCampos(p, QRectF(caixa.left(), y, caixa.width(), kAlturaCampo),
                 {{QStringLiteral("ENDEREÇO"), EnderecoNumero(e), 0.65}, {QStringLiteral("CIDADE"), Valor(e, "CIDADE"), 0.35}});
}

QString TReportControleAtendimento::textoRodape(int pagina) const
{
    // The page number goes in the footer, counted from 1.
    return QStringLiteral("Pag.: %1").arg(pagina + 1);
}

QVector<DocumentoEmFaixas::Faixa> TReportControleAtendimento::montarFaixas(double largura) const
{
    const RegistroImpresso& c = m_dados.cliente;
    const RegistroImpresso& a = Primeiro(m_dados);
    QVector<Faixa> faixas;

    // The client.
    const QVector<QVector<CampoRotulado>> cliente{
        {{QStringLiteral("CÓDIGO"), Valor(c, "CODIGO"), 0.14},
         {QStringLiteral("NOME"), Valor(c, "NOME"), 0.6},
         {QStringLiteral("CPF / CNPJ"), Valor(c, "CPFCNPJ"), 0.26}},
        {{QStringLiteral("FIXO"), Valor(c, "TELEFONE"), 0.2},
         {QStringLiteral("CELULAR (1)"), Valor(c, "CELULAR"), 0.2},
         {QStringLiteral("CELULAR (2)"), Valor(c, "CELULAR2"), 0.2},
         {QStringLiteral("WHATSAPP"), Valor(c, "REDESOCIAL2"), 0.2},
         {QStringLiteral("COMERCIAL"), Valor(c, "TELEFONETRABALHO"), 0.2}},
        {{QStringLiteral("E-MAIL"), Valor(c, "EMAIL"), 0.4},
         {QStringLiteral("ENDEREÇO"), Valor(c, "ENDERECO"), 0.45},
         {QStringLiteral("NÚMERO"), Valor(c, "ENDNUMERO"), 0.15}},
        {{QStringLiteral("BAIRRO"), Valor(c, "BAIRRO"), 0.5}, {QStringLiteral("CIDADE"), Valor(c, "CIDADE"), 0.5}},
    };
    const QString preferencias = Valor(c, "PREFERENCIAS");
    const double hPref = AlturaCampoTexto(largura, preferencias);
    // Four client rows (34 mm) plus the wrapped preferences field and a gap.
    faixas.append(Faixa{cliente.size() * kAlturaCampo + hPref + kEntreBlocos, [=](QPainter& p, const QRectF& r) {
                       double y = r.top();
                       for (const auto& l : cliente) {
                           PintarCampos(p, QRectF(r.left(), y, r.width(), kAlturaCampo), l);
                           y += kAlturaCampo;
                       }
                       PintarCampoTexto(p, QRectF(r.left(), y, r.width(), hPref), QStringLiteral("PREFERÊNCIAS"), preferencias);
                   }});

    // The attendance.
    const QVector<QVector<CampoRotulado>> atendimento{
        {{QStringLiteral("TIPO DE ATENDIMENTO"), Valor(a, "MOTIVOCONTATO"), 0.35},
         {QStringLiteral("DESCRIÇÃO"), Valor(a, "DESCRICAO"), 0.65}},
        {{QStringLiteral("DATA"), Valor(a, "DATACONTATO"), 0.15},
         {QStringLiteral("SITUAÇÃO"), Valor(a, "SITUACAO"), 0.2},
         {QStringLiteral("INÍCIO"), Valor(a, "HORACONTATO"), 0.11},
         {QStringLiteral("TÉRMINO"), Valor(a, "HORAFINAL"), 0.11},
         {QStringLiteral("FORMA DE CONTATO"), Valor(a, "TIPOCONTATO"), 0.23},
         {QStringLiteral("VALOR"), Reais(a, "VALORTOTAL2"), 0.2}},
        {{QStringLiteral("NOTAS"), Valor(a, "NOTA"), 1}},
    };
    const QString relatorio = Valor(a, "OBSERVACAO");
    const double hRel = AlturaCampoTexto(largura, relatorio);
    // Three attendance rows (25.5 mm) plus the wrapped report field and a gap.
    faixas.append(Faixa{atendimento.size() * kAlturaCampo + hRel + kEntreBlocos, [=](QPainter& p, const QRectF& r) {
                       double y = r.top();
                       for (const auto& l : atendimento) {
                           PintarCampos(p, QRectF(r.left(), y, r.width(), kAlturaCampo), l);
                           y += kAlturaCampo;
                       }
                       PintarCampoTexto(p, QRectF(r.left(), y, r.width(), hRel), QStringLiteral("RELATÓRIO DO ATENDIMENTO"),
                                        relatorio);
                   }});

    // The installments.
    const QFont fSecao = FonteDocumento(9, true);
    // The section title is flagged comProxima. Together with the titles band it stays with the
    // first installment line.
    faixas.append(Faixa{Altura(fSecao) + mm(1),
                   [fSecao](QPainter& p, const QRectF& r) {
                       Texto(p, fSecao, r.adjusted(0, 0, 0, -mm(1)), QStringLiteral("PARCELAS DE PAGAMENTO"));
                   },
                   true});
    const int titulos = int(faixas.size());
    faixas.append(Faixa{AlturaTitulosTabela(),
                   [](QPainter& p, const QRectF& r) { PintarTitulosTabela(p, r, ColunasControle()); }, true});
    const double hLinha = AlturaLinhaTabela();
    qint64 somaValor = 0, somaPago = 0;
    // Only the first attendance's installments are listed. ControleAtendimento fills that with the
    // form's current attendance.
    if (!m_dados.atendimentos.isEmpty()) {
        for (const RegistroImpresso& b : m_dados.atendimentos.first().parcelas) {
            somaValor += Centavos(b, "VALOR");
            // A reversed installment keeps the amount once paid: only a received one counts and shows it.
            const bool recebida = Valor(b, "SITUACAO") == QLatin1String("recebida");
            if (recebida)
                somaPago += Centavos(b, "VALORPAGO");
            const QStringList valores{Valor(b, "ID"),         Valor(b, "NUMPARCELA"), Valor(b, "DATAVENCTO"),
                                      Reais(b, "VALOR"),      Valor(b, "FORMAPAGTO"), Valor(b, "DATARECBTO"),
                                      recebida ? Reais(b, "VALORPAGO") : QString()};
            faixas.append(Faixa{hLinha,
                           [valores](QPainter& p, const QRectF& r) {
                               PintarLinhaTabela(p, r, ColunasControle(), valores, FonteTabela());
                           },
                           false, titulos});
        }
    }
    faixas.append(Faixa{hLinha + mm(2), [=](QPainter& p, const QRectF& r) {
                       Regua(p, r.left(), r.right(), r.top() + mm(0.5));
                       const QRectF l(r.left(), r.top() + mm(1), r.width(), hLinha);
                       const QFont f = FonteTituloTabela();
                       // The two sums are drawn under their value columns. The paid sum includes
                       // only received installments.
                       SobColuna(p, l, ColunasControle(), 3, FormatarReais(somaValor), f);
                       SobColuna(p, l, ColunasControle(), 6, FormatarReais(somaPago), f);
                   }});

    // Room for the client's word.
    const QFont fTexto = FonteValor();
    const QString emissao = Emissao(m_dados.emissao);
    // Laid out as 6 mm, one text line, 9 mm down to the signature rules, 1 mm, then the emission
    // line. That uses 16 mm plus two lines, within the 16 mm plus three lines reserved.
    faixas.append(Faixa{mm(6) + 3 * Altura(fTexto) + mm(10), [=](QPainter& p, const QRectF& r) {
                       const double h = Altura(fTexto);
                       double y = r.top() + mm(6);
                       Texto(p, fTexto, QRectF(r.left(), y, r.width() * 0.6, h),
                             QStringLiteral("Confirmo a compra / Autorizo o serviço"));
                       Texto(p, fTexto, QRectF(r.left() + r.width() * 0.6, y, r.width() * 0.4, h),
                             QStringLiteral("Data prevista para Entrega:"));
                       y += h + mm(9);
                       Regua(p, r.left(), r.left() + r.width() * 0.55, y, mm(0.2));
                       Regua(p, r.left() + r.width() * 0.6, r.right(), y, mm(0.2));
                       y += mm(1);
                       Texto(p, fTexto, QRectF(r.left(), y, r.width(), h), emissao, Qt::AlignRight | Qt::AlignVCenter);
                   }});
    return faixas;
}

// ======================================================================== 402: the client's attendances

namespace {
const QVector<Coluna>& ColunasAtendimentos()
{
    // "Vlr. Cobrado" is index 6, where the closing band puts the total.
    static const QVector<Coluna> c{
        {QStringLiteral("Nº Atend."), 0.1, Qt::AlignRight},
        {QStringLiteral("Data"), 0.11},
        {QStringLiteral("Hora"), 0.07},
        {QStringLiteral("Tipo"), 0.18},
        {QStringLiteral("Descrição"), 0.29},
        {QStringLiteral("Situação"), 0.12},
        {QStringLiteral("Vlr. Cobrado"), 0.13, Qt::AlignRight},
    };
    return c;
}
} // namespace

TReportAtendimentosCliente::TReportAtendimentosCliente(DadosImpressoCliente dados) : m_dados(std::move(dados)) {}

double TReportAtendimentosCliente::alturaCabecalho(double) const
{
    // The table titles are part of the header. They repeat on every page without a titles band,
    // which is why the rows carry no titulos index.
    return Altura(FonteTitulo()) + 2 * Altura(FonteValor()) + mm(2) + AlturaTitulosTabela();
}

void TReportAtendimentosCliente::pintarCabecalho(QPainter& p, const QRectF& caixa, int pagina) const
{
    double y = caixa.top();
    y += PintarTituloPagina(p, caixa, QStringLiteral("RELATÓRIO DE ATENDIMENTOS"),
                            QStringLiteral("PÁGINA %1").arg(pagina + 1));
    const QFont f = FonteValor();
    const double h = Altura(f);
    Texto(p, f, QRectF(caixa.left(), y, caixa.width() * 0.7, h),
          QStringLiteral("CLIENTE: ") + Valor(m_dados.cliente, "NOME"));
    Texto(p, f, QRectF(caixa.left() + caixa.width() * 0.7, y, caixa.width() * 0.3, h),
          QStringLiteral("DATA/HORA: ") + Emissao(m_dados.emissao), Qt::AlignRight | Qt::AlignVCenter);
    y += h;
    Texto(p, f, QRectF(caixa.left(), y, caixa.width(), h), QStringLiteral("Tipo/Período"));
    y += h + mm(2);
    PintarTitulosTabela(p, QRectF(caixa.left(), y, caixa.width(), AlturaTitulosTabela()), ColunasAtendimentos());
}

QVector<DocumentoEmFaixas::Faixa> TReportAtendimentosCliente::montarFaixas(double) const
{
    QVector<Faixa> faixas;
    const double hLinha = AlturaLinhaTabela();
    qint64 total = 0;
    for (const AtendimentoImpresso& a : m_dados.atendimentos) {
        const RegistroImpresso& d = a.dados;
        total += Centavos(d, "VALORTOTAL2");
        const QStringList valores{Valor(d, "ID"),       Valor(d, "DATACONTATO"), Valor(d, "HORACONTATO"),
                                  Valor(d, "MOTIVOCONTATO"), Valor(d, "DESCRICAO"), Valor(d, "SITUACAO"),
                                  Reais(d, "VALORTOTAL2")};
        // Plain rows, neither chained nor pointing at a titles band, so a page break may fall
        // between any two.
        faixas.append(Faixa{hLinha, [valores](QPainter& p, const QRectF& r) {
                           PintarLinhaTabela(p, r, ColunasAtendimentos(), valores, FonteTabela());
                       }});
    }
    const qsizetype qtde = m_dados.atendimentos.size();
    faixas.append(Faixa{hLinha + mm(2), [=](QPainter& p, const QRectF& r) {
                       Regua(p, r.left(), r.right(), r.top() + mm(0.5));
                       const QRectF l(r.left(), r.top() + mm(1), r.width(), hLinha);
                       const QFont f = FonteTituloTabela();
                       // The count is of the attendances listed, and the total sums their
                       // VALORTOTAL2 in cents.
                       Texto(p, f, l.adjusted(mm(0.8), 0, 0, 0), QStringLiteral("Qtde. pedidos: %1").arg(qtde));
                       SobColuna(p, l, ColunasAtendimentos(), 6, FormatarReais(total), f);
                   }});
    return faixas;
}

// ======================================================================== as the client form prints them

std::unique_ptr<TReportFichaCliente> FichaCliente(TdmCliente& dm)
{
    QString qrcode;
    // First: a client without a global identifier gets one (and is saved) when his line is made.
    const bool temCliente = dm.tbCliente->Active() && !dm.tbCliente->IsEmpty();
    // The QR code is left out only when the qrcodeFicha setting reads "0", or there is no client
    // record. A missing setting keeps it.
    if (temCliente && LerIni(QStringLiteral("fenlor"), QStringLiteral("Config"), QStringLiteral("qrcodeFicha")).trimmed()
                          != QLatin1String("0"))
        qrcode = LinhaQrCliente(*dm.tbCliente);
    DadosImpressoCliente d = LerDadosCliente(dm);
    d.qrcode = qrcode;
    d.legendasCampos = LegendasCamposLivres();
    // The sheet lists attendances only, so their installments are not read.
    d.atendimentos = LerAtendimentosCliente(dm.conexaoPrincipal(), d.cliente.value(QStringLiteral("ID")), false);
    return std::make_unique<TReportFichaCliente>(std::move(d));
}

std::unique_ptr<TReportExtratoFinanceiro> ExtratoFinanceiro(TdmCliente& dm)
{
    using Tipo = TReportExtratoFinanceiro::Tipo;
    DadosImpressoCliente d = LerDadosCliente(dm);
    const QVariant id = d.cliente.value(QStringLiteral("ID"));
    // With no client the statement is built empty, with no question asked.
    if (!TemValor(id))
        return std::make_unique<TReportExtratoFinanceiro>(std::move(d), Tipo::Atendimento);
    Conexao& c = dm.conexaoPrincipal();
    const int n = c.ValorUnico(QStringLiteral("SELECT COUNT(*) FROM CONTATO WHERE IDCLIENTE = :ID"),
                               {{QStringLiteral("ID"), id}})
                      .toInt();
    // With one attendance or none there is nothing to choose, so every attendance is read with its
    // installments.
    if (n <= 1) {
        d.atendimentos = LerAtendimentosCliente(c, id, true);
        return std::make_unique<TReportExtratoFinanceiro>(std::move(d), Tipo::Atendimento);
    }
    switch (MensagemBotoes(QStringLiteral("Selecione o Tipo de Extrato"), TipoMensagem::Confirmacao,
                           {BotaoMensagem::Sim, BotaoMensagem::Nao, BotaoMensagem::Cancelar},
                           {QStringLiteral("&Selecionado"), QStringLiteral("&Todos"), QStringLiteral("Cancelar")})) {
    case BotaoMensagem::Sim:
        d.atendimentos = AtendimentoAtual(dm);
        return std::make_unique<TReportExtratoFinanceiro>(std::move(d), Tipo::Atendimento);
    case BotaoMensagem::Nao:
        d.atendimentos = LerAtendimentosCliente(c, id, true);
        return std::make_unique<TReportExtratoFinanceiro>(std::move(d), Tipo::Todos);
    // Cancel, or closing the box, gives null and nothing is printed.
    default:
        return nullptr;
    }
}

std::unique_ptr<TReportControleAtendimento> ControleAtendimento(TdmCliente& dm)
{
    DadosImpressoCliente d = LerDadosCliente(dm);
    // With no client loaded, no attendance is read, and the sheet prints empty fields.
    if (!d.cliente.isEmpty())
        d.atendimentos = AtendimentoAtual(dm);
    return std::make_unique<TReportControleAtendimento>(std::move(d));
}

std::unique_ptr<TReportAtendimentosCliente> AtendimentosCliente(TdmCliente& dm)
{
    DadosImpressoCliente d = LerDadosCliente(dm);
    d.atendimentos = LerAtendimentosCliente(dm.conexaoPrincipal(), d.cliente.value(QStringLiteral("ID")), false);
    return std::make_unique<TReportAtendimentosCliente>(std::move(d));
}

// Maps a printout code to its sheet. An unknown code, or a cancelled statement, gives null.
std::unique_ptr<DocumentoImpresso> ImpressoCliente(TdmCliente& dm, int codigo)
{
    switch (codigo) {
    case kImpressoFichaCliente: return FichaCliente(dm);
    case kImpressoExtratoFinanceiro: return ExtratoFinanceiro(dm);
    case kImpressoControleAtendimento: return ControleAtendimento(dm);
    case kImpressoAtendimentosCliente: return AtendimentosCliente(dm);
    default: return nullptr;
    }
}
