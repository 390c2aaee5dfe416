/*
 * Builds the attendance listings. Montar checks the period, and LerAtendimentos reads one joined
 * client/contact query whose filter, status text and order depend on the cobrancas flag. The rows
 * and the profile's trade name become a TReportAtendimentos whose last column holds either the
 * value or the description. The constructor sums the values once. pintarPagina prints the header
 * with the page number, then the lines of the page's range, and the count only on the page with
 * the last row. tabela converts the same rows into a TabelaRelatorio for export and keeps it.
 */
#include "reports/ReportAtendimentos.h"
#include "common/Dinheiro.h"
#include "common/Formatos.h"
#include "common/FuncoesData.h"
#include "common/Mensagens.h"
#include "data/TextoPortugues.h"
#include "data/Conexao.h"
#include "data/TdmCliente.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QSqlQuery>

#include <algorithm>
#include <utility>

// ---------------------------------------------------------------- reading

namespace {
// Accepts a timestamp, a time, or text. Text is trimmed and its first 8 characters are parsed as
// HH:mm:ss: "14:05:30.000" gives 14:05:30, while "9:05" gives an invalid time that prints blank.
QTime HoraDe(const QVariant& v)
{
    if (v.isNull())
        return QTime();
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().time();
    if (v.metaType().id() == QMetaType::QTime)
        return v.toTime();
    return QTime::fromString(v.toString().trimmed().left(8), QStringLiteral("HH:mm:ss"));
}

// Only the trade name is read, because this layout's footer carries no company name.
CabecalhoAtendimentos LerCabecalhoAtendimentos(Conexao& con)
{
    CabecalhoAtendimentos c;
    c.nomeFantasia = LerPerfilRelatorio(con).nomeFantasia;
    return c;
}

// Named columns: with "a.*, c.*" both tables' ID reach the layout and the client's would print as the
// attendance number. The period is bound as instant numbers from the first day's 00:00:00 up to (not
// including) the next day's after the last one, so an attendance at 23:59:30 on the last day is listed.
QVector<LinhaAtendimento> LerAtendimentos(Conexao& con, bool cobrancas, const QString& situacao, const QDate& de,
                                          const QDate& ate)
{
    Parametros params;
    QString filtro;
    if (!cobrancas && !situacao.isEmpty() && situacao != QLatin1String("Todos")) {
        filtro = QStringLiteral("(c.situacao = :Situacao) AND ");
        params.append({QStringLiteral("Situacao"), situacao});
    }
    params.append({QStringLiteral("Inicio"), DataHoraNumeroCampos(de, QTime(0, 0))});
    // Example: de = ate = D binds D 00:00:00 and D+1 00:00:00, and the strict < keeps D+1's
    // midnight out.
    params.append({QStringLiteral("Fim"), DataHoraNumeroCampos(ate.addDays(1), QTime(0, 0))});
    // In 2.2 the database upper-cases the status, aliased situacaoatd and read back as column 5.
    const QString situacaoAtd = cobrancas ? QStringLiteral("UPPER(c.situacao)") : QStringLiteral("c.situacao");
    // valortotal2 > 0 also excludes null values, because a comparison with NULL is not true in
    // SQL.
    const QString valor = cobrancas ? QStringLiteral("AND (c.valortotal2 > 0) ") : QString();
    const QString nome = OrdemNomeCliente(con.motor(), QStringLiteral("a"));
    // Only 2.1 sorts by status before client name; c.id is the final tiebreaker in both orders.
    const QString ordem = cobrancas ? QStringLiteral("ORDER BY c.datafull, c.horacontato, %1, c.id").arg(nome)
                                    : QStringLiteral("ORDER BY c.datafull, c.horacontato, c.situacao, %1, c.id").arg(nome);
    const QString sql = QStringLiteral("SELECT c.id, c.datacontato, c.horacontato, c.motivocontato, a.nome, ") + situacaoAtd
                        + QStringLiteral(R"( AS situacaoatd, c.valortotal2, c.descricao
FROM cliente a
INNER JOIN contato c ON c.idcliente = a.id
WHERE )") + filtro + QStringLiteral("(c.datafull >= :Inicio) AND (c.datafull < :Fim) ") + valor + ordem;

    QVector<LinhaAtendimento> r;
    QSqlQuery q = con.Consultar(sql, params);
    while (q.next()) {
        LinhaAtendimento l;
        l.id = q.value(0).toLongLong();
        l.data = DataDoValor(q.value(1));
        l.hora = HoraDe(q.value(2));
        l.tipo = q.value(3).toString();
        l.cliente = q.value(4).toString();
        l.situacao = q.value(5).toString();
        // A null value counts as 0, as the line's comment states.
        l.valor = q.value(6).isNull() ? 0 : CentavosDe(q.value(6).toDouble());
        l.descricao = q.value(7).toString();
        r.append(std::move(l));
    }
    return r;
}

std::unique_ptr<TReportAtendimentos> Montar(TdmCliente& dm, bool cobrancas, const QString& situacao, const QDate& de,
                                            const QDate& ate)
{
    // The period is checked before any database access: an invalid date, or ate earlier than de,
    // shows "Data inválida" and returns null.
    if (!de.isValid() || !ate.isValid() || ate < de) {
        Msg().erro(QStringLiteral("Data inválida"));
        return nullptr;
    }
    QVector<LinhaAtendimento> linhas;
    CabecalhoAtendimentos cab;
    try {
        Conexao& con = dm.conexaoPrincipal();
        linhas = LerAtendimentos(con, cobrancas, situacao, de, ate);
        // With no rows the profile is never read; a database error in either query is shown and
        // also returns null.
        if (linhas.isEmpty()) {
            Msg().informacao(QStringLiteral("Não existem registros para impressão."));
            return nullptr;
        }
        cab = LerCabecalhoAtendimentos(con);
    } catch (const ErroBanco& e) {
        Msg().erro(e.mensagem);
        return nullptr;
    }
    // The flag selects both the title and the last column: the value for 2.2, the description for
    // 2.1.
    if (cobrancas)
        return std::make_unique<TReportAtendimentos>(QStringLiteral("RELATÓRIO DE ATENDIMENTOS - FINANCEIRO"),
                                                     std::move(linhas), std::move(cab), ColunaAtendimento::Valor);
    return std::make_unique<TReportAtendimentos>(QStringLiteral("RELATÓRIO DE ATENDIMENTOS"), std::move(linhas),
                                                 std::move(cab), ColunaAtendimento::Descricao);
}
} // namespace

std::unique_ptr<TReportAtendimentos> RelatorioAtendimentos(TdmCliente& dm, const QString& situacao, const QDate& de,
                                                           const QDate& ate)
{
    return Montar(dm, false, situacao, de, ate);
}

std::unique_ptr<TReportAtendimentos> RelatorioCobrancas(TdmCliente& dm, const QDate& de, const QDate& ate)
{
    return Montar(dm, true, QString(), de, ate);
}

// ---------------------------------------------------------------- layout

namespace {
using Coluna = DocumentoTabular::Coluna;
// Both column sets have seven entries whose fractions add up to 1.00, so one count and one cell
// array fit either layout.
constexpr int kNumColunasAtend = 7;
const Coluna kColunasValor[kNumColunasAtend] = {
    {"Nº Atend.", 0.09, false}, {"Data", 0.10, false}, {"Hora", 0.07, false},        {"Tipo", 0.15, false},
    {"Cliente", 0.28, false},   {"Situação", 0.14, false}, {"Vlr. Cobrado", 0.17, true},
};
// The description needs the room the value leaves.
const Coluna kColunasDescricao[kNumColunasAtend] = {
    {"Nº Atend.", 0.09, false}, {"Data", 0.10, false}, {"Hora", 0.07, false},     {"Tipo", 0.13, false},
    {"Cliente", 0.24, false},   {"Situação", 0.12, false}, {"Descrição", 0.25, false},
};

// An unreadable or missing time prints as an empty cell.
QString TextoHora(const QTime& t) { return t.isValid() ? t.toString(FormatoHora()) : QString(); }
} // namespace

// Reserves one summary line. m_total is summed in the description layout too, where it is only
// available through total() and never printed.
TReportAtendimentos::TReportAtendimentos(QString tituloRelatorio, QVector<LinhaAtendimento> linhas,
                                         CabecalhoAtendimentos cabecalho, ColunaAtendimento coluna)
    : DocumentoTabular(1), m_titulo(std::move(tituloRelatorio)), m_linhas(std::move(linhas)),
      m_cabecalho(std::move(cabecalho)), m_coluna(coluna)
{
    for (const LinhaAtendimento& l : m_linhas)
        m_total += l.valor;
}

TReportAtendimentos::~TReportAtendimentos() = default;

void TReportAtendimentos::pintarPagina(QPainter& p, int pagina, const QRectF& area)
{
    // m_coluna alone selects the column set, the last cell's text and whether the total is drawn.
    const bool comValor = m_coluna == ColunaAtendimento::Valor;
    const Coluna* colunas = comValor ? kColunasValor : kColunasDescricao;
    p.save();
    p.setPen(Qt::black);
    const QFont fLegenda = FonteDocumento(7);
    const QFont fEmpresa = FonteDocumento(9, true);
    const QFont fTexto = FonteDocumento(8);
    const double h = alturaLinha();

    // Page header.
    double y = pintarTitulo(p, area, m_titulo);
    const double hLegenda = QFontMetricsF(fLegenda).height();
    const double hEmpresa = QFontMetricsF(fEmpresa).height();
    // The header has three slots: the page number, 15 mm at the far right; the date, 32 mm to its
    // left; the trade name, the remaining width less 2 mm.
    const double largPagina = mm(15);
    const double largData = mm(32);
    const double xData = area.right() - largPagina - largData;
    const double xPagina = area.right() - largPagina;
    escrever(p, fLegenda, QRectF(area.left(), y, xData - area.left(), hLegenda), QStringLiteral("EMPRESA / NOME"), Qt::AlignLeft);
    escrever(p, fLegenda, QRectF(xData, y, largData, hLegenda), QStringLiteral("DATA/HORA"), Qt::AlignLeft);
    escrever(p, fLegenda, QRectF(xPagina, y, largPagina, hLegenda), QStringLiteral("PÁGINA"), Qt::AlignLeft);
    y += hLegenda;
    escrever(p, fEmpresa, QRectF(area.left(), y, xData - area.left() - mm(2), hEmpresa), m_cabecalho.nomeFantasia,
             Qt::AlignLeft);
    escrever(p, fTexto, QRectF(xData, y, largData, hEmpresa),
             m_cabecalho.emissao.toString(FormatoData() + QLatin1Char(' ') + FormatoHora()), Qt::AlignLeft);
    // pagina is 0-based, so the first page prints 1.
    escrever(p, fTexto, QRectF(xPagina, y, largPagina, hEmpresa), QString::number(pagina + 1), Qt::AlignLeft);
    y += hEmpresa + mm(0.5);
    pintarTitulosColunas(p, area, y, colunas, kNumColunasAtend);
    // Detail lines always start at the fixed header height, so they match linhasDaPagina's count
    // per page.
    y = area.top() + alturaCabecalho();

    // Detail lines.
    const auto [de, ate] = linhasDaPagina(pagina, area);
    for (int i = de; i < ate; ++i) {
        const LinhaAtendimento& l = m_linhas[i];
        const QString valores[kNumColunasAtend] = {
            QString::number(l.id), textoData(l.data), TextoHora(l.hora), l.tipo, l.cliente, l.situacao,
            comValor ? numero(l.valor) : l.descricao,
        };
        pintarCelulas(p, fonteLinha(), area, y, colunas, valores, kNumColunasAtend);
        y += h;
    }

    // Summary after the last line.
    if (ate == m_linhas.size()) {
        y = pintarResumo(p, area, y, QStringLiteral("Qtde. pedidos:"), m_linhas.size());
        if (comValor) {
            // The 40 mm box ends at the value column's right edge. That column is about 30 mm wide
            // (0.17 of 180 mm), so a long total can spill left.
            const QRectF c = celula(colunas, area, kNumColunasAtend - 1, y, h);
            escrever(p, fonteResumo(), QRectF(c.right() - mm(40), y, mm(40), h), FormatarReais(m_total), Qt::AlignRight);
        }
    }

    // The footer is the software's only, with no company name.
    PintarRodapeSoftware(p, area);
    p.restore();
}

// Built on the first call and kept in the mutable m_tabela. The column titles are written here,
// not taken from the kColunas arrays, so a title change must be made in both places.
const TabelaRelatorio* TReportAtendimentos::tabela() const
{
    if (m_tabela)
        return m_tabela.get();
    using T = ColunaTabela::Tipo;
    const bool comValor = m_coluna == ColunaAtendimento::Valor;
    auto t = std::make_unique<TabelaRelatorio>();
    t->titulo = m_titulo;
    t->colunas = {{QStringLiteral("Nº Atend."), T::Inteiro}, {QStringLiteral("Data"), T::Data},
                  {QStringLiteral("Hora"), T::Hora},         {QStringLiteral("Tipo"), T::Texto},
                  {QStringLiteral("Cliente"), T::Texto},     {QStringLiteral("Situação"), T::Texto},
                  comValor ? ColunaTabela{QStringLiteral("Vlr. Cobrado"), T::Dinheiro}
                           : ColunaTabela{QStringLiteral("Descrição"), T::Texto}};
    t->linhas.reserve(m_linhas.size());
    // Invalid dates or times become null so their exported cells are empty.
    const auto nulo = [](bool valido, const QVariant& v) { return valido ? v : QVariant(); };
    for (const LinhaAtendimento& l : m_linhas)
        t->linhas.append({l.id, nulo(l.data.isValid(), l.data), nulo(l.hora.isValid(), l.hora), l.tipo, l.cliente,
                          l.situacao, comValor ? QVariant(l.valor) : QVariant(l.descricao)});
    // The summary row is sized to the seven columns: label in the first, count in the second, and
    // the total only in the value layout.
    QVariantList resumo(t->colunas.size());
    resumo[0] = QStringLiteral("Qtde. pedidos:");
    resumo[1] = qint64(m_linhas.size());
    if (comValor)
        resumo[kNumColunasAtend - 1] = m_total;
    t->totais.append(resumo);
    m_tabela = std::move(t);
    return m_tabela.get();
}
