/*
 * A dialog that makes a full backup archive, lists a backup's entries, restores the selected ones,
 * and imports an Android backup followed by a data conversion. The destination choice persists in
 * section "Backup" of kFenlor: Disco "1" means another folder, kept in Pasta. File and folder
 * pickers are std::function members set in the constructor, and each action calls them only when
 * set. Restore and import refuse while a data set has pending edits, close databases before the
 * work and reopen them afterwards whatever the outcome. Free functions ask for the quick-backup
 * destination before its first use.
 */
#include "admin/ui/TTelaBackup.h"
#include "common/Inifile.h"
#include "common/Mensagens.h"
#include "common/PastaPrograma.h"
#include "common/ui/SelecionaPasta.h"
#include "data/Conversao3x.h"
#include "data/TdmCliente.h"
#include "data/TdmClienteSQL.h"
#include "common/ui/Widgets.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QScopeGuard>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Section of the kFenlor ini that holds the keys Disco and Pasta.
const QString kSecao = QStringLiteral("Backup");
const QString kFiltro = QStringLiteral("Arquivos de backup (*.zip);;Todos os arquivos (*)");

// Sizes as the list shows them: bytes with thousands separators.
QString textoTamanho(qint64 n) { return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(n); }

// A tree row that sorts by the number stored in Qt::UserRole of the sort column (seconds for the
// date, bytes for the size) when both rows have one, and otherwise by text ignoring case. Example:
// sizes 9 and 10 sort numerically as 9 < 10, although the text "9" is greater than "10".
class ItemOrdenado : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem& o) const override
    {
        // A row not yet in a tree compares by column 0.
        const int c = treeWidget() ? treeWidget()->sortColumn() : 0;
        const QVariant a = data(c, Qt::UserRole), b = o.data(c, Qt::UserRole);
        if (a.isValid() && b.isValid())
            return a.toLongLong() < b.toLongLong();
        return text(c).compare(o.text(c), Qt::CaseInsensitive) < 0;
    }
};

} // namespace

// Example: 1 gives "1 arquivo"; 0 and 2 give "0 arquivos" and "2 arquivos".
QString TextoQuantidadeArquivos(int n)
{
    return QString::number(n) + (n == 1 ? QStringLiteral(" arquivo") : QStringLiteral(" arquivos"));
}

QString TextoEscolhaDestinoBackup()
{
    return QStringLiteral("Onde os backups devem ser gravados?\r\r"
                          "Escolha um pen drive, um disco externo ou uma pasta copiada para a nuvem: um backup "
                          "guardado no mesmo disco do programa se perde junto com ele.\r\r"
                          "A pasta escolhida fica gravada; para trocá-la, use Opções / Backup de Dados.");
}

// True at once when a destination was already chosen. Otherwise it asks until a folder is stored:
// button 0 is "Escolher pasta", and any other answer returns false. A failed ini write shows its
// error and returns false.
bool DefinirDestinoBackup(const std::function<QString()>& escolherPasta)
{
    if (DestinoBackupEscolhido())
        return true;
    for (;;) {
        if (Msg().mostrar({TipoMensagem::Confirmacao, QString::fromUtf8(kTituloBackupRapido), TextoEscolhaDestinoBackup(),
                           {QStringLiteral("Escolher pasta"), QStringLiteral("Cancelar")}, 0})
            != 0)
            return false;
        // With no picker set, the answer is empty and the question repeats until "Cancelar".
        const QString pasta = escolherPasta ? escolherPasta() : QString();
        if (pasta.isEmpty())
            continue;   // the picker was cancelled: the question again, so "Cancelar" stays the way out
        try {
            GravarDestinoBackup(pasta);
        } catch (const ErroIni& e) {
            Msg().erro(e.mensagem);
            return false;
        }
        return true;
    }
}

// Starts at /media/<USER> when USER is set and that folder exists; otherwise it starts at the home
// folder.
QString EscolherPastaBackup(QWidget* pai)
{
    // Removable media are mounted under /media; else the user's own folder.
    const QString usuario = qEnvironmentVariable("USER");
    QString inicio = QStringLiteral("/media/") + usuario;
    if (usuario.isEmpty() || !QDir(inicio).exists())
        inicio = QDir::homePath();
    return SelecionaPasta(QStringLiteral("Selecionar pasta para os backups"), inicio, true, pai);
}

TTelaBackup::TTelaBackup(const ContextoTela& contexto, QWidget* pai) : QDialog(pai), m_ctx(contexto)
{
    setObjectName(QStringLiteral("TelaBackup"));
    setWindowTitle(QStringLiteral("Cópia/Restauração de Arquivos"));
    setModal(true);
    resize(720, 520);

    auto* raiz = new QVBoxLayout(this);
    auto* grade = new QGridLayout;
    lbArquivo = new QLabel(this);
    lbArquivo->setObjectName(QStringLiteral("lbArquivo"));
    EdTituloBackup = new QLineEdit(this);
    EdTituloBackup->setObjectName(QStringLiteral("EdTituloBackup"));
    // Read-only and unfocusable: it only shows the name a backup made now would get.
    EdTituloBackup->setReadOnly(true);
    EdTituloBackup->setFocusPolicy(Qt::NoFocus);
    lbLocal = new QLabel(this);
    lbLocal->setObjectName(QStringLiteral("lbLocal"));
    rbOrigpathBackup = new QRadioButton(QStringLiteral("Pasta do programa"), this);
    rbOrigpathBackup->setObjectName(QStringLiteral("rbOrigpathBackup"));
    rbOrigpathBackup->setToolTip(QStringLiteral("Extrai o(s) arquivo(s) para a pasta em que o programa esta sendo executado"));
    rbPathBackup = new QRadioButton(QStringLiteral("Outra pasta:"), this);
    rbPathBackup->setObjectName(QStringLiteral("rbPathBackup"));
    // The group keeps the two radio buttons exclusive.
    auto* grupo = new QButtonGroup(this);
    grupo->addButton(rbOrigpathBackup);
    grupo->addButton(rbPathBackup);
    EdPathBackup = new QLineEdit(this);
    EdPathBackup->setObjectName(QStringLiteral("EdPathBackup"));
    // Read-only, so the folder changes only through sbPasta or the stored Pasta.
    EdPathBackup->setReadOnly(true);
    EdPathBackup->setToolTip(QStringLiteral("Clique no botão ao lado para selecionar o disco/pasta para backup"));
    sbPasta = new QToolButton(this);
    sbPasta->setObjectName(QStringLiteral("sbPasta"));
    sbPasta->setText(QStringLiteral("..."));
    sbPasta->setToolTip(QStringLiteral("Selecionar pasta de destino"));
    grade->addWidget(lbArquivo, 0, 0, 1, 3);
    grade->addWidget(EdTituloBackup, 1, 0, 1, 3);
    grade->addWidget(lbLocal, 2, 0, 1, 3);
    grade->addWidget(rbOrigpathBackup, 3, 0, 1, 3);
    grade->addWidget(rbPathBackup, 4, 0);
    grade->addWidget(EdPathBackup, 4, 1);
    grade->addWidget(sbPasta, 4, 2);
    grade->setColumnStretch(1, 1);
    raiz->addLayout(grade);

    auto* botoes = new QHBoxLayout;
    bbCriar = Botao(QStringLiteral("Criar arquivo"), "bbCriar", this, QStringLiteral("Cria o arquivo de backup"));
    bbAbrir = Botao(QStringLiteral("Abrir arquivo"), "bbAbrir", this, QStringLiteral("Abrir arquivo para restauração"));
    bbRestaurar = BotaoDestrutivo(QStringLiteral("Restaurar"), "bbRestaurar", this);
    bbImportar = Botao(QStringLiteral("Importar"), "bbImportar", this);
    bbFechar = Botao(QStringLiteral("Fechar"), "bbFechar", this);
    for (QPushButton* b : {bbCriar, bbAbrir, bbRestaurar, bbImportar})
        botoes->addWidget(b);
    botoes->addStretch(1);
    botoes->addWidget(bbFechar);
    raiz->addLayout(botoes);

    pbProgresso = new QProgressBar(this);
    pbProgresso->setObjectName(QStringLiteral("pbProgresso"));
    // The range 0..1000 matches the scaling in progresso().
    pbProgresso->setRange(0, 1000);
    pbProgresso->setValue(0);
    pbProgresso->setTextVisible(false);
    raiz->addWidget(pbProgresso);

    AbZipView1 = new QTreeWidget(this);
    AbZipView1->setObjectName(QStringLiteral("AbZipView1"));
    AbZipView1->setHeaderLabels({QStringLiteral("Nome"), QStringLiteral("Data/Hora"), QStringLiteral("Tamanho"), QStringLiteral("Caminho")});
    AbZipView1->setRootIsDecorated(false);
    AbZipView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    AbZipView1->setSortingEnabled(true);
    AbZipView1->sortByColumn(0, Qt::AscendingOrder);
    AbZipView1->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    // The menu opens at the clicked point, mapped from viewport coordinates to global coordinates.
    AbZipView1->setContextMenuPolicy(Qt::CustomContextMenu);
    raiz->addWidget(AbZipView1, 1);

    pmArquivo = new QMenu(this);
    pmArquivo->setObjectName(QStringLiteral("pmArquivo"));
    pmArquivo->addAction(QStringLiteral("Novo arquivo"), this, &TTelaBackup::CriarArquivo);
    pmArquivo->addAction(QStringLiteral("Abrir arquivo"), this, &TTelaBackup::AbrirArquivo);
    pmArquivo->addAction(QStringLiteral("Fechar arquivo"), this, &TTelaBackup::FecharArquivo);
    pmArquivo->addSeparator();
    pmArquivo->addAction(QStringLiteral("Selecionar tudo"), AbZipView1, &QTreeWidget::selectAll);
    pmArquivo->addAction(QStringLiteral("Cancelar seleção"), AbZipView1, &QTreeWidget::clearSelection);
    connect(AbZipView1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { pmArquivo->exec(AbZipView1->viewport()->mapToGlobal(p)); });

    connect(bbCriar, &QPushButton::clicked, this, &TTelaBackup::CriarArquivo);
    connect(bbAbrir, &QPushButton::clicked, this, &TTelaBackup::AbrirArquivo);
    connect(bbRestaurar, &QPushButton::clicked, this, &TTelaBackup::Restaurar);
    connect(bbImportar, &QPushButton::clicked, this, &TTelaBackup::Importar);
    connect(bbFechar, &QPushButton::clicked, this, &QDialog::reject);
    connect(rbOrigpathBackup, &QRadioButton::clicked, this, &TTelaBackup::rbOrigpathBackupClick);
    connect(rbPathBackup, &QRadioButton::clicked, this, &TTelaBackup::rbPathBackupClick);
    connect(sbPasta, &QToolButton::clicked, this, &TTelaBackup::sbPastaClick);

    // Opens in the program folder with "*.zip" already typed as the file name.
    escolherArquivo = [this] {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Abrir arquivo"), PastaPrograma() + QStringLiteral("*.zip"), kFiltro);
    };
    escolherPasta = [this] { return SelecionaPasta(QStringLiteral("Selecionar pasta"), PastaPrograma(), true, this); };
    escolherAndroid = [this] {
        // The name starts as "*.dbbkp", but the filter offers only zip files or all files.
        return QFileDialog::getOpenFileName(this, QStringLiteral("Importar"), PastaPrograma() + QStringLiteral("*.dbbkp"), kFiltro);
    };

    // Window shown: the archive a backup would make now, and where it would go.
    legendasBackup();
    // Any value other than "1", including a missing key, means the program folder, with the path
    // field disabled.
    if (LerIni(kFenlor, kSecao, QStringLiteral("Disco")) != QLatin1String("1")) {
        rbOrigpathBackup->setChecked(true);
        EdPathBackup->setText(PastaPrograma());
        EdPathBackup->setEnabled(false);
    } else {
        rbPathBackup->setChecked(true);
        EdPathBackup->setText(LerIni(kFenlor, kSecao, QStringLiteral("Pasta")));
        EdPathBackup->setEnabled(true);
    }
    sbPasta->setEnabled(rbPathBackup->isChecked());
}

TTelaBackup::~TTelaBackup() = default;

void TTelaBackup::legendasBackup()
{
    // The name comes from the current time, so it is rebuilt after each create and on close.
    EdTituloBackup->setText(NomeArquivoBackup(QDateTime::currentDateTime()));
    lbArquivo->setText(QStringLiteral("Arquivo para BACKUP"));
    lbLocal->setText(QStringLiteral("Local para BACKUP dos arquivos"));
}

// The choice stays on screen even when Disco cannot be written; only the error is shown.
void TTelaBackup::rbOrigpathBackupClick()
{
    EdPathBackup->setEnabled(false);
    sbPasta->setEnabled(false);
    EdPathBackup->setText(PastaPrograma());
    try {
        GravarIni(kFenlor, kSecao, QStringLiteral("Disco"), QStringLiteral("0"));
    } catch (const ErroIni& e) {
        Msg().erro(e.mensagem);
    }
}

void TTelaBackup::rbPathBackupClick()
{
    EdPathBackup->setEnabled(true);
    sbPasta->setEnabled(true);
    try {
        GravarIni(kFenlor, kSecao, QStringLiteral("Disco"), QStringLiteral("1"));
    } catch (const ErroIni& e) {
        Msg().erro(e.mensagem);
    }
    // Shows the stored Pasta, which is empty until a folder has been picked.
    EdPathBackup->setText(LerIni(kFenlor, kSecao, QStringLiteral("Pasta")));
}

// A cancelled picker returns empty and leaves everything as it was. The folder is shown and stored
// with its final separator from IncluiBarra.
void TTelaBackup::sbPastaClick()
{
    const QString pasta = escolherPasta ? escolherPasta() : QString();
    if (pasta.isEmpty())
        return;
    const QString comBarra = IncluiBarra(pasta);
    EdPathBackup->setText(comBarra);
    try {
        GravarIni(kFenlor, kSecao, QStringLiteral("Pasta"), comBarra);
    } catch (const ErroIni& e) {
        Msg().erro(e.mensagem);
    }
}

// Asks each question in order and stops at the first "no"; an empty list gives true.
bool TTelaBackup::confirmar(const QStringList& perguntas)
{
    for (const QString& p : perguntas)
        if (!Msg().pergunta(p))
            return false;
    return true;
}

// The callback scales progress to 0..1000. Example: 250 of 1000 gives 250; a count past the total
// caps at 1000; total 0 gives 0. Repaint events are processed without user input, and it returns
// true on every call.
ProgressoBackup TTelaBackup::progresso()
{
    return [this](qint64 feito, qint64 total) {
        pbProgresso->setValue(total > 0 ? int(std::min<qint64>(1000, feito * 1000 / total)) : 0);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return true;
    };
}

bool TTelaBackup::semAlteracoesPendentes()
{
    // Either module may be absent; a single warning covers both.
    const bool pendente = (m_ctx.dm && m_ctx.dm->DataSetPendente()) || (m_ctx.dmSQL && m_ctx.dmSQL->DataSetPendente());
    if (pendente)
        Msg().aviso(QStringLiteral("Confirme ou cancele as alterações!"));
    return !pendente;
}

// Besides the data sets of each module, the SQLite side also closes zqMsgCli and disconnects
// zcSQLiteMsg.
void TTelaBackup::fecharBancos()
{
    if (m_ctx.dm)
        m_ctx.dm->FecharArquivos();
    if (m_ctx.dmSQL) {
        m_ctx.dmSQL->FecharArquivos();
        m_ctx.dmSQL->zqMsgCli->Close();
        m_ctx.dmSQL->zcSQLiteMsg->Desconectar();
    }
}

void TTelaBackup::abrirBancos()
{
    // Both modules are in one try, so an error opening dm leaves dmSQL unopened, and only the
    // first error is shown.
    try {
        if (m_ctx.dm)
            m_ctx.dm->AbrirBaseDados();
        if (m_ctx.dmSQL) {
            m_ctx.dmSQL->AbrirBaseDados();
            m_ctx.dmSQL->AbrirBaseDados2();
        }
    } catch (const ErroBanco& e) {
        Msg().erro(e.mensagem);
    }
}

void TTelaBackup::CriarArquivo()
{
    legendasBackup();
    // The questions asked depend on rede.ini TipoConfig.
    const QString tipoConfig = LerIni(QStringLiteral("rede"), QStringLiteral("ServerEngine"), QStringLiteral("TipoConfig"));
    if (!confirmar(PerguntasBackup(TipoBackup::Completo, tipoConfig)))
        return;
    QString pasta = PastaPrograma();
    if (rbPathBackup->isChecked()) {
        pasta = EdPathBackup->text();
        // Example: an empty path or a single character is refused before any backup starts.
        if (pasta.size() < 2) {
            Msg().aviso(QStringLiteral("Pasta inválida!"));
            EdPathBackup->setFocus();
            return;
        }
    }
    // The time is taken once, so the existence check and CriarBackup use the same file name.
    const QDateTime agora = QDateTime::currentDateTime();
    if (QFileInfo::exists(IncluiBarra(pasta) + NomeArquivoBackup(agora))
        && !Msg().perguntaDestrutiva(QStringLiteral("O arquivo já existe/está aberto!\rDeseja sobrepor o conteúdo?\r\r"
                                          "Clique em Sim para confirmar ou Não para sair.")))
        return;
    // The databases stay open: each one is copied through its own engine.
    ResultadoBackup r;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The guard restores the cursor on normal exit. On error it is dismissed and the cursor
        // restored before the message, so the box shows the normal cursor.
        auto cursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        try {
            r = CriarBackup(pasta, TipoBackup::Completo, agora, progresso());
        } catch (const ErroBackup& e) {
            pbProgresso->setValue(0);
            cursor.dismiss();
            QApplication::restoreOverrideCursor();
            Msg().erro(e.mensagem);
            return;
        }
    }
    try {
        // A listing failure leaves the archive that was made; only the error is shown.
        mostrarArquivo(r.arquivo);
    } catch (const ErroBackup& e) {
        Msg().erro(e.mensagem);
    }
    legendasBackup();
    // Left-out files are reported first, then the incomplete-backup notice when the result is not
    // complete.
    if (!r.ignorados.isEmpty())
        Msg().aviso(QStringLiteral("Não foram incluídos no backup:\r") + r.ignorados.join(QLatin1Char('\r')));
    if (!r.completo)
        Msg().mostrar({TipoMensagem::Erro, QLatin1String(kTituloErroBackup), TextoBackupIncompleto(TipoBackup::Completo),
                       {}, 0});
    AbZipView1->clearSelection();
}

// True once a backup was attempted and made, even an incomplete one. False when a question is
// declined or CriarBackup raises. The folder name is joined to the file name without IncluiBarra.
bool TTelaBackup::BackupRapido()
{
    const QString pasta = PastaDestinoBackup();
    const QDateTime agora = QDateTime::currentDateTime();
    const QString tipoConfig = LerIni(QStringLiteral("rede"), QStringLiteral("ServerEngine"), QStringLiteral("TipoConfig"));
    if (!confirmar(PerguntasBackup(TipoBackup::Rapido, tipoConfig)))
        return false;
    if (QFileInfo::exists(pasta + NomeArquivoBackup(agora))
        && !Msg().perguntaDestrutiva(QStringLiteral("O arquivo já existe!\rDeseja sobrepor o conteúdo?\r\r"
                                          "Clique em Sim para confirmar ou Não para sair.")))
        return false;
    ResultadoBackup r;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        r = CriarBackup(pasta, TipoBackup::Rapido, agora, progresso());
    } catch (const ErroBackup& e) {
        QApplication::restoreOverrideCursor();
        Msg().erro(e.mensagem);
        return false;
    }
    QApplication::restoreOverrideCursor();
    if (!r.ignorados.isEmpty())
        Msg().aviso(QStringLiteral("Não foram incluídos no backup:\r") + r.ignorados.join(QLatin1Char('\r')));
    if (!r.completo) {
        Msg().mostrar({TipoMensagem::Erro, QLatin1String(kTituloErroBackup), TextoBackupIncompleto(TipoBackup::Rapido),
                       {}, 0});
        // An incomplete backup returns true but skips MostrarBackupGravado.
        return true;
    }
    MostrarBackupGravado(r.arquivo);
    return true;
}

void TTelaBackup::mostrarArquivo(const QString& arquivo)
{
    // ListarBackup runs before the tree is cleared, so a failure leaves the tree, m_arquivo and
    // the title as they were.
    const QVector<EntradaBackup> entradas = ListarBackup(arquivo);
    // Sorting is off while rows are added and turned back on afterwards, which re-sorts once by
    // the current column.
    AbZipView1->setSortingEnabled(false);
    AbZipView1->clear();
    for (const EntradaBackup& e : entradas) {
        auto* it = new ItemOrdenado(AbZipView1);
        it->setText(0, e.arquivo);
        // The entry name is kept apart from the shown text under UserRole+1; Restaurar reads it
        // back from there.
        it->setData(0, Qt::UserRole + 1, e.nome);
        it->setText(1, e.data.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
        it->setData(1, Qt::UserRole, e.data.toSecsSinceEpoch());
        it->setText(2, textoTamanho(e.tamanho));
        it->setData(2, Qt::UserRole, e.tamanho);
        it->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        it->setText(3, e.caminho);
    }
    AbZipView1->setSortingEnabled(true);
    // Set only after a successful listing; Restaurar refuses to run while it is empty.
    m_arquivo = arquivo;
    setWindowTitle(QDir::toNativeSeparators(arquivo) + QStringLiteral("   ") + TextoQuantidadeArquivos(int(entradas.size())));
}

void TTelaBackup::AbrirArquivo()
{
    const QString arquivo = escolherArquivo ? escolherArquivo() : QString();
    if (arquivo.isEmpty())
        return;
    try {
        mostrarArquivo(arquivo);
    } catch (const ErroBackup& e) {
        Msg().erro(e.mensagem);
        return;
    }
    // Every entry starts selected, so Restaurar with no change restores all of them.
    AbZipView1->selectAll();
    lbArquivo->setText(QStringLiteral("Arquivo de RESTAURAÇÃO"));
    lbLocal->setText(QStringLiteral("Local para RESTAURAÇÃO dos arquivos"));
}

// Clears the archive so Restaurar refuses until another is opened, and puts back the backup
// captions.
void TTelaBackup::FecharArquivo()
{
    m_arquivo.clear();
    AbZipView1->clear();
    setWindowTitle(QStringLiteral("Cópia/Restauração de Arquivos"));
    legendasBackup();
}

void TTelaBackup::Restaurar()
{
    if (m_arquivo.isEmpty()) {
        Msg().erro(QStringLiteral("Não existe arquivo aberto para restauração!"));
        return;
    }
    QString destino = PastaPrograma();
    if (rbPathBackup->isChecked()) {
        destino = EdPathBackup->text();
        // The folder was typed or stored earlier, so it is checked for blankness and existence at
        // restore time.
        if (destino.trimmed().isEmpty()) {
            Msg().aviso(QStringLiteral("Por favor entre um diretório de destino."));
            return;
        }
        if (!QFileInfo(destino).isDir()) {
            Msg().erro(QStringLiteral("Pasta para restauração não existe!"));
            return;
        }
    }
    // A row pending on another page would be closed under the user: nothing is restored until it is
    // confirmed or cancelled there.
    if (!semAlteracoesPendentes())
        return;
    QStringList nomes;
    // The names come from UserRole+1 of the selected rows, not from the shown text.
    for (QTreeWidgetItem* it : AbZipView1->selectedItems())
        nomes << it->data(0, Qt::UserRole + 1).toString();
    // Databases are closed before the files are replaced and reopened below whether or not the
    // restore failed.
    fecharBancos();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString falha;
    try {
        RestaurarBackup(m_arquivo, nomes, destino, progresso());
    } catch (const ErroBackup& e) {
        falha = e.mensagem;
    }
    QApplication::restoreOverrideCursor();
    pbProgresso->setValue(0);
    if (falha.isEmpty())
        Msg().notificar(QStringLiteral("Arquivo restaurado com sucesso!"));
    else
        Msg().erro(QStringLiteral("Falha ao restaurar arquivo!\r\r") + falha);
    AbZipView1->clearSelection();
    abrirBancos();
}

void TTelaBackup::Importar()
{
    const QString arquivo = escolherAndroid ? escolherAndroid() : QString();
    if (arquivo.isEmpty())
        return;
    // Both modules are needed for the conversion; without them it returns silently, after the file
    // was chosen.
    if (!m_ctx.dm || !m_ctx.dmSQL)
        return;
    if (!semAlteracoesPendentes())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString falha;
    try {
        // Only the SQLite module is closed before the copy. A failed copy skips the conversion,
        // and the databases are reopened.
        m_ctx.dmSQL->FecharArquivos();
        CopiarBackupAndroid(arquivo);
    } catch (const ErroBackup& e) {
        falha = e.mensagem;
    }
    QApplication::restoreOverrideCursor();
    if (!falha.isEmpty()) {
        // Importing the clientes.sdb that was there instead would bring in the wrong data.
        Msg().erro(falha);
        abrirBancos();
        return;
    }
    // The conversion runs only after a successful copy; its result chooses between the success and
    // the check-your-data message.
    if (ConverterDados3x(*m_ctx.dm, *m_ctx.dmSQL))
        Msg().informacao(QStringLiteral("Dados convertidos com SUCESSO!"));
    else
        Msg().aviso(QStringLiteral("VERIFIQUE os dados convertidos!"));
    abrirBancos();
}
