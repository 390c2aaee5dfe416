/*
 * Runs a single progress dialog at a time, tracked by the file-level g_progresso guarded pointer.
 * Constructing ProgressoGui installs it through DefinirProgresso, and the destructor puts back the
 * previous one. mostrar creates and shows the dialog. Each atualizar runs pending events, checks
 * for a termination signal and for a cancel request, moves the bar and closes the dialog once the
 * maximum is reached. Before mostrar or after the dialog closes, atualizar returns at once.
 */
#include "common/ui/ProgressoGui.h"
#include "common/Mensagens.h"
#include "common/SaidaPorSinal.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// QPointer becomes null when the dialog is deleted, so every later check of g_progresso sees the
// closing.
QPointer<TProgressForm> g_progresso;
// Kept until the final step, where it is shown only if longer than two characters.
QString g_mensagemFinal;

QWidget* janelaDoProgresso()
{
    // The main window is the one top-level window that is not a dialog.
    if (QWidget* a = QApplication::activeWindow())
        return a;
    const auto janelas = QApplication::topLevelWidgets();
    // Qt::Window excludes dialogs, tools and popups by type. qobject_cast also excludes QDialog
    // subclasses shown as plain windows.
    for (QWidget* w : janelas)
        if (w->isVisible() && !qobject_cast<QDialog*>(w) && w->windowType() == Qt::Window)
            return w;
    // With no parent, the dialog opens unparented and is not centred.
    return nullptr;
}

void fechar()
{
    if (g_progresso) {
        g_progresso->hide();
        // Deleting through data() also nulls g_progresso, which ends every later atualizar.
        delete g_progresso.data();
    }
}
}

TProgressForm::TProgressForm(QWidget* pai) : QDialog(pai)
{
    setObjectName(QStringLiteral("ProgressForm"));
    // Stays above other windows while the operation runs.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowStaysOnTopHint);
    setMinimumWidth(380);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(18, 16, 18, 14);
    l->setSpacing(10);
    lbAguarde = new QLabel(QStringLiteral("Aguarde...."), this);
    pbProgresso = new QProgressBar(this);
    pbProgresso->setTextVisible(true);
    bbCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    // Not auto-default, so Enter cannot press Cancelar by accident.
    bbCancelar->setAutoDefault(false);
    auto* b = new QHBoxLayout;
    b->addStretch();
    b->addWidget(bbCancelar);
    l->addWidget(lbAguarde);
    l->addWidget(pbProgresso);
    l->addLayout(b);
    // Only raises the flag; the next atualizar asks for confirmation and acts on it.
    connect(bbCancelar, &QPushButton::clicked, this, [this] { cancelado = true; });
}

// Escape and the title bar's close count as "Cancelar" when it is offered; otherwise they do nothing.
void TProgressForm::reject()
{
    // With Cancelar hidden, Escape and close are ignored and the dialog stays.
    if (bbCancelar->isVisible())
        cancelado = true;
}

void TProgressForm::closeEvent(QCloseEvent* e)
{
    // The window never closes by itself; reject decides whether the attempt counts as a cancel
    // request.
    e->ignore();
    reject();
}

TProgressForm* ProgressoAtual() { return g_progresso; }

// The previous instance is kept and restored by the destructor, so nested instances unwind in
// order.
ProgressoGui::ProgressoGui() : m_anterior(DefinirProgresso(this)) {}
ProgressoGui::~ProgressoGui() { DefinirProgresso(m_anterior); }

void ProgressoGui::mostrar(const QString& titulo, const QString& mensagemFinal, int maximo, bool permiteCancelar)
{
    // A second mostrar while a dialog is open, or a maximum of zero or less, shows nothing.
    if (g_progresso || maximo <= 0)
        return;
    g_mensagemFinal = mensagemFinal;
    QWidget* pai = janelaDoProgresso();
    auto* d = new TProgressForm(pai);
    d->setWindowTitle(titulo);
    d->bbCancelar->setVisible(permiteCancelar);
    d->pbProgresso->setRange(0, maximo);
    d->pbProgresso->setValue(0);
    d->adjustSize();
    if (pai)
        d->move(pai->geometry().center() - d->rect().center());
    g_progresso = d;
    d->show();
    // Lets the dialog paint before the caller's work starts.
    QApplication::processEvents();
}

void ProgressoGui::atualizar(int posicao)
{
    if (!g_progresso)
        return;
    // Running events here is what delivers clicks on Cancelar to the dialog.
    QApplication::processEvents();
    // SIGTERM ends the program: the operation stops here as if cancelled, without asking.
    if (SinalRecebido()) {
        fechar();
        Abort();
    }
    // Checked again, since the events and signal handling above may have removed the dialog.
    if (!g_progresso)
        return;
    if (g_progresso->cancelado) {
        // Cleared first, so declining does not make the next step ask again.
        g_progresso->cancelado = false;
        // Off the top, or the question would open behind the dialog.
        g_progresso->setWindowFlag(Qt::WindowStaysOnTopHint, false);
        // "Não" is the default: Enter must never stop an import half-way.
        const int r = Msg().mostrar({TipoMensagem::Confirmacao, QStringLiteral("Cancelar operação"),
                                     QStringLiteral("Cancelar esta operação poderá acarretar\r"
                                                    "perda de dados ou informações.\r\r"
                                                    "Confirma o cancelamento ?"),
                                     {}, 1, true});
        // A result of 0 confirms the cancel. A signal arriving while the question was open also
        // ends the operation, but without the "Cancelado !" notice.
        if (r == 0 || SinalRecebido()) {
            fechar();
            if (r == 0)
                Msg().informacao(QStringLiteral("Cancelado !"));
            Abort();
        }
        if (!g_progresso)
            return;
        // Declined: the dialog goes back on top and is shown again before the bar moves.
        g_progresso->setWindowFlag(Qt::WindowStaysOnTopHint, true);
        g_progresso->show();
    }
    g_progresso->pbProgresso->setValue(posicao);
    // Reaching or passing the maximum closes the dialog. For example, with maximo 50,
    // atualizar(50) closes it and later calls return early.
    if (posicao >= g_progresso->pbProgresso->maximum()) {
        fechar();
        if (g_mensagemFinal.size() > 2)
            Msg().notificar(g_mensagemFinal);
    }
}

void ProgressoGui::fechar() { ::fechar(); }
