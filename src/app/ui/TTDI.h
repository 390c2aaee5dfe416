#pragma once
// TTDI: the tab host of the main window. Each screen is a borderless form filling one page; the tabs are
// never shown, so the user moves between screens through the main window only.
#include "common/ui/ContextoTela.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class QTabWidget;

class TTDI : public QWidget {
    Q_OBJECT
public:
    // The host on `dono`, showing `padrao` (when given) as its first page; its screens are made with
    // `contexto`.
    explicit TTDI(QWidget* dono, const ClasseFormulario& padrao = {}, const ContextoTela& contexto = {});
    ~TTDI() override;

    // Brings a page of the class forward (cycling through several with Multi off), or opens a new one made
    // with the host's context and these arguments.
    void MostrarFormulario(const ClasseFormulario& classe, bool Multi = false, const QVariantMap& argumentos = {});
    // false: closes the current page once the current event has finished; true: closes every page now.
    void Fechar(bool Todas);
    // The form on a page, or nullptr.
    QWidget* Formulario(int indice) const;
    // Class name of the form on a page, empty when out of range.
    QString ClassePagina(int indice) const;
    int Quantidade() const;
    int PaginaAtual() const;
    QWidget* FormularioAtual() const { return Formulario(PaginaAtual()); }

    const ClasseFormulario& FormPadrao() const { return m_padrao; }
    void setFormPadrao(const ClasseFormulario& classe);
    QTabWidget* PageControl() const { return m_paginas; }
    const ContextoTela& Contexto() const { return m_contexto; }

    // Calls `visitar` for the form of every page in order, skipping forms of the class `excluida`.
    void VisualizarAbas(const std::function<void(QWidget*)>& visitar, const QString& excluida = {});

Q_SIGNALS:
    void paginaMudou(int indice);

private:
    int localizar(const QString& classe) const;
    int criarPagina(const ClasseFormulario& classe, int posicao, const QVariantMap& argumentos = {});
    void fecharPagina(QWidget* pagina, bool sozinha);
    void ativar(int indice);

    QTabWidget* m_paginas;
    ClasseFormulario m_padrao;
    ContextoTela m_contexto;
    bool m_fechandoTodas = false;
};
