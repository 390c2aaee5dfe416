/*
 * Item picker dialog. A catalogue query of its own, filtered by the search box, feeds the upper
 * grid, and its current row drives the item labels, subtotal and "Incluir". Each inclusion appends
 * to the SelecaoItens member, which ModeloSelecao shows and edits in the lower grid. TOTAL and
 * QUANT. are recomputed from the model's change signals. "Confirmar" hands the selection to
 * ConfirmarItens and accepts only when that succeeds. "Cancelar", Esc and the close box all go
 * through agbCancelarClick, which asks first once something has been included.
 */
#include "clients/ui/TTelaTabelaCheck.h"
#include "common/ui/GradeEditavel.h"
#include "common/ui/Widgets.h"
#include "common/Mensagens.h"
#include "data/DataSetModel.h"
#include "data/ExecutarOperacao.h"
#include "data/TdmCliente.h"

#include <QAbstractTableModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

// The selection grid: "Quant.", "Descrição" and "Valor" edit in place; a row's total follows its quantity
// and price.
class ModeloSelecao : public QAbstractTableModel {
public:
    // The enum order is the column order: headerData indexes its titles with it, and the
    // constructor sets widths by it. NumColunas is the column count.
    enum Coluna { Quantidade, Descricao, Valor, Total, NumColunas };
    ModeloSelecao(SelecaoItens& s, QObject* pai) : QAbstractTableModel(pai), m_s(s) {}

    // A flat table: a valid parent has no children, and the top level has one row per selected
    // item.
    int rowCount(const QModelIndex& pai = {}) const override { return pai.isValid() ? 0 : m_s.count(); }
    int columnCount(const QModelIndex& pai = {}) const override { return pai.isValid() ? 0 : NumColunas; }
    Qt::ItemFlags flags(const QModelIndex& i) const override
    {
        Qt::ItemFlags f = QAbstractTableModel::flags(i);
        // Every column but Total can be edited, because Total is derived from quantity and price.
        return i.isValid() && i.column() != Total ? f | Qt::ItemIsEditable : f;
    }
    QVariant headerData(int secao, Qt::Orientation o, int papel) const override
    {
        static const char* titulos[] = {"Quant.", "Descrição", "Valor", "Total"};
        if (o == Qt::Horizontal && papel == Qt::DisplayRole && secao >= 0 && secao < NumColunas)
            return QString::fromUtf8(titulos[secao]);
        return QAbstractTableModel::headerData(secao, o, papel);
    }
    QVariant data(const QModelIndex& i, int papel) const override
    {
        if (!i.isValid() || i.row() >= m_s.count())
            return {};
        const ItemSelecionado& it = m_s[i.row()];
        if (papel == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::AlignVCenter | (i.column() == Descricao ? Qt::AlignLeft : Qt::AlignRight));
        if (papel != Qt::DisplayRole && papel != Qt::EditRole)
            return {};
        const bool edicao = papel == Qt::EditRole;
        switch (i.column()) {
        case Quantidade: return it.quantidade;
        case Descricao: return it.descricao;
        // The editor gets reais as a number, so 1250 centavos becomes 12.5. The grid shows the
        // formatted currency text.
        case Valor: return edicao ? QVariant(double(it.valor) / 100.0) : QVariant(FormatarReais(it.valor));
        case Total: return FormatarReais(it.valorTotal);
        default: return {};
        }
    }
    // Rejects negative or unparsable quantities and prices and cuts descriptions to 120
    // characters. On success the whole row is reported changed, since Total moves with quantity
    // and price and atualizarTotais listens for dataChanged.
    bool setData(const QModelIndex& i, const QVariant& v, int papel) override
    {
        if (!i.isValid() || papel != Qt::EditRole || i.row() >= m_s.count())
            return false;
        switch (i.column()) {
        case Quantidade: {
            bool ok = false;
            const int q = v.toInt(&ok);
            if (!ok || q < 0)
                return false;
            m_s.setQuantidade(i.row(), q);
            break;
        }
        case Descricao: m_s.setDescricao(i.row(), v.toString().left(120)); break;
        case Valor: {
            std::optional<qint64> c;
            // Typed text goes through CentavosDeTexto and numeric editor values through
            // CentavosDe. Any value with no result, or a negative one, leaves the item unchanged.
            if (v.metaType().id() == QMetaType::QString)
                c = CentavosDeTexto(v.toString());
            else if (v.canConvert<double>())
                c = CentavosDe(v.toDouble());
            if (!c || *c < 0)
                return false;
            m_s.setValor(i.row(), *c);
            break;
        }
        default: return false;
        }
        Q_EMIT dataChanged(index(i.row(), 0), index(i.row(), NumColunas - 1));
        return true;
    }
    // For changes made to the selection outside the model, such as a whole reload or clear: the
    // empty reset makes the views re-read every row.
    void recarregar()
    {
        beginResetModel();
        endResetModel();
    }
    // Call only after an item has been appended to the selection. The count must already include
    // it, since the last row is announced as the new one.
    void anexada()
    {
        beginInsertRows({}, m_s.count() - 1, m_s.count() - 1);
        endInsertRows();
    }
    // The item is removed between begin and end, so the views see the row count drop at the moment
    // the item goes.
    void remover(int linha)
    {
        beginRemoveRows({}, linha, linha);
        m_s.remover(linha);
        endRemoveRows();
    }

private:
    // Refers to the dialog's own m_selecao. The model is a child of the dialog, so it never
    // outlives the selection it shows.
    SelecaoItens& m_s;
};

TTelaTabelaCheck::TTelaTabelaCheck(TdmCliente& dm, QWidget* pai) : QDialog(pai), m_dm(dm)
{
    setObjectName(QStringLiteral("TelaTabelaCheck"));
    setWindowTitle(QStringLiteral("Seleção de itens"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    resize(600, 640);

    auto* titulo = new QLabel(QStringLiteral("Inclusão de Itens  (Serviços / Produtos)"), this);
    QFont f = titulo->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.2);
    titulo->setFont(f);

    edtBusca = new QLineEdit(this);
    edtBusca->setObjectName(QStringLiteral("edtBusca"));
    edtBusca->setClearButtonEnabled(true);
    edtBusca->setPlaceholderText(QStringLiteral("Buscar"));
    rdgCatalogo = new QTableView(this);
    rdgCatalogo->setObjectName(QStringLiteral("rdgCatalogo"));
    rdgCatalogo->setToolTip(QStringLiteral("Duplo clique para incluir 1 (uma) unidade do item"));
    rdgCatalogo->setSelectionBehavior(QAbstractItemView::SelectRows);
    rdgCatalogo->setSelectionMode(QAbstractItemView::SingleSelection);
    rdgCatalogo->setEditTriggers(QAbstractItemView::NoEditTriggers);
    rdgCatalogo->verticalHeader()->hide();

    lbDescricaoItem = new QLabel(this);
    lbDescricaoItem->setObjectName(QStringLiteral("lbDescricaoItem"));
    lbValorItem = new QLabel(this);
    lbValorItem->setObjectName(QStringLiteral("lbValorItem"));
    seQuantidade = new QSpinBox(this);
    seQuantidade->setObjectName(QStringLiteral("seQuantidade"));
    // A quantity of at least 1 keeps a subtotal of zero only for items priced at zero.
    seQuantidade->setRange(1, 9999);
    seQuantidade->setValue(1);
    lbSubtotal = new QLabel(this);
    lbSubtotal->setObjectName(QStringLiteral("lbSubtotal"));
    agbIncluir = new QPushButton(QStringLiteral("Incluir"), this);
    agbIncluir->setObjectName(QStringLiteral("agbIncluir"));

    rdgSelecao = new QTableView(this);
    rdgSelecao->setObjectName(QStringLiteral("rdgSelecao"));
    rdgSelecao->setSelectionBehavior(QAbstractItemView::SelectRows);
    rdgSelecao->setSelectionMode(QAbstractItemView::SingleSelection);
    rdgSelecao->verticalHeader()->hide();
    sbPrimeiro = new QPushButton(QStringLiteral("|<"), this);
    sbPrimeiro->setToolTip(QStringLiteral("Primeiro registro"));
    sbUltimo = new QPushButton(QStringLiteral(">|"), this);
    sbUltimo->setToolTip(QStringLiteral("Último registro"));
    BotaoNavegador(sbPrimeiro, PassoNavegador::Primeiro);
    BotaoNavegador(sbUltimo, PassoNavegador::Ultimo);
    sbExcluir = new QPushButton(QStringLiteral("−"), this);
    sbExcluir->setObjectName(QStringLiteral("sbExcluir"));
    sbExcluir->setToolTip(QStringLiteral("Deletar registro"));
    for (QPushButton* b : {sbPrimeiro, sbUltimo, sbExcluir})
        b->setMaximumWidth(36);
    agbLimpar = new QPushButton(QStringLiteral("Limpar"), this);
    agbLimpar->setObjectName(QStringLiteral("agbLimpar"));

    lbTotal = new QLabel(this);
    lbTotal->setObjectName(QStringLiteral("lbTotal"));
    lbQuant = new QLabel(this);
    lbQuant->setObjectName(QStringLiteral("lbQuant"));
    agbCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    agbCancelar->setObjectName(QStringLiteral("agbCancelar"));
    agbConfirmar = new QPushButton(QStringLiteral("Confirmar"), this);
    agbConfirmar->setObjectName(QStringLiteral("agbConfirmar"));
    agbConfirmar->setAutoDefault(false);
    // Keeps Enter in the search box or a grid editor from confirming or including by default.
    agbIncluir->setAutoDefault(false);
    // Deleting buttons are never pressed by Enter.
    for (QPushButton* b : {sbExcluir, agbLimpar}) {
        b->setAutoDefault(false);
        b->setProperty("destrutivo", true);
    }

    auto* item = new QHBoxLayout;
    item->addWidget(lbDescricaoItem, 1);
    item->addWidget(lbValorItem);
    item->addWidget(new QLabel(QStringLiteral(" X "), this));
    item->addWidget(seQuantidade);
    item->addWidget(new QLabel(QStringLiteral(" = "), this));
    item->addWidget(lbSubtotal);
    item->addWidget(agbIncluir);
    auto* nav = new QHBoxLayout;
    nav->addWidget(sbPrimeiro);
    nav->addWidget(sbUltimo);
    nav->addWidget(sbExcluir);
    nav->addStretch();
    nav->addWidget(agbLimpar);
    auto* base = new QHBoxLayout;
    base->addWidget(new QLabel(QStringLiteral("TOTAL"), this));
    base->addWidget(lbTotal);
    base->addSpacing(16);
    base->addWidget(new QLabel(QStringLiteral("QUANT."), this));
    base->addWidget(lbQuant);
    base->addStretch();
    base->addWidget(agbConfirmar);
    base->addWidget(agbCancelar);
    auto* l = new QVBoxLayout(this);
    l->addWidget(titulo);
    l->addWidget(edtBusca);
    l->addWidget(rdgCatalogo, 3);
    l->addLayout(item);
    l->addWidget(rdgSelecao, 2);
    l->addLayout(nav);
    l->addLayout(base);

    // The picker's own catalogue query: the shared tbItem keeps its order and rows for the catalogue window.
    m_catalogo = std::make_unique<DataSet>(dm.zcFirebird.get(), QStringLiteral("qryCatalogoPicker"));
    m_catalogo->setSQL(SqlCatalogo());
    m_catalogo->setTabela(QStringLiteral("ITEM"));
    // First load, with the same null filter edtBuscaChange passes for blank search text.
    ExecutarOperacao([&] { BuscarCatalogo(*m_catalogo, QString()); });
    m_modeloCatalogo = new DataSetModel(m_catalogo.get(),
                                        {{QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 330, {}},
                                         {QStringLiteral("VALOR"), QStringLiteral("Valor"), 100, QStringLiteral("moeda")},
                                         {QStringLiteral("QUANT_ATUAL"), QStringLiteral("QUANT."), 60, {}}},
                                        this);
    rdgCatalogo->setModel(m_modeloCatalogo);
    // Widths come from the same column list the model was built with, so the two cannot disagree.
    for (int i = 0; i < m_modeloCatalogo->colunas().size(); ++i)
        rdgCatalogo->setColumnWidth(i, m_modeloCatalogo->colunas()[i].largura);

    m_modeloSelecao = new ModeloSelecao(m_selecao, this);
    rdgSelecao->setModel(m_modeloSelecao);
    rdgSelecao->setColumnWidth(ModeloSelecao::Quantidade, 60);
    rdgSelecao->setColumnWidth(ModeloSelecao::Descricao, 290);
    rdgSelecao->setColumnWidth(ModeloSelecao::Valor, 100);
    rdgSelecao->setColumnWidth(ModeloSelecao::Total, 100);

    connect(edtBusca, &QLineEdit::textChanged, this, &TTelaTabelaCheck::edtBuscaChange);
    // Moves the data set only when the grid row differs from RecNo. itemAtualMudou sets the grid
    // from RecNo in turn, and the check keeps the two from feeding each other.
    connect(rdgCatalogo->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& atual) {
        if (atual.isValid() && atual.row() != m_catalogo->RecNo())
            ExecutarOperacao([&] { m_modeloCatalogo->definirLinhaAtual(atual.row()); });
    });
    // Both a row change and a reopen after a search refresh the labels, the subtotal and the
    // grid's current row.
    connect(m_catalogo.get(), &DataSet::linhaAtualMudou, this, &TTelaTabelaCheck::itemAtualMudou);
    connect(m_catalogo.get(), &DataSet::aberto, this, &TTelaTabelaCheck::itemAtualMudou);
    // A single click starts the quantity over at 1. A double click includes exactly one unit, as
    // the tooltip says.
    connect(rdgCatalogo, &QTableView::clicked, this, [this] {
        seQuantidade->setValue(1);
        atualizarSubtotal();
    });
    connect(rdgCatalogo, &QTableView::doubleClicked, this, [this] {
        seQuantidade->setValue(1);
        agbIncluirClick();
    });
    connect(seQuantidade, &QSpinBox::valueChanged, this, &TTelaTabelaCheck::atualizarSubtotal);
    connect(agbIncluir, &QPushButton::clicked, this, &TTelaTabelaCheck::agbIncluirClick);
    // Both buttons do nothing on an empty selection, where no row 0 exists.
    connect(sbPrimeiro, &QPushButton::clicked, this, [this] {
        if (m_selecao.count())
            rdgSelecao->setCurrentIndex(m_modeloSelecao->index(0, 0));
    });
    connect(sbUltimo, &QPushButton::clicked, this, [this] {
        if (m_selecao.count())
            rdgSelecao->setCurrentIndex(m_modeloSelecao->index(m_selecao.count() - 1, 0));
    });
    connect(sbExcluir, &QPushButton::clicked, this, &TTelaTabelaCheck::sbExcluirClick);
    connect(agbLimpar, &QPushButton::clicked, this, &TTelaTabelaCheck::agbLimparClick);
    connect(agbCancelar, &QPushButton::clicked, this, &TTelaTabelaCheck::agbCancelarClick);
    connect(agbConfirmar, &QPushButton::clicked, this, &TTelaTabelaCheck::agbConfirmarClick);
    // TOTAL and QUANT. follow every change of the selection, edits in the grid included.
    connect(m_modeloSelecao, &QAbstractItemModel::dataChanged, this, &TTelaTabelaCheck::atualizarTotais);
    connect(m_modeloSelecao, &QAbstractItemModel::rowsInserted, this, &TTelaTabelaCheck::atualizarTotais);
    connect(m_modeloSelecao, &QAbstractItemModel::rowsRemoved, this, &TTelaTabelaCheck::atualizarTotais);
    connect(m_modeloSelecao, &QAbstractItemModel::modelReset, this, &TTelaTabelaCheck::atualizarTotais);

    // Labels start filled before any signal has fired.
    itemAtualMudou();
    atualizarTotais();
}

TTelaTabelaCheck::~TTelaTabelaCheck() = default;

// Loads the stored items only when editing and tbContato is open, not empty and has an ID.
// Otherwise the selection stays as it was. Views are reset either way.
void TTelaTabelaCheck::setModoEdicao(bool editar)
{
    m_modoEdicao = editar;
    if (!editar)
        return;
    DataSet& contato = *m_dm.tbContato;
    ExecutarOperacao([&] {
        if (contato.Active() && !contato.IsEmpty() && !contato.FieldByName(QStringLiteral("ID")).isNull())
            m_selecao = ItensDoAtendimento(*m_dm.zcFirebird, contato.FieldByName(QStringLiteral("ID")).asInt64());
    });
    m_modeloSelecao->recarregar();
}

// The unit price of the current catalogue row in the selection's centavos, or 0 when there is no
// current row.
qint64 TTelaTabelaCheck::valorItemAtual() const
{
    if (!m_catalogo->Active() || m_catalogo->IsEmpty() || m_catalogo->RecNo() < 0)
        return 0;
    return CentavosDe(m_catalogo->FieldByName(QStringLiteral("VALOR")).asFloat());
}

// "Incluir" is enabled only with a current catalogue row. Without one, the description is blank
// and the price shows the 0 from valorItemAtual.
void TTelaTabelaCheck::itemAtualMudou()
{
    const bool tem = m_catalogo->Active() && !m_catalogo->IsEmpty() && m_catalogo->RecNo() >= 0;
    lbDescricaoItem->setText(tem ? m_catalogo->FieldByName(QStringLiteral("DESCRICAO")).asString() : QString());
    lbValorItem->setText(FormatarReais(valorItemAtual()));
    agbIncluir->setEnabled(tem);
    if (tem && rdgCatalogo->currentIndex().row() != m_catalogo->RecNo())
        rdgCatalogo->setCurrentIndex(m_modeloCatalogo->index(m_catalogo->RecNo(), 0));
    atualizarSubtotal();
}

void TTelaTabelaCheck::atualizarSubtotal()
{
    // For example, quantity 3 at 1250 centavos gives 3750, shown as currency.
    lbSubtotal->setText(FormatarReais(seQuantidade->value() * valorItemAtual()));
}

void TTelaTabelaCheck::atualizarTotais()
{
    lbTotal->setText(FormatarReais(m_selecao.somaTotal()));
    lbQuant->setText(QString::number(m_selecao.count()));
}

void TTelaTabelaCheck::edtBuscaChange(const QString& texto)
{
    // Text that is blank after trimming clears the filter. Any other text is passed as typed,
    // without trimming.
    ExecutarOperacao([&] { BuscarCatalogo(*m_catalogo, texto.trimmed().isEmpty() ? QString() : texto); });
}

// Works on the catalogue's current row. An item already in the selection is added again only if
// the user agrees.
void TTelaTabelaCheck::agbIncluirClick()
{
    if (!m_catalogo->Active() || m_catalogo->IsEmpty() || m_catalogo->RecNo() < 0)
        return;
    const qint64 idItem = m_catalogo->FieldByName(QStringLiteral("ID")).asInt64();
    if (m_selecao.contemItem(idItem) && !PerguntaAviso(QStringLiteral("Este item já foi incluído.\rIncluir novamente?")))
        return;
    // Stays 0 when tbContato is closed or empty.
    qint64 idContato = 0;
    if (m_dm.tbContato->Active() && !m_dm.tbContato->IsEmpty())
        idContato = m_dm.tbContato->FieldByName(QStringLiteral("ID")).asInt64();
    m_selecao.incluir(idItem, idContato, m_catalogo->FieldByName(QStringLiteral("DESCRICAO")).asString(),
                      seQuantidade->value(), valorItemAtual());
    // Must follow incluir, because anexada announces the last existing row.
    m_modeloSelecao->anexada();
    // Marks that Cancel must ask first. Items loaded by setModoEdicao do not set it.
    m_incluiu = true;
    rdgSelecao->setCurrentIndex(m_modeloSelecao->index(m_selecao.count() - 1, 0));
}

void TTelaTabelaCheck::sbExcluirClick()
{
    // Acts only on a current row inside the selection, and only after the user confirms the
    // deletion.
    const int linha = rdgSelecao->currentIndex().isValid() ? rdgSelecao->currentIndex().row() : -1;
    if (linha < 0 || linha >= m_selecao.count())
        return;
    if (!Msg().perguntaDestrutiva(QStringLiteral("Excluir o item selecionado?")))
        return;
    m_modeloSelecao->remover(linha);
}

void TTelaTabelaCheck::agbLimparClick()
{
    if (!Msg().perguntaDestrutiva(QStringLiteral("Deseja excluir TODOS os itens cadastrados?"), TipoMensagem::Aviso))
        return;
    m_selecao.limpar();
    m_modeloSelecao->recarregar();
}

void TTelaTabelaCheck::agbCancelarClick()
{
    // Cancelling leaves textoResultado empty. m_fechando stays true during the base reject, so any
    // call that reaches the overridden reject then closes without asking again.
    if (m_incluiu && !Msg().perguntaDestrutiva(QStringLiteral("Foram incluídos itens no pedido!\r\rDeseja cancelar?"), TipoMensagem::Aviso))
        return;
    m_resultado.clear();
    m_fechando = true;
    QDialog::reject();
    m_fechando = false;
}

void TTelaTabelaCheck::reject()
{
    // Esc and the close box ask as "Cancelar" does.
    if (!m_fechando)
        agbCancelarClick();
}

void TTelaTabelaCheck::agbConfirmarClick()
{
    // A price or quantity still being typed reaches the selection first.
    if (QWidget* f = focusWidget(); f && rdgSelecao->isAncestorOf(f))
        rdgSelecao->setFocus();
    // Nothing is written for an empty selection.
    if (m_selecao.vazia()) {
        Msg().erro(QStringLiteral("Pelo menos um item deve ser incluído!"));
        return;
    }
    try {
        // m_resultado changes only on success. Abortar leaves the dialog open silently. ErroBanco
        // leaves it open with the message, which says the previous items were kept.
        m_resultado = ConfirmarItens(m_dm, m_selecao);
    } catch (const Abortar&) {
        return;
    } catch (const ErroBanco& e) {
        Msg().erro(QStringLiteral("Os itens não foram gravados; os itens anteriores foram mantidos.\r%1").arg(e.mensagem));
        return;
    }
    accept();
}

void TTelaTabelaCheck::keyPressEvent(QKeyEvent* e)
{
    const bool ctrlShift = (e->modifiers() & Qt::ControlModifier) && (e->modifiers() & Qt::ShiftModifier);
    // Ctrl+Shift+4 (the key may arrive as '$') toggles the width: 600 or less becomes 950,
    // anything wider becomes 506, and the height is kept. Other keys, Esc included, go to QDialog.
    if (ctrlShift && (e->key() == Qt::Key_4 || e->key() == Qt::Key_Dollar)) {
        resize(width() <= 600 ? 950 : 506, height());
        return;
    }
    QDialog::keyPressEvent(e);
}
