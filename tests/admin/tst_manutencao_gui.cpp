// The table browser over both stores and the data purge window over the Firebird store, offscreen with
// scripted answers: the entries and their captions, the tree from the catalogue, hostile and unknown names
// refused with no row touched, the refusal list for a selected node and for "Abrir", editing through the grid,
// read-only tables, the column-title sort, emptying a table, exports; the purge's selection, its questions with
// the exact counts, a failed backup that stops it, emptied tables and their notices, the shared period.
#include "DigitacaoTeste.h"
#include "LojasTeste.h"
#include "Verificacoes.h"
#include "admin/ui/TTelaManutencao.h"
#include "admin/ui/TTelaManutencaoDados.h"
#include "common/Periodo.h"
#include "app/ui/TabelaTelas.h"
#include "common/Inifile.h"
#include "common/PastaPrograma.h"
#include "data/DataSet.h"
#include "data/DataSetModel.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

namespace {

// Both stores go into the context, so the same window class can be tested on either one; the third
// member is left at its default.
ContextoTela ContextoManutencao(Lojas& l) { return {l.fb.get(), l.sq.get(), {}}; }
// Any store id other than kFb maps to SQLite, so only the two ids produced by lojas() are
// meaningful here.
Motor MotorDe(const QString& loja) { return loja == kFb ? Motor::Firebird : Motor::SQLite; }

qint64 Linhas(Conexao& c, const QString& tabela)
{
    // The table name is formatted straight into the SQL, so only the fixed table names used in
    // this file are passed here.
    return c.ValorUnico(QStringLiteral("SELECT COUNT(*) FROM %1").arg(tabela)).toLongLong();
}

// Clients 1001 and 1002 registered in January 2024, 1003 in February; each an attendance in January and one
// in February with an item and two installments each, an attachment and a message.
void Semear(Conexao& c)
{
    // Worked totals: 3 clients, 6 attendances (contato), 6 items, 12 installments (cobranca), 3
    // attachments and 3 messages. Only 1001 and 1002 fall in a January registration period.
    for (int cli = 1001; cli <= 1003; ++cli) {
        c.Executar(QStringLiteral("INSERT INTO cliente (ID, NOME, DATACADASTRO) VALUES (:ID, :N, :D)"),
                   {{QStringLiteral("ID"), cli}, {QStringLiteral("N"), QStringLiteral("Cliente %1").arg(cli)},
                    {QStringLiteral("D"), cli < 1003 ? QDate(2024, 1, 10) : QDate(2024, 2, 10)}});
        // The attachment reuses the client's id both as its own ID and as IDCLIENTE, binding :ID
        // twice; the message row below does the same.
        c.Executar(QStringLiteral("INSERT INTO anexo (ID, IDCLIENTE, TIPO) VALUES (:ID, :ID, 'doc')"), {{QStringLiteral("ID"), cli}});
        c.Executar(QStringLiteral("INSERT INTO mensagem_cliente (ID, IDCLIENTE, TIPO) VALUES (:ID, :ID, 'aviso')"),
                   {{QStringLiteral("ID"), cli}});
        for (int mes = 1; mes <= 2; ++mes) {
            // Attendance ids are derived from the client and month: client 1002 in February gives
            // 10022. Its installments are 100221 and 100222, due on the 19th and 20th.
            const int ct = cli * 10 + mes;
            c.Executar(QStringLiteral("INSERT INTO contato (ID, IDCLIENTE, DATACONTATO) VALUES (:ID, :C, :D)"),
                       {{QStringLiteral("ID"), ct}, {QStringLiteral("C"), cli}, {QStringLiteral("D"), QDate(2024, mes, 15)}});
            // Each attendance gets exactly one item whose ID and IDCONTATO both equal the
            // attendance id.
            c.Executar(QStringLiteral("INSERT INTO contato_item (ID, IDCONTATO, DESCRICAO) VALUES (:ID, :ID, 'item')"),
                       {{QStringLiteral("ID"), ct}});
            for (int p = 1; p <= 2; ++p)
                c.Executar(QStringLiteral("INSERT INTO cobranca (ID, IDCLIENTE, IDCONTATO, DATAVENCTO) VALUES (:ID, :C, :CT, :D)"),
                           {{QStringLiteral("ID"), ct * 10 + p}, {QStringLiteral("C"), cli}, {QStringLiteral("CT"), ct},
                            {QStringLiteral("D"), QDate(2024, mes, 18 + p)}});
        }
    }
}

// The eight tables include contrato and clausula, which Semear leaves empty. Comparing whole maps
// before and after an action therefore proves that no other listed table was touched.
QMap<QString, qint64> Contagens(Conexao& c)
{
    QMap<QString, qint64> r;
    for (const char* t : {"cliente", "contato", "contato_item", "cobranca", "anexo", "mensagem_cliente", "contrato", "clausula"})
        r.insert(QLatin1String(t), Linhas(c, QLatin1String(t)));
    return r;
}

// The catalogue's spelling of a table in the window's tree.
QString NoDaArvore(TTelaManutencao& t, const QString& nome)
{
    // Expects the file node at top level 0 with the tables as its direct children. The
    // case-insensitive match lets tests name tables in lower case on either store. An empty string
    // means no such node.
    QTreeWidgetItem* r = t.tvDatabase->topLevelItem(0);
    for (int i = 0; i < r->childCount(); ++i)
        if (r->child(i)->text(0).compare(nome, Qt::CaseInsensitive) == 0)
            return r->child(i)->text(0);
    return QString();
}

// Reads the displayed text of every row in one column, so sort orders can be compared as plain
// string lists.
QStringList Coluna(DataSetModel* m, int col)
{
    QStringList r;
    for (int i = 0; i < m->rowCount(); ++i)
        r << m->data(m->index(i, col)).toString();
    return r;
}

// Matches the model's field names case-insensitively and returns -1 when no column carries that
// field.
int ColunaDe(DataSetModel* m, const QString& campo)
{
    for (int i = 0; i < m->colunas().size(); ++i)
        if (m->colunas()[i].campo.compare(campo, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace

class TstManutencaoGui : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once before all test functions. init runs before each one, so each test starts after
    // EsquecerUnidades rather than inheriting state from the previous test.
    void initTestCase() { ModeloLojas(); }
    void init() { EsquecerUnidades(); }

    // ------------------------------------------------------------ table browser

    void entradas_data()
    {
        // lojas() comes first because it declares the loja column that entradas fetches; the three
        // columns added here follow it in each row.
        lojas();
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("arquivo");
        // Each row gives the store, the screen id in the screen table, the expected window title
        // and the root node's file name.
        QTest::newRow("firebird") << kFb << "manutencaofb" << "Manutenção de banco de dados (FIREBIRD)" << "clientes.fdb";
        QTest::newRow("sqlite") << kSq << "manutencaosqlite" << "Manutenção de banco de dados" << "clientes.sdb";
    }
    void entradas()
    {
        QFETCH(QString, loja);
        QFETCH(QString, id);
        QFETCH(QString, titulo);
        QFETCH(QString, arquivo);
        Lojas l;
        VERIFICAR_INICIO(l.okFb && l.okSq, l.msgs);
        // The window is reached through the application's screen table by id, as a menu would
        // reach it, and the entry must be modal.
        const EntradaTela* e = TabelaTelas::instancia().entrada(id);
        QVERIFY(e);
        QCOMPARE(e->tipo, TipoEntrada::Modal);
        // Built through the entry's own factory with no parent; the unique_ptr owns the widget and
        // deletes it at the end of the test.
        std::unique_ptr<QWidget> w(e->classe.criar(ContextoManutencao(l), nullptr));
        auto* t = qobject_cast<TTelaManutencao*>(w.get());
        QVERIFY(t);
        QCOMPARE(t->motor(), MotorDe(loja));
        QCOMPARE(t->windowTitle(), titulo);
        QVERIFY(t->windowState() & Qt::WindowMaximized);
        QTreeWidgetItem* raiz = t->tvDatabase->topLevelItem(0);
        QCOMPARE(raiz->text(0), arquivo);
        QStringList nos;
        for (int i = 0; i < raiz->childCount(); ++i)
            nos << raiz->child(i)->text(0);
        // The tree lists the catalogue's tables in the same order ListaTabelas returns them. The
        // next check ensures SQLite's internal sqlite_ tables never appear.
        QCOMPARE(nos, ListaTabelas(l.con(loja)));
        QVERIFY(!nos.filter(QStringLiteral("sqlite_"), Qt::CaseInsensitive).size());
        // The first table is selected and open.
        QCOMPARE(t->tabelaSelecionada(), nos.first());
        QCOMPARE(t->tabelaAberta(), nos.first());
        // With a table already open, Abrir is disabled while closing and exporting are enabled.
        QVERIFY(!t->bbAbrir->isEnabled());
        QVERIFY(t->bbFechar->isEnabled() && t->bbExportar->isEnabled() && t->acFecharTabela->isEnabled());
        // Items without an action are disabled; emptying a table is the SQLite window's.
        QVERIFY(!t->acAbrirSelecionada->isEnabled());
        QVERIFY(!t->acApagarConteudoPopup->isEnabled());
        // Emptying a table is enabled only on the SQLite window; the popup copy of the action
        // stays disabled on both.
        QCOMPARE(t->acApagarConteudo->isEnabled(), loja == kSq);
        QCOMPARE(t->sbPrimeiro->toolTip(), QStringLiteral("Primeiro registro"));
        QCOMPARE(t->sbAtualizar->toolTip(), QStringLiteral("Atualizar dados"));
        QCOMPARE(t->lbQuantidade->toolTip(), QStringLiteral("Quantidade de registros"));
        // Closing the table reverses the button states: Abrir is enabled again, while Fechar and
        // exporting are disabled.
        t->FecharTabela();
        QVERIFY(t->tabelaAberta().isEmpty());
        QVERIFY(t->bbAbrir->isEnabled() && !t->bbFechar->isEnabled() && !t->acExportarDados->isEnabled());
        // The root node opens nothing.
        t->tvDatabase->setCurrentItem(raiz);
        // Only the root node is current, so Abrir finds no table and nothing opens. The final
        // check shows that neither the opening nor this click produced any message.
        t->bbAbrirClick();
        QVERIFY(t->tabelaAberta().isEmpty());
        QVERIFY(!t->acAtualizarDados->isEnabled());
        QVERIFY(l.msgs.mensagens.isEmpty());
    }

    // Names that are not the catalogue's: refused with an error, the open table stays, no row changes.
    void nomesHostis_data()
    {
        lojas();
        QTest::addColumn<QString>("nome");
        for (const QString& loja : {kFb, kSq}) {
            const QByteArray l = loja.toLatin1();
            // Three kinds of refused name: a second statement appended to a real table name, a
            // quote followed by an SQL comment, and a well-formed name the catalogue does not
            // know.
            QTest::newRow(l + ": injeção") << loja << QStringLiteral("CLIENTE; DELETE FROM COBRANCA");
            QTest::newRow(l + ": aspas") << loja << QStringLiteral("x\" --");
            QTest::newRow(l + ": desconhecida") << loja << QStringLiteral("NAOEXISTE");
        }
    }
    void nomesHostis()
    {
        QFETCH(QString, loja);
        QFETCH(QString, nome);
        Lojas l;
        VERIFICAR_INICIO(l.okFb && l.okSq, l.msgs);
        Conexao& c = l.con(loja);
        Semear(c);
        const QMap<QString, qint64> antes = Contagens(c);
        // Built directly with the engine rather than through the screen table, so each store can
        // be chosen per row.
        TTelaManutencao t(ContextoManutencao(l), MotorDe(loja));
        const QString cliente = NoDaArvore(t, QStringLiteral("cliente"));
        QVERIFY(t.selecionarTabela(cliente));
        QCOMPARE(t.tabelaAberta(), cliente);
        // Messages from opening cliente are cleared, so the comparison below sees only what
        // AbrirTabela reported.
        l.msgs.limpar();
        QVERIFY(!t.AbrirTabela(nome));
        QCOMPARE(l.msgs.textos(QStringLiteral("erro")), QStringList{QStringLiteral("Tabela não encontrada no banco de dados: ") + nome});
        QCOMPARE(t.tabelaAberta(), cliente);
        // Still 3 rows: the refused name left the cliente dataset open and loaded.
        QCOMPARE(t.tCurTable()->RecordCount(), 3);
        QCOMPARE(Contagens(c), antes);
    }

    // The refusal list: selecting the node and "Abrir" both refuse, and the grid shows nothing.
    void listaDeRecusa_data() { lojas(); QTest::newRow("firebird") << kFb; QTest::newRow("sqlite") << kSq; }
    void listaDeRecusa()
    {
        QFETCH(QString, loja);
        Lojas l;
        VERIFICAR_INICIO(l.okFb && l.okSq, l.msgs);
        // The table is created before the window is built, so the catalogue read at construction
        // already lists it. Its name puts it on the refusal list.
        l.con(loja).Executar(QStringLiteral("CREATE TABLE USERS (ID INTEGER NOT NULL PRIMARY KEY, SENHA VARCHAR(20))"));
        TTelaManutencao t(ContextoManutencao(l), MotorDe(loja));
        const QString users = NoDaArvore(t, QStringLiteral("users"));
        QVERIFY(!users.isEmpty());
        l.msgs.limpar();
        QVERIFY(t.selecionarTabela(users));
        // Selecting the node is accepted as a tree selection, but it yields the refusal warning
        // instead of an open table.
        QCOMPARE(l.msgs.textos(QStringLiteral("aviso")), QStringList{TextoTabelaRecusada()});
        QVERIFY(t.tabelaAberta().isEmpty());
        QVERIFY(t.bbAbrir->isEnabled());
        t.bbAbrirClick();
        // Each attempt warns again; the refusal is not remembered after the first one.
        QCOMPARE(l.msgs.textos(QStringLiteral("aviso")), (QStringList{TextoTabelaRecusada(), TextoTabelaRecusada()}));
        QVERIFY(t.tabelaAberta().isEmpty());
        QVERIFY(!t.tCurTable()->Active());
    }

    // Editing in the grid writes through the dataset; read-only tables take no edit; a pending row keeps the
    // window open and is saved before another table replaces it.
    void edicao_data() { lojas(); QTest::newRow("firebird") << kFb; QTest::newRow("sqlite") << kSq; }
    void edicao()
    {
        QFETCH(QString, loja);
        Lojas l;
        VERIFICAR_INICIO(l.okFb && l.okSq, l.msgs);
        Conexao& c = l.con(loja);
        Semear(c);
        TTelaManutencao t(ContextoManutencao(l), MotorDe(loja));
        QVERIFY(t.selecionarTabela(NoDaArvore(t, QStringLiteral("cliente"))));
        QVERIFY(!t.somenteLeitura());
        DataSetModel* m = t.modelo();
        const int colNome = ColunaDe(m, QStringLiteral("NOME"));
        // Sorting by ID makes row 1 client 1002 and row 2 client 1003, which the direct SQL checks
        // below rely on.
        t.OrdenarPorColuna(ColunaDe(m, QStringLiteral("ID")));
        QVERIFY(m->flags(m->index(0, colNome)) & Qt::ItemIsEditable);
        QVERIFY(t.sbEditar->isEnabled() && !t.sbGravar->isEnabled());
        // Writing through the model puts the dataset in edit, which enables Gravar and Cancelar.
        QVERIFY(m->setData(m->index(1, colNome), QStringLiteral("Nome novo")));
        QVERIFY(t.sbGravar->isEnabled() && t.sbCancelar->isEnabled());

        // A pending row keeps the window open.
        t.done(QDialog::Rejected);
        QCOMPARE(l.msgs.textos(QStringLiteral("aviso")), QStringList{QStringLiteral("Confirme ou cancele as alterações!")});
        t.sbGravar->click();
        QVERIFY(!t.sbGravar->isEnabled());
        QCOMPARE(c.ValorUnico(QStringLiteral("SELECT NOME FROM cliente WHERE ID = 1002")).toString(), QStringLiteral("Nome novo"));

        // Another table while a row is pending: the row is saved first.
        QVERIFY(m->setData(m->index(2, colNome), QStringLiteral("Outro nome")));
        // Switching tables saves the pending change to client 1003 before logs replaces cliente in
        // the grid.
        QVERIFY(t.selecionarTabela(NoDaArvore(t, QStringLiteral("logs"))));
        QCOMPARE(c.ValorUnico(QStringLiteral("SELECT NOME FROM cliente WHERE ID = 1003")).toString(), QStringLiteral("Outro nome"));
        QVERIFY(t.somenteLeitura());
        // The row is inserted behind the window's back, so AtualizarDadosTabela is needed before
        // the model shows it.
        c.Executar(QStringLiteral("INSERT INTO logs (ID, TABELA) VALUES (1, 'cliente')"));
        t.AtualizarDadosTabela();
        QCOMPARE(m->rowCount(), 1);
        QVERIFY(!(m->flags(m->index(0, 0)) & Qt::ItemIsEditable));
        // setData returns false on a read-only table, and the SQL check below proves the stored
        // value is unchanged.
        QVERIFY(!m->setData(m->index(0, ColunaDe(m, QStringLiteral("TABELA"))), QStringLiteral("x")));
        QVERIFY(!t.sbEditar->isEnabled() && !t.sbExcluir->isEnabled());
        QCOMPARE(c.ValorUnico(QStringLiteral("SELECT TABELA FROM logs WHERE ID = 1")).toString(), QStringLiteral("cliente"));

        // The navigator's delete asks first.
        QVERIFY(t.selecionarTabela(NoDaArvore(t, QStringLiteral("cobranca"))));
        const qint64 cobrancas = Linhas(c, QStringLiteral("cobranca"));
        // With the scripted answer 0 the delete is declined and the count is unchanged; with 1 one
        // row is removed and the count label follows.
        l.msgs.respostas = {0};
        t.sbExcluir->click();
        QCOMPARE(Linhas(c, QStringLiteral("cobranca")), cobrancas);
        l.msgs.respostas = {1};
        t.sbExcluir->click();
        QCOMPARE(Linhas(c, QStringLiteral("cobranca")), cobrancas - 1);
        QCOMPARE(t.lbQuantidade->text(), QString::number(cobrancas - 1));
    }

    // A click on a column title sorts by it; the same column again flips the order; another column starts ascending.
    void ordenacao_data() { lojas(); QTest::newRow("firebird") << kFb; QTest::newRow("sqlite") << kSq; }
    void ordenacao()
    {
        QFETCH(QString, loja);
        Lojas l;
        VERIFICAR_INICIO(l.okFb && l.okSq, l.msgs);
        Semear(l.con(loja));
        TTelaManutencao t(ContextoManutencao(l), MotorDe(loja));
        QVERIFY(t.selecionarTabela(NoDaArvore(t, QStringLiteral("cliente"))));
        DataSetModel* m = t.modelo();
        const int id = ColunaDe(m, QStringLiteral("ID"));
        const int nome = ColunaDe(m, QStringLiteral("NOME"));
        QHeaderView* h = t.rdgTabela->horizontalHeader();
        // The header's signal is emitted directly, standing in for a mouse click on the column
        // title.
        Q_EMIT h->sectionClicked(id);
        // The first click on a column sorts ascending; the second click on the same column sorts
        // descending and also sets the header's sort indicator.
        QCOMPARE(Coluna(m, id), (QStringList{"1001", "1002", "1003"}));
        QVERIFY(!t.ordemDescendente());
        Q_EMIT h->sectionClicked(id);
        QCOMPARE(Coluna(m, id), (QStringList{"1003", "1002", "1001"}));
        QVERIFY(t.ordemDescendente());
        QCOMPARE(h->sortIndicatorOrder(), Qt::DescendingOrder);
        // Switching to another column starts ascending again, and colunaOrdem reports its field.
        Q_EMIT h->sectionClicked(nome);
        QCOMPARE(Coluna(m, nome), (QStringList{"Cliente 1001", "Cliente 1002", "Cliente 1003"}));
        QCOMPARE(t.colunaOrdem().toUpper(), QStringLiteral("NOME"));
        QVERIFY(!t.ordemDescendente());
        // A newly opened table starts unsorted.
        QVERIFY(t.selecionarTabela(NoDaArvore(t, QStringLiteral("contato"))));
        QVERIFY(t.colunaOrdem().isEmpty());
    }

    void apagarConteudo_data()
    {
        lojas();
        QTest::addColumn<QVector<int>>("respostas");
        QTest::addColumn<bool>("apaga");
        // The answers are scripted in order: the first one answers the backup offer (1 skips it, 2
        // cancels), and the second answers the delete question (0 confirms).
        QTest::newRow("sqlite: sem backup, sim") << kSq << QVector<int>{1, 0} << true;
        QTest::newRow("sqlite: sem backup, não") << kSq << QVector<int>{1, 1} << false;
        QTest::newRow("sqlite: backup cancelado") << kSq << QVector<int>{2} << false;
        // The Firebird window has no emptying action, so triggering it must neither ask anything
        // nor delete anything.
        QTest::newRow("firebird: sem ação") << kFb << QVector<int>{1, 0} << false;
    }
    void apagarConteudo()
    {
        QFETCH(QString, loja);
        QFETCH(QVector<int>, respostas);
        QFETCH(bool, apaga);
        Lojas l;
        VERIFICAR_INICIO(l.okFb && l.okSq, l.msgs);
        Conexao& c = l.con(loja);
        Semear(c);
        const QMap<QString, qint64> antes = Contagens(c);
        TTelaManutencao t(ContextoManutencao(l), MotorDe(loja));
        QVERIFY(t.selecionarTabela(NoDaArvore(t, QStringLiteral("cobranca"))));
        l.msgs.limpar();
        l.msgs.respostas = respostas;
        t.acApagarConteudo->trigger();
        QMap<QString, qint64> depois = antes;
        if (apaga)
            depois[QStringLiteral("cobranca")] = 0;
        QCOMPARE(Contagens(c), depois);
        if (loja == kFb) {
            QVERIFY(l.msgs.mensagens.isEmpty());
            return;
        }
        if (respostas.size() > 1)
            QCOMPARE(l.msgs.mensagens[1].texto,
                     QStringLiteral("Esta opção apagará TODOS os dados da tabela: COBRANCA (12 registros)\r"
                                    "Clique em Sim para confirmar ou Não para sair.\r(ATENÇÃO: Faça backup antes de prosseguir)"));
        // The emptied or kept table stays open, and both the grid and the count label reflect the
        // result.
        QCOMPARE(t.tabelaAberta(), NoDaArvore(t, QStringLiteral("cobranca")));
        QCOMPARE(t.modelo()->rowCount(), apaga ? 0 : 12);
        QCOMPARE(t.lbQuantidade->text(), apaga ? QStringLiteral("0") : QStringLiteral("12"));
    }

    void exportacoes_data() { lojas(); QTest::newRow("firebird") << kFb; QTest::newRow("sqlite") << kSq; }
    void exportacoes()
    {
        QFETCH(QString, loja);
        Lojas l;
        VERIFICAR_INICIO(l.okFb && l.okSq, l.msgs);
        Semear(l.con(loja));
        TTelaManutencao t(ContextoManutencao(l), MotorDe(loja));
        QString proposto;
        // The hook replaces the file dialog: it records the proposed path and returns a file
        // inside the test folder.
        t.escolherArquivoExportacao = [&](const QString& p) { proposto = p; return l.pasta.caminho(QStringLiteral("saida.csv")); };
        t.FecharTabela();
        l.msgs.limpar();
        // With no table open, exporting only reports an error.
        t.Exportar();
        QCOMPARE(l.msgs.textos(QStringLiteral("erro")), QStringList{QStringLiteral("Não existe tabela aberta.")});
        const QString cliente = NoDaArvore(t, QStringLiteral("cliente"));
        QVERIFY(t.selecionarTabela(cliente));
        t.bbExportar->click();
        // The proposed name is the program folder followed by the table's catalogue spelling and
        // .csv.
        QCOMPARE(proposto, PastaPrograma() + cliente + QStringLiteral(".csv"));
        QFile f(l.pasta.caminho(QStringLiteral("saida.csv")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QList<QByteArray> linhas = f.readAll().split('\n');
        QCOMPARE(linhas.size(), 5);   // header, three rows, the final line break
        QVERIFY(linhas[0].toUpper().contains("NOME"));

        t.escolherArquivoEstrutura = [&](const QString& p) { proposto = p; return l.pasta.caminho(QStringLiteral("estrutura.txt")); };
        t.acExportarEstrutura->trigger();
        // The structure file's proposed name carries today's date as ddMMyyyy after listab_.
        QCOMPARE(proposto, PastaPrograma() + QStringLiteral("listab_") + QDate::currentDate().toString(QStringLiteral("ddMMyyyy"))
                               + QStringLiteral(".txt"));
        QFile e(l.pasta.caminho(QStringLiteral("estrutura.txt")));
        QVERIFY(e.open(QIODevice::ReadOnly));
        const QStringList texto = QString::fromUtf8(e.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        // The first line names the database file, and each table appears on its own line after a
        // tab.
        QCOMPARE(texto.first(), loja == kFb ? QStringLiteral("clientes.fdb") : QStringLiteral("clientes.sdb"));
        QVERIFY(texto.contains(QLatin1Char('\t') + cliente));
    }

    // ------------------------------------------------------------ data purge

    void purgaAbertura()
    {
        Lojas l;
        VERIFICAR_INICIO(l.okFb && l.okSq, l.msgs);
        const EntradaTela* e = TabelaTelas::instancia().entrada(QStringLiteral("manutencaodados"));
        QVERIFY(e && e->tipo == TipoEntrada::Modal);
        std::unique_ptr<QWidget> w(e->classe.criar(ContextoManutencao(l), nullptr));
        QVERIFY(qobject_cast<TTelaManutencaoDados*>(w.get()));

        // The fixed date 14/02/2024 makes the month period run from 01/02 to 29/02, since 2024 is
        // a leap year.
        TTelaManutencaoDados t(ContextoManutencao(l), nullptr, QDate(2024, 2, 14));
        QCOMPARE(t.windowTitle(), QStringLiteral("Gerenciar Dados"));
        QCOMPARE(t.lbTitulo->text(), QStringLiteral("Selecione a tabela e use as opções abaixo"));
        // Four tables are offered, and Clientes is the first.
        QCOMPARE(t.cbxTabela->count(), 4);
        QCOMPARE(t.cbxTabela->currentText(), QStringLiteral("Clientes"));
        QCOMPARE(t.lbData->text(), QStringLiteral("Período de Cadastro:"));
        QCOMPARE(t.DateEditInicio->text(), QStringLiteral("01/02/2024"));
        QCOMPARE(t.DateEditFim->text(), QStringLiteral("29/02/2024"));
        QVERIFY(t.rbMes->isChecked());
        QCOMPARE(t.rbMes->toolTip(), QStringLiteral("Duplo clique para data atual"));
        QCOMPARE(t.sbAnterior->toolTip(), QStringLiteral("Mês anterior"));
        QVERIFY(!t.bbExportar->isEnabled() && !t.bbApagar->isEnabled() && t.bbSelecionar->isEnabled());
        QCOMPARE(t.lbResult->text(), QStringLiteral("-"));

        // "Contratos" has no date: nothing to select, export or delete by period.
        t.cbxTabela->setCurrentIndex(3);
        QVERIFY(!t.bbSelecionar->isEnabled() && !t.bbExportar->isEnabled() && !t.bbApagar->isEnabled());
        QVERIFY(t.bbLimpar->isEnabled());
        t.cbxTabela->setCurrentIndex(2);
        QCOMPARE(t.lbData->text(), QStringLiteral("Período do Vencimento:"));
        QVERIFY(t.bbSelecionar->isEnabled());

        // The window's unit is its own and is remembered; the period dialog's stays at the month.
        t.escolherUnidade(UnidadePeriodo::Semana);
        QCOMPARE(t.DateEditInicio->text(), QStringLiteral("11/02/2024"));
        t.passo(+1);
        QCOMPARE(t.DateEditFim->text(), QStringLiteral("24/02/2024"));
        // The week unit is remembered under this window only; the TTelaPeriodo unit still reads as
        // month.
        QCOMPARE(UnidadeLembrada(QStringLiteral("TTelaPeriodo")), UnidadePeriodo::Mes);
        // A second window on the same date opens on the remembered week unit, with matching
        // tooltips and dates.
        TTelaManutencaoDados outra(ContextoManutencao(l), nullptr, QDate(2024, 2, 14));
        QVERIFY(outra.rbSemana->isChecked());
        QCOMPARE(outra.sbProximo->toolTip(), QStringLiteral("Próxima semana"));
        QCOMPARE(outra.DateEditInicio->text(), QStringLiteral("11/02/2024"));
    }

    // The period's two dates take typing as users type; a half-typed one is refused by "Selecionar".
    void digitacaoPeriodo()
    {
        Lojas l;
        VERIFICAR_INICIO(l.okFb && l.okSq, l.msgs);
        // Built with Contexto(l), not ContextoManutencao(l); only typing and the date check are
        // exercised here.
        TTelaManutencaoDados t(Contexto(l), nullptr, QDate(2024, 1, 20));
        for (QLineEdit* campo : {t.DateEditInicio, t.DateEditFim}) {
            // Each date field runs the shared typing cases, and all failures are joined into the
            // message.
            const QStringList falhas = DigitarCasos(qobject_cast<CampoDigitado*>(campo));
            QVERIFY2(falhas.isEmpty(), qPrintable(falhas.join(QLatin1Char('\n'))));
        }
        t.DateEditInicio->clear();
        QTest::keyClicks(t.DateEditInicio, QStringLiteral("01012024"));
        t.DateEditFim->clear();
        // "3101" leaves the end date half typed, so Selecionar reports an invalid date and Apagar
        // stays disabled.
        QTest::keyClicks(t.DateEditFim, QStringLiteral("3101"));
        t.bbSelecionar->click();
        QCOMPARE(l.msgs.textos(QStringLiteral("erro")), QStringList{QStringLiteral("Data inválida")});
        QVERIFY(!t.bbApagar->isEnabled());
    }

    void purgaSelecao()
    {
        Lojas l;
        VERIFICAR_INICIO(l.okFb && l.okSq, l.msgs);
        Semear(l.con(kFb));
        TTelaManutencaoDados t(ContextoManutencao(l), nullptr, QDate(2024, 1, 20));
        // The start date is after the end date, which Selecionar refuses just like a malformed
        // date.
        t.DateEditInicio->setText(QStringLiteral("31/01/2024"));
        t.DateEditFim->setText(QStringLiteral("01/01/2024"));
        t.bbSelecionar->click();
        QCOMPARE(l.msgs.textos(QStringLiteral("erro")), QStringList{QStringLiteral("Data inválida")});
        QVERIFY(!t.bbApagar->isEnabled());

        t.DateEditInicio->setText(QStringLiteral("01/01/2024"));
        t.DateEditFim->setText(QStringLiteral("31/01/2024"));
        t.bbSelecionar->click();
        // Two clients, 1001 and 1002, were registered in January.
        QCOMPARE(t.lbResult->text(), QStringLiteral("Clientes:  2 registros\nData do Cadastro:  01/01/2024 - 31/01/2024"));
        QVERIFY(t.bbExportar->isEnabled() && t.bbApagar->isEnabled());
        // A successful selection stores its period as the shared last period.
        QCOMPARE(UltimoPeriodo(), (std::optional<Periodo>{Periodo{QDate(2024, 1, 1), QDate(2024, 1, 31)}}));
        QCOMPARE(t.nomeExportacao(), QStringLiteral("Clientes_01012024-31012024"));

        QString proposto;
        t.escolherArquivo = [&](const QString& p) { proposto = p; return l.pasta.caminho(QStringLiteral("sel.csv")); };
        t.bbExportar->click();
        QCOMPARE(proposto, PastaPrograma() + QStringLiteral("Clientes_01012024-31012024.csv"));
        QFile f(l.pasta.caminho(QStringLiteral("sel.csv")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Three line breaks: a header line plus one line for each of the two selected clients.
        QCOMPARE(f.readAll().count('\n'), 3);

        // A change of dates or of table disables "Apagar" (the rows shown are no longer the fields').
        t.DateEditFim->setText(QStringLiteral("29/02/2024"));
        QVERIFY(!t.bbApagar->isEnabled());
        t.bbSelecionar->click();
        QVERIFY(t.lbResult->text().startsWith(QStringLiteral("Clientes:  3 registros")));
        QVERIFY(t.bbApagar->isEnabled());
        // Index 1 is Atendimentos; changing table disables both Apagar and Exportar and relabels
        // the period.
        t.cbxTabela->setCurrentIndex(1);
        QVERIFY(!t.bbApagar->isEnabled() && !t.bbExportar->isEnabled());
        QCOMPARE(t.lbData->text(), QStringLiteral("Período do Atendimento:"));

        // "Cancelar" forgets the shared period.
        t.bbCancelar->click();
        QVERIFY(!UltimoPeriodo());
    }

    // "Apagar": the warning that the related tables go first, the backup offer, then one question with the
    // exact counts; the delete reaches the rows that refer to the clients and nothing else; the shared
    // datasets show it.
    void purgaApagar_data()
    {
        QTest::addColumn<QVector<int>>("respostas");
        QTest::addColumn<bool>("backupFalha");
        QTest::addColumn<bool>("apaga");
        // The answers go in order: 0 continues past the related-tables warning, 1 skips the
        // backup, and the last answer (0 or 1) answers the delete question. In the backup-failure
        // row the backup is accepted; a first answer of 1 stops at the warning.
        QTest::newRow("sem backup, sim") << QVector<int>{0, 1, 0} << false << true;
        QTest::newRow("sem backup, não") << QVector<int>{0, 1, 1} << false << false;
        QTest::newRow("backup falha") << QVector<int>{0, 0} << true << false;
        QTest::newRow("não ao aviso das relacionadas") << QVector<int>{1} << false << false;
    }
    void purgaApagar()
    {
        QFETCH(QVector<int>, respostas);
        QFETCH(bool, backupFalha);
        QFETCH(bool, apaga);
        Lojas l;
        VERIFICAR_INICIO(l.okFb && l.okSq, l.msgs);
        Conexao& c = l.con(kFb);
        Semear(c);
        // A shared dataset over all attendances, refreshed so it shows the 6 rows before the
        // purge.
        DataSet* todos = l.ds(kFb, QStringLiteral("tbContato2"));
        todos->Refresh();
        QCOMPARE(todos->RecordCount(), 6);
        if (backupFalha) {
            // A plain file is created, and the backup folder is then configured beneath it. A
            // folder path that passes through a file cannot be created, so the backup fails.
            QFile bloqueio(l.pasta.caminho(QStringLiteral("arquivo")));
            QVERIFY(bloqueio.open(QIODevice::WriteOnly));
            bloqueio.close();
            GravarIni(QStringLiteral("fenlor"), QStringLiteral("Backup"), QStringLiteral("Disco"), QStringLiteral("1"));
            GravarIni(QStringLiteral("fenlor"), QStringLiteral("Backup"), QStringLiteral("Pasta"), bloqueio.fileName() + QStringLiteral("/x/"));
        }
        const QMap<QString, qint64> antes = Contagens(c);
        TTelaManutencaoDados t(ContextoManutencao(l), nullptr, QDate(2024, 1, 20));
        t.bbSelecionar->click();
        QVERIFY(t.bbApagar->isEnabled());
        l.msgs.limpar();
        l.msgs.respostas = respostas;
        t.bbApagar->click();
        const MensagemGravada& aviso = l.msgs.mensagens[0];
        QCOMPARE(aviso.texto, QStringLiteral("Para apagar a tabela de CLIENTES é necessário apagar antes as tabelas relacionadas "
                                             "(CONTATOS e COBRANÇAS).\r\rDeseja continuar?"));
        // Both the warning and the delete question have 1 as their default answer.
        QCOMPARE(aviso.padrao, 1);
        if (respostas.first() == 1) {
            QCOMPARE(l.msgs.mensagens.size(), 1);   // "Não": nothing else is asked
        } else if (backupFalha) {
            QCOMPARE(l.msgs.textos(QStringLiteral("erro")).size(), 1);
            QCOMPARE(l.msgs.mensagens.size(), 3);   // the warning, the offer and the error: no question about deleting
        } else {
            const MensagemGravada& q = l.msgs.mensagens[2];
            // Expected counts for January's two clients: 4 attendances, one item each, 2
            // installments each, 1 attachment and 1 message per client. FIDELIDADE has no rows in
            // this seed.
            QCOMPARE(q.texto, QStringLiteral("Esta opção apagará TODOS os registros do período selecionado!\r\r"
                                             "Registros que serão apagados:\r  COBRANCA: 8\r  CONTATO_ITEM: 4\r  CONTATO: 4\r"
                                             "  ANEXO: 2\r  MENSAGEM_CLIENTE: 2\r  FIDELIDADE: 0\r  CLIENTE: 2\r\r"
                                             "Clique em Sim para confirmar ou NÃO para sair.\r\r(ATENÇÃO: FAÇA BACKUP antes de prosseguir)"));
            QCOMPARE(q.padrao, 1);
        }
        if (!apaga) {
            // Whenever nothing is deleted, the selection stays valid and Apagar remains enabled.
            QCOMPARE(Contagens(c), antes);
            QVERIFY(t.bbApagar->isEnabled());
            return;
        }
        QMap<QString, qint64> depois = antes;
        depois[QStringLiteral("cliente")] -= 2;
        depois[QStringLiteral("contato")] -= 4;
        depois[QStringLiteral("contato_item")] -= 4;
        depois[QStringLiteral("cobranca")] -= 8;
        depois[QStringLiteral("anexo")] -= 2;
        depois[QStringLiteral("mensagem_cliente")] -= 2;
        QCOMPARE(Contagens(c), depois);
        // No attendance is left pointing at a deleted client.
        QCOMPARE(c.ValorUnico(QStringLiteral("SELECT COUNT(*) FROM contato WHERE IDCLIENTE NOT IN (SELECT ID FROM cliente)")).toInt(), 0);
        QVERIFY(!t.bbApagar->isEnabled());
        QCOMPARE(l.msgs.textos(QStringLiteral("notificar")), QStringList{QStringLiteral("Registros do período apagados!")});
        // The shared dataset now shows only client 1003's two attendances, without an explicit
        // refresh here.
        QCOMPARE(todos->RecordCount(), 2);
    }

    // A row being edited in another screen stops the delete before anything is asked.
    void purgaComEdicaoPendente()
    {
        Lojas l;
        VERIFICAR_INICIO(l.okFb && l.okSq, l.msgs);
        Conexao& c = l.con(kFb);
        Semear(c);
        const QMap<QString, qint64> antes = Contagens(c);
        DataSet* itens = l.ds(kFb, QStringLiteral("tbItem"));
        // Appending leaves the shared item dataset in edit, as if another screen had a row open.
        itens->Append();
        TTelaManutencaoDados t(ContextoManutencao(l), nullptr, QDate(2024, 1, 20));
        l.msgs.limpar();
        // The answers are never consumed: only one warning is shown, and no table changes.
        l.msgs.respostas = {1, 0};
        t.bbLimpar->click();
        QCOMPARE(l.msgs.mensagens.size(), 1);
        QCOMPARE(l.msgs.mensagens[0].tipo, QStringLiteral("aviso"));
        QCOMPARE(Contagens(c), antes);
        QVERIFY(itens->EmEdicao());
        // The pending row is cancelled so the shared dataset is not left in edit.
        itens->Cancel();
    }

    void purgaLimpar_data()
    {
        QTest::addColumn<int>("indice");
        QTest::addColumn<QString>("aviso");
        QTest::addColumn<QStringList>("vazias");
        QTest::newRow("Clientes") << 0 << "Conteúdo da tabela CLIENTES apagado!"
                                  << QStringList{"cliente", "contato", "contato_item", "cobranca", "anexo", "mensagem_cliente"};
        QTest::newRow("Atendimentos") << 1 << "Conteúdo da tabela ATENDIMENTOS apagado!"
                                      << QStringList{"contato", "contato_item", "cobranca"};
        QTest::newRow("Cobranças") << 2 << "Conteúdo da tabela COBRANÇAS apagado!" << QStringList{"cobranca"};
        QTest::newRow("Contratos") << 3 << "Conteúdo da tabela CONTRATOS apagado!" << QStringList{"contrato", "clausula"};
    }
    void purgaLimpar()
    {
        QFETCH(int, indice);
        QFETCH(QString, aviso);
        QFETCH(QStringList, vazias);
        Lojas l;
        VERIFICAR_INICIO(l.okFb && l.okSq, l.msgs);
        Conexao& c = l.con(kFb);
        Semear(c);
        // A contract with one clause gives Contratos something to empty.
        c.Executar(QStringLiteral("INSERT INTO contrato (ID, TITULO) VALUES (7, 'c')"));
        c.Executar(QStringLiteral("INSERT INTO clausula (ID, IDCONTRATO, NUMERO) VALUES (8, 7, 1)"));
        const QMap<QString, qint64> antes = Contagens(c);
        TTelaManutencaoDados t(ContextoManutencao(l), nullptr, QDate(2024, 1, 20));
        t.cbxTabela->setCurrentIndex(indice);
        l.msgs.limpar();
        // The second message is the question listing the counts, and it is answered with 0; the
        // first message is answered with 1.
        l.msgs.respostas = {1, 0};
        t.bbLimpar->click();
        // On failure, every recorded message is printed, which shows where the dialog sequence
        // diverged.
        QVERIFY2(l.msgs.mensagens.size() >= 2, qPrintable(TodasMensagens(l.msgs)));
        QVERIFY(l.msgs.mensagens[1].texto.contains(QStringLiteral("Registros que serão apagados:\r")));
        QVERIFY(l.msgs.mensagens[1].texto.endsWith(QStringLiteral("\r\rDeseja continuar?")));
        QCOMPARE(l.msgs.textos(QStringLiteral("notificar")), QStringList{aviso});
        QMap<QString, qint64> depois = antes;
        // The expected result is exactly the listed tables emptied and every other table
        // unchanged.
        for (const QString& v : vazias)
            depois[v] = 0;
        QCOMPARE(Contagens(c), depois);
    }

    void purgaApagarTudo()
    {
        Lojas l;
        VERIFICAR_INICIO(l.okFb && l.okSq, l.msgs);
        Conexao& c = l.con(kFb);
        Semear(c);
        const QMap<QString, qint64> antes = Contagens(c);
        TTelaManutencaoDados t(ContextoManutencao(l), nullptr, QDate(2024, 1, 20));
        // A second answer of 1 declines, so nothing changes and the button stays enabled.
        // Answering 0 instead empties all eight counted tables and disables the button.
        l.msgs.respostas = {1, 1};
        t.bbApagarTudo->click();
        QCOMPARE(Contagens(c), antes);
        QVERIFY(t.bbApagarTudo->isEnabled());
        QVERIFY(l.msgs.mensagens[1].texto.startsWith(QStringLiteral("Esta opção APAGARÁ TODOS OS DADOS das tabelas!\r\r")));
        l.msgs.limpar();
        l.msgs.respostas = {1, 0};
        t.bbApagarTudo->click();
        for (qint64 n : Contagens(c))
            QCOMPARE(n, 0);
        QVERIFY(!t.bbApagarTudo->isEnabled());
        QCOMPARE(l.msgs.textos(QStringLiteral("notificar")), QStringList{QStringLiteral("Dados apagados!")});
    }
};

// QTEST_MAIN generates main. The moc include that follows is needed because a Q_OBJECT class is
// declared in this .cpp file.
QTEST_MAIN(TstManutencaoGui)
#include "tst_manutencao_gui.moc"
