// The settings window's keys: what a fresh or hand-edited fenlor.ini shows, what "Gravar" writes (the client
// counter only when changed: re-saving must not hand out codes again), and the reconnection after the
// network window over real Firebird files: only when a connection key changed, refused during an edit,
// the previous settings back when the new ones do not connect.
#include "LojasTeste.h"
#include "Verificacoes.h"
#include "admin/Configuracao.h"
#include "common/Inifile.h"
#include "common/PastaPrograma.h"
#include "data/TdmCliente.h"

#include <QDir>
#include <QFile>
#include <QtTest>

// Lets ResultadoReconexao be held in a QVariant, as Qt's meta-type machinery requires of custom
// types.
Q_DECLARE_METATYPE(ResultadoReconexao)

namespace {


// Both helpers always work on the kFenlor file's kConfig section, which is the section that
// LerConfiguracao and GravarConfiguracao are checked against here.
void gravar(const QString& chave, const QString& valor) { GravarIni(kFenlor, kConfig, chave, valor); }
QString lerChave(const QString& chave) { return LerIni(kFenlor, kConfig, chave); }

// Key names of fenlor.ini's lines, in file order.
QStringList chavesNoArquivo()
{
    // The raw file is read rather than going through LerIni, so the test sees the order in which
    // keys were written. A missing or unreadable file gives an empty list.
    QFile f(CaminhoIni(kFenlor));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList chaves;
    // Each key is cut at the first '=' and trimmed, so a trailing '\r' from CRLF lines stays on
    // the value side. For example, "prazoAtende=90\r" gives "prazoAtende". Section headers such as
    // "[Config]" have no '=' and are skipped.
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.contains('='))
            chaves << QString::fromUtf8(l.left(l.indexOf('=')).trimmed());
    return chaves;
}

// The model database copied under a new name (case kept).
QString copiaDoBanco(Lojas& l, const QString& nome)
{
    // The name may contain a subfolder, such as "Dados/", so its folder is created first.
    const QString destino = l.pasta.caminho(nome);
    QDir().mkpath(QFileInfo(destino).absolutePath());
    // QFile::copy does not overwrite an existing file, so each name works once per test folder. On
    // failure it returns an empty string, which callers check.
    return QFile::copy(l.modelo.filePath(QStringLiteral("clientes.fdb")), destino) ? destino : QString();
}

// A query the module's opening replaces: still there means the module was left alone.
const QString kMarca = QStringLiteral("SELECT * FROM cliente WHERE ID > 0");

} // namespace

class TstConfiguracao : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QtTest calls this once, before the first test function.
    void initTestCase() { ModeloLojas(); }

    void leitura_data()
    {
        QTest::addColumn<QStringList>("arquivo");   // key=value lines of [Config]
        QTest::addColumn<QStringList>("titulos");
        QTest::addColumn<int>("numeroAuto");
        QTest::addColumn<int>("prazo");
        QTest::addColumn<QString>("caixas");        // ocultaInativos, usarnumeroauto, qrcodeFicha as 0/1
        const QStringList padrao = {"Campo Livre (1)", "Campo Livre (2)", "Campo Livre (3)"};
        // With no file at all, the defaults apply: the three "Campo Livre" titles, counter 0,
        // deadline 60, and only the QR box on ("001").
        QTest::newRow("fresh") << QStringList{} << padrao << 0 << 60 << "001";
        QTest::newRow("set") << QStringList{"edtCampo1=Profissão", "edtCampo2=Indicação", "edtCampo3=Obs", "ocultaInativos=1",
                                            "usarnumeroauto=1", "numeroauto=41", "prazoAtende=45", "qrcodeFicha=1"}
                             << QStringList{"Profissão", "Indicação", "Obs"} << 41 << 45 << "111";
        QTest::newRow("empty titles") << QStringList{"edtCampo1=", "edtCampo2=", "edtCampo3="} << padrao << 0 << 60 << "001";
        QTest::newRow("not numbers") << QStringList{"numeroauto=abc", "prazoAtende=xyz"} << padrao << 0 << 60 << "001";
        // The number text is accepted whole or not at all: "12a" and "30.5" fall back to 0 and 60
        // instead of keeping a prefix such as 12 or 30.
        QTest::newRow("trailing letters and decimals") << QStringList{"numeroauto=12a", "prazoAtende=30.5"} << padrao << 0 << 60 << "001";
        // Zero and negative values are outside the accepted ranges and give the defaults too.
        QTest::newRow("out of range") << QStringList{"numeroauto=-3", "prazoAtende=0"} << padrao << 0 << 60 << "001";
        // 99999999999 is above int's maximum of 2147483647, so it is treated like unreadable text.
        QTest::newRow("too long for an int") << QStringList{"numeroauto=99999999999"} << padrao << 0 << 60 << "001";
        // qrcodeFicha is on by default, and only the text "0" turns it off.
        QTest::newRow("QR off only for 0") << QStringList{"qrcodeFicha=0"} << padrao << 0 << 60 << "000";
        // Blanks around the value are trimmed, so " 0 " counts as "0".
        QTest::newRow("QR with blanks") << QStringList{"qrcodeFicha= 0 "} << padrao << 0 << 60 << "000";
        QTest::newRow("QR other text") << QStringList{"qrcodeFicha=nao"} << padrao << 0 << 60 << "001";
        // The other two boxes work the other way round: only "1" checks them, so "sim" and "True"
        // leave them off.
        QTest::newRow("boxes only for 1") << QStringList{"ocultaInativos=sim", "usarnumeroauto=True"} << padrao << 0 << 60 << "001";
        // Key names are matched regardless of case. "OCULTAINATIVOS=1" checks the first box, while
        // usarnumeroauto, which is not present, stays 0, giving "101".
        QTest::newRow("key names in other case") << QStringList{"NUMEROAUTO=7", "PrazoAtende=20", "OCULTAINATIVOS=1"} << padrao
                                                 << 7 << 20 << "101";
    }
    void leitura()
    {
        QFETCH(QStringList, arquivo);
        QFETCH(QStringList, titulos);
        QFETCH(int, numeroAuto);
        QFETCH(int, prazo);
        QFETCH(QString, caixas);
        // Each row gets its own folder, so rows without lines start with no fenlor.ini.
        PastaTeste pasta;
        if (!arquivo.isEmpty()) {
            QFile f(CaminhoIni(kFenlor));
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Written in UTF-8 with CRLF line ends, so accented titles such as "Profissão" must
            // come back intact through the reader.
            f.write(("[Config]\r\n" + arquivo.join(QStringLiteral("\r\n")) + "\r\n").toUtf8());
        }
        const ValoresConfig v = LerConfiguracao();
        QCOMPARE((QStringList{v.campo1, v.campo2, v.campo3}), titulos);
        QCOMPARE(v.numeroAuto, numeroAuto);
        QCOMPARE(v.prazoAtende, prazo);
        // QString::number turns each bool into 0 or 1, so one string checks all three boxes in
        // column order.
        QCOMPARE(QString::number(v.ocultaInativos) + QString::number(v.usarNumeroAuto) + QString::number(v.qrcodeFicha), caixas);
        // Reading never writes.
        QCOMPARE(QFile::exists(CaminhoIni(kFenlor)), !arquivo.isEmpty());
    }

    void gravacao()
    {
        PastaTeste pasta;
        ValoresConfig v = LerConfiguracao();
        // lidos is the state when the window opened. GravarConfiguracao compares against it to
        // decide whether the counter is written.
        const ValoresConfig lidos = v;
        // A cleared title is still written as a key with an empty value, as the key list and
        // edtCampo1 check below show.
        v.campo1.clear();
        v.campo2 = QStringLiteral("Indicação");
        v.ocultaInativos = true;
        v.prazoAtende = 90;
        v.qrcodeFicha = false;
        GravarConfiguracao(v, lidos);
        // The window's order; the counter is left out because it did not change.
        QCOMPARE(chavesNoArquivo(), (QStringList{"edtCampo1", "edtCampo2", "edtCampo3", "qrcodeFicha", "ocultaInativos",
                                                 "usarnumeroauto", "prazoAtende"}));
        QCOMPARE(lerChave(QStringLiteral("edtCampo1")), QString());
        QCOMPARE(lerChave(QStringLiteral("qrcodeFicha")), QStringLiteral("0"));
        QCOMPARE(lerChave(QStringLiteral("ocultaInativos")), QStringLiteral("1"));
        // usarnumeroauto is written even though it did not change; only numeroauto follows the
        // changed-only rule.
        QCOMPARE(lerChave(QStringLiteral("usarnumeroauto")), QStringLiteral("0"));
        QCOMPARE(lerChave(QStringLiteral("prazoAtende")), QStringLiteral("90"));
        // An empty title shows its default again.
        const ValoresConfig depois = LerConfiguracao();
        QCOMPARE(depois.campo1, QStringLiteral("Campo Livre (1)"));
        QCOMPARE(depois.campo2, QStringLiteral("Indicação"));
        QVERIFY(!depois.qrcodeFicha);

        // A changed counter is written, even with the sequence off.
        ValoresConfig n = depois;
        // 120 differs from the 0 read in the first save's reload, so it is written even though
        // usarnumeroauto is "0".
        n.numeroAuto = 120;
        GravarConfiguracao(n, depois);
        QCOMPARE(lerChave(QStringLiteral("numeroauto")), QStringLiteral("120"));
    }

    // Re-saving the settings while clients were added must not roll the counter back.
    void contadorNaoVoltaAtras()
    {
        Lojas l;
        VERIFICAR_INICIO(l.okFb, l.msgs);
        gravar(QStringLiteral("usarnumeroauto"), QStringLiteral("1"));
        gravar(QStringLiteral("numeroauto"), QStringLiteral("5"));
        // Reading after both writes mirrors a window opened on a file with the sequence on,
        // starting at 5.
        const ValoresConfig aberta = LerConfiguracao();   // the window opens showing 5
        QCOMPARE(aberta.numeroAuto, 5);

        // Saving a client with the sequence on takes the next code, 6. The file's counter moves to
        // 6 while the window still holds 5.
        l.clienteSalvo(kFb, QStringLiteral("ANA"));
        QCOMPARE(l.fb->tbCliente->FieldByName(QStringLiteral("CODIGO")).asString(), QStringLiteral("6"));
        ValoresConfig novos = aberta;
        novos.prazoAtende = 30;
        // novos.numeroAuto equals aberta.numeroAuto (5), so the counter is skipped and the file
        // keeps 6. Writing 5 would make BIA receive code 6 again.
        GravarConfiguracao(novos, aberta);   // "Gravar" with the number untouched
        QCOMPARE(lerChave(QStringLiteral("numeroauto")), QStringLiteral("6"));

        l.clienteSalvo(kFb, QStringLiteral("BIA"));
        QCOMPARE(l.fb->tbCliente->FieldByName(QStringLiteral("CODIGO")).asString(), QStringLiteral("7"));
        // Exactly one client with code 6 shows that no code was handed out twice.
        QCOMPARE(l.fb->conexaoPrincipal().ValorUnico(QStringLiteral("SELECT COUNT(*) FROM cliente WHERE CODIGO = '6'")).toInt(), 1);
    }

    // A hand-edited counter the window could not show is left in the file unless the user types a number.
    void contadorIlegivelFicaComoEsta()
    {
        PastaTeste pasta;
        // "abc" reads as 0, as the "not numbers" row shows, so saving the values unchanged leaves
        // the text in place.
        gravar(QStringLiteral("numeroauto"), QStringLiteral("abc"));
        const ValoresConfig lidos = LerConfiguracao();
        GravarConfiguracao(lidos, lidos);
        QCOMPARE(lerChave(QStringLiteral("numeroauto")), QStringLiteral("abc"));
        ValoresConfig n = lidos;
        n.numeroAuto = 3;
        // 3 differs from the 0 that was shown, so it replaces the unreadable text.
        GravarConfiguracao(n, lidos);
        QCOMPARE(lerChave(QStringLiteral("numeroauto")), QStringLiteral("3"));
    }

    void copiaDaRede()
    {
        PastaTeste pasta;
        GravarIni(QStringLiteral("rede"), QStringLiteral("Config"), QStringLiteral("DatabaseFB"), QStringLiteral("/a/B.fdb"));
        GravarIni(QStringLiteral("rede"), QStringLiteral("ServerEngine"), QStringLiteral("TipoConfig"), QStringLiteral("mono"));
        // The snapshot covers both the Config and ServerEngine sections of rede.ini, as the
        // restore checks at the end show.
        const CopiaRede antes = CopiarRede();
        QVERIFY(!ConexaoAlterada(antes, CopiarRede()));

        // Role and typed location alone are not connection keys; path, host, user and password are.
        GravarIni(QStringLiteral("rede"), QStringLiteral("ServerEngine"), QStringLiteral("TipoConfig"), QStringLiteral("servidor"));
        GravarIni(QStringLiteral("rede"), QStringLiteral("Config"), QStringLiteral("Database"), QStringLiteral("/a"));
        QVERIFY(!ConexaoAlterada(antes, CopiarRede()));
        // Each key is changed on its own and put back before the next one, so each pass compares a
        // single change against antes.
        for (const char* chave : {"DatabaseFB", "Hostname", "UsuarioFB", "SenhaFB"}) {
            const QString valorAntes = LerIni(QStringLiteral("rede"), QStringLiteral("Config"), QLatin1String(chave));
            GravarIni(QStringLiteral("rede"), QStringLiteral("Config"), QLatin1String(chave), QStringLiteral("/a/b.fdb"));
            QVERIFY2(ConexaoAlterada(antes, CopiarRede()), chave);
            GravarIni(QStringLiteral("rede"), QStringLiteral("Config"), QLatin1String(chave), valorAntes);
        }
        // Only the path's case differs: another file here.
        GravarIni(QStringLiteral("rede"), QStringLiteral("Config"), QStringLiteral("DatabaseFB"), QStringLiteral("/a/b.fdb"));
        QVERIFY(ConexaoAlterada(antes, CopiarRede()));

        // RestaurarRede also writes back TipoConfig, even though ConexaoAlterada ignores that key.
        RestaurarRede(antes);
        QCOMPARE(CopiarRede(), antes);
        QCOMPARE(LerIni(QStringLiteral("rede"), QStringLiteral("ServerEngine"), QStringLiteral("TipoConfig")), QStringLiteral("mono"));
        QCOMPARE(LerIni(QStringLiteral("rede"), QStringLiteral("Config"), QStringLiteral("DatabaseFB")), QStringLiteral("/a/B.fdb"));
    }

    void reconectaComNovoBanco()
    {
        Lojas l;
        VERIFICAR_INICIO(l.okFb, l.msgs);
        // A mixed-case name inside a subfolder checks that the path reaches the connection and
        // DescricaoBanco unchanged.
        const QString novo = copiaDoBanco(l, QStringLiteral("Dados/Loja2.FDB"));
        QVERIFY(!novo.isEmpty());
        const CopiaRede antes = CopiarRede();
        // Only rede.ini changes here; the live connection stays on the original file until
        // ReconectarAposRede runs.
        GravarIni(QStringLiteral("rede"), QStringLiteral("Config"), QStringLiteral("DatabaseFB"), novo);
        l.fb->tbCliente->Close();
        // kMarca marks tbCliente so the test can tell whether the module's opening ran again.
        l.fb->tbCliente->setSQL(kMarca);
        l.fb->tbCliente->Open();

        const Reconexao r = ReconectarAposRede(l.fb.get(), antes);
        QCOMPARE(r.resultado, ResultadoReconexao::Reconectada);
        QVERIFY(l.fb->zcFirebird->Conectado());
        QCOMPARE(l.fb->zcFirebird->banco(), novo);
        QCOMPARE(l.fb->DescricaoBanco(), novo);   // case kept
        // The changed SQL shows that the module reopened its datasets after reconnecting, and the
        // active tbPerfil shows other tables came back as well.
        QVERIFY(l.fb->tbCliente->sql() != kMarca);
        QVERIFY(l.fb->tbPerfil->Active());
        // The new file is the one in use.
        l.clienteSalvo(kFb, QStringLiteral("NOVO"));
        l.fb->FecharArquivos();
        // After a successful reconnection, rede.ini keeps the new path rather than being rolled
        // back.
        QCOMPARE(LerIni(QStringLiteral("rede"), QStringLiteral("Config"), QStringLiteral("DatabaseFB")), novo);
    }

    void semMudancaNaoReconecta()
    {
        Lojas l;
        VERIFICAR_INICIO(l.okFb, l.msgs);
        const CopiaRede antes = CopiarRede();
        // TipoConfig is not a connection key, so this edit alone must leave the connection,
        // tbCliente and kMarca untouched.
        GravarIni(QStringLiteral("rede"), QStringLiteral("ServerEngine"), QStringLiteral("TipoConfig"), QStringLiteral("servidor"));
        l.fb->tbCliente->Close();
        l.fb->tbCliente->setSQL(kMarca);
        l.fb->tbCliente->Open();
        QCOMPARE(ReconectarAposRede(l.fb.get(), antes).resultado, ResultadoReconexao::SemMudanca);
        QCOMPARE(l.fb->tbCliente->sql(), kMarca);
        QVERIFY(l.fb->tbCliente->Active());
    }

    void edicaoPendenteRecusa()
    {
        Lojas l;
        VERIFICAR_INICIO(l.okFb, l.msgs);
        const QString original = l.fb->zcFirebird->banco();
        const QString novo = copiaDoBanco(l, QStringLiteral("outro.fdb"));
        const CopiaRede antes = CopiarRede();
        // An inserted row on tbItem that has not been posted is the pending edit; the reconnection
        // must refuse rather than discard it.
        l.fb->tbItem->Insert();
        l.fb->tbItem->FieldByName(QStringLiteral("DESCRICAO")).setValue(QStringLiteral("em digitação"));
        GravarIni(QStringLiteral("rede"), QStringLiteral("Config"), QStringLiteral("DatabaseFB"), novo);

        QVERIFY(EdicaoPendenteNoBanco(*l.fb));
        QCOMPARE(ReconectarAposRede(l.fb.get(), antes).resultado, ResultadoReconexao::EdicaoPendente);
        // On refusal, rede.ini is put back to the snapshot, so the new path written above is gone.
        QCOMPARE(CopiarRede(), antes);
        QCOMPARE(l.fb->zcFirebird->banco(), original);
        QVERIFY(l.fb->tbItem->EmEdicao());
        QCOMPARE(l.fb->tbItem->FieldByName(QStringLiteral("DESCRICAO")).asString(), QStringLiteral("em digitação"));
        l.fb->tbItem->Cancel();
    }

    void falhaRestauraAnterior_data()
    {
        QTest::addColumn<QString>("chave");
        QTest::addColumn<QString>("valor");   // "{pasta}" stands for the program folder
        // Three ways to fail: a folder that does not exist, a file that is not a database, and a
        // server that cannot be reached.
        QTest::newRow("folder missing") << "DatabaseFB" << "/nao/existe/Clientes.fdb";
        QTest::newRow("not a database") << "DatabaseFB" << "{pasta}lixo.fdb";
        // Firebird's host/port form, pointing at port 1 on the local machine.
        QTest::newRow("closed port") << "Hostname" << "127.0.0.1/1";
    }
    void falhaRestauraAnterior()
    {
        QFETCH(QString, chave);
        QFETCH(QString, valor);
        Lojas l;
        VERIFICAR_INICIO(l.okFb, l.msgs);
        {
            // The junk file is created for every row, so the later check that it is unchanged
            // applies to all of them.
            QFile lixo(l.pasta.caminho(QStringLiteral("lixo.fdb")));
            QVERIFY(lixo.open(QIODevice::WriteOnly));
            lixo.write(QByteArray(64 * 1024, '\x5a'));
        }
        // The expected contents, used to prove that a failed attempt neither wrote to nor
        // initialised the junk file.
        const QByteArray lixoAntes = QByteArray(64 * 1024, '\x5a');
        const QString original = l.fb->zcFirebird->banco();
        const CopiaRede antes = CopiarRede();
        const QString senha = QStringLiteral("SenhaSecreta987");
        GravarIni(QStringLiteral("rede"), QStringLiteral("Config"), chave, QString(valor).replace(QLatin1String("{pasta}"), PastaPrograma()));
        // SenhaFB is itself a connection key, so every row attempts a reconnection. The error text
        // is then checked not to contain this password.
        GravarIni(QStringLiteral("rede"), QStringLiteral("Config"), QStringLiteral("SenhaFB"), senha);

        const Reconexao r = ReconectarAposRede(l.fb.get(), antes);
        QCOMPARE(r.resultado, ResultadoReconexao::Falhou);
        QVERIFY(!r.erro.isEmpty());
        QVERIFY2(!r.erro.contains(senha), qPrintable(r.erro));
        // That phrase would appear only if going back to the previous settings also failed; its
        // absence shows the fallback connected.
        QVERIFY2(!r.erro.contains(QStringLiteral("Também não foi possível")), qPrintable(r.erro));
        // Everything as before: the file, the connection, the datasets.
        QCOMPARE(CopiarRede(), antes);
        QVERIFY(l.fb->zcFirebird->Conectado());
        QCOMPARE(l.fb->zcFirebird->banco(), original);
        QVERIFY(l.fb->tbPerfil->Active());
        QFile lixo(l.pasta.caminho(QStringLiteral("lixo.fdb")));
        QVERIFY(lixo.open(QIODevice::ReadOnly));
        QCOMPARE(lixo.readAll(), lixoAntes);
        // The attempt from the first row must not create the missing folder.
        QVERIFY(!QFileInfo::exists(QStringLiteral("/nao/existe")));
    }

    void semModulo()
    {
        PastaTeste pasta;
        const CopiaRede antes = CopiarRede();
        // With no module and no changed key, the result is SemMudanca; the null module matters
        // only once a connection key differs.
        QCOMPARE(ReconectarAposRede(nullptr, antes).resultado, ResultadoReconexao::SemMudanca);
        GravarIni(QStringLiteral("rede"), QStringLiteral("Config"), QStringLiteral("DatabaseFB"), pasta.caminho(QStringLiteral("x.fdb")));
        // With a connection key changed but no module to reconnect, SemModulo is returned and
        // rede.ini is not rolled back.
        QCOMPARE(ReconectarAposRede(nullptr, antes).resultado, ResultadoReconexao::SemModulo);
        // Kept for the next start.
        QCOMPARE(LerIni(QStringLiteral("rede"), QStringLiteral("Config"), QStringLiteral("DatabaseFB")), pasta.caminho(QStringLiteral("x.fdb")));
    }
};

// The tests run with a QCoreApplication and no GUI.
QTEST_GUILESS_MAIN(TstConfiguracao)
#include "tst_configuracao.moc"
