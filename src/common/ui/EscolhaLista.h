#pragma once
#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

// The modal pick list: a title, the lines in a list of `pontosFonte` points with the first one chosen, OK and
// "Cancelar"; a double click on a line is OK. The given size when valid, else the layout's. The chosen line,
// or nothing when cancelled or when no line was chosen.
std::optional<QString> EscolherDaLista(QWidget* pai, const QString& titulo, const QStringList& itens,
                                       const QSize& tamanho = {}, int pontosFonte = 12);
