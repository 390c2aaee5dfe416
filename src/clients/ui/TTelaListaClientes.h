#pragma once
// TTelaListaClientes ("Listagem de Clientes"): the client browser, a page of the tab host. In the normal
// list (mode 0) the grid shows qryCliente, rewritten by the letters, the search and the filters; in
// the report modes 1 to 4 it shows the rows the report catalogue gave it (its own dataset, or qrySQL as
// prepared when none was given), without the search panel.
// From here a client opens in the client form, the rows are exported, printed or shown as QR codes, and
// clients are imported. The rules, statements and files are ListaClientes', ExportacaoClientes',
// ImportacaoCsv' and ImpressosLista'.
#include "common/ui/CampoDataHora.h"
#include "common/ui/ContextoTela.h"
#include "clients/ListaClientes.h"

#include <QPointer>
#include <QUrl>
#include <QVector>
#include <QWidget>
#include <functional>

class DataSet;
class DataSetModel;
class NavegadorRegistro;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableView;
class QToolButton;
class TdmCliente;

class TTelaListaClientes : public QWidget {
    Q_OBJECT
public:
    // The mode argument (Argumento::ModoLista) chooses the normal list (0, when not given) or a report mode
    // (1 to 4).
    TTelaListaClientes(const ContextoTela& contexto, QWidget* pai = nullptr);
    // Argument of a report mode: the open DataSet (as QObject*) with the report's rows. The page takes it
    // over and frees it when it closes, so the shared work query stays free for other work meanwhile.
    static QString ArgumentoDataSet() { return Argumento::Linhas; }
    ~TTelaListaClientes() override;

    int modo() const { return m_modo; }
    bool modoNormal() const { return m_modo < 1 || m_modo > 4; }
    // qryCliente in the normal list; in a report mode the dataset given as argument, else qrySQL.
    DataSet* dataset() const { return m_ds; }
    const QVector<ColunaLista>& colunas() const { return m_colunas; }
    DataSetModel* modelo() const;
    // The text that names the current selection in export file names ("TODOS", a letter, a filter field).
    const QString& nomeExportacao() const { return m_nomeExportacao; }
    const HistoricoBusca& historico() const { return m_historico; }
    QMenu* pmHistorico() const { return m_menuHistorico; }
    // Rows of the whole result set, as the status label shows them.
    int totalRegistros() const { return m_total; }

    // Top panel (normal list only)
    QWidget* pnTopo;
    QVector<QToolButton*> sbLetras;   // "A" .. "Z", then "*"
    QTabWidget* pcBusca;
    QLineEdit* edtLocalizar;
    QToolButton* sbLimpar;
    QToolButton* sbHistorico;
    QComboBox* cbxCampo;
    QGroupBox* gbPosicao;
    QRadioButton* rbInicio;
    QRadioButton* rbQualquer;
    QPushButton* agbBuscar;
    QComboBox* cbxFiltro;
    QLabel* lbFiltro;
    QLabel* lbIgual;
    QComboBox* cbxValor;
    CampoData* dtInicio;
    QLabel* lbAte;
    CampoData* dtFim;
    QPushButton* agbFiltrar;
    // Grid and footer
    QTableView* rdgClientes;
    QLabel* lbRegistros;
    QPushButton* agbAbrir;
    QPushButton* agbExportar;
    QPushButton* agbImprimir;
    NavegadorRegistro* navClientes;
    QPushButton* agbImportar;
    QPushButton* agbQrcode;
    QPushButton* agbCadastroOnline;

    // The dialogs that block, replaceable by tests. Each starts as the real dialog.
    // Export file: the proposed path, the filters and the one preselected (set to the one chosen); empty
    // when cancelled.
    std::function<QString(const QString& proposto, const QStringList& filtros, QString* filtro)> escolherArquivoExportacao;
    // CSV file to import; empty when cancelled.
    std::function<QString()> escolherArquivoImportacao;
    // A pick list: the index chosen, -1 when cancelled. Options marked false cannot be chosen.
    std::function<int(const QString& titulo, const QStringList& opcoes, int padrao, const QVector<bool>& habilitadas)> escolherOpcao;
    // The print-selection dialog for a context; returns its choice.
    std::function<int(int contexto)> escolherImpressao;
    // Opens an exported file with the program the system associates with it.
    std::function<bool(const QUrl& arquivo)> abrirArquivo;

    // The last hint balloon shown (its text as the program keeps it, "\r" for line breaks).
    QString ultimaDica;

    // What the controls do.
    void sbLetraClick(QChar letra);
    void sbTodosClick();
    void sbLimparClick();
    void sbHistoricoClick();
    void Buscar();
    void edtLocalizarChange(const QString& texto);
    void cbxFiltroChange();
    void agbFiltrarClick();
    void rdgClientesTitleBtnClick(int coluna);
    void agbAbrirClick();
    void agbExportarClick();
    void agbImportarClick();
    void agbImprimirClick();
    void agbQrcodeClick();
    void agbCadastroOnlineClick();

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void criarTopo();
    void criarGrade();
    void criarRodape();
    void mostrarColunas();
    void aplicarLayout();
    // Runs a statement of the list on qryCliente; false when it failed (its message was shown) or, for a
    // filter, found nothing.
    bool aplicar(const ConsultaLista& consulta);
    void recarregar();
    void atualizarBotoes();
    void atualizarContagem();
    void montarHistorico();
    void focar(FocoFalha foco);
    void dica(QWidget* onde, const QString& texto);
    void seguirDataSet();
    bool temLinhas() const;
    void importarCsv();
    void executar(const std::function<void()>& f);

    ContextoTela m_ctx;
    TdmCliente* m_dm;
    int m_modo = 0;
    DataSet* m_ds = nullptr;
    DataSetModel* m_modelo = nullptr;
    QVector<ColunaLista> m_colunas;
    ConsultaLista m_consulta;          // the statement behind the rows (normal list)
    QString m_nomeExportacao = QStringLiteral("TODOS");
    HistoricoBusca m_historico;
    QMenu* m_menuHistorico = nullptr;
    DirecaoOrdenacao m_direcao;
    PreparoFiltro m_preparo;
    int m_total = 0;
    bool m_mostrada = false;
    bool m_historicoGravado = false;
};
