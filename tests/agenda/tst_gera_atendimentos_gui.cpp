// "Geração Automática" as a user meets it: the current month on opening, "Qtd.:" following the dates and the
// weekday boxes, the checks with the focus on the field named, the "Horário" pick proposing the end, the
// series written with "Gerar atendimentos" disabled while it runs and after, and the way in from the client
// form's "Próx.Atend" (refused while the client is being edited; the attendance grid shows the new rows).
#include "DigitacaoTeste.h"
#include "LojasTeste.h"
#include "Verificacoes.h"
#include "agenda/ui/TTelaGeraAtendimentos.h"
#include "app/ui/TabelaTelas.h"
#include "clients/Cadastro.h"
#include "clients/ui/TTelaCadastro.h"
#include "common/Inifile.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

namespace {
// Fixed day handed to the dialog through the clock function in tela(), so the dialog opens on June
// 2026 whatever the machine's date; it is also the "today" the ten-year check measures from.
const QDate kHoje(2026, 6, 15);
} // namespace

// init builds a new Lojas for each test slot and cleanup drops it, so no test sees rows or
// settings written by another through m.
class TstGeraAtendimentosGui : public QObject {
    Q_OBJECT
    std::unique_ptr<Lojas> m;

    // Dereferences m->fb, so it is valid only between init and cleanup.
    TdmCliente& dm() { return *m->fb; }
    QVariant clienteAtual(const QString& nome = QStringLiteral("Ana Souza"))
    {
        // Saves the client in the kFb store and opens its record with AbrirDadosCadastro, so the
        // dialog built next shows this client; the key is returned for linhas.
        const QVariant id = m->clienteSalvo(kFb, nome);
        AbrirDadosCadastro(dm(), id);
        return id;
    }
    int linhas(const QVariant& id)
    {
        // Counts the contato rows of one client, which are the attendances the dialog writes; a
        // refused check must leave this at 0.
        return dm().zcFirebird->ValorUnico(QStringLiteral("SELECT COUNT(*) FROM contato WHERE idcliente = :id"), {{QStringLiteral("id"), id}}).toInt();
    }
    std::unique_ptr<TTelaGeraAtendimentos> tela()
    {
        // The third argument is the dialog's source of "today"; returning kHoje fixes the opening
        // month. The window is shown so focus checks and mouse clicks act on a visible window.
        auto t = std::make_unique<TTelaGeraAtendimentos>(dm(), nullptr, [] { return kHoje; });
        t->show();
        return t;
    }
    // Types the four fields as text and ticks the given cbDia indexes, where 1 is " Seg" and 7 is
    // " Dom"; boxes not listed are left as they were, not cleared.
    static void preencher(TTelaGeraAtendimentos& t, const char* ini, const char* fim, const char* hi, const char* hf, std::initializer_list<int> dias)
    {
        t.deInicial->setText(s(ini));
        t.deFinal->setText(s(fim));
        t.eteHoraInicio->setText(s(hi));
        t.eteHoraFim->setText(s(hf));
        for (int d : dias)
            t.cbDia[d]->setChecked(true);
    }

private Q_SLOTS:
    void init()
    {
        m = std::make_unique<Lojas>();
        // Both stores must have opened; otherwise the collected messages are reported.
        VERIFICAR_INICIO(m->okFb && m->okSq, m->msgs);
    }
    void cleanup() { m.reset(); }

    void abreNoMesAtual()
    {
        clienteAtual(QStringLiteral("Bia Lima"));
        auto t = tela();
        QCOMPARE(t->windowTitle(), s("Geração Automática"));
        QCOMPARE(t->edtCliente->text(), s("Bia Lima"));
        QCOMPARE(t->deInicial->text(), s("01/06/2026"));
        // June has 30 days, so the month of kHoje runs from the 1st to the 30th.
        QCOMPARE(t->deFinal->text(), s("30/06/2026"));
        for (int d = 1; d <= 7; ++d)
            QVERIFY(!t->cbDia[d]->isChecked());
        QCOMPARE(t->cbDia[1]->text(), s(" Seg"));
        QCOMPARE(t->cbDia[6]->text(), s(" Sáb"));
        QCOMPARE(t->cbDia[7]->text(), s(" Dom"));
        // No weekday box is ticked yet, so the count is 0 even with both dates filled.
        QCOMPARE(t->lbQtd->text(), s("0"));
    }

    // "Qtd.:" follows the boxes as well as the dates.
    void qtdSegueDatasEDias()
    {
        clienteAtual();
        auto t = tela();
        t->deInicial->setText(s("01/03/2025"));
        t->deFinal->setText(s("31/03/2025"));
        // March 2025 starts on a Saturday: Mondays 3, 10, 17, 24, 31 give 5; Wednesdays 5, 12, 19,
        // 26 add 4 for 9; up to the 15th only 3, 10, 5, 12 remain, giving 4; dropping Monday
        // leaves 2; a blank end date gives 0.
        QCOMPARE(t->lbQtd->text(), s("0"));
        t->cbDia[1]->setChecked(true);
        QCOMPARE(t->lbQtd->text(), s("5"));
        t->cbDia[3]->setChecked(true);
        QCOMPARE(t->lbQtd->text(), s("9"));
        t->deFinal->setText(s("15/03/2025"));
        QCOMPARE(t->lbQtd->text(), s("4"));
        t->cbDia[1]->setChecked(false);
        QCOMPARE(t->lbQtd->text(), s("2"));
        t->deFinal->clear();
        QCOMPARE(t->lbQtd->text(), s("0"));
    }

    // Each row breaks a single condition and names the widget that must take the focus; in every
    // row except the last, the other fields hold valid values. The eleven-year row counts back
    // from kHoje, not from the dates typed.
    void verificacoesComFoco_data()
    {
        QTest::addColumn<QString>("ini");
        QTest::addColumn<QString>("fim");
        QTest::addColumn<QString>("hi");
        QTest::addColumn<QString>("hf");
        QTest::addColumn<bool>("comDia");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("foco");
        QTest::newRow("sem data inicial") << QString() << s("31/03/2025") << s("08:00") << s("09:00") << true << s("Data inicial inválida!") << s("deInicial");
        QTest::newRow("início vazio") << s("01/03/2025") << s("31/03/2025") << QString() << s("09:00") << true << s("Hora inicial inválida!") << s("eteHoraInicio");
        QTest::newRow("término 25:00") << s("01/03/2025") << s("31/03/2025") << s("08:00") << s("25:00") << true << s("Hora final inválida!") << s("eteHoraFim");
        QTest::newRow("14:00 a 13:30") << s("01/03/2025") << s("31/03/2025") << s("14:00") << s("13:30") << true
                                       << s("Hora final MENOR que a hora inicial!") << s("eteHoraFim");
        QTest::newRow("final antes da inicial") << s("31/03/2025") << s("01/03/2025") << s("08:00") << s("09:00") << true
                                                << s("Data final MENOR que data inicial.\rVerifique e corrija a data!") << s("deFinal");
        QTest::newRow("início 11 anos atrás") << s("01/01/2015") << s("31/03/2025") << s("08:00") << s("09:00") << true
                                             << s("A Data Inicial é mais de 10 anos MENOR que a Data Atual!") << s("deInicial");
        QTest::newRow("nenhum dia") << s("01/03/2025") << s("31/03/2025") << s("08:00") << s("09:00") << false
                                    << s("Selecione os dias da semana para o atendimento!") << s("cbSeg");
    }
    void verificacoesComFoco()
    {
        QFETCH(QString, ini);
        QFETCH(QString, fim);
        QFETCH(QString, hi);
        QFETCH(QString, hf);
        QFETCH(bool, comDia);
        QFETCH(QString, mensagem);
        QFETCH(QString, foco);
        const QVariant id = clienteAtual();
        auto t = tela();
        t->deInicial->setText(ini);
        t->deFinal->setText(fim);
        t->eteHoraInicio->setText(hi);
        t->eteHoraFim->setText(hf);
        // Ticks or clears only the fifth weekday box; the "nenhum dia" row clears it, so no box is
        // ticked and the focus must go to cbSeg, the first box.
        t->cbDia[5]->setChecked(comDia);
        // Earlier messages are cleared so that exactly one error, the one from this click, is
        // compared.
        m->msgs.limpar();
        QTest::mouseClick(t->bbGerarAtd, Qt::LeftButton);
        QCOMPARE(m->msgs.textos(QStringLiteral("erro")), QStringList{mensagem});
        QVERIFY(t->focusWidget());
        QCOMPARE(t->focusWidget()->objectName(), foco);
        // A refused check leaves the button enabled, so the user can correct the field and try
        // again.
        QVERIFY(t->bbGerarAtd->isEnabled());
        QCOMPARE(linhas(id), 0);
    }

    // The start pick proposes the end from prazoAtende, no later than 23:59; the end pick sets only the end.
    void escolhaDeHorario_data()
    {
        QTest::addColumn<QString>("prazo");
        QTest::addColumn<QString>("inicio");
        QTest::addColumn<QString>("fim");
        // The proposed end is the start plus prazoAtende minutes: 08:00 + 50 gives 08:50; with no
        // setting 60 minutes are used; 22:00 + 180 would pass midnight, so it is held at 23:59.
        QTest::newRow("08:00 com 50 min") << s("50") << s("08:00") << s("08:50");
        QTest::newRow("sem prazo: 60 min") << QString() << s("10:30") << s("11:30");
        QTest::newRow("22:00 com 180 min para em 23:59") << s("180") << s("22:00") << s("23:59");
    }
    void escolhaDeHorario()
    {
        QFETCH(QString, prazo);
        QFETCH(QString, inicio);
        QFETCH(QString, fim);
        if (!prazo.isEmpty())
            GravarIni(QStringLiteral("fenlor"), QStringLiteral("Config"), QStringLiteral("prazoAtende"), prazo);
        clienteAtual();
        auto t = tela();
        QString resposta = inicio;
        // The picker is replaced by a lambda that captures resposta by reference, so each later
        // click returns whatever resposta holds at that moment.
        t->escolherHorario = [&] { return resposta; };
        QTest::mouseClick(t->sbHoraInicio, Qt::LeftButton);
        QCOMPARE(t->eteHoraInicio->text(), inicio);
        QCOMPARE(t->eteHoraFim->text(), fim);
        resposta = s("22:00");
        // Picking the end changes only the end; the start keeps the first pick.
        QTest::mouseClick(t->sbHoraFim, Qt::LeftButton);
        QCOMPARE(t->eteHoraInicio->text(), inicio);
        QCOMPARE(t->eteHoraFim->text(), s("22:00"));
        resposta.clear();   // cancelled: nothing changes
        QTest::mouseClick(t->sbHoraInicio, Qt::LeftButton);
        QCOMPARE(t->eteHoraInicio->text(), inicio);
    }

    // Both dates and both times take typing as users type; a refused value stays marked and the check names it.
    void digitacao_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("mensagem");   // the check's words for a refused value
        QTest::newRow("Data inicial") << "deInicial" << s("Data inicial inválida!");
        // The expected message depends on the field. A refused end date is reported with the
        // reversed-dates words, not with an "invalid" text.
        QTest::newRow("Data final") << "deFinal" << s("Data final MENOR que data inicial.\rVerifique e corrija a data!");
        QTest::newRow("Início") << "eteHoraInicio" << s("Hora inicial inválida!");
        QTest::newRow("Término") << "eteHoraFim" << s("Hora final inválida!");
    }
    void digitacao()
    {
        QFETCH(QString, campo);
        QFETCH(QString, mensagem);
        const QVariant id = clienteAtual();
        auto t = tela();
        auto* c = t->findChild<CampoDigitado*>(campo);
        QVERIFY(c);
        // DigitarCasos types its cases into the field and returns a description for each case that
        // failed; an empty list passes.
        const QStringList falhas = DigitarCasos(c);
        QVERIFY2(falhas.isEmpty(), qPrintable(falhas.join(QLatin1Char('\n'))));
        // A refused value is never read as another: the series is not written.
        preencher(*t, "01/03/2025", "31/03/2025", "08:00", "09:00", {1});
        c->clear();
        // "3102" reads as day 31 of month 02 or as 31:02, and neither is valid, so the field must
        // refuse it.
        QTest::keyClicks(c, QStringLiteral("3102"));
        m->msgs.limpar();
        // The slot is called directly rather than through a click, yet the result must match the
        // clicked path: one error, the focus back on the refused field, no rows.
        t->bbGerarAtdClick();
        QCOMPARE(m->msgs.textos(QStringLiteral("erro")), QStringList{mensagem});
        QCOMPARE(t->focusWidget(), c);
        QCOMPARE(linhas(id), 0);
    }

    // A typed start moves the end by prazoAtende, as a picked one does; an end set by hand stays.
    void terminoSegueInicioDigitado()
    {
        // With prazoAtende at 50, a typed 08:00 moves the end to 08:50 and a typed 9:30 moves it
        // to 10:20.
        GravarIni(QStringLiteral("fenlor"), QStringLiteral("Config"), QStringLiteral("prazoAtende"), QStringLiteral("50"));
        clienteAtual();
        auto t = tela();
        QTest::keyClicks(t->eteHoraInicio, QStringLiteral("0800"));
        QCOMPARE(t->eteHoraFim->text(), s("08:50"));
        t->eteHoraInicio->clear();
        QTest::keyClicks(t->eteHoraInicio, QStringLiteral("9:30"));
        QCOMPARE(t->eteHoraFim->text(), s("10:20"));
        t->eteHoraFim->clear();
        QTest::keyClicks(t->eteHoraFim, QStringLiteral("1200"));
        t->eteHoraInicio->clear();
        QTest::keyClicks(t->eteHoraInicio, QStringLiteral("1000"));
        // Once the end has been typed by hand (12:00), later starts typed or picked no longer move
        // it.
        QCOMPARE(t->eteHoraFim->text(), s("12:00"));
        QString resposta = s("11:00");
        t->escolherHorario = [&] { return resposta; };
        QTest::mouseClick(t->sbHoraInicio, Qt::LeftButton);
        QCOMPARE(t->eteHoraInicio->text(), s("11:00"));
        QCOMPARE(t->eteHoraFim->text(), s("12:00"));
    }

    // "Gerar atendimentos": disabled while the rows go in and afterwards; the focus on "Fechar"; no message.
    void gera()
    {
        const QVariant id = clienteAtual();
        auto t = tela();
        preencher(*t, "01/03/2025", "31/03/2025", "08:00", "08:50", {1, 3});
        int avancos = 0;
        bool habilitadoDurante = false;
        // Counts each nonzero progress value and records whether either button was enabled at any
        // of them; the value 0 is excluded because it is not a row being written.
        connect(t->pbProgresso, &QProgressBar::valueChanged, this, [&](int v) {
            if (v > 0) {
                ++avancos;
                habilitadoDurante = habilitadoDurante || t->bbGerarAtd->isEnabled() || t->bbCancelar->isEnabled();
            }
        });
        m->msgs.limpar();
        QTest::mouseClick(t->bbGerarAtd, Qt::LeftButton);
        QVERIFY2(m->msgs.mensagens.isEmpty(), qPrintable(TodasMensagens(m->msgs)));
        // Mondays and Wednesdays of March 2025 give 5 + 4 = 9 rows, one progress step each.
        QCOMPARE(linhas(id), 9);
        QCOMPARE(t->lbQtd->text(), s("9"));
        QCOMPARE(t->pbProgresso->maximum(), 9);
        QCOMPARE(t->pbProgresso->value(), 9);
        QCOMPARE(avancos, 9);
        QVERIFY(!habilitadoDurante);
        QVERIFY(!t->bbGerarAtd->isEnabled());
        QVERIFY(t->bbCancelar->isEnabled());
        // After the series is written, only the close button is enabled and it holds the focus.
        QCOMPARE(t->focusWidget(), t->bbCancelar);
        QTest::mouseClick(t->bbCancelar, Qt::LeftButton);
        QVERIFY(!t->isVisible());
        QCOMPARE(linhas(id), 9);   // closing keeps what was written
    }

    // From the client form: refused while the client is being edited; otherwise the dialog, and the grid
    // shows the new rows when it closes.
    void pelaFichaDoCliente()
    {
        // Besides the client, one attendance is saved, so the grid starts with a row and the final
        // count is 1 + 5.
        const int id = m->clienteSalvo(kFb, QStringLiteral("Caio Prado")).toInt();
        m->atendimentoSalvo(kFb);
        dm().tbCliente->Close();
        NavegacaoTelas navegacao(m->fb.get(), m->sq.get());
        TTelaCadastro f(navegacao.contexto({{QStringLiteral("idCliente"), id}}), nullptr);
        f.show();
        QVERIFY(f.agbProxAtend->isEnabled());
        const int antes = f.rdgAtendimentos->model()->rowCount();

        // The client form is moved to its third tab so that the refusal can be seen sending it
        // back to the first tab.
        f.pcCadastro->setCurrentIndex(2);
        // Putting the client into edit mode makes the button refuse with a warning instead of
        // opening the dialog.
        dm().tbCliente->Edit();
        m->msgs.limpar();
        QTest::mouseClick(f.agbProxAtend, Qt::LeftButton);
        QCOMPARE(m->msgs.textos(QStringLiteral("aviso")), QStringList{s("Confirme ou cancele as alterações antes de gerar os atendimentos!")});
        QCOMPARE(f.pcCadastro->currentIndex(), 0);
        QCOMPARE(f.focusWidget(), f.bbConfirmaCad[0]);
        dm().tbCliente->Cancel();

        f.pcCadastro->setCurrentIndex(2);
        QPointer<TTelaGeraAtendimentos> aberta;
        QString cliente;
        // The click below does not return while the dialog is modal. This zero-delay timer runs
        // inside that modal loop, finds the dialog as the active modal widget and drives it there;
        // if no such dialog is found, aberta stays null and cliente stays empty.
        QTimer::singleShot(0, this, [&] {
            auto* g = qobject_cast<TTelaGeraAtendimentos*>(QApplication::activeModalWidget());
            aberta = g;
            if (!g)
                return;
            cliente = g->edtCliente->text();
            // Only Saturdays are ticked: 1, 8, 15, 22 and 29 March 2025, so 5 rows are written.
            preencher(*g, "01/03/2025", "31/03/2025", "09:00", "10:00", {6});
            QTest::mouseClick(g->bbGerarAtd, Qt::LeftButton);
            // Closing ends the modal loop, which lets the outer click return.
            QTest::mouseClick(g->bbCancelar, Qt::LeftButton);
        });
        m->msgs.limpar();
        QTest::mouseClick(f.agbProxAtend, Qt::LeftButton);
        QVERIFY2(m->msgs.mensagens.isEmpty(), qPrintable(TodasMensagens(m->msgs)));
        QCOMPARE(cliente, s("Caio Prado"));
        // QPointer turns null when the dialog is deleted, so the assertion shows that the form
        // does not keep it alive.
        QVERIFY(aberta.isNull());   // released when it closed
        QCOMPARE(linhas(id), 1 + 5);
        // The grid is compared after the dialog closes; it must show the 5 new rows without being
        // reopened.
        QCOMPARE(f.rdgAtendimentos->model()->rowCount(), antes + 5);
    }
};

QTEST_MAIN(TstGeraAtendimentosGui)
#include "tst_gera_atendimentos_gui.moc"
