/*
 * Brings what the user types, pastes, drops or commits through an input method to Latin-1 with
 * ParaLatin1 and the field's forbidden characters, and refuses the whole edit when any character
 * cannot go in. ValidadorLatin1 does this for a line edit: it rewrites the text and the cursor, or
 * returns Invalid and queues one warning. EditorLatin1 does it for a multi-line edit: its key,
 * input-method and mime handlers each pass through aceitar, which warns at once and reports
 * refusal.
 */
#include "contracts/ui/EntradaLatin1.h"
#include "common/FuncoesTexto.h"
#include "common/Mensagens.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QWidget>
#include <QTextCursor>

namespace {
// One warning for one refused edit: the line edit may validate the same text again while it undoes it.
void AvisarDepois(const QString& caractere)
{
    // Shared by every validator: it stays set until the queued call runs, so repeated validations
    // before the event loop turns give a single warning.
    static bool pendente = false;
    if (pendente)
        return;
    pendente = true;
    // Queued on the application object so the message box opens after validate has returned and
    // the line edit has restored its text.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [caractere] {
            pendente = false;
            Msg().aviso(MensagemCaractereRecusado(caractere));
        },
        Qt::QueuedConnection);
}
} // namespace

QValidator::State ValidadorLatin1::validate(QString& texto, int& posicao) const
{
    const TextoLatin1 r = ParaLatin1(texto, m_proibidos);
    if (!r.valido()) {
        // The line edit validates what the program sets too: only the user's own input is told off.
        const auto* campo = qobject_cast<const QWidget*>(parent());
        if (!campo || campo->hasFocus())
            AvisarDepois(r.recusado);
        return Invalid;
    }
    if (r.texto != texto) {
        // The cursor keeps its place after the text before it, converted as well.
        posicao = int(ParaLatin1(texto.left(posicao), m_proibidos).texto.size());
        texto = r.texto;
    }
    return Acceptable;
}

bool EditorLatin1::aceitar(const QString& texto, QString& convertido)
{
    const TextoLatin1 r = ParaLatin1(texto, m_proibidos);
    if (!r.valido()) {
        Msg().aviso(MensagemCaractereRecusado(r.recusado));
        return false;
    }
    convertido = r.texto;
    return true;
}

void EditorLatin1::insertFromMimeData(const QMimeData* origem)
{
    // Data without text, such as an image, is dropped silently and leaves the editor unchanged.
    if (!origem || !origem->hasText())
        return;
    QString t;
    if (!aceitar(origem->text(), t))
        return;
    textCursor().insertText(t);
    ensureCursorVisible();
}

void EditorLatin1::keyPressEvent(QKeyEvent* e)
{
    const QString t = e->text();
    // Only printable keys without Ctrl or Alt are checked; Enter, Backspace, navigation and
    // shortcuts reach the base class unchanged.
    const bool imprimivel = !t.isEmpty() && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && t.at(0).isPrint();
    if (!imprimivel) {
        QPlainTextEdit::keyPressEvent(e);
        return;
    }
    QString convertido;
    if (!aceitar(t, convertido)) {
        e->accept();
        return;
    }
    // Text needing no conversion goes through the base handler as an ordinary key press; converted
    // text is inserted at the cursor instead.
    if (convertido == t) {
        QPlainTextEdit::keyPressEvent(e);
        return;
    }
    textCursor().insertText(convertido);
    e->accept();
}

void EditorLatin1::inputMethodEvent(QInputMethodEvent* e)
{
    const QString t = e->commitString();
    if (t.isEmpty()) {
        QPlainTextEdit::inputMethodEvent(e);
        return;
    }
    QString convertido;
    if (!aceitar(t, convertido)) {
        e->accept();
        return;
    }
    if (convertido != t) {
        // The replacement event keeps the preedit, attributes and replacement range and swaps only
        // the committed text.
        QInputMethodEvent trocado(e->preeditString(), e->attributes());
        trocado.setCommitString(convertido, e->replacementStart(), e->replacementLength());
        QPlainTextEdit::inputMethodEvent(&trocado);
        return;
    }
    QPlainTextEdit::inputMethodEvent(e);
}
