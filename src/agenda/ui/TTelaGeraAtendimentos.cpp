/*
 * Dialog that generates a series of attendances for the client on tbCliente's current row: a date
 * range that starts as the current month, weekday checkboxes, and start and end times that can be
 * typed or picked from a list. Any change to the dates or weekdays recounts lbQtd through
 * QuantDias. The end time follows the start until the user sets it by hand. Generate validates
 * with VerificarSerie and puts the focus on the offending field; if the request passes, it runs
 * GerarAtendimentos with a progress callback while m_gerando blocks closing, then refreshes
 * tbContato when that table is not being edited.
 */
#include "agenda/ui/TTelaGeraAtendimentos.h"
#include "agenda/Atendimentos.h"
#include "common/Configuracoes.h"
#include "common/Mensagens.h"
#include "common/ui/CampoDataHora.h"
#include "common/ui/EscolhaLista.h"
#include "data/ExecutarOperacao.h"
#include "data/TdmCliente.h"
#include "common/ui/Widgets.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Both date fields get the same tooltip.
CampoData* dataSerie(QWidget* pai, const char* nome)
{
    auto* e = new CampoData(pai, QLatin1String(nome));
    e->setToolTip(QStringLiteral("Data inicial do curso"));
    return e;
}

// The time as the checks read it: a complete value as "HH:mm" ("14h" is 14:00), anything else as typed.
QString horaSerie(const CampoHora* e)
{
    // An incomplete time gives an invalid QTime, so VerificarSerie receives the raw text and can
    // reject it.
    const QTime t = e->hora();
    return t.isValid() ? TextoHora(t) : e->text();
}

QToolButton* BotaoHora(QWidget* pai, const char* nome)
{
    auto* b = new QToolButton(pai);
    b->setObjectName(QLatin1String(nome));
    b->setText(QStringLiteral("..."));
    b->setToolTip(QStringLiteral("Clique para selecionar o horário"));
    return b;
}

} // namespace

// A null hoje function falls back to the system clock, so m_hoje can always be called.
TTelaGeraAtendimentos::TTelaGeraAtendimentos(TdmCliente& dm, QWidget* pai, std::function<QDate()> hoje)
    : QDialog(pai), m_dm(dm), m_hoje(hoje ? std::move(hoje) : std::function<QDate()>([] { return QDate::currentDate(); }))
{
    setObjectName(QStringLiteral("TTelaGeraAtendimentos"));
    setWindowTitle(QStringLiteral("Geração Automática"));
    auto* v = new QVBoxLayout(this);
    auto* titulo = new QLabel(QStringLiteral("Programar Atendimentos"), this);
    QFont f = titulo->font();
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    titulo->setFont(f);
    v->addWidget(titulo);

    auto* g = new QGridLayout;
    edtCliente = new QLineEdit(this);
    edtCliente->setObjectName(QStringLiteral("edtCliente"));
    edtCliente->setReadOnly(true);
    edtCliente->setFocusPolicy(Qt::NoFocus);
    // The client is read once, from tbCliente's current row. With the table closed or empty, the
    // name stays blank and m_idCliente keeps its default.
    if (m_dm.tbCliente->Active() && !m_dm.tbCliente->IsEmpty()) {
        edtCliente->setText(m_dm.tbCliente->FieldByName(QStringLiteral("NOME")).asString());
        m_idCliente = m_dm.tbCliente->FieldByName(QStringLiteral("ID")).value();
    }
    g->addWidget(new QLabel(QStringLiteral("Cliente:"), this), 0, 0);
    g->addWidget(edtCliente, 0, 1, 1, 3);
    deInicial = dataSerie(this, "deInicial");
    deFinal = dataSerie(this, "deFinal");
    g->addWidget(new QLabel(QStringLiteral("Data inicial"), this), 1, 0);
    g->addWidget(deInicial, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Data final"), this), 1, 2);
    g->addWidget(deFinal, 1, 3);
    v->addLayout(g);

    auto* gbDias = new QGroupBox(QStringLiteral("Dia(s) da semana em que haverá atendimento:"), this);
    auto* hd = new QHBoxLayout(gbDias);
    // Shown Sunday first, indexed as QDate::dayOfWeek.
    struct Dia { int n; const char* texto; const char* dica; const char* nome; };
    // n runs Monday 1 to Sunday 7, so cbDia is filled at indexes 1 to 7, the indexes Qtd and
    // bbGerarAtdClick read.
    static const Dia kDias[] = {{7, " Dom", "Domingo", "cbDom"},      {1, " Seg", "Segunda-feira", "cbSeg"},
                                {2, " Ter", "Terça-feira", "cbTer"},  {3, " Qua", "Quarta-feira", "cbQua"},
                                {4, " Qui", "Quinta-feira", "cbQui"}, {5, " Sex", "Sexta-feira", "cbSex"},
                                {6, " Sáb", "Sábado", "cbSab"}};
    for (const Dia& d : kDias) {
        auto* c = new QCheckBox(QString::fromUtf8(d.texto), gbDias);
        c->setObjectName(QLatin1String(d.nome));
        c->setToolTip(QString::fromUtf8(d.dica));
        cbDia[d.n] = c;
        hd->addWidget(c);
        // Each toggle recounts the attendances shown in lbQtd.
        connect(c, &QCheckBox::toggled, this, [this] { AtualizarQtd(); });
    }
    v->addWidget(gbDias);

    auto* hh = new QHBoxLayout;
    eteHoraInicio = new CampoHora(this, QStringLiteral("eteHoraInicio"));
    eteHoraFim = new CampoHora(this, QStringLiteral("eteHoraFim"));
    sbHoraInicio = BotaoHora(this, "sbHoraInicio");
    sbHoraFim = BotaoHora(this, "sbHoraFim");
    lbQtd = new QLabel(QStringLiteral("0"), this);
    lbQtd->setObjectName(QStringLiteral("lbQtd"));
    lbQtd->setToolTip(QStringLiteral("Quantidade de registros de aulas a serem gerados (incluindo Dias Não Letivos)"));
    hh->addWidget(new QLabel(QStringLiteral("Início"), this));
    hh->addWidget(eteHoraInicio);
    hh->addWidget(sbHoraInicio);
    hh->addWidget(new QLabel(QStringLiteral("Término"), this));
    hh->addWidget(eteHoraFim);
    hh->addWidget(sbHoraFim);
    hh->addStretch();
    auto* lq = new QLabel(QStringLiteral("Qtd.:"), this);
    lq->setToolTip(lbQtd->toolTip());
    hh->addWidget(lq);
    hh->addWidget(lbQtd);
    v->addLayout(hh);

    pbProgresso = new QProgressBar(this);
    pbProgresso->setObjectName(QStringLiteral("pbProgresso"));
    pbProgresso->setValue(0);
    v->addWidget(pbProgresso);

    bbGerarAtd = new QPushButton(QStringLiteral("Gerar atendimentos"), this);
    bbGerarAtd->setObjectName(QStringLiteral("bbGerarAtd"));
    bbCancelar = new QPushButton(QStringLiteral("Fechar"), this);
    bbCancelar->setObjectName(QStringLiteral("bbCancelar"));
    bbCancelar->setToolTip(QStringLiteral("Fechar sem gravar alterações"));
    v->addWidget(CaixaBotoes(this, {{bbGerarAtd, QDialogButtonBox::AcceptRole}, {bbCancelar, QDialogButtonBox::RejectRole}}));

    connect(deInicial, &QLineEdit::textChanged, this, [this] { deInicialChange(); });
    connect(deFinal, &QLineEdit::textChanged, this, [this] { deFinalChange(); });
    // A typed start moves the end along, as a picked one does; a typed end is the user's own.
    connect(eteHoraInicio, &CampoDigitado::editado, this, [this] { proporTermino(); });
    // m_terminoManual is never reset, so once the end has been set by hand a later start no longer
    // changes it while the dialog is open.
    connect(eteHoraFim, &CampoDigitado::editado, this, [this] { m_terminoManual = true; });
    connect(sbHoraInicio, &QToolButton::clicked, this, &TTelaGeraAtendimentos::sbHoraInicioClick);
    connect(sbHoraFim, &QToolButton::clicked, this, &TTelaGeraAtendimentos::sbHoraFimClick);
    connect(bbGerarAtd, &QPushButton::clicked, this, &TTelaGeraAtendimentos::bbGerarAtdClick);
    connect(bbCancelar, &QPushButton::clicked, this, &TTelaGeraAtendimentos::bbCancelarClick);

    // Both "..." buttons pick their time through this function object, which uses the list dialog
    // by default.
    escolherHorario = [this] { return EscolherHorarioNaLista(); };

    // The current month, as the dialog opens.
    const QDate h = m_hoje();
    const QDate primeiro(h.year(), h.month(), 1);
    // The dates are set last, when every widget exists. In a 31-day month the range runs from day
    // 1 to day 31, since the first of the next month minus one day gives the last day.
    deInicial->definirData(primeiro);
    deFinal->definirData(primeiro.addMonths(1).addDays(-1));
}

void TTelaGeraAtendimentos::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!m_mostrado) {
        m_mostrado = true;
        // The start date takes the focus only on the first show.
        deInicial->setFocus();
    }
}

// A running series is one transaction: the window stays until it ends.
void TTelaGeraAtendimentos::closeEvent(QCloseEvent* e)
{
    if (m_gerando) {
        // While a series runs, close requests are ignored and the dialog stays open.
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

void TTelaGeraAtendimentos::reject()
{
    // Escape and the reject role come through here rather than closeEvent, so they are blocked
    // while a series runs, just as closing is.
    if (!m_gerando)
        QDialog::reject();
}

int TTelaGeraAtendimentos::Qtd() const
{
    DiasSemana dias{};
    for (int d = 1; d <= 7; ++d)
        dias[d] = cbDia[d]->isChecked();
    // QuantDias takes the end date first and the start date second.
    return QuantDias(deFinal->data(), deInicial->data(), dias);
}

void TTelaGeraAtendimentos::AtualizarQtd()
{
    // Built before the boxes exist: the first call comes with the dates set at the end of the constructor.
    for (int d = 1; d <= 7; ++d)
        if (!cbDia[d])
            return;
    lbQtd->setText(QString::number(Qtd()));
}

QString TTelaGeraAtendimentos::EscolherHorarioNaLista()
{
    // A cancelled list gives an empty string, which the callers treat as no choice.
    return EscolherDaLista(this, QStringLiteral("Horário"), HorariosSerie(), QSize(280, 540), 12).value_or(QString());
}

void TTelaGeraAtendimentos::sbHoraInicioClick()
{
    const QString h = escolherHorario();
    // An empty result leaves the field unchanged.
    if (h.isEmpty())
        return;
    eteHoraInicio->setText(h);
    // A picked start proposes an end, just as a typed one does.
    proporTermino();
}

void TTelaGeraAtendimentos::proporTermino()
{
    // An end the user set by hand stays; a late start is proposed to end at 23:59 of the same day rather than
    // past midnight.
    const QTime inicio = eteHoraInicio->hora();
    // An incomplete start gives an invalid time, and then no end is proposed.
    if (m_terminoManual || !inicio.isValid())
        return;
    // TerminoProposto works from the start as "HH:mm" and LerPrazoAtende's value.
    eteHoraFim->setText(TerminoProposto(TextoHora(inicio), LerPrazoAtende()));
}

void TTelaGeraAtendimentos::sbHoraFimClick()
{
    const QString h = escolherHorario();
    if (h.isEmpty())
        return;
    eteHoraFim->setText(h);
    // A picked end counts as set by hand, just as a typed one does.
    m_terminoManual = true;
}

void TTelaGeraAtendimentos::bbGerarAtdClick()
{
    // Ignores a second start while a series runs.
    if (m_gerando)
        return;
    PedidoSerie p;
    p.inicio = deInicial->data();
    p.fim = deFinal->data();
    p.horaInicio = horaSerie(eteHoraInicio);
    p.horaFim = horaSerie(eteHoraFim);
    for (int d = 1; d <= 7; ++d)
        p.dias[d] = cbDia[d]->isChecked();
    const QDate hoje = m_hoje();
    // The same date goes to validation and to generation, so both judge the series against the
    // same day.
    const VerificacaoSerie v = VerificarSerie(p, hoje);
    if (!v.ok) {
        Msg().erro(v.mensagem);
        QWidget* foco = nullptr;
        switch (v.foco) {
        case CampoSerie::DataInicial: foco = deInicial; break;
        case CampoSerie::DataFinal: foco = deFinal; break;
        case CampoSerie::HoraInicio: foco = eteHoraInicio; break;
        case CampoSerie::HoraFim: foco = eteHoraFim; break;
        // A weekday error puts the focus on Monday's box.
        case CampoSerie::DiaSemana: foco = cbDia[1]; break;
        case CampoSerie::Nenhum: break;
        }
        if (foco)
            foco->setFocus();
        return;
    }
    // The count is worked out again from the request that passed the checks. The range is at least
    // 0 to 1, because a 0 to 0 range makes QProgressBar show a busy indicator.
    const int total = QuantDias(p.fim, p.inicio, p.dias);
    lbQtd->setText(QString::number(total));
    pbProgresso->setRange(0, std::max(total, 1));
    pbProgresso->setValue(0);
    // Set before generation starts, so close and reject refuse and both buttons are disabled while
    // rows are written.
    m_gerando = true;
    bbGerarAtd->setEnabled(false);
    bbCancelar->setEnabled(false);
    // The bar is repainted as rows go in; user input waits for the transaction to end.
    const ResultadoSerie r = GerarAtendimentos(m_dm, m_idCliente, p, hoje, [this](int n) {
        pbProgresso->setValue(n);
        // Every 25th row the event loop runs without user input, so the bar repaints; 60 rows give
        // passes at 25 and 50.
        if (n % 25 == 0)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    m_gerando = false;
    // Only Fechar comes back on after success, so Gerar stays disabled.
    bbCancelar->setEnabled(true);
    // The form's attendance grid shows the new rows; a pending row there is left to its own confirm or cancel.
    DataSet* atendimentos = m_dm.tbContato;
    // The refresh runs only after success, and only when neither tbContato nor its master has
    // unsaved changes.
    if (r.ok && atendimentos->Active() && !atendimentos->Modificado() && !atendimentos->mestre()->Modificado())
        ExecutarOperacao([&] { atendimentos->Refresh(); });
    if (!r.ok) {
        // Nothing was written (the core said so): the user may correct and try again.
        pbProgresso->setValue(0);
        bbGerarAtd->setEnabled(true);
        return;
    }
    // A second run needs the dialog opened again.
    bbCancelar->setFocus();
}
