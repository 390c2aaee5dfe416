#pragma once
// TTelaContrato ("Contratos"): the contract templates (tbContrato) and the numbered clauses of the current
// one (tbClausula), with the print settings of fenlor.ini [Contrato]. Modal, opened from the options
// screen. The operations are CadastroContratos'.
#include "common/ui/ContextoTela.h"

#include <QDialog>
#include <memory>

class CadastroContratos;
class NavegadorRegistro;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QToolButton;
class TdmCliente;
class Vinculo;

class TTelaContrato : public QDialog {
    Q_OBJECT
public:
    TTelaContrato(const ContextoTela& contexto, QWidget* pai = nullptr);
    ~TTelaContrato() override;

    CadastroContratos& cadastro() { return *m_cad; }

    QLabel* lbTitulo;
    // "  Dados do Contrato"
    QLineEdit* dbeTitulo;
    QPlainTextEdit* dbmTextoAbertura;
    QLineEdit* dbeTextoFinal;
    QToolButton* sbTextoFinal;
    QLabel* lbQtdContratos;
    NavegadorRegistro* navContrato;
    QPushButton *bbInsereCon, *bbConfirmaCon, *bbCancelaCon, *bbExcluiCon;
    // "  Cláusulas e Parágrafos (Condições do Contrato)"
    QLabel* lbQtdClausulas;
    NavegadorRegistro* navClausula;
    QSpinBox* dbeNumero;
    QLineEdit* dbeTituloItem;
    QPlainTextEdit* dbmTexto;
    QSpinBox* seFonte;
    QPushButton *bbInsereCla, *bbConfirmaCla, *bbCancelaCla, *bbExcluiCla;
    // Settings and closing
    QRadioButton *rbImpNome, *rbImpContratante;
    QCheckBox* cbTestemunha;
    QPushButton* bbFechar;

    void bbInsereConClick();
    void bbConfirmaConClick();
    void bbCancelaConClick();
    void bbExcluiConClick();
    void bbInsereClaClick();
    void bbConfirmaClaClick();
    void bbCancelaClaClick();
    void bbExcluiClaClick();
    // "Texto Final": the text editor dialog on TEXTOFINAL (250 characters), a template being edited saved first.
    void sbTextoFinalClick();

    void done(int r) override;

private:
    QWidget* criarContrato();
    QWidget* criarClausulas();
    void vincular();
    void dsContratoDataChange();
    void seFonteChange(int pontos);
    template <class F>
    bool executar(F&& f);

    ContextoTela m_ctx;
    TdmCliente* m_dm;
    std::unique_ptr<CadastroContratos> m_cad;
    Vinculo* m_vinculo;
};
