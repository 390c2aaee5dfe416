/*
 * Exports the rows of a client dataset to a file as CSV, TXT, HTML or XLSX, and keeps the chosen
 * format in the settings file. ExportarClientes fetches every row once through MontarTabela,
 * matches each export column to a dataset column, then hands the same Tabela to the generator for
 * the format. The generators turn values into text through TextoDoValor and report progress
 * through an Andamento, which can cancel the run by throwing Cancelado. Text formats are built in
 * memory as Windows-1252 bytes and written through QSaveFile; XLSX is written by libxlsxwriter
 * into a temporary file that is renamed over the target.
 */
#include "clients/ExportacaoClientes.h"
#include "clients/ListaClientes.h"
#include "common/Inifile.h"
#include "common/Mensagens.h"
#include "data/DataSet.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>
#include <xlsxwriter.h>

#include <cstdio>
#include <filesystem>
#include <memory>

namespace {


// 0x80..0x9F of Windows-1252; 0 where the code page leaves the byte undefined.
constexpr char16_t kAlto1252[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// Maps one code point to its Windows-1252 byte. ASCII and U+00A0..U+00FF keep their value because
// the code page matches Latin-1 there. Only 0x80..0x9F is searched in kAlto1252, skipping its zero
// entries. Anything else becomes '?', so callers cannot tell a real '?' from a lost character
// without checking the input.
char byte1252(char32_t u)
{
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return char(u);
    for (int i = 0; i < 32; ++i)
        if (kAlto1252[i] != 0 && kAlto1252[i] == u)
            return char(0x80 + i);
    return '?';
}

// The text of a value as the list shows it: dates dd/MM/yyyy, times HH:mm, date-times "HH:mm dd/MM/yyyy".
QString TextoDoValor(const QVariant& v)
{
    if (v.isNull())
        return QString();
    switch (v.metaType().id()) {
    case QMetaType::QDate: return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QTime: return v.toTime().toString(QStringLiteral("HH:mm"));
    case QMetaType::QDateTime: return v.toDateTime().toString(QStringLiteral("HH:mm dd/MM/yyyy"));
    // Doubles use up to 15 significant digits and a decimal comma, so 1234.5 gives "1234,5" and
    // 0.1 gives "0,1" rather than a long binary expansion.
    case QMetaType::Double: case QMetaType::Float: {
        QString s = QString::number(v.toDouble(), 'g', 15);
        s.replace(QLatin1Char('.'), QLatin1Char(','));
        return s;
    }
    case QMetaType::QByteArray: return QString::fromUtf8(v.toByteArray());
    default: return v.toString();
    }
}

// Escapes the HTML specials first and then turns every line break into "<br>". "\r\n" is replaced
// before the lone characters so that a Windows break yields one "<br>", not two.
QString EscaparHtml(const QString& s)
{
    QString r = s.toHtmlEscaped();
    r.replace(QLatin1String("\r\n"), QLatin1String("<br>"));
    r.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    r.replace(QLatin1Char('\r'), QLatin1String("<br>"));
    return r;
}

// HTML in the ANSI code page: what it cannot hold goes as a character reference, so nothing is lost.
QByteArray HtmlParaWindows1252(const QString& html)
{
    QByteArray r;
    r.reserve(html.size());
    // toUcs4 joins surrogate pairs, so a character outside the basic plane becomes one reference
    // such as "&#128512;" instead of two broken halves.
    const QList<uint> ucs = html.toUcs4();
    for (uint u : ucs) {
        const char b = byte1252(u);
        // A '?' result means "not representable" only when the input was not itself '?'. A literal
        // question mark therefore stays a plain byte.
        if (b == '?' && u != '?')
            r += "&#" + QByteArray::number(u) + ';';
        else
            r += b;
    }
    return r;
}

// Flattens line breaks to single spaces for the TXT grid, where an embedded break would split a
// row. "\r\n" is handled first so it gives one space, not two.
QString UmaLinha(const QString& s)
{
    QString r = s;
    r.replace(QLatin1String("\r\n"), QLatin1String(" "));
    r.replace(QLatin1Char('\n'), QLatin1Char(' '));
    r.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return r;
}

struct Tabela {
    QVector<int> colunas;   // dataset column of each export column, -1 when the set lacks it
    int linhas = 0;
};

// BuscarTodas runs before the count, so linhas covers every row and not only those already
// fetched. Columns are looked up by field name once here, not once per cell.
Tabela MontarTabela(DataSet& ds, const QVector<ColunaExportacao>& colunas)
{
    Tabela t;
    ds.BuscarTodas();
    t.linhas = ds.RecordCountBuscado();
    for (const ColunaExportacao& c : colunas)
        t.colunas << ds.coluna(c.campo);
    return t;
}

// Thrown only by Andamento to unwind a generator from inside its row loop; ExportarClientes turns
// it into cancelado.
class Cancelado {};

// Calls the progress every few rows; a false answer or Abortar cancels.
struct Andamento {
    const ProgressoExportacao& progresso;
    int total;
    void operator()(int feitas) const
    {
        // Reports only every 200 rows and at the last row. With total 450 the calls go out at 200,
        // 400 and 450; with no callback nothing happens. The first call with 0 passes this test
        // because 0 % 200 is 0.
        if (!progresso || (feitas % 200 != 0 && feitas != total))
            return;
        bool seguir = true;
        // An Abortar thrown by the callback counts as a refusal, so both ways of stopping end in
        // the same Cancelado.
        try {
            seguir = progresso(feitas, total);
        } catch (const Abortar&) {
            seguir = false;
        }
        if (!seguir)
            throw Cancelado();
    }
};

QString LinhaData(const QDateTime& momento)
{
    return QStringLiteral("Exportado em ") + momento.toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

QByteArray GerarTexto(DataSet& ds, const QVector<ColunaExportacao>& colunas, const Tabela& t, FormatoExportacao formato,
                      const QDateTime& momento, const Andamento& andamento)
{
    QStringList linhas;
    linhas.reserve(t.linhas + 2);
    const QString sep = QStringLiteral(";");
    // CSV puts the banner and the export time in the first line, then a line of titles, then one
    // line per row. Every field goes through CampoCsv and is joined with ";".
    if (formato == FormatoExportacao::CSV) {
        linhas << CampoCsv(QLatin1String(kCabecalhoExportacao)) + sep + CampoCsv(LinhaData(momento));
        QStringList cab;
        for (const ColunaExportacao& c : colunas)
            cab << CampoCsv(c.titulo);
        linhas << cab.join(sep);
        for (int l = 0; l < t.linhas; ++l) {
            QStringList campos;
            for (int c : t.colunas)
                campos << CampoCsv(TextoDoValor(ds.valor(l, c)));
            linhas << campos.join(sep);
            andamento(l + 1);
        }
        return ParaWindows1252(linhas.join(QLatin1String("\r\n")) + QLatin1String("\r\n"));
    }
    // TXT: one line per client, columns padded to their widest value and separated by ";".
    QVector<QStringList> grade;
    grade.reserve(t.linhas + 1);
    QStringList cab;
    for (const ColunaExportacao& c : colunas)
        cab << c.titulo;
    grade << cab;
    for (int l = 0; l < t.linhas; ++l) {
        QStringList campos;
        for (int c : t.colunas)
            campos << UmaLinha(TextoDoValor(ds.valor(l, c)));
        grade << campos;
        andamento(l + 1);
    }
    // A column is as wide as its longest cell, title included. Titles "NOME" with values "Ana" and
    // "Roberto" give width 7. The last column is never padded, so lines carry no trailing blanks.
    QVector<int> largura(colunas.size(), 0);
    for (const QStringList& g : grade)
        for (int i = 0; i < g.size(); ++i)
            largura[i] = std::max(largura[i], int(g[i].size()));
    linhas << QLatin1String(kCabecalhoExportacao) + QStringLiteral(" - ") + LinhaData(momento);
    for (const QStringList& g : grade) {
        QStringList campos;
        for (int i = 0; i < g.size(); ++i)
            campos << (i + 1 < g.size() ? g[i].leftJustified(largura[i]) : g[i]);
        linhas << campos.join(sep);
    }
    return ParaWindows1252(linhas.join(QLatin1String("\r\n")) + QLatin1String("\r\n"));
}

// Declares windows-1252 in the meta tag to match the bytes that HtmlParaWindows1252 produces. The
// banner and the export time are escaped like every cell.
QByteArray GerarHtml(DataSet& ds, const QVector<ColunaExportacao>& colunas, const Tabela& t, const QDateTime& momento,
                     const Andamento& andamento)
{
    QString h;
    h += QStringLiteral("<!DOCTYPE html>\r\n<html>\r\n<head>\r\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">\r\n"
                        "<title>%1</title>\r\n</head>\r\n<body>\r\n<h3>%1</h3>\r\n<p>%2</p>\r\n"
                        "<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">\r\n<tr>")
             .arg(EscaparHtml(QLatin1String(kCabecalhoExportacao)), EscaparHtml(LinhaData(momento)));
    for (const ColunaExportacao& c : colunas)
        h += QStringLiteral("<th>") + EscaparHtml(c.titulo) + QStringLiteral("</th>");
    h += QStringLiteral("</tr>\r\n");
    for (int l = 0; l < t.linhas; ++l) {
        h += QStringLiteral("<tr>");
        for (int c : t.colunas)
            h += QStringLiteral("<td>") + EscaparHtml(TextoDoValor(ds.valor(l, c))) + QStringLiteral("</td>");
        h += QStringLiteral("</tr>\r\n");
        andamento(l + 1);
    }
    h += QStringLiteral("</table>\r\n</body>\r\n</html>\r\n");
    return HtmlParaWindows1252(h);
}

// Deleter for the unique_ptr in GerarXlsx. It closes the workbook on any early return. The success
// path releases the pointer and calls workbook_close itself so that the close's error code can be
// read.
struct FechaWorkbook {
    void operator()(lxw_workbook* w) const
    {
        if (w)
            workbook_close(w);
    }
};

// Writes the workbook to `caminho`; the error text, or empty.
QString GerarXlsx(const QString& caminho, DataSet& ds, const QVector<ColunaExportacao>& colunas, const Tabela& t,
                  const QDateTime& momento, const Andamento& andamento)
{
    const QByteArray nome = QFile::encodeName(caminho);
    std::unique_ptr<lxw_workbook, FechaWorkbook> wb(workbook_new(nome.constData()));
    if (!wb)
        return QStringLiteral("Não foi possível criar a planilha.");
    lxw_worksheet* ws = workbook_add_worksheet(wb.get(), "Clientes");
    lxw_format* negrito = workbook_add_format(wb.get());
    format_set_bold(negrito);
    lxw_format* data = workbook_add_format(wb.get());
    format_set_num_format(data, "dd/mm/yyyy");
    lxw_format* dataHora = workbook_add_format(wb.get());
    format_set_num_format(dataHora, "hh:mm dd/mm/yyyy");
    lxw_format* hora = workbook_add_format(wb.get());
    format_set_num_format(hora, "hh:mm");

    // left() counts UTF-16 units and the library is handed UTF-8. The cut is made before
    // conversion so that no multibyte sequence is split.
    auto texto = [&](int l, int c, const QString& s, lxw_format* f = nullptr) {
        // A cell holds at most 32767 characters.
        const QByteArray u = s.left(32767).toUtf8();
        return worksheet_write_string(ws, lxw_row_t(l), lxw_col_t(c), u.constData(), f);
    };
    // Row 0 holds the banner and the time, row 1 the titles, and data starts at row 2, hence linha
    // = l + 2. Every write is chained on e, so the first library error stops all later writes.
    lxw_error e = texto(0, 0, QLatin1String(kCabecalhoExportacao), negrito);
    if (e == LXW_NO_ERROR)
        e = texto(0, 1, LinhaData(momento));
    for (int i = 0; i < colunas.size() && e == LXW_NO_ERROR; ++i)
        e = texto(1, i, colunas[i].titulo, negrito);
    for (int l = 0; l < t.linhas && e == LXW_NO_ERROR; ++l) {
        const lxw_row_t linha = lxw_row_t(l + 2);
        for (int i = 0; i < t.colunas.size() && e == LXW_NO_ERROR; ++i) {
            const QVariant v = ds.valor(l, t.colunas[i]);
            // A null value writes nothing and leaves the cell empty instead of showing "0" or an
            // empty string.
            if (v.isNull())
                continue;
            const lxw_col_t col = lxw_col_t(i);
            switch (v.metaType().id()) {
            // All integer and floating types become spreadsheet numbers with the default format,
            // so they stay usable in formulas.
            case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
            case QMetaType::Short: case QMetaType::UShort: case QMetaType::Double: case QMetaType::Float:
                e = worksheet_write_number(ws, linha, col, v.toDouble(), nullptr);
                break;
            case QMetaType::QDate: {
                const QDate d = v.toDate();
                lxw_datetime dt{d.year(), d.month(), d.day(), 0, 0, 0};
                e = worksheet_write_datetime(ws, linha, col, &dt, data);
                break;
            }
            case QMetaType::QDateTime: {
                const QDateTime x = v.toDateTime();
                lxw_datetime dt{x.date().year(), x.date().month(), x.date().day(), x.time().hour(), x.time().minute(),
                                double(x.time().second())};
                e = worksheet_write_datetime(ws, linha, col, &dt, dataHora);
                break;
            }
            case QMetaType::QTime: {
                const QTime x = v.toTime();
                // A QTime carries zero year, month and day, so the cell holds a time of day alone,
                // shown through the "hh:mm" format.
                lxw_datetime dt{0, 0, 0, x.hour(), x.minute(), double(x.second())};
                e = worksheet_write_datetime(ws, linha, col, &dt, hora);
                break;
            }
            default:
                e = texto(int(linha), int(col), TextoDoValor(v));
                break;
            }
        }
        andamento(l + 1);
    }
    if (e != LXW_NO_ERROR)
        return QStringLiteral("Erro ao montar a planilha: %1").arg(QString::fromUtf8(lxw_strerror(e)));
    const lxw_error fim = workbook_close(wb.release());
    if (fim != LXW_NO_ERROR)
        return QStringLiteral("Erro ao gravar a planilha: %1").arg(QString::fromUtf8(lxw_strerror(fim)));
    return QString();
}

// Names the target in native separators and, when a detail is given, adds it after a blank line;
// lines are broken with "\r".
QString FalhaGravacao(const QString& arquivo, const QString& detalhe)
{
    QString t = QStringLiteral("Não foi possível gravar o arquivo:\r%1").arg(QDir::toNativeSeparators(arquivo));
    if (!detalhe.isEmpty())
        t += QStringLiteral("\r\r") + detalhe;
    return t;
}

} // namespace

// ---------------------------------------------------------------- formats and settings

FormatoExportacao FormatoDoTexto(const QString& extensao)
{
    // Case and surrounding blanks are ignored, so " html " gives HTML. Anything not recognised,
    // the empty text included, falls back to CSV.
    const QString e = extensao.trimmed().toUpper();
    if (e == QLatin1String("HTML"))
        return FormatoExportacao::HTML;
    if (e == QLatin1String("TXT"))
        return FormatoExportacao::TXT;
    if (e == QLatin1String("XLSX"))
        return FormatoExportacao::XLSX;
    return FormatoExportacao::CSV;
}

QString TextoDoFormato(FormatoExportacao formato)
{
    return ExtensaoDoFormato(formato).toUpper();
}

QString ExtensaoDoFormato(FormatoExportacao formato)
{
    switch (formato) {
    case FormatoExportacao::HTML: return QStringLiteral("html");
    case FormatoExportacao::TXT: return QStringLiteral("txt");
    case FormatoExportacao::XLSX: return QStringLiteral("xlsx");
    case FormatoExportacao::CSV: break;
    }
    return QStringLiteral("csv");
}

FormatoExportacao LerFormatoExportacao()
{
    // Reads key Extensao of section ListaClientes; a missing or unknown value reads as CSV through
    // FormatoDoTexto.
    return FormatoDoTexto(LerIni(kFenlor, QStringLiteral("ListaClientes"), QStringLiteral("Extensao")));
}

bool GravarFormatoExportacao(FormatoExportacao formato)
{
    // An ErroIni from the settings write is reported as false instead of being passed to the
    // caller.
    try {
        GravarIni(kFenlor, QStringLiteral("ListaClientes"), QStringLiteral("Extensao"), TextoDoFormato(formato));
        return true;
    } catch (const ErroIni&) {
        return false;
    }
}

QVector<ColunaExportacao> ColunasExportacao()
{
    return ColunasExportacao(ColunasLista());
}

QVector<ColunaExportacao> ColunasExportacao(const QVector<ColunaLista>& colunas)
{
    QVector<ColunaExportacao> r;
    r.reserve(colunas.size());
    for (const ColunaLista& c : colunas)
        r.append({c.campo, c.titulo.isEmpty() ? c.campo.toUpper() : c.titulo});
    return r;
}

// ---------------------------------------------------------------- text helpers

QString CampoCsv(const QString& texto)
{
    // Quotes a field only when it holds ";", a double quote or a line break, or starts or ends
    // with a space, which a reader would otherwise trim. Inner quotes are doubled, so a"b becomes
    // "a""b".
    const bool aspas = texto.contains(QLatin1Char(';')) || texto.contains(QLatin1Char('"')) || texto.contains(QLatin1Char('\n'))
                       || texto.contains(QLatin1Char('\r')) || texto.startsWith(QLatin1Char(' ')) || texto.endsWith(QLatin1Char(' '));
    if (!aspas)
        return texto;
    QString r = texto;
    r.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + r + QLatin1Char('"');
}

QByteArray ParaWindows1252(const QString& texto)
{
    QByteArray r;
    r.reserve(texto.size());
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        char32_t u = c.unicode();
        // One "?" for a character outside the basic plane, not one per half.
        if (c.isHighSurrogate() && i + 1 < texto.size() && texto.at(i + 1).isLowSurrogate()) {
            ++i;
            u = 0x10000;
        }
        r += byte1252(u);
    }
    return r;
}

QString DeWindows1252(const QByteArray& bytes)
{
    // Each input byte yields one character, so the result is sized up front and filled through a
    // raw pointer.
    QString r(bytes.size(), Qt::Uninitialized);
    QChar* p = r.data();
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        // Bytes the code page leaves undefined read as the control characters of the same number.
        *p++ = (b >= 0x80 && b < 0xA0 && kAlto1252[b - 0x80]) ? QChar(kAlto1252[b - 0x80]) : QChar(b);
    }
    return r;
}

// ---------------------------------------------------------------- export

ResultadoExportacao ExportarClientes(DataSet& ds, const QString& arquivo, FormatoExportacao formato,
                                     const QVector<ColunaExportacao>& colunas, const ProgressoExportacao& progresso,
                                     const QDateTime& momento)
{
    ResultadoExportacao r;
    // An inactive set is reported as having nothing to export, before any rows are fetched.
    if (!ds.Active()) {
        r.erro = QStringLiteral("Não existem registros para exportar.");
        return r;
    }
    try {
        const Tabela t = MontarTabela(ds, colunas);
        const Andamento andamento{progresso, t.linhas};
        // The first report, with 0 rows done, lets the caller show the total, or cancel, before
        // any work.
        if (progresso)
            andamento(0);
        if (formato == FormatoExportacao::XLSX) {
            // The workbook is written by the library at close: into a temporary file beside the target,
            // moved over it only when complete.
            const QFileInfo alvo(arquivo);
            QTemporaryFile tmp(alvo.absolutePath() + QStringLiteral("/.velora_exportacao_XXXXXX.xlsx"));
            if (!tmp.open()) {
                r.erro = FalhaGravacao(arquivo, tmp.errorString());
                return r;
            }
            // The temporary file is closed at once: only its reserved name is needed, since the
            // library opens and writes the path itself at close.
            tmp.close();
            const QString erro = GerarXlsx(tmp.fileName(), ds, colunas, t, momento, andamento);
            if (!erro.isEmpty()) {
                r.erro = FalhaGravacao(arquivo, erro);
                return r;
            }
            std::error_code ec;
            std::filesystem::rename(std::filesystem::path(QFile::encodeName(tmp.fileName()).toStdString()),
                                    std::filesystem::path(QFile::encodeName(alvo.absoluteFilePath()).toStdString()), ec);
            if (ec) {
                r.erro = FalhaGravacao(arquivo, QString::fromStdString(ec.message()));
                return r;
            }
            // After the rename, automatic removal is turned off so the temporary object does not
            // delete the name it was given, which has already moved.
            tmp.setAutoRemove(false);
        } else {
            const QByteArray bytes = formato == FormatoExportacao::HTML ? GerarHtml(ds, colunas, t, momento, andamento)
                                                                        : GerarTexto(ds, colunas, t, formato, momento, andamento);
            QSaveFile f(arquivo);
            // Without the direct-write fallback, a target that cannot be saved through a temporary
            // copy makes the commit fail, and the existing file is left untouched.
            f.setDirectWriteFallback(false);
            if (!f.open(QIODevice::WriteOnly)) {
                r.erro = FalhaGravacao(arquivo, f.errorString());
                return r;
            }
            if (f.write(bytes) != bytes.size() || !f.commit()) {
                r.erro = FalhaGravacao(arquivo, f.errorString());
                f.cancelWriting();
                return r;
            }
        }
        r.ok = true;
        r.linhas = t.linhas;
    } catch (const Cancelado&) {
        r.cancelado = true;
    } catch (const ErroBanco& e) {
        r.erro = e.mensagem;
    }
    return r;
}
