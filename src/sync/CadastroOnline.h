#pragma once
// The online client sign-up: the invitation sent to a client (clipboard, WhatsApp, Telegram) and the ".cad"
// file the sign-up site gives back, a small JSON object read member by member, checked against the CLIENTE
// columns and inserted as a new client through the client record rules. No widgets.
#include <QDate>
#include <QHash>
#include <QString>
#include <functional>
#include <optional>
#include <span>

class TdmCliente;

// A .cad file is a few hundred bytes; anything larger is not one.
inline constexpr qint64 kTamanhoMaximoCadastro = 64 * 1024;

// A member of the sign-up document and the CLIENTE column it fills (nullptr: read, not stored), with the
// column's declared length.
struct CampoCadastroOnline {
    const char* membro;
    const char* coluna;
    int tamanho;
};
std::span<const CampoCadastroOnline> CamposCadastroOnline();

// One document read. Every member of the table is here, empty when the document lacks it: nothing is
// carried over from a document read before.
struct DocumentoCadastro {
    QHash<QString, QString> valores;   // member name -> text
    QDate dataNascimento;              // null when "datanascimento" is missing or empty
    QString valor(const char* membro) const { return valores.value(QLatin1String(membro)); }
};

struct LeituraCadastro {
    QString texto;   // the file's text
    QString erro;    // why the file was not read; empty when it was
};
// Text of a file's bytes: UTF-8 (a BOM dropped), or Windows-1252 when the bytes are not valid UTF-8.
QString TextoCadastro(const QByteArray& bytes);
// Reads a .cad file of at most kTamanhoMaximoCadastro bytes.
LeituraCadastro LerArquivoCadastro(const QString& arquivo);

// Declared length of a CLIENTE column; 0 (or no function) uses the table's own length.
using TamanhoColuna = std::function<int(const QString& coluna)>;

struct ResultadoCadastroOnline {
    std::optional<DocumentoCadastro> documento;
    QString erro;   // the user's message when the text was refused
};
// Parses a document: a JSON object whose members of the table are taken as text (numbers as their text,
// null as empty, ends trimmed); other members are ignored and a later member replaces an earlier one of the
// same name. Refused with a message: not JSON, not an object, a member that is an object or an array, a
// value longer than its column or holding a character the store cannot keep, a birth date that is not
// dd/mm/yyyy or yyyy-mm-dd, an invalid e-mail.
ResultadoCadastroOnline InterpretarCadastro(const QString& texto, const TamanhoColuna& tamanho = {});

// The three summary lines joined by "\r": the name; celular / whatsapp / email (those given); the district.
// An empty line shows as one blank.
QString ResumoCadastro(const DocumentoCadastro& documento);

// The question asked before a client whose name or CPF/CNPJ is already stored; empty when neither is.
QString PerguntaDuplicado(TdmCliente& dm, const DocumentoCadastro& documento);

// Appends the client through the rules of dm.tbCliente (new-client defaults, save checks) on a dataset of
// its own and saves it with ID_SERVER 1. The new ID, or nothing when a rule or the database refused it
// (the message has been shown).
std::optional<int> InserirClienteCadastro(TdmCliente& dm, const DocumentoCadastro& documento);

enum class ConfirmacaoCadastro { NaoCarregado, Recusado, Desistiu, Importado };
struct ResultadoConfirmacao {
    ConfirmacaoCadastro situacao = ConfirmacaoCadastro::NaoCarregado;
    int id = 0;   // the client inserted
};
// "Confirmar": the text is parsed again, the summary confirmed, a known name or CPF/CNPJ asked about
// (No by default), and the client inserted; every message goes through Msg().
ResultadoConfirmacao ConfirmarCadastro(TdmCliente& dm, const QString& texto, const TamanhoColuna& tamanho = {});

// --- the invitation

// The sign-up site (settings CadastroOnline/Site), its default when the setting is not an http(s) address.
QString EnderecoSiteCadastro();
// The clipboard and WhatsApp invitation, with the site's address on a line of its own.
QString ConviteCadastro(const QString& site);
// The Telegram invitation; the address travels apart, in the link's "url" key.
QString ConviteTelegram();
// A share address from a template such as "https://t.me/share/url?url=&text=": each key given gets its
// value percent-encoded (UTF-8, "\n" as %0A) in place of the template's, or added when the template lacks it.
QString LinkCompartilhar(const QString& modelo, const QList<std::pair<QString, QString>>& valores);
// The WhatsApp and Telegram links for the site, from the settings CadastroOnline/WhatsApp and /Telegram.
QString LinkWhatsApp(const QString& site);
QString LinkTelegram(const QString& site);
