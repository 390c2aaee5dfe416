// Every screen of the screen table at 1024×768, the smallest screen the program is made for, with the program's
// style sheet: the main window at that size with each page in its tab host, each modal window shown over it
// without blocking. No visible control may lie outside what the user sees (one a scroll area holds is reached
// by scrolling). A picture of each screen goes to <build>/capturas/<id>.png ("principal" for the main window
// with its summary page) for the user manual; VELORA_CAPTURAS names another folder.
#include "LojasTeste.h"
#include "app/ui/TTDI.h"
#include "app/ui/TTelaPrincipal.h"
#include "app/ui/TabelaTelas.h"
#include "clients/Cadastro.h"
#include "common/ui/Estilo.h"
#include "sync/ui/TFormTransferencia.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QScreen>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

namespace {

const QSize kTela(1024, 768);

QString PastaCapturas()
{
    const QString outra = qEnvironmentVariable("VELORA_CAPTURAS");
    // The test programs live in <build>/tests.
    return outra.isEmpty() ? QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../capturas")) : outra;
}

QString Descricao(const QWidget* w)
{
    QString t;
    if (auto* b = qobject_cast<const QAbstractButton*>(w))
        t = b->text();
    else if (auto* l = qobject_cast<const QLabel*>(w))
        t = l->text().left(40);
    const QRect g = w->geometry(), p = w->parentWidget()->rect();
    return QStringLiteral("%1 \"%2\" \"%3\": %4,%5 %6x%7 fora de %8x%9 (%10)")
        .arg(QLatin1String(w->metaObject()->className()), w->objectName(), t)
        .arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height()).arg(p.width()).arg(p.height())
        .arg(QLatin1String(w->parentWidget()->metaObject()->className()));
}

// The least a layout may give a widget in one direction (as Qt's layouts reckon it).
int Minimo(int explicito, int dica, int sugestao, QSizePolicy::Policy politica, int maximo)
{
    int m = politica == QSizePolicy::Ignored ? 0 : (politica & QSizePolicy::ShrinkFlag) ? dica : sugestao;
    if (explicito > 0)
        m = explicito;
    return qMin(m, maximo);
}

bool NoLayout(const QLayout* l, const QWidget* w)
{
    for (int i = 0; l && i < l->count(); ++i)
        if (QLayoutItem* item = l->itemAt(i); item->widget() == w || NoLayout(item->layout(), w))
            return true;
    return false;
}

// The controls shown in `janela` that the user cannot see whole: each must lie inside its parent (except what
// a scroll area's viewport holds) and, when a layout places it, have at least the size its contents need.
QStringList ForaDaVista(QWidget* janela)
{
    QStringList fora;
    const auto filhos = janela->findChildren<QWidget*>();
    for (QWidget* w : filhos) {
        QWidget* pai = w->parentWidget();
        if (w->isWindow() || !w->isVisibleTo(janela) || w->geometry().isEmpty())
            continue;
        auto* area = qobject_cast<QAbstractScrollArea*>(pai->parentWidget());
        if (area && area->viewport() == pai)
            continue;
        if (!pai->rect().contains(w->geometry()))
            fora << Descricao(w);
        if (!NoLayout(pai->layout(), w))
            continue;   // a control's own parts (a grid's header, a spin box's edit) are its business
        const QSizePolicy p = w->sizePolicy();
        const QSize d = w->minimumSizeHint(), s = w->sizeHint();
        if (w->width() < Minimo(w->minimumWidth(), d.width(), s.width(), p.horizontalPolicy(), w->maximumWidth())
            || w->height() < Minimo(w->minimumHeight(), d.height(), s.height(), p.verticalPolicy(), w->maximumHeight()))
            fora << QStringLiteral("espremido (mínimo %1x%2): ").arg(d.width()).arg(d.height()) + Descricao(w);
    }
    return fora;
}

// A modal screen as the navigation makes it (a plain form inside a dialog of its own), to be shown without
// blocking.
QDialog* JanelaModal(const EntradaTela& e, const ContextoTela& c, QWidget* pai)
{
    QWidget* w = e.classe.criar(c, pai);
    if (auto* d = qobject_cast<QDialog*>(w))
        return d;
    auto* d = new QDialog(pai);
    d->setWindowTitle(w->windowTitle());
    auto* l = new QVBoxLayout(d);
    l->setContentsMargins(0, 0, 0, 0);
    w->setParent(d, Qt::Widget);
    l->addWidget(w);
    return d;
}

// Layouts and deferred work of the shown window done.
void Assentar(QWidget* janela)
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        if (janela->layout())
            janela->layout()->activate();
    }
}

} // namespace

class TstTelas : public QObject {
    Q_OBJECT
    std::unique_ptr<Lojas> m;
    QVariant m_cliente;

private Q_SLOTS:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("offscreen"))
            QSKIP("The screen of 1024x768 is the offscreen platform's");
        QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry().size(), kTela);
        QVERIFY(QDir().mkpath(PastaCapturas()));
        // The transfer window's listener: its usual port when free, so the picture shows it.
        QTcpServer porta;
        if (porta.listen(QHostAddress::AnyIPv4, TFormTransferencia::portaPadrao) || porta.listen(QHostAddress::AnyIPv4, 0))
            TFormTransferencia::portaPadrao = porta.serverPort();

        // A small shop, so the pictures show what a working day looks like.
        m = std::make_unique<Lojas>();
        QVERIFY(m->okFb);
        Conexao& c = m->con(kFb);
        if (c.ValorUnico(QStringLiteral("SELECT COUNT(*) FROM perfil")).toInt() == 0)
            c.Executar(QStringLiteral("INSERT INTO perfil (ID) VALUES (1)"));
        c.Executar(QStringLiteral("UPDATE perfil SET nome = 'Marina Lopes', empresa = 'Estúdio Aurora'"));
        m->fb->tbPerfil->Refresh();
        for (const char* nome : {"Carlos Eduardo Lima", "Conceição Ferreira", "João Pedro Alves", "Ana Beatriz Souza"})
            m_cliente = m->clienteSalvo(kFb, QString::fromUtf8(nome), QStringLiteral("Efetivo"));
        c.Executar(QStringLiteral("UPDATE cliente SET telefone = '(11) 3456-7890', celular = '(11) 98765-4321', "
                                  "cidade = 'São Paulo', uf = 'SP'"));
        const QDate hoje = QDate::currentDate();
        DataSet* a = m->ds(kFb, QStringLiteral("tbContato"));
        for (const auto& [inicio, motivo] : {std::pair{QTime(9, 0), "Consulta"}, std::pair{QTime(14, 30), "Retorno"}}) {
            a->Insert();
            a->FieldByName(QStringLiteral("DATACONTATO")).setValue(hoje);
            a->FieldByName(QStringLiteral("HORACONTATO")).setValue(inicio);
            a->FieldByName(QStringLiteral("HORAFINAL")).setValue(inicio.addSecs(3600));
            a->FieldByName(QStringLiteral("MOTIVOCONTATO")).setValue(QString::fromUtf8(motivo));
            a->FieldByName(QStringLiteral("DESCRICAO")).setValue(QStringLiteral("Avaliação e orçamento"));
            a->Post();
        }
        c.Executar(QStringLiteral("INSERT INTO todo (ID, TIPO, DATA) VALUES (1, 'Ligar para fornecedor', :D)"),
                   {{QStringLiteral("D"), hoje}});
        m->msgs.limpar();
    }

    void cleanupTestCase() { m.reset(); }

    void cabeEm1024x768_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("principal") << QString();
        for (const EntradaTela& e : TabelaTelas::instancia().entradas())
            if (e.tipo != TipoEntrada::Acao && e.disponivel())
                QTest::newRow(qPrintable(e.id)) << e.id;
    }
    void cabeEm1024x768()
    {
        QFETCH(QString, id);
        m->msgs.limpar();
        TTelaPrincipal w(m->fb.get(), m->sq.get());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QWidget* janela = &w;
        std::unique_ptr<QDialog> dialogo;
        if (!id.isEmpty()) {
            const EntradaTela* e = TabelaTelas::instancia().entrada(id);
            QVERIFY(e);
            if (e->tipo == TipoEntrada::Pagina) {
                w.AbrirEntrada(id);
                QCOMPARE(w.tdi()->ClassePagina(w.tdi()->PaginaAtual()), e->classe.nome);
            } else {
                AbrirDadosCadastro(*m->fb, m_cliente);
                const ContextoTela c = w.Contexto({{Argumento::IdCliente, m_cliente}});
                if (e->antes)
                    QVERIFY(e->antes(c));
                dialogo.reset(JanelaModal(*e, c, &w));
                dialogo->show();
                QVERIFY(QTest::qWaitForWindowExposed(dialogo.get()));
                janela = dialogo.get();
            }
        }
        Assentar(janela);

        const QString arquivo = PastaCapturas() + QLatin1Char('/') + (id.isEmpty() ? QStringLiteral("principal") : id)
            + QStringLiteral(".png");
        QFile::remove(arquivo);
        QVERIFY(janela->grab().save(arquivo));

        const QRect tela = janela->screen()->availableGeometry();
        QVERIFY2(tela.contains(janela->frameGeometry()),
                 qPrintable(QStringLiteral("%1x%2 (mínimo %3x%4) não cabe em %5x%6")
                                .arg(janela->frameGeometry().width()).arg(janela->frameGeometry().height())
                                .arg(janela->minimumSizeHint().width()).arg(janela->minimumSizeHint().height())
                                .arg(tela.width()).arg(tela.height())));
        const QStringList fora = ForaDaVista(janela);
        QVERIFY2(fora.isEmpty(), qPrintable(fora.join(QLatin1Char('\n'))));
        QVERIFY2(m->msgs.textos(QStringLiteral("erro")).isEmpty(), qPrintable(m->msgs.textos(QStringLiteral("erro")).join('\n')));
    }
};

int main(int argc, char** argv)
{
    // The offscreen platform's screen is 800x600 unless its configuration file says otherwise.
    QTemporaryDir pasta;
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen" && pasta.isValid()) {
        QFile f(pasta.filePath(QStringLiteral("tela.json")));
        if (f.open(QIODevice::WriteOnly)) {
            f.write(QStringLiteral(R"({"screens": [{"name": "tela", "x": 0, "y": 0, "width": %1, "height": %2, "logicalDpi": 96}]})")
                        .arg(kTela.width()).arg(kTela.height()).toUtf8());
            f.close();
            qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + f.fileName().toLocal8Bit());
        }
    }
    QApplication app(argc, argv);
    AplicarEstilo(app);
    TstTelas t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}

#include "tst_telas_gui.moc"
