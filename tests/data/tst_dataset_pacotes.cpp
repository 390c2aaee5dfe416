// Datasets over a store larger than one packet, on both engines: rows come as they are needed, and every
// operation still sees the whole set (locate, last, edits and deletes of later rows, details, refresh).
#include "TesteUtil.h"
#include "data/Conexao.h"
#include "data/DataSet.h"
#include "data/DataSetModel.h"
#include "data/Esquema.h"

#include <QSet>
#include <QtTest>
#include <memory>

namespace {
constexpr int kLinhas = 700;   // about three packets
constexpr int kFilhos = 600;   // details of master 1: more than one packet

QString nomeDe(int id) { return QStringLiteral("Nome %1").arg(kLinhas + 1 - id, 4, 10, QLatin1Char('0')); }
}

class TstDataSetPacotes : public QObject {
    Q_OBJECT

    std::unique_ptr<PastaTeste> pasta;
    std::unique_ptr<Conexao> con;
    int seq = 0;

    // MESTRE ids 1..kLinhas named so that the name order is the reverse of the key order; id 350 is
    // "Conceição" to show accents and case in a locate.
    void criar(Motor motor)
    {
        pasta = std::make_unique<PastaTeste>();
        con = std::make_unique<Conexao>(QStringLiteral("tst_pct_%1").arg(++seq), motor);
        if (motor == Motor::Firebird) {
            const QString arq = pasta->caminho(QStringLiteral("t.fdb"));
            CriarArquivoFirebird(arq, QString(), QStringLiteral("SYSDBA"), QStringLiteral("masterkey"));
            con->setBanco(arq);
            con->Conectar();
            con->Executar(QStringLiteral("CREATE TABLE MESTRE (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(50), VALOR NUMERIC(15,2))"));
            con->Executar(QStringLiteral("CREATE TABLE FILHO (ID INTEGER NOT NULL PRIMARY KEY, IDMESTRE INTEGER, TEXTO VARCHAR(50))"));
        } else {
            con->setBanco(pasta->caminho(QStringLiteral("t.sdb")));
            con->Conectar();
            con->Executar(QStringLiteral("CREATE TABLE MESTRE (ID INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, NOME VARCHAR(50), VALOR REAL)"));
            con->Executar(QStringLiteral("CREATE TABLE FILHO (ID INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, IDMESTRE INTEGER, TEXTO VARCHAR(50))"));
        }
        con->IniciarTransacao();
        for (int i = 1; i <= kLinhas; ++i)
            con->Executar(QStringLiteral("INSERT INTO MESTRE (ID, NOME, VALOR) VALUES (:id, :nome, :valor)"),
                          {{QStringLiteral("id"), i},
                           {QStringLiteral("nome"), i == 350 ? QStringLiteral("Conceição") : nomeDe(i)},
                           {QStringLiteral("valor"), i * 0.5}});
        for (int i = 1; i <= kFilhos + 5; ++i)
            con->Executar(QStringLiteral("INSERT INTO FILHO (ID, IDMESTRE, TEXTO) VALUES (:id, :m, :t)"),
                          {{QStringLiteral("id"), i}, {QStringLiteral("m"), i <= kFilhos ? 1 : 2}, {QStringLiteral("t"), QStringLiteral("f%1").arg(i)}});
        con->Commit();
    }

    std::unique_ptr<DataSet> mestre()
    {
        auto ds = std::make_unique<DataSet>(con.get(), QStringLiteral("tbMestre"));
        ds->setSQL(QStringLiteral("SELECT * FROM MESTRE ORDER BY NOME"));
        ds->Open();
        return ds;
    }

    // Every row of the set, walked with Next from the first: each key once.
    static QList<int> percorrer(DataSet& ds)
    {
        QList<int> ids;
        for (ds.First(); !ds.Eof(); ds.Next())
            ids << ds.FieldByName(QStringLiteral("ID")).asInteger();
        return ids;
    }

    static void semRepetidos(const QList<int>& ids)
    {
        QCOMPARE(QSet<int>(ids.begin(), ids.end()).size(), ids.size());
    }

private Q_SLOTS:
    void cleanup()
    {
        con.reset();
        pasta.reset();
    }

    void pacotes_data()
    {
        QTest::addColumn<int>("motor");
        QTest::addColumn<QString>("caso");
        const QStringList casos{"abrir", "rolarGrade", "percorrer", "locateChave", "locateNome", "locateAusente",
                                "last", "editarPosterior", "excluirPosterior", "detalhe", "refresh", "ordenar"};
        for (const auto& [motor, nome] : {std::pair{Motor::Firebird, "firebird"}, std::pair{Motor::SQLite, "sqlite"}})
            for (const QString& c : casos)
                QTest::newRow(qPrintable(QStringLiteral("%1:%2").arg(QLatin1String(nome), c))) << int(motor) << c;
    }

    void pacotes()
    {
        QFETCH(int, motor);
        QFETCH(QString, caso);
        criar(Motor(motor));
        auto ds = mestre();
        const int pacote = DataSet::kPacotePadrao;

        if (caso == QLatin1String("abrir")) {
            QCOMPARE(ds->RecordCountBuscado(), pacote);
            QVERIFY(!ds->TodasBuscadas());
            QCOMPARE(ds->FieldByName(QStringLiteral("ID")).asInteger(), 350);   // "Conceição" sorts first
            QVERIFY(!ds->IsEmpty());
            QCOMPARE(ds->RecordCountBuscado(), pacote);
            QCOMPARE(ds->RecordCount(), kLinhas);   // the whole set when asked
            QVERIFY(ds->TodasBuscadas());
        } else if (caso == QLatin1String("rolarGrade")) {
            DataSetModel modelo(ds.get());
            QCOMPARE(modelo.rowCount(), pacote);
            QSignalSpy inseridas(&modelo, &QAbstractItemModel::rowsInserted);
            int voltas = 0;
            while (modelo.canFetchMore({}) && ++voltas < 100)
                modelo.fetchMore({});
            QCOMPARE(modelo.rowCount(), kLinhas);
            QVERIFY(inseridas.size() >= 2);
            QCOMPARE(modelo.data(modelo.index(kLinhas - 1, 0)).toString(), QStringLiteral("1"));   // column ID
        } else if (caso == QLatin1String("percorrer")) {
            const QList<int> ids = percorrer(*ds);
            QCOMPARE(ids.size(), kLinhas);
            semRepetidos(ids);
            QCOMPARE(ids.last(), 1);
        } else if (caso == QLatin1String("locateChave")) {
            QVERIFY(ds->Locate(QStringLiteral("ID"), 400));   // "Nome 0301", in the second packet
            QCOMPARE(ds->FieldByName(QStringLiteral("NOME")).asString(), nomeDe(400));
            QCOMPARE(ds->RecNo(), 301);
            QVERIFY(ds->RecordCountBuscado() < kLinhas);
        } else if (caso == QLatin1String("locateNome")) {
            QVERIFY(ds->Locate(QStringLiteral("NOME"), nomeDe(100), LocateExato));
            QCOMPARE(ds->FieldByName(QStringLiteral("ID")).asInteger(), 100);
            QVERIFY(ds->Locate(QStringLiteral("NOME"), QStringLiteral("CONCEIÇÃO"), LocateSemCaixa));
            QCOMPARE(ds->FieldByName(QStringLiteral("ID")).asInteger(), 350);
            QVERIFY(ds->Locate(QStringLiteral("NOME"), QStringLiteral("Nome 06"), LocateParcial));
            QCOMPARE(ds->FieldByName(QStringLiteral("NOME")).asString(), QStringLiteral("Nome 0600"));
        } else if (caso == QLatin1String("locateAusente")) {
            QVERIFY(!ds->Locate(QStringLiteral("ID"), 99999));
            QVERIFY(!ds->Locate(QStringLiteral("NOME"), QStringLiteral("Ninguém")));
            QVERIFY(!ds->Locate(QStringLiteral("ID"), QStringLiteral("abc")));
            // The database answered: nothing was fetched to find out, and the current row stayed.
            QCOMPARE(ds->RecordCountBuscado(), pacote);
            QCOMPARE(ds->RecNo(), 0);
        } else if (caso == QLatin1String("last")) {
            ds->Last();
            QVERIFY(ds->Eof());
            QCOMPARE(ds->FieldByName(QStringLiteral("ID")).asInteger(), 1);
            QCOMPARE(ds->RecordCountBuscado(), kLinhas);
            ds->Prior();
            QCOMPARE(ds->FieldByName(QStringLiteral("ID")).asInteger(), 2);
        } else if (caso == QLatin1String("editarPosterior")) {
            QVERIFY(ds->Locate(QStringLiteral("ID"), 5));
            ds->Edit();
            ds->FieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("Nome 0000 editado"));
            ds->Post();
            QCOMPARE(con->ValorUnico(QStringLiteral("SELECT NOME FROM MESTRE WHERE ID = 5")).toString(), QStringLiteral("Nome 0000 editado"));
            // A row that moved in the order of the query is not shown twice, and no row is lost.
            const QList<int> ids = percorrer(*ds);
            QCOMPARE(ids.size(), kLinhas);
            semRepetidos(ids);
        } else if (caso == QLatin1String("excluirPosterior")) {
            ds->SetRecNo(pacote + 10);   // fetches the second packet
            const int id = ds->FieldByName(QStringLiteral("ID")).asInteger();
            ds->Delete();
            QCOMPARE(con->ValorUnico(QStringLiteral("SELECT COUNT(*) FROM MESTRE")).toInt(), kLinhas - 1);
            QVERIFY(ds->FieldByName(QStringLiteral("ID")).asInteger() != id);
            const QList<int> ids = percorrer(*ds);
            QCOMPARE(ids.size(), kLinhas - 1);
            semRepetidos(ids);
            QVERIFY(!ids.contains(id));
        } else if (caso == QLatin1String("detalhe")) {
            DataSet filho(con.get(), QStringLiteral("tbFilho"));
            filho.setSQL(QStringLiteral("SELECT * FROM FILHO WHERE IDMESTRE = :ID ORDER BY ID"));
            filho.setMestre(ds.get(), QStringLiteral("ID"), QStringLiteral("ID"));
            QVERIFY(ds->Locate(QStringLiteral("ID"), 1));
            filho.Open();
            QCOMPARE(filho.RecordCountBuscado(), pacote);
            QCOMPARE(filho.RecordCount(), kFilhos);
            QVERIFY(ds->Locate(QStringLiteral("ID"), 2));
            QCOMPARE(filho.RecordCount(), 5);
            QCOMPARE(filho.FieldByName(QStringLiteral("TEXTO")).asString(), QStringLiteral("f%1").arg(kFilhos + 1));
            QVERIFY(ds->Locate(QStringLiteral("ID"), 1));
            QCOMPARE(filho.RecordCountBuscado(), pacote);
        } else if (caso == QLatin1String("refresh")) {
            QVERIFY(ds->Locate(QStringLiteral("ID"), 400));
            con->Executar(QStringLiteral("UPDATE MESTRE SET VALOR = 99 WHERE ID = 400"));
            ds->Refresh();
            QCOMPARE(ds->FieldByName(QStringLiteral("ID")).asInteger(), 400);
            QCOMPARE(ds->FieldByName(QStringLiteral("VALOR")).asFloat(), 99.0);
            QVERIFY(ds->RecordCountBuscado() < kLinhas);
        } else if (caso == QLatin1String("ordenar")) {
            ds->setOrdenacao(QStringLiteral("ID"));
            QCOMPARE(ds->RecordCountBuscado(), kLinhas);
            ds->First();
            QCOMPARE(ds->FieldByName(QStringLiteral("ID")).asInteger(), 1);
        } else {
            QFAIL("caso desconhecido");
        }
    }

    // A dataset opened on the database counts as open but reads nothing until it is first used.
    void abertoNoUso()
    {
        criar(Motor::Firebird);
        DataSet ds(con.get(), QStringLiteral("qryMestre"));
        ds.setSQL(QStringLiteral("SELECT * FROM MESTRE ORDER BY ID"));
        QSignalSpy abertos(&ds, &DataSet::aberto);
        ds.AbrirNoUso();
        QVERIFY(ds.Active());
        QCOMPARE(abertos.size(), 0);
        QCOMPARE(ds.FieldByName(QStringLiteral("ID")).asInteger(), 1);
        QCOMPARE(abertos.size(), 1);
        ds.Close();
        ds.AbrirNoUso();
        ds.Close();
        QVERIFY(!ds.Active());
    }

    // Rows written in an open transaction are seen by a dataset opened on it (before the commit).
    void dentroDaTransacao()
    {
        criar(Motor::Firebird);
        con->IniciarTransacao();
        con->Executar(QStringLiteral("INSERT INTO MESTRE (ID, NOME) VALUES (9001, 'Na transação')"));
        DataSet ds(con.get(), QStringLiteral("tbMestre"));
        ds.setSQL(QStringLiteral("SELECT * FROM MESTRE WHERE ID = 9001"));
        ds.Open();
        QCOMPARE(ds.RecordCount(), 1);
        con->Rollback();
    }

    // The connection closes under a partly fetched dataset (a file operation): after it opens again, the
    // rest of the set comes without repeating or losing rows.
    void conexaoFechadaNoMeio()
    {
        criar(Motor::Firebird);
        auto ds = mestre();
        con->Desconectar();
        con->Conectar();
        const QList<int> ids = percorrer(*ds);
        QCOMPARE(ids.size(), kLinhas);
        semRepetidos(ids);
    }

    // A grid left open on a partly fetched set does not hold back the oldest active transaction, so
    // Firebird can still collect the old versions of rows that others change meanwhile.
    void cursorNaoPrendeColetaDeLixo()
    {
        criar(Motor::Firebird);
        auto ds = mestre();
        QVERIFY(!ds->TodasBuscadas());
        auto oldestActive = [&] {
            return con->ValorUnico(QStringLiteral("SELECT MON$OLDEST_ACTIVE FROM MON$DATABASE")).toLongLong();
        };
        // Every transaction started so far, the cursor's included, is older than this one.
        const qint64 proxima = con->ValorUnico(QStringLiteral("SELECT MON$NEXT_TRANSACTION FROM MON$DATABASE")).toLongLong();
        // The engine moves its marker when later transactions start; other users keep committing changes.
        bool passou = false;
        for (int i = 0; i < 200 && !passou; ++i) {
            con->Executar(QStringLiteral("UPDATE MESTRE SET VALOR = VALOR + 1 WHERE ID = :id"), {{QStringLiteral("id"), i % 10 + 1}});
            passou = oldestActive() > proxima;
        }
        QVERIFY2(passou, "o cursor aberto prendeu a transação mais antiga");
        ds->BuscarTodas();
        QCOMPARE(ds->RecordCountBuscado(), kLinhas);
    }
};

QTEST_GUILESS_MAIN(TstDataSetPacotes)
#include "tst_dataset_pacotes.moc"
