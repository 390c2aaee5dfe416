#pragma once
// Import of clients from a CSV file: one client per record, 21 fields separated by ";" (no header line),
// every client made and saved through the client record rules (key, code, defaults, NOMESEMACENTO,
// GUID_CLIENTE, UPDATED, ...) and stored with ID_SERVER 1. The rows go in in transactions of a few
// thousand. Records with the wrong number of fields, with a value the store cannot hold (longer than its
// column, a character outside ISO8859_1) or refused by a save rule are skipped and reported together at
// the end; a date that cannot be read, a row the database still refuses, or a cancel stops the import at
// that line, keeping every client before it. No widgets: the window asks for the file and the encoding and shows the
// summary; velora-cli calls the same code.
//
// Field values are taken as they are between separators. A field that starts with a double quote is read
// as a quoted CSV field (";" and line breaks inside it, "" for a quote), so the list's own CSV export
// reads back too: a file of that export (its first cell is kCabecalhoExportacao) is recognised, its two
// heading lines skipped and its 23 columns taken without GUID_CLIENTE.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>

class TdmCliente;

enum class CodificacaoCsv { Ansi, Utf8 };   // "ANSI" is Windows-1252
// The pick-dialog texts "ANSI" and "UTF-8".
QStringList OpcoesCodificacao();

inline constexpr int kCamposCsv = 21;
// The longest line read (bytes, line end not counted), far above any client's record: a longer line is
// refused as that line's error and the import goes on; the file is never held whole.
inline constexpr qsizetype kLimiteLinhaCsv = 64 * 1024;

// Progress: the line reached and the number of lines; returning false cancels (so does raising Abortar).
using ProgressoImportacao = std::function<bool(int linha, int totalLinhas)>;

struct OpcoesImportacao {
    CodificacaoCsv codificacao = CodificacaoCsv::Ansi;
    int linhasPorTransacao = 2000;
    ProgressoImportacao progresso;
    // Lines whose CPF/CNPJ (its digits) or exact name is already in the store, or came earlier in the
    // file, are skipped and counted: a file imported again after an interrupted run adds only what is missing.
    bool pularExistentes = false;
};

// A line not imported: its number in the file (1 = first line), its first field, how many fields it
// had and why.
struct LinhaRecusada {
    int linha = 0;
    QString primeiroCampo;
    int campos = 0;
    QString motivo;
};
// A message a record rule gave for an imported line (a name ending with a blank).
struct AvisoLinha {
    int linha = 0;
    QString texto;
};

struct RelatorioImportacao {
    QString erroArquivo;             // the file could not be read (nothing imported)
    int linhasLidas = 0;             // records read, the stopping one included
    int aceitas = 0;                 // clients stored
    QVector<LinhaRecusada> recusadas;
    QVector<AvisoLinha> avisos;
    int puladas = 0;                 // lines skipped as already stored (pularExistentes)
    int linhaParada = 0;             // the line that stopped the import; 0 when it ran to the end or
                                     // failed before its first line (motivoParada then says why)
    QString motivoParada;            // why (bad date, database error, "cancelada pelo usuário")
    bool cancelado = false;
    bool exportacaoDaLista = false;  // the file was the list's own CSV export

    bool completa() const { return erroArquivo.isEmpty() && linhaParada == 0 && motivoParada.isEmpty(); }
    // Everything went in: nothing refused, nothing stopped.
    bool semFalhas() const { return completa() && recusadas.isEmpty(); }
};

// Imports the file into the Firebird store. The record rules are those installed on dm.tbCliente; the
// rule messages of each row are gathered into the report instead of one box per line.
RelatorioImportacao ImportarClientesCsv(TdmCliente& dm, const QString& arquivo, const OpcoesImportacao& opcoes = {});

// The text shown at the end: how many clients were imported, the refused lines (number and first field,
// the first few listed and the rest counted) and the line that stopped the import with its reason.
QString ResumoImportacao(const RelatorioImportacao& relatorio);

// The message of a record with the wrong number of fields, as the single-line form shows it.
QString MensagemColunasInvalidas(const QString& primeiroCampo);
// The reason given for a line longer than kLimiteLinhaCsv.
QString MensagemLinhaLonga(qint64 bytes);

// Before importing into a store that already has clients: the warning "Importação de dados" with OK and
// Cancel (OK preselected). True when the table is empty or the user chose OK.
bool ConfirmarImportacao(TdmCliente& dm);

// The key a CPF/CNPJ is matched by: its digits, when they can be a document (11 digits or more, not one
// digit repeated, as placeholder values are); empty otherwise.
QString ChaveCpfCnpj(const QString& cpfCnpj);

// --- field rules, exposed for the tests

// Splits one record's text at ";" as the import counts fields: an empty last field (a line ending in
// ";") is not counted.
QStringList CamposDoRegistro(const QString& registro);
// NOME: every double quote removed (of two adjacent ones the second stays), cut to 50 characters, one
// blank removed from each end.
QString NomeDoCsv(const QString& campo);
// ENDERECO/ENDNUMERO: with a "," in the street and no number, the part before the first comma is the
// street and the part after it (up to a second comma) the number, one blank removed from each end of each.
std::pair<QString, QString> EnderecoDoCsv(const QString& endereco, const QString& numero);
// DATACADASTRO (nascimento false) and DATANASCIMENTO: "yyyy-mm-dd", "dd.mm.yyyy" or "dd/mm/yyyy"; empty
// text gives a null QDate with ok; a text that is not a date gives nothing.
std::optional<QDate> DataDoCsv(const QString& campo, bool nascimento);
