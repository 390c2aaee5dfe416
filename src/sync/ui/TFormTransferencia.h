#pragma once
// TFormTransferencia ("Transferência"): the modal transfer window. Its " Sincronia " tab runs the
// synchronisation server for the Android app while the window exists, shows the server's status and address
// and the three request logs, and saves them. Its " Transferência " tab exchanges cli_sync.sdb with the
// app's FTP server (on a worker thread, with progress and cancel), imports and exports the 3.x layout and
// erases the database when a backup of the day exists. The work mode is "sinc" for the window's whole life.
#include "sync/LogSincronia.h"
#include "sync/TransferenciaFtp.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTabWidget;
class QTimer;
class ServidorSincronia;
class TdmCliente;
class TdmClienteSQL;
struct ContextoTela;

class TFormTransferencia : public QDialog {
    Q_OBJECT
public:
    // `porta`: the port the listener uses; below 0, portaPadrao. The listener starts here. The data modules
    // of the context serve the transfer tab (import, export, erase, the identifier check without a server).
    explicit TFormTransferencia(QWidget* pai = nullptr, int porta = -1);
    TFormTransferencia(const ContextoTela& contexto, QWidget* pai = nullptr, int porta = -1);
    ~TFormTransferencia() override;

    // The port of windows opened without one (the main window's F7); tests point it at a free port.
    static inline int portaPadrao = 8080;

    bool ServidorAtivo() const;
    int Porta() const { return m_porta; }
    // Where "Gravar Logs" writes: logs_server.txt in the program folder.
    static QString ArquivoLogs();

    // Closing stops a running listener, which saves the logs.
    void done(int r) override;

    QTabWidget* pcTransferencia;
    QLabel* lbInfoSync;
    QLabel* lbBeta;
    QLabel* txtInfoLabel;
    QLabel* lbIp;
    QLabel* lbPorta;
    QLabel* lbIdServidor;
    QLabel* lblData;
    QLabel* lblClock;
    QPushButton* btnAtivar;
    QPushButton* btnParar;
    QPushButton* bbGravarLogs;
    QPushButton* sbAjuda;
    QPushButton* agbFechar;
    QPlainTextEdit* memoReq;
    QPlainTextEdit* memoResp;
    QPlainTextEdit* logApp;

    // Tab " Transferência ".
    TransferenciaFtp* Ftp() const { return m_ftp; }
    QLineEdit* edtHost;
    QLineEdit* edtPorta;
    QLineEdit* edtUsuario;
    QLineEdit* edtSenha;
    QLabel* lblStatus1;
    QLabel* lbIpLocal;
    QLabel* lbIpLocal2;
    QLabel* lbDirecao;
    QLabel* lbSeta;
    QLabel* lbDica;
    QLabel* lbProgresso;
    QProgressBar* pbTransferencia;
    QPushButton* bbConectar;
    QPushButton* bbDesconectar;
    QPushButton* bbTransferir;
    QPushButton* bbCompatibilidade;
    QPushButton* bbApagarDados;
    QPushButton* bbCancelarTransferencia;
    QPushButton* sbAjuda2;
    QPushButton* lbSiteAndroid;
    QRadioButton* rbReceber;
    QRadioButton* rbEnviar;
    QListWidget* lstRemoto;   // hidden listings: nothing depends on them
    QListWidget* lstLocal;
    // The compatibility panel, in place of the steps while open.
    QWidget* pCompartilha;
    QPushButton* bbConverter34;
    QPushButton* bbReverter;
    QPushButton* bbApagarTudo;
    QPushButton* bbTransferirArquivo;
    QPushButton* bbCancel;
    QCheckBox* cbCobranca;

public Q_SLOTS:
    void btnAtivarClick();
    void btnPararClick();
    void bbGravarLogsClick();
    void sbAjudaClick();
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

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    QWidget* criarTitulo();
    QWidget* criarAbaSincronia();
    QWidget* criarAbaTransferencia();
    QWidget* criarPainelCompatibilidade(QWidget* pai);
    QWidget* criarRodape();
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
    void receberLinha(CanalLog canal, const QString& linha);
    void mostrarEstado(bool ativo);
    void atualizarRelogio();
    // Rows without a global identifier: asks once whether to give them one (on the server's connection).
    void verificarIdentificadores();

    int m_porta;
    TdmCliente* m_dm = nullptr;
    TdmClienteSQL* m_dmSQL = nullptr;
    TransferenciaFtp* m_ftp = nullptr;
    QStackedWidget* m_pilha = nullptr;
    QString m_textoOcupado;
    bool m_cursorEspera = false;
    // Declared before the server: the server's last lines still reach the log while it is destroyed.
    std::unique_ptr<LogSincronia> m_log;
    std::unique_ptr<ServidorSincronia> m_servidor;
    int m_ouvinte = 0;
    QTimer* m_relogio;
    bool m_identificadoresVerificados = false;
};
