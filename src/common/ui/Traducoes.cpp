/*
 * Sets up Brazilian Portuguese for Qt's own texts. PrepararLocalidade runs before the application
 * object and can only change LC_TIME. CarregarTraducoes runs after it, sets the default QLocale
 * and installs the first qtbase catalogue it finds.
 */
#include "common/ui/Traducoes.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

// Matches "pt_BR.UTF-8", "pt" and "pt.UTF-8". "pt_PT" also matches; the test is case-sensitive.
bool ehPortugues(const QByteArray& valor) { return valor.startsWith("pt_") || valor == "pt" || valor.startsWith("pt."); }

} // namespace

void PrepararLocalidade()
{
    // LC_ALL is the user's explicit choice for everything: left alone.
    if (!qEnvironmentVariableIsEmpty("LC_ALL"))
        return;
    const QByteArray tempo = qgetenv("LC_TIME");
    // LC_TIME takes priority; LANG is read only when LC_TIME is empty. Example: LANG=en_US.UTF-8
    // with LC_TIME unset, so LC_TIME becomes pt_BR.UTF-8.
    if (ehPortugues(tempo.isEmpty() ? qgetenv("LANG") : tempo))
        return;
    qputenv("LC_TIME", "pt_BR.UTF-8");
}

bool CarregarTraducoes()
{
    const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    QLocale::setDefault(brasil);
    // The translator is parented to the application instance, so it lives as long as the
    // application once installed.
    auto* catalogo = new QTranslator(QCoreApplication::instance());
    const QStringList pastas = {QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                                QCoreApplication::applicationDirPath() + QStringLiteral("/translations")};
    for (const QString& pasta : pastas) {
        // Searches Qt's translations folder first, then the program's own folder. The first folder
        // holding a catalogue for the locale wins.
        if (catalogo->load(brasil, QStringLiteral("qtbase"), QStringLiteral("_"), pasta)) {
            QCoreApplication::installTranslator(catalogo);
            return true;
        }
    }
    // No catalogue was found in either folder, so the unused translator is deleted.
    delete catalogo;
    return false;
}
