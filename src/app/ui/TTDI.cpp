#include "app/ui/TTDI.h"

#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
const char* kClasse = "velora_classe";
}

TTDI::TTDI(QWidget* dono, const ClasseFormulario& padrao, const ContextoTela& contexto)
    : QWidget(dono), m_padrao(padrao), m_contexto(contexto)
{
    setObjectName(QStringLiteral("TDI"));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    m_paginas = new QTabWidget(this);
    m_paginas->setObjectName(QStringLiteral("FPageControl"));
    m_paginas->tabBar()->hide();
    m_paginas->setDocumentMode(true);
    l->addWidget(m_paginas);
    connect(m_paginas, &QTabWidget::currentChanged, this, [this](int i) {
        ativar(i);
        Q_EMIT paginaMudou(i);
    });
    m_paginas->hide();
    if (m_padrao.valida())
        MostrarFormulario(m_padrao, false);
}

TTDI::~TTDI()
{
    m_fechandoTodas = true;
    for (int i = m_paginas->count() - 1; i >= 0; --i)
        if (QWidget* f = Formulario(i))
            f->close();
}

int TTDI::Quantidade() const { return m_paginas->count(); }
int TTDI::PaginaAtual() const { return m_paginas->currentIndex(); }

QWidget* TTDI::Formulario(int indice) const
{
    if (indice < 0 || indice >= m_paginas->count())
        return nullptr;
    QWidget* pagina = m_paginas->widget(indice);
    const auto filhos = pagina->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* w : filhos)
        if (w->property(kClasse).isValid())
            return w;
    return nullptr;
}

QString TTDI::ClassePagina(int indice) const
{
    QWidget* f = Formulario(indice);
    return f ? f->property(kClasse).toString() : QString();
}

int TTDI::localizar(const QString& classe) const
{
    const int n = m_paginas->count();
    const int atual = m_paginas->currentIndex();
    const bool atualDaClasse = atual >= 0 && ClassePagina(atual) == classe;
    // From the current page when it is of the class, so that repeated calls cycle through the pages.
    const int inicio = atualDaClasse ? atual + 1 : 0;
    for (int k = 0; k < n; ++k) {
        const int i = (inicio + k) % n;
        if (i != atual && ClassePagina(i) == classe)
            return i;
    }
    return atualDaClasse ? atual : -1;
}

void TTDI::MostrarFormulario(const ClasseFormulario& classe, bool Multi, const QVariantMap& argumentos)
{
    if (!classe.valida())
        return;
    if (!Multi) {
        const int achada = localizar(classe.nome);
        if (achada >= 0) {
            m_paginas->show();
            m_paginas->setCurrentIndex(achada);
            return;
        }
    }
    // The only page left is another screen: put the default page back behind the new one, so closing the
    // new one returns to it.
    const bool padraoAtras = m_padrao.valida() && !(classe == m_padrao) && m_paginas->count() == 1
        && ClassePagina(0) != m_padrao.nome;
    criarPagina(classe, m_paginas->count(), argumentos);
    if (padraoAtras)
        criarPagina(m_padrao, 0);
}

int TTDI::criarPagina(const ClasseFormulario& classe, int posicao, const QVariantMap& argumentos)
{
    auto* pagina = new QWidget;
    pagina->setContextMenuPolicy(Qt::NoContextMenu);
    auto* l = new QVBoxLayout(pagina);
    l->setContentsMargins(0, 0, 0, 0);
    ContextoTela contexto = m_contexto;
    contexto.argumentos = argumentos;
    QWidget* form = classe.criar(contexto, pagina);
    form->setParent(pagina, Qt::Widget);   // borderless, inside the page
    form->setProperty(kClasse, classe.nome);
    l->addWidget(form);
    const bool novoAtual = posicao == m_paginas->count();
    const int i = m_paginas->insertTab(posicao, pagina, form->windowTitle());
    m_paginas->show();
    form->show();
    if (novoAtual) {
        m_paginas->setCurrentIndex(i);
        // First control that takes the focus; a form without one keeps it itself.
        for (QWidget* w = form->nextInFocusChain(); w && w != form; w = w->nextInFocusChain()) {
            if (form->isAncestorOf(w) && w->isEnabled() && w->isVisibleTo(form) && (w->focusPolicy() & Qt::TabFocus)) {
                w->setFocus(Qt::OtherFocusReason);
                break;
            }
        }
    }
    return i;
}

void TTDI::ativar(int indice)
{
    // A form may offer FormActivate(), run each time its page comes forward.
    QWidget* f = Formulario(indice);
    if (f && f->metaObject()->indexOfMethod("FormActivate()") >= 0)
        QMetaObject::invokeMethod(f, "FormActivate", Qt::DirectConnection);
}

void TTDI::Fechar(bool Todas)
{
    if (m_paginas->currentIndex() < 0)
        return;
    if (!Todas) {
        // After the current event, which may come from a control of the page itself. The page, not its
        // index, travels: pages closed in between would shift the index onto another screen.
        QPointer<QWidget> pagina = m_paginas->currentWidget();
        QMetaObject::invokeMethod(this, [this, pagina] {
            if (pagina)
                fecharPagina(pagina, true);
        }, Qt::QueuedConnection);
        return;
    }
    m_fechandoTodas = true;
    for (int i = m_paginas->count() - 1; i >= 0; --i)
        fecharPagina(m_paginas->widget(i), false);
    m_fechandoTodas = false;
    if (m_paginas->count() == 0)
        m_paginas->hide();
}

void TTDI::fecharPagina(QWidget* pagina, bool sozinha)
{
    const int n = m_paginas->indexOf(pagina);
    QWidget* form = Formulario(n);
    if (!form)
        return;
    if (!form->close())
        return;   // the form refused: its page stays
    const bool eraAtual = n == m_paginas->currentIndex();
    m_paginas->removeTab(n);
    pagina->hide();
    pagina->deleteLater();   // the close may have come from a control of this form
    if (!sozinha || m_fechandoTodas)
        return;
    if (m_paginas->count() == 0) {
        if (m_padrao.valida())
            MostrarFormulario(m_padrao, false);
        else
            m_paginas->hide();
    } else if (eraAtual) {
        m_paginas->setCurrentIndex(qMax(0, n - 1));
    }
}

void TTDI::setFormPadrao(const ClasseFormulario& classe)
{
    const bool diferente = !(classe == m_padrao);
    m_padrao = classe;
    if (diferente && m_padrao.valida() && m_paginas->currentIndex() < 0)
        MostrarFormulario(m_padrao, false);
}

void TTDI::VisualizarAbas(const std::function<void(QWidget*)>& visitar, const QString& excluida)
{
    for (int i = 0; i < m_paginas->count(); ++i)
        if (QWidget* f = Formulario(i); f && f->property(kClasse).toString() != excluida)
            visitar(f);
}
