// Database helpers on real database files: the global identifier back-fill and the row copies.
#include "LojasTeste.h"
#include "Verificacoes.h"
#include "data/FuncoesBanco.h"
#include "data/TdmCliente.h"
#include "data/TdmClienteSQL.h"

#include <QtTest>

namespace {

// Both stores copied from the model, with rows written straight into the Firebird one.
struct Banco : Lojas {
    // Every helper below writes to the Firebird store through this connection; the SQLite store is
    // reached directly as m->sq.
    Conexao& c() { return *fb->zcFirebird; }
    QVariant v(const QString& sql, const Parametros& p = {}) { return c().ValorUnico(sql, p); }
    // The identifier is bound as given, so a null QVariant or an empty string can be stored to
    // build the missing-identifier cases.
    void cliente(int id, const QVariant& guid, const QString& nome = QStringLiteral("Ana"))
    {
        c().Executar(QStringLiteral("INSERT INTO cliente (ID, NOME, GUID_CLIENTE) VALUES (:id, :n, :g)"), {{"id", id}, {"n", nome}, {"g", guid}});
    }
    // The attendance carries its own identifier and a copy of its client's, which the back-fill
    // must keep equal to the client's.
    void contato(int id, int idCliente, const QVariant& guidCliente, const QVariant& guid)
    {
        c().Executar(QStringLiteral("INSERT INTO contato (ID, IDCLIENTE, GUID_CLIENTE, GUID_CONTATO) VALUES (:id, :c, :gc, :g)"),
                     {{"id", id}, {"c", idCliente}, {"gc", guidCliente}, {"g", guid}});
    }
    // The installment points to both its client and its attendance, by id and by identifier,
    // giving three identifier columns to check.
    void cobranca(int id, int idCliente, int idContato, const QVariant& gCli, const QVariant& gCon, const QVariant& guid)
    {
        c().Executar(QStringLiteral("INSERT INTO cobranca (ID, IDCLIENTE, IDCONTATO, GUID_CLIENTE, GUID_CONTATO, GUID_COBRANCA) "
                                    "VALUES (:id, :c, :a, :gc, :ga, :g)"),
                     {{"id", id}, {"c", idCliente}, {"a", idContato}, {"gc", gCli}, {"ga", gCon}, {"g", guid}});
    }
};

// Three distinct fixed identifiers, so a test can tell which one a column ended with.
const QString g1 = QStringLiteral("11111111-1111-1111-1111-111111111111");
const QString g2 = QStringLiteral("22222222-2222-2222-2222-222222222222");
const QString g3 = QStringLiteral("33333333-3333-3333-3333-333333333333");

} // namespace

// A new Banco is built before each slot and dropped after it, so every slot starts from fresh
// copies of both stores.
class TstFuncoesBanco : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup() { m.reset(); }

    void faltaGUID_data();
    void faltaGUID();
    void preencheGUIDPropagaAosFilhos();
    void preencheGUIDTudoOuNada();
    void preencheGUIDDaAoFilhoOIdentificadorDoPai();
    void copiaRegistroMantemChaveDoDestino();
    void copiaRegistroPorChaveInsereEDepoisAtualiza();
    void copiaRegistroPorChaveSemChave_data();
    void copiaRegistroPorChaveSemChave();

private:
    std::unique_ptr<Banco> m;
};

void TstFuncoesBanco::init()
{
    m = std::make_unique<Banco>();
    // Both copies must have opened; otherwise the slot stops here with the messages gathered while
    // building them.
    VERIFICAR_INICIO(m->okFb && m->okSq, m->msgs);
}

void TstFuncoesBanco::faltaGUID_data()
{
    QTest::addColumn<QString>("tabela");
    QTest::addColumn<QString>("coluna");
    QTest::addColumn<QVariant>("valor");
    QTest::addColumn<bool>("falta");
    // Setting guid_cliente to g1 again changes nothing, so FaltaGUID stays false.
    QTest::newRow("all present") << "cliente" << "guid_cliente" << QVariant(g1) << false;
    QTest::newRow("client null") << "cliente" << "guid_cliente" << QVariant() << true;
    QTest::newRow("client empty") << "cliente" << "guid_cliente" << QVariant(QStringLiteral("")) << true;
    QTest::newRow("attendance empty") << "contato" << "guid_contato" << QVariant(QStringLiteral("")) << true;
    QTest::newRow("installment null") << "cobranca" << "guid_cobranca" << QVariant() << true;
    // A child without its parent's identifier, the parent having one.
    QTest::newRow("attendance without its client's") << "contato" << "guid_cliente" << QVariant() << true;
    QTest::newRow("installment without its attendance's") << "cobranca" << "guid_contato" << QVariant(QStringLiteral("")) << true;
    QTest::newRow("installment without its client's") << "cobranca" << "guid_cliente" << QVariant() << true;
}

// A complete, consistent chain is written first and checked as complete; then one column is
// overwritten in every row of one table, and FaltaGUID must notice exactly the blanked cases.
void TstFuncoesBanco::faltaGUID()
{
    QFETCH(QString, tabela);
    QFETCH(QString, coluna);
    QFETCH(QVariant, valor);
    QFETCH(bool, falta);
    m->cliente(1, g1);
    m->contato(1, 1, g1, g2);
    m->cobranca(1, 1, 1, g1, g2, g3);
    QVERIFY(!FaltaGUID(*m->fb));
    // Table and column come from the data rows and are put into the SQL text; only the value is
    // bound.
    m->c().Executar(QStringLiteral("UPDATE %1 SET %2 = :v").arg(tabela, coluna), {{"v", valor}});
    QCOMPARE(FaltaGUID(*m->fb), falta);
}

void TstFuncoesBanco::preencheGUIDPropagaAosFilhos()
{
    // Client 1 lacks everything; client 2 has its identifier but its children lack theirs.
    m->cliente(1, QVariant());
    m->contato(10, 1, QVariant(), QVariant());
    m->cobranca(100, 1, 10, QVariant(), QVariant(), QVariant());
    // An empty own identifier is treated like a null one: after the back-fill all three
    // installments must hold distinct identifiers.
    m->cobranca(101, 1, 10, QVariant(), QVariant(), QStringLiteral(""));
    m->cliente(2, g1);
    m->contato(20, 2, g1, QVariant());
    m->cobranca(200, 2, 20, g1, QVariant(), QVariant());
    QVERIFY(FaltaGUID(*m->fb));

    QVERIFY(PreencheGUID(*m->fb));
    // The back-fill must not leave its transaction open on the connection.
    QVERIFY(!m->c().EmTransacao());
    QVERIFY(!FaltaGUID(*m->fb));

    const QVariant c1 = m->v(QStringLiteral("SELECT guid_cliente FROM cliente WHERE id = 1"));
    VERIFICAR_GUID(c1);
    QCOMPARE(m->v(QStringLiteral("SELECT guid_cliente FROM cliente WHERE id = 2")).toString(), g1);
    const QVariant a10 = m->v(QStringLiteral("SELECT guid_contato FROM contato WHERE id = 10"));
    VERIFICAR_GUID(a10);
    // The attendance's client identifier equals the one just generated for client 1, so the new
    // value reached the child.
    QCOMPARE(m->v(QStringLiteral("SELECT guid_cliente FROM contato WHERE id = 10")), c1);
    // Every installment repeats its attendance's and its client's identifiers.
    QCOMPARE(m->v(QStringLiteral("SELECT COUNT(*) FROM cobranca b JOIN contato a ON a.id = b.idcontato JOIN cliente c ON c.id = b.idcliente "
                                 "WHERE b.guid_contato = a.guid_contato AND b.guid_cliente = c.guid_cliente")).toInt(), 3);
    // All identifiers distinct.
    QCOMPARE(m->v(QStringLiteral("SELECT COUNT(DISTINCT guid_cobranca) FROM cobranca")).toInt(), 3);
    // Attendance 20 gets its own new identifier, different from attendance 10's.
    QVERIFY(m->v(QStringLiteral("SELECT guid_contato FROM contato WHERE id = 20")) != a10);
}

// Fault: an attendance saved without GUID_CLIENTE (or an installment without GUID_CONTATO) was not counted
// nor filled, though its parent had an identifier to give; the app cannot place such a child.
void TstFuncoesBanco::preencheGUIDDaAoFilhoOIdentificadorDoPai()
{
    m->cliente(1, g1);
    m->contato(10, 1, QVariant(), g2);
    m->cobranca(100, 1, 10, QVariant(), QStringLiteral(""), g3);
    // This attendance already has its own identifier, and no client row exists to give it one.
    m->contato(11, 99, QVariant(), QStringLiteral("44444444-4444-4444-4444-444444444444"));   // its client is gone
    QVERIFY(FaltaGUID(*m->fb));

    QVERIFY(PreencheGUID(*m->fb));
    QCOMPARE(m->v(QStringLiteral("SELECT guid_cliente FROM contato WHERE id = 10")).toString(), g1);
    QCOMPARE(m->v(QStringLiteral("SELECT guid_cliente FROM cobranca WHERE id = 100")).toString(), g1);
    QCOMPARE(m->v(QStringLiteral("SELECT guid_contato FROM cobranca WHERE id = 100")).toString(), g2);
    // Their own identifiers stay.
    QCOMPARE(m->v(QStringLiteral("SELECT guid_contato FROM contato WHERE id = 10")).toString(), g2);
    QCOMPARE(m->v(QStringLiteral("SELECT guid_cobranca FROM cobranca WHERE id = 100")).toString(), g3);
    // Nothing to give an orphan, and nothing left to offer.
    QVERIFY(m->v(QStringLiteral("SELECT guid_cliente FROM contato WHERE id = 11")).isNull());
    // After the back-fill the orphan's null client identifier is no longer counted as missing.
    QVERIFY(!FaltaGUID(*m->fb));
}

void TstFuncoesBanco::preencheGUIDTudoOuNada()
{
    m->cliente(1, QVariant());
    m->contato(10, 1, QVariant(), QVariant());
    m->cobranca(100, 1, 10, QVariant(), QVariant(), QVariant());
    // The installments refuse every change: the back-fill fails after the client and attendance were updated.
    m->c().Executar(QStringLiteral("CREATE EXCEPTION E_TESTE_BLOQUEIO 'bloqueado'"));
    m->c().Executar(QStringLiteral("CREATE TRIGGER T_TESTE_BLOQUEIO FOR COBRANCA ACTIVE BEFORE UPDATE POSITION 0 AS "
                                   "BEGIN EXCEPTION E_TESTE_BLOQUEIO; END"));

    // The trigger makes every installment update raise ErroBanco, after the client and attendance
    // were already updated in the same run.
    QVERIFY_THROWS_EXCEPTION(ErroBanco, PreencheGUID(*m->fb));
    QVERIFY(!m->c().EmTransacao());
    // The earlier client and attendance updates were undone with the failed run, so both are still
    // null and the data is still reported as missing.
    QVERIFY(m->v(QStringLiteral("SELECT guid_cliente FROM cliente WHERE id = 1")).isNull());
    QVERIFY(m->v(QStringLiteral("SELECT guid_cliente FROM contato WHERE id = 10")).isNull());
    QVERIFY(FaltaGUID(*m->fb));
}

void TstFuncoesBanco::copiaRegistroMantemChaveDoDestino()
{
    // The SQLite store accepts a text in a numeric column: that value cannot be copied, the rest can.
    m->sq->zcSQLite->Executar(QStringLiteral("INSERT INTO cliente (ID, NOME, CIDADE, ANIVDIA, GUID_CLIENTE) VALUES (999, :n, :c, :d, :g)"),
                              {{"n", "Conceição"}, {"c", "Olinda"}, {"d", "abc"}, {"g", g1}});
    // The source row comes from the SQLite store and goes into the Firebird table dataset, whose
    // key comes from its own generator.
    DataSet* origem = m->sq->qryCliente;
    origem->setSQL(QStringLiteral("SELECT * FROM cliente"));
    origem->Open();
    DataSet* destino = m->fb->tbCliente;

    // The copy leaves the destination in insert state without posting; "ID" is the column it does
    // not take from the source.
    QVERIFY(CopiaRegistro(*origem, *destino, QStringLiteral("ID")));
    QCOMPARE(destino->State(), EstadoDataSet::Insercao);
    // GEN_ID with step 0 reads the generator's current value without moving it, so it equals the
    // key just taken for the new row, not the source's 999.
    const qint64 gerador = m->v(QStringLiteral("SELECT GEN_ID(GEN_CLIENTE_ID, 0) FROM RDB$DATABASE")).toLongLong();
    QCOMPARE(destino->FieldByName(QStringLiteral("ID")).asInt64(), gerador);
    QCOMPARE(destino->FieldByName(QStringLiteral("NOME")).asString(), QStringLiteral("Conceição"));
    QCOMPARE(destino->FieldByName(QStringLiteral("CIDADE")).asString(), QStringLiteral("Olinda"));
    QCOMPARE(destino->FieldByName(QStringLiteral("GUID_CLIENTE")).asString(), g1);
    // The "abc" from the numeric ANIVDIA column is not copied; the other columns still are.
    QVERIFY(destino->FieldByName(QStringLiteral("ANIVDIA")).isNull());
    destino->Post();
    // After Post the Firebird row also holds the name without accents.
    QCOMPARE(m->v(QStringLiteral("SELECT NOMESEMACENTO FROM cliente WHERE ID = :id"), {{"id", gerador}}).toString(), QStringLiteral("Conceicao"));
}

void TstFuncoesBanco::copiaRegistroPorChaveInsereEDepoisAtualiza()
{
    // A key with a quote in it travels as a bound value.
    const QString chave = QStringLiteral("aaaa'bbbb");
    m->cliente(7, chave, QStringLiteral("Ana"));
    m->cliente(8, g2, QStringLiteral("Bia"));
    DataSet* origem = m->fb->qryCliente;
    origem->setSQL(QStringLiteral("SELECT * FROM cliente ORDER BY ID"));
    origem->Open();
    DataSet* destino = m->sq->tbCliente;
    // CopiaRegistroPorChave leaves the destination pending; the lambda posts after each copy and
    // returns the copy's result.
    auto copiar = [&] {
        // The client is matched in the destination by guid_cliente, while its "id" column keeps
        // the destination's own key.
        const bool ok = CopiaRegistroPorChave(*origem, *destino, QStringLiteral("cliente"), QStringLiteral("guid_cliente"), QStringLiteral("id"));
        destino->Post();
        return ok;
    };

    QVERIFY(copiar());
    // Moves the source to client 8, so the second copy inserts a second row.
    origem->Next();
    QVERIFY(copiar());
    QCOMPARE(m->sq->zcSQLite->ValorUnico(QStringLiteral("SELECT COUNT(*) FROM cliente")).toInt(), 2);

    // The same client again: its row is updated, not duplicated, and keeps its own key.
    const QVariant idAna = m->sq->zcSQLite->ValorUnico(QStringLiteral("SELECT ID FROM cliente WHERE GUID_CLIENTE = :g"), {{"g", chave}});
    m->c().Executar(QStringLiteral("UPDATE cliente SET NOME = :n WHERE ID = 7"), {{"n", "Ana Maria"}});
    // Refresh loads the new name from Firebird, and First returns to client 7, whose quoted
    // identifier is looked up again.
    origem->Refresh();
    origem->First();
    QVERIFY(copiar());
    // Still two rows: the row found by identifier was updated in place, and its key idAna did not
    // change.
    QCOMPARE(m->sq->zcSQLite->ValorUnico(QStringLiteral("SELECT COUNT(*) FROM cliente")).toInt(), 2);
    QCOMPARE(m->sq->zcSQLite->ValorUnico(QStringLiteral("SELECT NOME FROM cliente WHERE ID = :id"), {{"id", idAna}}).toString(),
             QStringLiteral("Ana Maria"));
}

void TstFuncoesBanco::copiaRegistroPorChaveSemChave_data()
{
    QTest::addColumn<QVariant>("guid");
    QTest::newRow("null") << QVariant();
    QTest::newRow("empty") << QVariant(QStringLiteral(""));
}

void TstFuncoesBanco::copiaRegistroPorChaveSemChave()
{
    QFETCH(QVariant, guid);
    m->cliente(8, g2, QStringLiteral("Bia"));
    m->cliente(9, guid, QStringLiteral("Caio Sem Guid"));
    // A target row without an identifier must not be taken for the source's.
    m->sq->zcSQLite->Executar(QStringLiteral("INSERT INTO cliente (NOME, GUID_CLIENTE) VALUES ('Outro', '')"));
    DataSet* origem = m->fb->qryCliente;
    origem->setSQL(QStringLiteral("SELECT * FROM cliente WHERE ID = 9"));
    origem->Open();
    DataSet* destino = m->sq->tbCliente;
    try {
        // A source row with a null or empty key must raise ErroBanco whose message names its ID,
        // its name and the key column.
        CopiaRegistroPorChave(*origem, *destino, QStringLiteral("cliente"), QStringLiteral("GUID_CLIENTE"), QStringLiteral("id"));
        QFAIL("no error for a row without key");
    } catch (const ErroBanco& e) {
        QVERIFY2(e.mensagem.contains(QStringLiteral("ID 9")) && e.mensagem.contains(QStringLiteral("Caio Sem Guid"))
                     && e.mensagem.contains(QStringLiteral("GUID_CLIENTE")),
                 qPrintable(e.mensagem));
    }
    // After the error the destination is back in browse state, with nothing pending.
    QCOMPARE(destino->State(), EstadoDataSet::Navegacao);
    // The target's row still reads "Outro", so it was not taken for client 9.
    QCOMPARE(m->sq->zcSQLite->ValorUnico(QStringLiteral("SELECT NOME FROM cliente")).toString(), QStringLiteral("Outro"));
}

QTEST_GUILESS_MAIN(TstFuncoesBanco)
#include "tst_funcoesbanco.moc"
