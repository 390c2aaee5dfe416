#pragma once
// The progress dialog of long operations that run on the user-interface thread (the client import, the
// conversions): it lets pending events run at every step, so the window stays responsive and the user can
// cancel.
#include "common/Progresso.h"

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

// The window's implementation of the progress of long operations (common/Progresso.h): a dialog that lets
// pending events run at every step, so the window stays responsive and the user can cancel.
class ProgressoGui : public Progresso {
public:
    ProgressoGui();
    ~ProgressoGui() override;
    void mostrar(const QString& titulo, const QString& mensagemFinal, int maximo, bool permiteCancelar) override;
    void atualizar(int posicao) override;
    void fechar() override;
private:
    Progresso* m_anterior;
};

// The dialog on show, or nullptr.
TProgressForm* ProgressoAtual();
