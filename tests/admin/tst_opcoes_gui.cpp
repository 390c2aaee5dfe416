// The settings window over fresh and hand-edited files, and the options page: captions and hints, each
// button disabled until its window registers and then opening it, Ctrl+Shift+4/6 by the physical keys and
// only while the page has the focus, the manual without questions, the purge warning, and the network window
// followed by a reconnection shown in the status bar.
#include "LojasTeste.h"
#include "Verificacoes.h"
#include "admin/Configuracao.h"
#include "admin/ui/TFormOpcoes.h"
#include "admin/ui/TTelaConfig.h"
#include "app/ui/Ladrilho.h"
#include "app/ui/TTelaPrincipal.h"
#include "app/ui/TabelaTelas.h"
#include "app/ui/TTDI.h"
#include "common/FuncoesSistema.h"
#include "common/Inifile.h"
#include "common/PastaPrograma.h"
#include "data/TdmCliente.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>
#include <functional>

namespace {

// Drives the settings window and the options page through their public widgets, then checks the
// ini files, the recorded messages and a log of opened windows. Before each test, init registers
// every id in kIds as a modal JanelaTeste. Its showEvent appends "id|caption" to a shared static
// list, runs the optional aoAbrir hook and accepts itself on the next event-loop pass. abertasApos
// clears that list, runs one action and returns what was recorded meanwhile, so a test sees
// exactly the windows one click or key opened. tecla sends key press and release pairs straight to
// a chosen widget, which lets the shortcut tests pick where the keys land. kPendente is the
// warning expected when a network change is refused during an edit.
const QString kPendente = QStringLiteral("Confirme ou cancele as alterações!");

// A registered window that records its opening (id and caption), runs a hook and closes itself once shown.
class JanelaTeste : public QDialog {
    Q_OBJECT
public:
    // The caption is "Janela " followed by the id, so opening id "sobre" records "sobre|Janela
    // sobre" unless the opener changes the title before the window is shown.
    JanelaTeste(const QString& id, QWidget* pai) : QDialog(pai), m_id(id) { setWindowTitle(QStringLiteral("Janela ") + id); }
    // One list shared by every instance; init and abertasApos clear it, so entries never carry
    // over from one test or action to the next.
    static inline QStringList abertas;            // "id|caption"
    // Gets the id and the live dialog while it is on screen, letting a test write settings or send
    // keys at that moment; init resets it to nullptr so a hook capturing one test's locals is not
    // kept for the next.
    static inline std::function<void(const QString&, QDialog*)> aoAbrir;
protected:
    // The entry is taken after the base show and reads windowTitle() then, so a caption set by the
    // code that opened the window is what gets recorded.
    void showEvent(QShowEvent* e) override
    {
        QDialog::showEvent(e);
        abertas << m_id + QLatin1Char('|') + windowTitle();
        if (aoAbrir)
            aoAbrir(m_id, this);
        // Closing is deferred to the next event-loop pass rather than done inside showEvent, so
        // the window finishes showing and a modally opened window hands control back to the test
        // without any input.
        QTimer::singleShot(0, this, &QDialog::accept);
    }
private:
    // The id the window was registered under, kept apart from the caption, which the opener may
    // change.
    QString m_id;
};

// Registers a Modal entry whose factory builds a JanelaTeste under the parent it is given; the
// lambda copies id, so each entry builds windows carrying its own id.
void registrarJanela(const QString& id)
{
    TabelaTelas::instancia().registrar(
        {id, TipoEntrada::Modal,
         {QStringLiteral("JanelaTeste"), [id](const ContextoTela&, QWidget* pai) -> QWidget* { return new JanelaTeste(id, pai); }},
         {}});
}

// The thirteen window ids of the options page; init registers all of them before every test, and
// botoesSeguemORegistro removes one to see its button go disabled.
const QStringList kIds = {TFormOpcoes::kBackup,       TFormOpcoes::kEmpresa,   TFormOpcoes::kRede,
                          TFormOpcoes::kFirebird,     TFormOpcoes::kConfiguracoes, TFormOpcoes::kManutencaoDados,
                          TFormOpcoes::kSobre,        TFormOpcoes::kItens,     TFormOpcoes::kAtendentes,
                          TFormOpcoes::kGrupos,       TFormOpcoes::kContratos, TFormOpcoes::kManutencaoFB,
                          TFormOpcoes::kManutencaoSQLite};

// Runs from init before each test function, so a window a test removed from TabelaTelas is
// registered again for the next test.
void registrarTodas()
{
    for (const QString& id : kIds)
        registrarJanela(id);
}

// A page of another screen, with an edit to type into.
class PaginaTeste : public QWidget {
    Q_OBJECT
public:
    // Registered as the "agenda" page so the main window can bring another page to the front; the
    // edit gives that page a child to send keys to.
    explicit PaginaTeste(QWidget* pai = nullptr) : QWidget(pai)
    {
        edt = new QLineEdit(this);
        (new QVBoxLayout(this))->addWidget(edt);
    }
    // Parented to the page, which owns and deletes it.
    QLineEdit* edt;
};

// Receives what the program asks the desktop to open.
class ReceptorUrl : public QObject {
    Q_OBJECT
public:
    // Every URL handed to abrir, in the order received.
    QList<QUrl> urls;
public Q_SLOTS:
    // QDesktopServices calls the handler by method name, so this slot must keep the name passed as
    // "abrir" in setUrlHandler.
    void abrir(const QUrl& u) { urls << u; }
};

// Builds the press and the release with the same Qt key, modifiers, native scan code, native
// virtual key and text, native modifiers 0, and sends each synchronously to alvo; the widget
// passed in is where the keys land.
void tecla(QWidget* alvo, int key, Qt::KeyboardModifiers mods, quint32 scan, quint32 simbolo, const QString& texto)
{
    QKeyEvent press(QEvent::KeyPress, key, mods, scan, simbolo, 0, texto);
    QApplication::sendEvent(alvo, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, scan, simbolo, 0, texto);
    QApplication::sendEvent(alvo, &release);
}

// Sends the same event as the first row of atalhos_data, so the placement tests use the form
// already shown to open the Firebird maintenance window.
void ctrlShift4(QWidget* alvo) { tecla(alvo, Qt::Key_Dollar, Qt::ControlModifier | Qt::ShiftModifier, 13, 0x24, QStringLiteral("$")); }

// Runs the events a click on a modal window needs.
QStringList abertasApos(const std::function<void()>& f)
{
    // Clearing first keeps only the windows opened while f runs.
    JanelaTeste::abertas.clear();
    f();
    return JanelaTeste::abertas;
}

// Opens the "opcoes" entry and casts the current TDI form; the result is null when another kind of
// form is in front. Calling it again returns the page already open.
TFormOpcoes* paginaOpcoes(TTelaPrincipal& p)
{
    p.AbrirEntrada(QStringLiteral("opcoes"));
    return qobject_cast<TFormOpcoes*>(p.tdi()->FormularioAtual());
}

} // namespace

// Qt Test runs init before each private slot here, and runs each slot ending in _data first to
// supply rows for the slot of the same name.
class TstOpcoesGui : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        registrarTodas();
        JanelaTeste::abertas.clear();
        // Drops any hook the previous test left set.
        JanelaTeste::aoAbrir = nullptr;
    }

    // ------------------------------------------------------------------ settings window

    void configNovo()
    {
        PastaTeste pasta;
        MensagensGravadas msgs;
        TTelaConfig t(ContextoTela{});
        QCOMPARE(t.windowTitle(), QStringLiteral("Configurações"));
        QCOMPARE(t.edtCampoLivre1->text(), QStringLiteral("Campo Livre (1)"));
        QCOMPARE(t.edtCampoLivre2->text(), QStringLiteral("Campo Livre (2)"));
        QCOMPARE(t.edtCampoLivre3->text(), QStringLiteral("Campo Livre (3)"));
        // With no ini file the counter starts at 0 and the deadline at 60 minutes.
        QCOMPARE(t.aseNumAuto->value(), 0);
        QCOMPARE(t.aseTempo->value(), 60);
        QVERIFY(!t.cbOcultarInativo->isChecked());
        QVERIFY(!t.cbNumAuto->isChecked());
        QVERIFY(!t.aseNumAuto->isEnabled());
        // A missing key prints the code on the client sheet: the box says so.
        QVERIFY(t.cbQrCode->isChecked());
        QCOMPARE(t.aseNumAuto->toolTip(), QStringLiteral("Último número sequencial"));
        QCOMPARE(t.aseTempo->toolTip(), QStringLiteral("Prazo (em minutos) para o término do atendimento"));
        QCOMPARE(t.bbGravar->toolTip(), QStringLiteral("Gravar configurações"));
        QCOMPARE(t.bbFechar->text(), QStringLiteral("Fechar "));
        // Building the window reads its settings without creating the "fenlor" file.
        QVERIFY(!QFile::exists(CaminhoIni(QStringLiteral("fenlor"))));

        // The counter field follows the checkbox both ways: checked enables it, unchecked disables
        // it again.
        t.cbNumAuto->click();
        QVERIFY(t.aseNumAuto->isEnabled());
        t.cbNumAuto->click();
        QVERIFY(!t.aseNumAuto->isEnabled());

        // "Fechar " writes nothing.
        t.bbFechar->click();
        QVERIFY(!QFile::exists(CaminhoIni(QStringLiteral("fenlor"))));
    }

    void configArquivoRuim_data()
    {
        QTest::addColumn<QString>("numeroauto");
        QTest::addColumn<QString>("prazo");
        QTest::newRow("letters") << "abc" << "xyz";
        QTest::newRow("decimals") << "4.5" << "30,5";
        QTest::newRow("negative, zero") << "-8" << "0";
    }
    void configArquivoRuim()
    {
        QFETCH(QString, numeroauto);
        QFETCH(QString, prazo);
        PastaTeste pasta;
        MensagensGravadas msgs;
        GravarIni(QStringLiteral("fenlor"), QStringLiteral("Config"), QStringLiteral("numeroauto"), numeroauto);
        GravarIni(QStringLiteral("fenlor"), QStringLiteral("Config"), QStringLiteral("prazoAtende"), prazo);
        // usarnumeroauto is valid, so the checkbox loads as checked and the counter field is
        // enabled even though the counter itself is unreadable.
        GravarIni(QStringLiteral("fenlor"), QStringLiteral("Config"), QStringLiteral("usarnumeroauto"), QStringLiteral("1"));
        TTelaConfig t(ContextoTela{});   // opens instead of failing
        // Every row falls back to the defaults, 0 and 60, whatever the bad text was.
        QCOMPARE(t.aseNumAuto->value(), 0);
        QCOMPARE(t.aseTempo->value(), 60);
        QVERIFY(t.aseNumAuto->isEnabled());
        t.bbGravar->click();
        QCOMPARE(msgs.textos(QStringLiteral("notificar")), QStringList{QStringLiteral("Configuração gravada com sucesso!")});
        QCOMPARE(msgs.textos(QStringLiteral("erro")), QStringList());
        // The deadline is rewritten with the fallback: row "letters" turns "xyz" into "60", while
        // "abc" stays in numeroauto.
        QCOMPARE(LerIni(QStringLiteral("fenlor"), QStringLiteral("Config"), QStringLiteral("prazoAtende")), QStringLiteral("60"));
        // Untouched, the unreadable counter is left for the new-client rule's own fallback.
        QCOMPARE(LerIni(QStringLiteral("fenlor"), QStringLiteral("Config"), QStringLiteral("numeroauto")), numeroauto);
    }

    void configGravar()
    {
        PastaTeste pasta;
        MensagensGravadas msgs;
        // The window loads 10 as the counter; later steps change the file behind it to show when
        // that value is written.
        GravarIni(QStringLiteral("fenlor"), QStringLiteral("Config"), QStringLiteral("numeroauto"), QStringLiteral("10"));
        TTelaConfig t(ContextoTela{});
        t.edtCampoLivre1->clear();
        t.edtCampoLivre3->setText(QStringLiteral("Observação"));
        t.cbOcultarInativo->click();
        t.cbQrCode->click();
        t.cbNumAuto->click();
        // Typed, not yet taken by the field.
        t.aseTempo->findChild<QLineEdit*>()->setText(QStringLiteral("45"));
        // For 45 to reach the file, the click must make the spin box take its typed text before
        // the value is read.
        t.bbGravar->click();
        // A cleared caption is stored as an empty string; the reopened window shows the default
        // caption for it.
        QCOMPARE(LerIni(QStringLiteral("fenlor"), QStringLiteral("Config"), QStringLiteral("edtCampo1")), QString());
        QCOMPARE(LerIni(QStringLiteral("fenlor"), QStringLiteral("Config"), QStringLiteral("edtCampo3")), QStringLiteral("Observação"));
        QCOMPARE(LerIni(QStringLiteral("fenlor"), QStringLiteral("Config"), QStringLiteral("ocultaInativos")), QStringLiteral("1"));
        QCOMPARE(LerIni(QStringLiteral("fenlor"), QStringLiteral("Config"), QStringLiteral("qrcodeFicha")), QStringLiteral("0"));
        QCOMPARE(LerIni(QStringLiteral("fenlor"), QStringLiteral("Config"), QStringLiteral("usarnumeroauto")), QStringLiteral("1"));
        QCOMPARE(LerIni(QStringLiteral("fenlor"), QStringLiteral("Config"), QStringLiteral("prazoAtende")), QStringLiteral("45"));

        // Clients added meanwhile advance the counter; a second "Gravar" leaves it alone.
        GravarIni(QStringLiteral("fenlor"), QStringLiteral("Config"), QStringLiteral("numeroauto"), QStringLiteral("13"));
        t.bbGravar->click();
        QCOMPARE(LerIni(QStringLiteral("fenlor"), QStringLiteral("Config"), QStringLiteral("numeroauto")), QStringLiteral("13"));
        // A number the user typed is written.
        t.aseNumAuto->setValue(200);
        t.bbGravar->click();
        QCOMPARE(LerIni(QStringLiteral("fenlor"), QStringLiteral("Config"), QStringLiteral("numeroauto")), QStringLiteral("200"));

        // Reopened: the default title again for the cleared one.
        TTelaConfig t2(ContextoTela{});
        QCOMPARE(t2.edtCampoLivre1->text(), QStringLiteral("Campo Livre (1)"));
        QVERIFY(!t2.cbQrCode->isChecked());
        QVERIFY(t2.cbOcultarInativo->isChecked());
        QCOMPARE(t2.aseTempo->value(), 45);
    }

    void configEnterAvanca()
    {
        PastaTeste pasta;
        MensagensGravadas msgs;
        TTelaConfig t(ContextoTela{});
        // Focus moves only in a shown, active window, so the window is exposed and activated
        // before the key.
        t.show();
        QVERIFY(QTest::qWaitForWindowExposed(&t));
        QApplication::setActiveWindow(&t);
        t.edtCampoLivre1->setFocus();
        QTest::keyClick(t.edtCampoLivre1, Qt::Key_Return);
        // Return moves to the next caption field and does not trigger Gravar, since no ini file
        // appears.
        QCOMPARE(QApplication::focusWidget(), t.edtCampoLivre2);
        QVERIFY(!QFile::exists(CaminhoIni(QStringLiteral("fenlor"))));
    }

    // ------------------------------------------------------------------ options page

    void legendas()
    {
        NavegacaoTelas navegacao;
        TFormOpcoes f(navegacao.contexto());
        QCOMPARE(f.windowTitle(), QStringLiteral("Opções"));
        // Captions start with two spaces and only the network and Firebird buttons have hints; the
        // empty hints hold because init registered every window, so no unavailable-window notice
        // is added.
        const QList<std::tuple<QPushButton*, const char*, const char*>> esperado = {
            {f.agbManual, "  Manual do Usuário", ""},
            {f.agbBackup, "  Backup de Dados", ""},
            {f.agbPerfil, "  Perfil de Usuário", ""},
            {f.agbRede, "  Configurações de Rede", "Localização da base de dados"},
            {f.agbFirebird, "  Servidor Firebird", "Configurar Servidor de Banco de Dados"},
            {f.agbConfig, "  Configurações", ""},
            {f.agbManutencao, "  Manutenção de Dados", ""},
            {f.agbSobre, "  Sobre o Programa", ""},
            {f.agbItens, "  Tabela de Itens (Produtos e Serviços)", ""},
            {f.agbAtendentes, "  Tabela de Atendentes / Vendedores", ""},
            {f.agbGrupos, "  Tabela de Grupos", ""},
            {f.agbContratos, "  Contratos", ""},
        };
        // The strings are UTF-8 literals with accents, so they are decoded with fromUtf8 before
        // comparing.
        for (const auto& [b, texto, dica] : esperado) {
            QCOMPARE(b->text(), QString::fromUtf8(texto));
            QCOMPARE(b->toolTip(), QString::fromUtf8(dica));
        }
        // Network and Firebird server side by side, the rest in one column.
        f.resize(600, 800);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QCOMPARE(f.agbRede->y(), f.agbFirebird->y());
        QVERIFY(f.agbRede->x() < f.agbFirebird->x());
        QVERIFY(f.agbPerfil->y() < f.agbRede->y());
        QVERIFY(f.agbRede->y() < f.agbConfig->y());
        QVERIFY(f.agbConfig->y() < f.agbContratos->y());
    }

    void botoesSeguemORegistro_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("legenda");   // caption the window shows
        for (const QString& id : kIds) {
            // The two maintenance ids have no button and are reached by keys; the network and
            // data-maintenance windows have their own tests below.
            if (id == TFormOpcoes::kManutencaoFB || id == TFormOpcoes::kManutencaoSQLite || id == TFormOpcoes::kRede
                || id == TFormOpcoes::kManutencaoDados)
                continue;   // no button, or their own tests below
            // The contracts window is expected under "Cadastro de Contratos", so its opener
            // changes the caption; every other row expects JanelaTeste's own "Janela " plus id.
            QTest::newRow(qPrintable(id)) << id
                                          << (id == TFormOpcoes::kContratos ? QStringLiteral("Cadastro de Contratos")
                                                                            : QStringLiteral("Janela ") + id);
        }
    }
    void botoesSeguemORegistro()
    {
        QFETCH(QString, id);
        QFETCH(QString, legenda);
        PastaTeste pasta;
        MensagensGravadas msgs;
        // Removed before the page is built, so the button starts out disabled.
        TabelaTelas::instancia().remover(id);
        NavegacaoTelas navegacao;
        TFormOpcoes f(navegacao.contexto());
        QPushButton* b = f.botao(id);
        QVERIFY(b);
        QVERIFY(!b->isEnabled());
        QVERIFY(b->toolTip().contains(TextoTelaIndisponivel()));
        // With nothing registered, AbrirJanela reports failure instead of opening.
        QVERIFY(!f.AbrirJanela(id));

        // Registering after the page exists enables the button and clears the notice, so the page
        // follows later changes to the registry, not only its state at construction.
        registrarJanela(id);
        QVERIFY(b->isEnabled());
        QVERIFY(!b->toolTip().contains(TextoTelaIndisponivel()));
        QCOMPARE(abertasApos([b] { b->click(); }), QStringList{id + QLatin1Char('|') + legenda});
        // Opening through the button records no message of any kind.
        QCOMPARE(msgs.mensagens.size(), 0);
    }

    void atalhos_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("mods");
        QTest::addColumn<uint>("scan");
        QTest::addColumn<uint>("simbolo");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("abre");
        // Every row combines Control and Shift except the negative cases that drop one of them or
        // add Alt.
        const int cs = int(Qt::ControlModifier | Qt::ShiftModifier);
        const QString fb = TFormOpcoes::kManutencaoFB, sq = TFormOpcoes::kManutencaoSQLite;
        // The first five rows carry Ctrl+Shift+4 as a Qt key only, as text only, as a native scan
        // code only, or with the keypad flag added, and each must open the Firebird maintenance
        // window; the keypad flag is ignored where Alt is not.
        QTest::newRow("Ctrl+Shift+4 as it arrives: $") << int(Qt::Key_Dollar) << cs << 13u << 0x24u << "$" << fb;
        QTest::newRow("Ctrl+Shift+4, key code 4") << int(Qt::Key_4) << cs << 0u << 0u << "" << fb;
        QTest::newRow("Ctrl+Shift+4, text only") << 0 << cs << 0u << 0u << "$" << fb;
        QTest::newRow("Ctrl+Shift+4, physical key only") << 0 << cs << 13u << 0u << "" << fb;
        QTest::newRow("Ctrl+Shift+4, on the keypad") << int(Qt::Key_Dollar) << (cs | int(Qt::KeypadModifier)) << 0u << 0u << "$" << fb;
        // The four forms of Ctrl+Shift+6, dead key or caret, scan code or key code, each open the
        // SQLite maintenance window.
        QTest::newRow("Ctrl+Shift+6, ABNT2 dead key") << int(Qt::Key_Dead_Diaeresis) << cs << 15u << 0xfe57u << "" << sq;
        QTest::newRow("Ctrl+Shift+6, dead key without code") << 0 << cs << 0u << 0xfe57u << "" << sq;
        QTest::newRow("Ctrl+Shift+6, US ^") << int(Qt::Key_AsciiCircum) << cs << 15u << 0x5eu << "^" << sq;
        QTest::newRow("Ctrl+Shift+6, key code 6") << int(Qt::Key_6) << cs << 0u << 0u << "" << sq;
        // Rows with an empty last column must open nothing: a missing Control or Shift, an extra
        // Alt, or the neighbouring digits 5 and 7.
        QTest::newRow("Ctrl+4") << int(Qt::Key_4) << int(Qt::ControlModifier) << 13u << 0x34u << "4" << "";
        QTest::newRow("Shift+4") << int(Qt::Key_Dollar) << int(Qt::ShiftModifier) << 13u << 0x24u << "$" << "";
        QTest::newRow("Ctrl+Alt+Shift+4") << int(Qt::Key_Dollar) << (cs | int(Qt::AltModifier)) << 13u << 0x24u << "$" << "";
        QTest::newRow("Ctrl+Shift+5") << int(Qt::Key_Percent) << cs << 14u << 0x25u << "%" << "";
        QTest::newRow("Ctrl+Shift+7") << int(Qt::Key_Ampersand) << cs << 16u << 0x26u << "&" << "";
    }
    void atalhos()
    {
        QFETCH(int, key);
        QFETCH(int, mods);
        QFETCH(uint, scan);
        QFETCH(uint, simbolo);
        QFETCH(QString, texto);
        QFETCH(QString, abre);
        PastaTeste pasta;
        MensagensGravadas msgs;
        NavegacaoTelas navegacao;
        TFormOpcoes f(navegacao.contexto());
        // The page is shown because a hidden options page is expected to ignore the keys.
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        const QStringList abertas = abertasApos(
            [&] { tecla(f.agbConfig, key, Qt::KeyboardModifiers(mods), scan, simbolo, texto); });
        // An opened window is recorded as its id followed by "|Janela " and the id.
        QCOMPARE(abertas, abre.isEmpty() ? QStringList() : QStringList{abre + QStringLiteral("|Janela ") + abre});
    }

    // The keys work on the options page of the main window and nowhere else.
    void atalhosSoNaPaginaDeOpcoes()
    {
        PastaTeste pasta;
        MensagensGravadas msgs;
        // Gives the main window a second page type to bring in front of the options page.
        TabelaTelas::instancia().registrarPagina<PaginaTeste>(QStringLiteral("agenda"));
        TTelaPrincipal p(nullptr, nullptr);
        p.show();
        QVERIFY(QTest::qWaitForWindowExposed(&p));
        TFormOpcoes* f = paginaOpcoes(p);
        QVERIFY(f);
        QVERIFY(f->isVisible());
        // Either the focus is inside the options page or no widget has it at all.
        QVERIFY2(f->isAncestorOf(QApplication::focusWidget()) || !QApplication::focusWidget(), "focus on the page");

        // Sent to the About button, the keys open the Firebird maintenance window and not the
        // window behind that button; sent to the page itself they open exactly one window.
        QCOMPARE(abertasApos([&] { ctrlShift4(f->agbSobre); }), QStringList{QStringLiteral("manutencaofb|Janela manutencaofb")});
        QCOMPARE(abertasApos([&] { ctrlShift4(f); }).size(), 1);
        // Outside the page: the title bar, the tile panel.
        QCOMPARE(abertasApos([&] { ctrlShift4(p.lbTela); }), QStringList());
        QCOMPARE(abertasApos([&] { ctrlShift4(p.ladrilho(QStringLiteral("opcoes"))); }), QStringList());

        // Another page in front: neither its edit nor the hidden options page answers.
        p.AbrirEntrada(QStringLiteral("agenda"));
        auto* agenda = qobject_cast<PaginaTeste*>(p.tdi()->FormularioAtual());
        QVERIFY(agenda);
        QVERIFY(!f->isVisible());
        QCOMPARE(abertasApos([&] { ctrlShift4(agenda->edt); }), QStringList());
        QCOMPARE(abertasApos([&] { ctrlShift4(f->agbSobre); }), QStringList());

        // Inside a window opened from the page: not the page's keys.
        JanelaTeste::aoAbrir = [&](const QString& id, QDialog* janela) {
            if (id == TFormOpcoes::kSobre)
                ctrlShift4(janela);
        };
        // Reopening "opcoes" brings back the same page instance and makes it visible again.
        QCOMPARE(paginaOpcoes(p), f);
        QVERIFY(f->isVisible());
        QCOMPARE(abertasApos([&] { f->agbSobre->click(); }), QStringList{QStringLiteral("sobre|Janela sobre")});
    }

    void manual()
    {
        PastaTeste pasta;
        MensagensGravadas msgs;
        ReceptorUrl receptor;
        // Routes file URLs to the receptor instead of the desktop, so opening the manual can be
        // observed without launching anything.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &receptor, "abrir");
        // The guard removes the handler on every way out of the test, failed checks included, so
        // no later call reaches a receptor that no longer exists.
        auto desfazer = qScopeGuard([] { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); });
        NavegacaoTelas navegacao;
        TFormOpcoes f(navegacao.contexto());
        QVERIFY(f.agbManual->isEnabled());

        // With no manual file, nothing is opened and one warning names the expected path and the
        // manuals address.
        f.agbManual->click();
        QCOMPARE(receptor.urls.size(), 0);
        QCOMPARE(msgs.mensagens.size(), 1);
        QCOMPARE(msgs.mensagens.first().tipo, QStringLiteral("aviso"));
        QVERIFY(msgs.mensagens.first().texto.contains(PastaPrograma() + QStringLiteral("manual/manual.html")));
        QVERIFY(msgs.mensagens.first().texto.contains(kEnderecoManuais));

        msgs.limpar();
        // The file is created at the path the warning named, in the test folder, so the next click
        // finds it and opens that exact local file.
        QVERIFY(QDir().mkpath(pasta.caminho(QStringLiteral("manual"))));
        QFile html(pasta.caminho(QStringLiteral("manual/manual.html")));
        QVERIFY(html.open(QIODevice::WriteOnly));
        html.write("<html></html>\n");
        html.close();
        f.agbManual->click();
        QCOMPARE(receptor.urls, QList<QUrl>{QUrl::fromLocalFile(pasta.caminho(QStringLiteral("manual/manual.html")))});
        // No question about a PDF reader, no message at all.
        QCOMPARE(msgs.mensagens.size(), 0);
    }

    void manutencaoAvisaAntes()
    {
        PastaTeste pasta;
        MensagensGravadas msgs;
        NavegacaoTelas navegacao;
        TFormOpcoes f(navegacao.contexto());
        // The warning comes before the window opens.
        int avisosAoAbrir = -1;
        // Counts the messages at the moment the window is shown; a count of 1 there proves the
        // warning came first.
        JanelaTeste::aoAbrir = [&](const QString&, QDialog*) { avisosAoAbrir = int(msgs.mensagens.size()); };
        QCOMPARE(abertasApos([&] { f.agbManutencao->click(); }),
                 QStringList{QStringLiteral("manutencaodados|Janela manutencaodados")});
        QCOMPARE(avisosAoAbrir, 1);
        QCOMPARE(msgs.mensagens.size(), 1);
        const MensagemGravada& m = msgs.mensagens.first();
        QCOMPARE(m.tipo, QStringLiteral("aviso"));
        QCOMPARE(m.titulo, QStringLiteral("Manutenção de dados"));
        // A single OK button, so the warning informs and offers no choice.
        QCOMPARE(m.legendas, QStringList{QStringLiteral("OK")});
        // The lines are separated by \r; only the start of the text is fixed, and the rest is
        // checked only for the absence of '|'.
        QVERIFY(m.texto.startsWith(QStringLiteral("Antes de efetuar as alterações: FAÇA BACKUP DOS DADOS !\r\r"
                                                  "Caso tenha alguma DÚVIDA no uso desta opção\r"
                                                  "entre ANTES em contato com o SUPORTE TÉCNICO no e-mail: \r")));
        QVERIFY(!m.texto.contains(QLatin1Char('|')));
    }

    // ------------------------------------------------------------------ network window, then reconnection

    void redeReconecta()
    {
        Lojas l;
        VERIFICAR_INICIO(l.okFb && l.okSq, l.msgs);
        // A copy of the model database under a new path gives the reconnection a real file to
        // open.
        const QString novo = l.pasta.caminho(QStringLiteral("Matriz/Clientes2024.FDB"));
        QVERIFY(QDir().mkpath(QFileInfo(novo).absolutePath()));
        QVERIFY(QFile::copy(l.modelo.filePath(QStringLiteral("clientes.fdb")), novo));
        TTelaPrincipal p(l.fb.get(), l.sq.get());
        p.show();
        QVERIFY(QTest::qWaitForWindowExposed(&p));
        TFormOpcoes* f = paginaOpcoes(p);
        QVERIFY(f);
        // While the network window is shown, the hook writes the new path into the "rede"
        // settings, as the user's edit would.
        JanelaTeste::aoAbrir = [&](const QString& id, QDialog*) {
            if (id == TFormOpcoes::kRede)
                GravarIni(QStringLiteral("rede"), QStringLiteral("Config"), QStringLiteral("DatabaseFB"), novo);
        };
        l.msgs.limpar();
        QCOMPARE(abertasApos([&] { f->agbRede->click(); }), QStringList{QStringLiteral("rede|Janela rede")});
        // A successful switch records no message at all.
        QCOMPARE(TodasMensagens(l.msgs), QString());
        QCOMPARE(l.fb->zcFirebird->banco(), novo);
        // The status panel shows the path with its letters kept exactly as written.
        QCOMPARE(p.painel[2]->text(), novo);   // case kept

        // Unchanged settings: the connection is left alone.
        JanelaTeste::aoAbrir = nullptr;
        // A custom SQL text set now must still be in place after the next click, which the test
        // takes as proof the connection was not reopened when the settings did not change.
        l.fb->tbCliente->Close();
        l.fb->tbCliente->setSQL(QStringLiteral("SELECT * FROM cliente WHERE ID > 0"));
        l.fb->tbCliente->Open();
        f->agbRede->click();
        QCOMPARE(l.fb->tbCliente->sql(), QStringLiteral("SELECT * FROM cliente WHERE ID > 0"));
        QCOMPARE(p.painel[2]->text(), novo);
    }

    void redeRecusadaComEdicao()
    {
        Lojas l;
        VERIFICAR_INICIO(l.okFb && l.okSq, l.msgs);
        TTelaPrincipal p(l.fb.get(), l.sq.get());
        TFormOpcoes* f = paginaOpcoes(p);
        QVERIFY(f);
        // A snapshot of the network settings to compare after the refused attempt.
        const CopiaRede antes = CopiarRede();
        // An insert left pending puts the items table in edit mode, which must block the network
        // window.
        l.fb->tbItem->Insert();
        l.msgs.limpar();
        // Nothing opens; the only warning is kPendente, the insert is still pending and the
        // settings are unchanged.
        QCOMPARE(abertasApos([&] { f->agbRede->click(); }), QStringList());
        QCOMPARE(l.msgs.textos(QStringLiteral("aviso")), QStringList{kPendente});
        QVERIFY(l.fb->tbItem->EmEdicao());
        QCOMPARE(CopiarRede(), antes);
        // Ends the insert this test started.
        l.fb->tbItem->Cancel();
    }

    void redeFalhaRestaura()
    {
        Lojas l;
        VERIFICAR_INICIO(l.okFb && l.okSq, l.msgs);
        TTelaPrincipal p(l.fb.get(), l.sq.get());
        p.show();
        QVERIFY(QTest::qWaitForWindowExposed(&p));
        TFormOpcoes* f = paginaOpcoes(p);
        QVERIFY(f);
        const QString original = l.fb->zcFirebird->banco();
        const CopiaRede antes = CopiarRede();
        // The hook writes a path that does not exist and a password, so the reconnection fails and
        // the error text can be checked for the password.
        JanelaTeste::aoAbrir = [&](const QString& id, QDialog*) {
            if (id != TFormOpcoes::kRede)
                return;
            GravarIni(QStringLiteral("rede"), QStringLiteral("Config"), QStringLiteral("DatabaseFB"), QStringLiteral("/nao/existe/X.fdb"));
            GravarIni(QStringLiteral("rede"), QStringLiteral("Config"), QStringLiteral("SenhaFB"), QStringLiteral("Segredo!2024"));
        };
        l.msgs.limpar();
        f->agbRede->click();
        const QStringList erros = l.msgs.textos(QStringLiteral("erro"));
        // Exactly one error, whose first line and last sentence are fixed and which never shows
        // the password written by the hook.
        QCOMPARE(erros.size(), 1);
        QVERIFY2(erros.first().startsWith(QStringLiteral("Não foi possível conectar ao banco de dados com as novas configurações:\r")),
                 qPrintable(erros.first()));
        QVERIFY(erros.first().endsWith(QStringLiteral("As configurações anteriores foram restauradas.")));
        QVERIFY(!erros.first().contains(QLatin1String("Segredo!2024")));
        // After the failure the settings match the snapshot, the connection is up on the original
        // database and the status panel shows that path again.
        QCOMPARE(CopiarRede(), antes);
        QVERIFY(l.fb->zcFirebird->Conectado());
        QCOMPARE(l.fb->zcFirebird->banco(), original);
        QCOMPARE(p.painel[2]->text(), original);
    }
};

// QTEST_MAIN creates the QApplication these widgets need and runs the class; the .moc include
// after it supplies the meta-object code for the Q_OBJECT classes declared in this .cpp.
QTEST_MAIN(TstOpcoesGui)
#include "tst_opcoes_gui.moc"
