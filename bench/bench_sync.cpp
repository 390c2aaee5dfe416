// GetListaRegistros3 over 10,000 clients through the synchronisation server, against a bare cpp-httplib
// handler that returns the same bytes: what the server's routing, thread hand-off, query and JSON cost.
#include "common/Inifile.h"
#include "common/PastaPrograma.h"
#include "data/Conexao.h"
#include "data/ModoTrabalho.h"
#include "data/dmFirebird.h"
#include "sync/LogSincronia.h"
#include "sync/ServidorSincronia.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

constexpr int kClientes = 10000;
constexpr int kRepeticoes = 30;

// Median milliseconds of `n` requests on one kept-alive connection.
double medianaMs(int porta, const char* caminho, size_t* bytes)
{
    httplib::Client cli("127.0.0.1", porta);
    cli.set_keep_alive(true);
    cli.set_decompress(false);
    std::vector<double> tempos;
    for (int i = 0; i < kRepeticoes + 3; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        const auto r = cli.Get(caminho);
        const auto t1 = std::chrono::steady_clock::now();
        if (!r || r->status != 200) {
            std::fprintf(stderr, "falha em %s\n", caminho);
            return -1;
        }
        *bytes = r->body.size();
        if (i >= 3)   // warm-up
            tempos.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    std::sort(tempos.begin(), tempos.end());
    return tempos[tempos.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    PrepararFirebird();
    QCoreApplication app(argc, argv);
    QTemporaryDir pasta;
    DefinirPastaPrograma(pasta.path());
    DefinirModoTrabalho(QStringLiteral("sinc"));

    TdmCliente dm(QStringLiteral("zcBench"));
    if (!dm.DataModuleCreate())
        return 1;
    dm.IniciarTransacao();
    for (int i = 1; i <= kClientes; ++i) {
        const QString nome = QStringLiteral("Cliente %1").arg(i, 5, 10, QLatin1Char('0'));
        dm.zcFirebird->Executar(QStringLiteral("INSERT INTO cliente (id, nome, nomesemacento, guid_cliente, id_server, updated) "
                                               "VALUES (:id, :n, :n, :g, 1, 100)"),
                                {{QStringLiteral("id"), i}, {QStringLiteral("n"), nome},
                                 {QStringLiteral("g"), QStringLiteral("00000000-0000-0000-0000-%1").arg(i, 12, 10, QLatin1Char('0'))}});
    }
    dm.Commit();

    LogSincronia log(false);
    ConfigServidorSincronia cfg;
    cfg.endereco = QStringLiteral("127.0.0.1");
    cfg.porta = 0;
    ServidorSincronia servidor(&log, cfg);
    QString erro;
    if (!servidor.Iniciar(&erro)) {
        std::fprintf(stderr, "%s\n", erro.toLocal8Bit().constData());
        return 1;
    }

    std::string corpo;
    {
        httplib::Client cli("127.0.0.1", servidor.Porta());
        cli.set_decompress(false);
        const auto r = cli.Get("/GetListaRegistros3/0/2");
        if (!r || r->status != 200)
            return 1;
        corpo = r->body;
    }

    httplib::Server puro;
    puro.Get("/GetListaRegistros3/0/2", [&corpo](const httplib::Request&, httplib::Response& res) {
        res.set_content(corpo, "text/html; charset=ISO-8859-1");
    });
    const int portaPura = puro.bind_to_any_port("127.0.0.1");
    std::thread escuta([&puro] { puro.listen_after_bind(); });

    // The query alone, on the desktop's connection: the share of the database in the server's time.
    std::vector<double> consulta;
    for (int i = 0; i < kRepeticoes; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        QSqlQuery q = dm.zcFirebird->Consultar(
            QStringLiteral("SELECT id, nome, nomesemacento, guid_cliente FROM cliente WHERE (nome IS NOT NULL) AND "
                           "(id_server <> :i) AND (id_server IS NOT NULL) AND (updated > :d) ORDER BY nomesemacento"),
            {{QStringLiteral("i"), 2}, {QStringLiteral("d"), qint64(0)}});
        int n = 0;
        while (q.next())
            n += q.value(3).toString().size() > 0;
        consulta.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(consulta.begin(), consulta.end());

    size_t bytesServidor = 0, bytesPuro = 0;
    const double servidorMs = medianaMs(servidor.Porta(), "/GetListaRegistros3/0/2", &bytesServidor);
    const double puroMs = medianaMs(portaPura, "/GetListaRegistros3/0/2", &bytesPuro);
    puro.stop();
    escuta.join();
    servidor.Parar();

    std::printf("GetListaRegistros3, %d clientes, %zu bytes, mediana de %d requisicoes\n", kClientes, bytesServidor, kRepeticoes);
    std::printf("  servidor de sincronia: %8.2f ms\n", servidorMs);
    std::printf("  handler httplib puro:  %8.2f ms (%zu bytes)\n", puroMs, bytesPuro);
    std::printf("  so a consulta SQL:     %8.2f ms\n", consulta[consulta.size() / 2]);
    std::printf("  razao: %.1fx\n", puroMs > 0 ? servidorMs / puroMs : 0.0);
    return servidorMs < 0 || puroMs < 0 ? 1 : 0;
}
