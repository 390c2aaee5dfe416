// Every question whose "Sim" deletes, reverses, overwrites or cancels something, asked by the real operation
// on real stores: it is marked destructive, its default (and focused) button is "Não", and left unanswered it
// keeps what it asked about.
#include "LojasTeste.h"
#include "Verificacoes.h"
#include "admin/Backup.h"
#include "admin/Manutencao.h"
#include "admin/Rede.h"
#include "admin/ui/TTelaBackup.h"
#include "admin/ui/TTelaManutencao.h"
#include "agenda/ui/TTelaTodo.h"
#include "billing/Parcelas.h"
#include "clients/Cadastro.h"
#include "clients/ui/TTelaCadastroDoctos.h"
#include "clients/ui/TTelaCadastroItem.h"
#include "clients/ui/TTelaTabelaCheck.h"
#include "common/PastaPrograma.h"
#include "common/ui/GradeEditavel.h"
#include "contracts/Contratos.h"
#include "data/Conversao3x.h"

#include "common/Inifile.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>
#include <QUuid>
#include <QtTest>
#include <functional>

namespace {
// Converts the UTF-8 literals of this file so that accented question texts compare equal to the
// QStrings the code records.
QString s(const char* t) { return QString::fromUtf8(t); }
// Two rows share this question, the backup offered before deleting and the quick backup, and "\r"
// separates its lines.
const QString kSobreporRapido = s("O arquivo já existe!\rDeseja sobrepor o conteúdo?\r\rClique em Sim para confirmar ou Não para sair.");
} // namespace

// Each data row gets new stores in init, runs one real operation that asks, then checks the
// recorded question and, through the returned check, that the data it asked about is still there.
class TstPerguntasDestrutivasGui : public QObject {
    Q_OBJECT
    std::unique_ptr<Lojas> m;
    // Built by the setup helpers only for the rows that need them; fat is built from *cad and is
    // reset before it in cleanup.
    std::unique_ptr<CadastroCliente> cad;
    std::unique_ptr<Faturamento> fat;
    // The shared_ptrs own the windows a row opens; cleanup clears them before the stores go away.
    std::vector<std::shared_ptr<QObject>> janelas;   // kept open until the row's checks are done

    TdmCliente& dm() { return *m->fb; }
    Conexao& con() { return *dm().zcFirebird; }
    // The argument is appended after FROM, so it may carry a WHERE clause, as the estorno check
    // does.
    qint64 linhas(const QString& tabela) { return con().ValorUnico(QStringLiteral("SELECT COUNT(*) FROM ") + tabela).toLongLong(); }
    template <class T>
    T* guardar(T* janela)
    {
        janelas.emplace_back(janela);
        return janela;
    }

    // A client with one attendance and one received installment, loaded as the client form loads them.
    void clienteComParcela()
    {
        const QVariant cliente = m->clienteSalvo(kFb, QStringLiteral("Ana Souza"));
        const QVariant contato = m->atendimentoSalvo(kFb);
        // The installment copies its client and attendance keys from the attendance row, uses :d
        // for both due and received dates, and is paid 80 of 80 and marked "recebida", the state
        // that Estornar would undo.
        con().Executar(QStringLiteral(R"(INSERT INTO cobranca (ID, IDCLIENTE, IDCONTATO, GUID_CLIENTE, GUID_CONTATO, GUID_COBRANCA,
  DATAVENCTO, DATARECBTO, VALOR, VALORPAGO, CUSTO, NUMPARCELA, REFERENTE, SITUACAO)
SELECT GEN_ID(GEN_COBRANCA_ID, 1), c.IDCLIENTE, c.ID, c.GUID_CLIENTE, c.GUID_CONTATO, :g, :d, :d, 80, 80, 0, '1', 'Mensalidade', 'recebida'
FROM contato c WHERE c.ID = :id)"),
                       {{QStringLiteral("g"), QUuid::createUuid().toString(QUuid::WithoutBraces)},
                        {QStringLiteral("d"), QDate(2025, 3, 5)},
                        {QStringLiteral("id"), contato}});
        // The three sets are closed so that AbrirDadosCadastro reopens them and reads the
        // installment just inserted.
        for (DataSet* ds : {dm().tbCobranca, dm().tbContato, dm().tbCliente})
            ds->Close();
        AbrirDadosCadastro(dm(), cliente);
        cad = std::make_unique<CadastroCliente>(dm());
        fat = std::make_unique<Faturamento>(*cad);
    }
    // Same client without an installment, for rows that only edit or delete the client or its
    // attendance.
    void clienteCarregado()
    {
        AbrirDadosCadastro(dm(), m->clienteSalvo(kFb, QStringLiteral("Ana Souza")));
        cad = std::make_unique<CadastroCliente>(dm());
    }
    void itemDoCatalogo(const QString& descricao)
    {
        // An item with value 10 and 5 in stock, found by its description in the picker.
        con().Executar(QStringLiteral("INSERT INTO ITEM (ID, DESCRICAO, VALOR, QUANT_ATUAL) VALUES (GEN_ID(GEN_ITEM_ID, 1), :d, 10, 5)"),
                       {{QStringLiteral("d"), descricao}});
    }
    // The item picker as the client form opens it, with one item chosen.
    TTelaTabelaCheck* selecaoComUmItem()
    {
        itemDoCatalogo(QStringLiteral("Corte"));
        m->clienteSalvo(kFb, QStringLiteral("Ana Souza"));
        m->atendimentoSalvo(kFb);
        // The attendance is put in edit before the picker opens, as it is when the client form
        // opens it.
        dm().tbContato->Edit();
        auto* p = guardar(new TTelaTabelaCheck(dm()));
        p->show();
        p->edtBusca->setText(QStringLiteral("Corte"));
        p->seQuantidade->setValue(1);
        // Searching "Corte" with quantity 1 and clicking include leaves exactly one chosen item,
        // the count every picker row checks for afterwards.
        p->agbIncluir->click();
        return p;
    }
    // A backup archive of this minute (and of the next one, should the minute turn) in `pasta`.
    static void backupDesteMinuto(const QString& pasta)
    {
        const QDateTime agora = QDateTime::currentDateTime();
        // The name depends on the minute, so both this minute and the next get a file; if either
        // cannot be opened it is skipped.
        for (const QDateTime& q : {agora, agora.addSecs(60)}) {
            QFile f(IncluiBarra(pasta) + NomeArquivoBackup(q));
            if (f.open(QIODevice::WriteOnly))
                f.write("anterior");
        }
    }

    // Sets the row up and asks; returns the check that what was asked about is still there.
    std::function<bool()> agir(const QString& caso)
    {
        // Each branch builds its own data, runs the operation that asks, and returns a lambda that
        // perguntaDestrutiva calls only after checking the question.
        if (caso == s("estornar")) {
            clienteComParcela();
            fat->Estornar();
            // One installment must still be "recebida" with its receive date set; an estorno would
            // have changed that row.
            return [this] { return linhas(QStringLiteral("cobranca WHERE situacao = 'recebida' AND datarecbto IS NOT NULL")) == 1; };
        }
        if (caso == s("excluir parcela")) {
            clienteComParcela();
            fat->ExcluirParcela();
            return [this] { return linhas(QStringLiteral("cobranca")) == 1; };
        }
        if (caso == s("cancelar cliente")) {
            clienteCarregado();
            cad->EditarCliente();
            dm().tbCliente->FieldByName(QStringLiteral("APELIDO")).setValue(QStringLiteral("Aninha"));
            // Cancelling here asks first; unanswered, the client must stay in edit with the typed
            // nickname "Aninha".
            cad->CancelarCliente();
            return [this] { return dm().tbCliente->EmEdicao() && dm().tbCliente->FieldByName(QStringLiteral("APELIDO")).asString() == QStringLiteral("Aninha"); };
        }
        if (caso == s("excluir cliente")) {
            clienteCarregado();
            cad->ExcluirCliente();
            return [this] { return linhas(QStringLiteral("cliente")) == 1; };
        }
        if (caso == s("cancelar atendimento")) {
            clienteCarregado();
            cad->NovoAtendimento();
            dm().tbContato->FieldByName(QStringLiteral("NOTA")).setValue(QStringLiteral("digitada"));
            cad->CancelarAtendimento();
            return [this] { return dm().tbContato->EmEdicao() && dm().tbContato->FieldByName(QStringLiteral("NOTA")).asString() == QStringLiteral("digitada"); };
        }
        if (caso == s("excluir atendimento")) {
            clienteComParcela();
            cad->ExcluirAtendimento();
            // Both counts stay 1: the attendance and its one installment, which the question says
            // would go with it.
            return [this] { return linhas(QStringLiteral("contato")) == 1 && linhas(QStringLiteral("cobranca")) == 1; };
        }
        if (caso == s("excluir contrato") || caso == s("excluir cláusula")) {
            CadastroContratos k(dm());
            k.AbrirDados();
            k.NovoContrato();
            dm().tbContrato->FieldByName(QStringLiteral("TITULO")).setValue(QStringLiteral("Prestação de serviços"));
            k.ConfirmarContrato();
            k.NovaClausula();
            dm().tbClausula->FieldByName(QStringLiteral("TEXTO")).setValue(QStringLiteral("Do objeto"));
            // Both the contract and its clause are confirmed before the delete, so the check
            // expects one row in each table.
            k.ConfirmarClausula();
            if (caso == s("excluir contrato"))
                k.ExcluirContrato();
            else
                k.ExcluirClausula();
            return [this] { return linhas(QStringLiteral("contrato")) == 1 && linhas(QStringLiteral("clausula")) == 1; };
        }
        if (caso == s("apagar dados")) {
            // The check passes only if PerguntaApagar did not return true.
            const bool sim = PerguntaApagar(PerguntaApagarConteudo(QStringLiteral("CLIENTE"), 3));
            return [sim] { return !sim; };
        }
        if (caso == s("apagar antes da conversão")) {
            const bool sim = ConfirmarApagarDadosFirebird();
            return [sim] { return !sim; };
        }
        if (caso == s("reverter dados")) {
            m->clienteSalvo(kFb, QStringLiteral("Ana Souza"));
            // One saved client gives ReverterDados data to revert; the check expects that it
            // reports nothing done.
            const bool feito = ReverterDados(dm(), *m->sq);
            return [feito] { return !feito; };
        }
        if (caso == s("sobrepor backup antes de apagar")) {
            backupDesteMinuto(PastaDestinoBackup());
            m->msgs.respostas = {0};   // yes, a backup first
            // After the first answer, the existing archive of this minute raises the overwrite
            // question, and the check expects the offer not to go on.
            const bool seguiu = OferecerBackupRapido();
            return [seguiu] { return !seguiu; };
        }
        if (caso == s("sobrepor backup completo") || caso == s("sobrepor backup rápido")) {
            // TTelaBackup writes into the program folder, where the check looks for the archive.
            backupDesteMinuto(PastaPrograma());
            auto* t = guardar(new TTelaBackup(ContextoTela{m->fb.get(), m->sq.get(), {}}));
            if (caso == s("sobrepor backup completo"))
                t->CriarArquivo();
            else
                t->BackupRapido();
            // The file for the current time still holds "anterior" only if it was not overwritten;
            // writing two minutes keeps this true if the minute turns.
            return [] {
                QFile f(PastaPrograma() + NomeArquivoBackup(QDateTime::currentDateTime()));
                return f.open(QIODevice::ReadOnly) && f.readAll() == "anterior";
            };
        }
        if (caso == s("gravar rede")) {
            QTcpServer livre;
            // Port 0 gets a free port, which is closed at once so nothing listens there and the
            // connection fails, raising the question whether to save anyway.
            livre.listen(QHostAddress::LocalHost, 0);
            const QString host = QStringLiteral("127.0.0.1/%1").arg(livre.serverPort());
            livre.close();
            // TipoConfig is read before the call so the check can require that it did not change.
            const QString antes = LerIni(QStringLiteral("rede"), QStringLiteral("ServerEngine"), QStringLiteral("TipoConfig"));
            const bool gravou = ConfirmarConfigRede(ConfigParaModo(ModoRede::Cliente, QStringLiteral("/dados/clientes.fdb"), host, QString()));
            return [gravou, antes] {
                return !gravou && LerIni(QStringLiteral("rede"), QStringLiteral("ServerEngine"), QStringLiteral("TipoConfig")) == antes;
            };
        }
        if (caso == s("excluir tarefa") || caso == s("cancelar tarefa")) {
            // A task dated today so the task screen has a row for its delete button.
            con().Executar(QStringLiteral("INSERT INTO todo (DATA, DESCRICAO, CHK) VALUES (:d, 'Pagar conta', 'False')"),
                           {{QStringLiteral("d"), QDate::currentDate()}});
            auto* t = guardar(new TTelaTodo(ContextoTela{m->fb.get(), m->sq.get(), {}}));
            t->show();
            if (caso == s("excluir tarefa")) {
                t->bbExclui->click();
                return [this] { return linhas(QStringLiteral("todo")) == 1; };
            }
            // A new task with a typed description is cancelled; unanswered, the set must still be
            // in edit.
            t->bbNovo->click();
            t->cbxDescricao->setEditText(QStringLiteral("Enviar cobrança"));
            t->bbcancela->click();
            return [t] { return t->dataset()->EmEdicao(); };
        }
        if (caso == s("excluir item do catálogo")) {
            itemDoCatalogo(QStringLiteral("Corte"));
            // The shared set was opened with the store: it shows the row once read again.
            if (dm().tbItem->Active())
                dm().tbItem->Refresh();
            auto* t = guardar(new TTelaCadastroItem(ContextoTela{m->fb.get(), m->sq.get(), {}}));
            t->show();
            // The navigator's delete button asks before removing the item inserted above.
            t->navItens->botao(NavegadorRegistro::Excluir)->click();
            return [this] { return linhas(QStringLiteral("item")) == 1; };
        }
        if (caso == s("excluir item escolhido")) {
            TTelaTabelaCheck* p = selecaoComUmItem();
            // The first row of the chosen list is selected so that the single delete has a target.
            p->rdgSelecao->setCurrentIndex(p->rdgSelecao->model()->index(0, 0));
            p->sbExcluir->click();
            return [p] { return p->selecao().count() == 1; };
        }
        if (caso == s("excluir todos os itens escolhidos")) {
            TTelaTabelaCheck* p = selecaoComUmItem();
            p->agbLimpar->click();
            return [p] { return p->selecao().count() == 1; };
        }
        if (caso == s("cancelar itens escolhidos")) {
            TTelaTabelaCheck* p = selecaoComUmItem();
            p->agbCancelar->click();
            return [p] { return p->isVisible() && p->selecao().count() == 1; };
        }
        if (caso == s("excluir anexo")) {
            const int cliente = m->clienteSalvo(kFb, QStringLiteral("Ana Souza")).toInt();
            dm().tbAnexo->Open();
            // The temporary folder is captured by the chooser lambda, so the PDF lives as long as
            // the window that uses it.
            auto docs = std::make_shared<QTemporaryDir>();
            QFile f(docs->filePath(QStringLiteral("contrato.pdf")));
            f.open(QIODevice::WriteOnly);
            f.write("%PDF-1.4\n");
            f.close();
            auto* t = guardar(new TTelaCadastroDoctos(ContextoTela{m->fb.get(), m->sq.get(), {}}));
            const QString arquivo = f.fileName();
            // The chooser is replaced so attaching takes this file without opening a file dialog.
            t->escolherArquivo = [arquivo, docs](const QString&) { return arquivo; };
            t->show();
            t->bbSelecionar->click();
            // Messages from attaching are cleared so that only the delete question is counted.
            m->msgs.limpar();
            t->bbExcluir->click();
            return [this, cliente] {
                return con().ValorUnico(QStringLiteral("SELECT COUNT(*) FROM anexo WHERE idcliente = :id"), {{QStringLiteral("id"), cliente}}).toInt() == 1;
            };
        }
        if (caso == s("excluir registro de tabela")) {
            m->clienteSalvo(kFb, QStringLiteral("Ana Souza"));
            auto* t = guardar(new TTelaManutencao(ContextoTela{m->fb.get(), m->sq.get(), {}}, Motor::Firebird));
            // The cliente table is found under the first top-level item without regard to case,
            // and its own spelling is used to select it; if it is missing, the name stays empty.
            QTreeWidgetItem* raiz = t->tvDatabase->topLevelItem(0);
            QString cliente;
            for (int i = 0; raiz && i < raiz->childCount(); ++i)
                if (raiz->child(i)->text(0).compare(QStringLiteral("cliente"), Qt::CaseInsensitive) == 0)
                    cliente = raiz->child(i)->text(0);
            t->selecionarTabela(cliente);
            t->sbExcluir->click();
            return [this] { return linhas(QStringLiteral("cliente")) == 1; };
        }
        // An unknown case returns a check that always fails, so a misspelt row cannot pass.
        return [] { return false; };
    }

private Q_SLOTS:
    // Fresh stores for every row, so no row sees data or answers left by another.
    void init()
    {
        m = std::make_unique<Lojas>();
        VERIFICAR_INICIO(m->okFb && m->okSq, m->msgs);
    }
    void cleanup()
    {
        // Windows go first, then fat before cad, and the stores last, since the windows and fat
        // were built on them.
        janelas.clear();
        fat.reset();
        cad.reset();
        m.reset();
    }

    void perguntaDestrutiva_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("pergunta");   // its text, or how it begins
        const QString cancelar = s("Deseja cancelar as alterações?");
        QTest::newRow("Parcelas: Estornar") << "estornar" << s("Deseja cancelar o recebimento da parcela?");
        QTest::newRow("Parcelas: Excluir") << "excluir parcela" << s("Confirma a exclusão do registro?");
        QTest::newRow("Cliente: Cancelar") << "cancelar cliente" << cancelar;
        QTest::newRow("Cliente: Excluir") << "excluir cliente" << s("Confirma a exclusão deste cadastro?");
        QTest::newRow("Atendimento: Cancelar") << "cancelar atendimento" << cancelar;
        QTest::newRow("Atendimento: Excluir") << "excluir atendimento" << s("Confirma a exclusão do atendimento e das parcelas (1) ?");
        QTest::newRow("Contrato: Excluir") << "excluir contrato" << s("Confirma a exclusão do contrato e suas cláusulas?");
        QTest::newRow("Cláusula: Excluir") << "excluir cláusula" << s("Confirma a exclusão?");
        QTest::newRow("Gerenciar Dados: Apagar") << "apagar dados" << s("Esta opção apagará");
        QTest::newRow("Conversão: apagar antes") << "apagar antes da conversão" << s("Esta opção APAGARÁ TODOS OS DADOS das tabelas!");
        QTest::newRow("Conversão: reverter") << "reverter dados" << s("Dúvidas?\rConsulte nosso suporte");
        QTest::newRow("Backup antes de apagar: sobrepor") << "sobrepor backup antes de apagar" << kSobreporRapido;
        QTest::newRow("Backup: Criar arquivo, sobrepor") << "sobrepor backup completo" << s("O arquivo já existe/está aberto!\rDeseja sobrepor");
        QTest::newRow("Backup Rápido: sobrepor") << "sobrepor backup rápido" << kSobreporRapido;
        QTest::newRow("Rede: gravar sem conexão") << "gravar rede" << s("Não foi possível conectar ao banco de dados");
        QTest::newRow("Tarefas: Excluir") << "excluir tarefa" << s("Confirma a exclusão desta tarefa?");
        QTest::newRow("Tarefas: Cancelar") << "cancelar tarefa" << cancelar;
        QTest::newRow("Tabela de Itens: Excluir") << "excluir item do catálogo" << s("Excluir este registro?");
        QTest::newRow("Seleção de itens: excluir um") << "excluir item escolhido" << s("Excluir o item selecionado?");
        QTest::newRow("Seleção de itens: Limpar") << "excluir todos os itens escolhidos" << s("Deseja excluir TODOS os itens cadastrados?");
        QTest::newRow("Seleção de itens: Cancelar") << "cancelar itens escolhidos" << s("Foram incluídos itens no pedido!\r\rDeseja cancelar?");
        QTest::newRow("Anexos: Excluir") << "excluir anexo" << s("Confirma a exclusão do registro?");
        QTest::newRow("Tabelas: Excluir") << "excluir registro de tabela" << s("Excluir este registro?");
    }
    void perguntaDestrutiva()
    {
        QFETCH(QString, caso);
        QFETCH(QString, pergunta);
        // agir runs the whole operation before the recorded messages are read.
        const std::function<bool()> intacto = agir(caso);
        QVector<MensagemGravada> feitas;
        // Prefix match, because some rows give only how the question begins; exactly one recorded
        // message must match.
        for (const MensagemGravada& g : std::as_const(m->msgs.mensagens))
            if (g.texto.startsWith(pergunta))
                feitas << g;
        QVERIFY2(feitas.size() == 1, qPrintable(TodasMensagens(m->msgs)));
        const MensagemGravada& p = feitas.first();
        QVERIFY(p.destrutiva);
        // The default index is checked to be in range before it is used to index the captions on
        // the next line.
        QVERIFY2(p.padrao >= 0 && p.padrao < p.legendas.size(), qPrintable(p.legendas.join(QLatin1Char(','))));
        // The '&' mnemonic marker is removed, so "&Não" and "Não" both count as the "Não" button.
        QCOMPARE(QString(p.legendas[p.padrao]).remove(QLatin1Char('&')), s("Não"));
        QVERIFY2(intacto(), "left unanswered, the question changed what it asked about");
    }
};

QTEST_MAIN(TstPerguntasDestrutivasGui)
#include "tst_perguntas_destrutivas_gui.moc"
