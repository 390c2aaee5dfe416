#include "data/Conversao3x.h"
#include "data/TextoValor.h"
#include "common/Configuracoes.h"
#include "common/FuncoesData.h"
#include "common/FuncoesTexto.h"
#include "common/Inifile.h"
#include "common/Mensagens.h"
#include "common/PastaPrograma.h"
#include "common/Progresso.h"
#include "data/AtualizacaoEsquema.h"
#include "data/Conexao.h"
#include "data/CriacaoBanco.h"
#include "data/Esquema.h"
#include "data/Linha.h"
#include "data/ModuloDados.h"
#include "data/RegrasAtendimento.h"
#include "data/RegrasCliente.h"
#include "data/RegrasComuns.h"
#include "data/RegrasListas.h"
#include "data/RegrasParcela.h"
#include "data/TabelasCliente.h"
#include "data/TdmCliente.h"
#include "data/TdmClienteSQL.h"

#include <QAtomicInt>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <limits>
#include <optional>

namespace {

// ------------------------------------------------------------------------------------------------ values

const QDate kDataZero(1899, 12, 30);

bool tipoInteiro(int t)
{
    return t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::Short || t == QMetaType::UInt
        || t == QMetaType::ULongLong || t == QMetaType::UShort || t == QMetaType::Long || t == QMetaType::ULong;
}
bool tipoReal(int t) { return t == QMetaType::Double || t == QMetaType::Float; }
bool tipoNumericoCampo(int t) { return tipoInteiro(t) || tipoReal(t); }

// A column as a dataset of its store types it: SQLite by its declared DATE, TIME, DATETIME and BOOLEAN (the
// driver reads them as text or numbers), integers as 64 bits; Firebird as the driver describes it.
struct Coluna {
    QString nome;   // upper case
    int tipo = QMetaType::QString;
};
using Colunas = QVector<Coluna>;

int indiceDe(const Colunas& cols, QLatin1String nome)
{
    for (int i = 0; i < cols.size(); ++i)
        if (cols[i].nome == nome)
            return i;
    return -1;
}

QHash<QString, QString> tiposDeclarados(Conexao& c, const QString& tabela)
{
    QHash<QString, QString> r;
    QSqlQuery q = c.Consultar(QStringLiteral("PRAGMA table_info(%1)").arg(tabela));
    while (q.next())
        r.insert(q.value(1).toString().toUpper(), q.value(2).toString().toUpper().trimmed());
    return r;
}

Colunas colunasDoRegistro(const QSqlRecord& r, Motor motor, const QHash<QString, QString>& declarados)
{
    Colunas cols;
    cols.reserve(r.count());
    for (int i = 0; i < r.count(); ++i) {
        Coluna c{r.fieldName(i).toUpper(), r.field(i).metaType().id()};
        if (motor == Motor::SQLite) {
            const QString d = declarados.value(c.nome);
            if (d == QLatin1String("DATE"))
                c.tipo = QMetaType::QDate;
            else if (d == QLatin1String("TIME"))
                c.tipo = QMetaType::QTime;
            else if (d == QLatin1String("DATETIME") || d == QLatin1String("TIMESTAMP"))
                c.tipo = QMetaType::QDateTime;
            else if (d == QLatin1String("BOOLEAN"))
                c.tipo = QMetaType::Bool;
            else if (tipoInteiro(c.tipo))
                c.tipo = QMetaType::LongLong;
        }
        cols.append(c);
    }
    return cols;
}

// The columns of a table. The table names are the fixed names of this file, never a value.
Colunas colunasDaTabela(Conexao& c, const QString& tabela)
{
    QSqlQuery q = c.Consultar(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(tabela));
    return colunasDoRegistro(q.record(), c.motor(), c.motor() == Motor::SQLite ? tiposDeclarados(c, tabela) : QHash<QString, QString>());
}

// The columns a query over `tabela` returns (SELECT t.* ...), typed as the table declares them.
Colunas colunasDaConsulta(Conexao& c, const QSqlQuery& q, const QString& tabela)
{
    return colunasDoRegistro(q.record(), c.motor(), c.motor() == Motor::SQLite ? tiposDeclarados(c, tabela) : QHash<QString, QString>());
}

// The value as a dataset of the source store holds it: SQLite text of a date, time or flag column read as
// that type (text in no known form stays text), Firebird text blobs as text. A number in a SQLite flag
// column is read as the flag it stands for, so it reaches a Firebird flag as "True"/"False", not "1".
QVariant valorLido(const QVariant& v, int tipo, Motor motor)
{
    if (v.isNull())
        return QVariant();
    const int t = v.metaType().id();
    if (motor == Motor::Firebird)
        return t == QMetaType::QByteArray ? QVariant(QString::fromUtf8(v.toByteArray())) : v;
    if (t == QMetaType::QString) {
        const QString s = v.toString();
        QVariant r;
        switch (tipo) {
        case QMetaType::QDate: r = TextoParaData(s); break;
        case QMetaType::QTime: r = TextoParaHora(s); break;
        case QMetaType::QDateTime: r = TextoParaDataHora(s); break;
        case QMetaType::Bool:
            if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || s == QLatin1String("1"))
                return true;
            if (s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 || s == QLatin1String("0"))
                return false;
            return v;
        default: return v;
        }
        const bool valido = (r.metaType().id() == QMetaType::QDate && r.toDate().isValid())
                         || (r.metaType().id() == QMetaType::QTime && r.toTime().isValid())
                         || (r.metaType().id() == QMetaType::QDateTime && r.toDateTime().isValid());
        return valido ? r : v;
    }
    if (tipo == QMetaType::Bool && tipoNumericoCampo(t))
        return v.toDouble() != 0;
    return v;
}

// Converts a value to the target column's type as a dataset field does when a value is set. False when it
// does not convert: the copy then skips the column, which keeps the value the new-record rule gave it.
// An integer that does not fit a 32-bit column does not convert either (rather than being cut).
bool paraTipo(QVariant& v, int alvo)
{
    if (v.isNull()) {
        v = QVariant();
        return true;
    }
    const int tipo = v.metaType().id();
    if (tipo == QMetaType::QString && alvo != QMetaType::QString)
        return TextoParaTipo(v.toString(), alvo, v);
    if (alvo == QMetaType::QString && tipo == QMetaType::Bool) {
        v = v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    } else if (alvo == QMetaType::QString && tipoNumericoCampo(tipo)) {
        v = tipoReal(tipo) ? NumeroComVirgula(v.toDouble()) : v.toString();
    } else if (tipoNumericoCampo(alvo) && tipoNumericoCampo(tipo) && alvo != tipo) {
        if (tipoReal(alvo)) {
            v = v.toDouble();
        } else if (!tipoReal(tipo)) {
            const qint64 n = v.toLongLong();
            if (alvo == QMetaType::Int && (n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<qint32>::max()))
                return false;
            v = alvo == QMetaType::Int ? QVariant(int(n)) : QVariant(n);
        }
    } else if (alvo == QMetaType::QDate && tipo == QMetaType::QDateTime) {
        v = v.toDateTime().date();
    }
    return true;
}

// A typed copy: the source read as its own column type, a null becoming that type's zero (the empty text,
// 0, or 30 December 1899 at midnight).
QVariant tipado(const QVariant& v, int tipo)
{
    switch (tipo) {
    case QMetaType::QDate:
        if (v.isNull()) return kDataZero;
        if (v.metaType().id() == QMetaType::QDateTime) return v.toDateTime().date();
        if (v.metaType().id() == QMetaType::QString) return TextoParaData(v.toString());
        return v.toDate();
    case QMetaType::QTime:
        if (v.isNull()) return QTime(0, 0);
        if (v.metaType().id() == QMetaType::QString) return TextoParaHora(v.toString());
        return v.toTime();
    case QMetaType::QDateTime:
        if (v.isNull()) return QDateTime(kDataZero, QTime(0, 0));
        if (v.metaType().id() == QMetaType::QString) return TextoParaDataHora(v.toString());
        return v.toDateTime();
    case QMetaType::Bool:
        return v.isNull() ? false : v.toBool();
    default:
        break;
    }
    if (tipoReal(tipo))
        return v.isNull() ? 0.0 : v.toDouble();
    if (tipoInteiro(tipo))
        return v.isNull() ? qint64(0) : v.toLongLong();
    return v.isNull() ? QStringLiteral("") : v.toString();
}

bool textoVazio(const QVariant& v) { return v.isNull() || v.toString().isEmpty(); }
double comoReal(const QVariant& v) { return v.isNull() ? 0.0 : v.toDouble(); }

// ------------------------------------------------------------------------------------------------ statements

// One table's prepared insert (or update by ID), bound by position for every row.
class Gravacao {
public:
    // `omitirId`: the key comes from the store (a trigger, or SQLite's autoincrement).
    Gravacao(Conexao& c, const QString& tabela, bool omitirId, bool atualizacao = false)
        : m_c(c), m_q(c.db())
    {
        m_colunas = colunasDaTabela(c, tabela);
        QStringList nomes, marcas, sets;
        for (int i = 0; i < m_colunas.size(); ++i) {
            if (m_colunas[i].nome == QLatin1String("ID") && (omitirId || atualizacao)) {
                m_id = i;
                continue;
            }
            m_ordem.append(i);
            nomes << m_colunas[i].nome;
            marcas << QStringLiteral("?");
            sets << m_colunas[i].nome + QStringLiteral(" = ?");
        }
        if (m_id < 0)
            m_id = indiceDe(m_colunas, QLatin1String("ID"));
        const QString sql = atualizacao
            ? QStringLiteral("UPDATE %1 SET %2 WHERE ID = ?").arg(tabela, sets.join(QLatin1String(", ")))
            : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(tabela, nomes.join(QLatin1String(", ")), marcas.join(QLatin1String(", ")));
        m_atualizacao = atualizacao;
        if (!m_q.prepare(sql))
            throw ErroBanco(c.TextoErro(m_q.lastError()));
    }

    const Colunas& colunas() const { return m_colunas; }
    int col(const char* nome) const { return indiceDe(m_colunas, QLatin1String(nome)); }
    QVector<QVariant> linhaVazia() const { return QVector<QVariant>(m_colunas.size()); }

    // Writes the row; SQLite: the key it got (or the row's own key on update).
    QVariant gravar(const QVector<QVariant>& linha)
    {
        int p = 0;
        for (int i : m_ordem)
            m_q.bindValue(p++, paraBanco(linha[i], m_colunas[i].tipo));
        if (m_atualizacao)
            m_q.bindValue(p, linha[m_id]);
        if (!m_q.exec())
            throw ErroBanco(m_c.TextoErro(m_q.lastError()));
        return m_c.motor() == Motor::SQLite && !m_atualizacao ? m_q.lastInsertId() : QVariant();
    }

private:
    QVariant paraBanco(const QVariant& v, int tipo) const
    {
        if (v.isNull())
            return QVariant(QMetaType(tipo));
        return m_c.ParaBanco(v);
    }

    Conexao& m_c;
    QSqlQuery m_q;
    Colunas m_colunas;
    QVector<int> m_ordem;   // target columns bound, in the statement's order
    int m_id = -1;
    bool m_atualizacao = false;
};

// For each target column, the source column of the same name (case-insensitive), -1 for none or for the
// excluded key.
QVector<int> mapaColunas(const Colunas& alvo, const Colunas& origem)
{
    QVector<int> m(alvo.size(), -1);
    for (int i = 0; i < alvo.size(); ++i)
        if (alvo[i].nome != QLatin1String("ID"))
            m[i] = indiceDe(origem, QLatin1String(alvo[i].nome.toLatin1()));
    return m;
}

QVector<QVariant> lerLinha(const QSqlQuery& q, const Colunas& cols, Motor motor)
{
    QVector<QVariant> r(cols.size());
    for (int i = 0; i < cols.size(); ++i)
        r[i] = q.isNull(i) ? QVariant() : valorLido(q.value(i), cols[i].tipo, motor);
    return r;
}

// CopiaRegistro's column copy: every mapped column, nulls included; a value that does not convert is skipped.
void copiarColunas(const QVector<QVariant>& origem, QVector<QVariant>& alvo, const Colunas& colsAlvo, const QVector<int>& mapa)
{
    for (int i = 0; i < alvo.size(); ++i) {
        if (mapa[i] < 0)
            continue;
        QVariant v = origem[mapa[i]];
        if (paraTipo(v, colsAlvo[i].tipo))
            alvo[i] = v;
    }
}

void definir(QVector<QVariant>& linha, int col, const QVariant& v, const Colunas& cols)
{
    if (col < 0)
        return;
    QVariant x = v;
    if (paraTipo(x, cols[col].tipo))
        linha[col] = x;
}

QVariant valorEm(const QVector<QVariant>& linha, int col) { return col >= 0 ? linha[col] : QVariant(); }

// A row of a prepared statement as the record rules see it: a value set by a rule is converted to the
// column's type as a dataset field would.
class LinhaGravacao : public Linha {
public:
    LinhaGravacao(const Gravacao& g, QVector<QVariant>& l) : m_g(g), m_l(l) {}
    bool tem(const char* coluna) const override { return m_g.col(coluna) >= 0; }
    QVariant valor(const char* coluna) const override { return valorEm(m_l, m_g.col(coluna)); }
    using Linha::definir;
    void definir(const char* coluna, const QVariant& v) override
    {
        const int a = m_g.col(coluna);
        if (a < 0)
            return;
        m_l[a] = QVariant();
        ::definir(m_l, a, v, m_g.colunas());
    }

private:
    const Gravacao& m_g;
    QVector<QVariant>& m_l;
};

// The client a converted attendance or installment belongs to, from the client row written beside it.
regras::ClienteDono donoDe(const Gravacao& gCli, const QVector<QVariant>& cli)
{
    return {valorEm(cli, gCli.col("ID")), valorEm(cli, gCli.col("NOME")), valorEm(cli, gCli.col("GUID_CLIENTE"))};
}
regras::AtendimentoDono atendimentoDe(const Gravacao& gCli, const QVector<QVariant>& cli, const Gravacao& gCt, const QVector<QVariant>& ct)
{
    return {valorEm(cli, gCli.col("ID")), valorEm(cli, gCli.col("GUID_CLIENTE")), valorEm(ct, gCt.col("ID")), valorEm(ct, gCt.col("GUID_CONTATO"))};
}

// Rows of the other store keep their identifiers and owners.
const OpcoesGravacao kImportacao = OpcoesGravacao::Importacao();

QSqlQuery consultar(Conexao& c, const QString& sql) { return c.Consultar(sql); }

qint64 contar(Conexao& c, const QString& sql) { return c.ValorUnico(sql).toLongLong(); }

using RegraLista = void (*)(Linha&);

QString descricaoCliente(const QVariant& id, const QVariant& nome)
{
    const QString n = nome.toString().trimmed();
    return n.isEmpty() ? QStringLiteral("ID %1").arg(id.toString()) : QStringLiteral("ID %1 (%2)").arg(id.toString(), n);
}

// ------------------------------------------------------------------------------------------------ keys

// Keys of the new Firebird rows of one table. Normally a block reserved from the table's generator at once
// (the generator never goes back, whatever becomes of the transaction, as with one key per row). After an
// erase in the same transaction the keys start at 1 and the generator is restarted only after the commit:
// restarting it inside the transaction would survive a rollback and hand out keys of the restored rows.
class Chaves {
public:
    Chaves(Conexao& c, const char* gerador) : m_c(c), m_gerador(QLatin1String(gerador)) {}

    void reservar(qint64 n, bool desdeUm)
    {
        m_desdeUm = desdeUm;
        if (desdeUm) {
            m_proxima = 1;
            m_fim = n;
        } else if (n > 0) {
            m_fim = gen(n);
            m_proxima = m_fim - n + 1;
        }
    }
    qint64 proxima()
    {
        if (m_proxima > m_fim) {
            // More rows than counted: one more key.
            if (m_desdeUm)
                m_fim = m_proxima;
            else
                m_proxima = m_fim = gen(1);
        }
        m_ultima = m_proxima;
        return m_proxima++;
    }
    qint64 ultima() const { return m_ultima; }

    // After the commit of an erase: the generator goes to the last key handed out (0 when none).
    void reiniciar()
    {
        const qint64 atual = gen(0);
        gen(m_ultima - atual);
    }

private:
    qint64 gen(qint64 passo)
    {
        // The generator name is one of this file's fixed names; the step is bound.
        const QVariant v = m_c.ValorUnico(QStringLiteral("SELECT GEN_ID(%1, CAST(:passo AS BIGINT)) FROM RDB$DATABASE").arg(m_gerador),
                                          {{QStringLiteral("passo"), passo}});
        if (!v.isValid() || v.isNull())
            throw ErroBanco(QStringLiteral("O gerador %1 não devolveu um valor.").arg(m_gerador));
        return v.toLongLong();
    }

    Conexao& m_c;
    QString m_gerador;
    bool m_desdeUm = false;
    qint64 m_proxima = 1, m_fim = 0, m_ultima = 0;
};

// The erase before an import, in the caller's transaction: the rows only (the generators after the commit).
// Every row of a lookup list or the tasks from `origem` into `alvo`'s statement, as new rows of the target store:
// a reserved key when the store gives none, a task's defaults, the copy, the table's save check.
int copiarLinhasDaLista(Conexao& origem, const QString& tabelaOrigem, const QString& ordem, Gravacao& g, Chaves* chaves,
                        bool tarefa, RegraLista regra, Motor alvo)
{
    QSqlQuery q = consultar(origem, QStringLiteral("SELECT * FROM %1 %2").arg(tabelaOrigem, ordem));
    const Colunas o = colunasDaConsulta(origem, q, tabelaOrigem);
    const QVector<int> mapa = mapaColunas(g.colunas(), o);
    int n = 0;
    while (q.next()) {
        QVector<QVariant> l = g.linhaVazia();
        if (chaves)
            definir(l, g.col("ID"), chaves->proxima(), g.colunas());
        LinhaGravacao lg(g, l);
        if (tarefa)
            regras::NovaTarefa(lg, alvo);
        copiarColunas(lerLinha(q, o, origem.motor()), l, g.colunas(), mapa);
        if (regra)
            regra(lg);
        g.gravar(l);
        ++n;
    }
    return n;
}

void apagarTabelasFirebird(Conexao& fb)
{
    // Every table that holds a client's rows goes first: a message or a loyalty row left behind refuses
    // the delete of its client (no cascade), and an attachment would pass to the new client of its key.
    QStringList tabelas = TabelasCliente();
    tabelas << QStringLiteral("catcli") << QStringLiteral("item");
    for (const QString& t : tabelas)
        if (fb.TabelaExiste(t))
            fb.Executar(QStringLiteral("DELETE FROM %1").arg(t));
}

// ------------------------------------------------------------------------------------------------ import

class Importacao {
public:
    Importacao(Conexao& fb, Conexao& sq, bool apagado)
        : m_fb(fb), m_sq(sq), m_apagado(apagado),
          m_idCliente(fb, "GEN_CLIENTE_ID"), m_idContato(fb, "GEN_CONTATO_ID"), m_idCobranca(fb, "GEN_COBRANCA_ID"),
          m_idCateg(fb, "GEN_CATCLI_ID"), m_idAtendente(fb, "GEN_TIPOATEND_ID"), m_idItem(fb, "GEN_ITEM_ID")
    {
    }

    void executar(ContagemConversao& n)
    {
        if (!m_sq.TabelaExiste(QStringLiteral("cliente")))
            throw ErroBanco(QStringLiteral("O arquivo %1 não é um banco de dados da versão 3.x (não tem a tabela cliente).")
                                .arg(QFileInfo(m_sq.banco()).fileName()));
        const bool temContato = m_sq.TabelaExiste(QStringLiteral("contato"));
        const bool temCobranca = temContato && m_sq.TabelaExiste(QStringLiteral("cobranca"));

        m_idCliente.reservar(contar(m_sq, QStringLiteral("SELECT COUNT(*) FROM cliente")), m_apagado);
        m_idContato.reservar(temContato ? contar(m_sq, QStringLiteral(
            "SELECT COUNT(*) FROM contato c JOIN cliente k ON k.id = c.idcliente")) : 0, m_apagado);
        m_idCobranca.reservar(temCobranca ? contar(m_sq, QStringLiteral(
            "SELECT COUNT(*) FROM cobranca b JOIN contato c ON c.id = b.idcontato JOIN cliente k ON k.id = c.idcliente")) : 0, m_apagado);
        prepararCodigo();

        Gravacao gCli(m_fb, QStringLiteral("CLIENTE"), false);
        Gravacao gCt(m_fb, QStringLiteral("CONTATO"), false);
        Gravacao gCb(m_fb, QStringLiteral("COBRANCA"), false);

        // Clients in key order, their attendances newest first, the installments of each in due-date order.
        // The three are read side by side: attendances and installments come in the order of their client,
        // so each client takes the rows at the front of both.
        QSqlQuery qCli = consultar(m_sq, QStringLiteral("SELECT * FROM cliente ORDER BY id"));
        const Colunas oCli = colunasDaConsulta(m_sq, qCli, QStringLiteral("cliente"));
        std::optional<QSqlQuery> qCt, qCb;
        Colunas oCt, oCb;
        if (temContato) {
            qCt = consultar(m_sq, QStringLiteral("SELECT * FROM contato WHERE idcliente IS NOT NULL "
                                                 "ORDER BY idcliente, datacontato DESC, id"));
            oCt = colunasDaConsulta(m_sq, *qCt, QStringLiteral("contato"));
        }
        if (temCobranca) {
            qCb = consultar(m_sq, QStringLiteral("SELECT b.* FROM cobranca b JOIN contato c ON c.id = b.idcontato "
                                                 "WHERE c.idcliente IS NOT NULL "
                                                 "ORDER BY c.idcliente, c.datacontato DESC, c.id, b.datavencto, b.id"));
            oCb = colunasDaConsulta(m_sq, *qCb, QStringLiteral("cobranca"));
        }
        const QVector<int> mCli = mapaColunas(gCli.colunas(), oCli);
        const QVector<int> mCt = mapaColunas(gCt.colunas(), oCt);
        const QVector<int> mCb = mapaColunas(gCb.colunas(), oCb);
        const int oCliId = indiceDe(oCli, QLatin1String("ID"));
        const int oCtId = indiceDe(oCt, QLatin1String("ID")), oCtIdCliente = indiceDe(oCt, QLatin1String("IDCLIENTE"));
        const int oCbIdContato = indiceDe(oCb, QLatin1String("IDCONTATO"));

        bool haCt = qCt && qCt->next();
        bool haCb = qCb && qCb->next();
        auto idOrigem = [](const QSqlQuery& q, int col) { return col >= 0 && !q.isNull(col) ? q.value(col).toLongLong() : qint64(-1); };
        // Installments of an attendance that is not imported (its client is missing) are passed over.
        auto pularParcelas = [&](qint64 idContato) {
            while (haCb && idOrigem(*qCb, oCbIdContato) == idContato)
                haCb = qCb->next();
        };

        int registro = 0;
        while (qCli.next()) {
            ++registro;
            const QVector<QVariant> cli = lerLinha(qCli, oCli, Motor::SQLite);
            const qint64 idCliOrigem = oCliId >= 0 ? cli[oCliId].toLongLong() : -1;
            QVector<QVariant> linhaCli = novoCliente(gCli);
            copiarColunas(cli, linhaCli, gCli.colunas(), mCli);
            try {
                regrasCliente(gCli, linhaCli);
                guidClienteUnico(gCli, linhaCli);
                int atendimentos = 0;
                while (haCt && idOrigem(*qCt, oCtIdCliente) < idCliOrigem) {
                    pularParcelas(idOrigem(*qCt, oCtId));
                    haCt = qCt->next();
                }
                while (haCt && idOrigem(*qCt, oCtIdCliente) == idCliOrigem) {
                    const QVector<QVariant> ct = lerLinha(*qCt, oCt, Motor::SQLite);
                    const qint64 idCtOrigem = oCtId >= 0 ? ct[oCtId].toLongLong() : -1;
                    QVector<QVariant> linhaCt = novoAtendimento(gCt, gCli, linhaCli);
                    copiarColunas(ct, linhaCt, gCt.colunas(), mCt);
                    regrasAtendimento(gCt, gCli, linhaCli, linhaCt, oCt, ct);
                    gravarComGuidUnico(gCt, linhaCt, "GUID_CONTATO");
                    ++n.atendimentos;
                    ++atendimentos;
                    int parcelas = 0;
                    while (haCb && idOrigem(*qCb, oCbIdContato) == idCtOrigem) {
                        const QVector<QVariant> cb = lerLinha(*qCb, oCb, Motor::SQLite);
                        QVector<QVariant> linhaCb = novaParcela(gCb, gCli, linhaCli, gCt, linhaCt, ++parcelas);
                        copiarColunas(cb, linhaCb, gCb.colunas(), mCb);
                        regrasParcela(gCb, gCli, linhaCli, gCt, linhaCt, linhaCb, oCb, cb);
                        gravarComGuidUnico(gCb, linhaCb, "GUID_COBRANCA");
                        ++n.parcelas;
                        haCb = qCb->next();
                    }
                    haCt = qCt->next();
                }
                // The client's change stamp follows its attendances (each saved attendance re-saves it), so the
                // row is written once, after them, with the stamp of the last one.
                if (atendimentos > 0)
                    definir(linhaCli, gCli.col("UPDATED"), DataHoraNumero(), gCli.colunas());
                gCli.gravar(linhaCli);
            } catch (const ErroBanco& e) {
                throw ErroBanco(e.mensagem + QStringLiteral("\rCliente: ")
                                + descricaoCliente(cli.value(oCliId), valorEm(linhaCli, gCli.col("NOME"))));
            }
            ++n.clientes;
            AtualizarProgresso(registro);
        }

        n.grupos = copiarLista(QStringLiteral("catcli"), QStringLiteral("CATCLI"), QStringLiteral("ORDER BY grupo"), &m_idCateg,
                               regras::SalvarGrupo);
        n.atendentes = copiarLista(QStringLiteral("atendente"), QStringLiteral("ATENDENTE"), QStringLiteral("ORDER BY atendente"),
                                   &m_idAtendente, regras::SalvarAtendente);
        n.itens = copiarLista(QStringLiteral("item"), QStringLiteral("ITEM"), QString(), &m_idItem, regras::SalvarItem);
        n.tarefas = copiarLista(QStringLiteral("todo"), QStringLiteral("TODO"), QString(), nullptr, nullptr);
    }

    // After the commit.
    void concluir()
    {
        if (m_apagado)
            for (Chaves* k : {&m_idCobranca, &m_idContato, &m_idCliente, &m_idCateg, &m_idItem})
                k->reiniciar();
        if (m_codigoAuto && m_ultimoCodigo != m_codigoInicial && m_ultimoCodigo)
            GravarIni(QStringLiteral("fenlor"), QStringLiteral("Config"), QStringLiteral("numeroauto"), QString::number(*m_ultimoCodigo));
    }

private:
    // CODIGO of a new client: the next number of fenlor.ini's counter when usarnumeroauto is "1" (the
    // counter is written once, after the commit), otherwise the key.
    void prepararCodigo()
    {
        m_codigoAuto = LerIni(QStringLiteral("fenlor"), QStringLiteral("Config"), QStringLiteral("usarnumeroauto")) == QLatin1String("1");
        if (!m_codigoAuto)
            return;
        if (const std::optional<int> u = LerNumeroAuto())
            m_ultimoCodigo = *u;
        m_codigoInicial = m_ultimoCodigo;
        m_semClientes = contar(m_fb, QStringLiteral("SELECT COUNT(ID) FROM cliente")) == 0;
    }
    QString codigoNovo(qint64 id)
    {
        if (!m_codigoAuto)
            return QString::number(id);
        if (m_ultimoCodigo)
            return QString::number(++*m_ultimoCodigo);
        if (m_semClientes) {
            m_ultimoCodigo = 1;
            return QStringLiteral("1");
        }
        return QString();
    }

    // Each table's GUID is unique in the store. A client whose GUID is already stored (an import run again) or
    // already written by this import gets a new one before its children copy it.
    void guidClienteUnico(const Gravacao& g, QVector<QVariant>& l)
    {
        const int col = g.col("GUID_CLIENTE");
        const QString guid = valorEm(l, col).toString().trimmed();
        m_guidClienteAntigo.clear();
        if (guid.isEmpty())
            return;
        const bool repetido = m_guidsClientes.contains(guid)
            || (!m_apagado && m_fb.ValorUnico(QStringLiteral("SELECT COUNT(*) FROM cliente WHERE guid_cliente = :g"),
                                              {{QStringLiteral("g"), guid}}).toInt() > 0);
        if (repetido) {
            m_guidClienteAntigo = guid;
            m_guidClienteNovo = GerarGUID();
            definir(l, col, m_guidClienteNovo, g.colunas());
        }
        m_guidsClientes.insert(valorEm(l, col).toString());
    }
    // An attendance or installment refused for a GUID already stored is written again with a new one; its
    // children, written after it, copy the new one.
    static void gravarComGuidUnico(Gravacao& g, QVector<QVariant>& l, const char* coluna)
    {
        try {
            g.gravar(l);
        } catch (const ErroBanco& e) {
            if (e.classe != ClasseErroBanco::Duplicado)
                throw;
            definir(l, g.col(coluna), GerarGUID(), g.colunas());
            g.gravar(l);
        }
    }

    // A new client: its reserved key, its code, the client rules' defaults (the GUID is the one it brings).
    QVector<QVariant> novoCliente(const Gravacao& g)
    {
        const Colunas& c = g.colunas();
        QVector<QVariant> l = g.linhaVazia();
        const qint64 id = m_idCliente.proxima();
        definir(l, g.col("ID"), id, c);
        definir(l, g.col("CODIGO"), codigoNovo(id), c);
        LinhaGravacao lg(g, l);
        regras::NovoCliente(lg, Motor::Firebird, kImportacao);
        return l;
    }

    // The import's own settings, then the client's save rule: a name that begins with a blank is refused;
    // one that ends with a blank is imported, with a warning.
    void regrasCliente(const Gravacao& g, QVector<QVariant>& l)
    {
        const Colunas& c = g.colunas();
        const int cNome = g.col("NOME");
        definir(l, g.col("ID_SERVER"), 1, c);
        if (cNome >= 0 && !l[cNome].isNull())
            l[cNome] = RetiraEspacosExtremos(l[cNome].toString());
        if (const int a = g.col("ALTERADO"); a >= 0 && l[a].isNull())
            l[a] = 0;
        LinhaGravacao lg(g, l);
        regras::SalvarCliente(lg, Motor::Firebird, kImportacao);
    }

    // A new attendance of the client written beside it: its reserved key and the attendance rules' defaults.
    QVector<QVariant> novoAtendimento(const Gravacao& g, const Gravacao& gCli, const QVector<QVariant>& cli)
    {
        QVector<QVariant> l = g.linhaVazia();
        definir(l, g.col("ID"), m_idContato.proxima(), g.colunas());
        LinhaGravacao lg(g, l);
        regras::NovoAtendimento(lg, Motor::Firebird, donoDe(gCli, cli), kImportacao);
        return l;
    }

    void regrasAtendimento(const Gravacao& g, const Gravacao& gCli, const QVector<QVariant>& cli, QVector<QVariant>& l,
                           const Colunas& oCt, const QVector<QVariant>& origem)
    {
        const Colunas& c = g.colunas();
        definir(l, g.col("IDCLIENTE"), valorEm(cli, gCli.col("ID")), c);
        // An instalment plan without its period is monthly.
        const QVariant prazo = valorEm(origem, indiceDe(oCt, QLatin1String("PRAZO_PARCELAS")));
        if (textoVazio(prazo) && comoReal(valorEm(origem, indiceDe(oCt, QLatin1String("VALORTOTAL2")))) > 0
            && comoReal(valorEm(origem, indiceDe(oCt, QLatin1String("NUMPARCELAS")))) > 0)
            definir(l, g.col("PRAZO_PARCELAS"), QStringLiteral("mensal"), c);
        if (const int a = g.col("ALTERADO"); a >= 0 && l[a].isNull())
            l[a] = 0;
        // The attendance keeps the client it came with; a missing name is that client's.
        LinhaGravacao lg(g, l);
        regras::SalvarAtendimento(lg, Motor::Firebird, donoDe(gCli, cli), kImportacao, m_fb);
    }

    QVector<QVariant> novaParcela(const Gravacao& g, const Gravacao& gCli, const QVector<QVariant>& cli, const Gravacao& gCt,
                                  const QVector<QVariant>& ct, int numero)
    {
        QVector<QVariant> l = g.linhaVazia();
        definir(l, g.col("ID"), m_idCobranca.proxima(), g.colunas());
        LinhaGravacao lg(g, l);
        regras::NovaParcela(lg, Motor::Firebird, atendimentoDe(gCli, cli, gCt, ct), numero);
        return l;
    }

    void regrasParcela(const Gravacao& g, const Gravacao& gCli, const QVector<QVariant>& cli, const Gravacao& gCt,
                       const QVector<QVariant>& ct, QVector<QVariant>& l, const Colunas& oCb, const QVector<QVariant>& origem)
    {
        const Colunas& c = g.colunas();
        auto daOrigem = [&](const char* nome) { return valorEm(origem, indiceDe(oCb, QLatin1String(nome))); };
        definir(l, g.col("IDCLIENTE"), valorEm(cli, gCli.col("ID")), c);
        definir(l, g.col("IDCONTATO"), valorEm(ct, gCt.col("ID")), c);
        // Read as text: a missing one is the empty text; a client GUID replaced by this import is followed.
        const QString guidCliente = daOrigem("GUID_CLIENTE").toString();
        definir(l, g.col("GUID_CLIENTE"), guidCliente == m_guidClienteAntigo && !m_guidClienteAntigo.isEmpty() ? m_guidClienteNovo : guidCliente, c);
        if (const int a = g.col("DATAVENCTO"); a >= 0) {
            l[a] = QVariant();
            definir(l, a, tipado(daOrigem("DATAVENCTO"), QMetaType::QDate), c);
        }
        // A received installment stored without the amount paid was paid in full.
        const QVariant pago = daOrigem("VALORPAGO");
        if (daOrigem("SITUACAO").toString() == QLatin1String("recebida") && (pago.isNull() || comoReal(pago) == 0)) {
            if (const int a = g.col("VALORPAGO"); a >= 0) {
                l[a] = QVariant();
                definir(l, a, daOrigem("VALOR"), c);
            }
        }
        LinhaGravacao lg(g, l);
        regras::SalvarParcela(lg, Motor::Firebird);
    }

    // Groups, attendants, items and tasks: every row as a new one, with its store's key.
    int copiarLista(const QString& origem, const QString& alvo, const QString& ordem, Chaves* chaves, RegraLista regra)
    {
        if (!m_sq.TabelaExiste(origem) || !m_fb.TabelaExiste(alvo))
            return 0;
        if (chaves)
            chaves->reservar(contar(m_sq, QStringLiteral("SELECT COUNT(*) FROM %1").arg(origem)),
                             m_apagado && chaves != &m_idAtendente);
        Gravacao g(m_fb, alvo, chaves == nullptr);
        return copiarLinhasDaLista(m_sq, origem, ordem, g, chaves, alvo == QLatin1String("TODO"), regra, Motor::Firebird);
    }

    Conexao& m_fb;
    Conexao& m_sq;
    bool m_apagado;
    Chaves m_idCliente, m_idContato, m_idCobranca, m_idCateg, m_idAtendente, m_idItem;
    bool m_codigoAuto = false, m_semClientes = false;
    QSet<QString> m_guidsClientes;                       // written by this import
    QString m_guidClienteAntigo, m_guidClienteNovo;      // the current client's GUID, when it was replaced
    std::optional<qint64> m_ultimoCodigo, m_codigoInicial;
};

// ------------------------------------------------------------------------------------------------ export

class Exportacao {
public:
    Exportacao(Conexao& fb, Conexao& sq, bool semCobranca) : m_fb(fb), m_sq(sq), m_semCobranca(semCobranca) {}

    void executar(ContagemConversao& n)
    {
        Gravacao gCli(m_sq, QStringLiteral("cliente"), true);
        Gravacao gCliAtualiza(m_sq, QStringLiteral("cliente"), true, true);
        Gravacao gCt(m_sq, QStringLiteral("contato"), true);
        std::optional<Gravacao> gCb;
        if (!m_semCobranca)
            gCb.emplace(m_sq, QStringLiteral("cobranca"), true);

        QSqlQuery qCli = consultar(m_fb, QStringLiteral("SELECT * FROM cliente ORDER BY id"));
        const Colunas oCli = colunasDaConsulta(m_fb, qCli, QStringLiteral("cliente"));
        QSqlQuery qCt = consultar(m_fb, QStringLiteral("SELECT * FROM contato WHERE idcliente IS NOT NULL ORDER BY idcliente, id"));
        const Colunas oCt = colunasDaConsulta(m_fb, qCt, QStringLiteral("contato"));
        std::optional<QSqlQuery> qCb;
        Colunas oCb;
        if (gCb) {
            qCb = consultar(m_fb, QStringLiteral("SELECT b.* FROM cobranca b JOIN contato c ON c.id = b.idcontato "
                                                 "WHERE c.idcliente IS NOT NULL ORDER BY c.idcliente, c.id, b.id"));
            oCb = colunasDaConsulta(m_fb, *qCb, QStringLiteral("cobranca"));
        }
        const QVector<int> mCli = mapaColunas(gCli.colunas(), oCli);
        const int oCliId = indiceDe(oCli, QLatin1String("ID")), oCliGuid = indiceDe(oCli, QLatin1String("GUID_CLIENTE"));
        const int oCliNome = indiceDe(oCli, QLatin1String("NOME"));
        const int oCtId = indiceDe(oCt, QLatin1String("ID")), oCtIdCliente = indiceDe(oCt, QLatin1String("IDCLIENTE"));
        const int oCbIdContato = indiceDe(oCb, QLatin1String("IDCONTATO"));
        const auto tCt = copiasTipadas(gCt, oCt, {"DATACONTATO", "HORACONTATO", "TIPOCONTATO", "MOTIVOCONTATO", "SITUACAO", "NOME",
                                                  "OBSERVACAO", "DESCRICAO", "DATAFULL", "NUMPARCELAS", "IDXSATISF", "HORAFINAL",
                                                  "DATAFULLEND", "UPDATED", "VALORTOTAL2", "GUID_CLIENTE", "STARTTIME", "ENDTIME",
                                                  "ALTERADO", "ATENDENTE", "PARCELASPAGAS", "GUID_CONTATO", "ID_SERVER",
                                                  "PRAZO_PARCELAS"});
        QVector<std::pair<int, int>> tCb;
        if (gCb)
            tCb = copiasTipadas(*gCb, oCb, {"GUID_CLIENTE", "DATAVENCTO", "VALOR", "VALORPAGO", "NUMPARCELA", "REFERENTE", "FORMAPAGTO",
                                            "SITUACAO", "QTDPARCELAS", "UPDATED", "ALTERADO", "DATAFULLVENC", "GUID_CONTATO",
                                            "GUID_COBRANCA", "ID_SERVER", "DATARECBTO"});

        bool haCt = qCt.next();
        bool haCb = qCb && qCb->next();
        auto idOrigem = [](const QSqlQuery& q, int col) { return col >= 0 && !q.isNull(col) ? q.value(col).toLongLong() : qint64(-1); };
        auto pularParcelas = [&](qint64 idContato) {
            while (haCb && idOrigem(*qCb, oCbIdContato) == idContato)
                haCb = qCb->next();
        };

        // Clients sharing a GUID become one row: the values of the last one, the attendances of all.
        QHash<QString, QVector<QVariant>> porGuid;
        int registro = 0;
        while (qCli.next()) {
            ++registro;
            const QVector<QVariant> cli = lerLinha(qCli, oCli, Motor::Firebird);
            const qint64 idCliOrigem = oCliId >= 0 ? cli[oCliId].toLongLong() : -1;
            const QString guid = valorEm(cli, oCliGuid).toString();
            if (guid.trimmed().isEmpty())
                throw ErroBanco(QStringLiteral("O cliente %1 não tem valor na coluna-chave GUID_CLIENTE e não pode ser copiado.")
                                    .arg(descricaoCliente(valorEm(cli, oCliId), valorEm(cli, oCliNome))));
            auto existente = porGuid.find(guid);
            QVector<QVariant> linhaCli = existente != porGuid.end() ? *existente : gCli.linhaVazia();
            const bool novo = existente == porGuid.end();
            if (novo)
                novoClienteSqlite(gCli, linhaCli);
            copiarColunas(cli, linhaCli, gCli.colunas(), mCli);
            regrasClienteSqlite(gCli, linhaCli);
            const int cId = gCli.col("ID");
            if (novo)
                linhaCli[cId] = gCli.gravar(linhaCli).toLongLong();
            else
                gCliAtualiza.gravar(linhaCli);
            porGuid.insert(guid, linhaCli);
            if (novo)
                ++n.clientes;

            while (haCt && idOrigem(qCt, oCtIdCliente) < idCliOrigem) {
                pularParcelas(idOrigem(qCt, oCtId));
                haCt = qCt.next();
            }
            while (haCt && idOrigem(qCt, oCtIdCliente) == idCliOrigem) {
                const QVector<QVariant> ct = lerLinha(qCt, oCt, Motor::Firebird);
                const qint64 idCtOrigem = oCtId >= 0 ? ct[oCtId].toLongLong() : -1;
                QVector<QVariant> linhaCt = gCt.linhaVazia();
                definir(linhaCt, gCt.col("IDCLIENTE"), linhaCli[cId], gCt.colunas());
                copiarTipado(ct, oCt, linhaCt, gCt.colunas(), tCt);
                regrasAtendimentoSqlite(gCt, gCli, linhaCli, linhaCt);
                definir(linhaCt, gCt.col("ID"), gCt.gravar(linhaCt), gCt.colunas());
                ++n.atendimentos;
                int parcelas = 0;
                while (haCb && idOrigem(*qCb, oCbIdContato) == idCtOrigem) {
                    const QVector<QVariant> cb = lerLinha(*qCb, oCb, Motor::Firebird);
                    QVector<QVariant> linhaCb = gCb->linhaVazia();
                    LinhaGravacao lCb(*gCb, linhaCb);
                    // The installment rules around the typed copy, which overwrites most of the defaults.
                    regras::NovaParcela(lCb, Motor::SQLite, atendimentoDe(gCli, linhaCli, gCt, linhaCt), ++parcelas);
                    copiarTipado(cb, oCb, linhaCb, gCb->colunas(), tCb);
                    regras::SalvarParcela(lCb, Motor::SQLite);
                    gCb->gravar(linhaCb);
                    ++n.parcelas;
                    haCb = qCb->next();
                }
                haCt = qCt.next();
            }
            AtualizarProgresso(registro);
        }

        n.grupos = copiarLista(QStringLiteral("CATCLI"), QStringLiteral("catcli"), QStringLiteral("ORDER BY grupo"), regras::SalvarGrupo);
        n.atendentes = copiarLista(QStringLiteral("ATENDENTE"), QStringLiteral("atendente"), QStringLiteral("ORDER BY atendente"),
                                   regras::SalvarAtendente);
        n.tarefas = copiarLista(QStringLiteral("TODO"), QStringLiteral("todo"), QStringLiteral("ORDER BY id"), nullptr);
    }

private:
    // Target and source column of each typed copy; a source without the column is an error, as reading
    // a field the dataset does not have.
    static QVector<std::pair<int, int>> copiasTipadas(const Gravacao& g, const Colunas& origem, std::initializer_list<const char*> nomes)
    {
        QVector<std::pair<int, int>> r;
        for (const char* nome : nomes) {
            const int o = indiceDe(origem, QLatin1String(nome));
            if (o < 0)
                throw ErroBanco(QStringLiteral("Campo '%1' não encontrado.").arg(QLatin1String(nome)));
            r.append({g.col(nome), o});
        }
        return r;
    }
    static void copiarTipado(const QVector<QVariant>& origem, const Colunas& colsOrigem, QVector<QVariant>& alvo,
                             const Colunas& colsAlvo, const QVector<std::pair<int, int>>& pares)
    {
        for (const auto& [a, o] : pares) {
            if (a < 0)
                continue;
            alvo[a] = QVariant();
            definir(alvo, a, tipado(origem[o], colsOrigem[o].tipo), colsAlvo);
        }
    }

    // The SQLite client rules (its code and GUID are overwritten by the copy) and the attendance's with its own
    // client written beside it.
    void novoClienteSqlite(const Gravacao& g, QVector<QVariant>& l)
    {
        LinhaGravacao lg(g, l);
        regras::NovoCliente(lg, Motor::SQLite, kImportacao);
    }
    void regrasClienteSqlite(const Gravacao& g, QVector<QVariant>& l)
    {
        LinhaGravacao lg(g, l);
        regras::SalvarCliente(lg, Motor::SQLite, kImportacao);
    }
    void regrasAtendimentoSqlite(const Gravacao& g, const Gravacao& gCli, const QVector<QVariant>& cli, QVector<QVariant>& l)
    {
        LinhaGravacao lg(g, l);
        regras::SalvarAtendimento(lg, Motor::SQLite, donoDe(gCli, cli), kImportacao, m_sq);
    }

    int copiarLista(const QString& origem, const QString& alvo, const QString& ordem, RegraLista regra)
    {
        if (!m_fb.TabelaExiste(origem) || !m_sq.TabelaExiste(alvo))
            return 0;
        Gravacao g(m_sq, alvo, true);
        return copiarLinhasDaLista(m_fb, origem, ordem, g, nullptr, alvo == QLatin1String("todo"), regra, Motor::SQLite);
    }

    Conexao& m_fb;
    Conexao& m_sq;
    bool m_semCobranca;
};

// ------------------------------------------------------------------------------------------------ around

QString nomeConexao(const char* prefixo)
{
    static QAtomicInt n;
    return QStringLiteral("%1_%2").arg(QLatin1String(prefixo)).arg(n.fetchAndAddRelaxed(1) + 1);
}

// A 3.x file on a connection of its own, with the module interface the schema upgrade needs.
class Arquivo3x : public ModuloDados {
public:
    explicit Arquivo3x(const QString& arquivo) : m_c(nomeConexao("conversao3x"), Motor::SQLite)
    {
        m_c.setBanco(QFileInfo(arquivo).absoluteFilePath());
    }
    ~Arquivo3x() override { m_c.Desconectar(); }
    Conexao& conexaoPrincipal() override { return m_c; }

    // Opens an existing file; raises ErroBanco when it is missing or is no SQLite database.
    void abrir()
    {
        if (!QFileInfo::exists(m_c.banco()))
            throw ErroBanco(QStringLiteral("O arquivo %1 não foi encontrado.").arg(m_c.banco()));
        VerificarArquivoSQLite(m_c.banco());
        m_c.Conectar();
        VerificarBancoSQLite(m_c);
    }
    // Opens the file, making it with the current 3.x layout when missing.
    void abrirOuCriar()
    {
        if (QFileInfo::exists(m_c.banco())) {
            abrir();
            return;
        }
        m_c.PermitirCriacao();
        m_c.Conectar();
        m_c.IniciarTransacao();
        try {
            CriarEsquemaBase(m_c);
            m_c.Commit();
        } catch (...) {
            m_c.Rollback();
            throw;
        }
        AtualizarEsquema(*this, [](const QString&) {});
    }

private:
    Conexao m_c;
};

QString textoFalha(bool importacao, bool apagar, const QString& arquivo)
{
    if (importacao)
        return apagar ? QStringLiteral("Nenhum dado foi apagado nem importado: o banco de dados ficou como estava.")
                      : QStringLiteral("Nenhum dado foi importado: o banco de dados ficou como estava.");
    return QStringLiteral("Nenhum dado foi exportado: o arquivo %1 ficou como estava.").arg(arquivo);
}

// Runs `corpo` in one transaction of `c`; any failure rolls back, closes the progress and tells the user.
template <typename Corpo>
ResultadoConversao emTransacao(Conexao& c, bool importacao, bool apagar, const QString& arquivo, Corpo&& corpo)
{
    const QString titulo = importacao ? QStringLiteral("Importação interrompida.") : QStringLiteral("Exportação interrompida.");
    const QString falha = importacao ? QStringLiteral("Falha na importação dos dados:\r") : QStringLiteral("Falha na exportação dos dados:\r");
    try {
        c.IniciarTransacao();
    } catch (const ErroBanco& e) {
        FecharProgresso();
        Msg().erro(falha + e.mensagem + QStringLiteral("\r\r") + textoFalha(importacao, apagar, arquivo));
        return ResultadoConversao::Desfeita;
    }
    try {
        corpo();
        c.Commit();
        return ResultadoConversao::Concluida;
    } catch (const regras::Recusa& r) {
        // A rule refused a row: its text, then what became of the data.
        c.Rollback();
        FecharProgresso();
        Msg().erro(r.texto());
        Msg().aviso(titulo + QStringLiteral("\r\r") + textoFalha(importacao, apagar, arquivo));
    } catch (const Abortar&) {
        c.Rollback();
        FecharProgresso();
        Msg().aviso(titulo + QStringLiteral("\r\r") + textoFalha(importacao, apagar, arquivo));
    } catch (const ErroBanco& e) {
        c.Rollback();
        FecharProgresso();
        Msg().erro(falha + e.mensagem + QStringLiteral("\r\r") + textoFalha(importacao, apagar, arquivo));
    } catch (const std::exception& e) {
        c.Rollback();
        FecharProgresso();
        Msg().erro(falha + QString::fromLocal8Bit(e.what()) + QStringLiteral("\r\r") + textoFalha(importacao, apagar, arquivo));
    }
    return ResultadoConversao::Desfeita;
}

// The screens' datasets show the new rows on their next use.
void atualizarDatasets(TdmCliente& dm)
{
    for (DataSet* ds : {dm.tbCliente, dm.tbCateg, dm.tbAtendente, dm.tbItem, dm.tbTodo}) {
        try {
            if (ds && ds->Active() && ds->State() == EstadoDataSet::Navegacao)
                ds->Refresh();
        } catch (const ErroBanco&) {
            // The rows are stored; a dataset that fails to refresh reads them when next opened.
        }
    }
}

// Yes/No with the given icon; "Sim" is 0. A destructive one ("Sim" erases or overwrites) defaults to "Não".
bool confirmar(TipoMensagem tipo, const QString& texto, bool destrutiva = false)
{
    const QStringList legendas = tipo == TipoMensagem::Confirmacao ? QStringList() : QStringList{QStringLiteral("&Sim"), QStringLiteral("&Não")};
    return Msg().mostrar({tipo, QString(), texto, legendas, destrutiva ? 1 : 0, destrutiva}) == 0;
}

const QString kPerguntaApagar = QStringLiteral(
    "Esta opção APAGARÁ TODOS OS DADOS das tabelas!\rClique em Sim para confirmar ou Não para sair.\r\r"
    "(ATENÇÃO: Faça backup antes de prosseguir)");

// The erase alone, in one transaction; the generators restart after the commit.
bool apagarSoFirebird(TdmCliente& dm)
{
    Conexao& fb = *dm.zcFirebird;
    const ResultadoConversao r = emTransacao(fb, true, true, QString(), [&] { apagarTabelasFirebird(fb); });
    if (r != ResultadoConversao::Concluida)
        return false;
    try {
        for (const char* g : {"GEN_COBRANCA_ID", "GEN_CONTATO_ID", "GEN_CLIENTE_ID", "GEN_CATCLI_ID", "GEN_ITEM_ID"})
            Chaves(fb, g).reiniciar();
    } catch (const ErroBanco& e) {
        Msg().erro(e.mensagem);
    }
    atualizarDatasets(dm);
    return true;
}

} // namespace

// ------------------------------------------------------------------------------------------------ public

ResultadoConversao ImportarDados3x(TdmCliente& dm, Conexao& origem, bool apagarAntes, ContagemConversao* contagem)
{
    Conexao& fb = *dm.zcFirebird;
    int clientes = 0;
    try {
        if (origem.TabelaExiste(QStringLiteral("cliente")))
            clientes = int(contar(origem, QStringLiteral("SELECT COUNT(*) FROM cliente")));
    } catch (const ErroBanco&) {
        // Reported by the import itself.
    }
    MostrarProgresso(QStringLiteral("Processando... CLIENTES"), QString(), clientes, true);
    ContagemConversao n;
    std::optional<Importacao> imp;
    const ResultadoConversao r = emTransacao(fb, true, apagarAntes, QString(), [&] {
        if (apagarAntes)
            apagarTabelasFirebird(fb);
        imp.emplace(fb, origem, apagarAntes);
        imp->executar(n);
    });
    if (r != ResultadoConversao::Concluida)
        return r;
    try {
        imp->concluir();
    } catch (const ErroBanco& e) {
        Msg().erro(e.mensagem);
    }
    FecharProgresso();
    if (contagem)
        *contagem = n;
    return r;
}

ResultadoConversao ImportarArquivo3x(TdmCliente& dm, const QString& arquivo, bool apagarAntes, ContagemConversao* contagem)
{
    Arquivo3x a(arquivo);
    try {
        a.abrir();
    } catch (const ErroBanco& e) {
        Msg().erro(QStringLiteral("Falha na importação dos dados:\r") + e.mensagem + QStringLiteral("\r\r")
                   + textoFalha(true, apagarAntes, QString()));
        return ResultadoConversao::Desfeita;
    }
    return ImportarDados3x(dm, a.conexaoPrincipal(), apagarAntes, contagem);
}

bool ConfirmarApagarDadosFirebird()
{
    // Erasing is the one answer that cannot be undone: Enter says No.
    return confirmar(TipoMensagem::Aviso, kPerguntaApagar, true);
}

bool ConverterDados3x(TdmCliente& dm, TdmClienteSQL& dmSql, bool apagarAntes, ContagemConversao* contagem)
{
    if (!confirmar(TipoMensagem::Confirmacao, QStringLiteral("Confirma a conversão/importação dos dados?"))) {
        // The erase was asked for on its own: it still happens.
        if (apagarAntes)
            apagarSoFirebird(dm);
        return false;
    }
    const ResultadoConversao r = ImportarDados3x(dm, *dmSql.zcSQLite, apagarAntes, contagem);
    dmSql.FecharArquivos();
    atualizarDatasets(dm);
    return r == ResultadoConversao::Concluida;
}

bool ApagarEConverterDados3x(TdmCliente& dm, TdmClienteSQL& dmSql)
{
    const bool apagar = ConfirmarApagarDadosFirebird();
    return ConverterDados3x(dm, dmSql, apagar);
}

bool ApagarDadosFirebird(TdmCliente& dm)
{
    if (!ConfirmarApagarDadosFirebird())
        return false;
    return apagarSoFirebird(dm);
}

bool CopiarReservaSqlite()
{
    const QString reserva = PastaPrograma() + QStringLiteral("cli_sync.sdb");
    if (QFileInfo::exists(reserva))
        return false;
    if (!QFile::copy(PastaPrograma() + QStringLiteral("clientes.sdb"), reserva))
        return false;
    Msg().notificar(QStringLiteral("Cópia efetuada!"));
    return true;
}

void ApagarDadosSqlite(Conexao& destino)
{
    for (const char* t : {"cobranca", "contato", "cliente", "catcli", "atendente", "todo"}) {
        const QString tabela = QLatin1String(t);
        if (!destino.TabelaExiste(tabela))
            continue;
        destino.Executar(QStringLiteral("DELETE FROM %1").arg(tabela));
        if (destino.TabelaExiste(QStringLiteral("sqlite_sequence")))
            destino.Executar(QStringLiteral("UPDATE SQLITE_SEQUENCE SET SEQ = 0 WHERE NAME = :nome"), {{QStringLiteral("nome"), tabela}});
    }
}

ResultadoConversao ExportarDados3x(TdmCliente& dm, Conexao& destino, bool semCobranca, ContagemConversao* contagem)
{
    Conexao& fb = *dm.zcFirebird;
    const QString arquivo = QFileInfo(destino.banco()).fileName();
    int clientes = 0;
    try {
        clientes = int(contar(fb, QStringLiteral("SELECT COUNT(*) FROM cliente")));
    } catch (const ErroBanco&) {
        // The count only sizes the progress bar.
    }
    MostrarProgresso(QStringLiteral("Processando... CLIENTES"), QString(), clientes, true);
    ContagemConversao n;
    const ResultadoConversao r = emTransacao(destino, false, false, arquivo, [&] {
        // The Firebird rows are read in one snapshot.
        const bool leitura = !fb.EmTransacao();
        if (leitura)
            fb.IniciarTransacao();
        try {
            ApagarDadosSqlite(destino);
            Exportacao(fb, destino, semCobranca).executar(n);
        } catch (...) {
            if (leitura)
                fb.Rollback();
            throw;
        }
        if (leitura)
            fb.Rollback();
    });
    if (r != ResultadoConversao::Concluida)
        return r;
    FecharProgresso();
    if (contagem)
        *contagem = n;
    return r;
}

ResultadoConversao ExportarArquivo3x(TdmCliente& dm, const QString& arquivo, bool semCobranca, ContagemConversao* contagem)
{
    Arquivo3x a(arquivo);
    try {
        a.abrirOuCriar();
    } catch (const ErroBanco& e) {
        Msg().erro(QStringLiteral("Falha na exportação dos dados:\r") + e.mensagem + QStringLiteral("\r\r")
                   + textoFalha(false, false, QFileInfo(arquivo).fileName()));
        return ResultadoConversao::Desfeita;
    }
    return ExportarDados3x(dm, a.conexaoPrincipal(), semCobranca, contagem);
}

bool ReverterDados(TdmCliente& dm, TdmClienteSQL& dmSql, bool semCobranca, ContagemConversao* contagem)
{
    if (!confirmar(TipoMensagem::Confirmacao,
                   QStringLiteral("Dúvidas?\rConsulte nosso suporte antes de utilizar esta opção.\r\r"
                                  "Confirma a reversão/exportação dos dados?"),
                   true))
        return false;
    // The module's datasets hold no rows of the emptied tables afterwards.
    dmSql.FecharArquivos();
    const ResultadoConversao r = ExportarDados3x(dm, *dmSql.zcSQLite, semCobranca, contagem);
    dmSql.FecharArquivos();
    return r == ResultadoConversao::Concluida;
}
