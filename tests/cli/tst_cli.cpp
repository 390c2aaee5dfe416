// velora-cli init and info in an empty folder: the settings file, the three databases, and a second run
// that changes nothing and prints nothing. Afterwards a missing database is made only with init --create.
#include "FerramentasTeste.h"
#include "TesteUtil.h"
#include "billing/Pix.h"
#include "data/Conexao.h"
#include "data/Esquema.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

// Each slot runs the velora-cli binary as a child process against a fresh QTemporaryDir home, then
// checks its exit code, its standard output and error, and the files or rows it left behind.
// Several slots also seed or read the stores directly through Conexao, always closing that
// connection before the program runs again.
class TstCli : public QObject {
    Q_OBJECT

    struct Saida { int codigo; QString out; QString err; };

    // Runs the program with the given arguments and waits up to 120000 ms, which is two minutes. A
    // run that does not finish in time comes back as code -1 with "timeout" in err, so callers
    // that check codigo fail instead of hanging. Both streams are decoded as UTF-8 only after the
    // process has ended.
    static Saida executar(const QStringList& args)
    {
        // The program is found relative to the test binary's own folder, so the test only works
        // from a build tree where src/cli sits one level above it.
        const QString cli = QCoreApplication::applicationDirPath() + QStringLiteral("/../src/cli/velora-cli");
        QProcess p;
        p.start(cli, args);
        if (!p.waitForFinished(120000))
            return {-1, {}, QStringLiteral("timeout")};
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }

    // Reads a whole file at once. A file that cannot be opened yields an empty QByteArray, so a
    // comparison against a missing file sees empty contents instead of an error.
    static QByteArray ler(const QString& caminho)
    {
        QFile f(caminho);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private Q_SLOTS:
    void initEmPastaVazia()
    {
        QTemporaryDir dir;
        // The home is a subfolder that does not exist yet, so init must create the folder itself
        // before writing anything into it.
        const QString home = dir.path() + QStringLiteral("/velora");
        const Saida s = executar({QStringLiteral("--home"), home, QStringLiteral("init")});
        QVERIFY2(s.codigo == 0, qPrintable(s.err));
        // A clean first run writes nothing to standard error.
        QCOMPARE(s.err, QString());
        // One init must leave the settings file and all three databases in the home.
        for (const char* f : {"rede.ini", "clientes.fdb", "clientes.sdb", "climsg.sdb"})
            QVERIFY2(QFile::exists(home + QLatin1Char('/') + QLatin1String(f)), f);
        // init never writes fenlor.ini. That file only exists when it is written by hand, as
        // pixDaParcela does.
        QVERIFY(!QFile::exists(home + QStringLiteral("/fenlor.ini")));
        const QString rede = QString::fromUtf8(ler(home + QStringLiteral("/rede.ini")));
        QVERIFY(rede.contains(QStringLiteral("TipoConfig=mono")));
        QVERIFY(rede.contains(QStringLiteral("DatabaseFB=") + home + QStringLiteral("/clientes.fdb")));
        // The host name key is present but empty and ends with CRLF, so this also checks the
        // Windows line endings.
        QVERIFY(rede.contains(QStringLiteral("Hostname=\r\n")));

        // These snapshots are taken before the second init, to show that the second run rewrites
        // nothing.
        const QByteArray fdb = ler(home + QStringLiteral("/clientes.fdb"));
        const QByteArray sdb = ler(home + QStringLiteral("/clientes.sdb"));
        const Saida s2 = executar({QStringLiteral("--home"), home, QStringLiteral("init")});
        QCOMPARE(s2.codigo, 0);
        // The second run must print nothing at all, on either stream.
        QCOMPARE(s2.out + s2.err, QString());
        QCOMPARE(ler(home + QStringLiteral("/clientes.sdb")), sdb);
        QCOMPARE(ler(home + QStringLiteral("/rede.ini")), rede.toUtf8());
        // The SQLite store and the settings file are held byte for byte, but the Firebird file
        // only to its size.
        QCOMPARE(QFileInfo(home + QStringLiteral("/clientes.fdb")).size(), qint64(fdb.size()));

        const Saida info = executar({QStringLiteral("--home"), home, QStringLiteral("info")});
        QCOMPARE(info.codigo, 0);
        // info prints the schema version from kVersaoAtual and named row counts. These exact
        // counts are what a fresh init leaves behind.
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
        // If the lock folder is missing, or belongs to that owner id, there is no restricted
        // folder to test against, so the slot skips.
        if (!lock.exists() || lock.ownerId() == 65534)
            QSKIP("the shared lock folder is not restricted here");
        QTemporaryDir dir;
        // With Qt's permission flags, this value grants read, write and execute to owner, user,
        // group and others. The unprivileged account can then create the v subfolder inside a
        // temporary folder that root owns.
        QFile::setPermissions(dir.path(), QFile::Permissions(0x7777));
        const QString cli = QCoreApplication::applicationDirPath() + QStringLiteral("/../src/cli/velora-cli");
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Removing these variables and pointing HOME at the temporary folder keeps the child from
        // inheriting a lock location or runtime folder chosen for root.
        env.remove(QStringLiteral("FIREBIRD_LOCK"));
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        env.insert(QStringLiteral("HOME"), dir.path());
        p.setProcessEnvironment(env);
        // setpriv switches the real and effective user and group, and clears supplementary groups,
        // before it starts init. The whole program therefore runs as that account, with its home
        // under the open temporary folder.
        p.start(QStringLiteral("setpriv"), {QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"), QStringLiteral("--clear-groups"),
                                            cli, QStringLiteral("--home"), dir.path() + QStringLiteral("/v"), QStringLiteral("init")});
        QVERIFY(p.waitForFinished(120000));
        // On failure, the child's standard error becomes the assertion message.
        QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
        QVERIFY(QFile::exists(dir.path() + QStringLiteral("/v/clientes.fdb")));
    }

    // Fault: after the first start, a missing clientes.fdb (renamed, or on a mount point not mounted) was
    // silently replaced by an empty one.
    void initComBancoQueFalta_data()
    {
        // Each row names one database to move away after a first init. It then runs init either
        // with or without --create.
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
        // The file is renamed rather than deleted. rede.ini and the other store stay in place, so
        // only the named file is missing when init runs again.
        QVERIFY(QFile::rename(caminho, caminho + QStringLiteral(".antigo")));

        QStringList args{QStringLiteral("--home"), home, QStringLiteral("init")};
        if (criar)
            args << QStringLiteral("--create");
        const Saida s = executar(args);
        // With --create, the missing store is made anew, the run exits 0, and nothing reaches
        // standard error.
        if (criar) {
            QVERIFY2(s.codigo == 0, qPrintable(s.err));
            QCOMPARE(s.err, QString());
            QVERIFY(QFile::exists(caminho));
            const Saida info = executar({QStringLiteral("--home"), home, QStringLiteral("info")});
            QCOMPARE(info.codigo, 0);
            QCOMPARE(info.out.count(QStringLiteral("versão do esquema:")), 2);   // both stores open, the new one too
        } else {
            // Without --create, init exits 1 and names the path in two messages, not found and not
            // opened. It leaves no new file at that path.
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
        // DatabaseFB points into a folder that does not exist, while the home itself already
        // exists as the temporary folder. init must report the missing database rather than create
        // it.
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
            // The connection lives in its own scope, so it is closed before the program runs.
            // backupVerifyRestore shows the embedded engine refusing a second program while a
            // connection holds the database.
            Conexao c(QStringLiteral("pix"), Motor::Firebird);
            c.setBanco(home + QStringLiteral("/clientes.fdb"));
            c.Conectar();
            const QString sql = QStringLiteral("INSERT INTO COBRANCA (ID, VALOR, GUID_COBRANCA, SITUACAO) VALUES (:id, :v, :g, :s)");
            // Installment 1 is pending for 80.0 with a GUID. Installment 2 is already received.
            // Installment 3 has a differently cased status, no GUID and 1234.56.
            c.Executar(sql, {{"id", 1}, {"v", 80.0}, {"g", guid}, {"s", QStringLiteral("pendente")}});
            c.Executar(sql, {{"id", 2}, {"v", 50.0}, {"g", QStringLiteral("4a3c9d2f-0e5b-4c8f-9a11-2b3c4d5e6f70")}, {"s", QStringLiteral("recebida")}});
            // Only the exact "recebida" counts as received.
            c.Executar(sql, {{"id", 3}, {"v", 1234.56}, {"g", QVariant()}, {"s", QStringLiteral("Recebida")}});
            c.Desconectar();
        }
        auto pix = [&](const QString& parcela) {
            return executar({QStringLiteral("--home"), home, QStringLiteral("pix"), QStringLiteral("--parcela"), parcela});
        };
        // Before any fenlor.ini exists, even a payable installment fails with exit 1 and leaves
        // standard output empty.
        const Saida semChave = pix(QStringLiteral("1"));
        QCOMPARE(semChave.codigo, 1);
        QCOMPARE(semChave.out, QString());
        QVERIFY2(semChave.err.contains(QStringLiteral("Chave Pix não configurada")), qPrintable(semChave.err));

        QFile ini(home + QStringLiteral("/fenlor.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        // The key is written as a formatted phone number. The expected payloads carry it as
        // +5511987654321, so the program must turn the written form into that one before building
        // the charge.
        ini.write("[Pix]\r\nChave=(11) 98765-4321\r\nTipoChave=telefone\r\nRecebedor=Padaria Central\r\nCidade=Recife\r\n");
        ini.close();
        // Each case pairs an installment argument with its expected exit code and text. PayloadPix
        // takes the amount in cents: 80.0 becomes 8000 and 1234.56 becomes 123456. Installment 3
        // passes an empty identifier because its row has no GUID. Installment 3 succeeds even
        // though its status reads like the received one.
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
        // Each case runs in turn. A wrong exit code reports the installment argument together with
        // standard error, which makes a failing case easy to tell apart.
        for (const auto& caso : casos) {
            const Saida s = pix(QLatin1String(caso.parcela));
            QVERIFY2(s.codigo == caso.codigo, qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(caso.parcela), s.err)));
            if (caso.codigo == 0) {
                // A successful run prints the payload followed by one newline, and writes nothing
                // on standard error.
                QCOMPARE(s.out, caso.saida + QLatin1Char('\n'));
                QCOMPARE(s.err, QString());
            } else {
                // Every refusal leaves standard output empty and puts the reason on standard
                // error.
                QCOMPARE(s.out, QString());
                QVERIFY2(s.err.contains(caso.saida), qPrintable(s.err));
            }
        }
        // The amount and the identifier came from the store.
        QVERIFY(casos[0].saida.contains(QStringLiteral("540580.00")) && casos[0].saida.contains(QStringLiteral("0525") + TxidPix(guid)));
        // For installment 3 the amount field is 54 07 1234.56. With no GUID, field 05 holds the
        // three characters ***.
        QVERIFY(casos[1].saida.contains(QStringLiteral("54071234.56")) && casos[1].saida.contains(QStringLiteral("0503***")));
    }

    // clientes exportar-csv in one folder and importar-csv in another: 1,000 clients with accents, quotes,
    // ";" and line breaks come back with every imported column as it was. Then a file with a refused line
    // and a bad date: the summary names both lines and the exit code is 1.
    void clientesCsvIdaEVolta()
    {
        PrepararFirebird();
        QTemporaryDir dir;
        // Two separate homes are each initialised, so the import lands in a store that shares
        // nothing with the export.
        const QString origem = dir.path() + QStringLiteral("/origem"), destino = dir.path() + QStringLiteral("/destino");
        for (const QString& home : {origem, destino})
            QCOMPARE(executar({QStringLiteral("--home"), home, QStringLiteral("init")}).codigo, 0);
        // These are the compared columns. The insert binds them in this order, and linhas reads
        // them back in the same order.
        const char* const colunas = "NOME, CODIGO, SITUACAO, CELULAR, ENDERECO, ENDNUMERO, ENDCOMPLEMENTO, CIDADE, EMAIL, "
                                    "DATACADASTRO, DATANASCIMENTO, TIPOPESSOA, OBSERVACOES";
        // Opens a home's Firebird store under its own connection name and returns it owned by a
        // unique_ptr. The caller then disconnects it when done.
        auto banco = [](const QString& home, const QString& nome) {
            auto c = std::make_unique<Conexao>(nome, Motor::Firebird);
            c->setBanco(home + QStringLiteral("/clientes.fdb"));
            c->Conectar();
            return c;
        };
        // Reads every client as one string per row, with the columns joined by " | ". Ordering by
        // NOME lets the two stores compare equal even if their IDs differ.
        auto linhas = [&](const QString& home) {
            auto c = banco(home, QStringLiteral("cli_ler"));
            QStringList r;
            {
                QSqlQuery q = c->Consultar(QStringLiteral("SELECT %1 FROM cliente ORDER BY NOME").arg(QLatin1String(colunas)));
                while (q.next()) {
                    QStringList v;
                    for (int i = 0; i < q.record().count(); ++i)
                        v << q.value(i).toString();
                    r << v.join(QStringLiteral(" | "));
                }
            }
            c->Desconectar();
            return r;
        };
        {
            auto c = banco(origem, QStringLiteral("cli_gravar"));
            // One transaction covers all 1000 inserts and is committed once.
            c->IniciarTransacao();
            const QStringList nomes{QStringLiteral("José \"Zé\" da Silva"), QStringLiteral("Ação; Cia"), QStringLiteral("Ñandú")};
            const QStringList notas{QStringLiteral("linha 1\r\nlinha 2"), QStringLiteral("a;b \"c\""), QString()};
            // Names cycle through three forms, with i appended so each name is unique. The status
            // alternates, the birth date is null when i is a multiple of 4, the complement has
            // spaces at both ends, and the notes mix CRLF, ";" and quotes. For example, i = 4
            // gives the name "Ação; Cia 4", status Inativo, no birth date and notes a;b "c"4.
            for (int i = 0; i < 1000; ++i)
                c->Executar(QStringLiteral("INSERT INTO cliente (ID, %1) VALUES (GEN_ID(GEN_CLIENTE_ID, 1), :n, :c, :s, :cel, :e, :en, "
                                           ":ec, :ci, :em, :dc, :dn, :tp, :o)").arg(QLatin1String(colunas)),
                            {{"n", QStringLiteral("%1 %2").arg(nomes[i % 3]).arg(i)}, {"c", QString::number(i)},
                             {"s", i % 2 ? QStringLiteral("Efetivo") : QStringLiteral("Inativo")}, {"cel", QStringLiteral("9%1").arg(i)},
                             {"e", QStringLiteral("Rua São Bento")}, {"en", QString::number(i)}, {"ec", QStringLiteral(" casa ")},
                             {"ci", QStringLiteral("Olinda")}, {"em", QStringLiteral("c%1@x.com").arg(i)},
                             {"dc", QDate(2021, 5, 1).addDays(i)}, {"dn", i % 4 ? QVariant(QDate(1980, 1, 1).addDays(i)) : QVariant()},
                             {"tp", QStringLiteral("FÍSICA")}, {"o", notas[i % 3] + QString::number(i)}});
            c->Commit();
            c->Desconectar();
        }
        const QStringList antes = linhas(origem);
        // All 1000 rows must be readable from the source before exporting.
        QCOMPARE(antes.size(), 1000);

        const QString csv = dir.path() + QStringLiteral("/lista.csv");
        const Saida ex = executar({QStringLiteral("--home"), origem, QStringLiteral("clientes"), QStringLiteral("exportar-csv"), csv});
        QVERIFY2(ex.codigo == 0, qPrintable(ex.err));
        // The summary goes to standard output, while the progress indicator goes to standard
        // error.
        QVERIFY2(ex.out.contains(QStringLiteral("Exportação concluída: 1000 cliente(s)")), qPrintable(ex.out));
        QVERIFY(ex.err.contains(QStringLiteral("Exportando... 100%")));

        const Saida im = executar({QStringLiteral("--home"), destino, QStringLiteral("clientes"), QStringLiteral("importar-csv"), csv});
        QVERIFY2(im.codigo == 0, qPrintable(im.out + im.err));
        QCOMPARE(im.out, QStringLiteral("Importação concluída: 1000 cliente(s) importado(s).\n"));
        QVERIFY(im.err.contains(QStringLiteral("Importando... 100%")));
        // Every compared column round-trips: the same rows, in the same order, with the same text,
        // including the spaces, quotes, ";" and line breaks.
        QCOMPARE(linhas(destino), antes);

        QFile f(dir.path() + QStringLiteral("/ruim.csv"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Builds one CSV line of 21 ";"-separated fields, with the name in field 0, the
        // registration date in field 16 and "obs" in field 20.
        auto registro = [](const QString& nome, const QString& cadastro) {
            QStringList v(21);
            v[0] = nome;
            v[16] = cadastro;
            v[20] = QStringLiteral("obs");
            return v.join(QLatin1Char(';')) + QLatin1Char('\n');
        };
        f.write((registro(QStringLiteral("Bom"), {}) + QStringLiteral("Só nome") + QString(20, QLatin1Char(';')) + QLatin1Char('\n')
                 + registro(QStringLiteral("Data ruim"), QStringLiteral("31/02/2024")) + registro(QStringLiteral("Depois"), {}))
                    .toUtf8());
        f.close();
        // The destination already holds 1000 clients, so --acrescentar is needed for the import to
        // run at all. --utf8 matches the encoding just written.
        const Saida ruim = executar({QStringLiteral("--home"), destino, QStringLiteral("clientes"), QStringLiteral("importar-csv"),
                                     f.fileName(), QStringLiteral("--utf8"), QStringLiteral("--acrescentar")});
        QCOMPARE(ruim.codigo, 1);
        QVERIFY2(ruim.out.startsWith(QStringLiteral("Importação interrompida na linha 3:\n'31/02/2024' não é uma data válida")), qPrintable(ruim.out));
        QVERIFY2(ruim.out.contains(QStringLiteral("1 cliente(s) importado(s) antes dela")), qPrintable(ruim.out));
        QVERIFY2(ruim.out.contains(QStringLiteral("Linha 2: Só nome")), qPrintable(ruim.out));
        QCOMPARE(linhas(destino).size(), 1001);

        // The apagar subcommand is answered with exit code 2, the usage-error code seen elsewhere
        // in these slots.
        QCOMPARE(executar({QStringLiteral("--home"), destino, QStringLiteral("clientes"), QStringLiteral("apagar")}).codigo, 2);
    }

    // Fault: a rede.ini holding a password written by hand (0644) stayed readable by every local user
    // through every start. Any verb makes it owner-only and says so once; a file without a password keeps
    // its mode.
    void configuracaoComSenhaSoDoDono_data()
    {
        QTest::addColumn<QString>("conteudo");
        QTest::addColumn<QString>("verbo");
        QTest::addColumn<bool>("protege");
        // %1: the program folder.
        const QString base = QStringLiteral("[ServerEngine]\r\nTipoConfig=mono\r\n[Config]\r\nDatabaseFB=%1/clientes.fdb\r\nHostname=\r\n");
        // The rows cover a Firebird password under init and under info, and a sync password under
        // verify. Two more files must keep 0644: one with no password key and one with an empty
        // password.
        QTest::newRow("SenhaFB, init") << base + QStringLiteral("SenhaFB=masterkey\r\n") << QStringLiteral("init") << true;
        QTest::newRow("SenhaFB, info") << base + QStringLiteral("SenhaFB=masterkey\r\n") << QStringLiteral("info") << true;
        QTest::newRow("sync password, verify") << base + QStringLiteral("[Sincronia]\r\nSenha=x\r\n") << QStringLiteral("verify") << true;
        QTest::newRow("no password") << base << QStringLiteral("init") << false;
        QTest::newRow("empty password") << base + QStringLiteral("SenhaFB=\r\n") << QStringLiteral("init") << false;
    }
    void configuracaoComSenhaSoDoDono()
    {
        QFETCH(QString, conteudo);
        QFETCH(QString, verbo);
        QFETCH(bool, protege);
        PrepararFirebird();
        QTemporaryDir dir;
        const QString home = dir.path() + QStringLiteral("/velora");
        QCOMPARE(executar({QStringLiteral("--home"), home, QStringLiteral("init")}).codigo, 0);
        const QString rede = home + QStringLiteral("/rede.ini");
        {
            QFile f(rede);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // The %1 placeholder takes the home, so DatabaseFB keeps pointing at the store that
            // init just made.
            f.write(conteudo.arg(home).toUtf8());
        }
        // The file is forced to 0644, so the starting mode is known whatever umask the test runs
        // under.
        QVERIFY(::chmod(QFile::encodeName(rede).constData(), 0644) == 0);
        // Returns only the permission bits masked with 07777, so the file-type bits never affect
        // the comparison.
        auto modo = [&] {
            struct stat st {};
            ::stat(QFile::encodeName(rede).constData(), &st);
            return int(st.st_mode & 07777);
        };
        QStringList args{QStringLiteral("--home"), home, verbo};
        // verify is given an archive that does not exist. Its exit code is left unchecked, because
        // only the mode change and the warning matter here.
        if (verbo == QLatin1String("verify"))
            args << dir.path() + QStringLiteral("/nao-existe.zip");
        const Saida s = executar(args);
        QVERIFY2(verbo == QLatin1String("verify") || s.codigo == 0, qPrintable(s.err));
        const QString aviso = QStringLiteral("guarda uma senha e podia ser lido por outros usuários");
        // Even the verify row, whose run fails on the missing archive, must leave the file at
        // 0600.
        QCOMPARE(modo(), protege ? 0600 : 0644);
        // The warning appears exactly once per run, and it names the file's path.
        QCOMPARE(int(s.err.count(aviso)), protege ? 1 : 0);
        if (protege)
            QVERIFY2(s.err.contains(rede), qPrintable(s.err));
        // Said once: the next start has nothing to say.
        const Saida s2 = executar({QStringLiteral("--home"), home, QStringLiteral("init")});
        QCOMPARE(s2.codigo, 0);
        QVERIFY2(!s2.err.contains(aviso), qPrintable(s2.err));
        // The second run does not loosen the mode either way.
        QCOMPARE(modo(), protege ? 0600 : 0644);
    }

    // Fault: running importar-csv again after an interrupted run silently doubled what the first run
    // stored. Into a store with clients it is refused unless told --acrescentar; --pular-existentes skips
    // the lines already stored (CPF/CNPJ digits or exact name) and counts them: 0 new duplicates.
    void clientesCsvReimportacao()
    {
        PrepararFirebird();
        QTemporaryDir dir;
        const QString home = dir.path() + QStringLiteral("/velora");
        QCOMPARE(executar({QStringLiteral("--home"), home, QStringLiteral("init")}).codigo, 0);
        auto gravarCsv = [&](int ruim) {
            QString t;
            for (int i = 1; i <= 40; ++i) {
                QStringList v(21);
                v[0] = QStringLiteral("Cliente %1").arg(i);
                v[16] = i == ruim ? QStringLiteral("31/02/2024") : QStringLiteral("01/02/2024");
                v[19] = i % 2 ? QStringLiteral("%1.456.789-0%2").arg(100 + i).arg(i % 10) : QString();
                v[20] = QStringLiteral("obs");
                t += v.join(QLatin1Char(';')) + QLatin1Char('\n');
            }
            const QString caminho = dir.path() + QStringLiteral("/clientes.csv");
            QFile f(caminho);
            if (f.open(QIODevice::WriteOnly))
                f.write(t.toUtf8());
            return caminho;
        };
        // Opens the store, reads one scalar count and disconnects again, so the next run of the
        // program can take the database.
        auto contar = [&](const char* sql) {
            Conexao c(QStringLiteral("cli_contar"), Motor::Firebird);
            c.setBanco(home + QStringLiteral("/clientes.fdb"));
            c.Conectar();
            const int n = c.ValorUnico(QLatin1String(sql)).toInt();
            c.Desconectar();
            return n;
        };
        // Every import passes --utf8, and opcoes adds the duplicate policy, if any.
        auto importar = [&](const QString& csv, const QStringList& opcoes) {
            return executar(QStringList{QStringLiteral("--home"), home, QStringLiteral("clientes"), QStringLiteral("importar-csv"), csv,
                                        QStringLiteral("--utf8")} + opcoes);
        };
        // The first run stops at line 25 (a bad date): 24 clients stored.
        const Saida primeira = importar(gravarCsv(25), {});
        QCOMPARE(primeira.codigo, 1);
        QCOMPARE(contar("SELECT COUNT(*) FROM cliente"), 24);

        const QString corrigido = gravarCsv(0);
        // Running again into a non-empty store, with no policy given, stores nothing and exits 1.
        // It names both options on standard error and leaves standard output empty.
        const Saida recusada = importar(corrigido, {});
        QCOMPARE(recusada.codigo, 1);
        QVERIFY2(recusada.err.contains(QStringLiteral("Já existem 24 cliente(s) cadastrado(s); nada foi importado.")), qPrintable(recusada.err));
        QVERIFY2(recusada.err.contains(QStringLiteral("--pular-existentes")) && recusada.err.contains(QStringLiteral("--acrescentar")),
                 qPrintable(recusada.err));
        QCOMPARE(recusada.out, QString());
        QCOMPARE(contar("SELECT COUNT(*) FROM cliente"), 24);

        const Saida pulando = importar(corrigido, {QStringLiteral("--pular-existentes")});
        QVERIFY2(pulando.codigo == 0, qPrintable(pulando.out + pulando.err));
        QVERIFY2(pulando.out.startsWith(QStringLiteral("Importação concluída: 16 cliente(s) importado(s).\n\n"
                                                      "24 linha(s) pulada(s): CPF/CNPJ ou nome já cadastrado.")), qPrintable(pulando.out));
        QCOMPARE(contar("SELECT COUNT(*) FROM cliente"), 40);
        QCOMPARE(contar("SELECT COUNT(DISTINCT NOME) FROM cliente"), 40);
        // Once more: every line is already there.
        const Saida denovo = importar(corrigido, {QStringLiteral("--pular-existentes")});
        QCOMPARE(denovo.codigo, 0);
        QVERIFY2(denovo.out.contains(QStringLiteral("40 linha(s) pulada(s)")), qPrintable(denovo.out));
        QCOMPARE(contar("SELECT COUNT(*) FROM cliente"), 40);

        // --acrescentar takes every line, as the user asked.
        const Saida acrescentando = importar(corrigido, {QStringLiteral("--acrescentar")});
        QCOMPARE(acrescentando.codigo, 0);
        // The total is the 40 already stored plus all 40 lines again, since no line is skipped.
        QCOMPARE(contar("SELECT COUNT(*) FROM cliente"), 80);
    }

    // import-3x of a 3.x file made here (base layout, no task table) and export-3x into a new file: the
    // client, its attendance and its received installment go in with the import's rules and come out with
    // their GUIDs. A missing file fails and says nothing was imported.
    void conversao3x()
    {
        PrepararFirebird();
        QTemporaryDir dir;
        const QString home = dir.path() + QStringLiteral("/velora");
        QCOMPARE(executar({QStringLiteral("--home"), home, QStringLiteral("init")}).codigo, 0);
        const QString guidCli = QStringLiteral("aaaaaaaa-0000-4000-8000-000000000001");
        const QString guidParcela = QStringLiteral("aaaaaaaa-0000-4000-8000-000000000003");
        const QString arquivo = dir.path() + QStringLiteral("/android.sdb");
        {
            // The 3.x file is created as SQLite with the base layout. PermitirCriacao lets
            // Conectar create a file that does not exist yet.
            Conexao c(QStringLiteral("cli_3x"), Motor::SQLite);
            c.setBanco(arquivo);
            c.PermitirCriacao();
            c.Conectar();
            CriarEsquemaBase(c);
            // The name has spaces at both ends and ID_SERVER is 4. The export checks below expect
            // the name trimmed and ID_SERVER 1.
            c.Executar(QStringLiteral("INSERT INTO cliente (ID, NOME, GUID_CLIENTE, ID_SERVER) VALUES (7, ' Ana Souza ', :g, 4)"),
                       {{"g", guidCli}});
            c.Executar(QStringLiteral("INSERT INTO contato (ID, IDCLIENTE, DATACONTATO, HORACONTATO, GUID_CLIENTE, GUID_CONTATO, "
                                      "VALORTOTAL2, NUMPARCELAS) VALUES (3, 7, '2024-03-10', '09:30:00', :g, :gc, 50, 1)"),
                       {{"g", guidCli}, {"gc", QStringLiteral("aaaaaaaa-0000-4000-8000-000000000002")}});
            // The installment is marked received but has VALORPAGO 0. It belongs to client 7 and
            // attendance 3, linked by ID.
            c.Executar(QStringLiteral("INSERT INTO cobranca (IDCLIENTE, IDCONTATO, GUID_COBRANCA, DATAVENCTO, VALOR, VALORPAGO, SITUACAO) "
                                      "VALUES (7, 3, :g, '2024-04-10', 50, 0, 'recebida')"),
                       {{"g", guidParcela}});
            c.Desconectar();
        }
        const Saida im = executar({QStringLiteral("--home"), home, QStringLiteral("import-3x"), arquivo});
        QVERIFY2(im.codigo == 0, qPrintable(im.out + im.err));
        // The summary counts every kind the import knows, with zero for those the file lacks, and
        // nothing reaches standard error.
        QVERIFY2(im.out.startsWith(QStringLiteral("Importação concluída: 1 cliente(s), 1 atendimento(s), 1 parcela(s), 0 grupo(s), "
                                                  "0 atendente(s), 0 item(ns), 0 tarefa(s)")), qPrintable(im.out));
        QVERIFY2(im.err.isEmpty(), qPrintable(im.err));

        const QString saida = dir.path() + QStringLiteral("/para_android.sdb");
        const Saida ex = executar({QStringLiteral("--home"), home, QStringLiteral("export-3x"), saida});
        QVERIFY2(ex.codigo == 0, qPrintable(ex.out + ex.err));
        QVERIFY2(ex.out.startsWith(QStringLiteral("Exportação concluída: 1 cliente(s), 1 atendimento(s), 1 parcela(s)")), qPrintable(ex.out));
        {
            Conexao c(QStringLiteral("cli_3x_saida"), Motor::SQLite);
            c.setBanco(saida);
            c.Conectar();
            // Joins client, attendance and installment, so a single row shows that all three were
            // exported and are still linked to each other.
            QSqlQuery q = c.Consultar(QStringLiteral("SELECT k.NOME, k.GUID_CLIENTE, k.ID_SERVER, c.PRAZO_PARCELAS, b.GUID_COBRANCA, "
                                                     "b.VALORPAGO FROM cliente k JOIN contato c ON c.IDCLIENTE = k.ID "
                                                     "JOIN cobranca b ON b.IDCONTATO = c.ID"));
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toString(), QStringLiteral("Ana Souza"));
            QCOMPARE(q.value(1).toString(), guidCli);
            // ID_SERVER comes out as 1, not the 4 stored in the source.
            QCOMPARE(q.value(2).toInt(), 1);
            // The attendance gets the term mensal, although the source never set PRAZO_PARCELAS.
            QCOMPARE(q.value(3).toString(), QStringLiteral("mensal"));
            QCOMPARE(q.value(4).toString(), guidParcela);
            // The received installment comes out with VALORPAGO 50.0, its value, where the source
            // had a paid amount of 0.
            QCOMPARE(q.value(5).toDouble(), 50.0);
            QVERIFY(!q.next());
            // The exported file has the task table, even though the source had none.
            QVERIFY(c.TabelaExiste(QStringLiteral("todo")));
            c.Desconectar();
        }

        // A source file that does not exist fails with 1. Leaving out the file argument entirely
        // is a usage error, 2.
        const Saida falta = executar({QStringLiteral("--home"), home, QStringLiteral("import-3x"), dir.path() + QStringLiteral("/nao_existe.sdb")});
        QCOMPARE(falta.codigo, 1);
        QVERIFY2(falta.err.contains(QStringLiteral("Nenhum dado foi importado")), qPrintable(falta.err));
        QCOMPARE(executar({QStringLiteral("--home"), home, QStringLiteral("import-3x")}).codigo, 2);
    }

    // backup, verify and restore, for scheduled backups: the archive lands in --pasta; verify passes it and
    // refuses a damaged copy; restore refuses the damaged copy with the program folder unchanged and brings
    // back the data and settings of the good one.
    void backupVerifyRestore()
    {
        PrepararFirebird();
        QTemporaryDir dir;
        const QString home = dir.path() + QStringLiteral("/velora");
        const QString copias = dir.path() + QStringLiteral("/copias");
        // The --pasta target must already exist before the backup runs.
        QVERIFY(QDir().mkpath(copias));
        QCOMPARE(executar({QStringLiteral("--home"), home, QStringLiteral("init")}).codigo, 0);
        const Saida b = executar({QStringLiteral("--home"), home, QStringLiteral("backup"), QStringLiteral("--pasta"), copias});
        // A good backup prints only the archive's path on standard output, and writes nothing on
        // standard error.
        QVERIFY2(b.codigo == 0 && b.err.isEmpty(), qPrintable(b.err));
        const QString arquivo = b.out.trimmed();
        // The archive lands directly in --pasta and is named with the backup_kvg_ prefix.
        QCOMPARE(QFileInfo(arquivo).absolutePath(), QFileInfo(copias).absoluteFilePath());
        QVERIFY(QFileInfo(arquivo).fileName().startsWith(QLatin1String("backup_kvg_")));
        {
            // The embedded engine admits one program per database: while another holds it, the backup is
            // refused and says why.
            Conexao c(QStringLiteral("cli_backup_aberto"), Motor::Firebird);
            c.setBanco(home + QStringLiteral("/clientes.fdb"));
            c.Conectar();
            // This backup targets the temporary root, so the listing below catches any archive or
            // hidden partial file a refused run might leave.
            const Saida emUso = executar({QStringLiteral("--home"), home, QStringLiteral("backup"), QStringLiteral("--pasta"), dir.path()});
            QCOMPARE(emUso.codigo, 1);
            QVERIFY2(emUso.err.contains(QStringLiteral("em uso por outro programa")), qPrintable(emUso.err));
            QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("*backup_kvg_*")}, QDir::Files | QDir::Hidden), QStringList());
            c.Desconectar();
        }
        const Saida v = executar({QStringLiteral("--home"), home, QStringLiteral("verify"), arquivo});
        // verify on the good archive exits 0, and its output starts with "OK: ".
        QVERIFY2(v.codigo == 0 && v.out.startsWith(QStringLiteral("OK: ")), qPrintable(v.out + v.err));

        QByteArray bytes = ler(arquivo);
        // Dropping the last 100 bytes produces a damaged copy that both verify and restore must
        // reject.
        bytes.chop(100);
        const QString danificado = copias + QStringLiteral("/danificado.zip");
        {
            QFile f(danificado);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        const Saida vd = executar({QStringLiteral("--home"), home, QStringLiteral("verify"), danificado});
        QCOMPARE(vd.codigo, 1);
        QVERIFY2(vd.err.contains(QStringLiteral("não é um arquivo de backup válido")), qPrintable(vd.err));

        // Work after the backup: a client and a settings key.
        {
            Conexao c(QStringLiteral("cli_backup"), Motor::Firebird);
            c.setBanco(home + QStringLiteral("/clientes.fdb"));
            c.Conectar();
            // Client 900 and the [Marca] section exist only after the backup, so their absence
            // later shows the restore really replaced data and settings.
            c.Executar(QStringLiteral("INSERT INTO CLIENTE (ID, NOME) VALUES (900, 'Depois do Backup')"));
            c.Desconectar();
        }
        {
            QFile f(home + QStringLiteral("/rede.ini"));
            QVERIFY(f.open(QIODevice::Append));
            f.write("[Marca]\r\nDepois=1\r\n");
        }
        // Records every file name and its bytes, hidden files included, before the refused
        // restore.
        const QStringList arquivos = QDir(home).entryList(QDir::Files | QDir::Hidden);
        QMap<QString, QByteArray> antes;
        for (const QString& a : arquivos)
            antes.insert(a, ler(home + QLatin1Char('/') + a));
        const Saida rd = executar({QStringLiteral("--home"), home, QStringLiteral("restore"), danificado});
        QCOMPARE(rd.codigo, 1);
        // The refused restore must leave the same file list, and every file byte for byte as it
        // was.
        QCOMPARE(QDir(home).entryList(QDir::Files | QDir::Hidden), arquivos);
        for (const QString& a : arquivos)
            QVERIFY2(ler(home + QLatin1Char('/') + a) == antes.value(a), qPrintable(a));

        const Saida r = executar({QStringLiteral("--home"), home, QStringLiteral("restore"), arquivo});
        // A successful restore prints exactly this one line.
        QVERIFY2(r.codigo == 0 && r.out.trimmed() == QStringLiteral("Arquivo restaurado com sucesso!"), qPrintable(r.out + r.err));
        QVERIFY(!ler(home + QStringLiteral("/rede.ini")).contains("[Marca]"));
        {
            Conexao c(QStringLiteral("cli_backup2"), Motor::Firebird);
            c.setBanco(home + QStringLiteral("/clientes.fdb"));
            c.Conectar();
            // Client 900 is gone, so clientes.fdb was replaced by the backed-up store.
            QCOMPARE(c.ValorUnico(QStringLiteral("SELECT COUNT(*) FROM CLIENTE WHERE ID = 900")).toInt(), 0);
            c.Desconectar();
        }
        // verify without an archive argument is a usage error.
        QCOMPARE(executar({QStringLiteral("--home"), home, QStringLiteral("verify")}).codigo, 2);
    }

    // agenda --de --ate --ics: the period's attendances, both ends included, one event per attendance with
    // its GUID; wrong dates are a usage error and write nothing.
    void agendaICalendar()
    {
        PrepararFirebird();
        QTemporaryDir dir;
        const QString home = dir.path() + QStringLiteral("/velora");
        QCOMPARE(executar({QStringLiteral("--home"), home, QStringLiteral("init")}).codigo, 0);
        {
            Conexao c(QStringLiteral("agenda"), Motor::Firebird);
            c.setBanco(home + QStringLiteral("/clientes.fdb"));
            c.Conectar();
            // The client name holds a comma, which iCalendar text values must escape.
            c.Executar(QStringLiteral("INSERT INTO CLIENTE (ID, NOME) VALUES (1, :n)"), {{"n", QStringLiteral("Conceição, Ana")}});
            const QString sql = QStringLiteral("INSERT INTO CONTATO (ID, IDCLIENTE, DATACONTATO, HORACONTATO, HORAFINAL, MOTIVOCONTATO, "
                                               "SITUACAO, GUID_CONTATO) VALUES (:id, 1, :d, :h, :f, 'Aula', 'Aguardando', :g)");
            // Two dates fall just outside March and two fall on its first and last days, so both
            // ends of the period are tested.
            const QDate dias[] = {QDate(2025, 2, 28), QDate(2025, 3, 1), QDate(2025, 3, 31), QDate(2025, 4, 1)};
            for (int i = 0; i < 4; ++i)
                c.Executar(sql, {{"id", i + 1}, {"d", dias[i]}, {"h", QTime(9, 0)}, {"f", QTime(10, 0)},
                                 {"g", QStringLiteral("00000000-0000-4000-8000-00000000000%1").arg(i + 1)}});
            c.Desconectar();
        }
        const QString ics = dir.filePath(QStringLiteral("marco.ics"));
        // The period is given with --de and --ate in day/month/year form.
        const Saida s = executar({QStringLiteral("--home"), home, QStringLiteral("agenda"), QStringLiteral("--de"), QStringLiteral("01/03/2025"),
                                  QStringLiteral("--ate"), QStringLiteral("31/03/2025"), QStringLiteral("--ics"), ics});
        QVERIFY2(s.codigo == 0, qPrintable(s.err));
        QString texto = QString::fromUtf8(ler(ics));
        texto.replace(QStringLiteral("\r\n "), QString());   // unfolded
        // Only the 1st and the 31st of March are inside the period, so exactly events 2 and 3
        // appear, each with its GUID as the UID.
        QCOMPARE(texto.count(QStringLiteral("BEGIN:VEVENT")), 2);
        QVERIFY(texto.contains(QStringLiteral("UID:00000000-0000-4000-8000-000000000002")));
        QVERIFY(texto.contains(QStringLiteral("UID:00000000-0000-4000-8000-000000000003")));
        // The comma in the client's name is written escaped in SUMMARY.
        QVERIFY(texto.contains(QStringLiteral("SUMMARY:Conceição\\, Ana")));
        const QString outro = dir.filePath(QStringLiteral("nada.ics"));
        // A start date after the end date, and a day 32, are both usage errors, exit 2. In neither
        // case may the .ics file be created.
        for (const QStringList& datas : {QStringList{"31/03/2025", "01/03/2025"}, QStringList{"32/03/2025", "01/04/2025"}}) {
            const Saida ruim = executar({QStringLiteral("--home"), home, QStringLiteral("agenda"), QStringLiteral("--de"), datas[0],
                                         QStringLiteral("--ate"), datas[1], QStringLiteral("--ics"), outro});
            QCOMPARE(ruim.codigo, 2);
            QVERIFY(!QFile::exists(outro));
        }
    }

    // relatorio NOME: any catalogue report to PDF and .xlsx without a window (dates in either form, choices
    // by text or code, a list mode printed as the client report, a chart as its table); a wrong call says
    // what is missing with 2, a failed write 1, no row 3, and none of them leaves a file.
    void relatorioCatalogo()
    {
        PrepararFirebird();
        QTemporaryDir dir;
        const QString home = dir.path() + QStringLiteral("/velora");
        QCOMPARE(executar({QStringLiteral("--home"), home, QStringLiteral("init")}).codigo, 0);
        {
            Conexao c(QStringLiteral("relatorio"), Motor::Firebird);
            c.setBanco(home + QStringLiteral("/clientes.fdb"));
            c.Conectar();
            // Both clients share the indication Maria and the March registration date. Only Ana
            // lives in the city whose name has an apostrophe.
            const QString cliente = QStringLiteral("INSERT INTO CLIENTE (ID, NOME, CIDADE, BAIRRO, INDICACAO, DATACADASTRO, "
                                                   "DATANASCIMENTO) VALUES (:id, :n, :c, 'Centro', :i, '2025-03-05', '1990-03-09')");
            c.Executar(cliente, {{"id", 1}, {"n", QStringLiteral("Ana Souza")}, {"c", QStringLiteral("Olho D'Água")}, {"i", QStringLiteral("Maria")}});
            c.Executar(cliente, {{"id", 2}, {"n", QStringLiteral("Bruno Lima")}, {"c", QStringLiteral("Recife")}, {"i", QStringLiteral("Maria")}});
            c.Executar(QStringLiteral("INSERT INTO CONTATO (ID, IDCLIENTE) VALUES (10, 1)"));
            // One pending installment, P77, for 33.33, due on the last day of March and tied to
            // client 1 through attendance 10.
            c.Executar(QStringLiteral("INSERT INTO COBRANCA (ID, IDCLIENTE, IDCONTATO, NUMPARCELA, DATAVENCTO, VALOR, SITUACAO) "
                                      "VALUES (77, 1, 10, 'P77', '2025-03-31', 33.33, 'pendente')"));
            c.Desconectar();
        }
        // When Ferramenta returns an empty path, the pdftotext checks below are skipped, and only
        // the file headers are checked.
        const QString pdftotext = Ferramenta(QStringLiteral("pdftotext"));
        auto texto = [&](const QString& pdf) {
            // -layout keeps each table row on one text line, and "-" sends the text to standard
            // output.
            const SaidaFerramenta t = ExecutarFerramenta(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
            return QString::fromUtf8(t.saida);
        };
        auto relatorio = [&](const QStringList& args) {
            return executar(QStringList{QStringLiteral("--home"), home, QStringLiteral("relatorio")} + args);
        };
        const QString pdf = dir.filePath(QStringLiteral("r.pdf")), xlsx = dir.filePath(QStringLiteral("r.xlsx"));

        // The two dates use both accepted forms, day/month/year and year-month-day, and the choice
        // is given by its text.
        Saida s = relatorio({QStringLiteral("parcelas"), "--de", "01/03/2025", "--ate", "2025-03-31", "--escolha", "Pendentes",
                             "--pdf", pdf, "--xlsx", xlsx});
        QVERIFY2(s.codigo == 0, qPrintable(s.err));
        // Each file is checked by its header: %PDF for PDF, and PK, the ZIP signature, for .xlsx.
        QVERIFY(ler(pdf).startsWith("%PDF"));
        QVERIFY(ler(xlsx).startsWith("PK"));
        if (!pdftotext.isEmpty()) {
            const QString t = texto(pdf);
            QVERIFY2(t.contains(QStringLiteral("P77")) && t.contains(QStringLiteral("R$ 33,33")), qPrintable(t));
        }
        // The PDF is removed after each report, so the failure cases can tell whether a failing
        // run wrote one.
        QVERIFY(QFile::remove(pdf));

        // A list mode (a city with an apostrophe) and a chart.
        s = relatorio({QStringLiteral("1.8"), "--escolha", QStringLiteral("Olho D'Água"), "--pdf", pdf});
        QVERIFY2(s.codigo == 0, qPrintable(s.err));
        if (!pdftotext.isEmpty()) {
            const QString t = texto(pdf);
            QVERIFY2(t.contains(QStringLiteral("Ana Souza")) && !t.contains(QStringLiteral("Bruno Lima")), qPrintable(t));
        }
        s = relatorio({QStringLiteral("indicacao"), "--de", "01/03/2025", "--ate", "31/03/2025", "--pdf", pdf});
        QVERIFY2(s.codigo == 0, qPrintable(s.err));
        if (!pdftotext.isEmpty())
            QVERIFY(texto(pdf).contains(QRegularExpression(QStringLiteral("Maria\\s+2\\b"))));
        QVERIFY(QFile::remove(pdf));

        struct Caso { QStringList args; int codigo; QString trecho; };
        // This path lies inside a folder that does not exist, so writing the PDF there fails.
        const QString nada = dir.filePath(QStringLiteral("nada/r.pdf"));
        // The exit-2 cases are an unknown report, a month list with no choice (its message lists
        // options such as 03 - Março), a choice that does not belong to the report, missing dates,
        // and a missing --pdf. The unwritable path gives 1, and a period with no attendance gives
        // 3.
        const Caso casos[] = {
            {{QStringLiteral("vendas"), "--pdf", pdf}, 2, QStringLiteral("Relatório desconhecido")},
            {{QStringLiteral("aniversariantes-mes"), "--pdf", pdf}, 2, QStringLiteral("03 - Março")},
            {{QStringLiteral("bairro"), "--escolha", QStringLiteral("Recife"), "--pdf", pdf}, 2, QStringLiteral("Selecione o Bairro")},
            {{QStringLiteral("parcelas"), "--escolha", "Todas", "--pdf", pdf}, 2, QStringLiteral("Data inválida")},
            {{QStringLiteral("parcelas"), "--escolha", "Todas", "--de", "01/03/2025", "--ate", "31/03/2025"}, 2, QStringLiteral("--pdf")},
            {{QStringLiteral("parcelas"), "--escolha", "Todas", "--de", "01/03/2025", "--ate", "31/03/2025", "--pdf", nada}, 1,
             QStringLiteral("Não foi possível gravar o arquivo PDF")},
            {{QStringLiteral("atendimentos"), "--escolha", "Todos", "--de", "01/01/2020", "--ate", "31/01/2020", "--pdf", pdf}, 3,
             QStringLiteral("Não existem registros para impressão.")},
        };
        for (const Caso& c : casos) {
            const Saida r = relatorio(c.args);
            QVERIFY2(r.codigo == c.codigo, qPrintable(c.args.join(' ') + QLatin1Char('\n') + r.err));
            QVERIFY2(r.err.contains(c.trecho), qPrintable(r.err));
            // pdf was removed earlier, so any file found here was written by a failing run.
            QVERIFY(!QFile::exists(pdf));
            QVERIFY(!QFile::exists(nada));
        }
    }
};

// QTEST_GUILESS_MAIN runs the slots under a QCoreApplication, so no display is needed. The moc
// output included below serves the Q_OBJECT class defined in this .cpp.
QTEST_GUILESS_MAIN(TstCli)
#include "tst_cli.moc"
