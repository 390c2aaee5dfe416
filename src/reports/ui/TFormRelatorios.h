#pragma once
// TFormRelatorios ("Relatórios"): the report catalogue, a page of the tab host. Sixteen items in three
// collapsible categories; an item asks its pick lists and its period, runs its catalogue operation and
// shows the result: the client list in a report mode (with the report's own rows), the print preview or
// the chart window. A cancelled question ends the item silently.
#include "common/Periodo.h"
#include "common/ui/ContextoTela.h"
#include "common/ui/EscolhaLista.h"   // EscolherDaLista, the real escolherLista
#include "reports/Catalogo.h"

#include <QSize>
#include <QVector>
#include <QWidget>
#include <functional>
#include <optional>

class QPushButton;

class TFormRelatorios : public QWidget {
    Q_OBJECT
public:
    TFormRelatorios(const ContextoTela& contexto, QWidget* pai = nullptr);

    // Category buttons (caption with a plus/minus sign) and the panels of their items, in screen order.
    QVector<QPushButton*> btCategorias;
    QVector<QWidget*> pnCategorias;
    // One button per item, in the order of CatalogoRelatorios().
    QVector<QPushButton*> btItens;
    QPushButton* botaoItem(ItemRelatorio item) const;

    // The questions and the chart window, replaceable by tests. Each starts as the real dialog.
    std::function<std::optional<QString>(const QString& titulo, const QStringList& itens, const QSize& tamanho)> escolherLista;
    std::function<std::optional<Periodo>()> escolherPeriodo;
    std::function<void(const DadosGrafico& dados)> mostrarGrafico;

    // Runs an item as its button does.
    void executar(ItemRelatorio item);
    void alternarCategoria(int indice);

    void CategoryButtons1Categories0Items0Click() { executar(ItemRelatorio::DataCadastro); }
    void CategoryButtons1Categories0Items1Click() { executar(ItemRelatorio::AniversariantesDia); }
    void CategoryButtons1Categories0Items2Click() { executar(ItemRelatorio::AniversariantesMes); }
    void CategoryButtons1Categories0Items3Click() { executar(ItemRelatorio::Situacao); }
    void CategoryButtons1Categories0Items4Click() { executar(ItemRelatorio::PessoaFisica); }
    void CategoryButtons1Categories0Items5Click() { executar(ItemRelatorio::PessoaJuridica); }
    void CategoryButtons1Categories0Items6Click() { executar(ItemRelatorio::Estado); }
    void CategoryButtons1Categories0Items7Click() { executar(ItemRelatorio::Cidade); }
    void CategoryButtons1Categories0Items8Click() { executar(ItemRelatorio::Bairro); }
    void CategoryButtons1Categories0Items9Click() { executar(ItemRelatorio::Grupo); }
    void CategoryButtons1Categories0Items10Click() { executar(ItemRelatorio::Indicacao); }
    void CategoryButtons1Categories1Items0Click() { executar(ItemRelatorio::Atendimentos); }
    void CategoryButtons1Categories1Items1Click() { executar(ItemRelatorio::Cobrancas); }
    void CategoryButtons1Categories1Items2Click() { executar(ItemRelatorio::Atendentes); }
    void CategoryButtons1Categories2Items0Click() { executar(ItemRelatorio::Parcelas); }
    void CategoryButtons1Categories2Items1Click() { executar(ItemRelatorio::VencimentosDia); }

private:
    void criarCatalogo();
    // The client list page in report mode `modo`, over `ds`, which the page takes over.
    void abrirLista(int modo, std::unique_ptr<DataSet> ds);

    ContextoTela m_ctx;
    TdmCliente* m_dm;
};
