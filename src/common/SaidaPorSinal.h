#pragma once
// SIGINT / SIGTERM (Ctrl+C, a session logout, `kill`) end the program normally in every state, so the
// databases are closed cleanly: the event loop ends, and so does any nested one (a message box, a modal
// window); start-up steps and long operations check SinalRecebido and stop.
//
// The first call needs the application object. The embedded Firebird engine installs handlers of its own at
// its first call and ours must be the last ones: call it again after the first database connection (a
// second call only puts our handlers back in front).
void SairComSinal();
// Puts our handlers back in front when SairComSinal was called before; otherwise does nothing. Cheap: called
// before every message box, which may come right after the engine started.
void ReforcarSaidaPorSinal();
// True once SIGINT or SIGTERM arrived.
bool SinalRecebido();
