/*
 * Keeps the work mode in one mutex-guarded string, read whole from any thread.
 */
#include "data/ModoTrabalho.h"
#include <QMutex>

namespace {
QMutex g_mutex;
QString g_modo;
}

QString ModoTrabalho()
{
    QMutexLocker l(&g_mutex);
    return g_modo;
}

void DefinirModoTrabalho(const QString& modo)
{
    QMutexLocker l(&g_mutex);
    g_modo = modo;
}
