#pragma once
// The file transfer with the Android app: an FTP client (libcurl; passive, binary, IPv4) that receives and
// sends cli_sync.sdb, the same client run on a worker thread for the window, and the file and database steps
// of the transfer tab. The password is never written anywhere: not in a URL, a message or the protocol trace.
#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>

class Conexao;
class QThread;

inline constexpr int kPortaFtpPadrao = 51042;

struct ConfigFtp {
    QString host;
    int porta = kPortaFtpPadrao;
    QString usuario;
    QString senha;
    bool passivo = true;
    // Seconds to open the connection and log in, to wait for a reply, and with no byte moving during a
    // transfer. A phone that leaves Wi-Fi mid-transfer would otherwise hold the window for ever.
    int prazoSegundos = 30;
};

// Reads section "FTP" of fenlor.ini: IP, Porta, Usuario, Senha, Passivo and TempoLimite.
ConfigFtp LerConfigFtp();

enum class FalhaFtp {
    Nenhuma,
    Cancelada,       // the user cancelled
    Configuracao,    // host, port or user missing or malformed
    Login,           // user or password refused
    Recusada,        // nothing listens on that address and port
    Inalcancavel,    // no route to the device, or its name is unknown
    TempoEsgotado,   // no connection, reply or data within the time limit
    Interrompida,    // the server closed the connection or sent less than it announced
    ArquivoAusente,  // the remote file does not exist
    EnvioRecusado,   // the server refused to store the file
    ArquivoLocal,    // the local file could not be read or written
    Invalido,        // the received file is not what was expected
    Substituicao,    // the received file could not replace the local one
    Outra,
};

struct ResultadoFtp {
    FalhaFtp falha = FalhaFtp::Nenhuma;
    QString mensagem;        // for the user, in Portuguese; never holds the password
    QString detalhe;         // libcurl's own text, for the protocol trace
    QStringList listagem;    // remote file names (connect, list, after a send)
    qint64 bytes = 0;        // bytes moved by a transfer
    bool ok() const { return falha == FalhaFtp::Nenhuma; }
};

// One FTP session, used by one thread at a time. The control connection stays open between operations and
// is re-opened by the next one when the server dropped it.
class ClienteFtp {
public:
    ClienteFtp();
    ~ClienteFtp();   // ends the session (QUIT)
    ClienteFtp(const ClienteFtp&) = delete;
    ClienteFtp& operator=(const ClienteFtp&) = delete;

    // A change of server or user ends the open session first.
    void DefinirConfig(const ConfigFtp& config);
    const ConfigFtp& Config() const { return m_config; }

    // Logs in and reads the remote listing.
    ResultadoFtp Conectar();
    ResultadoFtp Listar();
    void Desconectar();
    bool SessaoAberta() const { return m_curl != nullptr; }

    // Downloads `remoto` into a temporary file beside `destino`; only a complete download (the size the
    // server announced, when it announces one) that `verificar` accepts (an empty answer) replaces
    // `destino`. Anything else leaves `destino` as it was.
    using Verificacao = std::function<QString(const QString& arquivoRecebido)>;
    ResultadoFtp Receber(const QString& remoto, const QString& destino, const Verificacao& verificar = {});
    // Uploads `origem` as `remoto`, checks the size the server then reports, and reads the listing again.
    ResultadoFtp Enviar(const QString& origem, const QString& remoto);

    // From any thread: the running operation (or, when none runs, the next one) ends with FalhaFtp::Cancelada.
    void Cancelar() { m_cancelar = true; }

    // Called on the thread of the operation. `total` is -1 when unknown.
    std::function<void(qint64 feito, qint64 total)> progresso;
    // The protocol dialogue, line by line, with the password masked. Off while unset.
    std::function<void(const QString& linha)> rastro;

    // Internal: libcurl's callbacks.
    int aoProgredir(qint64 feito);
    void aoRastrear(int tipo, const char* dados, size_t tamanho);

private:
    ResultadoFtp validar() const;
    void preparar(const QString& remoto);
    ResultadoFtp executar(const QString& remoto);
    ResultadoFtp tamanhoRemoto(const QString& remoto, qint64* tamanho);

    ConfigFtp m_config;
    void* m_curl = nullptr;   // CURL*
    char m_erroCurl[256] = {};
    std::atomic<bool> m_cancelar{false};
    qint64 m_total = -1;
    bool m_informar = false;   // progress is reported for the file's transfer, not for the commands around it
};

// The portuguese text of an FTP failure. `recurso` names the file concerned, when there is one.
ResultadoFtp ResultadoCurl(int codigoCurl, long codigoFtp, int erroSistema, const QString& textoCurl,
                           const ConfigFtp& config, const QString& recurso = {});

enum class OperacaoFtp { Conectar, Desconectar, Receber, Enviar };

// ClienteFtp on a worker thread: the window starts an operation and keeps serving events; progress and the
// result come back as signals on the window's thread. One operation at a time.
class TransferenciaFtp : public QObject {
    Q_OBJECT
public:
    explicit TransferenciaFtp(QObject* parent = nullptr);
    // Cancels what runs, ends the session and joins the thread.
    ~TransferenciaFtp() override;

    void DefinirConfig(const ConfigFtp& config) { m_config = config; }
    const ConfigFtp& Config() const { return m_config; }
    bool Ocupada() const { return m_ocupada; }
    bool Conectado() const { return m_conectado; }
    // Each starts one operation; false while another one runs.
    bool Conectar();
    bool Desconectar();
    bool Receber(const QString& remoto, const QString& destino, const ClienteFtp::Verificacao& verificar = {});
    bool Enviar(const QString& origem, const QString& remoto);
    void Cancelar();
    // Collects the protocol dialogue (password masked) through the signal rastro.
    void DefinirRastro(bool ligado) { m_rastro = ligado; }

Q_SIGNALS:
    void progresso(qint64 feito, qint64 total);
    void concluida(OperacaoFtp operacao, const ResultadoFtp& resultado);
    void rastro(const QString& linha);

private:
    bool iniciar(OperacaoFtp op, std::function<ResultadoFtp(ClienteFtp&)> tarefa);

    ConfigFtp m_config;
    std::unique_ptr<ClienteFtp> m_cliente;   // used on the worker thread only
    QThread* m_thread;
    QObject* m_trabalho;                     // lives on m_thread
    bool m_ocupada = false;
    bool m_conectado = false;
    bool m_rastro = false;
};

// Names of the transfer, in the program folder.
inline const QString kArquivoSync = QStringLiteral("cli_sync.sdb");
inline const QString kArquivoClientesSdb = QStringLiteral("clientes.sdb");

// True when the file starts with the SQLite header.
bool ArquivoSQLite(const QString& caminho);
// Empty when the file is an SQLite database the import can read (the tables of the 3.x layout); otherwise
// the reason, in Portuguese.
QString VerificarBancoAndroid(const QString& caminho);
// Copies `origem` over `destino` through a temporary file beside it, so that `destino` is either the old
// file or a whole copy. False with the reason in `erro`.
bool SubstituirArquivo(const QString& origem, const QString& destino, QString* erro = nullptr);

// "Apagar Todo o Banco de Dados": empties installments, attendances, clients, groups and attendants (the
// items stay) and restarts their generators. The deletes are one transaction; the generators, which
// Firebird does not roll back, are reset only after it committed. Raises ErroBanco.
void ApagarTodoBancoDados(Conexao& firebird);
