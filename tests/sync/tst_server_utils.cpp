// URL and parameter parsing, the error envelope and the value conversions of the sync documents.
#include "sync/ServerUtils.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QtTest>

class TstServerUtils : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void parseRESTURL_data();
    void parseRESTURL();
    void parseWebFormsParams_data();
    void parseWebFormsParams();
    void parametrosDaRequisicao_data();
    void parametrosDaRequisicao();
    void envelopes();
    void textoDeSaida_data();
    void textoDeSaida();
    void conversaoDeEntrada_data();
    void conversaoDeEntrada();
    void entradaInvalida_data();
    void entradaInvalida();
    void membrosDoDocumento();
    void jsonDeSaidaValido();
    void autenticacaoBasic();
};

void TstServerUtils::parseRESTURL_data()
{
    QTest::addColumn<QString>("caminho");
    QTest::addColumn<QStringList>("esperado");
    // The root path yields one empty segment, while "*" (no slash at all) yields an empty list;
    // every other row starts after the leading slash and splits on '/'.
    QTest::newRow("raiz") << "/" << QStringList{""};
    QTest::newRow("tres segmentos") << "/GetListaRegistros3/0/2" << QStringList{"GetListaRegistros3", "0", "2"};
    // A trailing slash leaves an empty last segment in the list, so "/GetListaContatos/0/3/" gives
    // four items.
    QTest::newRow("barra final") << "/GetListaContatos/0/3/" << QStringList{"GetListaContatos", "0", "3", ""};
    // %2F is decoded only after splitting, so it becomes a slash inside the argument instead of
    // starting a new segment.
    QTest::newRow("barra escapada fica no argumento") << "/ConsultaCadastro/a%2Fb" << QStringList{"ConsultaCadastro", "a/b"};
    // The path's raw bytes arrive as ISO-8859-1 text; escapes are UTF-8.
    QTest::newRow("utf-8") << "/AtualizaStatus/Jos%C3%A9%20A" << QStringList{"AtualizaStatus", QStringLiteral("José A")};
    // In a path, '+' stays a plus; only the form and query decoding of ParametrosRequisicao turns
    // it into a blank.
    QTest::newRow("mais fica mais") << "/AtualizaStatus/a+b" << QStringList{"AtualizaStatus", "a+b"};
    // A '%' without two hex digits after it is kept as literal text rather than rejected.
    QTest::newRow("escape incompleto") << "/AtualizaStatus/100%" << QStringList{"AtualizaStatus", "100%"};
    QTest::newRow("sem barra") << "*" << QStringList{};
}

void TstServerUtils::parseRESTURL()
{
    QFETCH(QString, caminho);
    QFETCH(QStringList, esperado);
    QCOMPARE(TServerUtils::ParseRESTURL(caminho), esperado);
}

void TstServerUtils::parseWebFormsParams_data()
{
    QTest::addColumn<QStringList>("params");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QStringList>("esperado");
    // Each "name=value" line contributes only its value, appended after the first segment of the
    // URL.
    QTest::newRow("nome ignorado") << QStringList{"guid=x"} << "/ConsultaCadastro" << QStringList{"ConsultaCadastro", "x"};
    // Only the first URL segment survives; "0" and "2" are dropped, and the form values take their
    // place.
    QTest::newRow("so o primeiro segmento") << QStringList{"a=1"} << "/GetListaRegistros3/0/2" << QStringList{"GetListaRegistros3", "1"};
    // The first segment is taken verbatim, so "%41" stays encoded, unlike ParseRESTURL.
    QTest::newRow("primeiro segmento sem decodificar") << QStringList{"a=1"} << "/Consulta%41" << QStringList{"Consulta%41", "1"};
    // A line without '=' is kept whole, and a line is split at its first '=' only, so "b=c=d"
    // gives "c=d".
    QTest::newRow("linha sem igual") << QStringList{"solto", "b=c=d"} << "/X" << QStringList{"X", "solto", "c=d"};
    // Values keep the order of the list and are not sorted by name.
    QTest::newRow("ordem da lista") << QStringList{"z=2", "a=1"} << "/X" << QStringList{"X", "2", "1"};
}

void TstServerUtils::parseWebFormsParams()
{
    QFETCH(QStringList, params);
    QFETCH(QString, url);
    QFETCH(QStringList, esperado);
    QCOMPARE(TServerUtils::ParseWebFormsParams(params, url), esperado);
}

void TstServerUtils::parametrosDaRequisicao_data()
{
    QTest::addColumn<QByteArray>("consulta");
    QTest::addColumn<QByteArray>("corpo");
    QTest::addColumn<QByteArray>("tipo");
    QTest::addColumn<QStringList>("esperado");
    // Body fields come before query fields: query "q=1" with body "f=2&g=3" gives f=2, g=3, q=1,
    // still as "name=value" text.
    QTest::newRow("corpo antes da consulta") << QByteArray("q=1") << QByteArray("f=2&g=3")
                                             << QByteArray("application/x-www-form-urlencoded") << QStringList{"f=2", "g=3", "q=1"};
    // The body is read only for a form content type, so a JSON body contributes nothing.
    QTest::newRow("corpo json nao e lido") << QByteArray() << QByteArray("{\"a\":1}") << QByteArray("application/json")
                                           << QStringList{};
    // With no charset, '+' becomes a blank and %E9 is decoded as one Latin-1 byte.
    QTest::newRow("mais e escapes latin-1") << QByteArray("n=Jos%E9+da+Silva") << QByteArray() << QByteArray()
                                            << QStringList{QStringLiteral("n=José da Silva")};
    // A charset=UTF-8 parameter on the content type switches escape decoding to UTF-8, so the two
    // bytes %C3%A9 give one letter.
    QTest::newRow("escapes utf-8 pelo charset") << QByteArray() << QByteArray("n=Jos%C3%A9")
                                                << QByteArray("application/x-www-form-urlencoded; charset=UTF-8")
                                                << QStringList{QStringLiteral("n=José")};
    // Empty fields from leading, doubled or trailing '&' are dropped.
    QTest::newRow("campos vazios") << QByteArray("&a=1&&") << QByteArray() << QByteArray() << QStringList{"a=1"};
}

void TstServerUtils::parametrosDaRequisicao()
{
    QFETCH(QByteArray, consulta);
    QFETCH(QByteArray, corpo);
    QFETCH(QByteArray, tipo);
    QFETCH(QStringList, esperado);
    QCOMPARE(TServerUtils::ParametrosRequisicao(consulta, corpo, tipo), esperado);
}

void TstServerUtils::envelopes()
{
    // STATUS is written as a quoted string, and accented text goes out unescaped.
    QCOMPARE(TServerUtils::Result2JSON({-2, QStringLiteral("Método não encontrado")}),
             QStringLiteral(R"({"STATUS":"-2","MENSAGEM":"Método não encontrado"})"));
    QCOMPARE(TServerUtils::Result2JSON({-1, QStringLiteral("Total de argumentos menor que o esperado")}),
             QStringLiteral(R"({"STATUS":"-1","MENSAGEM":"Total de argumentos menor que o esperado"})"));
    // A parameter value is cut at 10,000 characters.
    const QString longo(kTamanhoMaximoParametro + 5, QLatin1Char('x'));
    // Element 0 is the method name "M", so element 1 is the truncated value:
    // kTamanhoMaximoParametro + 5 characters in, exactly kTamanhoMaximoParametro out.
    QCOMPARE(TServerUtils::ParseWebFormsParams({QStringLiteral("j=") + longo}, QStringLiteral("/M")).at(1).size(),
             kTamanhoMaximoParametro);
}

void TstServerUtils::textoDeSaida_data()
{
    QTest::addColumn<QVariant>("valor");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("texto") << QVariant(QStringLiteral("Ação")) << QStringLiteral("Ação");
    QTest::newRow("inteiro") << QVariant(42) << "42";
    QTest::newRow("bigint") << QVariant(qint64(1710005400000)) << "1710005400000";
    // Output decimals use a comma, and a whole double such as 100.0 prints with no fraction.
    QTest::newRow("decimal com virgula") << QVariant(12.5) << "12,5";
    QTest::newRow("decimal inteiro") << QVariant(100.0) << "100";
    // Dates go out as dd/MM/yyyy and times as hh:mm:ss, with seconds added to 14:30.
    QTest::newRow("data") << QVariant(QDate(2026, 12, 25)) << "25/12/2026";
    QTest::newRow("hora") << QVariant(QTime(14, 30)) << "14:30:00";
    QTest::newRow("data e hora") << QVariant(QDateTime(QDate(2026, 12, 25), QTime(14, 30))) << "25/12/2026 14:30:00";
    // A date-time at midnight prints as the date alone.
    QTest::newRow("data-hora sem hora") << QVariant(QDateTime(QDate(2026, 12, 25), QTime(0, 0))) << "25/12/2026";
    // A date-time whose date part is 1899-12-30 prints as the time alone.
    QTest::newRow("data-hora so hora") << QVariant(QDateTime(QDate(1899, 12, 30), QTime(14, 30))) << "14:30:00";
}

void TstServerUtils::textoDeSaida()
{
    QFETCH(QVariant, valor);
    QFETCH(QString, esperado);
    QCOMPARE(TextoValorSaida(valor), esperado);
}

void TstServerUtils::conversaoDeEntrada_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QVariant>("esperado");
    // Input dates are accepted in ISO form, in dd/MM/yyyy, and as a bare day count; all three rows
    // expect the same date.
    QTest::newRow("data iso") << "1980-03-05" << int(QMetaType::QDate) << QVariant(QDate(1980, 3, 5));
    QTest::newRow("data br") << "05/03/1980" << int(QMetaType::QDate) << QVariant(QDate(1980, 3, 5));
    QTest::newRow("data em dias") << "29285" << int(QMetaType::QDate) << QVariant(QDate(1980, 3, 5));
    QTest::newRow("hora") << "14:30" << int(QMetaType::QTime) << QVariant(QTime(14, 30));
    QTest::newRow("data e hora") << "2024-03-09 14:30:45" << int(QMetaType::QDateTime)
                                 << QVariant(QDateTime(QDate(2024, 3, 9), QTime(14, 30, 45)));
    // Surrounding blanks are trimmed before an integer is parsed.
    QTest::newRow("inteiro") << " 2 " << int(QMetaType::Int) << QVariant(2);
    QTest::newRow("bigint") << "1710005400000" << int(QMetaType::LongLong) << QVariant(qint64(1710005400000));
    // Input decimals need a comma, matching the output format.
    QTest::newRow("decimal com virgula") << "12,5" << int(QMetaType::Double) << QVariant(12.5);
    // An empty text for a string column stays an empty string, while an empty date or integer is
    // rejected in entradaInvalida_data.
    QTest::newRow("texto vazio fica vazio") << "" << int(QMetaType::QString) << QVariant(QString(""));
}

void TstServerUtils::conversaoDeEntrada()
{
    QFETCH(QString, texto);
    QFETCH(int, tipo);
    QFETCH(QVariant, esperado);
    // The third argument is the field name, which ConverterEntrada puts into its error message.
    QCOMPARE(ConverterEntrada(texto, QMetaType(tipo), QStringLiteral("X")), esperado);
}

void TstServerUtils::entradaInvalida_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("tipo");
    QTest::newRow("data vazia") << "" << int(QMetaType::QDate);
    QTest::newRow("data torta") << "1980-13-45" << int(QMetaType::QDate);
    QTest::newRow("inteiro vazio") << "" << int(QMetaType::Int);
    // A comma is refused for an integer column.
    QTest::newRow("inteiro com virgula") << "12,5" << int(QMetaType::Int);
    // 9999999999 exceeds the 32-bit range of QMetaType::Int, so it is refused instead of wrapping.
    QTest::newRow("inteiro grande demais") << "9999999999" << int(QMetaType::Int);
    // A point is refused as a decimal separator; only the comma is accepted.
    QTest::newRow("decimal com ponto") << "12.5" << int(QMetaType::Double);
    QTest::newRow("hora torta") << "25:99" << int(QMetaType::QTime);
}

void TstServerUtils::entradaInvalida()
{
    QFETCH(QString, texto);
    QFETCH(int, tipo);
    // Returning normally reaches QFAIL, so each row passes only if ErroServidor is thrown with the
    // field name in quotes.
    try {
        ConverterEntrada(texto, QMetaType(tipo), QStringLiteral("DATANASCIMENTO"));
        QFAIL("aceitou um valor inválido");
    } catch (const ErroServidor& e) {
        QCOMPARE(e.mensagem, QStringLiteral("Valor inválido para o campo 'DATANASCIMENTO'"));
    }
}

void TstServerUtils::membrosDoDocumento()
{
    // The document mixes every JSON kind, so one parse covers each branch of TextoDeMembro.
    const ordered_json doc = TextoParaJsonObjeto(QStringLiteral(
        R"({"s":"Ação","i":7,"f":12.5,"g":123456789012345,"t":true,"n":null,"o":{"a":1},"a":[1]})"));
    QCOMPARE(TextoDeMembro(doc["s"]), QStringLiteral("Ação"));
    QCOMPARE(TextoDeMembro(doc["i"]), QStringLiteral("7"));
    // A floating member is rendered with a decimal comma.
    QCOMPARE(TextoDeMembro(doc["f"]), QStringLiteral("12,5"));
    // A 15-digit integer is written whole, with no exponent and no rounding.
    QCOMPARE(TextoDeMembro(doc["g"]), QStringLiteral("123456789012345"));
    // Booleans, null, objects and arrays all give an empty QString rather than their JSON text.
    for (const char* vazio : {"t", "n", "o", "a"})
        QCOMPARE(TextoDeMembro(doc[vazio]), QString());
    // Text that parses to something other than an object is refused, as is truncated text.
    QVERIFY_THROWS_EXCEPTION(ErroServidor, TextoParaJsonObjeto(QStringLiteral("[1,2]")));
    QVERIFY_THROWS_EXCEPTION(ErroServidor, TextoParaJsonObjeto(QStringLiteral("{\"a\":")));
    // A required member that is absent throws instead of returning an empty value.
    QVERIFY_THROWS_EXCEPTION(ErroServidor, MembroObrigatorio(doc, "guid_cliente"));
}

// The writer escapes what a standard parser requires, and keeps member order and accents.
void TstServerUtils::jsonDeSaidaValido()
{
    ordered_json j;
    // The value holds a quote, a backslash, CR, LF, a tab and control byte 0x01, which the parser
    // must see escaped.
    j["Z"] = "aspas \" barra \\ linha\r\nfim\ttab\x01";
    j["A"] = QStringLiteral("ação").toStdString();
    const QString texto = JsonParaTexto(j);
    // CR and LF are written as escapes, so the whole document stays on one line.
    QVERIFY(!texto.contains(QLatin1Char('\n')));
    // "Z" was inserted before "A" and is still first, so members are not sorted.
    QVERIFY(texto.startsWith(QStringLiteral(R"({"Z":)")));
    QVERIFY(texto.endsWith(QStringLiteral(R"("A":"ação"})")));
    // A standard parser reading the output back gets the same bytes, control character included.
    const ordered_json volta = ordered_json::parse(texto.toStdString());
    QCOMPARE(volta["Z"].get<std::string>(), j["Z"].get<std::string>());
}

void TstServerUtils::autenticacaoBasic()
{
    TServerParams p;
    // A default TServerParams has authentication off, so even an absent header passes.
    QVERIFY(p.Autorizado(QByteArray()));   // off by default
    p.HasAuthentication = true;
    // With authentication on and no user set, empty credentials (":") do not match.
    QVERIFY(!p.Autorizado("Basic " + QByteArray(":").toBase64()));   // on without a user: nobody
    p.UserName = QStringLiteral("ana");
    p.Password = QStringLiteral("s3nh@");
    // Only the exact "user:password" pair passes; a wrong password or a wrong user is refused.
    QVERIFY(p.Autorizado("Basic " + QByteArray("ana:s3nh@").toBase64()));
    QVERIFY(!p.Autorizado("Basic " + QByteArray("ana:errada").toBase64()));
    QVERIFY(!p.Autorizado("Basic " + QByteArray("bia:s3nh@").toBase64()));
    QVERIFY(!p.Autorizado(QByteArray()));
    // A header that is not valid base64 is refused.
    QVERIFY(!p.Autorizado("Basic %%%"));
}

// The runner needs no GUI application object.
QTEST_GUILESS_MAIN(TstServerUtils)
#include "tst_server_utils.moc"
