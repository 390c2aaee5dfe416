/*
 * Implements the modal transfer window, which runs a synchronisation server for the app while it
 * is open and shows its traffic in three logs. The constructor sets the "sinc" work mode, builds
 * the title bar, a Sincronia tab and a disabled Transferência tab, creates a LogSincronia and a
 * ServidorSincronia on the chosen port, and starts the server at once through btnAtivarClick.
 * Server threads report lines through the log's listener; each line is queued to the window's
 * thread and routed by channel in receberLinha. Stopping, whether by button, by closing or by
 * destruction, goes through btnPararClick, which also writes logs_server.txt. Once the window is
 * shown with a running server, verificarIdentificadores asks a single time whether records lacking
 * an identifier should get one.
 */
#include "sync/ui/uTransferencia.h"
#include "app/ui/Ladrilho.h"
#include "app/ui/RegistroTelas.h"
#include "common/Formatos.h"
#include "common/FuncoesSistema.h"
#include "common/Mensagens.h"
#include "common/PastaPrograma.h"
#include "data/Conexao.h"
#include "data/ModoTrabalho.h"
#include "sync/ServerUtils.h"
#include "sync/ServidorSincronia.h"

#include <QApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSplitter>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

VELORA_REGISTRAR_MODAL("transferencia", TFormTransferencia);

static void garantirRecursosTransferencia()
{
    // The icons live in velora_gui, a static library: without this the linker may drop them.
    static const bool pronto = [] {
        // The static local runs this lambda only on the first call, and C++ makes that
        // initialisation happen once even if two threads reach it together.
        Q_INIT_RESOURCE(transferencia);
        return true;
    }();
    // pronto exists only to hold the one-time call; this silences the unused-variable warning.
    Q_UNUSED(pronto);
}

namespace {

// The two waiting texts differ in case: the capitalised one appears only after the constructor's
// automatic start, the other after a manual Ativar.
const QString kAguardandoInicial = QStringLiteral("Aguardando Requisições...");
const QString kAguardando = QStringLiteral("Aguardando requisições...");
const QString kParado = QStringLiteral("Servidor parado.");

const QString kInfoSync = QStringLiteral(
    "Esta rotina recebe e envia dados entre o Servidor e os aplicativos conectados, mantendo os bancos de dados com "
    "informações sincronizadas. A solicitação de sincronia com o Servidor deve ser feita através do aplicativo.\r\n"
    "ATENÇÃO: cada aplicativo - instalado em diferentes aparelhos - deverá possuir um número único para "
    "identificação junto ao Servidor.  O número do Servidor é sempre 1 (um). Acesse o manual para mais informações.");

// The manuals page named at the end of the manual question; to be confirmed with the maker.
const QString kEnderecoManuais = QStringLiteral("https://www.velora.com.br/manuais");

// Stored texts break lines with "\r\n" or "\r"; a label or view wants "\n".
QString paraTela(QString t)
{
    // "\r\n" must be replaced first: replacing "\r" first would turn "a\r\nb" into "a\n\nb", with
    // two breaks instead of one.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

QPushButton* botao(const QString& texto, const QString& icone, const QString& nome, QWidget* pai)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(nome);
    b->setCursor(Qt::PointingHandCursor);
    // With autoDefault off, Enter in the dialog does not press whichever button has focus.
    b->setAutoDefault(false);
    if (!icone.isEmpty()) {
        // The SVG is rendered at the parent's device pixel ratio so the 18×18 icon stays sharp on
        // high-density screens; pai must not be null here.
        b->setIcon(QIcon(PixmapSvg(icone, QSize(18, 18), pai->devicePixelRatioF())));
        b->setIconSize(QSize(18, 18));
    }
    return b;
}

QLabel* rotulo(const QString& texto, const QString& nome, QWidget* pai)
{
    auto* l = new QLabel(texto, pai);
    l->setObjectName(nome);
    // Plain text, so a "<" in server or log text is never read as markup.
    l->setTextFormat(Qt::PlainText);
    return l;
}

QPlainTextEdit* visaoLog(const QString& nome, QWidget* pai)
{
    auto* m = new QPlainTextEdit(pai);
    m->setObjectName(nome);
    m->setReadOnly(true);
    // NoWrap keeps each log line on one row; long requests scroll sideways instead of breaking.
    m->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The "log" property is what the stylesheet's QPlainTextEdit[log="true"] rule matches.
    m->setProperty("log", true);
    return m;
}

QWidget* quadroLog(const QString& titulo, QPlainTextEdit* visao, QWidget* pai)
{
    auto* q = new QWidget(pai);
    auto* l = new QVBoxLayout(q);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(4);
    // The title's name derives from the view's, e.g. "memoReq" gives "memoReqTitulo".
    auto* lb = rotulo(titulo, visao->objectName() + QStringLiteral("Titulo"), q);
    // Matches the stylesheet's QLabel[tituloLog="true"] rule.
    lb->setProperty("tituloLog", true);
    l->addWidget(lb);
    l->addWidget(visao, 1);
    return q;
}

} // namespace

// A negative porta falls back to portaPadrao at construction, e.g. -1 with portaPadrao 8080 gives
// 8080; 0 is kept as given. m_log exists before the body, which hands it to the listener and the
// server.
TFormTransferencia::TFormTransferencia(QWidget* pai, int porta)
    : QDialog(pai), m_porta(porta < 0 ? portaPadrao : porta), m_log(std::make_unique<LogSincronia>())
{
    // The record rules keep the identifiers the app sends while this window exists.
    DefinirModoTrabalho(QStringLiteral("sinc"));
    GarantirRecursos();
    garantirRecursosTransferencia();

    setObjectName(QStringLiteral("FormTransferencia"));
    setWindowTitle(QStringLiteral("Transferência"));
    setWindowIcon(QIcon(PixmapSvg(QStringLiteral(":/velora/icones/transferir-menu.svg"), QSize(64, 64))));
    resize(1000, 680);
    setMinimumSize(820, 560);
    // The rules key on the object names set below and on the dynamic properties ativo, legenda,
    // tituloLog and log; renaming a widget or a property drops its styling without any error.
    setStyleSheet(QStringLiteral(
        "#FormTransferencia { background: #F3F8FC; }"
        "#barraTitulo { background: #027DC8; }"
        "#blocoTitulo { background: #02518F; }"
        "#barraTitulo QLabel { color: white; }"
        "#lbTitulo { font-size: 24px; font-weight: bold; }"
        "#lblData, #lblClock { font-size: 15px; font-weight: bold; }"
        "#pcTransferencia::pane { border: none; background: white; }"
        "#pcTransferencia > QTabBar::tab { background: #B7E0FF; color: #02518F; font-weight: bold; font-size: 14px;"
        "  padding: 9px 0; margin-right: 2px; border: none; }"
        "#pcTransferencia > QTabBar::tab:selected { background: white; color: #027DC8; border-top: 3px solid #027DC8; }"
        "#pcTransferencia > QTabBar::tab:disabled { background: #E1E8EE; color: #90A4AE; }"
        "#abaSincronia { background: white; }"
        "#lbTituloSinc { color: #02518F; font-size: 20px; font-weight: bold; }"
        "#lbBeta { background: #FF7043; color: white; font-weight: bold; font-size: 11px; border-radius: 9px;"
        "  padding: 1px 9px; }"
        "#lbInfoSync { background: rgba(2,125,200,0.07); color: #37474F; font-size: 13px; border-radius: 8px;"
        "  padding: 10px 14px; }"
        "#painelStatus { background: #B7E0FF; border-radius: 10px; }"
        "#painelStatus QLabel { color: #02518F; }"
        "#lbStatusServidor { font-size: 13px; font-weight: bold; letter-spacing: 1px; }"
        "#txtInfoLabel { font-size: 14px; font-weight: bold; background: white; border-radius: 6px; padding: 8px 4px; }"
        "#txtInfoLabel[ativo=\"true\"] { color: #00B400; }"
        "#txtInfoLabel[ativo=\"false\"] { color: #800000; }"
        "#lbIp { font-size: 22px; font-weight: bold; }"
        "#lbPorta, #lbIdServidor { font-size: 15px; font-weight: bold; }"
        "QLabel[legenda=\"true\"] { font-size: 12px; color: #37474F; }"
        "QLabel[tituloLog=\"true\"] { color: #02518F; font-size: 13px; font-weight: bold; }"
        "QPlainTextEdit[log=\"true\"] { background: #FAFCFE; border: 1px solid #C9D8E4; border-radius: 4px;"
        "  font-family: monospace; font-size: 12px; color: #263238; }"
        "#painelStatus QPushButton { background: #0277BD; color: white; border: none; border-radius: 4px;"
        "  font-size: 13px; font-weight: bold; padding: 8px 12px; text-align: left; }"
        "#painelStatus QPushButton:hover { background: #00BCF2; }"
        "#painelStatus QPushButton:pressed { background: #74A3B0; }"
        "#painelStatus QPushButton:disabled { background: #90A4AE; color: #ECEFF1; }"
        "#btnAtivar { background: #039BE5; }"
        "#sbAjuda { background: white; color: #02518F; border: 1px solid #0277BD; }"
        "#painelStatus #sbAjuda { background: white; color: #02518F; }"
        "#painelStatus #sbAjuda:hover { background: #DCEBF7; }"
        "#rodape { background: #F3F8FC; border-top: 1px solid #D6E4EF; }"
        "#agbFechar { border: none; color: #02518F; font-size: 13px; font-weight: bold; padding: 4px 14px; }"
        "#agbFechar:hover { background: #DCEBF7; border-radius: 4px; }"));

    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);
    raiz->addWidget(criarTitulo());

    pcTransferencia = new QTabWidget(this);
    pcTransferencia->setObjectName(QStringLiteral("pcTransferencia"));
    pcTransferencia->setDocumentMode(true);
    pcTransferencia->addTab(criarAbaSincronia(), QStringLiteral(" Sincronia "));
    // The file transfer with the app comes in a later version: visible, but plainly not usable.
    auto* abaArquivo = new QWidget(pcTransferencia);
    abaArquivo->setObjectName(QStringLiteral("abaTransferencia"));
    const int i = pcTransferencia->addTab(abaArquivo, QStringLiteral(" Transferência "));
    // The tab stays in the bar but cannot be selected.
    pcTransferencia->setTabEnabled(i, false);
    pcTransferencia->setTabToolTip(i, TextoTelaIndisponivel());
    raiz->addWidget(pcTransferencia, 1);
    raiz->addWidget(criarRodape());

    m_relogio = new QTimer(this);
    m_relogio->setInterval(1000);
    connect(m_relogio, &QTimer::timeout, this, &TFormTransferencia::atualizarRelogio);
    m_relogio->start();
    // The timer fires every 1000 ms; calling atualizarRelogio here fills the labels before the
    // first tick.
    atualizarRelogio();

    const QString ip = IPLocal();
    // An empty address from IPLocal shows "(sem rede local)" instead of a blank field.
    lbIp->setText(ip.isEmpty() ? QStringLiteral("(sem rede local)") : ip);
    // The resolved port is shown, so -1 never appears.
    lbPorta->setText(QString::number(m_porta));

    // Lines come from the server's threads: each is handed to this window's thread. The server is stopped
    // (its threads joined) before the listener goes, so no call outlives the window.
    m_ouvinte = m_log->AdicionarOuvinte([this](CanalLog canal, const QString& linha) {
        // canal and linha are captured by value, so the queued call does not depend on the server
        // thread's copies.
        QMetaObject::invokeMethod(this, [this, canal, linha] { receberLinha(canal, linha); }, Qt::QueuedConnection);
    });

    ConfigServidorSincronia config;
    config.porta = m_porta;
    // The server writes through the raw m_log pointer; the destructor resets m_servidor before
    // removing the listener, so that pointer is valid for the server's whole life.
    m_servidor = std::make_unique<ServidorSincronia>(m_log.get(), config);
    // The parameters are set before the first start, so Iniciar runs with them.
    m_servidor->DefinirParametros(TServerParams::LerConfiguracao());
    // Only logged: the server still starts.
    if (m_servidor->Parametros().HasAuthentication && m_servidor->Parametros().UserName.isEmpty())
        m_log->Adicionar(CanalLog::Erros, QStringLiteral("Autenticação ligada sem usuário em rede.ini: todas as requisições serão recusadas."));

    // Begins in the stopped look, so the label and buttons are right even if the start below
    // fails.
    mostrarEstado(false);
    // Starts the server right away; a failure shows its error box during construction, before the
    // window is on screen.
    btnAtivarClick();
    // Replaces the kAguardando text btnAtivarClick has just set with the initial wording.
    if (m_servidor->Ativo())
        txtInfoLabel->setText(kAguardandoInicial);
}

TFormTransferencia::~TFormTransferencia()
{
    // Stops first, so the logs are saved and the server's threads end before the server object is
    // destroyed.
    if (ServidorAtivo())
        btnPararClick();
    m_servidor.reset();
    // Removed only once the server is gone, so no server thread can still call the listener.
    m_log->RemoverOuvinte(m_ouvinte);
    // Clearing the mode ends the "sinc" mode set in the constructor.
    DefinirModoTrabalho(QString());
}

// m_servidor is null only after the destructor resets it; this test covers that moment too.
bool TFormTransferencia::ServidorAtivo() const { return m_servidor && m_servidor->Ativo(); }

QString TFormTransferencia::ArquivoLogs() { return PastaPrograma() + QStringLiteral("logs_server.txt"); }

void TFormTransferencia::done(int r)
{
    // Fechar's accept, Esc and the window's close button all end here, so the server stops and the
    // logs are saved before the dialog hides.
    if (ServidorAtivo())
        btnPararClick();
    QDialog::done(r);
}

QWidget* TFormTransferencia::criarTitulo()
{
    auto* barra = new QWidget(this);
    barra->setObjectName(QStringLiteral("barraTitulo"));
    barra->setAttribute(Qt::WA_StyledBackground);
    barra->setFixedHeight(56);
    auto* l = new QHBoxLayout(barra);
    l->setContentsMargins(0, 0, 18, 0);
    l->setSpacing(10);

    auto* bloco = new QWidget(barra);
    bloco->setObjectName(QStringLiteral("blocoTitulo"));
    bloco->setAttribute(Qt::WA_StyledBackground);
    auto* lb = new QHBoxLayout(bloco);
    lb->setContentsMargins(18, 0, 22, 0);
    lb->setSpacing(12);
    auto* icone = new QLabel(bloco);
    icone->setPixmap(PixmapSvg(QStringLiteral(":/velora/icones/transferir.svg"), QSize(34, 34), devicePixelRatioF()));
    lb->addWidget(icone);
    lb->addWidget(rotulo(QStringLiteral("Transferência"), QStringLiteral("lbTitulo"), bloco));
    l->addWidget(bloco);
    l->addStretch(1);

    auto* relogio = new QLabel(barra);
    relogio->setPixmap(PixmapSvg(QStringLiteral(":/transferencia/icones/relogio.svg"), QSize(20, 20), devicePixelRatioF()));
    lblData = rotulo(QString(), QStringLiteral("lblData"), barra);
    lblClock = rotulo(QString(), QStringLiteral("lblClock"), barra);
    l->addWidget(lblData);
    l->addSpacing(8);
    l->addWidget(relogio);
    l->addWidget(lblClock);
    return barra;
}

QWidget* TFormTransferencia::criarAbaSincronia()
{
    auto* aba = new QWidget(this);
    aba->setObjectName(QStringLiteral("abaSincronia"));
    aba->setAttribute(Qt::WA_StyledBackground);
    auto* l = new QVBoxLayout(aba);
    l->setContentsMargins(18, 14, 18, 14);
    l->setSpacing(10);

    auto* cab = new QHBoxLayout;
    cab->setSpacing(10);
    cab->addWidget(rotulo(QStringLiteral("Sincronização de Dados - Servidor"), QStringLiteral("lbTituloSinc"), aba));
    lbBeta = rotulo(QStringLiteral("Beta"), QStringLiteral("lbBeta"), aba);
    lbBeta->setToolTip(QStringLiteral("Opção em fase de TESTES.\r\nDúvidas? Consulte nosso suporte."));
    lbBeta->setFixedHeight(18);
    cab->addWidget(lbBeta, 0, Qt::AlignVCenter);
    cab->addStretch(1);
    l->addLayout(cab);

    // kInfoSync breaks lines with "\r\n"; paraTela converts them before display.
    lbInfoSync = rotulo(paraTela(kInfoSync), QStringLiteral("lbInfoSync"), aba);
    lbInfoSync->setWordWrap(true);
    l->addWidget(lbInfoSync);

    auto* corpo = new QHBoxLayout;
    corpo->setSpacing(14);

    // Status column: state, address, device number and the commands.
    auto* status = new QWidget(aba);
    status->setObjectName(QStringLiteral("painelStatus"));
    status->setAttribute(Qt::WA_StyledBackground);
    // A fixed 270 px column; the logs take the remaining width through the stretch given to them
    // in corpo.
    status->setFixedWidth(270);
    auto* s = new QVBoxLayout(status);
    s->setContentsMargins(14, 14, 14, 14);
    s->setSpacing(6);
    auto* titulo = rotulo(QStringLiteral("[ STATUS DO SERVIDOR ]"), QStringLiteral("lbStatusServidor"), status);
    titulo->setAlignment(Qt::AlignCenter);
    s->addWidget(titulo);
    txtInfoLabel = rotulo(QString(), QStringLiteral("txtInfoLabel"), status);
    txtInfoLabel->setAlignment(Qt::AlignCenter);
    txtInfoLabel->setWordWrap(true);
    s->addWidget(txtInfoLabel);
    s->addSpacing(8);

    auto legenda = [status](const QString& t) {
        auto* lb = rotulo(t, QString(), status);
        lb->setProperty("legenda", true);
        return lb;
    };
    s->addWidget(legenda(QStringLiteral("IP do Servidor de Sincronia:")));
    lbIp = rotulo(QString(), QStringLiteral("lbIp"), status);
    lbIp->setTextInteractionFlags(Qt::TextSelectableByMouse);
    s->addWidget(lbIp);
    auto* linhaPorta = new QHBoxLayout;
    linhaPorta->addWidget(legenda(QStringLiteral("Porta:")));
    lbPorta = rotulo(QString(), QStringLiteral("lbPorta"), status);
    linhaPorta->addWidget(lbPorta);
    linhaPorta->addStretch(1);
    s->addLayout(linhaPorta);
    auto* linhaId = new QHBoxLayout;
    linhaId->addWidget(legenda(QStringLiteral("ID Único do Dispositivo (Servidor) :")));
    // Always "1": the server's device number, as kInfoSync tells the user.
    lbIdServidor = rotulo(QStringLiteral("1"), QStringLiteral("lbIdServidor"), status);
    linhaId->addWidget(lbIdServidor);
    linhaId->addStretch(1);
    s->addLayout(linhaId);
    s->addStretch(1);

    // These icons use the :/transferencia prefix, which garantirRecursosTransferencia has
    // registered earlier in the constructor.
    btnAtivar = botao(QStringLiteral("Ativar"), QStringLiteral(":/transferencia/icones/ativar.svg"), QStringLiteral("btnAtivar"), status);
    btnParar = botao(QStringLiteral("Parar"), QStringLiteral(":/transferencia/icones/parar.svg"), QStringLiteral("btnParar"), status);
    bbGravarLogs = botao(QStringLiteral("Gravar Logs"), QStringLiteral(":/transferencia/icones/gravar.svg"), QStringLiteral("bbGravarLogs"), status);
    sbAjuda = botao(QStringLiteral("Manual"), QStringLiteral(":/transferencia/icones/manual.svg"), QStringLiteral("sbAjuda"), status);
    auto* linhaBotoes = new QHBoxLayout;
    linhaBotoes->setSpacing(6);
    linhaBotoes->addWidget(btnAtivar);
    linhaBotoes->addWidget(btnParar);
    s->addLayout(linhaBotoes);
    s->addWidget(bbGravarLogs);
    s->addWidget(sbAjuda);
    connect(btnAtivar, &QPushButton::clicked, this, &TFormTransferencia::btnAtivarClick);
    connect(btnParar, &QPushButton::clicked, this, &TFormTransferencia::btnPararClick);
    connect(bbGravarLogs, &QPushButton::clicked, this, &TFormTransferencia::bbGravarLogsClick);
    connect(sbAjuda, &QPushButton::clicked, this, &TFormTransferencia::sbAjudaClick);
    corpo->addWidget(status);

    // The three logs: requests and responses side by side, the application log below.
    memoReq = visaoLog(QStringLiteral("memoReq"), aba);
    memoResp = visaoLog(QStringLiteral("memoResp"), aba);
    logApp = visaoLog(QStringLiteral("logApp"), aba);
    auto* topo = new QSplitter(Qt::Horizontal, aba);
    topo->addWidget(quadroLog(QStringLiteral("Requisições"), memoReq, topo));
    topo->addWidget(quadroLog(QStringLiteral("Respostas"), memoResp, topo));
    // Panes cannot be dragged shut, so no log disappears by accident.
    topo->setChildrenCollapsible(false);
    auto* logs = new QSplitter(Qt::Vertical, aba);
    logs->addWidget(topo);
    logs->addWidget(quadroLog(QStringLiteral("Log da aplicação"), logApp, logs));
    logs->setChildrenCollapsible(false);
    // When the window resizes, vertical space is split 3:2 between the request/response row and
    // the application log.
    logs->setStretchFactor(0, 3);
    logs->setStretchFactor(1, 2);
    corpo->addWidget(logs, 1);

    l->addLayout(corpo, 1);
    return aba;
}

QWidget* TFormTransferencia::criarRodape()
{
    auto* rodape = new QWidget(this);
    rodape->setObjectName(QStringLiteral("rodape"));
    rodape->setAttribute(Qt::WA_StyledBackground);
    auto* l = new QHBoxLayout(rodape);
    l->setContentsMargins(8, 4, 12, 4);
    l->addStretch();
    agbFechar = botao(QStringLiteral("Fechar"), QStringLiteral(":/velora/icones/sair.svg"), QStringLiteral("agbFechar"), rodape);
    agbFechar->setFlat(true);
    // Fechar accepts; done still stops the server before the dialog closes.
    connect(agbFechar, &QPushButton::clicked, this, &QDialog::accept);
    l->addWidget(agbFechar);
    return rodape;
}

void TFormTransferencia::btnAtivarClick()
{
    // A click while the server runs does nothing.
    if (ServidorAtivo())
        return;
    QString erro;
    bool ok;
    {
        // Opening the server's own database connection may take a moment.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        ok = m_servidor->Iniciar(&erro);
        QApplication::restoreOverrideCursor();
    }
    // The state is shown before any message box, so the buttons already reflect the result while
    // the error is on screen.
    mostrarEstado(ok);
    if (ok) {
        // The constructor replaces this with kAguardandoInicial on its own first start.
        txtInfoLabel->setText(kAguardando);
        // Not checked when the window was shown (the server was down then): check now.
        if (isVisible() && !m_identificadoresVerificados)
            QTimer::singleShot(0, this, &TFormTransferencia::verificarIdentificadores);
        return;
    }
    // The error reaches both the log, where logApp shows it prefixed "Erro: ", and a message box
    // that invites another try.
    m_log->Adicionar(CanalLog::Erros, erro);
    Msg().erro(QStringLiteral("O servidor de sincronia não foi iniciado.\r%1\r\rResolva o problema e clique em \"Ativar\" "
                              "para tentar novamente.").arg(erro));
}

void TFormTransferencia::btnPararClick()
{
    if (!ServidorAtivo())
        return;
    m_servidor->Parar();
    // The stopped look is set before the logs are written.
    mostrarEstado(false);
    // Stopping saves the logs; a failure to save must not keep the server from stopping.
    m_log->GravarLogs(ArquivoLogs());
}

void TFormTransferencia::bbGravarLogsClick()
{
    // When LinhasAplicacaoEErros() is empty the click does nothing and shows no message.
    if (m_log->LinhasAplicacaoEErros().isEmpty())
        return;
    const QString arquivo = ArquivoLogs();
    // Unlike stopping, a failed save here is reported to the user.
    if (!m_log->GravarLogs(arquivo)) {
        Msg().erro(QStringLiteral("Não foi possível gravar o arquivo de logs:\r%1").arg(arquivo));
        return;
    }
    Msg().notificar(QStringLiteral("Logs gravados em %1").arg(arquivo));
}

void TFormTransferencia::sbAjudaClick()
{
    const QString texto = QStringLiteral(
        "Para a visualização e impressão dos nossos manuais é necessário\rque o ADOBE READER esteja instalado em seu micro.\r\r"
        "Caso não tenha este programa instalado, acesse o link abaixo\re faça o download e a instalação do programa:\r\r")
        + kEnderecoManuais;
    // Only Cancelar stops here; any other answer goes on to open the manual.
    if (MensagemBotoes(texto, TipoMensagem::Confirmacao, {BotaoMensagem::Ok, BotaoMensagem::Cancelar}, {})
        == BotaoMensagem::Cancelar)
        return;
    // The manual is expected in the program folder; a missing file is reported with its full path.
    const QString manual = PastaPrograma() + QStringLiteral("kvg_windows.pdf");
    if (!QFileInfo::exists(manual)) {
        Msg().erro(QStringLiteral("O manual não foi encontrado:\r%1").arg(manual));
        return;
    }
    AbrirURL(manual);
}

void TFormTransferencia::receberLinha(CanalLog canal, const QString& linha)
{
    // Line breaks are normalised before appending; errors share logApp with the application lines,
    // told apart by the "Erro: " prefix.
    const QString t = paraTela(linha);
    switch (canal) {
    case CanalLog::Requisicoes: memoReq->appendPlainText(t); break;
    case CanalLog::Respostas: memoResp->appendPlainText(t); break;
    case CanalLog::Aplicacao: logApp->appendPlainText(t); break;
    case CanalLog::Erros: logApp->appendPlainText(QStringLiteral("Erro: ") + t); break;
    }
}

void TFormTransferencia::mostrarEstado(bool ativo)
{
    // Only the stopped state writes a text here; the callers set the running text, e.g.
    // kAguardando in btnAtivarClick.
    if (!ativo)
        txtInfoLabel->setText(kParado);
    txtInfoLabel->setProperty("ativo", ativo);
    // Polishing again makes the stylesheet re-evaluate the [ativo] selectors; changing the
    // property alone does not restyle the label.
    txtInfoLabel->style()->unpolish(txtInfoLabel);
    txtInfoLabel->style()->polish(txtInfoLabel);
    btnAtivar->setEnabled(!ativo);
    btnParar->setEnabled(ativo);
}

void TFormTransferencia::atualizarRelogio()
{
    const QDateTime agora = QDateTime::currentDateTime();
    // Date and time are formatted with FormatoData and FormatoHora.
    lblData->setText(agora.date().toString(FormatoData()));
    lblClock->setText(agora.time().toString(FormatoHora()));
}

void TFormTransferencia::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Asked once the window is on screen, not before it appears.
    if (!m_identificadoresVerificados)
        QTimer::singleShot(0, this, &TFormTransferencia::verificarIdentificadores);
}

void TFormTransferencia::verificarIdentificadores()
{
    // The check runs on the server's connection, so it waits for a running server.
    if (m_identificadoresVerificados || !ServidorAtivo())
        return;
    // The flag is set before anything can throw or ask, so the question comes at most once per
    // window, even after an error or a "Não".
    m_identificadoresVerificados = true;
    try {
        if (!m_servidor->FaltaGUID())
            return;
        if (MensagemBotoes(QStringLiteral("Existem registros sem o IDENTIFICADOR!\rDeseja atualizar os registros?"),
                           TipoMensagem::Aviso, {BotaoMensagem::Sim, BotaoMensagem::Nao}, {})
            != BotaoMensagem::Sim)
            return;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The guard restores the cursor even when PreencheGUID throws.
        const auto restaurar = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        m_servidor->PreencheGUID();
        m_log->Adicionar(CanalLog::Aplicacao, QStringLiteral("Registros sem IDENTIFICADOR receberam um novo ID Único."));
    } catch (const ErroBanco& e) {
        m_log->Adicionar(CanalLog::Erros, e.mensagem);
        Msg().erro(QStringLiteral("Não foi possível atualizar os registros sem IDENTIFICADOR:\r%1").arg(e.mensagem));
    } catch (const ErroServidor& e) {
        m_log->Adicionar(CanalLog::Erros, e.mensagem);
    }
}

void TFormTransferencia::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    // Tabs share the width of the page control equally.
    const int n = qMax(1, pcTransferencia->count());
    pcTransferencia->tabBar()->setStyleSheet(
        QStringLiteral("QTabBar::tab { width: %1px; }").arg(qMax(60, pcTransferencia->width() / n - 2)));
}
