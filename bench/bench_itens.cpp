// The item picker's catalogue on 10,000 items: its own dataset opened and searched (what the window does on
// opening and on each search) against the bare SQL fetching the same rows (the first packet), median wall
// time of K runs each, printed as a ratio. Goal: <= 1.5x.
//
//   bench_itens [--itens N] [--vezes K]
#include "clients/Itens.h"
#include "common/Mensagens.h"
#include "common/PastaPrograma.h"
#include "data/DataSet.h"
#include "data/TdmCliente.h"
#include "LojaBench.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    PrepararFirebird();
    int itens = 10000;
    int vezes = 15;
    const QStringList a = app.arguments();
    for (int i = 1; i < a.size(); ++i) {
        if (a[i] == QLatin1String("--itens") && i + 1 < a.size())
            itens = a[++i].toInt();
        else if (a[i] == QLatin1String("--vezes") && i + 1 < a.size())
            vezes = std::max(1, a[++i].toInt());
    }
    QTemporaryDir pasta;
    DefinirPastaPrograma(pasta.path());
    MensagensConsole msgs;
    DefinirMensagens(&msgs);
    TdmCliente dm(QStringLiteral("bench_itens"));
    if (!dm.DataModuleCreate())
        return 1;
    Conexao& c = *dm.zcFirebird;
    // Descriptions in scattered order, so the sort has work to do.
    c.IniciarTransacao();
    for (int i = 0; i < itens; ++i)
        c.Executar(QStringLiteral("INSERT INTO ITEM (ID, DESCRICAO, TIPO, VALOR, QUANT_ATUAL) "
                                  "VALUES (GEN_ID(GEN_ITEM_ID, 1), :D, 'Produto', 1.5, 1)"),
                   {{QStringLiteral("D"), QStringLiteral("Item %1").arg(qint64(i) * 7919 % itens, 6, 10, QLatin1Char('0'))}});
    c.Commit();

    const QString sql = SqlCatalogo();
    struct Caso { const char* nome; QString busca; };
    const Caso casos[] = {{"abrir (todos)", QString()}, {"buscar \"item 00\"", QStringLiteral("item 00")},
                          {"buscar \"item 0099\"", QStringLiteral("item 0099")}};
    std::printf("%-22s %10s %10s %8s\n", "caso", "picker ms", "SQL ms", "razão");
    double pior = 0;
    for (const Caso& k : casos) {
        int linhasPicker = 0, linhasSql = 0;
        DataSet cat(&c, QStringLiteral("catalogo"));
        const double tPicker = MedirMediana(vezes, [&] {
            BuscarCatalogo(cat, k.busca);
            linhasPicker = cat.RecordCountBuscado();
        });
        // The same rows through the bare driver: what a grid shows first (one packet).
        const double tSql = MedirMediana(vezes, [&] {
            QSqlQuery q = c.Consultar(sql, {{QStringLiteral("BUSCA"), k.busca}});
            int n = 0;
            while (n < DataSet::kPacotePadrao && q.next()) {
                for (int i = 0; i < 5; ++i)
                    (void)q.value(i);
                ++n;
            }
            linhasSql = n;
        });
        const double r = tPicker / std::max(tSql, 1e-6);
        pior = std::max(pior, r);
        std::printf("%-22s %10.2f %10.2f %7.2fx  (%d / %d linhas)\n", k.nome, tPicker, tSql, r, linhasPicker, linhasSql);
    }
    std::printf("pior razão: %.2fx (meta <= 1,5x) %s\n", pior, pior <= 1.5 ? "OK" : "ACIMA DA META");
    DefinirMensagens(nullptr);
    return 0;
}
