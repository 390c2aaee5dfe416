// The synchronisation server end to end: a real HTTP client on 127.0.0.1 against the real listener and a
// real Firebird database in a test program folder.
#include "ClienteHttp.h"
#include "TesteUtil.h"
#include "common/Inifile.h"
#include "data/Conexao.h"
#include "data/TdmCliente.h"
#include "sync/LogSincronia.h"
#include "sync/ServerUtils.h"
#include "sync/ServidorSincronia.h"

#include <QDate>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTcpServer>
#include <QUrl>
#include <QtTest>

#include <QFile>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <thread>
#include <unistd.h>

namespace {

// The fixed page answered for filtered methods, favicon, and methods that run without a body.
const QString kPaginaOk = QStringLiteral("<HTML><BODY><B>200 OK</B></BODY></HTML>");
// Envelope expected for an unknown method, or a known one called with the wrong HTTP verb.
const QString kMetodo = QStringLiteral(R"({"STATUS":"-2","MENSAGEM":"Método não encontrado"})");
const QString kPoucos = QStringLiteral(R"({"STATUS":"-1","MENSAGEM":"Total de argumentos menor que o esperado"})");

// Fixed 36-character GUIDs: the aaaaaaaa ones name clients and the cccccccc ones name attendances,
// so rows can be seeded and checked by identifier.
const char* const G_ANA = "aaaaaaaa-0000-0000-0000-000000000001";
const char* const G_BETO = "aaaaaaaa-0000-0000-0000-000000000002";
const char* const G_CAIO = "aaaaaaaa-0000-0000-0000-000000000003";
const char* const G_DORA = "aaaaaaaa-0000-0000-0000-000000000004";
const char* const G_AT1 = "cccccccc-0000-0000-0000-000000000001";
const char* const G_AT2 = "cccccccc-0000-0000-0000-000000000002";

} // namespace

// One listener, one database module and one log serve every test function; init() empties both
// tables and the log before each function, so no test depends on another's rows.
class TstServidor : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void roteamento_data();
    void roteamento();
    void registroDaRequisicao();
    void consultaCadastro();
    void consultaContato();
    void listaDeClientes();
    void listaDeContatos();
    void valoresDaRequisicaoSaoParametros();
    void clienteInsereEAtualiza();
    void clienteComValorInvalido_data();
    void clienteComValorInvalido();
    void contatoParaClienteDesconhecido();
    void contatoComAspasEQuebraDeLinha();
    void contatoCriadoNoDesktopDepoisDoInicio();
    void falhaNoContatoDesfazTransacao();
    void documentosGrandes_data();
    void documentosGrandes();
    void corpoGrandeDemais_data();
    void corpoGrandeDemais();
    void linhaDeRequisicaoGrandeDemais();
    void contatoSemNomeLevaONomeDoCliente();
    void linhasIncompletasNaoBloqueiamAsListas();
    void logGravadoTemAsFalhas();
    void autenticacao();
    void tentativasDeSenha();
    void concorrencia();
    void linhaDeComando();
    void telaGravaComGuidDuranteSincronia();

private:
    // SQL goes through the desktop module's connection with named parameters, never spliced into
    // the text.
    void executar(const QString& sql, const Parametros& p = {}) { m_dm->zcFirebird->Executar(sql, p); }
    // Returns the single value of a query as an int, used for COUNT(*) checks.
    int contar(const QString& sql, const Parametros& p = {}) { return m_dm->zcFirebird->ValorUnico(sql, p).toInt(); }
    void inserirCliente(int id, const QString& nome, const QVariant& guid, const QVariant& idServer, qint64 updated,
                        const QVariant& nascimento = {}, const QString& situacao = QStringLiteral("Efetivo"));

    std::unique_ptr<PastaTeste> m_pasta;
    std::unique_ptr<MensagensGravadas> m_msgs;
    std::unique_ptr<TdmCliente> m_dm;   // the desktop's own module, for seeding and checking
    // Handed to the server by address; as a member declared before m_srv it is destroyed after the
    // server that writes to it.
    LogSincronia m_log;
    std::unique_ptr<ServidorSincronia> m_srv;
    // The port actually bound; it is read back because the server is started on port 0.
    int m_porta = 0;
};

void TstServidor::initTestCase()
{
    // The database environment is prepared before the folder and the data module that use it.
    PrepararFirebird();
    m_pasta = std::make_unique<PastaTeste>();
    QVERIFY(m_pasta->valida());
    m_msgs = std::make_unique<MensagensGravadas>();
    m_dm = std::make_unique<TdmCliente>(QStringLiteral("zcTesteSinc"));
    // When creation fails, the messages the module recorded become the failure text.
    QVERIFY2(m_dm->DataModuleCreate(), qPrintable(m_msgs->textos({}).join('\n')));
    ConfigServidorSincronia cfg;
    cfg.endereco = QStringLiteral("127.0.0.1");
    // Port 0 lets the system choose a free port, so parallel runs do not collide; Porta() reports
    // the choice.
    cfg.porta = 0;
    m_srv = std::make_unique<ServidorSincronia>(&m_log, cfg);
    QString erro;
    QVERIFY2(m_srv->Iniciar(&erro), qPrintable(erro));
    m_porta = m_srv->Porta();
    QVERIFY(m_porta > 0);
}

void TstServidor::cleanupTestCase()
{
    // The server is stopped before the data module and the folder it works on are released.
    m_srv.reset();
    m_dm.reset();
    m_msgs.reset();
    m_pasta.reset();
}

void TstServidor::init()
{
    // Attendance rows go first, since they refer to a client through idcliente.
    executar(QStringLiteral("DELETE FROM contato"));
    executar(QStringLiteral("DELETE FROM cliente"));
    // Each test reads only the log lines its own requests produced.
    m_log.Limpar();
}

void TstServidor::inserirCliente(int id, const QString& nome, const QVariant& guid, const QVariant& idServer,
                                 qint64 updated, const QVariant& nascimento, const QString& situacao)
{
    // nomesemacento gets the same value as nome; vip is stored as the text "true" only for
    // "Preferencial", and datacadastro is always 2024-03-05, which consultaCadastro checks.
    executar(QStringLiteral("INSERT INTO cliente (id, nome, nomesemacento, guid_cliente, id_server, updated, "
                            "datanascimento, situacao, vip, datacadastro) VALUES (:id, :nome, :nome, :guid, :ids, "
                            ":upd, :nasc, :sit, :vip, :cad)"),
             {{"id", id}, {"nome", nome}, {"guid", guid}, {"ids", idServer}, {"upd", updated},
              {"nasc", nascimento}, {"sit", situacao},
              {"vip", situacao == QLatin1String("Preferencial") ? QStringLiteral("true") : QStringLiteral("False")},
              {"cad", QDate(2024, 3, 5)}});
}

// --------------------------------------------------------------- routing, envelopes, filters, headers

void TstServidor::roteamento_data()
{
    QTest::addColumn<QString>("metodo");
    QTest::addColumn<QString>("caminho");
    QTest::addColumn<QString>("corpo");
    QTest::addColumn<QString>("esperado");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<bool>("cabecalhosCors");

    // JSON answers go out declared as Latin-1 text/html, while the default page is declared as
    // UTF-8.
    const QString latin1 = QStringLiteral("text/html; charset=ISO-8859-1");
    const QString utf8 = QStringLiteral("text/html; charset=utf-8");
    const QString ana = QStringLiteral(R"({"cliente":[{"NOME":"Ana")");
    QTest::newRow("GET / sem método") << "GET" << "/" << "" << kMetodo << latin1 << true;
    QTest::newRow("sem argumento") << "GET" << "/ConsultaCadastro" << "" << kPoucos << latin1 << true;
    // Method names match without regard to case.
    QTest::newRow("nome sem caixa") << "GET" << QStringLiteral("/consultacadastro/%1").arg(G_ANA) << "" << ana << latin1 << true;
    // A query-string value stands in for the path argument.
    QTest::newRow("consulta na query") << "GET" << QStringLiteral("/ConsultaCadastro?guid=%1").arg(G_ANA) << "" << ana << latin1 << true;
    // When a query string is present, the arguments come from it, not from the path: one value is
    // fewer than GetListaRegistros3 needs, so the answer is kPoucos.
    QTest::newRow("query manda nos argumentos") << "GET" << "/GetListaRegistros3/0/2?a=1" << "" << kPoucos << latin1 << true;
    // The empty segment after the trailing slash is not an argument; with device 3 and no rows,
    // the list is empty.
    QTest::newRow("barra final ignorada") << "GET" << "/GetListaContatos/0/3/" << "" << R"({"contatos":[]})" << latin1 << true;
    // favicon and the filtered verbs answer the default page without CORS headers.
    QTest::newRow("favicon") << "GET" << "/favicon.ico" << "" << kPaginaOk << utf8 << false;
    // An unknown POST gets the envelope followed by a blank and the method name in upper case.
    QTest::newRow("POST desconhecido") << "POST" << "/Nada" << "" << kMetodo + QStringLiteral(" NADA") << latin1 << true;
    QTest::newRow("PUT desconhecido") << "PUT" << "/Nada" << "" << kMetodo << latin1 << true;
    // A method that exists only for POST is not found through GET.
    QTest::newRow("GET de método POST") << "GET" << "/AtualizaStatus/x" << "" << kMetodo << latin1 << true;
    QTest::newRow("PATCH filtrado") << "PATCH" << "/x" << "" << kPaginaOk << utf8 << false;
    QTest::newRow("OPTIONS filtrado") << "OPTIONS" << "/x" << "" << kPaginaOk << utf8 << false;
    // DELETE and ConsultaRegistro answer the default page, but with CORS headers, unlike the
    // filtered verbs.
    QTest::newRow("DELETE sem corpo") << "DELETE" << "/ExcluiRegistro/5" << "" << kPaginaOk << utf8 << true;
    QTest::newRow("ConsultaRegistro sem corpo") << "GET" << "/ConsultaRegistro/5" << "" << kPaginaOk << utf8 << true;
    QTest::newRow("status") << "POST" << "/AtualizaStatus/fim" << "" << R"({"STATUS":"OK","MENSAGEM":"FIM"})" << latin1 << true;
    // A form field supplies the argument when the path has none, and the status text comes back in
    // upper case.
    QTest::newRow("status no formulário") << "POST" << "/atualizastatus" << "Nome=fim" << R"({"STATUS":"OK","MENSAGEM":"FIM"})" << latin1 << true;
}

void TstServidor::roteamento()
{
    QFETCH(QString, metodo);
    QFETCH(QString, caminho);
    QFETCH(QString, corpo);
    QFETCH(QString, esperado);
    QFETCH(QString, tipo);
    QFETCH(bool, cabecalhosCors);
    // Seeds one client so that the ConsultaCadastro rows find a record.
    inserirCliente(1, QStringLiteral("Ana"), QString::fromLatin1(G_ANA), 2, 100);

    const Resposta r = pedir(m_porta, metodo.toStdString(), caminho.toStdString(), corpo.toStdString(),
                             corpo.isEmpty() ? std::string() : kForm);
    QCOMPARE(r.status, 200);
    // A record is checked by its start; everything else whole.
    if (esperado.startsWith(QLatin1String(R"({"cliente")")))
        QVERIFY2(r.corpo.startsWith(esperado), qPrintable(r.corpo));
    else
        QCOMPARE(r.corpo, esperado);
    QCOMPARE(r.cabecalho("Content-Type"), tipo);
    QCOMPARE(r.cabecalho("Access-Control-Allow-Origin"), cabecalhosCors ? QStringLiteral("*") : QString());
    QCOMPARE(r.cabecalho("Access-Control-Allow-Credentials"), cabecalhosCors ? QStringLiteral("true") : QString());
    QCOMPARE(r.cabecalho("Access-Control-Allow-Methods"),
             cabecalhosCors ? QStringLiteral("GET, POST, PUT, DELETE, OPTIONS") : QString());

    // HEAD runs no method: the default page's headers, no body.
    const Resposta h = pedir(m_porta, "HEAD", "/ConsultaCadastro/x");
    QCOMPARE(h.status, 200);
    QVERIFY(h.corpo.isEmpty());
}

void TstServidor::registroDaRequisicao()
{
    // A GET of a POST-only method is still logged as a request, with its not-found answer.
    QCOMPARE(pedir(m_porta, "GET", "/AtualizaStatus/x").status, 200);
    QCOMPARE(pedir(m_porta, "POST", "/AtualizaStatus/pronto").status, 200);
    QCOMPARE(pedir(m_porta, "PATCH", "/AtualizaStatus/x").status, 200);   // filtered: not logged
    // Each request line is stored after the client's User-Agent and CRLF, in arrival order.
    QCOMPARE(m_log.Linhas(CanalLog::Requisicoes),
             (QStringList{QStringLiteral("okhttp/teste\r\nGET /AtualizaStatus/x HTTP/1.1"),
                          QStringLiteral("okhttp/teste\r\nPOST /AtualizaStatus/pronto HTTP/1.1")}));
    QCOMPARE(m_log.Linhas(CanalLog::Respostas), (QStringList{kMetodo, QStringLiteral(R"({"STATUS":"OK","MENSAGEM":"FIM"})")}));
    // Only AtualizaStatus by POST writes to the application channel.
    QCOMPARE(m_log.Linhas(CanalLog::Aplicacao), QStringList{QStringLiteral("Status : pronto")});

    // Saving with an empty application log writes no file.
    const QString arquivo = m_pasta->caminho(QStringLiteral("logs_server.txt"));
    LogSincronia vazio;
    vazio.Adicionar(CanalLog::Requisicoes, QStringLiteral("x"));
    // The save reports success even though no file is written for this log.
    QVERIFY(vazio.GravarLogs(arquivo));
    QVERIFY(!QFile::exists(arquivo));
    QVERIFY(m_log.GravarLogs(arquivo));
    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The saved file ends with the application line terminated by CRLF.
    QVERIFY(f.readAll().endsWith("Status : pronto\r\n"));
}

// --------------------------------------------------------------- reading

void TstServidor::consultaCadastro()
{
    // "Preferencial" makes vip "true", so VIP is expected as "1"; the birth date checks date
    // output.
    inserirCliente(1, QStringLiteral("Ana Preferida"), QString::fromLatin1(G_ANA), 2, 100, QDate(1980, 3, 5),
                   QStringLiteral("Preferencial"));
    inserirCliente(2, QStringLiteral("Beto"), QString::fromLatin1(G_BETO), 2, 100);

    Resposta r = pedir(m_porta, "GET", std::string("/ConsultaCadastro/") + G_ANA);
    QCOMPARE(r.status, 200);
    ordered_json j = ordered_json::parse(r.corpo.toUtf8().toStdString());
    const ordered_json& ana = j["cliente"][0];
    QCOMPARE(ana.begin().key(), std::string("NOME"));   // the query's column order
    // Date columns go out in ISO form here, while TIMESTAMP columns use dd/MM/yyyy hh:mm:ss (see
    // consultaContato).
    QCOMPARE(ana["DATANASCIMENTO"], "1980-03-05");
    QCOMPARE(ana["DATACADASTRO"], "2024-03-05");
    QCOMPARE(ana["VIP"], "1");
    QCOMPARE(ana["ID_SERVER"], "2");
    QVERIFY(!ana.contains("TELEFONE"));   // null: left out
    // Checked on the raw text because the member order (GUID_CLIENTE last) is lost once parsed
    // into a lookup.
    QVERIFY(r.corpo.contains(QStringLiteral(R"("GUID_CLIENTE":"%1"}]})").arg(G_ANA)));

    r = pedir(m_porta, "GET", std::string("/ConsultaCadastro/") + G_BETO);
    j = ordered_json::parse(r.corpo.toUtf8().toStdString());
    QCOMPARE(j["cliente"][0]["VIP"], "0");
    QVERIFY(!j["cliente"][0].contains("DATANASCIMENTO"));

    // An unknown GUID answers an empty record, not a failure.
    m_log.Limpar();
    r = pedir(m_porta, "GET", "/ConsultaCadastro/nao-existe");
    QCOMPARE(r.status, 200);
    QCOMPARE(r.corpo, QStringLiteral(R"({"cliente":[{}]})"));
    // The application log still records the send, with an empty identifier.
    QCOMPARE(m_log.Linhas(CanalLog::Aplicacao), QStringList{QStringLiteral("Enviando : ")});
}

void TstServidor::consultaContato()
{
    inserirCliente(1, QStringLiteral("Ana"), QString::fromLatin1(G_ANA), 2, 100);
    // agendado is stored as the text 'True' and alterado as 0, to check both boolean renderings.
    executar(QStringLiteral("INSERT INTO contato (id, idcliente, guid_cliente, guid_contato, datacontato, horacontato, "
                            "starttime, valortotal, agendado, alterado, updated) VALUES (1, 1, :gc, :ga, :d, :h, :st, "
                            "12.5, 'True', 0, 100)"),
             {{"gc", QString::fromLatin1(G_ANA)}, {"ga", QString::fromLatin1(G_AT1)}, {"d", QDate(2024, 3, 9)},
              {"h", QTime(14, 30)}, {"st", QDateTime(QDate(2024, 3, 9), QTime(14, 30))}});
    // Both method names must give the identical record.
    for (const char* metodo : {"/ConsultaContato/", "/ConsultaContato2/"}) {
        const Resposta r = pedir(m_porta, "GET", std::string(metodo) + G_AT1);
        QCOMPARE(r.status, 200);
        const ordered_json c = ordered_json::parse(r.corpo.toStdString())["contato"][0];
        QCOMPARE(c.begin().key(), std::string("ID"));   // table order
        QCOMPARE(c["DATACONTATO"], "2024-03-09");
        QCOMPARE(c["HORACONTATO"], "14:30:00");
        // DATE goes out as ISO, TIME as hh:mm:ss, TIMESTAMP as dd/MM/yyyy hh:mm:ss, numerics with
        // a comma, and booleans as "1" or "0".
        QCOMPARE(c["STARTTIME"], "09/03/2024 14:30:00");
        QCOMPARE(c["VALORTOTAL"], "12,5");
        QCOMPARE(c["AGENDADO"], "1");
        QCOMPARE(c["ALTERADO"], "0");
        QVERIFY(!c.contains("DATATERMINO"));
    }
    QCOMPARE(pedir(m_porta, "GET", "/ConsultaContato/desconhecido").corpo, QStringLiteral(R"({"contato":[{}]})"));
}

void TstServidor::listaDeClientes()
{
    // Calling as device 2 with stamp 10: Beto belongs to device 2, Caio has no device, and Velho
    // is older than 10, so only Dora and Zeca are listed, ordered by name.
    inserirCliente(1, QStringLiteral("Zeca"), QString::fromLatin1(G_ANA), 1, 100);
    inserirCliente(2, QStringLiteral("Beto"), QString::fromLatin1(G_BETO), 2, 100);   // the caller's own
    inserirCliente(3, QStringLiteral("Caio"), QString::fromLatin1(G_CAIO), QVariant(), 100);  // no device
    inserirCliente(4, QStringLiteral("Dora"), QString::fromLatin1(G_DORA), 3, 100);
    inserirCliente(5, QStringLiteral("Velho"), QStringLiteral("g5"), 3, 5);   // older than the stamp

    // The arguments are the updated stamp (10) and the calling device (2).
    Resposta r = pedir(m_porta, "GET", "/GetListaRegistros3/10/2");
    QCOMPARE(r.status, 200);
    QCOMPARE(r.corpo, QStringLiteral(R"({"clientes":[{"ID":"4","NOME":"Dora","NOMESEMACENTO":"Dora","GUID_CLIENTE":"%1"},)"
                                     R"({"ID":"1","NOME":"Zeca","NOMESEMACENTO":"Zeca","GUID_CLIENTE":"%2"}]})")
                          .arg(G_DORA, G_ANA));
    QCOMPARE(m_log.Linhas(CanalLog::Aplicacao),
             (QStringList{QStringLiteral("Obter Lista de Registros: ID do Servidor = 2"), QStringLiteral("Obter Registros - Quant.: 2")}));
    // A stamp above every row's updated value (100) gives an empty list.
    QCOMPARE(pedir(m_porta, "GET", "/GetListaRegistros3/1000/2").corpo, QStringLiteral(R"({"clientes":[]})"));
    // A stamp that is not a number ends the request with status 500.
    QCOMPARE(pedir(m_porta, "GET", "/GetListaRegistros3/abc/2").status, 500);

    // A listed client without a GUID no longer blocks the list of every device: it is left out and logged
    // until it has one.
    executar(QStringLiteral("UPDATE cliente SET guid_cliente = NULL WHERE id = 4"));
    m_log.Limpar();
    r = pedir(m_porta, "GET", "/GetListaRegistros3/10/2");
    QCOMPARE(r.status, 200);
    QCOMPARE(r.corpo, QStringLiteral(R"({"clientes":[{"ID":"1","NOME":"Zeca","NOMESEMACENTO":"Zeca","GUID_CLIENTE":"%1"}]})").arg(G_ANA));
    QCOMPARE(m_log.Linhas(CanalLog::Aplicacao),
             (QStringList{QStringLiteral("Obter Lista de Registros: ID do Servidor = 2"), QStringLiteral("Registro sem ID Único: 4"),
                          QStringLiteral("Obter Registros - Quant.: 1")}));
    // Once the GUID is restored, the row is listed again.
    executar(QStringLiteral("UPDATE cliente SET guid_cliente = :g WHERE id = 4"), {{"g", QString::fromLatin1(G_DORA)}});
    QVERIFY(pedir(m_porta, "GET", "/GetListaRegistros3/10/2").corpo.contains(QString::fromLatin1(G_DORA)));
}

void TstServidor::listaDeContatos()
{
    inserirCliente(1, QStringLiteral("Ana"), QString::fromLatin1(G_ANA), 2, 100);
    // Three attendances: one with no device, one from the caller (device 2), and one from device 3
    // with no DATACONTATO.
    const QString sql = QStringLiteral("INSERT INTO contato (id, idcliente, nome, guid_cliente, guid_contato, id_server, "
                                       "updated, datacontato) VALUES (:id, 1, 'Ana', :gc, :ga, :ids, 100, :d)");
    executar(sql, {{"id", 1}, {"gc", QString::fromLatin1(G_ANA)}, {"ga", QStringLiteral("at-1")}, {"ids", QVariant()}, {"d", QDate(2024, 3, 9)}});
    executar(sql, {{"id", 2}, {"gc", QString::fromLatin1(G_ANA)}, {"ga", QStringLiteral("at-2")}, {"ids", 2}, {"d", QDate(2024, 3, 9)}});
    executar(sql, {{"id", 3}, {"gc", QString::fromLatin1(G_ANA)}, {"ga", QStringLiteral("at-3")}, {"ids", 3}, {"d", QVariant()}});

    Resposta r = pedir(m_porta, "GET", "/GetListaContatos/10/2");
    QCOMPARE(r.status, 200);
    const ordered_json lista = ordered_json::parse(r.corpo.toStdString())["contatos"];
    QStringList guids;
    for (const auto& c : lista)
        guids << QString::fromStdString(c["GUID_CONTATO"].get<std::string>());
    guids.sort();
    QCOMPARE(guids, (QStringList{"at-1", "at-3"}));   // a null device is included, the caller's own is not
    QVERIFY(m_log.Linhas(CanalLog::Aplicacao).contains(QStringLiteral("Contatos: 2")));

    // By client: no attendance without DATACONTATO.
    r = pedir(m_porta, "GET", std::string("/GetListaContatos2/10/") + G_ANA);
    const ordered_json porCliente = ordered_json::parse(r.corpo.toStdString())["contatos"];
    QCOMPARE(int(porCliente.size()), 2);
    for (const auto& c : porCliente)
        QVERIFY(c.contains("DATACONTATO"));
}

// Hostile values stay values: nothing of them becomes SQL text.
void TstServidor::valoresDaRequisicaoSaoParametros()
{
    inserirCliente(1, QStringLiteral("Ana"), QString::fromLatin1(G_ANA), 3, 100);
    // The quotes and parentheses are percent-encoded so that they reach the server intact in the
    // path.
    const std::string aspas = QUrl::toPercentEncoding(QStringLiteral("x') OR ('1'='1")).toStdString();
    QCOMPARE(pedir(m_porta, "GET", "/ConsultaCadastro/" + aspas).corpo, QStringLiteral(R"({"cliente":[{}]})"));
    QCOMPARE(pedir(m_porta, "GET", "/GetListaContatos2/0/" + aspas).corpo, QStringLiteral(R"({"contatos":[]})"));
    // In GetListaRegistros3 the argument must be a number, so the same text ends in 500 instead.
    QCOMPARE(pedir(m_porta, "GET", "/GetListaRegistros3/0/" + aspas).status, 500);
    // The table still has its one row.
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM cliente")), 1);
}

// --------------------------------------------------------------- writing

void TstServidor::clienteInsereEAtualiza()
{
    const QString guid = QStringLiteral("bbbbbbbb-0000-0000-0000-000000000001");
    const QString doc = QStringLiteral(R"({"nome":"José Ação","guid_cliente":"%1","ID_SERVER":2,"DATANASCIMENTO":"1980-03-05","SITUACAO":"Preferencial","UPDATED":10})").arg(guid);
    Resposta r = pedir(m_porta, "POST", "/InsereAtualizaRegistro", formulario(doc), kForm);
    QCOMPARE(r.status, 200);
    // This answer uses "Cliente", "Status" and "Mensagem", capitalised unlike the STATUS/MENSAGEM
    // envelope.
    QCOMPARE(r.corpo, QStringLiteral(R"({"Cliente":"José Ação","Status":"OK","Mensagem":"Cliente atualizado com sucesso"})"));
    QCOMPARE(r.cabecalho("Content-Type"), QStringLiteral("text/html; charset=ISO-8859-1"));
    // The application channel holds, in order: the arguments, the GUID, INCLUINDO for a new row, a
    // single-blank line, and the table confirmation.
    QCOMPARE(m_log.Linhas(CanalLog::Aplicacao),
             (QStringList{QStringLiteral("Insere/Atualiza Registro - Argumentos: ") + doc, QStringLiteral("ID Único do Cliente: ") + guid,
                          QStringLiteral("INCLUINDO: ") + guid, QStringLiteral(" "), QStringLiteral("Tabela CLIENTES atualizada")}));

    // The same client again, through PUT and with the document in the path: the one row is updated.
    m_log.Limpar();
    const QString doc2 = QStringLiteral(R"({"nome":"José Ação","guid_cliente":"%1","CIDADE":"Recife"})").arg(guid);
    // The document travels percent-encoded in the path, with no body and no content type.
    r = pedir(m_porta, "PUT", "/InsereAtualizaRegistro/" + QUrl::toPercentEncoding(doc2).toStdString());
    QCOMPARE(r.status, 200);
    // The second log line now says EDITANDO, since the GUID already exists.
    QCOMPARE(m_log.Linhas(CanalLog::Aplicacao).value(1), QStringLiteral("EDITANDO: ") + guid);
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM cliente WHERE guid_cliente = :g"), {{"g", guid}}), 1);
    QSqlQuery q = m_dm->zcFirebird->Consultar(
        QStringLiteral("SELECT nome, cidade, id_server, datanascimento FROM cliente WHERE guid_cliente = :g"), {{"g", guid}});
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("José Ação"));
    QCOMPARE(q.value(1).toString(), QStringLiteral("Recife"));
    QCOMPARE(q.value(2).toInt(), 2);
    QCOMPARE(q.value(3).toDate(), QDate(1980, 3, 5));   // not in the second document: kept
}

void TstServidor::clienteComValorInvalido_data()
{
    QTest::addColumn<QString>("membros");
    QTest::addColumn<QString>("mensagem");
    // Both an empty date and a JSON null are refused for a date column.
    QTest::newRow("data vazia") << R"("DATANASCIMENTO":"")" << "Valor inválido para o campo 'DATANASCIMENTO'";
    QTest::newRow("data nula") << R"("DATANASCIMENTO":null)" << "Valor inválido para o campo 'DATANASCIMENTO'";
    QTest::newRow("número com texto") << R"("ID_SERVER":"dois")" << "Valor inválido para o campo 'ID_SERVER'";
    // For a column the table lacks, the answer is only expected to contain the column name.
    QTest::newRow("coluna inexistente") << R"("NAOEXISTE":"x")" << "NAOEXISTE";
    // A record rule refuses the save: its message answers the request and stays on the server's thread.
    QTest::newRow("nome vazio recusado pela regra") << R"("NOME":"")" << "Nome do cliente EM BRANCO. Favor corrigir.\rOperação cancelada!";
}

void TstServidor::clienteComValorInvalido()
{
    QFETCH(QString, membros);
    QFETCH(QString, mensagem);
    // Each row adds its members to a valid base document with a name and a GUID.
    const QString doc = QStringLiteral(R"({"nome":"Novo","guid_cliente":"novo-1",%1})").arg(membros);
    const Resposta r = pedir(m_porta, "POST", "/InsereAtualizaRegistro", formulario(doc), kForm);
    // Every row fails with 500 and stores nothing, writes no response line, writes one error line,
    // and records no error message on the desktop side.
    QCOMPARE(r.status, 500);
    QVERIFY2(r.corpo.contains(mensagem), qPrintable(r.corpo));
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM cliente")), 0);
    QVERIFY(m_log.Linhas(CanalLog::Respostas).isEmpty());
    QCOMPARE(m_log.Linhas(CanalLog::Erros).size(), 1);
    QCOMPARE(m_msgs->textos(QStringLiteral("erro")), QStringList());   // no dialog on the desktop's side
    // The listener goes on.
    QCOMPARE(pedir(m_porta, "GET", "/").corpo, kMetodo);
}

void TstServidor::contatoParaClienteDesconhecido()
{
    // The client GUID matches no row, so the attendance is refused and nothing is stored.
    const QString doc = QStringLiteral(R"({"guid_contato":"%1","guid_cliente":"desconhecido","NOME":"X"})").arg(G_AT1);
    const Resposta r = pedir(m_porta, "POST", "/InsereAtualizaContato4", formulario(doc), kForm);
    QCOMPARE(r.status, 500);
    QVERIFY(r.corpo.contains(QLatin1String("desconhecido")));
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM contato")), 0);
}

void TstServidor::contatoComAspasEQuebraDeLinha()
{
    inserirCliente(7, QStringLiteral("Ana"), QString::fromLatin1(G_ANA), 2, 100);
    // Built with ordered_json so that the quotes, CRLF and backslash arrive correctly escaped.
    ordered_json doc;
    doc["guid_contato"] = G_AT1;
    doc["guid_cliente"] = G_ANA;
    doc["NOME"] = "Ana";
    doc["OBSERVACAO"] = "Disse \"até logo\"\r\nVolta \\ amanhã";
    doc["DATACONTATO"] = "2024-03-09";
    doc["HORACONTATO"] = "14:30";
    // Numbers are sent as JSON numbers, to check that the echoed answer keeps their type.
    doc["VALORTOTAL"] = 12.5;
    doc["ID_SERVER"] = 2;
    const QString texto = JsonParaTexto(doc);
    Resposta r = pedir(m_porta, "POST", "/InsereAtualizaContato4", formulario(texto), kForm);
    QCOMPARE(r.status, 200);
    // The answer must itself parse as valid JSON.
    const ordered_json volta = ordered_json::parse(r.corpo.toUtf8().toStdString());   // valid JSON
    ordered_json esperado = doc;
    esperado["STATUS"] = "OK";
    esperado["MENSAGEM"] = "Contato inserido com sucesso";
    QCOMPARE(volta.dump(), esperado.dump());   // members in the order sent, types kept
    QCOMPARE(m_log.Linhas(CanalLog::Aplicacao),
             (QStringList{QStringLiteral("Insere Contato: %1").arg(G_AT1), QStringLiteral("Tabela CONTATOS atualizada")}));

    QSqlQuery q = m_dm->zcFirebird->Consultar(
        QStringLiteral("SELECT idcliente, valortotal, observacao FROM contato WHERE guid_contato = :g"), {{"g", QString::fromLatin1(G_AT1)}});
    QVERIFY(q.next());
    // The client was seeded with id 7, so idcliente 7 shows that the id was looked up from
    // guid_cliente.
    QCOMPARE(q.value(0).toInt(), 7);
    QCOMPARE(q.value(1).toDouble(), 12.5);

    // Reading the row back must give the OBSERVACAO text unchanged, quotes, CRLF and backslash
    // included.
    r = pedir(m_porta, "GET", std::string("/ConsultaContato/") + G_AT1);
    const ordered_json c = ordered_json::parse(r.corpo.toUtf8().toStdString())["contato"][0];
    QCOMPARE(QString::fromStdString(c["OBSERVACAO"].get<std::string>()), QString::fromStdString(doc["OBSERVACAO"].get<std::string>()));

    // Sent again: the same row.
    m_log.Limpar();
    // A second send logs "Atualiza" instead of "Insere" and still leaves one row.
    QCOMPARE(pedir(m_porta, "POST", "/InsereAtualizaContato4", formulario(texto), kForm).status, 200);
    QCOMPARE(m_log.Linhas(CanalLog::Aplicacao).value(0), QStringLiteral("Atualiza Contato: %1").arg(G_AT1));
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM contato")), 1);
}

void TstServidor::contatoCriadoNoDesktopDepoisDoInicio()
{
    inserirCliente(1, QStringLiteral("Ana"), QString::fromLatin1(G_ANA), 2, 100);
    // A row written directly to the table while the server is running, carrying G_AT2.
    executar(QStringLiteral("INSERT INTO contato (id, idcliente, guid_cliente, guid_contato, descricao) VALUES (50, 1, :gc, :ga, 'desktop')"),
             {{"gc", QString::fromLatin1(G_ANA)}, {"ga", QString::fromLatin1(G_AT2)}});
    const QString doc = QStringLiteral(R"({"guid_contato":"%1","guid_cliente":"%2","DESCRICAO":"app"})").arg(G_AT2, G_ANA);
    QCOMPARE(pedir(m_porta, "POST", "/InsereAtualizaContato4", formulario(doc), kForm).status, 200);
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM contato WHERE guid_contato = :g"), {{"g", QString::fromLatin1(G_AT2)}}), 1);
    // The server found row 50 by guid_contato and updated it instead of adding a second row.
    QCOMPARE(m_dm->zcFirebird->ValorUnico(QStringLiteral("SELECT descricao FROM contato WHERE id = 50")).toString(), QStringLiteral("app"));
}

void TstServidor::falhaNoContatoDesfazTransacao()
{
    inserirCliente(1, QStringLiteral("Ana"), QString::fromLatin1(G_ANA), 2, 100);
    const QString ruim = QStringLiteral(R"({"guid_contato":"%1","guid_cliente":"%2","VALORTOTAL":"abc"})").arg(G_AT1, G_ANA);
    Resposta r = pedir(m_porta, "POST", "/InsereAtualizaContato4", formulario(ruim), kForm);
    QCOMPARE(r.status, 500);
    // This failure answers the bare message text, not a JSON envelope.
    QCOMPARE(r.corpo, QStringLiteral("Valor inválido para o campo 'VALORTOTAL'"));
    // The next document gets a transaction of its own and is stored.
    const QString bom = QStringLiteral(R"({"guid_contato":"%1","guid_cliente":"%2","VALORTOTAL":"3,25"})").arg(G_AT1, G_ANA);
    QCOMPARE(pedir(m_porta, "POST", "/InsereAtualizaContato4", formulario(bom), kForm).status, 200);
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM contato")), 1);
    // The comma value "3,25" is stored as 3.25.
    QCOMPARE(m_dm->zcFirebird->ValorUnico(QStringLiteral("SELECT valortotal FROM contato")).toDouble(), 3.25);
}

namespace {

// A client document of about `alvo` bytes of request, sent by `via`: accented values in as many of the
// columns that ConsultaCadastro returns as it takes, then blanks between members (the document stays within
// the 10,000 characters a parameter may hold).
struct DocumentoGrande {
    // The members as sent, before padding, compared member by member after the read-back.
    ordered_json valores;   // member -> value, as stored
    // The serialised document with the blank padding inserted.
    QString texto;
};

std::string percentual(const QString& s) { return QUrl::toPercentEncoding(s).toStdString(); }

// Builds the request for one of three routes and returns its path: "caminho" puts the document in
// the path with no body or type, "consulta" puts it in the jsontxt query with the form type, and
// anything else sends it as a form body.
std::string requisicaoDoDocumento(const QString& via, const QString& doc, std::string* corpo, std::string* tipo)
{
    corpo->clear();
    tipo->clear();
    if (via == QLatin1String("caminho"))
        return "/InsereAtualizaRegistro/" + percentual(doc);
    *tipo = kForm;
    if (via == QLatin1String("consulta"))
        return "/InsereAtualizaRegistro?jsontxt=" + percentual(doc);
    *corpo = formulario(doc);
    return "/InsereAtualizaRegistro";
}

DocumentoGrande documentoGrande(const QString& via, int alvo, const QString& guid)
{
    // The letter pool mixes accented letters with a blank and plain vowels, so values vary in
    // encoded size.
    static const QString kLetras = QStringLiteral("ãéíóúçâêôàüÁÉÍÓÚÇÃÕñÑ aeiou");
    // Each column paired with the most characters it is given.
    const std::pair<const char*, int> colunas[] = {
        {"OBSERVACOES", 250}, {"PREFERENCIAS", 150}, {"EMAIL", 150}, {"CAMPO1", 100}, {"CAMPO2", 100}, {"CAMPO3", 100},
        {"REDESOCIAL1", 100}, {"REDESOCIAL2", 100}, {"IERG", 80}, {"CIDADE", 60}, {"BAIRRO", 50}, {"ENDERECO", 50},
        {"ENDCOMPLEMENTO", 50}, {"GRUPO", 50}, {"ENDNUMERO", 40}, {"ATIVIDADE", 40}, {"APELIDO", 40}, {"ORIGEM", 40},
        {"INDICACAO", 40}, {"SEGMENTO", 30}, {"RENDA", 30}, {"ESCOLARIDADE", 30}, {"DOC_TIPO", 30}, {"DOC_EMISSOR", 30},
        {"TELEFONE", 20}, {"CELULAR", 20}, {"TELEFONETRABALHO", 20}, {"TIPOENDERECO", 20}, {"CPFCNPJ", 20},
        {"PERSONALIDADE", 20}, {"CELULAR2", 20}, {"ESTADOCIVIL", 15}, {"CEP", 10}};
    DocumentoGrande d;
    ordered_json doc;
    // The name carries alvo so that every row writes a different value.
    doc["nome"] = QStringLiteral("José Conceição Ávila %1").arg(alvo).toStdString();
    doc["guid_cliente"] = guid.toStdString();
    // Estimates the request size as the path plus the body, with 200 bytes allowed for headers.
    auto tamanho = [&](const QString& texto) {
        std::string corpo, tipo;
        return int(requisicaoDoDocumento(via, texto, &corpo, &tipo).size() + corpo.size()) + 200;   // + headers
    };
    int semente = 0;
    for (const auto& [coluna, largura] : colunas) {
        const int falta = alvo - tamanho(JsonParaTexto(doc));
        // Columns stop being filled once fewer than 60 bytes are missing.
        if (falta < 60)
            break;
        // With 600 bytes missing, n = min(250, 600/6 - 1) = 99 letters for OBSERVACOES.
        const int n = std::min(largura, falta / 6 - 1);   // an accented letter is 6 bytes percent-encoded
        QString valor;
        for (int i = 0; i < n; ++i)
            valor += kLetras.at((semente + i * 7) % kLetras.size());
        ++semente;
        // A leading "x" and the trim mean a value never starts or ends with a blank and is never
        // empty.
        valor = QStringLiteral("x") + valor.mid(1).trimmed();
        doc[coluna] = valor.toStdString();
    }
    QString texto = JsonParaTexto(doc);
    // The remaining gap is filled with blanks, divided by 3 because a percent-encoded blank takes
    // three bytes.
    const int brancos = std::max(0, (alvo - tamanho(texto)) / 3);
    // The padding goes right after the opening brace, as whitespace between members, so no value
    // changes.
    texto.insert(1, QLatin1Char('\n') + QString(brancos, QLatin1Char(' ')));
    d.valores = doc;
    d.texto = texto;
    return d;
}

} // namespace

void TstServidor::documentosGrandes_data()
{
    QTest::addColumn<QString>("via");
    QTest::addColumn<int>("alvo");
    // Three routes times four sizes give twelve rows, with targets from 4096 to 31744 bytes.
    for (const char* via : {"caminho", "consulta", "formulario"})
        for (int kb : {4, 9, 20, 31})
            QTest::newRow(qPrintable(QStringLiteral("%1, %2 KB").arg(QLatin1String(via)).arg(kb))) << QString::fromLatin1(via) << kb * 1024;
}

// Fault: the listener refused a request line over 8 KB (414) and a form body over 8 KB (413). Documents
// with accents, by path, query string and form body, are stored and read back equal.
void TstServidor::documentosGrandes()
{
    QFETCH(QString, via);
    QFETCH(int, alvo);
    // alvo padded to 12 digits keeps the GUID at 36 characters: 4096 gives a GUID ending in
    // "000000004096".
    const QString guid = QStringLiteral("dddddddd-0000-0000-0000-%1").arg(alvo, 12, 10, QLatin1Char('0'));
    const DocumentoGrande d = documentoGrande(via, alvo, guid);
    // The document must stay within the parameter limit, or the server would truncate it.
    QVERIFY2(d.texto.size() <= kTamanhoMaximoParametro, qPrintable(QString::number(d.texto.size())));
    std::string corpo, tipo;
    const std::string caminho = requisicaoDoDocumento(via, d.texto, &corpo, &tipo);
    const int enviado = int(caminho.size() + corpo.size());
    // The request must land within 10% of the target: for alvo 9216 that is between 8294 and 10137
    // bytes, by integer division.
    QVERIFY2(enviado > alvo * 9 / 10 && enviado < alvo * 11 / 10, qPrintable(QString::number(enviado)));

    const Resposta r = pedir(m_porta, "POST", caminho, corpo, tipo);
    QCOMPARE(r.status, 200);
    QVERIFY2(r.corpo.contains(QStringLiteral("Cliente atualizado com sucesso")), qPrintable(r.corpo.left(300)));

    const Resposta lido = pedir(m_porta, "GET", "/ConsultaCadastro/" + guid.toStdString());
    QCOMPARE(lido.status, 200);
    const ordered_json c = ordered_json::parse(lido.corpo.toUtf8().toStdString())["cliente"][0];
    int comparados = 0;
    for (auto it = d.valores.begin(); it != d.valores.end(); ++it) {
        // Members are sent in lower case ("nome", "guid_cliente") but come back in upper case.
        const std::string membro = QString::fromStdString(it.key()).toUpper().toStdString();
        QVERIFY2(c.contains(membro), membro.c_str());
        QCOMPARE(QString::fromStdString(c[membro].get<std::string>()), QString::fromStdString(it.value().get<std::string>()));
        ++comparados;
    }
    // At least the name, the GUID and one padded column must have been compared.
    QVERIFY(comparados >= 3);
}

void TstServidor::corpoGrandeDemais_data()
{
    QTest::addColumn<int>("tamanho");
    QTest::addColumn<QString>("expect");
    // One byte above 1 MiB, sent without an Expect header.
    QTest::newRow("1 MiB + 1 byte") << 1024 * 1024 + 1 << QString();
    QTest::newRow("2 MiB, esperando 100-continue") << 2 * 1024 * 1024 << QStringLiteral("Expect: 100-continue");
    // An empty Expect header, so the body is sent without waiting for the server's go-ahead.
    QTest::newRow("2 MiB enviados de uma vez") << 2 * 1024 * 1024 << QStringLiteral("Expect:");
}

void TstServidor::corpoGrandeDemais()
{
    QFETCH(int, tamanho);
    QFETCH(QString, expect);
    // "jsontxt=" is 8 bytes, so 8 fewer letters make the body exactly tamanho bytes long.
    const std::string corpo = "jsontxt=" + std::string(size_t(tamanho) - 8, 'a');
    std::vector<std::string> extra;
    if (!expect.isEmpty())
        extra.push_back(expect.toStdString());
    const Resposta r = pedir(m_porta, "POST", "/InsereAtualizaRegistro", corpo, kForm, extra);
    QCOMPARE(r.status, 413);
    QVERIFY2(r.corpo.contains(QLatin1String("grande demais")), qPrintable(r.corpo));
    QCOMPARE(m_log.Linhas(CanalLog::Erros).size(), 1);
    // The error line starts with the request line followed by " : ".
    QVERIFY(m_log.Linhas(CanalLog::Erros).constFirst().startsWith(QStringLiteral("POST /InsereAtualizaRegistro HTTP/1.1 : ")));
    // The listener goes on.
    QCOMPARE(pedir(m_porta, "GET", "/").corpo, kMetodo);
    // No part of the oversized body reached the table.
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM cliente")), 0);
}

// Beyond what a connection may hold (256 KiB) the listener itself refuses the request line; the refusal is
// logged as a failed request and the server goes on.
void TstServidor::linhaDeRequisicaoGrandeDemais()
{
    // A 300 KiB path, above the 256 KiB a connection may hold.
    const Resposta r = pedir(m_porta, "GET", "/ConsultaCadastro/" + std::string(300 * 1024, 'a'));
    QCOMPARE(r.status, 414);
    QCOMPARE(pedir(m_porta, "GET", "/").corpo, kMetodo);
    QCOMPARE(m_log.Linhas(CanalLog::Erros).size(), 1);
    QVERIFY2(m_log.Linhas(CanalLog::Erros).constFirst().contains(QStringLiteral("414")), qPrintable(m_log.Linhas(CanalLog::Erros).join('\n')));
    // The logged refusal must not carry an HTML error page.
    QVERIFY(!m_log.Linhas(CanalLog::Erros).constFirst().contains(QStringLiteral("<html>")));
}

// Fault: the app sends an attendance without "nome"; it was stored with a null NOME, and from then on
// GetListaContatos failed for every device.
void TstServidor::contatoSemNomeLevaONomeDoCliente()
{
    // ID_SERVER 2 on both documents, so device 3 is the one that sees the attendance.
    const QString cliente = QStringLiteral(R"({"nome":"Ana Souza","guid_cliente":"%1","ID_SERVER":2})").arg(G_ANA);
    QCOMPARE(pedir(m_porta, "POST", "/InsereAtualizaRegistro", formulario(cliente), kForm).status, 200);
    const QString contato = QStringLiteral(R"({"guid_contato":"%1","guid_cliente":"%2","datacontato":"2024-03-09","horacontato":"14:30","ID_SERVER":2})")
                                .arg(G_AT1, G_ANA);
    QCOMPARE(pedir(m_porta, "POST", "/InsereAtualizaContato4", formulario(contato), kForm).status, 200);

    // Returns the name of the one listed row, or the status or row count as text, so that a
    // failure message shows what came back.
    auto nomeListado = [this](const char* dispositivo) {
        const Resposta r = pedir(m_porta, "GET", std::string("/GetListaContatos/0/") + dispositivo);
        if (r.status != 200)
            return QStringLiteral("status %1: %2").arg(r.status).arg(r.corpo);
        const ordered_json l = ordered_json::parse(r.corpo.toUtf8().toStdString())["contatos"];
        return l.size() == 1 ? QString::fromStdString(l[0]["NOME"].get<std::string>()) : QStringLiteral("%1 linhas").arg(l.size());
    };
    QCOMPARE(nomeListado("3"), QStringLiteral("Ana Souza"));
    const auto idCliente = m_dm->zcFirebird->ValorUnico(QStringLiteral("SELECT id FROM cliente WHERE guid_cliente = :g"), {{"g", QString::fromLatin1(G_ANA)}});
    // idcliente was resolved from the document's guid_cliente.
    QCOMPARE(m_dm->zcFirebird->ValorUnico(QStringLiteral("SELECT idcliente FROM contato")).toInt(), idCliente.toInt());

    // An update sets it too.
    executar(QStringLiteral("UPDATE contato SET nome = NULL"));
    QCOMPARE(pedir(m_porta, "POST", "/InsereAtualizaContato4", formulario(contato), kForm).status, 200);
    QCOMPARE(nomeListado("3"), QStringLiteral("Ana Souza"));

    // A name in the document still wins.
    const QString comNome = QStringLiteral(R"({"guid_contato":"%1","guid_cliente":"%2","NOME":"Ana pelo app"})").arg(G_AT1, G_ANA);
    QCOMPARE(pedir(m_porta, "POST", "/InsereAtualizaContato4", formulario(comNome), kForm).status, 200);
    QCOMPARE(nomeListado("3"), QStringLiteral("Ana pelo app"));
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM contato")), 1);
}

// Rows made incomplete by hand: a null value goes out as the empty text, a row without its identifier is
// left out (and logged), and the rest of the list still reaches every device.
void TstServidor::linhasIncompletasNaoBloqueiamAsListas()
{
    inserirCliente(1, QStringLiteral("Ana"), QString::fromLatin1(G_ANA), 3, 100);
    inserirCliente(2, QStringLiteral("Beto"), QVariant(), 3, 100);
    inserirCliente(3, QStringLiteral("Caio"), QStringLiteral(""), 3, 100);
    executar(QStringLiteral("UPDATE cliente SET nomesemacento = NULL WHERE id = 1"));
    const QString sql = QStringLiteral("INSERT INTO contato (id, idcliente, nome, guid_cliente, guid_contato, updated) "
                                       "VALUES (:id, 1, :nome, :gc, :ga, 100)");
    executar(sql, {{"id", 1}, {"nome", QVariant()}, {"gc", QString::fromLatin1(G_ANA)}, {"ga", QStringLiteral("at-1")}});
    executar(sql, {{"id", 2}, {"nome", QStringLiteral("Ana")}, {"gc", QString::fromLatin1(G_ANA)}, {"ga", QVariant()}});
    executar(sql, {{"id", 3}, {"nome", QStringLiteral("Ana")}, {"gc", QVariant()}, {"ga", QStringLiteral("at-3")}});
    executar(sql, {{"id", 4}, {"nome", QStringLiteral("Ana")}, {"gc", QString::fromLatin1(G_ANA)}, {"ga", QStringLiteral("at-4")}});

    // Both devices differ from the rows' device 3, so each must get the same answer.
    for (const char* dispositivo : {"2", "4"}) {
        m_log.Limpar();
        Resposta r = pedir(m_porta, "GET", std::string("/GetListaContatos/0/") + dispositivo);
        QCOMPARE(r.status, 200);
        // Ordered by name: the null one first.
        QCOMPARE(r.corpo, QStringLiteral(R"({"contatos":[{"ID":"1","NOME":"","GUID_CLIENTE":"%1","GUID_CONTATO":"at-1"},)"
                                         R"({"ID":"4","NOME":"Ana","GUID_CLIENTE":"%1","GUID_CONTATO":"at-4"}]})").arg(G_ANA));
        QStringList linhas = m_log.Linhas(CanalLog::Aplicacao);
        // Sorted so that the comparison does not depend on the order of the log lines.
        linhas.sort();
        // Contact 2 lacks guid_contato and contact 3 lacks guid_cliente; both are skipped, and
        // each is logged by its id.
        QCOMPARE(linhas, (QStringList{QStringLiteral("Contatos: 2"), QStringLiteral("Registro sem ID Único: 2"),
                                      QStringLiteral("Registro sem ID Único: 3")}));

        r = pedir(m_porta, "GET", std::string("/GetListaRegistros3/0/") + dispositivo);
        QCOMPARE(r.status, 200);
        // Client 2 has a null GUID and client 3 an empty one, so both are skipped; client 1's null
        // NOMESEMACENTO goes out as "".
        QCOMPARE(r.corpo, QStringLiteral(R"({"clientes":[{"ID":"1","NOME":"Ana","NOMESEMACENTO":"","GUID_CLIENTE":"%1"}]})").arg(G_ANA));
        QVERIFY(m_log.Linhas(CanalLog::Aplicacao).contains(QStringLiteral("Registro sem ID Único: 2")));
        QVERIFY(m_log.Linhas(CanalLog::Aplicacao).contains(QStringLiteral("Registro sem ID Único: 3")));
        // Skipped rows are not errors.
        QVERIFY(m_log.Linhas(CanalLog::Erros).isEmpty());
    }
}

// Fault: "Gravar Logs" left the failed requests out of logs_server.txt. Their lines are saved, marked as
// errors, in time order with the application lines.
void TstServidor::logGravadoTemAsFalhas()
{
    QCOMPARE(pedir(m_porta, "POST", "/AtualizaStatus/antes").status, 200);
    const QString doc = QStringLiteral(R"({"guid_contato":"%1","guid_cliente":"desconhecido"})").arg(G_AT1);
    const Resposta falha = pedir(m_porta, "POST", "/InsereAtualizaContato4", formulario(doc), kForm);
    QCOMPARE(falha.status, 500);
    QCOMPARE(pedir(m_porta, "POST", "/AtualizaStatus/depois").status, 200);

    const QString arquivo = m_pasta->caminho(QStringLiteral("logs_server.txt"));
    QVERIFY(m_log.GravarLogs(arquivo));
    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString texto = QString::fromUtf8(f.readAll());
    // An error line is "Erro: ", the request line, " : ", the body of the answer, and CRLF.
    const QString erro = QStringLiteral("Erro: POST /InsereAtualizaContato4 HTTP/1.1 : ") + falha.corpo + QStringLiteral("\r\n");
    // The error line sits between the two status lines, in the order the requests came.
    QVERIFY2(texto.contains(QStringLiteral("Status : antes\r\n") + erro + QStringLiteral("Status : depois\r\n")), qPrintable(texto));
    // Requests and responses come first, as before.
    QVERIFY(texto.indexOf(QStringLiteral("okhttp/teste\r\nPOST /InsereAtualizaContato4 HTTP/1.1")) < texto.indexOf(erro));
}

void TstServidor::autenticacao()
{
    // The credentials are written to the "rede" settings, and LerConfiguracao must read them back
    // with authentication on.
    GravarIni(QStringLiteral("rede"), QStringLiteral("Sincronia"), QStringLiteral("Autenticacao"), QStringLiteral("1"));
    GravarIni(QStringLiteral("rede"), QStringLiteral("Sincronia"), QStringLiteral("Usuario"), QStringLiteral("loja"));
    GravarIni(QStringLiteral("rede"), QStringLiteral("Sincronia"), QStringLiteral("Senha"), QStringLiteral("s3gr3d0"));
    const TServerParams p = TServerParams::LerConfiguracao();
    QVERIFY(p.HasAuthentication);
    m_srv->DefinirParametros(p);
    // QCOMPARE returns early on failure, so the guard restores the server and the setting on every
    // way out of the test.
    const auto desligar = qScopeGuard([this] {
        m_srv->DefinirParametros(TServerParams{});
        GravarIni(QStringLiteral("rede"), QStringLiteral("Sincronia"), QStringLiteral("Autenticacao"), QStringLiteral("0"));
    });
    auto basic = [](const char* cred) {
        return std::vector<std::string>{"Authorization: Basic " + QByteArray(cred).toBase64().toStdString()};
    };
    Resposta r = pedir(m_porta, "GET", "/");
    QCOMPARE(r.status, 401);
    // The realm is sent Latin-1 encoded.
    QCOMPARE(r.cabecalhos.value("www-authenticate"),
             QByteArray("Basic realm=\"") + QStringLiteral("Forneça autenticação").toLatin1() + '"');
    QCOMPARE(pedir(m_porta, "GET", "/", {}, {}, basic("loja:errada")).status, 401);
    QCOMPARE(pedir(m_porta, "GET", "/", {}, {}, basic("loja:s3gr3d0")).corpo, kMetodo);
    // Only the authorised request reaches the request log.
    QVERIFY(m_log.Linhas(CanalLog::Requisicoes).size() == 1);   // refusals are not logged
}

// Fault: Basic authentication took thousands of guesses a second without slowing down, and failures were
// not logged. Each failure is logged with the client's address; after a few, the answers to that address
// wait; after more, it is refused for a while, while the right password still works from another address.
void TstServidor::tentativasDeSenha()
{
    GravarIni(QStringLiteral("rede"), QStringLiteral("Sincronia"), QStringLiteral("Autenticacao"), QStringLiteral("1"));
    GravarIni(QStringLiteral("rede"), QStringLiteral("Sincronia"), QStringLiteral("Usuario"), QStringLiteral("loja"));
    GravarIni(QStringLiteral("rede"), QStringLiteral("Sincronia"), QStringLiteral("Senha"), QStringLiteral("s3gr3d0"));
    m_srv->DefinirParametros(TServerParams::LerConfiguracao());
    // Failures 1 and 2 answer at once, failure 3 onwards waits 600 ms, and the 4th blocks the
    // address for 3 seconds.
    LimitesAutenticacao limites;
    limites.falhasAntesDoAtraso = 2;
    limites.atrasoMs = 600;
    limites.atrasoMaximoMs = 600;
    limites.falhasAntesDoBloqueio = 4;
    limites.bloqueioSegundos = 3;
    m_srv->DefinirLimitesAutenticacao(limites);
    // Limits and parameters go back to their defaults on any exit, so later tests run without
    // authentication.
    const auto desligar = qScopeGuard([this] {
        m_srv->DefinirParametros(TServerParams{});
        m_srv->DefinirLimitesAutenticacao(LimitesAutenticacao{});
        GravarIni(QStringLiteral("rede"), QStringLiteral("Sincronia"), QStringLiteral("Autenticacao"), QStringLiteral("0"));
    });
    const std::vector<std::string> errada{"Authorization: Basic " + QByteArray("loja:chute").toBase64().toStdString()};
    const std::vector<std::string> certa{"Authorization: Basic " + QByteArray("loja:s3gr3d0").toBase64().toStdString()};
    // Two clients with their own loopback source addresses, so the block on one must not touch the
    // other.
    ClienteHttp intruso, outro;
    intruso.definirOrigem("127.0.0.2");
    outro.definirOrigem("127.0.0.3");
    // Counts the error lines naming 127.0.0.2.
    auto falhasLogadas = [this] {
        return m_log.Linhas(CanalLog::Erros).filter(QStringLiteral("Autenticação recusada para 127.0.0.2: usuário ou senha incorretos")).size();
    };

    // A request without credentials is not a guess.
    QCOMPARE(intruso.pedir(m_porta, "GET", "/").status, 401);
    QCOMPARE(falhasLogadas(), 0);
    // Two failures answer at once, each logged with the address.
    QElapsedTimer t;
    t.start();
    QCOMPARE(intruso.pedir(m_porta, "GET", "/", {}, {}, errada).status, 401);
    QCOMPARE(intruso.pedir(m_porta, "GET", "/", {}, {}, errada).status, 401);
    const qint64 semAtraso = t.elapsed();
    QCOMPARE(falhasLogadas(), 2);
    QVERIFY2(m_log.Linhas(CanalLog::Erros).join('\n').contains(QStringLiteral("(2ª falha seguida)")), qPrintable(m_log.Linhas(CanalLog::Erros).join('\n')));
    // From here the answers to that address wait: two more requests take at least two waits.
    t.restart();
    QCOMPARE(intruso.pedir(m_porta, "GET", "/", {}, {}, errada).status, 401);
    QCOMPARE(intruso.pedir(m_porta, "GET", "/", {}, {}, errada).status, 401);
    const qint64 comAtraso = t.elapsed();
    // The two delayed failures must take at least 2 × 600 = 1200 ms together.
    QVERIFY2(comAtraso >= 2 * limites.atrasoMs, qPrintable(QStringLiteral("%1 ms").arg(comAtraso)));
    qInfo("two failures without a wait: %lld ms; two with it: %lld ms", semAtraso, comAtraso);
    // The fourth failure got the address refused, even with the right password.
    QVERIFY(m_log.Linhas(CanalLog::Erros).join('\n').contains(QStringLiteral("Endereço 127.0.0.2 recusado por 3 segundo(s) após 4 falhas")));
    const Resposta recusada = intruso.pedir(m_porta, "GET", "/", {}, {}, certa);
    QCOMPARE(recusada.status, 429);
    // A blocked address is told how many seconds to wait, at least one.
    QVERIFY(recusada.cabecalho("Retry-After").toInt() >= 1);
    // The refused request was not counted as a fifth failure.
    QCOMPARE(falhasLogadas(), 4);
    // Another address with the right password is served meanwhile.
    QCOMPARE(outro.pedir(m_porta, "GET", "/", {}, {}, certa).corpo, kMetodo);
    // A failure from the second address does not block it after a single try.
    QCOMPARE(outro.pedir(m_porta, "GET", "/", {}, {}, errada).status, 401);
    QCOMPARE(outro.pedir(m_porta, "GET", "/", {}, {}, certa).corpo, kMetodo);
    // When the refusal ends, the right password works from that address again.
    QDeadlineTimer prazo(20000);
    Resposta depois;
    while (!prazo.hasExpired()) {
        depois = intruso.pedir(m_porta, "GET", "/", {}, {}, certa);
        if (depois.status != 429)
            break;
        QThread::msleep(200);
    }
    QCOMPARE(depois.corpo, kMetodo);
}

// 32 devices at once, each on its own connection, sending its clients (each twice) and one attendance per
// client without a name, as the app does: every document stored once, and both lists answer afterwards.
void TstServidor::concorrencia()
{
    // 32 × 10 = 320 clients, so 640 client posts and 320 attendance posts.
    constexpr int kDispositivos = 32, kClientes = 10;
    std::atomic<int> falhas{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kDispositivos; ++t) {
        threads.emplace_back([&, t] {
            ClienteHttp http;
            for (int c = 0; c < kClientes; ++c) {
                const QString gc = QStringLiteral("cli-%1-%2").arg(t).arg(c);
                // ID_SERVER is t + 2, never 1, so the final lists, requested as device 1, include
                // every row.
                const QString cliente = QStringLiteral(R"({"nome":"Cliente %1 %2","guid_cliente":"%3","ID_SERVER":%4})").arg(t).arg(c).arg(gc).arg(t + 2);
                for (int vez = 0; vez < 2; ++vez)   // sent twice: still one row
                    if (http.pedir(m_porta, "POST", "/InsereAtualizaRegistro", formulario(cliente), kForm).status != 200)
                        ++falhas;
                const QString contato = QStringLiteral(R"({"guid_contato":"at-%1-%2","guid_cliente":"%3","datacontato":"2024-03-09","ID_SERVER":%4})")
                                            .arg(t).arg(c).arg(gc).arg(t + 2);
                if (http.pedir(m_porta, "POST", "/InsereAtualizaContato4", formulario(contato), kForm).status != 200)
                    ++falhas;
            }
        });
    }
    for (auto& th : threads)
        th.join();
    QCOMPARE(falhas.load(), 0);
    constexpr int kTotal = kDispositivos * kClientes;
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM cliente")), kTotal);
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(DISTINCT guid_cliente) FROM cliente")), kTotal);
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM contato")), kTotal);
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(DISTINCT guid_contato) FROM contato")), kTotal);
    // The join checks that each attendance got its client's id, GUID and name.
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM contato c JOIN cliente k ON k.id = c.idcliente AND k.guid_cliente = c.guid_cliente "
                                   "AND k.nome = c.nome")),
             kTotal);

    // Stamp 0 and device 1 must list all 320 rows.
    const Resposta clientes = pedir(m_porta, "GET", "/GetListaRegistros3/0/1");
    QCOMPARE(clientes.status, 200);
    QCOMPARE(int(ordered_json::parse(clientes.corpo.toUtf8().toStdString())["clientes"].size()), kTotal);
    const Resposta contatos = pedir(m_porta, "GET", "/GetListaContatos/0/1");
    QCOMPARE(contatos.status, 200);
    QCOMPARE(int(ordered_json::parse(contatos.corpo.toUtf8().toStdString())["contatos"].size()), kTotal);
}

// velora-cli sync-server: the same server until SIGTERM.
void TstServidor::linhaDeComando()
{
    int porta = 0;
    {
        // A free port is found by binding a temporary listener, which is closed at the end of the
        // block so the command can take the port.
        QTcpServer livre;
        QVERIFY(livre.listen(QHostAddress::LocalHost, 0));
        porta = int(livre.serverPort());
    }
    // A client without an identifier gets one when the command starts.
    inserirCliente(1, QStringLiteral("Sem GUID"), QVariant(), 2, 100);
    std::atomic<int> rc{-1};
    // rc stays -1 while the command is still running.
    std::thread cli([&] { rc = ExecutarServidorSincronia(porta, QStringLiteral("127.0.0.1")); });
    QElapsedTimer prazo;
    prazo.start();
    Resposta r;
    // Status 0 means no connection yet, so the loop retries until an answer comes, the command
    // ends, or 30 seconds pass.
    while (prazo.elapsed() < 30000 && rc == -1) {
        r = pedir(porta, "POST", "/AtualizaStatus/cli");
        if (r.status != 0)
            break;
        std::this_thread::yield();
    }
    if (rc == -1)
        ::kill(::getpid(), SIGTERM);
    cli.join();
    QCOMPARE(r.corpo, QStringLiteral(R"({"STATUS":"OK","MENSAGEM":"FIM"})"));
    QCOMPARE(rc.load(), 0);
    // With the command ended, nothing accepts connections on that port.
    QCOMPARE(pedir(porta, "GET", "/").status, 0);   // no longer listening
    // The client seeded without a GUID now has a 36-character one.
    QCOMPARE(m_dm->zcFirebird->ValorUnico(QStringLiteral("SELECT CHAR_LENGTH(guid_cliente) FROM cliente WHERE id = 1")).toInt(), 36);
    // A port already taken: exit code 1.
    QCOMPARE(ExecutarServidorSincronia(m_porta, QStringLiteral("127.0.0.1")), 1);
}

// Fault: the sync server set a process-wide mode in which every client saved meanwhile by a desktop screen got
// no GUID (so the phones never saw it). The server's own writes keep what the app sends; the screen's get theirs.
void TstServidor::telaGravaComGuidDuranteSincronia()
{
    // The phone thread posts up to 200 clients while the screen saves 20 of its own through
    // tbCliente.
    std::atomic<bool> parar{false};
    std::atomic<int> gravados{0};
    std::thread telefone([&] {
        for (int i = 0; i < 200 && !parar; ++i) {
            const QString doc = QStringLiteral(R"({"nome":"Do App %1","guid_cliente":"cccccccc-0000-0000-0000-%2"})")
                                    .arg(i)
                                    .arg(i, 12, 10, QLatin1Char('0'));
            if (pedir(m_porta, "POST", "/InsereAtualizaRegistro", formulario(doc), kForm).status == 200)
                ++gravados;
        }
    });
    DataSet* c = m_dm->tbCliente;
    // A query with no rows opens the dataset empty, ready for inserts.
    c->setSQL(QStringLiteral("SELECT * FROM cliente WHERE 1 = 0"));
    c->Close();
    c->Open();
    for (int i = 0; i < 20; ++i) {
        c->Insert();
        c->FieldByName(QStringLiteral("NOME")).setValue(QStringLiteral("Da Tela %1").arg(i));
        c->Post();
    }
    parar = true;
    telefone.join();
    QVERIFY(gravados > 0);
    // Every screen row got a 36-character GUID, and every row the phone stored kept the GUID it
    // sent.
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM cliente WHERE nome STARTING WITH 'Da Tela' AND CHAR_LENGTH(guid_cliente) = 36")), 20);
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM cliente WHERE nome STARTING WITH 'Do App' AND guid_cliente STARTING WITH 'cccccccc'")),
             qint64(gravados));
}

QTEST_GUILESS_MAIN(TstServidor)
#include "tst_servidor.moc"
