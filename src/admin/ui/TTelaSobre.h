#pragma once
// TTelaSobre ("Sobre o programa"): the program's name and version and a description of this computer and of
// the database set-up, for the user to pass on to support; copies that description or a screen image to the
// clipboard and checks the maker's site for a newer version (admin/Atualizacao), offering its web page.
#include "common/ui/ContextoTela.h"

#include <QDialog>
#include <QMap>
#include <QString>

class QLabel;
class QPushButton;
class TdmCliente;
class VerificacaoAtualizacao;
struct ResultadoAtualizacao;

// The facts the window shows, gathered once when it opens.
struct FatosSobre {
    QString programa;          // application title, upper-cased
    QString versao;
    QString computador;
    QString sistema;           // operating system and, in parentheses, its kernel version
    QString marca64;           // "(64 bits)" or empty
    QString tela;              // "1920 x 1080"
    QString admin;             // "Admin: SIM" / "Admin: NÃO"
    QString memoria;           // available / total
    QString empresa, email;    // company profile
    QString dataArquivo, dataSistema, formatoData;
    QString pastaPrograma;
    QString ip;
    int impressoras = 0;
    QString localBanco;        // host:path, the path alone, or "NÃO LOCALIZADO"
    QString rede;              // TipoConfig, upper-cased
    QString servidorInstalado; // "SIM" / "NÃO"
    QString bibliotecaCliente; // "(libfbclient.so)" / "(-)"
    QString pastaFirebird;
    QString servicoAtivo;      // "Ativo: SIM" / "Ativo: -"
    QString interfaceGrafica;  // the window system the program draws on: "X11", "Wayland", "VNC", ...
    QString java;              // "SIM (17)" / "NÃO"
};

// How the about window names the platform plugin the program draws with ("xcb" is "X11").
QString NomeInterfaceGrafica(const QString& plataforma);
// Root, or a member of the sudo group (by the process's groups or the group's member list).
bool UsuarioAdministrador();
FatosSobre ColetarFatosSobre(TdmCliente* dm);
// The description "Copiar Texto" puts on the clipboard, one fact a line.
QString TextoSobre(const FatosSobre& f);

class TTelaSobre : public QDialog {
    Q_OBJECT
public:
    TTelaSobre(const ContextoTela& contexto, QWidget* pai = nullptr);
    ~TTelaSobre() override;

    const FatosSobre& fatos() const { return m_fatos; }
    // The value label of a caption ("Versão do programa:", "Admin:", ...), or nullptr.
    QLabel* valor(const QString& legenda) const { return m_valores.value(legenda); }
    VerificacaoAtualizacao* verificacao() const { return m_verificacao; }

    QLabel* lbPrograma;
    QLabel* lbAtualizacao;
    QPushButton *bbPrintScreen, *bbCopiarTexto, *bbAtualizar, *bbOK;

    void CopiarTexto();
    void PrintScreen();
    void VerificarAtualizacao();

private:
    void atualizacaoConcluida(const ResultadoAtualizacao& r);

    FatosSobre m_fatos;
    QMap<QString, QLabel*> m_valores;
    VerificacaoAtualizacao* m_verificacao;
};
