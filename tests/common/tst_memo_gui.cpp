// The text editor dialog: its live counter, the limit that stops typing and pasting, and the text left in
// the caller's row, unposted.
#include "LojasTeste.h"
#include "Verificacoes.h"
#include "common/ui/TTelaMemo.h"

#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

// Each test gets a fresh Lojas from init and drops it in cleanup. So every test starts with a new
// CONTRATO table holding only the row with ID 1 that contrato inserts.
class TstMemoGui : public QObject {
    Q_OBJECT
    std::unique_ptr<Lojas> m;

    // Inserts row ID 1 with the given text, refreshes tbContrato and moves to its first row so the
    // dialog binds to that record. It is called once per test because cleanup rebuilds the stores.
    DataSet* contrato(const QString& texto)
    {
        Conexao& c = *m->fb->zcFirebird;
        c.Executar(QStringLiteral("INSERT INTO CONTRATO (ID, TITULO, TEXTOFINAL) VALUES (1, 'Modelo', :T)"), {{"T", texto}});
        DataSet* ds = m->fb->tbContrato;
        ds->Refresh();
        ds->First();
        return ds;
    }
    // Reads the value straight from the database rather than from the dataset, so it shows what
    // has been posted, not what sits in the edited row.
    QString gravado()
    {
        return m->fb->zcFirebird->ValorUnico(QStringLiteral("SELECT TEXTOFINAL FROM CONTRATO WHERE ID = 1")).toString();
    }

private Q_SLOTS:
    void init()
    {
        m = std::make_unique<Lojas>();
        // VERIFICAR_INICIO stops the test with the collected messages when either connection
        // failed to open.
        VERIFICAR_INICIO(m->okFb && m->okSq, m->msgs);
    }
    void cleanup() { m.reset(); }

    void contadorELimite_data()
    {
        QTest::addColumn<QString>("inicial");
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<bool>("colar");
        QTest::addColumn<int>("comprimento");
        const QString cheio(250, QLatin1Char('a'));
        QTest::newRow("full: typing refused") << cheio << "bcd" << false << 250;
        QTest::newRow("typing up to the limit") << QString(247, QLatin1Char('a')) << "bcdef" << false << 250;
        QTest::newRow("pasting past the limit") << QString(240, QLatin1Char('a')) << QString(300, QLatin1Char('z')) << true << 250;
        QTest::newRow("accents count as one") << QStringLiteral("Ação") << "xyz" << false << 7;
        QTest::newRow("empty") << "" << "Ola" << false << 3;
    }
    void contadorELimite()
    {
        QFETCH(QString, inicial);
        QFETCH(QString, digitado);
        QFETCH(bool, colar);
        QFETCH(int, comprimento);
        DataSet* ds = contrato(inicial);
        TTelaMemo t;
        // Before the setters run, the counter and group title hold the dialog's defaults and
        // limite() is 220. They are checked before setTitulo and setLimite change them.
        QCOMPARE(t.lbContador->text(), QStringLiteral("100 caracteres"));   // until shown
        QCOMPARE(t.gbTexto->title(), QStringLiteral(" Observações "));
        QCOMPARE(t.limite(), 220);
        t.setTitulo(QStringLiteral(" Texto Final "));
        t.setLimite(250);
        t.setCorTexto(QColor(Qt::darkBlue));
        t.vincular(ds, QStringLiteral("TEXTOFINAL"));
        t.show();
        QVERIFY(QTest::qWaitForWindowExposed(&t));
        // Once shown, the counter reflects the bound field's length, e.g. "247 caracteres" for the
        // second row.
        QCOMPARE(t.lbContador->text(), QStringLiteral("%1 caracteres").arg(inicial.size()));
        t.dbmTexto->setFocus();
        t.dbmTexto->moveCursor(QTextCursor::End);
        // insertPlainText stands for a paste of the whole string at once, while keyClicks types
        // character by character. Both paths must stop at the limit: 240 existing plus 300 pasted
        // ends at 250.
        if (colar)
            t.dbmTexto->insertPlainText(digitado);
        else
            QTest::keyClicks(t.dbmTexto, digitado);
        // In the accents row, "Ação" is 4 QChars plus 3 typed, giving 7, so the limit and the
        // counter count QString characters.
        QCOMPARE(t.dbmTexto->toPlainText().size(), comprimento);
        QCOMPARE(t.lbContador->text(), QStringLiteral("%1 caracteres").arg(comprimento));
        QVERIFY(t.dbmTexto->toPlainText().startsWith(inicial));
        const QString esperado = t.dbmTexto->toPlainText();
        // Closing by the close box leaves the text in the row, not posted.
        t.close();
        QCOMPARE(ds->FieldByName(QStringLiteral("TEXTOFINAL")).asString(), esperado);
        // The row is in edit only when the text changed; in the full-text row nothing was
        // accepted, so it stays browsing.
        QCOMPARE(ds->EmEdicao(), esperado != inicial);
        // The database still holds the initial text until the Post below.
        QCOMPARE(gravado(), inicial);
        if (ds->EmEdicao()) {
            ds->Post();
            QCOMPARE(gravado(), esperado);
        }
    }

    void okFecha()
    {
        DataSet* ds = contrato(QStringLiteral("x"));
        TTelaMemo t;
        t.vincular(ds, QStringLiteral("TEXTOFINAL"));
        t.show();
        QTest::keyClicks(t.dbmTexto, QStringLiteral("yz"));
        QVERIFY(t.bbOK->isDefault());
        t.bbOK->click();
        QCOMPARE(t.result(), int(QDialog::Accepted));
        // "x" plus the typed "yz" gives 3 characters after OK, still unposted, which Cancel then
        // reverts to "x".
        QCOMPARE(ds->FieldByName(QStringLiteral("TEXTOFINAL")).asString().size(), 3);
        ds->Cancel();
        QCOMPARE(ds->FieldByName(QStringLiteral("TEXTOFINAL")).asString(), QStringLiteral("x"));
    }
};

QTEST_MAIN(TstMemoGui)
#include "tst_memo_gui.moc"
