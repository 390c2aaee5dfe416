/*
 * Text helpers that strip, replace or check characters one QChar at a time, plus month-name and
 * size formatting. The cleaners that drop a set of characters share semCaracteres, which keeps
 * every character outside that set. ParaLatin1 walks the text until the first character it cannot
 * map, and MensagemCaractereRecusado turns that character into the user's message. ValidaEmail
 * first maps characters outside Windows-1252 to "?" through emCp1252, then applies its rules.
 */
#include "common/FuncoesTexto.h"

#include <QLocale>

namespace {

QString semCaracteres(const QString& texto, QStringView remover)
{
    QString r;
    r.reserve(texto.size());
    // Each UTF-16 unit is tested on its own, so the sets only ever match single units.
    for (QChar c : texto)
        if (!remover.contains(c))
            r += c;
    return r;
}

// Windows-1252 characters outside Latin-1 (0x80..0x9F). Anything else that cp1252 cannot hold reads as "?".
bool emCp1252(QChar c)
{
    const char16_t u = c.unicode();
    // ASCII and 0xA0..0xFF map to themselves in cp1252; only the 0x80..0x9F controls are replaced
    // by the extras below.
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return true;
    static const QString extras = QStringLiteral("€‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ");
    return extras.contains(c);
}

} // namespace

QString RemoveAcentos(const QString& texto)
{
    static const QString de = QStringLiteral("àâêôûãõáéíóúçüÀÂÊÔÛÃÕÁÉÍÓÚÇÜ./?!,(){}[]$&+ºª:;<>");
    static const QString para = QStringLiteral("aaeouaoaeioucuAAEOUAOAEIOUCU____________________");
    QString r = texto;
    for (QChar& c : r) {
        // The two tables line up one to one (48 characters each), so the index in de picks the
        // replacement in para and the length never changes.
        const qsizetype i = de.indexOf(c);
        if (i >= 0)
            c = para.at(i);
    }
    return r;
}

QString RetiraEspacosExtremos(const QString& texto)
{
    QString r = texto;
    // Only one blank per end: "  a  " gives " a ".
    if (r.startsWith(QLatin1Char(' ')))
        r.remove(0, 1);
    if (r.endsWith(QLatin1Char(' ')))
        r.chop(1);
    return r;
}

QString CompletaZeros(const QString& texto, int n)
{
    return texto.rightJustified(n, QLatin1Char('0'));
}

QString PrimeiraMaiuscula(const QString& texto)
{
    if (texto.isEmpty())
        return texto;
    // The rest is lower-cased too, so "SÃO PAULO" gives "São paulo".
    return texto.left(1).toUpper() + texto.mid(1).toLower();
}

QString RemoveCaractere(const QString& texto, QChar caractere)
{
    QString r = texto;
    return r.remove(caractere);
}

QString LimpaNumero(const QString& texto) { return semCaracteres(texto, u"()-./[]"); }

QString LimpaCSV(const QString& texto) { return semCaracteres(texto, u"\";"); }

QString RemoveColchetes(const QString& texto) { return semCaracteres(texto, u"()[]{}"); }

QString TextoAposBarra(const QString& texto)
{
    const qsizetype i = texto.indexOf(QLatin1String("| "));
    if (i < 0)
        return texto;
    return texto.mid(i + 1).remove(QLatin1Char(' '));
}

int IndiceTexto(const QString& texto, const QStringList& lista)
{
    return int(lista.indexOf(texto));
}

bool ValidaEmail(const QString& email)
{
    // The rules were written for the ANSI code page: a character it cannot hold becomes "?", which is refused.
    QString s = email.left(255);
    for (QChar& c : s)
        if (!emCp1252(c))
            c = QLatin1Char('?');

    // An empty address, after the cut to 255 characters, is accepted: the field is optional.
    if (s.isEmpty())
        return true;
    const qsizetype arroba = s.indexOf(QLatin1Char('@'));
    const qsizetype ponto = s.indexOf(QLatin1Char('.'));
    if (arroba < 0 || ponto < 0)
        return false;
    const qsizetype ultimo = s.size() - 1;
    if (arroba == 0 || arroba == ultimo || ponto == 0 || ponto == ultimo)
        return false;
    if (s.contains(QLatin1Char(' ')))
        return false;
    // Only the first "@" and the first "." are compared: "a@.b" is refused, but "a.b@.c" passes
    // this test.
    if (qAbs(arroba - ponto) == 1)
        return false;
    // "?" is in this list, so any character that became "?" above makes the address fail.
    static const QString proibidos = QStringLiteral("!#$%¨&*()+=§¬¢¹²³£´`çÇ,;:<>~^?/|[]{}ºª");
    for (QChar c : s)
        if (proibidos.contains(c))
            return false;
    if (s.count(QLatin1Char('@')) > 1 || s.contains(QLatin1String("..")) || s.endsWith(QLatin1Char('.')))
        return false;
    const QChar primeiro = s.front();
    if (primeiro == QLatin1Char('.') || primeiro == QLatin1Char('_') || primeiro == QLatin1Char('-'))
        return false;
    return true;
}

QString NomeMes(int mes)
{
    static const char16_t* const nomes[] = {u"Janeiro", u"Fevereiro", u"Março",    u"Abril",
                                            u"Maio",    u"Junho",     u"Julho",    u"Agosto",
                                            u"Setembro", u"Outubro",  u"Novembro", u"Dezembro"};
    if (mes < 1 || mes > 12)
        return {};
    return QString::fromUtf16(nomes[mes - 1]);
}

QString FormataBytes(double bytes)
{
    static const char* const unidades[] = {"B", "KB", "MB", "GB", "TB", "PB", "EB"};
    double v = bytes;
    int passos = 0;
    // For example, 1048000 bytes: one division gives 1023.44 KB; the check below then divides
    // again, giving 0.9995 MB, which prints with two decimals.
    while (v >= 1024) {
        v /= 1024;
        ++passos;
    }
    // "1000 KB" would read oddly next to "0,98 MB": move up one more unit.
    if (v >= 1000) {
        v /= 1024;
        ++passos;
    }
    // Six steps reach EB, the last unit; a seventh would index past the table.
    if (passos > 6)
        return QStringLiteral("too large");
    return QLocale().toString(v, 'f', 2) + QLatin1Char(' ') + QLatin1String(unidades[passos]);
}

TextoLatin1 ParaLatin1(const QString& texto, const QString& proibidos)
{
    TextoLatin1 r;
    r.texto.reserve(texto.size());
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        const char16_t u = c.unicode();
        // proibidos is checked before the Latin-1 test, so a Latin-1 character can be refused too.
        if (proibidos.contains(c)) {
            r.recusado = QString(c);
            break;
        }
        if (u <= 0xFF) {
            r.texto += c;
            continue;
        }
        switch (u) {
        case 0x2018: case 0x2019: case 0x201A: case 0x201B: case 0x2032: case 0x2039: case 0x203A:
            r.texto += QLatin1Char('\'');
            continue;
        case 0x201C: case 0x201D: case 0x201E: case 0x201F: case 0x2033:
            r.texto += QLatin1Char('"');
            continue;
        case 0x2010: case 0x2011: case 0x2012: case 0x2013: case 0x2014: case 0x2015: case 0x2212:
            r.texto += QLatin1Char('-');
            continue;
        case 0x2026:
            r.texto += QStringLiteral("...");
            continue;
        case 0x2022: case 0x2023: case 0x2043: case 0x2219: case 0x25CF: case 0x25E6: case 0x25AA: case 0x25A0:
            r.texto += QLatin1Char('-');
            continue;
        case 0x2002: case 0x2003: case 0x2004: case 0x2005: case 0x2006: case 0x2007: case 0x2008: case 0x2009:
        case 0x200A: case 0x202F: case 0x205F: case 0x3000:
            r.texto += QLatin1Char(' ');
            continue;
        case 0x2028: case 0x2029:   // line and paragraph separators of some editors
            r.texto += QLatin1Char('\n');
            continue;
        case 0x200B: case 0x200C: case 0x200D: case 0x2060: case 0xFEFF:
            // Zero-width marks and the byte-order mark are dropped without a trace.
            continue;
        default:
            break;
        }
        // A character with no Latin-1 form: refused whole, both halves of a surrogate pair together.
        if (c.isHighSurrogate() && i + 1 < texto.size() && texto.at(i + 1).isLowSurrogate())
            r.recusado = texto.mid(i, 2);
        else
            r.recusado = QString(c);
        break;
    }
    // A refusal empties texto, so a caller never gets a partly converted value.
    if (!r.recusado.isEmpty())
        r.texto.clear();
    return r;
}

QString MensagemCaractereRecusado(const QString& caractere)
{
    // toUcs4 joins a surrogate pair into one code point, so "😀" gives 1F600. An empty text gives
    // 0, shown as "0000".
    const auto codigos = caractere.toUcs4();
    const char32_t u = codigos.isEmpty() ? 0 : codigos.first();
    const QString codigo = QString::number(quint32(u), 16).toUpper().rightJustified(4, QLatin1Char('0'));
    return QStringLiteral("O caractere \"") + caractere + QStringLiteral("\" (U+") + codigo
           + QStringLiteral(") não é aceito neste campo.");
}

QString TextoMegabytes(qint64 bytes)
{
    // Integer division truncates: 1.5 MiB shows as "1 MB".
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(bytes / (1024 * 1024)) + QStringLiteral(" MB");
}
