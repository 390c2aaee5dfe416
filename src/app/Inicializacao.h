#pragma once
// The start-up sequence without a window: default rede.ini, then the two data modules (connect, upgrade,
// open). The GUI and velora-cli both run it; errors go through the message interface and start-up goes on.
#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;
class QLockFile;
class TdmCliente;
class TdmClienteSQL;

// Writes the default rede.ini when it is missing (never rewrites an existing one). True when it wrote it.
bool GarantirRedeIni();
// Makes a settings file holding a password owner-only when others could read it (a file written by hand
// or copied), and says so once through the message interface. Every start runs it; CriarModulos does.
void ProtegerConfiguracoes();
// Creates both process-wide data modules. Missing databases are made without asking on the first start in
// the program folder (no rede.ini before this call) or when criarBancos is set (velora-cli init --create);
// otherwise the user is asked, "Não" by default. A store that cannot be opened is reported once and left
// out: its instance stays null and the program goes on without it. Returns false when anything failed.
bool CriarModulos(bool criarBancos = false);
// Destroys them (disconnecting every connection).
void DestruirModulos();

// The process-wide instances (null before CriarModulos, after DestruirModulos, and for a store that could
// not be opened).
TdmCliente* dmCliente();
TdmClienteSQL* dmClienteSQL();

// One Velora per program folder: the embedded database admits one process, and a second window on the same
// files would only show errors. A lock file in the folder holds it (the lock of a run that crashed is taken
// over, since its process is gone); a local socket named after the folder lets a second start ask the
// running one to show its window.
class InstanciaUnica : public QObject {
    Q_OBJECT
public:
    explicit InstanciaUnica(const QString& pasta, QObject* parent = nullptr);
    ~InstanciaUnica() override;

    // Takes the folder. False when another Velora has it open.
    bool Obter();
    // Asks the Velora that has the folder open to show its window. False when it could not be reached.
    bool PedirParaMostrar();

    QString arquivoTrava() const;
    QString nomeServidor() const;

Q_SIGNALS:
    // A second start asked this one to show itself.
    void mostrarPedido();

private:
    void escutar();

    QString m_pasta;
    std::unique_ptr<QLockFile> m_trava;
    QLocalServer* m_servidor = nullptr;
};
