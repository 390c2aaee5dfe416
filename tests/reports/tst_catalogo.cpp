// The report catalogue over one small Firebird store: the client lists of each item in their own dataset
// (names in Portuguese order on either store, birthdays by day of month, an apostrophe in city and district, "Geral" when there is no group), the
// attendance reports bound from the first day's 00:00:00 to before the day after the last (23:59:30 on the
// last day listed), values in cents with empty as 0, the installment choices, the charts' order with ties,
// empty results and missing choices; every printed report read back from its PDF, and a spreadsheet read
// back from its XML with typed cells.
#include "FerramentasTeste.h"
#include "LojasTeste.h"
#include "Verificacoes.h"
#include "clients/ImpressosLista.h"
#include "common/FuncoesData.h"
#include "reports/Catalogo.h"
#include "reports/RelatorioParcelas.h"
#include "reports/ReportAtendimentos.h"

#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QtTest>

#include <zip.h>


namespace {

// Inserts a row; null values are left out, so the column stays NULL.
void Inserir(Conexao& con, const QString& tabela, const Parametros& valores)
{
    QStringList colunas, nomes;
    Parametros params;
    for (const auto& v : valores) {
        // A QVariant holding an invalid QDate is not null in Qt 6, so the date is checked on its
        // own. This is how Fábio Reis and Gil Matos, whose birth dates are QDate(), get a NULL
        // DATANASCIMENTO.
        if (v.second.isNull() || (v.second.metaType().id() == QMetaType::QDate && !v.second.toDate().isValid()))
            continue;
        // colunas, nomes and params grow in the same iteration, so the n-th column, the n-th
        // ":name" placeholder and the n-th bound value always match.
        colunas << v.first;
        nomes << QLatin1Char(':') + v.first;
        params.append(v);
    }
    // The table and column names are formatted into the SQL text. Only the values travel as bound
    // parameters.
    con.Executar(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(tabela, colunas.join(QLatin1Char(',')), nomes.join(QLatin1Char(','))),
                 params);
}

// One CLIENTE row. A nullptr grupo becomes a NULL GRUPO, and an invalid nascimento leaves
// DATANASCIMENTO NULL through Inserir.
struct Cliente {
    int id;
    const char *nome, *tipo, *uf, *cidade, *bairro;
    QDate nascimento, cadastro;
    const char *situacao, *grupo, *indicacao;
};
// Worked cases for March 2025: Davi (28/02) and Eva (01/04) fall just outside, and Ana, Fábio,
// Gil, Carla and Bruno fall inside, in that date order. In March, Ana has a birthday on the 15th,
// Bruno and Carla on the 2nd. "Olho D'Água" appears in both RJ and SP, and only Ana and Bruno
// carry "Geral" literally.
const Cliente kClientes[] = {
    {9001, "Ana Souza", "FÍSICA", "SP", "São Paulo", "Centro", QDate(1990, 3, 15), QDate(2025, 3, 1), "Efetivo", "Geral", "Maria"},
    {9002, "Bruno Lima", "JURÍDICA", "RJ", "Olho D'Água", "Pé D'Água", QDate(1985, 3, 2), QDate(2025, 3, 31), "Potencial", "Geral", "João"},
    {9003, "Carla Dias", "FÍSICA", "SP", "Olho D'Água", "Centro", QDate(2000, 3, 2), QDate(2025, 3, 20), "Efetivo", "Vip", "Maria"},
    {9004, "Davi Rocha", "FÍSICA", "AC", "Rio Branco", "Bosque", QDate(1980, 6, 10), QDate(2025, 2, 28), "Inativo", nullptr, "Maria"},
    {9005, "Eva Nunes", "JURÍDICA", "AC", "Rio Branco", "Bosque", QDate(1970, 4, 2), QDate(2025, 4, 1), "Efetivo", nullptr, "Zeca"},
    {9006, "Fábio Reis", "FÍSICA", "MG", "Uberaba", "Centro", QDate(), QDate(2025, 3, 10), "Efetivo", nullptr, "Ágata"},
    {9007, "Gil Matos", "FÍSICA", "MG", "Uberaba", "Centro", QDate(), QDate(2025, 3, 15), "Efetivo", nullptr, ""},
};

// One CONTATO row. Its inicio is split into a date column, a time column and DATAFULL.
struct Atendimento {
    int id, cliente;
    QDateTime inicio;
    QVariant valor;   // null: empty
    const char *situacao, *atendente;
};
// Together with kFimMarco and kInicioAbril, these are the three edges of a March period. 00:00:00
// on the first day is inside. 23:59:30 on the last day is inside. 00:00:00 on the next day is
// outside.
const QDateTime kInicioMarco(QDate(2025, 3, 1), QTime(0, 0, 0));
const QDateTime kFimMarco(QDate(2025, 3, 31), QTime(23, 59, 30));
const QDateTime kInicioAbril(QDate(2025, 4, 1), QTime(0, 0, 0));
// Tracing 2.1 over March: 101 to 106 are in, 107 to 109 (01/04 00:00) are out, and 110 (28/02
// 23:59:59) is out. The values there add to 0 + empty + 0,01 twice, which is 2 cents. For chart
// 2.3, Rita 2 and Paulo 2 (101, 103; 102, 104), Beto 1, and 106's empty attendant gives no slice.
const Atendimento kAtendimentos[] = {
    // The three edges of March, each with the values 0, empty and 0,01.
    {101, 9001, kInicioMarco, 0.0, "Finalizado", "Rita"},
    {102, 9003, kInicioMarco, QVariant(), "Aguardando", "Paulo"},
    {103, 9002, kInicioMarco, 0.01, "Aguardando", "Rita"},
    {104, 9001, kFimMarco, 0.0, "Finalizado", "Paulo"},
    {105, 9002, kFimMarco, QVariant(), "Aguardando", "Beto"},
    {106, 9001, kFimMarco, 0.01, "Aguardando", ""},
    {107, 9001, kInicioAbril, 0.0, "Aguardando", "Zé"},
    {108, 9002, kInicioAbril, QVariant(), "Finalizado", "Zé"},
    {109, 9003, kInicioAbril, 0.01, "Aguardando", "Zé"},
    {110, 9003, QDateTime(QDate(2025, 2, 28), QTime(23, 59, 59)), 5.0, "Aguardando", "Zé"},
    // Sums that binary fractions would miss.
    {201, 9001, QDateTime(QDate(2025, 5, 10), QTime(9, 0)), 33.33, "Aprovado", "Rita"},
    {202, 9002, QDateTime(QDate(2025, 5, 11), QTime(9, 0)), 33.33, "Aprovado", "Rita"},
    {203, 9003, QDateTime(QDate(2025, 5, 12), QTime(9, 0)), 33.34, "Aprovado", "Rita"},
    {211, 9001, QDateTime(QDate(2025, 6, 10), QTime(9, 0)), 0.10, "Aprovado", "Rita"},
    {212, 9002, QDateTime(QDate(2025, 6, 11), QTime(9, 0)), 0.20, "Aprovado", "Rita"},
};

// Installments 3DS: due date D (1 28/02, 2 01/03, 3 31/03, 4 01/04/2025) x status S (1 pendente 10,00 unpaid,
// 2 recebida 20,00 paid, 3 no status 30,00 unpaid), all of attendance 101 (Ana Souza).
const QDate kVencimentos[] = {QDate(2025, 2, 28), QDate(2025, 3, 1), QDate(2025, 3, 31), QDate(2025, 4, 1)};

// Seeds every table the reports read. It deletes only PERFIL and CATCLI before inserting, so the
// other tables must not already hold these fixed ids.
void Semear(Conexao& con)
{
    // With CATCLI empty, the group choice list starts as "Geral" alone, which opcoesDoBanco relies
    // on.
    con.Executar(QStringLiteral("DELETE FROM PERFIL"));
    con.Executar(QStringLiteral("DELETE FROM CATCLI"));
    // Exactly one profile row. Report 1.5 prints its NOMEFANTASIA, and listasDeClientes expects
    // the work query over PERFIL to return one record.
    Inserir(con, QStringLiteral("PERFIL"), {{"ID", 1}, {"NOMEFANTASIA", s("Oficina Aurora")}, {"EMPRESA", s("Aurora Ltda")}});
    // A grupo of nullptr becomes an empty QVariant, so Inserir leaves GRUPO NULL for those four
    // clients.
    for (const Cliente& c : kClientes)
        Inserir(con, QStringLiteral("CLIENTE"),
                {{"ID", c.id}, {"NOME", s(c.nome)}, {"TIPOPESSOA", s(c.tipo)}, {"UF", s(c.uf)}, {"CIDADE", s(c.cidade)},
                 {"BAIRRO", s(c.bairro)}, {"ENDERECO", s("Rua Um")}, {"DATANASCIMENTO", c.nascimento},
                 {"DATACADASTRO", c.cadastro}, {"SITUACAO", s(c.situacao)},
                 {"GRUPO", c.grupo ? QVariant(s(c.grupo)) : QVariant()}, {"INDICACAO", s(c.indicacao)}});
    // Every contact gets the reason "Venda" and the description "Serviço <id>". The PDF patterns
    // look for both.
    for (const Atendimento& a : kAtendimentos)
        Inserir(con, QStringLiteral("CONTATO"),
                {{"ID", a.id}, {"IDCLIENTE", a.cliente}, {"DATACONTATO", a.inicio.date()}, {"HORACONTATO", a.inicio.time()},
                 {"DATAFULL", DataHoraNumeroCampos(a.inicio.date(), a.inicio.time())}, {"VALORTOTAL2", a.valor},
                 {"SITUACAO", s(a.situacao)}, {"MOTIVOCONTATO", s("Venda")}, {"DESCRICAO", QStringLiteral("Serviço %1").arg(a.id)},
                 {"ATENDENTE", s(a.atendente)}});
    // The third status is nullptr, so installments with st == 3 get a NULL SITUACAO. These appear
    // under "Todas" only.
    const char* const situacoes[] = {"pendente", "recebida", nullptr};
    for (int d = 1; d <= 4; ++d)
        for (int st = 1; st <= 3; ++st) {
            // The tens digit is the due date and the unit digit is the status. For example, d = 2
            // (01/03) and st = 1 (pendente) give 321. A March period therefore keeps 321 to 333:
            // six rows, values 10+20+30 twice = 120,00, paid 20 twice = 40,00. 311 and 341 stay
            // outside.
            const int id = 300 + d * 10 + st;
            Inserir(con, QStringLiteral("COBRANCA"),
                    {{"ID", id}, {"IDCLIENTE", 9001}, {"IDCONTATO", 101}, {"NUMPARCELA", QStringLiteral("P%1").arg(id)},
                     {"DATAVENCTO", kVencimentos[d - 1]}, {"VALOR", 10.0 * st}, {"VALORPAGO", st == 2 ? QVariant(20.0) : QVariant()},
                     {"SITUACAO", situacoes[st - 1] ? QVariant(s(situacoes[st - 1])) : QVariant()}});
        }
    // Due 05/05/2025 and pending, so none of the March or July installment reports see them.
    const std::pair<int, double> maio[] = {{401, 33.33}, {402, 33.33}, {403, 33.34}};
    for (const auto& [id, valor] : maio)
        Inserir(con, QStringLiteral("COBRANCA"),
                {{"ID", id}, {"IDCLIENTE", 9001}, {"IDCONTATO", 101}, {"NUMPARCELA", QStringLiteral("P%1").arg(id)},
                 {"DATAVENCTO", QDate(2025, 5, 5)}, {"VALOR", valor}, {"SITUACAO", s("pendente")}});
    // Received with VALORPAGO equal to VALOR, so each one's paid amount matches its value.
    const std::pair<int, double> junho[] = {{411, 0.10}, {412, 0.20}};
    for (const auto& [id, valor] : junho)
        Inserir(con, QStringLiteral("COBRANCA"),
                {{"ID", id}, {"IDCLIENTE", 9001}, {"IDCONTATO", 101}, {"NUMPARCELA", QStringLiteral("P%1").arg(id)},
                 {"DATAVENCTO", QDate(2025, 6, 5)}, {"VALOR", valor}, {"VALORPAGO", valor}, {"SITUACAO", s("recebida")}});
}

// de and ate default to invalid dates. hoje is assigned only when valid, so an invalid one leaves
// whatever FiltroRelatorio sets for hoje.
FiltroRelatorio Filtro(const QStringList& escolhas, const QDate& de = {}, const QDate& ate = {}, const QDate& hoje = {})
{
    FiltroRelatorio f;
    f.escolhas = escolhas;
    f.de = de;
    f.ate = ate;
    if (hoje.isValid())
        f.hoje = hoje;
    return f;
}

// Keeps the names in the order LerClientesImpressos returns them, so comparisons check order as
// well as content.
QStringList Nomes(DataSet& ds)
{
    QStringList r;
    for (const ClienteImpresso& c : LerClientesImpressos(ds))
        r << c.nome;
    return r;
}

// -layout keeps each report row on one text line, so a row's fields can be matched by one regex.
// "-" sends the text to standard output.
QString TextoPdf(const QString& pdftotext, const QString& pdf)
{
    const SaidaFerramenta t = ExecutarFerramenta(
        pdftotext, {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    // When the tool did not run or exited non-zero, the result is empty text, and the pdf test
    // rejects that.
    return t.executou && t.codigo == 0 ? QString::fromUtf8(t.saida) : QString();
}

// Pixels of the first page painted in the highlight's navy (antialiased black text is grey, never blue).
int PixelsMarinho(DocumentoImpresso& doc)
{
    // The page is painted at a tenth of its size, with +1 so the rounded-down width and height
    // still hold the whole area. Every pixel is counted by colour rather than by position.
    const QRectF area(0, 0, mm(180), mm(267));
    const double escala = 0.1;
    QImage img(int(area.width() * escala) + 1, int(area.height() * escala) + 1, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(escala, escala);
    doc.pintarPagina(p, 0, area);
    p.end();
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            // A pixel counts when blue is strong and red and green are weak. Navy (0,0,128)
            // passes. Any grey (80,80,80) fails, because its three channels are equal.
            n += c.blue() > 90 && c.red() < 60 && c.green() < 60;
        }
    return n;
}

// ---- a small .xlsx reader: the first sheet's cells with their kind and number format

struct CelulaXlsx {
    QString tipo;     // "s" text, "n" number
    // For "s" cells this is the shared string's text once resolved; for others it is the raw text
    // of <v>.
    QString valor;
    QString formato;  // the number format's code
};

// Returns an empty array on every failure: the archive does not open, the entry is missing, or a
// short read. The archive is closed on each path after it opens.
QByteArray LerDoZip(const QString& arquivo, const char* nome)
{
    int erro = 0;
    zip_t* z = zip_open(QFile::encodeName(arquivo).constData(), ZIP_RDONLY, &erro);
    if (!z)
        return {};
    QByteArray r;
    zip_stat_t st;
    if (zip_stat(z, nome, 0, &st) == 0) {
        if (zip_file_t* f = zip_fopen(z, nome, 0)) {
            r.resize(qsizetype(st.size));
            if (zip_fread(f, r.data(), st.size) != zip_int64_t(st.size))
                r.clear();
            zip_fclose(f);
        }
    }
    zip_close(z);
    return r;
}

// Three passes in order. The shared strings come first, then the styles, then sheet1's cells,
// which are resolved against the first two.
QHash<QString, CelulaXlsx> LerXlsx(const QString& arquivo)
{
    QStringList textos;
    {
        // Each <si> concatenates all of its <t> runs into one string. Its position in textos is
        // the index a shared-string cell stores.
        QXmlStreamReader x(LerDoZip(arquivo, "xl/sharedStrings.xml"));
        QString atual;
        bool dentro = false;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == QLatin1String("si")) {
                dentro = true;
                atual.clear();
            } else if (x.isStartElement() && x.name() == QLatin1String("t") && dentro) {
                atual += x.readElementText();
            } else if (x.isEndElement() && x.name() == QLatin1String("si")) {
                textos << atual;
                dentro = false;
            }
        }
    }
    // These are the spreadsheet format's built-in number format ids. A <numFmt> in styles.xml adds
    // to or replaces them by id.
    QHash<int, QString> codigos{{0, QStringLiteral("General")}, {1, QStringLiteral("0")}, {2, QStringLiteral("0.00")},
                                {3, QStringLiteral("#,##0")},  {4, QStringLiteral("#,##0.00")}, {14, QStringLiteral("m/d/yyyy")},
                                {20, QStringLiteral("h:mm")},  {22, QStringLiteral("m/d/yyyy h:mm")}};
    // Entry i is the numFmtId of the i-th <xf> inside <cellXfs>. A cell's s attribute indexes this
    // list. The flag keeps <xf> elements from other style lists out.
    QVector<int> estilos;
    {
        QXmlStreamReader x(LerDoZip(arquivo, "xl/styles.xml"));
        bool cellXfs = false;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == QLatin1String("numFmt"))
                codigos.insert(x.attributes().value(QLatin1String("numFmtId")).toInt(),
                               x.attributes().value(QLatin1String("formatCode")).toString());
            else if (x.isStartElement() && x.name() == QLatin1String("cellXfs"))
                cellXfs = true;
            else if (x.isEndElement() && x.name() == QLatin1String("cellXfs"))
                cellXfs = false;
            else if (x.isStartElement() && x.name() == QLatin1String("xf") && cellXfs)
                estilos << x.attributes().value(QLatin1String("numFmtId")).toInt();
        }
    }
    QHash<QString, CelulaXlsx> r;
    QXmlStreamReader x(LerDoZip(arquivo, "xl/worksheets/sheet1.xml"));
    while (!x.atEnd()) {
        x.readNext();
        // Only <c> elements matter; rows and everything else are skipped.
        if (!x.isStartElement() || x.name() != QLatin1String("c"))
            continue;
        const QString ref = x.attributes().value(QLatin1String("r")).toString();
        const QString t = x.attributes().value(QLatin1String("t")).toString();
        // A cell without s gives 0, the first xf. An index past the list gives numFmtId 0,
        // "General".
        const int estilo = x.attributes().value(QLatin1String("s")).toInt();
        CelulaXlsx c;
        c.formato = codigos.value(estilos.value(estilo));
        // Reads forward to this cell's end and keeps the <v> text, so the next loop turn starts
        // after the cell.
        while (!(x.isEndElement() && x.name() == QLatin1String("c")) && !x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == QLatin1String("v"))
                c.valor = x.readElementText();
        }
        // "s" stays "s", a missing t or "n" becomes "n", and any other kind is kept as written.
        c.tipo = t == QLatin1String("s") ? QStringLiteral("s") : t.isEmpty() || t == QLatin1String("n") ? QStringLiteral("n") : t;
        // The <v> of a shared-string cell is an index into textos, so 0 becomes the first <si>
        // text.
        if (t == QLatin1String("s"))
            c.valor = textos.value(c.valor.toInt());
        // Keyed by reference such as "B3". A cell written with no element is absent, so contains()
        // tells an empty cell from a zero.
        r.insert(ref, c);
    }
    return r;
}

// Spreadsheet day serials count from 1899-12-30, which absorbs the format's nonexistent
// 29/02/1900. For example, 2025-03-01 gives 45717.
QString Serial(const QDate& d) { return QString::number(QDate(1899, 12, 30).daysTo(d)); }
} // namespace

class TstCatalogo : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The sixteen items in the screen's order, found by command-line name or number; the pick lists that
    // do not come from the database.
    void catalogo()
    {
        // The 16 items are 1.1 to 1.11, 2.1 to 2.3, and 3.1 to 3.2.
        const QVector<ItemCatalogo>& itens = CatalogoRelatorios();
        QCOMPARE(itens.size(), 16);
        QStringList titulos, nomes;
        for (const ItemCatalogo& i : itens) {
            titulos << i.titulo;
            nomes << i.nome;
            // Comparing addresses proves all three lookups reach the same catalogue entry: by
            // name, by the title's number ("1.10. Grupo" gives "1.10"), and by enum.
            QCOMPARE(ItemPorNome(i.nome), &i);
            QCOMPARE(ItemPorNome(i.titulo.section(QStringLiteral(". "), 0, 0)), &i);
            QCOMPARE(&ItemDoCatalogo(i.item), &i);
        }
        QCOMPARE(titulos.first(), s("1.1. Data de Cadastro"));
        QCOMPARE(titulos[9], s("1.10. Grupo"));
        QCOMPARE(titulos.last(), s("3.2. Vencimentos do Dia"));
        // Names must be unique, or a command-line lookup by name would be ambiguous.
        QCOMPARE(QSet<QString>(nomes.begin(), nomes.end()).size(), 16);
        QVERIFY(!ItemPorNome(QStringLiteral("nada")));
        // "1.12" follows the last client item, 1.11, so a well-formed but unknown number must find
        // nothing.
        QVERIFY(!ItemPorNome(QStringLiteral("1.12")));

        const ItemCatalogo& parcelas = ItemDoCatalogo(ItemRelatorio::Parcelas);
        QCOMPARE(parcelas.escolhas.size(), 1);
        QCOMPARE(parcelas.escolhas[0].titulo, s("Selecione a Situação"));
        QCOMPARE(parcelas.escolhas[0].tamanho, QSize(300, 200));
        // periodo marks items whose filter takes de and ate.
        QVERIFY(parcelas.periodo);

        // The fixed lists below need no seeded data, so the store is used as it starts.
        Lojas m;
        VERIFICAR_INICIO(m.okFb, m.msgs);
        QCOMPARE(OpcoesEscolha(*m.fb, ItemRelatorio::Parcelas, 0), (QStringList{"Todas", "Pendentes", "Recebidas"}));
        const QStringList ufs = OpcoesEscolha(*m.fb, ItemRelatorio::Estado, 0);
        // 27 entries: the 26 states plus the Federal District.
        QCOMPARE(ufs.size(), 27);
        QCOMPARE(ufs.first(), s("AC - Acre"));
        QVERIFY(ufs.contains(s("SP - São Paulo")));
        QCOMPARE(ufs.last(), s("TO - Tocantins"));
        // Sorting the two-letter codes and comparing proves the list is ordered by code, not by
        // the state's name.
        QStringList codigos;
        for (const QString& u : ufs)
            codigos << u.left(2);
        QStringList ordenados = codigos;
        ordenados.sort();
        QCOMPARE(codigos, ordenados);
        // Index 2 is the third month, so the list starts at January and uses two-digit codes.
        QCOMPARE(OpcoesEscolha(*m.fb, ItemRelatorio::AniversariantesMes, 0).at(2), s("03 - Março"));
        QCOMPARE(OpcoesEscolha(*m.fb, ItemRelatorio::Atendimentos, 0).first(), s("Todos"));
    }

    // The lists read from the database, values with apostrophes as they are; "Geral" alone without groups.
    void opcoesDoBanco()
    {
        Lojas m;
        VERIFICAR_INICIO(m.okFb, m.msgs);
        Semear(m.con(kFb));
        // Olho D'Água appears once although two clients in different states live there; the list
        // holds distinct cities.
        QCOMPARE(OpcoesEscolha(*m.fb, ItemRelatorio::Cidade, 0), (QStringList{s("Olho D'Água"), "Rio Branco", s("São Paulo"), "Uberaba"}));
        // Position 1 is the district choice, filtered by the city given as the earlier choice:
        // Carla's Centro and Bruno's Pé D'Água.
        QCOMPARE(OpcoesEscolha(*m.fb, ItemRelatorio::Bairro, 1, {s("Olho D'Água")}), (QStringList{"Centro", s("Pé D'Água")}));
        QCOMPARE(OpcoesEscolha(*m.fb, ItemRelatorio::Grupo, 0), QStringList{"Geral"});
        m.con(kFb).Executar(QStringLiteral("INSERT INTO CATCLI (ID, GRUPO) VALUES (1, 'Vip')"));
        m.con(kFb).Executar(QStringLiteral("INSERT INTO CATCLI (ID, GRUPO) VALUES (2, 'Atacado')"));
        // Once CATCLI has rows, they are listed by name and "Geral" is no longer offered.
        QCOMPARE(OpcoesEscolha(*m.fb, ItemRelatorio::Grupo, 0), (QStringList{"Atacado", "Vip"}));
        QVERIFY(m.msgs.mensagens.isEmpty());
    }

    // List modes 1-4 (and the client reports' rows): the names in the item's order, in a dataset of the
    // report's own; the shared work query stays as it was.
    void listasDeClientes_data()
    {
        QTest::addColumn<ItemRelatorio>("item");
        QTest::addColumn<QStringList>("escolhas");
        QTest::addColumn<QDate>("hoje");
        QTest::addColumn<QStringList>("nomes");
        // Davi (28/02) and Eva (01/04) fall outside the March period. The others are ordered by
        // registration date.
        QTest::newRow("1.1 created in March, by date") << ItemRelatorio::DataCadastro << QStringList() << QDate()
            << QStringList{"Ana Souza", s("Fábio Reis"), "Gil Matos", "Carla Dias", "Bruno Lima"};
        // Bruno (1985) and Carla (2000) share 2 March, so only the day and month are compared.
        QTest::newRow("1.2 birthday on the given today") << ItemRelatorio::AniversariantesDia << QStringList() << QDate(2025, 3, 2)
            << QStringList{"Bruno Lima", "Carla Dias"};
        // Another year entirely still finds Davi, born 10/06/1980, so the birth year plays no
        // part.
        QTest::newRow("1.2 another today") << ItemRelatorio::AniversariantesDia << QStringList() << QDate(2031, 6, 10)
            << QStringList{"Davi Rocha"};
        // Bruno and Carla on the 2nd come before Ana on the 15th, and Bruno before Carla by name.
        QTest::newRow("1.3 March by day of month, then name") << ItemRelatorio::AniversariantesMes << QStringList{s("03 - Março")}
            << QDate() << QStringList{"Bruno Lima", "Carla Dias", "Ana Souza"};
        // Eva registered on 01/04, outside the period, yet is listed, so the period does not
        // restrict this mode.
        QTest::newRow("1.4 situation") << ItemRelatorio::Situacao << QStringList{"Efetivo"} << QDate()
            << QStringList{"Ana Souza", "Carla Dias", "Eva Nunes", s("Fábio Reis"), "Gil Matos"};
        QTest::newRow("1.8 city with an apostrophe, by district") << ItemRelatorio::Cidade << QStringList{s("Olho D'Água")}
            << QDate() << QStringList{"Carla Dias", "Bruno Lima"};
        QTest::newRow("1.9 city and district with apostrophes") << ItemRelatorio::Bairro
            << QStringList{s("Olho D'Água"), s("Pé D'Água")} << QDate() << QStringList{"Bruno Lima"};
        // Carla (Olho D'Água) comes before Ana (São Paulo) because the order is by city.
        QTest::newRow("1.7 state, by city") << ItemRelatorio::Estado << QStringList{s("SP - São Paulo")} << QDate()
            << QStringList{"Carla Dias", "Ana Souza"};
        // Only the two clients whose GRUPO literally holds "Geral" are listed.
        QTest::newRow("1.10 Geral") << ItemRelatorio::Grupo << QStringList{"Geral"} << QDate() << QStringList{"Ana Souza", "Bruno Lima"};
    }
    void listasDeClientes()
    {
        QFETCH(ItemRelatorio, item);
        QFETCH(QStringList, escolhas);
        QFETCH(QDate, hoje);
        QFETCH(QStringList, nomes);
        Lojas m;
        VERIFICAR_INICIO(m.okFb, m.msgs);
        Semear(m.con(kFb));
        // A known query is put on the module's shared dataset first. The checks after the report
        // prove it was neither reused nor reopened.
        DataSet* trabalho = m.fb->qrySQL;
        trabalho->Close();
        trabalho->setSQL(QStringLiteral("SELECT ID FROM PERFIL"));
        trabalho->Open();

        // A March period is given to every row. Rows with no date of their own show which modes
        // ignore it.
        const FiltroRelatorio f = Filtro(escolhas, QDate(2025, 3, 1), QDate(2025, 3, 31), hoje);
        std::unique_ptr<DataSet> ds = ConsultaListaClientes(*m.fb, item, f);
        QVERIFY2(ds, qPrintable(TodasMensagens(m.msgs)));
        QVERIFY(ds.get() != trabalho);
        QCOMPARE(Nomes(*ds), nomes);
        QCOMPARE(trabalho->sql(), QStringLiteral("SELECT ID FROM PERFIL"));
        QCOMPARE(trabalho->RecordCount(), 1);
        QVERIFY(m.msgs.mensagens.isEmpty());

        // Printed, the same clients with the mode's or the item's highlighted field.
        const auto doc = DocumentoCatalogo(*m.fb, item, f);
        auto* rel = dynamic_cast<TReportClientes*>(doc.get());
        QVERIFY(rel);
        QStringList impressos;
        for (const ClienteImpresso& c : rel->clientes())
            impressos << c.nome;
        QCOMPARE(impressos, nomes);
        const ItemCatalogo& it = ItemDoCatalogo(item);
        // Lists take the highlight of their mode, item 1.7 highlights the state, and every other
        // client report highlights nothing.
        const DestaqueRelatorio esperado = it.saida == SaidaRelatorio::ListaClientes ? DestaqueDoModo(it.modoLista)
                                           : item == ItemRelatorio::Estado           ? DestaqueRelatorio::Uf
                                                                                     : DestaqueRelatorio::Nenhum;
        QCOMPARE(rel->destaque(), esperado);
    }

    // A report's clients on either store in Portuguese order, case and accents aside (and, for the month's
    // birthdays, by day first); printed in the same order, and the cities offered to pick from too.
    void ordemPortuguesa_data()
    {
        // lojas() adds the column that QFETCH reads below. Each row names one store.
        lojas();
        QTest::newRow("firebird") << kFb;
        QTest::newRow("sqlite") << kSq;
    }
    void ordemPortuguesa()
    {
        QFETCH(QString, loja);
        Lojas m;
        VERIFICAR_INICIO(m.okFb && m.okSq, m.msgs);
        // Lower case and accents are chosen so that byte order would differ. "bruno" would follow
        // every capital, and É and Í would follow Z.
        for (const char* n : {"Zélia", "Íris", "bruno", "Érica", "Ana"})
            m.clienteSalvo(loja, s(n), QStringLiteral("Efetivo"));
        const QStringList esperados{"Ana", "bruno", s("Érica"), s("Íris"), s("Zélia")};
        std::unique_ptr<DataSet> ds = ConsultaListaClientes(m.modulo(loja), ItemRelatorio::Situacao, Filtro({"Efetivo"}));
        QVERIFY2(ds, qPrintable(TodasMensagens(m.msgs)));
        QCOMPARE(Nomes(*ds), esperados);

        // Ana and Zélia share day 2 and are ordered by name; Érica on the 15th comes after. Íris
        // and bruno get no March date here.
        for (const auto& [nome, dia] : {std::pair{"Zélia", 2}, std::pair{"Érica", 15}, std::pair{"Ana", 2}})
            m.con(loja).Executar(QStringLiteral("UPDATE cliente SET datanascimento = :d WHERE nome = :n"),
                                 {{"d", QDate(1990, 3, dia)}, {"n", s(nome)}});
        ds = ConsultaListaClientes(m.modulo(loja), ItemRelatorio::AniversariantesMes, Filtro({s("03 - Março")}));
        QVERIFY2(ds, qPrintable(TodasMensagens(m.msgs)));
        QCOMPARE(Nomes(*ds), (QStringList{"Ana", s("Zélia"), s("Érica")}));

        // Printing, and the city choices, use the Firebird module only.
        if (loja == kFb) {
            const auto doc = DocumentoCatalogo(*m.fb, ItemRelatorio::Situacao, Filtro({"Efetivo"}));
            auto* rel = dynamic_cast<TReportClientes*>(doc.get());
            QVERIFY(rel);
            QStringList impressos;
            for (const ClienteImpresso& c : rel->clientes())
                impressos << c.nome;
            QCOMPARE(impressos, esperados);
            // The cities to pick from, in the same order.
            for (const auto& [nome, cidade] : {std::pair{"Ana", "Uberaba"}, std::pair{"bruno", "Águas Claras"}, std::pair{"Zélia", "belém"}})
                m.con(loja).Executar(QStringLiteral("UPDATE cliente SET cidade = :c WHERE nome = :n"), {{"c", s(cidade)}, {"n", s(nome)}});
            QCOMPARE(OpcoesEscolha(*m.fb, ItemRelatorio::Cidade, 0), (QStringList{s("Águas Claras"), s("belém"), "Uberaba"}));
        }
        QVERIFY2(m.msgs.mensagens.isEmpty(), qPrintable(TodasMensagens(m.msgs)));
    }

    // 2.1 and 2.2: the period from the first day's 00:00:00 to before the day after the last; 2.2 leaves
    // out values 0 and empty; sums in cents.
    void atendimentos_data()
    {
        QTest::addColumn<bool>("cobrancas");
        QTest::addColumn<QString>("situacao");
        QTest::addColumn<QDate>("de");
        QTest::addColumn<QDate>("ate");
        QTest::addColumn<QList<qint64>>("ids");
        QTest::addColumn<qint64>("total");
        const QDate m1(2025, 3, 1), m31(2025, 3, 31);
        // 103, 102, 101 at 00:00 on the 1st, then 106, 105, 104 at 23:59:30 on the 31st. Within
        // one instant, the expected order runs from the highest id down. The values 0, empty and
        // 0,01 twice give 2 cents.
        QTest::newRow("2.1 all of March, 23:59:30 on the last day included")
            << false << "Todos" << m1 << m31 << QList<qint64>{103, 102, 101, 106, 105, 104} << qint64(2);
        // Only the "Finalizado" contacts 101 and 104 remain, both with value 0.
        QTest::newRow("2.1 one status") << false << "Finalizado" << m1 << m31 << QList<qint64>{101, 104} << qint64(0);
        // A one-day period still reaches the instants of that day, but not 23:59:30 on the 31st.
        QTest::newRow("2.1 the first day alone") << false << "Todos" << m1 << m1 << QList<qint64>{103, 102, 101} << qint64(1);
        // Of the six March contacts, only 103 and 106 hold 0,01. The zeros and empties are
        // dropped, giving 2 cents.
        QTest::newRow("2.2 only values above zero") << true << "" << m1 << m31 << QList<qint64>{103, 106} << qint64(2);
        // 3333 + 3333 + 3334 cents is exactly 10000, which adding the three doubles may miss.
        QTest::newRow("2.2 33,33 + 33,33 + 33,34") << true << "" << QDate(2025, 5, 1) << QDate(2025, 5, 31)
            << QList<qint64>{201, 202, 203} << qint64(10000);
        // 0.1 + 0.2 as doubles is 0.30000000000000004; in cents it is exactly 30.
        QTest::newRow("2.2 0,10 + 0,20") << true << "" << QDate(2025, 6, 1) << QDate(2025, 6, 30) << QList<qint64>{211, 212}
            << qint64(30);
    }
    void atendimentos()
    {
        QFETCH(bool, cobrancas);
        QFETCH(QString, situacao);
        QFETCH(QDate, de);
        QFETCH(QDate, ate);
        QFETCH(QList<qint64>, ids);
        QFETCH(qint64, total);
        Lojas m;
        VERIFICAR_INICIO(m.okFb, m.msgs);
        Semear(m.con(kFb));
        // 2.2 takes no choice, and 2.1 takes the situation as its one choice.
        const auto doc = DocumentoCatalogo(*m.fb, cobrancas ? ItemRelatorio::Cobrancas : ItemRelatorio::Atendimentos,
                                           Filtro(cobrancas ? QStringList() : QStringList{situacao}, de, ate));
        auto* rel = dynamic_cast<TReportAtendimentos*>(doc.get());
        QVERIFY2(rel, qPrintable(TodasMensagens(m.msgs)));
        QList<qint64> lidos;
        for (const LinhaAtendimento& l : rel->linhas())
            lidos << l.id;
        QCOMPARE(lidos, ids);
        QCOMPARE(rel->total(), total);
        QCOMPARE(rel->coluna(), cobrancas ? ColunaAtendimento::Valor : ColunaAtendimento::Descricao);
        for (const LinhaAtendimento& l : rel->linhas())
            QVERIFY(cobrancas ? l.situacao == l.situacao.toUpper() : !l.situacao.isEmpty());
    }

    // "3.1. Parcelas" through the catalogue's choices over every due date x status.
    void parcelas_data()
    {
        QTest::addColumn<QString>("escolha");
        QTest::addColumn<QList<qint64>>("ids");
        QTest::addColumn<qint64>("valor");
        QTest::addColumn<qint64>("pago");
        // 321 to 333 are due inside March. Values 10+20+30 twice give 120,00, and only the two
        // received ones pay 20, giving 40,00.
        QTest::newRow("Todas") << "Todas" << QList<qint64>{321, 322, 323, 331, 332, 333} << qint64(12000) << qint64(4000);
        // Only status 1: 321 and 331 at 10,00 each, unpaid.
        QTest::newRow("Pendentes") << "Pendentes" << QList<qint64>{321, 331} << qint64(2000) << qint64(0);
        // 323 and 333, with a NULL status, match neither Pendentes nor Recebidas.
        QTest::newRow("Recebidas, none without status") << "Recebidas" << QList<qint64>{322, 332} << qint64(4000) << qint64(4000);
    }
    void parcelas()
    {
        QFETCH(QString, escolha);
        QFETCH(QList<qint64>, ids);
        QFETCH(qint64, valor);
        QFETCH(qint64, pago);
        Lojas m;
        VERIFICAR_INICIO(m.okFb, m.msgs);
        Semear(m.con(kFb));
        const auto doc = DocumentoCatalogo(*m.fb, ItemRelatorio::Parcelas, Filtro({escolha}, QDate(2025, 3, 1), QDate(2025, 3, 31)));
        auto* rel = dynamic_cast<TReportParcelas*>(doc.get());
        QVERIFY2(rel, qPrintable(TodasMensagens(m.msgs)));
        QList<qint64> lidos;
        for (const LinhaParcela& l : rel->linhas())
            lidos << l.id;
        QCOMPARE(lidos, ids);
        QCOMPARE(rel->totalValor(), valor);
        QCOMPARE(rel->totalPago(), pago);
    }

    // Every printed report read back: its title, a known row, its count or total; the highlight where the
    // item has one.
    void pdf_data()
    {
        QTest::addColumn<ItemRelatorio>("item");
        QTest::addColumn<QStringList>("escolhas");
        QTest::addColumn<QDate>("de");
        QTest::addColumn<QDate>("ate");
        QTest::addColumn<QDate>("hoje");
        QTest::addColumn<QStringList>("deve");      // patterns found in the text
        QTest::addColumn<QStringList>("ordem");     // patterns found in this order
        QTest::addColumn<QStringList>("naoDeve");   // texts never found
        QTest::addColumn<int>("destaque");          // -1 not a client report, 0 none, 1 some navy
        const QDate m1(2025, 3, 1), m31(2025, 3, 31);
        // The strings are regexes, hence the escapes. P311 (28/02) and P341 (01/04) lie just
        // outside the period, and P321 to P333 print in id order.
        QTest::newRow("3.1 Parcelas") << ItemRelatorio::Parcelas << QStringList{"Todas"} << m1 << m31 << QDate()
            << QStringList{s("RELATÓRIO DE PARCELAS\\s+-\\s+Período: 01/03/2025 à 31/03/2025"),
                           "P321\\s+321\\s+01/03/2025\\s+Ana Souza", "Qtde\\. parcelas:\\s+6\\b", "R\\$ 120,00", "R\\$ 40,00"}
            << QStringList{"P321", "P322", "P323", "P331", "P332", "P333"} << QStringList{"P311", "P341"} << -1;
        // The day comes from hoje, not from the period. 331, 332 and 333 are due on 31/03:
        // 10+20+30 = 60,00.
        QTest::newRow("3.2 Vencimentos do Dia") << ItemRelatorio::VencimentosDia << QStringList() << QDate() << QDate() << m31
            << QStringList{"RELATÓRIO DE PARCELAS DO DIA : 31/03/2025", "P331\\s+331\\s+31/03/2025.*PENDENTE",
                           "P332\\s+332.*RECEBIDA", "Qtde\\. parcelas:\\s+3\\b", "R\\$ 60,00"}
            << QStringList{"P331", "P332", "P333"} << QStringList{"P321", "P341"} << -1;
        // 105 was stored at 23:59:30 and prints 23:59, so only hours and minutes appear. No money
        // column, no client ids, and nothing from April or February.
        QTest::newRow("2.1 Atendimentos") << ItemRelatorio::Atendimentos << QStringList{"Todos"} << m1 << m31 << QDate()
            << QStringList{"RELATÓRIO DE ATENDIMENTOS", s("Nº Atend\\."), s("Descrição"),
                           s("(?m)^\\s*103\\s+01/03/2025\\s+00:00\\s+Venda\\s+Bruno Lima\\s+Aguardando\\s+Serviço 103"),
                           s("(?m)^\\s*105\\s+31/03/2025\\s+23:59\\s+Venda"), "Qtde\\. pedidos:\\s+6\\b"}
            << QStringList{s("Serviço 103"), s("Serviço 102"), s("Serviço 101"), s("Serviço 106"), s("Serviço 105"), s("Serviço 104")}
            << QStringList{"Vlr. Cobrado", "R$", "FINANCEIRO", "9001", "9002", "9003", s("Serviço 107"), s("Serviço 110")} << -1;
        // The contacts' money report: 33,33 prints as stored, and the three values add to 100,00.
        QTest::newRow("2.2 Cobranças") << ItemRelatorio::Cobrancas << QStringList() << QDate(2025, 5, 1) << QDate(2025, 5, 31) << QDate()
            << QStringList{"RELATÓRIO DE ATENDIMENTOS - FINANCEIRO", "Vlr\\. Cobrado",
                           "(?m)^\\s*202\\s+11/05/2025\\s+09:00\\s+Venda\\s+Bruno Lima\\s+APROVADO\\s+33,33",
                           "Qtde\\. pedidos:\\s+3\\b", "R\\$ 100,00"}
            << QStringList{"(?m)^\\s*201\\s", "(?m)^\\s*202\\s", "(?m)^\\s*203\\s"} << QStringList{s("Descrição"), "9001", "9002"} << -1;
        // The total of 0,10 and 0,20 must print as 0,30.
        QTest::newRow("2.2 Cobranças 0,30") << ItemRelatorio::Cobrancas << QStringList() << QDate(2025, 6, 1) << QDate(2025, 6, 30)
            << QDate() << QStringList{"Qtde\\. pedidos:\\s+2\\b", "R\\$ 0,30"} << QStringList{"(?m)^\\s*211\\s", "(?m)^\\s*212\\s"} << QStringList() << -1;
        // No period here: Davi (Feb) and Fábio are listed with the other individuals. The navy
        // highlight must appear.
        QTest::newRow("1.5 Pessoa Física") << ItemRelatorio::PessoaFisica << QStringList() << QDate() << QDate() << QDate()
            << QStringList{"RELATÓRIO DE CLIENTES", "Oficina Aurora", s("Ana Souza.*FÍSICA")}
            << QStringList{"Ana Souza", "Carla Dias", "Davi Rocha", s("Fábio Reis"), "Gil Matos"}
            << QStringList{"Bruno Lima", "Eva Nunes"} << 1;
        QTest::newRow("1.6 Pessoa Jurídica") << ItemRelatorio::PessoaJuridica << QStringList() << QDate() << QDate() << QDate()
            << QStringList{"RELATÓRIO DE CLIENTES", s("Bruno Lima.*JURÍDICA")} << QStringList{"Bruno Lima", "Eva Nunes"}
            << QStringList{"Ana Souza", "Carla Dias", "Davi Rocha"} << 1;
        // The optional space allows for however pdftotext spaces the city and "/SP".
        QTest::newRow("1.7 Estado") << ItemRelatorio::Estado << QStringList{s("SP - São Paulo")} << QDate() << QDate() << QDate()
            << QStringList{"RELATÓRIO DE CLIENTES", s("Olho D'Água\\s?/SP"), s("São Paulo\\s?/SP")} << QStringList{"Carla Dias", "Ana Souza"}
            << QStringList{"Bruno Lima", "Davi Rocha", "Eva Nunes"} << 1;
        // 0 demands no navy at all on the page.
        QTest::newRow("1.10 Grupo") << ItemRelatorio::Grupo << QStringList{"Geral"} << QDate() << QDate() << QDate()
            << QStringList{"RELATÓRIO DE CLIENTES", "Grupo:\\s+Geral"} << QStringList{"Ana Souza", "Bruno Lima"}
            << QStringList{"Carla Dias", "Vip"} << 0;
        // Maria counts Ana and Carla, Ágata counts Fábio, João counts Bruno: 2+1+1 = 4. Eva's Zeca
        // falls outside March.
        QTest::newRow("1.11 as a table") << ItemRelatorio::Indicacao << QStringList() << m1 << m31 << QDate()
            << QStringList{s("Clientes por Indicação\\s+-\\s+Período: 2025-03-01 à 2025-03-31"), "Maria\\s+2\\b", "Total\\s+4\\b"}
            << QStringList{"Maria", s("Ágata"), s("João")} << QStringList{"Zeca"} << -1;
    }
    void pdf()
    {
        QFETCH(ItemRelatorio, item);
        QFETCH(QStringList, escolhas);
        QFETCH(QDate, de);
        QFETCH(QDate, ate);
        QFETCH(QDate, hoje);
        QFETCH(QStringList, deve);
        QFETCH(QStringList, ordem);
        QFETCH(QStringList, naoDeve);
        QFETCH(int, destaque);
        EXIGIR_FERRAMENTA(pdftotext, "pdftotext");
        Lojas m;
        VERIFICAR_INICIO(m.okFb, m.msgs);
        Semear(m.con(kFb));
        const auto doc = DocumentoCatalogo(*m.fb, item, Filtro(escolhas, de, ate, hoje));
        QVERIFY2(doc, qPrintable(TodasMensagens(m.msgs)));
        // A document that was made must leave no message behind.
        QVERIFY(m.msgs.mensagens.isEmpty());
        const QString pdf = m.pasta.caminho(QStringLiteral("relatorio.pdf"));
        QString erro;
        QVERIFY2(GravarPdf(*doc, pdf, &erro), qPrintable(erro));
        const QString t = TextoPdf(pdftotext, pdf);
        QVERIFY(!t.isEmpty());
        for (const QString& d : deve)
            QVERIFY2(t.contains(QRegularExpression(d)), qPrintable(d + QLatin1Char('\n') + t));
        // indexOf returns -1 when a pattern is missing, and -1 is never greater than anterior. A
        // missing or out-of-order pattern both fail.
        qsizetype anterior = -1;
        for (const QString& o : ordem) {
            const qsizetype i = t.indexOf(QRegularExpression(o));
            QVERIFY2(i > anterior, qPrintable(o + QLatin1Char('\n') + t));
            anterior = i;
        }
        // Plain substring checks, not regexes, so "R$" and "Vlr. Cobrado" need no escapes.
        for (const QString& n : naoDeve)
            QVERIFY2(!t.contains(n), qPrintable(n + QLatin1Char('\n') + t));
        QVERIFY(t.contains(QStringLiteral("Emitido via software:")));
        // -1 marks reports with no client highlight, so only client reports are painted and
        // counted.
        if (destaque >= 0)
            QCOMPARE(PixelsMarinho(*doc) > 0, destaque == 1);
        // Every item made as a document also carries a table, which the spreadsheet export uses.
        QVERIFY(doc->tabela());
    }

    // The charts: only the period's non-empty groups, largest first, ties by name as a reader sorts them.
    void graficos_data()
    {
        QTest::addColumn<ItemRelatorio>("item");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QStringList>("grupos");
        QTest::addColumn<QList<int>>("totais");
        // Maria 2 comes first. Ágata and João tie at 1 and are ordered by name with the accent
        // ignored. Eva's Zeca (April) and Gil's empty referral give no slice.
        QTest::newRow("1.11") << ItemRelatorio::Indicacao << s("Clientes por Indicação  -  Período: 2025-03-01 à 2025-03-31")
                              << QStringList{"Maria", s("Ágata"), s("João")} << QList<int>{2, 1, 1};
        // Paulo and Rita tie at 2 and are ordered by name. 106's empty attendant gives no slice.
        QTest::newRow("2.3") << ItemRelatorio::Atendentes << s("Atendentes / Vendedores  -  Período: 2025-03-01 à 2025-03-31")
                             << QStringList{"Paulo", "Rita", "Beto"} << QList<int>{2, 2, 1};
    }
    void graficos()
    {
        QFETCH(ItemRelatorio, item);
        QFETCH(QString, titulo);
        QFETCH(QStringList, grupos);
        QFETCH(QList<int>, totais);
        Lojas m;
        VERIFICAR_INICIO(m.okFb, m.msgs);
        Semear(m.con(kFb));
        // Charts take no choices, only the March period.
        const auto g = GraficoCatalogo(*m.fb, item, Filtro({}, QDate(2025, 3, 1), QDate(2025, 3, 31)));
        QVERIFY2(g, qPrintable(TodasMensagens(m.msgs)));
        QCOMPARE(g->titulo, titulo);
        QStringList lidos;
        QList<int> contados;
        for (const auto& f : g->fatias) {
            lidos << f.first;
            contados << f.second;
        }
        QCOMPARE(lidos, grupos);
        QCOMPARE(contados, totais);
    }

    // No row: the information and nothing made.
    void vazio_data()
    {
        QTest::addColumn<ItemRelatorio>("item");
        QTest::addColumn<QStringList>("escolhas");
        QTest::addColumn<QString>("mensagem");
        const QString impressao = s("Não existem registros para impressão.");
        const QString visualizacao = s("Não existem registros para visualização.");
        QTest::newRow("2.1") << ItemRelatorio::Atendimentos << QStringList{"Todos"} << impressao;
        QTest::newRow("2.2") << ItemRelatorio::Cobrancas << QStringList() << impressao;
        QTest::newRow("3.1") << ItemRelatorio::Parcelas << QStringList{"Pendentes"} << impressao;
        QTest::newRow("1.1 list") << ItemRelatorio::DataCadastro << QStringList() << impressao;
        // Pé D'Água exists only in Olho D'Água, so this city and district pair matches nobody in
        // any period.
        QTest::newRow("1.9 list") << ItemRelatorio::Bairro << QStringList{"Uberaba", s("Pé D'Água")} << impressao;
        QTest::newRow("1.11 chart") << ItemRelatorio::Indicacao << QStringList() << visualizacao;
        QTest::newRow("2.3 chart") << ItemRelatorio::Atendentes << QStringList() << visualizacao;
    }
    void vazio()
    {
        QFETCH(ItemRelatorio, item);
        QFETCH(QStringList, escolhas);
        QFETCH(QString, mensagem);
        Lojas m;
        VERIFICAR_INICIO(m.okFb, m.msgs);
        Semear(m.con(kFb));
        // January 2024 holds no seeded contact, installment or registration.
        const FiltroRelatorio f = Filtro(escolhas, QDate(2024, 1, 1), QDate(2024, 1, 31));
        const SaidaRelatorio saida = ItemDoCatalogo(item).saida;
        // For lists and charts, the direct call is tried first. It must return nothing and record
        // exactly one message.
        if (saida == SaidaRelatorio::ListaClientes)
            QVERIFY(!ConsultaListaClientes(*m.fb, item, f));
        else if (saida == SaidaRelatorio::Grafico)
            QVERIFY(!GraficoCatalogo(*m.fb, item, f));
        QCOMPARE(m.msgs.mensagens.size(), saida == SaidaRelatorio::Documento ? 0 : 1);
        // DocumentoCatalogo records its own message on top, so lists and charts end with two
        // messages and documents with one.
        QVERIFY(!DocumentoCatalogo(*m.fb, item, f));
        // Every message, from either call, is information with the item's text. Charts say
        // "visualização", and the others say "impressão".
        for (const MensagemGravada& g : m.msgs.mensagens) {
            QCOMPARE(g.tipo, QStringLiteral("informacao"));
            QCOMPARE(g.texto, mensagem);
        }
        QCOMPARE(m.msgs.mensagens.size(), saida == SaidaRelatorio::Documento ? 1 : 2);
    }

    // A choice missing or not on its fixed list, or a period that ends before it starts: an error, no query.
    void filtroInvalido_data()
    {
        QTest::addColumn<ItemRelatorio>("item");
        QTest::addColumn<QStringList>("escolhas");
        QTest::addColumn<QDate>("de");
        QTest::addColumn<QString>("trecho");
        QTest::newRow("month missing") << ItemRelatorio::AniversariantesMes << QStringList() << QDate(2025, 3, 1) << s("Mês de Aniversário");
        // "Março" without its "03 - " code is not an entry of the fixed list.
        QTest::newRow("month not on the list") << ItemRelatorio::AniversariantesMes << QStringList{s("Março")} << QDate(2025, 3, 1) << s("Março");
        // The city is given but the second choice, the district, is missing.
        QTest::newRow("district missing") << ItemRelatorio::Bairro << QStringList{"Uberaba"} << QDate(2025, 3, 1) << "Selecione o Bairro";
        QTest::newRow("installment status unknown") << ItemRelatorio::Parcelas << QStringList{"Abertas"} << QDate(2025, 3, 1) << "Abertas";
        // The period starts on 01/04 and ends on 31/03. This is the only row whose de is after the
        // fixed ate below.
        QTest::newRow("period reversed") << ItemRelatorio::Cobrancas << QStringList() << QDate(2025, 4, 1) << s("Data inválida");
    }
    void filtroInvalido()
    {
        QFETCH(ItemRelatorio, item);
        QFETCH(QStringList, escolhas);
        QFETCH(QDate, de);
        QFETCH(QString, trecho);
        Lojas m;
        VERIFICAR_INICIO(m.okFb, m.msgs);
        Semear(m.con(kFb));
        // ate is 31/03/2025 for every row, so only the reversed row fails on its dates.
        QVERIFY(!DocumentoCatalogo(*m.fb, item, Filtro(escolhas, de, QDate(2025, 3, 31))));
        const QStringList erros = m.msgs.textos(QStringLiteral("erro"));
        QCOMPARE(erros.size(), 1);
        QVERIFY2(erros[0].contains(trecho), qPrintable(erros[0]));
        // The error is the only message: nothing else ran and reported.
        QCOMPARE(m.msgs.mensagens.size(), 1);
    }

    // A choice given by its code works as the line itself (the command line's "03" or "sp").
    void escolhaPorCodigo()
    {
        Lojas m;
        VERIFICAR_INICIO(m.okFb, m.msgs);
        Semear(m.con(kFb));
        // A choice written as "3" or as "03" both select March, matching the list entry "03 -
        // Março".
        for (const QString& e : {QStringLiteral("3"), QStringLiteral("03")}) {
            const auto ds = ConsultaListaClientes(*m.fb, ItemRelatorio::AniversariantesMes, Filtro({e}));
            QVERIFY2(ds, qPrintable(TodasMensagens(m.msgs)));
            QCOMPARE(Nomes(*ds), (QStringList{"Bruno Lima", "Carla Dias", "Ana Souza"}));
        }
        // Lower-case "sp" picks São Paulo: Ana and Carla.
        const auto doc = DocumentoCatalogo(*m.fb, ItemRelatorio::Estado, Filtro({QStringLiteral("sp")}));
        QVERIFY(dynamic_cast<TReportClientes*>(doc.get()));
        QCOMPARE(static_cast<TReportClientes*>(doc.get())->clientes().size(), 2);
    }

    // A reversed installment keeps the amount once paid: 3.1 and 3.2 count and print the paid amount of a
    // received installment only, in the PDF and in the spreadsheet.
    void pagoSoDasRecebidas_data()
    {
        QTest::addColumn<ItemRelatorio>("item");
        QTest::addColumn<QString>("escolha");
        QTest::addColumn<QString>("valor");   // sum of the values
        QTest::addColumn<int>("linhas");
        // 50 + 30 + 40 = 120,00, but only 501 counts as paid: 50,00, not 90,00.
        QTest::newRow("3.1 Todas") << ItemRelatorio::Parcelas << "Todas" << "R$ 120,00" << 3;
        // 502 and 503 give 70,00. 503's stored 40,00 is not paid because it is pending, so the
        // paid total is 0,00.
        QTest::newRow("3.1 Pendentes") << ItemRelatorio::Parcelas << "Pendentes" << "R$ 70,00" << 2;
        QTest::newRow("3.1 Recebidas") << ItemRelatorio::Parcelas << "Recebidas" << "R$ 50,00" << 1;
        // No choice. All three installments due on that day are listed.
        QTest::newRow("3.2") << ItemRelatorio::VencimentosDia << QString() << "R$ 120,00" << 3;
    }
    void pagoSoDasRecebidas()
    {
        QFETCH(ItemRelatorio, item);
        QFETCH(QString, escolha);
        QFETCH(QString, valor);
        QFETCH(int, linhas);
        EXIGIR_FERRAMENTA(pdftotext, "pdftotext");
        Lojas m;
        VERIFICAR_INICIO(m.okFb, m.msgs);
        Semear(m.con(kFb));
        // No seeded installment falls due on this day, so only the three below take part.
        const QDate dia(2025, 7, 10);
        // Received 50,00; open 30,00; received 40,00 and then reversed (status back to pending, amount kept).
        const struct {
            int id;
            double valor;
            QVariant pago;
            const char* situacao;
        } parcelas[] = {{501, 50.0, 50.0, "recebida"}, {502, 30.0, QVariant(), "pendente"}, {503, 40.0, 40.0, "pendente"}};
        for (const auto& p : parcelas)
            Inserir(m.con(kFb), QStringLiteral("COBRANCA"),
                    {{"ID", p.id}, {"IDCLIENTE", 9001}, {"IDCONTATO", 101}, {"NUMPARCELA", QStringLiteral("P%1").arg(p.id)},
                     {"DATAVENCTO", dia}, {"VALOR", p.valor}, {"VALORPAGO", p.pago}, {"SITUACAO", s(p.situacao)},
                     {"FORMAPAGTO", s("Dinheiro")}});
        const QStringList escolhas = escolha.isEmpty() ? QStringList() : QStringList{escolha};
        // The period and today are the same day, so 3.1 and 3.2 see the same three installments.
        const auto doc = DocumentoCatalogo(*m.fb, item, Filtro(escolhas, dia, dia, dia));
        QVERIFY2(doc, qPrintable(TodasMensagens(m.msgs)));
        const QString pago = escolha == QLatin1String("Pendentes") ? QStringLiteral("R$ 0,00") : QStringLiteral("R$ 50,00");

        const QString pdf = m.pasta.caminho(QStringLiteral("parcelas.pdf"));
        QString erro;
        QVERIFY2(GravarPdf(*doc, pdf, &erro), qPrintable(erro));
        const QString t = TextoPdf(pdftotext, pdf);
        QVERIFY2(t.contains(QRegularExpression(QStringLiteral("Qtde\\. parcelas:\\s+%1\\b").arg(linhas))), qPrintable(t));
        QVERIFY2(t.contains(valor), qPrintable(t));
        QVERIFY2(t.contains(pago), qPrintable(t));
        // 90,00 would be 50 plus the reversed 40. A 40,00 total would mean the reversed amount was
        // counted as paid.
        QVERIFY2(!t.contains(QStringLiteral("R$ 90,00")) && !t.contains(QStringLiteral("R$ 40,00")), qPrintable(t));
        // The reversed line shows its value and no amount paid.
        for (const QString& l : t.split(QLatin1Char('\n')))
            if (l.contains(QStringLiteral("P503")))
                QVERIFY2(l.count(QStringLiteral("40,00")) == 1, qPrintable(l));

        const QString arquivo = m.pasta.caminho(QStringLiteral("parcelas.xlsx"));
        QVERIFY2(GravarXlsx(*doc->tabela(), arquivo, &erro), qPrintable(erro));
        const auto c = LerXlsx(arquivo);
        double somaPago = -1;
        // Row 1 is the title and row 2 the headings, so data starts at row 3 and the summary
        // follows the last one. With linhas = 3, r runs from 3 to 6.
        for (int r = 3; r < 3 + linhas + 1; ++r) {
            const QString a = c.value(QStringLiteral("A%1").arg(r)).valor;
            // The paid column stays empty for the open row and the reversed one.
            if (a == QLatin1String("P503") || a == QLatin1String("P502"))
                QVERIFY2(!c.contains(QStringLiteral("I%1").arg(r)), qPrintable(a));
            if (a == QLatin1String("P501"))
                QCOMPARE(c.value(QStringLiteral("I%1").arg(r)).valor.toDouble(), 50.0);
            // The summary row carries the paid sum in column I.
            if (a == QLatin1String("Qtde. parcelas:"))
                somaPago = c.value(QStringLiteral("I%1").arg(r)).valor.toDouble();
        }
        // somaPago stays -1 when no summary row was found, which makes this fail.
        QCOMPARE(somaPago, escolha == QLatin1String("Pendentes") ? 0.0 : 50.0);
    }

    // The spreadsheet read back: title, column titles, numbers, dates and money as numbers with their
    // formats, texts as texts, the summary line; the client report's dates too.
    void planilha()
    {
        Lojas m;
        VERIFICAR_INICIO(m.okFb, m.msgs);
        Semear(m.con(kFb));
        const auto doc = DocumentoCatalogo(*m.fb, ItemRelatorio::Parcelas, Filtro({"Todas"}, QDate(2025, 3, 1), QDate(2025, 3, 31)));
        QVERIFY(doc && doc->tabela());
        const QString arquivo = m.pasta.caminho(QStringLiteral("parcelas.xlsx"));
        QString erro;
        QVERIFY2(GravarXlsx(*doc->tabela(), arquivo, &erro), qPrintable(erro));
        const auto c = LerXlsx(arquivo);
        QVERIFY(!c.isEmpty());
        // The sheet title uses two spaces around the dash, as the chart titles do.
        QCOMPARE(c.value("A1").valor, s("RELATÓRIO DE PARCELAS  -  Período: 01/03/2025 à 31/03/2025"));
        QCOMPARE(c.value("A2").valor, QStringLiteral("Parcela"));
        QCOMPARE(c.value("I2").valor, QStringLiteral("Vrl.Pago"));
        // First line: P321, 01/03/2025, pendente, 10,00 unpaid (an empty payment counts 0).
        QCOMPARE(c.value("A3").tipo, QStringLiteral("s"));
        QCOMPARE(c.value("A3").valor, QStringLiteral("P321"));
        QCOMPARE(c.value("B3").tipo, QStringLiteral("n"));
        QCOMPARE(c.value("B3").valor, QStringLiteral("321"));
        QCOMPARE(c.value("C3").tipo, QStringLiteral("n"));
        QCOMPARE(c.value("C3").valor, Serial(QDate(2025, 3, 1)));
        QVERIFY2(c.value("C3").formato.contains(QStringLiteral("yy")), qPrintable(c.value("C3").formato));
        // With no payment date the cell is not written at all, rather than written empty.
        QVERIFY(!c.contains("D3"));   // not received: no payment date
        QCOMPARE(c.value("E3").valor, QStringLiteral("Ana Souza"));
        QCOMPARE(c.value("H3").tipo, QStringLiteral("n"));
        QCOMPARE(c.value("H3").valor.toDouble(), 10.0);
        QCOMPARE(c.value("H3").formato, QStringLiteral("#,##0.00"));
        QCOMPARE(c.value("I3").valor.toDouble(), 0.0);
        // Six lines, then the count and the sums.
        QCOMPARE(c.value("A8").valor, QStringLiteral("P333"));
        QCOMPARE(c.value("A9").valor, QStringLiteral("Qtde. parcelas:"));
        QCOMPARE(c.value("B9").tipo, QStringLiteral("n"));
        QCOMPARE(c.value("B9").valor, QStringLiteral("6"));
        QCOMPARE(c.value("H9").valor.toDouble(), 120.0);
        QCOMPARE(c.value("I9").valor.toDouble(), 40.0);

        // 2.2 in May: the time as a time of day, the total as money.
        const auto cob = DocumentoCatalogo(*m.fb, ItemRelatorio::Cobrancas, Filtro({}, QDate(2025, 5, 1), QDate(2025, 5, 31)));
        QVERIFY(cob && cob->tabela());
        const QString arquivo2 = m.pasta.caminho(QStringLiteral("cobrancas.xlsx"));
        QVERIFY2(GravarXlsx(*cob->tabela(), arquivo2, &erro), qPrintable(erro));
        const auto d = LerXlsx(arquivo2);
        QCOMPARE(d.value("A2").valor, s("Nº Atend."));
        QCOMPARE(d.value("A3").valor, QStringLiteral("201"));
        QCOMPARE(d.value("C3").tipo, QStringLiteral("n"));
        // 09:00 is 9/24 = 0.375 of a day, stored as a number with a time format.
        QCOMPARE(d.value("C3").valor.toDouble(), 9.0 / 24.0);
        QVERIFY2(d.value("C3").formato.contains(QStringLiteral("mm")), qPrintable(d.value("C3").formato));
        // Row 5 is the third contact, 203, at 33,34. Row 6 holds the total, 100,00.
        QCOMPARE(d.value("G5").valor.toDouble(), 33.34);
        QCOMPARE(d.value("G6").valor.toDouble(), 100.0);
        QCOMPARE(d.value("G6").formato, QStringLiteral("#,##0.00"));

        // The client report: one line per client, birth dates as dates.
        const auto cli = DocumentoCatalogo(*m.fb, ItemRelatorio::Grupo, Filtro({"Geral"}));
        QVERIFY(cli && cli->tabela());
        const QString arquivo3 = m.pasta.caminho(QStringLiteral("clientes.xlsx"));
        QVERIFY2(GravarXlsx(*cli->tabela(), arquivo3, &erro), qPrintable(erro));
        const auto e = LerXlsx(arquivo3);
        QCOMPARE(e.value("A1").valor, s("RELATÓRIO DE CLIENTES"));
        QCOMPARE(e.value("A3").valor, QStringLiteral("Ana Souza"));
        QCOMPARE(e.value("A4").valor, QStringLiteral("Bruno Lima"));
        // K4 is Bruno's city, and the apostrophe must survive the export.
        QCOMPARE(e.value("K4").valor, s("Olho D'Água"));
        QCOMPARE(e.value("T4").tipo, QStringLiteral("n"));
        // Bruno's 02/03/1985 is stored as a day serial, not as text.
        QCOMPARE(e.value("T4").valor, Serial(QDate(1985, 3, 2)));
        // Only Ana and Bruno are in "Geral", and the client sheet has no summary row after them.
        QVERIFY(!e.contains("A5"));
    }

    // A write that cannot happen says so, and an older file of that name stays as it was.
    void planilhaFalha_data()
    {
        QTest::addColumn<QString>("relativo");
        QTest::addColumn<QString>("motivo");
        // The parent folder "nada" does not exist.
        QTest::newRow("missing folder") << "nada/x.xlsx" << s("A pasta não existe.");
        // The target is the folder created below.
        QTest::newRow("a folder") << "pasta" << s("O caminho indicado é uma pasta.");
    }
    void planilhaFalha()
    {
        QFETCH(QString, relativo);
        QFETCH(QString, motivo);
        PastaTeste pasta;
        QVERIFY(QDir().mkpath(pasta.caminho(QStringLiteral("pasta"))));
        // A minimal table, one integer column with one row, so any failure comes from the path.
        TabelaRelatorio t;
        t.titulo = QStringLiteral("T");
        t.colunas = {{QStringLiteral("A"), ColunaTabela::Tipo::Inteiro}};
        t.linhas = {{1}};
        QString erro;
        QVERIFY(!GravarXlsx(t, pasta.caminho(relativo), &erro));
        QVERIFY2(erro.startsWith(s("Não foi possível gravar a planilha:")), qPrintable(erro));
        QVERIFY2(erro.contains(motivo), qPrintable(erro));
        // The folder in the way must survive the failed write.
        QVERIFY(QFileInfo(pasta.caminho(QStringLiteral("pasta"))).isDir());
        // No temporary file from the export, hidden or not, may be left in the test folder.
        QCOMPARE(QDir(pasta.caminho()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("velora_relatorio")), QStringList());
    }
};

// QTEST_MAIN builds the program that runs every private slot in order, each with its _data rows.
QTEST_MAIN(TstCatalogo)
#include "tst_catalogo.moc"
