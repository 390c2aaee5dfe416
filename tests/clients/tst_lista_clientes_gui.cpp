// The client list as a user meets it: a large store opened without reading it all, the letters and the
// full list, the search with its checks and history, the incremental locate, the filters with their checks
// and rebound columns, the title-click sort, the row colours, the column layout by width, the buttons that
// follow the rows, opening a client in the client form, export, CSV import, the prints through the print
// dialog, the QR window, the report modes, the entries of other screens, and a screenshot for the manual.
#include "DialogoModal.h"
#include "LojasTeste.h"
#include "Verificacoes.h"
#include "app/ui/TabelaTelas.h"
#include "common/ui/TTelaImprimir.h"
#include "clients/ImpressosLista.h"
#include "clients/ui/TTelaCadastro.h"
#include "clients/ui/TTelaListaClientes.h"
#include "common/ui/TTelaQrcode.h"
#include "common/FuncoesTexto.h"
#include "common/Inifile.h"
#include "data/DataSetModel.h"
#include "common/ui/Visualizacao.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <functional>

namespace {

// Clients straight into CLIENTE, for stores larger than the record rules need to make.
void InserirClientes(Conexao& c, int n)
{
    // Seven entries for i % 7, with "Efetivo" listed twice, so two of every seven clients are
    // Efetivo; for example, i = 0 and i = 6 both give Efetivo.
    static const char* const situacoes[] = {"Efetivo", "Potencial", "Preferencial", "Inativo", "Restrito", "Bloqueado", "Efetivo"};
    static const char* const nomes[] = {"Ana", "Bruno", "Carla", "Davi", "Elisa", "Fábio", "Gisele", "Hugo", "Íris", "João",
                                        "Karina", "Lucas", "Marta", "Nilo", "Otávio", "Paula", "Rafael", "Sônia", "Tiago", "Vera"};
    // Surnames are indexed by (i / 20) % 15, so a surname stays for twenty clients in a row while
    // the first names cycle; the 20 × 15 = 300 name pairs repeat after that.
    static const char* const sobrenomes[] = {"Almeida", "Barbosa", "Cardoso", "Duarte", "Esteves", "Ferreira", "Gomes",
                                             "Henriques", "Lima", "Moreira", "Nunes", "Oliveira", "Pereira", "Queiroz", "Ramos"};
    static const char* const cidades[] = {"São Paulo", "Campinas", "Santos", "Sorocaba", "Jundiaí"};
    // All n inserts run in one transaction, so the rows land together at the Commit below instead
    // of one statement at a time.
    c.IniciarTransacao();
    for (int i = 0; i < n; ++i) {
        // Examples: i = 0 gives "Ana Almeida" and i = 21 gives "Bruno Barbosa". From i = 300 the
        // pairs repeat, so the index is appended ("Ana Almeida 300") to keep every name distinct.
        const QString nome = s(nomes[i % 20]) + QLatin1Char(' ') + s(sobrenomes[(i / 20) % 15])
                             + (i >= 300 ? QStringLiteral(" %1").arg(i) : QString());
        c.Executar(QStringLiteral("INSERT INTO CLIENTE (ID, NOME, NOMESEMACENTO, CODIGO, SITUACAO, CELULAR, TELEFONE, ENDERECO, "
                                  "ENDNUMERO, BAIRRO, CIDADE, UF, EMAIL, TELEFONETRABALHO, DATACADASTRO) VALUES "
                                  "(GEN_ID(GEN_CLIENTE_ID, 1), :nome, :semacento, :codigo, :situacao, :celular, :telefone, "
                                  ":endereco, :numero, :bairro, :cidade, 'SP', :email, :trabalho, :cadastro)"),
                   {{QStringLiteral("nome"), nome},
                    {QStringLiteral("semacento"), RemoveAcentos(nome)},
                    {QStringLiteral("codigo"), QStringLiteral("%1").arg(i + 1, 6, 10, QLatin1Char('0'))},
                    {QStringLiteral("situacao"), s(situacoes[i % 7])},
                    {QStringLiteral("celular"), QStringLiteral("(11) 9%1-%2").arg(4000 + i % 5000, 4, 10, QLatin1Char('0')).arg(1000 + i, 4, 10, QLatin1Char('0'))},
                    {QStringLiteral("telefone"), i % 3 ? QStringLiteral("(11) 3%1-%2").arg(100 + i % 900).arg(2000 + i) : QString()},
                    {QStringLiteral("endereco"), QStringLiteral("Rua %1").arg(s(sobrenomes[i % 15]))},
                    {QStringLiteral("numero"), QString::number(10 + i)},
                    {QStringLiteral("bairro"), i % 2 ? QStringLiteral("Centro") : QStringLiteral("Jardim América")},
                    {QStringLiteral("cidade"), s(cidades[i % 5])},
                    {QStringLiteral("email"), RemoveAcentos(nome).toLower().replace(QLatin1Char(' '), QLatin1Char('.')) + QStringLiteral("@exemplo.com")},
                    {QStringLiteral("trabalho"), i % 4 ? QString() : QStringLiteral("(11) 4%1-0000").arg(100 + i % 900)},
                    {QStringLiteral("cadastro"), QDate(2023, 1, 1).addDays(i % 700)}});
    }
    // One commit for the whole batch opened above; the list opened afterwards counts these rows
    // from the database.
    c.Commit();
}

// The names the grid shows, top to bottom.
QStringList Nomes(const TTelaListaClientes& t)
{
    // Reads column 0 of every model row, so the result follows the order the grid shows, including
    // after a title-click sort.
    QStringList r;
    for (int i = 0; i < t.modelo()->rowCount(); ++i)
        r << t.modelo()->index(i, 0).data().toString();
    return r;
}

// Column indexes the grid does not hide, as strings, so they compare directly with the lists in
// layoutPorLargura_data.
QStringList Visiveis(const TTelaListaClientes& t)
{
    QStringList r;
    for (int i = 0; i < t.modelo()->columnCount(); ++i)
        if (!t.rdgClientes->isColumnHidden(i))
            r << QString::number(i);
    return r;
}

// An entry of another screen, registered for one test and put back as it was afterwards.
struct EntradaTeste {
    // The screen-table key that this object takes over for the duration of one scope.
    QString id;
    // The entry registered under id before the test; it stays empty when there was none.
    std::optional<EntradaTela> antes;
    // How many times the registered action ran; tests read it after clicking the button that
    // should call the screen.
    int vezes = 0;
    EntradaTeste(const QString& i) : id(i)
    {
        // Copies the existing entry before it is replaced, so the destructor can put the same
        // entry back.
        if (const EntradaTela* e = TabelaTelas::instancia().entrada(id))
            antes = *e;
        // Registers an action that only counts calls. The lambda captures this, so the action is
        // valid only while this object lives, which is until the end of its scope.
        TabelaTelas::instancia().registrarAcao(id, [this](const ContextoTela&, QWidget*) { ++vezes; });
    }
    ~EntradaTeste()
    {
        // Removes the test's entry first and then re-registers the saved one. An id that was
        // absent before ends absent again, and the table returns to its earlier state.
        TabelaTelas::instancia().remover(id);
        if (antes)
            TabelaTelas::instancia().registrar(*antes);
    }
};
} // namespace

// Each test gets fresh stores from init(). m_dir is created once and shared by every test for the
// files written by export and import.
class TstListaClientesGui : public QObject {
    Q_OBJECT
    std::unique_ptr<Lojas> m;
    // Kept as a member because the list's context comes from it; each call to abrir replaces it
    // with a new one.
    std::unique_ptr<NavegacaoTelas> m_navegacao;
    // Removed at the end of the run unless VELORA_KEEP_TEST_DIRS is set (see initTestCase).
    QTemporaryDir m_dir;

    // The Firebird data module of the current stores; it is valid only between init() and
    // cleanup().
    TdmCliente& dm() { return *m->fb; }
    // The raw connection, used for SQL that bypasses the record rules.
    Conexao& con() { return *m->fb->zcFirebird; }
    // The list as the main window makes it: the other screens open through the screen table.
    std::unique_ptr<TTelaListaClientes> abrir(int largura = 1000, int modo = 0)
    {
        // Built from both stores' data modules; the list and the screens it opens share this
        // context.
        m_navegacao = std::make_unique<NavegacaoTelas>(m->fb.get(), m->sq.get());
        QVariantMap argumentos;
        // Mode 0 adds no argument, so the list starts in its ordinary mode; only modoRelatorio
        // passes another mode (3).
        if (modo != 0)
            argumentos.insert(Argumento::ModoLista, modo);
        auto t = std::make_unique<TTelaListaClientes>(m_navegacao->contexto(argumentos), nullptr);
        // The width matters because the column layout depends on it (see layoutPorLargura); the
        // height is always 640 here.
        t->resize(largura, 640);
        t->show();
        return t;
    }
    // A client through the record rules, with these columns set.
    int cliente(const QString& nome, const QVariantMap& campos = {})
    {
        // Goes through the tbCliente dataset, so the record rules apply; the ID is read after
        // Post, when the generated value is in the field.
        DataSet* c = m->ds(kFb, QStringLiteral("tbCliente"));
        c->Insert();
        c->FieldByName(QStringLiteral("NOME")).setValue(nome);
        for (auto it = campos.begin(); it != campos.end(); ++it)
            c->FieldByName(it.key()).setValue(it.value());
        c->Post();
        return c->FieldByName(QStringLiteral("ID")).asInteger();
    }
    // Six clients that the search, filter, sort and colour cases tell apart.
    void clientes()
    {
        // Creates the group "Vip" that Ana's GRUPO names and that the "Grupo" filter offers.
        con().Executar(QStringLiteral("INSERT INTO CATCLI (ID, GRUPO) VALUES (GEN_ID(GEN_CATCLI_ID, 1), 'Vip')"));
        // Ana holds the only group, an Efetivo situation and a March 15 birth date; her mobile
        // contains 4321, so the phone search finds her.
        cliente(QStringLiteral("Ana Souza"), {{"SITUACAO", "Efetivo"}, {"SEGMENTO", "Cliente"}, {"TIPOPESSOA", s("FÍSICA")},
                                              {"GRUPO", "Vip"}, {"CELULAR", "(11) 98765-4321"}, {"DATACADASTRO", QDate(2024, 2, 10)},
                                              {"DATANASCIMENTO", Nascimentos()[0].second}});
        // Álvaro is the only Fornecedor and the only JURÍDICA client, and he has no 4321 in any
        // phone. His record date of 2024-02-20 puts him in the February range beside Ana.
        cliente(s("Álvaro Dias"), {{"SITUACAO", "Potencial"}, {"SEGMENTO", "Fornecedor"}, {"TIPOPESSOA", s("JURÍDICA")},
                                   {"CELULAR", "(11) 91234-0000"}, {"DATACADASTRO", QDate(2024, 2, 20)}});
        // Bruno's only phone is in REDESOCIAL2 with area code (21). The "(21)" search finds him,
        // so that column must be among the phone columns searched.
        cliente(QStringLiteral("Bruno Lima"), {{"SITUACAO", "Preferencial"}, {"REDESOCIAL2", "(21) 94321-0000"},
                                               {"DATACADASTRO", QDate(2024, 3, 5)}, {"DATANASCIMENTO", Nascimentos()[1].second}});
        // Carla is the only Inativo client, so she is the one dropped whenever ocultaInativos is
        // set; her TELEFONE matches 4321.
        cliente(QStringLiteral("Carla Mendes"), {{"SITUACAO", "Inativo"}, {"TELEFONE", "(11) 4321-5555"},
                                                 {"DATACADASTRO", QDate(2023, 5, 1)}});
        // Davi's only matches for the e-mail search and for 4321 are EMAIL and TELEFONETRABALHO.
        cliente(QStringLiteral("Davi Rocha"), {{"SITUACAO", "Restrito"}, {"EMAIL", "davi@exemplo.com"},
                                               {"TELEFONETRABALHO", "(31) 4321-1111"}, {"DATACADASTRO", QDate(2023, 6, 1)},
                                               {"DATANASCIMENTO", Nascimentos()[2].second}});
        // Eva is the only client outside São Paulo data and the only one with an accented
        // district. Her 4321 is in CELULAR2, a column the phone search must also cover.
        cliente(QStringLiteral("Eva Castro"), {{"SITUACAO", "Bloqueado"}, {"CIDADE", "Campinas"}, {"BAIRRO", s("Cambuí")},
                                               {"CELULAR2", "(19) 99999-4321"}, {"DATACADASTRO", QDate(2023, 7, 1)},
                                               {"DATANASCIMENTO", Nascimentos()[3].second}});
        // tbCliente is closed once the inserts are done; the list reads the rows through its own
        // query.
        dm().tbCliente->Close();
    }
    // The birth dates clientes() gives, and the names a birthday filter lists: same month (and day), by day
    // of the month, then name.
    static QVector<std::pair<QString, QDate>> Nascimentos()
    {
        // Eva's birthday follows today's month and day, so "do Dia" always finds someone. On
        // February 29 the date is still valid because 1980 was a leap year.
        const QDate hoje = QDate::currentDate();
        return {{QStringLiteral("Ana Souza"), QDate(1990, 3, 15)},
                {QStringLiteral("Bruno Lima"), QDate(1985, 3, 2)},
                {QStringLiteral("Davi Rocha"), QDate(1970, 7, 9)},
                {QStringLiteral("Eva Castro"), QDate(1980, hoje.month(), hoje.day())}};
    }
    // With doDia false, only the month must match. Example for March: Bruno (day 2), then Ana (day
    // 15), with Eva placed by her day if today falls in March.
    static QStringList Aniversarios(const QDate& data, bool doDia)
    {
        QVector<std::pair<QString, QDate>> r;
        for (const auto& n : Nascimentos())
            if (n.second.month() == data.month() && (!doDia || n.second.day() == data.day()))
                r << n;
        // Orders by day of the month, and by name when two clients share a day, as the birthday
        // filter lists them.
        std::sort(r.begin(), r.end(), [](const auto& a, const auto& b) {
            return a.second.day() != b.second.day() ? a.second.day() < b.second.day() : a.first < b.first;
        });
        QStringList nomes;
        for (const auto& n : r)
            nomes << n.first;
        return nomes;
    }
    // findText needs an exact match. A failed QVERIFY2 returns from this helper only; the test is
    // already marked failed, but the caller carries on.
    void selecionar(QComboBox* c, const QString& texto)
    {
        const int i = c->findText(texto);
        QVERIFY2(i >= 0, qPrintable(texto));
        c->setCurrentIndex(i);
    }
    // Clicks the middle of the section at half the header's height. sectionViewportPosition
    // already accounts for horizontal scrolling, so the section must be inside the viewport.
    void clicarTitulo(TTelaListaClientes& t, int secao)
    {
        QHeaderView* h = t.rdgClientes->horizontalHeader();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(secao) + h->sectionSize(secao) / 2, h->height() / 2));
    }
    // Entries are numbered from 1 under the "Busca" section; historico(1) is the first one
    // written.
    QString historico(int n) { return LerIni(kFenlor, QStringLiteral("Busca"), QStringLiteral("historico-%1").arg(n)); }

private Q_SLOTS:
    void initTestCase()
    {
        // The temporary directory must exist, or no export or import test could write its files.
        QVERIFY(m_dir.isValid());
        // A non-empty VELORA_KEEP_TEST_DIRS keeps the written files for inspection after the run.
        m_dir.setAutoRemove(qEnvironmentVariableIsEmpty("VELORA_KEEP_TEST_DIRS"));
    }
    void init()
    {
        // Fresh stores for every test, so clients, ini settings and history from one test do not
        // reach the next.
        m = std::make_unique<Lojas>();
        // Stops the test at once if either store failed to open, reporting the collected messages.
        VERIFICAR_INICIO(m->okFb && m->okSq, m->msgs);
    }
    void cleanup()
    {
        // Clears the previewer set by the print tests, whose lambdas capture that test's locals.
        // The navigation goes before m because it was built from m's data modules.
        DefinirVisualizador({});
        m_navegacao.reset();
        m.reset();
    }

    void registradoComoListagem()
    {
        // The list is reachable through the screen table under the key "listagem".
        const EntradaTela* e = TabelaTelas::instancia().entrada(QStringLiteral("listagem"));
        QVERIFY(e);
        QCOMPARE(e->tipo, TipoEntrada::Pagina);
        // Builds the page through the registered factory with an empty argument map, as another
        // screen would.
        std::unique_ptr<QWidget> w(e->classe.criar(ContextoTela{m->fb.get(), m->sq.get(), {}}, nullptr));
        QVERIFY(qobject_cast<TTelaListaClientes*>(w.get()));
        QCOMPARE(w->windowTitle(), QStringLiteral("Listagem de Clientes"));
    }

    // A store of 1,000 clients opens on its first packet; the count comes from the database; scrolling to
    // the end reads on.
    void grandeLojaSoPrimeiroPacote()
    {
        // Inserts directly with SQL: 1,000 rows through the record rules would be far slower, and
        // the list only needs the table filled.
        InserirClientes(con(), 1000);
        auto t = abrir();
        QVERIFY(QTest::qWaitForWindowExposed(t.get()));
        DataSet* ds = dm().qryCliente;
        QCOMPARE(t->dataset(), ds);
        // Only one packet has been fetched when the window shows, and more remain.
        QCOMPARE(ds->RecordCountBuscado(), ds->tamanhoPacote());
        QVERIFY(!ds->TodasBuscadas());
        QCOMPARE(t->modelo()->rowCount(), ds->tamanhoPacote());
        // The label shows 1000 while fewer rows are fetched, so the count comes from the database
        // and not from the rows read so far.
        QCOMPARE(t->lbRegistros->text(), QStringLiteral("registros: 1000"));
        QCOMPARE(t->totalRegistros(), 1000);
        // A partly read store still has rows, so every button that needs a row is enabled.
        for (QPushButton* b : {t->agbAbrir, t->agbExportar, t->agbImprimir, t->agbQrcode})
            QVERIFY(b->isEnabled());
        QVERIFY(t->ultimaDica.isEmpty());
        // Reaching the end of the grid asks for the next packet; QTRY_VERIFY waits because the
        // fetch happens through the event loop.
        t->rdgClientes->scrollToBottom();
        QTRY_VERIFY(ds->RecordCountBuscado() > ds->tamanhoPacote());
        // The model grows with the fetched rows and never runs ahead of them.
        QCOMPARE(t->modelo()->rowCount(), ds->RecordCountBuscado());
    }

    // The letters list the names without accents starting with them; "*" lists all (without the inactive
    // ones when the setting says so); the letter under the mouse turns blue.
    void letras()
    {
        clientes();
        auto t = abrir();
        // Twenty-six letter buttons, A to Z, followed by "*".
        QCOMPARE(t->sbLetras.size(), 27);
        QCOMPARE(t->sbLetras.last()->text(), QStringLiteral("*"));
        QCOMPARE(t->sbLetras.last()->toolTip(), QStringLiteral("Todos os registros"));
        QCOMPARE(Nomes(*t).size(), 6);

        // "A" ignores accents, so Álvaro is listed beside Ana and sorted before her.
        t->sbLetras[0]->click();
        QCOMPARE(Nomes(*t), (QStringList{s("Álvaro Dias"), QStringLiteral("Ana Souza")}));
        // The export file name takes the chosen letter, which exportar then shows as
        // "ListaClientes_B_…".
        QCOMPARE(t->nomeExportacao(), QStringLiteral("A"));
        QCOMPARE(t->lbRegistros->text(), QStringLiteral("registros: 2"));
        // The clear button empties the box and lists everyone again.
        t->edtLocalizar->setText(QStringLiteral("Ana"));
        t->sbLimpar->click();
        QVERIFY(t->edtLocalizar->text().isEmpty());
        QCOMPARE(Nomes(*t).size(), 6);
        QCOMPARE(t->nomeExportacao(), QStringLiteral("TODOS"));
        // 'Z' - 'A' is 25, the index of the Z button; no name starts with Z, so the grid is empty
        // and Abrir turns off.
        t->sbLetras['Z' - 'A']->click();
        QVERIFY(Nomes(*t).isEmpty());
        QVERIFY(!t->agbAbrir->isEnabled());
        QVERIFY(m->msgs.mensagens.isEmpty());

        // The setting is written after the window opened, yet the next "*" click already hides
        // Carla, so it is read at each listing.
        GravarIni(kFenlor, QStringLiteral("Config"), QStringLiteral("ocultaInativos"), QStringLiteral("1"));
        t->sbLetras.last()->click();
        // By name as Portuguese orders it: an accented initial among its plain letter, not after the Z.
        QCOMPARE(Nomes(*t), (QStringList{s("Álvaro Dias"), QStringLiteral("Ana Souza"), QStringLiteral("Bruno Lima"),
                                         QStringLiteral("Davi Rocha"), QStringLiteral("Eva Castro")}));
        QCOMPARE(t->nomeExportacao(), QStringLiteral("TODOS"));
        QVERIFY(t->agbAbrir->isEnabled());

        QToolButton* b = t->sbLetras[1];
        // Enter and Leave are sent straight to the button so the hover colour can be checked
        // without moving the real mouse.
        QEvent entrar(QEvent::Enter);
        QApplication::sendEvent(b, &entrar);
        QCOMPARE(b->palette().color(QPalette::ButtonText), QColor(Qt::blue));
        QEvent sair(QEvent::Leave);
        QApplication::sendEvent(b, &sair);
        QCOMPARE(b->palette().color(QPalette::ButtonText), QColor(Qt::black));
    }

    void busca_data()
    {
        // The options the user sets for one search case and what the case expects: the field,
        // "anywhere" or "at the start", the text, and Buscar versus Enter.
        QTest::addColumn<QString>("campo");   // empty: none chosen
        QTest::addColumn<bool>("qualquer");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("botao");      // "Buscar" instead of Enter
        QTest::addColumn<QStringList>("nomes");
        QTest::addColumn<QString>("mensagem");  // "tipo: texto" of a refusal
        QTest::newRow("name at the start") << "Nome" << false << "Ana" << false << QStringList{"Ana Souza"} << QString();
        QTest::newRow("name in lower case, case ignored") << "Nome" << false << "ana" << false << QStringList{"Ana Souza"} << QString();
        QTest::newRow("name anywhere, Buscar button") << "Nome" << true << "Lima" << true << QStringList{"Bruno Lima"} << QString();
        // "4321" anywhere matches Ana, Bruno, Carla, Davi and Eva, each in a different phone
        // column; Álvaro has none, so he is left out.
        QTest::newRow("four digits in any phone column")
            << "Telefone(s)" << true << "4321" << false
            << QStringList{"Ana Souza", "Bruno Lima", "Carla Mendes", "Davi Rocha", "Eva Castro"} << QString();
        QTest::newRow("phones at the start") << "Telefone(s)" << false << "(21)" << false << QStringList{"Bruno Lima"} << QString();
        QTest::newRow("e-mail") << "E-mail" << false << "davi@" << false << QStringList{"Davi Rocha"} << QString();
        QTest::newRow("city") << "Cidade" << false << "Camp" << true << QStringList{"Eva Castro"} << QString();
        // Matches "Cambuí" in the middle of the word, so accented text is compared as typed.
        QTest::newRow("district with accent") << "Bairro" << true << s("buí") << false << QStringList{"Eva Castro"} << QString();
        // The "%" is searched as a character and not as a wildcard, so "a%" finds nobody.
        QTest::newRow("wildcard typed is a letter") << "Nome" << true << "a%" << false << QStringList{} << QString();
        // A single character is refused with an information message before any query runs.
        QTest::newRow("one letter") << "Nome" << false << "A" << false << QStringList{}
                                    << "informacao: Digite ao menos 2 (duas) letras para realizar a pesquisa.";
        QTest::newRow("no field") << "" << false << "Ana" << true << QStringList{}
                                  << "aviso: Selecione o tipo de campo para pesquisa.";
    }
    void busca()
    {
        QFETCH(QString, campo);
        QFETCH(bool, qualquer);
        QFETCH(QString, texto);
        QFETCH(bool, botao);
        QFETCH(QStringList, nomes);
        QFETCH(QString, mensagem);
        clientes();
        auto t = abrir();
        // Index -1 leaves no field chosen, for the "no field" case.
        if (campo.isEmpty())
            t->cbxCampo->setCurrentIndex(-1);
        else
            selecionar(t->cbxCampo, campo);
        (qualquer ? t->rbQualquer : t->rbInicio)->setChecked(true);
        // The SQL is kept so a refused search can be shown to have left the query untouched.
        const QString antes = dm().qryCliente->sql();
        t->edtLocalizar->setText(texto);
        if (botao)
            t->agbBuscar->click();
        else
            QTest::keyClick(t->edtLocalizar, Qt::Key_Return);
        if (mensagem.isEmpty()) {
            QCOMPARE(Nomes(*t), nomes);
            QVERIFY(m->msgs.mensagens.isEmpty());
            // A successful search adds exactly its text to the history, in memory and as
            // historico-1 in the ini.
            QCOMPARE(t->historico().entradas(), QStringList{texto});
            QCOMPARE(historico(1), texto);
            QCOMPARE(t->agbAbrir->isEnabled(), !nomes.isEmpty());
        } else {
            QCOMPARE(m->msgs.mensagens.size(), 1);
            QCOMPARE(m->msgs.mensagens[0].tipo + QStringLiteral(": ") + m->msgs.mensagens[0].texto, mensagem);
            // A refusal keeps the old query, all six rows and an empty history.
            QCOMPARE(dm().qryCliente->sql(), antes);
            QCOMPARE(Nomes(*t).size(), 6);
            QVERIFY(t->historico().vazio());
        }
        // The search field and the position are kept for the next opening.
        QCOMPARE(LerIni(kFenlor, QStringLiteral("Listagem"), QStringLiteral("TipoBusca")), qualquer ? QStringLiteral("1") : QStringLiteral("0"));
        // TipoCampo is saved as the combo box index; TipoBusca is 1 for "anywhere" and 0 for "at
        // the start".
        if (!campo.isEmpty())
            QCOMPARE(LerIni(kFenlor, QStringLiteral("Listagem"), QStringLiteral("TipoCampo")).toInt(), t->cbxCampo->currentIndex());
    }

    // The search field and position saved last are chosen when the window shows.
    void camposSalvos()
    {
        // Index 6 is the one the list shows as "Cidade", as the check below confirms.
        GravarIni(kFenlor, QStringLiteral("Listagem"), QStringLiteral("TipoCampo"), QStringLiteral("6"));
        GravarIni(kFenlor, QStringLiteral("Listagem"), QStringLiteral("TipoBusca"), QStringLiteral("1"));
        auto t = abrir();
        QCOMPARE(t->cbxCampo->currentText(), QStringLiteral("Cidade"));
        QVERIFY(t->rbQualquer->isChecked());
        // The window opens on the Buscar tab whatever was saved.
        QCOMPARE(t->pcBusca->currentIndex(), 0);
        QCOMPARE(t->pcBusca->tabText(0), QStringLiteral(" Buscar "));
        QCOMPARE(t->pcBusca->tabText(1), QStringLiteral(" Filtrar "));
    }

    // Typing moves the cursor to the first match, ignoring case, without a query or a history entry.
    void localizarAoDigitar()
    {
        clientes();
        auto t = abrir();
        selecionar(t->cbxCampo, QStringLiteral("Nome"));
        // Typing must only move the cursor: the SQL, the row count and the history are compared
        // afterwards.
        const QString sql = dm().qryCliente->sql();
        // Lower-case "dav" lands on "Davi Rocha", so the locate ignores case.
        QTest::keyClicks(t->edtLocalizar, QStringLiteral("dav"));
        QCOMPARE(dm().qryCliente->FieldByName(QStringLiteral("NOME")).asString(), QStringLiteral("Davi Rocha"));
        // The grid's current row follows the dataset's record.
        QCOMPARE(t->rdgClientes->currentIndex().row(), dm().qryCliente->RecNo());
        QCOMPARE(dm().qryCliente->sql(), sql);
        QCOMPARE(Nomes(*t).size(), 6);
        QVERIFY(t->historico().vazio());
        // The locate uses the field chosen in the combo box: "CAMP" in Cidade finds Eva in
        // Campinas.
        selecionar(t->cbxCampo, QStringLiteral("Cidade"));
        t->edtLocalizar->clear();
        QTest::keyClicks(t->edtLocalizar, QStringLiteral("CAMP"));
        QCOMPARE(dm().qryCliente->FieldByName(QStringLiteral("NOME")).asString(), QStringLiteral("Eva Castro"));
        QVERIFY(m->msgs.mensagens.isEmpty());
    }

    // Eight distinct texts at most, the oldest dropped, a repeat changing nothing, a menu entry searching
    // again, and every entry written again in order when the window closes.
    void historicoDeBuscas()
    {
        clientes();
        auto t = abrir();
        // With an empty history the button gives a hint and shows no menu.
        t->sbHistorico->click();
        QCOMPARE(t->ultimaDica, s("Faça uma pesquisa para armazenar o histórico."));
        QVERIFY(!t->pmHistorico()->isVisible());

        selecionar(t->cbxCampo, QStringLiteral("Nome"));
        t->rbQualquer->setChecked(true);
        // Nine distinct texts against a limit of eight, so "Ana", the first one, is dropped.
        const QStringList textos{"Ana", "Bruno", "Carla", "Davi", "Eva", "Souza", "Lima", "Rocha", "Castro"};
        for (const QString& x : textos) {
            t->edtLocalizar->setText(x);
            QTest::keyClick(t->edtLocalizar, Qt::Key_Return);
        }
        // "Lima" is already in the history; searching it again leaves both order and content as
        // they were.
        t->edtLocalizar->setText(QStringLiteral("Lima"));
        QTest::keyClick(t->edtLocalizar, Qt::Key_Return);
        // Bruno through Castro, oldest first; the menu lists its entries in the same order.
        const QStringList esperado = textos.mid(1);
        QCOMPARE(t->historico().entradas(), esperado);
        QStringList menu;
        for (QAction* a : t->pmHistorico()->actions())
            menu << a->text();
        QCOMPARE(menu, esperado);

        // The button toggles the menu: the first click shows it and the second hides it.
        t->sbHistorico->click();
        QVERIFY(t->pmHistorico()->isVisible());
        t->sbHistorico->click();
        QVERIFY(!t->pmHistorico()->isVisible());

        t->edtLocalizar->clear();
        // Index 3 of Bruno, Carla, Davi, Eva… is "Eva"; the entry fills the box and searches,
        // leaving the history as it was because "Eva" is already in it.
        t->pmHistorico()->actions()[3]->trigger();   // "Eva"
        QCOMPARE(t->edtLocalizar->text(), QStringLiteral("Eva"));
        QCOMPARE(Nomes(*t), QStringList{"Eva Castro"});
        QCOMPARE(t->historico().entradas(), esperado);

        // Closing writes historico-1 to historico-8 in the order of the list.
        t->close();
        for (int i = 0; i < 8; ++i)
            QCOMPARE(historico(i + 1), esperado[i]);
        // The old window is destroyed first, so the new one reads what the old one wrote.
        t.reset();
        auto outra = abrir();
        QCOMPARE(outra->historico().entradas(), esperado);
        QCOMPARE(outra->pmHistorico()->actions().size(), 8);
    }

    void filtros_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QDate>("inicio");   // null: as preset
        QTest::addColumn<QDate>("fim");
        QTest::addColumn<QStringList>("nomes");
        QTest::addColumn<QString>("mensagem");
        // Besides column 17, the column a filter binds to another field: 10 for record date, 18
        // for birthdays, -1 for none.
        QTest::addColumn<int>("religada");    // column rebound besides 17, -1 none
        const QStringList seis{s("Álvaro Dias"), "Ana Souza", "Bruno Lima", "Carla Mendes", "Davi Rocha", "Eva Castro"};
        // The Inativo filter still finds Carla, although the full list opened in filtros hides
        // her.
        QTest::newRow("situation Inativo, hidden from the full list")
            << s("Situação") << "Inativo" << QDate() << QDate() << QStringList{"Carla Mendes"} << QString() << -1;
        QTest::newRow("segment") << "Segmento" << "Fornecedor" << QDate() << QDate() << QStringList{s("Álvaro Dias")} << QString() << -1;
        QTest::newRow("kind of person") << "Tipo de Pessoa" << s("JURÍDICA") << QDate() << QDate() << QStringList{s("Álvaro Dias")}
                                        << QString() << -1;
        QTest::newRow("group") << "Grupo" << "Vip" << QDate() << QDate() << QStringList{"Ana Souza"} << QString() << -1;
        // February 2024 holds Ana (day 10) and Álvaro (day 20), listed in that order.
        QTest::newRow("record date") << "Data Cadastro" << "" << QDate(2024, 2, 1) << QDate(2024, 2, 29)
                                     << QStringList{"Ana Souza", s("Álvaro Dias")} << QString() << 10;
        // Birthdays: the names come from Aniversarios(), as Eva is born today.
        QTest::newRow("birthdays of March by day") << "Aniversariante" << s("Março") << QDate() << QDate() << QStringList()
                                                   << QString() << 18;
        QTest::newRow("birthdays of today") << "Aniversariante" << "do Dia" << QDate() << QDate() << QStringList()
                                            << QString() << 18;
        // "Últimos Acessos" reorders the six rows instead of narrowing them.
        QTest::newRow("last accesses") << s("Últimos Acessos") << "" << QDate() << QDate() << QStringList() << QString() << -1;
        // No client is a Transportador, so this case gets the information message and an empty,
        // closed grid.
        QTest::newRow("nothing found") << "Segmento" << "Transportador" << QDate() << QDate() << QStringList{}
                                       << s("informacao: Não existem registros para visualização.") << -1;
        QTest::newRow("no field") << "" << "" << QDate() << QDate() << seis
                                  << "aviso: Selecione o tipo de campo para pesquisa!" << -1;
        QTest::newRow("no value") << s("Situação") << "" << QDate() << QDate() << seis
                                  << s("aviso: Selecione o conteúdo para pesquisar!") << -1;
        QTest::newRow("dates reversed") << "Data Cadastro" << "" << QDate(2024, 3, 1) << QDate(2024, 2, 1) << seis
                                        << "aviso: Data Final menor que Data Inicial!" << -1;
        Q_UNUSED(seis);
    }
    void filtros()
    {
        QFETCH(QString, campo);
        QFETCH(QString, valor);
        QFETCH(QDate, inicio);
        QFETCH(QDate, fim);
        QFETCH(QStringList, nomes);
        QFETCH(QString, mensagem);
        QFETCH(int, religada);
        clientes();
        // The setting is on at opening to prove the starting list hides Carla; it is cleared and
        // "*" clicked so all six return before each filter case.
        GravarIni(kFenlor, QStringLiteral("Config"), QStringLiteral("ocultaInativos"), QStringLiteral("1"));
        auto t = abrir();
        QVERIFY(!Nomes(*t).contains(QStringLiteral("Carla Mendes")));
        // Switches to the Filtrar tab, where cbxFiltro, cbxValor and the date pickers live.
        t->pcBusca->setCurrentIndex(1);
        GravarIni(kFenlor, QStringLiteral("Config"), QStringLiteral("ocultaInativos"), QString());
        t->sbLetras.last()->click();
        const QString antes = dm().qryCliente->sql();
        if (!campo.isEmpty()) {
            selecionar(t->cbxFiltro, campo);
            // The export name follows the filter field chosen.
            QCOMPARE(t->nomeExportacao(), campo);
        }
        const bool ultimos = campo == s("Últimos Acessos");
        // For "Últimos Acessos" the button reads "Ordenar" and the value label hides; the date
        // pickers show only for "Data Cadastro".
        QCOMPARE(t->agbFiltrar->text(), ultimos ? QStringLiteral("Ordenar") : QStringLiteral("Filtrar"));
        QCOMPARE(t->lbFiltro->isVisible(), !ultimos);
        QCOMPARE(t->dtInicio->isVisible(), campo == QLatin1String("Data Cadastro"));
        if (campo == QLatin1String("Data Cadastro")) {
            const QDate hoje = QDate::currentDate();
            // Both pickers start on the current month, from day 1 to its last day, before the case
            // sets its own range.
            QCOMPARE(t->dtInicio->data(), QDate(hoje.year(), hoje.month(), 1));
            QCOMPARE(t->dtFim->data(), QDate(hoje.year(), hoje.month(), hoje.daysInMonth()));
            t->dtInicio->definirData(inicio);
            t->dtFim->definirData(fim);
        }
        if (!valor.isEmpty())
            selecionar(t->cbxValor, valor);
        t->agbFiltrar->click();

        if (mensagem.isEmpty()) {
            QVERIFY2(m->msgs.mensagens.isEmpty(), qPrintable(TodasMensagens(m->msgs)));
            if (ultimos)
                QCOMPARE(Nomes(*t).size(), 6);
            else if (campo == QLatin1String("Aniversariante"))
                QCOMPARE(Nomes(*t), Aniversarios(valor == QLatin1String("do Dia") ? QDate::currentDate() : QDate(2000, 3, 1),
                                                  valor == QLatin1String("do Dia")));
            else
                QCOMPARE(Nomes(*t), nomes);
            QAbstractItemModel* g = t->modelo();
            // After any filter, column 17 shows the last contact bound to "ultimacompra", with its
            // header in its own colour.
            QCOMPARE(g->headerData(17, Qt::Horizontal).toString(), s("Últ.Contato"));
            QCOMPARE(g->headerData(17, Qt::Horizontal, Qt::ForegroundRole).value<QColor>(), QColor(0, 0, 128));
            QCOMPARE(t->colunas()[17].campo, QStringLiteral("ultimacompra"));
            if (religada == 10) {
                QCOMPARE(g->headerData(10, Qt::Horizontal).toString(), QStringLiteral("Dt.Cadastro"));
                QCOMPARE(t->colunas()[10].campo, QStringLiteral("datacadastro"));
                // The first row is Ana, whose record date 2024-02-10 shows as dd/MM/yyyy.
                QCOMPARE(g->index(0, 10).data().toString(), QStringLiteral("10/02/2024"));
            } else if (religada == 18) {
                QCOMPARE(g->headerData(18, Qt::Horizontal).toString(), QStringLiteral("Data Nasc."));
            }
            if (religada >= 0)
                QCOMPARE(g->headerData(religada, Qt::Horizontal, Qt::ForegroundRole).value<QColor>(), QColor(128, 0, 0));
        } else {
            QCOMPARE(m->msgs.mensagens.size(), 1);
            QCOMPARE(m->msgs.mensagens[0].tipo + QStringLiteral(": ") + m->msgs.mensagens[0].texto, mensagem);
            QCOMPARE(Nomes(*t), nomes);
            if (nomes.isEmpty()) {
                // Nothing found: the grid is empty and the buttons that need a row are off.
                QVERIFY(!dm().qryCliente->Active());
                QCOMPARE(t->lbRegistros->text(), QStringLiteral("registros: 0"));
                for (QPushButton* b : {t->agbAbrir, t->agbExportar, t->agbImprimir, t->agbQrcode})
                    QVERIFY(!b->isEnabled());
            } else {
                // Refusals leave the query as "*" built it.
                QCOMPARE(dm().qryCliente->sql(), antes);
            }
        }
    }

    // The first title click sorts ascending, every following one the other way, whatever the column.
    void ordenacaoPorTitulo()
    {
        clientes();
        auto t = abrir();
        QVERIFY(QTest::qWaitForWindowExposed(t.get()));
        const QString sql = dm().qryCliente->sql();
        auto coluna = [&](int c) {
            QStringList r;
            for (int i = 0; i < t->modelo()->rowCount(); ++i)
                r << t->modelo()->index(i, c).data().toString();
            return r;
        };
        // The first click on "Situação" sorts ascending, so Eva's "Bloqueado" comes first.
        clicarTitulo(*t, 3);   // "Situação", ascending
        QStringList situacoes = coluna(3);
        QStringList esperado = situacoes;
        std::sort(esperado.begin(), esperado.end());
        QCOMPARE(situacoes, esperado);
        QCOMPARE(situacoes.first(), QStringLiteral("Bloqueado"));

        // Column 1 sorts descending on its first click, because every click after the first one
        // reverses the direction, whatever the column.
        clicarTitulo(*t, 1);   // "Código", descending
        QStringList codigos = coluna(1);
        esperado = codigos;
        std::sort(esperado.begin(), esperado.end(), std::greater<>());
        QCOMPARE(codigos, esperado);
        // The codes differ, so a descending order is not passed by an unsorted list of equal
        // values.
        QVERIFY(codigos.first() != codigos.last());

        clicarTitulo(*t, 1);   // again, ascending
        codigos = coluna(1);
        std::sort(esperado.begin(), esperado.end());
        QCOMPARE(codigos, esperado);
        // Sorting leaves the query text unchanged, and the current row still matches the dataset's
        // record.
        QCOMPARE(dm().qryCliente->sql(), sql);
        QCOMPARE(t->rdgClientes->currentIndex().row(), dm().qryCliente->RecNo());
    }

    // Row colours by SITUACAO, compared exactly.
    void coresDasLinhas()
    {
        clientes();
        // Lower-case "inativo" keeps the normal text colour, so only the exact "Inativo" gets the
        // disabled one.
        cliente(QStringLiteral("Fábio Nunes"), {{"SITUACAO", "inativo"}});
        dm().tbCliente->Close();
        auto t = abrir();
        const QPalette p = t->rdgClientes->palette();
        // Same-colour pairs such as Davi (Restrito) and Eva (Bloqueado) show that several
        // situations can share one colour.
        const QHash<QString, QColor> cores{
            {"Ana Souza", p.color(QPalette::Active, QPalette::Text)},  {s("Álvaro Dias"), QColor(0, 100, 0)},
            {"Bruno Lima", QColor(0, 0, 128)},                        {"Carla Mendes", p.color(QPalette::Disabled, QPalette::Text)},
            {"Davi Rocha", QColor(128, 0, 0)},                        {"Eva Castro", QColor(128, 0, 0)},
            {s("Fábio Nunes"), p.color(QPalette::Active, QPalette::Text)}};
        const QStringList nomes = Nomes(*t);
        QCOMPARE(nomes.size(), 7);
        for (int i = 0; i < nomes.size(); ++i)
            for (int c : {0, 1, 3})
                QCOMPARE(t->modelo()->index(i, c).data(Qt::ForegroundRole).value<QColor>(), cores.value(nomes[i]));
        // Guards the Carla case: if the palette's disabled and active text colours were equal, her
        // row could not be told apart.
        QVERIFY(p.color(QPalette::Disabled, QPalette::Text) != p.color(QPalette::Active, QPalette::Text));
    }

    void layoutPorLargura_data()
    {
        QTest::addColumn<int>("largura");
        QTest::addColumn<QStringList>("visiveis");
        QTest::addColumn<QList<int>>("larguras");   // widths of columns 0, 7, 10, 15
        // Wide shows column 16 and the largest widths. Medium shows 14 in place of 16 and narrows
        // 7, 10 and 15.
        QTest::newRow("wide") << 1600 << QStringList{"0", "1", "3", "4", "5", "7", "8", "10", "11", "15", "16"}
                              << QList<int>{240, 200, 130, 200};
        QTest::newRow("medium") << 1300 << QStringList{"0", "1", "3", "4", "5", "7", "8", "10", "11", "14", "15"}
                                << QList<int>{240, 150, 100, 150};
        // Narrow shows only the first five columns; -1 skips the width check for the hidden ones.
        QTest::newRow("narrow") << 1000 << QStringList{"0", "1", "3", "4", "5"} << QList<int>{210, -1, -1, -1};
    }
    void layoutPorLargura()
    {
        QFETCH(int, largura);
        QFETCH(QStringList, visiveis);
        QFETCH(QList<int>, larguras);
        clientes();
        auto t = abrir(largura);
        QVERIFY(QTest::qWaitForWindowExposed(t.get()));
        QCOMPARE(Visiveis(*t), visiveis);
        const int colunas[] = {0, 7, 10, 15};
        for (int i = 0; i < 4; ++i)
            if (larguras[i] > 0)
                QCOMPARE(t->rdgClientes->columnWidth(colunas[i]), larguras[i]);
        // 1050 to 1200 keeps what the window had.
        t->resize(1100, 640);
        QTRY_COMPARE(t->width(), 1100);
        QCOMPARE(Visiveis(*t), visiveis);
    }

    // An empty store: the buttons that need a row are off, the import hint shows, the other screens'
    // entries are off until they register.
    void lojaVazia()
    {
        // Opens without clients; each check below concerns the empty state.
        auto t = abrir();
        QVERIFY(QTest::qWaitForWindowExposed(t.get()));
        for (QPushButton* b : {t->agbAbrir, t->agbExportar, t->agbImprimir, t->agbQrcode})
            QVERIFY(!b->isEnabled());
        // Import stays available, since an empty store is exactly where it is needed.
        QVERIFY(t->agbImportar->isEnabled());
        QCOMPARE(t->lbRegistros->text(), QStringLiteral("registros: 0"));
        QCOMPARE(t->ultimaDica, s("Os registros podem ser importados de um arquivo no formato CSV.\r"
                                  "Consulte o manual (Opções / Manual do Usuário) para mais informações."));
        QCOMPARE(t->rdgClientes->toolTip(), QStringLiteral("Duplo clique para abrir o cadastro do cliente"));
        QCOMPARE(t->agbAbrir->toolTip(), QStringLiteral("Abrir cadastro do cliente selecionado"));
        // "Gera Cadastro Online" follows its screen's registration.
        std::optional<EntradaTela> registrada;
        // The real entry is saved and removed so the button can be seen turning off.
        if (const EntradaTela* e = TabelaTelas::instancia().entrada(QStringLiteral("geracadastro")))
            registrada = *e;
        TabelaTelas::instancia().remover(QStringLiteral("geracadastro"));
        QVERIFY(!t->agbCadastroOnline->isEnabled());
        {
            // The button follows the table while the window is open: registering turns it on, and
            // clicking calls the test's action once.
            EntradaTeste online(QStringLiteral("geracadastro"));
            QVERIFY(t->agbCadastroOnline->isEnabled());
            t->agbCadastroOnline->click();
            QCOMPARE(online.vezes, 1);
        }
        // Off again after EntradaTeste removed its entry (there was nothing for it to restore);
        // the saved one goes back next.
        QVERIFY(!t->agbCadastroOnline->isEnabled());
        if (registrada)
            TabelaTelas::instancia().registrar(*registrada);
        // List controls take no typed characters.
        selecionar(t->cbxCampo, QStringLiteral("Nome"));
        // A typed "c" would select "Cidade" in an ordinary combo box; here the choice stays
        // "Nome".
        QTest::keyClicks(t->cbxCampo, QStringLiteral("c"));
        QCOMPARE(t->cbxCampo->currentText(), QStringLiteral("Nome"));
    }

    // Double click opens the client form on that client; what the form saved shows in the list after it.
    void abrirCliente()
    {
        clientes();
        auto t = abrir();
        QVERIFY(QTest::qWaitForWindowExposed(t.get()));
        const int linha = Nomes(*t).indexOf(QStringLiteral("Bruno Lima"));
        QVERIFY(linha >= 0);
        QString nome;
        // Runs when the client form opens: it records the name, types a new one, confirms with the
        // first button and then closes.
        QuandoAberto<TTelaCadastro>([&](TTelaCadastro& f) {
            nome = f.dbeNomeCliente->text();
            f.dbeNomeCliente->selectAll();
            QTest::keyClicks(f.dbeNomeCliente, QStringLiteral("Bruno Lima Neto"));
            QTest::mouseClick(f.bbConfirmaCad[0], Qt::LeftButton);
            f.reject();
        });
        const QModelIndex i = t->modelo()->index(linha, 0);
        const QRect r = t->rdgClientes->visualRect(i);
        // A single click first makes Bruno the current row, so the double click opens his record.
        QTest::mouseClick(t->rdgClientes->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(t->rdgClientes->viewport(), Qt::LeftButton, {}, r.center());
        QCOMPARE(nome, QStringLiteral("Bruno Lima"));
        // After the form closes, the list and the dataset show the saved name.
        QVERIFY(Nomes(*t).contains(QStringLiteral("Bruno Lima Neto")));
        QCOMPARE(dm().qryCliente->FieldByName(QStringLiteral("NOME")).asString(), QStringLiteral("Bruno Lima Neto"));
    }

    void exportar_data()
    {
        // The extension saved before, the filter chosen in the file dialog, the extension written
        // and how the file starts; the last column says whether the user agrees to open the file.
        QTest::addColumn<QString>("salvo");      // ListaClientes/Extensao before
        QTest::addColumn<QString>("filtro");     // the filter the user picks
        QTest::addColumn<QString>("extensao");
        QTest::addColumn<QByteArray>("inicio");  // the file starts with
        QTest::addColumn<bool>("abrir");
        // With nothing saved, the proposed file is .csv; "CSV" likewise proposes csv.
        QTest::newRow("csv, opened") << "" << "Arquivo CSV (*.csv)" << "csv" << QByteArray() << true;
        QTest::newRow("html") << "CSV" << "Arquivo HTML (*.html)" << "html" << QByteArray() << false;
        QTest::newRow("txt") << "HTML" << "Arquivo texto (*.txt)" << "txt" << QByteArray() << false;
        // An .xlsx file is a zip container, and zip files begin with "PK".
        QTest::newRow("xlsx") << "TXT" << "Planilha Excel (*.xlsx)" << "xlsx" << QByteArray("PK") << true;
    }
    void exportar()
    {
        QFETCH(QString, salvo);
        QFETCH(QString, filtro);
        QFETCH(QString, extensao);
        QFETCH(QByteArray, inicio);
        QFETCH(bool, abrir);
        clientes();
        // Written before opening, so the proposed name and filter show what was saved last.
        GravarIni(kFenlor, QStringLiteral("ListaClientes"), QStringLiteral("Extensao"), salvo);
        auto t = this->abrir();
        // Index 1 is "B", so only Bruno Lima is exported and "B" appears in the proposed name.
        t->sbLetras[1]->click();   // "B"
        QString proposto, preselecionado;
        // Spaces in the data tag become underscores, such as "lista_csv,_opened".
        const QString arquivo = m_dir.filePath(QStringLiteral("lista_%1").arg(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_')));
        // Replaces the file dialog: it records the proposed path and the preselected filter, and
        // returns an empty name when the case's filter is not offered.
        t->escolherArquivoExportacao = [&](const QString& p, const QStringList& filtros, QString* f) {
            proposto = p;
            preselecionado = *f;
            if (!filtros.contains(filtro))
                return QString();
            *f = filtro;
            return arquivo;   // without an extension: the chosen format's is added
        };
        QUrl aberto;
        t->abrirArquivo = [&](const QUrl& u) {
            aberto = u;
            return true;
        };
        // The reply to "open the exported file?": the file opens with 1 and not with 0, as checked
        // further down.
        m->msgs.respostas = {abrir ? 1 : 0};
        t->agbExportar->click();

        // HTML and TXT map to their own extensions; anything else, including empty, proposes csv.
        const QString extSalva = salvo == QLatin1String("HTML") ? QStringLiteral("html") : salvo == QLatin1String("TXT") ? QStringLiteral("txt") : QStringLiteral("csv");
        QCOMPARE(QFileInfo(proposto).fileName(),
                 QStringLiteral("ListaClientes_B_%1.%2").arg(QDate::currentDate().toString(QStringLiteral("ddMMyyyy")), extSalva));
        QVERIFY2(preselecionado.contains(QStringLiteral("*.") + extSalva), qPrintable(preselecionado));
        // The chooser returned a name without an extension; the list added the chosen format's
        // one.
        const QString escrito = arquivo + QLatin1Char('.') + extensao;
        QFile f(escrito);
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(TodasMensagens(m->msgs)));
        const QByteArray conteudo = f.readAll();
        if (!inicio.isEmpty())
            QVERIFY(conteudo.startsWith(inicio));
        else
            QVERIFY(conteudo.contains("Bruno Lima"));
        QCOMPARE(m->msgs.textos(QStringLiteral("pergunta")), QStringList{"Deseja abrir o arquivo exportado?"});
        QCOMPARE(aberto, abrir ? QUrl::fromLocalFile(escrito) : QUrl());
        // The format just used is saved in upper case for the next export.
        QCOMPARE(LerIni(kFenlor, QStringLiteral("ListaClientes"), QStringLiteral("Extensao")), extensao.toUpper());

        // Cancelled: nothing written, nothing asked.
        m->msgs.limpar();
        // An empty filter is not among the offered ones, so the chooser returns no file and export
        // stops without any message.
        filtro.clear();
        t->agbExportar->click();
        QVERIFY(m->msgs.mensagens.isEmpty());
    }

    // CSV import: the kind of import (the 3.x one off until its screen registers), the file, the encoding,
    // then the summary, and the new clients in the list.
    void importarCsv()
    {
        auto t = abrir();
        const QString arquivo = m_dir.filePath(QStringLiteral("clientes.csv"));
        {
            QFile f(arquivo);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Joana fills all 21 columns with the number inside "Rua A, 12" and the number column
            // empty; the check at the end shows ENDNUMERO stored as "12".
            const QStringList joana{"Joana Prado", "J100", "Cliente", "Efetivo", "(11) 91111-2222", "(11) 3333-4444", "",
                                    "Rua A, 12", "", "", "Centro", s("São Paulo"), "SP", "01000-000", "joana@exemplo.com", "",
                                    "2024-01-31", "31.01.1990", s("FÍSICA"), "123", "obs"};
            // Twenty-one empty fields, filled only where Otávio needs values: the name, a date in
            // dd/MM/yyyy form and the last column.
            QStringList otavio(21);
            otavio[0] = s("Otávio Reis");
            otavio[16] = QStringLiteral("31/01/2024");
            otavio[20] = QStringLiteral("x");
            QStringList soNome(21);
            soNome[0] = s("Só Nome");   // ends with ";": 20 fields
            f.write((joana.join(QLatin1Char(';')) + QLatin1Char('\n') + soNome.join(QLatin1Char(';')) + QLatin1Char('\n')
                     + otavio.join(QLatin1Char(';')) + QLatin1Char('\n'))
                        .toUtf8());
        }
        QStringList titulos;
        QVector<QVector<bool>> habilitadas;
        QVector<int> padroes;
        // Records every question. It answers 1 (UTF-8) for the file format and 0 (CSV import) for
        // the others.
        t->escolherOpcao = [&](const QString& titulo, const QStringList& opcoes, int padrao, const QVector<bool>& h) {
            titulos << titulo + QLatin1Char(':') + opcoes.join(QLatin1Char('|'));
            habilitadas << h;
            padroes << padrao;
            return titulo == QLatin1String("Formato do Arquivo") ? 1 : 0;
        };
        t->escolherArquivoImportacao = [&] { return arquivo; };
        // Called directly, since this test checks the sequence of questions and not the button's
        // state.
        t->agbImportarClick();
        QCOMPARE(titulos, (QStringList{s("Tipo de Importação:Importar Arquivo CSV|Importar Dados Versão 3.x"),
                                       QStringLiteral("Formato do Arquivo:ANSI|UTF-8")}));
        // The 3.x conversion is registered: offered and preselected; the CSV choice is picked here.
        QCOMPARE(habilitadas[0], (QVector<bool>{true, true}));
        // With the 3.x entry registered, both choices are on and the 3.x one is the default.
        QCOMPARE(padroes[0], 1);
        // Só Nome is skipped and named in the single warning, while the other two rows are
        // imported.
        QCOMPARE(Nomes(*t), (QStringList{"Joana Prado", s("Otávio Reis")}));
        QCOMPARE(t->lbRegistros->text(), QStringLiteral("registros: 2"));
        QVERIFY(t->agbAbrir->isEnabled());
        const QStringList avisos = m->msgs.textos(QStringLiteral("aviso"));
        QCOMPARE(avisos.size(), 1);
        QVERIFY2(avisos[0].contains(s("Só Nome")), qPrintable(avisos[0]));
        QCOMPARE(con().ValorUnico(QStringLiteral("SELECT ENDNUMERO FROM CLIENTE WHERE NOME = 'Joana Prado'")).toString(),
                 QStringLiteral("12"));

        // With clients in the store it warns first; Cancel stops before anything is asked.
        m->msgs.limpar();
        titulos.clear();
        // Now the store has clients, so a warning with OK and Cancelar comes first; reply 1
        // chooses Cancelar and the import stops before the first question.
        m->msgs.respostas = {1};
        t->agbImportarClick();
        QCOMPARE(m->msgs.mensagens.size(), 1);
        QCOMPARE(m->msgs.mensagens[0].titulo, s("Importação de dados"));
        QCOMPARE(m->msgs.mensagens[0].legendas, (QStringList{"OK", "Cancelar"}));
        QCOMPARE(m->msgs.mensagens[0].padrao, 0);
        QVERIFY(titulos.isEmpty());
    }

    // The pick dialog itself: its title, width and large font, the 3.x choice on and preselected; cancelling
    // imports nothing.
    void dialogoTipoImportacao()
    {
        auto t = abrir();
        bool arquivoPedido = false;
        // Records whether the file was requested; cancelling the dialog must keep it from being
        // asked for.
        t->escolherArquivoImportacao = [&] {
            arquivoPedido = true;
            return QString();
        };
        QString titulo;
        int largura = 0, fonte = 0, atual = -1;
        QStringList itens;
        bool terceiroLigado = true;
        // Catches the real pick dialog: no escolherOpcao is set in this test, so the list shows
        // its own.
        QuandoAberto<QDialog>([&](QDialog& d) {
            titulo = d.windowTitle();
            largura = d.width();
            if (auto* l = d.findChild<QListWidget*>()) {
                fonte = l->font().pointSize();
                atual = l->currentRow();
                for (int i = 0; i < l->count(); ++i)
                    itens << l->item(i)->text();
                // Item 1 is the 3.x choice; its enabled flag is read before the dialog is
                // rejected.
                terceiroLigado = l->item(1)->flags() & Qt::ItemIsEnabled;
            }
            d.reject();
        });
        t->agbImportarClick();
        QCOMPARE(titulo, s("Tipo de Importação"));
        QCOMPARE(largura, 280);
        QCOMPARE(fonte, 14);
        QCOMPARE(itens, (QStringList{"Importar Arquivo CSV", s("Importar Dados Versão 3.x")}));
        QVERIFY(terceiroLigado);
        QCOMPARE(atual, 1);
        QVERIFY(!arquivoPedido);
        QVERIFY(m->msgs.mensagens.isEmpty());
    }

    // With the 3.x conversion registered its choice is offered first and runs it.
    void importarVersao3()
    {
        auto t = abrir();
        // Registers a counting action under "importar3x" for this test; the destructor removes it
        // at the end.
        EntradaTeste conversao(QStringLiteral("importar3x"));
        QVector<bool> habilitadas;
        int padrao = -1;
        // Returns the default it is given, so the preselected 3.x choice runs.
        t->escolherOpcao = [&](const QString&, const QStringList&, int p, const QVector<bool>& h) {
            padrao = p;
            habilitadas = h;
            return p;
        };
        t->agbImportarClick();
        QCOMPARE(padrao, 1);
        QCOMPARE(habilitadas, (QVector<bool>{true, true}));
        QCOMPARE(conversao.vezes, 1);
        // Fault: the success notice came whatever the conversion did. This one reported nothing.
        QVERIFY(t->ultimaDica != QStringLiteral("Registros importados com sucesso!"));
        // One that committed says so.
        TabelaTelas::instancia().registrarAcao(QStringLiteral("importar3x"), [](const ContextoTela&, QWidget*) { return true; });
        t->agbImportarClick();
        QCOMPARE(t->ultimaDica, QStringLiteral("Registros importados com sucesso!"));
    }

    // "Imprimir" opens the print dialog of context 60; each choice previews its document over the rows.
    void imprimir_data()
    {
        // The radio option to pick (1 to 3) and the title expected in the preview; option 0 closes
        // the dialog.
        QTest::addColumn<int>("opcao");
        QTest::addColumn<QString>("titulo");   // empty: nothing previewed
        QTest::newRow("report") << 1 << s("Relatório de Clientes");
        QTest::newRow("listing") << 2 << s("Listagem de Clientes");
        QTest::newRow("labels") << 3 << s("Etiquetas de Clientes");
        QTest::newRow("closed") << 0 << QString();
    }
    void imprimir()
    {
        QFETCH(int, opcao);
        QFETCH(QString, titulo);
        clientes();
        auto t = abrir();
        QString visto;
        int linhas = -1;
        // Catches the document instead of showing it and reads its title and row count by trying
        // each report type.
        DefinirVisualizador([&](DocumentoImpresso& d) {
            visto = d.titulo();
            if (auto* e = dynamic_cast<TReportEtiquetas*>(&d))
                linhas = e->clientes().size();
            else if (auto* l = dynamic_cast<TReportListagemClientes*>(&d))
                linhas = l->clientes().size();
            else if (auto* r = dynamic_cast<TReportClientes*>(&d))
                linhas = r->clientes().size();
        });
        QStringList opcoes;
        QString tituloDialogo;
        // Records the dialog's title and only the options it shows; the fourth radio is expected
        // to be hidden.
        QuandoAberto<TTelaImprimir>([&](TTelaImprimir& d) {
            tituloDialogo = d.lbTitulo->text();
            for (QRadioButton* r : {d.rbOpcao1, d.rbOpcao2, d.rbOpcao3, d.rbOpcao4})
                if (!r->isHidden())
                    opcoes << r->text();
            if (opcao == 0) {
                d.bbCancelarClick();
                return;
            }
            // Option 1 checks rbOpcao1 and option 3 checks rbOpcao3, then previews.
            QRadioButton* r[] = {d.rbOpcao1, d.rbOpcao2, d.rbOpcao3};
            r[opcao - 1]->setChecked(true);
            d.bbVisualizarClick();
        });
        t->agbImprimir->click();
        QCOMPARE(tituloDialogo, QStringLiteral("Clientes"));
        QCOMPARE(opcoes, (QStringList{s(" Relatório"), QStringLiteral(" Listagem"), QStringLiteral(" Etiquetas")}));
        QCOMPARE(visto, titulo);
        if (!titulo.isEmpty())
            QCOMPARE(linhas, 6);
        QVERIFY(m->msgs.mensagens.isEmpty());
    }

    // The QR button shows the selected client's code with browsing through the list on.
    void qrcode()
    {
        clientes();
        auto t = abrir();
        // Makes Davi the current record before the click; the QR window must carry his data.
        dm().qryCliente->Locate(QStringLiteral("NOME"), QStringLiteral("Davi Rocha"));
        bool lista = false;
        QString texto;
        QuandoAberto<TTelaQrcode>([&](TTelaQrcode& q) {
            lista = q.modoLista();
            texto = q.texto();
        });
        t->agbQrcode->click();
        QVERIFY(lista);
        QVERIFY2(texto.contains(QStringLiteral("Davi Rocha"), Qt::CaseInsensitive), qPrintable(texto));
    }

    // A report mode shows qrySQL as prepared, without the search panel; mode 3 shows the birth date
    // instead of the situation; the report highlights the mode's field.
    void modoRelatorio()
    {
        clientes();
        // Prepares qrySQL with the four clients that have a birth date, ordered by name.
        DataSet* sql = dm().qrySQL;
        sql->Close();
        sql->setSQL(QStringLiteral("SELECT * FROM cliente WHERE datanascimento IS NOT NULL ORDER BY nome"));
        sql->Open();
        // qryCliente is closed; mode 3 must list qrySQL without opening it again.
        dm().qryCliente->Close();
        auto t = abrir(1000, 3);
        QVERIFY(QTest::qWaitForWindowExposed(t.get()));
        QCOMPARE(t->modo(), 3);
        QVERIFY(!t->pnTopo->isVisible());
        QCOMPARE(t->dataset(), sql);
        QVERIFY(!dm().qryCliente->Active());
        QCOMPARE(Nomes(*t), (QStringList{"Ana Souza", "Bruno Lima", "Davi Rocha", "Eva Castro"}));
        // Mode 3 hides the situation column and shows the birth date at width 90.
        QVERIFY(t->rdgClientes->isColumnHidden(3));
        QVERIFY(!t->rdgClientes->isColumnHidden(18));
        QCOMPARE(t->rdgClientes->columnWidth(18), 90);
        QCOMPARE(t->modelo()->headerData(18, Qt::Horizontal).toString(), QStringLiteral("Dt.Nasc."));
        QCOMPARE(t->lbRegistros->text(), QStringLiteral("registros: 4"));

        DestaqueRelatorio destaque = DestaqueRelatorio::Nenhum;
        int linhas = 0;
        DefinirVisualizador([&](DocumentoImpresso& d) {
            if (auto* r = dynamic_cast<TReportClientes*>(&d)) {
                destaque = r->destaque();
                linhas = r->clientes().size();
            }
        });
        // Answers contexto * 10 + 1 for whatever context it is given; context 60 gives 601.
        t->escolherImpressao = [](int contexto) { return contexto * 10 + 1; };
        t->agbImprimir->click();
        // The report highlights the birth date and prints the four listed rows; the mode stays 3
        // afterwards.
        QCOMPARE(destaque, DestaqueRelatorio::DataNascimento);
        QCOMPARE(linhas, 4);
        QCOMPARE(t->modo(), 3);
    }

    // The list with 50 clients, for the manual. The copy under docs/telas is written only when
    // VELORA_SCREENSHOTS is set.
    void telaLista()
    {
        InserirClientes(con(), 50);
        // One history entry, so the screenshot shows a filled history.
        GravarIni(kFenlor, QStringLiteral("Busca"), QStringLiteral("historico-1"), QStringLiteral("Lima"));
        auto t = abrir(1280);
        // Opened at width 1280 for the layout, then resized to the height of the picture.
        t->resize(1280, 720);
        QVERIFY(QTest::qWaitForWindowExposed(t.get()));
        QCOMPARE(t->lbRegistros->text(), QStringLiteral("registros: 50"));
        t->rdgClientes->selectRow(2);
        const QImage img = t->grab().toImage();
        // The image is always saved next to the test executable.
        const QString arq = QCoreApplication::applicationDirPath() + QStringLiteral("/lista_clientes.png");
        QVERIFY(img.save(arq));
        if (!qEnvironmentVariableIsEmpty("VELORA_SCREENSHOTS")) {
            const QString fonte = qEnvironmentVariable("VELORA_SOURCE_DIR");
            QVERIFY2(!fonte.isEmpty(), "VELORA_SOURCE_DIR names the source tree (ctest sets it)");
            const QString pasta = fonte + QStringLiteral("/docs/telas");
            QVERIFY(QDir().mkpath(pasta));
            // The old copy is removed before saving, so a failed save does not leave the previous
            // picture behind.
            QFile::remove(pasta + QStringLiteral("/lista_clientes.png"));
            QVERIFY(img.save(pasta + QStringLiteral("/lista_clientes.png")));
        }
    }
};

// Builds the application object and runs every private slot in order, feeding each _data
// function's rows to its test.
QTEST_MAIN(TstListaClientesGui)
#include "tst_lista_clientes_gui.moc"
