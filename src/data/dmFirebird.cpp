/*
 * Runs the client database on a Firebird server or in a local file. The constructor builds the
 * datasets on one connection and ties detail datasets to their masters. DataModuleCreate then
 * connects, upgrades the layout and opens the datasets, in that order. Conectar takes the path and
 * host from the ini file and creates a missing local database with its base layout.
 * AtualizaBancoDados adds missing columns, tables, generators and ID triggers, then hands off to
 * the numbered upgrades, which read and write the version kept in DBVersion. FecharArquivos drops
 * the connection, and AbrirBaseDados connects again when needed.
 */
#include "data/dmFirebird.h"
#include "common/Configuracoes.h"
#include "common/Inifile.h"
#include "common/Mensagens.h"
#include "common/PastaPrograma.h"
#include "data/Esquema.h"
#include "data/Regras.h"
#include "data/Semeadura.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// Builds each dataset on the one Firebird connection. When setMestre gets a third argument, it
// matches the :ID parameter in the detail's query. When that argument is empty, a detail column
// (IDCONTATO, IDCLIENTE) is given instead and the query has no parameter. Datasets such as
// qryCliente and qrySQL start with no query text. InstalarRegras runs last, once every dataset
// exists.
TdmCliente::TdmCliente(const QString& nomeConexao, QObject* parent)
    : ModuloDados(parent), zcFirebird(std::make_unique<Conexao>(nomeConexao, Motor::Firebird))
{
    setObjectName(QStringLiteral("dmCliente"));
    // After FecharArquivos the datasets fail until AbrirBaseDados connects again.
    zcFirebird->setReconectarAoAbrir(false);
    Conexao* c = zcFirebird.get();
    tbPerfil = criar(c, QStringLiteral("tbPerfil"), QStringLiteral("SELECT * FROM perfil"));
    tbCliente = criar(c, QStringLiteral("tbCliente"), QStringLiteral("SELECT * FROM cliente"));
    qryCliente = criar(c, QStringLiteral("qryCliente"), QString());
    qryCliente->setTabela(QStringLiteral("cliente"));
    tbContato = criar(c, QStringLiteral("tbContato"), QStringLiteral("SELECT * FROM contato\nWHERE IDCLIENTE = :ID\nORDER BY datacontato DESC"));
    tbContato->setMestre(tbCliente, QStringLiteral("ID"), QStringLiteral("ID"));
    tbContato2 = criar(c, QStringLiteral("tbContato2"), QStringLiteral("SELECT * FROM contato\nORDER BY datacontato DESC"));
    qryContato = criar(c, QStringLiteral("qryContato"), QStringLiteral("SELECT * FROM contato"));
    tbContatoItem = criar(c, QStringLiteral("tbContatoItem"), QStringLiteral("SELECT * FROM contato_item"));
    tbContatoItem->setMestre(tbContato, QStringLiteral("ID"), QString(), QStringLiteral("IDCONTATO"));
    tbContatoItem->setOrdenacao(QStringLiteral("ID"));
    tbCobranca = criar(c, QStringLiteral("tbCobranca"), QStringLiteral("SELECT * FROM cobranca\nWHERE IDCONTATO = :ID\nORDER BY datavencto"));
    // This chains client, contact and billing: tbCobranca follows tbContato, which follows
    // tbCliente.
    tbCobranca->setMestre(tbContato, QStringLiteral("ID"), QStringLiteral("ID"));
    tbCobranca->setOrdenacao(QStringLiteral("ID"));
    qryCobranca = criar(c, QStringLiteral("qryCobranca"), QStringLiteral("SELECT * FROM cobranca"));
    tbCobranca2 = criar(c, QStringLiteral("tbCobranca2"), QStringLiteral("SELECT * FROM cobranca\nORDER BY datavencto"));
    tbAtendente = criar(c, QStringLiteral("tbAtendente"), QStringLiteral("SELECT * FROM atendente ORDER BY atendente"));
    tbCateg = criar(c, QStringLiteral("tbCateg"), QStringLiteral("SELECT * FROM catcli ORDER BY grupo"));
    tbCateg->setOrdenacao(QStringLiteral("GRUPO"));
    tbItem = criar(c, QStringLiteral("tbItem"), QStringLiteral("SELECT * FROM item"));
    tbItem->setOrdenacao(QStringLiteral("DESCRICAO"));
    tbTipoAnexo = criar(c, QStringLiteral("tbTipoAnexo"), QStringLiteral("SELECT * FROM tipoanexo"));
    tbAnexo = criar(c, QStringLiteral("tbAnexo"), QStringLiteral("SELECT * FROM anexo"));
    tbAnexo->setMestre(tbCliente, QStringLiteral("ID"), QString(), QStringLiteral("IDCLIENTE"));
    tbContrato = criar(c, QStringLiteral("tbContrato"), QStringLiteral("SELECT * FROM contrato"));
    tbClausula = criar(c, QStringLiteral("tbClausula"), QStringLiteral("SELECT * FROM clausula\nWHERE IDCONTRATO = :ID\norder by NUMERO"));
    tbClausula->setMestre(tbContrato, QStringLiteral("ID"), QStringLiteral("ID"));
    tbMensagem = criar(c, QStringLiteral("tbMensagem"), QStringLiteral("SELECT * FROM mensagem"));
    tbTodo = criar(c, QStringLiteral("tbTodo"), QStringLiteral("SELECT * FROM todo"));
    qryCalendario = criar(c, QStringLiteral("qryCalendario"), QString());
    qryCalendario->setTabela(QStringLiteral("contato"));
    // NOTES is declared as a calculated field, not as a column of contato.
    qryCalendario->setCamposCalculados({QStringLiteral("NOTES")});
    qrySQL = criar(c, QStringLiteral("qrySQL"), QString());
    qrySQL2 = criar(c, QStringLiteral("qrySQL2"), QString());
    ZTable1 = criar(c, QStringLiteral("ZTable1"), QString());
    InstalarRegras(*this);
}

// Closes every dataset before dropping the connection.
TdmCliente::~TdmCliente()
{
    for (DataSet* ds : datasets())
        ds->Close();
    zcFirebird->Desconectar();
}

// Returns true only when connecting, upgrading and opening all succeed. Abortar ends quietly with
// false. Database and ini errors show their message first. Any other exception passes to the
// caller. On a database that Conectar has just created, AtualizaBancoDados runs a second time
// here, and its checks find the work already done.
bool TdmCliente::DataModuleCreate()
{
    try {
        Conectar();
        AtualizaBancoDados();
        AbrirBaseDados();
        return true;
    } catch (const Abortar&) {
        return false;
    } catch (const ErroBanco& e) {
        Msg().erro(e.mensagem);
    } catch (const ErroIni& e) {
        Msg().erro(e.mensagem);
    }
    return false;
}

QString TdmCliente::DescricaoBanco() const
{
    const QString host = zcFirebird->host();
    // Example: host "srv" and path "/dados/clientes.fdb" give "srv:/dados/clientes.fdb"; with no
    // host, only the path is returned.
    return host.isEmpty() ? zcFirebird->banco() : host + QLatin1Char(':') + zcFirebird->banco();
}

void TdmCliente::Conectar()
{
    const QString rede = QStringLiteral("rede");
    const QString secao = QLatin1String(kSecaoConfig);
    QString caminho = LerIni(rede, secao, QStringLiteral("DatabaseFB"));
    // An empty DatabaseFB entry falls back to clientes.fdb in the program folder and is written
    // back, so later starts read the same path.
    if (caminho.isEmpty()) {
        caminho = PastaPrograma() + QStringLiteral("clientes.fdb");
        GravarIni(rede, secao, QStringLiteral("DatabaseFB"), caminho);
    }
    const QString host = LerIni(rede, secao, QStringLiteral("Hostname")).trimmed();
    // The old link is dropped before path, host and credentials change.
    zcFirebird->Desconectar();
    zcFirebird->setBanco(caminho);
    zcFirebird->setHost(host);
    zcFirebird->setUsuario(UsuarioFirebird());
    zcFirebird->setSenha(SenhaFirebird());

    // A local database that is not there yet is created; never one on a server.
    const QFileInfo fi(caminho);
    // Example: no host, "C:/App/clientes.fdb" absent and C:/App present means the file is created.
    // A relative path, a missing folder or any host skips creation, and only the plain connect
    // below is tried.
    const bool criar = host.isEmpty() && fi.isAbsolute() && !fi.exists() && fi.dir().exists();
    if (!criar) {
        zcFirebird->Conectar();
        return;
    }
    // The file is made first; CriarEsquemaBase then lays out the base tables, and
    // AtualizaBancoDados brings them up to date on the same connection.
    CriarArquivoFirebird(caminho, QString(), UsuarioFirebird(), SenhaFirebird());
    try {
        zcFirebird->Conectar();
        CriarEsquemaBase(*zcFirebird);
        // The flag stays raised only for this upgrade; the catch below lowers it again before
        // rethrowing.
        m_silencioso = true;
        AtualizaBancoDados();
        m_silencioso = false;
    } catch (...) {
        // A half-made database would fail every later start: remove it so the next start tries again.
        m_silencioso = false;
        zcFirebird->Desconectar();
        QFile::remove(caminho);
        throw;
    }
}

void TdmCliente::AbrirBaseDados()
{
    // This reconnects after FecharArquivos, because the connection is set not to reconnect on
    // open.
    if (!zcFirebird->Conectado())
        Conectar();
    tbPerfil->Open();
    // tbCliente opens filtered to ID = -1 rather than on the whole table. It opens before the
    // list, and the list opens each master ahead of its details. Datasets not listed stay closed.
    tbCliente->setSQL(QStringLiteral("SELECT * FROM cliente WHERE ID = -1 ORDER BY nome"));
    tbCliente->Open();
    for (DataSet* ds : {tbContato, qryContato, tbContato2, tbContatoItem, tbCobranca, qryCobranca, tbAtendente,
                        tbCateg, tbContrato, tbClausula, tbItem})
        ds->Open();
}

void TdmCliente::FecharArquivos()
{
    for (DataSet* ds : datasets())
        ds->Close();
    zcFirebird->Desconectar();
}

bool TdmCliente::CheckTriggerExists(const QString& gatilho)
{
    // Any returned row counts as existing. The name is bound as :nome and compared without regard
    // to case.
    return zcFirebird->ValorUnico(QStringLiteral("SELECT rdb$trigger_name FROM rdb$triggers \n"
                                                 "where upper(rdb$trigger_name) = \nupper(:nome)"),
                                  {{QStringLiteral("nome"), gatilho}}).isValid();
}

void TdmCliente::CreateTriggerID(const QString& gatilho, const QString& tabela, const QString& gerador, const QString& chave)
{
    zcFirebird->Executar(QStringLiteral("CREATE TRIGGER %1 FOR %2\nACTIVE BEFORE INSERT POSITION 0\nAS \nBEGIN \n"
                                        "IF (NEW.%4 IS NULL) THEN NEW.%4 = GEN_ID(%3, 1);\nEND;")
                             .arg(gatilho, tabela, gerador, chave));
}

int TdmCliente::GetFieldSize(const QString& tabela, const QString& campo)
{
    // Returns the character length for text columns and the stored length otherwise. TRIM drops
    // the padding of names held in the system tables, so "contato" matches.
    const QVariant v = zcFirebird->ValorUnico(QStringLiteral(R"(
SELECT COALESCE(F.RDB$CHARACTER_LENGTH, F.RDB$FIELD_LENGTH)
FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE
WHERE UPPER(TRIM(RF.RDB$RELATION_NAME)) = UPPER(:tabela) AND UPPER(TRIM(RF.RDB$FIELD_NAME)) = UPPER(:campo))"),
                                              {{QStringLiteral("tabela"), tabela}, {QStringLiteral("campo"), campo}});
    // Returns 0 when no row comes back, for example for a missing table or column.
    return v.isValid() ? v.toInt() : 0;
}

// Each step tests for its column, table or size first, so running it again changes nothing already
// done. Blocks 1, 3 and 4 catch database errors, post a notice and go on. Block 2 and Atualizav38
// let errors through to the caller. None of these blocks moves DBVersion; the numbered upgrades
// do.
void TdmCliente::AtualizaBancoDados()
{
    Conexao& c = *zcFirebird;
    auto exec = [&c](const QString& s) { c.Executar(s); };

    // Block 1
    try {
        if (!CheckField(QStringLiteral("ITEM"), QStringLiteral("quant_atual")))
            exec(QStringLiteral("ALTER TABLE item ADD quant_atual INTEGER"));
        if (!CheckField(QStringLiteral("ITEM"), QStringLiteral("quant_total")))
            exec(QStringLiteral("ALTER TABLE item ADD quant_total INTEGER"));
        if (!CheckField(QStringLiteral("PERFIL"), QStringLiteral("tipo_empresa")))
            exec(QStringLiteral("ALTER TABLE perfil ADD tipo_empresa VARCHAR(50)"));
        if (!CheckField(QStringLiteral("PERFIL"), QStringLiteral("segmento")))
            exec(QStringLiteral("ALTER TABLE perfil ADD segmento VARCHAR(50)"));
        if (!CheckField(QStringLiteral("PERFIL"), QStringLiteral("atividade")))
            exec(QStringLiteral("ALTER TABLE perfil ADD atividade VARCHAR(80)"));
        if (!CheckField(QStringLiteral("PERFIL"), QStringLiteral("logotipo")))
            exec(QStringLiteral("ALTER TABLE perfil ADD logotipo VARCHAR(250)"));
    } catch (const ErroBanco&) {
        // A failure skips only the rest of this block; the notice names the version the block
        // belongs to.
        notificar(QStringLiteral("Falha ao atualizar banco de dados: v.30"));
    }

    // Block 2: not guarded, an error ends the upgrade.
    if (!TabelaExiste(QStringLiteral("TODO"))) {
        // Keys come from GEN_TODO_ID through the BI_TODO_ID trigger created below.
        exec(QStringLiteral("CREATE TABLE TODO ( ID Integer NOT NULL, TIPO Varchar(100 )COLLATE PT_BR, DESCRICAO Varchar(500) COLLATE PT_BR, "
                            "CATEGORIA Varchar(500), SITUACAO Varchar(50), DATA Date,  HORAINICIO Time, HORAFIM Time, DATAFULL bigint, "
                            "STARTTIME TIMESTAMP, ENDTIME TIMESTAMP, PRIMARY KEY (ID) );"));
        exec(QStringLiteral("CREATE INDEX IDX_TODO_DATA ON TODO (DATA)"));
        exec(QStringLiteral("CREATE INDEX IDX_TODO_TIPO ON TODO (TIPO)"));
        exec(QStringLiteral("CREATE INDEX IDX_TODO_SITUACAO ON TODO (SITUACAO)"));
        exec(QStringLiteral("CREATE INDEX IDX_TODO_DATAFULL ON TODO (DATAFULL)"));
        exec(QStringLiteral("CREATE GENERATOR GEN_TODO_ID"));
        if (!CheckTriggerExists(QStringLiteral("BI_TODO_ID")))
            CreateTriggerID(QStringLiteral("BI_TODO_ID"), QStringLiteral("TODO"), QStringLiteral("GEN_TODO_ID"), QStringLiteral("ID"));
    }
    if (!TabelaExiste(QStringLiteral("TODO_TIPO"))) {
        exec(QStringLiteral("CREATE TABLE TODO_TIPO ( ID Integer NOT NULL, TIPO Varchar(100) COLLATE PT_BR, PRIMARY KEY (ID) );"));
        exec(QStringLiteral("CREATE GENERATOR GEN_TODOTIPO_ID"));
        if (!CheckTriggerExists(QStringLiteral("BI_TODOTIPO_ID")))
            CreateTriggerID(QStringLiteral("BI_TODOTIPO_ID"), QStringLiteral("TODO_TIPO"), QStringLiteral("GEN_TODOTIPO_ID"), QStringLiteral("ID"));
        // The seed rows give no ID, so the trigger just created numbers them.
        for (const QString& tipo : TiposDeTarefaIniciais())
            c.Executar(QStringLiteral("INSERT INTO TODO_TIPO (tipo) VALUES (:Tipo)"), {{QStringLiteral("Tipo"), tipo}});
    }
    // Only a column at exactly 200 is widened; any other size, or 0 for a missing column, leaves
    // it as it is.
    if (GetFieldSize(QStringLiteral("contato"), QStringLiteral("OBSERVACAO")) == 200)
        exec(QStringLiteral("ALTER TABLE CONTATO ALTER OBSERVACAO TYPE Varchar(500);"));
    // The flag domain's name is a reserved word in this engine: quoted, or the column gets the native type.
    if (!CheckField(QStringLiteral("TODO"), QStringLiteral("CHK")))
        exec(QStringLiteral(R"(ALTER TABLE TODO ADD CHK "BOOLEAN")"));
    if (!CheckField(QStringLiteral("TODO"), QStringLiteral("DATAFIM"))) {
        exec(QStringLiteral(R"(ALTER TABLE TODO ADD DATAFIM "BOOLEAN")"));
        exec(QStringLiteral("CREATE INDEX IDX_TODO_CHK ON TODO (CHK)"));
    }

    // Block 3
    try {
        if (!TabelaExiste(QStringLiteral("CONTATO_ITEM"))) {
            exec(QStringLiteral("CREATE TABLE CONTATO_ITEM ( ID Integer NOT NULL, IDCONTATO integer REFERENCES contato (ID) ON DELETE CASCADE "
                                "ON UPDATE CASCADE, IDITEM integer, DESCRICAO Varchar(120) COLLATE PT_BR, QUANTIDADE Integer, "
                                "VALOR decimal(10,2), VALORTOTAL decimal(10,2), PRIMARY KEY (ID) );"));
            exec(QStringLiteral("CREATE GENERATOR GEN_CONTATOITEM_ID"));
            if (!CheckTriggerExists(QStringLiteral("BI_CONTATOITEM_ID")))
                CreateTriggerID(QStringLiteral("BI_CONTATOITEM_ID"), QStringLiteral("CONTATO_ITEM"), QStringLiteral("GEN_CONTATOITEM_ID"), QStringLiteral("ID"));
        }
        if (!CheckField(QStringLiteral("ITEM"), QStringLiteral("TIPO")))
            exec(QStringLiteral("ALTER TABLE ITEM ADD TIPO VARCHAR(20)"));
    } catch (const ErroBanco&) {
        notificar(QStringLiteral("Falha ao atualizar banco de dados: v.34"));
    }

    // Block 4
    try {
        if (!TabelaExiste(QStringLiteral("LOGS"))) {
            exec(QStringLiteral("CREATE TABLE LOGS ( ID integer NOT NULL, DATAHORA timestamp, FULLDATE bigint, TABELA varchar(20) COLLATE PT_BR, "
                                "REGISTRO varchar(40) COLLATE PT_BR, ACAO varchar(20) COLLATE PT_BR, MAQUINA varchar(30) COLLATE PT_BR, "
                                "PRIMARY KEY (ID) );"));
            exec(QStringLiteral("CREATE GENERATOR GEN_LOGS_ID"));
            if (!CheckTriggerExists(QStringLiteral("BI_LOGS_ID")))
                CreateTriggerID(QStringLiteral("BI_LOGS_ID"), QStringLiteral("LOGS"), QStringLiteral("GEN_LOGS_ID"), QStringLiteral("ID"));
            exec(QStringLiteral("CREATE INDEX IDX_LOGS_DATAHORA ON LOGS(DATAHORA)"));
        }
    } catch (const ErroBanco&) {
        notificar(QStringLiteral("Falha ao atualizar banco de dados: v.35"));
    }

    // The order matters: each upgrade reads DBVersion, so a database at 35 gets 36, then 37, then
    // 38 in one pass.
    Atualizav36();
    Atualizav37();
    Atualizav38();
}

void TdmCliente::Atualizav36()
{
    // Runs only at version 35 or below. The constraint is dropped and added again with NO ACTION,
    // and the version is set last. A database error posts a notice instead of propagating, and the
    // version update is then not reached.
    if (CheckVersionDB() > 35)
        return;
    try {
        zcFirebird->Executar(QStringLiteral("ALTER TABLE CLAUSULA DROP CONSTRAINT INTEG_36;"));
        zcFirebird->Executar(QStringLiteral("ALTER TABLE CLAUSULA ADD CONSTRAINT INTEG_36 FOREIGN KEY (IDCONTRATO) REFERENCES CONTRATO (ID) "
                                            "ON UPDATE NO ACTION ON DELETE NO ACTION;"));
        zcFirebird->Executar(QStringLiteral("UPDATE DBVersion SET version = 36;"));
        notificar(QStringLiteral("Banco de dados atualizado: v.36"));
    } catch (const ErroBanco&) {
        notificar(QStringLiteral("FALHA ao atualizar banco de dados (v.36)"));
    }
}

void TdmCliente::Atualizav37()
{
    // Runs only at version 36 or below. The version update is the last statement, so it runs only
    // when every earlier statement succeeded. Errors become a notice.
    if (CheckVersionDB() > 36)
        return;
    try {
        for (const char* s : {
                 "CREATE TABLE fidelidade ( id integer NOT NULL, idcliente INTEGER REFERENCES cliente (id) ON DELETE CASCADE ON UPDATE CASCADE, "
                 "nome VARCHAR(50), data DATE, vencimento DATE, tipo VARCHAR(30), entrada INTEGER, saida INTEGER, referente VARCHAR(50), "
                 "observacao VARCHAR(200), updated INTEGER, alterado INTEGER, atendente VARCHAR(30), guid_fidelidade VARCHAR(40), "
                 "data_hora timestamp, id_server INTEGER, PRIMARY KEY (id) );",
                 "CREATE INDEX idx_fidelidade_data ON fidelidade (data);",
                 "CREATE INDEX idx_fidelidade_vencimento ON fidelidade (vencimento);",
                 "ALTER TABLE contato ADD pontos INTEGER;",
                 R"(ALTER TABLE contato ADD pontuado "BOOLEAN";)",
                 "ALTER TABLE contato ADD imgfile2 VARCHAR(500);",
                 "ALTER TABLE contato ADD imgfile3 VARCHAR(500);",
                 "UPDATE DBVersion SET version = 37;"})
            zcFirebird->Executar(QString::fromUtf8(s));
        notificar(QStringLiteral("Banco de dados atualizado: v.37"));
    } catch (const ErroBanco&) {
        notificar(QStringLiteral("FALHA ao atualizar banco de dados (v.37)"));
    }
}

void TdmCliente::Atualizav38()
{
    // Unlike v36 and v37, nothing is caught here: an error propagates out of AtualizaBancoDados.
    // The seed rows go into the existing mensagem table, and mensagem_cliente starts empty.
    if (CheckVersionDB() >= 38)
        return;
    zcFirebird->Executar(QStringLiteral("CREATE TABLE mensagem_cliente ( id INTEGER NOT NULL, idcliente INTEGER REFERENCES cliente (ID) "
                                        "ON DELETE NO ACTION ON UPDATE NO ACTION, tipo VARCHAR(50), data_hora TIMESTAMP, PRIMARY KEY (ID) );"));
    for (const auto& [tipo, texto] : MensagensIniciais())
        zcFirebird->Executar(QStringLiteral("INSERT INTO mensagem (tipo, texto) VALUES (:tipo, :texto)"),
                             {{QStringLiteral("tipo"), tipo}, {QStringLiteral("texto"), texto}});
    zcFirebird->Executar(QStringLiteral("UPDATE DBVersion SET version = 38;"));
}
