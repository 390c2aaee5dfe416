/*
 * Shows the current client's attachment rows in a grid, binds the description, file path and
 * validity fields to the same dataset through Vinculo, and previews files that are images. The
 * buttons run Insert, Post, Cancel and Delete on that dataset through ExecutarOperacao, whose
 * false return marks a failed step. Each state, open, fetch and row signal of the dataset reruns
 * dsAnexoDataChange, which sets the buttons and the preview. "Novo" inserts a row and goes
 * straight to file selection, which drops the insert when no file is chosen or the store refuses
 * it. The last folder chosen is written to the INI file on close, and closing is refused while the
 * row is being edited.
 */
#include "clients/ui/TTelaCadastroDoctos.h"
#include "clients/Anexos.h"
#include "common/ui/GradeEditavel.h"
#include "common/ui/Vinculo.h"
#include "common/Inifile.h"
#include "common/Mensagens.h"
#include "data/DataSetModel.h"
#include "data/ExecutarOperacao.h"
#include "data/TdmCliente.h"
#include "common/ui/Widgets.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

} // namespace

TTelaCadastroDoctos::TTelaCadastroDoctos(const ContextoTela& contexto, QWidget* pai)
    : QDialog(pai), m_vinculo(new Vinculo(this))
{
    setObjectName(QStringLiteral("TelaCadastroDoctos"));
    setWindowTitle(QStringLiteral("Anexos"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    resize(820, 520);
    // Throws ErroBanco before any widget is built when the context has no data module; only the
    // Vinculo exists at that point, owned by the dialog.
    if (!contexto.dm)
        throw ErroBanco(QStringLiteral("O banco de dados não está aberto."));
    m_ds = contexto.dm->tbAnexo;

    // The file picker and URL opener are held as callables, and bbSelecionarClick and bbAbrirClick
    // check that each is set before calling it; here they use QFileDialog and QDesktopServices.
    escolherArquivo = [this](const QString& pasta) {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Selecionar arquivo"), pasta,
                                            QStringLiteral("Todos os arquivos (*)"));
    };
    abrirUrl = [](const QUrl& u) { return QDesktopServices::openUrl(u); };

    lbTitulo = new QLabel(QStringLiteral("Documentos e Arquivos Anexos"), this);
    lbTitulo->setObjectName(QStringLiteral("lbTitulo"));
    lbTitulo->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold; color: #02518F;"));

    rdgAnexos = new QTableView(this);
    rdgAnexos->setObjectName(QStringLiteral("rdgAnexos"));
    rdgAnexos->setToolTip(QStringLiteral("Duplo clique para abrir o arquivo selecionado"));
    rdgAnexos->setSelectionBehavior(QAbstractItemView::SelectRows);
    rdgAnexos->setSelectionMode(QAbstractItemView::SingleSelection);
    rdgAnexos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    rdgAnexos->verticalHeader()->hide();
    rdgAnexos->horizontalHeader()->setStretchLastSection(true);

    cbxDescricao = new QComboBox(this);
    cbxDescricao->setObjectName(QStringLiteral("cbxDescricao"));
    // Editable so a description can be typed freely; with NoInsert the typed text reaches the
    // bound line edit without being added to the list.
    cbxDescricao->setEditable(true);
    cbxDescricao->setInsertPolicy(QComboBox::NoInsert);
    dbeLocal = new QLineEdit(this);
    dbeLocal->setObjectName(QStringLiteral("dbeLocal"));
    // Read-only: the path only changes through file selection and AnexarArquivo.
    dbeLocal->setReadOnly(true);
    dbeValidade = new CampoData(this, QStringLiteral("dbeValidade"));
    dbeValidade->setToolTip(QStringLiteral("Data de validade do documento"));
    bbSelecionar = BotaoSemEnter(QStringLiteral("Selecionar arquivo..."), "bbSelecionar", this,
                                 QStringLiteral("Selecionar e incluir novo arquivo"));

    imgAnexo = new QLabel(this);
    imgAnexo->setObjectName(QStringLiteral("imgAnexo"));
    imgAnexo->setToolTip(QStringLiteral("Clique para visualizar a imagem"));
    imgAnexo->setAlignment(Qt::AlignCenter);
    // A fixed frame: the picture is scaled into it, and the fields beside it take the rest of the width.
    imgAnexo->setFixedSize(220, 180);
    imgAnexo->setFrameShape(QFrame::StyledPanel);
    imgAnexo->installEventFilter(this);

    bbFechar = BotaoSemEnter(QStringLiteral("Fechar"), "bbFechar", this);
    bbAbrir = BotaoSemEnter(QStringLiteral("Abrir"), "bbAbrir", this,
                            QStringLiteral("Abrir arquivo selecionado com programa padrão"));
    bbNovo = BotaoSemEnter(QStringLiteral("Novo"), "bbNovo", this, QStringLiteral("Incluir novo registro"));
    bbConfirmar = BotaoSemEnter(QStringLiteral("Confirmar"), "bbConfirmar", this, QStringLiteral("Confirmar alterações"));
    bbCancelar = BotaoSemEnter(QStringLiteral("Cancelar"), "bbCancelar", this, QStringLiteral("Cancelar alterações"));
    bbExcluir = BotaoSemEnter(QStringLiteral("Excluir"), "bbExcluir", this, QStringLiteral("Excluir registro"));

    auto* campos = new QFormLayout;
    campos->addRow(QStringLiteral("Descrição"), cbxDescricao);
    auto* local = new QHBoxLayout;
    local->addWidget(dbeLocal, 1);
    local->addWidget(bbSelecionar);
    campos->addRow(QStringLiteral("Local"), local);
    campos->addRow(QStringLiteral("Validade"), dbeValidade);
    auto* meio = new QHBoxLayout;
    meio->addLayout(campos, 1);
    meio->addWidget(imgAnexo);
    auto* botoes = new QHBoxLayout;
    for (QPushButton* b : {bbAbrir, bbNovo, bbConfirmar, bbCancelar, bbExcluir})
        botoes->addWidget(b);
    botoes->addStretch();
    botoes->addWidget(bbFechar);
    auto* l = new QVBoxLayout(this);
    l->addWidget(lbTitulo);
    l->addWidget(rdgAnexos, 1);
    l->addLayout(meio);
    l->addLayout(botoes);

    connect(bbFechar, &QPushButton::clicked, this, &QDialog::reject);
    connect(bbAbrir, &QPushButton::clicked, this, &TTelaCadastroDoctos::bbAbrirClick);
    connect(bbNovo, &QPushButton::clicked, this, &TTelaCadastroDoctos::bbNovoClick);
    connect(bbConfirmar, &QPushButton::clicked, this, &TTelaCadastroDoctos::bbConfirmarClick);
    connect(bbCancelar, &QPushButton::clicked, this, &TTelaCadastroDoctos::bbCancelarClick);
    connect(bbExcluir, &QPushButton::clicked, this, &TTelaCadastroDoctos::bbExcluirClick);
    connect(bbSelecionar, &QPushButton::clicked, this, &TTelaCadastroDoctos::bbSelecionarClick);
    connect(rdgAnexos, &QTableView::doubleClicked, this, &TTelaCadastroDoctos::bbAbrirClick);

    // Only the current client's rows: the set is a detail of the client row.
    ExecutarOperacao([this] {
        if (!m_ds->Active())
            m_ds->Open();
    });
    m_modelo = new DataSetModel(m_ds,
                                {{QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 260, {}},
                                 {QStringLiteral("LOCAL_ARQUIVO"), QStringLiteral("Local"), 360, {}},
                                 {QStringLiteral("VALIDADE"), QStringLiteral("Validade"), 90, QStringLiteral("data")}},
                                this);
    rdgAnexos->setModel(m_modelo);
    for (int i = 0; i < m_modelo->columnCount(); ++i)
        rdgAnexos->setColumnWidth(i, m_modelo->colunas()[i].largura);
    // Keeps the grid's current index on the dataset's current row; a row outside the model, such
    // as -1 for an empty set, is ignored.
    auto seguir = [this](int linha) {
        if (linha >= 0 && linha < m_modelo->rowCount())
            rdgAnexos->setCurrentIndex(m_modelo->index(linha, 0));
    };
    connect(m_modelo, &DataSetModel::linhaAtualMudou, this, seguir);
    // Moving the grid selection moves the dataset. The RecNo check stops the loop when the change
    // came from seguir, i.e. the dataset already sits on that row.
    connect(rdgAnexos->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& atual) {
        if (atual.isValid() && atual.row() != m_ds->RecNo())
            ExecutarOperacao([&] { m_modelo->definirLinhaAtual(atual.row()); });
    });

    m_vinculo->ligar(cbxDescricao->lineEdit(), m_ds, QStringLiteral("DESCRICAO"), Caixa::Normal, 200);
    m_vinculo->ligar(dbeLocal, m_ds, QStringLiteral("LOCAL_ARQUIVO"));
    m_vinculo->ligar(dbeValidade, m_ds, QStringLiteral("VALIDADE"));

    for (auto sinal : {&DataSet::estadoMudou, &DataSet::aberto, &DataSet::linhasBuscadas})
        connect(m_ds, sinal, this, &TTelaCadastroDoctos::dsAnexoDataChange);
    for (auto sinal : {&DataSet::linhaAtualMudou, &DataSet::linhaAlterada, &DataSet::linhaRemovida, &DataSet::linhaInserida})
        connect(m_ds, sinal, this, &TTelaCadastroDoctos::dsAnexoDataChange);
    // Syncs the grid and buttons with whatever row is current when the dialog opens, since no
    // signal has fired yet.
    seguir(m_ds->RecNo());
    dsAnexoDataChange();
}

TTelaCadastroDoctos::~TTelaCadastroDoctos() = default;

QString TTelaCadastroDoctos::arquivoAtual() const
{
    // A closed set, or an empty one not being edited, has no file. A row being inserted into an
    // empty set still reads its field.
    if (!m_ds->Active() || (!m_ds->EmEdicao() && m_ds->IsEmpty()))
        return {};
    return m_ds->FieldByName(QStringLiteral("LOCAL_ARQUIVO")).asString();
}

// Buttons first, then the preview.
void TTelaCadastroDoctos::dsAnexoDataChange()
{
    // Confirm and Cancel only make sense during edit mode, and Novo only outside it.
    const bool editando = m_ds->Active() && m_ds->EmEdicao();
    bbConfirmar->setEnabled(editando);
    bbCancelar->setEnabled(editando);
    bbNovo->setEnabled(!editando);
    bool tem = false;
    try {
        tem = TemAnexo(*m_ds);
    } catch (const ErroBanco&) {
        // An unreadable row offers nothing to delete or open.
    }
    bbExcluir->setEnabled(tem);
    bbAbrir->setEnabled(tem);
    if (!tem && !editando) {
        // Nothing left to preview: an image of a deleted attachment would linger.
        m_imagem = QPixmap();
        mostrarImagem();
        return;
    }
    // While editing, only the buttons change; the preview stays until the row is posted or
    // cancelled.
    if (editando)
        return;
    const QString arquivo = arquivoAtual();
    if (arquivo.isEmpty() || !AnexoComImagem(arquivo))
        return;   // other files leave the preview as it was
    // A failed load clears the preview so the previous image does not stand for this file.
    if (!m_imagem.load(arquivo))
        m_imagem = QPixmap();
    mostrarImagem();
}

void TTelaCadastroDoctos::mostrarImagem()
{
    // Scaling always starts from the full m_imagem, never from the shrunk copy in the label, so
    // each rescale keeps full quality.
    if (m_imagem.isNull()) {
        imgAnexo->clear();
        return;
    }
    imgAnexo->setPixmap(m_imagem.scaled(imgAnexo->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void TTelaCadastroDoctos::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    // Rescales the preview to the label's current size after the dialog resizes.
    mostrarImagem();
}

void TTelaCadastroDoctos::bbSelecionarClick()
{
    // With no picker set, the empty result takes the same path as a cancelled dialog.
    const QString arquivo = escolherArquivo ? escolherArquivo(PastaInicialAnexos()) : QString();
    if (arquivo.isEmpty()) {
        // A row inserted by "Novo" disappears with the dialog.
        ExecutarOperacao([this] {
            if (m_ds->EmEdicao())
                m_ds->Cancel();
        });
        return;
    }
    // Only remembered here; it is written to the INI file in done, once per close.
    m_pastaEscolhida = QFileInfo(arquivo).absolutePath();
    if (!ExecutarOperacao([&] { AnexarArquivo(*m_ds, arquivo); }))
        ExecutarOperacao([this] {
            // A row the store refused (a path too long for it, say) is not left behind half-made.
            if (m_ds->EmEdicao())
                m_ds->Cancel();
        });
}

void TTelaCadastroDoctos::bbNovoClick()
{
    // File selection starts only when the insert succeeded, so a failed insert leaves no dialog
    // open.
    if (!ExecutarOperacao([this] { m_ds->Insert(); }))
        return;
    bbSelecionarClick();
}

void TTelaCadastroDoctos::bbConfirmarClick()
{
    // A validity typed halfway is said; the stored one is never saved in its place.
    if (!m_vinculo->conferirDigitacao(m_ds))
        return;
    // The edit-mode check makes Confirm harmless when nothing is pending.
    ExecutarOperacao([this] {
        if (m_ds->EmEdicao())
            m_ds->Post();
    });
}

void TTelaCadastroDoctos::bbCancelarClick()
{
    ExecutarOperacao([this] {
        if (m_ds->EmEdicao())
            m_ds->Cancel();
    });
}

void TTelaCadastroDoctos::bbExcluirClick()
{
    bool tem = false;
    // A read error leaves tem false, so the dialog neither asks nor deletes.
    ExecutarOperacao([&] { tem = TemAnexo(*m_ds); });
    if (!tem)
        return;
    if (!Msg().perguntaDestrutiva(QStringLiteral("Confirma a exclusão do registro?")))
        return;
    // Only the reference goes; the file stays where it is.
    ExecutarOperacao([this] { m_ds->Delete(); });
}

void TTelaCadastroDoctos::bbAbrirClick()
{
    QString arquivo;
    ExecutarOperacao([&] { arquivo = arquivoAtual(); });
    // Paths of three characters or fewer, such as "C:\", are taken as no file at all.
    if (arquivo.size() <= 3)
        return;
    // A file moved or deleted since it was attached cannot open either.
    if (!QFileInfo(arquivo).isFile() || !abrirUrl || !abrirUrl(QUrl::fromLocalFile(arquivo)))
        Msg().erro(QStringLiteral("Erro ao abrir o arquivo diretamente!"));
}

void TTelaCadastroDoctos::imgAnexoClick()
{
    QString arquivo;
    ExecutarOperacao([&] { arquivo = arquivoAtual(); });
    // Clicking the preview opens only image files; for any other file the click does nothing.
    if (AnexoComImagem(arquivo))
        bbAbrirClick();
}

bool TTelaCadastroDoctos::eventFilter(QObject* o, QEvent* e)
{
    // Only a left-button release on the preview counts as a click, and it is consumed there; every
    // other event goes on to QDialog.
    if (o == imgAnexo && e->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
        imgAnexoClick();
        return true;
    }
    return QDialog::eventFilter(o, e);
}

bool TTelaCadastroDoctos::podeFechar()
{
    // Refuses while the row is in edit mode and puts focus on Confirm so the user can finish the
    // edit.
    if (m_ds->Active() && m_ds->EmEdicao()) {
        Msg().aviso(QStringLiteral("Confirme ou cancele as alterações!"));
        bbConfirmar->setFocus();
        return false;
    }
    return true;
}

void TTelaCadastroDoctos::done(int r)
{
    if (!podeFechar())
        return;
    // A failed INI write is reported but the dialog still closes; the folder is cleared either
    // way, so it is not written twice.
    if (!m_pastaEscolhida.isEmpty()) {
        try {
            GravarPastaAnexos(QDir::toNativeSeparators(m_pastaEscolhida));
        } catch (const ErroIni&) {
            Msg().erro(QStringLiteral("Verifique se o arquivo de configuração (.INI) está liberado para gravação!"));
        }
        m_pastaEscolhida.clear();
    }
    // Reached only once nothing is pending; accept, reject and Fechar all pass through here.
    QDialog::done(r);
}

void TTelaCadastroDoctos::closeEvent(QCloseEvent* e)
{
    // The title-bar close is checked too; ignoring the event keeps the dialog open with the edit
    // pending.
    if (!podeFechar()) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}
