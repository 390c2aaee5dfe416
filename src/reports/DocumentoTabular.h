#pragma once
// The page of the catalogue's listings (TReportAtendimentos, TReportParcelas): A4 portrait with 15 mm
// margins; the report's title, the rows of its own header, "Tipo/Período", a rule and the column titles in a
// fixed height; detail lines of one height; after the last line a rule, "Qtde. ...:" with the count and the
// listing's sums; the software footer. Every page keeps room for the summary, so the last one always has it.
#include "common/DocumentoImpresso.h"

#include <QDate>
#include <QFont>
#include <QString>
#include <QVariant>
#include <utility>

class Conexao;

// The company as the report headers print it, read from PERFIL when the report is made (the shared profile set
// may have been opened before the profile last changed: by the sync server, another computer of the network).
// nomeFantasia is EMPRESA when the profile has no trade name.
struct PerfilRelatorio {
    QString nomeFantasia;
    QString empresa;
};
PerfilRelatorio LerPerfilRelatorio(Conexao& con);

// A date column of the listings' queries: a date, a timestamp or ISO text ("yyyy-MM-dd..."); null: invalid.
QDate DataDoValor(const QVariant& v);

class DocumentoTabular : public DocumentoImpresso {
public:
    QPageLayout layout() const override;
    int paginas(const QRectF& area) const override;
    int linhasPorPagina(const QRectF& area) const;

    // A column: its title, its share of the width, right-aligned or not.
    struct Coluna {
        const char* titulo;
        double fracao;
        bool direita;
    };

protected:
    // `linhasResumo`: the lines the summary takes.
    explicit DocumentoTabular(int linhasResumo) : m_linhasResumo(linhasResumo) {}

    virtual qsizetype quantidadeLinhas() const = 0;
    // The detail lines of page `pagina`: from first up to (not including) second.
    std::pair<int, int> linhasDaPagina(int pagina, const QRectF& area) const;

    static QFont fonteLinha();
    static double alturaLinha();
    // From the top of the area to the first detail line.
    static double alturaCabecalho();

    // Text in a box, centred vertically, cut with an ellipsis where it does not fit.
    static void escrever(QPainter& p, const QFont& f, const QRectF& caixa, const QString& texto, Qt::Alignment alinhamento);
    // Column k's box, with a small gap before the next one.
    static QRectF celula(const Coluna* colunas, const QRectF& area, int k, double y, double h);
    // One text per column, at the line height.
    static void pintarCelulas(QPainter& p, const QFont& f, const QRectF& area, double y, const Coluna* colunas,
                              const QString* textos, int n);
    // The report's title centred on the first line; returns where the header's rows start.
    static double pintarTitulo(QPainter& p, const QRectF& area, const QString& titulo);
    // "Tipo/Período", the rule and the column titles, from `y`.
    static void pintarTitulosColunas(QPainter& p, const QRectF& area, double y, const Coluna* colunas, int n);
    // The rule, `legenda` and the count after the last line at `y`; returns where the summary line is.
    static double pintarResumo(QPainter& p, const QRectF& area, double y, const QString& legenda, qsizetype quantidade);
    static QFont fonteResumo();

    static QString textoData(const QDate& d);
    // The "#,###,##0.00" mask: the amount without the currency sign.
    static QString numero(qint64 centavos);

private:
    double alturaResumo() const;

    int m_linhasResumo;
};
