/*
 * Agenda screen: the planner on the left and, on the right, a scrollable panel with a month
 * calendar, a today button, 1/2/3/5/7 column buttons, a record count, a status legend and period,
 * refresh, print and iCalendar buttons. The loaded period is m_inicio to m_fim and the planner's
 * first day is m_dia. A calendar click, the period dialog, planner navigation and a refresh each
 * set these and call AbrirCalendario, which re-queries qryCalendario, copies the rows into
 * m_itens, hands them to the planner and positions calendar and planner through mostrarDia. The
 * first show applies the default period and the stored column count; the destructor stores the
 * period, but only once the screen was shown.
 */
#include "agenda/ui/TTelaAgenda.h"

#include "agenda/ui/DBPlanner.h"
#include "common/ui/TTelaPeriodo.h"
#include "common/ui/TTelaImprimir.h"
#include "common/FuncoesSistema.h"
#include "common/Inifile.h"
#include "common/Mensagens.h"
#include "common/PastaPrograma.h"
#include "data/DataSet.h"
#include "data/TdmCliente.h"
#include "data/ExecutarOperacao.h"

#include "common/ui/Widgets.h"
#include <QApplication>
#include <QCalendarWidget>
#include <QDialog>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QShowEvent>
#include <QTextCharFormat>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString kFenlorIni = QStringLiteral("fenlor");
const QString kSecaoAgenda = QStringLiteral("Agenda");

// Stores ExibeDias when the column count changes and the period dates from the destructor. Only
// ErroIni is caught; any other exception passes through.
void GravarConfig(const QString& chave, const QString& valor)
{
    try {
        GravarIni(kFenlorIni, kSecaoAgenda, chave, valor);
    } catch (const ErroIni&) {
        // A read-only program folder only loses the preference.
    }
}

// Day 10 of a 30-day month gives day 30 of the same month.
QDate UltimoDiaMes(const QDate& d) { return QDate(d.year(), d.month(), d.daysInMonth()); }

} // namespace

TTelaAgenda::TTelaAgenda(const ContextoTela& contexto, QWidget* pai) : QWidget(pai), m_ctx(contexto)
{
    setObjectName(QStringLiteral("TelaAgenda"));
    setWindowTitle(QStringLiteral("Agenda"));

    auto* l = new QHBoxLayout(this);
    dbPlanner = new DBPlanner(this);
    l->addWidget(dbPlanner, 1);

    auto* painel = new QWidget(this);
    painel->setObjectName(QStringLiteral("pnDireito"));
    // At least 280 pixels, more when the calendar needs them at the current font.
    painel->setMinimumWidth(280);
    auto* v = new QVBoxLayout(painel);
    v->setContentsMargins(4, 0, 0, 0);
    v->addWidget(new QLabel(QStringLiteral("Selecione o dia para visualização"), painel));
    MonthCalendar1 = new QCalendarWidget(painel);
    MonthCalendar1->setObjectName(QStringLiteral("MonthCalendar1"));
    MonthCalendar1->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    MonthCalendar1->setFirstDayOfWeek(Qt::Sunday);
    MonthCalendar1->setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
    MonthCalendar1->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    v->addWidget(MonthCalendar1);
    // The caption is fixed at construction, using the "hoje" argument when one was given.
    bbHoje = new QPushButton(QStringLiteral("Hoje: ") + hoje().toString(QStringLiteral("dd/MM/yyyy")), painel);
    bbHoje->setObjectName(QStringLiteral("bbHoje"));
    bbHoje->setFlat(true);
    bbHoje->setToolTip(QStringLiteral("Hoje"));
    v->addWidget(bbHoje);

    v->addWidget(new QLabel(QStringLiteral("Dias para visualizar no calendário"), painel));
    auto* botoes = new QHBoxLayout;
    // Index i pairs a column count with Button1..Button5. FormShow later matches each button's
    // text against the stored count to check one of them.
    const int dias[] = {1, 2, 3, 5, 7};
    QPushButton** ponteiros[] = {&Button1, &Button2, &Button3, &Button4, &Button5};
    for (int i = 0; i < 5; ++i) {
        auto* b = new QPushButton(QString::number(dias[i]), painel);
        b->setObjectName(QStringLiteral("Button%1").arg(i + 1));
        b->setCheckable(true);
        // Auto-exclusivity works among the panel's checkable buttons, and these five are the only
        // checkable ones, so checking one unchecks the others.
        b->setAutoExclusive(true);
        b->setFixedWidth(40);
        const int n = dias[i];
        connect(b, &QPushButton::clicked, this, [this, n] { ButtonClick(n); });
        botoes->addWidget(b);
        *ponteiros[i] = b;
    }
    v->addLayout(botoes);

    lbQtdRegistros = new QLabel(QStringLiteral("Qtd. Registros: 0"), painel);
    lbQtdRegistros->setObjectName(QStringLiteral("lbQtdRegistros"));
    v->addWidget(lbQtdRegistros);

    auto* legenda = new QGroupBox(QStringLiteral("Situação do Atendimento:"), painel);
    legenda->setObjectName(QStringLiteral("gbLegenda"));
    auto* g = new QGridLayout(legenda);
    int linha = 0;
    // One legend row per LegendaAgenda entry: a swatch filled with the colour, with a border in a
    // darker shade (darker(150)), next to its text.
    for (const auto& [cor, texto] : LegendaAgenda()) {
        auto* amostra = new QLabel(legenda);
        amostra->setFixedSize(28, 14);
        amostra->setStyleSheet(QStringLiteral("background:%1; border:1px solid %2;").arg(cor.name(), cor.darker(150).name()));
        g->addWidget(amostra, linha, 0);
        g->addWidget(new QLabel(texto, legenda), linha, 1);
        ++linha;
    }
    v->addWidget(legenda);

    bbAlterar = new QPushButton(QStringLiteral("Alterar Período"), painel);
    bbAlterar->setObjectName(QStringLiteral("bbAlterar"));
    bbAtualiza = new QPushButton(QStringLiteral("Atualizar"), painel);
    bbAtualiza->setObjectName(QStringLiteral("bbAtualiza"));
    bbAtualiza->setToolTip(QStringLiteral("Atualizar registros do calendário"));
    botaoImprimir = new QPushButton(QStringLiteral("Imprimir"), painel);
    botaoImprimir->setObjectName(QStringLiteral("botaoImprimir"));
    botaoImprimir->setToolTip(QStringLiteral("Imprimir agenda selecionada"));
    bbExportarIcs = new QPushButton(QStringLiteral("Exportar iCalendar"), painel);
    bbExportarIcs->setObjectName(QStringLiteral("bbExportarIcs"));
    bbExportarIcs->setToolTip(QStringLiteral("Gravar os atendimentos do período num arquivo de calendário (.ics)"));
    for (QPushButton* b : {bbAlterar, bbAtualiza, botaoImprimir, bbExportarIcs})
        v->addWidget(b);
    v->addStretch();
    // On a short screen the panel scrolls instead of losing its last buttons.
    l->addWidget(new AreaRolavel(painel, this));

    connect(bbAlterar, &QPushButton::clicked, this, &TTelaAgenda::bbAlterarClick);
    connect(bbAtualiza, &QPushButton::clicked, this, &TTelaAgenda::bbAtualizaClick);
    connect(botaoImprimir, &QPushButton::clicked, this, &TTelaAgenda::botaoImprimirClick);
    connect(bbExportarIcs, &QPushButton::clicked, this, &TTelaAgenda::bbExportarIcsClick);
    // Today goes through the same path as a calendar click, so it loads today's whole month.
    connect(bbHoje, &QPushButton::clicked, this, [this] { MonthCalendar1Click(hoje()); });
    connect(MonthCalendar1, &QCalendarWidget::clicked, this, &TTelaAgenda::MonthCalendar1Click);
    // Paging the calendar by hand loads the month shown. mostrarDia sets m_movendo around its own
    // page change, so a change made by the screen does not reload the period a second time.
    // Starting from day 31, moving to a 30-day month selects day 30.
    connect(MonthCalendar1, &QCalendarWidget::currentPageChanged, this, [this](int ano, int mes) {
        if (m_movendo)
            return;
        // Same day number in the month shown, clamped to its end.
        const QDate primeiro(ano, mes, 1);
        MonthCalendar1Click(QDate(ano, mes, std::min(m_dia.day(), primeiro.daysInMonth())));
    });
    connect(dbPlanner, &DBPlanner::itemDuploClique, this, &TTelaAgenda::DBPlannerItemDblClick);
    connect(dbPlanner, &DBPlanner::navegou, this, &TTelaAgenda::plannerNavegou);

    // Marks today's date in the calendar in bold red.
    QTextCharFormat destaque;
    destaque.setFontWeight(QFont::Bold);
    destaque.setForeground(QColor(200, 0, 0));
    MonthCalendar1->setDateTextFormat(hoje(), destaque);
}

TTelaAgenda::~TTelaAgenda()
{
    // A screen that was never shown never loaded a period, so it leaves the stored dates as they
    // are.
    if (!m_mostrado)
        return;
    GravarConfig(QStringLiteral("DataInicial"), m_inicio.toString(QStringLiteral("dd/MM/yyyy")));
    GravarConfig(QStringLiteral("DataFinal"), m_fim.toString(QStringLiteral("dd/MM/yyyy")));
}

QDate TTelaAgenda::hoje() const
{
    // A "hoje" argument that is absent or does not convert to a valid date falls back to the
    // system clock.
    const QDate d = m_ctx.argumentos.value(QStringLiteral("hoje")).toDate();
    return d.isValid() ? d : QDate::currentDate();
}

// Null when the context has no data module; every caller checks for null before using the query.
DataSet* TTelaAgenda::qry() const { return m_ctx.dm ? m_ctx.dm->qryCalendario : nullptr; }

void TTelaAgenda::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // The first show loads the default period. Later shows that come from the window system
    // (spontaneous ones, such as a restore) do not refresh.
    if (!m_mostrado) {
        m_mostrado = true;
        FormShow();
    } else if (!e->spontaneous()) {
        // Shown again (its page brought forward): what other screens saved meanwhile appears, on the
        // same period and row, without "Atualizar".
        bbAtualizaClick();
    }
}

void TTelaAgenda::FormShow()
{
    AtualizarDataCalendario();
    // The stored count is normalised by DiasValidos, and the button whose text equals it is
    // checked.
    const int dias = DiasValidos(LerIni(kFenlorIni, kSecaoAgenda, QStringLiteral("ExibeDias")));
    dbPlanner->setDias(dias);
    for (QPushButton* b : {Button1, Button2, Button3, Button4, Button5})
        if (b->text().toInt() == dias)
            b->setChecked(true);
}

void TTelaAgenda::AtualizarDataCalendario()
{
    // PeriodoPadrao sets the default period around today, and the planner starts on today.
    PeriodoPadrao(hoje(), &m_inicio, &m_fim);
    m_dia = hoje();
    AbrirCalendario();
}

void TTelaAgenda::AbrirCalendario()
{
    // m_itens is cleared first, so a failed open leaves it empty, as the count and the planner
    // then show.
    m_itens.clear();
    if (DataSet* q = qry()) {
        // A failed query leaves an empty planner, never the previous period's items under the new title.
        ExecutarOperacao([&] {
            AbrirAgenda(*q, m_inicio, m_fim);
            m_itens = ItensAgenda(*q);
        });
    }
    // The items go to the planner before mostrarDia, so the new first day and captions are painted
    // over the new rows.
    dbPlanner->setItens(m_itens);
    dbPlanner->setTitulo(TituloPeriodo(m_inicio, m_fim));
    lbQtdRegistros->setText(QStringLiteral("Qtd. Registros: %1").arg(m_itens.size()));
    mostrarDia(m_dia);
}

void TTelaAgenda::mostrarDia(const QDate& dia)
{
    // The flag covers both calendar calls, so the currentPageChanged handler returns early instead
    // of calling MonthCalendar1Click again.
    m_movendo = true;
    MonthCalendar1->setSelectedDate(dia);
    MonthCalendar1->setCurrentPage(dia.year(), dia.month());
    m_movendo = false;
    dbPlanner->setDia(dia);
    dbPlanner->UpdateHeaders();
}

void TTelaAgenda::MonthCalendar1Click(const QDate& dia)
{
    if (!dia.isValid())
        return;
    // A calendar click loads the whole month of the day clicked, and the planner starts on that
    // day.
    m_inicio = QDate(dia.year(), dia.month(), 1);
    m_fim = UltimoDiaMes(dia);
    m_dia = dia;
    AbrirCalendario();
}

void TTelaAgenda::plannerNavegou(const QDate& dia)
{
    m_dia = dia;
    const QDate ultimo = dbPlanner->ultimoDia();
    // Checks whether the shown range, from dia to the planner's last day, still lies inside the
    // loaded period.
    if (dia < m_inicio || ultimo > m_fim) {
        // The view left the loaded period: load the months it now shows, or it would show empty days.
        m_inicio = std::min(m_inicio, QDate(dia.year(), dia.month(), 1));
        m_fim = std::max(m_fim, UltimoDiaMes(ultimo));
        // When the widened period would span more than 366 days, only the months from dia's month
        // to the last shown day's month are loaded.
        if (dia < m_inicio || m_inicio.daysTo(m_fim) > 366) {
            m_inicio = QDate(dia.year(), dia.month(), 1);
            m_fim = UltimoDiaMes(ultimo);
        }
        AbrirCalendario();
        return;
    }
    // Still inside the loaded period: the calendar and planner move without a new query.
    mostrarDia(dia);
}

void TTelaAgenda::ButtonClick(int dias)
{
    dbPlanner->setDias(dias);
    // Stores the count after the planner normalised it, not the argument as given.
    GravarConfig(QStringLiteral("ExibeDias"), QString::number(dbPlanner->dias()));
    // A wider view can run past the loaded end; plannerNavegou then loads the months it now shows.
    if (dbPlanner->ultimoDia() > m_fim)
        plannerNavegou(m_dia);
}

void TTelaAgenda::bbAlterarClick()
{
    // No value means the dialog was cancelled, and the current period stays.
    const std::optional<Periodo> p = SelecionarPeriodo(this);
    if (!p)
        return;
    m_inicio = p->inicio;
    m_fim = p->fim;
    // The planner starts on the first day of the chosen period.
    m_dia = p->inicio;
    AbrirCalendario();
    // The query is closed only after AbrirCalendario has emptied the planner; with the query
    // inactive, a later refresh skips restoring the current row.
    if (m_itens.isEmpty()) {
        Msg().informacao(QStringLiteral("Não existem registros de aulas para o filtro especificado!"));
        if (DataSet* q = qry())
            q->Close();
    }
}

// Keeps the query's current ID_CT, reloads the same period and moves back to that row. atual stays
// 0 when the query is closed or empty, so no Locate follows.
void TTelaAgenda::bbAtualizaClick()
{
    DataSet* q = qry();
    int atual = 0;
    if (q && q->Active() && !q->IsEmpty())
        ExecutarOperacao([&] { atual = q->FieldByName(QStringLiteral("ID_CT")).asInteger(); });
    AbrirCalendario();
    if (q && q->Active() && atual > 0)
        ExecutarOperacao([&] { q->Locate(QStringLiteral("ID_CT"), atual); });
    // The tile's badge counts what the agenda lists: re-read with it.
    if (m_ctx.navegacao)
        m_ctx.navegacao->atualizarIndicadores();
}

void TTelaAgenda::DBPlannerItemDblClick(int idContato)
{
    // The key is looked up among the loaded items; a key not found, or a context without a data
    // module, does nothing.
    auto item = std::find_if(m_itens.cbegin(), m_itens.cend(), [idContato](const ItemAgenda& it) { return it.idContato == idContato; });
    if (item == m_itens.cend() || !m_ctx.dm)
        return;
    // TelaDisponivel decides whether the client form may open; when it returns false the double
    // click does nothing.
    if (!TelaDisponivel(m_ctx, Tela::Cadastro))
        return;
    // The form opens on the item's attendance, on its attendances tab.
    AbrirCadastroCliente(m_ctx, item->idCliente, idContato, this);
    // The form may have changed, moved or deleted attendances.
    bbAtualizaClick();
    // After the refresh the query row goes to the double-clicked attendance, if it still exists.
    ExecutarOperacao([&] {
        if (DataSet* q = qry(); q && q->Active())
            q->Locate(QStringLiteral("ID_CT"), idContato);
    });
}

void TTelaAgenda::botaoImprimirClick()
{
    DataSet* q = qry();
    // Printing needs both the loaded items and an active query; the iCalendar export needs only
    // the items.
    if (m_itens.isEmpty() || !q || !q->Active()) {
        Msg().informacao(QStringLiteral("Não existem registros para impressão!"));
        return;
    }
    // 701 sends the planner to the printer and 702 saves it as HTML; any other value, such as a
    // cancel, does nothing.
    switch (EscolherImpressao(70, this)) {
    case 701: imprimirDireto(); break;
    case 702: gravarHtml(); break;
    default: break;
    }
}

void TTelaAgenda::imprimirDireto()
{
    // This model only sets up the printer defaults for the dialog. The document printed is rebuilt
    // after the dialog with the orientation the user chose.
    DocumentoAgenda modelo(m_itens, m_inicio, m_fim, dbPlanner->dia(), dbPlanner->ultimoDia(), dbPlanner->dias());
    QPrinter impressora(QPrinter::HighResolution);
    ConfigurarImpressora(modelo, impressora);
    QPrintDialog dialogo(&impressora, this);
    dialogo.setObjectName(QStringLiteral("dlgImpressora"));
    if (dialogo.exec() != QDialog::Accepted)
        return;
    DocumentoAgenda doc(m_itens, m_inicio, m_fim, dbPlanner->dia(), dbPlanner->ultimoDia(), dbPlanner->dias(),
                        impressora.pageLayout().orientation());
    // Straight to the printer, copies and pages the user chose: no preview on a fresh default printer.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool impresso = Imprimir(doc, impressora);
    QApplication::restoreOverrideCursor();
    if (!impresso)
        Msg().erro(QStringLiteral("Não foi possível imprimir na impressora %1.").arg(impressora.printerName()));
}

QString TTelaAgenda::arquivoParaGravar(const QString& titulo, const QString& filtro, const QString& extensao, const QString& nome)
{
    // Uses Qt's own dialog, not the native one, starting in the program folder. When a name is
    // typed without a suffix the default one is added: "agenda" becomes "agenda.html".
    QFileDialog d(this, titulo, PastaPrograma(), filtro);
    d.setObjectName(QStringLiteral("dlgSalvar"));
    d.setOption(QFileDialog::DontUseNativeDialog);
    d.setAcceptMode(QFileDialog::AcceptSave);
    d.setFileMode(QFileDialog::AnyFile);
    d.setDefaultSuffix(extensao);
    d.selectFile(nome);
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty())
        return {};
    return d.selectedFiles().constFirst();
}

void TTelaAgenda::gravarHtml()
{
    const QString arquivo = arquivoParaGravar(QStringLiteral("Exportar estrutura"),
                                              QStringLiteral("Arquivos HTML (*.html);;Todos os arquivos (*.*)"),
                                              QStringLiteral("html"), NomeArquivoHtml(hoje()));
    if (arquivo.isEmpty())
        return;
    QString erro;
    // The HTML is written as UTF-8 bytes, and GravarTexto's error text is shown as it comes.
    if (!GravarTexto(arquivo, HtmlAgenda(m_itens, m_inicio, m_fim).toUtf8(), &erro)) {
        Msg().erro(erro);
        return;
    }
    if (Msg().pergunta(QStringLiteral("Deseja abrir o arquivo HTML?")))
        AbrirURL(arquivo);
}

void TTelaAgenda::bbExportarIcsClick()
{
    if (m_itens.isEmpty()) {
        Msg().informacao(QStringLiteral("Não existem registros para exportação!"));
        return;
    }
    const QString arquivo = arquivoParaGravar(QStringLiteral("Exportar iCalendar"),
                                              QStringLiteral("Arquivos iCalendar (*.ics);;Todos os arquivos (*.*)"), QStringLiteral("ics"),
                                              QStringLiteral("agenda_") + hoje().toString(QStringLiteral("ddMMyyyy")) + QStringLiteral(".ics"));
    if (arquivo.isEmpty())
        return;
    QString erro;
    if (!GravarTexto(arquivo, ICalendarAgenda(m_itens), &erro)) {
        Msg().erro(erro);
        return;
    }
    // The notice reports the number of loaded attendances written to the file.
    Msg().notificar(QStringLiteral("Agenda exportada: %1 atendimento(s).").arg(m_itens.size()));
}
