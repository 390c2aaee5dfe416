#include "app/ui/TTelaPrincipal.h"
#include "common/ModoTela.h"
#include "app/Indicadores.h"
#include "clients/Clientes.h"
#include "clients/QrCliente.h"
#include "clients/ui/TTelaQrcode.h"
#include "app/ui/Ladrilho.h"
#include "common/ui/RegistroTelas.h"
#include "app/ui/TTDI.h"
#include "app/ui/TFormPadrao.h"
#include "common/FuncoesSistema.h"
#include "common/Mensagens.h"
#include "data/TdmCliente.h"
#include "data/Conversao3x.h"
#include "data/TdmClienteSQL.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The 3.x import the client list offers: the conversion with its own questions and progress.
const bool registroImportar3x = (RegistroTelas::instancia().registrarAcao(QStringLiteral("importar3x"),
                                                                          [](const ContextoTela& contexto, QWidget*) {
                                                                              if (!contexto.dm || !contexto.dmSQL)
                                                                                  return;
                                                                              const bool feito = ConverterDados3x(*contexto.dm, *contexto.dmSQL);
                                                                              if (contexto.resultado)
                                                                                  *contexto.resultado = feito;
                                                                          }),
                                 true);
QPointer<TTelaPrincipal> g_principal;
}

// One row an entry: how the main window offers it and what it does around the screen the entry opens.
struct TTelaPrincipal::Entrada {
    const char* id;                  // nullptr: a menu separator
    const char* menu;                // pop-up menu caption
    QKeySequence atalho;
    const char* icone;               // icones/<icone>.svg on the tile, <icone>-menu.svg in the menu
    const char* tela;                // current-screen label, when the entry changes it
    const char* ladrilho = nullptr;  // tile: object name, label, hint and cell of the grid (row by row)
    const char* legenda = nullptr;
    const char* dica = nullptr;
    int celula = -1;
    void (*antes)(TTelaPrincipal&) = nullptr;   // before the screen opens
    void (*abrir)(TTelaPrincipal&) = nullptr;   // instead of opening the registered screen by its kind
    void (*depois)(TTelaPrincipal&) = nullptr;  // after it closes, however it ended
};

// Menu order.
const std::vector<TTelaPrincipal::Entrada>& TTelaPrincipal::entradas()
{
    static const std::vector<Entrada> linhas = {
        {"cadastro", "Cadastro", QKeySequence(Qt::Key_F4), "cadastro", nullptr,
         "amtClientes", "Cadastro", "Cadastro de Cliente ( F4 )", 1},
        {"listagem", "Listagem", QKeySequence(Qt::Key_F3), "clientes", "Listagem de Clientes",
         "amtListagem", "Clientes", "Listagem de Clientes ( F3 )", 0,
         // The plain client list, not one of the report modes, alone in the tab host.
         [](TTelaPrincipal&) { DefinirModoTela(0); },
         [](TTelaPrincipal& p) { p.AbrirListagem(); }},
        {"agenda", "Agenda", QKeySequence(Qt::Key_F5), "agenda", "Agenda de Atendimentos",
         "amtAgenda", "Agenda", "Agenda de Atendimentos ( F5 )", 2},
        {"relatorios", "Relatórios", QKeySequence(Qt::Key_F6), "relatorios", "Relatórios",
         "amtRelatorio", "Relatórios", "Relatórios ( F6 )", 3},
        {"transferencia", "Transferir Dados", QKeySequence(Qt::Key_F7), "transferir", nullptr,
         "amtSincronizar", "Transferir Dados", "Transferência de Dados ( F7 )", 5},
        {"opcoes", "Opções", QKeySequence(Qt::Key_F1), "opcoes", "Opções",
         "amtOpcoes", "Opções", "Opções / Configurações ( F1 )", 4},
        {"sobre", "Sobre", QKeySequence(), nullptr, nullptr},
        {nullptr, nullptr, QKeySequence(), nullptr, nullptr},
        // The quick backup asks first, then runs the registered action.
        {"backup", "Backup Rápido", QKeySequence(), nullptr, nullptr, nullptr, nullptr, nullptr, -1, nullptr,
         [](TTelaPrincipal& p) { p.BackupRapido(); }},
        // The tasks of today and later; the counter is refreshed however the task list ends.
        {"tarefas", "Tarefas", QKeySequence(Qt::CTRL | Qt::Key_T), nullptr, nullptr, nullptr, nullptr, nullptr, -1,
         [](TTelaPrincipal& p) {
             if (p.m_dm)
                 PrepararTarefas(*p.m_dm);
         },
         nullptr,
         [](TTelaPrincipal& p) {
             if (p.m_dm)
                 p.lbTasks->setText(QString::number(TarefasDoDia(*p.m_dm)));
         }},
    };
    return linhas;
}

const TTelaPrincipal::Entrada* TTelaPrincipal::entradaFixa(const QString& id)
{
    for (const Entrada& e : entradas())
        if (e.id && id == QLatin1String(e.id))
            return &e;
    return nullptr;
}

TTelaPrincipal* TTelaPrincipal::instancia() { return g_principal; }

TTelaPrincipal::TTelaPrincipal(TdmCliente* dm, TdmClienteSQL* dmSql, QWidget* pai)
    : QWidget(pai, Qt::Window | Qt::FramelessWindowHint), m_dm(dm), m_dmSql(dmSql)
{
    g_principal = this;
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
    ladrilhos->setFixedWidth(320);
    criarLadrilhos(ladrilhos);
    corpo->addWidget(ladrilhos);

    m_tdi = new TTDI(this, ClasseDe<TFormPadrao>(), Contexto());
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
    atualizarEntradas();
    // The client's QR line, hidden, and the action that shows it.
    MemoCSV = new QPlainTextEdit(this);
    MemoCSV->setObjectName(QStringLiteral("MemoCSV"));
    MemoCSV->hide();
    acQrcode = new QAction(QStringLiteral("QRCode"), this);
    acQrcode->setObjectName(QStringLiteral("acQrcode"));
    connect(acQrcode, &QAction::triggered, this, &TTelaPrincipal::acQrcodeExecute);
    connect(&RegistroTelas::instancia(), &RegistroTelas::alterado, this, &TTelaPrincipal::atualizarEntradas);

    // Top left corner, over the whole work area of the screen.
    if (QScreen* tela = QGuiApplication::primaryScreen())
        setGeometry(tela->availableGeometry());

    m_versao = VersaoPrograma();
    lbTela->clear();
    verificarDadosAnteriores();
}

TTelaPrincipal::~TTelaPrincipal()
{
    if (g_principal == this)
        g_principal = nullptr;
}

void TTelaPrincipal::criarBarraTitulo(QWidget* barra)
{
    auto* l = new QHBoxLayout(barra);
    l->setContentsMargins(0, 0, 18, 0);
    l->setSpacing(0);

    auto* bloco = new QWidget(barra);
    bloco->setObjectName(QStringLiteral("blocoTitulo"));
    bloco->setAttribute(Qt::WA_StyledBackground);
    bloco->setFixedWidth(320);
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
    lb->addWidget(home);
    lb->addWidget(nome);
    lb->addStretch();
    connect(home, &TImagemBotao::clicado, this, &TTelaPrincipal::TelaInicial);
    connect(nome, &TRotuloClicavel::clicado, this, &TTelaPrincipal::TelaInicial);
    l->addWidget(bloco);

    lbTela = new QLabel(QStringLiteral("Listagem de Clientes"), barra);
    lbTela->setObjectName(QStringLiteral("lbTela"));
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(29);
    f.setBold(true);
    lbTela->setFont(f);
    lbTela->setStyleSheet(QStringLiteral("color: white;"));
    l->addSpacing(24);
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
    std::vector<const Entrada*> ladrilhos;
    for (const Entrada& e : entradas())
        if (e.celula >= 0)
            ladrilhos.push_back(&e);
    std::sort(ladrilhos.begin(), ladrilhos.end(), [](const Entrada* a, const Entrada* b) { return a->celula < b->celula; });
    for (const Entrada* pe : ladrilhos) {
        const Entrada& e = *pe;
        const int linha = e.celula / 2, coluna = e.celula % 2;
        auto* t = new TLadrilho(QString::fromUtf8(e.legenda), QStringLiteral(":/velora/icones/%1.svg").arg(QLatin1String(e.icone)),
                                (linha + coluna) % 2 == 0 ? escuro : claro, painel);
        t->setObjectName(QLatin1String(e.ladrilho));
        t->setProperty("entrada", QLatin1String(e.id));
        t->setProperty("hint", QString::fromUtf8(e.dica));
        const QString id = QLatin1String(e.id);
        connect(t, &TLadrilho::clicado, this, [this, id] { AbrirEntrada(id); });
        g->addWidget(t, linha, coluna);
    }
    ladrilho(QStringLiteral("cadastro"))->setCorLegenda(QColor(0xFF, 0xEB, 0x3B));
    ladrilho(QStringLiteral("transferencia"))->setSubLegenda(QStringLiteral("(PC x Android)"));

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
    for (const Entrada& e : entradas()) {
        if (!e.id) {
            m_menu->addSeparator();
            continue;
        }
        auto* a = new QAction(QString::fromUtf8(e.menu), this);
        a->setObjectName(QLatin1String(e.id));
        if (e.icone)
            a->setIcon(QIcon(PixmapSvg(QStringLiteral(":/velora/icones/%1-menu.svg").arg(QLatin1String(e.icone)), QSize(18, 18), devicePixelRatioF())));
        if (!e.atalho.isEmpty()) {
            a->setShortcut(e.atalho);
            a->setShortcutContext(Qt::WindowShortcut);   // from any control of the window, pages included
        }
        const QString id = QLatin1String(e.id);
        connect(a, &QAction::triggered, this, [this, id] { AbrirEntrada(id); });
        m_menu->addAction(a);
        addAction(a);
    }
}

QAction* TTelaPrincipal::acao(const QString& id) const { return findChild<QAction*>(id); }

TLadrilho* TTelaPrincipal::ladrilho(const QString& id) const
{
    const auto todos = findChildren<TLadrilho*>();
    for (TLadrilho* t : todos)
        if (t->property("entrada").toString() == id)
            return t;
    return nullptr;
}

// Entries whose screen has not registered stay visible but disabled, saying so.
void TTelaPrincipal::atualizarEntradas()
{
    const RegistroTelas& r = RegistroTelas::instancia();
    for (const Entrada& e : entradas()) {
        if (!e.id)
            continue;
        const QString id = QLatin1String(e.id);
        const bool ok = r.disponivel(id);
        if (QAction* a = acao(id)) {
            a->setEnabled(ok);
            a->setToolTip(ok ? a->text() : TextoTelaIndisponivel());
        }
        if (TLadrilho* t = ladrilho(id)) {
            t->setDisponivel(ok);
            const QString hint = t->property("hint").toString();
            t->setToolTip(ok ? hint : hint + QStringLiteral("\n") + TextoTelaIndisponivel());
        }
    }
    const bool tarefas = r.disponivel(QStringLiteral("tarefas"));
    for (const char* nome : {"lbTarefas", "lbTasks"})
        if (auto* w = findChild<QWidget*>(QLatin1String(nome)))
            w->setCursor(tarefas ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

ContextoTela TTelaPrincipal::Contexto(const QVariantMap& argumentos) const
{
    return {m_dm, m_dmSql, &Msg(), argumentos};
}

void TTelaPrincipal::AbrirEntrada(const QString& id, const QVariantMap& argumentos, std::shared_ptr<QVariant> resultado)
{
    const EntradaTela* e = RegistroTelas::instancia().entrada(id);
    if (!e)
        return;   // not available yet; its controls say so
    const Entrada* linha = entradaFixa(id);
    try {
        auto depois = qScopeGuard([this, linha] {
            if (!linha || !linha->depois)
                return;
            try {
                linha->depois(*this);
            } catch (const Abortar&) {
            } catch (const ErroBanco& x) {
                Msg().erro(x.mensagem);
            }
        });
        if (linha && linha->tela)
            lbTela->setText(QString::fromUtf8(linha->tela));
        if (linha && linha->antes)
            linha->antes(*this);
        if (linha && linha->abrir)
            linha->abrir(*this);
        else if (e->tipo == TipoEntrada::Pagina)
            m_tdi->MostrarFormulario(e->classe, false, argumentos);
        else if (e->tipo == TipoEntrada::Modal)
            executarModal(*e, argumentos);
        else if (e->acao) {
            ContextoTela ctx = Contexto(argumentos);
            ctx.resultado = std::move(resultado);
            e->acao(ctx, this);
        }
    } catch (const Abortar&) {
    } catch (const ErroBanco& x) {
        Msg().erro(x.mensagem);
    }
}

void TTelaPrincipal::executarModal(const EntradaTela& e, const QVariantMap& argumentos)
{
    if (!e.classe.valida())
        return;
    QWidget* w = e.classe.criar(Contexto(argumentos), this);
    QPointer<QDialog> d = qobject_cast<QDialog*>(w);
    QPointer<QDialog> envelope;
    if (!d) {
        // A plain form runs inside a dialog of its own, so every modal screen behaves the same.
        envelope = new QDialog(this);
        envelope->setWindowTitle(w->windowTitle());
        auto* l = new QVBoxLayout(envelope);
        l->setContentsMargins(0, 0, 0, 0);
        w->setParent(envelope, Qt::Widget);
        l->addWidget(w);
        d = envelope;
    }
    // Freed when it closes, so each opening starts fresh.
    auto liberar = qScopeGuard([d] { delete d.data(); });
    d->setModal(true);
    d->exec();
}

void TTelaPrincipal::AbrirCadastroCliente(int idCliente)
{
    if (m_dm)
        AbrirCliente(*m_dm, idCliente);
}

bool TTelaPrincipal::GerarQrcodeCliente(DataSet& ds)
{
    // Cleared first: after a failure the action shows nothing rather than the previous client's code.
    MemoCSV->clear();
    m_nomeQr.clear();
    const QString linha = LinhaQrCliente(ds);
    if (linha.isEmpty())
        return false;
    MemoCSV->setPlainText(linha);
    m_nomeQr = ds.FieldByName(QStringLiteral("NOME")).asString().toUpper();
    m_dsQr = &ds;
    return true;
}

void TTelaPrincipal::acQrcodeExecute()
{
    const QString linha = MemoCSV->toPlainText();
    if (linha.isEmpty()) {
        DefinirModoTela(0);
        return;
    }
    TTelaQrcode t(this);
    t.setTexto(linha);
    t.setWindowTitle(m_nomeQr);
    t.setLista(m_dsQr, [this](DataSet& ds) { return GerarQrcodeCliente(ds) ? MemoCSV->toPlainText() : QString(); });
    t.exec();
}

void TTelaPrincipal::AbrirListagem()
{
    const EntradaTela* e = RegistroTelas::instancia().entrada(QStringLiteral("listagem"));
    if (!e)
        return;
    m_tdi->Fechar(true);
    m_tdi->MostrarFormulario(e->classe, false);
}

void TTelaPrincipal::TelaInicial()
{
    m_tdi->Fechar(true);
    if (m_tdi->FormPadrao().valida())
        m_tdi->MostrarFormulario(m_tdi->FormPadrao(), false);
    lbTela->clear();
}

void TTelaPrincipal::BackupRapido()
{
    const EntradaTela* e = RegistroTelas::instancia().entrada(QStringLiteral("backup"));
    if (!e || !e->acao)
        return;
    const QString texto = TextoConfirmaBackupRapido(PastaBackupRapido(), ArquivoBackupRapido(QDateTime::currentDateTime()));
    if (Msg().mostrar({TipoMensagem::Confirmacao, QStringLiteral("Backup rápido dos dados"), texto,
                       {QStringLiteral("OK"), QStringLiteral("Cancelar")}, 0}) != 0)
        return;
    e->acao(Contexto(), this);
}

void TTelaPrincipal::verificarDadosAnteriores()
{
    if (!m_dm || !m_dmSql)
        return;
    try {
        if (DadosAnterioresNaoMigrados(*m_dm, *m_dmSql))
            Msg().aviso(QString::fromUtf8(kAvisoDadosAnteriores));
    } catch (const ErroBanco& x) {
        Msg().erro(x.mensagem);
    }
}

void TTelaPrincipal::AtualizarIndicadores()
{
    painel[1]->setText(m_versao.left(5));
    painel[2]->setText(DescricaoBancoStatus());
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
    if (!e->spontaneous())
        AtualizarIndicadores();
}

void TTelaPrincipal::contextMenuEvent(QContextMenuEvent* e) { m_menu->exec(e->globalPos()); }

void TTelaPrincipal::closeEvent(QCloseEvent* e)
{
    if (!m_podeFechar) {
        const BotaoMensagem r = MensagemBotoes(
            QStringLiteral("FAÇA SEMPRE cópia de segurança (BACKUP) dos dados e\r"
                           "armazene o arquivo em um LOCAL DIFERENTE deste computador!\r\r"
                           "Clique no botão Backup para a cópia automática\r"
                           "e encerramento do programa.\r\r"
                           "Confirma o encerramento do programa?"),
            TipoMensagem::Aviso, {BotaoMensagem::Sim, BotaoMensagem::Cancelar, BotaoMensagem::Repetir},
            {QStringLiteral("&Sim"), QStringLiteral("&Cancelar"), QStringLiteral("&Backup")});
        if (r == BotaoMensagem::Repetir) {
            if (!RegistroTelas::instancia().disponivel(QStringLiteral("backup"))) {
                // Closing without the backup the user asked for would lose it silently.
                Msg().aviso(QStringLiteral("O backup rápido ainda não está disponível nesta versão.\r"
                                           "Faça a cópia de segurança por outro meio antes de encerrar."));
                e->ignore();
                return;
            }
            try {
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
    if (m_dmSql && m_dmSql->zcSQLite && m_dmSql->zcSQLite->Conectado())
        m_dmSql->FecharArquivos();
    e->accept();
}
