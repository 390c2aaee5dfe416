/*
 * Exports a TabelaRelatorio as a one-sheet .xlsx through libxlsxwriter. GravarXlsx checks the path
 * and makes a temporary file beside the target. Gerar fills that file and closes the workbook into
 * it; only when both succeed is the temporary renamed over the target. Gerar writes the title on
 * row 0 and bold column titles on row 1, then the rows and the bold totals from row 2. It chooses
 * each cell's kind from both the column type and the value's own type, and tracks the widest text
 * per column to set the widths.
 */
#include "common/TabelaRelatorio.h"
#include "common/DocumentoImpresso.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QTime>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>
#include <xlsxwriter.h>

namespace {
// Deleter for the unique_ptr, so each early return in Gerar still closes the workbook; the final
// close releases it first so it is not closed twice.
struct FechaWorkbook {
    void operator()(lxw_workbook* w) const
    {
        if (w)
            workbook_close(w);
    }
};

// Only integer types count here, so a Dinheiro value held as an integer is taken as whole cents,
// while a double is taken as the amount itself.
bool Inteiro(const QVariant& v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Long: case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

bool Numerico(const QVariant& v)
{
    return Inteiro(v) || v.metaType().id() == QMetaType::Double || v.metaType().id() == QMetaType::Float;
}

// Characters a cell's text takes, for the column width.
int Largura(const ColunaTabela& c, const QVariant& v)
{
    using T = ColunaTabela::Tipo;
    if (v.isNull())
        return 0;
    // A string counts by its own length even under a date or money column, as a summary caption
    // does.
    if (v.metaType().id() == QMetaType::QString)
        return int(v.toString().size());
    // Other values get a fixed width per column type: "15/12/2026" is 10 characters, "14:00" is 5,
    // both together 16. The remaining types use their text length.
    switch (c.tipo) {
    case T::Data: return 10;
    case T::Hora: return 5;
    case T::DataHora: return 16;
    case T::Dinheiro: return 14;
    default: return int(v.toString().size());
    }
}

QString Falha(const QString& caminho, const QString& motivo)
{
    return QStringLiteral("Não foi possível gravar a planilha:\r%1\r%2").arg(QDir::toNativeSeparators(caminho), motivo);
}

// The workbook into `arquivo`; the error text, or empty.
QString Gerar(const TabelaRelatorio& t, const QString& arquivo)
{
    using T = ColunaTabela::Tipo;
    const QByteArray nome = QFile::encodeName(arquivo);
    // Nothing reaches the disk until workbook_close; until then the workbook is only built in
    // memory.
    std::unique_ptr<lxw_workbook, FechaWorkbook> wb(workbook_new(nome.constData()));
    if (!wb)
        return QStringLiteral("Erro ao montar a planilha.");
    lxw_worksheet* ws = workbook_add_worksheet(wb.get(), "Relatório");
    if (!ws)
        return QStringLiteral("Erro ao montar a planilha.");

    struct Formatos {
        lxw_format *texto, *data, *hora, *dataHora, *dinheiro;
    };
    // Builds the five formats once for normal cells and once for bold ones. The bold set serves
    // the title, the column titles and the totals.
    const auto formatos = [&](bool negrito) {
        Formatos f;
        lxw_format** todos[] = {&f.texto, &f.data, &f.hora, &f.dataHora, &f.dinheiro};
        for (lxw_format** x : todos) {
            *x = workbook_add_format(wb.get());
            if (negrito)
                format_set_bold(*x);
        }
        format_set_num_format(f.data, "dd/mm/yyyy");
        format_set_num_format(f.hora, "hh:mm");
        format_set_num_format(f.dataHora, "dd/mm/yyyy hh:mm");
        format_set_num_format(f.dinheiro, "#,##0.00");
        return f;
    };
    const Formatos normal = formatos(false);
    const Formatos negrito = formatos(true);

    const auto texto = [&](lxw_row_t l, lxw_col_t c, const QString& s, lxw_format* f) {
        // A cell holds at most 32767 characters.
        const QByteArray u = s.left(32767).toUtf8();
        return worksheet_write_string(ws, l, c, u.constData(), f);
    };
    // Each value in its own kind: a text in any column stays text (the captions of the summary lines), a
    // whole number under a date stays a number (a count).
    const auto celula = [&](lxw_row_t l, lxw_col_t c, const ColunaTabela& col, const QVariant& v, const Formatos& f) {
        if (v.isNull())
            return LXW_NO_ERROR;
        // Checked before the column type, so a string is never read as a date or an amount.
        if (v.metaType().id() == QMetaType::QString || col.tipo == T::Texto)
            return texto(l, c, v.toString(), f.texto);
        switch (col.tipo) {
        case T::Dinheiro:
            if (Inteiro(v))
                return worksheet_write_number(ws, l, c, double(v.toLongLong()) / 100.0, f.dinheiro);
            return worksheet_write_number(ws, l, c, v.toDouble(), f.dinheiro);
        case T::Data:
            if (v.metaType().id() == QMetaType::QDate || v.metaType().id() == QMetaType::QDateTime) {
                const QDate d = v.toDate();
                // A date or date-time in a Data column keeps only its day; the time fields are
                // zero.
                lxw_datetime dt{d.year(), d.month(), d.day(), 0, 0, 0};
                return worksheet_write_datetime(ws, l, c, &dt, f.data);
            }
            break;
        case T::Hora:
            if (v.metaType().id() == QMetaType::QTime) {
                // A time alone is the fraction of a day.
                const QTime x = v.toTime();
                // Example: 14:00 is 50400000 ms, written as about 0.5833 with the hh:mm format.
                return worksheet_write_number(ws, l, c, x.msecsSinceStartOfDay() / 86400000.0, f.hora);
            }
            break;
        case T::DataHora:
            if (v.metaType().id() == QMetaType::QDateTime) {
                const QDateTime x = v.toDateTime();
                lxw_datetime dt{x.date().year(), x.date().month(), x.date().day(), x.time().hour(), x.time().minute(),
                                double(x.time().second())};
                return worksheet_write_datetime(ws, l, c, &dt, f.dataHora);
            }
            break;
        default:
            break;
        }
        // Values that fit no branch above, such as a number under an Inteiro or Hora column, still
        // go out as numbers; anything else goes out as its text.
        if (Numerico(v))
            return worksheet_write_number(ws, l, c, v.toDouble(), f.texto);
        return texto(l, c, v.toString(), f.texto);
    };

    // Each column's width starts at its title's length and grows to its widest cell.
    QVector<int> largura(t.colunas.size(), 0);
    lxw_error e = texto(0, 0, t.titulo, negrito.texto);
    // The loop stops at the first library error. `e` carries that error through the later steps,
    // so they write nothing more.
    for (int c = 0; c < t.colunas.size() && e == LXW_NO_ERROR; ++c) {
        e = texto(1, lxw_col_t(c), t.colunas[c].titulo, negrito.texto);
        largura[c] = int(t.colunas[c].titulo.size());
    }
    // Data rows start under the title and column titles. `linha` is shared by both calls to
    // escrever, so the totals follow straight after the rows.
    lxw_row_t linha = 2;
    const auto escrever = [&](const QVector<QVariantList>& linhas, const Formatos& f) {
        for (const QVariantList& valores : linhas) {
            // A row with fewer values than columns leaves its last cells empty; values beyond the
            // last column are ignored.
            for (int c = 0; c < t.colunas.size() && c < valores.size() && e == LXW_NO_ERROR; ++c) {
                e = celula(linha, lxw_col_t(c), t.colunas[c], valores[c], f);
                largura[c] = std::max(largura[c], Largura(t.colunas[c], valores[c]));
            }
            // On an error the remaining rows are skipped and `linha` stays on the failed row.
            if (e != LXW_NO_ERROR)
                return;
            ++linha;
        }
    };
    escrever(t.linhas, normal);
    escrever(t.totais, negrito);
    for (int c = 0; c < t.colunas.size() && e == LXW_NO_ERROR; ++c)
        e = worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), std::min(60, largura[c] + 2), nullptr);
    if (e != LXW_NO_ERROR)
        return QStringLiteral("Erro ao montar a planilha: %1").arg(QString::fromUtf8(lxw_strerror(e)));
    // Released from the unique_ptr first so the deleter does not close it again. This close is the
    // step that writes the file, so its error is reported as a write failure.
    const lxw_error fim = workbook_close(wb.release());
    if (fim != LXW_NO_ERROR)
        return QStringLiteral("Erro ao gravar a planilha: %1").arg(QString::fromUtf8(lxw_strerror(fim)));
    return QString();
}
} // namespace

bool GravarXlsx(const TabelaRelatorio& tabela, const QString& caminho, QString* erro)
{
    const auto falha = [&](const QString& motivo) {
        if (erro)
            *erro = Falha(caminho, motivo);
        return false;
    };
    // A blank or all-space path fails before any file is touched.
    if (caminho.trimmed().isEmpty()) {
        if (erro)
            *erro = QStringLiteral("Informe o nome do arquivo da planilha.");
        return false;
    }
    const QFileInfo alvo(caminho);
    // A directory as the target is refused before any temporary file is made.
    if (alvo.isDir())
        return falha(MotivoFalhaGravacao(caminho, QString()));
    // The library writes the workbook when it closes: into a file beside the target, moved over it only
    // when complete, so a failed write leaves an older file of that name as it was.
    QTemporaryFile tmp(alvo.absolutePath() + QStringLiteral("/.velora_relatorio_XXXXXX.xlsx"));
    // `tmp` is opened only to create a unique name in the target's folder. It is then closed so
    // the library can write that path, while `tmp` still removes the file if anything below fails.
    if (!tmp.open())
        return falha(MotivoFalhaGravacao(caminho, tmp.errorString()));
    tmp.close();
    const QString e = Gerar(tabela, tmp.fileName());
    if (!e.isEmpty())
        return falha(e);
    // Sets owner read-write and group and others read on the temporary before it takes the
    // target's name, since the temporary's own permissions would otherwise carry over.
    QFile::setPermissions(tmp.fileName(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    std::error_code ec;
    // A rename within one folder replaces the target in one step. `ec` receives a failure instead
    // of an exception being thrown.
    std::filesystem::rename(std::filesystem::path(QFile::encodeName(tmp.fileName()).toStdString()),
                            std::filesystem::path(QFile::encodeName(alvo.absoluteFilePath()).toStdString()), ec);
    if (ec)
        return falha(MotivoFalhaGravacao(caminho, QString::fromStdString(ec.message())));
    // Auto-removal is turned off only after the rename succeeds, because the file now lives under
    // the target's name.
    tmp.setAutoRemove(false);
    return true;
}
