#pragma once
// TTelaMemo ("Texto"): a larger box for one long text column of the caller's current row, with a live
// character count. Every change goes straight into the column; the caller posts or cancels the row.
#include <QColor>
#include <QDialog>
#include <QPointer>

class DataSet;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class TTelaMemo : public QDialog {
    Q_OBJECT
public:
    explicit TTelaMemo(QWidget* pai = nullptr);

    void setTitulo(const QString& tituloDoGrupo);   // group caption, default " Observações "
    void setLimite(int caracteres);                 // default 220
    int limite() const { return m_limite; }
    void setCorTexto(const QColor& cor);
    // Edits that column of the current row directly (a row still browsing is put into edit on the first change).
    void vincular(DataSet* ds, const QString& campo);

    QGroupBox* gbTexto;
    QPlainTextEdit* dbmTexto;
    QLabel* lbContador;
    QPushButton* bbOK;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void textoMudou(int posicao, int removidos, int inseridos);
    void atualizarContador();

    QPointer<DataSet> m_ds;
    QString m_campo;
    int m_limite = 220;
    bool m_carregando = false;
};
