/*
 * Builds the default "Resumo" page: a header with today's date and the text of its commemorative
 * dates, the logo, and a tinted panel holding the tip of the moment, all over an SVG background
 * drawn on every repaint. The date line is filled once, by ExibeDatas in the constructor, while
 * the tip is filled again by TipoMensagemOffline each time the page is shown. Both read the time
 * through agora(), and the tip also reads its source through fonteDicas. Assigning the static
 * relogio and fonteDicas before a page is built or shown therefore changes the date and the tip it
 * displays.
 */
#include "app/ui/TFormPadrao.h"
#include "app/Indicadores.h"
#include "app/Inicializacao.h"
#include "app/ui/Ladrilho.h"
#include "common/Formatos.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSvgRenderer>
#include <QVBoxLayout>

TFormPadrao::TFormPadrao(QWidget* pai) : QWidget(pai)
{
    setObjectName(QStringLiteral("FormPadrao"));
    // Runs before any of the icons below are loaded from the ":/velora/icones" resource paths.
    GarantirRecursos();
    setWindowTitle(QStringLiteral("Resumo"));
    setMinimumSize(340, 399);
    setAutoFillBackground(false);

    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(28, 24, 28, 28);
    l->setSpacing(6);

    auto* topo = new QHBoxLayout;
    topo->setSpacing(10);
    auto* calendario = new QLabel(this);
    calendario->setPixmap(PixmapSvg(QStringLiteral(":/velora/icones/calendario.svg"), QSize(26, 26), devicePixelRatioF()));
    lbData = new QLabel(QStringLiteral("Data(s) comemorativa(s) do dia"), this);
    lbData->setObjectName(QStringLiteral("lbData"));
    lbData->setStyleSheet(QStringLiteral("color: #02518F; font-size: 15px; font-weight: bold;"));
    topo->addWidget(calendario);
    topo->addWidget(lbData, 1);
    l->addLayout(topo);

    lbFeriado = new QLabel(this);
    lbFeriado->setObjectName(QStringLiteral("lbFeriado"));
    lbFeriado->setToolTip(QStringLiteral("Feriados e Datas Comemorativas do dia selecionado"));
    lbFeriado->setWordWrap(true);
    lbFeriado->setStyleSheet(QStringLiteral("color: #37474F; font-size: 14px; padding-left: 36px;"));
    l->addWidget(lbFeriado);
    l->addStretch(1);

    auto* logo = new QLabel(this);
    logo->setObjectName(QStringLiteral("imgLogo"));
    logo->setPixmap(PixmapSvg(QStringLiteral(":/velora/icones/logo.svg"), QSize(231, 231), devicePixelRatioF()));
    logo->setAlignment(Qt::AlignCenter);
    l->addWidget(logo, 0, Qt::AlignHCenter);
    l->addStretch(1);

    auto* painel = new QWidget(this);
    painel->setObjectName(QStringLiteral("painelDica"));
    painel->setAttribute(Qt::WA_StyledBackground);
    painel->setStyleSheet(QStringLiteral("#painelDica { background: rgba(2,125,200,0.06); border-radius: 10px; }"));
    auto* pd = new QVBoxLayout(painel);
    pd->setContentsMargins(20, 14, 20, 14);
    pd->setSpacing(6);
    lbTipoDica = new QLabel(QStringLiteral("Dica do Dia"), painel);
    lbTipoDica->setObjectName(QStringLiteral("lbTipoDica"));
    lbTipoDica->setStyleSheet(QStringLiteral("color: #027DC8; font-size: 16px; font-weight: bold;"));
    lbMensagem = new QLabel(painel);
    lbMensagem->setObjectName(QStringLiteral("lbMensagem"));
    lbMensagem->setWordWrap(true);
    lbMensagem->setStyleSheet(QStringLiteral("color: #263238; font-size: 15px; font-style: italic;"));
    lbAutor = new QLabel(painel);
    lbAutor->setObjectName(QStringLiteral("lbAutor"));
    lbAutor->setStyleSheet(QStringLiteral("color: #607D8B; font-size: 13px;"));
    // All three labels use plain-text format, so markup inside a tip's title, text or author is
    // shown as typed and is not interpreted as rich text.
    for (QLabel* lb : {lbTipoDica, lbMensagem, lbAutor}) {
        lb->setAlignment(Qt::AlignCenter);
        lb->setTextFormat(Qt::PlainText);
        pd->addWidget(lb);
    }
    l->addWidget(painel);

    // Only the date is filled here; the three tip labels stay empty until the first showEvent.
    ExibeDatas();
}

// An empty relogio falls back to the system clock; a test that assigns one fixes both the date
// line and the moment used to choose the tip.
QDateTime TFormPadrao::agora() const { return relogio ? relogio() : QDateTime::currentDateTime(); }

// Once per page: a page left open across midnight keeps the day it was made on.
void TFormPadrao::ExibeDatas()
{
    const QDate hoje = agora().date();
    lbData->setText(QStringLiteral("Data(s) comemorativa(s) do dia:  ") + hoje.toString(FormatoData()));
    lbFeriado->setText(TextoDatasDoDia(hoje));
}

void TFormPadrao::TipoMensagemOffline()
{
    // With fonteDicas empty the tips come from dmClienteSQL(); DicaDoMomento chooses the title,
    // text and author from that source and the given moment.
    const DicaDoDia d = DicaDoMomento(fonteDicas ? fonteDicas() : dmClienteSQL(), agora());
    lbTipoDica->setText(d.titulo);
    lbMensagem->setText(d.texto);
    lbAutor->setText(d.autor);
}

// Every showing takes the period of the day anew.
void TFormPadrao::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    TipoMensagemOffline();
}

void TFormPadrao::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The white fill comes first, so any area the SVG leaves transparent shows white rather than
    // stale pixels.
    p.fillRect(rect(), Qt::white);
    QSvgRenderer fundo(QStringLiteral(":/velora/icones/fundo.svg"));
    // Expanding keeps the SVG's proportions while covering the whole rectangle, cropping its
    // overflow instead of leaving empty bands when the page's shape differs from the picture's.
    fundo.setAspectRatioMode(Qt::KeepAspectRatioByExpanding);
    fundo.render(&p, rect());
}
