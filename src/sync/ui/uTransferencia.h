#pragma once
// TFormTransferencia ("Transferência"): the modal transfer window. Its " Sincronia " tab runs the
// synchronisation server for the Android app while the window exists, shows the server's status and address
// and the three request logs, and saves them. The work mode is "sinc" for the window's whole life.
#include "sync/LogSincronia.h"

#include <QDialog>
#include <memory>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTimer;
class ServidorSincronia;

class TFormTransferencia : public QDialog {
    Q_OBJECT
public:
    // `porta`: the port the listener uses; below 0, portaPadrao. The listener starts here.
    explicit TFormTransferencia(QWidget* pai = nullptr, int porta = -1);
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

public Q_SLOTS:
    void btnAtivarClick();
    void btnPararClick();
    void bbGravarLogsClick();
    void sbAjudaClick();

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    QWidget* criarTitulo();
    QWidget* criarAbaSincronia();
    QWidget* criarRodape();
    void receberLinha(CanalLog canal, const QString& linha);
    void mostrarEstado(bool ativo);
    void atualizarRelogio();
    // Rows without a global identifier: asks once whether to give them one (on the server's connection).
    void verificarIdentificadores();

    int m_porta;
    // Declared before the server: the server's last lines still reach the log while it is destroyed.
    std::unique_ptr<LogSincronia> m_log;
    std::unique_ptr<ServidorSincronia> m_servidor;
    int m_ouvinte = 0;
    QTimer* m_relogio;
    bool m_identificadoresVerificados = false;
};
