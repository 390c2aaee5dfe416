/*
 * Opens a document in Qt's print preview with an extra button that writes it to PDF, unless a
 * replacement viewer was installed. The replacement lives in one function-local static;
 * DefinirVisualizador swaps it in and hands back the previous one, and VisualizarImpressao calls
 * it instead of any dialog whenever it is set.
 */
#include "reports/ui/Visualizacao.h"
#include "common/Mensagens.h"
#include "reports/Documento.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QStandardPaths>
#include <QToolBar>

#include <utility>

namespace {
Visualizador& visualizador()
{
    // One per process, empty until DefinirVisualizador sets it.
    static Visualizador v;
    return v;
}

// A file name from the title: characters that no file system takes become "_".
QString NomeArquivo(const QString& titulo)
{
    // E.g. " Clientes: SP/RJ " becomes "Clientes_ SP_RJ.pdf"; control characters below 32 are
    // replaced too, and a blank title gives "documento.pdf".
    QString n = titulo.trimmed();
    for (QChar& c : n)
        if (QStringLiteral("\\/:*?\"<>|").contains(c) || c.unicode() < 32)
            c = QLatin1Char('_');
    return (n.isEmpty() ? QStringLiteral("documento") : n) + QStringLiteral(".pdf");
}

void ExportarPdf(DocumentoImpresso& doc, QWidget* pai)
{
    const QString pasta = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QString caminho = QFileDialog::getSaveFileName(pai, QStringLiteral("Exportar PDF"),
                                                   QDir(pasta).filePath(NomeArquivo(doc.titulo())),
                                                   QStringLiteral("Arquivos PDF (*.pdf)"));
    // Empty when the user cancels the save dialog.
    if (caminho.isEmpty())
        return;
    // The suffix is added only when absent in any letter case, so "relatorio" saves as
    // "relatorio.pdf" and "x.PDF" is kept.
    if (!caminho.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        caminho += QStringLiteral(".pdf");
    QString erro;
    if (GravarPdf(doc, caminho, &erro))
        Msg().notificar(QStringLiteral("Arquivo PDF gravado."));
    else
        Msg().erro(erro);
}
} // namespace

Visualizador DefinirVisualizador(Visualizador v)
{
    // Returns the previous viewer so a caller can restore it; setting an empty one brings back the
    // preview dialog.
    return std::exchange(visualizador(), std::move(v));
}

void VisualizarImpressao(DocumentoImpresso& doc, QWidget* pai)
{
    if (const Visualizador& v = visualizador()) {
        v(doc);
        return;
    }
    QPrinter impressora(QPrinter::HighResolution);
    ConfigurarImpressora(doc, impressora);
    QPrintPreviewDialog dlg(&impressora, pai);
    dlg.setWindowTitle(doc.titulo());
    // The preview calls this whenever it needs the pages, so doc must outlive exec, as the
    // caller's reference does.
    QObject::connect(&dlg, &QPrintPreviewDialog::paintRequested, &dlg, [&doc](QPrinter* p) { Imprimir(doc, *p); });
    // The export action is added only when the dialog's toolbar is found; otherwise the preview
    // has no export button.
    if (QToolBar* barra = dlg.findChild<QToolBar*>()) {
        barra->addSeparator();
        QAction* pdf = barra->addAction(QStringLiteral("Exportar PDF"));
        pdf->setObjectName(QStringLiteral("acExportarPdf"));
        pdf->setToolTip(QStringLiteral("Gravar o documento em um arquivo PDF"));
        QObject::connect(pdf, &QAction::triggered, &dlg, [&doc, &dlg] { ExportarPdf(doc, &dlg); });
    }
    // Previewed maximised: a page is read at a useful size.
    dlg.setWindowState(dlg.windowState() | Qt::WindowMaximized);
    dlg.exec();
}
