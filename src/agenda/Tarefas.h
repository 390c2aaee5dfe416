#pragma once
// The task list's rules and queries over the shared tbTodo dataset: which tasks are loaded, the done mark,
// the titles of the screen and the checks before a task is saved.
#include "common/Periodo.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

class DataSet;
class Mensagens;
class TdmCliente;

inline constexpr int kTamanhoDescricaoTarefa = 500;   // TODO.DESCRICAO is Varchar(500)

// tbTodo on the tasks dated `hoje` or later / inside the period, by date and newest first within a date.
// A task without a date matches neither condition, so it is never listed.
void CarregarTarefasAPartirDe(TdmCliente& dm, const QDate& hoje);
void CarregarTarefasDoPeriodo(TdmCliente& dm, const Periodo& p);

// "Tarefas do dia:  " + today, or + start + " - " + end after a filter.
QString TituloTarefas(const QDate& hoje);
QString TituloTarefas(const Periodo& p);

// Suggested descriptions of the editable list.
QStringList SugestoesTarefa();

// The done mark as stored: "True"/"1" in any case (and around blanks) are done; anything else is open.
bool TarefaConcluida(const QVariant& chk);
QString ValorConcluida(bool concluida);   // "True" / "False"

// Before a task is saved: a task needs a date ("Informe a data da tarefa!", false) and its description is
// cut to the column's 500 characters, so an over-long paste never fails in the database.
bool ValidarTarefa(DataSet& ds, Mensagens& msg);
inline QString TextoTarefaSemData() { return QStringLiteral("Informe a data da tarefa!"); }
