#pragma once
// TTelaQrTexto: a small modal window with a text as a QR code and the text itself, selectable, with
// "Copiar" (to the clipboard) and "Fechar". Shows an installment's Pix "copia e cola" and its QR line.
#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class TTelaQrTexto : public QDialog {
    Q_OBJECT
public:
    TTelaQrTexto(const QString& titulo, const QString& texto, QWidget* pai = nullptr);

    const QString& texto() const { return m_texto; }
    // The code as drawn on the window.
    QImage imagemQr() const;

    QLabel* imgQr;
    QPlainTextEdit* mmTexto;
    QPushButton *bbCopiar, *bbFechar;

    void bbCopiarClick();

private:
    QString m_texto;
};

// Opens the window modally and returns when it closes. A test finds it with QApplication::activeModalWidget
// from a timer and closes it.
void MostrarQrTexto(const QString& titulo, const QString& texto, QWidget* pai);
