#pragma once
// TTelaImprimir ("Imprimir"): the small dialog through which several screens let the user choose what to
// print. It only returns the choice: the caller gives the context (40, 50, 60, 70), opens the dialog and
// reads context x 10 + option afterwards, or the context unchanged when nothing is to be printed. Each context
// remembers its own selected option.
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
    // What "Visualizar" chose: context x 10 + option; the context itself until then.
    int escolha() const { return m_escolha; }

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

    int m_contexto = 0;
    int m_escolha = 0;
};

// Opens the dialog for the context modally and returns its choice.
int EscolherImpressao(int contexto, QWidget* pai = nullptr);
