// The FTP client of the transfer with the Android app, against a real FTP server (pyftpdlib) on 127.0.0.1:
// files sent and received byte for byte, a wrong password, a refused connection, a missing remote file, a
// server that never answers, one that stalls mid-download and one killed mid-download (the local file stays
// as it was), cancelling, the received file's check, and the password kept out of every text and the trace.
#include "ServidorFtpTeste.h"
#include "TesteUtil.h"
#include "sync/TransferenciaFtp.h"

#include <QDirIterator>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTcpServer>
#include <QtTest>

#include <memory>

using ftpteste::ServidorFtp;

namespace {

// The server started by novoServidor takes these same credentials, so the client logs in unless a
// case changes them.
const QString kUsuario = QStringLiteral("android");
const QString kSenha = QStringLiteral("s3nh4-Secreta");

QByteArray bytesAleatorios(qint64 n)
{
    QByteArray b(n, Qt::Uninitialized);
    // The seed depends on the size, so every run of a row makes the same bytes. For example, 1000
    // bytes always come from seed 1007, and a failing comparison can be replayed exactly.
    QRandomGenerator gerador(qint32(n) + 7);
    for (qint64 i = 0; i < n; ++i)
        b[i] = char(gerador.bounded(256));
    // Line ends of both kinds: an ASCII-mode transfer would change them.
    if (n > 4)
        b.replace(0, 4, QByteArray("\r\n\n\r"));
    return b;
}

bool gravar(const QString& caminho, const QByteArray& dados)
{
    QFile f(caminho);
    // A short write counts as a failure too, so a test never runs against a half-written file.
    return f.open(QIODevice::WriteOnly) && f.write(dados) == dados.size();
}

QByteArray ler(const QString& caminho)
{
    QFile f(caminho);
    // An unreadable or missing file reads as an empty array rather than failing the test here.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Temporary files a download left behind in a folder.
QStringList sobras(const QString& pasta)
{
    // QDir::Hidden is included so temporary files whose names start with a dot are counted as
    // well.
    return QDir(pasta).entryList({QStringLiteral("*.parte")}, QDir::Files | QDir::Hidden);
}

// Gets a port that nothing listens on. Port 0 lets the system pick a free one, and the QTcpServer
// closes it when it goes out of scope on return. The result is 0 if listening failed.
int portaFechada()
{
    QTcpServer s;
    return s.listen(QHostAddress::LocalHost, 0) ? s.serverPort() : 0;
}

// An SQLite file with the 3.x tables the import reads.
bool criarBancoAndroid(const QString& caminho, bool comTabelas)
{
    // A random connection name keeps this connection apart from any other registered one, so
    // repeated calls don't collide.
    const QString nome = QStringLiteral("ftp_banco_%1").arg(QRandomGenerator::global()->generate());
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
        db.setDatabaseName(caminho);
        if (db.open()) {
            QSqlQuery q(db);
            // The extra table is made in both cases, so even without the three import tables the
            // file is a real database with one row in it.
            ok = q.exec(QStringLiteral("CREATE TABLE extra (id INTEGER)"));
            if (comTabelas)
                for (const char* t : {"cliente", "contato", "cobranca"})
                    ok = ok && q.exec(QStringLiteral("CREATE TABLE %1 (id INTEGER PRIMARY KEY, nome TEXT)").arg(QLatin1String(t)));
            ok = ok && q.exec(QStringLiteral("INSERT INTO extra VALUES (1)"));
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(nome);
    return ok;
}

} // namespace

// The shared server and the local temporary folder live for the whole suite. Tests that kill or
// pause a server start their own through novoServidor, so the shared one keeps serving the later
// tests.
class TstFtp : public QObject {
    Q_OBJECT

    ConfigFtp config(int porta, const QString& senha = kSenha) const
    {
        ConfigFtp c;
        c.host = QStringLiteral("127.0.0.1");
        c.porta = porta;
        c.usuario = kUsuario;
        c.senha = senha;
        // A short deadline keeps the failing cases quick. Single tests lower it (1 s for the
        // silent server, 2 s for the stall) or raise it (600 s when only a cancel may end the
        // transfer).
        c.prazoSegundos = 3;
        return c;
    }

    // Starts a server of its own for the tests that stop it.
    std::unique_ptr<ServidorFtp> novoServidor()
    {
        auto s = std::make_unique<ServidorFtp>(kUsuario, kSenha);
        QString erro;
        // On failure the reason is printed and a null pointer comes back, which the callers check
        // with QVERIFY.
        if (!s->iniciar(&erro)) {
            qWarning("%s", qPrintable(erro));
            return nullptr;
        }
        return s;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // In CI a missing dependency fails the suite, so it cannot pass by skipping. Elsewhere
        // QSKIP in initTestCase skips every test.
        if (ftpteste::PythonComPyftpdlib().isEmpty()) {
            if (EmCI())
                QFAIL("python3-pyftpdlib is not installed");
            QSKIP("python3-pyftpdlib is not installed");
        }
        m_servidor = novoServidor();
        QVERIFY(m_servidor);
        QVERIFY(m_local.isValid());
    }
    void cleanupTestCase() { m_servidor.reset(); }

    void enviarEReceberDevolvemOsMesmosBytes_data()
    {
        QTest::addColumn<qint64>("tamanho");
        // The empty file checks the zero-byte path. The 17 extra bytes keep the large size off any
        // power-of-two block, so a final partial block is also moved.
        QTest::newRow("vazio") << qint64(0);
        QTest::newRow("pequeno") << qint64(1000);
        QTest::newRow("3 MiB") << qint64(3 * 1024 * 1024 + 17);
    }

    void enviarEReceberDevolvemOsMesmosBytes()
    {
        QFETCH(qint64, tamanho);
        const QByteArray dados = bytesAleatorios(tamanho);
        const QString origem = m_local.filePath(QStringLiteral("origem.sdb"));
        const QString destino = m_local.filePath(QStringLiteral("recebido.sdb"));
        QVERIFY(gravar(origem, dados));
        // The destination already holds other text, so an exact match afterwards shows it was
        // replaced, not appended to.
        QVERIFY(gravar(destino, "conteúdo antigo"));

        ClienteFtp cliente;
        cliente.DefinirConfig(config(m_servidor->porta()));
        QList<qint64> avancos;
        // Only the done amount is kept; the total is not checked here.
        cliente.progresso = [&avancos](qint64 feito, qint64 total) { avancos << feito; };
        ResultadoFtp r = cliente.Enviar(origem, kArquivoSync);
        QVERIFY2(r.ok(), qPrintable(r.mensagem));
        QCOMPARE(r.bytes, tamanho);
        // After an upload the result carries the remote listing, which must now name the file.
        QVERIFY(r.listagem.contains(kArquivoSync));
        // The server's copy is read straight from its folder, outside FTP, to compare byte for
        // byte.
        QCOMPARE(ler(m_servidor->arquivo(kArquivoSync)), dados);

        r = cliente.Receber(kArquivoSync, destino);
        QVERIFY2(r.ok(), qPrintable(r.mensagem));
        QCOMPARE(r.bytes, tamanho);
        QCOMPARE(ler(destino), dados);
        // A successful download must also leave no temporary file behind.
        QVERIFY(sobras(m_local.path()).isEmpty());
        // Progress is required only for non-empty files, since an empty transfer has nothing to
        // report.
        if (tamanho > 0)
            QVERIFY(!avancos.isEmpty());
    }

    // A second transfer on the same client reuses the session; after Desconectar it logs in again.
    void sessaoContinuaEntreOperacoes()
    {
        // The file is placed directly in the server's folder so the download has something to
        // fetch.
        QVERIFY(gravar(m_servidor->arquivo(QStringLiteral("a.txt")), "a"));
        ClienteFtp cliente;
        cliente.DefinirConfig(config(m_servidor->porta()));
        ResultadoFtp r = cliente.Conectar();
        QVERIFY2(r.ok(), qPrintable(r.mensagem));
        QVERIFY(r.listagem.contains(QStringLiteral("a.txt")));
        QVERIFY(cliente.SessaoAberta());
        r = cliente.Receber(QStringLiteral("a.txt"), m_local.filePath(QStringLiteral("a.txt")));
        QVERIFY2(r.ok(), qPrintable(r.mensagem));
        cliente.Desconectar();
        QVERIFY(!cliente.SessaoAberta());
        // Listing succeeds right after Desconectar, which means the client logged in again by
        // itself.
        r = cliente.Listar();
        QVERIFY2(r.ok(), qPrintable(r.mensagem));
    }

    void falhasTemMensagensClaras_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<int>("falha");
        QTest::addColumn<QString>("trecho");
        // Each row holds the case key, the expected FalhaFtp stored as int to compare with
        // int(r.falha), and a piece of text the message must contain.
        QTest::newRow("senha errada") << "senha" << int(FalhaFtp::Login) << "recusou o usuário ou a senha";
        QTest::newRow("conexão recusada") << "recusada" << int(FalhaFtp::Recusada) << "Conexão recusada em 127.0.0.1:";
        QTest::newRow("arquivo ausente") << "ausente" << int(FalhaFtp::ArquivoAusente) << "não foi encontrado no aparelho";
        QTest::newRow("servidor mudo") << "mudo" << int(FalhaFtp::TempoEsgotado) << "deixou de responder";
        QTest::newRow("sem usuário") << "semusuario" << int(FalhaFtp::Configuracao) << "Informe o usuário e a senha";
        QTest::newRow("endereço com usuário") << "host" << int(FalhaFtp::Configuracao) << "Endereço do servidor FTP inválido";
    }

    // Each failure says what happened in Portuguese, leaves the local file alone, and no text or trace line
    // holds the password.
    void falhasTemMensagensClaras()
    {
        QFETCH(QString, caso);
        QFETCH(int, falha);
        QFETCH(QString, trecho);
        ConfigFtp c = config(m_servidor->porta());
        QString remoto = kArquivoSync;
        // This is declared outside the branch so it keeps listening while Receber runs. Inside the
        // branch it would be destroyed before the call.
        QTcpServer mudo;   // accepts connections (the kernel does) and never says a word
        if (caso == QLatin1String("senha"))
            c.senha = QStringLiteral("errada-%1").arg(kSenha);
        else if (caso == QLatin1String("recusada"))
            c.porta = portaFechada();
        else if (caso == QLatin1String("ausente"))
            remoto = QStringLiteral("nao_existe.sdb");
        else if (caso == QLatin1String("mudo")) {
            QVERIFY(mudo.listen(QHostAddress::LocalHost, 0));
            c.porta = mudo.serverPort();
            // One second is enough for the client to give up on a server that never greets it.
            c.prazoSegundos = 1;
        } else if (caso == QLatin1String("semusuario"))
            c.usuario.clear();
        else if (caso == QLatin1String("host"))
            c.host = QStringLiteral("android:%1@127.0.0.1").arg(kSenha);
        // The remote file exists in every case, so only the setting changed above can cause the
        // failure.
        QVERIFY(gravar(m_servidor->arquivo(kArquivoSync), "remoto"));
        const QString destino = m_local.filePath(QStringLiteral("falha.sdb"));
        QVERIFY(gravar(destino, "conteúdo antigo"));

        ClienteFtp cliente;
        cliente.DefinirConfig(c);
        QStringList rastro;
        cliente.rastro = [&rastro](const QString& l) { rastro << l; };
        const ResultadoFtp r = cliente.Receber(remoto, destino);
        QCOMPARE(int(r.falha), falha);
        QVERIFY2(r.mensagem.contains(trecho), qPrintable(r.mensagem));
        // Whatever the failure, the old local file keeps its content and no temporary file
        // remains.
        QCOMPARE(ler(destino), QByteArray("conteúdo antigo"));
        QVERIFY(sobras(m_local.path()).isEmpty());
        // Trace, message and detail are searched together for the password's leading characters.
        const QString tudo = rastro.join('\n') + r.mensagem + r.detalhe;
        QVERIFY2(!tudo.contains(QStringLiteral("s3nh4")), qPrintable(tudo));
        // Only these two cases send PASS: a wrong password and a good login that then misses the
        // file. The others fail before login or never reach it, so only here must the masked line
        // appear.
        if (caso == QLatin1String("senha") || caso == QLatin1String("ausente"))
            QVERIFY2(rastro.contains(QStringLiteral("> PASS ****")), qPrintable(rastro.join('\n')));
    }

    void servidorQueParaNoMeioDaTransferencia_data()
    {
        QTest::addColumn<bool>("matar");
        QTest::newRow("processo morto") << true;
        QTest::newRow("processo parado: tempo esgotado") << false;
    }

    // The server dies (or freezes) after the first megabyte of a large download: the transfer fails with a
    // clear message, the old local file stays as it was and no temporary file is left behind.
    void servidorQueParaNoMeioDaTransferencia()
    {
        QFETCH(bool, matar);
        auto servidor = novoServidor();
        QVERIFY(servidor);
        // The file is far larger than the first megabyte, so the stop lands while most of the data
        // is still to come.
        const qint64 tamanho = 48 * 1024 * 1024;
        {
            QFile f(servidor->arquivo(kArquivoSync));
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.resize(tamanho));   // sparse: quick to make, a real file to send
        }
        const QString destino = m_local.filePath(kArquivoSync);
        QVERIFY(gravar(destino, "conteúdo antigo"));

        ClienteFtp cliente;
        ConfigFtp c = config(servidor->porta());
        // In the pause case this is how long the client waits on a frozen server before reporting
        // a timeout.
        c.prazoSegundos = 2;
        cliente.DefinirConfig(c);
        bool parado = false;
        // The flag makes the kill or pause happen once, on the first progress report of at least 1
        // MiB (1048576 bytes). Later reports change nothing.
        cliente.progresso = [&](qint64 feito, qint64 total) {
            QCOMPARE(total, tamanho);
            if (!parado && feito >= 1024 * 1024) {
                parado = true;
                matar ? servidor->matar() : servidor->pausar();
            }
        };
        const ResultadoFtp r = cliente.Receber(kArquivoSync, destino);
        // This proves the stop really happened during the transfer, not before or after it.
        QVERIFY(parado);
        QCOMPARE(int(r.falha), int(matar ? FalhaFtp::Interrompida : FalhaFtp::TempoEsgotado));
        // A short file reported as incomplete is accepted too, as well as the message for the stop
        // itself.
        QVERIFY2(r.mensagem.contains(matar ? QStringLiteral("interrompida") : QStringLiteral("deixou de responder"))
                     || r.mensagem.contains(QStringLiteral("incompleto")),
                 qPrintable(r.mensagem));
        QCOMPARE(ler(destino), QByteArray("conteúdo antigo"));
        QVERIFY(sobras(m_local.path()).isEmpty());
        QVERIFY(!cliente.SessaoAberta());   // the next operation logs in again
    }

    void cancelarNoMeioDeixaOArquivoLocal()
    {
        // A 16 MiB sparse file in the shared server's folder gives the download something to be
        // cancelled in the middle of.
        QFile f(m_servidor->arquivo(QStringLiteral("grande.sdb")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(f.resize(16 * 1024 * 1024));
        f.close();
        const QString destino = m_local.filePath(QStringLiteral("grande.sdb"));
        QVERIFY(gravar(destino, "conteúdo antigo"));

        ClienteFtp cliente;
        cliente.DefinirConfig(config(m_servidor->porta()));
        // Cancelar is called from inside the first report with data, so the cancel arrives
        // mid-download on the same thread.
        cliente.progresso = [&cliente](qint64 feito, qint64) {
            if (feito > 0)
                cliente.Cancelar();
        };
        ResultadoFtp r = cliente.Receber(QStringLiteral("grande.sdb"), destino);
        QCOMPARE(int(r.falha), int(FalhaFtp::Cancelada));
        QCOMPARE(ler(destino), QByteArray("conteúdo antigo"));
        QVERIFY(sobras(m_local.path()).isEmpty());
        // A cancel holds for one operation only.
        cliente.progresso = nullptr;
        r = cliente.Listar();
        QVERIFY2(r.ok(), qPrintable(r.mensagem));
    }

    void arquivoRecebidoEVerificado_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<bool>("aceito");
        QTest::addColumn<QString>("trecho");
        // Rows: the file to send, whether the check accepts it, and the text the refusal must
        // contain.
        QTest::newRow("banco do aplicativo") << "banco" << true << "";
        QTest::newRow("texto qualquer") << "texto" << false << "não é um banco de dados";
        QTest::newRow("banco sem as tabelas") << "semtabelas" << false << "não tem as tabelas";
        QTest::newRow("banco cortado") << "cortado" << false << "danificado";
    }

    // Only a database the import can read replaces the local file.
    void arquivoRecebidoEVerificado()
    {
        QFETCH(QString, tipo);
        QFETCH(bool, aceito);
        QFETCH(QString, trecho);
        const QString remoto = m_servidor->arquivo(kArquivoSync);
        // The remote name is shared by every row, so the earlier content is removed first.
        // Otherwise the database builder would open a leftover text file or database instead of
        // making a new one.
        QFile::remove(remoto);
        if (tipo == QLatin1String("texto")) {
            QVERIFY(gravar(remoto, "isto não é um banco"));
        } else {
            QVERIFY(criarBancoAndroid(remoto, tipo != QLatin1String("semtabelas")));
            if (tipo == QLatin1String("cortado")) {
                QFile f(remoto);
                QVERIFY(f.open(QIODevice::ReadWrite));
                // The database must be over 8192 bytes, so cutting it in half still leaves a file
                // but drops part of its contents.
                QVERIFY(f.size() > 8192);
                QVERIFY(f.resize(f.size() / 2));
            }
        }
        const QString destino = m_local.filePath(QStringLiteral("verificado.sdb"));
        QVERIFY(gravar(destino, "conteúdo antigo"));

        ClienteFtp cliente;
        cliente.DefinirConfig(config(m_servidor->porta()));
        // VerificarBancoAndroid is given as the check, and only a file it accepts may replace the
        // destination.
        const ResultadoFtp r = cliente.Receber(kArquivoSync, destino, VerificarBancoAndroid);
        QCOMPARE(r.ok(), aceito);
        if (aceito) {
            // An accepted file lands byte for byte as sent.
            QCOMPARE(ler(destino), ler(remoto));
        } else {
            QCOMPARE(int(r.falha), int(FalhaFtp::Invalido));
            QVERIFY2(r.mensagem.contains(trecho), qPrintable(r.mensagem));
            QCOMPARE(ler(destino), QByteArray("conteúdo antigo"));
        }
        QVERIFY(sobras(m_local.path()).isEmpty());
    }

    // The window's client: operations on a worker thread, progress and results as signals, cancel.
    void transferenciaNaThreadDeTrabalho()
    {
        QFile f(m_servidor->arquivo(QStringLiteral("thread.sdb")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(f.resize(8 * 1024 * 1024));
        f.close();
        const QString destino = m_local.filePath(QStringLiteral("thread.sdb"));

        TransferenciaFtp t;
        t.DefinirConfig(config(m_servidor->porta()));
        // For concluida, the second argument holds the ResultadoFtp; the spies keep every emission
        // in order.
        QSignalSpy fim(&t, &TransferenciaFtp::concluida);
        QSignalSpy avanco(&t, &TransferenciaFtp::progresso);
        // Conectar returns true once the operation has started. While it runs the object is busy,
        // and a second request is refused.
        QVERIFY(t.Conectar());
        QVERIFY(t.Ocupada());
        QVERIFY(!t.Conectar());   // one at a time
        // The wait spins the event loop, so the worker thread's signal can arrive.
        QVERIFY(fim.wait(20000));
        QVERIFY(t.Conectado());
        // takeFirst removes the handled emission, so each later takeFirst reads the result of the
        // operation just waited for.
        QVERIFY(fim.takeFirst().at(1).value<ResultadoFtp>().listagem.contains(QStringLiteral("thread.sdb")));

        QVERIFY(t.Receber(QStringLiteral("thread.sdb"), destino));
        QVERIFY(fim.wait(30000));
        const ResultadoFtp r = fim.takeFirst().at(1).value<ResultadoFtp>();
        QVERIFY2(r.ok(), qPrintable(r.mensagem));
        // The 8 MiB file must arrive whole.
        QCOMPARE(QFileInfo(destino).size(), qint64(8 * 1024 * 1024));
        QVERIFY(!avanco.isEmpty());
        // The last progress signal reaches the full size, 8388608 bytes.
        QCOMPARE(avanco.last().at(1).toLongLong(), qint64(8 * 1024 * 1024));

        // Cancelled from the first progress signal; the server is frozen first, so the download cannot end
        // before the cancel reaches it (the file is larger than what the sockets buffer).
        QFile grande(m_servidor->arquivo(QStringLiteral("thread.sdb")));
        QVERIFY(grande.open(QIODevice::WriteOnly));
        QVERIFY(grande.resize(256 * 1024 * 1024));
        grande.close();
        // The destination is removed so that its absence afterwards shows the cancelled download
        // created nothing.
        QFile::remove(destino);
        bool pausado = false;
        // The lambda runs on every progress signal. It pauses the server only the first time, and
        // calls Cancelar each time a report arrives.
        connect(&t, &TransferenciaFtp::progresso, &t, [&] {
            if (!pausado) {
                pausado = true;
                m_servidor->pausar();
            }
            t.Cancelar();
        });
        QVERIFY(t.Receber(QStringLiteral("thread.sdb"), destino));
        QVERIFY(fim.wait(30000));
        // The shared server is resumed once the result is in, because later tests still use it.
        m_servidor->continuar();
        QCOMPARE(int(fim.takeFirst().at(1).value<ResultadoFtp>().falha), int(FalhaFtp::Cancelada));
        QVERIFY(!QFile::exists(destino));
        // Unlike a stall, a cancel keeps the session open.
        QVERIFY(t.Conectado());

        // Disconnecting also runs on the worker thread and ends with concluida.
        QVERIFY(t.Desconectar());
        QVERIFY(fim.wait(20000));
        QVERIFY(!t.Conectado());
    }

    // Closing the window during a transfer must not wait for the transfer to end.
    void destruirDuranteATransferenciaNaoTrava()
    {
        // A server of its own, since it stays paused and is only stopped when this test ends.
        auto servidor = novoServidor();
        QVERIFY(servidor);
        {
            QFile f(servidor->arquivo(kArquivoSync));
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.resize(512LL * 1024 * 1024));
        }
        auto t = std::make_unique<TransferenciaFtp>();
        ConfigFtp c = config(servidor->porta());
        c.prazoSegundos = 600;   // only the cancel can end it
        t->DefinirConfig(c);
        QSignalSpy avanco(t.get(), &TransferenciaFtp::progresso);
        QVERIFY(t->Receber(kArquivoSync, m_local.filePath(QStringLiteral("destruido.sdb"))));
        // Waiting for the first progress signal makes sure the object is destroyed mid-download.
        QVERIFY(avanco.wait(20000));
        servidor->pausar();   // the transfer would now hang for ten minutes
        // reset returns only once the destructor has finished. With a 600-second deadline and a
        // frozen server, only a cancel from the destructor lets it return.
        t.reset();
        // The interrupted download leaves neither the destination nor a temporary file.
        QVERIFY(!QFile::exists(m_local.filePath(QStringLiteral("destruido.sdb"))));
        QVERIFY(sobras(m_local.path()).isEmpty());
    }

    void substituirArquivoTrocaOuMantem()
    {
        const QString origem = m_local.filePath(QStringLiteral("novo.bin"));
        const QString destino = m_local.filePath(QStringLiteral("velho.bin"));
        QVERIFY(gravar(origem, "novo"));
        QVERIFY(gravar(destino, "velho"));
        QString erro;
        // SubstituirArquivo puts the source's bytes in place of the destination.
        QVERIFY(SubstituirArquivo(origem, destino, &erro));
        QCOMPARE(ler(destino), QByteArray("novo"));
        // With a missing source it returns false with a reason, and the destination keeps its
        // content.
        QVERIFY(!SubstituirArquivo(m_local.filePath(QStringLiteral("ausente.bin")), destino, &erro));
        QVERIFY(erro.contains(QStringLiteral("Não foi possível ler")));
        QCOMPARE(ler(destino), QByteArray("novo"));
    }

private:
    // Shared server, started in initTestCase and stopped in cleanupTestCase.
    std::unique_ptr<ServidorFtp> m_servidor;
    // Local folder for the sent, received and temporary files, removed with the test object.
    QTemporaryDir m_local;
};

// QTEST_MAIN supplies main and the application object the signals and the worker thread need.
QTEST_MAIN(TstFtp)
#include "tst_ftp.moc"
