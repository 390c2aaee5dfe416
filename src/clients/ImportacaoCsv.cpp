#include "clients/ImportacaoCsv.h"
#include "data/InsercoesPreparadas.h"
#include "clients/ExportacaoClientes.h"
#include "common/FuncoesTexto.h"
#include "common/Mensagens.h"
#include "data/DataSet.h"
#include "data/Regras.h"
#include "data/TdmCliente.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include <array>
#include <deque>
#include <map>
#include <vector>

namespace {

// The columns of the 21 fields, in file order; ENDCOBRANCA only comes from the list's own export.
enum Col {
    cNome, cCodigo, cSegmento, cSituacao, cCelular, cTelefone, cRedeSocial2, cEndereco, cEndNumero, cEndComplemento,
    cBairro, cCidade, cUf, cCep, cEmail, cTelefoneTrabalho, cDataCadastro, cDataNascimento, cTipoPessoa, cCpfCnpj,
    cObservacoes, cEndCobranca, cTotal
};
const char* const kColunasCsv[cTotal] = {
    "NOME", "CODIGO", "SEGMENTO", "SITUACAO", "CELULAR", "TELEFONE", "REDESOCIAL2", "ENDERECO", "ENDNUMERO",
    "ENDCOMPLEMENTO", "BAIRRO", "CIDADE", "UF", "CEP", "EMAIL", "TELEFONETRABALHO", "DATACADASTRO", "DATANASCIMENTO",
    "TIPOPESSOA", "CPFCNPJ", "OBSERVACOES", "ENDCOBRANCA",
};

// One record of the file: where it starts and its fields (the raw text between separators and the value,
// which differ for a quoted field).
struct Registro {
    int linha = 0;
    QStringList brutos;
    QStringList valores;
    bool vazioFinalOmitido = false;   // the line ended in ";" and that empty last field was not counted
    bool vazio = false;               // an empty line
    qint64 bytesLinhaLonga = 0;       // a line over the cap: its size (only its first field is kept)
};

class LeitorCsv {
public:
    explicit LeitorCsv(const QString& texto) : m_s(texto) {}
    bool fim() const { return m_p >= m_s.size(); }

    Registro proximo()
    {
        if (std::optional<Registro> r = proximoComAspas())
            return *r;
        // A quote that never closes: the line is read as plain text, as a file without quoting is.
        return proximoSemAspas();
    }
    // Nothing (and the position unchanged) when a quoted field is not closed before the end of the text.
    std::optional<Registro> proximoComAspas()
    {
        Registro r;
        r.linha = m_linha;
        const qsizetype inicio = m_p;
        const int linhaInicio = m_linha;
        if (fimDeLinha(m_p)) {
            r.vazio = true;
            pularFimDeLinha();
            return r;
        }
        if (!lerCampos(r, true)) {
            m_p = inicio;
            m_linha = linhaInicio;
            return std::nullopt;
        }
        pularFimDeLinha();
        return r;
    }
    Registro proximoSemAspas()
    {
        Registro r;
        r.linha = m_linha;
        if (fimDeLinha(m_p)) {
            r.vazio = true;
        } else {
            lerCampos(r, false);
        }
        pularFimDeLinha();
        return r;
    }

private:
    bool fimDeLinha(qsizetype p) const
    {
        return p >= m_s.size() || m_s[p] == QLatin1Char('\n')
               || (m_s[p] == QLatin1Char('\r') && (p + 1 >= m_s.size() || m_s[p + 1] == QLatin1Char('\n')));
    }
    void pularFimDeLinha()
    {
        if (m_p < m_s.size() && m_s[m_p] == QLatin1Char('\r'))
            ++m_p;
        if (m_p < m_s.size() && m_s[m_p] == QLatin1Char('\n')) {
            ++m_p;
            ++m_linha;
        }
    }
    // False when a quoted field is not closed before the end of the text.
    bool lerCampos(Registro& r, bool aspas)
    {
        for (;;) {
            const qsizetype inicio = m_p;
            QString valor;
            if (aspas && m_p < m_s.size() && m_s[m_p] == QLatin1Char('"')) {
                qsizetype q = m_p + 1;
                bool fechado = false;
                while (q < m_s.size()) {
                    const QChar c = m_s[q];
                    if (c == QLatin1Char('"')) {
                        if (q + 1 < m_s.size() && m_s[q + 1] == QLatin1Char('"')) {
                            valor += c;
                            q += 2;
                            continue;
                        }
                        fechado = true;
                        ++q;
                        break;
                    }
                    if (c == QLatin1Char('\n'))
                        ++m_linha;
                    valor += c;
                    ++q;
                }
                if (!fechado)
                    return false;
                // Text after the closing quote belongs to the field.
                while (q < m_s.size() && m_s[q] != QLatin1Char(';') && !fimDeLinha(q))
                    valor += m_s[q++];
                m_p = q;
            } else {
                qsizetype q = m_p;
                while (q < m_s.size() && m_s[q] != QLatin1Char(';') && !fimDeLinha(q))
                    ++q;
                valor = m_s.mid(m_p, q - m_p);
                m_p = q;
            }
            r.brutos << m_s.mid(inicio, m_p - inicio);
            r.valores << valor;
            if (m_p < m_s.size() && m_s[m_p] == QLatin1Char(';')) {
                ++m_p;
                if (fimDeLinha(m_p)) {
                    r.vazioFinalOmitido = true;
                    return true;
                }
                continue;
            }
            return true;
        }
    }

    const QString& m_s;
    qsizetype m_p = 0;
    int m_linha = 1;
};

// The file read one physical line at a time, so neither a huge file nor one huge line is ever held whole:
// a record is one line, or several when a quoted field holds line breaks. A line longer than the cap is
// read through to its end and dropped, and comes back as a record of its own that the import refuses.
class LeitorArquivoCsv {
public:
    LeitorArquivoCsv(QIODevice& f, CodificacaoCsv cod, qsizetype limite) : m_f(f), m_cod(cod), m_limite(limite) {}

    bool fim() { return m_pendentes.empty() && m_pos >= m_buf.size() && m_f.atEnd(); }
    bool erro() const { return !m_erro.isEmpty(); }
    const QString& textoErro() const { return m_erro; }

    // The next record; an empty one at the end of the file.
    Registro proximo()
    {
        Registro r;
        r.linha = m_linha;
        Linha l;
        if (!proximaLinha(l)) {
            r.vazio = true;
            return r;
        }
        if (l.bytesLonga > 0) {
            r.bytesLinhaLonga = l.bytesLonga;
            r.valores << l.texto.section(QLatin1Char(';'), 0, 0);
            r.brutos = r.valores;
            ++m_linha;
            return r;
        }
        QString texto = l.texto;
        std::vector<Linha> usadas;
        for (;;) {
            LeitorCsv leitor(texto);
            if (std::optional<Registro> reg = leitor.proximoComAspas()) {
                reg->linha = m_linha;
                m_linha += 1 + int(usadas.size());
                return *reg;
            }
            // A quoted field still open: it may go on in the next line, as far as the cap.
            Linha mais;
            if (!proximaLinha(mais))
                break;
            if (mais.bytesLonga > 0 || texto.size() + mais.texto.size() > m_limite) {
                m_pendentes.push_front(std::move(mais));
                break;
            }
            texto += mais.texto;
            usadas.push_back(std::move(mais));
        }
        // It never closed: the line is plain text and the lines after it are records of their own.
        for (auto it = usadas.rbegin(); it != usadas.rend(); ++it)
            m_pendentes.push_front(std::move(*it));
        LeitorCsv leitor(l.texto);
        Registro reg = leitor.proximoSemAspas();
        reg.linha = m_linha++;
        return reg;
    }

private:
    struct Linha {
        QString texto;          // with its line end
        qint64 bytesLonga = 0;  // over the cap: the line's size, and only its beginning in `texto`
    };
    static constexpr qsizetype kBloco = 64 * 1024;

    bool proximaLinha(Linha& l)
    {
        if (!m_pendentes.empty()) {
            l = std::move(m_pendentes.front());
            m_pendentes.pop_front();
            return true;
        }
        return lerLinha(l);
    }

    bool lerBloco()
    {
        if (m_f.atEnd())
            return false;
        if (m_pos > 0) {
            m_buf.remove(0, m_pos);
            m_pos = 0;
        }
        const QByteArray b = m_f.read(kBloco);
        if (b.isEmpty()) {
            const auto* arquivo = qobject_cast<QFileDevice*>(&m_f);
            if (m_erro.isEmpty() && arquivo && arquivo->error() != QFileDevice::NoError)
                m_erro = arquivo->errorString();
            return false;
        }
        m_buf += b;
        return true;
    }

    bool lerLinha(Linha& l)
    {
        for (;;) {
            const qsizetype nl = m_buf.indexOf('\n', m_pos);
            // More of the line is needed while it has no end yet and still fits the cap (with a CR).
            if (nl < 0 && m_buf.size() - m_pos <= m_limite + 1 && lerBloco())
                continue;
            if (nl < 0 && m_pos >= m_buf.size())
                return false;
            const qsizetype fimLinha = nl >= 0 ? nl + 1 : m_buf.size();
            qsizetype tamanho = (nl >= 0 ? nl : m_buf.size()) - m_pos;
            if (nl >= 0 && tamanho > 0 && m_buf[nl - 1] == '\r')
                --tamanho;
            if (tamanho <= m_limite) {
                l.texto = decodificar(m_buf.mid(m_pos, fimLinha - m_pos));
                m_pos = fimLinha;
                return true;
            }
            // Over the cap: its beginning (for the first field) is kept, the rest is read and dropped.
            l.texto = decodificar(m_buf.mid(m_pos, 256));
            l.bytesLonga = tamanho;
            m_pos = fimLinha;
            char ultimo = nl < 0 && tamanho > 0 ? m_buf.back() : '\0';
            while (nl < 0 && lerBloco()) {
                const qsizetype q = m_buf.indexOf('\n', m_pos);
                const qsizetype ate = q >= 0 ? q : m_buf.size();
                l.bytesLonga += ate - m_pos;
                if (ate > m_pos)
                    ultimo = m_buf[ate - 1];
                m_pos = q >= 0 ? q + 1 : m_buf.size();
                if (q >= 0) {
                    if (ultimo == '\r')
                        --l.bytesLonga;   // the CR of a CR LF line end
                    break;
                }
            }
            return true;
        }
    }

    QString decodificar(const QByteArray& b)
    {
        QString t = m_cod == CodificacaoCsv::Utf8 ? QString::fromUtf8(b) : DeWindows1252(b);
        if (m_primeira) {
            m_primeira = false;
            if (m_cod == CodificacaoCsv::Utf8 && t.startsWith(QChar(0xFEFF)))
                t.remove(0, 1);
        }
        return t;
    }

    QIODevice& m_f;
    CodificacaoCsv m_cod;
    qsizetype m_limite;
    QByteArray m_buf;
    qsizetype m_pos = 0;
    std::deque<Linha> m_pendentes;
    int m_linha = 1;
    bool m_primeira = true;
    QString m_erro;
};

// Lines of the file, for the progress: counted in blocks, never holding the file.
int ContarLinhas(QIODevice& f)
{
    int n = 0;
    char ultimo = '\n';
    bool vazio = true;
    for (;;) {
        const QByteArray b = f.read(1024 * 1024);
        if (b.isEmpty())
            break;
        vazio = false;
        n += int(b.count('\n'));
        ultimo = b.back();
    }
    f.seek(0);
    return vazio ? 0 : n + (ultimo != '\n' ? 1 : 0);
}

// Gathers what the record rules say about one row instead of showing a box per line.
class MensagensDaLinha : public Mensagens {
public:
    void erro(const QString& t) override { textos << t; }
    void aviso(const QString& t) override { textos << t; }
    void informacao(const QString& t) override { textos << t; }
    bool pergunta(const QString& t) override { textos << t; return false; }
    int botoes(const QString& t, TipoMensagem, const QStringList&) override { textos << t; return -1; }
    void notificar(const QString& t) override { textos << t; }
    QStringList textos;
};

struct MensagensInstaladas {
    explicit MensagensInstaladas(Mensagens* m) : anterior(DefinirMensagensDaThread(m)) {}
    ~MensagensInstaladas() { DefinirMensagensDaThread(anterior); }
    Mensagens* anterior;
};

class Parada {
public:
    QString motivo;
};

QString TextoLegivel(const QString& s) { return QString(s).replace(QLatin1Char('\r'), QLatin1Char(' ')); }

// Where each import column sits in a record of the file; -1 when the file has none.
using Mapa = std::array<int, cTotal>;

Mapa MapaPadrao()
{
    Mapa m;
    m.fill(-1);
    for (int i = 0; i < kCamposCsv; ++i)
        m[i] = i;
    return m;
}

// The list's own export: columns found by their header titles (a filter may have rebound some).
Mapa MapaDaExportacao(const QStringList& titulos)
{
    QHash<QString, QString> campoDoTitulo;
    for (const ColunaExportacao& c : ColunasExportacao())
        campoDoTitulo.insert(c.titulo, c.campo.toUpper());
    campoDoTitulo.insert(QStringLiteral("Dt.Nasc."), QStringLiteral("DATANASCIMENTO"));
    campoDoTitulo.insert(QStringLiteral("Data Nasc."), QStringLiteral("DATANASCIMENTO"));
    campoDoTitulo.insert(QStringLiteral("Últ.Contato"), QStringLiteral("ULTIMACOMPRA"));
    Mapa m;
    m.fill(-1);
    for (int i = 0; i < titulos.size(); ++i) {
        const QString campo = campoDoTitulo.value(titulos[i]);
        for (int c = 0; c < cTotal; ++c)
            if (campo == QLatin1String(kColunasCsv[c]) && m[c] < 0)
                m[c] = i;
    }
    return m;
}

} // namespace

// ---------------------------------------------------------------- field rules

QStringList OpcoesCodificacao()
{
    return {QStringLiteral("ANSI"), QStringLiteral("UTF-8")};
}

QStringList CamposDoRegistro(const QString& registro)
{
    LeitorCsv leitor(registro);
    const Registro r = leitor.proximo();
    return r.valores;
}

QString NomeDoCsv(const QString& campo)
{
    QString r;
    r.reserve(campo.size());
    for (qsizetype i = 0; i < campo.size(); ++i) {
        if (campo[i] != QLatin1Char('"')) {
            r += campo[i];
            continue;
        }
        if (i + 1 < campo.size() && campo[i + 1] == QLatin1Char('"')) {
            r += QLatin1Char('"');
            ++i;
        }
    }
    return RetiraEspacosExtremos(r.left(50));
}

std::pair<QString, QString> EnderecoDoCsv(const QString& endereco, const QString& numero)
{
    if (!endereco.contains(QLatin1Char(',')) || !numero.isEmpty())
        return {endereco, numero};
    const QStringList partes = endereco.split(QLatin1Char(','));
    return {RetiraEspacosExtremos(partes.value(0)), RetiraEspacosExtremos(partes.value(1))};
}

std::optional<QDate> DataDoCsv(const QString& campo, bool nascimento)
{
    if (campo.isEmpty())
        return QDate();
    QString t = campo;
    if (t.size() >= 8 && t[4] == QLatin1Char('-') && t[7] == QLatin1Char('-'))
        t = t.mid(8, 2) + QLatin1Char('/') + t.mid(5, 2) + QLatin1Char('/') + t.left(4);
    else if (t.size() >= 6 && t[2] == QLatin1Char('.') && t[5] == QLatin1Char('.'))
        t = (nascimento ? t : t.left(10)).replace(QLatin1Char('.'), QLatin1Char('/'));
    // The short date format: day/month/year, one or two digits for day and month.
    static const QRegularExpression re(QStringLiteral(R"(^\s*(\d{1,2})/(\d{1,2})/(\d{4}|\d{2})\s*$)"));
    const QRegularExpressionMatch m = re.match(t);
    if (!m.hasMatch())
        return std::nullopt;
    int ano = m.captured(3).toInt();
    if (m.captured(3).size() == 2)
        ano += ano < 50 ? 2000 : 1900;
    const QDate d(ano, m.captured(2).toInt(), m.captured(1).toInt());
    if (!d.isValid())
        return std::nullopt;
    return d;
}

QString MensagemColunasInvalidas(const QString& primeiroCampo)
{
    return QStringLiteral("Quantidade inválida de colunas no registro do cliente:\r") + primeiroCampo
           + QStringLiteral("\r\rVerifique se todos os campos (mesmo vazios) possuem a respectiva coluna.\rConsulte o manual para mais informações.");
}

QString ChaveCpfCnpj(const QString& cpfCnpj)
{
    QString d;
    for (const QChar c : cpfCnpj)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            d += c;
    if (d.size() < 11 || d.count(d.front()) == d.size())
        return {};
    return d;
}

QString MensagemLinhaLonga(qint64 bytes)
{
    return QStringLiteral("A linha tem %1 bytes; o máximo de uma linha é %2 bytes.").arg(bytes).arg(kLimiteLinhaCsv);
}

bool ConfirmarImportacao(TdmCliente& dm)
{
    if (dm.TotalClientesCadastrados() <= 0)
        return true;
    Mensagem m;
    m.tipo = TipoMensagem::Aviso;
    m.titulo = QStringLiteral("Importação de dados");
    m.texto = QStringLiteral("Já existem clientes cadastrados !\r\rRecomendamos atenção na importação para evitar registros duplicados.\r\rClique em OK para prosseguir.");
    m.legendas = {QStringLiteral("OK"), QStringLiteral("Cancelar")};
    m.padrao = 0;
    return Msg().mostrar(m) == 0;
}

// ---------------------------------------------------------------- import

RelatorioImportacao ImportarClientesCsv(TdmCliente& dm, const QString& arquivo, const OpcoesImportacao& opcoes)
{
    RelatorioImportacao rel;
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) {
        rel.erroArquivo = QStringLiteral("Não foi possível abrir o arquivo:\r%1\r\r%2").arg(arquivo, f.errorString());
        return rel;
    }
    const int totalLinhas = ContarLinhas(f);
    LeitorArquivoCsv leitor(f, opcoes.codificacao, kLimiteLinhaCsv);

    Conexao& con = *dm.zcFirebird;

    // The client rules, run on a row of a dataset of our own so the shared datasets the screens show are left
    // alone; the rows are the user's, written for the user.
    static const OpcoesGravacao kUsuario = OpcoesGravacao::Usuario();
    DataSet rascunho(&con, QStringLiteral("importacaoCsv"));
    rascunho.setSQL(QStringLiteral("SELECT * FROM cliente WHERE 1 = 0"));
    InstalarRegrasCliente(rascunho, &kUsuario);
    InsercoesPreparadas insercoes(con, QStringLiteral("cliente"));

    std::array<int, cTotal> tamanho{};
    std::array<int, cTotal> coluna{};
    Mapa mapa = MapaPadrao();
    int camposEsperados = kCamposCsv;

    const int porTransacao = std::max(1, opcoes.linhasPorTransacao);
    int naTransacao = 0;
    int linhaAtual = 0;
    bool primeiro = true;
    try {
        rascunho.Open();
        for (int c = 0; c < cTotal; ++c) {
            tamanho[c] = dm.GetFieldSize(QStringLiteral("CLIENTE"), QLatin1String(kColunasCsv[c]));
            coluna[c] = rascunho.coluna(QLatin1String(kColunasCsv[c]));
        }
        const int colIdServer = rascunho.coluna(QStringLiteral("ID_SERVER"));
        QSet<QString> nomesExistentes, cpfsExistentes;
        if (opcoes.pularExistentes) {
            QSqlQuery q = con.Consultar(QStringLiteral("SELECT NOME, CPFCNPJ FROM cliente"));
            while (q.next()) {
                nomesExistentes.insert(q.value(0).toString());
                const QString chave = ChaveCpfCnpj(q.value(1).toString());
                if (!chave.isEmpty())
                    cpfsExistentes.insert(chave);
            }
        }
        con.IniciarTransacao();
        while (!leitor.fim()) {
            Registro reg = leitor.proximo();
            linhaAtual = reg.linha;
            if (primeiro) {
                primeiro = false;
                if (!reg.vazio && reg.bytesLinhaLonga == 0 && reg.valores.value(0) == QLatin1String(kCabecalhoExportacao)) {
                    // The list's own export: its date line, then the titles, then one client per record.
                    rel.exportacaoDaLista = true;
                    const Registro titulos = leitor.proximo();
                    mapa = MapaDaExportacao(titulos.valores);
                    camposEsperados = int(titulos.valores.size());
                    if (mapa[cNome] < 0) {
                        rel.linhaParada = titulos.linha;
                        rel.motivoParada = QStringLiteral("Cabeçalho da exportação sem a coluna \"Nome\".");
                        break;
                    }
                    continue;
                }
            }
            if (reg.vazio)
                continue;   // blank lines (often at the end of a file) carry no client
            ++rel.linhasLidas;
            if (opcoes.progresso) {
                bool seguir = true;
                try {
                    seguir = opcoes.progresso(reg.linha, totalLinhas);
                } catch (const Abortar&) {
                    seguir = false;
                }
                if (!seguir) {
                    rel.cancelado = true;
                    rel.linhaParada = reg.linha;
                    rel.motivoParada = QStringLiteral("Importação cancelada pelo usuário.");
                    break;
                }
            }
            // Our own export writes every column; its last one may be empty.
            if (rel.exportacaoDaLista && reg.vazioFinalOmitido && reg.valores.size() == camposEsperados - 1) {
                reg.valores << QString();
                reg.brutos << QString();
            }
            if (reg.bytesLinhaLonga > 0) {
                rel.recusadas.append({reg.linha, reg.valores.value(0), 0, MensagemLinhaLonga(reg.bytesLinhaLonga)});
                continue;
            }
            if (reg.valores.size() != camposEsperados) {
                rel.recusadas.append({reg.linha, reg.valores.value(0), int(reg.valores.size()),
                                      MensagemColunasInvalidas(reg.valores.value(0))});
                continue;
            }

            std::array<QString, cTotal> v;
            std::array<bool, cTotal> presente{};
            for (int c = 0; c < cTotal; ++c)
                if (mapa[c] >= 0) {
                    v[c] = reg.valores[mapa[c]];
                    presente[c] = true;
                }
            v[cNome] = NomeDoCsv(reg.brutos[mapa[cNome]]);
            const QString chaveCpf = opcoes.pularExistentes && presente[cCpfCnpj] ? ChaveCpfCnpj(v[cCpfCnpj]) : QString();
            if (opcoes.pularExistentes && ((!chaveCpf.isEmpty() && cpfsExistentes.contains(chaveCpf))
                                           || (!v[cNome].isEmpty() && nomesExistentes.contains(v[cNome])))) {
                ++rel.puladas;
                continue;
            }
            std::tie(v[cEndereco], v[cEndNumero]) = EnderecoDoCsv(v[cEndereco], v[cEndNumero]);
            std::optional<QDate> datas[2];
            for (int i = 0; i < 2; ++i) {
                const int c = i == 0 ? cDataCadastro : cDataNascimento;
                datas[i] = DataDoCsv(v[c], i == 1);
                if (!datas[i])
                    throw Parada{QStringLiteral("'%1' não é uma data válida (%2).").arg(v[c], QLatin1String(kColunasCsv[c]))};
            }
            // What the database would refuse (a value longer than its column, a character its ISO8859_1 text
            // cannot hold) is refused here with the field's name, and the import goes on.
            QString recusa;
            for (int c = 0; c < cTotal && recusa.isEmpty(); ++c) {
                if (!presente[c] || c == cDataCadastro || c == cDataNascimento)
                    continue;
                if (tamanho[c] > 0 && v[c].size() > tamanho[c])
                    recusa = QStringLiteral("O campo %1 tem %2 caracteres; o máximo é %3.").arg(QLatin1String(kColunasCsv[c])).arg(v[c].size()).arg(tamanho[c]);
                for (qsizetype i = 0; i < v[c].size() && recusa.isEmpty(); ++i)
                    if (v[c][i].unicode() > 0xFF)
                        recusa = QStringLiteral("O campo %1 contém o caractere \"%2\", que o banco de dados não aceita.")
                                     .arg(QLatin1String(kColunasCsv[c]), v[c].mid(i, v[c][i].isHighSurrogate() ? 2 : 1));
            }
            if (!recusa.isEmpty()) {
                rel.recusadas.append({reg.linha, reg.valores.value(0), int(reg.valores.size()), recusa});
                continue;
            }

            MensagensDaLinha msgs;
            bool salvo = false;
            {
                MensagensInstaladas instaladas(&msgs);
                rascunho.Append();   // new-record rules: ID, CODIGO, defaults, GUID_CLIENTE
                try {
                    for (int c = 0; c < cTotal; ++c) {
                        if (!presente[c] || coluna[c] < 0)
                            continue;
                        if (c == cDataCadastro || c == cDataNascimento) {
                            const QDate d = *datas[c == cDataCadastro ? 0 : 1];
                            if (d.isValid())
                                rascunho.FieldByName(QLatin1String(kColunasCsv[c])).setValue(d);
                        } else if (c == cCodigo && v[c].isEmpty()) {
                            // No code in the file: the one the new-record rule gave stays.
                        } else {
                            rascunho.FieldByName(QLatin1String(kColunasCsv[c])).setValue(v[c]);
                        }
                    }
                    if (colIdServer >= 0)
                        rascunho.FieldByName(QStringLiteral("ID_SERVER")).setValue(1);
                    {
                        rascunho.beforePost(rascunho);   // save rules: NOMESEMACENTO, UPDATED, VIP, ...
                        QStringList cols;
                        QVector<QVariant> vals;
                        const int linha = rascunho.RecNo();
                        const QStringList& campos = rascunho.campos();
                        for (int c = 0; c < campos.size(); ++c) {
                            if (rascunho.calculado(c))
                                continue;
                            const QVariant x = rascunho.valor(linha, c);
                            if (x.isNull())
                                continue;
                            cols << campos[c];
                            vals << x;
                        }
                        insercoes.inserir(cols, vals);
                    }
                    salvo = true;
                } catch (const Abortar&) {
                    // A save rule refused the row after its message, gathered above.
                }
                if (rascunho.State() == EstadoDataSet::Insercao) {
                    rascunho.Cancel();
                } else if (rascunho.RecordCountBuscado() > 0) {
                    // A row saved through the dataset stays in it: start empty again.
                    rascunho.Close();
                    rascunho.Open();
                }
            }
            if (!salvo) {
                rel.recusadas.append({reg.linha, reg.valores.value(0), int(reg.valores.size()),
                                      msgs.textos.isEmpty() ? QStringLiteral("Registro recusado.") : msgs.textos.join(QLatin1Char('\r'))});
                continue;
            }
            for (const QString& t : msgs.textos)
                rel.avisos.append({reg.linha, t});
            ++rel.aceitas;
            if (opcoes.pularExistentes) {
                nomesExistentes.insert(v[cNome]);
                if (!chaveCpf.isEmpty())
                    cpfsExistentes.insert(chaveCpf);
            }
            if (++naTransacao >= porTransacao) {
                con.Commit();
                // QIBASE prepares a statement within the transaction it ends.
                insercoes.limpar();
                naTransacao = 0;
                con.IniciarTransacao();
            }
        }
        if (leitor.erro() && rel.linhaParada == 0)
            throw Parada{QStringLiteral("Erro de leitura do arquivo: %1").arg(leitor.textoErro())};
    } catch (const Parada& p) {
        rel.linhaParada = linhaAtual;
        rel.motivoParada = p.motivo;
    } catch (const ErroBanco& e) {
        // The database refused the row (or the key could not be had): the import stops at that line.
        rel.linhaParada = linhaAtual;
        rel.motivoParada = e.mensagem;
    } catch (const std::exception& e) {
        rel.linhaParada = linhaAtual;
        rel.motivoParada = QString::fromUtf8(e.what());
    }
    // What went in before the stopping line stays.
    try {
        con.Commit();
    } catch (const ErroBanco& e) {
        con.Rollback();
        rel.aceitas -= naTransacao;
        rel.motivoParada = e.mensagem;
    }
    if (dm.qryCliente->Active())
        dm.qryCliente->Refresh();
    return rel;
}

QString ResumoImportacao(const RelatorioImportacao& r)
{
    if (!r.erroArquivo.isEmpty())
        return r.erroArquivo;
    constexpr int kListadas = 20;
    QStringList partes;
    if (r.linhaParada > 0) {
        partes << QStringLiteral("Importação interrompida na linha %1:\r%2").arg(r.linhaParada).arg(TextoLegivel(r.motivoParada));
        partes << QStringLiteral("%1 cliente(s) importado(s) antes dela; a linha %2 e as seguintes não foram importadas.")
                      .arg(r.aceitas).arg(r.linhaParada);
    } else if (!r.motivoParada.isEmpty()) {
        partes << QStringLiteral("Importação interrompida:\r%1").arg(TextoLegivel(r.motivoParada));
        partes << QStringLiteral("%1 cliente(s) importado(s).").arg(r.aceitas);
    } else {
        partes << QStringLiteral("Importação concluída: %1 cliente(s) importado(s).").arg(r.aceitas);
    }
    if (r.puladas > 0)
        partes << QStringLiteral("%1 linha(s) pulada(s): CPF/CNPJ ou nome já cadastrado.").arg(r.puladas);
    if (!r.recusadas.isEmpty()) {
        bool colunas = false;
        QString t = QStringLiteral("%1 linha(s) não importada(s):").arg(r.recusadas.size());
        for (int i = 0; i < r.recusadas.size(); ++i) {
            const LinhaRecusada& l = r.recusadas[i];
            const bool deColunas = l.motivo.startsWith(QStringLiteral("Quantidade inválida de colunas"));
            colunas = colunas || deColunas;
            if (i < kListadas)
                t += QStringLiteral("\rLinha %1: %2 - %3").arg(l.linha).arg(l.primeiroCampo.left(50),
                                                                          deColunas ? QStringLiteral("quantidade inválida de colunas (%1)").arg(l.campos)
                                                                                    : TextoLegivel(l.motivo));
        }
        if (r.recusadas.size() > kListadas)
            t += QStringLiteral("\r... e mais %1 linha(s).").arg(r.recusadas.size() - kListadas);
        if (colunas)
            t += QStringLiteral("\rVerifique se todos os campos (mesmo vazios) possuem a respectiva coluna.\rConsulte o manual para mais informações.");
        partes << t;
    }
    if (!r.avisos.isEmpty()) {
        QString t = QStringLiteral("Avisos:");
        for (int i = 0; i < r.avisos.size() && i < kListadas; ++i)
            t += QStringLiteral("\rLinha %1: %2").arg(r.avisos[i].linha).arg(TextoLegivel(r.avisos[i].texto));
        if (r.avisos.size() > kListadas)
            t += QStringLiteral("\r... e mais %1 aviso(s).").arg(r.avisos.size() - kListadas);
        partes << t;
    }
    return partes.join(QLatin1String("\r\r"));
}
