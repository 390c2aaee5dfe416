// The client CSV import on a real Firebird store: the field rules (name quotes and length, street-comma-
// number, the three date forms, the field count), clients made by the record rules, refused lines
// gathered into one report, a bad date or a cancel that stops at its line and keeps the lines before it,
// both encodings, and a round trip of 1,000 clients through the list's CSV export.
#include "LojasTeste.h"
#include "Verificacoes.h"
#include "clients/ExportacaoClientes.h"
#include "clients/ImportacaoCsv.h"
#include "clients/ListaClientes.h"
#include "common/Inifile.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

namespace {

// A line of 21 fields from the values given by position (1-based); the rest empty but the last, "obs"
// unless given (a line ending in ";" counts one field less).
QString linha(std::initializer_list<std::pair<int, const char*>> campos)
{
    // Starts from kCamposCsv empty strings; the given positions then replace them, so {21, ...}
    // overrides "obs" and {20, ""} keeps that field empty.
    QStringList f(kCamposCsv);
    f.last() = QStringLiteral("obs");
    for (const auto& [n, v] : campos)
        f[n - 1] = QString::fromUtf8(v);
    return f.join(QLatin1Char(';'));
}

// Ends every line with "\r\n" (Windows files), in the chosen encoding.
QByteArray arquivo(const QStringList& linhas, CodificacaoCsv cod)
{
    const QString t = linhas.join(QLatin1String("\r\n")) + QLatin1String("\r\n");
    // ANSI files go through ParaWindows1252, where a character outside the code page becomes '?'.
    return cod == CodificacaoCsv::Utf8 ? t.toUtf8() : ParaWindows1252(t);
}

// Every column the round-trip insert fills except ID, whose values change when the clients are
// imported again.
const char* const kComparadas[] = {"NOME", "CODIGO", "SEGMENTO", "SITUACAO", "CELULAR", "TELEFONE", "REDESOCIAL2", "ENDERECO",
                                   "ENDNUMERO", "ENDCOMPLEMENTO", "BAIRRO", "CIDADE", "UF", "CEP", "EMAIL", "TELEFONETRABALHO",
                                   "DATACADASTRO", "DATANASCIMENTO", "TIPOPESSOA", "CPFCNPJ", "OBSERVACOES", "ENDCOBRANCA"};
} // namespace

class TstImportacaoCsv : public QObject {
    Q_OBJECT
    std::unique_ptr<Lojas> m;

    TdmCliente& dm() { return *m->fb; }
    Conexao& con() { return *m->fb->zcFirebird; }
    // A failed open writes nothing but still returns the path, so the import then reports the file
    // itself.
    QString gravar(const QByteArray& bytes, const QString& nome = QStringLiteral("clientes.csv"))
    {
        const QString caminho = m->pasta.caminho(nome);
        QFile f(caminho);
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
        return caminho;
    }
    QStringList nomesGravados()
    {
        QStringList r;
        // ORDER BY ID gives the order the clients were stored in, which follows the file.
        QSqlQuery q = con().Consultar(QStringLiteral("SELECT NOME FROM cliente ORDER BY ID"));
        while (q.next())
            r << q.value(0).toString();
        return r;
    }
    // Every compared column of every client, one text per client, by name then code.
    QStringList clientes()
    {
        QStringList r;
        // Ordered by name then code, so the lists from before and after a delete and re-import
        // match although the IDs differ.
        QSqlQuery q = con().Consultar(QStringLiteral("SELECT * FROM cliente ORDER BY NOME, CODIGO"));
        while (q.next()) {
            QStringList v;
            for (const char* c : kComparadas) {
                const QVariant x = q.value(QLatin1String(c));
                // Dates become ISO text so both sides compare alike; a null date gives an empty
                // text.
                v << (x.metaType().id() == QMetaType::QDate ? x.toDate().toString(Qt::ISODate) : x.toString());
            }
            r << v.join(QStringLiteral(" | "));
        }
        return r;
    }

private Q_SLOTS:
    void init()
    {
        m = std::make_unique<Lojas>();
        VERIFICAR_INICIO(m->okFb && m->okSq, m->msgs);
    }
    void cleanup() { m.reset(); }

    void nome_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("nome");
        QTest::newRow("quotes removed") << s("\"Ana Souza\"") << s("Ana Souza");
        // Each doubled quote inside the name collapses to one.
        QTest::newRow("of two adjacent quotes the second stays") << s("Ana \"\"Bia\"\" Lima") << s("Ana \"Bia\" Lima");
        // The outer quote at each end goes and the doubled pair left at each end collapses,
        // leaving "x" in quotes.
        QTest::newRow("three quotes") << s("\"\"\"x\"\"\"") << s("\"x\"");
        // Only one blank comes off each end: "  Ana  " becomes " Ana ".
        QTest::newRow("one blank off each end") << s("  Ana  ") << s(" Ana ");
        // 49 a's plus " bcd" is 53 characters; cut to 50 it ends in a blank, and that blank goes,
        // leaving the 49 a's.
        QTest::newRow("cut to 50, then the blank at the cut goes")
            << QString(QString(49, QLatin1Char('a')) + QStringLiteral(" bcd")) << QString(49, QLatin1Char('a'));
        // 63 characters: the quote step leaves one quote and 60 b's, then the cut to 50 keeps the
        // quote and 49 b's.
        QTest::newRow("quotes removed before the cut") << QString(QStringLiteral("\"\"\"") + QString(60, QLatin1Char('b')))
                                                       << QString(QLatin1Char('"') + QString(49, QLatin1Char('b')));
    }
    void nome()
    {
        QFETCH(QString, campo);
        QFETCH(QString, nome);
        QCOMPARE(NomeDoCsv(campo), nome);
    }

    void endereco_data()
    {
        QTest::addColumn<QString>("endereco");
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QString>("rua");
        QTest::addColumn<QString>("numeroFinal");
        // The street is split only when the number field is empty.
        QTest::newRow("street, comma, blank, number") << s("Rua das Flores, 123") << QString() << s("Rua das Flores") << s("123");
        // Only the text between the first and second comma becomes the number; "fundos" is
        // dropped.
        QTest::newRow("up to a second comma") << s("Rua A, 10, fundos") << QString() << s("Rua A") << s("10");
        // The split gives " Rua A " and "  10"; one blank off each end of each gives "Rua A" and "
        // 10".
        QTest::newRow("one blank off each end only") << s(" Rua A ,  10") << QString() << s("Rua A") << s(" 10");
        QTest::newRow("a number field keeps the street whole") << s("Rua A, 10") << s("20") << s("Rua A, 10") << s("20");
        QTest::newRow("no comma") << s("Rua A 10") << QString() << s("Rua A 10") << QString();
    }
    void endereco()
    {
        QFETCH(QString, endereco);
        QFETCH(QString, numero);
        QFETCH(QString, rua);
        QFETCH(QString, numeroFinal);
        const auto [r, n] = EnderecoDoCsv(endereco, numero);
        QCOMPARE(r, rua);
        QCOMPARE(n, numeroFinal);
    }

    void datas_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("nascimento");
        QTest::addColumn<bool>("valida");
        QTest::addColumn<QDate>("data");
        const QDate d(2024, 1, 31);
        // Record dates accept all three forms; birth dates are shown here with the ISO and dotted
        // ones.
        QTest::newRow("yyyy-mm-dd") << s("2024-01-31") << false << true << d;
        QTest::newRow("dd.mm.yyyy") << s("31.01.2024") << false << true << d;
        QTest::newRow("dd/mm/yyyy") << s("31/01/2024") << false << true << d;
        QTest::newRow("birth, yyyy-mm-dd") << s("2024-01-31") << true << true << d;
        QTest::newRow("birth, dd.mm.yyyy") << s("31.01.2024") << true << true << d;
        // One-digit day and month are accepted in the slash form.
        QTest::newRow("one digit day and month") << s("1/2/2024") << false << true << QDate(2024, 2, 1);
        // A record date reads only the first 10 characters of the dotted form, so a trailing time
        // is ignored; a birth date parses the whole text and is refused.
        QTest::newRow("record date: only the first 10 of the dotted form") << s("31.01.2024 10:00") << false << true << d;
        QTest::newRow("birth date: the whole dotted text") << s("31.01.2024 10:00") << true << false << QDate();
        // Empty text gives a value holding an invalid QDate: has_value() is true, so no error is
        // raised.
        QTest::newRow("empty: no date, no error") << QString() << true << true << QDate();
        QTest::newRow("31 February") << s("31/02/2024") << false << false << QDate();
        // Only day-first order is read: 31 is no month, so the text is refused.
        QTest::newRow("month first") << s("01/31/2024") << false << false << QDate();
        QTest::newRow("text") << s("ontem") << true << false << QDate();
    }
    void datas()
    {
        QFETCH(QString, texto);
        QFETCH(bool, nascimento);
        QFETCH(bool, valida);
        QFETCH(QDate, data);
        // has_value() tells whether the text was accepted; the date is compared only when it was.
        const std::optional<QDate> r = DataDoCsv(texto, nascimento);
        QCOMPARE(r.has_value(), valida);
        if (valida)
            QCOMPARE(*r, data);
    }

    void contagemDeCampos_data()
    {
        QTest::addColumn<QString>("registro");
        QTest::addColumn<int>("campos");
        // One trailing empty field is dropped: "Ana" and 20 ';' make 21 fields, counted as 20.
        QTest::newRow("a name and 20 separators: the empty last field is not counted") << QString(s("Ana") + QString(20, QLatin1Char(';'))) << 20;
        QTest::newRow("a name and 21 separators") << QString(s("Ana") + QString(21, QLatin1Char(';'))) << 21;
        QTest::newRow("21 fields, last filled") << linha({{1, "Ana"}, {21, "obs"}}) << 21;
        // "a;;" makes three fields; only the last empty one is dropped, giving 2.
        QTest::newRow("two empty fields at the end: one counted") << s("a;;") << 2;
        QTest::newRow("a quoted field holds the separator") << s("\"x;y\";z") << 2;
    }
    void contagemDeCampos()
    {
        QFETCH(QString, registro);
        QFETCH(int, campos);
        QCOMPARE(CamposDoRegistro(registro).size(), campos);
    }

    // Good lines become clients through the record rules; the others are gathered into one report and
    // no box is shown per line.
    void importacao_data()
    {
        QTest::addColumn<int>("codificacao");
        // Both encodings run the same lines, so every result below holds for each.
        QTest::newRow("ANSI") << int(CodificacaoCsv::Ansi);
        QTest::newRow("UTF-8") << int(CodificacaoCsv::Utf8);
    }
    void importacao()
    {
        QFETCH(int, codificacao);
        const auto cod = static_cast<CodificacaoCsv>(codificacao);
        const QStringList linhas{
            linha({{1, "\"João Souza\""}, {2, "A-1"}, {3, "Fornecedor"}, {4, "Preferencial"}, {5, "(81) 98765-4321"},
                   {8, "Rua das Flores, 123"}, {10, "ap 2"}, {11, "Graças"}, {12, "Recife"}, {13, "PE"}, {14, "50000-000"},
                   {15, "joao@x.com"}, {17, "2024-01-31"}, {18, "31.01.1990"}, {19, "JURÍDICA"}, {20, "12.345.678/0001-90"},
                   {21, "cliente antigo"}}),
            s("Só o nome") + QString(20, QLatin1Char(';')),
            linha({{1, "Bia Lima"}, {17, "15/03/2023"}}),
            linha({{1, "Vinte e dois"}}) + QStringLiteral(";x"),
            QString(),
            linha({{1, "  Carlos"}}),
            linha({{1, "Duda  "}, {4, "Efetivo"}}),
            linha({{1, "Cep longo"}, {14, "123456789012"}}),
            linha({{1, "Euro"}, {21, "custa 10 €"}}),
        };
        const RelatorioImportacao r = ImportarClientesCsv(dm(), gravar(arquivo(linhas, cod)), {cod, 2000, {}});
        QVERIFY2(r.completa(), qPrintable(ResumoImportacao(r)));
        QVERIFY2(r.aceitas == 3, qPrintable(ResumoImportacao(r)));
        QCOMPARE(r.linhasLidas, 8);   // the blank line carries no client
        QCOMPARE(r.recusadas.size(), 5);
        // Report line numbers count the blank line: the last line is 9 though only 8 were read.
        QCOMPARE(r.recusadas[0].linha, 2);
        QCOMPARE(r.recusadas[0].primeiroCampo, s("Só o nome"));
        QCOMPARE(r.recusadas[0].campos, 20);
        // The refusal message is built from the line's first field.
        QCOMPARE(r.recusadas[0].motivo, MensagemColunasInvalidas(s("Só o nome")));
        QCOMPARE(r.recusadas[1].linha, 4);
        // The ";x" added a 22nd field.
        QCOMPARE(r.recusadas[1].campos, 22);
        QCOMPARE(r.recusadas[2].linha, 6);
        QVERIFY2(r.recusadas[2].motivo.startsWith(s("Espaço EM BRANCO no INÍCIO do nome do cliente.")), qPrintable(r.recusadas[2].motivo));
        QCOMPARE(r.recusadas[3].linha, 8);
        QCOMPARE(r.recusadas[3].motivo, s("O campo CEP tem 12 caracteres; o máximo é 10."));
        // The store's text cannot hold the euro sign: the line is refused, not the import stopped.
        QCOMPARE(r.recusadas[4].linha, 9);
        QCOMPARE(r.recusadas[4].motivo, s("O campo OBSERVACOES contém o caractere \"€\", que o banco de dados não aceita."));
        QCOMPARE(r.avisos.size(), 1);
        QCOMPARE(r.avisos[0].linha, 7);
        QVERIFY(r.avisos[0].texto.startsWith(s("Espaço EM BRANCO no FINAL do nome do cliente:\rDuda ")));
        QCOMPARE(m->msgs.mensagens.size(), 0);   // nothing shown while importing
        // Refusals and a warning make semFalhas() false even though the import completed.
        QVERIFY(!r.semFalhas());

        // Ordered by ID, so the stored names follow the file.
        QCOMPARE(nomesGravados(), (QStringList{s("João Souza"), s("Bia Lima"), s("Duda ")}));
        QSqlQuery q = con().Consultar(QStringLiteral("SELECT * FROM cliente ORDER BY ID"));
        QVERIFY(q.next());
        auto v = [&](const char* c) { return q.value(QLatin1String(c)); };
        QCOMPARE(v("CODIGO").toString(), s("A-1"));
        QCOMPARE(v("NOMESEMACENTO").toString(), s("Joao Souza"));
        QCOMPARE(v("SEGMENTO").toString(), s("Fornecedor"));
        // VIP is compared as text: "true" here, where the fourth field was "Preferencial", and
        // "False" for the next client, whose fourth field is empty.
        QCOMPARE(v("VIP").toString(), s("true"));
        // "Rua das Flores, 123" was split because the number field was empty.
        QCOMPARE(v("ENDERECO").toString(), s("Rua das Flores"));
        QCOMPARE(v("ENDNUMERO").toString(), s("123"));
        QCOMPARE(v("BAIRRO").toString(), s("Graças"));
        QCOMPARE(v("DATACADASTRO").toDate(), QDate(2024, 1, 31));
        // The birth date came in the dotted form, 31.01.1990.
        QCOMPARE(v("DATANASCIMENTO").toDate(), QDate(1990, 1, 31));
        QCOMPARE(v("TIPOPESSOA").toString(), s("JURÍDICA"));
        QCOMPARE(v("ID_SERVER").toInt(), 1);
        QCOMPARE(v("ESTADOCIVIL").toString(), s("Solteiro"));   // a default of the new-record rule
        QVERIFY(!v("UPDATED").isNull());
        VERIFICAR_GUID(v("GUID_CLIENTE"));
        // Kept to show that the next client gets a different GUID.
        const QString guid1 = v("GUID_CLIENTE").toString();
        QVERIFY(q.next());
        QCOMPARE(v("CODIGO").toString(), v("ID").toString());   // no code in the file: the rule's stays
        QCOMPARE(v("DATACADASTRO").toDate(), QDate(2023, 3, 15));
        QVERIFY(v("DATANASCIMENTO").isNull());
        QCOMPARE(v("TIPOPESSOA").toString(), QString());         // "as is": the empty field replaces the default
        QCOMPARE(v("VIP").toString(), s("False"));
        QVERIFY(v("GUID_CLIENTE").toString() != guid1);

        const QString resumo = ResumoImportacao(r);
        QVERIFY2(resumo.startsWith(s("Importação concluída: 3 cliente(s) importado(s).")), qPrintable(resumo));
        QVERIFY2(resumo.contains(s("Linha 2: Só o nome")), qPrintable(resumo));
        QVERIFY2(resumo.contains(s("Linha 8: Cep longo")), qPrintable(resumo));
        QVERIFY2(resumo.contains(s("Verifique se todos os campos (mesmo vazios) possuem a respectiva coluna.")), qPrintable(resumo));
    }

    // Fault: a bad date or a cancel ended the import with the lines before it in an unknown state. It stops
    // at that line, says which, and keeps every client before it, across transaction boundaries.
    void paradaMantemLinhasAnteriores_data()
    {
        QTest::addColumn<QString>("causa");
        QTest::newRow("bad record date") << s("cadastro");
        QTest::newRow("bad birth date") << s("nascimento");
        QTest::newRow("cancel") << s("cancelar");
        QTest::newRow("cancel by the progress dialog") << s("abortar");
    }
    void paradaMantemLinhasAnteriores()
    {
        QFETCH(QString, causa);
        QStringList linhas;
        for (int i = 1; i <= 9; ++i) {
            const QByteArray nome = QStringLiteral("Cliente %1").arg(i).toUtf8();
            // Only client 6 gets the invalid 31/02/2024, in the record-date column for "cadastro"
            // and the birth-date column otherwise; the cancel cases keep every date valid.
            const bool ruim = i == 6 && (causa == QLatin1String("cadastro") || causa == QLatin1String("nascimento"));
            linhas << linha({{1, nome.constData()}, {causa == QLatin1String("cadastro") ? 17 : 18, ruim ? "31/02/2024" : "01/02/2024"}});
        }
        linhas.insert(3, QStringLiteral("curta;"));   // line 4: refused, the import goes on
        OpcoesImportacao op{CodificacaoCsv::Utf8, 2, {}};
        QVector<int> vistas;
        op.progresso = [&](int l, int total) {
            vistas << l;
            // Any total other than the file's 10 lines returns false, which cancels, so the checks
            // below would catch a wrong total.
            if (total != 10)
                return false;
            // Throwing Abortar must end the import just as returning false does.
            if (l == 7 && causa == QLatin1String("abortar"))
                throw Abortar();
            return !(l == 7 && causa == QLatin1String("cancelar"));
        };
        // Lines: 1-3 clients 1-3, 4 refused, 5-6 clients 4-5, 7 client 6 (stops), 8-10 clients 7-9.
        const RelatorioImportacao r = ImportarClientesCsv(dm(), gravar(arquivo(linhas, CodificacaoCsv::Utf8)), op);
        QVERIFY(!r.completa());
        QCOMPARE(r.linhaParada, 7);
        QCOMPARE(r.aceitas, 5);
        QCOMPARE(r.recusadas.size(), 1);
        QCOMPARE(r.recusadas[0].linha, 4);
        QCOMPARE(r.cancelado, causa == QLatin1String("cancelar") || causa == QLatin1String("abortar"));
        if (r.cancelado)
            QCOMPARE(r.motivoParada, s("Importação cancelada pelo usuário."));
        else
            QVERIFY2(r.motivoParada.contains(s("31/02/2024")), qPrintable(r.motivoParada));
        // No progress is reported after the stopping line.
        QCOMPARE(vistas.last(), 7);
        QCOMPARE(nomesGravados(), (QStringList{s("Cliente 1"), s("Cliente 2"), s("Cliente 3"), s("Cliente 4"), s("Cliente 5")}));
        const QString resumo = ResumoImportacao(r);
        QVERIFY2(resumo.startsWith(s("Importação interrompida na linha 7:")), qPrintable(resumo));
        QVERIFY2(resumo.contains(s("5 cliente(s) importado(s) antes dela")), qPrintable(resumo));
        QVERIFY2(resumo.contains(s("Linha 4: curta")), qPrintable(resumo));
        // The connection is usable and outside a transaction afterwards.
        QVERIFY(!con().EmTransacao());
        QCOMPARE(dm().TotalClientesCadastrados(), 5);
    }

    // Fault: a file of one huge line was read whole (1.4 GB for 200 MB) before its refusal. Lines are read
    // one at a time; a line over the cap is that line's error and the lines around it go in. A quote left
    // open reads at most the cap ahead, then its line is plain text and the lines after it are records.
    void linhaLongaDemais_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::newRow("long line between good ones") << s("meio");
        QTest::newRow("long last line without line end") << s("fim");
        QTest::newRow("long line without separators") << s("semSeparador");
        QTest::newRow("quote open for more than the cap") << s("aspas");
    }
    void linhaLongaDemais()
    {
        QFETCH(QString, caso);
        // Three times the cap plus 123, well past the cap whatever its value.
        const qsizetype longa = 3 * kLimiteLinhaCsv + 123;
        QByteArray bytes = linha({{1, "Antes"}}).toUtf8() + "\r\n";
        QStringList esperados{s("Antes")};
        int recusadas = 1;
        if (caso == QLatin1String("aspas")) {
            // Line 2 opens a quote that never closes; 700 lines of about 120 bytes follow it (past the cap).
            bytes += linha({{1, "\"Aberta"}}).toUtf8() + "\r\n";
            // The unclosed quote is removed from the name, so this client is stored as "Aberta".
            esperados << s("Aberta");
            for (int i = 0; i < 700; ++i) {
                // Zero-padded from 000 to 699, so every name is distinct.
                const QByteArray nome = QStringLiteral("Depois %1").arg(i, 3, 10, QLatin1Char('0')).toUtf8();
                const QByteArray obs(100, 'o');
                bytes += linha({{1, nome.constData()}, {21, obs.constData()}}).toUtf8() + "\r\n";
                esperados << QString::fromUtf8(nome);
            }
            // Nothing is refused here: every line, the open-quote one included, becomes a client.
            recusadas = 0;
        } else {
            // "Primeiro campo;" is 15 bytes, so the line is exactly longa bytes in both forms.
            QByteArray enorme = caso == QLatin1String("semSeparador") ? QByteArray(longa, 'x')
                                                                      : "Primeiro campo;" + QByteArray(longa - 15, ';');
            bytes += enorme;
            // In "fim" the long line is the file's last and has no CR LF after it.
            if (caso != QLatin1String("fim")) {
                bytes += "\r\n" + linha({{1, "Depois"}}).toUtf8() + "\r\n";
                esperados << s("Depois");
            }
        }
        const RelatorioImportacao r = ImportarClientesCsv(dm(), gravar(bytes), {CodificacaoCsv::Utf8, 2000, {}});
        QVERIFY2(r.completa(), qPrintable(ResumoImportacao(r)));
        QCOMPARE(r.recusadas.size(), recusadas);
        QCOMPARE(nomesGravados(), esperados);
        if (recusadas) {
            QCOMPARE(r.recusadas[0].linha, 2);
            // The message carries the line's length in bytes, equal here to its length in
            // characters because the line is all ASCII.
            QCOMPARE(r.recusadas[0].motivo, MensagemLinhaLonga(longa));
            // Only the first 14 characters are compared, the length of "Primeiro campo".
            QCOMPARE(r.recusadas[0].primeiroCampo.left(14), caso == QLatin1String("semSeparador") ? s("xxxxxxxxxxxxxx") : s("Primeiro campo"));
            const QString resumo = ResumoImportacao(r);
            QVERIFY2(resumo.contains(s("Linha 2: ")) && resumo.contains(MensagemLinhaLonga(longa)), qPrintable(resumo));
        }
    }

    // Fault: importing a file again after an interrupted run doubled what the first run stored. With
    // pularExistentes a line whose CPF/CNPJ digits or exact name is stored (or came earlier in the file)
    // is skipped and counted; placeholder documents match nothing.
    void pularExistentes()
    {
        m->clienteSalvo(kFb, s("Ana Lima"));
        // The stored CPF has punctuation while the file gives bare digits; both reduce to the same
        // key.
        con().Executar(QStringLiteral("UPDATE cliente SET CPFCNPJ = :c"), {{QStringLiteral("c"), s("123.456.789-09")}});
        const QStringList linhas{
            linha({{1, "Outra Ana"}, {20, "12345678909"}}),           // same CPF, other spelling: skipped
            linha({{1, "Ana Lima"}, {20, ""}}),                      // same name: skipped
            linha({{1, "ana lima"}}),                                // not the exact name: imported
            linha({{1, "Bia"}, {20, "000.000.000-00"}}),             // a placeholder: imported
            linha({{1, "Caio"}, {20, "000.000.000-00"}}),            // the same placeholder: imported too
            linha({{1, "Duda"}, {20, "11.222.333/0001-81"}}),        // new: imported
            linha({{1, "Duda Filial"}, {20, "11222333000181"}}),     // same CNPJ as the line before: skipped
            linha({{1, "Bia"}}),                                     // same name as a line before: skipped
        };
        OpcoesImportacao op{CodificacaoCsv::Utf8, 2000, {}};
        op.pularExistentes = true;
        const QString csv = gravar(arquivo(linhas, CodificacaoCsv::Utf8));
        const RelatorioImportacao r = ImportarClientesCsv(dm(), csv, op);
        QVERIFY2(r.semFalhas(), qPrintable(ResumoImportacao(r)));
        // Skipped: "Outra Ana" (same CPF), "Ana Lima" (same name), "Duda Filial" (Duda's CNPJ) and
        // the second "Bia". Imported: "ana lima", "Bia", "Caio" and "Duda".
        QCOMPARE(r.aceitas, 4);
        QCOMPARE(r.puladas, 4);
        QCOMPARE(nomesGravados(), (QStringList{s("Ana Lima"), s("ana lima"), s("Bia"), s("Caio"), s("Duda")}));
        QVERIFY2(ResumoImportacao(r).contains(s("4 linha(s) pulada(s): CPF/CNPJ ou nome já cadastrado.")), qPrintable(ResumoImportacao(r)));

        // The same file again: nothing new.
        const RelatorioImportacao r2 = ImportarClientesCsv(dm(), csv, op);
        QCOMPARE(r2.aceitas, 0);
        // All 8 are skipped: the 4 skipped before plus the 4 stored by the first run.
        QCOMPARE(r2.puladas, 8);
        QCOMPARE(dm().TotalClientesCadastrados(), 5);
        // Without the option every line goes in, as before.
        const RelatorioImportacao r3 = ImportarClientesCsv(dm(), csv, {CodificacaoCsv::Utf8, 2000, {}});
        // Without the option all 8 lines are stored again, duplicates included.
        QCOMPARE(r3.aceitas, 8);
        QCOMPARE(r3.puladas, 0);
    }

    void chaveCpfCnpj_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("chave");
        // Only the digits are kept.
        QTest::newRow("CPF with punctuation") << s("123.456.789-09") << s("12345678909");
        QTest::newRow("CNPJ") << s("11.222.333/0001-81") << s("11222333000181");
        QTest::newRow("empty") << QString() << QString();
        // Too few digits give an empty key, as does one digit repeated, so such documents match
        // nothing, not even each other.
        QTest::newRow("too short") << s("1234-5") << QString();
        QTest::newRow("all zeros") << s("000.000.000-00") << QString();
        QTest::newRow("one digit repeated") << s("111.111.111-11") << QString();
    }
    void chaveCpfCnpj()
    {
        QFETCH(QString, texto);
        QFETCH(QString, chave);
        QCOMPARE(ChaveCpfCnpj(texto), chave);
    }

    void arquivoQueFalta()
    {
        const RelatorioImportacao r = ImportarClientesCsv(dm(), m->pasta.caminho(QStringLiteral("nao-existe.csv")));
        QVERIFY(!r.completa());
        QVERIFY(r.erroArquivo.startsWith(s("Não foi possível abrir o arquivo:")));
        // When the file cannot be opened, the summary is the error text alone.
        QCOMPARE(ResumoImportacao(r), r.erroArquivo);
        QCOMPARE(dm().TotalClientesCadastrados(), 0);
    }

    void confirmacaoComClientes()
    {
        // With no clients stored, it confirms without showing a box.
        QVERIFY(ConfirmarImportacao(dm()));
        QCOMPARE(m->msgs.mensagens.size(), 0);
        m->clienteSalvo(kFb, s("Ana"));
        // The answer 1 picks "Cancelar", the second caption, so the import is declined; 0 below
        // picks "OK".
        m->msgs.respostas = {1};
        QVERIFY(!ConfirmarImportacao(dm()));
        m->msgs.respostas = {0};
        QVERIFY(ConfirmarImportacao(dm()));
        // Two boxes in all: the first call, with no clients, showed none.
        QCOMPARE(m->msgs.mensagens.size(), 2);
        const MensagemGravada& c = m->msgs.mensagens[0];
        QCOMPARE(c.titulo, s("Importação de dados"));
        QCOMPARE(c.legendas, (QStringList{s("OK"), s("Cancelar")}));
        QCOMPARE(c.padrao, 0);
        QCOMPARE(c.texto, s("Já existem clientes cadastrados !\r\rRecomendamos atenção na importação para evitar registros duplicados.\r\rClique em OK para prosseguir."));
    }

    // 1,000 clients with accents, quotes, ";" and line breaks go out through the list's CSV export and come
    // back through the import with every imported column as it was.
    void idaEVoltaPelaExportacao()
    {
        Conexao& c = con();
        c.IniciarTransacao();
        QSqlQuery q(c.db());
        // Prepared once, with 22 positional parameters in the order of kComparadas, then bound for
        // each row below.
        QVERIFY(q.prepare(QStringLiteral("INSERT INTO cliente (ID, NOME, CODIGO, SEGMENTO, SITUACAO, CELULAR, TELEFONE, REDESOCIAL2, "
                                         "ENDERECO, ENDNUMERO, ENDCOMPLEMENTO, BAIRRO, CIDADE, UF, CEP, EMAIL, TELEFONETRABALHO, "
                                         "DATACADASTRO, DATANASCIMENTO, TIPOPESSOA, CPFCNPJ, OBSERVACOES, ENDCOBRANCA) VALUES "
                                         "(GEN_ID(GEN_CLIENTE_ID, 1), ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")));
        const QStringList nomes{s("José \"Zé\" da Silva"), s("Ação; Cia"), s("Ñandú & Filhos"), s("D'Ávila"), s("Ana")};
        const QStringList notas{s("linha 1\r\nlinha 2"), s("com ; separador"), s("\"entre aspas\""), QString(), s("só\nLF")};
        for (int i = 0; i < 1000; ++i) {
            // The modulo steps spread empty and filled values, quotes, ';' and line breaks over
            // the rows. Every tenth row binds a null typed as QDate, so its birth date is stored
            // empty. The CPF repeats the padded number, e.g. i = 7 gives "007.007.007-00".
            const QVariantList v{
                QStringLiteral("%1 %2").arg(nomes[i % 5]).arg(i),
                QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0')),
                i % 3 ? s("Cliente") : s("Fornecedor"),
                i % 4 ? s("Efetivo") : s("Inativo"),
                QStringLiteral("(11) 9%1").arg(i, 4, 10, QLatin1Char('0')),
                i % 2 ? QVariant(QString()) : QVariant(QStringLiteral("3333-%1").arg(i)),
                QString(),
                i % 7 ? s("Rua São João") : s("Av. \"Brasil\"; bloco B, 5"),
                i % 7 ? QStringLiteral("%1").arg(i) : s("s/n"),
                s(" fundos "),
                s("Graças"),
                s("Recife"),
                s("PE"),
                s("50000-000"),
                QStringLiteral("c%1@exemplo.com").arg(i),
                QString(),
                QDate(2020, 1, 1).addDays(i),
                i % 10 ? QVariant(QDate(1970, 1, 1).addDays(i * 17)) : QVariant(QMetaType(QMetaType::QDate)),
                i % 2 ? s("FÍSICA") : s("JURÍDICA"),
                QStringLiteral("%1.%1.%1-00").arg(i % 1000, 3, 10, QLatin1Char('0')),
                notas[i % 5] + QStringLiteral(" #%1").arg(i),
                i % 2 ? s("Rua da Cobrança, 9") : QString(),
            };
            for (int k = 0; k < v.size(); ++k)
                q.bindValue(k, v[k]);
            // Each row is inserted inside the one open transaction.
            QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        }
        c.Commit();
        const QStringList antes = clientes();
        QCOMPARE(antes.size(), 1000);

        DataSet lista(&c, QStringLiteral("idaEVolta"));
        AplicarConsulta(lista, ConsultaTodos(false));
        const QString csv = m->pasta.caminho(QStringLiteral("ida.csv"));
        const ResultadoExportacao e = ExportarClientes(lista, csv, FormatoExportacao::CSV);
        QVERIFY2(e.ok, qPrintable(e.erro));
        QCOMPARE(e.linhas, 1000);
        lista.Close();

        // The table is emptied, so every client counted afterwards comes from the file.
        c.Executar(QStringLiteral("DELETE FROM cliente"));
        // Read as ANSI, matching the Windows-1252 bytes the CSV export writes.
        const RelatorioImportacao r = ImportarClientesCsv(dm(), csv, {CodificacaoCsv::Ansi, 300, {}});
        QVERIFY2(r.semFalhas(), qPrintable(ResumoImportacao(r)));
        // The import recognized the file as the client list's own export.
        QVERIFY(r.exportacaoDaLista);
        QCOMPARE(r.aceitas, 1000);
        // Compared by name and code, so the new IDs don't matter.
        QCOMPARE(clientes(), antes);
        QCOMPARE(m->msgs.mensagens.size(), 0);
        // New clients: their own keys and global identifiers, stamped as the desktop's.
        QCOMPARE(c.ValorUnico(QStringLiteral("SELECT COUNT(DISTINCT GUID_CLIENTE) FROM cliente")).toInt(), 1000);
        QCOMPARE(c.ValorUnico(QStringLiteral("SELECT COUNT(*) FROM cliente WHERE ID_SERVER = 1 AND UPDATED IS NOT NULL")).toInt(), 1000);
    }
};

QTEST_GUILESS_MAIN(TstImportacaoCsv)
#include "tst_importacao_csv.moc"
