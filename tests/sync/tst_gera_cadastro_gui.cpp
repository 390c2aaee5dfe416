// The online sign-up window over a real Firebird store, offscreen: registered as "geracadastro" and opened
// from the client list, its texts and site address, the invitation on the clipboard and the WhatsApp and
// Telegram links it opens, the folder its file dialog starts in, files that load (raw, escaped and
// Windows-1252 accents) or are refused with their message, a sparse file after a full one, an edited text,
// "Confirmar" with nothing loaded and after an import, and the screen mode set back on closing.
#include "DialogoModal.h"
#include "LojasTeste.h"
#include "Verificacoes.h"
#include "app/ui/TabelaTelas.h"
#include "clients/ui/TTelaListaClientes.h"
#include "common/Inifile.h"
#include "common/PastaPrograma.h"
#include "sync/ui/TTelaGeraCadastro.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTimer>
#include <QUrlQuery>
#include <QtTest>

namespace {

// Written to the settings in some tests so the window shows this address instead of its default.
const QString kSiteTeste = QStringLiteral("http://127.0.0.1:8123/cadastro");

// Every member the import maps. The cep and endnumero are JSON numbers and sexo is a word, to
// check how each of these is stored.
const char* const kCompleto = R"({"nome": "José da Silva", "celular": "(11) 98888-7777", "whatsapp": "11977776666",
  "telefone": "(11) 3333-4444", "telefonetrabalho": "(11) 3555-6666", "email": "jose@exemplo.com.br", "cep": 1310100,
  "endereco": "Avenida Paulista", "endnumero": 1000, "endcomplemento": "apto 12", "bairro": "Bela Vista",
  "cidade": "São Paulo", "uf": "SP", "sexo": "Masculino", "datanascimento": "1990-03-15", "cpfcnpj": "123.456.789-09",
  "redesocial": "@jose", "observacoes": "Prefere contato à tarde.", "estadocivil": "Casado"})";

// The order cliente() reads the columns in. The expected lists in the tests follow this order.
const char* const kColunas[] = {"NOME", "CELULAR", "REDESOCIAL2", "TELEFONE", "TELEFONETRABALHO", "EMAIL", "CEP", "ENDERECO",
                                "ENDNUMERO", "ENDCOMPLEMENTO", "BAIRRO", "CIDADE", "UF", "SEXO", "DATANASCIMENTO", "CPFCNPJ",
                                "REDESOCIAL1", "OBSERVACOES"};

// Runs `acao` on the modal window of type T once it is open, then closes it.
} // namespace

// Each test gets a fresh store, and the window's address opening and file dialog are replaced by
// hooks. The tests can therefore see which addresses and folders the window used and choose which
// file it loads, without leaving the process.
class TstGeraCadastroGui : public QObject {
    Q_OBJECT
    std::unique_ptr<Lojas> m;
    QStringList m_abertos;       // addresses the window asked to open
    QStringList m_pastas;        // folders the file dialog started in
    QString m_escolhido;         // what the file dialog answers

    Conexao& con() { return *m->fb->zcFirebird; }
    // The tests expect this to be 0 at the start of each test.
    int totalClientes() { return con().ValorUnico(QStringLiteral("SELECT COUNT(*) FROM cliente")).toInt(); }
    // Returns COLUMN=value for the first row with that name, in kColunas order. Dates are in ISO
    // form so the comparisons don't depend on the locale. With no match the list is empty, so
    // value(0) gives an empty string.
    QStringList cliente(const QString& nome)
    {
        QStringList r;
        QSqlQuery q = con().Consultar(QStringLiteral("SELECT * FROM cliente WHERE NOME = :n"), {{QStringLiteral("n"), nome}});
        if (!q.next())
            return r;
        for (const char* c : kColunas) {
            const QVariant v = q.value(QLatin1String(c));
            r << QLatin1String(c) + QLatin1Char('=')
                     + (v.metaType().id() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate) : v.toString());
        }
        return r;
    }
    // Truncate keeps a shorter file from ending in the tail of a longer one written before it. The
    // path is returned even if the open failed.
    QString gravar(const QByteArray& bytes, const QString& nome = QStringLiteral("cliente.cad"))
    {
        const QString caminho = m->pasta.caminho(nome);
        QFile f(caminho);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(bytes);
        return caminho;
    }
    std::unique_ptr<TTelaGeraCadastro> abrir()
    {
        auto t = std::make_unique<TTelaGeraCadastro>(ContextoTela{m->fb.get(), m->sq.get(), {}}, nullptr);
        // The hooks record what the window asks for. An empty m_escolhido answers the file dialog
        // as if it were cancelled.
        t->abrirEndereco = [this](const QString& e) { m_abertos << e; };
        t->escolherArquivo = [this](const QString& pasta) {
            m_pastas << pasta;
            return m_escolhido;
        };
        t->show();
        return t;
    }
    // "Importar Arquivo" on a file with these bytes.
    void importar(TTelaGeraCadastro& t, const QByteArray& bytes, const QString& nome = QStringLiteral("cliente.cad"))
    {
        // The file is written before the click so the dialog hook can hand back its path.
        m_escolhido = gravar(bytes, nome);
        t.agbImportar->click();
    }
    QStringList vistas() const
    {
        // Each recorded message becomes "tipo: texto", the form the expected lists use.
        QStringList r;
        for (const MensagemGravada& g : m->msgs.mensagens)
            r << g.tipo + QStringLiteral(": ") + g.texto;
        return r;
    }

private Q_SLOTS:
    void init()
    {
        // The setup is checked before the message log is cleared, so its messages are not counted
        // by the test.
        m = std::make_unique<Lojas>();
        VERIFICAR_INICIO(m->okFb && m->okSq, m->msgs);
        m->msgs.limpar();
        m_abertos.clear();
        m_pastas.clear();
        m_escolhido.clear();
    }
    void cleanup() { m.reset(); }

    void registrada_data()
    {
        QTest::addColumn<QString>("configurado");
        QTest::addColumn<QString>("site");
        // With an empty setting the window falls back to its own default site.
        QTest::newRow("default site") << QString() << s("https://www.velora.com.br/cadastro");
        QTest::newRow("site from the settings") << kSiteTeste << kSiteTeste;
    }
    void registrada()
    {
        QFETCH(QString, configurado);
        QFETCH(QString, site);
        // The setting is written before the window is created, and the texts checked below belong
        // to that window.
        GravarIni(kFenlor, QStringLiteral("CadastroOnline"), QStringLiteral("Site"), configurado);
        // The window is found by its registered name and built through the table's factory.
        // qobject_cast then confirms the class.
        const EntradaTela* e = TabelaTelas::instancia().entrada(QStringLiteral("geracadastro"));
        QVERIFY(e);
        QCOMPARE(e->tipo, TipoEntrada::Modal);
        std::unique_ptr<QWidget> w(e->classe.criar(ContextoTela{m->fb.get(), m->sq.get(), {}}, nullptr));
        auto* t = qobject_cast<TTelaGeraCadastro*>(w.get());
        QVERIFY(t);
        QCOMPARE(t->windowTitle(), site);
        QCOMPARE(t->lbSite->text(), site);
        QCOMPARE(t->lbEnviar->text(), s("Envie o link do site acima para seu cliente preencher, de forma rápida, os dados básicos "
                                        "que você precisa para dar agilidade ao atendimento."));
        QCOMPARE(t->lbImportar->text(), s("Selecione e importe o arquivo retornado pelo seu cliente. Visualize os dados e Confirme."));
        QCOMPARE(t->lbBeta->text(), s("beta"));
        QCOMPARE(t->agbCadOnline->text(), s("Enviar Link para o Cadastro"));
        QCOMPARE(t->agbImportar->text(), s("Importar Arquivo"));
        QCOMPARE(t->bbConfirmaCad1->text(), s("Confirmar"));
        QCOMPARE(t->bbFechar->text(), s("Fechar"));
        QCOMPARE(t->sbWhatsApp->toolTip(), s("WhatsApp WEB ou \naplicativo do WhatsApp para computador"));
        QCOMPARE(t->sbTelegram->toolTip(), s("Abrir o Telegram (site ou aplicativo para computador)"));
    }

    // The client list's "Gera Cadastro Online" opens this window modally.
    void abertaPelaLista()
    {
        NavegacaoTelas navegacao(m->fb.get(), m->sq.get());
        auto lista = std::make_unique<TTelaListaClientes>(navegacao.contexto(), nullptr);
        lista->show();
        QVERIFY(QTest::qWaitForWindowExposed(lista.get()));
        QVERIFY(lista->agbCadastroOnline->isEnabled());
        bool aberta = false;
        // The action is registered before the click, since the click returns only after the modal
        // window has closed.
        QuandoAberto<TTelaGeraCadastro>([&](TTelaGeraCadastro& t) {
            aberta = t.isModal();
            t.bbFechar->click();
        });
        lista->agbCadastroOnline->click();
        QVERIFY(aberta);
    }

    void convites()
    {
        GravarIni(kFenlor, QStringLiteral("CadastroOnline"), QStringLiteral("Site"), kSiteTeste);
        auto t = abrir();
        const QString convite = s("Por favor, preencha seus dados neste site, gere o arquivo e me envie para dar continuidade ao "
                                  "cadastro: \nhttp://127.0.0.1:8123/cadastro\n Agradecemos pela preferência.");
        const QString conviteTelegram = s("Por favor, preencha seus dados neste site, gere o arquivo e me envie para dar continuidade ao "
                                          "cadastro. \n Agradecemos pela preferência.");
        // The invitation goes to the clipboard and a notification says so.
        t->agbCadOnline->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), convite);
        QCOMPARE(vistas(), QStringList{s("notificar: Texto copiado para a Área de Transferência.")});

        // The clipboard is emptied so the next check shows the WhatsApp button copies nothing.
        QGuiApplication::clipboard()->clear();
        t->sbWhatsApp->click();
        QCOMPARE(m_abertos.size(), 1);
        QVERIFY2(m_abertos[0].startsWith(s("https://wa.me/?text=Por%20favor%2C%20")), qPrintable(m_abertos[0]));
        // The text parameter, decoded, must be the whole invitation, address included.
        QCOMPARE(QUrlQuery(QUrl(m_abertos[0]).query(QUrl::FullyEncoded)).queryItemValue(QStringLiteral("text"), QUrl::FullyDecoded), convite);
        QVERIFY(QGuiApplication::clipboard()->text().isEmpty());

        t->sbTelegram->click();
        QCOMPARE(m_abertos.size(), 2);
        // The share link carries the site as its own url parameter, so the text that goes with it
        // leaves the address out.
        QVERIFY2(m_abertos[1].startsWith(s("https://t.me/share/url?url=http%3A%2F%2F127.0.0.1%3A8123%2Fcadastro&text=Por%20favor")),
                 qPrintable(m_abertos[1]));
        QCOMPARE(QUrlQuery(QUrl(m_abertos[1]).query(QUrl::FullyEncoded)).queryItemValue(QStringLiteral("text"), QUrl::FullyDecoded),
                 conviteTelegram);
        // Unlike the WhatsApp button, the Telegram one also copies its text.
        QCOMPARE(QGuiApplication::clipboard()->text(), conviteTelegram);
    }

    void pastaInicial_data()
    {
        QTest::addColumn<QString>("pastaDocs");   // "<prog>" stands for a folder that exists
        QTest::addColumn<QString>("inicio");
        QTest::newRow("empty: the dialog's own") << QString() << QString();
        QTest::newRow("a folder that exists") << s("<prog>docs") << s("<prog>docs");
        QTest::newRow("a folder that is gone: the program folder") << s("/nao/existe/mais") << s("<prog>");
    }
    void pastaInicial()
    {
        QFETCH(QString, pastaDocs);
        QFETCH(QString, inicio);
        // This folder must exist for the second row, where the setting points at it.
        QVERIFY(QDir().mkpath(PastaPrograma() + QStringLiteral("docs")));
        pastaDocs.replace(QLatin1String("<prog>"), PastaPrograma());
        inicio.replace(QLatin1String("<prog>"), PastaPrograma());
        GravarIni(kFenlor, QStringLiteral("Config"), QStringLiteral("PastaDocs"), pastaDocs);
        auto t = abrir();
        // The text area is filled first, so the check after the cancelled dialog shows cancelling
        // leaves the loaded text as it was.
        t->MemoJson->setPlainText(QStringLiteral("{}"));
        t->agbImportar->click();   // cancelled
        QCOMPARE(m_pastas, QStringList{inicio});
        QCOMPARE(t->MemoJson->toPlainText(), QStringLiteral("{}"));
        QVERIFY(m->msgs.mensagens.isEmpty());
    }

    // Each file loads into the text area with its summary, or is refused with its message; "Confirmar"
    // then stores the client or refuses again.
    void importar_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("resumo");   // empty: refused
        QTest::addColumn<QString>("erro");
        QTest::addColumn<bool>("noTexto");     // the file's text shows in MemoJson
        // The summary lines are name, mobile and district.
        const QString resumo = s("José\n1199\nSé");
        QTest::newRow("raw é, UTF-8") << s(R"({"nome": "José", "celular": "1199", "bairro": "Sé"})").toUtf8() << resumo << QString() << true;
        QTest::newRow("escaped é") << QByteArray(R"({"nome": "Jos\u00e9", "celular": "1199", "bairro": "S\u00e9"})") << resumo << QString() << true;
        // These bytes are not valid UTF-8. The celular here is a number, which must still show as
        // 1199.
        QTest::newRow("raw é, Windows-1252") << QByteArray("{\"nome\": \"Jos\xE9\", \"celular\": 1199, \"bairro\": \"S\xE9\"}") << resumo
                                             << QString() << true;
        QTest::newRow("not JSON") << QByteArray("nome=José;bairro=Sé") << QString()
                                  << s("O arquivo não está no formato de cadastro (JSON inválido na linha 1, coluna 2).\r\r"
                                       "Verifique se é o arquivo gerado pelo site de cadastro.")
                                  << true;
        QTest::newRow("an array") << QByteArray(R"([{"nome": "José"}])") << QString()
                                  << s("O arquivo não contém um cadastro: esperado um objeto JSON ({ ... }), encontrado uma lista.") << true;
        // 41 nines, one over the 40-character limit.
        QTest::newRow("too long") << QByteArray(R"({"nome": "José", "endnumero": ")") + QByteArray(41, '9') + "\"}" << QString()
                                  << s("O campo \"endnumero\" (ENDNUMERO) tem 41 caracteres; o máximo é 40.") << true;
        QTest::newRow("bad date") << QByteArray(R"({"nome": "José", "datanascimento": "30/02/2001"})") << QString()
                                  << s("Data de nascimento inválida: \"30/02/2001\".\rUse o formato dd/mm/aaaa ou aaaa-mm-dd.") << true;
        // 70000 bytes is over 64 KiB. The file is refused before it is shown, and its message
        // holds the path, so the message is built after the file is written.
        QTest::newRow("over 64 KiB") << QByteArray(R"({"nome": "José", "observacoes": ")") + QByteArray(70000, 'x') + "\"}" << QString()
                                     << QStringLiteral("<grande>") << false;
    }
    void importar()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, resumo);
        QFETCH(QString, erro);
        QFETCH(bool, noTexto);
        auto t = abrir();
        importar(*t, bytes);
        if (erro == QLatin1String("<grande>"))
            erro = s("O arquivo é grande demais para um cadastro (mais de 64 KB):\r%1\r\rVerifique se é o arquivo gerado pelo site de cadastro.")
                       .arg(m_escolhido);
        // At most one message: the refusal, or none for an accepted file.
        QCOMPARE(vistas(), erro.isEmpty() ? QStringList() : QStringList{s("erro: ") + erro});
        QCOMPARE(t->lbDados->text(), resumo);
        // A document exists only when the file was accepted.
        QCOMPARE(bool(t->documento()), !resumo.isEmpty());
        QCOMPARE(t->MemoJson->toPlainText().isEmpty(), !noTexto);
        // A refused file that is shown appears exactly as its bytes decoded from UTF-8.
        if (noTexto && resumo.isEmpty())
            QCOMPARE(t->MemoJson->toPlainText(), QString::fromUtf8(bytes));

        m->msgs.limpar();
        // One answer is queued, for the confirmation question.
        m->msgs.respostas = {0};
        t->bbConfirmaCad1->click();
        if (resumo.isEmpty()) {
            // When the refused text is in the area, Confirmar parses it again and repeats the
            // error. When it is not, there is nothing loaded.
            QCOMPARE(vistas(), QStringList{noTexto ? s("erro: ") + erro : s("notificar: Arquivo não carregado!")});
            QCOMPARE(totalClientes(), 0);
            return;
        }
        // The dialog lists the summary lines separated by \r where the label uses \n.
        QCOMPARE(vistas(), (QStringList{s("botoes: Confirma a importação deste registro?\rJosé\r1199\rSé"), s("informacao: Dados importados!")}));
        QCOMPARE(cliente(s("José")).value(0), s("NOME=José"));
        QCOMPARE(totalClientes(), 1);
    }

    // A full file, then a sparse one: the summary and the client hold only what the second file says; once
    // imported, the window is empty again.
    void esparsoAposCompleto()
    {
        auto t = abrir();
        importar(*t, QByteArray(kCompleto), QStringLiteral("completo.cad"));
        QCOMPARE(t->lbDados->text(), s("José da Silva\n(11) 98888-7777 / 11977776666 / jose@exemplo.com.br\nBela Vista"));
        importar(*t, QByteArray(R"({"nome": "Bia Nunes", "email": "bia@exemplo.com", "cidade": null})"), QStringLiteral("esparso.cad"));
        // With no phones, the second line holds only the e-mail. With no bairro, the third line is
        // a single space.
        QCOMPARE(t->lbDados->text(), s("Bia Nunes\nbia@exemplo.com\n "));
        QVERIFY(m->msgs.mensagens.isEmpty());
        m->msgs.respostas = {0};
        t->bbConfirmaCad1->click();
        QCOMPARE(totalClientes(), 1);
        // Every column the sparse file leaves out is empty, so nothing of the full file carried
        // over.
        QCOMPARE(cliente(s("Bia Nunes")), (QStringList{s("NOME=Bia Nunes"), s("CELULAR="), s("REDESOCIAL2="), s("TELEFONE="),
                                                       s("TELEFONETRABALHO="), s("EMAIL=bia@exemplo.com"), s("CEP="), s("ENDERECO="),
                                                       s("ENDNUMERO="), s("ENDCOMPLEMENTO="), s("BAIRRO="), s("CIDADE="), s("UF="),
                                                       s("SEXO="), s("DATANASCIMENTO="), s("CPFCNPJ="), s("REDESOCIAL1="),
                                                       s("OBSERVACOES=")}));
        // After a stored import the window is emptied, and a second Confirmar finds nothing
        // loaded.
        QVERIFY(t->MemoJson->toPlainText().isEmpty());
        QVERIFY(t->lbDados->text().isEmpty());
        QVERIFY(!t->documento());
        m->msgs.limpar();
        t->bbConfirmaCad1->click();
        QCOMPARE(vistas(), QStringList{s("notificar: Arquivo não carregado!")});
        QCOMPARE(totalClientes(), 1);

        // The full file stores every member, numbers as their text and the word for the sex as its letter.
        importar(*t, QByteArray(kCompleto), QStringLiteral("completo.cad"));
        m->msgs.respostas = {0};
        t->bbConfirmaCad1->click();
        // Numbers are stored as their text, Masculino as M, and the date keeps its ISO form.
        QCOMPARE(cliente(s("José da Silva")),
                 (QStringList{s("NOME=José da Silva"), s("CELULAR=(11) 98888-7777"), s("REDESOCIAL2=11977776666"), s("TELEFONE=(11) 3333-4444"),
                              s("TELEFONETRABALHO=(11) 3555-6666"), s("EMAIL=jose@exemplo.com.br"), s("CEP=1310100"),
                              s("ENDERECO=Avenida Paulista"), s("ENDNUMERO=1000"), s("ENDCOMPLEMENTO=apto 12"), s("BAIRRO=Bela Vista"),
                              s("CIDADE=São Paulo"), s("UF=SP"), s("SEXO=M"), s("DATANASCIMENTO=1990-03-15"), s("CPFCNPJ=123.456.789-09"),
                              s("REDESOCIAL1=@jose"), s("OBSERVACOES=Prefere contato à tarde.")}));
    }

    // A refused file after a good one leaves nothing of the good one to import.
    void recusadoAposBom()
    {
        auto t = abrir();
        importar(*t, QByteArray(R"({"nome": "Ana Lima"})"), QStringLiteral("bom.cad"));
        QVERIFY(t->documento());
        importar(*t, QByteArray(R"([1, 2])"), QStringLiteral("ruim.cad"));
        QVERIFY(!t->documento());
        QVERIFY(t->lbDados->text().isEmpty());
        m->msgs.limpar();
        // Two answers are queued, but the refused text stops Confirmar at the error, so no
        // question is asked and nothing is stored.
        m->msgs.respostas = {0, 0};
        t->bbConfirmaCad1->click();
        QCOMPARE(vistas(), QStringList{s("erro: O arquivo não contém um cadastro: esperado um objeto JSON ({ ... }), encontrado uma lista.")});
        QCOMPARE(totalClientes(), 0);
    }

    // What "Confirmar" imports is the text as it stands, and the summary follows it.
    void textoEditado()
    {
        auto t = abrir();
        importar(*t, QByteArray(R"({"nome": "Ana Lima", "bairro": "Centro"})"));
        t->MemoJson->setPlainText(QStringLiteral(R"({"nome": "Ana Lima Souza", "bairro": "Centro"})"));
        m->msgs.respostas = {0};
        t->bbConfirmaCad1->click();
        // The empty celular shows as a single space between the name and the district.
        QCOMPARE(vistas().value(0), s("botoes: Confirma a importação deste registro?\rAna Lima Souza\r \rCentro"));
        QCOMPARE(cliente(s("Ana Lima Souza")).value(0), s("NOME=Ana Lima Souza"));
        QCOMPARE(totalClientes(), 1);
    }

    // A known name asks before the insert, "Não" first; No keeps the text loaded.
    void duplicado()
    {
        auto t = abrir();
        importar(*t, QByteArray(R"({"nome": "Ana Lima"})"));
        m->msgs.respostas = {0};
        t->bbConfirmaCad1->click();
        QCOMPARE(totalClientes(), 1);
        importar(*t, QByteArray(R"({"nome": "Ana Lima", "celular": "1188"})"));
        m->msgs.limpar();
        // The first answer confirms the import; the second answers the duplicate question with its
        // default.
        m->msgs.respostas = {0, 1};
        t->bbConfirmaCad1->click();
        QCOMPARE(m->msgs.mensagens.size(), 2);
        QVERIFY(m->msgs.mensagens[1].texto.startsWith(s("Já existe no banco de dados um cliente com os mesmos dados:\rNome: Ana Lima")));
        // The duplicate question's default button is its second one.
        QCOMPARE(m->msgs.mensagens[1].padrao, 1);
        QCOMPARE(totalClientes(), 1);
        // Declining keeps the text, so the same import can be confirmed again.
        QVERIFY(!t->MemoJson->toPlainText().isEmpty());
        m->msgs.respostas = {0, 0};
        t->bbConfirmaCad1->click();
        // With the duplicate question accepted, a second client with the same name is stored.
        QCOMPARE(totalClientes(), 2);
    }

    void fechar()
    {
        auto t = abrir();
        t->bbFechar->click();
        // Fechar hides the window; the test object itself is destroyed at the end of the scope.
        QVERIFY(!t->isVisible());
    }
};

// The GUI tests need a QApplication, which QTEST_MAIN creates because QApplication is included.
QTEST_MAIN(TstGeraCadastroGui)
#include "tst_gera_cadastro_gui.moc"
