// Interleaved 2 of 5 bar codes: the digits padded to pairs, and the painted symbol read back by zbar.
#include "FerramentasTeste.h"
#include "billing/CodigoBarras.h"

#include <QImage>
#include <QPainter>
#include <QtTest>

namespace {
// The symbol painted at a whole number of pixels per module, the way a scanner meets it on paper.
QImage Imagem(const QString& numero, int pixelsPorModulo = 3)
{
    const int modulos = ModulosCodigoI25(numero);
    QImage img(std::max(modulos, 1) * pixelsPorModulo, 80, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    DesenhaCodigoI25(p, QRectF(0, 0, img.width(), img.height()), numero);
    return img;
}

bool Branca(const QImage& img)
{
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != qRgb(255, 255, 255))
                return false;
    return true;
}
} // namespace

class TstCodigoBarras : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void digitos_data()
    {
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QString>("digitos");
        QTest::newRow("one digit") << "7" << "07";
        QTest::newRow("even") << "12" << "12";
        QTest::newRow("odd") << "123" << "0123";
        QTest::newRow("odd, long") << "1234567" << "01234567";
        QTest::newRow("leading zero kept") << "0012" << "0012";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("letters") << "12A4" << "";
        QTest::newRow("sign") << "-12" << "";
        QTest::newRow("blank") << "12 " << "";
    }
    void digitos()
    {
        QFETCH(QString, numero);
        QFETCH(QString, digitos);
        QCOMPARE(DigitosI25(numero), digitos);
    }

    // What the painted bars carry, read by zbar: the padded digits, odd-length numbers with their leading zero.
    void lidoDeVolta_data()
    {
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QString>("lido");
        QTest::newRow("one digit") << "7" << "07";
        QTest::newRow("two digits") << "42" << "42";
        QTest::newRow("three digits") << "125" << "0125";
        QTest::newRow("six digits") << "123456" << "123456";
        QTest::newRow("seven digits") << "1234567" << "01234567";
        QTest::newRow("largest key") << "2147483647" << "2147483647";
    }
    void lidoDeVolta()
    {
        EXIGIR_FERRAMENTA(zbar, "zbarimg");
        QFETCH(QString, numero);
        QFETCH(QString, lido);
        QVERIFY(ModulosCodigoI25(numero) > 0);
        QTemporaryDir dir;
        const QString png = dir.filePath(QStringLiteral("i25.png"));
        QVERIFY(Imagem(numero).save(png));
        // Short symbols are easily misread, so zbar needs to be told that two digits are enough.
        const SaidaFerramenta z = ExecutarFerramenta(
            zbar, {QStringLiteral("--raw"), QStringLiteral("-q"), QStringLiteral("-Sdisable"), QStringLiteral("-Si25.enable"),
                   QStringLiteral("-Si25.min-length=2"), png});
        QVERIFY(z.executou);
        QVERIFY2(z.codigo == 0, z.erros.constData());
        QCOMPARE(QString::fromLatin1(z.saida).trimmed(), lido);
    }

    void recusadoNaoDesenha_data()
    {
        QTest::addColumn<QString>("numero");
        QTest::newRow("empty") << "";
        QTest::newRow("letters") << "12AB";
    }
    void recusadoNaoDesenha()
    {
        QFETCH(QString, numero);
        QCOMPARE(ModulosCodigoI25(numero), 0);
        QImage img(200, 50, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        QVERIFY(!DesenhaCodigoI25(p, QRectF(0, 0, 200, 50), numero));
        p.end();
        QVERIFY(Branca(img));
    }

    // The bars fill the given area: the first and last dark columns sit inside it, past the quiet zones.
    void preencheArea()
    {
        const QImage img = Imagem(QStringLiteral("1234"), 2);
        int primeira = -1, ultima = -1;
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, 40) != qRgb(255, 255, 255)) {
                if (primeira < 0)
                    primeira = x;
                ultima = x;
            }
        QVERIFY(primeira > 0);
        QVERIFY(ultima < img.width() - 1);
        // Quiet zones of ten modules on each side.
        QCOMPARE(primeira, 20);
        QCOMPARE(img.width() - 1 - ultima, 20);
        QVERIFY(img.pixel(primeira, 0) != qRgb(255, 255, 255));
        QVERIFY(img.pixel(primeira, img.height() - 1) != qRgb(255, 255, 255));
    }
};

QTEST_MAIN(TstCodigoBarras)
#include "tst_codigo_barras.moc"
