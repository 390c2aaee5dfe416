/*
 * Tests the text helpers with pt_BR as the default locale, set in initTestCase; this is why
 * FormataBytes is expected to use a decimal comma. limpeza is a single table-driven test that
 * picks the helper by the name in its funcao column, so a new helper needs both data rows and a
 * dispatch branch. The other tests cover the full accent table, e-mail validation, month names,
 * exact list lookup and byte-size formatting.
 */
#include "common/Funcoes.h"

#include <QLocale>
#include <QtTest>

class TestFuncoesTexto : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }

    void limpeza_data();
    void limpeza();
    void removeAcentosTabelaCompleta();
    void validaEmail_data();
    void validaEmail();
    void nomeMes_data();
    void nomeMes();
    void indiceTexto();
    void formataBytes_data();
    void formataBytes();
};

// One row per cleaning helper and case: the helper is picked by name.
void TestFuncoesTexto::limpeza_data()
{
    QTest::addColumn<QString>("funcao");
    QTest::addColumn<QString>("entrada");
    QTest::addColumn<QString>("esperado");

    // Characters in the table become plain letters, and punctuation such as & and / becomes '_'.
    // Accented letters outside the table, such as è or ñ, are kept.
    QTest::newRow("acentos razão social") << "RemoveAcentos" << u"Conceição & Filhos S/A"_qs << "Conceicao _ Filhos S_A";
    QTest::newRow("acentos fora da tabela ficam") << "RemoveAcentos" << u"èñäÈ"_qs << u"èñäÈ"_qs;
    QTest::newRow("acentos maiúsculas") << "RemoveAcentos" << u"JOÃO GONÇALVES"_qs << "JOAO GONCALVES";
    // Only one blank is removed from each end: "  Ana  " becomes " Ana ".
    QTest::newRow("extremos um de cada lado") << "RetiraEspacosExtremos" << "  Ana  " << " Ana ";
    QTest::newRow("extremos só um branco") << "RetiraEspacosExtremos" << " " << "";
    QTest::newRow("extremos sem brancos") << "RetiraEspacosExtremos" << "Ana" << "Ana";
    QTest::newRow("zeros completa") << "CompletaZeros5" << "123" << "00123";
    QTest::newRow("zeros mais longo") << "CompletaZeros5" << "123456" << "123456";
    // Pads on the left to the given width; longer input is kept whole, and empty input becomes all
    // zeros.
    QTest::newRow("zeros vazio") << "CompletaZeros5" << "" << "00000";
    // The first character is raised and the rest are lowered, accented letters included.
    QTest::newRow("maiúscula") << "PrimeiraMaiuscula" << u"jOÃO"_qs << u"João"_qs;
    QTest::newRow("maiúscula vazio") << "PrimeiraMaiuscula" << "" << "";
    QTest::newRow("remove hífen") << "RemoveCaractere-" << "a--b/c" << "ab/c";
    // Drops parentheses, dots, hyphens, slashes and brackets but keeps spaces.
    QTest::newRow("número telefone") << "LimpaNumero" << "(11) 98765-4321" << "11 987654321";
    QTest::newRow("número CPF") << "LimpaNumero" << "123.456.789-09" << "12345678909";
    QTest::newRow("número CNPJ e colchetes") << "LimpaNumero" << "[12.345.678/0001-90]" << "12345678000190";
    // Drops double quotes and semicolons; the blanks that were already there remain.
    QTest::newRow("csv") << "LimpaCSV" << "Ana \"Bia\"; Silva" << "Ana Bia Silva";
    // Round, square and curly brackets are removed, while angle brackets stay.
    QTest::newRow("colchetes") << "RemoveColchetes" << "(a)[b]{c}<d>" << "abc<d>";
    // Returns what follows " | " with every blank removed. A bar with no blanks around it is not a
    // separator, and input without one comes back unchanged.
    QTest::newRow("após barra") << "TextoAposBarra" << "SERVIDOR01 | 192.168.0.10" << "192.168.0.10";
    QTest::newRow("após barra brancos internos") << "TextoAposBarra" << "PC | 192. 168.0.1 " << "192.168.0.1";
    QTest::newRow("barra sem branco") << "TextoAposBarra" << "SERVIDOR01|192.168.0.10" << "SERVIDOR01|192.168.0.10";
    QTest::newRow("sem barra") << "TextoAposBarra" << "SERVIDOR01" << "SERVIDOR01";
}

void TestFuncoesTexto::limpeza()
{
    QFETCH(QString, funcao);
    QFETCH(QString, entrada);
    QFETCH(QString, esperado);
    QString r;
    // An unknown helper name fails the row instead of comparing an empty result.
    if (funcao == "RemoveAcentos") r = RemoveAcentos(entrada);
    else if (funcao == "RetiraEspacosExtremos") r = RetiraEspacosExtremos(entrada);
    else if (funcao == "CompletaZeros5") r = CompletaZeros(entrada, 5);
    else if (funcao == "PrimeiraMaiuscula") r = PrimeiraMaiuscula(entrada);
    else if (funcao == "RemoveCaractere-") r = RemoveCaractere(entrada, QLatin1Char('-'));
    else if (funcao == "LimpaNumero") r = LimpaNumero(entrada);
    else if (funcao == "LimpaCSV") r = LimpaCSV(entrada);
    else if (funcao == "RemoveColchetes") r = RemoveColchetes(entrada);
    else if (funcao == "TextoAposBarra") r = TextoAposBarra(entrada);
    else QFAIL("unknown helper");
    QCOMPARE(r, esperado);
}

void TestFuncoesTexto::removeAcentosTabelaCompleta()
{
    // Every one of the 48 characters, in table order: a slip in either table shows here.
    const QString origem = u"àâêôûãõáéíóúçüÀÂÊÔÛÃÕÁÉÍÓÚÇÜ./?!,(){}[]$&+ºª:;<>"_qs;
    // The 28 accented letters map to plain letters and the 20 punctuation marks all map to '_',
    // giving 48 characters in all.
    QCOMPARE(origem.size(), 48);
    QCOMPARE(RemoveAcentos(origem), QString("aaeouaoaeioucuAAEOUAOAEIOUCU" + QString(20, QLatin1Char('_'))));
}

void TestFuncoesTexto::validaEmail_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<bool>("valido");

    // An empty address counts as valid.
    QTest::newRow("vazio") << "" << true;
    QTest::newRow("comum") << "joao.silva@empresa.com.br" << true;
    QTest::newRow("ã no nome") << u"joão@empresa.com"_qs << true;
    QTest::newRow("hífen e sublinhado no meio") << "ana-maria_s@mail.com" << true;
    // The check works on the cp1252 form: € exists there and passes, but a character outside
    // cp1252 turns into '?' and fails.
    QTest::newRow("euro existe em cp1252") << u"ana€@mail.com"_qs << true;
    QTest::newRow("sem ponto") << "joao@empresa" << false;
    QTest::newRow("sem arroba") << "joao.empresa.com" << false;
    QTest::newRow("começa com arroba") << "@empresa.com" << false;
    QTest::newRow("termina com arroba") << "joao.silva@" << false;
    QTest::newRow("ponto antes da arroba") << "joao.@empresa.com" << false;
    QTest::newRow("ponto depois da arroba") << "joao@.empresa.com" << false;
    QTest::newRow("duas arrobas") << "joao@silva@empresa.com" << false;
    QTest::newRow("dois pontos seguidos") << "joao.silva@empresa..com" << false;
    QTest::newRow("termina com ponto") << "joao.silva@empresa.com." << false;
    QTest::newRow("começa com sublinhado") << "_joao@empresa.com" << false;
    QTest::newRow("começa com hífen") << "-joao@empresa.com" << false;
    // Not every accented letter passes: ã is accepted but ç is rejected.
    QTest::newRow("ç no nome") << u"conceição@empresa.com"_qs << false;
    QTest::newRow("branco") << "joao silva@empresa.com" << false;
    QTest::newRow("vírgula") << "joao,silva@empresa.com" << false;
    QTest::newRow("ordinal") << u"joaoº@empresa.com"_qs << false;
    QTest::newRow("fora do cp1252 vira interrogação") << u"用户@empresa.com"_qs << false;
}

void TestFuncoesTexto::validaEmail()
{
    QFETCH(QString, email);
    QFETCH(bool, valido);
    QCOMPARE(ValidaEmail(email), valido);
}

void TestFuncoesTexto::nomeMes_data()
{
    QTest::addColumn<int>("mes");
    QTest::addColumn<QString>("nome");
    QTest::newRow("1") << 1 << "Janeiro";
    QTest::newRow("3") << 3 << u"Março"_qs;
    QTest::newRow("12") << 12 << "Dezembro";
    // Numbers outside 1..12 give empty text.
    QTest::newRow("0") << 0 << "";
    QTest::newRow("13") << 13 << "";
}

void TestFuncoesTexto::nomeMes()
{
    QFETCH(int, mes);
    QFETCH(QString, nome);
    QCOMPARE(NomeMes(mes), nome);
}

void TestFuncoesTexto::indiceTexto()
{
    // opcao3 appears twice, so the lookup must return the first index; matching is case-sensitive,
    // and empty text is not found.
    const QStringList opcoes = {"opcao1", "opcao2", "opcao3", "opcao4", "opcao3"};
    QCOMPARE(IndiceTexto("opcao1", opcoes), 0);
    QCOMPARE(IndiceTexto("opcao3", opcoes), 2);
    QCOMPARE(IndiceTexto("Opcao3", opcoes), -1);
    QCOMPARE(IndiceTexto("", opcoes), -1);
}

void TestFuncoesTexto::formataBytes_data()
{
    QTest::addColumn<double>("bytes");
    QTest::addColumn<QString>("texto");
    QTest::newRow("zero") << 0.0 << "0,00 B";
    QTest::newRow("999 bytes") << 999.0 << "999,00 B";
    // The unit changes at 1000 but the division is by 1024: 1000 B gives 0,98 KB, and 1048575 B is
    // 1023.999 KB, which passes 1000 and shows as 1,00 MB. Anything past EB gives "too large".
    QTest::newRow("1000 bytes sobe de unidade") << 1000.0 << "0,98 KB";
    QTest::newRow("1,5 KB") << 1536.0 << "1,50 KB";
    QTest::newRow("1.048.575") << 1048575.0 << "1,00 MB";
    QTest::newRow("1 GB") << 1073741824.0 << "1,00 GB";
    QTest::newRow("maior que EB") << 1e22 << "too large";
}

void TestFuncoesTexto::formataBytes()
{
    QFETCH(double, bytes);
    QFETCH(QString, texto);
    QCOMPARE(FormataBytes(bytes), texto);
}

QTEST_GUILESS_MAIN(TestFuncoesTexto)
#include "tst_funcoes_texto.moc"
