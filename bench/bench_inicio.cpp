// Start-up on a busy store against an empty one: `velora-cli init` and the window (program start to the
// idle main window), wall time and peak resident memory of the child process, printed as ratios.
//
//   bench_inicio [--clientes N] [--pasta DIR] [--vezes K]
//
// Builds (once, kept in DIR) a store of N clients (default 100,000) with five attendances and five
// installments each, through one EXECUTE BLOCK per table. Goals: start-up <= 3x the empty store's, memory
// <= the empty store's + 150 MB.
#include "common/PastaPrograma.h"
#include "LojaBench.h"
#include "data/Conexao.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#ifndef VELORA_GUI_EXE
#define VELORA_GUI_EXE ""
#endif
#ifndef VELORA_CLI_EXE
#define VELORA_CLI_EXE ""
#endif

namespace {

struct Medida {
    double segundos = 0;
    double mb = 0;
    int codigo = 0;
};

// Runs a program to its end; wall time and the child's peak resident set.
Medida executar(const QStringList& args, const QStringList& ambienteExtra = {})
{
    // Holds the encoded bytes so the char pointers in argv stay valid until execv. argv is filled
    // only after every argument is appended, because appending to the QVector can reallocate it
    // and move earlier buffers.
    QVector<QByteArray> guarda;
    std::vector<char*> argv;
    for (const QString& a : args) {
        guarda.append(QFile::encodeName(a));
    }
    for (QByteArray& b : guarda)
        argv.push_back(b.data());
    // execv needs the argument vector to end with a null pointer.
    argv.push_back(nullptr);
    // The timer starts before fork, so the time covers fork, exec, the child's whole run and the
    // reaping in wait4.
    QElapsedTimer t;
    t.start();
    const pid_t pid = fork();
    // Child side: the extra variables go only into the child's environment. stdout and stderr go
    // to /dev/null so the child's output does not mix with the table.
    if (pid == 0) {
        for (const QString& e : ambienteExtra) {
            const QByteArray b = e.toLocal8Bit();
            putenv(strdup(b.constData()));
        }
        const int nulo = ::open("/dev/null", O_WRONLY);
        if (nulo >= 0) {
            dup2(nulo, 1);
            dup2(nulo, 2);
        }
        // execv does not search PATH, so args[0] must be a path. If exec fails, the child ends
        // with 127 through _exit, which skips the parent's exit handlers.
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    struct rusage uso {};
    // wait4 blocks until this child ends and fills rusage for it alone. On Linux ru_maxrss is in
    // kilobytes, so dividing by 1024 gives MB.
    wait4(pid, &status, 0, &uso);
    Medida m;
    m.segundos = t.nsecsElapsed() / 1e9;
    m.mb = uso.ru_maxrss / 1024.0;
    // A normal exit gives its status; death by a signal gives 128 plus the signal number. Any
    // nonzero code is later treated as a failed run.
    m.codigo = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return m;
}

// Keeps the whole Medida of the fastest run, so its memory and code come from that same run, not
// the lowest memory seen. The first run always seeds it. main clamps vezes to at least 1.
Medida melhorDe(int vezes, const QStringList& args, const QStringList& ambiente = {})
{
    Medida melhor;
    for (int i = 0; i < vezes; ++i) {
        const Medida m = executar(args, ambiente);
        if (i == 0 || m.segundos < melhor.segundos)
            melhor = m;
    }
    return melhor;
}

// Skips the work when the store already has at least `clientes` clients, so a store kept in
// --pasta is filled only once.
void preencher(const QString& pasta, int clientes)
{
    Conexao c(QStringLiteral("bench"), Motor::Firebird);
    c.setBanco(pasta + QStringLiteral("clientes.fdb"));
    c.Conectar();
    const qint64 ja = c.ValorUnico(QStringLiteral("SELECT COUNT(*) FROM CLIENTE")).toLongLong();
    if (ja >= clientes)
        return;
    std::printf("Criando %d clientes, %d atendimentos e %d parcelas...\n", clientes, clientes * 5, clientes * 5);
    std::fflush(stdout);
    QElapsedTimer t;
    t.start();
    CriarClientesEmMassa(c, clientes);
    c.Executar(QStringLiteral(R"(EXECUTE BLOCK AS
DECLARE I INTEGER = 1;
DECLARE C INTEGER;
DECLARE G VARCHAR(40);
BEGIN
  WHILE (I <= %1) DO BEGIN
    C = MOD(I - 1, %2) + 1;
    SELECT GUID_CLIENTE FROM CLIENTE WHERE ID = :C INTO :G;
    INSERT INTO CONTATO (ID, IDCLIENTE, NOME, DATACONTATO, HORACONTATO, TIPOCONTATO, SITUACAO, DESCRICAO,
                         VALORTOTAL, GUID_CONTATO, GUID_CLIENTE, ID_SERVER, UPDATED)
    VALUES (:I, :C, 'Cliente ' || LPAD(:C, 6, '0') || ' da Conceição', DATEADD(-MOD(:I, 2000) DAY TO DATE '2027-06-30'),
            TIME '09:00', 'Atendimento', 'Aguardando', 'Atendimento de rotina', 150.5,
            LOWER(UUID_TO_CHAR(GEN_UUID())), :G, 1, 1700000000000 + :I);
    I = I + 1;
  END
END)").arg(clientes * 5).arg(clientes));
    // One installment per attendance, with the same ID as its attendance. The client formula
    // matches the attendance's, so each installment points at its attendance's client.
    c.Executar(QStringLiteral(R"(EXECUTE BLOCK AS
DECLARE I INTEGER = 1;
DECLARE G VARCHAR(40);
BEGIN
  WHILE (I <= %1) DO BEGIN
    SELECT GUID_CONTATO FROM CONTATO WHERE ID = :I INTO :G;
    INSERT INTO COBRANCA (ID, IDCLIENTE, IDCONTATO, DATAVENCTO, VALOR, VALORPAGO, NUMPARCELA, SITUACAO,
                          QTDPARCELAS, GUID_COBRANCA, GUID_CONTATO)
    VALUES (:I, MOD(:I - 1, %2) + 1, :I, DATEADD(-MOD(:I, 2000) DAY TO DATE '2027-06-30'), 30.1, 0, '1/1',
            'pendente', 1, LOWER(UUID_TO_CHAR(GEN_UUID())), :G);
    I = I + 1;
  END
END)").arg(clientes * 5).arg(clientes));
    // Moves both sequences up to 5N, past the explicit IDs written above, so IDs the program
    // generates later start beyond them.
    c.Executar(QStringLiteral("ALTER SEQUENCE GEN_CONTATO_ID RESTART WITH %1").arg(clientes * 5));
    c.Executar(QStringLiteral("ALTER SEQUENCE GEN_COBRANCA_ID RESTART WITH %1").arg(clientes * 5));
    std::printf("  pronto em %.1f s\n", t.elapsed() / 1000.0);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    PrepararFirebird();
    const QStringList a = app.arguments();
    const int clientes = OpcaoBench(a, "--clientes", 100000);
    const int vezes = std::max(1, OpcaoBench(a, "--vezes", 3));
    // Without --pasta the stores go into a temporary folder removed at exit, so they are rebuilt
    // on every run.
    QString base = OpcaoBench(a, "--pasta");
    QTemporaryDir temp;
    if (base.isEmpty())
        base = temp.path();
    // Paths end in '/' because "clientes.fdb" is appended to them directly.
    const QString vazio = QDir(base).filePath(QStringLiteral("vazio")) + QLatin1Char('/');
    const QString grande = QDir(base).filePath(QStringLiteral("grande_%1").arg(clientes)) + QLatin1Char('/');
    QDir().mkpath(vazio);
    QDir().mkpath(grande);

    const QString cli = QStringLiteral(VELORA_CLI_EXE);
    const QString gui = QStringLiteral(VELORA_GUI_EXE);
    // A store is created through the CLI only when its file is missing. Any failure aborts with
    // exit code 1.
    for (const QString& p : {vazio, grande}) {
        if (!QFile::exists(p + QStringLiteral("clientes.fdb"))) {
            const Medida m = executar({cli, QStringLiteral("--home"), p, QStringLiteral("init"), QStringLiteral("--create")});
            if (m.codigo != 0) {
                std::fprintf(stderr, "velora-cli init --create falhou em %s (código %d)\n", qPrintable(p), m.codigo);
                return 1;
            }
        }
    }
    preencher(grande, clientes);

    // The offscreen platform lets the window start without a display. The second variable lets the
    // GUI run end once idle, where its time stops.
    const QStringList ambienteGui{QStringLiteral("QT_QPA_PLATFORM=offscreen"), QStringLiteral("VELORA_SAIR_QUANDO_OCIOSO=1")};
    struct Linha {
        const char* nome;
        Medida vazio, grande;
    };
    Linha linhas[] = {
        {"velora-cli init", melhorDe(vezes, {cli, QStringLiteral("--home"), vazio, QStringLiteral("init")}),
         melhorDe(vezes, {cli, QStringLiteral("--home"), grande, QStringLiteral("init")})},
        {"velora (janela ociosa)", melhorDe(vezes, {gui, QStringLiteral("--home"), vazio}, ambienteGui),
         melhorDe(vezes, {gui, QStringLiteral("--home"), grande}, ambienteGui)},
    };
    bool ok = true;
    std::printf("\n%-24s %10s %10s %7s | %9s %9s %9s\n", "", "vazio (s)", "grande (s)", "razão", "vazio MB", "grande MB", "+MB");
    for (const Linha& l : linhas) {
        // The 1e-6 floor avoids dividing by zero. For example, 0.40 s empty and 1.00 s busy give
        // 2.50, within the 3x goal.
        const double razao = l.grande.segundos / std::max(l.vazio.segundos, 1e-6);
        const double mais = l.grande.mb - l.vazio.mb;
        std::printf("%-24s %10.3f %10.3f %7.2f | %9.1f %9.1f %9.1f%s\n", l.nome, l.vazio.segundos, l.grande.segundos, razao,
                    l.vazio.mb, l.grande.mb, mais, (l.vazio.codigo || l.grande.codigo) ? "  (saída com erro)" : "");
        // A row passes only within both limits and with a zero exit code on both sides.
        ok = ok && razao <= 3.0 && mais <= 150.0 && !l.vazio.codigo && !l.grande.codigo;
    }
    std::printf("\nMetas: tempo <= 3x o do banco vazio; memória <= a do banco vazio + 150 MB: %s\n", ok ? "atingidas" : "NÃO atingidas");
    // 0 means every goal was met, 2 means a goal was missed, and 1 (above) means setup failed.
    return ok ? 0 : 2;
}
