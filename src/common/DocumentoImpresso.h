#pragma once
// The page documents every print of the program implements (receipts, client sheets, lists, labels,
// contracts, agenda). A document paints each page in its own fixed unit, 1/1200 inch, whatever device it
// meets: the PDF writer, a printer or the preview. Lengths come from mm() and pt(), fonts from
// FonteDocumento(), so a layout measured on one device is the same on every other.
#include <QFont>
#include <QPageLayout>
#include <QRectF>
#include <QString>

class QPagedPaintDevice;
class QPainter;
class QPrinter;
struct TabelaRelatorio;

// Document units per inch.
inline constexpr double kResolucaoDocumento = 1200.0;
inline constexpr double mm(double milimetros) { return milimetros * kResolucaoDocumento / 25.4; }
inline constexpr double pt(double pontos) { return pontos * kResolucaoDocumento / 72.0; }

// The product's short name and web address, printed in the footers of the documents.
inline constexpr const char* kSiglaProduto = "KVG";
inline constexpr const char* kSiteProduto = "www.kvg.com.br";

// A sans-serif font of `pontos` points in document units. Arial where it exists; Liberation Sans (metric
// twin of Arial) or DejaVu Sans elsewhere.
QFont FonteDocumento(double pontos, bool negrito = false);

class DocumentoImpresso {
public:
    virtual ~DocumentoImpresso() = default;

    // The preview's caption, the print job's name and the PDF's title.
    virtual QString titulo() const = 0;
    // Paper, orientation and margins: A4 portrait with 10 mm margins unless the document says otherwise.
    virtual QPageLayout layout() const;
    // Pages the document needs in a printable area of this size (document units); 1 by default.
    virtual int paginas(const QRectF& area) const { return 1; }
    // Paints page `pagina` (0-based). `area` is the printable area inside the margins, in document units,
    // with its top-left corner at (0, 0).
    virtual void pintarPagina(QPainter& p, int pagina, const QRectF& area) = 0;
    // A tabular report gives its rows as a table (the spreadsheet export); null for the others.
    virtual const TabelaRelatorio* tabela() const { return nullptr; }
};

// Paints every page on an open device in its current page layout. Pages first..ultimo (1-based, inclusive;
// 0 for no limit) only. False when the device cannot be painted on.
bool PintarDocumento(DocumentoImpresso& doc, QPagedPaintDevice& dispositivo, int primeira = 0, int ultima = 0,
                     int copias = 1);

// Why `caminho` cannot be written, in the user's words: a folder, a missing folder, no permission, or else
// "Erro do sistema: " and the system's own text.
QString MotivoFalhaGravacao(const QString& caminho, const QString& erroSistema);

// Writes the document as a PDF file. The file is replaced only when the whole document was written; on
// failure returns false with the reason in Portuguese in *erro.
bool GravarPdf(DocumentoImpresso& doc, const QString& caminho, QString* erro = nullptr);

// Gives the printer the document's page layout and its name as the print job's name.
void ConfigurarImpressora(DocumentoImpresso& doc, QPrinter& impressora);
// Prints on the printer as it is set up (layout, page range and copies chosen in the print dialog); the
// copies are painted here when the printer cannot make them itself. False when nothing could be printed.
bool Imprimir(DocumentoImpresso& doc, QPrinter& impressora);

// The standard footer of the documents, at the bottom of `area` below a rule, in small type: "Emitido via
// software:" over the product's short name (bold) and its address. The body keeps clear of its height.
double AlturaRodapeSoftware();
void PintarRodapeSoftware(QPainter& p, const QRectF& area);
