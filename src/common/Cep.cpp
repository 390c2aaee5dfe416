/*
 * Looks up an address for a CEP asynchronously over HTTP. Criar picks the service from the ini
 * file: an XML web_cep.php service, or a ViaCEP-style JSON service at a default address. Consultar
 * cancels any pending query, asks the subclass for the URL, sends a GET and starts a timer. Either
 * the reply or the timer ends in terminar, which cancels and then emits concluida. The subclass's
 * interpretar turns the body into an EnderecoCep and a ResultadoCep, and m_geracao drops stale
 * deferred reports.
 */
#include "common/Cep.h"
#include "common/Inifile.h"
#include "common/Configuracoes.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QUrlQuery>
#include <QXmlStreamReader>

namespace {
const QString kSecaoCep = QStringLiteral("CEP");

// What went wrong on the way to the service, said so that the user knows whether to check the connection,
// the CEP or wait; the platform's own texts are in English and name no remedy.
QString FalhaDaRede(const QNetworkReply* r)
{
    const QString host = r->url().host();
    const int http = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // An HTTP status is checked before the network error kind. For example, a 404 reply reads
    // "HTTP 404" rather than a connection message.
    if (http >= 400)
        return QStringLiteral("O serviço de CEP respondeu com erro (HTTP %1).").arg(http);
    switch (r->error()) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
        return QStringLiteral("Sem conexão com o serviço de CEP (%1).\rVerifique a conexão com a Internet.").arg(host);
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::ProxyConnectionClosedError:
        return QStringLiteral("O serviço de CEP (%1) encerrou a conexão sem responder.").arg(host);
    case QNetworkReply::TimeoutError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::OperationCanceledError:
        return QStringLiteral("O serviço de CEP (%1) não respondeu a tempo.").arg(host);
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("Não foi possível abrir uma conexão segura com o serviço de CEP (%1).").arg(host);
    default:
        break;
    }
    return QStringLiteral("O serviço de CEP (%1) não pôde ser consultado.").arg(host);
}
}

// For NaoEncontrado the detail is ignored and the trimmed CEP is named. For other results the
// detail, when present, sits on its own line before the closing advice.
QString TextoFalhaCep(ResultadoCep resultado, const QString& cep, const QString& detalhe)
{
    QString t = QStringLiteral("Erro ao localizar CEP.\r");
    if (resultado == ResultadoCep::NaoEncontrado)
        return t + QStringLiteral("O CEP %1 não foi encontrado.\rConfira o número ou informe o endereço manualmente.").arg(cep.trimmed());
    if (!detalhe.isEmpty())
        t += detalhe + QLatin1Char('\r');
    return t + QStringLiteral("Informe o endereço manualmente ou tente de novo mais tarde.");
}

ConsultaCep::ConsultaCep(QObject* parent) : QObject(parent), m_rede(new QNetworkAccessManager(this))
{
    // Registered so these types can travel through queued signal connections.
    qRegisterMetaType<EnderecoCep>();
    qRegisterMetaType<ResultadoCep>();
    m_tempo.setSingleShot(true);
    m_tempo.setInterval(kTempoLimiteMs);
    // An overall limit that also covers time before any transfer starts, on top of the request's
    // transfer timeout.
    connect(&m_tempo, &QTimer::timeout, this, [this] {
        terminar(ResultadoCep::Falha, {}, QStringLiteral("O serviço de CEP não respondeu a tempo."));
    });
}

ConsultaCep::~ConsultaCep()
{
    // Aborts a pending reply so it can no longer call back into this object.
    Cancelar();
}

std::unique_ptr<ConsultaCep> ConsultaCep::Criar(QObject* parent)
{
    const QString servico = LerIniPadrao(kRede, kSecaoCep, QStringLiteral("Servico")).trimmed();
    // Only "web_cep" (any case) picks the XML service. Any other value, or none, picks ViaCEP, at
    // kEnderecoPadrao when EnderecoViaCep is blank.
    if (servico.compare(QLatin1String("web_cep"), Qt::CaseInsensitive) == 0)
        return std::make_unique<ConsultaCepWebCep>(LerIniPadrao(kRede, kSecaoCep, QStringLiteral("Endereco")).trimmed(), parent);
    QString via = LerIniPadrao(kRede, kSecaoCep, QStringLiteral("EnderecoViaCep")).trimmed();
    return std::make_unique<ConsultaCepViaCep>(via.isEmpty() ? ConsultaCepViaCep::kEnderecoPadrao : via, parent);
}

void ConsultaCep::Consultar(const QString& cepComoDigitado)
{
    Cancelar();
    const QUrl url = montarUrl(cepComoDigitado);
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty()) {
        // Still reported later, never from inside this call: the caller's state is the same either way.
        QTimer::singleShot(0, this, [this, g = m_geracao] {
            if (g != m_geracao)
                return;
            Q_EMIT concluida(ResultadoCep::Falha, {}, QStringLiteral("CEP inválido ou serviço de CEP não configurado."));
        });
        return;
    }
    QNetworkRequest req(url);
    req.setTransferTimeout(kTempoLimiteMs);
    // Redirects are followed only when they are no less safe, so never from https to http.
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    m_resposta = m_rede->get(req);
    connect(m_resposta, &QNetworkReply::finished, this, &ConsultaCep::respostaChegou);
    m_tempo.start();
}

void ConsultaCep::Cancelar()
{
    // Bumping the generation invalidates any deferred invalid-URL report.
    ++m_geracao;
    m_tempo.stop();
    if (QNetworkReply* r = m_resposta) {
        m_resposta = nullptr;
        // Disconnected before abort, so the finished signal the abort raises never reaches
        // respostaChegou. deleteLater is used because this may run inside the reply's own signal.
        r->disconnect(this);
        r->abort();
        r->deleteLater();
    }
}

void ConsultaCep::terminar(ResultadoCep r, const EnderecoCep& e, const QString& detalhe)
{
    // Cancelling first stops the timer and clears m_resposta, so whichever of the timer and the
    // reply comes second finds nothing and emits nothing.
    Cancelar();
    Q_EMIT concluida(r, e, detalhe);
}

void ConsultaCep::respostaChegou()
{
    QNetworkReply* r = m_resposta;
    // A finished signal arriving after a cancel finds no reply and is ignored.
    if (!r)
        return;
    if (r->error() != QNetworkReply::NoError) {
        terminar(ResultadoCep::Falha, {}, FalhaDaRede(r));
        return;
    }
    const QByteArray corpo = r->readAll();
    EnderecoCep e;
    QString detalhe;
    const ResultadoCep res = interpretar(corpo, e, detalhe);
    // The address is passed on only when found. Otherwise an empty one goes out with the detail.
    terminar(res, res == ResultadoCep::Encontrado ? e : EnderecoCep{}, detalhe);
}

// ---------------------------------------------------------------- web_cep.php (XML)

ConsultaCepWebCep::ConsultaCepWebCep(const QString& endereco, QObject* parent) : ConsultaCep(parent), m_endereco(endereco) {}

QUrl ConsultaCepWebCep::montarUrl(const QString& cep) const
{
    if (m_endereco.isEmpty())
        return {};
    QString base = m_endereco;
    if (!base.contains(QLatin1String("://")))
        base.prepend(QLatin1String("http://"));
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    QUrl url(base + QStringLiteral("/web_cep.php"));
    QUrlQuery q;
    // As typed: the service takes "NNNNNNNN" and "NNNNN-NNN" alike.
    q.addQueryItem(QStringLiteral("cep"), QString::fromLatin1(QUrl::toPercentEncoding(cep)));
    url.setQuery(q);
    return url;
}

ResultadoCep ConsultaCepWebCep::interpretar(const QByteArray& corpo, EnderecoCep& e, QString& detalhe) const
{
    // The reader honours the declared encoding (iso-8859-1).
    QXmlStreamReader x(corpo);
    // The first call enters the root element, and the loop then walks its direct children only.
    if (!x.readNextStartElement()) {
        detalhe = QStringLiteral("A resposta do serviço de CEP não é um documento XML.");
        return ResultadoCep::Falha;
    }
    while (x.readNextStartElement()) {
        const QStringView nome = x.name();
        QString* destino = nullptr;
        if (nome == QLatin1String("tipo_logradouro"))
            destino = &e.tipoLogradouro;
        else if (nome == QLatin1String("logradouro"))
            destino = &e.logradouro;
        else if (nome == QLatin1String("bairro"))
            destino = &e.bairro;
        else if (nome == QLatin1String("cidade"))
            destino = &e.cidade;
        else if (nome == QLatin1String("uf"))
            destino = &e.uf;
        // Known fields take the element's whole text content, trimmed. Unknown elements are
        // skipped along with their children.
        if (destino)
            *destino = x.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
        else
            x.skipCurrentElement();
    }
    if (x.hasError()) {
        detalhe = QStringLiteral("A resposta do serviço de CEP não é um documento XML válido: %1").arg(x.errorString());
        return ResultadoCep::Falha;
    }
    // A well-formed reply with every field empty counts as not found.
    if (e.tipoLogradouro.isEmpty() && e.logradouro.isEmpty() && e.bairro.isEmpty() && e.cidade.isEmpty() && e.uf.isEmpty())
        return ResultadoCep::NaoEncontrado;
    return ResultadoCep::Encontrado;
}

// ---------------------------------------------------------------- ViaCEP (JSON)

ConsultaCepViaCep::ConsultaCepViaCep(const QString& endereco, QObject* parent) : ConsultaCep(parent), m_endereco(endereco) {}

QUrl ConsultaCepViaCep::montarUrl(const QString& cep) const
{
    // After trimming, accepts five digits, an optional hyphen and three digits. "12345-678" and
    // "12345678" both give "/ws/12345678/json/", while anything else gives an invalid URL,
    // reported as a failure.
    static const QRegularExpression formato(QStringLiteral("^(\\d{5})-?(\\d{3})$"));
    const QRegularExpressionMatch m = formato.match(cep.trimmed());
    if (!m.hasMatch() || m_endereco.isEmpty())
        return {};
    QString base = m_endereco;
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return QUrl(base + QStringLiteral("/ws/%1%2/json/").arg(m.captured(1), m.captured(2)));
}

ResultadoCep ConsultaCepViaCep::interpretar(const QByteArray& corpo, EnderecoCep& e, QString& detalhe) const
{
    QJsonParseError erro{};
    const QJsonDocument doc = QJsonDocument::fromJson(corpo, &erro);
    if (erro.error != QJsonParseError::NoError || !doc.isObject()) {
        detalhe = QStringLiteral("A resposta do serviço de CEP não é um documento JSON.");
        return ResultadoCep::Falha;
    }
    const QJsonObject o = doc.object();
    const QJsonValue falta = o.value(QStringLiteral("erro"));
    // The erro flag is taken as "not found" whether it comes as the boolean true or as the text
    // "true" in any case.
    if (falta.toBool() || falta.toString().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return ResultadoCep::NaoEncontrado;
    // ViaCEP's logradouro already carries its kind ("Rua ..."): there is no separate tipo_logradouro.
    e.logradouro = o.value(QStringLiteral("logradouro")).toString().trimmed();
    e.bairro = o.value(QStringLiteral("bairro")).toString().trimmed();
    e.cidade = o.value(QStringLiteral("localidade")).toString().trimmed();
    e.uf = o.value(QStringLiteral("uf")).toString().trimmed();
    // A reply with no error flag but every field empty is also treated as not found.
    if (e.logradouro.isEmpty() && e.bairro.isEmpty() && e.cidade.isEmpty() && e.uf.isEmpty())
        return ResultadoCep::NaoEncontrado;
    return ResultadoCep::Encontrado;
}
