// The table browser's and the data purge's work over both real stores: the catalogue's table list, names
// refused before any statement runs (an injection, a quote, an unknown name), a table whose name needs quoting
// opened, edited and emptied, key detection and read-only tables; the purge of three clients over two months
// with the exact rows of every table and no row left without its parent; a failure half-way and a count that
// changed meanwhile, both leaving everything as it was; emptied tables whose key counters restart; export; the
// quick backup offered before a delete.
#include "LojasTeste.h"
#include "Verificacoes.h"
#include "admin/Manutencao.h"
#include "common/Inifile.h"
#include "common/PastaPrograma.h"
#include "data/DataSet.h"
#include "data/DataSetModel.h"

#include <QtTest>

namespace {

// The seven tables that a purge of clients can reach. Lower-case unquoted names work on both
// stores, since Firebird folds unquoted identifiers to upper case.
const QStringList kTabelasPurga{QStringLiteral("cliente"), QStringLiteral("contato"), QStringLiteral("contato_item"),
                                QStringLiteral("cobranca"), QStringLiteral("anexo"), QStringLiteral("mensagem_cliente"),
                                QStringLiteral("fidelidade")};

// The catalogue's spelling of a table (CLIENTE in Firebird, cliente in SQLite).
QString NomeReal(Conexao& c, const QString& nome)
{
    // ListaTabelas gives the catalogue's spelling; the match here ignores case.
    for (const QString& t : ListaTabelas(c))
        if (t.compare(nome, Qt::CaseInsensitive) == 0)
            return t;
    // A name not found in the catalogue comes back unchanged.
    return nome;
}

// `tabela` is pasted into the SQL unquoted; the only callers pass fixed names.
qint64 Linhas(Conexao& c, const QString& tabela)
{
    return c.ValorUnico(QStringLiteral("SELECT COUNT(*) FROM %1").arg(tabela)).toLongLong();
}

// A snapshot of the seven counts, keyed by lower-case name. Comparing two snapshots shows any row
// added or removed in those tables.
QMap<QString, qint64> Contagens(Conexao& c)
{
    QMap<QString, qint64> r;
    for (const QString& t : kTabelasPurga)
        r.insert(t, Linhas(c, t));
    return r;
}

// Rows whose parent is gone, per kind; all zero after a sound purge.
QMap<QString, qint64> Orfaos(Conexao& c)
{
    // An installment may belong to a client without an attendance (IDCONTATO null, such as ID
    // 900). The check against contato therefore skips nulls, while the check against cliente
    // covers every installment.
    const QMap<QString, QString> consultas{
        {QStringLiteral("contato"), QStringLiteral("SELECT COUNT(*) FROM contato WHERE IDCLIENTE NOT IN (SELECT ID FROM cliente)")},
        {QStringLiteral("contato_item"), QStringLiteral("SELECT COUNT(*) FROM contato_item WHERE IDCONTATO NOT IN (SELECT ID FROM contato)")},
        {QStringLiteral("cobranca/contato"), QStringLiteral("SELECT COUNT(*) FROM cobranca WHERE IDCONTATO IS NOT NULL AND IDCONTATO NOT IN (SELECT ID FROM contato)")},
        {QStringLiteral("cobranca/cliente"), QStringLiteral("SELECT COUNT(*) FROM cobranca WHERE IDCLIENTE NOT IN (SELECT ID FROM cliente)")},
        {QStringLiteral("anexo"), QStringLiteral("SELECT COUNT(*) FROM anexo WHERE IDCLIENTE NOT IN (SELECT ID FROM cliente)")},
        {QStringLiteral("mensagem_cliente"), QStringLiteral("SELECT COUNT(*) FROM mensagem_cliente WHERE IDCLIENTE NOT IN (SELECT ID FROM cliente)")},
        {QStringLiteral("fidelidade"), QStringLiteral("SELECT COUNT(*) FROM fidelidade WHERE IDCLIENTE NOT IN (SELECT ID FROM cliente)")},
    };
    QMap<QString, qint64> r;
    for (auto it = consultas.cbegin(); it != consultas.cend(); ++it)
        r.insert(it.key(), c.ValorUnico(it.value()).toLongLong());
    return r;
}

// Three clients: 1001 and 1002 registered in January 2024, 1003 in February. Each has an attendance in January
// and one in February, each attendance one item and two installments due in its month; each client an
// attachment and a message; client 1001 also a loyalty row and an installment of its own (no attendance) due
// in March.
void Semear(Conexao& c)
{
    // The SQL literals here are plain ASCII, so QLatin1String passes them through unchanged.
    auto ins = [&](const char* sql, const Parametros& p) { c.Executar(QLatin1String(sql), p); };
    // Keys are derived: attendance ct = cli*10+mes, and each of its installments ct*10+p. For
    // example, client 1002 has attendance 10022 with installments 100221 and 100222, due on
    // 2024-02-19 and 2024-02-20. In total there are 3 clients, 6 attendances, 6 items, 13
    // installments, 3 attachments, 3 messages and 1 loyalty row.
    for (int cli = 1001; cli <= 1003; ++cli) {
        const QDate cadastro = cli < 1003 ? QDate(2024, 1, 10) : QDate(2024, 2, 10);
        ins("INSERT INTO cliente (ID, NOME, DATACADASTRO) VALUES (:ID, :NOME, :D)",
            {{"ID", cli}, {"NOME", QStringLiteral("Cliente %1 çã").arg(cli)}, {"D", cadastro}});
        ins("INSERT INTO anexo (ID, IDCLIENTE, TIPO) VALUES (:ID, :C, 'doc')", {{"ID", cli}, {"C", cli}});
        ins("INSERT INTO mensagem_cliente (ID, IDCLIENTE, TIPO) VALUES (:ID, :C, 'aviso')", {{"ID", cli}, {"C", cli}});
        for (int mes = 1; mes <= 2; ++mes) {
            const int ct = cli * 10 + mes;
            ins("INSERT INTO contato (ID, IDCLIENTE, DATACONTATO) VALUES (:ID, :C, :D)",
                {{"ID", ct}, {"C", cli}, {"D", QDate(2024, mes, 15)}});
            ins("INSERT INTO contato_item (ID, IDCONTATO, DESCRICAO) VALUES (:ID, :CT, 'item')", {{"ID", ct}, {"CT", ct}});
            for (int p = 1; p <= 2; ++p)
                ins("INSERT INTO cobranca (ID, IDCLIENTE, IDCONTATO, DATAVENCTO) VALUES (:ID, :C, :CT, :D)",
                    {{"ID", ct * 10 + p}, {"C", cli}, {"CT", ct}, {"D", QDate(2024, mes, 18 + p)}});
        }
    }
    ins("INSERT INTO fidelidade (ID, IDCLIENTE, NOME) VALUES (1, 1001, 'x')", {});
    // Due in March and tied to no attendance, this row is purged only together with client 1001,
    // or when all installments are emptied.
    ins("INSERT INTO cobranca (ID, IDCLIENTE, DATAVENCTO) VALUES (900, 1001, :D)", {{"D", QDate(2024, 3, 1)}});
}

// A delete on `tabela` that the database refuses, for a failure half-way through a transaction.
void Bloquear(Conexao& c, const QString& tabela)
{
    // Firebird raises a named exception, so it has to be created before the trigger. SQLite uses
    // RAISE(ABORT). Either way, every delete on `tabela` fails.
    if (c.motor() == Motor::Firebird) {
        c.Executar(QStringLiteral("CREATE EXCEPTION E_BLOQUEIO 'exclusao bloqueada'"));
        c.Executar(QStringLiteral("CREATE TRIGGER T_BLOQUEIO FOR %1 ACTIVE BEFORE DELETE POSITION 0 AS BEGIN EXCEPTION E_BLOQUEIO; END")
                       .arg(tabela));
    } else {
        c.Executar(QStringLiteral("CREATE TRIGGER t_bloqueio BEFORE DELETE ON %1 BEGIN SELECT RAISE(ABORT, 'exclusao bloqueada'); END")
                       .arg(tabela));
    }
}

using Esperado = QMap<QString, qint64>;

} // namespace

// The alias lets the type pass through the macro, whose arguments would otherwise be split at the
// comma in QMap<QString, qint64>. The registration is what allows addColumn and QFETCH to use it.
Q_DECLARE_METATYPE(Esperado)

class TstManutencao : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { ModeloLojas(); }

    // ------------------------------------------------------------ table browser

    void listaDoCatalogo_data() { lojas(); QTest::newRow("firebird") << kFb; QTest::newRow("sqlite") << kSq; }
    // A view and a table created only so the sequence table gets a row must not widen the list.
    // Catalogue and system tables (sqlite_, RDB$, MON$) are left out, Firebird's padded catalogue
    // names come back trimmed, and the list is sorted without regard to case.
    void listaDoCatalogo()
    {
        QFETCH(QString, loja);
        Lojas l;
        VERIFICAR_INICIO(l.okFb && l.okSq, l.msgs);
        Conexao& c = l.con(loja);
        c.Executar(QStringLiteral("CREATE VIEW V_TESTE AS SELECT ID FROM cliente"));
        l.clienteSalvo(loja, QStringLiteral("Ana"));   // SQLite's own sequence table now holds a row
        const QStringList t = ListaTabelas(c);
        for (const char* n : {"cliente", "contato", "cobranca", "logs", "dbversion", "mensagem_cliente"})
            QVERIFY2(t.contains(NomeReal(c, QLatin1String(n))), n);
        QVERIFY(!t.contains(QStringLiteral("V_TESTE"), Qt::CaseInsensitive));
        for (const QString& n : t) {
            QVERIFY2(!n.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive), qPrintable(n));
            QVERIFY2(!n.startsWith(QLatin1String("RDB$"), Qt::CaseInsensitive) && !n.startsWith(QLatin1String("MON$")), qPrintable(n));
            QCOMPARE(n, n.trimmed());
        }
        QStringList ordenada = t;
        // The sort ignores case, as the list must; names that differ only in case would compare
        // equal here.
        std::sort(ordenada.begin(), ordenada.end(), [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
        QCOMPARE(t, ordenada);
    }

    // A name the catalogue did not return is refused by every operation before any statement touches a table.
    void nomeRecusado_data()
    {
        // Only the exact catalogue spelling is accepted. This holds even in SQLite, whose own
        // lookup ignores case, and it rejects names with padding, an empty name, internal and
        // system tables, and a name followed by another statement.
        lojas();
        QTest::addColumn<QString>("nome");
        for (const QString& loja : {kFb, kSq}) {
            const QByteArray l = loja.toLatin1();
            QTest::newRow(l + ": injeção") << loja << QStringLiteral("CLIENTE; DELETE FROM COBRANCA");
            QTest::newRow(l + ": injeção minúscula") << loja << QStringLiteral("cliente; DELETE FROM cobranca");
            QTest::newRow(l + ": aspas") << loja << QStringLiteral("x\" --");
            QTest::newRow(l + ": desconhecida") << loja << QStringLiteral("NAOEXISTE");
            QTest::newRow(l + ": com brancos") << loja << QStringLiteral(" cobranca ");
            QTest::newRow(l + ": vazio") << loja << QString();
        }
        QTest::newRow("sqlite: caixa diferente") << kSq << QStringLiteral("COBRANCA");
        QTest::newRow("sqlite: tabela interna") << kSq << QStringLiteral("sqlite_sequence");
        QTest::newRow("firebird: tabela do sistema") << kFb << QStringLiteral("RDB$RELATIONS");
    }
    void nomeRecusado()
    {
        QFETCH(QString, loja);
        QFETCH(QString, nome);
        Lojas l;
        VERIFICAR_INICIO(l.okFb && l.okSq, l.msgs);
        Conexao& c = l.con(loja);
        Semear(c);
        // Seeding before the snapshot means any statement that slipped through would change a
        // count.
        const QMap<QString, qint64> antes = Contagens(c);
        DataSet ds(&c, QStringLiteral("tCurTable"));
        QVERIFY_THROWS_EXCEPTION(ErroManutencao, TabelaDoCatalogo(c, nome));
        // The dataset must be left untouched: not opened and with no SQL assigned.
        QVERIFY_THROWS_EXCEPTION(ErroManutencao, AbrirTabelaManutencao(ds, nome));
        QVERIFY(!ds.Active());
        QVERIFY(ds.sql().isEmpty());
        QVERIFY_THROWS_EXCEPTION(ErroManutencao, ContarLinhas(c, nome));
        // A refused name is rejected whether the count passed is 0 or the real count of cobranca.
        QVERIFY_THROWS_EXCEPTION(ErroManutencao, ApagarConteudoTabela(c, nome, 0));
        QVERIFY_THROWS_EXCEPTION(ErroManutencao, ApagarConteudoTabela(c, nome, antes.value(QStringLiteral("cobranca"))));
        QCOMPARE(Contagens(c), antes);
        // No transaction may stay open after a refused name.
        QVERIFY(!c.EmTransacao());
    }

    // A table whose real name needs quoting is found, opened, edited, deleted from and emptied, touching nothing else.
    void nomeQueExigeAspas_data() { lojas(); QTest::newRow("firebird") << kFb; QTest::newRow("sqlite") << kSq; }
    // The table is named x" --. In SQL the inner quote is doubled inside the quoted identifier,
    // which is exactly what IdentificadorSQL must produce.
    void nomeQueExigeAspas()
    {
        QFETCH(QString, loja);
        Lojas l;
        VERIFICAR_INICIO(l.okFb && l.okSq, l.msgs);
        Conexao& c = l.con(loja);
        Semear(c);
        const QString nome = QStringLiteral("x\" --");
        c.Executar(QStringLiteral("CREATE TABLE \"x\"\" --\" (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(20))"));
        c.Executar(QStringLiteral("INSERT INTO \"x\"\" --\" (ID, NOME) VALUES (1, 'um')"));
        c.Executar(QStringLiteral("INSERT INTO \"x\"\" --\" (ID, NOME) VALUES (2, 'dois')"));
        const QMap<QString, qint64> antes = Contagens(c);
        QVERIFY(ListaTabelas(c).contains(nome));
        QCOMPARE(TabelaDoCatalogo(c, nome), nome);
        QCOMPARE(IdentificadorSQL(nome), QStringLiteral("\"x\"\" --\""));

        DataSet ds(&c, QStringLiteral("tCurTable"));
        const TabelaManutencao t = AbrirTabelaManutencao(ds, nome);
        QCOMPARE(t.chave, QStringLiteral("ID"));
        QVERIFY(!t.somenteLeitura);
        QCOMPARE(ds.RecordCount(), 2);
        DataSetModel m(&ds);
        m.setSomenteLeitura(false);
        // The column is found without regard to the case in which the store reports field names.
        const int colNome = ds.campos().indexOf(QRegularExpression(QStringLiteral("^nome$"), QRegularExpression::CaseInsensitiveOption));
        // Row 1 is expected to be ID 2; the edit is saved by Post and read back with plain SQL.
        QVERIFY(m.setData(m.index(1, colNome), QStringLiteral("DOIS!")));
        ds.Post();
        QCOMPARE(c.ValorUnico(QStringLiteral("SELECT NOME FROM \"x\"\" --\" WHERE ID = 2")).toString(), QStringLiteral("DOIS!"));
        ds.First();
        // The first row, ID 1, is deleted, leaving one row.
        ds.Delete();
        QCOMPARE(ContarLinhas(c, nome), 1);
        ds.Close();
        // The count passed, 1, matches the one remaining row, so the delete goes ahead and reports
        // 1 row removed.
        QCOMPARE(ApagarConteudoTabela(c, nome, 1), 1);
        QCOMPARE(ContarLinhas(c, nome), 0);
        // None of the seeded tables was touched.
        QCOMPARE(Contagens(c), antes);
    }

    // A single-column key makes a table editable unless it is read-only for another reason, as
    // logs is. No key, or a composite key, yields an empty key and a read-only table.
    void chaveESomenteLeitura_data()
    {
        lojas();
        QTest::addColumn<QString>("tabela");
        QTest::addColumn<QString>("chave");
        QTest::addColumn<bool>("somenteLeitura");
        for (const QString& loja : {kFb, kSq}) {
            const QByteArray l = loja.toLatin1();
            QTest::newRow(l + ": cliente") << loja << "cliente" << "ID" << false;
            QTest::newRow(l + ": logs") << loja << "logs" << "ID" << true;
            QTest::newRow(l + ": sem chave") << loja << "dbversion" << "" << true;
            QTest::newRow(l + ": chave composta") << loja << "t_composta" << "" << true;
        }
    }
    void chaveESomenteLeitura()
    {
        QFETCH(QString, loja);
        QFETCH(QString, tabela);
        QFETCH(QString, chave);
        QFETCH(bool, somenteLeitura);
        Lojas l;
        VERIFICAR_INICIO(l.okFb && l.okSq, l.msgs);
        Conexao& c = l.con(loja);
        // Each row starts with fresh stores, so the composite-key table is created anew every
        // time.
        c.Executar(QStringLiteral("CREATE TABLE t_composta (A INTEGER NOT NULL, B INTEGER NOT NULL, PRIMARY KEY (A, B))"));
        const QString nome = NomeReal(c, tabela);
        // Upper-casing makes the comparison independent of how each store spells the column.
        QCOMPARE(ChavePrimaria(c, nome).toUpper(), chave);
        DataSet ds(&c, QStringLiteral("tCurTable"));
        const TabelaManutencao t = AbrirTabelaManutencao(ds, nome);
        QCOMPARE(t.nome, nome);
        QCOMPARE(t.somenteLeitura, somenteLeitura);
        QVERIFY(ds.Active());
        if (chave.isEmpty()) {
            // Nothing to address a row by: a delete is refused instead of hitting rows by another column.
            c.Executar(QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(nome, tabela == QLatin1String("dbversion") ? "99" : "1, 2"));
            ds.Refresh();
            const qint64 antes = ContarLinhas(c, nome);
            QVERIFY_THROWS_EXCEPTION(ErroBanco, ds.Delete());
            QCOMPARE(ContarLinhas(c, nome), antes);
        }
    }

    // EMPRESA is created so that it is in the catalogue; TabelaRecusada still refuses it by name.
    void tabelaDaListaDeRecusa_data() { lojas(); QTest::newRow("firebird") << kFb; QTest::newRow("sqlite") << kSq; }
    void tabelaDaListaDeRecusa()
    {
        QFETCH(QString, loja);
        Lojas l;
        VERIFICAR_INICIO(l.okFb && l.okSq, l.msgs);
        Conexao& c = l.con(loja);
        c.Executar(QStringLiteral("CREATE TABLE EMPRESA (ID INTEGER NOT NULL PRIMARY KEY)"));
        const QString nome = NomeReal(c, QStringLiteral("empresa"));
        QVERIFY(TabelaRecusada(nome));
        DataSet ds(&c, QStringLiteral("tCurTable"));
        try {
            AbrirTabelaManutencao(ds, nome);
            QFAIL("opened a refused table");
        } catch (const ErroManutencao& e) {
            // The refusal carries the fixed message from TextoTabelaRecusada, and the dataset
            // stays closed.
            QCOMPARE(e.mensagem, TextoTabelaRecusada());
        }
        QVERIFY(!ds.Active());
    }

    // Emptying one table: the count the user saw must still hold inside the transaction; a failure half-way
    // leaves every row.
    void apagarConteudo_data()
    {
        // An adjustment of -1 means the user saw 12 while 13 rows exist, so the delete must be
        // refused.
        lojas();
        QTest::addColumn<int>("ajuste");      // added to the real count to make the number "shown"
        QTest::addColumn<bool>("bloqueado");  // a trigger refuses the delete of one row
        QTest::addColumn<bool>("apaga");
        for (const QString& loja : {kFb, kSq}) {
            const QByteArray l = loja.toLatin1();
            QTest::newRow(l + ": contagem certa") << loja << 0 << false << true;
            QTest::newRow(l + ": contagem mudou") << loja << -1 << false << false;
            QTest::newRow(l + ": falha no meio") << loja << 0 << true << false;
        }
    }
    void apagarConteudo()
    {
        QFETCH(QString, loja);
        QFETCH(int, ajuste);
        QFETCH(bool, bloqueado);
        QFETCH(bool, apaga);
        Lojas l;
        VERIFICAR_INICIO(l.okFb && l.okSq, l.msgs);
        Conexao& c = l.con(loja);
        Semear(c);
        const QString cobranca = NomeReal(c, QStringLiteral("cobranca"));
        if (bloqueado) {
            // Only the last installment refuses: the others are deleted first and must come back.
            if (c.motor() == Motor::Firebird) {
                c.Executar(QStringLiteral("CREATE EXCEPTION E_BLOQUEIO 'bloqueado'"));
                c.Executar(QStringLiteral("CREATE TRIGGER T_BLOQUEIO FOR COBRANCA ACTIVE BEFORE DELETE POSITION 0 AS "
                                          "BEGIN IF (OLD.ID = 900) THEN EXCEPTION E_BLOQUEIO; END"));
            } else {
                // The trigger fires only for ID 900, so the DELETE has already removed other rows
                // of cobranca when it aborts.
                c.Executar(QStringLiteral("CREATE TRIGGER t_bloqueio BEFORE DELETE ON cobranca WHEN OLD.ID = 900 "
                                          "BEGIN SELECT RAISE(ABORT, 'bloqueado'); END"));
            }
        }
        const QMap<QString, qint64> antes = Contagens(c);
        const qint64 n = ContarLinhas(c, cobranca);
        // The 13 installments from Semear: 12 from attendances plus ID 900.
        QCOMPARE(n, 13);
        // The table name is shown in upper case even where the store spells it in lower case, and
        // the first line ends in "\r".
        QVERIFY(PerguntaApagarConteudo(cobranca, n).startsWith(QStringLiteral("Esta opção apagará TODOS os dados da tabela: COBRANCA (13 registros)\r")));
        if (apaga) {
            // The return value is the number of rows actually deleted.
            QCOMPARE(ApagarConteudoTabela(c, cobranca, n + ajuste), n);
            QCOMPARE(ContarLinhas(c, cobranca), 0);
            QMap<QString, qint64> depois = antes;
            depois[QStringLiteral("cobranca")] = 0;
            QCOMPARE(Contagens(c), depois);
        } else {
            try {
                ApagarConteudoTabela(c, cobranca, n + ajuste);
                QFAIL("the delete went through");
            } catch (const ErroManutencao& e) {
                // Both kinds of failure end with the same closing sentence.
                QVERIFY2(e.mensagem.endsWith(QStringLiteral("Nada foi apagado.")), qPrintable(e.mensagem));
            }
            QCOMPARE(Contagens(c), antes);
        }
        QVERIFY(!c.EmTransacao());
    }

    // ------------------------------------------------------------ data purge

    void expurgoPorPeriodo_data()
    {
        // Worked numbers for the January clients 1001 and 1002: 4 attendance installments each
        // plus ID 900 gives 9 installments. They also have 4 attendances, 4 items, 2 attachments,
        // 2 messages, the loyalty row and the 2 clients. The February attendances are 10012, 10022
        // and 10032, with 6 installments. January installments number 6, since ID 900 is due in
        // March.
        lojas();
        QTest::addColumn<int>("escolha");
        QTest::addColumn<QDate>("inicio");
        QTest::addColumn<QDate>("fim");
        QTest::addColumn<Esperado>("apagados");
        const Esperado clientesJaneiro{{"cobranca", 9}, {"contato_item", 4}, {"contato", 4}, {"anexo", 2},
                                       {"mensagem_cliente", 2}, {"fidelidade", 1}, {"cliente", 2}};
        const Esperado atendimentosFevereiro{{"cobranca", 6}, {"contato_item", 3}, {"contato", 3}};
        const Esperado cobrancasJaneiro{{"cobranca", 6}};
        for (const QString& loja : {kFb, kSq}) {
            const QByteArray l = loja.toLatin1();
            QTest::newRow(l + ": clientes de janeiro") << loja << int(EscolhaDados::Clientes) << QDate(2024, 1, 1)
                                                       << QDate(2024, 1, 31) << clientesJaneiro;
            QTest::newRow(l + ": atendimentos de fevereiro") << loja << int(EscolhaDados::Atendimentos) << QDate(2024, 2, 1)
                                                             << QDate(2024, 2, 29) << atendimentosFevereiro;
            QTest::newRow(l + ": cobranças de janeiro") << loja << int(EscolhaDados::Cobrancas) << QDate(2024, 1, 1)
                                                        << QDate(2024, 1, 31) << cobrancasJaneiro;
            // Nothing falls in 2023, yet every table of the plan still reports a count, 0.
            QTest::newRow(l + ": período vazio") << loja << int(EscolhaDados::Clientes) << QDate(2023, 1, 1)
                                                 << QDate(2023, 12, 31)
                                                 << Esperado{{"cobranca", 0}, {"contato_item", 0}, {"contato", 0}, {"anexo", 0},
                                                             {"mensagem_cliente", 0}, {"fidelidade", 0}, {"cliente", 0}};
        }
    }
    void expurgoPorPeriodo()
    {
        QFETCH(QString, loja);
        QFETCH(int, escolha);
        QFETCH(QDate, inicio);
        QFETCH(QDate, fim);
        QFETCH(Esperado, apagados);
        Lojas l;
        VERIFICAR_INICIO(l.okFb && l.okSq, l.msgs);
        Conexao& c = l.con(loja);
        Semear(c);
        const QMap<QString, qint64> antes = Contagens(c);

        const PlanoExpurgo plano = PlanoPeriodo(c, EscolhaDados(escolha), {inicio, fim});
        // A purge by period never restarts the key counters.
        QVERIFY(!plano.reiniciarGeradores);
        // Children before parents.
        QStringList ordem;
        for (const PassoExpurgo& p : plano.passos)
            ordem << p.tabela;
        // The plan's tables must be exactly the expected ones, no more and no fewer.
        QCOMPARE(QSet<QString>(ordem.begin(), ordem.end()), QSet<QString>(apagados.keyBegin(), apagados.keyEnd()));
        // Each pair is checked only when both tables are in the plan; the child must come first.
        for (const auto& [filho, pai] : {std::pair{"cobranca", "contato"}, std::pair{"contato_item", "contato"},
                                         std::pair{"contato", "cliente"}, std::pair{"anexo", "cliente"},
                                         std::pair{"mensagem_cliente", "cliente"}, std::pair{"fidelidade", "cliente"}})
            if (ordem.contains(QLatin1String(filho)) && ordem.contains(QLatin1String(pai)))
                QVERIFY2(ordem.indexOf(QLatin1String(filho)) < ordem.indexOf(QLatin1String(pai)), filho);

        // ContarExpurgo returns one count per step, in the plan's order.
        const QVector<qint64> contagens = ContarExpurgo(c, plano);
        Esperado contado;
        for (int i = 0; i < plano.passos.size(); ++i)
            contado.insert(plano.passos[i].tabela, contagens[i]);
        QCOMPARE(contado, apagados);

        // The counts passed are the ones the user was shown. Every step must delete exactly that
        // many rows, with no warnings.
        const ResultadoExpurgo r = ExecutarExpurgo(c, plano, contagens);
        QCOMPARE(r.apagados, contagens);
        QVERIFY(r.avisos.isEmpty());
        QMap<QString, qint64> depois = antes;
        for (auto it = apagados.cbegin(); it != apagados.cend(); ++it)
            depois[it.key()] -= it.value();
        QCOMPARE(Contagens(c), depois);
        for (auto [k, v] : Orfaos(c).asKeyValueRange())
            QVERIFY2(v == 0, qPrintable(k));
        // The rows outside the period are whole.
        if (EscolhaDados(escolha) == EscolhaDados::Clientes && apagados.value("cliente") > 0) {
            // Client 1003 (February) keeps its 4 installments and the items of attendances 10031
            // and 10032.
            QCOMPARE(c.ValorUnico(QStringLiteral("SELECT COUNT(*) FROM cobranca WHERE IDCLIENTE = 1003")).toInt(), 4);
            QCOMPARE(c.ValorUnico(QStringLiteral("SELECT COUNT(*) FROM contato_item WHERE IDCONTATO IN (10031, 10032)")).toInt(), 2);
        }
    }

    // A failure half-way (the last table refuses its delete) and a count that changed since the user saw it both
    // leave every table as it was.
    void expurgoNadaMuda_data()
    {
        lojas();
        QTest::addColumn<QString>("causa");
        for (const QString& loja : {kFb, kSq}) {
            const QByteArray l = loja.toLatin1();
            QTest::newRow(l + ": gatilho no cliente") << loja << "gatilho";
            QTest::newRow(l + ": novo atendimento no período") << loja << "contagem";
        }
    }
    // The plan and its counts are taken before the change, as when the user confirms what was
    // shown.
    void expurgoNadaMuda()
    {
        QFETCH(QString, loja);
        QFETCH(QString, causa);
        Lojas l;
        VERIFICAR_INICIO(l.okFb && l.okSq, l.msgs);
        Conexao& c = l.con(loja);
        Semear(c);
        const PlanoExpurgo plano = PlanoPeriodo(c, EscolhaDados::Clientes, {QDate(2024, 1, 1), QDate(2024, 1, 31)});
        const QVector<qint64> contagens = ContarExpurgo(c, plano);
        // cliente is the last step, after its children, so the rows already deleted from other
        // tables must be rolled back.
        if (causa == QLatin1String("gatilho"))
            Bloquear(c, QStringLiteral("cliente"));
        else
            c.Executar(QStringLiteral("INSERT INTO contato (ID, IDCLIENTE, DATACONTATO) VALUES (5000, 1001, :D)"),
                       {{QStringLiteral("D"), QDate(2024, 3, 3)}});
        // This snapshot is taken after the change, so the comparison checks only what the purge
        // itself did.
        const QMap<QString, qint64> antes = Contagens(c);
        try {
            ExecutarExpurgo(c, plano, contagens);
            QFAIL("the purge went through");
        } catch (const ErroManutencao& e) {
            QVERIFY2(e.mensagem.endsWith(QStringLiteral("Nada foi apagado.")), qPrintable(e.mensagem));
        }
        QVERIFY(!c.EmTransacao());
        QCOMPARE(Contagens(c), antes);
    }

    // Emptying tables: the dependants go too, and the key counters restart so new keys start at 1.
    void limparReiniciaContadores_data() { lojas(); QTest::newRow("firebird") << kFb; QTest::newRow("sqlite") << kSq; }
    // The Firebird generators are raised to 500 so that a restart to 0 shows. On SQLite the
    // counter is the table's row in sqlite_sequence, which the seeded keys must have raised, as
    // the check below requires.
    void limparReiniciaContadores()
    {
        QFETCH(QString, loja);
        Lojas l;
        VERIFICAR_INICIO(l.okFb && l.okSq, l.msgs);
        Conexao& c = l.con(loja);
        Semear(c);
        const bool fb = c.motor() == Motor::Firebird;
        // GEN_ID with step 0 reads the generator without moving it.
        auto contador = [&](const QString& tabela, const QString& gerador) {
            return fb ? c.ValorUnico(QStringLiteral("SELECT GEN_ID(%1, 0) FROM RDB$DATABASE").arg(gerador)).toLongLong()
                      : c.ValorUnico(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = :T"), {{QStringLiteral("T"), tabela}})
                            .toLongLong();
        };
        if (fb) {
            c.Executar(QStringLiteral("SET GENERATOR GEN_COBRANCA_ID TO 500"));
            c.Executar(QStringLiteral("SET GENERATOR GEN_CLIENTE_ID TO 500"));
        }
        QVERIFY(contador(QStringLiteral("cobranca"), QStringLiteral("GEN_COBRANCA_ID")) > 0);

        // Installments only: the clients keep their counter.
        PlanoExpurgo cob = PlanoLimpar(c, EscolhaDados::Cobrancas);
        QCOMPARE(cob.passos.size(), 1);
        QVERIFY(cob.reiniciarGeradores);
        ExecutarExpurgo(c, cob, ContarExpurgo(c, cob));
        QCOMPARE(Linhas(c, QStringLiteral("cobranca")), 0);
        QCOMPARE(Linhas(c, QStringLiteral("cliente")), 3);
        QCOMPARE(contador(QStringLiteral("cobranca"), QStringLiteral("GEN_COBRANCA_ID")), 0);
        QVERIFY(contador(QStringLiteral("cliente"), QStringLiteral("GEN_CLIENTE_ID")) > 0);

        const PlanoExpurgo cli = PlanoLimpar(c, EscolhaDados::Clientes);
        const QVector<qint64> n = ContarExpurgo(c, cli);
        // Each count is listed on its own line as two spaces, the upper-case table name, a colon
        // and the number.
        QVERIFY(TextoContagens(cli, n).contains(QStringLiteral("  CLIENTE: 3")));
        const ResultadoExpurgo r = ExecutarExpurgo(c, cli, n);
        // The installments are already gone: 3 clients, 6 attendances, 6 items, 3 attachments, 3
        // messages and 1 loyalty row make 22.
        QCOMPARE(r.total, 3 + 6 + 6 + 3 + 3 + 1);
        for (const QString& t : kTabelasPurga)
            QCOMPARE(Linhas(c, t), 0);
        QCOMPARE(contador(QStringLiteral("cliente"), QStringLiteral("GEN_CLIENTE_ID")), 0);
    }

    void apagarTudo_data() { lojas(); QTest::newRow("firebird") << kFb; QTest::newRow("sqlite") << kSq; }
    // Besides the seven purge tables, the contract, clause, client-category and item tables must
    // end up empty. The message table keeps the rows it had before.
    void apagarTudo()
    {
        QFETCH(QString, loja);
        Lojas l;
        VERIFICAR_INICIO(l.okFb && l.okSq, l.msgs);
        Conexao& c = l.con(loja);
        Semear(c);
        c.Executar(QStringLiteral("INSERT INTO contrato (ID, TITULO) VALUES (7, 'c')"));
        c.Executar(QStringLiteral("INSERT INTO clausula (ID, IDCONTRATO, NUMERO) VALUES (8, 7, 1)"));
        c.Executar(QStringLiteral("INSERT INTO catcli (ID, GRUPO) VALUES (9, 'g')"));
        c.Executar(QStringLiteral("INSERT INTO item (ID, DESCRICAO) VALUES (10, 'i')"));
        const qint64 mensagens = Linhas(c, QStringLiteral("mensagem"));
        const PlanoExpurgo p = PlanoApagarTudo(c);
        ExecutarExpurgo(c, p, ContarExpurgo(c, p));
        for (const QString& t : kTabelasPurga + QStringList{"contrato", "clausula", "catcli", "item"})
            QCOMPARE(Linhas(c, t), 0);
        QCOMPARE(Linhas(c, QStringLiteral("mensagem")), mensagens);   // templates are not data
    }

    // The period maps are fixed. Contratos has none, and the selection SQL uses the :INI and :FIM
    // parameters.
    void mapaFixo()
    {
        QCOMPARE(MapaDaEscolha(EscolhaDados::Clientes)->coluna, QStringLiteral("DATACADASTRO"));
        QCOMPARE(MapaDaEscolha(EscolhaDados::Atendimentos)->tabela, QStringLiteral("contato"));
        QCOMPARE(MapaDaEscolha(EscolhaDados::Cobrancas)->legenda, QStringLiteral("Período do Vencimento:"));
        QVERIFY(!MapaDaEscolha(EscolhaDados::Contratos));
        QCOMPARE(SqlSelecao(*MapaDaEscolha(EscolhaDados::Clientes)),
                 QStringLiteral("SELECT * FROM cliente WHERE (DATACADASTRO BETWEEN :INI AND :FIM) ORDER BY DATACADASTRO"));
    }

    // ------------------------------------------------------------ export

    void exportar_data()
    {
        // csv uses ";" and txt a tab. Both carry the seeded accented name in a single-byte
        // encoding; html carries it in UTF-8. An xlsx file is a zip archive, so it starts with
        // "PK".
        lojas();
        QTest::addColumn<QString>("arquivo");
        QTest::addColumn<QByteArray>("contem");
        for (const QString& loja : {kFb, kSq}) {
            const QByteArray l = loja.toLatin1();
            QTest::newRow(l + ": csv") << loja << "t.csv" << QByteArray("1001;Cliente 1001 \xe7\xe3;");
            QTest::newRow(l + ": txt") << loja << "t.txt" << QByteArray("1001\tCliente 1001 \xe7\xe3\t");
            QTest::newRow(l + ": html") << loja << "t.html" << QByteArray("<td>Cliente 1001 \xc3\xa7\xc3\xa3</td>");
            QTest::newRow(l + ": xlsx") << loja << "t.xlsx" << QByteArray("PK");
        }
    }
    void exportar()
    {
        QFETCH(QString, loja);
        QFETCH(QString, arquivo);
        QFETCH(QByteArray, contem);
        Lojas l;
        VERIFICAR_INICIO(l.okFb && l.okSq, l.msgs);
        Conexao& c = l.con(loja);
        Semear(c);
        DataSet ds(&c, QStringLiteral("tCurTable"));
        AbrirTabelaManutencao(ds, NomeReal(c, QStringLiteral("cliente")));
        // DATACADASTRO 2024-01-10 must appear as 10/01/2024 in every text format, together with a
        // NOME header.
        ds.setOrdenacao(QStringLiteral("ID"));
        const QString caminho = l.pasta.caminho(arquivo);
        QCOMPARE(ExportarDataSet(ds, caminho, FormatoDoArquivo(caminho)), QString());
        QFile f(caminho);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QVERIFY2(bytes.contains(contem), bytes.left(400).constData());
        if (!arquivo.endsWith(QLatin1String("xlsx"))) {
            QVERIFY(bytes.contains("10/01/2024"));
            QVERIFY(QString::fromLatin1(bytes).contains(QStringLiteral("NOME"), Qt::CaseInsensitive));
        }
        // A folder that does not exist: a reason, and no file.
        const QString ruim = l.pasta.caminho(QStringLiteral("nao/existe/") + arquivo);
        // A failed export returns a non-empty reason and leaves no file behind.
        QVERIFY(!ExportarDataSet(ds, ruim, FormatoDoArquivo(ruim)).isEmpty());
        QVERIFY(!QFile::exists(ruim));
    }

    // ------------------------------------------------------------ around every delete

    void backupOferecido_data()
    {
        // Answers are button indexes: 0 is yes, 1 no, 2 cancel. An empty list is a box closed
        // without an answer. `arquivos` is the number of backup zips expected in the program
        // folder.
        QTest::addColumn<QVector<int>>("respostas");
        QTest::addColumn<bool>("falha");
        QTest::addColumn<bool>("segue");
        QTest::addColumn<int>("arquivos");
        QTest::newRow("não: segue sem backup") << QVector<int>{1} << false << true << 0;
        QTest::newRow("cancelar") << QVector<int>{2} << false << false << 0;
        QTest::newRow("caixa fechada") << QVector<int>{} << false << false << 0;
        QTest::newRow("sim") << QVector<int>{0} << false << true << 1;
        QTest::newRow("sim, backup falha") << QVector<int>{0} << true << false << 0;
    }
    void backupOferecido()
    {
        QFETCH(QVector<int>, respostas);
        QFETCH(bool, falha);
        QFETCH(bool, segue);
        QFETCH(int, arquivos);
        Lojas l;
        VERIFICAR_INICIO(l.okFb && l.okSq, l.msgs);
        QString pasta = PastaPrograma();
        // To make the backup fail, the backup settings point to a folder below a plain file, and
        // the error must say that nothing was deleted.
        if (falha) {
            // The destination is a path below a plain file: no folder can be made there.
            QFile bloqueio(l.pasta.caminho(QStringLiteral("arquivo")));
            QVERIFY(bloqueio.open(QIODevice::WriteOnly));
            bloqueio.close();
            pasta = bloqueio.fileName() + QStringLiteral("/sub/");
            GravarIni(QStringLiteral("fenlor"), QStringLiteral("Backup"), QStringLiteral("Disco"), QStringLiteral("1"));
            GravarIni(QStringLiteral("fenlor"), QStringLiteral("Backup"), QStringLiteral("Pasta"), pasta);
        }
        l.msgs.respostas = respostas;
        QCOMPARE(OferecerBackupRapido(), segue);
        // The first box is the backup offer, with yes (0) as its default button.
        QCOMPARE(l.msgs.mensagens.first().titulo, QStringLiteral("Backup rápido dos dados"));
        QCOMPARE(l.msgs.mensagens.first().padrao, 0);
        const QStringList feitos = QDir(PastaPrograma()).entryList({QStringLiteral("backup_kvg_*.zip")}, QDir::Files);
        QCOMPARE(feitos.size(), arquivos);
        QCOMPARE(l.msgs.textos(QStringLiteral("erro")).size(), falha ? 1 : 0);
        if (falha)
            QVERIFY(l.msgs.textos(QStringLiteral("erro")).first().startsWith(QStringLiteral("O backup não foi feito; nada foi apagado.")));
    }

    // The shared datasets show the purge at once; a pending edit elsewhere is found first.
    void dataSetsDoModulo()
    {
        Lojas l;
        VERIFICAR_INICIO(l.okFb && l.okSq, l.msgs);
        Conexao& c = l.con(kFb);
        Semear(c);
        DataSet* todos = l.ds(kFb, QStringLiteral("tbContato2"));
        todos->Refresh();
        // tbContato2 shows all 6 seeded attendances. DataSetEmEdicao reports the dataset in insert
        // state, and none once it is cancelled.
        QCOMPARE(todos->RecordCount(), 6);
        QCOMPARE(DataSetEmEdicao(*l.fb), nullptr);
        DataSet* itens = l.ds(kFb, QStringLiteral("tbItem"));
        itens->Append();
        QCOMPARE(DataSetEmEdicao(*l.fb), itens);
        itens->Cancel();
        const PlanoExpurgo p = PlanoPeriodo(c, EscolhaDados::Atendimentos, {QDate(2024, 2, 1), QDate(2024, 2, 29)});
        ExecutarExpurgo(c, p, ContarExpurgo(c, p));
        AtualizarDataSets(*l.fb);
        // After the 3 February attendances are purged, AtualizarDataSets refreshes the shared
        // dataset to the 3 that remain.
        QCOMPARE(todos->RecordCount(), 3);
        QVERIFY(l.msgs.textos(QStringLiteral("erro")).isEmpty());
    }

    // The first call takes the queued 0 as yes. The second call has no answer left, and that
    // counts as no. The box defaults to the second button.
    void perguntaPadraoNao()
    {
        MensagensGravadas msgs;
        msgs.respostas = {0};
        QVERIFY(PerguntaApagar(QStringLiteral("x")));
        QVERIFY(!PerguntaApagar(QStringLiteral("y")));   // the box closed without an answer is not a yes
        QCOMPARE(msgs.mensagens[0].padrao, 1);
        QCOMPARE(msgs.mensagens[0].legendas, (QStringList{QStringLiteral("&Sim"), QStringLiteral("&Não")}));
        QCOMPARE(msgs.mensagens[0].titulo, QStringLiteral("Aviso"));
    }
};

QTEST_GUILESS_MAIN(TstManutencao)
#include "tst_manutencao.moc"
