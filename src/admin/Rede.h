#pragma once
// Where the database is and the role of this computer in a network (rede.ini), without widgets: the machine
// list of "listar rede", the test of new connection values before they are written, the all-or-none write of
// the connection keys, and the move of a local database to the Firebird server of the central computer.
// TTelaRede is the window over it.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <stdexcept>

// A network operation that could not be done; the text is for the user and never holds a password.
class ErroRede : public std::runtime_error {
public:
    explicit ErroRede(const QString& msg) : std::runtime_error(msg.toStdString()), mensagem(msg) {}
    QString mensagem;
};

// rede.ini ServerEngine/TipoConfig.
enum class ModoRede { Mono, Servidor, Cliente };
QString TextoModoRede(ModoRede modo);   // "mono", "servidor", "cliente"

// The default database file name and where the Firebird server package keeps its databases ("padrão").
inline constexpr const char* kArquivoBanco = "clientes.fdb";
inline constexpr const char* kCaminhoPadraoServidor = "/var/lib/firebird/3.0/data/clientes.fdb";
// The central computer reaches its own server over the loopback: its database file is held by the server,
// which an embedded open cannot share, and the loopback works even while the server listens on it only.
inline constexpr const char* kHostCentralizador = "127.0.0.1";

// ---- listar rede --------------------------------------------------------------------------------------------

// The first IPv4 address of a machine name, "%d.%d.%d.%d"; empty when it cannot be resolved.
QString GetIP(const QString& nome);

// A pick-list line: name, " | ", address (blank when unknown).
QString LinhaListaRede(const QString& nome, const QString& ip);
// The address of a pick-list line: the text after "| ", without surrounding blanks.
QString IPDaLinhaRede(const QString& linha);

// The /24 network of an IPv4 address ("192.168.0.0/24" for 192.168.0.17); empty for anything else.
QString RedeDoEndereco(const QString& ip);

struct MaquinaRede {
    QString nome;   // the name the address resolves back to, or the address itself
    QString ip;
};

// Machine name of an address by reverse lookup; empty when it has none.
QString NomeDoEndereco(const QString& ip);

// The hosts of an IPv4 network of at most 256 addresses ("a.b.c.0/24", or a narrower prefix) that accept a TCP
// connection on `porta` within `tempoLimiteMs`, tried all at once; in address order. Names come from `nomeDe`
// (reverse lookup when empty). Any other network gives an empty list and nothing is sent.
QVector<MaquinaRede> ListaAmbienteRede(const QString& rede, quint16 porta = 3050, int tempoLimiteMs = 800,
                                       const std::function<QString(const QString&)>& nomeDe = {});

// ---- the connection values ----------------------------------------------------------------------------------

struct ConfigRede {
    ModoRede modo = ModoRede::Mono;
    QString banco;   // path of the database (on the central computer for network use); Database and DatabaseFB
    QString host;    // Hostname: empty for local use
    QString senha;   // SenhaFB; empty: the stored one is kept
};

// The settings as stored; a missing TipoConfig reads as "mono".
ConfigRede LerConfigRede();

// The values "Confirmar" writes for a mode: local use opens clientes.fdb of the program folder with no host;
// the central computer reaches its own server at 127.0.0.1 (a "/port" typed after the address is kept).
ConfigRede ConfigParaModo(ModoRede modo, const QString& banco, const QString& hostDigitado, const QString& senha);

// The folder of a path with its final separator, as typed (case kept).
QString PastaDoCaminho(const QString& caminho);

// rede.ini as it is now, to be put back byte for byte (or removed when it did not exist).
class CopiaRedeIni {
public:
    CopiaRedeIni();   // raises ErroIni when the file is there but cannot be read
    void restaurar() const;
private:
    QString m_arquivo;
    bool m_existia = false;
    QByteArray m_conteudo;
    int m_permissoes = 0;
};

// Writes TipoConfig, Database, localbdd, Hostname, DatabaseFB (and SenhaFB when given) together: when one
// write fails, rede.ini is put back as it was and ErroIni is raised.
void GravarConfigRede(const ConfigRede& c);

// The result of trying new connection values.
struct TesteConexao {
    bool ok = false;
    bool naoEncontrado = false;   // the server (or this computer) answered that the file is not there
    QString motivo;               // for the user; never holds the password
};

// Opens the database with the given values on a connection of its own and closes it again. Never creates
// anything. `usuario` empty: UsuarioFB; `c.senha` empty: SenhaFB.
TesteConexao TestarConexao(const ConfigRede& c, const QString& usuario = {});

// The local database the program opens now (no Hostname): DatabaseFB, or clientes.fdb of the program folder.
// Empty when the program uses a server.
QString BancoLocalAtual();

// Copies the local database `local` to the server on `host` as `destino` (a path on that server): gbak makes
// a backup of it into a temporary file here and restores it through the server, so the file belongs to the
// server's user. The password goes to gbak in its environment (ISC_PASSWORD), never on its command line.
// The local file stays where it is, and an existing `destino` is never replaced. `local` must not be open in
// this process: gbak's own engine is refused a file another engine holds. Raises ErroRede.
// `gbak` empty: the one on the PATH.
void MoverBancoParaServidor(const QString& local, const QString& host, const QString& destino,
                            const QString& usuario, const QString& senha, const QString& gbak = {});

// "Confirmar" once the fields were checked. Tries the values first (the central computer through its own
// server); when the server has no such file and this computer has a local database, offers to copy it there
// (MoverBancoParaServidor, after `liberarBancoLocal`, with which the caller lets go of that file). Values that
// still fail show the reason and ask "Gravar assim mesmo?" (default "Não"). Local use with no database file
// asks before one is made. Then writes all the keys or none. Questions go through Msg(). True when rede.ini
// was written.
bool ConfirmarConfigRede(const ConfigRede& cfg, const std::function<void()>& liberarBancoLocal = {});

// `texto` with every occurrence of `senha` masked, for texts that come from outside programs.
QString SemSenha(const QString& texto, const QString& senha);
