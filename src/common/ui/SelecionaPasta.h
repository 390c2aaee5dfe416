#pragma once
#include <QString>

class QWidget;

// Folder picker: folders of the file system only, opening on the initial folder. Without permiteNovaPasta
// it offers no way to create a folder. Empty text when cancelled.
QString SelecionaPasta(const QString& titulo, const QString& pastaInicial, bool permiteNovaPasta,
                       QWidget* pai = nullptr);
