// Creation and upgrade of both stores to the current version: a new database, old databases made here from
// small scripts, the notices in order, the data step that names attendances after their clients, and a
// second start that changes nothing.
#include "Verificacoes.h"
#include "common/Inifile.h"
#include "data/AtualizacaoEsquema.h"
#include "data/Esquema.h"
#include "data/TdmCliente.h"
#include "data/TdmClienteSQL.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QtTest>
#include <functional>
#include <memory>

namespace {

// Runs the query and collects the first column of every row as trimmed text, in the order the
// query returns them. Trimming lets padded catalog names such as RDB$RELATION_NAME compare equal
// to the plain names in the expected lists. An empty result gives an empty list, so callers that
// take first() rely on the query matching at least one row.
QStringList colunaTexto(Conexao& c, const QString& sql)
{
    QStringList r;
    QSqlQuery q = c.Consultar(sql);
    while (q.next())
        r << q.value(0).toString().trimmed();
    return r;
}

// A Firebird database as it stood before the upgrades this program runs.
const char* kFirebirdAntigo[] = {
    R"(CREATE DOMAIN "BOOLEAN" AS VARCHAR(5))",
    "CREATE TABLE DBVERSION (VERSION INTEGER)",
    "INSERT INTO DBVERSION VALUES (30)",
    "CREATE TABLE PERFIL (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(50), GUID_PERFIL VARCHAR(40))",
    "INSERT INTO PERFIL VALUES (1, 'Minha Loja', 'abc')",
    R"(CREATE TABLE CLIENTE (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(50), VIP "BOOLEAN", GUID_CLIENTE VARCHAR(40)))",
    "INSERT INTO CLIENTE VALUES (7, 'Conceição & Filhos S/A', 'True', 'g-7')",
    "CREATE TABLE CONTATO (ID INTEGER NOT NULL PRIMARY KEY, IDCLIENTE INTEGER, DATACONTATO DATE, NOME VARCHAR(50), OBSERVACAO VARCHAR(%OBS%))",
    "INSERT INTO CONTATO (ID, IDCLIENTE, DATACONTATO, OBSERVACAO) VALUES (3, 7, '2024-03-09', 'visita')",
    "CREATE TABLE COBRANCA (ID INTEGER NOT NULL PRIMARY KEY, IDCONTATO INTEGER, DATAVENCTO DATE, VALOR NUMERIC(15,2))",
    "INSERT INTO COBRANCA VALUES (1, 3, '2024-04-09', 100)",
    "CREATE TABLE ATENDENTE (ID INTEGER NOT NULL PRIMARY KEY, ATENDENTE VARCHAR(50))",
    "CREATE TABLE CATCLI (ID INTEGER NOT NULL PRIMARY KEY, GRUPO VARCHAR(50))",
    "CREATE TABLE ANEXO (ID INTEGER NOT NULL PRIMARY KEY, IDCLIENTE INTEGER)",
    "CREATE TABLE ITEM (ID INTEGER NOT NULL PRIMARY KEY, DESCRICAO VARCHAR(120), VALOR NUMERIC(15,2))",
    "INSERT INTO ITEM VALUES (1, 'Corte', 35.5)",
    "CREATE TABLE CONTRATO (ID INTEGER NOT NULL PRIMARY KEY, TITULO VARCHAR(80))",
    "INSERT INTO CONTRATO VALUES (1, 'Prestação de serviços')",
    "CREATE TABLE CLAUSULA (ID INTEGER NOT NULL PRIMARY KEY, IDCONTRATO INTEGER, NUMERO INTEGER, TEXTO VARCHAR(2000), "
    "CONSTRAINT INTEG_36 FOREIGN KEY (IDCONTRATO) REFERENCES CONTRATO (ID))",
    "INSERT INTO CLAUSULA VALUES (1, 1, 1, 'Primeira')",
    "CREATE TABLE MENSAGEM (ID INTEGER NOT NULL PRIMARY KEY, TIPO VARCHAR(50), DESCRICAO VARCHAR(250), TEXTO VARCHAR(500), IDIOMA VARCHAR(5))",
    "CREATE GENERATOR GEN_MENSAGEM_ID",
    "CREATE TRIGGER MENSAGEM_BI FOR MENSAGEM ACTIVE BEFORE INSERT POSITION 0 AS BEGIN "
    "IF (NEW.ID IS NULL) THEN NEW.ID = GEN_ID(GEN_MENSAGEM_ID, 1); END",
};

// A clientes.sdb at version 30 with a task list whose datafim was added as a flag.
const char* kSQLiteAntigo[] = {
    "CREATE TABLE DBVersion (version INTEGER)",
    "INSERT INTO DBVersion VALUES (30)",
    "CREATE TABLE perfil (ID INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, NOME VARCHAR(50))",
    "CREATE TABLE cliente (ID INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, NOME VARCHAR(50))",
    "INSERT INTO cliente (ID, NOME) VALUES (4, 'Ana')",
    "CREATE TABLE contato (ID INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, IDCLIENTE INTEGER, DATACONTATO DATE, NOME VARCHAR(50), OBSERVACAO VARCHAR(200))",
    "CREATE TABLE cobranca (ID INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, IDCONTATO INTEGER, DATAVENCTO DATE)",
    "CREATE TABLE item (ID INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, DESCRICAO VARCHAR(120))",
    "CREATE TABLE catcli (ID INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, GRUPO VARCHAR(50))",
    "CREATE TABLE atendente (ID INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, ATENDENTE VARCHAR(50))",
    "CREATE TABLE contrato (ID INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, TITULO VARCHAR(80))",
    "CREATE TABLE clausula (id INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, idcontrato INTEGER, numero INTEGER, tituloitem VARCHAR(50), texto VARCHAR(2000))",
    "INSERT INTO clausula VALUES (12, 1, 1, 'Objeto', 'Texto da cláusula')",
    "CREATE TABLE mensagem (ID INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, TIPO VARCHAR(50), TEXTO TEXT)",
    "CREATE TABLE todo ( id INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, tipo VARCHAR(100), descricao VARCHAR(500), categoria VARCHAR(100), "
    "situacao VARCHAR(50), data DATE, horainicio TIME, horafim TIME, datafull INTEGER, starttime DATETIME, endtime DATETIME, chk BOOLEAN, datafim BOOLEAN)",
    "INSERT INTO todo (id, tipo, descricao, chk, datafim) VALUES (5, 'Pagar conta', 'Luz', 1, 0)",
    "INSERT INTO todo (id, tipo, descricao, chk, datafim) VALUES (9, 'Fazer compra', 'Papel', 0, 1)",
};

// Runs `fazer` on a connection of its own to a database file.
void NoArquivo(const QString& arquivo, Motor motor, const std::function<void(Conexao&)>& fazer)
{
    // The connection name is fixed, so only one NoArquivo may be open at a time. The Conexao lives
    // only until fazer returns, which comes before the module under test opens the same file.
    Conexao c(QStringLiteral("arquivo_teste"), motor);
    // The file is set before Conectar, so the connection targets this database and no other.
    c.setBanco(arquivo);
    c.Conectar();
    fazer(c);
}

// An old clientes.fdb in the test's program folder, CONTATO.OBSERVACAO of the given length; `trocar` edits
// its statements.
void FirebirdAntigo(const PastaTeste& pasta, int observacao, const std::function<QString(QString)>& trocar = {})
{
    // The module under test later finds the file here: the new-database test shows that the
    // default Firebird path is pasta.caminho("clientes.fdb").
    const QString arq = pasta.caminho(QStringLiteral("clientes.fdb"));
    // The file is created with an empty second argument and the fixed user and password. The
    // statements below then build the old schema into it.
    CriarArquivoFirebird(arq, QString(), QStringLiteral("SYSDBA"), QStringLiteral("masterkey"));
    NoArquivo(arq, Motor::Firebird, [&](Conexao& c) {
        for (const char* s : kFirebirdAntigo) {
            // %OBS% occurs only in the CONTATO statement, where it becomes the requested width;
            // for example, 200 gives OBSERVACAO VARCHAR(200). Every other statement passes through
            // unchanged.
            const QString t = QString::fromUtf8(s).replace(QLatin1String("%OBS%"), QString::number(observacao));
            // When trocar is given, it sees each statement after the %OBS% substitution, so it can
            // match the final text. An empty std::function tests false, and the statement then
            // runs as it is.
            c.Executar(trocar ? trocar(t) : t);
        }
    });
}

// An old clientes.sdb in the test's program folder; `trocar` edits its statements.
void SQLiteAntigo(const PastaTeste& pasta, const std::function<QString(QString)>& trocar = {})
{
    // Unlike the Firebird case, no separate file-creation call comes before the connection. Each
    // statement is converted from UTF-8, so accented text in the script reaches the database
    // intact.
    NoArquivo(pasta.caminho(QStringLiteral("clientes.sdb")), Motor::SQLite, [&](Conexao& c) {
        for (const char* s : kSQLiteAntigo)
            c.Executar(trocar ? trocar(QString::fromUtf8(s)) : QString::fromUtf8(s));
    });
}

// The module of the store, created in the test's program folder.
std::unique_ptr<ModuloDados> Modulo(bool firebird, const QString& conexao)
{
    // The flag picks the engine: TdmCliente for Firebird and TdmClienteSQL for SQLite. Both are
    // returned through the ModuloDados base, so a test can run either engine with the same code.
    if (firebird)
        return std::make_unique<TdmCliente>(conexao);
    return std::make_unique<TdmClienteSQL>(conexao);
}

// DataModuleCreate is reached through the concrete type. qobject_cast recognises a TdmCliente, and
// anything else is taken to be a TdmClienteSQL by static_cast, so Criar must only receive modules
// built by Modulo.
bool Criar(ModuloDados& m)
{
    if (auto* fb = qobject_cast<TdmCliente*>(&m))
        return fb->DataModuleCreate();
    return static_cast<TdmClienteSQL&>(m).DataModuleCreate();
}

// A second start of an upgraded store: what it said or changed, empty when it did and said nothing.
QString SegundoInicio(bool firebird, const QString& conexao, MensagensGravadas& msgs)
{
    // Clearing first makes the result reflect only this start, not the messages left over from the
    // upgrade that came before it.
    msgs.limpar();
    std::unique_ptr<ModuloDados> m = Modulo(firebird, conexao);
    // A failed start is reported with a "failed: " prefix in front of its messages, so it can
    // never equal the empty string that callers expect.
    if (!Criar(*m))
        return QStringLiteral("failed: ") + TodasMensagens(msgs);
    // Any recorded message, whether a notice or an error, means the second start still did
    // something, such as announcing an upgrade step.
    if (!msgs.mensagens.isEmpty())
        return TodasMensagens(msgs);
    // The template count catches templates being inserted a second time. The first start leaves
    // 11, as the tests check, so any other count comes back as text such as "22 message
    // templates".
    const int mensagens = m->conexaoPrincipal().ValorUnico(QStringLiteral("SELECT COUNT(*) FROM mensagem")).toInt();
    return mensagens == 11 ? QString() : QStringLiteral("%1 message templates").arg(mensagens);
}

} // namespace

// Each slot builds its store inside a fresh PastaTeste and records messages in MensagensGravadas.
// The modules sit in inner blocks or are reset, so the first start's module is gone before
// SegundoInicio opens the same file again under a new connection name.
class TstAtualizacao : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void novoBancoFirebirdCompleto()
    {
        // PastaTeste provides the test's program folder, which is where the default database path
        // points, as the ini check below confirms.
        PastaTeste pasta;
        // MensagensGravadas records the messages the modules report while they start, so the tests
        // can compare them by kind and text.
        MensagensGravadas msgs;
        {
            // The inner block ends dm before the second start, so two modules never hold the new
            // file at the same time.
            TdmCliente dm(QStringLiteral("fb_novo"));
            VERIFICAR_INICIO(dm.DataModuleCreate(), msgs);
            QCOMPARE(msgs.mensagens.size(), 0);   // creating a database reports no upgrade steps
            // The schema checks below query the module's own Firebird connection directly rather
            // than opening another one.
            Conexao& c = *dm.zcFirebird;
            QCOMPARE(dm.CheckVersionDB(), kVersaoAtual);
            // No path was written before the start, so the module stores the default it chose:
            // clientes.fdb in the test folder.
            QCOMPARE(LerIni(QStringLiteral("rede"), QStringLiteral("Config"), QStringLiteral("DatabaseFB")), pasta.caminho(QStringLiteral("clientes.fdb")));

            // Only user tables are listed: system relations carry a nonzero RDB$SYSTEM_FLAG, and
            // COALESCE counts a null flag as a user table. Comparing the exact list catches both a
            // missing table and an extra one.
            const QStringList tabelas = colunaTexto(c, QStringLiteral("SELECT RDB$RELATION_NAME FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG,0) = 0 ORDER BY 1"));
            QCOMPARE(tabelas, (QStringList{"ANEXO", "ATENDENTE", "CATCLI", "CLAUSULA", "CLIENTE", "COBRANCA", "CONTATO", "CONTATO_ITEM",
                                           "CONTRATO", "DBVERSION", "FIDELIDADE", "ITEM", "LOGS", "MENSAGEM", "MENSAGEM_CLIENTE",
                                           "PERFIL", "TIPOANEXO", "TODO", "TODO_TIPO"}));
            // The sorting is by byte, so GEN_CONTATOITEM_ID comes before GEN_CONTATO_ID: 'I' sorts
            // before '_'. The expected list must keep that order.
            const QStringList geradores = colunaTexto(c, QStringLiteral("SELECT RDB$GENERATOR_NAME FROM RDB$GENERATORS WHERE COALESCE(RDB$SYSTEM_FLAG,0) = 0 ORDER BY 1"));
            QCOMPARE(geradores, (QStringList{"GEN_ANEXO_ID", "GEN_CATCLI_ID", "GEN_CLAUSULA_ID", "GEN_CLIENTE_ID", "GEN_COBRANCA_ID",
                                             "GEN_CONTATOITEM_ID", "GEN_CONTATO_ID", "GEN_CONTRATO_ID", "GEN_ITEM_ID", "GEN_LOGS_ID",
                                             "GEN_MENSAGEM_ID", "GEN_PERFIL_ID", "GEN_TIPOANEXO_ID", "GEN_TIPOATEND_ID", "GEN_TODOTIPO_ID",
                                             "GEN_TODO_ID"}));
            // Each trigger is checked by name, and the name doubles as the failure text, so a
            // failed check shows which trigger is missing.
            for (const char* t : {"BI_TODO_ID", "BI_TODOTIPO_ID", "BI_CONTATOITEM_ID", "BI_LOGS_ID"})
                QVERIFY2(dm.CheckTriggerExists(QLatin1String(t)), t);
            // Index names that Firebird assigns itself start with RDB$ and are left out. The
            // checks below use contains, so other indexes may also exist.
            const QStringList indices = colunaTexto(c, QStringLiteral("SELECT RDB$INDEX_NAME FROM RDB$INDICES WHERE RDB$INDEX_NAME NOT STARTING WITH 'RDB$' ORDER BY 1"));
            for (const char* i : {"IDX_TODO_DATA", "IDX_TODO_TIPO", "IDX_TODO_SITUACAO", "IDX_TODO_DATAFULL", "IDX_TODO_CHK",
                                  "IDX_LOGS_DATAHORA", "IDX_FIDELIDADE_DATA", "IDX_FIDELIDADE_VENCIMENTO", "IDX_CLIENTE_NOME_PTBR"})
                QVERIFY2(indices.contains(QLatin1String(i)), i);
            // This is the same constraint name that the old script gives to CLAUSULA's key on
            // CONTRATO, so new and upgraded databases agree on it.
            QCOMPARE(c.ValorUnico(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_CONSTRAINTS WHERE RDB$CONSTRAINT_NAME = 'INTEG_36'")).toInt(), 1);
            // Flags use the text domain, never the engine's native boolean.
            const QStringList semDominio = colunaTexto(c, QStringLiteral(
                "SELECT TRIM(RF.RDB$RELATION_NAME) || '.' || TRIM(RF.RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS RF "
                "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE WHERE F.RDB$FIELD_TYPE = 23 AND COALESCE(RF.RDB$SYSTEM_FLAG, 0) = 0"));
            // Each offending column is joined as TABLE.FIELD in the failure text, so a failure
            // shows which columns broke the rule.
            QVERIFY2(semDominio.isEmpty(), qPrintable(semDominio.join(',')));
            // Each listed flag must take its type from the BOOLEAN domain. TRIM removes the
            // padding of the catalog value before the comparison.
            for (const char* campo : {"CLIENTE.VIP", "TODO.CHK", "TODO.DATAFIM", "CONTATO.PONTUADO", "CONTATO.AGENDADO"}) {
                const QStringList p = QString::fromLatin1(campo).split('.');
                QCOMPARE(c.ValorUnico(QStringLiteral("SELECT TRIM(RDB$FIELD_SOURCE) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = :t AND RDB$FIELD_NAME = :c"),
                                      {{"t", p[0]}, {"c", p[1]}}).toString(), QStringLiteral("BOOLEAN"));
            }
            // A new database gets the 500-character OBSERVACAO that an old 200-character column is
            // widened to in the upgrade test.
            QCOMPARE(dm.GetFieldSize(QStringLiteral("contato"), QStringLiteral("OBSERVACAO")), 500);
            // A new database starts with exactly one profile row.
            QCOMPARE(c.ValorUnico(QStringLiteral("SELECT COUNT(*) FROM PERFIL")).toInt(), 1);
            // The three seeded task types must appear in id order, which is the order they were
            // inserted.
            QCOMPARE(colunaTexto(c, QStringLiteral("SELECT TIPO FROM TODO_TIPO ORDER BY ID")),
                     (QStringList{"Pagar conta", "Controlar estoque", "Enviar propaganda"}));
            // first() needs at least one template, and the lowest id must belong to "promoção".
            QCOMPARE(colunaTexto(c, QStringLiteral("SELECT TIPO FROM MENSAGEM ORDER BY ID")).first(), QStringLiteral("promoção"));
            QCOMPARE(c.ValorUnico(QStringLiteral("SELECT COUNT(*) FROM MENSAGEM")).toInt(), 11);
            // The triggers give keys to rows inserted without one.
            c.Executar(QStringLiteral("INSERT INTO TODO_TIPO (TIPO) VALUES ('Enviar cobrança')"));
            // The seeded types hold ids 1 to 3, so the trigger must give this row 4. That only
            // holds if the generator already counts past the seeded ids.
            QCOMPARE(c.ValorUnico(QStringLiteral("SELECT MAX(ID) FROM TODO_TIPO")).toInt(), 4);
            // After a successful start, the module's client and attendance tables are open.
            QVERIFY(dm.tbCliente->Active());
            QVERIFY(dm.tbContato->Active());
        }
        // A new connection name, used once dm is gone, opens the same file again. An empty result
        // means no message at all and still 11 templates.
        QCOMPARE(SegundoInicio(true, QStringLiteral("fb_novo2"), msgs), QString());
    }

    // The rows give the old OBSERVACAO width and the width expected after the upgrade: 200 becomes
    // 500, while 300 is left as it is.
    void firebirdAntigo_data()
    {
        QTest::addColumn<int>("observacao");
        QTest::addColumn<int>("esperado");
        QTest::newRow("observação de 200 é ampliada") << 200 << 500;
        QTest::newRow("observação de 300 fica como está") << 300 << 300;
    }
    void firebirdAntigo()
    {
        QFETCH(int, observacao);
        QFETCH(int, esperado);
        PastaTeste pasta;
        MensagensGravadas msgs;
        FirebirdAntigo(pasta, observacao);
        // Filling OBSERVACAO to its full old width, for example with 200 'x' characters, shows
        // that the upgrade keeps the text whole. The size check after the start reads the same
        // count back.
        NoArquivo(pasta.caminho(QStringLiteral("clientes.fdb")), Motor::Firebird, [&](Conexao& c) {
            c.Executar(QStringLiteral("UPDATE CONTATO SET OBSERVACAO = :o"), {{"o", QString(observacao, QLatin1Char('x'))}});
        });
        {
            TdmCliente dm(QStringLiteral("fb_antigo"));
            VERIFICAR_INICIO(dm.DataModuleCreate(), msgs);
            // Starting from version 30, only the v.36, v.37 and v.39 steps announce themselves.
            // The list is compared in order, so the notices must come in version order.
            QCOMPARE(msgs.textos(QString()), (QStringList{"Banco de dados atualizado: v.36", "Banco de dados atualizado: v.37",
                                                          "Banco de dados atualizado: v.39"}));
            Conexao& c = *dm.zcFirebird;
            QCOMPARE(dm.CheckVersionDB(), kVersaoAtual);
            // esperado is 500 for the 200-wide column and 300 for the 300-wide one, as set in the
            // data rows.
            QCOMPARE(dm.GetFieldSize(QStringLiteral("CONTATO"), QStringLiteral("OBSERVACAO")), esperado);
            // Accents and the ampersand in the client name come through the upgrade unchanged.
            QCOMPARE(c.ValorUnico(QStringLiteral("SELECT NOME FROM CLIENTE WHERE ID = 7")).toString(), QStringLiteral("Conceição & Filhos S/A"));
            QCOMPARE(c.ValorUnico(QStringLiteral("SELECT OBSERVACAO FROM CONTATO WHERE ID = 3")).toString().size(), observacao);
            // The old script inserted attendance 3 with no NOME. The v.39 step copies in the name
            // of its client, 7.
            QCOMPARE(c.ValorUnico(QStringLiteral("SELECT NOME FROM CONTATO WHERE ID = 3")).toString(), QStringLiteral("Conceição & Filhos S/A"));
            QCOMPARE(c.ValorUnico(QStringLiteral("SELECT TEXTO FROM CLAUSULA WHERE ID = 1")).toString(), QStringLiteral("Primeira"));
            // The numeric values of ITEM and COBRANCA survive the upgrade; 35.5 and 100 are
            // exactly representable, so comparing doubles is exact.
            QCOMPARE(c.ValorUnico(QStringLiteral("SELECT VALOR FROM ITEM WHERE ID = 1")).toDouble(), 35.5);
            QCOMPARE(c.ValorUnico(QStringLiteral("SELECT VALOR FROM COBRANCA WHERE ID = 1")).toDouble(), 100.0);
            // Each column and table is checked by name, with the name as the failure text. These
            // cover the columns and tables that the steps from version 30 onward add.
            for (const char* col : {"QUANT_ATUAL", "QUANT_TOTAL", "TIPO"})
                QVERIFY2(dm.CheckField(QStringLiteral("ITEM"), QLatin1String(col)), col);
            for (const char* col : {"TIPO_EMPRESA", "SEGMENTO", "ATIVIDADE", "LOGOTIPO"})
                QVERIFY2(dm.CheckField(QStringLiteral("PERFIL"), QLatin1String(col)), col);
            for (const char* col : {"PONTOS", "PONTUADO", "IMGFILE2", "IMGFILE3"})
                QVERIFY2(dm.CheckField(QStringLiteral("CONTATO"), QLatin1String(col)), col);
            for (const char* t : {"TODO", "TODO_TIPO", "CONTATO_ITEM", "LOGS", "FIDELIDADE", "MENSAGEM_CLIENTE"})
                QVERIFY2(dm.TabelaExiste(QLatin1String(t)), t);
            QCOMPARE(c.ValorUnico(QStringLiteral("SELECT COUNT(*) FROM MENSAGEM")).toInt(), 11);
            // The lists of a client and of an attendance read by index, not the whole table; the client list
            // in Portuguese order too.
            for (const char* i : {"IDX_CONTATO_IDCLIENTE", "IDX_COBRANCA_IDCONTATO", "IDX_CLIENTE_GUID", "IDX_CLIENTE_NOME_PTBR"})
                QVERIFY2(IndiceExiste(c, QLatin1String(i)), i);
            // The PT_BR collation compares without regard to case or accents, so 'conceicao'
            // matches the stored 'Conceição'. FIRST 1 keeps ValorUnico to a single row.
            QCOMPARE(c.ValorUnico(QStringLiteral("SELECT FIRST 1 NOME FROM CLIENTE WHERE NOME COLLATE PT_BR STARTING WITH 'conceicao'"))
                         .toString(), QStringLiteral("Conceição & Filhos S/A"));
        }
        // The upgraded file, opened again under a new name, must bring no notice and no change to
        // the template count.
        QCOMPARE(SegundoInicio(true, QStringLiteral("fb_antigo2"), msgs), QString());
    }

    // A guarded step that fails shows its text once, skips the rest of its block and the upgrade goes on.
    void firebirdBlocoComFalha_data()
    {
        // perfilEmVisao picks which block fails, and avisos is the exact ordered list of notices
        // that start produces.
        QTest::addColumn<bool>("perfilEmVisao");
        QTest::addColumn<QStringList>("avisos");
        // Without INTEG_36 the v.36 step fails every start until v.37 stores 37.
        QTest::newRow("sem INTEG_36") << false
                                      << QStringList{"FALHA ao atualizar banco de dados (v.36)", "Banco de dados atualizado: v.37",
                                                     "Banco de dados atualizado: v.39"};
        // PERFIL as a view takes no new columns: the first of its four steps fails, the other three are skipped.
        QTest::newRow("perfil numa visão") << true
                                           << QStringList{"Falha ao atualizar banco de dados: v.30", "Banco de dados atualizado: v.36",
                                                          "Banco de dados atualizado: v.37", "Banco de dados atualizado: v.39"};
    }
    void firebirdBlocoComFalha()
    {
        QFETCH(bool, perfilEmVisao);
        QFETCH(QStringList, avisos);
        PastaTeste pasta;
        MensagensGravadas msgs;
        // The word boundaries replace PERFIL only as a whole word. GUID_PERFIL stays as it is,
        // because '_' is a word character, while the table and its insert move to PERFIL0.
        static const QRegularExpression perfil(QStringLiteral("\\bPERFIL\\b"));
        // Each row changes just one thing: with perfilEmVisao it renames the table, and otherwise
        // it strips the foreign key clause from CLAUSULA. All other statements pass through
        // unchanged.
        FirebirdAntigo(pasta, 200, [&](QString s) {
            if (perfilEmVisao)
                return s.replace(perfil, QStringLiteral("PERFIL0"));
            // The removed text must match the script exactly, leading comma and spaces included,
            // or nothing is stripped and INTEG_36 stays.
            return s.replace(QLatin1String(", CONSTRAINT INTEG_36 FOREIGN KEY (IDCONTRATO) REFERENCES CONTRATO (ID)"), QString());
        });
        // The view is created after the script, so the old name reads the profile row from
        // PERFIL0.
        if (perfilEmVisao)
            NoArquivo(pasta.caminho(QStringLiteral("clientes.fdb")), Motor::Firebird,
                      [](Conexao& c) { c.Executar(QStringLiteral("CREATE VIEW PERFIL AS SELECT * FROM PERFIL0")); });
        // No inner block is needed here, since no second start follows; dm lives until the slot
        // ends.
        TdmCliente dm(QStringLiteral("fb_falha"));
        VERIFICAR_INICIO(dm.DataModuleCreate(), msgs);
        QCOMPARE(msgs.textos(QString()), avisos);
        // Even with a failed block, the version still reaches the current one.
        QCOMPARE(dm.CheckVersionDB(), kVersaoAtual);
        // QUANT_TOTAL comes from a step outside the failing blocks, so it is there in both rows.
        // LOGOTIPO exists only when PERFIL is a real table.
        QCOMPARE(dm.CheckField(QStringLiteral("ITEM"), QStringLiteral("QUANT_TOTAL")), true);
        QCOMPARE(dm.CheckField(QStringLiteral("PERFIL"), QStringLiteral("LOGOTIPO")), !perfilEmVisao);
    }

    void sqliteVersao30()
    {
        PastaTeste pasta;
        MensagensGravadas msgs;
        // The old SQLite store starts at version 30, with datafim as a flag.
        SQLiteAntigo(pasta);
        {
            TdmClienteSQL dm(QStringLiteral("sdb30"));
            VERIFICAR_INICIO(dm.DataModuleCreate(), msgs);
            // From version 30, v.31 to v.35 are announced without the (SDB) tag and v.36 to v.39
            // with it, giving nine notices in version order.
            QCOMPARE(msgs.textos(QStringLiteral("notificar")),
                     (QStringList{"Banco de dados atualizado: v.31", "Banco de dados atualizado: v.32", "Banco de dados atualizado: v.33",
                                  "Banco de dados atualizado: v.34", "Banco de dados atualizado: v.35",
                                  "Banco de dados atualizado (SDB): v.36", "Banco de dados atualizado (SDB): v.37",
                                  "Banco de dados atualizado (SDB): v.38", "Banco de dados atualizado (SDB): v.39"}));
            // The upgrade reports no errors.
            QCOMPARE(msgs.textos(QStringLiteral("erro")), QStringList());
            Conexao& c = *dm.zcSQLite;
            QCOMPARE(dm.CheckVersionDB(), kVersaoAtual);
            // datafim, a BOOLEAN in the old script, is now of type DATE, while the other columns
            // of each task keep their values.
            QCOMPARE(dm.CheckFieldType(QStringLiteral("todo"), QStringLiteral("datafim")), QStringLiteral("DATE"));
            // The concatenation turns each row into one string; for example, id 5 with Luz and chk
            // 1 gives "5:Luz:1".
            QCOMPARE(colunaTexto(c, QStringLiteral("SELECT id || ':' || descricao || ':' || chk FROM todo ORDER BY id")),
                     (QStringList{"5:Luz:1", "9:Papel:0"}));
            QCOMPARE(c.ValorUnico(QStringLiteral("SELECT texto FROM clausula WHERE id = 12")).toString(), QStringLiteral("Texto da cláusula"));
            // No temporary table of that name may be left in sqlite_master after the upgrade.
            QCOMPARE(c.ValorUnico(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'sqlitestudio_temp_table'")).toInt(), 0);
            // The old clausula definition had no reference. After the upgrade its stored SQL names
            // contrato, and row 12 keeps its accented text.
            QVERIFY(colunaTexto(c, QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'clausula'")).first().contains(QLatin1String("REFERENCES contrato")));
            // The three task types and 11 templates are seeded on the upgrade path too, and client
            // 4 stays as it was.
            QCOMPARE(c.ValorUnico(QStringLiteral("SELECT COUNT(*) FROM todo_tipo")).toInt(), 3);
            QCOMPARE(c.ValorUnico(QStringLiteral("SELECT COUNT(*) FROM mensagem")).toInt(), 11);
            QCOMPARE(c.ValorUnico(QStringLiteral("SELECT NOME FROM cliente WHERE ID = 4")).toString(), QStringLiteral("Ana"));
            QVERIFY(dm.tbCliente->Active());
        }
        // The second SQLite start must report nothing and leave the template count at 11.
        QCOMPARE(SegundoInicio(false, QStringLiteral("sdb30b"), msgs), QString());
    }

    // The v.39 data step: an attendance without a name gets its client's; one whose client does not exist
    // and one without a client stay without, one with a name keeps it. It runs once: a name cleared later
    // stays cleared.
    void nomeDoClienteNosAtendimentos_data()
    {
        QTest::addColumn<bool>("firebird");
        QTest::addColumn<int>("cliente");   // the client the old store holds
        QTest::addColumn<QString>("nome");
        // Each row pairs an engine with the client that its old script inserts, together with that
        // client's exact name.
        QTest::newRow("firebird") << true << 7 << QStringLiteral("Conceição & Filhos S/A");
        QTest::newRow("sqlite") << false << 4 << QStringLiteral("Ana");
    }
    void nomeDoClienteNosAtendimentos()
    {
        QFETCH(bool, firebird);
        QFETCH(int, cliente);
        QFETCH(QString, nome);
        PastaTeste pasta;
        MensagensGravadas msgs;
        QString arquivo;
        if (firebird) {
            FirebirdAntigo(pasta, 200);
            arquivo = pasta.caminho(QStringLiteral("clientes.fdb"));
        } else {
            SQLiteAntigo(pasta);
            arquivo = pasta.caminho(QStringLiteral("clientes.sdb"));
        }
        // The four attendances cover the cases. 21 has its own client and no name. 22 points to
        // client 999, which no script inserts. 23 has its own client and a name of its own. 24 has
        // no client.
        NoArquivo(arquivo, firebird ? Motor::Firebird : Motor::SQLite, [&](Conexao& c) {
            const QString ins = QStringLiteral("INSERT INTO contato (ID, IDCLIENTE, NOME) VALUES (:id, :cliente, :nome)");
            // QVariant() binds SQL NULL, both for NOME and, in row 24, for IDCLIENTE.
            c.Executar(ins, {{"id", 21}, {"cliente", cliente}, {"nome", QVariant()}});
            c.Executar(ins, {{"id", 22}, {"cliente", 999}, {"nome", QVariant()}});
            c.Executar(ins, {{"id", 23}, {"cliente", cliente}, {"nome", QStringLiteral("Outro nome")}});
            c.Executar(ins, {{"id", 24}, {"cliente", QVariant()}, {"nome", QVariant()}});
        });
        const QString nomeDe = QStringLiteral("SELECT NOME FROM contato WHERE ID = :id");
        {
            // The first start runs the upgrade, and with it the v.39 data step.
            std::unique_ptr<ModuloDados> m = Modulo(firebird, QStringLiteral("nomes1"));
            VERIFICAR_INICIO(Criar(*m), msgs);
            // endsWith accepts both the plain and the (SDB) form of the notice, so the same check
            // serves both engines.
            QVERIFY(msgs.textos(QStringLiteral("notificar")).last().endsWith(QLatin1String("v.39")));
            Conexao& c = m->conexaoPrincipal();
            QCOMPARE(c.ValorUnico(nomeDe, {{"id", 21}}).toString(), nome);
            QVERIFY(c.ValorUnico(nomeDe, {{"id", 22}}).isNull());
            QCOMPARE(c.ValorUnico(nomeDe, {{"id", 23}}).toString(), QStringLiteral("Outro nome"));
            QVERIFY(c.ValorUnico(nomeDe, {{"id", 24}}).isNull());
            // Clearing 21 after the upgrade sets up the check that the step does not run again on
            // the next start.
            c.Executar(QStringLiteral("UPDATE contato SET NOME = NULL WHERE ID = 21"));
        }
        msgs.limpar();
        std::unique_ptr<ModuloDados> m = Modulo(firebird, QStringLiteral("nomes2"));
        VERIFICAR_INICIO(Criar(*m), msgs);
        // There is no message at all: the stored version is already current, so no step runs and
        // row 21 keeps its NULL.
        QCOMPARE(msgs.mensagens.size(), 0);
        QVERIFY(m->conexaoPrincipal().ValorUnico(nomeDe, {{"id", 21}}).isNull());
        QCOMPARE(m->CheckVersionDB(), kVersaoAtual);
    }

    // Each table's own GUID is unique in both stores. Rows already sharing one keep it in the copy updated
    // last, the other copies get new ones (their children follow), missing ones are filled and the notices
    // count both; an empty GUID never collides with another.
    void guidUnicoPorTabela_data()
    {
        QTest::addColumn<bool>("firebird");
        QTest::newRow("firebird") << true;
        QTest::newRow("sqlite") << false;
    }
    void guidUnicoPorTabela()
    {
        QFETCH(bool, firebird);
        PastaTeste pasta;
        MensagensGravadas msgs;
        {
            // A fresh store is built first, so the rows inserted below fit the current schema,
            // including UPDATED and the GUID columns.
            std::unique_ptr<ModuloDados> m = Modulo(firebird, QStringLiteral("guid1"));
            VERIFICAR_INICIO(Criar(*m), msgs);
            for (const char* i : {"UNQ_CLIENTE_GUID", "UNQ_CONTATO_GUID", "UNQ_COBRANCA_GUID"})
                QVERIFY2(IndiceExiste(m->conexaoPrincipal(), QLatin1String(i)), i);
        }
        // As a store made before the index stood.
        const QString arquivo = pasta.caminho(firebird ? QStringLiteral("clientes.fdb") : QStringLiteral("clientes.sdb"));
        // Dropping the unique indexes lets duplicate GUIDs be stored, which recreates a store from
        // before those indexes existed.
        NoArquivo(arquivo, firebird ? Motor::Firebird : Motor::SQLite, [&](Conexao& c) {
            for (const char* i : {"UNQ_CLIENTE_GUID", "UNQ_CONTATO_GUID", "UNQ_COBRANCA_GUID"})
                c.Executar(QStringLiteral("DROP INDEX %1").arg(QLatin1String(i)));
            const QString cli = QStringLiteral("INSERT INTO cliente (ID, NOME, GUID_CLIENTE, UPDATED) VALUES (:id, :nome, :g, :u)");
            // Clients 1, 2 and 3 share g-a with UPDATED values 5, 9 and NULL. Client 2, with the
            // highest value, keeps g-a, and 1 and 3 get new GUIDs.
            c.Executar(cli, {{"id", 1}, {"nome", QStringLiteral("Ana 1")}, {"g", QStringLiteral("g-a")}, {"u", 5}});
            c.Executar(cli, {{"id", 2}, {"nome", QStringLiteral("Ana 2")}, {"g", QStringLiteral("g-a")}, {"u", 9}});
            c.Executar(cli, {{"id", 3}, {"nome", QStringLiteral("Ana 3")}, {"g", QStringLiteral("g-a")}, {"u", QVariant()}});
            // Clients 4 and 5 have an empty and a NULL GUID, the two rows counted as missing in
            // the notice "2 registro(s) sem ID Único".
            c.Executar(cli, {{"id", 4}, {"nome", QStringLiteral("Sem 1")}, {"g", QStringLiteral("")}, {"u", 1}});
            c.Executar(cli, {{"id", 5}, {"nome", QStringLiteral("Sem 2")}, {"g", QVariant()}, {"u", 1}});
            // Beto's unique g-b is used after the upgrade to test that a duplicate is refused.
            c.Executar(cli, {{"id", 6}, {"nome", QStringLiteral("Beto")}, {"g", QStringLiteral("g-b")}, {"u", 1}});
            const QString ct = QStringLiteral("INSERT INTO contato (ID, IDCLIENTE, GUID_CLIENTE, GUID_CONTATO) VALUES (:id, :cli, :gc, :g)");
            // Attendances 10 and 11 share at-x and belong to clients 1 and 2. So 10 must follow
            // client 1's new GUID, while 11 stays at g-a.
            c.Executar(ct, {{"id", 10}, {"cli", 1}, {"gc", QStringLiteral("g-a")}, {"g", QStringLiteral("at-x")}});
            c.Executar(ct, {{"id", 11}, {"cli", 2}, {"gc", QStringLiteral("g-a")}, {"g", QStringLiteral("at-x")}});
            const QString cb = QStringLiteral("INSERT INTO cobranca (ID, IDCLIENTE, IDCONTATO, GUID_CLIENTE, GUID_CONTATO, GUID_COBRANCA) "
                                              "VALUES (:id, :cli, :ct, :gc, :gt, :g)");
            // Charges 20 and 21 share cb-1 and point to attendances 10 and 11, so their
            // GUID_CONTATO must follow whichever GUID each attendance ends up with.
            c.Executar(cb, {{"id", 20}, {"cli", 1}, {"ct", 10}, {"gc", QStringLiteral("g-a")}, {"gt", QStringLiteral("at-x")}, {"g", QStringLiteral("cb-1")}});
            c.Executar(cb, {{"id", 21}, {"cli", 2}, {"ct", 11}, {"gc", QStringLiteral("g-a")}, {"gt", QStringLiteral("at-x")}, {"g", QStringLiteral("cb-1")}});
        });
        msgs.limpar();
        std::unique_ptr<ModuloDados> m = Modulo(firebird, QStringLiteral("guid2"));
        VERIFICAR_INICIO(Criar(*m), msgs);
        const QStringList avisos = msgs.textos(QStringLiteral("notificar"));
        // The expected counts are 2 of the three clients sharing g-a, 1 of the two attendances and
        // 1 of the two charges. Each notice is checked with contains, so order and other notices
        // do not matter.
        QVERIFY2(avisos.contains(QStringLiteral("2 registro(s) sem ID Único receberam um novo ID Único.")), qPrintable(avisos.join('|')));
        QVERIFY2(avisos.contains(QStringLiteral("CLIENTE: 2 registro(s) com ID Único repetido receberam um novo ID Único.")), qPrintable(avisos.join('|')));
        QVERIFY2(avisos.contains(QStringLiteral("CONTATO: 1 registro(s) com ID Único repetido receberam um novo ID Único.")), qPrintable(avisos.join('|')));
        QVERIFY2(avisos.contains(QStringLiteral("COBRANCA: 1 registro(s) com ID Único repetido receberam um novo ID Único.")), qPrintable(avisos.join('|')));
        Conexao& c = m->conexaoPrincipal();
        for (const char* i : {"UNQ_CLIENTE_GUID", "UNQ_CONTATO_GUID", "UNQ_COBRANCA_GUID"})
            QVERIFY2(IndiceExiste(c, QLatin1String(i)), i);
        // The column and table names are inserted into the query text with arg, and only the id is
        // bound as a parameter.
        auto guid = [&](const char* tabela, const char* coluna, int id) {
            return c.ValorUnico(QStringLiteral("SELECT %1 FROM %2 WHERE ID = :id").arg(QLatin1String(coluna), QLatin1String(tabela)),
                                {{"id", id}}).toString();
        };
        // The copy the devices updated last keeps the GUID; every client now has one of its own.
        QCOMPARE(guid("cliente", "GUID_CLIENTE", 2), QStringLiteral("g-a"));
        // Six clients have six distinct GUIDs: 1, 3, 4 and 5 get new ones, 2 keeps g-a and 6 keeps
        // g-b.
        QCOMPARE(c.ValorUnico(QStringLiteral("SELECT COUNT(DISTINCT GUID_CLIENTE) FROM cliente")).toInt(), 6);
        // Each new GUID is 36 characters long, the length of a textual UUID with hyphens.
        for (int id : {1, 3, 4, 5})
            QCOMPARE(guid("cliente", "GUID_CLIENTE", id).size(), 36);
        // Children follow their parent's new GUID.
        QCOMPARE(guid("contato", "GUID_CLIENTE", 10), guid("cliente", "GUID_CLIENTE", 1));
        QCOMPARE(guid("cobranca", "GUID_CLIENTE", 20), guid("cliente", "GUID_CLIENTE", 1));
        // Attendance 11 belongs to client 2, which kept g-a, so its parent GUID does not change.
        QCOMPARE(guid("contato", "GUID_CLIENTE", 11), QStringLiteral("g-a"));
        QVERIFY(guid("contato", "GUID_CONTATO", 10) != guid("contato", "GUID_CONTATO", 11));
        QCOMPARE(guid("cobranca", "GUID_CONTATO", 20), guid("contato", "GUID_CONTATO", 10));
        QCOMPARE(guid("cobranca", "GUID_CONTATO", 21), guid("contato", "GUID_CONTATO", 11));
        // The two charges that shared cb-1 now differ, so one of them received a new GUID.
        QVERIFY(guid("cobranca", "GUID_COBRANCA", 20) != guid("cobranca", "GUID_COBRANCA", 21));

        // A shared GUID is refused from now on; empty ones are missing ones, never a shared value.
        try {
            // Beto already holds g-b, so the restored index must refuse this row. Reaching the
            // QFAIL means the insert was stored.
            c.Executar(QStringLiteral("INSERT INTO cliente (ID, NOME, GUID_CLIENTE) VALUES (7, 'X', 'g-b')"));
            QFAIL("a second row with the GUID g-b was stored");
        } catch (const ErroBanco& e) {
            // The enum class values are compared as ints so QCOMPARE can print them.
            QCOMPARE(int(e.classe), int(ClasseErroBanco::Duplicado));
        }
        // If an empty string counted as a value, the second of these inserts would fail just as
        // the g-b insert did.
        c.Executar(QStringLiteral("INSERT INTO cliente (ID, NOME, GUID_CLIENTE) VALUES (8, 'Y', '')"));
        c.Executar(QStringLiteral("INSERT INTO cliente (ID, NOME, GUID_CLIENTE) VALUES (9, 'Z', '')"));
        // Rows 10 and 11 leave GUID_CLIENTE NULL, and two NULLs must also coexist.
        c.Executar(QStringLiteral("INSERT INTO cliente (ID, NOME) VALUES (10, 'W')"));
        c.Executar(QStringLiteral("INSERT INTO cliente (ID, NOME) VALUES (11, 'V')"));
        // m is released before the next start, so only one module holds the file. The expected
        // empty result then means rows 8 to 11, which have no GUID, bring no notice on this start.
        m.reset();
        QCOMPARE(SegundoInicio(firebird, QStringLiteral("guid3"), msgs), QString());
    }

    // A data step that fails does not keep the store from opening; the version stays, so the next start
    // tries again.
    void passoDeDadosComFalhaTentaDeNovo()
    {
        PastaTeste pasta;
        MensagensGravadas msgs;
        // Removing NOME from the old contato table makes the v.39 step, which writes attendance
        // names, fail on this store.
        SQLiteAntigo(pasta, [](QString s) {
            // Only the contato statement changes. The removed text includes the trailing comma and
            // space, so the column list stays valid SQL.
            return s.startsWith(QLatin1String("CREATE TABLE contato")) ? s.replace(QLatin1String("NOME VARCHAR(50), "), QString()) : s;
        });
        const QString falha = QStringLiteral("FALHA ao atualizar banco de dados (SDB): v.39");
        // Two starts with different connection names run one after the other, each with cleared
        // messages; dm ends with each pass of the loop.
        for (const char* conexao : {"falha39a", "falha39b"}) {
            msgs.limpar();
            TdmClienteSQL dm(QString::fromLatin1(conexao));
            VERIFICAR_INICIO(dm.DataModuleCreate(), msgs);
            // The last notice must be the failure of v.39, after the notices of the earlier steps.
            QCOMPARE(msgs.textos(QStringLiteral("notificar")).last(), falha);
            // The version stays at 38, one below the failing step, so the next start runs v.39
            // again and fails the same way.
            QCOMPARE(dm.CheckVersionDB(), 38);
            // The store opens despite the failure.
            QVERIFY(dm.tbCliente->Active());
        }
    }

    void sqliteAusenteOuVazio_data()
    {
        // The rows cover a clientes.sdb that does not exist at all and one of zero bytes, and both
        // must be created from scratch.
        QTest::addColumn<bool>("arquivoVazio");
        QTest::newRow("arquivo ausente") << false;
        QTest::newRow("arquivo vazio") << true;
    }
    void sqliteAusenteOuVazio()
    {
        QFETCH(bool, arquivoVazio);
        PastaTeste pasta;
        MensagensGravadas msgs;
        if (arquivoVazio) {
            // Opening the file for writing and closing it when the scope ends leaves a zero-byte
            // file, which must be treated like a missing one.
            QFile f(pasta.caminho(QStringLiteral("clientes.sdb")));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        TdmClienteSQL dm(QStringLiteral("sdbnovo"));
        VERIFICAR_INICIO(dm.DataModuleCreate(), msgs);
        // Creating a new store reports nothing, just as on the Firebird side.
        QCOMPARE(msgs.mensagens.size(), 0);
        QCOMPARE(dm.CheckVersionDB(), kVersaoAtual);
        QCOMPARE(dm.CheckFieldType(QStringLiteral("todo"), QStringLiteral("datafim")), QStringLiteral("DATE"));
        QCOMPARE(dm.zcSQLite->ValorUnico(QStringLiteral("SELECT COUNT(*) FROM perfil")).toInt(), 1);
        // Names starting with sqlite_ are SQLite's own automatic indexes and are left out. The
        // default ordering compares bytes, so upper-case names such as UNQ_CONTATO_GUID come
        // before idx_clausula_contrato.
        const QStringList indices = colunaTexto(*dm.zcSQLite, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND name NOT LIKE 'sqlite_%' ORDER BY name"));
        QCOMPARE(indices, (QStringList{"IDX_ANEXO_IDCLIENTE", "IDX_CLIENTE_GUID", "IDX_CLIENTE_NOME", "IDX_CLIENTE_NOMESEMACENTO", "IDX_CLIENTE_UPDATED",
                                       "IDX_COBRANCA_DATAVENCTO", "IDX_COBRANCA_GUID", "IDX_COBRANCA_IDCONTATO", "IDX_CONTATOITEM_IDCONTATO",
                                       "IDX_CONTATO_DATACONTATO", "IDX_CONTATO_GUID", "IDX_CONTATO_GUIDCLIENTE", "IDX_CONTATO_IDCLIENTE",
                                       "IDX_CONTATO_UPDATED",
                                       "UNQ_CLIENTE_GUID", "UNQ_COBRANCA_GUID", "UNQ_CONTATO_GUID", "idx_clausula_contrato", "idx_clausula_numero", "idx_data", "idx_logs_fulldate", "idx_todo_chk",
                                       "idx_todo_data", "idx_todo_datafull", "idx_todo_situacao", "idx_todo_tipo", "idx_todotipo_tipo",
                                       "idx_vencimento"}));
        // The tables added over the versions must all exist in a store that was created new.
        for (const char* t : {"todo", "todo_tipo", "contato_item", "logs", "fidelidade", "mensagem_cliente", "clausula"})
            QVERIFY2(dm.TabelaExiste(QLatin1String(t)), t);
        // The client message query is open after the start.
        QVERIFY(dm.zqMsgCli->Active());
        // The tips database ships a tip for every day and period.
        QCOMPARE(dm.zcSQLiteMsg->ValorUnico(QStringLiteral("SELECT COUNT(*) FROM climsg WHERE isenable = 1")).toInt(), 366 * 3);
        // sqlite_sequence knows the tables with keys.
        dm.zcSQLite->Executar(QStringLiteral("INSERT INTO cliente (NOME) VALUES ('x')"));
        // The first client in a new store gets key 1, so GetLastSequence reads 1 from
        // sqlite_sequence.
        QCOMPARE(dm.GetLastSequence(QStringLiteral("cliente")), 1);
        // A table with no sequence row makes GetLastSequence throw ErroBanco rather than return a
        // number.
        QVERIFY_THROWS_EXCEPTION(ErroBanco, dm.GetLastSequence(QStringLiteral("nada")));
    }

    void firebirdInacessivelNaoCria()
    {
        // A path whose folder does not exist is never created: the error names the database.
        PastaTeste pasta;
        MensagensGravadas msgs;
        // The path is written to the ini before the module starts, so the start uses it instead of
        // the default.
        GravarIni(QStringLiteral("rede"), QStringLiteral("Config"), QStringLiteral("DatabaseFB"), pasta.caminho(QStringLiteral("nao/existe/clientes.fdb")));
        TdmCliente dm(QStringLiteral("fb_inacessivel"));
        // The start must fail.
        QVERIFY(!dm.DataModuleCreate());
        // Exactly one error is reported, and its text must say that the database was not found.
        QCOMPARE(msgs.textos(QStringLiteral("erro")).size(), 1);
        QVERIFY2(msgs.textos(QStringLiteral("erro")).first().contains(QStringLiteral("não foi encontrado")), qPrintable(msgs.textos("erro").first()));
        // After the failed start the client table is not opened.
        QVERIFY(!dm.tbCliente->Active());
        // Neither the missing folder nor the file is created, so the start never attempts to
        // create a database there.
        QVERIFY(!QFile::exists(pasta.caminho(QStringLiteral("nao"))));
    }

    void firebirdEmUsoPorOutroProcesso()
    {
        // The embedded engine refuses a file another program holds; the user is told so in plain words.
        PastaTeste pasta;
        MensagensGravadas msgs;
        // dono keeps the new database open until the slot ends, while a second program tries to
        // open it.
        TdmCliente dono(QStringLiteral("fb_dono"));
        QVERIFY(dono.DataModuleCreate());
        QProcess isql;
        // The external tool gets the same file and the SYSDBA user while dono holds it.
        isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), pasta.caminho(QStringLiteral("clientes.fdb"))});
        // If the tool cannot be started, the test is skipped rather than failed.
        if (!isql.waitForStarted())
            QSKIP("isql-fb not installed");
        // The query and exit are sent on stdin, and closing the channel ends its input so the tool
        // can finish.
        isql.write("SELECT COUNT(*) FROM CLIENTE;\nexit;\n");
        isql.closeWriteChannel();
        // The wait is capped at 30 seconds, so a tool that hangs fails the test instead of
        // blocking it.
        QVERIFY(isql.waitForFinished(30000));
        // Both streams are joined, standard error first, because the refusal text may come on
        // either one.
        const QString saida = QString::fromLocal8Bit(isql.readAllStandardError() + isql.readAllStandardOutput());
        // Either of the two phrases is accepted as the refusal, and the full output becomes the
        // failure text.
        QVERIFY2(saida.contains(QLatin1String("already opened")) || saida.contains(QLatin1String("lock")), qPrintable(saida));
    }
};

// The main function needs no GUI and runs every private slot, including each data row. The moc
// include supplies the Q_OBJECT code for the class defined in this .cpp.
QTEST_GUILESS_MAIN(TstAtualizacao)
#include "tst_atualizacao.moc"
