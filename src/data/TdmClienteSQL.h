#pragma once
// TdmClienteSQL: clientes.sdb (the previous version's layout, shared with the Android app) and climsg.sdb
// (tips of the day).
#include "data/ModuloDados.h"

class TdmClienteSQL : public ModuloDados {
    Q_OBJECT
public:
    explicit TdmClienteSQL(const QString& prefixoConexao = QStringLiteral("zcSQLite"), QObject* parent = nullptr);
    ~TdmClienteSQL() override;

    Conexao& conexaoPrincipal() override { return *zcSQLite; }

    bool DataModuleCreate();
    // clientes.sdb and climsg.sdb in the program folder; a missing file is created with its layout.
    void Conectar();
    void AbrirBaseDados();
    void AbrirBaseDados2();
    void FecharArquivos();
    // Brings clientes.sdb to the current schema version: the steps of AtualizacaoEsquema.
    void AtualizaBancoDados();
    QString CheckFieldType(const QString& tabela, const QString& campo);
    // seq of the table in sqlite_sequence; raises ErroBanco when there is none.
    qint64 GetLastSequence(const QString& tabela);

    std::unique_ptr<Conexao> zcSQLite;
    std::unique_ptr<Conexao> zcSQLiteMsg;
    DataSet* tbPerfil;
    DataSet* tbCliente;
    DataSet* qryCliente;
    DataSet* tbContato;
    DataSet* tbCobranca;
    DataSet* tbCateg;
    DataSet* qryCalendario;
    DataSet* tbItem;
    DataSet* tbAtendente;
    DataSet* tbTipoAnexo;
    DataSet* tbAnexo;
    DataSet* tbContrato;
    DataSet* tbClausula;
    DataSet* tbMensagem;
    DataSet* tbTodo;
    DataSet* tbContatoItem;
    DataSet* tbCobranca2;
    DataSet* qrySQL;
    DataSet* zqMsgCli;
};
