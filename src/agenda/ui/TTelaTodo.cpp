/*
 * Keeps a to-do list over the data module's tbTodo dataset. The grid goes through DataSetModel
 * with a delegate that shades finished tasks, and the date, description and done controls below
 * are bound by hand to the current row. The dataset's signals feed dsTodoDataChange, which sets
 * which buttons are on, shows the count and reloads the controls through carregarCampos. The
 * user's typing runs the other way through escrever, which puts the row in edit and writes one
 * field. m_carregando and m_origem keep these two directions from feeding each other. Closing is
 * refused while a row is being edited, and the dataset is closed once on the way out.
 */
#include "agenda/ui/TTelaTodo.h"

#include "agenda/Tarefas.h"
#include "common/ui/CampoDataHora.h"
#include "common/ui/TTelaPeriodo.h"
#include "common/ui/GradeEditavel.h"
#include "common/Mensagens.h"
#include "common/ui/Widgets.h"
#include "data/DataSetModel.h"
#include "data/ExecutarOperacao.h"
#include "data/TdmCliente.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// Field names in tbTodo; CHK holds the done flag that TarefaConcluida interprets and
// ValorConcluida produces.
const QString kChk = QStringLiteral("CHK");
const QString kData = QStringLiteral("DATA");
const QString kDescricao = QStringLiteral("DESCRICAO");
}

// Reads the done flag from the row's dataset, not the cell. Unselected rows are filled white, or
// the button colour when done, and selected rows get the highlight colour. The CHK column draws
// only a checkbox, inset 4 px and square to the smaller side minus 8, clamped at 0: a 40×28 cell
// gives a 20 px box.
void DelegadoTarefa::paint(QPainter* p, const QStyleOptionViewItem& opcao, const QModelIndex& indice) const
{
    const auto* modelo = qobject_cast<const DataSetModel*>(indice.model());
    bool concluida = false;
    if (modelo && modelo->dataset()) {
        const DataSet* ds = modelo->dataset();
        const int col = ds->coluna(kChk);
        if (col >= 0)
            concluida = TarefaConcluida(ds->valor(indice.row(), col));
    }
    QStyleOptionViewItem o(opcao);
    initStyleOption(&o, indice);
    const bool selecionada = o.state & QStyle::State_Selected;
    if (!selecionada)
        p->fillRect(o.rect, concluida ? o.palette.color(QPalette::Button) : QColor(Qt::white));
    else
        p->fillRect(o.rect, o.palette.color(QPalette::Highlight));

    if (indice.column() == m_colunaChk) {
        QStyleOptionButton caixa;
        const int lado = std::max(0, std::min(o.rect.width(), o.rect.height()) - 8);
        caixa.rect = QRect(o.rect.left() + 4, o.rect.top() + 4, lado, lado);
        caixa.state = QStyle::State_Enabled | (concluida ? QStyle::State_On : QStyle::State_Off);
        QStyle* estilo = o.widget ? o.widget->style() : QApplication::style();
        estilo->drawPrimitive(QStyle::PE_IndicatorCheckBox, &caixa, p, o.widget);
        return;
    }
    o.backgroundBrush = Qt::NoBrush;
    // Clearing the selected state keeps the style from painting its own selection over the fill;
    // the text colour is switched by hand instead.
    o.state &= ~QStyle::State_Selected;   // background already drawn
    if (selecionada)
        o.palette.setColor(QPalette::Text, o.palette.color(QPalette::HighlightedText));
    QStyle* estilo = o.widget ? o.widget->style() : QApplication::style();
    estilo->drawControl(QStyle::CE_ItemViewItem, &o, p, o.widget);
}

TTelaTodo::TTelaTodo(const ContextoTela& contexto, QWidget* pai) : QDialog(pai), m_ctx(contexto)
{
    setObjectName(QStringLiteral("TTelaTodo"));
    setWindowTitle(QStringLiteral("Lista de Tarefas para Fazer"));
    resize(560, 600);
    // Without a data module m_ds stays unset and the widgets are built with no model, navigator or
    // dataset signals. An inactive dataset is loaded with tasks from today onward.
    if (m_ctx.dm) {
        m_ds = m_ctx.dm->tbTodo;
        if (!m_ds->Active())
            CarregarTarefasAPartirDe(*m_ctx.dm, QDate::currentDate());
    }

    auto* raiz = new QVBoxLayout(this);
    auto* titulo = new QLabel(QStringLiteral("Tarefas"), this);
    titulo->setObjectName(QStringLiteral("lbTarefas"));
    QFont f = titulo->font();
    f.setPointSize(f.pointSize() + 6);
    f.setBold(true);
    titulo->setFont(f);
    raiz->addWidget(titulo);

    auto* cabecalho = new QHBoxLayout;
    lbTitulo = new QLabel(TituloTarefas(QDate::currentDate()), this);
    lbTitulo->setObjectName(QStringLiteral("lbTitulo"));
    bbFiltrar = new QPushButton(QStringLiteral("Filtrar"), this);
    bbFiltrar->setObjectName(QStringLiteral("bbFiltrar"));
    bbFiltrar->setToolTip(QStringLiteral("Filtrar tarefas por período"));
    cabecalho->addWidget(lbTitulo, 1);
    cabecalho->addWidget(bbFiltrar);
    raiz->addLayout(cabecalho);

    auto* linhaLista = new QHBoxLayout;
    linhaLista->addWidget(new QLabel(QStringLiteral("LISTAGEM DE TAREFAS"), this), 1);
    lbQtd = new QLabel(this);
    lbQtd->setObjectName(QStringLiteral("lbQtd"));
    lbQtd->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    linhaLista->addWidget(lbQtd);
    raiz->addLayout(linhaLista);

    dbgTask = new QTableView(this);
    dbgTask->setObjectName(QStringLiteral("dbgTask"));
    dbgTask->horizontalHeader()->hide();
    dbgTask->verticalHeader()->hide();
    dbgTask->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    dbgTask->verticalHeader()->setDefaultSectionSize(28);
    dbgTask->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgTask->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgTask->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgTask->installEventFilter(this);   // list controls take no typed characters
    raiz->addWidget(dbgTask, 1);
    // The three columns are DATA, DESCRICAO and CHK with widths 100, 305 and 40.
    if (m_ds) {
        m_modelo = new DataSetModel(m_ds, {{kData, {}, 100, QStringLiteral("data")}, {kDescricao, {}, 305, {}},
                                           {kChk, {}, 40, QStringLiteral("logico")}},
                                    this);
        dbgTask->setModel(m_modelo);
        // 2 is CHK's position in the column list above; reordering the columns means changing this
        // index too.
        dbgTask->setItemDelegate(new DelegadoTarefa(2, dbgTask));
        for (int c = 0; c < m_modelo->columnCount(); ++c)
            dbgTask->setColumnWidth(c, m_modelo->colunas().at(c).largura);
        // The current row is kept in step both ways; each side moves only when the other differs,
        // which stops the two signals from bouncing back and forth.
        connect(dbgTask->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& i) {
            if (i.isValid() && m_modelo->linhaAtual() != i.row())
                ExecutarOperacao([&] { m_modelo->definirLinhaAtual(i.row()); });
        });
        connect(m_modelo, &DataSetModel::linhaAtualMudou, this, [this](int linha) {
            if (linha >= 0 && dbgTask->currentIndex().row() != linha)
                dbgTask->setCurrentIndex(m_modelo->index(linha, 0));
        });
    }

    auto* edicao = new QGridLayout;
    edicao->addWidget(new QLabel(QStringLiteral("DATA"), this), 0, 0);
    edicao->addWidget(new QLabel(QStringLiteral("DESCRIÇÃO"), this), 0, 1);
    dbeData = new CampoData(this, QStringLiteral("dbeData"));
    dbeData->setToolTip(QStringLiteral("Data da tarefa"));
    cbxDescricao = new QComboBox(this);
    cbxDescricao->setObjectName(QStringLiteral("cbxDescricao"));
    cbxDescricao->setEditable(true);
    cbxDescricao->setInsertPolicy(QComboBox::NoInsert);
    cbxDescricao->addItems(SugestoesTarefa());
    // The same limit that the write at cbxDescricao's handler applies with left(), so typed and
    // saved text agree.
    cbxDescricao->lineEdit()->setMaxLength(kTamanhoDescricaoTarefa);
    dbcConcluida = new QCheckBox(QStringLiteral("Concluída"), this);
    dbcConcluida->setObjectName(QStringLiteral("dbcConcluida"));
    edicao->addWidget(dbeData, 1, 0);
    edicao->addWidget(cbxDescricao, 1, 1);
    edicao->addWidget(dbcConcluida, 1, 2);
    edicao->setColumnStretch(1, 1);
    raiz->addLayout(edicao);
    // The line edit inside the combo is filtered, not the combo, because it is the widget that
    // receives the keys.
    for (QWidget* w : {static_cast<QWidget*>(dbeData), static_cast<QWidget*>(cbxDescricao->lineEdit()),
                       static_cast<QWidget*>(dbcConcluida)})
        w->installEventFilter(this);

    auto* rodape = new QHBoxLayout;
    if (m_ds) {
        navTodo = new NavegadorRegistro(m_ds, NavegadorRegistro::Primeiro | NavegadorRegistro::Anterior |
                                                  NavegadorRegistro::Proximo | NavegadorRegistro::Ultimo,
                                        QString(), this);
        navTodo->setObjectName(QStringLiteral("navTodo"));
        rodape->addWidget(navTodo);
    }
    auto botao = [this, rodape](const QString& nome, const QString& texto, const QString& dica) {
        QPushButton* b = BotaoSemEnter(texto, nome, this, dica);
        rodape->addWidget(b);
        return b;
    };
    bbNovo = botao(QStringLiteral("bbNovo"), QStringLiteral("Novo"), QStringLiteral("Adicionar tarefa"));
    bbConfirma = botao(QStringLiteral("bbConfirma"), QStringLiteral("Confirmar"), QStringLiteral("Confirmar alterações"));
    bbcancela = botao(QStringLiteral("bbcancela"), QStringLiteral("Cancelar"), QStringLiteral("Cancelar alterações"));
    bbExclui = botao(QStringLiteral("bbExclui"), QStringLiteral("Excluir"), QStringLiteral("Excluir tarefa"));
    rodape->addStretch();
    bbFechar = botao(QStringLiteral("bbFechar"), QStringLiteral(" Fechar"), QString());
    raiz->addLayout(rodape);

    connect(bbNovo, &QPushButton::clicked, this, &TTelaTodo::bbNovoClick);
    connect(bbConfirma, &QPushButton::clicked, this, &TTelaTodo::bbConfirmaClick);
    connect(bbcancela, &QPushButton::clicked, this, &TTelaTodo::bbcancelaClick);
    connect(bbExclui, &QPushButton::clicked, this, &TTelaTodo::bbExcluiClick);
    connect(bbFiltrar, &QPushButton::clicked, this, &TTelaTodo::bbFiltrarClick);
    connect(bbFechar, &QPushButton::clicked, this, &TTelaTodo::bbFecharClick);

    // The user's typing reaches the current task; loading the fields from it does not, and the control being
    // typed into is not reloaded meanwhile (a date typed halfway stays as typed).
    connect(dbeData, &CampoDigitado::editado, this, [this] {
        escrever(dbeData, [&] {
            const QDate d = dbeData->data();
            m_ds->FieldByName(kData).setValue(d.isValid() ? QVariant(d) : QVariant());
        });
    });
    // Also fires when carregarCampos sets the text; escrever drops those calls because
    // m_carregando is set then.
    connect(cbxDescricao, &QComboBox::currentTextChanged, this, [this](const QString& texto) {
        escrever(cbxDescricao, [&] { m_ds->FieldByName(kDescricao).setAsString(texto.left(kTamanhoDescricaoTarefa)); });
    });
    // clicked, unlike toggled, comes only from the user, so the setChecked calls in carregarCampos
    // never write back.
    connect(dbcConcluida, &QCheckBox::clicked, this, [this](bool marcada) {
        escrever(dbcConcluida, [&] { m_ds->FieldByName(kChk).setAsString(ValorConcluida(marcada)); });
    });

    if (m_ds) {
        connect(m_ds, &DataSet::aberto, this, &TTelaTodo::dsTodoDataChange);
        connect(m_ds, &DataSet::fechado, this, &TTelaTodo::dsTodoDataChange);
        connect(m_ds, &DataSet::estadoMudou, this, &TTelaTodo::dsTodoDataChange);
        connect(m_ds, &DataSet::linhasBuscadas, this, &TTelaTodo::dsTodoDataChange);
        connect(m_ds, &DataSet::linhaInserida, this, &TTelaTodo::dsTodoDataChange);
        connect(m_ds, &DataSet::linhaRemovida, this, &TTelaTodo::dsTodoDataChange);
        connect(m_ds, &DataSet::linhaAtualMudou, this, &TTelaTodo::dsTodoDataChange);
        // Changes to rows other than the current one do not reload the edit controls.
        connect(m_ds, &DataSet::linhaAlterada, this, [this](int linha) {
            if (linha == m_ds->RecNo())
                dsTodoDataChange();
        });
    }
    // Sets the initial button states and controls, then selects the dataset's current row in the
    // grid.
    dsTodoDataChange();
    if (m_modelo && m_modelo->linhaAtual() >= 0)
        dbgTask->setCurrentIndex(m_modelo->index(m_modelo->linhaAtual(), 0));
}

TTelaTodo::~TTelaTodo() = default;

// m_origem stays set while f writes, so any reload the write causes skips the control being typed
// into. f runs only when editar() manages to put the row in edit.
void TTelaTodo::escrever(QWidget* origem, const std::function<void()>& f)
{
    if (m_carregando)
        return;
    m_origem = origem;
    if (editar())
        ExecutarOperacao(f);
    m_origem = nullptr;
}

// Returns false when there is no active dataset or no row to edit. A row already in edit
// (including a fresh insert) is used as is. Otherwise it returns whether Edit succeeded.
bool TTelaTodo::editar()
{
    if (!m_ds || !m_ds->Active())
        return false;
    if (m_ds->EmEdicao())
        return true;
    if (m_ds->IsEmpty())
        return false;
    return ExecutarOperacao([&] { m_ds->Edit(); });
}

void TTelaTodo::carregarCampos()
{
    m_carregando = true;
    // A pending insert counts as a row even on an empty dataset; with no row the controls are
    // blanked and disabled.
    const bool temLinha = m_ds && m_ds->Active() && (m_ds->EmEdicao() || !m_ds->IsEmpty());
    if (temLinha) {
        const QDate d = m_ds->FieldByName(kData).asDate();
        // A date being typed (or left half typed) stays until it is complete or the edit ends.
        if (m_origem != dbeData && !(dbeData->invalido() && m_ds->EmEdicao()))
            dbeData->definirData(d);
        const QString descricao = m_ds->FieldByName(kDescricao).asString();
        // The description is only set when it differs, so an unchanged text is not written back
        // into the combo.
        if (m_origem != cbxDescricao && cbxDescricao->currentText() != descricao)
            cbxDescricao->setEditText(descricao);
        if (m_origem != dbcConcluida)
            dbcConcluida->setChecked(TarefaConcluida(m_ds->FieldByName(kChk).value()));
    } else {
        dbeData->definirData(QDate());
        cbxDescricao->setEditText(QString());
        dbcConcluida->setChecked(false);
    }
    for (QWidget* w : {static_cast<QWidget*>(dbeData), static_cast<QWidget*>(cbxDescricao), static_cast<QWidget*>(dbcConcluida)})
        w->setEnabled(temLinha);
    m_carregando = false;
}

// Example: dataset active, not editing, empty: Novo on, Excluir, Confirmar and Cancelar off. In
// edit only Confirmar and Cancelar are on.
void TTelaTodo::dsTodoDataChange()
{
    const bool ativo = m_ds && m_ds->Active();
    const bool editando = ativo && m_ds->EmEdicao();
    bbConfirma->setEnabled(editando);
    bbcancela->setEnabled(editando);
    bbNovo->setEnabled(ativo && !editando);
    bbExclui->setEnabled(ativo && !editando && !m_ds->IsEmpty());
    lbQtd->setText(ativo ? QString::number(m_ds->RecordCountBuscado()) : QString());
    if (navTodo)
        navTodo->atualizar();
    carregarCampos();
}

void TTelaTodo::bbNovoClick()
{
    if (!m_ds || !m_ds->Active() || m_ds->EmEdicao())
        return;
    // Refreshes right away so the buttons and blank controls match the new row before focus moves
    // to the description.
    if (ExecutarOperacao([&] { m_ds->Insert(); })) {
        dsTodoDataChange();
        cbxDescricao->setFocus();
    }
}

void TTelaTodo::bbConfirmaClick()
{
    if (!m_ds || !m_ds->EmEdicao())
        return;
    // A date typed halfway or impossible ("31/02/2024") never becomes a saved task; a blank one is the
    // task's own check.
    if (dbeData->invalido()) {
        Msg().erro(TextoDataInvalida());
        dbeData->setFocus();
        return;
    }
    // A field the user emptied is cleared explicitly before validation, which then decides whether
    // a blank date is allowed.
    if (dbeData->digitacao() == Digitacao::Vazia)
        m_ds->FieldByName(kData).clear();
    if (!ValidarTarefa(*m_ds, Msg())) {
        dbeData->setFocus();
        return;
    }
    ExecutarOperacao([&] { m_ds->Post(); });
    dsTodoDataChange();
}

void TTelaTodo::bbcancelaClick()
{
    if (!m_ds || !m_ds->EmEdicao())
        return;
    Mensagem m;
    m.tipo = TipoMensagem::Aviso;
    m.texto = QStringLiteral("Deseja cancelar as alterações?");
    m.destrutiva = true;
    m.legendas = {QStringLiteral("&Sim"), QStringLiteral("&Não")};
    // 0 is the first caption, "&Sim"; any other answer keeps the edit.
    if (Msg().mostrar(m) != 0)
        return;
    ExecutarOperacao([&] { m_ds->Cancel(); });
    dsTodoDataChange();
}

void TTelaTodo::bbExcluiClick()
{
    // Mirrors the Excluir button's enabled rule, so a call made while it should be off does
    // nothing.
    if (!m_ds || !m_ds->Active() || m_ds->EmEdicao() || m_ds->IsEmpty())
        return;
    if (!Msg().perguntaDestrutiva(QStringLiteral("Confirma a exclusão desta tarefa?")))
        return;
    ExecutarOperacao([&] { m_ds->Delete(); });
    dsTodoDataChange();
}

void TTelaTodo::bbFiltrarClick()
{
    // With a data module present m_ds was set in the constructor, so the edit check below has a
    // dataset.
    if (!m_ctx.dm)
        return;
    if (m_ds->EmEdicao()) {
        // Reloading would drop the pending task.
        Msg().aviso(QStringLiteral("Confirme ou cancele as alterações!"));
        bbConfirma->setFocus();
        return;
    }
    const auto p = SelecionarPeriodo(this);
    // A cancelled period leaves the title and the loaded list untouched.
    if (!p)
        return;
    lbTitulo->setText(TituloTarefas(*p));
    ExecutarOperacao([&] { CarregarTarefasDoPeriodo(*m_ctx.dm, *p); });
    dsTodoDataChange();
    // Reloading replaces the rows, so the grid's selection is set again from the model's current
    // row.
    if (m_modelo && m_modelo->linhaAtual() >= 0)
        dbgTask->setCurrentIndex(m_modelo->index(m_modelo->linhaAtual(), 0));
}

void TTelaTodo::bbFecharClick() { close(); }

// Shared by done() and closeEvent, so neither path can drop a row in edit.
bool TTelaTodo::podeFechar()
{
    if (m_ds && m_ds->Active() && m_ds->EmEdicao()) {
        Msg().aviso(QStringLiteral("Confirme ou cancele as alterações!"));
        bbConfirma->setFocus();
        return false;
    }
    return true;
}

// done() covers accept, reject and Esc; m_fechado makes sure the dataset is closed only once,
// whichever path runs first.
void TTelaTodo::done(int r)
{
    if (!podeFechar())
        return;
    if (m_ds && !m_fechado) {
        m_fechado = true;
        m_ds->Close();
    }
    QDialog::done(r);
}

// The window's close button arrives here instead of done(); the base handler runs before the
// dataset is closed.
void TTelaTodo::closeEvent(QCloseEvent* e)
{
    if (!podeFechar()) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
    if (m_ds && !m_fechado) {
        m_fechado = true;
        m_ds->Close();
    }
}

// In the grid, printable keys other than Enter are swallowed, and Enter goes on to the base. In
// the filtered edit controls, Enter moves focus and is swallowed.
bool TTelaTodo::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        if (o == dbgTask) {
            if (!k->text().isEmpty() && k->text().at(0).isPrint() && !enter)
                return true;
        } else if (enter) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}
