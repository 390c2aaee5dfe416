#pragma once
// TTelaPrincipal: the only top-level window. Title bar, six tiles, the tab host, footer and status bar,
// the shortcuts of the main functions, the daily indicators and the question asked before the program
// ends. Screens reach it (and the tab host) through instancia().
#include "common/ui/RegistroTelas.h"

#include <QPointer>
#include <QVariantMap>
#include <QWidget>
#include <vector>

class DataSet;
class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class TdmCliente;
class TdmClienteSQL;
class TImagemBotao;
class TLadrilho;
class TRotuloClicavel;
class TTDI;

class TTelaPrincipal : public QWidget {
    Q_OBJECT
public:
    // Either module may be null (it failed to open, or a test runs without it): the window still opens.
    TTelaPrincipal(TdmCliente* dm, TdmClienteSQL* dmSql, QWidget* pai = nullptr);
    ~TTelaPrincipal() override;

    static TTelaPrincipal* instancia();

    // Loads one client into the shared datasets; the client list and the agenda call it before the
    // client form.
    void AbrirCadastroCliente(int idCliente);
    // Closes every page of the tab host and shows the client list there.
    void AbrirListagem();
    // Runs an entry ("listagem", "cadastro", "agenda", ...) as its tile, menu item or shortcut does; the
    // screen gets the arguments in its context.
    // `resultado`: where an action leaves its outcome, for a caller that waits for one.
    void AbrirEntrada(const QString& id, const QVariantMap& argumentos = {}, std::shared_ptr<QVariant> resultado = {});
    // What the screens opened from here are made with.
    ContextoTela Contexto(const QVariantMap& argumentos = {}) const;
    // Home: every page closed, the summary shown, the screen label cleared.
    void TelaInicial();
    // Recomputes the status bar and the daily indicators.
    void AtualizarIndicadores();
    // Status bar panel 2 after the database was reconnected: where the store is now, case kept.
    void AtualizarStatusBanco();
    // The QR line of the client `ds` is on, into MemoCSV, with the upper-cased name kept for the QR window's
    // caption; false, after its message, when there is no line (MemoCSV is left empty then).
    bool GerarQrcodeCliente(DataSet& ds);
    // "QRCode": the QR window for the line built last; in list mode (screen mode 1) it steps through the
    // dataset that line came from.
    QAction* acQrcode;
    QPlainTextEdit* MemoCSV;   // hidden

    TTDI* tdi() const { return m_tdi; }
    QMenu* menu() const { return m_menu; }
    QAction* acao(const QString& id) const;
    TLadrilho* ladrilho(const QString& id) const;
    QLabel* lbTela;
    TRotuloClicavel* lbTasks;
    TRotuloClicavel* lbTotAtend;
    TImagemBotao* imgAniversario;
    TImagemBotao* imgParcela;
    QLabel* painel[4];

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    struct Entrada;
    static const std::vector<Entrada>& entradas();
    static const Entrada* entradaFixa(const QString& id);

    void criarBarraTitulo(QWidget* barra);
    void criarLadrilhos(QWidget* painel);
    void criarRodape(QWidget* rodape, QWidget* status);
    void criarMenu();
    void atualizarEntradas();
    void executarModal(const EntradaTela& e, const QVariantMap& argumentos);
    void BackupRapido();
    void verificarDadosAnteriores();
    void acQrcodeExecute();

    TdmCliente* m_dm;
    TdmClienteSQL* m_dmSql;
    TTDI* m_tdi = nullptr;
    QMenu* m_menu = nullptr;
    QString m_versao;
    bool m_podeFechar = false;
    QString m_nomeQr;
    QPointer<DataSet> m_dsQr;
};
