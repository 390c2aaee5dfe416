#pragma once
// The schema upgrade of both stores as data: one table of steps, each with its Firebird form and its SQLite
// form, walked in order by one loop. A new version is new rows at the end of the table.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <optional>

class Conexao;
class ModuloDados;

// What a step tests before it runs.
enum class Condicao {
    ColunaAusente,   // the table has no such column
    TabelaAusente,   // the table does not exist
    TamanhoIgual,    // the column's declared length equals `valor` (Firebird catalogue)
    TipoIgual,       // the column's declared type equals `valor`, ignoring case (SQLite catalogue)
    VersaoAbaixo,    // the stored version is below `versao`; the step then stores `versao`
    IndiceAusente,   // the table has the column but no index named `valor`
};

struct TesteEsquema {
    Condicao condicao;
    QString tabela;
    QString coluna;
    QVariant valor;
    int versao = 0;
};

// Firebird: a before-insert trigger that takes keys from a generator; made after the statements when missing.
struct GatilhoID {
    QString nome, tabela, gerador, chave;
};

// SQLite: a table rebuilt with a new layout, its rows and keys kept (RecriarTabelaSQLite).
struct Recriacao {
    QString tabela, criar, colunas;
};

// Rows a step seeds: the statement runs once a row, the row's values bound in the order of its placeholders.
struct Semente {
    QString insercao;
    QVector<QVariantList> (*linhas)() = nullptr;
};

// Work a step does on the rows before its statements (the connection, and where its notices go).
using PreparoPasso = void (*)(Conexao&, const std::function<void(const QString&)>&);

// One engine's form of a step, run in this order: rebuild, preparation, statements, trigger, seed rows, version.
struct FormaPasso {
    Recriacao recriar;
    PreparoPasso preparo = nullptr;
    QStringList sql;
    GatilhoID gatilho;
    Semente semente;
    // Guarded steps: an error shows this text, skips the next steps that carry the same text, and the
    // upgrade goes on. Empty: an error ends the upgrade.
    QString falha;
    QString aviso;   // shown after the step ran
};

struct PassoEsquema {
    TesteEsquema teste;
    std::optional<FormaPasso> firebird;   // nullopt: the step does not exist in that store
    std::optional<FormaPasso> sqlite;
};

// Every step of both stores, oldest first.
const QVector<PassoEsquema>& PassosEsquema();

// Runs the steps of the module's engine whose test says so. Notices go to `notificar`.
void AtualizarEsquema(ModuloDados& m, const std::function<void(const QString&)>& notificar);

// Rebuilds a SQLite table in one transaction: copy aside, drop, create with `criar`, copy the listed columns
// back, drop the copy, then `depois` (indexes, the version). Any error rolls the whole rebuild back.
void RecriarTabelaSQLite(Conexao& c, const Recriacao& r, const std::function<void()>& depois = {});

// Rows of `tabela` that share a non-empty `coluna` keep it in one row (the most recently updated, then the
// oldest); every other copy gets a new identifier, repeated in its children. Returns how many copies changed.
int SepararGUIDsRepetidos(Conexao& c, const QString& tabela);

// Catalogue queries of the upgrade.
bool GatilhoExiste(Conexao& c, const QString& gatilho);
bool IndiceExiste(Conexao& c, const QString& indice);
void CriarGatilhoID(Conexao& c, const GatilhoID& g);
// Whether the table has the column (either store's catalogue).
bool ColunaExiste(Conexao& c, const QString& tabela, const QString& campo);
// Declared length (characters) of a Firebird text column, 0 when the column is unknown.
int TamanhoCampo(Conexao& c, const QString& tabela, const QString& campo);
// Declared type of a SQLite column as PRAGMA table_info gives it, empty when the column is unknown.
QString TipoCampo(Conexao& c, const QString& tabela, const QString& campo);
