/*
 * Builds the frameless main window: a title bar, a panel of tiles taken from TabelaTelas, the TTDI
 * page host with TFormPadrao as its default page, a footer with a close button and a four-panel
 * status bar. Tiles, menu actions, badges, the tasks counter and F1 all call AbrirEntrada with an
 * entry id, which hands it to NavegacaoTelas. The navigation receives the host and callbacks to
 * read and write the screen title and to refresh the indicators and the database status. When it
 * reports a change in availability, atualizarEntradas enables or disables the matching actions and
 * tiles. Closing asks for confirmation, optionally runs the backup, then closes the SQLite files.
 */
#include "app/ui/TTelaPrincipal.h"
#include "app/Indicadores.h"
#include "app/ui/Ladrilho.h"
#include "app/ui/TTDI.h"
#include "app/ui/TFormPadrao.h"
#include "common/FuncoesSistema.h"
#include "common/Mensagens.h"
#include "data/TdmCliente.h"
#include "data/TdmClienteSQL.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QResizeEvent>
#include <QScopeGuard>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

TTelaPrincipal::TTelaPrincipal(TdmCliente* dm, TdmClienteSQL* dmSql, QWidget* pai)
    : QWidget(pai, Qt::Window | Qt::FramelessWindowHint), m_dm(dm), m_dmSql(dmSql),
      m_navegacao(new NavegacaoTelas(dm, dmSql, this))
{
    GarantirRecursos();
    setObjectName(QStringLiteral("TelaPrincipal"));
    setWindowTitle(QStringLiteral("KVG - Velora"));
    setWindowIcon(QIcon(PixmapSvg(QStringLiteral(":/velora/icones/velora.svg"), QSize(64, 64))));
    resize(1000, 700);
    setStyleSheet(QStringLiteral(
        "#barraTitulo { background: #027DC8; }"
        "#blocoTitulo { background: #02518F; }"
        "#painelLadrilhos { background: #B7E0FF; }"
        "#rodape { background: #F3F8FC; border-top: 1px solid #D6E4EF; }"
        "#barraStatus { background: #E6EEF5; border-top: 1px solid #C9D8E4; }"
        "#barraStatus QLabel { color: #37474F; font-size: 12px; padding: 0 8px; border-right: 1px solid #C9D8E4; }"
        "#btFechar { border: none; color: #02518F; font-size: 13px; font-weight: bold; padding: 4px 14px; }"
        "#btFechar:hover { background: #DCEBF7; border-radius: 4px; }"
        "#TDI, #FPageControl, #FPageControl > QStackedWidget { background: white; }"));

    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);

    auto* barra = new QWidget(this);
    barra->setObjectName(QStringLiteral("barraTitulo"));
    barra->setAttribute(Qt::WA_StyledBackground);
    barra->setFixedHeight(66);
    criarBarraTitulo(barra);
    raiz->addWidget(barra);

    auto* corpo = new QHBoxLayout;
    corpo->setSpacing(0);
    auto* ladrilhos = new QWidget(this);
    ladrilhos->setObjectName(QStringLiteral("painelLadrilhos"));
    ladrilhos->setAttribute(Qt::WA_StyledBackground);
    // This pointer, and m_blocoTitulo set in criarBarraTitulo, must be assigned before
    // disporLadrilhos runs, since that call fixes the width of both.
    m_painelLadrilhos = ladrilhos;
    criarLadrilhos(ladrilhos);
    corpo->addWidget(ladrilhos);

    // Contexto() asks the navigation for the context. Because the TTDI constructor opens the
    // default page at once, that page is created here, inside this constructor.
    m_tdi = new TTDI(this, ClasseDe<TFormPadrao>(), Contexto());
    m_navegacao->setPaginas(m_tdi);
    corpo->addWidget(m_tdi, 1);
    raiz->addLayout(corpo, 1);

    auto* rodape = new QWidget(this);
    rodape->setObjectName(QStringLiteral("rodape"));
    rodape->setAttribute(Qt::WA_StyledBackground);
    auto* status = new QWidget(this);
    status->setObjectName(QStringLiteral("barraStatus"));
    status->setAttribute(Qt::WA_StyledBackground);
    criarRodape(rodape, status);
    raiz->addWidget(rodape);
    raiz->addWidget(status);

    criarMenu();
    // The menu exists only after criarMenu. atualizarEntradas comes next because it needs both the
    // menu actions and the tiles to look entries up by id.
    btMenu->setMenu(m_menu);
    atualizarEntradas();
    connect(m_navegacao, &Navegacao::disponibilidadeMudou, this, &TTelaPrincipal::atualizarEntradas);
    // What the screens change of this window.
    m_navegacao->lerTela = [this] { return lbTela->text(); };
    // These lambdas use lbTela and this window; the navigation is a child of the window, so it is
    // destroyed along with them.
    m_navegacao->escreverTela = [this](const QString& t) { lbTela->setText(t); };
    m_navegacao->indicadores = [this] { AtualizarIndicadores(); };
    m_navegacao->statusBanco = [this] { AtualizarStatusBanco(); };

    // Top left corner, over the whole work area of the screen; the tiles laid out for that width first, so
    // the window's minimum never exceeds the screen.
    if (QScreen* tela = QGuiApplication::primaryScreen()) {
        disporLadrilhos(tela->availableGeometry().width() < kLarguraCompacta);
        setGeometry(tela->availableGeometry());
    } else {
        // With no screen, the 1000-pixel width set by resize() decides between the two layouts.
        disporLadrilhos(width() < kLarguraCompacta);
    }

    m_versao = VersaoPrograma();
    // The window opens with no screen title; the "Listagem de Clientes" text given in
    // criarBarraTitulo is only the label's initial value.
    lbTela->clear();
    // Runs during construction and reports through Msg(), so its warning can appear before the
    // window is shown.
    verificarDadosAnteriores();
    // Installed on the whole application so F1 pressed in other windows reaches eventFilter. The
    // destructor removes it because the filter calls into this object.
    qApp->installEventFilter(this);
}

TTelaPrincipal::~TTelaPrincipal() { qApp->removeEventFilter(this); }

void TTelaPrincipal::criarBarraTitulo(QWidget* barra)
{
    auto* l = new QHBoxLayout(barra);
    l->setContentsMargins(0, 0, 18, 0);
    l->setSpacing(0);

    auto* bloco = new QWidget(barra);
    bloco->setObjectName(QStringLiteral("blocoTitulo"));
    bloco->setAttribute(Qt::WA_StyledBackground);
    m_blocoTitulo = bloco;
    auto* lb = new QHBoxLayout(bloco);
    lb->setContentsMargins(18, 0, 12, 0);
    lb->setSpacing(12);
    auto* home = new TImagemBotao(QStringLiteral(":/velora/icones/home.svg"), QSize(38, 38), bloco);
    home->setObjectName(QStringLiteral("imgHome"));
    home->setToolTip(QStringLiteral("Tela inicial"));
    auto* nome = new TRotuloClicavel(QStringLiteral("Velora"), bloco);
    nome->setObjectName(QStringLiteral("lbVelora"));
    nome->setToolTip(QStringLiteral("Tela inicial"));
    nome->setCursor(Qt::PointingHandCursor);
    nome->setStyleSheet(QStringLiteral("color: white; font-size: 28px; font-weight: bold; letter-spacing: 1px;"));
    // Beside the block, not in it: the block is as narrow as the tiles below it.
    btMenu = new QToolButton(barra);
    btMenu->setObjectName(QStringLiteral("btMenu"));
    btMenu->setText(QStringLiteral("Menu"));
    btMenu->setIcon(QIcon(PixmapSvg(QStringLiteral(":/velora/icones/menu.svg"), QSize(22, 22), devicePixelRatioF())));
    btMenu->setIconSize(QSize(22, 22));
    btMenu->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    btMenu->setPopupMode(QToolButton::InstantPopup);
    btMenu->setCursor(Qt::PointingHandCursor);
    btMenu->setToolTip(QStringLiteral("Menu: telas, Manual do Usuário, Sobre e Backup Rápido"));
    btMenu->setStyleSheet(QStringLiteral(
        "QToolButton { color: white; font-size: 14px; font-weight: bold; border: none; padding: 4px 8px; }"
        "QToolButton:hover, QToolButton:pressed { background: rgba(255,255,255,0.18); border-radius: 4px; }"
        "QToolButton::menu-indicator { image: none; }"));
    lb->addWidget(home);
    lb->addWidget(nome);
    lb->addStretch();
    // The home icon and the "Velora" label both lead to TelaInicial.
    connect(home, &TImagemBotao::clicado, this, &TTelaPrincipal::TelaInicial);
    connect(nome, &TRotuloClicavel::clicado, this, &TTelaPrincipal::TelaInicial);
    l->addWidget(bloco);
    l->addSpacing(8);
    l->addWidget(btMenu);

    lbTela = new TRotuloElidido(QStringLiteral("Listagem de Clientes"), barra);
    lbTela->setObjectName(QStringLiteral("lbTela"));
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(29);
    f.setBold(true);
    lbTela->setFont(f);
    lbTela->setStyleSheet(QStringLiteral("color: white;"));
    l->addSpacing(16);
    l->addWidget(lbTela, 1);

    auto* tarefas = new TRotuloClicavel(QStringLiteral("TAREFAS"), barra);
    tarefas->setObjectName(QStringLiteral("lbTarefas"));
    tarefas->setToolTip(QStringLiteral("Controle de Tarefas"));
    tarefas->setCursor(Qt::PointingHandCursor);
    tarefas->setStyleSheet(QStringLiteral("color: white; font-size: 15px; font-weight: bold; letter-spacing: 1px;"));
    lbTasks = new TRotuloClicavel(QStringLiteral("0"), barra);
    lbTasks->setObjectName(QStringLiteral("lbTasks"));
    lbTasks->setToolTip(QStringLiteral("Quantidade de tarefas do dia\r\n(clique para abrir a Lista de Tarefas)"));
    lbTasks->setAlignment(Qt::AlignCenter);
    lbTasks->setFixedSize(38, 38);
    lbTasks->setCursor(Qt::PointingHandCursor);
    lbTasks->setStyleSheet(QStringLiteral(
        "background: #00B400; color: white; font-weight: bold; font-size: 16px; border-radius: 19px;"
        "border: 2px solid rgba(255,255,255,0.85);"));
    // The caption and the counter both open the "tarefas" entry. atualizarEntradas changes only
    // their cursor, so whether a click opens anything is left to the navigation.
    connect(tarefas, &TRotuloClicavel::clicado, this, [this] { AbrirEntrada(QStringLiteral("tarefas")); });
    connect(lbTasks, &TRotuloClicavel::clicado, this, [this] { AbrirEntrada(QStringLiteral("tarefas")); });
    l->addWidget(tarefas);
    l->addSpacing(10);
    l->addWidget(lbTasks);
    l->addSpacing(34);

    auto* fechar = new TImagemBotao(QStringLiteral(":/velora/icones/fechar.svg"), QSize(34, 34), barra,
                                    QStringLiteral(":/velora/icones/fechar-destaque.svg"));
    fechar->setObjectName(QStringLiteral("imgFechar"));
    fechar->setToolTip(QStringLiteral("Fechar o sistema"));
    // Both close buttons, this one and the footer's, go through close(), so each of them meets the
    // confirmation in closeEvent.
    connect(fechar, &TImagemBotao::clicado, this, &QWidget::close);
    l->addWidget(fechar);
}

void TTelaPrincipal::criarLadrilhos(QWidget* painel)
{
    auto* g = new QGridLayout(painel);
    g->setContentsMargins(8, 8, 8, 8);
    g->setSpacing(8);
    const QColor escuro(0x02, 0x77, 0xBD), claro(0x03, 0x9B, 0xE5);
    // Made in grid order, which is also the tab order.
    std::vector<const EntradaTela*> ladrilhos;
    for (const EntradaTela& e : TabelaTelas::instancia().entradas())
        if (e.celula >= 0)
            ladrilhos.push_back(&e);
    // Tiles are sorted by cell number so that creation order matches the grid order.
    std::sort(ladrilhos.begin(), ladrilhos.end(), [](const EntradaTela* a, const EntradaTela* b) { return a->celula < b->celula; });
    for (const EntradaTela* pe : ladrilhos) {
        const EntradaTela& e = *pe;
        // Two columns: row = celula / 2 and column = celula % 2. The shades alternate like a
        // checkerboard; for example cell 3 falls at row 1, column 1, whose sum 2 is even, giving
        // the dark shade, while cell 1 at row 0, column 1 gets the light one.
        const int linha = e.celula / 2, coluna = e.celula % 2;
        auto* t = new TLadrilho(e.legendaLadrilho, QStringLiteral(":/velora/icones/%1.svg").arg(e.icone),
                                (linha + coluna) % 2 == 0 ? escuro : claro, painel);
        t->setObjectName(e.ladrilho);
        // These properties are read back later: ladrilho() finds a tile by "entrada",
        // atualizarEntradas rebuilds the tooltip from "hint", and disporLadrilhos places the tile
        // again by "celula".
        t->setProperty("entrada", e.id);
        t->setProperty("hint", e.dica);
        t->setProperty("celula", e.celula);
        const QString id = e.id;
        connect(t, &TLadrilho::clicado, this, [this, id] { AbrirEntrada(id); });
        g->addWidget(t, linha, coluna);
    }
    // ladrilho() returns nullptr when no tile carries the id, so these lines need the table to
    // have tiles for "cadastro", "transferencia", "agenda" and "relatorios".
    ladrilho(QStringLiteral("cadastro"))->setCorLegenda(QColor(0xFF, 0xEB, 0x3B));
    ladrilho(QStringLiteral("transferencia"))->setSubLegenda(QStringLiteral("(PC x Android)"));

    // Created without a parent and then handed to the agenda tile through adicionarSelo. It stays
    // hidden until AtualizarIndicadores counts at least one attendance.
    lbTotAtend = new TRotuloClicavel(QStringLiteral("0"));
    lbTotAtend->setObjectName(QStringLiteral("lbTotAtend"));
    lbTotAtend->setToolTip(QStringLiteral("Quantidade de atendimentos do dia"));
    lbTotAtend->setAlignment(Qt::AlignCenter);
    lbTotAtend->setMinimumSize(32, 32);
    lbTotAtend->setStyleSheet(QStringLiteral(
        "background: #FF7043; color: white; font-weight: bold; font-size: 14px; border-radius: 16px;"
        "border: 2px solid white; padding: 0 6px;"));
    ladrilho(QStringLiteral("agenda"))->adicionarSelo(lbTotAtend);
    lbTotAtend->hide();
    connect(lbTotAtend, &TRotuloClicavel::clicado, this, [this] { AbrirEntrada(QStringLiteral("agenda")); });

    imgAniversario = new TImagemBotao(QStringLiteral(":/velora/icones/aniversario.svg"), QSize(32, 32));
    imgAniversario->setObjectName(QStringLiteral("imgAniversario"));
    imgAniversario->setToolTip(QStringLiteral("Existem aniversariantes no dia"));
    imgParcela = new TImagemBotao(QStringLiteral(":/velora/icones/parcela.svg"), QSize(32, 32));
    imgParcela->setObjectName(QStringLiteral("imgParcela"));
    imgParcela->setToolTip(QStringLiteral("Existem parcelas com vencimento no dia"));
    // Both badges sit on the reports tile, both open "relatorios", and each shows only while its
    // count from AtualizarIndicadores is above zero.
    for (TImagemBotao* img : {imgAniversario, imgParcela}) {
        ladrilho(QStringLiteral("relatorios"))->adicionarSelo(img);
        img->hide();
        connect(img, &TImagemBotao::clicado, this, [this] { AbrirEntrada(QStringLiteral("relatorios")); });
    }
}

void TTelaPrincipal::criarRodape(QWidget* rodape, QWidget* status)
{
    auto* l = new QHBoxLayout(rodape);
    l->setContentsMargins(8, 4, 12, 4);
    l->addStretch();
    auto* bt = new QPushButton(QIcon(PixmapSvg(QStringLiteral(":/velora/icones/sair.svg"), QSize(18, 18), devicePixelRatioF())),
                               QStringLiteral("Fechar"), rodape);
    bt->setObjectName(QStringLiteral("btFechar"));
    bt->setFlat(true);
    bt->setCursor(Qt::PointingHandCursor);
    bt->setToolTip(QStringLiteral("Fechar o programa"));
    connect(bt, &QPushButton::clicked, this, &QWidget::close);
    l->addWidget(bt);

    auto* s = new QHBoxLayout(status);
    s->setContentsMargins(0, 0, 0, 0);
    s->setSpacing(0);
    // Fixed widths in pixels. AtualizarIndicadores writes the profile name to panel 0, the version
    // to panel 1 and the database description to panel 2; panels 1 and 3 are centred.
    const int larguras[4] = {320, 50, 340, 100};
    for (int i = 0; i < 4; ++i) {
        painel[i] = new QLabel(status);
        painel[i]->setObjectName(QStringLiteral("painel%1").arg(i));
        painel[i]->setFixedWidth(larguras[i]);
        painel[i]->setFixedHeight(24);
        painel[i]->setAlignment((i == 1 || i == 3 ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
        s->addWidget(painel[i]);
    }
    s->addStretch();
}

void TTelaPrincipal::criarMenu()
{
    m_menu = new QMenu(this);
    m_menu->setToolTipsVisible(true);
    for (const EntradaTela& e : TabelaTelas::instancia().entradas()) {
        // Entries with no menu text appear only as tiles.
        if (e.menu.isEmpty())
            continue;
        if (e.separadorAntes)
            m_menu->addSeparator();
        auto* a = new QAction(e.menu, this);
        // The entry id becomes the object name, and acao() later finds the action by that name.
        a->setObjectName(e.id);
        if (!e.icone.isEmpty())
            a->setIcon(QIcon(PixmapSvg(QStringLiteral(":/velora/icones/%1-menu.svg").arg(e.icone), QSize(18, 18), devicePixelRatioF())));
        if (!e.atalho.isEmpty()) {
            a->setShortcut(e.atalho);
            a->setShortcutContext(Qt::WindowShortcut);   // from any control of the window, pages included
        }
        const QString id = e.id;
        connect(a, &QAction::triggered, this, [this, id] { AbrirEntrada(id); });
        m_menu->addAction(a);
        // The action is also added to the window so that its shortcut, in WindowShortcut context,
        // fires while the menu is closed.
        addAction(a);
    }
}

// Two columns of three in a 320-pixel panel; on a narrow screen one column of six in 200 pixels, the title
// bar's left block following the panel's width.
void TTelaPrincipal::disporLadrilhos(bool compacto)
{
    // Returns early when the mode is unchanged, so resizes that stay on one side of
    // kLarguraCompacta do not rebuild the grid.
    if (int(compacto) == m_compacto)
        return;
    m_compacto = compacto;
    const int largura = compacto ? 200 : 320;
    m_painelLadrilhos->setFixedWidth(largura);
    m_blocoTitulo->setFixedWidth(largura);
    auto* g = static_cast<QGridLayout*>(m_painelLadrilhos->layout());
    const auto todos = m_painelLadrilhos->findChildren<TLadrilho*>(QString(), Qt::FindDirectChildrenOnly);
    for (TLadrilho* t : todos)
        g->removeWidget(t);
    for (TLadrilho* t : todos) {
        const int celula = t->property("celula").toInt();
        // Compact mode places cell 5 at row 5, column 0; wide mode places it at row 2, column 1.
        if (compacto)
            g->addWidget(t, celula, 0);
        else
            g->addWidget(t, celula / 2, celula % 2);
    }
    // Rows and columns a layout once had keep their stretch: give every one the same.
    for (int i = 0; i < g->rowCount(); ++i)
        g->setRowStretch(i, compacto || i < 3 ? 1 : 0);
    // For example, after a switch to compact mode the old column 1 gets stretch 0, so column 0
    // takes the whole 200 pixels. After a switch to wide mode the leftover rows 3 to 5 get 0, so
    // the three real rows share the height.
    for (int i = 0; i < g->columnCount(); ++i)
        g->setColumnStretch(i, !compacto || i == 0 ? 1 : 0);
}

void TTelaPrincipal::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // Each resize checks the threshold again; the layout changes only when the width crosses
    // kLarguraCompacta.
    disporLadrilhos(e->size().width() < kLarguraCompacta);
}

// Returns nullptr for entries without menu text, since criarMenu creates no action for them.
QAction* TTelaPrincipal::acao(const QString& id) const { return findChild<QAction*>(id); }

TLadrilho* TTelaPrincipal::ladrilho(const QString& id) const
{
    // Searches every TLadrilho descendant of the window by its "entrada" property, and returns
    // nullptr when none matches.
    const auto todos = findChildren<TLadrilho*>();
    for (TLadrilho* t : todos)
        if (t->property("entrada").toString() == id)
            return t;
    return nullptr;
}

// Entries without a screen stay visible but disabled, saying so.
void TTelaPrincipal::atualizarEntradas()
{
    for (const EntradaTela& e : TabelaTelas::instancia().entradas()) {
        // Availability is decided per entry by EntradaTela::disponivel. An unavailable tile keeps
        // its own hint, with the unavailability text added on a new line.
        const bool ok = e.disponivel();
        if (QAction* a = e.menu.isEmpty() ? nullptr : acao(e.id)) {
            a->setEnabled(ok);
            a->setToolTip(ok ? a->text() : TextoTelaIndisponivel());
        }
        if (TLadrilho* t = e.celula < 0 ? nullptr : ladrilho(e.id)) {
            t->setDisponivel(ok);
            const QString hint = t->property("hint").toString();
            t->setToolTip(ok ? hint : hint + QStringLiteral("\n") + TextoTelaIndisponivel());
        }
    }
    // Only the cursor of the tasks caption and counter follows availability; their clicks still
    // reach AbrirEntrada.
    const bool tarefas = m_navegacao->disponivel(Tela::Tarefas);
    for (const char* nome : {"lbTarefas", "lbTasks"})
        if (auto* w = findChild<QWidget*>(QLatin1String(nome)))
            w->setCursor(tarefas ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

ContextoTela TTelaPrincipal::Contexto(const QVariantMap& argumentos) const { return m_navegacao->contexto(argumentos); }

QVariant TTelaPrincipal::AbrirEntrada(const QString& id, const QVariantMap& argumentos)
{
    return m_navegacao->abrir(id, argumentos);
}

void TTelaPrincipal::TelaInicial()
{
    // Fechar(true) closes the pages at once, and a form that refuses to close keeps its page.
    // Closing them all does not bring the default page back, so it is reopened here; with Multi
    // off, an existing default page is brought forward rather than duplicated.
    m_tdi->Fechar(true);
    if (m_tdi->FormPadrao().valida())
        m_tdi->MostrarFormulario(m_tdi->FormPadrao(), false);
    // Cleared because the start screen has no title of its own.
    lbTela->clear();
}

// The question first (the entry asks it), then the backup.
void TTelaPrincipal::BackupRapido() { AbrirEntrada(QStringLiteral("backup")); }

void TTelaPrincipal::verificarDadosAnteriores()
{
    // Without both data modules the check is skipped.
    if (!m_dm || !m_dmSql)
        return;
    try {
        if (DadosAnterioresNaoMigrados(*m_dm, *m_dmSql))
            Msg().aviso(QString::fromUtf8(kAvisoDadosAnteriores));
    } catch (const ErroBanco& x) {
        // The database error is reported instead of propagated, so the constructor still
        // completes.
        Msg().erro(x.mensagem);
    }
}

void TTelaPrincipal::AtualizarIndicadores()
{
    // Only the first five characters fit the 50-pixel panel; for example "1.2.34" is shown as
    // "1.2.3".
    painel[1]->setText(m_versao.left(5));
    painel[2]->setText(DescricaoBancoStatus());
    // The counts start at zero. With no m_dm every badge stays hidden and both counters read 0; if
    // a query throws, the counts already read keep their values and the later ones stay at 0.
    int aniversarios = 0, parcelas = 0, atendimentos = 0, tarefas = 0;
    if (m_dm) {
        try {
            painel[0]->setText(NomePerfil(*m_dm));
            aniversarios = AniversariantesDoDia(*m_dm);
            parcelas = ParcelasDoDia(*m_dm);
            atendimentos = AtendimentosDoDia(*m_dm);
            tarefas = TarefasDoDia(*m_dm);
        } catch (const ErroBanco& x) {
            Msg().erro(x.mensagem);
        }
    }
    imgAniversario->setVisible(aniversarios > 0);
    imgParcela->setVisible(parcelas > 0);
    lbTotAtend->setText(QString::number(atendimentos));
    lbTotAtend->setVisible(atendimentos > 0);
    lbTasks->setText(QString::number(tarefas));
}

void TTelaPrincipal::AtualizarStatusBanco()
{
    // Paths are case-sensitive here: the one the connection uses is shown as it is.
    if (m_dm && !m_dm->zcFirebird->banco().isEmpty())
        painel[2]->setText(m_dm->DescricaoBanco());
    else
        painel[2]->setText(DescricaoBancoStatus());
}

void TTelaPrincipal::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Only shows the program asks for refresh the indicators; spontaneous ones from the window
    // system, such as a restore from minimized, do not.
    if (!e->spontaneous())
        AtualizarIndicadores();
}

// Right clicks that reach this window open the same menu as btMenu.
void TTelaPrincipal::contextMenuEvent(QContextMenuEvent* e) { m_menu->exec(e->globalPos()); }

bool TTelaPrincipal::eventFilter(QObject* alvo, QEvent* e)
{
    // The filter sees events of every object in the application; returning false lets each event
    // go on to its target.
    if (e->type() != QEvent::KeyPress || !alvo->isWidgetType())
        return false;
    const auto* k = static_cast<QKeyEvent*>(e);
    // Only F1 with no modifier counts; the keypad flag is masked out so it does not count as a
    // modifier.
    if (k->key() != Qt::Key_F1 || (k->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    // In this window F1 is "Opções" (its shortcut answers).
    auto* w = static_cast<QWidget*>(alvo);
    if (w->window() == this || !m_navegacao->disponivel(QStringLiteral("manual")))
        return false;
    // Opens the manual at the section that SecaoManual chooses for the focused widget, and
    // consumes the key. When the manual is unavailable, F1 passes on to the widget instead.
    AbrirEntrada(QStringLiteral("manual"), {{kSecaoManual, SecaoManual(w)}});
    return true;
}

void TTelaPrincipal::closeEvent(QCloseEvent* e)
{
    // When m_podeFechar is set the question is skipped and the program goes straight to closing.
    if (!m_podeFechar) {
        // "Sim" closes, the "Backup" caption on the Repetir button runs the backup and then
        // closes, and any other answer, Cancelar included, keeps the program open.
        const BotaoMensagem r = MensagemBotoes(
            QStringLiteral("FAÇA SEMPRE cópia de segurança (BACKUP) dos dados e\r"
                           "armazene o arquivo em um LOCAL DIFERENTE deste computador!\r\r"
                           "Clique no botão Backup para a cópia automática\r"
                           "e encerramento do programa.\r\r"
                           "Confirma o encerramento do programa?"),
            TipoMensagem::Aviso, {BotaoMensagem::Sim, BotaoMensagem::Cancelar, BotaoMensagem::Repetir},
            {QStringLiteral("&Sim"), QStringLiteral("&Cancelar"), QStringLiteral("&Backup")});
        if (r == BotaoMensagem::Repetir) {
            if (!m_navegacao->disponivel(QStringLiteral("backup"))) {
                // Closing without the backup the user asked for would lose it silently.
                Msg().aviso(QStringLiteral("O backup rápido ainda não está disponível nesta versão.\r"
                                           "Faça a cópia de segurança por outro meio antes de encerrar."));
                e->ignore();
                return;
            }
            try {
                // An Abortar from a cancelled backup is swallowed and a database error is
                // reported; in every case closing goes on afterwards.
                BackupRapido();
            } catch (const Abortar&) {
            } catch (const ErroBanco& x) {
                Msg().erro(x.mensagem);
            }
        } else if (r != BotaoMensagem::Sim) {
            e->ignore();
            return;
        }
    }
    // The SQLite files are closed only when that connection exists and is open.
    if (m_dmSql && m_dmSql->zcSQLite && m_dmSql->zcSQLite->Conectado())
        m_dmSql->FecharArquivos();
    e->accept();
}
