#pragma once
// Outside programs the tests read documents back with (pdftotext, pdftoppm, zbarimg).
#include "TesteUtil.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// Full path of the program on PATH, or empty.
QString Ferramenta(const QString& nome);

struct SaidaFerramenta {
    bool executou = false;   // started and finished within the time limit
    int codigo = -1;         // exit code
    QByteArray saida;        // standard output
    QByteArray erros;        // standard error
};
SaidaFerramenta ExecutarFerramenta(const QString& programa, const QStringList& argumentos);

// Skips the test when the program is missing; fails under CI, where the suite's packages must be installed.
#define EXIGIR_FERRAMENTA(var, nome)                                                         \
    const QString var = Ferramenta(QStringLiteral(nome));                                    \
    if (var.isEmpty()) {                                                                     \
        if (EmCI())                                                                          \
            QFAIL(nome " is not installed");                                                 \
        QSKIP(nome " is not installed");                                                     \
    }
