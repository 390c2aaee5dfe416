/*
 * Shows the client list: a grid over a dataset, a letter bar and Buscar/Filtrar tabs that replace
 * the dataset's query, and a footer that opens, exports, prints, imports and shows QR codes. In
 * normal mode it uses qryCliente and starts with all clients. In a report mode it shows the
 * caller's dataset, or else qrySQL, and hides the search panel. Queries run through aplicar or
 * Buscar, which record m_consulta and refresh the buttons, while dataset signals refresh the
 * buttons and the count. Database errors become a message and Abortar is ignored; the pickers and
 * the file opener are replaceable function members.
 */
#include "clients/ui/TTelaListaClientes.h"
#include "common/SelecaoImpressao.h"
#include "common/ui/LayoutFluxo.h"
#include "common/ui/TTelaImprimir.h"
#include "clients/ExportacaoClientes.h"
#include "clients/ImportacaoCsv.h"
#include "clients/ImpressosLista.h"
#include "common/ui/GradeEditavel.h"
#include "clients/ui/QrcodeCliente.h"
#include "common/ui/Vinculo.h"
#include "common/Mensagens.h"
#include "common/PastaPrograma.h"
#include "common/Progresso.h"
#include "data/DataSetModel.h"
#include "data/TdmCliente.h"
#include "common/ui/Visualizacao.h"
#include "common/ui/Widgets.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

// The grid's model: the list's columns (a column without a title shows none), the row's font colour by
// its SITUACAO and a rebound column's title colour.
class ModeloListaClientes : public DataSetModel {
public:
    // The base model is built with no columns, and definir installs them so the titles and colours
    // line up with the grid's columns.
    ModeloListaClientes(DataSet* ds, const QVector<ColunaLista>& colunas, const QPalette& paleta, QObject* pai)
        : DataSetModel(ds, {}, pai), m_paleta(paleta)
    {
        definir(colunas);
    }

    // Rebuilds the titles and colours in column order, so header section i reads m_titulos[i] and
    // m_cores[i]; it runs again whenever a query rebinds columns.
    void definir(const QVector<ColunaLista>& colunas)
    {
        m_titulos.clear();
        m_cores.clear();
        QVector<ColunaGrade> g;
        for (const ColunaLista& c : colunas) {
            g.append({c.campo, c.titulo, c.largura, QString()});
            m_titulos << c.titulo;
            m_cores << c.cor;
        }
        setColunas(g);
    }

    QVariant data(const QModelIndex& i, int papel) const override
    {
        if (papel == Qt::ForegroundRole && i.isValid() && dataset()) {
            // SITUACAO is looked up on each call; a dataset without that column passes an empty
            // situation.
            const int c = dataset()->coluna(QStringLiteral("SITUACAO"));
            const QString situacao = c < 0 ? QString() : dataset()->valor(i.row(), c).toString();
            // The active and disabled text colours come from the grid's palette captured at
            // construction.
            return CorDaLinha(CorDaSituacao(situacao), m_paleta.color(QPalette::Active, QPalette::Text),
                              m_paleta.color(QPalette::Disabled, QPalette::Text));
        }
        return DataSetModel::data(i, papel);
    }

    QVariant headerData(int secao, Qt::Orientation o, int papel) const override
    {
        // Vertical headers, and sections beyond the list's titles, fall back to the base model.
        if (o == Qt::Horizontal && secao >= 0 && secao < m_titulos.size()) {
            if (papel == Qt::DisplayRole)
                return m_titulos[secao];
            // An invalid colour means none was set for the column, and the header keeps its
            // default.
            if (papel == Qt::ForegroundRole && m_cores[secao].isValid())
                return m_cores[secao];
        }
        return DataSetModel::headerData(secao, o, papel);
    }

private:
    QPalette m_paleta;
    QStringList m_titulos;
    QVector<QColor> m_cores;
};

// The pick dialog of the import: a list in a large font, OK preselected on the default option.
int EscolherOpcaoDialogo(QWidget* pai, const QString& titulo, const QStringList& opcoes, int padrao,
                         const QVector<bool>& habilitadas)
{
    QDialog d(pai);
    d.setWindowTitle(titulo);
    d.setFixedWidth(280);
    auto* l = new QVBoxLayout(&d);
    auto* lista = new QListWidget(&d);
    QFont f = lista->font();
    f.setPointSize(14);
    lista->setFont(f);
    for (int i = 0; i < opcoes.size(); ++i) {
        auto* item = new QListWidgetItem(opcoes[i], lista);
        // value(i, true) treats a missing entry as enabled, so an empty habilitadas vector enables
        // every option.
        if (!habilitadas.value(i, true))
            item->setFlags(item->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsSelectable));
    }
    lista->setCurrentRow(padrao);
    // Fits every row with no scrollbar: for 2 options of 30 pixels the list is 60 pixels plus both
    // frames plus 4.
    lista->setFixedHeight(lista->sizeHintForRow(0) * int(opcoes.size()) + 2 * lista->frameWidth() + 4);
    l->addWidget(lista);
    auto* botoes = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    botoes->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    l->addWidget(botoes);
    QObject::connect(botoes, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(botoes, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    // A double-click accepts only an enabled item.
    QObject::connect(lista, &QListWidget::itemDoubleClicked, &d, [&d](QListWidgetItem* item) {
        if (item->flags() & Qt::ItemIsEnabled)
            d.accept();
    });
    if (d.exec() != QDialog::Accepted)
        return -1;
    const int r = lista->currentRow();
    // Gives -1 on Cancelar, when no row is current, or when the current row is disabled.
    return r >= 0 && habilitadas.value(r, true) ? r : -1;
}

// Export filters in the order of FormatoExportacao.
const QStringList& FiltrosExportacao()
{
    // Built once. The position of each filter is the integer value of its FormatoExportacao, and
    // agbExportarClick relies on that in both directions.
    static const QStringList f{QStringLiteral("Arquivo HTML (*.html)"), QStringLiteral("Arquivo texto (*.txt)"),
                               QStringLiteral("Arquivo CSV (*.csv)"), QStringLiteral("Planilha Excel (*.xlsx)")};
    return f;
}

// dica turns the \r into a line break.
const QString kDicaImportar = QStringLiteral("Os registros podem ser importados de um arquivo no formato CSV.\r"
                                             "Consulte o manual (Opções / Manual do Usuário) para mais informações.");
} // namespace

TTelaListaClientes::TTelaListaClientes(const ContextoTela& contexto, QWidget* pai)
    : QWidget(pai), m_ctx(contexto), m_dm(contexto.dm), m_modo(contexto.argumentos.value(Argumento::ModoLista).toInt())
{
    setObjectName(QStringLiteral("TelaListaClientes"));
    setWindowTitle(QStringLiteral("Listagem de Clientes"));
    // Thrown before any widget is built.
    if (!m_dm)
        throw ErroBanco(QStringLiteral("O banco de dados não está aberto."));
    // A report mode brings its own rows; qrySQL only for a caller that still prepares the shared query.
    DataSet* proprio = modoNormal() ? nullptr
                                    : qobject_cast<DataSet*>(contexto.argumentos.value(ArgumentoDataSet()).value<QObject*>());
    // Three sources: qryCliente in normal mode, the caller's own dataset when one was passed, and
    // qrySQL otherwise.
    m_ds = modoNormal() ? m_dm->qryCliente : (proprio ? proprio : m_dm->qrySQL);
    // Adopted before anything can fail, so it is freed with the page whatever happens; the grid's model and
    // navigator watch it through guarded pointers.
    if (proprio)
        proprio->setParent(this);

    // The filter the user ends on comes back through filtro and decides the export format.
    escolherArquivoExportacao = [this](const QString& proposto, const QStringList& filtros, QString* filtro) {
        return QFileDialog::getSaveFileName(this, QStringLiteral("Exportar"), proposto, filtros.join(QStringLiteral(";;")), filtro);
    };
    escolherArquivoImportacao = [this] {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Importar arquivo CSV"), PastaPrograma(),
                                            QStringLiteral("Arquivo texto (*.csv);;Todos os arquivos (*.*)"));
    };
    escolherOpcao = [this](const QString& titulo, const QStringList& opcoes, int padrao, const QVector<bool>& habilitadas) {
        return EscolherOpcaoDialogo(this, titulo, opcoes, padrao, habilitadas);
    };
    escolherImpressao = [this](int ctx) { return EscolherImpressao(ctx, this); };
    abrirArquivo = [](const QUrl& u) { return QDesktopServices::openUrl(u); };

    // The columns are adjusted to the mode before criarGrade builds the model from them.
    m_colunas = ColunasLista();
    AjustarColunasModo(m_modo, m_colunas);

    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(6, 6, 6, 6);
    l->setSpacing(6);
    // Order matters: criarRodape reaches the layout through layout() and casts it to QVBoxLayout,
    // so l must already be installed on this widget.
    criarTopo();
    l->addWidget(pnTopo);
    criarGrade();
    l->addWidget(rdgClientes, 1);
    criarRodape();

    pcBusca->setCurrentIndex(0);
    pnTopo->setVisible(modoNormal());
    // The history is loaded before montarHistorico builds the menu from it.
    m_historico.Carregar();
    montarHistorico();

    // Every change of the rows, whoever made it (the client form refreshes qryCliente too).
    auto mudou = [this] {
        atualizarBotoes();
        atualizarContagem();
    };
    connect(m_ds, &DataSet::aberto, this, mudou);
    connect(m_ds, &DataSet::fechado, this, mudou);
    connect(m_ds, &DataSet::linhaInserida, this, mudou);
    connect(m_ds, &DataSet::linhaRemovida, this, mudou);
    // The context's navigation is optional; when present, its availability changes re-enable or
    // disable "Gera Cadastro Online".
    if (m_ctx.navegacao)
        connect(m_ctx.navegacao, &Navegacao::disponibilidadeMudou, this, [this] { atualizarBotoes(); });

    // Only normal mode runs a query here; a report dataset is shown as the caller left it.
    if (modoNormal())
        aplicar(ConsultaTodos());
    atualizarBotoes();
    atualizarContagem();
    mostrarColunas();
}

// The history is saved once: here only if closeEvent has not saved it already.
TTelaListaClientes::~TTelaListaClientes()
{
    if (!m_historicoGravado)
        m_historico.GravarTodas();
}

DataSetModel* TTelaListaClientes::modelo() const { return m_modelo; }

// ---------------------------------------------------------------- building

void TTelaListaClientes::criarTopo()
{
    pnTopo = new QWidget(this);
    pnTopo->setObjectName(QStringLiteral("pnTopo"));
    auto* v = new QVBoxLayout(pnTopo);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(4);

    auto* letras = new QHBoxLayout;
    letras->setSpacing(1);
    QStringList legendas;
    // 26 letters plus "*": 27 buttons.
    for (char c = 'A'; c <= 'Z'; ++c)
        legendas << QString(QLatin1Char(c));
    legendas << QStringLiteral("*");
    for (const QString& t : legendas) {
        auto* b = new QToolButton(pnTopo);
        b->setText(t);
        b->setObjectName(t == QLatin1String("*") ? QStringLiteral("sbTodos") : QStringLiteral("sb") + t);
        b->setAutoRaise(true);
        b->setMinimumSize(26, 24);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        QFont f = b->font();
        f.setBold(true);
        b->setFont(f);
        QPalette p = b->palette();
        p.setColor(QPalette::ButtonText, Qt::black);
        b->setPalette(p);
        // The filter colours the letter under the mouse (see eventFilter).
        b->installEventFilter(this);
        if (t == QLatin1String("*")) {
            b->setToolTip(QStringLiteral("Todos os registros"));
            connect(b, &QToolButton::clicked, this, &TTelaListaClientes::sbTodosClick);
        } else {
            const QChar letra = t.at(0);
            connect(b, &QToolButton::clicked, this, [this, letra] { sbLetraClick(letra); });
        }
        letras->addWidget(b);
        sbLetras << b;
    }
    v->addLayout(letras);

    pcBusca = new QTabWidget(pnTopo);
    pcBusca->setObjectName(QStringLiteral("pcBusca"));

    // " Buscar "
    auto* abaBusca = new QWidget(pcBusca);
    auto* hb = new QHBoxLayout(abaBusca);
    hb->setContentsMargins(8, 6, 8, 6);
    edtLocalizar = new QLineEdit(abaBusca);
    edtLocalizar->setObjectName(QStringLiteral("edtLocalizar"));
    edtLocalizar->setMinimumWidth(160);
    edtLocalizar->setPlaceholderText(QStringLiteral("Digite e tecle Enter para buscar"));
    sbLimpar = new QToolButton(abaBusca);
    sbLimpar->setObjectName(QStringLiteral("sbLimpar"));
    sbLimpar->setText(QStringLiteral("✗"));
    sbLimpar->setToolTip(QStringLiteral("Limpar a busca"));
    sbHistorico = new QToolButton(abaBusca);
    sbHistorico->setObjectName(QStringLiteral("sbHistorico"));
    sbHistorico->setText(QStringLiteral("▾"));
    sbHistorico->setToolTip(QStringLiteral("Histórico de buscas"));
    auto* lbCampo = new QLabel(QStringLiteral("Campo"), abaBusca);
    cbxCampo = new QComboBox(abaBusca);
    cbxCampo->setObjectName(QStringLiteral("cbxCampo"));
    cbxCampo->addItems(CamposBusca());
    cbxCampo->setMinimumWidth(120);
    gbPosicao = new QGroupBox(QStringLiteral("Posição"), abaBusca);
    auto* hp = new QHBoxLayout(gbPosicao);
    hp->setContentsMargins(6, 2, 6, 2);
    rbInicio = new QRadioButton(QStringLiteral("Início"), gbPosicao);
    rbInicio->setObjectName(QStringLiteral("rbInicio"));
    rbQualquer = new QRadioButton(QStringLiteral("Qualquer Lugar"), gbPosicao);
    rbQualquer->setObjectName(QStringLiteral("rbQualquer"));
    rbInicio->setChecked(true);
    hp->addWidget(rbInicio);
    hp->addWidget(rbQualquer);
    agbBuscar = BotaoSemEnter(QStringLiteral("Buscar"), "agbBuscar", abaBusca);
    hb->addWidget(edtLocalizar, 1);
    hb->addWidget(sbLimpar);
    hb->addWidget(sbHistorico);
    hb->addSpacing(10);
    hb->addWidget(lbCampo);
    hb->addWidget(cbxCampo);
    hb->addWidget(gbPosicao);
    hb->addWidget(agbBuscar);
    pcBusca->addTab(abaBusca, QStringLiteral(" Buscar "));

    // " Filtrar "
    auto* abaFiltro = new QWidget(pcBusca);
    auto* hf = new QHBoxLayout(abaFiltro);
    hf->setContentsMargins(8, 6, 8, 6);
    auto* lbCampoFiltro = new QLabel(QStringLiteral("Campo"), abaFiltro);
    cbxFiltro = new QComboBox(abaFiltro);
    cbxFiltro->setObjectName(QStringLiteral("cbxFiltro"));
    cbxFiltro->addItems(CamposFiltro());
    // No filter field is chosen at first, so nothing is prepared until the user picks one.
    cbxFiltro->setCurrentIndex(-1);
    cbxFiltro->setMinimumWidth(140);
    lbFiltro = new QLabel(QStringLiteral("Filtro"), abaFiltro);
    lbIgual = new QLabel(QStringLiteral(" = "), abaFiltro);
    cbxValor = new QComboBox(abaFiltro);
    cbxValor->setObjectName(QStringLiteral("cbxValor"));
    cbxValor->setMinimumWidth(150);
    // The value list and the dates stay hidden until cbxFiltroChange shows the ones the chosen
    // field uses.
    cbxValor->hide();
    dtInicio = new CampoData(abaFiltro, QStringLiteral("dtInicio"));
    dtFim = new CampoData(abaFiltro, QStringLiteral("dtFim"));
    for (CampoData* d : {dtInicio, dtFim})
        d->hide();
    lbAte = new QLabel(QStringLiteral(" - "), abaFiltro);
    lbAte->hide();
    agbFiltrar = BotaoSemEnter(QStringLiteral("Filtrar"), "agbFiltrar", abaFiltro);
    hf->addWidget(lbCampoFiltro);
    hf->addWidget(cbxFiltro);
    hf->addSpacing(10);
    hf->addWidget(lbFiltro);
    hf->addWidget(lbIgual);
    hf->addWidget(cbxValor);
    hf->addWidget(dtInicio);
    hf->addWidget(lbAte);
    hf->addWidget(dtFim);
    hf->addStretch();
    hf->addWidget(agbFiltrar);
    pcBusca->addTab(abaFiltro, QStringLiteral(" Filtrar "));
    pcBusca->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    v->addWidget(pcBusca);

    for (QWidget* w : {static_cast<QWidget*>(cbxCampo), static_cast<QWidget*>(cbxFiltro), static_cast<QWidget*>(cbxValor)})
        Vinculo::BloqueiaDigita(w);

    m_menuHistorico = new QMenu(this);
    m_menuHistorico->setObjectName(QStringLiteral("pmHistorico"));

    // Enter and the Buscar button both run the full search; each edit of the text also runs an
    // incremental locate.
    connect(edtLocalizar, &QLineEdit::returnPressed, this, &TTelaListaClientes::Buscar);
    connect(edtLocalizar, &QLineEdit::textEdited, this, &TTelaListaClientes::edtLocalizarChange);
    connect(agbBuscar, &QPushButton::clicked, this, &TTelaListaClientes::Buscar);
    connect(sbLimpar, &QToolButton::clicked, this, &TTelaListaClientes::sbLimparClick);
    connect(sbHistorico, &QToolButton::clicked, this, &TTelaListaClientes::sbHistoricoClick);
    // The -1 of a cleared combo is not stored.
    connect(cbxCampo, &QComboBox::currentIndexChanged, this, [](int i) {
        if (i >= 0)
            GravarCampoBusca(i);
    });
    // Each radio button stores the position only when it becomes checked, so one switch writes
    // once.
    connect(rbInicio, &QRadioButton::toggled, this, [](bool c) {
        if (c)
            GravarPosicaoBusca(PosicaoBusca::Inicio);
    });
    connect(rbQualquer, &QRadioButton::toggled, this, [](bool c) {
        if (c)
            GravarPosicaoBusca(PosicaoBusca::QualquerLugar);
    });
    connect(cbxFiltro, &QComboBox::currentIndexChanged, this, &TTelaListaClientes::cbxFiltroChange);
    connect(agbFiltrar, &QPushButton::clicked, this, &TTelaListaClientes::agbFiltrarClick);
}

void TTelaListaClientes::criarGrade()
{
    rdgClientes = new QTableView(this);
    rdgClientes->setObjectName(QStringLiteral("rdgClientes"));
    rdgClientes->setToolTip(QStringLiteral("Duplo clique para abrir o cadastro do cliente"));
    rdgClientes->setSelectionBehavior(QAbstractItemView::SelectRows);
    rdgClientes->setSelectionMode(QAbstractItemView::SingleSelection);
    rdgClientes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    rdgClientes->setAlternatingRowColors(false);
    rdgClientes->verticalHeader()->hide();
    // The column widths are pixels measured for an 8-point font: a phone number fits its column with it.
    QFont fonte = rdgClientes->font();
    fonte.setPointSizeF(8);
    rdgClientes->setFont(fonte);
    // Row height is the 8-point font's height plus 8 pixels.
    rdgClientes->verticalHeader()->setDefaultSectionSize(rdgClientes->fontMetrics().height() + 8);
    rdgClientes->horizontalHeader()->setSectionsClickable(true);
    rdgClientes->horizontalHeader()->setHighlightSections(false);
    auto* modelo = new ModeloListaClientes(m_ds, m_colunas, rdgClientes->palette(), this);
    m_modelo = modelo;
    rdgClientes->setModel(m_modelo);
    Vinculo::BloqueiaDigita(rdgClientes);

    // A row picked in the grid becomes the dataset's row; the linhaAtual comparison skips the echo
    // from seguirDataSet.
    connect(rdgClientes->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& atual) {
        if (atual.isValid() && atual.row() != m_modelo->linhaAtual())
            executar([&] { m_modelo->definirLinhaAtual(atual.row()); });
    });
    connect(m_modelo, &DataSetModel::linhaAtualMudou, this, &TTelaListaClientes::seguirDataSet);
    // After a reset, for a new query or rebound columns, hidden columns and widths are applied
    // again and the selection follows the dataset.
    connect(m_modelo, &QAbstractItemModel::modelReset, this, [this] {
        mostrarColunas();
        seguirDataSet();
    });
    connect(rdgClientes, &QTableView::doubleClicked, this, &TTelaListaClientes::agbAbrirClick);
    connect(rdgClientes->horizontalHeader(), &QHeaderView::sectionClicked, this, &TTelaListaClientes::rdgClientesTitleBtnClick);
}

void TTelaListaClientes::criarRodape()
{
    // Wraps on a narrow screen; the import buttons keep to the right.
    auto* h = new LayoutFluxo;
    agbAbrir = BotaoSemEnter(QStringLiteral("Abrir"), "agbAbrir", this, QStringLiteral("Abrir cadastro do cliente selecionado"));
    agbExportar = BotaoSemEnter(QStringLiteral("Exportar"), "agbExportar", this);
    agbImprimir = BotaoSemEnter(QStringLiteral("Imprimir"), "agbImprimir", this);
    // Movement buttons only, with no edit buttons, since the grid is read-only.
    navClientes = new NavegadorRegistro(m_ds,
                                        NavegadorRegistro::Primeiro | NavegadorRegistro::Anterior | NavegadorRegistro::Proximo
                                            | NavegadorRegistro::Ultimo,
                                        QString(), this);
    lbRegistros = new QLabel(this);
    lbRegistros->setObjectName(QStringLiteral("lbRegistros"));
    agbImportar = BotaoSemEnter(QStringLiteral("Importar"), "agbImportar", this,
                                QStringLiteral("Importar dados da versão 3.x \nOU\nImportar arquivo CSV padronizado"));
    agbQrcode = BotaoSemEnter(QStringLiteral("QR Code"), "agbQrcode", this, QStringLiteral("QR Code do cliente selecionado"));
    agbCadastroOnline = BotaoSemEnter(QStringLiteral("Gera Cadastro Online"), "agbCadastroOnline", this,
                                      QStringLiteral("Importar arquivo de cadastro do cliente"));
    h->addWidget(agbAbrir);
    h->addWidget(agbExportar);
    h->addWidget(agbImprimir);
    h->addWidget(navClientes);
    h->addWidget(lbRegistros);
    // The three import-side buttons stay aligned to the right.
    h->addWidget(agbImportar, Qt::AlignRight);
    h->addWidget(agbQrcode, Qt::AlignRight);
    h->addWidget(agbCadastroOnline, Qt::AlignRight);
    static_cast<QVBoxLayout*>(layout())->addLayout(h);

    connect(agbAbrir, &QPushButton::clicked, this, &TTelaListaClientes::agbAbrirClick);
    connect(agbExportar, &QPushButton::clicked, this, &TTelaListaClientes::agbExportarClick);
    connect(agbImprimir, &QPushButton::clicked, this, &TTelaListaClientes::agbImprimirClick);
    connect(agbImportar, &QPushButton::clicked, this, &TTelaListaClientes::agbImportarClick);
    connect(agbQrcode, &QPushButton::clicked, this, &TTelaListaClientes::agbQrcodeClick);
    connect(agbCadastroOnline, &QPushButton::clicked, this, &TTelaListaClientes::agbCadastroOnlineClick);
}

// ---------------------------------------------------------------- columns

void TTelaListaClientes::mostrarColunas()
{
    // Bounded by both sizes, so a model with fewer columns than the list is left alone beyond its
    // last column.
    for (int i = 0; i < m_colunas.size() && i < m_modelo->columnCount(); ++i) {
        rdgClientes->setColumnHidden(i, !m_colunas[i].visivel);
        // A width of zero or less keeps the column's current width.
        if (m_colunas[i].largura > 0)
            rdgClientes->setColumnWidth(i, m_colunas[i].largura);
    }
}

void TTelaListaClientes::aplicarLayout()
{
    // The column layout is chosen by the window's width; muda false means nothing changes.
    const LayoutColunas l = LayoutPorLargura(window()->width());
    if (!l.muda)
        return;
    AplicarLayout(l, m_colunas);
    mostrarColunas();
}

// ---------------------------------------------------------------- statements

bool TTelaListaClientes::aplicar(const ConsultaLista& consulta)
{
    bool ok = false;
    // Rebinding happens only when the query carries it. Indices outside the list are skipped, and
    // definir then rebuilds the model's columns.
    if (!consulta.religar.isEmpty()) {
        for (const ColunaReligada& r : consulta.religar) {
            if (r.indice < 0 || r.indice >= m_colunas.size())
                continue;
            m_colunas[r.indice].campo = r.campo;
            m_colunas[r.indice].titulo = r.titulo;
            m_colunas[r.indice].cor = r.cor;
        }
        static_cast<ModeloListaClientes*>(m_modelo)->definir(m_colunas);
    }
    try {
        // m_consulta is recorded before running, so it holds the query even when running it fails.
        m_consulta = consulta;
        // Only a non-empty export name replaces the previous one.
        if (!consulta.nomeExportacao.isEmpty())
            m_nomeExportacao = consulta.nomeExportacao;
        // ok stays false on Abortar or ErroBanco; the buttons are refreshed either way.
        ok = AplicarConsulta(*m_ds, consulta);
    } catch (const Abortar&) {
    } catch (const ErroBanco& e) {
        Msg().erro(e.mensagem);
    }
    atualizarBotoes();
    return ok;
}

void TTelaListaClientes::recarregar()
{
    executar([&] {
        // Refresh keeps the current query. A closed dataset gets all clients again in normal mode
        // and stays closed in a report mode.
        if (m_ds->Active())
            m_ds->Refresh();
        else if (modoNormal())
            aplicar(ConsultaTodos());
    });
    atualizarBotoes();
}

void TTelaListaClientes::sbLetraClick(QChar letra)
{
    // The letter bar acts only in normal mode.
    if (modoNormal())
        aplicar(ConsultaLetra(letra));
}

void TTelaListaClientes::sbTodosClick()
{
    if (modoNormal())
        aplicar(ConsultaTodos());
}

void TTelaListaClientes::sbLimparClick()
{
    edtLocalizar->clear();
    if (modoNormal())
        aplicar(ConsultaTodos());
}

void TTelaListaClientes::Buscar()
{
    if (!modoNormal())
        return;
    const QString texto = edtLocalizar->text();
    const PedidoConsulta pedido = ConsultaBusca(texto, cbxCampo->currentText(),
                                                rbQualquer->isChecked() ? PosicaoBusca::QualquerLugar : PosicaoBusca::Inicio);
    // An invalid search produces no query; focus goes to the control ConsultaBusca names.
    if (!pedido.consulta) {
        focar(pedido.foco);
        return;
    }
    // Unlike aplicar, this path adds the text to the history, and only once the query has run.
    bool executou = true;
    try {
        m_consulta = *pedido.consulta;
        AplicarConsulta(*m_ds, *pedido.consulta);
    } catch (const Abortar&) {
        executou = false;
    } catch (const ErroBanco& e) {
        Msg().erro(e.mensagem);
        executou = false;
    }
    atualizarBotoes();
    if (!executou)
        return;
    // Adicionar may return a warning, shown as a tooltip on the search box.
    const QString aviso = m_historico.Adicionar(texto);
    montarHistorico();
    if (!aviso.isEmpty())
        dica(edtLocalizar, aviso);
}

void TTelaListaClientes::edtLocalizarChange(const QString& texto)
{
    // The incremental locate works only on an open dataset in normal mode; a field text that names
    // no search field does nothing.
    if (!modoNormal() || !m_ds->Active())
        return;
    const std::optional<CampoBusca> campo = CampoBuscaDoTexto(cbxCampo->currentText());
    if (campo)
        executar([&] { LocalizarIncremental(*m_ds, *campo, texto); });
}

void TTelaListaClientes::cbxFiltroChange()
{
    // The caption, the value and date controls and m_preparo are reset first, so a field with no
    // preparation keeps nothing from the previous one.
    agbFiltrar->setText(QStringLiteral("Filtrar"));
    cbxValor->hide();
    for (QWidget* w : {static_cast<QWidget*>(dtInicio), static_cast<QWidget*>(lbAte), static_cast<QWidget*>(dtFim)})
        w->hide();
    m_preparo = PreparoFiltro();
    const std::optional<CampoFiltro> campo = CampoFiltroDoTexto(cbxFiltro->currentText());
    if (!campo)
        return;
    // If PrepararFiltro throws, m_preparo stays at its reset value.
    executar([&] { m_preparo = PrepararFiltro(*campo, *m_dm->zcFirebird); });
    // The export name falls back to the field's visible text.
    m_nomeExportacao = m_preparo.nomeExportacao.isEmpty() ? cbxFiltro->currentText() : m_preparo.nomeExportacao;
    agbFiltrar->setText(m_preparo.legendaBotao.isEmpty() ? QStringLiteral("Filtrar") : m_preparo.legendaBotao);
    lbFiltro->setVisible(m_preparo.mostraRotulos);
    lbIgual->setVisible(m_preparo.mostraRotulos);
    if (m_preparo.usaLista) {
        cbxValor->clear();
        cbxValor->addItems(m_preparo.valores);
        // Index -1 leaves no value chosen, so the user must pick one.
        cbxValor->setCurrentIndex(-1);
        cbxValor->show();
    }
    if (m_preparo.usaDatas) {
        dtInicio->definirData(m_preparo.inicio);
        dtFim->definirData(m_preparo.fim);
        for (QWidget* w : {static_cast<QWidget*>(dtInicio), static_cast<QWidget*>(lbAte), static_cast<QWidget*>(dtFim)})
            w->show();
    }
}

void TTelaListaClientes::agbFiltrarClick()
{
    if (!modoNormal())
        return;
    Filtro f;
    f.campo = cbxFiltro->currentText();
    // Only list fields send a value; for other fields it is empty.
    f.valor = m_preparo.usaLista ? cbxValor->currentText() : QString();
    if (m_preparo.usaDatas) {
        // A date typed halfway reads as missing, which the filter refuses.
        f.inicio = dtInicio->data();
        f.fim = dtFim->data();
    }
    const PedidoConsulta pedido = ConsultaFiltro(f);
    if (!pedido.consulta) {
        focar(pedido.foco);
        return;
    }
    // aplicar records the query and refreshes the buttons.
    aplicar(*pedido.consulta);
}

void TTelaListaClientes::focar(FocoFalha foco)
{
    QWidget* w = nullptr;
    switch (foco) {
    case FocoFalha::TextoBusca: w = edtLocalizar; break;
    case FocoFalha::CampoBusca: w = cbxCampo; break;
    case FocoFalha::CampoFiltro: w = cbxFiltro; break;
    case FocoFalha::ValorFiltro: w = cbxValor; break;
    case FocoFalha::DataInicial: w = dtInicio; break;
    case FocoFalha::Nenhum: break;
    }
    // FocoFalha::Nenhum leaves the focus where it is.
    if (w)
        w->setFocus(Qt::OtherFocusReason);
}

void TTelaListaClientes::rdgClientesTitleBtnClick(int coluna)
{
    if (coluna < 0 || coluna >= m_colunas.size())
        return;
    // Sorts by the column's current field, which follows any rebinding made by aplicar.
    executar([&] { OrdenarPorTitulo(*m_ds, m_colunas[coluna].campo, m_direcao); });
}

// ---------------------------------------------------------------- history

void TTelaListaClientes::montarHistorico()
{
    // The menu is rebuilt from scratch. Each action keeps its own copy of the text and runs Buscar
    // with it, which adds the text to the history again.
    m_menuHistorico->clear();
    for (const QString& t : m_historico.entradas()) {
        QAction* a = m_menuHistorico->addAction(t);
        connect(a, &QAction::triggered, this, [this, t] {
            edtLocalizar->setText(t);
            Buscar();
        });
    }
}

void TTelaListaClientes::sbHistoricoClick()
{
    // A second click on the button closes the open menu.
    if (m_menuHistorico->isVisible()) {
        m_menuHistorico->hide();
        return;
    }
    if (m_historico.vazio()) {
        dica(sbHistorico, HistoricoBusca::DicaSemHistorico());
        return;
    }
    // The menu opens just under the button.
    m_menuHistorico->popup(sbHistorico->mapToGlobal(QPoint(0, sbHistorico->height())));
}

// ---------------------------------------------------------------- state

bool TTelaListaClientes::temLinhas() const
{
    bool tem = false;
    try {
        tem = m_ds && m_ds->Active() && !m_ds->IsEmpty();
    } catch (const ErroBanco&) {
        // A dataset that cannot be read has no rows to act on.
    }
    return tem;
}

void TTelaListaClientes::atualizarBotoes()
{
    const bool tem = temLinhas();
    // Only these four need rows; Importar stays enabled on an empty list.
    for (QPushButton* b : {agbAbrir, agbExportar, agbImprimir, agbQrcode})
        b->setEnabled(tem);
    // The online button depends on the screen's availability, not on rows.
    const bool online = TelaDisponivel(m_ctx, Tela::GeraCadastro);
    agbCadastroOnline->setEnabled(online);
    agbCadastroOnline->setToolTip(online ? QStringLiteral("Importar arquivo de cadastro do cliente")
                                         : QStringLiteral("Importar arquivo de cadastro do cliente\n") + TextoTelaIndisponivel());
}

void TTelaListaClientes::atualizarContagem()
{
    int total = 0;
    if (m_ds->Active()) {
        // With every row fetched the count is local. Otherwise the open statement is wrapped, e.g.
        // "SELECT ... WHERE NOME LIKE ?" becomes "SELECT COUNT(*) FROM (SELECT ... WHERE NOME LIKE
        // ?)", with the same parameters.
        if (m_ds->TodasBuscadas()) {
            total = m_ds->RecordCountBuscado();
        } else {
            // Counted by the database: fetching the whole set for a number would undo reading on demand.
            try {
                total = m_ds->conexao()
                            ->ValorUnico(QStringLiteral("SELECT COUNT(*) FROM (%1)").arg(m_ds->sqlAberto()),
                                         m_ds->parametrosAbertos())
                            .toInt();
            } catch (const ErroBanco&) {
                // If the count query fails, the rows fetched so far are shown, which can be fewer
                // than the real total.
                total = m_ds->RecordCountBuscado();
            }
        }
    }
    m_total = total;
    lbRegistros->setText(QStringLiteral("registros: %1").arg(total));
}

void TTelaListaClientes::seguirDataSet()
{
    // -1 when the dataset is closed, which leaves the grid alone.
    const int linha = m_ds->Active() ? m_ds->RecNo() : -1;
    if (linha >= 0 && linha < m_modelo->rowCount() && rdgClientes->currentIndex().row() != linha) {
        int coluna = 0;
        // The current index goes to the first visible column; with every column hidden, coluna
        // ends equal to the column count.
        while (coluna < m_colunas.size() && rdgClientes->isColumnHidden(coluna))
            ++coluna;
        rdgClientes->setCurrentIndex(m_modelo->index(linha, coluna));
    }
}

void TTelaListaClientes::dica(QWidget* onde, const QString& texto)
{
    // ultimaDica is kept even when the widget is hidden and no tooltip appears.
    ultimaDica = texto;
    QString t = texto;
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (onde->isVisible())
        QToolTip::showText(onde->mapToGlobal(QPoint(onde->width() / 2, onde->height())), t, onde, {}, 4000);
}

// Runs one step, showing an ErroBanco as a message and ignoring Abortar; other exceptions pass
// through.
void TTelaListaClientes::executar(const std::function<void()>& f)
{
    try {
        f();
    } catch (const Abortar&) {
    } catch (const ErroBanco& e) {
        Msg().erro(e.mensagem);
    }
}

// ---------------------------------------------------------------- footer

void TTelaListaClientes::agbAbrirClick()
{
    if (!temLinhas())
        return;
    int id = 0;
    executar([&] { id = m_ds->FieldByName(QStringLiteral("ID")).asInteger(); });
    // A failed read leaves id at 0, and nothing is opened.
    if (id <= 0)
        return;
    AbrirCadastroCliente(m_ctx, id, 0, this);
    // The form may have changed, added or deleted clients: the list shows them, staying on this one.
    executar([&] {
        if (!m_ds->Active())
            return;
        m_ds->Refresh();
        m_ds->Locate(QStringLiteral("ID"), id);
    });
    atualizarBotoes();
}

void TTelaListaClientes::agbExportarClick()
{
    if (!temLinhas())
        return;
    const FormatoExportacao atual = LerFormatoExportacao();
    // The filter starts on the stored format; a format with no filter gives an empty text.
    QString filtro = FiltrosExportacao().value(int(atual));
    const QString pasta = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Proposed as the Documents folder plus the export name and the format's extension.
    const QString proposto =
        QDir(pasta).filePath(NomeArquivoExportacao(m_nomeExportacao) + QLatin1Char('.') + ExtensaoDoFormato(atual));
    QString arquivo = escolherArquivoExportacao(proposto, FiltrosExportacao(), &filtro);
    if (arquivo.isEmpty())
        return;
    const qsizetype i = FiltrosExportacao().indexOf(filtro);
    // The format follows the filter the user ended on; an unknown filter keeps the stored format.
    const FormatoExportacao formato = i >= 0 ? static_cast<FormatoExportacao>(i) : atual;
    const QString extensao = ExtensaoDoFormato(formato);
    // The extension is added if missing: "clientes" with the CSV filter becomes "clientes.csv",
    // while "x.CSV" is kept because the comparison ignores case.
    if (QFileInfo(arquivo).suffix().compare(extensao, Qt::CaseInsensitive) != 0)
        arquivo += QLatin1Char('.') + extensao;
    // The format is remembered only once a file has been chosen.
    GravarFormatoExportacao(formato);

    bool mostrado = false;
    // The progress window appears on the first call with a total above zero, so an export with no
    // rows shows none; returning true never asks the export to stop.
    const ProgressoExportacao progresso = [&mostrado](int feitas, int total) {
        if (!mostrado && total > 0) {
            MostrarProgresso(QStringLiteral("Exportando. Aguarde..."), QString(), total, true);
            mostrado = true;
        }
        AtualizarProgresso(feitas);
        return true;
    };
    ResultadoExportacao r;
    try {
        r = ExportarClientes(*m_ds, arquivo, formato, ColunasExportacao(m_colunas), progresso);
    } catch (const Abortar&) {
        r.cancelado = true;
    } catch (const ErroBanco& e) {
        r.erro = e.mensagem;
    }
    // The progress window is closed on every path, cancelled or failed.
    FecharProgresso();
    if (r.cancelado)
        return;
    if (!r.ok) {
        Msg().erro(r.erro);
        return;
    }
    if (Msg().pergunta(QStringLiteral("Deseja abrir o arquivo exportado?")))
        abrirArquivo(QUrl::fromLocalFile(arquivo));
}

void TTelaListaClientes::agbImportarClick()
{
    bool seguir = false;
    // A failed confirmation leaves seguir false, and the import stops.
    executar([&] { seguir = ConfirmarImportacao(*m_dm); });
    if (!seguir)
        return;
    const bool versao3 = TelaDisponivel(m_ctx, Tela::Importar3x);
    // Without 3.x the option is disabled and the default falls back to CSV.
    const int escolha = escolherOpcao(QStringLiteral("Tipo de Importação"),
                                      {QStringLiteral("Importar Arquivo CSV"), QStringLiteral("Importar Dados Versão 3.x")},
                                      versao3 ? 1 : 0, {true, versao3});
    if (escolha == 0) {
        importarCsv();
    } else if (escolha == 1 && versao3) {
        // Said only after a committed import: "Não" says nothing, a failure has said its own text.
        if (AbrirTela(m_ctx, Tela::Importar3x, {}, this).toBool())
            dica(agbImportar, QStringLiteral("Registros importados com sucesso!"));
        // The list is reloaded after the 3.x screen, whatever it returned.
        recarregar();
    }
}

void TTelaListaClientes::importarCsv()
{
    const QString arquivo = escolherArquivoImportacao();
    if (arquivo.isEmpty())
        return;
    const int formato = escolherOpcao(QStringLiteral("Formato do Arquivo"), OpcoesCodificacao(), 0, {});
    if (formato < 0)
        return;
    OpcoesImportacao opcoes;
    // Option 1 is UTF-8; any other choice reads as ANSI.
    opcoes.codificacao = formato == 1 ? CodificacaoCsv::Utf8 : CodificacaoCsv::Ansi;
    bool mostrado = false;
    opcoes.progresso = [&mostrado](int linha, int total) {
        if (!mostrado && total > 0) {
            MostrarProgresso(QStringLiteral("Importando. Aguarde..."), QString(), total, true);
            mostrado = true;
        }
        AtualizarProgresso(linha);
        return true;
    };
    RelatorioImportacao r;
    try {
        r = ImportarClientesCsv(*m_dm, arquivo, opcoes);
    } catch (const Abortar&) {
        r.cancelado = true;
    } catch (const ErroBanco& e) {
        r.erroArquivo = e.mensagem;
    }
    FecharProgresso();
    const QString resumo = ResumoImportacao(r);
    // A file error is shown as an error, a run with no failures as information, anything else as a
    // warning.
    if (!r.erroArquivo.isEmpty())
        Msg().erro(resumo);
    else if (r.semFalhas())
        Msg().informacao(resumo);
    else
        Msg().aviso(resumo);
    // Reloaded in every case, including a cancelled or failed import.
    recarregar();
}

void TTelaListaClientes::agbImprimirClick()
{
    if (!temLinhas())
        return;
    const int codigo = escolherImpressao(kImpressaoClientes);
    std::unique_ptr<DocumentoImpresso> doc;
    {
        // Reading the rest of the rows for the print would repaint the grid packet by packet.
        rdgClientes->setUpdatesEnabled(false);
        // The guard turns updates back on even if an exception other than Abortar or ErroBanco
        // leaves executar.
        auto reativar = qScopeGuard([this] { rdgClientes->setUpdatesEnabled(true); });
        executar([&] { doc = ImpressoEscolhido(codigo, *m_ds, CabecalhoDoPerfil(m_dm->tbPerfil), m_modo); });
    }
    // doc stays null when building the print failed.
    if (doc)
        VisualizarImpressao(*doc, this);
}

void TTelaListaClientes::agbQrcodeClick()
{
    if (!temLinhas())
        return;
    // The QR window steps through the list's rows.
    executar([&] { MostrarQrcodeCliente(*m_ds, this, true); });
}

void TTelaListaClientes::agbCadastroOnlineClick()
{
    // Checked again, since availability may have changed since the buttons were last refreshed.
    if (!TelaDisponivel(m_ctx, Tela::GeraCadastro))
        return;
    AbrirTela(m_ctx, Tela::GeraCadastro, {}, this);
    recarregar();
}

// ---------------------------------------------------------------- events

void TTelaListaClientes::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    aplicarLayout();
    // The saved search field and position are restored only on the first show; later shows only
    // adjust the layout.
    if (m_mostrada)
        return;
    m_mostrada = true;
    const int campo = LerCampoBuscaSalvo();
    // When the combo already shows the saved index, no change signal fires, so the index is stored
    // directly.
    if (cbxCampo->currentIndex() == campo)
        GravarCampoBusca(campo);
    else
        cbxCampo->setCurrentIndex(campo);   // stored again by the list's change
    const PosicaoBusca posicao = LerPosicaoBuscaSalva();
    (posicao == PosicaoBusca::QualquerLugar ? rbQualquer : rbInicio)->setChecked(true);
    // Stored explicitly, since checking a radio button that is already checked emits no toggled.
    GravarPosicaoBusca(posicao);
    // An empty list points to the import with a tooltip.
    if (!temLinhas())
        dica(agbImportar, kDicaImportar);
}

void TTelaListaClientes::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    aplicarLayout();
}

void TTelaListaClientes::closeEvent(QCloseEvent* e)
{
    // Setting the flag keeps the destructor from saving the history a second time.
    m_historico.GravarTodas();
    m_historicoGravado = true;
    QWidget::closeEvent(e);
}

bool TTelaListaClientes::eventFilter(QObject* objeto, QEvent* evento)
{
    // The letter under the mouse turns blue.
    if ((evento->type() == QEvent::Enter || evento->type() == QEvent::Leave)) {
        // Only the 27 bar buttons, which had the filter installed in criarTopo, change colour.
        if (auto* b = qobject_cast<QToolButton*>(objeto); b && sbLetras.contains(b)) {
            QPalette p = b->palette();
            p.setColor(QPalette::ButtonText, evento->type() == QEvent::Enter ? QColor(Qt::blue) : QColor(Qt::black));
            b->setPalette(p);
        }
    }
    // The event always goes on to the base class and is never consumed here.
    return QWidget::eventFilter(objeto, evento);
}
