/*
 * Edits the item catalogue (tbItem of the data module) in two linked views: a grid fed by a
 * ModeloEditavel and a column of single controls below it. Dataset signals (row moved, row
 * changed, opened, state changed) repaint the controls through mostrarLinha, and edits in the
 * controls go back through gravarCampo, which puts the dataset into edit mode first. The flag
 * m_mostrando stops either direction from setting off the other. Without a data module the window
 * still builds its controls, but binds nothing and leaves "Novo" disabled.
 */
#include "clients/ui/TTelaCadastroItem.h"
#include "common/ui/GradeEditavel.h"
#include "common/Mensagens.h"
#include "data/ExecutarOperacao.h"
#include "data/TdmCliente.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>
#include <climits>

TTelaCadastroItem::TTelaCadastroItem(const ContextoTela& contexto, QWidget* pai) : DialogoTabela(pai)
{
    setObjectName(QStringLiteral("TelaCadastroItem"));
    setWindowTitle(QStringLiteral("Tabela de Itens"));
    resize(720, 520);
    // m_ds stays null without a data module, and every later path checks for that.
    if (contexto.dm)
        m_ds = contexto.dm->tbItem;

    rdgItens = new QTableView(this);
    rdgItens->setObjectName(QStringLiteral("rdgItens"));
    rdgItens->setSelectionBehavior(QAbstractItemView::SelectRows);
    rdgItens->setSelectionMode(QAbstractItemView::SingleSelection);
    rdgItens->verticalHeader()->hide();

    dbeDescricao = new QLineEdit(this);
    dbeDescricao->setObjectName(QStringLiteral("dbeDescricao"));
    dbeDescricao->setMaxLength(120);
    dcbxTipo = new QComboBox(this);
    dcbxTipo->setObjectName(QStringLiteral("dcbxTipo"));
    dcbxTipo->addItems({QStringLiteral("Produto"), QStringLiteral("Serviço")});
    dcbxTipo->setEditable(false);
    rdceValor = new QDoubleSpinBox(this);
    rdceValor->setObjectName(QStringLiteral("rdceValor"));
    rdceValor->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    rdceValor->setDecimals(2);
    rdceValor->setGroupSeparatorShown(true);
    // The upper bound keeps 13 integer digits and 2 decimals, matching the two decimals set above.
    rdceValor->setRange(0, 9999999999999.99);
    rdceValor->setButtonSymbols(QAbstractSpinBox::NoButtons);
    dbseQtdAtual = new QSpinBox(this);
    dbseQtdAtual->setObjectName(QStringLiteral("dbseQtdAtual"));
    // Quantities accept the whole int range, negatives included, so any stored integer is shown as
    // it is rather than clamped.
    dbseQtdAtual->setRange(INT_MIN, INT_MAX);
    dbseQtdTotal = new QSpinBox(this);
    dbseQtdTotal->setObjectName(QStringLiteral("dbseQtdTotal"));
    dbseQtdTotal->setRange(INT_MIN, INT_MAX);

    // Only delete, post and cancel are offered here; moving between rows is left to the grid.
    navItens = new NavegadorRegistro(m_ds, NavegadorRegistro::Excluir | NavegadorRegistro::Gravar | NavegadorRegistro::Cancelar,
                                     QStringLiteral("Excluir este registro?"), this);
    navItens->setObjectName(QStringLiteral("navItens"));
    agbNovo = new QPushButton(QStringLiteral("Novo"), this);
    agbNovo->setObjectName(QStringLiteral("agbNovo"));
    agbNovo->setToolTip(QStringLiteral("Cadastrar novo item"));
    agbFechar = new QPushButton(QStringLiteral("Fechar"), this);
    agbFechar->setObjectName(QStringLiteral("agbFechar"));
    connect(agbNovo, &QPushButton::clicked, this, &TTelaCadastroItem::agbNovoClick);
    connect(agbFechar, &QPushButton::clicked, this, &QDialog::reject);

    auto* campos = new QFormLayout;
    campos->addRow(QStringLiteral("Produtos / Serviço"), dbeDescricao);
    campos->addRow(QStringLiteral("Tipo"), dcbxTipo);
    campos->addRow(QStringLiteral("Valor"), rdceValor);
    campos->addRow(QStringLiteral("Qtd.Atual"), dbseQtdAtual);
    campos->addRow(QStringLiteral("Qtd.Total"), dbseQtdTotal);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(navItens);
    botoes->addStretch();
    botoes->addWidget(agbNovo);
    botoes->addWidget(agbFechar);
    auto* l = new QVBoxLayout(this);
    l->addWidget(rdgItens, 1);
    l->addLayout(campos);
    l->addLayout(botoes);

    // Without a dataset the form stays empty: no model, no signal links, and no way to add a row.
    if (!m_ds) {
        agbNovo->setEnabled(false);
        return;
    }
    // The table is opened only if it is closed. The result is ignored, so construction goes on
    // past a failed open.
    ExecutarOperacao([&] {
        if (!m_ds->Active())
            m_ds->Open();
    });
    // Each column gives the field, the title, the width in pixels and a format name; only VALOR
    // sets one ("moeda").
    m_modelo = new ModeloEditavel(m_ds,
                                  {{QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 300, {}},
                                   {QStringLiteral("TIPO"), QStringLiteral("Tipo"), 90, {}},
                                   {QStringLiteral("VALOR"), QStringLiteral("Valor"), 100, QStringLiteral("moeda")},
                                   {QStringLiteral("QUANT_ATUAL"), QStringLiteral("Qt.Atual"), 70, {}},
                                   {QStringLiteral("QUANT_TOTAL"), QStringLiteral("Qt.Total"), 70, {}}},
                                  this);
    rdgItens->setModel(m_modelo);
    // The widths come from the model's own column list, so the grid and the model cannot disagree
    // on the count.
    for (int i = 0; i < m_modelo->colunas().size(); ++i)
        rdgItens->setColumnWidth(i, m_modelo->colunas()[i].largura);
    // A row picked in the grid becomes the dataset's current row. The RecNo comparison skips the
    // echo when mostrarLinha has just set the grid from the dataset.
    connect(rdgItens->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& atual) {
        if (atual.isValid() && atual.row() != m_ds->RecNo())
            ExecutarOperacao([&] { m_modelo->definirLinhaAtual(atual.row()); });
    });
    // All four signals repaint the controls, so they also show restored values after a cancel and
    // the blank fields of an appended row.
    connect(m_ds, &DataSet::linhaAtualMudou, this, &TTelaCadastroItem::mostrarLinha);
    connect(m_ds, &DataSet::linhaAlterada, this, &TTelaCadastroItem::mostrarLinha);
    connect(m_ds, &DataSet::aberto, this, &TTelaCadastroItem::mostrarLinha);
    connect(m_ds, &DataSet::estadoMudou, this, &TTelaCadastroItem::mostrarLinha);

    // textEdited and activated fire only for the user's own input, so mostrarLinha's setText and
    // setCurrentIndex never write back. The spin boxes' valueChanged also fires on setValue, which
    // is why gravarCampo checks m_mostrando.
    connect(dbeDescricao, &QLineEdit::textEdited, this, [this](const QString& t) { gravarCampo(QStringLiteral("DESCRICAO"), t); });
    connect(dcbxTipo, &QComboBox::activated, this, [this](int i) { gravarCampo(QStringLiteral("TIPO"), dcbxTipo->itemText(i)); });
    connect(rdceValor, &QDoubleSpinBox::valueChanged, this, [this](double v) { gravarCampo(QStringLiteral("VALOR"), v); });
    connect(dbseQtdAtual, &QSpinBox::valueChanged, this, [this](int v) { gravarCampo(QStringLiteral("QUANT_ATUAL"), v); });
    connect(dbseQtdTotal, &QSpinBox::valueChanged, this, [this](int v) { gravarCampo(QStringLiteral("QUANT_TOTAL"), v); });
    mostrarLinha();
}

TTelaCadastroItem::~TTelaCadastroItem() = default;

void TTelaCadastroItem::mostrarLinha()
{
    // Re-entry guard: filling the controls fires their valueChanged and the grid's
    // currentRowChanged. gravarCampo also sets the flag, so the dataset's own change signal during
    // a write does not repaint the control being typed in.
    if (m_mostrando || !m_ds)
        return;
    m_mostrando = true;
    // A row exists only when the dataset is open, not empty and has a current row; a closed
    // dataset, for example, leaves every control cleared and disabled.
    const bool linha = m_ds->Active() && !m_ds->IsEmpty() && m_ds->RecNo() >= 0;
    auto campo = [&](const char* c) { return linha ? m_ds->FieldByName(QLatin1String(c)) : Campo(m_ds, -1); };
    dbeDescricao->setText(linha ? campo("DESCRICAO").asString() : QString());
    // findText gives -1 for a TIPO that is neither "Produto" nor "Serviço", which leaves the combo
    // blank.
    dcbxTipo->setCurrentIndex(linha ? dcbxTipo->findText(campo("TIPO").asString()) : -1);
    rdceValor->setValue(linha ? campo("VALOR").asFloat() : 0);
    dbseQtdAtual->setValue(linha ? campo("QUANT_ATUAL").asInteger() : 0);
    dbseQtdTotal->setValue(linha ? campo("QUANT_TOTAL").asInteger() : 0);
    for (QWidget* w : std::initializer_list<QWidget*>{dbeDescricao, dcbxTipo, rdceValor, dbseQtdAtual, dbseQtdTotal})
        w->setEnabled(linha);
    // Keeps the grid's selection on the dataset's row, for example after an Append moved the
    // dataset.
    if (linha && m_modelo && rdgItens->currentIndex().row() != m_ds->RecNo())
        rdgItens->setCurrentIndex(m_modelo->index(m_ds->RecNo(), 0));
    m_mostrando = false;
}

void TTelaCadastroItem::gravarCampo(const QString& campo, const QVariant& valor)
{
    // Writes only when there is a row to write to. m_mostrando set here means the change came from
    // mostrarLinha filling the control.
    if (m_mostrando || !m_ds || !m_ds->Active() || m_ds->IsEmpty())
        return;
    m_mostrando = true;
    ExecutarOperacao([&] {
        // Edit is called only when not already editing, so successive keystrokes build up in one
        // edit until it is posted or cancelled.
        if (!m_ds->EmEdicao())
            m_ds->Edit();
        m_ds->FieldByName(campo).setValue(valor);
    });
    m_mostrando = false;
}

void TTelaCadastroItem::agbNovoClick()
{
    // After a failed Append nothing moves; after a successful one mostrarLinha shows the new row's
    // empty values and enables the controls.
    if (m_ds && ExecutarOperacao([&] { m_ds->Append(); })) {
        rdgItens->setFocus();
        mostrarLinha();
    }
}

// The navigator is given as the focus target; it holds the Gravar and Cancelar buttons for a
// pending edit.
QWidget* TTelaCadastroItem::focoAoRecusar() const { return navItens; }
