// GetListaRegistros3 over 100,000 clients through the synchronisation server, against the bare SQL query that
// returns the same rows and a bare libmicrohttpd handler that returns the same bytes: what the server's
// routing, thread hand-off, row reading and JSON cost on top of the database and the HTTP transfer.
// The aim: the server's answer within 1.5 times the bare query.
#include "common/Inifile.h"
#include "common/PastaPrograma.h"
#include "data/Conexao.h"
#include "data/TdmCliente.h"
#include "sync/LogSincronia.h"
#include "sync/ServidorSincronia.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <curl/curl.h>
#include <microhttpd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kClientes = 100000;
constexpr int kRepeticoes = 10;
// The request path timed on both HTTP servers.
const char* const kCaminho = "/GetListaRegistros3/0/2";

// Takes a copy, so sorting leaves the caller's vector alone. With an even count it returns the
// upper middle (index 5 of 10), and -1 when empty.
double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

// libcurl write callback: appends the chunk and returns its full size, because returning less
// makes curl abort the transfer.
size_t guardar(char* dados, size_t tamanho, size_t n, void* destino)
{
    static_cast<std::string*>(destino)->append(dados, tamanho * n);
    return tamanho * n;
}

// Median milliseconds of the requests on one kept-alive connection; the last body in `corpo`.
double medianaMs(int porta, std::string* corpo)
{
    // One easy handle for every request, so the connection is reused. NOPROXY "*" keeps proxy
    // settings from the environment off the local address.
    CURL* c = curl_easy_init();
    const std::string url = "http://127.0.0.1:" + std::to_string(porta) + kCaminho;
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &guardar);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, corpo);
    std::vector<double> tempos;
    // Sends two more requests than kRepeticoes and drops the first two. Any transport error or
    // non-200 status returns -1.
    for (int i = 0; i < kRepeticoes + 2; ++i) {
        corpo->clear();
        const auto t0 = std::chrono::steady_clock::now();
        long status = 0;
        if (curl_easy_perform(c) != CURLE_OK || curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK || status != 200) {
            std::fprintf(stderr, "falha em %s (porta %d)\n", kCaminho, porta);
            curl_easy_cleanup(c);
            return -1;
        }
        const auto t1 = std::chrono::steady_clock::now();
        if (i >= 2)   // warm-up
            tempos.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    curl_easy_cleanup(c);
    return mediana(tempos);
}

// Answers every request with the same body, whatever the URL or method. PERSISTENT means the
// buffer is neither copied nor freed, so `corpo` must outlive the daemon, which is stopped before
// main returns.
MHD_Result puro(void* cls, MHD_Connection* con, const char*, const char*, const char*, const char*, size_t*, void**)
{
    const std::string* corpo = static_cast<const std::string*>(cls);
    MHD_Response* r = MHD_create_response_from_buffer(corpo->size(), const_cast<char*>(corpo->data()), MHD_RESPMEM_PERSISTENT);
    MHD_add_response_header(r, MHD_HTTP_HEADER_CONTENT_TYPE, "text/html; charset=ISO-8859-1");
    const MHD_Result ok = MHD_queue_response(con, MHD_HTTP_OK, r);
    MHD_destroy_response(r);
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    PrepararFirebird();
    curl_global_init(CURL_GLOBAL_DEFAULT);
    QCoreApplication app(argc, argv);
    QTemporaryDir pasta;
    DefinirPastaPrograma(pasta.path());

    TdmCliente dm(QStringLiteral("zcBench"));
    if (!dm.DataModuleCreate())
        return 1;
    {
        // All inserts go in one transaction through one prepared statement. The four addBindValue
        // calls follow the order of the four markers.
        dm.IniciarTransacao();
        QSqlQuery ins(dm.zcFirebird->db());
        ins.prepare(QStringLiteral("INSERT INTO cliente (id, nome, nomesemacento, guid_cliente, id_server, updated) "
                                   "VALUES (?, ?, ?, ?, 1, 100)"));
        for (int i = 1; i <= kClientes; ++i) {
            const QString nome = QStringLiteral("Cliente João %1").arg(i, 6, 10, QLatin1Char('0'));
            ins.addBindValue(i);
            ins.addBindValue(nome);
            ins.addBindValue(QStringLiteral("Cliente Joao %1").arg(i, 6, 10, QLatin1Char('0')));
            // Zero-pads i to 12 digits, so each client gets a distinct GUID.
            ins.addBindValue(QStringLiteral("00000000-0000-0000-0000-%1").arg(i, 12, 10, QLatin1Char('0')));
            if (!ins.exec()) {
                std::fprintf(stderr, "falha ao inserir\n");
                return 1;
            }
        }
        dm.Commit();
    }

    LogSincronia log(false);
    ConfigServidorSincronia cfg;
    cfg.endereco = QStringLiteral("127.0.0.1");
    // Port 0 lets the system choose; the real port is read back through Porta().
    cfg.porta = 0;
    ServidorSincronia servidor(&log, cfg);
    QString erro;
    if (!servidor.Iniciar(&erro)) {
        std::fprintf(stderr, "%s\n", erro.toLocal8Bit().constData());
        return 1;
    }

    // The query alone, reading every value as text: the database's share of the server's time.
    std::vector<double> consulta;
    // Every inserted row has id_server 1 and updated 100, so the filter matches all of them.
    // Summing the text lengths forces each value to be converted, as a JSON writer would.
    for (int i = 0; i < kRepeticoes; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        QSqlQuery q = dm.zcFirebird->Consultar(
            QStringLiteral("SELECT id, nome, nomesemacento, guid_cliente FROM cliente WHERE (nome IS NOT NULL) AND "
                           "(id_server <> :i) AND (id_server IS NOT NULL) AND (updated > :d) ORDER BY nomesemacento"),
            {{QStringLiteral("i"), 2}, {QStringLiteral("d"), qint64(0)}});
        qsizetype n = 0;
        while (q.next())
            for (int c = 0; c < 4; ++c)
                n += q.value(c).toString().size();
        consulta.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    const double consultaMs = mediana(consulta);

    std::string corpo;
    // This body is then served by the bare handler, so both HTTP measurements carry the same
    // bytes.
    const double servidorMs = medianaMs(servidor.Porta(), &corpo);

    // Port 0 again lets the system choose, and the bound port is queried. If the daemon does not
    // start, the bare time stays -1.
    MHD_Daemon* d = MHD_start_daemon(MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_AUTO, 0, nullptr, nullptr, &puro, &corpo,
                                     MHD_OPTION_END);
    const MHD_DaemonInfo* info = d ? MHD_get_daemon_info(d, MHD_DAEMON_INFO_BIND_PORT) : nullptr;
    std::string corpoPuro;
    const double puroMs = info ? medianaMs(info->port, &corpoPuro) : -1;
    if (d)
        MHD_stop_daemon(d);
    servidor.Parar();

    std::printf("GetListaRegistros3, %d clientes, %zu bytes, mediana de %d requisicoes\n", kClientes, corpo.size(), kRepeticoes);
    std::printf("  servidor de sincronia:   %9.2f ms\n", servidorMs);
    std::printf("  so a consulta SQL:       %9.2f ms\n", consultaMs);
    std::printf("  handler HTTP puro:       %9.2f ms (%zu bytes)\n", puroMs, corpoPuro.size());
    // The ratio is printed as 0 when the query time is not positive.
    std::printf("  razao servidor/consulta: %.2fx (objetivo: ate 1,5x)\n", consultaMs > 0 ? servidorMs / consultaMs : 0.0);
    // Exit code 1 only when either HTTP measurement failed; the 1.5x aim does not affect it.
    return servidorMs < 0 || puroMs < 0 ? 1 : 0;
}
