/*
 * Shows facts about the machine and its Firebird server, builds an installation plan of shell
 * commands, runs it, and finishes by checking and storing the SYSDBA password before opening the
 * network settings. The constructor fills the unchanging facts once and calls AtualizarFatos,
 * which rereads the server facts (through lerFatos when set), rebuilds m_plano and sets labels and
 * button states from those facts and from whether m_execucao is running. bbExecutarClick starts
 * m_execucao on m_plano; its step and output signals stream into mmSaida, and its end reaches
 * planoTerminado, which refreshes the facts and reports the outcome. A manual plan (no pkexec) can
 * only be copied, and reject does nothing while a plan runs.
 */
#include "admin/ui/TTelaFirebird.h"
#include "common/FuncoesTexto.h"
#include "admin/ui/TTelaRede.h"
#include "admin/Configuracao.h"
#include "common/Configuracoes.h"
#include "common/FuncoesSistema.h"
#include "common/Inifile.h"
#include "common/Mensagens.h"
#include "common/PastaPrograma.h"
#include "common/ui/Widgets.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QSysInfo>
#include <QVBoxLayout>

namespace {
// A value label whose text the user can select with the mouse and copy; the object name makes it
// reachable with findChild.
QLabel* valor(const char* nome, QWidget* pai)
{
    auto* l = new QLabel(pai);
    l->setObjectName(QLatin1String(nome));
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

// The client library the program loads to reach a server.
bool bibliotecaCliente()
{
    // True at the first listed path where libfbclient.so.2 exists (multiarch folders for x86_64,
    // aarch64 and i386, then /usr/lib and /opt/firebird); only the file's presence is checked.
    for (const char* p : {"/usr/lib/x86_64-linux-gnu/libfbclient.so.2", "/usr/lib/aarch64-linux-gnu/libfbclient.so.2",
                          "/usr/lib/i386-linux-gnu/libfbclient.so.2", "/usr/lib/libfbclient.so.2", "/opt/firebird/lib/libfbclient.so.2"})
        if (QFileInfo::exists(QLatin1String(p)))
            return true;
    return false;
}
} // namespace

TTelaFirebird::TTelaFirebird(const ContextoTela& contexto, QWidget* pai) : QDialog(pai), m_ctx(contexto)
{
    setObjectName(QStringLiteral("TelaFirebird"));
    setWindowTitle(QStringLiteral("Instalador do Servidor Firebird"));
    setModal(true);
    resize(680, 600);

    auto* raiz = new QVBoxLayout(this);
    auto* titulo = new QLabel(QStringLiteral("SERVIDOR FIREBIRD 3.0"), this);
    titulo->setObjectName(QStringLiteral("lbTitulo"));
    QFont f = titulo->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 4);
    titulo->setFont(f);
    raiz->addWidget(titulo);

    auto* form = new QFormLayout;
    lbSistema = valor("lbSistema", this);
    lbMemoria = valor("lbMemoria", this);
    lbMemoria->setToolTip(QStringLiteral("Disponível / Total"));
    lb64 = valor("lb64", this);
    lb64->setToolTip(QStringLiteral("Sistema 32/64 bits"));
    lbTela = valor("lbTela", this);
    lbIP = valor("lbIP", this);
    lbLocal = valor("lbLocal", this);
    lbRede = valor("lbRede", this);
    lbInstalado = valor("lbInstalado", this);
    lbLocalFirebird = valor("lbLocalFirebird", this);
    lbAtivo = valor("lbAtivo", this);
    lbAcesso = valor("lbAcesso", this);
    lbCliente = valor("lbCliente", this);
    auto* linhaSistema = new QHBoxLayout;
    linhaSistema->addWidget(lbSistema);
    linhaSistema->addWidget(lb64);
    linhaSistema->addStretch(1);
    form->addRow(QStringLiteral("Sistema:"), linhaSistema);
    form->addRow(QStringLiteral("Memória RAM:"), lbMemoria);
    form->addRow(QStringLiteral("Tela:"), lbTela);
    form->addRow(QStringLiteral("IP v.4:"), lbIP);
    form->addRow(QStringLiteral("Localização da base de dados:"), lbLocal);
    form->addRow(QStringLiteral("Rede:"), lbRede);
    form->addRow(QStringLiteral("Servidor instalado:"), lbInstalado);
    form->addRow(QStringLiteral("Local Firebird:"), lbLocalFirebird);
    auto* linhaAtivo = new QHBoxLayout;
    linhaAtivo->addWidget(lbAtivo);
    linhaAtivo->addWidget(lbCliente);
    linhaAtivo->addStretch(1);
    form->addRow(QStringLiteral("Serviço:"), linhaAtivo);
    form->addRow(QStringLiteral("Acesso pela rede:"), lbAcesso);
    raiz->addLayout(form);

    raiz->addWidget(new QLabel(QStringLiteral("Comandos:"), this));
    mmComandos = new QPlainTextEdit(this);
    mmComandos->setObjectName(QStringLiteral("mmComandos"));
    mmComandos->setReadOnly(true);
    mmComandos->setMaximumHeight(110);
    raiz->addWidget(mmComandos);
    auto* linhaCmd = new QHBoxLayout;
    bbExecutar = Botao(QStringLiteral("INSTALAR E CONFIGURAR O SERVIDOR FIREBIRD"), "bbExecutar", this,
                       QStringLiteral("Executa os comandos acima (pede a senha de administrador)"));
    bbCopiar = Botao(QStringLiteral("Copiar comando"), "bbCopiar", this,
                     QStringLiteral("Copia os comandos para colar num terminal"));
    linhaCmd->addWidget(bbExecutar);
    linhaCmd->addWidget(bbCopiar);
    linhaCmd->addStretch(1);
    raiz->addLayout(linhaCmd);
    mmSaida = new QPlainTextEdit(this);
    mmSaida->setObjectName(QStringLiteral("mmSaida"));
    mmSaida->setReadOnly(true);
    raiz->addWidget(mmSaida, 1);

    auto* botoes = new QHBoxLayout;
    bbFinalizar = Botao(QStringLiteral("FINALIZAR INSTALAÇÃO"), "bbFinalizar", this,
                        QStringLiteral("Confere e grava a senha do servidor e abre a configuração de rede"));
    bbPrintScreen = Botao(QStringLiteral("Copiar Tela"), "bbPrintScreen", this,
                          QStringLiteral("Copiar imagem da tela para a Área de Transferência"));
    bbFechar = Botao(QStringLiteral("FECHAR"), "bbFechar", this);
    botoes->addWidget(bbFinalizar);
    botoes->addStretch(1);
    botoes->addWidget(bbPrintScreen);
    botoes->addWidget(bbFechar);
    raiz->addLayout(botoes);

    connect(bbExecutar, &QPushButton::clicked, this, &TTelaFirebird::bbExecutarClick);
    connect(bbCopiar, &QPushButton::clicked, this, &TTelaFirebird::bbCopiarClick);
    connect(bbFinalizar, &QPushButton::clicked, this, &TTelaFirebird::bbFinalizarClick);
    connect(bbPrintScreen, &QPushButton::clicked, this, &TTelaFirebird::bbPrintScreenClick);
    connect(bbFechar, &QPushButton::clicked, this, &TTelaFirebird::reject);
    // Each step writes two lines, "» description" and "$ command", before its output.
    connect(&m_execucao, &ExecucaoPlano::passoIniciado, this, [this](int, const QString& descricao, const QString& comando) {
        mmSaida->appendPlainText(QStringLiteral("» %1\n$ %2").arg(descricao, comando));
    });
    connect(&m_execucao, &ExecucaoPlano::saida, this, [this](const QString& t) {
        // The text is selectable, so the cursor may sit anywhere; moving it to the end first makes
        // every chunk append, and chunks are inserted without added line breaks so partial lines
        // join up.
        mmSaida->moveCursor(QTextCursor::End);
        mmSaida->insertPlainText(t);
    });
    connect(&m_execucao, &ExecucaoPlano::terminado, this, &TTelaFirebird::planoTerminado);

    // Facts that do not change while the window is open.
    lbSistema->setText(QSysInfo::prettyProductName());
    // "(64 bits)" when the architecture name contains "64", e.g. "x86_64" or "arm64"; "i386"
    // leaves the label empty.
    lb64->setText(QSysInfo::currentCpuArchitecture().contains(QLatin1String("64")) ? QStringLiteral("(64 bits)") : QString());
    lbMemoria->setText(TextoMegabytes(MemoriaDisponivel()) + QStringLiteral(" / ") + TextoMegabytes(MemoriaTotal()));
    // With no primary screen the screen label stays empty.
    if (const QScreen* tela = QGuiApplication::primaryScreen())
        lbTela->setText(QStringLiteral("%1 x %2").arg(tela->size().width()).arg(tela->size().height()));
    lbIP->setText(IPLocal());
    lbLocal->setText(PastaPrograma());
    AtualizarFatos();
}

TTelaFirebird::~TTelaFirebird() = default;

void TTelaFirebird::AtualizarFatos()
{
    // The lerFatos hook, when set, replaces reading the real system; the plan is always rebuilt
    // from whatever facts were just read.
    m_fatos = lerFatos ? lerFatos() : LerFatosFirebird(caminhos);
    m_plano = PlanoInstalacaoFirebird(m_fatos, caminhos);
    const QString tipo = LerIniPadrao(QStringLiteral("rede"), QStringLiteral("ServerEngine"), QStringLiteral("TipoConfig"));
    lbRede->setText(tipo.toUpper());
    lbInstalado->setText(m_fatos.instalado ? QStringLiteral("SIM") : QStringLiteral("NÃO"));
    // The instance is named only when a server is installed.
    lbLocalFirebird->setText(m_fatos.instalado ? InstanciaFirebird() : QString());
    lbAtivo->setText(m_fatos.ativo ? QStringLiteral("Ativo: SIM") : QStringLiteral("Ativo: -"));
    lbCliente->setText(bibliotecaCliente() ? QStringLiteral("(libfbclient)") : QStringLiteral("(-)"));
    // "-" when not installed, otherwise localhost-only or open on port 3050 according to
    // somenteLocal.
    lbAcesso->setText(!m_fatos.instalado     ? QStringLiteral("-")
                      : m_fatos.somenteLocal ? QStringLiteral("SOMENTE ESTE COMPUTADOR (RemoteBindAddress = localhost)")
                                             : QStringLiteral("LIBERADO (porta 3050)"));
    // An empty plan gets a "nothing to do" note; a manual plan gets a preface line asking to run
    // it in a terminal; any other plan shows its commands as they will run.
    if (m_plano.comandos.isEmpty())
        mmComandos->setPlainText(QStringLiteral("Nada a fazer: o servidor está instalado, ativo e acessível pela rede."));
    else if (m_plano.manual)
        mmComandos->setPlainText(QStringLiteral("Este computador não tem o pkexec. Execute num terminal, como administrador:\n")
                                 + TextoPlano(m_plano));
    else
        mmComandos->setPlainText(TextoPlano(m_plano));
    // While a plan runs, Executar, Finalizar and Fechar stay disabled; Executar also needs a
    // non-manual, non-empty plan, Copiar is shown only for manual plans, and Finalizar needs a
    // server both installed and active.
    const bool rodando = m_execucao.emAndamento();
    bbExecutar->setEnabled(!rodando && !m_plano.manual && !m_plano.comandos.isEmpty());
    bbCopiar->setVisible(m_plano.manual);
    bbCopiar->setEnabled(m_plano.manual && !m_plano.comandos.isEmpty());
    bbFinalizar->setEnabled(!rodando && m_fatos.instalado && m_fatos.ativo);
    bbFechar->setEnabled(!rodando);
}

void TTelaFirebird::bbExecutarClick()
{
    // When iniciar refuses the plan, the output pane and buttons are left as they were.
    if (!m_execucao.iniciar(m_plano))
        return;
    // The buttons stay disabled until planoTerminado calls AtualizarFatos, which sets them again
    // from the new facts.
    mmSaida->clear();
    bbExecutar->setEnabled(false);
    bbFinalizar->setEnabled(false);
    bbFechar->setEnabled(false);
}

void TTelaFirebird::planoTerminado(const ResultadoPlano& r)
{
    // The pane gets the message with carriage returns turned into line breaks; the message box
    // below gets it unchanged.
    mmSaida->appendPlainText(QString(r.mensagem).replace(QLatin1Char('\r'), QLatin1Char('\n')));
    // Facts are refreshed before the message box, so the window already shows the new state behind
    // it.
    AtualizarFatos();
    // Concluido gives an information box, Cancelado a warning, and every other end an error.
    switch (r.fim) {
    case FimPlano::Concluido: Msg().informacao(r.mensagem); break;
    case FimPlano::Cancelado: Msg().aviso(r.mensagem); break;
    default: Msg().erro(r.mensagem); break;
    }
}

void TTelaFirebird::bbCopiarClick()
{
    // The clipboard gets the plan text alone, without the terminal note shown above the commands
    // of a manual plan.
    QGuiApplication::clipboard()->setText(TextoPlano(m_plano));
    Msg().notificar(QStringLiteral("Comando copiado para a Área de Transferência."));
}

void TTelaFirebird::bbPrintScreenClick()
{
    // A failed copy shows no message here.
    if (CopiaTela())
        Msg().informacao(QStringLiteral("Imagem copiada para a Área de Transferência."));
}

void TTelaFirebird::bbFinalizarClick()
{
    // Nothing is renamed: the program always loads the system's client library, which reaches a server.
    const QString sugestao = LerSenhaSysdba(caminhos.senhaSysdba);
    QString senha;
    bool ok = false;
    // The pedirSenha hook, when set, replaces the input dialog and reports acceptance through its
    // return value.
    if (pedirSenha) {
        ok = pedirSenha(sugestao, &senha);
    } else {
        senha = QInputDialog::getText(this, windowTitle(),
                                      QStringLiteral("Senha do usuário SYSDBA do servidor Firebird\n"
                                                     "(guardada pelo instalador em %1):").arg(caminhos.senhaSysdba),
                                      QLineEdit::Password, sugestao, &ok);
    }
    // A cancelled prompt or an empty password ends here with nothing checked or written.
    if (!ok || senha.isEmpty())
        return;
    // The wait cursor covers the server check; an empty reason from VerificarSenhaServidor means
    // the password was accepted.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString motivo = VerificarSenhaServidor(hostServidor, QStringLiteral("SYSDBA"), senha);
    QApplication::restoreOverrideCursor();
    if (!motivo.isEmpty()) {
        Msg().erro(motivo + QStringLiteral("\r\rA senha não foi gravada."));
        return;
    }
    try {
        // Only a password the server accepted reaches the rede file; a write error returns before
        // the network settings are opened.
        GravarIni(QStringLiteral("rede"), QLatin1String(kSecaoConfig), QStringLiteral("SenhaFB"), senha);
    } catch (const ErroIni& e) {
        Msg().erro(e.mensagem);
        return;
    }
    Msg().notificar(QStringLiteral("Senha do servidor conferida e gravada."));
    // The network window writes new settings: the program then works on the database they name (schema
    // upgraded), as after the options page's "Configurações de Rede".
    ConfigurarRede(m_ctx.dm, [this] {
        if (abrirRede) {
            abrirRede();
            return;
        }
        TTelaRede rede(m_ctx, this);
        rede.exec();
    });
}

// FECHAR, Escape and the window's close button all end up here.
void TTelaFirebird::reject()
{
    // A command under way (an installation) is not left without a window to report its end.
    if (m_execucao.emAndamento())
        return;
    QDialog::reject();
}
