/*
 * The client registration dialog has three tabs: client data, additional data and attendances.
 * Their controls are bound column by column to the client and attendance datasets of the data
 * module. Record work is handed to CadastroCliente and billing to Faturamento. Most operations go
 * through executar, which runs them under ExecutarOperacao and then recomputes both button sets.
 * Those two refreshes, also driven by the datasets' own signals, keep the enabled states in step
 * with the dataset states. The constructor must build the tabs before vincular, and vincular
 * before the installment-count connection. Printing, closing and the screens opened from here
 * refuse while the client or attendance dataset has a pending edit. The CEP look-up runs
 * asynchronously, and its answer touches only the row that asked for it.
 */
#include "clients/ui/TTelaCadastro.h"
#include "common/ui/CampoDataHora.h"
#include "data/ExecutarOperacao.h"
#include "billing/Parcelas.h"
#include "billing/ui/TTelaGerarParcela.h"
#include "billing/ui/TTelaReceber.h"
#include "common/SelecaoImpressao.h"
#include "common/ui/TTelaImprimir.h"
#include "clients/ImpressosCliente.h"
#include "contracts/Contratos.h"
#include "common/Cep.h"
#include "clients/ui/QrcodeCliente.h"
#include "common/ui/Vinculo.h"
#include "common/Configuracoes.h"
#include "common/FuncoesSistema.h"
#include "common/ui/EstadoJanela.h"
#include "common/ui/Widgets.h"
#include "common/Inifile.h"
#include "common/Mensagens.h"
#include "data/DataSetModel.h"
#include "data/TdmCliente.h"
#include "common/ui/Visualizacao.h"

#if __has_include("clients/ui/TTelaTabelaCheck.h")
#include "clients/ui/TTelaTabelaCheck.h"
// Defined only when the item picker header is found. agbIncluirClick opens the picker under this
// flag; without it the click stops after PrepararItens.
#define VELORA_TEM_TABELACHECK 1
#endif

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

// Maximised or not, and the size of a window not maximised.
const EstadoJanela kJanela{QStringLiteral("TelaCadastro"), QSize(400, 300)};

// Builds a QStringList from UTF-8 literals, so the accented captions below keep their letters.
QStringList L(std::initializer_list<const char*> itens)
{
    QStringList r;
    for (const char* i : itens)
        r << QString::fromUtf8(i);
    return r;
}

// Each pair of lists feeds one combo: the person list, or the company list once aplicarTipoPessoa
// sees "JURÍDICA". The company lists reuse the same columns. For example, ESTADOCIVIL holds a
// region and PERSONALIDADE an employee band for a company.
const QStringList kRendaPessoa = L({"A. Acima 20 SM", "B. 10 a 20 SM", "C. 4 a 10 SM", "D. 2 a 4 SM", "E. Até 2 SM"});
const QStringList kRendaEmpresa = L({"< 60.000", "+ 100.000", "+ 500.000", "+ 1.000.000", "+ 5.000.000"});
const QStringList kEscolaridadePessoa = L({"Fundamental", "Médio", "Técnico", "Superior", "MBA", "Pós-Graduação", "Mestrado", "Doutorado"});
const QStringList kEscolaridadeEmpresa = L({"MEI", "Microempresa", "Pequeno Porte", "Médio Porte", "Grande Porte", "Associação", "Pública"});
const QStringList kEstadoCivilPessoa = L({"Solteiro", "Casado", "Separado", "Divorciado", "Viúvo", "Marital", "Outros"});
const QStringList kEstadoCivilEmpresa = L({"Sudeste", "Sul", "Norte", "Nordeste", "Centro-Oeste"});
const QStringList kPersonalidadePessoa = L({"Educado", "Agressivo", "Conservador", "Arrojado", "Discreto", "Expansivo", "Tímido",
                                            "Descontraído", "Seguro", "Inseguro"});
const QStringList kPersonalidadeEmpresa = L({"0 - 10", "10 - 50", "50 - 100", "> 100", "> 500", "> 1000"});
const QStringList kDocTipoPessoa = L({"Identidade", "Passaporte", "Carteira de Trabalho", "CNH", "Cart. Profissional", "Cert. Reservista"});
const QStringList kDocTipoEmpresa = L({"Contrato", "Estatuto", "Registro de Firma", "Inscrição Estadual", "Insc. Municipal"});
const QStringList kEmissorPessoa = L({"SSP", "DETRAN", "Polícia Federal", "Gov. Estadual", "Gov. Federal", "Entidade Classe"});
const QStringList kEmissorEmpresa = L({"Junta Comercial", "Cartório de Registro", "Prefeitura", "Gov. Estadual"});

// A single-choice list dialog; with a search function the list follows what is typed in its filter box.
class TEscolhaLista : public QDialog {
public:
    // With a search function, a filter box is added. Each keystroke restarts a 200 ms single-shot
    // timer, so the search runs only once typing pauses, with the box's text at that moment. The
    // final preencher fills the list once with an empty filter before the dialog opens.
    TEscolhaLista(const QString& titulo, const QStringList& fixos, int largura, int altura, int fonte, QWidget* pai,
                  std::function<QStringList(const QString&)> buscar = {})
        : QDialog(pai), m_fixos(fixos), m_buscar(std::move(buscar))
    {
        setObjectName(QStringLiteral("TEscolhaLista"));
        setWindowTitle(titulo);
        resize(largura, altura);
        auto* l = new QVBoxLayout(this);
        if (m_buscar) {
            edtFiltro = new QLineEdit(this);
            edtFiltro->setObjectName(QStringLiteral("edtFiltro"));
            edtFiltro->setPlaceholderText(QStringLiteral("Digite para filtrar..."));
            l->addWidget(edtFiltro);
            m_espera.setSingleShot(true);
            m_espera.setInterval(200);
            // Restarting the timer drops the wait of the previous keystroke. Typing "sil" quickly
            // therefore gives one search for "sil", not three.
            connect(edtFiltro, &QLineEdit::textChanged, this, [this] { m_espera.start(); });
            connect(&m_espera, &QTimer::timeout, this, [this] { preencher(edtFiltro->text()); });
        }
        lista = new QListWidget(this);
        QFont f = lista->font();
        f.setPointSize(fonte);
        lista->setFont(f);
        l->addWidget(lista);
        auto* bb = new QDialogButtonBox(this);
        bb->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
        bb->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
        l->addWidget(bb);
        connect(bb, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(bb, &QDialogButtonBox::rejected, this, &QDialog::reject);
        connect(lista, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
        preencher(QString());
    }
    // Fixed items are filtered here by a case-insensitive substring test: a filter "ab" keeps both
    // "Abc" and "cAB". The search function's results are appended as returned, so it applies the
    // filter itself. The list is rebuilt from scratch on each call.
    void preencher(const QString& filtro)
    {
        lista->clear();
        for (const QString& s : m_fixos)
            if (filtro.isEmpty() || s.contains(filtro, Qt::CaseInsensitive))
                lista->addItem(s);
        if (m_buscar)
            lista->addItems(m_buscar(filtro));
        // The first row becomes current, so OK without a click returns it. An empty list leaves no
        // current item.
        if (lista->count() > 0)
            lista->setCurrentRow(0);
    }
    // Empty text when no item is current. The callers test for that before using the choice.
    QString escolhido() const { return lista->currentItem() ? lista->currentItem()->text() : QString(); }
    QLineEdit* edtFiltro = nullptr;
    QListWidget* lista;

private:
    QStringList m_fixos;
    std::function<QStringList(const QString&)> m_buscar;
    QTimer m_espera;
};

// A combo filled with the given items, parented to `pai`.
QComboBox* lista(const QStringList& itens, QWidget* pai)
{
    auto* c = new QComboBox(pai);
    c->addItems(itens);
    return c;
}

// The blocker keeps the combo from emitting change signals while its items are cleared and
// refilled. The stored value is shown again afterwards by the binding's refresh in
// aplicarTipoPessoa.
void trocarItens(QComboBox* c, const QStringList& itens)
{
    const QSignalBlocker b(c);
    c->clear();
    c->addItems(itens);
}

} // namespace

// Runs the operation through ExecutarOperacao, then refreshes the client and the attendance
// buttons. The refreshes run after every operation passed here, whatever the operation did to the
// datasets.
template <class F>
void TTelaCadastro::executar(F&& f)
{
    ExecutarOperacao(std::forward<F>(f));
    dsCadastroDataChange();
    dsContatoDataChange();
}

// Builds the dialog around the data module in the context. The order matters: the cadastro
// objects, then the data, then the tabs, then the binding, then the signal connections, and
// finally the first refresh of both button sets.
TTelaCadastro::TTelaCadastro(const ContextoTela& contexto, QWidget* pai)
    : QDialog(pai), m_ctx(contexto), m_dm(contexto.dm), m_vinculo(new Vinculo(this))
{
    setObjectName(QStringLiteral("TelaCadastro"));
    setWindowTitle(QStringLiteral("Cliente"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowCloseButtonHint);
    resize(894, 621);
    // Thrown before any widget exists, so the caller gets ErroBanco and no half-built dialog.
    if (!m_dm)
        throw ErroBanco(QStringLiteral("O banco de dados não está aberto."));
    // Faturamento is built on the CadastroCliente object, so m_cad must exist first. Both
    // callbacks capture `this` and reach m_fat and the binding when the cadastro calls them.
    m_cad = std::make_unique<CadastroCliente>(*m_dm);
    m_fat = std::make_unique<Faturamento>(*m_cad);
    m_cad->gerarParcelas = [this](TdmCliente&) { m_fat->GerarParcelas(); };
    // Lets the cadastro ask the binding to check what is typed in the controls of a dataset before
    // it goes on.
    m_cad->digitacaoAceita = [this](DataSet* ds) { return m_vinculo->conferirDigitacao(ds); };

    // Opens the client data, passing the IdCliente argument of the context.
    AbrirDadosCadastro(*m_dm, m_ctx.argumentos.value(Argumento::IdCliente));

    auto* l = new QVBoxLayout(this);
    pcCadastro = new QTabWidget(this);
    pcCadastro->setObjectName(QStringLiteral("pcCadastro"));
    // The tab indices are used throughout: 0 is client data, 1 additional data, 2 attendances.
    // irPara, teclaFuncao and the QR button's visibility all rely on this order.
    pcCadastro->addTab(criarAba1(), QStringLiteral(" Cadastro  (F5) "));
    pcCadastro->addTab(criarAba2(), QStringLiteral(" Dados Adicionais  (F6) "));
    pcCadastro->addTab(criarAba3(), QStringLiteral(" Atendimentos (F7) "));
    l->addWidget(pcCadastro);

    auto* rodape = new QHBoxLayout;
    bbImprimir = Botao(QStringLiteral("Imprimir"), "bbImprimir", this);
    bbQrcode = Botao(QStringLiteral("QR Code"), "bbQrcode", this);
    agbAnexos = Botao(QStringLiteral("Anexos..."), "agbAnexos", this);
    agbContratos = Botao(QStringLiteral("Contratos"), "agbContratos", this);
    bbFechar = Botao(QStringLiteral("Fechar"), "bbFechar", this);
    lbAnexos = new QLabel(this);
    lbAnexos->setObjectName(QStringLiteral("lbAnexos"));
    // Live when the navigation offers the contract emission.
    agbContratos->setEnabled(TelaDisponivel(m_ctx, Tela::EmiteContrato));
    // The tooltip follows the enabled state fixed just above: a description when the screen is
    // available, the unavailability text otherwise.
    agbContratos->setToolTip(agbContratos->isEnabled() ? QStringLiteral("Emitir contrato (pré-cadastrado)") : TextoTelaIndisponivel());
    for (QWidget* w : {static_cast<QWidget*>(lbAnexos)})
        rodape->addWidget(w);
    rodape->addStretch();
    for (QPushButton* b : {bbImprimir, bbQrcode, agbAnexos, agbContratos, bbFechar})
        rodape->addWidget(b);
    l->addLayout(rodape);
    connect(bbFechar, &QPushButton::clicked, this, &QDialog::reject);
    connect(agbAnexos, &QPushButton::clicked, this, &TTelaCadastro::agbAnexosClick);
    connect(agbContratos, &QPushButton::clicked, this, &TTelaCadastro::agbContratosClick);
    connect(bbImprimir, &QPushButton::clicked, this, &TTelaCadastro::bbImprimirClick);
    // This client alone: no stepping through a list.
    connect(bbQrcode, &QPushButton::clicked, this, [this] {
        // Gets no further while CadastroCliente reports pending changes. The row is then shown
        // without stepping, as the existing note says.
        if (!m_cad->SemAlteracoesPendentes())
            return;
        MostrarQrcodeCliente(*m_dm->tbCliente, this);
    });
    // The QR button is hidden while the attendances tab (index 2) is current, and shown on the
    // other two.
    connect(pcCadastro, &QTabWidget::currentChanged, this, [this](int i) { bbQrcode->setVisible(i != 2); });

    // Window menu and its keys; the window sees them before its controls.
    pmCadastro = new QMenu(this);
    // Each entry pairs a menu caption with its function key. The action is added to the window as
    // well as the menu, so its key works with the menu closed.
    const std::pair<const char*, int> entradas[] = {{"Novo Cadastro", Qt::Key_F3},    {"Novo Atendimento", Qt::Key_F4},
                                                     {"Cadastro", Qt::Key_F5},         {"Dados Adicionais", Qt::Key_F6},
                                                     {"Atendimento", Qt::Key_F7},      {"Financeiro", Qt::Key_F8},
                                                     {"Selecionar Descrição", Qt::Key_F9}};
    for (const auto& [texto, tecla] : entradas) {
        QAction* a = pmCadastro->addAction(QString::fromUtf8(texto));
        a->setShortcut(QKeySequence(tecla));
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
        // A copy of the key for the lambda. Structured bindings cannot be captured by a lambda
        // before C++20.
        const int t = tecla;
        connect(a, &QAction::triggered, this, [this, t] { teclaFuncao(t); });
    }

    // The attendant and group combos get their items before vincular ties them to their columns.
    carregarListas();
    vincular();
    // After the binding: the count is in the row when the period rule looks at it.
    connect(dbeParcelas, &QSpinBox::valueChanged, this, &TTelaCadastro::dbaseParcTotalChange);
    connect(agbGerar, &QPushButton::clicked, this, &TTelaCadastro::agbGerarClick);
    connect(agbReceber, &QPushButton::clicked, this, &TTelaCadastro::agbReceberClick);
    // "Próx.Atend": a series of scheduled attendances for this client, once the client itself is saved.
    const auto agbProxAtendClick = [this] {
        // Generating attendances needs a saved client. A client row being edited sends the user to
        // its Confirmar button on the first tab.
        if (m_dm->tbCliente->EmEdicao()) {
            Msg().aviso(QStringLiteral("Confirme ou cancele as alterações antes de gerar os atendimentos!"));
            pcCadastro->setCurrentIndex(0);
            bbConfirmaCad[0]->setFocus();
            return;
        }
        if (!m_cad->SemAlteracoesPendentes())
            return;
        // After the screen returns, the attendance refresh redraws the counters and buttons for
        // the attendances it may have added.
        AbrirTela(m_ctx, Tela::GeraAtendimentos, {}, this);
        dsContatoDataChange();
    };
    connect(agbProxAtend, &QPushButton::clicked, this, agbProxAtendClick);
    agbProxAtend->setToolTip(QStringLiteral("Programar Próximo Atendimento"));
    // The installments of a billed attendance; nothing for one without.
    connect(rdgAtendimentos, &QTableView::doubleClicked, this, [this] {
        // Read inside executar, so a database error goes through ExecutarOperacao and leaves
        // `faturado` false. The double click then does nothing.
        bool faturado = false;
        executar([&] { faturado = m_fat->Faturado(); });
        if (faturado)
            agbReceberClick();
    });
    // After the binding's own key filters: the filter installed last sees the keys first.
    for (QWidget* w : {static_cast<QWidget*>(dbeNomeCliente), static_cast<QWidget*>(dbeCEP), static_cast<QWidget*>(dbeIndicacao)})
        w->installEventFilter(this);
    pcCadastro->setCurrentIndex(0);
    // Checked once: the window keeps the state it opened with.
    m_internet = InternetConectada();
    // The CEP button is enabled from the connection state read when the window opened.
    // cepConcluido restores the same state after each look-up.
    botaoBuscaCEP->setEnabled(m_internet);

    // Captions of the three free fields come from the keys edtCampo1 to edtCampo3 of the Config
    // section. With edtCampo2 unset, the second caption reads "Campo Livre (2)".
    for (int i = 1; i <= 3; ++i) {
        const QString r = LerIni(kFenlor, QStringLiteral("Config"), QStringLiteral("edtCampo%1").arg(i));
        QLabel* lb = i == 1 ? lbCampo1 : i == 2 ? lbCampo2 : lbCampo3;
        lb->setText(r.isEmpty() ? QStringLiteral("Campo Livre (%1)").arg(i) : r);
    }

    // State, current-row and open signals of the client set all redraw the client buttons. A
    // changed row re-applies the person or company captions.
    connect(m_dm->tbCliente, &DataSet::estadoMudou, this, &TTelaCadastro::dsCadastroDataChange);
    connect(m_dm->tbCliente, &DataSet::linhaAtualMudou, this, &TTelaCadastro::dsCadastroDataChange);
    connect(m_dm->tbCliente, &DataSet::aberto, this, &TTelaCadastro::dsCadastroDataChange);
    connect(m_dm->tbCliente, &DataSet::linhaAlterada, this, [this] { aplicarTipoPessoa(); });
    // The attendance, item and billing sets share one refresh. Rows removed or inserted count too,
    // because the counters and the billed state depend on them.
    for (DataSet* ds : {m_dm->tbContato, m_dm->tbContatoItem, m_dm->tbCobranca}) {
        connect(ds, &DataSet::estadoMudou, this, &TTelaCadastro::dsContatoDataChange);
        connect(ds, &DataSet::linhaAtualMudou, this, &TTelaCadastro::dsContatoDataChange);
        connect(ds, &DataSet::aberto, this, &TTelaCadastro::dsContatoDataChange);
        connect(ds, &DataSet::linhaRemovida, this, &TTelaCadastro::dsContatoDataChange);
        connect(ds, &DataSet::linhaInserida, this, &TTelaCadastro::dsContatoDataChange);
    }
    // Reopening the attachment set redraws the attachment count in the footer.
    connect(m_dm->tbAnexo, &DataSet::aberto, this, &TTelaCadastro::dsCadastroDataChange);
    // The first redraw, before any dataset signal has fired.
    dsCadastroDataChange();
    dsContatoDataChange();

    // The navigation's current caption is kept so done can put it back when the window closes.
    if (Navegacao* n = m_ctx.navegacao) {
        m_legendaPrincipal = n->tela();
        n->definirTela(QStringLiteral("Cadastro de Clientes"));
    }
    LerEstadoJanela(this, kJanela);
    // Opened on one attendance (from the agenda): that one is the current one, on the attendances tab.
    if (const int idAtendimento = m_ctx.argumentos.value(Argumento::IdAtendimento).toInt(); idAtendimento > 0) {
        // The Locate runs inside executar, so a failed search is reported there and both button
        // sets follow the row it lands on.
        executar([&] { m_dm->tbContato->Locate(QStringLiteral("ID"), idAtendimento); });
        pcCadastro->setCurrentIndex(2);
    }
}

TTelaCadastro::~TTelaCadastro()
{
    // Asks a look-up in progress to stop before the window goes away. done does the same on a
    // normal close.
    if (m_cep)
        m_cep->Cancelar();
}

// True only while a look-up object exists and reports it is still running. botaoBuscaCEPClick uses
// it to ignore a second click.
bool TTelaCadastro::buscandoCep() const { return m_cep && m_cep->EmAndamento(); }

// The client navigator and record buttons for tab `aba` (0 or 1). Each tab gets its own set, kept
// in the bbNovoCad, bbConfirmaCad, bbCancelaCad and bbExcluiCad arrays. Both sets are connected to
// the same slots.
QWidget* TTelaCadastro::criarBotoesCliente(int aba)
{
    auto* w = new QWidget;
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    DataSet* c = m_dm->tbCliente;
    const std::pair<const char*, std::function<void()>> nav[] = {
        {"|<", [c] { c->First(); }}, {"<", [c] { c->Prior(); }}, {">", [c] { c->Next(); }}, {">|", [c] { c->Last(); }},
        {"Atualizar", [c] { c->Refresh(); }}};
    int passo = 0;
    for (const auto& [t, f] : nav) {
        auto* b = new QToolButton(w);
        b->setText(QString::fromUtf8(t));
        // `passo` counts only the buttons given a navigator step. Buttons past
        // PassoNavegador::Ultimo keep just their text.
        if (passo <= int(PassoNavegador::Ultimo))
            BotaoNavegador(b, PassoNavegador(passo++));
        // The "navegador" mark is what dsCadastroDataChange looks for when it disables moving
        // while a row is pending.
        b->setProperty("navegador", true);
        h->addWidget(b);
        // `f` is copied into the lambda because the `nav` array is gone once this function
        // returns. The move itself goes through NavegarCliente.
        connect(b, &QToolButton::clicked, this, [this, f = f] { executar([&] { m_cad->NavegarCliente(f); }); });
    }
    h->addStretch();
    // Object names follow the tab: "bbNovoCad1" on the first tab, "bbNovoCad2" on the second.
    bbNovoCad[aba] = Botao(QStringLiteral("Novo"), aba ? "bbNovoCad2" : "bbNovoCad1", w);
    bbConfirmaCad[aba] = Botao(QStringLiteral("Confirmar"), aba ? "bbConfirmaCad2" : "bbConfirmaCad1", w);
    bbCancelaCad[aba] = Botao(QStringLiteral("Cancelar"), aba ? "bbCancelaCad2" : "bbCancelaCad1", w);
    bbExcluiCad[aba] = BotaoDestrutivo(QStringLiteral("Excluir"), aba ? "bbExcluiCad2" : "bbExcluiCad1", w);
    for (QPushButton* b : {bbNovoCad[aba], bbConfirmaCad[aba], bbCancelaCad[aba], bbExcluiCad[aba]})
        h->addWidget(b);
    connect(bbNovoCad[aba], &QPushButton::clicked, this, &TTelaCadastro::bbNovoCad1Click);
    connect(bbConfirmaCad[aba], &QPushButton::clicked, this, &TTelaCadastro::bbConfirmaCad1Click);
    connect(bbCancelaCad[aba], &QPushButton::clicked, this, &TTelaCadastro::bbCancelaCad1Click);
    connect(bbExcluiCad[aba], &QPushButton::clicked, this, &TTelaCadastro::bbExcluiCad1Click);
    return w;
}

QWidget* TTelaCadastro::criarAba1()
{
    auto* w = new QWidget;
    auto* g = new QGridLayout(w);
    auto edit = [w](const char* nome) { return Edit(QLatin1String(nome), w); };
    dbeNomeCliente = edit("dbeNomeCliente");
    dbeCodigo = edit("dbeCodigo");
    // Code and registration date take focus only by click, and they are left out of the tab chain
    // below.
    dbeCodigo->setFocusPolicy(Qt::ClickFocus);
    dbeDataCadastro = new CampoData(w, QStringLiteral("dbeDataCadastro"), false);
    dbeDataCadastro->setFocusPolicy(Qt::ClickFocus);
    dbeApelido = edit("dbeApelido");
    cbxSituacao = lista(L({"Potencial", "Efetivo", "Preferencial", "Inativo", "Restrito", "Bloqueado"}), w);
    cbxSituacao->setObjectName(QStringLiteral("cbxSituacao"));
    auto* gbTipo = new QGroupBox(QStringLiteral("Tipo de Pessoa"), w);
    auto* ht = new QHBoxLayout(gbTipo);
    rbFisica = new QRadioButton(QStringLiteral("Física"), gbTipo);
    rbJuridica = new QRadioButton(QStringLiteral("Jurídica"), gbTipo);
    rbJuridica->setObjectName(QStringLiteral("rbJuridica"));
    ht->addWidget(rbFisica);
    ht->addWidget(rbJuridica);
    // Button ids 0 and 1 are the positions vincular maps to "FÍSICA" and "JURÍDICA".
    rdgTipoPessoa = new QButtonGroup(this);
    rdgTipoPessoa->addButton(rbFisica, 0);
    rdgTipoPessoa->addButton(rbJuridica, 1);
    dbeCelular = edit("dbeCelular");
    dbeCelular2 = edit("dbeCelular2");
    dbeTelefone = edit("dbeTelefone");
    dbeWhatsApp = edit("dbeWhatsApp");
    dbeEmail = edit("dbeEmail");
    auto* gbEmail = new QGroupBox(QStringLiteral("Envio de E-mail"), w);
    chkEnviarEmail = new QCheckBox(QStringLiteral("Permitido"), gbEmail);
    (new QHBoxLayout(gbEmail))->addWidget(chkEnviarEmail);
    dbeRedeSocial = edit("dbeRedeSocial");
    dbeCEP = edit("dbeCEP");
    botaoBuscaCEP = Botao(QStringLiteral("Busca Online"), "botaoBuscaCEP", w);
    // Click focus only, so Tab skips the look-up button and Enter in the CEP field is the keyboard
    // route to it.
    botaoBuscaCEP->setFocusPolicy(Qt::ClickFocus);
    dbeEndereco = edit("dbeEndereco");
    dbeNumero = edit("dbeNumero");
    dbeComplemento = edit("dbeComplemento");
    dbeBairro = edit("dbeBairro");
    dbeCidade = edit("dbeCidade");
    dbeUF = edit("dbeUF");
    cbxTipoEndereco = lista(L({"Residencial", "Comercial", "Entrega"}), w);
    edcbMesmoEndCob = new QCheckBox(QStringLiteral("Mesmo Endereço de Cobrança:"), w);
    edcbMesmoEndCob->setObjectName(QStringLiteral("edcbMesmoEndCob"));
    dbeEndCobranca = edit("dbeEndCobranca");
    lbNome = Rotulo(QStringLiteral("Nome"), {}, w);
    lbNome->setObjectName(QStringLiteral("lbNome"));
    lbApelido = Rotulo(QStringLiteral("Apelido / Nome de Fantasia"), {}, w);

    // A six-column grid (0 to 5) of label and field pairs. A field spanning columns 1 to 3 takes
    // the width of two pairs.
    int r = 0;
    g->addWidget(lbNome, r, 0);
    g->addWidget(dbeNomeCliente, r, 1, 1, 3);
    g->addWidget(Rotulo(QStringLiteral("Código"), {}, w), r, 4);
    g->addWidget(dbeCodigo, r, 5);
    ++r;
    g->addWidget(lbApelido, r, 0);
    g->addWidget(dbeApelido, r, 1, 1, 3);
    g->addWidget(Rotulo(QStringLiteral("Data Cadastro"), {}, w), r, 4);
    g->addWidget(dbeDataCadastro, r, 5);
    ++r;
    g->addWidget(Rotulo(QStringLiteral("Situação"), {}, w), r, 0);
    g->addWidget(cbxSituacao, r, 1);
    g->addWidget(gbTipo, r, 2, 1, 2);
    ++r;
    g->addWidget(Rotulo(QStringLiteral("Celular"), {}, w), r, 0);
    g->addWidget(dbeCelular, r, 1);
    g->addWidget(Rotulo(QStringLiteral("Celular (2)"), {}, w), r, 2);
    g->addWidget(dbeCelular2, r, 3);
    g->addWidget(Rotulo(QStringLiteral("Fixo / Residencial"), {}, w), r, 4);
    g->addWidget(dbeTelefone, r, 5);
    ++r;
    g->addWidget(Rotulo(QStringLiteral("WhatsApp"), {}, w), r, 0);
    g->addWidget(dbeWhatsApp, r, 1);
    g->addWidget(Rotulo(QStringLiteral("E-Mail"), {}, w), r, 2);
    g->addWidget(dbeEmail, r, 3);
    g->addWidget(gbEmail, r, 4, 1, 2);
    ++r;
    g->addWidget(Rotulo(QStringLiteral("Facebook, Twitter, Google+ ..."), {}, w), r, 0);
    g->addWidget(dbeRedeSocial, r, 1, 1, 5);
    ++r;
    g->addWidget(Rotulo(QStringLiteral("CEP"), {}, w), r, 0);
    g->addWidget(dbeCEP, r, 1);
    g->addWidget(botaoBuscaCEP, r, 2);
    g->addWidget(Rotulo(QStringLiteral("Tipo de Endereço"), {}, w), r, 4);
    g->addWidget(cbxTipoEndereco, r, 5);
    ++r;
    g->addWidget(Rotulo(QStringLiteral("Endereço"), {}, w), r, 0);
    g->addWidget(dbeEndereco, r, 1, 1, 3);
    g->addWidget(Rotulo(QStringLiteral("Nº"), {}, w), r, 4);
    g->addWidget(dbeNumero, r, 5);
    ++r;
    g->addWidget(Rotulo(QStringLiteral("Complemento"), {}, w), r, 0);
    g->addWidget(dbeComplemento, r, 1);
    g->addWidget(Rotulo(QStringLiteral("Bairro"), {}, w), r, 2);
    g->addWidget(dbeBairro, r, 3);
    ++r;
    g->addWidget(Rotulo(QStringLiteral("Cidade"), {}, w), r, 0);
    g->addWidget(dbeCidade, r, 1, 1, 3);
    g->addWidget(Rotulo(QStringLiteral("UF"), {}, w), r, 4);
    g->addWidget(dbeUF, r, 5);
    ++r;
    g->addWidget(edcbMesmoEndCob, r, 0, 1, 2);
    g->addWidget(dbeEndCobranca, r, 2, 1, 4);
    ++r;
    // An empty stretching row above the buttons keeps them at the bottom when the window grows.
    g->setRowStretch(r++, 1);
    g->addWidget(criarBotoesCliente(0), r, 0, 1, 6);

    // Tab moves through these widgets in the listed order. Widgets not listed keep Qt's default
    // order.
    QWidget* ordem[] = {dbeNomeCliente, dbeApelido, cbxSituacao, rbFisica, rbJuridica, dbeCelular, dbeCelular2, dbeTelefone,
                        dbeWhatsApp, dbeEmail, chkEnviarEmail, dbeRedeSocial, dbeCEP, dbeEndereco, dbeNumero,
                        dbeComplemento, dbeBairro, dbeCidade, dbeUF, cbxTipoEndereco, edcbMesmoEndCob, dbeEndCobranca,
                        bbNovoCad[0], bbConfirmaCad[0], bbCancelaCad[0], bbExcluiCad[0]};
    // setTabOrder links each widget to the next, so the chain runs from the name field to the
    // Excluir button.
    for (size_t i = 1; i < std::size(ordem); ++i)
        setTabOrder(ordem[i - 1], ordem[i]);

    connect(botaoBuscaCEP, &QPushButton::clicked, this, &TTelaCadastro::botaoBuscaCEPClick);
    // Only a check copies the address. QCheckBox::clicked is not emitted by setChecked, so the
    // binding showing a stored value does not trigger it.
    connect(edcbMesmoEndCob, &QCheckBox::clicked, this, [this](bool marcado) {
        if (marcado)
            edcbMesmoEndCobClick();
    });
    return w;
}

QWidget* TTelaCadastro::criarAba2()
{
    auto* w = new QWidget;
    auto* g = new QGridLayout(w);
    auto edit = [w](const char* nome) { return Edit(QLatin1String(nome), w); };
    // Date fields built with the two-argument CampoData constructor, unlike the registration
    // date's.
    auto data = [w](const char* nome) { return new CampoData(w, QLatin1String(nome)); };
    dbeCPFCNPJ = edit("dbeCPFCNPJ");
    bbChecarCPF = Botao(QStringLiteral("CPF / CNPJ"), "bbChecarCPF", w);
    gbSexo = new QGroupBox(QStringLiteral("Sexo"), w);
    auto* hs = new QHBoxLayout(gbSexo);
    // Ids 0 and 1 map to the stored "M" and "F" in vincular.
    rdgSexo = new QButtonGroup(this);
    auto* rbM = new QRadioButton(QStringLiteral("Masculino"), gbSexo);
    auto* rbF = new QRadioButton(QStringLiteral("Feminino"), gbSexo);
    rdgSexo->addButton(rbM, 0);
    rdgSexo->addButton(rbF, 1);
    hs->addWidget(rbM);
    hs->addWidget(rbF);
    cbxAtividade = lista(L({"Autônomo / Prof. Liberal", "Empreendedor", "Empregado - Comércio", "Empregado - Indústria",
                            "Empregado - Serviços", "Empregado - Setor Público", "Empresa - Comércio", "Empresa - Indústria",
                            "Empresa - Serviços", "Empresa - Setor Público"}), w);
    dbeTelTrabalho = edit("dbeTelTrabalho");
    dbeIERG = edit("dbeIERG");
    // These combos start with the person lists. aplicarTipoPessoa swaps them once the stored kind
    // is "JURÍDICA".
    cbxDocTipo = lista(kDocTipoPessoa, w);
    cbxDocEmissor = lista(kEmissorPessoa, w);
    dbeDocData = data("dbeDocData");
    dbeUltimaCompra = data("dbeUltimaCompra");
    cbxSegmento = lista(L({"Cliente", "Fornecedor", "Parceiro", "Concorrente", "Transportador"}), w);
    // Left empty here: carregarListas fills it with the groups from the data module.
    cbxGrupo = new QComboBox(w);
    cbxGrupo->setObjectName(QStringLiteral("cbxGrupo"));
    cbxRenda = lista(kRendaPessoa, w);
    cbxRenda->setObjectName(QStringLiteral("cbxRenda"));
    cbxEstadoCivil = lista(kEstadoCivilPessoa, w);
    cbxEscolaridade = lista(kEscolaridadePessoa, w);
    cbxPersonalidade = lista(kPersonalidadePessoa, w);
    dbeDataNascimento = data("dbeDataNascimento");
    // Click focus only, and left out of the tab chain below like the registration date.
    dbeDataNascimento->setFocusPolicy(Qt::ClickFocus);
    dbeIndicacao = edit("dbeIndicacao");
    sbIndica = new QToolButton(w);
    sbIndica->setObjectName(QStringLiteral("sbIndica"));
    sbIndica->setText(QStringLiteral("..."));
    dbmPreferencias = new QPlainTextEdit(w);
    dbmObservacoes = new QPlainTextEdit(w);
    // Tab moves the focus instead of inserting a tab character in the note fields.
    for (QPlainTextEdit* m : {dbmPreferencias, dbmObservacoes})
        m->setTabChangesFocus(true);
    dbeCampo1 = edit("dbeCampo1");
    dbeCampo2 = edit("dbeCampo2");
    dbeCampo3 = edit("dbeCampo3");
    lbDataNascimento = Rotulo(QStringLiteral("Data Nascimento"), {}, w);
    lbRenda = Rotulo(QStringLiteral("Renda"), {}, w);
    lbEscolaridade = Rotulo(QStringLiteral("Escolaridade"), {}, w);
    lbEstadoCivil = Rotulo(QStringLiteral("Estado Civil"), {}, w);
    lbPersonalidade = Rotulo(QStringLiteral("Personalidade"), {}, w);
    // Captions set later by the constructor from the ini file.
    lbCampo1 = Rotulo(QString(), {}, w);
    lbCampo2 = Rotulo(QString(), {}, w);
    lbCampo3 = Rotulo(QString(), {}, w);
    lbDataNascimento->setObjectName(QStringLiteral("lbDataNascimento"));
    lbRenda->setObjectName(QStringLiteral("lbRenda"));

    int r = 0;
    g->addWidget(Rotulo(QStringLiteral("CPF / CNPJ"), {}, w), r, 0);
    g->addWidget(dbeCPFCNPJ, r, 1);
    g->addWidget(bbChecarCPF, r, 2);
    g->addWidget(gbSexo, r, 3, 1, 3);
    ++r;
    g->addWidget(Rotulo(QStringLiteral("Atividade"), {}, w), r, 0);
    g->addWidget(cbxAtividade, r, 1);
    g->addWidget(Rotulo(QStringLiteral("Telefone Comercial"), {}, w), r, 2);
    g->addWidget(dbeTelTrabalho, r, 3);
    g->addWidget(lbDataNascimento, r, 4);
    g->addWidget(dbeDataNascimento, r, 5);
    ++r;
    g->addWidget(Rotulo(QStringLiteral("Documento"), {}, w), r, 0);
    g->addWidget(dbeIERG, r, 1);
    g->addWidget(Rotulo(QStringLiteral("Tipo"), {}, w), r, 2);
    g->addWidget(cbxDocTipo, r, 3);
    g->addWidget(Rotulo(QStringLiteral("Emissor"), {}, w), r, 4);
    g->addWidget(cbxDocEmissor, r, 5);
    ++r;
    g->addWidget(Rotulo(QStringLiteral("Data de Emissão"), {}, w), r, 0);
    g->addWidget(dbeDocData, r, 1);
    g->addWidget(Rotulo(QStringLiteral("Últ. Atendimento"), {}, w), r, 2);
    g->addWidget(dbeUltimaCompra, r, 3);
    g->addWidget(Rotulo(QStringLiteral("Categoria"), {}, w), r, 4);
    g->addWidget(cbxSegmento, r, 5);
    ++r;
    g->addWidget(Rotulo(QStringLiteral("Grupo"), {}, w), r, 0);
    g->addWidget(cbxGrupo, r, 1);
    g->addWidget(lbRenda, r, 2);
    g->addWidget(cbxRenda, r, 3);
    g->addWidget(lbEstadoCivil, r, 4);
    g->addWidget(cbxEstadoCivil, r, 5);
    ++r;
    g->addWidget(lbEscolaridade, r, 0);
    g->addWidget(cbxEscolaridade, r, 1);
    g->addWidget(lbPersonalidade, r, 2);
    g->addWidget(cbxPersonalidade, r, 3);
    ++r;
    g->addWidget(Rotulo(QStringLiteral("Indicado por"), {}, w), r, 0);
    g->addWidget(dbeIndicacao, r, 1, 1, 2);
    g->addWidget(sbIndica, r, 3, Qt::AlignLeft);
    ++r;
    g->addWidget(Rotulo(QStringLiteral("Preferências do Cliente"), {}, w), r, 0);
    g->addWidget(dbmPreferencias, r, 1, 1, 2);
    g->addWidget(Rotulo(QStringLiteral("Observações"), {}, w), r, 3);
    g->addWidget(dbmObservacoes, r, 4, 1, 2);
    ++r;
    g->addWidget(lbCampo1, r, 0);
    g->addWidget(dbeCampo1, r, 1);
    g->addWidget(lbCampo2, r, 2);
    g->addWidget(dbeCampo2, r, 3);
    g->addWidget(lbCampo3, r, 4);
    g->addWidget(dbeCampo3, r, 5);
    ++r;
    g->addWidget(criarBotoesCliente(1), r, 0, 1, 6);

    // The CPF/CNPJ check button comes last in the chain, after the record buttons, although it
    // sits in the first row.
    QWidget* ordem[] = {dbeCPFCNPJ, rbM, rbF, cbxAtividade, dbeTelTrabalho, dbeIERG, cbxDocTipo, cbxDocEmissor, dbeDocData,
                        dbeUltimaCompra, cbxSegmento, cbxGrupo, cbxRenda, cbxEstadoCivil, cbxEscolaridade,
                        cbxPersonalidade, dbeIndicacao, dbmPreferencias, dbmObservacoes, dbeCampo1, dbeCampo2, dbeCampo3,
                        bbNovoCad[1], bbConfirmaCad[1], bbCancelaCad[1], bbExcluiCad[1], bbChecarCPF};
    for (size_t i = 1; i < std::size(ordem); ++i)
        setTabOrder(ordem[i - 1], ordem[i]);
    connect(bbChecarCPF, &QPushButton::clicked, this, &TTelaCadastro::bbChecarCPFClick);
    connect(sbIndica, &QToolButton::clicked, this, &TTelaCadastro::sbIndicaClick);
    return w;
}

QWidget* TTelaCadastro::criarAba3()
{
    auto* w = new QWidget;
    auto* v = new QVBoxLayout(w);
    auto* titulo = new QHBoxLayout;
    auto* lbTitulo = new QLabel(QStringLiteral("LISTAGEM DE ATENDIMENTOS"), w);
    lbIdAtendimento = new QLabel(w);
    lbIdAtendimento->setObjectName(QStringLiteral("lbIdAtendimento"));
    lbIdAtendimento->setToolTip(QStringLiteral("Número sequencial único do atendimento"));
    lbTotalAtend = new QLabel(w);
    lbTotalAtend->setObjectName(QStringLiteral("lbTotalAtend"));
    titulo->addWidget(lbTitulo);
    titulo->addWidget(lbIdAtendimento);
    titulo->addStretch();
    titulo->addWidget(lbTotalAtend);
    v->addLayout(titulo);

    // Whole rows are selected, one at a time, with no editing in the grid. Changes are made in the
    // form below it.
    rdgAtendimentos = new QTableView(w);
    rdgAtendimentos->setObjectName(QStringLiteral("rdgAtendimentos"));
    rdgAtendimentos->setToolTip(QStringLiteral("Duplo clique para visualizar Financeiro"));
    rdgAtendimentos->setSelectionBehavior(QAbstractItemView::SelectRows);
    rdgAtendimentos->setSelectionMode(QAbstractItemView::SingleSelection);
    rdgAtendimentos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    rdgAtendimentos->verticalHeader()->hide();
    // Each column gives the dataset column, its header, its width and a format name. An empty
    // format shows the value as it is.
    m_modelo = new DataSetModel(m_dm->tbContato,
                                {{QStringLiteral("ID"), QStringLiteral("ID"), 50, {}},
                                 {QStringLiteral("DATACONTATO"), QStringLiteral("Data"), 80, QStringLiteral("data")},
                                 {QStringLiteral("HORACONTATO"), QStringLiteral("Início"), 50, QStringLiteral("hora")},
                                 {QStringLiteral("HORAFINAL"), QStringLiteral("Término"), 55, QStringLiteral("hora")},
                                 {QStringLiteral("MOTIVOCONTATO"), QStringLiteral("Tipo de Atendimento"), 130, {}},
                                 {QStringLiteral("SITUACAO"), QStringLiteral("Situação"), 90, {}},
                                 {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 250, {}},
                                 {QStringLiteral("VALORTOTAL2"), QStringLiteral("Valor"), 80, QStringLiteral("moeda")}},
                                this);
    rdgAtendimentos->setModel(m_modelo);
    // Only columns with a width above zero get one. The last column stretches to the table's edge.
    for (int i = 0; i < m_modelo->columnCount(); ++i)
        if (m_modelo->colunas()[i].largura > 0)
            rdgAtendimentos->setColumnWidth(i, m_modelo->colunas()[i].largura);
    rdgAtendimentos->horizontalHeader()->setStretchLastSection(true);
    // A row picked in the grid becomes the dataset's current row. The equality test keeps the two
    // connections from feeding each other.
    connect(rdgAtendimentos->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& atual) {
        if (atual.isValid() && atual.row() != m_modelo->linhaAtual())
            executar([&] { m_modelo->definirLinhaAtual(atual.row()); });
    });
    // The dataset's current row is mirrored into the grid. A negative row, or one already current,
    // changes nothing.
    auto seguir = [this](int linha) {
        if (linha >= 0 && rdgAtendimentos->currentIndex().row() != linha)
            rdgAtendimentos->setCurrentIndex(m_modelo->index(linha, 0));
    };
    connect(m_modelo, &DataSetModel::linhaAtualMudou, this, seguir);
    // Stretch factors 2 and 3 give the grid two fifths of the extra height and the form three
    // fifths.
    v->addWidget(rdgAtendimentos, 2);

    auto* g = new QGridLayout;
    cbxMotivo = lista(L({"Agendamento", "Cobrança", "Contato", "Consultoria", "Entrega", "Evento", "Fretamento", "Informações",
                         "Locação", "Manutenção", "Oportunidade", "Orçamento", "Venda", "Visita", "Outros"}), w);
    cbxMotivo->setObjectName(QStringLiteral("cbxMotivo"));
    cbxSituacaoAtend = lista(L({"Aguardando", "Aprovado", "Processando", "Pendente", "Finalizado", "Cancelado"}), w);
    cbxTipoContato = lista(L({"Telefone", "WhatsApp", "E-mail", "Presencial", "Facebook", "Twitter", "SMS", "Carta", "Outros"}), w);
    cbxAtendente = new QComboBox(w);
    cbxPrazo = lista(L({"à vista", "mensal", "diário", "semanal", "quinzenal", "anual"}), w);
    cbxPrazo->setObjectName(QStringLiteral("cbxPrazo"));
    dbeDataContato = new CampoData(w, QStringLiteral("dbeDataContato"));
    dbeHoraInicio = new CampoHora(w, QStringLiteral("dbeHoraInicio"));
    dbeHoraFim = new CampoHora(w, QStringLiteral("dbeHoraFim"));
    sbHoraInicio = new QToolButton(w);
    sbHoraInicio->setText(QStringLiteral("..."));
    sbHoraFim = new QToolButton(w);
    sbHoraFim->setText(QStringLiteral("..."));
    dbeDescricao = new QLineEdit(w);
    dbeDescricao->setObjectName(QStringLiteral("dbeDescricao"));
    dbeNota = new QLineEdit(w);
    dbmRelatorio = new QPlainTextEdit(w);
    dbmRelatorio->setTabChangesFocus(true);
    dbeValorTotal = new QDoubleSpinBox(w);
    dbeValorTotal->setObjectName(QStringLiteral("dbeValorTotal"));
    dbeValorTotal->setRange(0, 999999999.99);
    dbeParcelas = new QSpinBox(w);
    dbeParcelas->setObjectName(QStringLiteral("dbeParcelas"));
    // Installment counts run from 0 to 100. Zero leaves the installments to be generated later, as
    // the tooltip says.
    dbeParcelas->setRange(0, 100);
    dbeParcelas->setToolTip(QStringLiteral("0 = geração posterior das parcelas"));
    agbIncluir = Botao(QStringLiteral("Incluir"), "agbIncluir", w);
    agbGerar = Botao(QStringLiteral("Gerar"), "agbGerar", w);
    agbReceber = Botao(QStringLiteral("Receber"), "agbReceber", w);
    agbProxAtend = Botao(QStringLiteral("Próx.Atend"), "agbProxAtend", w);
    auto* gbSatisf = new QGroupBox(QStringLiteral(" Índice de Satisfação "), w);
    auto* hs = new QHBoxLayout(gbSatisf);
    rdgSatisfacao = new QButtonGroup(this);
    // Button ids 0 to 4 follow this order. vincular stores them in reverse, so "Excelente" is
    // stored as 5 and "Péssimo" as 1.
    const QStringList satisf = L({"Excelente", "Ótimo", "Bom", "Regular", "Péssimo"});
    QList<QWidget*> botoesSatisf;
    for (int i = 0; i < satisf.size(); ++i) {
        auto* rb = new QRadioButton(satisf[i], gbSatisf);
        rdgSatisfacao->addButton(rb, i);
        hs->addWidget(rb);
        botoesSatisf << rb;
    }
    lbQtdItens = new QLabel(w);
    lbQtdItens->setObjectName(QStringLiteral("lbQtdItens"));
    lbPendentes = new QLabel(w);
    lbPendentes->setObjectName(QStringLiteral("lbPendentes"));
    lbRecebidas = new QLabel(w);
    lbRecebidas->setObjectName(QStringLiteral("lbRecebidas"));

    // A time field with its "..." button, packed with a 1-pixel gap.
    auto hora = [w](CampoHora* e, QToolButton* b) {
        auto* h = new QHBoxLayout;
        h->setSpacing(1);
        h->addWidget(e);
        h->addWidget(b);
        return h;
    };
    int r = 0;
    g->addWidget(Rotulo(QStringLiteral("Tipo de Atendimento"), {}, w), r, 0);
    g->addWidget(cbxMotivo, r, 1);
    g->addWidget(Rotulo(QStringLiteral("Situação"), {}, w), r, 2);
    g->addWidget(cbxSituacaoAtend, r, 3);
    g->addWidget(Rotulo(QStringLiteral("Data"), {}, w), r, 4);
    g->addWidget(dbeDataContato, r, 5);
    ++r;
    g->addWidget(Rotulo(QStringLiteral("Início"), {}, w), r, 0);
    g->addLayout(hora(dbeHoraInicio, sbHoraInicio), r, 1);
    g->addWidget(Rotulo(QStringLiteral("Término"), {}, w), r, 2);
    g->addLayout(hora(dbeHoraFim, sbHoraFim), r, 3);
    g->addWidget(Rotulo(QStringLiteral("Atendente"), {}, w), r, 4);
    g->addWidget(cbxAtendente, r, 5);
    ++r;
    g->addWidget(Rotulo(QStringLiteral("Produto/Serviço Fornecido"), {}, w), r, 0);
    g->addWidget(dbeDescricao, r, 1, 1, 3);
    g->addWidget(agbIncluir, r, 4);
    g->addWidget(lbQtdItens, r, 5);
    ++r;
    g->addWidget(Rotulo(QStringLiteral("Valor Total"), {}, w), r, 0);
    g->addWidget(dbeValorTotal, r, 1);
    g->addWidget(Rotulo(QStringLiteral("Parcelas"), {}, w), r, 2);
    g->addWidget(dbeParcelas, r, 3);
    g->addWidget(Rotulo(QStringLiteral("Prazo"), {}, w), r, 4);
    g->addWidget(cbxPrazo, r, 5);
    ++r;
    auto* hb = new QHBoxLayout;
    for (QWidget* x : {static_cast<QWidget*>(agbProxAtend), static_cast<QWidget*>(agbGerar), static_cast<QWidget*>(agbReceber),
                       static_cast<QWidget*>(lbPendentes), static_cast<QWidget*>(lbRecebidas)})
        hb->addWidget(x);
    g->addLayout(hb, r, 0, 1, 6);
    ++r;
    g->addWidget(Rotulo(QStringLiteral("Notas / Informações para o Cliente"), {}, w), r, 0);
    g->addWidget(dbeNota, r, 1, 1, 3);
    g->addWidget(Rotulo(QStringLiteral("Forma de Contato"), {}, w), r, 4);
    g->addWidget(cbxTipoContato, r, 5);
    ++r;
    g->addWidget(Rotulo(QStringLiteral("Relatório do Atendimento"), {}, w), r, 0);
    g->addWidget(dbmRelatorio, r, 1, 1, 3);
    g->addWidget(gbSatisf, r, 4, 1, 2);
    v->addLayout(g, 3);

    auto* h = new QHBoxLayout;
    // The attendance navigator. Its buttons carry the "navegadorAtend" mark that
    // dsContatoDataChange uses to disable them while an attendance is pending.
    DataSet* a = m_dm->tbContato;
    const std::pair<const char*, std::function<void()>> nav[] = {
        {"|<", [a] { a->First(); }}, {"<", [a] { a->Prior(); }}, {">", [a] { a->Next(); }}, {">|", [a] { a->Last(); }},
        {"Atualizar", [a] { a->Refresh(); }}};
    int passo = 0;
    for (const auto& [t, f] : nav) {
        auto* b = new QToolButton(w);
        b->setText(QString::fromUtf8(t));
        if (passo <= int(PassoNavegador::Ultimo))
            BotaoNavegador(b, PassoNavegador(passo++));
        b->setProperty("navegadorAtend", true);
        h->addWidget(b);
        // Attendance moves run through executar directly, unlike the client's, which go through
        // NavegarCliente.
        connect(b, &QToolButton::clicked, this, [this, f = f] { executar(f); });
    }
    h->addStretch();
    agbNovoAtend = Botao(QStringLiteral("Novo"), "agbNovoAtend", w);
    agbConfirmaAtend = Botao(QStringLiteral("Confirmar"), "agbConfirmaAtend", w);
    agbcancelaAtend = Botao(QStringLiteral("Cancelar"), "agbcancelaAtend", w);
    agbExcluiAtend = BotaoDestrutivo(QStringLiteral("Excluir"), "agbExcluiAtend", w);
    for (QPushButton* b : {agbNovoAtend, agbConfirmaAtend, agbcancelaAtend, agbExcluiAtend})
        h->addWidget(b);
    v->addLayout(h);

    // The tab chain runs from the grid through the form, then the five satisfaction buttons, then
    // the attendance record buttons.
    QList<QWidget*> ordem = {rdgAtendimentos, cbxMotivo, cbxSituacaoAtend, dbeDataContato, dbeHoraInicio, dbeHoraFim,
                             dbeDescricao, agbIncluir, cbxAtendente, agbProxAtend, dbeValorTotal, dbeParcelas, cbxPrazo,
                             agbGerar, agbReceber, dbeNota, cbxTipoContato, dbmRelatorio};
    ordem << botoesSatisf;
    ordem << QList<QWidget*>{agbNovoAtend, agbConfirmaAtend, agbcancelaAtend, agbExcluiAtend};
    for (int i = 1; i < ordem.size(); ++i)
        setTabOrder(ordem[i - 1], ordem[i]);

    connect(agbNovoAtend, &QPushButton::clicked, this, &TTelaCadastro::agbNovoAtendClick);
    connect(agbConfirmaAtend, &QPushButton::clicked, this, &TTelaCadastro::agbConfirmaAtendClick);
    connect(agbcancelaAtend, &QPushButton::clicked, this, &TTelaCadastro::agbcancelaAtendClick);
    connect(agbExcluiAtend, &QPushButton::clicked, this, &TTelaCadastro::agbExcluiAtendClick);
    connect(agbIncluir, &QPushButton::clicked, this, &TTelaCadastro::agbIncluirClick);
    connect(sbHoraInicio, &QToolButton::clicked, this, &TTelaCadastro::sbHoraInicioClick);
    connect(sbHoraFim, &QToolButton::clicked, this, &TTelaCadastro::sbHoraFimClick);
    return w;
}

// Run once, from the constructor. The lists are not reloaded while the window is open.
void TTelaCadastro::carregarListas()
{
    cbxAtendente->addItems(ListaAtendentes(*m_dm));
    cbxGrupo->addItems(ListaGrupos(*m_dm));
}

// Ties every control to its dataset column through the Vinculo. The client tabs go to tbCliente
// and the attendance form to tbContato. The handler set at the end reacts to edits the user makes
// in a few of these columns.
void TTelaCadastro::vincular()
{
    Vinculo& v = *m_vinculo;
    DataSet* c = m_dm->tbCliente;
    // Plain text fields, bound with the binding's default settings.
    const std::pair<QLineEdit*, const char*> textos[] = {
        {dbeNomeCliente, "NOME"},   {dbeApelido, "APELIDO"},       {dbeTelefone, "TELEFONE"},      {dbeCelular, "CELULAR"},
        {dbeCelular2, "CELULAR2"},  {dbeWhatsApp, "REDESOCIAL2"},  {dbeRedeSocial, "REDESOCIAL1"}, {dbeEndereco, "ENDERECO"},
        {dbeNumero, "ENDNUMERO"},   {dbeComplemento, "ENDCOMPLEMENTO"}, {dbeBairro, "BAIRRO"},     {dbeCidade, "CIDADE"},
        {dbeEndCobranca, "ENDCOBRANCA"}, {dbeCPFCNPJ, "CPFCNPJ"},  {dbeTelTrabalho, "TELEFONETRABALHO"},
        {dbeIndicacao, "INDICACAO"}, {dbeCampo1, "CAMPO1"},        {dbeCampo2, "CAMPO2"},          {dbeCampo3, "CAMPO3"}};
    for (const auto& [w, campo] : textos)
        v.ligar(w, c, QLatin1String(campo));
    v.ligar(dbeCodigo, c, QStringLiteral("CODIGO"), Caixa::Normal, 65);
    v.ligar(dbeEmail, c, QStringLiteral("EMAIL"), Caixa::Minusculas);
    v.ligar(dbeUF, c, QStringLiteral("UF"), Caixa::Maiusculas);
    v.ligar(dbeIERG, c, QStringLiteral("IERG"), Caixa::Maiusculas);
    // The CEP field has its own Enter (the look-up); the filter below sees it first.
    v.ligar(dbeCEP, c, QStringLiteral("CEP"), Caixa::Normal, 9);
    v.ligar(dbeDataCadastro, c, QStringLiteral("DATACADASTRO"));
    v.ligar(dbeDataNascimento, c, QStringLiteral("DATANASCIMENTO"));
    v.ligar(dbeDocData, c, QStringLiteral("DOC_DATA"));
    v.ligar(dbeUltimaCompra, c, QStringLiteral("ULTIMACOMPRA"));
    // Values are matched by button id: id 0 stores "FÍSICA", id 1 stores "JURÍDICA".
    v.ligar(rdgTipoPessoa, c, QStringLiteral("TIPOPESSOA"), {QStringLiteral("FÍSICA"), QStringLiteral("JURÍDICA")});
    v.ligar(rdgSexo, c, QStringLiteral("SEXO"), {QStringLiteral("M"), QStringLiteral("F")});
    const std::pair<QComboBox*, const char*> listas[] = {
        {cbxSituacao, "SITUACAO"},   {cbxTipoEndereco, "TIPOENDERECO"}, {cbxSegmento, "SEGMENTO"},
        {cbxGrupo, "GRUPO"},         {cbxAtividade, "ATIVIDADE"},       {cbxRenda, "RENDA"},
        {cbxEscolaridade, "ESCOLARIDADE"}, {cbxEstadoCivil, "ESTADOCIVIL"}, {cbxPersonalidade, "PERSONALIDADE"},
        {cbxDocTipo, "DOC_TIPO"},    {cbxDocEmissor, "DOC_EMISSOR"}};
    for (const auto& [w, campo] : listas)
        v.ligar(w, c, QLatin1String(campo));
    // The check state is stored as the text "True" or "False".
    v.ligar(chkEnviarEmail, c, QStringLiteral("ENVIAREMAIL"), QStringLiteral("True"), QStringLiteral("False"));
    v.ligar(edcbMesmoEndCob, c, QStringLiteral("MESMOENDCOB"), QStringLiteral("True"), QStringLiteral("False"));
    v.ligar(dbmPreferencias, c, QStringLiteral("PREFERENCIAS"));
    v.ligar(dbmObservacoes, c, QStringLiteral("OBSERVACOES"));

    DataSet* a = m_dm->tbContato;
    const std::pair<QComboBox*, const char*> listasAtend[] = {{cbxMotivo, "MOTIVOCONTATO"},  {cbxSituacaoAtend, "SITUACAO"},
                                                              {cbxTipoContato, "TIPOCONTATO"}, {cbxAtendente, "ATENDENTE"},
                                                              {cbxPrazo, "PRAZO_PARCELAS"}};
    for (const auto& [w, campo] : listasAtend)
        v.ligar(w, a, QLatin1String(campo));
    v.ligar(dbeDataContato, a, QStringLiteral("DATACONTATO"));
    v.ligar(dbeHoraInicio, a, QStringLiteral("HORACONTATO"));
    v.ligar(dbeHoraFim, a, QStringLiteral("HORAFINAL"));
    v.ligar(dbeDescricao, a, QStringLiteral("DESCRICAO"));
    v.ligar(dbeNota, a, QStringLiteral("NOTA"));
    v.ligar(dbmRelatorio, a, QStringLiteral("OBSERVACAO"), 500);
    // Id 0 ("Excelente") stores "5", down to id 4 ("Péssimo"), which stores "1".
    v.ligar(rdgSatisfacao, a, QStringLiteral("IDXSATISF"), {QStringLiteral("5"), QStringLiteral("4"), QStringLiteral("3"),
                                                            QStringLiteral("2"), QStringLiteral("1")});
    v.ligar(dbeValorTotal, a, QStringLiteral("VALORTOTAL2"));
    v.ligar(dbeParcelas, a, QStringLiteral("NUMPARCELAS"));
    // Person or company labels follow the stored kind as soon as the user picks it; a typed start moves the
    // end along as a picked one does, and a typed end is the user's own.
    v.aoAlterar = [this](DataSet* ds, const QString& campo) {
        // The handler tells columns apart by dataset pointer and name, since SITUACAO exists in
        // both the client and the attendance set.
        if (ds == m_dm->tbCliente && campo == QLatin1String("TIPOPESSOA"))
            aplicarTipoPessoa();
        else if (ds == m_dm->tbContato && campo == QLatin1String("HORACONTATO"))
            executar([this] { m_cad->DefinirInicio(dbeHoraInicio->hora()); });
        else if (ds == m_dm->tbContato && campo == QLatin1String("HORAFINAL"))
            m_cad->TerminoDigitado();
    };
}

// Switches the captions and combo lists between person and company. The choice is company only
// when the client set is open, holds a row or an edit, and TIPOPESSOA reads exactly "JURÍDICA". A
// closed or empty set counts as a person.
void TTelaCadastro::aplicarTipoPessoa()
{
    DataSet* c = m_dm->tbCliente;
    const bool juridica = c->Active() && (c->EmEdicao() || !c->IsEmpty())
        && c->FieldByName(QStringLiteral("TIPOPESSOA")).asString() == QStringLiteral("JURÍDICA");
    // Skips the work when the kind is unchanged and the lists have already been applied once. This
    // call runs on every client refresh.
    if (juridica == m_juridica && m_listasPessoa)
        return;
    m_juridica = juridica;
    m_listasPessoa = true;
    lbNome->setText(juridica ? QStringLiteral("Razão Social") : QStringLiteral("Nome"));
    lbApelido->setText(juridica ? QStringLiteral("Nome Fantasia") : QStringLiteral("Apelido"));
    lbDataNascimento->setText(juridica ? QStringLiteral("Início Atividades") : QStringLiteral("Data Nascimento"));
    lbRenda->setText(juridica ? QStringLiteral("Faturamento") : QStringLiteral("Renda"));
    lbEscolaridade->setText(juridica ? QStringLiteral("Enquadramento") : QStringLiteral("Escolaridade"));
    lbEstadoCivil->setText(juridica ? QStringLiteral("Região") : QStringLiteral("Estado Civil"));
    lbPersonalidade->setText(juridica ? QStringLiteral("Empregados") : QStringLiteral("Personalidade"));
    // Six combos swap their whole item lists, with signals blocked inside trocarItens.
    trocarItens(cbxRenda, juridica ? kRendaEmpresa : kRendaPessoa);
    trocarItens(cbxEscolaridade, juridica ? kEscolaridadeEmpresa : kEscolaridadePessoa);
    trocarItens(cbxEstadoCivil, juridica ? kEstadoCivilEmpresa : kEstadoCivilPessoa);
    trocarItens(cbxPersonalidade, juridica ? kPersonalidadeEmpresa : kPersonalidadePessoa);
    trocarItens(cbxDocTipo, juridica ? kDocTipoEmpresa : kDocTipoPessoa);
    trocarItens(cbxDocEmissor, juridica ? kEmissorEmpresa : kEmissorPessoa);
    // Sex does not apply to a company, so its group is disabled rather than cleared.
    gbSexo->setEnabled(!juridica);
    // The stored values stay; the lists show them again (a value of the other kind's list included).
    m_vinculo->atualizar();
}

// Recomputes the client buttons of both tabs from the client set's state. It also disables new and
// delete while an attendance is being edited, and redraws the attachment count.
void TTelaCadastro::dsCadastroDataChange()
{
    DataSet* c = m_dm->tbCliente;
    const EstadoBotoesCliente b = BotoesCliente(*c);
    // A new or deleted client would leave the pending attendance without its client, so both wait
    // for it.
    const bool atendPendente = m_dm->tbContato->Active() && m_dm->tbContato->EmEdicao();
    for (int i = 0; i < 2; ++i) {
        bbNovoCad[i]->setEnabled(b.novo && !atendPendente);
        bbConfirmaCad[i]->setEnabled(b.confirmar);
        bbCancelaCad[i]->setEnabled(b.cancelar);
        bbExcluiCad[i]->setEnabled(b.excluir && !atendPendente);
    }
    // Nothing to show: no open set, or no row and no insert under way. The first Novo button is
    // then painted blue and e-mail permission is disabled.
    const bool vazio = !c->Active() || (c->IsEmpty() && !c->EmEdicao());
    bbNovoCad[0]->setStyleSheet(vazio ? QStringLiteral("QPushButton { background: #1E64C8; color: white; }") : QString());
    // Moving to another client while a row is pending would save it unchecked.
    for (QToolButton* t : findChildren<QToolButton*>())
        if (t->property("navegador").toBool())
            t->setEnabled(!c->EmEdicao() && !atendPendente);
    chkEnviarEmail->setEnabled(!vazio);
    aplicarTipoPessoa();
    // A closed attachment set counts as zero documents.
    const int anexos = m_dm->tbAnexo->Active() ? m_dm->tbAnexo->RecordCount() : 0;
    lbAnexos->setText(QStringLiteral("%1 documentos anexados").arg(anexos));
}

// Recomputes the attendance buttons, the billing locks, the grid's availability and the four
// counters. It also repeats the client's new and delete rule, because an attendance change alone
// does not run the client refresh.
void TTelaCadastro::dsContatoDataChange()
{
    DataSet* a = m_dm->tbContato;
    // An end set by hand holds for its own edit only.
    if (!a->EmEdicao())
        m_cad->EsquecerTerminoManual();
    // The attendance buttons depend on both the client and the attendance state.
    const EstadoBotoesAtendimento b = BotoesAtendimento(*m_dm->tbCliente, *a);
    // With the client pending "Novo" still answers, with the warning to confirm the client first.
    agbNovoAtend->setEnabled(b.novo);
    agbConfirmaAtend->setEnabled(b.confirmar);
    agbcancelaAtend->setEnabled(b.cancelar);
    agbExcluiAtend->setEnabled(b.excluir);
    agbIncluir->setEnabled(b.incluir);
    agbProxAtend->setEnabled(b.proximo);
    // Billed (installments stored): count, period and value locked, the button only adds one more.
    bool faturado = false;
    bool adicionar = false;   // the click follows the caption: both come from the same check
    try {
        // Both flags are read in one try. An error after the first read keeps that value and
        // leaves `adicionar` false.
        faturado = m_fat->Faturado();
        adicionar = m_fat->OfereceAdicionar();
    } catch (const ErroBanco&) {
        // Display only: the caption shows "Gerar" until the next change reads the state again.
    }
    agbGerar->setText(adicionar ? QStringLiteral("Adicionar") : QStringLiteral("Gerar"));
    agbGerar->setToolTip(QStringLiteral("Gerar parcelas de pagamentos"));
    agbGerar->setEnabled(b.gerar);
    // Receber needs installments to receive and no attendance being typed.
    agbReceber->setEnabled(adicionar && !(a->Active() && a->EmEdicao()));
    // A billed attendance keeps its count, period and value. Only the Gerar/Adicionar button can
    // change its installments.
    dbeParcelas->setEnabled(!faturado);
    cbxPrazo->setEnabled(!faturado);
    dbeValorTotal->setReadOnly(faturado);
    const bool pendente = a->Active() && a->EmEdicao();
    // The grid and the navigator would post the pending row unchecked: confirm or cancel first.
    rdgAtendimentos->setEnabled(!pendente);
    for (QToolButton* t : findChildren<QToolButton*>())
        if (t->property("navegadorAtend").toBool())
            t->setEnabled(!pendente);
    // An attendance row exists or is being inserted. The time pickers and the ID label need one.
    const bool temAtend = a->Active() && (pendente || !a->IsEmpty());
    sbHoraInicio->setEnabled(temAtend);
    sbHoraFim->setEnabled(temAtend);
    lbIdAtendimento->setText(temAtend ? a->FieldByName(QStringLiteral("ID")).asString() : QString());
    ContadoresAtendimento n;
    try {
        n = ContarAtendimento(*m_dm);
    } catch (const ErroBanco&) {
        // Display only: the counters show zero until the next change reads them.
    }
    lbTotalAtend->setText(QStringLiteral("Atendimentos: %1").arg(n.atendimentos));
    lbQtdItens->setText(QStringLiteral("Quantidade de itens: %1").arg(n.itens));
    lbPendentes->setText(QStringLiteral("Pendentes: %1").arg(n.pendentes));
    lbRecebidas->setText(QStringLiteral("Recebidas: %1").arg(n.recebidas));
    // The client's buttons depend on the attendance too.
    const EstadoBotoesCliente bc = BotoesCliente(*m_dm->tbCliente);
    for (int i = 0; i < 2; ++i) {
        bbNovoCad[i]->setEnabled(bc.novo && !pendente);
        bbExcluiCad[i]->setEnabled(bc.excluir && !pendente);
    }
}

// Moves to the tab and control a cadastro result points at. For example, a ConfirmarAtendimento
// result focuses the attendances tab's Confirmar button. Nenhum leaves tab and focus as they are.
void TTelaCadastro::irPara(FocoCadastro foco)
{
    auto aba = [this](int i, QWidget* w) {
        pcCadastro->setCurrentIndex(i);
        if (w)
            w->setFocus();
    };
    switch (foco) {
    case FocoCadastro::Nenhum: break;
    case FocoCadastro::Nome: aba(0, dbeNomeCliente); break;
    case FocoCadastro::ConfirmarCliente: aba(0, bbConfirmaCad[0]); break;
    case FocoCadastro::TipoAtendimento: aba(2, cbxMotivo); break;
    case FocoCadastro::Valor: aba(2, dbeValorTotal); break;
    case FocoCadastro::Parcelas: aba(2, dbeParcelas); break;
    case FocoCadastro::Data: aba(2, dbeDataContato); break;
    case FocoCadastro::Inicio: aba(2, dbeHoraInicio); break;
    case FocoCadastro::Termino: aba(2, dbeHoraFim); break;
    case FocoCadastro::ConfirmarAtendimento: aba(2, agbConfirmaAtend); break;
    case FocoCadastro::Prazo: aba(2, cbxPrazo); break;
    case FocoCadastro::Gerar: aba(2, agbGerar); break;
    }
}

// ---------------------------------------------------------------- client operations

void TTelaCadastro::bbNovoCad1Click()
{
    executar([this] {
        const ResultadoCadastro r = m_cad->NovoCliente();
        // A new client row has no name yet, so the title goes back to the generic caption.
        if (r.ok)
            setWindowTitle(QStringLiteral("Cliente"));
        irPara(r.foco);
    });
}

void TTelaCadastro::bbConfirmaCad1Click()
{
    executar([this] {
        const ResultadoCadastro r = m_cad->ConfirmarCliente();
        // Once saved, the title shows the stored name in upper case, as showEvent does.
        if (r.ok)
            setWindowTitle(m_dm->tbCliente->FieldByName(QStringLiteral("NOME")).asString().toUpper());
        irPara(r.foco);
    });
}

void TTelaCadastro::bbCancelaCad1Click()
{
    executar([this] { m_cad->CancelarCliente(); });
}

void TTelaCadastro::bbExcluiCad1Click()
{
    executar([this] { m_cad->ExcluirCliente(); });
}

void TTelaCadastro::bbChecarCPFClick()
{
    executar([this] {
        // Only the not-found result is shown here, as a tooltip under the button.
        if (m_cad->ChecarCpfCnpj() == ResultadoCpf::NaoEncontrado)
            QToolTip::showText(bbChecarCPF->mapToGlobal(QPoint(0, bbChecarCPF->height())), QStringLiteral("CPF/CNPJ NÃO encontrado!"), bbChecarCPF);
    });
}

void TTelaCadastro::dbeNomeClienteExit()
{
    executar([this] {
        // The check runs when the name field loses focus, from eventFilter. When it discards the
        // repeated name, the title goes back to the generic caption.
        if (m_cad->NomeRepetidoDescartado())
            setWindowTitle(QStringLiteral("Cliente"));
    });
}

void TTelaCadastro::edcbMesmoEndCobClick()
{
    executar([this] { m_cad->MesmoEnderecoMarcado(); });
}

void TTelaCadastro::sbIndicaClick()
{
    // The fixed list holds the origins. The search adds up to 200 stored names matching the
    // filter, and its errors are shown and give no names.
    TEscolhaLista d(QStringLiteral("Divulgação / Indicação"), OrigensIndicacao(), 400, 500, 11, this,
                    [this](const QString& filtro) {
                        try {
                            // A store may hold a hundred thousand names: the list shows the first ones that match.
                            return BuscarNomesIndicacao(*m_dm->zcFirebird, filtro, 200);
                        } catch (const ErroBanco& e) {
                            Msg().erro(e.mensagem);
                            return QStringList();
                        }
                    });
    // Cancel, or OK with nothing current, leaves the row untouched.
    if (d.exec() != QDialog::Accepted || d.escolhido().isEmpty())
        return;
    const QString escolhido = d.escolhido();
    executar([this, &escolhido] {
        // The chosen text is written only when the cadastro puts or keeps the client row in edit
        // mode.
        if (m_cad->EditarCliente())
            m_dm->tbCliente->FieldByName(QStringLiteral("INDICACAO")).setValue(escolhido);
    });
}

// Starts an asynchronous CEP look-up for the client row. cepConcluido gets the answer. The row is
// put into edit mode first, and left in it only when the look-up brings an address.
void TTelaCadastro::botaoBuscaCEPClick()
{
    // A second click while a look-up runs is ignored.
    if (buscandoCep())
        return;
    DataSet* c = m_dm->tbCliente;
    // A look-up that brings nothing leaves a row it put into edit mode as it found it.
    m_cepAbriuEdicao = c->Active() && !c->EmEdicao();
    bool editando = false;
    // Editing is opened inside executar. A refusal or error ends the look-up before any CEP is
    // read.
    executar([&] { editando = m_cad->EditarCliente(); });
    if (!editando)
        return;
    const QString cep = c->FieldByName(QStringLiteral("CEP")).asString();
    // A CEP the check refuses gives a warning and undoes only the edit this click opened.
    if (!CepAceitoParaBusca(cep)) {
        Msg().mostrar({TipoMensagem::Aviso, QStringLiteral("Erro - Aviso do Sistema"), QStringLiteral("CEP nulo ou inválido."), {}, 0});
        desfazerEdicaoDoCep();
        return;
    }
    // The look-up object is created on first use and kept. Its completion signal is connected only
    // that once, so later look-ups do not call cepConcluido twice.
    if (!m_cep) {
        m_cep = ConsultaCep::Criar();
        connect(m_cep.get(), &ConsultaCep::concluida, this, &TTelaCadastro::cepConcluido);
    }
    // The row's ID is kept so cepConcluido can tell whether the answer still belongs to the row
    // being edited.
    m_cepCliente = c->FieldByName(QStringLiteral("ID")).value();
    // The window stays usable while it waits; the busy cursor says a look-up is on its way.
    setCursor(Qt::BusyCursor);
    // Disabled until the answer arrives. cepConcluido re-enables it when the window opened with a
    // connection.
    botaoBuscaCEP->setEnabled(false);
    m_cep->Consultar(cep);
}

// Cancels only an edit the look-up itself opened, on a row still in plain edit mode with nothing
// changed. In every other case the row stays as it is, and the flag is cleared each time.
void TTelaCadastro::desfazerEdicaoDoCep()
{
    DataSet* c = m_dm->tbCliente;
    if (m_cepAbriuEdicao && c->Active() && c->State() == EstadoDataSet::Edicao && !c->Modificado())
        executar([c] { c->Cancel(); });
    m_cepAbriuEdicao = false;
}

// Handles the answer of a look-up. The cursor and the button are restored first, whichever row is
// current now.
void TTelaCadastro::cepConcluido(ResultadoCep r, const EnderecoCep& e, const QString& detalhe)
{
    unsetCursor();
    botaoBuscaCEP->setEnabled(m_internet);
    DataSet* c = m_dm->tbCliente;
    // The answer belongs to the row it was asked for: a row cancelled or left meanwhile is not touched.
    const bool mesmaLinha = c->Active() && c->EmEdicao() && c->FieldByName(QStringLiteral("ID")).value() == m_cepCliente;
    if (!mesmaLinha)
        return;
    if (r == ResultadoCep::Encontrado) {
        // The address parts go into the row through the cadastro. The edit opened for the look-up
        // then stays open with them, so the flag is cleared.
        executar([&] { m_cad->AplicarEndereco(e.tipoLogradouro, e.logradouro, e.bairro, e.cidade, e.uf); });
        m_cepAbriuEdicao = false;
    } else {
        // Says what failed (not found, no connection, no answer); the address typed so far is kept, and a row
        // the look-up alone put into edit mode goes back to browsing.
        const QString cep = c->FieldByName(QStringLiteral("CEP")).asString();
        Msg().mostrar({TipoMensagem::Erro, QStringLiteral("Erro"), TextoFalhaCep(r, cep, detalhe), {}, 0});
        desfazerEdicaoDoCep();
    }
    // Focus goes to the address when it is still empty, otherwise to the number. An address filled
    // by the look-up therefore leads straight to typing the number.
    pcCadastro->setCurrentIndex(0);
    if (c->FieldByName(QStringLiteral("ENDERECO")).asString().isEmpty())
        dbeEndereco->setFocus();
    else
        dbeNumero->setFocus();
}

// Opens the attachments only for a saved client on an available screen. The attachment set is then
// refreshed, and executar's refresh redraws the count in the footer.
void TTelaCadastro::agbAnexosClick()
{
    if (m_dm->tbCliente->EmEdicao()) {
        pcCadastro->setCurrentIndex(0);
        Msg().aviso(QStringLiteral("Confirme as alterações no cadastro do cliente antes de incluir anexos!"));
        bbConfirmaCad[0]->setFocus();
        return;
    }
    if (!m_cad->SemAlteracoesPendentes())
        return;
    if (!TelaDisponivel(m_ctx, Tela::Anexos))
        return;
    AbrirTela(m_ctx, Tela::Anexos, {}, this);
    // Refreshed after the screen closes, so attachments added there are counted.
    executar([this] { m_dm->tbAnexo->Refresh(); });
}

void TTelaCadastro::agbContratosClick()
{
    // The emission saves the client's row when it closes: a row being typed would be saved with it, unconfirmed.
    if (m_dm->tbCliente->EmEdicao()) {
        pcCadastro->setCurrentIndex(0);
        Msg().aviso(QStringLiteral("Confirme as alterações no cadastro do cliente antes de emitir contratos!"));
        bbConfirmaCad[0]->setFocus();
        return;
    }
    if (!m_cad->SemAlteracoesPendentes())
        return;
    // With no client row there is no contract to issue. Nothing is shown.
    if (m_dm->tbCliente->IsEmpty())
        return;
    if (!TelaDisponivel(m_ctx, Tela::EmiteContrato))
        return;
    bool existe = false;
    // The check runs under ExecutarOperacao, and its result decides whether to go on, so a
    // database error stops the click here.
    if (!ExecutarOperacao([&] { existe = ExisteContrato(*m_dm->zcFirebird); }))
        return;
    if (!existe) {
        Msg().aviso(QStringLiteral("Não existe contrato cadastrado!\rInclua um novo contrato nas OPÇÕES do sistema."));
        return;
    }
    AbrirTela(m_ctx, Tela::EmiteContrato, {}, this);
}

void TTelaCadastro::bbImprimirClick()
{
    // The sheets print what is stored: a row being typed would print beside lists that do not have it yet.
    if (!podeFechar())
        return;
    // On the attendances tab the attendance printouts are offered, on the other tabs the client
    // printouts.
    const int contexto = pcCadastro->currentIndex() == 2 ? kImpressaoAtendimentos : kImpressaoCliente;
    const int codigo = EscolherImpressao(contexto, this);
    executar([this, codigo] {
        // An empty result from ImpressoCliente shows nothing.
        if (std::unique_ptr<DocumentoImpresso> doc = ImpressoCliente(*m_dm, codigo))
            VisualizarImpressao(*doc, this);
    });
}

// ---------------------------------------------------------------- attendance operations

void TTelaCadastro::agbNovoAtendClick()
{
    executar([this] {
        const ResultadoCadastro r = m_cad->NovoAtendimento();
        irPara(r.foco);
    });
}

void TTelaCadastro::agbConfirmaAtendClick()
{
    executar([this] {
        const ResultadoCadastro r = m_cad->ConfirmarAtendimento();
        irPara(r.foco);
    });
}

void TTelaCadastro::agbcancelaAtendClick()
{
    executar([this] { m_cad->CancelarAtendimento(); });
}

void TTelaCadastro::agbExcluiAtendClick()
{
    executar([this] { m_cad->ExcluirAtendimento(); });
}

void TTelaCadastro::agbGerarClick()
{
    executar([this] {
        // Faturamento gets a callback that opens the installment dialog on the row it passes. The
        // result's focus then leads to the control to correct.
        const ResultadoCadastro r = m_fat->GerarClick([this](DataSet& linha) { return TTelaGerarParcela::Executar(*m_fat, linha, this); });
        irPara(r.foco);
    });
}

void TTelaCadastro::agbReceberClick()
{
    // F8 reaches here with the button disabled: the receiving screen would save the pending row.
    if (!m_cad->SemAlteracoesPendentes())
        return;
    bool faturado = false;
    // Read inside executar, so a database error counts as not billed and leads to the warning
    // below.
    executar([&] { faturado = m_fat->Faturado(); });
    if (!faturado) {
        Msg().aviso(QStringLiteral("Não existem parcelas cadastradas!"));
        irPara(FocoCadastro::Gerar);
        return;
    }
    {
        TTelaReceber tela(*m_fat, this);
        tela.exec();
    }
    // Installments received in the dialog change the counters, which executar redraws after this
    // update.
    executar([this] { m_fat->AtualizarParcelas(); });
}

void TTelaCadastro::dbaseParcTotalChange(int quantidade)
{
    // `quantidade` is the spin box's new value, handed to the billing rule.
    executar([&] { m_fat->ParcelasAlteradas(quantidade); });
}

void TTelaCadastro::agbIncluirClick()
{
    // Tab 2 first, so F9 from another tab also shows the attendance form.
    pcCadastro->setCurrentIndex(2);
    bool pronto = false;
    executar([&] { pronto = m_cad->PrepararItens(); });
    // No stored attendance: the picker would write items for a row the database does not hold.
    if (!pronto)
        return;
#ifdef VELORA_TEM_TABELACHECK
    QString resultado;
    {
        TTelaTabelaCheck picker(*m_dm, this);
        // Without the title bar buttons, the picker ends only through its own buttons.
        picker.setWindowFlags(picker.windowFlags() & ~(Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint));
        // Opened in edit mode when the attendance already has items.
        picker.setModoEdicao(m_dm->tbContatoItem->Active() && !m_dm->tbContatoItem->IsEmpty());
        if (picker.exec() == QDialog::Accepted)
            resultado = picker.textoResultado();
    }
    // A cancelled picker leaves `resultado` empty, and that empty text is what DefinirDescricao
    // receives.
    executar([&] { m_cad->DefinirDescricao(resultado); });
#endif
}

void TTelaCadastro::sbHoraInicioClick()
{
    bool ok = false;
    executar([&] {
        // A time can be picked only for an attendance row. A stored row is put into edit mode
        // before the list opens.
        ok = m_dm->tbContato->Active() && (m_dm->tbContato->EmEdicao() || !m_dm->tbContato->IsEmpty());
        if (ok && !m_dm->tbContato->EmEdicao())
            m_dm->tbContato->Edit();
    });
    if (!ok)
        return;
    TEscolhaLista d(QStringLiteral("Horário"), HorariosAtendimento(), 280, 540, 12, this);
    d.setObjectName(QStringLiteral("TEscolhaHorario"));
    if (d.exec() != QDialog::Accepted)
        return;
    // Items are read as "HH:mm", so "08:30" gives 8:30. Text in any other form gives an invalid
    // time.
    const QTime t = QTime::fromString(d.escolhido(), QStringLiteral("HH:mm"));
    executar([&] { m_cad->DefinirInicio(t); });
}

void TTelaCadastro::sbHoraFimClick()
{
    // The same list as the start time. The button is enabled only while an attendance row exists.
    TEscolhaLista d(QStringLiteral("Horário"), HorariosAtendimento(), 280, 540, 12, this);
    d.setObjectName(QStringLiteral("TEscolhaHorario"));
    if (d.exec() != QDialog::Accepted)
        return;
    const QTime t = QTime::fromString(d.escolhido(), QStringLiteral("HH:mm"));
    executar([&] { m_cad->DefinirTermino(t); });
}

// ---------------------------------------------------------------- window

void TTelaCadastro::teclaFuncao(int tecla)
{
    // Runs the window menu entries, whose keys are window-wide shortcuts. F3, F4, F8 and F9 first
    // switch to the tab their action belongs to.
    switch (tecla) {
    case Qt::Key_F3:
        pcCadastro->setCurrentIndex(0);
        bbNovoCad1Click();
        break;
    case Qt::Key_F4:
        pcCadastro->setCurrentIndex(2);
        agbNovoAtendClick();
        break;
    case Qt::Key_F5:
    case Qt::Key_F6:
        pcCadastro->setCurrentIndex(tecla == Qt::Key_F5 ? 0 : 1);
        // F5 and F6 show the print and QR buttons again, after F7 has hidden them.
        bbImprimir->setVisible(true);
        bbQrcode->setVisible(true);
        (tecla == Qt::Key_F5 ? static_cast<QWidget*>(dbeNomeCliente) : dbeCPFCNPJ)->setFocus();
        break;
    case Qt::Key_F7:
        pcCadastro->setCurrentIndex(2);
        bbQrcode->setVisible(false);
        bbImprimir->setVisible(false);
        cbxMotivo->setFocus();
        break;
    case Qt::Key_F8:
        pcCadastro->setCurrentIndex(2);
        agbReceberClick();
        break;
    case Qt::Key_F9:
        pcCadastro->setCurrentIndex(2);
        agbIncluirClick();
        break;
    default: break;
    }
}

// Watches three fields. Focus leaving the name runs the repeated-name check, Enter in the CEP may
// start the look-up, and typing in the referral field shows a hint. Only the consumed Enter stops
// the event.
bool TTelaCadastro::eventFilter(QObject* o, QEvent* e)
{
    if (o == dbeNomeCliente && e->type() == QEvent::FocusOut) {
        // A box or pop-up taking the focus for a moment is not leaving the field.
        const Qt::FocusReason porque = static_cast<QFocusEvent*>(e)->reason();
        // At once, not queued: a click on "Confirmar" straight from the name would post before the check.
        if (porque != Qt::PopupFocusReason && porque != Qt::ActiveWindowFocusReason && !m_checandoNome) {
            // The flag stops a second check from starting while one is under way, for instance
            // when the check's own steps move the focus again.
            m_checandoNome = true;
            dbeNomeClienteExit();
            m_checandoNome = false;
        }
        // The focus change still goes through, so the field and the binding see it as usual.
        return false;
    }
    if (e->type() != QEvent::KeyPress)
        return false;
    auto* k = static_cast<QKeyEvent*>(e);
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    if (o == dbeCEP && enter) {
        // EnterBuscaCep decides, from the connection state and both texts, whether Enter means a
        // look-up. Only then is the key consumed.
        if (EnterBuscaCep(m_internet, dbeCEP->text(), dbeEndereco->text())) {
            botaoBuscaCEPClick();
            return true;
        }
        return false;   // the binding's Enter moves on
    }
    // Any printable key shows the hint, and the key still reaches the field.
    if (o == dbeIndicacao && !enter && !k->text().isEmpty()) {
        QToolTip::showText(dbeIndicacao->mapToGlobal(QPoint(0, dbeIndicacao->height())),
                           QStringLiteral("Clique no botão ao lado para seleção"), dbeIndicacao);
        return false;
    }
    return false;
}

// Shows the client name in the title, and once per window the hint about the Novo button. The ini
// key AvisoNovoCliente set to "1" stops the hint for later windows.
void TTelaCadastro::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    DataSet* c = m_dm->tbCliente;
    if (c->Active() && !c->IsEmpty())
        setWindowTitle(c->FieldByName(QStringLiteral("NOME")).asString().toUpper());
    if (!m_avisoMostrado && LerIni(kFenlor, QStringLiteral("Config"), QStringLiteral("AvisoNovoCliente")) != QLatin1String("1")) {
        m_avisoMostrado = true;
        // Queued with a zero delay so the hint appears once the window is on screen. It sits above
        // the first Novo button for 5000 ms.
        QTimer::singleShot(0, this, [this] {
            QToolTip::showText(bbNovoCad[0]->mapToGlobal(QPoint(0, -bbNovoCad[0]->height())),
                               QStringLiteral("Clique no botão [+NOVO] para incluir um novo cadastro."), bbNovoCad[0], {}, 5000);
        });
        try {
            GravarIni(kFenlor, QStringLiteral("Config"), QStringLiteral("AvisoNovoCliente"), QStringLiteral("1"));
        } catch (const ErroIni&) {
            // A read-only folder shows the hint again next time; nothing else depends on it.
        }
    }
}

void TTelaCadastro::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    // The tabs share the width; their edges and gaps (the application's sheet) come off each share.
    const int largura = pcCadastro->width() / pcCadastro->count() - 6;
    pcCadastro->setStyleSheet(QStringLiteral("QTabBar::tab { width: %1px; padding-left: 0px; padding-right: 0px; }")
                                  .arg(std::max(60, largura)));
}

void TTelaCadastro::contextMenuEvent(QContextMenuEvent* e)
{
    // The same menu whose actions carry the function keys, opened where the right click happened.
    pmCadastro->popup(e->globalPos());
}

// Checks both the client and the attendance set and warns for each pending edit. When both are
// pending, two warnings appear and the attendances tab ends up current.
bool TTelaCadastro::podeFechar()
{
    bool pode = true;
    if (m_dm->tbCliente->Active() && m_dm->tbCliente->EmEdicao()) {
        pcCadastro->setCurrentIndex(0);
        Msg().aviso(kAlteracoesPendentes);
        bbConfirmaCad[0]->setFocus();
        pode = false;
    }
    if (m_dm->tbContato->Active() && m_dm->tbContato->EmEdicao()) {
        Msg().aviso(kAlteracoesPendentes);
        pcCadastro->setCurrentIndex(2);
        agbConfirmaAtend->setFocus();
        pode = false;
    }
    return pode;
}

// QDialog's accept, reject and close all end up here, so the Fechar button and Escape are refused
// while an edit is pending. The dialog then stays open.
void TTelaCadastro::done(int r)
{
    if (!podeFechar())
        return;
    // A look-up still running is stopped before the window closes.
    if (m_cep)
        m_cep->Cancelar();
    // Clears a busy cursor left by a look-up that never answered.
    unsetCursor();
    GravarEstadoJanela(this, kJanela);
    try {
        // The item set is closed when the window closes. Its error is swallowed because no row can
        // be pending by now.
        if (m_dm->tbContatoItem->Active())
            m_dm->tbContatoItem->Close();
    } catch (const ErroBanco&) {
        // podeFechar() left no row pending: a close that fails loses nothing.
    }
    // Puts back the navigation caption saved by the constructor.
    if (Navegacao* n = m_ctx.navegacao)
        n->definirTela(m_legendaPrincipal);
    QDialog::done(r);
}
