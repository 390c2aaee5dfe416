#pragma once
// Date ranges asked of the user: the unit steps of the period dialog (day, week, month, year), the strict
// reading of typed dates, and the last chosen period that other screens offer again.
#include <QDate>
#include <QString>
#include <optional>

enum class UnidadePeriodo { Dia, Semana, Mes, Ano };

struct Periodo {
    QDate inicio;
    QDate fim;
    bool valido() const { return inicio.isValid() && fim.isValid() && inicio <= fim; }
    bool operator==(const Periodo&) const = default;
};

// "Dia", "Semana", "Mês", "Ano".
QString NomeUnidade(UnidadePeriodo u);
// Hints of the previous and next buttons: "Dia anterior"/"Próximo dia", "Semana anterior"/"Próxima semana", ...
QString DicaAnterior(UnidadePeriodo u);
QString DicaProximo(UnidadePeriodo u);
// Hint of the selected unit.
inline QString DicaUnidadeAtual() { return QStringLiteral("Duplo clique para data atual"); }

// The unit's current period around `hoje`: the day; Sunday to Saturday; first to last day of the month;
// 1 January to 31 December.
Periodo PeriodoAtual(UnidadePeriodo u, const QDate& hoje);

// Both dates moved by `passos` units (negative: back). Months and years keep the day number, clamped to the
// target month's last day. A period made of whole months (first day to a month's last day) stays whole, so
// 01/01-31/01 steps to 01/02-29/02 and then to 01/03-31/03 instead of keeping the clamped 29.
Periodo PassoPeriodo(const Periodo& p, UnidadePeriodo u, int passos);

// "dd/MM/yyyy" with a four-digit year and a real calendar date; nothing for blanks, "31/02/2024" and the like.
std::optional<QDate> LerDataBR(const QString& texto);
QString TextoDataBR(const QDate& d);   // "dd/MM/yyyy", empty for an invalid date

// The typed period when both texts are real dates and the end is not before the start; otherwise nothing
// (the dialog says "Data inválida").
std::optional<Periodo> LerPeriodo(const QString& inicio, const QString& fim);
inline QString TextoDataInvalida() { return QStringLiteral("Data inválida"); }

// The period dialog's unit lives until the program ends and starts at the month. The data purge window keeps
// its own, so it is held per owner.
UnidadePeriodo UnidadeLembrada(const QString& dono = QStringLiteral("TTelaPeriodo"));
void LembrarUnidade(UnidadePeriodo u, const QString& dono = QStringLiteral("TTelaPeriodo"));
void EsquecerUnidades();   // back to the month everywhere (tests)

// The last period chosen in the dialog, kept in fenlor.ini [Periodo] DataInicial/DataFinal/Selecionado so
// the data purge window can offer it again. Nothing when none was chosen or it was forgotten.
std::optional<Periodo> UltimoPeriodo();
void GuardarUltimoPeriodo(const Periodo& p);   // ignores a settings file that cannot be written
void EsquecerUltimoPeriodo();
