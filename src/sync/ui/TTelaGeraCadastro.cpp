/*
 * Builds a modal dialog that hands the sign-up site's address to the user, imports the file a
 * client sends back and turns it into a client record. The constructor reads the address once into
 * m_site, which titles the window and feeds the clipboard, WhatsApp and Telegram actions.
 * Importing runs escolherArquivo, then CarregarArquivo reads and parses the file, keeping the
 * parsed document in m_documento and the raw text in MemoJson. Confirming parses the editor's
 * current text again, so edits made after loading count, and clears both once the insert reports
 * success. Column lengths the parser asks for come from tamanhoColuna, which caches each answer
 * per column.
 */
#include "sync/ui/TTelaGeraCadastro.h"
#include "common/FuncoesSistema.h"
#include "common/Inifile.h"
#include "common/Mensagens.h"
#include "common/PastaPrograma.h"
#include "data/Conexao.h"
#include "data/TdmCliente.h"
#include "common/ui/Widgets.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Message texts use "\r" as line break; a label needs "\n".
QString paraRotulo(const QString& t) { return QString(t).replace(QLatin1Char('\r'), QLatin1Char('\n')); }

} // namespace

// m_ctx is a copy of the context; a context with no data module still builds the window, but
// confirming then only reports the missing connection.
TTelaGeraCadastro::TTelaGeraCadastro(const ContextoTela& contexto, QWidget* pai) : QDialog(pai), m_ctx(contexto)
{
    setObjectName(QStringLiteral("TelaGeraCadastro"));
    // The address is read once; every send action uses this stored copy.
    m_site = EnderecoSiteCadastro();
    setWindowTitle(m_site);
    setModal(true);
    resize(640, 560);

    auto* raiz = new QVBoxLayout(this);
    lbSite = RotuloQuebra(m_site, "lbSite", this);
    QFont f = lbSite->font();
    f.setBold(true);
    // The label is drawn at 1.3 times its default size, e.g. 9 pt becomes 11.7 pt.
    f.setPointSizeF(f.pointSizeF() * 1.3);
    lbSite->setFont(f);
    // Selectable, so the user can also copy the address by hand.
    lbSite->setTextInteractionFlags(Qt::TextSelectableByMouse);
    raiz->addWidget(lbSite);

    lbEnviar = RotuloQuebra(QStringLiteral("Envie o link do site acima para seu cliente preencher, de forma rápida, os dados básicos que você "
                                           "precisa para dar agilidade ao atendimento."), "lbEnviar", this);
    raiz->addWidget(lbEnviar);
    auto* envio = new QHBoxLayout;
    agbCadOnline = Botao(QStringLiteral("Enviar Link para o Cadastro"), "agbCadOnline", this);
    sbWhatsApp = Botao(QStringLiteral("WhatsApp"), "sbWhatsApp", this,
                       QStringLiteral("WhatsApp WEB ou \naplicativo do WhatsApp para computador"));
    sbTelegram = Botao(QStringLiteral("Telegram"), "sbTelegram", this, QStringLiteral("Abrir o Telegram (site ou aplicativo para computador)"));
    envio->addWidget(agbCadOnline);
    envio->addWidget(sbWhatsApp);
    envio->addWidget(sbTelegram);
    envio->addStretch(1);
    raiz->addLayout(envio);

    lbImportar = RotuloQuebra(QStringLiteral("Selecione e importe o arquivo retornado pelo seu cliente. Visualize os dados e Confirme."), "lbImportar", this);
    raiz->addWidget(lbImportar);
    agbImportar = Botao(QStringLiteral("Importar Arquivo"), "agbImportar", this);
    auto* importa = new QHBoxLayout;
    importa->addWidget(agbImportar);
    importa->addStretch(1);
    raiz->addLayout(importa);

    MemoJson = new QPlainTextEdit(this);
    MemoJson->setObjectName(QStringLiteral("MemoJson"));
    MemoJson->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Stretch factor 1 gives the editor all spare height when the dialog grows; the labels and
    // button rows keep their natural size.
    raiz->addWidget(MemoJson, 1);
    lbDados = RotuloQuebra(QString(), "lbDados", this);
    // Room for three lines of summary is kept even while the label is empty.
    lbDados->setMinimumHeight(lbDados->fontMetrics().lineSpacing() * 3);
    raiz->addWidget(lbDados);

    auto* rodape = new QHBoxLayout;
    lbBeta = RotuloQuebra(QStringLiteral("beta"), "lbBeta", this);
    lbBeta->setWordWrap(false);
    bbConfirmaCad1 = Botao(QStringLiteral("Confirmar"), "bbConfirmaCad1", this);
    bbFechar = Botao(QStringLiteral("Fechar"), "bbFechar", this);
    rodape->addWidget(lbBeta);
    rodape->addStretch(1);
    rodape->addWidget(bbConfirmaCad1);
    rodape->addWidget(bbFechar);
    raiz->addLayout(rodape);

    connect(agbCadOnline, &QPushButton::clicked, this, &TTelaGeraCadastro::agbCadOnlineClick);
    connect(sbWhatsApp, &QPushButton::clicked, this, &TTelaGeraCadastro::sbWhatsAppClick);
    connect(sbTelegram, &QPushButton::clicked, this, &TTelaGeraCadastro::sbTelegramClick);
    connect(agbImportar, &QPushButton::clicked, this, &TTelaGeraCadastro::agbImportarClick);
    connect(bbConfirmaCad1, &QPushButton::clicked, this, &TTelaGeraCadastro::bbConfirmaCad1Click);
    // Fechar rejects the dialog; nothing in this window calls accept.
    connect(bbFechar, &QPushButton::clicked, this, &QDialog::reject);

    escolherArquivo = [this](const QString& pasta) {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Importar Arquivo"), pasta,
                                            QStringLiteral("Cadastro online (*.cad);;Todos os arquivos (*)"));
    };
    abrirEndereco = [](const QString& endereco) { AbrirURL(endereco); };
}

TTelaGeraCadastro::~TTelaGeraCadastro() = default;

void TTelaGeraCadastro::agbCadOnlineClick()
{
    // The invitation built from m_site only goes to the clipboard; the user pastes it wherever
    // they like.
    QGuiApplication::clipboard()->setText(ConviteCadastro(m_site));
    Msg().notificar(QStringLiteral("Texto copiado para a Área de Transferência."));
}

void TTelaGeraCadastro::sbWhatsAppClick()
{
    // Going through abrirEndereco instead of AbrirURL lets a replaced function receive the
    // WhatsApp link without a browser opening.
    abrirEndereco(LinkWhatsApp(m_site));
}

void TTelaGeraCadastro::sbTelegramClick()
{
    // The Telegram invitation is on the clipboard before the link opens, ready to paste once
    // Telegram comes up.
    QGuiApplication::clipboard()->setText(ConviteTelegram());
    abrirEndereco(LinkTelegram(m_site));
}

void TTelaGeraCadastro::agbImportarClick()
{
    // The folder an attachment was last chosen from; a folder that is gone gives the program folder.
    QString pasta = LerIni(QStringLiteral("fenlor"), QStringLiteral("Config"), QStringLiteral("PastaDocs"));
    // An empty setting stays empty, so QFileDialog starts from its own default; only a stored
    // folder that no longer exists is replaced.
    if (!pasta.isEmpty() && !QDir(pasta).exists())
        pasta = PastaPrograma();
    const QString arquivo = escolherArquivo(pasta);
    // Cancelling leaves the editor, the summary and the current document untouched.
    if (arquivo.isEmpty())
        return;
    CarregarArquivo(arquivo);
}

bool TTelaGeraCadastro::CarregarArquivo(const QString& arquivo)
{
    // What an earlier file said never stands in for this one.
    m_documento.reset();
    lbDados->clear();
    // A non-empty erro means the file could not be read; the editor is then blanked too, so no
    // older text is left to confirm.
    const LeituraCadastro lido = LerArquivoCadastro(arquivo);
    if (!lido.erro.isEmpty()) {
        MemoJson->clear();
        Msg().erro(lido.erro);
        return false;
    }
    // The raw text is shown before parsing, so when parsing then fails the user can still correct
    // it in the editor and confirm.
    MemoJson->setPlainText(lido.texto);
    // Each column length the parser needs is asked of tamanhoColuna, which caches it in
    // m_tamanhos.
    const ResultadoCadastroOnline r = InterpretarCadastro(lido.texto, [this](const QString& c) { return tamanhoColuna(c); });
    if (!r.documento) {
        Msg().erro(r.erro);
        return false;
    }
    m_documento = r.documento;
    mostrarResumo();
    return true;
}

void TTelaGeraCadastro::mostrarResumo()
{
    // With no document the label is emptied; otherwise the summary's "\r" breaks become "\n".
    lbDados->setText(m_documento ? paraRotulo(ResumoCadastro(*m_documento)) : QString());
}

int TTelaGeraCadastro::tamanhoColuna(const QString& coluna)
{
    // Without a data module every column reports 0 and nothing is cached.
    if (!m_ctx.dm)
        return 0;
    auto it = m_tamanhos.constFind(coluna);
    if (it != m_tamanhos.constEnd())
        return *it;
    int n = 0;
    try {
        n = m_ctx.dm->GetFieldSize(QStringLiteral("CLIENTE"), coluna);
    } catch (const ErroBanco&) {
        // The declared lengths of the schema apply.
    }
    // A 0 from a failed read is cached too, so a failing column is queried only once per window.
    m_tamanhos.insert(coluna, n);
    return n;
}

void TTelaGeraCadastro::bbConfirmaCad1Click()
{
    // The editor is read rather than m_documento, since the user may have edited the text after
    // loading.
    const QString texto = MemoJson->toPlainText();
    if (texto.trimmed().isEmpty()) {
        Msg().notificar(QStringLiteral("Arquivo não carregado!"));
        return;
    }
    if (!m_ctx.dm) {
        Msg().erro(QStringLiteral("Banco de dados não conectado."));
        return;
    }
    const auto tamanho = [this](const QString& c) { return tamanhoColuna(c); };
    // The text may have been edited since it was loaded: the summary follows what will be imported.
    m_documento = InterpretarCadastro(texto, tamanho).documento;
    mostrarResumo();
    // ConfirmarCadastro works from the raw text; any outcome other than Importado leaves the
    // editor and the document as they are for another try.
    if (ConfirmarCadastro(*m_ctx.dm, texto, tamanho).situacao != ConfirmacaoCadastro::Importado)
        return;
    // Imported once: a second "Confirmar" must not make the same client again.
    MemoJson->clear();
    m_documento.reset();
    mostrarResumo();
}

std::optional<int> TTelaGeraCadastro::InsertJsonDatabase()
{
    // Nothing without a connection or an accepted document; otherwise whatever
    // InserirClienteCadastro returns.
    if (!m_ctx.dm || !m_documento)
        return std::nullopt;
    return InserirClienteCadastro(*m_ctx.dm, *m_documento);
}
