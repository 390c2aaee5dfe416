/*
 * Implements the message interface for the GUI: modal boxes for errors, warnings, information and
 * questions, and short-lived notices in a corner. mostrar builds every box with plain-text content
 * and custom buttons, and returns the index of the button clicked. Each TAviso is tracked by a
 * guarded pointer in g_avisos. The notices are stacked upwards from the bottom right of their
 * window, fade out after a duration that depends on the text length, and the rest are restacked
 * when one is destroyed.
 */
#include "app/ui/MensagensGui.h"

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
    // CRLF is replaced before lone CR, otherwise each CRLF would become two line breaks;
    // "a\r\nb\rc" becomes "a\nb\nc".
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
    // Parent order: the active modal dialog, then the active window, then the main window, so a
    // box opened over a dialog stays on top of it.
    if (QWidget* a = QApplication::activeModalWidget())
        return a;
    if (QWidget* a = QApplication::activeWindow())
        return a;
    return janelaPrincipal();
}

int mostrar(QMessageBox::Icon icone, const QString& titulo, const QString& t, const QStringList& legendas)
{
    QMessageBox box(pai());
    box.setIcon(icone);
    box.setWindowTitle(titulo);
    box.setTextFormat(Qt::PlainText);   // user data may contain "<"
    box.setText(texto(t));
    QList<QPushButton*> bs;
    for (const QString& l : legendas) {
        QPushButton* b = box.addButton(l, QMessageBox::ActionRole);
        bs << b;
        // The mnemonic ampersand is ignored, so "&Cancelar" also becomes the button that Esc
        // triggers.
        if (QString(l).remove(QLatin1Char('&')).compare(QLatin1String("Cancelar"), Qt::CaseInsensitive) == 0)
            box.setEscapeButton(b);
    }
    // Enter picks the first button, so for pergunta the default is "&Sim".
    if (!bs.isEmpty())
        box.setDefaultButton(bs.first());
    box.exec();
    // Returns -1 when the box closes without one of the listed buttons being clicked.
    return bs.indexOf(qobject_cast<QPushButton*>(box.clickedButton()));
}

QList<QPointer<TAviso>> g_avisos;
}

void MensagensGui::erro(const QString& t) { mostrar(QMessageBox::Critical, QStringLiteral("Erro"), t, {QStringLiteral("OK")}); }
void MensagensGui::aviso(const QString& t) { mostrar(QMessageBox::Warning, QStringLiteral("Aviso"), t, {QStringLiteral("OK")}); }
void MensagensGui::informacao(const QString& t)
{
    mostrar(QMessageBox::Information, QStringLiteral("Informação"), t, {QStringLiteral("OK")});
}

bool MensagensGui::pergunta(const QString& t)
{
    // Only index 0 ("&Sim") counts as yes; "&Não" and -1 both give false.
    return mostrar(QMessageBox::Question, QStringLiteral("Confirmação"), t, {QStringLiteral("&Sim"), QStringLiteral("&Não")}) == 0;
}

int MensagensGui::botoes(const QString& t, TipoMensagem tipo, const QStringList& legendas)
{
    QMessageBox::Icon icone = QMessageBox::Question;
    QString titulo = QStringLiteral("Confirmação");
    switch (tipo) {
    case TipoMensagem::Erro: icone = QMessageBox::Critical; titulo = QStringLiteral("Erro"); break;
    case TipoMensagem::Aviso: icone = QMessageBox::Warning; titulo = QStringLiteral("Aviso"); break;
    case TipoMensagem::Informacao: icone = QMessageBox::Information; titulo = QStringLiteral("Informação"); break;
    case TipoMensagem::Confirmacao: break;
    }
    return mostrar(icone, titulo, t, legendas);
}

// Not kept here: the notice is owned by the main window, or stands alone when there is none, and
// deletes itself on close.
void MensagensGui::notificar(const QString& t) { new TAviso(texto(t), janelaPrincipal()); }

// 1200 ms plus 20 ms per character, clamped to 1.5–2.5 s: 10 characters give 1500, 40 give 2000,
// and 100 give 3200, cut to 2500.
int TAviso::duracaoMs(const QString& texto) { return qBound(1500, 1200 + 20 * int(texto.size()), 2500); }

QList<TAviso*> TAviso::ativos()
{
    QList<TAviso*> r;
    // Destroyed notices leave a null QPointer behind and are skipped.
    for (const auto& a : std::as_const(g_avisos))
        if (a)
            r << a.data();
    return r;
}

TAviso::TAviso(const QString& t, QWidget* janela)
    : QFrame(janela, janela ? Qt::Widget : Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("avisoTransitorio"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setStyleSheet(QStringLiteral(
        "#avisoTransitorio { background: #263238; border-radius: 8px; border-left: 5px solid #00BCF2; }"
        "#avisoTransitorio QLabel { color: white; font-size: 14px; background: transparent; }"));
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
    // Deferred to the next event loop turn so the remaining notices are restacked after this one
    // is gone; qApp as the context keeps the connection alive after the notice dies.
    connect(this, &QObject::destroyed, qApp, [] { QTimer::singleShot(0, qApp, &TAviso::reposicionar); });
    reposicionar();
    show();
    raise();
    // When the duration runs out, the notice fades and then closes, which deletes it.
    QTimer::singleShot(duracaoMs(t), this, &TAviso::sair);
}

// A click dismisses the notice at once, without the fade.
void TAviso::mousePressEvent(QMouseEvent*) { close(); }

void TAviso::sair()
{
    auto* efeito = new QGraphicsOpacityEffect(this);
    setGraphicsEffect(efeito);
    auto* anim = new QPropertyAnimation(efeito, "opacity", this);
    anim->setDuration(250);
    anim->setStartValue(1.0);
    anim->setEndValue(0.0);
    connect(anim, &QPropertyAnimation::finished, this, &QWidget::close);
    anim->start();
}

void TAviso::reposicionar()
{
    // Clears entries whose notices were destroyed, so the loop below only sees live ones.
    g_avisos.removeAll(nullptr);
    // Newest at the bottom; older ones are pushed upwards.
    QMap<QWidget*, int> base;
    // Walks from the newest notice, so it lands lowest and each older one goes above it; each
    // parent keeps its own stack in base.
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
