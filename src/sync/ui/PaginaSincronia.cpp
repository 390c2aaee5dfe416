/*
 * Builds the Sincronia page: a status column and three read-only log views around a
 * ServidorSincronia that the page owns together with its LogSincronia. The server's threads write
 * lines to the log, and a listener registered in the constructor queues each line to this page's
 * thread, where receberLinha appends it to the view of its channel. The window calls iniciar after
 * construction; Ativar and Parar later start and stop the server, and mostrarEstado keeps the
 * label and buttons in step. verificarIdentificadores does its work at most once per page, on the
 * server's connection while it runs, otherwise on the data module.
 */
#include "sync/ui/PaginaSincronia.h"
#include "common/ui/ImagemSvg.h"
#include "common/FuncoesSistema.h"
#include "common/Mensagens.h"
#include "common/PastaPrograma.h"
#include "common/ui/Widgets.h"
#include "data/Conexao.h"
#include "data/FuncoesBanco.h"
#include "data/TdmCliente.h"
#include "sync/ServerUtils.h"
#include "sync/ServidorSincronia.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSplitter>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Shown only by iniciar when the first start succeeds; starts made later through Ativar show
// kAguardando instead.
const QString kAguardandoInicial = QStringLiteral("Aguardando Requisições...");
const QString kAguardando = QStringLiteral("Aguardando requisições...");
// Written by mostrarEstado for every inactive state, so a failed start and a stop both show it.
const QString kParado = QStringLiteral("Servidor parado.");

const QString kInfoSync = QStringLiteral(
    "Esta rotina recebe e envia dados entre o Servidor e os aplicativos conectados, mantendo os bancos de dados com "
    "informações sincronizadas. A solicitação de sincronia com o Servidor deve ser feita através do aplicativo.\r\n"
    "ATENÇÃO: cada aplicativo - instalado em diferentes aparelhos - deverá possuir um número único para "
    "identificação junto ao Servidor.  O número do Servidor é sempre 1 (um). Acesse o manual para mais informações.");

// Every log view is read-only and unwrapped; the "log" property selects the
// QPlainTextEdit[log="true"] rule of the page's style sheet.
QPlainTextEdit* visaoLog(const QString& nome, QWidget* pai)
{
    auto* m = new QPlainTextEdit(pai);
    m->setObjectName(nome);
    m->setReadOnly(true);
    m->setLineWrapMode(QPlainTextEdit::NoWrap);
    m->setProperty("log", true);
    return m;
}

// Puts a log view under its title; the title's object name is the view's name plus "Titulo", e.g.
// memoReq gives memoReqTitulo, and the view takes all spare height (stretch 1).
QWidget* quadroLog(const QString& titulo, QPlainTextEdit* visao, QWidget* pai)
{
    auto* q = new QWidget(pai);
    auto* l = new QVBoxLayout(q);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(4);
    auto* lb = TextoSimples(titulo, visao->objectName() + QStringLiteral("Titulo"), q);
    lb->setProperty("tituloLog", true);
    l->addWidget(lb);
    l->addWidget(visao, 1);
    return q;
}

} // namespace

// m_log is created in the initialiser list so that both the listener and the server set up below
// have it to use. The server reads its parameters from the configuration, and authentication
// switched on with no user name is only logged as an error: construction goes on and iniciar still
// starts the server.
PaginaSincronia::PaginaSincronia(int porta, TdmCliente* dm, QWidget* pai)
    : QWidget(pai), m_porta(porta), m_dm(dm), m_log(std::make_unique<LogSincronia>())
{
    setObjectName(QStringLiteral("abaSincronia"));
    // Needed for a plain QWidget subclass to paint the #abaSincronia background given by the style
    // sheet.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral(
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
        "#painelStatus #sbAjuda:hover { background: #DCEBF7; }"));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(18, 14, 18, 14);
    l->setSpacing(10);

    auto* cab = new QHBoxLayout;
    cab->setSpacing(10);
    cab->addWidget(TextoSimples(QStringLiteral("Sincronização de Dados - Servidor"), QStringLiteral("lbTituloSinc"), this));
    lbBeta = TextoSimples(QStringLiteral("Beta"), QStringLiteral("lbBeta"), this);
    lbBeta->setToolTip(QStringLiteral("Opção em fase de TESTES.\r\nDúvidas? Consulte nosso suporte."));
    lbBeta->setFixedHeight(18);
    cab->addWidget(lbBeta, 0, Qt::AlignVCenter);
    cab->addStretch(1);
    l->addLayout(cab);

    lbInfoSync = TextoSimples(QuebrasParaTela(kInfoSync), QStringLiteral("lbInfoSync"), this);
    lbInfoSync->setWordWrap(true);
    l->addWidget(lbInfoSync);

    auto* corpo = new QHBoxLayout;
    corpo->setSpacing(14);
    corpo->addWidget(criarStatus());
    corpo->addWidget(criarLogs(), 1);
    l->addLayout(corpo, 1);

    // lbPorta only exists once criarStatus has run above, so the text is set after the layout is
    // built.
    lbPorta->setText(QString::number(m_porta));

    // Lines come from the server's threads: each is handed to this page's thread. The server is stopped
    // (its threads joined) before the listener goes, so no call outlives the page.
    m_ouvinte = m_log->AdicionarOuvinte([this](CanalLog canal, const QString& linha) {
        // The queued call runs after the listener has returned, so the lambda holds its own copies
        // of the channel and the line instead of the references it was given.
        QMetaObject::invokeMethod(this, [this, canal, linha] { receberLinha(canal, linha); }, Qt::QueuedConnection);
    });

    ConfigServidorSincronia config;
    config.porta = m_porta;
    // The server receives the log as a plain pointer, so the log must outlive it; the destructor
    // resets the server explicitly before it removes the listener.
    m_servidor = std::make_unique<ServidorSincronia>(m_log.get(), config);
    m_servidor->DefinirParametros(TServerParams::LerConfiguracao());
    if (m_servidor->Parametros().HasAuthentication && m_servidor->Parametros().UserName.isEmpty())
        m_log->Adicionar(CanalLog::Erros, QStringLiteral("Autenticação ligada sem usuário em rede.ini: todas as requisições serão recusadas."));
}

// Order matters: stopping first saves the logs through btnPararClick, resetting the server then
// lets its last lines reach the listener, and only after that is the listener removed.
PaginaSincronia::~PaginaSincronia()
{
    if (ServidorAtivo())
        btnPararClick();
    m_servidor.reset();
    m_log->RemoverOuvinte(m_ouvinte);
}

// Status column: state, address, device number and the commands.
QWidget* PaginaSincronia::criarStatus()
{
    // The fixed 270-pixel width keeps the column steady while the log splitter beside it, added
    // with stretch 1, takes the rest of the row.
    auto* status = new QWidget(this);
    status->setObjectName(QStringLiteral("painelStatus"));
    status->setAttribute(Qt::WA_StyledBackground);
    status->setFixedWidth(270);
    auto* s = new QVBoxLayout(status);
    s->setContentsMargins(14, 14, 14, 14);
    s->setSpacing(6);
    auto* titulo = TextoSimples(QStringLiteral("[ STATUS DO SERVIDOR ]"), QStringLiteral("lbStatusServidor"), status);
    titulo->setAlignment(Qt::AlignCenter);
    s->addWidget(titulo);
    txtInfoLabel = TextoSimples(QString(), QStringLiteral("txtInfoLabel"), status);
    txtInfoLabel->setAlignment(Qt::AlignCenter);
    txtInfoLabel->setWordWrap(true);
    s->addWidget(txtInfoLabel);
    s->addSpacing(8);

    // Captions carry the "legenda" property, which the style sheet uses for their smaller grey
    // font; they need no object name.
    auto legenda = [status](const QString& t) {
        auto* lb = TextoSimples(t, QString(), status);
        lb->setProperty("legenda", true);
        return lb;
    };
    s->addWidget(legenda(QStringLiteral("IP do Servidor de Sincronia:")));
    lbIp = TextoSimples(QString(), QStringLiteral("lbIp"), status);
    // Selectable so the user can copy the address shown.
    lbIp->setTextInteractionFlags(Qt::TextSelectableByMouse);
    s->addWidget(lbIp);
    auto* linhaPorta = new QHBoxLayout;
    linhaPorta->addWidget(legenda(QStringLiteral("Porta:")));
    lbPorta = TextoSimples(QString(), QStringLiteral("lbPorta"), status);
    linhaPorta->addWidget(lbPorta);
    linhaPorta->addStretch(1);
    s->addLayout(linhaPorta);
    auto* linhaId = new QHBoxLayout;
    linhaId->addWidget(legenda(QStringLiteral("ID Único do Dispositivo (Servidor) :")));
    // Fixed at 1: the server's number is always 1, as kInfoSync tells the user.
    lbIdServidor = TextoSimples(QStringLiteral("1"), QStringLiteral("lbIdServidor"), status);
    linhaId->addWidget(lbIdServidor);
    linhaId->addStretch(1);
    s->addLayout(linhaId);
    s->addStretch(1);

    btnAtivar = BotaoSvg(QStringLiteral("Ativar"), QStringLiteral(":/transferencia/icones/ativar.svg"), QStringLiteral("btnAtivar"), status);
    btnParar = BotaoSvg(QStringLiteral("Parar"), QStringLiteral(":/transferencia/icones/parar.svg"), QStringLiteral("btnParar"), status);
    bbGravarLogs = BotaoSvg(QStringLiteral("Gravar Logs"), QStringLiteral(":/transferencia/icones/gravar.svg"), QStringLiteral("bbGravarLogs"), status);
    sbAjuda = BotaoSvg(QStringLiteral("Manual"), QStringLiteral(":/transferencia/icones/manual.svg"), QStringLiteral("sbAjuda"), status);
    auto* linhaBotoes = new QHBoxLayout;
    linhaBotoes->setSpacing(6);
    linhaBotoes->addWidget(btnAtivar);
    linhaBotoes->addWidget(btnParar);
    s->addLayout(linhaBotoes);
    s->addWidget(bbGravarLogs);
    s->addWidget(sbAjuda);
    connect(btnAtivar, &QPushButton::clicked, this, &PaginaSincronia::btnAtivarClick);
    connect(btnParar, &QPushButton::clicked, this, &PaginaSincronia::btnPararClick);
    connect(bbGravarLogs, &QPushButton::clicked, this, &PaginaSincronia::bbGravarLogsClick);
    // The Manual button only forwards to the page's signal; the window decides what to open.
    connect(sbAjuda, &QPushButton::clicked, this, &PaginaSincronia::manualPedido);
    return status;
}

// The three logs: requests and responses side by side, the application log below.
QWidget* PaginaSincronia::criarLogs()
{
    // memoReq, memoResp and logApp must exist before any line arrives, since receberLinha writes
    // to them directly; the constructor builds them before it registers the listener.
    memoReq = visaoLog(QStringLiteral("memoReq"), this);
    memoResp = visaoLog(QStringLiteral("memoResp"), this);
    logApp = visaoLog(QStringLiteral("logApp"), this);
    auto* topo = new QSplitter(Qt::Horizontal, this);
    topo->addWidget(quadroLog(QStringLiteral("Requisições"), memoReq, topo));
    topo->addWidget(quadroLog(QStringLiteral("Respostas"), memoResp, topo));
    topo->setChildrenCollapsible(false);
    auto* logs = new QSplitter(Qt::Vertical, this);
    logs->addWidget(topo);
    logs->addWidget(quadroLog(QStringLiteral("Log da aplicação"), logApp, logs));
    logs->setChildrenCollapsible(false);
    // Of the spare height the request and response row takes three parts and the application log
    // two, e.g. 500 extra pixels give 300 and 200.
    logs->setStretchFactor(0, 3);
    logs->setStretchFactor(1, 2);
    return logs;
}

// Shows the stopped state first so the label and buttons are right even if the start fails; on
// success btnAtivarClick writes kAguardando, which is then replaced with the initial text.
void PaginaSincronia::iniciar()
{
    mostrarEstado(false);
    btnAtivarClick();
    if (m_servidor->Ativo())
        txtInfoLabel->setText(kAguardandoInicial);
}

// Also false when the server object is gone, as after the destructor's reset.
bool PaginaSincronia::ServidorAtivo() const { return m_servidor && m_servidor->Ativo(); }

// Static, so the window's ArquivoLogs can forward here without a page instance.
QString PaginaSincronia::ArquivoLogs() { return PastaPrograma() + QStringLiteral("logs_server.txt"); }

void PaginaSincronia::btnAtivarClick()
{
    // A click while running does nothing, so Iniciar is not called on a server that is already
    // running.
    if (ServidorAtivo())
        return;
    QString erro;
    bool ok;
    {
        // Opening the server's own database connection may take a moment.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        ok = m_servidor->Iniciar(&erro);
        // Restored right after Iniciar and before any message box, so the error dialog below is
        // not shown under the wait cursor.
        QApplication::restoreOverrideCursor();
    }
    mostrarEstado(ok);
    if (ok) {
        txtInfoLabel->setText(kAguardando);
        // Not checked when the window was shown (the server was down then): check now.
        if (window()->isVisible() && !m_identificadoresVerificados)
            QTimer::singleShot(0, this, &PaginaSincronia::verificarIdentificadores);
        return;
    }
    // On failure the reason goes both to the error log and to a message, and the buttons stay as
    // mostrarEstado(false) left them, with Ativar enabled for another try.
    m_log->Adicionar(CanalLog::Erros, erro);
    Msg().erro(QStringLiteral("O servidor de sincronia não foi iniciado.\r%1\r\rResolva o problema e clique em \"Ativar\" "
                              "para tentar novamente.").arg(erro));
}

// Does nothing when stopped, so the destructor and the window's done() may both call it and the
// logs are saved once per stop.
void PaginaSincronia::btnPararClick()
{
    if (!ServidorAtivo())
        return;
    m_servidor->Parar();
    mostrarEstado(false);
    // Stopping saves the logs; a failure to save must not keep the server from stopping.
    m_log->GravarLogs(ArquivoLogs());
}

void PaginaSincronia::bbGravarLogsClick()
{
    // Nothing is written while the application and error channels are empty, even if requests or
    // responses were logged, and the user then gets no message.
    if (m_log->LinhasAplicacaoEErros().isEmpty())
        return;
    const QString arquivo = ArquivoLogs();
    if (!m_log->GravarLogs(arquivo)) {
        Msg().erro(QStringLiteral("Não foi possível gravar o arquivo de logs:\r%1").arg(arquivo));
        return;
    }
    Msg().notificar(QStringLiteral("Logs gravados em %1").arg(arquivo));
}

void PaginaSincronia::receberLinha(CanalLog canal, const QString& linha)
{
    // Errors share logApp with the application lines and are told apart by the "Erro: " prefix.
    const QString t = QuebrasParaTela(linha);
    switch (canal) {
    case CanalLog::Requisicoes: memoReq->appendPlainText(t); break;
    case CanalLog::Respostas: memoResp->appendPlainText(t); break;
    case CanalLog::Aplicacao: logApp->appendPlainText(t); break;
    case CanalLog::Erros: logApp->appendPlainText(QStringLiteral("Erro: ") + t); break;
    }
}

void PaginaSincronia::mostrarEstado(bool ativo)
{
    // Only the stopped state writes text here; for the running state the callers set their own
    // text.
    if (!ativo)
        txtInfoLabel->setText(kParado);
    // The dynamic property picks the green or dark-red rule of the style sheet; Qt does not
    // re-evaluate selectors when a property changes, so the style is unpolished and polished
    // again.
    txtInfoLabel->setProperty("ativo", ativo);
    txtInfoLabel->style()->unpolish(txtInfoLabel);
    txtInfoLabel->style()->polish(txtInfoLabel);
    btnAtivar->setEnabled(!ativo);
    btnParar->setEnabled(ativo);
}

void PaginaSincronia::verificarIdentificadores()
{
    // The check runs on the server's connection while it runs (between its requests), otherwise on the
    // window's own data module.
    const bool peloServidor = ServidorAtivo();
    // Returns without marking the check done when there is neither a running server nor a data
    // module, so a later successful start through btnAtivarClick can still run it.
    if (m_identificadoresVerificados || (!peloServidor && !m_dm))
        return;
    // Marked before the work, so neither a refusal nor an error leads to the question being asked
    // again while the page lives.
    m_identificadoresVerificados = true;
    try {
        if (!(peloServidor ? m_servidor->FaltaGUID() : FaltaGUID(*m_dm)))
            return;
        if (MensagemBotoes(QStringLiteral("Existem registros sem o IDENTIFICADOR!\rDeseja atualizar os registros?"),
                           TipoMensagem::Aviso, {BotaoMensagem::Sim, BotaoMensagem::Nao}, {})
            != BotaoMensagem::Sim)
            return;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The guard restores the cursor on a normal exit and also when filling the identifiers
        // throws.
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
