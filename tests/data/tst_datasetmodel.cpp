// The grid model follows its dataset: rows, current row both ways, formats and edits.
#include "TesteUtil.h"
#include "data/DataSetModel.h"
#include "common/Mensagens.h"

#include <QtTest>
#include <QAbstractItemModelTester>
#include <QSignalSpy>

// Each slot builds its own SQLite file in a fresh temporary folder, its own connection and
// dataset, so no state is carried from one slot to the next.
class TstDataSetModel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The model is attached before Open, so it must build its rows when the dataset opens rather
    // than at construction.
    void segueODataSet()
    {
        PastaTeste p;
        Conexao c(QStringLiteral("modelo"), Motor::SQLite);
        c.setBanco(p.caminho(QStringLiteral("m.sdb")));
        c.Conectar();
        c.Executar(QStringLiteral("CREATE TABLE t (ID INTEGER PRIMARY KEY AUTOINCREMENT, NOME VARCHAR(20), VALOR REAL, DATA DATE, VIP BOOLEAN)"));
        c.Executar(QStringLiteral("INSERT INTO t (NOME, VALOR, DATA, VIP) VALUES ('Ana', 1234.5, '2024-03-09', 1), ('Bia', 2, NULL, 0)"));
        DataSet ds(&c, QStringLiteral("t"));
        ds.setSQL(QStringLiteral("SELECT * FROM t ORDER BY ID"));
        // Each entry gives a field, its header, a number and a format name; model columns follow
        // this list, not the table, so column 1 is VALOR and column 3 is VIP.
        DataSetModel m(&ds, {{QStringLiteral("NOME"), QStringLiteral("Nome"), 200, QString()},
                             {QStringLiteral("VALOR"), QStringLiteral("Valor"), 0, QStringLiteral("moeda")},
                             {QStringLiteral("DATA"), QStringLiteral("Data"), 0, QString()},
                             {QStringLiteral("VIP"), QStringLiteral("VIP"), 0, QStringLiteral("logico")}});
        // The tester stays attached for the whole slot and checks every signal and index the model
        // emits, failing the test through QtTest on any broken model rule.
        QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
        ds.Open();
        QCOMPARE(m.rowCount(), 2);
        QCOMPARE(m.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Nome"));
        // The currency text may carry a plain or non-breaking space after the symbol, depending on
        // the locale, so both are removed: 1234.5 with "moeda" becomes "R$1.234,50".
        QCOMPARE(m.data(m.index(0, 1)).toString().remove(QChar(0xa0)).remove(' '), QStringLiteral("R$1.234,50"));
        QCOMPARE(m.data(m.index(0, 2)).toString(), QStringLiteral("09/03/2024"));
        // Bia's DATA is NULL, which the model shows as empty text.
        QCOMPARE(m.data(m.index(1, 2)).toString(), QString());
        QCOMPARE(m.data(m.index(0, 3)).toString(), QStringLiteral("Sim"));

        // Moving the current row either way emits linhaAtualMudou once: definirLinhaAtual(1) and
        // then ds.First() give the two signals counted below.
        QSignalSpy atual(&m, &DataSetModel::linhaAtualMudou);
        m.definirLinhaAtual(1);
        QCOMPARE(ds.FieldByName(QStringLiteral("NOME")).asString(), QStringLiteral("Bia"));
        ds.First();
        QCOMPARE(atual.size(), 2);
        QCOMPARE(m.linhaAtual(), 0);

        // The appended row is visible as model row 2 before any Post, and its edited value shows
        // at once; Cancel takes it away again.
        ds.Append();
        QCOMPARE(m.rowCount(), 3);
        ds.FieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("Caio"));
        QCOMPARE(m.data(m.index(2, 0)).toString(), QStringLiteral("Caio"));
        ds.Cancel();
        QCOMPARE(m.rowCount(), 2);
        ds.Delete();
        QCOMPARE(m.rowCount(), 1);
        ds.Close();
        QCOMPARE(m.rowCount(), 0);
    }

    // Editing through the grid: read-only unless switched, a cell moves the dataset to its row and puts it into
    // edit, the row reaches the database when the dataset posts; no change, no edit; a value the column cannot
    // hold is refused with the database layer's text and the row keeps its value.
    void edicaoPelaGrade_data()
    {
        QTest::addColumn<int>("linha");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<bool>("aceito");
        QTest::addColumn<bool>("emEdicao");
        // Valid cases return true from setData; the "emEdicao" flag is false when the new value
        // equals the old one, so the row is left alone.
        QTest::addColumn<QString>("gravado");   // the column's text in the database after Post ("" for null)
        QTest::newRow("texto, segunda linha") << 1 << "NOME" << QVariant(QStringLiteral("Beatriz")) << true << true << "Beatriz";
        // The comma decimal is read as 7.25, which the database returns as "7.25".
        QTest::newRow("número como texto") << 0 << "VALOR" << QVariant(QStringLiteral("7,25")) << true << true << "7.25";
        QTest::newRow("data") << 1 << "DATA" << QVariant(QDate(2025, 12, 31)) << true << true << "2025-12-31";
        // An empty string on a date column is written as NULL, compared as "".
        QTest::newRow("data esvaziada vira nulo") << 0 << "DATA" << QVariant(QString()) << true << true << "";
        QTest::newRow("mesmo valor: sem edição") << 0 << "NOME" << QVariant(QStringLiteral("Ana")) << true << false << "Ana";
        QTest::newRow("vazio sobre nulo: sem edição") << 1 << "DATA" << QVariant(QString()) << true << false << "";
        // "abc" cannot be a number: setData returns false, one error message is recorded and the
        // stored 1234.5 is untouched.
        QTest::newRow("número inválido") << 0 << "VALOR" << QVariant(QStringLiteral("abc")) << false << false << "1234.5";
    }
    void edicaoPelaGrade()
    {
        QFETCH(int, linha);
        QFETCH(QString, campo);
        QFETCH(QVariant, valor);
        QFETCH(bool, aceito);
        QFETCH(bool, emEdicao);
        QFETCH(QString, gravado);
        PastaTeste p;
        // Collects the messages raised during the slot, so the error text of a refused value can
        // be counted instead of shown.
        MensagensGravadas msgs;
        Conexao c(QStringLiteral("edicao"), Motor::SQLite);
        c.setBanco(p.caminho(QStringLiteral("m.sdb")));
        c.Conectar();
        c.Executar(QStringLiteral("CREATE TABLE t (ID INTEGER PRIMARY KEY AUTOINCREMENT, NOME VARCHAR(20), VALOR REAL, DATA DATE)"));
        c.Executar(QStringLiteral("INSERT INTO t (NOME, VALOR, DATA) VALUES ('Ana', 1234.5, '2024-03-09'), ('Bia', 2, NULL)"));
        DataSet ds(&c, QStringLiteral("t"));
        ds.setSQL(QStringLiteral("SELECT * FROM t ORDER BY ID"));
        // CALC is a calculated field filled from NOME on each calculation; it has no column in the
        // table, so the grid must never allow editing it, and it must follow NOME after an edit.
        ds.setCamposCalculados({QStringLiteral("CALC")});
        ds.onCalcFields = [](DataSet& d) { d.FieldByName(QStringLiteral("CALC")).setValue(d.FieldByName(QStringLiteral("NOME")).asString()); };
        DataSetModel m(&ds);
        QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
        ds.Open();
        // The model has no column list here, so its columns come from the dataset and coluna maps
        // a field name to its model column.
        const int col = ds.coluna(campo);
        const QModelIndex i = m.index(linha, col);

        // Read-only by default: nothing editable, nothing written.
        QVERIFY(!(m.flags(i) & Qt::ItemIsEditable));
        QVERIFY(!m.setData(i, valor));
        QCOMPARE(ds.State(), EstadoDataSet::Navegacao);

        m.setSomenteLeitura(false);
        QVERIFY(m.flags(i) & Qt::ItemIsEditable);
        QVERIFY(!(m.flags(m.index(0, ds.coluna(QStringLiteral("CALC")))) & Qt::ItemIsEditable));
        QVERIFY(!m.setData(m.index(0, ds.coluna(QStringLiteral("CALC"))), QStringLiteral("x")));
        // The spy starts after the refused edits, so it only sees the dataChanged of the accepted
        // one.
        QSignalSpy mudou(&m, &QAbstractItemModel::dataChanged);
        QCOMPARE(m.setData(i, valor), aceito);
        QCOMPARE(ds.EmEdicao(), emEdicao);
        QCOMPARE(msgs.textos(QStringLiteral("erro")).size(), aceito ? 0 : 1);
        if (emEdicao) {
            QCOMPARE(ds.RecNo(), linha);
            QVERIFY(!mudou.isEmpty());
            ds.Post();
        }
        // Row ids start at 1 and the two rows were inserted in order, so model row N holds ID N +
        // 1.
        const QVariant noBanco = c.ValorUnico(QStringLiteral("SELECT %1 FROM t WHERE ID = :ID").arg(campo),
                                              {{QStringLiteral("ID"), linha + 1}});
        QCOMPARE(noBanco.isNull() ? QString() : noBanco.toString(), gravado);
        if (campo == QLatin1String("NOME") && emEdicao)
            QCOMPARE(m.data(m.index(linha, ds.coluna(QStringLiteral("CALC")))).toString(), gravado);
    }

    // A cell of another row while one is pending: the pending row is saved first, then the new one is edited.
    void outraLinhaGravaAPendente()
    {
        PastaTeste p;
        Conexao c(QStringLiteral("pendente"), Motor::SQLite);
        c.setBanco(p.caminho(QStringLiteral("m.sdb")));
        c.Conectar();
        c.Executar(QStringLiteral("CREATE TABLE t (ID INTEGER PRIMARY KEY AUTOINCREMENT, NOME VARCHAR(20))"));
        c.Executar(QStringLiteral("INSERT INTO t (NOME) VALUES ('Ana'), ('Bia')"));
        DataSet ds(&c, QStringLiteral("t"));
        ds.setSQL(QStringLiteral("SELECT * FROM t ORDER BY ID"));
        DataSetModel m(&ds);
        m.setSomenteLeitura(false);
        ds.Open();
        // The first edit leaves row 0 pending in edit, not yet posted.
        QVERIFY(m.setData(m.index(0, 1), QStringLiteral("Ana Maria")));
        QVERIFY(m.setData(m.index(1, 1), QStringLiteral("Bia Lima")));
        // Editing a cell of row 1 posted row 0 before moving, which is why ID 1 already reads "Ana
        // Maria".
        QCOMPARE(c.ValorUnico(QStringLiteral("SELECT NOME FROM t WHERE ID = 1")).toString(), QStringLiteral("Ana Maria"));
        QCOMPARE(ds.RecNo(), 1);
        QVERIFY(ds.EmEdicao());
        // Cancel drops only the row 1 edit: neither the database nor the model keeps "Bia Lima".
        ds.Cancel();
        QCOMPARE(c.ValorUnico(QStringLiteral("SELECT NOME FROM t WHERE ID = 2")).toString(), QStringLiteral("Bia"));
        QCOMPARE(m.data(m.index(1, 1)).toString(), QStringLiteral("Bia"));
    }
};

QTEST_GUILESS_MAIN(TstDataSetModel)
#include "tst_datasetmodel.moc"
