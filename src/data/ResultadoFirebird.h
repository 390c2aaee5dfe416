#pragma once
// The statements of a Firebird connection whose writes wait a bounded time for rows that other stations
// hold (Conexao::setEsperaBloqueio). The Qt driver starts every transaction with default parameters, which
// wait without limit; these statements run through the client library instead, on the driver's own
// attachment, in the connection's open transaction or, outside one, in a transaction of their own that
// ends with the statement (auto-commit). Rows are read forward only.
#include <QSqlError>
#include <QSqlRecord>
#include <QSqlResult>
#include <memory>

class Conexao;

class ResultadoFirebird : public QSqlResult {
public:
    explicit ResultadoFirebird(Conexao& conexao);
    ~ResultadoFirebird() override;

protected:
    bool prepare(const QString& sql) override;
    bool exec() override;
    bool reset(const QString& sql) override;
    QVariant data(int i) override;
    bool isNull(int i) override;
    bool fetch(int i) override;
    bool fetchFirst() override;
    bool fetchLast() override;
    bool fetchNext() override;
    int size() override { return -1; }
    int numRowsAffected() override;
    QSqlRecord record() const override;
    void detachFromResultSet() override;

private:
    struct Estado;
    bool falhar(const QString& texto, QSqlError::ErrorType tipo = QSqlError::StatementError);
    void encerrar(bool confirmar);
    bool lerProxima();

    Conexao& m_conexao;
    std::unique_ptr<Estado> m_e;
};
