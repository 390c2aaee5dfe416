#include "clients/ui/TTelaQrcode.h"
#include "app/ui/TTelaPrincipal.h"
#include "clients/QrCliente.h"
#include "common/Mensagens.h"
#include "common/ModoTela.h"
#include "data/DataSet.h"

#include <QAction>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The drawing area: white, the code from the top-left corner enlarged by a whole factor, modules kept crisp.
class AreaQrcode : public QWidget {
public:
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
        const int lado = n * EscalaQrcode(width(), height(), n);
        p.setRenderHint(QPainter::SmoothPixmapTransform, false);
        p.drawImage(QRect(0, 0, lado, lado), *m_imagem);
    }

private:
    const QImage* m_imagem;
};

QString nomeCliente(DataSet& ds)
{
    try {
        return ds.FieldByName(QStringLiteral("NOME")).asString();
    } catch (const ErroBanco&) {
        return {};
    }
}

} // namespace

TTelaQrcode::TTelaQrcode(QWidget* pai) : QDialog(pai), m_lista(ModoTela() == kModoLista)
{
    setObjectName(QStringLiteral("TelaQrcode"));
    setWindowTitle(QStringLiteral("QRCode"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    pbQrcode = new AreaQrcode(&m_imagem, this);
    pbQrcode->setObjectName(QStringLiteral("pbQrcode"));
    bbAnterior = new QPushButton(QStringLiteral("Anterior"), this);
    bbAnterior->setObjectName(QStringLiteral("bbAnterior"));
    bbProximo = new QPushButton(QStringLiteral("Próximo"), this);
    bbProximo->setObjectName(QStringLiteral("bbProximo"));
    bbFechar = new QPushButton(QStringLiteral("Fechar"), this);
    bbFechar->setObjectName(QStringLiteral("bbFechar"));
    bbAnterior->setVisible(m_lista);
    bbProximo->setVisible(m_lista);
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

TTelaQrcode::~TTelaQrcode()
{
    DefinirModoTela(0);
}

void TTelaQrcode::done(int r)
{
    DefinirModoTela(0);
    QDialog::done(r);
}

void TTelaQrcode::setTexto(const QString& texto)
{
    m_texto = texto;
    UpdateQrcode();
}

void TTelaQrcode::setLista(DataSet* ds, std::function<QString(DataSet&)> gerarLinha)
{
    m_ds = ds;
    m_gerar = gerarLinha ? std::move(gerarLinha) : std::function<QString(DataSet&)>(LinhaQrCliente);
}

void TTelaQrcode::UpdateQrcode()
{
    m_imagem = ImagemQrcode(m_texto);
    pbQrcode->update();
}

// The caption and the code of the client the list has moved to.
void TTelaQrcode::mostrarCliente(bool maiusculas)
{
    const QString nome = nomeCliente(*m_ds);
    setWindowTitle(maiusculas ? nome.toUpper() : nome);
    // A client whose line could not be made shows no code rather than the previous one.
    setTexto(m_gerar(*m_ds));
}

void TTelaQrcode::bbProximoClick()
{
    if (!m_lista || !m_ds)
        return;
    try {
        const int antes = m_ds->RecNo();
        m_ds->Next();
        if (m_ds->RecNo() == antes)
            return;   // already on the last client
    } catch (const ErroBanco& e) {
        Msg().erro(e.mensagem);
        return;
    }
    mostrarCliente(true);
}

void TTelaQrcode::bbAnteriorClick()
{
    if (!m_lista || !m_ds)
        return;
    try {
        const int antes = m_ds->RecNo();
        m_ds->Prior();
        if (m_ds->RecNo() == antes)
            return;   // already on the first client
    } catch (const ErroBanco& e) {
        Msg().erro(e.mensagem);
        return;
    }
    // Going back, the caption is the name as stored.
    mostrarCliente(false);
}

void MostrarQrcode(const QString& titulo, const QString& texto, QWidget* pai)
{
    // Whatever the caller left in the screen mode, a given text has nothing to step through.
    DefinirModoTela(0);
    TTelaQrcode t(pai);
    t.setTexto(texto);
    t.setWindowTitle(titulo);
    t.exec();
}

void MostrarQrcodeCliente(DataSet& ds, QWidget* pai)
{
    if (auto* p = TTelaPrincipal::instancia()) {
        if (p->GerarQrcodeCliente(ds))
            p->acQrcode->trigger();
        else
            DefinirModoTela(0);   // no window opened to give the mode back
        return;
    }
    const QString linha = LinhaQrCliente(ds);
    if (linha.isEmpty()) {
        DefinirModoTela(0);
        return;
    }
    TTelaQrcode t(pai);
    t.setTexto(linha);
    t.setWindowTitle(nomeCliente(ds).toUpper());
    t.setLista(&ds);
    t.exec();
}
