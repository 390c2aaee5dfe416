/*
 * Brings a Firebird or SQLite store up to the current schema at start. PassosEsquema holds the
 * ordered steps, each made of a test and an optional form per engine. AtualizarEsquema walks them
 * in order, asks Precisa whether each test still holds, and has Executar run the form: its
 * preparation, statements, ID trigger, seed rows and, for version steps, the new DBVersion. A form
 * with a failure text is guarded: its error is reported and the following steps with the same text
 * are skipped, while an error in an unguarded form stops the whole update. Identifier steps fill
 * missing identifiers and separate repeated ones before their unique index is made, and
 * RecriarTabelaSQLite rebuilds a SQLite table in one transaction where a column or key cannot be
 * changed in place.
 */
#include "data/AtualizacaoEsquema.h"
#include "common/FuncoesData.h"
#include "data/Conexao.h"
#include "data/FuncoesBanco.h"
#include "data/ModuloDados.h"
#include "data/Semeadura.h"

#include <QRegularExpression>
#include <QScopeGuard>

namespace {

// Builders for the step tests: a missing column or table, a column whose size or declared type
// equals a given value, or a DBVersion below v.
TesteEsquema Coluna(const char* tabela, const char* coluna) { return {Condicao::ColunaAusente, tabela, coluna}; }
TesteEsquema Tabela(const char* tabela) { return {Condicao::TabelaAusente, tabela, {}}; }
TesteEsquema Tamanho(const char* tabela, const char* coluna, int n) { return {Condicao::TamanhoIgual, tabela, coluna, n}; }
TesteEsquema Tipo(const char* tabela, const char* coluna, const char* tipo) { return {Condicao::TipoIgual, tabela, coluna, QString::fromLatin1(tipo)}; }
TesteEsquema Versao(int v) { return {Condicao::VersaoAbaixo, {}, {}, {}, v}; }

// Produces one seed row per initial task type, bound to the insert's single placeholder by
// NaOrdem.
QVector<QVariantList> SementeTiposDeTarefa()
{
    QVector<QVariantList> r;
    for (const QString& t : TiposDeTarefaIniciais())
        r.append({t});
    return r;
}

// Produces seed rows of type and text, bound in that order to :tipo and :texto.
QVector<QVariantList> SementeMensagens()
{
    QVector<QVariantList> r;
    for (const auto& [tipo, texto] : MensagensIniciais())
        r.append({tipo, texto});
    return r;
}

// Steps that share one failure text form a block. In the SQLite forms, the six column steps and
// the Versao(31) step all share kFalhaSq31, so if adding quant_atual fails, the rest of the block
// is skipped, including the version bump, and DBVersion stays below 31 until a later start.
const QString kFalhaFb30 = QStringLiteral("Falha ao atualizar banco de dados: v.30");
const QString kFalhaSq31 = QStringLiteral("Falha ao atualizar banco de dados: v.31");
const QString kFalhaFb34 = QStringLiteral("Falha ao atualizar banco de dados: v.34");
const QString kFalhaFb35 = QStringLiteral("Falha ao atualizar banco de dados: v.35");

QString Aviso(int v) { return QStringLiteral("Banco de dados atualizado: v.%1").arg(v); }
QString Falha(int v) { return QStringLiteral("FALHA ao atualizar banco de dados (v.%1)").arg(v); }
QString AvisoSDB(int v) { return QStringLiteral("Banco de dados atualizado (SDB): v.%1").arg(v); }

// Indexes for what the screens and the sync ask by: a client's attendances, an attendance's items and
// installments, the day's counters, the name order of the lists, the GUIDs and change stamps the app syncs
// by. Without them each of those reads the whole table. Each is made when missing, in both stores.
void AcrescentarIndices(QVector<PassoEsquema>& passos)
{
    // Each row gives an index name, its table and its column. Both engines run the same statement
    // for each index.
    static const char* const indices[][3] = {
        {"IDX_CONTATO_IDCLIENTE", "CONTATO", "IDCLIENTE"},   {"IDX_CONTATO_DATACONTATO", "CONTATO", "DATACONTATO"},
        {"IDX_CONTATO_GUID", "CONTATO", "GUID_CONTATO"},     {"IDX_CONTATO_GUIDCLIENTE", "CONTATO", "GUID_CLIENTE"},
        {"IDX_CONTATO_UPDATED", "CONTATO", "UPDATED"},       {"IDX_CONTATOITEM_IDCONTATO", "CONTATO_ITEM", "IDCONTATO"},
        {"IDX_COBRANCA_IDCONTATO", "COBRANCA", "IDCONTATO"}, {"IDX_COBRANCA_DATAVENCTO", "COBRANCA", "DATAVENCTO"},
        {"IDX_COBRANCA_GUID", "COBRANCA", "GUID_COBRANCA"},  {"IDX_CLIENTE_NOME", "CLIENTE", "NOME"},
        {"IDX_CLIENTE_GUID", "CLIENTE", "GUID_CLIENTE"},     {"IDX_CLIENTE_UPDATED", "CLIENTE", "UPDATED"},
        {"IDX_CLIENTE_NOMESEMACENTO", "CLIENTE", "NOMESEMACENTO"}, {"IDX_ANEXO_IDCLIENTE", "ANEXO", "IDCLIENTE"},
    };
    for (const auto& i : indices) {
        const QString nome = QLatin1String(i[0]);
        const QString sql = QStringLiteral("CREATE INDEX %1 ON %2 (%3)").arg(nome, QLatin1String(i[1]), QLatin1String(i[2]));
        // Guarded: a store that cannot take it still opens, only slower.
        const QString falha = QStringLiteral("FALHA ao criar o índice %1").arg(nome);
        // Precisa runs this step only when the index is absent and its table and column exist, so
        // a store without the table skips it until the table appears. The failure text includes
        // the index name, so one index failing does not skip the next one as part of a block.
        passos.append({TesteEsquema{Condicao::IndiceAusente, QLatin1String(i[1]), QLatin1String(i[2]), nome},
                       FormaPasso{.sql = {sql}, .falha = falha}, FormaPasso{.sql = {sql}, .falha = falha}});
    }
    // The client's name as Portuguese orders and compares it (case and accents ignored): the lists' order
    // and their searches from the start walk this index. SQLite orders by the accent-free name (NOCASE),
    // indexed above.
    const QString ptbr = QStringLiteral("IDX_CLIENTE_NOME_PTBR");
    // This index exists only for Firebird, since the SQLite form is empty. The test names
    // CLIENTE.NOME, so the step waits for that column like the indexes above.
    passos.append({TesteEsquema{Condicao::IndiceAusente, QStringLiteral("CLIENTE"), QStringLiteral("NOME"), ptbr},
                   FormaPasso{.sql = {QStringLiteral("CREATE INDEX %1 ON CLIENTE COMPUTED BY (NOME COLLATE PT_BR)").arg(ptbr)},
                              .falha = QStringLiteral("FALHA ao criar o índice %1").arg(ptbr)},
                   std::nullopt});
}

// Both stores: an attendance saved without the client's name gets it, when its client exists.
const QString kNomeDoCliente = QStringLiteral(
    "UPDATE contato SET nome = (SELECT c.nome FROM cliente c WHERE c.id = contato.idcliente) "
    "WHERE nome IS NULL AND EXISTS (SELECT 1 FROM cliente c WHERE c.id = contato.idcliente)");

// A table's own global identifier, unique: two sync servers (or a retrying phone) that insert the same
// document at once must end with one row. Missing identifiers are filled first and rows already sharing one
// are separated, so the index can be made; an empty identifier is a missing one, never a shared value,
// which the index leaves out (NULLIF in Firebird, a partial index in SQLite).
struct GuidUnico {
    // Name of the unique index made on coluna.
    const char* indice;
    const char* tabela;
    const char* coluna;
};
// The order matters here. PrepararGuidUnico<N> takes entry N, and only entry 0, the first of these
// steps to run, does the back-fill for all three tables.
constexpr GuidUnico kGuidsUnicos[] = {{"UNQ_CLIENTE_GUID", "CLIENTE", "GUID_CLIENTE"},
                                      {"UNQ_CONTATO_GUID", "CONTATO", "GUID_CONTATO"},
                                      {"UNQ_COBRANCA_GUID", "COBRANCA", "GUID_COBRANCA"}};

// A lock another station holds is waited for this long at most, so a start never hangs on it.
constexpr int kEsperaBloqueioAtualizacao = 5;

// Runs before the unique index of entry N is made. The first entry fills every table's missing
// identifiers, and then each entry separates the identifiers repeated in its own table so that its
// index can be built.
template <int N>
void PrepararGuidUnico(Conexao& c, const std::function<void(const QString&)>& notificar)
{
    const GuidUnico& g = kGuidsUnicos[N];
    // Every table's missing identifiers at once, as the back-fill gives them (children included), in a
    // store that has all of them.
    bool todas = true;
    for (const GuidUnico& x : kGuidsUnicos)
        todas = todas && ColunaExiste(c, QLatin1String(x.tabela), QLatin1String(x.coluna));
    // The back-fill needs all three identifier columns plus the copies of the parent identifiers
    // in CONTATO and COBRANCA. A store lacking any of them skips the back-fill, and only the
    // separation below runs.
    if (N == 0 && todas && ColunaExiste(c, QStringLiteral("CONTATO"), QStringLiteral("GUID_CLIENTE"))
        && ColunaExiste(c, QStringLiteral("COBRANCA"), QStringLiteral("GUID_CLIENTE"))
        && ColunaExiste(c, QStringLiteral("COBRANCA"), QStringLiteral("GUID_CONTATO"))) {
        const int n = PreencheGUID(c, notificar);
        // Only a non-zero count is reported.
        if (n > 0)
            notificar(QStringLiteral("%1 registro(s) sem ID Único receberam um novo ID Único.").arg(n));
    }
    const int n = SepararGUIDsRepetidos(c, QLatin1String(g.tabela));
    if (n > 0)
        notificar(QStringLiteral("%1: %2 registro(s) com ID Único repetido receberam um novo ID Único.")
                      .arg(QLatin1String(g.tabela)).arg(n));
}

void AcrescentarGuidsUnicos(QVector<PassoEsquema>& passos)
{
    // Indexed the same way as kGuidsUnicos, so step i runs the preparation for table i.
    static const PreparoPasso preparos[] = {&PrepararGuidUnico<0>, &PrepararGuidUnico<1>, &PrepararGuidUnico<2>};
    for (int i = 0; i < 3; ++i) {
        const GuidUnico& g = kGuidsUnicos[i];
        const QString nome = QLatin1String(g.indice);
        // In Firebird the index is built on NULLIF(column, ''), which turns empty identifiers into
        // NULLs that the unique index does not hold against each other.
        const QString fb = QStringLiteral("CREATE UNIQUE INDEX %1 ON %2 COMPUTED BY (NULLIF(%3, ''))")
                               .arg(nome, QLatin1String(g.tabela), QLatin1String(g.coluna));
        // SQLite gets a partial index over values that are neither null nor empty, with names
        // lower-cased to match the SQLite tables.
        const QString sq = QStringLiteral("CREATE UNIQUE INDEX %1 ON %2 (%3) WHERE %3 IS NOT NULL AND %3 <> ''")
                               .arg(nome, QString::fromLatin1(g.tabela).toLower(), QString::fromLatin1(g.coluna).toLower());
        // Guarded: a store where a row is held by another station still opens, and tries on the next start.
        const QString falha = QStringLiteral("FALHA ao criar o índice único %1").arg(nome);
        // The step runs only while the index is missing, so its preparation, a full scan for
        // repeats, runs on each start only until the index exists.
        passos.append({TesteEsquema{Condicao::IndiceAusente, QLatin1String(g.tabela), QLatin1String(g.coluna), nome},
                       FormaPasso{.preparo = preparos[i], .sql = {fb}, .falha = falha},
                       FormaPasso{.preparo = preparos[i], .sql = {sq}, .falha = falha}});
    }
}

} // namespace

// Gives every row but one of each repeated identifier in tabela a fresh identifier and returns how
// many rows changed. The table name is matched against kGuidsUnicos without regard to case, and
// any other name throws. For example, if rows 2 and 5 with UPDATED 200 and row 9 with no UPDATED
// share one identifier, they are ordered 2, 5, 9. Row 2 keeps the identifier, rows 5 and 9 get new
// ones, and 2 is returned.
int SepararGUIDsRepetidos(Conexao& c, const QString& tabela)
{
    const GuidUnico* g = nullptr;
    for (const GuidUnico& x : kGuidsUnicos)
        if (tabela.compare(QLatin1String(x.tabela), Qt::CaseInsensitive) == 0)
            g = &x;
    if (!g)
        throw ErroBanco(QStringLiteral("Tabela sem ID Único: %1").arg(tabela));
    const QString t = QLatin1String(g->tabela), col = QLatin1String(g->coluna);
    QStringList repetidos;
    {
        // Null and empty identifiers count as missing rather than as shared values, so they are
        // left out of the repeats.
        QSqlQuery q = c.Consultar(QStringLiteral("SELECT %2 FROM %1 WHERE %2 IS NOT NULL AND %2 <> :vazio "
                                                 "GROUP BY %2 HAVING COUNT(*) > 1").arg(t, col),
                                  {{QStringLiteral("vazio"), QStringLiteral("")}});
        while (q.next())
            repetidos << q.value(0).toString();
    }
    // When nothing is repeated, the function returns before any transaction is opened.
    if (repetidos.isEmpty())
        return 0;
    // The children repeat the identifier: a copy's children follow it to the new one.
    QVector<std::pair<QString, QString>> filhos;   // child table, link column
    // t is the name exactly as written in kGuidsUnicos, so these comparisons need no case
    // handling. Children keep a copy of the parent's identifier in a column of the same name and
    // point to the parent's ID through the link column.
    if (t == QLatin1String("CLIENTE"))
        filhos = {{QStringLiteral("CONTATO"), QStringLiteral("IDCLIENTE")}, {QStringLiteral("COBRANCA"), QStringLiteral("IDCLIENTE")}};
    else if (t == QLatin1String("CONTATO"))
        filhos = {{QStringLiteral("COBRANCA"), QStringLiteral("IDCONTATO")}};
    // The list is walked from the end so that removals do not shift the entries still to be
    // checked. A child table without the copied column is left alone.
    for (qsizetype i = filhos.size() - 1; i >= 0; --i)
        if (!ColunaExiste(c, filhos[i].first, col))
            filhos.removeAt(i);
    int alterados = 0;
    // Inside a caller's transaction, the updates join it and the caller decides whether to commit.
    // Otherwise this function owns a single transaction for all the repeats, so a failure leaves
    // no identifier half-separated.
    const bool propria = !c.EmTransacao();
    if (propria)
        c.IniciarTransacao();
    try {
        for (const QString& guid : repetidos) {
            // The copy the devices kept updating stays the one they know.
            QVector<QVariant> ids;
            {
                QSqlQuery q = c.Consultar(QStringLiteral("SELECT ID FROM %1 WHERE %2 = :g ORDER BY COALESCE(UPDATED, 0) DESC, ID")
                                              .arg(t, col), {{QStringLiteral("g"), guid}});
                while (q.next())
                    ids << q.value(0);
            }
            // Index 0, the most recently updated copy, keeps the identifier.
            for (qsizetype i = 1; i < ids.size(); ++i) {
                const QString novo = GerarGUID();
                // An empty new identifier would count as missing again, so it stops the whole
                // separation.
                if (novo.isEmpty())
                    throw ErroBanco(QStringLiteral("Não foi possível gerar um identificador global (GUID)."));
                c.Executar(QStringLiteral("UPDATE %1 SET %2 = :g WHERE ID = :id").arg(t, col),
                           {{QStringLiteral("g"), novo}, {QStringLiteral("id"), ids[i]}});
                // The children of the changed row, found by that row's ID in their link column,
                // take the same new identifier.
                for (const auto& [filho, ligacao] : filhos)
                    c.Executar(QStringLiteral("UPDATE %1 SET %2 = :g WHERE %3 = :id").arg(filho, col, ligacao),
                               {{QStringLiteral("g"), novo}, {QStringLiteral("id"), ids[i]}});
                ++alterados;
            }
        }
        if (propria)
            c.Commit();
    } catch (...) {
        if (propria)
            c.Rollback();
        throw;
    }
    return alterados;
}


// The list is built once, on the first call, in the order AtualizarEsquema runs it: the versioned
// steps first, then the indexes, then the unique identifiers.
const QVector<PassoEsquema>& PassosEsquema()
{
    // The flag domain's name is a reserved word in Firebird: quoted, or the column gets the native type.
    static const QVector<PassoEsquema> passos = [] {
    // Each entry holds the test, the Firebird form and the SQLite form, and std::nullopt leaves
    // that engine without the step. Column and table steps run whenever their object is missing,
    // whatever the version, while a Versao step writes its number to DBVersion after its
    // statements.
    QVector<PassoEsquema> v = {
        {Coluna("item", "quant_atual"),
         FormaPasso{.sql = {"ALTER TABLE item ADD quant_atual INTEGER"}, .falha = kFalhaFb30},
         FormaPasso{.sql = {"ALTER TABLE item ADD quant_atual INTEGER"}, .falha = kFalhaSq31}},
        {Coluna("item", "quant_total"),
         FormaPasso{.sql = {"ALTER TABLE item ADD quant_total INTEGER"}, .falha = kFalhaFb30},
         FormaPasso{.sql = {"ALTER TABLE item ADD quant_total INTEGER"}, .falha = kFalhaSq31}},
        {Coluna("perfil", "tipo_empresa"),
         FormaPasso{.sql = {"ALTER TABLE perfil ADD tipo_empresa VARCHAR(50)"}, .falha = kFalhaFb30},
         FormaPasso{.sql = {R"(ALTER TABLE perfil ADD tipo_empresa VARCHAR(50) DEFAULT "")"}, .falha = kFalhaSq31}},
        {Coluna("perfil", "segmento"),
         FormaPasso{.sql = {"ALTER TABLE perfil ADD segmento VARCHAR(50)"}, .falha = kFalhaFb30},
         FormaPasso{.sql = {R"(ALTER TABLE perfil ADD segmento VARCHAR(50) DEFAULT "")"}, .falha = kFalhaSq31}},
        {Coluna("perfil", "atividade"),
         FormaPasso{.sql = {"ALTER TABLE perfil ADD atividade VARCHAR(80)"}, .falha = kFalhaFb30},
         FormaPasso{.sql = {R"(ALTER TABLE perfil ADD atividade VARCHAR(80) DEFAULT "")"}, .falha = kFalhaSq31}},
        {Coluna("perfil", "logotipo"),
         FormaPasso{.sql = {"ALTER TABLE perfil ADD logotipo VARCHAR(250)"}, .falha = kFalhaFb30},
         FormaPasso{.sql = {R"(ALTER TABLE perfil ADD logotipo VARCHAR(250) DEFAULT "")"}, .falha = kFalhaSq31}},
        {Versao(31), std::nullopt, FormaPasso{.falha = kFalhaSq31, .aviso = Aviso(31)}},

        {Tabela("todo"),
         FormaPasso{.sql = {"CREATE TABLE TODO ( ID Integer NOT NULL, TIPO Varchar(100 )COLLATE PT_BR, DESCRICAO Varchar(500) COLLATE PT_BR, "
                            "CATEGORIA Varchar(500), SITUACAO Varchar(50), DATA Date,  HORAINICIO Time, HORAFIM Time, DATAFULL bigint, "
                            "STARTTIME TIMESTAMP, ENDTIME TIMESTAMP, PRIMARY KEY (ID) );",
                            "CREATE INDEX IDX_TODO_DATA ON TODO (DATA)",
                            "CREATE INDEX IDX_TODO_TIPO ON TODO (TIPO)",
                            "CREATE INDEX IDX_TODO_SITUACAO ON TODO (SITUACAO)",
                            "CREATE INDEX IDX_TODO_DATAFULL ON TODO (DATAFULL)",
                            "CREATE GENERATOR GEN_TODO_ID"},
                    .gatilho = {"BI_TODO_ID", "TODO", "GEN_TODO_ID", "ID"}},
         // One index a statement: the driver runs only the first of several.
         FormaPasso{.sql = {"CREATE TABLE todo ( id INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, tipo VARCHAR(100) COLLATE NOCASE, "
                            "descricao VARCHAR(500), categoria VARCHAR(100), situacao VARCHAR(50), data DATE, horainicio TIME, "
                            "horafim TIME, datafull INTEGER, starttime DATETIME, endtime DATETIME );",
                            "CREATE INDEX idx_todo_data ON todo (data);",
                            "CREATE INDEX idx_todo_tipo ON todo (tipo);",
                            "CREATE INDEX idx_todo_situacao ON todo (situacao);",
                            "CREATE INDEX idx_todo_datafull ON todo (datafull);"}}},
        {Tabela("todo_tipo"),
         FormaPasso{.sql = {"CREATE TABLE TODO_TIPO ( ID Integer NOT NULL, TIPO Varchar(100) COLLATE PT_BR, PRIMARY KEY (ID) );",
                            "CREATE GENERATOR GEN_TODOTIPO_ID"},
                    .gatilho = {"BI_TODOTIPO_ID", "TODO_TIPO", "GEN_TODOTIPO_ID", "ID"},
                    .semente = {"INSERT INTO TODO_TIPO (tipo) VALUES (:Tipo)", SementeTiposDeTarefa}},
         FormaPasso{.sql = {"CREATE TABLE todo_tipo ( id INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, tipo VARCHAR (100) );",
                            "CREATE INDEX idx_todotipo_tipo ON todo_tipo (tipo);"},
                    .semente = {"INSERT INTO todo_tipo (tipo) VALUES (:tipo)", SementeTiposDeTarefa}}},
        {Versao(32), std::nullopt, FormaPasso{.aviso = Aviso(32)}},
        {Tamanho("contato", "OBSERVACAO", 200),
         FormaPasso{.sql = {"ALTER TABLE CONTATO ALTER OBSERVACAO TYPE Varchar(500);"}}, std::nullopt},
        {Coluna("todo", "chk"),
         FormaPasso{.sql = {R"(ALTER TABLE TODO ADD CHK "BOOLEAN")"}},
         FormaPasso{.sql = {"ALTER TABLE todo ADD chk BOOLEAN"}}},
        {Coluna("todo", "datafim"),
         FormaPasso{.sql = {R"(ALTER TABLE TODO ADD DATAFIM "BOOLEAN")", "CREATE INDEX IDX_TODO_CHK ON TODO (CHK)"}},
         FormaPasso{.sql = {"ALTER TABLE todo ADD datafim DATE", "CREATE INDEX idx_todo_chk ON todo(chk)"}}},
        {Versao(33), std::nullopt, FormaPasso{.aviso = Aviso(33)}},

        {Tabela("contato_item"),
         FormaPasso{.sql = {"CREATE TABLE CONTATO_ITEM ( ID Integer NOT NULL, IDCONTATO integer REFERENCES contato (ID) ON DELETE CASCADE "
                            "ON UPDATE CASCADE, IDITEM integer, DESCRICAO Varchar(120) COLLATE PT_BR, QUANTIDADE Integer, "
                            "VALOR decimal(10,2), VALORTOTAL decimal(10,2), PRIMARY KEY (ID) );",
                            "CREATE GENERATOR GEN_CONTATOITEM_ID"},
                    .gatilho = {"BI_CONTATOITEM_ID", "CONTATO_ITEM", "GEN_CONTATOITEM_ID", "ID"},
                    .falha = kFalhaFb34},
         FormaPasso{.sql = {"CREATE TABLE contato_item ( id INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, idcontato INTEGER REFERENCES contato (id) "
                            "ON DELETE CASCADE ON UPDATE CASCADE, iditem INTEGER, descricao VARCHAR(120) COLLATE NOCASE, quantidade INTEGER, "
                            "valor REAL, valortotal REAL );"}}},
        {Coluna("item", "tipo"),
         FormaPasso{.sql = {"ALTER TABLE ITEM ADD TIPO VARCHAR(20)"}, .falha = kFalhaFb34},
         FormaPasso{.sql = {"ALTER TABLE item ADD tipo VARCHAR(20)"}}},
        {Versao(34), std::nullopt, FormaPasso{.aviso = Aviso(34)}},
        {Tabela("logs"),
         FormaPasso{.sql = {"CREATE TABLE LOGS ( ID integer NOT NULL, DATAHORA timestamp, FULLDATE bigint, TABELA varchar(20) COLLATE PT_BR, "
                            "REGISTRO varchar(40) COLLATE PT_BR, ACAO varchar(20) COLLATE PT_BR, MAQUINA varchar(30) COLLATE PT_BR, "
                            "PRIMARY KEY (ID) );",
                            "CREATE GENERATOR GEN_LOGS_ID",
                            "CREATE INDEX IDX_LOGS_DATAHORA ON LOGS(DATAHORA)"},
                    .gatilho = {"BI_LOGS_ID", "LOGS", "GEN_LOGS_ID", "ID"},
                    .falha = kFalhaFb35},
         FormaPasso{.sql = {"CREATE TABLE logs ( id INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, datahora TEXT, fulldate INTEGER, "
                            "tabela VARCHAR(20), registro VARCHAR(40), acao VARCHAR(20),  maquina VARCHAR(30) );",
                            "CREATE INDEX idx_logs_fulldate ON logs(fulldate)"}}},
        {Versao(35), std::nullopt, FormaPasso{.aviso = Aviso(35)}},

        // The clauses' foreign key: re-made in place in Firebird, by a rebuild in SQLite.
        {Versao(36),
         FormaPasso{.sql = {"ALTER TABLE CLAUSULA DROP CONSTRAINT INTEG_36;",
                            "ALTER TABLE CLAUSULA ADD CONSTRAINT INTEG_36 FOREIGN KEY (IDCONTRATO) REFERENCES CONTRATO (ID) "
                            "ON UPDATE NO ACTION ON DELETE NO ACTION;"},
                    .falha = Falha(36), .aviso = Aviso(36)},
         FormaPasso{.recriar = {"clausula",
                                "CREATE TABLE clausula (id INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, idcontrato INTEGER REFERENCES contrato (id) "
                                "ON DELETE NO ACTION ON UPDATE NO ACTION, numero INTEGER, tituloitem VARCHAR (50), texto VARCHAR (2000) );",
                                "id, idcontrato, numero, tituloitem, texto"},
                    .sql = {"CREATE INDEX idx_clausula_contrato ON clausula (idcontrato);",
                            "CREATE INDEX idx_clausula_numero ON clausula (numero);"},
                    .aviso = AvisoSDB(36)}},
        // SQLite's datafim was once added as a flag; it is a date.
        {Tipo("todo", "datafim", "BOOLEAN"), std::nullopt,
         FormaPasso{.recriar = {"todo",
                                "CREATE TABLE todo (id INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, tipo VARCHAR (100) COLLATE NOCASE, "
                                "descricao VARCHAR (500), categoria VARCHAR (100), situacao VARCHAR (50), data DATE, horainicio TIME, "
                                "horafim TIME, datafull INTEGER, starttime DATETIME, endtime DATETIME, chk BOOLEAN, datafim DATE);",
                                "id, tipo, descricao, categoria, situacao, data, horainicio, horafim, datafull, starttime, endtime, chk, datafim"},
                    .sql = {"CREATE INDEX idx_todo_data ON todo (data);", "CREATE INDEX idx_todo_chk ON todo (chk);"}}},
        {Versao(37),
         FormaPasso{.sql = {"CREATE TABLE fidelidade ( id integer NOT NULL, idcliente INTEGER REFERENCES cliente (id) ON DELETE CASCADE "
                            "ON UPDATE CASCADE, nome VARCHAR(50), data DATE, vencimento DATE, tipo VARCHAR(30), entrada INTEGER, "
                            "saida INTEGER, referente VARCHAR(50), observacao VARCHAR(200), updated INTEGER, alterado INTEGER, "
                            "atendente VARCHAR(30), guid_fidelidade VARCHAR(40), data_hora timestamp, id_server INTEGER, PRIMARY KEY (id) );",
                            "CREATE INDEX idx_fidelidade_data ON fidelidade (data);",
                            "CREATE INDEX idx_fidelidade_vencimento ON fidelidade (vencimento);",
                            "ALTER TABLE contato ADD pontos INTEGER;",
                            R"(ALTER TABLE contato ADD pontuado "BOOLEAN";)",
                            "ALTER TABLE contato ADD imgfile2 VARCHAR(500);",
                            "ALTER TABLE contato ADD imgfile3 VARCHAR(500);"},
                    .falha = Falha(37), .aviso = Aviso(37)},
         FormaPasso{.sql = {"CREATE TABLE fidelidade ( id INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, idcliente INTEGER, nome VARCHAR(50), "
                            "data DATE, vencimento DATE, tipo VARCHAR(30), entrada INTEGER, saida INTEGER, referente VARCHAR(50), "
                            "observacao VARCHAR(200), updated INTEGER, alterado INTEGER, atendente VARCHAR(30), guid_fidelidade VARCHAR(40), "
                            "data_hora timestamp, id_server INTEGER, FOREIGN KEY (idcliente) REFERENCES cliente (id) );",
                            "CREATE INDEX idx_data ON fidelidade (data);",
                            "CREATE INDEX idx_vencimento ON fidelidade (vencimento);",
                            "ALTER TABLE contato ADD pontos INTEGER;",
                            "ALTER TABLE contato ADD pontuado BOOLEAN;",
                            "ALTER TABLE contato ADD imgfile2 TEXT;",
                            "ALTER TABLE contato ADD imgfile3 TEXT;"},
                    .aviso = AvisoSDB(37)}},
        {Versao(38),
         FormaPasso{.sql = {"CREATE TABLE mensagem_cliente ( id INTEGER NOT NULL, idcliente INTEGER REFERENCES cliente (ID) "
                            "ON DELETE NO ACTION ON UPDATE NO ACTION, tipo VARCHAR(50), data_hora TIMESTAMP, PRIMARY KEY (ID) );"},
                    .semente = {"INSERT INTO mensagem (tipo, texto) VALUES (:tipo, :texto)", SementeMensagens}},
         FormaPasso{.sql = {"CREATE TABLE mensagem_cliente ( id INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, idcliente INTEGER "
                            "REFERENCES cliente (id) ON DELETE CASCADE ON UPDATE CASCADE, tipo VARCHAR (50) COLLATE NOCASE, "
                            "data_hora DATETIME );"},
                    .semente = {"INSERT INTO mensagem (tipo, texto) VALUES (:tipo, :texto)", SementeMensagens},
                    .aviso = AvisoSDB(38)}},
        // A data step: guarded, so a store it cannot fix still opens, and tries again on the next start.
        {Versao(39),
         FormaPasso{.sql = {kNomeDoCliente}, .falha = Falha(39), .aviso = Aviso(39)},
         FormaPasso{.sql = {kNomeDoCliente}, .falha = QStringLiteral("FALHA ao atualizar banco de dados (SDB): v.39"), .aviso = AvisoSDB(39)}},
    };
    // These are appended after the versioned steps, so indexes on tables those steps create come
    // after the tables exist.
    AcrescentarIndices(v);
    AcrescentarGuidsUnicos(v);
    return v;
    }();
    return passos;
}

namespace {

bool Precisa(ModuloDados& m, const TesteEsquema& t)
{
    Conexao& c = m.conexaoPrincipal();
    switch (t.condicao) {
    case Condicao::ColunaAusente:
        return !m.CheckField(t.tabela, t.coluna);
    case Condicao::TabelaAusente:
        return !m.TabelaExiste(t.tabela);
    case Condicao::TamanhoIgual:
        return TamanhoCampo(c, t.tabela, t.coluna) == t.valor.toInt();
    case Condicao::TipoIgual:
        return TipoCampo(c, t.tabela, t.coluna).compare(t.valor.toString(), Qt::CaseInsensitive) == 0;
    case Condicao::VersaoAbaixo:
        return m.CheckVersionDB() < t.versao;
    case Condicao::IndiceAusente:
        // An index test also requires its table and column, so CREATE INDEX never runs against a
        // table that has not been made yet.
        return !IndiceExiste(c, t.valor.toString()) && m.TabelaExiste(t.tabela) && m.CheckField(t.tabela, t.coluna);
    }
    return false;
}

// The row's values named after the statement's placeholders, in order.
Parametros NaOrdem(const QString& sql, const QVariantList& valores)
{
    // Pairs values with the :name placeholders in the order they appear. For "VALUES (:tipo,
    // :texto)" and the row {A, B}, it gives tipo = A and texto = B. Extra values are dropped, and
    // placeholders beyond the last value get nothing.
    static const QRegularExpression marcador(QStringLiteral(":(\\w+)"));
    Parametros p;
    auto it = marcador.globalMatch(sql);
    for (const QVariant& v : valores) {
        if (!it.hasNext())
            break;
        p.append({it.next().captured(1), v});
    }
    return p;
}

void Executar(Conexao& c, const TesteEsquema& t, const FormaPasso& f, const std::function<void(const QString&)>& notificar)
{
    // Runs the step's work in this order: preparation, statements, ID trigger, seed rows, and the
    // version number last. A failure before the last part therefore leaves DBVersion unchanged,
    // and the step's test still holds on the next start.
    auto corpo = [&] {
        if (f.preparo)
            f.preparo(c, notificar);
        for (const QString& s : f.sql)
            c.Executar(s);
        // The trigger is made only when the form names one and it is not already there.
        if (!f.gatilho.nome.isEmpty() && !GatilhoExiste(c, f.gatilho.nome))
            CriarGatilhoID(c, f.gatilho);
        // Each seed row is a separate insert, with its values named by NaOrdem.
        if (f.semente.linhas)
            for (const QVariantList& linha : f.semente.linhas())
                c.Executar(f.semente.insercao, NaOrdem(f.semente.insercao, linha));
        // For version steps, the number is written together with the step's statements, and so
        // inside the rebuild transaction when the step has one.
        if (t.condicao == Condicao::VersaoAbaixo)
            c.Executar(QStringLiteral("UPDATE DBVersion SET version = %1;").arg(t.versao));
    };
    // Steps that work on rows wait a bounded time for a row (or, for the index, a table) that another
    // station holds, so a start never hangs on it; the guarded step then tries again on the next start.
    const int espera = c.esperaBloqueio();
    // The bounded wait applies only to forms with a preparation, only in Firebird, and only when
    // the connection has no lock wait set. A wait already chosen is left as it is.
    const bool limitar = f.preparo && c.motor() == Motor::Firebird && espera == 0;
    if (limitar)
        c.setEsperaBloqueio(kEsperaBloqueioAtualizacao);
    // Puts the earlier wait back on leaving, whether by return or by exception, provided no
    // transaction is open at that point.
    const auto restaurar = qScopeGuard([&] {
        if (limitar && !c.EmTransacao())
            c.setEsperaBloqueio(espera);
    });
    // When a table is to be rebuilt, the whole step body runs inside RecriarTabelaSQLite's
    // transaction, after the rows have been copied back.
    if (f.recriar.tabela.isEmpty())
        corpo();
    else
        RecriarTabelaSQLite(c, f.recriar, corpo);
}

} // namespace

void AtualizarEsquema(ModuloDados& m, const std::function<void(const QString&)>& notificar)
{
    Conexao& c = m.conexaoPrincipal();
    const bool firebird = c.motor() == Motor::Firebird;
    QString blocoFalho;   // failure text of the guarded block that failed: its other steps are skipped
    for (const PassoEsquema& p : PassosEsquema()) {
        // Picks the form for the connection's engine. A step without one is passed over without
        // ending a failed block.
        const std::optional<FormaPasso>& f = firebird ? p.firebird : p.sqlite;
        if (!f)
            continue;
        // Skips the rest of a failed block. An empty failure text never matches, so unguarded
        // steps form no block.
        if (!f->falha.isEmpty() && f->falha == blocoFalho)
            continue;
        // Any step outside the failed block ends the skipping.
        blocoFalho.clear();
        try {
            // The test sits inside the try, so a guarded step whose test query fails is reported
            // just like a failed step.
            if (!Precisa(m, p.teste))
                continue;
            Executar(c, p.teste, *f, notificar);
        } catch (const ErroBanco&) {
            // An error in an unguarded step stops the update and reaches the caller.
            if (f->falha.isEmpty())
                throw;
            blocoFalho = f->falha;
            notificar(f->falha);
            continue;
        }
        // The notice is given only when the step actually ran, because a step that is not needed
        // continues before reaching this line.
        if (!f->aviso.isEmpty())
            notificar(f->aviso);
    }
}

// Rebuilds a SQLite table with a new definition. Its rows go to a work table, the table is dropped
// and recreated from r.criar, the columns listed in r.colunas are copied back, the work table is
// dropped, and depois runs last. All of this happens in one transaction that is rolled back on any
// error. Columns of the new definition that are not in the list get their defaults.
void RecriarTabelaSQLite(Conexao& c, const Recriacao& r, const std::function<void()>& depois)
{
    // One transaction, so a failure half-way never loses the table's rows.
    c.IniciarTransacao();
    try {
        // CREATE TABLE AS copies only the rows and the column names, not keys or constraints,
        // which r.criar supplies.
        c.Executar(QStringLiteral("CREATE TABLE sqlitestudio_temp_table AS SELECT * FROM %1;").arg(r.tabela));
        c.Executar(QStringLiteral("DROP TABLE %1;").arg(r.tabela));
        c.Executar(r.criar);
        // The same list names the columns on both sides, so each of them must exist in both the
        // old table and the new one.
        c.Executar(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM sqlitestudio_temp_table;").arg(r.tabela, r.colunas));
        c.Executar(QStringLiteral("DROP TABLE sqlitestudio_temp_table;"));
        if (depois)
            depois();
        // depois, which for these steps makes the indexes and may write the version, is committed
        // together with the rebuild.
        c.Commit();
    } catch (...) {
        c.Rollback();
        throw;
    }
}

// Index names are compared without regard to case. In Firebird the catalog names are padded CHAR
// values, which is why they are trimmed.
bool IndiceExiste(Conexao& c, const QString& indice)
{
    if (c.motor() == Motor::SQLite)
        return c.ValorUnico(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND lower(name) = lower(:n)"),
                            {{QStringLiteral("n"), indice}}).toInt() > 0;
    return c.ValorUnico(QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES WHERE UPPER(TRIM(RDB$INDEX_NAME)) = UPPER(:n)"),
                        {{QStringLiteral("n"), indice}}).toInt() > 0;
}

// Uses the Firebird catalog only. The trigger counts as present when the lookup returns a valid
// value.
bool GatilhoExiste(Conexao& c, const QString& gatilho)
{
    return c.ValorUnico(QStringLiteral("SELECT rdb$trigger_name FROM rdb$triggers \n"
                                       "where upper(rdb$trigger_name) = \nupper(:nome)"),
                        {{QStringLiteral("nome"), gatilho}}).isValid();
}

void CriarGatilhoID(Conexao& c, const GatilhoID& g)
{
    c.Executar(QStringLiteral("CREATE TRIGGER %1 FOR %2\nACTIVE BEFORE INSERT POSITION 0\nAS \nBEGIN \n"
                              "IF (NEW.%4 IS NULL) THEN NEW.%4 = GEN_ID(%3, 1);\nEND;")
                   .arg(g.nome, g.tabela, g.gerador, g.chave));
}

bool ColunaExiste(Conexao& c, const QString& tabela, const QString& campo)
{
    if (c.motor() == Motor::SQLite)
        return !TipoCampo(c, tabela, campo).isEmpty();
    return c.ValorUnico(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE UPPER(TRIM(RDB$RELATION_NAME)) = UPPER(:tabela) "
                                       "AND UPPER(TRIM(RDB$FIELD_NAME)) = UPPER(:campo)"),
                        {{QStringLiteral("tabela"), tabela}, {QStringLiteral("campo"), campo}}).toInt() > 0;
}

// Uses the Firebird catalog only. It returns the character length where the catalog has one and
// the byte length otherwise.
int TamanhoCampo(Conexao& c, const QString& tabela, const QString& campo)
{
    const QVariant v = c.ValorUnico(QStringLiteral(R"(
SELECT COALESCE(F.RDB$CHARACTER_LENGTH, F.RDB$FIELD_LENGTH)
FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE
WHERE UPPER(TRIM(RF.RDB$RELATION_NAME)) = UPPER(:tabela) AND UPPER(TRIM(RF.RDB$FIELD_NAME)) = UPPER(:campo))"),
                                    {{QStringLiteral("tabela"), tabela}, {QStringLiteral("campo"), campo}});
    // When no row is found the result is 0, so a column that does not exist never matches a size
    // test.
    return v.isValid() ? v.toInt() : 0;
}

// Uses SQLite only. It returns the column's declared type as written in the table definition,
// matching the name without regard to case, or an empty string when the table has no such column.
QString TipoCampo(Conexao& c, const QString& tabela, const QString& campo)
{
    QSqlQuery q = c.Consultar(QStringLiteral("PRAGMA table_info(%1)").arg(tabela));
    while (q.next())
        if (q.value(QStringLiteral("name")).toString().compare(campo, Qt::CaseInsensitive) == 0)
            return q.value(QStringLiteral("type")).toString();
    return QString();
}
