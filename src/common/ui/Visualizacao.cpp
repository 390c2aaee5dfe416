/*
 * Shows printable documents in a print preview and exports them from there. VisualizarImpressao
 * either passes the document to the viewer set with DefinirVisualizador or opens a maximised
 * QPrintPreviewDialog. Imprimir draws each requested page. Actions added to the toolbar write a
 * PDF and, for documents with a table, a spreadsheet. Both exports take their path from a save
 * dialog and report success or failure through Msg().
 */
#include "common/ui/Visualizacao.h"
#include "common/Mensagens.h"
#include "common/DocumentoImpresso.h"
#include "common/TabelaRelatorio.h"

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
    // The replaceable viewer, shared across the program. While it is empty, the built-in preview
    // dialog is used.
    static Visualizador v;
    return v;
}

// A file name from the title and the extension (".pdf"): characters that no file system takes become "_".
QString NomeArquivo(const QString& titulo, const QString& extensao)
{
    // Example: "Contas a/receber" gives "Contas a_receber.pdf". A blank title gives
    // "documento.pdf". Control characters are replaced as well.
    QString n = titulo.trimmed();
    for (QChar& c : n)
        if (QStringLiteral("\\/:*?\"<>|").contains(c) || c.unicode() < 32)
            c = QLatin1Char('_');
    return (n.isEmpty() ? QStringLiteral("documento") : n) + extensao;
}

// The save dialog in the documents folder; the path with the extension, empty when cancelled.
QString CaminhoExportacao(QWidget* pai, const QString& legenda, const QString& titulo, const QString& extensao,
                          const QString& filtro)
{
    const QString pasta = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QString caminho = QFileDialog::getSaveFileName(pai, legenda, QDir(pasta).filePath(NomeArquivo(titulo, extensao)), filtro);
    // The test is case-insensitive, so "relatorio.PDF" keeps its ending. A name typed without the
    // extension gets it added.
    if (!caminho.isEmpty() && !caminho.endsWith(extensao, Qt::CaseInsensitive))
        caminho += extensao;
    return caminho;
}

void ExportarPdf(DocumentoImpresso& doc, QWidget* pai)
{
    const QString caminho = CaminhoExportacao(pai, QStringLiteral("Exportar PDF"), doc.titulo(), QStringLiteral(".pdf"),
                                              QStringLiteral("Arquivos PDF (*.pdf)"));
    if (caminho.isEmpty())
        return;
    QString erro;
    if (GravarPdf(doc, caminho, &erro))
        Msg().notificar(QStringLiteral("Arquivo PDF gravado."));
    else
        Msg().erro(erro);
}

// The report's rows as a spreadsheet with typed cells.
void ExportarExcel(const TabelaRelatorio& tabela, const QString& titulo, QWidget* pai)
{
    const QString caminho = CaminhoExportacao(pai, QStringLiteral("Exportar Excel"), titulo, QStringLiteral(".xlsx"),
                                              QStringLiteral("Planilha Excel (*.xlsx)"));
    if (caminho.isEmpty())
        return;
    QString erro;
    if (GravarXlsx(tabela, caminho, &erro))
        Msg().notificar(QStringLiteral("Arquivo Excel gravado."));
    else
        Msg().erro(erro.isEmpty() ? QStringLiteral("Não foi possível gravar o arquivo:\r") + QDir::toNativeSeparators(caminho) : erro);
}
} // namespace

Visualizador DefinirVisualizador(Visualizador v)
{
    // Puts `v` in place and returns the previous viewer, so the caller can restore it later.
    return std::exchange(visualizador(), std::move(v));
}

void VisualizarImpressao(DocumentoImpresso& doc, QWidget* pai)
{
    // A viewer that has been set takes the document, and no dialog or printer is created.
    if (const Visualizador& v = visualizador()) {
        v(doc);
        return;
    }
    QPrinter impressora(QPrinter::HighResolution);
    ConfigurarImpressora(doc, impressora);
    QPrintPreviewDialog dlg(&impressora, pai);
    dlg.setWindowTitle(doc.titulo());
    // The dialog asks for pages each time the preview is redrawn. doc is captured by reference,
    // which holds because exec blocks below while doc is still alive.
    QObject::connect(&dlg, &QPrintPreviewDialog::paintRequested, &dlg, [&doc](QPrinter* p) { Imprimir(doc, *p); });
    // The first toolbar found in the dialog gets the actions. If the dialog has none, the preview
    // opens without export actions.
    if (QToolBar* barra = dlg.findChild<QToolBar*>()) {
        barra->addSeparator();
        QAction* pdf = barra->addAction(QStringLiteral("Exportar PDF"));
        pdf->setObjectName(QStringLiteral("acExportarPdf"));
        pdf->setToolTip(QStringLiteral("Gravar o documento em um arquivo PDF"));
        QObject::connect(pdf, &QAction::triggered, &dlg, [&doc, &dlg] { ExportarPdf(doc, &dlg); });
        // Tabular reports also go to a spreadsheet.
        if (const TabelaRelatorio* tabela = doc.tabela()) {
            QAction* xlsx = barra->addAction(QStringLiteral("Exportar Excel"));
            xlsx->setObjectName(QStringLiteral("acExportarExcel"));
            xlsx->setToolTip(QStringLiteral("Gravar as linhas do relatório em uma planilha Excel"));
            // tabela points into doc and is captured by value; both are used only while the dialog
            // is open.
            QObject::connect(xlsx, &QAction::triggered, &dlg, [tabela, &doc, &dlg] { ExportarExcel(*tabela, doc.titulo(), &dlg); });
        }
    }
    // Previewed maximised: a page is read at a useful size.
    dlg.setWindowState(dlg.windowState() | Qt::WindowMaximized);
    dlg.exec();
}
