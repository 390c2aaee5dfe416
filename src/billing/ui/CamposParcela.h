#pragma once
// The two kinds of field the billing dialogs share: a typed date that may stay empty (blank, half-typed and
// impossible dates the checks refuse with "Data inválida") and an amount typed with Brazilian separators
// ("1.234,56").
#include <QDate>
#include <QVariant>
#include <optional>

class QLineEdit;
class QWidget;

// The typed date field ("05032025" or "05/03/2025", with its calendar); Enter moves to the next control.
QLineEdit* CriarCampoData(QWidget* pai);
// The date typed; invalid when the field is blank or holds no real day (31/02).
QDate DataDoCampo(const QLineEdit* campo);
void MostrarData(QLineEdit* campo, const QDate& data);

// Right-aligned amount; accepts "100", "100,00", "1.234,56", "12.50"; Enter moves on.
QLineEdit* CriarCampoValor(QWidget* pai);
// Whole cents, 0 for a blank field, nothing when the text is not an amount.
std::optional<qint64> CentavosDoCampo(const QLineEdit* campo);
// Shown with the format ",0.00": "1.234,56".
void MostrarValor(QLineEdit* campo, qint64 centavos);
void MostrarValor(QLineEdit* campo, const QVariant& valor);
