#pragma once
// The period dialog ("Selecionar período") shared by the agenda, the task list and the reports.
#include "common/ui/CampoDataHora.h"
#include "common/Periodo.h"
#include "common/ui/PainelPeriodo.h"

#include <QDialog>
#include <functional>
#include <optional>

class Mensagens;
class QLineEdit;
class QPushButton;

// Opens the dialog modally and returns the chosen period, or nothing when cancelled. A valid `inicial` is
// shown in the fields; otherwise the fields follow the remembered unit (current month, or today).
// `msg` answers the "Data inválida" box (null: Msg()); `hoje` replaces the clock (tests).
std::optional<Periodo> SelecionarPeriodo(QWidget* pai, const Periodo& inicial = {}, Mensagens* msg = nullptr,
                                         const QDate& hoje = {});

// The unit row's buttons (rbDia .. rbAno, sbAnterior, sbProximo) are its panel's.
class TTelaPeriodo : public QDialog, public BotoesPeriodo {
    Q_OBJECT
public:
    explicit TTelaPeriodo(QWidget* pai = nullptr, Mensagens* msg = nullptr, const QDate& hoje = {});

    void definirPeriodo(const Periodo& p);
    // 0 when a period was chosen, -1 when cancelled; texts as shown in the fields ("dd/mm/yyyy").
    int status() const { return m_status; }
    QString dataInicial() const { return m_textoInicio; }
    QString dataFinal() const { return m_textoFim; }
    std::optional<Periodo> periodo() const;

    CampoData* DateEditInicio = nullptr;
    CampoData* DateEditFim = nullptr;
    QPushButton* botaoVisualizar = nullptr;
    QPushButton* botaoCancelar = nullptr;

public Q_SLOTS:
    void botaoVisualizarClick();
    void botaoCancelarClick();
    void passo(int passos);            // previous (-1) / next (+1)
    void escolherUnidade(UnidadePeriodo u);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void reject() override;

private:
    Mensagens* m_msg = nullptr;
    PainelPeriodo* m_painel = nullptr;
    int m_status = -1;
    QString m_textoInicio, m_textoFim;
};
