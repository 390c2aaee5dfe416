#include "common/DocumentoImpresso.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>

#include <algorithm>

QFont FonteDocumento(double pontos, bool negrito)
{
    QFont f;
    f.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    f.setStyleHint(QFont::SansSerif);
    // Pixel sizes are logical units, so the painter's scale to the device applies to the text as to the rules.
    f.setPixelSize(std::max(1, qRound(pt(pontos))));
    f.setBold(negrito);
    // Unhinted metrics measure the same on every device, so the text fits where it was measured.
    f.setHintingPreference(QFont::PreferNoHinting);
    // No ligatures: the PDF's text reads back (search, copy) as the plain letters it was written with.
    f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
}

QPageLayout DocumentoImpresso::layout() const
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                       QPageLayout::Millimeter);
}

bool PintarDocumento(DocumentoImpresso& doc, QPagedPaintDevice& dispositivo, int primeira, int ultima, int copias)
{
    QPainter p;
    if (!p.begin(&dispositivo))
        return false;
    // Lossless: without it the PDF writer stores images as JPEG, whose artefacts blur QR modules.
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::LosslessImageRendering);
    // The printable area as the device itself measures it, in document units.
    const double ex = kResolucaoDocumento / dispositivo.logicalDpiX();
    const double ey = kResolucaoDocumento / dispositivo.logicalDpiY();
    const QRect px = dispositivo.pageLayout().paintRectPixels(dispositivo.logicalDpiX());
    const QRectF area(0, 0, px.width() * ex, px.height() * ey);
    const int total = std::max(1, doc.paginas(area));
    const int de = primeira > 0 ? std::min(primeira, total) : 1;
    const int ate = ultima > 0 ? std::clamp(ultima, de, total) : total;
    for (int copia = 0; copia < std::max(1, copias); ++copia) {
        for (int i = de; i <= ate; ++i) {
            if (i > de || copia > 0)
                dispositivo.newPage();
            p.save();
            // The painter's origin is already the top-left corner of the printable area.
            p.scale(1 / ex, 1 / ey);
            doc.pintarPagina(p, i - 1, area);
            p.restore();
        }
    }
    return p.end();
}

QString MotivoFalhaGravacao(const QString& caminho, const QString& erroSistema)
{
    const QFileInfo arq(caminho);
    const QFileInfo pasta(arq.absolutePath());
    if (arq.isDir())
        return QStringLiteral("O caminho indicado é uma pasta.");
    if (!pasta.isDir())
        return QStringLiteral("A pasta não existe.");
    if (!pasta.isWritable() || (arq.exists() && !arq.isWritable()))
        return QStringLiteral("Sem permissão de gravação.");
    return QStringLiteral("Erro do sistema: ") + erroSistema;
}

namespace {
QString MensagemFalha(const QString& caminho, const QString& motivo)
{
    return QStringLiteral("Não foi possível gravar o arquivo PDF:\r%1\r%2").arg(QDir::toNativeSeparators(caminho), motivo);
}
} // namespace

bool GravarPdf(DocumentoImpresso& doc, const QString& caminho, QString* erro)
{
    auto falha = [&](const QString& motivo) {
        if (erro)
            *erro = MensagemFalha(caminho, motivo);
        return false;
    };
    if (caminho.trimmed().isEmpty()) {
        if (erro)
            *erro = QStringLiteral("Informe o nome do arquivo PDF.");
        return false;
    }
    // Written aside and renamed at the end: a failed write leaves an older file of that name untouched.
    QSaveFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly))
        return falha(MotivoFalhaGravacao(caminho, arquivo.errorString()));
    {
        // Opened here, so the writer never closes the file itself (a QSaveFile may only be committed).
        QPdfWriter pdf(&arquivo);
        pdf.setResolution(int(kResolucaoDocumento));
        pdf.setPageLayout(doc.layout());
        pdf.setTitle(doc.titulo());
        pdf.setCreator(QStringLiteral("Velora"));
        if (!PintarDocumento(doc, pdf)) {
            arquivo.cancelWriting();
            return falha(QStringLiteral("Erro do sistema: ") + arquivo.errorString());
        }
    }
    if (!arquivo.commit())
        return falha(MotivoFalhaGravacao(caminho, arquivo.errorString()));
    return true;
}

void ConfigurarImpressora(DocumentoImpresso& doc, QPrinter& impressora)
{
    impressora.setPageLayout(doc.layout());
    impressora.setDocName(doc.titulo());
    impressora.setCreator(QStringLiteral("Velora"));
}

bool Imprimir(DocumentoImpresso& doc, QPrinter& impressora)
{
    // A printer (a file, a queue without CUPS) that cannot repeat the job gets each copy painted.
    const int copias = impressora.supportsMultipleCopies() ? 1 : std::max(1, impressora.copyCount());
    return PintarDocumento(doc, impressora, impressora.fromPage(), impressora.toPage(), copias);
}

double AlturaRodapeSoftware()
{
    return mm(9);
}

void PintarRodapeSoftware(QPainter& p, const QRectF& area)
{
    const double topo = area.bottom() - AlturaRodapeSoftware();
    p.save();
    p.setPen(QPen(Qt::black, mm(0.2)));
    p.drawLine(QPointF(area.left(), topo), QPointF(area.right(), topo));

    const QFont pequena = FonteDocumento(7);
    const QFont sigla = FonteDocumento(8, true);
    QFontMetricsF mp(pequena), ms(sigla);
    double y = topo + mm(1);
    p.setFont(pequena);
    p.drawText(QPointF(area.left(), y + mp.ascent()), QStringLiteral("Emitido via software:"));
    y += mp.height();
    const QString nome = QString::fromLatin1(kSiglaProduto);
    p.setFont(sigla);
    p.drawText(QPointF(area.left(), y + ms.ascent()), nome);
    p.setFont(pequena);
    p.drawText(QPointF(area.left() + ms.horizontalAdvance(nome + QLatin1Char(' ')), y + ms.ascent()),
               QString::fromLatin1(kSiteProduto));
    p.restore();
}
