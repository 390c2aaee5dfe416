// The attachments window as the user meets it: a file chosen becomes a stored reference named after it,
// "Novo" with the dialog cancelled leaves nothing, a file chosen while editing replaces that row's file,
// describing and dating through the fields, the buttons by state, the delete question (the file stays),
// opening through the system (never a shell) with a clear error for a missing file, the image preview,
// the folder remembered for the next opening, and the way in from the client form.
#include "LojasTeste.h"
#include "Verificacoes.h"
#include "app/ui/TabelaTelas.h"
#include "clients/ui/TTelaCadastro.h"
#include "clients/ui/TTelaCadastroDoctos.h"
#include "common/Inifile.h"
#include "common/PastaPrograma.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

class TstAnexosGui : public QObject {
    Q_OBJECT
    std::unique_ptr<Lojas> m;
    std::unique_ptr<QTemporaryDir> docs;
    int idCliente = 0;
    QStringList escolhas;       // the file dialog's next answers ("" cancels)
    QStringList pastasDialogo;  // the folders the dialog was started in
    QList<QUrl> abertos;        // what was handed to the system to open
    bool abrirFunciona = true;

    TdmCliente& dm() { return *m->fb; }
    QString arquivo(const QString& nome) const { return docs->filePath(nome); }

    std::unique_ptr<TTelaCadastroDoctos> abrir()
    {
        auto t = std::make_unique<TTelaCadastroDoctos>(ContextoTela{m->fb.get(), m->sq.get(), {}}, nullptr);
        t->escolherArquivo = [this](const QString& pasta) {
            pastasDialogo << pasta;
            return escolhas.isEmpty() ? QString() : escolhas.takeFirst();
        };
        t->abrirUrl = [this](const QUrl& u) {
            abertos << u;
            return abrirFunciona;
        };
        t->show();
        if (!QTest::qWaitForWindowExposed(t.get()))
            qWarning("the attachments window was not exposed");
        return t;
    }
    int anexosNoBanco()
    {
        return dm().zcFirebird->ValorUnico(QStringLiteral("SELECT COUNT(*) FROM anexo WHERE idcliente = :id"), {{QStringLiteral("id"), idCliente}}).toInt();
    }
    QVariant noBanco(const QString& coluna, const QVariant& id)
    {
        return dm().zcFirebird->ValorUnico(QStringLiteral("SELECT %1 FROM anexo WHERE id = :id").arg(coluna), {{QStringLiteral("id"), id}});
    }
    // Typing as the keyboard does, accented letters included.
    static void digitar(QWidget* w, const QString& texto)
    {
        for (QChar c : texto)
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    QVariant idAtual() { return dm().tbAnexo->FieldByName(QStringLiteral("ID")).value(); }
    // An attachment stored through the window, current afterwards.
    QVariant anexar(TTelaCadastroDoctos& t, const QString& nome)
    {
        escolhas << arquivo(nome);
        t.bbSelecionar->click();
        return idAtual();
    }

private Q_SLOTS:
    void init()
    {
        m = std::make_unique<Lojas>();
        VERIFICAR_INICIO(m->okFb && m->okSq, m->msgs);
        docs = std::make_unique<QTemporaryDir>();
        // Each picture its own size, so the preview tells which one it holds.
        for (const auto& [nome, tamanho] : {std::pair{"foto.png", QSize(40, 30)}, std::pair{"retrato.jpg", QSize(50, 20)},
                                            std::pair{"Planta.PNG", QSize(30, 60)}, std::pair{"scan.jpeg", QSize(64, 48)}}) {
            QImage img(tamanho, QImage::Format_RGB32);
            img.fill(Qt::red);
            QVERIFY(img.save(arquivo(QLatin1String(nome))));
        }
        for (const char* nome : {"contrato assinado.pdf", "quebrada.png"}) {
            QFile f(arquivo(QLatin1String(nome)));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("%PDF-1.4 not really\n");
        }
        escolhas.clear();
        pastasDialogo.clear();
        abertos.clear();
        abrirFunciona = true;
        // The window works on the client the form is on.
        idCliente = m->clienteSalvo(kFb, QStringLiteral("Ana Souza")).toInt();
        m->clienteSalvo(kFb, QStringLiteral("Outro Cliente"));
        QVERIFY(dm().tbCliente->Locate(QStringLiteral("ID"), idCliente));
        dm().tbAnexo->Open();
    }
    void cleanup()
    {
        m.reset();
        docs.reset();
    }

    void registradoComoAnexos()
    {
        const EntradaTela* e = TabelaTelas::instancia().entrada(QStringLiteral("anexos"));
        QVERIFY(e);
        QCOMPARE(e->tipo, TipoEntrada::Modal);
        std::unique_ptr<QWidget> w(e->classe.criar({m->fb.get(), m->sq.get(), {}}, nullptr));
        auto* t = qobject_cast<TTelaCadastroDoctos*>(w.get());
        QVERIFY(t);
        QCOMPARE(t->windowTitle(), QStringLiteral("Anexos"));
        QCOMPARE(t->lbTitulo->text(), QStringLiteral("Documentos e Arquivos Anexos"));
    }

    // Browsing, "Selecionar arquivo..." and "Novo" both end in a new stored attachment named after the file.
    void arquivoEscolhidoViraAnexo_data()
    {
        QTest::addColumn<QString>("botao");
        QTest::newRow("Selecionar arquivo...") << "bbSelecionar";
        QTest::newRow("Novo") << "bbNovo";
    }
    void arquivoEscolhidoViraAnexo()
    {
        QFETCH(QString, botao);
        auto t = abrir();
        escolhas << arquivo(QStringLiteral("contrato assinado.pdf"));
        t->findChild<QPushButton*>(botao)->click();
        QCOMPARE(pastasDialogo, QStringList{QString()});   // no folder remembered yet: the dialog's own
        QCOMPARE(dm().tbAnexo->State(), EstadoDataSet::Navegacao);
        QCOMPARE(anexosNoBanco(), 1);
        const QVariant id = idAtual();
        QVERIFY(id.toInt() > 0);
        QCOMPARE(noBanco(QStringLiteral("descricao"), id).toString(), QStringLiteral("CONTRATO ASSINADO.PDF"));
        QCOMPARE(noBanco(QStringLiteral("local_arquivo"), id).toString(), arquivo(QStringLiteral("contrato assinado.pdf")));
        QCOMPARE(noBanco(QStringLiteral("idcliente"), id).toInt(), idCliente);
        QVERIFY(noBanco(QStringLiteral("validade"), id).isNull());
        QCOMPARE(t->cbxDescricao->currentText(), QStringLiteral("CONTRATO ASSINADO.PDF"));
        QCOMPARE(t->dbeLocal->text(), arquivo(QStringLiteral("contrato assinado.pdf")));
        QCOMPARE(t->rdgAnexos->model()->rowCount(), 1);
        QCOMPARE(t->rdgAnexos->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Descrição"));
        QVERIFY(t->bbAbrir->isEnabled() && t->bbExcluir->isEnabled() && t->bbNovo->isEnabled());
        QVERIFY(!t->bbConfirmar->isEnabled() && !t->bbCancelar->isEnabled());

        // A second file while browsing is another attachment, not a replacement.
        anexar(*t, QStringLiteral("foto.png"));
        QCOMPARE(anexosNoBanco(), 2);
        QVERIFY2(m->msgs.mensagens.isEmpty(), qPrintable(TodasMensagens(m->msgs)));
    }

    // "Novo" and then cancelling the dialog leaves no row; so does cancelling a pending edit's dialog.
    void dialogoCancelado()
    {
        auto t = abrir();
        t->bbNovo->click();
        QCOMPARE(dm().tbAnexo->State(), EstadoDataSet::Navegacao);
        QVERIFY(dm().tbAnexo->IsEmpty());
        QCOMPARE(anexosNoBanco(), 0);
        QVERIFY(t->bbNovo->isEnabled());
        QVERIFY(!t->bbAbrir->isEnabled() && !t->bbExcluir->isEnabled());

        const QVariant id = anexar(*t, QStringLiteral("foto.png"));
        t->cbxDescricao->setFocus();
        QTest::keyClicks(t->cbxDescricao->lineEdit(), QStringLiteral(" X"));
        QCOMPARE(dm().tbAnexo->State(), EstadoDataSet::Edicao);
        t->bbSelecionar->click();   // dialog cancelled
        QCOMPARE(dm().tbAnexo->State(), EstadoDataSet::Navegacao);
        QCOMPARE(anexosNoBanco(), 1);
        QCOMPARE(noBanco(QStringLiteral("descricao"), id).toString(), QStringLiteral("FOTO.PNG"));
        QCOMPARE(t->cbxDescricao->currentText(), QStringLiteral("FOTO.PNG"));
    }

    // A file chosen while a row is being edited replaces that row's file.
    void arquivoSubstituidoNaEdicao()
    {
        auto t = abrir();
        const QVariant id = anexar(*t, QStringLiteral("foto.png"));
        QTest::keyClicks(t->cbxDescricao->lineEdit(), QStringLiteral(" 2024"));
        QCOMPARE(dm().tbAnexo->State(), EstadoDataSet::Edicao);
        escolhas << arquivo(QStringLiteral("contrato assinado.pdf"));
        t->bbSelecionar->click();
        QCOMPARE(anexosNoBanco(), 1);
        QCOMPARE(idAtual(), id);
        QCOMPARE(noBanco(QStringLiteral("local_arquivo"), id).toString(), arquivo(QStringLiteral("contrato assinado.pdf")));
        QCOMPARE(noBanco(QStringLiteral("descricao"), id).toString(), QStringLiteral("CONTRATO ASSINADO.PDF"));
    }

    // Typing and picking a date start an edit; "Confirmar" stores it, "Cancelar" drops it.
    void descreverEDatar_data()
    {
        QTest::addColumn<bool>("confirmar");
        QTest::newRow("Confirmar") << true;
        QTest::newRow("Cancelar") << false;
    }
    void descreverEDatar()
    {
        QFETCH(bool, confirmar);
        auto t = abrir();
        const QVariant id = anexar(*t, QStringLiteral("contrato assinado.pdf"));
        t->cbxDescricao->lineEdit()->selectAll();
        digitar(t->cbxDescricao->lineEdit(), QStringLiteral("Contrato de locação"));
        QCOMPARE(dm().tbAnexo->State(), EstadoDataSet::Edicao);
        QVERIFY(t->bbConfirmar->isEnabled() && t->bbCancelar->isEnabled());
        QVERIFY(!t->bbNovo->isEnabled());
        // Still one attachment, so opening and deleting stay available while editing.
        QVERIFY(t->bbAbrir->isEnabled() && t->bbExcluir->isEnabled());
        QCOMPARE(t->dbeValidade->toolTip(), QStringLiteral("Data de validade do documento"));
        QTest::keyClicks(t->dbeValidade, QStringLiteral("30062026"));
        (confirmar ? t->bbConfirmar : t->bbCancelar)->click();
        QCOMPARE(dm().tbAnexo->State(), EstadoDataSet::Navegacao);
        QVERIFY(t->bbNovo->isEnabled());
        QVERIFY(!t->bbConfirmar->isEnabled());
        if (confirmar) {
            QCOMPARE(noBanco(QStringLiteral("descricao"), id).toString(), QStringLiteral("Contrato de locação"));
            QCOMPARE(noBanco(QStringLiteral("validade"), id).toDate(), QDate(2026, 6, 30));
            QCOMPARE(t->rdgAnexos->model()->index(0, 2).data().toString(), QStringLiteral("30/06/2026"));
        } else {
            QCOMPARE(noBanco(QStringLiteral("descricao"), id).toString(), QStringLiteral("CONTRATO ASSINADO.PDF"));
            QVERIFY(noBanco(QStringLiteral("validade"), id).isNull());
            QCOMPARE(t->cbxDescricao->currentText(), QStringLiteral("CONTRATO ASSINADO.PDF"));
        }
        // With nothing pending both do nothing.
        t->bbConfirmar->click();
        t->bbCancelar->click();
        QCOMPARE(anexosNoBanco(), 1);
    }

    // With no attachment, nothing to open or delete, and typing starts nothing.
    void semAnexo()
    {
        auto t = abrir();
        QVERIFY(!t->bbAbrir->isEnabled());
        QVERIFY(!t->bbExcluir->isEnabled());
        QVERIFY(!t->bbConfirmar->isEnabled() && !t->bbCancelar->isEnabled());
        QVERIFY(t->bbNovo->isEnabled() && t->bbSelecionar->isEnabled());
        QTest::keyClicks(t->cbxDescricao->lineEdit(), QStringLiteral("abc"));
        QCOMPARE(dm().tbAnexo->State(), EstadoDataSet::Navegacao);
        QCOMPARE(t->cbxDescricao->currentText(), QString());
        QCOMPARE(anexosNoBanco(), 0);
    }

    // Only this client's attachments are listed.
    void soDoClienteAtual()
    {
        {
            auto t = abrir();
            anexar(*t, QStringLiteral("foto.png"));
        }
        QVERIFY(dm().tbCliente->Locate(QStringLiteral("NOME"), QStringLiteral("Outro Cliente")));
        auto t = abrir();
        QCOMPARE(t->rdgAnexos->model()->rowCount(), 0);
        QVERIFY(!t->bbAbrir->isEnabled());
    }

    void excluir_data()
    {
        QTest::addColumn<bool>("sim");
        QTest::newRow("sim") << true;
        QTest::newRow("não") << false;
    }
    void excluir()
    {
        QFETCH(bool, sim);
        auto t = abrir();
        anexar(*t, QStringLiteral("contrato assinado.pdf"));
        m->msgs.respostas = {sim ? 1 : 0};
        t->bbExcluir->click();
        QCOMPARE(m->msgs.textos(QStringLiteral("pergunta")), QStringList{QStringLiteral("Confirma a exclusão do registro?")});
        QCOMPARE(anexosNoBanco(), sim ? 0 : 1);
        // The file itself is never touched.
        QVERIFY(QFile::exists(arquivo(QStringLiteral("contrato assinado.pdf"))));
        QCOMPARE(t->bbAbrir->isEnabled(), !sim);
        QCOMPARE(t->bbExcluir->isEnabled(), !sim);
    }

    // The system opens the file by its URL; a file that is gone, or one the system cannot open, says so.
    void abrirArquivo_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<bool>("apagar");
        QTest::addColumn<bool>("sistemaAbre");
        QTest::addColumn<bool>("duploClique");
        QTest::addColumn<bool>("erro");
        QTest::newRow("existe") << "contrato assinado.pdf" << false << true << false << false;
        QTest::newRow("existe, duplo clique") << "scan.jpeg" << false << true << true << false;
        QTest::newRow("apagado depois de anexado") << "contrato assinado.pdf" << true << true << false << true;
        QTest::newRow("sistema não abre") << "contrato assinado.pdf" << false << false << false << true;
    }
    void abrirArquivo()
    {
        QFETCH(QString, nome);
        QFETCH(bool, apagar);
        QFETCH(bool, sistemaAbre);
        QFETCH(bool, duploClique);
        QFETCH(bool, erro);
        auto t = abrir();
        anexar(*t, nome);
        if (apagar)
            QVERIFY(QFile::remove(arquivo(nome)));
        abrirFunciona = sistemaAbre;
        if (duploClique) {
            const QModelIndex i = t->rdgAnexos->model()->index(0, 0);
            const QPoint ponto = t->rdgAnexos->visualRect(i).center();
            QVERIFY(t->rdgAnexos->viewport()->rect().contains(ponto));
            QTest::mouseClick(t->rdgAnexos->viewport(), Qt::LeftButton, {}, ponto);
            QTest::mouseDClick(t->rdgAnexos->viewport(), Qt::LeftButton, {}, ponto);
        } else {
            t->bbAbrir->click();
        }
        QCOMPARE(m->msgs.textos(QStringLiteral("erro")),
                 erro ? QStringList{QStringLiteral("Erro ao abrir o arquivo diretamente!")} : QStringList());
        if (apagar)
            QVERIFY(abertos.isEmpty());
        else
            QCOMPARE(abertos, QList<QUrl>{QUrl::fromLocalFile(arquivo(nome))});
        // The reference stays stored either way.
        QCOMPARE(anexosNoBanco(), 1);
    }

    // Only .JPG and .PNG (any case) are previewed and open on a click of the preview; others keep what
    // the preview showed; an image that cannot be loaded clears it.
    void previa_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("previa");   // "imagem", "mantida", "vazia"
        QTest::addColumn<QSize>("tamanho");    // of the picture the preview holds afterwards
        QTest::newRow("jpg") << "retrato.jpg" << "imagem" << QSize(50, 20);
        QTest::newRow("PNG maiúsculo") << "Planta.PNG" << "imagem" << QSize(30, 60);
        QTest::newRow("jpeg não") << "scan.jpeg" << "mantida" << QSize(40, 30);
        QTest::newRow("pdf não") << "contrato assinado.pdf" << "mantida" << QSize(40, 30);
        QTest::newRow("png ilegível") << "quebrada.png" << "vazia" << QSize();
    }
    void previa()
    {
        QFETCH(QString, nome);
        QFETCH(QString, previa);
        QFETCH(QSize, tamanho);
        auto t = abrir();
        anexar(*t, QStringLiteral("foto.png"));
        QVERIFY(!t->imagem().isNull());
        QCOMPARE(t->imgAnexo->toolTip(), QStringLiteral("Clique para visualizar a imagem"));
        anexar(*t, nome);
        if (previa != QLatin1String("vazia")) {
            QCOMPARE(t->imagem().size(), tamanho);   // "mantida": still the photo
            QVERIFY(!t->imgAnexo->pixmap().isNull());
        } else {
            QVERIFY(t->imagem().isNull());
            QVERIFY(t->imgAnexo->pixmap().isNull());
        }
        abertos.clear();
        QTest::mouseClick(t->imgAnexo, Qt::LeftButton);
        const bool abre = previa != QLatin1String("mantida");
        QCOMPARE(abertos, abre ? QList<QUrl>{QUrl::fromLocalFile(arquivo(nome))} : QList<QUrl>());
        // Going back to the photo shows it again.
        QVERIFY(dm().tbAnexo->Locate(QStringLiteral("DESCRICAO"), QStringLiteral("FOTO.PNG")));
        QCOMPARE(t->imagem().size(), QSize(40, 30));
        // Deleting every attachment leaves nothing to preview.
        m->msgs.respostas = {1, 1};
        t->bbExcluir->click();
        t->bbExcluir->click();
        QVERIFY(dm().tbAnexo->IsEmpty());
        QVERIFY(t->imagem().isNull());
    }

    // The folder of the last file chosen is where the dialog starts next time.
    void pastaLembrada()
    {
        {
            auto t = abrir();
            anexar(*t, QStringLiteral("foto.png"));
            t->bbFechar->click();
            QVERIFY(!t->isVisible());
        }
        QCOMPARE(LerIni(QStringLiteral("fenlor"), QStringLiteral("Config"), QStringLiteral("PastaDocs")), QDir::toNativeSeparators(docs->path()));
        auto t = abrir();
        t->bbNovo->click();   // cancelled
        QCOMPARE(pastasDialogo.last(), QDir::toNativeSeparators(docs->path()));
        // A folder that has gone since: the program folder.
        docs->remove();
        t->bbSelecionar->click();
        QCOMPARE(QDir(pastasDialogo.last()).absolutePath(), QDir(PastaPrograma()).absolutePath());
        t->bbFechar->click();
        QVERIFY(m->msgs.textos(QStringLiteral("erro")).isEmpty());
    }

    void pastaNaoGravavel()
    {
        auto t = abrir();
        anexar(*t, QStringLiteral("foto.png"));
        // A folder where the settings file should be: not writable, even for root.
        QFile::remove(CaminhoIni(QStringLiteral("fenlor")));
        QVERIFY(QDir().mkpath(CaminhoIni(QStringLiteral("fenlor"))));
        t->bbFechar->click();
        QVERIFY(!t->isVisible());
        QCOMPARE(m->msgs.textos(QStringLiteral("erro")),
                 QStringList{QStringLiteral("Verifique se o arquivo de configuração (.INI) está liberado para gravação!")});
    }

    // A pending row keeps the window open until it is confirmed or cancelled.
    void fecharComPendente()
    {
        auto t = abrir();
        anexar(*t, QStringLiteral("foto.png"));
        QTest::keyClicks(t->cbxDescricao->lineEdit(), QStringLiteral(" nova"));
        t->bbFechar->click();
        QVERIFY(t->isVisible());
        QCOMPARE(m->msgs.textos(QStringLiteral("aviso")), QStringList{QStringLiteral("Confirme ou cancele as alterações!")});
        t->bbConfirmar->click();
        t->bbFechar->click();
        QVERIFY(!t->isVisible());
        QCOMPARE(noBanco(QStringLiteral("descricao"), idAtual()).toString(), QStringLiteral("FOTO.PNG nova"));
    }

    // From the client form's "Anexos...": the window opens modally on that client, and the form counts the
    // attachments when it closes.
    void peloFormulario()
    {
        GravarIni(QStringLiteral("fenlor"), QStringLiteral("Config"), QStringLiteral("AvisoNovoCliente"), QStringLiteral("1"));
        dm().tbCliente->Close();
        NavegacaoTelas navegacao(m->fb.get(), m->sq.get());
        TTelaCadastro c(navegacao.contexto({{QStringLiteral("idCliente"), idCliente}}), nullptr);
        c.show();
        QCOMPARE(c.lbAnexos->text(), QStringLiteral("0 documentos anexados"));
        bool viu = false;
        QTimer::singleShot(0, this, [&] {
            auto* t = qobject_cast<TTelaCadastroDoctos*>(QApplication::activeModalWidget());
            if (!t)
                return;
            viu = true;
            t->escolherArquivo = [this](const QString&) { return arquivo(QStringLiteral("contrato assinado.pdf")); };
            t->bbSelecionar->click();
            t->bbFechar->click();
        });
        c.agbAnexos->click();
        QVERIFY(viu);
        QCOMPARE(anexosNoBanco(), 1);
        QCOMPARE(c.lbAnexos->text(), QStringLiteral("1 documentos anexados"));
    }
};

QTEST_MAIN(TstAnexosGui)
#include "tst_anexos_gui.moc"
