/*
 * A dialog that draws a text as a QR code and, in list mode, steps through a dataset's rows and
 * redraws each row's code. setTexto stores the text, and UpdateQrcode turns it into an image
 * through ImagemQrcode, then asks the drawing area to repaint. The area holds a pointer to the
 * dialog's image member, so each repaint reads whatever image was made last. setLista turns on the
 * two step buttons. Their handlers move the dataset, detect its ends by comparing RecNo before and
 * after the move, and report a database error without changing the code shown.
 */
#include "common/ui/TTelaQrcode.h"
#include "common/FuncoesQRCode.h"
#include "common/Mensagens.h"
#include "data/DataSet.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The drawing area: white, the code from the top-left corner enlarged by a whole factor, modules kept crisp.
class AreaQrcode : public QWidget {
public:
    // `imagem` points at the owning dialog's member. The area is that dialog's child, so it goes
    // away together with the image it reads.
    AreaQrcode(const QImage* imagem, QWidget* pai) : QWidget(pai), m_imagem(imagem)
    {
        setMinimumSize(330, 330);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        if (m_imagem->isNull())
            return;
        const int n = m_imagem->width();
        // Side of the drawn square: the code's width in modules (n) times the whole factor that
        // EscalaQrcode picks for this area's size. Any space left over stays white at the right
        // and bottom.
        const int lado = n * EscalaQrcode(width(), height(), n);
        // With smoothing off, each module is copied as a block of solid pixels instead of being
        // blurred at the edges.
        p.setRenderHint(QPainter::SmoothPixmapTransform, false);
        p.drawImage(QRect(0, 0, lado, lado), *m_imagem);
    }

private:
    const QImage* m_imagem;
};

} // namespace

TTelaQrcode::TTelaQrcode(QWidget* pai) : QDialog(pai)
{
    setObjectName(QStringLiteral("TelaQrcode"));
    setWindowTitle(QStringLiteral("QRCode"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    // The area gets the address of m_imagem rather than a copy, so UpdateQrcode only has to call
    // update().
    pbQrcode = new AreaQrcode(&m_imagem, this);
    pbQrcode->setObjectName(QStringLiteral("pbQrcode"));
    bbAnterior = new QPushButton(QStringLiteral("Anterior"), this);
    bbAnterior->setObjectName(QStringLiteral("bbAnterior"));
    bbProximo = new QPushButton(QStringLiteral("Próximo"), this);
    bbProximo->setObjectName(QStringLiteral("bbProximo"));
    bbFechar = new QPushButton(QStringLiteral("Fechar"), this);
    bbFechar->setObjectName(QStringLiteral("bbFechar"));
    // Hidden in single mode. setLista shows them only when both a dataset and a line generator
    // were given.
    bbAnterior->setVisible(false);
    bbProximo->setVisible(false);
    bbFechar->setDefault(true);
    connect(bbAnterior, &QPushButton::clicked, this, &TTelaQrcode::bbAnteriorClick);
    connect(bbProximo, &QPushButton::clicked, this, &TTelaQrcode::bbProximoClick);
    connect(bbFechar, &QPushButton::clicked, this, &QDialog::accept);

    auto* botoes = new QHBoxLayout;
    botoes->addWidget(bbAnterior);
    botoes->addWidget(bbProximo);
    botoes->addStretch();
    botoes->addWidget(bbFechar);
    auto* l = new QVBoxLayout(this);
    l->addWidget(pbQrcode, 1);
    l->addLayout(botoes);
}

TTelaQrcode::~TTelaQrcode() = default;

void TTelaQrcode::setTexto(const QString& texto)
{
    m_texto = texto;
    UpdateQrcode();
}

void TTelaQrcode::setLista(DataSet* ds, std::function<QString(DataSet&)> gerarLinha, std::function<QString(DataSet&)> legenda)
{
    m_ds = ds;
    m_gerar = std::move(gerarLinha);
    m_legenda = std::move(legenda);
    // The caption function is optional (mostrarLinha then uses an empty title). The dataset and
    // the generator are both required.
    m_lista = m_ds && m_gerar;
    bbAnterior->setVisible(m_lista);
    bbProximo->setVisible(m_lista);
}

void TTelaQrcode::UpdateQrcode()
{
    m_imagem = ImagemQrcode(m_texto);
    pbQrcode->update();
}

// The caption and the code of the row the list has moved to.
void TTelaQrcode::mostrarLinha(bool maiusculas)
{
    const QString nome = m_legenda ? m_legenda(*m_ds) : QString();
    setWindowTitle(maiusculas ? nome.toUpper() : nome);
    // A row whose line could not be made shows no code rather than the previous one.
    setTexto(m_gerar(*m_ds));
}

void TTelaQrcode::bbProximoClick()
{
    // m_ds is a QPointer, so it also reads null once the dataset has been destroyed after
    // setLista.
    if (!m_lista || !m_ds)
        return;
    try {
        // Next on the last row leaves RecNo unchanged; an unchanged number is how the end is
        // detected, and the code shown stays as it is.
        const int antes = m_ds->RecNo();
        m_ds->Next();
        if (m_ds->RecNo() == antes)
            return;   // already on the last row
    } catch (const ErroBanco& e) {
        // On a database error, the message is shown and the caption and code stay as they were.
        Msg().erro(e.mensagem);
        return;
    }
    mostrarLinha(true);
}

void TTelaQrcode::bbAnteriorClick()
{
    if (!m_lista || !m_ds)
        return;
    try {
        const int antes = m_ds->RecNo();
        // Prior on the first row leaves RecNo unchanged, so nothing is redrawn.
        m_ds->Prior();
        if (m_ds->RecNo() == antes)
            return;   // already on the first row
    } catch (const ErroBanco& e) {
        Msg().erro(e.mensagem);
        return;
    }
    // Going back, the caption is the name as stored.
    mostrarLinha(false);
}

void MostrarQrcode(const QString& titulo, const QString& texto, QWidget* pai)
{
    TTelaQrcode t(pai);
    t.setTexto(texto);
    // The title is set after setTexto and before exec. exec blocks until the dialog is closed, and
    // the dialog lives only for this call.
    t.setWindowTitle(titulo);
    t.exec();
}
