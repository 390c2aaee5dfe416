/*
 * Finds outside programs on PATH and runs them to completion, keeping the exit code and both
 * output streams.
 */
#include "FerramentasTeste.h"

#include <QProcess>
#include <QStandardPaths>

QString Ferramenta(const QString& nome)
{
    return QStandardPaths::findExecutable(nome);
}

SaidaFerramenta ExecutarFerramenta(const QString& programa, const QStringList& argumentos)
{
    SaidaFerramenta s;
    QProcess p;
    p.start(programa, argumentos);
    // A program that does not start within 30 s or finish within 120 s is killed, and the result
    // keeps executou false, codigo -1 and no output.
    if (!p.waitForStarted(30000) || !p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished(5000);
        return s;
    }
    s.executou = p.exitStatus() == QProcess::NormalExit;
    s.codigo = p.exitCode();
    s.saida = p.readAllStandardOutput();
    s.erros = p.readAllStandardError();
    return s;
}
