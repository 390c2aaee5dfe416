#pragma once
// TFormTransferencia ("Transferência"): the modal transfer window. It hosts two pages: " Sincronia "
// (PaginaSincronia: the synchronisation server for the Android app, running while the window exists) and
// " Transferência " (PaginaFtp: the file exchange with the app's FTP server and the 3.x layout). The work
// mode is "sinc" for the window's whole life.
#include <QDialog>

class PaginaFtp;
class PaginaSincronia;
class QLabel;
class QPushButton;
class QTabWidget;
class QTimer;
class TransferenciaFtp;
struct ContextoTela;

class TFormTransferencia : public QDialog {
    Q_OBJECT
public:
    // `porta`: the port the listener uses; below 0, portaPadrao. The listener starts here. The data modules
    // of the context serve the transfer page (import, export, erase, the identifier check without a server).
    explicit TFormTransferencia(QWidget* pai = nullptr, int porta = -1);
    TFormTransferencia(const ContextoTela& contexto, QWidget* pai = nullptr, int porta = -1);
    ~TFormTransferencia() override;

    // The port of windows opened without one (the main window's F7); tests point it at a free port.
    static inline int portaPadrao = 8080;

    bool ServidorAtivo() const;
    int Porta() const { return m_porta; }
    // Where "Gravar Logs" writes: logs_server.txt in the program folder.
    static QString ArquivoLogs();
    TransferenciaFtp* Ftp() const;

    PaginaSincronia* Sincronia() const { return m_sincronia; }
    PaginaFtp* Transferencia() const { return m_transferencia; }

    // Closing stops a running listener, which saves the logs, and ends the FTP session.
    void done(int r) override;

    QTabWidget* pcTransferencia;
    QLabel* lblClock;
    QPushButton* agbFechar;

public Q_SLOTS:
    void sbAjudaClick();

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    QWidget* criarTitulo();
    QWidget* criarRodape();
    void atualizarRelogio();

    int m_porta;
    PaginaSincronia* m_sincronia;
    PaginaFtp* m_transferencia;
    QLabel* lblData;
    QTimer* m_relogio;
};
