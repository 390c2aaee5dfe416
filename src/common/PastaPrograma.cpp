/*
 * Keeps the program folder as a cached path that always ends with "/". It is worked out on first
 * use from the executable's folder. DefinirPastaPrograma replaces or clears it, and
 * UsarPastaDaOpcao first creates the given folder.
 */
#include "common/PastaPrograma.h"
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

namespace {
QString g_pasta;
}

QString IncluiBarra(const QString& caminho)
{
    if (caminho.endsWith(QLatin1Char('/')))
        return caminho;
    return caminho + QLatin1Char('/');
}

QString PastaPrograma()
{
    if (g_pasta.isEmpty()) {
        // Before an application object exists, /proc/self/exe resolves to the running executable,
        // and its folder is taken.
        QString dir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath()
                                                   : QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
        g_pasta = IncluiBarra(QDir::cleanPath(dir));
    }
    return g_pasta;
}

void DefinirPastaPrograma(const QString& pasta)
{
    // Empty clears the cache, so the next PastaPrograma() works out the executable's folder again.
    // A relative path is made absolute against the current directory.
    g_pasta = pasta.isEmpty() ? QString() : IncluiBarra(QDir::cleanPath(QDir(pasta).absolutePath()));
}

bool UsarPastaDaOpcao(const QString& pasta)
{
    if (!QDir().mkpath(pasta)) {
        std::fprintf(stderr, "Não foi possível criar a pasta %s\n", pasta.toLocal8Bit().constData());
        return false;
    }
    DefinirPastaPrograma(pasta);
    return true;
}
