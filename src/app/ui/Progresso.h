#pragma once
// The progress dialog of long operations that run on the user-interface thread (the client import, the
// conversions): it lets pending events run at every step, so the window stays responsive and the user can
// cancel.
#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

class TProgressForm : public QDialog {
    Q_OBJECT
public:
    explicit TProgressForm(QWidget* pai = nullptr);
    QLabel* lbAguarde;
    QProgressBar* pbProgresso;
    QPushButton* bbCancelar;
    bool cancelado = false;   // "Cancelar" pressed since the last step

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override;
};

// Shows the dialog (when none is showing and maximo > 0) without blocking.
void MostrarProgresso(const QString& titulo, const QString& mensagemFinal, int maximo, bool permiteCancelar);
// Moves the bar. When "Cancelar" was pressed, asks for confirmation; a confirmed cancel closes the dialog
// and raises Abortar, which ends the caller's operation silently. Reaching the maximum closes the dialog
// and shows the closing message.
void AtualizarProgresso(int posicao);
void FecharProgresso();
// The dialog on show, or nullptr.
TProgressForm* ProgressoAtual();
