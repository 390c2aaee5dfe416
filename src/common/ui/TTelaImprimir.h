#pragma once
// TTelaImprimir ("Imprimir"): the small dialog through which several screens let the user choose what to
// print. It only returns the choice, through the screen mode: the caller sets the context (40, 50, 60, 70),
// opens the dialog and reads context x 10 + option afterwards, or the context unchanged when nothing is to
// be printed. The selected option is remembered for every context.
#include <QDialog>

class QLabel;
class QPushButton;
class QRadioButton;

class TTelaImprimir : public QDialog {
    Q_OBJECT
public:
    explicit TTelaImprimir(QWidget* pai = nullptr);

    // Title, option captions, visible options and height of a context; an unknown context keeps the design.
    void configurar(int contexto);
    // 1..4, the checked option.
    int opcaoSelecionada() const;

    void bbVisualizarClick();
    void bbCancelarClick();

    QLabel* lbTitulo;
    QRadioButton* rbOpcao1;
    QRadioButton* rbOpcao2;
    QRadioButton* rbOpcao3;
    QRadioButton* rbOpcao4;
    QPushButton* bbVisualizar;
    QPushButton* bbCancelar;

protected:
    void showEvent(QShowEvent* e) override;
    void done(int resultado) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    QRadioButton* opcao(int n) const;   // 1..4
};

// Sets the screen mode to the context, opens the dialog modally and returns the code it left there.
int EscolherImpressao(int contexto, QWidget* pai = nullptr);
