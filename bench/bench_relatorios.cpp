// "3.1. Parcelas" over a busy store: the whole report (query, rows in cents, layout, every page written to a
// PDF file) against the bare SQL that fetches the same rows and reads each value once. Prints both times
// and the ratio; the report pays for painting some two thousand pages, which the bare fetch does not.
//
//   bench_relatorios [--parcelas N] [--vezes K]
#include "LojaBench.h"
#include "common/Mensagens.h"
#include "common/PastaPrograma.h"
#include "data/Conexao.h"
#include "data/TdmCliente.h"
#include "reports/RelatorioParcelas.h"

#include <QGuiApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char** argv)
{
    // Documents paint text: the GUI application, offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    PrepararFirebird();
    QGuiApplication app(argc, argv);
    const QStringList a = app.arguments();
    const int parcelas = std::max(100, OpcaoBench(a, "--parcelas", 100000));
    const int vezes = std::max(1, OpcaoBench(a, "--vezes", 3));
    const int porAtendimento = 100;
    const int atendimentos = (parcelas + porAtendimento - 1) / porAtendimento;

    QTemporaryDir pasta;
    DefinirPastaPrograma(pasta.path());
    MensagensConsole msgs;
    DefinirMensagens(&msgs);
    TdmCliente dm(QStringLiteral("bench_relatorios"));
    if (!dm.DataModuleCreate())
        return 1;
    Conexao& c = *dm.zcFirebird;
    c.Executar(QStringLiteral("UPDATE PERFIL SET NOMEFANTASIA = 'Oficina Aurora', EMPRESA = 'Aurora Ltda'"));
    CriarClientesEmMassa(c, atendimentos);
    // One attendance per client, 100 installments each, due over 2025; a third received.
    c.Executar(QStringLiteral(R"(EXECUTE BLOCK AS
DECLARE I INTEGER = 1;
DECLARE K INTEGER;
BEGIN
  WHILE (I <= %1) DO BEGIN
    INSERT INTO CONTATO (ID, IDCLIENTE, DATACONTATO, VALORTOTAL2) VALUES (:I, :I, DATE '2025-01-01', 1234.56);
    K = 1;
    WHILE (K <= %2) DO BEGIN
      INSERT INTO COBRANCA (ID, IDCLIENTE, IDCONTATO, NUMPARCELA, DATAVENCTO, DATARECBTO, VALOR, VALORPAGO, SITUACAO)
      VALUES ((:I - 1) * %2 + :K, :I, :I, :K, DATEADD(MOD(:I * 7 + :K, 365) DAY TO DATE '2025-01-01'),
              IIF(MOD(:K, 3) = 0, DATE '2025-06-01', NULL), 12345.67, IIF(MOD(:K, 3) = 0, 12345.67, NULL),
              IIF(MOD(:K, 3) = 0, 'recebida', 'pendente'));
      K = K + 1;
    END
    I = I + 1;
  END
END)").arg(atendimentos).arg(porAtendimento));
    const QDate de(2025, 1, 1), ate(2025, 12, 31);
    const qint64 linhas = c.ValorUnico(QStringLiteral("SELECT COUNT(*) FROM COBRANCA WHERE DATAVENCTO BETWEEN :de AND :ate"),
                                       {{QStringLiteral("de"), de}, {QStringLiteral("ate"), ate}})
                              .toLongLong();

    // The bare fetch: the report's statement, every value of every row read once.
    const auto bare = [&] {
        QSqlQuery q = c.Consultar(QStringLiteral(R"(SELECT a.nome, a.celular, cb.id, cb.numparcela, cb.datavencto, cb.datarecbto,
  cb.valor, cb.valorpago, cb.situacao
FROM cliente a
INNER JOIN contato ct ON ct.idcliente = a.id
INNER JOIN cobranca cb ON cb.idcontato = ct.id
WHERE (cb.datavencto BETWEEN :De AND :Ate)
ORDER BY cb.datavencto, a.nome, cb.id)"),
                                  {{QStringLiteral("De"), de}, {QStringLiteral("Ate"), ate}});
        qint64 n = 0;
        while (q.next()) {
            for (int i = 0; i < 9; ++i)
                (void)q.value(i);
            ++n;
        }
        if (n != linhas)
            std::exit(1);
    };
    const QString pdf = pasta.filePath(QStringLiteral("parcelas.pdf"));
    int paginas = 0;
    double tLeitura = 0;
    const auto relatorio = [&] {
        QElapsedTimer e;
        e.start();
        auto doc = RelatorioParcelas(dm, SituacaoParcelas::Todas, de, ate);
        if (!doc || doc->linhas().size() != linhas)
            std::exit(1);
        tLeitura += e.nsecsElapsed() / 1e6;
        QString erro;
        if (!GravarPdf(*doc, pdf, &erro)) {
            std::fprintf(stderr, "%s\n", erro.toLocal8Bit().constData());
            std::exit(1);
        }
        // The pages of the printable area the PDF writer gives: A4 less 15 mm each side.
        paginas = doc->paginas(QRectF(0, 0, mm(180), mm(267)));
    };

    bare();   // warms the page cache for both sides
    const double tBare = MedirMediana(vezes, bare);
    const double tRelatorio = MedirMediana(vezes, relatorio);
    const double r = tRelatorio / std::max(tBare, 1e-6);
    std::printf("%lld parcelas, %d páginas, PDF de %.1f MB\n", linhas, paginas, QFileInfo(pdf).size() / 1048576.0);
    std::printf("SQL simples (mesmas linhas): %.0f ms\n", tBare);
    std::printf("\"3.1. Parcelas\" em PDF: %.0f ms (leitura das linhas %.0f ms em média, o resto é a paginação)\n", tRelatorio,
                tLeitura / vezes);
    std::printf("razão: %.1fx\n", r);
    DefinirMensagens(nullptr);
    return 0;
}
