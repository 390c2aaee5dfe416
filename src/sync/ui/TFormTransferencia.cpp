/*
 * Builds the transfer dialog: a title bar with date and clock, a tab control holding the
 * synchronisation page and the FTP page, and a footer with Fechar. The constructor sends both
 * pages' manual requests to one slot, shows the local address on both pages and starts the server.
 * done() ends the FTP session, stops the server and saves the window state before the dialog
 * closes. A one-second timer refreshes the clock, and showEvent queues the identifier check for
 * when the window is up.
 */
#include "sync/ui/TFormTransferencia.h"
#include "common/ui/ContextoTela.h"
#include "common/ui/ImagemSvg.h"
#include "common/Formatos.h"
#include "common/FuncoesSistema.h"
#include "common/Manual.h"
#include "common/Mensagens.h"
#include "common/PastaPrograma.h"
#include "common/ui/EstadoJanela.h"
#include "common/ui/Widgets.h"
#include "sync/ui/PaginaFtp.h"
#include "sync/ui/PaginaSincronia.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

// The lambda runs only on the first call; later calls just read the initialised static flag.
static void garantirRecursosTransferencia()
{
    // The icons live in velora_gui, a static library: without this the linker may drop them.
    static const bool pronto = [] {
        Q_INIT_RESOURCE(transferencia);
        return true;
    }();
    Q_UNUSED(pronto);
}

namespace {

// The manuals page named at the end of the manual question; to be confirmed with the maker.

// Normal or maximised as it was last closed (the state only, in the client form's section).
const EstadoJanela kJanelaTransferencia{QStringLiteral("TelaCadastro")};

} // namespace

// Delegates with a default-built ContextoTela, which supplies the data modules given to both
// pages.
TFormTransferencia::TFormTransferencia(QWidget* pai, int porta) : TFormTransferencia(ContextoTela{}, pai, porta) {}

// A negative port selects portaPadrao, e.g. -1 gives the default port while 8080 is kept as given.
TFormTransferencia::TFormTransferencia(const ContextoTela& contexto, QWidget* pai, int porta)
    : QDialog(pai), m_porta(porta < 0 ? portaPadrao : porta)
{
    garantirRecursosTransferencia();

    setObjectName(QStringLiteral("FormTransferencia"));
    setWindowTitle(QStringLiteral("Transferência"));
    setWindowIcon(QIcon(PixmapSvg(QStringLiteral(":/velora/icones/transferir-menu.svg"), QSize(64, 64))));
    resize(1000, 680);
    setMinimumSize(820, 560);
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
    // The Sincronia page is added first, so it is the tab shown when the window opens.
    m_sincronia = new PaginaSincronia(m_porta, contexto.dm, this);
    pcTransferencia->addTab(m_sincronia, QStringLiteral(" Sincronia "));
    m_transferencia = new PaginaFtp(contexto.dm, contexto.dmSQL, this);
    pcTransferencia->addTab(m_transferencia, QStringLiteral(" Transferência "));
    connect(m_sincronia, &PaginaSincronia::manualPedido, this, &TFormTransferencia::sbAjudaClick);
    connect(m_transferencia, &PaginaFtp::manualPedido, this, &TFormTransferencia::sbAjudaClick);
    raiz->addWidget(pcTransferencia, 1);
    raiz->addWidget(criarRodape());

    m_relogio = new QTimer(this);
    m_relogio->setInterval(1000);
    connect(m_relogio, &QTimer::timeout, this, &TFormTransferencia::atualizarRelogio);
    m_relogio->start();
    // Called once directly so the date and time appear before the timer's first tick a second
    // later.
    atualizarRelogio();

    const QString ip = IPLocal();
    m_sincronia->lbIp->setText(ip.isEmpty() ? QStringLiteral("(sem rede local)") : ip);
    // The FTP page receives the label's text, not ip, so a missing address shows there as the same
    // placeholder.
    m_transferencia->mostrarIpLocal(m_sincronia->lbIp->text());

    // Started last, once the address and clock are set; a failed start shows its message while the
    // window is being built.
    m_sincronia->iniciar();
    // Applied after the resize above, so a saved maximised state wins over the 1000×680 default.
    LerEstadoJanela(this, kJanelaTransferencia);
}

TFormTransferencia::~TFormTransferencia()
{
    // A transfer still running is cancelled and the FTP session ended, then the listener stops (saving the
    // logs), while the window is still whole.
    delete m_transferencia;
    m_transferencia = nullptr;
    delete m_sincronia;
    m_sincronia = nullptr;
}

bool TFormTransferencia::ServidorAtivo() const { return m_sincronia->ServidorAtivo(); }

QString TFormTransferencia::ArquivoLogs() { return PaginaSincronia::ArquivoLogs(); }

TransferenciaFtp* TFormTransferencia::Ftp() const { return m_transferencia->Ftp(); }

// Accept, reject and closing the window all end in done(), so each of them ends the session and
// stops the server.
void TFormTransferencia::done(int r)
{
    // Closing ends the FTP session (cancelling a transfer that runs) and stops the listener.
    m_transferencia->encerrar();
    if (m_sincronia->ServidorAtivo())
        m_sincronia->btnPararClick();
    // Saved before QDialog::done hides the window, while its maximised or normal state is still
    // current.
    GravarEstadoJanela(this, kJanelaTransferencia);
    QDialog::done(r);
}

QWidget* TFormTransferencia::criarTitulo()
{
    auto* barra = new QWidget(this);
    barra->setObjectName(QStringLiteral("barraTitulo"));
    barra->setAttribute(Qt::WA_StyledBackground);
    // The dark block on the left holds the icon and title, and the stretch pushes date and clock
    // to the right edge.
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
    lb->addWidget(TextoSimples(QStringLiteral("Transferência"), QStringLiteral("lbTitulo"), bloco));
    l->addWidget(bloco);
    l->addStretch(1);

    auto* relogio = new QLabel(barra);
    relogio->setPixmap(PixmapSvg(QStringLiteral(":/transferencia/icones/relogio.svg"), QSize(20, 20), devicePixelRatioF()));
    lblData = TextoSimples(QString(), QStringLiteral("lblData"), barra);
    lblClock = TextoSimples(QString(), QStringLiteral("lblClock"), barra);
    l->addWidget(lblData);
    l->addSpacing(8);
    l->addWidget(relogio);
    l->addWidget(lblClock);
    return barra;
}

QWidget* TFormTransferencia::criarRodape()
{
    auto* rodape = new QWidget(this);
    rodape->setObjectName(QStringLiteral("rodape"));
    rodape->setAttribute(Qt::WA_StyledBackground);
    auto* l = new QHBoxLayout(rodape);
    l->setContentsMargins(8, 4, 12, 4);
    l->addStretch();
    agbFechar = BotaoComIcone(QStringLiteral("Fechar"),
                              QIcon(PixmapSvg(QStringLiteral(":/velora/icones/sair.svg"), QSize(18, 18), rodape->devicePixelRatioF())),
                              QStringLiteral("agbFechar"), rodape);
    agbFechar->setFlat(true);
    // Fechar accepts the dialog, which passes through done().
    connect(agbFechar, &QPushButton::clicked, this, &QDialog::accept);
    l->addWidget(agbFechar);
    return rodape;
}

// The manual is a page the browser shows: no question about a PDF reader.
void TFormTransferencia::sbAjudaClick() { AbrirManual(QStringLiteral("transferencia")); }

// Driven by m_relogio every second; both labels are rewritten on each tick.
void TFormTransferencia::atualizarRelogio()
{
    const QDateTime agora = QDateTime::currentDateTime();
    lblData->setText(agora.date().toString(FormatoData()));
    lblClock->setText(agora.time().toString(FormatoHora()));
}

void TFormTransferencia::showEvent(QShowEvent* e)
{
    // verificarIdentificadores marks itself done, so showing the window again only queues a call
    // that returns at once.
    QDialog::showEvent(e);
    // Asked once the window is on screen, not before it appears.
    QTimer::singleShot(0, m_sincronia, &PaginaSincronia::verificarIdentificadores);
}

void TFormTransferencia::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    // Tabs share the width of the page control equally.
    const int n = qMax(1, pcTransferencia->count());
    pcTransferencia->tabBar()->setStyleSheet(
        QStringLiteral("QTabBar::tab { width: %1px; }").arg(qMax(60, pcTransferencia->width() / n - 2)));
}
