#pragma once
// The tips of the day shipped in climsg.sdb.
#include <QString>
#include <QVector>

struct LinhaDica {
    int id;
    int dia;            // day of the year, 1 to 366
    QString tipo;       // "M", "T" or "N"
    QString mensagem;   // stored scrambled
    QString autor;
};

// Every row climsg.sdb ships with.
QVector<LinhaDica> DicasParaClimsg();
