/*
 * Wraps one named Qt SQL connection to either a Firebird or a SQLite store and turns engine errors
 * into text a user can act on. Conectar opens it. Executar, Consultar and ValorUnico all pass
 * through garantirConexao, which reopens a closed connection only when m_reconectar allows. When
 * direto() holds, queries go through ResultadoFirebird and transactions use a native handle kept
 * in m_trFirebird; otherwise Qt's own transaction calls are used. Statements that ValorUnico
 * prepares inside a transaction are cached until commit, rollback or disconnect, and registered
 * cursors are closed before the attachment is let go.
 */
#include "data/Conexao.h"
#include "data/TextoPortugues.h"
#include "data/ApiFirebird.h"
#include "data/CursorFirebird.h"
#include "data/ResultadoFirebird.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlRecord>
#include <QTime>

#include <algorithm>

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

// m_trFirebird is kept as unsigned int and iniciarTransacaoFirebird writes through an unsigned
// int*, so the native transaction handle must be exactly that size.
static_assert(sizeof(isc_tr_handle) == sizeof(unsigned int));

// Lowercases the text and checks the lists in order (lost connection, then lock, then duplicate
// key); the first substring found decides. Text matching both a lost-connection phrase and
// "deadlock" is ConexaoPerdida, and empty text is Outro.
ClasseErroBanco ClassificarErroBanco(const QString& texto)
{
    const QString t = texto.toLower();
    static const char* const perdida[] = {
        "error writing data to the connection", "error reading data from the connection", "connection lost to database",
        "connection shutdown", "unable to complete network request", "connection rejected by remote",
        "invalid database handle", "no active connection", "a conexão com o banco de dados está fechada",
    };
    for (const char* p : perdida)
        if (t.contains(QLatin1String(p)))
            return ClasseErroBanco::ConexaoPerdida;
    static const char* const bloqueio[] = {
        "lock time-out on wait transaction", "deadlock", "update conflicts with concurrent update",
        "lock conflict on no wait transaction", "database is locked", "database table is locked",
    };
    for (const char* p : bloqueio)
        if (t.contains(QLatin1String(p)))
            return ClasseErroBanco::Bloqueio;
    static const char* const duplicado[] = {
        "attempt to store duplicate value", "violation of primary or unique key", "unique constraint failed",
    };
    for (const char* p : duplicado)
        if (t.contains(QLatin1String(p)))
            return ClasseErroBanco::Duplicado;
    return ClasseErroBanco::Outro;
}

Conexao::Conexao(const QString& nome, Motor motor) : m_nome(nome), m_motor(motor)
{
    QSqlDatabase::addDatabase(motor == Motor::Firebird ? QStringLiteral("QIBASE") : QStringLiteral("QSQLITE"), m_nome);
}

// Prepared queries and cursors are released before the connection closes. The QSqlDatabase copy
// lives in its own block so that no copy is still held when removeDatabase runs.
Conexao::~Conexao()
{
    esquecerPreparadas();
    fecharCursores();
    {
        QSqlDatabase d = QSqlDatabase::database(m_nome, false);
        if (d.isOpen())
            d.close();
    }
    QSqlDatabase::removeDatabase(m_nome);
}

QSqlDatabase Conexao::db() const { return QSqlDatabase::database(m_nome, false); }

bool Conexao::Conectado() const { return db().isOpen(); }

// Joins the driver's and the engine's text without repeating either. Driver "Unable to commit"
// with engine "deadlock" gives "Unable to commit: deadlock". If the engine text already contains
// the driver text, only the engine text is kept, and with no engine text the driver text alone is
// returned.
QString Conexao::TextoErro(const QSqlError& e) const
{
    QString t = e.databaseText().trimmed();
    const QString d = e.driverText().trimmed();
    if (t.isEmpty())
        t = d;
    else if (!d.isEmpty() && !t.contains(d))
        t = d + QLatin1String(": ") + t;
    return t;
}

namespace {
// What a user can act on, from the engine's own text.
QString textoConexao(const QString& tecnico, const QString& banco, const QString& host)
{
    const QString t = tecnico.toLower();
    const QString onde = host.isEmpty() ? banco : host + QLatin1Char(':') + banco;
    // The order of the tests matters: in-use and lock messages come before the not-found test.
    // "i/o error" counts as damage only when "no such file" is absent, so a missing file falls
    // through to the not-found message. With host "srv", `onde` reads "srv:" followed by the path.
    if (t.contains(QLatin1String("already opened")) || t.contains(QLatin1String("incompatible with current"))
        || t.contains(QLatin1String("lock time-out")) || t.contains(QLatin1String("database is locked")))
        return QStringLiteral("O banco de dados %1 está em uso por outro programa.\r"
                              "Feche o outro programa (ou use o servidor Firebird da rede) e tente de novo.").arg(onde);
    if (t.contains(QLatin1String("unable to complete network request")) || t.contains(QLatin1String("connection refused"))
        || t.contains(QLatin1String("failed to establish a connection")))
        return QStringLiteral("O servidor Firebird em %1 não respondeu.\r"
                              "Verifique se o servidor está ligado e acessível na rede (porta 3050).").arg(host.isEmpty() ? QStringLiteral("este computador") : host);
    if (t.contains(QLatin1String("user name and password")) || t.contains(QLatin1String("login")))
        return QStringLiteral("O servidor Firebird recusou o usuário ou a senha configurados em rede.ini.");
    if (t.contains(QLatin1String("directive access failed")) || t.contains(QLatin1String("permission denied")))
        return QStringLiteral("Sem permissão para abrir o banco de dados %1.\r"
                              "Verifique as permissões do arquivo e da pasta.").arg(onde);
    // A file that is there but cannot be read as a database is damaged, never "not found": the user must
    // not be led to make a new one over it.
    if (t.contains(QLatin1String("not a valid database")) || t.contains(QLatin1String("file is not a database")))
        return QStringLiteral("O arquivo %1 não é um banco de dados válido: está danificado ou é de outro tipo.\r"
                              "Nada foi alterado nele. Restaure um backup ou corrija o caminho configurado em rede.ini.").arg(onde);
    if (t.contains(QLatin1String("unsupported on-disk structure")))
        return QStringLiteral("O arquivo %1 é um banco de dados de outra versão do Firebird e não pode ser aberto aqui.\r"
                              "Nada foi alterado nele.").arg(onde);
    if (t.contains(QLatin1String("less than expected")) || t.contains(QLatin1String("corrupt")) || t.contains(QLatin1String("malformed"))
        || t.contains(QLatin1String("wrong page type")) || t.contains(QLatin1String("checksum"))
        || (t.contains(QLatin1String("i/o error")) && !t.contains(QLatin1String("no such file"))))
        return QStringLiteral("O banco de dados %1 está danificado (incompleto ou corrompido) e não pode ser aberto.\r"
                              "Nada foi alterado nele. Restaure um backup.").arg(onde);
    if (t.contains(QLatin1String("no such file")) || t.contains(QLatin1String("not found")))
        return QStringLiteral("O banco de dados %1 não foi encontrado.\r"
                              "Verifique o caminho configurado em rede.ini.").arg(onde);
    return QStringLiteral("Não foi possível abrir o banco de dados %1.\r%2").arg(onde, tecnico);
}
}

void Conexao::Conectar()
{
    QSqlDatabase d = db();
    // An already open connection is left as it is, so calling Conectar again is harmless.
    if (d.isOpen())
        return;
    if (m_motor == Motor::SQLite) {
        // Opening a missing SQLite file makes an empty one: only the first opening may do that. A file that
        // went away later (a restore or transfer half-way) must not come back empty under the program.
        if (m_jaAberto == m_banco && !QFileInfo::exists(m_banco))
            throw ErroBanco(QStringLiteral("O banco de dados %1 não foi encontrado.\r"
                                           "Verifique se o arquivo foi movido ou apagado.").arg(m_banco));
        d.setDatabaseName(m_banco);
        if (!m_opcoes.isEmpty())
            d.setConnectOptions(m_opcoes);
        if (!d.open())
            throw ErroBanco(textoConexao(TextoErro(d.lastError()), m_banco, QString()));
        m_jaAberto = m_banco;
        // Foreign keys stay off, like the stores this layout comes from.
        RegistrarFuncoesSQLite(d);
        return;
    }
    d.setDatabaseName(m_banco);
    d.setHostName(m_host);
    // -1 leaves the port to the driver: used for a local path or a port not above zero.
    d.setPort(m_host.isEmpty() || m_porta <= 0 ? -1 : m_porta);
    d.setUserName(m_usuario.isEmpty() ? QStringLiteral("SYSDBA") : m_usuario);
    d.setPassword(m_senha);
    if (!d.open()) {
        const QString tecnico = TextoErro(d.lastError());
        // The password is cleared from the connection after a failed login so it is not kept on a
        // connection that never opened.
        d.setPassword(QString());
        // A server that does not answer may come back: its class tells the callers that retry.
        const ClasseErroBanco classe = ClassificarErroBanco(tecnico) == ClasseErroBanco::ConexaoPerdida
                                           ? ClasseErroBanco::ConexaoPerdida : ClasseErroBanco::Outro;
        throw ErroBanco(textoConexao(tecnico, m_banco, m_host), classe);
    }
}

void Conexao::registrarCursor(CursorFirebird* c)
{
    // A cursor is listed at most once, however often it registers.
    if (!m_cursores.contains(c))
        m_cursores.append(c);
}

void Conexao::removerCursor(CursorFirebird* c) { m_cursores.removeAll(c); }

void Conexao::fecharCursores()
{
    // An attachment with open transactions cannot be detached.
    const QVector<CursorFirebird*> abertos = m_cursores;
    for (CursorFirebird* c : abertos)
        c->Fechar();
    m_cursores.clear();
}

void Conexao::Desconectar()
{
    esquecerPreparadas();
    fecharCursores();
    // The native transaction is ended before the Qt connection closes. If the rollback fails,
    // fb_disconnect_transaction still frees the handle, and m_trFirebird is zeroed either way.
    if (m_trFirebird) {
        ISC_STATUS_ARRAY s{};
        isc_tr_handle tr = m_trFirebird;
        if (isc_rollback_transaction(s, &tr))
            fb_disconnect_transaction(s, &tr);   // a lost attachment: only the handle is left to free
        m_trFirebird = 0;
    }
    QSqlDatabase d = db();
    if (d.isOpen()) {
        if (m_transacao)
            d.rollback();
        d.close();
    }
    // Cleared in every case, so a later IniciarTransacao is not refused after a disconnect.
    m_transacao = false;
}

void Conexao::garantirConexao()
{
    if (Conectado())
        return;
    // With reconnection off, a closed connection is an error and no attempt is made to reopen it.
    if (!m_reconectar)
        throw ErroBanco(QStringLiteral("A conexão com o banco de dados está fechada."));
    Conectar();
}

// A null QVariant passes through as NULL. For SQLite, dates and times become text in the formats
// below and a bool becomes 1 or 0. For Firebird, a bool becomes the text "True" or "False"; every
// other value is passed unchanged.
QVariant Conexao::ParaBanco(const QVariant& v) const
{
    if (v.isNull())
        return v;
    const int t = v.metaType().id();
    // Text that is empty is stored as empty text: the SQL drivers bind a null QString as NULL.
    if (t == QMetaType::QString && v.toString().isNull())
        return QStringLiteral("");
    if (m_motor == Motor::SQLite) {
        switch (t) {
        case QMetaType::QDate: return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
        case QMetaType::QTime: return v.toTime().toString(QStringLiteral("HH:mm:ss"));
        case QMetaType::QDateTime: return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        case QMetaType::Bool: return v.toBool() ? 1 : 0;
        default: return v;
        }
    }
    if (t == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return v;
}

void Conexao::setEsperaBloqueio(int segundos)
{
    if (m_transacao)
        throw ErroBanco(QStringLiteral("A espera por registros em uso não muda durante uma transação."));
    // The value is clamped to 0..255 because it is written as a single byte of the transaction
    // parameters: 300 becomes 255 and -5 becomes 0. It is refused inside a transaction because the
    // wait is fixed when the transaction starts.
    m_esperaBloqueio = std::max(0, std::min(segundos, 255));
}

void Conexao::iniciarTransacaoFirebird(unsigned int* tr)
{
    // A missing attachment is reported as ConexaoPerdida so the callers that retry treat it like a
    // dropped link.
    isc_db_handle h = HandleBancoFirebird(*this);
    if (!h)
        throw ErroBanco(QStringLiteral("A conexão com o banco de dados está fechada."), ClasseErroBanco::ConexaoPerdida);
    // Read committed: a row another station committed while this one waited is seen and taken, not
    // refused as a conflict with an older snapshot.
    const char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_wait,
                        isc_tpb_lock_timeout, 1, char(m_esperaBloqueio > 0 ? m_esperaBloqueio : 1)};
    ISC_STATUS_ARRAY s{};
    isc_tr_handle t = 0;
    if (isc_start_transaction(s, &t, 1, &h, short(sizeof tpb), tpb))
        throw ErroBanco(TextoStatusFirebird(s));
    *tr = t;
}

QSqlQuery Conexao::novaQuery()
{
    if (direto())
        return QSqlQuery(new ResultadoFirebird(*this));
    return QSqlQuery(db());
}

// Parameter names may be given with or without the colon: "id" and ":id" both bind ":id". Values
// go through ParaBanco first.
void Conexao::prepararQuery(QSqlQuery& q, const QString& sql, const Parametros& params)
{
    if (!q.prepare(sql))
        throw ErroBanco(TextoErro(q.lastError()));
    for (const auto& [nome, valor] : params) {
        const QString n = nome.startsWith(QLatin1Char(':')) ? nome : QLatin1Char(':') + nome;
        q.bindValue(n, ParaBanco(valor));
    }
}

void Conexao::Executar(const QString& sql, const Parametros& params)
{
    garantirConexao();
    QSqlQuery q = novaQuery();
    // With no parameters the text is run directly without a prepare, so several statements or DDL
    // can be sent as they are.
    if (params.isEmpty()) {
        if (!q.exec(sql))
            throw ErroBanco(TextoErro(q.lastError()));
        return;
    }
    prepararQuery(q, sql, params);
    if (!q.exec())
        throw ErroBanco(TextoErro(q.lastError()));
}

QSqlQuery Conexao::Consultar(const QString& sql, const Parametros& params)
{
    garantirConexao();
    QSqlQuery q = novaQuery();
    // The query is forward-only and always prepared, even with no parameters.
    q.setForwardOnly(true);
    prepararQuery(q, sql, params);
    if (!q.exec())
        throw ErroBanco(TextoErro(q.lastError()));
    return q;
}

QVariant Conexao::ValorUnico(const QString& sql, const Parametros& params)
{
    // Outside a transaction each call runs a fresh query. When there is no row, the result is a
    // null QVariant.
    if (!m_transacao) {
        QSqlQuery q = Consultar(sql, params);
        if (!q.next())
            return QVariant();
        return q.value(0);
    }
    // Inside a transaction the same statement is usually asked for again and again: prepared once.
    auto it = m_preparadas.find(sql);
    if (it == m_preparadas.end()) {
        QSqlQuery q = novaQuery();
        q.setForwardOnly(true);
        if (!q.prepare(sql))
            throw ErroBanco(TextoErro(q.lastError()));
        it = m_preparadas.insert(sql, q);
    }
    QSqlQuery& q = it.value();
    for (const auto& [nome, valor] : params)
        q.bindValue(nome.startsWith(QLatin1Char(':')) ? nome : QLatin1Char(':') + nome, ParaBanco(valor));
    if (!q.exec()) {
        const QString erro = TextoErro(q.lastError());
        // A query that failed is removed from the cache, so the next call prepares it again
        // instead of reusing it.
        m_preparadas.erase(it);
        throw ErroBanco(erro);
    }
    QVariant r;
    if (q.next())
        r = q.value(0);
    // finish releases the result so that the cached query can run again on the next call.
    q.finish();
    return r;
}

void Conexao::esquecerPreparadas()
{
    for (QSqlQuery& q : m_preparadas)
        q.finish();
    m_preparadas.clear();
}

bool Conexao::TabelaExiste(const QString& tabela)
{
    garantirConexao();
    // The name is matched without regard to case; Firebird catalogue names are padded with spaces,
    // hence the TRIM.
    if (m_motor == Motor::SQLite)
        return ValorUnico(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND lower(name) = lower(:t)"),
                          {{QStringLiteral("t"), tabela}}).toInt() > 0;
    return ValorUnico(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE UPPER(TRIM(RDB$RELATION_NAME)) = UPPER(:t)"),
                      {{QStringLiteral("t"), tabela}}).toInt() > 0;
}

void Conexao::IniciarTransacao()
{
    garantirConexao();
    // Nesting is not supported: a second start while one is open throws.
    if (m_transacao)
        throw ErroBanco(QStringLiteral("Já existe uma transação em andamento."));
    if (direto()) {
        iniciarTransacaoFirebird(&m_trFirebird);
        m_transacao = true;
        return;
    }
    if (!db().transaction())
        throw ErroBanco(TextoErro(db().lastError()));
    m_transacao = true;
}

void Conexao::Commit()
{
    if (!m_transacao)
        return;
    // The flag and the cache are cleared before committing, so a commit that throws leaves no
    // transaction marked open.
    m_transacao = false;
    esquecerPreparadas();
    if (m_trFirebird) {
        ISC_STATUS_ARRAY s{};
        isc_tr_handle tr = m_trFirebird;
        m_trFirebird = 0;
        // When the native commit fails, a rollback is tried (falling back to freeing the handle),
        // and then the commit's own error is thrown, not the rollback's.
        if (isc_commit_transaction(s, &tr)) {
            const QString erro = TextoStatusFirebird(s);
            if (isc_rollback_transaction(s, &tr))
                fb_disconnect_transaction(s, &tr);
            throw ErroBanco(erro);
        }
        return;
    }
    if (!db().commit())
        throw ErroBanco(TextoErro(db().lastError()));
}

void Conexao::Rollback()
{
    // Does nothing when no transaction is open, so it can be called on any error path.
    if (!m_transacao)
        return;
    m_transacao = false;
    esquecerPreparadas();
    if (m_trFirebird) {
        ISC_STATUS_ARRAY s{};
        isc_tr_handle tr = m_trFirebird;
        m_trFirebird = 0;
        if (isc_rollback_transaction(s, &tr))
            fb_disconnect_transaction(s, &tr);
        return;
    }
    db().rollback();
}

void PrepararFirebird()
{
    // A FIREBIRD_LOCK already set is left as it is; the folder is chosen only when the shared lock
    // folder exists but this user cannot write to it.
    if (qEnvironmentVariableIsSet("FIREBIRD_LOCK"))
        return;
    const QString comum = QStringLiteral("/tmp/firebird");
    const QByteArray c = comum.toLocal8Bit();
    struct stat st {};
    if (::stat(c.constData(), &st) != 0)
        return; // the engine creates it, owned by this user
    if (::access(c.constData(), W_OK | X_OK) == 0)
        return;
    // A folder of this user's own: the session's runtime folder, the home cache, or a private one in /tmp.
    QStringList candidatas;
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        candidatas << qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/velora/firebird-lock");
    candidatas << QDir::homePath() + QStringLiteral("/.cache/velora/firebird-lock");
    candidatas << QDir::tempPath() + QStringLiteral("/velora-firebird-lock-%1").arg(::getuid());
    // The candidates are tried in order. The first that can be created and is writable and
    // searchable is used, and it is then limited to its owner. If none qualifies, the environment
    // is left unchanged.
    QString propria;
    for (const QString& c : candidatas) {
        if (QDir().mkpath(c) && ::access(QFile::encodeName(c).constData(), W_OK | X_OK) == 0) {
            propria = c;
            break;
        }
    }
    if (propria.isEmpty())
        return;
    QFile::setPermissions(propria, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("FIREBIRD_LOCK", propria.toLocal8Bit());
}
