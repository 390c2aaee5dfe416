#pragma once
// TTelaGrafico ("Gráfico"): the chart window of the report catalogue, opened maximized. The title over a
// pie of the groups' counts, largest first, each slice labelled with its text and count, and "Fechar".
#include "reports/Catalogo.h"

#include <QDialog>
#include <QStringList>

class QChartView;
class QLabel;
class QPieSeries;
class QPushButton;

class TTelaGrafico : public QDialog {
    Q_OBJECT
public:
    explicit TTelaGrafico(const DadosGrafico& dados, QWidget* pai = nullptr);

    // The slices' labels in drawing order ("Amigo 3").
    QStringList rotulos() const;

    QLabel* lbTitulo;
    QChartView* Chart1;
    QPieSeries* Series1;
    QPushButton* bbFechar;
};
