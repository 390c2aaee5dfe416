#pragma once
// TTelaRede ("Configuração do sistema/rede"): local use, or the central computer / a workstation of a
// network sharing one Firebird database. "Confirmar" tries the new values before writing them (all the keys
// of rede.ini or none); the options screen connects again afterwards. The logic is admin/Rede.
#include "admin/Rede.h"
#include "common/ui/ContextoTela.h"

#include <QDialog>
#include <functional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TTelaRede : public QDialog {
    Q_OBJECT
public:
    TTelaRede(const ContextoTela& contexto, QWidget* pai = nullptr);
    ~TTelaRede() override;

    QRadioButton *rbMono, *rbRede, *rbServidor, *rbCliente;
    QGroupBox* gbRede;
    QLabel *lbServidor, *lbCliente, *lbDatabase, *lbHostname, *lbSenha, *lbIP;
    QLineEdit *edtDatabase, *edtHostname, *edtSenha;
    QPushButton *bbPadrao, *bbListarRede, *bbConfirmar, *bbCancelar, *bbSaibaMais;

    // "listar rede": the network scanned (empty: the /24 of this computer's address), the port, and the
    // reverse lookup of each address found (empty: the system's). Tests keep the scan on the loopback.
    QString redeListar;
    quint16 portaListar = 3050;
    std::function<QString(const QString&)> nomeDaMaquina;
    // The pick list; returns the chosen line, empty when cancelled. Tests put their own here.
    std::function<QString(const QStringList& linhas)> escolherLinha;

    void rbMonoClick();
    void rbRedeClick();
    void rbServidorClick();
    void rbClienteClick();
    void bbPadraoClick();
    void bbListarRedeClick();
    void bbConfirmarClick();
    void bbSaibaMaisClick();

    // The path "Centralizador" puts back in the field.
    const QString& caminhoAtual() const { return m_caminho; }
    // True once "Confirmar" wrote rede.ini.
    bool gravou() const { return m_gravou; }

private:
    void habilitarRede(bool rede);
    void legendasRede(bool ativas);
    QString escolherDaLista(const QStringList& linhas);

    ContextoTela m_ctx;
    QString m_caminho;
    bool m_gravou = false;
    bool m_fechouBanco = false;   // the data module was closed for a move and must be opened again
};
