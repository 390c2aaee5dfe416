/*
 * Turns the rows of a client data set into ClienteImpresso values and paints them as three
 * printable documents: a report with a five-line block per client, a listing with one line per
 * client, and a 3 x 10 label sheet. LerClientesImpressos copies every row once, by index.
 * ImpressoEscolhido picks the document from the dialog code and hands it that vector. In each
 * document, paginas and pintarPagina split the vector by a per-page count derived from the
 * printable area, so both must be given the same area. The report and the listing share a header
 * painter and the Escrever helper, which elides text to a width and returns the advance that
 * places the next piece.
 */
#include "clients/ImpressosLista.h"
#include "common/Formatos.h"
#include "common/Mensagens.h"
#include "data/DataSet.h"

#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>

#include <algorithm>
#include <utility>

// ---------------------------------------------------------------- rows

namespace {
// Null gives an empty string and a QDate gives the shared date format; any other type uses
// QVariant's own text conversion.
QString Texto(const QVariant& v)
{
    if (v.isNull())
        return QString();
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate().toString(FormatoData());
    return v.toString();
}

// Accepts QDate, QDateTime (its date part only) or text, so the same column reads alike whichever
// driver filled it; null or unparsable text gives an invalid QDate, which prints as an empty cell.
QDate DataDe(const QVariant& v)
{
    if (v.isNull())
        return QDate();
    switch (v.metaType().id()) {
    case QMetaType::QDate: return v.toDate();
    case QMetaType::QDateTime: return v.toDateTime().date();
    default: break;
    }
    // SQLite keeps dates as text.
    const QString t = v.toString().trimmed();
    // Only the first ten characters are parsed, so text such as "yyyy-MM-dd hh:mm:ss" still yields
    // its date; the ISO form is tried first and the display format is the fallback.
    QDate d = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        d = QDate::fromString(t.left(10), FormatoData());
    return d;
}
} // namespace

// Column indexes are looked up once by name before the loop rather than once per row.
QVector<ClienteImpresso> LerClientesImpressos(DataSet& ds)
{
    QVector<ClienteImpresso> r;
    // A closed set or one with no rows returns an empty vector, and no fetch is attempted.
    if (!ds.Active() || ds.IsEmpty())
        return r;
    const auto col = [&](const char* nome) { return ds.coluna(QLatin1String(nome)); };
    const int cNome = col("NOME"), cApelido = col("APELIDO"), cCodigo = col("CODIGO"), cTipo = col("TIPOPESSOA"),
              cSituacao = col("SITUACAO"), cGrupo = col("GRUPO"), cEndereco = col("ENDERECO"), cNumero = col("ENDNUMERO"),
              cComplemento = col("ENDCOMPLEMENTO"), cBairro = col("BAIRRO"), cCidade = col("CIDADE"), cUf = col("UF"),
              cCep = col("CEP"), cCelular = col("CELULAR"), cTelefone = col("TELEFONE"),
              cTrabalho = col("TELEFONETRABALHO"), cZap = col("REDESOCIAL2"), cEmail = col("EMAIL"),
              cCadastro = col("DATACADASTRO"), cNascimento = col("DATANASCIMENTO"), cCompra = col("ULTIMACOMPRA");
    // Rows are read in place, fetching the next packet when the held ones run out: walking the cursor would
    // move the grid with it.
    for (int i = 0;; ++i) {
        // When i reaches the number of rows already fetched, the next packet is requested, and the
        // loop ends when BuscarMais reports there is nothing more; rows are read by index through
        // valor, so the set's current row is never moved.
        if (i >= ds.RecordCountBuscado() && !ds.BuscarMais())
            break;
        // A negative column index marks a column the set lacks; that field is left as an empty
        // string or an invalid date instead of calling valor with a bad index.
        const auto t = [&](int c) { return c < 0 ? QString() : Texto(ds.valor(i, c)); };
        const auto d = [&](int c) { return c < 0 ? QDate() : DataDe(ds.valor(i, c)); };
        ClienteImpresso c;
        c.nome = t(cNome);
        c.apelido = t(cApelido);
        c.codigo = t(cCodigo);
        c.tipoPessoa = t(cTipo);
        c.situacao = t(cSituacao);
        c.grupo = t(cGrupo);
        c.endereco = t(cEndereco);
        c.endNumero = t(cNumero);
        c.endComplemento = t(cComplemento);
        c.bairro = t(cBairro);
        c.cidade = t(cCidade);
        c.uf = t(cUf);
        c.cep = t(cCep);
        c.celular = t(cCelular);
        c.telefone = t(cTelefone);
        c.telefoneTrabalho = t(cTrabalho);
        c.redeSocial2 = t(cZap);
        c.email = t(cEmail);
        c.dataCadastro = d(cCadastro);
        c.dataNascimento = d(cNascimento);
        c.ultimaCompra = d(cCompra);
        r.append(std::move(c));
    }
    return r;
}

// A null, closed or empty profile leaves nomeFantasia empty; emissao keeps its default, the time
// this header was built.
CabecalhoImpresso CabecalhoDoPerfil(DataSet* perfil)
{
    CabecalhoImpresso c;
    if (perfil && perfil->Active() && !perfil->IsEmpty() && perfil->FieldExists(QStringLiteral("NOMEFANTASIA")))
        c.nomeFantasia = perfil->FieldByName(QStringLiteral("NOMEFANTASIA")).asString();
    // A profile with only the company's name still heads the prints with it.
    if (c.nomeFantasia.trimmed().isEmpty() && perfil && perfil->Active() && !perfil->IsEmpty()
        && perfil->FieldExists(QStringLiteral("EMPRESA")))
        c.nomeFantasia = perfil->FieldByName(QStringLiteral("EMPRESA")).asString();
    return c;
}

// Maps the list's screen mode to the field printed in navy bold: 1 gives DataCadastro, 2 and 3
// give DataNascimento, 4 gives Situacao, anything else gives Nenhum; TipoPessoa and Uf are never
// produced here.
DestaqueRelatorio DestaqueDoModo(int modoTela)
{
    switch (modoTela) {
    case 1: return DestaqueRelatorio::DataCadastro;
    case 2: case 3: return DestaqueRelatorio::DataNascimento;
    case 4: return DestaqueRelatorio::Situacao;
    default: return DestaqueRelatorio::Nenhum;
    }
}

// ---------------------------------------------------------------- painting helpers

namespace {
// Navy, used for highlighted values in the report blocks.
const QColor kMarinho(0, 0, 128);

QPageLayout A4Margens15()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
}

// An invalid date prints as an empty string rather than as Qt's text for an invalid date.
QString TextoData(const QDate& d) { return d.isValid() ? d.toString(FormatoData()) : QString(); }

// Text with its top at y, cut to the width with an ellipsis; returns the advance.
double Escrever(QPainter& p, const QFont& f, double x, double y, const QString& texto, double largura,
                const QColor& cor = Qt::black)
{
    // The text is elided to the width, clamped at zero, and drawn with its baseline at y plus the
    // ascent, so y is the top of the text; the returned width of the elided text lets callers
    // place the next piece right after it.
    const QFontMetricsF m(f);
    const QString t = m.elidedText(texto, Qt::ElideRight, std::max(0.0, largura));
    p.setFont(f);
    p.setPen(cor);
    p.drawText(QPointF(x, y + m.ascent()), t);
    return m.horizontalAdvance(t);
}

// Right-aligns by moving the start left by the text's advance; the text is not elided, so it can
// spill past the left edge if it is wide.
void EscreverDireita(QPainter& p, const QFont& f, double direita, double y, const QString& texto)
{
    const QFontMetricsF m(f);
    p.setFont(f);
    p.setPen(Qt::black);
    p.drawText(QPointF(direita - m.horizontalAdvance(texto), y + m.ascent()), texto);
}

// "Caption: value" in a cell; the value in navy bold when highlighted.
void CampoBloco(QPainter& p, double x, double y, double largura, const QString& legenda, const QString& valor,
           bool destacado = false)
{
    // The caption is drawn 0.3 mm lower than the value, in a smaller grey font, and the value gets
    // only the width the caption left over.
    const QFont fLegenda = FonteDocumento(7.5);
    const QFont fValor = destacado ? FonteDocumento(8.5, true) : FonteDocumento(8.5);
    double usado = 0;
    if (!legenda.isEmpty())
        usado = Escrever(p, fLegenda, x, y + mm(0.3), legenda + QLatin1Char(' '), largura, Qt::darkGray);
    Escrever(p, fValor, x + usado, y, valor, largura - usado, destacado ? kMarinho : QColor(Qt::black));
}

// Joins the non-empty parts.
QString Juntar(const QStringList& partes, const QString& separador)
{
    // Each part is trimmed and blank parts are dropped, so no doubled or trailing separator
    // appears: {"Rua A", ""} with ", " gives "Rua A".
    QStringList r;
    for (const QString& s : partes)
        if (!s.trimmed().isEmpty())
            r << s.trimmed();
    return r.join(separador);
}

// The header of the report and the listing: trade name and page at the top, the title and the date and
// time of printing under them, a rule. Returns its height.
double AlturaCabecalho() { return mm(14); }
// Runs between save and restore, so the font and pen it sets do not leak into the page body.
void PintarCabecalho(QPainter& p, const QRectF& area, const CabecalhoImpresso& cab, const QString& titulo, int pagina)
{
    p.save();
    const QFont fEmpresa = FonteDocumento(12, true);
    const QFont fTitulo = FonteDocumento(11, true);
    const QFont fInfo = FonteDocumento(8);
    const double y0 = area.top();
    // pagina is zero-based, so page index 0 prints as "Página 1".
    const QString paginaTexto = QStringLiteral("Página %1").arg(pagina + 1);
    // Space for a date-time sample plus 6 mm is kept free on the right, so a long trade name or
    // title is elided before it reaches the page number and emission time.
    const double reservado = QFontMetricsF(fInfo).horizontalAdvance(QStringLiteral("00/00/0000 00:00")) + mm(6);
    Escrever(p, fEmpresa, area.left(), y0, cab.nomeFantasia, area.width() - reservado);
    EscreverDireita(p, fInfo, area.right(), y0 + mm(1), paginaTexto);
    const double y1 = y0 + QFontMetricsF(fEmpresa).height() + mm(0.5);
    Escrever(p, fTitulo, area.left(), y1, titulo, area.width() - reservado);
    EscreverDireita(p, fInfo, area.right(), y1 + mm(0.8),
                    cab.emissao.toString(FormatoData() + QLatin1Char(' ') + FormatoHora()));
    p.setPen(QPen(Qt::black, mm(0.3)));
    // The rule sits 1.5 mm above the bottom of the 14 mm header band, and page bodies start right
    // after that band.
    const double linha = y0 + AlturaCabecalho() - mm(1.5);
    p.drawLine(QPointF(area.left(), linha), QPointF(area.right(), linha));
    p.restore();
}

// Rounds up and never returns fewer than one page; a count of zero per page is treated as one.
// With 45 items and 14 per page: (45 + 13) / 14 = 4 pages; with no items: (0 + 13) / 14 = 0,
// raised to 1.
int Paginas(int itens, int porPagina) { return std::max(1, (itens + std::max(1, porPagina) - 1) / std::max(1, porPagina)); }
} // namespace

// ---------------------------------------------------------------- report

namespace {
// Must match the number of rows pintarBloco draws; AlturaBloco adds 3.5 mm for the gap and the
// separator rule.
constexpr int kLinhasBloco = 5;
double AlturaLinhaBloco() { return QFontMetricsF(FonteDocumento(8.5)).height() + mm(0.6); }
double AlturaBloco() { return kLinhasBloco * AlturaLinhaBloco() + mm(3.5); }
} // namespace

TReportClientes::TReportClientes(QVector<ClienteImpresso> clientes, CabecalhoImpresso cabecalho, DestaqueRelatorio destaque)
    : m_clientes(std::move(clientes)), m_cabecalho(std::move(cabecalho)), m_destaque(destaque)
{
}

QPageLayout TReportClientes::layout() const { return A4Margens15(); }

int TReportClientes::blocosPorPagina(const QRectF& area) const
{
    // The body is the area minus the header, the software footer and 2 mm; the block count is
    // rounded down but kept at least one, so a block may overrun a very short page.
    const double corpo = area.height() - AlturaCabecalho() - AlturaRodapeSoftware() - mm(2);
    return std::max(1, int(corpo / AlturaBloco()));
}

int TReportClientes::paginas(const QRectF& area) const { return Paginas(m_clientes.size(), blocosPorPagina(area)); }

// Takes blocks [pagina * porPagina, that + porPagina), clamped to the vector's size; a page index
// past the last client paints only the header and the footer.
void TReportClientes::pintarPagina(QPainter& p, int pagina, const QRectF& area)
{
    PintarCabecalho(p, area, m_cabecalho, QStringLiteral("RELATÓRIO DE CLIENTES"), pagina);
    const int porPagina = blocosPorPagina(area);
    const int de = pagina * porPagina;
    const int ate = std::min<int>(m_clientes.size(), de + porPagina);
    double y = area.top() + AlturaCabecalho();
    for (int i = de; i < ate; ++i) {
        pintarBloco(p, m_clientes[i], QRectF(area.left(), y, area.width(), AlturaBloco()));
        y += AlturaBloco();
    }
    PintarRodapeSoftware(p, area);
}

void TReportClientes::pintarBloco(QPainter& p, const ClienteImpresso& c, const QRectF& caixa) const
{
    p.save();
    const double x = caixa.left();
    const double w = caixa.width();
    const double h = AlturaLinhaBloco();
    // Each row steps down by the height of one block line; the first row adds 0.4 mm because the
    // name is set in 10 pt bold.
    double y = caixa.top() + mm(1);

    // Name, nickname, code and kind of person.
    Escrever(p, FonteDocumento(10, true), x, y - mm(0.4), c.nome, w * 0.50 - mm(2));
    // The four cells take 50, 24, 12 and 14 percent of the width, which sum to the full width;
    // each cell except the last gives up 2 mm as a gap.
    CampoBloco(p, x + w * 0.50, y, w * 0.24 - mm(2), QString(), c.apelido);
    CampoBloco(p, x + w * 0.74, y, w * 0.12 - mm(2), QString(), c.codigo);
    CampoBloco(p, x + w * 0.86, y, w * 0.14, QString(), c.tipoPessoa, m_destaque == DestaqueRelatorio::TipoPessoa);
    y += h + mm(0.4);

    CampoBloco(p, x, y, w * 0.34 - mm(2), QStringLiteral("Situação:"), c.situacao, m_destaque == DestaqueRelatorio::Situacao);
    CampoBloco(p, x + w * 0.34, y, w * 0.36 - mm(2), QStringLiteral("Grupo:"), c.grupo);
    CampoBloco(p, x + w * 0.70, y, w * 0.30, QStringLiteral("Dt.Cadastro:"), TextoData(c.dataCadastro),
          m_destaque == DestaqueRelatorio::DataCadastro);
    y += h;

    const QString rua = Juntar({c.endereco, c.endNumero}, QStringLiteral(", "));
    // The UF layout is used only in UF-highlight mode with a non-blank state; otherwise the state
    // is joined to the city as "cidade/UF" in the plain address.
    if (m_destaque == DestaqueRelatorio::Uf && !c.uf.trimmed().isEmpty()) {
        // The state after the address in navy bold, kept whole: the address gives way when the line is full.
        const QString local = Juntar({rua, c.endComplemento, c.bairro, c.cidade}, QStringLiteral(" - "));
        // The state's separator depends on what precedes it: "/" after a city (Recife, PE gives
        // "Recife/PE"), " - " after other address parts with no city, and nothing when the address
        // is empty.
        const QString uf = (c.cidade.trimmed().isEmpty() ? (local.isEmpty() ? QString() : QStringLiteral(" - "))
                                                         : QStringLiteral("/")) + c.uf.trimmed();
        const QFont fUf = FonteDocumento(8.5, true);
        const double largUf = QFontMetricsF(fUf).horizontalAdvance(uf);
        const double largLegenda = QFontMetricsF(FonteDocumento(7.5)).horizontalAdvance(QStringLiteral("Endereço: "));
        double usado = largLegenda;
        Escrever(p, FonteDocumento(7.5), x, y + mm(0.3), QStringLiteral("Endereço: "), w, Qt::darkGray);
        // The address is elided to the width left after the caption and the measured state text,
        // so the bold state stays whole at the end of the line.
        usado += Escrever(p, FonteDocumento(8.5), x + usado, y, local, std::max(0.0, w - usado - largUf));
        Escrever(p, fUf, x + usado, y, uf, w - usado, kMarinho);
    } else {
        const QString cidade = Juntar({c.cidade, c.uf}, QStringLiteral("/"));
        CampoBloco(p, x, y, w, QStringLiteral("Endereço:"), Juntar({rua, c.endComplemento, c.bairro, cidade}, QStringLiteral(" - ")));
    }
    y += h;

    CampoBloco(p, x, y, w * 0.60 - mm(2), QStringLiteral("Telefones:"),
          Juntar({c.celular, c.telefone, c.telefoneTrabalho}, QStringLiteral("   ")));
    CampoBloco(p, x + w * 0.60, y, w * 0.40, QStringLiteral("Zap:"), c.redeSocial2);
    y += h;

    CampoBloco(p, x, y, w * 0.50 - mm(2), QStringLiteral("E-mail:"), c.email);
    CampoBloco(p, x + w * 0.50, y, w * 0.26 - mm(2), QStringLiteral("Dt.Nasc/Ativ:"), TextoData(c.dataNascimento),
          m_destaque == DestaqueRelatorio::DataNascimento);
    CampoBloco(p, x + w * 0.76, y, w * 0.24, QStringLiteral("Últ.Compra:"), TextoData(c.ultimaCompra));

    // The thin grey rule 1 mm above the block's bottom separates consecutive clients.
    p.setPen(QPen(Qt::gray, mm(0.15)));
    p.drawLine(QPointF(caixa.left(), caixa.bottom() - mm(1)), QPointF(caixa.right(), caixa.bottom() - mm(1)));
    p.restore();
}

// Built on the first call and cached in the mutable m_tabela; the returned pointer is owned by the
// report, and the cache cannot go stale because m_clientes is set only in the constructor.
const TabelaRelatorio* TReportClientes::tabela() const
{
    if (m_tabela)
        return m_tabela.get();
    using T = ColunaTabela::Tipo;
    auto t = std::make_shared<TabelaRelatorio>();
    t->titulo = QStringLiteral("RELATÓRIO DE CLIENTES");
    // The 21 columns must stay in the same order as the 21 values appended per client below; the
    // three date columns are typed Data.
    const std::pair<const char*, T> colunas[] = {
        {"Nome", T::Texto},         {"Apelido", T::Texto},     {"Código", T::Texto},       {"Tipo de Pessoa", T::Texto},
        {"Situação", T::Texto},     {"Grupo", T::Texto},       {"Endereço", T::Texto},     {"End.Nº", T::Texto},
        {"Complemento", T::Texto},  {"Bairro", T::Texto},      {"Cidade", T::Texto},       {"UF", T::Texto},
        {"CEP", T::Texto},          {"Celular", T::Texto},     {"Telefone", T::Texto},     {"Tel.Trabalho", T::Texto},
        {"WhatsApp", T::Texto},     {"E-mail", T::Texto},      {"Dt.Cadastro", T::Data},   {"Dt.Nascimento", T::Data},
        {"Últ.Compra", T::Data},
    };
    for (const auto& c : colunas)
        t->colunas.append({QString::fromUtf8(c.first), c.second});
    // An invalid date becomes a null QVariant, so the cell is left empty instead of holding an
    // invalid QDate.
    const auto data = [](const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(); };
    t->linhas.reserve(m_clientes.size());
    for (const ClienteImpresso& c : m_clientes)
        t->linhas.append({c.nome, c.apelido, c.codigo, c.tipoPessoa, c.situacao, c.grupo, c.endereco, c.endNumero,
                          c.endComplemento, c.bairro, c.cidade, c.uf, c.cep, c.celular, c.telefone, c.telefoneTrabalho,
                          c.redeSocial2, c.email, data(c.dataCadastro), data(c.dataNascimento), data(c.ultimaCompra)});
    m_tabela = std::move(t);
    return m_tabela.get();
}

// ---------------------------------------------------------------- listing

namespace {
struct ColunaListagem {
    const char* titulo;
    double fracao;
};
// The fractions sum to 1.0, so the six columns fill the width exactly; the order must match the
// values array in pintarPagina.
const ColunaListagem kColunasListagem[] = {
    {"NOME", 0.35}, {"TELEFONE", 0.14}, {"CÓDIGO", 0.09}, {"CELULAR", 0.14}, {"CADASTRO", 0.12}, {"SITUAÇÃO", 0.16},
};
double AlturaLinhaListagem() { return QFontMetricsF(FonteDocumento(8)).height() + mm(0.8); }
// The filter line and the column titles under the page header.
double AlturaTitulosListagem() { return 2 * AlturaLinhaListagem() + mm(3); }
} // namespace

TReportListagemClientes::TReportListagemClientes(QVector<ClienteImpresso> clientes, CabecalhoImpresso cabecalho)
    : m_clientes(std::move(clientes)), m_cabecalho(std::move(cabecalho))
{
}

QPageLayout TReportListagemClientes::layout() const { return A4Margens15(); }

int TReportListagemClientes::linhasPorPagina(const QRectF& area) const
{
    // The titles block is subtracted as well as the header and footer; the count is rounded down
    // and kept at least one.
    const double corpo = area.height() - AlturaCabecalho() - AlturaTitulosListagem() - AlturaRodapeSoftware() - mm(2);
    return std::max(1, int(corpo / AlturaLinhaListagem()));
}

int TReportListagemClientes::paginas(const QRectF& area) const { return Paginas(m_clientes.size(), linhasPorPagina(area)); }

void TReportListagemClientes::pintarPagina(QPainter& p, int pagina, const QRectF& area)
{
    PintarCabecalho(p, area, m_cabecalho, QStringLiteral("LISTAGEM DE CLIENTES"), pagina);
    p.save();
    const double h = AlturaLinhaListagem();
    double y = area.top() + AlturaCabecalho();

    // The filter line keeps its fixed captions.
    {
        const QFont fLegenda = FonteDocumento(8, true);
        const QFont fTexto = FonteDocumento(8);
        double x = area.left();
        // The filter line is chained by adding each piece's returned advance to x, with a 3 mm gap
        // after the bold caption.
        x += Escrever(p, fLegenda, x, y, QStringLiteral("FILTRO"), area.width()) + mm(3);
        x += Escrever(p, fTexto, x, y, QStringLiteral("Tipo de Filtro"), area.width());
        x += Escrever(p, fTexto, x, y, QStringLiteral(" = "), area.width());
        Escrever(p, fTexto, x, y, QStringLiteral("Resultado"), area.width());
        y += h + mm(1);
    }

    const QFont fTitulo = FonteDocumento(8, true);
    const QFont fLinha = FonteDocumento(8);
    double x = area.left();
    for (const ColunaListagem& c : kColunasListagem) {
        Escrever(p, fTitulo, x, y, QString::fromUtf8(c.titulo), area.width() * c.fracao - mm(1.5));
        x += area.width() * c.fracao;
    }
    y += h;
    p.setPen(QPen(Qt::black, mm(0.2)));
    p.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
    // Body rows start 1.8 mm below the title rule, leaving 2 mm of space less the rule's width.
    y += mm(2) - mm(0.2);

    const int porPagina = linhasPorPagina(area);
    const int de = pagina * porPagina;
    // The page's slice is clamped to the vector's size, just as in the report.
    const int ate = std::min<int>(m_clientes.size(), de + porPagina);
    for (int i = de; i < ate; ++i) {
        const ClienteImpresso& c = m_clientes[i];
        // The six values follow the order of kColunasListagem; each is elided to its column width
        // less 1.5 mm.
        const QString valores[] = {c.nome, c.telefone, c.codigo, c.celular, TextoData(c.dataCadastro), c.situacao};
        x = area.left();
        for (int k = 0; k < int(std::size(kColunasListagem)); ++k) {
            const double w = area.width() * kColunasListagem[k].fracao;
            Escrever(p, fLinha, x, y, valores[k], w - mm(1.5));
            x += w;
        }
        y += h;
    }
    p.restore();
    PintarRodapeSoftware(p, area);
}

// ---------------------------------------------------------------- labels

QRectF RetanguloEtiqueta(int posicao)
{
    using namespace etiqueta;
    // The double modulo wraps any position, negative ones included, into 0 .. 29: 31 gives 1,
    // which is column 1, row 0, at x = 4.8 + 1 * (66.7 + 3.1) = 74.6 mm; -1 gives 29, which is
    // column 2, row 9, at y = 12.7 + 9 * 25.4 = 241.3 mm.
    const int i = ((posicao % kPorPagina) + kPorPagina) % kPorPagina;
    const int coluna = i % kColunas;
    const int linha = i / kColunas;
    return QRectF(kMargemLateral + coluna * (kLargura + kEntreColunas), kMargemSuperior + linha * kAltura, kLargura, kAltura);
}

TReportEtiquetas::TReportEtiquetas(QVector<ClienteImpresso> clientes) : m_clientes(std::move(clientes)) {}

QPageLayout TReportEtiquetas::layout() const
{
    using namespace etiqueta;
    // The page margins equal the sheet's outer label margins, so the printable area begins at the
    // top-left label.
    return QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                       QMarginsF(kMargemLateral, kMargemSuperior, kMargemLateral, kMargemInferior), QPageLayout::Millimeter);
}

// The page count depends only on the fixed 30 labels per sheet, not on the area.
int TReportEtiquetas::paginas(const QRectF&) const { return Paginas(m_clientes.size(), etiqueta::kPorPagina); }

void TReportEtiquetas::pintarPagina(QPainter& p, int pagina, const QRectF& area)
{
    using namespace etiqueta;
    p.save();
    const QFont fNome = FonteDocumento(9, true);
    const QFont fTexto = FonteDocumento(8);
    const double hNome = QFontMetricsF(fNome).height();
    const double hTexto = QFontMetricsF(fTexto).height();
    // pagina * 30 picks the first client on the sheet, and i - de gives its position on that
    // sheet.
    const int de = pagina * kPorPagina;
    const int ate = std::min<int>(m_clientes.size(), de + kPorPagina);
    for (int i = de; i < ate; ++i) {
        const ClienteImpresso& c = m_clientes[i];
        // Sheet millimetres to the printable area, whose origin is the top and side margins.
        const QRectF r = RetanguloEtiqueta(i - de);
        // Subtracting the margins turns sheet millimetres into offsets inside the printable area;
        // for position 1 the text starts at 74.6 - 4.8 + 2.5 = 72.3 mm, and the usable width is
        // 66.7 - 5 = 61.7 mm.
        const double x = area.left() + mm(r.left() - kMargemLateral + kRecuo);
        const double largura = mm(kLargura - 2 * kRecuo);
        double y = area.top() + mm(r.top() - kMargemSuperior + kRecuoSuperior);
        Escrever(p, fNome, x, y, c.nome, largura);
        y += hNome;
        QString rua = c.endereco.trimmed();
        // ", Nº: " and the number are added only when the number is non-blank.
        if (!c.endNumero.trimmed().isEmpty())
            rua += QStringLiteral(", Nº: ") + c.endNumero.trimmed();
        Escrever(p, fTexto, x, y, rua, largura);
        y += hTexto;
        Escrever(p, fTexto, x, y, c.bairro, largura);
        y += hTexto;
        QString cidade = c.cidade.trimmed();
        if (!c.uf.trimmed().isEmpty())
            cidade += QStringLiteral(" - ") + c.uf.trimmed();
        // The CEP and "city - UF" are joined with three spaces; a blank CEP leaves only the city
        // part.
        Escrever(p, fTexto, x, y, Juntar({c.cep, cidade}, QStringLiteral("   ")), largura);
    }
    p.restore();
}

// ---------------------------------------------------------------- choice

std::unique_ptr<DocumentoImpresso> ImpressoEscolhido(int codigo, DataSet& ds, const CabecalhoImpresso& cabecalho, int modoTela)
{
    // Any code other than 601, 602 or 603 returns null without showing a message.
    if (codigo != kImpressoRelatorio && codigo != kImpressoListagem && codigo != kImpressoEtiquetas)
        return nullptr;
    // The report is exempt from the empty-set check: with no rows it still builds and prints a
    // single page with only the header and the footer.
    if (codigo != kImpressoRelatorio && (!ds.Active() || ds.IsEmpty())) {
        Msg().informacao(QStringLiteral("Não existem registros para visualização!"));
        return nullptr;
    }
    QVector<ClienteImpresso> clientes = LerClientesImpressos(ds);
    switch (codigo) {
    case kImpressoRelatorio:
        return std::make_unique<TReportClientes>(std::move(clientes), cabecalho, DestaqueDoModo(modoTela));
    case kImpressoListagem: return std::make_unique<TReportListagemClientes>(std::move(clientes), cabecalho);
    // Only 603 can reach the default branch, because the other codes were rejected above.
    default: return std::make_unique<TReportEtiquetas>(std::move(clientes));
    }
}
