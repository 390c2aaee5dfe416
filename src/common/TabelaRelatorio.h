#pragma once
// A report's rows as a table with typed cells, for the spreadsheet export and the command line.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

struct ColunaTabela {
    enum class Tipo { Texto, Inteiro, Data, Hora, DataHora, Dinheiro };  // Dinheiro: whole cents (qint64)
    QString titulo;
    Tipo tipo = Tipo::Texto;
};

struct TabelaRelatorio {
    QString titulo;                    // the report's title, the sheet's first line
    QVector<ColunaTabela> colunas;
    QVector<QVariantList> linhas;      // one value per column; null cells stay empty
    QVector<QVariantList> totais;      // summary lines under the rows (same columns), may be empty
};

// Writes the table as an .xlsx file (one sheet, title line, bold column titles, typed cells: numbers as
// numbers, dates as dates, money with two decimals). The file is replaced only when it was written whole;
// on failure false with the reason in Portuguese in *erro.
bool GravarXlsx(const TabelaRelatorio& tabela, const QString& caminho, QString* erro = nullptr);
