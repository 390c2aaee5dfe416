// The installments screen as a user meets it, on a real Firebird store: receiving with the payment dialog
// (untouched, a smaller or larger amount, the method proposed from the last one used, a blank date refused,
// cancelled), an installment already received, reversing, deleting without renumbering, the row colours,
// the reference typed below the grid, the extra installment's dialog, the receipt question, and a screenshot.
#include "DialogoModal.h"
#include "DigitacaoTeste.h"
#include "LojasTeste.h"
#include "Verificacoes.h"
#include "billing/Parcelas.h"
#include "billing/Pix.h"
#include "billing/TReportRecibo.h"
#include "billing/ui/TTelaGerarParcela.h"
#include "billing/ui/TTelaQrTexto.h"
#include "common/ui/TTelaQrcode.h"
#include "billing/ui/TTelaRecebeParcela.h"
#include "billing/ui/TTelaReceber.h"
#include "clients/Cadastro.h"
#include "common/Inifile.h"
#include "common/DocumentoImpresso.h"
#include "common/ui/MensagensGui.h"
#include "common/ui/Visualizacao.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include "common/ui/CampoDataHora.h"
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTimer>
#include <QUuid>
#include <QtTest>
#include <functional>

namespace {

// Background the grid gives an open installment whose due date has passed; cores and estornar show
// that the open state is matched in any letter case.
const QColor kRosa(255, 215, 225);
// Background of a received installment, checked on column 0 and column 7 alike, so it covers the
// whole row and not only the status cell.
const QColor kVerde(230, 240, 230);
// Background of an open installment due today or later. cor() returns an invalid colour when the
// model gives no brush, so a row left uncoloured would not match this white.
const QColor kBranco(Qt::white);

// One installment as preparar inserts it. The defaults give a pending, unpaid row with no receipt
// date and no method; preparar writes the empty date and the empty method as typed NULLs.
struct ParcelaTeste {
    QString numero;
    QDate vencimento;
    double valor = 0;
    // Stored exactly as given, with no case folding, which is what lets cores and reciboPergunta
    // try "PENDENTE" and "Pendente".
    QString situacao = QStringLiteral("pendente");
    // An invalid (default) date becomes a NULL DATARECBTO in preparar, not a zero date.
    QDate recebimento = {};
    double pago = 0;
    // Empty becomes a NULL FORMAPAGTO. Any other text is stored as typed, so cancelarRecebimento
    // can start from an earlier "Cheque".
    QString forma = {};
};

// The receipt preview hands its document here instead of opening.
struct Documentos {
    // Installs a viewer that records every document's title and, for receipts only, their data.
    // The viewer it replaces is kept so that it can be put back.
    Documentos()
    {
        // The lambda captures this. That works because the destructor reinstalls the previous
        // viewer before the object goes, so no call can reach a dead Documentos.
        m_anterior = DefinirVisualizador([this](DocumentoImpresso& d) {
            titulos << d.titulo();
            // The cast succeeds only for TReportRecibo, so any other document adds a title without
            // a receipt. In reciboPergunta, titulos.size() therefore counts all documents, and
            // recibos.size() counts receipts.
            if (auto* r = dynamic_cast<TReportRecibo*>(&d))
                recibos << r->dados();
        });
    }
    // Restoring on scope exit means that a failing QCOMPARE, which returns early from the test,
    // still leaves the viewer as it found it.
    ~Documentos() { DefinirVisualizador(m_anterior); }
    QStringList titulos;
    QVector<DadosRecibo> recibos;

private:
    // The viewer that was active before this one, handed back to DefinirVisualizador on
    // destruction.
    Visualizador m_anterior;
};

} // namespace

// Each test gets fresh stores from init, builds one client with preparar, opens the screen with
// abrir, and then checks the stored rows directly with SQL. cleanup tears the objects down in the
// reverse of their build order.
class TstReceberGui : public QObject {
    Q_OBJECT
    std::unique_ptr<Lojas> m;
    // Rebuilt by every preparar call on the data module, after its datasets are reopened.
    std::unique_ptr<CadastroCliente> cad;
    // Built on *cad, so it has to be released before cad. cleanup does this by resetting fat
    // first.
    std::unique_ptr<Faturamento> fat;
    // The attendance created by the last preparar call. The SQL checks use it to read valortotal2
    // and to count or list that attendance's installments.
    QVariant idContato;

    // The data module owned by m. The test slots may only use it while m lives, that is, between
    // init and cleanup.
    TdmCliente& dm() { return *m->fb; }
    // The raw connection used for setup statements and for reading back what the screen stored,
    // bypassing the datasets.
    Conexao& con() { return *dm().zcFirebird; }

    // A client with one attendance and these installments, loaded as the client form loads them.
    QVector<QVariant> preparar(const QVector<ParcelaTeste>& parcelas, double total = 0)
    {
        // Saves the client in the store named by kFb. Its id ties every inserted installment to
        // the client that AbrirDadosCadastro loads later.
        const QVariant cliente = m->clienteSalvo(kFb, QStringLiteral("Ana Souza"));
        // The attendance is kept in the member as well as used here, because the tests query it
        // after preparar returns.
        idContato = m->atendimentoSalvo(kFb);
        const Parametros pc{{QStringLiteral("id"), idContato}};
        // Writes the attendance total the header reports; 0 unless a test passes one. receber
        // expects it to stay 360 after a partial payment, so receiving must not touch it.
        con().Executar(QStringLiteral("UPDATE contato SET valortotal2 = :v WHERE id = :id"), {{QStringLiteral("v"), total}, pc[0]});
        // The client's and the attendance's GUIDs are read back from the rows just saved, so that
        // the inserted installments carry matching links.
        const QVariant guidCliente = con().ValorUnico(QStringLiteral("SELECT guid_cliente FROM cliente WHERE id = :id"), {{QStringLiteral("id"), cliente}});
        const QVariant guidContato = con().ValorUnico(QStringLiteral("SELECT guid_contato FROM contato WHERE id = :id"), pc);
        QVector<QVariant> ids;
        // A null QVariant typed as QDate, so that the bound :recb parameter is a NULL of date type
        // rather than an untyped null.
        const QVariant semData(QMetaType::fromType<QDate>());
        for (const ParcelaTeste& p : parcelas) {
            // The id is taken from the generator before the INSERT so that it can be returned.
            // Each call advances the generator by one, so ids rise in the order of parcelas.
            const QVariant id = con().ValorUnico(QStringLiteral("SELECT GEN_ID(GEN_COBRANCA_ID, 1) FROM RDB$DATABASE"));
            // CUSTO is fixed at 0 and REFERENTE at "Mensalidade", which is the text
            // referenciaDigitada expects to find below the grid. Each row gets a fresh brace-less
            // UUID as its GUID_COBRANCA.
            con().Executar(QStringLiteral(R"(INSERT INTO cobranca (ID, IDCLIENTE, IDCONTATO, GUID_CLIENTE, GUID_CONTATO, GUID_COBRANCA,
  DATAVENCTO, DATARECBTO, VALOR, VALORPAGO, CUSTO, NUMPARCELA, REFERENTE, FORMAPAGTO, SITUACAO)
VALUES (:id, :cli, :cont, :gcli, :gcont, :gcob, :venc, :recb, :valor, :pago, 0, :num, :ref, :forma, :sit))"),
                           {{QStringLiteral("id"), id},
                            {QStringLiteral("cli"), cliente},
                            {QStringLiteral("cont"), idContato},
                            {QStringLiteral("gcli"), guidCliente},
                            {QStringLiteral("gcont"), guidContato},
                            {QStringLiteral("gcob"), QUuid::createUuid().toString(QUuid::WithoutBraces)},
                            {QStringLiteral("venc"), p.vencimento},
                            {QStringLiteral("recb"), p.recebimento.isValid() ? QVariant(p.recebimento) : semData},
                            {QStringLiteral("valor"), p.valor},
                            {QStringLiteral("pago"), p.pago},
                            {QStringLiteral("num"), p.numero},
                            {QStringLiteral("ref"), QStringLiteral("Mensalidade")},
                            {QStringLiteral("forma"), p.forma.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(p.forma)},
                            {QStringLiteral("sit"), p.situacao}});
            // ids[i] is the id of parcelas[i]. The tests pair ids[i] with grid row i because the
            // rows are inserted in that order.
            ids << id;
        }
        // Closing the three datasets forces AbrirDadosCadastro to reopen them with the rows just
        // inserted. Left open, they would keep whatever they held before the INSERTs.
        for (DataSet* ds : {dm().tbCobranca, dm().tbContato, dm().tbCliente})
            ds->Close();
        // Loads the client the way the client form does. It must run before CadastroCliente is
        // built, because that object is built over the loaded module.
        AbrirDadosCadastro(dm(), cliente);
        // Replaces any earlier objects; fat is rebuilt just after, on the new cad.
        cad = std::make_unique<CadastroCliente>(dm());
        fat = std::make_unique<Faturamento>(*cad);
        return ids;
    }
    std::unique_ptr<TTelaReceber> abrir()
    {
        // The screen works on fat. It is shown non-modally so that tests can click and type into
        // it, and the returned pointer owns it until the test ends.
        auto t = std::make_unique<TTelaReceber>(*fat);
        t->show();
        return t;
    }
    void selecionar(TTelaReceber& t, int linha)
    {
        // Selecting through the view is meant to move the dataset cursor too. The next line checks
        // that it did.
        t.rdgPagtos->setCurrentIndex(t.rdgPagtos->model()->index(linha, 0));
        // RecNo is compared with the zero-based row. A failure here returns only from this helper,
        // so the calling test goes on after recording it.
        QCOMPARE(dm().tbCobranca->RecNo(), linha);
    }
    QVariant coluna(const QVariant& id, const char* campo)
    {
        // The column name is spliced in with arg(), so campo must be a column name from this file.
        // The value comes straight from the table, not from the dataset.
        return con().ValorUnico(QStringLiteral("SELECT %1 FROM cobranca WHERE id = :id").arg(QLatin1String(campo)), {{QStringLiteral("id"), id}});
    }
    QColor cor(TTelaReceber& t, int linha, int col = 0)
    {
        // Reads the brush the model hands the view for BackgroundRole. value<QColor>() yields an
        // invalid colour when the model gives none.
        return t.rdgPagtos->model()->data(t.rdgPagtos->model()->index(linha, col), Qt::BackgroundRole).value<QColor>();
    }
    // Taken afresh at each call, so due dates like hoje().addDays(-10) are relative to the day the
    // test runs.
    static QDate hoje() { return QDate::currentDate(); }
    // Stores a Pix key, its type, a merchant name and a city. reciboPergunta and the configured
    // row of pix need it to build a charge.
    static void configurarPix()
    {
        GravarConfiguracaoPix({QStringLiteral("ana@exemplo.com"), QStringLiteral("email"), QStringLiteral("Loja da Ana"),
                               QStringLiteral("Sao Paulo")});
    }

private Q_SLOTS:
    // A fresh Lojas for every test. VERIFICAR_INICIO stops the test when either store failed to
    // start, with the collected messages as the reason.
    void init()
    {
        m = std::make_unique<Lojas>();
        VERIFICAR_INICIO(m->okFb && m->okSq, m->msgs);
    }
    // Released in reverse of build order: fat depends on cad, cad depends on the data module
    // inside m.
    void cleanup()
    {
        fat.reset();
        cad.reset();
        m.reset();
    }

    // The payment dialog opened by each way in: its proposal, what is stored, the method remembered,
    // the header counts and the row colour.
    void receber_data()
    {
        // "botao" clicks agbReceber, "F8" presses the key, "duplo clique" double-clicks a cell,
        // and any other value triggers the menu action.
        QTest::addColumn<QString>("como");
        QTest::addColumn<QString>("ultimaForma");   // the setting before; empty on first use
        QTest::addColumn<QString>("digitado");      // typed into "Valor Pago"; empty leaves the proposal
        QTest::addColumn<QString>("forma");         // chosen; empty leaves the proposal
        QTest::addColumn<double>("pago");
        QTest::addColumn<QString>("formaGravada");
        // Nothing typed or chosen: the full 120 and the default method are stored.
        QTest::newRow("untouched, first use") << "botao" << "" << "" << "" << 120.0 << "Dinheiro";
        QTest::newRow("untouched, last method used") << "F8" << QString::fromUtf8("Cartão de Débito") << "" << ""
                                                     << 120.0 << QString::fromUtf8("Cartão de Débito");
        // A partial payment: VALORPAGO becomes 100 while VALOR stays 120.
        QTest::newRow("100,00 of 120,00") << "duplo clique" << "" << "100,00" << "PIX" << 100.0 << "PIX";
        // "1.234,56" is read with a dot for thousands and a comma for decimals, giving 1234.56,
        // more than the 120 due.
        QTest::newRow("more than due, thousands") << "menu" << "" << "1.234,56" << "Vale" << 1234.56 << "Vale";
        // A whole number with no comma is taken as 100.0. The remembered "PIX" is proposed, but
        // the chosen "Boleto" is stored and becomes the new setting.
        QTest::newRow("whole reais, method typed") << "botao" << "PIX" << "100" << "Boleto" << 100.0 << "Boleto";
    }
    void receber()
    {
        QFETCH(QString, como);
        QFETCH(QString, ultimaForma);
        QFETCH(QString, digitado);
        QFETCH(QString, forma);
        QFETCH(double, pago);
        QFETCH(QString, formaGravada);
        // Written before the screen opens so the dialog can read it as its proposal. When
        // ultimaForma is empty nothing is written, and "Dinheiro" is expected.
        if (!ultimaForma.isEmpty())
            GravarIni(QStringLiteral("fenlor"), QStringLiteral("Cobranca"), QStringLiteral("FormaPagamento"), ultimaForma);
        // Row 0 is received and rows 1 and 2 are pending in the future, which gives the
        // "Pendentes: 2 | Recebidas: 1" header. Row 1 is the one received.
        const auto ids = preparar({{"1", hoje().addDays(-10), 120.0, "recebida", hoje().addDays(-10), 120.0, "Dinheiro"},
                                   {"2", hoje().addDays(20), 120.0},
                                   {"3", hoje().addDays(50), 120.0}},
                                  360.0);
        auto t = abrir();
        QCOMPARE(t->lbStatus->text(), QStringLiteral("Pendentes: 2 | Recebidas: 1"));
        // The header's value label shows the attendance total given to preparar.
        QVERIFY2(t->lbValor->text().contains(QStringLiteral("360,00")), qPrintable(t->lbValor->text()));
        selecionar(*t, 1);
        // Row 1 is due in 20 days and still open, so it starts white.
        QCOMPARE(cor(*t, 1), kBranco);

        QString dataProposta, valorProposto, formaProposta;
        // AoAbrir runs the lambda when that dialog type opens and counts the openings in vezes.
        // The proposals are read before anything is typed.
        AoAbrir<TTelaRecebeParcela> dialogo([&](TTelaRecebeParcela* d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("Recebimento de Parcela"));
            dataProposta = d->dbeDataPagto->text();
            valorProposto = d->rdceValorPago->text();
            formaProposta = d->cbxFormaPagto->currentText();
            // The field is cleared first so that the typed text replaces the proposal instead of
            // being appended to it.
            if (!digitado.isEmpty()) {
                d->rdceValorPago->clear();
                QTest::keyClicks(d->rdceValorPago, digitado);
            }
            if (!forma.isEmpty())
                d->cbxFormaPagto->setCurrentText(forma);
            QTest::mouseClick(d->botaoConfirmar, Qt::LeftButton);
        });
        if (como == QLatin1String("botao")) {
            QTest::mouseClick(t->agbReceber, Qt::LeftButton);
        } else if (como == QLatin1String("F8")) {
            // The key only reaches the screen's shortcut once its window is active, hence the wait
            // before pressing it.
            t->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(t.get()));
            QTest::keyClick(t.get(), Qt::Key_F8);
        } else if (como == QLatin1String("duplo clique")) {
            QVERIFY(QTest::qWaitForWindowExposed(t.get()));
            // The rectangle of row 1, column 2. Its centre is where both clicks land, on the
            // viewport that receives mouse events.
            const QRect r = t->rdgPagtos->visualRect(t->rdgPagtos->model()->index(1, 2));
            // A real double click: press and release, then the double click.
            QTest::mouseClick(t->rdgPagtos->viewport(), Qt::LeftButton, {}, r.center());
            QTest::mouseDClick(t->rdgPagtos->viewport(), Qt::LeftButton, {}, r.center());
        } else {
            // The menu route fires the action directly, without going through the widget.
            t->ConfirmarRecebimento1->trigger();
        }
        // Exactly one dialog, whichever of the four routes opened it.
        QCOMPARE(dialogo.vezes, 1);
        // The proposed payment date is today, in dd/MM/yyyy.
        QCOMPARE(dataProposta, hoje().toString(QStringLiteral("dd/MM/yyyy")));
        // The proposed amount is the installment's value, 120, formatted with a comma and two
        // decimals.
        QCOMPARE(valorProposto, QStringLiteral("120,00"));
        QCOMPARE(formaProposta, ultimaForma.isEmpty() ? QStringLiteral("Dinheiro") : ultimaForma);

        // All these checks read the table itself, so they prove what was committed, not what the
        // dataset shows.
        QCOMPARE(coluna(ids[1], "SITUACAO").toString(), QStringLiteral("recebida"));
        QCOMPARE(coluna(ids[1], "DATARECBTO").toDate(), hoje());
        QCOMPARE(coluna(ids[1], "VALORPAGO").toDouble(), pago);
        QCOMPARE(coluna(ids[1], "FORMAPAGTO").toString(), formaGravada);
        QCOMPARE(coluna(ids[1], "VALOR").toDouble(), 120.0);
        // Nothing else moved: the other installments and the attendance total.
        QCOMPARE(coluna(ids[2], "SITUACAO").toString(), QStringLiteral("pendente"));
        QVERIFY(coluna(ids[2], "DATARECBTO").isNull());
        // The attendance total stays 360 even when 100 or 1234.56 was paid.
        QCOMPARE(con().ValorUnico(QStringLiteral("SELECT valortotal2 FROM contato WHERE id = :id"), {{"id", idContato}}).toDouble(), 360.0);
        // The stored method becomes the remembered one for the next payment, which is what the
        // "F8" row relies on.
        QCOMPARE(LerIni(QStringLiteral("fenlor"), QStringLiteral("Cobranca"), QStringLiteral("FormaPagamento")), formaGravada);

        // The screen must have posted its edit; a dataset left in edit would hold the row unsaved.
        QVERIFY(!dm().tbCobranca->EmEdicao());
        QCOMPARE(t->lbStatus->text(), QStringLiteral("Pendentes: 1 | Recebidas: 2"));
        // The received row turns green in column 0 and in column 7, that is, across the row.
        QCOMPARE(cor(*t, 1), kVerde);
        QCOMPARE(cor(*t, 1, 7), kVerde);
        QCOMPARE(m->msgs.textos(QStringLiteral("notificar")), QStringList{QStringLiteral("Parcela recebida com sucesso!")});
        // Only the success notice is shown, so there is no warning or question on the way.
        QCOMPARE(m->msgs.mensagens.size(), 1);
        // The Pix button follows the selected row, which is now received.
        QVERIFY(!t->bbPix->isEnabled());   // nothing left to charge on a received one
    }

    // A blank or impossible date is refused and the dialog stays; a corrected one goes through.
    void dataDePagamentoRecusada_data()
    {
        QTest::addColumn<QString>("data");
        // No text at all.
        QTest::newRow("blank") << "";
        // Digits of 31/02/2025, a day that does not exist.
        QTest::newRow("no such day") << "31022025";
        // Only day and month typed; the year is missing.
        QTest::newRow("half typed") << "1203";
    }
    void dataDePagamentoRecusada()
    {
        QFETCH(QString, data);
        // A single pending installment, due today, so the dialog opens at once on row 0.
        const auto ids = preparar({{"1", hoje(), 80.0}});
        auto t = abrir();
        bool aberto = false;
        QStringList erros;
        AoAbrir<TTelaRecebeParcela> dialogo([&](TTelaRecebeParcela* d) {
            // Cleared and put back to the start so that keyClicks fills the masked field from its
            // first position.
            d->dbeDataPagto->clear();
            d->dbeDataPagto->setCursorPosition(0);
            QTest::keyClicks(d->dbeDataPagto, data);
            QTest::mouseClick(d->botaoConfirmar, Qt::LeftButton);
            // Read after the refused click. The dialog has to be still visible for the refusal to
            // keep it open.
            aberto = d->isVisible();
            erros = m->msgs.textos(QStringLiteral("erro"));
            // The refusal also puts the focus back on the date field.
            QCOMPARE(d->focusWidget(), d->dbeDataPagto);
            // setText bypasses typing so that the second confirmation has a known valid date,
            // stored as 2025-03-05.
            d->dbeDataPagto->setText(QStringLiteral("05/03/2025"));
            QTest::mouseClick(d->botaoConfirmar, Qt::LeftButton);
        });
        QTest::mouseClick(t->agbReceber, Qt::LeftButton);
        QCOMPARE(dialogo.vezes, 1);
        QVERIFY(aberto);
        // Exactly one error, shown for the first click only.
        QCOMPARE(erros, QStringList{QString::fromUtf8("Data inválida")});
        QCOMPARE(coluna(ids[0], "DATARECBTO").toDate(), QDate(2025, 3, 5));
        QCOMPARE(coluna(ids[0], "SITUACAO").toString(), QStringLiteral("recebida"));
    }

    // Cancelled by its button or by Esc: the row is as it was, nothing is announced, nothing remembered.
    void cancelarRecebimento_data()
    {
        QTest::addColumn<bool>("esc");
        QTest::newRow("Cancelar") << false;
        QTest::newRow("Esc") << true;
    }
    void cancelarRecebimento()
    {
        QFETCH(bool, esc);
        // Pending, but with an earlier 30 paid by "Cheque". The dialog types "10,00" and "Vale",
        // and the checks prove that cancelling writes neither.
        const auto ids = preparar({{"1", hoje().addDays(-3), 80.0, "pendente", {}, 30.0, "Cheque"}});
        auto t = abrir();
        // Three days overdue and open, so pink before and after the cancellation.
        QCOMPARE(cor(*t, 0), kRosa);
        AoAbrir<TTelaRecebeParcela> dialogo([&](TTelaRecebeParcela* d) {
            d->rdceValorPago->clear();
            QTest::keyClicks(d->rdceValorPago, QStringLiteral("10,00"));
            d->cbxFormaPagto->setCurrentText(QStringLiteral("Vale"));
            if (esc)
                QTest::keyClick(d, Qt::Key_Escape);
            else
                QTest::mouseClick(d->botaoCancelar, Qt::LeftButton);
        });
        QTest::mouseClick(t->agbReceber, Qt::LeftButton);
        QCOMPARE(dialogo.vezes, 1);
        QVERIFY(!dm().tbCobranca->EmEdicao());
        QCOMPARE(coluna(ids[0], "SITUACAO").toString(), QStringLiteral("pendente"));
        QVERIFY(coluna(ids[0], "DATARECBTO").isNull());
        QCOMPARE(coluna(ids[0], "VALORPAGO").toDouble(), 30.0);
        QCOMPARE(coluna(ids[0], "FORMAPAGTO").toString(), QStringLiteral("Cheque"));
        // The dataset shows the row as stored, not the dialog's proposal.
        QVERIFY(dm().tbCobranca->FieldByName(QStringLiteral("DATARECBTO")).isNull());
        QCOMPARE(dm().tbCobranca->FieldByName(QStringLiteral("VALORPAGO")).asFloat(), 30.0);
        // The date field under the grid stays blank for the same reason.
        QVERIFY(t->dbeDataRecbto->text().trimmed().isEmpty());
        QVERIFY(m->msgs.mensagens.isEmpty());
        // Nothing was stored in the setting: a cancelled payment must not remember its method.
        QVERIFY(LerIni(QStringLiteral("fenlor"), QStringLiteral("Cobranca"), QStringLiteral("FormaPagamento")).isEmpty());
        QCOMPARE(t->lbStatus->text(), QStringLiteral("Pendentes: 1 | Recebidas: 0"));
        QCOMPARE(cor(*t, 0), kRosa);
        // Esc is pressed on the dialog. The screen must still be visible afterwards.
        QVERIFY(t->isVisible());   // Esc closed the dialog, not the screen
    }

    // An installment already received: the warning, no dialog, no change.
    void jaRecebida()
    {
        const auto ids = preparar({{"1", hoje().addDays(-5), 50.0, "recebida", hoje().addDays(-1), 50.0, "PIX"}});
        auto t = abrir();
        // Should the dialog open, it is rejected at once, so that the count below fails without
        // leaving a window up.
        AoAbrir<TTelaRecebeParcela> dialogo([](TTelaRecebeParcela* d) { d->reject(); });
        QTest::mouseClick(t->agbReceber, Qt::LeftButton);
        // Lets any queued opening run before vezes is checked, so that a late dialog is not
        // missed.
        QCoreApplication::processEvents();
        QCOMPARE(dialogo.vezes, 0);
        QCOMPARE(m->msgs.textos(QStringLiteral("aviso")), QStringList{QString::fromUtf8("Parcela já recebida!")});
        // The warning is the only message.
        QCOMPARE(m->msgs.mensagens.size(), 1);
        QCOMPARE(coluna(ids[0], "DATARECBTO").toDate(), hoje().addDays(-1));
        QVERIFY(!dm().tbCobranca->EmEdicao());
    }

    // Reversing keeps the amount and the method, clears the date; the colour follows the due date again.
    void estornar_data()
    {
        // Days from today to the due date. Reversal brings back the open colour rule: pink when
        // past, white from today on.
        QTest::addColumn<int>("dias");   // due date from today
        QTest::addColumn<QColor>("corDepois");
        QTest::newRow("due date past") << -15 << kRosa;
        QTest::newRow("due today") << 0 << kBranco;
        QTest::newRow("due later") << 15 << kBranco;
    }
    void estornar()
    {
        QFETCH(int, dias);
        QFETCH(QColor, corDepois);
        // Received 110 of 120 by PIX, two days ago. Reversal must keep 110 and PIX and only clear
        // the date and the state.
        const auto ids = preparar({{"1", hoje().addDays(dias), 120.0, "recebida", hoje().addDays(-2), 110.0, "PIX"}});
        auto t = abrir();
        QCOMPARE(cor(*t, 0), kVerde);
        QCOMPARE(t->lbStatus->text(), QStringLiteral("Pendentes: 0 | Recebidas: 1"));
        // The next question is answered 1, which these tests treat as yes, as the "yes" row of
        // excluir does.
        m->msgs.respostas = {1};
        QTest::mouseClick(t->agbEstornar, Qt::LeftButton);
        QCOMPARE(m->msgs.textos(QStringLiteral("pergunta")), QStringList{QStringLiteral("Deseja cancelar o recebimento da parcela?")});
        QCOMPARE(m->msgs.textos(QStringLiteral("notificar")), QStringList{QStringLiteral("Recebimento cancelado!")});
        QCOMPARE(coluna(ids[0], "SITUACAO").toString(), QStringLiteral("pendente"));
        QVERIFY(coluna(ids[0], "DATARECBTO").isNull());
        QCOMPARE(coluna(ids[0], "VALORPAGO").toDouble(), 110.0);
        QCOMPARE(coluna(ids[0], "FORMAPAGTO").toString(), QStringLiteral("PIX"));
        QCOMPARE(t->lbStatus->text(), QStringLiteral("Pendentes: 1 | Recebidas: 0"));
        QCOMPARE(cor(*t, 0), corDepois);
        // Open again, so the Pix button comes back.
        QVERIFY(t->bbPix->isEnabled());

        // Once more: not received any more; and "No" to the question changes nothing.
        m->msgs.limpar();
        QTest::mouseClick(t->agbEstornar, Qt::LeftButton);
        QCOMPARE(m->msgs.textos({}), QStringList{QString::fromUtf8("Parcela não recebida!")});
    }

    // Answer 0 to the reversal question. The single message is the question itself, and the row
    // keeps its state and date.
    void estornoRecusado()
    {
        const auto ids = preparar({{"1", hoje(), 120.0, "recebida", hoje(), 120.0, "PIX"}});
        auto t = abrir();
        m->msgs.respostas = {0};
        QTest::mouseClick(t->agbEstornar, Qt::LeftButton);
        QCOMPARE(m->msgs.mensagens.size(), 1);
        QCOMPARE(coluna(ids[0], "SITUACAO").toString(), QStringLiteral("recebida"));
        QCOMPARE(coluna(ids[0], "DATARECBTO").toDate(), hoje());
    }

    // Enter on "Parcelas" receives and never reverses: pressed twice on a received installment it only says
    // the installment is already received, and the date stays. "Estornar" and "Excluir" never take Enter, and
    // Enter on the reversal's question answers "Não". Every box is the real one, answered with Enter.
    void enterNuncaEstorna()
    {
        const auto ids = preparar({{"1", hoje().addDays(-5), 50.0, "recebida", hoje().addDays(-1), 50.0, "PIX"}});
        auto t = abrir();
        // agbReceber is the dialog's default button, so Enter anywhere in the screen goes to
        // receiving.
        QVERIFY(t->agbReceber->isDefault());
        // Neither button may be default or auto-default; otherwise a focused press of Enter could
        // reach it.
        for (QPushButton* b : {t->agbEstornar, t->agbExcluiCob})
            QVERIFY2(!b->isDefault() && !b->autoDefault(), qPrintable(b->objectName()));
        // Real message boxes replace the recording stub for this test only. The previous messenger
        // is kept so that it can be put back.
        MensagensGui gui;
        Mensagens* anterior = DefinirMensagens(&gui);
        QStringList caixas;
        // Each box runs its own event loop, which blocks the next test line. A timer that fires
        // every 10 ms inside that loop records the box's text and answers it with Return.
        QTimer enter;
        enter.setInterval(10);
        enter.callOnTimeout([&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                caixas << box->text();
                QTest::keyClick(box, Qt::Key_Return);
            }
        });
        enter.start();
        t->rdgPagtos->setFocus();
        // Two Returns give two "already received" boxes, and the date must stay as it is after
        // both.
        QTest::keyClick(t->rdgPagtos, Qt::Key_Return);
        QTest::keyClick(t->rdgPagtos, Qt::Key_Return);
        // The question's Return must answer "Não". The unchanged state and date below show that it
        // did.
        QTest::mouseClick(t->agbEstornar, Qt::LeftButton);
        // Stopped before the stub is restored, so that it cannot press keys in later boxes.
        enter.stop();
        DefinirMensagens(anterior);
        QCOMPARE(caixas, (QStringList{QString::fromUtf8("Parcela já recebida!"), QString::fromUtf8("Parcela já recebida!"),
                                      QStringLiteral("Deseja cancelar o recebimento da parcela?")}));
        QCOMPARE(coluna(ids[0], "SITUACAO").toString(), QStringLiteral("recebida"));
        QCOMPARE(coluna(ids[0], "DATARECBTO").toDate(), hoje().addDays(-1));
        QCOMPARE(t->lbStatus->text(), QStringLiteral("Pendentes: 0 | Recebidas: 1"));
    }

    // "Data de Pagamento" of the payment dialog and "Data Recebimento" under the grid take typing as users
    // type; the one under the grid goes into the installment as soon as it is complete, and a refused one
    // leaves the installment's date as it was.
    void digitacao_data()
    {
        // true drives the dialog's date field; false drives the date field under the grid.
        QTest::addColumn<bool>("dialogo");
        QTest::newRow("Data de Pagamento") << true;
        QTest::newRow("Data Recebimento") << false;
    }
    void digitacao()
    {
        QFETCH(bool, dialogo);
        // Row 0 is received and row 1 pending. The dialog case selects row 1, because receiving a
        // received row would only warn.
        const auto ids = preparar({{"1", hoje(), 80.0, "recebida", hoje(), 80.0, "PIX"}, {"2", hoje(), 80.0}});
        auto t = abrir();
        QStringList falhas;
        if (dialogo) {
            selecionar(*t, 1);
            AoAbrir<TTelaRecebeParcela> d([&](TTelaRecebeParcela* r) {
                // DigitarCasos types its cases into the field and returns a text for each that
                // failed. An empty list means every case passed.
                falhas = DigitarCasos(qobject_cast<CampoDigitado*>(r->dbeDataPagto));
                // Rejected, so that the typing stores nothing. The next check confirms the row is
                // still pending.
                r->reject();
            });
            QTest::mouseClick(t->agbReceber, Qt::LeftButton);
            QCOMPARE(d.vezes, 1);
            QCOMPARE(coluna(ids[1], "SITUACAO").toString(), QStringLiteral("pendente"));
        } else {
            DataSet* c = dm().tbCobranca;
            // For each case DigitarCasos compares what the installment holds, read through this
            // lambda. A NULL or invalid date reads as empty.
            falhas = DigitarCasos(t->dbeDataRecbto, [c] {
                const QDate d = c->FieldByName(QStringLiteral("DATARECBTO")).asDate();
                return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
            });
            // Discards the edits the typing left in the dataset, so the test does not end with the
            // row in edit.
            c->Cancel();
        }
        QVERIFY2(falhas.isEmpty(), qPrintable(falhas.join(QLatin1Char('\n'))));
    }

    // Deleting takes only the selected row; the others keep their numbers. "No" keeps it.
    void excluir_data()
    {
        QTest::addColumn<int>("resposta");
        QTest::addColumn<QStringList>("restantes");
        // Deleting row 1 (number "2") leaves "1" and "3"; the numbers are not closed up.
        QTest::newRow("yes") << 1 << QStringList{"1", "3"};
        QTest::newRow("no") << 0 << QStringList{"1", "2", "3"};
    }
    void excluir()
    {
        QFETCH(int, resposta);
        QFETCH(QStringList, restantes);
        // Two received rows and one pending row. The header counts after deletion tell which one
        // went.
        preparar({{"1", hoje().addDays(-30), 40.0, "recebida", hoje().addDays(-30), 40.0, "Dinheiro"},
                  {"2", hoje(), 40.0, "recebida", hoje(), 40.0, "Dinheiro"},
                  {"3", hoje().addDays(30), 40.0}});
        auto t = abrir();
        selecionar(*t, 1);
        // One answer, for the one confirmation question.
        m->msgs.respostas = {resposta};
        QTest::mouseClick(t->agbExcluiCob, Qt::LeftButton);
        QCOMPARE(m->msgs.textos(QStringLiteral("pergunta")), QStringList{QString::fromUtf8("Confirma a exclusão do registro?")});
        QStringList numeros;
        // Ordered by id, which follows insertion order, so the list compares position by position
        // with restantes.
        QSqlQuery q = con().Consultar(QStringLiteral("SELECT numparcela FROM cobranca WHERE idcontato = :id ORDER BY id"), {{"id", idContato}});
        while (q.next())
            numeros << q.value(0).toString();
        QCOMPARE(numeros, restantes);
        QCOMPARE(t->rdgPagtos->model()->rowCount(), restantes.size());
        // Removing the received "2" leaves one pending and one received. Answering no keeps all
        // three.
        QCOMPARE(t->lbStatus->text(), resposta ? QStringLiteral("Pendentes: 1 | Recebidas: 1") : QStringLiteral("Pendentes: 1 | Recebidas: 2"));
    }

    // The last one deleted: nothing to receive, reverse or delete, and the fields take no typing.
    void semParcelas()
    {
        // One pending row. After it is deleted there is nothing left to select.
        preparar({{"1", hoje(), 40.0}});
        auto t = abrir();
        m->msgs.respostas = {1};
        QTest::mouseClick(t->agbExcluiCob, Qt::LeftButton);
        QCOMPARE(t->rdgPagtos->model()->rowCount(), 0);
        // The casts give the initializer list one element type. All six controls must be disabled
        // with no row.
        for (QWidget* w : {static_cast<QWidget*>(t->agbReceber), static_cast<QWidget*>(t->agbEstornar),
                           static_cast<QWidget*>(t->agbExcluiCob), static_cast<QWidget*>(t->dbeReferente),
                           static_cast<QWidget*>(t->dbeDataRecbto), static_cast<QWidget*>(t->bbPix)})
            QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
        QCOMPARE(t->lbStatus->text(), QStringLiteral("Pendentes: 0 | Recebidas: 0"));
        m->msgs.limpar();
        // Triggered directly because the button is disabled. The action must still refuse with a
        // warning and not open anything.
        t->ConfirmarRecebimento1->trigger();
        QCOMPARE(m->msgs.textos(QStringLiteral("aviso")), QStringList{QString::fromUtf8("Não existe parcela cadastrada!")});
        QVERIFY(!dm().tbCobranca->EmEdicao());
        // The delete reached the table, not only the grid.
        QCOMPARE(con().ValorUnico(QStringLiteral("SELECT COUNT(*) FROM cobranca")).toInt(), 0);
    }

    // Every cell of a row takes its colour: overdue and open in any letter case pink, received green.
    void cores_data()
    {
        QTest::addColumn<int>("dias");
        QTest::addColumn<QString>("situacao");
        QTest::addColumn<QColor>("esperada");
        // Overdue and open in all three casings must be pink.
        QTest::newRow("yesterday, pendente") << -1 << "pendente" << kRosa;
        QTest::newRow("yesterday, PENDENTE") << -1 << "PENDENTE" << kRosa;
        QTest::newRow("yesterday, Pendente") << -1 << "Pendente" << kRosa;
        // Due today counts as not yet late.
        QTest::newRow("today, pendente") << 0 << "pendente" << kBranco;
        QTest::newRow("tomorrow, pendente") << 1 << "pendente" << kBranco;
        // Received wins over the due date, whether it is past or future.
        QTest::newRow("yesterday, recebida") << -1 << "recebida" << kVerde;
        QTest::newRow("tomorrow, recebida") << 1 << "recebida" << kVerde;
    }
    void cores()
    {
        QFETCH(int, dias);
        QFETCH(QString, situacao);
        QFETCH(QColor, esperada);
        // Value 10, state as given, and nothing paid.
        preparar({{"1", hoje().addDays(dias), 10.0, situacao}});
        auto t = abrir();
        // Every column, so that a partly coloured row fails.
        for (int c = 0; c < t->rdgPagtos->model()->columnCount(); ++c)
            QCOMPARE(cor(*t, 0, c), esperada);
        // Due date and value stand out.
        const auto negrito = [&](int c) { return t->rdgPagtos->model()->index(0, c).data(Qt::FontRole).value<QFont>().bold(); };
        QVERIFY(negrito(2));
        QVERIFY(negrito(4));
        QVERIFY(!negrito(0));
    }

    // The reference typed below the grid is saved when the selection moves, and when the screen closes.
    void referenciaDigitada()
    {
        // Two open rows; the reference of each starts as "Mensalidade".
        const auto ids = preparar({{"1", hoje(), 10.0}, {"2", hoje().addDays(30), 10.0}});
        auto t = abrir();
        QCOMPARE(t->dbeReferente->text(), QStringLiteral("Mensalidade"));
        // Selected first so that the typing replaces "Mensalidade".
        t->dbeReferente->selectAll();
        QTest::keyClicks(t->dbeReferente, QStringLiteral("Aula extra"));
        // Typing alone puts the dataset into edit.
        QVERIFY(dm().tbCobranca->EmEdicao());
        QTest::keyClick(t->dbeReferente, Qt::Key_Return);   // Enter moves on; it saves nothing by itself
        QVERIFY(t->focusWidget() != t->dbeReferente);
        // After Enter moves the focus away, the edit is still open, not posted.
        QVERIFY(dm().tbCobranca->EmEdicao());
        // Moving the selection posts the pending edit, which the next check reads from the table.
        selecionar(*t, 1);
        QCOMPARE(coluna(ids[0], "REFERENTE").toString(), QStringLiteral("Aula extra"));
        // No selectAll here, so " 2" is added to row 1's reference to give "Mensalidade 2".
        QTest::keyClicks(t->dbeReferente, QStringLiteral(" 2"));
        // Closing the screen has to post the open edit, or row 1 would keep "Mensalidade".
        t->reject();
        QVERIFY(!t->isVisible());
        QVERIFY(!dm().tbCobranca->EmEdicao());
        QCOMPARE(coluna(ids[1], "REFERENTE").toString(), QStringLiteral("Mensalidade 2"));
    }

    // The extra installment's dialog on the row the core inserts: a blank date stays open with the error,
    // a typed date and value are stored; "Cancelar" adds nothing.
    void parcelaAvulsa_data()
    {
        QTest::addColumn<bool>("confirmar");
        QTest::newRow("confirmed after a blank date") << true;
        QTest::newRow("cancelled") << false;
    }
    void parcelaAvulsa()
    {
        QFETCH(bool, confirmar);
        // Three monthly installments on the 15th, January to March, totalling 240.
        preparar({{"1", QDate(2025, 1, 15), 80.0}, {"2", QDate(2025, 2, 15), 80.0}, {"3", QDate(2025, 3, 15), 80.0}}, 240.0);
        // The monthly term is what makes the proposal one month after the last due date.
        con().Executar(QStringLiteral("UPDATE contato SET prazo_parcelas = 'mensal' WHERE id = :id"), {{"id", idContato}});
        // Refreshed so that the dataset sees the term just written by SQL.
        dm().tbContato->Refresh();
        QString proposta, valorProposto;
        QStringList erros;
        bool abertoAposErro = false;
        AoAbrir<TTelaGerarParcela> dialogo([&](TTelaGerarParcela* d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("Parcela Avulsa"));
            QCOMPARE(d->lbTitulo->text(), QStringLiteral("Gerar Parcela"));
            proposta = d->ddataVencto->text();
            valorProposto = d->rdceValorParcela->text();
            if (!confirmar) {
                QTest::mouseClick(d->botaoCancelar, Qt::LeftButton);
                return;
            }
            // A blank date is refused. The error is read and the dialog must still be visible.
            d->ddataVencto->clear();
            QTest::mouseClick(d->botaoConfirmar, Qt::LeftButton);
            erros = m->msgs.textos(QStringLiteral("erro"));
            abertoAposErro = d->isVisible();
            // A valid date, then a new value typed over the selected proposal.
            d->ddataVencto->setText(QStringLiteral("20/04/2025"));
            d->rdceValorParcela->setFocus();
            d->rdceValorParcela->selectAll();
            QTest::keyClicks(d->rdceValorParcela, QStringLiteral("95,5"));
            QTest::mouseClick(d->botaoConfirmar, Qt::LeftButton);
        });
        // AdicionarParcela hands the newly inserted row to the callback. Its result says whether
        // the dialog confirmed, and a rejection leaves no row.
        const bool adicionada = fat->AdicionarParcela([this](DataSet& linha) { return TTelaGerarParcela::Executar(*fat, linha, nullptr); });
        QCOMPARE(dialogo.vezes, 1);
        // One month after 15/03/2025, taken from the monthly term.
        QCOMPARE(proposta, QStringLiteral("15/04/2025"));
        // The value of the other installments is proposed.
        QCOMPARE(valorProposto, QStringLiteral("80,00"));
        QCOMPARE(adicionada, confirmar);
        QVERIFY(!dm().tbCobranca->EmEdicao());
        const Parametros p{{QStringLiteral("id"), idContato}};
        const double total = con().ValorUnico(QStringLiteral("SELECT valortotal2 FROM contato WHERE id = :id"), p).toDouble();
        if (!confirmar) {
            QCOMPARE(con().ValorUnico(QStringLiteral("SELECT COUNT(*) FROM cobranca WHERE idcontato = :id"), p).toInt(), 3);
            QCOMPARE(dm().tbCobranca->RecordCount(), 3);
            QCOMPARE(total, 240.0);
            QVERIFY(m->msgs.mensagens.isEmpty());
            return;
        }
        QCOMPARE(erros, QStringList{QString::fromUtf8("Data inválida")});
        QVERIFY(abertoAposErro);
        QSqlQuery q = con().Consultar(
            QStringLiteral("SELECT datavencto, valor, numparcela, situacao FROM cobranca WHERE idcontato = :id ORDER BY datavencto DESC"), p);
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toDate(), QDate(2025, 4, 20));
        QCOMPARE(q.value(1).toDouble(), 95.5);
        // The next number after the three already there.
        QCOMPARE(q.value(2).toString(), QStringLiteral("4"));
        QCOMPARE(q.value(3).toString(), QStringLiteral("pendente"));
        // 240 plus the new 95.5.
        QCOMPARE(total, 335.5);
        QCOMPARE(m->msgs.textos(QStringLiteral("notificar")), QStringList{QStringLiteral("Parcela adicionada com sucesso!")});
    }

    // A receipt for an open installment is asked for first; "No" prints nothing. A received one prints at once.
    void reciboPergunta_data()
    {
        QTest::addColumn<QString>("situacao");
        QTest::addColumn<int>("resposta");
        QTest::addColumn<bool>("pergunta");
        QTest::addColumn<int>("documentos");
        // An open installment asks first, and answering 0 prints nothing.
        QTest::newRow("pendente, no") << "pendente" << 0 << true << 0;
        QTest::newRow("pendente, yes") << "pendente" << 1 << true << 1;
        // Received: no question, and one receipt printed.
        QTest::newRow("recebida") << "recebida" << 0 << false << 1;
        // Only the exact lower-case word asks.
        QTest::newRow("PENDENTE") << "PENDENTE" << 0 << false << 1;
    }
    void reciboPergunta()
    {
        QFETCH(QString, situacao);
        QFETCH(int, resposta);
        QFETCH(bool, pergunta);
        QFETCH(int, documentos);
        // A configured key, so the receipt of an open installment can carry a Pix charge.
        configurarPix();
        const bool recebida = situacao == QLatin1String("recebida");
        // A received row gets today's date and the full 1250.5 paid. An open one gets a NULL date
        // and 0.
        const auto ids = preparar({{"1", hoje(), 1250.5, situacao, recebida ? hoje() : QDate(), recebida ? 1250.5 : 0, {}}});
        auto t = abrir();
        // Installed only after the screen opens. Every document sent to preview from now until the
        // end of the test is recorded instead of shown.
        Documentos docs;
        // Used only by the rows that ask.
        m->msgs.respostas = {resposta};
        t->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(t.get()));
        // F9 asks for the receipt, which needs the screen active, as with F7 and F8.
        QTest::keyClick(t.get(), Qt::Key_F9);
        QCOMPARE(m->msgs.textos(QStringLiteral("pergunta")),
                 pergunta ? QStringList{QString::fromUtf8("A parcela não foi recebida!\rConfirma a emissão do recibo?")} : QStringList{});
        QCOMPARE(docs.titulos.size(), documentos);
        if (!documentos)
            return;
        QCOMPARE(docs.titulos[0], QStringLiteral("Recibo de Caixa"));
        QCOMPARE(docs.recibos.size(), 1);
        const DadosRecibo& d = docs.recibos[0];
        QCOMPARE(d.id, ids[0].toLongLong());
        // The amount in cents: 1250.5 × 100 = 125050.
        QCOMPARE(d.valor, 125050);
        QCOMPARE(d.nome, QStringLiteral("Ana Souza"));
        // Only an open installment carries the Pix charge of its amount.
        if (recebida) {
            QVERIFY(d.pix.isEmpty());
        } else {
            // A Pix payload starts with the format indicator, field 00 with length 02 and value
            // 01.
            QVERIFY2(d.pix.startsWith(QStringLiteral("000201")), qPrintable(d.pix));
            // Field 54 with length 07 carries the amount "1250.50", with a dot and two decimals.
            QVERIFY2(d.pix.contains(QStringLiteral("54071250.50")), qPrintable(d.pix));
        }
    }

    // F7 with no installment says so; otherwise the QR window shows the installment's line, a missing
    // identifier given and saved first.
    void qrCode()
    {
        // The GUID of the second installment is set to NULL right after, to test that F7 fills it
        // in.
        const auto ids = preparar({{"1", QDate(2025, 5, 10), 80.0}, {"2", QDate(2025, 6, 10), 80.0}});
        con().Executar(QStringLiteral("UPDATE cobranca SET guid_cobranca = NULL WHERE id = :id"), {{"id", ids[1]}});
        // Refreshed so that the dataset sees the NULL before the screen opens.
        dm().tbCobranca->Refresh();
        auto t = abrir();
        selecionar(*t, 1);
        QString titulo, texto;
        bool modoLista = true;
        AoAbrir<TTelaQrcode> janela([&](TTelaQrcode* q) {
            titulo = q->windowTitle();
            texto = q->texto();
            // Starts true, so that a window which never reports the single-record mode fails.
            modoLista = q->modoLista();
            q->reject();
        });
        t->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(t.get()));
        QTest::keyClick(t.get(), Qt::Key_F7);
        QCOMPARE(janela.vezes, 1);
        QCOMPARE(titulo, QStringLiteral("QRCode"));
        // After F7 the row has a GUID stored; it is read from the table and must be well formed.
        const QString guid = coluna(ids[1], "GUID_COBRANCA").toString();
        VERIFICAR_GUID(guid);
        // The line is: id, the client's name, "recibo", the reference, value 80 without decimals,
        // 0 paid, the due date, installment number 2, and the new GUID. Fields without data stay
        // empty between the semicolons.
        QVERIFY2(texto.startsWith(ids[1].toString() + QStringLiteral(";Ana Souza;recibo;Mensalidade;80;0;10/06/2025;;2;;;") + guid + QLatin1Char(';')),
                 qPrintable(texto));
        QVERIFY(m->msgs.mensagens.isEmpty());
        QVERIFY(!modoLista);

        // Two yes answers, one for each deletion.
        m->msgs.respostas = {1, 1};
        QTest::mouseClick(t->agbExcluiCob, Qt::LeftButton);
        // The second click deletes the row left after the first, leaving the grid empty.
        QTest::mouseClick(t->agbExcluiCob, Qt::LeftButton);
        QCOMPARE(t->rdgPagtos->model()->rowCount(), 0);
        m->msgs.limpar();
        // Rejects if opened, so a wrong opening cannot leave a window up.
        AoAbrir<TTelaQrcode> nenhuma([](TTelaQrcode* q) { q->reject(); });
        t->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(t.get()));
        QTest::keyClick(t.get(), Qt::Key_F7);
        // Lets a queued window open before the count is checked.
        QCoreApplication::processEvents();
        QCOMPARE(nenhuma.vezes, 0);
        // An error, not a warning, including the trailing "!.".
        QCOMPARE(m->msgs.textos(QStringLiteral("erro")), QStringList{QString::fromUtf8("Não existe registro selecionado para visualização!.")});
    }

    // The Pix charge of an open installment; without a configured key, the warning and no window.
    void pix_data()
    {
        QTest::addColumn<bool>("configurado");
        QTest::newRow("configured") << true;
        QTest::newRow("not configured") << false;
    }
    void pix()
    {
        QFETCH(bool, configurado);
        if (configurado)
            configurarPix();
        // One open installment, so F6 has something to charge.
        const auto ids = preparar({{"1", hoje(), 80.0}});
        auto t = abrir();
        QVERIFY(t->bbPix->isEnabled());
        QString titulo, texto;
        AoAbrir<TTelaQrTexto> janela([&](TTelaQrTexto* q) {
            titulo = q->windowTitle();
            texto = q->texto();
            q->reject();
        });
        t->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(t.get()));
        // F6 asks for the Pix charge.
        QTest::keyClick(t.get(), Qt::Key_F6);
        // Lets any queued window or message arrive before checking.
        QCoreApplication::processEvents();
        if (!configurado) {
            QCOMPARE(janela.vezes, 0);
            QCOMPARE(m->msgs.textos(QStringLiteral("aviso")),
                     QStringList{QString::fromUtf8("Chave Pix não configurada.\rInforme a chave no Perfil de Usuário.")});
            return;
        }
        QCOMPARE(janela.vezes, 1);
        QCOMPARE(titulo, QStringLiteral("Pix"));
        QVERIFY2(texto.startsWith(QStringLiteral("000201")), qPrintable(texto));
        // Field 54 with length 05 carries "80.00", the installment's value.
        QVERIFY2(texto.contains(QStringLiteral("540580.00")), qPrintable(texto));
        // The configured key is part of the payload.
        QVERIFY2(texto.contains(QStringLiteral("ana@exemplo.com")), qPrintable(texto));
        QVERIFY(m->msgs.mensagens.isEmpty());
    }

    // The window with received, open and late installments, for the manual. The copy under docs/telas is
    // written only when VELORA_SCREENSHOTS is set.
    void telaParcelas()
    {
        // Two received rows, one two days late, and two in the future: three pending, two
        // received. Rows 0, 2 and 4 then show green, pink and white.
        preparar({{"1", hoje().addDays(-60), 150.0, "recebida", hoje().addDays(-58), 150.0, "PIX"},
                  {"2", hoje().addDays(-30), 150.0, "recebida", hoje().addDays(-25), 140.0, "Dinheiro"},
                  {"3", hoje().addDays(-2), 150.0},
                  {"4", hoje().addDays(28), 150.0},
                  {"5", hoje().addDays(58), 150.0}},
                 750.0);
        auto t = abrir();
        // A fixed size, so that the picture comes out the same from run to run.
        t->resize(900, 560);
        QVERIFY(QTest::qWaitForWindowExposed(t.get()));
        // Row 3 is selected, so the picture shows a selection on an open row.
        selecionar(*t, 3);
        QCOMPARE(t->lbStatus->text(), QStringLiteral("Pendentes: 3 | Recebidas: 2"));
        QCOMPARE(cor(*t, 0), kVerde);
        QCOMPARE(cor(*t, 2), kRosa);
        QCOMPARE(cor(*t, 4), kBranco);
        // Renders the screen as shown, selection and colours included.
        const QImage img = t->grab().toImage();
        // Always written next to the test binary, whether or not the documentation copy is made.
        const QString arq = QCoreApplication::applicationDirPath() + QStringLiteral("/receber.png");
        QVERIFY(img.save(arq));
        // The copy in the source tree is made only when the variable is set, and then
        // VELORA_SOURCE_DIR must say where that tree is.
        if (!qEnvironmentVariableIsEmpty("VELORA_SCREENSHOTS")) {
            const QString fonte = qEnvironmentVariable("VELORA_SOURCE_DIR");
            QVERIFY2(!fonte.isEmpty(), "VELORA_SOURCE_DIR names the source tree (ctest sets it)");
            const QString pasta = fonte + QStringLiteral("/docs/telas");
            QVERIFY(QDir().mkpath(pasta));
            // Removes any older copy before writing the new one.
            QFile::remove(pasta + QStringLiteral("/receber.png"));
            QVERIFY(img.save(pasta + QStringLiteral("/receber.png")));
        }
    }
};

// QTEST_MAIN creates the application object the widgets need and runs every private slot, with
// init before and cleanup after each.
QTEST_MAIN(TstReceberGui)
#include "tst_receber_gui.moc"
