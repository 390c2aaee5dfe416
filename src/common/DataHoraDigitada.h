#pragma once
// Dates and times as Brazilian users type them: "15122026", "15/12/2026", "15.12.2026", "1/2/2026"; "1400",
// "14:00", "9:30", "14h", "14h30". A text is blank, a complete value, or neither: a half-typed or impossible
// value ("1512", "31/02/2026", "25:00", "930") is never read as some other date or time.
#include <QDate>
#include <QString>
#include <QTime>

enum class Digitacao { Vazia, Valida, Invalida };

struct DataDigitada {
    Digitacao estado = Digitacao::Vazia;
    QDate data;   // valid only when Valida
};

struct HoraDigitada {
    Digitacao estado = Digitacao::Vazia;
    QTime hora;   // valid only when Valida, whole minutes
};

// Day, month and a four-digit year from 1900 to 2199: eight digits, or with "/", "." or "-" between them.
DataDigitada LerDataDigitada(const QString& texto);
// Hours and minutes: four digits, or "h:mm"/"hh:mm" with ":", "h" or "." between them, or "14h".
HoraDigitada LerHoraDigitada(const QString& texto);

// "HH:mm"; empty for an invalid time.
QString TextoHora(const QTime& hora);

// What a field holding a half-typed or impossible value says, with the value as typed.
QString TextoDataDigitadaInvalida(const QString& texto);
QString TextoHoraDigitadaInvalida(const QString& texto);
// How to type them, for the fields' hints.
QString ComoDigitarData();
QString ComoDigitarHora();
