// Network configuration without a server: the "nome | IP" pick list, GetIP, the scan of a network for
// Firebird servers (on listeners of this machine's loopback only), the values each mode writes (all keys,
// case kept), the test of connection values on local files and a closed port, and the copy to a server
// keeping the password off gbak's command line. The shared server itself is in tst_rede_lan.
#include "FerramentasTeste.h"
#include "LojasTeste.h"
#include "admin/Rede.h"
#include "common/Inifile.h"
#include "common/PastaPrograma.h"
#include "data/Esquema.h"

#include <QCryptographicHash>
#include <QTcpServer>
#include <QtTest>

namespace {
// Distinctive password handed to the code under test. Because it is unlikely to occur by chance,
// finding it in a message, a log or an argument list shows that it leaked.
const QString kSenhaUnica = QStringLiteral("Xq7-senha-nunca-mostrada");

// Reads one key of the "rede" ini so the assertions can name only a section and a key. The tests
// expect an empty QString back for a key that is absent.
QString chave(const char* secao, const char* nome)
{
    return LerIni(QStringLiteral("rede"), QLatin1String(secao), QLatin1String(nome));
}
} // namespace

class TstRede : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row gives a name, an address and the exact line expected. An empty address still keeps
    // the separator and its trailing space, as in "impressora | ".
    void linhaDaLista_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("ip");
        QTest::addColumn<QString>("linha");
        QTest::newRow("servidor") << "SERVIDOR01" << "192.168.0.10" << "SERVIDOR01 | 192.168.0.10";
        QTest::newRow("sem endereço") << "impressora" << "" << "impressora | ";
        QTest::newRow("nome com espaços") << "Sala 2" << "10.0.0.7" << "Sala 2 | 10.0.0.7";
    }
    // Round trip: the line built from nome and ip must give ip back through IPDaLinhaRede.
    // Building and parsing must therefore agree on the " | " separator, including for the row with
    // an empty address.
    void linhaDaLista()
    {
        QFETCH(QString, nome);
        QFETCH(QString, ip);
        QFETCH(QString, linha);
        QCOMPARE(LinhaListaRede(nome, ip), linha);
        QCOMPARE(IPDaLinhaRede(linha), ip);
    }

    void enderecoDaLinha_data()
    {
        QTest::addColumn<QString>("linha");
        QTest::addColumn<QString>("ip");
        QTest::newRow("brancos em volta") << "  PC-3 |   192.168.1.3  " << "192.168.1.3";
        QTest::newRow("sem barra: o endereço digitado") << " 192.168.0.7 " << "192.168.0.7";
        QTest::newRow("vazia") << "" << "";
    }
    void enderecoDaLinha()
    {
        QFETCH(QString, linha);
        QFETCH(QString, ip);
        QCOMPARE(IPDaLinhaRede(linha), ip);
    }

    // Only names that never reach a name server: the hosts file, literals and names no resolver sends.
    void getIP_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("ip");
        QTest::newRow("localhost") << "localhost" << "127.0.0.1";
        QTest::newRow("endereço") << "127.0.0.9" << "127.0.0.9";
        QTest::newRow("brancos") << "  127.0.0.3 " << "127.0.0.3";
        QTest::newRow("só IPv6") << "::1" << "";
        QTest::newRow("vazio") << "" << "";
        QTest::newRow("rótulo longo demais") << QString(70, QLatin1Char('a')) + QStringLiteral(".exemplo") << "";
    }
    void getIP()
    {
        QFETCH(QString, nome);
        QFETCH(QString, ip);
        // Every failure in the table is expected as an empty string, never as an exception.
        QCOMPARE(GetIP(nome), ip);
    }

    void redeDoEndereco_data()
    {
        QTest::addColumn<QString>("ip");
        QTest::addColumn<QString>("rede");
        QTest::newRow("192.168") << "192.168.0.17" << "192.168.0.0/24";
        QTest::newRow("fim da faixa") << "10.1.2.255" << "10.1.2.0/24";
        QTest::newRow("IPv6") << "fe80::1" << "";
        QTest::newRow("texto") << "servidor" << "";
    }
    void redeDoEndereco()
    {
        QFETCH(QString, ip);
        QFETCH(QString, rede);
        QCOMPARE(RedeDoEndereco(ip), rede);
    }

    // Two listeners on one ephemeral port of two loopback addresses; every other address of 127.0.0.0/24
    // refuses. Names come from a table (one address has none: its line shows the address).
    void listaAmbienteRede_data()
    {
        QTest::addColumn<QString>("rede");
        QTest::addColumn<bool>("aberta");
        QTest::addColumn<QStringList>("linhas");
        // Expected lines are in ascending address order (.5 before .9), and QCOMPARE on a list
        // checks that order. A machine with no name shows its address in the name position.
        const QStringList ambas{QStringLiteral("central | 127.0.0.5"), QStringLiteral("127.0.0.9 | 127.0.0.9")};
        QTest::newRow("/24") << "127.0.0.0/24" << true << ambas;
        QTest::newRow("/24 dado por um endereço qualquer") << "127.0.0.77/24" << true << ambas;
        QTest::newRow("/30 sem rede nem broadcast") << "127.0.0.8/30" << true << QStringList{QStringLiteral("127.0.0.9 | 127.0.0.9")};
        QTest::newRow("/32") << "127.0.0.5/32" << true << QStringList{QStringLiteral("central | 127.0.0.5")};
        QTest::newRow("porta fechada") << "127.0.0.0/24" << false << QStringList{};
        QTest::newRow("rede maior que /24: recusada") << "127.0.0.0/23" << true << QStringList{};
        QTest::newRow("IPv6: recusada") << "::1/128" << true << QStringList{};
        QTest::newRow("sem prefixo: recusada") << "127.0.0.x" << true << QStringList{};
    }
    void listaAmbienteRede()
    {
        QFETCH(QString, rede);
        QFETCH(bool, aberta);
        QFETCH(QStringList, linhas);
        QTcpServer a, b;
        QVERIFY(a.listen(QHostAddress(QStringLiteral("127.0.0.5")), 0));
        const quint16 porta = a.serverPort();
        QVERIFY(b.listen(QHostAddress(QStringLiteral("127.0.0.9")), porta));
        // Closing after listen keeps the port number known but makes every connect be refused, so
        // the scan must return nothing.
        if (!aberta) {
            a.close();
            b.close();
        }
        QStringList consultados;
        const auto nomes = [&consultados](const QString& ip) {
            consultados << ip;
            return ip == QLatin1String("127.0.0.5") ? QStringLiteral("central") : QString();
        };
        QStringList r;
        for (const MaquinaRede& m : ListaAmbienteRede(rede, porta, 2000, nomes))
            r << LinhaListaRede(m.nome, m.ip);
        QCOMPARE(r, linhas);
        // Names are looked up for the machines found only.
        QCOMPARE(consultados.size(), linhas.size());
    }

    void valoresDeCadaModo_data()
    {
        QTest::addColumn<int>("modo");
        QTest::addColumn<QString>("banco");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("bancoGravado");   // "<local>": clientes.fdb of the program folder
        QTest::addColumn<QString>("hostGravado");
        QTest::addColumn<QString>("tipo");
        QTest::newRow("local: campos ignorados, sem host") << int(ModoRede::Mono) << "/srv/Outro.fdb" << "192.168.0.5"
                                                            << "<local>" << "" << "mono";
        QTest::newRow("centralizador: pelo próprio servidor, maiúsculas mantidas")
            << int(ModoRede::Servidor) << " /Dados/Velora/Clientes.FDB " << "192.168.0.5" << "/Dados/Velora/Clientes.FDB"
            << "127.0.0.1" << "servidor";
        QTest::newRow("centralizador: porta digitada mantida") << int(ModoRede::Servidor) << "/d/c.fdb" << "10.0.0.2/3051"
                                                               << "/d/c.fdb" << "127.0.0.1/3051" << "servidor";
        QTest::newRow("estação") << int(ModoRede::Cliente) << "/var/lib/firebird/3.0/data/Clientes.fdb" << " 192.168.0.5 "
                                 << "/var/lib/firebird/3.0/data/Clientes.fdb" << "192.168.0.5" << "cliente";
    }
    void valoresDeCadaModo()
    {
        QFETCH(int, modo);
        QFETCH(QString, banco);
        QFETCH(QString, host);
        QFETCH(QString, bancoGravado);
        QFETCH(QString, hostGravado);
        QFETCH(QString, tipo);
        // PastaTeste provides a scratch program folder. "<local>" is resolved here because that
        // path is only known at run time.
        PastaTeste p;
        if (bancoGravado == QLatin1String("<local>"))
            bancoGravado = p.caminho(QStringLiteral("clientes.fdb"));
        // Old values are written first, so the test shows that every mode overwrites Hostname.
        // Mono, given an empty password, must leave SenhaFB as "anterior", while the other modes
        // replace it.
        GravarIni(QStringLiteral("rede"), QStringLiteral("Config"), QStringLiteral("Hostname"), QStringLiteral("antigo"));
        GravarIni(QStringLiteral("rede"), QStringLiteral("Config"), QStringLiteral("SenhaFB"), QStringLiteral("anterior"));
        const ConfigRede c = ConfigParaModo(ModoRede(modo), banco, host, ModoRede(modo) == ModoRede::Mono ? QString() : kSenhaUnica);
        GravarConfigRede(c);
        QCOMPARE(chave("ServerEngine", "TipoConfig"), tipo);
        // The path the connection opens is written too, or nothing would change.
        QCOMPARE(chave("Config", "DatabaseFB"), bancoGravado);
        QCOMPARE(chave("Config", "Database"), bancoGravado);
        // localbdd is the database's folder with a trailing slash. For "/d/c.fdb",
        // lastIndexOf('/') is 2, and left(3) gives "/d/".
        QCOMPARE(chave("ServerEngine", "localbdd"), bancoGravado.left(bancoGravado.lastIndexOf(QLatin1Char('/')) + 1));
        QCOMPARE(chave("Config", "Hostname"), hostGravado);
        QCOMPARE(chave("Config", "SenhaFB"), ModoRede(modo) == ModoRede::Mono ? QStringLiteral("anterior") : kSenhaUnica);
        QCOMPARE(LerConfigRede().modo, ModoRede(modo));
        // The file holds a password: its owner's only.
        QCOMPARE(QFile::permissions(CaminhoIni(QStringLiteral("rede"))) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    }

    // A CopiaRedeIni taken when rede.ini did not exist must delete the file on restaurar. A copy
    // taken of an existing file must bring back its exact bytes.
    void copiaDoIniVoltaInteira()
    {
        PastaTeste p;
        {
            // Absent before: absent after.
            const CopiaRedeIni antes;
            GravarConfigRede(ConfigParaModo(ModoRede::Cliente, QStringLiteral("/x/c.fdb"), QStringLiteral("10.0.0.1"), QString()));
            antes.restaurar();
            QVERIFY(!QFile::exists(p.caminho(QStringLiteral("rede.ini"))));
        }
        // An empty Hostname and a hand-written section with non-ASCII text make the original
        // distinctive. ConteudoArquivo compares raw bytes, so the encoding must survive the
        // restore too.
        GravarIni(QStringLiteral("rede"), QStringLiteral("Config"), QStringLiteral("Hostname"), QString());
        GravarIni(QStringLiteral("rede"), QStringLiteral("Extra"), QStringLiteral("Manual"), QStringLiteral("Á é"));
        const QByteArray original = ConteudoArquivo(p.caminho(QStringLiteral("rede.ini")));
        const CopiaRedeIni antes;
        GravarConfigRede(ConfigParaModo(ModoRede::Servidor, QStringLiteral("/y/c.fdb"), QString(), kSenhaUnica));
        QVERIFY(ConteudoArquivo(p.caminho(QStringLiteral("rede.ini"))) != original);
        antes.restaurar();
        QCOMPARE(ConteudoArquivo(p.caminho(QStringLiteral("rede.ini"))), original);
        // After the restore, keys that only GravarConfigRede wrote, such as TipoConfig, read back
        // empty.
        QCOMPARE(chave("Config", "Hostname"), QString());
        QCOMPARE(chave("ServerEngine", "TipoConfig"), QString());
    }

    void gravacaoQueFalhaNaoDeixaNada()
    {
        PastaTeste p;
        // A folder where the file should be: no user (not even root) can write it.
        QVERIFY(QDir().mkpath(p.caminho(QStringLiteral("rede.ini"))));
        // GravarConfigRede must report the failure as ErroIni rather than return quietly. The
        // directory at the file's path must still be a directory afterwards.
        QVERIFY_THROWS_EXCEPTION(ErroIni, GravarConfigRede(ConfigParaModo(ModoRede::Cliente, QStringLiteral("/x/c.fdb"),
                                                                             QStringLiteral("10.0.0.1"), kSenhaUnica)));
        QVERIFY(QFileInfo(p.caminho(QStringLiteral("rede.ini"))).isDir());
    }

    // Local files are opened by this process's engine; the closed port is on the loopback.
    void testeDeConexao_data()
    {
        // motivo is a substring the failure reason must contain. naoEncontrado is true only when
        // the database file is missing.
        QTest::addColumn<QString>("caso");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("naoEncontrado");
        QTest::addColumn<QString>("motivo");
        QTest::newRow("banco local do programa") << "local" << true << false << "";
        QTest::newRow("arquivo ausente") << "ausente" << false << true << "não foi encontrado";
        QTest::newRow("arquivo que não é banco") << "texto" << false << false << "não é um banco de dados válido";
        QTest::newRow("banco Firebird de outro programa") << "vazio" << false << false << "não é um banco de dados do Velora";
        QTest::newRow("porta fechada") << "porta" << false << false << "não respondeu";
    }
    void testeDeConexao()
    {
        QFETCH(QString, caso);
        QFETCH(bool, ok);
        QFETCH(bool, naoEncontrado);
        QFETCH(QString, motivo);
        // Lojas sets up a program folder whose default database must open. The "local" case uses
        // the Mono defaults unchanged and expects success.
        Lojas l;
        QVERIFY(l.okFb);
        ConfigRede c = ConfigParaModo(ModoRede::Mono, {}, {}, {});
        c.senha = kSenhaUnica;
        if (caso == QLatin1String("ausente")) {
            c.banco = l.pasta.caminho(QStringLiteral("Outro.fdb"));
        } else if (caso == QLatin1String("texto")) {
            c.banco = l.pasta.caminho(QStringLiteral("notas.fdb"));
            QFile f(c.banco);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // A plain file that exists but holds no database, so the failure differs from "not
            // found".
            f.write(QByteArray(20000, 'x'));
        } else if (caso == QLatin1String("vazio")) {
            c.banco = l.pasta.caminho(QStringLiteral("vazio.fdb"));
            // A real Firebird file created empty: it opens, but lacks this program's data, and the
            // test expects that distinct message.
            CriarArquivoFirebird(c.banco, QString(), QStringLiteral("SYSDBA"), QString());
        } else if (caso == QLatin1String("porta")) {
            c = ConfigParaModo(ModoRede::Cliente, QStringLiteral("/var/lib/firebird/3.0/data/clientes.fdb"),
                               QStringLiteral("127.0.0.1/3059"), kSenhaUnica);
        }
        // The ini is captured before the attempt. The later comparison then shows that
        // TestarConexao writes no configuration.
        const QByteArray ini = ConteudoArquivo(l.pasta.caminho(QStringLiteral("rede.ini")));
        const TesteConexao t = TestarConexao(c);
        QCOMPARE(t.ok, ok);
        QCOMPARE(t.naoEncontrado, naoEncontrado);
        QVERIFY2(t.motivo.contains(motivo), qPrintable(t.motivo));
        // The reason must never echo the password, whatever the outcome.
        QVERIFY(!t.motivo.contains(kSenhaUnica));
        // Trying writes nothing and makes nothing.
        QCOMPARE(ConteudoArquivo(l.pasta.caminho(QStringLiteral("rede.ini"))), ini);
        // Opening a missing file must not create it.
        if (caso == QLatin1String("ausente"))
            QVERIFY(!QFile::exists(c.banco));
    }

    // With no ini, the local database is clientes.fdb in the program folder, and DatabaseFB
    // overrides it. Once Hostname is set, the database counts as remote and the result is empty.
    void bancoLocalAtual()
    {
        PastaTeste p;
        QCOMPARE(BancoLocalAtual(), p.caminho(QStringLiteral("clientes.fdb")));
        GravarIni(QStringLiteral("rede"), QStringLiteral("Config"), QStringLiteral("DatabaseFB"), QStringLiteral("/Dados/C.fdb"));
        QCOMPARE(BancoLocalAtual(), QStringLiteral("/Dados/C.fdb"));
        GravarIni(QStringLiteral("rede"), QStringLiteral("Config"), QStringLiteral("Hostname"), QStringLiteral("192.168.0.2"));
        QCOMPARE(BancoLocalAtual(), QString());
    }

    // gbak itself is stood in for by a script that records what it was given: the password must reach it
    // through the environment only.
    void copiaParaServidorSemSenhaNaLinhaDeComando()
    {
        PastaTeste p;
        // The source "database" is five bytes. The script never reads it, and the final check
        // shows the copy leaves it unchanged.
        const QString local = p.caminho(QStringLiteral("clientes.fdb"));
        QFile f(local);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("banco");
        f.close();
        const QString registro = p.caminho(QStringLiteral("gbak.log"));
        const QString gbak = p.caminho(QStringLiteral("gbak"));
        QFile s(gbak);
        QVERIFY(s.open(QIODevice::WriteOnly));
        // The script appends "ARGV" with its arguments. It then appends ENV-OK and USER-OK only
        // when ISC_PASSWORD and ISC_USER hold the expected values, and exits 0. Each run therefore
        // adds three lines.
        s.write(QStringLiteral("#!/bin/sh\necho \"ARGV $*\" >> '%1'\n[ \"$ISC_PASSWORD\" = '%2' ] && echo ENV-OK >> '%1'\n"
                               "[ \"$ISC_USER\" = 'SYSDBA' ] && echo USER-OK >> '%1'\nexit 0\n").arg(registro, kSenhaUnica).toUtf8());
        s.close();
        // Owner read, write and execute, so the script can be run as a program.
        QFile::setPermissions(gbak, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        MoverBancoParaServidor(local, QStringLiteral("127.0.0.1"), QStringLiteral("/srv/Central.fdb"), QStringLiteral("SYSDBA"),
                               kSenhaUnica, gbak);
        const QString log = QString::fromUtf8(ConteudoArquivo(registro));
        QVERIFY(!log.contains(kSenhaUnica));
        const QStringList linhas = log.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Six lines mean two runs: a backup taken from the local path (-b), then a restore (-c) to
        // host:path. Both runs get their credentials from the environment.
        QCOMPARE(linhas.size(), 6);
        // The local path must be the first operand after the options.
        QVERIFY2(linhas[0].startsWith(QStringLiteral("ARGV -b -g ") + local + QLatin1Char(' ')), qPrintable(linhas[0]));
        QCOMPARE(linhas.mid(1, 2), (QStringList{QStringLiteral("ENV-OK"), QStringLiteral("USER-OK")}));
        // Restored through the server, case kept.
        QVERIFY2(linhas[3].startsWith(QStringLiteral("ARGV -c ")) && linhas[3].endsWith(QStringLiteral(" 127.0.0.1:/srv/Central.fdb")),
                 qPrintable(linhas[3]));
        QCOMPARE(linhas.mid(4, 2), (QStringList{QStringLiteral("ENV-OK"), QStringLiteral("USER-OK")}));
        QCOMPARE(ConteudoArquivo(local), QByteArray("banco"));
    }

    void copiaParaServidorQueFalha_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("motivo");
        QTest::newRow("local ausente") << "ausente" << "não foi encontrado";
        QTest::newRow("sem gbak") << "semgbak" << "gbak não está instalado";
        QTest::newRow("servidor que não responde") << "porta" << "não recebeu o banco de dados";
    }
    void copiaParaServidorQueFalha()
    {
        QFETCH(QString, caso);
        QFETCH(QString, motivo);
        Lojas l;
        QVERIFY(l.okFb);
        // Closes the engine's files, so this process holds no handle on clientes.fdb while gbak
        // runs.
        l.fb->FecharArquivos();
        QString local = l.pasta.caminho(QStringLiteral("clientes.fdb"));
        QString gbak;
        if (caso == QLatin1String("ausente"))
            local = l.pasta.caminho(QStringLiteral("nenhum.fdb"));
        if (caso == QLatin1String("semgbak"))
            gbak = l.pasta.caminho(QStringLiteral("nao-existe/gbak"));
        // The "porta" case needs a real gbak. When none is found, it fails under CI and is skipped
        // elsewhere.
        if (caso == QLatin1String("porta") && Ferramenta(QStringLiteral("gbak")).isEmpty()) {
            if (EmCI())
                QFAIL("gbak is not installed");
            QSKIP("gbak is not installed");
        }
        // SHA-1 of the real database before the attempt, compared afterwards in the cases where
        // gbak never ran.
        const QByteArray antes = QCryptographicHash::hash(ConteudoArquivo(l.pasta.caminho(QStringLiteral("clientes.fdb"))), QCryptographicHash::Sha1);
        try {
            // Every case must throw ErroRede. Reaching QFAIL means the call returned normally.
            MoverBancoParaServidor(local, QStringLiteral("127.0.0.1/3059"), QStringLiteral("/tmp/velora-nunca.fdb"),
                                   QStringLiteral("SYSDBA"), kSenhaUnica, gbak);
            QFAIL("no error");
        } catch (const ErroRede& e) {
            QVERIFY2(e.mensagem.contains(motivo), qPrintable(e.mensagem));
            QVERIFY(!e.mensagem.contains(kSenhaUnica));
        }
        // The local file stays; where gbak never ran, byte for byte.
        QVERIFY(QFile::exists(l.pasta.caminho(QStringLiteral("clientes.fdb"))));
        if (caso != QLatin1String("porta"))
            QCOMPARE(QCryptographicHash::hash(ConteudoArquivo(l.pasta.caminho(QStringLiteral("clientes.fdb"))), QCryptographicHash::Sha1), antes);
        // A failed copy must not leave the target path created on this machine either.
        QVERIFY(!QFile::exists(QStringLiteral("/tmp/velora-nunca.fdb")));
    }

    void semSenha_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("senha");
        QTest::addColumn<QString>("esperado");
        // Each occurrence becomes a fixed "****", whatever its length: the six-character abc123
        // and the two-character s3 both turn into four asterisks.
        QTest::newRow("no meio") << "login abc123 recusado" << "abc123" << "login **** recusado";
        QTest::newRow("duas vezes") << "x=s3;y=s3" << "s3" << "x=****;y=****";
        // An empty password leaves the text unchanged instead of matching everywhere.
        QTest::newRow("senha vazia") << "nada" << "" << "nada";
    }
    void semSenha()
    {
        QFETCH(QString, texto);
        QFETCH(QString, senha);
        QFETCH(QString, esperado);
        QCOMPARE(SemSenha(texto, senha), esperado);
    }
};

// Runs the slots under QCoreApplication with no GUI. The .moc include supplies the meta-object
// code for a QObject class defined in this .cpp file.
QTEST_GUILESS_MAIN(TstRede)
#include "tst_rede.moc"
