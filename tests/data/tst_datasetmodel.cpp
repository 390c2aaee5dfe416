// The grid model follows its dataset: rows, current row both ways, formats and edits.
#include "TesteUtil.h"
#include "data/DataSetModel.h"

#include <QtTest>
#include <QAbstractItemModelTester>
#include <QSignalSpy>

class TstDataSetModel : public QObject {
    Q_OBJECT
private Q_SLOTS:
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
        DataSetModel m(&ds, {{QStringLiteral("NOME"), QStringLiteral("Nome"), 200, QString()},
                             {QStringLiteral("VALOR"), QStringLiteral("Valor"), 0, QStringLiteral("moeda")},
                             {QStringLiteral("DATA"), QStringLiteral("Data"), 0, QString()},
                             {QStringLiteral("VIP"), QStringLiteral("VIP"), 0, QStringLiteral("logico")}});
        QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
        ds.Open();
        QCOMPARE(m.rowCount(), 2);
        QCOMPARE(m.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Nome"));
        QCOMPARE(m.data(m.index(0, 1)).toString().remove(QChar(0xa0)).remove(' '), QStringLiteral("R$1.234,50"));
        QCOMPARE(m.data(m.index(0, 2)).toString(), QStringLiteral("09/03/2024"));
        QCOMPARE(m.data(m.index(1, 2)).toString(), QString());
        QCOMPARE(m.data(m.index(0, 3)).toString(), QStringLiteral("Sim"));

        QSignalSpy atual(&m, &DataSetModel::linhaAtualMudou);
        m.definirLinhaAtual(1);
        QCOMPARE(ds.FieldByName(QStringLiteral("NOME")).asString(), QStringLiteral("Bia"));
        ds.First();
        QCOMPARE(atual.size(), 2);
        QCOMPARE(m.linhaAtual(), 0);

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
};

QTEST_GUILESS_MAIN(TstDataSetModel)
#include "tst_datasetmodel.moc"
