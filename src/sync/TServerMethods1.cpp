#include "sync/TServerMethods1.h"
#include "common/Mensagens.h"
#include "data/Linha.h"
#include "data/Regras.h"
#include "data/RegrasAtendimento.h"
#include "data/RegrasListas.h"
#include "data/TdmCliente.h"
#include "sync/MensagensServidor.h"
#include "sync/TServerContext.h"
#include "sync/ServerUtils.h"

#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVector>
#include <functional>
#include <initializer_list>

namespace {

struct Colunas {
    QStringList nomes;
    QVector<bool> data, flag;
};

Colunas colunasDe(const QSqlQuery& q, const QSet<QString>& datas, const QSet<QString>& flags)
{
    Colunas c;
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i) {
        const QString n = rec.fieldName(i).toUpper();
        c.nomes << n;
        c.data << datas.contains(n);
        c.flag << flags.contains(n);
    }
    return c;
}

std::string texto(const QString& s) { return s.toStdString(); }

// One record object from the current row; null columns are left out.
ordered_json registroSemNulos(const QSqlQuery& q, const Colunas& c)
{
    ordered_json o = ordered_json::object();
    for (int i = 0; i < c.nomes.size(); ++i) {
        const QVariant v = q.value(i);
        if (v.isNull())
            continue;
        const QString s = c.data[i] ? TextoDataSaida(v) : c.flag[i] ? TextoFlagSaida(v) : TextoValorSaida(v);
        o[texto(c.nomes[i])] = texto(s);
    }
    return o;
}

// Appends `s` as a JSON string, escaped as JsonParaTexto escapes it.
void acrescentarTextoJson(QString& saida, const QString& s)
{
    static const char kHex[] = "0123456789abcdef";
    saida += QLatin1Char('"');
    const QChar* c = s.constData();
    const qsizetype n = s.size();
    qsizetype inicio = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = c[i].unicode();
        if (u >= 0x20 && u != u'"' && u != u'\\')
            continue;
        saida.append(c + inicio, i - inicio);
        inicio = i + 1;
        switch (u) {
        case u'"': saida += QLatin1String("\\\""); break;
        case u'\\': saida += QLatin1String("\\\\"); break;
        case u'\b': saida += QLatin1String("\\b"); break;
        case u'\f': saida += QLatin1String("\\f"); break;
        case u'\n': saida += QLatin1String("\\n"); break;
        case u'\r': saida += QLatin1String("\\r"); break;
        case u'\t': saida += QLatin1String("\\t"); break;
        default:
            saida += QLatin1String("\\u00");
            saida += QLatin1Char(kHex[(u >> 4) & 0xF]);
            saida += QLatin1Char(kHex[u & 0xF]);
        }
    }
    saida.append(c + inicio, n - inicio);
    saida += QLatin1Char('"');
}

// The list methods: every row straight from the forward-only query into the JSON text, written once. A
// null value goes out as the empty text, and a row without one of its global identifiers (the columns
// `guids`) is left out and logged, so that no single row keeps a device from its list.
QString listaDeRegistros(QSqlQuery& q, const char* membro, std::initializer_list<int> guids, int* quantos,
                         const std::function<void(const QString&)>& log)
{
    const QSqlRecord rec = q.record();
    const int colunas = rec.count();
    QVector<QString> prefixos(colunas);   // {"ID": ,"NOME": ...
    for (int i = 0; i < colunas; ++i) {
        prefixos[i] = QLatin1String(i == 0 ? "{" : ",");
        acrescentarTextoJson(prefixos[i], rec.fieldName(i).toUpper());
        prefixos[i] += QLatin1Char(':');
    }
    QString saida = QStringLiteral("{\"") + QLatin1String(membro) + QStringLiteral("\":[");
    QVector<QString> valores(colunas);
    int n = 0;
    while (q.next()) {
        for (int i = 0; i < colunas; ++i) {
            const QVariant v = q.value(i);
            valores[i] = v.isNull() ? QString() : v.metaType().id() == QMetaType::QString ? v.toString() : TextoValorSaida(v);
        }
        bool completo = true;
        for (int g : guids)
            completo = completo && !valores[g].trimmed().isEmpty();
        if (!completo) {
            log(QStringLiteral("Registro sem ID Único: ") + valores[0]);
            continue;
        }
        if (n++ > 0)
            saida += QLatin1Char(',');
        for (int i = 0; i < colunas; ++i) {
            saida += prefixos[i];
            acrescentarTextoJson(saida, valores[i]);
        }
        saida += QLatin1Char('}');
    }
    saida += QLatin1String("]}");
    *quantos = n;
    return saida;
}

// A stamp or device number argument, which the database compares with a numeric column.
qint64 argumentoNumerico(const QString& valor)
{
    bool ok = false;
    const qint64 n = valor.trimmed().toLongLong(&ok);
    if (!ok)
        throw ErroServidor(QStringLiteral("Erro de conversão: '%1' não é um número.").arg(valor));
    return n;
}

QString objetoComLista(const char* membro, ordered_json lista)
{
    ordered_json r;
    r[membro] = std::move(lista);
    return JsonParaTexto(r);
}

// Every member of the document into the column of the same name, converted to the column's type.
void atribuirMembros(DataSet& ds, const ordered_json& doc)
{
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const QString nome = QString::fromStdString(it.key());
        Campo campo = ds.FieldByName(nome);   // an unknown member fails as an unknown field
        const int c = ds.coluna(nome);
        campo.setValue(ConverterEntrada(TextoDeMembro(it.value()), ds.tipoCampo(c), ds.campos()[c]));
    }
}

// The app's records keep the identifiers and the owner they bring.
const OpcoesGravacao kSincronia = OpcoesGravacao::Sincronia();

// The attendance list's rules on a dataset of the method's own: a key and zero totals for a new row, the
// change stamp on save. The shared datasets are the screens', and are never re-pointed at other rows.
void regrasDeAtendimento(DataSet& ds)
{
    ds.onNewRecord = [](DataSet& d) {
        d.FieldByName(QStringLiteral("ID")).setValue(regras::ProximaChave(*d.conexao(), "GEN_CONTATO_ID"));
        LinhaDataSet l(d);
        regras::NovoAtendimentoLista(l);
    };
    ds.beforePost = [](DataSet& d) {
        LinhaDataSet l(d);
        regras::SalvarAtendimentoLista(l);
    };
}

// A save refused by a rule becomes a failure of the request carrying the rule's own message.
void postar(DataSet& ds)
{
    MensagensServidor::LimparUltimoErro();
    try {
        ds.Post();
    } catch (const Abortar&) {
        const QString m = MensagensServidor::UltimoErro();
        throw ErroServidor(m.isEmpty() ? QStringLiteral("Operação cancelada.") : m);
    }
}

// "Find by GUID, else insert": two servers (or a phone retrying on another address) may both find nothing
// and insert. The unique GUID index refuses the second insert; that document then updates the row the other
// one inserted first, once. `desfazer` ends what the refused attempt left open.
void comoAtualizacaoSeJaIncluido(const QString& guid, const std::function<void()>& gravar, const std::function<void()>& desfazer,
                                 const std::function<void(const QString&)>& log)
{
    try {
        gravar();
    } catch (const ErroBanco& e) {
        if (e.classe != ClasseErroBanco::Duplicado || !e.mensagem.contains(QLatin1String("GUID"), Qt::CaseInsensitive))
            throw;
        desfazer();
        log(QStringLiteral("Incluído por outra estação, atualizando: ") + guid);
        gravar();
    }
}

QString consultaContato(Conexao& c, const QString& guid)
{
    QSqlQuery q = c.Consultar(QStringLiteral("SELECT * FROM contato WHERE (guid_contato = :guid)"),
                              {{QStringLiteral("guid"), guid}});
    const Colunas col = colunasDe(q, {QStringLiteral("DATACONTATO"), QStringLiteral("DATACOBRANCA"), QStringLiteral("DATATERMINO")},
                                  {QStringLiteral("AGENDADO"), QStringLiteral("ALTERADO")});
    ordered_json reg = q.next() ? registroSemNulos(q, col) : ordered_json::object();
    return objetoComLista("contato", ordered_json::array({reg}));
}

} // namespace

TdmCliente& TServerMethods1::dm() { return *Context->dm; }
void TServerMethods1::log(const QString& s) { Context->LogBusiness(s); }

QString TServerMethods1::ConsultaCadastro(const QString& guid)
{
    QSqlQuery q = dm().zcFirebird->Consultar(QStringLiteral(
        "SELECT nome, nomesemacento, tipopessoa, vip, datacadastro, telefone, celular, telefonetrabalho, cep, uf, "
        "cidade, bairro, endnumero, endereco, endcomplemento, tipoendereco, cpfcnpj, email, redesocial1, redesocial2, "
        "estadocivil, sexo, atividade, preferencias, observacoes, codigo, campo1, campo2, campo3, situacao, segmento, "
        "renda, personalidade, escolaridade, ierg, apelido, origem, indicacao, datanascimento, ultimacompra, grupo, "
        "doc_tipo, doc_emissor, celular2, id_server, guid_cliente FROM cliente WHERE (guid_cliente = :guid)"),
        {{QStringLiteral("guid"), guid}});
    const Colunas col = colunasDe(q, {QStringLiteral("DATANASCIMENTO"), QStringLiteral("DATACADASTRO"), QStringLiteral("ULTIMACOMPRA")},
                                  {QStringLiteral("VIP")});
    ordered_json reg = ordered_json::object();
    QString nome;
    if (q.next()) {
        nome = q.value(0).toString();
        reg = registroSemNulos(q, col);
    }
    // An unknown GUID answers an empty record, as ConsultaContato does.
    log(QStringLiteral("Enviando : ") + nome);
    return objetoComLista("cliente", ordered_json::array({reg}));
}

QString TServerMethods1::ConsultaContato(const QString& guid) { return consultaContato(*dm().zcFirebird, guid); }

QString TServerMethods1::ConsultaContato2(const QString& guid_cli) { return consultaContato(*dm().zcFirebird, guid_cli); }

QString TServerMethods1::GetListaRegistros3(const QString& data, const QString& id_server)
{
    log(QStringLiteral("Obter Lista de Registros: ID do Servidor = ") + id_server);
    const qint64 idServer = argumentoNumerico(id_server);
    const qint64 stamp = argumentoNumerico(data);
    QSqlQuery q = dm().zcFirebird->Consultar(
        QStringLiteral("SELECT id, nome, nomesemacento, guid_cliente FROM cliente WHERE (nome IS NOT NULL) "
                       "AND (id_server <> :id_server) AND (id_server IS NOT NULL) AND (updated > :data) "
                       "ORDER BY nomesemacento"),
        {{QStringLiteral("id_server"), idServer}, {QStringLiteral("data"), stamp}});
    int quantos = 0;
    const QString r = listaDeRegistros(q, "clientes", {3}, &quantos, [this](const QString& s) { log(s); });
    log(QStringLiteral("Obter Registros - Quant.: ") + QString::number(quantos));
    return r;
}

QString TServerMethods1::GetListaContatos(const QString& data, const QString& id_server)
{
    const qint64 idServer = argumentoNumerico(id_server);
    const qint64 stamp = argumentoNumerico(data);
    QSqlQuery q = dm().zcFirebird->Consultar(
        QStringLiteral("SELECT id, nome, guid_cliente, guid_contato FROM contato WHERE (id_server <> :id_server "
                       "OR id_server IS NULL) AND (updated > :data) ORDER BY nome"),
        {{QStringLiteral("id_server"), idServer}, {QStringLiteral("data"), stamp}});
    int quantos = 0;
    // Without its client's identifier the app could not file the attendance under anyone.
    const QString r = listaDeRegistros(q, "contatos", {2, 3}, &quantos, [this](const QString& s) { log(s); });
    log(QStringLiteral("Contatos: ") + QString::number(quantos));
    return r;
}

QString TServerMethods1::GetListaContatos2(const QString& data, const QString& guid)
{
    const qint64 stamp = argumentoNumerico(data);
    QSqlQuery q = dm().zcFirebird->Consultar(
        QStringLiteral("SELECT * FROM contato WHERE (guid_cliente = :guid) AND (updated > :data) "
                       "AND (DATACONTATO IS NOT NULL)"),
        {{QStringLiteral("guid"), guid}, {QStringLiteral("data"), stamp}});
    const Colunas col = colunasDe(q, {QStringLiteral("DATACONTATO"), QStringLiteral("DATACOBRANCA"), QStringLiteral("DATATERMINO")},
                                  {QStringLiteral("AGENDADO"), QStringLiteral("ALTERADO")});
    ordered_json lista = ordered_json::array();
    while (q.next())
        lista.push_back(registroSemNulos(q, col));
    return objetoComLista("contatos", std::move(lista));
}

QString TServerMethods1::InsereAtualizaRegistro(const QString& jsontxt)
{
    const ordered_json doc = TextoParaJsonObjeto(jsontxt);
    const QString nome = MembroObrigatorio(doc, "nome");
    const QString guid = MembroObrigatorio(doc, "guid_cliente");
    log(QStringLiteral("ID Único do Cliente: ") + guid);

    auto gravar = [&] {
        DataSet ds(dm().zcFirebird.get(), QStringLiteral("sincCliente"));
        InstalarRegrasCliente(ds, &kSincronia);
        ds.setSQL(QStringLiteral("SELECT * FROM CLIENTE WHERE (GUID_CLIENTE = :GUID_SINC)"));
        ds.setParametro(QStringLiteral("GUID_SINC"), guid);
        ds.Open();
        if (!ds.IsEmpty()) {
            log(QStringLiteral("EDITANDO: ") + guid);
            ds.Edit();
        } else {
            log(QStringLiteral("INCLUINDO: ") + guid);
            ds.Append();
        }
        log(QStringLiteral(" "));
        atribuirMembros(ds, doc);
        postar(ds);
    };
    comoAtualizacaoSeJaIncluido(guid, gravar, [] {}, [this](const QString& l) { log(l); });
    log(QStringLiteral("Tabela CLIENTES atualizada"));

    ordered_json r;
    r["Cliente"] = texto(nome);
    r["Status"] = "OK";
    r["Mensagem"] = texto(QStringLiteral("Cliente atualizado com sucesso"));
    return JsonParaTexto(r);
}

QString TServerMethods1::InsereAtualizaContato4(const QString& jsontxt)
{
    ordered_json doc = TextoParaJsonObjeto(jsontxt);
    const QString guidContato = MembroObrigatorio(doc, "guid_contato");
    const QString guidCliente = MembroObrigatorio(doc, "guid_cliente");

    Conexao& c = *dm().zcFirebird;
    QSqlQuery q = c.Consultar(QStringLiteral("SELECT id, nome, guid_cliente FROM cliente WHERE (guid_cliente = :guid)"),
                              {{QStringLiteral("guid"), guidCliente}});
    if (!q.next())
        throw ErroServidor(QStringLiteral("Cliente não encontrado (GUID_CLIENTE = %1): envie o cliente antes dos seus atendimentos.")
                               .arg(guidCliente));
    const QVariant idCliente = q.value(0);
    const QVariant nomeCliente = q.value(1);
    q.finish();

    auto gravar = [&] {
        dm().IniciarTransacao();
        // Looked up at the moment of the request, so attendances saved since start-up are found too; on a
        // dataset of its own, with the rules of the data module's attendance list.
        DataSet ds(&c, QStringLiteral("sincContato"));
        regrasDeAtendimento(ds);
        ds.setSQL(QStringLiteral("SELECT * FROM contato WHERE (guid_contato = :GUID_SINC) ORDER BY datacontato DESC"));
        ds.setParametro(QStringLiteral("GUID_SINC"), guidContato);
        ds.Open();
        if (ds.Locate(QStringLiteral("GUID_CONTATO"), guidContato, LocateExato)) {
            ds.Edit();
            log(QStringLiteral("Atualiza Contato: ") + guidContato);
        } else {
            ds.Append();   // the new-record rule gives the key and the zero totals
            log(QStringLiteral("Insere Contato: ") + guidContato);
        }
        // The app sends no name: the attendance carries its client's, here where the client is known.
        ds.FieldByName(QStringLiteral("IDCLIENTE")).setValue(idCliente);
        ds.FieldByName(QStringLiteral("NOME")).setValue(nomeCliente);
        atribuirMembros(ds, doc);   // a member IDCLIENTE or NOME of the document overrides
        postar(ds);
        dm().Commit();
    };
    comoAtualizacaoSeJaIncluido(guidContato, gravar, [this] {
        if (dm().zcFirebird->EmTransacao())
            dm().Rollback();
    }, [this](const QString& l) { log(l); });
    log(QStringLiteral("Tabela CONTATOS atualizada"));

    doc["STATUS"] = "OK";
    doc["MENSAGEM"] = texto(QStringLiteral("Contato inserido com sucesso"));
    return JsonParaTexto(doc);
}

QString TServerMethods1::AtualizaStatus(const QString& Nome)
{
    log(QStringLiteral("Status : ") + Nome);
    ordered_json r;
    r["STATUS"] = "OK";
    r["MENSAGEM"] = "FIM";
    return JsonParaTexto(r);
}
