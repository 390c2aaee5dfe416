// The QR text window: opened modally by MostrarQrTexto and driven from a timer, it shows the text read-only,
// its code decodes back to the same text with a real reader, "Copiar" puts the whole text on the clipboard
// and "Fechar" returns to the caller.
#include "billing/Pix.h"
#include "billing/ui/TTelaQrTexto.h"
#include "common/FuncoesQRCode.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

namespace {
// The bytes a real reader finds in the image (its own guess of the character set left out: it takes
// ISO-8859-1 for an Asian code page), or nothing when no reader is installed.
QByteArray lerQr(const QImage& img, bool& semLeitor)
{
    const QString zbar = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    semLeitor = zbar.isEmpty();
    if (semLeitor)
        return {};
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("qr.png"));
    if (!img.save(png))
        return "<não gravou>";
    QProcess z;
    z.start(zbar, {QStringLiteral("--raw"), QStringLiteral("-q"), QStringLiteral("-Sbinary"), png});
    if (!z.waitForFinished(30000))
        return "<tempo>";
    QByteArray lido = z.readAllStandardOutput();
    if (lido.endsWith('\n'))
        lido.chop(1);
    return lido;
}
} // namespace

class TstQrTextoGui : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void mostraCopiaEFecha_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::newRow("pix") << PayloadPix({QStringLiteral("+5511987654321"), QStringLiteral("José da Conceição"),
                                            QStringLiteral("São Paulo"), 8000, QStringLiteral("3f2b8c1e-9d4a-4b7e-8f00-1a2b3c4d5e6f")});
        QTest::newRow("linha com acentos") << QStringLiteral("12;Conceição Ávila;Mensalidade;80,00;;10/05/2025;;1;3;;abc;def;;;;;");
    }
    void mostraCopiaEFecha()
    {
        QFETCH(QString, texto);
        QVERIFY(!texto.isEmpty());
        QGuiApplication::clipboard()->setText(QStringLiteral("antes"));
        bool viu = false, semLeitor = false;
        QByteArray lido;
        QString mostrado, copiado, titulo;
        bool somenteLeitura = false;
        QTimer::singleShot(0, this, [&] {
            auto* t = qobject_cast<TTelaQrTexto*>(QApplication::activeModalWidget());
            if (!t)
                return;
            viu = true;
            titulo = t->windowTitle();
            mostrado = t->mmTexto->toPlainText();
            somenteLeitura = t->mmTexto->isReadOnly();
            lido = lerQr(t->imagemQr(), semLeitor);
            // Only part selected: the whole text is still what goes to the clipboard.
            QTextCursor c = t->mmTexto->textCursor();
            c.setPosition(0);
            c.setPosition(3, QTextCursor::KeepAnchor);
            t->mmTexto->setTextCursor(c);
            QTest::mouseClick(t->bbCopiar, Qt::LeftButton);
            copiado = QGuiApplication::clipboard()->text();
            QTest::mouseClick(t->bbFechar, Qt::LeftButton);
        });
        // A safety net so a missed window cannot hang the run.
        QTimer::singleShot(20000, this, [] {
            if (QWidget* w = QApplication::activeModalWidget())
                w->close();
        });
        MostrarQrTexto(QStringLiteral("Pix"), texto, nullptr);
        QVERIFY(viu);
        QCOMPARE(titulo, QStringLiteral("Pix"));
        QCOMPARE(mostrado, texto);
        QVERIFY(somenteLeitura);
        QCOMPARE(copiado, texto);
        if (semLeitor)
            QSKIP("zbarimg (zbar-tools) not installed");
        QCOMPARE(lido, BytesQRCode(texto));
    }
};

QTEST_MAIN(TstQrTextoGui)
#include "tst_qrtexto_gui.moc"
