// Series of scheduled attendances: 8 series 08:00-15:00, Monday to Friday over two years (4,176 rows),
// through GerarAtendimentos (the attendance rules on each row, one transaction and one client stamp per
// series, the form's list refreshed) against bare prepared inserts of the same rows (values worked out before
// the clock starts) in one transaction each. Prints the ratio.
//
//   bench_agenda_series [--series N]
#include "LojaBench.h"
#include "agenda/Atendimentos.h"
#include "clients/Cadastro.h"
#include "common/FuncoesData.h"
#include "common/Mensagens.h"
#include "common/PastaPrograma.h"
#include "data/Conexao.h"
#include "data/TdmCliente.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    PrepararFirebird();
    // The count is at least 2 because even passes run GerarAtendimentos and odd passes run the
    // bare inserts, so both sides run at least once. With 2 passes, pass 0 is ours and pass 1 is
    // bare.
    const int series = std::max(2, OpcaoBench(app.arguments(), "--series", 8));
    QTemporaryDir pasta;
    DefinirPastaPrograma(pasta.path());
    MensagensConsole msgs;
    DefinirMensagens(&msgs);
    TdmCliente dm(QStringLiteral("bench_agenda_series"));
    if (!dm.DataModuleCreate())
        return 1;
    Conexao& c = *dm.zcFirebird;
    // Client 1 with guid 'g1' is the one row every series belongs to. The bare statement writes
    // IDCLIENTE 1 and GUID_CLIENTE 'g1' as literals, and its closing UPDATE targets id 1, so the
    // two must agree.
    c.Executar(QStringLiteral("INSERT INTO cliente (id, nome, guid_cliente) VALUES (1, 'Cliente', 'g1')"));
    // Opens the form's datasets on client 1; the timed GerarAtendimentos call reads the client id
    // from dm.tbCliente.
    AbrirDadosCadastro(dm, 1);

    const QDate hoje(2026, 6, 15);
    // Two years, 08:00 to 15:00. dias is indexed by QDate::dayOfWeek (1 is Monday, 7 is Sunday),
    // so setting 1..5 picks Monday to Friday: 261 weekdays in 2025 plus 261 in 2026 gives 522 rows
    // per series.
    PedidoSerie pedido{QDate(2025, 1, 1), QDate(2026, 12, 31), QStringLiteral("08:00"), QStringLiteral("15:00"), {}};
    for (int d = 1; d <= 5; ++d)
        pedido.dias[d] = true;

    // The bare work: the same rows, values worked out before the clock starts.
    struct Linha { QDate data; QString guid; qint64 ini, fim; QDateTime start, end; };
    // Milliseconds for a date and time: whole seconds since 1970-01-01, plus three hours, times
    // 1000. For example, 1970-01-02 08:00 gives (86400 + 28800 + 10800) * 1000 = 126,000,000.
    const auto numero = [](const QDate& d, const QTime& h) {
        return (QDate(1970, 1, 1).daysTo(d) * 86400 + h.msecsSinceStartOfDay() / 1000 + 3 * 3600) * 1000;
    };
    // Builds one Linha per selected day, inclusive of both ends, each with a fresh GUID. It is
    // called before the clock starts, so only the database work is timed.
    const auto linhasProntas = [&] {
        std::vector<Linha> r;
        const QTime hi(8, 0), hf(15, 0);
        for (QDate d = pedido.inicio; d <= pedido.fim; d = d.addDays(1))
            if (pedido.dias[d.dayOfWeek()])
                r.push_back({d, GerarGUID(), numero(d, hi), numero(d, hf), QDateTime(d, hi, Qt::UTC), QDateTime(d, hf, Qt::UTC)});
        return r;
    };
    // One transaction and one prepared statement reused for every row, with ID taken from
    // GEN_CONTATO_ID inside the insert. The first failing row prints the driver error and ends the
    // process.
    const auto bare = [&](const std::vector<Linha>& l) {
        c.IniciarTransacao();
        QSqlQuery q(c.db());
        q.prepare(QStringLiteral(R"(INSERT INTO CONTATO
  (ID, IDCLIENTE, NOME, GUID_CLIENTE, GUID_CONTATO, DATACONTATO, HORACONTATO, HORAFINAL, MOTIVOCONTATO, SITUACAO,
   TIPOCONTATO, AGENDADO, PRAZO_PARCELAS, OBSERVACAO, DESCRICAO, CAMPO1, CAMPO2, NOTA, ATENDENTE, IDXSATISF,
   VALORTOTAL2, NUMPARCELAS, PARCELASPAGAS, ID_SERVER, UPDATED, DATAFULL, DATAFULLEND, STARTTIME, ENDTIME)
VALUES (GEN_ID(GEN_CONTATO_ID, 1), 1, 'Cliente', 'g1', :G, :D, :HI, :HF, 'Agendamento', 'Aguardando',
   'Telefone', 'False', 'à vista', '', '', '', '', '', '', 0, 0, 0, 0, 1, :U, :DF, :DFE, :ST, :EN))"));
        // Taken once, so every row and the client's stamp carry the same value.
        const qint64 u = DataHoraNumero();
        for (const Linha& x : l) {
            q.bindValue(QStringLiteral(":G"), x.guid);
            q.bindValue(QStringLiteral(":D"), x.data);
            q.bindValue(QStringLiteral(":HI"), QTime(8, 0));
            q.bindValue(QStringLiteral(":HF"), QTime(15, 0));
            q.bindValue(QStringLiteral(":U"), u);
            q.bindValue(QStringLiteral(":DF"), x.ini);
            q.bindValue(QStringLiteral(":DFE"), x.fim);
            q.bindValue(QStringLiteral(":ST"), x.start);
            q.bindValue(QStringLiteral(":EN"), x.end);
            if (!q.exec()) {
                std::fprintf(stderr, "%s\n", q.lastError().text().toLocal8Bit().constData());
                std::exit(1);
            }
        }
        // One client stamp per series, matching what the header describes for GerarAtendimentos.
        c.Executar(QStringLiteral("UPDATE cliente SET updated = :u WHERE id = 1"), {{QStringLiteral("u"), u}});
        c.Commit();
    };

    // Alternating, so neither side always meets the larger table.
    double tBare = 0, tNosso = 0;
    // linhasSerie is set only on bare passes; it is the per-series row count printed below.
    int nBare = 0, nNosso = 0, linhasSerie = 0;
    for (int i = 0; i < series; ++i) {
        // The two sides alternate, so table growth falls on both. With an odd count, ours runs one
        // pass more.
        if (i % 2) {
            const std::vector<Linha> l = linhasProntas();
            linhasSerie = int(l.size());
            QElapsedTimer e;
            e.start();
            bare(l);
            tBare += e.nsecsElapsed() / 1e6;
            ++nBare;
        } else {
            QElapsedTimer e;
            e.start();
            const ResultadoSerie r = GerarAtendimentos(dm, dm.tbCliente->FieldByName(QStringLiteral("ID")).value(), pedido, hoje);
            tNosso += e.nsecsElapsed() / 1e6;
            ++nNosso;
            // A failed series ends the run with 1 and prints nothing here.
            if (!r.ok)
                return 1;
        }
    }
    // nNosso is at least 1 because pass 0 is always ours; nBare is guarded anyway.
    const double mNosso = tNosso / nNosso, mBare = tBare / std::max(1, nBare);
    // Above 1 means GerarAtendimentos is slower per series; the 1e-6 floor keeps the division
    // finite.
    const double r = mNosso / std::max(mBare, 1e-6);
    std::printf("%d séries x %d atendimentos (08:00-15:00, seg a sex, 2 anos)\n", series, linhasSerie);
    std::printf("GerarAtendimentos: %.1f ms por série\n", mNosso);
    std::printf("inserts simples: %.1f ms por série\n", mBare);
    std::printf("razão: %.2fx\n", r);
    // Counts the rows of both sides together, not just one side's.
    const qint64 linhas = c.ValorUnico(QStringLiteral("SELECT COUNT(*) FROM contato")).toLongLong();
    std::printf("linhas gravadas: %lld\n", linhas);
    // Clears the message sink before msgs goes out of scope.
    DefinirMensagens(nullptr);
    return 0;
}
