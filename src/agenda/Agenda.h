#pragma once
// The agenda's logic: the attendances of a period as planner items, where each item sits in its day
// column, the printed planner, the HTML file and the iCalendar export. No widgets: the planner widget and
// the printed page are painted by the same PintarPlanner.
#include "common/DocumentoImpresso.h"

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

class Conexao;
class DataSet;
class QPainter;

// One attendance as the planner shows it.
struct ItemAgenda {
    int idContato = 0;       // the item's key
    int idCliente = 0;
    QString guid;            // GUID_CONTATO
    QDateTime inicio;
    QDateTime fim;           // after inicio, always
    QString nome;            // the client: the item's subject
    QString notas;           // MOTIVOCONTATO, line break, DESCRICAO (200 characters at most)
    QString situacao;
    QString celular, telefone;
};

// Items whose end is not after their start are drawn with this length.
inline constexpr int kMinutosItemCurto = 30;

// The source query with the period as bound parameters :INICIO and :FIM (inclusive dates).
QString SqlAgenda();
// How many attendances the agenda lists for the period: the source query's own rows (an attendance
// without its client is not listed, so not counted). The main window's Agenda badge is this for today.
int ContarAgenda(Conexao& c, const QDate& inicio, const QDate& fim);
// Reopens `qry` on the period (its own SQL and parameters).
void AbrirAgenda(DataSet& qry, const QDate& inicio, const QDate& fim);
// The item of the current row. Start and end come from STARTTIME/ENDTIME when they are readable and fall
// on DATACONTATO; otherwise from DATACONTATO with HORACONTATO/HORAFINAL, so no attendance is lost.
ItemAgenda ItemDaLinha(DataSet& qry);
// Every row of an open dataset as items; the current row is kept.
QVector<ItemAgenda> ItensAgenda(DataSet& qry);
// The same straight from the database (velora-cli, benchmarks).
QVector<ItemAgenda> LerAgenda(Conexao& c, const QDate& inicio, const QDate& fim);
// Start and end from the stored values, with the fallbacks above and the minimum length.
void HorarioItem(const QDate& data, const QVariant& horaInicio, const QVariant& horaFinal, const QVariant& startTime,
                 const QVariant& endTime, QDateTime* inicio, QDateTime* fim);

// Item colour and legend text by status: "Aguardando", "Cancelado", "Finalizado", anything else "Processando".
QColor CorSituacao(const QString& situacao);
QString LegendaSituacao(const QString& situacao);
// The four colours in legend order, with their captions ("= Aguardando", ...).
QVector<QPair<QColor, QString>> LegendaAgenda();

// Day columns: 1, 2, 3, 5 or 7; anything else is 5.
int DiasValidos(int dias);
int DiasValidos(const QString& texto);
// "ddd dd/mm" with the Portuguese day abbreviations ("Dom" .. "Sab").
QString CabecalhoDia(const QDate& dia);
// The column captions: an empty one (hour column) and one per shown day from `primeiro`.
QStringList CabecalhosAgenda(const QDate& primeiro, int dias);
// "Período:  dd/mm/yyyy - dd/mm/yyyy".
QString TituloPeriodo(const QDate& inicio, const QDate& fim);
// The default period on `hoje`: one month back to two months ahead, the day clamped to the month's end.
void PeriodoPadrao(const QDate& hoje, QDate* inicio, QDate* fim);

// Where an item goes in its day: minutes from midnight and its lane among overlapping items.
struct PosicaoItem {
    int indice = 0;          // into the item list
    int dia = 0;             // column, 0-based
    int minutoInicio = 0, minutoFim = 0;
    int faixa = 0, faixas = 1;
};
QVector<PosicaoItem> PosicoesPlanner(const QVector<ItemAgenda>& itens, const QDate& primeiro, int dias);
// The hours the rows cover: 7..19 at least, widened to every item shown.
void HorasPlanner(const QVector<PosicaoItem>& posicoes, int* primeiraHora, int* ultimaHora);

// What PintarPlanner draws, in the painter's units.
struct EstiloPlanner {
    double ponto = 1.0;            // units per typographic point
    double alturaHora = 40.0;      // one hour row
    double larguraHoras = 48.0;    // hour column
    double alturaCabecalho = 24.0;
    int primeiraHora = 7, ultimaHora = 19;   // rows primeiraHora .. ultimaHora-1
};
// Paints the grid, headers and items of `dias` columns from `primeiro` inside `area`. Item rectangles
// (same order as `posicoes`) go to *retangulos when given.
void PintarPlanner(QPainter& p, const QRectF& area, const QVector<ItemAgenda>& itens, const QDate& primeiro, int dias,
                   const EstiloPlanner& estilo, QVector<QRectF>* retangulos = nullptr);

// The printed planner: header "Agenda de Atendimentos", the period, the planner of `dias` columns per page
// from `primeiro` to `ultimo`, and the footer "Emitido via software: " with the product's address.
class DocumentoAgenda : public DocumentoImpresso {
public:
    DocumentoAgenda(QVector<ItemAgenda> itens, const QDate& inicio, const QDate& fim, const QDate& primeiro,
                    const QDate& ultimo, int dias, QPageLayout::Orientation orientacao = QPageLayout::Landscape);
    QString titulo() const override;
    QPageLayout layout() const override;
    int paginas(const QRectF& area) const override;
    void pintarPagina(QPainter& p, int pagina, const QRectF& area) override;

private:
    QVector<ItemAgenda> m_itens;
    QDate m_inicio, m_fim, m_primeiro, m_ultimo;
    int m_dias;
    QPageLayout::Orientation m_orientacao;
};

// The planner as an HTML page (UTF-8, every text escaped): one table, a column per day of the period
// that has items, with time, client and notes.
QString HtmlAgenda(const QVector<ItemAgenda>& itens, const QDate& inicio, const QDate& fim);
// "agenda_ddmmyyyy.html" for `hoje`.
QString NomeArquivoHtml(const QDate& hoje);
// Writes through a temporary file, replaced only when complete; false with the reason in *erro.
bool GravarTexto(const QString& caminho, const QByteArray& dados, QString* erro);

// RFC 5545 calendar of the items: one VEVENT per item, UID from GUID_CONTATO (the key when empty), local
// times with the machine's time zone.
QByteArray ICalendarAgenda(const QVector<ItemAgenda>& itens);
