#pragma once
// The update check of the about window: the maker's control file kvg4.INF ([Atualizacao] Versao, Endereco)
// fetched over http(s) in the background, its version compared with the program's, and one line per check
// in KVG4UPD.LOG in the program folder. Nothing is downloaded or installed and the program never restarts
// itself: a newer version only offers its web page.
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

inline constexpr int kPrazoAtualizacaoMs = 10000;
inline constexpr qint64 kLimiteInfoAtualizacao = 64 * 1024;
inline constexpr const char* kArquivoLogAtualizacao = "KVG4UPD.LOG";

// The groups of a version text ("4.10", "4.8.0"): 1 to 4 groups of ASCII digits joined by dots, blanks
// around allowed; nothing for anything else ("4.x", "v4", "4..1", "4.9-beta", "").
std::optional<QList<int>> PartesVersao(const QString& versao);
// Negative, zero, positive as `a` is older than, the same as, newer than `b`; missing groups count as 0
// (4.8 = 4.8.0, 4.10 > 4.9). Nothing when either is not a version.
std::optional<int> CompararVersoes(const QString& a, const QString& b);

enum class EstadoAtualizacao { NovaVersao, VersaoAtual, Erro };
struct ResultadoAtualizacao {
    EstadoAtualizacao estado = EstadoAtualizacao::Erro;
    QString versaoRemota;   // as the control file gives it, when it is a version
    QUrl pagina;            // a newer version's http(s) page; empty when the file gave none usable
    QString mensagem;       // for the user, "\r" as line break
};

// Only http and https addresses with a host (no file:, no javascript:, no relative address).
bool EnderecoWebValido(const QUrl& url);
// The control file's text judged against the program's version.
ResultadoAtualizacao AvaliarInfoAtualizacao(const QByteArray& conteudo, const QString& versaoAtual);
// The control file's address: rede.ini [Atualizacao] Endereco, or the maker's.
QUrl EnderecoAtualizacao();
// KVG4UPD.LOG in the program folder.
QString ArquivoLogAtualizacao();
// Appends one line for a finished check; a log that cannot be written is skipped.
void RegistrarVerificacao(const QUrl& endereco, const QString& versaoAtual, const ResultadoAtualizacao& r);

// One check at a time, in the background of the calling thread's event loop. Every check ends with one
// `concluida` and one log line, whatever happens: answer, refusal, time-out or a body over the limit.
class VerificacaoAtualizacao : public QObject {
    Q_OBJECT
public:
    explicit VerificacaoAtualizacao(QObject* pai = nullptr);
    ~VerificacaoAtualizacao() override;

    // False, and no signal, while a check is running. `prazoMs` bounds the whole check.
    bool iniciar(const QUrl& endereco, const QString& versaoAtual, int prazoMs = kPrazoAtualizacaoMs,
                 qint64 limite = kLimiteInfoAtualizacao);
    bool emAndamento() const { return m_ativa; }

Q_SIGNALS:
    void concluida(const ResultadoAtualizacao& r);

private:
    enum class Motivo { Nenhum, TempoEsgotado, Grande };
    void lerDados();
    void verificarTamanho();
    void terminar();
    void concluir(const ResultadoAtualizacao& r);
    void interromper(Motivo m);

    QNetworkAccessManager* m_rede;
    QPointer<QNetworkReply> m_resposta;
    QTimer m_prazo;
    QUrl m_endereco;
    QString m_versaoAtual;
    QByteArray m_dados;
    qint64 m_limite = kLimiteInfoAtualizacao;
    Motivo m_motivo = Motivo::Nenhum;
    bool m_ativa = false;
};
