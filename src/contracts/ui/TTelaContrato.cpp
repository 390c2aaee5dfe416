/*
 * Edits contract templates (tbContrato) and their clauses (tbClausula), together with the
 * contract's print options. The constructor needs an open data module: it opens the data through
 * CadastroContratos, builds both group boxes, binds the edits to their fields and loads the stored
 * settings. Each button action runs through executar, which reports any error through
 * ExecutarOperacao and then calls dsContratoDataChange, the same refresh the data sets' signals
 * trigger. The font size is written on each change; the signature option, the witness box and the
 * window state are written in done, which refuses to close while either set is being edited.
 */
#include "contracts/ui/TTelaContrato.h"
#include "common/ui/GradeEditavel.h"
#include "common/ui/TTelaMemo.h"
#include "common/ui/Vinculo.h"
#include "common/FuncoesTexto.h"
#include "common/Inifile.h"
#include "common/Mensagens.h"
#include "contracts/Contratos.h"
#include "contracts/ui/EntradaLatin1.h"
#include "data/ExecutarOperacao.h"
#include "data/TdmCliente.h"
#include "common/ui/EstadoJanela.h"
#include "common/ui/Widgets.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Maximised or not, and the size and place of a window not maximised.
const EstadoJanela kJanela{QStringLiteral("TelaContrato"), QSize(500, 400), true};
// Shown when a settings write throws ErroIni, both for the font size and for the options written
// on close.
const QString kErroGravacao = QStringLiteral("Erro na gravação do arquivo!");

// The contract's texts are printed in Latin-1: the edits refuse what it cannot hold.
QLineEdit* editLatin1(const char* nome, QWidget* pai)
{
    QLineEdit* e = Edit(QLatin1String(nome), pai);
    // The validator is a child of its edit, so its parent is the field whose focus decides whether
    // a warning is shown.
    e->setValidator(new ValidadorLatin1({}, e));
    return e;
}

QPlainTextEdit* memo(const char* nome, QWidget* pai)
{
    auto* m = new EditorLatin1(pai);
    m->setObjectName(QLatin1String(nome));
    m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m->setTabChangesFocus(true);
    // Enter moves on here too: the text has no line typed with Enter.
    Vinculo::MudaCampoEnter(m);
    return m;
}

} // namespace

template <class F>
bool TTelaContrato::executar(F&& f)
{
    // The refresh runs whether the operation succeeded or failed, so the buttons and counts always
    // match the data sets' state afterwards.
    const bool ok = ExecutarOperacao(std::forward<F>(f));
    dsContratoDataChange();
    return ok;
}

TTelaContrato::TTelaContrato(const ContextoTela& contexto, QWidget* pai)
    : QDialog(pai), m_ctx(contexto), m_dm(contexto.dm), m_vinculo(new Vinculo(this))
{
    setObjectName(QStringLiteral("TelaContrato"));
    setWindowTitle(QStringLiteral("Contratos"));
    // Thrown before any data is opened or any widget is built.
    if (!m_dm)
        throw ErroBanco(QStringLiteral("O banco de dados não está aberto."));
    m_cad = std::make_unique<CadastroContratos>(*m_dm);
    // The data is opened before the navigators and field links below are attached to the data
    // sets.
    m_cad->AbrirDados();

    auto* l = new QVBoxLayout(this);
    lbTitulo = new QLabel(QStringLiteral("Cadastro de Contratos"), this);
    lbTitulo->setObjectName(QStringLiteral("lbTitulo"));
    QFont ft = lbTitulo->font();
    ft.setPointSize(ft.pointSize() + 4);
    ft.setBold(true);
    lbTitulo->setFont(ft);
    l->addWidget(lbTitulo);
    // Stretch 2 against 3: the clause box gets three fifths of any extra height.
    l->addWidget(criarContrato(), 2);
    l->addWidget(criarClausulas(), 3);

    auto* rodape = new QHBoxLayout;
    auto* opcoes = new QVBoxLayout;
    rbImpNome = new QRadioButton(QStringLiteral("Imprimir Nome do Cliente no campo Assinatura"), this);
    rbImpNome->setObjectName(QStringLiteral("rbImpNome"));
    rbImpContratante = new QRadioButton(QStringLiteral("Imprimir termo \"Contratante\" no campo Assinatura"), this);
    rbImpContratante->setObjectName(QStringLiteral("rbImpContratante"));
    auto* grupo = new QButtonGroup(this);
    grupo->addButton(rbImpNome);
    grupo->addButton(rbImpContratante);
    cbTestemunha = new QCheckBox(QStringLiteral("Não imprimir campos para assinatura de Testemunhas"), this);
    cbTestemunha->setObjectName(QStringLiteral("cbTestemunha"));
    for (QWidget* w : {static_cast<QWidget*>(rbImpNome), static_cast<QWidget*>(rbImpContratante), static_cast<QWidget*>(cbTestemunha)}) {
        Vinculo::MudaCampoEnter(w);
        opcoes->addWidget(w);
    }
    rodape->addLayout(opcoes);
    rodape->addStretch();
    bbFechar = BotaoSemEnter(QStringLiteral("Fechar"), "bbFechar", this);
    rodape->addWidget(bbFechar, 0, Qt::AlignBottom);
    l->addLayout(rodape);
    // reject goes through done, so Esc and Fechar both meet the pending-edit check before the
    // dialog closes.
    connect(bbFechar, &QPushButton::clicked, this, &QDialog::reject);

    // The settings as stored; a missing or invalid font size reads as 8 and is written back.
    const ConfiguracaoContrato cfg = LerConfiguracaoContrato();
    // With no stored choice neither radio button is checked, and done then writes the choice back
    // as unset, so the third state survives a round trip.
    if (cfg.imprimirContratante)
        (*cfg.imprimirContratante ? rbImpContratante : rbImpNome)->setChecked(true);
    cbTestemunha->setChecked(cfg.ocultarTestemunhas);
    seFonte->setValue(cfg.tamanhoFonte);
    // Connected only after the stored value is set, so loading the dialog does not write the font
    // size back.
    connect(seFonte, &QSpinBox::valueChanged, this, &TTelaContrato::seFonteChange);

    vincular();
    // Every change of state, opening, closing, row move, insertion or removal on either set
    // refreshes both button rows and both counts.
    for (DataSet* ds : {m_dm->tbContrato, m_dm->tbClausula}) {
        for (auto sinal : {&DataSet::estadoMudou, &DataSet::aberto, &DataSet::fechado})
            connect(ds, sinal, this, &TTelaContrato::dsContratoDataChange);
        for (auto sinal : {&DataSet::linhaAtualMudou, &DataSet::linhaRemovida, &DataSet::linhaInserida})
            connect(ds, sinal, this, &TTelaContrato::dsContratoDataChange);
    }
    // Needed once by hand: the sets were already open before these connections were made.
    dsContratoDataChange();

    // Only a default: LerEstadoJanela then applies any stored size, place and maximised state.
    resize(820, 680);
    LerEstadoJanela(this, kJanela);
}

TTelaContrato::~TTelaContrato() = default;

QWidget* TTelaContrato::criarContrato()
{
    auto* gb = new QGroupBox(QStringLiteral("  Dados do Contrato"), this);
    gb->setObjectName(QStringLiteral("gbContrato"));
    auto* g = new QGridLayout(gb);
    dbeTitulo = editLatin1("dbeTitulo", gb);
    dbmTextoAbertura = memo("dbmTextoAbertura", gb);
    dbeTextoFinal = editLatin1("dbeTextoFinal", gb);
    sbTextoFinal = new QToolButton(gb);
    sbTextoFinal->setObjectName(QStringLiteral("sbTextoFinal"));
    sbTextoFinal->setText(QStringLiteral("..."));
    sbTextoFinal->setToolTip(QStringLiteral("Visualizar/alterar campo completo do Texto Final do Contrato"));
    connect(sbTextoFinal, &QToolButton::clicked, this, &TTelaContrato::sbTextoFinalClick);

    g->addWidget(new QLabel(QStringLiteral("Título do Contrato"), gb), 0, 0);
    g->addWidget(dbeTitulo, 0, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Texto Inicial"), gb), 1, 0, Qt::AlignTop);
    g->addWidget(dbmTextoAbertura, 1, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Texto Final"), gb), 2, 0);
    g->addWidget(dbeTextoFinal, 2, 1);
    g->addWidget(sbTextoFinal, 2, 2);

    auto* base = new QHBoxLayout;
    base->addWidget(new QLabel(QStringLiteral("Quant.:"), gb));
    lbQtdContratos = new QLabel(gb);
    lbQtdContratos->setObjectName(QStringLiteral("lbQtdContratos"));
    base->addWidget(lbQtdContratos);
    // The navigator only moves between rows; inserting and deleting go through the buttons below,
    // so they pass through CadastroContratos.
    navContrato = new NavegadorRegistro(m_dm->tbContrato,
                                        NavegadorRegistro::Primeiro | NavegadorRegistro::Anterior | NavegadorRegistro::Proximo
                                            | NavegadorRegistro::Ultimo,
                                        {}, gb);
    navContrato->setObjectName(QStringLiteral("navContrato"));
    base->addWidget(navContrato);
    base->addStretch();
    bbInsereCon = BotaoSemEnter(QStringLiteral("Novo"), "bbInsereCon", gb, QStringLiteral("Inserir novo registro"));
    bbConfirmaCon = BotaoSemEnter(QStringLiteral("Confirmar"), "bbConfirmaCon", gb);
    bbCancelaCon = BotaoSemEnter(QStringLiteral("Cancelar"), "bbCancelaCon", gb);
    bbExcluiCon = BotaoSemEnter(QStringLiteral("Excluir"), "bbExcluiCon", gb, QStringLiteral("Excluir registro"));
    for (QPushButton* b : {bbInsereCon, bbConfirmaCon, bbCancelaCon, bbExcluiCon})
        base->addWidget(b);
    g->addLayout(base, 3, 0, 1, 3);
    g->setRowStretch(1, 1);
    g->setColumnStretch(1, 1);

    connect(bbInsereCon, &QPushButton::clicked, this, &TTelaContrato::bbInsereConClick);
    connect(bbConfirmaCon, &QPushButton::clicked, this, &TTelaContrato::bbConfirmaConClick);
    connect(bbCancelaCon, &QPushButton::clicked, this, &TTelaContrato::bbCancelaConClick);
    connect(bbExcluiCon, &QPushButton::clicked, this, &TTelaContrato::bbExcluiConClick);
    return gb;
}

QWidget* TTelaContrato::criarClausulas()
{
    auto* gb = new QGroupBox(QStringLiteral("  Cláusulas e Parágrafos (Condições do Contrato)"), this);
    gb->setObjectName(QStringLiteral("gbClausulas"));
    auto* g = new QGridLayout(gb);

    auto* topo = new QHBoxLayout;
    auto* lbQuant = new QLabel(QStringLiteral("Quant.:"), gb);
    lbQuant->setToolTip(QStringLiteral("Quantidade de cláusulas"));
    lbQtdClausulas = new QLabel(gb);
    lbQtdClausulas->setObjectName(QStringLiteral("lbQtdClausulas"));
    lbQtdClausulas->setToolTip(QStringLiteral("Quantidade de cláusulas"));
    navClausula = new NavegadorRegistro(m_dm->tbClausula,
                                        NavegadorRegistro::Primeiro | NavegadorRegistro::Anterior | NavegadorRegistro::Proximo
                                            | NavegadorRegistro::Ultimo,
                                        {}, gb);
    navClausula->setObjectName(QStringLiteral("navClausula"));
    topo->addWidget(lbQuant);
    topo->addWidget(lbQtdClausulas);
    topo->addWidget(navClausula);
    topo->addStretch();
    g->addLayout(topo, 0, 0, 1, 4);

    dbeNumero = new QSpinBox(gb);
    dbeNumero->setObjectName(QStringLiteral("dbeNumero"));
    // Clause numbers from 0 to 99999; the value is stored in NUMERO through the link made in
    // vincular.
    dbeNumero->setRange(0, 99999);
    dbeTituloItem = editLatin1("dbeTituloItem", gb);
    dbmTexto = memo("dbmTexto", gb);
    g->addWidget(new QLabel(QStringLiteral("Nº Cláusula"), gb), 1, 0);
    g->addWidget(new QLabel(QStringLiteral("Título da Cláusula"), gb), 1, 1);
    g->addWidget(dbeNumero, 2, 0);
    g->addWidget(dbeTituloItem, 2, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Texto"), gb), 3, 0, 1, 4);
    g->addWidget(dbmTexto, 4, 0, 1, 4);

    auto* base = new QHBoxLayout;
    base->addWidget(new QLabel(QStringLiteral("Tamanho da fonte/letra (texto inicial/final / cláusulas):"), gb));
    seFonte = new QSpinBox(gb);
    seFonte->setObjectName(QStringLiteral("seFonte"));
    // The range comes from the shared limits, the same ones LerConfiguracaoContrato keeps the
    // stored size within.
    seFonte->setRange(kFonteContratoMinima, kFonteContratoMaxima);
    seFonte->setToolTip(QStringLiteral("tamanho da fonte (8 a 12)"));
    Vinculo::MudaCampoEnter(seFonte);
    base->addWidget(seFonte);
    base->addStretch();
    bbInsereCla = BotaoSemEnter(QStringLiteral("Nova"), "bbInsereCla", gb, QStringLiteral("Cadastrar nova cláusula/condição"));
    bbConfirmaCla = BotaoSemEnter(QStringLiteral("Confirmar"), "bbConfirmaCla", gb);
    bbCancelaCla = BotaoSemEnter(QStringLiteral("Cancelar"), "bbCancelaCla", gb);
    bbExcluiCla = BotaoSemEnter(QStringLiteral("Excluir"), "bbExcluiCla", gb);
    for (QPushButton* b : {bbInsereCla, bbConfirmaCla, bbCancelaCla, bbExcluiCla})
        base->addWidget(b);
    g->addLayout(base, 5, 0, 1, 4);
    g->setRowStretch(4, 1);
    g->setColumnStretch(1, 1);

    connect(bbInsereCla, &QPushButton::clicked, this, &TTelaContrato::bbInsereClaClick);
    connect(bbConfirmaCla, &QPushButton::clicked, this, &TTelaContrato::bbConfirmaClaClick);
    connect(bbCancelaCla, &QPushButton::clicked, this, &TTelaContrato::bbCancelaClaClick);
    connect(bbExcluiCla, &QPushButton::clicked, this, &TTelaContrato::bbExcluiClaClick);
    return gb;
}

void TTelaContrato::vincular()
{
    DataSet* k = m_dm->tbContrato;
    DataSet* cl = m_dm->tbClausula;
    // Field lengths: title 80, opening text 1000, closing text 250, clause title 50, clause text
    // 2000; the clause number has none.
    m_vinculo->ligar(dbeTitulo, k, QStringLiteral("TITULO"), Caixa::Normal, 80);
    m_vinculo->ligar(dbmTextoAbertura, k, QStringLiteral("TEXTOABERTURA"), 1000);
    m_vinculo->ligar(dbeTextoFinal, k, QStringLiteral("TEXTOFINAL"), Caixa::Normal, 250);
    m_vinculo->ligar(dbeNumero, cl, QStringLiteral("NUMERO"));
    m_vinculo->ligar(dbeTituloItem, cl, QStringLiteral("TITULOITEM"), Caixa::Normal, 50);
    m_vinculo->ligar(dbmTexto, cl, QStringLiteral("TEXTO"), 2000);
}

void TTelaContrato::dsContratoDataChange()
{
    auto aplicar = [](const EstadoBotoesContrato& b, QPushButton* novo, QPushButton* confirmar, QPushButton* cancelar,
                      QPushButton* excluir) {
        novo->setEnabled(b.novo);
        confirmar->setEnabled(b.confirmar);
        cancelar->setEnabled(b.cancelar);
        excluir->setEnabled(b.excluir);
    };
    DataSet* k = m_dm->tbContrato;
    DataSet* cl = m_dm->tbClausula;
    aplicar(BotoesContrato(*k), bbInsereCon, bbConfirmaCon, bbCancelaCon, bbExcluiCon);
    aplicar(BotoesContrato(*cl), bbInsereCla, bbConfirmaCla, bbCancelaCla, bbExcluiCla);
    // The template's own buttons while one of its clauses is being typed would move away from it.
    if (cl->EmEdicao()) {
        bbInsereCon->setEnabled(false);
        bbExcluiCon->setEnabled(false);
    }
    // An inactive set counts as 0, and a database error while counting also shows 0 instead of
    // escaping from a signal handler.
    auto contar = [](DataSet* ds) {
        try {
            return ds->Active() ? ds->RecordCount() : 0;
        } catch (const ErroBanco&) {
            return 0;
        }
    };
    lbQtdContratos->setText(QString::number(contar(k)));
    lbQtdClausulas->setText(QString::number(contar(cl)));
    navContrato->atualizar();
    navClausula->atualizar();
}

void TTelaContrato::bbInsereConClick()
{
    // Focus moves to the new template's title only when the insertion succeeded.
    if (executar([this] { m_cad->NovoContrato(); }))
        dbeTitulo->setFocus();
}

void TTelaContrato::bbConfirmaConClick()
{
    if (executar([this] { m_cad->ConfirmarContrato(); }))
        bbInsereCon->setFocus();
}

void TTelaContrato::bbCancelaConClick()
{
    executar([this] { m_cad->CancelarContrato(); });
}

void TTelaContrato::bbExcluiConClick()
{
    executar([this] { m_cad->ExcluirContrato(); });
}

void TTelaContrato::bbInsereClaClick()
{
    bool inseriu = false;
    // NovaClausula can succeed without inserting a clause, so focus follows its own result rather
    // than the result of executar.
    executar([this, &inseriu] { inseriu = m_cad->NovaClausula(); });
    if (inseriu)
        dbeTituloItem->setFocus();
}

void TTelaContrato::bbConfirmaClaClick()
{
    if (executar([this] { m_cad->ConfirmarClausula(); }))
        bbInsereCla->setFocus();
}

void TTelaContrato::bbCancelaClaClick()
{
    executar([this] { m_cad->CancelarClausula(); });
}

void TTelaContrato::bbExcluiClaClick()
{
    executar([this] { m_cad->ExcluirClausula(); });
}

void TTelaContrato::sbTextoFinalClick()
{
    DataSet* k = m_dm->tbContrato;
    // Pending edits to the template are confirmed first; if that fails, the editor does not open
    // and the user stays on the unconfirmed fields.
    if (!executar([this] { m_cad->ConfirmarContrato(); }))
        return;
    // Without a template the editor would make one by typing.
    if (!k->Active() || k->IsEmpty())
        return;
    // Read after the confirmation, so a refused text falls back to the value just saved.
    const QString antes = k->FieldByName(QStringLiteral("TEXTOFINAL")).asString();
    TTelaMemo t(this);
    t.setTitulo(QStringLiteral(" Texto Final "));
    t.setLimite(250);
    t.setCorTexto(QColor(0, 0, 128));
    t.vincular(k, QStringLiteral("TEXTOFINAL"));
    t.exec();
    // The editor takes any character: what it left is brought to Latin-1 here, or put back as it was.
    executar([&] {
        if (!k->EmEdicao())
            return;
        Campo f = k->FieldByName(QStringLiteral("TEXTOFINAL"));
        const TextoLatin1 r = ParaLatin1(f.asString());
        if (!r.valido()) {
            f.setValue(antes);
            Msg().aviso(MensagemCaractereRecusado(r.recusado));
        } else if (r.texto != f.asString()) {
            f.setValue(r.texto.left(250));
        }
    });
}

void TTelaContrato::seFonteChange(int pontos)
{
    try {
        // Written on each step of the spin box, not when the dialog closes.
        GravarTamanhoFonteContrato(pontos);
    } catch (const ErroIni&) {
        Msg().erro(kErroGravacao);
    }
}

void TTelaContrato::done(int r)
{
    // Closing is refused while either set is being edited; focus goes to the Confirm button of the
    // clause if it is in edit, otherwise to the template's.
    if (m_dm->tbContrato->EmEdicao() || m_dm->tbClausula->EmEdicao()) {
        Msg().aviso(kAlteracoesPendentes);
        (m_dm->tbClausula->EmEdicao() ? bbConfirmaCla : bbConfirmaCon)->setFocus();
        return;
    }
    // Left empty when no radio button is checked, which keeps the stored choice unset.
    std::optional<bool> contratante;
    if (rbImpContratante->isChecked())
        contratante = true;
    else if (rbImpNome->isChecked())
        contratante = false;
    try {
        GravarOpcoesContrato(contratante, cbTestemunha->isChecked());
    } catch (const ErroIni&) {
        Msg().erro(kErroGravacao);
    }
    // The window state is written only when the dialog really closes, after the options.
    GravarEstadoJanela(this, kJanela);
    QDialog::done(r);
}
