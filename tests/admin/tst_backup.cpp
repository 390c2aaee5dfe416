// Backup archives over real databases: a backup taken while the program has its stores open and restored
// over changed data; archives a restore must refuse with nothing changed (truncated, a flipped byte, names
// that leave the folder); a backup killed half-way that leaves the live database sound; the backup of the
// day the erase-all asks for; a database held by a Firebird server, read through the server.
#include "FerramentasTeste.h"
#include "LojasTeste.h"
#include "Verificacoes.h"
#include "admin/Backup.h"
#include "common/Inifile.h"
#include "common/PastaPrograma.h"
#include "data/Conexao.h"
#include "data/Esquema.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <zip.h>

namespace {

// Every file under a folder (hidden ones too) with a hash of its bytes.
QMap<QString, QByteArray> Fotografia(const QString& pasta)
{
    // Unreadable files hash to "?" so that they still appear. Keys are paths relative to the
    // folder, so two snapshots of one folder are equal only if no file was added, removed or
    // changed.
    QMap<QString, QByteArray> r;
    QDirIterator it(pasta, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        QFile a(f);
        QByteArray h = "?";
        if (a.open(QIODevice::ReadOnly))
            h = QCryptographicHash::hash(a.readAll(), QCryptographicHash::Sha1);
        r.insert(QDir(pasta).relativeFilePath(f), h);
    }
    return r;
}

QByteArray Ler(const QString& f)
{
    QFile a(f);
    // Gives an empty array when the file cannot be opened.
    return a.open(QIODevice::ReadOnly) ? a.readAll() : QByteArray();
}

struct EntradaZip {
    QString nome;
    QByteArray dados;
    // When set, the data is the link's target path.
    bool link = false;
};

// A zip archive written by libzip with exactly these names (a symbolic link gets the Unix link mode).
bool CriarZip(const QString& arquivo, const QVector<EntradaZip>& entradas)
{
    int erro = 0;
    // ZIP_TRUNCATE replaces any archive already at that path.
    zip_t* z = zip_open(QFile::encodeName(arquivo).constData(), ZIP_CREATE | ZIP_TRUNCATE, &erro);
    if (!z)
        return false;
    for (const EntradaZip& e : entradas) {
        // With freep 0 libzip neither copies nor frees the buffer; it reads it when zip_close
        // writes the archive, so each entry's bytes must stay alive until then, as they do while
        // entradas lives.
        zip_source_t* s = zip_source_buffer(z, e.dados.constData(), zip_uint64_t(e.dados.size()), 0);
        const zip_int64_t i = zip_file_add(z, e.nome.toUtf8().constData(), s, ZIP_FL_ENC_UTF_8);
        // After a failed add the source still belongs to the caller and is freed here. zip_discard
        // drops the archive without writing it.
        if (i < 0) {
            zip_source_free(s);
            zip_discard(z);
            return false;
        }
        if (e.link)
            zip_file_set_external_attributes(z, zip_uint64_t(i), 0, ZIP_OPSYS_UNIX, (S_IFLNK | 0777u) << 16);
    }
    return zip_close(z) == 0;
}

// Flips a byte in the middle of the first entry's stored data (not in a header, which a reader may not check).
void TrocarByte(QByteArray& bytes, const QString& arquivo)
{
    int erro = 0;
    zip_t* z = zip_open(QFile::encodeName(arquivo).constData(), ZIP_RDONLY, &erro);
    zip_stat_t st;
    // Only the first entry's compressed size is taken from libzip. Its header offsets are read
    // from the bytes, so the first entry must start at offset 0.
    zip_stat_index(z, 0, 0, &st);
    zip_discard(z);
    auto u16 = [&](int i) { return int(quint8(bytes.at(i))) | (int(quint8(bytes.at(i + 1))) << 8); };
    // A zip local header is 30 fixed bytes followed by the name (length at offset 26) and the
    // extra field (length at offset 28). Adding half the compressed size lands inside the data.
    // For example, a 12-byte name, no extra and 1000 compressed bytes flip byte 30 + 12 + 0 + 500
    // = 542.
    const qsizetype meio = 30 + u16(26) + u16(28) + qsizetype(st.comp_size / 2);
    bytes[meio] = char(bytes.at(meio) ^ 0xff);
}

// A one-entry zip whose entry holds the deflated bytes of `conteudo` (compressed by libzip) but declares
// `declarado` as its size, in zip64 fields of both headers so that any size can be declared and the two
// headers agree.
QByteArray ZipDeclarando(const QString& pasta, const QString& nome, const QString& conteudo, quint64 declarado)
{
    // libzip deflates the content into a real archive first. The archive is then rebuilt by hand
    // around those compressed bytes, and the copy is removed.
    const QString normal = pasta + QStringLiteral("/normal.zip");
    int erro = 0;
    zip_t* z = zip_open(QFile::encodeName(normal).constData(), ZIP_CREATE | ZIP_TRUNCATE, &erro);
    if (!z)
        return {};
    zip_source_t* src = zip_source_file(z, QFile::encodeName(conteudo).constData(), 0, -1);
    // Any failure to build or write the normal archive gives an empty result, which the caller
    // checks.
    if (!src || zip_file_add(z, nome.toUtf8().constData(), src, 0) < 0 || zip_close(z) != 0)
        return {};
    const QByteArray b = Ler(normal);
    QFile::remove(normal);
    auto u16 = [&](int i) { return quint16(quint8(b.at(i)) | (quint8(b.at(i + 1)) << 8)); };
    auto u32 = [&](int i) { return quint32(u16(i)) | (quint32(u16(i + 2)) << 16); };
    // Accepts only the layout the copy relies on: a local header signature, deflate (method 8), no
    // data descriptor (flag bit 3 clear, so the CRC and sizes are in the header), and a compressed
    // size not already in zip64 form.
    if (u32(0) != 0x04034b50 || u16(8) != 8 || (u16(6) & 0x08) || u32(18) == 0xffffffff)
        return {};
    const quint32 crc = u32(14);
    // The compressed data follows the 30-byte header, the name and the extra field, and is u32(18)
    // bytes long.
    const QByteArray dados = b.mid(30 + u16(26) + u16(28), qsizetype(u32(18)));
    const QByteArray n = nome.toUtf8();

    QByteArray out;
    auto p16 = [&](quint16 v) { out.append(char(v & 0xff)).append(char(v >> 8)); };
    auto p32 = [&](quint32 v) { p16(quint16(v & 0xffff)); p16(quint16(v >> 16)); };
    auto p64 = [&](quint64 v) { p32(quint32(v & 0xffffffff)); p32(quint32(v >> 32)); };
    // The zip64 extra field (id 1, 16 bytes) holds the declared uncompressed size, then the real
    // compressed size. The 0xffffffff values in the 32-bit size fields send readers to it.
    auto extra = [&] { p16(0x0001); p16(16); p64(declarado); p64(quint64(dados.size())); };
    // The local header: version 45 as needed for zip64, no flags, method 8, and the CRC copied
    // from libzip. Its extra field is 20 bytes: the 4-byte field header plus 16 bytes of sizes.
    p32(0x04034b50); p16(45); p16(0); p16(8); p16(0); p16(0x21); p32(crc); p32(0xffffffff); p32(0xffffffff);
    p16(quint16(n.size())); p16(20);
    out += n;
    extra();
    out += dados;
    // The central directory starts where the local part ends. Its single entry points back to
    // offset 0.
    const quint32 central = quint32(out.size());
    p32(0x02014b50); p16((3 << 8) | 45); p16(45); p16(0); p16(8); p16(0); p16(0x21); p32(crc); p32(0xffffffff); p32(0xffffffff);
    // Made by Unix (3 << 8) with regular-file mode 0644 in the high bits. The local header offset
    // 0 fits in 32 bits, so only the sizes go to zip64.
    p16(quint16(n.size())); p16(20); p16(0); p16(0); p16(0); p32(0100644u << 16); p32(0);
    out += n;
    extra();
    const quint32 tamanhoCentral = quint32(out.size()) - central;
    // The end of the central directory: one entry on this disk and one in total, the directory's
    // size and offset, and no comment.
    p32(0x06054b50); p16(0); p16(0); p16(1); p16(1); p32(tamanhoCentral); p32(central); p16(0);
    return out;
}

// While alive, no file this process writes can grow past `bytes` (a write beyond fails with EFBIG).
class LimiteDeArquivo {
public:
    // Saves the old limit and SIGXFSZ handler, then ignores SIGXFSZ so that an oversized write
    // fails with EFBIG instead of killing the test. Only the soft limit is lowered; the hard limit
    // is kept, so the destructor can raise it back.
    explicit LimiteDeArquivo(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_antes);
        m_sinal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit r = m_antes;
        r.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &r);
    }
    // The limit is restored before the signal handler, so no write between the two steps can meet
    // the default SIGXFSZ action under the low limit.
    ~LimiteDeArquivo()
    {
        setrlimit(RLIMIT_FSIZE, &m_antes);
        std::signal(SIGXFSZ, m_sinal);
    }

private:
    rlimit m_antes{};
    void (*m_sinal)(int) = nullptr;
};

// Hidden work files of backups and restores left in a folder.
QStringList Restos(const QString& pasta)
{
    // An empty list means that no hidden work file of a backup or restore was left behind.
    return QDir(pasta).entryList({QStringLiteral(".velora-*"), QStringLiteral(".backup_kvg_*")},
                                 QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// The command-line program is found relative to the test binary's folder, so the build must keep
// both under the same root.
QString Cli() { return QCoreApplication::applicationDirPath() + QStringLiteral("/../src/cli/velora-cli"); }

int ContarFb(const QString& banco, const QString& nome)
{
    // A new connection name on each call (contar_1, contar_2, ...) keeps the name from clashing
    // with one used by an earlier call.
    static int n = 0;
    Conexao c(QStringLiteral("contar_%1").arg(++n), Motor::Firebird);
    c.setBanco(banco);
    c.Conectar();
    const int r = c.ValorUnico(QStringLiteral("SELECT COUNT(*) FROM CLIENTE WHERE NOME = :n"), {{QStringLiteral("n"), nome}}).toInt();
    c.Desconectar();
    return r;
}

} // namespace

// CriarBackup and RestaurarBackup where they must succeed: a refusal fails the test with its own text.
#define CRIAR_BACKUP(r, ...)                  \
    ResultadoBackup r;                        \
    try {                                     \
        r = CriarBackup(__VA_ARGS__);         \
    } catch (const ErroBackup& e) {           \
        QFAIL(qPrintable(e.mensagem));        \
    }
// QFAIL returns from the test function, so these macros work only inside a void test slot.
// CRIAR_BACKUP declares r in the enclosing scope, so the result stays usable after the try.
#define RESTAURAR(...)                        \
    try {                                     \
        RestaurarBackup(__VA_ARGS__);         \
    } catch (const ErroBackup& e) {           \
        QFAIL(qPrintable(e.mensagem));        \
    }

class TstBackup : public QObject {
    Q_OBJECT

    // Closes every connection of the program's stores to their files, as the window does before a restore.
    static void fecharLojas(Lojas& l)
    {
        // Both stores close their files first. Then the message query is closed before its
        // connection is dropped.
        l.fb->FecharArquivos();
        l.sq->FecharArquivos();
        l.sq->zqMsgCli->Close();
        l.sq->zcSQLiteMsg->Desconectar();
    }

private Q_SLOTS:
    void initTestCase() { ModeloLojas(); }

    void nomeDoArquivo_data()
    {
        QTest::addColumn<QDateTime>("quando");
        QTest::addColumn<QString>("nome");
        // The name is backup_kvg_, then day, month and two-digit year, an underscore, then hour
        // and minute. Seconds are dropped: 16:23:59 on 12 December 2026 gives 121226_1623.
        QTest::newRow("09:05 de 1 de março") << QDateTime(QDate(2027, 3, 1), QTime(9, 5)) << "backup_kvg_010327_0905.zip";
        QTest::newRow("16:23 de 12 de dezembro") << QDateTime(QDate(2026, 12, 12), QTime(16, 23, 59)) << "backup_kvg_121226_1623.zip";
        QTest::newRow("meia-noite") << QDateTime(QDate(2026, 12, 31), QTime(0, 0)) << "backup_kvg_311226_0000.zip";
    }
    void nomeDoArquivo()
    {
        QFETCH(QDateTime, quando);
        QFETCH(QString, nome);
        QCOMPARE(NomeArquivoBackup(quando), nome);
    }

    // Another folder is used only when Disco is 1 and Pasta is not empty, and a missing trailing
    // slash is added. Every other row falls back to the program folder.
    void pastaDeDestino_data()
    {
        QTest::addColumn<QString>("disco");
        QTest::addColumn<QString>("pasta");
        QTest::addColumn<bool>("outra");
        QTest::newRow("Disco ausente") << QString() << QStringLiteral("/srv/copias/") << false;
        QTest::newRow("Disco 0") << QStringLiteral("0") << QStringLiteral("/srv/copias/") << false;
        QTest::newRow("Disco 1") << QStringLiteral("1") << QStringLiteral("/srv/copias/") << true;
        QTest::newRow("Disco 1 sem barra") << QStringLiteral("1") << QStringLiteral("/srv/copias") << true;
        QTest::newRow("Disco 1 sem Pasta") << QStringLiteral("1") << QString() << false;
    }
    void pastaDeDestino()
    {
        QFETCH(QString, disco);
        QFETCH(QString, pasta);
        QFETCH(bool, outra);
        PastaTeste p;
        if (!disco.isEmpty())
            GravarIni(QStringLiteral("fenlor"), QStringLiteral("Backup"), QStringLiteral("Disco"), disco);
        GravarIni(QStringLiteral("fenlor"), QStringLiteral("Backup"), QStringLiteral("Pasta"), pasta);
        QCOMPARE(PastaDestinoBackup(), outra ? QStringLiteral("/srv/copias/") : PastaPrograma());
    }

    // Mono or an empty type asks nothing and servidor asks once. Cliente asks twice for a full
    // backup but once, with another text, for a quick one. Only the last question's text is
    // compared.
    void perguntas_data()
    {
        QTest::addColumn<bool>("completo");
        QTest::addColumn<QString>("tipoConfig");
        QTest::addColumn<int>("quantas");
        QTest::addColumn<QString>("ultima");
        const QString naoPode = QStringLiteral("Para efetuar o backup NÃO PODE haver outros usuários conectados ao banco de dados!\r"
                                               "Confirma a criação do arquivo?");
        QTest::newRow("completo mono") << true << "mono" << 0 << QString();
        QTest::newRow("completo vazio") << true << "" << 0 << QString();
        QTest::newRow("completo servidor") << true << "servidor" << 1 << naoPode;
        QTest::newRow("completo cliente") << true << "cliente" << 2 << naoPode;
        QTest::newRow("rápido mono") << false << "mono" << 0 << QString();
        QTest::newRow("rápido servidor") << false << "servidor" << 1 << naoPode;
        QTest::newRow("rápido cliente") << false << "cliente" << 1
                                        << QStringLiteral("É recomendado que este backup seja feito somente pelo programa SERVIDOR!\r"
                                                          "NÃO PODE haver outros usuários conectados ao banco de dados\r\rDeseja continuar?");
    }
    void perguntas()
    {
        QFETCH(bool, completo);
        QFETCH(QString, tipoConfig);
        QFETCH(int, quantas);
        QFETCH(QString, ultima);
        const QStringList p = PerguntasBackup(completo ? TipoBackup::Completo : TipoBackup::Rapido, tipoConfig);
        QCOMPARE(p.size(), quantas);
        if (quantas)
            QCOMPARE(p.last(), ultima);
    }

    // Backed up while both stores are open and in use, then restored over changed data.
    void backupERestauracao_data()
    {
        QTest::addColumn<bool>("completo");
        QTest::addColumn<bool>("comDatabase");
        QTest::newRow("rápido (DatabaseFB)") << false << false;
        QTest::newRow("completo sem Database") << true << false;
        QTest::newRow("completo com Database") << true << true;
    }
    void backupERestauracao()
    {
        QFETCH(bool, completo);
        QFETCH(bool, comDatabase);
        Lojas l;
        VERIFICAR_INICIO(l.okFb && l.okSq, l.msgs);
        l.clienteSalvo(kFb, QStringLiteral("Antes do Backup"));
        l.clienteSalvo(kSq, QStringLiteral("Antes do Backup"));
        // With Database set, the full backup must still produce the same four entries as without
        // it.
        if (comDatabase)
            GravarIni(QStringLiteral("rede"), QStringLiteral("Config"), QStringLiteral("Database"), l.pasta.caminho(QStringLiteral("clientes.fdb")));
        const QString destino = l.pasta.caminho(QStringLiteral("copias"));
        QVERIFY(QDir().mkpath(destino));

        CRIAR_BACKUP(r, destino, completo ? TipoBackup::Completo : TipoBackup::Rapido);
        // completo must hold for every row, the quick backup included.
        QVERIFY(r.completo);
        QStringList nomes = r.entradas;
        nomes.sort();
        QCOMPARE(nomes, (QStringList{"clientes.fdb", "clientes.sdb", "climsg.sdb", "rede.ini"}));
        QVERIFY2(r.ignorados.isEmpty(), qPrintable(r.ignorados.join('\n')));
        QCOMPARE(QFileInfo(r.arquivo).absolutePath(), QFileInfo(destino).absoluteFilePath());
        QVERIFY(QFileInfo(r.arquivo).fileName().startsWith(QLatin1String("backup_kvg_")));
        // It carries rede.ini, with the database password.
        QCOMPARE(QFile::permissions(r.arquivo) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
        // Neither the finished backup nor its work leaves hidden files in the destination.
        QCOMPARE(Restos(destino), QStringList());
        // The live database is out of the backup lock again, its changes merged.
        QCOMPARE(l.valor(kFb, QStringLiteral("SELECT MON$BACKUP_STATE FROM MON$DATABASE")).toInt(), 0);
        QVERIFY(!QFileInfo::exists(l.pasta.caminho(QStringLiteral("clientes.fdb.delta"))));
        // An empty string means the archive passed verification. Any other text is the reason it
        // failed.
        QCOMPARE(VerificarBackup(r.arquivo), QString());
        // Other tools read it as well.
        if (const QString unzip = Ferramenta(QStringLiteral("unzip")); !unzip.isEmpty()) {
            const SaidaFerramenta t = ExecutarFerramenta(unzip, {QStringLiteral("-tq"), r.arquivo});
            QVERIFY2(t.executou && t.codigo == 0, t.saida.constData());
        }

        // The work goes on after the backup; the restore brings back the state of the backup.
        l.con(kFb).Executar(QStringLiteral("DELETE FROM CLIENTE"));
        l.con(kSq).Executar(QStringLiteral("DELETE FROM CLIENTE"));
        l.clienteSalvo(kFb, QStringLiteral("Depois do Backup"));
        l.clienteSalvo(kSq, QStringLiteral("Depois do Backup"));
        // The stores must release their files before the restore replaces them. They are reopened
        // only after it.
        fecharLojas(l);
        RESTAURAR(r.arquivo, r.entradas, PastaPrograma());
        // The restore leaves no hidden work files in the program folder.
        QCOMPARE(Restos(PastaPrograma()), QStringList());
        l.fb->AbrirBaseDados();
        l.sq->zcSQLite->Conectar();
        for (const QString& loja : {kFb, kSq}) {
            const QString sql = QStringLiteral("SELECT COUNT(*) FROM CLIENTE WHERE NOME = :n");
            QCOMPARE(l.valor(loja, sql, {{QStringLiteral("n"), QStringLiteral("Antes do Backup")}}).toInt(), 1);
            QCOMPARE(l.valor(loja, sql, {{QStringLiteral("n"), QStringLiteral("Depois do Backup")}}).toInt(), 0);
        }
    }

    // Only the chosen entries are restored; an entry stored as CLIENTES.FDB replaces clientes.fdb.
    void restauracaoEscolhida()
    {
        Lojas l;
        VERIFICAR_INICIO(l.okFb && l.okSq, l.msgs);
        l.clienteSalvo(kFb, QStringLiteral("Antes do Backup"));
        // Written into the program folder itself, next to the live files.
        CRIAR_BACKUP(r, PastaPrograma(), TipoBackup::Rapido);
        l.con(kFb).Executar(QStringLiteral("DELETE FROM CLIENTE"));
        // Only the SQLite store gets the new row, so its file now differs from the backup and must
        // survive the Firebird-only restore byte for byte.
        l.clienteSalvo(kSq, QStringLiteral("Só no SQLite"));
        fecharLojas(l);
        const QByteArray sdb = Ler(l.pasta.caminho(QStringLiteral("clientes.sdb")));

        // The same database, stored under a Windows-style upper-case name.
        const QString windows = l.pasta.caminho(QStringLiteral("windows.zip"));
        QTemporaryDir tmp;
        // The database is first restored into a temporary folder, to get its bytes for the
        // upper-case archive.
        RESTAURAR(r.arquivo, {QStringLiteral("clientes.fdb")}, tmp.path());
        QVERIFY(CriarZip(windows, {{QStringLiteral("CLIENTES.FDB"), Ler(tmp.filePath(QStringLiteral("clientes.fdb")))}}));
        RESTAURAR(windows, {QStringLiteral("CLIENTES.FDB")}, PastaPrograma());
        // The upper-case entry must land on the existing lower-case file, not create a file beside
        // it.
        QVERIFY(!QFileInfo::exists(l.pasta.caminho(QStringLiteral("CLIENTES.FDB"))));
        QCOMPARE(Ler(l.pasta.caminho(QStringLiteral("clientes.sdb"))), sdb);
        QCOMPARE(ContarFb(l.pasta.caminho(QStringLiteral("clientes.fdb")), QStringLiteral("Antes do Backup")), 1);

        // Nothing chosen: nothing restored, and no error.
        RESTAURAR(r.arquivo, {}, PastaPrograma());
        QCOMPARE(Ler(l.pasta.caminho(QStringLiteral("clientes.sdb"))), sdb);
    }

    void arquivoRecusado_data()
    {
        // The three damage cases alter a good backup. Every other case is an entry name written as
        // given into a hand-made archive.
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("motivo");
        const QString invalido = QStringLiteral("não é um arquivo de backup válido");
        const QString inseguro = QStringLiteral("nome inseguro");
        QTest::newRow("truncado") << "truncado" << invalido;
        QTest::newRow("byte trocado") << "byte" << invalido;
        QTest::newRow("não é zip") << "texto" << invalido;
        QTest::newRow("../x") << "../x" << inseguro;
        QTest::newRow("sub/../../x") << "sub/../../x" << inseguro;
        QTest::newRow("..\\x") << "..\\x" << inseguro;
        QTest::newRow("caminho absoluto") << "/tmp/velora-x" << inseguro;
        QTest::newRow("letra de unidade") << "C:/x" << inseguro;
        QTest::newRow("link simbólico") << "link" << inseguro;
    }
    void arquivoRecusado()
    {
        QFETCH(QString, caso);
        QFETCH(QString, motivo);
        Lojas l;
        VERIFICAR_INICIO(l.okFb && l.okSq, l.msgs);
        l.clienteSalvo(kFb, QStringLiteral("Original"));
        const QString copias = l.pasta.caminho(QStringLiteral("copias"));
        QDir().mkpath(copias);
        CRIAR_BACKUP(bom, copias, TipoBackup::Rapido);
        const QString arquivo = copias + QStringLiteral("/ruim.zip");
        QByteArray bytes = Ler(bom.arquivo);
        QStringList escolha = bom.entradas;
        if (caso == QLatin1String("truncado")) {
            bytes.truncate(bytes.size() / 2);
        } else if (caso == QLatin1String("byte")) {
            TrocarByte(bytes, bom.arquivo);
        } else if (caso == QLatin1String("texto")) {
            bytes = "isto não é um arquivo zip\n";
        } else {
            // The link case stores an entry named atalho whose data is a target path and which is
            // flagged as a symbolic link.
            const QString nome = caso == QLatin1String("link") ? QStringLiteral("atalho") : caso;
            bytes.clear();
            QVERIFY(CriarZip(arquivo, {{QStringLiteral("clientes.fdb"), Ler(l.pasta.caminho(QStringLiteral("clientes.fdb")))},
                                       {nome, caso == QLatin1String("link") ? QByteArray("/etc/passwd") : QByteArray("malicioso"),
                                        caso == QLatin1String("link")}}));
            // Both entries are chosen, so a restore that wrote the harmless one first would
            // already have changed the folder.
            escolha = {QStringLiteral("clientes.fdb"), nome};
        }
        // bytes is empty only for the hand-made archives, which CriarZip has already written.
        if (!bytes.isEmpty()) {
            QFile f(arquivo);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        // Verification alone must already reject every case, before any restore is tried.
        QVERIFY(!VerificarBackup(arquivo).isEmpty());

        fecharLojas(l);
        // The parent folder's listing catches an entry that climbs out with ".."; the check of
        // /tmp/velora-x below catches the absolute path.
        const QString pai = QFileInfo(l.pasta.caminho()).absoluteDir().absolutePath();
        const QStringList antesPai = QDir(pai).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        const auto antes = Fotografia(l.pasta.caminho());
        QString mensagem;
        try {
            RestaurarBackup(arquivo, escolha, PastaPrograma());
        } catch (const ErroBackup& e) {
            mensagem = e.mensagem;
        }
        QVERIFY2(mensagem.contains(motivo), qPrintable(mensagem));
        // Nothing in the live folder may change: not a file added or removed, and not a byte of
        // the databases.
        QCOMPARE(Fotografia(l.pasta.caminho()), antes);
        QCOMPARE(QDir(pai).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), antesPai);
        QVERIFY(!QFileInfo::exists(QStringLiteral("/tmp/velora-x")));
        l.fb->AbrirBaseDados();
        QCOMPARE(l.valor(kFb, QStringLiteral("SELECT COUNT(*) FROM CLIENTE WHERE NOME = 'Original'")).toInt(), 1);
    }

    // An entry that is not the database it is named after is refused before any live file is touched.
    void bancoQueNaoAbreRecusado()
    {
        Lojas l;
        VERIFICAR_INICIO(l.okFb && l.okSq, l.msgs);
        fecharLojas(l);
        const QString arquivo = l.pasta.caminho(QStringLiteral("falso.zip"));
        // A well-formed archive whose entries cannot be databases: 8192 'x' bytes for SQLite and
        // 16384 zero bytes for Firebird.
        QVERIFY(CriarZip(arquivo, {{QStringLiteral("clientes.sdb"), QByteArray(8192, 'x')},
                                   {QStringLiteral("clientes.fdb"), QByteArray(16384, '\0')}}));
        const auto antes = Fotografia(l.pasta.caminho());
        // Both entries are chosen, and the whole restore must throw with the folder left
        // unchanged.
        QVERIFY_THROWS_EXCEPTION(ErroBackup, RestaurarBackup(arquivo, {QStringLiteral("clientes.sdb"), QStringLiteral("clientes.fdb")}, PastaPrograma()));
        QCOMPARE(Fotografia(l.pasta.caminho()), antes);
        QVERIFY(!VerificarBackup(arquivo).isEmpty());
    }

    // Fault: restore and verify extracted a whole entry before checking it, so a small archive whose
    // database entry inflated to gigabytes filled the disk next to the live database first. A database
    // entry must start with a database header; no entry is read past its declared size; the declared sizes
    // must fit the free space. Each case is refused with no file written past a small bound (enforced by the
    // file size limit of the process) and the live folder and the temporary folder unchanged.
    void arquivoQueInfla_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("inicio");     // "zeros", or the database header the content starts with
        QTest::addColumn<qint64>("real");        // bytes the entry inflates to
        QTest::addColumn<qint64>("declarado");   // bytes it declares (-1: the real size)
        QTest::addColumn<QString>("motivo");
        // 128 MiB is far past the 1 MiB file limit set around the calls, so extracting such an
        // entry whole would hit that limit.
        const qint64 grande = 128ll * 1024 * 1024;
        QTest::newRow("fdb of zeros") << "clientes.fdb" << "zeros" << grande << qint64(-1) << "não é um banco de dados Firebird";
        QTest::newRow("sdb of zeros") << "clientes.sdb" << "zeros" << grande << qint64(-1) << "não é um banco de dados SQLite";
        QTest::newRow("fdb larger than it declares") << "clientes.fdb" << "fdb" << grande << qint64(65536) << "maior que os 65536 bytes declarados";
        QTest::newRow("sdb larger than it declares") << "clientes.sdb" << "sdb" << grande << qint64(65536) << "maior que os 65536 bytes declarados";
        // 1 << 50 bytes is 1 PiB, more than the free space of any test disk, so the check against
        // free space must refuse it first.
        QTest::newRow("declares more than the disk") << "clientes.fdb" << "fdb" << qint64(1024 * 1024) << (qint64(1) << 50)
                                                     << "Não há espaço livre suficiente";
    }
    void arquivoQueInfla()
    {
        QFETCH(QString, nome);
        QFETCH(QString, inicio);
        QFETCH(qint64, real);
        QFETCH(qint64, declarado);
        QFETCH(QString, motivo);
        Lojas l;
        VERIFICAR_INICIO(l.okFb && l.okSq, l.msgs);
        l.clienteSalvo(kFb, QStringLiteral("Original"));
        fecharLojas(l);

        // The content: a sparse file of zeros, or one that starts as the real database does.
        QTemporaryDir fora;
        const QString conteudo = fora.path() + QStringLiteral("/conteudo");
        {
            QFile f(conteudo);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The first 4096 bytes of the real database give the content a valid header. resize
            // then pads it to the real size with zeros.
            if (inicio != QLatin1String("zeros"))
                f.write(Ler(l.pasta.caminho(QStringLiteral("clientes.") + inicio)).left(4096));
            QVERIFY(f.resize(real));
        }
        // A declared size of -1 means the real size, so that the header-check rows declare
        // honestly.
        const QByteArray zip = ZipDeclarando(fora.path(), nome, conteudo, quint64(declarado < 0 ? real : declarado));
        QVERIFY(!zip.isEmpty());
        // The archive itself must stay small; all of the size comes from inflating it.
        QVERIFY2(zip.size() < 2 * 1024 * 1024, qPrintable(QString::number(zip.size())));
        const QString arquivo = fora.path() + QStringLiteral("/infla.zip");
        {
            QFile f(arquivo);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(zip);
        }
        // The content file is removed, so the test folder holds only the small archive from here
        // on.
        QFile::remove(conteudo);
        QCOMPARE(ListarBackup(arquivo).size(), 1);

        const QString temporaria = fora.path() + QStringLiteral("/tmp");
        QVERIFY(QDir().mkpath(temporaria));
        // TMPDIR points at an empty folder during the calls, so any temporary file left there is
        // caught. The scope guard puts the old value back even when a QVERIFY returns early.
        const QByteArray tmpAntes = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(temporaria));
        const auto restaurarTmp = qScopeGuard([&] { qputenv("TMPDIR", tmpAntes); });
        const auto antes = Fotografia(l.pasta.caminho());
        QString verificacao, restauracao;
        {
            // The limit is scoped to the two calls: a file they write past 1 MiB fails with EFBIG.
            // The snapshots and checks after them run without the limit.
            LimiteDeArquivo limite(1024 * 1024);
            verificacao = VerificarBackup(arquivo);
            try {
                RestaurarBackup(arquivo, {nome}, PastaPrograma());
            } catch (const ErroBackup& e) {
                restauracao = e.mensagem;
            }
        }
        QVERIFY2(verificacao.contains(motivo), qPrintable(verificacao));
        QVERIFY2(restauracao.contains(motivo), qPrintable(restauracao));
        QCOMPARE(Fotografia(l.pasta.caminho()), antes);
        QCOMPARE(Restos(l.pasta.caminho()), QStringList());
        QCOMPARE(QDir(temporaria).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
        l.fb->AbrirBaseDados();
        QCOMPARE(l.valor(kFb, QStringLiteral("SELECT COUNT(*) FROM CLIENTE WHERE NOME = 'Original'")).toInt(), 1);
    }

    // velora-cli backup killed (SIGKILL) while it writes: the live database stays sound, nothing that looks
    // like a backup of the day is left, and the next backup ends the lock the killed one held.
    void backupInterrompido()
    {
        EXIGIR_FERRAMENTA(gfix, "gfix");
        PastaTeste p;
        for (const char* f : {"clientes.fdb", "clientes.sdb", "climsg.sdb"})
            QVERIFY(QFile::copy(ModeloLojas().filePath(QLatin1String(f)), p.caminho(QLatin1String(f))));
        const QString fdb = p.caminho(QStringLiteral("clientes.fdb"));
        const QString copias = p.caminho(QStringLiteral("copias"));
        QDir().mkpath(copias);
        // A single-user setup whose database and backup folder both sit in the test folder.
        GravarIni(QStringLiteral("rede"), QStringLiteral("ServerEngine"), QStringLiteral("TipoConfig"), QStringLiteral("mono"));
        GravarIni(QStringLiteral("rede"), QStringLiteral("Config"), QStringLiteral("DatabaseFB"), fdb);
        GravarIni(QStringLiteral("rede"), QStringLiteral("Config"), QStringLiteral("Hostname"), QString());
        GravarIni(QStringLiteral("fenlor"), QStringLiteral("Backup"), QStringLiteral("Disco"), QStringLiteral("1"));
        GravarIni(QStringLiteral("fenlor"), QStringLiteral("Backup"), QStringLiteral("Pasta"), copias + QLatin1Char('/'));

        // A database large enough for the backup to take a moment.
        QCOMPARE(ExecutarFerramenta(gfix, {QStringLiteral("-write"), QStringLiteral("async"), fdb, QStringLiteral("-user"), QStringLiteral("SYSDBA")}).codigo, 0);
        {
            Conexao c(QStringLiteral("encher"), Motor::Firebird);
            c.setBanco(fdb);
            c.Conectar();
            // Each row carries random UUIDs, so the data does not compress away and writing the
            // archive takes long enough to be caught.
            c.Executar(QStringLiteral(R"(EXECUTE BLOCK AS
DECLARE I INTEGER = 1;
BEGIN
  WHILE (I <= 250000) DO BEGIN
    INSERT INTO CLIENTE (ID, NOME, OBSERVACOES, GUID_CLIENTE)
    VALUES (:I, 'Cliente ' || :I, UUID_TO_CHAR(GEN_UUID()) || ' ' || UUID_TO_CHAR(GEN_UUID()), LOWER(UUID_TO_CHAR(GEN_UUID())));
    I = I + 1;
  END
END)"));
            c.Desconectar();
        }

        QProcess cli;
        cli.start(Cli(), {QStringLiteral("--home"), p.caminho(), QStringLiteral("backup")});
        QVERIFY(cli.waitForStarted());
        QDeadlineTimer prazo(120000);
        bool morto = false;
        // The loop polls every 2 ms for up to 120 s. If the program finishes first, morto stays
        // false and the test fails instead of passing without an interruption.
        while (!prazo.hasExpired() && cli.state() == QProcess::Running) {
            // Killed once the database is under the backup lock and the archive is being written.
            const QFileInfoList parciais = QDir(copias).entryInfoList({QStringLiteral(".backup_kvg_*")}, QDir::Files | QDir::Hidden);
            const bool escrevendo = std::any_of(parciais.cbegin(), parciais.cend(), [](const QFileInfo& f) { return f.size() > 256 * 1024; });
            if (escrevendo && QFileInfo::exists(fdb + QStringLiteral(".delta"))) {
                ::kill(pid_t(cli.processId()), SIGKILL);
                morto = true;
                break;
            }
            QThread::msleep(2);
        }
        QVERIFY(cli.waitForFinished(30000));
        QVERIFY2(morto, "the backup ended before it could be interrupted");
        // SIGKILL gives a crash exit, so the program had no chance to clean up after itself.
        QCOMPARE(cli.exitStatus(), QProcess::CrashExit);

        const SaidaFerramenta v = ExecutarFerramenta(gfix, {QStringLiteral("-v"), QStringLiteral("-full"), fdb, QStringLiteral("-user"), QStringLiteral("SYSDBA")});
        QVERIFY(v.executou);
        // gfix -v -full exits with 0 and prints nothing for a sound database.
        QVERIFY2(v.codigo == 0 && v.saida.trimmed().isEmpty() && v.erros.trimmed().isEmpty(), (v.saida + v.erros).constData());
        // No visible backup_kvg_ file may exist; only a hidden partial can be left, and the next
        // run removes it.
        QCOMPARE(QDir(copias).entryList({QStringLiteral("backup_kvg_*")}, QDir::Files), QStringList());
        QCOMPARE(BackupDoDiaCompleto(), QString());
        // The last row inserted is still there after the kill.
        QCOMPARE(ContarFb(fdb, QStringLiteral("Cliente 250000")), 1);

        // The next backup ends the lock the killed one left, removes its leftovers and completes.
        QProcess de_novo;
        de_novo.start(Cli(), {QStringLiteral("--home"), p.caminho(), QStringLiteral("backup")});
        QVERIFY(de_novo.waitForFinished(120000));
        QVERIFY2(de_novo.exitCode() == 0, de_novo.readAllStandardError().constData());
        QVERIFY(!QFileInfo::exists(fdb + QStringLiteral(".delta")));
        QCOMPARE(Restos(copias), QStringList());
        // The day's verified backup must now exist, in the configured folder.
        const QString doDia = BackupDoDiaVerificado();
        QVERIFY(!doDia.isEmpty());
        QCOMPARE(QFileInfo(doDia).absolutePath(), QFileInfo(copias).absoluteFilePath());
        const SaidaFerramenta v2 = ExecutarFerramenta(gfix, {QStringLiteral("-v"), QStringLiteral("-full"), fdb, QStringLiteral("-user"), QStringLiteral("SYSDBA")});
        QVERIFY2(v2.codigo == 0 && (v2.saida + v2.erros).trimmed().isEmpty(), (v2.saida + v2.erros).constData());
    }

    void backupDoDia_data()
    {
        QTest::addColumn<int>("dias");          // archive date relative to today
        QTest::addColumn<QString>("conteudo");  // "banco", "sem banco", "truncado", "byte trocado"
        QTest::addColumn<bool>("completo");     // BackupDoDiaCompleto finds it
        QTest::addColumn<bool>("verificado");   // BackupDoDiaVerificado finds it
        QTest::newRow("de hoje, com o banco") << 0 << "banco" << true << true;
        QTest::newRow("de ontem") << -1 << "banco" << false << false;
        QTest::newRow("de hoje, sem CLIENTES.FDB") << 0 << "sem banco" << false << false;
        QTest::newRow("de hoje, truncado") << 0 << "truncado" << false << false;
        // A flipped data byte still passes the completeness lookup, but the verified lookup
        // rejects it.
        QTest::newRow("de hoje, byte trocado") << 0 << "byte trocado" << true << false;
    }
    void backupDoDia()
    {
        QFETCH(int, dias);
        QFETCH(QString, conteudo);
        QFETCH(bool, completo);
        QFETCH(bool, verificado);
        PastaTeste p;
        const QByteArray banco = Ler(ModeloLojas().filePath(QStringLiteral("clientes.fdb")));
        // The name carries the date, so an archive named for yesterday is ignored whatever it
        // holds.
        const QString arquivo = p.caminho(NomeArquivoBackup(QDateTime::currentDateTime().addDays(dias)));
        QVector<EntradaZip> e;
        if (conteudo != QLatin1String("sem banco"))
            e.append({QStringLiteral("CLIENTES.FDB"), banco});
        // rede.ini is always present, so the "sem banco" row differs only by the missing database.
        e.append({QStringLiteral("rede.ini"), "[Config]\r\n"});
        QVERIFY(CriarZip(arquivo, e));
        QByteArray bytes = Ler(arquivo);
        // Chopping 40 bytes cuts off the archive's closing records, so no lookup accepts it.
        if (conteudo == QLatin1String("truncado"))
            bytes.chop(40);
        else if (conteudo == QLatin1String("byte trocado"))
            TrocarByte(bytes, arquivo);
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        QCOMPARE(BackupDoDiaCompleto() == arquivo, completo);
        QCOMPARE(BackupDoDiaVerificado() == arquivo, verificado);
    }

    // A database held by a Firebird server is read through that server and rebuilt into the archive.
    void bancoNoServidor()
    {
        const ServidorFirebird s = ServidorDeTeste();
        if (!s.disponivel())
            QSKIP("no Firebird server for this test (tests/support/fbserver.sh)");
        PastaTeste p;
        // A per-process folder in the server's directory keeps concurrent runs off one database.
        const QString banco = s.pasta + QStringLiteral("/backup-%1/clientes.fdb").arg(QCoreApplication::applicationPid());
        QDir().mkpath(QFileInfo(banco).absolutePath());
        QFile::setPermissions(QFileInfo(banco).absolutePath(), QFile::Permissions(0x7777));
        // Port 3050, Firebird's default, is left out of the host string; any other port is written
        // as host/port.
        const QString host = s.porta == 3050 ? s.host : s.host + QLatin1Char('/') + QString::number(s.porta);
        CriarArquivoFirebird(banco, host, s.usuario, s.senha);
        {
            Conexao c(QStringLiteral("servidor"), Motor::Firebird);
            c.setBanco(banco);
            c.setHost(s.host);
            c.setPorta(s.porta);
            c.setUsuario(s.usuario);
            c.setSenha(s.senha);
            c.Conectar();
            c.Executar(QStringLiteral("CREATE TABLE CLIENTE (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(50))"));
            c.Executar(QStringLiteral("INSERT INTO CLIENTE VALUES (1, 'No Servidor')"));
            c.Desconectar();
        }
        // The settings describe a client station: the server host, the database path on the server
        // and the server's credentials.
        GravarIni(QStringLiteral("rede"), QStringLiteral("ServerEngine"), QStringLiteral("TipoConfig"), QStringLiteral("cliente"));
        GravarIni(QStringLiteral("rede"), QStringLiteral("Config"), QStringLiteral("Hostname"), host);
        GravarIni(QStringLiteral("rede"), QStringLiteral("Config"), QStringLiteral("DatabaseFB"), banco);
        GravarIni(QStringLiteral("rede"), QStringLiteral("Config"), QStringLiteral("UsuarioFB"), s.usuario);
        GravarIni(QStringLiteral("rede"), QStringLiteral("Config"), QStringLiteral("SenhaFB"), s.senha);

        CRIAR_BACKUP(r, p.caminho(), TipoBackup::Rapido);
        QVERIFY(r.completo);
        QCOMPARE(VerificarBackup(r.arquivo), QString());
        QTemporaryDir tmp;
        RESTAURAR(r.arquivo, {QStringLiteral("clientes.fdb")}, tmp.path());
        // The restored copy must hold the row that was written through the server.
        QCOMPARE(ContarFb(tmp.filePath(QStringLiteral("clientes.fdb")), QStringLiteral("No Servidor")), 1);

        // A wrong password is refused by the server, with the settings named.
        GravarIni(QStringLiteral("rede"), QStringLiteral("Config"), QStringLiteral("SenhaFB"), QStringLiteral("errada"));
        try {
            CriarBackup(p.caminho(), TipoBackup::Rapido, QDateTime::currentDateTime().addSecs(120));
            QFAIL("a wrong password was accepted");
        } catch (const ErroBackup& e) {
            QVERIFY2(e.mensagem.contains(QLatin1String("rede.ini")), qPrintable(e.mensagem));
            // The message names rede.ini but never repeats the wrong password.
            QVERIFY(!e.mensagem.contains(QLatin1String("errada")));
        }
    }
};

QTEST_GUILESS_MAIN(TstBackup)
#include "tst_backup.moc"
