/*
 * Turns a JSON file from the online registration site into a new client. LerArquivoCadastro reads
 * the file under a size limit and TextoCadastro decodes it; InterpretarCadastro parses it and
 * checks each member against kCampos, giving a DocumentoCadastro or an error text.
 * ConfirmarCadastro is the whole flow: it parses, asks for confirmation over a summary, warns
 * about a client with the same name or CPF/CNPJ digits, and inserts through
 * InserirClienteCadastro, reporting the outcome in ResultadoConfirmacao. The rest builds the
 * invitation texts and the WhatsApp and Telegram share links from configured addresses.
 */
#include "sync/CadastroOnline.h"
#include "clients/Cadastro.h"
#include "clients/ExportacaoClientes.h"
#include "common/Configuracoes.h"
#include "common/FuncoesTexto.h"
#include "common/Inifile.h"
#include "common/Mensagens.h"
#include "data/Conexao.h"
#include "data/DataSet.h"
#include "data/Regras.h"
#include "data/TdmCliente.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QUrl>

#include <nlohmann/json.hpp>

namespace {

// Lengths as CLIENTE declares them (data/Esquema.cpp); the window passes the store's own.
const CampoCadastroOnline kCampos[] = {
    {"nome", "NOME", 50},
    {"celular", "CELULAR", 20},
    {"whatsapp", "REDESOCIAL2", 100},
    {"telefone", "TELEFONE", 20},
    {"telefonetrabalho", "TELEFONETRABALHO", 20},
    {"email", "EMAIL", 150},
    {"cep", "CEP", 10},
    {"endereco", "ENDERECO", 50},
    {"endnumero", "ENDNUMERO", 40},
    {"endcomplemento", "ENDCOMPLEMENTO", 50},
    {"bairro", "BAIRRO", 50},
    {"cidade", "CIDADE", 60},
    {"uf", "UF", 5},
    {"sexo", "SEXO", 1},
    {"datanascimento", "DATANASCIMENTO", 0},
    {"cpfcnpj", "CPFCNPJ", 20},
    {"redesocial", "REDESOCIAL1", 100},
    {"observacoes", "OBSERVACOES", 250},
    {"estadocivil", nullptr, 0},
    {"escolaridade", nullptr, 0},
};

// The settings section whose Site, WhatsApp and Telegram keys enderecoConfig reads.
const QString kSecao = QStringLiteral("CadastroOnline");
// Captions with their & shortcut letter; perguntar places them as buttons 0 and 1.
const QString kSim = QStringLiteral("&Sim");
const QString kNao = QStringLiteral("&Não");

const CampoCadastroOnline* campo(const std::string& membro)
{
    // Exact, case-sensitive match on the JSON member name; an unknown member gives null and the
    // caller skips it.
    for (const CampoCadastroOnline& c : kCampos)
        if (membro == c.membro)
            return &c;
    return nullptr;
}

QString tipoJson(const nlohmann::json& v)
{
    switch (v.type()) {
    case nlohmann::json::value_t::array: return QStringLiteral("uma lista");
    case nlohmann::json::value_t::string: return QStringLiteral("um texto");
    case nlohmann::json::value_t::boolean: return QStringLiteral("um valor lógico");
    case nlohmann::json::value_t::null: return QStringLiteral("um valor nulo");
    case nlohmann::json::value_t::object: return QStringLiteral("um objeto");
    // Every numeric JSON kind reaches the default case.
    default: return QStringLiteral("um número");
    }
}

// Line and column (1-based, in characters) of a byte offset of the UTF-8 text, for the parse error.
std::pair<int, int> posicao(const std::string& s, std::size_t byte)
{
    int linha = 1, coluna = 1;
    for (std::size_t i = 0; i < s.size() && i + 1 < byte; ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c == '\n') {
            ++linha;
            coluna = 1;
        } else if ((c & 0xC0) != 0x80) {
            ++coluna;
        }
    }
    return {linha, coluna};
}

// Birth date: dd/mm/yyyy (day and month of one or two digits) or yyyy-mm-dd.
std::optional<QDate> dataNascimento(const QString& t)
{
    static const QRegularExpression br(QStringLiteral(R"(^(\d{1,2})/(\d{1,2})/(\d{4})$)"));
    static const QRegularExpression iso(QStringLiteral(R"(^(\d{4})-(\d{2})-(\d{2})$)"));
    QDate d;
    // "5/3/1990" gives 5 March 1990; the ISO form needs a two-digit month and day.
    if (const QRegularExpressionMatch m = br.match(t); m.hasMatch())
        d = QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    else if (const QRegularExpressionMatch m = iso.match(t); m.hasMatch())
        d = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // Impossible dates such as 31/02/2000 match a pattern but make an invalid QDate, and are
    // refused here.
    if (!d.isValid())
        return std::nullopt;
    return d;
}

// The store keeps ISO8859_1 text: anything else would fail inside the database with a cryptic message.
QString caractereRecusado(const QString& v)
{
    for (qsizetype i = 0; i < v.size(); ++i) {
        const char16_t u = v[i].unicode();
        // Accepted are code units up to 0xFF, apart from controls other than tab, LF and CR. The
        // first refused one is returned for the message: a control as "U+001B", anything else as
        // itself, with its low surrogate when it starts a pair. An empty result means every
        // character passes.
        if (u > 0xFF || (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r'))
            return u < 0x20 ? QStringLiteral("U+%1").arg(int(u), 4, 16, QLatin1Char('0')).toUpper()
                            : v.mid(i, v[i].isHighSurrogate() ? 2 : 1);
    }
    return QString();
}

bool enderecoWeb(const QString& s)
{
    const QUrl u(s);
    // A relative or host-less text, or any other scheme, is not taken as an address.
    return u.isValid() && !u.host().isEmpty()
           && (u.scheme() == QLatin1String("https") || u.scheme() == QLatin1String("http"));
}

// A settings address, or its default when the stored one is not an http(s) address.
QString enderecoConfig(const char* chave)
{
    const QString v = LerIniPadrao(kFenlor, kSecao, QLatin1String(chave)).trimmed();
    if (enderecoWeb(v))
        return v;
    const ChaveConfig* c = BuscaChaveConfig(kFenlor, kSecao, QLatin1String(chave));
    // Empty when the key has no entry in the configuration table.
    return c ? QString::fromUtf8(c->padrao) : QString();
}

// A Yes/No box; true for Yes.
bool perguntar(TipoMensagem tipo, const QString& titulo, const QString& texto, bool naoPadrao)
{
    // naoPadrao makes Não the default button; only Sim, button 0, returns true.
    return Msg().mostrar({tipo, titulo, texto, {kSim, kNao}, naoPadrao ? 1 : 0}) == 0;
}

} // namespace

std::span<const CampoCadastroOnline> CamposCadastroOnline() { return kCampos; }

QString TextoCadastro(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    // Valid UTF-8 is taken as is; a single invalid sequence makes the whole file be read as
    // Windows-1252 instead.
    QString t = utf8(bytes);
    if (utf8.hasError())
        t = DeWindows1252(bytes);
    // A byte order mark still at the start is dropped, so the parser sees the opening brace first.
    if (t.startsWith(QChar(0xFEFF)))
        t.remove(0, 1);
    return t;
}

LeituraCadastro LerArquivoCadastro(const QString& arquivo)
{
    LeituraCadastro r;
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) {
        r.erro = QStringLiteral("Não foi possível abrir o arquivo:\r%1\r\r%2").arg(arquivo, f.errorString());
        return r;
    }
    // One byte past the limit tells a file that is too large without reading all of it.
    const QByteArray bytes = f.read(kTamanhoMaximoCadastro + 1);
    if (bytes.size() > kTamanhoMaximoCadastro) {
        r.erro = QStringLiteral("O arquivo é grande demais para um cadastro (mais de %1 KB):\r%2\r\r"
                                "Verifique se é o arquivo gerado pelo site de cadastro.")
                     .arg(kTamanhoMaximoCadastro / 1024)
                     .arg(arquivo);
        return r;
    }
    r.texto = TextoCadastro(bytes);
    return r;
}

ResultadoCadastroOnline InterpretarCadastro(const QString& texto, const TamanhoColuna& tamanho)
{
    ResultadoCadastroOnline r;
    const QByteArray utf8 = texto.toUtf8();
    // Measured in UTF-8 bytes, the unit of the file limit, so pasted text and a read file meet the
    // same limit.
    if (utf8.size() > kTamanhoMaximoCadastro) {
        r.erro = QStringLiteral("O texto é grande demais para um cadastro (mais de %1 KB).").arg(kTamanhoMaximoCadastro / 1024);
        return r;
    }
    if (texto.trimmed().isEmpty()) {
        r.erro = QStringLiteral("O arquivo de cadastro está vazio.");
        return r;
    }
    const std::string s(utf8.constData(), std::size_t(utf8.size()));
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(s);
    } catch (const nlohmann::json::parse_error& e) {
        const auto [linha, coluna] = posicao(s, e.byte);
        r.erro = QStringLiteral("O arquivo não está no formato de cadastro (JSON inválido na linha %1, coluna %2).\r\r"
                                "Verifique se é o arquivo gerado pelo site de cadastro.")
                     .arg(linha)
                     .arg(coluna);
        return r;
    }
    // Valid JSON that is not an object, such as an array or a bare string, is refused with its
    // kind named.
    if (!j.is_object()) {
        r.erro = QStringLiteral("O arquivo não contém um cadastro: esperado um objeto JSON ({ ... }), encontrado %1.").arg(tipoJson(j));
        return r;
    }

    DocumentoCadastro d;
    // Every known member starts empty, so a member missing from the file reads as empty later,
    // e.g. in ResumoCadastro and on insert.
    for (const CampoCadastroOnline& c : kCampos)
        d.valores.insert(QLatin1String(c.membro), QString());
    for (auto it = j.begin(); it != j.end(); ++it) {
        const CampoCadastroOnline* c = campo(it.key());
        if (!c)
            continue;
        const QString membro = QLatin1String(c->membro);
        const nlohmann::json& v = it.value();
        QString valor;
        // Numbers and booleans keep their JSON text, e.g. 12345 becomes "12345" and true "true";
        // null stays empty; arrays and objects end the parse with an error.
        if (v.is_string())
            valor = QString::fromStdString(v.get<std::string>());
        else if (v.is_number() || v.is_boolean())
            valor = QString::fromStdString(v.dump());
        else if (!v.is_null()) {
            r.erro = QStringLiteral("O campo \"%1\" do cadastro deveria ser um texto, mas é %2.").arg(membro, tipoJson(v));
            return r;
        }
        valor = valor.trimmed();
        // Members without a column (estadocivil, escolaridade) are kept in valores with no checks
        // and are never stored.
        if (!c->coluna) {
            d.valores[membro] = valor;
            continue;
        }
        const QString coluna = QLatin1String(c->coluna);
        // The date skips the character and length checks; its text is kept as sent, next to the
        // parsed date.
        if (membro == QLatin1String("datanascimento")) {
            if (valor.isEmpty()) {
                d.dataNascimento = QDate();
            } else if (const std::optional<QDate> data = dataNascimento(valor)) {
                d.dataNascimento = *data;
            } else {
                r.erro = QStringLiteral("Data de nascimento inválida: \"%1\".\rUse o formato dd/mm/aaaa ou aaaa-mm-dd.").arg(valor);
                return r;
            }
            d.valores[membro] = valor;
            continue;
        }
        // The client form's radio buttons store one letter; the site may send the word.
        if (membro == QLatin1String("sexo")) {
            if (valor.compare(QLatin1String("Masculino"), Qt::CaseInsensitive) == 0)
                valor = QStringLiteral("M");
            else if (valor.compare(QLatin1String("Feminino"), Qt::CaseInsensitive) == 0)
                valor = QStringLiteral("F");
            else if (valor.size() == 1)
                valor = valor.toUpper();
        }
        // After this check every character is one UTF-16 unit, so valor.size() below counts
        // characters.
        const QString ruim = caractereRecusado(valor);
        if (!ruim.isEmpty()) {
            r.erro = QStringLiteral("O campo \"%1\" (%2) contém o caractere \"%3\", que o banco de dados não aceita.").arg(membro, coluna, ruim);
            return r;
        }
        // The caller's column size comes first; when it is absent or gives 0, the length in
        // kCampos applies, and a maximum of 0 means no limit. E.g. "uf" as "São Paulo" has 9
        // characters against the table's 5 and is refused.
        int maximo = tamanho ? tamanho(coluna) : 0;
        if (maximo <= 0)
            maximo = c->tamanho;
        if (maximo > 0 && valor.size() > maximo) {
            r.erro = QStringLiteral("O campo \"%1\" (%2) tem %3 caracteres; o máximo é %4.")
                         .arg(membro, coluna)
                         .arg(valor.size())
                         .arg(maximo);
            return r;
        }
        d.valores[membro] = valor;
    }
    // Checked after all members, so a missing email is passed to ValidaEmail as an empty text.
    if (!ValidaEmail(d.valor("email"))) {
        r.erro = QStringLiteral("E-mail do cliente INCORRETO!\r\r\"%1\"").arg(d.valor("email"));
        return r;
    }
    r.documento = std::move(d);
    return r;
}

QString ResumoCadastro(const DocumentoCadastro& d)
{
    QStringList contato;
    for (const char* m : {"celular", "whatsapp", "email"})
        if (!d.valor(m).isEmpty())
            contato << d.valor(m);
    // An empty contact or neighbourhood line becomes one space, so the summary keeps three lines
    // separated by '\r'.
    const auto linha = [](const QString& t) { return t.isEmpty() ? QStringLiteral(" ") : t; };
    return d.valor("nome") + QLatin1Char('\r') + linha(contato.join(QStringLiteral(" / "))) + QLatin1Char('\r') + linha(d.valor("bairro"));
}

QString PerguntaDuplicado(TdmCliente& dm, const DocumentoCadastro& d)
{
    Conexao& c = *dm.zcFirebird;
    QStringList achados;
    const QString nome = d.valor("nome");
    if (!nome.isEmpty()) {
        // Stored names are trimmed and compared without case; the document's name was trimmed in
        // InterpretarCadastro. Only the first match is reported.
        QSqlQuery q = c.Consultar(QStringLiteral("SELECT FIRST 1 NOME, CODIGO FROM cliente WHERE UPPER(TRIM(NOME)) = UPPER(CAST(:nome AS VARCHAR(250)))"),
                                  {{QStringLiteral("nome"), nome}});
        if (q.next())
            achados << QStringLiteral("Nome: %1 (código %2)").arg(q.value(0).toString().trimmed(), q.value(1).toString());
    }
    // Compared by its digits: the file and the store may punctuate the number differently.
    const QString digitos = LimpaNumero(d.valor("cpfcnpj")).remove(QLatin1Char(' ')).remove(QLatin1Char(','));
    // Searched only when more than 10 characters are left, e.g. an 11-digit CPF or a 14-digit
    // CNPJ; the stored column is stripped of dots, dashes, slashes, spaces and commas before
    // comparing.
    if (digitos.size() > 10) {
        QSqlQuery q = c.Consultar(
            QStringLiteral("SELECT FIRST 1 NOME, CPFCNPJ FROM cliente WHERE REPLACE(REPLACE(REPLACE(REPLACE(REPLACE("
                           "CPFCNPJ, '.', ''), '-', ''), '/', ''), ' ', ''), ',', '') = :cpf"),
            {{QStringLiteral("cpf"), digitos}});
        if (q.next())
            achados << QStringLiteral("CPF/CNPJ: %1 (%2)").arg(q.value(1).toString().trimmed(), q.value(0).toString().trimmed());
    }
    // Empty means no duplicate; otherwise the text lists each match and ends with the import
    // question.
    if (achados.isEmpty())
        return QString();
    return QStringLiteral("Já existe no banco de dados um cliente com os mesmos dados:\r") + achados.join(QLatin1Char('\r'))
           + QStringLiteral("\r\rDeseja importar este registro assim mesmo?");
}

std::optional<int> InserirClienteCadastro(TdmCliente& dm, const DocumentoCadastro& d)
{
    // The client rules on a dataset of our own (the shared client row the screens show is left alone), for
    // a client the user chose to import.
    static const OpcoesGravacao kUsuario = OpcoesGravacao::Usuario();
    DataSet novo(dm.zcFirebird.get(), QStringLiteral("cadastroOnline"));
    // The condition matches no row, so Open gives the columns and an empty set for Append.
    novo.setSQL(QStringLiteral("SELECT * FROM cliente WHERE 1 = 0"));
    InstalarRegrasCliente(novo, &kUsuario);
    try {
        novo.Open();
        novo.Append();   // new-client rules: ID, CODIGO, defaults, GUID_CLIENTE
        for (const CampoCadastroOnline& c : kCampos) {
            if (!c.coluna)
                continue;
            Campo f = novo.FieldByName(QLatin1String(c.coluna));
            if (QLatin1String(c.membro) == QLatin1String("datanascimento")) {
                // An invalid or empty date clears the column rather than storing a text.
                if (d.dataNascimento.isValid())
                    f.setValue(d.dataNascimento);
                else
                    f.clear();
            } else {
                // Other columns get the document's text, empty for members the file did not send.
                f.setValue(d.valor(c.membro));
            }
        }
        AjustarIdServer(novo);
        novo.Post();   // save rules: empty name refused, NOMESEMACENTO, UPDATED, VIP
        // Read after Post, from the row the Append rules filled.
        return novo.FieldByName(QStringLiteral("ID")).asInteger();
    } catch (const Abortar&) {
        // A rule refused it after showing its message.
    } catch (const ErroBanco& e) {
        Msg().erro(e.mensagem);
    } catch (const ErroIni& e) {
        // The automatic client code could not be written back.
        Msg().erro(e.mensagem);
    }
    // Any of the three failures gives no ID, and ConfirmarCadastro then reports Recusado.
    return std::nullopt;
}

ResultadoConfirmacao ConfirmarCadastro(TdmCliente& dm, const QString& texto, const TamanhoColuna& tamanho)
{
    ResultadoConfirmacao r;
    // Nothing loaded: only a notice, and r keeps its default situation.
    if (texto.trimmed().isEmpty()) {
        Msg().notificar(QStringLiteral("Arquivo não carregado!"));
        return r;
    }
    const ResultadoCadastroOnline lido = InterpretarCadastro(texto, tamanho);
    if (!lido.documento) {
        Msg().erro(lido.erro);
        r.situacao = ConfirmacaoCadastro::Recusado;
        return r;
    }
    const DocumentoCadastro& d = *lido.documento;
    // From here a user's refusal before the insert reports Desistiu; failures set Recusado.
    r.situacao = ConfirmacaoCadastro::Desistiu;
    if (!perguntar(TipoMensagem::Confirmacao, QString(), QStringLiteral("Confirma a importação deste registro?\r") + ResumoCadastro(d), false))
        return r;
    try {
        const QString duplicado = PerguntaDuplicado(dm, d);
        // The warning defaults to Não, so accepting the default keeps the duplicate out.
        if (!duplicado.isEmpty() && !perguntar(TipoMensagem::Aviso, QStringLiteral("Confirmar"), duplicado, true))
            return r;
    } catch (const ErroBanco& e) {
        // A query failure in the duplicate check stops the import before anything is written.
        Msg().erro(e.mensagem);
        r.situacao = ConfirmacaoCadastro::Recusado;
        return r;
    }
    const std::optional<int> id = InserirClienteCadastro(dm, d);
    if (!id) {
        r.situacao = ConfirmacaoCadastro::Recusado;
        return r;
    }
    r.situacao = ConfirmacaoCadastro::Importado;
    r.id = *id;
    Msg().informacao(QStringLiteral("Dados importados!"));
    return r;
}

// ---------------------------------------------------------------- invitation

QString EnderecoSiteCadastro() { return enderecoConfig("Site"); }

QString ConviteCadastro(const QString& site)
{
    // The site sits on its own line between the request and the thanks.
    return QStringLiteral("Por favor, preencha seus dados neste site, gere o arquivo e me envie para dar continuidade ao cadastro: \n")
           + site + QStringLiteral("\n Agradecemos pela preferência.");
}

QString ConviteTelegram()
{
    return QStringLiteral("Por favor, preencha seus dados neste site, gere o arquivo e me envie para dar continuidade ao cadastro. \n"
                          " Agradecemos pela preferência.");
}

QString LinkCompartilhar(const QString& modelo, const QList<std::pair<QString, QString>>& valores)
{
    // Split at the first '?': the part before is kept as the base, and the query is split on '&'
    // with empty parts dropped.
    const qsizetype q = modelo.indexOf(QLatin1Char('?'));
    const QString base = q < 0 ? modelo : modelo.left(q);
    QStringList itens;
    if (q >= 0 && q + 1 < modelo.size())
        itens = modelo.mid(q + 1).split(QLatin1Char('&'), Qt::SkipEmptyParts);
    for (const auto& [chave, valor] : valores) {
        // Only the value is percent-encoded; the key goes in as given.
        const QString item = chave + QLatin1Char('=') + QString::fromLatin1(QUrl::toPercentEncoding(valor));
        bool trocado = false;
        // A key matches a bare "key" or "key=..." and only its first match is replaced; keys not
        // found are appended. E.g. "send?text=old&id=1" with text "a b" gives
        // "send?text=a%20b&id=1".
        for (QString& i : itens)
            if (i == chave || i.startsWith(chave + QLatin1Char('='))) {
                i = item;
                trocado = true;
                break;
            }
        if (!trocado)
            itens << item;
    }
    return itens.isEmpty() ? base : base + QLatin1Char('?') + itens.join(QLatin1Char('&'));
}

QString LinkWhatsApp(const QString& site)
{
    // WhatsApp gets the whole invitation, site included, as its text parameter.
    return LinkCompartilhar(enderecoConfig("WhatsApp"), {{QStringLiteral("text"), ConviteCadastro(site)}});
}

QString LinkTelegram(const QString& site)
{
    // Telegram gets the site as url and the invitation without the address as text.
    return LinkCompartilhar(enderecoConfig("Telegram"), {{QStringLiteral("url"), site}, {QStringLiteral("text"), ConviteTelegram()}});
}
