/*
 * Dialog that edits the company profile row in tbPerfil together with two settings kept outside
 * it: the person type in the [Perfil] section and the Pix receiver settings. Vinculo binds the
 * line edits to profile fields. The Pix fields are not bound, so their edits set m_pixAlterado
 * instead. pendente combines that flag with the dataset's edit state, and dsPerfilDataChange uses
 * it to enable the Alterar, Confirmar and Cancelar buttons. Dataset work runs through executar,
 * which hands it to ExecutarOperacao and then refreshes the buttons. Confirming checks the Pix
 * fields before touching anything, then posts the row and writes both settings; closing is refused
 * while anything is pending.
 */
#include "billing/ui/TTelaEmpresa.h"
#include "data/ExecutarOperacao.h"
#include "billing/Pix.h"
#include "clients/Cadastro.h"
#include "common/Cep.h"
#include "common/ui/Vinculo.h"
#include "common/Inifile.h"
#include "common/Mensagens.h"
#include "data/TdmCliente.h"
#include "common/ui/Widgets.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Table whose declared column sizes limit the bound fields and the CEP answers.
const QString kTabela = QStringLiteral("PERFIL");

const QStringList kUFs{"AC", "AL", "AP", "AM", "BA", "CE", "DF", "ES", "GO", "MA", "MT", "MS", "MG", "PA",
                       "PB", "PR", "PE", "PI", "RJ", "RN", "RS", "RO", "RR", "SC", "SP", "SE", "TO", "", ""};

// Shown but never typed into nor reached with Tab.
void somenteLeitura(QLineEdit* e, bool cinza)
{
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    if (cinza)
        e->setStyleSheet(QStringLiteral("QLineEdit { background: #e4e4e4; color: #606060; }"));
}

} // namespace

// Every dataset action goes through here, so the buttons reflect the dataset's state after the
// action.
template <class F>
void TTelaEmpresa::executar(F&& f)
{
    ExecutarOperacao(std::forward<F>(f));
    dsPerfilDataChange();
}

TTelaEmpresa::TTelaEmpresa(const ContextoTela& contexto, QWidget* pai)
    : QDialog(pai), m_ctx(contexto), m_dm(contexto.dm), m_vinculo(new Vinculo(this))
{
    setObjectName(QStringLiteral("TelaEmpresa"));
    setWindowTitle(QStringLiteral("Dados do Usuário / Empresa"));
    // Checked before any widget is built, so the throw leaves no half-built dialog.
    if (!m_dm)
        throw ErroBanco(QStringLiteral("O banco de dados não está aberto."));
    // Opened here because the bindings, lerPix and the logo preview below all read the table.
    if (!m_dm->tbPerfil->Active())
        m_dm->tbPerfil->Open();

    auto* l = new QVBoxLayout(this);
    lbTitulo = new QLabel(QStringLiteral("Perfil de Usuário"), this);
    lbTitulo->setObjectName(QStringLiteral("lbTitulo"));
    QFont f = lbTitulo->font();
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    lbTitulo->setFont(f);
    l->addWidget(lbTitulo);

    auto* meio = new QHBoxLayout;
    meio->addWidget(criarDados(), 3);
    auto* direita = new QVBoxLayout;
    direita->addWidget(criarLogo());
    direita->addWidget(criarPix());
    direita->addStretch();
    meio->addLayout(direita, 2);
    l->addLayout(meio);

    auto* rodape = new QHBoxLayout;
    bbAlterar = Botao(QStringLiteral("Alterar"), "bbAlterar", this, QStringLiteral("Alterar dados da empresa"));
    bbConfirmar = Botao(QStringLiteral("Confirmar"), "bbConfirmar", this, QStringLiteral("Confirmar alterações"));
    bbCancelar = Botao(QStringLiteral("Cancelar"), "bbCancelar", this, QStringLiteral("Cancelar alterações"));
    bbFechar = Botao(QStringLiteral("Fechar"), "bbFechar", this);
    rodape->addStretch();
    // autoDefault is off so that Enter in a field does not press one of these buttons.
    for (QPushButton* b : {bbAlterar, bbConfirmar, bbCancelar, bbFechar}) {
        b->setAutoDefault(false);
        rodape->addWidget(b);
    }
    l->addLayout(rodape);
    connect(bbAlterar, &QPushButton::clicked, this, &TTelaEmpresa::bbAlterarClick);
    connect(bbConfirmar, &QPushButton::clicked, this, &TTelaEmpresa::bbConfirmarClick);
    connect(bbCancelar, &QPushButton::clicked, this, &TTelaEmpresa::bbCancelarClick);
    // reject ends in done, so Fechar, like any other close, is blocked while changes are pending.
    connect(bbFechar, &QPushButton::clicked, this, &QDialog::reject);

    resize(900, 500);
    // sbSelecionarClick calls this and treats an empty result, or an unset function, as no choice.
    escolherLogo = [this] {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Logotipo"), QString(),
                                            QStringLiteral("Jpeg (*.jpg *.jpeg);;Bitmaps (*.bmp);;PNG (*.png)"));
    };

    // lerTipoPessoa must run before lerPix, whose default key kind reads rbJuridica.
    vincular();
    lerTipoPessoa();
    lerPix();
    DataSet* p = m_dm->tbPerfil;
    connect(p, &DataSet::estadoMudou, this, &TTelaEmpresa::dsPerfilDataChange);
    connect(p, &DataSet::aberto, this, &TTelaEmpresa::dsPerfilDataChange);
    connect(p, &DataSet::linhaAtualMudou, this, &TTelaEmpresa::dsPerfilDataChange);
    // First refresh; the signals above only report later changes.
    dsPerfilDataChange();

    const QString logo = !p->IsEmpty() ? p->FieldByName(QStringLiteral("LOGOTIPO")).asString() : QString();
    // A failure to load the stored logo is reported to the user here, unlike after a new
    // selection.
    if (logo.size() > 10)
        mostrarLogo(logo, true);
}

TTelaEmpresa::~TTelaEmpresa()
{
    // Cancels the CEP query before the window goes away.
    if (m_cep)
        m_cep->Cancelar();
}

QWidget* TTelaEmpresa::criarDados()
{
    auto* w = new QWidget(this);
    auto* g = new QGridLayout(w);
    g->setContentsMargins(0, 0, 0, 0);

    auto* gbPessoa = new QGroupBox(w);
    auto* hp = new QHBoxLayout(gbPessoa);
    rbFisica = new QRadioButton(QStringLiteral("Pessoa Física"), gbPessoa);
    rbFisica->setObjectName(QStringLiteral("rbFisica"));
    rbJuridica = new QRadioButton(QStringLiteral("Pessoa Jurídica"), gbPessoa);
    rbJuridica->setObjectName(QStringLiteral("rbJuridica"));
    rdgTipoPessoa = new QButtonGroup(this);
    rdgTipoPessoa->addButton(rbFisica, 0);
    rdgTipoPessoa->addButton(rbJuridica, 1);
    hp->addWidget(rbFisica);
    hp->addWidget(rbJuridica);
    hp->addStretch();
    // idToggled also fires for the button being unchecked; acting only on the checked one runs
    // aplicarTipoPessoa once per switch.
    connect(rdgTipoPessoa, &QButtonGroup::idToggled, this, [this](int, bool marcado) {
        if (marcado)
            aplicarTipoPessoa();
    });

    dbeEmpresa = Edit("dbeEmpresa", w);
    dbeNome = Edit("dbeNome", w);
    dbeNomeFantasia = Edit("dbeNomeFantasia", w);
    dbeCNPJ = Edit("dbeCNPJ", w);
    dbeCelular = Edit("dbeCelular", w);
    dbeTelefone = Edit("dbeTelefone", w);
    dbeSite = Edit("dbeSite", w);
    dbeEmail = Edit("dbeEmail", w);
    dbeCEP = Edit("dbeCEP", w);
    dbeEndereco = Edit("dbeEndereco", w);
    dbeNumero = Edit("dbeNumero", w);
    dbeBairro = Edit("dbeBairro", w);
    dbeCidade = Edit("dbeCidade", w);
    cbxUF = new QComboBox(w);
    cbxUF->setObjectName(QStringLiteral("cbxUF"));
    cbxUF->addItems(kUFs);
    cbxUF->setEditable(false);
    // Empresa and Nome are typed here: nothing else in the program fills them, and the status bar, the about
    // window and the prints show them.
    somenteLeitura(dbeCEP, false);
    const QString dicaNome = QStringLiteral("Nome do proprietário ou responsável pelo estabelecimento");
    dbeNome->setToolTip(dicaNome);
    const QString dicaCnpj = QStringLiteral("Insira 0 (zero) para o CNPJ não constar nos impressos");
    dbeCNPJ->setToolTip(dicaCnpj);
    // Starts as CPF; aplicarTipoPessoa switches it to CNPJ for a legal person.
    lbCNPJ = new QLabel(QStringLiteral("CPF"), w);
    lbCNPJ->setObjectName(QStringLiteral("lbCNPJ"));
    lbCNPJ->setToolTip(dicaCnpj);
    botaoBuscaCEP = Botao(QStringLiteral("Buscar"), "botaoBuscaCEP", w,
                          QStringLiteral("Localização on-line do endereço da empresa com base no CEP "));
    botaoBuscaCEP->setAutoDefault(false);
    connect(botaoBuscaCEP, &QPushButton::clicked, this, &TTelaEmpresa::botaoBuscaCEPClick);

    auto rotulo = [w](const QString& t, const QString& dica = {}) {
        auto* lb = new QLabel(t, w);
        lb->setToolTip(dica);
        return lb;
    };
    int r = 0;
    // Six-column grid: captions in columns 0, 2 and 4, fields in 1, 3 and 5; r advances after each
    // row's last widget.
    g->addWidget(gbPessoa, r++, 0, 1, 6);
    g->addWidget(rotulo(QStringLiteral("Empresa")), r, 0);
    g->addWidget(dbeEmpresa, r++, 1, 1, 5);
    g->addWidget(rotulo(QStringLiteral("Nome"), dicaNome), r, 0);
    g->addWidget(dbeNome, r++, 1, 1, 5);
    g->addWidget(rotulo(QStringLiteral("Nome de Fantasia")), r, 0);
    g->addWidget(dbeNomeFantasia, r++, 1, 1, 5);
    g->addWidget(lbCNPJ, r, 0);
    g->addWidget(dbeCNPJ, r, 1);
    g->addWidget(rotulo(QStringLiteral("Celular / WhatsApp")), r, 2);
    g->addWidget(dbeCelular, r++, 3, 1, 3);
    g->addWidget(rotulo(QStringLiteral("Telefone")), r, 0);
    g->addWidget(dbeTelefone, r, 1);
    g->addWidget(rotulo(QStringLiteral("Site")), r, 2);
    g->addWidget(dbeSite, r++, 3, 1, 3);
    // Shown because the save offers to copy it into the site.
    g->addWidget(rotulo(QStringLiteral("E-mail")), r, 0);
    g->addWidget(dbeEmail, r++, 1, 1, 5);
    g->addWidget(rotulo(QStringLiteral("CEP")), r, 0);
    g->addWidget(dbeCEP, r, 1);
    g->addWidget(botaoBuscaCEP, r++, 2);
    g->addWidget(rotulo(QStringLiteral("Endereço")), r, 0);
    g->addWidget(dbeEndereco, r, 1, 1, 3);
    g->addWidget(rotulo(QStringLiteral("Nº")), r, 4);
    g->addWidget(dbeNumero, r++, 5);
    g->addWidget(rotulo(QStringLiteral("Bairro")), r, 0);
    g->addWidget(dbeBairro, r, 1);
    g->addWidget(rotulo(QStringLiteral("Cidade")), r, 2);
    g->addWidget(dbeCidade, r, 3);
    g->addWidget(rotulo(QStringLiteral("UF")), r, 4);
    g->addWidget(cbxUF, r++, 5);
    // The row below the last one takes the spare height, so the fields stay at the top.
    g->setRowStretch(r, 1);
    g->setColumnStretch(1, 3);
    g->setColumnStretch(3, 3);
    g->setColumnStretch(5, 1);
    for (QLineEdit* e : {dbeCNPJ, dbeTelefone, dbeCEP, dbeBairro, dbeCidade})
        e->setMinimumWidth(130);
    return w;
}

QWidget* TTelaEmpresa::criarLogo()
{
    auto* gb = new QGroupBox(QStringLiteral("LOGOTIPO"), this);
    auto* v = new QVBoxLayout(gb);
    imgLogo = new QLabel(gb);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgLogo->setFixedSize(240, 120);
    imgLogo->setAlignment(Qt::AlignCenter);
    imgLogo->setFrameShape(QFrame::StyledPanel);
    v->addWidget(imgLogo, 0, Qt::AlignHCenter);
    dbeLogotipo = Edit("dbeLogotipo", gb);
    somenteLeitura(dbeLogotipo, false);
    v->addWidget(dbeLogotipo);
    auto* h = new QHBoxLayout;
    sbSelecionar = Botao(QStringLiteral(" Selecionar"), "sbSelecionar", gb, QStringLiteral("Inserir logotipo"));
    sbApagar = Botao(QStringLiteral(" Apagar"), "sbApagar", gb, QStringLiteral("Apagar logotipo"));
    for (QPushButton* b : {sbSelecionar, sbApagar}) {
        b->setAutoDefault(false);
        h->addWidget(b);
    }
    v->addLayout(h);
    auto* nota = new QLabel(QStringLiteral("1 - Copie a imagem para a pasta do programa\r\n2 - Tamanho máximo recomendado:  400 x 200 pixels")
                                .replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
                            gb);
    nota->setObjectName(QStringLiteral("lbNotaLogo"));
    v->addWidget(nota);
    connect(sbSelecionar, &QPushButton::clicked, this, &TTelaEmpresa::sbSelecionarClick);
    connect(sbApagar, &QPushButton::clicked, this, &TTelaEmpresa::sbApagarClick);
    return gb;
}

QGroupBox* TTelaEmpresa::criarPix()
{
    gbPix = new QGroupBox(QStringLiteral("Pix"), this);
    gbPix->setObjectName(QStringLiteral("gbPix"));
    auto* g = new QGridLayout(gbPix);
    cbxTipoChavePix = new QComboBox(gbPix);
    cbxTipoChavePix->setObjectName(QStringLiteral("cbxTipoChavePix"));
    // Filled in enum order, so the index is the TipoChavePix value in both directions (lerPix,
    // pixParaGravar).
    cbxTipoChavePix->addItems(LegendasTiposChavePix());
    Vinculo::BloqueiaDigita(cbxTipoChavePix);
    edtChavePix = Edit("edtChavePix", gbPix);
    edtChavePix->setToolTip(QStringLiteral("CPF, CNPJ, e-mail, celular com DDD ou a chave aleatória cadastrada no banco"));
    edtRecebedorPix = Edit("edtRecebedorPix", gbPix);
    edtRecebedorPix->setToolTip(QStringLiteral("Nome que o banco do pagador mostra (até 25 letras, sem acentos)"));
    edtCidadePix = Edit("edtCidadePix", gbPix);
    edtCidadePix->setToolTip(QStringLiteral("Cidade do recebedor (até 15 letras, sem acentos)"));
    int r = 0;
    for (const auto& [t, w] : std::initializer_list<std::pair<const char*, QWidget*>>{
             {"Tipo de chave", cbxTipoChavePix}, {"Chave", edtChavePix}, {"Nome do recebedor", edtRecebedorPix}, {"Cidade", edtCidadePix}}) {
        g->addWidget(new QLabel(QString::fromUtf8(t), gbPix), r, 0);
        g->addWidget(w, r++, 1);
    }
    // These fields are not bound to the dataset, so typing sets the flag and refreshes the
    // buttons. textEdited ignores setText, so lerPix filling the fields does not count as a
    // change.
    for (QLineEdit* e : {edtChavePix, edtRecebedorPix, edtCidadePix}) {
        Vinculo::MudaCampoEnter(e);
        connect(e, &QLineEdit::textEdited, this, [this] {
            m_pixAlterado = true;
            dsPerfilDataChange();
        });
    }
    // activated fires only on a user choice, so setCurrentIndex in lerPix leaves the flag alone.
    connect(cbxTipoChavePix, &QComboBox::activated, this, [this] {
        m_pixAlterado = true;
        dsPerfilDataChange();
    });
    return gbPix;
}

void TTelaEmpresa::vincular()
{
    Vinculo& v = *m_vinculo;
    DataSet* p = m_dm->tbPerfil;
    const std::pair<QLineEdit*, const char*> textos[] = {
        {dbeEmpresa, "EMPRESA"},   {dbeNome, "NOME"},         {dbeNomeFantasia, "NOMEFANTASIA"}, {dbeCNPJ, "CNPJ"},
        {dbeCelular, "CELULAR"},   {dbeTelefone, "TELEFONE"}, {dbeSite, "SITE"},                 {dbeEmail, "EMAIL"},
        {dbeCEP, "CEP"},
        {dbeEndereco, "ENDERECO"}, {dbeNumero, "ENDNUMERO"},  {dbeBairro, "BAIRRO"},             {dbeCidade, "CIDADE"},
        {dbeLogotipo, "LOGOTIPO"}};
    // Each binding gets the column's declared size as its length limit, or 0 when none is found.
    for (const auto& [w, campo] : textos) {
        int limite = 0;
        try {
            limite = m_dm->GetFieldSize(kTabela, QLatin1String(campo));
        } catch (const ErroBanco&) {
            // No declared size: the field takes any length and the save still refuses a text too long.
        }
        v.ligar(w, p, QLatin1String(campo), Caixa::Normal, limite);
    }
    v.ligar(cbxUF, p, QStringLiteral("UF"));
}

bool TTelaEmpresa::buscandoCep() const { return m_cep && m_cep->EmAndamento(); }

bool TTelaEmpresa::pendente() const
{
    DataSet* p = m_dm->tbPerfil;
    // Pending when the Pix fields were touched or the row is being edited; with the table closed
    // only the Pix flag counts.
    return m_pixAlterado || (p->Active() && p->EmEdicao());
}

void TTelaEmpresa::dsPerfilDataChange()
{
    const bool editando = pendente();
    bbAlterar->setEnabled(!editando);
    bbConfirmar->setEnabled(editando);
    bbCancelar->setEnabled(editando);
}

void TTelaEmpresa::lerTipoPessoa()
{
    // Only the stored text "1" means a legal person; anything else, including no value, means a
    // natural person.
    const bool juridica = LerIni(kFenlor, QStringLiteral("Perfil"), QStringLiteral("TipoPessoa")) == QLatin1String("1");
    (juridica ? rbJuridica : rbFisica)->setChecked(true);
    aplicarTipoPessoa();
}

void TTelaEmpresa::aplicarTipoPessoa()
{
    lbCNPJ->setText(rbJuridica->isChecked() ? QStringLiteral("CNPJ") : QStringLiteral("CPF"));
}

void TTelaEmpresa::lerPix()
{
    const ConfiguracaoPix c = LerConfiguracaoPix();
    std::optional<TipoChavePix> tipo = TipoChavePixDeTexto(c.tipoChave);
    // With no stored kind, the default follows the person type: CNPJ for a legal person, CPF for a
    // natural one.
    if (!tipo)
        tipo = rbJuridica->isChecked() ? TipoChavePix::Cnpj : TipoChavePix::Cpf;
    cbxTipoChavePix->setCurrentIndex(int(*tipo));
    edtChavePix->setText(c.chave);
    QString recebedor = c.recebedor, cidade = c.cidade;
    DataSet* p = m_dm->tbPerfil;
    if (p->Active() && !p->IsEmpty()) {
        // A first Pix setup starts from the names the profile already has.
        if (recebedor.trimmed().isEmpty())
            recebedor = p->FieldByName(QStringLiteral("NOMEFANTASIA")).asString().trimmed();
        if (cidade.trimmed().isEmpty())
            cidade = p->FieldByName(QStringLiteral("CIDADE")).asString().trimmed();
    }
    edtRecebedorPix->setText(recebedor);
    edtCidadePix->setText(cidade);
    // The fields now show the stored settings, or the profile's names as defaults, so nothing
    // counts as pending.
    m_pixAlterado = false;
}

bool TTelaEmpresa::pixParaGravar(ConfiguracaoPix& pix, QString& problema) const
{
    // currentIndex is −1 when nothing is selected; std::max turns that into 0, the CPF kind.
    const auto tipo = TipoChavePix(std::max(0, cbxTipoChavePix->currentIndex()));
    pix.tipoChave = TextoTipoChavePix(tipo);
    pix.recebedor = edtRecebedorPix->text().trimmed();
    pix.cidade = edtCidadePix->text().trimmed();
    // No key: no Pix on the prints, which is a valid choice.
    if (edtChavePix->text().trimmed().isEmpty()) {
        // Name and city are still saved without a key, and are not checked.
        pix.chave.clear();
        return true;
    }
    const ChavePix chave = ValidarChavePix(tipo, edtChavePix->text());
    if (!chave.valida()) {
        problema = QStringLiteral("Chave Pix inválida.\r") + chave.erro;
        return false;
    }
    pix.chave = chave.chave;
    // Uses the same cleaning and the same 25 and 15 caps as PayloadPix, so a saved name can also
    // be printed. For example a name made only of non-ASCII symbols is refused here.
    if (TextoPixAscii(pix.recebedor, 25).isEmpty()) {
        problema = QStringLiteral("Informe o nome do recebedor do Pix.");
        return false;
    }
    if (TextoPixAscii(pix.cidade, 15).isEmpty()) {
        problema = QStringLiteral("Informe a cidade do recebedor do Pix.");
        return false;
    }
    return true;
}

// False only when the table is closed. An edit already open is kept, so repeated calls do not
// restart it.
bool TTelaEmpresa::editar()
{
    DataSet* p = m_dm->tbPerfil;
    if (!p->Active())
        return false;
    if (p->EmEdicao())
        return true;
    // Every installation has its profile row; a table emptied by hand gets a new one.
    if (p->IsEmpty())
        p->Append();
    else
        p->Edit();
    return true;
}

void TTelaEmpresa::definir(const QString& campo, const QString& valor)
{
    // A long answer from the CEP service must not make the save fail.
    int limite = 0;
    try {
        limite = m_dm->GetFieldSize(kTabela, campo);
    } catch (const ErroBanco&) {
        // No declared size: the value goes whole and the save still refuses a text too long.
    }
    // With a limit the value is cut: a 70-character street for a 60-character column keeps its
    // first 60. A limit of 0 stores the value whole.
    m_dm->tbPerfil->FieldByName(campo).setValue(limite > 0 ? valor.left(limite) : valor);
}

void TTelaEmpresa::bbAlterarClick()
{
    bool ok = false;
    executar([&] { ok = editar(); });
    // Focus moves only when the row really went into editing.
    if (ok)
        dbeNomeFantasia->setFocus();
}

void TTelaEmpresa::bbConfirmarClick()
{
    // The Pix key first: a refused key leaves the row and the settings as they are, for the user to correct.
    ConfiguracaoPix pix;
    QString problema;
    if (!pixParaGravar(pix, problema)) {
        Msg().aviso(problema);
        // The key gets focus, although a missing name or city also ends up here.
        edtChavePix->setFocus();
        return;
    }
    DataSet* p = m_dm->tbPerfil;
    bool gravado = false;
    // One action in a fixed order: the site offer, the person type, the post, then the Pix
    // settings. An exception stops the rest, and gravado stays false.
    executar([&] {
        // Offered only when there is an e-mail to copy, the one the window shows.
        if (p->Active() && (p->EmEdicao() || !p->IsEmpty())
            && p->FieldByName(QStringLiteral("SITE")).asString().trimmed().isEmpty()
            && !p->FieldByName(QStringLiteral("EMAIL")).asString().trimmed().isEmpty()
            && Msg().pergunta(QStringLiteral("Site não informado!\rDeseja incluir o E-MAIL no campo SITE para visualização nos "
                                             "impressos e relatórios?"))) {
            // editar reopens a browsing row, so the copied site is posted just below.
            if (editar())
                p->FieldByName(QStringLiteral("SITE")).setValue(p->FieldByName(QStringLiteral("EMAIL")).asString());
        }
        GravarIni(kFenlor, QStringLiteral("Perfil"), QStringLiteral("TipoPessoa"),
                  rbJuridica->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
        // Posts only when the row is being edited; a browsing row has nothing to post.
        if (p->Active() && p->EmEdicao())
            p->Post();
        GravarConfiguracaoPix(pix);
        // The field now shows the normalised key, for example "123.456.789-09" becomes
        // "12345678909".
        edtChavePix->setText(pix.chave);
        // Cleared only after the settings were written, so if GravarConfiguracaoPix fails the
        // changes stay pending.
        m_pixAlterado = false;
        gravado = true;
    });
    // The status bar shows the profile's name: at once, not at the next start.
    if (gravado && m_ctx.navegacao)
        m_ctx.navegacao->atualizarIndicadores();
}

void TTelaEmpresa::bbCancelarClick()
{
    // Only the dataset edit is undone here; the settings-file parts are read again below.
    executar([this] {
        if (m_dm->tbPerfil->Active() && m_dm->tbPerfil->EmEdicao())
            m_dm->tbPerfil->Cancel();
    });
    // The person type and the Pix fields go back to what is stored too.
    lerTipoPessoa();
    lerPix();
    // A final refresh, because lerPix cleared m_pixAlterado after executar's own refresh had run.
    dsPerfilDataChange();
}

void TTelaEmpresa::botaoBuscaCEPClick()
{
    // A second click while a query is running is ignored.
    if (buscandoCep())
        return;
    bool editando = false;
    // The row must be in editing so that the answer can be written into it.
    executar([&] { editando = editar(); });
    if (!editando)
        return;
    // The length check counts surrounding blanks; the request does not carry them.
    const QString cep = m_dm->tbPerfil->FieldByName(QStringLiteral("CEP")).asString();
    if (!CepAceitoParaBusca(cep)) {
        Msg().mostrar({TipoMensagem::Aviso, QStringLiteral("Erro - Aviso do Sistema"), QStringLiteral("CEP nulo ou inválido."), {}, 0});
        return;
    }
    // The query object is made once and reused; its signal is connected only at creation, so each
    // answer arrives once.
    if (!m_cep) {
        m_cep = ConsultaCep::Criar();
        connect(m_cep.get(), &ConsultaCep::concluida, this, &TTelaEmpresa::cepConcluido);
    }
    // cepConcluido restores the cursor and the button; done also clears the cursor.
    setCursor(Qt::BusyCursor);
    botaoBuscaCEP->setEnabled(false);
    m_cep->Consultar(cep.trimmed());
}

void TTelaEmpresa::cepConcluido(ResultadoCep r, const EnderecoCep& e, const QString& detalhe)
{
    Q_UNUSED(detalhe);
    unsetCursor();
    botaoBuscaCEP->setEnabled(true);
    // Changes cancelled while the answer was on its way are not brought back by it.
    if (!m_dm->tbPerfil->Active() || !m_dm->tbPerfil->EmEdicao())
        return;
    // On failure the address fields stay as typed.
    if (r == ResultadoCep::Falha) {
        Msg().mostrar({TipoMensagem::Erro, QStringLiteral("Erro"), QStringLiteral("Erro ao localizar CEP.\rInforme os dados manualmente."), {}, 0});
    } else {
        executar([&] {
            definir(QStringLiteral("ENDERECO"), EnderecoDoCep(e.tipoLogradouro, e.logradouro));
            definir(QStringLiteral("BAIRRO"), e.bairro);
            definir(QStringLiteral("CIDADE"), e.cidade);
            definir(QStringLiteral("UF"), e.uf.toUpper());
        });
    }
    // Focus goes to the street when it is still empty after the answer, and otherwise to the
    // number.
    if (m_dm->tbPerfil->FieldByName(QStringLiteral("ENDERECO")).asString().isEmpty())
        dbeEndereco->setFocus();
    else
        dbeNumero->setFocus();
}

void TTelaEmpresa::sbSelecionarClick()
{
    const QString arquivo = escolherLogo ? escolherLogo() : QString();
    if (arquivo.isEmpty())
        return;
    // An oversize file gets a warning but is still accepted.
    if (QFileInfo(arquivo).size() > kTamanhoMaximoLogo)
        Msg().mostrar({TipoMensagem::Erro, QStringLiteral("TAMANHO INCORRETO"),
                       QStringLiteral("O tamanho da imagem é maior do que o indicado (200kb).\rO seu uso pode COMPROMETER O BOM "
                                      "FUNCIONAMENTO do programa.\r\rREDIMENSIONE o arquivo para utilizá-lo.\r\rDúvidas? Contate "
                                      "nosso suporte."),
                       {},
                       0});
    int limite = 0;
    try {
        limite = m_dm->GetFieldSize(kTabela, QStringLiteral("LOGOTIPO"));
    } catch (const ErroBanco&) {
        // No declared size: the path is kept whole and the save still refuses one too long.
    }
    // Cutting the path would store a file that does not exist.
    if (limite > 0 && arquivo.size() > limite) {
        Msg().erro(QStringLiteral("O caminho do arquivo é longo demais (máximo de %1 caracteres).\rCopie a imagem para a pasta do "
                                  "programa e selecione-a de lá.")
                       .arg(limite));
        return;
    }
    bool gravado = false;
    // The path is posted at once, without waiting for Confirmar.
    executar([&] {
        if (!editar())
            return;
        m_dm->tbPerfil->FieldByName(QStringLiteral("LOGOTIPO")).setValue(arquivo);
        m_dm->tbPerfil->Post();
        gravado = true;
    });
    // Preview only after a successful post, and with no message if the image fails to load.
    if (gravado)
        mostrarLogo(arquivo, false);
}

void TTelaEmpresa::sbApagarClick()
{
    // The preview keeps the image until the window opens again.
    executar([this] {
        if (editar())
            m_dm->tbPerfil->FieldByName(QStringLiteral("LOGOTIPO")).setValue(QString());
    });
}

void TTelaEmpresa::mostrarLogo(const QString& arquivo, bool avisarFalha)
{
    QImageReader leitor(arquivo);
    // Applies the orientation stored in the image file before showing it.
    leitor.setAutoTransform(true);
    const QImage img = leitor.read();
    if (img.isNull()) {
        imgLogo->clear();
        if (avisarFalha)
            Msg().erro(QStringLiteral("Não foi possível carregar o logotipo:\r%1\r%2").arg(arquivo, leitor.errorString()));
        return;
    }
    // Scaled to fit the 240 × 120 label, keeping the aspect ratio.
    imgLogo->setPixmap(QPixmap::fromImage(img.scaled(imgLogo->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void TTelaEmpresa::done(int r)
{
    // Fechar, Esc and the window's close button all end here. While anything is pending, the
    // dialog stays open and Confirmar gets focus.
    if (pendente()) {
        Msg().aviso(kAlteracoesPendentes);
        bbConfirmar->setFocus();
        return;
    }
    // The CEP query is cancelled and the busy cursor cleared in case an answer was still due.
    if (m_cep)
        m_cep->Cancelar();
    unsetCursor();
    QDialog::done(r);
}
