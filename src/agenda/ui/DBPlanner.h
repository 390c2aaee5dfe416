#pragma once
// DBPlanner: the agenda's day planner. One column per day from the first shown day, hour rows, and the
// attendances as read-only items (time, client, notes) coloured by status. Painted by PintarPlanner, the
// same code that prints it. It owns no data: the screen hands it the items of the loaded period.
#include "agenda/Agenda.h"

#include <QWidget>

class QLabel;
class QScrollArea;
class QToolButton;

class TPlannerGrade;

class DBPlanner : public QWidget {
    Q_OBJECT
public:
    explicit DBPlanner(QWidget* pai = nullptr);

    void setItens(QVector<ItemAgenda> itens);
    const QVector<ItemAgenda>& itens() const { return m_itens; }
    // The first shown day.
    void setDia(const QDate& dia);
    QDate dia() const { return m_dia; }
    QDate ultimoDia() const { return m_dia.addDays(m_dias - 1); }
    // 1, 2, 3, 5 or 7 columns (anything else is 5).
    void setDias(int dias);
    int dias() const { return m_dias; }
    void setTitulo(const QString& titulo);
    QString titulo() const;

    // Column captions: an empty one for the hour column, then "ddd dd/mm" per shown day.
    QStringList cabecalhos() const { return m_cabecalhos; }
    void UpdateHeaders();

    // Previous / next: the view moves by its number of columns.
    void anterior();
    void proximo();

    // The key of the item under a point of the grid (grade() coordinates), 0 when none; and an item's
    // rectangle there.
    int itemEm(const QPoint& ponto) const;
    QRect retanguloItem(int idContato) const;
    QWidget* grade() const;

Q_SIGNALS:
    void itemDuploClique(int idContato);
    // After previous/next, with the new first day.
    void navegou(const QDate& dia);

private:
    friend class TPlannerGrade;
    QVector<ItemAgenda> m_itens;
    QDate m_dia = QDate::currentDate();
    int m_dias = 5;
    QStringList m_cabecalhos;
    QLabel* m_titulo;
    QToolButton* m_anterior;
    QToolButton* m_proximo;
    QScrollArea* m_rolagem;
    TPlannerGrade* m_grade;
};
