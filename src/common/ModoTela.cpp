/*
 * One atomic integer, zero until set, shared across threads.
 */
#include "common/ModoTela.h"
#include <atomic>

namespace {
std::atomic<int> g_modo{0};
}

int ModoTela() { return g_modo.load(); }
void DefinirModoTela(int modo) { g_modo.store(modo); }
