#pragma once
// The installment listings over every client: "3.1. Parcelas" (a period, optionally only open or only
// received installments) and "3.2. Vencimentos do Dia" (installments due today). Both print the layout
// TReportParcelas; the rows are read once, when the document is made.
#include "reports/DocumentoTabular.h"
#include "common/TabelaRelatorio.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVector>
#include <memory>

class TdmCliente;

// The status filter of "3.1. Parcelas": "Todas", "Pendentes", "Recebidas".
enum class SituacaoParcelas { Todas, Pendentes, Recebidas };

// One detail line. Amounts in whole cents.
struct LinhaParcela {
    QString numParcela;
    qint64 id = 0;
    QDate vencimento;
    QDate recebimento;   // null while open
    QString nome, celular, situacao;
    qint64 valor = 0;
    qint64 valorPago = 0;   // 0 unless received
    bool recebida = false;  // status exactly "recebida"
};

// The page header's company and the footer's company name (PERFIL), and when the print was made.
struct CabecalhoParcelas {
    QString nomeFantasia;
    QString empresa;
    QDateTime emissao = QDateTime::currentDateTime();
};

// The tabular page: title, company and printing time, the column titles, one line per installment, the count
// and the two sums after the last line, the software footer with the company.
class TReportParcelas : public DocumentoTabular {
public:
    TReportParcelas(QString tituloRelatorio, QVector<LinhaParcela> linhas, CabecalhoParcelas cabecalho);

    QString titulo() const override { return QStringLiteral("Relatório de Parcelas"); }
    void pintarPagina(QPainter& p, int pagina, const QRectF& area) override;
    // The lines, the count and the two sums (the spreadsheet export).
    const TabelaRelatorio* tabela() const override;

    const QString& tituloRelatorio() const { return m_titulo; }
    const QVector<LinhaParcela>& linhas() const { return m_linhas; }
    qint64 totalValor() const { return m_totalValor; }
    qint64 totalPago() const { return m_totalPago; }

protected:
    qsizetype quantidadeLinhas() const override { return m_linhas.size(); }

private:
    QString m_titulo;
    QVector<LinhaParcela> m_linhas;
    CabecalhoParcelas m_cabecalho;
    qint64 m_totalValor = 0;
    qint64 m_totalPago = 0;
    mutable std::shared_ptr<TabelaRelatorio> m_tabela;   // made on first request
};

// "3.1. Parcelas": installments due from `de` to `ate` (both included) with the chosen status, ordered by
// due date, client name and installment. No row: the information "Não existem registros para impressão."
// and null; a database error is shown and gives null too.
std::unique_ptr<TReportParcelas> RelatorioParcelas(TdmCliente& dm, SituacaoParcelas situacao, const QDate& de,
                                                   const QDate& ate);
// "3.2. Vencimentos do Dia": every installment due on `hoje`, the status in upper case.
std::unique_ptr<TReportParcelas> RelatorioVencimentosDoDia(TdmCliente& dm, const QDate& hoje = QDate::currentDate());
