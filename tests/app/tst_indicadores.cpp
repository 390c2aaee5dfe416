// What the main window reads from the stores: the day counters at the edges of "today", the task list of
// today and later, the tip of the day from climsg.sdb or the built-in texts, and the quick backup's
// destination.
#include "Verificacoes.h"
#include "agenda/Agenda.h"
#include "app/Indicadores.h"
#include "app/Inicializacao.h"
#include "common/Inifile.h"
#include "common/Dicas.h"
#include "data/TdmCliente.h"
#include "data/TdmClienteSQL.h"

#include <QtTest>

class TstIndicadores : public QObject {
    Q_OBJECT
    std::unique_ptr<PastaTeste> pasta;
    std::unique_ptr<MensagensGravadas> msgs;
    std::unique_ptr<ModulosCriados> modulos;
    const QDate hoje = QDate(2024, 2, 29);

private Q_SLOTS:
    void initTestCase()
    {
        pasta = std::make_unique<PastaTeste>();
        msgs = std::make_unique<MensagensGravadas>();
        modulos = std::make_unique<ModulosCriados>();
        VERIFICAR_INICIO(modulos->ok, *msgs);
        Conexao& c = *dmCliente()->zcFirebird;
        const QStringList sqls = {
            // Birthdays: same day and month in another year count; the day before and a null date do not.
            "INSERT INTO cliente (ID, NOME, DATANASCIMENTO) VALUES (1, 'Ana', '1992-02-29')",
            "INSERT INTO cliente (ID, NOME, DATANASCIMENTO) VALUES (2, 'Bia', '2024-02-28')",
            "INSERT INTO cliente (ID, NOME) VALUES (3, 'Caio')",
            "INSERT INTO contato (ID, IDCLIENTE, DATACONTATO) VALUES (10, 1, '2024-02-29')",
            "INSERT INTO contato (ID, IDCLIENTE, DATACONTATO) VALUES (11, 1, '2024-03-01')",
            "INSERT INTO contato (ID, IDCLIENTE, DATACONTATO) VALUES (12, 2, '2024-02-29')",
            "INSERT INTO contato (ID, IDCLIENTE, DATACONTATO) VALUES (13, 2, '2023-02-28')",
            // Today's attendances the agenda does not list: one whose client was deleted, one without a client.
            "INSERT INTO contato (ID, IDCLIENTE, DATACONTATO) VALUES (14, 99, '2024-02-29')",
            "INSERT INTO contato (ID, DATACONTATO) VALUES (15, '2024-02-29')",
            // Paid and pending installments both count.
            "INSERT INTO cobranca (ID, IDCLIENTE, IDCONTATO, DATAVENCTO, SITUACAO) VALUES (20, 1, 10, '2024-02-29', 'recebida')",
            "INSERT INTO cobranca (ID, IDCLIENTE, IDCONTATO, DATAVENCTO, SITUACAO) VALUES (21, 1, 10, '2024-02-29', 'pendente')",
            "INSERT INTO cobranca (ID, IDCLIENTE, IDCONTATO, DATAVENCTO, SITUACAO) VALUES (22, 1, 10, '2024-03-29', 'pendente')",
            // Done and open tasks both count.
            "INSERT INTO todo (ID, TIPO, DATA, CHK) VALUES (30, 'Ligar', '2024-02-29', 'True')",
            "INSERT INTO todo (ID, TIPO, DATA, CHK) VALUES (31, 'Pagar', '2024-02-29', 'False')",
            "INSERT INTO todo (ID, TIPO, DATA, CHK) VALUES (32, 'Ontem', '2024-02-28', 'False')",
        };
        for (const QString& s : sqls)
            c.Executar(s);
    }
    void cleanupTestCase()
    {
        modulos.reset();
        msgs.reset();
        pasta.reset();
    }

    void contadoresDoDia()
    {
        TdmCliente& dm = *dmCliente();
        QCOMPARE(AniversariantesDoDia(dm, hoje), 1);
        QCOMPARE(AtendimentosDoDia(dm, hoje), 2);
        QCOMPARE(ParcelasDoDia(dm, hoje), 2);
        QCOMPARE(TarefasDoDia(dm, hoje), 2);
        const QDate vazio(2024, 6, 1);
        QCOMPARE(AniversariantesDoDia(dm, vazio) + AtendimentosDoDia(dm, vazio) + ParcelasDoDia(dm, vazio)
                     + TarefasDoDia(dm, vazio), 0);
    }

    // The Agenda tile's badge counts exactly the day's items of the agenda.
    void seloContaOQueAAgendaLista()
    {
        TdmCliente& dm = *dmCliente();
        const QVector<ItemAgenda> itens = LerAgenda(*dm.zcFirebird, hoje, hoje);
        QCOMPARE(itens.size(), 2);
        QCOMPARE(AtendimentosDoDia(dm, hoje), int(itens.size()));
        QCOMPARE(ContarAgenda(*dm.zcFirebird, hoje, QDate(2024, 3, 1)), 3);
    }

    void tarefasDeHojeEmDiante()
    {
        TdmCliente& dm = *dmCliente();
        PrepararTarefas(dm, hoje);
        QVERIFY(dm.tbTodo->Active());
        QCOMPARE(dm.tbTodo->RecordCount(), 2);
    }

    void dicaDoMomento_data()
    {
        QTest::addColumn<QDateTime>("agora");
        QTest::addColumn<QString>("periodo");
        QTest::addColumn<QString>("titulo");
        QTest::newRow("11:59 de 10/02") << QDateTime(QDate(2025, 2, 10), QTime(11, 59)) << "M" << "Dica do Dia";
        QTest::newRow("18:00:00") << QDateTime(QDate(2025, 2, 10), QTime(18, 0, 0)) << "T" << "Dica da Tarde";
        QTest::newRow("18:00:01") << QDateTime(QDate(2025, 2, 10), QTime(18, 0, 1)) << "N" << "Dica da Noite";
        QTest::newRow("31/12 bissexto") << QDateTime(QDate(2024, 12, 31), QTime(15, 0)) << "T" << "Dica da Tarde";
    }
    void dicaDoMomento()
    {
        QFETCH(QDateTime, agora);
        QFETCH(QString, periodo);
        QFETCH(QString, titulo);
        const int dia = agora.date().dayOfYear();

        // From climsg.sdb: the enabled row of that day and period, unscrambled.
        const DicaDoDia banco = DicaDoMomento(dmClienteSQL(), agora);
        QCOMPARE(banco.periodo, periodo);
        QCOMPARE(banco.titulo, titulo);
        QString esperado, autor;
        for (const LinhaDica& l : DicasParaClimsg())
            if (l.dia == dia && l.tipo == periodo) {
                esperado = DesembaralhaDica(l.mensagem);
                autor = l.autor;
            }
        QCOMPARE(banco.texto, esperado);
        QCOMPARE(banco.autor, autor);

        // Without the tips file: the string table by day, or the fixed night text.
        const DicaDoDia offline = DicaDoMomento(nullptr, agora);
        QCOMPARE(offline.titulo, titulo);
        const QString linha = periodo == QLatin1String("N") ? kDicaNoite.toString()
                                                            : TextoTabela((periodo == QLatin1String("M") ? 3000 : 4000) + dia);
        QVERIFY(!linha.isEmpty());
        QCOMPARE(offline.texto + QLatin1Char('|') + offline.autor, linha);
    }

    void climsgIlegivel()
    {
        // A tips file without its table: the morning tip comes from the string table, never an error.
        PastaTeste outra;
        MensagensGravadas m;
        TdmClienteSQL sql(QStringLiteral("climsg_ilegivel"));
        VERIFICAR_INICIO(sql.DataModuleCreate(), m);
        sql.zcSQLiteMsg->Executar(QStringLiteral("DROP TABLE climsg"));
        const DicaDoDia d = DicaDoMomento(&sql, QDateTime(QDate(2025, 2, 10), QTime(11, 59)));
        QCOMPARE(d.texto + QLatin1Char('|') + d.autor, TextoTabela(3041));
        QCOMPARE(m.textos(QStringLiteral("erro")), QStringList());
    }

    void pastaDoBackupRapido()
    {
        QCOMPARE(PastaBackupRapido(), pasta->caminho());
        GravarIni(QStringLiteral("fenlor"), QStringLiteral("Backup"), QStringLiteral("Pasta"), QStringLiteral("/mnt/pendrive"));
        QCOMPARE(PastaBackupRapido(), pasta->caminho());   // Disco is not "1"
        GravarIni(QStringLiteral("fenlor"), QStringLiteral("Backup"), QStringLiteral("Disco"), QStringLiteral("1"));
        QCOMPARE(PastaBackupRapido(), QStringLiteral("/mnt/pendrive/"));
        QCOMPARE(ArquivoBackupRapido(QDateTime(QDate(2024, 3, 9), QTime(14, 5))), QStringLiteral("backup_kvg_090324_1405.zip"));
    }
};

QTEST_MAIN(TstIndicadores)
#include "tst_indicadores.moc"
