#pragma once
// Holidays and commemorative dates of the daily summary. No database, no state.
#include <QDate>
#include <QString>

// Names of the fixed calendar for the date's month and day, CR LF between names; empty when none.
QString DatasComemorativas(const QDate& data);

// The movable name of a date given as short-date text ("dd/MM/yyyy"). Only the language code "PT_BR"
// has names; any other code, an unreadable date or a date without a movable name gives an empty text.
QString FeriadosMoveis(const QString& data, const QString& idioma);

// Easter Sunday of the Gregorian calendar.
QDate DomingoDePascoa(int ano);

// The second Sunday of the month, including months that begin on a Sunday (the 8th, not the 15th).
QDate SegundoDomingo(int mes, int ano);
