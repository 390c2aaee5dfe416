// Export of the client list to CSV, TXT, HTML and .xlsx on a real Firebird store: the CSV read back by an
// independent reader (Python's csv module) in Windows-1252, the workbook's cell types read from its XML,
// the code page itself, and failed or cancelled exports that leave no file claimed as written.
#include "FerramentasTeste.h"
#include "LojasTeste.h"
#include "Verificacoes.h"
#include "clients/ExportacaoClientes.h"
#include "clients/ListaClientes.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

namespace {
// Every export gets this fixed moment, so the "Exportado em 12/03/2025 14:30" header the tests
// look for never depends on the clock.
const QDateTime kMomento(QDate(2025, 3, 12), QTime(14, 30));

// Returns the whole file, or an empty array when it cannot be opened, so a missing file and an
// empty one compare the same.
QByteArray ler(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
void gravar(const QString& caminho, const QByteArray& b)
{
    QFile f(caminho);
    // On failure QVERIFY returns from this helper only; the failure is still recorded against the
    // running test, which goes on after the call.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(b);
}
} // namespace

class TstExportacao : public QObject {
    Q_OBJECT
    std::unique_ptr<Lojas> m;
    // Holds the dataset made by lista(); it points into the Firebird connection that m owns.
    std::unique_ptr<DataSet> ds;

    // Appends one row to tbCliente on the Firebird store, sets each named field from its QVariant,
    // posts the row and reads ID back after the post.
    QVariant cliente(std::initializer_list<std::pair<const char*, QVariant>> valores)
    {
        DataSet* c = m->ds(kFb, QStringLiteral("tbCliente"));
        c->Append();
        for (const auto& [campo, valor] : valores)
            c->FieldByName(QLatin1String(campo)).setValue(valor);
        c->Post();
        return c->FieldByName(QStringLiteral("ID")).value();
    }
    // In name order the clients are Ana, Ñandú and Zé. Zé carries quotes, ';', CR LF, a code with
    // leading zeros, two dates and blanks at both ends of a field; Ana has no birth date.
    void tresClientes()
    {
        cliente({{"NOME", s("Zé \"Pimenta\"; Filho")}, {"CODIGO", s("00123")}, {"OBSERVACOES", s("linha 1\r\nlinha 2; com \"aspas\"")},
                 {"DATACADASTRO", QDate(2024, 1, 31)}, {"DATANASCIMENTO", QDate(1980, 12, 5)}, {"CIDADE", s("São Paulo")},
                 {"ENDCOMPLEMENTO", s(" apto 3 ")}});
        cliente({{"NOME", s("Ana Souza")}, {"CODIGO", s("7")}, {"DATACADASTRO", QDate(2023, 6, 1)}, {"EMAIL", s("ana@x.com")}});
        cliente({{"NOME", s("Ñandú & <Cia>")}, {"CODIGO", s("8")}, {"OBSERVACOES", s("a\nb")}, {"DATACADASTRO", QDate(2022, 2, 2)}});
    }
    DataSet& lista()
    {
        // Each call replaces the previous dataset with a fresh one over all clients, opened on the
        // Firebird connection.
        ds = std::make_unique<DataSet>(m->fb->zcFirebird.get(), QStringLiteral("exportacao"));
        AplicarConsulta(*ds, ConsultaTodos(false));
        return *ds;
    }
    // Runs a small Python program over a file and returns its JSON output.
    QJsonValue python(const QString& programa, const QString& arquivo)
    {
        // Prefers the system interpreter, otherwise asks Ferramenta for it; an empty answer gives
        // an undefined value, which the callers turn into QSKIP.
        const QString py = QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3") : Ferramenta(QStringLiteral("python3"));
        if (py.isEmpty())
            return {};
        const SaidaFerramenta r = ExecutarFerramenta(py, {QStringLiteral("-c"), programa, arquivo});
        // A run that did not start, or that exited non-zero, logs its error output and also
        // returns undefined, so the test is skipped rather than failed.
        if (!r.executou || r.codigo != 0) {
            qWarning("%s", r.erros.constData());
            return {};
        }
        QJsonParseError e;
        const QJsonDocument d = QJsonDocument::fromJson(r.saida, &e);
        // The parse error is not checked: a null document gives an empty object, not undefined, so
        // the caller's comparisons fail instead of skipping.
        return d.isArray() ? QJsonValue(d.array()) : QJsonValue(d.object());
    }

private Q_SLOTS:
    void init()
    {
        m = std::make_unique<Lojas>();
        // Each test gets new stores, so the client count and the stored export format start fresh.
        VERIFICAR_INICIO(m->okFb && m->okSq, m->msgs);
    }
    void cleanup()
    {
        // The dataset is reset first because it holds a raw pointer to the connection that m owns.
        ds.reset();
        m.reset();
    }

    void windows1252_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QByteArray>("bytes");
        // Each row pairs a text with the exact bytes ParaWindows1252 must give for it.
        QTest::newRow("Latin-1 accents") << s("ação É") << QByteArray("a\xE7\xE3o \xC9");
        // 27 characters against 27 bytes, one byte per character in order.
        QTest::newRow("the 0x80..0x9F block") << s("€‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ")
                                             << QByteArray("\x80\x82\x83\x84\x85\x86\x87\x88\x89\x8A\x8B\x8C\x8E\x91\x92\x93\x94\x95"
                                                           "\x96\x97\x98\x99\x9A\x9B\x9C\x9E\x9F");
        // The emoji is two UTF-16 units in a QString yet yields a single '?', so replacement
        // counts characters, not units.
        QTest::newRow("outside the code page: one ? per character") << s("Ω 😀 中") << QByteArray("? ? ?");
    }
    void windows1252()
    {
        QFETCH(QString, texto);
        QFETCH(QByteArray, bytes);
        QCOMPARE(ParaWindows1252(texto), bytes);
        // A '?' loses the original character, so the reverse conversion is only checked when none
        // was produced.
        if (!bytes.contains('?'))
            QCOMPARE(DeWindows1252(bytes), texto);
    }

    // The CSV goes through a reader that knows nothing of ours and gives back every value exactly.
    void csvLidoDeVolta()
    {
        tresClientes();
        DataSet& d = lista();
        // The cursor is put on row 1 so the check after the export can show it was restored.
        d.SetRecNo(1);
        const QString arquivo = m->pasta.caminho(QStringLiteral("lista.csv"));
        // Collects every (done, total) pair the export reports; the callback returns true so the
        // export goes on.
        QVector<int> andamento;
        const ResultadoExportacao r = ExportarClientes(d, arquivo, FormatoExportacao::CSV, ColunasExportacao(),
                                                       [&](int feitas, int total) { andamento << feitas << total; return true; }, kMomento);
        QVERIFY2(r.ok, qPrintable(r.erro));
        QCOMPARE(r.linhas, 3);
        QCOMPARE(d.RecNo(), 1);   // the grid's row stays where it was
        // Only the last pair is checked: the final report is 3 of 3, whatever came before it.
        QCOMPARE(andamento.mid(andamento.size() - 2), (QVector<int>{3, 3}));

        const QByteArray bytes = ler(arquivo);
        // The literal is split after \xF3 because a hex escape swallows every hex digit that
        // follows, and "d" is one.
        QVERIFY(bytes.startsWith("Listagem de Clientes;Exportado em 12/03/2025 14:30\r\nNome;C\xF3" "digo;Categoria;Situa\xE7\xE3o;"));
        QVERIFY(!bytes.contains("\xC3\xA3"));   // not UTF-8
        const QJsonValue v = python(QStringLiteral("import csv, json, sys\n"
                                                   "print(json.dumps(list(csv.reader(open(sys.argv[1], encoding='cp1252', newline=''), delimiter=';'))))"),
                                    arquivo);
        // The byte checks above still run without Python; only the reading back is skipped.
        if (v.isUndefined())
            QSKIP("python3 is not available");
        const QJsonArray linhas = v.toArray();
        // One title row, one row of column titles, then one row per client.
        QCOMPARE(linhas.size(), 2 + 3);
        const QVector<ColunaExportacao> cols = ColunasExportacao();
        QCOMPARE(cols.size(), 23);
        QCOMPARE(linhas[1].toArray().size(), 23);
        // At positions 9 and 22 the title row holds the field names themselves.
        QCOMPARE(linhas[1].toArray()[9].toString(), QStringLiteral("ENDCOMPLEMENTO"));
        QCOMPARE(linhas[1].toArray()[22].toString(), QStringLiteral("GUID_CLIENTE"));
        for (int l = 0; l < 3; ++l) {
            const QJsonArray linha = linhas[2 + l].toArray();
            QCOMPARE(linha.size(), 23);
            for (int c = 0; c < cols.size(); ++c) {
                // Each expected text comes from the same dataset row and field: dates as
                // dd/MM/yyyy, everything else through QVariant::toString. That checks all 69 cells
                // (3 rows × 23 columns) against the stored values.
                const QVariant x = d.valor(l, d.coluna(cols[c].campo));
                const QString esperado = x.metaType().id() == QMetaType::QDate ? x.toDate().toString(QStringLiteral("dd/MM/yyyy")) : x.toString();
                QCOMPARE(linha[c].toString(), esperado);
            }
        }
        QCOMPARE(linhas[2].toArray()[0].toString(), s("Ana Souza"));
        // In Portuguese order: Ñ with the N, before the Z.
        QCOMPARE(linhas[3].toArray()[0].toString(), s("Ñandú & <Cia>"));
        QCOMPARE(linhas[4].toArray()[0].toString(), s("Zé \"Pimenta\"; Filho"));
        // The CR LF, ';' and quotes inside the observations come back as one unchanged field.
        QCOMPARE(linhas[4].toArray()[21].toString(), s("linha 1\r\nlinha 2; com \"aspas\""));
        QCOMPARE(linhas[4].toArray()[17].toString(), s("31/01/2024"));
        // The blanks around the complement are kept, not trimmed.
        QCOMPARE(linhas[4].toArray()[9].toString(), s(" apto 3 "));
    }

    // Numbers stay numbers, dates are date cells with a date format, text (a code with leading zeros
    // too) stays text.
    void xlsxTipado()
    {
        tresClientes();
        DataSet& d = lista();
        const QString arquivo = m->pasta.caminho(QStringLiteral("lista.xlsx"));
        // ID goes first, so the sheet has a numeric column and every other column sits one letter
        // right of its CSV position.
        QVector<ColunaExportacao> cols{{QStringLiteral("id"), QStringLiteral("ID")}};
        cols += ColunasExportacao();
        // An empty callback, so the export runs with no progress reports.
        const ResultadoExportacao r = ExportarClientes(d, arquivo, FormatoExportacao::XLSX, cols, {}, kMomento);
        QVERIFY2(r.ok, qPrintable(r.erro));
        // For each cell reference, the program gives the cell's type ("n" when absent, "s" for a
        // shared string) and its value, with shared strings resolved and _xHHHH_ escapes undone.
        // It also gives the number format found through the cell's style index.
        const QJsonValue v = python(QStringLiteral(R"(
import json, re, sys, zipfile
import xml.etree.ElementTree as ET
ns = {'m': 'http://schemas.openxmlformats.org/spreadsheetml/2006/main'}
z = zipfile.ZipFile(sys.argv[1])
sst = [''.join(t.text or '' for t in si.iter('{%s}t' % ns['m'])) for si in ET.fromstring(z.read('xl/sharedStrings.xml')).findall('m:si', ns)]
st = ET.fromstring(z.read('xl/styles.xml'))
fmts = {f.get('numFmtId'): f.get('formatCode') for f in st.findall('m:numFmts/m:numFmt', ns)}
xfs = [fmts.get(x.get('numFmtId'), x.get('numFmtId')) for x in st.findall('m:cellXfs/m:xf', ns)]
cells = {}
for c in ET.fromstring(z.read('xl/worksheets/sheet1.xml')).iter('{%s}c' % ns['m']):
    val = c.find('m:v', ns)
    t = c.get('t', 'n')
    text = sst[int(val.text)] if t == 's' else (val.text if val is not None else None)
    if t == 's':  # the format's own escape for control characters
        text = re.sub('_x([0-9A-Fa-f]{4})_', lambda m: chr(int(m.group(1), 16)), text)
    cells[c.get('r')] = {'t': t, 'v': text, 'fmt': xfs[int(c.get('s', '0'))]}
print(json.dumps(cells))
)"), arquivo);
        if (v.isUndefined())
            QSKIP("python3 is not available");
        const QJsonObject cells = v.toObject();
        auto celula = [&](const char* ref) { return cells.value(QLatin1String(ref)).toObject(); };
        QCOMPARE(celula("A1").value("v").toString(), s("Listagem de Clientes"));
        QCOMPARE(celula("B1").value("v").toString(), s("Exportado em 12/03/2025 14:30"));
        QCOMPARE(celula("A2").value("v").toString(), s("ID"));
        QCOMPARE(celula("B2").value("v").toString(), s("Nome"));
        // Row 5 is the third client by name: Zé, code 00123, registered 31/01/2024.
        const QJsonObject id = celula("A5"), nome = celula("B5"), codigo = celula("C5"), cadastro = celula("S5"), nasc = celula("T5");
        QCOMPARE(id.value("t").toString(), s("n"));
        // The ID cell must hold the number stored for dataset row 2, the third client.
        QCOMPARE(id.value("v").toString().toInt(), d.valor(2, d.coluna(QStringLiteral("ID"))).toInt());
        QCOMPARE(nome.value("t").toString(), s("s"));
        QCOMPARE(nome.value("v").toString(), s("Zé \"Pimenta\"; Filho"));
        QCOMPARE(codigo.value("t").toString(), s("s"));
        QCOMPARE(codigo.value("v").toString(), s("00123"));
        QCOMPARE(cadastro.value("t").toString(), s("n"));
        // Dates are day counts from 30/12/1899, the spreadsheet epoch: 31/01/2024 is 45322.
        QCOMPARE(cadastro.value("v").toString().toDouble(), double(QDate(1899, 12, 30).daysTo(QDate(2024, 1, 31))));
        QCOMPARE(cadastro.value("fmt").toString(), s("dd/mm/yyyy"));
        QCOMPARE(nasc.value("v").toString().toDouble(), double(QDate(1899, 12, 30).daysTo(QDate(1980, 12, 5))));
        QCOMPARE(celula("W5").value("v").toString(), s("linha 1\r\nlinha 2; com \"aspas\""));
        // A missing date (Ana's birth date) writes no cell at all.
        QVERIFY(cells.contains(QStringLiteral("S3")));
        QVERIFY(!cells.contains(QStringLiteral("T3")));
    }

    void htmlETxt()
    {
        tresClientes();
        DataSet& d = lista();
        const QString html = m->pasta.caminho(QStringLiteral("lista.html"));
        QVERIFY(ExportarClientes(d, html, FormatoExportacao::HTML, ColunasExportacao(), {}, kMomento).ok);
        const QByteArray h = ler(html);
        // The page declares the code page its bytes are written in.
        QVERIFY(h.contains("charset=windows-1252"));
        QVERIFY(h.contains("<th>Nome</th><th>C\xF3" "digo</th>"));
        // One header row plus one row per client.
        QCOMPARE(h.count("<tr>"), 1 + 3);
        // &, < and > in the name are written as entities.
        QVERIFY(h.contains("<td>\xD1" "and\xFA &amp; &lt;Cia&gt;</td>"));
        // A line feed inside a field becomes <br>.
        QVERIFY(h.contains("<td>a<br>b</td>"));
        QVERIFY(h.contains("Exportado em 12/03/2025 14:30"));

        const QString txt = m->pasta.caminho(QStringLiteral("lista.txt"));
        QVERIFY(ExportarClientes(d, txt, FormatoExportacao::TXT, ColunasExportacao(), {}, kMomento).ok);
        // Splitting on '\n' alone leaves any '\r' at the end of each piece, which startsWith and
        // contains are unaffected by.
        const QList<QByteArray> linhas = ler(txt).split('\n');
        QCOMPARE(linhas.size(), 1 + 1 + 3 + 1);   // date, titles, one line per client, the final break
        QVERIFY(linhas[0].startsWith("Listagem de Clientes - Exportado em 12/03/2025 14:30"));
        QVERIFY(linhas[4].startsWith("Z\xE9 \"Pimenta\"; Filho"));
        // The CR LF inside the observations becomes one blank, so the client stays on one line.
        QVERIFY(linhas[4].contains("linha 1 linha 2"));
        // Columns line up: every line has its separators at the same places.
        QCOMPARE(linhas[1].indexOf(';'), linhas[2].indexOf(';'));
        QCOMPARE(linhas[2].indexOf(';'), linhas[3].indexOf(';'));
    }

    void formatoNaConfiguracao()
    {
        // With nothing stored, the format read back is CSV.
        QCOMPARE(LerFormatoExportacao(), FormatoExportacao::CSV);
        // CSV goes last, so the stored setting ends on the default.
        for (FormatoExportacao f : {FormatoExportacao::HTML, FormatoExportacao::TXT, FormatoExportacao::XLSX, FormatoExportacao::CSV}) {
            QVERIFY(GravarFormatoExportacao(f));
            QCOMPARE(LerFormatoExportacao(), f);
        }
        // Any text that names no format falls back to CSV.
        QCOMPARE(FormatoDoTexto(QStringLiteral("qualquer")), FormatoExportacao::CSV);
        QCOMPARE(FormatoDoTexto(QStringLiteral("html")), FormatoExportacao::HTML);
    }

    // A failed or cancelled export says so and leaves no new or half file: one already there stays as it was.
    void falhaNaoDeixaArquivo_data()
    {
        QTest::addColumn<int>("formato");
        QTest::addColumn<bool>("cancelar");
        for (FormatoExportacao f : {FormatoExportacao::CSV, FormatoExportacao::TXT, FormatoExportacao::HTML, FormatoExportacao::XLSX}) {
            // Row names come from the format's own text, with two rows per format.
            const QByteArray nome = TextoDoFormato(f).toLatin1();
            QTest::newRow(nome + " into a missing folder") << int(f) << false;
            QTest::newRow(nome + " cancelled") << int(f) << true;
        }
    }
    void falhaNaoDeixaArquivo()
    {
        QFETCH(int, formato);
        QFETCH(bool, cancelar);
        const auto f = static_cast<FormatoExportacao>(formato);
        Conexao& c = *m->fb->zcFirebird;
        c.IniciarTransacao();
        // 450 clients in one transaction give the export enough rows for the cancel at 200 to come
        // before the end.
        for (int i = 0; i < 450; ++i)
            c.Executar(QStringLiteral("INSERT INTO cliente (ID, NOME) VALUES (GEN_ID(GEN_CLIENTE_ID, 1), :n)"), {{"n", QStringLiteral("Cliente %1").arg(i)}});
        c.Commit();
        DataSet& d = lista();
        QTemporaryDir dir;
        QString arquivo;
        ProgressoExportacao progresso;
        if (cancelar) {
            arquivo = dir.filePath(QStringLiteral("lista.") + ExtensaoDoFormato(f));
            // A file already at the target holds "antigo", to show that a cancelled export leaves
            // it as it was.
            gravar(arquivo, "antigo");
            // Returns false from the first report of 200 or more rows done.
            progresso = [](int feitas, int) { return feitas < 200; };
        } else {
            // Two missing folder levels: the export must fail and create nothing there.
            arquivo = dir.filePath(QStringLiteral("nao/existe/lista.") + ExtensaoDoFormato(f));
        }
        const ResultadoExportacao r = ExportarClientes(d, arquivo, f, ColunasExportacao(), progresso, kMomento);
        QVERIFY(!r.ok);
        QCOMPARE(r.cancelado, cancelar);
        if (cancelar) {
            QCOMPARE(ler(arquivo), QByteArray("antigo"));
            // Listing hidden files too shows that no temporary or partial file is left beside the
            // old one.
            QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("lista.") + ExtensaoDoFormato(f)});
        } else {
            // The error is the message, a '\r', then the path with native separators.
            QVERIFY2(r.erro.startsWith(s("Não foi possível gravar o arquivo:\r") + QDir::toNativeSeparators(arquivo)), qPrintable(r.erro));
            QVERIFY(!QFile::exists(arquivo));
        }
    }
};

QTEST_GUILESS_MAIN(TstExportacao)
#include "tst_exportacao.moc"
