// The online sign-up file and its import on a real Firebird store: the encodings (raw and escaped accents,
// UTF-8 or Windows-1252), the member rules (numbers as text, null empty, a later member wins, unknown ones
// ignored), the refusals with their messages (not JSON, not an object, too long by field, a character the
// store cannot keep, a bad birth date, a file over 64 KiB), the summary, a sparse document after a full one,
// the client made by the record rules, the question before a known name or CPF/CNPJ, and the share links.
#include "LojasTeste.h"
#include "Verificacoes.h"
#include "common/Inifile.h"
#include "common/PastaPrograma.h"
#include "sync/CadastroOnline.h"

#include <QFile>
#include <QSqlQuery>
#include <QUrlQuery>
#include <QtTest>

namespace {

// Section of the program's ini file that links() writes Site, WhatsApp and Telegram into; the test
// then expects EnderecoSiteCadastro and the two link builders to give back what was written there.
const QString kSecao = QStringLiteral("CadastroOnline");

// Every member of the table filled.
const char* const kCompleto = R"({
  "nome": "José da Silva", "celular": "(11) 98888-7777", "whatsapp": "11977776666", "telefone": "(11) 3333-4444",
  "telefonetrabalho": "(11) 3555-6666", "email": "jose@exemplo.com.br", "cep": "01310-100",
  "endereco": "Avenida Paulista", "endnumero": "1000", "endcomplemento": "apto 12", "bairro": "Bela Vista",
  "cidade": "São Paulo", "uf": "SP", "sexo": "M", "datanascimento": "15/03/1990", "cpfcnpj": "123.456.789-09",
  "redesocial": "@jose", "observacoes": "Prefere contato à tarde.", "estadocivil": "Casado", "escolaridade": "Superior"
})";

// Columns a document fills, in the table's order, as text (dates ISO).
const char* const kColunas[] = {"NOME", "CELULAR", "REDESOCIAL2", "TELEFONE", "TELEFONETRABALHO", "EMAIL", "CEP", "ENDERECO",
                                "ENDNUMERO", "ENDCOMPLEMENTO", "BAIRRO", "CIDADE", "UF", "SEXO", "DATANASCIMENTO", "CPFCNPJ",
                                "REDESOCIAL1", "OBSERVACOES", "ESTADOCIVIL", "ESCOLARIDADE"};

// Turns one column value into the text that colunas() compares. A QDate becomes ISO, so 15/03/1990
// prints as 1990-03-15. Every other type goes through QVariant::toString, so a NULL text column
// gives "" and shows up as "CELULAR=".
QString texto(const QVariant& v)
{
    // The branch depends on the column's type, not its value. A NULL DATANASCIMENTO still goes
    // through toDate, and an invalid QDate prints as an empty string.
    return v.metaType().id() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate) : v.toString();
}

// A JSON text with one member whose value is given as JSON.
QString membro(const char* nome, const QString& valorJson)
{
    // Builds {"nome": "Ana", "<nome>": <valor>}. The value is inserted as raw JSON, so callers
    // supply the quotes for strings and can also pass null, numbers, objects or arrays. The
    // two-argument arg() substitutes both markers in one pass, so a "%1" inside the value is not
    // expanded again.
    return QStringLiteral(R"({"nome": "Ana", "%1": %2})").arg(QLatin1String(nome), valorJson);
}

// The value of one key of a link's query, decoded.
QString chaveDoLink(const QString& link, const QString& chave)
{
    // StrictMode stops a link with raw invalid characters from being parsed leniently. Taking the
    // query fully encoded and decoding only the item value turns %20, %0A and %C3%AA back into
    // space, newline and ê. An encoded %26 or %3D stays inside its own item instead of splitting
    // it.
    return QUrlQuery(QUrl(link, QUrl::StrictMode).query(QUrl::FullyEncoded)).queryItemValue(chave, QUrl::FullyDecoded);
}
} // namespace

// Each test function gets a fresh Lojas from init() and loses it in cleanup(). The tests put the
// button index for each successive question into msgs.respostas and read every dialog shown back
// from msgs.mensagens.
class TstCadastroOnline : public QObject {
    Q_OBJECT
    std::unique_ptr<Lojas> m;

    // Only valid between init() and cleanup(), because m is reset after every test.
    TdmCliente& dm() { return *m->fb; }
    // Direct SQL access, used to check what the import really stored without going back through
    // the import code.
    Conexao& con() { return *m->fb->zcFirebird; }
    // Taken before and after a confirmation to prove that a refused or abandoned import added no
    // row.
    int totalClientes() { return con().ValorUnico(QStringLiteral("SELECT COUNT(*) FROM cliente")).toInt(); }
    // The filled columns of a client, "COLUNA=valor" each.
    QStringList colunas(int id)
    {
        // An unknown id returns this empty list, so the comparison in the caller fails with a
        // readable diff.
        QStringList r;
        // The :id placeholder is bound by name from the map.
        QSqlQuery q = con().Consultar(QStringLiteral("SELECT * FROM cliente WHERE ID = :id"), {{QStringLiteral("id"), id}});
        if (!q.next())
            return r;
        // Output order follows kColunas. The expected lists in clienteDasRegras and
        // esparsoAposCompleto are written in that order, so adding a column here means extending
        // both.
        for (const char* c : kColunas)
            r << QLatin1String(c) + QLatin1Char('=') + texto(q.value(QLatin1String(c)));
        return r;
    }
    // Writes the bytes exactly as given, with no conversion, so each encoding case reaches
    // LerArquivoCadastro unchanged. The path is returned even if the open failed.
    QString gravar(const QByteArray& bytes, const QString& nome = QStringLiteral("cliente.cad"))
    {
        const QString caminho = m->pasta.caminho(nome);
        QFile f(caminho);
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
        return caminho;
    }
    // On a refusal it logs the message and returns a default DocumentoCadastro. ResumoCadastro
    // still runs, and the summary comparison then fails visibly instead of crashing.
    DocumentoCadastro documento(const QString& json)
    {
        const ResultadoCadastroOnline r = InterpretarCadastro(json);
        if (!r.documento)
            qWarning("refused: %s", qPrintable(r.erro));
        return r.documento.value_or(DocumentoCadastro());
    }

private Q_SLOTS:
    // A new Lojas per test keeps clients and ini values from leaking between cases.
    void init()
    {
        m = std::make_unique<Lojas>();
        // Fails the test at once unless the Firebird store started.
        VERIFICAR_INICIO(m->okFb, m->msgs);
        // Dialogs raised during startup are dropped, so each test sees only its own messages.
        m->msgs.limpar();
    }
    void cleanup() { m.reset(); }

    // ------------------------------------------------------------ reading

    // The name comes out with its "é" however the file wrote it.
    void codificacao_data()
    {
        // Raw file contents, written unchanged by gravar().
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray raw = s(R"({"nome": "José", "bairro": "Sé"})").toUtf8();
        QTest::newRow("raw é, UTF-8") << raw;
        // EF BB BF is the UTF-8 byte order mark; the reader has to accept it in front of the JSON.
        QTest::newRow("raw é, UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF") + raw;
        // 0xE9 on its own is not valid UTF-8, so this row only passes if the reader falls back to
        // Windows-1252.
        QTest::newRow("raw é, Windows-1252") << QByteArray("{\"nome\": \"Jos\xE9\", \"bairro\": \"S\xE9\"}");
        QTest::newRow("escaped é") << QByteArray(R"({"nome": "Jos\u00e9", "bairro": "S\u00E9"})");
        QTest::newRow("escaped é in a Windows-1252 file with a raw one") << QByteArray("{\"nome\": \"Jos\\u00e9\", \"bairro\": \"S\xE9\"}");
    }
    void codificacao()
    {
        QFETCH(QByteArray, bytes);
        const LeituraCadastro lido = LerArquivoCadastro(gravar(bytes));
        QVERIFY2(lido.erro.isEmpty(), qPrintable(lido.erro));
        const ResultadoCadastroOnline r = InterpretarCadastro(lido.texto);
        QVERIFY2(r.documento, qPrintable(r.erro));
        QCOMPARE(r.documento->valor("nome"), s("José"));
        QCOMPARE(r.documento->valor("bairro"), s("Sé"));
        // And so it is stored.
        m->msgs.respostas = {0};
        // Answer 0 accepts the confirmation question. Reading NOME back afterwards shows the
        // accent survives the round trip through the store.
        const ResultadoConfirmacao c = ConfirmarCadastro(dm(), lido.texto);
        QCOMPARE(int(c.situacao), int(ConfirmacaoCadastro::Importado));
        QCOMPARE(con().ValorUnico(QStringLiteral("SELECT NOME FROM cliente WHERE ID = :id"), {{QStringLiteral("id"), c.id}}).toString(),
                 s("José"));
    }

    void membros_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("membro");
        QTest::addColumn<QString>("valor");
        // An unquoted JSON number becomes its digits as text: 1310100 gives "1310100".
        QTest::newRow("number as text") << membro("cep", QStringLiteral("1310100")) << "cep" << "1310100";
        // The decimal keeps its written form, "12.5", and is not reformatted.
        QTest::newRow("decimal number as text") << membro("endnumero", QStringLiteral("12.5")) << "endnumero" << "12.5";
        QTest::newRow("null is empty") << membro("celular", QStringLiteral("null")) << "celular" << "";
        // Renaming the member to "outro" leaves an unknown member and no celular at all.
        QTest::newRow("missing is empty") << membro("celular", QStringLiteral("\"x\"")).replace(QLatin1String("celular"), QLatin1String("outro"))
                                          << "celular" << "";
        // With a repeated key, the later value wins: Bia, not Ana.
        QTest::newRow("a later member replaces an earlier one") << s(R"({"nome": "Ana", "nome": "Bia"})") << "nome" << "Bia";
        QTest::newRow("ends trimmed") << s(R"({"nome": "  Ana Lima \t"})") << "nome" << "Ana Lima";
        // Member names are matched case-sensitively, so "Nome" and "NOME" count as unknown and are
        // ignored.
        QTest::newRow("names compared exactly") << s(R"({"Nome": "X", "NOME": "Y", "nome": "Ana"})") << "nome" << "Ana";
        QTest::newRow("unknown members of any kind ignored") << s(R"({"nome": "Ana", "foto": {"a": [1, 2]}, "tags": [1]})") << "nome" << "Ana";
        QTest::newRow("whatsapp") << membro("whatsapp", QStringLiteral("\"11 97777-6666\"")) << "whatsapp" << "11 97777-6666";
        // A word is reduced to its letter: "Feminino" gives F.
        QTest::newRow("sexo as a word") << membro("sexo", QStringLiteral("\"Feminino\"")) << "sexo" << "F";
        QTest::newRow("sexo in lower case") << membro("sexo", QStringLiteral("\"m\"")) << "sexo" << "M";
        QTest::newRow("estadocivil read") << membro("estadocivil", QStringLiteral("\"Casado\"")) << "estadocivil" << "Casado";
        // UF allows 5 characters, so "ABCDE" fits exactly; the 6-character row in recusas is
        // refused.
        QTest::newRow("a value exactly as long as its column") << membro("uf", QStringLiteral("\"ABCDE\"")) << "uf" << "ABCDE";
    }
    void membros()
    {
        QFETCH(QString, json);
        QFETCH(QString, membro);
        QFETCH(QString, valor);
        const ResultadoCadastroOnline r = InterpretarCadastro(json);
        QVERIFY2(r.documento, qPrintable(r.erro));
        // Besides the value, the next check requires one entry per field in CamposCadastroOnline.
        // Absent and null members therefore still get an empty entry.
        QCOMPARE(r.documento->valores.value(membro), valor);
        QCOMPARE(r.documento->valores.size(), qsizetype(CamposCadastroOnline().size()));
    }

    // Each refusal says what is wrong, and where.
    void recusas_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("mensagem");
        // The column of the character that broke it: "n" could start null, "o" cannot follow.
        QTest::newRow("not JSON") << s("nome: Ana") << s("O arquivo não está no formato de cadastro (JSON inválido na linha 1, coluna 2).\r\r"
                                                       "Verifique se é o arquivo gerado pelo site de cadastro.");
        // The second line, ' "bairro": ', is 11 characters long, so the text ends at column 12 and
        // the error is reported there.
        QTest::newRow("cut short, on its second line") << s("{\"nome\": \"Ana\",\n \"bairro\": ")
                                                       << s("O arquivo não está no formato de cadastro (JSON inválido na linha 2, coluna 12).\r\r"
                                                            "Verifique se é o arquivo gerado pelo site de cadastro.");
        // A top-level array is named "uma lista" and a top-level string "um texto".
        QTest::newRow("an array") << s(R"([{"nome": "Ana"}])")
                                  << s("O arquivo não contém um cadastro: esperado um objeto JSON ({ ... }), encontrado uma lista.");
        QTest::newRow("a string") << s(R"("Ana")") << s("O arquivo não contém um cadastro: esperado um objeto JSON ({ ... }), encontrado um texto.");
        // Text that is only blanks and line breaks gets its own message instead of a JSON
        // position.
        QTest::newRow("empty") << s(" \r\n") << s("O arquivo de cadastro está vazio.");
        QTest::newRow("a member that is an object") << membro("cidade", QStringLiteral("{\"a\": 1}"))
                                                    << s("O campo \"cidade\" do cadastro deveria ser um texto, mas é um objeto.");
        QTest::newRow("a member that is an array") << membro("celular", QStringLiteral("[\"1\", \"2\"]"))
                                                   << s("O campo \"celular\" do cadastro deveria ser um texto, mas é uma lista.");
        // 51 characters against a limit of 50. The message names both the member and its column.
        QTest::newRow("name too long") << s(R"({"nome": "%1"})").arg(QString(51, QLatin1Char('a')))
                                       << s("O campo \"nome\" (NOME) tem 51 caracteres; o máximo é 50.");
        // whatsapp is stored in REDESOCIAL2, so that is the column the message names.
        QTest::newRow("whatsapp too long") << membro("whatsapp", QStringLiteral("\"%1\"").arg(QString(101, QLatin1Char('9'))))
                                           << s("O campo \"whatsapp\" (REDESOCIAL2) tem 101 caracteres; o máximo é 100.");
        // "São Pa" is 6 characters but 7 bytes in UTF-8; the limit of 5 is counted in characters.
        QTest::newRow("uf too long, counted in characters") << membro("uf", s("\"São Pa\""))
                                                            << s("O campo \"uf\" (UF) tem 6 caracteres; o máximo é 5.");
        QTest::newRow("observacoes too long") << membro("observacoes", QStringLiteral("\"%1\"").arg(QString(251, QLatin1Char('x'))))
                                              << s("O campo \"observacoes\" (OBSERVACOES) tem 251 caracteres; o máximo é 250.");
        // The two escapes form one surrogate pair, so the message shows a single character, not
        // two halves.
        QTest::newRow("a character the store cannot keep") << membro("observacoes", QStringLiteral("\"ok \\ud83d\\ude00\""))
                                                           << s("O campo \"observacoes\" (OBSERVACOES) contém o caractere \"😀\", que o banco de dados não aceita.");
        // The euro sign is refused here even though a Windows-1252 file can carry it.
        QTest::newRow("the euro sign of Windows-1252") << membro("cidade", s("\"5 €\""))
                                                       << s("O campo \"cidade\" (CIDADE) contém o caractere \"€\", que o banco de dados não aceita.");
        // An invisible character is shown by its code point, U+0000, instead of being written raw.
        QTest::newRow("a control character") << membro("bairro", QStringLiteral("\"a\\u0000b\""))
                                             << s("O campo \"bairro\" (BAIRRO) contém o caractere \"U+0000\", que o banco de dados não aceita.");
        // The e-mail check has its own message, followed by the rejected value in quotes.
        QTest::newRow("bad e-mail") << membro("email", QStringLiteral("\"ana@\"")) << s("E-mail do cliente INCORRETO!\r\r\"ana@\"");
    }
    void recusas()
    {
        QFETCH(QString, json);
        QFETCH(QString, mensagem);
        const ResultadoCadastroOnline r = InterpretarCadastro(json);
        QVERIFY(!r.documento);
        QCOMPARE(r.erro, mensagem);
        if (json.trimmed().isEmpty())
            return;   // nothing to confirm: "Confirmar" says the file is not loaded
        // Confirming the same text shows that message and stores nothing.
        const int antes = totalClientes();
        // Two answers are queued, so a question, if one were asked, would still get a reply. The
        // check is that the error shown is exactly the parse message.
        m->msgs.respostas = {0, 0};
        QCOMPARE(int(ConfirmarCadastro(dm(), json).situacao), int(ConfirmacaoCadastro::Recusado));
        QCOMPARE(m->msgs.textos(QStringLiteral("erro")), QStringList{mensagem});
        // The row count is unchanged, so a refusal never reaches the insert.
        QCOMPARE(totalClientes(), antes);
    }

    // The store's own column lengths decide; the table's stand in when the store gives none.
    void tamanhoDoBanco()
    {
        // Only fields that have a column and a positive length are checked; for each one the
        // table's length must equal the live schema's.
        for (const CampoCadastroOnline& c : CamposCadastroOnline())
            if (c.coluna && c.tamanho > 0)
                QCOMPARE(dm().GetFieldSize(QStringLiteral("CLIENTE"), QLatin1String(c.coluna)), c.tamanho);
        const QString json = membro("cidade", QStringLiteral("\"Campinas\""));
        // The lookup gives 5 for CIDADE and 0 elsewhere. "Campinas" has 8 characters, so it is
        // refused with the limit taken from the lookup.
        const auto menor = [](const QString& coluna) { return coluna == QLatin1String("CIDADE") ? 5 : 0; };
        QCOMPARE(InterpretarCadastro(json, menor).erro, s("O campo \"cidade\" (CIDADE) tem 8 caracteres; o máximo é 5."));
        // With the lookup giving 0 everywhere, the table's own CIDADE length applies and
        // "Campinas" fits.
        QVERIFY(InterpretarCadastro(json, [](const QString&) { return 0; }).documento);
    }

    void datas_data()
    {
        // Given as JSON text, so the null and plain-number rows are passed without quotes.
        QTest::addColumn<QString>("valor");   // as JSON
        QTest::addColumn<QDate>("data");
        QTest::addColumn<bool>("aceita");
        QTest::newRow("dd/mm/yyyy") << "\"15/03/1990\"" << QDate(1990, 3, 15) << true;
        QTest::newRow("d/m/yyyy") << "\"5/3/1990\"" << QDate(1990, 3, 5) << true;
        QTest::newRow("yyyy-mm-dd") << "\"1990-03-15\"" << QDate(1990, 3, 15) << true;
        QTest::newRow("leap day") << "\"29/02/2000\"" << QDate(2000, 2, 29) << true;
        // An empty or blank string means no date and is accepted, not refused.
        QTest::newRow("empty is no date") << "\"\"" << QDate() << true;
        QTest::newRow("blank is no date") << "\"  \"" << QDate() << true;
        QTest::newRow("null is no date") << "null" << QDate() << true;
        // Well-formed but non-existent days such as 31 February are refused, not rolled over to
        // March.
        QTest::newRow("31 February") << "\"31/02/1990\"" << QDate() << false;
        QTest::newRow("29 February of a common year") << "\"29/02/1990\"" << QDate() << false;
        QTest::newRow("month 13") << "\"1990-13-01\"" << QDate() << false;
        // Only d/m/yyyy with slashes and yyyy-mm-dd with dashes are accepted; swapping the
        // separators is refused.
        QTest::newRow("dashes with the day first") << "\"15-03-1990\"" << QDate() << false;
        QTest::newRow("slashes with the year first") << "\"1990/03/15\"" << QDate() << false;
        QTest::newRow("two-digit year") << "\"15/03/90\"" << QDate() << false;
        QTest::newRow("with a time") << "\"1990-03-15T10:00:00\"" << QDate() << false;
        QTest::newRow("words") << "\"ontem\"" << QDate() << false;
        // Unlike text members, where a number becomes its digits, a number here is refused.
        QTest::newRow("a number") << "19900315" << QDate() << false;
    }
    void datas()
    {
        QFETCH(QString, valor);
        QFETCH(QDate, data);
        QFETCH(bool, aceita);
        const ResultadoCadastroOnline r = InterpretarCadastro(membro("datanascimento", valor));
        QCOMPARE(bool(r.documento), aceita);
        if (!aceita) {
            // Only the start of the message is checked, because the rest quotes the rejected
            // value.
            QVERIFY2(r.erro.startsWith(s("Data de nascimento inválida: \"")), qPrintable(r.erro));
            return;
        }
        QCOMPARE(r.documento->dataNascimento, data);
        m->msgs.respostas = {0};
        // Accepted dates also go through the import, to check what is stored.
        const ResultadoConfirmacao c = ConfirmarCadastro(dm(), membro("datanascimento", valor));
        QCOMPARE(int(c.situacao), int(ConfirmacaoCadastro::Importado));
        const QVariant gravada = con().ValorUnico(QStringLiteral("SELECT DATANASCIMENTO FROM cliente WHERE ID = :id"), {{QStringLiteral("id"), c.id}});
        // A missing date is stored as NULL, not as some fixed placeholder date.
        QCOMPARE(gravada.isNull(), !data.isValid());
        if (data.isValid())
            QCOMPARE(gravada.toDate(), data);
    }

    void arquivo_data()
    {
        QTest::addColumn<int>("tamanho");
        QTest::addColumn<bool>("aceito");
        // 65536 bytes are accepted and 65537 refused, so the limit is inclusive.
        QTest::newRow("64 KiB") << 64 * 1024 << true;
        QTest::newRow("one byte more") << 64 * 1024 + 1 << false;
        QTest::newRow("1 MiB") << 1024 * 1024 << false;
    }
    void arquivo()
    {
        QFETCH(int, tamanho);
        QFETCH(bool, aceito);
        // A valid document padded with blanks to the size.
        QByteArray bytes = R"({"nome": "Ana"})";
        // {"nome": "Ana"} is 15 bytes; for 64 KiB it gets 65521 spaces, and the padding keeps the
        // JSON valid.
        bytes += QByteArray(tamanho - bytes.size(), ' ');
        const QString caminho = gravar(bytes);
        const LeituraCadastro lido = LerArquivoCadastro(caminho);
        if (aceito) {
            QVERIFY2(lido.erro.isEmpty(), qPrintable(lido.erro));
            QVERIFY(InterpretarCadastro(lido.texto).documento);
        } else {
            // An oversized file yields no text at all, not a truncated one.
            QVERIFY(lido.texto.isEmpty());
            // The message quotes the path, so the user can see which file was refused.
            QCOMPARE(lido.erro, s("O arquivo é grande demais para um cadastro (mais de 64 KB):\r%1\r\r"
                                  "Verifique se é o arquivo gerado pelo site de cadastro.").arg(caminho));
        }
    }

    void arquivoAusente()
    {
        // A name that was never written through gravar(), so opening it fails.
        const LeituraCadastro lido = LerArquivoCadastro(m->pasta.caminho(QStringLiteral("nao_existe.cad")));
        QVERIFY(lido.erro.startsWith(s("Não foi possível abrir o arquivo:\r")));
    }

    void resumo_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("resumo");
        // The summary has three lines: the name; celular, whatsapp and e-mail joined by " / "; and
        // the bairro. Telephones and the rest stay out.
        QTest::newRow("full") << s(kCompleto) << s("José da Silva\r(11) 98888-7777 / 11977776666 / jose@exemplo.com.br\rBela Vista");
        QTest::newRow("whatsapp only") << s(R"({"nome": "Ana", "whatsapp": "1199", "bairro": "Centro"})") << s("Ana\r1199\rCentro");
        // The contacts follow a fixed order, not the order in the file, and an empty line is
        // written as a single space.
        QTest::newRow("e-mail and celular, in that order in the file")
            << s(R"({"email": "a@b.com", "celular": "1188", "nome": "Ana"})") << s("Ana\r1188 / a@b.com\r ");
        // cidade does not stand in for a missing bairro; the third line stays blank.
        QTest::newRow("the last member does not take line 2") << s(R"({"nome": "Ana", "celular": "1188", "cidade": "Santos"})")
                                                              << s("Ana\r1188\r ");
        QTest::newRow("name only") << s(R"({"nome": "Ana"})") << s("Ana\r \r ");
    }
    void resumo()
    {
        QFETCH(QString, json);
        QFETCH(QString, resumo);
        QCOMPARE(ResumoCadastro(documento(json)), resumo);
    }

    // ------------------------------------------------------------ import

    void clienteDasRegras()
    {
        // Automatic numbering is switched off for this test.
        GravarIni(kFenlor, QStringLiteral("Config"), QStringLiteral("usarnumeroauto"), QStringLiteral("0"));
        m->msgs.respostas = {0};
        // A single answer, 0, accepts the one confirmation question.
        const ResultadoConfirmacao c = ConfirmarCadastro(dm(), s(kCompleto));
        QCOMPARE(int(c.situacao), int(ConfirmacaoCadastro::Importado));
        QCOMPARE(m->msgs.textos(QStringLiteral("botoes")),
                 QStringList{s("Confirma a importação deste registro?\rJosé da Silva\r(11) 98888-7777 / 11977776666 / jose@exemplo.com.br\rBela Vista")});
        // The confirmation question's default button is the first one.
        QCOMPARE(m->msgs.mensagens.first().padrao, 0);
        QCOMPARE(m->msgs.textos(QStringLiteral("informacao")), QStringList{s("Dados importados!")});
        // Every member in its column; estadocivil and escolaridade keep the new-client defaults.
        QCOMPARE(colunas(c.id), (QStringList{s("NOME=José da Silva"), s("CELULAR=(11) 98888-7777"), s("REDESOCIAL2=11977776666"),
                                             s("TELEFONE=(11) 3333-4444"), s("TELEFONETRABALHO=(11) 3555-6666"),
                                             s("EMAIL=jose@exemplo.com.br"), s("CEP=01310-100"), s("ENDERECO=Avenida Paulista"),
                                             s("ENDNUMERO=1000"), s("ENDCOMPLEMENTO=apto 12"), s("BAIRRO=Bela Vista"),
                                             s("CIDADE=São Paulo"), s("UF=SP"), s("SEXO=M"), s("DATANASCIMENTO=1990-03-15"),
                                             s("CPFCNPJ=123.456.789-09"), s("REDESOCIAL1=@jose"),
                                             s("OBSERVACOES=Prefere contato à tarde."), s("ESTADOCIVIL=Solteiro"),
                                             s("ESCOLARIDADE=Técnico")}));
        // What the record rules add.
        QSqlQuery q = con().Consultar(QStringLiteral("SELECT CODIGO, NOMESEMACENTO, GUID_CLIENTE, ID_SERVER, SITUACAO, UPDATED FROM cliente WHERE ID = :id"),
                                      {{QStringLiteral("id"), c.id}});
        // With automatic numbering off, CODIGO is expected to equal the new ID.
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QString::number(c.id));
        // NOMESEMACENTO is the name with its accents removed.
        QCOMPARE(q.value(1).toString(), s("Jose da Silva"));
        VERIFICAR_GUID(q.value(2));
        // ID_SERVER, SITUACAO and UPDATED are expected to be filled by the record rules, since the
        // document carries none of them.
        QCOMPARE(q.value(3).toInt(), 1);
        QCOMPARE(q.value(4).toString(), s("Efetivo"));
        QVERIFY(q.value(5).toLongLong() > 0);
    }

    // A sparse document after a full one: nothing of the first stays in the second client.
    void esparsoAposCompleto()
    {
        m->msgs.respostas = {0};
        // The full client is stored first, so the check after it catches any value carried over
        // into the next import.
        QCOMPARE(int(ConfirmarCadastro(dm(), s(kCompleto)).situacao), int(ConfirmacaoCadastro::Importado));
        const QString esparso = s(R"({"nome": "Bia Nunes", "bairro": "Centro"})");
        // The summary already shows an empty contact line for the sparse document.
        QCOMPARE(ResumoCadastro(documento(esparso)), s("Bia Nunes\r \rCentro"));
        m->msgs.respostas = {0};
        const ResultadoConfirmacao c = ConfirmarCadastro(dm(), esparso);
        QCOMPARE(int(c.situacao), int(ConfirmacaoCadastro::Importado));
        // Each member the sparse document lacks is empty in its column, and only the two defaults
        // are filled.
        QCOMPARE(colunas(c.id), (QStringList{s("NOME=Bia Nunes"), s("CELULAR="), s("REDESOCIAL2="), s("TELEFONE="),
                                             s("TELEFONETRABALHO="), s("EMAIL="), s("CEP="), s("ENDERECO="), s("ENDNUMERO="),
                                             s("ENDCOMPLEMENTO="), s("BAIRRO=Centro"), s("CIDADE="), s("UF="), s("SEXO="),
                                             s("DATANASCIMENTO="), s("CPFCNPJ="), s("REDESOCIAL1="), s("OBSERVACOES="),
                                             s("ESTADOCIVIL=Solteiro"), s("ESCOLARIDADE=Técnico")}));
    }

    void confirmacao_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QVector<int>>("respostas");
        QTest::addColumn<int>("situacao");
        QTest::addColumn<QStringList>("mensagens");   // "tipo: texto"
        // A null text counts as nothing loaded: no question and no insert, just a notice.
        QTest::newRow("nothing loaded") << QString() << QVector<int>{} << int(ConfirmacaoCadastro::NaoCarregado)
                                        << QStringList{s("notificar: Arquivo não carregado!")};
        QTest::newRow("blank text") << s(" \n ") << QVector<int>{} << int(ConfirmacaoCadastro::NaoCarregado)
                                    << QStringList{s("notificar: Arquivo não carregado!")};
        // Answer 1 is "No"; an empty answer list, in the next row, also ends as Desistiu.
        QTest::newRow("No to the question") << s(R"({"nome": "Ana"})") << QVector<int>{1} << int(ConfirmacaoCadastro::Desistiu)
                                            << QStringList{s("botoes: Confirma a importação deste registro?\rAna\r \r ")};
        QTest::newRow("question dismissed") << s(R"({"nome": "Ana"})") << QVector<int>{} << int(ConfirmacaoCadastro::Desistiu)
                                            << QStringList{s("botoes: Confirma a importação deste registro?\rAna\r \r ")};
        // An empty name still passes parsing. The question is shown with an empty first line, and
        // the save rule refuses afterwards.
        QTest::newRow("empty name refused by the save rule")
            << s(R"({"bairro": "Centro"})") << QVector<int>{0} << int(ConfirmacaoCadastro::Recusado)
            << QStringList{s("botoes: Confirma a importação deste registro?\r\r \rCentro"),
                           s("erro: Nome do cliente EM BRANCO. Favor corrigir.\rOperação cancelada!")};
        // The date is checked while reading the document, so only the error appears and the queued
        // 0 is never used.
        QTest::newRow("bad date refused before any question")
            << membro("datanascimento", QStringLiteral("\"31/02/1990\"")) << QVector<int>{0} << int(ConfirmacaoCadastro::Recusado)
            << QStringList{s("erro: Data de nascimento inválida: \"31/02/1990\".\rUse o formato dd/mm/aaaa ou aaaa-mm-dd.")};
    }
    void confirmacao()
    {
        QFETCH(QString, json);
        QFETCH(QVector<int>, respostas);
        QFETCH(int, situacao);
        QFETCH(QStringList, mensagens);
        // Every row here must leave the number of clients unchanged.
        const int antes = totalClientes();
        m->msgs.respostas = respostas;
        QCOMPARE(int(ConfirmarCadastro(dm(), json).situacao), situacao);
        QStringList vistas;
        // Every recorded dialog is collected in order, so extra or missing messages fail the
        // comparison.
        for (const MensagemGravada& g : m->msgs.mensagens)
            vistas << g.tipo + QStringLiteral(": ") + g.texto;
        QCOMPARE(vistas, mensagens);
        QCOMPARE(totalClientes(), antes);
    }

    // A known name or CPF/CNPJ asks before the insert, "Não" first; only "Sim" stores the client.
    void duplicado_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("pergunta");   // empty: not asked
        QTest::addColumn<int>("resposta");
        QTest::addColumn<bool>("inserido");
        const QString fim = s("\r\rDeseja importar este registro assim mesmo?");
        const QString inicio = s("Já existe no banco de dados um cliente com os mesmos dados:\r");
        // -1, in the next row, stands for the question being dismissed; only 0 leads to an insert.
        QTest::newRow("same name, No") << s(R"({"nome": "Ana Souza"})") << inicio + s("Nome: Ana Souza (código 1)") + fim << 1 << false;
        QTest::newRow("same name, dismissed") << s(R"({"nome": "Ana Souza"})") << inicio + s("Nome: Ana Souza (código 1)") + fim << -1 << false;
        QTest::newRow("same name, Yes") << s(R"({"nome": "Ana Souza"})") << inicio + s("Nome: Ana Souza (código 1)") + fim << 0 << true;
        // The name match ignores case.
        QTest::newRow("same name in other case") << s(R"({"nome": "ANA SOUZA"})") << inicio + s("Nome: Ana Souza (código 1)") + fim << 1 << false;
        // The CPF match ignores punctuation: 12345678909 matches the stored 123.456.789-09.
        QTest::newRow("same CPF, other punctuation") << s(R"({"nome": "Ana S.", "cpfcnpj": "12345678909"})")
                                                     << inicio + s("CPF/CNPJ: 123.456.789-09 (Ana Souza)") + fim << 1 << false;
        // A numeric CPF becomes text and is compared the same way; answering 0 inserts it.
        QTest::newRow("same CPF as a number") << s(R"({"nome": "Ana S.", "cpfcnpj": 12345678909})")
                                              << inicio + s("CPF/CNPJ: 123.456.789-09 (Ana Souza)") + fim << 0 << true;
        QTest::newRow("both") << s(R"({"nome": "Ana Souza", "cpfcnpj": "123.456.789-09"})")
                              << inicio + s("Nome: Ana Souza (código 1)\rCPF/CNPJ: 123.456.789-09 (Ana Souza)") + fim << 1 << false;
        // When nothing matches, no duplicate question is asked and the second message is the
        // success notice.
        QTest::newRow("other name and CPF") << s(R"({"nome": "Bia Lima", "cpfcnpj": "987.654.321-00"})") << QString() << 0 << true;
    }
    void duplicado()
    {
        QFETCH(QString, json);
        QFETCH(QString, pergunta);
        QFETCH(int, resposta);
        QFETCH(bool, inserido);
        GravarIni(kFenlor, QStringLiteral("Config"), QStringLiteral("usarnumeroauto"), QStringLiteral("1"));
        GravarIni(kFenlor, QStringLiteral("Config"), QStringLiteral("numeroauto"), QStringLiteral("0"));
        m->msgs.respostas = {0};
        // Seeds one client through the import itself, so it gets code 1 as the question text
        // expects.
        QCOMPARE(int(ConfirmarCadastro(dm(), s(R"({"nome": "Ana Souza", "cpfcnpj": "1234567890"})")).situacao),
                 int(ConfirmacaoCadastro::Importado));
        // The table holds only the seeded client, so this UPDATE gives it the formatted CPF that
        // the rows are matched against.
        con().Executar(QStringLiteral("UPDATE cliente SET CPFCNPJ = '123.456.789-09'"));
        // Clearing the messages makes g[0] the new confirmation question.
        m->msgs.limpar();
        // The first answer accepts the confirmation question; the second answers the duplicate
        // question.
        m->msgs.respostas = {0, resposta};
        const ResultadoConfirmacao c = ConfirmarCadastro(dm(), json);
        QCOMPARE(c.situacao == ConfirmacaoCadastro::Importado, inserido);
        // The seeded client is always there, so there are 2 rows after an insert and 1 otherwise.
        QCOMPARE(totalClientes(), inserido ? 2 : 1);
        const QVector<MensagemGravada>& g = m->msgs.mensagens;
        QVERIFY(g.size() >= 2);
        QVERIFY(g[0].texto.startsWith(s("Confirma a importação deste registro?\r")));
        if (pergunta.isEmpty()) {
            QCOMPARE(g[1].texto, s("Dados importados!"));
            return;
        }
        QCOMPARE(g[1].texto, pergunta);
        QCOMPARE(g[1].titulo, s("Confirmar"));
        QCOMPARE(g[1].legendas, (QStringList{s("&Sim"), s("&Não")}));
        // The default button is index 1, "Não", so pressing Enter does not insert.
        QCOMPARE(g[1].padrao, 1);
    }

    // ------------------------------------------------------------ invitation

    void convites()
    {
        // A fresh store has no CadastroOnline values, so the built-in site is used.
        const QString site = EnderecoSiteCadastro();
        QCOMPARE(site, s("https://www.velora.com.br/cadastro"));
        // The site stands between "\n" line breaks, which the WhatsApp link below carries as %0A.
        QCOMPARE(ConviteCadastro(site), s("Por favor, preencha seus dados neste site, gere o arquivo e me envie para dar continuidade ao "
                                          "cadastro: \nhttps://www.velora.com.br/cadastro\n Agradecemos pela preferência."));
        // The WhatsApp link of the defaults, byte for byte.
        QCOMPARE(LinkWhatsApp(site),
                 s("https://wa.me/?text=Por%20favor%2C%20preencha%20seus%20dados%20neste%20site%2C%20gere%20o%20arquivo%20e%20me%20"
                   "envie%20para%20dar%20continuidade%20ao%20cadastro%3A%20%0Ahttps%3A%2F%2Fwww.velora.com.br%2Fcadastro%0A%20"
                   "Agradecemos%20pela%20prefer%C3%AAncia."));
        // Telegram gets the site in its own url key, before the text.
        const QString telegram = LinkTelegram(site);
        QVERIFY2(telegram.startsWith(s("https://t.me/share/url?url=https%3A%2F%2Fwww.velora.com.br%2Fcadastro&text=Por%20favor")),
                 qPrintable(telegram));
        // The Telegram text is ConviteTelegram, not ConviteCadastro, because the site travels
        // separately in url.
        QCOMPARE(chaveDoLink(telegram, QStringLiteral("text")), ConviteTelegram());
    }

    void links_data()
    {
        QTest::addColumn<QString>("site");        // CadastroOnline/Site as stored
        QTest::addColumn<QString>("whatsapp");    // CadastroOnline/WhatsApp as stored
        QTest::addColumn<QString>("telegram");
        QTest::addColumn<QString>("siteUsado");
        QTest::addColumn<QString>("inicioWhatsApp");
        QTest::addColumn<QString>("inicioTelegram");
        // Empty stored values fall back to the built-in site and templates.
        QTest::newRow("defaults") << QString() << QString() << QString() << s("https://www.velora.com.br/cadastro")
                                  << s("https://wa.me/?text=") << s("https://t.me/share/url?url=https%3A%2F%2Fwww.velora.com.br%2Fcadastro&text=");
        // The site is kept as written. Inside Telegram's url key its ?, =, & and ã become %3F,
        // %3D, %26 and %C3%A3, so they do not split the outer query.
        QTest::newRow("a site with a query and accents")
            << s("https://exemplo.com.br/cadastro?loja=12&nome=Pão") << QString() << QString() << s("https://exemplo.com.br/cadastro?loja=12&nome=Pão")
            << s("https://wa.me/?text=") << s("https://t.me/share/url?url=https%3A%2F%2Fexemplo.com.br%2Fcadastro%3Floja%3D12%26nome%3DP%C3%A3o&text=");
        // A stored template keeps its own base. WhatsApp's phone= gets &text= appended, and
        // Telegram's text and url keep their order but get new values.
        QTest::newRow("templates of our own, keys missing or in another order")
            << s("http://127.0.0.1:8000/c") << s("https://api.whatsapp.com/send?phone=") << s("https://t.me/share?text=x&url=y")
            << s("http://127.0.0.1:8000/c") << s("https://api.whatsapp.com/send?phone=&text=")
            << s("https://t.me/share?text=Por%20favor");
        // A site or template that is not http or https is replaced by the defaults.
        QTest::newRow("not http(s): the defaults")
            << s("javascript:alert(1)") << s("file:///etc/passwd?text=") << s("tg://msg_url?url=&text=")
            << s("https://www.velora.com.br/cadastro") << s("https://wa.me/?text=") << s("https://t.me/share/url?url=https%3A%2F%2F");
    }
    void links()
    {
        QFETCH(QString, site);
        QFETCH(QString, whatsapp);
        QFETCH(QString, telegram);
        QFETCH(QString, siteUsado);
        QFETCH(QString, inicioWhatsApp);
        QFETCH(QString, inicioTelegram);
        // The three values are written before any call that reads them.
        GravarIni(kFenlor, kSecao, QStringLiteral("Site"), site);
        GravarIni(kFenlor, kSecao, QStringLiteral("WhatsApp"), whatsapp);
        GravarIni(kFenlor, kSecao, QStringLiteral("Telegram"), telegram);
        QCOMPARE(EnderecoSiteCadastro(), siteUsado);
        const QString w = LinkWhatsApp(siteUsado), t = LinkTelegram(siteUsado);
        QVERIFY2(w.startsWith(inicioWhatsApp), qPrintable(w));
        QVERIFY2(t.startsWith(inicioTelegram), qPrintable(t));
        // Nothing raw travels: the values come back whole from the encoded links.
        for (const QString& l : {w, t}) {
            // No raw space, newline or carriage return may remain in either link.
            QVERIFY2(!l.contains(QLatin1Char(' ')) && !l.contains(QLatin1Char('\n')) && !l.contains(QLatin1Char('\r')), qPrintable(l));
            QVERIFY(QUrl(l, QUrl::StrictMode).isValid());
        }
        QCOMPARE(chaveDoLink(w, QStringLiteral("text")), ConviteCadastro(siteUsado));
        QCOMPARE(chaveDoLink(t, QStringLiteral("text")), ConviteTelegram());
        // The url key decodes back to exactly the site in use, query and accents included.
        QCOMPARE(chaveDoLink(t, QStringLiteral("url")), siteUsado);
        // Exactly two keys remain, so a template's placeholder values are replaced, not
        // duplicated.
        QCOMPARE(QUrlQuery(QUrl(t).query(QUrl::FullyEncoded)).queryItems().size(), 2);
    }
};

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TstCadastroOnline)
#include "tst_cadastro_online.moc"
