/*
 * Shows a text both as a QR code drawn by DesenhaQRCode and as read-only, selectable text, with a
 * button that copies it. The text is also kept in m_texto, so copying does not depend on the
 * editor's contents or selection. MostrarQrTexto builds the dialog on the stack and runs it
 * modally until "Fechar" or the close box.
 */
#include "billing/ui/TTelaQrTexto.h"
#include "common/FuncoesQRCode.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Side in pixels of the square image asked of DesenhaQRCode. It is also the label's minimum size,
// so the layout cannot shrink the label below the drawn code.
constexpr int kLadoQr = 300;
}

TTelaQrTexto::TTelaQrTexto(const QString& titulo, const QString& texto, QWidget* pai) : QDialog(pai), m_texto(texto)
{
    setObjectName(QStringLiteral("TelaQrTexto"));
    setWindowTitle(titulo);
    // Only title and close hints are set, so no minimize, maximize or help buttons appear.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* l = new QVBoxLayout(this);

    imgQr = new QLabel(this);
    imgQr->setObjectName(QStringLiteral("imgQr"));
    imgQr->setAlignment(Qt::AlignCenter);
    imgQr->setPixmap(QPixmap::fromImage(DesenhaQRCode(kLadoQr, kLadoQr, texto)));
    imgQr->setMinimumSize(kLadoQr, kLadoQr);
    l->addWidget(imgQr, 0, Qt::AlignHCenter);

    mmTexto = new QPlainTextEdit(this);
    mmTexto->setObjectName(QStringLiteral("mmTexto"));
    mmTexto->setReadOnly(true);
    mmTexto->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    mmTexto->setPlainText(texto);
    // Fixed height of five lines plus 12 px of frame; longer text scrolls.
    mmTexto->setFixedHeight(mmTexto->fontMetrics().lineSpacing() * 5 + 12);
    l->addWidget(mmTexto);

    auto* botoes = new QHBoxLayout;
    bbCopiar = new QPushButton(QStringLiteral("Copiar"), this);
    bbCopiar->setObjectName(QStringLiteral("bbCopiar"));
    bbFechar = new QPushButton(QStringLiteral("Fechar"), this);
    bbFechar->setObjectName(QStringLiteral("bbFechar"));
    botoes->addStretch();
    botoes->addWidget(bbCopiar);
    botoes->addWidget(bbFechar);
    l->addLayout(botoes);
    connect(bbCopiar, &QPushButton::clicked, this, &TTelaQrTexto::bbCopiarClick);
    connect(bbFechar, &QPushButton::clicked, this, &QDialog::accept);
    bbFechar->setDefault(true);
    // 120 px of width beyond the code; the height follows the layout.
    resize(kLadoQr + 120, sizeHint().height());
}

QImage TTelaQrTexto::imagemQr() const
{
    // Reads back the pixmap set in the constructor, so a caller can inspect exactly what was
    // drawn.
    return imgQr->pixmap().toImage();
}

void TTelaQrTexto::bbCopiarClick()
{
    // The whole text, whatever part of it is selected: a partial Pix code is useless to the payer.
    if (QClipboard* c = QGuiApplication::clipboard())
        c->setText(m_texto);
}

void MostrarQrTexto(const QString& titulo, const QString& texto, QWidget* pai)
{
    TTelaQrTexto t(titulo, texto, pai);
    t.exec();
}
