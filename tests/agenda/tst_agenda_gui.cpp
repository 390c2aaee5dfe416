// The agenda screen under the offscreen platform over a real Firebird store: opening period and columns,
// the period dialog, navigation past the loaded period, the double click into the client form, printing
// and the HTML file, and a picture of the planner.
#include "DialogoModal.h"
#include "DialogoArquivo.h"
#include "LojasTeste.h"
#include "Verificacoes.h"
#include "agenda/Agenda.h"
#include "agenda/ui/DBPlanner.h"
#include "agenda/ui/TTelaAgenda.h"
#include "app/ui/TTDI.h"
#include "app/ui/TabelaTelas.h"
#include "common/ui/TTelaPeriodo.h"
#include "common/ui/TTelaImprimir.h"
#include "clients/ui/TTelaCadastro.h"
#include "common/Inifile.h"
#include "common/DocumentoImpresso.h"
#include "common/ui/Visualizacao.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QUuid>
#include <QtTest>
#include <functional>

namespace {


// The same pdftotext call as in the other test: it returns the layout text, or an empty string
// after a 30 s timeout.
QString TextoPdf(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    return p.waitForFinished(30000) ? QString::fromUtf8(p.readAllStandardOutput()) : QString();
}

} // namespace

// Each slot opens the real screen over a fresh store; the dialogs are answered through AoAbrir
// handlers instead of by a user.
class TstAgendaGui : public QObject {
    Q_OBJECT
    std::unique_ptr<Lojas> m;
    // Kept as a member so that it outlives the screen made from its context; it is built from
    // m->fb and so is reset before m in cleanup.
    std::unique_ptr<NavegacaoTelas> navegacao;
    Conexao& con() { return *m->fb->zcFirebird; }

    // Writes a consistent row: the date, both times, STARTTIME and ENDTIME all come from inicio
    // and the length in minutes.
    int inserir(const QVariant& cliente, const QDateTime& inicio, int minutos, const QString& situacao,
                const QString& motivo = QStringLiteral("Aula"), const QString& descricao = QStringLiteral("Revisão"))
    {
        const int id = con().ValorUnico(QStringLiteral("SELECT GEN_ID(GEN_CONTATO_ID, 1) FROM RDB$DATABASE")).toInt();
        // The length is turned into seconds: 9:00 with 60 minutes gives 10:00, and 0 minutes gives
        // an end equal to the start.
        const QDateTime fim = inicio.addSecs(minutos * 60);
        con().Executar(QStringLiteral(R"(INSERT INTO contato (ID, IDCLIENTE, DATACONTATO, HORACONTATO, HORAFINAL, STARTTIME, ENDTIME,
  SITUACAO, MOTIVOCONTATO, DESCRICAO, GUID_CONTATO) VALUES (:id, :cli, :data, :hora, :final, :ini, :fim, :sit, :mot, :desc, :guid))"),
                       {{QStringLiteral("id"), id},
                        {QStringLiteral("cli"), cliente},
                        {QStringLiteral("data"), inicio.date()},
                        {QStringLiteral("hora"), inicio.time()},
                        {QStringLiteral("final"), fim.time()},
                        {QStringLiteral("ini"), inicio},
                        {QStringLiteral("fim"), fim},
                        {QStringLiteral("sit"), situacao},
                        {QStringLiteral("mot"), motivo},
                        {QStringLiteral("desc"), descricao},
                        {QStringLiteral("guid"), QUuid::createUuid().toString(QUuid::WithoutBraces)}});
        return id;
    }

    // The "hoje" entry in the context makes the screen open on the given day instead of on the
    // clock's date. The result is nullptr if the window never gets exposed, which is why the
    // callers check it.
    std::unique_ptr<TTelaAgenda> abrir(const QDate& hoje)
    {
        // The client form opens through the screen table, as from the main window.
        navegacao = std::make_unique<NavegacaoTelas>(m->fb.get());
        auto t = std::make_unique<TTelaAgenda>(navegacao->contexto({{QStringLiteral("hoje"), hoje}}));
        // A fixed size gives the planner's cells the same geometry on every run, which the click
        // and pixel tests rely on.
        t->resize(1280, 800);
        t->show();
        if (!QTest::qWaitForWindowExposed(t.get()))
            return nullptr;
        return t;
    }

    // Searches the screen's current items; the returned pointer is only valid until the screen
    // reloads them.
    static const ItemAgenda* item(const TTelaAgenda& t, int id)
    {
        for (const ItemAgenda& it : t.itens())
            if (it.idContato == id)
                return &it;
        return nullptr;
    }

private Q_SLOTS:
    void init()
    {
        m = std::make_unique<Lojas>();
        QVERIFY(m->okFb);
    }
    void cleanup()
    {
        navegacao.reset();
        m.reset();
    }

    void periodoDeAbertura_data()
    {
        QTest::addColumn<QDate>("hoje");
        QTest::addColumn<QString>("titulo");
        // These are the same opening periods as the unit test: one month back, two months forward,
        // with the 31st clamped to 30/04.
        QTest::newRow("15/05/2025") << QDate(2025, 5, 15) << QStringLiteral("Período:  15/04/2025 - 15/07/2025");
        QTest::newRow("31/05/2025") << QDate(2025, 5, 31) << QStringLiteral("Período:  30/04/2025 - 31/07/2025");
    }
    void periodoDeAbertura()
    {
        QFETCH(QDate, hoje);
        QFETCH(QString, titulo);
        auto t = abrir(hoje);
        QVERIFY(t);
        QCOMPARE(t->dbPlanner->titulo(), titulo);
        QCOMPARE(t->diaSelecionado(), hoje);
        QCOMPARE(t->MonthCalendar1->selectedDate(), hoje);
        // The month calendar's weeks begin on Sunday.
        QCOMPARE(t->MonthCalendar1->firstDayOfWeek(), Qt::Sunday);
        QCOMPARE(t->dbPlanner->dia(), hoje);
        // Destroying the screen is what stores the period in the ini.
        t.reset();
        // Closing keeps the period.
        QCOMPARE(LerIni(kFenlor, QStringLiteral("Agenda"), QStringLiteral("DataInicial")), titulo.mid(10, 10));
        QCOMPARE(LerIni(kFenlor, QStringLiteral("Agenda"), QStringLiteral("DataFinal")), titulo.right(10));
    }

    // ExibeDias as stored; only 1, 2, 3, 5 and 7 are column counts. The headers name exactly the shown days.
    void colunas_data()
    {
        QTest::addColumn<QString>("gravado");
        QTest::addColumn<int>("dias");
        // With no ExibeDias key, as with "4" or "sete", the planner shows 5 columns.
        QTest::newRow("missing") << QString() << 5;
        QTest::newRow("3") << "3" << 3;
        QTest::newRow("7") << "7" << 7;
        QTest::newRow("4") << "4" << 5;
        QTest::newRow("text") << "sete" << 5;
    }
    void colunas()
    {
        QFETCH(QString, gravado);
        QFETCH(int, dias);
        // An empty value writes nothing, so the key stays absent for the "missing" row.
        if (!gravado.isEmpty())
            GravarIni(kFenlor, QStringLiteral("Agenda"), QStringLiteral("ExibeDias"), gravado);
        auto t = abrir(QDate(2025, 3, 12));
        QVERIFY(t);
        QCOMPARE(t->dbPlanner->dias(), dias);
        QCOMPARE(t->dbPlanner->cabecalhos(), CabecalhosAgenda(QDate(2025, 3, 12), dias));
        // Header 0 is the empty one, so header 1 is the opening day, Wednesday 12/03.
        QCOMPARE(t->dbPlanner->cabecalhos().value(1), QStringLiteral("Qua 12/03"));
        // "7" writes 7, and the next opening shows seven columns.
        QTest::mouseClick(t->Button5, Qt::LeftButton);
        QCOMPARE(t->dbPlanner->dias(), 7);
        // Eight headers: the empty one and seven days.
        QCOMPARE(t->dbPlanner->cabecalhos().size(), 8);
        QCOMPARE(LerIni(kFenlor, QStringLiteral("Agenda"), QStringLiteral("ExibeDias")), QStringLiteral("7"));
        // The new screen reads the ExibeDias value that the click stored.
        t = abrir(QDate(2025, 3, 12));
        QCOMPARE(t->dbPlanner->dias(), 7);
    }

    // Stepping the planner past the loaded period loads the days it now shows.
    void navegacaoAlemDoPeriodo()
    {
        const QVariant cli = m->clienteSalvo(kFb, QStringLiteral("Ana Souza"));
        // One attendance inside March and one on 02/04, which is outside the month that the
        // calendar click loads.
        const int marco = inserir(cli, QDateTime(QDate(2025, 3, 28), QTime(9, 0)), 60, QStringLiteral("Aguardando"));
        const int abril = inserir(cli, QDateTime(QDate(2025, 4, 2), QTime(10, 0)), 60, QStringLiteral("Finalizado"));
        auto t = abrir(QDate(2025, 3, 12));
        QVERIFY(t);
        // Clicking 10/03 in the calendar loads all of March, 01/03 to 31/03.
        t->MonthCalendar1Click(QDate(2025, 3, 10));
        QCOMPARE(t->inicio(), QDate(2025, 3, 1));
        QCOMPARE(t->fim(), QDate(2025, 3, 31));
        QVERIFY(item(*t, marco));
        QVERIFY(!item(*t, abril));
        // With 5 columns each step moves five days: 10, 15, 20, 25 and then 30/03.
        t->dbPlanner->setDias(5);
        for (int i = 0; i < 4; ++i)
            t->dbPlanner->proximo();
        QCOMPARE(t->dbPlanner->dia(), QDate(2025, 3, 30));
        // The days now shown run from 30/03 to 03/04, so the end is extended while the start stays
        // at 01/03.
        QVERIFY(t->fim() >= QDate(2025, 4, 3));
        QCOMPARE(t->inicio(), QDate(2025, 3, 1));
        QVERIFY(item(*t, abril));
        // A non-empty rectangle means the April item is laid out on the grid.
        QVERIFY(!t->dbPlanner->retanguloItem(abril).isEmpty());
        QCOMPARE(t->dbPlanner->cabecalhos(), CabecalhosAgenda(QDate(2025, 3, 30), 5));
        QCOMPARE(t->MonthCalendar1->selectedDate(), QDate(2025, 3, 30));
        // And back before it.
        for (int i = 0; i < 7; ++i)
            t->dbPlanner->anterior();
        // Seven steps of five days back from 30/03 come to 23/02.
        QCOMPARE(t->dbPlanner->dia(), QDate(2025, 2, 23));
        // The days shown, 23/02 to 27/02, must now lie inside the loaded period.
        QVERIFY(t->inicio() <= QDate(2025, 2, 23));
        QVERIFY(t->fim() >= QDate(2025, 2, 27));
    }

    // Double click: the client form opens on the attendances tab with that attendance current; the agenda
    // shows what the form changed when it closes.
    void duploClique()
    {
        const QVariant ana = m->clienteSalvo(kFb, QStringLiteral("Ana Souza"));
        const QVariant bia = m->clienteSalvo(kFb, QStringLiteral("Bia Lima"));
        // Bia has two attendances and Ana has one; the form must land on the 14:00 attendance of
        // the 12th, not merely on the right client.
        inserir(ana, QDateTime(QDate(2025, 3, 12), QTime(8, 0)), 60, QStringLiteral("Aguardando"));
        const int alvo = inserir(bia, QDateTime(QDate(2025, 3, 12), QTime(14, 0)), 60, QStringLiteral("Aguardando"));
        inserir(bia, QDateTime(QDate(2025, 3, 13), QTime(9, 0)), 60, QStringLiteral("Aguardando"));
        auto t = abrir(QDate(2025, 3, 12));
        QVERIFY(t);
        const QRect r = t->dbPlanner->retanguloItem(alvo);
        QVERIFY(!r.isEmpty());
        int aba = -1;
        QVariant atual, cliente;
        // Runs when the form opens. It records the current tab, attendance and client, changes the
        // status in the database behind the form, and closes the form without saving.
        AoAbrir<TTelaCadastro> form([&](TTelaCadastro* d) {
            aba = d->pcCadastro->currentIndex();
            atual = m->fb->tbContato->FieldByName(QStringLiteral("ID")).value();
            cliente = m->fb->tbCliente->FieldByName(QStringLiteral("ID")).value();
            con().Executar(QStringLiteral("UPDATE contato SET SITUACAO = 'Finalizado' WHERE ID = :id"), {{QStringLiteral("id"), alvo}});
            d->reject();
        });
        // The double click is aimed at the centre of the target's rectangle on the grid widget.
        QTest::mouseDClick(t->dbPlanner->grade(), Qt::LeftButton, {}, r.center());
        QCOMPARE(form.vezes, 1);
        // Tab index 2 is the attendances tab.
        QCOMPARE(aba, 2);
        QCOMPARE(atual.toInt(), alvo);
        QCOMPARE(cliente, bia);
        QVERIFY(item(*t, alvo));
        // The agenda has reloaded since the form closed, so the status changed while the form was
        // open now shows.
        QCOMPARE(item(*t, alvo)->situacao, QStringLiteral("Finalizado"));
        // The screen's dataset is left on the clicked attendance.
        QCOMPARE(m->fb->qryCalendario->FieldByName(QStringLiteral("ID_CT")).asInteger(), alvo);
        // Empty grid: nothing opens.
        AoAbrir<TTelaCadastro> nenhum([](TTelaCadastro* d) { d->reject(); });
        // The corner at (5, 5) holds no item.
        QTest::mouseDClick(t->dbPlanner->grade(), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(nenhum.vezes, 0);
    }

    // Shown again, as the tab host brings its page forward: an attendance saved meanwhile elsewhere appears
    // without "Atualizar", on the same period, and the main window's badge is recounted with the agenda.
    void reexibidaAtualiza()
    {
        const QVariant ana = m->clienteSalvo(kFb, QStringLiteral("Ana Souza"));
        inserir(ana, QDateTime(QDate(2025, 3, 12), QTime(8, 0)), 60, QStringLiteral("Aguardando"));
        navegacao = std::make_unique<NavegacaoTelas>(m->fb.get());
        int indicadores = 0;
        // Counts each recount of the main window's badges.
        navegacao->indicadores = [&indicadores] { ++indicadores; };
        TTDI tdi(nullptr, {}, navegacao->contexto());
        tdi.resize(1280, 800);
        tdi.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tdi));
        const ClasseFormulario agenda = ClasseDe<TTelaAgenda>();
        // A second form class that builds a plain widget, used only to move the agenda to the
        // back.
        const ClasseFormulario outra{QStringLiteral("Outra"), [](const ContextoTela&, QWidget* pai) -> QWidget* { return new QWidget(pai); }};
        tdi.MostrarFormulario(agenda, false, {{QStringLiteral("hoje"), QDate(2025, 3, 12)}});
        auto* t = qobject_cast<TTelaAgenda*>(tdi.FormularioAtual());
        QVERIFY(t);
        QCOMPARE(t->itens().size(), 1);
        // Showing the other form hides the agenda without closing it.
        tdi.MostrarFormulario(outra);
        QVERIFY(!t->isVisible());
        // This row is saved while the agenda is hidden, and nothing is recounted yet.
        const int novo = inserir(ana, QDateTime(QDate(2025, 3, 12), QTime(14, 0)), 60, QStringLiteral("Aguardando"));
        QCOMPARE(indicadores, 0);
        tdi.MostrarFormulario(agenda);
        // Showing the agenda again brings back the same instance and does not create a new one.
        QCOMPARE(tdi.FormularioAtual(), t);
        QVERIFY(item(*t, novo));
        QCOMPARE(t->itens().size(), 2);
        QCOMPARE(t->lbQtdRegistros->text(), QStringLiteral("Qtd. Registros: 2"));
        // The period is still the one opened around 12/03: 12/02 to 12/05.
        QCOMPARE(t->dbPlanner->titulo(), QStringLiteral("Período:  12/02/2025 - 12/05/2025"));
        QVERIFY(indicadores > 0);
        // The reload must not raise any message.
        QVERIFY2(m->msgs.mensagens.isEmpty(), qPrintable(TodasMensagens(m->msgs)));
    }

    // "Alterar Período" on days without attendances: the message, an empty planner; printing then refuses.
    void periodoVazio()
    {
        const QVariant ana = m->clienteSalvo(kFb, QStringLiteral("Ana Souza"));
        inserir(ana, QDateTime(QDate(2025, 3, 12), QTime(8, 0)), 60, QStringLiteral("Aguardando"));
        auto t = abrir(QDate(2025, 3, 12));
        QVERIFY(t);
        QCOMPARE(t->itens().size(), 1);
        // Types a January 2030 period into the dialog and confirms it with Visualizar.
        AoAbrir<TTelaPeriodo> periodo([](TTelaPeriodo* d) {
            d->DateEditInicio->setText(QStringLiteral("01/01/2030"));
            d->DateEditFim->setText(QStringLiteral("31/01/2030"));
            d->botaoVisualizarClick();
        });
        t->bbAlterarClick();
        QCOMPARE(periodo.vezes, 1);
        QCOMPARE(t->inicio(), QDate(2030, 1, 1));
        QCOMPARE(t->dbPlanner->titulo(), QStringLiteral("Período:  01/01/2030 - 31/01/2030"));
        QCOMPARE(m->msgs.textos(QStringLiteral("informacao")),
                 QStringList{QStringLiteral("Não existem registros de aulas para o filtro especificado!")});
        QVERIFY(t->itens().isEmpty());
        // With no rows found, the calendar dataset is left closed.
        QVERIFY(!m->fb->qryCalendario->Active());
        // Cleared so that only the printing message is checked next.
        m->msgs.limpar();
        t->botaoImprimirClick();
        QCOMPARE(m->msgs.textos(QStringLiteral("informacao")), QStringList{QStringLiteral("Não existem registros para impressão!")});
        // A cancelled dialog leaves the agenda as it was.
        AoAbrir<TTelaPeriodo> cancela([](TTelaPeriodo* d) { d->botaoCancelarClick(); });
        t->bbAlterarClick();
        // The start stays at 01/01/2030.
        QCOMPARE(t->inicio(), QDate(2030, 1, 1));
    }

    // Four statuses and a zero-length attendance: each drawn in its colour; the picture goes to the build
    // folder.
    void coresNaTela()
    {
        const QVariant ana = m->clienteSalvo(kFb, QStringLiteral("Ana Souza"));
        const QVariant bia = m->clienteSalvo(kFb, QStringLiteral("Bia Lima"));
        struct Caso { int dia, hora, minutos; const char* situacao; };
        // Day, hour, length in minutes and status. Both cases on the 14th start at 15:00: a
        // zero-length "Aguardando" and a one-hour "Processando", so they overlap. Odd hours go to
        // Ana and even hours to Bia.
        const Caso casos[] = {{10, 8, 90, "Aguardando"}, {11, 9, 60, "Cancelado"}, {12, 10, 60, "Finalizado"},
                              {13, 11, 60, "Aprovado"}, {14, 15, 0, "Aguardando"}, {14, 15, 60, "Processando"}};
        QMap<int, QString> ids;
        for (const Caso& c : casos)
            ids[inserir(c.hora % 2 ? ana : bia, QDateTime(QDate(2025, 3, c.dia), QTime(c.hora, 0)), c.minutos,
                        QString::fromLatin1(c.situacao), QStringLiteral("Aula"), QStringLiteral("Conteúdo, revisão"))] = QString::fromLatin1(c.situacao);
        auto t = abrir(QDate(2025, 3, 10));
        QVERIFY(t);
        t->ButtonClick(5);
        // The grid widget is rendered to an image, so colours are read from what was actually
        // drawn.
        const QImage img = t->dbPlanner->grade()->grab().toImage();
        for (auto i = ids.cbegin(); i != ids.cend(); ++i) {
            const QRect r = t->dbPlanner->retanguloItem(i.key());
            QVERIFY2(r.height() >= 20, qPrintable(i.value()));   // the zero-length one too
            // The sample is taken 3 pixels in from the rectangle's bottom-right corner and must
            // match the status colour exactly.
            const QColor visto = img.pixelColor(r.right() - 3, r.bottom() - 3);
            QCOMPARE(visto.rgb(), CorSituacao(i.value()).rgb());
        }
        const ItemAgenda* curto = nullptr;
        for (const ItemAgenda& it : t->itens())
            if (it.inicio == QDateTime(QDate(2025, 3, 14), QTime(15, 0)) && it.situacao == QLatin1String("Aguardando"))
                curto = &it;
        QVERIFY(curto);
        // The zero-length row is drawn with a length of 30 minutes, as the unit test expects of
        // the item.
        QCOMPARE(curto->inicio.secsTo(curto->fim), 30 * 60);
        // The picture is saved one folder above the test binary.
        const QString arquivo = QCoreApplication::applicationDirPath() + QStringLiteral("/../agenda_tela.png");
        QVERIFY(t->grab().save(arquivo));
        QCOMPARE(t->lbQtdRegistros->text(), QStringLiteral("Qtd. Registros: 6"));
    }

    // "Imprimir" > " Impressão Direta": the printer dialog, then the planner printed on the printer and with
    // the copies chosen there (no preview); " Arquivo HTML": the save dialog in the program folder with today's
    // name, the file, and the question.
    void imprimir()
    {
        // The client's name is markup: the PDF must print it literally and the HTML file must
        // escape it.
        const QVariant ana = m->clienteSalvo(kFb, QStringLiteral("<b>Ana & Cia</b>"));
        inserir(ana, QDateTime(QDate(2025, 3, 12), QTime(8, 0)), 60, QStringLiteral("Aguardando"));
        auto t = abrir(QDate(2025, 3, 12));
        QVERIFY(t);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("agenda.pdf"));
        bool visualizou = false;
        // The preview hook is replaced so that any preview is recorded; the previous hook is
        // returned here and put back after the printing block.
        const Visualizador anterior = DefinirVisualizador([&](DocumentoImpresso&) { visualizou = true; });
        QString documento;
        {
            // Checks the dialog title and takes option 1, which is direct printing.
            AoAbrir<TTelaImprimir> escolha([](TTelaImprimir* d) {
                QCOMPARE(d->lbTitulo->text(), QStringLiteral("Agenda"));
                d->rbOpcao1->setChecked(true);
                d->bbVisualizarClick();
            });
            // The user's choice: a printer that writes a file, two copies.
            AoAbrir<QPrintDialog> impressora([&](QPrintDialog* d) {
                // The document name is read before the printer is redirected to a PDF file.
                documento = d->printer()->docName();
                d->printer()->setOutputFormat(QPrinter::PdfFormat);
                d->printer()->setOutputFileName(pdf);
                d->printer()->setCopyCount(2);
                d->done(QDialog::Accepted);
            });
            // Each of the two dialogs must open exactly once.
            t->botaoImprimirClick();
            QCOMPARE(escolha.vezes, 1);
            QCOMPARE(impressora.vezes, 1);
        }
        DefinirVisualizador(anterior);
        QVERIFY(!visualizou);
        QCOMPARE(documento, QStringLiteral("Agenda de Atendimentos"));
        const QString texto = TextoPdf(pdf);
        QVERIFY2(texto.contains(QStringLiteral("<b>Ana & Cia</b>")), qPrintable(texto));
        // Two copies put the name and the footer into the PDF text twice each.
        QCOMPARE(texto.count(QStringLiteral("<b>Ana & Cia</b>")), 2);
        QCOMPARE(texto.count(QStringLiteral("Emitido via software:")), 2);

        const QString html = dir.filePath(QStringLiteral("saida.html"));
        QString proposto, pasta;
        // Option 2 is the HTML file.
        AoAbrir<TTelaImprimir> escolha([](TTelaImprimir* d) {
            d->rbOpcao2->setChecked(true);
            d->bbVisualizarClick();
        });
        // Records the file name and folder the dialog proposes, then picks the test's own path.
        AoAbrir<QFileDialog> salvar([&](QFileDialog* d) {
            proposto = d->selectedFiles().value(0);
            pasta = d->directory().absolutePath();
            EscolherArquivo(*d, html);
            QMetaObject::invokeMethod(d, "accept");   // protected in QFileDialog, a slot of QDialog
        });
        m->msgs.limpar();
        t->botaoImprimirClick();
        QCOMPARE(salvar.vezes, 1);
        // Today's name, built from the opening day 12/03/2025.
        QCOMPARE(QFileInfo(proposto).fileName(), QStringLiteral("agenda_12032025.html"));
        // The proposed folder is the program folder of the test store.
        QCOMPARE(QDir(pasta).canonicalPath(), QDir(m->pasta.caminho()).canonicalPath());
        QVERIFY(QFile::exists(html));
        QCOMPARE(m->msgs.textos(QStringLiteral("pergunta")), QStringList{QStringLiteral("Deseja abrir o arquivo HTML?")});
        QFile f(html);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The name is stored with its tags and ampersand escaped.
        QVERIFY(f.readAll().contains("&lt;b&gt;Ana &amp; Cia&lt;/b&gt;"));
    }
};

// Builds the application, which the tests run under the offscreen platform, and runs each private
// slot in turn.
QTEST_MAIN(TstAgendaGui)
#include "tst_agenda_gui.moc"
