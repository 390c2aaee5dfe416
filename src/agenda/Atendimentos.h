#pragma once
// Series of scheduled attendances for the current client, without the window: the count of a period, the
// checks of the dialog in its order, the proposed end time and the generation in one transaction.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <array>
#include <functional>

class TdmCliente;

// Ticked weekdays, indexed as QDate::dayOfWeek (1 Monday .. 7 Sunday); index 0 is unused.
using DiasSemana = std::array<bool, 8>;

// Dates from `inicio` to `fim` inclusive whose weekday is ticked; 0 when either date is missing or the
// period is reversed.
int QuantDias(const QDate& fim, const QDate& inicio, const DiasSemana& dias);

// "06:00", "06:30", ... "22:00": the "Horário" pick list.
QStringList HorariosSerie();
// The end the start-time pick proposes: start plus `minutos`, no later than the same day's 23:59 ("HH:mm").
QString TerminoProposto(const QString& inicio, int minutos);

// What the dialog holds. Times as typed ("  :  " or empty when missing).
struct PedidoSerie {
    QDate inicio, fim;
    QString horaInicio, horaFim;
    DiasSemana dias{};
};

enum class CampoSerie { Nenhum, DataInicial, DataFinal, HoraInicio, HoraFim, DiaSemana };
struct VerificacaoSerie {
    bool ok = true;
    QString mensagem;
    CampoSerie foco = CampoSerie::Nenhum;
};
// The checks of "Gerar atendimentos", in the dialog's order; the first failure with the field to focus.
// `hoje` is the current date (given, so the ten-year limits can be tested).
VerificacaoSerie VerificarSerie(const PedidoSerie& p, const QDate& hoje);

struct ResultadoSerie {
    bool ok = false;
    int gravados = 0;
    QString erro;   // already shown to the user
};
// Checks, then writes one attendance of the stored client `idCliente` per ticked date through the attendance
// rules, and stamps the client once; all in one transaction: a failure leaves no row and is reported.
// `progresso` is told the number written so far. The screens showing the attendances refresh themselves.
ResultadoSerie GerarAtendimentos(TdmCliente& dm, const QVariant& idCliente, const PedidoSerie& p, const QDate& hoje,
                                 const std::function<void(int)>& progresso = {});
