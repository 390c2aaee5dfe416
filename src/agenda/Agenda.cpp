/*
 * Loads a period's attendances, joined with their clients, into ItemAgenda values, lays them out
 * as a planner of days by hours, and exports them as printed pages, HTML or iCalendar. Rows come
 * either from an open DataSet (ItensAgenda through ItemDaLinha) or straight from a query
 * (LerAgenda), and both paths settle start and end times through HorarioItem. PosicoesPlanner
 * gives each item a day column and a lane beside overlapping items, HorasPlanner widens the
 * visible hour range to fit them, and PintarPlanner draws everything using sizes from an
 * EstiloPlanner set by the caller. DocumentoAgenda builds that style for each printed page, and
 * the list query and ContarAgenda share the same FROM/WHERE text.
 */
#include "agenda/Agenda.h"

#include "data/Conexao.h"
#include "data/DataSet.h"
#include "data/RegrasComuns.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QSaveFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTimeZone>

#include <algorithm>
#include <cstdlib>
#include <libical/ical.h>

namespace {

// Fill colours by status. Any status other than the three named ones, empty included, gets
// kProcessando.
const QColor kAguardando(204, 227, 204);
const QColor kCancelado(255, 198, 226);
const QColor kFinalizado(210, 210, 210);
const QColor kProcessando(187, 232, 255);

// Accepts a stored date-time or its text. Text is tried as ISO (yyyy-MM-ddTHH:mm:ss) and then in
// the space-separated form. Null, invalid or unparseable input gives an invalid QDateTime, which
// HorarioItem treats as missing.
QDateTime LerDataHora(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return {};
    if (v.typeId() == QMetaType::QString) {
        QDateTime dt = QDateTime::fromString(v.toString().trimmed(), Qt::ISODate);
        if (!dt.isValid())
            dt = QDateTime::fromString(v.toString().trimmed(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        return dt;
    }
    return v.toDateTime();
}

QTime LerHora(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return {};
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        // Text is tried as ISO and then as "H:mm", so "9:05" parses. A date-time value yields its
        // time part.
        QTime t = QTime::fromString(s, Qt::ISODate);
        if (!t.isValid())
            t = QTime::fromString(s, QStringLiteral("H:mm"));
        return t;
    }
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().time();
    return v.toTime();
}

QDate LerData(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return {};
    if (v.typeId() == QMetaType::QString)
        return QDate::fromString(v.toString().trimmed().left(10), Qt::ISODate);
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    return v.toDate();
}

// Indexed by dayOfWeek() - 1, because Qt numbers Monday 1 through Sunday 7.
const char* const kDiasAbrev[] = {"Seg", "Ter", "Qua", "Qui", "Sex", "Sab", "Dom"};

// Notes keep the "\r" break the data rules put between reason and description; outputs use "\n".
QString Linhas(QString s)
{
    // "\r\n" is replaced before the lone "\r"; in the other order each CRLF would become two line
    // breaks.
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

QString Hora(const QDateTime& dt) { return dt.toString(QStringLiteral("HH:mm")); }

// The size is set in pixels, as points times e.ponto, so one style scales for both screen and
// printer, with a minimum of 1 pixel. For example, 8 points with ponto 4.17 gives 33 pixels.
QFont Fonte(const EstiloPlanner& e, double pontos, bool negrito = false)
{
    QFont f = FonteDocumento(pontos, negrito);
    f.setPixelSize(std::max(1, qRound(pontos * e.ponto)));
    return f;
}

} // namespace

namespace {
// What the agenda lists: the period's attendances with their client, the planner item's subject. The list
// and its count share it, so the badge never counts a row the planner does not show.
const QString kFonteAgenda = QStringLiteral(
    "FROM contato ct INNER JOIN cliente cli ON ct.IDCLIENTE = cli.ID WHERE ct.DATACONTATO BETWEEN :INICIO AND :FIM");
} // namespace

// Callers bind both :INICIO and :FIM from kFonteAgenda, and BETWEEN includes both end dates. ID
// and the alias id_cli both carry the client's id.
QString SqlAgenda()
{
    // HORAFINAL and GUID_CONTATO beyond the screen's columns: the fallback end and the calendar's UID.
    // The extra sort keys give rows without STARTTIME a stable place.
    return QStringLiteral(
        "SELECT cli.NOME, cli.ID, cli.ID AS id_cli, cli.CELULAR, cli.TELEFONE, ct.ID AS id_ct, ct.DATACONTATO, "
        "ct.HORACONTATO, ct.HORAFINAL, ct.MOTIVOCONTATO, ct.DESCRICAO, ct.SITUACAO, ct.STARTTIME, ct.ENDTIME, "
        "ct.GUID_CONTATO ") + kFonteAgenda + QStringLiteral(" ORDER BY ct.STARTTIME, ct.DATACONTATO, ct.HORACONTATO, ct.ID");
}

int ContarAgenda(Conexao& c, const QDate& inicio, const QDate& fim)
{
    // Uses the same bounds as the list query. The single value is converted with toInt, so a
    // non-numeric result gives 0.
    return c.ValorUnico(QStringLiteral("SELECT COUNT(*) ") + kFonteAgenda,
                        {{QStringLiteral("INICIO"), inicio}, {QStringLiteral("FIM"), fim}}).toInt();
}

void AbrirAgenda(DataSet& qry, const QDate& inicio, const QDate& fim)
{
    qry.Close();
    qry.setSQL(SqlAgenda());
    // The client's ID is also in the row: the attendance is what makes a row unique.
    qry.setChave(QStringLiteral("ID_CT"));
    qry.setParametro(QStringLiteral("INICIO"), inicio);
    qry.setParametro(QStringLiteral("FIM"), fim);
    qry.Open();
}

void HorarioItem(const QDate& data, const QVariant& horaInicio, const QVariant& horaFinal, const QVariant& startTime,
                 const QVariant& endTime, QDateTime* inicio, QDateTime* fim)
{
    // The stored STARTTIME/ENDTIME are derived values: when they are missing, unreadable or on another day
    // than the attendance's own date, the date and hours it was entered with decide.
    QDateTime i = LerDataHora(startTime);
    if (!i.isValid() || i.date() != data) {
        const QTime h = LerHora(horaInicio);
        // A missing start hour puts the item at midnight. Seconds are dropped, so 09:30:45 starts
        // at 09:30.
        i = QDateTime(data, h.isValid() ? QTime(h.hour(), h.minute()) : QTime(0, 0));
    }
    QDateTime f = LerDataHora(endTime);
    // f <= i also rejects an end at or before the chosen start. For example, ENDTIME 08:00 with a
    // start of 09:00 falls back to HORAFINAL.
    if (!f.isValid() || f.date() != data || f <= i) {
        const QTime h = LerHora(horaFinal);
        f = h.isValid() ? QDateTime(data, QTime(h.hour(), h.minute())) : QDateTime();
    }
    // As a last resort, an item with no usable end lasts kMinutosItemCurto minutes from its start.
    if (!f.isValid() || f <= i)
        f = i.addSecs(kMinutosItemCurto * 60);
    *inicio = i;
    *fim = f;
}

ItemAgenda ItemDaLinha(DataSet& q)
{
    // Columns are looked up by name, and an absent column reads as an empty value. A non-empty
    // NOTES column, when the data set has one, takes the place of the notes rebuilt from reason
    // and description.
    auto v = [&q](const char* nome) {
        const QString n = QLatin1String(nome);
        return q.FieldExists(n) ? q.FieldByName(n).value() : QVariant();
    };
    auto s = [&q](const char* nome) {
        const QString n = QLatin1String(nome);
        return q.FieldExists(n) ? q.FieldByName(n).asString().trimmed() : QString();
    };
    ItemAgenda it;
    it.idContato = v("ID_CT").toInt();
    it.idCliente = v("ID_CLI").toInt();
    it.guid = s("GUID_CONTATO");
    it.nome = s("NOME");
    it.situacao = s("SITUACAO");
    it.celular = s("CELULAR");
    it.telefone = s("TELEFONE");
    it.notas = q.FieldExists(QStringLiteral("NOTES")) ? q.FieldByName(QStringLiteral("NOTES")).asString() : QString();
    if (it.notas.isEmpty())
        it.notas = regras::NotasAgenda(s("MOTIVOCONTATO"), s("DESCRICAO"));
    HorarioItem(LerData(v("DATACONTATO")), v("HORACONTATO"), v("HORAFINAL"), v("STARTTIME"), v("ENDTIME"), &it.inicio, &it.fim);
    return it;
}

QVector<ItemAgenda> ItensAgenda(DataSet& q)
{
    QVector<ItemAgenda> r;
    if (!q.Active())
        return r;
    // All rows are fetched first, so reserve and the loop see the whole result. Afterwards the
    // cursor returns to the row it was on, or to the first row when that row number is out of
    // range, so anything bound to q keeps its place.
    const int atual = q.RecNo();
    q.BuscarTodas();
    r.reserve(q.RecordCountBuscado());
    for (q.First(); !q.Eof(); q.Next())
        r.append(ItemDaLinha(q));
    if (atual >= 0 && atual < q.RecordCountBuscado())
        q.SetRecNo(atual);
    else if (!q.IsEmpty())
        q.First();
    return r;
}

QVector<ItemAgenda> LerAgenda(Conexao& c, const QDate& inicio, const QDate& fim)
{
    // Reads straight from a query, with no DataSet. Column indexes are resolved once from the
    // record by their aliased names; an absent column gets index -1 and reads as an invalid
    // QVariant. Unlike ItemDaLinha, no NOTES column is consulted here.
    QSqlQuery q = c.Consultar(SqlAgenda(), {{QStringLiteral("INICIO"), inicio}, {QStringLiteral("FIM"), fim}});
    const QSqlRecord rec = q.record();
    auto col = [&rec](const char* n) { return rec.indexOf(QLatin1String(n)); };
    const int cNome = col("NOME"), cIdCli = col("ID_CLI"), cCel = col("CELULAR"), cTel = col("TELEFONE"), cId = col("ID_CT"),
              cData = col("DATACONTATO"), cHora = col("HORACONTATO"), cFinal = col("HORAFINAL"), cMotivo = col("MOTIVOCONTATO"),
              cDesc = col("DESCRICAO"), cSit = col("SITUACAO"), cIni = col("STARTTIME"), cFim = col("ENDTIME"),
              cGuid = col("GUID_CONTATO");
    QVector<ItemAgenda> r;
    while (q.next()) {
        ItemAgenda it;
        it.idContato = q.value(cId).toInt();
        it.idCliente = q.value(cIdCli).toInt();
        it.guid = q.value(cGuid).toString().trimmed();
        it.nome = q.value(cNome).toString().trimmed();
        it.celular = q.value(cCel).toString().trimmed();
        it.telefone = q.value(cTel).toString().trimmed();
        it.situacao = q.value(cSit).toString().trimmed();
        it.notas = regras::NotasAgenda(q.value(cMotivo).toString().trimmed(), q.value(cDesc).toString().trimmed());
        HorarioItem(LerData(q.value(cData)), q.value(cHora), q.value(cFinal), q.value(cIni), q.value(cFim), &it.inicio, &it.fim);
        r.append(std::move(it));
    }
    return r;
}

// ---------------------------------------------------------------- status, columns, period

QColor CorSituacao(const QString& situacao)
{
    // The match is exact and case-sensitive.
    if (situacao == QLatin1String("Aguardando"))
        return kAguardando;
    if (situacao == QLatin1String("Cancelado"))
        return kCancelado;
    if (situacao == QLatin1String("Finalizado"))
        return kFinalizado;
    return kProcessando;
}

QString LegendaSituacao(const QString& situacao)
{
    // Follows the same rule as CorSituacao: an unknown or empty status is labelled Processando.
    for (const char* s : {"Aguardando", "Cancelado", "Finalizado"})
        if (situacao == QLatin1String(s))
            return QStringLiteral("= ") + situacao;
    return QStringLiteral("= Processando");
}

QVector<QPair<QColor, QString>> LegendaAgenda()
{
    return {{kAguardando, QStringLiteral("= Aguardando")},
            {kCancelado, QStringLiteral("= Cancelado")},
            {kFinalizado, QStringLiteral("= Finalizado")},
            {kProcessando, QStringLiteral("= Processando")}};
}

int DiasValidos(int dias)
{
    // Only 1, 2, 3, 5 or 7 days are allowed. Anything else, including 0, 4 or a negative number,
    // becomes 5.
    switch (dias) {
    case 1: case 2: case 3: case 5: case 7: return dias;
    default: return 5;
    }
}

int DiasValidos(const QString& texto)
{
    bool ok = false;
    const int n = texto.trimmed().toInt(&ok);
    // Text that is not an integer, such as "" or "cinco", gives 5. " 3 " gives 3 after trimming.
    return ok ? DiasValidos(n) : 5;
}

QString CabecalhoDia(const QDate& dia)
{
    if (!dia.isValid())
        return QString();
    return QLatin1String(kDiasAbrev[dia.dayOfWeek() - 1]) + QLatin1Char(' ') + dia.toString(QStringLiteral("dd/MM"));
}

QStringList CabecalhosAgenda(const QDate& primeiro, int dias)
{
    // The first entry is empty for the hour column, so day d's header sits at index d + 1, which
    // is where PintarPlanner reads it.
    QStringList r{QString()};
    for (int i = 0; i < DiasValidos(dias); ++i)
        r << CabecalhoDia(primeiro.addDays(i));
    return r;
}

QString TituloPeriodo(const QDate& inicio, const QDate& fim)
{
    return QStringLiteral("Período:  %1 - %2").arg(inicio.toString(QStringLiteral("dd/MM/yyyy")), fim.toString(QStringLiteral("dd/MM/yyyy")));
}

void PeriodoPadrao(const QDate& hoje, QDate* inicio, QDate* fim)
{
    // QDate::addMonths clamps the day to the target month's end.
    *inicio = hoje.addMonths(-1);
    *fim = hoje.addMonths(2);
}

// ---------------------------------------------------------------- layout

QVector<PosicaoItem> PosicoesPlanner(const QVector<ItemAgenda>& itens, const QDate& primeiro, int dias)
{
    // Items are grouped by day column. An item whose start date falls before primeiro, or on or
    // after primeiro + dias, is left out. Only the start's day counts, so an item crossing
    // midnight is drawn in its start column up to 24:00.
    QVector<QVector<PosicaoItem>> porDia(std::max(0, dias));
    for (int i = 0; i < itens.size(); ++i) {
        const ItemAgenda& it = itens[i];
        const int d = int(primeiro.daysTo(it.inicio.date()));
        if (d < 0 || d >= dias)
            continue;
        PosicaoItem p;
        p.indice = i;
        p.dia = d;
        p.minutoInicio = it.inicio.time().hour() * 60 + it.inicio.time().minute();
        // The duration is taken in whole minutes, at least 1, and the end is capped at 1440
        // (24:00). An item at 23:30 lasting 60 minutes gives minutoInicio 1410 and minutoFim 1440.
        const qint64 dur = std::max<qint64>(1, it.inicio.secsTo(it.fim) / 60);
        p.minutoFim = int(std::min<qint64>(24 * 60, p.minutoInicio + dur));
        if (p.minutoFim <= p.minutoInicio)
            p.minutoInicio = std::max(0, p.minutoFim - 1);
        porDia[d].append(p);
    }
    QVector<PosicaoItem> r;
    for (QVector<PosicaoItem>& dia : porDia) {
        // Items are sorted by start; on equal starts the longer one comes first and takes the
        // lower lane. stable_sort keeps input order for identical spans.
        std::stable_sort(dia.begin(), dia.end(), [](const PosicaoItem& a, const PosicaoItem& b) {
            return a.minutoInicio != b.minutoInicio ? a.minutoInicio < b.minutoInicio : a.minutoFim > b.minutoFim;
        });
        // Overlapping items share the column in lanes; a group ends where nothing overlaps any more.
        int inicioGrupo = 0, fimGrupo = -1;
        QVector<int> fimFaixa;
        // fechar gives every item of the group the same lane count, so all items in an overlapping
        // cluster share one width, even those that overlap only part of it.
        auto fechar = [&](int ate) {
            for (int k = inicioGrupo; k < ate; ++k)
                dia[k].faixas = std::max<int>(1, fimFaixa.size());
        };
        for (int k = 0; k < dia.size(); ++k) {
            PosicaoItem& p = dia[k];
            // A start at or after the group's latest end opens a new group; the previous group
            // gets its lane count and the lanes reset. With 9:00–10:00, 9:30–11:00 and
            // 11:00–12:00, the first two form a group of 2 lanes and the third starts a group of
            // 1.
            if (p.minutoInicio >= fimGrupo) {
                fechar(k);
                inicioGrupo = k;
                fimFaixa.clear();
            }
            int f = 0;
            // First fit: the lowest lane whose last end is at or before this start is reused;
            // otherwise a new lane opens.
            while (f < fimFaixa.size() && fimFaixa[f] > p.minutoInicio)
                ++f;
            if (f == fimFaixa.size())
                fimFaixa.append(p.minutoFim);
            else
                fimFaixa[f] = p.minutoFim;
            p.faixa = f;
            fimGrupo = std::max(fimGrupo, p.minutoFim);
        }
        // The last group is closed after the loop. Positions come back day by day in sorted order,
        // not in itens order, and indice leads back to the item.
        fechar(dia.size());
        r += dia;
    }
    return r;
}

void HorasPlanner(const QVector<PosicaoItem>& posicoes, int* primeiraHora, int* ultimaHora)
{
    // The range starts at 7:00–19:00 and only widens: the earliest start hour rounds down, the
    // latest end rounds up, and the end is capped at 24. An item from 6:15 to 20:10 gives 6 and
    // 21.
    int a = 7, b = 19;
    for (const PosicaoItem& p : posicoes) {
        a = std::min(a, p.minutoInicio / 60);
        b = std::max(b, (p.minutoFim + 59) / 60);
    }
    *primeiraHora = a;
    *ultimaHora = std::min(24, b);
}

void PintarPlanner(QPainter& p, const QRectF& area, const QVector<ItemAgenda>& itens, const QDate& primeiro, int dias,
                   const EstiloPlanner& e, QVector<QRectF>* retangulos)
{
    // At least one day, so the column width never divides by zero. Each column gets an equal share
    // of the width left after the hour labels.
    dias = std::max(1, dias);
    const QVector<PosicaoItem> pos = PosicoesPlanner(itens, primeiro, dias);
    const double largura = (area.width() - e.larguraHoras) / dias;
    const double topo = area.top() + e.alturaCabecalho;
    const int horas = std::max(1, e.ultimaHora - e.primeiraHora);
    const QPen grade(QColor(190, 190, 190), std::max(1.0, e.ponto * 0.5));
    p.save();
    p.fillRect(area, Qt::white);

    // Headers.
    const QStringList cab = CabecalhosAgenda(primeiro, dias);
    p.setFont(Fonte(e, 9, true));
    p.fillRect(QRectF(area.left(), area.top(), area.width(), e.alturaCabecalho), QColor(235, 240, 248));
    for (int d = 0; d < dias; ++d) {
        const QRectF r(area.left() + e.larguraHoras + d * largura, area.top(), largura, e.alturaCabecalho);
        p.setPen(Qt::black);
        p.drawText(r, Qt::AlignCenter, cab.value(d + 1));
    }
    // Hour rows and day columns.
    p.setFont(Fonte(e, 8));
    for (int h = 0; h <= horas; ++h) {
        const double y = topo + h * e.alturaHora;
        p.setPen(grade);
        p.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
        if (h < horas) {
            p.setPen(Qt::black);
            p.drawText(QRectF(area.left(), y, e.larguraHoras - e.ponto * 3, e.alturaHora), Qt::AlignRight | Qt::AlignTop,
                       QStringLiteral("%1:00").arg(e.primeiraHora + h, 2, 10, QLatin1Char('0')));
        }
    }
    p.setPen(grade);
    for (int d = 0; d <= dias; ++d) {
        const double x = area.left() + e.larguraHoras + d * largura;
        p.drawLine(QPointF(x, area.top()), QPointF(x, topo + horas * e.alturaHora));
    }
    p.drawLine(QPointF(area.left(), area.top()), QPointF(area.left(), topo + horas * e.alturaHora));

    // Items: fill by status, a caption with the times, then the client and the notes.
    if (retangulos)
        retangulos->clear();
    const double porMinuto = e.alturaHora / 60.0;
    const QFont fCab = Fonte(e, 7.5, true), fNome = Fonte(e, 8, true), fNotas = Fonte(e, 7.5);
    for (const PosicaoItem& ps : pos) {
        const ItemAgenda& it = itens[ps.indice];
        const double larguraFaixa = largura / ps.faixas;
        // Items are clipped to the visible hours: a start before primeiraHora is drawn from the
        // top, and an end past ultimaHora stops at the bottom.
        const double y0 = topo + std::max(0.0, (ps.minutoInicio - e.primeiraHora * 60) * porMinuto);
        const double y1 = topo + std::min(double(horas * 60), double(ps.minutoFim - e.primeiraHora * 60)) * porMinuto;
        // The rectangle is inset by one point inside its lane and is at least 10 points tall, so
        // the caption still fits for short items.
        const QRectF r(area.left() + e.larguraHoras + ps.dia * largura + ps.faixa * larguraFaixa + e.ponto, y0 + e.ponto * 0.5,
                       larguraFaixa - 2 * e.ponto, std::max(e.ponto * 10, y1 - y0 - e.ponto));
        // The k-th rectangle belongs to the k-th position PosicoesPlanner returns for the same
        // arguments, so its item is itens[indice], not itens[k].
        if (retangulos)
            retangulos->append(r);
        const QColor cor = CorSituacao(it.situacao);
        p.setPen(QPen(cor.darker(150), std::max(1.0, e.ponto * 0.6)));
        p.setBrush(cor);
        p.drawRect(r);
        p.save();
        // The clip keeps caption, name and notes inside the box, and restore removes it before the
        // next item.
        p.setClipRect(r.adjusted(e.ponto, 0, -e.ponto, 0));
        const double margem = e.ponto * 2;
        double y = r.top() + e.ponto;
        QFontMetricsF mc(fCab), mn(fNome), mo(fNotas);
        p.setPen(Qt::black);
        p.setFont(fCab);
        p.drawText(QPointF(r.left() + margem, y + mc.ascent()), Hora(it.inicio) + QStringLiteral(" - ") + Hora(it.fim));
        y += mc.height();
        p.setFont(fNome);
        p.drawText(QPointF(r.left() + margem, y + mn.ascent()), it.nome);
        y += mn.height();
        p.setFont(fNotas);
        const QRectF notas(r.left() + margem, y, r.width() - 2 * margem, std::max(0.0, r.bottom() - y));
        p.drawText(notas, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, Linhas(it.notas));
        p.restore();
    }
    p.restore();
}

// ---------------------------------------------------------------- print

DocumentoAgenda::DocumentoAgenda(QVector<ItemAgenda> itens, const QDate& inicio, const QDate& fim, const QDate& primeiro,
                                 const QDate& ultimo, int dias, QPageLayout::Orientation orientacao)
    : m_itens(std::move(itens)), m_inicio(inicio), m_fim(fim), m_primeiro(primeiro),
      m_ultimo(ultimo < primeiro ? primeiro : ultimo), m_dias(DiasValidos(dias)), m_orientacao(orientacao)
{
}

QString DocumentoAgenda::titulo() const { return QStringLiteral("Agenda de Atendimentos"); }

QPageLayout DocumentoAgenda::layout() const
{
    // A4 with 10 mm margins, in the orientation chosen at construction.
    return QPageLayout(QPageSize(QPageSize::A4), m_orientacao, QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
}

int DocumentoAgenda::paginas(const QRectF&) const
{
    // One page per block of m_dias days from m_primeiro to m_ultimo inclusive, rounded up, so 12
    // days at 5 per page gives 3 pages. The constructor keeps m_ultimo no earlier than m_primeiro,
    // so there is always at least one day.
    const int dias = int(m_primeiro.daysTo(m_ultimo)) + 1;
    return std::max(1, (dias + m_dias - 1) / m_dias);
}

void DocumentoAgenda::pintarPagina(QPainter& p, int pagina, const QRectF& area)
{
    const QFont fTitulo = FonteDocumento(14, true), fPeriodo = FonteDocumento(10);
    QFontMetricsF mt(fTitulo), mp(fPeriodo);
    double y = area.top();
    p.setPen(Qt::black);
    p.setFont(fTitulo);
    p.drawText(QPointF(area.left(), y + mt.ascent()), titulo());
    y += mt.height();
    p.setFont(fPeriodo);
    p.drawText(QPointF(area.left(), y + mp.ascent()), TituloPeriodo(m_inicio, m_fim));
    // pagina is 0-based while the printed numbers start at 1.
    const QString folha = QStringLiteral("Página %1 de %2").arg(pagina + 1).arg(paginas(area));
    p.drawText(QPointF(area.right() - mp.horizontalAdvance(folha), y + mp.ascent()), folha);
    y += mp.height() + mm(2);

    // Page pagina covers m_dias days starting pagina * m_dias days after m_primeiro; the last page
    // may run past m_ultimo.
    const QDate primeiro = m_primeiro.addDays(qint64(pagina) * m_dias);
    const QRectF corpo(area.left(), y, area.width(), area.bottom() - AlturaRodapeSoftware() - mm(2) - y);
    EstiloPlanner e;
    e.ponto = pt(1);
    e.larguraHoras = mm(12);
    e.alturaCabecalho = mm(7);
    // The hour range comes from this page's items only, so pages can show different hours. The
    // body height is then shared evenly among those hours.
    HorasPlanner(PosicoesPlanner(m_itens, primeiro, m_dias), &e.primeiraHora, &e.ultimaHora);
    e.alturaHora = (corpo.height() - e.alturaCabecalho) / std::max(1, e.ultimaHora - e.primeiraHora);
    PintarPlanner(p, corpo, m_itens, primeiro, m_dias, e);
    PintarRodapeSoftware(p, area);
}

// ---------------------------------------------------------------- HTML

QString HtmlAgenda(const QVector<ItemAgenda>& itens, const QDate& inicio, const QDate& fim)
{
    // Escapes HTML first, then turns each kind of line break into <br/>. "\r\n" is handled before
    // the lone characters, so one break makes one <br/>.
    auto esc = [](const QString& s) {
        QString r = s.toHtmlEscaped();
        r.replace(QLatin1String("\r\n"), QLatin1String("<br/>"));
        r.replace(QLatin1Char('\n'), QLatin1String("<br/>"));
        r.replace(QLatin1Char('\r'), QLatin1String("<br/>"));
        return r;
    };
    // Well-formed XHTML-style markup, so any XML reader takes it as well as a browser does.
    QString h;
    h += QStringLiteral("<!DOCTYPE html>\n<html lang=\"pt-BR\">\n<head>\n<meta charset=\"UTF-8\"/>\n"
                        "<title>Agenda de Atendimentos</title>\n<style>\n"
                        "body{font-family:Arial,'Liberation Sans',sans-serif;font-size:10pt}\n"
                        "table{border-collapse:collapse;width:100%}\n"
                        "th,td{border:1px solid #999;padding:3px 6px;vertical-align:top;text-align:left}\n"
                        "th{background:#ebf0f8}\n.dia{background:#dde4ee;font-weight:bold}\n"
                        "</style>\n</head>\n<body>\n<h1>Agenda de Atendimentos</h1>\n");
    h += QStringLiteral("<p class=\"periodo\">") + esc(TituloPeriodo(inicio, fim)) + QStringLiteral("</p>\n");
    h += QStringLiteral("<table>\n<thead><tr><th>Horário</th><th>Cliente</th><th>Notas</th><th>Situação</th></tr></thead>\n<tbody>\n");
    QVector<ItemAgenda> ordem = itens;
    // A copy is sorted by start, stably, so equal starts keep input order. A day row is written
    // each time the date changes, and the status colour goes in as its #rrggbb name.
    std::stable_sort(ordem.begin(), ordem.end(), [](const ItemAgenda& a, const ItemAgenda& b) { return a.inicio < b.inicio; });
    QDate dia;
    for (const ItemAgenda& it : ordem) {
        if (it.inicio.date() != dia) {
            dia = it.inicio.date();
            // The weekday and dd/MM header, with /yyyy appended for the full date.
            h += QStringLiteral("<tr class=\"dia\"><td colspan=\"4\">") + esc(CabecalhoDia(dia) + dia.toString(QStringLiteral("/yyyy")))
                 + QStringLiteral("</td></tr>\n");
        }
        h += QStringLiteral("<tr style=\"background:%1\"><td>%2 - %3</td><td class=\"cliente\">%4</td><td>%5</td><td>%6</td></tr>\n")
                 .arg(CorSituacao(it.situacao).name(), Hora(it.inicio), Hora(it.fim), esc(it.nome), esc(it.notas),
                      esc(it.situacao.isEmpty() ? QStringLiteral("Processando") : it.situacao));
    }
    h += QStringLiteral("</tbody>\n</table>\n<p class=\"rodape\">Emitido via software: ") + esc(QString::fromLatin1(kSiteProduto))
         + QStringLiteral("</p>\n</body>\n</html>\n");
    return h;
}

QString NomeArquivoHtml(const QDate& hoje)
{
    // Named agenda_ddMMyyyy.html after the given day.
    return QStringLiteral("agenda_") + hoje.toString(QStringLiteral("ddMMyyyy")) + QStringLiteral(".html");
}

bool GravarTexto(const QString& caminho, const QByteArray& dados, QString* erro)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // open, a short write or a failed commit leaves any existing file as it was. On failure, erro,
    // when given, receives the path and the reason.
    QSaveFile f(caminho);
    if (!f.open(QIODevice::WriteOnly) || f.write(dados) != dados.size() || !f.commit()) {
        if (erro)
            *erro = QStringLiteral("Não foi possível gravar o arquivo %1:\r%2").arg(caminho, f.errorString());
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- iCalendar

QByteArray ICalendarAgenda(const QVector<ItemAgenda>& itens)
{
    // Every event and zone component is added under cal, so the single icalcomponent_free at the
    // end releases the whole tree.
    icalcomponent* cal = icalcomponent_new_vcalendar();
    icalcomponent_add_property(cal, icalproperty_new_version("2.0"));
    icalcomponent_add_property(cal, icalproperty_new_prodid("-//KVG//Velora Agenda 4.0//PT"));
    icalcomponent_add_property(cal, icalproperty_new_calscale("GREGORIAN"));

    // Local wall-clock times with their zone; a machine on UTC (or a zone libical does not know) writes UTC.
    const QByteArray tzid = QTimeZone::systemTimeZoneId();
    icaltimezone* zona = nullptr;
    // UTC and Etc/UTC are left without a zone, so they take the UTC path.
    if (!tzid.isEmpty() && tzid != "UTC" && tzid != "Etc/UTC")
        zona = icaltimezone_get_builtin_timezone(tzid.constData());
    if (zona) {
        // The zone goes by its plain name ("America/Sao_Paulo"), which calendar programs match to their own
        // zones, instead of libical's "/freeassociation.sourceforge.net/..." one.
        if (icalcomponent* vtz = icaltimezone_get_component(zona)) {
            // The built-in component belongs to libical's zone, so a clone is renamed and added,
            // and cal then owns the clone.
            icalcomponent* copia = icalcomponent_new_clone(vtz);
            if (icalproperty* p = icalcomponent_get_first_property(copia, ICAL_TZID_PROPERTY))
                icalproperty_set_tzid(p, tzid.constData());
            icalcomponent_add_component(cal, copia);
        }
    }
    auto hora = [zona](const QDateTime& local) {
        // With a zone, the local wall-clock fields are copied unchanged; without one, the time is
        // first converted to UTC. The fields are set one by one, seconds included.
        const QDateTime dt = zona ? local : local.toUTC();
        icaltimetype t = icaltime_null_time();
        t.year = dt.date().year();
        t.month = dt.date().month();
        t.day = dt.date().day();
        t.hour = dt.time().hour();
        t.minute = dt.time().minute();
        t.second = dt.time().second();
        t.is_date = 0;
        return icaltime_set_timezone(&t, zona ? zona : icaltimezone_get_utc_timezone());
    };
    auto comZona = [zona, &tzid](icalproperty* prop) {
        // The TZID parameter carries the same plain name given to the added VTIMEZONE, and is set
        // only when a zone is in use.
        if (zona)
            icalproperty_set_parameter(prop, icalparameter_new_tzid(tzid.constData()));
        return prop;
    };
    // All events share one DTSTAMP: the moment of export, in UTC.
    const icaltimetype agora = icaltime_current_time_with_zone(icaltimezone_get_utc_timezone());
    for (const ItemAgenda& it : itens) {
        icalcomponent* ev = icalcomponent_new_vevent();
        // The stored GUID is the UID when there is one. Otherwise the UID is a fixed prefix plus
        // the attendance id, so re-exporting the same attendance keeps the same UID.
        const QByteArray uid = (it.guid.isEmpty() ? QStringLiteral("velora-contato-%1").arg(it.idContato) : it.guid).toUtf8();
        icalcomponent_add_property(ev, icalproperty_new_uid(uid.constData()));
        icalcomponent_add_property(ev, icalproperty_new_dtstamp(agora));
        icalcomponent_add_property(ev, comZona(icalproperty_new_dtstart(hora(it.inicio))));
        icalcomponent_add_property(ev, comZona(icalproperty_new_dtend(hora(it.fim))));
        icalcomponent_add_property(ev, icalproperty_new_summary(it.nome.toUtf8().constData()));
        if (!it.notas.isEmpty())
            icalcomponent_add_property(ev, icalproperty_new_description(Linhas(it.notas).toUtf8().constData()));
        // Cancelado maps to CANCELLED and Aguardando to TENTATIVE; every other status, Finalizado
        // and empty included, maps to CONFIRMED.
        const icalproperty_status st = it.situacao == QLatin1String("Cancelado")    ? ICAL_STATUS_CANCELLED
                                       : it.situacao == QLatin1String("Aguardando") ? ICAL_STATUS_TENTATIVE
                                                                                    : ICAL_STATUS_CONFIRMED;
        icalcomponent_add_property(ev, icalproperty_new_status(st));
        icalcomponent_add_component(cal, ev);
    }
    // The _r variant returns a buffer owned by the caller, so it is copied and then released with
    // free. A null result gives an empty array.
    char* texto = icalcomponent_as_ical_string_r(cal);
    QByteArray r(texto ? texto : "");
    std::free(texto);
    icalcomponent_free(cal);
    return r;
}
