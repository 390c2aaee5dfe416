// The 3.x import: a clientes.sdb of 10,000 clients, 50,000 attendances and 100,000 installments imported into an
// empty Firebird store by ImportarDados3x (reading the 3.x file, the column rules, keys and one transaction),
// against bare prepared inserts of the same final rows (read back from the first store before the clock
// starts) into a second empty store, in one transaction. Prints both rates and their ratio.
// Goal: the import's rate >= 30% of the bare inserts' rate.
//
//   bench_conversao [--clientes N] [--atendimentos M] [--parcelas K]
#include "LojaBench.h"
#include "common/FuncoesData.h"
#include "common/Mensagens.h"
#include "common/PastaPrograma.h"
#include "data/Conexao.h"
#include "data/Conversao3x.h"
#include "data/TdmCliente.h"
#include "data/TdmClienteSQL.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

// Prints the driver's error for the failed statement and ends the process with 1.
void falhar(const QSqlQuery& q)
{
    std::fprintf(stderr, "%s\n", q.lastError().text().toLocal8Bit().constData());
    std::exit(1);
}

// The 3.x file: every attendance of a client, every installment of an attendance, half of them received
// (some with valorpago 0), a few attendances without their period.
void preencherArquivo3x(Conexao& c, int clientes, int atendimentos, int parcelas)
{
    // All three tables are filled in one transaction on the 3.x connection.
    c.IniciarTransacao();
    QSqlQuery qc(c.db()), qa(c.db()), qp(c.db());
    // Placeholders are positional, so each bound list must follow the ? order: seven for clients,
    // ten for attendances and thirteen for installments.
    qc.prepare(QStringLiteral("INSERT INTO cliente (ID, NOME, SITUACAO, TIPOPESSOA, CELULAR, EMAIL, CIDADE, BAIRRO, UF, "
                              "DATACADASTRO, GUID_CLIENTE, ID_SERVER, UPDATED, CODIGO, VIP, ENVIAREMAIL) "
                              "VALUES (?, ?, 'Efetivo', 'FÍSICA', '11 99999-0000', ?, 'São Paulo', 'Centro', 'SP', ?, ?, 3, ?, ?, 0, 1)"));
    qa.prepare(QStringLiteral("INSERT INTO contato (ID, IDCLIENTE, DATACONTATO, HORACONTATO, HORAFINAL, TIPOCONTATO, "
                              "MOTIVOCONTATO, SITUACAO, NOME, DESCRICAO, VALORTOTAL2, NUMPARCELAS, PRAZO_PARCELAS, "
                              "GUID_CLIENTE, GUID_CONTATO, ID_SERVER, ATENDENTE) "
                              "VALUES (?, ?, ?, '09:30:00', '10:30:00', 'Visita', 'Manutenção', 'Concluído', ?, ?, ?, ?, ?, ?, ?, 3, 'Rita')"));
    qp.prepare(QStringLiteral("INSERT INTO cobranca (ID, IDCLIENTE, IDCONTATO, GUID_CLIENTE, GUID_CONTATO, GUID_COBRANCA, "
                              "DATAVENCTO, DATARECBTO, VALOR, VALORPAGO, NUMPARCELA, REFERENTE, FORMAPAGTO, SITUACAO, "
                              "QTDPARCELAS, ID_SERVER) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'Manutenção', 'PIX', ?, ?, 3)"));
    // Integer division drops the remainder: with the defaults, 50,000 / 10,000 gives 5 attendances
    // per client and 100,000 / 50,000 gives 2 installments each. Uneven counts write fewer rows
    // than asked; for example, 7 clients and 20 attendances give 2 each, which is 14.
    const int atPorCliente = std::max(1, atendimentos / clientes);
    const int pPorAtendimento = std::max(1, parcelas / std::max(1, atendimentos));
    int idA = 0, idP = 0;
    for (int i = 1; i <= clientes; ++i) {
        const QString nome = QStringLiteral("Cliente %1 da Conceição").arg(i, 6, 10, QLatin1Char('0'));
        const QString guidC = GerarGUID();
        const QVariantList vc{i, nome, QStringLiteral("cliente%1@exemplo.com.br").arg(i), QStringLiteral("2020-01-01"),
                              guidC, 1700000000000LL + i, QString::number(i)};
        for (int k = 0; k < vc.size(); ++k)
            qc.bindValue(k, vc[k]);
        if (!qc.exec())
            falhar(qc);
        for (int a = 0; a < atPorCliente && idA < atendimentos; ++a) {
            ++idA;
            const QString guidA = GerarGUID();
            // Attendance days cycle over 700 days from 2024-01-01.
            const QDate dia = QDate(2024, 1, 1).addDays(idA % 700);
            const QVariantList va{idA, i, dia.toString(Qt::ISODate), nome, QStringLiteral("Atendimento %1").arg(idA),
                                  100.0 * pPorAtendimento, pPorAtendimento,
                                  idA % 10 == 0 ? QVariant() : QVariant(QStringLiteral("mensal")), guidC, guidA};
            for (int k = 0; k < va.size(); ++k)
                qa.bindValue(k, va[k]);
            if (!qa.exec())
                falhar(qa);
            for (int p = 1; p <= pPorAtendimento && idP < parcelas; ++p) {
                ++idP;
                // Even installments are received, and those whose id is a multiple of 4 are paid
                // 0. For example, id 2 is paid 100, id 4 is received with 0 paid, and id 3 is
                // pending with DATARECBTO 1899-12-30.
                const bool recebida = idP % 2 == 0;
                const QVariantList vp{idP, i, idA, guidC, guidA, GerarGUID(), dia.addMonths(p).toString(Qt::ISODate),
                                      recebida ? dia.addMonths(p).toString(Qt::ISODate) : QStringLiteral("1899-12-30"),
                                      100.0, recebida && idP % 4 != 0 ? 100.0 : 0.0, QString::number(p),
                                      recebida ? QStringLiteral("recebida") : QStringLiteral("pendente"), pPorAtendimento};
                for (int k = 0; k < vp.size(); ++k)
                    qp.bindValue(k, vp[k]);
                if (!qp.exec())
                    falhar(qp);
            }
        }
    }
    c.Commit();
}

// Column names and every row in SELECT * order, held in memory.
struct Tabela {
    QStringList colunas;
    QVector<QVector<QVariant>> linhas;
};

// Reads the whole table; it is called before the bare clock starts.
Tabela lerTabela(Conexao& c, const QString& tabela)
{
    Tabela t;
    QSqlQuery q = c.Consultar(QStringLiteral("SELECT * FROM %1").arg(tabela));
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i)
        t.colunas << r.fieldName(i);
    while (q.next()) {
        QVector<QVariant> l(r.count());
        for (int i = 0; i < r.count(); ++i)
            l[i] = q.value(i);
        t.linhas.append(std::move(l));
    }
    return t;
}

// Bare prepared inserts of the rows; the caller's transaction. Milliseconds.
double inserirTabela(Conexao& c, const QString& tabela, const Tabela& t)
{
    // One ? per column, in the order of the names read back.
    QStringList marcas;
    for (int i = 0; i < t.colunas.size(); ++i)
        marcas << QStringLiteral("?");
    // The clock starts before prepare, so preparing the statement is counted in the bare time.
    QElapsedTimer e;
    e.start();
    QSqlQuery q(c.db());
    if (!q.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(tabela, t.colunas.join(QLatin1Char(',')), marcas.join(QLatin1Char(',')))))
        falhar(q);
    for (const QVector<QVariant>& l : t.linhas) {
        for (int i = 0; i < l.size(); ++i)
            q.bindValue(i, l[i]);
        if (!q.exec())
            falhar(q);
    }
    return e.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    PrepararFirebird();
    const QStringList args = app.arguments();
    // Each count is at least 1, which keeps the per-client and per-attendance divisions in
    // preencherArquivo3x defined.
    const int clientes = std::max(1, OpcaoBench(args, "--clientes", 10000));
    const int atendimentos = std::max(1, OpcaoBench(args, "--atendimentos", 50000));
    const int parcelas = std::max(1, OpcaoBench(args, "--parcelas", 100000));

    MensagensConsole msgs;
    DefinirMensagens(&msgs);
    // One temporary folder per store; each becomes the program folder before its data module is
    // made.
    QTemporaryDir pastaImportacao, pastaSimples;

    // The import: the program folder's clientes.sdb into its clientes.fdb.
    DefinirPastaPrograma(pastaImportacao.path());
    TdmCliente dm(QStringLiteral("bench_conv_fb"));
    TdmClienteSQL dmSql(QStringLiteral("bench_conv_sq"));
    if (!dm.DataModuleCreate() || !dmSql.DataModuleCreate())
        return 1;
    std::printf("Criando clientes.sdb: %d clientes, %d atendimentos, %d parcelas...\n", clientes, atendimentos, parcelas);
    std::fflush(stdout);
    // The 3.x file is filled before the clock starts; only ImportarDados3x is timed.
    preencherArquivo3x(*dmSql.zcSQLite, clientes, atendimentos, parcelas);

    ContagemConversao n;
    QElapsedTimer e;
    e.start();
    // n receives the counts the import reports; those counts, not the requested sizes, feed the
    // rate.
    const ResultadoConversao r = ImportarDados3x(dm, *dmSql.zcSQLite, false, &n);
    const double tImportacao = e.nsecsElapsed() / 1e6;
    // Any result other than Concluida ends the run with 1.
    if (r != ResultadoConversao::Concluida)
        return 1;
    // Summed in qint64, so the three counts cannot overflow int.
    const qint64 linhasImportadas = qint64(n.clientes) + n.atendimentos + n.parcelas;

    // The bare inserts: the same final rows into a second empty store.
    Tabela cli = lerTabela(*dm.zcFirebird, QStringLiteral("CLIENTE"));
    // All three tables are read back from the imported store, so the bare side inserts the final
    // rows exactly as the import left them.
    Tabela ct = lerTabela(*dm.zcFirebird, QStringLiteral("CONTATO"));
    Tabela cb = lerTabela(*dm.zcFirebird, QStringLiteral("COBRANCA"));
    // Switching the program folder makes dm2 build a second, empty store in its own folder.
    DefinirPastaPrograma(pastaSimples.path());
    TdmCliente dm2(QStringLiteral("bench_conv_fb2"));
    if (!dm2.DataModuleCreate())
        return 1;
    Conexao& c2 = *dm2.zcFirebird;
    // One transaction for all three tables: clients, then attendances, then installments.
    c2.IniciarTransacao();
    double tSimples = inserirTabela(c2, QStringLiteral("CLIENTE"), cli);
    tSimples += inserirTabela(c2, QStringLiteral("CONTATO"), ct);
    tSimples += inserirTabela(c2, QStringLiteral("COBRANCA"), cb);
    // The commit is timed too and added to the bare total.
    e.restart();
    c2.Commit();
    tSimples += e.nsecsElapsed() / 1e6;
    const qint64 linhasSimples = qint64(cli.linhas.size()) + ct.linhas.size() + cb.linhas.size();

    // Rows per second. With the defaults, 160,000 rows in 8,000 ms gives 20,000 rows/s.
    const double taxaImportacao = linhasImportadas / (tImportacao / 1000.0);
    const double taxaSimples = linhasSimples / (tSimples / 1000.0);
    // For example, 20,000 rows/s imported against 50,000 rows/s bare gives 0.40, which meets the
    // 30% goal.
    const double razao = taxaImportacao / std::max(taxaSimples, 1e-9);
    std::printf("%d clientes, %d atendimentos, %d parcelas importados\n", n.clientes, n.atendimentos, n.parcelas);
    std::printf("ImportarDados3x: %.0f ms, %.0f linhas/s\n", tImportacao, taxaImportacao);
    std::printf("inserts simples: %.0f ms, %.0f linhas/s\n", tSimples, taxaSimples);
    std::printf("razão das taxas: %.0f%% (meta >= 30%%) %s\n", razao * 100, razao >= 0.30 ? "OK" : "ABAIXO DA META");
    // Clears the message sink before msgs goes out of scope.
    DefinirMensagens(nullptr);
    return 0;
}
