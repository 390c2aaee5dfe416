// The client record form as a user meets it: buttons of an empty set, typing that starts an edit, the
// company relabelling, the CEP look-up against a service on 127.0.0.1 (refused before any request for a bad
// CEP, filling the address, failing, cancelled by closing), the close refused while a row is pending, a new
// attendance cancelled untouched, its registration as the "cadastro" entry, and a screenshot of each tab.
#include "DigitacaoTeste.h"
#include "LojasTeste.h"
#include "Verificacoes.h"
#include "app/ui/TTelaPrincipal.h"
#include "app/ui/TabelaTelas.h"
#include "clients/Clientes.h"
#include "clients/ui/TTelaCadastro.h"
#include "common/Inifile.h"

#include <QApplication>
#include <QToolButton>
#include <QTimer>
#include <QMenu>
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QDoubleSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

namespace {

// A CEP service on 127.0.0.1 that answers every request with one fixed reply, or never, or by hanging up;
// or a port on 127.0.0.1 nobody listens on.
class ServicoCep : public QObject {
public:
    // Responde sends the fixed body and then disconnects. Silencia reads the request but never
    // answers. Derruba aborts the socket once a full request has arrived. Ausente gives up its
    // port before any client connects.
    enum Modo { Responde, Silencia, Derruba, Ausente };
    explicit ServicoCep(Modo modo, QByteArray corpo = {}) : m_modo(modo), m_corpo(std::move(corpo))
    {
        // Port 0 lets the system pick a free port. The port is read before Ausente closes the
        // listener, so the ini still names a port that nobody listens on.
        m_srv.listen(QHostAddress::LocalHost, 0);
        const quint16 porta = m_srv.serverPort();
        if (modo == Ausente)
            m_srv.close();
        // Every connection waiting when the signal fires is taken in the loop, and each one is
        // counted.
        connect(&m_srv, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = m_srv.nextPendingConnection()) {
                ++conexoes;
                // The socket is the context object, so this handler is dropped together with its
                // socket.
                connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    // Bytes are gathered across readyRead calls until the blank line that ends the
                    // HTTP headers has arrived. Before that, nothing is recorded or answered.
                    m_pedido += s->readAll();
                    if (!m_pedido.contains("\r\n\r\n"))
                        return;
                    // Only the first line of the request is kept. cepPreencheEndereco looks in it
                    // for "web_cep.php?cep=" followed by the CEP exactly as it was typed.
                    pedidos << QString::fromLatin1(m_pedido.left(m_pedido.indexOf("\r\n")));
                    if (m_modo == Derruba) {
                        // Dropping the connection without a reply is what produces the "encerrou a
                        // conexão sem responder" reason expected in cepFalha.
                        s->abort();
                    } else if (m_modo == Responde) {
                        // Content-Length is the size of the Latin-1 body, so the client knows
                        // where the reply ends. The connection is then closed from this side. In
                        // Silencia neither branch runs, so the request stays open until the client
                        // gives up on it.
                        s->write("HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=iso-8859-1\r\nConnection: close\r\nContent-Length: "
                                 + QByteArray::number(m_corpo.size()) + "\r\n\r\n" + m_corpo);
                        s->disconnectFromHost();
                    }
                });
            }
        });
        // Writing the service name and address into the "rede" ini makes the form's look-up go to
        // this local server, not a real one.
        GravarIni(QStringLiteral("rede"), QStringLiteral("CEP"), QStringLiteral("Servico"), QStringLiteral("web_cep"));
        GravarIni(QStringLiteral("rede"), QStringLiteral("CEP"), QStringLiteral("Endereco"),
                  QStringLiteral("http://127.0.0.1:%1").arg(porta));
    }
    // The number of accepted connections. cepInvalidoSemPedido expects 0 when the CEP is refused
    // before any request.
    int conexoes = 0;
    // Request lines in the order they arrived. fecharDuranteBuscaCep waits for exactly one.
    QStringList pedidos;

private:
    // The listener, owned by value, so it stops listening when the ServicoCep goes out of scope at
    // the end of each test.
    QTcpServer m_srv;
    Modo m_modo;
    // The reply body sent in Responde mode; it is empty for the other modes.
    QByteArray m_corpo;
    // A single buffer shared by every connection of this server, holding what has been read so
    // far.
    QByteArray m_pedido;
};

// A known CEP's answer. The form is expected to join tipo_logradouro and logradouro into "Praça da
// Sé", and to fill the district, city and UF from the other elements.
QByteArray xmlCep()
{
    // toLatin1 makes the bytes match the iso-8859-1 charset declared in the XML header and in the
    // HTTP Content-Type, so "São" and "Sé" arrive intact.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n<webservicecep><resultado>1</resultado>"
                          "<uf>SP</uf><cidade>São Paulo</cidade><bairro>Sé</bairro><tipo_logradouro>Praça</tipo_logradouro>"
                          "<logradouro>da Sé</logradouro></webservicecep>")
        .toLatin1();
}

// The service's answer for a CEP it does not know: every element empty.
QByteArray xmlCepDesconhecido()
{
    // Already ASCII, so no conversion is needed. cepFalha expects "O CEP 99999-999 não foi
    // encontrado." for this body.
    return QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n<webservicecep><resultado>0</resultado>"
                             "<uf></uf><cidade></cidade><bairro></bairro><tipo_logradouro></tipo_logradouro>"
                             "<logradouro></logradouro></webservicecep>");
}

} // namespace

// Registering the enum lets cepFalha_data carry a ServicoCep::Modo column and lets cepFalha read
// it back with QFETCH.
Q_DECLARE_METATYPE(ServicoCep::Modo)

class TstCadastroGui : public QObject {
    Q_OBJECT
    std::unique_ptr<Lojas> m;

    // The client data module held by the fixture. The tests reach the form's datasets and the
    // Firebird connection through it.
    TdmCliente& dm() { return *m->fb; }
    // With no idCliente, the context carries no arguments; conjuntoVazio relies on this to open
    // the form on an empty client set.
    std::unique_ptr<TTelaCadastro> abrir(const QVariant& idCliente = {})
    {
        // Both connections of the fixture are handed over, plus an argument map that starts empty.
        ContextoTela ctx{m->fb.get(), m->sq.get(), {}};
        if (idCliente.isValid())
            ctx.argumentos.insert(QStringLiteral("idCliente"), idCliente);
        auto t = std::make_unique<TTelaCadastro>(ctx, nullptr);
        // The form is shown so that the isVisible checks, focus checks and screenshots reflect a
        // real window.
        t->show();
        return t;
    }
    // Stores a client through the fixture and returns its ID. tbCliente is then closed, so the
    // form finds it closed when it opens.
    int cliente(const QString& nome = QStringLiteral("Ana Souza"))
    {
        const int id = m->clienteSalvo(kFb, nome).toInt();
        dm().tbCliente->Close();
        return id;
    }
    // Saves a picture of the widget next to the test executable. Both the save and a non-empty
    // file are checked.
    void salvarTela(QWidget* w, const QString& nome)
    {
        const QString arq = QCoreApplication::applicationDirPath() + QLatin1Char('/') + nome;
        // grab renders the widget off screen, so this works even when the window is covered.
        QVERIFY(w->grab().save(arq));
        QVERIFY(QFileInfo(arq).size() > 0);
    }

private Q_SLOTS:
    // Each test function gets a new Lojas. cleanup releases it, so nothing is carried from one
    // test to the next through the fixture.
    void init()
    {
        m = std::make_unique<Lojas>();
        // The check is made on both connections being ready, with the collected messages attached.
        VERIFICAR_INICIO(m->okFb && m->okSq, m->msgs);
        // Marking the new-client hint as already shown keeps its message out of every test's
        // message counts. avisoNovoCliente clears this value to see it written back.
        GravarIni(QStringLiteral("fenlor"), QStringLiteral("Config"), QStringLiteral("AvisoNovoCliente"), QStringLiteral("1"));
    }
    // Dropping the fixture after every test function, failed or not.
    void cleanup() { m.reset(); }

    // Fault: with a row pending, function keys, buttons and menu actions posted it (or the client row) without
    // its own confirm: F3 stored the pending attendance under the new, blank client; confirming an attendance
    // stored the client's unchecked typing. Now each says "Confirme ou cancele as alterações!" or runs the
    // row's own checks, and nothing unconfirmed is stored.
    void pendenteNaoGrava_data()
    {
        // The state column indexes estados below, so the row names read, for example, "novo
        // atendimento: Gerar".
        QTest::addColumn<int>("estado");   // 0: client typed, 1: new attendance typed, 2: stored attendance typed
        QTest::addColumn<QString>("acao");
        const char* estados[] = {"cliente", "novo atendimento", "atendimento editado"};
        // 15 actions for each of the 3 states gives 45 data rows. Every name here must also be a
        // key of the acoes map in pendenteNaoGrava.
        const char* acoes[] = {"F3", "F4", "F8", "F9", "proximo cliente", "Novo cadastro", "Confirmar atendimento", "Gerar",
                               "Prox.Atend", "Imprimir", "Anexos", "Contratos", "QR Code", "Incluir", "menu Novo Cadastro"};
        for (int e = 0; e < 3; ++e)
            for (const char* a : acoes)
                QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(estados[e]), QLatin1String(a)))) << e << QString::fromLatin1(a);
    }
    void pendenteNaoGrava()
    {
        QFETCH(int, estado);
        QFETCH(QString, acao);
        // A second client, Bia, gives the ">" navigator a record to move to. It also makes 2 the
        // expected client count afterwards.
        const int ana = cliente(QStringLiteral("Ana Souza"));
        cliente(QStringLiteral("Bia Lima"));
        Conexao& c = *dm().zcFirebird;
        // A stored attendance for Ana, with 90 over 3 monthly installments, none of them paid, and
        // no cobranca rows. State 2 edits it, and Gerar would have something to bill.
        c.Executar(QStringLiteral("INSERT INTO contato (id, idcliente, nome, datacontato, horacontato, horafinal, descricao, "
                                  "valortotal2, numparcelas, parcelaspagas, prazo_parcelas, situacao) VALUES "
                                  "(GEN_ID(GEN_CONTATO_ID, 1), :id, 'Ana Souza', '2025-03-10', '09:00', '10:00', 'guardado', 90, 3, 0, "
                                  "'mensal', 'Aguardando')"),
                   {{QStringLiteral("id"), ana}});
        // The form opens on Ana, so her single attendance is the current attendance row.
        auto t = abrir(ana);
        DataSet* cli = dm().tbCliente;
        DataSet* at = dm().tbContato;
        QCOMPARE(at->RecordCount(), 1);
        if (estado == 0) {
            cli->Edit();
            cli->FieldByName(QStringLiteral("EMAIL")).setValue(QStringLiteral("nao-e-email"));
            cli->FieldByName(QStringLiteral("ID_SERVER")).setValue(5);
        } else {
            // State 1 starts a new attendance through the form's own handler. State 2 edits the
            // stored one directly on the dataset.
            if (estado == 1)
                t->agbNovoAtendClick();
            else
                at->Edit();
            QVERIFY(at->EmEdicao());
            at->FieldByName(QStringLiteral("HORACONTATO")).setValue(QTime(14, 0));
            at->FieldByName(QStringLiteral("HORAFINAL")).setValue(QTime(13, 0));
            at->FieldByName(QStringLiteral("DESCRICAO")).setValue(QStringLiteral("digitado"));
        }
        m->msgs.limpar();
        // Any window the action would open is closed again at once.
        QTimer fechar;
        // Every 20 ms, any modal window other than the form is closed. This lets an action that
        // opens a dialog return to the test.
        fechar.setInterval(20);
        fechar.callOnTimeout([&] {
            if (QWidget* w = QApplication::activeModalWidget(); w && w != t.get())
                w->close();
        });
        fechar.start();
        // Set when no visible, enabled ">" button exists. A disabled navigator refuses without
        // saying anything, so no message is required in that case.
        bool semControle = false;
        const QMap<QString, std::function<void()>> acoes = {
            {QStringLiteral("F3"), [&] { t->teclaFuncao(Qt::Key_F3); }},
            {QStringLiteral("F4"), [&] { t->teclaFuncao(Qt::Key_F4); }},
            {QStringLiteral("F8"), [&] { t->teclaFuncao(Qt::Key_F8); }},
            {QStringLiteral("F9"), [&] { t->teclaFuncao(Qt::Key_F9); }},
            {QStringLiteral("proximo cliente"), [&] {
                 // A navigator the binding disabled refuses by itself; an enabled one must refuse in the core.
                 semControle = true;
                 // The navigator is found by its ">" text among the form's tool buttons. Only the
                 // first visible, enabled one is clicked.
                 for (QToolButton* b : t->findChildren<QToolButton*>())
                     if (b->text() == QLatin1String(">") && b->isVisible() && b->isEnabled()) {
                         semControle = false;
                         b->click();
                         break;
                     }
             }},
            {QStringLiteral("Novo cadastro"), [&] { t->bbNovoCad1Click(); }},
            {QStringLiteral("Confirmar atendimento"), [&] { t->agbConfirmaAtendClick(); }},
            {QStringLiteral("Gerar"), [&] { t->agbGerar->click(); }},
            {QStringLiteral("Prox.Atend"), [&] { t->agbProxAtend->click(); }},
            {QStringLiteral("Imprimir"), [&] { t->bbImprimirClick(); }},
            {QStringLiteral("Anexos"), [&] { t->agbAnexosClick(); }},
            {QStringLiteral("Contratos"), [&] { t->agbContratosClick(); }},
            {QStringLiteral("QR Code"), [&] { t->bbQrcode->click(); }},
            {QStringLiteral("Incluir"), [&] { t->agbIncluirClick(); }},
            {QStringLiteral("menu Novo Cadastro"), [&] {
                 // Every action of the popup menu with the text "Novo Cadastro" is triggered.
                 for (QAction* a : t->pmCadastro->actions())
                     if (a->text() == QLatin1String("Novo Cadastro"))
                         a->trigger();
             }},
        };
        // Runs the chosen action. acao always comes from the data table, so the key is present.
        acoes.value(acao)();
        fechar.stop();
        // Windows that are not modal, and so escape the timer, are closed here. This keeps them
        // from reaching later rows.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != t.get() && w->isVisible())
                w->close();

        // Nothing unconfirmed reached the database, and no attendance lost its client.
        QCOMPARE(c.ValorUnico(QStringLiteral("SELECT COUNT(*) FROM contato WHERE idcliente IS NULL")).toInt(), 0);
        // A stored 14:00–13:00 pair would show up as an end before its start.
        QCOMPARE(c.ValorUnico(QStringLiteral("SELECT COUNT(*) FROM contato WHERE horafinal < horacontato")).toInt(), 0);
        QCOMPARE(c.ValorUnico(QStringLiteral("SELECT COUNT(*) FROM contato WHERE descricao = 'digitado'")).toInt(), 0);
        // Two clients means "Novo cadastro" and its menu twin stored no blank client.
        QCOMPARE(c.ValorUnico(QStringLiteral("SELECT COUNT(*) FROM cliente")).toInt(), 2);
        // With both columns still null this reads "/0". Had the state-0 typing been stored, it
        // would read "nao-e-email/5".
        QCOMPARE(c.ValorUnico(QStringLiteral("SELECT COALESCE(email, '') || '/' || COALESCE(id_server, 0) FROM cliente WHERE id = :id"),
                              {{QStringLiteral("id"), ana}}).toString(), QStringLiteral("/0"));
        // Gerar and Confirmar must not have billed the pending attendance.
        QCOMPARE(c.ValorUnico(QStringLiteral("SELECT COUNT(*) FROM cobranca")).toInt(), 0);
        // The pending row is still pending, with what was typed.
        DataSet* pendente = estado == 0 ? cli : at;
        // The row typed into must still be modified. If it is not, all messages are shown to
        // explain why.
        QVERIFY2(pendente->Modificado(), qPrintable(TodasMensagens(m->msgs)));
        // Still on Ana: neither the navigator nor any other action moved to Bia.
        QCOMPARE(cli->FieldByName(QStringLiteral("ID")).asInteger(), ana);
        if (estado > 0)
            QCOMPARE(at->FieldByName(QStringLiteral("DESCRICAO")).asString(), QStringLiteral("digitado"));
        // Either the refusal was said, or the navigator was disabled and refused without a
        // message.
        QVERIFY2(semControle || !m->msgs.mensagens.isEmpty(), "the refusal is said");
    }

    void registradoComoCadastro()
    {
        // The form must be registered under "cadastro" as a modal entry.
        const EntradaTela* e = TabelaTelas::instancia().entrada(QStringLiteral("cadastro"));
        QVERIFY(e);
        QCOMPARE(e->tipo, TipoEntrada::Modal);
        const int id = cliente(QStringLiteral("Bia Lima"));
        // The registry's factory builds the form from the two connections and an idCliente
        // argument. The unique_ptr frees it at the end of the test.
        std::unique_ptr<QWidget> w(e->classe.criar({m->fb.get(), m->sq.get(), {{QStringLiteral("idCliente"), id}}}, nullptr));
        auto* t = qobject_cast<TTelaCadastro*>(w.get());
        QVERIFY(t);
        // The name field shows the stored client, so the argument reached the form.
        QCOMPARE(t->dbeNomeCliente->text(), QStringLiteral("Bia Lima"));
    }

    // F4 of the main window opens the form modally on the client the shared datasets hold, and frees it.
    void abertoPelaJanelaPrincipal()
    {
        const int id = cliente(QStringLiteral("Caio Prado"));
        TTelaPrincipal p(m->fb.get(), m->sq.get());
        // Positions the shared datasets on Caio before the main window opens its entry.
        AbrirCliente(dm(), id);
        QString nome;
        QPointer<QWidget> aberta;
        // A zero timer fires inside the modal loop that AbrirEntrada starts. There it reads the
        // open form and rejects it.
        QTimer::singleShot(0, this, [&] {
            auto* t = qobject_cast<TTelaCadastro*>(QApplication::activeModalWidget());
            aberta = t;
            if (t) {
                nome = t->dbeNomeCliente->text();
                t->reject();
            }
        });
        // Returns only after the modal form has been closed by the timer.
        p.AbrirEntrada(QStringLiteral("cadastro"));
        QCOMPARE(nome, QStringLiteral("Caio Prado"));
        // The QPointer is null once the form is deleted, so the main window freed it.
        QVERIFY(aberta.isNull());
    }

    // Right after start-up the client set is empty: only "Novo" works, and it is coloured to invite a record.
    void conjuntoVazio()
    {
        auto t = abrir();
        QVERIFY(dm().tbCliente->IsEmpty());
        QVERIFY(t->bbNovoCad[0]->isEnabled());
        // Only the colouring is checked: some background rule is present in the button's
        // stylesheet.
        QVERIFY(t->bbNovoCad[0]->styleSheet().contains(QStringLiteral("background")));
        // Both copies, index 0 and 1, of the confirm, cancel and delete buttons stay disabled
        // while there is no client.
        for (int i = 0; i < 2; ++i) {
            QVERIFY(!t->bbConfirmaCad[i]->isEnabled());
            QVERIFY(!t->bbCancelaCad[i]->isEnabled());
            QVERIFY(!t->bbExcluiCad[i]->isEnabled());
        }
        QVERIFY(t->agbNovoAtend->isEnabled());
        for (QPushButton* b : {t->agbConfirmaAtend, t->agbcancelaAtend, t->agbExcluiAtend, t->agbIncluir, t->agbGerar,
                               t->agbReceber, t->agbProxAtend})
            QVERIFY2(!b->isEnabled(), qPrintable(b->objectName()));
        // Typing into an empty set starts nothing.
        QTest::keyClicks(t->dbeApelido, QStringLiteral("abc"));
        // Typing into a field of an empty set leaves the dataset browsing, and the field empty.
        QCOMPARE(dm().tbCliente->State(), EstadoDataSet::Navegacao);
        QCOMPARE(t->dbeApelido->text(), QString());
        // "Novo" on the attendance tab without a client says one is needed.
        QTest::mouseClick(t->agbNovoAtend, Qt::LeftButton);
        // Exactly one error message, and no attendance was started.
        QCOMPARE(m->msgs.textos(QStringLiteral("erro")).size(), 1);
        QVERIFY(dm().tbContato->IsEmpty());
    }

    // Leaving "Nome" of a new row for "Confirmar" asks about a stored name before anything is saved.
    void nomeRepetidoAoSairDoCampo()
    {
        const int id = cliente();
        auto t = abrir(id);
        t->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(t.get()));
        // "Novo" puts the focus on the name field, so keyClicks reaches the field a user would
        // type into first.
        QTest::mouseClick(t->bbNovoCad[0], Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), t->dbeNomeCliente);
        QTest::keyClicks(t->dbeNomeCliente, QStringLiteral("Ana Souza"));
        // The answer to the question about the repeated name.
        m->msgs.respostas = {1};   // No
        QTest::mouseClick(t->bbConfirmaCad[0], Qt::LeftButton);
        // A single question with buttons was asked.
        QCOMPARE(m->msgs.textos(QStringLiteral("botoes")).size(), 1);
        QVERIFY(!dm().tbCliente->EmEdicao());
        // Only the first Ana is stored. After the "No", the form is back on her: the ID and name
        // shown are hers.
        QCOMPARE(dm().zcFirebird->ValorUnico(QStringLiteral("SELECT COUNT(*) FROM cliente")).toInt(), 1);
        QCOMPARE(t->dbeNomeCliente->text(), QStringLiteral("Ana Souza"));
        QCOMPARE(dm().tbCliente->FieldByName(QStringLiteral("ID")).asInteger(), id);
    }

    // The new-client hint appears once per installation.
    void avisoNovoCliente()
    {
        // Clearing the flag makes the opening form treat the hint as not yet shown. It then writes
        // "1" back.
        GravarIni(QStringLiteral("fenlor"), QStringLiteral("Config"), QStringLiteral("AvisoNovoCliente"), QString());
        auto t = abrir();
        QCOMPARE(LerIni(QStringLiteral("fenlor"), QStringLiteral("Config"), QStringLiteral("AvisoNovoCliente")), QStringLiteral("1"));
    }

    void digitarIniciaEdicao()
    {
        const int id = cliente();
        auto t = abrir(id);
        // The window title is the client's name in upper case: "Ana Souza" gives "ANA SOUZA".
        QCOMPARE(t->windowTitle(), QStringLiteral("ANA SOUZA"));
        QVERIFY(t->bbExcluiCad[1]->isEnabled());
        QTest::keyClicks(t->dbeEmail, QStringLiteral("ANA@Exemplo.COM"));
        QCOMPARE(dm().tbCliente->State(), EstadoDataSet::Edicao);
        QCOMPARE(dm().tbCliente->FieldByName(QStringLiteral("EMAIL")).asString(), QStringLiteral("ana@exemplo.com"));
        // UF is uppercased: "sp" becomes "SP".
        QTest::keyClicks(t->dbeUF, QStringLiteral("sp"));
        QCOMPARE(dm().tbCliente->FieldByName(QStringLiteral("UF")).asString(), QStringLiteral("SP"));
        QVERIFY(t->bbConfirmaCad[0]->isEnabled());
        // While the client row is being edited, the second "Novo" button is off.
        QVERIFY(!t->bbNovoCad[1]->isEnabled());
        // A new attendance is refused while the client is pending. The tab stays at 0, and no
        // attendance row is created.
        QTest::mouseClick(t->agbNovoAtend, Qt::LeftButton);
        QCOMPARE(m->msgs.textos({}), QStringList{QString::fromUtf8("Confirme as alterações no cadastro do cliente antes de incluir o atendimento!")});
        QCOMPARE(t->pcCadastro->currentIndex(), 0);
        QVERIFY(dm().tbContato->IsEmpty());
        // Lists take no typing.
        const QString antes = t->cbxSituacao->currentText();
        // Typing "P" into the situation list leaves its current text as it was.
        QTest::keyClicks(t->cbxSituacao, QStringLiteral("P"));
        QCOMPARE(t->cbxSituacao->currentText(), antes);
        QTest::mouseClick(t->bbConfirmaCad[0], Qt::LeftButton);
        QVERIFY2(!dm().tbCliente->EmEdicao(), qPrintable(TodasMensagens(m->msgs)));
        // After confirming, the lowercased e-mail is what the database holds.
        QCOMPARE(dm().zcFirebird->ValorUnico(QStringLiteral("SELECT email FROM cliente WHERE id = :id"), {{"id", id}}).toString(),
                 QStringLiteral("ana@exemplo.com"));
    }

    void juridica()
    {
        auto t = abrir(cliente());
        QCOMPARE(t->lbNome->text(), QStringLiteral("Nome"));
        // Clicking at x = 8 hits the radio button's indicator, not its label area.
        QTest::mouseClick(t->rbJuridica, Qt::LeftButton, {}, QPoint(8, t->rbJuridica->height() / 2));
        // The person type column is set from the radio button.
        QCOMPARE(dm().tbCliente->FieldByName(QStringLiteral("TIPOPESSOA")).asString(), QString::fromUtf8("JURÍDICA"));
        QCOMPARE(t->lbNome->text(), QString::fromUtf8("Razão Social"));
        QCOMPARE(t->lbApelido->text(), QStringLiteral("Nome Fantasia"));
        QCOMPARE(t->lbRenda->text(), QStringLiteral("Faturamento"));
        QCOMPARE(t->lbDataNascimento->text(), QString::fromUtf8("Início Atividades"));
        QCOMPARE(t->cbxRenda->itemText(0), QStringLiteral("< 60.000"));
        QCOMPARE(t->cbxEscolaridade->itemText(0), QStringLiteral("MEI"));
        // The sex group is disabled for a company.
        QVERIFY(!t->gbSexo->isEnabled());
        // The person's stored income stays in the row and on screen.
        QCOMPARE(dm().tbCliente->FieldByName(QStringLiteral("RENDA")).asString(), QStringLiteral("C. 4 a 10 SM"));
        QCOMPARE(t->cbxRenda->placeholderText(), QStringLiteral("C. 4 a 10 SM"));
        salvarTela(t.get(), QStringLiteral("cadastro_juridica.png"));
        QTest::mouseClick(t->rbFisica, Qt::LeftButton, {}, QPoint(8, t->rbFisica->height() / 2));   // on the indicator
        QCOMPARE(t->lbNome->text(), QStringLiteral("Nome"));
        // Back to a person, the list shows the stored income as its current text again.
        QCOMPARE(t->cbxRenda->currentText(), QStringLiteral("C. 4 a 10 SM"));
        QVERIFY(t->gbSexo->isEnabled());
    }

    void fechamentoRecusadoComPendencia()
    {
        auto t = abrir(cliente());
        // Typing the nickname starts an edit of the client row.
        QTest::keyClicks(t->dbeApelido, QStringLiteral("Aninha"));
        // Tab 2 is chosen before closing, to see the refusal bring back the tab of the pending
        // row.
        t->pcCadastro->setCurrentIndex(2);
        // reject is refused while the client is pending. The form stays visible and returns to tab
        // 0.
        t->reject();
        QVERIFY(t->isVisible());
        QCOMPARE(m->msgs.textos({}), QStringList{QString::fromUtf8("Confirme ou cancele as alterações!")});
        QCOMPARE(t->pcCadastro->currentIndex(), 0);
        QTest::mouseClick(t->bbConfirmaCad[0], Qt::LeftButton);

        m->msgs.limpar();
        // A new attendance switches to tab 2. Going to tab 0 and then closing checks that close()
        // is refused too, and returns to tab 2.
        QTest::mouseClick(t->agbNovoAtend, Qt::LeftButton);
        QVERIFY(dm().tbContato->EmEdicao());
        QCOMPARE(t->pcCadastro->currentIndex(), 2);
        t->pcCadastro->setCurrentIndex(0);
        t->close();
        QVERIFY(t->isVisible());
        QCOMPARE(m->msgs.textos({}), QStringList{QString::fromUtf8("Confirme ou cancele as alterações!")});
        QCOMPARE(t->pcCadastro->currentIndex(), 2);

        QTest::mouseClick(t->agbConfirmaAtend, Qt::LeftButton);
        QVERIFY(!dm().tbContato->EmEdicao());
        // With nothing pending, reject closes the form. The width set just before is written under
        // TelaCadastro/Largura.
        t->resize(950, 700);
        t->reject();
        QVERIFY(!t->isVisible());
        QCOMPARE(LerIni(QStringLiteral("fenlor"), QStringLiteral("TelaCadastro"), QStringLiteral("Largura")), QStringLiteral("950"));
        // The next window opens with that size.
        auto t2 = abrir();
        QCOMPARE(t2->width(), 950);
    }

    // "Novo" stores the attendance; "Cancelar" right after takes it away again.
    void novoAtendimentoCanceladoSome()
    {
        const int id = cliente();
        auto t = abrir(id);
        QTest::mouseClick(t->agbNovoAtend, Qt::LeftButton);
        // The new attendance shows in the grid at once, and the grid is disabled while it is
        // edited.
        QCOMPARE(t->rdgAtendimentos->model()->rowCount(), 1);
        QVERIFY(t->agbConfirmaAtend->isEnabled());
        QVERIFY(!t->rdgAtendimentos->isEnabled());
        // Before billing, the billing button reads "Gerar", and "Receber" is off.
        QCOMPARE(t->agbGerar->text(), QStringLiteral("Gerar"));
        QVERIFY(!t->agbReceber->isEnabled());
        QCOMPARE(t->cbxMotivo->currentText(), QStringLiteral("Agendamento"));
        salvarTela(t.get(), QStringLiteral("cadastro_aba3.png"));
        // The answer to the cancel question.
        m->msgs.respostas = {0};
        QTest::mouseClick(t->agbcancelaAtend, Qt::LeftButton);
        QCOMPARE(m->msgs.textos({}), QStringList{QString::fromUtf8("Deseja cancelar as alterações?")});
        // No attendance of this client is left in the database, and the grid is empty again.
        QCOMPARE(dm().zcFirebird->ValorUnico(QStringLiteral("SELECT COUNT(*) FROM contato WHERE idcliente = :id"), {{"id", id}}).toInt(), 0);
        QCOMPARE(t->rdgAtendimentos->model()->rowCount(), 0);
        // After the cancel, "Novo" works again, and there is nothing to delete.
        QVERIFY(t->agbNovoAtend->isEnabled());
        QVERIFY(!t->agbExcluiAtend->isEnabled());
    }

    void excluirBloqueadoPorAtendimento()
    {
        const int id = cliente();
        auto t = abrir(id);
        QTest::mouseClick(t->agbNovoAtend, Qt::LeftButton);
        // The attendance is confirmed and stored, which blocks deleting the client.
        QTest::mouseClick(t->agbConfirmaAtend, Qt::LeftButton);
        QVERIFY2(!dm().tbContato->EmEdicao(), qPrintable(TodasMensagens(m->msgs)));
        m->msgs.limpar();
        // The answer for any question the delete asks before refusing.
        m->msgs.respostas = {0};
        QTest::mouseClick(t->bbExcluiCad[0], Qt::LeftButton);
        // A warning names the stored attendances, and the client stays in the database.
        QCOMPARE(m->msgs.textos(QStringLiteral("aviso")), QStringList{QStringLiteral("Apague os atendimentos antes de apagar este cadastro!")});
        QCOMPARE(dm().zcFirebird->ValorUnico(QStringLiteral("SELECT COUNT(*) FROM cliente WHERE id = :id"), {{"id", id}}).toInt(), 1);
    }

    // The billing block: typed value and count generate on "Confirmar"; the block then locks and offers
    // "Adicionar" and "Receber"; "Receber" without installments says so; a double click on a billed
    // attendance opens the installments.
    void blocoFinanceiro()
    {
        auto t = abrir(cliente());
        // Starting on tab 2, where the billing block lives.
        t->pcCadastro->setCurrentIndex(2);
        QTest::mouseClick(t->agbNovoAtend, Qt::LeftButton);
        t->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(t.get()));
        // F8 before any billing only warns that there are no installments.
        QTest::keyClick(t.get(), Qt::Key_F8);
        QCOMPARE(m->msgs.textos(QStringLiteral("aviso")), QStringList{QString::fromUtf8("Não existem parcelas cadastradas!")});
        // A total of 100.0 in 3 installments, with the default period "mensal". Confirming
        // generates 3 cobranca rows.
        t->dbeValorTotal->setValue(100.0);
        t->dbeParcelas->setValue(3);
        QCOMPARE(t->cbxPrazo->currentText(), QStringLiteral("mensal"));
        QTest::mouseClick(t->agbConfirmaAtend, Qt::LeftButton);
        QVERIFY2(!dm().tbContato->EmEdicao(), qPrintable(TodasMensagens(m->msgs)));
        QCOMPARE(dm().tbCobranca->RecordCount(), 3);
        // After billing, the button reads "Adicionar", "Receber" is on, and count, period and
        // total are locked.
        QCOMPARE(t->agbGerar->text(), QStringLiteral("Adicionar"));
        QVERIFY(t->agbReceber->isEnabled());
        QVERIFY(!t->dbeParcelas->isEnabled());
        QVERIFY(!t->cbxPrazo->isEnabled());
        QVERIFY(t->dbeValorTotal->isReadOnly());
        // The counters report 3 pending and 0 received.
        QCOMPARE(t->lbPendentes->text(), QStringLiteral("Pendentes: 3"));
        QCOMPARE(t->lbRecebidas->text(), QStringLiteral("Recebidas: 0"));
        // The installments' screen opens modally from the grid; closed at once here.
        bool abriu = false;
        // The timer fires inside the installments screen's modal loop. It checks the title and
        // closes the screen.
        QTimer::singleShot(0, [&] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                abriu = w->windowTitle() == QStringLiteral("Parcelas");
                w->close();
            }
        });
        const QModelIndex i = t->rdgAtendimentos->model()->index(0, 0);
        const QPoint p = t->rdgAtendimentos->visualRect(i).center();
        // A single click selects the first attendance. The double click on the same point then
        // opens its installments.
        QTest::mouseClick(t->rdgAtendimentos->viewport(), Qt::LeftButton, {}, p);
        QTest::mouseDClick(t->rdgAtendimentos->viewport(), Qt::LeftButton, {}, p);
        QVERIFY(abriu);
    }

    // F7 hides "Imprimir" and the QR button; a mouse click on the tab only hides the QR button.
    void teclasDeFuncao()
    {
        auto t = abrir(cliente());
        t->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(t.get()));
        // F7 goes to tab 2 and hides both "Imprimir" and the QR button.
        QTest::keyClick(t.get(), Qt::Key_F7);
        QCOMPARE(t->pcCadastro->currentIndex(), 2);
        QVERIFY(!t->bbImprimir->isVisible());
        QVERIFY(!t->bbQrcode->isVisible());
        // F6 goes to tab 1, shows "Imprimir" again, and puts the focus on CPF/CNPJ.
        QTest::keyClick(t.get(), Qt::Key_F6);
        QCOMPARE(t->pcCadastro->currentIndex(), 1);
        QVERIFY(t->bbImprimir->isVisible());
        QCOMPARE(QApplication::focusWidget(), t->dbeCPFCNPJ);
        // Changing the tab from code, not by key, keeps "Imprimir" visible and hides only the QR
        // button.
        t->pcCadastro->setCurrentIndex(2);
        QVERIFY(t->bbImprimir->isVisible());
        QVERIFY(!t->bbQrcode->isVisible());
        // F3 starts a new client on tab 0. The row is inserting, and the title falls back to
        // "Cliente".
        QTest::keyClick(t.get(), Qt::Key_F3);
        QCOMPARE(t->pcCadastro->currentIndex(), 0);
        QCOMPARE(dm().tbCliente->State(), EstadoDataSet::Insercao);
        QCOMPARE(t->windowTitle(), QStringLiteral("Cliente"));
        // Enter moves on from an edit; typed letters do not reach a list.
        t->dbeNomeCliente->setFocus();
        // Return in the name field moves the focus to the nickname field.
        QTest::keyClick(t->dbeNomeCliente, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), t->dbeApelido);
    }

    // The referral list follows what is typed, and the pick goes into the row.
    void indicacaoFiltrada()
    {
        Conexao& c = *dm().zcFirebird;
        // Three extra clients are stored directly. Of the four names, the filter "ana" matches Ana
        // Souza, Joana Dias and Mariana Reis, but not Bruno Alves.
        for (const char* n : {"Bruno Alves", "Mariana Reis", "Joana Dias"})
            c.Executar(QStringLiteral("INSERT INTO cliente (ID, NOME) VALUES (GEN_ID(GEN_CLIENTE_ID, 1), :n)"), {{"n", QString::fromUtf8(n)}});
        auto t = abrir(cliente());
        QStringList vistos;
        // The dialog is modal, so the check is queued before sbIndicaClick opens it. It then runs
        // inside the dialog's loop.
        QTimer::singleShot(0, this, [&] {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            QVERIFY(d);
            QCOMPARE(d->windowTitle(), QString::fromUtf8("Divulgação / Indicação"));
            auto* lista = d->findChild<QListWidget*>();
            // Before filtering, the list starts with the "WhatsApp" source.
            QCOMPARE(lista->item(0)->text(), QStringLiteral("WhatsApp"));
            QTest::keyClicks(d->findChild<QLineEdit*>(QStringLiteral("edtFiltro")), QStringLiteral("ana"));
            // QTRY waits until the list shows the three matches, in case the filter is applied
            // later.
            QTRY_COMPARE(lista->count(), 3);
            for (int i = 0; i < lista->count(); ++i)
                vistos << lista->item(i)->text();
            // Row 2 of the sorted matches is "Mariana Reis", which becomes the pick.
            lista->setCurrentRow(2);
            d->accept();
        });
        t->sbIndicaClick();
        QCOMPARE(vistos, (QStringList{"Ana Souza", "Joana Dias", "Mariana Reis"}));
        QCOMPARE(dm().tbCliente->FieldByName(QStringLiteral("INDICACAO")).asString(), QStringLiteral("Mariana Reis"));
        QCOMPARE(t->dbeIndicacao->text(), QStringLiteral("Mariana Reis"));
        // The pick is written into INDICACAO and shown in the field, which leaves the client row
        // in edit.
        QVERIFY(dm().tbCliente->EmEdicao());
    }

    // A CEP of 7 characters is refused before any request; the look-up is never started.
    void cepInvalidoSemPedido_data()
    {
        QTest::addColumn<QString>("cep");
        // The three rows are 7, 0 and 10 characters long. None of them is one of the forms
        // accepted in cepPreencheEndereco.
        QTest::newRow("7 characters") << "1234567";
        QTest::newRow("empty") << "";
        QTest::newRow("10 characters") << "12345-6789";
    }
    void cepInvalidoSemPedido()
    {
        QFETCH(QString, cep);
        ServicoCep servico(ServicoCep::Responde, xmlCep());
        auto t = abrir(cliente());
        // Raising the limit lets all ten characters of "12345-6789" reach the field.
        t->dbeCEP->setMaxLength(20);
        QTest::keyClicks(t->dbeCEP, cep);
        t->botaoBuscaCEPClick();
        // No look-up is running after the refusal.
        QVERIFY(!t->buscandoCep());
        QCOMPARE(m->msgs.mensagens.size(), 1);
        QCOMPARE(m->msgs.mensagens[0].texto, QString::fromUtf8("CEP nulo ou inválido."));
        QCOMPARE(m->msgs.mensagens[0].titulo, QStringLiteral("Erro - Aviso do Sistema"));
        QCOMPARE(m->msgs.mensagens[0].tipo, QStringLiteral("aviso"));
        // Letting the event loop run means a connection, had one been made, would have been
        // counted before the check.
        QCoreApplication::processEvents();
        QCOMPARE(servico.conexoes, 0);
    }

    // The answer fills the address while the window keeps running its own loop.
    void cepPreencheEndereco_data()
    {
        QTest::addColumn<QString>("cep");
        QTest::newRow("with hyphen") << "01001-000";
        QTest::newRow("8 digits") << "01001000";
    }
    void cepPreencheEndereco()
    {
        QFETCH(QString, cep);
        ServicoCep servico(ServicoCep::Responde, xmlCep());
        auto t = abrir(cliente());
        QTest::keyClicks(t->dbeCEP, cep);
        t->botaoBuscaCEPClick();
        // The look-up runs in the background. QTRY waits for the address while the event loop
        // keeps turning.
        QVERIFY(t->buscandoCep());
        QTRY_COMPARE(t->dbeEndereco->text(), QString::fromUtf8("Praça da Sé"));
        QCOMPARE(t->dbeBairro->text(), QString::fromUtf8("Sé"));
        QCOMPARE(t->dbeCidade->text(), QString::fromUtf8("São Paulo"));
        QCOMPARE(t->dbeUF->text(), QStringLiteral("SP"));
        // Filling the address puts the client row into edit.
        QVERIFY(dm().tbCliente->EmEdicao());
        // The request line carries the CEP as typed, with or without the hyphen. If it does not,
        // all the request lines are shown.
        QVERIFY2(servico.pedidos.value(0).contains(QStringLiteral("web_cep.php?cep=") + cep), qPrintable(servico.pedidos.join('\n')));
        QVERIFY(m->msgs.mensagens.isEmpty());
        // One picture of tab 0 with the filled address, then one of tab 1.
        salvarTela(t.get(), QStringLiteral("cadastro_aba1.png"));
        t->pcCadastro->setCurrentIndex(1);
        salvarTela(t.get(), QStringLiteral("cadastro_aba2.png"));
    }

    // A look-up that brings no address says what failed under "Erro ao localizar CEP.", keeps the address
    // the client had, and a row the look-up alone put into edit mode goes back to browsing; typing the CEP is a
    // change of its own and stays pending.
    void cepFalha_data()
    {
        QTest::addColumn<ServicoCep::Modo>("modo");
        QTest::addColumn<QByteArray>("corpo");
        QTest::addColumn<QString>("cep");
        // True: the CEP is typed into the form. False: it is stored in the database before the
        // form opens.
        QTest::addColumn<bool>("digitado");   // typed now, or stored before
        QTest::addColumn<QString>("motivo");
        QTest::newRow("hang-up, CEP typed") << ServicoCep::Derruba << QByteArray() << "01001000" << true
                                            << QString::fromUtf8("encerrou a conexão sem responder");
        QTest::newRow("hang-up, CEP stored") << ServicoCep::Derruba << QByteArray() << "01001000" << false
                                             << QString::fromUtf8("encerrou a conexão sem responder");
        // With no listener, the reason names the host from the configured address, 127.0.0.1.
        QTest::newRow("nobody listening, CEP stored") << ServicoCep::Ausente << QByteArray() << "01001-000" << false
                                                      << QString::fromUtf8("Sem conexão com o serviço de CEP (127.0.0.1).\rVerifique");
        QTest::newRow("unknown CEP, stored") << ServicoCep::Responde << xmlCepDesconhecido() << "99999-999" << false
                                             << QString::fromUtf8("O CEP 99999-999 não foi encontrado.");
        QTest::newRow("unknown CEP, typed") << ServicoCep::Responde << xmlCepDesconhecido() << "99999-999" << true
                                            << QString::fromUtf8("O CEP 99999-999 não foi encontrado.");
    }
    void cepFalha()
    {
        QFETCH(ServicoCep::Modo, modo);
        QFETCH(QByteArray, corpo);
        QFETCH(QString, cep);
        QFETCH(bool, digitado);
        QFETCH(QString, motivo);
        ServicoCep servico(modo, corpo);
        const int id = cliente();
        // The address is stored first, so a failed look-up can be seen to keep "Rua A" and
        // "Centro". The CEP is stored only in the "stored" rows.
        dm().zcFirebird->Executar(QStringLiteral("UPDATE cliente SET endereco = 'Rua A', bairro = 'Centro', cep = :cep WHERE id = :id"),
                                  {{"cep", digitado ? QString() : cep}, {"id", id}});
        auto t = abrir(id);
        if (digitado)
            QTest::keyClicks(t->dbeCEP, cep);
        t->botaoBuscaCEPClick();
        // Waits until the look-up has ended, whichever way it failed.
        QTRY_VERIFY(!t->buscandoCep());
        QCOMPARE(m->msgs.mensagens.size(), 1);
        const QString texto = m->msgs.mensagens[0].texto;
        // The message starts with "Erro ao localizar CEP." and a carriage return, then contains
        // the row's reason.
        QVERIFY2(texto.startsWith(QStringLiteral("Erro ao localizar CEP.\r")) && texto.contains(motivo), qPrintable(texto));
        QCOMPARE(m->msgs.mensagens[0].titulo, QStringLiteral("Erro"));
        QCOMPARE(m->msgs.mensagens[0].tipo, QStringLiteral("erro"));
        // The row stays in edit only when the CEP was typed. A look-up on a stored CEP leaves the
        // row browsing.
        QCOMPARE(dm().tbCliente->EmEdicao(), digitado);
        QCOMPARE(t->dbeEndereco->text(), QStringLiteral("Rua A"));
        QCOMPARE(t->dbeBairro->text(), QStringLiteral("Centro"));
        QCOMPARE(t->dbeCEP->text(), cep);
        // In the stored case, the enabled "Novo" confirms the row is back to browsing.
        QVERIFY(digitado || t->bbNovoCad[0]->isEnabled());
    }

    // "Data", "Início" and "Término" of the attendance take typing as users type: a complete value is stored
    // at once, a blank one empties the column, and anything else stays marked in the field while the column
    // keeps its value.
    void digitacaoAtendimento_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("coluna");
        QTest::newRow("Data") << "dbeDataContato" << "DATACONTATO";
        QTest::newRow("Início") << "dbeHoraInicio" << "HORACONTATO";
        QTest::newRow("Término") << "dbeHoraFim" << "HORAFINAL";
        // Date of birth takes the same typing rules, but on the client row.
        QTest::newRow("Data de Nascimento") << "dbeDataNascimento" << "DATANASCIMENTO";
    }
    void digitacaoAtendimento()
    {
        QFETCH(QString, campo);
        QFETCH(QString, coluna);
        auto t = abrir(cliente());
        // Only DATANASCIMENTO belongs to the client. The other columns exist only once a new
        // attendance has been started.
        DataSet* ds = coluna == QLatin1String("DATANASCIMENTO") ? dm().tbCliente : dm().tbContato;
        if (ds == dm().tbContato)
            QTest::mouseClick(t->agbNovoAtend, Qt::LeftButton);
        auto* c = t->findChild<CampoDigitado*>(campo);
        QVERIFY(c);
        // DigitarCasos types its cases into the field and compares with what this reader reports.
        // It returns one text for each case that failed.
        const QStringList falhas = DigitarCasos(c, [&] {
            // A null column reads as an empty string. A time is formatted by TextoHora, and a date
            // as dd/MM/yyyy, to compare with the field.
            const QVariant v = ds->FieldByName(coluna).value();
            if (v.isNull())
                return QString();
            return v.typeId() == QMetaType::QTime ? TextoHora(v.toTime()) : v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
        });
        QVERIFY2(falhas.isEmpty(), qPrintable(falhas.join(QLatin1Char('\n'))));
    }

    // Confirming with a date or time left half typed says so with the focus on it and stores nothing; once
    // typed whole, the attendance is stored with it.
    void confirmarComDigitacaoInvalida_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("invalido");
        QTest::addColumn<QString>("valido");
        QTest::addColumn<QString>("coluna");
        QTest::newRow("Data") << "dbeDataContato" << "31022026" << "15122026" << "DATACONTATO";
        QTest::newRow("Término") << "dbeHoraFim" << "2500" << "2300" << "HORAFINAL";
    }
    void confirmarComDigitacaoInvalida()
    {
        QFETCH(QString, campo);
        QFETCH(QString, invalido);
        QFETCH(QString, valido);
        QFETCH(QString, coluna);
        const int id = cliente();
        auto t = abrir(id);
        QTest::mouseClick(t->agbNovoAtend, Qt::LeftButton);
        // The new attendance's ID, used to read its column straight from the database.
        const QVariant idAtend = dm().tbContato->FieldByName(QStringLiteral("ID")).value();
        // A morning start, whatever the clock says, so that the end typed below is after it.
        t->dbeHoraInicio->clear();
        QTest::keyClicks(t->dbeHoraInicio, QStringLiteral("0800"));
        auto* c = t->findChild<CampoDigitado*>(campo);
        const QString sql = QStringLiteral("SELECT %1 FROM contato WHERE id = :id").arg(coluna);
        const QVariant antes = dm().zcFirebird->ValorUnico(sql, {{"id", idAtend}});
        c->clear();
        QTest::keyClicks(c, invalido);
        m->msgs.limpar();
        QTest::mouseClick(t->agbConfirmaAtend, Qt::LeftButton);
        // The error text is the field's own textoInvalido, and it quotes what was typed.
        QCOMPARE(m->msgs.textos(QStringLiteral("erro")), QStringList{c->textoInvalido()});
        QVERIFY2(m->msgs.mensagens[0].texto.contains(invalido), qPrintable(m->msgs.mensagens[0].texto));
        QVERIFY(dm().tbContato->EmEdicao());
        // The focus goes to the field that refused.
        QCOMPARE(t->focusWidget(), c);
        QCOMPARE(dm().zcFirebird->ValorUnico(sql, {{"id", idAtend}}), antes);
        c->clear();
        QTest::keyClicks(c, valido);
        m->msgs.limpar();
        QTest::mouseClick(t->agbConfirmaAtend, Qt::LeftButton);
        // Typing a whole value lets the confirm store the attendance.
        QVERIFY2(!dm().tbContato->EmEdicao(), qPrintable(TodasMensagens(m->msgs)));
        const QVariant depois = dm().zcFirebird->ValorUnico(sql, {{"id", idAtend}});
        // The stored value is formatted back the way it was typed, for example 23:00 as "2300",
        // and must equal it.
        QCOMPARE(coluna == QLatin1String("DATACONTATO") ? depois.toDate().toString(QStringLiteral("ddMMyyyy"))
                                                        : depois.toTime().toString(QStringLiteral("HHmm")),
                 valido);
    }

    // Typing "Início" moves "Término" by prazoAtende; an end typed by hand stays for the rest of that edit, and
    // the next edit's start moves the end again.
    void terminoSegueInicioDigitado()
    {
        // A 45-minute gap between start and end.
        GravarIni(QStringLiteral("fenlor"), QStringLiteral("Config"), QStringLiteral("prazoAtende"), QStringLiteral("45"));
        auto t = abrir(cliente());
        QTest::mouseClick(t->agbNovoAtend, Qt::LeftButton);
        auto digitar = [](CampoHora* c, const char* texto) {
            c->clear();
            QTest::keyClicks(c, QString::fromLatin1(texto));
        };
        // A start of 10:00 moves the end to 10:45, both in the field and in the row.
        digitar(t->dbeHoraInicio, "1000");
        QCOMPARE(t->dbeHoraFim->text(), QStringLiteral("10:45"));
        QCOMPARE(dm().tbContato->FieldByName(QStringLiteral("HORAFINAL")).asTime(), QTime(10, 45));
        // The end is typed by hand as 12:00. The later start of 09:00 in the same edit leaves it
        // at 12:00.
        digitar(t->dbeHoraFim, "1200");
        digitar(t->dbeHoraInicio, "0900");
        QCOMPARE(t->dbeHoraFim->text(), QStringLiteral("12:00"));
        // The confirm closes this edit, so the next typing starts a new one.
        QTest::mouseClick(t->agbConfirmaAtend, Qt::LeftButton);
        QVERIFY2(!dm().tbContato->EmEdicao(), qPrintable(TodasMensagens(m->msgs)));
        // Typing "14:00", colon included, starts a new edit and moves the end again, to 14:45.
        digitar(t->dbeHoraInicio, "14:00");
        QVERIFY(dm().tbContato->EmEdicao());
        QCOMPARE(t->dbeHoraFim->text(), QStringLiteral("14:45"));
    }

    // Cancelling the row and closing while the service has not answered ends the look-up.
    void fecharDuranteBuscaCep()
    {
        // A server that takes the request and never answers keeps the look-up running.
        ServicoCep servico(ServicoCep::Silencia);
        auto t = abrir(cliente());
        QTest::keyClicks(t->dbeCEP, QStringLiteral("01001000"));
        t->botaoBuscaCEPClick();
        QVERIFY(t->buscandoCep());
        // Waits until the request has actually reached the server.
        QTRY_COMPARE(servico.pedidos.size(), 1);
        // The answer to the cancel question.
        m->msgs.respostas = {0};
        QTest::mouseClick(t->bbCancelaCad[0], Qt::LeftButton);
        QVERIFY(!dm().tbCliente->EmEdicao());
        // Closing with nothing pending closes the form and ends the look-up that was still
        // running.
        t->reject();
        QVERIFY(!t->isVisible());
        QVERIFY(!t->buscandoCep());
    }
};

// QTEST_MAIN builds the application object and runs every private slot of TstCadastroGui, calling
// init and cleanup around each one.
QTEST_MAIN(TstCadastroGui)
#include "tst_cadastro_gui.moc"
