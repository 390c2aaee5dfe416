/*
 * Builds the settings dialog, fills it from LerConfiguracao and writes it back with
 * GravarConfiguracao. The constructor lays out the three free-field title edits, the
 * inactive-client box, the sequential-number pair, the attendance length and the print group, then
 * calls mostrar and snapshots valores into m_lidos. Saving passes both the new values and that
 * snapshot to GravarConfiguracao. Only a successful save replaces the snapshot, so each save is
 * set against what was last shown or written. cbNumAutoClick keeps the number field enabled only
 * while its box is ticked.
 */
#include "admin/ui/TTelaConfig.h"
#include "common/Inifile.h"
#include "common/Mensagens.h"
#include "common/ui/Widgets.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// A check box carrying an object name, so it can be reached with findChild by that name.
QCheckBox* caixa(const QString& texto, const char* nome, QWidget* pai)
{
    auto* c = new QCheckBox(texto, pai);
    c->setObjectName(QLatin1String(nome));
    return c;
}

// A right-aligned spin box whose range is [minimo, maximo]; QSpinBox clamps any value set outside
// it, so setValue(maximo + 1) shows maximo.
QSpinBox* numero(const char* nome, int minimo, int maximo, QWidget* pai)
{
    auto* s = new QSpinBox(pai);
    s->setObjectName(QLatin1String(nome));
    s->setRange(minimo, maximo);
    s->setAlignment(Qt::AlignRight);
    return s;
}

} // namespace

TTelaConfig::TTelaConfig(const ContextoTela&, QWidget* pai) : QDialog(pai)
{
    setObjectName(QStringLiteral("TelaConfig"));
    setWindowTitle(QStringLiteral("Configurações"));

    lbTitulo = new QLabel(QStringLiteral("Configurações"), this);
    lbTitulo->setObjectName(QStringLiteral("lbTitulo"));
    QFont f = lbTitulo->font();
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    lbTitulo->setFont(f);

    edtCampoLivre1 = Edit("edtCampoLivre1", this);
    edtCampoLivre2 = Edit("edtCampoLivre2", this);
    edtCampoLivre3 = Edit("edtCampoLivre3", this);
    // setText truncates to this length, so a 45-character title read from the file shows only 40
    // characters, and valores then differs from what was read.
    for (QLineEdit* e : {edtCampoLivre1, edtCampoLivre2, edtCampoLivre3})
        e->setMaxLength(40);
    auto* titulos = new QGridLayout;
    int linha = 0;
    // Each pair binds an edit to its caption; the captions are UTF-8 literals (accented) and
    // become QStrings through fromUtf8, and linha numbers the grid rows from 0 to 2.
    for (auto [e, legenda] : {std::pair{edtCampoLivre1, "Título do Campo Livre (1)"},
                              std::pair{edtCampoLivre2, "Título do Campo Livre (2)"},
                              std::pair{edtCampoLivre3, "Título do Campo Livre (3)"}}) {
        auto* lb = new QLabel(QString::fromUtf8(legenda), this);
        lb->setBuddy(e);
        titulos->addWidget(lb, linha, 0);
        titulos->addWidget(e, linha, 1);
        ++linha;
        // Enter moves on, as in every edit of the program.
        connect(e, &QLineEdit::returnPressed, this, [this] { focusNextChild(); });
    }

    cbOcultarInativo = caixa(QStringLiteral("Ocultar clientes INATIVOS na listagem"), "cbOcultarInativo", this);
    cbNumAuto = caixa(QStringLiteral("Usar Num. Auto"), "cbNumAuto", this);
    // The counter may be 0 up to kNumeroAutoMaximo; it is only editable while cbNumAuto is ticked.
    aseNumAuto = numero("aseNumAuto", 0, kNumeroAutoMaximo, this);
    aseNumAuto->setToolTip(QStringLiteral("Último número sequencial"));
    aseNumAuto->setMinimumWidth(120);
    auto* numAuto = new QHBoxLayout;
    numAuto->addWidget(cbNumAuto);
    numAuto->addWidget(aseNumAuto);
    numAuto->addStretch();

    // The attendance length is limited to [kPrazoAtendeMinimo, kPrazoAtendeMaximo] minutes; a
    // stored value outside it is clamped on display.
    aseTempo = numero("aseTempo", kPrazoAtendeMinimo, kPrazoAtendeMaximo, this);
    aseTempo->setToolTip(QStringLiteral("Prazo (em minutos) para o término do atendimento"));
    auto* tempo = new QHBoxLayout;
    auto* lbTempo = new QLabel(QStringLiteral("Tempo padrão de atendimento"), this);
    lbTempo->setBuddy(aseTempo);
    tempo->addWidget(lbTempo);
    tempo->addWidget(aseTempo);
    tempo->addWidget(new QLabel(QStringLiteral("minutos"), this));
    tempo->addStretch();

    auto* impressao = new QGroupBox(QStringLiteral("IMPRESSÃO"), this);
    impressao->setObjectName(QStringLiteral("gbImpressao"));
    auto* li = new QVBoxLayout(impressao);
    auto* lbFicha = new QLabel(QStringLiteral("Ficha Cadastral"), impressao);
    QFont fb = lbFicha->font();
    fb.setBold(true);
    lbFicha->setFont(fb);
    cbQrCode = caixa(QStringLiteral("Imprimir QRCODE com dados básicos do cliente"), "cbQrCode", impressao);
    li->addWidget(lbFicha);
    li->addWidget(cbQrCode);

    bbGravar = new QPushButton(QStringLiteral("Gravar"), this);
    bbGravar->setObjectName(QStringLiteral("bbGravar"));
    bbGravar->setToolTip(QStringLiteral("Gravar configurações"));
    bbFechar = new QPushButton(QStringLiteral("Fechar "), this);
    bbFechar->setObjectName(QStringLiteral("bbFechar"));
    for (QPushButton* b : {bbGravar, bbFechar})
        b->setAutoDefault(false);
    // Enter presses neither button: "Gravar" takes the action role, which the box never makes the default.
    QDialogButtonBox* botoes = CaixaBotoes(this,
                                           {{bbGravar, QDialogButtonBox::ActionRole}, {bbFechar, QDialogButtonBox::RejectRole}});

    auto* l = new QVBoxLayout(this);
    l->addWidget(lbTitulo);
    l->addLayout(titulos);
    l->addSpacing(6);
    l->addWidget(cbOcultarInativo);
    l->addLayout(numAuto);
    l->addLayout(tempo);
    l->addWidget(impressao);
    l->addStretch();
    l->addWidget(botoes);

    connect(cbNumAuto, &QCheckBox::clicked, this, &TTelaConfig::cbNumAutoClick);
    connect(bbGravar, &QPushButton::clicked, this, &TTelaConfig::bbGravarClick);
    connect(bbFechar, &QPushButton::clicked, this, &QDialog::reject);

    mostrar(LerConfiguracao());
    // The baseline is what the controls show, so a value the field could not hold counts as a change.
    m_lidos = valores();
    // Fixed width, height from the layout's size hint so every row fits without extra space.
    resize(520, sizeHint().height());
}

TTelaConfig::~TTelaConfig() = default;

// The last call is needed because setChecked does not emit clicked, so the connection alone would
// leave aseNumAuto's enabled state out of step with the loaded flag.
void TTelaConfig::mostrar(const ValoresConfig& v)
{
    edtCampoLivre1->setText(v.campo1);
    edtCampoLivre2->setText(v.campo2);
    edtCampoLivre3->setText(v.campo3);
    cbOcultarInativo->setChecked(v.ocultaInativos);
    cbNumAuto->setChecked(v.usarNumeroAuto);
    aseNumAuto->setValue(v.numeroAuto);
    aseTempo->setValue(v.prazoAtende);
    cbQrCode->setChecked(v.qrcodeFicha);
    cbNumAutoClick();
}

// Spin values are the ones last interpreted by the fields, which is why bbGravarClick calls
// interpretText before this.
ValoresConfig TTelaConfig::valores() const
{
    ValoresConfig v;
    v.campo1 = edtCampoLivre1->text();
    v.campo2 = edtCampoLivre2->text();
    v.campo3 = edtCampoLivre3->text();
    v.ocultaInativos = cbOcultarInativo->isChecked();
    v.usarNumeroAuto = cbNumAuto->isChecked();
    v.numeroAuto = aseNumAuto->value();
    v.prazoAtende = aseTempo->value();
    v.qrcodeFicha = cbQrCode->isChecked();
    return v;
}

void TTelaConfig::cbNumAutoClick() { aseNumAuto->setEnabled(cbNumAuto->isChecked()); }

// A failed write (ErroIni) shows its message and leaves m_lidos as it was, so the next attempt is
// still set against the old baseline.
void TTelaConfig::bbGravarClick()
{
    // A value typed but not yet taken by the spin field counts.
    aseNumAuto->interpretText();
    aseTempo->interpretText();
    const ValoresConfig v = valores();
    try {
        GravarConfiguracao(v, m_lidos);
    } catch (const ErroIni& e) {
        Msg().erro(e.mensagem);
        return;
    }
    // The saved values become the baseline only after GravarConfiguracao returned without
    // throwing.
    m_lidos = v;
    Msg().notificar(QStringLiteral("Configuração gravada com sucesso!"));
}
