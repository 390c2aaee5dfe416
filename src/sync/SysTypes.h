#pragma once
// Types shared by the synchronisation server and its methods.
#include <QString>
#include <QStringList>

// Element 0 is the method name; elements 1.. are its arguments in order.
using TArguments = QStringList;

struct TResultErro {
    qint32 STATUS = 0;
    QString MENSAGEM;
};
