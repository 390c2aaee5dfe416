#pragma once
// A report table printed as it is: the title, the column titles, one line per row and the summary lines.
// The command line prints the chart items of the catalogue (group and count) with it.
#include "common/DocumentoImpresso.h"
#include "common/TabelaRelatorio.h"

#include <QDateTime>

// A4 portrait, 15 mm margins, the software footer. Columns share the width by kind: texts wider than
// numbers and dates.
class TReportTabela : public DocumentoImpresso {
public:
    TReportTabela(TabelaRelatorio tabela, QString nomeFantasia, QDateTime emissao = QDateTime::currentDateTime());

    QString titulo() const override { return m_tabela.titulo; }
    QPageLayout layout() const override;
    int paginas(const QRectF& area) const override;
    void pintarPagina(QPainter& p, int pagina, const QRectF& area) override;
    const TabelaRelatorio* tabela() const override { return &m_tabela; }

    int linhasPorPagina(const QRectF& area) const;

private:
    TabelaRelatorio m_tabela;
    QString m_nomeFantasia;
    QDateTime m_emissao;
};

// A cell as the printed reports show it: dates dd/MM/yyyy, times HH:mm, money "1.234,56".
QString TextoCelula(const ColunaTabela& coluna, const QVariant& valor);
