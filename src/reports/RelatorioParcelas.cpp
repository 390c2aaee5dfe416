/*
 * Builds the two installment listings. LerParcelas runs one joined query over client, contact and
 * installment rows for a due-date range and turns each row into a LinhaParcela with amounts in
 * cents. Montar wraps those rows and the profile header into a TReportParcelas, or shows a message
 * and returns null. The document sums values and paid amounts once in its constructor, and
 * pintarPagina draws each page from DocumentoTabular's helpers. tabela builds the same rows once
 * as a TabelaRelatorio for export and keeps it.
 */
#include "reports/RelatorioParcelas.h"
#include "billing/Parcelas.h"
#include "common/Dinheiro.h"
#include "common/Formatos.h"
#include "common/Mensagens.h"
#include "data/TextoPortugues.h"
#include "data/Conexao.h"
#include "data/TdmCliente.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <utility>

// ---------------------------------------------------------------- reading

namespace {
// Copies both names from the profile; emissao keeps its default, the moment c is constructed here,
// which is after the installments were read.
CabecalhoParcelas LerCabecalho(Conexao& con)
{
    const PerfilRelatorio perfil = LerPerfilRelatorio(con);
    CabecalhoParcelas c;
    c.nomeFantasia = perfil.nomeFantasia;
    c.empresa = perfil.empresa;
    return c;
}

// One statement for both listings; the status condition and the period are bound values.
QVector<LinhaParcela> LerParcelas(Conexao& con, SituacaoParcelas situacao, const QDate& de, const QDate& ate,
                                  bool maiusculas)
{
    // For Todas the filter stays empty and the statement has no :Situacao placeholder. Both other
    // cases compare against "pendente", so Recebidas means any status other than pendente.
    QString filtro;
    Parametros params;
    if (situacao == SituacaoParcelas::Pendentes)
        filtro = QStringLiteral("(cb.situacao = :Situacao) AND ");
    else if (situacao == SituacaoParcelas::Recebidas)
        filtro = QStringLiteral("(cb.situacao <> :Situacao) AND ");
    // Situacao is bound only when the filter text uses it, so the bound names always match the
    // placeholders in the statement.
    if (!filtro.isEmpty())
        params.append({QStringLiteral("Situacao"), QStringLiteral("pendente")});
    params.append({QStringLiteral("De"), de});
    params.append({QStringLiteral("Ate"), ate});
    // The inner joins leave out clients without a contact or an installment. BETWEEN includes both
    // ends. The trailing cb.id keeps a fixed order among installments with the same due date and
    // client name.
    const QString sql = QStringLiteral(R"(SELECT a.nome, a.celular, cb.id, cb.numparcela, cb.datavencto, cb.datarecbto,
  cb.valor, cb.valorpago, cb.situacao
FROM cliente a
INNER JOIN contato ct ON ct.idcliente = a.id
INNER JOIN cobranca cb ON cb.idcontato = ct.id
WHERE )") + filtro + QStringLiteral(R"((cb.datavencto BETWEEN :De AND :Ate)
ORDER BY cb.datavencto, )") + OrdemNomeCliente(con.motor(), QStringLiteral("a")) + QStringLiteral(", cb.id");

    QVector<LinhaParcela> r;
    QSqlQuery q = con.Consultar(sql, params);
    while (q.next()) {
        LinhaParcela l;
        l.nome = q.value(0).toString();
        l.celular = q.value(1).toString();
        l.id = q.value(2).toLongLong();
        l.numParcela = q.value(3).toString();
        l.vencimento = DataDoValor(q.value(4));
        l.recebimento = DataDoValor(q.value(5));
        // A null amount counts as 0 instead of going through the double conversion.
        l.valor = q.value(6).isNull() ? 0 : CentavosDe(q.value(6).toDouble());
        // A reversed installment keeps the amount once paid: only a received one counts it.
        l.recebida = ParcelaRecebida(q.value(8).toString());
        // The condition is (!recebida || null) ? 0 : amount. A row whose status is not received
        // adds nothing to m_totalPago, even when valorpago holds a number.
        l.valorPago = !l.recebida || q.value(7).isNull() ? 0 : CentavosDe(q.value(7).toDouble());
        // Only the day listing passes maiusculas. recebida was already derived from the
        // unconverted status on the line above, so upper-casing affects only the printed text.
        l.situacao = maiusculas ? q.value(8).toString().toUpper() : q.value(8).toString();
        r.append(std::move(l));
    }
    return r;
}

// Catching ErroBanco here covers both the installment query and the profile query; either failure
// shows its message and yields null.
std::unique_ptr<TReportParcelas> Montar(TdmCliente& dm, SituacaoParcelas situacao, const QDate& de, const QDate& ate,
                                        bool doDia, const QString& titulo)
{
    QVector<LinhaParcela> linhas;
    CabecalhoParcelas cab;
    try {
        Conexao& con = dm.conexaoPrincipal();
        linhas = LerParcelas(con, situacao, de, ate, doDia);
        // The empty check comes before the header is read, so an empty period never queries the
        // profile.
        if (linhas.isEmpty()) {
            Msg().informacao(QStringLiteral("Não existem registros para impressão."));
            return nullptr;
        }
        cab = LerCabecalho(con);
    } catch (const ErroBanco& e) {
        Msg().erro(e.mensagem);
        return nullptr;
    }
    // The rows and header are moved into the document, whose constructor computes the two sums.
    return std::make_unique<TReportParcelas>(titulo, std::move(linhas), std::move(cab));
}
} // namespace

std::unique_ptr<TReportParcelas> RelatorioParcelas(TdmCliente& dm, SituacaoParcelas situacao, const QDate& de,
                                                   const QDate& ate)
{
    const QString titulo = QStringLiteral("RELATÓRIO DE PARCELAS  -  Período: ") + de.toString(FormatoData())
                           + QStringLiteral(" à ") + ate.toString(FormatoData());
    return Montar(dm, situacao, de, ate, false, titulo);
}

std::unique_ptr<TReportParcelas> RelatorioVencimentosDoDia(TdmCliente& dm, const QDate& hoje)
{
    // Passes hoje as both ends of the BETWEEN range with no status filter, and sets maiusculas so
    // the status prints in upper case.
    return Montar(dm, SituacaoParcelas::Todas, hoje, hoje, true,
                  QStringLiteral("RELATÓRIO DE PARCELAS DO DIA : ") + hoje.toString(FormatoData()));
}

// ---------------------------------------------------------------- layout

namespace {
// The fractions add up to 1.00, so the nine columns span the whole width. The printed cells and
// tabela() use this same order; the summary writes its sums under the last two columns.
const DocumentoTabular::Coluna kColunas[] = {
    {"Parcela", 0.08, false}, {"Recibo", 0.07, false}, {"Dt.Vencto", 0.10, false},
    {"Dt.Pagto", 0.10, false}, {"Cliente", 0.21, false}, {"Celular", 0.15, false},
    {"Situação", 0.11, false}, {"Valor", 0.09, true},    {"Vrl.Pago", 0.09, true},
};
constexpr int kNumColunas = int(std::size(kColunas));
} // namespace

// The summary takes two lines: the count with the sum of the values, the sum paid under it.
TReportParcelas::TReportParcelas(QString tituloRelatorio, QVector<LinhaParcela> linhas, CabecalhoParcelas cabecalho)
    : DocumentoTabular(2), m_titulo(std::move(tituloRelatorio)), m_linhas(std::move(linhas)),
      m_cabecalho(std::move(cabecalho))
{
    // The sums are computed once here. valorPago is already 0 for installments that are not
    // received, so m_totalPago counts only received ones.
    for (const LinhaParcela& l : m_linhas) {
        m_totalValor += l.valor;
        m_totalPago += l.valorPago;
    }
}

void TReportParcelas::pintarPagina(QPainter& p, int pagina, const QRectF& area)
{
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
    // A 40 mm date/time slot sits at the right edge; the trade name gets the rest, less a 2 mm
    // gap.
    const double largData = mm(40);
    escrever(p, fLegenda, QRectF(area.left(), y, area.width() - largData, hLegenda), QStringLiteral("EMPRESA / NOME"),
             Qt::AlignLeft);
    escrever(p, fLegenda, QRectF(area.right() - largData, y, largData, hLegenda), QStringLiteral("DATA/HORA"), Qt::AlignLeft);
    y += hLegenda;
    escrever(p, fEmpresa, QRectF(area.left(), y, area.width() - largData - mm(2), hEmpresa), m_cabecalho.nomeFantasia,
             Qt::AlignLeft);
    escrever(p, fTexto, QRectF(area.right() - largData, y, largData, hEmpresa),
             m_cabecalho.emissao.toString(FormatoData() + QLatin1Char(' ') + FormatoHora()), Qt::AlignLeft);
    y += hEmpresa + mm(0.5);
    pintarTitulosColunas(p, area, y, kColunas, kNumColunas);
    // Detail lines always start at the fixed header height rather than after the measured rows, so
    // they match what linhasDaPagina assumes when it counts lines per page.
    y = area.top() + alturaCabecalho();

    // Detail lines.
    const auto [de, ate] = linhasDaPagina(pagina, area);
    for (int i = de; i < ate; ++i) {
        const LinhaParcela& l = m_linhas[i];
        const QString valores[kNumColunas] = {
            l.numParcela, QString::number(l.id), textoData(l.vencimento), textoData(l.recebimento), l.nome,
            l.celular, l.situacao, numero(l.valor), l.recebida ? numero(l.valorPago) : QString(),
        };
        pintarCelulas(p, fonteLinha(), area, y, kColunas, valores, kNumColunas);
        y += h;
    }

    // Summary after the last line.
    if (ate == m_linhas.size()) {
        // The value sum goes on the returned line and the paid sum one line lower, the two lines
        // requested by DocumentoTabular(2).
        y = pintarResumo(p, area, y, QStringLiteral("Qtde. parcelas:"), m_linhas.size());
        // The sums may be wider than their columns: each ends at its column's right edge.
        const QFont fResumo = fonteResumo();
        const QRectF cValor = celula(kColunas, area, kNumColunas - 2, y, h);
        const QRectF cPago = celula(kColunas, area, kNumColunas - 1, y, h);
        // On A4 with 15 mm margins the Valor column is about 16 mm wide (0.09 of 180 mm), so the
        // 30 mm box extends left into the neighbouring column.
        escrever(p, fResumo, QRectF(cValor.right() - mm(30), y, mm(30), h), FormatarReais(m_totalValor), Qt::AlignRight);
        escrever(p, fResumo, QRectF(cPago.right() - mm(30), y + h, mm(30), h), FormatarReais(m_totalPago),
                 Qt::AlignRight);
    }

    // Page footer: the software's, with the company's name at the right.
    PintarRodapeSoftware(p, area);
    const double hRodape = QFontMetricsF(fTexto).height();
    // The company name occupies the right half of the area, 1 mm below the top of the software
    // footer band.
    escrever(p, fTexto, QRectF(area.left() + area.width() / 2, area.bottom() - AlturaRodapeSoftware() + mm(1),
                               area.width() / 2, hRodape),
             m_cabecalho.empresa, Qt::AlignRight);
    p.restore();
}

// The table is built on the first call and kept in the mutable m_tabela; the returned pointer
// stays valid while the document exists.
const TabelaRelatorio* TReportParcelas::tabela() const
{
    if (m_tabela)
        return m_tabela.get();
    using T = ColunaTabela::Tipo;
    auto t = std::make_shared<TabelaRelatorio>();
    t->titulo = m_titulo;
    // One type per kColunas entry, in the same order; Recibo holds the numeric installment id.
    const T tipos[kNumColunas] = {T::Texto, T::Inteiro, T::Data, T::Data, T::Texto, T::Texto, T::Texto, T::Dinheiro, T::Dinheiro};
    for (int k = 0; k < kNumColunas; ++k)
        t->colunas.append({QString::fromUtf8(kColunas[k].titulo), tipos[k]});
    // Invalid dates (an open installment's recebimento) become null so the exported cell is empty.
    const auto data = [](const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(); };
    t->linhas.reserve(m_linhas.size());
    for (const LinhaParcela& l : m_linhas)
        t->linhas.append({l.numParcela, l.id, data(l.vencimento), data(l.recebimento), l.nome, l.celular, l.situacao,
                          l.valor, l.recebida ? QVariant(l.valorPago) : QVariant()});
    // The export puts the whole summary on one row: label, count, and both sums under their
    // columns, with the other cells null. The printed page spreads the same summary over two
    // lines.
    QVariantList resumo(kNumColunas);
    resumo[0] = QStringLiteral("Qtde. parcelas:");
    resumo[1] = qint64(m_linhas.size());
    resumo[kNumColunas - 2] = m_totalValor;
    resumo[kNumColunas - 1] = m_totalPago;
    t->totais.append(resumo);
    m_tabela = std::move(t);
    return m_tabela.get();
}
