#pragma once
// Process-wide display formats: Brazilian short date, 24-hour clock without seconds (set at start-up).
#include <QString>

inline const QString& FormatoData() { static const QString f = QStringLiteral("dd/MM/yyyy"); return f; }
inline const QString& FormatoHora() { static const QString f = QStringLiteral("HH:mm"); return f; }
