/*
 * Contract printing. Five contract values are packed into one text column of the client row and
 * read back tolerantly. LerDadosContrato gathers the template, clauses, client and company rows
 * into a DadosContrato. TReportContrato turns that into a list of bands (Faixa), each with a
 * height, a paint function and a flag that keeps it on the same page as the next band. The bands
 * run in order: title, field grids, opening text, clauses, closing text, then place with date,
 * signatures and witnesses.
 */
#include "contracts/EmissaoContrato.h"
#include "common/Dinheiro.h"
#include "common/Extenso.h"
#include "common/Formatos.h"
#include "common/Mensagens.h"
#include "data/DataSet.h"
#include "data/TdmCliente.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <memory>
#include <utility>

// ======================================================================== the five values

QString NumeroValorContrato(qint64 centavos)
{
    // Whole reais, then a comma and the cents without a trailing zero. 150000 gives "1500", 150050
    // gives "1500,5", 150005 gives "1500,05" and -250 gives "-2,5".
    const bool negativo = centavos < 0;
    const qint64 a = negativo ? -centavos : centavos;
    QString t = QString::number(a / 100);
    const qint64 frac = a % 100;
    if (frac != 0) {
        QString f = QStringLiteral("%1").arg(frac, 2, 10, QLatin1Char('0'));
        if (f.endsWith(QLatin1Char('0')))
            f.chop(1);
        t += QLatin1Char(',') + f;
    }
    return negativo ? QLatin1Char('-') + t : t;
}

namespace {

const QString kData = QStringLiteral("dd/MM/yyyy");

QString SemSeparador(QString t)
{
    // A separator typed inside a text becomes '/', so it cannot split the stored parts.
    t.replace(QChar(kSeparadorValores), QLatin1Char('/'));
    return t;
}

std::optional<qint64> ValorDaParte(const QString& parte)
{
    const std::optional<qint64> c = CentavosDeTexto(parte);
    // A negative amount, one above kValorContratoMaximo, or text that does not parse counts as
    // "not a value".
    if (!c || *c < 0 || *c > kValorContratoMaximo)
        return std::nullopt;
    return c;
}

QDate DataDaParte(const QString& parte)
{
    const QString t = parte.trimmed();
    // Zero-padded day and month are tried first, then the unpadded form.
    QDate d = QDate::fromString(t, kData);
    if (!d.isValid())
        d = QDate::fromString(t, QStringLiteral("d/M/yyyy"));
    return d;
}

QString Juntar(const QStringList& partes, qsizetype de, qsizetype ate)
{
    QStringList r;
    // The range is clamped to the list, so a value of `ate` past the end is harmless.
    for (qsizetype i = de; i < ate && i < partes.size(); ++i)
        r << partes[i];
    return r.join(QLatin1Char('/'));
}

} // namespace

QString ComporValoresContrato(const ValoresContrato& v)
{
    const QString sep(QChar{kSeparadorValores});
    // The order is object, value, start date, validity, conditions. An invalid date becomes an
    // empty part. The value needs no cleaning because it is digits and a comma.
    return SemSeparador(v.objeto) + sep + NumeroValorContrato(v.valor) + sep
           + (v.inicio.isValid() ? v.inicio.toString(kData) : QString()) + sep + SemSeparador(v.validade) + sep
           + SemSeparador(v.condicoes);
}

ValoresContrato LerValoresContrato(const QString& texto, const ValoresContrato& padrao)
{
    ValoresContrato v = padrao;
    // Empty text means nothing was stored, so the defaults come back as they are.
    if (texto.isEmpty())
        return v;
    const QStringList p = texto.split(QChar(kSeparadorValores));
    const qsizetype n = p.size();

    // Where the value and the date sit: second and third for the stored form; further on when a "|" inside
    // the object pushed them.
    qsizetype k = 1;
    // With more than five parts, a separator inside the object has pushed the others along. The
    // first part that is a value followed by a part that is a date marks the value. For example,
    // with six parts where parts 2 and 3 are the value and the date, k = 2 and parts 0–1 join as
    // the object. If no such pair is found, k stays 1.
    if (n > 5) {
        for (qsizetype i = 1; i + 1 < n; ++i) {
            if (ValorDaParte(p[i]) && DataDaParte(p[i + 1]).isValid()) {
                k = i;
                break;
            }
        }
    }
    v.objeto = k == 1 ? p[0] : Juntar(p, 0, k);
    // Value and date replace the defaults only when they parse; validity and conditions are taken
    // as text.
    if (k < n)
        if (const auto c = ValorDaParte(p[k]))
            v.valor = *c;
    if (k + 1 < n)
        if (const QDate d = DataDaParte(p[k + 1]); d.isValid())
            v.inicio = d;
    if (k + 2 < n)
        v.validade = p[k + 2];
    // Everything after the validity joins with '/' into the conditions.
    if (k + 3 < n)
        v.condicoes = Juntar(p, k + 3, n);
    return v;
}

bool GuardarValoresContrato(DataSet& cliente, const ValoresContrato& v)
{
    const QString naoGuardados = QStringLiteral("Os valores do contrato não foram guardados no cadastro do cliente.");
    auto desfazer = [&cliente] {
        try {
            if (cliente.EmEdicao())
                cliente.Cancel();
        } catch (const ErroBanco&) {
            // Only this call's own edit is undone; a connection that is gone has nothing to undo.
        }
    };
    // With no client row there is nowhere to store the values, so the error shows and false is
    // returned.
    if (!cliente.Active() || cliente.IsEmpty()) {
        Msg().erro(naoGuardados);
        return false;
    }
    try {
        cliente.Edit();
        // AVATARFILE holds the composed values of this contract.
        cliente.FieldByName(QStringLiteral("AVATARFILE")).setValue(ComporValoresContrato(v));
        cliente.Post();
        return true;
    } catch (const Abortar&) {
        // The rule showed why.
        desfazer();
        Msg().erro(naoGuardados);
    } catch (const ErroBanco& e) {
        desfazer();
        Msg().erro(naoGuardados + QStringLiteral("\r\r") + e.mensagem);
    }
    return false;
}

QString LegendaDocumento(const QString& docTipo)
{
    const QString t = docTipo.trimmed();
    // An empty document type prints as "IDENTIDADE"; anything else is upper-cased.
    return t.isEmpty() ? QStringLiteral("IDENTIDADE") : t.toUpper();
}

QString CnpjImpresso(const QString& cnpj)
{
    const QString c = cnpj.trimmed();
    // A stored "0" means no CNPJ, so nothing prints.
    return c == QLatin1String("0") ? QString() : c;
}

// ======================================================================== data

DadosContrato LerDadosContrato(TdmCliente& dm, const ValoresContrato& v, const ConfiguracaoContrato& cfg)
{
    DadosContrato d;
    d.valores = v;
    d.configuracao = cfg;
    // The time of building, printed later with the place.
    d.emissao = QDateTime::currentDateTime();
    const RegistroImpresso contrato = RegistroAtual(*dm.tbContrato);
    auto texto = [&contrato](const char* coluna) {
        const QVariant x = contrato.value(QLatin1String(coluna));
        return x.typeId() == QMetaType::QByteArray ? QString::fromUtf8(x.toByteArray()) : x.toString();
    };
    d.titulo = texto("TITULO");
    d.textoAbertura = texto("TEXTOABERTURA");
    d.textoFinal = texto("TEXTOFINAL");
    const QVariant id = contrato.value(QStringLiteral("ID"));
    // A template without an ID has no clauses to read.
    if (id.isValid() && !id.isNull())
        d.clausulas = LerClausulas(*dm.zcFirebird, id);
    d.cliente = RegistroAtual(*dm.tbCliente);
    d.empresa = RegistroAtual(*dm.tbPerfil);
    return d;
}

// ======================================================================== layout

namespace {

QFont FonteTituloContrato() { return FonteDocumento(15, true); }
QFont FonteSecao() { return FonteDocumento(10, true); }
QFont FonteLegenda() { return FonteDocumento(6.5); }
QFont FonteValor() { return FonteDocumento(9); }
QFont FonteValorNegrito() { return FonteDocumento(9, true); }
QFont FonteAssinatura() { return FonteDocumento(9, true); }
double Altura(const QFont& f) { return QFontMetricsF(f).height(); }

QString TextoCampo(const RegistroImpresso& r, const char* coluna)
{
    const QVariant v = r.value(QLatin1String(coluna));
    if (!v.isValid() || v.isNull())
        return {};
    switch (v.typeId()) {
    // Dates print in FormatoData, a date-time shows only its date, and bytes decode as UTF-8.
    case QMetaType::QDate: return v.toDate().toString(FormatoData());
    case QMetaType::QDateTime: return v.toDateTime().date().toString(FormatoData());
    case QMetaType::QByteArray: return QString::fromUtf8(v.toByteArray());
    default: return v.toString();
    }
}

// The filled parts joined by the separator.
QString Unir(std::initializer_list<QString> partes, const QString& sep)
{
    QStringList r;
    for (const QString& p : partes)
        if (!p.trimmed().isEmpty())
            r << p.trimmed();
    return r.join(sep);
}

// Line breaks as the painter takes them; a tab is blanks (the font has no glyph for it).
QString Normalizado(QString t)
{
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    t.replace(QLatin1Char('\t'), QStringLiteral("    "));
    return t;
}

using LinhaImpressa = std::pair<double, std::function<void(QPainter&, const QRectF&)>>;

// One framed box of a row; `fracao` is its share of the row's width.
struct CampoContrato {
    QString legenda;
    QString valor;
    double fracao = 1;
    bool negrito = false;
};

constexpr double kMargemCampo = mm(1);

// The wrapped height at the box's inner width, measured in a very tall rectangle. The width is at
// least 1, and the result at least one line, so an empty value still leaves a line.
double AlturaValor(const CampoContrato& c, double largura)
{
    const QFont f = c.negrito ? FonteValorNegrito() : FonteValor();
    const double texto = QFontMetricsF(f)
                             .boundingRect(QRectF(0, 0, std::max(1.0, largura - 2 * kMargemCampo), 1e7),
                                           Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, Normalizado(c.valor))
                             .height();
    return std::max(texto, Altura(f));
}

QVector<double> Larguras(const QVector<CampoContrato>& campos, double largura)
{
    double soma = 0;
    for (const CampoContrato& c : campos)
        soma += c.fracao;
    QVector<double> r;
    for (const CampoContrato& c : campos)
        r << largura * c.fracao / soma;
    return r;
}

// A row of framed fields, the caption small at the top of each, the value beneath over as many lines as it
// takes; the row is as tall as its tallest field.
double AlturaLinhaCampos(const QVector<CampoContrato>& campos, double largura)
{
    const QVector<double> w = Larguras(campos, largura);
    double maior = 0;
    for (int i = 0; i < campos.size(); ++i)
        maior = std::max(maior, AlturaValor(campos[i], w[i]));
    // A 0.4 mm top gap, the caption line, the tallest value and a 1.2 mm bottom gap.
    return mm(0.4) + Altura(FonteLegenda()) + maior + mm(1.2);
}

void PintarLinhaCampos(QPainter& p, const QRectF& r, const QVector<CampoContrato>& campos)
{
    const QVector<double> w = Larguras(campos, r.width());
    double x = r.left();
    const QFont fl = FonteLegenda();
    for (int i = 0; i < campos.size(); ++i) {
        const CampoContrato& c = campos[i];
        // Every box takes the full row height, so the frames of one row line up.
        const QRectF caixa(x, r.top(), w[i], r.height());
        // The frame's grey pen is restored before any text is drawn.
        p.save();
        p.setPen(QPen(QColor(140, 140, 140), mm(0.15)));
        p.setBrush(Qt::NoBrush);
        p.drawRect(caixa);
        p.restore();
        const QRectF legenda(caixa.left() + kMargemCampo, caixa.top() + mm(0.4), caixa.width() - 2 * kMargemCampo, Altura(fl));
        p.save();
        p.setPen(QColor(70, 70, 70));
        p.setFont(fl);
        p.drawText(legenda, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   QFontMetricsF(fl).elidedText(c.legenda, Qt::ElideRight, legenda.width()));
        p.restore();
        p.setFont(c.negrito ? FonteValorNegrito() : FonteValor());
        // The value fills the box from under the caption to its bottom, wrapping at words.
        p.drawText(QRectF(legenda.left(), legenda.bottom(), legenda.width(), caixa.bottom() - legenda.bottom()),
                   Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, Normalizado(c.valor));
        x += w[i];
    }
}

// One band per printed line of the text, so that a long text runs on to the next page where a line ends.
// An empty paragraph is an empty line.
QVector<LinhaImpressa> LinhasDeTexto(const QString& texto, const QFont& f, double largura)
{
    QVector<LinhaImpressa> r;
    const QFontMetricsF m(f);
    const double altura = m.lineSpacing();
    const QStringList paragrafos = Normalizado(texto).split(QLatin1Char('\n'));
    for (const QString& par : paragrafos) {
        // A blank paragraph still takes one line's height, with nothing painted.
        if (par.trimmed().isEmpty()) {
            r.append({altura, [](QPainter&, const QRectF&) {}});
            continue;
        }
        QTextLayout layout(par, f);
        QTextOption opcao;
        // A word wider than the column is broken anywhere rather than overflowing the margin.
        opcao.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(opcao);
        layout.beginLayout();
        QStringList linhas;
        for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
            l.setLineWidth(largura);
            QString t = par.mid(l.textStart(), l.textLength());
            // Trailing blanks left at a wrap point are dropped before painting.
            while (t.endsWith(QLatin1Char(' ')))
                t.chop(1);
            linhas << t;
        }
        layout.endLayout();
        for (const QString& t : std::as_const(linhas)) {
            r.append({altura, [t, f](QPainter& p, const QRectF& caixa) {
                          p.setFont(f);
                          // Drawn at the baseline: the band's top plus the font's ascent.
                          p.drawText(QPointF(caixa.left(), caixa.top() + QFontMetricsF(f).ascent()), t);
                      }});
        }
    }
    return r;
}

} // namespace

TReportContrato::TReportContrato(DadosContrato dados) : m_dados(std::move(dados))
{
    // The amount in words is computed once, when the report is built.
    m_extenso = ValorPorExtenso(m_dados.valores.valor);
}

QString TReportContrato::titulo() const
{
    const QString t = m_dados.titulo.trimmed();
    // An empty or blank title falls back to "Contrato".
    return t.isEmpty() ? QStringLiteral("Contrato") : t;
}

QString TReportContrato::valorFormatado() const { return FormatarReais(m_dados.valores.valor); }

QString TReportContrato::legendaDocumento() const { return LegendaDocumento(TextoCampo(m_dados.cliente, "DOC_TIPO")); }

QVector<DocumentoEmFaixas::Faixa> TReportContrato::montarFaixas(double largura) const
{
    QVector<Faixa> faixas;
    // `comProxima` keeps the band on the same page as the one after it.
    auto faixa = [&faixas](double altura, std::function<void(QPainter&, const QRectF&)> pintar, bool comProxima = false) {
        Faixa f;
        f.altura = altura;
        f.pintar = std::move(pintar);
        f.comProxima = comProxima;
        faixas.append(std::move(f));
    };
    auto espaco = [&faixa](double altura) { faixa(altura, [](QPainter&, const QRectF&) {}); };
    auto secao = [&faixa](const QString& t) {
        const QFont f = FonteSecao();
        // The heading band is 2 mm of space, one line, then 1 mm. It is kept with the next band so
        // a heading never ends a page alone.
        faixa(mm(2) + Altura(f) + mm(1), [t, f](QPainter& p, const QRectF& r) {
                  p.setFont(f);
                  p.drawText(QPointF(r.left(), r.top() + mm(2) + QFontMetricsF(f).ascent()), t);
              },
              true);
    };
    auto campos = [&faixa, largura](QVector<CampoContrato> c) {
        faixa(AlturaLinhaCampos(c, largura), [c](QPainter& p, const QRectF& r) { PintarLinhaCampos(p, r, c); });
    };
    // Text is added one band per printed line, none kept with the next, so a page can break
    // between any two lines.
    auto texto = [&faixas, largura](const QString& t, const QFont& f) {
        for (auto& [altura, pintar] : LinhasDeTexto(t, f, largura)) {
            Faixa x;
            x.altura = altura;
            x.pintar = std::move(pintar);
            faixas.append(std::move(x));
        }
    };

    const RegistroImpresso& c = m_dados.cliente;
    const RegistroImpresso& e = m_dados.empresa;
    const ValoresContrato& v = m_dados.valores;

    // Title, centred, over as many lines as it takes.
    {
        const QFont f = FonteTituloContrato();
        const QString t = Normalizado(m_dados.titulo);
        const int flags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;
        // The title's wrapped height at the full width, at least one line, plus 3 mm below.
        const double h = QFontMetricsF(f).boundingRect(QRectF(0, 0, largura, 1e7), flags, t).height();
        faixa(std::max(h, Altura(f)) + mm(3), [t, f, flags](QPainter& p, const QRectF& r) {
            p.setFont(f);
            p.drawText(r, flags, t);
        });
    }

    secao(QStringLiteral("CONTRATANTE"));
    // In each row the shares add up to 1.
    campos({{QStringLiteral("NOME"), TextoCampo(c, "NOME"), 0.68, true}, {QStringLiteral("CPF / CNPJ"), TextoCampo(c, "CPFCNPJ"), 0.32}});
    campos({{QStringLiteral("CEP"), TextoCampo(c, "CEP"), 0.16},
            {QStringLiteral("UF"), TextoCampo(c, "UF"), 0.08},
            {QStringLiteral("ENDEREÇO"), Unir({TextoCampo(c, "ENDERECO"), TextoCampo(c, "ENDNUMERO"), TextoCampo(c, "ENDCOMPLEMENTO")}, QStringLiteral(", ")), 0.76}});
    campos({{QStringLiteral("BAIRRO"), TextoCampo(c, "BAIRRO"), 0.25},
            {QStringLiteral("CIDADE"), TextoCampo(c, "CIDADE"), 0.25},
            {QStringLiteral("TELEFONE"), TextoCampo(c, "TELEFONE"), 0.25},
            {QStringLiteral("CELULAR"), TextoCampo(c, "CELULAR"), 0.25}});
    // The caption comes from DOC_TIPO; the number, issuer and date are joined with " - ".
    campos({{legendaDocumento(), Unir({TextoCampo(c, "IERG"), TextoCampo(c, "DOC_EMISSOR"), TextoCampo(c, "DOC_DATA")}, QStringLiteral(" - ")), 0.4},
            {QStringLiteral("ESTADO CIVIL"), TextoCampo(c, "ESTADOCIVIL"), 0.25},
            {QStringLiteral("PROFISSÃO"), TextoCampo(c, "ATIVIDADE"), 0.35}});

    secao(QStringLiteral("CONTRATADO"));
    campos({{QStringLiteral("NOME"), TextoCampo(e, "EMPRESA"), 0.68, true},
            {QStringLiteral("CPF / CNPJ"), CnpjImpresso(TextoCampo(e, "CNPJ")), 0.32}});
    // "street, number" and "city - UF", each built separately, then joined by ", ".
    campos({{QStringLiteral("ENDEREÇO"),
             Unir({Unir({TextoCampo(e, "ENDERECO"), TextoCampo(e, "ENDNUMERO")}, QStringLiteral(", ")),
                   Unir({TextoCampo(e, "CIDADE"), TextoCampo(e, "UF")}, QStringLiteral(" - "))},
                  QStringLiteral(", ")),
             0.68},
            {QStringLiteral("TELEFONE"), TextoCampo(e, "TELEFONE"), 0.32}});

    secao(QStringLiteral("PRAZO, VALORES E CONDIÇÕES DE PAGAMENTOS"));
    campos({{QStringLiteral("OBJETO DO CONTRATO"), v.objeto, 1}});
    campos({{QStringLiteral("VALOR"), valorFormatado(), 0.2},
            {QStringLiteral("VALOR POR EXTENSO"), m_extenso, 0.6},
            {QStringLiteral("DATA DE INÍCIO"), v.inicio.isValid() ? v.inicio.toString(FormatoData()) : QString(), 0.2}});
    campos({{QStringLiteral("CONDIÇÕES DE PAGAMENTO"), v.condicoes, 0.6}, {QStringLiteral("VALIDADE"), v.validade, 0.4}});
    espaco(mm(4));

    // The configured size applies to the opening text, the clauses and the closing text.
    const QFont fTexto = FonteDocumento(m_dados.configuracao.tamanhoFonte);
    const QFont fTituloClausula = FonteDocumento(m_dados.configuracao.tamanhoFonte, true);
    // A missing opening text adds neither lines nor the gap after it.
    if (!m_dados.textoAbertura.isEmpty()) {
        texto(m_dados.textoAbertura, fTexto);
        espaco(mm(2));
    }
    for (const ClausulaContrato& cl : m_dados.clausulas) {
        // The clause's title never ends a page: it goes over with the first line of its text.
        const QString t = Normalizado(cl.titulo);
        // One line of the bold clause font.
        const double h = QFontMetricsF(fTituloClausula).lineSpacing();
        faixa(h, [t, fTituloClausula](QPainter& p, const QRectF& r) {
                  p.setFont(fTituloClausula);
                  p.drawText(QPointF(r.left(), r.top() + QFontMetricsF(fTituloClausula).ascent()), t);
              },
              true);
        texto(cl.texto, fTexto);
        espaco(mm(2));
    }
    if (!m_dados.textoFinal.isEmpty())
        texto(m_dados.textoFinal, fTexto);

    // Place and date, the signatures and the witnesses stay together.
    {
        const QFont f = FonteValor();
        // The company's city with the emission date and time, right-aligned.
        const QString local = Unir({TextoCampo(e, "CIDADE"), m_dados.emissao.toString(FormatoData() + QLatin1Char(' ') + FormatoHora())},
                                   QStringLiteral(", "));
        faixa(mm(6) + Altura(f), [local, f](QPainter& p, const QRectF& r) {
                  p.setFont(f);
                  p.drawText(QRectF(r.left(), r.top() + mm(6), r.width(), Altura(f)), Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, local);
              },
              true);
    }
    auto assinaturas = [](QPainter& p, const QRectF& r, const QString& esquerda, const QString& direita) {
        const double meio = r.left() + r.width() / 2;
        const double linhaY = r.top() + mm(14);
        const QFont f = FonteAssinatura();
        p.save();
        p.setPen(QPen(Qt::black, mm(0.2)));
        p.drawLine(QPointF(r.left() + mm(4), linhaY), QPointF(meio - mm(6), linhaY));
        p.drawLine(QPointF(meio + mm(6), linhaY), QPointF(r.right() - mm(4), linhaY));
        p.restore();
        p.setFont(f);
        const QFontMetricsF m(f);
        const double w = r.width() / 2 - mm(10);
        p.drawText(QRectF(r.left() + mm(4), linhaY + mm(1), w, Altura(f)), Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
                   m.elidedText(esquerda, Qt::ElideRight, w));
        p.drawText(QRectF(meio + mm(6), linhaY + mm(1), w, Altura(f)), Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
                   m.elidedText(direita, Qt::ElideRight, w));
    };
    const bool comTestemunhas = !m_dados.configuracao.ocultarTestemunhas;
    {
        // The left line is labelled "CONTRATANTE" or the client's name, depending on the setting.
        const QString esquerda = m_dados.configuracao.contratanteNaAssinatura() ? QStringLiteral("CONTRATANTE") : TextoCampo(c, "NOME");
        const QString direita = TextoCampo(e, "NOME");
        faixa(mm(16) + Altura(FonteAssinatura()), [assinaturas, esquerda, direita](QPainter& p, const QRectF& r) {
                  assinaturas(p, r, esquerda, direita);
              },
              comTestemunhas);
    }
    if (comTestemunhas) {
        const QFont f = FonteValor();
        faixa(mm(6) + Altura(f) + mm(16), [assinaturas, f](QPainter& p, const QRectF& r) {
            p.setFont(f);
            p.drawText(QPointF(r.left(), r.top() + mm(6) + QFontMetricsF(f).ascent()), QStringLiteral("Testemunhas:"));
            // The witnesses' lines carry no names, under the "Testemunhas:" line.
            assinaturas(p, QRectF(r.left(), r.top() + mm(6) + Altura(f), r.width(), mm(16)), QString(), QString());
        });
    }
    return faixas;
}
