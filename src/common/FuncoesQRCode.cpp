#include "common/FuncoesQRCode.h"

#include <QPainter>

#include <qrencode.h>

#include <algorithm>
#include <cmath>

namespace {
constexpr int ZonaSilencio = 4;   // modules of white around the code, as the standard asks

// One pixel a module, black on white, with the quiet zone; null when there is nothing to encode or it fails.
QImage ImagemDeBytes(const QByteArray& dados, QRecLevel nivel)
{
    if (dados.isEmpty())
        return {};
    QRcode* qr = QRcode_encodeData(int(dados.size()), reinterpret_cast<const unsigned char*>(dados.constData()), 0,
                                   nivel);
    if (!qr)
        return {};
    const int largura = qr->width;
    const int n = largura + 2 * ZonaSilencio;
    QImage img(n, n, QImage::Format_RGB32);
    img.fill(Qt::white);
    for (int y = 0; y < largura; ++y)
        for (int x = 0; x < largura; ++x)
            if (qr->data[y * largura + x] & 1)
                img.setPixel(x + ZonaSilencio, y + ZonaSilencio, qRgb(0, 0, 0));
    QRcode_free(qr);
    return img;
}
}

QImage ImagemQRCode(const QByteArray& dados)
{
    return ImagemDeBytes(dados, QR_ECLEVEL_M);
}

QByteArray BytesQRCode(const QString& texto)
{
    const bool latin1 = std::all_of(texto.cbegin(), texto.cend(), [](QChar c) { return c.unicode() <= 0xFF; });
    if (latin1)
        return texto.toLatin1();
    return QByteArray("\xEF\xBB\xBF") + texto.toUtf8();
}

void DesenhaQRCode(int largura, int altura, const QString& texto, QPainter& tela)
{
    const QImage img = ImagemQRCode(BytesQRCode(texto));
    if (img.isNull())
        return;
    const int n = img.width();
    // Fit the shorter side, so the code never spills out of the area.
    const double fator = double(std::min(largura, altura)) / n;
    const int lado = int(n * fator);
    if (lado <= 0)
        return;
    tela.save();
    tela.setRenderHint(QPainter::SmoothPixmapTransform, false);   // crisp modules
    tela.drawImage(QRect(0, 0, lado, lado), img);
    tela.restore();
}

QImage DesenhaQRCode(int largura, int altura, const QString& texto)
{
    QImage img(std::max(largura, 0), std::max(altura, 0), QImage::Format_RGB32);
    img.fill(Qt::white);
    if (img.isNull())
        return img;
    QPainter p(&img);
    DesenhaQRCode(largura, altura, texto, p);
    return img;
}

QByteArray BytesQrcode(const QString& texto)
{
    return QByteArray("\xEF\xBB\xBF") + texto.toUtf8();
}

QImage ImagemQrcode(const QString& texto)
{
    if (texto.isEmpty())
        return {};
    return ImagemDeBytes(BytesQrcode(texto), QR_ECLEVEL_L);
}

int EscalaQrcode(int larguraArea, int alturaArea, int ladoImagem)
{
    if (ladoImagem <= 0)
        return 0;
    const int lado = std::min(larguraArea, alturaArea);
    int escala = int(std::lround(double(lado) / ladoImagem));
    // Past the quiet zone, rounding up would crop modules and the code would not read.
    if (escala * ladoImagem - lado > ZonaSilencio * escala)
        escala = lado / ladoImagem;
    return std::max(escala, 1);
}
