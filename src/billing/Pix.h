#pragma once
// Static Pix charge ("copia e cola", the Central Bank's BR Code): the receiver's key checked and normalised by
// its kind, and the payload text an installment's QR code carries. The settings live in fenlor.ini [Pix].
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

enum class TipoChavePix { Cpf, Cnpj, Email, Telefone, Aleatoria };

// "cpf", "cnpj", "email", "telefone", "aleatoria": the text kept in [Pix] TipoChave.
QString TextoTipoChavePix(TipoChavePix tipo);
// Nothing for a text that names no kind (case is ignored).
std::optional<TipoChavePix> TipoChavePixDeTexto(const QString& texto);
// "CPF", "CNPJ", "E-mail", "Telefone", "Chave aleatória", in the order of the enum.
QStringList LegendasTiposChavePix();

// Only the check digits: 11 (CPF) or 14 (CNPJ) digits, all-equal sequences refused.
bool CpfValido(const QString& digitos);
bool CnpjValido(const QString& digitos);

// A key as typed, normalised for its kind, or the reason it is refused (Portuguese, for the user).
struct ChavePix {
    QString chave;   // normalised: digits (CPF, CNPJ), lower case (e-mail, random key), "+55DDNNNNNNNNN" (phone)
    QString erro;    // empty when valid
    bool valida() const { return erro.isEmpty(); }
};
ChavePix ValidarChavePix(TipoChavePix tipo, const QString& digitada);

// What a static charge carries. `chave` must already be normalised (ValidarChavePix).
struct DadosPix {
    QString chave;
    QString recebedor;        // merchant name, cut to 25 plain ASCII characters
    QString cidade;           // merchant city, cut to 15
    qint64 centavos = 0;      // 0: the payer types the amount
    QString txid;             // up to 25 of A-Z a-z 0-9; empty gives "***"
};

// Accents removed and anything outside printable ASCII dropped, blanks collapsed, cut to `limite`.
// The payer's bank shows the merchant name and city reliably only as plain ASCII.
QString TextoPixAscii(const QString& texto, int limite);
// The charge's identifier from an installment's GUID: letters and digits only, at most 25.
QString TxidPix(const QString& guidCobranca);
// "80.00": the amount field, dot as decimal separator.
QString ValorPix(qint64 centavos);
// CRC16-CCITT (polynomial 0x1021, initial 0xFFFF, no reflection) as the BR Code's field 63 uses it.
quint16 Crc16Pix(const QByteArray& dados);

// The full payload with its CRC; empty when a field cannot be emitted (no key, name or city after cleaning,
// a negative amount, a key longer than the field allows).
QString PayloadPix(const DadosPix& dados);

// The [Pix] settings as stored; each call reads the file.
struct ConfiguracaoPix {
    QString chave, tipoChave, recebedor, cidade;
};
ConfiguracaoPix LerConfiguracaoPix();
// Raises ErroIni when the file cannot be written.
void GravarConfiguracaoPix(const ConfiguracaoPix& c);

// The charge of an installment from the [Pix] settings; empty when no valid key, name or city is configured
// (callers then print no QR code).
QString PixDaParcela(qint64 centavos, const QString& guidCobranca);
