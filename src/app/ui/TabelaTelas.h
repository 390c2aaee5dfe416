#pragma once
// The one table of the program's screens: for each entry its id, how the main window offers it (menu caption,
// shortcut, icon, tile), what it opens (a page of the tab host, a modal window or an action) and what the shell
// does around it. The main window, its navigation and the tests all read this table.
#include "common/ui/ContextoTela.h"

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class TTDI;

// The property naming, on a screen the navigation opened, the entry it was opened as.
inline constexpr const char* kPropriedadeTela = "telaVelora";
// Argument of the "manual" entry: the section to open (the screen's id).
inline const QString kSecaoManual = QStringLiteral("secao");
// The manual's section for a widget: the id of the screen holding it, or of the dialog it is in; empty (the
// manual's beginning) when none.
QString SecaoManual(const QWidget* w);

enum class TipoEntrada { Pagina, Modal, Acao };

struct EntradaTela {
    QString id;
    TipoEntrada tipo = TipoEntrada::Pagina;
    ClasseFormulario classe;   // Pagina and Modal; invalid while the entry has no screen
    std::function<QVariant(const ContextoTela& contexto, QWidget* pai)> acao;   // Acao

    // How the main window offers it.
    QString menu;              // pop-up menu caption; empty: not in the menu
    bool separadorAntes = false;
    QKeySequence atalho;
    QString icone;             // icones/<icone>.svg on the tile, <icone>-menu.svg in the menu
    QString tela;              // current-screen label while it is open, when the entry sets one
    QString ladrilho;          // tile: object name, caption, hint and cell of the grid (row by row)
    QString legendaLadrilho;
    QString dica;
    int celula = -1;

    // What the shell does around it.
    bool sozinha = false;      // a page shown alone: the other pages are closed first
    std::function<bool(const ContextoTela& contexto)> antes;   // before it opens; false: it does not open
    std::function<void(Navegacao& navegacao)> depois;          // after it closes, however it ended

    bool disponivel() const { return tipo == TipoEntrada::Acao ? bool(acao) : classe.valida(); }
};

class TabelaTelas : public QObject {
    Q_OBJECT
public:
    static TabelaTelas& instancia();

    // Menu order.
    const QList<EntradaTela>& entradas() const { return m_entradas; }
    // The entry, or nullptr when the id is unknown or has no screen.
    const EntradaTela* entrada(const QString& id) const;
    bool disponivel(const QString& id) const { return entrada(id) != nullptr; }

    // Tests give an entry another screen (a known entry keeps how the main window offers it), take it away,
    // or put a saved entry back.
    void registrar(const EntradaTela& e);
    void remover(const QString& id);
    template <class T>
    void registrarPagina(const QString& id) { trocar(id, TipoEntrada::Pagina, ClasseDe<T>(), {}); }
    template <class T>
    void registrarModal(const QString& id) { trocar(id, TipoEntrada::Modal, ClasseDe<T>(), {}); }
    // An action that gives no outcome, or one that does.
    template <class F>
    void registrarAcao(const QString& id, F f)
    {
        if constexpr (std::is_void_v<std::invoke_result_t<F, const ContextoTela&, QWidget*>>)
            trocar(id, TipoEntrada::Acao, {}, [f](const ContextoTela& c, QWidget* p) { f(c, p); return QVariant(); });
        else
            trocar(id, TipoEntrada::Acao, {}, [f](const ContextoTela& c, QWidget* p) { return QVariant(f(c, p)); });
    }

Q_SIGNALS:
    void alterado(const QString& id);

private:
    TabelaTelas();
    void trocar(const QString& id, TipoEntrada tipo, const ClasseFormulario& classe,
                std::function<QVariant(const ContextoTela&, QWidget*)> acao);
    EntradaTela* linha(const QString& id);

    QList<EntradaTela> m_entradas;
};

// The navigation over the table: runs an entry with the shell's context, the pages in `paginas` (when there
// is a tab host) and the modal windows on `pai`. The main window owns one; a screen run without the main
// window (a test) may be given one of its own.
class NavegacaoTelas : public Navegacao {
    Q_OBJECT
public:
    explicit NavegacaoTelas(TdmCliente* dm = nullptr, TdmClienteSQL* dmSQL = nullptr, QWidget* pai = nullptr, TTDI* paginas = nullptr);

    // What the screens opened from here are made with.
    ContextoTela contexto(const QVariantMap& argumentos = {}) const;
    void setPaginas(TTDI* paginas);

    QVariant abrir(const QString& id, const QVariantMap& argumentos = {}, QWidget* pai = nullptr) override;
    bool disponivel(const QString& id) const override;
    QString tela() const override { return lerTela ? lerTela() : QString(); }
    void definirTela(const QString& legenda) override
    {
        if (escreverTela)
            escreverTela(legenda);
    }
    void atualizarIndicadores() override
    {
        if (indicadores)
            indicadores();
    }
    void atualizarStatusBanco() override
    {
        if (statusBanco)
            statusBanco();
    }

    // The main window's label and status bar; nothing when not given.
    std::function<QString()> lerTela;
    std::function<void(const QString&)> escreverTela;
    std::function<void()> indicadores;
    std::function<void()> statusBanco;

private:
    QVariant executarModal(const EntradaTela& e, const QVariantMap& argumentos, QWidget* pai);

    TdmCliente* m_dm;
    TdmClienteSQL* m_dmSQL;
    QPointer<QWidget> m_pai;
    QPointer<TTDI> m_paginas;
};
