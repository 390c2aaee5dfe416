// The client form's operations without the window: duplicate checks, confirm / cancel / delete of a client,
// the billing-address shortcut, the referral list, and the attendance operations with their checks in order,
// on a real Firebird store per test, with scripted answers to the questions.
#include "LojasTeste.h"
#include "Verificacoes.h"
#include "clients/Cadastro.h"
#include "clients/Clientes.h"
#include "common/Inifile.h"

#include <QtTest>

namespace {
// The name every test's main client is stored under; nomeRepetido also uses its upper-case form as
// a name that must count as different.
const QString kCliente = QStringLiteral("Ana Souza");
} // namespace

// Each test gets a fresh Lojas and a CadastroCliente built on its Firebird data module in init.
// Cleanup resets cad before m, so the object built on *m->fb never outlives it.
class TstCadastro : public QObject {
    Q_OBJECT
    std::unique_ptr<Lojas> m;
    // The client-form operations under test. They are driven directly, with scripted answers in
    // m->msgs.respostas standing in for the user.
    std::unique_ptr<CadastroCliente> cad;

    TdmCliente& dm() { return *m->fb; }
    // The client dataset as the form sees it; cad works on the same data module, so its changes
    // show here.
    DataSet* cli() { return m->fb->tbCliente; }
    // The attendance dataset (tbContato) of the current client.
    DataSet* at() { return m->fb->tbContato; }
    // Reads one value straight from the database. The checks use it to see what was really stored,
    // not what the dataset still holds in its buffer.
    QVariant sql(const QString& q, const Parametros& p = {}) { return m->fb->zcFirebird->ValorUnico(q, p); }

    // A stored client, loaded as the form gets it.
    int clienteCarregado(const QString& nome = kCliente)
    {
        // The client is stored first, then loaded through AbrirDadosCadastro, so cli() is
        // positioned on it exactly as when the form opens it.
        const int id = m->clienteSalvo(kFb, nome).toInt();
        AbrirDadosCadastro(dm(), id);
        return id;
    }
    // A stored attendance of the current client with the given value, installments, term and times.
    void atendimentoPendente(double valor, int parcelas, const QString& prazo, const QTime& ini, const QTime& fim)
    {
        // NovoAtendimento stores the row at once and leaves it in edit mode, so the fields set
        // next stay pending until ConfirmarAtendimento. A failing QVERIFY here returns from this
        // helper only, but the test is still marked failed.
        QVERIFY(cad->NovoAtendimento().ok);
        Definir({{"VALORTOTAL2", valor}, {"NUMPARCELAS", parcelas}, {"PRAZO_PARCELAS", prazo}, {"HORACONTATO", ini},
                 {"HORAFINAL", fim}});
    }
    // Sets each named field of the current attendance, in list order. Field names are plain ASCII,
    // so QLatin1String is enough.
    void Definir(std::initializer_list<std::pair<const char*, QVariant>> v)
    {
        for (const auto& [c, x] : v)
            at()->FieldByName(QLatin1String(c)).setValue(x);
    }

private Q_SLOTS:
    void init()
    {
        m = std::make_unique<Lojas>();
        // Nothing below can run unless both stores opened; the recorded messages go along with the
        // check.
        VERIFICAR_INICIO(m->okFb && m->okSq, m->msgs);
        cad = std::make_unique<CadastroCliente>(*m->fb);
    }
    void cleanup()
    {
        cad.reset();
        m.reset();
    }

    // Pure rules, with no database involved. IdServerDesktop turns null or empty into 1, keeps 0,
    // 1 and negatives, and turns other positives such as 5 into 1. A CEP is accepted with 8
    // digits, hyphen or not; 7 digits, 9 digits or empty are refused. The 34 hours fit half-hour
    // steps from 06:00 to 22:30: 16.5 hours × 2 + 1 = 34.
    void regrasSimples()
    {
        QCOMPARE(IdServerDesktop(QVariant()), QVariant(1));
        QCOMPARE(IdServerDesktop(QString()), QVariant(1));
        QCOMPARE(IdServerDesktop(0).toInt(), 0);
        QCOMPARE(IdServerDesktop(1).toInt(), 1);
        QCOMPARE(IdServerDesktop(5).toInt(), 1);
        QCOMPARE(IdServerDesktop(-3).toInt(), -3);
        QVERIFY(!CepAceitoParaBusca(QStringLiteral("1234567")));
        QVERIFY(CepAceitoParaBusca(QStringLiteral("12345678")));
        QVERIFY(CepAceitoParaBusca(QStringLiteral("12345-678")));
        QVERIFY(!CepAceitoParaBusca(QStringLiteral("12345-6789")));
        QVERIFY(!CepAceitoParaBusca(QString()));
        QVERIFY(EnterBuscaCep(true, QStringLiteral("123"), QStringLiteral("Ru")));
        QVERIFY(!EnterBuscaCep(true, QStringLiteral("12345678"), QStringLiteral("Rua")));
        QVERIFY(!EnterBuscaCep(false, QStringLiteral("12345678"), QString()));
        // EnderecoDoCep joins the two parts with a space, and adds no leading space when the first
        // part is empty.
        QCOMPARE(EnderecoDoCep(QStringLiteral("Rua"), QStringLiteral("das Flores")), QStringLiteral("Rua das Flores"));
        QCOMPARE(EnderecoDoCep(QString(), QStringLiteral("das Flores")), QStringLiteral("das Flores"));
        const QStringList h = HorariosAtendimento();
        QCOMPARE(h.size(), 34);
        QCOMPARE(h.first(), QStringLiteral("06:00"));
        QCOMPARE(h.last(), QStringLiteral("22:30"));
    }

    // ID_SERVER on confirm, for the client and for the attendance.
    void idServerAoConfirmar_data()
    {
        // Each row gives the ID_SERVER set before confirming and the value expected in the
        // database afterwards, following the same mapping as IdServerDesktop.
        QTest::addColumn<QVariant>("antes");
        QTest::addColumn<QVariant>("depois");
        QTest::newRow("empty") << QVariant() << QVariant(1);
        QTest::newRow("zero stays") << QVariant(0) << QVariant(0);
        QTest::newRow("five") << QVariant(5) << QVariant(1);
        QTest::newRow("negative stays") << QVariant(-2) << QVariant(-2);
    }
    void idServerAoConfirmar()
    {
        QFETCH(QVariant, antes);
        QFETCH(QVariant, depois);
        const int id = clienteCarregado();
        // ID_SERVER can only be changed once the client is in edit mode; the confirm then stores
        // the mapped value.
        cli()->Edit();
        cli()->FieldByName(QStringLiteral("ID_SERVER")).setValue(antes);
        QVERIFY(cad->ConfirmarCliente().ok);
        QCOMPARE(sql(QStringLiteral("SELECT id_server FROM cliente WHERE id = :id"), {{"id", id}}).toInt(), depois.toInt());

        // A new attendance is stored with id_server 1 straight away, whatever the client's value
        // is.
        QVERIFY(cad->NovoAtendimento().ok);
        const QVariant idAt = at()->FieldByName(QStringLiteral("ID")).value();
        QCOMPARE(sql(QStringLiteral("SELECT id_server FROM contato WHERE id = :id"), {{"id", idAt}}).toInt(), 1);
        // Setting the row's value again shows that the same mapping runs on ConfirmarAtendimento.
        at()->FieldByName(QStringLiteral("ID_SERVER")).setValue(antes);
        QVERIFY2(cad->ConfirmarAtendimento().ok, qPrintable(TodasMensagens(m->msgs)));
        QCOMPARE(sql(QStringLiteral("SELECT id_server FROM contato WHERE id = :id"), {{"id", idAt}}).toInt(), depois.toInt());
    }

    // A malformed e-mail such as "ana@" blocks the whole confirm, not just the e-mail field.
    void emailRecusado()
    {
        const int id = clienteCarregado();
        cli()->Edit();
        cli()->FieldByName(QStringLiteral("EMAIL")).setValue(QStringLiteral("ana@"));
        cli()->FieldByName(QStringLiteral("APELIDO")).setValue(QStringLiteral("Aninha"));
        QVERIFY(!cad->ConfirmarCliente().ok);
        QCOMPARE(m->msgs.textos(QStringLiteral("erro")), QStringList{s("E-mail do cliente INCORRETO!\r\rDúvidas: contate o Suporte.")});
        // The record stays in edit mode, so the user can correct it without retyping.
        QVERIFY(cli()->EmEdicao());
        // The stored nickname is still empty, which proves nothing from the refused confirm was
        // written.
        QCOMPARE(sql(QStringLiteral("SELECT apelido FROM cliente WHERE id = :id"), {{"id", id}}).toString(), QString());
        // An empty e-mail is not checked.
        cli()->FieldByName(QStringLiteral("EMAIL")).setValue(QString());
        QVERIFY(cad->ConfirmarCliente().ok);
        QCOMPARE(sql(QStringLiteral("SELECT apelido FROM cliente WHERE id = :id"), {{"id", id}}).toString(), QStringLiteral("Aninha"));
    }

    void nomeRepetido_data()
    {
        // The answer is scripted: 0 means Yes and 1 means No. "pergunta" says whether the question
        // must appear at all.
        QTest::addColumn<QString>("nome");
        QTest::addColumn<int>("resposta");
        QTest::addColumn<bool>("pergunta");
        QTest::addColumn<bool>("descartado");
        QTest::newRow("same name, No discards") << kCliente << 1 << true << true;
        QTest::newRow("same name, Yes keeps") << kCliente << 0 << true << false;
        // The duplicate check is case-sensitive: "ANA SOUZA" does not match "Ana Souza".
        QTest::newRow("other case is another name") << kCliente.toUpper() << 1 << false << false;
        // A name containing an apostrophe is looked up without error and simply not found.
        QTest::newRow("quote in the name") << QStringLiteral("D'Ávila") << 1 << false << false;
    }
    void nomeRepetido()
    {
        QFETCH(QString, nome);
        QFETCH(int, resposta);
        QFETCH(bool, pergunta);
        QFETCH(bool, descartado);
        clienteCarregado();
        QVERIFY(cad->NovoCliente().ok);
        cli()->FieldByName(QStringLiteral("NOME")).setValue(nome);
        m->msgs.respostas = {resposta};
        // It returns true only when the user answered No. The insert is then dropped and the
        // dataset goes back to browsing the stored client, which is why NOME reads kCliente
        // afterwards.
        QCOMPARE(cad->NomeRepetidoDescartado(), descartado);
        QCOMPARE(m->msgs.textos(QStringLiteral("botoes")).size(), pergunta ? 1 : 0);
        if (pergunta) {
            const MensagemGravada& q = m->msgs.mensagens.first();
            QCOMPARE(q.texto, s("O nome do cliente já existe no banco de dados.\r\rDeseja cadastrar este nome repetido?"));
            QCOMPARE(q.titulo, QStringLiteral("Confirmar"));
            // With No preselected, pressing Enter discards the duplicate.
            QCOMPARE(q.padrao, 1);   // No preselected
        }
        QCOMPARE(cli()->State(), descartado ? EstadoDataSet::Navegacao : EstadoDataSet::Insercao);
        QCOMPARE(cli()->FieldByName(QStringLiteral("NOME")).asString(), descartado ? kCliente : nome);
    }

    // The check runs only for a new record; editing a stored client, whose name naturally exists,
    // asks nothing.
    void nomeRepetidoSoNaInclusao()
    {
        clienteCarregado();
        cli()->Edit();
        QVERIFY(!cad->NomeRepetidoDescartado());
        QVERIFY(m->msgs.mensagens.isEmpty());
    }

    void cpfCnpj_data()
    {
        QTest::addColumn<QString>("guardado");
        QTest::addColumn<QString>("consultado");
        QTest::addColumn<int>("resultado");
        // Ten characters are below the lookup threshold, so nothing is asked. From eleven
        // characters on, the stored text is compared as typed, punctuation included.
        QTest::newRow("10 characters, stored, not looked up") << "1234567890" << "1234567890" << int(ResultadoCpf::NaoConsultado);
        QTest::newRow("11, stored") << "123.456.789" << "123.456.789" << int(ResultadoCpf::Encontrado);
        QTest::newRow("11, not stored") << "" << "111.222.333-44" << int(ResultadoCpf::NaoEncontrado);
    }
    void cpfCnpj()
    {
        QFETCH(QString, guardado);
        QFETCH(QString, consultado);
        QFETCH(int, resultado);
        const int id = clienteCarregado();
        // The stored CPF/CNPJ is written by SQL only for rows that have one. Reloading afterwards
        // lets the form see it.
        if (!guardado.isEmpty())
            m->fb->zcFirebird->Executar(QStringLiteral("UPDATE cliente SET cpfcnpj = :c WHERE id = :id"), {{"c", guardado}, {"id", id}});
        AbrirDadosCadastro(dm(), id);
        cli()->Edit();
        cli()->FieldByName(QStringLiteral("CPFCNPJ")).setValue(consultado);
        // The scripted answer is only consumed in the found case. The checks after the branch show
        // that the answer never changes the record.
        m->msgs.respostas = {1};
        QCOMPARE(int(cad->ChecarCpfCnpj()), resultado);
        if (resultado == int(ResultadoCpf::NaoConsultado)) {
            QVERIFY(m->msgs.mensagens.isEmpty());
        } else if (resultado == int(ResultadoCpf::NaoEncontrado)) {
            QCOMPARE(m->msgs.textos(QStringLiteral("notificar")), QStringList{s("CPF/CNPJ NÃO encontrado!")});
        } else {
            QCOMPARE(m->msgs.mensagens.size(), 1);
            QCOMPARE(m->msgs.mensagens[0].texto, s("Este número de CPF/CNPJ já existe no banco de dados.\r\rDeseja continuar o cadastro?"));
            QCOMPARE(m->msgs.mensagens[0].titulo, QStringLiteral("Confirmar"));
            QCOMPARE(m->msgs.mensagens[0].padrao, 1);
        }
        // Neither answer touches the record.
        QVERIFY(cli()->EmEdicao());
        QCOMPARE(cli()->FieldByName(QStringLiteral("CPFCNPJ")).asString(), consultado);
    }

    void mesmoEnderecoDeCobranca_data()
    {
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QString>("cobrancaAntes");
        QTest::addColumn<QString>("cobranca");
        // The billing address is composed as "ENDERECO, ENDNUMERO, BAIRRO". An empty number still
        // leaves both separators: "Rua A, , Centro".
        QTest::newRow("empty number keeps both separators") << "" << "" << "Rua A, , Centro";
        QTest::newRow("with number") << "12" << "" << "Rua A, 12, Centro";
        // It is only filled when empty; an address already typed is left as it was.
        QTest::newRow("filled billing address stays") << "12" << "Outra" << "Outra";
    }
    void mesmoEnderecoDeCobranca()
    {
        QFETCH(QString, numero);
        QFETCH(QString, cobrancaAntes);
        QFETCH(QString, cobranca);
        clienteCarregado();
        cli()->Edit();
        for (const auto& [c, v] : {std::pair{"ENDERECO", QStringLiteral("Rua A")}, {"ENDNUMERO", numero}, {"BAIRRO", QStringLiteral("Centro")},
                                   {"ENDCOBRANCA", cobrancaAntes}})
            cli()->FieldByName(QLatin1String(c)).setValue(v);
        // Called the way the form reacts when the "same address" box is checked.
        cad->MesmoEnderecoMarcado();
        QCOMPARE(cli()->FieldByName(QStringLiteral("ENDCOBRANCA")).asString(), cobranca);
    }

    void excluirCliente_data()
    {
        QTest::addColumn<bool>("comAtendimento");
        QTest::newRow("no attendance: deleted") << false;
        QTest::newRow("one attendance blocks") << true;
    }
    void excluirCliente()
    {
        QFETCH(bool, comAtendimento);
        const int id = clienteCarregado();
        if (comAtendimento)
            m->atendimentoSalvo(kFb);
        // The scripted Yes is given even when an attendance exists, to show that it still blocks
        // the delete.
        m->msgs.respostas = {0};   // Yes
        // ExcluirCliente returns true only when the row is really deleted.
        QVERIFY(cad->ExcluirCliente() != comAtendimento);
        // The confirmation question comes first in both cases; the blocking warning follows it.
        QCOMPARE(m->msgs.mensagens[0].texto, s("Confirma a exclusão deste cadastro?"));
        if (comAtendimento)
            QCOMPARE(m->msgs.textos(QStringLiteral("aviso")), QStringList{QStringLiteral("Apague os atendimentos antes de apagar este cadastro!")});
        QCOMPARE(sql(QStringLiteral("SELECT COUNT(*) FROM cliente WHERE id = :id"), {{"id", id}}).toInt(), comAtendimento ? 1 : 0);
    }

    void excluirClienteNaoConfirmado()
    {
        const int id = clienteCarregado();
        // No keeps the client, and nothing is checked further.
        m->msgs.respostas = {1};   // No
        QVERIFY(!cad->ExcluirCliente());
        QCOMPARE(sql(QStringLiteral("SELECT COUNT(*) FROM cliente WHERE id = :id"), {{"id", id}}).toInt(), 1);
    }

    // Five names are inserted straight through SQL. With no filter, the limit of 3 keeps the first
    // three alphabetically. The filter "ana" matches anywhere in the name, case-insensitively,
    // giving Ana, Joana and Mariana. The quoted injection text returns no rows at all.
    void indicacao()
    {
        Conexao& c = *m->fb->zcFirebird;
        for (const char* n : {"Bruno", "Ana", "Carla", "Mariana", "Joana"})
            c.Executar(QStringLiteral("INSERT INTO cliente (ID, NOME) VALUES (GEN_ID(GEN_CLIENTE_ID, 1), :n)"), {{"n", QString::fromUtf8(n)}});
        QCOMPARE(BuscarNomesIndicacao(c, QString(), 3), (QStringList{"Ana", "Bruno", "Carla"}));
        QCOMPARE(BuscarNomesIndicacao(c, QStringLiteral("ana"), 10), (QStringList{"Ana", "Joana", "Mariana"}));
        QCOMPARE(BuscarNomesIndicacao(c, QStringLiteral("x' OR 1=1 --"), 10), QStringList());
        QCOMPARE(OrigensIndicacao().size(), 7);
    }

    // "Novo" stores the attendance at once with the proposed type, and leaves it in edit mode.
    void novoAtendimento()
    {
        // The proposed type comes from the INI entry Cadastro/TipoAtendimento. It is stored as
        // motivocontato before any confirm.
        GravarIni(QStringLiteral("fenlor"), QStringLiteral("Cadastro"), QStringLiteral("TipoAtendimento"), QStringLiteral("Venda"));
        const int id = clienteCarregado();
        QVERIFY(cad->NovoAtendimento().ok);
        QCOMPARE(at()->State(), EstadoDataSet::Edicao);
        const QVariant idAt = at()->FieldByName(QStringLiteral("ID")).value();
        // Filtering on idcliente as well proves the new row belongs to the loaded client.
        QCOMPARE(sql(QStringLiteral("SELECT motivocontato FROM contato WHERE id = :id AND idcliente = :c"), {{"id", idAt}, {"c", id}}).toString(),
                 QStringLiteral("Venda"));
    }

    void novoAtendimentoRecusado()
    {
        // No client on screen.
        AbrirDadosCadastro(dm());
        QVERIFY(!cad->NovoAtendimento().ok);
        QCOMPARE(m->msgs.textos(QStringLiteral("erro")),
                 QStringList{s("REGISTRO DO CLIENTE INEXISTENTE !\rÉ necessário cadastrar ou selecionar um cliente antes de incluir o atendimento.")});
        // A client with pending changes.
        m->msgs.limpar();
        clienteCarregado();
        cli()->Edit();
        const ResultadoCadastro r = cad->NovoAtendimento();
        QVERIFY(!r.ok);
        // foco tells the form which control to focus; here it is the client's confirm button.
        QCOMPARE(r.foco, FocoCadastro::ConfirmarCliente);
        QCOMPARE(m->msgs.textos(QStringLiteral("aviso")), QStringList{s("Confirme as alterações no cadastro do cliente antes de incluir o atendimento!")});
        // Neither refusal stores an attendance.
        QVERIFY(at()->IsEmpty());
    }

    // The confirm checks, in order; each stops with nothing stored.
    void confirmarAtendimento_data()
    {
        QTest::addColumn<double>("valor");
        QTest::addColumn<int>("parcelas");
        QTest::addColumn<QString>("prazo");
        QTest::addColumn<QTime>("inicio");
        QTest::addColumn<QTime>("fim");
        QTest::addColumn<QList<int>>("respostas");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<int>("foco");
        QTest::addColumn<bool>("ok");
        // Checks run in row order, and each stop leaves foco naming the field to fix. A 0 here
        // means the row names no field.
        const QTime t10(10, 0), t11(11, 0);
        QTest::newRow("no value, no installments") << 0.0 << 0 << s("à vista") << t10 << t11 << QList<int>{} << QString() << 0 << true;
        QTest::newRow("installments without value") << 0.0 << 2 << s("mensal") << t10 << t11 << QList<int>{}
                                                    << s("Não foi informado o VALOR para geração das parcelas!") << int(FocoCadastro::Valor) << false;
        QTest::newRow("value without installments, No") << 100.0 << 0 << s("à vista") << t10 << t11 << QList<int>{1}
                                                        << s("Não foi informada a quantidade de PARCELAS!\rDeseja gerá-las posteriormente?")
                                                        << int(FocoCadastro::Parcelas) << false;
        QTest::newRow("value without installments, Yes") << 100.0 << 0 << s("à vista") << t10 << t11 << QList<int>{0}
                                                         << s("Não foi informada a quantidade de PARCELAS!\rDeseja gerá-las posteriormente?") << 0 << true;
        QTest::newRow("no term") << 100.0 << 3 << QString() << t10 << t11 << QList<int>{}
                                 << s("Não foi informado o prazo do parcelamento!") << 0 << false;
        // Midnight counts as no start, whereas a missing end is a null QTime.
        QTest::newRow("no start") << 0.0 << 0 << s("à vista") << QTime(0, 0) << t11 << QList<int>{}
                                  << s("Informe o Horário de Início do atendimento!") << int(FocoCadastro::Inicio) << false;
        QTest::newRow("no end") << 0.0 << 0 << s("à vista") << t10 << QTime() << QList<int>{}
                                << s("Informe o Horário de Término do atendimento!") << int(FocoCadastro::Termino) << false;
        // The times must fall on the same day: 23:00 to 01:00 is refused rather than read as
        // crossing midnight.
        QTest::newRow("end before start") << 0.0 << 0 << s("à vista") << QTime(23, 0) << QTime(1, 0) << QList<int>{}
                                          << s("Horário de Término MENOR que o de Início!\rVerifique se os horários estão corretos e no mesmo dia.")
                                          << int(FocoCadastro::Termino) << false;
        // An end equal to the start is accepted.
        QTest::newRow("equal times pass") << 0.0 << 0 << s("à vista") << t10 << t10 << QList<int>{} << QString() << 0 << true;
    }
    void confirmarAtendimento()
    {
        QFETCH(double, valor);
        QFETCH(int, parcelas);
        QFETCH(QString, prazo);
        QFETCH(QTime, inicio);
        QFETCH(QTime, fim);
        QFETCH(QList<int>, respostas);
        QFETCH(QString, mensagem);
        QFETCH(int, foco);
        QFETCH(bool, ok);
        clienteCarregado();
        atendimentoPendente(valor, parcelas, prazo, inicio, fim);
        const QVariant idAt = at()->FieldByName(QStringLiteral("ID")).value();
        m->msgs.limpar();
        // The row's QList answers are converted into the QVector that msgs.respostas holds.
        m->msgs.respostas = QVector<int>(respostas.begin(), respostas.end());
        const ResultadoCadastro r = cad->ConfirmarAtendimento();
        QCOMPARE(r.ok, ok);
        QCOMPARE(int(r.foco), foco);
        QCOMPARE(m->msgs.textos({}), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
        QCOMPARE(at()->EmEdicao(), !ok);
        // NovoAtendimento stored the row with no value, so 0.0 here shows that a refused confirm
        // wrote nothing. A passed confirm writes the value that was set.
        const double guardado = sql(QStringLiteral("SELECT valortotal2 FROM contato WHERE id = :id"), {{"id", idAt}}).toDouble();
        QCOMPARE(guardado, ok ? valor : 0.0);
        // None of these rows leads to installments in cobranca for this attendance.
        QCOMPARE(sql(QStringLiteral("SELECT COUNT(*) FROM cobranca WHERE idcontato = :id"), {{"id", idAt}}).toInt(), 0);
    }

    // A missing term: the first confirm only proposes "mensal", the second stores.
    void prazoMensalNaSegundaConfirmacao()
    {
        clienteCarregado();
        atendimentoPendente(100, 3, QString(), QTime(10, 0), QTime(11, 0));
        // With 3 installments and no term, the first confirm stops and only fills in "mensal".
        QVERIFY(!cad->ConfirmarAtendimento().ok);
        QCOMPARE(at()->FieldByName(QStringLiteral("PRAZO_PARCELAS")).asString(), QStringLiteral("mensal"));
        int geradas = 0;
        // gerarParcelas is replaced by a counter, so the test can see the second confirm generate
        // installments exactly once.
        cad->gerarParcelas = [&](TdmCliente&) { ++geradas; };
        QVERIFY(cad->ConfirmarAtendimento().ok);
        QCOMPARE(geradas, 1);
        // After the stored confirm, the INI entry Cadastro/TipoAtendimento reads "Agendamento".
        QCOMPARE(LerIni(QStringLiteral("fenlor"), QStringLiteral("Cadastro"), QStringLiteral("TipoAtendimento")), QStringLiteral("Agendamento"));
    }

    // Cancel: an attendance nobody touched since "Novo" goes away again; one with stored items stays.
    void cancelarAtendimentoNovo_data()
    {
        QTest::addColumn<bool>("comItem");
        QTest::addColumn<bool>("editado");
        QTest::newRow("untouched: removed") << false << false;
        QTest::newRow("typed into, then cancelled: removed") << false << true;
        QTest::newRow("with a stored item: kept") << true << false;
    }
    void cancelarAtendimentoNovo()
    {
        QFETCH(bool, comItem);
        QFETCH(bool, editado);
        clienteCarregado();
        QVERIFY(cad->NovoAtendimento().ok);
        const QVariant idAt = at()->FieldByName(QStringLiteral("ID")).value();
        // The item is inserted by SQL, as if stored from elsewhere, and is enough to keep the
        // attendance.
        if (comItem)
            m->fb->zcFirebird->Executar(QStringLiteral("INSERT INTO contato_item (ID, IDCONTATO, DESCRICAO) VALUES (GEN_ID(GEN_CONTATOITEM_ID, 1), :id, 'x')"),
                                        {{"id", idAt}});
        if (editado)
            at()->FieldByName(QStringLiteral("NOTA")).setValue(QStringLiteral("abc"));
        // 0 answers Yes to "Deseja cancelar as alterações?".
        m->msgs.respostas = {0};
        QVERIFY(cad->CancelarAtendimento());
        QCOMPARE(m->msgs.textos({}), QStringList{s("Deseja cancelar as alterações?")});
        QVERIFY(!at()->EmEdicao());
        // Without items, the row stored by "Novo" is deleted from the database and the dataset
        // ends up empty. With an item, it stays.
        QCOMPARE(sql(QStringLiteral("SELECT COUNT(*) FROM contato WHERE id = :id"), {{"id", idAt}}).toInt(), comItem ? 1 : 0);
        QCOMPARE(at()->IsEmpty(), !comItem);
    }

    // A confirmed attendance is a real one: cancelling later edits keeps it.
    void cancelarAtendimentoConfirmado()
    {
        clienteCarregado();
        QVERIFY(cad->NovoAtendimento().ok);
        // Once confirmed, the attendance no longer counts as the untouched "Novo" row that cancel
        // removes.
        QVERIFY(cad->ConfirmarAtendimento().ok);
        at()->Edit();
        at()->FieldByName(QStringLiteral("NOTA")).setValue(QStringLiteral("abc"));
        m->msgs.respostas = {0};
        QVERIFY(cad->CancelarAtendimento());
        QCOMPARE(at()->RecordCount(), 1);
        // The cancelled note reverts to the stored empty value, and the row stays.
        QCOMPARE(at()->FieldByName(QStringLiteral("NOTA")).asString(), QString());
    }

    void excluirAtendimento_data()
    {
        QTest::addColumn<int>("parcelas");
        QTest::addColumn<QString>("pergunta");
        QTest::newRow("without installments") << 0 << s("Confirma a exclusão do atendimento?");
        // The question includes the installment count, here "(3)".
        QTest::newRow("three installments") << 3 << s("Confirma a exclusão do atendimento e das parcelas (3) ?");
    }
    void excluirAtendimento()
    {
        QFETCH(int, parcelas);
        QFETCH(QString, pergunta);
        clienteCarregado();
        const QVariant idAt = m->atendimentoSalvo(kFb);
        DataSet* cob = m->fb->tbCobranca;
        // Three installments fall due on 2024-03-09, 04-09 and 05-09. The first two are "recebida"
        // and the third is "pendente", and the question still counts all three.
        for (int i = 0; i < parcelas; ++i) {
            cob->Insert();
            cob->FieldByName(QStringLiteral("DATAVENCTO")).setValue(QDate(2024, 3, 9).addMonths(i));
            cob->FieldByName(QStringLiteral("SITUACAO")).setValue(i < 2 ? QStringLiteral("recebida") : QStringLiteral("pendente"));
            cob->Post();
        }
        // No first, to show that nothing is deleted before Yes is given.
        m->msgs.respostas = {1};   // No
        QVERIFY(!cad->ExcluirAtendimento());
        QCOMPARE(m->msgs.textos({}), QStringList{pergunta});
        QCOMPARE(sql(QStringLiteral("SELECT COUNT(*) FROM contato WHERE id = :id"), {{"id", idAt}}).toInt(), 1);
        m->msgs.respostas = {0};   // Yes
        QVERIFY(cad->ExcluirAtendimento());
        QCOMPARE(sql(QStringLiteral("SELECT COUNT(*) FROM contato WHERE id = :id"), {{"id", idAt}}).toInt(), 0);
        // After Yes, both the attendance and its installments are gone.
        QCOMPARE(sql(QStringLiteral("SELECT COUNT(*) FROM cobranca WHERE idcontato = :id"), {{"id", idAt}}).toInt(), 0);
    }

    // The first confirm of an attendance made with "Novo" stamps the client's last attendance; later ones do not.
    void ultimoAtendimento()
    {
        const int id = clienteCarregado();
        const QDate antiga(2020, 1, 2);
        const auto ultima = [&] {
            return sql(QStringLiteral("SELECT ultimacompra FROM cliente WHERE id = :id"), {{"id", id}}).toDate();
        };
        // An old date is set by SQL and reloaded, so a fresh stamp can be told apart from it.
        m->fb->zcFirebird->Executar(QStringLiteral("UPDATE cliente SET ultimacompra = :d WHERE id = :id"), {{"d", antiga}, {"id", id}});
        AbrirDadosCadastro(dm(), id);
        QVERIFY(cad->NovoAtendimento().ok);
        // "Novo" alone does not stamp the date; only the confirm does.
        QCOMPARE(ultima(), antiga);
        QVERIFY(cad->ConfirmarAtendimento().ok);
        QCOMPARE(ultima(), QDate::currentDate());
        // Reset and reload again. The next confirm is of an already confirmed attendance, which
        // must leave 2020-01-02 untouched.
        m->fb->zcFirebird->Executar(QStringLiteral("UPDATE cliente SET ultimacompra = :d WHERE id = :id"), {{"d", antiga}, {"id", id}});
        AbrirDadosCadastro(dm(), id);
        at()->Edit();
        at()->FieldByName(QStringLiteral("NOTA")).setValue(QStringLiteral("depois"));
        QVERIFY(cad->ConfirmarAtendimento().ok);
        QCOMPARE(ultima(), antiga);
    }

    // The end follows the start by prazoAtende (23:59 at the latest), picked or typed, unless the user set the
    // end by hand in this edit; a picked end before the start is refused. Each row starts from an attendance
    // whose end (07:09) is before its start (08:00), as the user finds one.
    void terminoSegueInicio_data()
    {
        // Worked rows: with prazo 60, a start of 10:00 gives 11:00; with 90, 09:30 gives 11:00;
        // with 180, 22:00 would give 01:00 the next day, so it is capped at 23:59. A confirm ends
        // the edit and clears the by-hand mark, so a later start of 14:00 gives 15:00.
        QTest::addColumn<QString>("prazo");
        QTest::addColumn<QStringList>("passos");   // "inicio hh:mm", "fim hh:mm" (picked), "digitado hh:mm", "confirmar"
        QTest::addColumn<QTime>("fim");
        QTest::addColumn<QStringList>("erros");
        const QStringList nenhum;
        QTest::newRow("a picked start moves the old end") << "60" << QStringList{"inicio 10:00"} << QTime(11, 0) << nenhum;
        QTest::newRow("90 minutes") << "90" << QStringList{"inicio 09:30"} << QTime(11, 0) << nenhum;
        QTest::newRow("a later start moves it along") << "90" << QStringList{"inicio 09:30", "inicio 10:00"} << QTime(11, 30) << nenhum;
        QTest::newRow("an earlier start too") << "60" << QStringList{"inicio 10:00", "inicio 08:00"} << QTime(9, 0) << nenhum;
        QTest::newRow("late start ends at 23:59") << "180" << QStringList{"inicio 22:00"} << QTime(23, 59) << nenhum;
        QTest::newRow("an end picked by hand holds") << "60" << QStringList{"inicio 09:00", "fim 12:00", "inicio 10:00"}
                                                    << QTime(12, 0) << nenhum;
        QTest::newRow("an end typed by hand holds") << "60" << QStringList{"inicio 09:00", "digitado 12:30", "inicio 10:00"}
                                                   << QTime(12, 30) << nenhum;
        QTest::newRow("by hand in an earlier edit does not hold")
            << "60" << QStringList{"inicio 09:00", "fim 12:00", "confirmar", "inicio 14:00"} << QTime(15, 0) << nenhum;
        // A picked end of 09:30 before the 10:00 start is refused with an error. The end stays at
        // the 11:00 that the start had set.
        QTest::newRow("a picked end before the start is refused")
            << "60" << QStringList{"inicio 10:00", "fim 09:30"} << QTime(11, 0) << QStringList{s("Hora final MENOR que a hora inicial!")};
    }
    void terminoSegueInicio()
    {
        QFETCH(QString, prazo);
        QFETCH(QStringList, passos);
        QFETCH(QTime, fim);
        QFETCH(QStringList, erros);
        // The duration in minutes is read from the INI entry Config/prazoAtende.
        GravarIni(QStringLiteral("fenlor"), QStringLiteral("Config"), QStringLiteral("prazoAtende"), prazo);
        clienteCarregado();
        QVERIFY(cad->NovoAtendimento().ok);
        // The starting row's end of 07:09 lies before its start of 08:00, so the first picked
        // start has to move an inconsistent end.
        Definir({{"HORACONTATO", QTime(8, 0)}, {"HORAFINAL", QTime(7, 9)}});
        for (const QString& p : passos) {
            // Each step is a word and an "HH:mm" time; a "confirmar" step has no time and t stays
            // unused.
            const QTime t = QTime::fromString(p.section(QLatin1Char(' '), 1), QStringLiteral("HH:mm"));
            if (p.startsWith(QLatin1String("inicio")))
                cad->DefinirInicio(t);
            else if (p.startsWith(QLatin1String("fim")))
                cad->DefinirTermino(t);
            else if (p.startsWith(QLatin1String("digitado"))) {
                // A typed end reaches the field directly, and TerminoDigitado is what tells cad it
                // was set by hand.
                at()->FieldByName(QStringLiteral("HORAFINAL")).setValue(t);
                cad->TerminoDigitado();
            } else {
                QVERIFY(cad->ConfirmarAtendimento().ok);
                // A confirm inside the steps must end the edit, and that ending is what clears the
                // by-hand mark.
                QVERIFY(!at()->EmEdicao());
            }
        }
        QCOMPARE(at()->FieldByName(QStringLiteral("HORAFINAL")).asTime(), fim);
        QCOMPARE(m->msgs.textos(QStringLiteral("erro")), erros);
    }

    // Button states with no client on screen, during NovoCliente, after the client is confirmed,
    // and during a new attendance.
    void botoes()
    {
        AbrirDadosCadastro(dm());
        EstadoBotoesCliente b = BotoesCliente(*cli());
        QVERIFY(b.novo && !b.confirmar && !b.cancelar && !b.excluir);
        EstadoBotoesAtendimento a = BotoesAtendimento(*cli(), *at());
        QVERIFY(a.novo && !a.confirmar && !a.excluir && !a.incluir);
        // The result is not checked; only the button states that follow matter here.
        cad->NovoCliente();
        b = BotoesCliente(*cli());
        QVERIFY(!b.novo && b.confirmar && b.cancelar && !b.excluir);
        cli()->FieldByName(QStringLiteral("NOME")).setValue(kCliente);
        QVERIFY(cad->ConfirmarCliente().ok);
        b = BotoesCliente(*cli());
        QVERIFY(b.novo && !b.confirmar && b.excluir);
        QVERIFY(cad->NovoAtendimento().ok);
        a = BotoesAtendimento(*cli(), *at());
        // While a new attendance is pending, adding items is allowed but starting another
        // attendance or deleting is not.
        QVERIFY(!a.novo && a.confirmar && a.cancelar && !a.excluir && a.incluir);
    }
};

// The operations need no widgets, so the test runs under QCoreApplication.
QTEST_GUILESS_MAIN(TstCadastro)
#include "tst_cadastro.moc"
