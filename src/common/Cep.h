#pragma once
// CEP address lookup behind one interface. Two services answer it, chosen by rede.ini [CEP] Servico:
// "viacep" (default, the public ViaCEP JSON service) or "web_cep" (a service answering web_cep.php with an
// ISO-8859-1 XML document, at [CEP] Endereco). Asynchronous: the window stays alive while it waits.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <memory>

class QNetworkAccessManager;
#include <QNetworkReply>

struct EnderecoCep {
    QString tipoLogradouro, logradouro, bairro, cidade, uf;
};
enum class ResultadoCep { Encontrado, NaoEncontrado, Falha };

class ConsultaCep : public QObject {
    Q_OBJECT
public:
    explicit ConsultaCep(QObject* parent = nullptr);
    ~ConsultaCep() override;

    // The service the settings choose.
    static std::unique_ptr<ConsultaCep> Criar(QObject* parent = nullptr);

    // Starts one lookup and returns at once; `concluida` fires exactly once, after at most
    // kTempoLimiteMs (time-out: Falha). A new call cancels the previous one, which then never reports.
    virtual void Consultar(const QString& cepComoDigitado);
    // Drops the lookup in progress without reporting it.
    virtual void Cancelar();
    bool EmAndamento() const { return m_resposta != nullptr; }

    static constexpr int kTempoLimiteMs = 5000;

Q_SIGNALS:
    // NaoEncontrado carries an empty address; Falha carries what failed in `detalhe`, in words a user can
    // act on (no connection, no answer in time, the service's own error, an unreadable answer).
    void concluida(ResultadoCep resultado, const EnderecoCep& endereco, const QString& detalhe);

protected:
    // The request for a CEP, or an invalid URL when this service cannot ask for it.
    virtual QUrl montarUrl(const QString& cep) const = 0;
    // Reads the answer's body.
    virtual ResultadoCep interpretar(const QByteArray& corpo, EnderecoCep& endereco, QString& detalhe) const = 0;

private:
    void terminar(ResultadoCep r, const EnderecoCep& e, const QString& detalhe);
    void respostaChegou();

    QNetworkAccessManager* m_rede;
    QPointer<QNetworkReply> m_resposta;
    QTimer m_tempo;
    quint64 m_geracao = 0;   // a report queued for an older call is dropped
};

// web_cep.php?cep=<as typed>, answering ISO-8859-1 XML with tipo_logradouro, logradouro, bairro, cidade, uf.
// Absent or empty elements give empty values; an answer whose five elements are all empty is NaoEncontrado.
class ConsultaCepWebCep : public ConsultaCep {
    Q_OBJECT
public:
    // `endereco`: the service's base address (scheme, host, optional folder), [CEP] Endereco by default.
    explicit ConsultaCepWebCep(const QString& endereco, QObject* parent = nullptr);
protected:
    QUrl montarUrl(const QString& cep) const override;
    ResultadoCep interpretar(const QByteArray& corpo, EnderecoCep& endereco, QString& detalhe) const override;
private:
    QString m_endereco;
};

// ViaCEP: <endereco>/ws/<8 digits>/json/ with logradouro, bairro, localidade, uf; {"erro": true} (or
// "true") for an unknown CEP. A CEP that is not 8 digits once the hyphen is dropped fails without a request.
class ConsultaCepViaCep : public ConsultaCep {
    Q_OBJECT
public:
    static inline const QString kEnderecoPadrao = QStringLiteral("https://viacep.com.br");
    // `endereco`: [CEP] EnderecoViaCep, or kEnderecoPadrao.
    explicit ConsultaCepViaCep(const QString& endereco = kEnderecoPadrao, QObject* parent = nullptr);
protected:
    QUrl montarUrl(const QString& cep) const override;
    ResultadoCep interpretar(const QByteArray& corpo, EnderecoCep& endereco, QString& detalhe) const override;
private:
    QString m_endereco;
};

// The box a form shows when a look-up brings no address: "Erro ao localizar CEP." and, on the next lines, what
// failed (the CEP not found, or the failure's `detalhe`) and what the user can do.
QString TextoFalhaCep(ResultadoCep resultado, const QString& cep, const QString& detalhe);

Q_DECLARE_METATYPE(EnderecoCep)
Q_DECLARE_METATYPE(ResultadoCep)
