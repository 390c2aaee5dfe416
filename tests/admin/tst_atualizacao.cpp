// The update check: version comparison, the control file's judgement, and real checks over HTTP against a
// local server (newer, same, 404, malformed, slow, huge with and without a declared length, a file: link,
// a redirect to a file), each ending in one signal and one line of KVG4UPD.LOG.
#include "ServidorHttpTeste.h"
#include "TesteUtil.h"
#include "admin/Atualizacao.h"
#include "common/Inifile.h"

#include <QFile>
#include <QSignalSpy>
#include <QtTest>

// Registered so that these types can be QFETCH columns and can be taken out of the QVariant
// arguments QSignalSpy records.
Q_DECLARE_METATYPE(EstadoAtualizacao)
Q_DECLARE_METATYPE(ResultadoAtualizacao)

namespace {

// A well-formed control file with CRLF line ends: an [Atualizacao] section with a Versao key and
// an Endereco key.
QByteArray Info(const QByteArray& versao, const QByteArray& endereco = "https://www.velora.com.br/download")
{
    return "[Atualizacao]\r\nVersao=" + versao + "\r\nEndereco=" + endereco + "\r\n";
}

QStringList LinhasLog()
{
    // A log file that is missing reads as no lines. Empty pieces are dropped, so the trailing
    // newline of the last entry does not count as a line.
    QFile f(ArquivoLogAtualizacao());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// A control file of exactly `tamanho` bytes: a valid header padded with comment lines.
QByteArray InfoComTamanho(qsizetype tamanho)
{
    QByteArray b = Info("4.1");
    // Each step adds min(falta - 1, 80) semicolons and a newline, at most 81 bytes and never past
    // the target. With one byte left it adds just '\n'. For example, 5 bytes short gives 4 ';'
    // plus '\n', which lands exactly on the size.
    while (b.size() < tamanho) {
        const qsizetype falta = tamanho - b.size();
        b += falta >= 2 ? QByteArray(std::min<qsizetype>(falta - 1, 80), ';') + '\n' : QByteArray("\n");
    }
    return b;
}

} // namespace

class TstAtualizacao : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void versoes_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("esperado");   // -1, 0, 1; 9: not comparable
        QTest::newRow("4.10 > 4.9") << "4.10" << "4.9" << 1;
        QTest::newRow("4.9 < 4.10") << "4.9" << "4.10" << -1;
        QTest::newRow("4.8 = 4.8.0") << "4.8" << "4.8.0" << 0;
        QTest::newRow("4.8.0.0 = 4.8") << "4.8.0.0" << "4.8" << 0;
        QTest::newRow("4.8.1 > 4.8") << "4.8.1" << "4.8" << 1;
        QTest::newRow("10.0 > 9.99") << "10.0" << "9.99" << 1;
        QTest::newRow("blanks around") << " 4.8 " << "4.8" << 0;
        QTest::newRow("leading zero") << "4.08" << "4.8" << 0;
        QTest::newRow("letters") << "4.x" << "4.8" << 9;
        QTest::newRow("prefix v") << "v4.9" << "4.8" << 9;
        QTest::newRow("empty group") << "4..1" << "4.8" << 9;
        QTest::newRow("suffix") << "4.9-beta" << "4.8" << 9;
        QTest::newRow("empty") << "" << "4.8" << 9;
        QTest::newRow("five groups") << "4.8.1.2.3" << "4.8" << 9;
        QTest::newRow("leading dot") << ".4" << "4.8" << 9;
        QTest::newRow("trailing dot") << "4." << "4.8" << 9;
        QTest::newRow("negative") << "-1" << "4.8" << 9;
        QTest::newRow("full-width digits") << QStringLiteral("\uFF14.\uFF19") << "4.8" << 9;
        // A group too large for the number type must make the versions incomparable rather than
        // wrap around.
        QTest::newRow("overflowing group") << "99999999999.1" << "4.8" << 9;
        QTest::newRow("garbage on the right") << "4.8" << "abc" << 9;
    }
    void versoes()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, esperado);
        const std::optional<int> c = CompararVersoes(a, b);
        if (esperado == 9) {
            QVERIFY(!c.has_value());
            return;
        }
        QVERIFY(c.has_value());
        // Only the sign of the result is checked, so any negative or positive value passes. The
        // value 9 marks rows where the comparison must give no value at all.
        QCOMPARE(*c < 0 ? -1 : *c > 0 ? 1 : 0, esperado);
    }

    // Every row is judged against the local version 4.0. An empty pagina means that no link may be
    // offered, as with a non-web scheme, no host, a relative link or no link at all.
    void controle_data()
    {
        QTest::addColumn<QByteArray>("conteudo");
        QTest::addColumn<EstadoAtualizacao>("estado");
        QTest::addColumn<QString>("versao");
        QTest::addColumn<QString>("pagina");
        const auto nova = EstadoAtualizacao::NovaVersao, atual = EstadoAtualizacao::VersaoAtual, erro = EstadoAtualizacao::Erro;
        QTest::newRow("newer, https") << Info("4.1") << nova << "4.1" << "https://www.velora.com.br/download";
        QTest::newRow("newer, http") << Info("4.10", "http://example.com/v") << nova << "4.10" << "http://example.com/v";
        QTest::newRow("same, more groups") << Info("4.0.0.0") << atual << "4.0.0.0" << "";
        QTest::newRow("older") << Info("3.9") << atual << "3.9" << "";
        QTest::newRow("names in other case, BOM, LF, comments")
            << QByteArray("\xEF\xBB\xBF; control\n[ATUALIZACAO]\nversao = 4.2\n# x\nENDERECO = https://h/p\n") << nova << "4.2"
            << "https://h/p";
        // Keys of the same name in other sections, before and after, must not override the
        // [Atualizacao] section.
        QTest::newRow("other sections around")
            << QByteArray("[Outra]\nVersao=9.9\n[Atualizacao]\nVersao=4.3\nEndereco=https://h/a\n[Fim]\nEndereco=file:///x\n")
            << nova << "4.3" << "https://h/a";
        QTest::newRow("file: link") << Info("4.1", "file:///etc/passwd") << nova << "4.1" << "";
        QTest::newRow("javascript: link") << Info("4.1", "javascript:alert(1)") << nova << "4.1" << "";
        QTest::newRow("ftp link") << Info("4.1", "ftp://h/x.zip") << nova << "4.1" << "";
        QTest::newRow("no host") << Info("4.1", "https://") << nova << "4.1" << "";
        QTest::newRow("relative link") << Info("4.1", "/download") << nova << "4.1" << "";
        QTest::newRow("no link") << QByteArray("[Atualizacao]\nVersao=4.1\n") << nova << "4.1" << "";
        QTest::newRow("garbage version") << Info("quatro") << erro << "" << "";
        QTest::newRow("no version") << QByteArray("[Atualizacao]\nEndereco=https://h/p\n") << erro << "" << "";
        QTest::newRow("version in another section") << QByteArray("[Outra]\nVersao=4.1\n") << erro << "" << "";
        QTest::newRow("a web page") << QByteArray("<html><body>Versao=4.1</body></html>") << erro << "" << "";
        QTest::newRow("empty") << QByteArray() << erro << "" << "";
    }
    void controle()
    {
        QFETCH(QByteArray, conteudo);
        QFETCH(EstadoAtualizacao, estado);
        QFETCH(QString, versao);
        QFETCH(QString, pagina);
        const ResultadoAtualizacao r = AvaliarInfoAtualizacao(conteudo, QStringLiteral("4.0"));
        QCOMPARE(r.estado, estado);
        QCOMPARE(r.versaoRemota, versao);
        QCOMPARE(r.pagina, QUrl(pagina));
        QVERIFY(!r.mensagem.isEmpty());
        // A newer version with no usable link must still say why no link will be opened.
        if (estado == EstadoAtualizacao::NovaVersao && pagina.isEmpty())
            QVERIFY2(r.mensagem.contains(QStringLiteral("não será aberto")), qPrintable(r.mensagem));
    }

    void pelaRede_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("corpo");
        QTest::addColumn<int>("modo");          // ServidorHttpTeste::Modo
        QTest::addColumn<QByteArray>("local");  // Location header
        // The timeout passed to iniciar. The stalled rows use 300 ms so that the timeout, not the
        // server, ends them.
        QTest::addColumn<int>("prazo");         // ms
        QTest::addColumn<EstadoAtualizacao>("estado");
        QTest::addColumn<QString>("pagina");
        QTest::addColumn<QString>("mensagem");   // part of the message
        const int fixo = int(ServidorHttpTeste::Modo::Fixo), sem = int(ServidorHttpTeste::Modo::Interminavel),
                  parado = int(ServidorHttpTeste::Modo::Parado);
        const auto nova = EstadoAtualizacao::NovaVersao, atual = EstadoAtualizacao::VersaoAtual, erro = EstadoAtualizacao::Erro;
        QTest::newRow("newer") << 200 << Info("4.1") << fixo << QByteArray() << 10000 << nova
                               << "https://www.velora.com.br/download" << "nova versão do programa: 4.1";
        QTest::newRow("same") << 200 << Info("4.0.0") << fixo << QByteArray() << 10000 << atual << "" << "está atualizado";
        QTest::newRow("404") << 404 << QByteArray("Not Found") << fixo << QByteArray() << 10000 << erro << ""
                             << "respondeu com o código 404";
        // The status code wins over the body: a 500 is an error even when the body is a valid
        // newer version.
        QTest::newRow("500 with a valid body") << 500 << Info("4.1") << fixo << QByteArray() << 10000 << erro << ""
                                               << "respondeu com o código 500";
        QTest::newRow("malformed") << 200 << QByteArray("<html>manutenção</html>") << fixo << QByteArray() << 10000 << erro
                                   << "" << "é inválido";
        QTest::newRow("slow, nothing sent") << 200 << QByteArray() << parado << QByteArray() << 300 << erro << ""
                                            << "não respondeu a tempo";
        QTest::newRow("slow, half sent") << 200 << QByteArray("[Atualizacao]\r\n") << parado << QByteArray() << 300 << erro
                                         << "" << "não respondeu a tempo";
        // The sizes sit on the 64 KiB limit: exactly 65536 bytes is accepted, and 65537 bytes is
        // refused from the declared length.
        QTest::newRow("exactly 64 KiB") << 200 << InfoComTamanho(64 * 1024) << fixo << QByteArray() << 10000 << nova
                                        << "https://www.velora.com.br/download" << "4.1";
        QTest::newRow("64 KiB + 1, declared") << 200 << InfoComTamanho(64 * 1024 + 1) << fixo << QByteArray() << 10000
                                              << erro << "" << "maior que 64 KiB";
        QTest::newRow("huge, declared") << 200 << InfoComTamanho(4 * 1024 * 1024) << fixo << QByteArray() << 10000 << erro
                                        << "" << "maior que 64 KiB";
        // Interminavel declares no length, so the limit must be enforced while the body is read,
        // not from a header.
        QTest::newRow("huge, endless chunks") << 200 << Info("4.1") << sem << QByteArray() << 10000 << erro << ""
                                              << "maior que 64 KiB";
        QTest::newRow("file: link") << 200 << Info("4.1", "file:///etc/passwd") << fixo << QByteArray() << 10000 << nova
                                    << "" << "não será aberto";
        // A 302 to a file: URL must end in an error. The empty mensagem makes the contains check
        // pass for any text.
        QTest::newRow("redirect to a file") << 302 << QByteArray() << fixo << QByteArray("file:///etc/passwd") << 10000
                                            << erro << "" << "";
    }
    void pelaRede()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, corpo);
        QFETCH(int, modo);
        QFETCH(QByteArray, local);
        QFETCH(int, prazo);
        QFETCH(EstadoAtualizacao, estado);
        QFETCH(QString, pagina);
        QFETCH(QString, mensagem);
        PastaTeste pasta;
        ServidorHttpTeste servidor;
        QVERIFY(servidor.ativo());
        // The route is built in field order: status, body, mode, Location header.
        servidor.definir(QStringLiteral("/kvg4.INF"), {status, corpo, ServidorHttpTeste::Modo(modo), local});
        const QUrl endereco = servidor.url(QStringLiteral("/kvg4.INF"));

        VerificacaoAtualizacao v;
        QSignalSpy spy(&v, &VerificacaoAtualizacao::concluida);
        QVERIFY(v.iniciar(endereco, QStringLiteral("4.0"), prazo));
        QVERIFY(v.emAndamento());
        // The second iniciar must return false without cancelling the first: exactly one signal
        // follows.
        QVERIFY2(!v.iniciar(endereco, QStringLiteral("4.0"), prazo), "a second check while one runs");
        // The wait spins the event loop for up to 30 s, and the network reply and the timeout are
        // both delivered on it.
        QVERIFY(spy.wait(30000));
        QCOMPARE(spy.size(), 1);
        QVERIFY(!v.emAndamento());
        const auto r = spy.first().first().value<ResultadoAtualizacao>();
        QCOMPARE(r.estado, estado);
        QCOMPARE(r.pagina, QUrl(pagina));
        QVERIFY2(r.mensagem.contains(mensagem), qPrintable(r.mensagem));
        // Any result other than an error must carry the remote version it read.
        if (estado != EstadoAtualizacao::Erro)
            QCOMPARE(r.versaoRemota.isEmpty(), false);

        // One line per check, naming the address and the outcome.
        const QStringList log = LinhasLog();
        QCOMPARE(log.size(), 1);
        QVERIFY2(log.first().contains(endereco.toString()), qPrintable(log.first()));
        // Maps the expected state to the word its log line must hold. Errors are matched by their
        // "erro: " prefix.
        const QString resumo = estado == EstadoAtualizacao::NovaVersao ? QStringLiteral("nova versão")
                             : estado == EstadoAtualizacao::VersaoAtual ? QStringLiteral("atualizado")
                                                                         : QStringLiteral("erro: ");
        QVERIFY2(log.first().contains(resumo), qPrintable(log.first()));

        // The same checker runs again.
        QVERIFY(v.iniciar(endereco, QStringLiteral("4.0"), prazo));
        QVERIFY(spy.wait(30000));
        QCOMPARE(LinhasLog().size(), 2);
    }

    // A settings address that is not a web address is refused without any request, and still logged.
    void enderecoDaConfiguracao_data()
    {
        QTest::addColumn<QString>("endereco");
        QTest::addColumn<bool>("valido");
        // The empty row writes no setting, so it checks the built-in address, which must be a web
        // address ending in kvg4.INF.
        QTest::newRow("default") << "" << true;
        QTest::newRow("file:") << "file:///etc/velora/kvg4.INF" << false;
        QTest::newRow("no scheme") << "www.velora.com.br/kvg4.INF" << false;
        QTest::newRow("ftp") << "ftp://127.0.0.1/kvg4.INF" << false;
    }
    void enderecoDaConfiguracao()
    {
        QFETCH(QString, endereco);
        QFETCH(bool, valido);
        PastaTeste pasta;
        if (!endereco.isEmpty())
            GravarIni(QStringLiteral("rede"), QStringLiteral("Atualizacao"), QStringLiteral("Endereco"), endereco);
        const QUrl url = EnderecoAtualizacao();
        QCOMPARE(EnderecoWebValido(url), valido);
        if (valido) {
            QCOMPARE(url.fileName(), QStringLiteral("kvg4.INF"));
            return;
        }
        VerificacaoAtualizacao v;
        QSignalSpy spy(&v, &VerificacaoAtualizacao::concluida);
        // iniciar accepts even a refused address, and no signal is emitted inside the call: the
        // count is 0 right after it, and the error comes through the event loop.
        QVERIFY(v.iniciar(url, QStringLiteral("4.0")));
        QCOMPARE(spy.size(), 0);   // answered later, as from the network
        QVERIFY(spy.wait(5000));
        const auto r = spy.first().first().value<ResultadoAtualizacao>();
        QCOMPARE(r.estado, EstadoAtualizacao::Erro);
        QVERIFY(r.mensagem.contains(QLatin1String("somente http ou https")));
        // The refused address is still logged, as one line, with no request made.
        QCOMPARE(LinhasLog().size(), 1);
    }

    // The address in the log never carries a user or password.
    void logSemCredenciais()
    {
        PastaTeste pasta;
        ServidorHttpTeste servidor;
        QVERIFY(servidor.ativo());
        // The server answers with the same version, so the check succeeds and only the log line is
        // examined.
        servidor.definir(QStringLiteral("/kvg4.INF"), {200, Info("4.0"), ServidorHttpTeste::Modo::Fixo, {}});
        QUrl endereco = servidor.url(QStringLiteral("/kvg4.INF"));
        endereco.setUserName(QStringLiteral("fulano"));
        endereco.setPassword(QStringLiteral("segredo"));
        VerificacaoAtualizacao v;
        QSignalSpy spy(&v, &VerificacaoAtualizacao::concluida);
        QVERIFY(v.iniciar(endereco, QStringLiteral("4.0")));
        QVERIFY(spy.wait(30000));
        const QStringList log = LinhasLog();
        QCOMPARE(log.size(), 1);
        QVERIFY(!log.first().contains(QLatin1String("segredo")));
        QVERIFY(!log.first().contains(QLatin1String("fulano")));
    }

    // Destroying the checker mid-check (the window closed) ends it without a signal, and logs it.
    void destruidaNoMeio()
    {
        PastaTeste pasta;
        ServidorHttpTeste servidor;
        QVERIFY(servidor.ativo());
        // Parado with an empty body sends nothing, so the check is still waiting when the checker
        // leaves its scope.
        servidor.definir(QStringLiteral("/kvg4.INF"), {200, {}, ServidorHttpTeste::Modo::Parado, {}});
        bool sinal = false;
        {
            VerificacaoAtualizacao v;
            connect(&v, &VerificacaoAtualizacao::concluida, this, [&sinal] { sinal = true; });
            QVERIFY(v.iniciar(servidor.url(QStringLiteral("/kvg4.INF")), QStringLiteral("4.0")));
            // A few event-loop turns let the request reach the server before the checker is
            // destroyed.
            for (int i = 0; i < 20; ++i)
                QCoreApplication::processEvents();
        }
        // More turns after the destruction would deliver any queued signal, and none may arrive.
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
        QVERIFY(!sinal);
        const QStringList log = LinhasLog();
        QCOMPARE(log.size(), 1);
        QVERIFY2(log.first().contains(QLatin1String("interrompida")), qPrintable(log.first()));
    }
};

// A QCoreApplication is enough for networking, timers and signal spies; no display is needed.
QTEST_GUILESS_MAIN(TstAtualizacao)
#include "tst_atualizacao.moc"
