// Settings files: INI format with case-insensitive names, one access per call, failed writes raised,
// the defaults of the numeric keys and the start-up's default rede.ini.
#include "TesteUtil.h"
#include "common/Configuracoes.h"
#include "app/Inicializacao.h"
#include "common/Inifile.h"

#include <QtTest>

// Each test makes its own PastaTeste; the fenlor and rede files then resolve to "<name>.ini"
// inside it, as the checks on p.caminho show.
class TstInifile : public QObject {
    Q_OBJECT

    static void escrever(const QString& caminho, const QByteArray& conteudo)
    {
        // Writes raw bytes with no conversion, so a test can plant a file exactly as another
        // editor would leave it. The QFile closes when it goes out of scope.
        QFile f(caminho);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
    }

private Q_SLOTS:
    void gravarELer()
    {
        PastaTeste p;
        QCOMPARE(LerIni("fenlor", "Config", "prazoAtende"), QString());   // no file: empty text
        GravarIni("fenlor", "Config", "prazoAtende", "45");
        GravarIni("fenlor", "Agenda", "ExibeDias", "3");
        // Names are case-insensitive, so this overwrites the earlier key instead of adding a
        // second one, and the file keeps the first spelling, "Config" and "prazoAtende".
        GravarIni("FENLOR", "config", "PRAZOATENDE", "30");   // same file, section and key
        GravarIni("fenlor", "Cobranca", "FormaPagamento", "Cartão de Crédito");
        // A value that itself contains '=' is read back whole.
        GravarIni("fenlor", "Busca", "historico-1", "a=b");
        QCOMPARE(LerIni("fenlor", "CONFIG", "prazoatende"), QStringLiteral("30"));
        QCOMPARE(LerIni("fenlor", "agenda", "exibedias"), QStringLiteral("3"));
        QCOMPARE(LerIni("fenlor", "Cobranca", "FormaPagamento"), QStringLiteral("Cartão de Crédito"));
        QCOMPARE(LerIni("fenlor", "Busca", "historico-1"), QStringLiteral("a=b"));
        QCOMPARE(LerIni("fenlor", "Agenda", "nada"), QString());
        QCOMPARE(LerIni("fenlor", "Nada", "ExibeDias"), QString());
        QFile f(p.caminho("fenlor.ini"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray texto = f.readAll();
        QCOMPARE(texto.count("prazoAtende="), 1);
        // Entries are written with CRLF line ends and no blanks around '='.
        QVERIFY(texto.contains("[Config]\r\nprazoAtende=30\r\n"));
    }

    void arquivoEditadoNoWindows()
    {
        PastaTeste p;
        // ANSI (Latin-1) text, CRLF, blanks and a quoted value, as a hand-edited file may have.
        escrever(p.caminho("fenlor.ini"), QByteArray("; comentario\r\n[ Cadastro ]\r\n TipoAtendimento = Manuten\xe7\xe3o \r\n"
                                                     "[Perfil]\r\nTipoPessoa=\"1\"\r\n"));
        // The reader decodes Latin-1, trims blanks around section names, keys and values, skips
        // ';' comment lines, and removes surrounding double quotes.
        QCOMPARE(LerIni("fenlor", "cadastro", "tipoatendimento"), QStringLiteral("Manutenção"));
        QCOMPARE(LerIni("fenlor", "Perfil", "TipoPessoa"), QStringLiteral("1"));
        // Rewriting one key must leave the other sections as they were.
        GravarIni("fenlor", "Cadastro", "TipoAtendimento", "Venda");
        QCOMPARE(LerIni("fenlor", "Cadastro", "TipoAtendimento"), QStringLiteral("Venda"));
        QCOMPARE(LerIni("fenlor", "Perfil", "TipoPessoa"), QStringLiteral("1"));
    }

    void gravacaoQueFalha()
    {
        PastaTeste p;
        // A folder where the file should be: no user (not even root) can write it.
        QVERIFY(QDir().mkpath(p.caminho("fenlor.ini")));
        // A failed write throws ErroIni instead of failing silently, and no value becomes readable
        // afterwards.
        QVERIFY_THROWS_EXCEPTION(ErroIni, GravarIni("fenlor", "Config", "numeroauto", "1"));
        QCOMPARE(LerIni("fenlor", "Config", "numeroauto"), QString());
    }

    void leitoresNumericos_data()
    {
        QTest::addColumn<QString>("secao");
        QTest::addColumn<QString>("chave");
        QTest::addColumn<QString>("valor");   // "<ausente>" leaves the key out
        QTest::addColumn<int>("esperado");
        // Each reader has its own fallback for missing, empty or non-numeric text: ExibeDias 5,
        // TipoCampo and TipoBusca 0, prazoAtende 60, TamanhoFonte 8.
        QTest::newRow("ExibeDias abc") << "Agenda" << "ExibeDias" << "abc" << 5;
        QTest::newRow("ExibeDias 7") << "Agenda" << "ExibeDias" << "7" << 7;
        QTest::newRow("ExibeDias ausente") << "Agenda" << "ExibeDias" << "<ausente>" << 5;
        QTest::newRow("TipoCampo abc") << "Listagem" << "TipoCampo" << "abc" << 0;
        QTest::newRow("TipoCampo 3") << "Listagem" << "TipoCampo" << "3" << 3;
        QTest::newRow("TipoBusca vazio") << "Listagem" << "TipoBusca" << "" << 0;
        QTest::newRow("prazoAtende ausente") << "Config" << "prazoAtende" << "<ausente>" << 60;
        QTest::newRow("prazoAtende vazio") << "Config" << "prazoAtende" << "" << 60;
        QTest::newRow("prazoAtende abc") << "Config" << "prazoAtende" << "abc" << 60;
        QTest::newRow("prazoAtende 90") << "Config" << "prazoAtende" << "90" << 90;
        QTest::newRow("TamanhoFonte x") << "Contrato" << "TamanhoFonte" << "x" << 8;
        QTest::newRow("TamanhoFonte 11") << "Contrato" << "TamanhoFonte" << "11" << 11;
    }
    void leitoresNumericos()
    {
        QFETCH(QString, secao);
        QFETCH(QString, chave);
        QFETCH(QString, valor);
        QFETCH(int, esperado);
        PastaTeste p;
        // Each row starts from an empty folder, so skipping the write leaves the key truly absent.
        if (valor != QLatin1String("<ausente>"))
            GravarIni("fenlor", secao, chave, valor);
        int lido = -1;
        if (chave == QLatin1String("ExibeDias")) lido = LerExibeDias();
        else if (chave == QLatin1String("TipoCampo")) lido = LerTipoCampo();
        else if (chave == QLatin1String("TipoBusca")) lido = LerTipoBusca();
        else if (chave == QLatin1String("prazoAtende")) lido = LerPrazoAtende();
        else if (chave == QLatin1String("TamanhoFonte")) {
            lido = LerTamanhoFonte();
            // A font size that is not a number is replaced in the file at once.
            QCOMPARE(LerIni("fenlor", "Contrato", "TamanhoFonte"), QString::number(esperado));
        }
        QCOMPARE(lido, esperado);
    }

    void numeroAuto()
    {
        PastaTeste p;
        // A missing or only partly numeric value, such as "4x", gives no value at all rather than
        // a default.
        QVERIFY(!LerNumeroAuto().has_value());
        GravarIni("fenlor", "Config", "numeroauto", "41");
        QCOMPARE(LerNumeroAuto().value(), 41);
        GravarIni("fenlor", "Config", "numeroauto", "4x");
        QVERIFY(!LerNumeroAuto().has_value());
        // LerIniPadrao supplies built-in defaults for keys the file lacks.
        QCOMPARE(LerIniPadrao("fenlor", "ListaClientes", "Extensao"), QStringLiteral("CSV"));
        QCOMPARE(LerIniPadrao("fenlor", "FTP", "IP"), QStringLiteral("192.168.0.100"));
    }

    void redeIniPadrao()
    {
        PastaTeste p;
        // With no rede.ini present, a default one is created in the test folder with "mono" mode
        // and the database path, and fenlor.ini is not created.
        GarantirRedeIni();
        QCOMPARE(LerIni("rede", "ServerEngine", "TipoConfig"), QStringLiteral("mono"));
        QCOMPARE(LerIni("rede", "Config", "DatabaseFB"), p.caminho("clientes.fdb"));
        QCOMPARE(LerIni("rede", "Config", "Hostname"), QString());
        QVERIFY(!QFile::exists(p.caminho("fenlor.ini")));
        // An existing rede.ini is never rewritten, whatever it holds.
        escrever(p.caminho("rede.ini"), "[Config]\r\nHostname=servidor\r\n");
        GarantirRedeIni();
        QCOMPARE(LerIni("rede", "Config", "DatabaseFB"), QString());
        QCOMPARE(LerIni("rede", "Config", "Hostname"), QStringLiteral("servidor"));
        // The password default is the server's factory one; once stored, only the owner reads the file.
        QCOMPARE(SenhaFirebird(), QStringLiteral("masterkey"));
        // Permissions are opened to others first, so the check proves that storing the password
        // narrows them back to owner-only.
        QFile::setPermissions(p.caminho("rede.ini"), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
        GravarIni("rede", "Config", "SenhaFB", "segredo");
        QCOMPARE(SenhaFirebird(), QStringLiteral("segredo"));
        QCOMPARE(QFile::permissions(p.caminho("rede.ini")) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
                 QFile::Permissions());
    }
};

QTEST_GUILESS_MAIN(TstInifile)
#include "tst_inifile.moc"
