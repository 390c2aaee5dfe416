#include "common/ui/MensagensGui.h"
#include "common/SaidaPorSinal.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace {
QString texto(const QString& t)
{
    QString s = t;
    return s.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

// The main window is the one visible top-level window that is not a dialog or a pop-up.
QWidget* janelaPrincipal()
{
    const auto janelas = QApplication::topLevelWidgets();
    for (QWidget* w : janelas)
        if (w->isVisible() && w->windowType() == Qt::Window && !qobject_cast<QDialog*>(w))
            return w;
    return nullptr;
}

QWidget* pai()
{
    if (QWidget* a = QApplication::activeModalWidget())
        return a;
    if (QWidget* a = QApplication::activeWindow())
        return a;
    return janelaPrincipal();
}

QMessageBox::Icon iconeDe(TipoMensagem tipo)
{
    switch (tipo) {
    case TipoMensagem::Erro: return QMessageBox::Critical;
    case TipoMensagem::Aviso: return QMessageBox::Warning;
    case TipoMensagem::Informacao: return QMessageBox::Information;
    case TipoMensagem::Confirmacao: break;
    }
    return QMessageBox::Question;
}

QList<QPointer<TAviso>> g_avisos;
}

int MensagensGui::mostrar(const Mensagem& m)
{
    // A program that is ending asks nothing more.
    if (SinalRecebido())
        return -1;
    // The box waits for the user: a SIGTERM must still end it, even right after the database engine put
    // handlers of its own in front of ours.
    ReforcarSaidaPorSinal();
    QMessageBox box(pai());
    box.setIcon(iconeDe(m.tipo));
    box.setWindowTitle(m.titulo.isEmpty() ? TituloPadrao(m.tipo) : m.titulo);
    box.setTextFormat(Qt::PlainText);   // user data may contain "<"
    box.setText(texto(m.texto));
    const QStringList legendas = LegendasDe(m);
    QList<QPushButton*> bs;
    for (const QString& l : legendas)
        bs << box.addButton(l, QMessageBox::ActionRole);
    if (const int recusa = IndiceRecusa(legendas); recusa >= 0)
        box.setEscapeButton(bs.at(recusa));
    // A destructive question's refusal is both the default and the focused button.
    const int padrao = PadraoDe(m);
    if (padrao >= 0 && padrao < bs.size()) {
        box.setDefaultButton(bs.at(padrao));
        bs.at(padrao)->setFocus();
    }
    box.exec();
    return bs.indexOf(qobject_cast<QPushButton*>(box.clickedButton()));
}

void MensagensGui::erro(const QString& t) { mostrar({TipoMensagem::Erro, {}, t, {}, 0}); }
void MensagensGui::aviso(const QString& t) { mostrar({TipoMensagem::Aviso, {}, t, {}, 0}); }
void MensagensGui::informacao(const QString& t) { mostrar({TipoMensagem::Informacao, {}, t, {}, 0}); }
bool MensagensGui::pergunta(const QString& t) { return mostrar({TipoMensagem::Confirmacao, {}, t, {}, 0}) == 0; }
int MensagensGui::botoes(const QString& t, TipoMensagem tipo, const QStringList& legendas)
{
    return mostrar({tipo, {}, t, legendas, 0});
}

// Inside the form that raised the notice: the modal form or the active window, else the main window.
static QWidget* janelaDoAviso()
{
    QWidget* j = QApplication::activeModalWidget();
    if (!j)
        j = QApplication::activeWindow();
    if (j && (qobject_cast<TAviso*>(j) || !j->isVisible()))
        j = nullptr;
    return j ? j : janelaPrincipal();
}

void MensagensGui::notificar(const QString& t) { new TAviso(texto(t), janelaDoAviso()); }

void MensagensGui::notificarBreve(const QString& t)
{
    const QString x = texto(t);
    new TAviso(x, janelaDoAviso(), TAviso::duracaoBreveMs(x));
}

static int duracaoSaida(int duracao) { return qMin(250, duracao / 5); }

void NotificarBreve(const QString& texto)
{
    if (auto* gui = dynamic_cast<MensagensGui*>(&Msg()))
        gui->notificarBreve(texto);
    else
        Msg().notificar(texto);
}

int TAviso::duracaoMs(const QString& texto) { return qBound(1500, 1200 + 20 * int(texto.size()), 2500); }

int TAviso::duracaoBreveMs(const QString& texto) { return qBound(500, 400 + 10 * int(texto.size()), 1000); }

QList<TAviso*> TAviso::ativos()
{
    QList<TAviso*> r;
    for (const auto& a : std::as_const(g_avisos))
        if (a)
            r << a.data();
    return r;
}

TAviso::TAviso(const QString& t, QWidget* janela, int duracao)
    : QFrame(janela, janela ? Qt::Widget : Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_duracao(duracao > 0 ? duracao : duracaoMs(t))
{
    setObjectName(QStringLiteral("avisoTransitorio"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setStyleSheet(QStringLiteral(
        "#avisoTransitorio { background: #FFF8C4; border: 1px solid #E0C860; border-radius: 8px; }"
        "#avisoTransitorio QLabel { color: #202020; font-size: 10pt; font-weight: bold; background: transparent; }"));
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(16, 12, 18, 12);
    auto* lb = new QLabel(t, this);
    lb->setObjectName(QStringLiteral("lbAviso"));
    lb->setTextFormat(Qt::PlainText);
    lb->setWordWrap(true);
    lb->setMaximumWidth(380);
    l->addWidget(lb);
    adjustSize();
    g_avisos.append(this);
    if (janela)
        janela->installEventFilter(this);
    connect(this, &QObject::destroyed, qApp, [] { QTimer::singleShot(0, qApp, &TAviso::reposicionar); });
    reposicionar();
    show();
    raise();
    // The fade is part of the time shown.
    QTimer::singleShot(m_duracao - duracaoSaida(m_duracao), this, &TAviso::sair);
}

void TAviso::mousePressEvent(QMouseEvent*) { close(); }

bool TAviso::eventFilter(QObject* alvo, QEvent* e)
{
    if (alvo == parentWidget() && e->type() == QEvent::Hide && !e->spontaneous())
        mudarDeJanela();
    return false;
}

// Its window is closing (and may be deleted right after, taking its children along): over the window that
// opened it, else the main window; nowhere left, the notice ends.
void TAviso::mudarDeJanela()
{
    QWidget* antiga = parentWidget();
    antiga->removeEventFilter(this);
    QWidget* nova = antiga->parentWidget() ? antiga->parentWidget()->window() : nullptr;
    if (!nova || !nova->isVisible())
        nova = janelaPrincipal();
    if (!nova || nova == antiga) {
        close();
        return;
    }
    setParent(nova, Qt::Widget);
    nova->installEventFilter(this);
    reposicionar();
    show();
    raise();
}

void TAviso::sair()
{
    auto* efeito = new QGraphicsOpacityEffect(this);
    setGraphicsEffect(efeito);
    auto* anim = new QPropertyAnimation(efeito, "opacity", this);
    anim->setDuration(duracaoSaida(m_duracao));
    anim->setStartValue(1.0);
    anim->setEndValue(0.0);
    connect(anim, &QPropertyAnimation::finished, this, &QWidget::close);
    anim->start();
}

void TAviso::reposicionar()
{
    g_avisos.removeAll(nullptr);
    // Newest at the bottom; older ones are pushed upwards.
    QMap<QWidget*, int> base;
    for (int i = g_avisos.size() - 1; i >= 0; --i) {
        TAviso* a = g_avisos[i];
        QWidget* p = a->parentWidget();
        QScreen* tela = QGuiApplication::primaryScreen();
        const QRect area = p ? p->rect() : (tela ? tela->availableGeometry() : QRect(0, 0, 800, 600));
        if (!base.contains(p))
            base[p] = area.bottom() - (p ? 64 : 24);   // above the main window's footer
        int& fundo = base[p];
        const QPoint pos(area.right() - a->width() - 24, fundo - a->height());
        a->move(pos);
        fundo = pos.y() - 8;
    }
}
