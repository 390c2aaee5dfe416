/*
 * Gathers facts about the program, this computer and the database set-up once, while the about
 * dialog is being built, and keeps them in one FatosSobre. The dialog shows them as a grid of bold
 * captions and selectable values, and TextoSobre flattens the same struct into text for the
 * clipboard, so copying never queries the system again. ColetarFatosSobre reads system calls,
 * rede.ini keys, the working folder and, when a data module is given, its profile table. The
 * update check goes through VerificacaoAtualizacao: VerificarAtualizacao starts it and disables
 * its button, and atualizacaoConcluida, connected to the concluida signal, enables the button
 * again and reports the outcome.
 */
#include "admin/ui/TTelaSobre.h"
#include "common/FuncoesTexto.h"
#include "admin/Atualizacao.h"
#include "common/FuncoesSistema.h"
#include "common/Inifile.h"
#include "common/Mensagens.h"
#include "common/PastaPrograma.h"
#include "data/TdmCliente.h"

#include <QAction>
#include <QClipboard>
#include <QCoreApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHash>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScreen>
#include <QSysInfo>
#include <QVBoxLayout>

#include <grp.h>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace {

const QString kTituloAtualizacao = QStringLiteral("Atualizar Aplicação");
const QString kFormatoDataHora = QStringLiteral("dd/MM/yyyy HH:mm:ss");

QString simNao(bool b) { return b ? QStringLiteral("SIM") : QStringLiteral("NÃO"); }

} // namespace

QString NomeInterfaceGrafica(const QString& plataforma)
{
    // The table is built once, on the first call. A plugin name that is not in the table is shown
    // as it stands, so "minimal" stays "minimal". An empty name gives "-".
    static const QHash<QString, QString> nomes = {
        {QStringLiteral("xcb"), QStringLiteral("X11")},
        {QStringLiteral("wayland"), QStringLiteral("Wayland")},
        {QStringLiteral("wayland-egl"), QStringLiteral("Wayland")},
        {QStringLiteral("vnc"), QStringLiteral("VNC (acesso remoto)")},
        {QStringLiteral("offscreen"), QStringLiteral("sem tela (offscreen)")},
        {QStringLiteral("eglfs"), QStringLiteral("EGLFS")},
        {QStringLiteral("linuxfb"), QStringLiteral("Linux framebuffer")},
    };
    return plataforma.isEmpty() ? QStringLiteral("-") : nomes.value(plataforma, plataforma);
}

bool UsuarioAdministrador()
{
    // An effective uid of 0 counts as administrator without looking at any group.
    if (::geteuid() == 0)
        return true;
    const group* sudo = ::getgrnam("sudo");
    // When the system has no group named sudo, only root counts.
    if (!sudo)
        return false;
    const gid_t gid = sudo->gr_gid;
    if (::getegid() == gid)
        return true;
    // Calling getgroups(0, nullptr) returns the number of supplementary groups without filling
    // anything. The second call fills the vector, and the list is used only when that call returns
    // the same count; otherwise the member-list check below decides.
    const int n = ::getgroups(0, nullptr);
    if (n > 0) {
        std::vector<gid_t> grupos(static_cast<size_t>(n));
        if (::getgroups(n, grupos.data()) == n)
            for (gid_t g : grupos)
                if (g == gid)
                    return true;
    }
    // Added to the group after this session began: the group's own list says so.
    const passwd* pw = ::getpwuid(::geteuid());
    if (!pw || !pw->pw_name)
        return false;
    // gr_mem is a null-terminated array of login names, compared here with the effective user's
    // name.
    for (char** m = sudo->gr_mem; m && *m; ++m)
        if (qstrcmp(*m, pw->pw_name) == 0)
            return true;
    return false;
}

// The profile is optional. A null dm, an inactive or empty tbPerfil, or a missing column leaves
// empresa and email empty, and a database error while reading them is swallowed.
FatosSobre ColetarFatosSobre(TdmCliente* dm)
{
    FatosSobre f;
    const QString titulo = QGuiApplication::applicationDisplayName();
    // When the application has no display name, a fixed name is used instead; either way the
    // result is upper-cased.
    f.programa = (titulo.isEmpty() ? QStringLiteral("Velora") : titulo).toUpper();
    f.versao = VersaoPrograma();
    f.computador = NomeComputador();
    f.sistema = QSysInfo::prettyProductName() + QStringLiteral(" (") + QSysInfo::kernelVersion() + QLatin1Char(')');
    // Only the architecture name is checked: any name containing "64", such as x86_64 or arm64,
    // sets the mark.
    f.marca64 = QSysInfo::currentCpuArchitecture().contains(QLatin1String("64")) ? QStringLiteral("(64 bits)") : QString();
    // Without a primary screen, for example when there is no display, tela stays empty.
    if (QScreen* s = QGuiApplication::primaryScreen())
        f.tela = QString::number(s->size().width()) + QStringLiteral(" x ") + QString::number(s->size().height());
    f.admin = QStringLiteral("Admin: ") + simNao(UsuarioAdministrador());
    f.memoria = TextoMegabytes(MemoriaDisponivel()) + QStringLiteral(" / ") + TextoMegabytes(MemoriaTotal());
    if (dm) {
        try {
            DataSet* p = dm->tbPerfil;
            if (p && p->Active() && !p->IsEmpty()) {
                if (p->FieldExists(QStringLiteral("EMPRESA")))
                    f.empresa = p->FieldByName(QStringLiteral("EMPRESA")).asString();
                if (p->FieldExists(QStringLiteral("EMAIL")))
                    f.email = p->FieldByName(QStringLiteral("EMAIL")).asString();
            }
        } catch (const ErroBanco&) {
            // The description is still useful without the profile.
        }
    }
    const QFileInfo exe(QCoreApplication::applicationFilePath());
    // A missing executable or an invalid timestamp falls back to the current time, so the field is
    // never blank.
    const QDateTime dataArquivo = exe.exists() ? exe.lastModified() : QDateTime();
    f.dataArquivo = (dataArquivo.isValid() ? dataArquivo : QDateTime::currentDateTime()).toString(kFormatoDataHora);
    f.dataSistema = QDateTime::currentDateTime().toString(kFormatoDataHora);
    f.formatoData = QLocale::system().dateFormat(QLocale::ShortFormat);
    f.pastaPrograma = PastaPrograma();
    f.ip = IPLocal();
    f.impressoras = int(QPrinterInfo::availablePrinterNames().size());
    const QString banco = LerIni(QStringLiteral("rede"), QStringLiteral("Config"), QStringLiteral("DatabaseFB"));
    const QString host = LerIni(QStringLiteral("rede"), QStringLiteral("Config"), QStringLiteral("Hostname")).trimmed();
    // There are three outcomes. With no DatabaseFB key the field is "NÃO LOCALIZADO". A path with
    // an empty Hostname is shown alone. Otherwise the result is "host:path", so Hostname servidor
    // and path /dados/base.fdb give servidor:/dados/base.fdb.
    f.localBanco = banco.isEmpty() ? QStringLiteral("NÃO LOCALIZADO") : host.isEmpty() ? banco : host + QLatin1Char(':') + banco;
    f.rede = LerIni(QStringLiteral("rede"), QStringLiteral("ServerEngine"), QStringLiteral("TipoConfig")).toUpper();
    f.servidorInstalado = simNao(FirebirdInstalado());
    // This searches the process's current working directory, not the program folder, for any file
    // whose name starts with libfbclient.so, versioned names included.
    const bool biblioteca = !QDir::current().entryList({QStringLiteral("libfbclient.so*")}, QDir::Files).isEmpty();
    f.bibliotecaCliente = biblioteca ? QStringLiteral("(libfbclient.so)") : QStringLiteral("(-)");
    f.pastaFirebird = InstanciaFirebird();
    f.servicoAtivo = FirebirdAtivo() ? QStringLiteral("Ativo: SIM") : QStringLiteral("Ativo: -");
    f.interfaceGrafica = NomeInterfaceGrafica(QGuiApplication::platformName());
    f.java = JavaInstalado() ? QStringLiteral("SIM (") + VersaoJava() + QLatin1Char(')') : QStringLiteral("NÃO");
    return f;
}

QString TextoSobre(const FatosSobre& f)
{
    // Empty strings become blank separator lines, and a caption ending in "\n" puts its value on
    // the next line. The text differs from the grid: it opens with the program name, puts the
    // computer name beside the IP, repeats tela and admin on the system line, and leaves out the
    // graphical interface.
    const QStringList linhas = {
        f.programa,
        QString(),
        QStringLiteral("Versão do programa: \n") + f.versao,
        f.sistema + QStringLiteral("  ") + f.marca64 + QStringLiteral(" - ") + f.tela + QStringLiteral(" - ") + f.admin,
        QStringLiteral("Memória RAM: ") + f.memoria,
        QString(),
        f.empresa,
        f.email,
        QString(),
        QStringLiteral("Data do arquivo:  ") + f.dataArquivo,
        QStringLiteral("Data do sistema:  ") + f.dataSistema,
        QStringLiteral("Formato de data:  ") + f.formatoData,
        QString(),
        QStringLiteral("Localização do programa:\n") + f.pastaPrograma,
        QStringLiteral("IP v.4: ") + f.ip + QStringLiteral(" - ") + f.computador,
        QString(),
        QStringLiteral("Impressoras instaladas: ") + QString::number(f.impressoras),
        QStringLiteral("Localização da base de dados:\n") + f.localBanco,
        QStringLiteral("Rede:  ") + f.rede,
        QStringLiteral("Servidor instalado:  ") + f.servidorInstalado + QStringLiteral("  ") + f.bibliotecaCliente,
        QStringLiteral("Local servidor:  ") + f.pastaFirebird,
        f.servicoAtivo,
        QStringLiteral("Java instalado:  ") + f.java,
    };
    return linhas.join(QLatin1Char('\n'));
}

// m_fatos is filled in the initializer list before any label is made, so every label below reads
// gathered values. m_verificacao has the dialog as parent and is deleted with it.
TTelaSobre::TTelaSobre(const ContextoTela& contexto, QWidget* pai)
    : QDialog(pai), m_fatos(ColetarFatosSobre(contexto.dm)), m_verificacao(new VerificacaoAtualizacao(this))
{
    setObjectName(QStringLiteral("TelaSobre"));
    setWindowTitle(QStringLiteral("Sobre o programa"));

    lbPrograma = new QLabel(m_fatos.programa, this);
    lbPrograma->setObjectName(QStringLiteral("lbPrograma"));
    QFont fp = lbPrograma->font();
    // The title font is 8 points larger than the default and bold.
    fp.setPointSize(fp.pointSize() + 8);
    fp.setBold(true);
    lbPrograma->setFont(fp);

    auto* grade = new QGridLayout;
    grade->setHorizontalSpacing(12);
    int linha = 0;
    // Each call adds one grid row: a bold caption in column 0 and a selectable, wrapping value in
    // column 1. The caption also keys m_valores, so valor(legenda) finds the value label. An empty
    // caption adds the value alone and keeps it out of the map.
    auto fato = [&](const QString& legenda, const QString& texto) {
        auto* valor = new QLabel(texto, this);
        valor->setTextInteractionFlags(Qt::TextSelectableByMouse);
        valor->setWordWrap(true);
        if (!legenda.isEmpty()) {
            auto* lb = new QLabel(legenda, this);
            QFont fb = lb->font();
            fb.setBold(true);
            lb->setFont(fb);
            grade->addWidget(lb, linha, 0, Qt::AlignTop);
            m_valores.insert(legenda, valor);
        }
        grade->addWidget(valor, linha, 1);
        ++linha;
    };
    const FatosSobre& f = m_fatos;
    fato(QStringLiteral("Versão do programa:"), f.versao);
    fato(QStringLiteral("Computador:"), f.computador);
    fato(QStringLiteral("Sistema:"), f.sistema + QStringLiteral("  ") + f.marca64);
    fato(QStringLiteral("Tela:"), f.tela);
    fato(QStringLiteral("Admin:"), f.admin);
    fato(QStringLiteral("Memória RAM:"), f.memoria);
    // The email is added only when present, so an empty one leaves no trailing " - ".
    fato(QStringLiteral("Empresa:"), f.empresa + (f.email.isEmpty() ? QString() : QStringLiteral(" - ") + f.email));
    fato(QStringLiteral("Data do arquivo:"), f.dataArquivo);
    fato(QStringLiteral("Data do sistema:"), f.dataSistema);
    fato(QStringLiteral("Formato de data:"), f.formatoData);
    fato(QStringLiteral("Localização do programa:"), f.pastaPrograma);
    fato(QStringLiteral("IP v.4:"), f.ip);
    fato(QStringLiteral("Impressoras:"), QString::number(f.impressoras));
    fato(QStringLiteral("Localização da base de dados:"), f.localBanco);
    fato(QStringLiteral("Rede:"), f.rede);
    fato(QStringLiteral("Servidor instalado:"), f.servidorInstalado + QStringLiteral("  ") + f.bibliotecaCliente);
    fato(QStringLiteral("Local servidor:"), f.pastaFirebird);
    fato(QStringLiteral("Serviço:"), f.servicoAtivo);
    fato(QStringLiteral("Interface gráfica:"), f.interfaceGrafica);
    fato(QStringLiteral("Java:"), f.java);

    lbAtualizacao = new QLabel(this);
    lbAtualizacao->setObjectName(QStringLiteral("lbAtualizacao"));

    bbPrintScreen = new QPushButton(QStringLiteral("Copiar Tela"), this);
    bbPrintScreen->setToolTip(QStringLiteral("Copiar imagem da tela para a Área de Transferência"));
    bbCopiarTexto = new QPushButton(QStringLiteral("Copiar Texto"), this);
    bbAtualizar = new QPushButton(QStringLiteral("Verificar Atualização"), this);
    bbOK = new QPushButton(QStringLiteral("OK"), this);
    bbPrintScreen->setObjectName(QStringLiteral("bbPrintScreen"));
    bbCopiarTexto->setObjectName(QStringLiteral("bbCopiarTexto"));
    bbAtualizar->setObjectName(QStringLiteral("bbAtualizar"));
    bbOK->setObjectName(QStringLiteral("bbOK"));
    auto* botoes = new QHBoxLayout;
    for (QPushButton* b : {bbPrintScreen, bbCopiarTexto, bbAtualizar})
        botoes->addWidget(b);
    // The stretch pushes OK to the right, apart from the other buttons. As the default button it
    // is pressed by Enter.
    botoes->addStretch();
    botoes->addWidget(bbOK);
    bbOK->setDefault(true);

    auto* l = new QVBoxLayout(this);
    l->addWidget(lbPrograma);
    l->addLayout(grade);
    l->addWidget(lbAtualizacao);
    l->addStretch();
    l->addLayout(botoes);

    connect(bbPrintScreen, &QPushButton::clicked, this, &TTelaSobre::PrintScreen);
    connect(bbCopiarTexto, &QPushButton::clicked, this, &TTelaSobre::CopiarTexto);
    connect(bbAtualizar, &QPushButton::clicked, this, &TTelaSobre::VerificarAtualizacao);
    connect(bbOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_verificacao, &VerificacaoAtualizacao::concluida, this, &TTelaSobre::atualizacaoConcluida);

    // Pop-up menu.
    auto* acCopiar = new QAction(QStringLiteral("Copiar Texto"), this);
    acCopiar->setObjectName(QStringLiteral("acCopiarTexto"));
    auto* acAtualizar = new QAction(QStringLiteral("Verificar Atualização"), this);
    acAtualizar->setObjectName(QStringLiteral("acVerificarAtualizacao"));
    connect(acCopiar, &QAction::triggered, this, &TTelaSobre::CopiarTexto);
    connect(acAtualizar, &QAction::triggered, this, &TTelaSobre::VerificarAtualizacao);
    addAction(acCopiar);
    addAction(acAtualizar);
    // ActionsContextMenu turns the actions added to the dialog into its right-click menu, offering
    // the same copy and check commands as the buttons.
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

TTelaSobre::~TTelaSobre() = default;

void TTelaSobre::CopiarTexto()
{
    // The text comes from the facts gathered at construction, so dates and memory are those of the
    // moment the dialog opened.
    QGuiApplication::clipboard()->setText(TextoSobre(m_fatos));
    Msg().notificar(QStringLiteral("Texto copiado para a Área de Transferência."));
}

void TTelaSobre::PrintScreen()
{
    if (CopiaTela())
        Msg().notificar(QStringLiteral("Imagem copiada para a Área de Transferência."));
    else
        Msg().erro(QStringLiteral("Não foi possível copiar a imagem da tela."));
}

void TTelaSobre::VerificarAtualizacao()
{
    // When iniciar returns false, the button and the status label are left as they were.
    if (!m_verificacao->iniciar(EnderecoAtualizacao(), m_fatos.versao))
        return;   // one check at a time
    bbAtualizar->setEnabled(false);
    lbAtualizacao->setText(QStringLiteral("Verificando atualização..."));
}

void TTelaSobre::atualizacaoConcluida(const ResultadoAtualizacao& r)
{
    // The button is enabled and the status cleared first, whatever the outcome. A new version
    // without a page only informs the user. A new version with a page asks, and opens the page
    // when mostrar returns 0. A current version informs, and an error warns.
    bbAtualizar->setEnabled(true);
    lbAtualizacao->clear();
    switch (r.estado) {
    case EstadoAtualizacao::NovaVersao:
        if (r.pagina.isEmpty()) {
            Msg().mostrar({TipoMensagem::Informacao, kTituloAtualizacao, r.mensagem, {}, 0});
            return;
        }
        // The page only: the program downloads nothing and never restarts itself.
        if (Msg().mostrar({TipoMensagem::Confirmacao, kTituloAtualizacao,
                           r.mensagem + QStringLiteral("\r\rAbrir a página da nova versão?\r") + r.pagina.toString(QUrl::RemoveUserInfo),
                           {}, 0})
            == 0
            && !QDesktopServices::openUrl(r.pagina))
            Msg().erro(QStringLiteral("Não foi possível abrir a página:\r") + r.pagina.toString(QUrl::RemoveUserInfo));
        return;
    case EstadoAtualizacao::VersaoAtual:
        Msg().mostrar({TipoMensagem::Informacao, kTituloAtualizacao, r.mensagem, {}, 0});
        return;
    case EstadoAtualizacao::Erro:
        Msg().mostrar({TipoMensagem::Aviso, kTituloAtualizacao, r.mensagem, {}, 0});
        return;
    }
}
