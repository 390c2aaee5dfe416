/*
 * Keeps a process-wide list of screen entries, at most one per id, and emits alterado on each
 * addition, replacement or removal.
 */
#include "common/ui/RegistroTelas.h"

RegistroTelas& RegistroTelas::instancia()
{
    // Built on the first call and shared by every caller.
    static RegistroTelas r;
    return r;
}

void RegistroTelas::registrar(const EntradaTela& e)
{
    for (EntradaTela& x : m_entradas)
        if (x.id == e.id) {
            // Re-registering an id replaces its entry in place, keeping its position in the list.
            x = e;
            Q_EMIT alterado(e.id);
            return;
        }
    m_entradas.append(e);
    Q_EMIT alterado(e.id);
}

void RegistroTelas::remover(const QString& id)
{
    for (int i = 0; i < m_entradas.size(); ++i)
        if (m_entradas[i].id == id) {
            m_entradas.removeAt(i);
            Q_EMIT alterado(id);
            // An unknown id changes nothing and emits no signal.
            return;
        }
}

const EntradaTela* RegistroTelas::entrada(const QString& id) const
{
    for (const EntradaTela& x : m_entradas)
        if (x.id == id)
            return &x;
    return nullptr;
}
