/*
 * Restores and saves a window's state under estado.secao in kFenlor. LerEstadoJanela reads back
 * the keys that GravarEstadoJanela wrote, so both need the same EstadoJanela. The size is handled
 * only when minimo is valid, and the place only when posicao is set; the maximised flag is always
 * kept.
 */
#include "common/ui/EstadoJanela.h"
#include "common/Inifile.h"

#include <QGuiApplication>
#include <QPoint>
#include <QScreen>
#include <QWidget>

namespace {
}

void LerEstadoJanela(QWidget* janela, const EstadoJanela& estado)
{
    auto ler = [&](const char* chave) { return LerIni(kFenlor, estado.secao, QLatin1String(chave)); };
    if (estado.minimo.isValid()) {
        // A missing or non-numeric value reads as 0, which fails any positive minimum, so the
        // window keeps its size.
        const int largura = ler("Largura").toInt();
        const int altura = ler("Altura").toInt();
        if (largura >= estado.minimo.width() && altura >= estado.minimo.height())
            janela->resize(largura, altura);
    }
    if (estado.posicao) {
        bool okX = false, okY = false;
        const int x = ler("Esquerda").toInt(&okX);
        const int y = ler("Topo").toInt(&okY);
        // The probe point sits a little inside the stored corner (x+40, y+20). When no screen
        // holds it, the window stays where the system put it.
        if (okX && okY && QGuiApplication::screenAt(QPoint(x + 40, y + 20)))
            janela->move(x, y);
    }
    if (ler("Maximizada") == QLatin1String("1"))
        janela->setWindowState(janela->windowState() | Qt::WindowMaximized);
}

void GravarEstadoJanela(const QWidget* janela, const EstadoJanela& estado)
{
    auto gravar = [&](const char* chave, const QString& valor) { GravarIni(kFenlor, estado.secao, QLatin1String(chave), valor); };
    try {
        const bool max = janela->isMaximized();
        gravar("Maximizada", max ? QStringLiteral("1") : QStringLiteral("0"));
        // A maximised window writes no size or place, so the last normal geometry stays in the
        // file for the next start.
        if (max)
            return;
        if (estado.minimo.isValid()) {
            gravar("Largura", QString::number(janela->width()));
            gravar("Altura", QString::number(janela->height()));
        }
        if (estado.posicao) {
            gravar("Esquerda", QString::number(janela->x()));
            gravar("Topo", QString::number(janela->y()));
        }
    } catch (const ErroIni&) {
        // Only the convenience is lost.
    }
}
