/*
 * A maintenance window for either a Firebird or an SQLite store, chosen at construction. It lists
 * the database's tables in a tree and opens the selected one in an editable grid. Tree selection
 * flows through selecaoMudou to AtualizarDadosTabela, which calls FecharTabela and AbrirTabela on
 * the window's own DataSet. m_aberta records the table actually open and its read-only flag.
 * Dataset operations run through executar, which reports success and then re-derives every
 * button's and menu item's enabled state in atualizarComandos; a row still being edited must be
 * posted before another table opens or a sort is applied, and FecharTabela refuses while one is
 * pending.
 */
#include "admin/ui/TTelaManutencao.h"
#include "common/Mensagens.h"
#include "common/PastaPrograma.h"
#include "data/DataSet.h"
#include "data/DataSetModel.h"
#include "data/ExecutarOperacao.h"
#include "data/TdmCliente.h"
#include "data/TdmClienteSQL.h"
#include "common/ui/Widgets.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSaveFile>
#include <QSplitter>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The order of these filters is free, but each must keep its "(*.ext)" form: Exportar cuts the
// extension out of the chosen filter when the typed file name has none.
const QString kFiltrosExportacao = QStringLiteral(
    "Arquivo CSV (*.csv);;Página HTML (*.html);;Planilha Excel (*.xlsx);;Arquivo texto (*.txt)");

// Every navigator button gets its object name, glyph and tooltip here; the minimum width of 28
// gives the one- and two-character glyphs buttons of at least the same width.
QToolButton* botaoNavegador(QWidget* pai, const char* nome, const char* texto, const char* dica)
{
    auto* b = new QToolButton(pai);
    b->setObjectName(QLatin1String(nome));
    b->setText(QString::fromUtf8(texto));
    b->setToolTip(QString::fromUtf8(dica));
    b->setMinimumWidth(28);
    return b;
}

} // namespace

TTelaManutencao::TTelaManutencao(const ContextoTela& contexto, Motor motor, QWidget* pai)
    : DialogoTabela(pai), m_ctx(contexto), m_motor(motor)
{
    const bool fb = motor == Motor::Firebird;
    setObjectName(fb ? QStringLiteral("TTelaManutencaoFB") : QStringLiteral("TTelaManutencao"));
    setWindowTitle(fb ? QStringLiteral("Manutenção de banco de dados (FIREBIRD)") : QStringLiteral("Manutenção de banco de dados"));
    // The connection follows the engine: Firebird takes the dm's connection, SQLite the dmSQL's.
    // When the matching module is absent no connection is set, and the dataset, model and
    // navigator wiring below are skipped.
    if (fb && contexto.dm)
        m_conexao = contexto.dm->zcFirebird.get();
    else if (!fb && contexto.dmSQL)
        m_conexao = contexto.dmSQL->zcSQLite.get();

    // Menus. Items the program never gave an action are shown disabled.
    mmMenu = new QMenuBar(this);
    mmMenu->setObjectName(QStringLiteral("mmMenu"));
    QMenu* mnManutencao = mmMenu->addMenu(QStringLiteral("Manutenção"));
    acAbrirSelecionada = mnManutencao->addAction(QStringLiteral("Abrir tabela selecionada"));
    acAbrirSelecionada->setEnabled(false);
    acFecharTabela = mnManutencao->addAction(QStringLiteral("Fechar tabela"), this, &TTelaManutencao::FecharTabela);
    acExportarDados = mnManutencao->addAction(QStringLiteral("Exportar dados"), this, &TTelaManutencao::Exportar);
    mnManutencao->addSeparator();
    acSair = mnManutencao->addAction(QStringLiteral("Sair"), this, &QDialog::reject);
    QMenu* mnEstrutura = mmMenu->addMenu(QStringLiteral("Estrutura"));
    acApagarConteudo = mnEstrutura->addAction(QStringLiteral("Apagar conteúdo da tabela selecionada"), this,
                                              &TTelaManutencao::ApagarConteudo);
    acAtualizarLista = mnEstrutura->addAction(QStringLiteral("Atualizar lista de tabelas"), this,
                                              &TTelaManutencao::AtualizarListaTabelas);
    acAtualizarDados = mnEstrutura->addAction(QStringLiteral("Atualizar dados da tabela"), this,
                                              &TTelaManutencao::AtualizarDadosTabela);
    acExportarEstrutura = mnEstrutura->addAction(QStringLiteral("Exportar estrutura para arquivo texto"), this,
                                                 &TTelaManutencao::ExportarEstrutura);

    // The tree and its pop-up menu.
    auto* esquerda = new QWidget(this);
    auto* le = new QVBoxLayout(esquerda);
    le->setContentsMargins(0, 0, 0, 0);
    lbEstrutura = new QLabel(QStringLiteral(" Estrutura"), esquerda);
    lbEstrutura->setObjectName(QStringLiteral("lbEstrutura"));
    tvDatabase = new QTreeWidget(esquerda);
    tvDatabase->setObjectName(QStringLiteral("tvDatabase"));
    tvDatabase->setHeaderHidden(true);
    tvDatabase->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvDatabase->setContextMenuPolicy(Qt::CustomContextMenu);
    pmTree = new QMenu(this);
    pmTree->setObjectName(QStringLiteral("pmTree"));
    acApagarConteudoPopup = pmTree->addAction(QStringLiteral("Apagar conteúdo da tabela selecionada"));
    acApagarConteudoPopup->setEnabled(false);
    acAtualizarListaPopup = pmTree->addAction(QStringLiteral("Atualizar lista de tabelas"), this,
                                              &TTelaManutencao::AtualizarListaTabelas);
    // F5 refreshes the list from anywhere in the window, not only with the popup open, because the
    // action is also added to the dialog with a window-wide shortcut context.
    acAtualizarListaPopup->setShortcut(QKeySequence(Qt::Key_F5));
    acAtualizarListaPopup->setShortcutContext(Qt::WindowShortcut);
    addAction(acAtualizarListaPopup);
    connect(tvDatabase, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        // Right-click selects the node under the mouse first.
        if (QTreeWidgetItem* it = tvDatabase->itemAt(p))
            tvDatabase->setCurrentItem(it);
        // itemAt takes viewport coordinates, so the menu position is mapped from the viewport, not
        // from the tree widget.
        pmTree->popup(tvDatabase->viewport()->mapToGlobal(p));
    });
    le->addWidget(lbEstrutura);
    le->addWidget(tvDatabase);

    // The grid, its navigator and counter.
    auto* direita = new QWidget(this);
    auto* ld = new QVBoxLayout(direita);
    ld->setContentsMargins(0, 0, 0, 0);
    lbManutencao = new QLabel(QStringLiteral(" Manutenção"), direita);
    lbManutencao->setObjectName(QStringLiteral("lbManutencao"));
    lbInstrucao = new QLabel(QStringLiteral(" Selecione a tabela para alterar - na estrutura ao lado - e clique no botão Abrir"),
                             direita);
    lbInstrucao->setObjectName(QStringLiteral("lbInstrucao"));
    rdgTabela = new QTableView(direita);
    rdgTabela->setObjectName(QStringLiteral("rdgTabela"));
    rdgTabela->setAlternatingRowColors(true);
    rdgTabela->setSelectionBehavior(QAbstractItemView::SelectItems);
    rdgTabela->setSelectionMode(QAbstractItemView::SingleSelection);
    // Header clicks are handled by OrdenarPorColuna instead of the view's own sorting, so the sort
    // indicator stays hidden until a sort succeeds.
    rdgTabela->horizontalHeader()->setSectionsClickable(true);
    rdgTabela->horizontalHeader()->setSortIndicatorShown(false);
    rdgTabela->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                               | QAbstractItemView::AnyKeyPressed);
    connect(rdgTabela->horizontalHeader(), &QHeaderView::sectionClicked, this, &TTelaManutencao::OrdenarPorColuna);

    auto* nav = new QHBoxLayout;
    nav->setSpacing(2);
    sbPrimeiro = botaoNavegador(direita, "sbPrimeiro", "|<", "Primeiro registro");
    sbAnterior = botaoNavegador(direita, "sbAnterior", "<", "Registro anterior");
    sbProximo = botaoNavegador(direita, "sbProximo", ">", "Próximo registro");
    sbUltimo = botaoNavegador(direita, "sbUltimo", ">|", "Último registro");
    BotaoNavegador(sbPrimeiro, PassoNavegador::Primeiro);
    BotaoNavegador(sbAnterior, PassoNavegador::Anterior);
    BotaoNavegador(sbProximo, PassoNavegador::Proximo);
    BotaoNavegador(sbUltimo, PassoNavegador::Ultimo);
    sbExcluir = botaoNavegador(direita, "sbExcluir", "−", "Deletar registro");
    sbEditar = botaoNavegador(direita, "sbEditar", "▲", "Editar registro");
    sbGravar = botaoNavegador(direita, "sbGravar", "✓", "Confirmar alteração");
    sbCancelar = botaoNavegador(direita, "sbCancelar", "✗", "Cancelar alteração");
    sbAtualizar = botaoNavegador(direita, "sbAtualizar", "↻", "Atualizar dados");
    for (QToolButton* b : {sbPrimeiro, sbAnterior, sbProximo, sbUltimo, sbExcluir, sbEditar, sbGravar, sbCancelar, sbAtualizar})
        nav->addWidget(b);
    nav->addStretch();
    lbQuantidade = new QLabel(direita);
    lbQuantidade->setObjectName(QStringLiteral("lbQuantidade"));
    lbQuantidade->setToolTip(QStringLiteral("Quantidade de registros"));
    nav->addWidget(lbQuantidade);
    ld->addWidget(lbManutencao);
    ld->addWidget(lbInstrucao);
    ld->addWidget(rdgTabela, 1);
    ld->addLayout(nav);

    auto* divisor = new QSplitter(this);
    divisor->addWidget(esquerda);
    divisor->addWidget(direita);
    // Only the grid side grows when the window is widened; the tree keeps its width.
    divisor->setStretchFactor(1, 1);

    bbAbrir = BotaoSemEnter(QStringLiteral("Abrir"), "bbAbrir", this);
    bbFechar = BotaoSemEnter(QStringLiteral("Fechar"), "bbFechar", this);
    bbExportar = BotaoSemEnter(QStringLiteral("Exportar"), "bbExportar", this);
    // Both bbFechar and bbSair read "Fechar": the first closes the open table, this one closes the
    // window.
    bbSair = BotaoSemEnter(QStringLiteral("Fechar"), "bbSair", this);
    connect(bbAbrir, &QPushButton::clicked, this, &TTelaManutencao::bbAbrirClick);
    connect(bbFechar, &QPushButton::clicked, this, &TTelaManutencao::FecharTabela);
    connect(bbExportar, &QPushButton::clicked, this, &TTelaManutencao::Exportar);
    connect(bbSair, &QPushButton::clicked, this, &QDialog::reject);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(bbAbrir);
    botoes->addWidget(bbFechar);
    botoes->addWidget(bbExportar);
    botoes->addStretch();
    botoes->addWidget(bbSair);

    auto* raizLayout = new QVBoxLayout(this);
    raizLayout->setMenuBar(mmMenu);
    raizLayout->addWidget(divisor, 1);
    raizLayout->addLayout(botoes);

    // The open table: a dataset of this window's own on the store's connection.
    if (m_conexao) {
        // This dataset belongs to the window and runs on the store's shared connection; the model
        // built on it with no column list feeds the grid.
        m_tabela = new DataSet(m_conexao, QStringLiteral("tCurTable"), this);
        m_modelo = new DataSetModel(m_tabela, {}, this);
        rdgTabela->setModel(m_modelo);
        // The model's current row is pushed into the view, keeping the column the user was on.
        // Both this handler and the next compare before setting, so a row change bounces between
        // view and dataset at most once.
        connect(m_modelo, &DataSetModel::linhaAtualMudou, this, [this](int linha) {
            if (linha >= 0 && linha < m_modelo->rowCount() && rdgTabela->currentIndex().row() != linha)
                rdgTabela->setCurrentIndex(m_modelo->index(linha, std::max(0, rdgTabela->currentIndex().column())));
        });
        // Moving the cursor in the grid moves the dataset's record, but only while a table is open
        // and the row differs from RecNo.
        connect(rdgTabela->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& atual) {
            if (atual.isValid() && m_tabela->Active() && atual.row() != m_tabela->RecNo())
                executar([&] { m_modelo->definirLinhaAtual(atual.row()); });
        });
        // State changes (browse, edit) and record moves both re-enable the commands, since Gravar,
        // Cancelar, Editar and Excluir depend on them.
        connect(m_tabela, &DataSet::estadoMudou, this, &TTelaManutencao::atualizarComandos);
        connect(m_tabela, &DataSet::linhaAtualMudou, this, &TTelaManutencao::atualizarComandos);
        connect(sbPrimeiro, &QToolButton::clicked, this, [this] { executar([&] { m_tabela->First(); }); });
        connect(sbAnterior, &QToolButton::clicked, this, [this] { executar([&] { m_tabela->Prior(); }); });
        connect(sbProximo, &QToolButton::clicked, this, [this] { executar([&] { m_tabela->Next(); }); });
        connect(sbUltimo, &QToolButton::clicked, this, [this] { executar([&] { m_tabela->Last(); }); });
        connect(sbEditar, &QToolButton::clicked, this, [this] { executar([&] { m_tabela->Edit(); }); });
        connect(sbGravar, &QToolButton::clicked, this, [this] {
            if (QWidget* f = focusWidget(); f && rdgTabela->isAncestorOf(f) && f != rdgTabela)
                rdgTabela->setFocus();   // a cell still being typed into reaches the dataset first
            executar([&] { m_tabela->Post(); });
        });
        connect(sbCancelar, &QToolButton::clicked, this, [this] { executar([&] { m_tabela->Cancel(); }); });
        // Refresh re-reads the rows; the count is then read again separately, because
        // atualizarQuantidade asks the server, not the dataset.
        connect(sbAtualizar, &QToolButton::clicked, this, [this] {
            executar([&] { m_tabela->Refresh(); });
            atualizarQuantidade();
        });
        // Nothing is deleted when no table is open, it has no rows, it is read-only, or the user
        // declines the confirmation.
        connect(sbExcluir, &QToolButton::clicked, this, [this] {
            if (!m_tabela->Active() || m_tabela->IsEmpty() || m_aberta.somenteLeitura
                || !Msg().perguntaDestrutiva(QStringLiteral("Excluir este registro?")))
                return;
            executar([&] { m_tabela->Delete(); });
            atualizarQuantidade();
        });
    }
    // AtualizarListaTabelas rebuilds the tree with these signals blocked and then calls
    // selecaoMudou itself, so a rebuild opens a table once, not once per item.
    connect(tvDatabase, &QTreeWidget::currentItemChanged, this, [this] { selecaoMudou(); });

    // The first fill selects and opens the first table when the database has any; with no
    // connection the tree holds only an empty root.
    AtualizarListaTabelas();
    atualizarComandos();
    setWindowState(windowState() | Qt::WindowMaximized);
}

TTelaManutencao::~TTelaManutencao()
{
    // Closing here matters only for an open table; any database error is swallowed because the
    // destructor must not throw.
    if (m_tabela && m_tabela->Active()) {
        try {
            m_tabela->Close();
        } catch (const ErroBanco&) {
            // The window is going: a table its server already dropped has nothing left to close.
        }
    }
}

QWidget* TTelaManutencao::focoAoRecusar() const { return rdgTabela; }

void TTelaManutencao::antesDeFechar()
{
    // Same focus move as on Gravar: an in-cell editor gives its text to the model before the
    // window closes.
    if (QWidget* f = focusWidget(); f && rdgTabela->isAncestorOf(f) && f != rdgTabela)
        rdgTabela->setFocus();
}

bool TTelaManutencao::executar(const std::function<void()>& f)
{
    // ExecutarOperacao reports whether the operation went through; the commands are re-derived in
    // both cases, because a failed Post can still leave the dataset in edit state.
    const bool ok = ExecutarOperacao(f);
    atualizarComandos();
    return ok;
}

// A connection that exists but is no longer connected counts as none, so every caller treats a
// dropped link like a missing one.
Conexao* TTelaManutencao::conexao() const { return m_conexao && m_conexao->Conectado() ? m_conexao : nullptr; }

// The tree has one top-level item, named after the database file; tables are its children.
QTreeWidgetItem* TTelaManutencao::raiz() const { return tvDatabase->topLevelItem(0); }

QString TTelaManutencao::tabelaSelecionada() const
{
    QTreeWidgetItem* it = tvDatabase->currentItem();
    // Only child items are tables: selecting the root, or nothing, yields an empty name.
    return it && it->parent() ? it->text(0) : QString();
}

// Matching ignores case, so "clientes" finds "CLIENTES". Returns false when the table is absent or
// the tree has no root.
bool TTelaManutencao::selecionarTabela(const QString& nome)
{
    QTreeWidgetItem* r = raiz();
    for (int i = 0; r && i < r->childCount(); ++i)
        if (r->child(i)->text(0).compare(nome, Qt::CaseInsensitive) == 0) {
            tvDatabase->setCurrentItem(r->child(i));
            return true;
        }
    return false;
}

// Rebuilds the tree and restores the selection by name. Example: with "CLIENTES" selected and the
// reloaded list no longer holding it, the first table is chosen; with no tables, the root. A
// listing error is shown and leaves an empty root.
void TTelaManutencao::AtualizarListaTabelas()
{
    const QString antes = tvDatabase->currentItem() ? tvDatabase->currentItem()->text(0) : QString();
    QStringList tabelas;
    if (Conexao* c = conexao()) {
        try {
            tabelas = ListaTabelas(*c);
        } catch (const ErroBanco& e) {
            Msg().erro(e.mensagem);
        }
    }
    {
        const QSignalBlocker bloqueio(tvDatabase);
        tvDatabase->clear();
        // The root shows the file name of the database path, without folders, and is blank when
        // the window has no connection.
        auto* r = new QTreeWidgetItem(tvDatabase, {m_conexao ? QFileInfo(m_conexao->banco()).fileName() : QString()});
        for (const QString& t : tabelas)
            new QTreeWidgetItem(r, {t});
        tvDatabase->expandAll();
    }
    QTreeWidgetItem* r = raiz();
    QTreeWidgetItem* alvo = nullptr;
    if (!antes.isEmpty()) {
        for (int i = 0; i < r->childCount() && !alvo; ++i)
            if (r->child(i)->text(0) == antes)
                alvo = r->child(i);
        // The root's own name also counts as a match, so a selected root stays selected after the
        // reload.
        if (!alvo && r->text(0) == antes)
            alvo = r;
    }
    if (!alvo)
        alvo = r->childCount() > 0 ? r->child(0) : r;
    {
        // Signals stay blocked here so that selecaoMudou runs exactly once below, even when the
        // current item did not change.
        const QSignalBlocker bloqueio(tvDatabase);
        tvDatabase->setCurrentItem(alvo);
    }
    selecaoMudou();
}

// When the tree moves to another table while a row is being edited, the row is posted first; if
// the post fails the old table's node is reselected without signals and nothing else happens.
// Selecting the root opens nothing and leaves the grid as it was.
void TTelaManutencao::selecaoMudou()
{
    const QString tabela = tabelaSelecionada();
    if (!tabela.isEmpty() && tabela != m_aberta.nome && m_tabela && m_tabela->EmEdicao()) {
        // Another table replaces this one: its pending row is saved first, or the old table stays selected.
        if (!executar([&] { m_tabela->Post(); })) {
            const QSignalBlocker bloqueio(tvDatabase);
            selecionarTabela(m_aberta.nome);
            return;
        }
    }
    if (!tabela.isEmpty())
        AtualizarDadosTabela();
    atualizarComandos();
}

// Three cases: no connection or no table selected closes the grid; the table already open is just
// refreshed and recounted; any other table replaces the open one.
void TTelaManutencao::AtualizarDadosTabela()
{
    const QString tabela = tabelaSelecionada();
    if (!m_tabela)
        return;
    if (!conexao() || tabela.isEmpty()) {
        FecharTabela();
        return;
    }
    if (m_tabela->Active() && tabela == m_aberta.nome) {
        executar([&] { m_tabela->Refresh(); });
        atualizarQuantidade();
        return;
    }
    // The grid never shows one table while the tree points at another, refused, one.
    FecharTabela();
    // FecharTabela refuses while a row is in edit, so the table is opened only when the close
    // really happened.
    if (!m_tabela->Active())
        AbrirTabela(tabela);
}

bool TTelaManutencao::AbrirTabela(const QString& nome)
{
    if (!m_tabela || !conexao())
        return false;
    // A pending row is saved before the dataset is reused; a failed post aborts the open and keeps
    // the current table.
    if (m_tabela->EmEdicao() && !executar([&] { m_tabela->Post(); }))
        return false;
    TabelaManutencao aberta;
    try {
        // AbrirTabelaManutencao opens the named table on the dataset and returns its name and
        // read-only flag; two kinds of failure are told apart below.
        aberta = AbrirTabelaManutencao(*m_tabela, nome);
    } catch (const ErroManutencao& e) {
        // Refused before any statement on the table: the grid keeps what it showed.
        if (e.mensagem == TextoTabelaRecusada())
            Msg().aviso(e.mensagem);
        else
            Msg().erro(e.mensagem);
        atualizarComandos();
        return false;
    } catch (const ErroBanco& e) {
        // A database error may have happened with the dataset already touched, so the open-table
        // record is cleared, unlike the refusal above.
        m_aberta = {};
        Msg().erro(e.mensagem);
        atualizarComandos();
        return false;
    }
    m_aberta = aberta;
    // A newly opened table starts unsorted, with the header indicator hidden and the model's
    // read-only flag taken from the table.
    m_colunaOrdem.clear();
    m_desc = false;
    rdgTabela->horizontalHeader()->setSortIndicatorShown(false);
    m_modelo->setSomenteLeitura(m_aberta.somenteLeitura);
    if (m_modelo->rowCount() > 0)
        rdgTabela->setCurrentIndex(m_modelo->index(0, 0));
    atualizarQuantidade();
    atualizarComandos();
    return true;
}

void TTelaManutencao::bbAbrirClick()
{
    const QString tabela = tabelaSelecionada();
    if (tabela.isEmpty())
        return;
    // Abrir always reopens: the current table is closed first, and the open only proceeds when
    // that close was not refused by a pending edit.
    FecharTabela();
    if (!m_tabela || !m_tabela->Active())
        AbrirTabela(tabela);
}

void TTelaManutencao::FecharTabela()
{
    if (!m_tabela)
        return;
    // While a row is in edit the table stays open; the user must confirm or cancel it, and focus
    // goes to the grid for that.
    if (m_tabela->EmEdicao()) {
        Msg().aviso(QStringLiteral("Confirme ou cancele as alterações!"));
        rdgTabela->setFocus();
        return;
    }
    m_tabela->Close();
    m_aberta = {};
    m_colunaOrdem.clear();
    m_desc = false;
    rdgTabela->horizontalHeader()->setSortIndicatorShown(false);
    atualizarQuantidade();
    atualizarComandos();
}

// Sorting is done by the dataset on the clicked column's field. Example: first click on NOME sorts
// ascending, a second click descending, then a click on CIDADE ascending again. If setOrdenacao
// fails, the previous field, direction and indicator are kept.
void TTelaManutencao::OrdenarPorColuna(int coluna)
{
    if (!m_tabela || !m_tabela->Active() || coluna < 0 || coluna >= m_modelo->colunas().size())
        return;
    if (m_tabela->EmEdicao() && !executar([&] { m_tabela->Post(); }))
        return;
    const QString campo = m_modelo->colunas()[coluna].campo;
    // The same column again flips the order; a new column starts ascending.
    const bool desc = campo == m_colunaOrdem ? !m_desc : false;
    if (!executar([&] { m_tabela->setOrdenacao(campo, desc); }))
        return;
    m_colunaOrdem = campo;
    m_desc = desc;
    rdgTabela->horizontalHeader()->setSortIndicatorShown(true);
    rdgTabela->horizontalHeader()->setSortIndicator(coluna, desc ? Qt::DescendingOrder : Qt::AscendingOrder);
}

// The proposed file is named after the open table with a .csv extension; a test hook in
// escolherArquivoExportacao replaces the save dialog.
void TTelaManutencao::Exportar()
{
    if (!m_tabela || !m_tabela->Active()) {
        Msg().erro(QStringLiteral("Não existe tabela aberta."));
        return;
    }
    const QString proposto = PastaPrograma() + m_aberta.nome + QStringLiteral(".csv");
    QString arquivo;
    if (escolherArquivoExportacao) {
        arquivo = escolherArquivoExportacao(proposto);
    } else {
        QString filtro;
        arquivo = QFileDialog::getSaveFileName(this, QStringLiteral("Salvar documento"), proposto, kFiltrosExportacao, &filtro);
        // Only when the typed name has no extension is one taken from the chosen filter. Example:
        // "Planilha Excel (*.xlsx)": mid(i + 2) gives ".xlsx)", chopped(1) drops the parenthesis,
        // leaving ".xlsx".
        if (!arquivo.isEmpty() && QFileInfo(arquivo).suffix().isEmpty()) {
            const int i = filtro.indexOf(QLatin1String("(*."));
            if (i >= 0)
                arquivo += filtro.mid(i + 2).chopped(1);
        }
    }
    if (arquivo.isEmpty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The export format comes from the final file name's extension; the wait cursor is restored
    // before any message is shown.
    const QString erro = ExportarDataSet(*m_tabela, arquivo, FormatoDoArquivo(arquivo), DatasExportacaoTabela());
    QApplication::restoreOverrideCursor();
    if (!erro.isEmpty())
        Msg().erro(erro);
    else
        Msg().notificar(QStringLiteral("Dados exportados para %1").arg(QDir::toNativeSeparators(arquivo)));
}

void TTelaManutencao::ExportarEstrutura()
{
    // The proposed name is "listab_" followed by today's day, month and year as digits only
    // (ddMMyyyy, slashes removed), in the program folder.
    const QString proposto = PastaPrograma() + QStringLiteral("listab_")
                             + QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")).remove(QLatin1Char('/'))
                             + QStringLiteral(".txt");
    const QString arquivo = escolherArquivoEstrutura
        ? escolherArquivoEstrutura(proposto)
        : QFileDialog::getSaveFileName(this, QStringLiteral("Exportar estrutura"), proposto,
                                       QStringLiteral("Arquivos de text (*.txt);;Todos os arquivos (*)"));
    if (arquivo.isEmpty())
        return;
    // The text has the database name on the first line, then one tab-indented line per table, each
    // ending in CRLF, including the last.
    QStringList linhas;
    if (QTreeWidgetItem* r = raiz()) {
        linhas << r->text(0);
        for (int i = 0; i < r->childCount(); ++i)
            linhas << QLatin1Char('\t') + r->child(i)->text(0);
    }
    // A name without an extension gets ".txt", also when it came from the test hook. QSaveFile
    // writes to a temporary file and replaces the target only on commit, so a failed write leaves
    // an existing file as it was.
    QSaveFile f(QFileInfo(arquivo).suffix().isEmpty() ? arquivo + QStringLiteral(".txt") : arquivo);
    const QByteArray bytes = (linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        Msg().erro(QStringLiteral("Não foi possível gravar o arquivo %1:\r%2").arg(QDir::toNativeSeparators(f.fileName()), f.errorString()));
}

// Order: checks, no pending edit, an offered quick backup, a row count, a confirmation quoting
// that count, and only then the delete. Declining the backup offer or the question leaves
// everything untouched.
void TTelaManutencao::ApagarConteudo()
{
    // Only the SQLite window empties a table, and only the selected one while it is open.
    Conexao* c = conexao();
    const QString tabela = tabelaSelecionada();
    if (m_motor != Motor::SQLite || !c || tabela.isEmpty() || !m_tabela || !m_tabela->Active() || tabela != m_aberta.nome)
        return;
    if (m_tabela->EmEdicao()) {
        Msg().aviso(QStringLiteral("Confirme ou cancele as alterações!"));
        return;
    }
    if (!OferecerBackupRapido())
        return;
    qint64 linhas = 0;
    try {
        linhas = ContarLinhas(*c, tabela);
    } catch (const ErroBanco& e) {
        Msg().erro(e.mensagem);
        return;
    }
    if (!PerguntaApagar(PerguntaApagarConteudo(tabela, linhas)))
        return;
    // The dataset is closed before the rows are deleted; m_aberta is then cleared and the table
    // reopened whether the delete succeeded or failed.
    m_tabela->Close();
    try {
        const qint64 apagadas = ApagarConteudoTabela(*c, tabela, linhas);
        Msg().notificar(QStringLiteral("%1 registros apagados da tabela %2.").arg(apagadas).arg(tabela.toUpper()));
    } catch (const ErroBanco& e) {
        Msg().erro(e.mensagem);
    }
    m_aberta = {};
    AbrirTabela(tabela);
}

void TTelaManutencao::atualizarQuantidade()
{
    // The counter is cleared whenever no table is open or the connection is gone.
    if (!m_tabela || !m_tabela->Active() || m_aberta.nome.isEmpty() || !conexao()) {
        lbQuantidade->clear();
        return;
    }
    try {
        // The count comes from the server table; if that query fails, the number of rows the
        // dataset has fetched is shown instead.
        lbQuantidade->setText(QString::number(ContarLinhas(*m_conexao, m_aberta.nome)));
    } catch (const ErroBanco&) {
        lbQuantidade->setText(QString::number(m_tabela->RecordCountBuscado()));
    }
}

// Every enabled state is derived from the dataset state alone. Example: a read-only table with
// rows enables the navigator, Fechar and Exportar, but not Editar or Excluir; Gravar and Cancelar
// are on only while a row is in edit.
void TTelaManutencao::atualizarComandos()
{
    const bool aberta = m_tabela && m_tabela->Active();
    const bool tabelaNo = !tabelaSelecionada().isEmpty();
    const bool editando = aberta && m_tabela->EmEdicao();
    const bool gravavel = aberta && !m_aberta.somenteLeitura;
    const bool vazia = !aberta || m_tabela->RecordCountBuscado() == 0;
    bbAbrir->setEnabled(!aberta && m_conexao);
    bbFechar->setEnabled(aberta);
    acFecharTabela->setEnabled(aberta);
    bbExportar->setEnabled(aberta);
    acExportarDados->setEnabled(aberta);
    acApagarConteudo->setEnabled(m_motor == Motor::SQLite && tabelaNo && m_conexao);
    acAtualizarDados->setEnabled(tabelaNo);
    acAtualizarLista->setEnabled(m_conexao);
    acAtualizarListaPopup->setEnabled(m_conexao);
    for (QToolButton* b : {sbPrimeiro, sbAnterior, sbProximo, sbUltimo, sbAtualizar})
        b->setEnabled(aberta);
    sbEditar->setEnabled(gravavel && !editando && !vazia);
    sbExcluir->setEnabled(gravavel && !editando && !vazia);
    sbGravar->setEnabled(editando);
    sbCancelar->setEnabled(editando);
}
