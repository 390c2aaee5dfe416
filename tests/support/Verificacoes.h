#pragma once
// Checks that many tests make: the form of a global identifier, and that a start-up step (a data module's
// creation handler, CriarModulos) succeeded, with every recorded message in the failure when it did not.
// Also the program's data modules made for a test and destroyed after it.
#include "TesteUtil.h"

#include <QVariant>
#include <QtTest>

// A global identifier as the program makes it: 36 characters, lower-case hex digits and dashes, no braces.
bool EhGUID(const QVariant& v);

// Every recorded message, "tipo: texto", one a line.
QString TodasMensagens(const MensagensGravadas& msgs);

#define VERIFICAR_GUID(v) \
    QVERIFY2(EhGUID(v), qPrintable(QStringLiteral("not a GUID: \"%1\"").arg(QVariant(v).toString())))

#define VERIFICAR_INICIO(criou, msgs) QVERIFY2(criou, qPrintable(TodasMensagens(msgs)))

// The process-wide data modules of the program folder in use, for the life of the object.
struct ModulosCriados {
    ModulosCriados();
    ~ModulosCriados();
    ModulosCriados(const ModulosCriados&) = delete;
    ModulosCriados& operator=(const ModulosCriados&) = delete;
    bool ok;   // CriarModulos reported no error
};
