// Record rules of both stores, on real database files: defaults of new rows, keys from the generators,
// save checks with their messages and derived columns.
#include "LojasTeste.h"
#include "Verificacoes.h"
#include "common/Inifile.h"
#include "common/FuncoesData.h"
#include "data/OpcoesGravacao.h"
#include "data/TdmCliente.h"
#include "data/TdmClienteSQL.h"

#include <QtTest>

// Qt test object whose private slots QtTest runs in declaration order; each slot ending in _data
// supplies the rows for the slot of the same name without that suffix, and the bodies run once per
// row.
class TstRegras : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QtTest calls init before, and cleanup after, every test function and every data row, so each
    // run works on its own Lojas object.
    void init();
    void cleanup();

    void novoCliente_data();
    void novoCliente();
    void codigoNumeroAuto_data();
    void codigoNumeroAuto();
    void codigoSQLiteSegueSequencia();
    void vipEDerivadosDoCliente_data();
    void vipEDerivadosDoCliente();
    void nomeDoCliente_data();
    void nomeDoCliente();
    void novoAtendimento_data();
    void novoAtendimento();
    void horariosDoAtendimento_data();
    void horariosDoAtendimento();
    void atendimentoRegravaCliente();
    void nomeDoAtendimentoEDoProprioCliente_data();
    void nomeDoAtendimentoEDoProprioCliente();
    void parcela_data();
    void parcela();
    void chavesDosGeradores_data();
    void chavesDosGeradores();
    void geradorAusenteAbandonaLinha();
    void listaDeAtendimentos();
    void novaTarefa_data();
    void novaTarefa();
    void cadastrosSimples_data();
    void cadastrosSimples();
    void notasDaAgenda_data();
    void notasDaAgenda();

private:
    // The writer the rows are written for, by the names the rows of the tables use: "sinc" the
    // synchronisation, "imp3" a running import, "" the user.
    void gravarComo(const QString& modo)
    {
        // Only the exact texts "sinc" and "imp3" select a special writer; any other mode, the
        // empty string of the user rows included, falls through to the user's options.
        const OpcoesGravacao op = modo == QLatin1String("sinc")   ? OpcoesGravacao::Sincronia()
                                  : modo == QLatin1String("imp3") ? OpcoesGravacao::Importacao()
                                                                  : OpcoesGravacao::Usuario();
        // Both stores get the same options, so a row naming only one store still sees the writer
        // it asks for, whichever store it picks.
        m->fb->setOpcoesGravacao(op);
        m->sq->setOpcoesGravacao(op);
    }
    // Created in init and reset in cleanup; the tests reach every dataset, connection and message
    // list through it.
    std::unique_ptr<Lojas> m;
};

void TstRegras::init()
{
    // A new Lojas per run, so generator values, ini options and messages from one run do not leak
    // into the next.
    m = std::make_unique<Lojas>();
    VERIFICAR_INICIO(m->okFb && m->okSq, m->msgs);
}

void TstRegras::cleanup()
{
    m.reset();
}

// ------------------------------------------------------------------ clients

void TstRegras::novoCliente_data()
{
    // Called first in every store-driven _data slot: each row's first value is the store for the
    // loja column that the test fetches.
    lojas();
    QTest::addColumn<QString>("modo");
    QTest::addColumn<bool>("ganhaGUID");
    // Firebird writes a client GUID only for the user; SQLite also writes one under
    // synchronisation, which the last row records.
    QTest::newRow("firebird, uso normal") << kFb << QString() << true;
    QTest::newRow("firebird, sinc") << kFb << QStringLiteral("sinc") << false;
    QTest::newRow("firebird, imp3") << kFb << QStringLiteral("imp3") << false;
    QTest::newRow("sqlite, uso normal") << kSq << QString() << true;
    QTest::newRow("sqlite, sinc") << kSq << QStringLiteral("sinc") << true;
}

void TstRegras::novoCliente()
{
    QFETCH(QString, loja);
    QFETCH(QString, modo);
    QFETCH(bool, ganhaGUID);
    // The writer is chosen before Insert because the defaults, GUID included, are filled in when
    // the row is inserted, not when it is saved.
    gravarComo(modo);
    DataSet* c = m->ds(loja, QStringLiteral("tbCliente"));
    c->Insert();

    // DATACADASTRO and ULTIMACOMPRA are compared as text, so their default must render as today's
    // date in this day/month/year form.
    const QString hoje = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    const std::pair<const char*, QString> esperados[] = {
        {"TELEFONE", ""}, {"EMAIL", ""}, {"CEP", ""}, {"OBSERVACOES", ""}, {"ORIGEM", ""}, {"CAMPO3", ""},
        {"TIPOPESSOA", "FÍSICA"}, {"SITUACAO", "Efetivo"}, {"SEGMENTO", "Cliente"}, {"ESTADOCIVIL", "Solteiro"},
        {"ESCOLARIDADE", "Técnico"}, {"PERSONALIDADE", "Educado"}, {"RENDA", "C. 4 a 10 SM"},
        {"DATACADASTRO", hoje}, {"ULTIMACOMPRA", hoje},
    };
    // The null check runs before the comparison and names the field on failure, so an empty-text
    // default cannot pass as an absent one.
    for (const auto& [campo, valor] : esperados) {
        QVERIFY2(!c->FieldByName(QLatin1String(campo)).isNull(), campo);
        QCOMPARE(c->FieldByName(QLatin1String(campo)).asString(), valor);
    }
    // EhGUID is compared with the expected flag, so the rows expecting no GUID fail if one is
    // written.
    QCOMPARE(EhGUID(c->FieldByName(QStringLiteral("GUID_CLIENTE")).value()), ganhaGUID);
    QCOMPARE(c->FieldByName(QStringLiteral("VIP")).asBoolean(), false);
    QCOMPARE(c->FieldByName(QStringLiteral("ENVIAREMAIL")).asBoolean(), false);

    // Only Firebird draws the key at insert time; SQLite leaves ID and ATENDENTE null until the
    // row is stored.
    if (loja == kFb) {
        QCOMPARE(c->FieldByName(QStringLiteral("VIP")).asString(), QStringLiteral("false"));
        QCOMPARE(c->FieldByName(QStringLiteral("ATENDENTE")).asString(), QString());
        QVERIFY(!c->FieldByName(QStringLiteral("ATENDENTE")).isNull());
        // The key is the generator's value, and its text is the code while numeroauto is off.
        const QVariant gerador = m->valor(loja, QStringLiteral("SELECT GEN_ID(GEN_CLIENTE_ID, 0) FROM RDB$DATABASE"));
        QCOMPARE(c->FieldByName(QStringLiteral("ID")).asInt64(), gerador.toLongLong());
        QCOMPARE(c->FieldByName(QStringLiteral("CODIGO")).asString(), gerador.toString());
        // A key is consumed even when the row is abandoned.
        c->Cancel();
        c->Insert();
        // Cancel does not give the key back: with the generator at 7, the abandoned row held 7 and
        // the next insert takes 8.
        QCOMPARE(c->FieldByName(QStringLiteral("ID")).asInt64(), gerador.toLongLong() + 1);
    } else {
        QVERIFY(c->FieldByName(QStringLiteral("ATENDENTE")).isNull());
        QVERIFY(c->FieldByName(QStringLiteral("ID")).isNull());
    }

    // Accented defaults survive the store's character set.
    c->FieldByName(QStringLiteral("NOME")).setValue(QStringLiteral("Joana"));
    // NOME is the one value the test sets; every other column is saved from its insert defaults.
    c->Post();
    const QVariant id = c->FieldByName(QStringLiteral("ID")).value();
    // Reading the two accented defaults back in one concatenated value checks that both were
    // stored and read without losing their accents.
    QCOMPARE(m->valor(loja, QStringLiteral("SELECT TIPOPESSOA || '/' || ESCOLARIDADE FROM cliente WHERE ID = :id"), {{"id", id}}).toString(),
             QStringLiteral("FÍSICA/Técnico"));
    // The stored GUID follows the same rule as the inserted one, so the write keeps whatever
    // Insert produced.
    QCOMPARE(EhGUID(m->valor(loja, QStringLiteral("SELECT GUID_CLIENTE FROM cliente WHERE ID = :id"), {{"id", id}})), ganhaGUID);
}

void TstRegras::codigoNumeroAuto_data()
{
    QTest::addColumn<QString>("usar");
    QTest::addColumn<QString>("numeroauto");   // "-": key absent
    QTest::addColumn<bool>("comClientes");
    QTest::addColumn<QString>("codigo");       // "=ID": the text of the new key
    QTest::addColumn<QString>("depois");
    // With numeroauto at 41 the new client's code is 42 and 42 is written back as the counter,
    // whether or not clients already exist.
    QTest::newRow("41 gives 42") << "1" << "41" << false << "42" << "42";
    QTest::newRow("41 gives 42 with clients") << "1" << "41" << true << "42" << "42";
    QTest::newRow("missing, empty database") << "1" << "-" << false << "1" << "1";
    // With the counter missing and clients already stored, no code is given and the counter stays
    // absent, so the follow-up insert below is skipped.
    QTest::newRow("missing, database with clients") << "1" << "-" << true << "" << "";
    QTest::newRow("not a number, empty database") << "1" << "abc" << false << "1" << "1";
    // With usarnumeroauto off the code is the key's text and the counter keeps its 41.
    QTest::newRow("off: the key") << "0" << "41" << false << "=ID" << "41";
}

void TstRegras::codigoNumeroAuto()
{
    QFETCH(QString, usar);
    QFETCH(QString, numeroauto);
    QFETCH(bool, comClientes);
    QFETCH(QString, codigo);
    QFETCH(QString, depois);
    const QString fenlor = QStringLiteral("fenlor"), config = QStringLiteral("Config");
    // The ini entries are written before Insert, since the code is worked out when the row is
    // inserted.
    GravarIni(fenlor, config, QStringLiteral("usarnumeroauto"), usar);
    if (numeroauto != QLatin1String("-"))
        GravarIni(fenlor, config, QStringLiteral("numeroauto"), numeroauto);
    // This client goes straight into the table, drawing its key from the generator, without
    // passing through the dataset's rules.
    if (comClientes)
        m->fb->zcFirebird->Executar(QStringLiteral("INSERT INTO cliente (ID, NOME) VALUES (GEN_ID(GEN_CLIENTE_ID, 1), :n)"), {{"n", "Ana"}});

    DataSet* c = m->fb->tbCliente;
    c->Insert();
    // The key is only known after Insert, so the expected code is taken from the row itself.
    if (codigo == QLatin1String("=ID"))
        codigo = c->FieldByName(QStringLiteral("ID")).asString();
    QCOMPARE(c->FieldByName(QStringLiteral("CODIGO")).asString(), codigo);
    // The counter moves even though this client is never saved.
    c->Cancel();
    QCOMPARE(LerIni(fenlor, config, QStringLiteral("numeroauto")), depois);
    // The next client continues the sequence.
    if (usar == QLatin1String("1") && !depois.isEmpty()) {
        c->Insert();
        // Worked example: the counter left at 42 makes the next code 43.
        QCOMPARE(c->FieldByName(QStringLiteral("CODIGO")).asString(), QString::number(depois.toInt() + 1));
        c->Cancel();
    }
}

void TstRegras::codigoSQLiteSegueSequencia()
{
    DataSet* c = m->sq->tbCliente;
    c->Insert();
    // SQLite does not use the ini counter: the first client of the file gets code 1, the second
    // code 2.
    QCOMPARE(c->FieldByName(QStringLiteral("CODIGO")).asString(), QStringLiteral("1"));
    c->FieldByName(QStringLiteral("NOME")).setValue(QStringLiteral("Ana"));
    c->Post();
    c->Insert();
    QCOMPARE(c->FieldByName(QStringLiteral("CODIGO")).asString(), QStringLiteral("2"));
    c->FieldByName(QStringLiteral("NOME")).setValue(QStringLiteral("Bia"));
    c->Post();
    // After two saves the stored key agrees with the code sequence, so ID 2 sits next to code "2".
    QCOMPARE(c->FieldByName(QStringLiteral("ID")).asInteger(), 2);
}

void TstRegras::vipEDerivadosDoCliente_data()
{
    lojas();
    QTest::addColumn<QString>("vipLigado");
    QTest::addColumn<QString>("vipDesligado");
    // Firebird writes "true" when VIP is set but "False" when it is cleared; the test holds each
    // store to its exact text.
    QTest::newRow("firebird") << kFb << "true" << "False";
    QTest::newRow("sqlite") << kSq << "1" << "0";
}

void TstRegras::vipEDerivadosDoCliente()
{
    QFETCH(QString, loja);
    QFETCH(QString, vipLigado);
    QFETCH(QString, vipDesligado);
    // The two readings around the save bracket the UPDATED stamp, which must fall between them.
    const qint64 antes = DataHoraNumero();
    const QVariant id = m->clienteSalvo(loja, QStringLiteral("Conceição & Filhos S/A"), QStringLiteral("Preferencial"));
    const qint64 depois = DataHoraNumero();
    const Parametros p{{"id", id}};
    QCOMPARE(m->valor(loja, QStringLiteral("SELECT VIP FROM cliente WHERE ID = :id"), p).toString(), vipLigado);
    // Accents are dropped and both "&" and "/" become "_": "Conceição & Filhos S/A" becomes
    // "Conceicao _ Filhos S_A".
    QCOMPARE(m->valor(loja, QStringLiteral("SELECT NOMESEMACENTO FROM cliente WHERE ID = :id"), p).toString(),
             QStringLiteral("Conceicao _ Filhos S_A"));
    const qint64 updated = m->valor(loja, QStringLiteral("SELECT UPDATED FROM cliente WHERE ID = :id"), p).toLongLong();
    QVERIFY(updated >= antes && updated <= depois);
    if (loja == kSq)
        QCOMPARE(m->valor(loja, QStringLiteral("SELECT LAST_ACCESS FROM cliente WHERE ID = :id"), p).toLongLong(), updated);

    // clienteSalvo leaves the saved client as the current row, so Edit here changes that same
    // client without locating it.
    DataSet* c = m->ds(loja, QStringLiteral("tbCliente"));
    c->Edit();
    c->FieldByName(QStringLiteral("SITUACAO")).setValue(QStringLiteral("Efetivo"));
    c->Post();
    QCOMPARE(m->valor(loja, QStringLiteral("SELECT VIP FROM cliente WHERE ID = :id"), p).toString(), vipDesligado);
    // Turning VIP off again by changing the situation must not raise any message.
    QVERIFY(m->msgs.mensagens.isEmpty());
}

void TstRegras::nomeDoCliente_data()
{
    lojas();
    QTest::addColumn<QString>("modo");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<bool>("salvo");
    QTest::addColumn<QString>("mensagem");   // empty: none
    // The refusal texts use "\r" as their line break and must match character for character,
    // accents included.
    const QString vazio = QStringLiteral("Nome do cliente EM BRANCO. Favor corrigir.\rOperação cancelada!");
    const QString final = QStringLiteral("Espaço EM BRANCO no FINAL do nome do cliente:\rAna \r\r"
                                         "ATENÇÃO: o cadastro será importado, mas o nome deverá ser corrigido posteriormente.");
    QTest::newRow("fb empty") << kFb << "" << "" << false << vazio;
    QTest::newRow("fb empty in sinc") << kFb << "sinc" << "" << false << vazio;
    QTest::newRow("fb leading blank") << kFb << "" << " Ana" << false
                                      << "Espaço EM BRANCO no INÍCIO do nome do cliente.\rFavor corrigir (operação cancelada)!";
    QTest::newRow("fb leading blank, imp3") << kFb << "imp3" << " Ana" << false
                                            << "Espaço EM BRANCO no INÍCIO do nome do cliente.\rFavor corrigir (operação cancelada)!";
    // Under synchronisation a leading blank is still reported, but the row is saved and the
    // message drops "operação cancelada".
    QTest::newRow("fb leading blank, sinc") << kFb << "sinc" << " Ana" << true
                                            << "Espaço EM BRANCO no INÍCIO do nome do cliente.\rFavor corrigir!";
    QTest::newRow("fb trailing blank") << kFb << "" << "Ana " << true << final;
    QTest::newRow("fb trailing blank, imp3") << kFb << "imp3" << "Ana " << true << final;
    // Under synchronisation a trailing blank is accepted silently on Firebird; the user and the
    // import only get a warning.
    QTest::newRow("fb trailing blank, sinc") << kFb << "sinc" << "Ana " << true << "";
    // A name made only of blanks is reported as a leading blank, not as an empty name.
    QTest::newRow("fb only blanks") << kFb << "" << "  " << false
                                    << "Espaço EM BRANCO no INÍCIO do nome do cliente.\rFavor corrigir (operação cancelada)!";
    QTest::newRow("sq empty") << kSq << "" << "" << false << vazio;
    // SQLite refuses both leading and trailing blanks, even under synchronisation, and quotes the
    // name between line breaks.
    QTest::newRow("sq leading blank, sinc") << kSq << "sinc" << " Ana" << false
                                            << "Espaço EM BRANCO no INÍCIO do nome do cliente:\r Ana\r\rFavor corrigir (operação cancelada)!";
    QTest::newRow("sq trailing blank") << kSq << "" << "Ana " << false
                                       << "Espaço EM BRANCO no FINAL do nome do cliente:\rAna \r\rFavor corrigir (operação cancelada)!";
    QTest::newRow("sq plain") << kSq << "" << "Ana" << true << "";
}

void TstRegras::nomeDoCliente()
{
    QFETCH(QString, loja);
    QFETCH(QString, modo);
    QFETCH(QString, nome);
    QFETCH(bool, salvo);
    QFETCH(QString, mensagem);
    // The writer must be set before Insert so that both the defaults and the save checks run for
    // the same writer.
    gravarComo(modo);
    DataSet* c = m->ds(loja, QStringLiteral("tbCliente"));
    c->Insert();
    c->FieldByName(QStringLiteral("NOME")).setValue(nome);
    c->FieldByName(QStringLiteral("CIDADE")).setValue(QStringLiteral("Recife"));
    // A saved row returns the dataset to browsing, and the table then holds exactly the name
    // typed.
    if (salvo) {
        c->Post();
        QCOMPARE(c->State(), EstadoDataSet::Navegacao);
        QCOMPARE(m->valor(loja, QStringLiteral("SELECT NOME FROM cliente")).toString(), nome);
    } else {
        // A refused save throws Abortar and leaves the dataset in insert mode with the typed
        // values kept, so the user can correct them.
        QVERIFY_THROWS_EXCEPTION(Abortar, c->Post());
        // Refused: still being inserted, with what the user typed, and nothing in the database.
        QCOMPARE(c->State(), EstadoDataSet::Insercao);
        QCOMPARE(c->FieldByName(QStringLiteral("NOME")).asString(), nome);
        QCOMPARE(c->FieldByName(QStringLiteral("CIDADE")).asString(), QStringLiteral("Recife"));
        QCOMPARE(m->valor(loja, QStringLiteral("SELECT COUNT(*) FROM cliente")).toInt(), 0);
    }
    // Exactly one message is expected when a text is given, filed as an error, and none otherwise.
    QCOMPARE(m->msgs.textos(QStringLiteral("erro")), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
    QCOMPARE(m->msgs.mensagens.size(), mensagem.isEmpty() ? 0 : 1);
}

// ------------------------------------------------------------------ attendances

void TstRegras::novoAtendimento_data()
{
    lojas();
    QTest::addColumn<QString>("modo");
    QTest::addColumn<bool>("herdaGUIDs");
    // An attendance inherits the current client's GUID and gets its own, except on Firebird under
    // synchronisation, where both stay null.
    QTest::newRow("firebird") << kFb << QString() << true;
    QTest::newRow("firebird, imp3") << kFb << QStringLiteral("imp3") << true;
    QTest::newRow("firebird, sinc") << kFb << QStringLiteral("sinc") << false;
    QTest::newRow("sqlite") << kSq << QString() << true;
    QTest::newRow("sqlite, sinc") << kSq << QStringLiteral("sinc") << true;
}

void TstRegras::novoAtendimento()
{
    QFETCH(QString, loja);
    QFETCH(QString, modo);
    QFETCH(bool, herdaGUIDs);
    // The client is saved before the writer changes, so its GUID always comes from ordinary use
    // and is there to be inherited.
    const QVariant idCliente = m->clienteSalvo(loja, QStringLiteral("Ana"));
    const QString guidCliente = m->ds(loja, QStringLiteral("tbCliente"))->FieldByName(QStringLiteral("GUID_CLIENTE")).asString();
    VERIFICAR_GUID(guidCliente);
    // The mode applies only from here on: to the attendance's insert defaults.
    gravarComo(modo);

    DataSet* a = m->ds(loja, QStringLiteral("tbContato"));
    a->Insert();
    QCOMPARE(a->FieldByName(QStringLiteral("DATACONTATO")).asDate(), QDate::currentDate());
    const QTime inicio = a->FieldByName(QStringLiteral("HORACONTATO")).asTime();
    QVERIFY(inicio.isValid());
    // The end time default is derived from the start time with 60 passed to HoraFinalPadrao, so
    // both come from the same instant.
    QCOMPARE(a->FieldByName(QStringLiteral("HORAFINAL")).asTime(), HoraFinalPadrao(inicio, 60));
    QCOMPARE(a->FieldByName(QStringLiteral("SITUACAO")).asString(), QStringLiteral("Aguardando"));
    for (const char* zero : {"VALORTOTAL2", "NUMPARCELAS", "PARCELASPAGAS"}) {
        QVERIFY2(!a->FieldByName(QLatin1String(zero)).isNull(), zero);
        QCOMPARE(a->FieldByName(QLatin1String(zero)).asFloat(), 0.0);
    }
    // guidCliente was read from the current client row, so a match shows the attendance copied it
    // from there.
    if (herdaGUIDs) {
        QCOMPARE(a->FieldByName(QStringLiteral("GUID_CLIENTE")).asString(), guidCliente);
        VERIFICAR_GUID(a->FieldByName(QStringLiteral("GUID_CONTATO")).value());
    } else {
        QVERIFY(a->FieldByName(QStringLiteral("GUID_CLIENTE")).isNull());
        QVERIFY(a->FieldByName(QStringLiteral("GUID_CONTATO")).isNull());
    }
    // On Firebird the key is the GEN_CONTATO_ID value drawn by this Insert.
    if (loja == kFb) {
        QCOMPARE(a->FieldByName(QStringLiteral("ID")).asInt64(),
                 m->valor(loja, QStringLiteral("SELECT GEN_ID(GEN_CONTATO_ID, 0) FROM RDB$DATABASE")).toLongLong());
        QCOMPARE(a->FieldByName(QStringLiteral("TIPOCONTATO")).asString(), QStringLiteral("Telefone"));
        QCOMPARE(a->FieldByName(QStringLiteral("AGENDADO")).asString(), QStringLiteral("False"));
        QCOMPARE(a->FieldByName(QStringLiteral("PRAZO_PARCELAS")).asString(), QStringLiteral("à vista"));
        QCOMPARE(a->FieldByName(QStringLiteral("IDXSATISF")).value().toInt(), 0);
        QVERIFY(!a->FieldByName(QStringLiteral("NOTA")).isNull());
    } else {
        // SQLite fills IDCLIENTE at insert time with the current client's key.
        QCOMPARE(a->FieldByName(QStringLiteral("IDCLIENTE")).value().toLongLong(), idCliente.toLongLong());
        QCOMPARE(a->FieldByName(QStringLiteral("MOTIVOCONTATO")).asString(), QStringLiteral("Agendamento"));
    }
}

void TstRegras::horariosDoAtendimento_data()
{
    lojas();
    QTest::newRow("firebird") << kFb;
    QTest::newRow("sqlite") << kSq;
}

void TstRegras::horariosDoAtendimento()
{
    QFETCH(QString, loja);
    const QVariant idCliente = m->clienteSalvo(loja, QStringLiteral("Ana"));
    DataSet* a = m->ds(loja, QStringLiteral("tbContato"));
    a->Insert();
    // The times carry seconds on purpose: the derived columns below keep only hours and minutes.
    a->FieldByName(QStringLiteral("DATACONTATO")).setValue(QDate(2024, 3, 9));
    a->FieldByName(QStringLiteral("HORACONTATO")).setValue(QTime(14, 30, 45));
    a->FieldByName(QStringLiteral("HORAFINAL")).setValue(QTime(15, 10, 59));
    // Values the save rules fill in.
    for (const char* c : {"OBSERVACAO", "NOTA", "AGENDADO", "NUMPARCELAS", "NOME", "IDCLIENTE"})
        a->FieldByName(QLatin1String(c)).clear();
    // The text "NULL" in the GUID field must not survive as an identifier; SQLite replaces it when
    // saving.
    a->FieldByName(QStringLiteral("GUID_CONTATO")).setValue(QStringLiteral("NULL"));
    a->Post();

    // The row is read back through the connection, not the dataset, so only what was actually
    // stored is checked.
    QSqlQuery q = m->con(loja).Consultar(QStringLiteral("SELECT DATAFULL, DATAFULLEND, STARTTIME, ENDTIME, NOME, IDCLIENTE, "
                                                        "OBSERVACAO, NOTA, AGENDADO, NUMPARCELAS, GUID_CONTATO FROM contato"));
    QVERIFY(q.next());
    // The two numbers differ by 2 400 000 ms, 40 minutes, the gap between 14:30 and 15:10 with the
    // seconds dropped; the start is 52 200 000 ms, 14h30, above the 9 March number of the
    // installment test.
    QCOMPARE(q.value(0).toLongLong(), Q_INT64_C(1710005400000));
    QCOMPARE(q.value(1).toLongLong(), Q_INT64_C(1710007800000));
    // The driver may return the time columns either as QDateTime or as text, so both forms are
    // turned into QDateTime before comparing.
    auto dataHora = [](const QVariant& v) {
        return v.metaType().id() == QMetaType::QDateTime ? v.toDateTime()
                                                         : QDateTime::fromString(v.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    };
    QCOMPARE(dataHora(q.value(2)), QDateTime(QDate(2024, 3, 9), QTime(14, 30)));
    QCOMPARE(dataHora(q.value(3)), QDateTime(QDate(2024, 3, 9), QTime(15, 10)));
    QCOMPARE(q.value(4).toString(), QStringLiteral("Ana"));
    // Firebird fills the cleared columns on save: empty text, not null, for the notes, "False" for
    // AGENDADO and 0 for NUMPARCELAS.
    if (loja == kFb) {
        QCOMPARE(q.value(5).toLongLong(), idCliente.toLongLong());
        QVERIFY(!q.value(6).isNull() && q.value(6).toString().isEmpty());
        QVERIFY(!q.value(7).isNull() && q.value(7).toString().isEmpty());
        QCOMPARE(q.value(8).toString(), QStringLiteral("False"));
        QCOMPARE(q.value(9).toInt(), 0);
        QVERIFY(!q.value(9).isNull());
    } else {
        // The text "NULL" is no identifier.
        VERIFICAR_GUID(q.value(10));
    }
}

void TstRegras::atendimentoRegravaCliente()
{
    // Only Firebird is checked: saving one of its attendances must stamp the client's UPDATED.
    const QVariant idCliente = m->clienteSalvo(kFb, QStringLiteral("Ana"));
    const Parametros p{{"id", idCliente}};
    DataSet* a = m->fb->tbContato;
    auto salvarAtendimento = [&] {
        // UPDATED is reset to 0 before each save, so a stamp within the bracket can only come from
        // this Post.
        m->fb->zcFirebird->Executar(QStringLiteral("UPDATE cliente SET UPDATED = 0 WHERE ID = :id"), p);
        const qint64 antes = DataHoraNumero();
        a->Post();
        const qint64 depois = DataHoraNumero();
        const qint64 u = m->fb->zcFirebird->ValorUnico(QStringLiteral("SELECT UPDATED FROM cliente WHERE ID = :id"), p).toLongLong();
        return u >= antes && u <= depois;
    };
    a->Insert();
    QVERIFY(salvarAtendimento());
    // The client dataset is left browsing after the first save.
    QCOMPARE(m->fb->tbCliente->State(), EstadoDataSet::Navegacao);
    a->Edit();
    a->FieldByName(QStringLiteral("DESCRICAO")).setValue(QStringLiteral("Revisão"));
    QVERIFY(salvarAtendimento());
    QVERIFY(m->msgs.mensagens.isEmpty());

    // Fault: the stamp used to post the client row with whatever was typed on it. It is written alone now:
    // an unconfirmed client edit stays pending and unstored, and the client's checks do not run again.
    m->fb->zcFirebird->Executar(QStringLiteral("UPDATE cliente SET NOME = :n WHERE ID = :id"), {{"n", "Ana "}, {"id", idCliente}});
    m->fb->tbCliente->Edit();
    m->fb->tbCliente->FieldByName(QStringLiteral("EMAIL")).setValue(QStringLiteral("nao-e-email"));
    QVERIFY(a->Locate(QStringLiteral("DESCRICAO"), QStringLiteral("Revisão")));
    a->Edit();
    a->FieldByName(QStringLiteral("DESCRICAO")).setValue(QStringLiteral("Outra"));
    QVERIFY(salvarAtendimento());
    QVERIFY(m->msgs.mensagens.isEmpty());
    // The client stays in edit mode and its typed EMAIL stays out of the table, while UPDATED is
    // still stamped.
    QCOMPARE(m->fb->tbCliente->State(), EstadoDataSet::Edicao);
    QCOMPARE(m->fb->zcFirebird->ValorUnico(QStringLiteral("SELECT EMAIL FROM cliente WHERE ID = :id"), p).toString(), QString());
}

void TstRegras::nomeDoAtendimentoEDoProprioCliente_data()
{
    lojas();
    QTest::addColumn<QString>("modo");
    QTest::addColumn<bool>("biaAtual");      // false: no client current
    QTest::addColumn<QString>("nomeAntes");  // "-": null
    QTest::addColumn<QString>("dono");       // whose IDCLIENTE the saved row has
    QTest::addColumn<QString>("nome");
    // In every row except the current-client one, Ana owns the saved attendance; the name kept, or
    // Ana's when it was null or empty, is what is stored.
    QTest::newRow("fb sinc, another client current") << kFb << "sinc" << true << "-" << "Ana" << "Ana";
    QTest::newRow("fb imp3, another client current") << kFb << "imp3" << true << "" << "Ana" << "Ana";
    QTest::newRow("fb no client current") << kFb << "" << false << "-" << "Ana" << "Ana";
    QTest::newRow("fb no client current, name kept") << kFb << "" << false << "Ana Maria" << "Ana" << "Ana Maria";
    // Ordinary use with a client current: the attendance becomes that client's, as before.
    QTest::newRow("fb current client takes it") << kFb << "" << true << "-" << "Bia" << "Bia";
    QTest::newRow("sq another client current") << kSq << "" << true << "-" << "Ana" << "Ana";
    QTest::newRow("sq another client current, sinc") << kSq << "sinc" << true << "" << "Ana" << "Ana";
    QTest::newRow("sq no client current") << kSq << "" << false << "-" << "Ana" << "Ana";
}

// Fault: an attendance saved while no client (or another one) was current got a null NOME, or the
// current client's name, and a null NOME then failed the attendance list of every device.
void TstRegras::nomeDoAtendimentoEDoProprioCliente()
{
    QFETCH(QString, loja);
    QFETCH(QString, modo);
    QFETCH(bool, biaAtual);
    QFETCH(QString, nomeAntes);
    QFETCH(QString, dono);
    QFETCH(QString, nome);
    const QVariant ana = m->clienteSalvo(loja, QStringLiteral("Ana"));
    const QVariant bia = m->clienteSalvo(loja, QStringLiteral("Bia"));   // current from here on
    DataSet* a = m->ds(loja, QStringLiteral("tbContato"));
    // Emptying the client list leaves no current client while Ana and Bia both stay in the table.
    if (!biaAtual) {
        // No client current: a client list left empty.
        DataSet* c = m->ds(loja, QStringLiteral("tbCliente"));
        // No saved client can have key -1, so this query opens an empty client list.
        c->setSQL(QStringLiteral("SELECT * FROM cliente WHERE ID = -1"));
        c->Open();
        QVERIFY(c->IsEmpty());
    }
    gravarComo(modo);
    a->Insert();
    a->FieldByName(QStringLiteral("IDCLIENTE")).setValue(ana);
    // "-" stands for null; the imp3 and SQLite sinc rows pass "" to check that an empty name is
    // also replaced.
    a->FieldByName(QStringLiteral("NOME")).setValue(nomeAntes == QLatin1String("-") ? QVariant() : QVariant(nomeAntes));
    // Ana's attendance carries Ana's GUID: the client current elsewhere must not replace it either.
    const QString guidAna = QStringLiteral("0a0a0a0a-1111-2222-3333-444444444444");
    a->FieldByName(QStringLiteral("GUID_CLIENTE")).setValue(guidAna);
    a->Post();
    // Back to the user's options once the save is done; the check below reads the table directly.
    gravarComo(QString());

    QSqlQuery q = m->con(loja).Consultar(QStringLiteral("SELECT IDCLIENTE, NOME, GUID_CLIENTE FROM contato"));
    QVERIFY(q.next());
    // Exactly one attendance row must exist, owned by the expected client; the final next()
    // rejects any second one.
    QCOMPARE(q.value(0).toLongLong(), (dono == QLatin1String("Ana") ? ana : bia).toLongLong());
    QCOMPARE(q.value(1).toString(), nome);
    // The GUID is only checked when Ana keeps the row; when Bia takes it, the GUID set here is not
    // the point.
    if (dono == QLatin1String("Ana"))
        QCOMPARE(q.value(2).toString(), guidAna);
    QVERIFY(!q.next());
}

// ------------------------------------------------------------------ installments

void TstRegras::parcela_data()
{
    lojas();
    QTest::addColumn<QDate>("vencimento");
    QTest::addColumn<qint64>("numero");
    // The Firebird value is the low 32 bits of the SQLite number below, read as signed:
    // 1709953200000 − 398·2³² = 556216192.
    QTest::newRow("firebird, low 32 bits") << kFb << QDate(2024, 3, 9) << Q_INT64_C(556216192);
    // For 28 March, 1711594800000 − 398·2³² = 2197816192 is above 2³¹, so it reads as 2197816192 −
    // 2³² = −2097151104.
    QTest::newRow("firebird, bit 31 set reads negative") << kFb << QDate(2024, 3, 28) << Q_INT64_C(-2097151104);
    QTest::newRow("sqlite, whole number") << kSq << QDate(2024, 3, 9) << Q_INT64_C(1709953200000);
    QTest::newRow("sqlite, 2024-03-28") << kSq << QDate(2024, 3, 28) << Q_INT64_C(1711594800000);
}

void TstRegras::parcela()
{
    QFETCH(QString, loja);
    QFETCH(QDate, vencimento);
    QFETCH(qint64, numero);
    const QVariant idCliente = m->clienteSalvo(loja, QStringLiteral("Ana"));
    const QString guidCliente = m->ds(loja, QStringLiteral("tbCliente"))->FieldByName(QStringLiteral("GUID_CLIENTE")).asString();
    const QVariant idAtendimento = m->atendimentoSalvo(loja);
    const QString guidAtendimento = m->ds(loja, QStringLiteral("tbContato"))->FieldByName(QStringLiteral("GUID_CONTATO")).asString();

    // The installments are added under the attendance that atendimentoSalvo left current, and take
    // their keys and GUIDs from it.
    DataSet* p = m->ds(loja, QStringLiteral("tbCobranca"));
    for (int n = 1; n <= 2; ++n) {
        // Append numbers the rows in order: the first installment gets 1 and the second 2.
        p->Append();
        QCOMPARE(p->FieldByName(QStringLiteral("NUMPARCELA")).asString(), QString::number(n));
        QCOMPARE(p->FieldByName(QStringLiteral("IDCLIENTE")).value().toLongLong(), idCliente.toLongLong());
        QCOMPARE(p->FieldByName(QStringLiteral("IDCONTATO")).value().toLongLong(), idAtendimento.toLongLong());
        QCOMPARE(p->FieldByName(QStringLiteral("GUID_CLIENTE")).asString(), guidCliente);
        QCOMPARE(p->FieldByName(QStringLiteral("GUID_CONTATO")).asString(), guidAtendimento);
        VERIFICAR_GUID(p->FieldByName(QStringLiteral("GUID_COBRANCA")).value());
        QVERIFY(!p->FieldByName(QStringLiteral("VALORPAGO")).isNull());
        QCOMPARE(p->FieldByName(QStringLiteral("VALOR")).asFloat(), 0.0);
        if (loja == kFb)
            QVERIFY(!p->FieldByName(QStringLiteral("ATENDENTE")).isNull());
        else
            QCOMPARE(p->FieldByName(QStringLiteral("SITUACAO")).asString(), QStringLiteral("pendente"));
        // Both installments share one due date, so MIN below returns the number derived from that
        // date.
        p->FieldByName(QStringLiteral("DATAVENCTO")).setValue(vencimento);
        p->Post();
    }
    // DATAFULLVENC is derived when saving, from DATAVENCTO.
    const QVariant v = m->valor(loja, QStringLiteral("SELECT MIN(DATAFULLVENC) FROM cobranca"));
    QCOMPARE(v.toLongLong(), numero);
    // Each installment gets its own GUID, so two rows give two distinct values.
    QCOMPARE(m->valor(loja, QStringLiteral("SELECT COUNT(DISTINCT GUID_COBRANCA) FROM cobranca")).toInt(), 2);
}

// ------------------------------------------------------------------ keys and other datasets

void TstRegras::chavesDosGeradores_data()
{
    QTest::addColumn<QString>("dataset");
    QTest::addColumn<QString>("gerador");
    // tbContato and tbContato2 draw from the same generator; the other datasets each have their
    // own.
    const char* pares[][2] = {
        {"tbCliente", "GEN_CLIENTE_ID"},   {"tbContato", "GEN_CONTATO_ID"},    {"tbContato2", "GEN_CONTATO_ID"},
        {"tbCobranca", "GEN_COBRANCA_ID"}, {"tbContatoItem", "GEN_CONTATOITEM_ID"}, {"tbItem", "GEN_ITEM_ID"},
        {"tbCateg", "GEN_CATCLI_ID"},      {"tbAtendente", "GEN_TIPOATEND_ID"}, {"tbTipoAnexo", "GEN_TIPOANEXO_ID"},
        {"tbAnexo", "GEN_ANEXO_ID"},       {"tbContrato", "GEN_CONTRATO_ID"},  {"tbClausula", "GEN_CLAUSULA_ID"},
        {"tbMensagem", "GEN_MENSAGEM_ID"}, {"tbPerfil", "GEN_PERFIL_ID"},
    };
    for (const auto& p : pares)
        QTest::newRow(p[0]) << QString::fromLatin1(p[0]) << QString::fromLatin1(p[1]);
}

void TstRegras::chavesDosGeradores()
{
    QFETCH(QString, dataset);
    QFETCH(QString, gerador);
    // Advance the generator so a key taken from another one would differ.
    m->fb->zcFirebird->ValorUnico(QStringLiteral("SELECT GEN_ID(%1, 500) FROM RDB$DATABASE").arg(gerador));
    DataSet* d = m->ds(kFb, dataset);
    QVERIFY(d);
    d->Insert();
    // GEN_ID with step 0 reads the generator without moving it, so this is the value Insert drew.
    const qint64 atual = m->valor(kFb, QStringLiteral("SELECT GEN_ID(%1, 0) FROM RDB$DATABASE").arg(gerador)).toLongLong();
    // The jump of 500 made before Insert keeps the key above 500; a key drawn from an untouched
    // generator would be smaller.
    QVERIFY(atual > 500);
    QCOMPARE(d->FieldByName(QStringLiteral("ID")).asInt64(), atual);
    d->Cancel();
}

void TstRegras::geradorAusenteAbandonaLinha()
{
    // With the generator dropped, the key for a new group cannot be drawn.
    m->fb->zcFirebird->Executar(QStringLiteral("DROP GENERATOR GEN_CATCLI_ID"));
    DataSet* g = m->fb->tbCateg;
    const int antes = g->RecordCount();
    // Insert throws ErroBanco and abandons the new row: the dataset is back to browsing with the
    // same record count.
    QVERIFY_THROWS_EXCEPTION(ErroBanco, g->Insert());
    QCOMPARE(g->State(), EstadoDataSet::Navegacao);
    QCOMPARE(g->RecordCount(), antes);
}

void TstRegras::listaDeAtendimentos()
{
    // tbContato2 writes to the same contato table as tbContato, but with its own insert and save
    // rules.
    DataSet* l = m->ds(kFb, QStringLiteral("tbContato2"));
    l->Insert();
    for (const char* zero : {"VALORTOTAL2", "NUMPARCELAS", "PARCELASPAGAS"})
        QVERIFY2(!l->FieldByName(QLatin1String(zero)).isNull() && l->FieldByName(QLatin1String(zero)).asFloat() == 0.0, zero);
    // Unlike tbContato, which defaults to "Aguardando", this list leaves SITUACAO null.
    QVERIFY(l->FieldByName(QStringLiteral("SITUACAO")).isNull());
    const qint64 antes = DataHoraNumero();
    l->Post();
    // Saving still stamps UPDATED on the attendance itself.
    const qint64 u = m->valor(kFb, QStringLiteral("SELECT UPDATED FROM contato")).toLongLong();
    QVERIFY(u >= antes && u <= DataHoraNumero());
    // No client is re-saved for this list.
    QCOMPARE(m->valor(kFb, QStringLiteral("SELECT COUNT(*) FROM cliente")).toInt(), 0);
}

void TstRegras::novaTarefa_data()
{
    lojas();
    QTest::addColumn<QString>("chk");
    QTest::newRow("firebird") << kFb << "False";
    QTest::newRow("sqlite") << kSq << "0";
}

void TstRegras::novaTarefa()
{
    QFETCH(QString, loja);
    QFETCH(QString, chk);
    DataSet* t = m->ds(loja, QStringLiteral("tbTodo"));
    t->Insert();
    // The key is only given when the task is saved, on both stores.
    QVERIFY(t->FieldByName(QStringLiteral("ID")).isNull());
    QCOMPARE(t->FieldByName(QStringLiteral("DATA")).asDate(), QDate::currentDate());
    t->FieldByName(QStringLiteral("DESCRICAO")).setValue(QStringLiteral("Pagar conta"));
    t->Post();
    QVERIFY(!t->FieldByName(QStringLiteral("ID")).isNull());
    // A new task is stored as not done, as "False" on Firebird and as 0 on SQLite.
    QCOMPARE(m->valor(loja, QStringLiteral("SELECT CHK FROM todo")).toString(), chk);
}

void TstRegras::cadastrosSimples_data()
{
    lojas();
    QTest::addColumn<QString>("dataset");
    QTest::addColumn<QString>("tabela");
    QTest::addColumn<QString>("coluna");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("mensagem");   // empty: saved
    const QString item = QStringLiteral("Item EM BRANCO. Favor corrigir.\rOperação cancelada!");
    const QString grupo = QStringLiteral("Grupo EM BRANCO. Favor corrigir.\rOperação cancelada!");
    const QString atendente = QStringLiteral("Nome do Atendente EM BRANCO. Favor corrigir.\rOperação cancelada!");
    // The refusals are the same on both stores and are generated for each; the Firebird-only rows
    // follow.
    for (const QString& loja : {kFb, kSq}) {
        const QByteArray l = loja.toLatin1();
        QTest::addRow("%s item empty", l.constData()) << loja << "tbItem" << "item" << "DESCRICAO" << "" << item;
        QTest::addRow("%s group empty", l.constData()) << loja << "tbCateg" << "catcli" << "GRUPO" << "" << grupo;
        QTest::addRow("%s attendant empty", l.constData()) << loja << "tbAtendente" << "atendente" << "ATENDENTE" << "" << atendente;
        // Only an empty value is refused: a group made of blanks is saved.
        QTest::addRow("%s group of blanks", l.constData()) << loja << "tbCateg" << "catcli" << "GRUPO" << "  " << "";
    }
    QTest::newRow("firebird item") << kFb << "tbItem" << "item" << "DESCRICAO" << "Corte" << "";
    QTest::newRow("firebird attendant of blanks") << kFb << "tbAtendente" << "atendente" << "ATENDENTE" << " " << "";
}

void TstRegras::cadastrosSimples()
{
    QFETCH(QString, loja);
    QFETCH(QString, dataset);
    QFETCH(QString, tabela);
    QFETCH(QString, coluna);
    QFETCH(QString, valor);
    QFETCH(QString, mensagem);
    DataSet* d = m->ds(loja, dataset);
    d->Insert();
    d->FieldByName(coluna).setValue(valor);
    const QString contar = QStringLiteral("SELECT COUNT(*) FROM %1").arg(tabela);
    // Saved rows leave exactly one row in the table and no message; refused ones leave none and
    // exactly one error text.
    if (mensagem.isEmpty()) {
        d->Post();
        QCOMPARE(m->valor(loja, contar).toInt(), 1);
        QVERIFY(m->msgs.mensagens.isEmpty());
    } else {
        QVERIFY_THROWS_EXCEPTION(Abortar, d->Post());
        QCOMPARE(d->State(), EstadoDataSet::Insercao);
        QCOMPARE(m->valor(loja, contar).toInt(), 0);
        QCOMPARE(m->msgs.textos(QStringLiteral("erro")), QStringList{mensagem});
    }
}

void TstRegras::notasDaAgenda_data()
{
    lojas();
    QTest::addColumn<QString>("motivo");
    QTest::addColumn<QString>("descricao");
    QTest::addColumn<QString>("notas");
    // The calendar's NOTES joins the attendance kind and its description with "\r".
    QTest::newRow("firebird") << kFb << "Visita" << "Corte de cabelo" << "Visita\rCorte de cabelo";
    QTest::newRow("sqlite, kind in upper case") << kSq << "Visita técnica" << "Revisão" << "VISITA TÉCNICA\rRevisão";
    // SQLite puts the kind in upper case and caps NOTES at 200 characters: "VENDA\r" takes 6,
    // leaving 194 of the 250 x's.
    QTest::newRow("sqlite, at most 200") << kSq << "Venda" << QString(250, QLatin1Char('x'))
                                         << QStringLiteral("VENDA\r") + QString(194, QLatin1Char('x'));
}

void TstRegras::notasDaAgenda()
{
    QFETCH(QString, loja);
    QFETCH(QString, motivo);
    QFETCH(QString, descricao);
    QFETCH(QString, notas);
    const Parametros p{{"m", motivo}, {"d", descricao}};
    // Firebird needs the key drawn from the generator in the INSERT itself; SQLite assigns it
    // without one.
    if (loja == kFb)
        m->con(loja).Executar(QStringLiteral("INSERT INTO contato (ID, MOTIVOCONTATO, DESCRICAO) VALUES (GEN_ID(GEN_CONTATO_ID, 1), :m, :d)"), p);
    else
        m->con(loja).Executar(QStringLiteral("INSERT INTO contato (MOTIVOCONTATO, DESCRICAO) VALUES (:m, :d)"), p);
    // The calendar query is reopened over the whole table, so NOTES is derived from the row
    // written just above.
    DataSet* cal = m->modulo(loja).dataset(QStringLiteral("qryCalendario"));
    cal->setSQL(QStringLiteral("SELECT * FROM contato"));
    cal->Open();
    QCOMPARE(cal->FieldByName(QStringLiteral("NOTES")).asString(), notas);
}

// Builds the test program without a GUI application object.
QTEST_GUILESS_MAIN(TstRegras)
#include "tst_regras.moc"
