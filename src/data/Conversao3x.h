#pragma once
// Conversion between the previous version's layout (3.x: clientes.sdb, also the Android app's database) and
// the Firebird store of record, both ways, with the column rules of each direction.
//
// Each conversion is all or nothing. The import runs in one Firebird transaction, together with the erase
// that may precede it; the export runs in one SQLite transaction, together with the emptying of the 3.x
// tables. A failure, a save that a record rule refuses (after the rule's own message) or a confirmed cancel
// in the progress dialog rolls everything back, closes the progress dialog and tells the user (Msg()) that
// nothing was imported / exported.
//
// Rows are written by statements prepared once per table and bound per row. The new-record and save rules
// of the target store (work mode "imp3" on import) are applied to the values here, as the datasets would.
// Apart from ApagarDadosSqlite, none of these raise: errors are shown through Msg() and reported in the result.
#include <QString>

class Conexao;
class TdmCliente;
class TdmClienteSQL;

enum class ResultadoConversao {
    Recusada,   // the user answered No: nothing changed
    Concluida,  // ran to its end and was committed
    Desfeita,   // failed, refused by a rule or cancelled: rolled back, and the user was told so
};

// Rows written by a conversion that completed (all zero otherwise).
struct ContagemConversao {
    int clientes = 0, atendimentos = 0, parcelas = 0, grupos = 0, atendentes = 0, itens = 0, tarefas = 0;
};

// ----------------------------------------------------------------------------- import 3.x -> 4.0

// Asks "Confirma a conversão/importação dos dados?"; on Yes imports clientes.sdb (the SQLite module's
// connection, connected when needed and closed at the end) into Firebird. True only when the import ran to
// its end and was committed; false when declined, failed or cancelled.
// `apagarAntes`: the erase of ApagarDadosFirebird runs first in the same transaction, so a failed import
// leaves the old data in place. When the user declines the import, that erase alone is still done.
// Sets the work mode "imp3" once confirmed; it stays so afterwards.
bool ConverterDados3x(TdmCliente& dm, TdmClienteSQL& dmSql, bool apagarAntes = false,
                      ContagemConversao* contagem = nullptr);

// The question of the erase before an import (warning, Yes/No): "Esta opção APAGARÁ TODOS OS DADOS das
// tabelas!..." True for Yes. Erases nothing by itself.
bool ConfirmarApagarDadosFirebird();

// The transfer window's receive path (file received from the app): the erase question, then ConverterDados3x
// with the answer. Erase and import commit together. Returns ConverterDados3x's result.
bool ApagarEConverterDados3x(TdmCliente& dm, TdmClienteSQL& dmSql);

// The erase alone, for a caller that does not import right after: asks the erase question; on Yes empties
// COBRANCA, CONTATO, CLIENTE, CATCLI and ITEM in one transaction and then restarts their generators at 0.
// Attendants and tasks are kept. True when erased.
bool ApagarDadosFirebird(TdmCliente& dm);

// No questions (velora-cli, tests, the calls above): imports the 3.x database open on `origem` into
// Firebird, with the progress "Processando... CLIENTES" (cancel allowed). Sets the work mode "imp3".
ResultadoConversao ImportarDados3x(TdmCliente& dm, Conexao& origem, bool apagarAntes = false,
                                   ContagemConversao* contagem = nullptr);
// The same from a 3.x file, read through a connection of its own. A missing file is an error (Desfeita).
ResultadoConversao ImportarArquivo3x(TdmCliente& dm, const QString& arquivo, bool apagarAntes = false,
                                     ContagemConversao* contagem = nullptr);

// ----------------------------------------------------------------------------- export 4.0 -> 3.x

// What the "Reverter Dados" button does before ReverterDados: when "cli_sync.sdb" does not exist in the
// program folder, copies "clientes.sdb" to it (never replacing a file) and shows the notice
// "Cópia efetuada!". True when the copy was made.
bool CopiarReservaSqlite();

// Asks "Dúvidas?\rConsulte nosso suporte ...Confirma a reversão/exportação dos dados?"; on Yes empties
// the 3.x tables of clientes.sdb (ApagarDadosSqlite) and writes the Firebird clients, their attendances and
// (unless `semCobranca`, the option " NÃO incluir dados de Cobrança") installments, the groups, attendants
// and tasks into it. True when the export ran to its end and was committed. Closes the SQLite connection.
bool ReverterDados(TdmCliente& dm, TdmClienteSQL& dmSql, bool semCobranca = false,
                   ContagemConversao* contagem = nullptr);

// Empties cobranca, contato, cliente, catcli, atendente and todo of a 3.x database and restarts their keys
// at 1; the item table is kept. Runs in the caller's transaction when one is open. Raises ErroBanco.
void ApagarDadosSqlite(Conexao& destino);

// No questions: the export into the 3.x database open on `destino`, in one transaction there.
ResultadoConversao ExportarDados3x(TdmCliente& dm, Conexao& destino, bool semCobranca = false,
                                   ContagemConversao* contagem = nullptr);
// The same into a file; a missing file is created with the current 3.x layout first.
ResultadoConversao ExportarArquivo3x(TdmCliente& dm, const QString& arquivo, bool semCobranca = false,
                                     ContagemConversao* contagem = nullptr);
