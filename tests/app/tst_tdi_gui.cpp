// The tab host's page rules: one page per screen unless asked otherwise, cycling through pages of one
// class, closing one page after the current event or all at once, the default page put back, and forms
// that refuse to close.
#include "app/ui/TTDI.h"
#include "app/ui/TabelaTelas.h"

#include <QCloseEvent>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QtTest>

// Three empty screens that differ only in their class name, which is what ClassePagina reports and
// what the tests use to tell pages apart.
class FormResumo : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
};
class FormListagem : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
};
class FormAgenda : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
};
// A screen with a pending edit: refuses to close while `recusar` is set.
class FormTeimoso : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    // Shared by every FormTeimoso; cleanup lowers it only while the host is deleted and raises it
    // again, so each test starts with a refusing form.
    static inline bool recusar = true;
protected:
    // Ignoring the event keeps the page in the host; accepting lets the host remove it.
    void closeEvent(QCloseEvent* e) override { recusar ? e->ignore() : e->accept(); }
};
// A screen with its own "Fechar" button that asks the host to close its page.
class FormComBotao : public QWidget {
    Q_OBJECT
public:
    explicit FormComBotao(QWidget* pai = nullptr) : QWidget(pai)
    {
        auto* l = new QVBoxLayout(this);
        bt = new QPushButton(QStringLiteral("Fechar"), this);
        l->addWidget(bt);
        connect(bt, &QPushButton::clicked, this, [this] {
            // Walks up the parents to the first TTDI, since the form sits inside the host's page
            // and not directly under the host; with no TTDI above it the click does nothing.
            for (QWidget* w = parentWidget(); w; w = w->parentWidget())
                if (auto* host = qobject_cast<TTDI*>(w))
                    return host->Fechar(false);
        });
    }
    QPushButton* bt;
};

// A screen made with a context: each page keeps the one it got.
class FormComContexto : public QWidget {
    Q_OBJECT
public:
    FormComContexto(const ContextoTela& c, QWidget* pai) : QWidget(pai), contexto(c) {}
    ContextoTela contexto;
};

namespace {
// Class names of the pages in tab order, e.g. {"FormResumo", "FormListagem"} after one extra
// screen is shown.
QStringList paginas(const TTDI& t)
{
    QStringList r;
    for (int i = 0; i < t.Quantidade(); ++i)
        r << t.ClassePagina(i);
    return r;
}
QString atual(const TTDI& t) { return t.ClassePagina(t.PaginaAtual()); }
}

class TstTDI : public QObject {
    Q_OBJECT
    QWidget* dono = nullptr;
    // Owned by dono, so deleting dono in cleanup also deletes the host and its pages.
    TTDI* tdi = nullptr;
    const ClasseFormulario resumo = ClasseDe<FormResumo>();
    const ClasseFormulario listagem = ClasseDe<FormListagem>();
    const ClasseFormulario agenda = ClasseDe<FormAgenda>();

private Q_SLOTS:
    void init()
    {
        dono = new QWidget;
        dono->resize(800, 600);
        // The host starts with one page, of the default class given here (resumo).
        tdi = new TTDI(dono, resumo);
        dono->show();
    }
    void cleanup()
    {
        // Any FormTeimoso page left open may close while dono is being deleted.
        FormTeimoso::recusar = false;
        delete dono;
        FormTeimoso::recusar = true;
    }

    void comecaComAPaginaPadrao()
    {
        QCOMPARE(paginas(*tdi), QStringList{"FormResumo"});
        // With a single page the tab bar stays hidden.
        QVERIFY(tdi->PageControl()->tabBar()->isHidden());
        // Out-of-range indices, past the end or negative, give no form.
        QVERIFY(!tdi->Formulario(1));
        QVERIFY(!tdi->Formulario(-1));
    }

    void mesmaTelaDuasVezesFicaUmaPagina()
    {
        tdi->MostrarFormulario(listagem);
        tdi->MostrarFormulario(listagem);
        QCOMPARE(paginas(*tdi), (QStringList{"FormResumo", "FormListagem"}));
        QCOMPARE(atual(*tdi), QStringLiteral("FormListagem"));
    }

    void paginaAbertaVemParaFrente()
    {
        tdi->MostrarFormulario(agenda);
        tdi->MostrarFormulario(resumo);
        QCOMPARE(atual(*tdi), QStringLiteral("FormResumo"));
        tdi->MostrarFormulario(agenda);
        QCOMPARE(paginas(*tdi), (QStringList{"FormResumo", "FormAgenda"}));
        QCOMPARE(atual(*tdi), QStringLiteral("FormAgenda"));
        QVERIFY(tdi->FormularioAtual()->isVisible());
    }

    void variasPaginasDaMesmaClasseSePercorrem()
    {
        // Passing true opens another page even if one of this class exists: pages become Resumo,
        // Agenda, Agenda with index 2 current.
        tdi->MostrarFormulario(agenda, true);
        tdi->MostrarFormulario(agenda, true);
        QCOMPARE(tdi->Quantidade(), 3);
        QCOMPARE(tdi->PaginaAtual(), 2);
        // Showing the class again moves to the next page of that class, wrapping round: from 2 to
        // 1, then back to 2, never adding a page.
        tdi->MostrarFormulario(agenda);
        QCOMPARE(tdi->PaginaAtual(), 1);
        tdi->MostrarFormulario(agenda);
        QCOMPARE(tdi->PaginaAtual(), 2);
        QCOMPARE(tdi->Quantidade(), 3);

        QStringList visitadas;
        // The callback runs for each page except those of the named class, so only the two
        // FormAgenda pages are visited.
        tdi->VisualizarAbas([&](QWidget* f) { visitadas << QString::fromLatin1(f->metaObject()->className()); },
                            QStringLiteral("FormResumo"));
        QCOMPARE(visitadas, (QStringList{"FormAgenda", "FormAgenda"}));
    }

    void fecharTodasEMostrarOPadrao()
    {
        tdi->MostrarFormulario(listagem);
        tdi->MostrarFormulario(agenda);
        QPointer<QWidget> form = tdi->FormularioAtual();
        // Closing all empties the host at once and hides the page control; the forms themselves
        // are deleted later, hence QTRY_VERIFY.
        tdi->Fechar(true);
        QCOMPARE(tdi->Quantidade(), 0);
        QVERIFY(tdi->PageControl()->isHidden());
        QTRY_VERIFY(form.isNull());
        tdi->MostrarFormulario(resumo);
        QCOMPARE(paginas(*tdi), QStringList{"FormResumo"});
        QVERIFY(tdi->PageControl()->isVisible());
    }

    void novoPadraoSemPaginasApareceJa()
    {
        tdi->Fechar(true);
        // With no pages, a new default class is shown right away; setting the same class again
        // adds nothing.
        tdi->setFormPadrao(agenda);
        QCOMPARE(paginas(*tdi), QStringList{"FormAgenda"});
        // The same class again shows nothing more.
        tdi->setFormPadrao(agenda);
        QCOMPARE(tdi->Quantidade(), 1);
    }

    void fecharUmaPaginaEsperaOEventoAtual()
    {
        tdi->MostrarFormulario(listagem);
        // Fechar(false) only takes effect once the event loop runs, so the page count is still 2
        // straight after the call.
        tdi->Fechar(false);
        QCOMPARE(tdi->Quantidade(), 2);
        QTRY_COMPARE(paginas(*tdi), QStringList{"FormResumo"});
        QCOMPARE(atual(*tdi), QStringLiteral("FormResumo"));
    }

    void ultimaPaginaQueSaiTrazOPadraoDeVolta()
    {
        tdi->Fechar(true);
        tdi->MostrarFormulario(listagem);
        QCOMPARE(paginas(*tdi), QStringList{"FormListagem"});
        // Closing the only remaining page puts a page of the default class back.
        tdi->Fechar(false);
        QTRY_COMPARE(paginas(*tdi), QStringList{"FormResumo"});
    }

    void novaTelaSobreUnicaPaginaRecriaOPadraoAtras()
    {
        tdi->Fechar(true);
        tdi->MostrarFormulario(listagem);
        // Opening a second screen over a lone non-default page recreates the default page at index
        // 0: Resumo, Listagem, Agenda.
        tdi->MostrarFormulario(agenda);
        QCOMPARE(paginas(*tdi), (QStringList{"FormResumo", "FormListagem", "FormAgenda"}));
        QCOMPARE(atual(*tdi), QStringLiteral("FormAgenda"));
    }

    void botaoDaPropriaPaginaFechaAPagina()
    {
        tdi->MostrarFormulario(ClasseDe<FormComBotao>());
        auto* f = qobject_cast<FormComBotao*>(tdi->FormularioAtual());
        QVERIFY(f);
        QPointer<QWidget> vigia = f;
        // The close is requested from inside the button's own click handler, which the deferred
        // close of Fechar(false) makes possible.
        QTest::mouseClick(f->bt, Qt::LeftButton);
        QTRY_VERIFY(vigia.isNull());
        QCOMPARE(paginas(*tdi), QStringList{"FormResumo"});
    }

    // Each page is made with the host's context and the arguments of its own opening; screens made with
    // their parent alone live beside them.
    void paginaRecebeOContextoDoHost()
    {
        NavegacaoTelas navegacao;
        ContextoTela contexto;
        contexto.navegacao = &navegacao;
        // A host made with a context; it lives on the stack and goes before dono.
        TTDI host(dono, resumo, contexto);
        // The map given here reaches only this page's context; the second page gets empty
        // arguments.
        host.MostrarFormulario(ClasseDe<FormComContexto>(), true, {{QStringLiteral("idCliente"), 4}});
        host.MostrarFormulario(ClasseDe<FormComContexto>(), true);
        auto* primeira = qobject_cast<FormComContexto*>(host.Formulario(1));
        auto* segunda = qobject_cast<FormComContexto*>(host.Formulario(2));
        QVERIFY(primeira && segunda);
        QCOMPARE(primeira->contexto.navegacao, static_cast<Navegacao*>(&navegacao));
        QCOMPARE(primeira->contexto.argumentos.value(QStringLiteral("idCliente")).toInt(), 4);
        QVERIFY(segunda->contexto.argumentos.isEmpty());
        QCOMPARE(host.ClassePagina(0), QStringLiteral("FormResumo"));
    }

    void formQueRecusaFicaComAPagina()
    {
        tdi->MostrarFormulario(ClasseDe<FormTeimoso>());
        tdi->MostrarFormulario(listagem);
        // Closing all removes every page that accepts; the refusing FormTeimoso is left as the
        // only page, and no default page is added.
        tdi->Fechar(true);
        QCOMPARE(paginas(*tdi), QStringList{"FormTeimoso"});
        QVERIFY(tdi->Formulario(0));

        tdi->Fechar(false);
        // Lets the deferred close run, to show it is refused too.
        QCoreApplication::processEvents();
        QCOMPARE(paginas(*tdi), QStringList{"FormTeimoso"});

        FormTeimoso::recusar = false;
        tdi->Fechar(false);
        QTRY_COMPARE(paginas(*tdi), QStringList{"FormResumo"});
    }
};

QTEST_MAIN(TstTDI)
#include "tst_tdi_gui.moc"
