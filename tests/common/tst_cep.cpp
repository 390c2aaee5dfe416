// CEP lookup against a real HTTP server on 127.0.0.1: both services, good answers, unknown CEPs, empty
// elements, answers that are not XML or JSON, accents in ISO-8859-1 and UTF-8, a server that never answers,
// and the choice of service by rede.ini.
#include "TesteUtil.h"
#include "common/Cep.h"
#include "common/Inifile.h"

#include <QHostAddress>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

namespace {

struct Resposta {
    int status = 200;
    QByteArray tipo;
    QByteArray corpo;
    bool nunca = false;   // keeps the connection open without answering
};

// Answers each request by the first rule whose text the request line contains.
class ServidorCanned {
public:
    // The constructor sets up a local HTTP stub: each accepted socket gets its own heap buffer,
    // and the buffer is freed together with the socket when the connection closes.
    ServidorCanned()
    {
        QObject::connect(&m_srv, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = m_srv.nextPendingConnection()) {
                // A request can arrive over several readyRead signals, so each connection gathers
                // its bytes here until the header block is complete.
                auto* buf = new QByteArray;
                // Counts every closed connection, whichever side closed it; the tests use this
                // count to show that a lookup dropped a connection the server never answered.
                QObject::connect(s, &QTcpSocket::disconnected, [this, s, buf] {
                    ++desligadas;
                    delete buf;
                    s->deleteLater();
                });
                QObject::connect(s, &QTcpSocket::readyRead, [this, s, buf] {
                    buf->append(s->readAll());
                    // Only the header block is awaited, up to the blank line that ends it; no
                    // request body is read.
                    if (!buf->contains("\r\n\r\n"))
                        return;
                    // For "GET /web_cep.php?cep=01001-000 HTTP/1.1", field 1 after splitting on
                    // spaces is "/web_cep.php?cep=01001-000", and that path with its query is what
                    // the tests compare against pedidos.
                    const QByteArray linha = buf->left(buf->indexOf("\r\n"));
                    buf->clear();
                    pedidos << QString::fromLatin1(linha.split(' ').value(1));
                    // A request that matches no rule gets a 404, which the lookups treat as a
                    // failure.
                    Resposta r{404, "text/plain", "nada"};
                    // Rules are tried in the order they were appended and the first substring
                    // match wins, so overlapping rules depend on that order.
                    for (const auto& [texto, resp] : regras)
                        if (linha.contains(texto)) {
                            r = resp;
                            break;
                        }
                    // The connection is left open with no answer; it stays open until the client
                    // drops it, which is counted in desligadas.
                    if (r.nunca)
                        return;
                    // Content-Length and "Connection: close" let the client know where the body
                    // ends; the reason phrase is a fixed placeholder.
                    QByteArray out = "HTTP/1.1 " + QByteArray::number(r.status) + " X\r\nContent-Type: " + r.tipo
                                     + "\r\nContent-Length: " + QByteArray::number(r.corpo.size())
                                     + "\r\nConnection: close\r\n\r\n" + r.corpo;
                    s->write(out);
                    // Qt's disconnectFromHost waits for pending written data before closing, so
                    // the answer is sent in full.
                    s->disconnectFromHost();
                });
            }
        });
        // Port 0 lets the system choose a free port; base() reads the chosen port back for the
        // URLs handed to the lookups.
        m_srv.listen(QHostAddress::LocalHost, 0);
    }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_srv.serverPort()); }

    // Each rule pairs a substring of the request line with the answer to send.
    QVector<std::pair<QByteArray, Resposta>> regras;
    QStringList pedidos;
    int desligadas = 0;

private:
    QTcpServer m_srv;
};

// Wraps the given elements in a webservicecep root that declares ISO-8859-1, and encodes the
// result as Latin-1, so "São" is sent as single-byte characters matching the declaration.
QByteArray xmlLatin1(const QString& corpo)
{
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n<webservicecep>") + corpo
            + QStringLiteral("</webservicecep>")).toLatin1();
}

} // namespace

// Needed so Resposta can be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(Resposta)

class TstCep : public QObject {
    Q_OBJECT

    struct Fim {
        // The three arguments of ConsultaCep::concluida, in signal order: result, address and the
        // failure detail.
        ResultadoCep r;
        EnderecoCep e;
        QString detalhe;
    };
    // Runs one lookup and waits (bounded) for its single report.
    static std::optional<Fim> consultar(ConsultaCep& c, const QString& cep)
    {
        // The spy is connected before Consultar, so a report emitted at any point after the call
        // is caught.
        QSignalSpy spy(&c, &ConsultaCep::concluida);
        c.Consultar(cep);
        // Waits up to the lookup's own time limit plus a 5 s margin; no report in that time, or
        // more than one recorded by then, gives nullopt.
        if (!spy.wait(ConsultaCep::kTempoLimiteMs + 5000) || spy.count() != 1)
            return std::nullopt;
        const QList<QVariant> a = spy.takeFirst();
        return Fim{a[0].value<ResultadoCep>(), a[1].value<EnderecoCep>(), a[2].toString()};
    }

private Q_SLOTS:
    void consulta_data()
    {
        QTest::addColumn<QString>("servico");
        QTest::addColumn<QString>("cep");
        QTest::addColumn<Resposta>("resposta");
        // Empty means the lookup must fail without sending any request.
        QTest::addColumn<QString>("pedido");     // path and query the server must see; empty: no request
        QTest::addColumn<int>("resultado");
        QTest::addColumn<QStringList>("campos");  // tipo, logradouro, bairro, cidade, uf

        const QString web = QStringLiteral("web_cep"), via = QStringLiteral("viacep");
        const int ok = int(ResultadoCep::Encontrado), nao = int(ResultadoCep::NaoEncontrado), falha = int(ResultadoCep::Falha);
        const QByteArray xml = "text/xml; charset=iso-8859-1", json = "application/json; charset=utf-8";

        // The web_cep query keeps the CEP exactly as typed, hyphen included.
        QTest::newRow("xml: found, accents in ISO-8859-1, hyphen sent as typed")
            << web << "01001-000"
            << Resposta{200, xml, xmlLatin1(QStringLiteral("<uf>SP</uf><cidade>São Paulo</cidade><bairro>Sé</bairro>"
                                                           "<tipo_logradouro>Praça</tipo_logradouro><logradouro>da Sé</logradouro>"
                                                           "<resultado>1</resultado>"))}
            << "/web_cep.php?cep=01001-000" << ok
            << QStringList{"Praça", "da Sé", "Sé", "São Paulo", "SP"};
        QTest::newRow("xml: 8 digits sent as typed, absent and empty elements give empty values")
            << web << "30140071"
            << Resposta{200, xml, xmlLatin1(QStringLiteral("<uf>MG</uf><cidade>Belo Horizonte</cidade><bairro></bairro><logradouro/>"))}
            << "/web_cep.php?cep=30140071" << ok << QStringList{"", "", "", "Belo Horizonte", "MG"};
        // Elements that are all present but empty count as not found rather than as an address
        // with empty fields.
        QTest::newRow("xml: every element empty is not found")
            << web << "99999-999"
            << Resposta{200, xml, xmlLatin1(QStringLiteral("<resultado>0</resultado><uf></uf><cidade></cidade><bairro></bairro>"
                                                           "<tipo_logradouro></tipo_logradouro><logradouro></logradouro>"))}
            << "/web_cep.php?cep=99999-999" << nao << QStringList{"", "", "", "", ""};
        QTest::newRow("xml: an answer that is not XML") << web << "01001-000"
            << Resposta{200, "text/html", "Servi\xe7o indispon\xedvel"} << "/web_cep.php?cep=01001-000" << falha
            << QStringList{"", "", "", "", ""};
        QTest::newRow("xml: broken XML") << web << "01001-000"
            << Resposta{200, xml, "<?xml version=\"1.0\"?><webservicecep><uf>SP</cidade>"} << "/web_cep.php?cep=01001-000"
            << falha << QStringList{"", "", "", "", ""};
        QTest::newRow("xml: server error") << web << "01001-000" << Resposta{500, "text/plain", "erro"}
            << "/web_cep.php?cep=01001-000" << falha << QStringList{"", "", "", "", ""};

        // ViaCEP's path drops the hyphen ("01001-000" becomes "/ws/01001000/json/"), and no
        // separate tipo is filled, so the whole street name lands in logradouro.
        QTest::newRow("json: found, accents in UTF-8")
            << via << "01001-000"
            << Resposta{200, json, QStringLiteral(R"({"cep": "01001-000", "logradouro": "Praça da Sé", "complemento": "lado ímpar",
  "bairro": "Sé", "localidade": "São Paulo", "uf": "SP", "ibge": "3550308"})").toUtf8()}
            << "/ws/01001000/json/" << ok << QStringList{"", "Praça da Sé", "Sé", "São Paulo", "SP"};
        QTest::newRow("json: unknown CEP") << via << "99999999" << Resposta{200, json, R"({"erro": true})"}
            << "/ws/99999999/json/" << nao << QStringList{"", "", "", "", ""};
        // "erro" given as the string "true" is also read as not found; "99999-999" is sent without
        // its hyphen as 99999999.
        QTest::newRow("json: unknown CEP, erro as text") << via << "99999-999" << Resposta{200, json, R"({"erro": "true"})"}
            << "/ws/99999999/json/" << nao << QStringList{"", "", "", "", ""};
        QTest::newRow("json: empty members") << via << "69900000"
            << Resposta{200, json, R"({"cep": "69900-000", "logradouro": "", "bairro": "", "localidade": "Rio Branco", "uf": "AC"})"}
            << "/ws/69900000/json/" << ok << QStringList{"", "", "", "Rio Branco", "AC"};
        QTest::newRow("json: an answer that is not JSON") << via << "01001000" << Resposta{200, "text/html", "<html>oops</html>"}
            << "/ws/01001000/json/" << falha << QStringList{"", "", "", "", ""};
        // Seven digits fail validation locally, so pedidos must stay empty and the default
        // Resposta is never served.
        QTest::newRow("json: 7 digits fail before any request") << via << "0100100" << Resposta{} << "" << falha
            << QStringList{"", "", "", "", ""};
        QTest::newRow("json: letters fail before any request") << via << "0100a-000" << Resposta{} << "" << falha
            << QStringList{"", "", "", "", ""};
    }
    void consulta()
    {
        QFETCH(QString, servico);
        QFETCH(QString, cep);
        QFETCH(Resposta, resposta);
        QFETCH(QString, pedido);
        QFETCH(int, resultado);
        QFETCH(QStringList, campos);
        ServidorCanned srv;
        // The rule "/" matches every request line, so any request gets this row's answer.
        srv.regras.append({"/", resposta});
        std::unique_ptr<ConsultaCep> c;
        if (servico == QLatin1String("web_cep"))
            c = std::make_unique<ConsultaCepWebCep>(srv.base());
        else
            c = std::make_unique<ConsultaCepViaCep>(srv.base());
        const std::optional<Fim> f = consultar(*c, cep);
        QVERIFY2(f, "the lookup did not report exactly once");
        QCOMPARE(int(f->r), resultado);
        QCOMPARE((QStringList{f->e.tipoLogradouro, f->e.logradouro, f->e.bairro, f->e.cidade, f->e.uf}), campos);
        // Every failure must carry a non-empty detail, which TextoFalhaCep turns into the user's
        // message.
        if (resultado == int(ResultadoCep::Falha))
            QVERIFY(!f->detalhe.isEmpty());
        // Exactly one request with the expected path, or none at all when pedido is empty.
        QCOMPARE(srv.pedidos, pedido.isEmpty() ? QStringList() : QStringList{pedido});
        // Once it has reported, the lookup must no longer count as in progress.
        QVERIFY(!c->EmAndamento());
    }

    // What a form says when a look-up brings no address: "Erro ao localizar CEP." and then what failed, in
    // words the user can act on, from the failure itself (never the platform's English text).
    void textoDaFalha_data()
    {
        QTest::addColumn<Resposta>("resposta");
        QTest::addColumn<bool>("ausente");   // nobody listens on the service's port
        QTest::addColumn<QString>("motivo");
        const QByteArray xml = "text/xml; charset=iso-8859-1";
        // The Resposta is unused here: the lookup goes to a port where nothing is listening.
        QTest::newRow("nobody listening") << Resposta{} << true
            << QString::fromUtf8("\rSem conexão com o serviço de CEP (127.0.0.1).\rVerifique a conexão com a Internet.\r");
        QTest::newRow("server error") << Resposta{500, "text/plain", "erro"} << false
            << QString::fromUtf8("\rO serviço de CEP respondeu com erro (HTTP 500).\r");
        QTest::newRow("not XML") << Resposta{200, "text/html", "Servi\xe7o indispon\xedvel"} << false
            << QString::fromUtf8("\rA resposta do serviço de CEP não é um documento XML.\r");
        QTest::newRow("unknown CEP") << Resposta{200, xml, xmlLatin1(QStringLiteral("<uf></uf><cidade></cidade>"))} << false
            << QString::fromUtf8("\rO CEP 01001-000 não foi encontrado.\rConfira o número ou informe o endereço manualmente.");
    }
    void textoDaFalha()
    {
        QFETCH(Resposta, resposta);
        QFETCH(bool, ausente);
        QFETCH(QString, motivo);
        ServidorCanned srv;
        srv.regras.append({"/", resposta});
        QString base = srv.base();
        if (ausente) {
            // A second server only reserves a free port; it is destroyed when this block ends, so
            // the lookup's connection to that port is refused.
            QTcpServer livre;
            QVERIFY(livre.listen(QHostAddress::LocalHost, 0));
            base = QStringLiteral("http://127.0.0.1:%1").arg(livre.serverPort());
        }
        ConsultaCepWebCep c(base);
        const std::optional<Fim> f = consultar(c, QStringLiteral("01001-000"));
        QVERIFY(f);
        QVERIFY(f->r != ResultadoCep::Encontrado);
        // The expected texts use "\r" as the line separator, and the check is that the message
        // starts with the fixed heading and contains the motivo.
        const QString texto = TextoFalhaCep(f->r, QStringLiteral("01001-000"), f->detalhe);
        QVERIFY2(texto.startsWith(QStringLiteral("Erro ao localizar CEP.\r")) && texto.contains(motivo), qPrintable(texto));
    }

    // A server that accepts and never answers: the lookup fails by itself, and the connection is dropped.
    void servidorQueNaoResponde_data()
    {
        QTest::addColumn<QString>("servico");
        QTest::newRow("xml") << "web_cep";
        QTest::newRow("json") << "viacep";
    }
    void servidorQueNaoResponde()
    {
        QFETCH(QString, servico);
        ServidorCanned srv;
        // The fourth member, nunca, makes the server read the request but never reply, so only the
        // lookup's own time limit can end it.
        srv.regras.append({"/", Resposta{200, {}, {}, true}});
        std::unique_ptr<ConsultaCep> c;
        if (servico == QLatin1String("web_cep"))
            c = std::make_unique<ConsultaCepWebCep>(srv.base());
        else
            c = std::make_unique<ConsultaCepViaCep>(srv.base());
        const std::optional<Fim> f = consultar(*c, QStringLiteral("01001-000"));
        QVERIFY2(f, "the lookup did not end by itself");
        QCOMPARE(f->r, ResultadoCep::Falha);
        QCOMPARE(srv.pedidos.size(), 1);
        // The server never closes this connection itself, so a disconnect within 5 s shows that
        // the lookup dropped it after timing out.
        QTRY_COMPARE_WITH_TIMEOUT(srv.desligadas, 1, 5000);
    }

    // A second lookup drops the first: only the second one reports.
    void novaConsultaCancelaAnterior()
    {
        ServidorCanned srv;
        // The first CEP hangs forever and the second answers at once; which rule matches depends
        // only on the query text.
        srv.regras.append({"cep=11111-111", Resposta{200, {}, {}, true}});
        srv.regras.append({"cep=01001-000", Resposta{200, "text/xml", xmlLatin1(QStringLiteral("<uf>SP</uf>"))}});
        ConsultaCepWebCep c(srv.base());
        QSignalSpy spy(&c, &ConsultaCep::concluida);
        c.Consultar(QStringLiteral("11111-111"));
        // The second lookup starts only after the first request has reached the server, so the
        // dropped lookup really had a connection open.
        QTRY_COMPARE_WITH_TIMEOUT(srv.pedidos.size(), 1, 5000);
        c.Consultar(QStringLiteral("01001-000"));
        QVERIFY(spy.wait(ConsultaCep::kTempoLimiteMs + 5000));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy[0][0].value<ResultadoCep>(), ResultadoCep::Encontrado);
        QCOMPARE(spy[0][1].value<EnderecoCep>().uf, QStringLiteral("SP"));
        // Two closes: the first connection dropped by the client, the second closed by the server
        // after it answered.
        QTRY_COMPARE_WITH_TIMEOUT(srv.desligadas, 2, 5000);   // the first connection was dropped, not left hanging
        QCOMPARE(spy.count(), 1);
        // Cancelar drops a lookup without a report.
        c.Consultar(QStringLiteral("11111-111"));
        // The third request is the new hanging lookup; Cancelar must close it while adding no
        // report to the spy.
        QTRY_COMPARE_WITH_TIMEOUT(srv.pedidos.size(), 3, 5000);
        c.Cancelar();
        QTRY_COMPARE_WITH_TIMEOUT(srv.desligadas, 3, 5000);
        QCOMPARE(spy.count(), 1);
    }

    // rede.ini chooses the service: web_cep at [CEP] Endereco; by default ViaCEP (its address overridable).
    void servicoDasConfiguracoes_data()
    {
        QTest::addColumn<QString>("servico");
        QTest::addColumn<QString>("pedido");
        QTest::newRow("web_cep") << "web_cep" << "/web_cep.php?cep=01001-000";
        QTest::newRow("default") << "" << "/ws/01001000/json/";
        QTest::newRow("viacep") << "viacep" << "/ws/01001000/json/";
    }
    void servicoDasConfiguracoes()
    {
        QFETCH(QString, servico);
        QFETCH(QString, pedido);
        PastaTeste pasta;
        ServidorCanned srv;
        // The two rules cannot both match one request, so the single entry in pedidos shows which
        // service was chosen.
        srv.regras.append({"web_cep.php", Resposta{200, "text/xml", xmlLatin1(QStringLiteral("<cidade>A</cidade>"))}});
        srv.regras.append({"/ws/", Resposta{200, "application/json", R"({"localidade": "A"})"}});
        const QString rede = QStringLiteral("rede"), secao = QStringLiteral("CEP");
        // The default row writes no Servico key, so the choice made without it is what gets
        // checked.
        if (!servico.isEmpty())
            GravarIni(rede, secao, QStringLiteral("Servico"), servico);
        // Both addresses point at the local server: Endereco is read by web_cep and EnderecoViaCep
        // by ViaCEP.
        GravarIni(rede, secao, QStringLiteral("Endereco"), srv.base());
        GravarIni(rede, secao, QStringLiteral("EnderecoViaCep"), srv.base());
        std::unique_ptr<ConsultaCep> c = ConsultaCep::Criar();
        const std::optional<Fim> f = consultar(*c, QStringLiteral("01001-000"));
        QVERIFY(f);
        QCOMPARE(f->r, ResultadoCep::Encontrado);
        QCOMPARE(f->e.cidade, QStringLiteral("A"));
        QCOMPARE(srv.pedidos, QStringList{pedido});
    }

    // web_cep without an address configured fails without a request, and still reports later, not inside the call.
    void webCepSemEndereco()
    {
        // An empty base address stands for a web_cep address that was never configured.
        ConsultaCepWebCep c{QString()};
        QSignalSpy spy(&c, &ConsultaCep::concluida);
        c.Consultar(QStringLiteral("01001-000"));
        // No report yet right after the call: it is delivered later through the event loop, which
        // is why wait below returns true.
        QCOMPARE(spy.count(), 0);
        QVERIFY(spy.wait(2000));
        QCOMPARE(spy[0][0].value<ResultadoCep>(), ResultadoCep::Falha);
    }
};

QTEST_GUILESS_MAIN(TstCep)
#include "tst_cep.moc"
