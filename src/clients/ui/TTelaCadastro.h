#pragma once
// TTelaCadastro ("Cliente"): the modal client record form. Tab 1 the client's main data, tab 2 the
// additional data, tab 3 the client's attendances. Every control is bound to the data module's shared
// datasets (Vinculo); the operations themselves are CadastroCliente's.
#include "common/ui/CampoDataHora.h"
#include "common/ui/ContextoTela.h"
#include "clients/Cadastro.h"

#include <QDialog>
#include <QPointer>
#include <memory>

class ConsultaCep;
class DataSetModel;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTableView;
class QToolButton;
class Vinculo;
class Faturamento;
enum class ResultadoCep;
struct EnderecoCep;

class TTelaCadastro : public QDialog {
    Q_OBJECT
public:
    // Argument "idCliente": the client loaded before the window shows (AbrirCadastroCliente).
    TTelaCadastro(const ContextoTela& contexto, QWidget* pai = nullptr);
    ~TTelaCadastro() override;

    CadastroCliente& cadastro() { return *m_cad; }
    // Whether a CEP look-up is waiting for its answer.
    bool buscandoCep() const;

    // Tabs
    QTabWidget* pcCadastro;
    // Tab 1
    QLineEdit *dbeNomeCliente, *dbeCodigo, *dbeApelido, *dbeEmail, *dbeTelefone, *dbeCelular, *dbeCelular2,
        *dbeWhatsApp, *dbeRedeSocial, *dbeCEP, *dbeEndereco, *dbeNumero, *dbeComplemento, *dbeBairro, *dbeCidade, *dbeUF,
        *dbeEndCobranca;
    CampoData* dbeDataCadastro;
    QButtonGroup* rdgTipoPessoa;
    QRadioButton *rbFisica, *rbJuridica;
    QComboBox *cbxSituacao, *cbxTipoEndereco;
    QCheckBox *chkEnviarEmail, *edcbMesmoEndCob;
    QPushButton* botaoBuscaCEP;
    QLabel *lbNome, *lbApelido;
    // Tab 2
    QComboBox *cbxSegmento, *cbxGrupo, *cbxAtividade, *cbxRenda, *cbxEscolaridade, *cbxEstadoCivil, *cbxPersonalidade,
        *cbxDocTipo, *cbxDocEmissor;
    QLabel *lbDataNascimento, *lbRenda, *lbEscolaridade, *lbEstadoCivil, *lbPersonalidade, *lbCampo1, *lbCampo2, *lbCampo3;
    CampoData *dbeDataNascimento, *dbeDocData, *dbeUltimaCompra;
    QGroupBox* gbSexo;
    QButtonGroup* rdgSexo;
    QLineEdit *dbeIERG, *dbeCPFCNPJ, *dbeTelTrabalho, *dbeIndicacao, *dbeCampo1, *dbeCampo2, *dbeCampo3;
    QPlainTextEdit *dbmPreferencias, *dbmObservacoes;
    QToolButton* sbIndica;
    QPushButton* bbChecarCPF;
    // Client buttons of both tabs: [0] tab 1, [1] tab 2
    QPushButton *bbNovoCad[2], *bbConfirmaCad[2], *bbCancelaCad[2], *bbExcluiCad[2];
    // Tab 3
    QTableView* rdgAtendimentos;
    QLabel *lbIdAtendimento, *lbTotalAtend, *lbQtdItens, *lbPendentes, *lbRecebidas;
    QComboBox *cbxMotivo, *cbxSituacaoAtend, *cbxTipoContato, *cbxAtendente, *cbxPrazo;
    CampoData* dbeDataContato;
    CampoHora *dbeHoraInicio, *dbeHoraFim;
    QToolButton *sbHoraInicio, *sbHoraFim;
    QLineEdit *dbeDescricao, *dbeNota;
    QPlainTextEdit* dbmRelatorio;
    QButtonGroup* rdgSatisfacao;
    QDoubleSpinBox* dbeValorTotal;
    QSpinBox* dbeParcelas;
    QPushButton *agbNovoAtend, *agbConfirmaAtend, *agbcancelaAtend, *agbExcluiAtend, *agbIncluir, *agbGerar, *agbReceber,
        *agbProxAtend;
    // Footer
    QPushButton *bbImprimir, *bbQrcode, *agbAnexos, *agbContratos, *bbFechar;
    QLabel* lbAnexos;
    QMenu* pmCadastro;

    // Operations, as the buttons and keys run them.
    void bbNovoCad1Click();
    void bbConfirmaCad1Click();
    void bbCancelaCad1Click();
    void bbExcluiCad1Click();
    void bbChecarCPFClick();
    void botaoBuscaCEPClick();
    void sbIndicaClick();
    void edcbMesmoEndCobClick();
    void dbeNomeClienteExit();
    void agbNovoAtendClick();
    void agbConfirmaAtendClick();
    void agbcancelaAtendClick();
    void agbExcluiAtendClick();
    void agbIncluirClick();
    void sbHoraInicioClick();
    void sbHoraFimClick();
    void agbAnexosClick();
    // Refused while the client row is pending; warns when there is no template; else the contract emission.
    void agbContratosClick();
    // The print selection of the current tab (client sheet and statement, or the attendance's sheets), then
    // the preview.
    void bbImprimirClick();
    // F3..F9
    void teclaFuncao(int tecla);

    void done(int r) override;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    QWidget* criarAba1();
    QWidget* criarAba2();
    QWidget* criarAba3();
    QWidget* criarBotoesCliente(int aba);
    void vincular();
    void carregarListas();
    void dsCadastroDataChange();
    void dsContatoDataChange();
    void aplicarTipoPessoa();
    void irPara(FocoCadastro foco);
    void agbGerarClick();
    void agbReceberClick();
    void dbaseParcTotalChange(int quantidade);
    void cepConcluido(ResultadoCep r, const EnderecoCep& e, const QString& detalhe);
    // A look-up that brought no address: the row it put into edit mode, still unchanged, goes back to browsing.
    void desfazerEdicaoDoCep();
    bool podeFechar();
    // A database error that nothing below caught: shown, the row stays as it is.
    template <class F>
    void executar(F&& f);

    ContextoTela m_ctx;
    TdmCliente* m_dm;
    std::unique_ptr<CadastroCliente> m_cad;
    std::unique_ptr<Faturamento> m_fat;
    Vinculo* m_vinculo;
    DataSetModel* m_modelo = nullptr;
    std::unique_ptr<ConsultaCep> m_cep;
    QVariant m_cepCliente;        // the client the look-up in progress is for
    bool m_cepAbriuEdicao = false;   // the look-up put the client row into edit mode itself
    QString m_legendaPrincipal;   // the main window's screen label before this window
    bool m_juridica = false;
    bool m_listasPessoa = false;  // the five lists hold one kind's items (first fill is forced)
    bool m_avisoMostrado = false;
    bool m_internet = false;      // as found when the window opened
    bool m_checandoNome = false;
};
