// The task list over a real Firebird file: what is listed on opening and after a filter, the order within a
// day, the buttons' states, the questions, the done mark drawn in the grid, the checks before a save and the
// refused close; and the period dialog it filters with (units, hints, steps, "Data inválida").
#include "DigitacaoTeste.h"
#include "LojasTeste.h"
#include "Verificacoes.h"
#include "common/Periodo.h"
#include "agenda/Tarefas.h"
#include "common/ui/TTelaPeriodo.h"
#include "agenda/ui/TTelaTodo.h"
#include "app/Indicadores.h"
#include "app/ui/TabelaTelas.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <map>

// Registers UnidadePeriodo as a metatype so the data table can hold it in a column.
Q_DECLARE_METATYPE(UnidadePeriodo)

namespace {
// Parses dd/MM/yyyy text; a string that does not fit the format gives an invalid QDate.
QDate D(const char* t) { return QDate::fromString(QString::fromLatin1(t), QStringLiteral("dd/MM/yyyy")); }

// Runs `f` on the period dialog once it is shown modally (polls the event loop; no sleeps).
void QuandoPeriodoAbrir(std::function<void(TTelaPeriodo*)> f)
{
    // The function is kept in a shared_ptr so that the lambda can schedule itself again; the copy
    // captured by value keeps the function alive between timer hops.
    auto tentar = std::make_shared<std::function<void()>>();
    *tentar = [f, tentar] {
        // Checks every 10 ms until a TTelaPeriodo is the active modal widget and then runs f once.
        // It must be called before the action that opens the dialog, because that action blocks
        // until the dialog closes.
        if (auto* d = qobject_cast<TTelaPeriodo*>(QApplication::activeModalWidget()))
            f(d);
        else
            QTimer::singleShot(10, *tentar);
    };
    QTimer::singleShot(0, *tentar);
}

// Pixels of the box drawn in a CHK cell that are clearly darker than the cell's background.
int PixelsEscuros(const QImage& img, const QRect& celula)
{
    // The background is read one pixel inside the corner, and a 4-pixel margin keeps borders out.
    // A pixel counts when its lightness is more than 100 below the background: on a background of
    // 255, only pixels under 155 count.
    const QColor fundo = img.pixelColor(celula.left() + 1, celula.top() + 1);
    int n = 0;
    for (int y = celula.top() + 4; y < celula.bottom() - 4; ++y)
        for (int x = celula.left() + 4; x < celula.right() - 4; ++x)
            if (img.pixelColor(x, y).lightness() + 100 < fundo.lightness())
                ++n;
    return n;
}
}

// Each slot gets a fresh Lojas; these tests need only the Firebird store to open.
class TstTarefasGui : public QObject {
    Q_OBJECT
    std::unique_ptr<Lojas> m;
    // The real current date, taken when the test object is built; the window lists by the real
    // date, so test rows are dated relative to this value.
    const QDate hoje = QDate::currentDate();

    // Builds a window context from both stores, with the third member left empty.
    ContextoTela contexto() const { return ContextoTela{m->fb.get(), m->sq.get(), {}}; }
    // A task saved straight into the database; its key.
    int tarefa(const QVariant& data, const QString& descricao, const QVariant& chk = QStringLiteral("False"))
    {
        // Writes the row straight to the table without going through the window. The key is read
        // back as MAX(ID), which is taken to be the row just inserted.
        m->fb->zcFirebird->Executar(QStringLiteral("INSERT INTO todo (DATA, DESCRICAO, CHK) VALUES (:D, :T, :C)"),
                                    {{QStringLiteral("D"), data}, {QStringLiteral("T"), descricao}, {QStringLiteral("C"), chk}});
        return m->fb->zcFirebird->ValorUnico(QStringLiteral("SELECT MAX(ID) FROM todo")).toInt();
    }
    QVariant coluna(int id, const QString& campo)
    {
        return m->fb->zcFirebird->ValorUnico(QStringLiteral("SELECT %1 FROM todo WHERE ID = :ID").arg(campo),
                                             {{QStringLiteral("ID"), id}});
    }
    // As the main window does: today's and later tasks, then the registry's "tarefas" window.
    std::unique_ptr<TTelaTodo> abrir()
    {
        // Returns null if the "tarefas" entry is missing or is not modal, or if the created object
        // is not a TTelaTodo; callers follow with QVERIFY(t).
        PrepararTarefas(*m->fb);
        const EntradaTela* e = TabelaTelas::instancia().entrada(QStringLiteral("tarefas"));
        if (!e || e->tipo != TipoEntrada::Modal)
            return nullptr;
        auto t = std::unique_ptr<TTelaTodo>(qobject_cast<TTelaTodo*>(e->classe.criar(contexto(), nullptr)));
        if (t)
            t->show();
        return t;
    }
    static QStringList listadas(TTelaTodo& t)
    {
        QStringList r;
        auto* mod = t.dbgTask->model();
        // Fetches until the model has no more rows, so rows loaded on demand are counted too;
        // column 1 holds the description.
        while (mod->canFetchMore({}))
            mod->fetchMore({});
        for (int i = 0; i < mod->rowCount(); ++i)
            r << mod->index(i, 1).data().toString();
        return r;
    }
    // Title of a filtered list, with two spaces after the colon and the period's dates in BR
    // format.
    static QString titulo(const Periodo& p) { return QStringLiteral("Tarefas do dia:  ") + TextoDataBR(p.inicio) + " - " + TextoDataBR(p.fim); }

private Q_SLOTS:
    void init()
    {
        // Clears the remembered period unit so that each dialog first opens with the month unit;
        // periodoUnidades depends on rbMes being checked on opening.
        EsquecerUnidades();
        m = std::make_unique<Lojas>();
        VERIFICAR_INICIO(m->okFb, m->msgs);
    }
    void cleanup() { m.reset(); }

    // Opening lists today's and later tasks, newest first within a day; yesterday's only through "Filtrar";
    // a task without a date never; a cancelled filter keeps the list and the title.
    void listagemEFiltro()
    {
        tarefa(hoje.addDays(-1), QStringLiteral("Ontem"));
        tarefa(hoje, QStringLiteral("Hoje A"));
        tarefa(hoje.addDays(1), QStringLiteral("Amanhã"));
        tarefa(hoje, QStringLiteral("Hoje B"));
        // Insertion order is Ontem, Hoje A, Amanhã, Hoje B, then a null date. The expected list
        // puts the later-inserted Hoje B first within today, omits Ontem until the filter, and
        // never shows the undated task.
        tarefa(QVariant(QMetaType(QMetaType::QDate)), QStringLiteral("Sem data"));
        auto t = abrir();
        QVERIFY(t);
        QCOMPARE(t->windowTitle(), QStringLiteral("Lista de Tarefas para Fazer"));
        QCOMPARE(t->lbTitulo->text(), QStringLiteral("Tarefas do dia:  ") + TextoDataBR(hoje));
        QCOMPARE(listadas(*t), (QStringList{"Hoje B", "Hoje A", "Amanhã"}));
        QCOMPARE(t->lbQtd->text(), QStringLiteral("3"));

        // A period from seven days back to seven ahead takes in yesterday's task.
        const Periodo p{hoje.addDays(-7), hoje.addDays(7)};
        QuandoPeriodoAbrir([p](TTelaPeriodo* d) {
            d->DateEditInicio->setText(TextoDataBR(p.inicio));
            d->DateEditFim->setText(TextoDataBR(p.fim));
            d->botaoVisualizar->click();
        });
        t->bbFiltrar->click();
        QCOMPARE(t->lbTitulo->text(), titulo(p));
        QCOMPARE(listadas(*t), (QStringList{"Ontem", "Hoje B", "Hoje A", "Amanhã"}));
        QCOMPARE(t->lbQtd->text(), QStringLiteral("4"));
        QCOMPARE(UltimoPeriodo().value_or(Periodo{}), p);   // offered again by the data purge window

        // The start is changed and then the dialog is cancelled; the list, the title and the
        // remembered period must stay those of p.
        QuandoPeriodoAbrir([](TTelaPeriodo* d) {
            d->DateEditInicio->setText(QStringLiteral("01/01/2000"));
            d->botaoCancelar->click();
        });
        t->bbFiltrar->click();
        QCOMPARE(t->lbTitulo->text(), titulo(p));
        QCOMPARE(listadas(*t), (QStringList{"Ontem", "Hoje B", "Hoje A", "Amanhã"}));
        QVERIFY(m->msgs.mensagens.isEmpty());
    }

    // New, confirm and the buttons that follow the dataset's state.
    void novaTarefaEBotoes()
    {
        auto t = abrir();
        QVERIFY(t);
        // Encodes New, Confirm, Cancel and Delete as one digit each (1 for enabled): "1000" on an
        // empty list, "0110" while inserting, "1001" after the save.
        auto estado = [&] {
            return QString::fromLatin1("%1%2%3%4").arg(int(t->bbNovo->isEnabled())).arg(int(t->bbConfirma->isEnabled()))
                .arg(int(t->bbcancela->isEnabled())).arg(int(t->bbExclui->isEnabled()));
        };
        QCOMPARE(estado(), QStringLiteral("1000"));   // empty list: nothing to delete
        t->bbNovo->click();
        QCOMPARE(estado(), QStringLiteral("0110"));
        QCOMPARE(t->dbeData->text(), TextoDataBR(hoje));
        QVERIFY(!t->dbcConcluida->isChecked());
        QVERIFY(t->focusWidget() == t->cbxDescricao || t->focusWidget() == t->cbxDescricao->lineEdit());
        QTest::keyClicks(t->cbxDescricao->lineEdit(), QStringLiteral("Pagar conta de luz"));
        t->bbConfirma->click();
        QVERIFY(m->msgs.mensagens.isEmpty());
        QCOMPARE(estado(), QStringLiteral("1001"));
        QCOMPARE(m->fb->zcFirebird->ValorUnico(QStringLiteral("SELECT COUNT(*) FROM todo")).toInt(), 1);
        const int id = m->fb->zcFirebird->ValorUnico(QStringLiteral("SELECT MAX(ID) FROM todo")).toInt();
        QCOMPARE(coluna(id, "DESCRICAO").toString(), QStringLiteral("Pagar conta de luz"));
        QCOMPARE(coluna(id, "DATA").toDate(), hoje);
        QCOMPARE(coluna(id, "CHK").toString(), QStringLiteral("False"));
        QCOMPARE(listadas(*t), QStringList{"Pagar conta de luz"});
    }

    // Before a save: a date is required and must be a real one; the description is capped at 500.
    void validacoes_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("descricao");
        QTest::addColumn<QString>("erro");       // empty: saved
        QTest::addColumn<int>("tamanhoSalvo");
        // A tamanhoSalvo of 0 marks a row whose date field is erased and retyped with its data;
        // the 600-character row keeps the default date of today.
        QTest::newRow("no date") << "" << "x" << "Informe a data da tarefa!" << 0;
        // 31/02/2024 does not exist, and "0102" stops after day and month; both count as an
        // invalid date rather than a missing one.
        QTest::newRow("impossible date") << "31022024" << "x" << "Data inválida" << 0;
        QTest::newRow("half typed date") << "0102" << "x" << "Data inválida" << 0;
        // 600 characters are entered, but only the first 500 are stored.
        QTest::newRow("600 characters") << "" << QString(600, QLatin1Char('a')) << "" << 500;
    }
    void validacoes()
    {
        QFETCH(QString, data);
        QFETCH(QString, descricao);
        QFETCH(QString, erro);
        QFETCH(int, tamanhoSalvo);
        auto t = abrir();
        QVERIFY(t);
        t->bbNovo->click();
        t->cbxDescricao->setEditText(descricao);
        if (tamanhoSalvo == 0) {
            t->dbeData->selectAll();
            QTest::keyClick(t->dbeData, Qt::Key_Delete);
            QTest::keyClicks(t->dbeData, data);
        }
        t->bbConfirma->click();
        if (erro.isEmpty()) {
            // On success the dataset leaves edit mode; on an error it stays in edit mode and the
            // table remains empty.
            QVERIFY(!t->dataset()->EmEdicao());
            const int id = m->fb->zcFirebird->ValorUnico(QStringLiteral("SELECT MAX(ID) FROM todo")).toInt();
            QCOMPARE(coluna(id, "DESCRICAO").toString().size(), tamanhoSalvo);
        } else {
            QCOMPARE(m->msgs.textos(QStringLiteral("erro")), QStringList{erro});
            QVERIFY(t->dataset()->EmEdicao());
            QCOMPARE(m->fb->zcFirebird->ValorUnico(QStringLiteral("SELECT COUNT(*) FROM todo")).toInt(), 0);
        }
    }

    // The task's "DATA" and the period dialog's two dates take typing as users type; the task's date goes
    // into the row as soon as it is complete, and a refused one leaves the row's date as it was.
    void digitacao_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::newRow("DATA") << "dbeData";
        QTest::newRow("Data inicial") << "DateEditInicio";
        QTest::newRow("Data final") << "DateEditFim";
    }
    void digitacao()
    {
        QFETCH(QString, campo);
        if (campo == QLatin1String("dbeData")) {
            auto t = abrir();
            QVERIFY(t);
            t->bbNovo->click();
            DataSet* ds = t->dataset();
            // The second argument reads the row's DATA field as dd/MM/yyyy, or as empty if it is
            // not a valid date, so each typing case can be checked against what the row holds.
            const QStringList falhas = DigitarCasos(t->dbeData, [ds] {
                const QDate d = ds->FieldByName(QStringLiteral("DATA")).asDate();
                return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
            });
            QVERIFY2(falhas.isEmpty(), qPrintable(falhas.join(QLatin1Char('\n'))));
            return;
        }
        // The period dialog's fields are tested on an injected day, without opening the task
        // window.
        TTelaPeriodo d(nullptr, &m->msgs, D("15/03/2025"));
        d.show();
        const QStringList falhas = DigitarCasos(d.findChild<CampoDigitado*>(campo));
        QVERIFY2(falhas.isEmpty(), qPrintable(falhas.join(QLatin1Char('\n'))));
    }

    // The done mark as stored in any case ("True"/"1") draws a grey row and a ticked box; the rest white.
    void desenhoConcluida_data()
    {
        QTest::addColumn<QVariant>("chk");
        QTest::addColumn<bool>("concluida");
        QTest::newRow("True") << QVariant("True") << true;
        QTest::newRow("TRUE") << QVariant("TRUE") << true;
        QTest::newRow("true") << QVariant("true") << true;
        QTest::newRow("1") << QVariant("1") << true;
        QTest::newRow("False") << QVariant("False") << false;
        QTest::newRow("0") << QVariant("0") << false;
        // A null string must draw the same as "False".
        QTest::newRow("null") << QVariant(QMetaType(QMetaType::QString)) << false;
    }
    void desenhoConcluida()
    {
        QFETCH(QVariant, chk);
        QFETCH(bool, concluida);
        tarefa(hoje, QStringLiteral("Sob teste"), chk);
        tarefa(hoje, QStringLiteral("Aberta"), QStringLiteral("False"));   // newest: row 0, the current one
        tarefa(hoje, QStringLiteral("Feita"), QStringLiteral("True"));     // reference for the ticked box
        auto t = abrir();
        QVERIFY(t);
        // The newest row is listed first, so the task under test is in row 2 and the ticked
        // reference is in row 0.
        QCOMPARE(listadas(*t), (QStringList{"Feita", "Aberta", "Sob teste"}));
        // Moves the current index to row 1, away from both rows that are sampled.
        t->dbgTask->setCurrentIndex(t->dbgTask->model()->index(1, 0));
        const QImage img = t->dbgTask->viewport()->grab().toImage();
        auto celula = [&](int linha, int col) { return t->dbgTask->visualRect(t->dbgTask->model()->index(linha, col)); };
        // Samples near the top right of the description cell of the task under test. A done task
        // must match the palette's Button colour; an open one must be pure white.
        const QColor fundo = img.pixelColor(celula(2, 0).right() - 2, celula(2, 0).top() + 2);
        const QColor esperado = concluida ? t->dbgTask->palette().color(QPalette::Button) : QColor(Qt::white);
        QCOMPARE(fundo.rgb(), esperado.rgb());
        // The dark pixels in Feita's box are the reference for a ticked box. An unticked box must
        // have fewer; a ticked one must have exactly as many.
        const int tique = PixelsEscuros(img, celula(0, 2));
        const int sobTeste = PixelsEscuros(img, celula(2, 2));
        if (concluida)
            QCOMPARE(sobTeste, tique);
        else
            QVERIFY2(sobTeste < tique, qPrintable(QStringLiteral("%1 / %2").arg(sobTeste).arg(tique)));
        QCOMPARE(t->dbgTask->rowHeight(0), 28);
    }

    // Ticking "Concluída" and confirming stores "True" and greys the row.
    void marcarConcluida()
    {
        const int id = tarefa(hoje, QStringLiteral("Enviar cobrança"));
        // Dated tomorrow, this task is listed after the one under test, which is therefore row 0
        // and the current record on opening.
        tarefa(hoje.addDays(1), QStringLiteral("Outra"));
        auto t = abrir();
        QVERIFY(t);
        QCOMPARE(t->cbxDescricao->currentText(), QStringLiteral("Enviar cobrança"));
        t->dbcConcluida->click();
        QVERIFY(t->dataset()->EmEdicao());
        t->bbConfirma->click();
        QCOMPARE(coluna(id, "CHK").toString(), QStringLiteral("True"));
        // Moves the current index off row 0 before its background colour is sampled.
        t->dbgTask->setCurrentIndex(t->dbgTask->model()->index(1, 0));
        const QImage img = t->dbgTask->viewport()->grab().toImage();
        const QRect r = t->dbgTask->visualRect(t->dbgTask->model()->index(0, 0));
        QCOMPARE(img.pixelColor(r.right() - 2, r.top() + 2).rgb(), t->dbgTask->palette().color(QPalette::Button).rgb());
    }

    // Cancel and delete ask first; "no" changes nothing.
    void perguntas()
    {
        const int id = tarefa(hoje, QStringLiteral("Fazer compra"));
        auto t = abrir();
        QVERIFY(t);
        t->cbxDescricao->lineEdit()->selectAll();
        QTest::keyClicks(t->cbxDescricao->lineEdit(), QStringLiteral("Mudada"));
        QVERIFY(t->dataset()->EmEdicao());

        // Each queued answer is used by the next question. For the cancel question, answer 1 keeps
        // the edit and answer 0 discards it; for the delete question, 0 keeps the row and 1
        // deletes it.
        m->msgs.respostas = {1};
        t->bbcancela->click();
        QCOMPARE(m->msgs.mensagens.size(), 1);
        QCOMPARE(m->msgs.mensagens[0].texto, QStringLiteral("Deseja cancelar as alterações?"));
        QCOMPARE(m->msgs.mensagens[0].titulo, TituloPadrao(TipoMensagem::Aviso));
        QCOMPARE(m->msgs.mensagens[0].legendas, (QStringList{"&Sim", "&Não"}));
        QVERIFY(t->dataset()->EmEdicao());
        m->msgs.respostas = {0};
        t->bbcancela->click();
        QVERIFY(!t->dataset()->EmEdicao());
        QCOMPARE(t->cbxDescricao->currentText(), QStringLiteral("Fazer compra"));
        QCOMPARE(coluna(id, "DESCRICAO").toString(), QStringLiteral("Fazer compra"));

        m->msgs.limpar();
        m->msgs.respostas = {0};
        t->bbExclui->click();
        QCOMPARE(m->msgs.textos(QStringLiteral("pergunta")), QStringList{"Confirma a exclusão desta tarefa?"});
        QCOMPARE(m->fb->zcFirebird->ValorUnico(QStringLiteral("SELECT COUNT(*) FROM todo")).toInt(), 1);
        m->msgs.respostas = {1};
        t->bbExclui->click();
        QCOMPARE(m->fb->zcFirebird->ValorUnico(QStringLiteral("SELECT COUNT(*) FROM todo")).toInt(), 0);
        QVERIFY(listadas(*t).isEmpty());
        QVERIFY(!t->bbExclui->isEnabled());
    }

    // A pending edit blocks closing; once dealt with, closing closes the task set.
    void fechar()
    {
        tarefa(hoje, QStringLiteral("Controlar estoque"));
        auto t = abrir();
        QVERIFY(t);
        // Clicking the check box alone puts the row into edit mode, and that pending edit is what
        // blocks the close.
        t->dbcConcluida->click();
        t->bbFechar->click();
        QVERIFY(t->isVisible());
        QCOMPARE(m->msgs.textos(QStringLiteral("aviso")), QStringList{"Confirme ou cancele as alterações!"});
        QCOMPARE(t->focusWidget(), t->bbConfirma);
        t->bbConfirma->click();
        t->bbFechar->click();
        QVERIFY(!t->isVisible());
        // Closing the window also closes the tbTodo dataset.
        QVERIFY(!m->fb->tbTodo->Active());
    }

    // The dialog on an injected day: each unit fills the fields, carries its hints and steps.
    void periodoUnidades_data()
    {
        QTest::addColumn<QDate>("hoje");
        QTest::addColumn<UnidadePeriodo>("unidade");
        QTest::addColumn<QString>("atual");
        QTest::addColumn<QString>("anterior");
        QTest::addColumn<QString>("proximo");
        QTest::addColumn<QString>("dicaAnterior");
        QTest::addColumn<QString>("dicaProximo");
        // Weeks run from Sunday to Saturday: 12/03/2025 falls in the week of 09/03 to 15/03, and
        // 01/01/2025 falls in a week that starts in 2024. From 29/02/2024, the month unit covers
        // the 29 days of February and the year unit covers all of 2024.
        QTest::newRow("day") << D("31/12/2025") << UnidadePeriodo::Dia << "31/12/2025-31/12/2025"
                             << "30/12/2025-30/12/2025" << "01/01/2026-01/01/2026" << "Dia anterior" << "Próximo dia";
        QTest::newRow("week") << D("12/03/2025") << UnidadePeriodo::Semana << "09/03/2025-15/03/2025"
                              << "02/03/2025-08/03/2025" << "16/03/2025-22/03/2025" << "Semana anterior" << "Próxima semana";
        QTest::newRow("week of 01/01/2025") << D("01/01/2025") << UnidadePeriodo::Semana << "29/12/2024-04/01/2025"
                                            << "22/12/2024-28/12/2024" << "05/01/2025-11/01/2025" << "Semana anterior"
                                            << "Próxima semana";
        QTest::newRow("month") << D("31/05/2025") << UnidadePeriodo::Mes << "01/05/2025-31/05/2025"
                               << "01/04/2025-30/04/2025" << "01/06/2025-30/06/2025" << "Mês anterior" << "Próximo mês";
        QTest::newRow("month in leap February") << D("29/02/2024") << UnidadePeriodo::Mes << "01/02/2024-29/02/2024"
                                                << "01/01/2024-31/01/2024" << "01/03/2024-31/03/2024" << "Mês anterior"
                                                << "Próximo mês";
        QTest::newRow("year") << D("29/02/2024") << UnidadePeriodo::Ano << "01/01/2024-31/12/2024"
                              << "01/01/2023-31/12/2023" << "01/01/2025-31/12/2025" << "Ano anterior" << "Próximo ano";
    }
    void periodoUnidades()
    {
        QFETCH(QDate, hoje);
        QFETCH(UnidadePeriodo, unidade);
        QFETCH(QString, atual);
        QFETCH(QString, anterior);
        QFETCH(QString, proximo);
        QFETCH(QString, dicaAnterior);
        QFETCH(QString, dicaProximo);
        TTelaPeriodo d(nullptr, &m->msgs, hoje);
        QCOMPARE(d.windowTitle(), QStringLiteral("Selecionar período"));
        auto campos = [&] { return d.DateEditInicio->text() + "-" + d.DateEditFim->text(); };
        // Opened with the month remembered (the start-up unit): the current month.
        QVERIFY(d.rbMes->isChecked());
        if (unidade == UnidadePeriodo::Mes)
            QCOMPARE(campos(), atual);
        const std::map<UnidadePeriodo, QRadioButton*> botoes{{UnidadePeriodo::Dia, d.rbDia}, {UnidadePeriodo::Semana, d.rbSemana},
                                                          {UnidadePeriodo::Mes, d.rbMes}, {UnidadePeriodo::Ano, d.rbAno}};
        QRadioButton* rb = botoes.at(unidade);
        QVERIFY(rb);
        rb->click();
        QCOMPARE(campos(), atual);
        QCOMPARE(rb->toolTip(), QStringLiteral("Duplo clique para data atual"));
        for (auto* outro : d.findChildren<QRadioButton*>())
            if (outro != rb)
                QVERIFY(outro->toolTip().isEmpty());
        QCOMPARE(d.sbAnterior->toolTip(), dicaAnterior);
        QCOMPARE(d.sbProximo->toolTip(), dicaProximo);
        // One step back and then two forward leaves the fields one period after the current one.
        d.sbAnterior->click();
        QCOMPARE(campos(), anterior);
        d.sbProximo->click();
        d.sbProximo->click();
        QCOMPARE(campos(), proximo);
        QTest::mouseDClick(rb, Qt::LeftButton);   // back to the current period
        QCOMPARE(campos(), atual);
        d.botaoVisualizar->click();
        // Status 0 marks an accepted period.
        QCOMPARE(d.status(), 0);
        QCOMPARE(d.dataInicial() + "-" + d.dataFinal(), atual);

        // The unit is remembered by the next dialog, which then opens on today unless it is the month.
        TTelaPeriodo outro(nullptr, &m->msgs, hoje);
        QVERIFY(outro.findChild<QRadioButton*>(rb->objectName())->isChecked());
        QCOMPARE(outro.DateEditInicio->text() + "-" + outro.DateEditFim->text(),
                 unidade == UnidadePeriodo::Mes ? atual : TextoDataBR(hoje) + "-" + TextoDataBR(hoje));
        QCOMPARE(outro.sbProximo->toolTip(), dicaProximo);
    }

    // "Visualizar" refuses a blank, impossible or reversed period and stays open; "Cancelar" clears.
    void periodoRecusado_data()
    {
        QTest::addColumn<QString>("inicio");
        QTest::addColumn<QString>("fim");
        // Dates are typed without separators. 29/02/2025 is refused because 2025 is not a leap
        // year.
        QTest::newRow("reversed") << "01032025" << "01022025";
        QTest::newRow("blank start") << "" << "01022025";
        QTest::newRow("31 February") << "31022024" << "01032024";
        QTest::newRow("29 February 2025") << "01022025" << "29022025";
    }
    void periodoRecusado()
    {
        QFETCH(QString, inicio);
        QFETCH(QString, fim);
        TTelaPeriodo d(nullptr, &m->msgs, D("15/03/2025"));
        d.show();
        for (auto [campo, texto] : {std::pair{d.DateEditInicio, inicio}, std::pair{d.DateEditFim, fim}}) {
            // Each field is emptied and the cursor is set at its start before typing, so the typed
            // digits fill the field from the beginning.
            campo->clear();
            campo->setCursorPosition(0);
            QTest::keyClicks(campo, texto);
        }
        d.botaoVisualizar->click();
        QCOMPARE(m->msgs.textos(QStringLiteral("erro")), QStringList{"Data inválida"});
        QVERIFY(d.isVisible());
        // Status is -1 both while a refused period keeps the dialog open and after the cancel. The
        // cancel also empties both dates and leaves no period remembered.
        QCOMPARE(d.status(), -1);
        d.botaoCancelar->click();
        QVERIFY(!d.isVisible());
        QCOMPARE(d.status(), -1);
        QVERIFY(d.dataInicial().isEmpty() && d.dataFinal().isEmpty());
        QVERIFY(!UltimoPeriodo());
    }

    // The calendar pop-up starts on Sunday and writes the picked day into its field.
    void calendario()
    {
        TTelaPeriodo d(nullptr, &m->msgs, D("15/03/2025"));
        d.show();
        bool visto = false;
        // Polls for the calendar inside the active pop-up in the same way as QuandoPeriodoAbrir.
        // The check on visto right after the click expects these checks to have run while the
        // pop-up was open.
        auto tentar = std::make_shared<std::function<void()>>();
        *tentar = [&, tentar] {
            auto* cal = QApplication::activePopupWidget() ? QApplication::activePopupWidget()->findChild<QCalendarWidget*>() : nullptr;
            if (!cal) {
                QTimer::singleShot(10, *tentar);
                return;
            }
            visto = true;
            QCOMPARE(cal->firstDayOfWeek(), Qt::Sunday);
            // The end field holds the last day of the month of 15/03/2025, and the calendar opens
            // on that day.
            QCOMPARE(cal->selectedDate(), D("31/03/2025"));   // the field's date
            // Emitting clicked acts as the user's pick; only the end field changes, and the start
            // keeps 01/03/2025.
            Q_EMIT cal->clicked(D("07/04/2025"));
        };
        QTimer::singleShot(0, *tentar);
        d.findChild<QToolButton*>(QStringLiteral("DateEditFimCalendario"))->click();
        QVERIFY(visto);
        QCOMPARE(d.DateEditFim->text(), QStringLiteral("07/04/2025"));
        QCOMPARE(d.DateEditInicio->text(), QStringLiteral("01/03/2025"));
    }

    // The caller's period is shown; Enter walks the fields; Esc cancels.
    void periodoDoChamador()
    {
        QuandoPeriodoAbrir([](TTelaPeriodo* d) {
            QCOMPARE(d->DateEditInicio->text(), QStringLiteral("10/01/2024"));
            d->DateEditInicio->setFocus();
            // Return moves the focus from the start field to the end field, and Escape then
            // cancels, so SelecionarPeriodo returns no period.
            QTest::keyClick(d->DateEditInicio, Qt::Key_Return);
            QCOMPARE(d->focusWidget(), d->DateEditFim);
            QTest::keyClick(d->DateEditFim, Qt::Key_Escape);
        });
        QVERIFY(!SelecionarPeriodo(nullptr, {D("10/01/2024"), D("20/01/2024")}, &m->msgs));
        // From the caller's January 2024, one step forward gives February 2024, which ends on the
        // 29th because 2024 is a leap year.
        QuandoPeriodoAbrir([](TTelaPeriodo* d) { d->sbProximo->click(); d->botaoVisualizar->click(); });
        const auto p = SelecionarPeriodo(nullptr, {D("01/01/2024"), D("31/01/2024")}, &m->msgs);
        QVERIFY(p);
        QCOMPARE(*p, (Periodo{D("01/02/2024"), D("29/02/2024")}));
    }
};

QTEST_MAIN(TstTarefasGui)
#include "tst_tarefas_gui.moc"
