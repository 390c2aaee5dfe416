/*
 * Exercises the system helpers: version text, button questions, URL error text and opening,
 * daily-backup detection, file size under a lock, memory figures, the local IP, listening ports,
 * Firebird and Java detection, and a screen copy to the clipboard. Message boxes are observed
 * through MensagensGravadas, which takes its answers from respostas and records each shown text by
 * kind; MensagensComLegendas also keeps the button captions of every question. The file checks run
 * inside a PastaTeste folder. Some tests depend on the machine, so they skip or accept the
 * not-installed case instead of failing.
 */
#include "common/Funcoes.h"
#include "TesteUtil.h"
#include "VersaoBuild.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHostAddress>
#include <QRegularExpression>
#include <QScreen>
#include <QTcpServer>
#include <QtTest>

#include <sys/file.h>

namespace {
// Keeps the captions each question was built with.
class MensagensComLegendas : public MensagensGravadas {
public:
    // Stores the captions before delegating, so the test can compare what was shown with what
    // MensagemBotoes was given.
    int botoes(const QString& t, TipoMensagem tipo, const QStringList& l) override
    {
        legendas << l;
        return MensagensGravadas::botoes(t, tipo, l);
    }
    // Holds one entry per question asked, in the order the questions were asked.
    QList<QStringList> legendas;
};
}

class TestFuncoesSistema : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void textoVersao_data();
    void textoVersao();
    void versaoProgramaVemDaCompilacao();
    void mensagemBotoes_data();
    void mensagemBotoes();
    void textoErroURL_data();
    void textoErroURL();
    void abrirURLInexistente();
    void backupDoDia();
    void tamanhoArquivo();
    void memoria();
    void ipLocalNaoEhLoopback();
    void portaEscutando();
    void instanciaFirebird();
    void versaoJava();
    void copiaTela();
};

void TestFuncoesSistema::textoVersao_data()
{
    QTest::addColumn<QList<int>>("numeros");
    QTest::addColumn<QString>("texto");
    QTest::newRow("4.8.1.0") << QList<int>{4, 8, 1, 0} << "4.8.1";
    QTest::newRow("4.8.0.0") << QList<int>{4, 8, 0, 0} << "4.8";
    QTest::newRow("4.0.0.0") << QList<int>{4, 0, 0, 0} << "4.0";
    QTest::newRow("4.8.10.0") << QList<int>{4, 8, 10, 0} << "4.8.10";
    QTest::newRow("zero no meio fica") << QList<int>{4, 0, 0, 3} << "4.0.0.3";
    QTest::newRow("10.0.0.0") << QList<int>{10, 0, 0, 0} << "10.0";
    QTest::newRow("4.80.0.0") << QList<int>{4, 80, 0, 0} << "4.80";
}

void TestFuncoesSistema::textoVersao()
{
    QFETCH(QList<int>, numeros);
    QFETCH(QString, texto);
    QCOMPARE(TextoVersao(numeros[0], numeros[1], numeros[2], numeros[3]), texto);
}

void TestFuncoesSistema::versaoProgramaVemDaCompilacao()
{
    const QString v = VersaoPrograma();
    // The program version can be a shortened prefix of the build macro, for example 4.8 from a
    // four-part build version, but it must still contain a dot.
    QVERIFY2(QStringLiteral(VELORA_VERSAO).startsWith(v), qPrintable(v));
    QVERIFY(v.contains(QLatin1Char('.')));
}

void TestFuncoesSistema::mensagemBotoes_data()
{
    QTest::addColumn<QList<BotaoMensagem>>("botoes");
    QTest::addColumn<QStringList>("legendas");
    QTest::addColumn<QList<int>>("respostas");
    QTest::addColumn<QStringList>("mostradas");
    QTest::addColumn<BotaoMensagem>("resultado");

    using B = BotaoMensagem;
    // The buttons are put into a fixed order before captions are assigned: here Sim takes the
    // first caption, Cancelar the second and Repetir the third, so answer 2 ("Backup") returns
    // Repetir.
    const QList<B> fechar = {B::Repetir, B::Cancelar, B::Sim};   // order given does not matter
    const QStringList capFechar = {"&Sim", "&Cancelar", "&Backup"};
    QTest::newRow("fechar: Sim") << fechar << capFechar << QList<int>{0} << capFechar << B::Sim;
    QTest::newRow("fechar: Backup") << fechar << capFechar << QList<int>{2} << capFechar << B::Repetir;
    // An empty answer list means the question was dismissed; that returns Cancelar when Cancelar
    // is offered.
    QTest::newRow("fechar: dispensado") << fechar << capFechar << QList<int>{} << capFechar << B::Cancelar;
    const QList<B> extrato = {B::Sim, B::Nao, B::Cancelar};
    const QStringList capExtrato = {"&Selecionado", "&Todos", "Cancelar"};
    QTest::newRow("extrato: Todos") << extrato << capExtrato << QList<int>{1} << capExtrato << B::Nao;
    // Missing captions are filled with the button's default text ("&Não" for Nao), and extra
    // captions are dropped, so the shown list always matches the button count.
    QTest::newRow("legendas a menos") << QList<B>{B::Sim, B::Nao} << QStringList{"&Gravar"} << QList<int>{1}
                                      << QStringList{"&Gravar", u"&Não"_qs} << B::Nao;
    QTest::newRow("legendas a mais") << QList<B>{B::Ok} << QStringList{"&Ok", "&Extra"} << QList<int>{0}
                                     << QStringList{"&Ok"} << B::Ok;
}

void TestFuncoesSistema::mensagemBotoes()
{
    QFETCH(QList<BotaoMensagem>, botoes);
    QFETCH(QStringList, legendas);
    QFETCH(QList<int>, respostas);
    QFETCH(QStringList, mostradas);
    QFETCH(BotaoMensagem, resultado);

    MensagensComLegendas msg;
    msg.respostas = respostas;
    // Besides the result, the question text must be recorded exactly once under the "botoes" kind.
    QCOMPARE(MensagemBotoes("Confirma?", TipoMensagem::Aviso, botoes, legendas), resultado);
    QCOMPARE(msg.textos("botoes"), QStringList{"Confirma?"});
    QCOMPARE(msg.legendas, QList<QStringList>{mostradas});
}

void TestFuncoesSistema::textoErroURL_data()
{
    QTest::addColumn<int>("codigo");
    QTest::addColumn<QString>("texto");
    // Codes up to 32 are errors: known codes get a fixed text and the others get "Erro No.:N em
    // Acessar URL". Code 33 gives empty text, meaning success.
    QTest::newRow("0") << 0 << u"Memória Insuficiente para acessar URL"_qs;
    QTest::newRow("2") << 2 << u"Endereço URL não encontrado"_qs;
    QTest::newRow("3") << 3 << u"Diretório não encontrado"_qs;
    QTest::newRow("11") << 11 << u"Formato inválido de Arquivo"_qs;
    QTest::newRow("31") << 31 << "Erro No.:31 em Acessar URL";
    QTest::newRow("32 ainda é erro") << 32 << "Erro No.:32 em Acessar URL";
    QTest::newRow("33 é sucesso") << 33 << "";
}

void TestFuncoesSistema::textoErroURL()
{
    QFETCH(int, codigo);
    QFETCH(QString, texto);
    QCOMPARE(TextoErroURL(codigo), texto);
}

void TestFuncoesSistema::abrirURLInexistente()
{
    PastaTeste pasta;
    MensagensGravadas msg;
    AbrirURL(pasta.caminho("manual.pdf"));
    AbrirURL(pasta.caminho("sem-pasta/manual.pdf"));
    AbrirURL(QStringLiteral("file://") + pasta.caminho("outro.pdf"));
    QCOMPARE(msg.textos("erro"), (QStringList{u"Endereço URL não encontrado"_qs, u"Diretório não encontrado"_qs,
                                             u"Endereço URL não encontrado"_qs}));
}

void TestFuncoesSistema::backupDoDia()
{
    PastaTeste pasta;
    const QDate dia(2024, 1, 15);
    QVERIFY(!BackupDoDia("backup_kvg_", dia));
    // The day part of the name is ddMMyy (150124 for this dia) and the prefix match ignores case.
    // A folder with a matching name does not count; only a file does.
    QVERIFY(QDir().mkdir(pasta.caminho("backup_kvg_150124_pasta")));   // a folder is not a backup
    QVERIFY(!BackupDoDia("backup_kvg_", dia));
    QFile f(pasta.caminho("BACKUP_KVG_150124_1030.zip"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    QVERIFY(BackupDoDia("backup_kvg_", dia));
    // Both the next day and the same day in another year must fail, so the whole date is compared.
    QVERIFY(!BackupDoDia("backup_kvg_", dia.addDays(1)));
    QVERIFY(!BackupDoDia("backup_kvg_", QDate(2023, 1, 15)));
}

void TestFuncoesSistema::tamanhoArquivo()
{
    PastaTeste pasta;
    const QString caminho = pasta.caminho("clientes.fdb");
    QFile f(caminho);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(1234, 'x'));
    f.close();
    QCOMPARE(TamanhoArquivo(caminho), qint64(1234));
    // A missing file reports -1 instead of 0.
    QCOMPARE(TamanhoArquivo(pasta.caminho("nao-existe.fdb")), qint64(-1));

    QFile outro(caminho);   // another holder with a lock
    QVERIFY(outro.open(QIODevice::ReadOnly));
    // While another descriptor holds an exclusive flock, TamanhoArquivo reports -1; once the lock
    // is released, the real size comes back.
    QCOMPARE(::flock(outro.handle(), LOCK_EX), 0);
    QCOMPARE(TamanhoArquivo(caminho), qint64(-1));
    outro.close();
    QCOMPARE(TamanhoArquivo(caminho), qint64(1234));
}

void TestFuncoesSistema::memoria()
{
    const qint64 total = MemoriaTotal(), livre = MemoriaDisponivel();
    // These are only sanity bounds: more than 64 MiB in total, and free memory positive and never
    // above the total.
    QVERIFY(total > 64LL * 1024 * 1024);
    QVERIFY(livre > 0);
    QVERIFY(livre <= total);
}

void TestFuncoesSistema::ipLocalNaoEhLoopback()
{
    const QString ip = IPLocal();
    // Skips when IPLocal finds nothing; otherwise the text must parse as IPv4, must not be
    // loopback, and must round-trip unchanged, so it carries no port or other suffix.
    if (ip.isEmpty())
        QSKIP("no network interface with an IPv4 address here");
    QHostAddress a;
    QVERIFY2(a.setAddress(ip), qPrintable(ip));
    QCOMPARE(a.protocol(), QAbstractSocket::IPv4Protocol);
    QVERIFY2(!a.isLoopback(), qPrintable(ip));
    QCOMPARE(a.toString(), ip);
}

void TestFuncoesSistema::portaEscutando()
{
    QTcpServer v4;
    QVERIFY(v4.listen(QHostAddress::LocalHost));
    const quint16 p4 = v4.serverPort();
    QVERIFY(PortaEscutando(p4));
    v4.close();
    // After the server closes, the same port must read as not listening.
    QVERIFY(!PortaEscutando(p4));

    QTcpServer todos;
    // A server bound to every address must be detected too, not only one on localhost.
    if (!todos.listen(QHostAddress::Any))
        QSKIP("cannot listen on every address here");
    QVERIFY(PortaEscutando(todos.serverPort()));
}

void TestFuncoesSistema::instanciaFirebird()
{
    const QString pasta = InstanciaFirebird();
    if (!FirebirdInstalado()) {
        QVERIFY(pasta.isEmpty());
        return;
    }
    // The instance folder ends with '/', so firebird.conf can be appended directly.
    QVERIFY2(pasta.endsWith(QLatin1Char('/')), qPrintable(pasta));
    QVERIFY2(QFile::exists(pasta + "firebird.conf"), qPrintable(pasta));
}

void TestFuncoesSistema::versaoJava()
{
    const QString v = VersaoJava();
    if (!JavaInstalado()) {
        QVERIFY(v.isEmpty());
        return;
    }
    // Accepts the old "1.x" form or a bare major number; empty is still allowed when Java is
    // installed.
    static const QRegularExpression forma(QStringLiteral("^(1\\.\\d+|\\d+)$"));
    QVERIFY2(v.isEmpty() || forma.match(v).hasMatch(), qPrintable(v));
}

void TestFuncoesSistema::copiaTela()
{
    // The clipboard is cleared first, so a stale image cannot pass the size check.
    QGuiApplication::clipboard()->clear();
    QVERIFY(CopiaTela());
    const QImage img = QGuiApplication::clipboard()->image();
    // The size is in device pixels: the logical screen size times devicePixelRatio.
    QCOMPARE(img.size(), QGuiApplication::primaryScreen()->size() * QGuiApplication::primaryScreen()->devicePixelRatio());
}

QTEST_MAIN(TestFuncoesSistema)
#include "tst_funcoes_sistema.moc"
