/*
 * Runs the about window's update check: it fetches a small INI-style control file over http(s)
 * within a time and size limit, reads the version in its [Atualizacao] section, compares it with
 * the running version, and appends one log line per check. VerificacaoAtualizacao::iniciar sends
 * the request. The reply's metaDataChanged signal feeds verificarTamanho, readyRead feeds
 * lerDados, and the timer also reports into interromper, which records the first reason and aborts
 * the reply. Because abort ends in finished, terminar handles every outcome. It turns the reason,
 * HTTP status, network error or body into a ResultadoAtualizacao through AvaliarInfoAtualizacao,
 * and concluir clears the check's state, logs it and emits concluida. m_ativa stops a second check
 * from overlapping the first.
 */
#include "admin/Atualizacao.h"
#include "common/Configuracoes.h"
#include "common/PastaPrograma.h"

#include <QDateTime>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringList>

namespace {

// Shared text for a control file with no [Atualizacao] section, no Versao key, or a Versao that
// PartesVersao rejects.
const QString kInvalido = QStringLiteral("O arquivo de controle de atualização é inválido.");

// Flattens text for the log. CR and LF become spaces, then simplified() trims the text and
// collapses runs of blanks, so "erro:\rsem rede\n" becomes "erro: sem rede". Messages use "\r" as
// a line break, so without this one check would spread over several log lines.
QString umaLinha(QString s)
{
    s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return s.simplified();
}

// An Erro result carries only the message; versaoRemota and pagina stay empty, and
// RegistrarVerificacao logs the message.
ResultadoAtualizacao erro(const QString& mensagem) { return {EstadoAtualizacao::Erro, {}, {}, mensagem}; }

// The [Atualizacao] keys of the control file, names matched without regard to case, first value kept.
struct InfoRemota {
    // Set once any [Atualizacao] header is seen, even an empty section, so a missing section and a
    // missing key can be told apart by the caller's checks.
    bool secao = false;
    std::optional<QString> versao, endereco;
};

// Splits on LF only; a CR left at a line end is removed by trimmed(). Example:
// "[atualizacao]\r\nversao = \"4.10\"\r\n" gives secao true and versao 4.10, because section and
// key names are compared without case.
InfoRemota lerInfo(const QByteArray& conteudo)
{
    QString texto = QString::fromUtf8(conteudo);
    if (texto.startsWith(QChar(0xFEFF)))
        texto.remove(0, 1);
    InfoRemota info;
    bool dentro = false;
    const QStringList linhas = texto.split(QLatin1Char('\n'));
    for (const QString& bruta : linhas) {
        const QString linha = bruta.trimmed();
        if (linha.isEmpty() || linha.startsWith(QLatin1Char(';')) || linha.startsWith(QLatin1Char('#')))
            continue;
        if (linha.startsWith(QLatin1Char('[')) && linha.endsWith(QLatin1Char(']'))) {
            // Any later header switches dentro again, so keys under another section are ignored,
            // and a second [Atualizacao] section is entered once more.
            dentro = linha.mid(1, linha.size() - 2).trimmed().compare(QLatin1String("Atualizacao"), Qt::CaseInsensitive) == 0;
            info.secao = info.secao || dentro;
            continue;
        }
        const qsizetype igual = linha.indexOf(QLatin1Char('='));
        // igual <= 0 skips lines with no "=" and lines whose key would be empty, such as "=4.10".
        if (!dentro || igual <= 0)
            continue;
        const QString chave = linha.left(igual).trimmed();
        QString valor = linha.mid(igual + 1).trimmed();
        // Quotes are removed only when they enclose the value at both ends; a lone '"' (size 1) is
        // kept as it is.
        if (valor.size() >= 2 && valor.startsWith(QLatin1Char('"')) && valor.endsWith(QLatin1Char('"')))
            valor = valor.mid(1, valor.size() - 2);
        // Only the first Versao and the first Endereco count, because later duplicates find the
        // optional already filled.
        if (chave.compare(QLatin1String("Versao"), Qt::CaseInsensitive) == 0 && !info.versao)
            info.versao = valor;
        else if (chave.compare(QLatin1String("Endereco"), Qt::CaseInsensitive) == 0 && !info.endereco)
            info.endereco = valor;
    }
    return info;
}

} // namespace

// Example: " 4.10.0 " is trimmed and split into "4", "10", "0", giving [4, 10, 0]. Limiting a
// group to 9 digits keeps toInt() below 2^31, since 999999999 fits in an int.
std::optional<QList<int>> PartesVersao(const QString& versao)
{
    const QString v = versao.trimmed();
    if (v.isEmpty())
        return std::nullopt;
    const QStringList grupos = v.split(QLatin1Char('.'));
    // Five or more groups, such as "1.2.3.4.5", are not a version.
    if (grupos.size() > 4)
        return std::nullopt;
    QList<int> partes;
    for (const QString& g : grupos) {
        // An empty group rejects "4..1", ".4" and "4.".
        if (g.isEmpty() || g.size() > 9)
            return std::nullopt;
        // The digit test runs before toInt(), which would also accept signs such as "+4" or "-1".
        for (QChar c : g)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return std::nullopt;
        partes.append(g.toInt());
    }
    return partes;
}

// Missing groups read as 0 through value(i, 0). Example: "4.8" against "4.8.0" compares 4=4, 8=8,
// then 0=0, giving 0. "4.10" against "4.9" stops at 10 > 9, giving 1.
std::optional<int> CompararVersoes(const QString& a, const QString& b)
{
    const auto pa = PartesVersao(a), pb = PartesVersao(b);
    if (!pa || !pb)
        return std::nullopt;
    for (qsizetype i = 0; i < std::max(pa->size(), pb->size()); ++i) {
        const int x = pa->value(i, 0), y = pb->value(i, 0);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

bool EnderecoWebValido(const QUrl& url)
{
    const QString esquema = url.scheme().toLower();
    return url.isValid() && (esquema == QLatin1String("http") || esquema == QLatin1String("https")) && !url.host().isEmpty();
}

ResultadoAtualizacao AvaliarInfoAtualizacao(const QByteArray& conteudo, const QString& versaoAtual)
{
    const InfoRemota info = lerInfo(conteudo);
    if (!info.secao || !info.versao)
        return erro(kInvalido);
    // The trimmed text is what both the comparison and the result use, so blanks around "= 4.10 "
    // never reach the message.
    const QString remota = info.versao->trimmed();
    const std::optional<int> c = CompararVersoes(remota, versaoAtual);
    // If the comparison fails, the program's own version is checked first so the user is told
    // which side could not be read. Only when that one parses is the control file blamed.
    if (!c) {
        if (!PartesVersao(versaoAtual))
            return erro(QStringLiteral("A versão deste programa (%1) não pôde ser lida.").arg(versaoAtual));
        return erro(kInvalido);
    }
    ResultadoAtualizacao r;
    r.versaoRemota = remota;
    // A remote version equal to or older than the running one counts as up to date, so an older
    // control file never offers a downgrade.
    if (*c <= 0) {
        r.estado = EstadoAtualizacao::VersaoAtual;
        r.mensagem = QStringLiteral("O programa está atualizado.\rVersão em uso: %1\rVersão disponível: %2").arg(versaoAtual, remota);
        return r;
    }
    r.estado = EstadoAtualizacao::NovaVersao;
    r.mensagem = QStringLiteral("Existe uma nova versão do programa: %1\rVersão em uso: %2").arg(remota, versaoAtual);
    // Only a web page is ever opened from what a server sent.
    const QUrl pagina(info.endereco.value_or(QString()).trimmed(), QUrl::StrictMode);
    if (EnderecoWebValido(pagina))
        r.pagina = pagina;
    else
        r.mensagem += QStringLiteral("\r\rO endereço para download informado não é uma página da web (http ou https) "
                                     "e não será aberto. Procure o suporte para obter a nova versão.");
    return r;
}

QUrl EnderecoAtualizacao()
{
    // Only trimmed here; iniciar checks the address with EnderecoWebValido before any request is
    // made.
    return QUrl(LerIniPadrao(QStringLiteral("rede"), QStringLiteral("Atualizacao"), QStringLiteral("Endereco")).trimmed());
}

QString ArquivoLogAtualizacao() { return PastaPrograma() + QLatin1String(kArquivoLogAtualizacao); }

// Each line has the form "date time | address | version in use | summary". User info is removed
// from both URLs so that credentials embedded in an address are not written to the log.
void RegistrarVerificacao(const QUrl& endereco, const QString& versaoAtual, const ResultadoAtualizacao& r)
{
    QString resumo;
    switch (r.estado) {
    case EstadoAtualizacao::NovaVersao:
        resumo = QStringLiteral("nova versão %1, página: %2")
                     .arg(r.versaoRemota, r.pagina.isEmpty() ? QStringLiteral("recusada") : r.pagina.toString(QUrl::RemoveUserInfo));
        break;
    case EstadoAtualizacao::VersaoAtual:
        resumo = QStringLiteral("atualizado, versão disponível %1").arg(r.versaoRemota);
        break;
    case EstadoAtualizacao::Erro:
        resumo = QStringLiteral("erro: ") + r.mensagem;
        break;
    }
    const QString linha = QStringLiteral("%1 | %2 | versão em uso %3 | %4\n")
                              .arg(QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")),
                                   umaLinha(endereco.toString(QUrl::RemoveUserInfo)), umaLinha(versaoAtual), umaLinha(resumo));
    // The file is opened in append mode on each call and closed when f goes out of scope. When it
    // cannot be opened, the line is dropped without any error.
    QFile f(ArquivoLogAtualizacao());
    if (f.open(QIODevice::WriteOnly | QIODevice::Append))
        f.write(linha.toUtf8());
}

// The network manager is parented to this object, so it and any replies it still owns go away with
// it.
VerificacaoAtualizacao::VerificacaoAtualizacao(QObject* pai) : QObject(pai), m_rede(new QNetworkAccessManager(this))
{
    // Single-shot, so one start() gives exactly one timeout per check; terminar stops it when the
    // answer comes first.
    m_prazo.setSingleShot(true);
    // The timeout goes through interromper like the size limit, so a time-out still ends in
    // terminar with a reason.
    connect(&m_prazo, &QTimer::timeout, this, [this] { interromper(Motivo::TempoEsgotado); });
}

VerificacaoAtualizacao::~VerificacaoAtualizacao()
{
    // Closing the window mid-check: the answer is dropped without a signal; the log still says so.
    if (m_resposta) {
        // The reply is disconnected before abort(), so the finished signal that abort() emits does
        // not reach terminar while this object is being destroyed.
        m_resposta->disconnect(this);
        m_resposta->abort();
        // The reply is deleted at once rather than with deleteLater(), because no event loop pass
        // is guaranteed once this object is gone.
        delete m_resposta.data();
    }
    // m_ativa is also still true for an invalid address whose queued concluir has not run yet, so
    // that case is logged here too.
    if (m_ativa)
        RegistrarVerificacao(m_endereco, m_versaoAtual, erro(QStringLiteral("Verificação interrompida.")));
}

bool VerificacaoAtualizacao::iniciar(const QUrl& endereco, const QString& versaoAtual, int prazoMs, qint64 limite)
{
    // A check already running keeps its state; this call changes nothing and emits nothing.
    if (m_ativa)
        return false;
    m_ativa = true;
    m_endereco = endereco;
    m_versaoAtual = versaoAtual;
    m_limite = limite;
    // All of the previous check's state is reset before validation, so the queued error path below
    // starts from a clean state as well.
    m_motivo = Motivo::Nenhum;
    m_dados.clear();
    if (!EnderecoWebValido(endereco)) {
        const ResultadoAtualizacao r = erro(QStringLiteral("O endereço de verificação de atualização não é válido "
                                                           "(somente http ou https):\r")
                                            + endereco.toString(QUrl::RemoveUserInfo));
        // Always asynchronous, like an answer from the network.
        QMetaObject::invokeMethod(this, [this, r] { concluir(r); }, Qt::QueuedConnection);
        return true;
    }
    QNetworkRequest pedido(endereco);
    // Redirects are followed, up to 5, except those going from https down to http.
    pedido.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    pedido.setMaximumRedirectsAllowed(5);
    // The cache is bypassed so that a stored copy of an older control file cannot hide a new
    // release.
    pedido.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    pedido.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Velora/") + versaoAtual);
    m_resposta = m_rede->get(pedido);
    // Reacting to metadata lets a declared Content-Length above the limit be refused before the
    // body arrives. A body sent without that header is caught in lerDados.
    connect(m_resposta, &QNetworkReply::metaDataChanged, this, &VerificacaoAtualizacao::verificarTamanho);
    connect(m_resposta, &QIODevice::readyRead, this, &VerificacaoAtualizacao::lerDados);
    connect(m_resposta, &QNetworkReply::finished, this, &VerificacaoAtualizacao::terminar);
    // The timer starts after the connections are made and covers the whole check, redirects
    // included, up to finished.
    m_prazo.start(prazoMs);
    return true;
}

void VerificacaoAtualizacao::interromper(Motivo m)
{
    // Only the first reason is kept. After terminar has cleared m_resposta, a late timeout or a
    // second call does nothing.
    if (!m_resposta || m_motivo != Motivo::Nenhum)
        return;
    m_motivo = m;
    m_resposta->abort();   // finishes the reply: terminar reports the reason
}

void VerificacaoAtualizacao::verificarTamanho()
{
    // Guards against a signal that arrives after terminar has taken and cleared the reply.
    if (!m_resposta)
        return;
    const QVariant tamanho = m_resposta->header(QNetworkRequest::ContentLengthHeader);
    if (tamanho.isValid() && tamanho.toLongLong() > m_limite)
        interromper(Motivo::Grande);
}

void VerificacaoAtualizacao::lerDados()
{
    if (!m_resposta || m_motivo != Motivo::Nenhum)
        return;
    // Counted as it arrives: a server that never stops sending is cut at the limit.
    m_dados += m_resposta->read(m_limite + 1 - m_dados.size());
    if (m_dados.size() > m_limite)
        interromper(Motivo::Grande);
}

void VerificacaoAtualizacao::terminar()
{
    // The reply is taken into a local and m_resposta cleared before anything else, so that a
    // re-entrant interromper, lerDados or verificarTamanho returns early.
    QNetworkReply* resposta = m_resposta;
    if (!resposta)
        return;
    m_prazo.stop();
    m_resposta = nullptr;
    resposta->disconnect(this);
    // deleteLater() is used because this runs inside the reply's own signal. The reply stays
    // readable below until the event loop deletes it.
    resposta->deleteLater();
    if (m_motivo == Motivo::Nenhum) {
        // Bytes still buffered after the last readyRead are collected here, with the same
        // one-byte-over limit as in lerDados.
        m_dados += resposta->read(m_limite + 1 - m_dados.size());
        if (m_dados.size() > m_limite)
            m_motivo = Motivo::Grande;
    }

    ResultadoAtualizacao r;
    const QVariant status = resposta->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // The checks run in a fixed order: this object's own reasons first, then a non-200 HTTP
    // status, then a transport error. A 404 therefore reports its code rather than the generic
    // network text.
    if (m_motivo == Motivo::TempoEsgotado)
        r = erro(QStringLiteral("O servidor de atualizações não respondeu a tempo."));
    else if (m_motivo == Motivo::Grande)
        r = erro(QStringLiteral("O arquivo de controle de atualização é maior que %1 KiB.").arg(m_limite / 1024));
    else if (status.isValid() && status.toInt() != 200)
        r = erro(QStringLiteral("O servidor de atualizações respondeu com o código %1.").arg(status.toInt()));
    else if (resposta->error() != QNetworkReply::NoError)
        r = erro(QStringLiteral("Não foi possível consultar o servidor de atualizações:\r") + resposta->errorString());
    else
        r = AvaliarInfoAtualizacao(m_dados, m_versaoAtual);
    concluir(r);
}

void VerificacaoAtualizacao::concluir(const ResultadoAtualizacao& r)
{
    // m_ativa is cleared before the signal, so a slot connected to concluida can start another
    // check at once. The log line is written before the signal.
    m_ativa = false;
    m_dados.clear();
    RegistrarVerificacao(m_endereco, m_versaoAtual, r);
    Q_EMIT concluida(r);
}
