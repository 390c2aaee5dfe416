#pragma once
// A named database connection (Firebird through QIBASE, or SQLite) owned by one thread, with statement
// helpers that always bind values as parameters.
#include <QSqlDatabase>
#include <QHash>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVector>
#include <stdexcept>
#include <utility>

enum class Motor { Firebird, SQLite };
class CursorFirebird;

// What kind of failure a database error is, for those who answer it differently.
enum class ClasseErroBanco {
    Outro,
    Bloqueio,         // a row another transaction holds: the wait ran out, or a deadlock or update conflict
    Duplicado,        // a unique index or key refused the value
    ConexaoPerdida,   // the server went away (restarted, stopped, network down)
};

// The class of an engine's error text (Firebird and SQLite wording).
ClasseErroBanco ClassificarErroBanco(const QString& texto);

// A database error, with a text for the user.
class ErroBanco : public std::runtime_error {
public:
    explicit ErroBanco(const QString& msg)
        : std::runtime_error(msg.toStdString()), mensagem(msg), classe(ClassificarErroBanco(msg)) {}
    ErroBanco(const QString& msg, ClasseErroBanco c) : std::runtime_error(msg.toStdString()), mensagem(msg), classe(c) {}
    QString mensagem;
    ClasseErroBanco classe;
};

// Named parameters, in order: {{"ID", 5}, {"Tipo", "x"}} for ":ID", ":Tipo".
using Parametros = QVector<std::pair<QString, QVariant>>;

class Conexao {
public:
    Conexao(const QString& nome, Motor motor);
    ~Conexao();
    Conexao(const Conexao&) = delete;
    Conexao& operator=(const Conexao&) = delete;

    const QString& nome() const { return m_nome; }
    Motor motor() const { return m_motor; }

    void setBanco(const QString& caminho) { m_banco = caminho; }
    const QString& banco() const { return m_banco; }
    void setHost(const QString& host) { m_host = host; }
    const QString& host() const { return m_host; }
    void setPorta(int porta) { m_porta = porta; }
    void setUsuario(const QString& u) { m_usuario = u; }
    void setSenha(const QString& s) { m_senha = s; }
    void setOpcoes(const QString& opcoes) { m_opcoes = opcoes; }
    // When set, opening a dataset on a closed connection connects it first.
    void setReconectarAoAbrir(bool r) { m_reconectar = r; }
    bool reconectarAoAbrir() const { return m_reconectar; }
    // Firebird: statements wait at most `segundos` for a row that another transaction holds, then fail
    // with ClasseErroBanco::Bloqueio (0: the driver's own transactions, which wait without limit). Their
    // transactions are read committed, so a row committed by another station meanwhile is seen.
    void setEsperaBloqueio(int segundos);
    int esperaBloqueio() const { return m_esperaBloqueio; }

    // Opens the connection; raises ErroBanco with a text a user understands.
    void Conectar();
    void Desconectar();
    // SQLite: the next opening may make the file when it is missing (a first start, or the user said so).
    void PermitirCriacao() { m_jaAberto.clear(); }
    bool Conectado() const;
    QSqlDatabase db() const;

    // Runs a statement that returns no rows. Raises ErroBanco.
    void Executar(const QString& sql, const Parametros& params = {});
    // Runs a query (forward only) positioned before the first row. Raises ErroBanco.
    QSqlQuery Consultar(const QString& sql, const Parametros& params = {});
    // The first column of the first row, or an invalid QVariant when there is no row.
    QVariant ValorUnico(const QString& sql, const Parametros& params = {});
    bool TabelaExiste(const QString& tabela);

    void IniciarTransacao();
    void Commit();
    void Rollback();
    bool EmTransacao() const { return m_transacao; }

    // With a lock wait: the client-library transaction that IniciarTransacao opened, or null; and a new
    // transaction with the connection's parameters into `tr`. For the connection's statements.
    unsigned int* transacaoFirebird() { return m_trFirebird ? &m_trFirebird : nullptr; }
    void iniciarTransacaoFirebird(unsigned int* tr);

    // Open dataset cursors of this connection (Firebird), ended before the connection closes.
    void registrarCursor(CursorFirebird* c);
    void removerCursor(CursorFirebird* c);

    // Converts a value to what the engine stores (dates as text and flags as 1/0 in SQLite).
    QVariant ParaBanco(const QVariant& v) const;
    // Text of a failed statement or connection.
    QString TextoErro(const QSqlError& e) const;

private:
    bool direto() const { return m_motor == Motor::Firebird && m_esperaBloqueio > 0; }
    QSqlQuery novaQuery();
    void prepararQuery(QSqlQuery& q, const QString& sql, const Parametros& params);
    void garantirConexao();
    void fecharCursores();
    void esquecerPreparadas();

    QString m_nome;
    Motor m_motor;
    QString m_banco, m_host, m_usuario, m_senha, m_opcoes;
    int m_porta = 0;
    bool m_reconectar = true;
    bool m_transacao = false;
    int m_esperaBloqueio = 0;
    unsigned int m_trFirebird = 0;
    // Single-value queries prepared inside the running transaction (a key per new row of a long import),
    // kept until it ends: the driver's statements belong to the transaction that prepared them.
    QHash<QString, QSqlQuery> m_preparadas;
    QVector<CursorFirebird*> m_cursores;
    QString m_jaAberto;   // SQLite: the file this connection has opened before
};

// Before the first Firebird call of the process: when the shared lock folder of the embedded engine is not
// writable for this user, the engine gets a lock folder of its own.
void PrepararFirebird();
