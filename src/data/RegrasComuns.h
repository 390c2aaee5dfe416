#pragma once
// Pieces the rules of both stores share: refusing a save, null-to-empty helpers and the derived date columns.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>
#include <QByteArray>
#include <exception>
#include <functional>
#include <initializer_list>

class DataSet;
class Linha;

namespace regras {

// The empty text as stored (not null).
inline QString TextoVazio() { return QStringLiteral(""); }

// A save a rule refused, with the rule's own text. The writer decides what it becomes: a message box and a
// silent abort on a screen, an error answer of the synchronisation, a refused line of an import.
class Recusa : public std::exception {
public:
    explicit Recusa(const QString& texto) : m_texto(texto), m_utf8(texto.toUtf8()) {}
    const QString& texto() const { return m_texto; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_texto;
    QByteArray m_utf8;
};

// Shows the error and aborts the save silently; the row stays in edit mode with the user's input.
[[noreturn]] void Recusar(const QString& texto);
// A dataset hook that runs a rule: a Recusa becomes the error box and the silent abort of the screens.
void ComoTela(const std::function<void()>& regra);
// Refuses the save when the column holds no text; blanks alone pass.
void ExigirTexto(DataSet& ds, const QString& campo, const QString& mensagem);

// The column of a dataset's current row, or null when it is closed, empty or lacks the column. For a screen
// reading its own dataset; the rules never read another dataset's row.
QVariant ValorAtual(const DataSet* ds, const QString& campo);
bool TemLinhaAtual(const DataSet* ds);

// Null columns become the empty text.
void VazioSeNulo(DataSet& ds, std::initializer_list<const char*> campos);
void ZeroSeNulo(DataSet& ds, std::initializer_list<const char*> campos);
void Definir(DataSet& ds, std::initializer_list<std::pair<const char*, QVariant>> valores);


// Date plus time as the screens join them: the long time format has no seconds, so they are dropped.
// Invalid when the date is missing; a missing time counts as midnight.
QDateTime DataMaisHora(const QDate& data, const QTime& hora);
// DATAFULL, DATAFULLEND, STARTTIME and ENDTIME from DATACONTATO, HORACONTATO and HORAFINAL.
void DerivarHorarios(Linha& l);

// Instant number of a due date at 00:00:00, and its low 32 bits read as a signed value (Firebird column).
qint64 NumeroVencimento(const QDate& vencimento);
qint32 NumeroVencimento32(const QDate& vencimento);

// The agenda's note: kind, a carriage return and the description, at most 200 characters.
QString NotasAgenda(const QString& motivo, const QString& descricao);

// Now without milliseconds, and the default end of a new attendance.
QTime HoraAgora();

} // namespace regras
