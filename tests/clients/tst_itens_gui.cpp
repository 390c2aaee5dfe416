// The item picker window on a real store: including, the repeat question, editing the selection grid,
// clearing, cancelling and confirming (with the attendance's value and installments), and the search.
#include "LojasTeste.h"
#include "Verificacoes.h"
#include "common/Dinheiro.h"
#include "clients/ui/TTelaTabelaCheck.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QtTest>

// Each test gets a new Lojas with three catalogue items and the client Ana with one saved
// attendance, whose id is kept in m_idContato for the counting queries.
class TstItensGui : public QObject {
    Q_OBJECT
    std::unique_ptr<Lojas> m;
    qint64 m_idContato = 0;

    Conexao& fb() { return *m->fb->zcFirebird; }
    void item(const QString& d, const QString& v)
    {
        // Inserts a catalogue item with a new id from GEN_ITEM_ID and stock 5; the price text is
        // cast to NUMERIC(15,2) by the database.
        fb().Executar(QStringLiteral("INSERT INTO ITEM (ID, DESCRICAO, VALOR, QUANT_ATUAL) VALUES (GEN_ID(GEN_ITEM_ID, 1), :D, CAST(:V AS NUMERIC(15,2)), 5)"),
                      {{"D", d}, {"V", v}});
    }
    // Picks a catalogue item through the search box and includes it `q` times.
    static void incluir(TTelaTabelaCheck& p, const QString& busca, int q)
    {
        // Typing into the search box filters the catalogue, and no row is clicked before Incluir.
        // The test therefore relies on the matching row being current, e.g. "cor" picks Corte.
        p.edtBusca->setText(busca);
        p.seQuantidade->setValue(q);
        p.agbIncluir->click();
    }
    int itensGravados()
    {
        // Counts the stored CONTATO_ITEM rows of this test's attendance in the database, not in
        // the window.
        return fb().ValorUnico(QStringLiteral("SELECT COUNT(*) FROM CONTATO_ITEM WHERE IDCONTATO = :C"), {{"C", m_idContato}}).toInt();
    }
    // Opens the picker the way the client form does: the attendance in edit, edit mode when it has items.
    std::unique_ptr<TTelaTabelaCheck> abrir()
    {
        // The attendance is put in edit only if it is not already, so repeated opens within one
        // test do not re-enter edit.
        if (!m->fb->tbContato->EmEdicao())
            m->fb->tbContato->Edit();
        auto p = std::make_unique<TTelaTabelaCheck>(*m->fb);
        // Edit mode is chosen from the stored rows: with none the picker starts empty, otherwise
        // it loads them.
        p->setModoEdicao(itensGravados() > 0);
        return p;
    }

private Q_SLOTS:
    void init()
    {
        m = std::make_unique<Lojas>();
        VERIFICAR_INICIO(m->okFb && m->okSq, m->msgs);
        // Prices of 10,00, 5,50 and 35,90, which the worked totals below use.
        item(QStringLiteral("Corte"), QStringLiteral("10"));
        item(QStringLiteral("Escova"), QStringLiteral("5.50"));
        item(QStringLiteral("Hidratação"), QStringLiteral("35.90"));
        m->clienteSalvo(kFb, QStringLiteral("Ana"));
        m_idContato = m->atendimentoSalvo(kFb).toLongLong();
    }
    void cleanup() { m.reset(); }

    void confirmarDoisItens()
    {
        auto p = abrir();
        QCOMPARE(p->windowTitle(), QStringLiteral("Seleção de itens"));
        QCOMPARE(p->lbTotal->text(), QStringLiteral("R$ 0,00"));
        incluir(*p, QStringLiteral("cor"), 2);
        QCOMPARE(p->lbDescricaoItem->text(), QStringLiteral("Corte"));
        // The subtotal is quantity x price: 2 x 10,00 = 20,00.
        QCOMPARE(p->lbSubtotal->text(), QStringLiteral("R$ 20,00"));
        incluir(*p, QStringLiteral("esc"), 1);
        QCOMPARE(p->lbTotal->text(), QStringLiteral("R$ 25,50"));
        // lbQuant counts rows, not units: two rows are shown although 2 + 1 = 3 units were
        // included.
        QCOMPARE(p->lbQuant->text(), QStringLiteral("2"));
        p->agbConfirmar->click();
        // Confirming accepts the dialog, returns the descriptions joined by ", ", raises no
        // message and stores two rows. It also leaves the attendance in edit with 2550 cents and 1
        // installment.
        QCOMPARE(p->result(), int(QDialog::Accepted));
        QCOMPARE(p->textoResultado(), QStringLiteral("Corte, Escova"));
        QVERIFY2(m->msgs.mensagens.isEmpty(), qPrintable(TodasMensagens(m->msgs)));
        QCOMPARE(itensGravados(), 2);
        DataSet& c = *m->fb->tbContato;
        QVERIFY(c.EmEdicao());
        QCOMPARE(CentavosDe(c.FieldByName(QStringLiteral("VALORTOTAL2")).asFloat()), qint64(2550));
        QCOMPARE(c.FieldByName(QStringLiteral("NUMPARCELAS")).asInteger(), 1);
        QCOMPARE(m->fb->tbContatoItem->RecordCount(), 2);

        // Reopened: both rows are there and TOTAL shows their sum; removing one and confirming leaves one.
        c.Post();
        // Posting first means the reopened picker finds stored rows and opens in edit mode with
        // both of them.
        auto p2 = abrir();
        QCOMPARE(p2->selecao().count(), 2);
        QCOMPARE(p2->lbTotal->text(), QStringLiteral("R$ 25,50"));
        p2->rdgSelecao->setCurrentIndex(p2->rdgSelecao->model()->index(0, 0));
        // Answer 1 is queued for the question the delete button raises; with it the row goes, as
        // the following count shows.
        m->msgs.respostas = {1};
        p2->sbExcluir->click();
        QCOMPARE(p2->selecao().count(), 1);
        // Only Escova remains, so TOTAL drops to 5,50.
        QCOMPARE(p2->lbTotal->text(), QStringLiteral("R$ 5,50"));
        p2->agbConfirmar->click();
        QCOMPARE(p2->textoResultado(), QStringLiteral("Escova"));
        QCOMPARE(itensGravados(), 1);
    }

    // Editing a quantity or a price in the selection grid recomputes that row's total, and TOTAL follows.
    void edicaoNaGrade_data()
    {
        // Column 0 is the quantity, column 2 the price, and column 3 the row total, which is
        // read-only. For example, quantity 5 gives 5 x 10,00 = 50,00, and with Escova the total is
        // 55,50.
        QTest::addColumn<int>("coluna");
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<QString>("totalLinha");
        QTest::addColumn<QString>("total");
        QTest::newRow("quantity") << 0 << QVariant(5) << "R$ 50,00" << "R$ 55,50";
        QTest::newRow("price from the spin box") << 2 << QVariant(12.35) << "R$ 24,70" << "R$ 30,20";
        // Typed text is read as a Brazilian amount: 1.000,10 x 2 = 2.000,20.
        QTest::newRow("price typed") << 2 << QVariant(QStringLiteral("1.000,10")) << "R$ 2.000,20" << "R$ 2.005,70";
        // Text that is not an amount is refused; the row keeps 2 x 10,00 = 20,00.
        QTest::newRow("price not a number") << 2 << QVariant(QStringLiteral("dez")) << "R$ 20,00" << "R$ 25,50";
    }
    void edicaoNaGrade()
    {
        QFETCH(int, coluna);
        QFETCH(QVariant, valor);
        QFETCH(QString, totalLinha);
        QFETCH(QString, total);
        auto p = abrir();
        incluir(*p, QStringLiteral("Corte"), 2);
        incluir(*p, QStringLiteral("Escova"), 1);
        QAbstractItemModel* g = p->rdgSelecao->model();
        QVERIFY(g->flags(g->index(0, coluna)) & Qt::ItemIsEditable);
        QVERIFY(!(g->flags(g->index(0, 3)) & Qt::ItemIsEditable));
        // The value goes straight into the model, as an editor would commit it.
        g->setData(g->index(0, coluna), valor);
        QCOMPARE(g->data(g->index(0, 3)).toString(), totalLinha);
        QCOMPARE(p->lbTotal->text(), total);
        p->agbConfirmar->click();
        // The label's text parses back to cents, because the "R$" prefix is accepted, and must
        // equal what the confirm wrote into VALORTOTAL2.
        QCOMPARE(CentavosDe(m->fb->tbContato->FieldByName(QStringLiteral("VALORTOTAL2")).asFloat()),
                 CentavosDeTexto(total).value());
    }

    // The same item again asks first; rows copied from the stored items count too.
    void incluirRepetido_data()
    {
        // With gravado set, Corte is first confirmed and the picker reopened, so the existing row
        // comes from the stored items instead of this session.
        QTest::addColumn<bool>("gravado");
        QTest::addColumn<int>("resposta");   // 0 yes, 1 no
        QTest::addColumn<int>("linhas");
        QTest::newRow("yes") << false << 0 << 2;
        QTest::newRow("no") << false << 1 << 1;
        QTest::newRow("stored, yes") << true << 0 << 2;
        QTest::newRow("stored, no") << true << 1 << 1;
    }
    void incluirRepetido()
    {
        QFETCH(bool, gravado);
        QFETCH(int, resposta);
        QFETCH(int, linhas);
        if (gravado) {
            auto p = abrir();
            incluir(*p, QStringLiteral("Corte"), 1);
            p->agbConfirmar->click();
        }
        auto p = abrir();
        if (!gravado)
            incluir(*p, QStringLiteral("Corte"), 1);
        QCOMPARE(p->selecao().count(), 1);
        // Earlier messages are cleared so the repeat question is the only one counted.
        m->msgs.limpar();
        m->msgs.respostas = {resposta};
        incluir(*p, QStringLiteral("Corte"), 3);
        QCOMPARE(m->msgs.mensagens.size(), 1);
        const MensagemGravada& q = m->msgs.mensagens[0];
        QCOMPARE(q.texto, QStringLiteral("Este item já foi incluído.\rIncluir novamente?"));
        QCOMPARE(q.titulo, TituloPadrao(TipoMensagem::Aviso));
        QCOMPARE(q.legendas, (QStringList{"&Sim", "&Não"}));
        QCOMPARE(p->selecao().count(), linhas);
        if (linhas == 2)
            QCOMPARE(p->selecao()[1].quantidade, 3);   // a second row, not a larger quantity
    }

    void confirmarVazioRecusa()
    {
        auto p = abrir();
        // The window is shown so isVisible can prove it stayed open after the refusal.
        p->show();
        p->agbConfirmar->click();
        QCOMPARE(m->msgs.textos(QStringLiteral("erro")), QStringList{"Pelo menos um item deve ser incluído!"});
        QVERIFY(p->isVisible());
    }

    // A failing write keeps the window open, says so, and leaves the stored items as they were.
    void confirmarComFalha()
    {
        {
            // Corte is stored, and the first window is destroyed at the end of this block.
            auto p = abrir();
            incluir(*p, QStringLiteral("Corte"), 1);
            p->agbConfirmar->click();
        }
        fb().Executar(QStringLiteral("CREATE EXCEPTION E_TESTE_ITEM 'falha forçada'"));
        // Only Escova's insert fails. Reopened in edit mode, the picker holds Corte, Hidratação
        // and Escova, so the Corte and Hidratação inserts that came before the failure must be
        // undone too.
        fb().Executar(QStringLiteral("CREATE TRIGGER TESTE_FALHA FOR CONTATO_ITEM BEFORE INSERT AS BEGIN "
                                     "IF (NEW.DESCRICAO = 'Escova') THEN EXCEPTION E_TESTE_ITEM; END"));
        auto p = abrir();
        p->show();
        incluir(*p, QStringLiteral("Hidr"), 1);
        incluir(*p, QStringLiteral("Escova"), 1);
        p->agbConfirmar->click();
        // On failure the window stays open with no result, one error message is shown, and the
        // stored list is still just the earlier Corte.
        QVERIFY(p->isVisible());
        QCOMPARE(p->textoResultado(), QString());
        QCOMPARE(m->msgs.textos(QStringLiteral("erro")).size(), 1);
        QCOMPARE(fb().ValorUnico(QStringLiteral("SELECT LIST(DESCRICAO) FROM CONTATO_ITEM WHERE IDCONTATO = :C"), {{"C", m_idContato}}).toString(),
                 QStringLiteral("Corte"));
    }

    void cancelar_data()
    {
        QTest::addColumn<bool>("incluiu");
        QTest::addColumn<QVector<int>>("respostas");
        QTest::addColumn<int>("perguntas");
        QTest::addColumn<bool>("fechou");
        // With stored items but nothing new, cancelling asks nothing. Once something is added,
        // answer 1 keeps the window open and answer 0 closes it.
        QTest::newRow("nothing included: closes at once") << false << QVector<int>{} << 0 << true;
        QTest::newRow("included, no") << true << QVector<int>{1} << 1 << false;
        QTest::newRow("included, yes") << true << QVector<int>{0} << 1 << true;
    }
    void cancelar()
    {
        QFETCH(bool, incluiu);
        QFETCH(QVector<int>, respostas);
        QFETCH(int, perguntas);
        QFETCH(bool, fechou);
        {
            auto p = abrir();
            incluir(*p, QStringLiteral("Corte"), 1);
            p->agbConfirmar->click();
        }
        // The attendance is posted with its 1000 cents before reopening, so the checks at the end
        // see the saved value.
        m->fb->tbContato->Post();
        auto p = abrir();   // an attendance with stored items
        p->show();
        if (incluiu)
            incluir(*p, QStringLiteral("Escova"), 1);
        m->msgs.limpar();
        m->msgs.respostas = respostas;
        p->agbCancelar->click();
        QCOMPARE(m->msgs.mensagens.size(), perguntas);
        if (perguntas)
            QCOMPARE(m->msgs.mensagens[0].texto, QStringLiteral("Foram incluídos itens no pedido!\r\rDeseja cancelar?"));
        QCOMPARE(!p->isVisible(), fechou);
        if (fechou) {
            QCOMPARE(p->result(), int(QDialog::Rejected));
            QCOMPARE(p->textoResultado(), QString());
        }
        // Cancelling never writes: one stored row and 1000 cents remain even when Escova was added
        // in the window.
        QCOMPARE(itensGravados(), 1);
        QCOMPARE(CentavosDe(m->fb->tbContato->FieldByName(QStringLiteral("VALORTOTAL2")).asFloat()), qint64(1000));
    }

    void limpar_data()
    {
        QTest::addColumn<int>("resposta");
        QTest::addColumn<int>("linhas");
        // Answer 0 empties the grid; answer 1 keeps both rows.
        QTest::newRow("yes") << 0 << 0;
        QTest::newRow("no") << 1 << 2;
    }
    void limpar()
    {
        QFETCH(int, resposta);
        QFETCH(int, linhas);
        auto p = abrir();
        incluir(*p, QStringLiteral("Corte"), 1);
        incluir(*p, QStringLiteral("Escova"), 1);
        m->msgs.respostas = {resposta};
        p->agbLimpar->click();
        QCOMPARE(m->msgs.textos(QString()).value(0), QStringLiteral("Deseja excluir TODOS os itens cadastrados?"));
        QCOMPARE(p->selecao().count(), linhas);
        QCOMPARE(p->lbQuant->text(), QString::number(linhas));
        // Clearing acts on the grid only; nothing was confirmed, so the database has no rows in
        // either case.
        QCOMPARE(itensGravados(), 0);
    }

    void busca()
    {
        auto p = abrir();
        // All three catalogue items show before any search.
        QCOMPARE(p->rdgCatalogo->model()->rowCount(), 3);
        // "HID" matches Hidratação regardless of case, and the item labels follow that row.
        p->edtBusca->setText(QStringLiteral("HID"));
        QCOMPARE(p->rdgCatalogo->model()->rowCount(), 1);
        QCOMPARE(p->lbDescricaoItem->text(), QStringLiteral("Hidratação"));
        QCOMPARE(p->lbValorItem->text(), QStringLiteral("R$ 35,90"));
        p->seQuantidade->setValue(3);
        // 3 x 35,90 = 107,70.
        QCOMPARE(p->lbSubtotal->text(), QStringLiteral("R$ 107,70"));
        p->edtBusca->setText(QStringLiteral("nada"));
        QCOMPARE(p->rdgCatalogo->model()->rowCount(), 0);
        // With no match there is nothing to include, so Incluir is disabled.
        QVERIFY(!p->agbIncluir->isEnabled());
        p->edtBusca->clear();
        QCOMPARE(p->rdgCatalogo->model()->rowCount(), 3);
    }

    // Ctrl+Shift+4 widens a narrow window and narrows a wide one.
    void larguraPorTecla()
    {
        auto p = abrir();
        p->resize(600, 500);
        // The dollar key and the 4 key are sent on separate steps, each with Ctrl+Shift, and each
        // toggles the width: from 600 to 950, then from 950 to 506.
        QTest::keyClick(p.get(), Qt::Key_Dollar, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(p->width(), 950);
        QTest::keyClick(p.get(), Qt::Key_4, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(p->width(), 506);
    }
};

QTEST_MAIN(TstItensGui)
#include "tst_itens_gui.moc"
