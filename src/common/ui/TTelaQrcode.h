#pragma once
// TTelaQrcode ("QRCode"): shows a text as a QR code for the Android app's camera. Single mode shows one text;
// list mode steps through the rows of a dataset with "Anterior" and "Próximo", rebuilding the code of each.
#include <QDialog>
#include <QImage>
#include <QPointer>
#include <functional>

class DataSet;
class QPushButton;

class TTelaQrcode : public QDialog {
    Q_OBJECT
public:
    // Single mode until a list is given.
    explicit TTelaQrcode(QWidget* pai = nullptr);
    ~TTelaQrcode() override;

    bool modoLista() const { return m_lista; }
    QString texto() const { return m_texto; }
    // Copies the text in and encodes it.
    void setTexto(const QString& texto);
    // List mode: "Anterior" and "Próximo" step through `ds`; `gerarLinha` makes the text of its current row
    // (empty: no code) and `legenda` the caption ("Próximo" shows it upper-cased, "Anterior" as it is).
    void setLista(DataSet* ds, std::function<QString(DataSet&)> gerarLinha, std::function<QString(DataSet&)> legenda);

    // Encodes the window's text and repaints.
    void UpdateQrcode();
    // The code as encoded: one pixel per module; null when there is nothing to show.
    QImage imagem() const { return m_imagem; }

    QWidget* pbQrcode;   // drawing area
    QPushButton *bbAnterior, *bbProximo, *bbFechar;

    void bbAnteriorClick();
    void bbProximoClick();

private:
    void mostrarLinha(bool maiusculas);

    bool m_lista = false;
    QString m_texto;
    QImage m_imagem;
    QPointer<DataSet> m_ds;
    std::function<QString(DataSet&)> m_gerar;
    std::function<QString(DataSet&)> m_legenda;
};

// Shows any text (an installment's line, say) modally in single mode, with the given caption.
void MostrarQrcode(const QString& titulo, const QString& texto, QWidget* pai);
