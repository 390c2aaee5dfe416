/*
 * A modal dialog that chooses between local use and a network role (central computer or
 * workstation) and stores the choice through ConfirmarConfigRede. The constructor reads the stored
 * path, host, password and role from the "rede" ini file; the radio handlers keep the fields,
 * m_caminho and exactly one role consistent with the chosen mode. "listar rede" scans the local
 * network on a worker thread while a local event loop keeps the window painting, then fills the
 * host from the line picked. "Confirmar" validates and builds a ConfigRede; a callback closes the
 * local database files if the write needs them, and a scope guard reopens them on every exit.
 */
#include "admin/ui/TTelaRede.h"
#include "admin/Configuracao.h"
#include "common/Configuracoes.h"
#include "common/FuncoesSistema.h"
#include "common/Inifile.h"
#include "common/Manual.h"
#include "common/Mensagens.h"
#include "common/PastaPrograma.h"
#include "common/ui/EscolhaLista.h"
#include "data/TdmCliente.h"
#include "common/ui/Widgets.h"

#include <QApplication>
#include <QButtonGroup>
#include <QEventLoop>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QThread>
#include <QVBoxLayout>


namespace {
const QString kTitulo = QStringLiteral("Configuração do sistema/rede");
// Shown when no network could be derived from the local address or the scan found no machine.
const QString kErroListar = QStringLiteral("Não foi possível listar as máquinas conectadas!\r\rFaça a identificação manualmente.\r"
                                           "Dúvidas: consulte o Manual do Usuário (tecla F1).");

} // namespace

TTelaRede::TTelaRede(const ContextoTela& contexto, QWidget* pai) : QDialog(pai), m_ctx(contexto)
{
    setObjectName(QStringLiteral("TelaRede"));
    setWindowTitle(kTitulo);
    setModal(true);

    auto* raiz = new QVBoxLayout(this);
    // The group keeps Acesso Local and Ambiente de Rede mutually exclusive.
    auto* modos = new QButtonGroup(this);
    rbMono = new QRadioButton(QStringLiteral("Acesso Local"), this);
    rbMono->setObjectName(QStringLiteral("rbMono"));
    rbRede = new QRadioButton(QStringLiteral("Ambiente de Rede"), this);
    rbRede->setObjectName(QStringLiteral("rbRede"));
    modos->addButton(rbMono);
    modos->addButton(rbRede);
    raiz->addWidget(rbMono);
    raiz->addWidget(RotuloQuebra(QStringLiteral("Opção para usuários que não utilizam rede de computadores.\n"
                                                "O programa irá funcionar somente neste computador."), "lbMono", this));
    raiz->addWidget(rbRede);
    raiz->addWidget(RotuloQuebra(QStringLiteral("Opção para usuários que utilizam rede de computadores.\n"
                                                "O programa funcionará no Centralizador e nas Estações."), "lbRede", this));
    raiz->addWidget(RotuloQuebra(QStringLiteral("(Base de dados compartilhada)"), "lbCompartilhada", this));

    gbRede = new QGroupBox(QStringLiteral(" Configurações do sistema para uso em rede "), this);
    gbRede->setObjectName(QStringLiteral("gbRede"));
    auto* grade = new QGridLayout(gbRede);
    // Both roles unchecked in local use: the group is not exclusive and the handlers keep one checked.
    rbServidor = new QRadioButton(QStringLiteral("Centralizador"), gbRede);
    rbServidor->setObjectName(QStringLiteral("rbServidor"));
    rbServidor->setAutoExclusive(false);
    rbCliente = new QRadioButton(QStringLiteral("Estação de Trabalho"), gbRede);
    rbCliente->setObjectName(QStringLiteral("rbCliente"));
    rbCliente->setAutoExclusive(false);
    lbServidor = RotuloQuebra(QStringLiteral("Selecione esta opção caso este seja o computador central da rede e administre o banco "
                                             "de dados do programa."), "lbServidor", gbRede);
    lbCliente = RotuloQuebra(QStringLiteral("Selecione esta opção caso este computador seja uma estação de trabalho. O programa deve "
                                            "estar instalado no Centralizador."), "lbCliente", gbRede);
    lbDatabase = RotuloQuebra(QStringLiteral("Local do banco de dados no Centralizador:"), "lbDatabase", gbRede);
    edtDatabase = new QLineEdit(gbRede);
    edtDatabase->setObjectName(QStringLiteral("edtDatabase"));
    bbPadrao = Botao(QStringLiteral("padrão"), "bbPadrao", gbRede,
                     QStringLiteral("Inclui pasta padrão de instalação do sistema"));
    lbHostname = RotuloQuebra(QStringLiteral("IP do Centralizador"), "lbHostname", gbRede);
    edtHostname = new QLineEdit(gbRede);
    edtHostname->setObjectName(QStringLiteral("edtHostname"));
    bbListarRede = Botao(QStringLiteral("listar rede"), "bbListarRede", gbRede,
                         QStringLiteral("Verificar lista de endereços IP"));
    lbSenha = RotuloQuebra(QStringLiteral("Senha do servidor Firebird (SYSDBA):"), "lbSenha", gbRede);
    edtSenha = new QLineEdit(gbRede);
    edtSenha->setObjectName(QStringLiteral("edtSenha"));
    edtSenha->setEchoMode(QLineEdit::Password);
    grade->addWidget(rbServidor, 0, 0, 1, 3);
    grade->addWidget(lbServidor, 1, 0, 1, 3);
    grade->addWidget(rbCliente, 2, 0, 1, 3);
    grade->addWidget(lbCliente, 3, 0, 1, 3);
    grade->addWidget(lbDatabase, 4, 0, 1, 3);
    grade->addWidget(edtDatabase, 5, 0, 1, 2);
    grade->addWidget(bbPadrao, 5, 2);
    grade->addWidget(lbHostname, 6, 0, 1, 3);
    grade->addWidget(edtHostname, 7, 0, 1, 2);
    grade->addWidget(bbListarRede, 7, 2);
    grade->addWidget(lbSenha, 8, 0, 1, 3);
    grade->addWidget(edtSenha, 9, 0, 1, 2);
    grade->setColumnStretch(0, 1);
    raiz->addWidget(gbRede);

    auto* linhaIP = new QHBoxLayout;
    linhaIP->addWidget(RotuloQuebra(QStringLiteral("IP (v.4) deste computador:"), "lbIPLegenda", this));
    lbIP = RotuloQuebra(QString(), "lbIP", this);
    linhaIP->addWidget(lbIP, 1);
    raiz->addLayout(linhaIP);

    bbSaibaMais = Botao(QStringLiteral("Saiba mais sobre como configurar o uso em rede..."), "bbSaibaMais", this);
    bbSaibaMais->setFlat(true);
    raiz->addWidget(bbSaibaMais, 0, Qt::AlignLeft);
    bbConfirmar = Botao(QStringLiteral("Confirmar"), "bbConfirmar", this);
    // Enter triggers Confirmar.
    bbConfirmar->setDefault(true);
    bbCancelar = Botao(QStringLiteral("Cancelar"), "bbCancelar", this);
    raiz->addWidget(CaixaBotoes(this, {{bbConfirmar, QDialogButtonBox::AcceptRole}, {bbCancelar, QDialogButtonBox::RejectRole}}));

    connect(rbMono, &QRadioButton::clicked, this, &TTelaRede::rbMonoClick);
    connect(rbRede, &QRadioButton::clicked, this, &TTelaRede::rbRedeClick);
    connect(rbServidor, &QRadioButton::clicked, this, &TTelaRede::rbServidorClick);
    connect(rbCliente, &QRadioButton::clicked, this, &TTelaRede::rbClienteClick);
    connect(bbPadrao, &QPushButton::clicked, this, &TTelaRede::bbPadraoClick);
    connect(bbListarRede, &QPushButton::clicked, this, &TTelaRede::bbListarRedeClick);
    connect(bbConfirmar, &QPushButton::clicked, this, &TTelaRede::bbConfirmarClick);
    // Cancel rejects without writing anything.
    connect(bbCancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(bbSaibaMais, &QPushButton::clicked, this, &TTelaRede::bbSaibaMaisClick);

    // Wide enough for the explanations to wrap in few lines, and as tall as they then need.
    const int largura = 540;
    // The height is the larger of the natural size and the height the wrapped labels need at 540
    // pixels.
    resize(largura, qMax(sizeHint().height(), heightForWidth(largura)));

    // Window created: the path the connection opens, the central computer's address, this computer's address.
    const QString rede = QStringLiteral("rede"), config = QStringLiteral("Config");
    // With no DatabaseFB entry, the path is the program folder plus kArquivoBanco.
    m_caminho = LerIni(rede, config, QStringLiteral("DatabaseFB"));
    if (m_caminho.isEmpty())
        m_caminho = PastaPrograma() + QLatin1String(kArquivoBanco);
    edtDatabase->setText(m_caminho);
    edtHostname->setText(LerIni(rede, config, QStringLiteral("Hostname")).trimmed());
    edtSenha->setText(SenhaFirebird());
    lbIP->setText(IPLocal());

    // The stored role.
    rbMono->setChecked(true);
    if (QFileInfo::exists(CaminhoIni(rede))) {
        const QString tipo = LerIni(rede, QStringLiteral("ServerEngine"), QStringLiteral("TipoConfig")).trimmed().toLower();
        const QString database = LerIni(rede, config, QStringLiteral("Database"));
        if (tipo == QLatin1String("servidor") || tipo == QLatin1String("cliente")) {
            rbRede->setChecked(true);
            (tipo == QLatin1String("servidor") ? rbServidor : rbCliente)->setChecked(true);
            // An empty Database entry keeps the path read from DatabaseFB or the default.
            if (!database.isEmpty()) {
                m_caminho = database;
                edtDatabase->setText(database);
            }
        }
    }
    // Widget state and label colour both follow the mode just loaded.
    habilitarRede(rbRede->isChecked());
    legendasRede(rbRede->isChecked());
}

TTelaRede::~TTelaRede() = default;

void TTelaRede::habilitarRede(bool rede)
{
    // Only inputs are disabled; the explanatory labels stay enabled and are greyed by legendasRede
    // instead.
    for (QWidget* w : std::initializer_list<QWidget*>{rbServidor, rbCliente, edtDatabase, edtHostname, edtSenha, bbPadrao, bbListarRede})
        w->setEnabled(rede);
}

void TTelaRede::legendasRede(bool ativas)
{
    const QString cor = ativas ? QStringLiteral("color: black;") : QStringLiteral("color: gray;");
    for (QLabel* l : {lbServidor, lbCliente, lbDatabase, lbHostname, lbSenha})
        l->setStyleSheet(cor);
}

void TTelaRede::rbRedeClick()
{
    habilitarRede(true);
    // The central computer's database belongs to its server, which cannot read a file in a user's folder:
    // the path offered is the server's own folder, case kept.
    m_caminho = QLatin1String(kCaminhoPadraoServidor);
    edtDatabase->setText(m_caminho);
    // Turning on network mode always starts with the central computer role.
    rbServidor->setChecked(true);
    rbCliente->setChecked(false);
    legendasRede(true);
}

// Clears the host and path fields but not the password; m_caminho returns to the local file, and
// rbRedeClick replaces it if network mode is chosen again.
void TTelaRede::rbMonoClick()
{
    rbServidor->setChecked(false);
    rbCliente->setChecked(false);
    habilitarRede(false);
    edtDatabase->clear();
    edtHostname->clear();
    m_caminho = PastaPrograma() + QLatin1String(kArquivoBanco);
    legendasRede(false);
}

void TTelaRede::rbServidorClick()
{
    // The buttons are not auto-exclusive, so a click on an already checked one would uncheck it;
    // setting it again keeps exactly one role checked.
    rbServidor->setChecked(true);
    rbCliente->setChecked(false);
    // The central computer shows m_caminho, the path last set, while the workstation always gets
    // the server's default path.
    edtDatabase->setText(m_caminho);
}

void TTelaRede::rbClienteClick()
{
    rbCliente->setChecked(true);
    rbServidor->setChecked(false);
    edtDatabase->setText(QLatin1String(kCaminhoPadraoServidor));
}

void TTelaRede::bbPadraoClick() { edtDatabase->setText(QLatin1String(kCaminhoPadraoServidor)); }

void TTelaRede::bbSaibaMaisClick() { AbrirManual(QStringLiteral("rede")); }

QString TTelaRede::escolherDaLista(const QStringList& linhas)
{
    // The test hook replaces the list dialog; a cancelled dialog yields an empty string.
    if (escolherLinha)
        return escolherLinha(linhas);
    return EscolherDaLista(this, QStringLiteral("Selecione o Centralizador"), linhas, QSize(), 9).value_or(QString());
}

void TTelaRede::bbListarRedeClick()
{
    // redeListar, when set, overrides the network derived from this computer's address; an empty
    // result skips the scan and shows the error.
    const QString rede = redeListar.isEmpty() ? RedeDoEndereco(IPLocal()) : redeListar;
    QVector<MaquinaRede> maquinas;
    if (!rede.isEmpty()) {
        // The scan waits for its time-out on a thread of its own, so the window keeps painting.
        bbListarRede->setEnabled(false);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Port and name resolver are copied into locals so the thread's lambda captures values;
        // only maquinas is shared, and it is read after wait returns.
        const quint16 porta = portaListar;
        const auto nomes = nomeDaMaquina;
        QThread* t = QThread::create([&maquinas, rede, porta, nomes] { maquinas = ListaAmbienteRede(rede, porta, 800, nomes); });
        QEventLoop laco;
        connect(t, &QThread::finished, &laco, &QEventLoop::quit);
        t->start();
        // Clicks and keys are not processed while the scan runs, so the dialog cannot be closed or
        // confirmed mid-scan; painting goes on.
        laco.exec(QEventLoop::ExcludeUserInputEvents);
        // The loop quits on finished; wait makes sure the thread has fully ended before it is
        // deleted.
        t->wait();
        delete t;
        QApplication::restoreOverrideCursor();
        // Re-enabled only if network mode is still checked.
        bbListarRede->setEnabled(rbRede->isChecked());
    }
    if (maquinas.isEmpty()) {
        Msg().erro(kErroListar);
        return;
    }
    QStringList linhas;
    for (const MaquinaRede& m : maquinas)
        linhas << LinhaListaRede(m.nome, m.ip);
    const QString escolhida = escolherDaLista(linhas);
    if (!escolhida.isEmpty())
        edtHostname->setText(IPDaLinhaRede(escolhida));
}

void TTelaRede::bbConfirmarClick()
{
    // Local use needs no validation; the checks below apply only in network mode.
    ModoRede modo = ModoRede::Mono;
    if (rbRede->isChecked()) {
        if (!rbServidor->isChecked() && !rbCliente->isChecked()) {
            Msg().erro(QStringLiteral("Selecione Centralizador ou Estação de Trabalho."));
            return;
        }
        modo = rbServidor->isChecked() ? ModoRede::Servidor : ModoRede::Cliente;
        // A path shorter than two characters after trimming is refused.
        if (edtDatabase->text().trimmed().size() < 2) {
            Msg().erro(modo == ModoRede::Servidor ? QStringLiteral("Localização do banco de dados do servidor incorreta!")
                                                  : QStringLiteral("Localização do banco de dados no servidor incorreta!"));
            return;
        }
        if (modo == ModoRede::Cliente && edtHostname->text().trimmed().isEmpty()) {
            Msg().erro(QStringLiteral("Informe o IP do Centralizador."));
            return;
        }
    }
    const ConfigRede cfg = ConfigParaModo(modo, edtDatabase->text(), edtHostname->text(), edtSenha->text());
    // m_caminho follows the stored database path even if the write below fails.
    m_caminho = cfg.banco;
    // A module closed for a copy to the server is opened again, with the settings then stored.
    auto reabrir = qScopeGuard([this] {
        if (!m_fechouBanco || !m_ctx.dm)
            return;
        m_fechouBanco = false;
        try {
            // The file may have been copied from an older layout: upgraded like every other reconnect.
            ReabrirBancoDados(*m_ctx.dm);
        } catch (const ErroBanco& e) {
            Msg().erro(e.mensagem);
        }
    });
    const bool gravado = ConfirmarConfigRede(cfg, [this] {
        // gbak's engine is refused a file this process holds.
        TdmCliente* dm = m_ctx.dm;
        // Files are closed only for a connected local database, one with an empty host.
        if (dm && dm->zcFirebird->Conectado() && dm->zcFirebird->host().isEmpty()) {
            dm->FecharArquivos();
            m_fechouBanco = true;
        }
    });
    if (!gravado)
        return;
    // Set only when ConfirmarConfigRede reports the settings were written.
    m_gravou = true;
    if (modo == ModoRede::Cliente)
        Msg().mostrar({TipoMensagem::Informacao, QStringLiteral("Utilização do programa em rede"),
                       QStringLiteral("A utilização deste programa como ESTAÇÃO DE TRABALHO pode desabilitar\r"
                                      "algumas funções que serão exclusivas do programa CENTRALIZADOR!\r\r"
                                      "Acesse o tópico Uso em Rede do arquivo de ajuda para mais informações."),
                       {}, 0});
    // The dialog is accepted before the guard, at function exit, reopens any database it closed.
    accept();
}
