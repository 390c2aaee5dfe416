// The backup window over real stores: the questions each network role asks, the invalid folder, the
// replace question, the "ERRO NO BACKUP" dialog of an archive without CLIENTES.FDB, an archive opened, listed
// and partly restored, the main window's quick backup action (its destination asked once, its path shown in
// a box the user closes), and the Android backup import.
#include "DialogoArquivo.h"
#include "DialogoModal.h"
#include "LojasTeste.h"
#include "Verificacoes.h"
#include "admin/ui/TTelaBackup.h"
#include "app/ui/TabelaTelas.h"
#include "common/Inifile.h"
#include "common/PastaPrograma.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTreeWidget>
#include <QtTest>

namespace {

// Asked first, and only when TipoConfig is "cliente"; in the data rows it always comes before
// kNaoPode. Each "\r" in the message text starts a new line.
const QString kRecomendado = QStringLiteral("É recomendado que este backup seja feito somente pelo programa SERVIDOR!\rDeseja continuar?");
// Asked for "servidor" and, after kRecomendado, for "cliente"; a "mono" configuration asks nothing
// before writing.
const QString kNaoPode = QStringLiteral("Para efetuar o backup NÃO PODE haver outros usuários conectados ao banco de dados!\r"
                                        "Confirma a criação do arquivo?");

// Returns bare file names, not paths, of the backup archives in the folder, so callers prepend the
// folder themselves, as PastaPrograma() + name. A folder without such archives gives an empty
// list, which is what the "nothing written" checks compare against.
QStringList Arquivos(const QString& pasta)
{
    return QDir(pasta).entryList({QStringLiteral("backup_kvg_*.zip")}, QDir::Files);
}

// Hands the two members of the Lojas to the screen in that order and leaves the third member of
// ContextoTela default-built.
ContextoTela Contexto(Lojas& l) { return {l.fb.get(), l.sq.get(), {}}; }

} // namespace

// Each test builds its own stores (Lojas or PastaTeste), writes the ini keys it needs, then calls
// the screen's methods directly instead of clicking. Messages are recorded rather than shown, and
// respostas queues the answers in the order the questions come.
class TstBackupGui : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Calls ModeloLojas() once before any test; semClientesFdb and importarBackupAndroid later
    // copy files out of the directory it returns.
    void initTestCase() { ModeloLojas(); }

    // One answer is consumed per question, and a "não" ends the chain. So "cliente, não" records a
    // single question, while "cliente, sim, não" records both and still writes nothing. grava says
    // whether exactly one archive must appear in the program folder.
    void perguntasDoBackupCompleto_data()
    {
        QTest::addColumn<QString>("tipoConfig");
        QTest::addColumn<QVector<int>>("respostas");
        QTest::addColumn<QStringList>("perguntas");
        QTest::addColumn<bool>("grava");
        QTest::newRow("mono") << "mono" << QVector<int>{} << QStringList{} << true;
        QTest::newRow("servidor, sim") << "servidor" << QVector<int>{1} << QStringList{kNaoPode} << true;
        QTest::newRow("servidor, não") << "servidor" << QVector<int>{0} << QStringList{kNaoPode} << false;
        QTest::newRow("cliente, sim, sim") << "cliente" << QVector<int>{1, 1} << QStringList{kRecomendado, kNaoPode} << true;
        QTest::newRow("cliente, não") << "cliente" << QVector<int>{0} << QStringList{kRecomendado} << false;
        QTest::newRow("cliente, sim, não") << "cliente" << QVector<int>{1, 0} << QStringList{kRecomendado, kNaoPode} << false;
    }
    void perguntasDoBackupCompleto()
    {
        QFETCH(QString, tipoConfig);
        QFETCH(QVector<int>, respostas);
        QFETCH(QStringList, perguntas);
        QFETCH(bool, grava);
        Lojas l;
        VERIFICAR_INICIO(l.okFb && l.okSq, l.msgs);
        // TipoConfig is written before the screen is built and before CriarArquivo runs, so either
        // of them may read it.
        GravarIni(QStringLiteral("rede"), QStringLiteral("ServerEngine"), QStringLiteral("TipoConfig"), tipoConfig);
        TTelaBackup t(Contexto(l));
        // The default state targets the program folder: the "origin path" radio is checked and the
        // path field is disabled.
        QCOMPARE(t.lbArquivo->text(), QStringLiteral("Arquivo para BACKUP"));
        QVERIFY(t.rbOrigpathBackup->isChecked());
        QVERIFY(!t.EdPathBackup->isEnabled());
        // The answers are queued only after construction, so any recorded question must come from
        // CriarArquivo.
        l.msgs.respostas = respostas;
        t.CriarArquivo();
        // textos filters the recorded messages by kind; the comparison is ordered, so the order of
        // the questions is checked as well as their wording.
        QCOMPARE(l.msgs.textos(QStringLiteral("pergunta")), perguntas);
        QCOMPARE(Arquivos(PastaPrograma()).size(), grava ? 1 : 0);
        if (grava) {
            QCOMPARE(l.msgs.textos(QStringLiteral("erro")), QStringList());
            // After CriarArquivo, the new archive counts as opened: its full path is reported, its
            // four entries are listed, and the title ends with the padded count "   4 arquivos".
            QCOMPARE(t.arquivoAberto(), PastaPrograma() + Arquivos(PastaPrograma()).first());
            QCOMPARE(t.AbZipView1->topLevelItemCount(), 4);
            QVERIFY(t.windowTitle().endsWith(QLatin1String("   4 arquivos")));
        }
    }

    void pastaInvalida()
    {
        Lojas l;
        VERIFICAR_INICIO(l.okFb && l.okSq, l.msgs);
        // Disco = 1 selects a folder of the user's own, and Pasta names it "x"; CriarArquivo must
        // refuse this folder with a warning and write nothing.
        GravarIni(QStringLiteral("fenlor"), QStringLiteral("Backup"), QStringLiteral("Disco"), QStringLiteral("1"));
        GravarIni(QStringLiteral("fenlor"), QStringLiteral("Backup"), QStringLiteral("Pasta"), QStringLiteral("x"));
        TTelaBackup t(Contexto(l));
        // With Disco = 1 the screen starts with the custom-path radio checked and the field
        // enabled.
        QVERIFY(t.rbPathBackup->isChecked());
        QVERIFY(t.EdPathBackup->isEnabled());
        t.CriarArquivo();
        QCOMPARE(l.msgs.textos(QStringLiteral("aviso")), QStringList{QStringLiteral("Pasta inválida!")});
        QCOMPARE(Arquivos(PastaPrograma()), QStringList());

        // "Pasta do programa" writes Disco = 0 and greys the field.
        t.rbOrigpathBackup->click();
        // The click writes the ini at once, so reading it right after gives "0". It also puts
        // PastaPrograma() back into the disabled field.
        QCOMPARE(LerIni(QStringLiteral("fenlor"), QStringLiteral("Backup"), QStringLiteral("Disco")), QStringLiteral("0"));
        QVERIFY(!t.EdPathBackup->isEnabled());
        QCOMPARE(t.EdPathBackup->text(), PastaPrograma());
    }

    // A second quick backup in the same minute asks before replacing the first; "Não" keeps it.
    void arquivoExistente_data()
    {
        QTest::addColumn<bool>("sobrepor");
        QTest::newRow("não") << false;
        QTest::newRow("sim") << true;
    }
    void arquivoExistente()
    {
        // Two decoy archives hold the text "anterior": one named for the current minute and one
        // for the next (NomeArquivoBackup gives the name for a time). Exactly one question is
        // expected, so the backup meets only one of them.
        QFETCH(bool, sobrepor);
        Lojas l;
        VERIFICAR_INICIO(l.okFb && l.okSq, l.msgs);
        // The minute may turn while the test runs: both names are there.
        const QDateTime agora = QDateTime::currentDateTime();
        for (const QDateTime& q : {agora, agora.addSecs(60)}) {
            QFile f(PastaPrograma() + NomeArquivoBackup(q));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("anterior");
        }
        TTelaBackup t(Contexto(l));
        // The single answer decides: 1 replaces, 0 keeps. BackupRapido returns true only when it
        // wrote, which the next line compares against sobrepor.
        l.msgs.respostas = {sobrepor ? 1 : 0};
        QVERIFY(t.BackupRapido() == sobrepor);
        QCOMPARE(l.msgs.textos(QStringLiteral("pergunta")),
                 QStringList{QStringLiteral("O arquivo já existe!\rDeseja sobrepor o conteúdo?\r\r"
                                            "Clique em Sim para confirmar ou Não para sair.")});
        // Both decoys still exist afterwards. Each archive is classed by whether its bytes are
        // still exactly "anterior"; with sobrepor exactly one became "novo", without it none did.
        QStringList conteudos;
        for (const QString& a : Arquivos(PastaPrograma())) {
            QFile f(PastaPrograma() + a);
            QVERIFY(f.open(QIODevice::ReadOnly));
            conteudos << (f.readAll() == "anterior" ? QStringLiteral("anterior") : QStringLiteral("novo"));
        }
        QCOMPARE(conteudos.count(QStringLiteral("novo")), sobrepor ? 1 : 0);
    }

    // The database under another name: the archive is kept and the "ERRO NO BACKUP" dialog says why.
    void semClientesFdb()
    {
        PastaTeste p;
        // msgs is never passed to the screen, yet it is expected to catch the screen's one
        // message; no Lojas is used here.
        MensagensGravadas msgs;
        // The model Firebird file is copied under the name dados.fdb, so the archive holds no
        // CLIENTES.FDB.
        QVERIFY(QFile::copy(ModeloLojas().filePath(QStringLiteral("clientes.fdb")), p.caminho(QStringLiteral("dados.fdb"))));
        GravarIni(QStringLiteral("rede"), QStringLiteral("ServerEngine"), QStringLiteral("TipoConfig"), QStringLiteral("mono"));
        GravarIni(QStringLiteral("rede"), QStringLiteral("Config"), QStringLiteral("DatabaseFB"), p.caminho(QStringLiteral("dados.fdb")));
        // The screen is built with null stores; the database path comes only from DatabaseFB, and
        // "mono" means no question is asked first.
        TTelaBackup t(ContextoTela{nullptr, nullptr, {}});
        // BackupRapido still returns true and leaves one archive in the PastaTeste folder; the
        // error box is its only message.
        QVERIFY(t.BackupRapido());
        QCOMPARE(Arquivos(p.caminho()).size(), 1);
        QCOMPARE(msgs.mensagens.size(), 1);
        QCOMPARE(msgs.mensagens.first().tipo, QStringLiteral("erro"));
        QCOMPARE(msgs.mensagens.first().titulo, QStringLiteral("ERRO NO BACKUP"));
        // The startsWith check pins the opening wording on its own, apart from what
        // TextoBackupIncompleto returns.
        QCOMPARE(msgs.mensagens.first().texto, TextoBackupIncompleto(TipoBackup::Rapido));
        QVERIFY(msgs.mensagens.first().texto.startsWith(QStringLiteral("O arquivo CLIENTES.FDB, que contém o banco de dados")));
    }

    // An archive opened, listed with every entry selected; only the chosen entry is restored.
    void abrirERestaurar()
    {
        Lojas l;
        VERIFICAR_INICIO(l.okFb && l.okSq, l.msgs);
        // A named client is saved in both stores and, after the backup, every CLIENTE row is
        // deleted from both. The counts below then show which store was restored.
        l.clienteSalvo(kFb, QStringLiteral("Antes do Backup"));
        l.clienteSalvo(kSq, QStringLiteral("Antes do Backup"));
        TTelaBackup t(Contexto(l));
        QVERIFY(t.BackupRapido());
        const QString arquivo = PastaPrograma() + Arquivos(PastaPrograma()).first();
        l.con(kFb).Executar(QStringLiteral("DELETE FROM CLIENTE"));
        l.con(kSq).Executar(QStringLiteral("DELETE FROM CLIENTE"));
        // Clears the backup's own messages so that the checks below see only the restore's.
        l.msgs.limpar();

        // BackupRapido leaves no archive open, unlike CriarArquivo in perguntasDoBackupCompleto,
        // so Restaurar refuses with an error.
        t.Restaurar();
        QCOMPARE(l.msgs.textos(QStringLiteral("erro")), QStringList{QStringLiteral("Não existe arquivo aberto para restauração!")});
        l.msgs.limpar();

        // Replacing escolherArquivo with a lambda returning the archive path keeps any file dialog
        // from opening.
        t.escolherArquivo = [&] { return arquivo; };
        t.AbrirArquivo();
        QCOMPARE(t.lbArquivo->text(), QStringLiteral("Arquivo de RESTAURAÇÃO"));
        QCOMPARE(t.lbLocal->text(), QStringLiteral("Local para RESTAURAÇÃO dos arquivos"));
        QCOMPARE(t.AbZipView1->topLevelItemCount(), 4);
        // All four entries start selected. The selection is then cleared and only the entry whose
        // column 0 reads "clientes.fdb" is selected again.
        QCOMPARE(t.AbZipView1->selectedItems().size(), 4);
        t.AbZipView1->clearSelection();
        for (int i = 0; i < t.AbZipView1->topLevelItemCount(); ++i)
            if (t.AbZipView1->topLevelItem(i)->text(0) == QLatin1String("clientes.fdb"))
                t.AbZipView1->topLevelItem(i)->setSelected(true);
        t.Restaurar();
        QCOMPARE(l.msgs.textos(QStringLiteral("notificar")), QStringList{QStringLiteral("Arquivo restaurado com sucesso!")});
        QCOMPARE(l.msgs.textos(QStringLiteral("erro")), QStringList());
        const QString sql = QStringLiteral("SELECT COUNT(*) FROM CLIENTE WHERE NOME = 'Antes do Backup'");
        // Only the selected entry comes back: the Firebird count is 1 while the other store stays
        // at 0. The client dataset is active again after the restore.
        QCOMPARE(l.valor(kFb, sql).toInt(), 1);
        QCOMPARE(l.valor(kSq, sql).toInt(), 0);
        QVERIFY(l.fb->tbCliente->Active());

        // A damaged archive: the error box, the stores open again and unchanged.
        QFile f(arquivo);
        // Cutting the archive to half its size damages it; QFile::resize works here on the file on
        // disk without opening it. With every entry selected, the restore must fail with one
        // error.
        QVERIFY(f.resize(f.size() / 2));
        t.AbZipView1->selectAll();
        l.msgs.limpar();
        t.Restaurar();
        QCOMPARE(l.msgs.textos(QStringLiteral("erro")).size(), 1);
        QVERIFY(l.msgs.textos(QStringLiteral("erro")).first().startsWith(QLatin1String("Falha ao restaurar arquivo!")));
        // The failed restore leaves the earlier restored row in place.
        QCOMPARE(l.valor(kFb, sql).toInt(), 1);
    }

    // Fault: "Restaurar" closed every dataset, dropping a row pending on another page without a word. It is
    // refused while one is pending; the row, its typing and the stores are left as they were.
    void restaurarComLinhaPendenteRecusa()
    {
        Lojas l;
        VERIFICAR_INICIO(l.okFb && l.okSq, l.msgs);
        l.clienteSalvo(kFb, QStringLiteral("Antes do Backup"));
        TTelaBackup t(Contexto(l));
        QVERIFY(t.BackupRapido());
        const QString arquivo = PastaPrograma() + Arquivos(PastaPrograma()).first();
        t.escolherArquivo = [&] { return arquivo; };
        t.AbrirArquivo();
        DataSet* c = l.fb->tbCliente;
        // Edit without Post leaves a pending change on the client dataset, as if typed on another
        // page.
        c->Edit();
        c->FieldByName(QStringLiteral("NOME")).setValue(QStringLiteral("Digitado noutra página"));
        l.msgs.limpar();
        t.Restaurar();
        // Restaurar only warns: nothing is restored or notified, and the dataset stays active and
        // modified with the typed value.
        QCOMPARE(l.msgs.textos(QStringLiteral("aviso")), QStringList{QStringLiteral("Confirme ou cancele as alterações!")});
        QCOMPARE(l.msgs.textos(QStringLiteral("notificar")), QStringList());
        QVERIFY(c->Active() && c->Modificado());
        QCOMPARE(c->FieldByName(QStringLiteral("NOME")).asString(), QStringLiteral("Digitado noutra página"));
        // Posting afterwards stores the typed name, which proves the pending row survived the
        // refused restore.
        c->Post();
        QCOMPARE(l.valor(kFb, QStringLiteral("SELECT NOME FROM CLIENTE")).toString(), QStringLiteral("Digitado noutra página"));
        // Closing the module's files directly is refused the same way, in the data layer.
        c->Edit();
        c->FieldByName(QStringLiteral("NOME")).setValue(QStringLiteral("Outra vez"));
        // Both FecharArquivos and Close throw EdicaoPendente while the edit is pending, and the
        // modification survives the throw.
        QVERIFY_THROWS_EXCEPTION(EdicaoPendente, l.fb->FecharArquivos());
        QVERIFY_THROWS_EXCEPTION(EdicaoPendente, c->Close());
        QVERIFY(c->Modificado());
        // Cancel ends the pending edit, which, per the checks above, would otherwise make Close
        // throw.
        c->Cancel();
    }

    // The main window's "Backup Rápido" runs the registered action: the window is never shown.
    void acaoBackupRapido()
    {
        Lojas l;
        VERIFICAR_INICIO(l.okFb && l.okSq, l.msgs);
        // The "backup" entry in the screen table must be an action with a callable acao, and the
        // "backupdados" entry must be available.
        const EntradaTela* e = TabelaTelas::instancia().entrada(QStringLiteral("backup"));
        QVERIFY(e && e->tipo == TipoEntrada::Acao && e->acao);
        QVERIFY(TabelaTelas::instancia().disponivel(QStringLiteral("backupdados")));
        // The action is run with the test's context and a null second argument; it must write
        // exactly one archive in the program folder.
        e->acao(Contexto(l), nullptr);
        QCOMPARE(Arquivos(PastaPrograma()).size(), 1);
        // Passes when no top-level widgets remain or the active modal widget is not a TTelaBackup.
        QVERIFY(QApplication::topLevelWidgets().isEmpty() || !qobject_cast<TTelaBackup*>(QApplication::activeModalWidget()));
    }

    // The path of a quick backup stays on screen in a box the user closes, not in a notice that fades.
    void backupRapidoMostraOCaminhoNumaCaixa()
    {
        Lojas l;
        VERIFICAR_INICIO(l.okFb && l.okSq, l.msgs);
        TTelaBackup t(Contexto(l));
        QVERIFY(t.BackupRapido());
        const QString arquivo = PastaPrograma() + Arquivos(PastaPrograma()).first();
        // Exactly one message is recorded, and it is not a notice: an "informacao" box with a
        // single OK button. Its text gives the path in native separators.
        QCOMPARE(l.msgs.textos(QStringLiteral("notificar")), QStringList());
        QCOMPARE(l.msgs.mensagens.size(), 1);
        const MensagemGravada& m = l.msgs.mensagens.first();
        QCOMPARE(m.tipo, QStringLiteral("informacao"));
        QCOMPARE(m.titulo, QStringLiteral("Backup rápido dos dados"));
        QCOMPARE(m.legendas, QStringList{QStringLiteral("OK")});
        QCOMPARE(m.texto, QStringLiteral("Backup gravado em:\r") + QDir::toNativeSeparators(arquivo));
    }

    // Before the first quick backup the user says where backups go; the answer is kept and not asked again.
    void destinoNaPrimeiraVez_data()
    {
        QTest::addColumn<QString>("discoAntes");     // fenlor.ini [Backup] Disco before; empty: never written
        QTest::addColumn<QVector<int>>("respostas");
        QTest::addColumn<QString>("escolha");        // "outra", "programa", or empty: the picker cancelled
        QTest::addColumn<bool>("definido");
        QTest::addColumn<QString>("discoDepois");
        QTest::addColumn<int>("perguntas");
        // Answer 0 picks "Escolher pasta" and 1 "Cancelar". A cancelled picker after 0 asks again,
        // hence the two questions in the fourth row. A Disco already written skips the question
        // and the picker. Choosing the program folder writes "0"; another folder writes "1".
        QTest::newRow("outra pasta") << "" << QVector<int>{0} << "outra" << true << "1" << 1;
        QTest::newRow("a pasta do programa, escolhida") << "" << QVector<int>{0} << "programa" << true << "0" << 1;
        QTest::newRow("Cancelar") << "" << QVector<int>{1} << "outra" << false << "" << 1;
        QTest::newRow("seletor cancelado, depois Cancelar") << "" << QVector<int>{0, 1} << "" << false << "" << 2;
        QTest::newRow("já escolhida antes") << "0" << QVector<int>{} << "outra" << true << "0" << 0;
    }
    void destinoNaPrimeiraVez()
    {
        QFETCH(QString, discoAntes);
        QFETCH(QVector<int>, respostas);
        QFETCH(QString, escolha);
        QFETCH(bool, definido);
        QFETCH(QString, discoDepois);
        QFETCH(int, perguntas);
        PastaTeste p;
        MensagensGravadas msgs;
        // An empty discoAntes leaves the key unwritten, so DefinirDestinoBackup sees no earlier
        // choice.
        if (!discoAntes.isEmpty())
            GravarIni(QStringLiteral("fenlor"), QStringLiteral("Backup"), QStringLiteral("Disco"), discoAntes);
        const QString outra = p.caminho(QStringLiteral("copias"));
        QVERIFY(QDir().mkpath(outra));
        msgs.respostas = respostas;
        // The picker is passed as a callable returning the chosen folder, or an empty string for a
        // cancelled picker; the result says whether a destination is now set.
        const bool r = DefinirDestinoBackup([&] {
            return escolha == QLatin1String("outra") ? outra : escolha == QLatin1String("programa") ? PastaPrograma() : QString();
        });
        QCOMPARE(r, definido);
        // The cancelled rows expect "", which is what LerIni returns here for a key never written.
        QCOMPARE(LerIni(QStringLiteral("fenlor"), QStringLiteral("Backup"), QStringLiteral("Disco")), discoDepois);
        if (discoDepois == QLatin1String("1"))
            QCOMPARE(PastaDestinoBackup(), outra + QLatin1Char('/'));
        QCOMPARE(msgs.mensagens.size(), perguntas);
        for (const MensagemGravada& m : std::as_const(msgs.mensagens)) {
            QCOMPARE(m.texto, TextoEscolhaDestinoBackup());
            QCOMPARE(m.titulo, QStringLiteral("Backup rápido dos dados"));
            QCOMPARE(m.legendas, (QStringList{QStringLiteral("Escolher pasta"), QStringLiteral("Cancelar")}));
            // Every question has "Escolher pasta" as its default button.
            QCOMPARE(m.padrao, 0);
        }
    }

    // The main window's "Backup Rápido": the first time the folder is asked (in the folder picker) before the
    // confirmation, which then names it; the next time only the confirmation. The archive goes there.
    void backupRapidoDoMenuPerguntaODestinoUmaVez()
    {
        Lojas l;
        VERIFICAR_INICIO(l.okFb && l.okSq, l.msgs);
        const QString outra = l.pasta.caminho(QStringLiteral("pendrive"));
        QVERIFY(QDir().mkpath(outra));
        const EntradaTela* e = TabelaTelas::instancia().entrada(QStringLiteral("backup"));
        QVERIFY(e && e->antes);
        // Each QFileDialog opened while seletor lives gets the folder typed in and is accepted;
        // vezes counts the dialogs.
        AoAbrir<QFileDialog> seletor([&](QFileDialog* d) {
            EscolherArquivo(*d, outra);
            static_cast<QDialog*>(d)->accept();   // the file dialog's own accept: it checks the folder
        });
        // The first 0 answers the destination question, which opens the picker; the second 0
        // accepts the confirmation, which already names the chosen folder.
        l.msgs.respostas = {0, 0};
        QVERIFY(e->antes(Contexto(l)));
        QCOMPARE(seletor.vezes, 1);
        QCOMPARE(l.msgs.mensagens.size(), 2);
        QCOMPARE(l.msgs.mensagens[0].texto, TextoEscolhaDestinoBackup());
        QVERIFY(l.msgs.mensagens[1].texto.startsWith(QStringLiteral("O backup é sua única garantia")));
        QVERIFY(l.msgs.mensagens[1].texto.contains(QStringLiteral("- Pasta:  ") + outra + QLatin1Char('/')));

        l.msgs.limpar();
        l.msgs.respostas = {0};
        QVERIFY(e->antes(Contexto(l)));
        // On the second call vezes is still 1: the saved destination skips both the question and
        // the picker, leaving only the confirmation.
        QCOMPARE(seletor.vezes, 1);
        QCOMPARE(l.msgs.mensagens.size(), 1);
        QVERIFY(l.msgs.mensagens[0].texto.contains(QStringLiteral("- Pasta:  ") + outra + QLatin1Char('/')));

        l.msgs.limpar();
        // acao's result converts to true when the archive is written. The archive lands only in
        // the chosen folder, and the box gives its path in native separators.
        QVERIFY(e->acao(Contexto(l), nullptr).toBool());
        QCOMPARE(Arquivos(outra).size(), 1);
        QCOMPARE(Arquivos(PastaPrograma()), QStringList());
        QCOMPARE(l.msgs.textos(QStringLiteral("informacao")),
                 QStringList{QStringLiteral("Backup gravado em:\r") + QDir::toNativeSeparators(outra + QLatin1Char('/') + Arquivos(outra).first())});
    }

    // "Importar": the app's backup file replaces clientes.sdb and is imported; a file that is not one is
    // refused and clientes.sdb stays as it was.
    void importarBackupAndroid()
    {
        Lojas l;
        VERIFICAR_INICIO(l.okFb && l.okSq, l.msgs);
        // A "Do Android" client is saved in the SQLite store, then its file is moved to app.dbbkp
        // to play the app's backup. clientes.sdb is replaced by the model copy without that row,
        // made owner-writable, and reconnected.
        l.clienteSalvo(kSq, QStringLiteral("Do Android"));
        l.sq->FecharArquivos();
        const QString app = l.pasta.caminho(QStringLiteral("app.dbbkp"));
        QVERIFY(QFile::copy(l.pasta.caminho(QStringLiteral("clientes.sdb")), app));
        QFile::remove(l.pasta.caminho(QStringLiteral("clientes.sdb")));
        QVERIFY(QFile::copy(ModeloLojas().filePath(QStringLiteral("clientes.sdb")), l.pasta.caminho(QStringLiteral("clientes.sdb"))));
        QFile::setPermissions(l.pasta.caminho(QStringLiteral("clientes.sdb")), QFile::ReadOwner | QFile::WriteOwner);
        l.sq->zcSQLite->Conectar();

        TTelaBackup t(Contexto(l));
        const QString texto = l.pasta.caminho(QStringLiteral("texto.dbbkp"));
        {
            QFile f(texto);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(4096, 'x'));
        }
        // The bytes of clientes.sdb are kept before the refused import and compared afterwards to
        // show the file was not touched.
        QFile antes(l.pasta.caminho(QStringLiteral("clientes.sdb")));
        QVERIFY(antes.open(QIODevice::ReadOnly));
        const QByteArray sdb = antes.readAll();
        antes.close();
        t.escolherAndroid = [&] { return texto; };
        t.Importar();
        QCOMPARE(l.msgs.textos(QStringLiteral("erro")).size(), 1);
        QVERIFY2(l.msgs.textos(QStringLiteral("erro")).first().contains(QStringLiteral("não é um backup do aplicativo Android")),
                 qPrintable(TodasMensagens(l.msgs)));
        QVERIFY(antes.open(QIODevice::ReadOnly));
        QCOMPARE(antes.readAll(), sdb);
        antes.close();

        l.msgs.limpar();
        // One answer, 1, is queued for the successful import.
        l.msgs.respostas = {1};
        t.escolherAndroid = [&] { return app; };
        t.Importar();
        QCOMPARE(l.msgs.textos(QStringLiteral("erro")), QStringList());
        QCOMPARE(l.msgs.textos(QStringLiteral("informacao")), QStringList{QStringLiteral("Dados convertidos com SUCESSO!")});
        // After the import the row is in both stores: clientes.sdb came from the app file, and its
        // data was converted into the Firebird store.
        QCOMPARE(l.valor(kFb, QStringLiteral("SELECT COUNT(*) FROM CLIENTE WHERE NOME = 'Do Android'")).toInt(), 1);
        QCOMPARE(l.valor(kSq, QStringLiteral("SELECT COUNT(*) FROM CLIENTE WHERE NOME = 'Do Android'")).toInt(), 1);
    }
};

// QTEST_MAIN creates the application and runs the private slots in declaration order. The moc
// include is needed because the Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(TstBackupGui)
#include "tst_backup_gui.moc"
