/*
 * Builds the "Opções" page as a column of buttons that open windows by id. Every button made with
 * a non-empty id is registered in m_botoes. AbrirJanela checks TelaDisponivel, then passes the id
 * and an optional caption to AbrirTela. atualizarBotoes runs at construction and again on each
 * disponibilidadeMudou of the navigation, enabling a registered button only while its id has a
 * screen. An application-wide event filter, installed in the constructor and removed in the
 * destructor, turns Ctrl+Shift+4 and Ctrl+Shift+6 typed on this page into the two table browser
 * windows through AtalhoManutencao and ehTecla.
 */
#include "admin/ui/TFormOpcoes.h"
#include "common/FuncoesSistema.h"
#include "admin/Configuracao.h"
#include "common/Inifile.h"
#include "common/Manual.h"
#include "common/Mensagens.h"
#include "common/PastaPrograma.h"
#include "data/TdmCliente.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Native codes of the two keys. Linux (X11 and Wayland): the XKB key code (evdev + 8) and the keysym.
// Windows: the set-1 scan code and the virtual key.
struct TeclaFisica {
    // Compared with nativeScanCode(); 0 means no physical code is checked at all.
    quint32 codigo;
    // Compared with nativeVirtualKey(); a match with any one entry is enough.
    QList<quint32> simbolos;
};
#if defined(Q_OS_WIN)
const TeclaFisica kTecla4{0x05, {0x34}};
const TeclaFisica kTecla6{0x07, {0x36}};
#elif defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
// keysyms: 4, dollar; 6, asciicircum, dead_circumflex, dead_diaeresis (ABNT2), diaeresis.
const TeclaFisica kTecla4{13, {0x34, 0x24}};
const TeclaFisica kTecla6{15, {0x36, 0x5e, 0xfe52, 0xfe57, 0xa8}};
#else
// Here the code is 0 and the list empty, so ehTecla can match only by Qt key or by text.
const TeclaFisica kTecla4{0, {}};
const TeclaFisica kTecla6{0, {}};
#endif

// True when any of four tests holds, tried in order: the Qt key is one of `teclas`, the event text
// is found in `textos`, the scan code equals `fisica.codigo`, or the native key is in
// `fisica.simbolos`. Example: Shift+4 arriving as Key_Dollar with text "$" matches on the first
// test.
bool ehTecla(const QKeyEvent& e, const TeclaFisica& fisica, std::initializer_list<int> teclas, const QString& textos)
{
    for (int t : teclas)
        if (e.key() == t)
            return true;
    // The empty check is needed because QString::contains of an empty string is true, so a dead
    // key with no text would otherwise match every call.
    if (!e.text().isEmpty() && textos.contains(e.text()))
        return true;
    // Skipped when the code is 0, since keys with no scan code would otherwise all match.
    if (fisica.codigo != 0 && e.nativeScanCode() == fisica.codigo)
        return true;
    return e.nativeVirtualKey() != 0 && fisica.simbolos.contains(e.nativeVirtualKey());
}

} // namespace

QString TextoAvisoManutencaoDados()
{
    QString t = QStringLiteral("Antes de efetuar as alterações: FAÇA BACKUP DOS DADOS !||"
                               "Caso tenha alguma DÚVIDA no uso desta opção|"
                               "entre ANTES em contato com o SUPORTE TÉCNICO no e-mail: |"
                               "suporte@velora.com.br|atendimento@velora.com.br");
    // Each '|' becomes a line break, so "||" leaves a blank line after the first sentence.
    return t.replace(QLatin1Char('|'), QLatin1Char('\r'));
}

TFormOpcoes::TFormOpcoes(const ContextoTela& contexto, QWidget* pai) : QWidget(pai), m_ctx(contexto)
{
    setObjectName(QStringLiteral("FormOpcoes"));
    setWindowTitle(QStringLiteral("Opções"));
    setStyleSheet(QStringLiteral(
        "#FormOpcoes QPushButton { text-align: left; padding: 9px 12px; font-size: 14px; }"));

    // An empty id keeps the manual button out of m_botoes, so atualizarBotoes never disables it.
    agbManual = criarBotao(QStringLiteral("  Manual do Usuário"), "agbManual", {});
    agbBackup = criarBotao(QStringLiteral("  Backup de Dados"), "agbBackup", kBackup);
    agbPerfil = criarBotao(QStringLiteral("  Perfil de Usuário"), "agbPerfil", kEmpresa);
    // The tip becomes the "hint" property, which atualizarBotoes later reuses to rebuild the
    // tooltip.
    agbRede = criarBotao(QStringLiteral("  Configurações de Rede"), "agbRede", kRede,
                         QStringLiteral("Localização da base de dados"));
    agbFirebird = criarBotao(QStringLiteral("  Servidor Firebird"), "agbFirebird", kFirebird,
                             QStringLiteral("Configurar Servidor de Banco de Dados"));
    agbConfig = criarBotao(QStringLiteral("  Configurações"), "agbConfig", kConfiguracoes);
    agbManutencao = criarBotao(QStringLiteral("  Manutenção de Dados"), "agbManutencao", kManutencaoDados);
    agbSobre = criarBotao(QStringLiteral("  Sobre o Programa"), "agbSobre", kSobre);
    agbItens = criarBotao(QStringLiteral("  Tabela de Itens (Produtos e Serviços)"), "agbItens", kItens);
    agbAtendentes = criarBotao(QStringLiteral("  Tabela de Atendentes / Vendedores"), "agbAtendentes", kAtendentes);
    agbGrupos = criarBotao(QStringLiteral("  Tabela de Grupos"), "agbGrupos", kGrupos);
    agbContratos = criarBotao(QStringLiteral("  Contratos"), "agbContratos", kContratos);

    auto* coluna = new QWidget(this);
    auto* l = new QVBoxLayout(coluna);
    l->setSpacing(6);
    auto* titulo = new QLabel(QStringLiteral("Opções"), coluna);
    QFont f = titulo->font();
    f.setPointSize(f.pointSize() + 6);
    f.setBold(true);
    titulo->setFont(f);
    l->addWidget(titulo);
    l->addWidget(agbManual);
    l->addWidget(agbBackup);
    l->addWidget(agbPerfil);
    auto* rede = new QHBoxLayout;
    rede->addWidget(agbRede);
    rede->addWidget(agbFirebird);
    l->addLayout(rede);
    for (QPushButton* b : {agbConfig, agbManutencao, agbSobre, agbItens, agbAtendentes, agbGrupos, agbContratos})
        l->addWidget(b);
    l->addStretch();
    // Together with the stretch added to raiz, the width limit keeps the column on the left of a
    // wide page.
    coluna->setMaximumWidth(620);

    auto* raiz = new QHBoxLayout(this);
    raiz->addWidget(coluna, 1);
    raiz->addStretch();

    connect(agbManual, &QPushButton::clicked, this, &TFormOpcoes::agbManualClick);
    connect(agbRede, &QPushButton::clicked, this, &TFormOpcoes::agbRedeClick);
    connect(agbManutencao, &QPushButton::clicked, this, &TFormOpcoes::agbManutencaoClick);
    connect(agbContratos, &QPushButton::clicked, this,
            [this] { AbrirJanela(kContratos, QStringLiteral("Cadastro de Contratos")); });
    // The id is copied into `i` and captured by value, so each lambda opens its own window.
    for (auto [id, b] : {std::pair{kBackup, agbBackup}, std::pair{kEmpresa, agbPerfil}, std::pair{kFirebird, agbFirebird},
                         std::pair{kConfiguracoes, agbConfig}, std::pair{kSobre, agbSobre}, std::pair{kItens, agbItens},
                         std::pair{kAtendentes, agbAtendentes}, std::pair{kGrupos, agbGrupos}}) {
        const QString i = id;
        connect(b, &QPushButton::clicked, this, [this, i] {
            AbrirJanela(i);
            // The server window may have switched the program to another database.
            if (i == kFirebird && m_ctx.navegacao)
                m_ctx.navegacao->atualizarStatusBanco();
        });
    }

    // Without a navigation, the buttons keep the state computed once below.
    if (m_ctx.navegacao)
        connect(m_ctx.navegacao, &Navegacao::disponibilidadeMudou, this, &TFormOpcoes::atualizarBotoes);
    atualizarBotoes();
    // The page sees its keys before its buttons do.
    qApp->installEventFilter(this);
}

TFormOpcoes::~TFormOpcoes() { qApp->removeEventFilter(this); }

// Creates a button on the page and registers it under `id` only when the id is non-empty. The tip
// goes into both the "hint" property and the tooltip, because the tooltip is overwritten when the
// window is unavailable.
QPushButton* TFormOpcoes::criarBotao(const QString& legenda, const char* nome, const QString& id, const QString& dica)
{
    auto* b = new QPushButton(legenda, this);
    b->setObjectName(QLatin1String(nome));
    b->setCursor(Qt::PointingHandCursor);
    b->setAutoDefault(false);
    b->setProperty("hint", dica);
    b->setToolTip(dica);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    if (!id.isEmpty())
        m_botoes.insert(id, b);
    return b;
}

// A window without a screen keeps its button visible but disabled, saying so.
void TFormOpcoes::atualizarBotoes()
{
    for (auto it = m_botoes.cbegin(); it != m_botoes.cend(); ++it) {
        QPushButton* b = it.value();
        const bool ok = TelaDisponivel(m_ctx, it.key());
        b->setEnabled(ok);
        const QString dica = b->property("hint").toString();
        // Example: with hint "Localização da base de dados" and no screen, the tooltip becomes
        // that hint, a line break, then TextoTelaIndisponivel(). With no hint, it is that text
        // alone.
        b->setToolTip(ok ? dica : (dica.isEmpty() ? TextoTelaIndisponivel() : dica + QLatin1Char('\n') + TextoTelaIndisponivel()));
    }
}

bool TFormOpcoes::AbrirJanela(const QString& id, const QString& titulo)
{
    if (!TelaDisponivel(m_ctx, id))
        return false;
    QVariantMap argumentos;
    // The caption enters the arguments only when one is given; otherwise the window keeps its own
    // caption.
    if (!titulo.isEmpty())
        argumentos.insert(Argumento::Titulo, titulo);
    AbrirTela(m_ctx, id, argumentos, this);
    return true;
}

void TFormOpcoes::agbManualClick() { AbrirManual(); }

void TFormOpcoes::agbRedeClick()
{
    // ConfigurarRede gets a callback that opens the rede window. Afterwards the database status is
    // refreshed, as it is after the server window.
    ConfigurarRede(m_ctx.dm, [this] { AbrirJanela(kRede); });
    if (m_ctx.navegacao)
        m_ctx.navegacao->atualizarStatusBanco();
}

void TFormOpcoes::agbManutencaoClick()
{
    // Without a screen, not even the warning is shown.
    if (!TelaDisponivel(m_ctx, kManutencaoDados))
        return;
    // A warning box: "OK" only.
    Msg().mostrar({TipoMensagem::Aviso, QStringLiteral("Manutenção de dados"), TextoAvisoManutencaoDados(), {}, 0});
    AbrirJanela(kManutencaoDados);
}

int TFormOpcoes::AtalhoManutencao(const QKeyEvent& e)
{
    // Only these four modifiers count, and exactly Ctrl+Shift is required: Ctrl+Shift+Alt+4 gives
    // 0.
    const Qt::KeyboardModifiers m = e.modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
    if (m != (Qt::ControlModifier | Qt::ShiftModifier))
        return 0;
    if (ehTecla(e, kTecla4, {Qt::Key_4, Qt::Key_Dollar}, QStringLiteral("4$")))
        return 1;
    if (ehTecla(e, kTecla6, {Qt::Key_6, Qt::Key_AsciiCircum, Qt::Key_Dead_Circumflex, Qt::Key_Dead_Diaeresis},
                QStringLiteral("6^\u00a8")))
        return 2;
    return 0;
}

bool TFormOpcoes::eventFilter(QObject* alvo, QEvent* e)
{
    // The filter sees key presses for every widget of the application, so all others are let
    // through.
    if (e->type() != QEvent::KeyPress || !alvo->isWidgetType() || !isVisible())
        return false;
    // Only keys typed on this page: not on other pages, nor in a window opened from here.
    auto* w = static_cast<QWidget*>(alvo);
    // Windows opened from this page are not its descendants, so their keys fail this test.
    if (w != this && !isAncestorOf(w))
        return false;
    const int atalho = AtalhoManutencao(*static_cast<QKeyEvent*>(e));
    if (atalho == 0)
        return false;
    AbrirJanela(atalho == 1 ? kManutencaoFB : kManutencaoSQLite);
    // Returning true consumes the key, so the focused button never receives it.
    return true;
}

void TFormOpcoes::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // The page has the focus as soon as it shows, so its keys work at once.
    if (!isAncestorOf(QApplication::focusWidget()))
        agbManual->setFocus(Qt::OtherFocusReason);
}
