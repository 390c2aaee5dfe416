/*
 * Shared helpers of the sync server. They split a request's path or form parameters into
 * arguments, decode percent-escapes in the request's charset, and check the Basic authorization
 * header against the "rede" settings. They also convert values both ways between typed values and
 * the protocol's regional text: comma decimals, dd/MM/yyyy dates and day counts since 1899-12-30.
 * JSON documents are parsed and written here, with failures raised as ErroServidor.
 */
#include "sync/ServerUtils.h"
#include "common/Inifile.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTime>
#include <cmath>
#include <limits>

namespace {

// Value of one hex digit in either case; -1 for anything else, which makes decodificarPercentual
// keep the "%" as it is.
int valorHex(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Percent-escapes to bytes; a "%" not followed by two hex digits stays as it is.
QByteArray decodificarPercentual(const QByteArray& s, bool maisEspaco)
{
    QByteArray r;
    r.reserve(s.size());
    for (int i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '%' && i + 2 < s.size()) {
            const int a = valorHex(s[i + 1]), b = valorHex(s[i + 2]);
            if (a >= 0 && b >= 0) {
                r.append(char(a * 16 + b));
                i += 2;
                continue;
            }
        }
        // "+" means a space only in form fields; path segments keep it as "+".
        r.append(maisEspaco && c == '+' ? ' ' : c);
    }
    return r;
}

QString decodificarCharset(const QByteArray& bytes, const QByteArray& charset)
{
    // An empty charset, a Latin-1 one, or any name QStringDecoder does not know all give Latin-1
    // text, so decoding never fails.
    const QByteArray cs = charset.trimmed().toLower();
    if (cs.isEmpty() || cs == "iso-8859-1" || cs == "latin1" || cs == "iso8859-1")
        return QString::fromLatin1(bytes);
    if (cs == "utf-8" || cs == "utf8")
        return QString::fromUtf8(bytes);
    QStringDecoder dec(cs.constData());
    if (!dec.isValid())
        return QString::fromLatin1(bytes);
    return dec.decode(bytes);
}

QByteArray charsetDe(const QByteArray& tipoConteudo)
{
    // Scans the content type's ";" parts: 'text/plain; charset="UTF-8"' gives UTF-8, with the
    // quotes dropped and the case kept; decodificarCharset lowers it.
    for (const QByteArray& parte : tipoConteudo.split(';')) {
        const QByteArray p = parte.trimmed();
        if (p.toLower().startsWith("charset=")) {
            QByteArray v = p.mid(8).trimmed();
            if (v.size() >= 2 && v.startsWith('"') && v.endsWith('"'))
                v = v.mid(1, v.size() - 2);
            return v;
        }
    }
    return {};
}

void adicionarCampos(QStringList& r, const QByteArray& texto, const QByteArray& charset)
{
    // Each non-empty "&" field is kept whole as "name=value". It is decoded only after splitting,
    // so an escaped "%26" stays inside its field.
    for (const QByteArray& campo : texto.split('&')) {
        if (campo.isEmpty())
            continue;
        r << decodificarCharset(decodificarPercentual(campo, true), charset);
    }
}

QString numeroRegional(double d)
{
    // Whole values print without exponent, as the regional conversion writes them.
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e18)
        return QString::number(qint64(d));
    // Other values use 15 significant digits with a comma decimal: 2.5 gives "2,5", while 3.0 took
    // the branch above and gives "3". The 1e18 bound keeps that cast within qint64.
    QString s = QString::number(d, 'g', 15);
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    return s;
}

// Day zero of the day-count dates. A time read without a date is placed on this day, and
// TextoValorSaida shows such values as a time alone.
const QDate kDataZero(1899, 12, 30);

QDate lerData(const QString& s)
{
    // The first format giving a valid date wins; a text matching none gives a null date.
    for (const char* f : {"yyyy-MM-dd", "yyyy/MM/dd", "dd/MM/yyyy", "d/M/yyyy", "dd-MM-yyyy", "dd.MM.yyyy"}) {
        const QDate d = QDate::fromString(s, QLatin1String(f));
        if (d.isValid())
            return d;
    }
    return {};
}

QTime lerHora(const QString& s)
{
    for (const char* f : {"HH:mm:ss.zzz", "HH:mm:ss", "H:mm:ss", "HH:mm", "H:mm"}) {
        const QTime h = QTime::fromString(s, QLatin1String(f));
        if (h.isValid())
            return h;
    }
    return {};
}

bool lerNumeroRegional(const QString& s, double* d)
{
    // Only a comma is accepted as decimal mark, with an optional sign and exponent. "1,5", ",5"
    // and "1e3" pass; "1.5" and "1 000" do not. Overflowing exponents are refused by the isfinite
    // check after conversion.
    static const QRegularExpression re(QStringLiteral("^[+-]?(\\d+(,\\d*)?|,\\d+)([eE][+-]?\\d+)?$"));
    if (!re.match(s).hasMatch())
        return false;
    QString t = s;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    *d = t.toDouble(&ok);
    return ok && std::isfinite(*d);
}

// The text-to-date conversion: a date, a time, both, or failing those a number of days since 1899-12-30.
bool lerDataHora(const QString& texto, QDateTime* dt)
{
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return false;
    int sep = t.indexOf(QLatin1Char(' '));
    // A text with "T" right after a 10-character date is split there, as if at a space.
    if (sep < 0 && t.size() > 10 && t[10] == QLatin1Char('T'))
        sep = 10;
    if (sep > 0) {
        const QDate d = lerData(t.left(sep));
        const QTime h = lerHora(t.mid(sep + 1).trimmed());
        // A text with a separator must give both a valid date and a valid time. Otherwise it falls
        // to the day-count reading below, whose pattern refuses any space or "T".
        if (d.isValid() && h.isValid()) {
            *dt = QDateTime(d, h);
            return true;
        }
    } else {
        const QDate d = lerData(t);
        if (d.isValid()) {
            *dt = QDateTime(d, QTime(0, 0));
            return true;
        }
        const QTime h = lerHora(t);
        if (h.isValid()) {
            *dt = QDateTime(kDataZero, h);
            return true;
        }
    }
    double dias = 0;
    // Day counts beyond plus or minus 3,000,000 are refused.
    if (!lerNumeroRegional(t, &dias) || std::fabs(dias) > 3e6)
        return false;
    const double inteiro = std::floor(dias);
    // The fraction becomes milliseconds. "1,5" gives 1899-12-31 12:00; "-0,25" gives floor -1 and
    // fraction 0,75, so 1899-12-29 18:00.
    const qint64 ms = qRound64((dias - inteiro) * 86400000.0);
    *dt = QDateTime(kDataZero.addDays(qint64(inteiro)), QTime(0, 0)).addMSecs(ms);
    return dt->isValid();
}

bool iguaisTempoConstante(const QByteArray& a, const QByteArray& b)
{
    // Differences are OR-ed over the longer length with no early exit, so the loop runs the same
    // way wherever the first mismatch lies. A length difference alone makes diff nonzero.
    unsigned diff = unsigned(a.size() ^ b.size());
    const int n = std::max(a.size(), b.size());
    for (int i = 0; i < n; ++i)
        diff |= unsigned(uchar(i < a.size() ? a[i] : 0) ^ uchar(i < b.size() ? b[i] : 0));
    return diff == 0;
}

} // namespace

// ---------------------------------------------------------------- TServerUtils

TArguments TServerUtils::ParseRESTURL(const QString& Cmd)
{
    // The count of "/" in Cmd is the count of arguments, and everything up to the first "/" is
    // dropped. "/Metodo/a%20b" has two, giving "Metodo" and "a b". Escapes are decoded as UTF-8
    // bytes.
    const int n = Cmd.count(QLatin1Char('/'));
    QString resto = Cmd + QLatin1Char('/');
    resto.remove(0, resto.indexOf(QLatin1Char('/')) + 1);
    TArguments r;
    r.reserve(n);
    for (int i = 0; i < n; ++i) {
        const int p = resto.indexOf(QLatin1Char('/'));
        r << QString::fromUtf8(decodificarPercentual(resto.left(p).toLatin1(), false));
        resto.remove(0, p + 1);
    }
    return r;
}

TArguments TServerUtils::ParseWebFormsParams(const QStringList& Params, const QString& URL)
{
    TArguments r;
    r.reserve(Params.size() + 1);
    // The first argument is the path segment after the first "/": "/Metodo/x" gives "Metodo". Each
    // parameter then adds its value after the first "=", or the whole line when it has none, cut
    // to kTamanhoMaximoParametro characters.
    QString resto = URL + QLatin1Char('/');
    resto.remove(0, resto.indexOf(QLatin1Char('/')) + 1);
    r << resto.left(resto.indexOf(QLatin1Char('/')));
    for (const QString& linha : Params) {
        const int eq = linha.indexOf(QLatin1Char('='));
        r << (eq < 0 ? linha : linha.mid(eq + 1)).left(kTamanhoMaximoParametro);
    }
    return r;
}

QString TServerUtils::Result2JSON(const TResultErro& wsResult)
{
    ordered_json j;
    // STATUS is written as a JSON string holding the number, not as a JSON number.
    j["STATUS"] = std::to_string(wsResult.STATUS);
    j["MENSAGEM"] = wsResult.MENSAGEM.toStdString();
    return JsonParaTexto(j);
}

QStringList TServerUtils::ParametrosRequisicao(const QByteArray& consulta, const QByteArray& corpo,
                                               const QByteArray& tipoConteudo)
{
    QStringList r;
    const QByteArray charset = charsetDe(tipoConteudo);
    // Body fields count only for form-encoded bodies and come before the query's fields; both use
    // the content type's charset.
    if (tipoConteudo.trimmed().toLower().startsWith("application/x-www-form-urlencoded"))
        adicionarCampos(r, corpo, charset);
    adicionarCampos(r, consulta, charset);
    return r;
}

// ---------------------------------------------------------------- TServerParams

TServerParams TServerParams::LerConfiguracao()
{
    const QString rede = QStringLiteral("rede"), secao = QStringLiteral("Sincronia");
    TServerParams p;
    // Authentication is on only when the setting, trimmed, is exactly "1".
    p.HasAuthentication = LerIni(rede, secao, QStringLiteral("Autenticacao")).trimmed() == QLatin1String("1");
    p.UserName = LerIni(rede, secao, QStringLiteral("Usuario"));
    p.Password = LerIni(rede, secao, QStringLiteral("Senha"));
    return p;
}

bool TServerParams::Autorizado(const QByteArray& cabecalho) const
{
    if (!HasAuthentication)
        return true;
    // Switched on without a user name: nobody gets in (there are no built-in credentials).
    if (UserName.isEmpty())
        return false;
    const QByteArray h = cabecalho.trimmed();
    if (!h.toLower().startsWith("basic "))
        return false;
    // Malformed base64 refuses the header instead of decoding part of it. The user name ends at
    // the first ":", so the password may itself hold ":".
    const auto dec = QByteArray::fromBase64Encoding(h.mid(6).trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!dec)
        return false;
    const QByteArray cred = *dec;
    const int dp = cred.indexOf(':');
    if (dp < 0)
        return false;
    // Each credential matches either the UTF-8 or the Latin-1 bytes of the stored value, so
    // non-ASCII names match whichever of the two the client sent.
    const bool usuarioOk = iguaisTempoConstante(cred.left(dp), UserName.toUtf8())
                           || iguaisTempoConstante(cred.left(dp), UserName.toLatin1());
    const bool senhaOk = iguaisTempoConstante(cred.mid(dp + 1), Password.toUtf8())
                         || iguaisTempoConstante(cred.mid(dp + 1), Password.toLatin1());
    return usuarioOk && senhaOk;
}

// ---------------------------------------------------------------- values

QString TextoValorSaida(const QVariant& v)
{
    // Null gives an empty text and doubles use the comma form of numeroRegional. A date-time on
    // 1899-12-30 shows only its time, one at midnight only its date. Booleans give "True" or
    // "False".
    if (v.isNull())
        return QString();
    switch (v.metaType().id()) {
    case QMetaType::QString: return v.toString();
    case QMetaType::QByteArray: return QString::fromUtf8(v.toByteArray());
    case QMetaType::Double: case QMetaType::Float: return numeroRegional(v.toDouble());
    case QMetaType::QDate: return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QTime: return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        if (dt.date() == kDataZero)
            return dt.time().toString(QStringLiteral("HH:mm:ss"));
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(QStringLiteral("dd/MM/yyyy"));
        return dt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default: return v.toString();
    }
}

QString TextoFlagSaida(const QVariant& v)
{
    // Text is true when it is "true" in any case, or a nonzero number with comma decimals
    // accepted: "0,0" and "yes" give "0", "2" gives "1". Other non-bool types are true when their
    // numeric value is nonzero.
    bool verdade;
    const int t = v.metaType().id();
    if (t == QMetaType::QString || t == QMetaType::QByteArray) {
        const QString s = v.toString().trimmed();
        bool ok = false;
        const double n = QString(s).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        verdade = s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || (ok && n != 0);
    } else if (t == QMetaType::Bool) {
        verdade = v.toBool();
    } else {
        verdade = v.toDouble() != 0;
    }
    return verdade ? QStringLiteral("1") : QStringLiteral("0");
}

QString TextoDataSaida(const QVariant& v)
{
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().date().toString(QStringLiteral("yyyy-MM-dd"));
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    // Other values are read as text through lerDataHora; when that fails, the text comes back
    // unchanged rather than emptied.
    QDateTime dt;
    return lerDataHora(v.toString(), &dt) ? dt.date().toString(QStringLiteral("yyyy-MM-dd")) : v.toString();
}

QString TextoDeMembro(const ordered_json& valor)
{
    // Strings come back as they are, integers as plain digits and floats in the regional comma
    // form. Booleans, null, objects and arrays all give an empty text.
    switch (valor.type()) {
    case ordered_json::value_t::string: return QString::fromStdString(valor.get<std::string>());
    case ordered_json::value_t::number_integer: return QString::number(valor.get<qint64>());
    case ordered_json::value_t::number_unsigned: return QString::number(valor.get<quint64>());
    case ordered_json::value_t::number_float: return numeroRegional(valor.get<double>());
    default: return QString();   // true, false, null, objects and arrays
    }
}

QVariant ConverterEntrada(const QString& texto, QMetaType tipo, const QString& campo)
{
    // Every refused conversion raises ErroServidor naming the field.
    auto invalido = [&campo]() -> ErroServidor {
        return ErroServidor(QStringLiteral("Valor inválido para o campo '%1'").arg(campo));
    };
    const QString t = texto.trimmed();
    switch (tipo.id()) {
    // All these integer kinds accept only values in the signed 32-bit range and come back as int.
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Int: case QMetaType::UInt:
    case QMetaType::Long: case QMetaType::ULong: {
        bool ok = false;
        const qint64 n = t.toLongLong(&ok, 10);
        if (!ok || n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<qint32>::max())
            throw invalido();
        return QVariant(int(n));
    }
    case QMetaType::LongLong: case QMetaType::ULongLong: {
        bool ok = false;
        const qint64 n = t.toLongLong(&ok, 10);
        if (!ok)
            throw invalido();
        return QVariant(n);
    }
    case QMetaType::Double: case QMetaType::Float: {
        double d = 0;
        if (!lerNumeroRegional(t, &d))
            throw invalido();
        return QVariant(d);
    }
    // Dates and times go through lerDataHora, so day counts are accepted: "1,5" gives 1899-12-31
    // as a date and 12:00 as a time.
    case QMetaType::QDate: {
        QDateTime dt;
        if (!lerDataHora(t, &dt))
            throw invalido();
        return QVariant(dt.date());
    }
    case QMetaType::QTime: {
        QDateTime dt;
        if (!lerDataHora(t, &dt))
            throw invalido();
        return QVariant(dt.time());
    }
    case QMetaType::QDateTime: {
        QDateTime dt;
        if (!lerDataHora(t, &dt))
            throw invalido();
        return QVariant(dt);
    }
    default:
        // Other types take the text untrimmed.
        return QVariant(texto);
    }
}

QString JsonParaTexto(const ordered_json& j)
{
    // The output is compact, with no indentation. Non-ASCII is kept as UTF-8 rather than escaped,
    // and invalid UTF-8 is replaced with U+FFFD instead of throwing.
    return QString::fromStdString(j.dump(-1, ' ', false, ordered_json::error_handler_t::replace));
}

ordered_json TextoParaJsonObjeto(const QString& texto)
{
    ordered_json j;
    try {
        // The text reaches the parser as UTF-8; the parser's own message goes into the error.
        j = ordered_json::parse(texto.toStdString());
    } catch (const ordered_json::exception& e) {
        throw ErroServidor(QStringLiteral("JSON inválido: %1").arg(QString::fromStdString(e.what())));
    }
    if (!j.is_object())
        throw ErroServidor(QStringLiteral("O documento JSON não é um objeto."));
    return j;
}

QString MembroObrigatorio(const ordered_json& doc, const char* nome)
{
    const auto it = doc.find(nome);
    if (it == doc.end())
        throw ErroServidor(QStringLiteral("Membro \"%1\" ausente no documento JSON.").arg(QLatin1String(nome)));
    // A member that is present but boolean, null, an object or an array yields an empty text, not
    // an error.
    return TextoDeMembro(*it);
}
