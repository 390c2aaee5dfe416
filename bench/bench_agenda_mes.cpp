// The agenda on a month of 10,000 attendances: the screen's work on opening (the source query through the
// shared dataset, the planner items, the first paint of five day columns) against the bare SELECT reading
// the same rows, median wall time of K runs each, printed as a ratio.
//
//   bench_agenda_mes [--atendimentos N] [--clientes C] [--vezes K]
#include "agenda/Agenda.h"
#include "common/Mensagens.h"
#include "common/PastaPrograma.h"
#include "data/DataSet.h"
#include "data/TdmCliente.h"
#include "LojaBench.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    PrepararFirebird();
    const QStringList a = app.arguments();
    const int atendimentos = OpcaoBench(a, "--atendimentos", 10000);
    const int clientes = OpcaoBench(a, "--clientes", 1000);
    const int vezes = std::max(1, OpcaoBench(a, "--vezes", 7));

    QTemporaryDir pasta;
    DefinirPastaPrograma(pasta.path());
    MensagensConsole msgs;
    DefinirMensagens(&msgs);
    TdmCliente dm(QStringLiteral("bench_agenda"));
    if (!dm.DataModuleCreate())
        return 1;
    Conexao& c = *dm.zcFirebird;
    CriarClientesEmMassa(c, clientes);
    // March 2025, spread over the days and the working hours; a status of each kind.
    c.Executar(QStringLiteral(R"(EXECUTE BLOCK AS
DECLARE I INTEGER = 1;
DECLARE D DATE;
DECLARE H TIME;
BEGIN
  WHILE (I <= %1) DO BEGIN
    D = DATEADD(MOD(I, 31) DAY TO DATE '2025-03-01');
    H = DATEADD(MOD(I * 37, 660) MINUTE TO TIME '08:00:00');
    INSERT INTO CONTATO (ID, IDCLIENTE, DATACONTATO, HORACONTATO, HORAFINAL, STARTTIME, ENDTIME, MOTIVOCONTATO,
                         DESCRICAO, SITUACAO, GUID_CONTATO)
    VALUES (:I, MOD(:I, %2) + 1, :D, :H, DATEADD(45 MINUTE TO :H), CAST(:D || ' ' || :H AS TIMESTAMP),
            DATEADD(45 MINUTE TO CAST(:D || ' ' || :H AS TIMESTAMP)), 'Aula', 'Revisão do conteúdo ' || :I,
            DECODE(MOD(:I, 4), 0, 'Aguardando', 1, 'Cancelado', 2, 'Finalizado', 'Processando'),
            LOWER(UUID_TO_CHAR(GEN_UUID())));
    I = I + 1;
  END
END)").arg(atendimentos).arg(clientes));

    const QDate inicio(2025, 3, 1), fim(2025, 3, 31);
    QImage tela(1200, 900, QImage::Format_ARGB32_Premultiplied);
    int itens = 0, linhas = 0;
    const double tAgenda = MedirMediana(vezes, [&] {
        AbrirAgenda(*dm.qryCalendario, inicio, fim);
        const QVector<ItemAgenda> v = ItensAgenda(*dm.qryCalendario);
        itens = v.size();
        QPainter p(&tela);
        EstiloPlanner e;
        e.alturaHora = 60;
        HorasPlanner(PosicoesPlanner(v, QDate(2025, 3, 10), 5), &e.primeiraHora, &e.ultimaHora);
        PintarPlanner(p, QRectF(0, 0, 1200, 900), v, QDate(2025, 3, 10), 5, e);
    });
    // The statement as the screen was first written: dates in the text, every row and column read.
    const QString bare = QStringLiteral(
        "SELECT cli.NOME, cli.ID, cli.ID AS id_cli, cli.CELULAR, cli.TELEFONE, ct.ID AS id_ct, ct.DATACONTATO, ct.HORACONTATO, "
        "ct.MOTIVOCONTATO, ct.DESCRICAO, ct.SITUACAO, ct.STARTTIME, ct.ENDTIME FROM contato ct INNER JOIN cliente cli "
        "ON ct.IDCLIENTE = cli.ID WHERE ct.DATACONTATO BETWEEN '2025-03-01' AND '2025-03-31' ORDER BY ct.STARTTIME");
    const double tSql = MedirMediana(vezes, [&] {
        QSqlQuery q = c.Consultar(bare);
        int n = 0;
        while (q.next()) {
            for (int i = 0; i < 13; ++i)
                (void)q.value(i);
            ++n;
        }
        linhas = n;
    });
    const double r = tAgenda / std::max(tSql, 1e-6);
    std::printf("%-34s %10s\n", "caso", "ms");
    std::printf("%-34s %10.2f  (%d itens)\n", "agenda (consulta, itens, pintura)", tAgenda, itens);
    std::printf("%-34s %10.2f  (%d linhas)\n", "SELECT puro", tSql, linhas);
    std::printf("razão: %.2fx\n", r);
    return itens == linhas ? 0 : 1;
}
