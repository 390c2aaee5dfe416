// The lookup-list window (attendants, client groups) and the item catalogue window: add, delete, the empty
// value refused by the record rules, the pending-edit close check, the screen mode, and their entries in
// the screen registry.
#include "LojasTeste.h"
#include "Verificacoes.h"
#include "app/ui/TabelaTelas.h"
#include "common/ui/GradeEditavel.h"
#include "clients/ui/TTelaCadastroItem.h"
#include "clients/ui/TTelaCategoria.h"

#include <QComboBox>
#include <QHeaderView>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

// Each test gets a fresh Lojas from init, and cleanup destroys it, so no row added by one test is
// seen by the next.
class TstListasGui : public QObject {
    Q_OBJECT
    std::unique_ptr<Lojas> m;

    // Built from the two stores held by m, with an empty last member; abrir passes it to every
    // window it creates.
    ContextoTela contexto() const { return ContextoTela{m->fb.get(), m->sq.get(), {}}; }
    // Reads one column of a table sorted by that column. The before and after lists can then be
    // compared directly, and the added value must sort after every existing one. Table and column
    // are spliced into the SQL text, so only the fixed names from listas_data go there.
    QStringList valores(const QString& tabela, const QString& coluna)
    {
        QStringList r;
        QSqlQuery q = m->fb->zcFirebird->Consultar(QStringLiteral("SELECT %1 FROM %2 ORDER BY %1").arg(coluna, tabela));
        while (q.next())
            r << q.value(0).toString();
        return r;
    }
    // Opens a window through its registry entry, as the options screen will.
    template <class T>
    std::unique_ptr<T> abrir(const QString& id)
    {
        // The entry is null for an unknown id. Both that case and a non-modal entry return
        // nullptr, which the callers' QVERIFY(t) catches.
        const EntradaTela* e = TabelaTelas::instancia().entrada(id);
        if (!e || e->tipo != TipoEntrada::Modal)
            return nullptr;
        // qobject_cast yields null when the created object is not a T. The window has no parent,
        // so the unique_ptr is its only owner.
        return std::unique_ptr<T>(qobject_cast<T*>(e->classe.criar(contexto(), nullptr)));
    }

private Q_SLOTS:
    void init()
    {
        m = std::make_unique<Lojas>();
        // Stops the test when either store failed to open, and reports the collected messages.
        VERIFICAR_INICIO(m->okFb && m->okSq, m->msgs);
    }
    void cleanup() { m.reset(); }

    // One row per lookup list, holding the registry id, the table and column it edits, the
    // expected title, the tooltip of the new button, and the error text for an empty value.
    void listas_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("tabela");
        QTest::addColumn<QString>("coluna");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("dica");
        QTest::addColumn<QString>("vazio");
        QTest::newRow("attendants") << "atendentes" << "ATENDENTE" << "ATENDENTE" << "Tabela de Atendentes"
                                    << "Cadastrar novo atendente/vendedor"
                                    << "Nome do Atendente EM BRANCO. Favor corrigir.\rOperação cancelada!";
        QTest::newRow("groups") << "grupos" << "CATCLI" << "GRUPO" << "Tabela de Grupos" << "Cadastrar novo grupo"
                                << "Grupo EM BRANCO. Favor corrigir.\rOperação cancelada!";
    }
    void listas()
    {
        QFETCH(QString, id);
        QFETCH(QString, tabela);
        QFETCH(QString, coluna);
        QFETCH(QString, titulo);
        QFETCH(QString, dica);
        QFETCH(QString, vazio);
        // Snapshot taken before the window opens. Every later check of the table is stated against
        // it, whatever rows the store already has.
        const QStringList antes = valores(tabela, coluna);
        auto t = abrir<TTelaCategoria>(id);
        QVERIFY(t);
        QCOMPARE(t->windowTitle(), titulo);
        QCOMPARE(t->agbNovo->toolTip(), dica);
        // The grid shows a single 380-pixel column with its header hidden.
        QCOMPARE(t->rdgTabela->columnWidth(0), 380);
        QVERIFY(t->rdgTabela->horizontalHeader()->isHidden());
        t->show();

        // An empty new row is refused by the rule and stays pending; closing is refused until it is dealt with.
        t->agbNovo->click();
        // The new button starts a pending row in the window's dataset.
        QVERIFY(t->dataset()->EmEdicao());
        t->navTabela->botao(NavegadorRegistro::Gravar)->click();
        // Exactly one error is recorded, and its text comes from the row's vazio column.
        QCOMPARE(m->msgs.textos(QStringLiteral("erro")), QStringList{vazio});
        QVERIFY(t->dataset()->EmEdicao());
        t->agbFechar->click();
        QCOMPARE(m->msgs.textos(QStringLiteral("aviso")), QStringList{"Confirme ou cancele as alterações!"});
        QVERIFY(t->isVisible());

        // Typed into the grid and posted.
        QAbstractItemModel* g = t->rdgTabela->model();
        // RecNo is used as the grid row of the pending record, so the typed value goes into that
        // record and not into a stored one.
        QVERIFY(g->setData(g->index(t->dataset()->RecNo(), 0), QStringLiteral("Zélia")));
        t->navTabela->botao(NavegadorRegistro::Gravar)->click();
        QVERIFY(!t->dataset()->EmEdicao());
        QCOMPARE(valores(tabela, coluna), antes + QStringList{"Zélia"});

        // Delete asks; No keeps the row, Yes removes it.
        QVERIFY(t->dataset()->Locate(coluna, QStringLiteral("Zélia")));
        // respostas queues the answer for the delete confirmation. The later checks show that 0
        // keeps the row and 1 removes it.
        m->msgs.respostas = {0};
        t->navTabela->botao(NavegadorRegistro::Excluir)->click();
        QCOMPARE(valores(tabela, coluna), antes + QStringList{"Zélia"});
        // After the refused delete, the record is still there to be found.
        QVERIFY(t->dataset()->Locate(coluna, QStringLiteral("Zélia")));
        m->msgs.respostas = {1};
        t->navTabela->botao(NavegadorRegistro::Excluir)->click();
        QCOMPARE(valores(tabela, coluna), antes);

        // With nothing pending, the close button now hides the window.
        t->agbFechar->click();
        QVERIFY(!t->isVisible());
    }

    // A pending edit is cancelled with the navigator, then the window closes.
    void cancelarEFechar()
    {
        auto t = abrir<TTelaCategoria>(QStringLiteral("grupos"));
        QVERIFY(t);
        t->show();
        t->agbNovo->click();
        // Cancelling through the navigator discards the pending row, so the window leaves edit
        // state.
        t->navTabela->botao(NavegadorRegistro::Cancelar)->click();
        QVERIFY(!t->dataset()->EmEdicao());
        t->close();
        QVERIFY(!t->isVisible());
        // Neither cancel nor close produced any message.
        QVERIFY(m->msgs.mensagens.isEmpty());
    }

    void catalogo()
    {
        // The same registry path opens the item catalogue under the id "itens".
        auto t = abrir<TTelaCadastroItem>(QStringLiteral("itens"));
        QVERIFY(t);
        QCOMPARE(t->windowTitle(), QStringLiteral("Tabela de Itens"));
        QCOMPARE(t->agbNovo->toolTip(), QStringLiteral("Cadastrar novo item"));
        t->show();
        // An empty item hits the same rule and the same close check as the lookup lists.
        t->agbNovo->click();
        t->navItens->botao(NavegadorRegistro::Gravar)->click();
        QCOMPARE(m->msgs.textos(QStringLiteral("erro")), QStringList{"Item EM BRANCO. Favor corrigir.\rOperação cancelada!"});
        t->agbFechar->click();
        QCOMPARE(m->msgs.textos(QStringLiteral("aviso")), QStringList{"Confirme ou cancele as alterações!"});
        QVERIFY(t->isVisible());

        // keyClicks types through the editor as a user would, so the bound field receives the
        // text.
        QTest::keyClicks(t->dbeDescricao, QStringLiteral("Manicure"));
        t->dcbxTipo->setCurrentIndex(1);
        // setCurrentIndex does not emit activated, since Qt sends that signal only for user
        // choices. It is emitted by hand so the window reacts as it would to a real selection.
        Q_EMIT t->dcbxTipo->activated(1);
        t->rdceValor->setValue(42.5);
        t->dbseQtdAtual->setValue(3);
        t->dbseQtdTotal->setValue(7);
        t->navItens->botao(NavegadorRegistro::Gravar)->click();
        // VALOR is multiplied by 100 and cast to BIGINT so the money compares as whole cents: 42.5
        // is stored as 4250. This avoids comparing floating-point values.
        QSqlQuery q = m->fb->zcFirebird->Consultar(
            QStringLiteral("SELECT DESCRICAO, TIPO, CAST(VALOR * 100 AS BIGINT), QUANT_ATUAL, QUANT_TOTAL FROM ITEM"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("Manicure"));
        // Index 1 of the type combo is stored as the text "Serviço".
        QCOMPARE(q.value(1).toString(), QStringLiteral("Serviço"));
        QCOMPARE(q.value(2).toLongLong(), 4250LL);
        QCOMPARE(q.value(3).toInt(), 3);
        QCOMPARE(q.value(4).toInt(), 7);
        // Only one row exists, so ITEM held nothing before this test.
        QVERIFY(!q.next());

        // The grid edits the same row in place.
        QAbstractItemModel* g = t->rdgItens->model();
        // A grid edit on row 0 shows at once in the description editor, before any post, because
        // both widgets edit the same row.
        QVERIFY(g->setData(g->index(0, 0), QStringLiteral("Manicure e pedicure")));
        QCOMPARE(t->dbeDescricao->text(), QStringLiteral("Manicure e pedicure"));
        t->navItens->botao(NavegadorRegistro::Gravar)->click();
        QCOMPARE(m->fb->zcFirebird->ValorUnico(QStringLiteral("SELECT DESCRICAO FROM ITEM")).toString(),
                 QStringLiteral("Manicure e pedicure"));
        t->agbFechar->click();
        QVERIFY(!t->isVisible());
    }
};

QTEST_MAIN(TstListasGui)
#include "tst_listas_gui.moc"
