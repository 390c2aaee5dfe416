/*
 * Runs the client database as two local SQLite files in the program folder: clientes.sdb for the
 * main tables and climsg.sdb for the message table read by zqMsgCli. DataModuleCreate connects
 * both files, builds any store that has no tables, upgrades the main layout and opens the
 * datasets. AtualizaBancoDados adds what is missing and raises DBVersion step by step up to 35,
 * then hands off to the numbered upgrades. Some of those upgrades rebuild a table through a copy,
 * because SQLite's ALTER TABLE cannot change an existing column's type or constraints.
 * FecharArquivos closes only the main store; the message store stays connected.
 */
#include "data/dmSQLite.h"
#include "common/Dicas.h"
#include "common/Mensagens.h"
#include "common/PastaPrograma.h"
#include "data/Esquema.h"
#include "data/Regras.h"
#include "data/Semeadura.h"

#include <QFile>
#include <QSqlRecord>

// Opens two connections, the message one named with the prefix plus "Msg".
TdmClienteSQL::TdmClienteSQL(const QString& prefixoConexao, QObject* parent)
    : ModuloDados(parent),
      zcSQLite(std::make_unique<Conexao>(prefixoConexao, Motor::SQLite)),
      zcSQLiteMsg(std::make_unique<Conexao>(prefixoConexao + QStringLiteral("Msg"), Motor::SQLite))
{
    // Every dataset except zqMsgCli sits on the main connection. tbClausula's setMestre names
    // IDCONTRATO, matching the :IDCONTRATO parameter in its query. Unlike the Firebird module,
    // tbCliente's query here orders by nome.
    setObjectName(QStringLiteral("dmClienteSQL"));
    Conexao* c = zcSQLite.get();
    tbPerfil = criar(c, QStringLiteral("tbPerfil"), QStringLiteral("SELECT * FROM perfil"));
    tbCliente = criar(c, QStringLiteral("tbCliente"), QStringLiteral("SELECT * FROM cliente ORDER BY nome"));
    qryCliente = criar(c, QStringLiteral("qryCliente"), QString());
    qryCliente->setTabela(QStringLiteral("cliente"));
    tbContato = criar(c, QStringLiteral("tbContato"), QStringLiteral("SELECT * FROM contato\nWHERE IDCLIENTE = :ID\nORDER BY datacontato DESC"));
    tbContato->setMestre(tbCliente, QStringLiteral("ID"), QStringLiteral("ID"));
    tbCobranca = criar(c, QStringLiteral("tbCobranca"), QStringLiteral("SELECT * FROM cobranca\nWHERE IDCONTATO = :ID\nORDER BY datavencto"));
    tbCobranca->setMestre(tbContato, QStringLiteral("ID"), QStringLiteral("ID"));
    tbCateg = criar(c, QStringLiteral("tbCateg"), QStringLiteral("SELECT * FROM catcli ORDER BY grupo"));
    qryCalendario = criar(c, QStringLiteral("qryCalendario"), QString());
    qryCalendario->setTabela(QStringLiteral("contato"));
    qryCalendario->setCamposCalculados({QStringLiteral("NOTES")});
    tbItem = criar(c, QStringLiteral("tbItem"), QStringLiteral("SELECT * FROM item"));
    tbAtendente = criar(c, QStringLiteral("tbAtendente"), QStringLiteral("SELECT * FROM atendente ORDER BY atendente"));
    tbTipoAnexo = criar(c, QStringLiteral("tbTipoAnexo"), QStringLiteral("SELECT * FROM tipoanexo"));
    tbAnexo = criar(c, QStringLiteral("tbAnexo"), QStringLiteral("SELECT * FROM anexo"));
    tbAnexo->setMestre(tbCliente, QStringLiteral("ID"), QString(), QStringLiteral("IDCLIENTE"));
    tbContrato = criar(c, QStringLiteral("tbContrato"), QStringLiteral("SELECT * FROM contrato"));
    tbClausula = criar(c, QStringLiteral("tbClausula"), QStringLiteral("SELECT * FROM clausula c\nWHERE c.IDCONTRATO = :IDCONTRATO\norder by NUMERO"));
    tbClausula->setMestre(tbContrato, QStringLiteral("ID"), QStringLiteral("IDCONTRATO"));
    tbMensagem = criar(c, QStringLiteral("tbMensagem"), QStringLiteral("SELECT * FROM mensagem"));
    tbTodo = criar(c, QStringLiteral("tbTodo"), QStringLiteral("SELECT * FROM todo"));
    tbContatoItem = criar(c, QStringLiteral("tbContatoItem"), QStringLiteral("SELECT * FROM contato_item"));
    tbContatoItem->setMestre(tbContato, QStringLiteral("ID"), QString(), QStringLiteral("IDCONTATO"));
    tbContatoItem->setOrdenacao(QStringLiteral("ID"));
    tbCobranca2 = criar(c, QStringLiteral("tbCobranca2"), QStringLiteral("SELECT * FROM cobranca\nORDER BY datavencto"));
    qrySQL = criar(c, QStringLiteral("qrySQL"), QString());
    ZTable1 = criar(c, QStringLiteral("ZTable1"), QString());
    zqMsgCli = criar(zcSQLiteMsg.get(), QStringLiteral("zqMsgCli"), QStringLiteral("SELECT * FROM climsg"));
    InstalarRegras(*this);
}

// Closes the datasets first, then both connections.
TdmClienteSQL::~TdmClienteSQL()
{
    for (DataSet* ds : datasets())
        ds->Close();
    zcSQLite->Desconectar();
    zcSQLiteMsg->Desconectar();
}

// Only Abortar and database errors are caught: Abortar gives false silently, and a database error
// shows its message first. AbrirBaseDados2 opens the message dataset last.
bool TdmClienteSQL::DataModuleCreate()
{
    try {
        Conectar();
        AtualizaBancoDados();
        AbrirBaseDados();
        AbrirBaseDados2();
        return true;
    } catch (const Abortar&) {
        return false;
    } catch (const ErroBanco& e) {
        Msg().erro(e.mensagem);
    }
    return false;
}

namespace {
bool semTabelas(Conexao& c)
{
    // A file that SQLite has just created on connect has no table, so a missing store and an empty
    // one are treated alike.
    return c.ValorUnico(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'")).toInt() == 0;
}
}

void TdmClienteSQL::Conectar()
{
    // Both paths are fixed in the program folder, and each link is dropped before its path
    // changes.
    zcSQLite->Desconectar();
    zcSQLiteMsg->Desconectar();
    zcSQLite->setBanco(PastaPrograma() + QStringLiteral("clientes.sdb"));
    zcSQLiteMsg->setBanco(PastaPrograma() + QStringLiteral("climsg.sdb"));
    zcSQLite->Conectar();
    zcSQLiteMsg->Conectar();

    // A missing (or empty) store gets its layout at once, instead of failing its upgrade at every start.
    if (semTabelas(*zcSQLite)) {
        // The base layout commits as one unit. A failure rolls it back and leaves the file with no
        // tables, so the next start builds it again.
        zcSQLite->IniciarTransacao();
        try {
            CriarEsquemaBase(*zcSQLite);
            zcSQLite->Commit();
        } catch (...) {
            zcSQLite->Rollback();
            throw;
        }
        // The upgrade runs after that commit, outside the transaction, and the flag is lowered on
        // both the success and the failure path.
        m_silencioso = true;
        try {
            AtualizaBancoDados();
        } catch (...) {
            m_silencioso = false;
            throw;
        }
        m_silencioso = false;
    }
    if (!zcSQLiteMsg->TabelaExiste(QStringLiteral("climsg"))) {
        // The climsg layout and its seed rows commit together. Each row keeps the id it comes with
        // and is stored enabled (isenable 1).
        zcSQLiteMsg->IniciarTransacao();
        try {
            zcSQLiteMsg->Executar(EsquemaClimsg());
            for (const LinhaDica& d : DicasParaClimsg())
                zcSQLiteMsg->Executar(QStringLiteral("INSERT INTO climsg (id, mensagem, autor, dia, tipo, isenable) "
                                                     "VALUES (:id, :mensagem, :autor, :dia, :tipo, 1)"),
                                      {{QStringLiteral("id"), d.id}, {QStringLiteral("mensagem"), d.mensagem},
                                       {QStringLiteral("autor"), d.autor}, {QStringLiteral("dia"), d.dia},
                                       {QStringLiteral("tipo"), d.tipo}});
            zcSQLiteMsg->Commit();
        } catch (...) {
            zcSQLiteMsg->Rollback();
            throw;
        }
    }
}

void TdmClienteSQL::AbrirBaseDados()
{
    tbPerfil->Open();
    // tbCliente opens filtered to ID = -1 rather than on all clients, and tbContato opens before
    // tbCobranca, which depends on it.
    tbCliente->setSQL(QStringLiteral("SELECT * FROM cliente WHERE ID = -1"));
    tbCliente->Open();
    for (DataSet* ds : {tbContato, tbCobranca, tbItem, tbCateg, tbAtendente})
        ds->Open();
    // qryCliente only receives the same text; it is not opened here.
    qryCliente->setSQL(QStringLiteral("SELECT * FROM cliente WHERE ID = -1"));
}

void TdmClienteSQL::AbrirBaseDados2()
{
    // Opens filtered to ID = -1, not on the whole table.
    zqMsgCli->setSQL(QStringLiteral("SELECT * FROM climsg WHERE ID = -1"));
    zqMsgCli->Open();
}

void TdmClienteSQL::FecharArquivos()
{
    // Only datasets on the main connection close, so zqMsgCli and its connection stay open.
    for (DataSet* ds : datasets())
        if (ds->conexao() == zcSQLite.get())
            ds->Close();
    zcSQLite->Desconectar();
}

QString TdmClienteSQL::CheckFieldType(const QString& tabela, const QString& campo)
{
    QSqlQuery q = zcSQLite->Consultar(QStringLiteral("PRAGMA table_info(%1)").arg(tabela));
    while (q.next())
        if (q.value(QStringLiteral("name")).toString().compare(campo, Qt::CaseInsensitive) == 0)
            return q.value(QStringLiteral("type")).toString();
    return QString();
}

qint64 TdmClienteSQL::GetLastSequence(const QString& tabela)
{
    // sqlite_sequence holds a row only for AUTOINCREMENT tables that have had an insert.
    const QVariant v = zcSQLite->ValorUnico(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE [name] = :nome"),
                                            {{QStringLiteral("nome"), tabela}});
    // A missing row or a null seq throws instead of returning 0.
    if (!v.isValid() || v.isNull())
        throw ErroBanco(QStringLiteral("Sem sequência para a tabela %1.").arg(tabela));
    return v.toLongLong();
}

// Block 1 catches database errors and moves on. After it, every error ends the upgrade and goes to
// the caller. Each version bump follows the steps it covers and applies only when the stored
// version is below it. Example: a store at 32 skips the 31 and 32 bumps, gets 33, 34 and 35 here,
// then goes through the numbered upgrades.
void TdmClienteSQL::AtualizaBancoDados()
{
    Conexao& c = *zcSQLite;
    auto exec = [&c](const QString& s) { c.Executar(s); };

    // Block 1, guarded
    try {
        if (!CheckField(QStringLiteral("item"), QStringLiteral("quant_atual")))
            exec(QStringLiteral("ALTER TABLE item ADD quant_atual INTEGER"));
        if (!CheckField(QStringLiteral("item"), QStringLiteral("quant_total")))
            exec(QStringLiteral("ALTER TABLE item ADD quant_total INTEGER"));
        if (!CheckField(QStringLiteral("perfil"), QStringLiteral("tipo_empresa")))
            exec(QStringLiteral(R"(ALTER TABLE perfil ADD tipo_empresa VARCHAR(50) DEFAULT "")"));
        if (!CheckField(QStringLiteral("perfil"), QStringLiteral("segmento")))
            exec(QStringLiteral(R"(ALTER TABLE perfil ADD segmento VARCHAR(50) DEFAULT "")"));
        if (!CheckField(QStringLiteral("perfil"), QStringLiteral("atividade")))
            exec(QStringLiteral(R"(ALTER TABLE perfil ADD atividade VARCHAR(80) DEFAULT "")"));
        if (!CheckField(QStringLiteral("perfil"), QStringLiteral("logotipo")))
            exec(QStringLiteral(R"(ALTER TABLE perfil ADD logotipo VARCHAR(250) DEFAULT "")"));
        if (CheckVersionDB() <= 30) {
            exec(QStringLiteral("UPDATE DBVersion SET version = 31;"));
            notificar(QStringLiteral("Banco de dados atualizado: v.31"));
        }
    } catch (const ErroBanco&) {
        notificar(QStringLiteral("Falha ao atualizar banco de dados: v.31"));
    }

    // The rest is not guarded: an error ends the upgrade.
    if (!TabelaExiste(QStringLiteral("todo"))) {
        exec(QStringLiteral("CREATE TABLE todo ( id INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, tipo VARCHAR(100) COLLATE NOCASE, "
                            "descricao VARCHAR(500), categoria VARCHAR(100), situacao VARCHAR(50), data DATE, horainicio TIME, "
                            "horafim TIME, datafull INTEGER, starttime DATETIME, endtime DATETIME );"));
        // One statement each: the driver runs only the first of several.
        exec(QStringLiteral("CREATE INDEX idx_todo_data ON todo (data);"));
        exec(QStringLiteral("CREATE INDEX idx_todo_tipo ON todo (tipo);"));
        exec(QStringLiteral("CREATE INDEX idx_todo_situacao ON todo (situacao);"));
        exec(QStringLiteral("CREATE INDEX idx_todo_datafull ON todo (datafull);"));
    }
    if (!TabelaExiste(QStringLiteral("todo_tipo"))) {
        exec(QStringLiteral("CREATE TABLE todo_tipo ( id INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, tipo VARCHAR (100) );"));
        exec(QStringLiteral("CREATE INDEX idx_todotipo_tipo ON todo_tipo (tipo);"));
        for (const QString& tipo : TiposDeTarefaIniciais())
            c.Executar(QStringLiteral("INSERT INTO todo_tipo (tipo) VALUES (:tipo)"), {{QStringLiteral("tipo"), tipo}});
    }
    if (CheckVersionDB() < 32) {
        exec(QStringLiteral("UPDATE DBVersion SET version = 32;"));
        notificar(QStringLiteral("Banco de dados atualizado: v.32"));
    }
    if (!CheckField(QStringLiteral("todo"), QStringLiteral("chk")))
        exec(QStringLiteral("ALTER TABLE todo ADD chk BOOLEAN"));
    if (!CheckField(QStringLiteral("todo"), QStringLiteral("datafim"))) {
        exec(QStringLiteral("ALTER TABLE todo ADD datafim DATE"));
        exec(QStringLiteral("CREATE INDEX idx_todo_chk ON todo(chk)"));
    }
    if (CheckVersionDB() <= 32) {
        exec(QStringLiteral("UPDATE DBVersion SET version = 33;"));
        notificar(QStringLiteral("Banco de dados atualizado: v.33"));
    }
    if (!TabelaExiste(QStringLiteral("contato_item")))
        exec(QStringLiteral("CREATE TABLE contato_item ( id INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, idcontato INTEGER REFERENCES contato (id) "
                            "ON DELETE CASCADE ON UPDATE CASCADE, iditem INTEGER, descricao VARCHAR(120) COLLATE NOCASE, quantidade INTEGER, "
                            "valor REAL, valortotal REAL );"));
    if (!CheckField(QStringLiteral("item"), QStringLiteral("tipo")))
        exec(QStringLiteral("ALTER TABLE item ADD tipo VARCHAR(20)"));
    if (CheckVersionDB() < 34) {
        exec(QStringLiteral("UPDATE DBVersion SET version = 34;"));
        notificar(QStringLiteral("Banco de dados atualizado: v.34"));
    }
    if (!TabelaExiste(QStringLiteral("logs"))) {
        exec(QStringLiteral("CREATE TABLE logs ( id INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, datahora TEXT, fulldate INTEGER, "
                            "tabela VARCHAR(20), registro VARCHAR(40), acao VARCHAR(20),  maquina VARCHAR(30) );"));
        exec(QStringLiteral("CREATE INDEX idx_logs_fulldate ON logs(fulldate)"));
    }
    // The bump to 35 follows the logs table it covers.
    if (CheckVersionDB() < 35) {
        exec(QStringLiteral("UPDATE DBVersion SET version = 35;"));
        notificar(QStringLiteral("Banco de dados atualizado: v.35"));
    }
    Atualizav36();
    // Driven by the column's declared type, not by DBVersion, so it is checked at every start.
    // Once rebuilt, the type reads DATE and this is skipped.
    if (CheckFieldType(QStringLiteral("todo"), QStringLiteral("datafim")).compare(QLatin1String("BOOLEAN"), Qt::CaseInsensitive) == 0) {
        // datafim was once added as a flag; it is a date here. The rebuild keeps rows and keys.
        c.IniciarTransacao();
        try {
            for (const char* s : {
                     "CREATE TABLE sqlitestudio_temp_table AS SELECT * FROM todo;",
                     "DROP TABLE todo;",
                     "CREATE TABLE todo (id INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, tipo VARCHAR (100) COLLATE NOCASE, descricao VARCHAR (500), "
                     "categoria VARCHAR (100), situacao VARCHAR (50), data DATE, horainicio TIME, horafim TIME, datafull INTEGER, "
                     "starttime DATETIME, endtime DATETIME, chk BOOLEAN, datafim DATE);",
                     "INSERT INTO todo (id, tipo, descricao, categoria, situacao, data, horainicio, horafim, datafull, starttime, endtime, chk, datafim) "
                     "SELECT id, tipo, descricao, categoria, situacao, data, horainicio, horafim, datafull, starttime, endtime, chk, datafim "
                     "FROM sqlitestudio_temp_table;",
                     "DROP TABLE sqlitestudio_temp_table;",
                     "CREATE INDEX idx_todo_data ON todo (data);",
                     "CREATE INDEX idx_todo_chk ON todo (chk);"})
                c.Executar(QString::fromUtf8(s));
            c.Commit();
        } catch (...) {
            c.Rollback();
            throw;
        }
    }
    Atualizav37();
    Atualizav38();
}

void TdmClienteSQL::Atualizav36()
{
    // Runs only at version 35 or below.
    if (CheckVersionDB() > 35)
        return;
    Conexao& c = *zcSQLite;
    // One transaction, so a failure half-way never loses the clauses.
    c.IniciarTransacao();
    // The version update sits inside the transaction, so DBVersion reaches 36 only when the
    // rebuilt clausula commits. Any failure rolls back and rethrows, and the notice follows only a
    // successful commit.
    try {
        for (const char* s : {
                 "CREATE TABLE sqlitestudio_temp_table AS SELECT * FROM clausula;",
                 "DROP TABLE clausula;",
                 "CREATE TABLE clausula (id INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, idcontrato INTEGER REFERENCES contrato (id) "
                 "ON DELETE NO ACTION ON UPDATE NO ACTION, numero INTEGER, tituloitem VARCHAR (50), texto VARCHAR (2000) );",
                 "INSERT INTO clausula (id, idcontrato, numero, tituloitem, texto) SELECT id, idcontrato, numero, tituloitem, texto "
                 "FROM sqlitestudio_temp_table;",
                 "DROP TABLE sqlitestudio_temp_table;",
                 "CREATE INDEX idx_clausula_contrato ON clausula (idcontrato);",
                 "CREATE INDEX idx_clausula_numero ON clausula (numero);",
                 "UPDATE DBVersion SET version = 36;"})
            c.Executar(QString::fromUtf8(s));
        c.Commit();
    } catch (...) {
        c.Rollback();
        throw;
    }
    notificar(QStringLiteral("Banco de dados atualizado (SDB): v.36"));
}

void TdmClienteSQL::Atualizav37()
{
    // Runs only at version 36 or below. No transaction is used: statements run one by one, and the
    // first error propagates. Statements already run stay applied, and the version, set by the
    // last statement, stays as it was.
    if (CheckVersionDB() > 36)
        return;
    for (const char* s : {
             "CREATE TABLE fidelidade ( id INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, idcliente INTEGER, nome VARCHAR(50), data DATE, "
             "vencimento DATE, tipo VARCHAR(30), entrada INTEGER, saida INTEGER, referente VARCHAR(50), observacao VARCHAR(200), "
             "updated INTEGER, alterado INTEGER, atendente VARCHAR(30), guid_fidelidade VARCHAR(40), data_hora timestamp, "
             "id_server INTEGER, FOREIGN KEY (idcliente) REFERENCES cliente (id) );",
             "CREATE INDEX idx_data ON fidelidade (data);",
             "CREATE INDEX idx_vencimento ON fidelidade (vencimento);",
             "ALTER TABLE contato ADD pontos INTEGER;",
             "ALTER TABLE contato ADD pontuado BOOLEAN;",
             "ALTER TABLE contato ADD imgfile2 TEXT;",
             "ALTER TABLE contato ADD imgfile3 TEXT;",
             "UPDATE DBVersion SET version = 37;"})
        zcSQLite->Executar(QString::fromUtf8(s));
    notificar(QStringLiteral("Banco de dados atualizado (SDB): v.37"));
}

void TdmClienteSQL::Atualizav38()
{
    // Uses the same cut-off as the Firebird module. The seed messages go into mensagem,
    // mensagem_cliente starts empty, and any error propagates.
    if (CheckVersionDB() >= 38)
        return;
    zcSQLite->Executar(QStringLiteral("CREATE TABLE mensagem_cliente ( id INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, idcliente INTEGER "
                                      "REFERENCES cliente (id) ON DELETE CASCADE ON UPDATE CASCADE, tipo VARCHAR (50) COLLATE NOCASE, "
                                      "data_hora DATETIME );"));
    for (const auto& [tipo, texto] : MensagensIniciais())
        zcSQLite->Executar(QStringLiteral("INSERT INTO mensagem (tipo, texto) VALUES (:tipo, :texto)"),
                           {{QStringLiteral("tipo"), tipo}, {QStringLiteral("texto"), texto}});
    zcSQLite->Executar(QStringLiteral("UPDATE DBVersion SET version = 38;"));
    notificar(QStringLiteral("Banco de dados atualizado (SDB): v.38"));
}
