/*
 * Builds the installments dialog over the shared tbCobranca. It has a header with the attendance
 * total and the installment counts, a grid coloured through a proxy model, and two fields bound to
 * the selected row. Buttons, keys and a popup menu run the receive, reverse, delete, receipt, QR
 * and Pix operations. Every operation runs through executar, which calls ExecutarOperacao and then
 * recomputes which controls are enabled. The dataset's own signals trigger that same
 * recomputation. Before an operation reads or changes the row, gravarPendente checks the typed
 * date and posts any pending edit. Operations that change the counts then call AtualizarParcelas
 * to rewrite the header.
 */
#include "billing/ui/TTelaReceber.h"
#include "common/ui/MensagensGui.h"
#include "data/ExecutarOperacao.h"
#include "billing/Parcelas.h"
#include "billing/Pix.h"
#include "billing/ui/TTelaRecebeParcela.h"
#include "common/Dinheiro.h"
#include "common/ui/CampoDataHora.h"
#include "common/ui/Vinculo.h"
#include "common/Inifile.h"
#include "common/Mensagens.h"
#include "data/DataSetModel.h"
#include "data/TdmCliente.h"
#include "common/ui/Widgets.h"

#include "billing/TReportRecibo.h"
#include "billing/ui/TTelaQrTexto.h"
#include "common/ui/TTelaQrcode.h"
#include "common/ui/Visualizacao.h"

#include <QAction>
#include <QColor>
#include <QContextMenuEvent>
#include <QDate>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>

namespace {

// Shown by the QR and Pix actions when there is no installment row, because those two actions stay
// enabled even then.
const QString kSemRegistro = QStringLiteral("Não existe registro selecionado para visualização!.");

// The grid's colours and bold columns over the dataset model: overdue light pink, received light green.
class ModeloParcelas : public QIdentityProxyModel {
public:
    // Keeps the DataSetModel so data() can reach its column list and its dataset; rows and columns
    // pass through to the view unchanged.
    ModeloParcelas(DataSetModel* fonte, QObject* pai) : QIdentityProxyModel(pai), m_fonte(fonte) { setSourceModel(fonte); }

    // Only the font and background roles are decided here; every other role, and a background that
    // the switch does not return, comes from the source model.
    QVariant data(const QModelIndex& i, int papel) const override
    {
        if (!i.isValid())
            return {};
        // Bold is chosen by field name rather than column index, so reordering the column list in
        // criarGrade keeps the due date and value bold.
        if (papel == Qt::FontRole) {
            const QString& campo = m_fonte->colunas().value(i.column()).campo;
            if (campo == QLatin1String("DATAVENCTO") || campo == QLatin1String("VALOR")) {
                QFont f;
                f.setBold(true);
                return f;
            }
        }
        if (papel == Qt::BackgroundRole) {
            DataSet* ds = m_fonte->dataset();
            // Both columns are looked up by name on every call. A missing dataset or either
            // missing field gives an empty variant, so the view's default background is used.
            const int venc = ds ? ds->coluna(QStringLiteral("DATAVENCTO")) : -1;
            const int sit = ds ? ds->coluna(QStringLiteral("SITUACAO")) : -1;
            if (venc < 0 || sit < 0)
                return {};
            // CorDaParcela decides from the row's due date and situation against today's date. The
            // date is read at each repaint, so an installment can turn overdue while the dialog is
            // open.
            switch (CorDaParcela(ds->valor(i.row(), venc).toDate(), ds->valor(i.row(), sit).toString(), QDate::currentDate())) {
            case CorParcela::Atrasada: return QColor(255, 215, 225);
            case CorParcela::Recebida: return QColor(230, 240, 230);
            case CorParcela::Padrao: return QColor(Qt::white);
            }
        }
        return QIdentityProxyModel::data(i, papel);
    }

private:
    DataSetModel* m_fonte;
};

// Bold label, optionally enlarged by aumento points; the title passes 6, so a 9-point default font
// becomes 15 points.
QLabel* negrito(const QString& t, QWidget* pai, int aumento = 0)
{
    auto* l = new QLabel(t, pai);
    QFont f = l->font();
    f.setBold(true);
    if (aumento)
        f.setPointSize(f.pointSize() + aumento);
    l->setFont(f);
    return l;
}

} // namespace

// Runs f under ExecutarOperacao, then recomputes the controls' enabled state, so a row moved,
// posted or received inside f is reflected right away.
template <class F>
void TTelaReceber::executar(F&& f)
{
    ExecutarOperacao(std::forward<F>(f));
    dsCobrancaDataChange();
}

// The constructor opens tbCobranca first if it is closed, because the grid model and the bound
// fields built below read it.
TTelaReceber::TTelaReceber(Faturamento& faturamento, QWidget* pai)
    : QDialog(pai), m_fat(faturamento), m_dm(faturamento.dm()), m_vinculo(new Vinculo(this))
{
    setObjectName(QStringLiteral("TelaReceber"));
    setWindowTitle(QStringLiteral("Parcelas"));
    resize(860, 600);
    if (!m_dm.tbCobranca->Active())
        m_dm.tbCobranca->Open();

    // The parts must be built before the menu, because the context-menu connection uses rdgPagtos
    // and dsCobrancaDataChange enables widgets created in all four parts.
    auto* l = new QVBoxLayout(this);
    l->addWidget(criarCabecalho());
    l->addWidget(criarGrade(), 1);
    l->addWidget(criarPagamento());
    l->addWidget(criarRodape());

    // Popup menu and its keys; the window sees them before its controls.
    pmReceber = new QMenu(this);
    // Each action is also added to the window itself, so its function key works while the menu is
    // hidden.
    auto acao = [this](const QString& texto, int tecla, void (TTelaReceber::*f)()) {
        QAction* a = pmReceber->addAction(texto);
        a->setShortcut(QKeySequence(tecla));
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
        connect(a, &QAction::triggered, this, f);
        return a;
    };
    ConfirmarRecebimento1 = acao(QStringLiteral("Confirmar Recebimento"), Qt::Key_F8, &TTelaReceber::ConfirmarRecebimento1Click);
    ImprimirRecibo1 = acao(QStringLiteral("Imprimir Recibo"), Qt::Key_F9, &TTelaReceber::ImprimirRecibo1Click);
    GerarQRCode1 = acao(QStringLiteral("Gerar QRCode"), Qt::Key_F7, &TTelaReceber::GerarQRCode1Click);
    pmReceber->addSeparator();
    GerarPix1 = acao(QStringLiteral("Gerar Pix"), Qt::Key_F6, &TTelaReceber::GerarPix1Click);
    // The grid uses a custom menu request so the click point can be mapped from its viewport to
    // global coordinates.
    rdgPagtos->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(rdgPagtos, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { pmReceber->popup(rdgPagtos->viewport()->mapToGlobal(p)); });

    // Every kind of dataset change re-derives the controls' state. These connections come after
    // the actions exist, because dsCobrancaDataChange dereferences them.
    DataSet* c = m_dm.tbCobranca;
    connect(c, &DataSet::aberto, this, &TTelaReceber::dsCobrancaDataChange);
    connect(c, &DataSet::fechado, this, &TTelaReceber::dsCobrancaDataChange);
    connect(c, &DataSet::estadoMudou, this, &TTelaReceber::dsCobrancaDataChange);
    connect(c, &DataSet::linhaAtualMudou, this, &TTelaReceber::dsCobrancaDataChange);
    connect(c, &DataSet::linhaAlterada, this, &TTelaReceber::dsCobrancaDataChange);
    connect(c, &DataSet::linhaInserida, this, &TTelaReceber::dsCobrancaDataChange);
    connect(c, &DataSet::linhaRemovida, this, &TTelaReceber::dsCobrancaDataChange);

    // Moving to the first row runs under executar, so the controls are refreshed once even when
    // the table is empty and First is skipped.
    executar([this] {
        if (m_dm.tbCobranca->Active() && !m_dm.tbCobranca->IsEmpty())
            m_dm.tbCobranca->First();
    });
    AtualizarParcelas();
    rdgPagtos->setFocus();
}

// lbValor and lbStatus start empty; AtualizarParcelas fills them.
QWidget* TTelaReceber::criarCabecalho()
{
    auto* w = new QWidget(this);
    w->setObjectName(QStringLiteral("pnCabecalho"));
    auto* h = new QHBoxLayout(w);
    lbTitulo = negrito(QStringLiteral("FINANCEIRO"), w, 6);
    lbTitulo->setObjectName(QStringLiteral("lbTitulo"));
    lbValor = negrito(QString(), w, 2);
    lbValor->setObjectName(QStringLiteral("lbValor"));
    lbStatus = negrito(QString(), w, 2);
    lbStatus->setObjectName(QStringLiteral("lbStatus"));
    h->addWidget(lbTitulo);
    h->addStretch();
    h->addWidget(new QLabel(QStringLiteral("Valor"), w));
    h->addWidget(lbValor);
    h->addSpacing(24);
    h->addWidget(new QLabel(QStringLiteral("Status"), w));
    h->addWidget(lbStatus);
    return w;
}

QWidget* TTelaReceber::criarGrade()
{
    gbParcelas = new QGroupBox(QStringLiteral(" Parcelas "), this);
    gbParcelas->setObjectName(QStringLiteral("gbParcelas"));
    rdgPagtos = new QTableView(gbParcelas);
    rdgPagtos->setObjectName(QStringLiteral("rdgPagtos"));
    rdgPagtos->setToolTip(QStringLiteral("Selecione a parcela e clique em Receber\nDuplo Clique para alterar o conteúdo do campo"));
    rdgPagtos->setSelectionBehavior(QAbstractItemView::SelectRows);
    rdgPagtos->setSelectionMode(QAbstractItemView::SingleSelection);
    // The grid itself is read-only; the selected row is edited through the two fields below it.
    rdgPagtos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    rdgPagtos->verticalHeader()->hide();
    // Each entry gives the field, the caption, the width in pixels and an optional format; "data"
    // and "moeda" are the names DataSetModel formats by.
    m_modelo = new DataSetModel(m_dm.tbCobranca,
                                {{QStringLiteral("NUMPARCELA"), QStringLiteral("Parcela"), 60, {}},
                                 {QStringLiteral("ID"), QStringLiteral("Nº Recibo"), 70, {}},
                                 {QStringLiteral("DATAVENCTO"), QStringLiteral("Dt. Vencto"), 90, QStringLiteral("data")},
                                 {QStringLiteral("DATARECBTO"), QStringLiteral("Dt.Pagto"), 90, QStringLiteral("data")},
                                 {QStringLiteral("VALOR"), QStringLiteral("Valor"), 90, QStringLiteral("moeda")},
                                 {QStringLiteral("VALORPAGO"), QStringLiteral("Vlr.Pago"), 90, QStringLiteral("moeda")},
                                 {QStringLiteral("SITUACAO"), QStringLiteral("Situação"), 100, {}},
                                 {QStringLiteral("REFERENTE"), QStringLiteral("Referente"), 180, {}}},
                                this);
    // The view shows the colouring proxy. Indexes on the proxy have the same row numbers as
    // m_modelo, so linhaAtual and definirLinhaAtual can be compared with view rows directly.
    rdgPagtos->setModel(new ModeloParcelas(m_modelo, this));
    // Column i of the model is entry i of the column list, so the widths are taken in order.
    for (int i = 0; i < m_modelo->columnCount(); ++i)
        rdgPagtos->setColumnWidth(i, m_modelo->colunas()[i].largura);
    rdgPagtos->horizontalHeader()->setStretchLastSection(true);
    // This sync runs in both directions: a view row change moves the dataset, and a dataset row
    // change moves the view through seguir. The row-equality guards on each side stop the two from
    // echoing each other.
    connect(rdgPagtos->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& atual) {
        if (atual.isValid() && atual.row() != m_modelo->linhaAtual())
            executar([&] { m_modelo->definirLinhaAtual(atual.row()); });
    });
    // A negative row means the dataset has no current row; the view is then left as it is.
    auto seguir = [this](int linha) {
        if (linha >= 0 && rdgPagtos->currentIndex().row() != linha)
            rdgPagtos->setCurrentIndex(rdgPagtos->model()->index(linha, 0));
    };
    connect(m_modelo, &DataSetModel::linhaAtualMudou, this, seguir);
    connect(rdgPagtos, &QAbstractItemView::doubleClicked, this, [this] { ConfirmarRecebimento1Click(); });
    auto* v = new QVBoxLayout(gbParcelas);
    v->addWidget(rdgPagtos);
    return gbParcelas;
}

QWidget* TTelaReceber::criarPagamento()
{
    auto* w = new QWidget(this);
    auto* g = new QGridLayout(w);
    g->setContentsMargins(0, 0, 0, 0);
    g->addWidget(negrito(QStringLiteral("Informações do Pagamento"), w), 0, 0, 1, 3);
    auto* dica = new QLabel(QStringLiteral("Selecione  a parcela e clique em Receber"), w);
    dica->setObjectName(QStringLiteral("lbDica"));
    g->addWidget(dica, 1, 0, 1, 3);

    // The date field and the reference field below are bound to DATARECBTO and REFERENTE of the
    // current row, so typing edits the dataset row.
    dbeDataRecbto = new CampoData(w, QStringLiteral("dbeDataRecbto"));
    dbeReferente = new QLineEdit(w);
    dbeReferente->setObjectName(QStringLiteral("dbeReferente"));
    g->addWidget(new QLabel(QStringLiteral("Data Recebimento"), w), 2, 0);
    auto* lbRef = new QHBoxLayout;
    lbRef->addWidget(new QLabel(QStringLiteral("Referência"), w));
    auto* opcional = new QLabel(QStringLiteral("(opcional)"), w);
    opcional->setEnabled(false);
    lbRef->addWidget(opcional);
    lbRef->addStretch();
    g->addLayout(lbRef, 2, 1);
    g->addWidget(dbeDataRecbto, 3, 0);
    g->addWidget(dbeReferente, 3, 1);
    g->setColumnStretch(1, 1);

    DataSet* c = m_dm.tbCobranca;
    m_vinculo->ligar(dbeDataRecbto, c, QStringLiteral("DATARECBTO"));
    m_vinculo->ligar(dbeReferente, c, QStringLiteral("REFERENTE"), Caixa::Normal, 100);

    auto* h = new QHBoxLayout;
    agbEstornar = BotaoDestrutivo(QStringLiteral("Estornar"), "agbEstornar", w);
    agbReceber = Botao(QStringLiteral("Receber"), "agbReceber", w);
    // Enter on the screen receives (or says the installment is already received); it never reverses.
    agbReceber->setDefault(true);
    h->addWidget(agbEstornar);
    h->addWidget(agbReceber);
    h->addSpacing(16);
    // Index i feeds both PassoNavegador(i) and passos[i], so the button array and the step array
    // must stay in the same order.
    QToolButton** nav[] = {&sbPrimeiro, &sbAnterior, &sbProximo, &sbUltimo};
    const std::function<void()> passos[] = {[c] { c->First(); }, [c] { c->Prior(); }, [c] { c->Next(); }, [c] { c->Last(); }};
    for (int i = 0; i < 4; ++i) {
        auto* b = new QToolButton(w);
        BotaoNavegador(b, PassoNavegador(i));
        *nav[i] = b;
        h->addWidget(b);
        // Each button copies its step into the lambda; the step runs under executar so the
        // controls follow the new row.
        connect(b, &QToolButton::clicked, this, [this, f = passos[i]] { executar(f); });
    }
    h->addStretch();
    agbExcluiCob = BotaoDestrutivo(QStringLiteral("Excluir"), "agbExcluiCob", w, QStringLiteral("Excluir registro selecionado"));
    h->addWidget(agbExcluiCob);
    g->addLayout(h, 3, 2);

    connect(agbEstornar, &QPushButton::clicked, this, &TTelaReceber::agbEstornarClick);
    connect(agbReceber, &QPushButton::clicked, this, &TTelaReceber::ConfirmarRecebimento1Click);
    connect(agbExcluiCob, &QPushButton::clicked, this, &TTelaReceber::agbExcluiCobClick);
    return w;
}

QWidget* TTelaReceber::criarRodape()
{
    auto* w = new QWidget(this);
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    // The legend is only text; the keys themselves are the action shortcuts set in the
    // constructor, and Esc is QDialog's reject.
    const std::pair<const char*, const char*> legenda[] = {{"F9", "Recibo"}, {"F8", "Receber"}, {"ESC", "Fechar"},
                                                            {"F7", "QRCode"}, {"F6", "Pix"}};
    for (const auto& [tecla, texto] : legenda) {
        h->addWidget(negrito(QString::fromLatin1(tecla), w));
        h->addWidget(new QLabel(QString::fromUtf8(texto), w));
        h->addSpacing(10);
    }
    h->addStretch();
    bbImprimir = Botao(QStringLiteral("Imprimir"), "bbImprimir", w);
    bbImprimir->setToolTip(QStringLiteral("Imprimir Recibo"));
    bbPix = Botao(QStringLiteral("Pix"), "bbPix", w);
    bbPix->setToolTip(QStringLiteral("Cobrança Pix da parcela em aberto"));
    bbFechar = Botao(QStringLiteral("Fechar"), "bbFechar", w);
    // Turning off auto-default keeps Enter on agbReceber even when a footer button has focus.
    for (QPushButton* b : {bbImprimir, bbPix, bbFechar}) {
        b->setAutoDefault(false);
        h->addWidget(b);
    }
    connect(bbImprimir, &QPushButton::clicked, this, &TTelaReceber::ImprimirRecibo1Click);
    connect(bbPix, &QPushButton::clicked, this, &TTelaReceber::GerarPix1Click);
    connect(bbFechar, &QPushButton::clicked, this, &TTelaReceber::bbCancelarClick);
    return w;
}

// An inserted row being edited counts as an installment before it is posted, so the fields stay
// enabled while it is filled in.
bool TTelaReceber::temParcela() const
{
    DataSet* c = m_dm.tbCobranca;
    return c->Active() && (c->EmEdicao() || !c->IsEmpty());
}

// When conferirDigitacao fails, Abort leaves before the post; done() catches that as Abortar.
void TTelaReceber::gravarPendente()
{
    // A payment date typed halfway is said and nothing runs on the old one.
    if (!m_vinculo->conferirDigitacao(m_dm.tbCobranca))
        Abort();
    // Posting only in edit state makes this a no-op when nothing was typed.
    if (m_dm.tbCobranca->Active() && m_dm.tbCobranca->EmEdicao())
        m_dm.tbCobranca->Post();
}

void TTelaReceber::dsCobrancaDataChange()
{
    const bool tem = temParcela();
    for (QWidget* w : {static_cast<QWidget*>(dbeDataRecbto), static_cast<QWidget*>(dbeReferente),
                       static_cast<QWidget*>(agbReceber), static_cast<QWidget*>(agbEstornar),
                       static_cast<QWidget*>(agbExcluiCob), static_cast<QWidget*>(bbImprimir)})
        w->setEnabled(tem);
    for (QToolButton* b : {sbPrimeiro, sbAnterior, sbProximo, sbUltimo})
        b->setEnabled(tem);
    ConfirmarRecebimento1->setEnabled(true);   // with no installment it says so
    ImprimirRecibo1->setEnabled(tem);
    // Pix starts off and is turned on only for a readable row that is not received.
    bool aberta = false;
    if (tem) {
        try {
            aberta = !ParcelaRecebida(m_dm.tbCobranca->FieldByName(QStringLiteral("SITUACAO")).asString());
        } catch (const ErroBanco&) {
            // State unreadable: Pix stays off until the row reads again.
        }
    }
    GerarQRCode1->setEnabled(true);   // with no installment it says so
    GerarPix1->setEnabled(aberta);
    bbPix->setEnabled(aberta);
}

// The counts come from Faturamento; the total is VALORTOTAL2 of the current tbContato row.
void TTelaReceber::AtualizarParcelas()
{
    const ContagemParcelas n = m_fat.AtualizarParcelas();
    lbStatus->setText(QStringLiteral("Pendentes: %1 | Recebidas: %2").arg(n.pendentes()).arg(n.recebidas));
    QVariant total;
    try {
        DataSet* a = m_dm.tbContato;
        if (a->Active() && (a->EmEdicao() || !a->IsEmpty()))
            total = a->FieldByName(QStringLiteral("VALORTOTAL2")).value();
    } catch (const ErroBanco&) {
        // Display only: zero until the row reads again.
    }
    // A null total, because there is no contact row or it could not be read, is shown as a
    // formatted zero.
    lbValor->setText(DataSetModel::formatar(total.isNull() ? QVariant(0.0) : total, QStringLiteral("moeda")));
}

// Both lambdas run synchronously inside executar, so capturing the local recebida by reference is
// valid.
void TTelaReceber::ConfirmarRecebimento1Click()
{
    bool recebida = false;
    executar([&] {
        gravarPendente();
        // When IniciarRecebimento refuses, no dialog is opened, but the cleanup step below still
        // runs.
        if (!m_fat.IniciarRecebimento())
            return;
        // This is a modal stack dialog; Accepted means the core took the date, method and amount.
        TTelaRecebeParcela d(m_fat, this);
        recebida = d.exec() == QDialog::Accepted;
    });
    // A payment left half-done (the dialog went away by other means) is not kept.
    executar([this] {
        if (m_dm.tbCobranca->Active() && m_dm.tbCobranca->EmEdicao())
            m_fat.CancelarRecebimento();
    });
    AtualizarParcelas();
    if (recebida)
        NotificarBreve(QStringLiteral("Parcela recebida com sucesso!"));
}

// The pending edit is posted before reversing, so Estornar sees what was typed in the fields.
void TTelaReceber::agbEstornarClick()
{
    bool estornada = false;
    executar([&] {
        gravarPendente();
        estornada = m_fat.Estornar();
    });
    AtualizarParcelas();
    if (estornada)
        NotificarBreve(QStringLiteral("Recebimento cancelado!"));
}

// No pending post is done here before ExcluirParcela, and the header is recounted afterwards.
void TTelaReceber::agbExcluiCobClick()
{
    executar([this] { m_fat.ExcluirParcela(); });
    AtualizarParcelas();
}

// With no row this returns silently; the action is disabled in that case anyway.
void TTelaReceber::ImprimirRecibo1Click()
{
    executar([this] {
        if (!temParcela())
            return;
        gravarPendente();
        DataSet* c = m_dm.tbCobranca;
        const QString situacao = c->FieldByName(QStringLiteral("SITUACAO")).asString();
        // Only the pending situation asks for confirmation; any other non-received situation
        // prints without asking.
        if (situacao == kParcelaPendente && !Msg().pergunta(QStringLiteral("A parcela não foi recebida!\rConfirma a emissão do recibo?")))
            return;
        DadosRecibo d = ReciboDaParcelaAtual(m_dm);
        // A receipt for an installment that is not received carries the Pix charge for its value
        // in cents and its charge identifier.
        if (!ParcelaRecebida(situacao))
            d.pix = PixDaParcela(CentavosDe(c->FieldByName(QStringLiteral("VALOR")).asFloat()),
                                 c->FieldByName(QStringLiteral("GUID_COBRANCA")).asString());
        TReportRecibo r(d);
        VisualizarImpressao(r, this);
    });
}

void TTelaReceber::GerarQRCode1Click()
{
    executar([this] {
        if (!temParcela()) {
            Msg().erro(kSemRegistro);
            return;
        }
        gravarPendente();
        const QString linha = LinhaQrParcelaAtual(m_dm);
        MostrarQrcode(QStringLiteral("QRCode"), linha, this);
    });
}

// A received installment returns silently, because its action and button are disabled anyway; an
// empty charge means no Pix key is set.
void TTelaReceber::GerarPix1Click()
{
    executar([this] {
        if (!temParcela()) {
            Msg().erro(kSemRegistro);
            return;
        }
        gravarPendente();
        DataSet* c = m_dm.tbCobranca;
        if (ParcelaRecebida(c->FieldByName(QStringLiteral("SITUACAO")).asString()))
            return;
        const QString pix = PixDaParcela(CentavosDe(c->FieldByName(QStringLiteral("VALOR")).asFloat()),
                                         c->FieldByName(QStringLiteral("GUID_COBRANCA")).asString());
        if (pix.isEmpty()) {
            Msg().aviso(QStringLiteral("Chave Pix não configurada.\rInforme a chave no Perfil de Usuário."));
            return;
        }
        MostrarQrTexto(QStringLiteral("Pix"), pix, this);
    });
}

// Right-clicking anywhere on the dialog outside the grid shows the same menu.
void TTelaReceber::contextMenuEvent(QContextMenuEvent* e)
{
    pmReceber->popup(e->globalPos());
}

// Every way of closing passes through here: Fechar, Esc, accept and reject. A check failure or a
// database error cancels the edit instead, so the dialog still closes.
void TTelaReceber::done(int r)
{
    // What was typed into the two fields is kept, as moving to another installment would keep it.
    try {
        gravarPendente();
    } catch (const Abortar&) {
        m_dm.tbCobranca->Cancel();
    } catch (const ErroBanco& e) {
        Msg().erro(e.mensagem);
        m_dm.tbCobranca->Cancel();
    }
    QDialog::done(r);
}
