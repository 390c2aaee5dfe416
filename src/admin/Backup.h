#pragma once
// Backup archives of the program's data ("backup_kvg_ddMMyy_HHmm.zip"): what goes in, how each database is
// copied without ever reading a live file, the check after writing, listing and restore. No widgets:
// TTelaBackup, the main window's quick backup, velora-cli and the transfer window's erase-all use it.
//
// How the files are taken:
// - a Firebird database opened locally (embedded) is put under the engine's backup lock (ALTER DATABASE BEGIN
//   BACKUP: changes go to a difference file) and its frozen main file is read into the archive, the copy's
//   header marked as an ordinary database; the lock ends right after. The program keeps working meanwhile.
//   A lock left by a killed backup is ended by the next one;
// - a database held by a server is read through that server's services manager (a gbak stream on
//   host[/port] with the user and password of rede.ini) and rebuilt here into a fresh file;
// - SQLite files through SQLite's online backup; settings files as they are.
// The archive is written under a hidden name, reopened and checked (every entry's CRC, the database copy
// opens) and only then renamed to its final name, so an interrupted backup never leaves a file that looks
// like a backup of the day.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <stdexcept>

// A backup, check or restore that could not be done; the text is for the user. Nothing live was changed.
class ErroBackup : public std::runtime_error {
public:
    explicit ErroBackup(const QString& msg) : std::runtime_error(msg.toStdString()), mensagem(msg) {}
    QString mensagem;
};

// "backup_kvg_" + "ddMMyy_HHmm" + ".zip".
QString NomeArquivoBackup(const QDateTime& quando = QDateTime::currentDateTime());
// fenlor.ini [Backup]: Pasta (with a final separator) when Disco is "1" and Pasta is not empty, otherwise
// the program folder.
QString PastaDestinoBackup();

// True once a destination was chosen (fenlor.ini [Backup] Disco written, whatever its value): until then the
// quick backup from the window asks for one before its first run.
bool DestinoBackupEscolhido();
// Keeps a chosen destination: Disco "0" for the program folder, otherwise Disco "1" and Pasta (with a final
// separator). Raises ErroIni when the settings file cannot be written.
void GravarDestinoBackup(const QString& pasta);

// Title of the quick backup's boxes.
inline const char* const kTituloBackupRapido = "Backup rápido dos dados";
// Where a backup went, in a box the user closes: the path stays on screen until read.
void MostrarBackupGravado(const QString& arquivo);

// Full backup: the extra database comes from rede.ini Config/Database; quick backup: from Config/DatabaseFB.
enum class TipoBackup { Completo, Rapido };

// The question each kind of backup asks for rede.ini ServerEngine/TipoConfig, in order ("mono": none).
QStringList PerguntasBackup(TipoBackup tipo, const QString& tipoConfig);

// Texts of the completeness error ("ERRO NO BACKUP").
QString TextoBackupIncompleto(TipoBackup tipo);
inline const char* const kTituloErroBackup = "ERRO NO BACKUP";

// True when some name, upper-cased (without folders), is "CLIENTES.FDB".
bool ArquivoCompleto(const QStringList& entradas);

// Called with (done, total) in bytes while an archive is written or read. Returning false cancels the
// operation (a cancel leaves everything as it was). May be empty.
using ProgressoBackup = std::function<bool(qint64 feito, qint64 total)>;

struct ResultadoBackup {
    QString arquivo;        // full path of the archive written
    QStringList entradas;   // entry names, in archive order
    bool completo = false;  // ArquivoCompleto(entradas)
    QStringList ignorados;  // files of the contents list left out, each with its reason
};

// Writes a backup archive into `pasta` (NomeArquivoBackup(quando)); an existing archive of that name is
// replaced only after the new one passed its check. The databases may stay open in this process.
// Raises ErroBackup (also when cancelled through `progresso`, with the text "Backup cancelado.").
ResultadoBackup CriarBackup(const QString& pasta, TipoBackup tipo, const QDateTime& quando = QDateTime::currentDateTime(),
                            const ProgressoBackup& progresso = {});

// One entry of an archive.
struct EntradaBackup {
    QString nome;        // stored name
    QString arquivo;     // file name part
    QString caminho;     // folder part ("" for entries at the root)
    QDateTime data;      // time stamp stored in the archive
    qint64 tamanho = 0;  // uncompressed size
    quint32 crc = 0;
};

// The entries of an archive. Raises ErroBackup when it cannot be read as a zip file or an entry name would
// leave the destination folder (absolute, drive letter, "..", a symbolic link).
QVector<EntradaBackup> ListarBackup(const QString& arquivo);

// Full check of an archive: every entry read back against its CRC, names safe, and every Firebird database
// in it opens (SQLite files pass their integrity check). Returns an empty text when sound, otherwise the
// reason for the user.
QString VerificarBackup(const QString& arquivo, const ProgressoBackup& progresso = {});

// Restores the chosen entries (stored names; empty: nothing) into `destino`, keeping their stored folders.
// The archive is checked first, the entries are extracted and checked in a temporary folder, and only then
// do they replace the live files; the replaced files are kept until the new ones open, and put back when
// one does not. A database file that another program holds is never replaced. Raises ErroBackup with
// nothing changed.
void RestaurarBackup(const QString& arquivo, const QStringList& entradas, const QString& destino,
                     const ProgressoBackup& progresso = {});

// "Importar": puts an Android backup file (a SQLite database in the 3.x layout, "*.dbbkp") in place of
// clientes.sdb in the program folder. The file is checked first, copied beside clientes.sdb and renamed over
// it, so a failed copy leaves the old file whole. The SQLite connection must be closed. Raises ErroBackup.
void CopiarBackupAndroid(const QString& arquivo);

// Backup of the day, for the erase-all of the transfer window: the newest archive named "backup_kvg_" +
// dia as "ddMMyy" in the program folder or in PastaDestinoBackup() that is complete (holds CLIENTES.FDB);
// empty when there is none.
QString BackupDoDiaCompleto(const QDate& dia = QDate::currentDate());
// Same, also reading the archive back (CRC of every entry; the database copy opens). Slower: run it once,
// right before a destructive operation.
QString BackupDoDiaVerificado(const QDate& dia = QDate::currentDate());
