/*
 * A dialog that deletes and exports data by period over the Firebird connection of the context's
 * data module. The constructor builds the widgets, embeds a PainelPeriodo whose buttons stand in
 * for this window's BotoesPeriodo base, and sets the starting period. "Selecionar" records a table
 * choice and a period in m_escolhaSelecao and m_periodoSelecao; "Exportar" and "Apagar" act on
 * that record, not on the current fields, and any edit of the dates or of the table disables them
 * again. Each delete button builds a PlanoExpurgo and passes it to apagar, which offers a backup,
 * counts the rows, asks, deletes and refreshes the shared datasets.
 */
#include "admin/ui/TTelaManutencaoDados.h"
#include "common/Mensagens.h"
#include "common/PastaPrograma.h"
#include "data/DataSet.h"
#include "data/TdmCliente.h"
#include "common/ui/Widgets.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The unit of this window is its own; the period dialog keeps another.
const QString kDono = QStringLiteral("TTelaManutencaoDados");

// The date text with every '/' removed; the file name that nomeExportacao builds cannot contain a
// slash.
QString SemBarras(const QDate& d) { return TextoDataBR(d).remove(QLatin1Char('/')); }

} // namespace

TTelaManutencaoDados::TTelaManutencaoDados(const ContextoTela& contexto, QWidget* pai, const QDate& hoje)
    : QDialog(pai), m_ctx(contexto)
{
    setObjectName(QStringLiteral("TTelaManutencaoDados"));
    setWindowTitle(QStringLiteral("Gerenciar Dados"));

    lbTitulo = new QLabel(QStringLiteral("Selecione a tabela e use as opções abaixo"), this);
    lbTitulo->setObjectName(QStringLiteral("lbTitulo"));
    QFont f = lbTitulo->font();
    f.setBold(true);
    lbTitulo->setFont(f);

    cbxTabela = new QComboBox(this);
    cbxTabela->setObjectName(QStringLiteral("cbxTabela"));
    for (EscolhaDados e : {EscolhaDados::Clientes, EscolhaDados::Atendimentos, EscolhaDados::Cobrancas, EscolhaDados::Contratos})
        cbxTabela->addItem(NomeEscolha(e), int(e));
    lbData = new QLabel(this);
    lbData->setObjectName(QStringLiteral("lbData"));
    DateEditInicio = CampoDataPeriodo(this, QStringLiteral("DateEditInicio"));
    DateEditFim = CampoDataPeriodo(this, QStringLiteral("DateEditFim"));
    m_painel = new PainelPeriodo(kDono, DateEditInicio, DateEditFim, this, hoje);
    // Copies the panel's BotoesPeriodo part into this window's own base, so the unit and step
    // buttons reached through that base are the ones the panel created and lays out.
    static_cast<BotoesPeriodo&>(*this) = *m_painel;
    auto* unidades = new QHBoxLayout;
    unidades->addWidget(m_painel);
    unidades->addStretch();

    bbSelecionar = BotaoSemEnter(QStringLiteral("Selecionar"), "bbSelecionar", this);
    bbExportar = BotaoSemEnter(QStringLiteral("Exportar"), "bbExportar", this);
    bbApagar = BotaoSemEnter(QStringLiteral("Apagar"), "bbApagar", this);
    bbLimpar = BotaoSemEnter(QStringLiteral("Limpar Tabela Selecionada"), "bbLimpar", this);
    bbApagarTudo = BotaoSemEnter(QStringLiteral("Apagar Todos os Dados"), "bbApagarTudo", this);
    bbCancelar = BotaoSemEnter(QStringLiteral("Cancelar"), "bbCancelar", this);
    lbResult = new QLabel(QStringLiteral("-"), this);
    lbResult->setObjectName(QStringLiteral("lbResult"));

    auto* grade = new QGridLayout;
    grade->addWidget(new QLabel(QStringLiteral("Tabela"), this), 0, 0);
    grade->addWidget(cbxTabela, 0, 1, 1, 2);
    grade->addWidget(lbData, 1, 0, 1, 3);
    grade->addWidget(new QLabel(QStringLiteral("Data Inicial"), this), 2, 0);
    grade->addWidget(new QLabel(QStringLiteral("Data Final"), this), 2, 1);
    grade->addWidget(DateEditInicio, 3, 0);
    grade->addWidget(DateEditFim, 3, 1);
    grade->addLayout(unidades, 4, 0, 1, 3);

    auto* acoes = new QHBoxLayout;
    acoes->addWidget(bbSelecionar);
    acoes->addWidget(bbExportar);
    acoes->addWidget(bbApagar);
    auto* tabelas = new QHBoxLayout;
    tabelas->addWidget(bbLimpar);
    tabelas->addWidget(bbApagarTudo);
    tabelas->addStretch();
    tabelas->addWidget(bbCancelar);

    auto* raiz = new QVBoxLayout(this);
    raiz->addWidget(lbTitulo);
    raiz->addLayout(grade);
    raiz->addLayout(acoes);
    raiz->addWidget(lbResult);
    raiz->addStretch();
    raiz->addLayout(tabelas);

    connect(bbSelecionar, &QPushButton::clicked, this, &TTelaManutencaoDados::bbSelecionarClick);
    connect(bbExportar, &QPushButton::clicked, this, &TTelaManutencaoDados::bbExportarClick);
    connect(bbApagar, &QPushButton::clicked, this, &TTelaManutencaoDados::bbApagarClick);
    connect(bbLimpar, &QPushButton::clicked, this, &TTelaManutencaoDados::bbLimparClick);
    connect(bbApagarTudo, &QPushButton::clicked, this, &TTelaManutencaoDados::bbApagarTudoClick);
    connect(bbCancelar, &QPushButton::clicked, this, &TTelaManutencaoDados::bbCancelarClick);

    // Without a data module there is no query: m_selecao stays null, and "Selecionar" and
    // "Exportar" then return or refuse before they touch it.
    if (m_ctx.dm)
        m_selecao = new DataSet(m_ctx.dm->zcFirebird.get(), QStringLiteral("qrySelecao"), this);

    // The remembered unit is the one shown checked; with the month (the start-up unit) the period is the current
    // month, otherwise the last period chosen, or the unit's current one.
    const UnidadePeriodo unidade = m_painel->unidade();
    // Setting the period here writes the date fields before their textChanged signals are
    // connected, so this does not reach selecaoInvalida.
    if (unidade == UnidadePeriodo::Mes)
        m_painel->definirPeriodo(PeriodoAtual(UnidadePeriodo::Mes, m_painel->hoje()));
    else
        m_painel->definirPeriodo(UltimoPeriodo().value_or(PeriodoAtual(unidade, m_painel->hoje())));

    // The index is set and the handler called before the connect, so the handler runs exactly once
    // at start-up and fills lbData and the button states for the first choice.
    cbxTabela->setCurrentIndex(0);
    cbxTabelaChange();
    connect(cbxTabela, &QComboBox::currentIndexChanged, this, &TTelaManutencaoDados::cbxTabelaChange);
    // Any change of a date field, whether typed or made by the panel's unit and step buttons,
    // invalidates the last selection.
    connect(DateEditInicio, &QLineEdit::textChanged, this, &TTelaManutencaoDados::selecaoInvalida);
    connect(DateEditFim, &QLineEdit::textChanged, this, &TTelaManutencaoDados::selecaoInvalida);
    // With no data module, only Cancelar stays usable: Exportar and Apagar were already disabled
    // by cbxTabelaChange, and these three are disabled here.
    if (!m_ctx.dm)
        for (QPushButton* b : {bbSelecionar, bbLimpar, bbApagarTudo})
            b->setEnabled(false);
}

TTelaManutencaoDados::~TTelaManutencaoDados() = default;

EscolhaDados TTelaManutencaoDados::escolha() const
{
    // The item data is the EscolhaDados value stored as int by the constructor's addItem calls.
    return static_cast<EscolhaDados>(cbxTabela->currentData().toInt());
}

QString TTelaManutencaoDados::nomeExportacao() const
{
    // With no selection yet, the name is the choice alone, without dates.
    if (!m_periodoSelecao)
        return NomeEscolha(m_escolhaSelecao);
    return NomeEscolha(m_escolhaSelecao) + QLatin1Char('_') + SemBarras(m_periodoSelecao->inicio) + QLatin1Char('-')
           + SemBarras(m_periodoSelecao->fim);
}

void TTelaManutencaoDados::escolherUnidade(UnidadePeriodo u) { m_painel->escolherUnidade(u); }

void TTelaManutencaoDados::passo(int passos) { m_painel->passo(passos); }

void TTelaManutencaoDados::selecaoInvalida()
{
    // The rows shown are no longer those of the fields: deleting or exporting them would surprise.
    bbExportar->setEnabled(false);
    bbApagar->setEnabled(false);
}

void TTelaManutencaoDados::cbxTabelaChange()
{
    // When the choice has no map, lbData keeps its earlier text.
    if (const auto m = MapaDaEscolha(escolha()))
        lbData->setText(m->legenda);
    // Contracts have no date: nothing to select, export or delete by period.
    bbSelecionar->setEnabled(m_ctx.dm && escolha() != EscolhaDados::Contratos);
    selecaoInvalida();
}

void TTelaManutencaoDados::bbSelecionarClick()
{
    // Only an empty combo has index -1; the constructor always fills four items.
    if (cbxTabela->currentIndex() < 0) {
        Msg().aviso(QStringLiteral("Selecione a tabela."));
        cbxTabela->setFocus();
        return;
    }
    const auto mapa = MapaDaEscolha(escolha());
    // No map or no query: the click does nothing and shows no message.
    if (!mapa || !m_selecao)
        return;
    const auto p = LerPeriodo(DateEditInicio->text(), DateEditFim->text());
    if (!p) {
        Msg().erro(TextoDataInvalida());
        return;
    }
    // The period is remembered before the query runs, so a period whose query fails is still the
    // one kept.
    GuardarUltimoPeriodo(*p);
    qint64 linhas = 0;
    try {
        // The dataset gets the selection SQL and both bounds; the count comes from its own scalar
        // query with the same table, column and bounds. BETWEEN includes both end dates.
        m_selecao->setSQL(SqlSelecao(*mapa));
        m_selecao->setParametro(QStringLiteral("INI"), p->inicio);
        m_selecao->setParametro(QStringLiteral("FIM"), p->fim);
        linhas = m_ctx.dm->zcFirebird
                     ->ValorUnico(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE (%2 BETWEEN :INI AND :FIM)").arg(mapa->tabela, mapa->coluna),
                                  {{QStringLiteral("INI"), p->inicio}, {QStringLiteral("FIM"), p->fim}})
                     .toLongLong();
        // The comment's claim that rows are read at export time rests on AbrirNoUso; the count
        // shown is taken from the separate COUNT(*), not from the dataset.
        m_selecao->AbrirNoUso();   // the rows are read when exported
    } catch (const ErroBanco& e) {
        Msg().erro(e.mensagem);
        return;
    }
    // Recorded only after both queries succeed; export and delete use these values, not whatever
    // the fields show later.
    m_periodoSelecao = *p;
    m_escolhaSelecao = escolha();
    lbResult->setText(QStringLiteral("%1:  %2 registros\n%3:  %4 - %5")
                          .arg(NomeEscolha(m_escolhaSelecao))
                          .arg(linhas)
                          .arg(mapa->descricao, TextoDataBR(p->inicio), TextoDataBR(p->fim)));
    // With 0 rows, Exportar and Apagar stay disabled.
    bbExportar->setEnabled(linhas > 0);
    bbApagar->setEnabled(linhas > 0);
}

void TTelaManutencaoDados::bbExportarClick()
{
    // Export needs a successful "Selecionar": an active dataset and a recorded period.
    if (!m_selecao || !m_selecao->Active() || !m_periodoSelecao) {
        Msg().erro(QStringLiteral("Não existe tabela aberta."));
        return;
    }
    const QString proposto = PastaPrograma() + nomeExportacao() + QStringLiteral(".csv");
    QString arquivo;
    // The test hook's answer is used as is; the suffix below is added only to names that come from
    // the real dialog.
    if (escolherArquivo) {
        arquivo = escolherArquivo(proposto);
    } else {
        QString filtro;
        arquivo = QFileDialog::getSaveFileName(this, QStringLiteral("Salvar documento"), proposto,
                                               QStringLiteral("Arquivo CSV (*.csv);;Página HTML (*.html);;"
                                                              "Planilha Excel (*.xlsx);;Arquivo texto (*.txt)"),
                                               &filtro);
        // A name typed without a suffix gets the chosen filter's: for "Arquivo CSV (*.csv)", i
        // points at "(*.", mid(i + 2) gives ".csv)" and chopped(1) gives ".csv".
        if (!arquivo.isEmpty() && QFileInfo(arquivo).suffix().isEmpty()) {
            const int i = filtro.indexOf(QLatin1String("(*."));
            if (i >= 0)
                arquivo += filtro.mid(i + 2).chopped(1);
        }
    }
    if (arquivo.isEmpty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // ExportarDataSet returns an empty string on success; the format is derived from the file's
    // suffix.
    const QString erro = ExportarDataSet(*m_selecao, arquivo, FormatoDoArquivo(arquivo), DatasExportacao{});
    QApplication::restoreOverrideCursor();
    if (!erro.isEmpty())
        Msg().erro(erro);
    else
        Msg().notificar(QStringLiteral("Dados exportados para %1").arg(QDir::toNativeSeparators(arquivo)));
}

bool TTelaManutencaoDados::apagar(const PlanoExpurgo& plano, const QString& pergunta)
{
    // A plan with no steps deletes nothing and returns false without a message.
    if (!m_ctx.dm || plano.passos.isEmpty())
        return false;
    // Refreshing the shared datasets afterwards would save or lose another screen's pending row.
    if (DataSet* d = DataSetEmEdicao(*m_ctx.dm)) {
        Msg().aviso(QStringLiteral("Existe um registro em edição em outra tela (%1).\rConfirme ou cancele as alterações "
                                   "antes de apagar dados.")
                        .arg(d->nome()));
        return false;
    }
    // Declining or failing the backup offer stops the delete here, before anything is counted.
    if (!OferecerBackupRapido())
        return false;
    Conexao& c = *m_ctx.dm->zcFirebird;
    QVector<qint64> contagens;
    try {
        // One count per plan step; TextoContagens below pairs them with the plan to list rows per
        // table.
        contagens = ContarExpurgo(c, plano);
    } catch (const ErroBanco& e) {
        Msg().erro(e.mensagem);
        return false;
    }
    qint64 total = 0;
    for (qint64 n : contagens)
        total += n;
    // Nothing to delete: an information message, and false, so the caller shows no success
    // message.
    if (total == 0) {
        Msg().informacao(QStringLiteral("Não há registros para apagar."));
        return false;
    }
    // "{contagens}" in the caller's question is replaced by the header and the list of counts.
    QString texto = pergunta;
    texto.replace(QLatin1String("{contagens}"),
                  QStringLiteral("Registros que serão apagados:\r") + TextoContagens(plano, contagens));
    if (!PerguntaApagar(texto))
        return false;
    ResultadoExpurgo r;
    // The wait cursor is restored on both paths, before any message box, so messages never show
    // under it.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // The counts go to ExecutarExpurgo along with the plan.
        r = ExecutarExpurgo(c, plano, contagens);
    } catch (const ErroBanco& e) {
        QApplication::restoreOverrideCursor();
        Msg().erro(e.mensagem);
        return false;
    }
    QApplication::restoreOverrideCursor();
    // The selected rows may be gone now, so the selection dataset is closed.
    if (m_selecao)
        m_selecao->Close();
    AtualizarDataSets(*m_ctx.dm);
    // Warnings still mean the rows were deleted: the function returns true.
    if (!r.avisos.isEmpty())
        Msg().aviso(QStringLiteral("Os registros foram apagados, mas o contador de chaves não foi reiniciado:\r")
                    + r.avisos.join(QLatin1Char('\r')));
    return true;
}

void TTelaManutencaoDados::bbApagarClick()
{
    // Deletes the recorded selection, not the current fields; without a "Selecionar" it does
    // nothing.
    if (!m_ctx.dm || !m_periodoSelecao)
        return;
    // Clients take their attendances and installments along, attendances their installments: said first.
    if (const QString aviso = AvisoTabelasRelacionadas(m_escolhaSelecao); !aviso.isEmpty() && !PerguntaApagar(aviso))
        return;
    PlanoExpurgo plano;
    try {
        plano = PlanoPeriodo(*m_ctx.dm->zcFirebird, m_escolhaSelecao, *m_periodoSelecao);
    } catch (const ErroBanco& e) {
        Msg().erro(e.mensagem);
        return;
    }
    if (!apagar(plano, QStringLiteral("Esta opção apagará TODOS os registros do período selecionado!\r\r{contagens}\r\r"
                                      "Clique em Sim para confirmar ou NÃO para sair.\r\r"
                                      "(ATENÇÃO: FAÇA BACKUP antes de prosseguir)")))
        return;
    // Exportar and Apagar are disabled; m_periodoSelecao stays set.
    selecaoInvalida();
    Msg().notificar(QStringLiteral("Registros do período apagados!"));
}

void TTelaManutencaoDados::bbLimparClick()
{
    if (!m_ctx.dm)
        return;
    // Unlike "Apagar", this uses the combo's current choice, Contratos included, and needs no
    // selection.
    const EscolhaDados e = escolha();
    QString pergunta;
    switch (e) {
    case EscolhaDados::Clientes:
        pergunta = QStringLiteral("Esta opção irá limpar TODO O CONTEÚDO da tabela de CLIENTES e tabelas relacionadas "
                                  "(CONTATOS e COBRANÇAS).");
        break;
    case EscolhaDados::Atendimentos:
        pergunta = QStringLiteral("Para limpar a tabela de CONTATOS/ATENDIMENTOS e tabela relacionada (COBRANÇAS).");
        break;
    case EscolhaDados::Cobrancas:
        pergunta = QStringLiteral("Esta opção irá limpar TODO O CONTEÚDO da tabela de COBRANÇAS.");
        break;
    case EscolhaDados::Contratos:
        pergunta = QStringLiteral("Para limpar a tabela de CONTRATOS e tabela relacionada (CLÁUSULAS).");
        break;
    }
    PlanoExpurgo plano;
    try {
        plano = PlanoLimpar(*m_ctx.dm->zcFirebird, e);
    } catch (const ErroBanco& x) {
        Msg().erro(x.mensagem);
        return;
    }
    // The table text and the counts are joined into one question for apagar.
    if (!apagar(plano, pergunta + QStringLiteral("\r\r{contagens}\r\rDeseja continuar?")))
        return;
    selecaoInvalida();
    Msg().notificar(QStringLiteral("Conteúdo da tabela %1 apagado!").arg(NomeEscolha(e).toUpper()));
}

void TTelaManutencaoDados::bbApagarTudoClick()
{
    if (!m_ctx.dm)
        return;
    PlanoExpurgo plano;
    try {
        plano = PlanoApagarTudo(*m_ctx.dm->zcFirebird);
    } catch (const ErroBanco& x) {
        Msg().erro(x.mensagem);
        return;
    }
    if (!apagar(plano, QStringLiteral("Esta opção APAGARÁ TODOS OS DADOS das tabelas!\r\r{contagens}\r\r"
                                      "Clique em Sim para confirmar ou Não para sair.\r\r"
                                      "(ATENÇÃO: Faça backup antes de prosseguir)")))
        return;
    selecaoInvalida();
    // After all data is erased, the button stays disabled for the rest of this window's life.
    bbApagarTudo->setEnabled(false);
    Msg().notificar(QStringLiteral("Dados apagados!"));
}

void TTelaManutencaoDados::bbCancelarClick()
{
    // Cancelling forgets the remembered period.
    EsquecerUltimoPeriodo();
    // QDialog::reject is named explicitly: a plain reject() would call the override below and
    // loop.
    QDialog::reject();
}

// Esc and the title-bar close also go through bbCancelarClick, so every way of closing forgets the
// period.
void TTelaManutencaoDados::reject() { bbCancelarClick(); }
