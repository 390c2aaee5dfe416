#pragma once
// TFormOpcoes ("Opções"): the page of the tab host that opens the administrative windows, the item
// catalogue, the lookup lists, the company profile and the contract templates, each modally. Every window
// opens by id through the navigation; its button stays disabled while that id has no screen. Ctrl+Shift+4
// and Ctrl+Shift+6 open the two table browsers while this page has the focus.
#include "common/ui/ContextoTela.h"

#include <QMap>
#include <QWidget>

class QKeyEvent;
class QPushButton;

class TFormOpcoes : public QWidget {
    Q_OBJECT
public:
    TFormOpcoes(const ContextoTela& contexto, QWidget* pai = nullptr);
    ~TFormOpcoes() override;

    // Ids of the windows the page opens.
    static inline const QString kRede = QStringLiteral("rede");
    static inline const QString kFirebird = QStringLiteral("firebird");
    static inline const QString kBackup = QStringLiteral("backupdados");
    static inline const QString kEmpresa = QStringLiteral("empresa");
    static inline const QString kConfiguracoes = QStringLiteral("configuracoes");
    static inline const QString kManutencaoDados = QStringLiteral("manutencaodados");
    static inline const QString kSobre = QStringLiteral("sobre");
    static inline const QString kItens = QStringLiteral("itens");
    static inline const QString kAtendentes = QStringLiteral("atendentes");
    static inline const QString kGrupos = QStringLiteral("grupos");
    static inline const QString kContratos = QStringLiteral("contratos");
    static inline const QString kManutencaoFB = QStringLiteral("manutencaofb");
    static inline const QString kManutencaoSQLite = QStringLiteral("manutencaosqlite");

    QPushButton *agbManual, *agbBackup, *agbPerfil, *agbRede, *agbFirebird, *agbConfig, *agbManutencao, *agbSobre,
        *agbItens, *agbAtendentes, *agbGrupos, *agbContratos;

    // The button that opens an id, or nullptr.
    QPushButton* botao(const QString& id) const { return m_botoes.value(id); }

    // Opens a window modally and frees it when it closes; `titulo` replaces its caption. False when the id
    // has no screen.
    bool AbrirJanela(const QString& id, const QString& titulo = {});

    void agbManualClick();
    void agbRedeClick();
    void agbManutencaoClick();

    // 1 for Ctrl+Shift+4, 2 for Ctrl+Shift+6, by the physical key: the key code, the text ("$" for Shift+4
    // on most layouts) or the native key (Shift+6 is a dead key on the Brazilian ABNT2 layout and carries
    // neither code nor text). 0 for any other key.
    static int AtalhoManutencao(const QKeyEvent& e);

protected:
    bool eventFilter(QObject* alvo, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    QPushButton* criarBotao(const QString& legenda, const char* nome, const QString& id, const QString& dica = {});
    void atualizarBotoes();

    ContextoTela m_ctx;
    QMap<QString, QPushButton*> m_botoes;   // id -> button
};

// Text of the warning before the data purge, "\r" as line break.
QString TextoAvisoManutencaoDados();
