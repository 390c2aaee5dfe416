#pragma once
// What a form keeps of its window between runs, in a section of fenlor.ini: "Maximizada" ("1" or "0") and,
// while the window is not maximised, "Largura" and "Altura", and "Esquerda" and "Topo" where the form keeps
// its place too.
#include <QSize>
#include <QString>

class QWidget;

struct EstadoJanela {
    QString secao;
    // The smallest stored size put back; an invalid size: the form keeps only whether it was maximised.
    QSize minimo;
    bool posicao = false;
};

// A position off every screen (a monitor since removed) is not put back.
void LerEstadoJanela(QWidget* janela, const EstadoJanela& estado);
// The state is a convenience: a settings file that cannot be written is passed over, so that a read-only
// folder never keeps a window open.
void GravarEstadoJanela(const QWidget* janela, const EstadoJanela& estado);
