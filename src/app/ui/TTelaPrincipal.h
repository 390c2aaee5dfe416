#pragma once
// TTelaPrincipal: the only top-level window. Title bar, six tiles, the tab host, footer and status bar,
// the shortcuts of the main functions, the daily indicators and the question asked before the program
// ends. Screens reach it through the navigation in their context, never directly.
#include "app/ui/TabelaTelas.h"

#include <QVariantMap>
#include <QWidget>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;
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

    // Runs an entry ("listagem", "cadastro", "agenda", ...) as its tile, menu item or shortcut does; the
    // screen gets the arguments in its context. The outcome of an action, or a modal window's exit code.
    QVariant AbrirEntrada(const QString& id, const QVariantMap& argumentos = {});
    // What the screens opened from here are made with.
    ContextoTela Contexto(const QVariantMap& argumentos = {}) const;
    NavegacaoTelas* navegacao() const { return m_navegacao; }
    // Home: every page closed, the summary shown, the screen label cleared.
    void TelaInicial();
    // Recomputes the status bar and the daily indicators.
    void AtualizarIndicadores();
    // Status bar panel 2 after the database was reconnected: where the store is now, case kept.
    void AtualizarStatusBanco();
    TTDI* tdi() const { return m_tdi; }
    QMenu* menu() const { return m_menu; }
    QAction* acao(const QString& id) const;
    TLadrilho* ladrilho(const QString& id) const;
    QLabel* lbTela;
    // The visible way to the menu (also on a right click anywhere in the window).
    QToolButton* btMenu;
    TRotuloClicavel* lbTasks;
    TRotuloClicavel* lbTotAtend;
    TImagemBotao* imgAniversario;
    TImagemBotao* imgParcela;
    QLabel* painel[4];

protected:
    // F1 in any other window of the program (a modal screen, a dialog) opens the manual at its section.
    bool eventFilter(QObject* alvo, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void criarBarraTitulo(QWidget* barra);
    void criarLadrilhos(QWidget* painel);
    void criarRodape(QWidget* rodape, QWidget* status);
    void criarMenu();
    // Below this width the tiles stand in one narrow column, so the pages keep room enough.
    static constexpr int kLarguraCompacta = 1200;
    void disporLadrilhos(bool compacto);
    void atualizarEntradas();
    void BackupRapido();
    void verificarDadosAnteriores();

    TdmCliente* m_dm;
    TdmClienteSQL* m_dmSql;
    NavegacaoTelas* m_navegacao;
    TTDI* m_tdi = nullptr;
    QMenu* m_menu = nullptr;
    QWidget* m_blocoTitulo = nullptr;
    QWidget* m_painelLadrilhos = nullptr;
    int m_compacto = -1;   // unknown until the first layout
    QString m_versao;
    bool m_podeFechar = false;
};
