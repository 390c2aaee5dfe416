// The first start and every start after it. Missing databases are made only on the first start in a program
// folder; afterwards a missing one (a renamed file, an empty mount point) is asked about with "Não" as the
// default, and a damaged one is reported in Portuguese and left as it is. One Velora per program folder, and
// SIGTERM ends the program even while a message box waits for an answer (the real `velora` binary).
#include "LojasTeste.h"
#include "Verificacoes.h"
#include "app/Inicializacao.h"
#include "common/Inifile.h"
#include "data/TdmCliente.h"
#include "data/TdmClienteSQL.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QtTest>

#include <csignal>

namespace {

const QStringList kArquivos{QStringLiteral("clientes.fdb"), QStringLiteral("clientes.sdb"), QStringLiteral("climsg.sdb")};

// A program folder that has been started before: the three databases and the default rede.ini.
bool instalar(const PastaTeste& p)
{
    for (const QString& a : kArquivos)
        if (!QFile::copy(ModeloLojas().filePath(a), p.caminho(a)))
            return false;
    GarantirRedeIni();
    return true;
}

QByteArray ler(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool gravar(const QString& caminho, const QByteArray& bytes)
{
    QFile f(caminho);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QVector<MensagemGravada> doTipo(const MensagensGravadas& msgs, const QString& tipo)
{
    QVector<MensagemGravada> r;
    for (const MensagemGravada& m : msgs.mensagens)
        if (m.tipo == tipo)
            r << m;
    return r;
}

// The real program, started on a program folder of a test.
struct Velora {
    QProcess processo;
    QByteArray erros;   // standard error so far

    explicit Velora(const QString& pasta)
    {
        processo.setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/../src/app/velora"));
        processo.setArguments({QStringLiteral("--home"), pasta});
        processo.setProcessEnvironment(QProcessEnvironment::systemEnvironment());   // offscreen, from CTest
        processo.start();
    }
    ~Velora()
    {
        if (processo.state() != QProcess::NotRunning) {
            processo.kill();
            processo.waitForFinished(10000);
        }
    }
    bool disse(const QString& texto)
    {
        erros += processo.readAllStandardError();
        return QString::fromLocal8Bit(erros).contains(texto);
    }
    void terminar() { ::kill(pid_t(processo.processId()), SIGTERM); }
};

// The process id in a QLockFile (its first line), 0 when there is none.
qint64 donoDaTrava(const QString& pasta)
{
    return ler(pasta + QStringLiteral("velora.lock")).split('\n').value(0).toLongLong();
}

} // namespace

class TstPrimeiroInicio : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { QVERIFY(!dmCliente() && !dmClienteSQL()); }
    void cleanup() { DestruirModulos(); }

    void primeiroInicioCriaOsBancos()
    {
        PastaTeste p;
        MensagensGravadas msgs;
        VERIFICAR_INICIO(CriarModulos(), msgs);
        QVERIFY(dmCliente() && dmClienteSQL());
        for (const QString& a : kArquivos)
            QVERIFY2(QFile::exists(p.caminho(a)), qPrintable(a));
        QCOMPARE(LerIni(QStringLiteral("rede"), QStringLiteral("Config"), QStringLiteral("DatabaseFB")), p.caminho(QStringLiteral("clientes.fdb")));
        QVERIFY(doTipo(msgs, QStringLiteral("pergunta")).isEmpty());
        QVERIFY(msgs.textos(QStringLiteral("erro")).isEmpty());
    }

    // Fault: with rede.ini in place, a missing clientes.fdb was silently replaced by an empty one, and the
    // quick backup and the sync went on with the wrong store.
    void bancoQueFaltaPergunta_data()
    {
        QTest::addColumn<QString>("arquivo");   // the missing file, in the program folder
        QTest::addColumn<bool>("montagem");     // rede.ini names it in an empty folder (a mount point not mounted)
        QTest::addColumn<bool>("sim");          // the answer
        QTest::newRow("clientes.fdb renomeado, Não") << QStringLiteral("clientes.fdb") << false << false;
        QTest::newRow("clientes.fdb renomeado, Sim") << QStringLiteral("clientes.fdb") << false << true;
        QTest::newRow("ponto de montagem vazio, Não") << QStringLiteral("dados/clientes.fdb") << true << false;
        QTest::newRow("ponto de montagem vazio, Sim") << QStringLiteral("dados/clientes.fdb") << true << true;
        QTest::newRow("clientes.sdb renomeado, Não") << QStringLiteral("clientes.sdb") << false << false;
        QTest::newRow("clientes.sdb renomeado, Sim") << QStringLiteral("clientes.sdb") << false << true;
    }
    void bancoQueFaltaPergunta()
    {
        QFETCH(QString, arquivo);
        QFETCH(bool, montagem);
        QFETCH(bool, sim);
        PastaTeste p;
        QVERIFY(instalar(p));
        const QString caminho = p.caminho(arquivo);
        if (montagem) {
            QVERIFY(QDir().mkpath(QFileInfo(caminho).path()));
            GravarIni(QStringLiteral("rede"), QStringLiteral("Config"), QStringLiteral("DatabaseFB"), caminho);
        } else {
            QVERIFY(QFile::rename(caminho, caminho + QStringLiteral(".renomeado")));
        }
        const bool firebird = arquivo.endsWith(QLatin1String(".fdb"));

        MensagensGravadas msgs;
        msgs.respostas = {sim ? 1 : 0};
        const bool ok = CriarModulos();

        const auto perguntas = doTipo(msgs, QStringLiteral("pergunta"));
        QCOMPARE(perguntas.size(), 1);
        QCOMPARE(perguntas[0].texto.section(QLatin1Char('\r'), 0, 0), QStringLiteral("Banco de dados não encontrado: ") + caminho);
        QCOMPARE(perguntas[0].titulo, QStringLiteral("Banco de dados"));
        QCOMPARE(perguntas[0].legendas, (QStringList{"&Sim", "&Não"}));
        QCOMPARE(perguntas[0].padrao, 1);
        ModuloDados* modulo = firebird ? static_cast<ModuloDados*>(dmCliente()) : dmClienteSQL();
        ModuloDados* outro = firebird ? static_cast<ModuloDados*>(dmClienteSQL()) : dmCliente();
        QVERIFY(outro);   // the other store opens as always
        if (sim) {
            VERIFICAR_INICIO(ok, msgs);
            QVERIFY(modulo);
            QVERIFY(QFile::exists(caminho));
            QCOMPARE(modulo->conexaoPrincipal().ValorUnico(QStringLiteral("SELECT COUNT(*) FROM cliente")).toInt(), 0);
            QVERIFY(modulo->dataset(QStringLiteral("tbPerfil"))->Active());
        } else {
            // Nothing made, one message, and the program goes on without that store.
            QVERIFY(!ok);
            QVERIFY(!modulo);
            QVERIFY(!QFile::exists(caminho));
            const QStringList erros = msgs.textos(QStringLiteral("erro"));
            QCOMPARE(erros.size(), 1);
            QVERIFY2(erros[0].startsWith(QStringLiteral("Banco de dados não aberto: ") + caminho), qPrintable(erros[0]));
            QCOMPARE(msgs.mensagens.size(), 2);
        }
        if (!montagem)
            QCOMPARE(ler(caminho + QStringLiteral(".renomeado")), ler(ModeloLojas().filePath(arquivo)));
    }

    // Fault: a damaged clientes.fdb was reported as "não foi encontrado", and a clientes.sdb that is not
    // SQLite in the driver's English ("file is not a database"). Both are reported as damaged and left alone.
    void arquivoDanificado_data()
    {
        QTest::addColumn<QString>("arquivo");
        QTest::addColumn<QByteArray>("conteudo");
        QByteArray aleatorio(256 * 1024, Qt::Uninitialized);
        QRandomGenerator gerador(20240611);
        gerador.fillRange(reinterpret_cast<quint32*>(aleatorio.data()), aleatorio.size() / int(sizeof(quint32)));
        const QByteArray fdb = ler(ModeloLojas().filePath(QStringLiteral("clientes.fdb")));
        const QByteArray sdb = ler(ModeloLojas().filePath(QStringLiteral("clientes.sdb")));
        QTest::newRow("clientes.fdb com bytes aleatórios") << QStringLiteral("clientes.fdb") << aleatorio;
        QTest::newRow("clientes.fdb truncado") << QStringLiteral("clientes.fdb") << fdb.left(fdb.size() / 3);
        QTest::newRow("clientes.sdb que é uma planilha") << QStringLiteral("clientes.sdb") << QByteArray("NOME;TELEFONE\r\nMaria;5555-1234\r\n");
        QTest::newRow("clientes.sdb com bytes aleatórios") << QStringLiteral("clientes.sdb") << aleatorio.left(8192);
        QTest::newRow("clientes.sdb truncado") << QStringLiteral("clientes.sdb") << sdb.left(sdb.size() / 5);
        QTest::newRow("climsg.sdb que não é SQLite") << QStringLiteral("climsg.sdb") << QByteArray("dicas do dia\n");
    }
    void arquivoDanificado()
    {
        QFETCH(QString, arquivo);
        QFETCH(QByteArray, conteudo);
        PastaTeste p;
        QVERIFY(instalar(p));
        QVERIFY(gravar(p.caminho(arquivo), conteudo));
        MensagensGravadas msgs;
        msgs.respostas = {1, 1};   // a question would be answered "Sim": none may come
        QVERIFY(!CriarModulos());

        QVERIFY(doTipo(msgs, QStringLiteral("pergunta")).isEmpty());
        const QStringList erros = msgs.textos(QStringLiteral("erro"));
        QCOMPARE(erros.size(), 1);
        QVERIFY2(erros[0].contains(QStringLiteral("danificado")), qPrintable(erros[0]));
        QVERIFY2(erros[0].contains(p.caminho(arquivo)), qPrintable(erros[0]));
        QVERIFY2(erros[0].contains(QStringLiteral("Nada foi alterado")), qPrintable(erros[0]));
        for (const char* ingles : {"file is not a database", "malformed", "I/O error", "not a valid database", "Unable to"})
            QVERIFY2(!erros[0].contains(QLatin1String(ingles), Qt::CaseInsensitive), qPrintable(erros[0]));
        QCOMPARE(ler(p.caminho(arquivo)), conteudo);
        const bool firebird = arquivo.endsWith(QLatin1String(".fdb"));
        QVERIFY(firebird ? !dmCliente() : !dmClienteSQL());
        QVERIFY(firebird ? dmClienteSQL() != nullptr : dmCliente() != nullptr);
        QCOMPARE(QDir(p.caminho()).entryList(QDir::Files).size(), 4);   // the three databases and rede.ini
    }

    void umVeloraPorPasta()
    {
        PastaTeste p;
        auto primeiro = std::make_unique<InstanciaUnica>(p.caminho());
        QVERIFY(primeiro->Obter());
        QSignalSpy pedidos(primeiro.get(), &InstanciaUnica::mostrarPedido);

        InstanciaUnica segundo(p.caminho());
        QVERIFY(!segundo.Obter());
        QVERIFY(segundo.PedirParaMostrar());
        QTRY_COMPARE_WITH_TIMEOUT(pedidos.size(), 1, 10000);

        PastaTeste outra;   // another program folder is another Velora
        InstanciaUnica deOutraPasta(outra.caminho());
        QVERIFY(deOutraPasta.Obter());

        primeiro.reset();
        QVERIFY(!QFile::exists(p.caminho(QStringLiteral("velora.lock"))));
        InstanciaUnica depois(p.caminho());
        QVERIFY(depois.Obter());
    }

    // Fault: a second start on the embedded store said "está em uso", then one box per dataset, then showed
    // an empty main window.
    void segundoVeloraNaMesmaPasta()
    {
        PastaTeste p;
        Velora primeiro(p.caminho());
        QVERIFY(primeiro.processo.waitForStarted());
        QTRY_COMPARE_WITH_TIMEOUT(donoDaTrava(p.caminho()), primeiro.processo.processId(), 60000);

        Velora segundo(p.caminho());
        QTRY_VERIFY2_WITH_TIMEOUT(segundo.disse(QStringLiteral("O Velora já está aberto nesta pasta")), segundo.erros.constData(), 60000);
        QVERIFY(!segundo.disse(QStringLiteral("em uso")));
        // Its box waits for an answer; SIGTERM ends it.
        segundo.terminar();
        QVERIFY(segundo.processo.waitForFinished(30000));
        QCOMPARE(segundo.processo.exitStatus(), QProcess::NormalExit);
        QCOMPARE(segundo.processo.exitCode(), 0);
        QCOMPARE(donoDaTrava(p.caminho()), primeiro.processo.processId());
        QCOMPARE(primeiro.processo.state(), QProcess::Running);

        primeiro.terminar();
        QVERIFY(primeiro.processo.waitForFinished(60000));
        QCOMPARE(primeiro.processo.exitStatus(), QProcess::NormalExit);
        QCOMPARE(primeiro.processo.exitCode(), 0);
        QVERIFY(!QFile::exists(p.caminho(QStringLiteral("velora.lock"))));
    }

    // Fault: SIGTERM (or SIGINT) at the idle main window, with the stores open, hung for ever in the embedded
    // engine's detach.
    void sinalComAJanelaAberta_data()
    {
        QTest::addColumn<int>("sinal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
    }
    void sinalComAJanelaAberta()
    {
        QFETCH(int, sinal);
        PastaTeste p;
        qputenv("VELORA_AVISAR_OCIOSO", "1");
        Velora v(p.caminho());
        qunsetenv("VELORA_AVISAR_OCIOSO");
        QTRY_VERIFY2_WITH_TIMEOUT(v.disse(QStringLiteral("janela ociosa")), v.erros.constData(), 60000);
        ::kill(pid_t(v.processo.processId()), sinal);
        QVERIFY(v.processo.waitForFinished(30000));
        QCOMPARE(v.processo.exitStatus(), QProcess::NormalExit);
        QCOMPARE(v.processo.exitCode(), 0);
        QVERIFY(!QFile::exists(p.caminho(QStringLiteral("velora.lock"))));
        // The store closed cleanly: another program opens it at once.
        Conexao c(QStringLiteral("depoisDoSinal"), Motor::Firebird);
        c.setBanco(p.caminho(QStringLiteral("clientes.fdb")));
        c.Conectar();
        QCOMPARE(c.ValorUnico(QStringLiteral("SELECT COUNT(*) FROM PERFIL")).toInt(), 1);
    }

    // Fault: a SIGTERM sent while a start-up message box was up was lost.
    void sigtermComAPrimeiraPerguntaNaTela()
    {
        PastaTeste p;
        QVERIFY(instalar(p));
        const QString fdb = p.caminho(QStringLiteral("clientes.fdb"));
        QVERIFY(QFile::rename(fdb, fdb + QStringLiteral(".renomeado")));
        Velora v(p.caminho());
        QTRY_VERIFY2_WITH_TIMEOUT(v.disse(QStringLiteral("Banco de dados não encontrado: ") + fdb), v.erros.constData(), 60000);
        v.terminar();
        QVERIFY(v.processo.waitForFinished(30000));
        QCOMPARE(v.processo.exitStatus(), QProcess::NormalExit);
        QCOMPARE(v.processo.exitCode(), 0);
        QVERIFY(!QFile::exists(fdb));
        QVERIFY(!v.disse(QStringLiteral("Banco de dados não aberto")));   // nothing more is asked or shown
        QVERIFY(!QFile::exists(p.caminho(QStringLiteral("velora.lock"))));
    }

    void travaDeUmVeloraQueCaiu()
    {
        PastaTeste p;
        QVERIFY(instalar(p));
        {
            Velora caiu(p.caminho());
            QTRY_COMPARE_WITH_TIMEOUT(donoDaTrava(p.caminho()), caiu.processo.processId(), 60000);
            caiu.processo.kill();
            QVERIFY(caiu.processo.waitForFinished(10000));
        }
        QVERIFY(QFile::exists(p.caminho(QStringLiteral("velora.lock"))));
        Velora depois(p.caminho());
        QTRY_COMPARE_WITH_TIMEOUT(donoDaTrava(p.caminho()), depois.processo.processId(), 60000);
        QVERIFY(!depois.disse(QStringLiteral("já está aberto")));
        depois.terminar();
        QVERIFY(depois.processo.waitForFinished(60000));
        QCOMPARE(depois.processo.exitStatus(), QProcess::NormalExit);
    }
};

QTEST_GUILESS_MAIN(TstPrimeiroInicio)
#include "tst_primeiro_inicio.moc"
