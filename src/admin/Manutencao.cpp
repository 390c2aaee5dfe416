/*
 * Runs the administrator's maintenance tools against a Conexao: a table browser, exports, and data
 * purges. Table names used by the browser are checked against the catalog, and a table opens
 * read-only unless it has a single-column key and plain column names. Exports fetch every row and
 * write XLSX, CSV, TXT or HTML, replacing the target only when the new file is complete. A purge
 * is a PlanoExpurgo of ordered DELETE steps, child tables first. ContarExpurgo gives the counts
 * shown to the user, and ExecutarExpurgo recounts in one transaction, deletes only if nothing
 * changed, then resets key counters of emptied tables. The last helpers offer a quick backup
 * before deleting and refresh open datasets afterwards.
 */
#include "admin/Manutencao.h"
#include "admin/Backup.h"
#include "common/Inifile.h"
#include "common/Mensagens.h"
#include "data/DataSet.h"
#include "data/ModuloDados.h"
#include "data/TabelasCliente.h"
#include "data/TextoValor.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSqlQuery>
#include <QTemporaryFile>
#include <xlsxwriter.h>

#include <algorithm>
#include <filesystem>

namespace {

// Parameters the statement uses, of those given (a driver refuses a value bound to no placeholder).
Parametros Usados(const QString& sql, const Parametros& todos)
{
    // Matches ":NAME" anywhere in the text, ignoring case. A whole-table DELETE gets no
    // parameters; a period condition gets INI and FIM.
    Parametros r;
    for (const auto& p : todos)
        if (sql.contains(QLatin1Char(':') + p.first, Qt::CaseInsensitive))
            r.append(p);
    return r;
}

QString Onde(const PassoExpurgo& p)
{
    // An empty condition addresses the whole table.
    return p.condicao.isEmpty() ? QString() : QStringLiteral(" WHERE ") + p.condicao;
}

// Firebird key counters of the tables a plan may empty; SQLite keeps them in sqlite_sequence by table name.
QString GeradorDe(const QString& tabela)
{
    // The lookup is case-insensitive. A table not in this map gives an empty name, which
    // ExecutarExpurgo reads as no counter to reset.
    static const QHash<QString, QString> mapa{
        {QStringLiteral("cobranca"), QStringLiteral("GEN_COBRANCA_ID")},
        {QStringLiteral("contato_item"), QStringLiteral("GEN_CONTATOITEM_ID")},
        {QStringLiteral("contato"), QStringLiteral("GEN_CONTATO_ID")},
        {QStringLiteral("anexo"), QStringLiteral("GEN_ANEXO_ID")},
        {QStringLiteral("cliente"), QStringLiteral("GEN_CLIENTE_ID")},
        {QStringLiteral("clausula"), QStringLiteral("GEN_CLAUSULA_ID")},
        {QStringLiteral("contrato"), QStringLiteral("GEN_CONTRATO_ID")},
        {QStringLiteral("catcli"), QStringLiteral("GEN_CATCLI_ID")},
        {QStringLiteral("item"), QStringLiteral("GEN_ITEM_ID")},
    };
    return mapa.value(tabela.toLower());
}

// Steps over the fixed tables; a table an older store does not have yet is left out.
using Passos = QVector<std::pair<QString, QString>>;   // table, condition

// Each kept step carries the table name for SQL, its upper-case form as the label in count
// messages, and its condition.
PlanoExpurgo Plano(Conexao& c, const Passos& passos, const Parametros& params, bool reiniciar)
{
    PlanoExpurgo p;
    p.parametros = params;
    p.reiniciarGeradores = reiniciar;
    for (const auto& [t, condicao] : passos) {
        if (c.TabelaExiste(t))
            p.passos.append({t, t.toUpper(), condicao});
    }
    return p;
}

// The clients of the period, and their attendances; the attendances of the period.
const QString kClientesPeriodo = QStringLiteral("IDCLIENTE IN (SELECT ID FROM cliente WHERE DATACADASTRO BETWEEN :INI AND :FIM)");
// Selects attendances by the client's registration date, not by the attendance's own date.
const QString kAtendimentosDosClientes =
    QStringLiteral("IDCONTATO IN (SELECT ID FROM contato WHERE IDCLIENTE IN "
                   "(SELECT ID FROM cliente WHERE DATACADASTRO BETWEEN :INI AND :FIM))");
const QString kAtendimentosPeriodo = QStringLiteral("IDCONTATO IN (SELECT ID FROM contato WHERE DATACONTATO BETWEEN :INI AND :FIM)");

// Turns a list of tables into whole-table steps with no condition.
Passos SemCondicao(const QStringList& tabelas)
{
    Passos r;
    for (const QString& t : tabelas)
        r.append({t, QString()});
    return r;
}

// A client's rows go before the client; an attendance's before the attendance.
Passos LimparClientes() { return SemCondicao(TabelasCliente()); }
// Children first: collections and attendance items are deleted before the attendances they point
// to.
const Passos kLimparAtendimentos = SemCondicao({QStringLiteral("cobranca"), QStringLiteral("contato_item"), QStringLiteral("contato")});
const Passos kLimparCobrancas = SemCondicao({QStringLiteral("cobranca")});
const Passos kLimparContratos = SemCondicao({QStringLiteral("clausula"), QStringLiteral("contrato")});

// Null gives an empty cell. Dates and times use the given formats, floating-point values use a
// decimal comma, booleans print True or False, and byte arrays are read as UTF-8.
QString TextoValor(const QVariant& v, const DatasExportacao& d)
{
    if (v.isNull())
        return QString();
    switch (v.metaType().id()) {
    case QMetaType::QDate: return v.toDate().toString(d.data);
    case QMetaType::QTime: return v.toTime().toString(d.hora);
    case QMetaType::QDateTime: return v.toDateTime().toString(d.dataHora);
    case QMetaType::Double: case QMetaType::Float: return NumeroComVirgula(v.toDouble());
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QByteArray: return QString::fromUtf8(v.toByteArray());
    default: return v.toString();
    }
}

// These types become numeric cells in the spreadsheet; every other type is written as text.
bool Numero(const QVariant& v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Double: case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

QString FalhaGravacao(const QString& arquivo, const QString& motivo)
{
    return QStringLiteral("Não foi possível gravar o arquivo %1:\r%2").arg(QDir::toNativeSeparators(arquivo), motivo);
}

// Row 0 holds the field names in bold, and data starts at row 1. A null value leaves its cell
// blank. Writing stops at the first error, but the workbook is still closed. An error from writing
// is reported before one from closing.
QString GerarXlsx(const QString& caminho, DataSet& ds, int colunas, const DatasExportacao& d)
{
    const QByteArray nome = QFile::encodeName(caminho);
    lxw_workbook* wb = workbook_new(nome.constData());
    if (!wb)
        return QStringLiteral("Não foi possível criar a planilha.");
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    lxw_format* negrito = workbook_add_format(wb);
    format_set_bold(negrito);
    auto texto = [&](int l, int c, const QString& s, lxw_format* f = nullptr) {
        // The limit is applied in UTF-16 units before conversion to UTF-8.
        const QByteArray u = s.left(32767).toUtf8();   // a cell holds at most 32767 characters
        return worksheet_write_string(ws, lxw_row_t(l), lxw_col_t(c), u.constData(), f);
    };
    lxw_error e = LXW_NO_ERROR;
    for (int c = 0; c < colunas && e == LXW_NO_ERROR; ++c)
        e = texto(0, c, ds.campos()[c], negrito);
    // Counts only rows already fetched; ExportarDataSet fetches all of them first.
    const int linhas = ds.RecordCountBuscado();
    for (int l = 0; l < linhas && e == LXW_NO_ERROR; ++l)
        for (int c = 0; c < colunas && e == LXW_NO_ERROR; ++c) {
            const QVariant v = ds.valor(l, c);
            if (v.isNull())
                continue;
            e = Numero(v) ? worksheet_write_number(ws, lxw_row_t(l + 1), lxw_col_t(c), v.toDouble(), nullptr)
                          : texto(l + 1, c, TextoValor(v, d));
        }
    const lxw_error fechar = workbook_close(wb);
    if (e != LXW_NO_ERROR)
        return QString::fromUtf8(lxw_strerror(e));
    if (fechar != LXW_NO_ERROR)
        return QString::fromUtf8(lxw_strerror(fechar));
    return QString();
}

QByteArray GerarTexto(DataSet& ds, int colunas, FormatoExportacao formato, const DatasExportacao& d)
{
    const bool csv = formato == FormatoExportacao::CSV;
    // CSV fields go through CampoCsv. In TXT, line breaks and tabs become spaces, so "a\r\nb\tc"
    // becomes "a b c" and each record stays on one tab-separated line.
    auto campo = [csv](QString s) {
        if (csv)
            return CampoCsv(s);
        s.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(QLatin1Char('\n'), QLatin1Char(' '));
        return s.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\t'), QLatin1Char(' '));
    };
    const QString sep = csv ? QStringLiteral(";") : QStringLiteral("\t");
    QString out;
    QStringList cab;
    for (int c = 0; c < colunas; ++c)
        cab << campo(ds.campos()[c]);
    out += cab.join(sep) + QStringLiteral("\r\n");
    for (int l = 0; l < ds.RecordCountBuscado(); ++l) {
        QStringList cel;
        for (int c = 0; c < colunas; ++c)
            cel << campo(TextoValor(ds.valor(l, c), d));
        out += cel.join(sep) + QStringLiteral("\r\n");
    }
    // Lines end in CRLF, and the whole text is encoded as Windows-1252.
    return ParaWindows1252(out);
}

QByteArray GerarHtml(DataSet& ds, int colunas, const DatasExportacao& d)
{
    // ds.tabela() holds the quoted identifier; the quotes are removed for the title. Every header,
    // cell and the title are HTML-escaped.
    QString out = QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>%1</title></head><body>\n"
                                 "<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">\n<tr>")
                      .arg(ds.tabela().remove(QLatin1Char('"')).toHtmlEscaped());
    for (int c = 0; c < colunas; ++c)
        out += QStringLiteral("<th>") + ds.campos()[c].toHtmlEscaped() + QStringLiteral("</th>");
    out += QStringLiteral("</tr>\n");
    for (int l = 0; l < ds.RecordCountBuscado(); ++l) {
        out += QStringLiteral("<tr>");
        for (int c = 0; c < colunas; ++c)
            out += QStringLiteral("<td>") + TextoValor(ds.valor(l, c), d).toHtmlEscaped() + QStringLiteral("</td>");
        out += QStringLiteral("</tr>\n");
    }
    out += QStringLiteral("</table>\n</body></html>\n");
    // UTF-8, matching the charset the page declares.
    return out.toUtf8();
}

} // namespace

// ---------------------------------------------------------------- table browser

QStringList ListaTabelas(Conexao& c)
{
    // Firebird lists user tables and leaves out views and system relations. SQLite leaves out its
    // internal sqlite_ tables; the underscore is escaped so LIKE treats it as a literal character.
    const QString sql = c.motor() == Motor::Firebird
        ? QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS "
                         "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$VIEW_BLR IS NULL")
        : QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'");
    QStringList r;
    QSqlQuery q = c.Consultar(sql);
    while (q.next())
        r << q.value(0).toString();
    // Case-insensitive order, with ties broken case-sensitively so the order is total. For
    // example, "Abc" and "abc" always come out in the same order.
    std::sort(r.begin(), r.end(), [](const QString& a, const QString& b) {
        const int k = a.compare(b, Qt::CaseInsensitive);
        return k != 0 ? k < 0 : a < b;
    });
    return r;
}

QString TabelaDoCatalogo(Conexao& c, const QString& nome)
{
    // Case-sensitive, exact match against the catalog. This is the only path by which a name
    // reaches the SQL the browser builds. An empty or unknown name throws.
    if (!nome.isEmpty() && ListaTabelas(c).contains(nome, Qt::CaseSensitive))
        return nome;
    throw ErroManutencao(QStringLiteral("Tabela não encontrada no banco de dados: %1").arg(nome));
}

QString IdentificadorSQL(const QString& nome)
{
    // Quoted, with embedded quotes doubled: a"b becomes "a""b". In Firebird a quoted name is
    // case-sensitive, which is why the catalog's exact spelling is used.
    QString n = nome;
    return QLatin1Char('"') + n.replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

bool TabelaRecusada(const QString& nome)
{
    static const QStringList recusadas{QStringLiteral("empresa"), QStringLiteral("users"), QStringLiteral("useraccess"),
                                       QStringLiteral("permissions"), QStringLiteral("groups"), QStringLiteral("groupaccess"),
                                       QStringLiteral("groupmembers"), QStringLiteral("caixadiario")};
    // Compared in lower case, so "USERS" is refused as well.
    return recusadas.contains(nome.toLower());
}

QString ChavePrimaria(Conexao& c, const QString& tabela)
{
    const QString sql = c.motor() == Motor::Firebird
        ? QStringLiteral("SELECT TRIM(s.RDB$FIELD_NAME) FROM RDB$RELATION_CONSTRAINTS rc "
                         "JOIN RDB$INDEX_SEGMENTS s ON s.RDB$INDEX_NAME = rc.RDB$INDEX_NAME "
                         "WHERE rc.RDB$RELATION_NAME = :T AND rc.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'")
        : QStringLiteral("SELECT name FROM pragma_table_info(:T) WHERE pk > 0");
    QStringList colunas;
    QSqlQuery q = c.Consultar(sql, {{QStringLiteral("T"), tabela}});
    while (q.next())
        colunas << q.value(0).toString();
    // Only a single-column key is returned. A composite key, or none, gives an empty string and
    // makes the table read-only.
    return colunas.size() == 1 ? colunas.first() : QString();
}

TabelaManutencao AbrirTabelaManutencao(DataSet& ds, const QString& nome)
{
    Conexao& c = *ds.conexao();
    TabelaManutencao r;
    r.nome = TabelaDoCatalogo(c, nome);
    if (TabelaRecusada(r.nome))
        throw ErroManutencao(TextoTabelaRecusada());
    r.chave = ChavePrimaria(c, r.nome);
    const QString id = IdentificadorSQL(r.nome);
    // Closed before its SQL, table and key are replaced, then opened with the new ones.
    ds.Close();
    ds.setOrdenacao(QString());
    ds.setSQL(QStringLiteral("SELECT * FROM ") + id);
    ds.setTabela(id);
    ds.setChave(r.chave);   // none: edits and deletes have no row to address and refuse
    ds.Open();
    // The writer names columns without quotes: a column that needs them (lower case in Firebird, blanks,
    // symbols) could not be written back.
    static const QRegularExpression simples(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*$"));
    bool enderecaveis = true;
    for (const QString& col : ds.campos()) {
        // An unquoted Firebird name folds to upper case, so a column such as "nome" could be
        // reached only when quoted.
        if (!simples.match(col).hasMatch() || (c.motor() == Motor::Firebird && col != col.toUpper()))
            enderecaveis = false;
    }
    // The logs table, a table with no single-column key, and a table with any column that cannot
    // be addressed all open read-only.
    r.somenteLeitura = r.nome.toLower() == QLatin1String("logs") || r.chave.isEmpty() || !enderecaveis;
    return r;
}

qint64 ContarLinhas(Conexao& c, const QString& tabela)
{
    return c.ValorUnico(QStringLiteral("SELECT COUNT(*) FROM ") + IdentificadorSQL(TabelaDoCatalogo(c, tabela))).toLongLong();
}

// One row reads "registro"; zero or two rows read "registros".
QString PerguntaApagarConteudo(const QString& tabela, qint64 linhas)
{
    return QStringLiteral("Esta opção apagará TODOS os dados da tabela: %1 (%2 %3)\r"
                          "Clique em Sim para confirmar ou Não para sair.\r"
                          "(ATENÇÃO: Faça backup antes de prosseguir)")
        .arg(tabela.toUpper())
        .arg(linhas)
        .arg(linhas == 1 ? QStringLiteral("registro") : QStringLiteral("registros"));
}

qint64 ApagarConteudoTabela(Conexao& c, const QString& tabela, qint64 mostradas)
{
    const QString t = TabelaDoCatalogo(c, tabela);
    PlanoExpurgo p;
    // One whole-table step on the quoted name. The count shown with the question must still match
    // when ExecutarExpurgo recounts, or nothing is deleted.
    p.passos.append({IdentificadorSQL(t), t.toUpper(), QString()});
    return ExecutarExpurgo(c, p, {mostradas}).total;
}

// ---------------------------------------------------------------- export

DatasExportacao DatasExportacaoTabela()
{
    return {QStringLiteral("dd/MM/yyyy"), QStringLiteral("hh:mm AP"), QStringLiteral("hh:mm AP dd/MM/yyyy")};
}

FormatoExportacao FormatoDoArquivo(const QString& arquivo)
{
    // A missing or unknown extension exports as CSV.
    const QString ext = QFileInfo(arquivo).suffix().toLower();
    if (ext == QLatin1String("html") || ext == QLatin1String("htm"))
        return FormatoExportacao::HTML;
    if (ext == QLatin1String("txt"))
        return FormatoExportacao::TXT;
    if (ext == QLatin1String("xlsx"))
        return FormatoExportacao::XLSX;
    return FormatoExportacao::CSV;
}

QString ExportarDataSet(DataSet& ds, const QString& arquivo, FormatoExportacao formato, const DatasExportacao& datas)
{
    try {
        if (!ds.Active())
            return QStringLiteral("Não existe tabela aberta.");
        // Fetches every row, so the export is not limited to the rows already loaded.
        ds.BuscarTodas();
        int colunas = 0;
        // Columns are taken up to the first calculated one; that column and all after it are left
        // out.
        while (colunas < ds.campos().size() && !ds.calculado(colunas))
            ++colunas;
        if (formato == FormatoExportacao::XLSX) {
            // The library writes the workbook at close: into a temporary file beside the target, moved over
            // it only when complete.
            const QFileInfo alvo(arquivo);
            // Placed in the target's own directory, so the later rename stays within one
            // filesystem.
            QTemporaryFile tmp(alvo.absolutePath() + QStringLiteral("/.velora_exportacao_XXXXXX.xlsx"));
            if (!tmp.open())
                return FalhaGravacao(arquivo, tmp.errorString());
            // Closed so the library can open and write the file by its name.
            tmp.close();
            const QString erro = GerarXlsx(tmp.fileName(), ds, colunas, datas);
            if (!erro.isEmpty())
                return FalhaGravacao(arquivo, erro);
            std::error_code ec;
            std::filesystem::rename(std::filesystem::path(QFile::encodeName(tmp.fileName()).toStdString()),
                                    std::filesystem::path(QFile::encodeName(alvo.absoluteFilePath()).toStdString()), ec);
            if (ec)
                return FalhaGravacao(arquivo, QString::fromStdString(ec.message()));
            // After the rename the temporary name no longer exists, so it must not be removed. On
            // any earlier return the temporary file is deleted automatically.
            tmp.setAutoRemove(false);
            return QString();
        }
        const QByteArray bytes = formato == FormatoExportacao::HTML ? GerarHtml(ds, colunas, datas)
                                                                    : GerarTexto(ds, colunas, formato, datas);
        QSaveFile f(arquivo);
        // With no fallback, a directory that cannot hold a temporary file makes open fail, instead
        // of the target being written in place and left half-written.
        f.setDirectWriteFallback(false);
        if (!f.open(QIODevice::WriteOnly))
            return FalhaGravacao(arquivo, f.errorString());
        // A short write or a failed commit cancels the save and keeps the previous file untouched.
        if (f.write(bytes) != bytes.size() || !f.commit()) {
            const QString motivo = f.errorString();
            f.cancelWriting();
            return FalhaGravacao(arquivo, motivo);
        }
        return QString();
    } catch (const ErroBanco& e) {
        return e.mensagem;
    }
}

// ---------------------------------------------------------------- data purge

QString NomeEscolha(EscolhaDados e)
{
    switch (e) {
    case EscolhaDados::Clientes: return QStringLiteral("Clientes");
    case EscolhaDados::Atendimentos: return QStringLiteral("Atendimentos");
    case EscolhaDados::Cobrancas: return QStringLiteral("Cobranças");
    case EscolhaDados::Contratos: break;
    }
    return QStringLiteral("Contratos");
}

std::optional<MapaDados> MapaDaEscolha(EscolhaDados e)
{
    switch (e) {
    case EscolhaDados::Clientes:
        // Each choice names its table, the date column the period filters on, and the window's
        // labels.
        return MapaDados{QStringLiteral("cliente"), QStringLiteral("DATACADASTRO"), QStringLiteral("Período de Cadastro:"),
                         QStringLiteral("Data do Cadastro")};
    case EscolhaDados::Atendimentos:
        return MapaDados{QStringLiteral("contato"), QStringLiteral("DATACONTATO"), QStringLiteral("Período do Atendimento:"),
                         QStringLiteral("Data do Atendimento")};
    case EscolhaDados::Cobrancas:
        return MapaDados{QStringLiteral("cobranca"), QStringLiteral("DATAVENCTO"), QStringLiteral("Período do Vencimento:"),
                         QStringLiteral("Data de Vencimento")};
    case EscolhaDados::Contratos: break;
    }
    // Contratos has no date to filter by, so it has no period map.
    return std::nullopt;
}

QString SqlSelecao(const MapaDados& m)
{
    // The table and column come from the fixed maps above. The dates are bound as :INI and :FIM,
    // and rows are ordered by the date column.
    return QStringLiteral("SELECT * FROM %1 WHERE (%2 BETWEEN :INI AND :FIM) ORDER BY %2").arg(m.tabela, m.coluna);
}

PlanoExpurgo PlanoPeriodo(Conexao& c, EscolhaDados e, const Periodo& p)
{
    // The same two parameters serve every step; Usados binds only those a statement names.
    const Parametros datas{{QStringLiteral("INI"), p.inicio}, {QStringLiteral("FIM"), p.fim}};
    switch (e) {
    case EscolhaDados::Clientes: {
        // The client's rows by the client, except those that hang on an attendance of the client.
        Passos passos;
        // Collections are reached either directly through the client or through one of the
        // client's attendances. Attendance items are reached only through the attendances. Every
        // other child table is reached through IDCLIENTE. The client rows themselves go last.
        for (const QString& t : TabelasFilhasCliente()) {
            if (t == QLatin1String("cobranca"))
                passos.append({t, QStringLiteral("(%1) OR (%2)").arg(kClientesPeriodo, kAtendimentosDosClientes)});
            else if (t == QLatin1String("contato_item"))
                passos.append({t, kAtendimentosDosClientes});
            else
                passos.append({t, kClientesPeriodo});
        }
        passos.append({QStringLiteral("cliente"), QStringLiteral("DATACADASTRO BETWEEN :INI AND :FIM")});
        return Plano(c, passos, datas, false);
    }
    case EscolhaDados::Atendimentos:
        // Each child is selected by its attendance's date, and the attendances come last.
        return Plano(c,
                     {{QStringLiteral("cobranca"), kAtendimentosPeriodo},
                      {QStringLiteral("contato_item"), kAtendimentosPeriodo},
                      {QStringLiteral("contato"), QStringLiteral("DATACONTATO BETWEEN :INI AND :FIM")}},
                     datas, false);
    case EscolhaDados::Cobrancas:
        return Plano(c, {{QStringLiteral("cobranca"), QStringLiteral("DATAVENCTO BETWEEN :INI AND :FIM")}}, datas, false);
    case EscolhaDados::Contratos: break;
    }
    return {};
}

QString AvisoTabelasRelacionadas(EscolhaDados e)
{
    switch (e) {
    case EscolhaDados::Clientes:
        return QStringLiteral("Para apagar a tabela de CLIENTES é necessário apagar antes as tabelas relacionadas "
                              "(CONTATOS e COBRANÇAS).\r\rDeseja continuar?");
    case EscolhaDados::Atendimentos:
        return QStringLiteral("Para apagar a tabela de CONTATOS/ATENDIMENTOS é necessário apagar antes a tabela "
                              "relacionada (COBRANÇAS).\r\rDeseja continuar?");
    case EscolhaDados::Cobrancas:
    case EscolhaDados::Contratos: break;
    }
    // Cobrancas and Contratos need no warning and get an empty text.
    return {};
}

PlanoExpurgo PlanoLimpar(Conexao& c, EscolhaDados e)
{
    switch (e) {
    case EscolhaDados::Clientes: return Plano(c, LimparClientes(), {}, true);
    case EscolhaDados::Atendimentos: return Plano(c, kLimparAtendimentos, {}, true);
    case EscolhaDados::Cobrancas: return Plano(c, kLimparCobrancas, {}, true);
    case EscolhaDados::Contratos: break;
    }
    // Contratos falls out of the switch onto the contract tables; every plan here resets key
    // counters.
    return Plano(c, kLimparContratos, {}, true);
}

PlanoExpurgo PlanoApagarTudo(Conexao& c)
{
    // Client tables first, then contracts, and catcli and item last.
    Passos passos = LimparClientes();
    passos += kLimparContratos;
    passos += SemCondicao({QStringLiteral("catcli"), QStringLiteral("item")});
    return Plano(c, passos, {}, true);
}

QVector<qint64> ContarExpurgo(Conexao& c, const PlanoExpurgo& plano)
{
    QVector<qint64> r;
    for (const PassoExpurgo& p : plano.passos) {
        // The same WHERE clause and parameters as the DELETE, so the counts line up with the steps
        // one for one.
        const QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + p.tabela + Onde(p);
        r.append(c.ValorUnico(sql, Usados(sql, plano.parametros)).toLongLong());
    }
    return r;
}

QString TextoContagens(const PlanoExpurgo& plano, const QVector<qint64>& contagens)
{
    QStringList linhas;
    for (int i = 0; i < plano.passos.size(); ++i)
        linhas << QStringLiteral("  %1: %2").arg(plano.passos[i].rotulo).arg(contagens.value(i));
    return linhas.join(QLatin1Char('\r'));
}

ResultadoExpurgo ExecutarExpurgo(Conexao& c, const PlanoExpurgo& plano, const QVector<qint64>& mostradas)
{
    ResultadoExpurgo r;
    // An empty plan deletes nothing and opens no transaction.
    if (plano.passos.isEmpty())
        return r;
    c.IniciarTransacao();
    try {
        // Another station may have added or removed rows since the user saw the numbers.
        const QVector<qint64> agora = ContarExpurgo(c, plano);
        // Compared step by step. Shown {3, 5} against {3, 6} now throws, and the catch rolls back.
        if (agora != mostradas)
            throw ErroManutencao(QStringLiteral("Os registros mudaram desde a contagem (outro usuário pode estar "
                                                "alterando os dados):\r%1")
                                     .arg(TextoContagens(plano, agora)));
        // Runs in plan order, so child rows are gone before their parents are deleted.
        for (const PassoExpurgo& p : plano.passos) {
            const QString sql = QStringLiteral("DELETE FROM ") + p.tabela + Onde(p);
            c.Executar(sql, Usados(sql, plano.parametros));
        }
        c.Commit();
        // The recount is what was deleted, because it ran in the same transaction as the deletes.
        r.apagados = agora;
    } catch (const ErroBanco& e) {
        c.Rollback();
        throw ErroManutencao(e.mensagem + QStringLiteral("\r\rNada foi apagado."));
    }
    for (qint64 n : r.apagados)
        r.total += n;
    if (!plano.reiniciarGeradores)
        return r;
    // Key counters restart only on a table that is empty now (a row added since would collide with new keys).
    // A counter change cannot run inside the delete's transaction, so it comes after the commit.
    for (const PassoExpurgo& p : plano.passos) {
        // Only whole-table steps have their counters reset.
        if (!p.condicao.isEmpty())
            continue;
        try {
            if (c.ValorUnico(QStringLiteral("SELECT COUNT(*) FROM ") + p.tabela).toLongLong() != 0)
                continue;
            if (c.motor() == Motor::Firebird) {
                const QString gerador = GeradorDe(p.tabela);
                if (gerador.isEmpty()
                    || c.ValorUnico(QStringLiteral("SELECT COUNT(*) FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = :G"),
                                    {{QStringLiteral("G"), gerador}}).toInt() == 0)
                    continue;
                // The counter name cannot be bound as a parameter, so only names from the fixed
                // map above reach this statement.
                c.Executar(QStringLiteral("SET GENERATOR %1 TO 0").arg(gerador));
            } else if (c.TabelaExiste(QStringLiteral("sqlite_sequence"))) {
                c.Executar(QStringLiteral("UPDATE sqlite_sequence SET seq = 0 WHERE lower(name) = lower(:T)"),
                           {{QStringLiteral("T"), p.tabela}});
            }
        } catch (const ErroBanco& e) {
            // The delete is already committed, so a failed reset becomes a warning instead of an
            // error.
            r.avisos << QStringLiteral("%1: %2").arg(p.rotulo, e.mensagem);
        }
    }
    return r;
}

// ---------------------------------------------------------------- around every delete

bool OferecerBackupRapido()
{
    // The buttons are 0 Sim, 1 Não, 2 Cancelar. Não goes on without a backup. Cancelar, or closing
    // the window, stops the delete.
    const int resposta = Msg().mostrar({TipoMensagem::Confirmacao, QStringLiteral("Backup rápido dos dados"),
                                        QStringLiteral("Deseja fazer o backup rápido dos dados antes de apagar?\r\r"
                                                       "Sim: faz o backup e continua.\rNão: continua sem backup."),
                                        {QStringLiteral("&Sim"), QStringLiteral("&Não"), QStringLiteral("&Cancelar")}, 0});
    if (resposta == 1)
        return true;
    if (resposta != 0)
        return false;
    // Which questions come before the backup depends on TipoConfig in rede.ini.
    const QString tipoConfig = LerIni(QStringLiteral("rede"), QStringLiteral("ServerEngine"), QStringLiteral("TipoConfig"));
    // Any "no" stops the delete.
    for (const QString& pergunta : PerguntasBackup(TipoBackup::Rapido, tipoConfig))
        if (!Msg().pergunta(pergunta))
            return false;
    const QString pasta = PastaDestinoBackup();
    const QDateTime agora = QDateTime::currentDateTime();
    // A backup of the same minute may be the only copy of rows an earlier delete took.
    if (QFileInfo::exists(pasta + NomeArquivoBackup(agora))
        && !Msg().perguntaDestrutiva(QStringLiteral("O arquivo já existe!\rDeseja sobrepor o conteúdo?\r\r"
                                          "Clique em Sim para confirmar ou Não para sair.")))
        return false;
    ResultadoBackup r;
    try {
        // Any failure returns false, so the caller deletes nothing.
        r = CriarBackup(pasta, TipoBackup::Rapido, agora);
    } catch (const ErroBackup& e) {
        Msg().erro(QStringLiteral("O backup não foi feito; nada foi apagado.\r\r") + e.mensagem);
        return false;
    }
    if (!r.completo) {
        Msg().mostrar({TipoMensagem::Erro, QLatin1String(kTituloErroBackup), TextoBackupIncompleto(TipoBackup::Rapido), {}, 0});
        return false;
    }
    // True only once a complete backup is written, or when the user chose Não.
    MostrarBackupGravado(r.arquivo);
    return true;
}

DataSet* DataSetEmEdicao(ModuloDados& m)
{
    // Returns the first dataset being edited or inserted, or null when none is.
    for (DataSet* d : m.datasets())
        if (d->EmEdicao())
            return d;
    return nullptr;
}

void AtualizarDataSets(ModuloDados& m)
{
    // Masters only: their details follow when the master is read again.
    static const char* const nomes[] = {"tbCliente", "qryCliente", "tbContato", "tbContato2", "qryContato", "tbContatoItem",
                                        "tbCobranca", "qryCobranca", "tbCobranca2", "tbAnexo", "tbContrato", "tbClausula",
                                        "tbCateg", "tbItem", "qryCalendario"};
    for (const char* nome : nomes) {
        DataSet* d = m.dataset(QLatin1String(nome));
        // A dataset is skipped when it is missing, inactive, being edited (its pending changes
        // would be lost), or the detail of an active master.
        if (!d || d->State() == EstadoDataSet::Inativo || d->EmEdicao() || (d->mestre() && d->mestre()->Active()))
            continue;
        try {
            d->Refresh();
        } catch (const ErroBanco& e) {
            // A failed refresh is shown to the user, and the loop goes on with the next dataset.
            Msg().erro(e.mensagem);
        }
    }
}

bool PerguntaApagar(const QString& texto)
{
    return Msg().perguntaDestrutiva(texto, TipoMensagem::Aviso);
}
