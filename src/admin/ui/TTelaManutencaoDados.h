#pragma once
// TTelaManutencaoDados ("Gerenciar Dados"): selects the clients, attendances or installments of a period,
// exports them and deletes them with the rows that refer to them; empties a table with its dependants; erases
// all data. Every delete offers the quick backup first, asks with the exact number of rows of each table and
// runs in one transaction (admin/Manutencao). The period steps like the period dialog's, with a unit of this
// window's own, and the chosen period is the one the period dialog remembers.
#include "admin/Manutencao.h"
#include "common/ui/PainelPeriodo.h"
#include "common/ui/ContextoTela.h"

#include <QDialog>
#include <functional>
#include <optional>

class DataSet;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The unit row's buttons (rbDia .. rbAno, sbAnterior, sbProximo) are its panel's.
class TTelaManutencaoDados : public QDialog, public BotoesPeriodo {
    Q_OBJECT
public:
    // `hoje` replaces the clock (tests).
    TTelaManutencaoDados(const ContextoTela& contexto, QWidget* pai = nullptr, const QDate& hoje = {});
    ~TTelaManutencaoDados() override;

    EscolhaDados escolha() const;
    // The rows of the last "Selecionar" (closed when there is none).
    DataSet* selecao() const { return m_selecao; }
    // The file name "Exportar" proposes: the choice, "_", both dates without "/" joined by "-".
    QString nomeExportacao() const;

    QLabel* lbTitulo;
    QComboBox* cbxTabela;
    QLabel* lbData;
    QLineEdit* DateEditInicio;
    QLineEdit* DateEditFim;
    QPushButton *bbSelecionar, *bbExportar, *bbApagar, *bbLimpar, *bbApagarTudo, *bbCancelar;
    QLabel* lbResult;

    // The save dialog of "Exportar"; empty when cancelled. Tests put their own here.
    std::function<QString(const QString& proposto)> escolherArquivo;

public Q_SLOTS:
    void cbxTabelaChange();
    void bbSelecionarClick();
    void bbExportarClick();
    void bbApagarClick();
    void bbLimparClick();
    void bbApagarTudoClick();
    void bbCancelarClick();
    void escolherUnidade(UnidadePeriodo u);
    void passo(int passos);

protected:
    void reject() override;

private:
    void selecaoInvalida();
    // Backup offer, counts, question, the delete in one transaction, refreshed datasets. True when deleted.
    bool apagar(const PlanoExpurgo& plano, const QString& pergunta);

    ContextoTela m_ctx;
    PainelPeriodo* m_painel = nullptr;
    DataSet* m_selecao = nullptr;
    std::optional<Periodo> m_periodoSelecao;   // the period of the last "Selecionar"
    EscolhaDados m_escolhaSelecao = EscolhaDados::Clientes;
};
