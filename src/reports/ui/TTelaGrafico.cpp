/*
 * Shows a DadosGrafico as a modal pie window: a plain-text title, the chart filling the rest and a
 * "Fechar" button that accepts the dialog. The slices are sorted by count before the series is
 * filled, and rotulos reads the labels back from the series, so it returns them in that sorted
 * order.
 */
#include "reports/ui/TTelaGrafico.h"

#include <QChart>
#include <QChartView>
#include <QHBoxLayout>
#include <QLabel>
#include <QPieSeries>
#include <QPieSlice>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

TTelaGrafico::TTelaGrafico(const DadosGrafico& dados, QWidget* pai) : QDialog(pai)
{
    setObjectName(QStringLiteral("TelaGrafico"));
    setWindowTitle(QStringLiteral("Gráfico"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    // Set before the dialog is shown, so exec opens it maximized.
    setWindowState(windowState() | Qt::WindowMaximized);

    auto* l = new QVBoxLayout(this);
    lbTitulo = new QLabel(dados.titulo, this);
    lbTitulo->setObjectName(QStringLiteral("lbTitulo"));
    lbTitulo->setAlignment(Qt::AlignCenter);
    // The title is the report's text as composed, never markup.
    lbTitulo->setTextFormat(Qt::PlainText);
    QFont f = lbTitulo->font();
    f.setPointSize(14);
    f.setBold(true);
    lbTitulo->setFont(f);
    l->addWidget(lbTitulo);

    // Largest first; equal counts keep the order they came in (the catalogue orders them by text).
    QVector<QPair<QString, int>> fatias = dados.fatias;
    // Descending by count, and stable_sort keeps ties in input order; e.g. (A, 2), (B, 5), (C, 2)
    // gives B, A, C.
    std::stable_sort(fatias.begin(), fatias.end(), [](const auto& a, const auto& b) { return a.second > b.second; });

    Series1 = new QPieSeries;
    Series1->setObjectName(QStringLiteral("Series1"));
    for (const auto& [texto, total] : fatias) {
        // The label is the text, a space and the count, e.g. "Amigo 3"; the value is the count,
        // which sets the slice's share of the pie.
        QPieSlice* s = Series1->append(texto + QLatin1Char(' ') + QString::number(total), total);
        s->setLabelVisible(true);
    }

    auto* chart = new QChart;
    // The chart takes the series and the view takes the chart, so all three go with the dialog.
    chart->addSeries(Series1);
    chart->legend()->hide();
    chart->setAnimationOptions(QChart::NoAnimation);
    // Flat: no frame, no rounded background, no shadow.
    chart->setBackgroundRoundness(0);
    chart->setBackgroundPen(Qt::NoPen);
    chart->setDropShadowEnabled(false);

    Chart1 = new QChartView(chart, this);
    Chart1->setObjectName(QStringLiteral("Chart1"));
    Chart1->setFrameShape(QFrame::NoFrame);
    Chart1->setRenderHint(QPainter::Antialiasing);
    l->addWidget(Chart1, 1);

    auto* rodape = new QHBoxLayout;
    rodape->addStretch(1);
    bbFechar = new QPushButton(QStringLiteral("Fechar"), this);
    bbFechar->setObjectName(QStringLiteral("bbFechar"));
    bbFechar->setMinimumWidth(100);
    // accept closes the window and ends exec.
    connect(bbFechar, &QPushButton::clicked, this, &QDialog::accept);
    rodape->addWidget(bbFechar);
    l->addLayout(rodape);
}

QStringList TTelaGrafico::rotulos() const
{
    QStringList r;
    for (const QPieSlice* s : Series1->slices())
        r << s->label();
    return r;
}
