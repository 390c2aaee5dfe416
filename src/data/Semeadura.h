#pragma once
// Rows the upgrade seeds into new tables.
#include <QString>
#include <QStringList>
#include <QVector>
#include <utility>

// TODO_TIPO: the kinds of task a new database starts with.
QStringList TiposDeTarefaIniciais();
// MENSAGEM: (TIPO, TEXTO) of the message templates, in order.
QVector<std::pair<QString, QString>> MensagensIniciais();
