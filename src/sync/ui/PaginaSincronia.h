#pragma once
// The " Sincronia " page of the transfer window: runs the synchronisation server for the Android app while
// the page exists, shows the server's status and address and the three request logs, and saves them.
#include "sync/LogSincronia.h"

#include <QWidget>
#include <memory>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class ServidorSincronia;
class TdmCliente;

class PaginaSincronia : public QWidget {
    Q_OBJECT
public:
    // `porta`: the port the listener uses. `dm`: where identifiers are checked while the server is down
    // (none: no check then).
    PaginaSincronia(int porta, TdmCliente* dm, QWidget* pai);
    ~PaginaSincronia() override;

    // Starts the listener; a failure is shown and logged, and the page waits for "Ativar".
    void iniciar();
    bool ServidorAtivo() const;
    // Where "Gravar Logs" writes: logs_server.txt in the program folder.
    static QString ArquivoLogs();
    // Rows without a global identifier: asks once whether to give them one (on the server's connection).
    void verificarIdentificadores();

    QLabel* txtInfoLabel;
    QLabel* lbIp;
    QLabel* lbPorta;
    QLabel* lbIdServidor;
    QPushButton* btnAtivar;
    QPushButton* btnParar;
    QPushButton* bbGravarLogs;
    QPlainTextEdit* memoReq;
    QPlainTextEdit* memoResp;
    QPlainTextEdit* logApp;

public Q_SLOTS:
    void btnAtivarClick();
    void btnPararClick();
    void bbGravarLogsClick();

Q_SIGNALS:
    // "Manual": the window shows the manual.
    void manualPedido();

private:
    QWidget* criarStatus();
    QWidget* criarLogs();
    void receberLinha(CanalLog canal, const QString& linha);
    void mostrarEstado(bool ativo);

    int m_porta;
    TdmCliente* m_dm;
    QLabel* lbInfoSync;
    QLabel* lbBeta;
    QPushButton* sbAjuda;
    // Declared before the server: the server's last lines still reach the log while it is destroyed.
    std::unique_ptr<LogSincronia> m_log;
    std::unique_ptr<ServidorSincronia> m_servidor;
    int m_ouvinte = 0;
    bool m_identificadoresVerificados = false;
};
