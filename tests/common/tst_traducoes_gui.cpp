// Qt's own dialogs in Brazilian Portuguese, as the program starts them: the file dialog (Qt's widget dialog,
// as under the offscreen platform) says "Salvar" and "Nome do arquivo", the print preview and the edits'
// context menu speak Portuguese, the calendars name the months in Portuguese, and the file dialog's dates
// follow the Brazilian format whatever language the environment names.
#include "common/ui/Traducoes.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>

class TstTraducoesGui : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QVERIFY2(CarregarTraducoes(), "qtbase_pt_BR.qm not found: install qt6-translations-l10n"); }

    void dialogoDeArquivo_data()
    {
        QTest::addColumn<bool>("salvar");
        QTest::addColumn<QString>("objeto");   // a label of the dialog, or "aceitar" / "cancelar" for its buttons
        QTest::addColumn<QString>("texto");
        QTest::newRow("Salvar") << true << "aceitar" << "&Salvar";
        QTest::newRow("Nome do arquivo") << true << "fileNameLabel" << "&Nome do arquivo:";
        QTest::newRow("Procurar em") << true << "lookInLabel" << "Procurar em:";
        QTest::newRow("Arquivos do tipo") << true << "fileTypeLabel" << "Arquivos do tipo:";
        QTest::newRow("Cancelar") << true << "cancelar" << "Cancelar";
        QTest::newRow("Abrir") << false << "aceitar" << "&Abrir";
    }
    void dialogoDeArquivo()
    {
        QFETCH(bool, salvar);
        QFETCH(QString, objeto);
        QFETCH(QString, texto);
        QFileDialog d(nullptr, QStringLiteral("Exportar"));
        d.setOption(QFileDialog::DontUseNativeDialog);
        d.setAcceptMode(salvar ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        d.show();
        auto* botoes = d.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        QVERIFY(botoes);
        if (objeto == QLatin1String("aceitar"))
            QCOMPARE(botoes->buttons().constFirst()->text(), texto);
        else if (objeto == QLatin1String("cancelar"))
            QCOMPARE(botoes->button(QDialogButtonBox::Cancel)->text(), texto);
        else
            QCOMPARE(d.findChild<QLabel*>(objeto)->text(), texto);
    }

    // The detail view's dates come from the system conventions, which the program makes Brazilian before the
    // application starts (unless LC_ALL says otherwise).
    void datasDoDialogoDeArquivo()
    {
        if (!qEnvironmentVariableIsEmpty("LC_ALL"))
            QSKIP("LC_ALL set: the user's own choice is kept");
        QCOMPARE(QLocale::system().dateFormat(QLocale::ShortFormat), QStringLiteral("dd/MM/yyyy"));
        QTemporaryDir pasta;
        QFile f(pasta.filePath(QStringLiteral("clientes.csv")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(f.setFileTime(QDateTime(QDate(2026, 12, 15), QTime(14, 0)), QFileDevice::FileModificationTime));
        f.close();
        QFileDialog d(nullptr, QStringLiteral("Exportar"), pasta.path());
        d.setOption(QFileDialog::DontUseNativeDialog);
        d.setViewMode(QFileDialog::Detail);
        d.show();
        auto* lista = d.findChild<QTreeView*>(QStringLiteral("treeView"));
        QVERIFY(lista);
        QAbstractItemModel* m = lista->model();
        QCOMPARE(m->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Data de modificação"));
        QTRY_COMPARE(m->rowCount(lista->rootIndex()), 1);
        QVERIFY2(m->index(0, 3, lista->rootIndex()).data().toString().startsWith(QLatin1String("15/12/2026")),
                 qPrintable(m->index(0, 3, lista->rootIndex()).data().toString()));
    }

    void visualizacaoDeImpressao()
    {
        QPrinter impressora;
        QPrintPreviewDialog d(&impressora);
        QCOMPARE(d.windowTitle(), QStringLiteral("Visualizar impressão"));
        QStringList textos;
        for (QAction* a : d.findChildren<QAction*>())
            textos << a->text();
        QVERIFY2(textos.contains(QStringLiteral("Próxima página")), qPrintable(textos.join(QLatin1Char('|'))));
        QVERIFY(textos.contains(QStringLiteral("Imprimir")));
    }

    void menuDoCampoECalendario()
    {
        QLineEdit campo;
        std::unique_ptr<QMenu> menu(campo.createStandardContextMenu());
        QStringList textos;
        for (QAction* a : menu->actions())
            textos << a->text().section(QLatin1Char('\t'), 0, 0);   // the shortcut follows a tab
        QVERIFY2(textos.contains(QStringLiteral("C&olar")), qPrintable(textos.join(QLatin1Char('|'))));
        QVERIFY(textos.contains(QStringLiteral("Selecionar tudo")));

        QCalendarWidget calendario;
        calendario.setSelectedDate(QDate(2026, 12, 15));
        calendario.show();
        QStringList legendas;
        for (QToolButton* b : calendario.findChildren<QToolButton*>())
            legendas << b->text();
        QVERIFY2(legendas.contains(QStringLiteral("dezembro")), qPrintable(legendas.join(QLatin1Char('|'))));
    }
};

// The program's own start: the date conventions are set before the application exists.
int main(int argc, char** argv)
{
    PrepararLocalidade();
    QApplication app(argc, argv);
    TstTraducoesGui t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}

#include "tst_traducoes_gui.moc"
