#pragma once
// The unit row of the period choices (the period dialog, "Gerenciar Dados"): previous, "Dia", "Semana", "Mês",
// "Ano", next. It drives the two date fields its owner lays out: choosing a unit (or double-clicking the
// chosen one) fills them with the unit's current period, the arrows step them, Enter in a field moves on.
// The unit is remembered per owner, so each screen keeps its own.
#include "common/Periodo.h"
#include "common/ui/CampoDataHora.h"

#include <QWidget>

class QLineEdit;
class QRadioButton;
class QToolButton;

// A period date field: the typed date field ("15122026" or "15/12/2026"), with its calendar unless the owner
// offers one of its own.
CampoData* CampoDataPeriodo(QWidget* pai, const QString& nome, bool calendario = true);

// The unit row's buttons. A screen that holds a panel derives from this too and copies the panel's, so its
// own users (and tests) reach them under the same names.
struct BotoesPeriodo {
    QToolButton* sbAnterior = nullptr;
    QToolButton* sbProximo = nullptr;
    QRadioButton* rbDia = nullptr;
    QRadioButton* rbSemana = nullptr;
    QRadioButton* rbMes = nullptr;
    QRadioButton* rbAno = nullptr;
};

class PainelPeriodo : public QWidget, public BotoesPeriodo {
    Q_OBJECT
public:
    // `dono` names the remembered unit (UnidadeLembrada), which starts checked; `hoje` replaces the clock
    // (tests). The fields are left as they are: the owner fills them.
    PainelPeriodo(const QString& dono, QLineEdit* inicio, QLineEdit* fim, QWidget* pai, const QDate& hoje = {});

    UnidadePeriodo unidade() const { return m_unidade; }
    QDate hoje() const;
    QRadioButton* botaoDe(UnidadePeriodo u) const;
    void definirPeriodo(const Periodo& p);

public Q_SLOTS:
    void escolherUnidade(UnidadePeriodo u);
    void passo(int passos);   // previous (-1) / next (+1)

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void atualizarDicas();

    QString m_dono;
    QLineEdit* m_inicio;
    QLineEdit* m_fim;
    QDate m_hoje;
    UnidadePeriodo m_unidade = UnidadePeriodo::Mes;
};
