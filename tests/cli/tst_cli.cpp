// velora-cli init and info in an empty folder: the settings file, the three databases, and a second run
// that changes nothing and prints nothing. Afterwards a missing database is made only with init --create.
#include "TesteUtil.h"
#include "billing/Pix.h"
#include "data/Conexao.h"
#include "data/Esquema.h"

#include <QtTest>
#include <unistd.h>

class TstCli : public QObject {
    Q_OBJECT

    struct Saida { int codigo; QString out; QString err; };

    static Saida executar(const QStringList& args)
    {
        const QString cli = QCoreApplication::applicationDirPath() + QStringLiteral("/../src/cli/velora-cli");
        QProcess p;
        p.start(cli, args);
        if (!p.waitForFinished(120000))
            return {-1, {}, QStringLiteral("timeout")};
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }

    static QByteArray ler(const QString& caminho)
    {
        QFile f(caminho);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private Q_SLOTS:
    void initEmPastaVazia()
    {
        QTemporaryDir dir;
        const QString home = dir.path() + QStringLiteral("/velora");
        const Saida s = executar({QStringLiteral("--home"), home, QStringLiteral("init")});
        QVERIFY2(s.codigo == 0, qPrintable(s.err));
        QCOMPARE(s.err, QString());
        for (const char* f : {"rede.ini", "clientes.fdb", "clientes.sdb", "climsg.sdb"})
            QVERIFY2(QFile::exists(home + QLatin1Char('/') + QLatin1String(f)), f);
        QVERIFY(!QFile::exists(home + QStringLiteral("/fenlor.ini")));
        const QString rede = QString::fromUtf8(ler(home + QStringLiteral("/rede.ini")));
        QVERIFY(rede.contains(QStringLiteral("TipoConfig=mono")));
        QVERIFY(rede.contains(QStringLiteral("DatabaseFB=") + home + QStringLiteral("/clientes.fdb")));
        QVERIFY(rede.contains(QStringLiteral("Hostname=\r\n")));

        const QByteArray fdb = ler(home + QStringLiteral("/clientes.fdb"));
        const QByteArray sdb = ler(home + QStringLiteral("/clientes.sdb"));
        const Saida s2 = executar({QStringLiteral("--home"), home, QStringLiteral("init")});
        QCOMPARE(s2.codigo, 0);
        QCOMPARE(s2.out + s2.err, QString());
        QCOMPARE(ler(home + QStringLiteral("/clientes.sdb")), sdb);
        QCOMPARE(ler(home + QStringLiteral("/rede.ini")), rede.toUtf8());
        QCOMPARE(QFileInfo(home + QStringLiteral("/clientes.fdb")).size(), qint64(fdb.size()));

        const Saida info = executar({QStringLiteral("--home"), home, QStringLiteral("info")});
        QCOMPARE(info.codigo, 0);
        QVERIFY(info.out.contains(QStringLiteral("versão do esquema: %1").arg(kVersaoAtual)));
        QVERIFY(info.out.contains(QRegularExpression(QStringLiteral("MENSAGEM\\s*: 11"))));
        QVERIFY(info.out.contains(QRegularExpression(QStringLiteral("todo_tipo\\s*: 3"))));
        QVERIFY(info.out.contains(QRegularExpression(QStringLiteral("climsg\\s*: 1098"))));
    }

    void usuarioComumSemAcessoAoBloqueioComum()
    {
        // An ordinary user who cannot write Firebird's shared lock folder still opens a local database.
        if (::geteuid() != 0)
            QSKIP("needs root to run the program as another user");
        if (QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
            QSKIP("setpriv not installed");
        QFileInfo lock(QStringLiteral("/tmp/firebird"));
        if (!lock.exists() || lock.ownerId() == 65534)
            QSKIP("the shared lock folder is not restricted here");
        QTemporaryDir dir;
        QFile::setPermissions(dir.path(), QFile::Permissions(0x7777));
        const QString cli = QCoreApplication::applicationDirPath() + QStringLiteral("/../src/cli/velora-cli");
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("FIREBIRD_LOCK"));
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        env.insert(QStringLiteral("HOME"), dir.path());
        p.setProcessEnvironment(env);
        p.start(QStringLiteral("setpriv"), {QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"), QStringLiteral("--clear-groups"),
                                            cli, QStringLiteral("--home"), dir.path() + QStringLiteral("/v"), QStringLiteral("init")});
        QVERIFY(p.waitForFinished(120000));
        QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
        QVERIFY(QFile::exists(dir.path() + QStringLiteral("/v/clientes.fdb")));
    }

    // Fault: after the first start, a missing clientes.fdb (renamed, or on a mount point not mounted) was
    // silently replaced by an empty one.
    void initComBancoQueFalta_data()
    {
        QTest::addColumn<QString>("arquivo");
        QTest::addColumn<bool>("criar");
        QTest::newRow("clientes.fdb sem --create") << QStringLiteral("clientes.fdb") << false;
        QTest::newRow("clientes.fdb com --create") << QStringLiteral("clientes.fdb") << true;
        QTest::newRow("clientes.sdb sem --create") << QStringLiteral("clientes.sdb") << false;
        QTest::newRow("clientes.sdb com --create") << QStringLiteral("clientes.sdb") << true;
    }
    void initComBancoQueFalta()
    {
        QFETCH(QString, arquivo);
        QFETCH(bool, criar);
        QTemporaryDir dir;
        const QString home = dir.path() + QStringLiteral("/velora");
        QCOMPARE(executar({QStringLiteral("--home"), home, QStringLiteral("init")}).codigo, 0);
        const QString caminho = home + QLatin1Char('/') + arquivo;
        QVERIFY(QFile::rename(caminho, caminho + QStringLiteral(".antigo")));

        QStringList args{QStringLiteral("--home"), home, QStringLiteral("init")};
        if (criar)
            args << QStringLiteral("--create");
        const Saida s = executar(args);
        if (criar) {
            QVERIFY2(s.codigo == 0, qPrintable(s.err));
            QCOMPARE(s.err, QString());
            QVERIFY(QFile::exists(caminho));
            const Saida info = executar({QStringLiteral("--home"), home, QStringLiteral("info")});
            QCOMPARE(info.codigo, 0);
            QCOMPARE(info.out.count(QStringLiteral("versão do esquema:")), 2);   // both stores open, the new one too
        } else {
            QCOMPARE(s.codigo, 1);
            QVERIFY2(s.err.contains(QStringLiteral("Banco de dados não encontrado: ") + caminho), qPrintable(s.err));
            QVERIFY2(s.err.contains(QStringLiteral("Banco de dados não aberto: ") + caminho), qPrintable(s.err));
            QVERIFY(!QFile::exists(caminho));
        }
    }

    void erroDeBancoSaiComFalha()
    {
        QTemporaryDir dir;
        QFile f(dir.filePath(QStringLiteral("rede.ini")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[Config]\r\nDatabaseFB=/nao/existe/clientes.fdb\r\nHostname=\r\n");
        f.close();
        const Saida s = executar({QStringLiteral("--home"), dir.path(), QStringLiteral("init")});
        QCOMPARE(s.codigo, 1);
        QVERIFY2(s.err.contains(QStringLiteral("não foi encontrado")), qPrintable(s.err));
    }

    // pix --parcela: the charge of an open installment from the store's amount and GUID, or the reason there
    // is none on standard error with exit code 1.
    void pixDaParcela()
    {
        PrepararFirebird();
        QTemporaryDir dir;
        const QString home = dir.path() + QStringLiteral("/velora");
        QCOMPARE(executar({QStringLiteral("--home"), home, QStringLiteral("init")}).codigo, 0);
        const QString guid = QStringLiteral("3f2b8c1e-9d4a-4b7e-8f00-1a2b3c4d5e6f");
        {
            Conexao c(QStringLiteral("pix"), Motor::Firebird);
            c.setBanco(home + QStringLiteral("/clientes.fdb"));
            c.Conectar();
            const QString sql = QStringLiteral("INSERT INTO COBRANCA (ID, VALOR, GUID_COBRANCA, SITUACAO) VALUES (:id, :v, :g, :s)");
            c.Executar(sql, {{"id", 1}, {"v", 80.0}, {"g", guid}, {"s", QStringLiteral("pendente")}});
            c.Executar(sql, {{"id", 2}, {"v", 50.0}, {"g", guid}, {"s", QStringLiteral("recebida")}});
            // Only the exact "recebida" counts as received.
            c.Executar(sql, {{"id", 3}, {"v", 1234.56}, {"g", QVariant()}, {"s", QStringLiteral("Recebida")}});
            c.Desconectar();
        }
        auto pix = [&](const QString& parcela) {
            return executar({QStringLiteral("--home"), home, QStringLiteral("pix"), QStringLiteral("--parcela"), parcela});
        };
        const Saida semChave = pix(QStringLiteral("1"));
        QCOMPARE(semChave.codigo, 1);
        QCOMPARE(semChave.out, QString());
        QVERIFY2(semChave.err.contains(QStringLiteral("Chave Pix não configurada")), qPrintable(semChave.err));

        QFile ini(home + QStringLiteral("/fenlor.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[Pix]\r\nChave=(11) 98765-4321\r\nTipoChave=telefone\r\nRecebedor=Padaria Central\r\nCidade=Recife\r\n");
        ini.close();
        const struct {
            const char* parcela;
            int codigo;
            QString saida;    // standard output, or a part of standard error when the code is 1
        } casos[] = {
            {"1", 0, PayloadPix({QStringLiteral("+5511987654321"), QStringLiteral("Padaria Central"), QStringLiteral("Recife"), 8000, guid})},
            {"3", 0, PayloadPix({QStringLiteral("+5511987654321"), QStringLiteral("Padaria Central"), QStringLiteral("Recife"), 123456, {}})},
            {"2", 1, QStringLiteral("Parcela já recebida")},
            {"99", 1, QStringLiteral("Parcela não encontrada: 99")},
            {"abc", 1, QStringLiteral("Parcela inválida")},
            {"", 1, QStringLiteral("Parcela inválida")},
        };
        for (const auto& caso : casos) {
            const Saida s = pix(QLatin1String(caso.parcela));
            QVERIFY2(s.codigo == caso.codigo, qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(caso.parcela), s.err)));
            if (caso.codigo == 0) {
                QCOMPARE(s.out, caso.saida + QLatin1Char('\n'));
                QCOMPARE(s.err, QString());
            } else {
                QCOMPARE(s.out, QString());
                QVERIFY2(s.err.contains(caso.saida), qPrintable(s.err));
            }
        }
        // The amount and the identifier came from the store.
        QVERIFY(casos[0].saida.contains(QStringLiteral("540580.00")) && casos[0].saida.contains(QStringLiteral("0525") + TxidPix(guid)));
        QVERIFY(casos[1].saida.contains(QStringLiteral("54071234.56")) && casos[1].saida.contains(QStringLiteral("0503***")));
    }
};

QTEST_GUILESS_MAIN(TstCli)
#include "tst_cli.moc"
