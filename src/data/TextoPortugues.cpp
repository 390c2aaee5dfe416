#include "data/TextoPortugues.h"
#include "common/FuncoesTexto.h"

#include <QSqlDriver>
#include <sqlite3.h>

namespace {

// Firebird takes the parameter's type from the column: a text typed longer than the column would fail to
// convert instead of matching nothing. The cast gives it room (it can only match nothing then).
QString ParametroFirebird(const QString& parametro)
{
    return QStringLiteral("CAST(:%1 AS VARCHAR(1000))").arg(parametro);
}

void RemoveAcentosSQLite(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (argc != 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto* texto = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const QByteArray r = RemoveAcentos(QString::fromUtf8(texto, sqlite3_value_bytes(argv[0]))).toUtf8();
    sqlite3_result_text(ctx, r.constData(), int(r.size()), SQLITE_TRANSIENT);
}

} // namespace

QString OrdemPortugues(Motor motor, const QString& coluna)
{
    if (motor == Motor::Firebird)
        return coluna + QStringLiteral(" COLLATE PT_BR");
    return QStringLiteral("REMOVEACENTOS(%1) COLLATE NOCASE").arg(coluna);
}

QString OrdemNomeCliente(Motor motor, const QString& alias)
{
    const QString prefixo = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
    if (motor == Motor::Firebird)
        return prefixo + QStringLiteral("nome COLLATE PT_BR");
    // NOCASE named as well: a store whose column was declared without it still sorts without regard to case.
    return prefixo + QStringLiteral("nomesemacento COLLATE NOCASE");
}

QString CondicaoTexto(Motor motor, const QString& coluna, bool qualquerLugar, const QString& parametro)
{
    if (motor == Motor::Firebird)
        return coluna + QStringLiteral(" COLLATE PT_BR ") + (qualquerLugar ? QStringLiteral("CONTAINING ") : QStringLiteral("STARTING WITH "))
            + ParametroFirebird(parametro);
    return QStringLiteral(R"(REMOVEACENTOS(%1) LIKE :%2 ESCAPE '\')").arg(coluna, parametro);
}

QString CondicaoNomeCliente(Motor motor, bool qualquerLugar, const QString& parametro)
{
    if (motor == Motor::Firebird)
        return CondicaoTexto(motor, QStringLiteral("nome"), qualquerLugar, parametro);
    // The stored accent-free name is what its index holds; LIKE on a NOCASE column ignores case.
    return QStringLiteral(R"(nomesemacento LIKE :%1 ESCAPE '\')").arg(parametro);
}

QString ValorCondicaoTexto(Motor motor, const QString& texto, bool qualquerLugar)
{
    if (motor == Motor::Firebird)
        return texto;
    const QString escapado = EscaparLike(RemoveAcentos(texto));
    return qualquerLugar ? QLatin1Char('%') + escapado + QLatin1Char('%') : escapado + QLatin1Char('%');
}

QString EscaparLike(const QString& texto)
{
    QString r;
    r.reserve(texto.size() + 4);
    for (QChar c : texto) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            r += QLatin1Char('\\');
        r += c;
    }
    return r;
}

void RegistrarFuncoesSQLite(const QSqlDatabase& db)
{
    const QVariant h = db.driver() ? db.driver()->handle() : QVariant();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
        return;
    sqlite3* banco = *static_cast<sqlite3* const*>(h.constData());
    if (!banco)
        return;
    sqlite3_create_function_v2(banco, "REMOVEACENTOS", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, &RemoveAcentosSQLite,
                               nullptr, nullptr, nullptr);
}
