#pragma once
// The print preview of every document: print, page setup, "Exportar PDF" and, for tabular reports,
// "Exportar Excel".
#include <functional>

class DocumentoImpresso;
class QWidget;

// Opens the preview (modal) with the document's title. With a viewer set by DefinirVisualizador, the
// document goes to it instead and no window opens.
void VisualizarImpressao(DocumentoImpresso& doc, QWidget* pai = nullptr);

// Process-wide: tests and headless runs take the document here instead of a blocking window. An empty
// function restores the preview. Returns the previous one.
using Visualizador = std::function<void(DocumentoImpresso&)>;
Visualizador DefinirVisualizador(Visualizador v);
