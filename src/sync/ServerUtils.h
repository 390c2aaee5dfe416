#pragma once
// URL and parameter parsing, the error envelope, the authentication settings and the value conversions of
// the synchronisation documents.
#include "sync/SysTypes.h"

#include <QMetaType>
#include <QVariant>
#include <nlohmann/json.hpp>
#include <stdexcept>

using ordered_json = nlohmann::ordered_json;

// A failure of a synchronisation method: the request answers status 500 with this text as its body.
class ErroServidor : public std::runtime_error {
public:
    explicit ErroServidor(const QString& msg) : std::runtime_error(msg.toStdString()), mensagem(msg) {}
    QString mensagem;
};

class TServerUtils {
public:
    // Path segments of `Cmd` (the URI up to its first "?", its raw bytes read as ISO-8859-1, not yet
    // decoded), each percent-decoded and read as UTF-8.
    static TArguments ParseRESTURL(const QString& Cmd);
    // The first path segment of `URL` (not decoded), then the value of every "name=value" line of `Params`.
    static TArguments ParseWebFormsParams(const QStringList& Params, const QString& URL);
    static QString Result2JSON(const TResultErro& wsResult);

    // The decoded "name=value" fields of a form body (`corpo`, when `tipoConteudo` is form-urlencoded)
    // followed by those of the query string; escapes are read in the charset the content type names,
    // ISO-8859-1 when it names none.
    static QStringList ParametrosRequisicao(const QByteArray& consulta, const QByteArray& corpo,
                                            const QByteArray& tipoConteudo);
};

inline constexpr int kTamanhoMaximoParametro = 10000;

// Authentication of the listener. Off unless rede.ini [Sincronia] Autenticacao = 1; the user name and
// password come from the keys Usuario and Senha of that section.
class TServerParams {
public:
    QString UserName;
    QString Password;
    bool HasAuthentication = false;

    static TServerParams LerConfiguracao();
    // True when the request may go on: authentication off, or the Basic credentials match.
    bool Autorizado(const QByteArray& cabecalhoAuthorization) const;
};

// --- Values of the JSON documents

// A database value as text: numbers in decimal (decimal comma), dates dd/MM/yyyy, times HH:mm:ss,
// date-times as date, time or both.
QString TextoValorSaida(const QVariant& v);
// A flag as "1" (true text or a non-zero number) or "0".
QString TextoFlagSaida(const QVariant& v);
// A date as yyyy-MM-dd.
QString TextoDataSaida(const QVariant& v);

// A member's value as text: a string's content, a number in the regional form, anything else empty.
QString TextoDeMembro(const ordered_json& valor);
// Text converted to a column's type; raises ErroServidor "Valor inválido para o campo '%s'".
QVariant ConverterEntrada(const QString& texto, QMetaType tipo, const QString& campo);

// Compact JSON text (escapes quotes, backslashes and control characters) as a QString.
QString JsonParaTexto(const ordered_json& j);
// Parses a document that must be a JSON object; raises ErroServidor.
ordered_json TextoParaJsonObjeto(const QString& texto);
// Text of a lower-case lookup member that must be present; raises ErroServidor.
QString MembroObrigatorio(const ordered_json& doc, const char* nome);
