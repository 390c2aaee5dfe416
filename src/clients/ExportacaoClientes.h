#pragma once
// Export of the client list's rows to a file: HTML, TXT, CSV (";" separated, Windows-1252 text) or an
// .xlsx workbook with typed cells. Every column of the list is written, the hidden ones too, under a line
// with the export date and a header line with the column titles. Dates as dd/MM/yyyy. No widgets: the
// window asks for the file and shows the result; velora-cli calls the same code.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVector>
#include <functional>

class DataSet;
struct ColunaLista;

enum class FormatoExportacao { HTML, TXT, CSV, XLSX };

// ListaClientes/Extensao: "HTML", "TXT", "XLSX", anything else CSV; and the text stored for a format.
FormatoExportacao FormatoDoTexto(const QString& extensao);
QString TextoDoFormato(FormatoExportacao formato);
// "html", "txt", "csv", "xlsx".
QString ExtensaoDoFormato(FormatoExportacao formato);
// Reads and writes ListaClientes/Extensao of fenlor.ini (a failed write returns false, nothing is shown).
FormatoExportacao LerFormatoExportacao();
bool GravarFormatoExportacao(FormatoExportacao formato);

// A column of the file: the dataset field and the header text.
struct ColunaExportacao {
    QString campo;
    QString titulo;
};
// The list's 23 columns; a column without a title is headed by its field name in upper case.
QVector<ColunaExportacao> ColunasExportacao();
// The same from the window's current columns (a filter may have rebound some).
QVector<ColunaExportacao> ColunasExportacao(const QVector<ColunaLista>& colunas);

// First cell of the CSV/TXT date line; the import recognises a file of this export by it.
inline constexpr const char* kCabecalhoExportacao = "Listagem de Clientes";

// Progress: rows written so far and the total; returning false cancels. A callback that raises Abortar
// (the progress dialog's cancel) cancels too.
using ProgressoExportacao = std::function<bool(int feitas, int total)>;

struct ResultadoExportacao {
    bool ok = false;         // the file is complete and in place
    bool cancelado = false;
    int linhas = 0;          // data rows written
    QString erro;            // Portuguese text for the user when !ok and !cancelado
};

// Writes every row of the dataset (fetching the rest first; the cursor does not move) to the file. The
// file appears only when complete: a failed or cancelled export leaves no file behind (an existing file of
// that name is kept as it was).
ResultadoExportacao ExportarClientes(DataSet& ds, const QString& arquivo, FormatoExportacao formato,
                                     const QVector<ColunaExportacao>& colunas = ColunasExportacao(),
                                     const ProgressoExportacao& progresso = {},
                                     const QDateTime& momento = QDateTime::currentDateTime());

// CSV field: quoted (inner quotes doubled) when it holds ";", a quote, a line break or a leading/trailing
// blank, so a reader gets the text back exactly.
QString CampoCsv(const QString& texto);

// Windows-1252 ("ANSI") text: characters it cannot hold are written as "?".
QByteArray ParaWindows1252(const QString& texto);
QString DeWindows1252(const QByteArray& bytes);
