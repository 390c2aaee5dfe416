// The client list without its window, on a real Firebird store per test: search by every field with the
// typed text taken literally (wildcards, quotes) ignoring case and accents, names in Portuguese order on
// both stores, the letter buttons, the checks that refuse
// a search or a filter before any query, the filters and their orders, the search history in fenlor.ini,
// the title-click sort, the incremental locate, and a large list that opens on its first packet.
#include "LojasTeste.h"
#include "Verificacoes.h"
#include "clients/ExportacaoClientes.h"
#include "clients/ListaClientes.h"
#include "common/Inifile.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QtTest>

namespace {
using Valores = std::initializer_list<std::pair<const char*, QVariant>>;
} // namespace

// Each test gets a new Lojas, and cleanup resets it; the clients each test saves are its only data
// unless it inserts more.
class TstListaClientes : public QObject {
    Q_OBJECT
    std::unique_ptr<Lojas> m;

    TdmCliente& dm() { return *m->fb; }
    // qryCliente is the list's query on the Firebird data module; most tests open their statements
    // on it.
    DataSet* qry() { return m->fb->qryCliente; }

    // A client saved through the record rules, with the given columns.
    QVariant cliente(Valores valores)
    {
        // Each pair sets a column by name. The ID is read after Post, so it is whatever value the
        // save assigned.
        DataSet* c = m->ds(kFb, QStringLiteral("tbCliente"));
        c->Append();
        for (const auto& [campo, valor] : valores)
            c->FieldByName(QLatin1String(campo)).setValue(valor);
        c->Post();
        return c->FieldByName(QStringLiteral("ID")).value();
    }
    // The same on either store.
    QVariant clienteEm(const QString& loja, Valores valores)
    {
        // Same as cliente, but on the store named by loja, so one test body can run on Firebird or
        // SQLite.
        DataSet* c = m->ds(loja, QStringLiteral("tbCliente"));
        c->Append();
        for (const auto& [campo, valor] : valores)
            c->FieldByName(QLatin1String(campo)).setValue(valor);
        c->Post();
        return c->FieldByName(QStringLiteral("ID")).value();
    }
    static QStringList nomes(DataSet& ds)
    {
        QStringList r;
        // A closed dataset, such as after a filter with no rows, yields an empty list.
        if (!ds.Active())
            return r;
        // Every packet is fetched first, because RecordCountBuscado counts only the rows already
        // fetched.
        ds.BuscarTodas();
        const int c = ds.coluna(QStringLiteral("NOME"));
        for (int i = 0; i < ds.RecordCountBuscado(); ++i)
            r << ds.valor(i, c).toString();
        return r;
    }
    // The clients every search case below runs over.
    void clientesDeBusca()
    {
        // Five clients carry "9876" inside a different phone column each: CELULAR, CELULAR2,
        // TELEFONE, TELEFONETRABALHO and REDESOCIAL2. In none of them is it at the start, which is
        // what the two phone rows rely on.
        cliente({{"NOME", s("Ana Souza")}, {"CELULAR", s("(11) 98765-4321")}, {"CODIGO", s("A-100")}, {"ENDERECO", s("Rua das Flores")},
                 {"BAIRRO", s("Centro")}, {"CIDADE", s("Recife")}, {"EMAIL", s("ana@exemplo.com")}, {"CPFCNPJ", s("123.456.789-00")},
                 {"CAMPO1", s("ouro")}});
        cliente({{"NOME", s("Bruno Lima")}, {"CELULAR2", s("(21) 99876-1111")}, {"CODIGO", s("B-200")}, {"CIDADE", s("Olinda")}});
        cliente({{"NOME", s("Carla Dias")}, {"TELEFONE", s("3198760000")}, {"BAIRRO", s("Boa Vista")}});
        cliente({{"NOME", s("Davi Rocha")}, {"TELEFONETRABALHO", s("11 9876 1234")}});
        cliente({{"NOME", s("Elisa Prado")}, {"REDESOCIAL2", s("5511998761111")}, {"EMAIL", s("elisa@exemplo.com.br")}});
        // Near-miss pairs make wildcards visible: a typed % or _ acting as a pattern would also
        // match "500 Desconto Ltda" or "AxB Comércio", and the same holds for the backslash with
        // "CxD Serviços". The list also includes accented and unaccented José, a lowercase name
        // and a quote.
        for (const char* n : {"José da Silva", "Jose Santos", "50% Desconto Ltda", "500 Desconto Ltda", "A_B Comércio",
                              "AxB Comércio", "C\\D Serviços", "CxD Serviços", "ana paula", "Ângela Prado", "Pedro D'Ávila"})
            cliente({{"NOME", s(n)}, {"CELULAR", s("1111-2222")}});
    }

private Q_SLOTS:
    void init()
    {
        m = std::make_unique<Lojas>();
        VERIFICAR_INICIO(m->okFb && m->okSq, m->msgs);
    }
    void cleanup() { m.reset(); }

    void busca_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<bool>("qualquerLugar");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QStringList>("esperados");   // in Portuguese order
        const QStringList telefones{s("Ana Souza"), s("Bruno Lima"), s("Carla Dias"), s("Davi Rocha"), s("Elisa Prado")};
        // Anywhere in the phone columns, the four digits find all five clients.
        QTest::newRow("4 digits anywhere in any of the 5 phone columns") << s("Telefone(s)") << true << s("9876") << telefones;
        QTest::newRow("the same digits at the start of none") << s("Telefone(s)") << false << s("9876") << QStringList{};
        QTest::newRow("start, capitals ignored") << s("Nome") << false << s("ANA") << QStringList{s("ana paula"), s("Ana Souza")};
        QTest::newRow("start, case ignored") << s("Nome") << false << s("ana") << QStringList{s("ana paula"), s("Ana Souza")};
        QTest::newRow("anywhere, case ignored") << s("Nome") << true << s("souza") << QStringList{s("Ana Souza")};
        // At the start, "50%" matches only the name that really begins with "50%". As a LIKE
        // wildcard it would also take "500 Desconto Ltda".
        QTest::newRow("a typed % matches itself only") << s("Nome") << false << s("50%") << QStringList{s("50% Desconto Ltda")};
        QTest::newRow("a typed % anywhere") << s("Nome") << true << s("0%") << QStringList{s("50% Desconto Ltda")};
        // "A_" matches only "A_B Comércio"; as a single-character wildcard it would also take "AxB
        // Comércio".
        QTest::newRow("a typed _ matches itself only") << s("Nome") << false << s("A_") << QStringList{s("A_B Comércio")};
        QTest::newRow("a typed backslash matches itself only") << s("Nome") << true << s("C\\D") << QStringList{s("C\\D Serviços")};
        QTest::newRow("a quote is just a character") << s("Nome") << true << s("D'Á") << QStringList{s("Pedro D'Ávila")};
        QTest::newRow("accented text finds both names") << s("Nome") << true << s("José") << QStringList{s("José da Silva"), s("Jose Santos")};
        QTest::newRow("plain text finds both names") << s("Nome") << true << s("Jose") << QStringList{s("José da Silva"), s("Jose Santos")};
        // Firebird's Portuguese order puts punctuation after the letters.
        QTest::newRow("accents in the middle") << s("Nome") << true << s("Comercio") << QStringList{s("AxB Comércio"), s("A_B Comércio")};
        QTest::newRow("Código") << s("Código") << false << s("A-1") << QStringList{s("Ana Souza")};
        QTest::newRow("E-mail anywhere") << s("E-mail") << true << s("exemplo.com") << QStringList{s("Ana Souza"), s("Elisa Prado")};
        QTest::newRow("Endereço") << s("Endereço") << false << s("Rua") << QStringList{s("Ana Souza")};
        QTest::newRow("Bairro") << s("Bairro") << true << s("Vista") << QStringList{s("Carla Dias")};
        QTest::newRow("Cidade") << s("Cidade") << false << s("Olin") << QStringList{s("Bruno Lima")};
        QTest::newRow("CPF/CNPJ with its punctuation") << s("CPF/CNPJ") << false << s("123.456") << QStringList{s("Ana Souza")};
        QTest::newRow("Campo (1)") << s("Campo (1)") << true << s("our") << QStringList{s("Ana Souza")};
        // Sixty letters a, matched at the start, find no name; the query still runs and simply
        // returns nothing.
        QTest::newRow("a text longer than the name finds nothing") << s("Nome") << false << QString(60, QLatin1Char('a')) << QStringList{};
    }
    void busca()
    {
        QFETCH(QString, campo);
        QFETCH(bool, qualquerLugar);
        QFETCH(QString, texto);
        QFETCH(QStringList, esperados);
        clientesDeBusca();
        // ConsultaBusca builds the statement or refuses. A refusal shows as an empty consulta, as
        // buscaRecusada checks.
        const PedidoConsulta p = ConsultaBusca(texto, campo, qualquerLugar ? PosicaoBusca::QualquerLugar : PosicaoBusca::Inicio);
        QVERIFY2(p.consulta.has_value(), qPrintable(TodasMensagens(m->msgs)));
        // The typed text must not appear in the SQL at all, so quotes and wildcards cannot change
        // the statement.
        QVERIFY2(!p.consulta->sql.contains(texto), "the typed text must travel as a bound value");
        // AplicarConsulta reports whether rows came back: true exactly when some name is expected.
        QCOMPARE(AplicarConsulta(*qry(), *p.consulta), !esperados.isEmpty());
        QCOMPARE(nomes(*qry()), esperados);
        // A search with no rows stays silent, unlike a filter with avisarSemRegistros, which
        // filtroSemResultado shows raising a message.
        QCOMPARE(m->msgs.mensagens.size(), 0);   // a search without rows is not told
    }

    // The same searches on either store: case and accents never keep a name from being found, in the name
    // and in the other text fields.
    void semCaixaNemAcento_data()
    {
        // Each row's first value is the store, pushed ahead of the four columns added below;
        // lojas() is called first for that.
        lojas();
        QTest::addColumn<QString>("campo");
        QTest::addColumn<bool>("qualquerLugar");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QStringList>("esperados");   // in Portuguese order
        // Each case runs once per store, with rows named "<case> <store>". For example, "CEICAO"
        // anywhere finds both Conceição names, "sao jose" finds the bairro "São José" and "praca"
        // finds "Praça da Sé".
        const struct {
            const char *nome, *campo;
            bool qualquer;
            const char* texto;
            QStringList esperados;
        } casos[] = {
            {"conc at the start", "Nome", false, "conc", {s("Conceição Alves")}},
            {"conc anywhere", "Nome", true, "conc", {s("Conceição Alves"), s("Maria da Conceição")}},
            {"JOÃO", "Nome", false, "JOÃO", {s("João Pedro")}},
            {"joao", "Nome", false, "joao", {s("João Pedro")}},
            {"joão anywhere", "Nome", true, "joão", {s("João Pedro")}},
            {"ceicao anywhere", "Nome", true, "CEICAO", {s("Conceição Alves"), s("Maria da Conceição")}},
            {"Bairro", "Bairro", false, "sao jose", {s("Conceição Alves")}},
            {"Cidade", "Cidade", true, "PAULO", {s("João Pedro")}},
            {"Endereço", "Endereço", false, "praca", {s("Maria da Conceição")}},
            {"E-mail", "E-mail", true, "JOAO@", {s("João Pedro")}},
        };
        for (const auto& c : casos)
            for (const QString& loja : {kFb, kSq})
                QTest::addRow("%s %s", c.nome, qPrintable(loja)) << loja << s(c.campo) << c.qualquer << s(c.texto) << c.esperados;
    }
    void semCaixaNemAcento()
    {
        QFETCH(QString, loja);
        QFETCH(QString, campo);
        QFETCH(bool, qualquerLugar);
        QFETCH(QString, texto);
        QFETCH(QStringList, esperados);
        clienteEm(loja, {{"NOME", s("Maria da Conceição")}, {"ENDERECO", s("Praça da Sé")}});
        clienteEm(loja, {{"NOME", s("Conceição Alves")}, {"BAIRRO", s("São José")}});
        clienteEm(loja, {{"NOME", s("João Pedro")}, {"CIDADE", s("São Paulo")}, {"EMAIL", s("joao@exemplo.com")}});
        // Joana Dias is a near miss for "joao": it shares "joa" but must not match.
        clienteEm(loja, {{"NOME", s("Joana Dias")}, {"CIDADE", s("Recife")}});
        // The chosen store's engine is passed to ConsultaBusca, so the statement is built for that
        // store; busca above uses the default.
        const Motor motor = m->con(loja).motor();
        const PedidoConsulta p = ConsultaBusca(texto, campo, qualquerLugar ? PosicaoBusca::QualquerLugar : PosicaoBusca::Inicio, motor);
        QVERIFY(p.consulta.has_value());
        // A separate DataSet on the chosen connection, because qryCliente exists only on the
        // Firebird data module.
        DataSet lista(&m->con(loja), QStringLiteral("lista"));
        AplicarConsulta(lista, *p.consulta);
        QCOMPARE(nomes(lista), esperados);
        QVERIFY2(m->msgs.mensagens.isEmpty(), qPrintable(TodasMensagens(m->msgs)));
    }

    // Names in Portuguese order on either store, case and accents aside: in the list, after a letter, after a
    // click on the title, and in the CSV export of the list. The incremental locate ignores accents too.
    void ordemPortuguesa_data()
    {
        lojas();
        QTest::newRow("firebird") << kFb;
        QTest::newRow("sqlite") << kSq;
    }
    void ordemPortuguesa()
    {
        QFETCH(QString, loja);
        // Names are saved out of order and in mixed case. In the expected order "eduardo" precedes
        // "Érica" (d before r), so neither case nor accents move a name.
        for (const char* n : {"Zélia", "Íris", "bruno", "Érica", "Ana", "eduardo"})
            m->clienteSalvo(loja, s(n));
        const Motor motor = m->con(loja).motor();
        const QStringList esperados{s("Ana"), s("bruno"), s("eduardo"), s("Érica"), s("Íris"), s("Zélia")};
        DataSet lista(&m->con(loja), QStringLiteral("lista"));
        AplicarConsulta(lista, ConsultaTodos(false, motor));
        QCOMPARE(nomes(lista), esperados);

        // The letter E takes both "eduardo" and "Érica", accent ignored.
        AplicarConsulta(lista, ConsultaLetra(QLatin1Char('E'), motor));
        QCOMPARE(nomes(lista), (QStringList{s("eduardo"), s("Érica")}));

        const QString arquivo = m->pasta.caminho(QStringLiteral("lista.csv"));
        AplicarConsulta(lista, ConsultaTodos(false, motor));
        const ResultadoExportacao r = ExportarClientes(lista, arquivo, FormatoExportacao::CSV);
        QVERIFY2(r.ok, qPrintable(r.erro));
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The file is decoded as Windows-1252 and split on CRLF. The first two lines are skipped,
        // and the name is the first ';'-separated field of each remaining line.
        const QStringList linhas = DeWindows1252(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QStringList exportados;
        for (const QString& l : linhas.mid(2))
            exportados << l.section(QLatin1Char(';'), 0, 0);
        QCOMPARE(exportados, esperados);

        // The first title click sorts ascending, giving the same order; the second reverses it.
        DirecaoOrdenacao dir;
        OrdenarPorTitulo(lista, QStringLiteral("nome"), dir);
        QCOMPARE(nomes(lista), esperados);
        OrdenarPorTitulo(lista, QStringLiteral("nome"), dir);
        QCOMPARE(nomes(lista), QStringList(esperados.crbegin(), esperados.crend()));

        // The locate ignores the accent: "iri" moves the current record to "Íris".
        QVERIFY(LocalizarIncremental(lista, CampoBusca::Nome, s("iri")));
        QCOMPARE(lista.FieldByName(QStringLiteral("NOME")).asString(), s("Íris"));
        QVERIFY2(m->msgs.mensagens.isEmpty(), qPrintable(TodasMensagens(m->msgs)));
    }

    void letras_data()
    {
        QTest::addColumn<QString>("letra");
        QTest::addColumn<QStringList>("esperados");   // in Portuguese order
        // Ties of case are broken by the rest of the name, so "ana paula" comes before "Ana
        // Souza". Punctuation sorts after letters, so "A_B" follows "AxB".
        QTest::newRow("A: case and accents ignored")
            << s("A") << QStringList{s("ana paula"), s("Ana Souza"), s("Ângela Prado"), s("AxB Comércio"), s("A_B Comércio")};
        QTest::newRow("J: with and without accent") << s("J") << QStringList{s("José da Silva"), s("Jose Santos")};
        QTest::newRow("Z: none") << s("Z") << QStringList{};
    }
    void letras()
    {
        QFETCH(QString, letra);
        QFETCH(QStringList, esperados);
        clientesDeBusca();
        const ConsultaLista c = ConsultaLetra(letra.at(0));
        // A letter query's export name is the letter itself, which later becomes part of the
        // export file name.
        QCOMPARE(c.nomeExportacao, letra);
        AplicarConsulta(*qry(), c);
        QCOMPARE(nomes(*qry()), esperados);
    }

    // A refused search shows its message and runs nothing: the list keeps what it showed.
    void buscaRecusada_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<int>("foco");
        const QString curta = s("Digite ao menos 2 (duas) letras para realizar a pesquisa.");
        const QString semCampo = s("Selecione o tipo de campo para pesquisa.");
        // The text must have at least two letters. That check comes first, so "A" with no field
        // still gets the short-text message and focus goes to the text box.
        QTest::newRow("one letter") << s("A") << s("Nome") << s("informacao") << curta << int(FocoFalha::TextoBusca);
        QTest::newRow("empty") << QString() << s("Nome") << s("informacao") << curta << int(FocoFalha::TextoBusca);
        QTest::newRow("short text is checked before the field") << s("A") << QString() << s("informacao") << curta << int(FocoFalha::TextoBusca);
        // A field of blanks counts as no field, just like an unknown name such as "Apelido".
        QTest::newRow("blank field") << s("Ana") << s("   ") << s("aviso") << semCampo << int(FocoFalha::CampoBusca);
        QTest::newRow("unknown field") << s("Ana") << s("Apelido") << s("aviso") << semCampo << int(FocoFalha::CampoBusca);
    }
    void buscaRecusada()
    {
        QFETCH(QString, texto);
        QFETCH(QString, campo);
        QFETCH(QString, tipo);
        QFETCH(QString, mensagem);
        QFETCH(int, foco);
        cliente({{"NOME", s("Ana Souza")}});
        // The list is opened and its SQL kept, so the checks below can prove that the refusal ran
        // nothing and changed nothing.
        AplicarConsulta(*qry(), ConsultaTodos(false));
        const QString antes = qry()->sql();
        const PedidoConsulta p = ConsultaBusca(texto, campo, PosicaoBusca::QualquerLugar);
        QVERIFY(!p.consulta);
        QCOMPARE(int(p.foco), foco);
        QCOMPARE(m->msgs.textos(tipo), QStringList{mensagem});
        // Exactly one message, of the expected kind.
        QCOMPARE(m->msgs.mensagens.size(), 1);
        QCOMPARE(qry()->sql(), antes);
        QCOMPARE(nomes(*qry()), QStringList{s("Ana Souza")});
    }

    void historico()
    {
        const QString fenlor = QStringLiteral("fenlor");
        // Reads key historico-n from the Busca section of fenlor.ini.
        auto chave = [&](int n) { return LerIni(fenlor, QStringLiteral("Busca"), QStringLiteral("historico-%1").arg(n)); };
        HistoricoBusca h;
        h.Carregar();
        // With no keys saved the history starts empty.
        QVERIFY(h.vazio());
        QStringList esperado;
        // Eight different texts fill the history. Each Adicionar returns an empty hint and writes
        // key i at once, oldest first.
        for (int i = 1; i <= 8; ++i) {
            const QString t = QStringLiteral("busca %1").arg(i);
            QCOMPARE(h.Adicionar(t), QString());
            QCOMPARE(chave(i), t);   // written at once
            esperado << t;
        }
        QCOMPARE(h.entradas(), esperado);

        // A repeat changes nothing, not even the order; a text differing only in case is another text.
        QCOMPARE(h.Adicionar(QStringLiteral("busca 3")), QString());
        QCOMPARE(h.entradas(), esperado);
        // "Busca 1" differs only by case, so it is a new entry: the oldest, "busca 1", is dropped
        // and the new one goes last.
        QCOMPARE(h.Adicionar(QStringLiteral("Busca 1")), QString());
        esperado.removeFirst();
        esperado << QStringLiteral("Busca 1");
        QCOMPARE(h.entradas(), esperado);

        // The next one drops the oldest again and takes the last key.
        QCOMPARE(h.Adicionar(QStringLiteral("busca 9")), QString());
        esperado.removeFirst();
        esperado << QStringLiteral("busca 9");
        QCOMPARE(h.entradas(), esperado);
        QCOMPARE(h.entradas().size(), HistoricoBusca::kMaximo);
        QCOMPARE(chave(8), QStringLiteral("busca 9"));

        // Closing writes every entry in menu order; a new window reads them back.
        QCOMPARE(h.GravarTodas(), QString());
        for (int i = 1; i <= 8; ++i)
            QCOMPARE(chave(i), esperado[i - 1]);
        HistoricoBusca outra;
        outra.Carregar();
        QCOMPARE(outra.entradas(), esperado);

        // Values of one character are not history.
        GravarIni(fenlor, QStringLiteral("Busca"), QStringLiteral("historico-2"), QStringLiteral("x"));
        outra.Carregar();
        QCOMPARE(outra.entradas().size(), 7);
        QVERIFY(!outra.entradas().contains(QStringLiteral("x")));
        QCOMPARE(HistoricoBusca::DicaSemHistorico(), s("Faça uma pesquisa para armazenar o histórico."));
    }

    // The hint names the settings file actually in use, and the entry is kept all the same.
    void historicoSemGravacao()
    {
        const QString ini = m->pasta.caminho(QStringLiteral("fenlor.ini"));
        GravarIni(QStringLiteral("fenlor"), QStringLiteral("Busca"), QStringLiteral("historico-1"), QStringLiteral("antiga"));
        // The ini is made read-only so that writing it fails.
        QVERIFY(QFile::setPermissions(ini, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        // If the file is still writable, as when running as root, it is replaced by a folder of
        // the same name so the write fails anyway.
        if (QFileInfo(ini).isWritable()) {
            // Running as root, permissions do not stop a write: a folder in the file's place does.
            QVERIFY(QFile::remove(ini));
            QVERIFY(QDir().mkpath(ini));
        }
        HistoricoBusca h;
        // The hint names the full path of the ini, and the entry is kept in memory even though
        // nothing could be written.
        const QString dica = h.Adicionar(QStringLiteral("Ana"));
        QCOMPARE(dica, s("Verifique se o arquivo %1 está liberado para gravação!").arg(ini));
        QCOMPARE(h.entradas(), QStringList{QStringLiteral("Ana")});
        // Writing everything later fails the same way, and it returns the same hint that
        // DicaIniSemGravacao gives.
        QCOMPARE(h.GravarTodas(), dica);
        QCOMPARE(DicaIniSemGravacao(), dica);
    }

    // The full list hides inactive clients when the setting says so; the status filter still finds them.
    void ocultaInativos()
    {
        cliente({{"NOME", s("Ana")}, {"SITUACAO", s("Efetivo")}});
        cliente({{"NOME", s("Bia")}, {"SITUACAO", s("Inativo")}});
        cliente({{"NOME", s("Caio")}, {"SITUACAO", s("Inativo")}});
        // Duda is inserted by raw SQL with no SITUACAO, which the full list still shows while
        // inactive clients are hidden.
        dm().zcFirebird->Executar(QStringLiteral("INSERT INTO cliente (ID, NOME) VALUES (GEN_ID(GEN_CLIENTE_ID, 1), :n)"), {{"n", s("Duda")}});
        // With ocultaInativos set to 1 in Config, the full list drops Bia and Caio.
        GravarIni(QStringLiteral("fenlor"), QStringLiteral("Config"), QStringLiteral("ocultaInativos"), QStringLiteral("1"));
        const ConsultaLista todos = ConsultaTodos();
        QCOMPARE(todos.nomeExportacao, QStringLiteral("TODOS"));
        AplicarConsulta(*qry(), todos);
        QCOMPARE(nomes(*qry()), (QStringList{s("Ana"), s("Duda")}));

        // The Situação filter ignores that setting and still finds the inactive clients.
        const PedidoConsulta f = ConsultaFiltro({s("Situação"), s("Inativo"), {}, {}});
        QVERIFY(f.consulta);
        QVERIFY(AplicarConsulta(*qry(), *f.consulta));
        QCOMPARE(nomes(*qry()), (QStringList{s("Bia"), s("Caio")}));

        GravarIni(QStringLiteral("fenlor"), QStringLiteral("Config"), QStringLiteral("ocultaInativos"), QStringLiteral("0"));
        AplicarConsulta(*qry(), ConsultaTodos());
        // With the setting at 0, all four clients show.
        QCOMPARE(nomes(*qry()).size(), 4);
    }

    void filtros_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QDate>("inicio");
        QTest::addColumn<QDate>("fim");
        QTest::addColumn<QStringList>("esperados");
        // A null date for the filters that take no range.
        const QDate d;
        QTest::newRow("Segmento") << s("Segmento") << s("Fornecedor") << d << d << QStringList{s("Bruno"), s("Élcio")};
        QTest::newRow("Tipo de Pessoa") << s("Tipo de Pessoa") << s("JURÍDICA") << d << d << QStringList{s("Carla")};
        QTest::newRow("Grupo") << s("Grupo") << s("Atacado") << d << d << QStringList{s("Ana")};
        // Registrations in January, ordered by date: Carla 01/01, Ana 10/01, Bruno 31/01. Élcio,
        // registered 01/02, falls outside.
        QTest::newRow("Data Cadastro: by date, then name") << s("Data Cadastro") << QString() << QDate(2024, 1, 1)
                                                           << QDate(2024, 1, 31) << QStringList{s("Carla"), s("Ana"), s("Bruno")};
        // Start and end on the same day include that day, which finds Bruno.
        QTest::newRow("Data Cadastro: one day") << s("Data Cadastro") << QString() << QDate(2024, 1, 31) << QDate(2024, 1, 31)
                                                << QStringList{s("Bruno")};
        // Birthdays in March are ordered by day: Bruno on the 2nd, then Ana on the 15th.
        QTest::newRow("Aniversariante: month, by day") << s("Aniversariante") << s("Março") << d << d << QStringList{s("Bruno"), s("Ana")};
        // "do Dia" compares against the reference date 15/03/2025 given below. Carla's 15/04
        // shares the day but not the month, so it is left out.
        QTest::newRow("Aniversariante: do Dia (15/03)") << s("Aniversariante") << s("do Dia") << d << d << QStringList{s("Ana")};
        // Ordered by UPDATED from newest to oldest, with the unstamped Carla last.
        QTest::newRow("Últimos Acessos: last changed first") << s("Últimos Acessos") << QString() << d << d
                                                            << QStringList{s("Bruno"), s("Élcio"), s("Ana"), s("Carla")};
    }
    void filtros()
    {
        QFETCH(QString, campo);
        QFETCH(QString, valor);
        QFETCH(QDate, inicio);
        QFETCH(QDate, fim);
        QFETCH(QStringList, esperados);
        Conexao& c = *dm().zcFirebird;
        // The Atacado group also exists in catcli, the table prepararFiltro shows the group list
        // is read from.
        c.Executar(QStringLiteral("INSERT INTO catcli (ID, GRUPO) VALUES (1, 'Atacado')"));
        const QVariant ana = cliente({{"NOME", s("Ana")}, {"GRUPO", s("Atacado")}, {"DATACADASTRO", QDate(2024, 1, 10)},
                                      {"DATANASCIMENTO", QDate(1990, 3, 15)}});
        const QVariant bruno = cliente({{"NOME", s("Bruno")}, {"SEGMENTO", s("Fornecedor")}, {"DATACADASTRO", QDate(2024, 1, 31)},
                                        {"DATANASCIMENTO", QDate(1985, 3, 2)}});
        const QVariant carla = cliente({{"NOME", s("Carla")}, {"TIPOPESSOA", s("JURÍDICA")}, {"DATACADASTRO", QDate(2024, 1, 1)},
                                        {"DATANASCIMENTO", QDate(1985, 4, 15)}});
        const QVariant elcio = cliente({{"NOME", s("Élcio")}, {"SEGMENTO", s("Fornecedor")}, {"DATACADASTRO", QDate(2024, 2, 1)}});
        // Change stamps as the saves would leave them: Bruno changed last, Carla never stamped.
        const auto stamp = [&](const QVariant& id, const QVariant& v) {
            c.Executar(QStringLiteral("UPDATE cliente SET UPDATED = :u WHERE ID = :id"), {{"u", v}, {"id", id}});
        };
        stamp(ana, qint64(1700000000000));
        stamp(bruno, qint64(1720000000000));
        stamp(elcio, qint64(1710000000000));
        stamp(carla, QVariant());

        // The fifth member is the reference date that "do Dia" compares birthdays against.
        Filtro f{campo, valor, inicio, fim, QDate(2025, 3, 15)};
        const PedidoConsulta p = ConsultaFiltro(f);
        QVERIFY2(p.consulta, qPrintable(TodasMensagens(m->msgs)));
        // The export name is the filter's field, and a filter asks to warn when it finds no rows.
        QCOMPARE(p.consulta->nomeExportacao, campo);
        QVERIFY(p.consulta->avisarSemRegistros);
        QVERIFY(AplicarConsulta(*qry(), *p.consulta));
        QCOMPARE(nomes(*qry()), esperados);
        // Every filter shows the last contact in column 17.
        QVERIFY(!p.consulta->religar.isEmpty());
        // Every filter binds column 17 of the list to the field ultimacompra.
        QCOMPARE(p.consulta->religar.first().indice, 17);
        QCOMPARE(p.consulta->religar.first().campo, QStringLiteral("ultimacompra"));
        QCOMPARE(m->msgs.mensagens.size(), 0);
    }

    void filtroSemResultado()
    {
        cliente({{"NOME", s("Ana")}});
        const PedidoConsulta p = ConsultaFiltro({s("Situação"), s("Bloqueado"), {}, {}});
        QVERIFY(p.consulta);
        // No client is Bloqueado, so AplicarConsulta returns false, shows the information message
        // and leaves the query closed.
        QVERIFY(!AplicarConsulta(*qry(), *p.consulta));
        QCOMPARE(m->msgs.textos(s("informacao")), QStringList{s("Não existem registros para visualização.")});
        QVERIFY(!qry()->Active());
    }

    // Refused before any query: the list keeps the statement and rows it had.
    void filtroRecusado_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QDate>("inicio");
        QTest::addColumn<QDate>("fim");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<int>("foco");
        // A missing field moves focus to the field box.
        QTest::newRow("no field") << QString() << s("Inativo") << QDate() << QDate() << s("Selecione o tipo de campo para pesquisa!")
                                  << int(FocoFalha::CampoFiltro);
        // A value of only a blank counts as empty, and focus goes to the value box.
        QTest::newRow("no value") << s("Situação") << s(" ") << QDate() << QDate() << s("Selecione o conteúdo para pesquisar!")
                                  << int(FocoFalha::ValorFiltro);
        // An end date before the start date is refused, with focus on the start date.
        QTest::newRow("reversed dates") << s("Data Cadastro") << QString() << QDate(2024, 2, 1) << QDate(2024, 1, 31)
                                        << s("Data Final menor que Data Inicial!") << int(FocoFalha::DataInicial);
    }
    void filtroRecusado()
    {
        QFETCH(QString, campo);
        QFETCH(QString, valor);
        QFETCH(QDate, inicio);
        QFETCH(QDate, fim);
        QFETCH(QString, mensagem);
        QFETCH(int, foco);
        cliente({{"NOME", s("Ana")}});
        AplicarConsulta(*qry(), ConsultaTodos(false));
        const QString antes = qry()->sql();
        const PedidoConsulta p = ConsultaFiltro({campo, valor, inicio, fim});
        QVERIFY(!p.consulta);
        QCOMPARE(int(p.foco), foco);
        QCOMPARE(m->msgs.textos(s("aviso")), QStringList{mensagem});
        QCOMPARE(m->msgs.mensagens.size(), 1);
        QCOMPARE(qry()->sql(), antes);
        // After a refusal the list is still open on its old statement, with its old rows.
        QVERIFY(qry()->Active());
        QCOMPARE(nomes(*qry()), QStringList{s("Ana")});
    }

    void prepararFiltro()
    {
        dm().zcFirebird->Executar(QStringLiteral("INSERT INTO catcli (ID, GRUPO) VALUES (1, :g)"), {{"g", s("Varejo")}});
        // Groups are inserted as Varejo, then Atacado; the value list comes back sorted.
        dm().zcFirebird->Executar(QStringLiteral("INSERT INTO catcli (ID, GRUPO) VALUES (2, :g)"), {{"g", s("Atacado")}});
        const PreparoFiltro g = PrepararFiltro(CampoFiltro::Grupo, *dm().zcFirebird);
        QCOMPARE(g.valores, (QStringList{s("Atacado"), s("Varejo")}));
        // Given 10/02/2024, the date filter proposes that whole month: 01/02 to 29/02, because
        // 2024 is a leap year.
        const PreparoFiltro d = PrepararFiltro(CampoFiltro::DataCadastro, *dm().zcFirebird, QDate(2024, 2, 10));
        QVERIFY(d.usaDatas && !d.usaLista);
        QCOMPARE(d.inicio, QDate(2024, 2, 1));
        QCOMPARE(d.fim, QDate(2024, 2, 29));
        // Últimos Acessos only orders the list, so its button reads "Ordenar" and it uses no
        // labels, list or dates.
        const PreparoFiltro u = PrepararFiltro(CampoFiltro::UltimosAcessos, *dm().zcFirebird);
        QCOMPARE(u.legendaBotao, s("Ordenar"));
        QVERIFY(!u.mostraRotulos && !u.usaLista && !u.usaDatas);
        // The birthday filter offers 13 values, with "do Dia" first.
        const PreparoFiltro a = PrepararFiltro(CampoFiltro::Aniversariante, *dm().zcFirebird);
        QCOMPARE(a.valores.size(), 13);
        QCOMPARE(a.valores.first(), s("do Dia"));
        QCOMPARE(a.legendaBotao, s("Filtrar"));
    }

    // The first click sorts ascending; every later click, on any title, flips the direction.
    void ordenacaoPorTitulo()
    {
        cliente({{"NOME", s("Bia")}, {"CODIGO", s("3")}});
        cliente({{"NOME", s("Ana")}, {"CODIGO", s("1")}});
        cliente({{"NOME", s("Caio")}, {"CODIGO", s("2")}});
        AplicarConsulta(*qry(), ConsultaTodos(false));
        DirecaoOrdenacao dir;
        // Reads one column's fetched values in the list's current order.
        auto coluna = [&](const char* campo) {
            QStringList r;
            for (int i = 0; i < qry()->RecordCountBuscado(); ++i)
                r << qry()->valor(i, qry()->coluna(QLatin1String(campo))).toString();
            return r;
        };
        OrdenarPorTitulo(*qry(), QStringLiteral("nome"), dir);
        QCOMPARE(coluna("NOME"), (QStringList{s("Ana"), s("Bia"), s("Caio")}));
        // The direction is shared across titles, not kept per column: clicking "codigo" after the
        // ascending name sort gives 3, 2, 1.
        OrdenarPorTitulo(*qry(), QStringLiteral("codigo"), dir);
        QCOMPARE(coluna("CODIGO"), (QStringList{s("3"), s("2"), s("1")}));
        OrdenarPorTitulo(*qry(), QStringLiteral("codigo"), dir);
        QCOMPARE(coluna("CODIGO"), (QStringList{s("1"), s("2"), s("3")}));
        OrdenarPorTitulo(*qry(), QStringLiteral("nome"), dir);
        // The fourth click turns descending again, giving Caio, Bia, Ana, so the next click would
        // be ascending.
        QCOMPARE(coluna("NOME"), (QStringList{s("Caio"), s("Bia"), s("Ana")}));
        QVERIFY(!dir.proximaDescendente());
    }

    // A large list opens on its first packet; a title sort left behind does not make the next statement
    // read everything; the incremental locate reaches rows not fetched yet without running the list again.
    void listaGrandeAbreSobDemanda()
    {
        Conexao& c = *dm().zcFirebird;
        // 3000 clients are written in one transaction with a prepared insert, skipping the record
        // rules. The names have no accents, so NOMESEMACENTO repeats them, and the five-digit
        // padding makes text order equal to number order.
        c.IniciarTransacao();
        QSqlQuery q(c.db());
        QVERIFY(q.prepare(QStringLiteral("INSERT INTO cliente (ID, NOME, NOMESEMACENTO, CODIGO) VALUES (?, ?, ?, ?)")));
        for (int i = 1; i <= 3000; ++i) {
            const QString nome = QStringLiteral("Cliente %1").arg(i, 5, 10, QLatin1Char('0'));
            q.bindValue(0, i);
            q.bindValue(1, nome);
            q.bindValue(2, nome);
            q.bindValue(3, QString::number(i));
            QVERIFY(q.exec());
        }
        c.Commit();
        AplicarConsulta(*qry(), ConsultaTodos(false));
        // Opening reads only the first packet, and more rows remain.
        QCOMPARE(qry()->RecordCountBuscado(), DataSet::kPacotePadrao);
        QVERIFY(!qry()->TodasBuscadas());

        DirecaoOrdenacao dir;
        // A title sort fetches all 3000 rows.
        OrdenarPorTitulo(*qry(), QStringLiteral("nome"), dir);   // reads every row to sort them
        QCOMPARE(qry()->RecordCountBuscado(), 3000);
        AplicarConsulta(*qry(), ConsultaLetra(QLatin1Char('C')));
        // A new statement opens again on a single packet; the earlier full read does not carry
        // over.
        QCOMPARE(qry()->RecordCountBuscado(), DataSet::kPacotePadrao);

        const QString sql = qry()->sql();
        // The locate ignores case and reaches "Cliente 02700" without rerunning or changing the
        // statement.
        QVERIFY(LocalizarIncremental(*qry(), CampoBusca::Nome, QStringLiteral("cliente 0270")));
        QCOMPARE(qry()->FieldByName(QStringLiteral("NOME")).asString(), QStringLiteral("Cliente 02700"));
        // Codes are the loop numbers, so "1234" finds Cliente 01234.
        QVERIFY(LocalizarIncremental(*qry(), CampoBusca::Codigo, QStringLiteral("1234")));
        QCOMPARE(qry()->FieldByName(QStringLiteral("NOME")).asString(), QStringLiteral("Cliente 01234"));
        // A failed locate returns false and leaves the current record where it was.
        QVERIFY(!LocalizarIncremental(*qry(), CampoBusca::Nome, QStringLiteral("zz")));
        QCOMPARE(qry()->FieldByName(QStringLiteral("NOME")).asString(), QStringLiteral("Cliente 01234"));
        // Empty text locates nothing.
        QVERIFY(!LocalizarIncremental(*qry(), CampoBusca::Nome, QString()));
        QCOMPARE(qry()->sql(), sql);
    }

    void coresDasLinhas_data()
    {
        QTest::addColumn<QString>("situacao");
        QTest::addColumn<QColor>("cor");
        const QColor normal(Qt::black), cinza(Qt::gray);
        // Restrito and Bloqueado share the same dark red.
        QTest::newRow("Restrito") << s("Restrito") << QColor(128, 0, 0);
        QTest::newRow("Bloqueado") << s("Bloqueado") << QColor(128, 0, 0);
        QTest::newRow("Potencial") << s("Potencial") << QColor(0, 100, 0);
        QTest::newRow("Preferencial") << s("Preferencial") << QColor(0, 0, 128);
        // Inactive rows take the gray passed to CorDaLinha; Efetivo keeps the normal black.
        QTest::newRow("Inativo") << s("Inativo") << cinza;
        QTest::newRow("Efetivo") << s("Efetivo") << normal;
        // The situation is compared exactly: a lowercase "inativo" or a trailing blank gets the
        // normal color.
        QTest::newRow("compared exactly: inativo") << s("inativo") << normal;
        QTest::newRow("compared exactly: trailing blank") << s("Bloqueado ") << normal;
        QTest::newRow("empty") << QString() << normal;
    }
    void coresDasLinhas()
    {
        QFETCH(QString, situacao);
        QFETCH(QColor, cor);
        QCOMPARE(CorDaLinha(CorDaSituacao(situacao), QColor(Qt::black), QColor(Qt::gray)), cor);
    }

    void layoutPorLargura_data()
    {
        QTest::addColumn<int>("largura");
        QTest::addColumn<bool>("muda");
        QTest::addColumn<QList<int>>("visiveis");
        QTest::addColumn<int>("larguraEndereco");
        // Above 1500 the layout shows columns 15 and 16 and makes the address 200 wide. From 1201
        // to 1500 it shows columns 14 and 15 with an address of 150.
        QTest::newRow("1501") << 1501 << true << QList<int>{0, 1, 3, 4, 5, 7, 8, 10, 11, 15, 16} << 200;
        QTest::newRow("1500") << 1500 << true << QList<int>{0, 1, 3, 4, 5, 7, 8, 10, 11, 14, 15} << 150;
        QTest::newRow("1201") << 1201 << true << QList<int>{0, 1, 3, 4, 5, 7, 8, 10, 11, 14, 15} << 150;
        // From 1050 to 1200, muda is false and the columns keep the defaults from ColunasLista.
        QTest::newRow("1200 keeps the columns") << 1200 << false << QList<int>{0, 1, 3, 4, 5} << 64;
        QTest::newRow("1050 keeps the columns") << 1050 << false << QList<int>{0, 1, 3, 4, 5} << 64;
        // At 1049 the layout changes, to the same five visible columns and an address width of 64.
        QTest::newRow("1049") << 1049 << true << QList<int>{0, 1, 3, 4, 5} << 64;
    }
    void layoutPorLargura()
    {
        QFETCH(int, largura);
        QFETCH(bool, muda);
        QFETCH(QList<int>, visiveis);
        QFETCH(int, larguraEndereco);
        QVector<ColunaLista> colunas = ColunasLista();
        // ColunasLista returns one entry per coluna_lista index, up to Total.
        QCOMPARE(colunas.size(), coluna_lista::Total);
        const LayoutColunas l = LayoutPorLargura(largura);
        QCOMPARE(l.muda, muda);
        AplicarLayout(l, colunas);
        QList<int> v;
        for (int i = 0; i < colunas.size(); ++i)
            if (colunas[i].visivel)
                v << i;
        QCOMPARE(v, visiveis);
        QCOMPARE(colunas[7].largura, larguraEndereco);
        // From the widest to the narrowest: the columns the wide layouts showed go again.
        AplicarLayout(LayoutPorLargura(1600), colunas);
        AplicarLayout(LayoutPorLargura(1000), colunas);
        v.clear();
        for (int i = 0; i < colunas.size(); ++i)
            if (colunas[i].visivel)
                v << i;
        QCOMPARE(v, (QList<int>{0, 1, 3, 4, 5}));
        QCOMPARE(colunas[0].largura, 210);
    }

    void modoAniversarios()
    {
        QVector<ColunaLista> c = ColunasLista();
        // With 3 the Situação column is hidden and the birth date shows, titled "Dt.Nasc." and 90
        // wide.
        AjustarColunasModo(3, c);
        QVERIFY(!c[coluna_lista::Situacao].visivel);
        QVERIFY(c[coluna_lista::DataNascimento].visivel);
        QCOMPARE(c[coluna_lista::DataNascimento].titulo, s("Dt.Nasc."));
        QCOMPARE(c[coluna_lista::DataNascimento].largura, 90);
    }

    void nomeArquivoExportacao_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("arquivo");
        // The file name is "ListaClientes_", then the export name, "_" and the date as ddMMyyyy:
        // 12/03/2025 becomes 12032025.
        QTest::newRow("all clients") << s("TODOS") << s("ListaClientes_TODOS_12032025");
        QTest::newRow("a letter") << s("B") << s("ListaClientes_B_12032025");
        // Parentheses, brackets, the slash, the hyphen and the dot are dropped, while spaces and
        // digits stay: "Data Cadastro 12xy".
        QTest::newRow("punctuation dropped from the tail") << s("Data (Cadastro) [1/2]-x.y") << s("ListaClientes_Data Cadastro 12xy_12032025");
    }
    void nomeArquivoExportacao()
    {
        QFETCH(QString, nome);
        QFETCH(QString, arquivo);
        QCOMPARE(NomeArquivoExportacao(nome, QDate(2025, 3, 12)), arquivo);
    }

    void configuracaoDaBusca()
    {
        // With nothing saved, the field is 0 and the position is Inicio.
        QCOMPARE(LerCampoBuscaSalvo(), 0);
        QCOMPARE(LerPosicaoBuscaSalva(), PosicaoBusca::Inicio);
        QVERIFY(GravarCampoBusca(2));
        QVERIFY(GravarPosicaoBusca(PosicaoBusca::QualquerLugar));
        QCOMPARE(LerCampoBuscaSalvo(), 2);
        QCOMPARE(LerPosicaoBuscaSalva(), PosicaoBusca::QualquerLugar);
        // QualquerLugar is stored as "1" under Listagem/TipoBusca.
        QCOMPARE(LerIni(QStringLiteral("fenlor"), QStringLiteral("Listagem"), QStringLiteral("TipoBusca")), QStringLiteral("1"));
        // Text, negative or out-of-range values in TipoCampo all read back as field 0.
        for (const char* ruim : {"abc", "-1", "99"}) {
            GravarIni(QStringLiteral("fenlor"), QStringLiteral("Listagem"), QStringLiteral("TipoCampo"), QLatin1String(ruim));
            QCOMPARE(LerCampoBuscaSalvo(), 0);
        }
        // Field 0 is "Nome", the field a bad setting falls back to.
        QCOMPARE(CamposBusca().value(LerCampoBuscaSalvo()), s("Nome"));
    }
};

QTEST_GUILESS_MAIN(TstListaClientes)
#include "tst_lista_clientes.moc"
