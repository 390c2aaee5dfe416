#pragma once
// TTelaFirebird ("Instalador do Servidor Firebird"): what this computer has of a Firebird server, the commands
// that install it, start it and open it to the network (run here through pkexec, or shown to be copied into a
// terminal), and "FINALIZAR INSTALAÇÃO", which checks and stores the server's SYSDBA password and opens the
// network configuration. The logic is admin/Firebird.
#include "admin/Firebird.h"
#include "common/ui/ContextoTela.h"

#include <QDialog>
#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class TTelaFirebird : public QDialog {
    Q_OBJECT
public:
    TTelaFirebird(const ContextoTela& contexto, QWidget* pai = nullptr);
    ~TTelaFirebird() override;

    QLabel *lbSistema, *lbMemoria, *lb64, *lbTela, *lbIP, *lbLocal, *lbRede;
    QLabel *lbInstalado, *lbLocalFirebird, *lbAtivo, *lbAcesso, *lbCliente;
    QPlainTextEdit *mmComandos, *mmSaida;
    QPushButton *bbExecutar, *bbCopiar, *bbFinalizar, *bbPrintScreen, *bbFechar;

    // Where the programs and files are, and how the facts are read; tests put stubs here, then call
    // AtualizarFatos.
    CaminhosFirebird caminhos = CaminhosFirebird::Padrao();
    std::function<FatosFirebird()> lerFatos;
    // The server "FINALIZAR" checks the password on.
    QString hostServidor = QStringLiteral("127.0.0.1");
    // Asks the SYSDBA password, offering `sugestao`; false when cancelled. Tests put their own here.
    std::function<bool(const QString& sugestao, QString* senha)> pedirSenha;
    // Opens the network configuration; default: TTelaRede, modal.
    std::function<void()> abrirRede;

    void AtualizarFatos();
    void bbExecutarClick();
    void bbCopiarClick();
    void bbFinalizarClick();
    void bbPrintScreenClick();

    const FatosFirebird& fatos() const { return m_fatos; }
    const PlanoFirebird& plano() const { return m_plano; }
    ExecucaoPlano& execucao() { return m_execucao; }

    // Refused while a command runs: its end is reported in this window.
    void reject() override;

private:
    void planoTerminado(const ResultadoPlano& r);

    ContextoTela m_ctx;
    FatosFirebird m_fatos;
    PlanoFirebird m_plano;
    ExecucaoPlano m_execucao;
};
