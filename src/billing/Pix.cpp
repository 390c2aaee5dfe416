/*
 * Checks a receiver's Pix key by its kind and builds the static charge text from it.
 * ValidarChavePix sends the typed text to a validator for its kind, which returns either the
 * normalised key or a message for the user in ChavePix.erro. CpfValido and CnpjValido supply the
 * check-digit tests for documents. PayloadPix cleans name and city to ASCII, wraps each part with
 * campo into id-length-value fields and ends with a CRC over everything up to and including
 * "6304". PixDaParcela reads the [Pix] settings, checks the stored key again and builds the
 * payload, giving an empty string at any failed step.
 */
#include "billing/Pix.h"
#include "common/Inifile.h"

#include <QRegularExpression>
#include <algorithm>
#include <array>

namespace {

// Section read and written by LerConfiguracaoPix and GravarConfiguracaoPix.
const QString kSecaoPix = QStringLiteral("Pix");

constexpr int kMaxChave = 77;       // merchant account template: 99 minus the GUI subfield and the key's header
// Caps that PayloadPix and TxidPix apply to the cleaned name, city, txid and amount text.
constexpr int kMaxRecebedor = 25;
constexpr int kMaxCidade = 15;
constexpr int kMaxTxid = 25;
// A longer ValorPix result makes PayloadPix return empty; 13 characters hold up to
// "9999999999.99", that is 999999999999 cents.
constexpr int kMaxValor = 13;

// Ties each enum value to the text stored in the settings and to the caption shown on screen.
struct Tipo {
    TipoChavePix tipo;
    const char* texto;
    const char* legenda;
};
// Order must follow TipoChavePix: LegendasTiposChavePix fills the combo box from it, and
// TTelaEmpresa turns the combo index straight into the enum and back.
const std::array<Tipo, 5> kTipos{{{TipoChavePix::Cpf, "cpf", "CPF"},
                                  {TipoChavePix::Cnpj, "cnpj", "CNPJ"},
                                  {TipoChavePix::Email, "email", "E-mail"},
                                  {TipoChavePix::Telefone, "telefone", "Telefone"},
                                  {TipoChavePix::Aleatoria, "aleatoria", "Chave aleatória"}}};

// Area codes in use in Brazil.
constexpr std::array<int, 67> kDdds{11, 12, 13, 14, 15, 16, 17, 18, 19, 21, 22, 24, 27, 28, 31, 32, 33,
                                    34, 35, 37, 38, 41, 42, 43, 44, 45, 46, 47, 48, 49, 51, 53, 54, 55,
                                    61, 62, 63, 64, 65, 66, 67, 68, 69, 71, 73, 74, 75, 77, 79, 81, 82,
                                    83, 84, 85, 86, 87, 88, 89, 91, 92, 93, 94, 95, 96, 97, 98, 99};

// True only for a non-empty string of ASCII 0 to 9, so an empty string is not taken as all digits.
bool soDigitos(const QString& s)
{
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return !s.isEmpty();
}

// Counts the first character; a count equal to the length means every character repeats it, as in
// "11111111111". Needs a non-empty string; both callers check the length first.
bool todosIguais(const QString& s)
{
    return s.count(s.at(0)) == s.size();
}

// Numeric value of the ASCII digit at i; callers have already passed the string through soDigitos.
int digito(const QString& s, int i) { return s.at(i).unicode() - '0'; }

// Drops the separators people type in documents and phone numbers.
QString semSeparadores(const QString& s, const QString& separadores)
{
    QString r;
    for (QChar c : s)
        if (!separadores.contains(c))
            r += c;
    return r;
}

// Empty key plus the message, so valida() on the result is false.
ChavePix erro(const QString& texto) { return {QString(), texto}; }

// Shared path for CPF and CNPJ: separators are stripped, then non-digits, a wrong length and wrong
// check digits are refused in that order, so the user sees the first problem. For example
// "123.456.789-09" becomes "12345678909" before the checks.
ChavePix validarDocumento(const QString& digitada, int tamanho, const QString& nome, bool (*valido)(const QString&))
{
    const QString d = semSeparadores(digitada.trimmed(), QStringLiteral(".-/ "));
    if (!soDigitos(d))
        return erro(QStringLiteral("%1 inválido: use só números (pontos, barra e traço são aceitos).").arg(nome));
    if (d.size() != tamanho)
        return erro(QStringLiteral("%1 deve ter %2 dígitos.").arg(nome).arg(tamanho));
    if (!valido(d))
        return erro(QStringLiteral("%1 inválido: os dígitos verificadores não conferem.").arg(nome));
    return {d, {}};
}

ChavePix validarEmail(const QString& digitada)
{
    // The directory keeps e-mail keys in lower case.
    const QString e = digitada.trimmed().toLower();
    // Length is tested before the pattern, so an over-long address gets the length message even
    // when it is also malformed.
    if (e.size() > kMaxChave)
        return erro(QStringLiteral("E-mail longo demais para chave Pix (máximo %1 caracteres).").arg(kMaxChave));
    static const QRegularExpression re(QStringLiteral(
        "^[a-z0-9.!#$%&'*+/=?^_`{|}~-]+@[a-z0-9](?:[a-z0-9-]{0,61}[a-z0-9])?(?:\\.[a-z0-9](?:[a-z0-9-]{0,61}[a-z0-9])?)+$"));
    if (!re.match(e).hasMatch())
        return erro(QStringLiteral("E-mail inválido para chave Pix."));
    return {e, {}};
}

ChavePix validarTelefone(const QString& digitada)
{
    const QString t = digitada.trimmed();
    // This first pass only vets the characters: an optional leading + followed by digits and
    // separators.
    static const QRegularExpression permitidos(QStringLiteral("^\\+?[0-9 ()\\-.]+$"));
    if (!permitidos.match(t).hasMatch())
        return erro(QStringLiteral("Telefone inválido: use só números, espaços, parênteses, traço e o sinal +."));
    QString d = semSeparadores(t, QStringLiteral("+ ()-."));
    // A leading + must be followed by 55, which is dropped. Without +, 13 digits starting with 55
    // are taken as the country code, and 12 digits starting with 0 as a trunk prefix. For example
    // "+55 (11) 98765-4321" becomes "11987654321".
    if (t.startsWith(QLatin1Char('+'))) {
        if (!d.startsWith(QLatin1String("55")))
            return erro(QStringLiteral("A chave telefone deve ser um celular do Brasil (+55)."));
        d.remove(0, 2);
    } else if (d.size() == 13 && d.startsWith(QLatin1String("55"))) {
        d.remove(0, 2);
    } else if (d.size() == 12 && d.startsWith(QLatin1Char('0'))) {
        d.remove(0, 1);   // trunk prefix typed before the area code
    }
    // After the prefixes are removed, only area code plus nine digits is accepted.
    if (d.size() != 11)
        return erro(QStringLiteral("Telefone deve ter DDD e 9 dígitos, ex.: (11) 98765-4321."));
    // The first two digits must appear in kDdds, and the third must be 9.
    const int ddd = d.left(2).toInt();
    if (std::find(kDdds.begin(), kDdds.end(), ddd) == kDdds.end())
        return erro(QStringLiteral("DDD %1 não existe.").arg(d.left(2)));
    if (d.at(2) != QLatin1Char('9'))
        return erro(QStringLiteral("A chave telefone deve ser um celular (número começando com 9)."));
    // Stored with +55 in front of the 11 digits, whichever form was typed.
    return {QStringLiteral("+55") + d, {}};
}

// Lower-cases first, so upper-case input passes. Then it accepts only the 36-character hyphenated
// form whose third group starts with 4 and whose fourth group starts with 8, 9, a or b.
ChavePix validarAleatoria(const QString& digitada)
{
    const QString k = digitada.trimmed().toLower();
    static const QRegularExpression re(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
    if (!re.match(k).hasMatch())
        return erro(QStringLiteral("Chave aleatória inválida: copie o código de 36 caracteres que o banco informou "
                                   "(ex.: 123e4567-e89b-42d3-a456-426614174000)."));
    return {k, {}};
}

// One TLV field: id, two-digit length, value. Empty when the value does not fit.
QString campo(const char* id, const QString& valor)
{
    // A length over 99 cannot be written in two digits, so the field comes back empty. For example
    // campo("58", "BR") gives "5802BR".
    if (valor.size() > 99)
        return {};
    return QLatin1String(id) + QStringLiteral("%1").arg(valor.size(), 2, 10, QLatin1Char('0')) + valor;
}

} // namespace

// Empty for a value that kTipos does not list.
QString TextoTipoChavePix(TipoChavePix tipo)
{
    for (const Tipo& t : kTipos)
        if (t.tipo == tipo)
            return QLatin1String(t.texto);
    return {};
}

// Trims the text and compares it with each stored text ignoring case, so " CPF " gives Cpf.
std::optional<TipoChavePix> TipoChavePixDeTexto(const QString& texto)
{
    for (const Tipo& t : kTipos)
        if (texto.trimmed().compare(QLatin1String(t.texto), Qt::CaseInsensitive) == 0)
            return t.tipo;
    return std::nullopt;
}

QStringList LegendasTiposChavePix()
{
    QStringList r;
    for (const Tipo& t : kTipos)
        r << QString::fromUtf8(t.legenda);
    return r;
}

// Two mod-11 check digits. For the digit at position n, the first n digits are weighted n+1 down
// to 2, the sum times 10 mod 11 is the digit, and 10 counts as 0. For 12345678909 the sum 210
// gives 0 for the tenth digit and the sum 255 gives 9 for the eleventh.
bool CpfValido(const QString& d)
{
    if (d.size() != 11 || !soDigitos(d) || todosIguais(d))
        return false;
    for (int n = 9; n <= 10; ++n) {
        int soma = 0;
        for (int i = 0; i < n; ++i)
            soma += digito(d, i) * (n + 1 - i);
        const int resto = soma * 10 % 11;
        if ((resto == 10 ? 0 : resto) != digito(d, n))
            return false;
    }
    return true;
}

bool CnpjValido(const QString& d)
{
    if (d.size() != 14 || !soDigitos(d) || todosIguais(d))
        return false;
    // Weights for the second check digit; the first check digit starts one place later, at the 5.
    static const int pesos[] = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    for (int n = 12; n <= 13; ++n) {
        int soma = 0;
        // The first digit's weights are the second's without its leading 6.
        for (int i = 0; i < n; ++i)
            soma += digito(d, i) * pesos[i + 13 - n];
        // A remainder of 0 or 1 gives digit 0; otherwise the digit is 11 minus the remainder.
        const int resto = soma % 11;
        if ((resto < 2 ? 0 : 11 - resto) != digito(d, n))
            return false;
    }
    return true;
}

// Blank input gets its own message before dispatch. The final return is reached only for a value
// outside the enumerators.
ChavePix ValidarChavePix(TipoChavePix tipo, const QString& digitada)
{
    if (digitada.trimmed().isEmpty())
        return erro(QStringLiteral("Informe a chave Pix."));
    switch (tipo) {
    case TipoChavePix::Cpf: return validarDocumento(digitada, 11, QStringLiteral("CPF"), &CpfValido);
    case TipoChavePix::Cnpj: return validarDocumento(digitada, 14, QStringLiteral("CNPJ"), &CnpjValido);
    case TipoChavePix::Email: return validarEmail(digitada);
    case TipoChavePix::Telefone: return validarTelefone(digitada);
    case TipoChavePix::Aleatoria: return validarAleatoria(digitada);
    }
    return erro(QStringLiteral("Tipo de chave Pix desconhecido."));
}

QString TextoPixAscii(const QString& texto, int limite)
{
    // Compatibility decomposition also turns "º", "ª" and the non-breaking space into plain characters.
    const QString decomposto = texto.normalized(QString::NormalizationForm_KD);
    QString r;
    r.reserve(decomposto.size());
    // Every kind of blank becomes a space, and other characters are kept only when they are
    // printable ASCII. The combining accents that KD split off are therefore dropped: "São Paulo"
    // becomes "Sao Paulo".
    for (QChar c : decomposto) {
        if (c.isSpace())
            r += QLatin1Char(' ');
        else if (c.unicode() > 0x20 && c.unicode() < 0x7F)
            r += c;
    }
    // Blanks are collapsed before the cut so the limit counts visible text; the result is trimmed
    // again because the cut may end on a space.
    return r.simplified().left(limite).trimmed();
}

// Keeps only ASCII letters and digits, then the first 25. A hyphenated GUID loses its hyphens and
// keeps 25 of its 32 hex digits.
QString TxidPix(const QString& guidCobranca)
{
    QString r;
    for (QChar c : guidCobranca)
        if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            || (c >= QLatin1Char('0') && c <= QLatin1Char('9')))
            r += c;
    return r.left(kMaxTxid);
}

QString ValorPix(qint64 centavos)
{
    // Whole units by integer division, cents zero-padded from the remainder: 8000 gives "80.00", 5
    // gives "0.05".
    return QStringLiteral("%1.%2").arg(centavos / 100).arg(centavos % 100, 2, 10, QLatin1Char('0'));
}

quint16 Crc16Pix(const QByteArray& dados)
{
    // Each byte goes into the high byte, most significant bit first. Eight shifts follow, XOR-ing
    // the polynomial whenever a set top bit is shifted out.
    quint16 crc = 0xFFFF;
    for (char ch : dados) {
        crc ^= quint16(quint8(ch)) << 8;
        for (int i = 0; i < 8; ++i)
            crc = (crc & 0x8000) ? quint16((crc << 1) ^ 0x1021) : quint16(crc << 1);
    }
    return crc;
}

QString PayloadPix(const DadosPix& d)
{
    const QString recebedor = TextoPixAscii(d.recebedor, kMaxRecebedor);
    const QString cidade = TextoPixAscii(d.cidade, kMaxCidade);
    // Name and city are tested after cleaning, so one made only of non-ASCII characters counts as
    // missing.
    if (d.chave.isEmpty() || d.chave.size() > kMaxChave || recebedor.isEmpty() || cidade.isEmpty() || d.centavos < 0)
        return {};
    QString txid = TxidPix(d.txid);
    if (txid.isEmpty())
        txid = QStringLiteral("***");

    // Fields are emitted in ascending id order, with field 62 holding the txid in its subfield 05.
    QString p = campo("00", QStringLiteral("01"));
    // The 77-character key cap keeps this nested value within 99: 18 characters for the "00"
    // subfield plus 4 for the key's own id and length.
    p += campo("26", campo("00", QStringLiteral("br.gov.bcb.pix")) + campo("01", d.chave));
    p += campo("52", QStringLiteral("0000"));
    p += campo("53", QStringLiteral("986"));
    if (d.centavos > 0) {
        const QString valor = ValorPix(d.centavos);
        if (valor.size() > kMaxValor)
            return {};
        p += campo("54", valor);
    }
    p += campo("58", QStringLiteral("BR"));
    p += campo("59", recebedor);
    p += campo("60", cidade);
    p += campo("62", campo("05", txid));
    // The CRC's own id and length are part of the checksummed text, so they are appended before
    // computing it.
    p += QStringLiteral("6304");
    // Four upper-case hex digits, zero-padded: a CRC of 0xA3 is written "00A3".
    return p + QStringLiteral("%1").arg(Crc16Pix(p.toLatin1()), 4, 16, QLatin1Char('0')).toUpper();
}

ConfiguracaoPix LerConfiguracaoPix()
{
    // Four separate LerIni reads; nothing is cached between calls.
    return {LerIni(kFenlor, kSecaoPix, QStringLiteral("Chave")), LerIni(kFenlor, kSecaoPix, QStringLiteral("TipoChave")),
            LerIni(kFenlor, kSecaoPix, QStringLiteral("Recebedor")), LerIni(kFenlor, kSecaoPix, QStringLiteral("Cidade"))};
}

void GravarConfiguracaoPix(const ConfiguracaoPix& c)
{
    GravarIni(kFenlor, kSecaoPix, QStringLiteral("TipoChave"), c.tipoChave);
    GravarIni(kFenlor, kSecaoPix, QStringLiteral("Chave"), c.chave);
    GravarIni(kFenlor, kSecaoPix, QStringLiteral("Recebedor"), c.recebedor);
    GravarIni(kFenlor, kSecaoPix, QStringLiteral("Cidade"), c.cidade);
}

QString PixDaParcela(qint64 centavos, const QString& guidCobranca)
{
    const ConfiguracaoPix c = LerConfiguracaoPix();
    const std::optional<TipoChavePix> tipo = TipoChavePixDeTexto(c.tipoChave);
    // A missing or unrecognised TipoChave means no charge at all.
    if (!tipo)
        return {};
    // A hand-edited file may hold a key in any typed form: it is checked and normalised again.
    const ChavePix chave = ValidarChavePix(*tipo, c.chave);
    if (!chave.valida())
        return {};
    return PayloadPix({chave.chave, c.recebedor, c.cidade, centavos, guidCobranca});
}
