// The contract screens as the user meets them: the template screen with its settings read and written,
// its buttons through a template and its clauses, pasted typography turned to Latin-1 and an emoji refused
// by name, the closing text's editor, the refusal to close with pending edits; the way in from the client
// form; and the emission dialog with its remembered values, the "|" that cannot be typed, "Data inválida",
// the preview it opens and the values kept when it closes.
#include "LojasTeste.h"
#include "Verificacoes.h"
#include "app/ui/TabelaTelas.h"
#include "clients/Cadastro.h"
#include "clients/ui/TTelaCadastro.h"
#include "common/ui/TTelaMemo.h"
#include "common/FuncoesTexto.h"
#include "common/Inifile.h"
#include "contracts/ui/TTelaContrato.h"
#include "contracts/ui/TTelaEmiteContrato.h"
#include "common/ui/Visualizacao.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

namespace {
// Section of the kFenlor settings file that holds every contract setting checked here; ini reads
// one key from it, so each check sees what the screen last wrote.
const QString kSecao = QStringLiteral("Contrato");
QString ini(const char* chave) { return LerIni(kFenlor, kSecao, QLatin1String(chave)); }

// Pastes through the system clipboard so the widget's own paste handling runs, as Ctrl+V would.
// The text is appended at the end of a QLineEdit or QPlainTextEdit, and any other widget gets
// nothing. The clipboard is global, so each call replaces what the previous one left there.
void colar(QWidget* w, const QString& texto)
{
    QGuiApplication::clipboard()->setText(texto);
    w->setFocus();
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        // Moving to the end without marking (false) keeps the paste from replacing a selection, so
        // the field's old text stays in front of the pasted one.
        e->end(false);
        e->paste();
    } else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) {
        p->moveCursor(QTextCursor::End);
        p->paste();
    }
    // A refusal's warning comes once the edit is undone.
    QCoreApplication::processEvents();
}

// Typing as the keyboard does, accented letters included.
void digitar(QWidget* w, const QString& texto)
{
    // Each character goes as its own key event carrying only its text under Qt::Key_unknown, so
    // the field gets it as one typed keystroke. A character the field refuses is dropped alone, as
    // "a|b" becoming "ab" shows. Events are processed once, after the last character.
    for (QChar c : texto)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    QCoreApplication::processEvents();
}
} // namespace

// init builds m and saves a client before every test, and cleanup destroys m after it, so each
// test starts from stores and a client of its own.
class TstContratosGui : public QObject {
    Q_OBJECT
    std::unique_ptr<Lojas> m;
    // Id of the client saved in init; modelo writes its AVATARFILE and the emission tests read
    // that column back.
    QVariant idCliente;

    TdmCliente& dm() { return *m->fb; }
    Conexao& con() { return *m->fb->zcFirebird; }
    // The screen context holds both stores and optional arguments, such as the client id the
    // client form is opened with.
    ContextoTela ctx(const QVariantMap& args = {}) { return {m->fb.get(), m->sq.get(), args}; }
    QVariant valor(const QString& sql, const Parametros& p = {}) { return con().ValorUnico(sql, p); }

    // Shows the template screen on the shared stores and waits until it is on screen, so focus,
    // typing and clicks reach its widgets. A window that never appears only warns, and the checks
    // that follow then fail on their own.
    std::unique_ptr<TTelaContrato> tela()
    {
        auto t = std::make_unique<TTelaContrato>(ctx());
        t->show();
        if (!QTest::qWaitForWindowExposed(t.get()))
            qWarning("the template window was not exposed");
        return t;
    }
    // Inserts one template with ID 1 and title "Modelo" and sets the client's AVATARFILE to the
    // given text. The client data is reopened after the update so the emission dialog reads the
    // new AVATARFILE, not the one loaded in init.
    void modelo(const QString& avatar = {})
    {
        con().Executar(QStringLiteral("INSERT INTO CONTRATO (ID, TITULO, TEXTOABERTURA) VALUES (1, 'Modelo', 'Abertura')"));
        con().Executar(QStringLiteral("UPDATE CLIENTE SET AVATARFILE = :A WHERE ID = :ID"), {{"A", avatar}, {"ID", idCliente}});
        dm().tbContrato->Refresh();
        AbrirDadosCadastro(dm(), idCliente);
    }

private Q_SLOTS:
    void init()
    {
        m = std::make_unique<Lojas>();
        // Both stores must have opened; the collected messages go with the failure.
        VERIFICAR_INICIO(m->okFb && m->okSq, m->msgs);
        idCliente = m->clienteSalvo(kFb, QStringLiteral("Ana Souza"));
        AbrirDadosCadastro(dm(), idCliente);
        GravarIni(kFenlor, QStringLiteral("Config"), QStringLiteral("AvisoNovoCliente"), QStringLiteral("1"));
    }
    void cleanup()
    {
        // Clears the preview hook that visualizar installs, whose lambda captures that test's
        // locals by reference and must not run after they are gone.
        DefinirVisualizador({});
        m.reset();
    }

    // Both screen ids must resolve to modal entries whose factory builds the named class, and both
    // windows carry the same title, "Contratos"; QVERIFY2 names the id that is missing.
    void registradas()
    {
        for (const auto& [id, classe] : {std::pair{"contratos", "TTelaContrato"}, std::pair{"emitecontrato", "TTelaEmiteContrato"}}) {
            const EntradaTela* e = TabelaTelas::instancia().entrada(QLatin1String(id));
            QVERIFY2(e, id);
            QCOMPARE(e->tipo, TipoEntrada::Modal);
            std::unique_ptr<QWidget> w(e->classe.criar(ctx(), nullptr));
            QCOMPARE(QString::fromLatin1(w->metaObject()->className()), QLatin1String(classe));
            QCOMPARE(w->windowTitle(), QStringLiteral("Contratos"));
        }
    }

    // The settings as the screen shows them, and what closing leaves in the file.
    void configuracao_data()
    {
        QTest::addColumn<QString>("contratante");   // as stored ("" missing)
        QTest::addColumn<QString>("testemunha");
        QTest::addColumn<QString>("fonte");
        QTest::addColumn<QString>("clicar");        // "", "nome", "contratante", "testemunha"
        QTest::addColumn<int>("fonteTela");
        QTest::addColumn<QString>("contratanteDepois");
        QTest::addColumn<QString>("testemunhaDepois");
        // Worked rows: with nothing stored the font shows 8, neither radio button is checked, and
        // closing writes "" and "0". A stored font of "abc" or "30" shows 8, while "10" and "12"
        // show as stored.
        QTest::newRow("nothing stored, nothing chosen") << "" << "" << "" << "" << 8 << "" << "0";
        QTest::newRow("term stored") << "1" << "1" << "10" << "" << 10 << "1" << "1";
        QTest::newRow("name stored, term chosen") << "0" << "0" << "abc" << "contratante" << 8 << "1" << "0";
        QTest::newRow("name chosen, witnesses off") << "" << "0" << "12" << "nome" << 12 << "0" << "0";
        QTest::newRow("witness box ticked") << "1" << "0" << "30" << "testemunha" << 8 << "1" << "1";
    }
    void configuracao()
    {
        QFETCH(QString, contratante);
        QFETCH(QString, testemunha);
        QFETCH(QString, fonte);
        QFETCH(QString, clicar);
        QFETCH(int, fonteTela);
        QFETCH(QString, contratanteDepois);
        QFETCH(QString, testemunhaDepois);
        // Only non-empty values are written, so an empty column leaves its key absent and the
        // screen shows its default.
        for (const auto& [chave, v] : {std::pair{"ImprimirContratante", contratante}, std::pair{"ImprimirTestemunha", testemunha},
                                       std::pair{"TamanhoFonte", fonte}})
            if (!v.isEmpty())
                GravarIni(kFenlor, kSecao, QLatin1String(chave), v);
        auto t = tela();
        QCOMPARE(t->rbImpContratante->isChecked(), contratante == QLatin1String("1"));
        QCOMPARE(t->rbImpNome->isChecked(), contratante == QLatin1String("0"));
        QCOMPARE(t->cbTestemunha->isChecked(), testemunha == QLatin1String("1"));
        QCOMPARE(t->seFonte->value(), fonteTela);
        // Opening the screen writes the shown font back, so a stored "abc" or "30" reads "8" as
        // soon as the screen appears.
        QCOMPARE(ini("TamanhoFonte"), QString::number(fonteTela));
        // At most one control is clicked. click() toggles the checkbox and selects a radio button,
        // so a witness box stored as "0" closes as "1".
        if (clicar == QLatin1String("nome"))
            t->rbImpNome->click();
        else if (clicar == QLatin1String("contratante"))
            t->rbImpContratante->click();
        else if (clicar == QLatin1String("testemunha"))
            t->cbTestemunha->click();
        t->bbFechar->click();
        // With nothing pending, Fechar hides the screen, and the two print settings are compared
        // only after that.
        QVERIFY(!t->isVisible());
        QCOMPARE(ini("ImprimirContratante"), contratanteDepois);
        QCOMPARE(ini("ImprimirTestemunha"), testemunhaDepois);
    }

    // Each font change is written at once, without closing. 99 is above the spin box's maximum, so
    // the box holds 12, and 12 is what gets written.
    void fonteGravadaAoMudar()
    {
        auto t = tela();
        t->seFonte->setValue(11);
        QCOMPARE(ini("TamanhoFonte"), QStringLiteral("11"));
        t->seFonte->setValue(99);
        QCOMPARE(t->seFonte->value(), 12);
        QCOMPARE(ini("TamanhoFonte"), QStringLiteral("12"));
    }

    // A template and its clauses through the buttons, with text pasted from a word processor.
    void modeloPelosBotoes()
    {
        auto t = tela();
        // With no template the count reads "0" and there is nothing to delete.
        QCOMPARE(t->lbQtdContratos->text(), QStringLiteral("0"));
        QVERIFY(!t->bbExcluiCon->isEnabled());
        // A clause without a template is refused with one error, and no clause edit starts.
        t->bbInsereCla->click();
        QCOMPARE(m->msgs.textos(QStringLiteral("erro")).size(), 1);
        QVERIFY(!dm().tbClausula->EmEdicao());

        // While a template is being edited only confirm and cancel can be used, so no second
        // insert or delete can start mid-edit.
        t->bbInsereCon->click();
        QVERIFY(dm().tbContrato->EmEdicao());
        QVERIFY(t->bbConfirmaCon->isEnabled() && t->bbCancelaCon->isEnabled());
        QVERIFY(!t->bbInsereCon->isEnabled() && !t->bbExcluiCon->isEnabled());
        digitar(t->dbeTitulo, s("Prestação de serviços"));
        // Typographic quotes, the en dash and the ellipsis are converted on paste. The stored text
        // has plain quotes, " - " and "...", and no warning is raised for them.
        colar(t->dbmTextoAbertura, s("“Contratante” e “Contratado” – acordo…"));
        // "Nova" saves the template still being typed.
        t->bbInsereCla->click();
        QVERIFY(!dm().tbContrato->EmEdicao());
        QVERIFY(dm().tbClausula->EmEdicao());
        // The first clause of a template gets number 1.
        QCOMPARE(t->dbeNumero->value(), 1);
        QTest::keyClicks(t->dbeTituloItem, QStringLiteral("DO OBJETO"));
        // Each bullet is turned into "- ", as the stored clause text shows.
        colar(t->dbmTexto, s("• item um\n• item dois"));
        t->bbConfirmaCla->click();
        QVERIFY(!dm().tbClausula->EmEdicao());
        QCOMPARE(t->lbQtdClausulas->text(), QStringLiteral("1"));
        QCOMPARE(t->lbQtdContratos->text(), QStringLiteral("1"));
        QVERIFY(t->bbExcluiCla->isEnabled());

        // The ID comes from the record the screen saved, so the queries below read that same row
        // back from the database.
        const QVariant id = dm().tbContrato->FieldByName(QStringLiteral("ID")).value();
        QCOMPARE(valor(QStringLiteral("SELECT TITULO FROM CONTRATO WHERE ID = :ID"), {{"ID", id}}).toString(), s("Prestação de serviços"));
        QCOMPARE(valor(QStringLiteral("SELECT TEXTOABERTURA FROM CONTRATO WHERE ID = :ID"), {{"ID", id}}).toString(),
                 s("\"Contratante\" e \"Contratado\" - acordo..."));
        QCOMPARE(valor(QStringLiteral("SELECT TEXTO FROM CLAUSULA WHERE IDCONTRATO = :ID"), {{"ID", id}}).toString(),
                 QStringLiteral("- item um\n- item dois"));
        QCOMPARE(m->msgs.textos(QStringLiteral("aviso")), QStringList());

        // Deleting the template asks, and takes the clause with it.
        m->msgs.respostas = {1};
        // The answer queued just before is what the delete's confirmation question receives.
        t->bbExcluiCon->click();
        // Both tables are counted in the database itself, not through the screen's datasets.
        QCOMPARE(valor(QStringLiteral("SELECT COUNT(*) FROM CLAUSULA")).toInt(), 0);
        QCOMPARE(valor(QStringLiteral("SELECT COUNT(*) FROM CONTRATO")).toInt(), 0);
        QCOMPARE(t->lbQtdContratos->text(), QStringLiteral("0"));
    }

    // A character no Latin-1 column holds is refused where it is pasted, by name; the field keeps its text.
    void colarRecusado_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("colado");
        QTest::addColumn<QString>("recusado");
        // Each row names the first character outside Latin-1; for "中文" only "中" is named.
        QTest::newRow("emoji in the title") << "dbeTitulo" << s("Contrato 😀") << s("😀");
        QTest::newRow("emoji in the opening text") << "dbmTextoAbertura" << s("texto 🙂") << s("🙂");
        QTest::newRow("euro in the clause title") << "dbeTituloItem" << s("€ 10") << s("€");
        QTest::newRow("CJK in the clause text") << "dbmTexto" << s("中文") << s("中");
    }
    void colarRecusado()
    {
        QFETCH(QString, campo);
        QFETCH(QString, colado);
        QFETCH(QString, recusado);
        // A template and a clause are inserted directly, so all four fields have a record to show
        // when the screen opens.
        con().Executar(QStringLiteral("INSERT INTO CONTRATO (ID, TITULO, TEXTOABERTURA) VALUES (1, 'Modelo', 'Abertura')"));
        con().Executar(QStringLiteral("INSERT INTO CLAUSULA (ID, IDCONTRATO, NUMERO, TITULOITEM, TEXTO) VALUES (1, 1, 1, 'Item', 'Texto')"));
        dm().tbContrato->Refresh();
        auto t = tela();
        // The field is found by object name, so each data row can name the widget it targets.
        QWidget* w = t->findChild<QWidget*>(campo);
        QVERIFY(w);
        auto texto = [w] {
            if (auto* e = qobject_cast<QLineEdit*>(w))
                return e->text();
            return qobject_cast<QPlainTextEdit*>(w)->toPlainText();
        };
        const QString antes = texto();
        colar(w, colado);
        // The whole paste is refused, not only the bad character: "Contrato " is not added either.
        QCOMPARE(texto(), antes);
        QCOMPARE(m->msgs.textos(QStringLiteral("aviso")), QStringList{MensagemCaractereRecusado(recusado)});
        // A refused paste does not put the template or the clause into edit.
        QVERIFY(!dm().tbContrato->EmEdicao() && !dm().tbClausula->EmEdicao());
    }

    // The closing text's editor: what it leaves is brought to Latin-1, or put back with a warning.
    void textoFinal_data()
    {
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("aviso");
        // Typography is converted without a warning. An emoji leaves the field with its earlier
        // text "antes" and one warning that names it.
        QTest::newRow("typography") << s("“Assinam” – as partes…") << s("\"Assinam\" - as partes...") << "";
        QTest::newRow("emoji") << s("Fim 😀") << s("antes") << MensagemCaractereRecusado(s("😀"));
    }
    void textoFinal()
    {
        QFETCH(QString, digitado);
        QFETCH(QString, campo);
        QFETCH(QString, aviso);
        con().Executar(QStringLiteral("INSERT INTO CONTRATO (ID, TITULO, TEXTOFINAL) VALUES (1, 'Modelo', 'antes')"));
        dm().tbContrato->Refresh();
        auto t = tela();
        QString titulo;
        int limite = 0;
        // The memo editor is modal, so the click below blocks until it closes. This zero-time
        // timer is queued before the click and runs inside the modal loop: it records the caption
        // and limit, fills the editor and presses OK. If no modal widget is active it does
        // nothing, and the title and limit checks fail.
        QTimer::singleShot(0, this, [&] {
            auto* memo = qobject_cast<TTelaMemo*>(QApplication::activeModalWidget());
            if (!memo)
                return;
            titulo = memo->gbTexto->title();
            limite = memo->limite();
            memo->dbmTexto->setPlainText(digitado);
            memo->bbOK->click();
        });
        t->sbTextoFinal->click();
        QCOMPARE(titulo, QStringLiteral(" Texto Final "));
        QCOMPARE(limite, 250);
        // The editor's result reaches the record's field and the line edit before anything is
        // saved; confirming the template then writes it to the database.
        QCOMPARE(dm().tbContrato->FieldByName(QStringLiteral("TEXTOFINAL")).asString(), campo);
        QCOMPARE(t->dbeTextoFinal->text(), campo);
        QCOMPARE(m->msgs.textos(QStringLiteral("aviso")), aviso.isEmpty() ? QStringList() : QStringList{aviso});
        t->bbConfirmaCon->click();
        QCOMPARE(valor(QStringLiteral("SELECT TEXTOFINAL FROM CONTRATO WHERE ID = 1")).toString(), campo);
    }

    void naoFechaComPendencia_data()
    {
        QTest::addColumn<bool>("clausula");
        QTest::newRow("template") << false;
        QTest::newRow("clause") << true;
    }
    void naoFechaComPendencia()
    {
        QFETCH(bool, clausula);
        con().Executar(QStringLiteral("INSERT INTO CONTRATO (ID, TITULO) VALUES (1, 'Modelo')"));
        dm().tbContrato->Refresh();
        auto t = tela();
        if (clausula)
            t->bbInsereCla->click();
        else
            QTest::keyClicks(t->dbeTitulo, QStringLiteral(" novo"));
        t->bbFechar->click();
        // Fechar is refused while the template or a clause has pending edits. The joined list
        // equals the one message, so the warning is raised exactly once.
        QVERIFY(t->isVisible());
        QCOMPARE(m->msgs.textos(QStringLiteral("aviso")).join(QLatin1Char('|')), s("Confirme ou cancele as alterações!"));
        (clausula ? t->bbCancelaCla : t->bbCancelaCon)->click();
        // Cancelling the pending edit is enough for this second Fechar to hide the screen.
        t->bbFechar->click();
        QVERIFY(!t->isVisible());
    }

    // The client form's "Contratos": refused while the client is being typed, a warning without templates,
    // otherwise the emission dialog.
    void peloCadastro_data()
    {
        QTest::addColumn<bool>("comModelo");
        QTest::addColumn<bool>("pendente");
        QTest::addColumn<QString>("aviso");
        // The two lines of this message are joined by "\r".
        QTest::newRow("no template") << false << false << s("Não existe contrato cadastrado!\rInclua um novo contrato nas OPÇÕES do sistema.");
        QTest::newRow("client being edited") << true << true << s("Confirme as alterações no cadastro do cliente antes de emitir contratos!");
        QTest::newRow("opens") << true << false << "";
    }
    void peloCadastro()
    {
        QFETCH(bool, comModelo);
        QFETCH(bool, pendente);
        QFETCH(QString, aviso);
        if (comModelo)
            modelo();
        dm().tbCliente->Close();
        NavegacaoTelas navegacao(m->fb.get(), m->sq.get());
        // The client form is opened through the screen navigation, with the client id as its
        // argument.
        TTelaCadastro c(navegacao.contexto({{QStringLiteral("idCliente"), idCliente}}), nullptr);
        c.show();
        QVERIFY(c.agbContratos->isEnabled());
        QCOMPARE(c.agbContratos->toolTip(), s("Emitir contrato (pré-cadastrado)"));
        // Puts the client row into edit with a changed nickname, as typing in the form would.
        if (pendente) {
            dm().tbCliente->Edit();
            dm().tbCliente->FieldByName(QStringLiteral("APELIDO")).setValue(QStringLiteral("Aninha"));
        }
        bool abriu = false;
        // Same modal pattern as in textoFinal: if the emission dialog comes up, it is recorded and
        // cancelled at once so the click below returns.
        QTimer::singleShot(0, this, [&] {
            if (auto* d = qobject_cast<TTelaEmiteContrato*>(QApplication::activeModalWidget())) {
                abriu = true;
                d->bbCancelar->click();
            }
        });
        c.agbContratos->click();
        QCoreApplication::processEvents();
        // The dialog opens only in the row that expects no warning, and a refusal leaves the
        // client's pending edit as it was.
        QCOMPARE(abriu, aviso.isEmpty());
        QCOMPARE(m->msgs.textos(QStringLiteral("aviso")), aviso.isEmpty() ? QStringList() : QStringList{aviso});
        QCOMPARE(dm().tbCliente->EmEdicao(), pendente);
        // The pending edit is cancelled here so the row is not left in edit when the stores are
        // destroyed.
        if (pendente)
            dm().tbCliente->Cancel();
    }

    // The dialog opens with what the client's AVATARFILE reads as; today's date when it has none.
    void abreComValores_data()
    {
        QTest::addColumn<QString>("avatar");
        QTest::addColumn<QString>("objeto");
        QTest::addColumn<double>("valor");
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("condicoes");
        const QString hoje = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
        QTest::newRow("empty") << "" << "" << 0.0 << hoje << "";
        // AVATARFILE holds the values joined by "|" as object, value, start date, validity and
        // conditions. "1500,5" reads as 1500.5, with a decimal comma. A value of "abc" reads as 0
        // and the impossible 31/02/2025 as today, while the other parts still load. A single word
        // fills only the object.
        QTest::newRow("five parts") << s("Consultoria mensal|1500,5|01/03/2025|12 meses|Boleto até o dia 10")
                                    << "Consultoria mensal" << 1500.5 << "01/03/2025" << s("Boleto até o dia 10");
        QTest::newRow("five parts, bad value and date") << "Obra|abc|31/02/2025|6 meses|Pix" << "Obra" << 0.0 << hoje << "Pix";
        QTest::newRow("one word") << "abc" << "abc" << 0.0 << hoje << "";
    }
    void abreComValores()
    {
        QFETCH(QString, avatar);
        QFETCH(QString, objeto);
        QFETCH(double, valor);
        QFETCH(QString, data);
        QFETCH(QString, condicoes);
        modelo(avatar);
        // The dialog is built without being shown, so the values are already in place after
        // construction.
        TTelaEmiteContrato d(ctx());
        QCOMPARE(d.lbTitulo->text(), QStringLiteral("Emissor de Contratos"));
        QCOMPARE(d.edtObjeto->text(), objeto);
        QCOMPARE(d.edtValor->value(), valor);
        QCOMPARE(d.edtDataInicio->text(), data);
        QCOMPARE(d.edtCondicoes->text(), condicoes);
        // Loading the stored values does not count as a change.
        QVERIFY(!d.alterado());
        // Closing untouched leaves the stored text as it was, however odd.
        d.bbCancelar->click();
        QCOMPARE(this->valor(QStringLiteral("SELECT AVATARFILE FROM CLIENTE WHERE ID = :ID"), {{"ID", idCliente}}).toString(), avatar);
    }

    // "|" separates the remembered values: it cannot go into them, typed or pasted.
    void barraRecusada()
    {
        modelo();
        TTelaEmiteContrato d(ctx());
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        // Each of the three fields is checked on its own, with the messages cleared first, so each
        // one must raise its own warning for "|".
        for (QLineEdit* e : {d.edtObjeto, d.edtValidade, d.edtCondicoes}) {
            m->msgs.limpar();
            e->setFocus();
            // Typing drops only the bar, so "a|b" becomes "ab".
            digitar(e, QStringLiteral("a|b"));
            QCOMPARE(e->text(), QStringLiteral("ab"));
            // A pasted text that holds a bar is refused whole: neither "x" nor "y" is added.
            colar(e, QStringLiteral("x|y"));
            QCOMPARE(e->text(), QStringLiteral("ab"));
            // A paste without a bar still has its typography converted, so the curly quotes arrive
            // as plain ones after "ab".
            colar(e, s(" “c”"));
            QCOMPARE(e->text(), QStringLiteral("ab \"c\""));
            QVERIFY(m->msgs.textos(QStringLiteral("aviso")).contains(MensagemCaractereRecusado(QStringLiteral("|"))));
        }
    }

    // "Visualizar": a start date that is not a day says "Data inválida" and opens nothing; a good one opens
    // the contract with the typed values.
    void visualizar_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<bool>("abre");
        QTest::newRow("empty") << "" << false;
        QTest::newRow("31 February") << "31/02/2025" << false;
        QTest::newRow("month 13") << "01/13/2025" << false;
        QTest::newRow("partly typed") << "01/03" << false;
        QTest::newRow("good") << "01/03/2025" << true;
    }
    void visualizar()
    {
        QFETCH(QString, data);
        QFETCH(bool, abre);
        modelo();
        TTelaEmiteContrato d(ctx());
        QString valor, extenso, titulo;
        QDate inicio;
        int vistos = 0;
        // The hook receives each document the preview would open. It counts them and, for a
        // contract report, keeps the formatted value, the value in words, the title and the start
        // date.
        DefinirVisualizador([&](DocumentoImpresso& doc) {
            ++vistos;
            if (auto* r = dynamic_cast<TReportContrato*>(&doc)) {
                valor = r->valorFormatado();
                extenso = r->valorExtenso();
                titulo = r->titulo();
                inicio = r->dados().valores.inicio;
            }
        });
        // 1500.5 must come out as "R$ 1.500,50" and as "mil e quinhentos reais e cinquenta
        // centavos"; the title "Modelo" comes from the template that modelo inserted.
        d.edtValor->setValue(1500.5);
        d.edtDataInicio->setText(data);
        d.bbVisualizar->click();
        QCOMPARE(vistos, abre ? 1 : 0);
        // A bad date gives exactly one error, "Data inválida", and no document; a good date gives
        // no error.
        QCOMPARE(m->msgs.textos(QStringLiteral("erro")), abre ? QStringList() : QStringList{s("Data inválida")});
        if (abre) {
            QCOMPARE(valor, QStringLiteral("R$ 1.500,50"));
            QCOMPARE(extenso, QStringLiteral("mil e quinhentos reais e cinquenta centavos"));
            QCOMPARE(titulo, QStringLiteral("Modelo"));
            QCOMPARE(inicio, QDate(2025, 3, 1));
        }
    }

    // Closing after a change keeps the five values in the client's row; a refused save keeps nothing and
    // says so.
    void fecharGuarda_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<bool>("guardado");
        QTest::newRow("kept") << "Ana Souza" << true;
        QTest::newRow("client save refused") << " Ana Souza" << false;
    }
    void fecharGuarda()
    {
        QFETCH(QString, nome);
        QFETCH(bool, guardado);
        // The name is written by SQL straight into the row; in the refused row its leading blank
        // is what makes the client save fail when the dialog closes.
        con().Executar(QStringLiteral("UPDATE CLIENTE SET NOME = :N WHERE ID = :ID"), {{"N", nome}, {"ID", idCliente}});
        modelo(QStringLiteral("antes|1|01/01/2025|x|y"));
        TTelaEmiteContrato d(ctx());
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        // Selecting everything first makes the typed object replace "antes" instead of joining it.
        d.edtObjeto->selectAll();
        QTest::keyClicks(d.edtObjeto, QStringLiteral("Consultoria mensal"));
        d.edtValor->setValue(1500.5);
        d.edtDataInicio->setText(QStringLiteral("01/03/2025"));
        d.edtValidade->setText(QStringLiteral("12 meses"));
        d.edtCondicoes->setText(s("Boleto até o dia 10"));
        // The dialog must see the edits as a change before it is closed.
        QVERIFY(d.alterado());
        d.bbCancelar->click();
        // Kept values are joined in the order they are read, with the value written using a
        // decimal comma. When the save is refused, the old text stays, the client row is not left
        // in edit, and an error says the values were not kept.
        QCOMPARE(valor(QStringLiteral("SELECT AVATARFILE FROM CLIENTE WHERE ID = :ID"), {{"ID", idCliente}}).toString(),
                 guardado ? s("Consultoria mensal|1500,5|01/03/2025|12 meses|Boleto até o dia 10") : QStringLiteral("antes|1|01/01/2025|x|y"));
        QVERIFY(!dm().tbCliente->EmEdicao());
        QCOMPARE(m->msgs.textos(QStringLiteral("erro")).contains(s("Os valores do contrato não foram guardados no cadastro do cliente.")),
                 !guardado);
    }
};

QTEST_MAIN(TstContratosGui)
#include "tst_contratos_gui.moc"
