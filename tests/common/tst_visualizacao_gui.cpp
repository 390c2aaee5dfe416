// The page documents on every device: the same positions in millimetres on the PDF writer and on printers of
// different resolutions, the document's own page layout, page ranges, and the preview with its PDF export
// (or the viewer a test installs instead of the window).
#include "DialogoArquivo.h"
#include "FerramentasTeste.h"
#include "TesteUtil.h"
#include "common/DocumentoImpresso.h"
#include "common/ui/Visualizacao.h"

#include <QApplication>
#include <QFileDialog>
#include <QPageSize>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QTimer>
#include <QToolBar>
#include <QtTest>

#include <functional>

namespace {
// Three A5 landscape pages with 20 mm margins. Each page prints its number 30 mm from the left and 40 mm
// from the top of the printable area, and a 100 mm rule.
class DocTeste : public DocumentoImpresso {
public:
    QString titulo() const override { return QStringLiteral("Documento de Teste"); }
    QPageLayout layout() const override
    {
        return QPageLayout(QPageSize(QPageSize::A5), QPageLayout::Landscape, QMarginsF(20, 20, 20, 20),
                           QPageLayout::Millimeter);
    }
    int paginas(const QRectF& area) const override
    {
        areaVista = area;
        return 3;
    }
    void pintarPagina(QPainter& p, int pagina, const QRectF& area) override
    {
        ++pintadas;
        p.setFont(FonteDocumento(12));
        p.drawText(QPointF(mm(30), mm(40)), QStringLiteral("Marca%1").arg(pagina + 1));
        p.drawLine(QPointF(0, mm(60)), QPointF(mm(100), mm(60)));
    }
    mutable QRectF areaVista;
    int pintadas = 0;
};

// "xMin yMin" of each word of the PDF (points from the page's top-left corner), as pdftotext -bbox reports.
struct Palavra {
    QString texto;
    double x = 0, y = 0;
    int pagina = 0;
};
QVector<Palavra> Palavras(const QString& pdf)
{
    QVector<Palavra> r;
    const SaidaFerramenta t = ExecutarFerramenta(Ferramenta(QStringLiteral("pdftotext")),
                                                 {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    if (!t.executou || t.codigo != 0)
        return r;
    static const QRegularExpression pagina(QStringLiteral("<page "));
    static const QRegularExpression palavra(
        QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"[\\d.]+\" yMax=\"[\\d.]+\">([^<]*)</word>"));
    int n = 0;
    for (const QString& linha : QString::fromUtf8(t.saida).split(QLatin1Char('\n'))) {
        if (linha.contains(pagina))
            ++n;
        const auto m = palavra.match(linha);
        if (m.hasMatch())
            r.append({m.captured(3), m.captured(1).toDouble(), m.captured(2).toDouble(), n});
    }
    return r;
}

QString PaginasInfo(const QString& pdf)
{
    const SaidaFerramenta i = ExecutarFerramenta(Ferramenta(QStringLiteral("pdfinfo")), {pdf});
    return QString::fromUtf8(i.saida);
}

constexpr double kPontosPorMm = 72.0 / 25.4;

// Runs `acao` on the first modal window of type T once it is open.
template <class T>
void QuandoAberto(std::function<void(T&)> acao)
{
    QTimer::singleShot(0, qApp, [acao] {
        if (auto* w = qobject_cast<T*>(QApplication::activeModalWidget()))
            acao(*w);
        else
            QuandoAberto<T>(acao);
    });
}
} // namespace

class TstVisualizacaoGui : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    // Marks and page numbers, checked on every device.
    void verificarPaginas(const QString& pdf, int primeira, int ultima)
    {
        const QVector<Palavra> ps = Palavras(pdf);
        QCOMPARE(ps.size(), ultima - primeira + 1);
        for (int i = 0; i < ps.size(); ++i) {
            QCOMPARE(ps[i].texto, QStringLiteral("Marca%1").arg(primeira + i));
            QCOMPARE(ps[i].pagina, i + 1);
            // Margin 20 mm + 30 mm; the glyph's side bearing is a fraction of a point.
            QVERIFY2(qAbs(ps[i].x - 50 * kPontosPorMm) < 1.5, qPrintable(QString::number(ps[i].x / kPontosPorMm)));
            // The baseline 60 mm down: the word's top lies above it by less than the 12-point font's height.
            const double topo = ps[i].y / kPontosPorMm;
            QVERIFY2(topo > 60 - 12 * 25.4 / 72 - 0.5 && topo < 60, qPrintable(QString::number(topo)));
        }
        const QString info = PaginasInfo(pdf);
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+595(\\.\\d+)? x 4(19|20)(\\.\\d+)? pts"))), qPrintable(info));
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void cleanup() { DefinirVisualizador({}); }

    void pdf()
    {
        EXIGIR_FERRAMENTA(pdftotext, "pdftotext");
        EXIGIR_FERRAMENTA(pdfinfo, "pdfinfo");
        DocTeste d;
        const QString arq = m_dir.filePath(QStringLiteral("doc.pdf"));
        QString erro;
        QVERIFY2(GravarPdf(d, arq, &erro), qPrintable(erro));
        QCOMPARE(d.pintadas, 3);
        // A5 landscape less 20 mm on each side, in 1/1200 inch.
        // The PDF's page size is in whole points: within a fraction of a millimetre.
        QVERIFY2(qAbs(d.areaVista.width() - mm(210 - 40)) < mm(0.5), qPrintable(QString::number(d.areaVista.width())));
        QVERIFY2(qAbs(d.areaVista.height() - mm(148 - 40)) < mm(0.5), qPrintable(QString::number(d.areaVista.height())));
        QCOMPARE(d.areaVista.topLeft(), QPointF(0, 0));
        verificarPaginas(arq, 1, 3);
        QVERIFY(PaginasInfo(arq).contains(QStringLiteral("Documento de Teste")));
        // Writing again replaces the file.
        QVERIFY(GravarPdf(d, arq, &erro));
        verificarPaginas(arq, 1, 3);
    }

    // A printer at any resolution puts the text where the PDF writer does; a page range prints those pages.
    void impressora_data()
    {
        QTest::addColumn<int>("modo");
        QTest::addColumn<int>("de");
        QTest::addColumn<int>("ate");
        QTest::newRow("high resolution, all") << int(QPrinter::HighResolution) << 0 << 0;
        QTest::newRow("screen resolution, all") << int(QPrinter::ScreenResolution) << 0 << 0;
        QTest::newRow("pages 2 to 3") << int(QPrinter::HighResolution) << 2 << 3;
        QTest::newRow("page 2 only") << int(QPrinter::ScreenResolution) << 2 << 2;
        QTest::newRow("range past the end") << int(QPrinter::HighResolution) << 3 << 9;
    }
    void impressora()
    {
        EXIGIR_FERRAMENTA(pdftotext, "pdftotext");
        EXIGIR_FERRAMENTA(pdfinfo, "pdfinfo");
        QFETCH(int, modo);
        QFETCH(int, de);
        QFETCH(int, ate);
        DocTeste d;
        QPrinter impressora{QPrinter::PrinterMode(modo)};
        impressora.setOutputFormat(QPrinter::PdfFormat);
        const QString arq = m_dir.filePath(QStringLiteral("impressora.pdf"));
        impressora.setOutputFileName(arq);
        ConfigurarImpressora(d, impressora);
        QCOMPARE(impressora.docName(), QStringLiteral("Documento de Teste"));
        if (de)
            impressora.setFromTo(de, ate);
        Imprimir(d, impressora);
        verificarPaginas(arq, de ? de : 1, de ? std::min(ate, 3) : 3);
    }

    void visualizadorDeTeste()
    {
        DocTeste d;
        QStringList vistos;
        QVERIFY(!DefinirVisualizador([&vistos](DocumentoImpresso& doc) { vistos << doc.titulo(); }));
        VisualizarImpressao(d);
        QCOMPARE(vistos, QStringList{QStringLiteral("Documento de Teste")});
        QCOMPARE(d.pintadas, 0);
        QVERIFY(DefinirVisualizador({}));
    }

    // The preview shows the document under its title and exports it through the save dialog.
    void previaExportaPdf()
    {
        EXIGIR_FERRAMENTA(pdftotext, "pdftotext");
        EXIGIR_FERRAMENTA(pdfinfo, "pdfinfo");
        MensagensGravadas msgs;
        DocTeste d;
        const QString arq = m_dir.filePath(QStringLiteral("exportado"));   // the dialog adds ".pdf"
        QString titulo;
        bool temAcao = false;
        QuandoAberto<QPrintPreviewDialog>([&](QPrintPreviewDialog& dlg) {
            titulo = dlg.windowTitle();
            QAction* pdf = nullptr;
            for (QToolBar* barra : dlg.findChildren<QToolBar*>())
                for (QAction* a : barra->actions())
                    if (a->text() == QStringLiteral("Exportar PDF"))
                        pdf = a;
            temAcao = pdf;
            if (pdf) {
                QuandoAberto<QFileDialog>([&](QFileDialog& fd) {
                    EscolherArquivo(fd, arq);
                    static_cast<QDialog&>(fd).accept();   // QFileDialog::accept, checks and all
                });
                pdf->trigger();
            }
            dlg.reject();
        });
        VisualizarImpressao(d);
        QCOMPARE(titulo, QStringLiteral("Documento de Teste"));
        QVERIFY(temAcao);
        QVERIFY(d.pintadas >= 3);   // the preview painted the pages
        QVERIFY2(msgs.textos(QStringLiteral("erro")).isEmpty(), qPrintable(msgs.textos(QStringLiteral("erro")).join('\n')));
        QCOMPARE(msgs.textos(QStringLiteral("notificar")), QStringList{QStringLiteral("Arquivo PDF gravado.")});
        verificarPaginas(arq + QStringLiteral(".pdf"), 1, 3);
    }
};

QTEST_MAIN(TstVisualizacaoGui)
#include "tst_visualizacao_gui.moc"
