#include "agenda/Atendimentos.h"
#include "data/InsercoesPreparadas.h"
#include "common/FuncoesData.h"
#include "common/Mensagens.h"
#include "data/DataSet.h"
#include "data/Linha.h"
#include "data/RegrasAtendimento.h"
#include "data/RegrasCliente.h"
#include "data/RegrasComuns.h"
#include "data/RegrasListas.h"
#include "data/TdmCliente.h"

#include <QSqlError>
#include <QSqlQuery>
#include <map>

namespace {

// A time as typed, seconds dropped; invalid when it does not read as one.
QTime HoraDoTexto(const QString& texto)
{
    if (!HoraValida(texto))
        return {};
    const QStringList p = texto.trimmed().split(QLatin1Char(':'));
    return QTime(p[0].trimmed().toInt(), p[1].trimmed().toInt());
}

} // namespace

int QuantDias(const QDate& fim, const QDate& inicio, const DiasSemana& dias)
{
    if (!inicio.isValid() || !fim.isValid() || fim < inicio)
        return 0;
    const qint64 total = inicio.daysTo(fim) + 1;
    // Whole weeks hold each ticked weekday once; the remainder is walked.
    int marcados = 0;
    for (int d = 1; d <= 7; ++d)
        marcados += dias[d] ? 1 : 0;
    qint64 n = (total / 7) * marcados;
    const int resto = int(total % 7);
    int dia = inicio.dayOfWeek();
    for (int i = 0; i < resto; ++i, dia = dia % 7 + 1)
        n += dias[dia] ? 1 : 0;
    return int(n);
}

QStringList HorariosSerie()
{
    QStringList r;
    for (int m = 6 * 60; m <= 22 * 60; m += 30)
        r << QTime(m / 60, m % 60).toString(QStringLiteral("HH:mm"));
    return r;
}

QString TerminoProposto(const QString& inicio, int minutos)
{
    const QTime h = HoraDoTexto(inicio);
    if (!h.isValid())
        return {};
    return HoraFinalPadrao(h, minutos).toString(QStringLiteral("HH:mm"));
}

VerificacaoSerie VerificarSerie(const PedidoSerie& p, const QDate& hoje)
{
    auto falha = [](const char* texto, CampoSerie foco) { return VerificacaoSerie{false, QString::fromUtf8(texto), foco}; };
    if (!p.inicio.isValid())
        return falha("Data inicial inválida!", CampoSerie::DataInicial);
    const QTime hi = HoraDoTexto(p.horaInicio);
    if (!hi.isValid())
        return falha("Hora inicial inválida!", CampoSerie::HoraInicio);
    const QTime hf = HoraDoTexto(p.horaFim);
    if (!hf.isValid())
        return falha("Hora final inválida!", CampoSerie::HoraFim);
    if (hf < hi)
        return falha("Hora final MENOR que a hora inicial!", CampoSerie::HoraFim);
    // An empty end date counts as the earliest date.
    if (!p.fim.isValid() || p.inicio > p.fim)
        return falha("Data final MENOR que data inicial.\rVerifique e corrija a data!", CampoSerie::DataFinal);
    if (hoje.year() - p.inicio.year() > 10)
        return falha("A Data Inicial é mais de 10 anos MENOR que a Data Atual!", CampoSerie::DataInicial);
    if (hoje.year() - p.fim.year() > 10)
        return falha("A Data Final é mais de 10 anos MENOR que a Data Atual!", CampoSerie::DataFinal);
    // A mistyped year far ahead would write thousands of rows; refused the same way as one far behind.
    if (p.fim.year() - hoje.year() > 10)
        return falha("A Data Final é mais de 10 anos MAIOR que a Data Atual!", CampoSerie::DataFinal);
    bool algum = false;
    for (int d = 1; d <= 7; ++d)
        algum = algum || p.dias[d];
    if (!algum)
        return falha("Selecione os dias da semana para o atendimento!", CampoSerie::DiaSemana);
    return {};
}

ResultadoSerie GerarAtendimentos(TdmCliente& dm, const QVariant& idCliente, const PedidoSerie& p, const QDate& hoje,
                                 const std::function<void(int)>& progresso)
{
    ResultadoSerie r;
    const VerificacaoSerie v = VerificarSerie(p, hoje);
    if (!v.ok) {
        r.erro = v.mensagem;
        Msg().erro(r.erro);
        return r;
    }
    Conexao& con = *dm.zcFirebird;
    // The client as stored: one still being typed, or none, has no series.
    const regras::ClienteDono dono = regras::LerClienteDono(con, idCliente);
    if (!dono.valido()) {
        r.erro = QStringLiteral("Nenhum cliente selecionado para gerar os atendimentos!");
        Msg().erro(r.erro);
        return r;
    }
    const QTime hi = HoraDoTexto(p.horaInicio);
    const QTime hf = HoraDoTexto(p.horaFim);
    static const OpcoesGravacao kUsuario = OpcoesGravacao::Usuario();

    bool emTransacao = false;
    try {
        InsercoesPreparadas insercoes(con, QStringLiteral("contato"));
        con.IniciarTransacao();
        emTransacao = true;
        // The keys of the whole series in one step.
        const int total = QuantDias(p.fim, p.inicio, p.dias);
        qint64 chave = total > 0 ? regras::ReservarChaves(con, "GEN_CONTATO_ID", total) : 0;
        // Dates are stepped as dates: no time of day, so no zone can skip or repeat one.
        for (QDate d = p.inicio; d <= p.fim; d = d.addDays(1)) {
            if (!p.dias[d.dayOfWeek()])
                continue;
            // The attendance rules on each row: defaults, the client's link, the stamp and the instants.
            LinhaMapa l;
            l.definir("ID", chave++);
            regras::NovoAtendimento(l, Motor::Firebird, dono, kUsuario);
            l.definir({{"MOTIVOCONTATO", QStringLiteral("Agendamento")},
                       {"SITUACAO", QStringLiteral("Aguardando")},
                       {"DATACONTATO", d},
                       {"HORACONTATO", hi},
                       {"HORAFINAL", hf},
                       {"ID_SERVER", 1}});
            regras::SalvarAtendimento(l, Motor::Firebird, dono, kUsuario, con);
            insercoes.inserir(l.colunas(), l.valores());
            ++r.gravados;
            if (progresso)
                progresso(r.gravados);
        }
        // The client's stamp once for the whole series.
        if (r.gravados > 0)
            regras::CarimbarCliente(con, dono.id);
        con.Commit();
        emTransacao = false;
        r.ok = true;
    } catch (const regras::Recusa& e) {
        r.erro = e.texto();
    } catch (const Abortar&) {
        r.erro = QStringLiteral("Atendimento recusado.");
    } catch (const ErroBanco& e) {
        r.erro = e.mensagem;
    } catch (const std::exception& e) {
        r.erro = QString::fromUtf8(e.what());
    }
    if (!r.ok) {
        if (con.EmTransacao())
            con.Rollback();
        else if (emTransacao)
            con.db().rollback();   // the commit itself failed
        Msg().erro(QStringLiteral("Erro ao gerar os atendimentos:\r%1\rNenhum atendimento foi gravado.").arg(r.erro));
        r.gravados = 0;
    }
    return r;
}
