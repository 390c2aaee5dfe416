#pragma once
// A real HTTP client for the sync server's tests (libcurl): the path goes out exactly as given (escapes and
// dot segments untouched), and the answer is read as the server sends it. One ClienteHttp per thread; it
// keeps its connection between requests, as the app does.
#include <QByteArray>
#include <QMap>
#include <QString>
#include <QUrl>
#include <curl/curl.h>

#include <mutex>
#include <string>
#include <vector>

// A form post's body and type, as the app sends its documents.
inline std::string formulario(const QString& doc)
{
    return "jsontxt=" + QUrl::toPercentEncoding(doc).toStdString();
}
inline const std::string kForm = "application/x-www-form-urlencoded; charset=UTF-8";

struct Resposta {
    int status = 0;        // 0: no connection
    QByteArray bruto;      // the body's bytes
    QString corpo;         // read as ISO-8859-1, as sent
    QMap<QByteArray, QByteArray> cabecalhos;   // names in lower case
    QString cabecalho(const char* nome) const
    {
        const auto it = cabecalhos.find(QByteArray(nome).toLower());
        return it == cabecalhos.end() ? QString() : QString::fromLatin1(it.value());
    }
};

class ClienteHttp {
public:
    ClienteHttp()
    {
        static std::once_flag iniciado;
        std::call_once(iniciado, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        m_curl = curl_easy_init();
    }
    ~ClienteHttp() { curl_easy_cleanup(m_curl); }
    ClienteHttp(const ClienteHttp&) = delete;
    ClienteHttp& operator=(const ClienteHttp&) = delete;

    // The local address the requests go out from (127.0.0.2 and so on are local too); empty: any.
    void definirOrigem(const std::string& endereco) { m_origem = endereco; }

    // `extra`: whole header lines ("Authorization: Basic ..."; "Expect:" removes curl's own).
    Resposta pedir(int porta, const std::string& metodo, const std::string& caminho, const std::string& corpo = {},
                   const std::string& tipo = {}, const std::vector<std::string>& extra = {})
    {
        CURL* c = m_curl;
        curl_easy_reset(c);
        const std::string url = "http://127.0.0.1:" + std::to_string(porta) + caminho;
        curl_easy_setopt(c, CURLOPT_URL, url.c_str());
        curl_easy_setopt(c, CURLOPT_PATH_AS_IS, 1L);
        curl_easy_setopt(c, CURLOPT_NOPROXY, "*");
        curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 5L);
        curl_easy_setopt(c, CURLOPT_TIMEOUT, 120L);
        curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(c, CURLOPT_USERAGENT, "okhttp/teste");
        if (!m_origem.empty())
            curl_easy_setopt(c, CURLOPT_INTERFACE, m_origem.c_str());
        if (metodo == "HEAD") {
            curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
        } else if (metodo == "POST") {
            curl_easy_setopt(c, CURLOPT_POST, 1L);
        } else if (metodo != "GET") {
            curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, metodo.c_str());
        }
        if (metodo == "POST" || !corpo.empty()) {
            curl_easy_setopt(c, CURLOPT_POSTFIELDS, corpo.data());
            curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(corpo.size()));
        }
        curl_slist* cab = nullptr;
        // Without a content type of its own, a body goes without one (curl would name a form).
        cab = curl_slist_append(cab, tipo.empty() ? "Content-Type:" : ("Content-Type: " + tipo).c_str());
        for (const std::string& e : extra)
            cab = curl_slist_append(cab, e.c_str());
        curl_easy_setopt(c, CURLOPT_HTTPHEADER, cab);

        Resposta r;
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &ClienteHttp::aoReceber);
        curl_easy_setopt(c, CURLOPT_WRITEDATA, &r.bruto);
        curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &ClienteHttp::aoReceberCabecalho);
        curl_easy_setopt(c, CURLOPT_HEADERDATA, &r.cabecalhos);
        const CURLcode rc = curl_easy_perform(c);
        curl_slist_free_all(cab);
        if (rc != CURLE_OK)
            return Resposta{};
        long status = 0;
        curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
        r.status = int(status);
        r.corpo = QString::fromLatin1(r.bruto);
        return r;
    }

private:
    static size_t aoReceber(char* dados, size_t tamanho, size_t n, void* destino)
    {
        static_cast<QByteArray*>(destino)->append(dados, qsizetype(tamanho * n));
        return tamanho * n;
    }
    static size_t aoReceberCabecalho(char* dados, size_t tamanho, size_t n, void* destino)
    {
        auto* cabecalhos = static_cast<QMap<QByteArray, QByteArray>*>(destino);
        const QByteArray linha = QByteArray(dados, qsizetype(tamanho * n)).trimmed();
        if (linha.startsWith("HTTP/"))
            cabecalhos->clear();   // a new answer (after "100 Continue")
        const qsizetype dp = linha.indexOf(':');
        if (dp > 0)
            cabecalhos->insert(linha.left(dp).trimmed().toLower(), linha.mid(dp + 1).trimmed());
        return tamanho * n;
    }

    CURL* m_curl;
    std::string m_origem;
};

// One request on a connection of its own.
inline Resposta pedir(int porta, const std::string& metodo, const std::string& caminho, const std::string& corpo = {},
                      const std::string& tipo = {}, const std::vector<std::string>& extra = {})
{
    ClienteHttp c;
    return c.pedir(porta, metodo, caminho, corpo, tipo, extra);
}
