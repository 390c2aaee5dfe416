#pragma once
// The screen mode: one process-wide number through which a caller tells the window it opens what to do
// (what the client list shows, the QR window's browsing, the lookup list to edit, the print context).
int ModoTela();
void DefinirModoTela(int modo);
