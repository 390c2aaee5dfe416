#pragma once
// TdmCliente: the Firebird store of record and the shared datasets every screen works on.
#include "data/ModuloDados.h"

class TdmCliente : public ModuloDados {
    Q_OBJECT
public:
    // The GUI thread uses the default connection name; a server thread or a test passes its own.
    explicit TdmCliente(const QString& nomeConexao = QStringLiteral("zcFirebird"), QObject* parent = nullptr);
    ~TdmCliente() override;

    Conexao& conexaoPrincipal() override { return *zcFirebird; }

    // Creation handler: time formats, Conectar, AtualizaBancoDados, AbrirBaseDados. An error is shown
    // through the message interface and the rest is skipped; returns false then.
    bool DataModuleCreate();
    // Reads DatabaseFB / Hostname from rede.ini (repairing an empty DatabaseFB) and connects. A local
    // database file that does not exist is created with the current layout first.
    void Conectar();
    void AbrirBaseDados();
    void FecharArquivos();
    // Brings the database to the current schema version: the steps of AtualizacaoEsquema.
    void AtualizaBancoDados();

    bool CheckTriggerExists(const QString& gatilho);
    void CreateTriggerID(const QString& gatilho, const QString& tabela, const QString& gerador, const QString& chave);
    // Declared length (characters) of a text column, 0 when the column is unknown.
    int GetFieldSize(const QString& tabela, const QString& campo);

    int TotalClientesCadastrados();

    // "host:path" as the status bar shows it, or the path alone for a local database.
    QString DescricaoBanco() const;

    std::unique_ptr<Conexao> zcFirebird;
    DataSet* tbPerfil;
    DataSet* tbCliente;
    DataSet* qryCliente;
    DataSet* tbContato;
    DataSet* tbContato2;
    DataSet* qryContato;
    DataSet* tbContatoItem;
    DataSet* tbCobranca;
    DataSet* qryCobranca;
    DataSet* tbCobranca2;
    DataSet* tbAtendente;
    DataSet* tbCateg;
    DataSet* tbItem;
    DataSet* tbTipoAnexo;
    DataSet* tbAnexo;
    DataSet* tbContrato;
    DataSet* tbClausula;
    DataSet* tbMensagem;
    DataSet* tbTodo;
    DataSet* qryCalendario;
    DataSet* qrySQL;
};
