#pragma once
// The Firebird server of the central computer, without widgets: the facts TTelaFirebird shows, the commands
// that install, start and open the server to the network (a pure function of those facts), their run one after
// another through QProcess, never through a shell, and the SYSDBA password check.
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>

// Where the programs and files are; tests point them at stubs.
struct CaminhosFirebird {
    QString pkexec;        // empty when not installed
    QString env;
    QString aptGet;
    QString systemctl;
    QString sed;
    QString conf;          // the server's firebird.conf
    QString senhaSysdba;   // the SYSDBA password file the package writes
    // The programs in their fixed place (/usr/bin, never the user's PATH; pkexec empty when missing) and
    // Debian's files of firebird3.0-server.
    static CaminhosFirebird Padrao();
};

inline constexpr const char* kPacoteFirebird = "firebird3.0-server";
inline constexpr const char* kServicoFirebird = "firebird3.0";

// True when firebird.conf has an active "RemoteBindAddress = localhost" (or 127.0.0.1, ::1) line: the
// server then answers this computer only.
bool SomenteLocalhost(const QString& conf);

struct FatosFirebird {
    bool instalado = false;
    bool ativo = false;
    bool somenteLocal = false;
    bool pkexec = false;
    bool root = false;
};
// FirebirdInstalado, FirebirdAtivo, SomenteLocalhost(conf), pkexec present, running as root.
FatosFirebird LerFatosFirebird(const CaminhosFirebird& c);

struct ComandoFirebird {
    QString descricao;
    QString programa;
    QStringList argumentos;
    bool autorizacao = false;   // through pkexec: 126 is a cancelled password prompt, 127 a refusal
};

struct PlanoFirebird {
    QVector<ComandoFirebird> comandos;   // in order; empty: nothing to do
    bool manual = false;                 // no pkexec and not root: shown for the user to run ("sudo ...")
};

// What brings the server to "installed, running, reachable from the network": install it when missing,
// comment out the localhost-only line, enable and start the service, restart it after the change. Root runs
// the commands as they are, anyone else through pkexec; without pkexec they are only shown.
PlanoFirebird PlanoInstalacaoFirebird(const FatosFirebird& f, const CaminhosFirebird& c);

// A command as a terminal line, each argument quoted when it needs to be.
QString TextoComando(const ComandoFirebird& c);
// One line per command.
QString TextoPlano(const PlanoFirebird& p);

// NaoEncontrado: a program of the command (or the one pkexec/env would start) is missing.
enum class FimPlano { Concluido, Falhou, Cancelado, NaoAutorizado, NaoIniciou, NaoEncontrado };

struct ResultadoPlano {
    FimPlano fim = FimPlano::Concluido;
    int passo = -1;        // the command that ended it (the last one when all ran)
    int codigo = 0;        // its exit code
    QString mensagem;      // for the user
};

// Runs a plan's commands one after another without blocking; the first that fails ends the run.
class ExecucaoPlano : public QObject {
    Q_OBJECT
public:
    explicit ExecucaoPlano(QObject* pai = nullptr);
    ~ExecucaoPlano() override;
    // Starts the run; false when one is under way or the plan is manual or empty.
    bool iniciar(const PlanoFirebird& plano);
    bool emAndamento() const { return bool(m_processo); }

Q_SIGNALS:
    void passoIniciado(int indice, const QString& descricao, const QString& comando);
    void saida(const QString& texto);
    void terminado(const ResultadoPlano& resultado);

private:
    void proximo();
    void fimDoPasso(int codigo, QProcess::ExitStatus status);
    void encerrar(const ResultadoPlano& r);

    PlanoFirebird m_plano;
    int m_indice = -1;
    std::unique_ptr<QProcess> m_processo;
};

// ISC_PASSWORD of the package's SYSDBA password file; empty when it cannot be read.
QString LerSenhaSysdba(const QString& arquivo);

// Logs in to the services manager of the server on `host` ("127.0.0.1", or "host/port"). Empty when the
// server accepted the user and password, otherwise the reason for the user (never the password).
QString VerificarSenhaServidor(const QString& host, const QString& usuario, const QString& senha);
