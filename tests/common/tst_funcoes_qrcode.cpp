/*
 * Checks the QR-code helpers: BytesQRCode turns text into the bytes to encode, ImagemQRCode makes
 * an image with one pixel per module and a light quiet zone, and DesenhaQRCode scales that image
 * onto a painter or into a new image. Because each canvas is pre-filled with Fundo, ladoDesenhado
 * can measure how much of it the code covered. The tests check the image size, the quiet-zone and
 * finder-pattern pixels, the integer scaling and clipping, an empty text, and the byte encoding.
 */
#include "common/Funcoes.h"

#include <QPainter>
#include <QtTest>

namespace {
const QRgb Fundo = qRgb(255, 0, 0);   // canvas colour outside the drawn code

// A module counts as dark only when its pixel is exactly black, so the red background also reads
// as light.
bool escuro(const QImage& img, int x, int y) { return img.pixel(x, y) == qRgb(0, 0, 0); }

// Side of the square the code covers on a canvas pre-filled with Fundo.
int ladoDesenhado(const QImage& img)
{
    int lado = 0;
    // Walks the diagonal from (0,0) until it meets Fundo or the canvas edge, so for a square drawn
    // from the corner the step count is its side: an 87-pixel code on a 97x97 canvas stops at 87.
    while (lado < img.width() && lado < img.height() && img.pixel(lado, lado) != Fundo)
        ++lado;
    return lado;
}
}

class TestFuncoesQRCode : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void modulosComZonaDeSilencio();
    void escala_data();
    void escala();
    void modulosInteirosPorFator();
    void textoVazioNaoDesenha();
    void bytesDoTexto();
};

void TestFuncoesQRCode::modulosComZonaDeSilencio()
{
    const QImage img = ImagemQRCode(BytesQRCode("Velora"));
    // Version 1 is 21 modules; 4 of quiet zone on each side.
    QCOMPARE(img.size(), QSize(29, 29));
    // 28 - q maps q = 0..3 to 28..25, so all four borders are checked four modules deep.
    for (int i = 0; i < 29; ++i)
        for (int q = 0; q < 4; ++q) {
            QVERIFY(!escuro(img, i, q) && !escuro(img, q, i));
            QVERIFY(!escuro(img, i, 28 - q) && !escuro(img, 28 - q, i));
        }
    // Top-left finder pattern: dark ring, light ring, dark 3x3 core.
    for (int k = 0; k < 7; ++k) {
        // The finder starts at module 4, just past the quiet zone, and spans 7 modules, so its
        // outer ring lies on rows and columns 4 and 10.
        QVERIFY(escuro(img, 4 + k, 4) && escuro(img, 4 + k, 10) && escuro(img, 4, 4 + k) && escuro(img, 10, 4 + k));
    }
    // The light ring is at rows 5 and 9, leaving the dark 3x3 core at modules 6 to 8.
    for (int k = 1; k < 6; ++k)
        QVERIFY(!escuro(img, 4 + k, 5) && !escuro(img, 4 + k, 9));
    for (int y = 6; y <= 8; ++y)
        for (int x = 6; x <= 8; ++x)
            QVERIFY(escuro(img, x, y));
}

void TestFuncoesQRCode::escala_data()
{
    QTest::addColumn<int>("largura");
    QTest::addColumn<int>("altura");
    QTest::addColumn<int>("lado");
    // Expected sides: 87 is exactly 29 × 3; the 31 case draws only 30; an area smaller than 29
    // still fills all of it; and the smaller of width and height bounds the side.
    QTest::newRow("exato 3x") << 87 << 87 << 87;
    QTest::newRow("não inteiro") << 100 << 100 << 100;
    QTest::newRow("um pixel a menos pela conta") << 31 << 31 << 30;
    QTest::newRow("menor que o código") << 20 << 20 << 20;
    QTest::newRow("mais largo que alto") << 200 << 87 << 87;
    QTest::newRow("mais alto que largo não transborda") << 87 << 200 << 87;
}

void TestFuncoesQRCode::escala()
{
    QFETCH(int, largura);
    QFETCH(int, altura);
    QFETCH(int, lado);
    // The canvas is 10 pixels larger each way, so anything drawn past the requested area would
    // show at (lado, 0) or (0, lado).
    QImage tela(largura + 10, altura + 10, QImage::Format_RGB32);
    tela.fill(Fundo);
    QPainter p(&tela);
    DesenhaQRCode(largura, altura, "Velora", p);
    p.end();
    QCOMPARE(ladoDesenhado(tela), lado);
    QCOMPARE(tela.pixel(lado, 0), Fundo);
    QCOMPARE(tela.pixel(0, lado), Fundo);
}

void TestFuncoesQRCode::modulosInteirosPorFator()
{
    const QImage modulos = ImagemQRCode(BytesQRCode("Velora"));
    const QImage img = DesenhaQRCode(87, 87, "Velora");
    QCOMPARE(img.size(), QSize(87, 87));
    for (int y = 0; y < 87; ++y)
        for (int x = 0; x < 87; ++x)
            QVERIFY2(img.pixel(x, y) == modulos.pixel(x / 3, y / 3), qPrintable(QString("%1,%2").arg(x).arg(y)));
}

void TestFuncoesQRCode::textoVazioNaoDesenha()
{
    QImage tela(50, 50, QImage::Format_RGB32);
    tela.fill(Fundo);
    QPainter p(&tela);
    // An empty text must leave the canvas untouched, as both corners show.
    DesenhaQRCode(50, 50, QString(), p);
    p.end();
    QCOMPARE(tela.pixel(0, 0), Fundo);
    QCOMPARE(tela.pixel(49, 49), Fundo);
}

void TestFuncoesQRCode::bytesDoTexto()
{
    // Text that fits Latin-1 becomes single Latin-1 bytes with no prefix, while text with a
    // character outside it, such as €, becomes UTF-8 preceded by the UTF-8 byte-order mark.
    QCOMPARE(BytesQRCode(u"Conceição;"_qs), QByteArray("Concei\xE7\xE3o;"));
    QCOMPARE(BytesQRCode(u"ação €"_qs), QByteArray("\xEF\xBB\xBF") + u"ação €"_qs.toUtf8());
}

QTEST_GUILESS_MAIN(TestFuncoesQRCode)
#include "tst_funcoes_qrcode.moc"
