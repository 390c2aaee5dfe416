// The QR window as the user meets it: stepping through the client list with "Anterior" and "Próximo"
// (captions, codes, the ends of the list), over the main window or alone; single mode for a client and for a
// given text; the drawing read back by a real reader; nothing opened without a client; and the client form's
// "QR Code" button.
#include "FerramentasTeste.h"
#include "LojasTeste.h"
#include "Verificacoes.h"
#include "app/ui/TTelaPrincipal.h"
#include "clients/Clientes.h"
#include "clients/QrCliente.h"
#include "clients/ui/QrcodeCliente.h"
#include "clients/ui/TTelaCadastro.h"
#include "common/ui/TTelaQrcode.h"
#include "common/Inifile.h"

#include <QApplication>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Runs `abrir`, which is expected to show the QR window modally; `f` gets the window once it is up and the
// window is closed afterwards, whatever `f` checked. Returns whether the window appeared.
bool comJanela(const std::function<void()>& abrir, const std::function<void(TTelaQrcode&)>& f)
{
    bool viu = false;
    QTimer t;
    t.setInterval(10);
    QObject::connect(&t, &QTimer::timeout, [&] {
        QPointer<TTelaQrcode> w = qobject_cast<TTelaQrcode*>(QApplication::activeModalWidget());
        if (!w)
            return;
        t.stop();
        viu = true;
        auto fechar = qScopeGuard([w] {
            if (w && w->isVisible())
                w->bbFechar->click();
        });
        f(*w);
    });
    t.start();
    abrir();
    t.stop();
    return viu;
}

QString campo(const QString& linha, int n) { return linha.split(QLatin1Char(';')).value(n - 1); }

} // namespace

class TstQrcodeGui : public QObject {
    Q_OBJECT
    std::unique_ptr<Lojas> m;

    TdmCliente& dm() { return *m->fb; }
    QVariant guidNoBanco(int id)
    {
        return dm().zcFirebird->ValorUnico(QStringLiteral("SELECT guid_cliente FROM cliente WHERE id = :id"), {{QStringLiteral("id"), id}});
    }
    int clienteSemGuid(const QString& nome)
    {
        const int id = m->clienteSalvo(kFb, nome).toInt();
        dm().zcFirebird->Executar(QStringLiteral("UPDATE cliente SET guid_cliente = NULL WHERE id = :id"), {{QStringLiteral("id"), id}});
        return id;
    }

private Q_SLOTS:
    void init()
    {
        m = std::make_unique<Lojas>();
        VERIFICAR_INICIO(m->okFb && m->okSq, m->msgs);
        GravarIni(QStringLiteral("fenlor"), QStringLiteral("Config"), QStringLiteral("AvisoNovoCliente"), QStringLiteral("1"));
    }
    void cleanup() { m.reset(); }

    // From the client list (browsing on): "Próximo" upper-cases the caption, "Anterior" shows the name as
    // stored, each step rebuilds the code (a client without GUID gets one saved), and the ends do nothing.
    void listaPassoAPasso_data()
    {
        QTest::addColumn<bool>("viaPrincipal");
        QTest::newRow("pela janela principal") << true;
        QTest::newRow("sem janela principal") << false;
    }
    void listaPassoAPasso()
    {
        QFETCH(bool, viaPrincipal);
        m->clienteSalvo(kFb, QStringLiteral("Bruno Dias"));
        m->clienteSalvo(kFb, QStringLiteral("Ana Lima"));
        const int carla = clienteSemGuid(QStringLiteral("Carla Reis"));
        TodosOsClientes(dm());
        DataSet* q = dm().qryCliente;
        q->First();
        std::unique_ptr<TTelaPrincipal> p;
        if (viaPrincipal)
            p = std::make_unique<TTelaPrincipal>(m->fb.get(), m->sq.get());

        const bool viu = comJanela([&] { MostrarQrcodeCliente(*q, p.get(), true); }, [&](TTelaQrcode& w) {
            QVERIFY(w.modoLista());
            QVERIFY(w.bbAnterior->isVisible());
            QVERIFY(w.bbProximo->isVisible());
            QCOMPARE(w.windowTitle(), QStringLiteral("ANA LIMA"));
            QCOMPARE(campo(w.texto(), 1), QStringLiteral("Ana Lima"));
            QVERIFY(!w.imagem().isNull());
            QCOMPARE(w.parentWidget(), p.get());
            QCOMPARE(w.texto(), LinhaQrCliente(*q));

            w.bbProximo->click();
            QCOMPARE(w.windowTitle(), QStringLiteral("BRUNO DIAS"));
            QCOMPARE(campo(w.texto(), 1), QStringLiteral("Bruno Dias"));
            QCOMPARE(q->RecNo(), 1);

            const QImage antes = w.imagem();
            w.bbProximo->click();
            QCOMPARE(w.windowTitle(), QStringLiteral("CARLA REIS"));
            QCOMPARE(campo(w.texto(), 1), QStringLiteral("Carla Reis"));
            QVERIFY(w.imagem() != antes);
            VERIFICAR_GUID(guidNoBanco(carla));
            QCOMPARE(campo(w.texto(), 23), guidNoBanco(carla).toString());
            QCOMPARE(w.texto(), LinhaQrCliente(*q));

            // The last client: nothing moves, nothing changes.
            const QString ultimo = w.texto();
            w.bbProximo->click();
            QCOMPARE(w.windowTitle(), QStringLiteral("CARLA REIS"));
            QCOMPARE(w.texto(), ultimo);
            QCOMPARE(q->RecNo(), 2);

            w.bbAnterior->click();
            QCOMPARE(w.windowTitle(), QStringLiteral("Bruno Dias"));
            QCOMPARE(campo(w.texto(), 1), QStringLiteral("Bruno Dias"));
            w.bbAnterior->click();
            QCOMPARE(w.windowTitle(), QStringLiteral("Ana Lima"));
            // The first client: nothing moves either.
            w.bbAnterior->click();
            QCOMPARE(w.windowTitle(), QStringLiteral("Ana Lima"));
            QCOMPARE(campo(w.texto(), 1), QStringLiteral("Ana Lima"));
            QCOMPARE(q->RecNo(), 0);
        });
        QVERIFY(viu);
        QVERIFY2(m->msgs.mensagens.isEmpty(), qPrintable(TodasMensagens(m->msgs)));
    }

    // Single mode: no stepping buttons.
    void modoUnico_data()
    {
        QTest::addColumn<bool>("textoDado");
        QTest::newRow("cliente") << false;
        QTest::newRow("texto dado (linha de parcela)") << true;
    }
    void modoUnico()
    {
        QFETCH(bool, textoDado);
        const int id = m->clienteSalvo(kFb, QStringLiteral("Dora Reis")).toInt();
        AbrirCliente(dm(), id);
        const QString parcela = QStringLiteral("12;Conceição Ávila;Mensalidade;80,00;;10/05/2025;;1;3;;abc;def;;;;;");
        const bool viu = comJanela(
            [&] {
                if (textoDado)
                    MostrarQrcode(QStringLiteral("QRCode"), parcela, nullptr);
                else
                    MostrarQrcodeCliente(*dm().tbCliente, nullptr);
            },
            [&](TTelaQrcode& w) {
                QVERIFY(!w.modoLista());
                QVERIFY(!w.bbAnterior->isVisible());
                QVERIFY(!w.bbProximo->isVisible());
                QVERIFY(w.bbFechar->isVisible());
                if (textoDado) {
                    QCOMPARE(w.windowTitle(), QStringLiteral("QRCode"));
                    QCOMPARE(w.texto(), parcela);
                } else {
                    QCOMPARE(w.windowTitle(), QStringLiteral("DORA REIS"));
                    QCOMPARE(w.texto(), LinhaQrCliente(*dm().tbCliente));
                }
                // Hidden buttons do not step either.
                const QString titulo = w.windowTitle(), texto = w.texto();
                w.bbProximoClick();
                w.bbAnteriorClick();
                QCOMPARE(w.windowTitle(), titulo);
                QCOMPARE(w.texto(), texto);
            });
        QVERIFY(viu);
    }

    // The window paints white, the code from the top-left corner, one module a whole number of pixels; a real
    // reader finds the text's UTF-8 bytes after a byte-order mark.
    void desenhoLidoDeVolta_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QSize>("tamanho");
        QTest::newRow("linha de parcela, janela larga")
            << QStringLiteral("12;Conceição Ávila;Mensalidade;80,00;;10/05/2025;;1;3;;abc;def;;;;;") << QSize(700, 420);
        QTest::newRow("linha de cliente, janela alta")
            << QStringLiteral("José Müller;;;Efetivo;(11) 98765-4321;;;Rua São João;10;;Sé;São Paulo;SP;01001-000;;;;05/03/2024;;Física;;;"
                              "0f1e2d3c-4b5a-4978-8a6b-5c4d3e2f1a0b;")
            << QSize(380, 640);
    }
    void desenhoLidoDeVolta()
    {
        QFETCH(QString, texto);
        QFETCH(QSize, tamanho);
        EXIGIR_FERRAMENTA(zbar, "zbarimg");
        QImage tela;
        int modulos = 0;
        const bool viu = comJanela([&] { MostrarQrcode(QStringLiteral("QRCode"), texto, nullptr); }, [&](TTelaQrcode& w) {
            w.resize(tamanho);
            QCoreApplication::processEvents();
            tela = w.pbQrcode->grab().toImage().convertToFormat(QImage::Format_RGB32);
            modulos = w.imagem().width();
        });
        QVERIFY(viu);
        QVERIFY(modulos > 0);
        const int e = EscalaQrcode(tela.width(), tela.height(), modulos);
        QVERIFY(e >= 2);
        const QRgb branco = qRgb(255, 255, 255), preto = qRgb(0, 0, 0);
        // Quiet zone from the corner, then the finder pattern's corner module.
        QCOMPARE(tela.pixel(0, 0), branco);
        QCOMPARE(tela.pixel(4 * e - 1, 4 * e - 1), branco);
        QCOMPARE(tela.pixel(4 * e, 4 * e), preto);
        QCOMPARE(tela.pixel(5 * e - 1, 5 * e - 1), preto);
        // White beyond the code.
        QCOMPARE(tela.pixel(tela.width() - 1, tela.height() - 1), branco);

        QTemporaryDir dir;
        const QString png = dir.filePath(QStringLiteral("tela.png"));
        QVERIFY(tela.save(png));
        const SaidaFerramenta s = ExecutarFerramenta(zbar, {QStringLiteral("--raw"), QStringLiteral("-q"), QStringLiteral("-Sbinary"), png});
        QVERIFY(s.executou);
        QByteArray lido = s.saida;
        if (lido.endsWith('\n'))
            lido.chop(1);
        QCOMPARE(lido, QByteArray("\xEF\xBB\xBF") + texto.toUtf8());
    }

    // Without a client there is nothing to show: the error, no window.
    void semCliente_data()
    {
        QTest::addColumn<bool>("viaPrincipal");
        QTest::newRow("pela janela principal") << true;
        QTest::newRow("sem janela principal") << false;
    }
    void semCliente()
    {
        QFETCH(bool, viaPrincipal);
        const int id = m->clienteSalvo(kFb, QStringLiteral("Eva Souza")).toInt();
        std::unique_ptr<TTelaPrincipal> p;
        if (viaPrincipal) {
            p = std::make_unique<TTelaPrincipal>(m->fb.get(), m->sq.get());
            // A code shown before must not be shown again for the empty set.
            AbrirCliente(dm(), id);
            QString antes;
            QVERIFY(comJanela([&] { MostrarQrcodeCliente(*dm().tbCliente, p.get(), true); },
                              [&](TTelaQrcode& w) { antes = w.texto(); }));
            QVERIFY(!antes.isEmpty());
        }
        AbrirCliente(dm(), id + 1000);
        m->msgs.limpar();
        const bool viu = comJanela([&] { MostrarQrcodeCliente(*dm().tbCliente, p.get(), true); }, [](TTelaQrcode&) {});
        QVERIFY(!viu);
        QCOMPARE(m->msgs.textos(QStringLiteral("erro")), QStringList{QStringLiteral("Não existe registro selecionado para visualização!.")});
    }

    // The client form's button: this client only; a client without GUID has one stored by the time the code
    // shows.
    void botaoDoFormulario()
    {
        const int id = clienteSemGuid(QStringLiteral("Fábio Nunes"));
        dm().tbCliente->Close();
        ContextoTela ctx{m->fb.get(), m->sq.get(), {{QStringLiteral("idCliente"), id}}};
        TTelaCadastro t(ctx, nullptr);
        t.show();
        QVERIFY(t.bbQrcode->isEnabled());
        QVERIFY(t.bbQrcode->isVisible());
        QVariant guidAoMostrar;
        const bool viu = comJanela([&] { t.bbQrcode->click(); }, [&](TTelaQrcode& w) {
            guidAoMostrar = guidNoBanco(id);
            QVERIFY(!w.modoLista());
            QVERIFY(!w.bbProximo->isVisible());
            QCOMPARE(w.windowTitle(), QStringLiteral("FÁBIO NUNES"));
            QCOMPARE(campo(w.texto(), 1), QStringLiteral("Fábio Nunes"));
            QCOMPARE(campo(w.texto(), 23), guidAoMostrar.toString());
        });
        QVERIFY(viu);
        VERIFICAR_GUID(guidAoMostrar);
        QCOMPARE(dm().tbCliente->State(), EstadoDataSet::Navegacao);
        QVERIFY2(m->msgs.mensagens.isEmpty(), qPrintable(TodasMensagens(m->msgs)));
    }
};

QTEST_MAIN(TstQrcodeGui)
#include "tst_qrcode_gui.moc"
