/*
 * Builds and draws the cash receipt of one installment. ReciboDaParcela copies the current rows of
 * the profile, client and installment datasets into a DadosRecibo. The constructor then fixes the
 * stated amount and its words once. pintarPagina splits the printable area into two equal boxes
 * above the software footer and draws the same content in each through pintarVia. pintarVia lays
 * text out from the top with a running y and anchors the bar code and the Pix QR code to the
 * bottom of its box.
 */
#include "billing/TReportRecibo.h"
#include "billing/CodigoBarras.h"
#include "billing/Parcelas.h"
#include "common/Dinheiro.h"
#include "common/Extenso.h"
#include "common/Formatos.h"
#include "common/FuncoesQRCode.h"
#include "data/DataSet.h"
#include "data/TdmCliente.h"

#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>

#include <utility>

// ParcelaRecebida decides from the situation text; both amounts are already in cents.
qint64 ValorDoRecibo(const DadosRecibo& d)
{
    return ParcelaRecebida(d.situacao) ? d.valorPago : d.valor;
}

DadosRecibo ReciboDaParcela(DataSet& cobranca, DataSet& cliente, DataSet& perfil)
{
    DadosRecibo d;
    d.emissao = QDateTime::currentDateTime();
    // A closed or empty dataset adds nothing, so its fields keep their defaults.
    auto atual = [](DataSet& ds) { return ds.Active() && !ds.IsEmpty(); };
    if (atual(perfil)) {
        d.nomeFantasia = perfil.FieldByName(QStringLiteral("NOMEFANTASIA")).asString();
        d.celular = perfil.FieldByName(QStringLiteral("CELULAR")).asString();
        d.telefone = perfil.FieldByName(QStringLiteral("TELEFONE")).asString();
        d.site = perfil.FieldByName(QStringLiteral("SITE")).asString();
        d.cnpj = perfil.FieldByName(QStringLiteral("CNPJ")).asString();
    }
    if (atual(cliente))
        d.nome = cliente.FieldByName(QStringLiteral("NOME")).asString();
    if (atual(cobranca)) {
        d.id = cobranca.FieldByName(QStringLiteral("ID")).asInt64();
        // Amounts come as floating point and are turned into whole cents by CentavosDe.
        d.valor = CentavosDe(cobranca.FieldByName(QStringLiteral("VALOR")).asFloat());
        d.valorPago = CentavosDe(cobranca.FieldByName(QStringLiteral("VALORPAGO")).asFloat());
        d.situacao = cobranca.FieldByName(QStringLiteral("SITUACAO")).asString();
        d.referente = cobranca.FieldByName(QStringLiteral("REFERENTE")).asString();
        d.vencimento = cobranca.FieldByName(QStringLiteral("DATAVENCTO")).asDate();
        d.recebimento = cobranca.FieldByName(QStringLiteral("DATARECBTO")).asDate();
    }
    return d;
}

DadosRecibo ReciboDaParcelaAtual(TdmCliente& dm)
{
    return ReciboDaParcela(*dm.tbCobranca, *dm.tbCliente, *dm.tbPerfil);
}

TReportRecibo::TReportRecibo(DadosRecibo dados) : m_dados(std::move(dados))
{
    // The amount must be set before its words are derived from it; both copies then print the same
    // two values.
    m_valor = ValorDoRecibo(m_dados);
    m_extenso = ValorPorExtenso(m_valor);
}

QPageLayout TReportRecibo::layout() const
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                       QPageLayout::Millimeter);
}

void TReportRecibo::pintarPagina(QPainter& p, int, const QRectF& area)
{
    const double rodape = AlturaRodapeSoftware();
    const double entreVias = mm(8);
    // Each copy gets half of what remains after the footer, a 3 mm gap and the 8 mm between
    // copies. For example a 267 mm area with a 10 mm footer gives (267 − 10 − 3 − 8) / 2 = 123 mm
    // per copy.
    const double altura = (area.height() - rodape - mm(3) - entreVias) / 2;
    const QRectF via1(area.left(), area.top(), area.width(), altura);
    const QRectF via2(area.left(), via1.bottom() + entreVias, area.width(), altura);
    pintarVia(p, via1, QStringLiteral("[Controle Interno]"));
    pintarVia(p, via2, QStringLiteral("Via do Cliente"));

    // Where the page is cut between the two copies.
    p.save();
    p.setPen(QPen(Qt::gray, mm(0.2), Qt::DashLine));
    // Halfway down the gap, 4 mm below the upper box.
    const double corte = via1.bottom() + entreVias / 2;
    p.drawLine(QPointF(area.left(), corte), QPointF(area.right(), corte));
    // save and restore keep the dashed grey pen from reaching the footer.
    p.restore();

    PintarRodapeSoftware(p, area);
}

namespace {
// One line of text with its top at y; returns the line's height.
double EscreverLinha(QPainter& p, const QFont& f, double x, double y, const QString& texto)
{
    // drawText takes a baseline, so the ascent is added to place the top of the line at y.
    const QFontMetricsF m(f);
    p.setFont(f);
    p.drawText(QPointF(x, y + m.ascent()), texto);
    return m.height();
}

// The same cut to a width with an ellipsis.
double EscreverLinha(QPainter& p, const QFont& f, double x, double y, const QString& texto, double largura)
{
    const QFontMetricsF m(f);
    return EscreverLinha(p, f, x, y, m.elidedText(texto, Qt::ElideRight, largura));
}

// Right-aligned at `direita`.
double LinhaDireita(QPainter& p, const QFont& f, double direita, double y, const QString& texto)
{
    const QFontMetricsF m(f);
    // The text starts one advance-width left of direita, so its right edge lands on direita.
    return EscreverLinha(p, f, direita - m.horizontalAdvance(texto), y, texto);
}

// A blank CNPJ, or one holding "0", is not printed; the profile screen's tooltip tells the user to
// type 0 to hide it.
bool ImprimeCnpj(const QString& cnpj)
{
    const QString c = cnpj.trimmed();
    return !c.isEmpty() && c != QLatin1String("0");
}
} // namespace

void TReportRecibo::pintarVia(QPainter& p, const QRectF& caixa, const QString& marca) const
{
    // Everything changed on the painter in here is undone by the matching restore at the end, pen
    // and font included.
    p.save();
    p.setPen(QPen(Qt::black, mm(0.3)));
    p.setBrush(Qt::NoBrush);
    p.drawRect(caixa);
    p.setPen(Qt::black);

    const double x = caixa.left() + mm(4);
    const double direita = caixa.right() - mm(4);
    const double largura = direita - x;
    // y is the top of the next line; each writer returns the height used, which advances it.
    double y = caixa.top() + mm(3);

    const QFont legenda = FonteDocumento(7);
    const QFont normal = FonteDocumento(9);
    const QFont negrito = FonteDocumento(9, true);
    const QFont valor = FonteDocumento(10);
    const QFont destaque = FonteDocumento(11, true);
    const QFont grande = FonteDocumento(20, true);

    // Copy marker at the top right; the company line keeps clear of it.
    QFont fMarca = FonteDocumento(8);
    fMarca.setItalic(true);
    // The marker is measured so that the company line can stop 4 mm short of it.
    const double larguraMarca = QFontMetricsF(fMarca).horizontalAdvance(marca);
    LinhaDireita(p, fMarca, direita, y, marca);

    // Company: trade name, mobile and phone on one line.
    {
        double cx = x;
        const double limite = direita - larguraMarca - mm(4);
        const QFontMetricsF mNome(destaque), mFone(negrito);
        // The trade name is elided first and may take the whole line. The phones get what is left,
        // and std::max keeps that width from going negative.
        const QString nome = mNome.elidedText(m_dados.nomeFantasia, Qt::ElideRight, limite - cx);
        p.setFont(destaque);
        p.drawText(QPointF(cx, y + mNome.ascent()), nome);
        cx += mNome.horizontalAdvance(nome);
        p.setFont(negrito);
        // Blank phones are skipped along with their 4 mm gap, so a missing mobile leaves no hole.
        for (const QString& fone : {m_dados.celular, m_dados.telefone}) {
            if (fone.trimmed().isEmpty())
                continue;
            cx += mm(4);
            const QString t = mFone.elidedText(fone.trimmed(), Qt::ElideRight, std::max(0.0, limite - cx));
            // Phones use the name's baseline so the two font sizes share one line.
            p.drawText(QPointF(cx, y + mNome.ascent()), t);
            cx += mFone.horizontalAdvance(t);
        }
        y += mNome.height();
    }
    y += EscreverLinha(p, normal, x, y, m_dados.site, largura);
    // The line is written even when the CNPJ is hidden, so the layout below does not move.
    y += EscreverLinha(p, negrito, x, y, ImprimeCnpj(m_dados.cnpj) ? m_dados.cnpj.trimmed() : QString(), largura);
    y += mm(2);

    // "RECIBO" and the amount on one line.
    EscreverLinha(p, grande, x, y, QStringLiteral("RECIBO"));
    // Only the right-hand amount advances y; "RECIBO" uses the same font on the same line.
    y += LinhaDireita(p, grande, direita, y, FormatarReais(m_valor));
    y += mm(2);

    y += EscreverLinha(p, legenda, x, y, QStringLiteral("RECEBI (EMOS) DE"));
    y += EscreverLinha(p, destaque, x, y, m_dados.nome, largura) + mm(1.5);

    y += EscreverLinha(p, legenda, x, y, QStringLiteral("A IMPORTÂNCIA DE"));
    {
        // Long amounts take a second line.
        const QFontMetricsF m(valor);
        // The box is always two lines high, so the next block starts in the same place whatever
        // the length of the words.
        const QRectF caixaExtenso(x, y, largura, 2 * m.height());
        p.setFont(valor);
        p.drawText(caixaExtenso, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, m_extenso);
        y += caixaExtenso.height() + mm(2);
    }

    // Reference, number and dates, captions over values.
    struct Coluna {
        QString legenda;
        QString valor;
        double fracao;
    };
    // The fractions add up to 1.0 (0.46 + 0.16 + 0.19 + 0.19), so the four columns fill the width;
    // each value is elided to its column less 2 mm.
    const Coluna colunas[] = {
        {QStringLiteral("REFERENTE"), m_dados.referente, 0.46},
        {QStringLiteral("NÚMERO"), QString::number(m_dados.id), 0.16},
        {QStringLiteral("DT.VENCIMENTO"), m_dados.vencimento.toString(FormatoData()), 0.19},
        {QStringLiteral("DT.RECEBIMENTO"), m_dados.recebimento.toString(FormatoData()), 0.19},
    };
    double cx = x;
    const double hLegenda = QFontMetricsF(legenda).height();
    for (const Coluna& c : colunas) {
        const double w = largura * c.fracao;
        EscreverLinha(p, legenda, cx, y, c.legenda);
        EscreverLinha(p, valor, cx, y + hLegenda, c.valor, w - mm(2));
        cx += w;
    }
    // One row height for all columns: the caption line plus the value line.
    y += hLegenda + QFontMetricsF(valor).height() + mm(1.5);

    // Date and time of printing.
    LinhaDireita(p, normal, direita, y, m_dados.emissao.toString(FormatoData() + QLatin1Char(' ') + FormatoHora()));

    // Items anchored to the bottom are placed upward from here, 3 mm above the box edge, however
    // far the text went.
    const double base = caixa.bottom() - mm(3);

    // Installment number as a bar code, its digits beneath.
    {
        const double hDigitos = QFontMetricsF(normal).height();
        // A 55 × 12 mm bar area, with room for its digits below it, both ending at the base.
        const QRectF barras(x, base - hDigitos - mm(12), mm(55), mm(12));
        // The digits are printed only when the bar code was drawn.
        if (DesenhaCodigoI25(p, barras, QString::number(m_dados.id))) {
            p.setFont(normal);
            p.drawText(QRectF(barras.left(), barras.bottom(), barras.width(), hDigitos), Qt::AlignHCenter | Qt::AlignTop,
                       DigitosI25(QString::number(m_dados.id)));
        }
    }

    // Pix charge of an open installment.
    if (!m_dados.pix.isEmpty()) {
        const QFont fPix = FonteDocumento(8, true);
        const double hLegendaPix = QFontMetricsF(fPix).height();
        const double lado = mm(30);
        // A 30 mm square at the right edge, with its caption below, ending at the base.
        const QRectF qr(direita - lado, base - hLegendaPix - lado, lado, lado);
        p.save();
        // DesenhaQRCode takes only a size, so the painter is first moved to the square's corner
        // and restored afterwards.
        p.translate(qr.topLeft());
        // The millimetre sizes are truncated to whole units here.
        DesenhaQRCode(int(lado), int(lado), m_dados.pix, p);
        p.restore();
        p.setFont(fPix);
        // The caption box reaches 5 mm past the square on each side, so the centred text may be
        // wider than the code.
        p.drawText(QRectF(qr.left() - mm(5), qr.bottom(), lado + mm(10), hLegendaPix), Qt::AlignHCenter | Qt::AlignTop,
                   QStringLiteral("Pague com Pix"));
    }
    p.restore();
}
