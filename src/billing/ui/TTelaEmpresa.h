#pragma once
// TTelaEmpresa ("Dados do Usuário / Empresa"): the single row of PERFIL, the business printed in the headers
// of the sheets and reports, with its logo, the person type (fenlor.ini [Perfil]) and the Pix receiver
// (fenlor.ini [Pix]) that installments' charges carry. Controls are bound to the data module's tbPerfil.
#include "common/ui/ContextoTela.h"

#include <QDialog>
#include <functional>
#include <memory>

class ConsultaCep;
class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class Vinculo;
struct ConfiguracaoPix;
struct EnderecoCep;
enum class ResultadoCep;

class TTelaEmpresa : public QDialog {
    Q_OBJECT
public:
    TTelaEmpresa(const ContextoTela& contexto, QWidget* pai = nullptr);
    ~TTelaEmpresa() override;

    // Whether a CEP look-up is waiting for its answer.
    bool buscandoCep() const;
    // The row or the Pix fields hold changes that "Confirmar" would save.
    bool pendente() const;

    // Logo files larger than this are accepted with a warning.
    static constexpr qint64 kTamanhoMaximoLogo = 240000;

    QLabel* lbTitulo;
    QLineEdit *dbeEmpresa, *dbeNome, *dbeNomeFantasia, *dbeCNPJ, *dbeCelular, *dbeTelefone, *dbeSite, *dbeEmail, *dbeCEP,
        *dbeEndereco, *dbeNumero, *dbeBairro, *dbeCidade, *dbeLogotipo;
    QLabel *lbCNPJ, *imgLogo;
    QComboBox* cbxUF;
    QButtonGroup* rdgTipoPessoa;
    QRadioButton *rbFisica, *rbJuridica;
    QPushButton *bbAlterar, *bbConfirmar, *bbCancelar, *bbFechar, *botaoBuscaCEP, *sbSelecionar, *sbApagar;
    QGroupBox* gbPix;
    QComboBox* cbxTipoChavePix;   // items in the order of TipoChavePix
    QLineEdit *edtChavePix, *edtRecebedorPix, *edtCidadePix;

    // Asks for the logo file (an open-file dialog); empty when cancelled. Tests put their own here.
    std::function<QString()> escolherLogo;

    void bbAlterarClick();
    void bbConfirmarClick();
    void bbCancelarClick();
    void botaoBuscaCEPClick();
    void sbSelecionarClick();
    void sbApagarClick();

    void done(int r) override;

private:
    QWidget* criarDados();
    QWidget* criarLogo();
    QGroupBox* criarPix();
    void vincular();
    void dsPerfilDataChange();
    void aplicarTipoPessoa();
    void lerTipoPessoa();
    void lerPix();
    // The Pix fields as they would be stored, or false with the reason they cannot be.
    bool pixParaGravar(ConfiguracaoPix& pix, QString& problema) const;
    // Puts the profile row into edit mode (a new row when the table is empty); false when it cannot.
    bool editar();
    void mostrarLogo(const QString& arquivo, bool avisarFalha);
    void cepConcluido(ResultadoCep r, const EnderecoCep& e, const QString& detalhe);
    void definir(const QString& campo, const QString& valor);
    template <class F>
    void executar(F&& f);

    ContextoTela m_ctx;
    TdmCliente* m_dm;
    Vinculo* m_vinculo;
    std::unique_ptr<ConsultaCep> m_cep;
    bool m_pixAlterado = false;
};
