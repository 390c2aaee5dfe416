#pragma once
// The attendance listings of the report catalogue: "2.1. Atendimentos" (by status, with the description in
// the last column and no total) and "2.2. Cobranças" (attendances with a value, "RELATÓRIO DE ATENDIMENTOS -
// FINANCEIRO", value column and total). Both print the layout TReportAtendimentos; the rows are read once,
// when the document is made.
#include "reports/DocumentoTabular.h"
#include "common/TabelaRelatorio.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVector>
#include <memory>

class TdmCliente;

// One detail line. The value in whole cents (an empty value counts 0).
struct LinhaAtendimento {
    qint64 id = 0;          // the attendance's ID ("Nº Atend.")
    QDate data;
    QTime hora;
    QString tipo;           // MOTIVOCONTATO
    QString cliente;
    QString situacao;
    QString descricao;
    qint64 valor = 0;
};

// What the last column shows: the value (with the total under it) or the description (no total).
enum class ColunaAtendimento { Valor, Descricao };

struct CabecalhoAtendimentos {
    QString nomeFantasia;
    QDateTime emissao = QDateTime::currentDateTime();
};

// The tabular page: title, company, printing time and page, the column titles, one line per attendance, the
// count (and the sum of the values) after the last line, the software footer.
class TReportAtendimentos : public DocumentoTabular {
public:
    TReportAtendimentos(QString tituloRelatorio, QVector<LinhaAtendimento> linhas, CabecalhoAtendimentos cabecalho,
                        ColunaAtendimento coluna);
    ~TReportAtendimentos() override;

    QString titulo() const override { return QStringLiteral("Relatório de Atendimentos"); }
    void pintarPagina(QPainter& p, int pagina, const QRectF& area) override;
    const TabelaRelatorio* tabela() const override;

    const QString& tituloRelatorio() const { return m_titulo; }
    const QVector<LinhaAtendimento>& linhas() const { return m_linhas; }
    ColunaAtendimento coluna() const { return m_coluna; }
    qint64 total() const { return m_total; }

protected:
    qsizetype quantidadeLinhas() const override { return m_linhas.size(); }

private:
    QString m_titulo;
    QVector<LinhaAtendimento> m_linhas;
    CabecalhoAtendimentos m_cabecalho;
    ColunaAtendimento m_coluna;
    qint64 m_total = 0;
    mutable std::unique_ptr<TabelaRelatorio> m_tabela;   // made on first request
};

// "2.1. Atendimentos": attendances that start from `de` 00:00:00 to before the day after `ate`, with the
// status `situacao` ("Todos" for any), ordered by start, time, status, client name. No row: the information
// "Não existem registros para impressão." and null; a database error is shown and gives null too.
std::unique_ptr<TReportAtendimentos> RelatorioAtendimentos(TdmCliente& dm, const QString& situacao, const QDate& de,
                                                           const QDate& ate);
// "2.2. Cobranças": attendances of the same period whose value is above zero, the status in upper case,
// ordered by start, time and client name, with the total.
std::unique_ptr<TReportAtendimentos> RelatorioCobrancas(TdmCliente& dm, const QDate& de, const QDate& ate);
