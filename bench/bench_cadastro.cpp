// Opening the client form's data for one client with many attendances, against the bare SQL that reads the
// same rows: the form's datasets (AbrirDadosCadastro: the client, its attendances, the installments and
// items of the current attendance, the attachments), the attendant and group lists and the counters.
//
//   bench_cadastro [--clientes N] [--atendimentos M] [--pasta DIR] [--vezes K]
//
// Builds (once, kept in DIR) a store of N clients (default 100,000) where client 1 has M attendances
// (default 2,000), each with one installment and one item. Goal: the form's opening <= 1.5x the bare SQL.
#include "clients/Cadastro.h"
#include "common/PastaPrograma.h"
#include "common/Mensagens.h"
#include "LojaBench.h"
#include "data/Conexao.h"
#include "data/TdmCliente.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

void preencher(Conexao& c, int clientes, int atendimentos)
{
    // Returns early when CLIENTE already holds enough rows, so a folder kept with --pasta is
    // reused. The attendance count is not checked here; the folder name carries both counts.
    const qint64 ja = c.ValorUnico(QStringLiteral("SELECT COUNT(*) FROM CLIENTE")).toLongLong();
    if (ja >= clientes)
        return;
    std::printf("Criando %d clientes; o cliente 1 com %d atendimentos...\n", clientes, atendimentos);
    std::fflush(stdout);
    QElapsedTimer t;
    t.start();
    CriarClientesEmMassa(c, clientes);
    c.Executar(QStringLiteral(R"(EXECUTE BLOCK AS
DECLARE I INTEGER = 1;
DECLARE G VARCHAR(40);
BEGIN
  SELECT GUID_CLIENTE FROM CLIENTE WHERE ID = 1 INTO :G;
  WHILE (I <= %1) DO BEGIN
    INSERT INTO CONTATO (ID, IDCLIENTE, NOME, DATACONTATO, HORACONTATO, HORAFINAL, MOTIVOCONTATO, TIPOCONTATO, SITUACAO,
                         DESCRICAO, VALORTOTAL2, NUMPARCELAS, PRAZO_PARCELAS, GUID_CONTATO, GUID_CLIENTE, ID_SERVER, UPDATED)
    VALUES (:I, 1, 'Cliente 000001 da Conceição', DATEADD(-:I DAY TO DATE '2027-06-30'), TIME '09:00', TIME '10:00',
            'Venda', 'Telefone', 'Aguardando', 'Atendimento de rotina', 150.5, 1, 'à vista',
            LOWER(UUID_TO_CHAR(GEN_UUID())), :G, 1, 1700000000000 + :I);
    INSERT INTO COBRANCA (ID, IDCLIENTE, IDCONTATO, DATAVENCTO, VALOR, VALORPAGO, NUMPARCELA, SITUACAO, QTDPARCELAS,
                          GUID_COBRANCA, GUID_CONTATO)
    VALUES (:I, 1, :I, DATEADD(-:I DAY TO DATE '2027-06-30'), 150.5, 0, '1', 'pendente', 1, LOWER(UUID_TO_CHAR(GEN_UUID())), :G);
    INSERT INTO CONTATO_ITEM (ID, IDCONTATO, DESCRICAO, QUANTIDADE, VALOR, VALORTOTAL)
    VALUES (:I, :I, 'Serviço', 1, 150.5, 150.5);
    I = I + 1;
  END
END)").arg(atendimentos));
    // Moves both sequences to the highest explicit id, so later generated ids follow the inserted
    // ones.
    c.Executar(QStringLiteral("ALTER SEQUENCE GEN_CONTATO_ID RESTART WITH %1").arg(atendimentos));
    c.Executar(QStringLiteral("ALTER SEQUENCE GEN_COBRANCA_ID RESTART WITH %1").arg(atendimentos));
    std::printf("  pronto em %.1f s\n", t.elapsed() / 1000.0);
}

// Reads every column of every row, as a dataset holds them.
int lerTudo(QSqlQuery q, int limite = -1)
{
    // Reads at most limite rows; a negative limite reads them all. Each column is touched so its
    // value is actually fetched, as a dataset would.
    int linhas = 0;
    const int colunas = q.record().count();
    while ((limite < 0 || linhas < limite) && q.next()) {
        for (int i = 0; i < colunas; ++i)
            (void)q.value(i);
        ++linhas;
    }
    return linhas;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    PrepararFirebird();
    const QStringList a = app.arguments();
    const int clientes = OpcaoBench(a, "--clientes", 100000);
    const int atendimentos = OpcaoBench(a, "--atendimentos", 2000);
    const int vezes = std::max(1, OpcaoBench(a, "--vezes", 5));
    QString base = OpcaoBench(a, "--pasta");
    QTemporaryDir temp;
    // Without --pasta the store lives in a temporary folder, so it is rebuilt every run.
    if (base.isEmpty())
        base = temp.path();
    // One folder per size, for example cadastro_100000_2000.
    const QString pasta = QDir(base).filePath(QStringLiteral("cadastro_%1_%2").arg(clientes).arg(atendimentos));
    QDir().mkpath(pasta);
    DefinirPastaPrograma(pasta);

    TdmCliente dm(QStringLiteral("bench_cadastro"));
    if (!dm.DataModuleCreate()) {
        std::fprintf(stderr, "o banco de %s não abriu\n", qPrintable(pasta));
        return 1;
    }
    preencher(*dm.zcFirebird, clientes, atendimentos);
    const int id = 1;

    // The form's opening, data side.
    int buscadas = 0;
    // Closes the datasets with children before parents, so every run reopens all five from
    // scratch.
    auto abrirFormulario = [&] {
        for (DataSet* ds : {dm.tbContatoItem, dm.tbAnexo, dm.tbCobranca, dm.tbContato, dm.tbCliente})
            ds->Close();
        AbrirDadosCadastro(dm, id);
        (void)ListaAtendentes(dm);
        (void)ListaGrupos(dm);
        (void)ContarAtendimento(dm);
        // The rows the attendance dataset actually fetched, which can be fewer than M. The bare
        // side reads exactly that many, so both read the same rows.
        buscadas = dm.tbContato->RecordCountBuscado();
    };
    // The same rows through plain statements.
    auto sqlPuro = [&] {
        Conexao& c = *dm.zcFirebird;
        const Parametros p{{QStringLiteral("id"), id}};
        lerTudo(c.Consultar(QStringLiteral("SELECT * FROM cliente WHERE id = :id"), p));
        lerTudo(c.Consultar(QStringLiteral("SELECT * FROM contato WHERE idcliente = :id ORDER BY datacontato DESC"), p), buscadas);
        // The first attendance by the same descending date order; its installments and items are
        // the ones read below.
        const QVariant primeiro = c.ValorUnico(QStringLiteral("SELECT FIRST 1 id FROM contato WHERE idcliente = :id ORDER BY datacontato DESC"), p);
        const Parametros pa{{QStringLiteral("id"), primeiro}};
        lerTudo(c.Consultar(QStringLiteral("SELECT * FROM cobranca WHERE idcontato = :id ORDER BY datavencto"), pa));
        lerTudo(c.Consultar(QStringLiteral("SELECT * FROM contato_item WHERE idcontato = :id"), pa));
        lerTudo(c.Consultar(QStringLiteral("SELECT * FROM anexo WHERE idcliente = :id"), p));
        lerTudo(c.Consultar(QStringLiteral("SELECT atendente FROM atendente ORDER BY atendente")));
        lerTudo(c.Consultar(QStringLiteral("SELECT grupo FROM catcli ORDER BY grupo")));
    };
    // Keeps the fastest of K runs, unlike MedirMediana, which takes the median.
    auto melhor = [&](const std::function<void()>& f) {
        double m = 1e9;
        for (int i = 0; i < vezes; ++i) {
            QElapsedTimer t;
            t.start();
            f();
            m = std::min(m, t.nsecsElapsed() / 1e6);
        }
        return m;
    };
    // This warm-up also sets buscadas before any timed run.
    abrirFormulario();   // warm the cache for both sides
    const double formulario = melhor(abrirFormulario);
    const double puro = melhor(sqlPuro);
    const double razao = formulario / std::max(puro, 1e-6);
    std::printf("\n%d clientes; cliente %d com %d atendimentos (%d lidos ao abrir)\n", clientes, id, atendimentos, buscadas);
    std::printf("%-34s %10.2f ms\n", "formulário (datasets + listas)", formulario);
    std::printf("%-34s %10.2f ms\n", "SQL puro (as mesmas linhas)", puro);
    std::printf("%-34s %10.2f\n", "razão", razao);
    // The exit code is 2 when the goal is missed; 1 is used when the store will not open.
    const bool ok = razao <= 1.5;
    std::printf("\nMeta: <= 1,5x o SQL puro: %s\n", ok ? "atingida" : "NÃO atingida");
    return ok ? 0 : 2;
}
