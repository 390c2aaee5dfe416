#pragma once
// Money as whole cents, and its Brazilian text.
#include <QString>
#include <QtGlobal>
#include <optional>

// Money as whole cents: sums never meet a binary fraction.
qint64 CentavosDe(double valor);
// "R$ 1.234,56" (the "R$ ###,##0.00" mask with Brazilian separators).
QString FormatarReais(qint64 centavos);
// "1.234,56", "1234,5", "12" or "12.50" typed into a grid cell; nothing when it is not an amount.
std::optional<qint64> CentavosDeTexto(const QString& texto);
