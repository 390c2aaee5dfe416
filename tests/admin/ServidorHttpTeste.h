/*
 * Each request runs responder on a connection thread of the daemon. It looks up the exact path in
 * the route map, copies the route (or builds a 404) and answers with a fixed, endless or stalled
 * body. Set every route with definir before the first request: the map is read from those threads
 * without a lock. The mutex, condition variable and m_fim exist so that the destructor can wake a
 * stalled reader before it stops the daemon.
 */
#pragma once
// A small HTTP server on 127.0.0.1 for the update check's tests (libmicrohttpd, one thread per connection).
// Each path answers with a fixed status, headers and body, a body that never ends, or a body that stalls
// until the server is destroyed. Unknown paths answer 404.
#include <QByteArray>
#include <QMap>
#include <QString>
#include <QUrl>

#include <microhttpd.h>
#include <netinet/in.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

class ServidorHttpTeste {
public:
    // Fixo sends the whole body with its length. Interminavel and Parado send no length: the first
    // pads forever, the second sends its start and then stalls.
    enum class Modo { Fixo, Interminavel, Parado };
    struct Rota {
        int status = 200;
        QByteArray corpo;          // Fixo: the body; Interminavel: what comes before the endless padding
        Modo modo = Modo::Fixo;
        QByteArray local;          // a Location header, when set
    };

    // Binds loopback port 0 so the system picks a free port, then reads the chosen port back. If
    // the daemon does not start or the query fails, m_porta stays 0 and ativo() reports false.
    ServidorHttpTeste()
    {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = 0;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The 60-second connection timeout is the same bound as the wait in parado, so the daemon
        // does not drop a stalled connection before that wait ends.
        m_daemon = MHD_start_daemon(MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_THREAD_PER_CONNECTION, 0, nullptr, nullptr,
                                    &responder, this, MHD_OPTION_SOCK_ADDR, reinterpret_cast<sockaddr*>(&a),
                                    MHD_OPTION_CONNECTION_TIMEOUT, 60u, MHD_OPTION_END);
        if (m_daemon)
            if (const MHD_DaemonInfo* info = MHD_get_daemon_info(m_daemon, MHD_DAEMON_INFO_BIND_PORT))
                m_porta = info->port;
    }
    // m_fim is set under the lock before the notify, so a parado reader that checks its predicate
    // cannot miss the wake-up. Only then is the daemon stopped; otherwise each stalled reader
    // would keep its connection busy for up to 60 seconds.
    ~ServidorHttpTeste()
    {
        {
            std::lock_guard<std::mutex> l(m_mutex);
            m_fim = true;
        }
        m_cv.notify_all();
        if (m_daemon)
            MHD_stop_daemon(m_daemon);
    }
    ServidorHttpTeste(const ServidorHttpTeste&) = delete;
    ServidorHttpTeste& operator=(const ServidorHttpTeste&) = delete;

    // Needs both a running daemon and a nonzero port. The tests QVERIFY this before they define
    // any route.
    bool ativo() const { return m_daemon && m_porta; }
    // Set before the requests are made.
    void definir(const QString& caminho, const Rota& r) { m_rotas.insert(caminho, r); }
    QUrl url(const QString& caminho) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_porta).arg(caminho));
    }

private:
    // Per-response state, created with new for each callback response and deleted by the free
    // callback libmicrohttpd calls when it is done with that response.
    struct Fluxo {
        ServidorHttpTeste* servidor;
        QByteArray inicio;
    };

    // The route is copied by value, and MUST_COPY makes the daemon copy the fixed body, so nothing
    // points into r after it goes out of scope. The response is destroyed right after it is
    // queued; the queued connection keeps what it needs.
    static MHD_Result responder(void* cls, MHD_Connection* c, const char* url, const char*, const char*, const char*,
                                size_t*, void**)
    {
        auto* s = static_cast<ServidorHttpTeste*>(cls);
        const auto it = s->m_rotas.constFind(QString::fromUtf8(url));
        Rota r;
        if (it == s->m_rotas.cend()) {
            r.status = 404;
            r.corpo = "nao encontrado";
        } else {
            r = it.value();
        }
        MHD_Response* resp = nullptr;
        switch (r.modo) {
        case Modo::Fixo:
            resp = MHD_create_response_from_buffer(size_t(r.corpo.size()), const_cast<char*>(r.corpo.constData()),
                                                   MHD_RESPMEM_MUST_COPY);
            break;
        case Modo::Interminavel:
            resp = MHD_create_response_from_callback(MHD_SIZE_UNKNOWN, 4096, &interminavel, new Fluxo{s, r.corpo},
                                                     [](void* p) { delete static_cast<Fluxo*>(p); });
            break;
        case Modo::Parado:
            resp = MHD_create_response_from_callback(MHD_SIZE_UNKNOWN, 4096, &parado, new Fluxo{s, r.corpo},
                                                     [](void* p) { delete static_cast<Fluxo*>(p); });
            break;
        }
        if (!r.local.isEmpty())
            MHD_add_response_header(resp, "Location", r.local.constData());
        MHD_add_response_header(resp, "Content-Type", "text/plain");
        const MHD_Result ok = MHD_queue_response(c, unsigned(r.status), resp);
        MHD_destroy_response(resp);
        return ok;
    }

    // The beginning, then comment lines for as long as the client reads (at most 16 MiB).
    static ssize_t interminavel(void* cls, uint64_t pos, char* buf, size_t max)
    {
        const auto* f = static_cast<Fluxo*>(cls);
        // The 16 MiB cap ends the stream even for a client that never stops reading.
        if (pos >= 16u * 1024 * 1024)
            return MHD_CONTENT_READER_END_OF_STREAM;
        for (size_t i = 0; i < max; ++i) {
            const uint64_t p = pos + i;
            // Byte p comes from the start while p is inside it, and is filler after that: '\n'
            // where p % 64 == 63 and ';' elsewhere, so the padding forms 64-byte comment lines.
            // Every call fills the whole buffer.
            buf[i] = p < uint64_t(f->inicio.size()) ? f->inicio.at(qsizetype(p)) : (p % 64 == 63 ? '\n' : ';');
        }
        return ssize_t(max);
    }

    // Sends the beginning, then nothing until the server ends.
    static ssize_t parado(void* cls, uint64_t pos, char* buf, size_t max)
    {
        auto* f = static_cast<Fluxo*>(cls);
        // Sends what is left of the start, at most max bytes. For example, a 15-byte start with
        // max 4096 returns 15 on the first call, and the next call goes on to the wait.
        if (pos < uint64_t(f->inicio.size())) {
            const size_t n = std::min(max, size_t(f->inicio.size() - qsizetype(pos)));
            memcpy(buf, f->inicio.constData() + pos, n);
            return ssize_t(n);
        }
        ServidorHttpTeste* s = f->servidor;
        std::unique_lock<std::mutex> l(s->m_mutex);
        // Waits until the destructor sets m_fim or 60 seconds pass, then ends with an error, so
        // the client sees a broken body and never a clean end.
        s->m_cv.wait_for(l, std::chrono::seconds(60), [s] { return s->m_fim; });
        return MHD_CONTENT_READER_END_WITH_ERROR;
    }

    MHD_Daemon* m_daemon = nullptr;
    int m_porta = 0;
    QMap<QString, Rota> m_rotas;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    // Read and written only under m_mutex; parado waits for it to become true.
    bool m_fim = false;
};
