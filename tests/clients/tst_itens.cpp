// The item picker's work without the window: money in cents, the selection's totals, the replacement of an
// attendance's stored items (all or nothing) and the catalogue search.
#include "LojasTeste.h"
#include "Verificacoes.h"
#include "clients/Itens.h"

#include <QtTest>

// Each test gets its own store objects: init builds a new Lojas and cleanup resets it. Triggers,
// generators and rows created by one test are therefore gone before the next test starts from
// whatever that constructor sets up.
class TstItens : public QObject {
    Q_OBJECT
    std::unique_ptr<Lojas> m;

    // Gives the Firebird connection held by the data module. Every raw SQL statement in these
    // helpers and tests runs through it.
    Conexao& fb() { return *m->fb->zcFirebird; }
    // Inserts a catalogue item and returns its id. The price arrives as text and the database
    // casts it to NUMERIC(15,2), so "10", "5.5" and "0.29" are stored as exact two-decimal
    // amounts; the stock is always 3.
    qint64 item(const QString& descricao, const QString& valor)
    {
        // The id is drawn from GEN_ITEM_ID before the insert so the same value can be both bound
        // and returned.
        const qint64 id = fb().ValorUnico(QStringLiteral("SELECT GEN_ID(GEN_ITEM_ID, 1) FROM RDB$DATABASE")).toLongLong();
        fb().Executar(QStringLiteral("INSERT INTO ITEM (ID, DESCRICAO, VALOR, QUANT_ATUAL) VALUES (:ID, :D, CAST(:V AS NUMERIC(15,2)), 3)"),
                      {{"ID", id}, {"D", descricao}, {"V", valor}});
        return id;
    }
    // A client with one saved attendance, current in tbContato.
    qint64 atendimento()
    {
        m->clienteSalvo(kFb, QStringLiteral("Ana"));
        return m->atendimentoSalvo(kFb).toLongLong();
    }
    // Reads an attendance's stored rows back as "DESCRICAO QUANTIDADExVALOR=VALORTOTAL" with
    // amounts in cents, ordered by ID, e.g. "Corte 2x1000=2000". The multiply-and-cast happens in
    // SQL, so the comparison never passes through a double.
    QStringList itensGravados(qint64 idContato)
    {
        QStringList r;
        QSqlQuery q = fb().Consultar(QStringLiteral("SELECT DESCRICAO, QUANTIDADE, CAST(VALOR * 100 AS BIGINT), CAST(VALORTOTAL * 100 AS BIGINT) "
                                                    "FROM CONTATO_ITEM WHERE IDCONTATO = :C ORDER BY ID"),
                                     {{"C", idContato}});
        while (q.next())
            r << QStringLiteral("%1 %2x%3=%4").arg(q.value(0).toString()).arg(q.value(1).toInt()).arg(q.value(2).toLongLong()).arg(q.value(3).toLongLong());
        return r;
    }

private Q_SLOTS:
    void init()
    {
        m = std::make_unique<Lojas>();
        // The test body runs only when both stores opened (okFb and okSq); the collected messages
        // go along to VERIFICAR_INICIO.
        VERIFICAR_INICIO(m->okFb && m->okSq, m->msgs);
    }
    void cleanup() { m.reset(); }

    // Rows cover Brazilian amounts: a comma for decimals, dots for thousands, an optional "R$"
    // prefix, and a bare dot as the decimal point when there is no comma. A cent value of -1 marks
    // text CentavosDeTexto must refuse.
    void dinheiro_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<qint64>("centavos");   // -1: not an amount
        QTest::addColumn<QString>("formatado");
        QTest::newRow("comma") << "10,50" << qint64(1050) << "R$ 10,50";
        QTest::newRow("thousands") << "1.234,56" << qint64(123456) << "R$ 1.234,56";
        // A single decimal digit counts as tens of cents: 1.234.567 reais and 8 tenths give
        // 123456780 cents, formatted back with the padded ",80".
        QTest::newRow("millions") << "1.234.567,8" << qint64(123456780) << "R$ 1.234.567,80";
        QTest::newRow("whole") << "12" << qint64(1200) << "R$ 12,00";
        // With no comma the dot reads as a decimal point, so "12.5" is 1250 cents, while in
        // "1.234,56" the dot separates thousands.
        QTest::newRow("decimal point") << "12.5" << qint64(1250) << "R$ 12,50";
        QTest::newRow("with R$") << "R$ 0,29" << qint64(29) << "R$ 0,29";
        QTest::newRow("zero") << "0" << qint64(0) << "R$ 0,00";
        // Three digits after the comma are refused rather than rounded, so "1,234" yields no
        // value.
        QTest::newRow("three decimals") << "1,234" << qint64(-1) << "";
        QTest::newRow("letters") << "dez" << qint64(-1) << "";
        QTest::newRow("empty") << "" << qint64(-1) << "";
    }
    void dinheiro()
    {
        QFETCH(QString, texto);
        QFETCH(qint64, centavos);
        QFETCH(QString, formatado);
        const std::optional<qint64> c = CentavosDeTexto(texto);
        // An empty optional must match exactly the rows marked -1; every other row must parse.
        QCOMPARE(c.has_value(), centavos >= 0);
        if (c) {
            QCOMPARE(*c, centavos);
            // The formatting is checked only when parsing succeeded, since a refused text has no
            // cents to format.
            QCOMPARE(FormatarReais(*c), formatado);
        }
    }

    // Amounts read back as doubles land on the right cent (0,29 x 100 is 28,999... in binary).
    void centavosDeDouble_data()
    {
        QTest::addColumn<double>("valor");
        QTest::addColumn<qint64>("centavos");
        // Each double is paired with its exact cent count; 0.1 + 0.2 is slightly above 0.3 in
        // binary and must still give 30. The row name is the value printed with two decimals.
        for (const auto& [v, c] : {std::pair{0.29, 29LL}, {1.15, 115LL}, {4.35, 435LL}, {1234567.89, 123456789LL}, {0.1 + 0.2, 30LL}})
            QTest::newRow(qPrintable(QString::number(v, 'f', 2))) << v << qint64(c);
    }
    void centavosDeDouble()
    {
        QFETCH(double, valor);
        QFETCH(qint64, centavos);
        // CentavosDe must round to the nearest cent: 0.29 * 100 is 28.999... as a double, so
        // truncating it would give 28 instead of 29.
        QCOMPARE(CentavosDe(valor), centavos);
    }

    // 2 x 10,00 + 1 x 5,50; then each kind of edit recomputes the row and the sum follows.
    void selecao_data()
    {
        QTest::addColumn<QString>("edicao");
        QTest::addColumn<qint64>("totalLinha0");
        QTest::addColumn<qint64>("soma");
        // Worked numbers: row 0 is 2 x 1000 = 2000 and row 1 is 1 x 550 = 550, so the sum is 2550.
        // Quantity 3 gives 3000 and a sum of 3550; price 29 gives 2 x 29 = 58 and a sum of 608.
        QTest::newRow("as included") << "" << qint64(2000) << qint64(2550);
        QTest::newRow("quantity 3") << "quantidade" << qint64(3000) << qint64(3550);
        QTest::newRow("price 0,29") << "valor" << qint64(58) << qint64(608);
        // Removing row 0 shifts Escova to index 0, so the first row's total becomes 550, and that
        // is also the whole sum.
        QTest::newRow("row removed") << "remover" << qint64(550) << qint64(550);
    }
    void selecao()
    {
        QFETCH(QString, edicao);
        QFETCH(qint64, totalLinha0);
        QFETCH(qint64, soma);
        SelecaoItens s;
        // The arguments are item id, attendance id, description, quantity and unit price in cents;
        // 1 is passed as the attendance here because nothing is stored.
        s.incluir(7, 1, QStringLiteral("Corte"), 2, 1000);
        s.incluir(8, 1, QStringLiteral("Escova"), 1, 550);
        if (edicao == QLatin1String("quantidade"))
            s.setQuantidade(0, 3);
        else if (edicao == QLatin1String("valor"))
            s.setValor(0, 29);
        else if (edicao == QLatin1String("remover"))
            s.remover(0);
        QCOMPARE(s[0].valorTotal, totalLinha0);
        QCOMPARE(s.somaTotal(), soma);
        // A freshly included row carries the item's id as its own id.
        QCOMPARE(s[0].id, s[0].idItem);
        QVERIFY(s.contemItem(8));
        // contemItem looks rows up by item id: item 8 is present in every case, and item 7
        // disappears only after its row is removed.
        QCOMPARE(s.contemItem(7), edicao != QLatin1String("remover"));
    }

    // Confirming 2 x 10,00 + 1 x 5,50 stores two rows, VALORTOTAL2 25,50 and NUMPARCELAS 1; a total of 0
    // gives 0 installments; confirming again replaces (never adds to) the stored rows.
    void confirmar_data()
    {
        // The same price text feeds both the ITEM table (cast by SQL) and the selection (through
        // CentavosDeTexto), so catalogue and selection hold identical cents. For example, 3 x 29 +
        // 1 x 115 = 202.
        QTest::addColumn<QVector<int>>("quantidades");
        QTest::addColumn<QStringList>("valores");
        QTest::addColumn<QStringList>("gravados");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<int>("parcelas");
        QTest::newRow("25,50") << QVector<int>{2, 1} << QStringList{"10.00", "5.50"}
                               << QStringList{"Corte 2x1000=2000", "Escova 1x550=550"} << qint64(2550) << 1;
        QTest::newRow("cents that binary fractions miss") << QVector<int>{3, 1} << QStringList{"0.29", "1.15"}
                               << QStringList{"Corte 3x29=87", "Escova 1x115=115"} << qint64(202) << 1;
        // A total of 0 is stored as 0 installments instead of 1.
        QTest::newRow("total 0") << QVector<int>{1, 4} << QStringList{"0", "0"}
                                 << QStringList{"Corte 1x0=0", "Escova 4x0=0"} << qint64(0) << 0;
    }
    void confirmar()
    {
        QFETCH(QVector<int>, quantidades);
        QFETCH(QStringList, valores);
        QFETCH(QStringList, gravados);
        QFETCH(qint64, total);
        QFETCH(int, parcelas);
        TdmCliente& dm = *m->fb;
        const qint64 a = item(QStringLiteral("Corte"), valores[0]);
        const qint64 b = item(QStringLiteral("Escova"), valores[1]);
        const qint64 idContato = atendimento();
        // The attendance is opened for edit first; the test later expects it still in edit, so the
        // totals are written into the open record and saved only by its own Post.
        dm.tbContato->Edit();
        SelecaoItens s;
        s.incluir(a, idContato, QStringLiteral("Corte"), quantidades[0], CentavosDeTexto(valores[0]).value());
        s.incluir(b, idContato, QStringLiteral("Escova"), quantidades[1], CentavosDeTexto(valores[1]).value());
        // The second confirm uses the same selection and must produce the same stored rows.
        // Appending would leave four rows instead of two.
        for (int vez = 0; vez < 2; ++vez) {
            QCOMPARE(ConfirmarItens(dm, s), QStringLiteral("Corte, Escova"));
            QCOMPARE(itensGravados(idContato), gravados);
        }
        // The item table the data module holds also ends with exactly the two rows.
        QCOMPARE(dm.tbContatoItem->RecordCount(), 2);
        QVERIFY(dm.tbContato->EmEdicao());
        // VALORTOTAL2 is read as a double, so CentavosDe turns it back into cents before
        // comparing.
        QCOMPARE(CentavosDe(dm.tbContato->FieldByName(QStringLiteral("VALORTOTAL2")).asFloat()), total);
        QCOMPARE(dm.tbContato->FieldByName(QStringLiteral("NUMPARCELAS")).asInteger(), parcelas);
        // The attendance's own save keeps the exact amount.
        dm.tbContato->Post();
        // After Post the stored NUMERIC value, read in whole cents, must equal the expected total.
        // This shows the double in the field reaches the database on the exact cent, e.g. 202
        // rather than 201.
        QCOMPARE(fb().ValorUnico(QStringLiteral("SELECT CAST(VALORTOTAL2 * 100 AS BIGINT) FROM CONTATO WHERE ID = :I"), {{"I", idContato}}).toLongLong(),
                 total);
        // Reading them back gives the same selection.
        const SelecaoItens lidos = ItensDoAtendimento(fb(), idContato);
        // ItensDoAtendimento rebuilds a selection from the stored rows; index 1 is expected to be
        // Escova with its item id and attendance id.
        QCOMPARE(lidos.count(), 2);
        QCOMPARE(lidos.somaTotal(), total);
        QCOMPARE(lidos[1].idItem, b);
        QCOMPARE(lidos[1].idContato, idContato);
    }

    // Editing the stored list: one row removed, then confirm leaves exactly one stored row.
    void confirmarDepoisDeRemover()
    {
        TdmCliente& dm = *m->fb;
        const qint64 idContato = atendimento();
        SelecaoItens s;
        // The first confirm stores Corte 2 x 1000 and Escova 1 x 550 for this attendance.
        s.incluir(item(QStringLiteral("Corte"), QStringLiteral("10")), idContato, QStringLiteral("Corte"), 2, 1000);
        s.incluir(item(QStringLiteral("Escova"), QStringLiteral("5.5")), idContato, QStringLiteral("Escova"), 1, 550);
        ConfirmarItens(dm, s);
        // The edit starts from the stored rows, as a reopened picker does. Removing index 0 drops
        // Corte.
        SelecaoItens e = ItensDoAtendimento(fb(), idContato);
        e.remover(0);
        QCOMPARE(ConfirmarItens(dm, e), QStringLiteral("Escova"));
        QCOMPARE(itensGravados(idContato), QStringList{"Escova 1x550=550"});
        // VALORTOTAL2 follows the new sum of 550, not the 2550 confirmed before.
        QCOMPARE(CentavosDe(dm.tbContato->FieldByName(QStringLiteral("VALORTOTAL2")).asFloat()), qint64(550));
    }

    // Items chosen for an attendance that is already billed: the total and the installment count stay as
    // the installments have them (the count is not reset to 1).
    void confirmarEmAtendimentoFaturado()
    {
        TdmCliente& dm = *m->fb;
        const qint64 idContato = atendimento();
        dm.tbContato->Edit();
        // The attendance is billed first: 90,00 in 3 installments, posted before any item exists.
        dm.tbContato->FieldByName(QStringLiteral("VALORTOTAL2")).setValue(90.0);
        dm.tbContato->FieldByName(QStringLiteral("NUMPARCELAS")).setValue(3);
        dm.tbContato->Post();
        // Three pending charges of 30 each, matching the 3 x 30 = 90 above; the installment number
        // is bound as text.
        for (int i = 1; i <= 3; ++i)
            fb().Executar(QStringLiteral("INSERT INTO COBRANCA (ID, IDCONTATO, NUMPARCELA, VALOR, SITUACAO) "
                                         "VALUES (GEN_ID(GEN_COBRANCA_ID, 1), :C, :N, 30, 'pendente')"),
                          {{"C", idContato}, {"N", QString::number(i)}});
        SelecaoItens s;
        s.incluir(item(QStringLiteral("Corte"), QStringLiteral("10")), idContato, QStringLiteral("Corte"), 2, 1000);
        // The items themselves are stored normally: one row of 2 x 1000.
        QCOMPARE(ConfirmarItens(dm, s), QStringLiteral("Corte"));
        QCOMPARE(itensGravados(idContato), QStringList{"Corte 2x1000=2000"});
        // The count stays 3 and the total stays 9000 cents instead of becoming 2000, because the
        // attendance already has charges.
        QCOMPARE(dm.tbContato->FieldByName(QStringLiteral("NUMPARCELAS")).asInteger(), 3);
        QCOMPARE(CentavosDe(dm.tbContato->FieldByName(QStringLiteral("VALORTOTAL2")).asFloat()), qint64(9000));
        dm.tbContato->Post();
        // After the attendance's own Post the database keeps the same count and total.
        QCOMPARE(fb().ValorUnico(QStringLiteral("SELECT NUMPARCELAS FROM CONTATO WHERE ID = :I"), {{"I", idContato}}).toInt(), 3);
        QCOMPARE(fb().ValorUnico(QStringLiteral("SELECT CAST(VALORTOTAL2 * 100 AS BIGINT) FROM CONTATO WHERE ID = :I"), {{"I", idContato}}).toLongLong(),
                 9000);
    }

    // A failure on the Nth insert leaves the previous items untouched and the attendance's value alone.
    void confirmarTudoOuNada_data()
    {
        // The ordinal, starting at 1, of the CONTATO_ITEM insert that the trigger below makes
        // fail.
        QTest::addColumn<int>("falhaNaInsercao");
        QTest::newRow("first insert") << 1;
        QTest::newRow("third insert") << 3;
    }
    void confirmarTudoOuNada()
    {
        QFETCH(int, falhaNaInsercao);
        TdmCliente& dm = *m->fb;
        const qint64 idContato = atendimento();
        SelecaoItens antes;
        antes.incluir(item(QStringLiteral("Corte"), QStringLiteral("10")), idContato, QStringLiteral("Corte"), 2, 1000);
        // This first confirm runs before the trigger exists, so its insert does not advance the
        // failure counter; the stored Corte row and the posted 2000 cents are what must survive.
        ConfirmarItens(dm, antes);
        dm.tbContato->Post();
        fb().Executar(QStringLiteral("CREATE EXCEPTION E_TESTE_ITEM 'falha forçada'"));
        fb().Executar(QStringLiteral("CREATE GENERATOR GEN_TESTE_FALHA"));
        // The generator advances on every insert attempt. With 3, inserts 1 and 2 pass and the
        // third raises E_TESTE_ITEM inside the same confirm. Firebird generators are not rolled
        // back, so values already drawn stay used.
        fb().Executar(QStringLiteral("CREATE TRIGGER TESTE_FALHA FOR CONTATO_ITEM BEFORE INSERT AS BEGIN "
                                     "IF (GEN_ID(GEN_TESTE_FALHA, 1) = %1) THEN EXCEPTION E_TESTE_ITEM; END").arg(falhaNaInsercao));
        SelecaoItens nova;
        // Four new items of 1 x 100 each, enough to reach either failing insert.
        for (int i = 0; i < 4; ++i)
            nova.incluir(item(QStringLiteral("Novo %1").arg(i), QStringLiteral("1")), idContato, QStringLiteral("Novo %1").arg(i), 1, 100);
        bool falhou = false;
        try {
            ConfirmarItens(dm, nova);
        } catch (const ErroBanco& e) {
            falhou = true;
            // The error reaches the caller as ErroBanco, and its message carries the exception's
            // text.
            QVERIFY2(e.mensagem.contains(QStringLiteral("falha")), qPrintable(e.mensagem));
        }
        QVERIFY(falhou);
        // Nothing of the failed confirm remains: the old row is intact, no transaction is open,
        // the attendance has left edit mode and its value is still 2000.
        QCOMPARE(itensGravados(idContato), QStringList{"Corte 2x1000=2000"});
        QVERIFY(!fb().EmTransacao());
        QVERIFY(!dm.tbContato->EmEdicao());
        QCOMPARE(CentavosDe(dm.tbContato->FieldByName(QStringLiteral("VALORTOTAL2")).asFloat()), qint64(2000));
        // The connection goes on working: the next confirm (past the failing insert) succeeds.
        QCOMPARE(ConfirmarItens(dm, nova), QStringLiteral("Novo 0, Novo 1, Novo 2, Novo 3"));
        // Four rows, not five: the earlier Corte row is replaced.
        QCOMPARE(itensGravados(idContato).size(), 4);
    }

    // The catalogue search: items starting with the text in any letter case, the text bound (a quote in it
    // is just a character), sorted by description; never the whole catalogue for a narrow search.
    void buscaCatalogo_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QStringList>("descricoes");
        // An empty text lists the whole catalogue. The expected order ignores case and accents:
        // "Água" sorts first and lowercase "corte" sits among the C's.
        QTest::newRow("all") << "" << QStringList{"Água", "Bolo d'Ouro", "corte", "Corte Infantil", "Escova"};
        QTest::newRow("any case") << "COR" << QStringList{"corte", "Corte Infantil"};
        QTest::newRow("accent") << "água" << QStringList{"Água"};
        QTest::newRow("quote") << "Bolo d'" << QStringList{"Bolo d'Ouro"};
        // "Infantil" occurs inside "Corte Infantil" but not at its start, so nothing matches.
        QTest::newRow("starts with only") << "Infantil" << QStringList{};
        // Quote-laden text matches no description because it travels as a bound value.
        QTest::newRow("none") << "x' OR '1'='1" << QStringList{};
    }
    void buscaCatalogo()
    {
        QFETCH(QString, texto);
        QFETCH(QStringList, descricoes);
        // The items are inserted out of order so that the sort, not the insertion order, produces
        // the expected list.
        for (const char* d : {"Escova", "corte", "Corte Infantil", "Água", "Bolo d'Ouro"})
            item(QString::fromUtf8(d), QStringLiteral("1"));
        // A DataSet named "catalogo" on the Firebird connection; BuscarCatalogo sets its statement
        // and opens it.
        DataSet cat(&fb(), QStringLiteral("catalogo"));
        BuscarCatalogo(cat, texto);
        QStringList r;
        for (cat.First(); !cat.Eof(); cat.Next())
            r << cat.FieldByName(QStringLiteral("DESCRICAO")).asString();
        QCOMPARE(r, descricoes);
    }

    // On a catalogue of 10,000 items, opening and searching read one packet, not the table.
    void buscaCatalogoGrandeBuscaSoUmPacote()
    {
        // 10,000 items named "Item 00000" to "Item 09999"; LPAD to five digits makes text order
        // equal to number order.
        fb().Executar(QStringLiteral(R"(EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN
  WHILE (I < 10000) DO BEGIN
    INSERT INTO ITEM (ID, DESCRICAO, VALOR) VALUES (GEN_ID(GEN_ITEM_ID, 1), 'Item ' || LPAD(:I, 5, '0'), 1.5);
    I = I + 1;
  END
END)"));
        DataSet cat(&fb(), QStringLiteral("catalogo"));
        BuscarCatalogo(cat, QString());
        // With an empty search only the first packet of kPacotePadrao rows is fetched, and more
        // remain.
        QCOMPARE(cat.RecordCountBuscado(), DataSet::kPacotePadrao);
        QVERIFY(!cat.TodasBuscadas());
        BuscarCatalogo(cat, QStringLiteral("item 0990"));
        // "item 0990" matches Item 09900 to 09909: 10 rows, all fetched, with the cursor on the
        // first.
        QCOMPARE(cat.RecordCountBuscado(), 10);
        QCOMPARE(cat.FieldByName(QStringLiteral("DESCRICAO")).asString(), QStringLiteral("Item 09900"));
        BuscarCatalogo(cat, QStringLiteral("item 0"));
        // "item 0" matches all 10,000 rows, yet again only one packet is read, starting at Item
        // 00000.
        QCOMPARE(cat.RecordCountBuscado(), DataSet::kPacotePadrao);
        QCOMPARE(cat.FieldByName(QStringLiteral("DESCRICAO")).asString(), QStringLiteral("Item 00000"));
    }
};

QTEST_GUILESS_MAIN(TstItens)
#include "tst_itens.moc"
