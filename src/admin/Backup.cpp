/*
 * Creates, verifies, lists and restores the program's backup archives, which are zip files holding
 * the configured database plus the .fdb, .sdb and .ini files of the program folder. CriarBackup
 * first collects the items. It then makes consistent copies: a server Firebird database through a
 * services backup and local restore, a SQLite file through the online backup. Local Firebird files
 * are locked in nbackup mode instead and streamed through FonteBanco's parallel deflate into a
 * hidden partial archive. After the locks are released and the file is synced, the whole archive
 * is read back by verificar before it is renamed into place. ArquivoZip checks every stored name
 * and size when it opens and reads entries with size and header limits. RestaurarBackup extracts
 * the chosen entries into a work folder on the destination disk, swaps them in by rename with an
 * undo path, and reopens the databases. Work folders and partial archives carry a pid, so
 * limparRestos removes only those left by dead processes.
 */
#include "admin/Backup.h"
#include "common/Configuracoes.h"
#include "common/Inifile.h"
#include "common/Mensagens.h"
#include "common/PastaPrograma.h"
#include "data/Conexao.h"

#include <QAtomicInt>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <condition_variable>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <thread>
#include <zlib.h>
#include <memory>
#include <ibase.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <zip.h>

namespace {

// Every archive name starts with this prefix followed by the date, which backupsDoDia matches by
// prefix.
const QString kPrefixo = QStringLiteral("backup_kvg_");
// Work folders and unfinished archives are hidden and carry the pid of the process that made them, so a
// later backup can tell the leftovers of a killed one from the work of one still running.
const QString kTrabalho = QStringLiteral(".velora-backup-");
const QString kRestauracao = QStringLiteral(".velora-restauracao-");

// File names in the local 8-bit encoding, for the POSIX and libzip calls that take char paths.
QByteArray local8(const QString& s) { return QFile::encodeName(s); }

// The connection name combines the thread id with an atomic counter, so two Conexao objects open
// at the same time, in one thread or several, never share a name.
QString nomeConexao()
{
    static QAtomicInt n;
    return QStringLiteral("velora_backup_%1_%2").arg(quintptr(QThread::currentThreadId())).arg(n.fetchAndAddRelaxed(1));
}

// File name part of a path written on any system (a server path in rede.ini may use backslashes).
QString nomeDoArquivo(const QString& caminho)
{
    // Takes whichever separator comes last; with neither, lastIndexOf gives -1 and the whole text
    // is kept. Example: "C:\\dados\\CLIENTES.FDB" gives "CLIENTES.FDB".
    const qsizetype i = std::max(caminho.lastIndexOf(QLatin1Char('/')), caminho.lastIndexOf(QLatin1Char('\\')));
    return caminho.mid(i + 1);
}

QString extensao(const QString& nome)
{
    const qsizetype i = nome.lastIndexOf(QLatin1Char('.'));
    // Text after the last dot, lowercased: "copia.2.FDB" gives "fdb", and a name without a dot
    // gives an empty string.
    return i < 0 ? QString() : nome.mid(i + 1).toLower();
}

bool ehFirebird(const QString& nome) { return extensao(nome) == QLatin1String("fdb"); }
bool ehSQLite(const QString& nome) { return extensao(nome) == QLatin1String("sdb"); }

// Signal 0 only tests whether the process exists; EPERM means it exists under another user. pid <=
// 0 is refused because kill() with 0 or a negative pid addresses process groups.
bool processoVivo(qint64 pid) { return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM); }

// Removes the work folders and unfinished archives that killed backups or restores left in `pasta`.
void limparRestos(const QString& pasta)
{
    const QDir d(pasta);
    const QFileInfoList itens = d.entryInfoList({kTrabalho + QLatin1Char('*'), kRestauracao + QLatin1Char('*'),
                                                 QStringLiteral(".") + kPrefixo + QLatin1Char('*')},
                                                QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo& fi : itens) {
        // ".velora-backup-<pid>-XXXXXX" or ".backup_kvg_<name>.zip.<pid>.parcial[.XXXXXX]"
        const QString n = fi.fileName();
        qint64 pid = 0;
        if (n.startsWith(kTrabalho) || n.startsWith(kRestauracao)) {
            const QString resto = n.mid(n.startsWith(kTrabalho) ? kTrabalho.size() : kRestauracao.size());
            // For ".<work prefix>1234-Ab12Cd" the text before the first '-' is "1234"; a part that
            // is not a number gives 0 and the entry is kept.
            pid = resto.section(QLatin1Char('-'), 0, 0).toLongLong();
        } else {
            // Example: ".a.zip.1234.parcial" splits into "", "a", "zip", "1234", "parcial", so the
            // pid is the part just before "parcial".
            const QStringList partes = n.split(QLatin1Char('.'));
            const qsizetype i = partes.indexOf(QStringLiteral("parcial"));
            if (i >= 1)
                pid = partes.at(i - 1).toLongLong();
        }
        // Entries with no readable pid, and those of live processes (this one included), are left
        // alone.
        if (pid <= 0 || processoVivo(pid))
            continue;
        // A symbolic link is removed as a link and never followed, so nothing outside the folder
        // is deleted.
        if (fi.isDir() && !fi.isSymLink())
            QDir(fi.absoluteFilePath()).removeRecursively();
        else
            QFile::remove(fi.absoluteFilePath());
    }
}

bool sincronizarArquivo(const QString& caminho)
{
    // The file is opened by path and fsync'd. The result is false when either the open or the
    // fsync fails, and the descriptor is closed in both cases.
    const int fd = ::open(local8(caminho).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

void sincronizarPasta(const QString& pasta)
{
    // Syncing the folder makes a rename or a new entry in it durable. Failures are ignored because
    // the file data was already synced.
    const int fd = ::open(local8(pasta).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// ---- Firebird --------------------------------------------------------------------------------------------

QString textoStatus(const ISC_STATUS* st)
{
    char buf[1024];
    // fb_interpret moves p forward through the status vector, one message per call, until it
    // returns 0. The messages are joined with "\r", the line break the program's messages use.
    const ISC_STATUS* p = st;
    QStringList linhas;
    while (fb_interpret(buf, sizeof buf, &p))
        linhas << QString::fromLocal8Bit(buf);
    return linhas.join(QLatin1Char('\r'));
}

// The services manager of a server ("host[/port]") or, with no host, of the engine in this process.
class Servico {
public:
    Servico(const QString& host, const QString& usuario, const QString& senha)
    {
        // With no host, the attach goes to the engine inside this process; otherwise the name is
        // "host:service_mgr", and host may carry "/port".
        const QByteArray nome = host.isEmpty() ? QByteArray("service_mgr") : (host + QStringLiteral(":service_mgr")).toUtf8();
        QByteArray spb;
        spb.append(char(isc_spb_version));
        spb.append(char(isc_spb_current_version));
        // The user name defaults to SYSDBA when none is configured, and the password is left out
        // of the parameter block when it is empty.
        adicionarTexto1(spb, isc_spb_user_name, usuario.isEmpty() ? QByteArray("SYSDBA") : usuario.toUtf8());
        if (!senha.isEmpty())
            adicionarTexto1(spb, isc_spb_password, senha.toUtf8());
        // When attach fails, m_h stays 0 and the constructor throws, so no detach is attempted.
        if (isc_service_attach(m_st, 0, nome.constData(), &m_h, static_cast<unsigned short>(spb.size()), spb.constData()))
            throw ErroBackup(textoConexaoServico(host, textoStatus(m_st)));
    }
    ~Servico()
    {
        if (m_h)
            isc_service_detach(m_st, &m_h);
    }
    Servico(const Servico&) = delete;
    Servico& operator=(const Servico&) = delete;

    // Length in one byte; longer values are cut at 255 bytes, so the length byte always matches
    // the data that follows.
    static void adicionarTexto1(QByteArray& b, int tag, const QByteArray& v)
    {
        b.append(char(tag));
        b.append(char(std::min<qsizetype>(v.size(), 255)));
        b.append(v.left(255));
    }
    // Length in two little-endian bytes. Example: a 300-byte path is written as 0x2C 0x01 followed
    // by the path.
    static void adicionarTexto2(QByteArray& b, int tag, const QByteArray& v)
    {
        b.append(char(tag));
        b.append(char(v.size() & 0xff));
        b.append(char((v.size() >> 8) & 0xff));
        b.append(v);
    }
    // A four-byte little-endian value: 1 becomes 01 00 00 00.
    static void adicionarInteiro(QByteArray& b, int tag, quint32 v)
    {
        b.append(char(tag));
        for (int i = 0; i < 4; ++i)
            b.append(char((v >> (8 * i)) & 0xff));
    }

    void iniciar(const QByteArray& pedido)
    {
        if (isc_service_start(m_st, &m_h, nullptr, static_cast<unsigned short>(pedido.size()), pedido.constData()))
            throw ErroBackup(QStringLiteral("O servidor Firebird recusou a cópia do banco de dados:\r%1").arg(textoStatus(m_st)));
    }

    // Reads the service's output (isc_info_svc_to_eof for a stream sent to "stdout", isc_info_svc_line for
    // text) until it ends, giving each piece to `saida`. Raises ErroBackup when the service fails.
    void ler(char item, const std::function<bool(const char*, int)>& saida)
    {
        // 32 KiB still fits the unsigned short buffer length passed to isc_service_query.
        std::vector<char> buf(32 * 1024);   // the length travels as 16 bits
        const char pedido[] = {item};
        for (;;) {
            if (isc_service_query(m_st, &m_h, nullptr, 0, nullptr, sizeof pedido, pedido, static_cast<unsigned short>(buf.size()), buf.data()))
                throw ErroBackup(QStringLiteral("A cópia do banco de dados pelo servidor Firebird falhou:\r%1").arg(textoStatus(m_st)));
            const char* p = buf.data();
            const char* fim = p + buf.size();
            bool dados = false, continua = false;
            // The answer is a list of clusters, each a tag byte followed by its data, ending at
            // isc_info_end or at the end of the buffer.
            while (p < fim && *p != isc_info_end) {
                const char tag = *p++;
                if (tag == isc_info_svc_to_eof || tag == isc_info_svc_line) {
                    // Two-byte little-endian length of the piece that follows.
                    const int n = int(isc_vax_integer(p, 2));
                    p += 2;
                    if (n > 0) {
                        dados = true;
                        // When saida returns false, reading stops at once. The service stays
                        // attached until the Servico is destroyed.
                        if (!saida(p, n))
                            return;
                    }
                    p += n;
                } else if (tag == isc_info_truncated || tag == isc_info_data_not_ready) {
                    continua = true;
                } else if (tag == isc_info_svc_timeout) {
                    continua = true;
                } else {
                    // An unknown tag ends the parsing of this buffer, since its length is not
                    // known.
                    break;
                }
            }
            // A round that brought neither data nor a "more to come" marker means the service
            // output has ended.
            if (!dados && !continua)
                return;
        }
    }

private:
    static QString textoConexaoServico(const QString& host, const QString& tecnico)
    {
        // The engine's text is lowercased and matched against a few phrases to choose a message
        // for the user. Anything else is shown with the technical text appended.
        const QString t = tecnico.toLower();
        if (t.contains(QLatin1String("user name and password")) || t.contains(QLatin1String("login")))
            return QStringLiteral("O servidor Firebird recusou o usuário ou a senha configurados em rede.ini.");
        if (t.contains(QLatin1String("unable to complete network request")) || t.contains(QLatin1String("connection refused")))
            return QStringLiteral("O servidor Firebird em %1 não respondeu.\r"
                                  "Verifique se o servidor está ligado e acessível na rede (porta 3050).")
                .arg(host.isEmpty() ? QStringLiteral("este computador") : host);
        return QStringLiteral("Não foi possível usar o gerenciador de serviços do Firebird%1:\r%2")
            .arg(host.isEmpty() ? QString() : QStringLiteral(" em ") + host, tecnico);
    }

    ISC_STATUS_ARRAY m_st{};
    isc_svc_handle m_h = 0;
};

// A database on a server, read through the server's services manager as a backup stream and rebuilt here
// into a fresh file: nothing is ever read from the server's disk behind its back.
void CopiarBancoDoServidor(const QString& host, const QString& banco, const QString& destino, const QString& pastaTrabalho)
{
    // The server's backup stream is saved as servidor.fbk in the work folder, then restored by
    // this process's engine into destino. If an earlier step throws, the .fbk is removed along
    // with the work folder.
    const QString fbk = pastaTrabalho + QStringLiteral("/servidor.fbk");
    {
        QFile saida(fbk);
        if (!saida.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw ErroBackup(QStringLiteral("Não foi possível gravar em %1.").arg(pastaTrabalho));
        Servico s(host, UsuarioFirebird(), SenhaFirebird());
        QByteArray pedido;
        pedido.append(char(isc_action_svc_backup));
        Servico::adicionarTexto2(pedido, isc_spb_dbname, banco.toUtf8());
        // The file name "stdout" makes the server send the backup through the service output,
        // which ler collects with isc_info_svc_to_eof; nothing is written to the server's disk.
        Servico::adicionarTexto2(pedido, isc_spb_bkp_file, QByteArrayLiteral("stdout"));
        s.iniciar(pedido);
        bool falhaGravacao = false;
        s.ler(isc_info_svc_to_eof, [&](const char* d, int n) {
            if (saida.write(d, n) != n) {
                falhaGravacao = true;
                return false;
            }
            return true;
        });
        if (falhaGravacao)
            throw ErroBackup(QStringLiteral("Não foi possível gravar a cópia do banco de dados em %1 (disco cheio?).").arg(pastaTrabalho));
        // A run that wrote nothing means the service ended without sending any data.
        if (saida.size() == 0)
            throw ErroBackup(QStringLiteral("O servidor Firebird não enviou a cópia do banco de dados %1:%2.").arg(host, banco));
    }
    Servico local({}, UsuarioFirebird(), SenhaFirebird());
    QByteArray pedido;
    pedido.append(char(isc_action_svc_restore));
    Servico::adicionarTexto2(pedido, isc_spb_bkp_file, QFile::encodeName(fbk));
    Servico::adicionarTexto2(pedido, isc_spb_dbname, QFile::encodeName(destino));
    Servico::adicionarInteiro(pedido, isc_spb_options, isc_spb_res_create);
    // Verbose mode makes the restore print progress lines, which are read below with
    // isc_info_svc_line.
    pedido.append(char(isc_spb_verbose));
    local.iniciar(pedido);
    QStringList erros;
    local.ler(isc_info_svc_line, [&](const char* d, int n) {
        const QString linha = QString::fromLocal8Bit(d, n);
        // Once one line mentions ERROR, that line and every line after it are kept as the error's
        // detail.
        if (linha.contains(QLatin1String("ERROR"), Qt::CaseInsensitive) || !erros.isEmpty())
            erros << linha.trimmed();
        return true;
    });
    QFile::remove(fbk);
    if (!erros.isEmpty() || !QFileInfo::exists(destino))
        throw ErroBackup(QStringLiteral("A cópia do banco de dados %1:%2 não pôde ser reconstruída.\r%3").arg(host, banco, erros.join(QLatin1Char('\r'))));
}

// A local database in nbackup's lock mode: the engine stops writing to the main file (changes go to a
// difference file) until the lock ends, so the file can be read as one consistent copy while the program
// keeps working. Ending the lock merges the changes back.
class TravaBackup {
public:
    // The constructor throws ErroBackup if it cannot connect or lock. In that case m_ativa stays
    // false and no END BACKUP is sent.
    explicit TravaBackup(const QString& caminho) : m_con(nomeConexao(), Motor::Firebird)
    {
        m_con.setBanco(caminho);
        m_con.setUsuario(UsuarioFirebird());
        m_con.setSenha(SenhaFirebird());
        try {
            m_con.Conectar();
            // A lock left by a backup that was killed half-way: end it first, or the difference file would
            // keep growing and the next lock would be refused.
            if (m_con.ValorUnico(QStringLiteral("SELECT MON$BACKUP_STATE FROM MON$DATABASE")).toInt() != 0)
                m_con.Executar(QStringLiteral("ALTER DATABASE END BACKUP"));
            m_con.Executar(QStringLiteral("ALTER DATABASE BEGIN BACKUP"));
            m_ativa = true;
        } catch (const ErroBanco& e) {
            // Converted to ErroBackup so that CriarBackup's per-item handling, which catches
            // ErroBackup only, can skip a file other than the main one.
            throw ErroBackup(e.mensagem);
        }
    }
    // The destructor swallows errors because it may run while another exception is unwinding. Only
    // an explicit liberar() reports them.
    ~TravaBackup()
    {
        try {
            liberar();
        } catch (...) {
        }
        m_con.Desconectar();
    }
    void liberar()
    {
        if (!m_ativa)
            return;
        // Cleared before the statement, so a failed END BACKUP is not attempted a second time by
        // the destructor.
        m_ativa = false;
        try {
            m_con.Executar(QStringLiteral("ALTER DATABASE END BACKUP"));
        } catch (const ErroBanco& e) {
            throw ErroBackup(QStringLiteral("O banco de dados %1 não saiu do modo de cópia:\r%2").arg(m_con.banco(), e.mensagem));
        }
    }

private:
    Conexao m_con;
    bool m_ativa = false;
};

// Offsets in a Firebird header page (ODS 12): page type and the flags, whose bits 0xC00 hold
// the nbackup state (0x400 while locked).
constexpr int kTipoPagina = 0, kFlags = 42;
// Example: flags 0x0401 read while locked give 0x0401 & 0x0C00 = 0x0400, so the lock check passes.
// The archived header then carries 0x0001.
constexpr quint16 kMascaraNbak = 0x0C00, kNbakTravado = 0x0400;

// A database file for the archive, compressed in blocks on every core: each block is a raw deflate stream
// ended by a sync flush (the last one by the final block), so the blocks joined are one valid deflate
// stream, and libzip stores the data as given. A locked Firebird file gets its header marked as an
// ordinary database on the way (the fix-up nbackup does on a copy), so the entry opens as it is.
class FonteBanco {
public:
    QString caminho;
    bool travado = false;          // a Firebird file under the backup lock
    qint64 tamanho = 0;
    time_t mtime = 0;
    std::function<bool(qint64)> avancou;   // bytes of the file done; false cancels

    // Ownership of f passes to libzip on success, and libzip frees it through ZIP_SOURCE_FREE. On
    // failure it is deleted here. The caller must not use f after this call either way.
    static zip_source_t* criar(zip_t* z, FonteBanco* f)
    {
        zip_error_init(&f->m_erro);
        zip_source_t* s = zip_source_function(z, &FonteBanco::chamada, f);
        if (!s) {
            zip_error_fini(&f->m_erro);
            delete f;
        }
        return s;
    }

private:
    // 4 MiB of the file per block and per worker task.
    static constexpr qint64 kBloco = 4 << 20;

    struct Bloco {
        QByteArray dados;
        uLong crc = 0;
        qint64 tamanho = 0;
    };

    int m_fd = -1;
    quint16 m_flags = 0;
    zip_error_t m_erro;
    std::vector<std::thread> m_trabalhadores;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::map<qint64, Bloco> m_prontos;
    // m_blocos is the block count, m_proximo the next block a worker will claim, m_consumido the
    // next block to hand to libzip. Workers stay fewer than m_adiante blocks ahead of m_consumido,
    // which bounds how many blocks are held in memory at once.
    qint64 m_blocos = 0, m_proximo = 0, m_consumido = 0, m_adiante = 4;
    bool m_parar = false;
    int m_falha = 0;   // errno of a failed read, or -1 for a compression error
    uLong m_crc = 0;
    qint64 m_lidos = 0;
    bool m_completo = false;
    QByteArray m_atual;
    qsizetype m_pos = 0;

    void trabalhar()
    {
        for (;;) {
            qint64 k;
            {
                std::unique_lock<std::mutex> lk(m_mutex);
                // A worker waits until it may claim a block. Example: with m_consumido 3 and
                // m_adiante 4, blocks up to 6 may be claimed; block 7 waits until ler consumes
                // block 3.
                m_cv.wait(lk, [&] { return m_parar || m_proximo >= m_blocos || m_proximo < m_consumido + m_adiante; });
                if (m_parar || m_proximo >= m_blocos)
                    return;
                k = m_proximo++;
            }
            Bloco b;
            // Reading and compression run without the lock, so the workers proceed in parallel.
            // Blocks may finish out of order; m_prontos keys them by index.
            int falha = comprimir(k, b);
            {
                std::lock_guard<std::mutex> lk(m_mutex);
                // Only the first failure is kept. The block is still published, so a reader
                // waiting for it wakes up and sees m_falha.
                if (falha && !m_falha)
                    m_falha = falha;
                m_prontos.emplace(k, std::move(b));
            }
            m_cv.notify_all();
            if (falha)
                return;
        }
    }

    int comprimir(qint64 k, Bloco& b)
    {
        // Example: a 10 MiB file has blocks 0 and 1 of 4 MiB and block 2 of 2 MiB.
        const qint64 inicio = k * kBloco;
        const qint64 n = std::min(kBloco, tamanho - inicio);
        QByteArray entrada(n, Qt::Uninitialized);
        qint64 lido = 0;
        while (lido < n) {
            // pread at an explicit offset lets every worker share one descriptor without seeking.
            const ssize_t r = ::pread(m_fd, entrada.data() + lido, size_t(n - lido), inicio + lido);
            if (r < 0 && errno == EINTR)
                continue;
            // A read of 0 bytes before n means the file got shorter than its recorded size, and is
            // reported as EIO.
            if (r <= 0)
                return r < 0 ? errno : EIO;
            lido += r;
        }
        // Header bytes 42 and 43 lie only in block 0, since a block is far larger than 43 bytes.
        // They are patched before the CRC is computed, so the CRC matches the stored data.
        if (travado && inicio <= kFlags + 1) {
            const quint16 limpo = quint16(m_flags & ~kMascaraNbak);
            entrada[kFlags - inicio] = char(limpo & 0xff);
            entrada[kFlags + 1 - inicio] = char(limpo >> 8);
        }
        b.tamanho = n;
        b.crc = crc32(0, reinterpret_cast<const Bytef*>(entrada.constData()), uInt(n));
        z_stream zs{};
        // Compression level 1, the fastest. Window bits of -15 give raw deflate with no zlib
        // header or trailer, which is what a zip entry holds.
        if (deflateInit2(&zs, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            return -1;
        // Only the last block ends the deflate stream. Every other block ends with a sync flush,
        // which leaves the output on a byte boundary so the blocks can be joined.
        const bool ultimo = k == m_blocos - 1;
        // deflateBound plus some room for the flush marker. If the output still runs short, the
        // loop doubles the buffer.
        b.dados.resize(qsizetype(deflateBound(&zs, uLong(n)) + 64));
        zs.next_in = reinterpret_cast<Bytef*>(entrada.data());
        zs.avail_in = uInt(n);
        zs.next_out = reinterpret_cast<Bytef*>(b.dados.data());
        zs.avail_out = uInt(b.dados.size());
        int rc;
        for (;;) {
            rc = deflate(&zs, ultimo ? Z_FINISH : Z_SYNC_FLUSH);
            if (rc == Z_STREAM_ERROR)
                break;
            // A middle block is done when all input is used and output room remains, meaning the
            // flush fully completed; the last block is done at Z_STREAM_END.
            if (ultimo ? rc == Z_STREAM_END : (zs.avail_in == 0 && zs.avail_out > 0))
                break;
            if (zs.avail_out == 0) {
                // total_out is the amount already written, so after resize() the output pointer
                // resumes at that offset in the new buffer.
                const qsizetype usado = qsizetype(zs.total_out);
                b.dados.resize(b.dados.size() * 2);
                zs.next_out = reinterpret_cast<Bytef*>(b.dados.data() + usado);
                zs.avail_out = uInt(b.dados.size() - usado);
            }
        }
        b.dados.resize(qsizetype(zs.total_out));
        deflateEnd(&zs);
        return rc == Z_STREAM_ERROR ? -1 : 0;
    }

    // Sets the stop flag, wakes and joins every worker, then closes the file. CLOSE and FREE both
    // call it; the second call finds no workers and a closed descriptor.
    void parar()
    {
        {
            std::lock_guard<std::mutex> lk(m_mutex);
            m_parar = true;
        }
        m_cv.notify_all();
        for (std::thread& t : m_trabalhadores)
            t.join();
        m_trabalhadores.clear();
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

    // Every counter is reset here, so libzip can open the source more than once. A locked Firebird
    // file is accepted only if its header page has type 1 and its flags show the locked state;
    // otherwise the error is EBUSY.
    zip_int64_t abrir()
    {
        m_fd = ::open(local8(caminho).constData(), O_RDONLY | O_CLOEXEC);
        if (m_fd < 0) {
            zip_error_set(&m_erro, ZIP_ER_OPEN, errno);
            return -1;
        }
        if (travado) {
            unsigned char cab[64];
            if (::pread(m_fd, cab, sizeof cab, 0) != sizeof cab || cab[kTipoPagina] != 1) {
                zip_error_set(&m_erro, ZIP_ER_READ, EIO);
                return -1;
            }
            m_flags = quint16(cab[kFlags] | (cab[kFlags + 1] << 8));
            // Only a file the engine has stopped writing may be read.
            if ((m_flags & kMascaraNbak) != kNbakTravado) {
                zip_error_set(&m_erro, ZIP_ER_READ, EBUSY);
                return -1;
            }
        }
        // Rounds up: a file of 4 MiB + 1 byte needs 2 blocks, and a file of 0 bytes needs none.
        m_blocos = (tamanho + kBloco - 1) / kBloco;
        m_proximo = m_consumido = m_lidos = 0;
        m_prontos.clear();
        m_parar = false;
        m_falha = 0;
        m_crc = crc32(0, nullptr, 0);
        m_completo = false;
        m_atual.clear();
        m_pos = 0;
        // Between 1 and 8 workers, with a window of twice that many blocks.
        const int n = std::clamp(QThread::idealThreadCount(), 1, 8);
        m_adiante = 2 * n;
        for (int i = 0; i < n; ++i)
            m_trabalhadores.emplace_back([this] { trabalhar(); });
        return 0;
    }

    // Fills libzip's buffer from the current compressed block. When that block runs out, the next
    // block in index order is taken, waiting for it if needed. Fewer than len bytes are returned
    // only at the end of the data.
    zip_int64_t ler(void* dados, zip_uint64_t len)
    {
        auto* saida = static_cast<char*>(dados);
        zip_uint64_t feito = 0;
        while (feito < len) {
            if (m_pos >= m_atual.size()) {
                if (m_consumido >= m_blocos) {
                    m_completo = true;
                    break;
                }
                Bloco b;
                {
                    std::unique_lock<std::mutex> lk(m_mutex);
                    // Waits for the block with index m_consumido itself, not for any finished
                    // block, so the output keeps the order of the file.
                    m_cv.wait(lk, [&] { return m_falha != 0 || m_prontos.count(m_consumido) > 0; });
                    if (m_falha) {
                        zip_error_set(&m_erro, m_falha < 0 ? ZIP_ER_ZLIB : ZIP_ER_READ, m_falha < 0 ? 0 : m_falha);
                        return -1;
                    }
                    auto it = m_prontos.find(m_consumido);
                    b = std::move(it->second);
                    m_prontos.erase(it);
                    ++m_consumido;
                }
                // Consuming a block moves the window forward, so the waiting workers are woken to
                // claim more.
                m_cv.notify_all();
                // crc32_combine appends the block's own CRC using its length, which gives the
                // whole file's CRC without reading the data a second time.
                m_crc = crc32_combine(m_crc, b.crc, z_off_t(b.tamanho));
                m_lidos += b.tamanho;
                m_atual = std::move(b.dados);
                m_pos = 0;
                bool segue = true;
                // avancou runs inside a libzip callback, so any exception it throws is turned into
                // a cancellation instead of escaping into C code.
                if (avancou) {
                    try {
                        segue = avancou(m_lidos);
                    } catch (...) {
                        segue = false;
                    }
                }
                if (!segue) {
                    zip_error_set(&m_erro, ZIP_ER_CANCELLED, 0);
                    return -1;
                }
                continue;
            }
            const zip_uint64_t n = std::min<zip_uint64_t>(len - feito, zip_uint64_t(m_atual.size() - m_pos));
            std::memcpy(saida + feito, m_atual.constData() + m_pos, n);
            m_pos += qsizetype(n);
            feito += n;
        }
        return zip_int64_t(feito);
    }

    static zip_int64_t chamada(void* estado, void* dados, zip_uint64_t len, zip_source_cmd_t cmd)
    {
        auto* f = static_cast<FonteBanco*>(estado);
        switch (cmd) {
        case ZIP_SOURCE_OPEN:
            return f->abrir();
        case ZIP_SOURCE_READ:
            return f->ler(dados, len);
        case ZIP_SOURCE_CLOSE:
            f->parar();
            return 0;
        // Declaring the deflate method makes libzip store the bytes as given. The CRC is reported
        // only after a complete read whose byte count equals the size.
        case ZIP_SOURCE_STAT: {
            auto* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, dados, len, &f->m_erro);
            if (!st)
                return -1;
            zip_stat_init(st);
            st->size = zip_uint64_t(f->tamanho);
            st->mtime = f->mtime;
            st->comp_method = ZIP_CM_DEFLATE;
            st->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME | ZIP_STAT_COMP_METHOD;
            if (f->m_completo && f->m_lidos == f->tamanho) {
                st->crc = zip_uint32_t(f->m_crc);
                st->valid |= ZIP_STAT_CRC;
            }
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&f->m_erro, dados, len);
        // FREE is the last call libzip makes for this source; f is deleted here.
        case ZIP_SOURCE_FREE:
            f->parar();
            zip_error_fini(&f->m_erro);
            delete f;
            return 0;
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
        default:
            zip_error_set(&f->m_erro, ZIP_ER_OPNOTSUPP, 0);
            return -1;
        }
    }
};

// Opens a Firebird file in this process and reads its catalogue. Raises ErroBanco with the user's text.
void AbrirFirebird(const QString& caminho)
{
    // The copy passes only if it connects, has at least one relation, and reports backup state 0.
    // A file still marked as locked by nbackup is therefore refused.
    Conexao c(nomeConexao(), Motor::Firebird);
    c.setBanco(caminho);
    c.setUsuario(UsuarioFirebird());
    c.setSenha(SenhaFirebird());
    c.Conectar();
    const QVariant n = c.ValorUnico(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS"));
    const int estado = c.ValorUnico(QStringLiteral("SELECT MON$BACKUP_STATE FROM MON$DATABASE")).toInt();
    c.Desconectar();
    if (n.toInt() <= 0 || estado != 0)
        throw ErroBanco(QStringLiteral("O arquivo %1 não é um banco de dados completo.").arg(caminho));
}

// ---- SQLite ----------------------------------------------------------------------------------------------

// SQLite's online backup: a consistent copy even while another connection writes. False when the file is
// not a SQLite database (it is then taken as it is: nobody can be writing to it).
bool CopiarSQLite(const QString& origem, const QString& destino)
{
    sqlite3* a = nullptr;
    sqlite3* b = nullptr;
    auto fechar = qScopeGuard([&] {
        sqlite3_close(a);
        sqlite3_close(b);
    });
    // The source is opened read-only and waits up to 10 s on a busy lock before giving up.
    if (sqlite3_open_v2(origem.toUtf8().constData(), &a, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        throw ErroBackup(QStringLiteral("Não foi possível ler %1.").arg(origem));
    sqlite3_busy_timeout(a, 10000);
    if (sqlite3_open_v2(destino.toUtf8().constData(), &b, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        throw ErroBackup(QStringLiteral("Não foi possível gravar %1.").arg(destino));
    sqlite3_backup* bk = sqlite3_backup_init(b, "main", a, "main");
    if (!bk)
        throw ErroBackup(QStringLiteral("Não foi possível copiar %1:\r%2").arg(origem, QString::fromUtf8(sqlite3_errmsg(b))));
    int rc;
    int tentativas = 0;
    // A step of -1 tries to copy every page at once. On BUSY or LOCKED it sleeps 100 ms and
    // retries, for at most 300 rounds, about 30 s in all.
    do {
        rc = sqlite3_backup_step(bk, -1);
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
            sqlite3_sleep(100);
    } while ((rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && ++tentativas < 300);
    sqlite3_backup_finish(bk);
    // False makes the caller archive the original file as it is.
    if (rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT)
        return false;
    if (rc != SQLITE_DONE)
        throw ErroBackup(QStringLiteral("Não foi possível copiar %1:\r%2").arg(origem, QString::fromUtf8(sqlite3_errstr(rc))));
    return true;
}

void VerificarSQLite(const QString& caminho)
{
    sqlite3* db = nullptr;
    auto fechar = qScopeGuard([&] { sqlite3_close(db); });
    QString resultado;
    if (sqlite3_open_v2(caminho.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            resultado = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
    }
    if (resultado != QLatin1String("ok"))
        throw ErroBanco(QStringLiteral("O arquivo %1 não é um banco de dados SQLite íntegro.").arg(nomeDoArquivo(caminho)));
}

// ---- Archive entries -------------------------------------------------------------------------------------

// A stored name that stays inside the folder it is extracted to: relative, no "..", no drive letter.
bool nomeSeguro(const QString& nome)
{
    // Example: "dados/CLIENTES.FDB" and the folder entry "dados/" pass. "/etc/x", "C:x", "a/../b"
    // and "a//b" are refused.
    if (nome.isEmpty() || nome.contains(QChar(0)))
        return false;
    QString n = nome;
    // A backslash counts as a separator, as in archives made on Windows, so "..\\x" is caught as
    // well.
    n.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (n.startsWith(QLatin1Char('/')) || (n.size() >= 2 && n.at(1) == QLatin1Char(':')))
        return false;
    const QStringList partes = n.split(QLatin1Char('/'));
    for (qsizetype i = 0; i < partes.size(); ++i) {
        const QString& p = partes.at(i);
        if (p == QLatin1String(".."))
            return false;
        if (p.isEmpty() && i != partes.size() - 1)
            return false;
    }
    return true;
}

QString nomeNormalizado(const QString& nome)
{
    QString n = nome;
    n.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return n;
}

// A name ending in either separator is a folder entry; it has no data and stands for a folder to
// create.
bool ehPasta(const QString& nome) { return nome.endsWith(QLatin1Char('/')) || nome.endsWith(QLatin1Char('\\')); }

bool ehLink(zip_t* z, zip_uint64_t i)
{
    zip_uint8_t sistema = 0;
    zip_uint32_t atributos = 0;
    if (zip_file_get_external_attributes(z, i, 0, &sistema, &atributos) != 0)
        return false;
    // A Unix archive keeps the file mode in the upper 16 bits of the external attributes. An entry
    // without attributes counts as not being a link.
    return sistema == ZIP_OPSYS_UNIX && ((atributos >> 16) & S_IFMT) == S_IFLNK;
}

QString textoZip(int codigo)
{
    zip_error_t e;
    // Turns a libzip error code from zip_open into its text.
    zip_error_init_with_code(&e, codigo);
    const QString t = QString::fromLocal8Bit(zip_error_strerror(&e));
    zip_error_fini(&e);
    return t;
}

QString textoArquivoInvalido(const QString& arquivo)
{
    return QStringLiteral("O arquivo %1 não é um arquivo de backup válido: está incompleto ou danificado.\r"
                          "Nada foi alterado.").arg(QDir::toNativeSeparators(arquivo));
}

// The first bytes a database entry must start with before anything more of it is written: SQLite's
// file header, or a Firebird header page (page type 1, a page size the engine uses, an ODS version
// marked as Firebird's).
constexpr qsizetype kCabecalhoBanco = 1024;

bool cabecalhoDeBanco(const QByteArray& inicio, const QString& nome)
{
    // SQLite's 16-byte header string, including its final NUL byte.
    if (ehSQLite(nome))
        return inicio.startsWith(QByteArrayLiteral("SQLite format 3\0"));
    if (inicio.size() < 20 || quint8(inicio.at(0)) != 1)
        return false;
    auto u16 = [&](int i) { return quint16(quint8(inicio.at(i)) | (quint8(inicio.at(i + 1)) << 8)); };
    const quint16 pagina = u16(16);
    const quint16 ods = u16(18);
    // Example: a page size of 8192 (0x2000) is a power of two in range and passes; 3000 fails the
    // power-of-two test.
    const bool paginaValida = pagina >= 1024 && pagina <= 32768 && (pagina & (pagina - 1)) == 0;
    return paginaValida && (ods & 0x8000) && (ods & 0x7fff) >= 8 && (ods & 0x7fff) <= 30;
}

QString textoMegabytes(qint64 bytes)
{
    // Example: 1572864 bytes gives "1.5 MB".
    return QStringLiteral("%1 MB").arg(QString::number(double(bytes) / (1024.0 * 1024.0), 'f', 1));
}

// Declared sizes added up without overflow (each is at most 2^56; the sum stops at 2^62, more than any disk).
qint64 somaTamanhos(qint64 a, qint64 b) { return std::min<qint64>(a + b, qint64(1) << 62); }

// Room kept free beyond what the entries declare, so a restore never fills the disk next to the live files.
constexpr qint64 kFolgaDisco = 64ll * 1024 * 1024;

// Refuses before anything is written when the declared sizes do not fit the free space of `pasta`.
void verificarEspacoLivre(const QString& pasta, qint64 necessario, const QString& acao)
{
    struct statvfs sv {};
    if (::statvfs(local8(pasta).constData(), &sv) != 0)
        return;   // unknown: the writes themselves will tell
    // Blocks free to ordinary users times the fragment size. Example: 100 MB needed with 150 MB
    // free leaves 50 MB, less than the 64 MB margin, so the operation is refused.
    const qint64 livre = qint64(sv.f_bavail) * qint64(sv.f_frsize);
    if (necessario > 0 && (necessario > livre || livre - necessario < kFolgaDisco))
        throw ErroBackup(QStringLiteral("Não há espaço livre suficiente em %1 para %2: os itens do arquivo somam %3 e há %4 livres.\r"
                                        "Nada foi alterado.")
                             .arg(QDir::toNativeSeparators(pasta), acao, textoMegabytes(necessario), textoMegabytes(livre)));
}

// An archive opened for reading; every stored name checked before anything reads an entry.
class ArquivoZip {
public:
    explicit ArquivoZip(const QString& arquivo) : m_arquivo(arquivo)
    {
        if (!QFileInfo(arquivo).isFile())
            throw ErroBackup(QStringLiteral("O arquivo %1 não foi encontrado.").arg(QDir::toNativeSeparators(arquivo)));
        int erro = 0;
        // ZIP_CHECKCONS makes libzip check the archive's consistency on open. Any failure here is
        // shown as an incomplete or damaged archive.
        m_z = zip_open(local8(arquivo).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &erro);
        if (!m_z)
            throw ErroBackup(textoArquivoInvalido(arquivo));
        const zip_int64_t n = zip_get_num_entries(m_z, 0);
        for (zip_int64_t i = 0; i < n; ++i) {
            zip_stat_t st;
            if (zip_stat_index(m_z, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME))
                throw ErroBackup(textoArquivoInvalido(arquivo));
            const QString nome = QString::fromUtf8(st.name);
            if (!nomeSeguro(nome) || ehLink(m_z, zip_uint64_t(i)))
                throw ErroBackup(QStringLiteral("O arquivo %1 contém um item com nome inseguro (\"%2\"), que seria gravado "
                                                "fora da pasta de destino.\rNada foi alterado.")
                                     .arg(QDir::toNativeSeparators(arquivo), nome));
            EntradaBackup e;
            e.nome = nome;
            const QString n2 = nomeNormalizado(nome);
            const QString semBarra = n2.endsWith(QLatin1Char('/')) ? n2.chopped(1) : n2;
            // Example: "dados/CLIENTES.FDB" gives arquivo "CLIENTES.FDB" and caminho "dados"; the
            // folder entry "dados/" gives arquivo "dados" and an empty caminho.
            e.arquivo = semBarra.section(QLatin1Char('/'), -1);
            e.caminho = semBarra.contains(QLatin1Char('/')) ? semBarra.section(QLatin1Char('/'), 0, -2) : QString();
            if (st.valid & ZIP_STAT_MTIME)
                e.data = QDateTime::fromSecsSinceEpoch(st.mtime);
            // A size no disk holds (zip64 allows up to 2^64 - 1) is a damaged or hostile archive.
            if ((st.valid & ZIP_STAT_SIZE) && st.size > (zip_uint64_t(1) << 56))
                throw ErroBackup(textoArquivoInvalido(arquivo));
            // An entry without a size counts as 0 bytes, so reading any byte of it fails as larger
            // than declared.
            e.tamanho = (st.valid & ZIP_STAT_SIZE) ? qint64(st.size) : 0;
            e.crc = (st.valid & ZIP_STAT_CRC) ? st.crc : 0;
            m_entradas.append(e);
        }
    }
    ~ArquivoZip()
    {
        // The archive is closed without writing anything.
        if (m_z)
            zip_discard(m_z);
    }
    ArquivoZip(const ArquivoZip&) = delete;
    ArquivoZip& operator=(const ArquivoZip&) = delete;

    const QVector<EntradaBackup>& entradas() const { return m_entradas; }

    // Reads entry i to its end (libzip checks the CRC at the end), writing it to `destino` when given;
    // `duravel`: synced to the disk before returning (a file that will replace a live one). An entry is
    // never read past its declared size, and a database entry's first bytes must be a database header
    // before anything of it is written: an archive that inflates far beyond what it declares, or a
    // "database" that is not one, is refused after a few kilobytes.
    void ler(qsizetype i, const QString& destino, const std::function<bool(qint64)>& avancou, bool duravel = false)
    {
        const EntradaBackup& e = m_entradas.at(i);
        zip_file_t* f = zip_fopen_index(m_z, zip_uint64_t(i), 0);
        if (!f)
            throw ErroBackup(textoArquivoInvalido(m_arquivo));
        auto fecharEntrada = qScopeGuard([&] { zip_fclose(f); });
        auto falhaLeitura = [&] {
            return ErroBackup(QStringLiteral("%1\r(item \"%2\": %3)")
                                  .arg(textoArquivoInvalido(m_arquivo), e.nome, QString::fromLocal8Bit(zip_file_strerror(f))));
        };
        auto maiorQueODeclarado = [&] {
            return ErroBackup(QStringLiteral("%1\r(item \"%2\": maior que os %3 bytes declarados)")
                                  .arg(textoArquivoInvalido(m_arquivo), e.nome).arg(e.tamanho));
        };
        std::vector<char> buf(1 << 20);
        qint64 total = 0;
        // Up to `quanto` bytes, never more than one byte past the declared size (which then refuses).
        auto lerBloco = [&](char* destinoBloco, qint64 quanto) {
            // Example: with 1000 bytes declared and 1000 already read, the limit is 1, so one more
            // byte is enough to refuse the entry.
            const qint64 limite = std::min<qint64>(quanto, e.tamanho - total + 1);
            const zip_int64_t n = zip_fread(f, destinoBloco, zip_uint64_t(std::max<qint64>(limite, 0)));
            if (n < 0)
                throw falhaLeitura();
            if (total + n > e.tamanho)
                throw maiorQueODeclarado();
            return n;
        };

        qsizetype inicio = 0;
        const bool banco = ehFirebird(e.arquivo) || ehSQLite(e.arquivo);
        // Up to 1024 bytes are read into memory before any destination file exists, so a wrong
        // entry leaves nothing on disk. A shorter entry stops early and is judged on what it has.
        if (banco && e.tamanho > 0) {
            while (inicio < kCabecalhoBanco) {
                const zip_int64_t n = lerBloco(buf.data() + inicio, kCabecalhoBanco - inicio);
                if (n == 0)
                    break;
                inicio += qsizetype(n);
                total += n;
            }
            if (!cabecalhoDeBanco(QByteArray::fromRawData(buf.data(), inicio), e.arquivo))
                throw ErroBackup(QStringLiteral("O item \"%1\" do arquivo %2 não é um banco de dados %3.\rNada foi alterado.")
                                     .arg(e.nome, QDir::toNativeSeparators(m_arquivo),
                                          ehSQLite(e.arquivo) ? QStringLiteral("SQLite") : QStringLiteral("Firebird")));
        }

        int fd = -1;
        if (!destino.isEmpty()) {
            // Created as 0600. RestaurarBackup sets the final permissions before the file takes
            // its place.
            fd = ::open(local8(destino).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            if (fd < 0)
                throw ErroBackup(QStringLiteral("Não foi possível gravar %1:\r%2").arg(destino, QString::fromLocal8Bit(std::strerror(errno))));
        }
        auto fecharDestino = qScopeGuard([&] {
            if (fd >= 0)
                ::close(fd);
        });
        auto gravar = [&](const char* p, qint64 resta) {
            if (fd < 0)
                return;
            while (resta > 0) {
                const ssize_t w = ::write(fd, p, size_t(resta));
                if (w < 0) {
                    if (errno == EINTR)
                        continue;
                    throw ErroBackup(QStringLiteral("Não foi possível gravar %1:\r%2")
                                         .arg(destino, QString::fromLocal8Bit(std::strerror(errno))));
                }
                p += w;
                resta -= w;
            }
        };
        // The header bytes already read are written and counted for progress first, so the loop
        // below continues from there.
        if (inicio > 0) {
            gravar(buf.data(), inicio);
            if (avancou && !avancou(inicio))
                throw ErroBackup(QStringLiteral("Operação cancelada. Nada foi alterado."));
        }
        for (;;) {
            const zip_int64_t n = lerBloco(buf.data(), qint64(buf.size()));
            if (n == 0)
                break;
            total += n;
            gravar(buf.data(), n);
            if (avancou && !avancou(n))
                throw ErroBackup(QStringLiteral("Operação cancelada. Nada foi alterado."));
        }
        // An entry that ends short of its declared size is refused as well.
        if (total != e.tamanho)
            throw ErroBackup(textoArquivoInvalido(m_arquivo));
        // The fsync runs only when a destination file was opened and the caller asked for
        // durability.
        if (fd >= 0 && duravel && ::fsync(fd) != 0)
            throw ErroBackup(QStringLiteral("Não foi possível gravar %1:\r%2").arg(destino, QString::fromLocal8Bit(std::strerror(errno))));
    }

private:
    QString m_arquivo;
    zip_t* m_z = nullptr;
    QVector<EntradaBackup> m_entradas;
};

bool chamarProgresso(const ProgressoBackup& p, qint64 feito, qint64 total)
{
    if (!p)
        return true;
    // Called from libzip's callbacks: nothing may escape into C code.
    try {
        return p(feito, total);
    } catch (...) {
        return false;
    }
}

// Reads every entry back against its CRC; databases are written to `pastaTrabalho` and opened.
QString verificar(const QString& arquivo, const QString& pastaTrabalho, const ProgressoBackup& progresso,
                  qint64 base, qint64 totalGeral)
{
    // Returns an empty string on success, otherwise the user's text. When totalGeral is given,
    // progress continues from base within it; CriarBackup passes the archive size so verification
    // fills the second half of the bar.
    try {
        ArquivoZip z(arquivo);
        qint64 total = 0;
        for (const EntradaBackup& e : z.entradas())
            total = somaTamanhos(total, e.tamanho);
        if (totalGeral <= 0) {
            totalGeral = total;
            base = 0;
        }
        // Each database entry is written to the work folder (one at a time) to be opened.
        qint64 maiorBanco = 0;
        for (const EntradaBackup& e : z.entradas())
            if (!ehPasta(e.nome) && (ehFirebird(e.arquivo) || ehSQLite(e.arquivo)))
                maiorBanco = std::max(maiorBanco, e.tamanho);
        // Copies are written one at a time and each is removed after it is checked, so only the
        // largest database needs room.
        verificarEspacoLivre(pastaTrabalho, maiorBanco, QStringLiteral("verificar o arquivo"));
        qint64 feito = 0;
        for (qsizetype i = 0; i < z.entradas().size(); ++i) {
            const EntradaBackup& e = z.entradas().at(i);
            if (ehPasta(e.nome))
                continue;
            const bool banco = ehFirebird(e.arquivo) || ehSQLite(e.arquivo);
            // The copy keeps the entry's extension so that ehFirebird and ehSQLite choose the
            // right check. Other entries are read without writing, and libzip checks their CRC.
            const QString copia = banco ? pastaTrabalho + QStringLiteral("/verificacao.") + extensao(e.arquivo) : QString();
            z.ler(i, copia, [&](qint64 n) {
                feito += n;
                return chamarProgresso(progresso, base + feito, totalGeral);
            });
            if (!banco)
                continue;
            // The guard removes the copy whether the check passes or throws.
            auto apagar = qScopeGuard([&] { QFile::remove(copia); });
            try {
                if (ehFirebird(e.arquivo))
                    AbrirFirebird(copia);
                else
                    VerificarSQLite(copia);
            } catch (const ErroBanco&) {
                return QStringLiteral("O banco de dados \"%1\" gravado no arquivo %2 não abre.")
                    .arg(e.nome, QDir::toNativeSeparators(arquivo));
            }
        }
    } catch (const ErroBackup& e) {
        return e.mensagem;
    }
    return {};
}

// What a backup takes.
struct Item {
    // Arquivo is archived as it is. SQLite and FirebirdServidor get a copy in the work folder.
    // FirebirdLocal is read under the nbackup lock.
    enum Tipo { Arquivo, SQLite, FirebirdLocal, FirebirdServidor };
    QString nome;     // entry name
    QString origem;   // path (on the server for FirebirdServidor)
    Tipo tipo = Arquivo;
    bool principal = false;   // the configured database: a failure stops the backup
    QString copia;            // a consistent copy made for the archive
    qint64 tamanho = 0;
    time_t mtime = 0;
};

// The main database comes from the rede settings: key Database for a full backup, DatabaseFB
// otherwise. With a Hostname set, the path is on the server. Otherwise it is resolved against the
// program folder and must exist, or the whole backup is refused.
QVector<Item> itensDoBackup(TipoBackup tipo, QStringList& ignorados)
{
    QVector<Item> itens;
    const QString pasta = PastaPrograma();
    const QString banco = LerIni(QStringLiteral("rede"), QLatin1String(kSecaoConfig),
                                 tipo == TipoBackup::Completo ? QStringLiteral("Database") : QStringLiteral("DatabaseFB")).trimmed();
    const QString host = LerIni(QStringLiteral("rede"), QLatin1String(kSecaoConfig), QStringLiteral("Hostname")).trimmed();
    QString canonicoPrincipal;
    if (!banco.isEmpty()) {
        Item it;
        it.principal = true;
        it.nome = nomeDoArquivo(banco);
        if (!host.isEmpty()) {
            it.tipo = Item::FirebirdServidor;
            it.origem = banco;
            // A server database has no local file date, so the time of the backup is used.
            it.mtime = QDateTime::currentSecsSinceEpoch();
            itens.append(it);
        } else {
            const QFileInfo fi(QDir(pasta).absoluteFilePath(banco));
            if (!fi.isFile())
                throw ErroBackup(QStringLiteral("O banco de dados %1 não foi encontrado.\rVerifique o caminho configurado em rede.ini.")
                                     .arg(QDir::toNativeSeparators(fi.absoluteFilePath())));
            it.tipo = ehSQLite(it.nome) ? Item::SQLite : Item::FirebirdLocal;
            it.origem = fi.absoluteFilePath();
            canonicoPrincipal = fi.canonicalFilePath();
            itens.append(it);
        }
    }
    // Every .fdb, .sdb and .ini file in the program folder, hidden ones included, sorted by name
    // without case.
    const QFileInfoList arquivos = QDir(pasta).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& fi : arquivos) {
        const QString ext = fi.suffix().toLower();
        if (ext != QLatin1String("fdb") && ext != QLatin1String("sdb") && ext != QLatin1String("ini"))
            continue;
        // The comparison is by canonical path, so the main database is not taken a second time
        // under a link or another spelling of its path.
        if (!canonicoPrincipal.isEmpty() && fi.canonicalFilePath() == canonicoPrincipal)
            continue;
        if (!itens.isEmpty() && itens.first().principal && fi.fileName().compare(itens.first().nome, Qt::CaseInsensitive) == 0) {
            // The configured database keeps the name; this one would overwrite it on a restore.
            ignorados << QStringLiteral("%1: mesmo nome do banco de dados configurado").arg(fi.fileName());
            continue;
        }
        Item it;
        it.nome = fi.fileName();
        it.origem = fi.absoluteFilePath();
        it.tipo = ext == QLatin1String("fdb") ? Item::FirebirdLocal : ext == QLatin1String("sdb") ? Item::SQLite : Item::Arquivo;
        itens.append(it);
    }
    return itens;
}

} // namespace

// ---- Public ----------------------------------------------------------------------------------------------

QString NomeArquivoBackup(const QDateTime& quando)
{
    // The name has minute resolution, as "<prefix>ddMMyy_HHmm.zip".
    return kPrefixo + quando.toString(QStringLiteral("ddMMyy_HHmm")) + QStringLiteral(".zip");
}

QString PastaDestinoBackup()
{
    // The chosen folder is used only when Disco is "1" and Pasta is not empty; in every other case
    // the program folder is used.
    const QString disco = LerIni(QStringLiteral("fenlor"), QStringLiteral("Backup"), QStringLiteral("Disco"));
    const QString pasta = LerIni(QStringLiteral("fenlor"), QStringLiteral("Backup"), QStringLiteral("Pasta")).trimmed();
    if (disco == QLatin1String("1") && !pasta.isEmpty())
        return IncluiBarra(pasta);
    return PastaPrograma();
}

bool DestinoBackupEscolhido()
{
    // Any value of Disco, "0" included, means a destination was chosen.
    return !LerIni(QStringLiteral("fenlor"), QStringLiteral("Backup"), QStringLiteral("Disco")).trimmed().isEmpty();
}

void GravarDestinoBackup(const QString& pasta)
{
    // The program folder is stored as Disco 0 without writing Pasta; any other folder is stored
    // with a trailing separator and Disco 1.
    const QString escolhida = IncluiBarra(QDir::cleanPath(pasta));
    const bool programa = QDir(escolhida) == QDir(PastaPrograma());
    if (!programa)
        GravarIni(QStringLiteral("fenlor"), QStringLiteral("Backup"), QStringLiteral("Pasta"), escolhida);
    GravarIni(QStringLiteral("fenlor"), QStringLiteral("Backup"), QStringLiteral("Disco"),
              programa ? QStringLiteral("0") : QStringLiteral("1"));
}

void MostrarBackupGravado(const QString& arquivo)
{
    Msg().mostrar({TipoMensagem::Informacao, QString::fromUtf8(kTituloBackupRapido),
                   QStringLiteral("Backup gravado em:\r") + QDir::toNativeSeparators(arquivo), {}, 0});
}

QStringList PerguntasBackup(TipoBackup tipo, const QString& tipoConfig)
{
    // For a full backup, "cliente" gets both questions, "servidor" only the one about other users,
    // and any other role none. For the other type, "servidor" and "cliente" get one question each.
    const QString t = tipoConfig.trimmed().toLower();
    const QString naoPode = QStringLiteral("Para efetuar o backup NÃO PODE haver outros usuários conectados ao banco de dados!\r"
                                           "Confirma a criação do arquivo?");
    if (tipo == TipoBackup::Completo) {
        QStringList r;
        if (t == QLatin1String("cliente"))
            r << QStringLiteral("É recomendado que este backup seja feito somente pelo programa SERVIDOR!\rDeseja continuar?");
        if (t == QLatin1String("servidor") || t == QLatin1String("cliente"))
            r << naoPode;
        return r;
    }
    if (t == QLatin1String("servidor"))
        return {naoPode};
    if (t == QLatin1String("cliente"))
        return {QStringLiteral("É recomendado que este backup seja feito somente pelo programa SERVIDOR!\r"
                               "NÃO PODE haver outros usuários conectados ao banco de dados\r\rDeseja continuar?")};
    return {};
}

QString TextoBackupIncompleto(TipoBackup tipo)
{
    if (tipo == TipoBackup::Completo)
        return QStringLiteral("O arquivo CLIENTES.FDB (que contém o banco de dados do programa) não foi encontrado na lista de arquivos.\r\r"
                              "Verifique se não há nenhuma outra conexão ao banco de dados, feche o programa nas demais estações \r"
                              "e aguarde um momento antes de solicitar novo backup ou copie o arquivo manuamente!");
    return QStringLiteral("O arquivo CLIENTES.FDB, que contém o banco de dados do programa, não foi encontrado na lista de arquivos.\r\r"
                          "Verifique se não há nenhuma outra conexão ao banco de dados (feche o programa nas demais estações)\r"
                          "e aguarde um momento antes de solicitar novo backup ou copie o arquivo manuamente!");
}

bool ArquivoCompleto(const QStringList& entradas)
{
    // True when any entry, in any folder and in any letter case, is named CLIENTES.FDB.
    return std::any_of(entradas.cbegin(), entradas.cend(), [](const QString& e) {
        return nomeDoArquivo(e).toUpper() == QLatin1String("CLIENTES.FDB");
    });
}

ResultadoBackup CriarBackup(const QString& pastaDestino, TipoBackup tipo, const QDateTime& quando, const ProgressoBackup& progresso)
{
    // Fewer than 2 characters is refused, which rules out an empty path or a bare root such as
    // "/".
    if (pastaDestino.trimmed().size() < 2 || !QFileInfo(pastaDestino).isDir())
        throw ErroBackup(QStringLiteral("A pasta de destino do backup não existe: %1").arg(QDir::toNativeSeparators(pastaDestino)));
    const QString pasta = QDir::cleanPath(QFileInfo(pastaDestino).absoluteFilePath());
    const QString nome = NomeArquivoBackup(quando);
    const QString final = pasta + QLatin1Char('/') + nome;
    // Leftovers from killed runs are removed before this run adds its own.
    limparRestos(pasta);

    ResultadoBackup r;
    QVector<Item> itens = itensDoBackup(tipo, r.ignorados);

    // The work folder is on the destination disk and is removed with everything in it when
    // trabalho goes out of scope.
    QTemporaryDir trabalho(pasta + QLatin1Char('/') + kTrabalho + QString::number(::getpid()) + QStringLiteral("-XXXXXX"));
    if (!trabalho.isValid())
        throw ErroBackup(QStringLiteral("Não foi possível gravar na pasta %1.").arg(QDir::toNativeSeparators(pasta)));
    // The archive is built under a hidden name carrying the pid. The guard removes it on any
    // failure, up to the final rename.
    const QString parcial = pasta + QStringLiteral("/.") + nome + QLatin1Char('.') + QString::number(::getpid()) + QStringLiteral(".parcial");
    auto apagarParcial = qScopeGuard([&] { QFile::remove(parcial); });

    // Consistent copies of what cannot be read as it is; the local databases are locked instead.
    std::vector<std::unique_ptr<TravaBackup>> travas;
    // A failure on the main item aborts the backup. Any other failure is listed in ignorados and
    // empties the item's name, and the erase below drops it.
    for (qsizetype i = 0; i < itens.size(); ++i) {
        Item& it = itens[i];
        try {
            switch (it.tipo) {
            case Item::FirebirdServidor:
                // The index prefix keeps two copies apart when their names are the same.
                it.copia = trabalho.path() + QStringLiteral("/%1-").arg(i) + it.nome;
                CopiarBancoDoServidor(LerIni(QStringLiteral("rede"), QLatin1String(kSecaoConfig), QStringLiteral("Hostname")).trimmed(),
                                      it.origem, it.copia, trabalho.path());
                break;
            case Item::SQLite:
                it.copia = trabalho.path() + QStringLiteral("/%1-").arg(i) + it.nome;
                // A file that is not a SQLite database keeps an empty copia, and the original is
                // archived as it is.
                if (!CopiarSQLite(it.origem, it.copia))
                    it.copia.clear();
                break;
            case Item::FirebirdLocal:
                // The locks stay held until the archive is closed and verified. If anything throws
                // first, the vector's destructors end them.
                travas.push_back(std::make_unique<TravaBackup>(it.origem));
                break;
            case Item::Arquivo:
                break;
            }
        } catch (const ErroBackup& e) {
            if (it.principal)
                throw;
            // CR is replaced so that each ignored item stays on one line.
            r.ignorados << QStringLiteral("%1: %2").arg(it.nome, QString(e.mensagem).replace(QLatin1Char('\r'), QLatin1Char(' ')));
            it.nome.clear();
        }
    }
    itens.erase(std::remove_if(itens.begin(), itens.end(), [](const Item& it) { return it.nome.isEmpty(); }), itens.end());

    qint64 total = 0;
    for (Item& it : itens) {
        // The size comes from the copy when there is one, otherwise from the live file; a locked
        // Firebird file is read in place.
        const QFileInfo fi(it.copia.isEmpty() ? it.origem : it.copia);
        it.tamanho = fi.size();
        if (it.tipo != Item::FirebirdServidor)
            it.mtime = QFileInfo(it.origem).lastModified().toSecsSinceEpoch();
        total += it.tamanho;
    }
    // Writing and verifying each count once against twice the total. The minimum of 1 keeps an
    // empty backup from giving a zero total.
    const qint64 totalGeral = std::max<qint64>(1, 2 * total);

    int erro = 0;
    // libzip reads the sources only inside zip_close; until then the entries are only registered.
    zip_t* z = zip_open(local8(parcial).constData(), ZIP_CREATE | ZIP_TRUNCATE, &erro);
    if (!z)
        throw ErroBackup(QStringLiteral("Não foi possível criar o arquivo %1:\r%2").arg(QDir::toNativeSeparators(final), textoZip(erro)));
    auto descartar = qScopeGuard([&] { zip_discard(z); });
    bool cancelado = false;
    qint64 antes = 0;   // bytes of the entries before this one, for the progress
    for (const Item& it : itens) {
        zip_source_t* src = nullptr;
        const QString arquivoItem = it.copia.isEmpty() ? it.origem : it.copia;
        // FonteBanco handles locked Firebird files and non-empty copies. Every other file goes
        // through libzip's plain file source.
        const bool banco = it.tipo == Item::FirebirdLocal || (!it.copia.isEmpty() && it.tamanho > 0);
        if (banco) {
            auto* f = new FonteBanco;
            f->caminho = arquivoItem;
            f->travado = it.tipo == Item::FirebirdLocal;
            f->tamanho = it.tamanho;
            f->mtime = it.mtime;
            if (progresso)
                f->avancou = [&, antes](qint64 n) {
                    if (!chamarProgresso(progresso, antes + n, totalGeral))
                        cancelado = true;
                    return !cancelado;
                };
            src = FonteBanco::criar(z, f);
        } else {
            src = zip_source_file(z, local8(arquivoItem).constData(), 0, -1);
        }
        // antes is advanced after the lambda has copied it, so the next entry starts where this
        // one ends.
        antes += it.tamanho;
        if (!src)
            throw ErroBackup(QStringLiteral("Não foi possível ler %1:\r%2").arg(it.origem, QString::fromLocal8Bit(zip_strerror(z))));
        // With ZIP_FL_OVERWRITE, an entry of the same name replaces the earlier one instead of
        // failing.
        const zip_int64_t idx = zip_file_add(z, it.nome.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (idx < 0) {
            zip_source_free(src);
            throw ErroBackup(QStringLiteral("Não foi possível incluir %1:\r%2").arg(it.nome, QString::fromLocal8Bit(zip_strerror(z))));
        }
        zip_file_set_mtime(z, zip_uint64_t(idx), it.mtime, 0);
        r.entradas << it.nome;
    }
    // This is where every source is read and compressed, so disk, read and cancel errors surface
    // here.
    if (zip_close(z) != 0) {
        // zip_discard (the guard) removes libzip's own temporary file.
        if (cancelado)
            throw ErroBackup(QStringLiteral("Backup cancelado."));
        throw ErroBackup(QStringLiteral("Não foi possível gravar o arquivo %1:\r%2")
                             .arg(QDir::toNativeSeparators(final), QString::fromLocal8Bit(zip_strerror(z))));
    }
    // A successful zip_close has already freed z, so discarding it again must not happen.
    descartar.dismiss();
    // The locks end only after all data is read. A failing END BACKUP throws here and fails the
    // backup.
    for (auto& t : travas)
        t->liberar();
    travas.clear();
    // The archive holds rede.ini, with the database password.
    QFile::setPermissions(parcial, QFile::ReadOwner | QFile::WriteOwner);
    if (!sincronizarArquivo(parcial))
        throw ErroBackup(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(QDir::toNativeSeparators(final)));

    // The read-back goes through the same archive code that restores use, with progress continuing
    // from total.
    const QString motivo = verificar(parcial, trabalho.path(), progresso, total, totalGeral);
    if (!motivo.isEmpty()) {
        // Cancellation inside ler arrives as its message, so it is recognised by that message's
        // opening words.
        if (motivo.startsWith(QStringLiteral("Operação cancelada")))
            throw ErroBackup(QStringLiteral("Backup cancelado."));
        throw ErroBackup(QStringLiteral("O arquivo de backup gravado não passou na verificação e foi descartado.\r%1").arg(motivo));
    }
    // Only a verified archive is ever given its final name. rename() replaces an existing file of
    // the same name.
    if (::rename(local8(parcial).constData(), local8(final).constData()) != 0)
        throw ErroBackup(QStringLiteral("Não foi possível gravar o arquivo %1:\r%2")
                             .arg(QDir::toNativeSeparators(final), QString::fromLocal8Bit(std::strerror(errno))));
    apagarParcial.dismiss();
    sincronizarPasta(pasta);
    r.arquivo = final;
    r.completo = ArquivoCompleto(r.entradas);
    return r;
}

QVector<EntradaBackup> ListarBackup(const QString& arquivo)
{
    // Opening checks every stored name and size, so an unsafe or damaged archive throws ErroBackup
    // here.
    ArquivoZip z(arquivo);
    return z.entradas();
}

QString VerificarBackup(const QString& arquivo, const ProgressoBackup& progresso)
{
    // The work folder goes in the system temporary folder, since there is no destination folder to
    // use.
    QTemporaryDir trabalho(QDir::tempPath() + QLatin1Char('/') + kTrabalho + QString::number(::getpid()) + QStringLiteral("-XXXXXX"));
    if (!trabalho.isValid())
        return QStringLiteral("Não foi possível criar uma pasta temporária para a verificação.");
    return verificar(arquivo, trabalho.path(), progresso, 0, 0);
}

namespace {

// The live file an entry replaces: a file of the same name in any letter case (an archive made on Windows
// may say CLIENTES.FDB for clientes.fdb), otherwise the stored name.
QString destinoDoItem(const QString& destino, const QString& nome)
{
    // Each level keeps the stored spelling if it exists; otherwise it uses the first existing
    // entry with the same name in another case; otherwise the stored spelling. Example:
    // "DADOS/CLIENTES.FDB" with dados/clientes.fdb on disk gives ".../dados/clientes.fdb".
    const QStringList partes = nomeNormalizado(nome).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString atual = destino;
    for (qsizetype i = 0; i < partes.size(); ++i) {
        const QString& p = partes.at(i);
        QString escolhido = p;
        const QDir d(atual);
        if (!QFileInfo::exists(d.filePath(p))) {
            const QStringList existentes = d.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
            for (const QString& e : existentes)
                if (e.compare(p, Qt::CaseInsensitive) == 0) {
                    escolhido = e;
                    break;
                }
        }
        atual = d.filePath(escolhido);
    }
    return atual;
}

// True when another program holds the Firebird file (the engine of another process has it open).
bool bancoEmUso(const QString& caminho)
{
    // This relies on the ErroBanco text containing "em uso por outro programa". Any other
    // connection error, and a connection that succeeds, both count as not in use.
    try {
        Conexao c(nomeConexao(), Motor::Firebird);
        c.setBanco(caminho);
        c.setUsuario(UsuarioFirebird());
        c.setSenha(SenhaFirebird());
        c.Conectar();
        c.Desconectar();
    } catch (const ErroBanco& e) {
        return e.mensagem.contains(QLatin1String("em uso por outro programa"));
    }
    return false;
}

void verificarBanco(const QString& caminho, const QString& nome)
{
    // Names that are neither Firebird nor SQLite pass without any check.
    try {
        if (ehFirebird(nome))
            AbrirFirebird(caminho);
        else if (ehSQLite(nome))
            VerificarSQLite(caminho);
    } catch (const ErroBanco&) {
        throw ErroBackup(QStringLiteral("O banco de dados \"%1\" do arquivo de backup não abre.\rNada foi alterado.").arg(nome));
    }
}

} // namespace

void RestaurarBackup(const QString& arquivo, const QStringList& entradas, const QString& destinoInformado,
                     const ProgressoBackup& progresso)
{
    if (destinoInformado.trimmed().isEmpty())
        throw ErroBackup(QStringLiteral("Por favor entre um diretório de destino."));
    if (!QFileInfo(destinoInformado).isDir())
        throw ErroBackup(QStringLiteral("Pasta para restauração não existe!"));
    const QString destino = QDir::cleanPath(QFileInfo(destinoInformado).absoluteFilePath());

    ArquivoZip z(arquivo);
    QVector<qsizetype> escolhidas;
    // Every requested name must match an entry exactly, or nothing is done. A name asked for twice
    // is used once, and the requested order is kept.
    for (const QString& nome : entradas) {
        qsizetype achou = -1;
        for (qsizetype i = 0; i < z.entradas().size(); ++i)
            if (z.entradas().at(i).nome == nome) {
                achou = i;
                break;
            }
        if (achou < 0)
            throw ErroBackup(QStringLiteral("O arquivo %1 não contém \"%2\".\rNada foi alterado.").arg(QDir::toNativeSeparators(arquivo), nome));
        if (!escolhidas.contains(achou))
            escolhidas << achou;
    }
    // An empty choice returns before any cleanup or folder is created.
    if (escolhidas.isEmpty())
        return;

    limparRestos(destino);
    // Every chosen entry is written into the destination's disk before any live file is replaced.
    qint64 declarado = 0;
    for (qsizetype i : escolhidas)
        declarado = somaTamanhos(declarado, z.entradas().at(i).tamanho);
    // All chosen entries sit on disk at the same time before the swap, so their sum is what must
    // fit.
    verificarEspacoLivre(destino, declarado, QStringLiteral("restaurar o arquivo"));
    // The work folder is on the destination disk, so each swap below is a rename within one file
    // system.
    QTemporaryDir trabalho(destino + QLatin1Char('/') + kRestauracao + QString::number(::getpid()) + QStringLiteral("-XXXXXX"));
    if (!trabalho.isValid())
        throw ErroBackup(QStringLiteral("Não foi possível gravar na pasta %1.\rNada foi alterado.").arg(QDir::toNativeSeparators(destino)));
    const QString novos = trabalho.path() + QStringLiteral("/novos/");
    const QString anteriores = trabalho.path() + QStringLiteral("/anteriores/");
    QDir().mkpath(novos);
    QDir().mkpath(anteriores);

    // 1. Every chosen entry out to the work folder, each read against its CRC, each database opened.
    qint64 total = 0, feito = 0;
    for (qsizetype i : escolhidas)
        total = somaTamanhos(total, z.entradas().at(i).tamanho);
    struct Troca {
        QString nome, novo, alvo, anterior;
        bool pasta = false, substituiu = false, colocou = false;
    };
    QVector<Troca> trocas;
    for (qsizetype i : escolhidas) {
        const EntradaBackup& e = z.entradas().at(i);
        Troca t;
        t.nome = e.nome;
        t.alvo = destinoDoItem(destino, e.nome);
        t.pasta = ehPasta(e.nome);
        if (!t.pasta) {
            // Named by the entry's index, which keeps two entries with the same file name apart.
            t.novo = novos + QString::number(i);
            z.ler(i, t.novo, [&](qint64 n) {
                feito += n;
                return chamarProgresso(progresso, feito, total);
            }, true);
            verificarBanco(t.novo, e.arquivo);
            // Each of these refusals happens before any live file has moved.
            if (QFileInfo(t.alvo).isDir())
                throw ErroBackup(QStringLiteral("Já existe uma pasta chamada %1.\rNada foi alterado.").arg(QDir::toNativeSeparators(t.alvo)));
            if (ehFirebird(e.arquivo) && QFileInfo::exists(t.alvo) && bancoEmUso(t.alvo))
                throw ErroBackup(QStringLiteral("O banco de dados %1 está em uso por outro programa.\r"
                                                "Feche o outro programa e tente de novo. Nada foi alterado.")
                                     .arg(QDir::toNativeSeparators(t.alvo)));
        }
        trocas.append(t);
    }

    // 2. Replace: each live file moves aside (same disk, so a rename) and the new one takes its place.
    auto desfazer = [&] {
        // Undoes in reverse order: a placed file goes back to the work folder, then the file it
        // replaced returns. rename errors are not checked here.
        for (qsizetype k = trocas.size() - 1; k >= 0; --k) {
            Troca& t = trocas[k];
            if (t.colocou)
                ::rename(local8(t.alvo).constData(), local8(t.novo).constData());
            if (t.substituiu)
                ::rename(local8(t.anterior).constData(), local8(t.alvo).constData());
        }
    };
    for (qsizetype k = 0; k < trocas.size(); ++k) {
        Troca& t = trocas[k];
        if (t.pasta) {
            // Folder entries only create the folder; that is not undone.
            QDir().mkpath(t.alvo);
            continue;
        }
        QDir().mkpath(QFileInfo(t.alvo).absolutePath());
        struct stat antigo;
        // lstat describes a link at the target itself, so a link is moved aside rather than its
        // target being replaced.
        const bool existia = ::lstat(local8(t.alvo).constData(), &antigo) == 0;
        if (existia) {
            // The restored file gets the permissions and owner of the one it replaces (a server's database
            // belongs to the server's user).
            ::chmod(local8(t.novo).constData(), antigo.st_mode & 07777);
            if (::chown(local8(t.novo).constData(), antigo.st_uid, antigo.st_gid) != 0) {
            }
            t.anterior = anteriores + QString::number(k);
            if (::rename(local8(t.alvo).constData(), local8(t.anterior).constData()) != 0) {
                desfazer();
                throw ErroBackup(QStringLiteral("Não foi possível substituir %1:\r%2\rNada foi alterado.")
                                     .arg(QDir::toNativeSeparators(t.alvo), QString::fromLocal8Bit(std::strerror(errno))));
            }
            t.substituiu = true;
        } else {
            // Settings files hold the database password.
            ::chmod(local8(t.novo).constData(), extensao(t.alvo) == QLatin1String("ini") ? 0600 : 0660);
        }
        if (::rename(local8(t.novo).constData(), local8(t.alvo).constData()) != 0) {
            desfazer();
            throw ErroBackup(QStringLiteral("Não foi possível gravar %1:\r%2\rNada foi alterado.")
                                 .arg(QDir::toNativeSeparators(t.alvo), QString::fromLocal8Bit(std::strerror(errno))));
        }
        t.colocou = true;
    }
    // 3. The new databases must open where they now are; otherwise the old files come back.
    try {
        // Step 3 reopens each database where it now sits. Any failure undoes every swap and
        // rethrows.
        for (const Troca& t : trocas)
            if (!t.pasta)
                verificarBanco(t.alvo, nomeDoArquivo(nomeNormalizado(t.nome)));
    } catch (const ErroBackup&) {
        desfazer();
        throw;
    }
    // The folder is synced so the renames are durable. The previous files in the work folder are
    // removed when trabalho goes out of scope.
    sincronizarPasta(destino);
}

void CopiarBackupAndroid(const QString& arquivo)
{
    const QString nome = QDir::toNativeSeparators(arquivo);
    if (!QFileInfo(arquivo).isFile())
        throw ErroBackup(QStringLiteral("O arquivo %1 não foi encontrado.").arg(nome));
    try {
        // The file must pass SQLite's quick_check before anything in the program folder is
        // touched.
        VerificarSQLite(arquivo);
    } catch (const ErroBanco&) {
        throw ErroBackup(QStringLiteral("O arquivo %1 não é um backup do aplicativo Android (banco de dados SQLite).\r"
                                        "Nada foi alterado.").arg(nome));
    }
    const QString destino = PastaPrograma() + QStringLiteral("clientes.sdb");
    const QString temporario = PastaPrograma() + QStringLiteral(".clientes.sdb.%1.parcial").arg(::getpid());
    // Removes a leftover of this same pid before copying.
    QFile::remove(temporario);
    auto apagar = qScopeGuard([&] { QFile::remove(temporario); });
    if (!QFile::copy(arquivo, temporario) || !sincronizarArquivo(temporario))
        throw ErroBackup(QStringLiteral("Não foi possível copiar %1 para a pasta do programa.\rNada foi alterado.").arg(nome));
    // Permissions 0644; rename then replaces clientes.sdb in one step.
    QFile::setPermissions(temporario, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    if (::rename(local8(temporario).constData(), local8(destino).constData()) != 0)
        throw ErroBackup(QStringLiteral("Não foi possível substituir %1:\r%2\rNada foi alterado.")
                             .arg(QDir::toNativeSeparators(destino), QString::fromLocal8Bit(std::strerror(errno))));
    apagar.dismiss();
    sincronizarPasta(PastaPrograma());
}

namespace {

QStringList backupsDoDia(const QDate& dia)
{
    // Searches the program folder and, when it is a different folder, the backup folder too. Files
    // from both are merged and ordered newest first by modification time.
    const QString inicio = kPrefixo + dia.toString(QStringLiteral("ddMMyy"));
    QStringList pastas{PastaPrograma()};
    const QString outra = PastaDestinoBackup();
    if (QFileInfo(outra).canonicalFilePath() != QFileInfo(PastaPrograma()).canonicalFilePath())
        pastas << outra;
    QFileInfoList achados;
    for (const QString& p : pastas)
        for (const QFileInfo& fi : QDir(p).entryInfoList(QDir::Files, QDir::Time))
            if (fi.fileName().startsWith(inicio, Qt::CaseInsensitive))
                achados << fi;
    std::stable_sort(achados.begin(), achados.end(),
                     [](const QFileInfo& a, const QFileInfo& b) { return a.lastModified() > b.lastModified(); });
    QStringList r;
    for (const QFileInfo& fi : achados)
        r << fi.absoluteFilePath();
    return r;
}

} // namespace

QString BackupDoDiaCompleto(const QDate& dia)
{
    // Returns the newest archive of the day that opens and holds CLIENTES.FDB. Archives that fail
    // to open are skipped; empty when none qualifies.
    for (const QString& a : backupsDoDia(dia)) {
        try {
            QStringList nomes;
            for (const EntradaBackup& e : ListarBackup(a))
                nomes << e.nome;
            if (ArquivoCompleto(nomes))
                return a;
        } catch (const ErroBackup&) {
        }
    }
    return {};
}

QString BackupDoDiaVerificado(const QDate& dia)
{
    for (const QString& a : backupsDoDia(dia)) {
        try {
            QStringList nomes;
            for (const EntradaBackup& e : ListarBackup(a))
                nomes << e.nome;
            // Also requires a full read-back. VerificarBackup reports problems as text rather than
            // by throwing, so an empty text means the archive passed.
            if (ArquivoCompleto(nomes) && VerificarBackup(a).isEmpty())
                return a;
        } catch (const ErroBackup&) {
        }
    }
    return {};
}
