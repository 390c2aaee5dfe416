#pragma once
// Rules of the small tables: the lookup lists (items, client groups, attendants), the tasks, and the tables
// whose new rows only take a key (attendance items, attachments and their kinds, contracts and clauses,
// message templates, the profile).
#include "data/Conexao.h"
#include "data/Linha.h"

namespace regras {

// Save checks: an empty text is refused (a text of blanks passes).
void SalvarItem(Linha& l);
void SalvarGrupo(Linha& l);
void SalvarAtendente(Linha& l);
// A new task: today, not done.
void NovaTarefa(Linha& l, Motor motor);

// The next value of a Firebird generator, fetched before the row is saved (and consumed even if the row is
// abandoned). `gerador` is one of the fixed names of the data layer, never a value.
QVariant ProximaChave(Conexao& c, const char* gerador);
// The first of `n` consecutive values reserved in one step.
qint64 ReservarChaves(Conexao& c, const char* gerador, qint64 n);

} // namespace regras
