// Conversion between the 3.x layout (clientes.sdb) and the Firebird store, on real files: the column rules of
// the import, duplication on a second import, all-or-nothing on a failure or a cancel (also with the erase
// before it), the export's rules, and an export followed by an import that keeps every global identifier.
#include "LojasTeste.h"
#include "Verificacoes.h"
#include "common/FuncoesData.h"
#include "common/Progresso.h"
#include "agenda/Atendimentos.h"
#include "clients/Cadastro.h"
#include "data/Conversao3x.h"
#include "data/TdmCliente.h"
#include "data/RegrasComuns.h"
#include "sync/TransferenciaFtp.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

namespace {

// Fixed GUIDs for the client (kG1), the attendance (kG2) and the installment (kG3) of arquivo3x,
// so tests can find these rows again after a conversion.
const QString kG1 = QStringLiteral("11111111-1111-4111-8111-111111111111");
const QString kG2 = QStringLiteral("22222222-2222-4222-8222-222222222222");
const QString kG3 = QStringLiteral("33333333-3333-4333-8333-333333333333");

// Inserts a row with the given columns (constant names of this file) and returns its key.
QVariant inserir(Conexao& c, const QString& tabela, const QVariantMap& valores)
{
    // Column names and ":name" placeholders both come from the map keys; QVariantMap walks its
    // keys in sorted order, so the two lists and the parameters line up.
    QStringList cols, marcas;
    Parametros p;
    for (auto it = valores.begin(); it != valores.end(); ++it) {
        cols << it.key();
        marcas << QLatin1Char(':') + it.key();
        p.append({it.key(), it.value()});
    }
    QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(tabela, cols.join(QLatin1Char(',')), marcas.join(QLatin1Char(',')));
    // Firebird returns the new key as a row through RETURNING ID, and a query that yields no row
    // gives a null QVariant; SQLite reports the key through lastInsertId.
    if (c.motor() == Motor::Firebird) {
        sql += QStringLiteral(" RETURNING ID");
        QSqlQuery q = c.Consultar(sql, p);
        return q.next() ? q.value(0) : QVariant();
    }
    QSqlQuery q = c.Consultar(sql, p);
    return q.lastInsertId();
}

// A value as the comparisons read it: null apart from the empty text, amounts with two decimals, dates ISO.
QString texto(const QVariant& v)
{
    // A null comes out as "<nulo>", so a null column and an empty text never compare equal.
    if (v.isNull())
        return QStringLiteral("<nulo>");
    switch (v.metaType().id()) {
    // Doubles always get two decimals, so 50 and 50.0 both read "50.00".
    case QMetaType::Double: return QString::number(v.toDouble(), 'f', 2);
    case QMetaType::QDate: return v.toDate().toString(Qt::ISODate);
    case QMetaType::QTime: return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::QDateTime: return v.toDateTime().toString(Qt::ISODate);
    default: return v.toString();
    }
}

// Every row of a query, one text line per row, sorted: what two states of a store are compared by.
QStringList linhas(Conexao& c, const QString& sql, const Parametros& p = {})
{
    // Each row becomes its columns joined by "|", rendered by texto.
    QStringList r;
    QSqlQuery q = c.Consultar(sql, p);
    while (q.next()) {
        QStringList campos;
        for (int i = 0; i < q.record().count(); ++i)
            campos << texto(q.value(i));
        r << campos.join(QLatin1Char('|'));
    }
    // Sorting makes the comparison independent of the order in which the server returns the rows.
    r.sort();
    return r;
}

QStringList conteudoFirebird(Conexao& fb)
{
    QStringList r;
    // Each of the seven tables is preceded by a "TABLE:" line, so rows of different tables can't
    // be confused when two snapshots are compared.
    for (const char* t : {"CLIENTE", "CONTATO", "COBRANCA", "CATCLI", "ATENDENTE", "ITEM", "TODO"})
        r << QLatin1String(t) + QLatin1Char(':') << linhas(fb, QStringLiteral("SELECT * FROM %1").arg(QLatin1String(t)));
    return r;
}

qint64 contar(Conexao& c, const char* tabela)
{
    // Returns the row count of one table, read as a 64-bit integer.
    return c.ValorUnico(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(tabela))).toLongLong();
}

qint64 gerador(Conexao& fb, const char* nome)
{
    // GEN_ID with an increment of 0 reads the generator's current value without moving it.
    return fb.ValorUnico(QStringLiteral("SELECT GEN_ID(%1, 0) FROM RDB$DATABASE").arg(QLatin1String(nome))).toLongLong();
}

// Cancels as the user would, confirmed, when the progress reaches `posicao`.
class ProgressoCancelado : public Progresso {
public:
    // The constructor installs this object through DefinirProgresso and keeps the object it
    // replaced; the destructor puts that one back, so the override lasts exactly as long as this
    // object.
    explicit ProgressoCancelado(int posicao) : m_posicao(posicao), m_anterior(DefinirProgresso(this)) {}
    ~ProgressoCancelado() override { DefinirProgresso(m_anterior); }
    // The title, maximum and cancel flag are recorded so the test can check how the conversion
    // opened its progress.
    void mostrar(const QString& t, const QString&, int maximo, bool cancelar) override
    {
        titulo = t;
        this->maximo = maximo;
        permiteCancelar = cancelar;
        aberto = true;
    }
    void atualizar(int posicao) override
    {
        // Only the configured position cancels; the tests pass -1 when no cancel is wanted. The
        // object is marked closed before Abort, as a confirmed cancel would close it.
        if (posicao == m_posicao) {
            aberto = false;
            Abort();
        }
    }
    // fechar only marks the progress closed, so a test can check that no dialog was left open.
    void fechar() override { aberto = false; }
    QString titulo;
    int maximo = 0;
    bool permiteCancelar = false, aberto = false;

private:
    int m_posicao;
    Progresso* m_anterior;
};

} // namespace

class TstConversao : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void regrasDaImportacao_data();
    void regrasDaImportacao();
    void importarDuasVezesDuplica();
    void falhaNaoImportaNada_data();
    void falhaNaoImportaNada();
    void perguntasDaConversao_data();
    void perguntasDaConversao();
    void apagarLevaTudoDoCliente_data();
    void apagarLevaTudoDoCliente();
    void regrasDaExportacao();
    void exportacaoSemGuidNaoExportaNada();
    void exportarEImportarMantemGuids();
    void depoisDaImportacaoAsTelasGravamComoSempre();

private:
    // fb() and sq() reach the Firebird and the SQLite connections of the stores in m.
    Conexao& fb() { return *m->fb->zcFirebird; }
    Conexao& sq() { return *m->sq->zcSQLite; }
    // One 3.x client with an attendance and an installment; `alterar` replaces columns of one of them.
    void arquivo3x(const QString& tabela = {}, const QVariantMap& alterar = {});
    // Two clients; the second one's installment says "falha" in REFERENTE.
    void arquivo3xComDoisClientes(const QString& nomeSegundo = QStringLiteral("Bruno Lima"));
    // Firebird rows the failed imports must leave as they were.
    void dadosExistentes();

    // m is created again in init and destroyed in cleanup, so every test starts from fresh
    // Firebird and SQLite stores.
    std::unique_ptr<Lojas> m;
};

void TstConversao::init()
{
    m = std::make_unique<Lojas>();
    // Both stores must have opened; the recorded messages go to VERIFICAR_INICIO.
    VERIFICAR_INICIO(m->okFb && m->okSq, m->msgs);
}

void TstConversao::cleanup()
{
    m.reset();
}

void TstConversao::arquivo3x(const QString& tabela, const QVariantMap& alterar)
{
    // com merges the changes only into the table whose name equals tabela; a changed key replaces
    // the default, and a null QVariant stores a null in that column.
    auto com = [&](const char* t, QVariantMap v) {
        if (tabela == QLatin1String(t))
            for (auto it = alterar.begin(); it != alterar.end(); ++it)
                v.insert(it.key(), it.value());
        return v;
    };
    // The client has ID_SERVER 7 and ALTERADO 1; the import tests below expect the new client's
    // ID_SERVER to be 1 while the attendance and the installment keep 7.
    const QVariant idCli = inserir(sq(), QStringLiteral("cliente"), com("cliente", {
        {"NOME", "Ana Souza"}, {"GUID_CLIENTE", kG1}, {"SITUACAO", "Efetivo"}, {"ID_SERVER", 7}, {"ATENDENTE", "Rita"},
        {"ALTERADO", 1}, {"CELULAR", "11 98888-0000"}, {"CODIGO", "15"}}));
    const QVariant idCt = inserir(sq(), QStringLiteral("contato"), com("contato", {
        {"IDCLIENTE", idCli}, {"DATACONTATO", "2024-03-10"}, {"HORACONTATO", "09:30:00"}, {"HORAFINAL", "10:30:00"},
        {"DESCRICAO", "Corte"}, {"NOME", "Ana Souza"}, {"VALORTOTAL2", 100.0}, {"NUMPARCELAS", 2},
        {"PRAZO_PARCELAS", "quinzenal"}, {"GUID_CLIENTE", kG1}, {"GUID_CONTATO", kG2}, {"ID_SERVER", 7}, {"ATENDENTE", "Rita"},
        {"ALTERADO", 0}}));
    // DATARECBTO 1899-12-30 is how an unpaid installment is stored in the 3.x file.
    inserir(sq(), QStringLiteral("cobranca"), com("cobranca", {
        {"IDCLIENTE", idCli}, {"IDCONTATO", idCt}, {"GUID_CLIENTE", kG1}, {"GUID_CONTATO", kG2}, {"GUID_COBRANCA", kG3},
        {"DATAVENCTO", "2024-04-10"}, {"VALOR", 50.0}, {"VALORPAGO", 0.0}, {"SITUACAO", "pendente"}, {"NUMPARCELA", "1"},
        {"ID_SERVER", 7}, {"REFERENTE", "Corte"}, {"FORMAPAGTO", "Dinheiro"}, {"DATARECBTO", "1899-12-30"}}));
}

void TstConversao::arquivo3xComDoisClientes(const QString& nomeSegundo)
{
    // Builds on the single-client file, so the first client is still Ana with kG1 and the new
    // client is the second row of cliente.
    arquivo3x();
    const QString guidCli = GerarGUID(), guidCt = GerarGUID();
    const QVariant idCli = inserir(sq(), QStringLiteral("cliente"), {{"NOME", nomeSegundo}, {"GUID_CLIENTE", guidCli}});
    const QVariant idCt = inserir(sq(), QStringLiteral("contato"), {
        {"IDCLIENTE", idCli}, {"DATACONTATO", "2024-05-02"}, {"HORACONTATO", "14:00:00"}, {"HORAFINAL", "15:00:00"},
        {"DESCRICAO", "Avaliação"}, {"VALORTOTAL2", 10.0}, {"NUMPARCELAS", 1}, {"PRAZO_PARCELAS", "à vista"},
        {"ID_SERVER", 3}, {"GUID_CLIENTE", guidCli}, {"GUID_CONTATO", guidCt}});
    // REFERENTE "falha" is what the test trigger in falhaNaoImportaNada rejects, so only this
    // installment can fail.
    inserir(sq(), QStringLiteral("cobranca"), {
        {"IDCLIENTE", idCli}, {"IDCONTATO", idCt}, {"GUID_CLIENTE", guidCli}, {"GUID_CONTATO", guidCt},
        {"GUID_COBRANCA", GerarGUID()}, {"DATAVENCTO", "2024-06-02"}, {"VALOR", 10.0}, {"VALORPAGO", 0.0},
        {"SITUACAO", "pendente"}, {"REFERENTE", "falha"}, {"NUMPARCELA", "1"}, {"FORMAPAGTO", "PIX"},
        {"DATARECBTO", "1899-12-30"}});
    // One group, one attendant, one item and one task, which the import counts report as 1 each.
    inserir(sq(), QStringLiteral("catcli"), {{"GRUPO", "Salão"}});
    inserir(sq(), QStringLiteral("atendente"), {{"ATENDENTE", "Rita"}});
    inserir(sq(), QStringLiteral("item"), {{"DESCRICAO", "Escova"}, {"VALOR", 30.0}});
    inserir(sq(), QStringLiteral("todo"), {{"TIPO", "Ligar"}, {"DESCRICAO", "Ligar para Ana"}, {"DATA", "2024-03-11"}});
}

void TstConversao::dadosExistentes()
{
    // chave advances a generator by one and uses the new value as the key, so the generators
    // already cover these rows as they would for rows saved by the program.
    auto chave = [&](const char* g) { return fb().ValorUnico(QStringLiteral("SELECT GEN_ID(%1, 1) FROM RDB$DATABASE").arg(QLatin1String(g))); };
    // These rows are the state that a failed import must leave unchanged and that an erase must
    // remove.
    const QVariant id = inserir(fb(), QStringLiteral("CLIENTE"), {{"ID", chave("GEN_CLIENTE_ID")}, {"NOME", "Cliente Existente"},
                                                                  {"GUID_CLIENTE", GerarGUID()}});
    const QVariant ct = inserir(fb(), QStringLiteral("CONTATO"), {{"ID", chave("GEN_CONTATO_ID")}, {"IDCLIENTE", id}, {"DESCRICAO", "Visita"}});
    inserir(fb(), QStringLiteral("COBRANCA"), {{"ID", chave("GEN_COBRANCA_ID")}, {"IDCLIENTE", id}, {"IDCONTATO", ct}, {"VALOR", 20.0}});
    inserir(fb(), QStringLiteral("ITEM"), {{"ID", chave("GEN_ITEM_ID")}, {"DESCRICAO", "Item antigo"}});
}

void TstConversao::regrasDaImportacao_data()
{
    // origem names the 3.x table whose row is changed, alterar holds the changes, consulta reads
    // one Firebird value, and esperado is that value as texto renders it.
    QTest::addColumn<QString>("origem");
    QTest::addColumn<QVariantMap>("alterar");
    QTest::addColumn<QString>("consulta");
    QTest::addColumn<QString>("esperado");

    const QString cli = QStringLiteral("SELECT %1 FROM CLIENTE");
    const QString ct = QStringLiteral("SELECT %1 FROM CONTATO");
    const QString cb = QStringLiteral("SELECT %1 FROM COBRANCA");
    // One blank is removed at each end: " Ana Souza " becomes "Ana Souza", while "Ana  " keeps one
    // trailing blank as "Ana ".
    QTest::newRow("um branco em cada ponta do nome sai") << "cliente" << QVariantMap{{"NOME", " Ana Souza "}} << cli.arg("NOME") << "Ana Souza";
    QTest::newRow("dois brancos no fim: fica um") << "cliente" << QVariantMap{{"NOME", "Ana  "}} << cli.arg("NOME") << "Ana ";
    QTest::newRow("nome sem acentos derivado") << "cliente" << QVariantMap{{"NOME", "João Conceição"}} << cli.arg("NOMESEMACENTO") << "Joao Conceicao";
    // The client row gets ID_SERVER 1 even though the file says 7; the attendance and installment
    // rows below keep 7.
    QTest::newRow("cliente vem do aparelho 1") << "cliente" << QVariantMap{} << cli.arg("ID_SERVER") << "1";
    QTest::newRow("GUID do cliente mantido") << "cliente" << QVariantMap{} << cli.arg("GUID_CLIENTE") << kG1;
    QTest::newRow("código do arquivo mantido") << "cliente" << QVariantMap{} << cli.arg("CODIGO") << "15";
    QTest::newRow("atendente nulo do cliente vira vazio") << "cliente" << QVariantMap{{"ATENDENTE", QVariant()}} << cli.arg("ATENDENTE") << "";
    QTest::newRow("alterado nulo do cliente vira 0") << "cliente" << QVariantMap{{"ALTERADO", QVariant()}} << cli.arg("ALTERADO") << "0";
    QTest::newRow("nulo do arquivo continua nulo") << "cliente" << QVariantMap{{"EMAIL", QVariant()}} << cli.arg("EMAIL") << "<nulo>";
    // Preferencial sets VIP, read back as "true", while the 1 in ENVIAREMAIL is read back as
    // "True".
    QTest::newRow("Preferencial é VIP") << "cliente" << QVariantMap{{"SITUACAO", "Preferencial"}} << cli.arg("VIP") << "true";
    QTest::newRow("flag 1 do arquivo vira True") << "cliente" << QVariantMap{{"ENVIAREMAIL", 1}} << cli.arg("ENVIAREMAIL") << "True";
    QTest::newRow("atendimento ligado ao novo cliente")
        << "contato" << QVariantMap{} << ct.arg("(SELECT GUID_CLIENTE FROM CLIENTE k WHERE k.ID = CONTATO.IDCLIENTE)") << kG1;
    QTest::newRow("atendimento mantém ID_SERVER") << "contato" << QVariantMap{} << ct.arg("ID_SERVER") << "7";
    QTest::newRow("atendimento mantém GUID") << "contato" << QVariantMap{} << ct.arg("GUID_CONTATO") << kG2;
    QTest::newRow("prazo preenchido mantido") << "contato" << QVariantMap{} << ct.arg("PRAZO_PARCELAS") << "quinzenal";
    // With a value of 100 and 2 installments, an empty or null term becomes "mensal"; with 0
    // installments or a value of 0 it stays empty.
    QTest::newRow("prazo vazio com valor e parcelas: mensal") << "contato" << QVariantMap{{"PRAZO_PARCELAS", ""}} << ct.arg("PRAZO_PARCELAS") << "mensal";
    QTest::newRow("prazo nulo com valor e parcelas: mensal") << "contato" << QVariantMap{{"PRAZO_PARCELAS", QVariant()}} << ct.arg("PRAZO_PARCELAS") << "mensal";
    QTest::newRow("prazo vazio sem parcelas fica vazio")
        << "contato" << QVariantMap{{"PRAZO_PARCELAS", ""}, {"NUMPARCELAS", 0}} << ct.arg("PRAZO_PARCELAS") << "";
    QTest::newRow("prazo vazio sem valor fica vazio")
        << "contato" << QVariantMap{{"PRAZO_PARCELAS", ""}, {"VALORTOTAL2", 0.0}} << ct.arg("PRAZO_PARCELAS") << "";
    QTest::newRow("atendimento sem nome leva o do cliente")
        << "contato" << QVariantMap{{"NOME", QVariant()}} << ct.arg("NOME") << "Ana Souza";
    QTest::newRow("atendente nulo do atendimento vira vazio") << "contato" << QVariantMap{{"ATENDENTE", QVariant()}} << ct.arg("ATENDENTE") << "";
    QTest::newRow("alterado nulo do atendimento vira 0") << "contato" << QVariantMap{{"ALTERADO", QVariant()}} << ct.arg("ALTERADO") << "0";
    // The expected number comes from the same DataHoraNumero helper, applied to 10/03/2024 at
    // 09:30.
    QTest::newRow("início derivado da data e da hora")
        << "contato" << QVariantMap{} << ct.arg("DATAFULL")
        << QString::number(DataHoraNumero(QDateTime(QDate(2024, 3, 10), QTime(9, 30))));
    QTest::newRow("parcela ligada ao novo atendimento")
        << "cobranca" << QVariantMap{} << cb.arg("(SELECT GUID_CONTATO FROM CONTATO c WHERE c.ID = COBRANCA.IDCONTATO)") << kG2;
    // Only the lowercase "recebida" with VALORPAGO 0 or null takes VALOR, giving "50.00"; an
    // amount of 45 is kept, and "Recebida" is left at "0.00".
    QTest::newRow("recebida com valorpago 0 recebe o valor")
        << "cobranca" << QVariantMap{{"SITUACAO", "recebida"}, {"DATARECBTO", "2024-04-09"}} << cb.arg("VALORPAGO") << "50.00";
    QTest::newRow("recebida com valorpago nulo recebe o valor")
        << "cobranca" << QVariantMap{{"SITUACAO", "recebida"}, {"VALORPAGO", QVariant()}} << cb.arg("VALORPAGO") << "50.00";
    QTest::newRow("recebida com valorpago informado o mantém")
        << "cobranca" << QVariantMap{{"SITUACAO", "recebida"}, {"VALORPAGO", 45.0}} << cb.arg("VALORPAGO") << "45.00";
    QTest::newRow("Recebida em outra caixa não conta")
        << "cobranca" << QVariantMap{{"SITUACAO", "Recebida"}} << cb.arg("VALORPAGO") << "0.00";
    QTest::newRow("pendente mantém valorpago 0") << "cobranca" << QVariantMap{} << cb.arg("VALORPAGO") << "0.00";
    QTest::newRow("vencimento nulo vira 30/12/1899") << "cobranca" << QVariantMap{{"DATAVENCTO", QVariant()}} << cb.arg("DATAVENCTO") << "1899-12-30";
    // The expected value is regras::NumeroVencimento32 of the file's due date, 10/04/2024.
    QTest::newRow("vencimento em número de 32 bits")
        << "cobranca" << QVariantMap{} << cb.arg("DATAFULLVENC") << QString::number(regras::NumeroVencimento32(QDate(2024, 4, 10)));
    QTest::newRow("GUID_CLIENTE nulo da parcela vira vazio") << "cobranca" << QVariantMap{{"GUID_CLIENTE", QVariant()}} << cb.arg("GUID_CLIENTE") << "";
    QTest::newRow("parcela mantém ID_SERVER") << "cobranca" << QVariantMap{} << cb.arg("ID_SERVER") << "7";
}

void TstConversao::regrasDaImportacao()
{
    QFETCH(QString, origem);
    QFETCH(QVariantMap, alterar);
    QFETCH(QString, consulta);
    QFETCH(QString, esperado);
    arquivo3x(origem, alterar);

    ContagemConversao n;
    // false runs the import without erasing first; the file holds one client, one attendance and
    // one installment.
    QCOMPARE(ImportarDados3x(*m->fb, sq(), false, &n), ResultadoConversao::Concluida);
    QCOMPARE(n.clientes, 1);
    QCOMPARE(n.atendimentos, 1);
    QCOMPARE(n.parcelas, 1);
    QCOMPARE(texto(fb().ValorUnico(consulta)), esperado);
    // A name ending with a blank is imported, with the save rule's warning; nothing else is said.
    const QStringList erros = m->msgs.textos(QStringLiteral("erro"));
    // Only the row that keeps a trailing blank expects a message: exactly one error starting with
    // the save rule's warning. Every other row expects no message at all.
    if (esperado.endsWith(QLatin1Char(' ')))
        QVERIFY2(erros.size() == 1 && erros[0].startsWith(QStringLiteral("Espaço EM BRANCO no FINAL")), qPrintable(TodasMensagens(m->msgs)));
    else
        QVERIFY2(m->msgs.mensagens.isEmpty(), qPrintable(TodasMensagens(m->msgs)));
}

void TstConversao::importarDuasVezesDuplica()
{
    // The first SQLite client is used as key 1 by the extra attendance added below.
    arquivo3xComDoisClientes();
    // A second attendance of the first client, older: attendances come newest first.
    inserir(sq(), QStringLiteral("contato"), {{"IDCLIENTE", 1}, {"DATACONTATO", "2023-01-05"}, {"GUID_CONTATO", GerarGUID()}});
    // An attendance and an installment of no client in the file are not imported.
    const QVariant orfao = inserir(sq(), QStringLiteral("contato"), {{"IDCLIENTE", 99}, {"DATACONTATO", "2024-01-01"}});
    // This installment points at the orphan attendance, so it is left out along with it.
    inserir(sq(), QStringLiteral("cobranca"), {{"IDCONTATO", orfao}, {"VALOR", 1.0}});

    ContagemConversao n1, n2;
    // The same file is imported twice without an erase.
    QCOMPARE(ImportarDados3x(*m->fb, sq(), false, &n1), ResultadoConversao::Concluida);
    QCOMPARE(ImportarDados3x(*m->fb, sq(), false, &n2), ResultadoConversao::Concluida);
    // Each run imports the same counts: 2 clients, 3 attendances (the orphan excluded), 2
    // installments and 1 each of group, attendant, item and task.
    for (const ContagemConversao& n : {n1, n2}) {
        QCOMPARE(n.clientes, 2);
        QCOMPARE(n.atendimentos, 3);
        QCOMPARE(n.parcelas, 2);
        QCOMPARE(n.grupos, 1);
        QCOMPARE(n.atendentes, 1);
        QCOMPARE(n.itens, 1);
        QCOMPARE(n.tarefas, 1);
    }
    // Every table holds twice one run's rows: CLIENTE 4 = 2 × 2, CONTATO 6 = 3 × 2, COBRANCA 4 = 2
    // × 2, and 2 in each catalog.
    for (const auto& [tabela, linhas] : {std::pair{"CLIENTE", 4}, std::pair{"CONTATO", 6}, std::pair{"COBRANCA", 4},
                                        std::pair{"CATCLI", 2}, std::pair{"ATENDENTE", 2}, std::pair{"ITEM", 2}, std::pair{"TODO", 2}})
        QCOMPARE(contar(fb(), tabela), qint64(linhas));
    // Each copy has GUIDs of its own: a store holds one row per GUID, so the second copy's rows got new ones and
    // its installments follow its client's.
    QCOMPARE(fb().ValorUnico(QStringLiteral("SELECT COUNT(*) FROM CLIENTE WHERE GUID_CLIENTE = :g"), {{"g", kG1}}).toInt(), 1);
    // Dropping "DISTINCT " turns each query into a plain count; equal counts mean no GUID appears
    // twice in its table.
    for (const char* sql : {"SELECT COUNT(DISTINCT GUID_CLIENTE) FROM CLIENTE", "SELECT COUNT(DISTINCT GUID_CONTATO) FROM CONTATO",
                            "SELECT COUNT(DISTINCT GUID_COBRANCA) FROM COBRANCA"})
        QCOMPARE(fb().ValorUnico(QString::fromLatin1(sql)).toInt(), fb().ValorUnico(QString::fromLatin1(sql).replace("DISTINCT ", "")).toInt());
    // All 4 installments carry the GUID of the client row they are linked to.
    QCOMPARE(fb().ValorUnico(QStringLiteral("SELECT COUNT(*) FROM COBRANCA b JOIN CLIENTE k ON k.ID = b.IDCLIENTE "
                                            "WHERE b.GUID_CLIENTE = k.GUID_CLIENTE")).toInt(), 4);
    // Keys are new in each copy, and each copy's children point at their own parents.
    QCOMPARE(fb().ValorUnico(QStringLiteral("SELECT COUNT(DISTINCT ID) FROM CLIENTE")).toInt(), 4);
    // Each installment's client is also its attendance's client, so no copy points into the other
    // copy.
    QCOMPARE(fb().ValorUnico(QStringLiteral("SELECT COUNT(*) FROM COBRANCA b JOIN CONTATO c ON c.ID = b.IDCONTATO "
                                            "WHERE c.IDCLIENTE = b.IDCLIENTE")).toInt(), 4);
    // The generators end at the highest key, so the imported keys were taken from them.
    QCOMPARE(gerador(fb(), "GEN_CLIENTE_ID"), fb().ValorUnico(QStringLiteral("SELECT MAX(ID) FROM CLIENTE")).toLongLong());
    QCOMPARE(gerador(fb(), "GEN_COBRANCA_ID"), fb().ValorUnico(QStringLiteral("SELECT MAX(ID) FROM COBRANCA")).toLongLong());
    // Newest attendance first: within each copy the newer attendance got the smaller key.
    const QStringList primeiros = linhas(fb(), QStringLiteral(
        "SELECT c.DATACONTATO FROM CONTATO c WHERE c.ID IN (SELECT MIN(ID) FROM CONTATO GROUP BY IDCLIENTE) "
        "AND c.IDCLIENTE IN (SELECT ID FROM CLIENTE WHERE NOME = :n)"), {{QStringLiteral("n"), QStringLiteral("Ana Souza")}});
    QCOMPARE(primeiros, (QStringList{"2024-03-10", "2024-03-10"}));
}

void TstConversao::falhaNaoImportaNada_data()
{
    QTest::addColumn<QString>("falha");
    QTest::addColumn<bool>("apagarAntes");
    QTest::addColumn<QString>("mensagemDaCausa");

    // Each failure runs once without and once with the erase, giving eight rows.
    for (const bool apagar : {false, true}) {
        const char* sufixo = apagar ? " (apagando antes)" : "";
        QTest::addRow("gatilho recusa uma parcela%s", sufixo) << "gatilho" << apagar << "PARCELA_RECUSADA";
        // Cancelling leaves no specific cause message, so the cause text is empty.
        QTest::addRow("cancelado no progresso%s", sufixo) << "cancelar" << apagar << QString();
        QTest::addRow("nome com dois brancos no início%s", sufixo) << "nome" << apagar << "Espaço EM BRANCO no INÍCIO do nome do cliente";
        QTest::addRow("nome longo demais para a coluna%s", sufixo) << "longo" << apagar << "truncation";
    }
}

void TstConversao::falhaNaoImportaNada()
{
    QFETCH(QString, falha);
    QFETCH(bool, apagarAntes);
    QFETCH(QString, mensagemDaCausa);

    // "nome" adds two leading blanks to the second client's name; "longo" makes it 60 characters,
    // which the row name says is too long for the column.
    QString segundo = QStringLiteral("Bruno Lima");
    if (falha == QLatin1String("nome"))
        segundo = QStringLiteral("  Bruno Lima");
    else if (falha == QLatin1String("longo"))
        segundo = QString(60, QLatin1Char('B'));
    arquivo3xComDoisClientes(segundo);
    dadosExistentes();
    if (falha == QLatin1String("gatilho")) {
        // The exception and the trigger make the server reject the insert of the second client's
        // installment, whose REFERENTE is "falha".
        fb().Executar(QStringLiteral("CREATE EXCEPTION PARCELA_RECUSADA 'parcela recusada'"));
        fb().Executar(QStringLiteral("CREATE TRIGGER COBRANCA_TESTE FOR COBRANCA ACTIVE BEFORE INSERT POSITION 5 AS\n"
                                     "BEGIN\n  IF (NEW.REFERENTE = 'falha') THEN EXCEPTION PARCELA_RECUSADA;\nEND"));
    }
    // Held in an optional so it can be destroyed before the second import, which puts back the
    // earlier progress. Position 2 cancels when the second of the two clients is reached; -1 never
    // cancels.
    std::optional<ProgressoCancelado> progresso;
    progresso.emplace(falha == QLatin1String("cancelar") ? 2 : -1);
    // Snapshot of the seven tables, compared in full after the failed import.
    const QStringList antes = conteudoFirebird(fb());
    const qint64 maiorChave = fb().ValorUnico(QStringLiteral("SELECT MAX(ID) FROM CLIENTE")).toLongLong();
    // Setup messages are cleared, so the last message checked below comes from the import.
    m->msgs.limpar();

    // No count pointer is passed, and a failure must end as Desfeita.
    QCOMPARE(ImportarDados3x(*m->fb, sq(), apagarAntes), ResultadoConversao::Desfeita);

    QCOMPARE(conteudoFirebird(fb()), antes);
    QVERIFY(!progresso->aberto);
    // The progress was opened for the clients with a maximum of 2, one step per client, and it
    // allowed cancelling.
    QCOMPARE(progresso->titulo, QStringLiteral("Processando... CLIENTES"));
    QCOMPARE(progresso->maximo, 2);
    QVERIFY(progresso->permiteCancelar);
    const QString nada = apagarAntes ? QStringLiteral("Nenhum dado foi apagado nem importado: o banco de dados ficou como estava.")
                                     : QStringLiteral("Nenhum dado foi importado: o banco de dados ficou como estava.");
    // The final message depends on whether an erase was requested, so it says whether anything was
    // erased.
    QVERIFY2(!m->msgs.mensagens.isEmpty() && m->msgs.mensagens.last().texto.endsWith(nada), qPrintable(TodasMensagens(m->msgs)));
    if (!mensagemDaCausa.isEmpty())
        QVERIFY2(TodasMensagens(m->msgs).contains(mensagemDaCausa), qPrintable(TodasMensagens(m->msgs)));
    // The generators never went back: the next client gets a key of its own.
    QVERIFY(gerador(fb(), "GEN_CLIENTE_ID") >= maiorChave);

    // The same file imports once the cause is gone.
    if (falha == QLatin1String("gatilho"))
        fb().Executar(QStringLiteral("DROP TRIGGER COBRANCA_TESTE"));
    else if (falha != QLatin1String("cancelar"))
        sq().Executar(QStringLiteral("UPDATE cliente SET NOME = 'Bruno Lima' WHERE ID = 2"));
    // Dropping the cancelling progress lets the second import run to the end.
    progresso.reset();
    QCOMPARE(ImportarDados3x(*m->fb, sq(), apagarAntes), ResultadoConversao::Concluida);
    // With the erase, only the file's 2 clients remain; without it, the existing client is kept,
    // for 3. Items: 1 or 2 for the same reason.
    QCOMPARE(contar(fb(), "CLIENTE"), qint64(apagarAntes ? 2 : 3));
    QCOMPARE(contar(fb(), "ITEM"), qint64(apagarAntes ? 1 : 2));
    if (apagarAntes) {
        // After the erase the keys start again at 1.
        QCOMPARE(linhas(fb(), QStringLiteral("SELECT ID FROM CLIENTE")), (QStringList{"1", "2"}));
        // After the erase the generators were restarted: 2 clients leave GEN_CLIENTE_ID at 2 and 1
        // item leaves GEN_ITEM_ID at 1.
        QCOMPARE(gerador(fb(), "GEN_CLIENTE_ID"), qint64(2));
        QCOMPARE(gerador(fb(), "GEN_ITEM_ID"), qint64(1));
    }
}

void TstConversao::perguntasDaConversao_data()
{
    QTest::addColumn<QVector<int>>("respostas");   // erase question (0 = Sim), then import question (1 = yes)
    QTest::addColumn<bool>("resultado");
    QTest::addColumn<QStringList>("nomes");        // Firebird clients afterwards

    // "apaga e desiste da importação" expects no clients, so a confirmed erase happens even when
    // the import is then declined.
    QTest::newRow("apaga e importa") << QVector<int>{0, 1} << true << QStringList{"Ana Souza"};
    QTest::newRow("importa sem apagar") << QVector<int>{1, 1} << true << QStringList{"Ana Souza", "Cliente Existente"};
    QTest::newRow("apaga e desiste da importação") << QVector<int>{0, 0} << false << QStringList{};
    QTest::newRow("não apaga nem importa") << QVector<int>{1, 0} << false << QStringList{"Cliente Existente"};
}

void TstConversao::perguntasDaConversao()
{
    QFETCH(QVector<int>, respostas);
    QFETCH(bool, resultado);
    QFETCH(QStringList, nomes);
    arquivo3x();
    dadosExistentes();
    // The recorded message sink replays these answers to the two questions, in order.
    m->msgs.respostas = respostas;

    // Runs both questions and the conversion, returning whether the import was carried out.
    QCOMPARE(ApagarEConverterDados3x(*m->fb, *m->sq), resultado);

    QCOMPARE(linhas(fb(), QStringLiteral("SELECT NOME FROM CLIENTE")), nomes);
    const QVector<MensagemGravada>& ms = m->msgs.mensagens;
    // Both questions are always asked, whatever the first answer was.
    QVERIFY2(ms.size() == 2, qPrintable(TodasMensagens(m->msgs)));
    QCOMPARE(ms[0].texto, QStringLiteral("Esta opção APAGARÁ TODOS OS DADOS das tabelas!\rClique em Sim para confirmar ou Não para sair.\r\r"
                                         "(ATENÇÃO: Faça backup antes de prosseguir)"));
    QCOMPARE(ms[0].titulo, QStringLiteral("Aviso"));
    QCOMPARE(ms[0].legendas, (QStringList{"&Sim", "&Não"}));
    QCOMPARE(ms[1].texto, QStringLiteral("Confirma a conversão/importação dos dados?"));
    QCOMPARE(ms[1].tipo, QStringLiteral("pergunta"));
    // The SQLite store is left closed.
    if (resultado)
        QVERIFY(!sq().Conectado());
    // When the erase was confirmed, the client generator equals the number of clients left: 1
    // after importing, 0 when the import was declined.
    if (respostas[0] == 0)
        QCOMPARE(gerador(fb(), "GEN_CLIENTE_ID"), qint64(nomes.size()));
}

void TstConversao::regrasDaExportacao()
{
    // Two Firebird clients share a GUID, as a store from before the unique index could hold; a third has its
    // own. Items of clientes.sdb are not touched.
    fb().Executar(QStringLiteral("DROP INDEX UNQ_CLIENTE_GUID"));
    // The 3.x file already has a client "Antigo" and an item. The export replaces the clients, so
    // "Antigo" is not in the result, and keeps the item.
    inserir(sq(), QStringLiteral("cliente"), {{"NOME", "Antigo"}, {"GUID_CLIENTE", GerarGUID()}});
    inserir(sq(), QStringLiteral("item"), {{"DESCRICAO", "Item do aparelho"}});
    // Keys are explicit and CODIGO repeats the key, so the exported CODIGO shows which Firebird
    // row won.
    auto cliente = [&](int id, const char* nome, const QString& guid) {
        inserir(fb(), QStringLiteral("CLIENTE"), {{"ID", id}, {"NOME", nome}, {"GUID_CLIENTE", guid}, {"SITUACAO", "Efetivo"},
                                                  {"VIP", "False"}, {"CODIGO", QString::number(id)}});
    };
    cliente(1, "Ana Souza", kG1);
    cliente(2, "Ana S. (cópia)", kG1);
    cliente(3, "Caio Reis", kG2);
    int idCt = 0, idCb = 0;
    // idCt and idCb are captured by reference, so the three calls create attendance and
    // installment keys 1, 2 and 3, with attendance dates on days 1, 2 and 3 of March 2024.
    auto atendimento = [&](int idCliente, const QString& guidCliente) {
        inserir(fb(), QStringLiteral("CONTATO"), {{"ID", ++idCt}, {"IDCLIENTE", idCliente}, {"GUID_CLIENTE", guidCliente},
                                                  {"GUID_CONTATO", GerarGUID()}, {"DATACONTATO", QDate(2024, 3, idCt)},
                                                  {"HORACONTATO", QTime(8, 15, 40)}, {"HORAFINAL", QTime(9, 0)},
                                                  {"DESCRICAO", "Visita"}, {"NOME", "outro nome"}});
        inserir(fb(), QStringLiteral("COBRANCA"), {{"ID", ++idCb}, {"IDCLIENTE", idCliente}, {"IDCONTATO", idCt},
                                                   {"GUID_COBRANCA", GerarGUID()}, {"DATAVENCTO", QDate(2024, 4, 1)},
                                                   {"VALOR", 25.5}, {"SITUACAO", "pendente"}, {"CUSTO", 3.0}});
    };
    atendimento(1, kG1);
    atendimento(2, kG1);
    atendimento(3, kG2);

    // Exporting twice gives the same result, so a second export replaces the file's rows rather
    // than adding to them.
    for (int vez = 0; vez < 2; ++vez) {
        ContagemConversao n;
        QCOMPARE(ExportarDados3x(*m->fb, sq(), false, &n), ResultadoConversao::Concluida);
        // The shared kG1 collapses two clients into one row, leaving 2 clients while all 3
        // attendances and 3 installments are written.
        QCOMPARE(n.clientes, 2);
        QCOMPARE(n.atendimentos, 3);
        QCOMPARE(n.parcelas, 3);
        // The kG1 row takes the name and CODIGO of Firebird client 2, and the SQLite keys are 1
        // and 2.
        QCOMPARE(linhas(sq(), QStringLiteral("SELECT ID, NOME, GUID_CLIENTE, CODIGO FROM cliente")),
                 (QStringList{QStringLiteral("1|Ana S. (cópia)|%1|2").arg(kG1), QStringLiteral("2|Caio Reis|%1|3").arg(kG2)}));
        // The attendances of both clients sharing the GUID hang on the one row, each with the name the row had
        // when it was written; the derived
        // instants come from the date and time without seconds.
        QCOMPARE(linhas(sq(), QStringLiteral("SELECT IDCLIENTE, NOME, GUID_CLIENTE, DATACONTATO, HORACONTATO, DATAFULL FROM contato")),
                 (QStringList{QStringLiteral("1|Ana S. (cópia)|%1|2024-03-02|08:15:40|%2").arg(kG1).arg(DataHoraNumero(QDateTime(QDate(2024, 3, 2), QTime(8, 15)))),
                              QStringLiteral("1|Ana Souza|%1|2024-03-01|08:15:40|%2").arg(kG1).arg(DataHoraNumero(QDateTime(QDate(2024, 3, 1), QTime(8, 15)))),
                              QStringLiteral("2|Caio Reis|%1|2024-03-03|08:15:40|%2").arg(kG2).arg(DataHoraNumero(QDateTime(QDate(2024, 3, 3), QTime(8, 15))))}));
        // An unpaid installment has no payment date: it reaches the 3.x file as 30/12/1899. The cost stays out.
        QCOMPARE(linhas(sq(), QStringLiteral("SELECT DISTINCT DATARECBTO, VALOR, VALORPAGO, CUSTO, DATAFULLVENC FROM cobranca")),
                 (QStringList{QStringLiteral("1899-12-30|25.50|0.00|0.00|%1").arg(regras::NumeroVencimento(QDate(2024, 4, 1)))}));
        // In the file, each installment's client matches its attendance's client.
        QCOMPARE(sq().ValorUnico(QStringLiteral("SELECT COUNT(*) FROM cobranca b JOIN contato c ON c.ID = b.IDCONTATO "
                                                "WHERE b.IDCLIENTE = c.IDCLIENTE")).toInt(), 3);
        // The export leaves the file's items as they were.
        QCOMPARE(linhas(sq(), QStringLiteral("SELECT DESCRICAO FROM item")), QStringList{"Item do aparelho"});
    }
    // After two exports, the cliente sequence is still 2: the keys started again at 1 on each
    // export.
    QCOMPARE(sq().ValorUnico(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = 'cliente'")).toInt(), 2);

    ContagemConversao n;
    // Passing true here leaves cobranca empty and counts 0 installments, while the three
    // attendances are still written, with no message.
    QCOMPARE(ExportarDados3x(*m->fb, sq(), true, &n), ResultadoConversao::Concluida);
    QCOMPARE(n.parcelas, 0);
    QCOMPARE(contar(sq(), "cobranca"), qint64(0));
    QCOMPARE(contar(sq(), "contato"), qint64(3));
    QVERIFY2(m->msgs.mensagens.isEmpty(), qPrintable(TodasMensagens(m->msgs)));
}

void TstConversao::exportacaoSemGuidNaoExportaNada()
{
    arquivo3x();
    const QStringList antes = linhas(sq(), QStringLiteral("SELECT * FROM cliente"));
    // Client 2 has no GUID, which the export must refuse before changing anything in the file.
    inserir(fb(), QStringLiteral("CLIENTE"), {{"ID", 1}, {"NOME", "Ana"}, {"GUID_CLIENTE", GerarGUID()}});
    inserir(fb(), QStringLiteral("CLIENTE"), {{"ID", 2}, {"NOME", "Sem Guid"}});

    QCOMPARE(ExportarDados3x(*m->fb, sq()), ResultadoConversao::Desfeita);

    // The file's client, its attendance and its installment are as they were before the export.
    QCOMPARE(linhas(sq(), QStringLiteral("SELECT * FROM cliente")), antes);
    QCOMPARE(contar(sq(), "contato"), qint64(1));
    QCOMPARE(contar(sq(), "cobranca"), qint64(1));
    const QString todas = TodasMensagens(m->msgs);
    // The message names the row as "ID 2 (Sem Guid)" and the missing GUID_CLIENTE column.
    QVERIFY2(todas.contains(QStringLiteral("ID 2 (Sem Guid)")) && todas.contains(QStringLiteral("GUID_CLIENTE")), qPrintable(todas));
    QVERIFY2(m->msgs.mensagens.last().texto.endsWith(QStringLiteral("Nenhum dado foi exportado: o arquivo clientes.sdb ficou como estava.")),
             qPrintable(todas));
}

void TstConversao::exportarEImportarMantemGuids()
{
    // Firebird data made by the program's own import, with a received and an unpaid installment.
    arquivo3xComDoisClientes();
    // Installment 1 becomes a received one with a payment date and PIX, so both paid and unpaid
    // values take part in the round trip.
    sq().Executar(QStringLiteral("UPDATE cobranca SET SITUACAO = 'recebida', VALORPAGO = 50, DATARECBTO = '2024-04-09', "
                                 "FORMAPAGTO = 'PIX' WHERE ID = 1"));
    sq().Executar(QStringLiteral("UPDATE cobranca SET REFERENTE = 'Mensalidade' WHERE ID = 2"));
    // An unpaid installment comes back from the 3.x file with 30/12/1899 as its payment date: it starts so here.
    inserir(sq(), QStringLiteral("cobranca"), {{"IDCLIENTE", 1}, {"IDCONTATO", 1}, {"GUID_CLIENTE", kG1}, {"GUID_CONTATO", kG2},
                                               {"GUID_COBRANCA", GerarGUID()}, {"DATAVENCTO", "2024-05-10"}, {"VALOR", 50.0},
                                               {"VALORPAGO", 0.0}, {"SITUACAO", "pendente"}, {"NUMPARCELA", "2"},
                                               {"REFERENTE", "Corte"}, {"FORMAPAGTO", ""}, {"DATARECBTO", "1899-12-30"}});
    // This first import builds the Firebird data that the export and the reimport must reproduce.
    QCOMPARE(ImportarDados3x(*m->fb, sq()), ResultadoConversao::Concluida);
    // With the file's items removed, and the export not writing items, the reimport after the
    // erase leaves ITEM empty.
    sq().Executar(QStringLiteral("DELETE FROM item"));

    // The queries read GUIDs, and join through keys only to reach parent GUIDs, so the comparison
    // holds even though the keys are renumbered by the reimport.
    const QString sqlClientes = QStringLiteral("SELECT GUID_CLIENTE, NOME, CELULAR, SITUACAO, ATENDENTE, CODIGO FROM CLIENTE");
    const QString sqlAtendimentos = QStringLiteral(
        "SELECT c.GUID_CONTATO, c.GUID_CLIENTE, k.GUID_CLIENTE, c.DATACONTATO, c.HORACONTATO, c.HORAFINAL, c.DESCRICAO, "
        "c.VALORTOTAL2, c.NUMPARCELAS, c.PRAZO_PARCELAS, c.ID_SERVER, c.NOME FROM CONTATO c JOIN CLIENTE k ON k.ID = c.IDCLIENTE");
    const QString sqlParcelas = QStringLiteral(
        "SELECT b.GUID_COBRANCA, b.GUID_CONTATO, c.GUID_CONTATO, k.GUID_CLIENTE, b.DATAVENCTO, b.DATARECBTO, b.VALOR, "
        "b.VALORPAGO, b.SITUACAO, b.NUMPARCELA, b.REFERENTE, b.FORMAPAGTO FROM COBRANCA b JOIN CONTATO c ON c.ID = b.IDCONTATO "
        "JOIN CLIENTE k ON k.ID = b.IDCLIENTE");
    const QStringList clientes = linhas(fb(), sqlClientes);
    const QStringList atendimentos = linhas(fb(), sqlAtendimentos);
    const QStringList parcelas = linhas(fb(), sqlParcelas);
    // 2 clients, 2 attendances and 3 installments, counting the added unpaid one.
    QCOMPARE(clientes.size(), 2);
    QCOMPARE(atendimentos.size(), 2);
    QCOMPARE(parcelas.size(), 3);

    ContagemConversao saida;
    QCOMPARE(ExportarDados3x(*m->fb, sq(), false, &saida), ResultadoConversao::Concluida);
    QCOMPARE(saida.clientes, 2);
    QCOMPARE(saida.parcelas, 3);
    QCOMPARE(saida.grupos, 1);
    QCOMPARE(saida.atendentes, 1);
    QCOMPARE(saida.tarefas, 1);

    ContagemConversao entrada;
    // The reimport erases first and must give back the same rows, with client keys restarting at 1
    // and 2.
    QCOMPARE(ImportarDados3x(*m->fb, sq(), true, &entrada), ResultadoConversao::Concluida);
    QCOMPARE(linhas(fb(), sqlClientes), clientes);
    QCOMPARE(linhas(fb(), sqlAtendimentos), atendimentos);
    QCOMPARE(linhas(fb(), sqlParcelas), parcelas);
    QCOMPARE(linhas(fb(), QStringLiteral("SELECT ID FROM CLIENTE")), (QStringList{"1", "2"}));
    // The erase clears groups and items and keeps attendants and tasks, which the import then adds again.
    QCOMPARE(contar(fb(), "CATCLI"), qint64(1));
    QCOMPARE(contar(fb(), "ITEM"), qint64(0));
    QCOMPARE(contar(fb(), "ATENDENTE"), qint64(2));
    QCOMPARE(contar(fb(), "TODO"), qint64(2));
    QVERIFY2(m->msgs.mensagens.isEmpty(), qPrintable(TodasMensagens(m->msgs)));
}

// Fault: a 3.x import left a process-wide mode behind in which every attendance typed afterwards was stored
// without its client and every new client without a GUID. Each write after the import is the user's again.
void TstConversao::depoisDaImportacaoAsTelasGravamComoSempre()
{
    arquivo3x();
    // A null count pointer is accepted.
    QCOMPARE(ImportarDados3x(*m->fb, sq(), false, nullptr), ResultadoConversao::Concluida);
    TdmCliente& dm = *m->fb;
    // A client saved after the import must get a valid GUID of its own.
    const QVariant id = m->clienteSalvo(kFb, QStringLiteral("Depois da Importação"));
    const QString guid = fb().ValorUnico(QStringLiteral("SELECT guid_cliente FROM cliente WHERE id = :id"), {{QStringLiteral("id"), id}}).toString();
    VERIFICAR_GUID(guid);

    AbrirDadosCadastro(dm, id);
    CadastroCliente cad(dm);
    // One attendance typed through the registration screen, 09:00 to 10:00.
    QVERIFY2(cad.NovoAtendimento().ok, qPrintable(TodasMensagens(m->msgs)));
    dm.tbContato->FieldByName(QStringLiteral("HORACONTATO")).setValue(QTime(9, 0));
    dm.tbContato->FieldByName(QStringLiteral("HORAFINAL")).setValue(QTime(10, 0));
    QVERIFY2(cad.ConfirmarAtendimento().ok, qPrintable(TodasMensagens(m->msgs)));

    // dias entries 1 to 5 are set over the dates 3 to 7 March 2025; the series adds the
    // attendances that, with the one above, make the 6 counted below.
    PedidoSerie p{QDate(2025, 3, 3), QDate(2025, 3, 7), QStringLiteral("08:00"), QStringLiteral("09:00"), {}};
    for (int d = 1; d <= 5; ++d)
        p.dias[d] = true;
    QVERIFY2(GerarAtendimentos(dm, id, p, QDate(2025, 3, 1)).ok, qPrintable(TodasMensagens(m->msgs)));

    const Parametros pid{{QStringLiteral("id"), id}, {QStringLiteral("g"), guid}};
    // All six attendances carry the client's key and GUID, a 36-character attendance GUID and the
    // client's name.
    QCOMPARE(fb().ValorUnico(QStringLiteral("SELECT COUNT(*) FROM contato WHERE idcliente = :id AND guid_cliente = :g "
                                            "AND CHAR_LENGTH(guid_contato) = 36 AND nome = 'Depois da Importação'"), pid).toInt(), 6);
    // No attendance in the whole table was stored without a client.
    QCOMPARE(fb().ValorUnico(QStringLiteral("SELECT COUNT(*) FROM contato WHERE idcliente IS NULL")).toInt(), 0);
}

// A client with messages, loyalty rows and an attachment: the erase before an import and the transfer
// window's erase-all both go through (mensagem_cliente has no cascade in Firebird) and leave no row behind.
void TstConversao::apagarLevaTudoDoCliente_data()
{
    QTest::addColumn<bool>("importar");
    // true erases through ImportarDados3x with its erase flag set; false uses
    // ApagarTodoBancoDados.
    QTest::newRow("erase before a 3.x import") << true;
    QTest::newRow("erase all (transfer window)") << false;
}

void TstConversao::apagarLevaTudoDoCliente()
{
    QFETCH(bool, importar);
    dadosExistentes();
    // dadosExistentes creates a single client, so MIN(ID) is that client.
    const QVariant id = fb().ValorUnico(QStringLiteral("SELECT MIN(ID) FROM CLIENTE"));
    // Two messages, one loyalty row and one attachment all point at that client and must go with
    // it.
    for (int i = 1; i <= 2; ++i)
        inserir(fb(), QStringLiteral("MENSAGEM_CLIENTE"), {{"ID", i}, {"IDCLIENTE", id}, {"TIPO", "aniversario"}});
    inserir(fb(), QStringLiteral("FIDELIDADE"), {{"ID", 1}, {"IDCLIENTE", id}, {"NOME", "Pontos"}, {"ENTRADA", 10}});
    inserir(fb(), QStringLiteral("ANEXO"), {{"ID", fb().ValorUnico(QStringLiteral("SELECT GEN_ID(GEN_ANEXO_ID, 1) FROM RDB$DATABASE"))},
                                            {"IDCLIENTE", id}, {"DESCRICAO", "RG"}});
    // The item count is kept so the erase-all branch can check that items survive.
    const qint64 itens = contar(fb(), "ITEM");
    if (importar) {
        arquivo3x();
        // The erase and the import go through with no error, and only the file's client remains.
        QCOMPARE(ImportarDados3x(*m->fb, sq(), true), ResultadoConversao::Concluida);
        QVERIFY2(m->msgs.textos(QStringLiteral("erro")).isEmpty(), qPrintable(TodasMensagens(m->msgs)));
        QCOMPARE(linhas(fb(), QStringLiteral("SELECT NOME FROM CLIENTE")), QStringList{"Ana Souza"});
    } else {
        ApagarTodoBancoDados(fb());
        QCOMPARE(contar(fb(), "CLIENTE"), qint64(0));
        QCOMPARE(contar(fb(), "ITEM"), itens);   // the erase-all keeps the items
    }
    // Nothing of the old client is left, in any table.
    for (const char* t : {"MENSAGEM_CLIENTE", "FIDELIDADE", "ANEXO"})
        QCOMPARE(contar(fb(), t), qint64(0));
    // The old client and its installment of 20 are gone in both branches.
    QCOMPARE(fb().ValorUnico(QStringLiteral("SELECT COUNT(*) FROM CLIENTE WHERE NOME = 'Cliente Existente'")).toInt(), 0);
    QCOMPARE(fb().ValorUnico(QStringLiteral("SELECT COUNT(*) FROM COBRANCA WHERE VALOR = 20")).toInt(), 0);
}

QTEST_MAIN(TstConversao)
#include "tst_conversao.moc"
