// The user manual the build makes beside the program: a section for every screen of the table and for the
// dialogs F1 names, screenshots present for every figure it keeps, a figure whose screenshot is missing left
// out without breaking the build, and F1 opening the built manual (an existing HTML file) at the section of
// the screen in front, from a page, a modal screen, a dialog of a screen and the menu.
#include "TesteUtil.h"
#include "app/ui/TTDI.h"
#include "app/ui/TTelaPrincipal.h"
#include "app/ui/TabelaTelas.h"
#include "common/Manual.h"
#include "common/PastaPrograma.h"
#include "common/ui/TTelaImprimir.h"

#include <QAction>
#include <QDesktopServices>
#include <QDialog>
#include <QDirIterator>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

namespace {

QString FonteDoProjeto()
{
    const QString fonte = qEnvironmentVariable("VELORA_SOURCE_DIR");
    return fonte.isEmpty() ? QDir::cleanPath(QStringLiteral(QT_TESTCASE_SOURCEDIR "/..")) : fonte;
}

QString PastaManualDaBuild() { return QDir::cleanPath(QStringLiteral(QT_TESTCASE_BUILDDIR "/../src/app/manual")); }

QString Ler(const QString& arquivo)
{
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The built manual staged into the program folder, as scripts/stage.sh does.
bool InstalarManual(const PastaTeste& pasta)
{
    const QString origem = PastaManualDaBuild();
    QDirIterator it(origem, QDir::Files, QDirIterator::Subdirectories);
    bool algum = false;
    while (it.hasNext()) {
        const QString arquivo = it.next();
        const QString destino = pasta.caminho(QStringLiteral("manual/")) + QDir(origem).relativeFilePath(arquivo);
        QDir().mkpath(QFileInfo(destino).absolutePath());
        algum = QFile::copy(arquivo, destino) || algum;
    }
    return algum;
}

class ReceptorUrl : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public Q_SLOTS:
    void abrir(const QUrl& u) { urls << u; }
};

class PaginaManual : public QWidget {
    Q_OBJECT
public:
    explicit PaginaManual(QWidget* pai = nullptr) : QWidget(pai)
    {
        auto* l = new QVBoxLayout(this);
        edt = new QLineEdit(this);
        l->addWidget(edt);
    }
    QLineEdit* edt;
};

// A modal screen in which F1 is pressed once it shows (in its edit, or in a dialog it opens), then closes.
class JanelaManual : public QDialog {
    Q_OBJECT
public:
    explicit JanelaManual(QWidget* pai = nullptr) : QDialog(pai)
    {
        auto* l = new QVBoxLayout(this);
        edt = new QLineEdit(this);
        l->addWidget(edt);
    }
    static inline bool numDialogo = false;
    QLineEdit* edt;

protected:
    void showEvent(QShowEvent* e) override
    {
        QDialog::showEvent(e);
        QTimer::singleShot(0, this, [this] {
            if (numDialogo) {
                // A dialog of the screen that is not an entry of its own (the print choice is one).
                TTelaImprimir d(this);
                QTimer::singleShot(0, &d, [&d] {
                    QTest::keyClick(d.rbOpcao1, Qt::Key_F1);
                    d.reject();
                });
                d.exec();
            } else {
                QTest::keyClick(edt, Qt::Key_F1);
            }
            accept();
        });
    }
};

} // namespace

class TstManualGui : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void manualDaBuildTemCadaTela()
    {
        const QString html = Ler(PastaManualDaBuild() + QStringLiteral("/manual.html"));
        QVERIFY2(!html.isEmpty(), "manual.html not built (target velora_manual)");
        QVERIFY(html.contains(QStringLiteral("<html lang=\"pt-BR\">")));
        QStringList secoes = {QStringLiteral("inicio"), QStringLiteral("principal"), QStringLiteral("backup"),
                              QStringLiteral("parcelas"), QStringLiteral("selecaoitens"), QStringLiteral("imprimir"),
                              QStringLiteral("periodo"), QStringLiteral("qrcode")};
        for (const EntradaTela& e : TabelaTelas::instancia().entradas())
            if (e.tipo != TipoEntrada::Acao)
                secoes << e.id;
        QStringList faltam;
        for (const QString& id : std::as_const(secoes))
            if (!html.contains(QStringLiteral("id=\"%1\"").arg(id)))
                faltam << id;
        QCOMPARE(faltam, QStringList());
        // Every figure kept has its screenshot beside it.
        const QRegularExpression img(QStringLiteral("src=\"(capturas/[^\"]+)\""));
        for (auto it = img.globalMatch(html); it.hasNext();) {
            const QString imagem = it.next().captured(1);
            QVERIFY2(QFileInfo::exists(PastaManualDaBuild() + QLatin1Char('/') + imagem), qPrintable(imagem));
        }
    }

    // The build's script over a source with two figures and one screenshot: the figure without its
    // screenshot goes, the page and the other figure stay.
    void figuraSemCapturaSaiDoManual()
    {
        QTemporaryDir dir;
        QDir d(dir.path());
        QVERIFY(d.mkpath(QStringLiteral("fonte")) && d.mkpath(QStringLiteral("capturas")));
        {
            QFile f(d.filePath(QStringLiteral("fonte/manual.html")));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("<p>Agenda; texto</p>\n"
                    "<figure class=\"tela\"><img src=\"capturas/agenda.png\" alt=\"A\"></figure>\n"
                    "<figure class=\"tela\"><img src=\"capturas/sobre.png\" alt=\"S\"></figure>\n"
                    "<p>Fim</p>\n");
        }
        QImage(4, 4, QImage::Format_RGB32).save(d.filePath(QStringLiteral("capturas/agenda.png")));
        QProcess cmake;
        cmake.start(QStringLiteral("cmake"), {QStringLiteral("-DFONTE=") + d.filePath(QStringLiteral("fonte")),
                                              QStringLiteral("-DCAPTURAS=") + d.filePath(QStringLiteral("capturas")),
                                              QStringLiteral("-DDESTINO=") + d.filePath(QStringLiteral("saida")),
                                              QStringLiteral("-P"), FonteDoProjeto() + QStringLiteral("/cmake/Manual.cmake")});
        QVERIFY(cmake.waitForFinished(60000));
        QVERIFY2(cmake.exitCode() == 0, cmake.readAllStandardError().constData());
        const QString saida = Ler(d.filePath(QStringLiteral("saida/manual.html")));
        QCOMPARE(saida, QStringLiteral("<p>Agenda; texto</p>\n"
                                       "<figure class=\"tela\"><img src=\"capturas/agenda.png\" alt=\"A\"></figure>\n"
                                       "<p>Fim</p>\n"));
        QVERIFY(QFileInfo::exists(d.filePath(QStringLiteral("saida/capturas/agenda.png"))));
        QVERIFY(!QFileInfo::exists(d.filePath(QStringLiteral("saida/capturas/sobre.png"))));
    }

    void f1AbreASecaoDaTela_data()
    {
        QTest::addColumn<QString>("onde");
        QTest::addColumn<QString>("secao");
        QTest::newRow("janela do cadastro") << "modal" << "cadastro";
        QTest::newRow("diálogo aberto pelo cadastro") << "dialogo" << "imprimir";
        QTest::newRow("item do menu") << "menu" << "listagem";
    }
    void f1AbreASecaoDaTela()
    {
        QFETCH(QString, onde);
        QFETCH(QString, secao);
        PastaTeste pasta;
        MensagensGravadas msgs;
        QVERIFY2(InstalarManual(pasta), "manual not built (target velora_manual)");
        ReceptorUrl receptor;
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &receptor, "abrir");
        auto desfazer = qScopeGuard([] { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); });
        TabelaTelas::instancia().registrarPagina<PaginaManual>(QStringLiteral("listagem"));
        TabelaTelas::instancia().registrarModal<JanelaManual>(QStringLiteral("cadastro"));
        JanelaManual::numDialogo = onde == QLatin1String("dialogo");

        TTelaPrincipal w(nullptr, nullptr);
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.AbrirEntrada(QStringLiteral("listagem"));
        auto* p = qobject_cast<PaginaManual*>(w.tdi()->FormularioAtual());
        QVERIFY(p);
        p->edt->setFocus();
        QTRY_VERIFY(p->edt->hasFocus());

        if (onde == QLatin1String("menu"))
            w.acao(QStringLiteral("manual"))->trigger();
        else
            w.AbrirEntrada(QStringLiteral("cadastro"));

        QCOMPARE(receptor.urls.size(), 1);
        const QUrl url = receptor.urls.constFirst();
        QCOMPARE(url.fragment(), secao);
        QVERIFY(url.isLocalFile());
        const QFileInfo arquivo(url.toLocalFile());
        QVERIFY2(arquivo.isFile(), qPrintable(arquivo.filePath()));
        QCOMPARE(arquivo.suffix(), QStringLiteral("html"));
        QVERIFY(Ler(arquivo.filePath()).contains(QStringLiteral("id=\"%1\"").arg(secao)));
        QVERIFY(msgs.mensagens.isEmpty());
        msgs.respostas = {0};
        w.close();
    }

    // The menu everyone sees: the "Menu" button in the title bar carries the manual, "Sobre" and the quick backup.
    void menuVisivel()
    {
        PastaTeste pasta;
        MensagensGravadas msgs;
        TTelaPrincipal w(nullptr, nullptr);
        w.show();
        QVERIFY(w.btMenu->isVisible());
        QCOMPARE(w.btMenu->menu(), w.menu());
        QStringList itens;
        for (QAction* a : w.menu()->actions())
            if (!a->isSeparator())
                itens << a->text() + (a->shortcut().isEmpty() ? QString() : QLatin1Char(' ') + a->shortcut().toString());
        for (const QString& item : {QStringLiteral("Manual do Usuário"), QStringLiteral("Sobre"), QStringLiteral("Backup Rápido"),
                                    QStringLiteral("Opções F1")})
            QVERIFY2(itens.contains(item), qPrintable(itens.join(QLatin1Char('|'))));
        msgs.respostas = {0};
        w.close();
    }
};

QTEST_MAIN(TstManualGui)
#include "tst_manual_gui.moc"
