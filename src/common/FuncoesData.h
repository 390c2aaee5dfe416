#pragma once
// Identifiers, numbers, dates and times.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

// New random GUID, 36 characters, lower case, no braces; empty when none could be made.
QString GerarGUID();

// Instant number of the local wall-clock time: milliseconds since 1970-01-01 00:00:00 of (local time + 3 h),
// in whole seconds. Brasília is UTC-3, so this is the UTC instant there, whatever zone this machine is in.
// An invalid date-time gives 0.
qint64 DataHoraNumero(const QDateTime& dataHora);
qint64 DataHoraNumero();   // now
// The same number from wall-clock fields alone, for a date and time that need not exist on this machine's
// clock (00:00 of a spring-forward day).
qint64 DataHoraNumeroCampos(const QDate& data, const QTime& hora);

// Rounds to d decimals, halves away from zero, ignoring the binary noise of the product (2.675 -> 2.68).
double Arredonda(double valor, int decimais);

// "DOM" .. "SÁB"
QString DiaSemanaAbrev(const QDate& data);
// "M" until 12:00:00, "T" until 18:00:00, "N" after.
QString PeriodoDia(const QTime& hora);
QString PeriodoDia();      // now

// True when the text reads as a time of day: h:mm or h:mm:ss.
bool HoraValida(const QString& texto);
// yyyy-mm-dd shape: 5th and 8th characters are "-".
bool DataISO(const QString& texto);
// dd/mm/yyyy shape: 3rd and 6th characters are the separator.
bool DataComSeparador(const QString& texto, QChar separador);
// "2024-03-09" gives "09/03/2024".
QString DataISOParaBR(const QString& texto);
// Modification time of a file in local time; invalid when the file cannot be read.
QDateTime DataArquivo(const QString& arquivo);
// True only for 1 (SQLite flags).
bool ValorLogico(quint8 valor);
// End of an attendance that starts at `inicio` and lasts `minutos`: the same day's 23:59 at the latest, so a
// late start never ends "before" it began.
QTime HoraFinalPadrao(const QTime& inicio, int minutos);
