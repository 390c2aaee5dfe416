#pragma once
// The work behind the table browser and the data purge window, without widgets.
//
// Table names: a name is used only when the store's own catalogue returned it (trimmed, matched exactly),
// and it is then written as a quoted identifier; anything else is refused before a statement touches a table.
// Deletes: the user is asked with the exact number of rows of every table a delete reaches; the delete runs in
// one transaction that first counts again and refuses when the numbers changed meanwhile; an error rolls back
// everything ("Nada foi apagado."). Rows that refer to deleted rows go with them (children first), so no
// attendance, installment, item, attachment or message is left without its parent.
#include "common/Periodo.h"
#include "clients/ExportacaoClientes.h"
#include "data/Conexao.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

class DataSet;
class ModuloDados;

// A refused or failed maintenance operation; nothing was changed. The text is for the user.
class ErroManutencao : public ErroBanco {
public:
    using ErroBanco::ErroBanco;
};

// ---------------------------------------------------------------- table browser

// The store's tables, sorted by name (case-insensitive): Firebird relations that are neither system tables nor
// views; SQLite tables without SQLite's own sqlite_* tables.
QStringList ListaTabelas(Conexao& c);
// `nome` when the catalogue returned exactly that name; raises ErroManutencao otherwise.
QString TabelaDoCatalogo(Conexao& c, const QString& nome);
// A name as a quoted SQL identifier: "x", inner quotes doubled.
QString IdentificadorSQL(const QString& nome);

// Tables the browser never opens (compared in lower case).
bool TabelaRecusada(const QString& nome);
inline QString TextoTabelaRecusada() { return QStringLiteral("Tabela não disponível para visualização/alteração!"); }

// The one-column primary key of a catalogue table, or empty (none, or several columns).
QString ChavePrimaria(Conexao& c, const QString& tabela);

struct TabelaManutencao {
    QString nome;                // as the catalogue holds it
    QString chave;               // key column that edits and deletes address; empty when none
    bool somenteLeitura = true;  // "logs", no one-column key, or a column the writer cannot name
};

// Checks the name (catalogue, refusal list), points `ds` at the whole table (unsorted, writes by its key) and
// opens it. Raises ErroManutencao for an unknown or refused name, with `ds` left as it was.
TabelaManutencao AbrirTabelaManutencao(DataSet& ds, const QString& nome);

qint64 ContarLinhas(Conexao& c, const QString& tabela);
// "Esta opção apagará TODOS os dados da tabela: " with the name in upper case and the row count.
QString PerguntaApagarConteudo(const QString& tabela, qint64 linhas);
// Empties one catalogue table in one transaction. `mostradas`: the row count the user agreed to; a different
// count inside the transaction refuses. Returns the rows deleted; raises ErroManutencao with nothing deleted.
qint64 ApagarConteudoTabela(Conexao& c, const QString& tabela, qint64 mostradas);

// ---------------------------------------------------------------- export

// Date, time and date-time patterns of an export.
struct DatasExportacao {
    QString data = QStringLiteral("dd/MM/yyyy");
    QString hora = QStringLiteral("HH:mm");
    QString dataHora = QStringLiteral("dd/MM/yyyy HH:mm");
};
// The table browser writes times with AM/PM.
DatasExportacao DatasExportacaoTabela();
// Format from a file name's extension (.html/.htm, .txt, .xlsx; anything else CSV).
FormatoExportacao FormatoDoArquivo(const QString& arquivo);
// Every row and field of the dataset (the rest is fetched first; the cursor does not move), a header line with
// the field names: CSV with ";" and TXT with tabs in Windows-1252, HTML, or an .xlsx workbook. The file appears
// only when complete. Returns an empty text, or the reason for the user.
QString ExportarDataSet(DataSet& ds, const QString& arquivo, FormatoExportacao formato,
                        const DatasExportacao& datas = {});

// ---------------------------------------------------------------- data purge

enum class EscolhaDados { Clientes, Atendimentos, Cobrancas, Contratos };
// "Clientes", "Atendimentos", "Cobranças", "Contratos".
QString NomeEscolha(EscolhaDados e);

// What a choice selects by period: a fixed table and date column; "Contratos" has none.
struct MapaDados {
    QString tabela;     // "cliente", "contato", "cobranca"
    QString coluna;     // "DATACADASTRO", "DATACONTATO", "DATAVENCTO"
    QString legenda;    // the period caption: "Período de Cadastro:", ...
    QString descricao;  // in the result: "Data do Cadastro", ...
};
std::optional<MapaDados> MapaDaEscolha(EscolhaDados e);
// The selection: the rows of the period in date order, the dates bound as :INI and :FIM.
QString SqlSelecao(const MapaDados& m);

// One DELETE of a plan: a fixed or catalogue-checked table and a fixed condition (empty: every row).
struct PassoExpurgo {
    QString tabela;     // as written in SQL
    QString rotulo;     // as shown to the user (upper case)
    QString condicao;   // WHERE text; values only as :INI / :FIM
};
struct PlanoExpurgo {
    QVector<PassoExpurgo> passos;   // children first
    Parametros parametros;          // the bound dates
    bool reiniciarGeradores = false; // after the commit, the key counters of the emptied tables restart
};

// "Apagar": the chosen table's rows of the period with the rows that refer to them. Nothing for "Contratos".
PlanoExpurgo PlanoPeriodo(Conexao& c, EscolhaDados e, const Periodo& p);
// "Apagar" of clients or attendances first says which related tables go with them (Yes/No, "Não" the
// default); empty for the other choices, which ask nothing first.
QString AvisoTabelasRelacionadas(EscolhaDados e);
// "Limpar Tabela Selecionada": the chosen table and the tables that refer to it, emptied.
PlanoExpurgo PlanoLimpar(Conexao& c, EscolhaDados e);
// "Apagar Todos os Dados": clients and what refers to them, contracts and clauses, groups, items.
PlanoExpurgo PlanoApagarTudo(Conexao& c);

// Rows each step would delete, now.
QVector<qint64> ContarExpurgo(Conexao& c, const PlanoExpurgo& plano);
// One line per table ("  COBRANCA: 4"), "\r" between lines.
QString TextoContagens(const PlanoExpurgo& plano, const QVector<qint64>& contagens);

struct ResultadoExpurgo {
    QVector<qint64> apagados;   // per step
    qint64 total = 0;
    QStringList avisos;         // a key counter that could not restart (the rows are gone all the same)
};
// Runs the plan in one transaction: counts again and refuses when a number differs from `mostradas`, deletes
// children first and commits; then restarts the key counters when the plan says so. Raises ErroManutencao
// with everything rolled back.
ResultadoExpurgo ExecutarExpurgo(Conexao& c, const PlanoExpurgo& plano, const QVector<qint64>& mostradas);

// ---------------------------------------------------------------- around every delete

// Offers the quick backup before a delete (through Msg()). True to go on: the backup was made and is complete,
// or the user chose to go on without one. False to stop: the user cancelled, or the backup failed (reported).
bool OferecerBackupRapido();
// A dataset of the module in the middle of an edit, or nullptr: a delete waits until it is posted or cancelled.
DataSet* DataSetEmEdicao(ModuloDados& m);
// Re-reads the module's open datasets over the tables a delete reaches (errors are shown, the rest goes on).
void AtualizarDataSets(ModuloDados& m);
// A warning-kind Yes/No question whose default button is "Não"; true for "Sim".
bool PerguntaApagar(const QString& texto);
