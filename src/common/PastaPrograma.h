#pragma once
#include <QString>

// The program folder: the executable's folder, ending with a separator. The data files and the settings
// live there. Tests and `velora-cli --home DIR` point it elsewhere with DefinirPastaPrograma.
QString PastaPrograma();
void DefinirPastaPrograma(const QString& pasta);
// `--home DIR` of both programs: makes the folder when missing and uses it as the program folder. False,
// with the reason on standard error, when the folder cannot be made.
bool UsarPastaDaOpcao(const QString& pasta);
// Appends the path separator unless the text already ends with one.
QString IncluiBarra(const QString& caminho);
