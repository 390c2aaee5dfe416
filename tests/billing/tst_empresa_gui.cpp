// The company profile window over a real Firebird store: "Empresa" and "Nome" typed here and shown where the
// program names the business, the person type read and written only on "Confirmar", the empty-site question
// (only with an e-mail the window shows), the logo size limit and its immediate save, the close refused while
// changes are pending, the CEP look-up against a service on 127.0.0.1 (blanks counted in the check, trimmed
// in the request, the failure text), and the Pix receiver saved normalised only when its key is valid.
#include "LojasTeste.h"
#include "Verificacoes.h"
#include "admin/ui/TTelaSobre.h"
#include "app/Indicadores.h"
#include "app/ui/TabelaTelas.h"
#include "billing/Pix.h"
#include "billing/ui/TTelaEmpresa.h"
#include "clients/ImpressosLista.h"
#include "common/Inifile.h"
#include "reports/DocumentoTabular.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

namespace {

// Compared whole, "\r" breaks included, with the text of the error that logoTamanho expects, so
// any change to the window's wording has to be made here too.
const QString kTextoTamanho = QStringLiteral(
    "O tamanho da imagem é maior do que o indicado (200kb).\rO seu uso pode COMPROMETER O BOM FUNCIONAMENTO do programa.\r\r"
    "REDIMENSIONE o arquivo para utilizá-lo.\r\rDúvidas? Contate nosso suporte.");
// Expected as the single question in siteVazio when a question is due; the list of recorded
// questions must be exactly this one entry, or empty.
const QString kPerguntaSite =
    QStringLiteral("Site não informado!\rDeseja incluir o E-MAIL no campo SITE para visualização nos impressos e relatórios?");

// A web_cep service on 127.0.0.1 that answers every request with one reply, or hangs up.
class ServicoCep : public QObject {
public:
    // An empty body switches the server from answering to aborting each request, which cepFalha
    // uses to make the window's look-up fail.
    explicit ServicoCep(QByteArray corpo) : m_corpo(std::move(corpo))
    {
        // Port 0 lets the system pick a free port, read back below for the address written to the
        // ini; a failed listen is not checked here.
        m_srv.listen(QHostAddress::LocalHost, 0);
        // Drains every pending connection on each signal, so connections that arrive together are
        // all served.
        connect(&m_srv, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = m_srv.nextPendingConnection()) {
                // The socket is the context object, so the handler goes away with the socket.
                connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    // A request may arrive in pieces, so bytes are gathered until the blank line
                    // that ends the headers; the body of the request is never read.
                    m_pedido += s->readAll();
                    if (!m_pedido.contains("\r\n\r\n"))
                        return;
                    // Keeps just the request line (method, target with its query, version); the
                    // CEP test looks for "/web_cep.php?cep=… " inside it.
                    pedidos << QString::fromLatin1(m_pedido.left(m_pedido.indexOf("\r\n")));
                    m_pedido.clear();
                    // With no body to send the connection is cut without any reply, which the
                    // window must treat as a failed look-up.
                    if (m_corpo.isEmpty()) {
                        s->abort();
                        return;
                    }
                    // The length comes from the body, and "Connection: close" plus the hang-up
                    // below mark where the reply ends; the body is Latin-1, matching the declared
                    // charset.
                    s->write("HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=iso-8859-1\r\nConnection: close\r\nContent-Length: "
                             + QByteArray::number(m_corpo.size()) + "\r\n\r\n" + m_corpo);
                    // disconnectFromHost waits for the written bytes to go out before closing,
                    // unlike the abort above.
                    s->disconnectFromHost();
                });
            }
        });
        // Points the window's CEP look-up at this server; the ini is written in the constructor,
        // so the server has to be built before the window is opened.
        GravarIni(QStringLiteral("rede"), QStringLiteral("CEP"), QStringLiteral("Servico"), QStringLiteral("web_cep"));
        GravarIni(QStringLiteral("rede"), QStringLiteral("CEP"), QStringLiteral("Endereco"),
                  QStringLiteral("http://127.0.0.1:%1").arg(m_srv.serverPort()));
    }
    // Request lines in arrival order; tests check how many there were and what the first one asked
    // for.
    QStringList pedidos;

private:
    QTcpServer m_srv;
    QByteArray m_corpo;
    QByteArray m_pedido;
};

// A successful answer: the window is expected to show the state "pe" as "PE" and to join the
// street type and name into "Rua da Aurora".
QByteArray xmlCep()
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n<webservicecep><resultado>1</resultado>"
                          "<uf>pe</uf><cidade>Recife</cidade><bairro>Boa Vista</bairro><tipo_logradouro>Rua</tipo_logradouro>"
                          "<logradouro>da Aurora</logradouro></webservicecep>")
        .toLatin1();
}

// A real JPEG padded to exactly `tamanho` bytes (readers stop at the end-of-image marker).
bool gravarJpeg(const QString& caminho, qint64 tamanho)
{
    // The encoded file must come out no larger than the requested size; for the sizes used here a
    // flat-colour image keeps it small.
    QImage img(400, 200, QImage::Format_RGB32);
    img.fill(Qt::darkBlue);
    if (!img.save(caminho, "JPG"))
        return false;
    QFile f(caminho);
    // Append mode puts the padding after the end-of-image marker; an encoded file already larger
    // than the target returns false, so the test fails at its QVERIFY instead of testing the wrong
    // size.
    if (!f.open(QIODevice::Append) || f.size() > tamanho)
        return false;
    // Zero bytes bring the file to exactly `tamanho`, which the test checks again with QFileInfo
    // before opening the window.
    f.write(QByteArray(tamanho - f.size(), '\0'));
    return true;
}

} // namespace

// Each test function gets fresh stores from init and loses them in cleanup; the windows a test
// opens are held in unique_ptrs and destroyed at the end of that test function, before cleanup
// runs.
class TstEmpresaGui : public QObject {
    Q_OBJECT
    std::unique_ptr<Lojas> m;

    // Valid between init and cleanup only, since it dereferences the current Lojas.
    TdmCliente& dm() { return *m->fb; }
    // Reads the column straight from the database rather than through tbPerfil, so it shows what
    // was really posted; the column name is spliced into the SQL text.
    QVariant perfil(const QString& coluna) { return dm().zcFirebird->ValorUnico(QStringLiteral("SELECT %1 FROM PERFIL").arg(coluna)); }
    void gravarPerfil(const QString& coluna, const QString& valor)
    {
        // No WHERE: every PERFIL row gets the value.
        dm().zcFirebird->Executar(QStringLiteral("UPDATE PERFIL SET %1 = :v").arg(coluna), {{QStringLiteral("v"), valor}});
        // Refresh lets tbPerfil, which the window reads on opening, see the new value; call this
        // before abrir for the window to show it.
        dm().tbPerfil->Refresh();
    }
    std::unique_ptr<TTelaEmpresa> abrir()
    {
        // Both stores and an empty third member, no parent; each call makes an independent window.
        auto t = std::make_unique<TTelaEmpresa>(ContextoTela{m->fb.get(), m->sq.get(), {}}, nullptr);
        // Shown so isVisible can tell whether a close went through and so dbeEmail's visibility
        // can be checked.
        t->show();
        return t;
    }
    // Closes through the window's own close query; true when it closed.
    static bool fechar(TTelaEmpresa& t)
    {
        // The click runs the window's own close query, which may refuse; a refused close leaves
        // the window visible and fechar returns false.
        t.bbFechar->click();
        return !t.isVisible();
    }

private Q_SLOTS:
    void init()
    {
        m = std::make_unique<Lojas>();
        // Stops the test with the gathered messages when either store failed to start.
        VERIFICAR_INICIO(m->okFb && m->okSq, m->msgs);
        // Clears start-up messages so each test sees only what its own steps raised.
        m->msgs.limpar();
    }
    void cleanup() { m.reset(); }

    void registradaComoEmpresa()
    {
        // The "empresa" key in the screen table must be a modal entry whose factory builds this
        // window with its title.
        const EntradaTela* e = TabelaTelas::instancia().entrada(QStringLiteral("empresa"));
        QVERIFY(e);
        QCOMPARE(e->tipo, TipoEntrada::Modal);
        std::unique_ptr<QWidget> w(e->classe.criar(ContextoTela{m->fb.get(), m->sq.get(), {}}, nullptr));
        QVERIFY(qobject_cast<TTelaEmpresa*>(w.get()));
        QCOMPARE(w->windowTitle(), QStringLiteral("Dados do Usuário / Empresa"));
    }

    void abreNoEstadoDeNavegacao()
    {
        gravarPerfil(QStringLiteral("NOMEFANTASIA"), QStringLiteral("Padaria Pão Quente"));
        auto t = abrir();
        QCOMPARE(t->dbeNomeFantasia->text(), QStringLiteral("Padaria Pão Quente"));
        QVERIFY(t->bbAlterar->isEnabled());
        QVERIFY(!t->bbConfirmar->isEnabled() && !t->bbCancelar->isEnabled());
        QVERIFY(t->dbeCEP->isReadOnly());
        QCOMPARE(t->dbeCEP->focusPolicy(), Qt::NoFocus);
        // The state list's item count and the position of "TO" are fixed here, so adding or
        // reordering states breaks this check.
        QCOMPARE(t->cbxUF->count(), 29);
        QCOMPARE(t->cbxUF->itemText(26), QStringLiteral("TO"));
        QVERIFY(!t->cbxUF->isEditable());
        t->bbAlterar->click();
        QCOMPARE(dm().tbPerfil->State(), EstadoDataSet::Edicao);
        QVERIFY(!t->bbAlterar->isEnabled() && t->bbConfirmar->isEnabled() && t->bbCancelar->isEnabled());
        // Typed text is appended to the stored name; "Cancelar" must discard it, return to
        // browsing and raise no message.
        QTest::keyClicks(t->dbeNomeFantasia, QStringLiteral(" Ltda"));
        t->bbCancelar->click();
        QCOMPARE(dm().tbPerfil->State(), EstadoDataSet::Navegacao);
        QCOMPARE(t->dbeNomeFantasia->text(), QStringLiteral("Padaria Pão Quente"));
        QVERIFY(m->msgs.mensagens.isEmpty());
    }

    void tipoPessoa_data()
    {
        QTest::addColumn<QString>("gravado");
        QTest::addColumn<bool>("confirmar");
        QTest::addColumn<QString>("depois");
        // Columns: the person type in the ini before opening (empty means the key is never
        // written), whether "Alterar" then "Confirmar" is done, and the ini value expected after
        // closing.
        QTest::newRow("sem chave, fecha sem confirmar") << "" << false << "";
        QTest::newRow("física, fecha sem confirmar") << "0" << false << "0";
        QTest::newRow("valor estranho, fecha sem confirmar") << "x" << false << "x";
        QTest::newRow("física, confirma") << "0" << true << "1";
    }
    void tipoPessoa()
    {
        QFETCH(QString, gravado);
        QFETCH(bool, confirmar);
        QFETCH(QString, depois);
        // A stored site gives the empty-site check nothing to ask, so no message is expected.
        gravarPerfil(QStringLiteral("SITE"), QStringLiteral("www.exemplo.com.br"));
        // Only non-empty rows write the key, so the first row opens with no key at all.
        if (!gravado.isEmpty())
            GravarIni(kFenlor, QStringLiteral("Perfil"), QStringLiteral("TipoPessoa"), gravado);
        auto t = abrir();
        // Every row, "0" and the unknown "x" included, opens with "Física" checked and the caption
        // "CPF".
        QVERIFY(t->rbFisica->isChecked());
        QCOMPARE(t->lbCNPJ->text(), QStringLiteral("CPF"));
        t->rbJuridica->click();
        QCOMPARE(t->lbCNPJ->text(), QStringLiteral("CNPJ"));
        // The buttons change only the caption: nothing to confirm yet.
        QCOMPARE(dm().tbPerfil->State(), EstadoDataSet::Navegacao);
        if (confirmar) {
            // "Confirmar" is disabled while browsing, so "Alterar" comes first; the radio click
            // above happened in browsing and still counts on confirming.
            t->bbAlterar->click();
            t->bbConfirmar->click();
        }
        // Without "Confirmar" the ini keeps what it had, even the unknown "x".
        QVERIFY(fechar(*t));
        QCOMPARE(LerIni(kFenlor, QStringLiteral("Perfil"), QStringLiteral("TipoPessoa")), depois);
        QVERIFY2(m->msgs.mensagens.isEmpty(), qPrintable(TodasMensagens(m->msgs)));

        auto t2 = abrir();
        // A reopened window checks "Jurídica" only for the stored "1".
        QCOMPARE(t2->rbJuridica->isChecked(), depois == QLatin1String("1"));
    }

    // "Empresa" and "Nome" are typed here, since nothing else fills them, and then show where the program
    // names the business: the status bar at once, the about window, the report headers (which take the
    // company's name when there is no trade name).
    void empresaENomeEditaveis()
    {
        // NavegacaoTelas supplies the context; its indicadores hook stands in for the status-bar
        // refresh and records NomePerfil.
        NavegacaoTelas nav(m->fb.get(), m->sq.get());
        QString barra;
        nav.indicadores = [&] { barra = NomePerfil(dm()); };
        TTelaEmpresa t(nav.contexto(), nullptr);
        t.show();
        // Both fields must be editable and reachable with Tab.
        for (QLineEdit* e : {t.dbeEmpresa, t.dbeNome}) {
            QVERIFY(!e->isReadOnly());
            QVERIFY(e->focusPolicy() & Qt::TabFocus);
        }
        t.bbAlterar->click();
        // (QTest types ASCII only.)
        QTest::keyClicks(t.dbeEmpresa, QStringLiteral("Padaria Pao Quente Ltda"));
        QTest::keyClicks(t.dbeNome, QStringLiteral("Maria Souza"));
        t.bbConfirmar->click();
        QCOMPARE(dm().tbPerfil->State(), EstadoDataSet::Navegacao);
        QCOMPARE(perfil(QStringLiteral("EMPRESA")).toString(), QStringLiteral("Padaria Pao Quente Ltda"));
        QCOMPARE(perfil(QStringLiteral("NOME")).toString(), QStringLiteral("Maria Souza"));
        // The hook must have run on "Confirmar", since barra holds the typed name.
        QCOMPARE(barra, QStringLiteral("Maria Souza"));
        // The about window and both report-header readers see the company name, as no trade name
        // is stored.
        QCOMPARE(ColetarFatosSobre(&dm()).empresa, QStringLiteral("Padaria Pao Quente Ltda"));
        QCOMPARE(LerPerfilRelatorio(*dm().zcFirebird).nomeFantasia, QStringLiteral("Padaria Pao Quente Ltda"));
        QCOMPARE(CabecalhoDoPerfil(dm().tbPerfil).nomeFantasia, QStringLiteral("Padaria Pao Quente Ltda"));
        // No e-mail to copy into the empty site: nothing asked.
        QVERIFY2(m->msgs.mensagens.isEmpty(), qPrintable(TodasMensagens(m->msgs)));
        QVERIFY(fechar(t));
        // A trade name, once given, heads the reports.
        gravarPerfil(QStringLiteral("NOMEFANTASIA"), QStringLiteral("Pão Quente"));
        QCOMPARE(LerPerfilRelatorio(*dm().zcFirebird).nomeFantasia, QStringLiteral("Pão Quente"));
        QCOMPARE(CabecalhoDoPerfil(dm().tbPerfil).nomeFantasia, QStringLiteral("Pão Quente"));
    }

    // The question offers the e-mail the window shows, and only when there is one.
    void siteVazio_data()
    {
        // Columns: stored e-mail, site typed, scripted reply (1 yes, 0 no), site expected
        // afterwards, and whether the question is asked.
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("site");
        QTest::addColumn<int>("resposta");
        QTest::addColumn<QString>("esperado");
        QTest::addColumn<bool>("pergunta");
        const QString email = QStringLiteral("contato@padaria.com.br");
        QTest::newRow("vazio, sim copia o e-mail") << email << "" << 1 << email << true;
        QTest::newRow("vazio, não deixa vazio") << email << "" << 0 << "" << true;
        // Three blanks count as empty: the question is asked and "yes" replaces them with the
        // e-mail.
        QTest::newRow("só brancos, sim") << email << "   " << 1 << email << true;
        QTest::newRow("preenchido, sem pergunta") << email << "www.padaria.com.br" << 1 << "www.padaria.com.br" << false;
        QTest::newRow("vazio sem e-mail, sem pergunta") << "" << "" << 1 << "" << false;
    }
    void siteVazio()
    {
        QFETCH(QString, email);
        QFETCH(QString, site);
        QFETCH(int, resposta);
        QFETCH(QString, esperado);
        QFETCH(bool, pergunta);
        gravarPerfil(QStringLiteral("EMAIL"), email);
        auto t = abrir();
        // The question offers the e-mail the window shows, so the field has to be visible and hold
        // the stored e-mail.
        QVERIFY(t->dbeEmail->isVisible());
        QCOMPARE(t->dbeEmail->text(), email);
        t->bbAlterar->click();
        QTest::keyClicks(t->dbeSite, site);
        // The scripted reply answers the first question; with no question it is never used.
        m->msgs.respostas = {resposta};
        t->bbConfirmar->click();
        QCOMPARE(m->msgs.textos(QStringLiteral("pergunta")), pergunta ? QStringList{kPerguntaSite} : QStringList{});
        QCOMPARE(dm().tbPerfil->State(), EstadoDataSet::Navegacao);
        // Compared trimmed, both in the database and in the field, so blanks left in the site
        // after "no" do not matter.
        QCOMPARE(perfil(QStringLiteral("SITE")).toString().trimmed(), esperado);
        QCOMPARE(t->dbeSite->text().trimmed(), esperado);
        QVERIFY(fechar(*t));
    }

    // The limit is on the file's size in bytes; a larger file is still taken and saved at once.
    void logoTamanho_data()
    {
        QTest::addColumn<qint64>("tamanho");
        QTest::addColumn<bool>("aviso");
        // The boundary: 240000 bytes gives no warning, 240001 gives one.
        QTest::newRow("exatamente o limite") << qint64(240000) << false;
        QTest::newRow("um byte a mais") << qint64(240001) << true;
    }
    void logoTamanho()
    {
        QFETCH(qint64, tamanho);
        QFETCH(bool, aviso);
        const QString arq = m->pasta.caminho(QStringLiteral("logo.jpg"));
        // The JPEG is written into the test's own folder at the exact size.
        QVERIFY(gravarJpeg(arq, tamanho));
        QCOMPARE(QFileInfo(arq).size(), tamanho);
        // A stored site keeps the empty-site question out of the saving step.
        gravarPerfil(QStringLiteral("SITE"), QStringLiteral("www.exemplo.com.br"));
        auto t = abrir();
        // Replaces the file dialog; the window takes whatever path this returns.
        t->escolherLogo = [&] { return arq; };
        // Choosing saves at once: after the click the row is back in browsing and the column holds
        // the path, without "Confirmar".
        t->sbSelecionar->click();
        if (aviso) {
            QCOMPARE(m->msgs.mensagens.size(), 1);
            const MensagemGravada& g = m->msgs.mensagens[0];
            // An error with its title, full text and a single "OK" caption.
            QCOMPARE(g.tipo, QStringLiteral("erro"));
            QCOMPARE(g.titulo, QStringLiteral("TAMANHO INCORRETO"));
            QCOMPARE(g.texto, kTextoTamanho);
            QCOMPARE(g.legendas, QStringList{QStringLiteral("OK")});
        } else {
            QVERIFY2(m->msgs.mensagens.isEmpty(), qPrintable(TodasMensagens(m->msgs)));
        }
        QCOMPARE(dm().tbPerfil->State(), EstadoDataSet::Navegacao);
        // The column stores the file path, not the image.
        QCOMPARE(perfil(QStringLiteral("LOGOTIPO")).toString(), arq);
        QVERIFY(!t->imgLogo->pixmap().isNull());
        QVERIFY(fechar(*t));

        // Opening again shows it; " Apagar" empties the column only on "Confirmar", and the preview stays.
        auto t2 = abrir();
        QVERIFY(!t2->imgLogo->pixmap().isNull());
        t2->sbApagar->click();
        // "Apagar" clears the field in the dataset only; the database keeps the path until
        // "Confirmar".
        QCOMPARE(dm().tbPerfil->FieldByName(QStringLiteral("LOGOTIPO")).asString(), QString());
        QCOMPARE(perfil(QStringLiteral("LOGOTIPO")).toString(), arq);
        // The preview is not cleared by "Apagar".
        QVERIFY(!t2->imgLogo->pixmap().isNull());
        t2->bbConfirmar->click();
        QCOMPARE(perfil(QStringLiteral("LOGOTIPO")).toString(), QString());
    }

    void logoCanceladoOuAusente()
    {
        auto t = abrir();
        // An empty path is a cancelled choice: no edit, no message.
        t->escolherLogo = [] { return QString(); };
        t->sbSelecionar->click();
        QCOMPARE(dm().tbPerfil->State(), EstadoDataSet::Navegacao);
        QVERIFY(m->msgs.mensagens.isEmpty());
        QVERIFY(fechar(*t));

        // A stored path whose file has gone: an error, and the window opens without the logo.
        const QString sumiu = m->pasta.caminho(QStringLiteral("sumiu/logo.jpg"));
        gravarPerfil(QStringLiteral("LOGOTIPO"), sumiu);
        auto t2 = abrir();
        // Exactly one error, naming the missing path, and the window still opens, without a logo.
        QCOMPARE(m->msgs.textos(QStringLiteral("erro")).size(), 1);
        QVERIFY(m->msgs.textos(QStringLiteral("erro")).value(0).contains(sumiu));
        QVERIFY(t2->imgLogo->pixmap().isNull());
        QVERIFY(t2->isVisible());
    }

    void fecharComAlteracaoPendente()
    {
        auto t = abrir();
        t->bbAlterar->click();
        // Editing without confirming makes the close query refuse with a warning.
        QVERIFY(!fechar(*t));
        QCOMPARE(m->msgs.textos(QStringLiteral("aviso")), QStringList{QStringLiteral("Confirme ou cancele as alterações!")});
        // The window's own close button and Escape go through the same query.
        t->close();
        QTest::keyClick(t.get(), Qt::Key_Escape);
        QVERIFY(t->isVisible());
        // Three warnings: "Fechar", close() and Escape each raised one.
        QCOMPARE(m->msgs.textos(QStringLiteral("aviso")).size(), 3);
        t->bbCancelar->click();
        QVERIFY(fechar(*t));

        // A change in the Pix fields alone is pending too.
        auto t2 = abrir();
        // Typing a Pix key without "Alterar" enables "Confirmar" and blocks closing, so the Pix
        // fields count as pending on their own.
        QTest::keyClicks(t2->edtChavePix, QStringLiteral("529"));
        QVERIFY(t2->bbConfirmar->isEnabled());
        QVERIFY(!fechar(*t2));
        t2->bbCancelar->click();
        // "Cancelar" puts back the stored key, here empty.
        QCOMPARE(t2->edtChavePix->text(), QString());
        QVERIFY(fechar(*t2));
    }

    void pixPreenchidoDoPerfil()
    {
        gravarPerfil(QStringLiteral("NOMEFANTASIA"), QStringLiteral("Padaria Pão Quente"));
        gravarPerfil(QStringLiteral("CIDADE"), QStringLiteral("Recife"));
        auto t = abrir();
        // With no stored Pix settings, receiver and city come from the profile's trade name and
        // city.
        QCOMPARE(t->edtRecebedorPix->text(), QStringLiteral("Padaria Pão Quente"));
        QCOMPARE(t->edtCidadePix->text(), QStringLiteral("Recife"));
        QCOMPARE(t->edtChavePix->text(), QString());
        QCOMPARE(t->cbxTipoChavePix->count(), 5);
        QCOMPARE(t->cbxTipoChavePix->itemText(4), QStringLiteral("Chave aleatória"));
        QVERIFY(fechar(*t));
        // Names already stored win over the profile's.
        GravarConfiguracaoPix({QStringLiteral("11222333000181"), QStringLiteral("cnpj"), QStringLiteral("Maria"), QStringLiteral("Olinda")});
        auto t2 = abrir();
        QCOMPARE(t2->edtRecebedorPix->text(), QStringLiteral("Maria"));
        QCOMPARE(t2->edtCidadePix->text(), QStringLiteral("Olinda"));
        QCOMPARE(t2->edtChavePix->text(), QStringLiteral("11222333000181"));
        // The combo index matches the enum value of the key type.
        QCOMPARE(t2->cbxTipoChavePix->currentIndex(), int(TipoChavePix::Cnpj));
    }

    void pixInvalidoNadaGravado_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("chave");
        QTest::addColumn<QString>("recebedor");
        // Each row is refused, and the one warning must contain `trecho`.
        QTest::addColumn<QString>("trecho");   // part of the warning
        QTest::newRow("cpf errado") << int(TipoChavePix::Cpf) << "529.982.247-24" << "Padaria" << "CPF";
        QTest::newRow("telefone fixo") << int(TipoChavePix::Telefone) << "(81) 3333-4444" << "Padaria" << "DDD";
        QTest::newRow("e-mail no tipo cnpj") << int(TipoChavePix::Cnpj) << "loja@exemplo.com" << "Padaria" << "CNPJ";
        QTest::newRow("sem recebedor") << int(TipoChavePix::Cpf) << "52998224725" << "" << "recebedor";
    }
    void pixInvalidoNadaGravado()
    {
        QFETCH(int, tipo);
        QFETCH(QString, chave);
        QFETCH(QString, recebedor);
        QFETCH(QString, trecho);
        // A valid stored setting, to show that a refused save leaves it untouched.
        GravarConfiguracaoPix({QStringLiteral("padaria@exemplo.com"), QStringLiteral("email"), QStringLiteral("Padaria"), QStringLiteral("Recife")});
        gravarPerfil(QStringLiteral("SITE"), QStringLiteral("www.exemplo.com.br"));
        auto t = abrir();
        t->bbAlterar->click();
        // A profile change and a person-type change ride along to show that none of them is saved
        // when the Pix key is refused.
        QTest::keyClicks(t->dbeNomeFantasia, QStringLiteral("Nova"));
        t->rbJuridica->click();
        t->cbxTipoChavePix->setCurrentIndex(tipo);
        t->edtChavePix->clear();
        QTest::keyClicks(t->edtChavePix, chave);
        t->edtRecebedorPix->clear();
        QTest::keyClicks(t->edtRecebedorPix, recebedor);
        t->bbConfirmar->click();

        const QStringList avisos = m->msgs.textos(QStringLiteral("aviso"));
        QCOMPARE(avisos.size(), 1);
        QVERIFY2(avisos[0].contains(trecho), qPrintable(avisos[0]));
        // Nothing saved: not the key, not the row, not the person type; the user can still correct it.
        QCOMPARE(LerConfiguracaoPix().chave, QStringLiteral("padaria@exemplo.com"));
        QCOMPARE(LerConfiguracaoPix().tipoChave, QStringLiteral("email"));
        // The ini key stays unwritten and the trade name stays empty in the database.
        QCOMPARE(LerIni(kFenlor, QStringLiteral("Perfil"), QStringLiteral("TipoPessoa")), QString());
        QCOMPARE(perfil(QStringLiteral("NOMEFANTASIA")).toString(), QString());
        // Still editing with "Confirmar" enabled, so the user can correct the key.
        QCOMPARE(dm().tbPerfil->State(), EstadoDataSet::Edicao);
        QVERIFY(t->bbConfirmar->isEnabled());
        QVERIFY(!fechar(*t));
    }

    void pixValidoGravadoNormalizado_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("digitada");
        QTest::addColumn<QString>("tipoGravado");
        QTest::addColumn<QString>("gravada");
        // The phone is stored as "+55" with its digits, the CNPJ as digits, the e-mail and random
        // key in lower case, and an empty key under "cpf" as empty.
        QTest::newRow("telefone") << int(TipoChavePix::Telefone) << "(81) 98765-4321" << "telefone" << "+5581987654321";
        QTest::newRow("cnpj") << int(TipoChavePix::Cnpj) << "11.222.333/0001-81" << "cnpj" << "11222333000181";
        QTest::newRow("e-mail") << int(TipoChavePix::Email) << "Padaria@Exemplo.com.br" << "email" << "padaria@exemplo.com.br";
        QTest::newRow("aleatória") << int(TipoChavePix::Aleatoria) << "123E4567-E89B-42D3-A456-426614174000" << "aleatoria"
                                   << "123e4567-e89b-42d3-a456-426614174000";
        QTest::newRow("sem chave") << int(TipoChavePix::Cpf) << "" << "cpf" << "";
    }
    void pixValidoGravadoNormalizado()
    {
        QFETCH(int, tipo);
        QFETCH(QString, digitada);
        QFETCH(QString, tipoGravado);
        QFETCH(QString, gravada);
        gravarPerfil(QStringLiteral("NOMEFANTASIA"), QStringLiteral("Padaria Pão Quente"));
        gravarPerfil(QStringLiteral("CIDADE"), QStringLiteral("Recife"));
        gravarPerfil(QStringLiteral("SITE"), QStringLiteral("www.exemplo.com.br"));
        auto t = abrir();
        t->cbxTipoChavePix->setCurrentIndex(tipo);
        QTest::keyClicks(t->edtChavePix, digitada);
        // Typing alone enables "Confirmar"; with nothing typed "Alterar" is needed first.
        QCOMPARE(t->bbConfirmar->isEnabled(), !digitada.isEmpty());
        if (digitada.isEmpty())
            t->bbAlterar->click();
        t->bbConfirmar->click();
        QVERIFY2(m->msgs.mensagens.isEmpty(), qPrintable(TodasMensagens(m->msgs)));
        const ConfiguracaoPix c = LerConfiguracaoPix();
        QCOMPARE(c.chave, gravada);
        QCOMPARE(c.tipoChave, tipoGravado);
        QCOMPARE(c.recebedor, QStringLiteral("Padaria Pão Quente"));
        QCOMPARE(c.cidade, QStringLiteral("Recife"));
        QCOMPARE(t->edtChavePix->text(), gravada);
        // A stored key makes PixDaParcela give a payload; with none it gives nothing.
        QCOMPARE(PixDaParcela(8000, QString()).isEmpty(), gravada.isEmpty());
        if (!gravada.isEmpty())
            QVERIFY(PixDaParcela(8000, QString()).contains(QStringLiteral("5918Padaria Pao Quente6006Recife")));
        // After a successful save nothing is pending.
        QVERIFY(!t->bbConfirmar->isEnabled());
        QVERIFY(fechar(*t));
    }

    void cepVerificaComBrancosEPedeSemEles_data()
    {
        QTest::addColumn<QString>("cep");
        QTest::addColumn<QString>("pedido");   // empty: refused before any request
        // Blanks count in the length check and are trimmed in the request: "50050000 " (9
        // characters) passes and is asked for without the blank, " 50050000 " (10) is refused, a
        // hyphen is kept as typed.
        QTest::newRow("branco no fim") << "50050000 " << "cep=50050000";
        QTest::newRow("com hífen") << "50050-000" << "cep=50050-000";
        QTest::newRow("brancos dos dois lados: 10 caracteres") << " 50050000 " << "";
        QTest::newRow("vazio") << "" << "";
    }
    void cepVerificaComBrancosEPedeSemEles()
    {
        QFETCH(QString, cep);
        QFETCH(QString, pedido);
        // Built before abrir so the ini already points at this server.
        ServicoCep servico(xmlCep());
        gravarPerfil(QStringLiteral("CEP"), cep);
        auto t = abrir();
        // The look-up puts the row into editing whether or not it is refused.
        t->botaoBuscaCEPClick();
        QCOMPARE(dm().tbPerfil->State(), EstadoDataSet::Edicao);
        if (pedido.isEmpty()) {
            // A refused CEP sends no request: the search is over at once and there is one warning.
            QVERIFY(!t->buscandoCep());
            QCOMPARE(m->msgs.mensagens.size(), 1);
            QCOMPARE(m->msgs.mensagens[0].tipo, QStringLiteral("aviso"));
            QCOMPARE(m->msgs.mensagens[0].titulo, QStringLiteral("Erro - Aviso do Sistema"));
            QCOMPARE(m->msgs.mensagens[0].texto, QStringLiteral("CEP nulo ou inválido."));
            return;
        }
        // QTRY_VERIFY spins the event loop, letting the server answer and the window parse the
        // reply.
        QTRY_VERIFY(!t->buscandoCep());
        QCOMPARE(servico.pedidos.size(), 1);
        // The space after the query marks the end of the target, proving the trailing blank was
        // not sent.
        QVERIFY2(servico.pedidos[0].contains(QStringLiteral("/web_cep.php?") + pedido + QLatin1Char(' ')), qPrintable(servico.pedidos[0]));
        QCOMPARE(t->dbeEndereco->text(), QStringLiteral("Rua da Aurora"));
        QCOMPARE(t->dbeBairro->text(), QStringLiteral("Boa Vista"));
        QCOMPARE(t->dbeCidade->text(), QStringLiteral("Recife"));
        // The lower-case "pe" from the reply is expected as "PE" in the state list.
        QCOMPARE(t->cbxUF->currentText(), QStringLiteral("PE"));
        QVERIFY(m->msgs.mensagens.isEmpty());
        // The filled address reaches the database on "Confirmar".
        t->bbConfirmar->click();
        QCOMPARE(perfil(QStringLiteral("UF")).toString(), QStringLiteral("PE"));
        QCOMPARE(perfil(QStringLiteral("ENDERECO")).toString(), QStringLiteral("Rua da Aurora"));
    }

    void cepFalha()
    {
        // An empty body makes the server abort, so the look-up fails.
        ServicoCep servico{QByteArray()};
        gravarPerfil(QStringLiteral("CEP"), QStringLiteral("50050000"));
        gravarPerfil(QStringLiteral("ENDERECO"), QStringLiteral("Rua Velha"));
        auto t = abrir();
        t->botaoBuscaCEPClick();
        QTRY_VERIFY(!t->buscandoCep());
        QCOMPARE(m->msgs.mensagens.size(), 1);
        QCOMPARE(m->msgs.mensagens[0].tipo, QStringLiteral("erro"));
        QCOMPARE(m->msgs.mensagens[0].titulo, QStringLiteral("Erro"));
        QCOMPARE(m->msgs.mensagens[0].texto, QStringLiteral("Erro ao localizar CEP.\rInforme os dados manualmente."));
        // The old address stays and the row stays in editing, for the user to type the data by
        // hand.
        QCOMPARE(t->dbeEndereco->text(), QStringLiteral("Rua Velha"));
        QCOMPARE(dm().tbPerfil->State(), EstadoDataSet::Edicao);
    }

    void telaSalva()
    {
        auto t = abrir();
        const QString arq = QCoreApplication::applicationDirPath() + QStringLiteral("/tela_empresa.png");
        // Saves a picture of the window beside the test program; the only check is that saving
        // worked.
        QVERIFY(t->grab().save(arq));
    }
};

// QTEST_MAIN creates the QApplication the widgets need.
QTEST_MAIN(TstEmpresaGui)
#include "tst_empresa_gui.moc"
