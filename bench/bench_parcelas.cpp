// Installment generation: 100 installments for each of 1,000 attendances, one transaction per attendance,
// through GravarParcelas (what "Gerar" writes: due dates, amounts in cents, keys and GUIDs) against bare
// prepared inserts of the same rows (values worked out before the clock starts) in one transaction each. Prints the ratio.
// Goal: <= 1.5x.
//
//   bench_parcelas [--atendimentos N] [--parcelas K]
#include "billing/Parcelas.h"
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
    int atendimentos = 1000;
    int parcelas = 100;
    const QStringList a = app.arguments();
    // Both counts are clamped to at least 1.
    for (int i = 1; i < a.size(); ++i) {
        if (a[i] == QLatin1String("--atendimentos") && i + 1 < a.size())
            atendimentos = std::max(1, a[++i].toInt());
        else if (a[i] == QLatin1String("--parcelas") && i + 1 < a.size())
            parcelas = std::max(1, a[++i].toInt());
    }
    QTemporaryDir pasta;
    DefinirPastaPrograma(pasta.path());
    MensagensConsole msgs;
    DefinirMensagens(&msgs);
    TdmCliente dm(QStringLiteral("bench_parcelas"));
    if (!dm.DataModuleCreate())
        return 1;
    Conexao& c = *dm.zcFirebird;
    // The single client that every installment from both sides refers to.
    c.Executar(QStringLiteral("INSERT INTO cliente (id, nome) VALUES (1, 'Cliente')"));

    // The bare work: the same rows (values worked out before the clock starts), prepared once per attendance.
    struct Linha { QString guid; QDate venc; qint32 numVenc; qint64 valor; };
    // Dates come from Vencimentos and amounts from ValoresParcelas over 100000 cents, with a fresh
    // GUID per row. numVenc is the zero-based index.
    const auto linhasProntas = [&] {
        std::vector<Linha> r;
        const QVector<QDate> datas = Vencimentos(QDate(2025, 1, 31), QStringLiteral("mensal"), parcelas);
        const QVector<qint64> valores = ValoresParcelas(100000, parcelas);
        for (int i = 0; i < parcelas; ++i)
            r.push_back({GerarGUID(), datas[i], qint32(i), valores[i]});
        return r;
    };
    // Milliseconds the bare side spends building rows. They are subtracted from its total, so only
    // the inserts are compared.
    double tPreparo = 0;
    const auto bare = [&](int idContato) {
        QElapsedTimer e;
        e.start();
        const std::vector<Linha> l = linhasProntas();
        tPreparo += e.nsecsElapsed() / 1e6;
        c.IniciarTransacao();
        // Prepared once per attendance and rebound for each row, inside one transaction.
        QSqlQuery q(c.db());
        q.prepare(QStringLiteral(R"(INSERT INTO COBRANCA
  (ID, IDCLIENTE, IDCONTATO, GUID_CLIENTE, GUID_CONTATO, GUID_COBRANCA, NUMPARCELA, DATAVENCTO, DATAFULLVENC,
   VALOR, VALORPAGO, CUSTO, SITUACAO, REFERENTE, ATENDENTE)
VALUES (GEN_ID(GEN_COBRANCA_ID, 1), 1, :IDCONTATO, 'g1', 'g2', :G, :NUM, :D, :DF, CAST(:V AS BIGINT) / 100.00, 0, 0,
  'pendente', 'Mensalidade', ''))"));
        // NUMPARCELA is bound as the text of i+1. The amount stays in cents until the SQL divides
        // it by 100.00, so 1000 cents is stored as 10.00.
        for (int i = 0; i < parcelas; ++i) {
            q.bindValue(QStringLiteral(":IDCONTATO"), idContato);
            q.bindValue(QStringLiteral(":G"), l[i].guid);
            q.bindValue(QStringLiteral(":NUM"), QString::number(i + 1));
            q.bindValue(QStringLiteral(":D"), l[i].venc);
            q.bindValue(QStringLiteral(":DF"), l[i].numVenc);
            q.bindValue(QStringLiteral(":V"), l[i].valor);
            // A failed insert ends the whole program with code 1.
            if (!q.exec()) {
                std::fprintf(stderr, "%s\n", q.lastError().text().toLocal8Bit().constData());
                std::exit(1);
            }
        }
        c.Commit();
    };
    // The same client, GUIDs, first due date, term and total, passed through GravarParcelas. Its
    // result is not checked.
    const auto nosso = [&](int idContato) {
        PedidoParcelas p;
        p.idCliente = 1;
        p.idContato = idContato;
        p.guidCliente = QStringLiteral("g1");
        p.guidContato = QStringLiteral("g2");
        p.primeiroVencimento = QDate(2025, 1, 31);
        p.prazo = QStringLiteral("mensal");
        p.referente = QStringLiteral("Mensalidade");
        p.totalCentavos = 100000;
        p.quantidade = parcelas;
        GravarParcelas(c, p);
    };

    // Alternating halves, so neither side always meets the larger table.
    double tBare = 0, tNosso = 0;
    // Even indices use GravarParcelas and odd ones use the bare inserts. Each attendance gets its
    // own contact ID i+1, and only the call itself is timed.
    for (int i = 0; i < atendimentos; ++i) {
        QElapsedTimer e;
        e.start();
        if (i % 2)
            bare(i + 1);
        else
            nosso(i + 1);
        (i % 2 ? tBare : tNosso) += e.nsecsElapsed() / 1e6;
    }
    // Even indices number (N+1)/2 and odd ones N/2; N=1000 gives 500 each. With N=1 the bare count
    // is 0, so the divisor is clamped to 1.
    const int nNosso = (atendimentos + 1) / 2, nBare = atendimentos / 2;
    const double mNosso = tNosso / nNosso, mBare = (tBare - tPreparo) / std::max(1, nBare);
    const double r = mNosso / std::max(mBare, 1e-6);
    std::printf("%d atendimentos x %d parcelas\n", atendimentos, parcelas);
    std::printf("GravarParcelas: %.2f ms por atendimento\n", mNosso);
    std::printf("inserts simples: %.2f ms por atendimento\n", mBare);
    std::printf("razão: %.2fx (meta <= 1,5x) %s\n", r, r <= 1.5 ? "OK" : "ACIMA DA META");
    // The row count shows what both sides wrote together.
    const qint64 linhas = c.ValorUnico(QStringLiteral("SELECT COUNT(*) FROM cobranca")).toLongLong();
    std::printf("linhas gravadas: %lld\n", linhas);
    DefinirMensagens(nullptr);
    return 0;
}
