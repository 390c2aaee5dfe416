#pragma once
// TTelaQrcode ("QRCode"): shows a text as a QR code for the Android app's camera. Single mode shows one text;
// list mode (screen mode 1 when the window is made) steps through a list of clients with "Anterior" and
// "Próximo", rebuilding the code of each. The window sets the screen mode back to 0 when it closes.
#include <QDialog>
#include <QImage>
#include <QPointer>
#include <functional>

class DataSet;
class QPushButton;

class TTelaQrcode : public QDialog {
    Q_OBJECT
public:
    static constexpr int kModoLista = 1;

    // The mode comes from the screen mode set before creation.
    explicit TTelaQrcode(QWidget* pai = nullptr);
    ~TTelaQrcode() override;

    bool modoLista() const { return m_lista; }
    QString texto() const { return m_texto; }
    // Copies the text in and encodes it.
    void setTexto(const QString& texto);
    // The list "Anterior" and "Próximo" step through, and how the line of its current client is made (the
    // main window's GerarQrcodeCliente; LinhaQrCliente when not given). Ignored in single mode.
    void setLista(DataSet* ds, std::function<QString(DataSet&)> gerarLinha = {});

    // Encodes the window's text and repaints.
    void UpdateQrcode();
    // The code as encoded: one pixel per module; null when there is nothing to show.
    QImage imagem() const { return m_imagem; }

    QWidget* pbQrcode;   // drawing area
    QPushButton *bbAnterior, *bbProximo, *bbFechar;

    void bbAnteriorClick();
    void bbProximoClick();

    void done(int r) override;

private:
    void mostrarCliente(bool maiusculas);

    bool m_lista = false;
    QString m_texto;
    QImage m_imagem;
    QPointer<DataSet> m_ds;
    std::function<QString(DataSet&)> m_gerar;
};

// Shows any text (an installment's line, say) modally in single mode, with the given caption.
void MostrarQrcode(const QString& titulo, const QString& texto, QWidget* pai);

// Shows the code of the client `ds` is on: through the main window's GerarQrcodeCliente and "QRCode" action
// when there is a main window, otherwise directly. In list mode (screen mode 1, set by the caller) the window
// steps through `ds`. Nothing is shown when the line cannot be made (its message has been shown).
void MostrarQrcodeCliente(DataSet& ds, QWidget* pai);
