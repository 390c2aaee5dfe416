// The dataset layer on real database files of both engines: events, abort on before post, master/detail,
// client-side sort, calculated fields, transactions and reconnection.
#include "TesteUtil.h"
#include "data/Conexao.h"
#include "data/DataSet.h"
#include "data/Esquema.h"

#include <QtTest>
#include <memory>

// Every test slot with a matching _data slot runs twice, once per engine, from the rows that
// motores adds; cleanup runs after each test function, so each test starts from fresh files built
// by abrir.
class TstDataSet : public QObject {
    Q_OBJECT

    std::unique_ptr<PastaTeste> pasta;
    // cleanup resets con before pasta, so the database is closed before its temporary folder is
    // removed.
    std::unique_ptr<Conexao> con;
    // Numbers the connection names, "tst_ds_1", "tst_ds_2" and so on, so no two Conexao objects
    // made in one run share a name.
    int seq = 0;

    // Builds the same schema and data on either engine. MESTRE row i gets NOME "Nome (4-i)", VALOR
    // i*1.5 and DATA 2024-03-i, so ID 1 is "Nome 3" and ID 3 is "Nome 1". FILHO rows 1 to 3 belong
    // to master 1 and row 4 to master 2.
    void abrir(Motor motor)
    {
        pasta = std::make_unique<PastaTeste>();
        con = std::make_unique<Conexao>(QStringLiteral("tst_ds_%1").arg(++seq), motor);
        if (motor == Motor::Firebird) {
            const QString arq = pasta->caminho(QStringLiteral("t.fdb"));
            // The Firebird database file must be created before Conectar can open it.
            CriarArquivoFirebird(arq, QString(), QStringLiteral("SYSDBA"), QStringLiteral("masterkey"));
            con->setBanco(arq);
            con->Conectar();
            con->Executar(QStringLiteral("CREATE TABLE MESTRE (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(50), VALOR NUMERIC(15,2), DATA DATE)"));
            con->Executar(QStringLiteral("CREATE TABLE FILHO (ID INTEGER NOT NULL PRIMARY KEY, IDMESTRE INTEGER, TEXTO VARCHAR(50))"));
            // On Firebird, this generator and the trigger below assign FILHO keys when ID is null.
            // This plays the part of AUTOINCREMENT on SQLite.
            con->Executar(QStringLiteral("CREATE GENERATOR GEN_FILHO_ID"));
            con->Executar(QStringLiteral("CREATE TRIGGER BI_FILHO FOR FILHO ACTIVE BEFORE INSERT POSITION 0 AS BEGIN "
                                         "IF (NEW.ID IS NULL) THEN NEW.ID = GEN_ID(GEN_FILHO_ID, 1); END"));
        } else {
            con->setBanco(pasta->caminho(QStringLiteral("t.sdb")));
            con->Conectar();
            con->Executar(QStringLiteral("CREATE TABLE MESTRE (ID INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, NOME VARCHAR(50), VALOR REAL, DATA DATE)"));
            con->Executar(QStringLiteral("CREATE TABLE FILHO (ID INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, IDMESTRE INTEGER, TEXTO VARCHAR(50))"));
        }
        for (int i = 1; i <= 3; ++i)
            con->Executar(QStringLiteral("INSERT INTO MESTRE (ID, NOME, VALOR, DATA) VALUES (:id, :nome, :valor, :data)"),
                          {{QStringLiteral("id"), i}, {QStringLiteral("nome"), QStringLiteral("Nome %1").arg(4 - i)},
                           {QStringLiteral("valor"), i * 1.5}, {QStringLiteral("data"), QDate(2024, 3, i)}});
        for (int i = 1; i <= 4; ++i)
            con->Executar(QStringLiteral("INSERT INTO FILHO (ID, IDMESTRE, TEXTO) VALUES (:id, :m, :t)"),
                          {{QStringLiteral("id"), i}, {QStringLiteral("m"), i <= 3 ? 1 : 2}, {QStringLiteral("t"), QStringLiteral("f%1").arg(i)}});
        // The inserts gave explicit IDs 1 to 4 and did not advance the generator. Setting it to 4
        // makes the next trigger-made key 5 rather than a duplicate 1.
        if (motor == Motor::Firebird)
            con->Executar(QStringLiteral("SET GENERATOR GEN_FILHO_ID TO 4"));
    }

    // The engine travels through the data table as an int and is cast back with Motor(motor) in
    // each test.
    static void motores()
    {
        QTest::addColumn<int>("motor");
        QTest::newRow("firebird") << int(Motor::Firebird);
        QTest::newRow("sqlite") << int(Motor::SQLite);
    }

private Q_SLOTS:
    void cleanup()
    {
        con.reset();
        pasta.reset();
    }

    void eventosEInsercao_data() { motores(); }
    void eventosEInsercao()
    {
        QFETCH(int, motor);
        abrir(Motor(motor));
        DataSet ds(con.get(), QStringLiteral("tbMestre"));
        ds.setSQL(QStringLiteral("SELECT * FROM MESTRE ORDER BY ID"));
        QStringList eventos;
        // MESTRE has no key trigger on Firebird, so the new-record handler supplies ID 10 itself.
        // It also sets a default NOME that beforePost later sees.
        ds.onNewRecord = [&](DataSet& d) { eventos << "new"; d.FieldByName("ID").setValue(10); d.FieldByName("NOME").setAsString("Padrão"); };
        ds.beforePost = [&](DataSet& d) { eventos << "before:" + d.FieldByName("NOME").asString(); };
        ds.afterPost = [&](DataSet&) { eventos << "after"; };
        ds.Open();
        QCOMPARE(ds.RecordCount(), 3);
        ds.Append();
        QCOMPARE(ds.State(), EstadoDataSet::Insercao);
        // The lowercase "nome" still finds NOME, so field lookup here ignores case.
        QCOMPARE(ds.FieldByName("nome").asString(), QStringLiteral("Padrão"));
        // The comma string is read back below as 12.34, so setAsString takes the comma as the
        // decimal separator.
        ds.FieldByName("VALOR").setAsString(QStringLiteral("12,34"));
        ds.FieldByName("DATA").setAsDate(QDate(2024, 2, 29));
        ds.Post();
        // Expected order: onNewRecord fires during Append, then beforePost sees the default name,
        // then afterPost.
        QCOMPARE(eventos, (QStringList{"new", "before:Padrão", "after"}));
        QCOMPARE(ds.State(), EstadoDataSet::Navegacao);

        DataSet outro(con.get(), QStringLiteral("outro"));
        outro.setSQL(QStringLiteral("SELECT * FROM MESTRE WHERE ID = :ID"));
        // The :ID placeholder in the SQL is bound by name before Open.
        outro.setParametro(QStringLiteral("ID"), 10);
        outro.Open();
        QCOMPARE(outro.RecordCount(), 1);
        QCOMPARE(outro.FieldByName("NOME").asString(), QStringLiteral("Padrão"));
        QCOMPARE(outro.FieldByName("VALOR").asFloat(), 12.34);
        QCOMPARE(outro.FieldByName("DATA").asDate(), QDate(2024, 2, 29));

        // Edit writes only what changed, by key.
        outro.Edit();
        outro.FieldByName("NOME").setAsString(QStringLiteral("Conceição"));
        outro.Post();
        QCOMPARE(con->ValorUnico(QStringLiteral("SELECT NOME FROM MESTRE WHERE ID = 10")).toString(), QStringLiteral("Conceição"));
        QCOMPARE(con->ValorUnico(QStringLiteral("SELECT VALOR FROM MESTRE WHERE ID = 10")).toDouble(), 12.34);
        // Deleting row 10 returns MESTRE to its three original rows.
        outro.Delete();
        QCOMPARE(con->ValorUnico(QStringLiteral("SELECT COUNT(*) FROM MESTRE")).toInt(), 3);
    }

    void abortarNoBeforePostMantemEdicao_data() { motores(); }
    void abortarNoBeforePostMantemEdicao()
    {
        QFETCH(int, motor);
        abrir(Motor(motor));
        MensagensGravadas msgs;
        DataSet ds(con.get(), QStringLiteral("tbMestre"));
        ds.setSQL(QStringLiteral("SELECT * FROM MESTRE ORDER BY ID"));
        // Abort() called inside beforePost raises Abortar out of Post. The test then checks that
        // nothing was written and the edit is still open.
        ds.beforePost = [](DataSet& d) {
            if (d.FieldByName("NOME").asString().isEmpty()) {
                Msg().erro(QStringLiteral("Nome EM BRANCO."));
                Abort();
            }
        };
        ds.Open();
        ds.Edit();
        ds.FieldByName("NOME").setAsString(QString());
        ds.FieldByName("VALOR").setAsFloat(99);
        QVERIFY_THROWS_EXCEPTION(Abortar, ds.Post());
        // After the refused Post, the state and the typed values stay, so the user can correct
        // them and post again.
        QCOMPARE(ds.State(), EstadoDataSet::Edicao);
        QCOMPARE(ds.FieldByName("VALOR").asFloat(), 99.0);
        QCOMPARE(msgs.textos("erro"), QStringList{"Nome EM BRANCO."});
        // The database still holds the original name for ID 1, so the aborted Post sent nothing.
        QCOMPARE(con->ValorUnico(QStringLiteral("SELECT NOME FROM MESTRE WHERE ID = 1")).toString(), QStringLiteral("Nome 3"));
        ds.FieldByName("NOME").setAsString(QStringLiteral("Corrigido"));
        ds.Post();
        QCOMPARE(con->ValorUnico(QStringLiteral("SELECT VALOR FROM MESTRE WHERE ID = 1")).toDouble(), 99.0);

        // A refused insert keeps the new row; Cancel drops it.
        ds.Append();
        // The appended row has an empty NOME, so the same beforePost check refuses it.
        QVERIFY_THROWS_EXCEPTION(Abortar, ds.Post());
        QCOMPARE(ds.State(), EstadoDataSet::Insercao);
        // The count includes the pending, unsaved row.
        QCOMPARE(ds.RecordCount(), 4);
        ds.Cancel();
        QCOMPARE(ds.RecordCount(), 3);
        QCOMPARE(con->ValorUnico(QStringLiteral("SELECT COUNT(*) FROM MESTRE")).toInt(), 3);
    }

    void mestreDetalhe_data() { motores(); }
    void mestreDetalhe()
    {
        QFETCH(int, motor);
        abrir(Motor(motor));
        DataSet mestre(con.get(), QStringLiteral("mestre"));
        mestre.setSQL(QStringLiteral("SELECT * FROM MESTRE ORDER BY ID"));
        DataSet porParametro(con.get(), QStringLiteral("porParametro"));
        porParametro.setSQL(QStringLiteral("SELECT * FROM FILHO WHERE IDMESTRE = :ID ORDER BY ID DESC"));
        // Links the detail through the SQL parameter: :ID is filled from the master's ID field and
        // the detail is re-queried.
        porParametro.setMestre(&mestre, QStringLiteral("ID"), QStringLiteral("ID"));
        DataSet porColuna(con.get(), QStringLiteral("porColuna"));
        porColuna.setSQL(QStringLiteral("SELECT * FROM FILHO"));
        // An empty parameter name with IDMESTRE links by column instead: detail rows are matched
        // where IDMESTRE equals the master's ID.
        porColuna.setMestre(&mestre, QStringLiteral("ID"), QString(), QStringLiteral("IDMESTRE"));
        porColuna.setOrdenacao(QStringLiteral("ID"));
        mestre.Open();
        porParametro.Open();
        porColuna.Open();
        QCOMPARE(porParametro.RecordCount(), 3);
        // ORDER BY ID DESC puts f3 first among master 1's children f1 to f3.
        QCOMPARE(porParametro.FieldByName("TEXTO").asString(), QStringLiteral("f3"));
        QCOMPARE(porColuna.RecordCount(), 3);
        // setOrdenacao("ID") sorts ascending on the client, so f1 comes first.
        QCOMPARE(porColuna.FieldByName("TEXTO").asString(), QStringLiteral("f1"));

        mestre.Next();   // master 2
        QCOMPARE(porParametro.RecordCount(), 1);
        QCOMPARE(porColuna.RecordCount(), 1);
        QCOMPARE(porColuna.FieldByName("TEXTO").asString(), QStringLiteral("f4"));

        // A new detail row takes the master's key in its link column; the trigger gives its key.
        porColuna.Append();
        QCOMPARE(porColuna.FieldByName("IDMESTRE").asInteger(), 2);
        porColuna.FieldByName("TEXTO").setAsString(QStringLiteral("novo"));
        porColuna.Post();
        // The key comes from the Firebird trigger or SQLite AUTOINCREMENT, so it follows the
        // existing keys 1 to 4.
        QVERIFY(porColuna.FieldByName("ID").asInteger() > 4);

        mestre.Next();   // master 3: no children
        QVERIFY(porParametro.IsEmpty());
        QVERIFY(porColuna.IsEmpty());
        mestre.Locate(QStringLiteral("ID"), 2);
        // Back on master 2, its children are f4 plus the row just posted, giving 2.
        QCOMPARE(porColuna.RecordCount(), 2);

        // Re-opening the master re-queries the details on the same row.
        con->Executar(QStringLiteral("INSERT INTO FILHO (ID, IDMESTRE, TEXTO) VALUES (50, 2, 'x')"));
        // Row 50 was inserted behind the datasets' backs, so only the refresh makes it visible:
        // f4, novo and x give 3.
        mestre.Refresh();
        QCOMPARE(porColuna.RecordCount(), 3);
    }

    void ordenacaoLocateCalculados_data() { motores(); }
    void ordenacaoLocateCalculados()
    {
        QFETCH(int, motor);
        abrir(Motor(motor));
        DataSet ds(con.get(), QStringLiteral("ds"));
        ds.setSQL(QStringLiteral("SELECT * FROM MESTRE ORDER BY ID"));
        ds.setCamposCalculados({QStringLiteral("ROTULO")});
        ds.onCalcFields = [](DataSet& d) {
            // ROTULO is the upper-cased NOME, a carriage return, then the ID. For ID 3, "Nome 1"
            // gives "NOME 1\r3".
            d.FieldByName("ROTULO").setAsString(d.FieldByName("NOME").asString().toUpper() + QLatin1Char('\r') + d.FieldByName("ID").asString());
        };
        ds.setOrdenacao(QStringLiteral("NOME"));
        ds.Open();
        // Sorted by NOME, "Nome 1" (ID 3) comes first, although ID order would start with ID 1.
        QCOMPARE(ds.FieldByName("NOME").asString(), QStringLiteral("Nome 1"));
        QCOMPARE(ds.FieldByName("ROTULO").asString(), QStringLiteral("NOME 1\r3"));
        // LocateSemCaixa ignores case, so "nome 2" finds "Nome 2" (ID 2). The plain call below,
        // without the option, fails.
        QVERIFY(ds.Locate(QStringLiteral("nome"), QStringLiteral("nome 2"), LocateSemCaixa));
        QCOMPARE(ds.FieldByName("ID").asInteger(), 2);
        QVERIFY(!ds.Locate(QStringLiteral("nome"), QStringLiteral("nome 2")));
        // LocateParcial matches on a prefix, so "Nome" matches a row.
        QVERIFY(ds.Locate(QStringLiteral("NOME"), QStringLiteral("Nome"), LocateParcial));
        ds.Edit();
        ds.FieldByName("NOME").setAsString(QStringLiteral("A primeiro"));
        // The calculated field is recomputed as soon as NOME changes, before Post.
        QCOMPARE(ds.FieldByName("ROTULO").asString(), QStringLiteral("A PRIMEIRO\r3"));
        ds.Post();
        // "A primeiro" sorts ahead of every "Nome n", so after the re-sort the posted row (ID 3)
        // moves to position 0.
        QCOMPARE(ds.RecNo(), 0);   // re-sorted, still on the posted row
        QCOMPARE(ds.FieldByName("ID").asInteger(), 3);
        // With the second argument true, First lands on ID 3, the highest key, so the sort is
        // descending.
        ds.setOrdenacao(QStringLiteral("ID"), true);
        ds.First();
        QCOMPARE(ds.FieldByName("ID").asInteger(), 3);
        int n = 0;
        for (ds.First(); !ds.Eof(); ds.Next())
            ++n;
        QCOMPARE(n, 3);
        QVERIFY(!ds.FieldExists(QStringLiteral("NADA")));
        // An unknown field makes FieldByName throw ErroBanco, while FieldExists just answers
        // false.
        QVERIFY_THROWS_EXCEPTION(ErroBanco, ds.FieldByName(QStringLiteral("NADA")));
    }

    void valoresInvalidosENulos_data() { motores(); }
    void valoresInvalidosENulos()
    {
        QFETCH(int, motor);
        abrir(Motor(motor));
        DataSet ds(con.get(), QStringLiteral("ds"));
        ds.setSQL(QStringLiteral("SELECT * FROM MESTRE ORDER BY ID"));
        ds.Open();
        // Setting a value outside Edit or Insert state is refused with ErroBanco.
        QVERIFY_THROWS_EXCEPTION(ErroBanco, ds.FieldByName("NOME").setAsString("fora de edição"));
        ds.Edit();
        // 31/02/2024 is not a real date, so it is rejected instead of being rolled over to March.
        QVERIFY_THROWS_EXCEPTION(ErroBanco, ds.FieldByName("DATA").setAsString(QStringLiteral("31/02/2024")));
        // An empty string clears the field to null. asString then gives an empty string, while
        // valueEstrito refuses the null.
        ds.FieldByName("DATA").setAsString(QString());
        QVERIFY(ds.FieldByName("DATA").isNull());
        QCOMPARE(ds.FieldByName("DATA").asString(), QString());
        QVERIFY_THROWS_EXCEPTION(ErroBanco, ds.FieldByName("DATA").valueEstrito());
        ds.Post();
        // The null date reaches the database on Post.
        QVERIFY(con->ValorUnico(QStringLiteral("SELECT DATA FROM MESTRE WHERE ID = 1")).isNull());
    }

    void transacao_data() { motores(); }
    void transacao()
    {
        QFETCH(int, motor);
        abrir(Motor(motor));
        con->IniciarTransacao();
        con->Executar(QStringLiteral("DELETE FROM FILHO"));
        con->Rollback();
        // Rollback undid the DELETE, so all four rows remain.
        QCOMPARE(con->ValorUnico(QStringLiteral("SELECT COUNT(*) FROM FILHO")).toInt(), 4);
        con->IniciarTransacao();
        con->Executar(QStringLiteral("DELETE FROM FILHO WHERE ID = 1"));
        con->Commit();
        // Commit kept the single-row delete: 4 minus 1 gives 3.
        QCOMPARE(con->ValorUnico(QStringLiteral("SELECT COUNT(*) FROM FILHO")).toInt(), 3);
    }

    void reconexaoAoAbrir_data() { motores(); }
    void reconexaoAoAbrir()
    {
        QFETCH(int, motor);
        abrir(Motor(motor));
        DataSet ds(con.get(), QStringLiteral("ds"));
        ds.setSQL(QStringLiteral("SELECT * FROM MESTRE"));
        con->Desconectar();
        ds.Open();   // reconnects by default
        QCOMPARE(ds.RecordCount(), 3);
        ds.Close();
        con->Desconectar();
        con->setReconectarAoAbrir(false);
        // With reconnect-on-open turned off, opening on a closed connection throws instead of
        // reconnecting.
        QVERIFY_THROWS_EXCEPTION(ErroBanco, ds.Open());
    }

    // A SQLite file removed while the connection was closed (a restore half-way) is reported, not made
    // again empty under the program.
    void sqliteRemovidoNaoVoltaVazio()
    {
        abrir(Motor::SQLite);
        con->Desconectar();
        const QString arq = pasta->caminho(QStringLiteral("t.sdb"));
        QVERIFY(QFile::remove(arq));
        DataSet ds(con.get(), QStringLiteral("ds"));
        ds.setSQL(QStringLiteral("SELECT * FROM MESTRE"));
        try {
            ds.Open();
            QFAIL("abriu um banco que não existe mais");
        } catch (const ErroBanco& e) {
            // The error text must say the file was not found ("não foi encontrado"). e.mensagem is
            // printed if the check fails.
            QVERIFY2(e.mensagem.contains(QStringLiteral("não foi encontrado")), qPrintable(e.mensagem));
        }
        // The failed Open must not have created an empty file in its place.
        QVERIFY(!QFile::exists(arq));
    }
};

// Runs the tests without a GUI application. The .moc include is needed because the Q_OBJECT class
// is declared in this .cpp file.
QTEST_GUILESS_MAIN(TstDataSet)
#include "tst_dataset.moc"
