#pragma once
// Values that a store hands over as text (SQLite keeps dates and times as text): read back as dates, times
// and numbers the way both the datasets and the data conversion expect them.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

// "yyyy-MM-dd" or "dd/MM/yyyy" at the start of the text; invalid otherwise.
QDate TextoParaData(const QString& s);
// A time, alone or after a date and a blank or "T": "HH:mm:ss.zzz", "HH:mm:ss", "HH:mm" or "H:mm".
QTime TextoParaHora(const QString& s);
// A date with an optional time (midnight when absent or unreadable).
QDateTime TextoParaDataHora(const QString& s);
// The shortest form of a number with a decimal comma ("33,33", "80").
QString NumeroComVirgula(double d);

// Text typed or stored for a column of type `alvo` (a QMetaType id), as a dataset field takes it: empty text is
// null; integers (an integer that does not fit a 32-bit column does not convert, rather than being cut), reals
// with a comma or a dot, dates, times, date-times and flags ("true"/"1"). False when the text does not convert;
// `v` is then left unchanged. Other target types keep the text.
bool TextoParaTipo(const QString& texto, int alvo, QVariant& v);
