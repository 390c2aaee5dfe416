#pragma once
// Pieces the rules of both stores share: work-mode tests, refusing a save, reading a master's current row,
// and the derived date columns.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>
#include <initializer_list>

class DataSet;

namespace regras {

// The empty text as stored (not null).
inline QString TextoVazio() { return QStringLiteral(""); }

// "sinc": the transfer window is open.
bool ModoSinc();
// "sinc" or "imp3": records bring their own identifiers.
bool ModoMantemIdentificadores();

// Shows the error and aborts the save silently; the row stays in edit mode with the user's input.
[[noreturn]] void Recusar(const QString& texto);
// Refuses the save when the column holds no text; blanks alone pass.
void ExigirTexto(DataSet& ds, const QString& campo, const QString& mensagem);

// The column of the master's current row, or null when the master is closed, empty or lacks the column.
QVariant ValorAtual(const DataSet* mestre, const QString& campo);
bool TemLinhaAtual(const DataSet* mestre);

// Null columns become the empty text.
void VazioSeNulo(DataSet& ds, std::initializer_list<const char*> campos);
void ZeroSeNulo(DataSet& ds, std::initializer_list<const char*> campos);
void Definir(DataSet& ds, std::initializer_list<std::pair<const char*, QVariant>> valores);

// NOME of an attendance saved without its client current: when it has none, the name of the client its
// own IDCLIENTE names, read with a bound query on the attendance's connection. Never the name of whichever
// client happens to be current elsewhere.
void NomeDoProprioCliente(DataSet& atendimento);

// Date plus time as the screens join them: the long time format has no seconds, so they are dropped.
// Invalid when the date is missing; a missing time counts as midnight.
QDateTime DataMaisHora(const QDate& data, const QTime& hora);
// DATAFULL, DATAFULLEND, STARTTIME and ENDTIME from DATACONTATO, HORACONTATO and HORAFINAL.
void DerivarHorarios(DataSet& ds);

// Instant number of a due date at 00:00:00, and its low 32 bits read as a signed value (Firebird column).
qint64 NumeroVencimento(const QDate& vencimento);
qint32 NumeroVencimento32(const QDate& vencimento);

// The agenda's note: kind, a carriage return and the description, at most 200 characters.
QString NotasAgenda(const QString& motivo, const QString& descricao);
// The save checks of the lookup lists (items, client groups, attendants) and the agenda's NOTES, the same in
// both stores but for the kind of attendance in upper case in the SQLite one.
void InstalarRegrasDeListas(DataSet& item, DataSet& categ, DataSet& atendente, DataSet& calendario, bool motivoMaiusculo);

// Now without milliseconds, and the default end of a new attendance.
QTime HoraAgora();

} // namespace regras
