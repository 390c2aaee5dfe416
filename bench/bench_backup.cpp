// The quick backup of a large store against `zip -1` of the same database file: what the consistent copy
// (the engine's backup lock), the archive and its check after writing cost on top of compressing the file.
// The aim: the backup within 1.2 times `zip -1`.
//   bench_backup [--tamanho-mb N]   (default 500; the database is built first, which takes a while)
#include "LojaBench.h"
#include "admin/Backup.h"
#include "common/PastaPrograma.h"
#include "data/Conexao.h"
#include "data/TdmCliente.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

// Clients with varied text (addresses, notes, a GUID each), inserted in blocks of one transaction each
// until the file reaches `mb` megabytes.
void Encher(Conexao& c, const QString& arquivo, qint64 mb)
{
    // Blocks cover [inicio, inicio + bloco), so ids stay contiguous: 1..100000 first, then
    // 100001..200000. The size is checked only between blocks, so the file can overshoot mb by up
    // to one block.
    int inicio = 1;
    const int bloco = 100000;
    // The product is computed in qint64, so large sizes do not overflow int.
    while (QFileInfo(arquivo).size() < mb * 1024 * 1024) {
        c.Executar(QStringLiteral(R"(EXECUTE BLOCK AS
DECLARE I INTEGER = %1;
BEGIN
  WHILE (I < %2) DO BEGIN
    INSERT INTO CLIENTE (ID, NOME, NOMESEMACENTO, SITUACAO, CIDADE, BAIRRO, ENDERECO, EMAIL, OBSERVACOES,
                         PREFERENCIAS, DATACADASTRO, GUID_CLIENTE, ID_SERVER, UPDATED)
    VALUES (:I, 'Cliente ' || LPAD(:I, 7, '0') || ' da Conceição', 'CLIENTE ' || LPAD(:I, 7, '0'), 'Efetivo',
            'Cidade ' || MOD(:I * 31, 977), 'Bairro ' || MOD(:I * 7, 211), 'Rua ' || MOD(:I * 7919, 10007) || ', ' || MOD(:I, 1500),
            'cliente' || :I || '@exemplo.com.br',
            'Atendido em ' || MOD(:I, 28) || '/' || MOD(:I, 12) || ' ' || UUID_TO_CHAR(GEN_UUID()) || ' ' || UUID_TO_CHAR(GEN_UUID()),
            'prefere ' || MOD(:I * 13, 97) || ' ' || UUID_TO_CHAR(GEN_UUID()),
            DATEADD(-MOD(:I, 3000) DAY TO DATE '2026-12-01'), LOWER(UUID_TO_CHAR(GEN_UUID())), 1, 1700000000000 + :I);
    I = I + 1;
  END
END)").arg(inicio).arg(inicio + bloco));
        inicio += bloco;
        // The carriage return rewrites the same stderr line as progress.
        std::fprintf(stderr, "\r  %lld MB", QFileInfo(arquivo).size() / (1024 * 1024));
    }
    std::fprintf(stderr, "\n");
}

// Converts elapsed nanoseconds to seconds.
double Segundos(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e9; }

} // namespace

int main(int argc, char** argv)
{
    PrepararFirebird();
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const qint64 mb = OpcaoBench(args, "--tamanho-mb", 500);
    // Both tools must be on PATH. gfix switches the file's write mode around the build.
    const QString zip = QStandardPaths::findExecutable(QStringLiteral("zip"));
    const QString gfix = QStandardPaths::findExecutable(QStringLiteral("gfix"));
    if (zip.isEmpty() || gfix.isEmpty()) {
        std::fprintf(stderr, "zip and gfix are needed\n");
        return 1;
    }

    QTemporaryDir dir;
    // The trailing slash lets fdb be formed by plain concatenation.
    const QString pasta = dir.path() + QStringLiteral("/programa/");
    const QString destino = dir.path() + QStringLiteral("/backups");
    QDir().mkpath(pasta);
    QDir().mkpath(destino);
    DefinirPastaPrograma(pasta);
    const QString fdb = pasta + QStringLiteral("clientes.fdb");

    std::fprintf(stderr, "building a %lld MB database...\n", mb);
    QElapsedTimer t;
    t.start();
    {
        // The scope destroys the data module once the store exists and is disconnected, so nothing
        // holds the file open while gfix changes it.
        TdmCliente dm(QStringLiteral("bench"));
        dm.Conectar();
        dm.zcFirebird->Desconectar();
    }
    // Page writes without a sync each: only for building the file faster.
    QProcess::execute(gfix, {QStringLiteral("-write"), QStringLiteral("async"), fdb, QStringLiteral("-user"), QStringLiteral("SYSDBA")});
    {
        // A separate connection opened straight on the file, used only for filling.
        Conexao c(QStringLiteral("encher"), Motor::Firebird);
        c.setBanco(fdb);
        c.Conectar();
        Encher(c, fdb, mb);
        c.Desconectar();
    }
    // Sync writes are restored before any timing, so zip and the backup both read a file in its
    // normal mode.
    QProcess::execute(gfix, {QStringLiteral("-write"), QStringLiteral("sync"), fdb, QStringLiteral("-user"), QStringLiteral("SYSDBA")});
    const qint64 tamanho = QFileInfo(fdb).size();
    std::fprintf(stderr, "built in %.1f s\n", Segundos(t));

    // Alternate the two so both see the same page cache; keep the best of three each.
    std::vector<double> tZip, tBackup, tVerif;
    qint64 tamZip = 0, tamBackup = 0;
    for (int i = 0; i < 3; ++i) {
        // Removed first because zip adds to an existing archive instead of replacing it.
        const QString saida = destino + QStringLiteral("/zip1.zip");
        QFile::remove(saida);
        t.restart();
        // -1 is the fastest compression, -q is quiet, and -j stores no folder paths, so the
        // archive holds only the file.
        if (QProcess::execute(zip, {QStringLiteral("-1"), QStringLiteral("-q"), QStringLiteral("-j"), saida, fdb}) != 0) {
            std::fprintf(stderr, "zip failed\n");
            return 1;
        }
        tZip.push_back(Segundos(t));
        tamZip = QFileInfo(saida).size();
        QFile::remove(saida);

        t.restart();
        try {
            // Each round passes a different time: now, 60 seconds ahead, then 120 seconds ahead.
            const ResultadoBackup r = CriarBackup(destino, TipoBackup::Rapido, QDateTime::currentDateTime().addSecs(60 * i));
            // The backup clock stops as soon as CriarBackup returns; the check gets its own clock
            // below.
            tBackup.push_back(Segundos(t));
            tamBackup = QFileInfo(r.arquivo).size();
            if (!r.completo) {
                std::fprintf(stderr, "the archive lacks CLIENTES.FDB\n");
                return 1;
            }
            t.restart();
            // An empty string means the check passed; otherwise it holds the reason.
            const QString motivo = VerificarBackup(r.arquivo);
            tVerif.push_back(Segundos(t));
            if (!motivo.isEmpty()) {
                std::fprintf(stderr, "check failed: %s\n", motivo.toLocal8Bit().constData());
                return 1;
            }
            QFile::remove(r.arquivo);
        } catch (const ErroBackup& e) {
            std::fprintf(stderr, "backup failed: %s\n", e.mensagem.toLocal8Bit().constData());
            return 1;
        }
    }
    // Best of three for each side, not the median.
    const double z = *std::min_element(tZip.begin(), tZip.end());
    const double b = *std::min_element(tBackup.begin(), tBackup.end());
    std::printf("database          %8.1f MB\n", double(tamanho) / 1048576.0);
    std::printf("zip -1            %8.2f s  %8.1f MB\n", z, double(tamZip) / 1048576.0);
    std::printf("velora backup     %8.2f s  %8.1f MB  (copy under the backup lock, archive, check after writing)\n", b,
                double(tamBackup) / 1048576.0);
    std::printf("  check alone     %8.2f s  (VerificarBackup: CRC of every entry, the database copy opens; included above)\n",
                *std::min_element(tVerif.begin(), tVerif.end()));
    // For example, a 6 s backup against a 5 s zip gives 1.20x, exactly the goal.
    std::printf("ratio             %8.2fx  (goal <= 1.20x)\n", b / z);
    return 0;
}
