#pragma once
// The " Transferência " page of the transfer window: exchanges cli_sync.sdb with the Android app's FTP server
// (on a worker thread, with progress and cancel), imports and exports the 3.x layout and erases the database
// when a backup of the day exists.
#include "sync/TransferenciaFtp.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class TdmCliente;
class TdmClienteSQL;

class PaginaFtp : public QWidget {
    Q_OBJECT
public:
    // The data modules serve import, export and erase; without them those say the database is not open.
    PaginaFtp(TdmCliente* dm, TdmClienteSQL* dmSQL, QWidget* pai);
    ~PaginaFtp() override;

    TransferenciaFtp* Ftp() const { return m_ftp; }
    // The address of this computer, as the page shows it.
    void mostrarIpLocal(const QString& ip);
    // The window closes: a transfer that runs is cancelled and the session ended.
    void encerrar();

    QLineEdit* edtHost;
    QLineEdit* edtPorta;
    QLineEdit* edtUsuario;
    QLineEdit* edtSenha;
    QLabel* lblStatus1;
    QLabel* lbIpLocal;
    QLabel* lbDirecao;
    QLabel* lbDica;
    QPushButton* bbConectar;
    QPushButton* bbDesconectar;
    QPushButton* bbTransferir;
    QPushButton* bbCompatibilidade;
    QPushButton* bbApagarDados;
    QPushButton* bbCancelarTransferencia;
    QRadioButton* rbReceber;
    QRadioButton* rbEnviar;
    QListWidget* lstRemoto;   // hidden listing: nothing depends on it
    // The compatibility panel, in place of the steps while open.
    QWidget* pCompartilha;
    QPushButton* bbConverter34;
    QPushButton* bbApagarTudo;
    QPushButton* bbTransferirArquivo;
    QPushButton* bbCancel;

public Q_SLOTS:
    void bbConectarClick();
    void bbDesconectarClick();
    void bbTransferirClick();          // always receives
    void bbTransferirArquivoClick();   // receives or sends, by the direction chosen
    void bbCompatibilidadeClick();
    void bbCancelClick();
    void bbConverter34Click();
    void bbReverterClick();
    void bbApagarTudoClick();
    void rbReceberClick();
    void rbEnviarClick();

Q_SIGNALS:
    // "Manual": the window shows the manual.
    void manualPedido();

private:
    QWidget* criarPainelCompatibilidade(QWidget* pai);
    void receber();
    void enviar();
    void aoConcluirFtp(OperacaoFtp operacao, const ResultadoFtp& r);
    void aoProgredirFtp(qint64 feito, qint64 total);
    void aoReceber(const ResultadoFtp& r);
    void aoEnviar(const ResultadoFtp& r);
    void mostrarConexao(bool conectado);
    void mostrarOcupado(bool ocupado, const QString& texto = {});
    void mostrarDirecao(bool receber);
    void atualizarListaLocal();
    ConfigFtp configFtp() const;
    void gravarConfigFtp(const QString& chave, const QString& valor);
    bool exigirBancos();

    TdmCliente* m_dm;
    TdmClienteSQL* m_dmSQL;
    TransferenciaFtp* m_ftp;
    QStackedWidget* m_pilha = nullptr;
    QString m_textoOcupado;
    bool m_cursorEspera = false;
    QLabel* lbIpLocal2;
    QLabel* lbSeta;
    QLabel* lbProgresso;
    QProgressBar* pbTransferencia;
    QPushButton* sbAjuda2;
    QPushButton* lbSiteAndroid;
    QListWidget* lstLocal;   // hidden listing: nothing depends on it
    QPushButton* bbReverter;
    QCheckBox* cbCobranca;
};
