/*
 * The data-transfer tab of the window. It shows the numbered steps beside a status panel, with a
 * progress row and a footer below, and a compatibility panel stacked over them. The buttons start
 * operations on a TransferenciaFtp worker, whose progresso and concluida signals return to
 * aoProgredirFtp and aoConcluirFtp. A receive accepts only a database the import can read, copies
 * it over clientes.sdb and runs the import. A send copies clientes.sdb to cli_sync.sdb and uploads
 * it. mostrarOcupado and mostrarConexao decide which controls are enabled, and the connection
 * fields are read from and saved to section FTP of fenlor.ini.
 */
#include "sync/ui/PaginaFtp.h"
#include "common/ui/ImagemSvg.h"
#include "admin/Backup.h"
#include "common/FuncoesSistema.h"
#include "common/Inifile.h"
#include "common/Mensagens.h"
#include "common/PastaPrograma.h"
#include "common/ui/Widgets.h"
#include "data/Conexao.h"
#include "data/Conversao3x.h"
#include "data/TdmCliente.h"
#include "data/TdmClienteSQL.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// The product's site, where the Android app is presented.
const QString kSiteVelora = QStringLiteral("https://www.velora.com.br");

// Put in the host field when the INI holds no IP for the FTP server.
const QString kHostPadrao = QStringLiteral("192.168.0.100");
// Shown by bbConectarClick when the host field holds exactly this loopback address; the check runs
// before any other step, so no connection is attempted.
const QString kLocalhost = QStringLiteral(
    "Este IP 127.0.0.1 (LOCALHOST) não está configurado corretamente!\r\rVerifique se o computador está conectado a uma rede "
    "Wi-Fi válida (iniciando com 192.168...) e tente novamente.");
// Caption of bbTransferirArquivo while disconnected; mostrarConexao swaps it with
// kTransferirArquivo.
const QString kSemConexao = QStringLiteral("(Sem Conexão)");
const QString kTransferirArquivo = QStringLiteral("Transferir Arquivo");
// Shown by aoReceber for every failure except a cancel or FalhaFtp::Substituicao, followed by the
// result's own message.
const QString kFalhaTransferencia = QStringLiteral("Falha na transferência!\rVerifique se o arquivo foi criado no dispostivo Android");
// Shown when BackupDoDiaVerificado returns an empty path, which stops the erase before the
// confirmation question.
const QString kSemBackup = QStringLiteral(
    "Não foi encontrado um arquivo de BACKUP nesta data!\rÉ obrigatório efetuar um BACKUP dos dados (Opções) antes de "
    "utilizar esta opção.");
const QString kApagarTudo = QStringLiteral(
    "Deseja APAGAR TODOS OS DADOS antes da conversão?\r\rAo utilizar esta opção NÃO SERÁ possível recuperar os dados SEM UM "
    "BACKUP válido.");
// Shown when GravarIni raises ErroIni, so a read-only INI does not end the edit silently.
const QString kErroIni = QStringLiteral("Verifique se o arquivo de configuração (.INI) está liberado para gravação!");

} // namespace

// m_ftp is created in the initializer list, so it exists before any control that the slots below
// reach.
PaginaFtp::PaginaFtp(TdmCliente* dm, TdmClienteSQL* dmSQL, QWidget* pai)
    : QWidget(pai), m_dm(dm), m_dmSQL(dmSQL), m_ftp(new TransferenciaFtp(this))
{
    // Per the worker's contract these signals arrive on this page's thread, so both slots may
    // change widgets directly.
    connect(m_ftp, &TransferenciaFtp::concluida, this, &PaginaFtp::aoConcluirFtp);
    connect(m_ftp, &TransferenciaFtp::progresso, this, &PaginaFtp::aoProgredirFtp);

    setObjectName(QStringLiteral("abaTransferencia"));
    setAttribute(Qt::WA_StyledBackground);
    // Several rules select on dynamic properties ("passo", "legenda", "conectado", "ativo").
    // Changing such a property later takes effect only after unpolish/polish, which mostrarConexao
    // and mostrarDirecao do.
    setStyleSheet(QStringLiteral(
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
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(18, 14, 18, 10);
    l->setSpacing(8);

    // The steps and the status, or the compatibility panel over them.
    m_pilha = new QStackedWidget(this);
    // Page 0 of m_pilha is this content; pCompartilha is added as page 1 further down, and
    // bbCancelClick returns to page 0.
    auto* conteudo = new QWidget(m_pilha);
    auto* corpo = new QHBoxLayout(conteudo);
    corpo->setContentsMargins(0, 0, 0, 0);
    corpo->setSpacing(16);

    // The steps, with the connection fields where the steps name them.
    auto* passos = new QVBoxLayout;
    passos->setSpacing(6);
    auto* tituloPassos = TextoSimples(QStringLiteral("Passos para a transferência e importação do arquivo de dados do aplicativo Android"),
                                      QStringLiteral("lbTituloTransf"), this);
    tituloPassos->setWordWrap(true);
    passos->addWidget(tituloPassos);
    auto* intro = TextoSimples(QStringLiteral("Esta rotina irá transferir o banco de dados do aplicativo Android para importação no "
                                              "programa do computador."), QStringLiteral("lbIntroTransf"), this);
    intro->setWordWrap(true);
    passos->addWidget(intro);
    // Every step label passes its text through QuebrasParaTela and carries the "passo" property
    // that gives it the bold step style.
    auto passo = [this](const QString& t) {
        auto* lb = TextoSimples(QuebrasParaTela(t), QString(), this);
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
    auto legenda = [this](const QString& t) {
        auto* lb = TextoSimples(t, QString(), this);
        lb->setProperty("legenda", true);
        return lb;
    };
    campos->addWidget(legenda(QStringLiteral("Nº do IP  ( SERVIDOR FTP )")), 0, 0);
    campos->addWidget(legenda(QStringLiteral("PORTA")), 0, 1);
    edtHost = new QLineEdit(this);
    edtHost->setObjectName(QStringLiteral("edtHost"));
    edtHost->setMaxLength(253);
    // The port field is disabled but still read by configFtp, which falls back to kPortaFtpPadrao
    // when its text is not a number.
    edtPorta = new QLineEdit(QString::number(kPortaFtpPadrao), this);
    edtPorta->setObjectName(QStringLiteral("edtPorta"));
    edtPorta->setEnabled(false);   // the app's server always listens here
    edtPorta->setMaximumWidth(90);
    campos->addWidget(edtHost, 1, 0);
    campos->addWidget(edtPorta, 1, 1);
    campos->addWidget(legenda(QStringLiteral("Usuário")), 2, 0);
    campos->addWidget(legenda(QStringLiteral("Senha")), 2, 1);
    edtUsuario = new QLineEdit(this);
    edtUsuario->setObjectName(QStringLiteral("edtUsuario"));
    edtSenha = new QLineEdit(this);
    edtSenha->setObjectName(QStringLiteral("edtSenha"));
    // The password is masked on screen; gravarConfigFtp still stores it in the INI as typed.
    edtSenha->setEchoMode(QLineEdit::Password);
    edtSenha->setMaximumWidth(160);
    edtUsuario->setToolTip(QStringLiteral("O usuário e a senha do servidor FTP configurados no aplicativo Android."));
    edtSenha->setToolTip(edtUsuario->toolTip());
    campos->addWidget(edtUsuario, 3, 0);
    campos->addWidget(edtSenha, 3, 1);
    campos->setColumnStretch(0, 1);
    passos->addLayout(campos);

    passos->addWidget(passo(QStringLiteral("3. Clique em CONECTAR e verifique a alteração do STATUS")));
    auto* legendaStatus = legenda(QuebrasParaTela(QStringLiteral("PC:    Desconectado para CONECTADO\r\nAPP:  Parado para ATIVO")));
    passos->addWidget(legendaStatus);
    auto* linhaConexao = new QHBoxLayout;
    bbConectar = BotaoSvg(QStringLiteral("Conectar"), QStringLiteral(":/transferencia/icones/ativar.svg"), QStringLiteral("bbConectar"), this);
    bbDesconectar = BotaoSvg(QStringLiteral("Desconectar"), QStringLiteral(":/transferencia/icones/parar.svg"), QStringLiteral("bbDesconectar"), this);
    linhaConexao->addWidget(bbConectar);
    linhaConexao->addWidget(bbDesconectar);
    linhaConexao->addStretch(1);
    passos->addLayout(linhaConexao);
    passos->addWidget(passo(QStringLiteral("4. Crie o arquivo para transferência no Android")));
    passos->addWidget(passo(QStringLiteral("5. TRANSFIRA e IMPORTE o arquivo do Android para o PC")));
    bbTransferir = BotaoSvg(QStringLiteral("Transferir / Importar"), QStringLiteral(":/velora/icones/transferir-menu.svg"), QStringLiteral("bbTransferir"), this);
    auto* linhaTransferir = new QHBoxLayout;
    linhaTransferir->addWidget(bbTransferir);
    linhaTransferir->addStretch(1);
    passos->addLayout(linhaTransferir);
    passos->addStretch(1);
    corpo->addLayout(passos, 1);

    // Status and commands.
    auto* painel = new QWidget(this);
    painel->setObjectName(QStringLiteral("painelFtp"));
    painel->setAttribute(Qt::WA_StyledBackground);
    painel->setFixedWidth(290);
    auto* p = new QVBoxLayout(painel);
    p->setContentsMargins(14, 14, 14, 14);
    p->setSpacing(6);
    auto* titulo = TextoSimples(QStringLiteral("[ STATUS ]"), QStringLiteral("lbStatusFtp"), painel);
    titulo->setAlignment(Qt::AlignCenter);
    p->addWidget(titulo);
    // Text and the "conectado" colour property are set only by mostrarConexao.
    lblStatus1 = TextoSimples(QString(), QStringLiteral("lblStatus1"), painel);
    lblStatus1->setAlignment(Qt::AlignCenter);
    p->addWidget(lblStatus1);
    p->addWidget(legenda(QStringLiteral("IP deste computador:")));
    // lbIpLocal and lbIpLocal2 both show the value given to mostrarIpLocal; this one can be
    // selected so the address can be copied.
    lbIpLocal = TextoSimples(QString(), QStringLiteral("lbIpLocal"), painel);
    lbIpLocal->setTextInteractionFlags(Qt::TextSelectableByMouse);
    p->addWidget(lbIpLocal);
    p->addStretch(1);
    bbCompatibilidade = BotaoSvg(QStringLiteral("Modo de Compatibilidade"), QStringLiteral(":/transferencia/icones/gravar.svg"),
                                QStringLiteral("bbCompatibilidade"), painel);
    // This button and bbApagarTudo in the compatibility panel both run bbApagarTudoClick, and both
    // get the red style.
    bbApagarDados = BotaoSvg(QStringLiteral("Apagar Tudo "), QString(), QStringLiteral("bbApagarDados"), painel);
    sbAjuda2 = BotaoSvg(QStringLiteral("Manual"), QStringLiteral(":/transferencia/icones/manual.svg"), QStringLiteral("sbAjuda2"), painel);
    p->addWidget(bbCompatibilidade);
    p->addWidget(bbApagarDados);
    p->addWidget(sbAjuda2);
    corpo->addWidget(painel);
    m_pilha->addWidget(conteudo);
    l->addWidget(m_pilha, 1);

    // Progress of a transfer, with its cancel.
    auto* linhaProgresso = new QHBoxLayout;
    lbProgresso = TextoSimples(QString(), QStringLiteral("lbProgresso"), this);
    // Hidden with its label and cancel button until mostrarOcupado(true). Its range is switched
    // between busy (0,0) and 0..1000 by mostrarOcupado and aoProgredirFtp.
    pbTransferencia = new QProgressBar(this);
    pbTransferencia->setObjectName(QStringLiteral("pbTransferencia"));
    pbTransferencia->setTextVisible(false);
    bbCancelarTransferencia = BotaoSvg(QStringLiteral("Cancelar"), QString(), QStringLiteral("bbCancelarTransferencia"), this);
    linhaProgresso->addWidget(lbProgresso);
    linhaProgresso->addWidget(pbTransferencia, 1);
    linhaProgresso->addWidget(bbCancelarTransferencia);
    l->addLayout(linhaProgresso);

    auto* rodape = new QHBoxLayout;
    rodape->addWidget(legenda(QStringLiteral("Confira o aplicativo para ANDROID em:")));
    lbSiteAndroid = BotaoSvg(kSiteVelora, QString(), QStringLiteral("lbSiteAndroid"), this);
    lbSiteAndroid->setFlat(true);
    rodape->addWidget(lbSiteAndroid);
    rodape->addStretch(1);
    rodape->addWidget(legenda(QStringLiteral("IP deste computador:")));
    lbIpLocal2 = TextoSimples(QString(), QStringLiteral("lbIpLocal2"), this);
    rodape->addWidget(lbIpLocal2);
    l->addLayout(rodape);

    // Neither list is placed in a layout and both stay hidden. lstRemoto holds the last remote
    // listing and lstLocal holds whether cli_sync.sdb exists locally.
    lstRemoto = new QListWidget(this);
    lstRemoto->setObjectName(QStringLiteral("lstRemoto"));
    lstRemoto->hide();
    lstLocal = new QListWidget(this);
    lstLocal->setObjectName(QStringLiteral("lstLocal"));
    lstLocal->hide();

    // criarPainelCompatibilidade creates rbReceber, rbEnviar, bbTransferirArquivo and the other
    // panel controls. It must run before the connects of the radios below and before the mostrar*
    // calls that touch those widgets.
    pCompartilha = criarPainelCompatibilidade(m_pilha);
    m_pilha->addWidget(pCompartilha);
    m_pilha->setCurrentIndex(0);

    connect(bbConectar, &QPushButton::clicked, this, &PaginaFtp::bbConectarClick);
    connect(bbDesconectar, &QPushButton::clicked, this, &PaginaFtp::bbDesconectarClick);
    connect(bbTransferir, &QPushButton::clicked, this, &PaginaFtp::bbTransferirClick);
    connect(bbCompatibilidade, &QPushButton::clicked, this, &PaginaFtp::bbCompatibilidadeClick);
    connect(bbApagarDados, &QPushButton::clicked, this, &PaginaFtp::bbApagarTudoClick);
    connect(sbAjuda2, &QPushButton::clicked, this, &PaginaFtp::manualPedido);
    connect(lbSiteAndroid, &QPushButton::clicked, this, [] { AbrirURL(kSiteVelora); });
    connect(rbReceber, &QRadioButton::clicked, this, &PaginaFtp::rbReceberClick);
    connect(rbEnviar, &QRadioButton::clicked, this, &PaginaFtp::rbEnviarClick);
    // Acts only while an operation runs. The label keeps "Cancelando..." until concluida arrives,
    // because mostrarOcupado(false) in aoConcluirFtp then hides the row.
    connect(bbCancelarTransferencia, &QPushButton::clicked, this, [this] {
        if (m_ftp->Ocupada()) {
            m_ftp->Cancelar();
            lbProgresso->setText(QStringLiteral("Cancelando..."));
        }
    });
    // The address is kept when the field is left; user and password likewise.
    connect(edtHost, &QLineEdit::editingFinished, this, [this] { gravarConfigFtp(QStringLiteral("IP"), edtHost->text().trimmed()); });
    // gravarConfigFtp writes only when the text differs from the stored value, so leaving a field
    // unchanged touches no file.
    connect(edtUsuario, &QLineEdit::editingFinished, this, [this] { gravarConfigFtp(QStringLiteral("Usuario"), edtUsuario->text()); });
    connect(edtSenha, &QLineEdit::editingFinished, this, [this] { gravarConfigFtp(QStringLiteral("Senha"), edtSenha->text()); });

    // What the window shows when it opens.
    const ConfigFtp config = LerConfigFtp();
    // These setText calls do not emit editingFinished, so opening the page writes nothing back to
    // the INI.
    edtHost->setText(config.host.isEmpty() ? kHostPadrao : config.host);
    edtUsuario->setText(config.usuario);
    edtSenha->setText(config.senha);
    // The constructor ends disconnected: mostrarOcupado(false) calls
    // mostrarConexao(m_ftp->Conectado()), which is false for a fresh worker.
    rbReceber->setChecked(true);
    mostrarDirecao(true);
    mostrarConexao(false);
    mostrarOcupado(false);
    atualizarListaLocal();
}

// A connect still pending when the page goes leaves the wait cursor on; m_cursorEspera pairs this
// restore with the setOverrideCursor in bbConectarClick.
PaginaFtp::~PaginaFtp()
{
    if (m_cursorEspera)
        QApplication::restoreOverrideCursor();
    // A transfer still running is cancelled and the FTP session ended before the page goes.
    delete m_ftp;
    // m_ftp is a child of this page, so delete removes it from the children and QObject teardown
    // does not delete it a second time.
    m_ftp = nullptr;
}

// Both status labels, in the panel and in the footer, show the same address.
void PaginaFtp::mostrarIpLocal(const QString& ip)
{
    lbIpLocal->setText(ip);
    lbIpLocal2->setText(ip);
}

// Cancels the running operation, whose concluida still arrives later. A disconnect is started only
// when connected and idle, because TransferenciaFtp starts nothing while another operation runs.
void PaginaFtp::encerrar()
{
    m_ftp->Cancelar();
    if (m_ftp->Conectado() && !m_ftp->Ocupada())
        m_ftp->Desconectar();
}

// Builds page 1 of m_pilha: the 3.x conversion, reversal and erase buttons, the billing checkbox,
// the direction choice with bbTransferirArquivo, and bbCancel. Its own buttons are connected here;
// the radios are connected by the constructor.
QWidget* PaginaFtp::criarPainelCompatibilidade(QWidget* pai)
{
    auto* painel = new QWidget(pai);
    painel->setObjectName(QStringLiteral("pCompartilha"));
    painel->setAttribute(Qt::WA_StyledBackground);
    auto* l = new QVBoxLayout(painel);
    l->setContentsMargins(28, 18, 28, 18);
    l->setSpacing(8);
    l->addWidget(TextoSimples(QStringLiteral("Modo de Compatibilidade"), QStringLiteral("lbTituloCompat"), painel));
    l->addWidget(TextoSimples(QStringLiteral("Velora - Versão 3.x"), QStringLiteral("lbSubtituloCompat"), painel));
    l->addSpacing(8);

    auto* grade = new QGridLayout;
    grade->setHorizontalSpacing(16);
    grade->setVerticalSpacing(10);
    auto texto = [painel](const QString& t) {
        auto* lb = TextoSimples(QuebrasParaTela(t), QString(), painel);
        lb->setWordWrap(true);
        lb->setProperty("legenda", true);
        return lb;
    };
    bbConverter34 = BotaoSvg(QStringLiteral("Converter Dados: KVG 3.x para 4.0"), QString(), QStringLiteral("bbConverter34"), painel);
    bbReverter = BotaoSvg(QStringLiteral("Reverter Dados: KVG 4.0 para 3.x"), QString(), QStringLiteral("bbReverter"), painel);
    bbApagarTudo = BotaoSvg(QStringLiteral("Apagar Todo o Banco de Dados"), QString(), QStringLiteral("bbApagarTudo"), painel);
    // Its state is passed to ReverterDados by bbReverterClick.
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
    l->addWidget(TextoSimples(QStringLiteral("TRANSFERÊNCIA DE BANCO DE DADOS "), QStringLiteral("lbTituloTransfCompat"), painel));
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
    // The group makes the two radios exclusive; the group is a child of direcao and goes with it.
    auto* grupo = new QButtonGroup(direcao);
    grupo->addButton(rbReceber);
    grupo->addButton(rbEnviar);
    lbDirecao = TextoSimples(QString(), QStringLiteral("lbDirecao"), direcao);
    lbSeta = TextoSimples(QString(), QStringLiteral("lbSeta"), direcao);
    lbSeta->setAlignment(Qt::AlignCenter);
    lbDica = TextoSimples(QString(), QStringLiteral("lbDica"), direcao);
    lbDica->setWordWrap(true);
    // Starts with the disconnected caption; mostrarConexao enables it and changes the text once
    // connected.
    bbTransferirArquivo = BotaoSvg(kSemConexao, QStringLiteral(":/velora/icones/transferir-menu.svg"), QStringLiteral("bbTransferirArquivo"), direcao);
    d->addWidget(rbReceber, 0, 0);
    d->addWidget(rbEnviar, 1, 0);
    d->addWidget(lbSeta, 0, 1, 2, 1);
    d->addWidget(lbDirecao, 0, 2);
    d->addWidget(lbDica, 1, 2);
    d->addWidget(bbTransferirArquivo, 0, 3, 2, 1, Qt::AlignVCenter);
    d->setColumnStretch(2, 1);
    l->addWidget(direcao);
    l->addStretch(1);
    bbCancel = BotaoSvg(QStringLiteral("Cancelar"), QString(), QStringLiteral("bbCancel"), painel);
    auto* linhaFim = new QHBoxLayout;
    linhaFim->addStretch(1);
    linhaFim->addWidget(bbCancel);
    l->addLayout(linhaFim);

    connect(bbConverter34, &QPushButton::clicked, this, &PaginaFtp::bbConverter34Click);
    connect(bbReverter, &QPushButton::clicked, this, &PaginaFtp::bbReverterClick);
    connect(bbApagarTudo, &QPushButton::clicked, this, &PaginaFtp::bbApagarTudoClick);
    connect(bbTransferirArquivo, &QPushButton::clicked, this, &PaginaFtp::bbTransferirArquivoClick);
    connect(bbCancel, &QPushButton::clicked, this, &PaginaFtp::bbCancelClick);
    return painel;
}

ConfigFtp PaginaFtp::configFtp() const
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

// Compares with the stored value first, so repeated editingFinished signals with the same text
// cause no write. A failed write is reported and the field keeps its text.
void PaginaFtp::gravarConfigFtp(const QString& chave, const QString& valor)
{
    if (LerIni(QStringLiteral("fenlor"), QStringLiteral("FTP"), chave) == valor)
        return;
    try {
        GravarIni(QStringLiteral("fenlor"), QStringLiteral("FTP"), chave, valor);
    } catch (const ErroIni&) {
        Msg().erro(kErroIni);
    }
}

// The connection fields are disabled while connected, so the values in the fields match the
// session that was opened. Connect is enabled only when disconnected, and the transfer controls
// only when connected.
void PaginaFtp::mostrarConexao(bool conectado)
{
    bbConectar->setEnabled(!conectado);
    for (QWidget* w : std::initializer_list<QWidget*>{bbDesconectar, bbTransferir, rbReceber, rbEnviar, bbTransferirArquivo})
        w->setEnabled(conectado);
    bbTransferirArquivo->setText(conectado ? kTransferirArquivo : kSemConexao);
    lblStatus1->setText(conectado ? QStringLiteral("Conectado") : QStringLiteral("Desconectado"));
    lblStatus1->setProperty("conectado", conectado);
    // Re-applies the stylesheet, which does not react on its own to the changed "conectado"
    // property.
    lblStatus1->style()->unpolish(lblStatus1);
    lblStatus1->style()->polish(lblStatus1);
    edtHost->setEnabled(!conectado);
    edtUsuario->setEnabled(!conectado);
    edtSenha->setEnabled(!conectado);
}

// Keeps the text in m_textoOcupado, which aoProgredirFtp uses as the prefix of each progress line.
// When the page is no longer busy, the enabled state of the connection controls comes from
// m_ftp->Conectado(). It therefore reflects the worker's state at the moment of the call.
void PaginaFtp::mostrarOcupado(bool ocupado, const QString& texto)
{
    m_textoOcupado = texto;
    lbProgresso->setText(texto);
    lbProgresso->setVisible(ocupado);
    pbTransferencia->setVisible(ocupado);
    // A 0..0 range shows an indeterminate bar; aoProgredirFtp switches to 0..1000 once a total is
    // known.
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

// Sets the "ativo" highlight on the chosen radio and the arrow, heading and hint for that
// direction; only bbTransferirArquivoClick reads the checked radio to choose receive or send.
void PaginaFtp::mostrarDirecao(bool receber)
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

// Also sets the check state itself, then refreshes the labels for the receive direction.
void PaginaFtp::rbReceberClick()
{
    rbReceber->setChecked(true);
    mostrarDirecao(true);
}

void PaginaFtp::rbEnviarClick()
{
    rbEnviar->setChecked(true);
    mostrarDirecao(false);
}

// Lists only cli_sync.sdb in the program folder, so the list holds one entry when the file exists
// and none otherwise.
void PaginaFtp::atualizarListaLocal()
{
    lstLocal->clear();
    lstLocal->addItems(QDir(PastaPrograma()).entryList({kArquivoSync}, QDir::Files));
}

// The conversions dereference both modules, so every caller that uses them returns when either
// pointer is null.
bool PaginaFtp::exigirBancos()
{
    if (m_dm && m_dmSQL)
        return true;
    Msg().erro(QStringLiteral("O banco de dados não está aberto: a conversão não pode ser feita."));
    return false;
}

// The loopback check compares the raw text. The IP is saved before the config is built, then the
// wait cursor, busy state and connect follow. The cursor is restored in aoConcluirFtp whatever the
// operation's outcome.
void PaginaFtp::bbConectarClick()
{
    if (edtHost->text() == QLatin1String("127.0.0.1")) {
        Msg().erro(kLocalhost);
        return;
    }
    // A second click while connecting, or while already connected, does nothing.
    if (m_ftp->Conectado() || m_ftp->Ocupada())
        return;
    gravarConfigFtp(QStringLiteral("IP"), edtHost->text().trimmed());
    m_ftp->DefinirConfig(configFtp());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_cursorEspera = true;
    mostrarOcupado(true, QStringLiteral("Conectando a %1...").arg(edtHost->text().trimmed()));
    m_ftp->Conectar();
}

// Unlike connect, no wait cursor is set; the progress row alone shows the work.
void PaginaFtp::bbDesconectarClick()
{
    if (!m_ftp->Conectado() || m_ftp->Ocupada())
        return;
    mostrarOcupado(true, QStringLiteral("Desconectando..."));
    m_ftp->Desconectar();
}

// This step button always receives, whatever direction the compatibility panel's radios show.
void PaginaFtp::bbTransferirClick() { receber(); }

void PaginaFtp::bbTransferirArquivoClick()
{
    if (rbReceber->isChecked())
        receber();
    else
        enviar();
}

// VerificarBancoAndroid is the check passed to the client. Its non-empty reason rejects the
// download and leaves the previous cli_sync.sdb untouched.
void PaginaFtp::receber()
{
    if (!m_ftp->Conectado() || m_ftp->Ocupada())
        return;
    // Into a temporary file first: only a whole database the import can read replaces cli_sync.sdb.
    mostrarOcupado(true, QStringLiteral("Recebendo %1...").arg(kArquivoSync));
    m_ftp->Receber(kArquivoSync, PastaPrograma() + kArquivoSync, VerificarBancoAndroid);
}

// The copy runs on this thread before the upload starts. If it fails, the error is shown and no
// operation starts, so the page never shows as busy.
void PaginaFtp::enviar()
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

// Scales to 0..1000 so large files fit an int. Example: 512000 of 2048000 bytes gives
// 512000*1000/2048000 = 250, a quarter bar. qMin caps the value when more than the announced total
// arrives. An unknown total (-1) leaves the bar indeterminate and shows only the bytes moved,
// formatted in Brazilian Portuguese.
void PaginaFtp::aoProgredirFtp(qint64 feito, qint64 total)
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

// The cursor is restored first, because only connect sets it, and mostrarOcupado(false) then
// re-enables controls by the worker's connection state. After that each operation handles its own
// result.
void PaginaFtp::aoConcluirFtp(OperacaoFtp operacao, const ResultadoFtp& r)
{
    if (m_cursorEspera) {
        QApplication::restoreOverrideCursor();
        m_cursorEspera = false;
    }
    mostrarOcupado(false);
    switch (operacao) {
    case OperacaoFtp::Conectar:
        lstRemoto->clear();
        // A failed connect leaves lstRemoto empty and reports the message, which holds no
        // password.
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

// The local list is refreshed first, so it reflects cli_sync.sdb whether the receive worked or
// not. Cancellation is only noted, while FalhaFtp::Substituicao means the checked download could
// not replace the local file.
void PaginaFtp::aoReceber(const ResultadoFtp& r)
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
    // The file has already been copied when a missing module stops the import here; it is imported
    // on a later attempt.
    if (!exigirBancos())
        return;
    // The erase question, then the import whatever the answer; the import tells its own outcome.
    ApagarEConverterDados3x(*m_dm, *m_dmSQL);
}

// Cancellation is only noted, and any other failure shows the worker's message. On success, the
// listing read again after the upload replaces lstRemoto.
void PaginaFtp::aoEnviar(const ResultadoFtp& r)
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

// The panel opens without a device after the user confirms. Its transfer button stays disabled in
// that case because mostrarConexao ties it to the connection.
void PaginaFtp::bbCompatibilidadeClick()
{
    if (!m_ftp->Conectado()
        && MensagemBotoes(QStringLiteral("Dispositivo não conectado.\r\rDeseja prosseguir?"), TipoMensagem::Aviso,
                          {BotaoMensagem::Sim, BotaoMensagem::Nao}, {})
               != BotaoMensagem::Sim)
        return;
    m_pilha->setCurrentWidget(pCompartilha);
}

// Returns to the steps page; nothing in the compatibility panel is reset.
void PaginaFtp::bbCancelClick() { m_pilha->setCurrentIndex(0); }

// Refused while an FTP operation runs. The result of ConverterDados3x picks the success text or
// the warning to check the data.
void PaginaFtp::bbConverter34Click()
{
    if (m_ftp->Ocupada() || !exigirBancos())
        return;
    const bool ok = ConverterDados3x(*m_dm, *m_dmSQL);
    Msg().notificar(ok ? QStringLiteral("Dados convertidos com SUCESSO!") : QStringLiteral("VERIFIQUE os dados convertidos!"));
}

// CopiarReservaSqlite runs before ReverterDados, whose cbCobranca argument follows the checkbox's
// own caption. The local list is read again afterwards.
void PaginaFtp::bbReverterClick()
{
    if (m_ftp->Ocupada() || !exigirBancos())
        return;
    CopiarReservaSqlite();
    ReverterDados(*m_dm, *m_dmSQL, cbCobranca->isChecked());
    atualizarListaLocal();
}

// Order: verified backup of the day, then confirmation, then the open database, then the erase,
// then dataset refresh. Failing any one step stops the erase with its message.
void PaginaFtp::bbApagarTudoClick()
{
    if (m_ftp->Ocupada())
        return;
    // Only a complete archive of today that reads back whole counts as the backup that makes this safe.
    QString backup;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The guard restores the cursor on every exit from this block, including an exception from
        // BackupDoDiaVerificado.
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
    pergunta.destrutiva = true;
    // Only answer 0 of the destructive confirmation goes on; every other answer ends the method
    // with nothing erased.
    if (Msg().mostrar(pergunta) != 0)
        return;
    if (!m_dm) {
        Msg().erro(QStringLiteral("O banco de dados não está aberto."));
        return;
    }
    try {
        // ApagarTodoBancoDados runs one transaction and raises ErroBanco on failure, which is
        // shown, and the datasets are left as they were.
        ApagarTodoBancoDados(*m_dm->zcFirebird);
    } catch (const ErroBanco& e) {
        Msg().erro(e.mensagem);
        return;
    }
    // The shared datasets of the erased tables still hold their rows: they read the tables again.
    for (DataSet* ds : {m_dm->tbCliente, m_dm->tbContato, m_dm->tbContato2, m_dm->tbCobranca, m_dm->tbCobranca2, m_dm->tbCateg,
                        m_dm->tbAtendente}) {
        // Only datasets in the browsing state are refreshed; closed or editing datasets are left
        // alone.
        if (ds->State() != EstadoDataSet::Navegacao)
            continue;
        try {
            ds->Refresh();
        } catch (const ErroBanco&) {
            // The rows are gone either way; a dataset that fails to refresh reads the table when next opened.
        }
    }
    // The SQLite module's files are closed after the erase, as before the other steps here that
    // replace or copy clientes.sdb.
    if (m_dmSQL)
        m_dmSQL->FecharArquivos();
    Msg().notificar(QStringLiteral("Dados apagados com sucesso!"));
}
