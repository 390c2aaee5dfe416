#include "sync/ui/TFormTransferencia.h"
#include "common/ui/ContextoTela.h"
#include "common/ui/ImagemSvg.h"
#include "common/Formatos.h"
#include "common/FuncoesSistema.h"
#include "common/Mensagens.h"
#include "common/PastaPrograma.h"
#include "common/Inifile.h"
#include "admin/Backup.h"
#include "data/Conexao.h"
#include "data/Conversao3x.h"
#include "data/FuncoesBanco.h"
#include "data/TdmCliente.h"
#include "data/TdmClienteSQL.h"
#include "sync/ServerUtils.h"
#include "sync/ServidorSincronia.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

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
// The product's site, where the Android app is presented.
const QString kSiteProduto = QStringLiteral("https://www.velora.com.br");

const QString kHostPadrao = QStringLiteral("192.168.0.100");
const QString kLocalhost = QStringLiteral(
    "Este IP 127.0.0.1 (LOCALHOST) não está configurado corretamente!\r\rVerifique se o computador está conectado a uma rede "
    "Wi-Fi válida (iniciando com 192.168...) e tente novamente.");
const QString kSemConexao = QStringLiteral("(Sem Conexão)");
const QString kTransferirArquivo = QStringLiteral("Transferir Arquivo");
const QString kFalhaTransferencia = QStringLiteral("Falha na transferência!\rVerifique se o arquivo foi criado no dispostivo Android");
const QString kSemBackup = QStringLiteral(
    "Não foi encontrado um arquivo de BACKUP nesta data!\rÉ obrigatório efetuar um BACKUP dos dados (Opções) antes de "
    "utilizar esta opção.");
const QString kApagarTudo = QStringLiteral(
    "Deseja APAGAR TODOS OS DADOS antes da conversão?\r\rAo utilizar esta opção NÃO SERÁ possível recuperar os dados SEM UM "
    "BACKUP válido.");
const QString kErroIni = QStringLiteral("Verifique se o arquivo de configuração (.INI) está liberado para gravação!");

// Stored texts break lines with "\r\n" or "\r"; a label or view wants "\n".
QString paraTela(QString t)
{
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

QPushButton* botao(const QString& texto, const QString& icone, const QString& nome, QWidget* pai)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(nome);
    b->setCursor(Qt::PointingHandCursor);
    b->setAutoDefault(false);
    if (!icone.isEmpty()) {
        b->setIcon(QIcon(PixmapSvg(icone, QSize(18, 18), pai->devicePixelRatioF())));
        b->setIconSize(QSize(18, 18));
    }
    return b;
}

QLabel* rotulo(const QString& texto, const QString& nome, QWidget* pai)
{
    auto* l = new QLabel(texto, pai);
    l->setObjectName(nome);
    l->setTextFormat(Qt::PlainText);
    return l;
}

QPlainTextEdit* visaoLog(const QString& nome, QWidget* pai)
{
    auto* m = new QPlainTextEdit(pai);
    m->setObjectName(nome);
    m->setReadOnly(true);
    m->setLineWrapMode(QPlainTextEdit::NoWrap);
    m->setProperty("log", true);
    return m;
}

QWidget* quadroLog(const QString& titulo, QPlainTextEdit* visao, QWidget* pai)
{
    auto* q = new QWidget(pai);
    auto* l = new QVBoxLayout(q);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(4);
    auto* lb = rotulo(titulo, visao->objectName() + QStringLiteral("Titulo"), q);
    lb->setProperty("tituloLog", true);
    l->addWidget(lb);
    l->addWidget(visao, 1);
    return q;
}

} // namespace

TFormTransferencia::TFormTransferencia(QWidget* pai, int porta) : TFormTransferencia(ContextoTela{}, pai, porta) {}

TFormTransferencia::TFormTransferencia(const ContextoTela& contexto, QWidget* pai, int porta)
    : QDialog(pai), m_porta(porta < 0 ? portaPadrao : porta), m_dm(contexto.dm), m_dmSQL(contexto.dmSQL),
      m_log(std::make_unique<LogSincronia>())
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
    m_ftp = new TransferenciaFtp(this);
    connect(m_ftp, &TransferenciaFtp::concluida, this, &TFormTransferencia::aoConcluirFtp);
    connect(m_ftp, &TransferenciaFtp::progresso, this, &TFormTransferencia::aoProgredirFtp);
    pcTransferencia->addTab(criarAbaTransferencia(), QStringLiteral(" Transferência "));
    raiz->addWidget(pcTransferencia, 1);
    raiz->addWidget(criarRodape());

    m_relogio = new QTimer(this);
    m_relogio->setInterval(1000);
    connect(m_relogio, &QTimer::timeout, this, &TFormTransferencia::atualizarRelogio);
    m_relogio->start();
    atualizarRelogio();

    const QString ip = IPLocal();
    lbIp->setText(ip.isEmpty() ? QStringLiteral("(sem rede local)") : ip);
    lbIpLocal->setText(lbIp->text());
    lbIpLocal2->setText(lbIp->text());
    lbPorta->setText(QString::number(m_porta));

    // Lines come from the server's threads: each is handed to this window's thread. The server is stopped
    // (its threads joined) before the listener goes, so no call outlives the window.
    m_ouvinte = m_log->AdicionarOuvinte([this](CanalLog canal, const QString& linha) {
        QMetaObject::invokeMethod(this, [this, canal, linha] { receberLinha(canal, linha); }, Qt::QueuedConnection);
    });

    ConfigServidorSincronia config;
    config.porta = m_porta;
    m_servidor = std::make_unique<ServidorSincronia>(m_log.get(), config);
    m_servidor->DefinirParametros(TServerParams::LerConfiguracao());
    if (m_servidor->Parametros().HasAuthentication && m_servidor->Parametros().UserName.isEmpty())
        m_log->Adicionar(CanalLog::Erros, QStringLiteral("Autenticação ligada sem usuário em rede.ini: todas as requisições serão recusadas."));

    mostrarEstado(false);
    btnAtivarClick();
    if (m_servidor->Ativo())
        txtInfoLabel->setText(kAguardandoInicial);

    // Normal or maximised as it was last closed (the state only, in the client form's section).
    if (LerIni(QStringLiteral("fenlor"), QStringLiteral("TelaCadastro"), QStringLiteral("Maximizada")) == QLatin1String("1"))
        setWindowState(windowState() | Qt::WindowMaximized);
}

TFormTransferencia::~TFormTransferencia()
{
    if (m_cursorEspera)
        QApplication::restoreOverrideCursor();
    // A transfer still running is cancelled and the FTP session ended before the window goes.
    delete m_ftp;
    m_ftp = nullptr;
    if (ServidorAtivo())
        btnPararClick();
    m_servidor.reset();
    m_log->RemoverOuvinte(m_ouvinte);
}

bool TFormTransferencia::ServidorAtivo() const { return m_servidor && m_servidor->Ativo(); }

QString TFormTransferencia::ArquivoLogs() { return PastaPrograma() + QStringLiteral("logs_server.txt"); }

void TFormTransferencia::done(int r)
{
    // Closing ends the FTP session (cancelling a transfer that runs) and stops the listener.
    if (m_ftp) {
        m_ftp->Cancelar();
        if (m_ftp->Conectado() && !m_ftp->Ocupada())
            m_ftp->Desconectar();
    }
    if (ServidorAtivo())
        btnPararClick();
    try {
        GravarIni(QStringLiteral("fenlor"), QStringLiteral("TelaCadastro"), QStringLiteral("Maximizada"),
                  isMaximized() ? QStringLiteral("1") : QStringLiteral("0"));
    } catch (const ErroIni&) {
        // The window state is a convenience: a read-only folder must not keep the window open.
    }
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

    lbInfoSync = rotulo(paraTela(kInfoSync), QStringLiteral("lbInfoSync"), aba);
    lbInfoSync->setWordWrap(true);
    l->addWidget(lbInfoSync);

    auto* corpo = new QHBoxLayout;
    corpo->setSpacing(14);

    // Status column: state, address, device number and the commands.
    auto* status = new QWidget(aba);
    status->setObjectName(QStringLiteral("painelStatus"));
    status->setAttribute(Qt::WA_StyledBackground);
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
    lbIdServidor = rotulo(QStringLiteral("1"), QStringLiteral("lbIdServidor"), status);
    linhaId->addWidget(lbIdServidor);
    linhaId->addStretch(1);
    s->addLayout(linhaId);
    s->addStretch(1);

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
    topo->setChildrenCollapsible(false);
    auto* logs = new QSplitter(Qt::Vertical, aba);
    logs->addWidget(topo);
    logs->addWidget(quadroLog(QStringLiteral("Log da aplicação"), logApp, logs));
    logs->setChildrenCollapsible(false);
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
    connect(agbFechar, &QPushButton::clicked, this, &QDialog::accept);
    l->addWidget(agbFechar);
    return rodape;
}

void TFormTransferencia::btnAtivarClick()
{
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
    mostrarEstado(ok);
    if (ok) {
        txtInfoLabel->setText(kAguardando);
        // Not checked when the window was shown (the server was down then): check now.
        if (isVisible() && !m_identificadoresVerificados)
            QTimer::singleShot(0, this, &TFormTransferencia::verificarIdentificadores);
        return;
    }
    m_log->Adicionar(CanalLog::Erros, erro);
    Msg().erro(QStringLiteral("O servidor de sincronia não foi iniciado.\r%1\r\rResolva o problema e clique em \"Ativar\" "
                              "para tentar novamente.").arg(erro));
}

void TFormTransferencia::btnPararClick()
{
    if (!ServidorAtivo())
        return;
    m_servidor->Parar();
    mostrarEstado(false);
    // Stopping saves the logs; a failure to save must not keep the server from stopping.
    m_log->GravarLogs(ArquivoLogs());
}

void TFormTransferencia::bbGravarLogsClick()
{
    if (m_log->LinhasAplicacaoEErros().isEmpty())
        return;
    const QString arquivo = ArquivoLogs();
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
    if (MensagemBotoes(texto, TipoMensagem::Confirmacao, {BotaoMensagem::Ok, BotaoMensagem::Cancelar}, {})
        == BotaoMensagem::Cancelar)
        return;
    const QString manual = PastaPrograma() + QStringLiteral("kvg_windows.pdf");
    if (!QFileInfo::exists(manual)) {
        Msg().erro(QStringLiteral("O manual não foi encontrado:\r%1").arg(manual));
        return;
    }
    AbrirURL(manual);
}

void TFormTransferencia::receberLinha(CanalLog canal, const QString& linha)
{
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
    if (!ativo)
        txtInfoLabel->setText(kParado);
    txtInfoLabel->setProperty("ativo", ativo);
    txtInfoLabel->style()->unpolish(txtInfoLabel);
    txtInfoLabel->style()->polish(txtInfoLabel);
    btnAtivar->setEnabled(!ativo);
    btnParar->setEnabled(ativo);
}

void TFormTransferencia::atualizarRelogio()
{
    const QDateTime agora = QDateTime::currentDateTime();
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
    // The check runs on the server's connection while it runs (between its requests), otherwise on the
    // window's own data module.
    const bool peloServidor = ServidorAtivo();
    if (m_identificadoresVerificados || (!peloServidor && !m_dm))
        return;
    m_identificadoresVerificados = true;
    try {
        if (!(peloServidor ? m_servidor->FaltaGUID() : FaltaGUID(*m_dm)))
            return;
        if (MensagemBotoes(QStringLiteral("Existem registros sem o IDENTIFICADOR!\rDeseja atualizar os registros?"),
                           TipoMensagem::Aviso, {BotaoMensagem::Sim, BotaoMensagem::Nao}, {})
            != BotaoMensagem::Sim)
            return;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const auto restaurar = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        if (peloServidor)
            m_servidor->PreencheGUID();
        else
            PreencheGUID(*m_dm);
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

// ---- Tab " Transferência ": the file transfer with the Android app ----

QWidget* TFormTransferencia::criarAbaTransferencia()
{
    auto* aba = new QWidget(this);
    aba->setObjectName(QStringLiteral("abaTransferencia"));
    aba->setAttribute(Qt::WA_StyledBackground);
    aba->setStyleSheet(QStringLiteral(
        "#abaTransferencia { background: white; }"
        "#lbTituloTransf { color: #02518F; font-size: 18px; font-weight: bold; }"
        "#lbIntroTransf { color: #37474F; font-size: 13px; }"
        "QLabel[passo=\"true\"] { color: #263238; font-size: 13px; font-weight: bold; }"
        "QLabel[legenda=\"true\"] { font-size: 12px; color: #37474F; }"
        "#edtHost { font-size: 18px; font-weight: bold; color: #02518F; padding: 4px 6px; }"
        "#edtPorta { font-size: 14px; padding: 4px 6px; }"
        "#lblStatus1 { font-size: 16px; font-weight: bold; }"
        "#lblStatus1[conectado=\"true\"] { color: #00B400; }"
        "#lblStatus1[conectado=\"false\"] { color: #800000; }"
        "#painelFtp { background: #B7E0FF; border-radius: 10px; }"
        "#painelFtp QLabel { color: #02518F; }"
        "#lbDirecao { font-size: 15px; font-weight: bold; }"
        "#lbSeta { font-size: 30px; font-weight: bold; }"
        "#lbDica { font-size: 12px; }"
        "QRadioButton { font-weight: bold; font-size: 13px; color: #78909C; }"
        "QRadioButton[ativo=\"true\"] { color: #027DC8; }"
        "#abaTransferencia QPushButton { background: #0277BD; color: white; border: none; border-radius: 4px;"
        "  font-size: 13px; font-weight: bold; padding: 8px 12px; }"
        "#abaTransferencia QPushButton:hover { background: #00BCF2; }"
        "#abaTransferencia QPushButton:pressed { background: #74A3B0; }"
        "#abaTransferencia QPushButton:disabled { background: #90A4AE; color: #ECEFF1; }"
        "#abaTransferencia #bbApagarDados, #pCompartilha #bbApagarTudo { background: #C62828; }"
        "#abaTransferencia #sbAjuda2 { background: white; color: #02518F; border: 1px solid #0277BD; }"
        "#abaTransferencia #lbSiteAndroid { background: transparent; color: #0277BD; padding: 0; text-decoration: underline; }"
        "#abaTransferencia #lbSiteAndroid:hover { color: #D50000; }"
        "#pCompartilha { background: #F3F8FC; border: 2px solid #027DC8; }"
        "#lbTituloCompat { color: #02518F; font-size: 20px; font-weight: bold; }"
        "#lbTituloTransfCompat { color: #02518F; font-size: 14px; font-weight: bold; }"
        "#painelDirecao { background: #B7E0FF; border-radius: 10px; }"
        "#painelDirecao QLabel { color: #02518F; }"
        "#lbSubtituloCompat { color: #FF7043; font-size: 13px; font-weight: bold; }"));
    auto* l = new QVBoxLayout(aba);
    l->setContentsMargins(18, 14, 18, 10);
    l->setSpacing(8);

    // The steps and the status, or the compatibility panel over them.
    m_pilha = new QStackedWidget(aba);
    auto* conteudo = new QWidget(m_pilha);
    auto* corpo = new QHBoxLayout(conteudo);
    corpo->setContentsMargins(0, 0, 0, 0);
    corpo->setSpacing(16);

    // The steps, with the connection fields where the steps name them.
    auto* passos = new QVBoxLayout;
    passos->setSpacing(6);
    auto* tituloPassos = rotulo(QStringLiteral("Passos para a transferência e importação do arquivo de dados do aplicativo Android"),
                                QStringLiteral("lbTituloTransf"), aba);
    tituloPassos->setWordWrap(true);
    passos->addWidget(tituloPassos);
    auto* intro = rotulo(QStringLiteral("Esta rotina irá transferir o banco de dados do aplicativo Android para importação no "
                                        "sistema para Windows."), QStringLiteral("lbIntroTransf"), aba);
    intro->setWordWrap(true);
    passos->addWidget(intro);
    auto passo = [aba](const QString& t) {
        auto* lb = rotulo(paraTela(t), QString(), aba);
        lb->setProperty("passo", true);
        lb->setWordWrap(true);
        return lb;
    };
    passos->addSpacing(4);
    passos->addWidget(passo(QStringLiteral("1. Abra a tela de Transferência no Aplicativo Android\r\npara visualizar o IP do Servidor FTP na aba Arquivo")));
    passos->addWidget(passo(QStringLiteral("2. Confirme ou altere o Nº do IP do Servidor (exibido no aplicativo Android) no campo abaixo:")));

    auto* campos = new QGridLayout;
    campos->setHorizontalSpacing(10);
    campos->setVerticalSpacing(2);
    auto legenda = [aba](const QString& t) {
        auto* lb = rotulo(t, QString(), aba);
        lb->setProperty("legenda", true);
        return lb;
    };
    campos->addWidget(legenda(QStringLiteral("Nº do IP  ( SERVIDOR FTP )")), 0, 0);
    campos->addWidget(legenda(QStringLiteral("PORTA")), 0, 1);
    edtHost = new QLineEdit(aba);
    edtHost->setObjectName(QStringLiteral("edtHost"));
    edtHost->setMaxLength(253);
    edtPorta = new QLineEdit(QString::number(kPortaFtpPadrao), aba);
    edtPorta->setObjectName(QStringLiteral("edtPorta"));
    edtPorta->setEnabled(false);   // the app's server always listens here
    edtPorta->setMaximumWidth(90);
    campos->addWidget(edtHost, 1, 0);
    campos->addWidget(edtPorta, 1, 1);
    campos->addWidget(legenda(QStringLiteral("Usuário")), 2, 0);
    campos->addWidget(legenda(QStringLiteral("Senha")), 2, 1);
    edtUsuario = new QLineEdit(aba);
    edtUsuario->setObjectName(QStringLiteral("edtUsuario"));
    edtSenha = new QLineEdit(aba);
    edtSenha->setObjectName(QStringLiteral("edtSenha"));
    edtSenha->setEchoMode(QLineEdit::Password);
    edtSenha->setMaximumWidth(160);
    edtUsuario->setToolTip(QStringLiteral("O usuário e a senha do servidor FTP configurados no aplicativo Android."));
    edtSenha->setToolTip(edtUsuario->toolTip());
    campos->addWidget(edtUsuario, 3, 0);
    campos->addWidget(edtSenha, 3, 1);
    campos->setColumnStretch(0, 1);
    passos->addLayout(campos);

    passos->addWidget(passo(QStringLiteral("3. Clique em CONECTAR e verifique a alteração do STATUS")));
    auto* legendaStatus = legenda(paraTela(QStringLiteral("PC:    Desconectado para CONECTADO\r\nAPP:  Parado para ATIVO")));
    passos->addWidget(legendaStatus);
    auto* linhaConexao = new QHBoxLayout;
    bbConectar = botao(QStringLiteral("Conectar"), QStringLiteral(":/transferencia/icones/ativar.svg"), QStringLiteral("bbConectar"), aba);
    bbDesconectar = botao(QStringLiteral("Desconectar"), QStringLiteral(":/transferencia/icones/parar.svg"), QStringLiteral("bbDesconectar"), aba);
    linhaConexao->addWidget(bbConectar);
    linhaConexao->addWidget(bbDesconectar);
    linhaConexao->addStretch(1);
    passos->addLayout(linhaConexao);
    passos->addWidget(passo(QStringLiteral("4. Crie o arquivo para transferência no Android")));
    passos->addWidget(passo(QStringLiteral("5. TRANSFIRA e IMPORTE o arquivo do Android para o PC")));
    bbTransferir = botao(QStringLiteral("Transferir / Importar"), QStringLiteral(":/velora/icones/transferir-menu.svg"), QStringLiteral("bbTransferir"), aba);
    auto* linhaTransferir = new QHBoxLayout;
    linhaTransferir->addWidget(bbTransferir);
    linhaTransferir->addStretch(1);
    passos->addLayout(linhaTransferir);
    passos->addStretch(1);
    corpo->addLayout(passos, 1);

    // Status and commands.
    auto* painel = new QWidget(aba);
    painel->setObjectName(QStringLiteral("painelFtp"));
    painel->setAttribute(Qt::WA_StyledBackground);
    painel->setFixedWidth(290);
    auto* p = new QVBoxLayout(painel);
    p->setContentsMargins(14, 14, 14, 14);
    p->setSpacing(6);
    auto* titulo = rotulo(QStringLiteral("[ STATUS ]"), QStringLiteral("lbStatusFtp"), painel);
    titulo->setAlignment(Qt::AlignCenter);
    p->addWidget(titulo);
    lblStatus1 = rotulo(QString(), QStringLiteral("lblStatus1"), painel);
    lblStatus1->setAlignment(Qt::AlignCenter);
    p->addWidget(lblStatus1);
    p->addWidget(legenda(QStringLiteral("IP deste computador:")));
    lbIpLocal = rotulo(QString(), QStringLiteral("lbIpLocal"), painel);
    lbIpLocal->setTextInteractionFlags(Qt::TextSelectableByMouse);
    p->addWidget(lbIpLocal);
    p->addStretch(1);
    bbCompatibilidade = botao(QStringLiteral("Modo de Compatibilidade"), QStringLiteral(":/transferencia/icones/gravar.svg"),
                              QStringLiteral("bbCompatibilidade"), painel);
    bbApagarDados = botao(QStringLiteral("Apagar Tudo "), QString(), QStringLiteral("bbApagarDados"), painel);
    sbAjuda2 = botao(QStringLiteral("Manual"), QStringLiteral(":/transferencia/icones/manual.svg"), QStringLiteral("sbAjuda2"), painel);
    p->addWidget(bbCompatibilidade);
    p->addWidget(bbApagarDados);
    p->addWidget(sbAjuda2);
    corpo->addWidget(painel);
    m_pilha->addWidget(conteudo);
    l->addWidget(m_pilha, 1);

    // Progress of a transfer, with its cancel.
    auto* linhaProgresso = new QHBoxLayout;
    lbProgresso = rotulo(QString(), QStringLiteral("lbProgresso"), aba);
    pbTransferencia = new QProgressBar(aba);
    pbTransferencia->setObjectName(QStringLiteral("pbTransferencia"));
    pbTransferencia->setTextVisible(false);
    bbCancelarTransferencia = botao(QStringLiteral("Cancelar"), QString(), QStringLiteral("bbCancelarTransferencia"), aba);
    linhaProgresso->addWidget(lbProgresso);
    linhaProgresso->addWidget(pbTransferencia, 1);
    linhaProgresso->addWidget(bbCancelarTransferencia);
    l->addLayout(linhaProgresso);

    auto* rodape = new QHBoxLayout;
    rodape->addWidget(legenda(QStringLiteral("Confira o aplicativo para ANDROID em:")));
    lbSiteAndroid = botao(kSiteProduto, QString(), QStringLiteral("lbSiteAndroid"), aba);
    lbSiteAndroid->setFlat(true);
    rodape->addWidget(lbSiteAndroid);
    rodape->addStretch(1);
    rodape->addWidget(legenda(QStringLiteral("IP deste computador:")));
    lbIpLocal2 = rotulo(QString(), QStringLiteral("lbIpLocal2"), aba);
    rodape->addWidget(lbIpLocal2);
    l->addLayout(rodape);

    lstRemoto = new QListWidget(aba);
    lstRemoto->setObjectName(QStringLiteral("lstRemoto"));
    lstRemoto->hide();
    lstLocal = new QListWidget(aba);
    lstLocal->setObjectName(QStringLiteral("lstLocal"));
    lstLocal->hide();

    pCompartilha = criarPainelCompatibilidade(m_pilha);
    m_pilha->addWidget(pCompartilha);
    m_pilha->setCurrentIndex(0);

    connect(bbConectar, &QPushButton::clicked, this, &TFormTransferencia::bbConectarClick);
    connect(bbDesconectar, &QPushButton::clicked, this, &TFormTransferencia::bbDesconectarClick);
    connect(bbTransferir, &QPushButton::clicked, this, &TFormTransferencia::bbTransferirClick);
    connect(bbCompatibilidade, &QPushButton::clicked, this, &TFormTransferencia::bbCompatibilidadeClick);
    connect(bbApagarDados, &QPushButton::clicked, this, &TFormTransferencia::bbApagarTudoClick);
    connect(sbAjuda2, &QPushButton::clicked, this, &TFormTransferencia::sbAjudaClick);
    connect(lbSiteAndroid, &QPushButton::clicked, this, [] { AbrirURL(kSiteProduto); });
    connect(rbReceber, &QRadioButton::clicked, this, &TFormTransferencia::rbReceberClick);
    connect(rbEnviar, &QRadioButton::clicked, this, &TFormTransferencia::rbEnviarClick);
    connect(bbCancelarTransferencia, &QPushButton::clicked, this, [this] {
        if (m_ftp->Ocupada()) {
            m_ftp->Cancelar();
            lbProgresso->setText(QStringLiteral("Cancelando..."));
        }
    });
    // The address is kept when the field is left; user and password likewise.
    connect(edtHost, &QLineEdit::editingFinished, this, [this] { gravarConfigFtp(QStringLiteral("IP"), edtHost->text().trimmed()); });
    connect(edtUsuario, &QLineEdit::editingFinished, this, [this] { gravarConfigFtp(QStringLiteral("Usuario"), edtUsuario->text()); });
    connect(edtSenha, &QLineEdit::editingFinished, this, [this] { gravarConfigFtp(QStringLiteral("Senha"), edtSenha->text()); });

    // What the window shows when it opens.
    const ConfigFtp config = LerConfigFtp();
    edtHost->setText(config.host.isEmpty() ? kHostPadrao : config.host);
    edtUsuario->setText(config.usuario);
    edtSenha->setText(config.senha);
    rbReceber->setChecked(true);
    mostrarDirecao(true);
    mostrarConexao(false);
    mostrarOcupado(false);
    atualizarListaLocal();
    return aba;
}

QWidget* TFormTransferencia::criarPainelCompatibilidade(QWidget* pai)
{
    auto* painel = new QWidget(pai);
    painel->setObjectName(QStringLiteral("pCompartilha"));
    painel->setAttribute(Qt::WA_StyledBackground);
    auto* l = new QVBoxLayout(painel);
    l->setContentsMargins(28, 18, 28, 18);
    l->setSpacing(8);
    l->addWidget(rotulo(QStringLiteral("Modo de Compatibilidade"), QStringLiteral("lbTituloCompat"), painel));
    l->addWidget(rotulo(QStringLiteral("Velora - Versão 3.x"), QStringLiteral("lbSubtituloCompat"), painel));
    l->addSpacing(8);

    auto* grade = new QGridLayout;
    grade->setHorizontalSpacing(16);
    grade->setVerticalSpacing(10);
    auto texto = [painel](const QString& t) {
        auto* lb = rotulo(paraTela(t), QString(), painel);
        lb->setWordWrap(true);
        lb->setProperty("legenda", true);
        return lb;
    };
    bbConverter34 = botao(QStringLiteral("Converter Dados: KVG 3.x para 4.0"), QString(), QStringLiteral("bbConverter34"), painel);
    bbReverter = botao(QStringLiteral("Reverter Dados: KVG 4.0 para 3.x"), QString(), QStringLiteral("bbReverter"), painel);
    bbApagarTudo = botao(QStringLiteral("Apagar Todo o Banco de Dados"), QString(), QStringLiteral("bbApagarTudo"), painel);
    cbCobranca = new QCheckBox(QStringLiteral(" NÃO incluir dados de Cobrança"), painel);
    cbCobranca->setObjectName(QStringLiteral("cbCobranca"));
    grade->addWidget(bbConverter34, 0, 0);
    grade->addWidget(texto(QStringLiteral("Converte banco de dados da versão anterior para a atual")), 0, 1);
    grade->addWidget(bbReverter, 1, 0);
    grade->addWidget(texto(QStringLiteral("Converte dados atuais para a versão anterior do banco de dados\r\n(formato do Android)")), 1, 1);
    grade->addWidget(cbCobranca, 2, 1);
    grade->addWidget(bbApagarTudo, 3, 0);
    grade->addWidget(texto(QStringLiteral("Apaga todo o conteúdo do banco de dados atual")), 3, 1);
    grade->setColumnStretch(1, 1);
    l->addLayout(grade);
    l->addSpacing(10);
    l->addWidget(rotulo(QStringLiteral("TRANSFERÊNCIA DE BANCO DE DADOS "), QStringLiteral("lbTituloTransfCompat"), painel));
    // The direction of "Transferir Arquivo".
    auto* direcao = new QWidget(painel);
    direcao->setObjectName(QStringLiteral("painelDirecao"));
    direcao->setAttribute(Qt::WA_StyledBackground);
    auto* d = new QGridLayout(direcao);
    d->setContentsMargins(14, 10, 14, 10);
    d->setHorizontalSpacing(14);
    rbReceber = new QRadioButton(QStringLiteral(" RECEBER"), direcao);
    rbReceber->setObjectName(QStringLiteral("rbReceber"));
    rbEnviar = new QRadioButton(QStringLiteral(" ENVIAR"), direcao);
    rbEnviar->setObjectName(QStringLiteral("rbEnviar"));
    auto* grupo = new QButtonGroup(direcao);
    grupo->addButton(rbReceber);
    grupo->addButton(rbEnviar);
    lbDirecao = rotulo(QString(), QStringLiteral("lbDirecao"), direcao);
    lbSeta = rotulo(QString(), QStringLiteral("lbSeta"), direcao);
    lbSeta->setAlignment(Qt::AlignCenter);
    lbDica = rotulo(QString(), QStringLiteral("lbDica"), direcao);
    lbDica->setWordWrap(true);
    bbTransferirArquivo = botao(kSemConexao, QStringLiteral(":/velora/icones/transferir-menu.svg"), QStringLiteral("bbTransferirArquivo"), direcao);
    d->addWidget(rbReceber, 0, 0);
    d->addWidget(rbEnviar, 1, 0);
    d->addWidget(lbSeta, 0, 1, 2, 1);
    d->addWidget(lbDirecao, 0, 2);
    d->addWidget(lbDica, 1, 2);
    d->addWidget(bbTransferirArquivo, 0, 3, 2, 1, Qt::AlignVCenter);
    d->setColumnStretch(2, 1);
    l->addWidget(direcao);
    l->addStretch(1);
    bbCancel = botao(QStringLiteral("Cancelar"), QString(), QStringLiteral("bbCancel"), painel);
    auto* linhaFim = new QHBoxLayout;
    linhaFim->addStretch(1);
    linhaFim->addWidget(bbCancel);
    l->addLayout(linhaFim);

    connect(bbConverter34, &QPushButton::clicked, this, &TFormTransferencia::bbConverter34Click);
    connect(bbReverter, &QPushButton::clicked, this, &TFormTransferencia::bbReverterClick);
    connect(bbApagarTudo, &QPushButton::clicked, this, &TFormTransferencia::bbApagarTudoClick);
    connect(bbTransferirArquivo, &QPushButton::clicked, this, &TFormTransferencia::bbTransferirArquivoClick);
    connect(bbCancel, &QPushButton::clicked, this, &TFormTransferencia::bbCancelClick);
    return painel;
}

ConfigFtp TFormTransferencia::configFtp() const
{
    ConfigFtp c = LerConfigFtp();   // passive mode and time limit
    c.host = edtHost->text().trimmed();
    bool ok = false;
    const int porta = edtPorta->text().trimmed().toInt(&ok);
    c.porta = ok ? porta : kPortaFtpPadrao;
    c.usuario = edtUsuario->text();
    c.senha = edtSenha->text();
    return c;
}

void TFormTransferencia::gravarConfigFtp(const QString& chave, const QString& valor)
{
    if (LerIni(QStringLiteral("fenlor"), QStringLiteral("FTP"), chave) == valor)
        return;
    try {
        GravarIni(QStringLiteral("fenlor"), QStringLiteral("FTP"), chave, valor);
    } catch (const ErroIni&) {
        Msg().erro(kErroIni);
    }
}

void TFormTransferencia::mostrarConexao(bool conectado)
{
    bbConectar->setEnabled(!conectado);
    for (QWidget* w : std::initializer_list<QWidget*>{bbDesconectar, bbTransferir, rbReceber, rbEnviar, bbTransferirArquivo})
        w->setEnabled(conectado);
    bbTransferirArquivo->setText(conectado ? kTransferirArquivo : kSemConexao);
    lblStatus1->setText(conectado ? QStringLiteral("Conectado") : QStringLiteral("Desconectado"));
    lblStatus1->setProperty("conectado", conectado);
    lblStatus1->style()->unpolish(lblStatus1);
    lblStatus1->style()->polish(lblStatus1);
    edtHost->setEnabled(!conectado);
    edtUsuario->setEnabled(!conectado);
    edtSenha->setEnabled(!conectado);
}

void TFormTransferencia::mostrarOcupado(bool ocupado, const QString& texto)
{
    m_textoOcupado = texto;
    lbProgresso->setText(texto);
    lbProgresso->setVisible(ocupado);
    pbTransferencia->setVisible(ocupado);
    pbTransferencia->setRange(0, 0);   // busy until the size is known
    bbCancelarTransferencia->setVisible(ocupado);
    for (QWidget* w : std::initializer_list<QWidget*>{bbConverter34, bbReverter, bbApagarTudo, bbApagarDados, bbCompatibilidade, bbCancel})
        w->setEnabled(!ocupado);
    if (ocupado) {
        for (QWidget* w : std::initializer_list<QWidget*>{bbConectar, bbDesconectar, bbTransferir, rbReceber, rbEnviar, bbTransferirArquivo,
                                                          edtHost, edtUsuario, edtSenha})
            w->setEnabled(false);
    } else {
        mostrarConexao(m_ftp->Conectado());
    }
}

void TFormTransferencia::mostrarDirecao(bool receber)
{
    rbReceber->setProperty("ativo", receber);
    rbEnviar->setProperty("ativo", !receber);
    for (QWidget* w : std::initializer_list<QWidget*>{rbReceber, rbEnviar}) {
        w->style()->unpolish(w);
        w->style()->polish(w);
    }
    lbDirecao->setText(receber ? QStringLiteral("ANDROID PARA PC") : QStringLiteral("PC PARA ANDROID"));
    lbSeta->setText(receber ? QStringLiteral("◀") : QStringLiteral("▶"));
    lbDica->setText(receber ? QStringLiteral("Após CRIAR o arquivo no aplicativo Android, clique no botão TRANSFERIR para recebê-lo.")
                            : QStringLiteral("Após CRIAR o arquivo no computador clique no botão TRANSFERIR para enviá-lo para o "
                                             "aplicativo Android."));
}

void TFormTransferencia::rbReceberClick()
{
    rbReceber->setChecked(true);
    mostrarDirecao(true);
}

void TFormTransferencia::rbEnviarClick()
{
    rbEnviar->setChecked(true);
    mostrarDirecao(false);
}

void TFormTransferencia::atualizarListaLocal()
{
    lstLocal->clear();
    lstLocal->addItems(QDir(PastaPrograma()).entryList({kArquivoSync}, QDir::Files));
}

bool TFormTransferencia::exigirBancos()
{
    if (m_dm && m_dmSQL)
        return true;
    Msg().erro(QStringLiteral("O banco de dados não está aberto: a conversão não pode ser feita."));
    return false;
}

void TFormTransferencia::bbConectarClick()
{
    if (edtHost->text() == QLatin1String("127.0.0.1")) {
        Msg().erro(kLocalhost);
        return;
    }
    if (m_ftp->Conectado() || m_ftp->Ocupada())
        return;
    gravarConfigFtp(QStringLiteral("IP"), edtHost->text().trimmed());
    m_ftp->DefinirConfig(configFtp());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_cursorEspera = true;
    mostrarOcupado(true, QStringLiteral("Conectando a %1...").arg(edtHost->text().trimmed()));
    m_ftp->Conectar();
}

void TFormTransferencia::bbDesconectarClick()
{
    if (!m_ftp->Conectado() || m_ftp->Ocupada())
        return;
    mostrarOcupado(true, QStringLiteral("Desconectando..."));
    m_ftp->Desconectar();
}

void TFormTransferencia::bbTransferirClick() { receber(); }

void TFormTransferencia::bbTransferirArquivoClick()
{
    if (rbReceber->isChecked())
        receber();
    else
        enviar();
}

void TFormTransferencia::receber()
{
    if (!m_ftp->Conectado() || m_ftp->Ocupada())
        return;
    // Into a temporary file first: only a whole database the import can read replaces cli_sync.sdb.
    mostrarOcupado(true, QStringLiteral("Recebendo %1...").arg(kArquivoSync));
    m_ftp->Receber(kArquivoSync, PastaPrograma() + kArquivoSync, VerificarBancoAndroid);
}

void TFormTransferencia::enviar()
{
    if (!m_ftp->Conectado() || m_ftp->Ocupada())
        return;
    // clientes.sdb is closed so that the copy holds everything written to it.
    if (m_dmSQL)
        m_dmSQL->FecharArquivos();
    QString erro;
    if (!SubstituirArquivo(PastaPrograma() + kArquivoClientesSdb, PastaPrograma() + kArquivoSync, &erro)) {
        Msg().erro(QStringLiteral("Falha ao copiar arquivo!\r\r") + erro);
        return;
    }
    atualizarListaLocal();
    mostrarOcupado(true, QStringLiteral("Enviando %1...").arg(kArquivoSync));
    m_ftp->Enviar(PastaPrograma() + kArquivoSync, kArquivoSync);
}

void TFormTransferencia::aoProgredirFtp(qint64 feito, qint64 total)
{
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    if (total > 0) {
        pbTransferencia->setRange(0, 1000);
        pbTransferencia->setValue(int(qMin<qint64>(1000, feito * 1000 / total)));
        lbProgresso->setText(QStringLiteral("%1 %2 de %3").arg(m_textoOcupado, br.formattedDataSize(feito), br.formattedDataSize(total)));
    } else {
        lbProgresso->setText(QStringLiteral("%1 %2").arg(m_textoOcupado, br.formattedDataSize(feito)));
    }
}

void TFormTransferencia::aoConcluirFtp(OperacaoFtp operacao, const ResultadoFtp& r)
{
    if (m_cursorEspera) {
        QApplication::restoreOverrideCursor();
        m_cursorEspera = false;
    }
    mostrarOcupado(false);
    switch (operacao) {
    case OperacaoFtp::Conectar:
        lstRemoto->clear();
        if (r.ok())
            lstRemoto->addItems(r.listagem);
        else
            Msg().erro(QStringLiteral("Erro na conexão: ") + r.mensagem);
        break;
    case OperacaoFtp::Desconectar:
        lstRemoto->clear();
        break;
    case OperacaoFtp::Receber:
        aoReceber(r);
        break;
    case OperacaoFtp::Enviar:
        aoEnviar(r);
        break;
    }
}

void TFormTransferencia::aoReceber(const ResultadoFtp& r)
{
    atualizarListaLocal();
    if (r.falha == FalhaFtp::Cancelada) {
        Msg().notificar(QStringLiteral("Transferência cancelada."));
        return;
    }
    if (r.falha == FalhaFtp::Substituicao) {
        Msg().erro(QStringLiteral("Falha ao excluir arquivo local!\r\r") + r.mensagem);
        return;
    }
    if (!r.ok()) {
        Msg().erro(kFalhaTransferencia + QStringLiteral("\r\r") + r.mensagem);
        return;
    }
    // The received database becomes clientes.sdb, which the SQLite module must not hold open meanwhile.
    if (m_dmSQL)
        m_dmSQL->FecharArquivos();
    QString erro;
    if (!SubstituirArquivo(PastaPrograma() + kArquivoSync, PastaPrograma() + kArquivoClientesSdb, &erro)) {
        Msg().erro(QStringLiteral("Falha ao copiar arquivo!\r\r") + erro);
        return;
    }
    Msg().notificar(QStringLiteral("Arquivo transferido com sucesso!\rConvertendo dados..."));
    if (!exigirBancos())
        return;
    // The erase question, then the import whatever the answer; the import tells its own outcome.
    ApagarEConverterDados3x(*m_dm, *m_dmSQL);
}

void TFormTransferencia::aoEnviar(const ResultadoFtp& r)
{
    if (r.falha == FalhaFtp::Cancelada) {
        Msg().notificar(QStringLiteral("Transferência cancelada."));
        return;
    }
    if (!r.ok()) {
        Msg().erro(QStringLiteral("Falha ao enviar arquivo!\r\r") + r.mensagem);
        return;
    }
    lstRemoto->clear();
    lstRemoto->addItems(r.listagem);
    Msg().notificar(QStringLiteral("Arquivo enviado com sucesso!\r(Restaure os dados no Android)"));
}

void TFormTransferencia::bbCompatibilidadeClick()
{
    if (!m_ftp->Conectado()
        && MensagemBotoes(QStringLiteral("Dispositivo não conectado.\r\rDeseja prosseguir?"), TipoMensagem::Aviso,
                          {BotaoMensagem::Sim, BotaoMensagem::Nao}, {})
               != BotaoMensagem::Sim)
        return;
    m_pilha->setCurrentWidget(pCompartilha);
}

void TFormTransferencia::bbCancelClick() { m_pilha->setCurrentIndex(0); }

void TFormTransferencia::bbConverter34Click()
{
    if (m_ftp->Ocupada() || !exigirBancos())
        return;
    const bool ok = ConverterDados3x(*m_dm, *m_dmSQL);
    Msg().notificar(ok ? QStringLiteral("Dados convertidos com SUCESSO!") : QStringLiteral("VERIFIQUE os dados convertidos!"));
}

void TFormTransferencia::bbReverterClick()
{
    if (m_ftp->Ocupada() || !exigirBancos())
        return;
    CopiarReservaSqlite();
    ReverterDados(*m_dm, *m_dmSQL, cbCobranca->isChecked());
    atualizarListaLocal();
}

void TFormTransferencia::bbApagarTudoClick()
{
    if (m_ftp->Ocupada())
        return;
    // Only a complete archive of today that reads back whole counts as the backup that makes this safe.
    QString backup;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const auto restaurar = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        backup = BackupDoDiaVerificado();
    }
    if (backup.isEmpty()) {
        Msg().aviso(kSemBackup);
        return;
    }
    Mensagem pergunta;
    pergunta.tipo = TipoMensagem::Confirmacao;
    pergunta.titulo = QStringLiteral("Confirmar");
    pergunta.texto = kApagarTudo;
    pergunta.padrao = 1;   // "Não"
    if (Msg().mostrar(pergunta) != 0)
        return;
    if (!m_dm) {
        Msg().erro(QStringLiteral("O banco de dados não está aberto."));
        return;
    }
    try {
        ApagarTodoBancoDados(*m_dm->zcFirebird);
    } catch (const ErroBanco& e) {
        Msg().erro(e.mensagem);
        return;
    }
    // The shared datasets of the erased tables still hold their rows: they read the tables again.
    for (DataSet* ds : {m_dm->tbCliente, m_dm->tbContato, m_dm->tbContato2, m_dm->tbCobranca, m_dm->tbCobranca2, m_dm->tbCateg,
                        m_dm->tbAtendente}) {
        if (ds->State() != EstadoDataSet::Navegacao)
            continue;
        try {
            ds->Refresh();
        } catch (const ErroBanco&) {
        }
    }
    if (m_dmSQL)
        m_dmSQL->FecharArquivos();
    Msg().notificar(QStringLiteral("Dados apagados com sucesso!"));
}
