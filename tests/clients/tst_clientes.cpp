// The client queries of the client list and the client form: the full list with and without inactive
// clients, and one client loaded with its own attendances and installments only.
#include "LojasTeste.h"
#include "Verificacoes.h"
#include "clients/Clientes.h"
#include "common/Inifile.h"

#include <QtTest>

// Each test slot gets its own Lojas through init and loses it in cleanup, so rows inserted by one
// test never reach the next.
class TstClientes : public QObject {
    Q_OBJECT
    std::unique_ptr<Lojas> m;

    // Reads the NOME column of every row of qryCliente in row order, so the comparisons also check
    // the order of the list.
    QStringList nomesNaLista()
    {
        DataSet* q = m->fb->qryCliente;
        QStringList r;
        for (int i = 0; i < q->RecordCount(); ++i)
            r << q->valor(i, q->coluna(QStringLiteral("NOME"))).toString();
        return r;
    }

private Q_SLOTS:
    void init()
    {
        m = std::make_unique<Lojas>();
        // Stops the test at once unless both connections opened, and reports the collected
        // messages.
        VERIFICAR_INICIO(m->okFb && m->okSq, m->msgs);
    }
    void cleanup() { m.reset(); }

    // The ocultaInativos setting is "0" to show every client and "1" to hide the one with status
    // Inativo.
    void todosOsClientes_data()
    {
        QTest::addColumn<QString>("ocultar");
        QTest::addColumn<QStringList>("nomes");
        QTest::newRow("all") << "0" << QStringList{"Ana", "Bia", "Caio"};
        QTest::newRow("without inactive ones") << "1" << QStringList{"Bia", "Caio"};
    }
    void todosOsClientes()
    {
        QFETCH(QString, ocultar);
        QFETCH(QStringList, nomes);
        GravarIni(QStringLiteral("fenlor"), QStringLiteral("Config"), QStringLiteral("ocultaInativos"), ocultar);
        const QString ins = QStringLiteral("INSERT INTO cliente (ID, NOME, SITUACAO) VALUES (GEN_ID(GEN_CLIENTE_ID, 1), :n, :s)");
        Conexao& c = *m->fb->zcFirebird;
        // Rows go in as Caio, Bia, Ana, the reverse of the expected lists, so a match shows the
        // list is sorted by name and not by insertion.
        c.Executar(ins, {{"n", "Caio"}, {"s", QVariant()}});   // no status is not inactive
        c.Executar(ins, {{"n", "Bia"}, {"s", "Efetivo"}});
        c.Executar(ins, {{"n", "Ana"}, {"s", "Inativo"}});
        TodosOsClientes(*m->fb);
        QCOMPARE(nomesNaLista(), nomes);
        // The total counts all three clients whatever the setting, because only the list hides
        // inactive ones.
        QCOMPARE(m->fb->TotalClientesCadastrados(), 3);
        // A second call after the setting changed follows it.
        GravarIni(QStringLiteral("fenlor"), QStringLiteral("Config"), QStringLiteral("ocultaInativos"), QStringLiteral("0"));
        TodosOsClientes(*m->fb);
        QCOMPARE(nomesNaLista(), (QStringList{"Ana", "Bia", "Caio"}));
    }

    // Guards the fault of replacing the attendance query: it dropped the link and listed every client's.
    void abrirClienteTrazSoOsAtendimentosDele()
    {
        TdmCliente& dm = *m->fb;
        // Both clients get two attendances and at least one installment, so a query that ignored
        // the client would return four or three rows instead of two or one.
        for (const char* s : {"INSERT INTO cliente (ID, NOME) VALUES (1, 'Ana')",
                              "INSERT INTO cliente (ID, NOME) VALUES (2, 'Bia')",
                              "INSERT INTO contato (ID, IDCLIENTE, DATACONTATO) VALUES (10, 1, '2024-02-29')",
                              "INSERT INTO contato (ID, IDCLIENTE, DATACONTATO) VALUES (11, 1, '2024-03-01')",
                              "INSERT INTO contato (ID, IDCLIENTE, DATACONTATO) VALUES (12, 2, '2024-02-29')",
                              "INSERT INTO contato (ID, IDCLIENTE, DATACONTATO) VALUES (13, 2, '2023-02-28')",
                              "INSERT INTO cobranca (ID, IDCLIENTE, IDCONTATO, DATAVENCTO) VALUES (20, 1, 10, '2024-02-29')",
                              "INSERT INTO cobranca (ID, IDCLIENTE, IDCONTATO, DATAVENCTO) VALUES (21, 1, 10, '2024-03-29')",
                              "INSERT INTO cobranca (ID, IDCLIENTE, IDCONTATO, DATAVENCTO) VALUES (22, 2, 12, '2024-02-29')"})
            dm.zcFirebird->Executar(QString::fromUtf8(s));
        AbrirCliente(dm, 2);
        QCOMPARE(dm.tbCliente->RecordCount(), 1);
        QCOMPARE(dm.tbCliente->FieldByName(QStringLiteral("NOME")).asString(), QStringLiteral("Bia"));
        QCOMPARE(dm.tbContato->RecordCount(), 2);
        // Attendance 12 is dated 2024-02-29, later than 13's 2023-02-28, so it must be the current
        // record.
        QCOMPARE(dm.tbContato->FieldByName(QStringLiteral("ID")).asInteger(), 12);   // newest first
        QCOMPARE(dm.tbCobranca->RecordCount(), 1);
        // Opening a second client on the same module must replace client 2's rows with attendances
        // 10 and 11 and installments 20 and 21.
        AbrirCliente(dm, 1);
        QCOMPARE(dm.tbContato->RecordCount(), 2);
        QVERIFY(dm.tbContato->Locate(QStringLiteral("ID"), 10));
        QCOMPARE(dm.tbCobranca->RecordCount(), 2);
    }
};

QTEST_GUILESS_MAIN(TstClientes)
#include "tst_clientes.moc"
