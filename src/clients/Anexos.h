#pragma once
// A client's attachments (ANEXO rows through tbAnexo, a detail of the client row): references to files on
// disk by their full path, never copies of the files. No widgets.
#include <QString>

class DataSet;

// A file chosen for the attachment set: a new row unless a row is already being inserted or edited (whose
// file it then replaces); LOCAL_ARQUIVO gets the full path, DESCRICAO the file name without its folder in
// upper case. The row is saved at once. A save that fails leaves the row pending and raises.
void AnexarArquivo(DataSet& anexos, const QString& caminho);

// Whether the preview shows the file: extension ".JPG" or ".PNG", in any case.
bool AnexoComImagem(const QString& caminho);

// Whether the set holds a stored attachment (a row being inserted is not one yet).
bool TemAnexo(DataSet& anexos);

// The folder the file dialog starts in: the PastaDocs setting, the program folder when that folder no
// longer exists, or the empty text (the dialog's own choice) when nothing is set.
QString PastaInicialAnexos();
// Remembers the folder of the last file chosen. Raises ErroIni when the settings file cannot be written.
void GravarPastaAnexos(const QString& pasta);
