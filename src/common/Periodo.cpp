/*
 * Works out period units and steps on QDate, reads typed dd/MM/yyyy dates strictly, and keeps each
 * owner's unit in a locked in-memory table. The last chosen period is stored in fenlor.ini through
 * LerIni/GravarIni. PeriodoAtual gives a starting range, PassoPeriodo moves it, and LerPeriodo
 * checks what was typed. GuardarUltimoPeriodo and UltimoPeriodo agree through the Selecionado key.
 */
#include "common/Periodo.h"

#include "common/Inifile.h"

#include <QHash>
#include <QMutex>
#include <QRegularExpression>

QString NomeUnidade(UnidadePeriodo u)
{
    switch (u) {
    case UnidadePeriodo::Dia: return QStringLiteral("Dia");
    case UnidadePeriodo::Semana: return QStringLiteral("Semana");
    case UnidadePeriodo::Mes: return QStringLiteral("Mês");
    case UnidadePeriodo::Ano: return QStringLiteral("Ano");
    }
    return {};
}

QString DicaAnterior(UnidadePeriodo u)
{
    switch (u) {
    case UnidadePeriodo::Dia: return QStringLiteral("Dia anterior");
    case UnidadePeriodo::Semana: return QStringLiteral("Semana anterior");
    case UnidadePeriodo::Mes: return QStringLiteral("Mês anterior");
    case UnidadePeriodo::Ano: return QStringLiteral("Ano anterior");
    }
    return {};
}

QString DicaProximo(UnidadePeriodo u)
{
    switch (u) {
    case UnidadePeriodo::Dia: return QStringLiteral("Próximo dia");
    case UnidadePeriodo::Semana: return QStringLiteral("Próxima semana");
    case UnidadePeriodo::Mes: return QStringLiteral("Próximo mês");
    case UnidadePeriodo::Ano: return QStringLiteral("Próximo ano");
    }
    return {};
}

Periodo PeriodoAtual(UnidadePeriodo u, const QDate& hoje)
{
    switch (u) {
    case UnidadePeriodo::Dia:
        return {hoje, hoje};
    case UnidadePeriodo::Semana: {
        // dayOfWeek % 7 makes Sunday 0. A Wednesday (3) goes back three days, while a Sunday (7 %
        // 7 = 0) stays put.
        const QDate domingo = hoje.addDays(-(hoje.dayOfWeek() % 7));   // Qt: Monday 1 .. Sunday 7
        return {domingo, domingo.addDays(6)};
    }
    case UnidadePeriodo::Mes: {
        const QDate primeiro(hoje.year(), hoje.month(), 1);
        // Example: for February 2024, 01/02 plus 28 days is 29/02.
        return {primeiro, primeiro.addDays(primeiro.daysInMonth() - 1)};
    }
    case UnidadePeriodo::Ano:
        return {QDate(hoje.year(), 1, 1), QDate(hoje.year(), 12, 31)};
    }
    return {hoje, hoje};
}

namespace {
bool UltimoDiaDoMes(const QDate& d) { return d.day() == d.daysInMonth(); }
QDate FimDoMes(const QDate& d) { return QDate(d.year(), d.month(), d.daysInMonth()); }
}

Periodo PassoPeriodo(const Periodo& p, UnidadePeriodo u, int passos)
{
    switch (u) {
    case UnidadePeriodo::Dia:
        return {p.inicio.addDays(passos), p.fim.addDays(passos)};
    case UnidadePeriodo::Semana:
        return {p.inicio.addDays(7 * passos), p.fim.addDays(7 * passos)};
    case UnidadePeriodo::Mes:
    case UnidadePeriodo::Ano: {
        // A year is stepped as twelve months, so it clamps the same way: 29/02/2024 one year on is
        // 28/02/2025.
        const int meses = u == UnidadePeriodo::Mes ? passos : 12 * passos;
        // QDate::addMonths clamps to the target month's last day.
        Periodo r{p.inicio.addMonths(meses), p.fim.addMonths(meses)};
        // This is tested on the original period because the stepped end may already be clamped
        // below its month's end. For example, 31/03 one month on is 30/04.
        const bool mesesInteiros = p.inicio.isValid() && p.fim.isValid() && p.inicio.day() == 1 && UltimoDiaDoMes(p.fim);
        if (mesesInteiros && r.fim.isValid())
            r.fim = FimDoMes(r.fim);
        return r;
    }
    }
    return p;
}

std::optional<QDate> LerDataBR(const QString& texto)
{
    // Exactly two, two and four digits after trimming, so "1/2/2024" and "01/02/24" fail.
    static const QRegularExpression forma(QStringLiteral("^(\\d{2})/(\\d{2})/(\\d{4})$"));
    const auto m = forma.match(texto.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    // QDate takes year, month, day. A date like 31/02 builds an invalid QDate, which is rejected
    // just below.
    const QDate d(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    if (!d.isValid() || d.year() < 1)
        return std::nullopt;
    return d;
}

QString TextoDataBR(const QDate& d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

std::optional<Periodo> LerPeriodo(const QString& inicio, const QString& fim)
{
    const auto a = LerDataBR(inicio);
    const auto b = LerDataBR(fim);
    // Equal dates pass, giving a one-day period; an end before the start gives nothing.
    if (!a || !b || *b < *a)
        return std::nullopt;
    return Periodo{*a, *b};
}

namespace {
QMutex g_trava;
// The table is built on first call and holds one unit per owner name.
QHash<QString, UnidadePeriodo>& Unidades()
{
    static QHash<QString, UnidadePeriodo> h;
    return h;
}
const QString kArquivo = QStringLiteral("fenlor");
const QString kSecao = QStringLiteral("Periodo");
}

UnidadePeriodo UnidadeLembrada(const QString& dono)
{
    QMutexLocker l(&g_trava);
    // An owner that was never set gets Mes.
    return Unidades().value(dono, UnidadePeriodo::Mes);
}

void LembrarUnidade(UnidadePeriodo u, const QString& dono)
{
    QMutexLocker l(&g_trava);
    Unidades().insert(dono, u);
}

void EsquecerUnidades()
{
    QMutexLocker l(&g_trava);
    Unidades().clear();
}

std::optional<Periodo> UltimoPeriodo()
{
    // Only the text "1" counts. A "0" written by EsquecerUltimoPeriodo, or a missing key, gives
    // nothing even when dates are still stored.
    if (LerIni(kArquivo, kSecao, QStringLiteral("Selecionado")) != QLatin1String("1"))
        return std::nullopt;
    auto p = LerPeriodo(LerIni(kArquivo, kSecao, QStringLiteral("DataInicial")),
                        LerIni(kArquivo, kSecao, QStringLiteral("DataFinal")));
    return p;
}

void GuardarUltimoPeriodo(const Periodo& p)
{
    try {
        // Dates are written first and the flag last. A failure midway throws before the flag, so
        // the flag is not set by this call.
        GravarIni(kArquivo, kSecao, QStringLiteral("DataInicial"), TextoDataBR(p.inicio));
        GravarIni(kArquivo, kSecao, QStringLiteral("DataFinal"), TextoDataBR(p.fim));
        GravarIni(kArquivo, kSecao, QStringLiteral("Selecionado"), QStringLiteral("1"));
    } catch (const ErroIni&) {
        // Only a convenience for the next opening: a read-only folder must not stop the caller's query.
    }
}

void EsquecerUltimoPeriodo()
{
    try {
        // The dates are blanked and the flag set to "0". Either one alone makes UltimoPeriodo give
        // nothing, since LerPeriodo rejects blanks.
        GravarIni(kArquivo, kSecao, QStringLiteral("DataInicial"), QString());
        GravarIni(kArquivo, kSecao, QStringLiteral("DataFinal"), QString());
        GravarIni(kArquivo, kSecao, QStringLiteral("Selecionado"), QStringLiteral("0"));
    } catch (const ErroIni&) {
    }
}
