#pragma once
// TTelaAgenda ("Agenda"): the attendances of a period in a day planner, coloured by status. From here the
// user opens an attendance's client form, changes the period, prints the planner, saves it as HTML or
// exports it as an iCalendar file.
#include "agenda/Agenda.h"
#include "common/ui/ContextoTela.h"

#include <QDate>
#include <QWidget>

class DBPlanner;
class DataSet;
class QCalendarWidget;
class QLabel;
class QPushButton;

class TTelaAgenda : public QWidget {
    Q_OBJECT
public:
    // argumentos: "hoje" (a QDate) replaces the clock, for tests.
    explicit TTelaAgenda(const ContextoTela& contexto, QWidget* pai = nullptr);
    ~TTelaAgenda() override;

    void FormShow();
    void AbrirCalendario();
    void AtualizarDataCalendario();
    void MonthCalendar1Click(const QDate& dia);
    void ButtonClick(int dias);
    void bbAlterarClick();
    void bbAtualizaClick();
    void botaoImprimirClick();
    void bbExportarIcsClick();
    void DBPlannerItemDblClick(int idContato);

    QDate inicio() const { return m_inicio; }
    QDate fim() const { return m_fim; }
    QDate diaSelecionado() const { return m_dia; }
    // The items of the loaded period.
    const QVector<ItemAgenda>& itens() const { return m_itens; }

    DBPlanner* dbPlanner;
    QCalendarWidget* MonthCalendar1;
    QPushButton* Button1;
    QPushButton* Button2;
    QPushButton* Button3;
    QPushButton* Button4;
    QPushButton* Button5;
    QLabel* lbQtdRegistros;
    QPushButton* bbHoje;
    QPushButton* bbAlterar;
    QPushButton* bbAtualiza;
    QPushButton* botaoImprimir;
    QPushButton* bbExportarIcs;

protected:
    void showEvent(QShowEvent* e) override;

private:
    QDate hoje() const;
    DataSet* qry() const;
    void plannerNavegou(const QDate& dia);
    void mostrarDia(const QDate& dia);
    void imprimirDireto();
    void gravarHtml();
    // Save dialog in the program folder; empty when cancelled.
    QString arquivoParaGravar(const QString& titulo, const QString& filtro, const QString& extensao, const QString& nome);

    ContextoTela m_ctx;
    QDate m_inicio, m_fim, m_dia;
    QVector<ItemAgenda> m_itens;
    bool m_mostrado = false;
    bool m_movendo = false;   // the calendar is being moved by the screen, not by the user
};
