#pragma once
// How many installments an attendance has, how many are received, and their sum.
#include <QVariant>
#include <QtGlobal>

class Conexao;

struct ContagemParcelas {
    int total = 0;
    int recebidas = 0;
    qint64 somaCentavos = 0;
    int pendentes() const { return total - recebidas; }
};
// Counted and summed by the database: an attendance's installments, without reading them into a dataset.
ContagemParcelas ContarParcelas(Conexao& c, const QVariant& idContato);

