#pragma once
// SIGINT / SIGTERM (Ctrl+C, a session logout, `kill`) end the event loop normally, so the databases are
// closed cleanly. Call it after the first database connection: the embedded Firebird engine installs its
// own handlers when it starts, and ours must be the last ones.
void SairComSinal();
