/*
 * Previews a contract template filled in for the client who is current in tbCliente. The templates
 * of tbContrato are listed through a DataSetModel, and the table's selection and the dataset's
 * current row follow each other, so the row that is picked is the one the dataset stands on when
 * the report is built. The five inputs start from today's date and from whatever
 * LerValoresContrato reads from the client's AVATARFILE. Edits made by the user set m_alterado,
 * and done then writes the values back through GuardarValoresContrato. Visualizar checks the start
 * date, builds TReportContrato from the data module, the inputs and the contract settings, and
 * shows its preview.
 */
#include "contracts/ui/TTelaEmiteContrato.h"
#include "common/Dinheiro.h"
#include "common/ui/Vinculo.h"
#include "common/Formatos.h"
#include "common/Mensagens.h"
#include "contracts/ui/EntradaLatin1.h"
#include "data/DataSetModel.h"
#include "data/ExecutarOperacao.h"
#include "data/TdmCliente.h"
#include "common/ui/Visualizacao.h"
#include "common/ui/Widgets.h"

#include <QAbstractItemView>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// Builds a single-line input capped at `limite` characters. Its validator refuses the value
// separator, and it goes through Vinculo::MudaCampoEnter like the other inputs.
QLineEdit* entrada(const char* nome, int limite, QWidget* pai)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    e->setMaxLength(limite);
    // "|" separates the values where they are remembered.
    e->setValidator(new ValidadorLatin1(QString(QChar(kSeparadorValores)), e));
    Vinculo::MudaCampoEnter(e);
    return e;
}
} // namespace

TTelaEmiteContrato::TTelaEmiteContrato(const ContextoTela& contexto, QWidget* pai)
    : QDialog(pai), m_ctx(contexto), m_dm(contexto.dm)
{
    setObjectName(QStringLiteral("TelaEmiteContrato"));
    setWindowTitle(QStringLiteral("Contratos"));
    // This check comes before any widget is built, so without a data module the constructor throws
    // and no dialog exists.
    if (!m_dm)
        throw ErroBanco(QStringLiteral("O banco de dados não está aberto."));
    // The template table is opened here when it is closed, so the list below has rows to show.
    if (!m_dm->tbContrato->Active())
        m_dm->tbContrato->Open();

    auto* l = new QVBoxLayout(this);
    lbTitulo = new QLabel(QStringLiteral("Emissor de Contratos"), this);
    lbTitulo->setObjectName(QStringLiteral("lbTitulo"));
    QFont ft = lbTitulo->font();
    ft.setPointSize(ft.pointSize() + 4);
    ft.setBold(true);
    lbTitulo->setFont(ft);
    l->addWidget(lbTitulo);

    l->addWidget(new QLabel(QStringLiteral("Selecione o Modelo de Contrato"), this));
    rdgContratos = new QTableView(this);
    rdgContratos->setObjectName(QStringLiteral("rdgContratos"));
    rdgContratos->setSelectionBehavior(QAbstractItemView::SelectRows);
    rdgContratos->setSelectionMode(QAbstractItemView::SingleSelection);
    rdgContratos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    rdgContratos->horizontalHeader()->setStretchLastSection(true);
    rdgContratos->verticalHeader()->hide();
    m_modelo = new DataSetModel(m_dm->tbContrato, {{QStringLiteral("TITULO"), QStringLiteral("Título"), 0, {}}}, this);
    rdgContratos->setModel(m_modelo);
    l->addWidget(rdgContratos, 1);
    // Moves the table's selection to a given dataset row. A position outside the model's rows
    // leaves the selection as it is.
    auto seguir = [this](int linha) {
        if (linha >= 0 && linha < m_modelo->rowCount())
            rdgContratos->setCurrentIndex(m_modelo->index(linha, 0));
    };
    connect(m_modelo, &DataSetModel::linhaAtualMudou, this, seguir);
    connect(rdgContratos->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& atual) {
        // A selection of the row the dataset already stands on does not move the dataset again.
        // This covers the selection seguir makes after the dataset moves, so the two connections
        // do not drive each other.
        if (atual.isValid() && atual.row() != m_dm->tbContrato->RecNo())
            ExecutarOperacao([&] { m_modelo->definirLinhaAtual(atual.row()); });
    });
    // The table starts on the template the dataset already stands on.
    seguir(m_dm->tbContrato->RecNo());

    auto* f = new QFormLayout;
    edtObjeto = entrada("edtObjeto", kTamanhoObjeto, this);
    edtValor = new QDoubleSpinBox(this);
    edtValor->setObjectName(QStringLiteral("edtValor"));
    edtValor->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    edtValor->setDecimals(2);
    // The box edits reais while the values are kept in centavos, so its upper limit is
    // kValorContratoMaximo divided by 100.
    edtValor->setRange(0, double(kValorContratoMaximo) / 100);
    edtValor->setGroupSeparatorShown(true);
    edtValor->setButtonSymbols(QAbstractSpinBox::NoButtons);
    edtValor->setAlignment(Qt::AlignRight);
    Vinculo::MudaCampoEnter(edtValor);
    edtDataInicio = new QLineEdit(this);
    edtDataInicio->setObjectName(QStringLiteral("edtDataInicio"));
    // The mask accepts only digits around the slashes. A partly typed date still passes here,
    // becomes an invalid date in valores, and is then rejected by bbVisualizarClick.
    edtDataInicio->setInputMask(QStringLiteral("99/99/9999"));
    Vinculo::MudaCampoEnter(edtDataInicio);
    edtValidade = entrada("edtValidade", kTamanhoValidade, this);
    edtCondicoes = entrada("edtCondicoes", kTamanhoCondicoes, this);
    f->addRow(QStringLiteral("Objeto do Contrato"), edtObjeto);
    f->addRow(QStringLiteral("Valor"), edtValor);
    f->addRow(QStringLiteral("Data de Início"), edtDataInicio);
    f->addRow(QStringLiteral("Validade"), edtValidade);
    f->addRow(QStringLiteral("Condições de Pagamento"), edtCondicoes);
    l->addLayout(f);

    bbVisualizar = new QPushButton(QStringLiteral("Visualizar"), this);
    bbVisualizar->setObjectName(QStringLiteral("bbVisualizar"));
    bbCancelar = new QPushButton(QStringLiteral("Fechar"), this);
    bbCancelar->setObjectName(QStringLiteral("bbCancelar"));
    for (QPushButton* b : {bbVisualizar, bbCancelar})
        b->setAutoDefault(false);
    // Enter presses neither button: "Visualizar" takes the action role, which the box never makes the default.
    l->addWidget(CaixaBotoes(this, {{bbVisualizar, QDialogButtonBox::ActionRole}, {bbCancelar, QDialogButtonBox::RejectRole}}));
    connect(bbVisualizar, &QPushButton::clicked, this, &TTelaEmiteContrato::bbVisualizarClick);
    connect(bbCancelar, &QPushButton::clicked, this, &QDialog::reject);

    // Today's date, then what the client's last contract left, as far as it reads.
    ValoresContrato v;
    v.inicio = QDate::currentDate();
    DataSet* c = m_dm->tbCliente;
    // The client table is read only when it is open and has a row. The defaults already in v are
    // passed in as the fallback for whatever AVATARFILE lacks.
    if (c->Active() && !c->IsEmpty())
        v = LerValoresContrato(c->FieldByName(QStringLiteral("AVATARFILE")).asString(), v);
    mostrar(v);

    // textEdited fires only when the user types, not on the setText calls in mostrar, so the
    // initial fill does not count as a change. The value box is connected after mostrar, so its
    // first value does not count either.
    for (QLineEdit* e : {edtObjeto, edtDataInicio, edtValidade, edtCondicoes})
        connect(e, &QLineEdit::textEdited, this, [this] { m_alterado = true; });
    connect(edtValor, &QDoubleSpinBox::valueChanged, this, [this] { m_alterado = true; });
    m_alterado = false;
    resize(620, 520);
}

void TTelaEmiteContrato::mostrar(const ValoresContrato& v)
{
    edtObjeto->setText(v.objeto);
    // valor is held in centavos, so 12345 shows as 123,45.
    edtValor->setValue(double(v.valor) / 100);
    // An invalid date leaves the field empty rather than filling the mask with partial text.
    edtDataInicio->setText(v.inicio.isValid() ? v.inicio.toString(FormatoData()) : QString());
    edtValidade->setText(v.validade);
    edtCondicoes->setText(v.condicoes);
}

ValoresContrato TTelaEmiteContrato::valores() const
{
    ValoresContrato v;
    v.objeto = edtObjeto->text();
    v.valor = CentavosDe(edtValor->value());
    // The text is read back with the same format mostrar writes. Text the format cannot parse,
    // such as a field that still has mask blanks, gives an invalid QDate.
    v.inicio = QDate::fromString(edtDataInicio->text(), FormatoData());
    v.validade = edtValidade->text();
    v.condicoes = edtCondicoes->text();
    return v;
}

void TTelaEmiteContrato::bbVisualizarClick()
{
    const ValoresContrato v = valores();
    // This is the only check made before the report. An invalid start date stops the preview here
    // and puts the cursor back on that field.
    if (!v.inicio.isValid()) {
        Msg().erro(QStringLiteral("Data inválida"));
        edtDataInicio->setFocus();
        return;
    }
    ExecutarOperacao([&] {
        // The report is built fresh on every click from the data module, the current inputs and
        // the contract settings, and the settings are read again each time.
        TReportContrato contrato(LerDadosContrato(*m_dm, v, LerConfiguracaoContrato()));
        VisualizarImpressao(contrato, this);
    });
}

void TTelaEmiteContrato::done(int r)
{
    // Values are written only after an edit, on accept and on reject alike. The flag is cleared
    // first, so a repeated done writes nothing more.
    if (m_alterado) {
        m_alterado = false;
        GuardarValoresContrato(*m_dm->tbCliente, valores());
    }
    QDialog::done(r);
}
