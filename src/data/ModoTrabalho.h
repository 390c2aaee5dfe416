#pragma once
// The process-wide work mode read by the record rules: "" in ordinary use, "sinc" while the transfer window
// exists (records keep the identifiers they bring), "imp3" from the start of a 3.x import.
#include <QString>

QString ModoTrabalho();
void DefinirModoTrabalho(const QString& modo);
