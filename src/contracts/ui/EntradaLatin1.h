#pragma once
// Inputs whose text goes into ISO8859_1 columns. What is typed or pasted is brought to Latin-1 as it
// arrives (ParaLatin1: curly quotes, dashes, ellipsis, bullets); a character with no Latin-1 form, or one
// the field forbids, is refused whole with a warning that names it, and the field keeps what it had.
#include <QPlainTextEdit>
#include <QValidator>

// For a QLineEdit, its parent. The warning is shown once the edit has been undone (queued), never from inside
// it, and only while the field has the focus (the line edit also validates texts the program sets).
class ValidadorLatin1 : public QValidator {
    Q_OBJECT
public:
    explicit ValidadorLatin1(const QString& proibidos = {}, QObject* pai = nullptr)
        : QValidator(pai), m_proibidos(proibidos) {}
    State validate(QString& texto, int& posicao) const override;

private:
    QString m_proibidos;
};

// A multi-line edit with the same rule for typing, pasting and dropping.
class EditorLatin1 : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit EditorLatin1(QWidget* pai = nullptr, const QString& proibidos = {})
        : QPlainTextEdit(pai), m_proibidos(proibidos) {}

protected:
    void insertFromMimeData(const QMimeData* origem) override;
    void keyPressEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;

private:
    // The text as it may go in; false (after the warning) when refused.
    bool aceitar(const QString& texto, QString& convertido);
    QString m_proibidos;
};
