/*
 * Edits one lookup list in a one-column grid: client groups (GRUPO of tbCateg) or attendants
 * (ATENDENTE of tbAtendente), chosen by the Lista argument. Cells are edited in place through a
 * ModeloEditavel, and a NavegadorRegistro offers delete, post and cancel. "Novo" appends a row and
 * opens its cell for typing. The grid's selection and the dataset's current row follow each other
 * in both directions, and without a data module the window is empty and "Novo" is disabled.
 */
#include "clients/ui/TTelaCategoria.h"
#include "common/ui/GradeEditavel.h"
#include "common/Mensagens.h"
#include "data/ExecutarOperacao.h"
#include "data/TdmCliente.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

TTelaCategoria::TTelaCategoria(const ContextoTela& contexto, Lista lista, QWidget* pai) : DialogoTabela(pai)
{
    setObjectName(QStringLiteral("TelaCategoria"));
    // This title is overwritten below by the chosen list's own title.
    setWindowTitle(QStringLiteral("Tabela"));
    resize(440, 420);
    // Any value other than Grupos selects the attendants.
    const bool grupos = lista == Lista::Grupos;
    if (contexto.dm) {
        m_ds = grupos ? contexto.dm->tbCateg : contexto.dm->tbAtendente;
        m_campo = grupos ? QStringLiteral("GRUPO") : QStringLiteral("ATENDENTE");
    }

    rdgTabela = new QTableView(this);
    rdgTabela->setObjectName(QStringLiteral("rdgTabela"));
    rdgTabela->horizontalHeader()->hide();
    rdgTabela->verticalHeader()->hide();
    rdgTabela->setSelectionBehavior(QAbstractItemView::SelectRows);
    rdgTabela->setSelectionMode(QAbstractItemView::SingleSelection);
    // AnyKeyPressed lets typing on a selected cell start editing it straight away.
    rdgTabela->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                               | QAbstractItemView::AnyKeyPressed);

    navTabela = new NavegadorRegistro(m_ds, NavegadorRegistro::Excluir | NavegadorRegistro::Gravar | NavegadorRegistro::Cancelar,
                                      QStringLiteral("Excluir este registro?"), this);
    navTabela->setObjectName(QStringLiteral("navTabela"));
    agbNovo = new QPushButton(QStringLiteral("Novo"), this);
    agbNovo->setObjectName(QStringLiteral("agbNovo"));
    agbFechar = new QPushButton(QStringLiteral("Fechar"), this);
    agbFechar->setObjectName(QStringLiteral("agbFechar"));
    connect(agbNovo, &QPushButton::clicked, this, &TTelaCategoria::agbNovoClick);
    connect(agbFechar, &QPushButton::clicked, this, &QDialog::reject);

    auto* botoes = new QHBoxLayout;
    botoes->addWidget(navTabela);
    botoes->addStretch();
    botoes->addWidget(agbNovo);
    botoes->addWidget(agbFechar);
    auto* l = new QVBoxLayout(this);
    l->addWidget(rdgTabela);
    l->addLayout(botoes);

    if (grupos) {
        setWindowTitle(QStringLiteral("Tabela de Grupos"));
        agbNovo->setToolTip(QStringLiteral("Cadastrar novo grupo"));
    } else {
        setWindowTitle(QStringLiteral("Tabela de Atendentes"));
        agbNovo->setToolTip(QStringLiteral("Cadastrar novo atendente/vendedor"));
    }

    // Without a dataset no model is made, and the grid stays empty.
    if (!m_ds) {
        agbNovo->setEnabled(false);
        return;
    }
    ExecutarOperacao([&] {
        if (!m_ds->Active())
            m_ds->Open();
    });
    // A single column with no title (the header is hidden) and a width of 380 pixels.
    m_modelo = new ModeloEditavel(m_ds, {{m_campo, {}, 380, {}}}, this);
    rdgTabela->setModel(m_modelo);
    rdgTabela->setColumnWidth(0, 380);
    // Row numbers outside the model, such as -1 when the dataset has no current row, leave the
    // selection where it is.
    auto seguir = [this](int linha) {
        if (linha >= 0 && linha < m_modelo->rowCount())
            rdgTabela->setCurrentIndex(m_modelo->index(linha, 0));
    };
    connect(m_modelo, &DataSetModel::linhaAtualMudou, this, seguir);
    connect(rdgTabela->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& atual) {
                // The RecNo comparison avoids moving the dataset again when the selection change
                // came from seguir.
                if (atual.isValid() && atual.row() != m_ds->RecNo())
                    ExecutarOperacao([&] { m_modelo->definirLinhaAtual(atual.row()); });
            });
}

TTelaCategoria::~TTelaCategoria() = default;

void TTelaCategoria::agbNovoClick()
{
    if (!m_ds)
        return;
    // After a successful Append the new row's cell is selected and opened for editing; if the
    // model has no index for RecNo, nothing is opened.
    if (ExecutarOperacao([&] { m_ds->Append(); })) {
        rdgTabela->setFocus();
        const QModelIndex i = m_modelo->index(m_ds->RecNo(), 0);
        if (i.isValid()) {
            rdgTabela->setCurrentIndex(i);
            rdgTabela->edit(i);
        }
    }
}

QWidget* TTelaCategoria::focoAoRecusar() const { return navTabela; }

void TTelaCategoria::antesDeFechar()
{
    // A cell still being typed into reaches the dataset before the check.
    if (QWidget* f = focusWidget(); f && rdgTabela->isAncestorOf(f))
        rdgTabela->setFocus();
}
