// The report catalogue as the user meets it: the categories and their items, the questions each item asks,
// the client list opened in a report mode over the report's own rows (the shared work query untouched),
// documents reaching the preview, cancelled questions and empty results, the pick-list dialog, and the
// preview's spreadsheet export.
#include "DialogoArquivo.h"
#include "DialogoModal.h"
#include "FerramentasTeste.h"
#include "LojasTeste.h"
#include "Verificacoes.h"
#include "common/ui/TTelaPeriodo.h"
#include "app/ui/TabelaTelas.h"
#include "app/ui/TTDI.h"
#include "clients/ui/TTelaListaClientes.h"
#include "common/FuncoesData.h"
#include "data/DataSetModel.h"
#include "common/TabelaRelatorio.h"
#include "reports/ui/TFormRelatorios.h"
#include "common/ui/Visualizacao.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <QtTest>

#include <functional>


namespace {

// The birth dates of the fixture: 1.3 lists March by day of the month, then name (not by year).
QVector<std::pair<QString, QDate>> Nascimentos()
{
    // Eva's birthday is always today, so the "birthday today" row has at least one name on any day
    // the tests run.
    const QDate hoje = QDate::currentDate();
    return {{QStringLiteral("Ana Souza"), QDate(1990, 3, 15)},
            {QStringLiteral("Bruno Lima"), QDate(1985, 3, 2)},
            {QStringLiteral("Carla Mendes"), QDate(1960, 3, 15)},
            {QStringLiteral("Davi Rocha"), QDate(1970, 7, 9)},
            {QStringLiteral("Eva Castro"), QDate(1980, hoje.month(), hoje.day())}};
}
// Builds the names a birthday listing should show. A dia of 0 means the whole month. Matches are
// ordered by day, then by name, ignoring the year. For March: Bruno (2nd), then Ana and Carla
// (both 15th, by name), plus Eva if today is in March.
QStringList Aniversariantes(int mes, int dia = 0)
{
    QVector<std::pair<QString, QDate>> r;
    for (const auto& n : Nascimentos())
        if (n.second.month() == mes && (!dia || n.second.day() == dia))
            r << n;
    // The year is never compared, so Carla (1960) and Ana (1990) are ordered only by name.
    std::sort(r.begin(), r.end(), [](const auto& a, const auto& b) {
        return a.second.day() != b.second.day() ? a.second.day() < b.second.day() : a.first < b.first;
    });
    QStringList nomes;
    for (const auto& n : r)
        nomes << n.first;
    return nomes;
}

// Reads column 0 of every row of the list's model, in display order, to compare with the expected
// names.
QStringList Nomes(const TTelaListaClientes& t)
{
    QStringList r;
    for (int i = 0; i < t.modelo()->rowCount(); ++i)
        r << t.modelo()->index(i, 0).data().toString();
    return r;
}

// The questions an item asked, answered from a script: a pick-list answer "" cancels; no period cancels.
struct Roteiro {
    // One answer per pick list, in the order the lists are asked. An empty answer, or a list asked
    // beyond the script, cancels it.
    QStringList respostas;
    // When unset, the period question returns nullopt, which cancels the item.
    std::optional<Periodo> periodo;
    // The title, size and items of every pick list asked, recorded in the order they came, for the
    // tests to compare.
    QStringList titulos;
    QVector<QSize> tamanhos;
    QVector<QStringList> opcoes;
    // The counters show how far an item went: period questions asked, charts shown and documents
    // sent to the viewer.
    int periodos = 0;
    int graficos = 0;
    int documentos = 0;

    void aplicar(TFormRelatorios& f)
    {
        // Records the question before answering. QStringList::value gives an empty string past the
        // end of respostas, so extra lists cancel.
        f.escolherLista = [this](const QString& titulo, const QStringList& itens, const QSize& tamanho) -> std::optional<QString> {
            titulos << titulo;
            tamanhos << tamanho;
            opcoes << itens;
            const QString r = respostas.value(titulos.size() - 1);
            if (r.isEmpty())
                return std::nullopt;
            return r;
        };
        f.escolherPeriodo = [this] {
            ++periodos;
            return periodo;
        };
        f.mostrarGrafico = [this](const DadosGrafico&) { ++graficos; };
        // The viewer is set globally, not on the form. cleanup clears it so the next test does not
        // count into a destroyed Roteiro.
        DefinirVisualizador([this](DocumentoImpresso&) { ++documentos; });
    }
};

// A tabular document for the preview's export.
class DocTabela : public DocumentoImpresso {
public:
    explicit DocTabela(bool comTabela) : m_comTabela(comTabela)
    {
        m_tabela.titulo = QStringLiteral("Tabela de Teste");
        m_tabela.colunas = {{QStringLiteral("Nome"), ColunaTabela::Tipo::Texto},
                            {QStringLiteral("Valor"), ColunaTabela::Tipo::Dinheiro}};
        // A single row with a text cell and a money cell is enough for the export to write a
        // sheet.
        m_tabela.linhas = {{QStringLiteral("Ana"), qint64(150050)}};
    }
    QString titulo() const override { return QStringLiteral("Tabela de Teste"); }
    // Paints a single word. The preview only needs a page; the export reads tabela(), not the
    // painting.
    void pintarPagina(QPainter& p, int, const QRectF&) override
    {
        p.setFont(FonteDocumento(10));
        p.drawText(QPointF(mm(10), mm(10)), QStringLiteral("Ana"));
    }
    // A null table is what exportarExcel expects to leave the preview without the "Exportar Excel"
    // action.
    const TabelaRelatorio* tabela() const override { return m_comTabela ? &m_tabela : nullptr; }

private:
    bool m_comTabela;
    TabelaRelatorio m_tabela;
};
} // namespace

class TstRelatoriosGui : public QObject {
    Q_OBJECT
    std::unique_ptr<Lojas> m;
    // The window owns the tab host through Qt parenting, so m_tdi stays a raw pointer that dies
    // with m_janela.
    std::unique_ptr<QWidget> m_janela;
    std::unique_ptr<NavegacaoTelas> m_navegacao;
    TTDI* m_tdi = nullptr;
    // Holds the PDFs and spreadsheets of every data row for the whole run; each row names its own
    // file or folder.
    QTemporaryDir m_dir;

    TdmCliente& dm() { return *m->fb; }
    Conexao& con() { return *m->fb->zcFirebird; }

    // A client straight into CLIENTE with these columns.
    int cliente(const QString& nome, const QVariantMap& campos = {})
    {
        // Takes the id from the generator before inserting, so the caller gets the key without
        // reading it back.
        const int id = con().ValorUnico(QStringLiteral("SELECT GEN_ID(GEN_CLIENTE_ID, 1) FROM RDB$DATABASE")).toInt();
        QStringList colunas{QStringLiteral("ID"), QStringLiteral("NOME")};
        QStringList valores{QStringLiteral(":ID"), QStringLiteral(":NOME")};
        Parametros p{{QStringLiteral("ID"), id}, {QStringLiteral("NOME"), nome}};
        // Each extra field becomes a column and a named parameter with the key's name. A
        // QVariantMap iterates in key order, so {"UF", "CIDADE"} gives "ID, NOME, CIDADE, UF" and
        // ":ID, :NOME, :CIDADE, :UF".
        for (auto it = campos.begin(); it != campos.end(); ++it) {
            colunas << it.key();
            valores << QLatin1Char(':') + it.key();
            p.append({it.key(), it.value()});
        }
        con().Executar(QStringLiteral("INSERT INTO CLIENTE (%1) VALUES (%2)").arg(colunas.join(", "), valores.join(", ")), p);
        return id;
    }
    void atendimento(int idCliente, const QDateTime& quando, const QString& descricao)
    {
        // Writes a "Visita" attendance with status 'Aguardando' and VALORTOTAL2 of 10. DATAFULL
        // holds DataHoraNumero of the same moment, next to the separate date and time.
        con().Executar(QStringLiteral("INSERT INTO CONTATO (ID, IDCLIENTE, DATACONTATO, HORACONTATO, DATAFULL, SITUACAO, "
                                      "DESCRICAO, MOTIVOCONTATO, VALORTOTAL2) VALUES (GEN_ID(GEN_CONTATO_ID, 1), :cliente, "
                                      ":data, :hora, :full, 'Aguardando', :descricao, 'Visita', 10)"),
                       {{QStringLiteral("cliente"), idCliente},
                        {QStringLiteral("data"), quando.date()},
                        {QStringLiteral("hora"), quando.time()},
                        {QStringLiteral("full"), DataHoraNumero(quando)},
                        {QStringLiteral("descricao"), descricao}});
    }
    // Five clients the list modes and prints tell apart; the city and district carry apostrophes.
    void clientes()
    {
        const auto nasc = Nascimentos();
        const QString olho = s("Olho D'Água");
        // Ana is the only client with a group and the only one given an attendance, which the
        // Grupo and Atendimentos rows rely on.
        const int ana = cliente(nasc[0].first, {{"DATACADASTRO", QDate(2025, 3, 10)}, {"DATANASCIMENTO", nasc[0].second},
                                                {"SITUACAO", "Efetivo"}, {"CIDADE", olho}, {"BAIRRO", "Centro"},
                                                {"TIPOPESSOA", s("FÍSICA")}, {"UF", "AL"}, {"GRUPO", "Geral"}});
        cliente(nasc[1].first, {{"DATACADASTRO", QDate(2025, 3, 1)}, {"DATANASCIMENTO", nasc[1].second},
                                {"SITUACAO", "Potencial"}, {"CIDADE", olho}, {"BAIRRO", s("Sítio D'Ouro")},
                                {"TIPOPESSOA", s("JURÍDICA")}, {"UF", "AL"}});
        cliente(nasc[2].first, {{"DATACADASTRO", QDate(2025, 2, 28)}, {"DATANASCIMENTO", nasc[2].second},
                                {"SITUACAO", "Efetivo"}, {"CIDADE", s("Maceió")}, {"BAIRRO", "Centro"}});
        cliente(nasc[3].first, {{"DATACADASTRO", QDate(2025, 4, 1)}, {"DATANASCIMENTO", nasc[3].second},
                                {"SITUACAO", "Efetivo"}, {"CIDADE", olho}, {"BAIRRO", "Centro"}});
        // Eva was created in 2024 and is inactive, so the March period and the Efetivo filter both
        // leave her out.
        cliente(nasc[4].first, {{"DATACADASTRO", QDate(2024, 1, 5)}, {"DATANASCIMENTO", nasc[4].second},
                                {"SITUACAO", "Inativo"}});
        // 12/3/2025 falls inside the March period that the 2.1 document row answers.
        atendimento(ana, QDateTime(QDate(2025, 3, 12), QTime(14, 30)), QStringLiteral("Corte e escova"));
    }
    TFormRelatorios* abrir()
    {
        // Opens the page through the screen table, like the main window. It returns null when the
        // entry is missing or the current form is not the catalogue.
        const EntradaTela* e = TabelaTelas::instancia().entrada(QStringLiteral("relatorios"));
        if (!e)
            return nullptr;
        m_tdi->MostrarFormulario(e->classe, false);
        return qobject_cast<TFormRelatorios*>(m_tdi->FormularioAtual());
    }
    // Runs pending deleteLater deletions, so QPointer checks see pages and datasets that closing
    // has released.
    static void liberarPendentes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

private Q_SLOTS:
    void initTestCase()
    {
        // The item enum has to be registered before it can be a data column.
        qRegisterMetaType<ItemRelatorio>();
        QVERIFY(m_dir.isValid());
    }
    void init()
    {
        m = std::make_unique<Lojas>();
        // Each test starts from a new store, so rows inserted by one test never reach the next.
        VERIFICAR_INICIO(m->okFb && m->okSq, m->msgs);
        m_janela = std::make_unique<QWidget>();
        m_janela->resize(1000, 700);
        // A tab host as the main window's, its pages opening one another through the screen table.
        m_navegacao = std::make_unique<NavegacaoTelas>(m->fb.get(), m->sq.get(), m_janela.get());
        m_tdi = new TTDI(m_janela.get(), {}, m_navegacao->contexto());
        m_navegacao->setPaginas(m_tdi);
        (new QVBoxLayout(m_janela.get()))->addWidget(m_tdi);
    }
    // Teardown goes from the viewer and the pages down to the store. The navigation and the window
    // go first and their deferred deletions run before the store they point into is released.
    void cleanup()
    {
        DefinirVisualizador({});
        m_navegacao.reset();
        m_janela.reset();
        liberarPendentes();
        m.reset();
    }

    // The page "relatorios": its caption, the three categories with their items in order, the chart icon on
    // the two charts, and a category that folds away and back.
    void catalogo()
    {
        const EntradaTela* e = TabelaTelas::instancia().entrada(QStringLiteral("relatorios"));
        QVERIFY(e);
        QCOMPARE(e->tipo, TipoEntrada::Pagina);
        QCOMPARE(e->classe.nome, QStringLiteral("TFormRelatorios"));
        TFormRelatorios* f = abrir();
        QVERIFY(f);
        QCOMPARE(f->windowTitle(), s("Relatórios"));

        QStringList itens;
        for (QPushButton* b : f->btItens)
            itens << b->text();
        QCOMPARE(itens, (QStringList{s("1.1. Data de Cadastro"), s("1.2. Aniversariantes do Dia"), s("1.3. Aniversariantes do Mês"),
                                     s("1.4. Situação"), s("1.5. Pessoa Física"), s("1.6. Pessoa Jurídica"), s("1.7. Estado (UF)"),
                                     s("1.8. Cidade"), s("1.9. Bairro"), s("1.10. Grupo"), s("1.11. Indicação"),
                                     s("2.1. Atendimentos"), s("2.2. Cobranças"), s("2.3. Atendente / Vendedor"),
                                     s("3.1. Parcelas"), s("3.2. Vencimentos do Dia")}));
        QCOMPARE(f->btCategorias.size(), 3);
        QVERIFY(f->btCategorias[1]->text().endsWith(QStringLiteral("2. Atendimentos")));
        // The Atendimentos button sits inside the second category's panel, which is what folding a
        // category hides.
        QCOMPARE(f->botaoItem(ItemRelatorio::Atendimentos)->parentWidget(), f->pnCategorias[1]);

        // Icons are compared as 20 by 20 images. The two charts (1.11 and 2.3) share one, and the
        // prints share another.
        const auto imagem = [](QPushButton* b) { return b->icon().pixmap(20, 20).toImage(); };
        QCOMPARE(imagem(f->botaoItem(ItemRelatorio::Indicacao)), imagem(f->botaoItem(ItemRelatorio::Atendentes)));
        QVERIFY(imagem(f->botaoItem(ItemRelatorio::Indicacao)) != imagem(f->botaoItem(ItemRelatorio::DataCadastro)));
        QCOMPARE(imagem(f->botaoItem(ItemRelatorio::DataCadastro)), imagem(f->botaoItem(ItemRelatorio::VencimentosDia)));

        m_janela->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_janela.get()));
        QVERIFY(f->botaoItem(ItemRelatorio::Parcelas)->isVisible());
        // U+2212, the minus sign, marks an open category, and '+' a folded one. Folding the third
        // leaves the second visible.
        QVERIFY(f->btCategorias[2]->text().startsWith(QChar(0x2212)));
        f->btCategorias[2]->click();
        QVERIFY(!f->botaoItem(ItemRelatorio::Parcelas)->isVisible());
        QVERIFY(f->btCategorias[2]->text().startsWith(QLatin1Char('+')));
        QVERIFY(f->botaoItem(ItemRelatorio::Atendimentos)->isVisible());
        f->btCategorias[2]->click();
        QVERIFY(f->botaoItem(ItemRelatorio::Parcelas)->isVisible());
        // The catalogue's look, in the build folder.
        QVERIFY(f->grab().save(QCoreApplication::applicationDirPath() + QStringLiteral("/relatorios.png")));
    }

    // The list modes: the questions the item asks, then the client list in the item's mode over a dataset of
    // its own, while the shared work query keeps what it had; the rows leave with the page.
    void listas_data()
    {
        QTest::addColumn<ItemRelatorio>("item");
        QTest::addColumn<QStringList>("respostas");
        QTest::addColumn<bool>("comPeriodo");
        // The client list's mode number, expected as the list reports it through modo().
        QTest::addColumn<int>("modo");
        QTest::addColumn<QStringList>("nomes");
        const QDate hoje = QDate::currentDate();
        // With the March 2025 period, Bruno (1/3) comes before Ana (10/3). Carla (28/2) and Davi
        // (1/4) fall outside it.
        QTest::newRow("1.1 created in March, by date then name")
            << ItemRelatorio::DataCadastro << QStringList() << true << 1 << QStringList{"Bruno Lima", "Ana Souza"};
        QTest::newRow("1.2 birthday today") << ItemRelatorio::AniversariantesDia << QStringList() << false << 3
                                            << Aniversariantes(hoje.month(), hoje.day());
        QTest::newRow("1.3 March, by day then name") << ItemRelatorio::AniversariantesMes << QStringList{s("03 - Março")}
                                                     << false << 3 << Aniversariantes(3);
        QTest::newRow("1.4 situation") << ItemRelatorio::Situacao << QStringList{"Efetivo"} << false << 4
                                       << QStringList{"Ana Souza", "Carla Mendes", "Davi Rocha"};
        // Three clients share the city whose name holds an apostrophe, so the filter has to carry
        // it intact to return them.
        QTest::newRow("1.8 city with an apostrophe") << ItemRelatorio::Cidade << QStringList{s("Olho D'Água")} << false << 2
                                                     << QStringList{"Ana Souza", "Davi Rocha", "Bruno Lima"};
        // Two lists are asked, city then district. Only Bruno lives in "Sítio D'Ouro".
        QTest::newRow("1.9 city and district") << ItemRelatorio::Bairro << QStringList{s("Olho D'Água"), s("Sítio D'Ouro")}
                                               << false << 2 << QStringList{"Bruno Lima"};
    }
    void listas()
    {
        QFETCH(ItemRelatorio, item);
        QFETCH(QStringList, respostas);
        QFETCH(bool, comPeriodo);
        QFETCH(int, modo);
        QFETCH(QStringList, nomes);
        clientes();
        // Someone else's work on the shared query, which the report must leave alone.
        DataSet* qrySQL = dm().qrySQL;
        const QString sqlAlheio = QStringLiteral("SELECT ID, NOME FROM CLIENTE WHERE ID < 0");
        qrySQL->setSQL(sqlAlheio);
        qrySQL->Open();

        QPointer<TFormRelatorios> f = abrir();
        QVERIFY(f);
        Roteiro r;
        r.respostas = respostas;
        if (comPeriodo)
            r.periodo = Periodo{QDate(2025, 3, 1), QDate(2025, 3, 31)};
        r.aplicar(*f);
        f->executar(item);

        // The expected questions come from the item's catalogue entry, so the order of titles and
        // sizes must match its escolhas.
        const ItemCatalogo& ic = ItemDoCatalogo(item);
        QStringList titulos;
        QVector<QSize> tamanhos;
        for (const EscolhaRelatorio& e : ic.escolhas) {
            titulos << e.titulo;
            tamanhos << e.tamanho;
        }
        QCOMPARE(r.titulos, titulos);
        QCOMPARE(r.tamanhos, tamanhos);
        QCOMPARE(r.periodos, comPeriodo ? 1 : 0);
        QVERIFY2(m->msgs.mensagens.isEmpty(), qPrintable(TodasMensagens(m->msgs)));

        // A list mode closes the catalogue as it opens the list, so after the deferred deletions
        // the QPointer is null.
        liberarPendentes();
        QVERIFY(!f);   // the host closed every page, the catalogue too, before showing the list
        QCOMPARE(m_tdi->Quantidade(), 1);
        auto* lista = qobject_cast<TTelaListaClientes*>(m_tdi->FormularioAtual());
        QVERIFY(lista);
        QCOMPARE(lista->modo(), modo);
        QVERIFY(!lista->modoNormal());
        // The list must run on a dataset of its own, neither the shared query nor the client query
        // of the data module.
        QVERIFY(lista->dataset() != qrySQL);
        QVERIFY(lista->dataset() != dm().qryCliente);
        QCOMPARE(Nomes(*lista), nomes);
        QCOMPARE(qrySQL->sql(), sqlAlheio);
        QVERIFY(qrySQL->Active());

        // Guards the list's dataset so its deletion can be seen once the page is closed.
        QPointer<DataSet> linhas = lista->dataset();
        m_tdi->Fechar(true);
        liberarPendentes();
        QVERIFY(!linhas);
    }

    // A list mode larger than one packet counts its rows in the database with the report's own filter.
    void contagemDaLista()
    {
        // The 320 inserts run in one transaction. The zero-padded names keep them in a fixed
        // order.
        con().IniciarTransacao();
        // 300 are Efetivo and 20 Inativo. The total must come from counting with the report's
        // filter, not from the rows loaded.
        for (int i = 0; i < 320; ++i)
            cliente(QStringLiteral("Cliente %1").arg(i, 3, 10, QLatin1Char('0')), {{"SITUACAO", i < 300 ? "Efetivo" : "Inativo"}});
        con().Commit();
        TFormRelatorios* f = abrir();
        QVERIFY(f);
        Roteiro r;
        r.respostas = QStringList{"Efetivo"};
        r.aplicar(*f);
        f->executar(ItemRelatorio::Situacao);
        liberarPendentes();
        auto* lista = qobject_cast<TTelaListaClientes*>(m_tdi->FormularioAtual());
        QVERIFY2(lista, qPrintable(TodasMensagens(m->msgs)));
        QCOMPARE(lista->totalRegistros(), 300);
        QCOMPARE(lista->lbRegistros->text(), QStringLiteral("registros: 300"));
    }

    // The real period dialog feeds the item: typed dates, "Visualizar".
    void dialogoPeriodo()
    {
        clientes();
        TFormRelatorios* f = abrir();
        QVERIFY(f);
        bool aberto = false;
        // The handler is registered before executar, because the period dialog opens inside that
        // call.
        QuandoAberto<TTelaPeriodo>([&](TTelaPeriodo& d) {
            aberto = true;
            d.DateEditInicio->setText(QStringLiteral("01/03/2025"));
            d.DateEditFim->setText(QStringLiteral("31/03/2025"));
            d.botaoVisualizar->click();
        });
        f->executar(ItemRelatorio::DataCadastro);
        QVERIFY(aberto);
        liberarPendentes();
        auto* lista = qobject_cast<TTelaListaClientes*>(m_tdi->FormularioAtual());
        QVERIFY2(lista, qPrintable(TodasMensagens(m->msgs)));
        QCOMPARE(Nomes(*lista), (QStringList{"Bruno Lima", "Ana Souza"}));
    }

    // A cancelled pick list or period ends the item where it is: nothing after it is asked, nothing opens,
    // nothing is said.
    void cancelar_data()
    {
        QTest::addColumn<ItemRelatorio>("item");
        QTest::addColumn<QStringList>("respostas");
        QTest::addColumn<int>("listas");
        QTest::addColumn<int>("periodos");
        // An empty answer cancels the first list, so no period is asked.
        QTest::newRow("1.4 situation list") << ItemRelatorio::Situacao << QStringList{""} << 1 << 0;
        // Roteiro.periodo is left unset here, so the first period question cancels.
        QTest::newRow("1.1 period") << ItemRelatorio::DataCadastro << QStringList() << 0 << 1;
        QTest::newRow("1.9 district list") << ItemRelatorio::Bairro << QStringList{s("Olho D'Água"), ""} << 2 << 0;
        // The status is answered, then the unset period cancels, so both counters are 1.
        QTest::newRow("2.1 period after the status") << ItemRelatorio::Atendimentos << QStringList{"Todos"} << 1 << 1;
        QTest::newRow("3.1 status list") << ItemRelatorio::Parcelas << QStringList{""} << 1 << 0;
        // The chart item asks only for the period.
        QTest::newRow("2.3 chart period") << ItemRelatorio::Atendentes << QStringList() << 0 << 1;
    }
    void cancelar()
    {
        QFETCH(ItemRelatorio, item);
        QFETCH(QStringList, respostas);
        QFETCH(int, listas);
        QFETCH(int, periodos);
        clientes();
        QPointer<TFormRelatorios> f = abrir();
        QVERIFY(f);
        Roteiro r;
        r.respostas = respostas;
        r.aplicar(*f);
        f->executar(item);
        liberarPendentes();
        QCOMPARE(r.titulos.size(), listas);
        QCOMPARE(r.periodos, periodos);
        QCOMPARE(r.documentos, 0);
        QCOMPARE(r.graficos, 0);
        QVERIFY2(m->msgs.mensagens.isEmpty(), qPrintable(TodasMensagens(m->msgs)));
        // A cancelled item leaves the catalogue open as the only page, still current.
        QVERIFY(f);
        QCOMPARE(m_tdi->Quantidade(), 1);
        QCOMPARE(m_tdi->FormularioAtual(), f.data());
    }

    // Nothing to show: the information for prints and lists, the other one for charts; an empty city list
    // is offered empty and cancelling it says nothing.
    void vazio_data()
    {
        QTest::addColumn<ItemRelatorio>("item");
        QTest::addColumn<QStringList>("respostas");
        QTest::addColumn<QString>("mensagem");
        const QString impressao = s("Não existem registros para impressão.");
        QTest::newRow("1.1 list mode") << ItemRelatorio::DataCadastro << QStringList() << impressao;
        QTest::newRow("1.4 list mode") << ItemRelatorio::Situacao << QStringList{"Bloqueado"} << impressao;
        QTest::newRow("2.2 document") << ItemRelatorio::Cobrancas << QStringList() << impressao;
        QTest::newRow("3.1 document") << ItemRelatorio::Parcelas << QStringList{"Todas"} << impressao;
        QTest::newRow("1.11 chart") << ItemRelatorio::Indicacao << QStringList() << s("Não existem registros para visualização.");
        QTest::newRow("1.8 no city") << ItemRelatorio::Cidade << QStringList{""} << QString();
    }
    // No clients are seeded here, so every item meets an empty store.
    void vazio()
    {
        QFETCH(ItemRelatorio, item);
        QFETCH(QStringList, respostas);
        QFETCH(QString, mensagem);
        QPointer<TFormRelatorios> f = abrir();
        QVERIFY(f);
        Roteiro r;
        r.respostas = respostas;
        r.periodo = Periodo{QDate(2025, 3, 1), QDate(2025, 3, 31)};
        r.aplicar(*f);
        f->executar(item);
        liberarPendentes();
        // The city list is still offered, exactly once and with no items; cancelling it says
        // nothing.
        if (item == ItemRelatorio::Cidade)
            QCOMPARE(r.opcoes, QVector<QStringList>{QStringList()});
        // An empty mensagem means neither an informational message nor any other message.
        QCOMPARE(m->msgs.textos(QStringLiteral("informacao")), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
        QCOMPARE(m->msgs.mensagens.size(), mensagem.isEmpty() ? 0 : 1);
        QCOMPARE(r.documentos, 0);
        QCOMPARE(r.graficos, 0);
        QVERIFY(f);
        QCOMPARE(m_tdi->Quantidade(), 1);
    }

    // Items that print go to the preview (the viewer a test sets) with the rows they chose.
    void documentos_data()
    {
        QTest::addColumn<ItemRelatorio>("item");
        QTest::addColumn<QStringList>("respostas");
        QTest::addColumn<QStringList>("opcoes");   // of the first pick list, when it comes from the database
        QTest::addColumn<QString>("presente");
        QTest::addColumn<QString>("ausente");
        // Ana is registered as FÍSICA and Bruno as JURÍDICA.
        QTest::newRow("1.5 natural persons") << ItemRelatorio::PessoaFisica << QStringList() << QStringList()
                                             << "Ana Souza" << "Bruno Lima";
        // The first pick list must offer exactly "Geral", the single group value in the fixture.
        QTest::newRow("1.10 Geral when there is no group") << ItemRelatorio::Grupo << QStringList{"Geral"}
                                                           << QStringList{"Geral"} << "Ana Souza" << "Carla Mendes";
        // Ana's attendance description must be printed. Davi, who has no attendance, must not.
        QTest::newRow("2.1 every status") << ItemRelatorio::Atendimentos << QStringList{"Todos"} << QStringList()
                                          << "Corte e escova" << "Davi Rocha";
    }
    void documentos()
    {
        EXIGIR_FERRAMENTA(pdftotext, "pdftotext");
        QFETCH(ItemRelatorio, item);
        QFETCH(QStringList, respostas);
        QFETCH(QStringList, opcoes);
        QFETCH(QString, presente);
        QFETCH(QString, ausente);
        clientes();
        TFormRelatorios* f = abrir();
        QVERIFY(f);
        Roteiro r;
        r.respostas = respostas;
        r.periodo = Periodo{QDate(2025, 3, 1), QDate(2025, 3, 31)};
        r.aplicar(*f);
        // The file is named after the data tag with spaces as underscores: "1.5 natural persons"
        // gives "1.5_natural_persons.pdf".
        const QString pdf = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_') + QStringLiteral(".pdf"));
        QStringList titulos;
        QString erro;
        // Replaces the counting viewer that Roteiro set. It records each title and writes the PDF,
        // so titulos.size() counts the documents.
        DefinirVisualizador([&](DocumentoImpresso& d) {
            titulos << d.titulo();
            GravarPdf(d, pdf, &erro);
        });
        f->executar(item);
        QVERIFY2(m->msgs.mensagens.isEmpty(), qPrintable(TodasMensagens(m->msgs)));
        QCOMPARE(titulos.size(), 1);
        QVERIFY2(erro.isEmpty(), qPrintable(erro));
        if (!opcoes.isEmpty())
            QCOMPARE(r.opcoes.value(0), opcoes);
        const SaidaFerramenta t = ExecutarFerramenta(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QVERIFY(t.executou && t.codigo == 0);
        const QString texto = QString::fromUtf8(t.saida);
        QVERIFY2(texto.contains(presente), qPrintable(texto));
        QVERIFY2(!texto.contains(ausente), qPrintable(texto));
        // A printed item leaves the catalogue current, unlike list modes, which replace it.
        QCOMPARE(m_tdi->FormularioAtual(), f);
    }

    // The pick list: its title, size, 12-point list, OK and "Cancelar"; the chosen line or nothing.
    void escolhaLista_data()
    {
        QTest::addColumn<QStringList>("itens");
        // With -1, no row is selected before the button is clicked.
        QTest::addColumn<int>("linha");   // -1: none selected
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("esperado");
        const QStringList meses{s("01 - Janeiro"), s("02 - Fevereiro"), s("03 - Março")};
        QTest::newRow("OK on a line") << meses << 2 << true << s("03 - Março");
        QTest::newRow("Cancelar") << meses << 1 << false << QString();
        QTest::newRow("OK on an empty list") << QStringList() << -1 << true << QString();
    }
    void escolhaLista()
    {
        QFETCH(QStringList, itens);
        QFETCH(int, linha);
        QFETCH(bool, ok);
        QFETCH(QString, esperado);
        QString titulo, cancelar;
        QSize tamanho;
        int fonte = 0;
        // The handler reads the dialog's title, size, list font and cancel text, then selects the
        // row and clicks OK or Cancel.
        QuandoAberto<QDialog>([&](QDialog& d) {
            titulo = d.windowTitle();
            tamanho = d.size();
            auto* lista = d.findChild<QListWidget*>();
            auto* botoes = d.findChild<QDialogButtonBox*>();
            if (!lista || !botoes)
                return;
            fonte = lista->font().pointSize();
            cancelar = botoes->button(QDialogButtonBox::Cancel)->text();
            if (linha >= 0)
                lista->setCurrentRow(linha);
            (ok ? botoes->button(QDialogButtonBox::Ok) : botoes->button(QDialogButtonBox::Cancel))->click();
        });
        const std::optional<QString> r = EscolherDaLista(nullptr, s("Mês de Aniversário"), itens, QSize(300, 350));
        QCOMPARE(titulo, s("Mês de Aniversário"));
        QCOMPARE(tamanho, QSize(300, 350));
        QCOMPARE(fonte, 12);
        QCOMPARE(cancelar, QStringLiteral("Cancelar"));
        // A value comes back only for OK with a selected line. Cancel, or OK on an empty list,
        // gives nullopt.
        QCOMPARE(r.has_value(), !esperado.isEmpty());
        if (r)
            QCOMPARE(*r, esperado);
    }

    // "Exportar Excel" in the preview of a tabular document writes the spreadsheet; a failed write says so.
    // The file dialog remembers its last folder for every later run, so it only ever sees the test folder.
    void exportarExcel_data()
    {
        QTest::addColumn<bool>("comTabela");
        QTest::addColumn<bool>("grava");
        QTest::newRow("not tabular: no action") << false << false;
        QTest::newRow("written") << true << true;
        QTest::newRow("folder gone before the write") << true << false;
    }
    void exportarExcel()
    {
        QFETCH(bool, comTabela);
        QFETCH(bool, grava);
        // Each data row gets its own folder, so the third row can delete its folder without
        // touching the others.
        const QString pasta = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_'));
        QVERIFY(QDir().mkpath(pasta));
        const QString caminho = pasta + QStringLiteral("/planilha.xlsx");
        DocTabela d(comTabela);
        bool temAcao = false, aberto = false;
        QuandoAberto<QPrintPreviewDialog>([&](QPrintPreviewDialog& dlg) {
            aberto = true;
            QAction* xlsx = nullptr;
            // Looks through every toolbar of the preview for an action with exactly this text.
            for (QToolBar* barra : dlg.findChildren<QToolBar*>())
                for (QAction* a : barra->actions())
                    if (a->text() == QStringLiteral("Exportar Excel"))
                        xlsx = a;
            temAcao = xlsx;
            if (xlsx) {
                // This handler is nested because the file dialog opens only while the preview is
                // showing, when the action is triggered.
                QuandoAberto<QFileDialog>([&](QFileDialog& fd) {
                    EscolherArquivo(fd, caminho);
                    static_cast<QDialog&>(fd).accept();
                    // The path is chosen; its folder disappears before the spreadsheet is written.
                    if (!grava)
                        QDir(pasta).removeRecursively();
                });
                // Triggering runs the export, including the file dialog, before the preview is
                // rejected below.
                xlsx->trigger();
            }
            // Rejecting closes the preview whether or not the action was found, so
            // VisualizarImpressao returns.
            dlg.reject();
        });
        VisualizarImpressao(d);
        QVERIFY(aberto);
        QCOMPARE(temAcao, comTabela);
        if (!comTabela)
            return;
        if (grava) {
            QVERIFY2(m->msgs.textos(QStringLiteral("erro")).isEmpty(), qPrintable(TodasMensagens(m->msgs)));
            QCOMPARE(m->msgs.textos(QStringLiteral("notificar")), QStringList{QStringLiteral("Arquivo Excel gravado.")});
            QFile f(caminho);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.read(2), QByteArray("PK"));   // a zip container
        } else {
            // A failed write reports exactly one error, no "gravado" notification, and leaves no
            // file at the chosen path.
            QCOMPARE(m->msgs.textos(QStringLiteral("erro")).size(), 1);
            QVERIFY(m->msgs.textos(QStringLiteral("notificar")).isEmpty());
            QVERIFY(!QFile::exists(caminho));
        }
    }
};

QTEST_MAIN(TstRelatoriosGui)
#include "tst_relatorios_gui.moc"
