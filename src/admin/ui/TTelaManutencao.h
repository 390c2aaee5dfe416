#pragma once
// The table browser, one form for both stores: "Manutenção de banco de dados (FIREBIRD)" over the Firebird
// database (entry "manutencaofb") and "Manutenção de banco de dados" over clientes.sdb ("manutencaosqlite").
// A tree of the catalogue's tables; the selected table in an editable grid (read-only for "logs" and for a
// table without a one-column primary key), sorted on the client by a click on a column title; export of the
// open table and of the table list; emptying the open table (SQLite) after a count, a backup offer and a
// question. The work itself is admin/Manutencao.
#include "admin/Manutencao.h"
#include "common/ui/ContextoTela.h"
#include "common/ui/GradeEditavel.h"

#include <QPointer>
#include <functional>

class DataSet;
class DataSetModel;
class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class QTableView;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

class TTelaManutencao : public DialogoTabela {
    Q_OBJECT
public:
    TTelaManutencao(const ContextoTela& contexto, Motor motor, QWidget* pai = nullptr);
    ~TTelaManutencao() override;

    Motor motor() const { return m_motor; }
    DataSet* tCurTable() const { return m_tabela; }
    DataSetModel* modelo() const { return m_modelo; }
    // The table open in the grid, empty when none; whether the grid edits it.
    QString tabelaAberta() const { return m_aberta.nome; }
    bool somenteLeitura() const { return m_aberta.somenteLeitura; }
    // The table node selected in the tree, empty for the root or none.
    QString tabelaSelecionada() const;
    // Selects a table node by its text (case-insensitive); false when there is none.
    bool selecionarTabela(const QString& nome);
    // The column the grid is sorted by (empty: none) and whether descending.
    QString colunaOrdem() const { return m_colunaOrdem; }
    bool ordemDescendente() const { return m_desc; }

    QMenuBar* mmMenu;
    QAction *acAbrirSelecionada, *acFecharTabela, *acExportarDados, *acSair;
    QAction *acApagarConteudo, *acAtualizarLista, *acAtualizarDados, *acExportarEstrutura;
    QMenu* pmTree;
    QAction *acApagarConteudoPopup, *acAtualizarListaPopup;
    QLabel* lbEstrutura;
    QTreeWidget* tvDatabase;
    QLabel *lbManutencao, *lbInstrucao;
    QTableView* rdgTabela;
    QToolButton *sbPrimeiro, *sbAnterior, *sbProximo, *sbUltimo, *sbExcluir, *sbEditar, *sbGravar, *sbCancelar,
        *sbAtualizar;
    QLabel* lbQuantidade;
    QPushButton *bbAbrir, *bbFechar, *bbExportar, *bbSair;

    // Save dialogs; empty when cancelled. Tests put their own here.
    std::function<QString(const QString& proposto)> escolherArquivoExportacao;
    std::function<QString(const QString& proposto)> escolherArquivoEstrutura;

public Q_SLOTS:
    void AtualizarListaTabelas();
    void AtualizarDadosTabela();
    // Opens a table by name (the "Abrir" button uses the selected node): the catalogue and the refusal list
    // decide before any statement touches it.
    bool AbrirTabela(const QString& nome);
    void bbAbrirClick();
    void FecharTabela();
    void Exportar();
    void ExportarEstrutura();
    void ApagarConteudo();
    // A click on a column title: the same column again flips the order, another one starts ascending.
    void OrdenarPorColuna(int coluna);

protected:
    DataSet* dataSetEditado() const override { return m_tabela; }
    QWidget* focoAoRecusar() const override;
    void antesDeFechar() override;

private:
    void selecaoMudou();
    void atualizarComandos();
    void atualizarQuantidade();
    QTreeWidgetItem* raiz() const;
    Conexao* conexao() const;
    bool executar(const std::function<void()>& f);

    ContextoTela m_ctx;
    Motor m_motor;
    Conexao* m_conexao = nullptr;
    DataSet* m_tabela = nullptr;
    DataSetModel* m_modelo = nullptr;
    TabelaManutencao m_aberta;
    QString m_colunaOrdem;
    bool m_desc = false;
};
