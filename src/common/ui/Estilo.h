#pragma once
// The program's look: 10 to 11-point text and the one style sheet every window shares (estilo/velora.qss).
#include <QString>

class QApplication;

// Set once at start, before the first window is made (the program, and the GUI tests that show screens as
// the user sees them).
void AplicarEstilo(QApplication& app);
// The sheet's text, empty when the resource is missing.
QString FolhaEstilo();
