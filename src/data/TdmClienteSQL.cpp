/*
 * Keeps two SQLite stores open for the screens: zcSQLite carries clientes.sdb and every dataset
 * but zqMsgCli, while zcSQLiteMsg carries climsg.sdb and zqMsgCli alone. DataModuleCreate runs
 * Conectar, AtualizaBancoDados, AbrirBaseDados and AbrirBaseDados2 in that order. Conectar lays
 * out a store that has no tables, and creates and fills the climsg table when it is missing. The
 * constructor links detail datasets to their masters, such as tbContato to tbCliente, and
 * FecharArquivos later closes only the clientes.sdb side.
 */
#include "data/TdmClienteSQL.h"
#include "common/Dicas.h"
#include "common/Mensagens.h"
#include "common/PastaPrograma.h"
#include "data/AtualizacaoEsquema.h"
#include "data/CriacaoBanco.h"
#include "data/Esquema.h"
#include "data/Regras.h"

#include <QFile>
#include <QSqlRecord>

// The second connection's name is the prefix plus "Msg": the default gives "zcSQLite" and
// "zcSQLiteMsg", and a caller passing its own prefix gets both names from it.
TdmClienteSQL::TdmClienteSQL(const QString& prefixoConexao, QObject* parent)
    : ModuloDados(parent),
      zcSQLite(std::make_unique<Conexao>(prefixoConexao, Motor::SQLite)),
      zcSQLiteMsg(std::make_unique<Conexao>(prefixoConexao + QStringLiteral("Msg"), Motor::SQLite))
{
    setObjectName(QStringLiteral("dmClienteSQL"));
    Conexao* c = zcSQLite.get();
    tbPerfil = criar(c, QStringLiteral("tbPerfil"), QStringLiteral("SELECT * FROM perfil"));
    tbCliente = criar(c, QStringLiteral("tbCliente"), QStringLiteral("SELECT * FROM cliente ORDER BY nome"));
    qryCliente = criar(c, QStringLiteral("qryCliente"), QString());
    qryCliente->setTabela(QStringLiteral("cliente"));
    tbContato = criar(c, QStringLiteral("tbContato"), QStringLiteral("SELECT * FROM contato\nWHERE IDCLIENTE = :ID\nORDER BY datacontato DESC"));
    tbContato->setMestre(tbCliente, QStringLiteral("ID"), QStringLiteral("ID"));
    tbCobranca = criar(c, QStringLiteral("tbCobranca"), QStringLiteral("SELECT * FROM cobranca\nWHERE IDCONTATO = :ID\nORDER BY datavencto"));
    tbCobranca->setMestre(tbContato, QStringLiteral("ID"), QStringLiteral("ID"));
    tbCateg = criar(c, QStringLiteral("tbCateg"), QStringLiteral("SELECT * FROM catcli ORDER BY grupo"));
    qryCalendario = criar(c, QStringLiteral("qryCalendario"), QString());
    qryCalendario->setTabela(QStringLiteral("contato"));
    qryCalendario->setCamposCalculados({QStringLiteral("NOTES")});
    tbItem = criar(c, QStringLiteral("tbItem"), QStringLiteral("SELECT * FROM item"));
    tbAtendente = criar(c, QStringLiteral("tbAtendente"), QStringLiteral("SELECT * FROM atendente ORDER BY atendente"));
    tbTipoAnexo = criar(c, QStringLiteral("tbTipoAnexo"), QStringLiteral("SELECT * FROM tipoanexo"));
    tbAnexo = criar(c, QStringLiteral("tbAnexo"), QStringLiteral("SELECT * FROM anexo"));
    tbAnexo->setMestre(tbCliente, QStringLiteral("ID"), QString(), QStringLiteral("IDCLIENTE"));
    tbContrato = criar(c, QStringLiteral("tbContrato"), QStringLiteral("SELECT * FROM contrato"));
    // The third argument of setMestre matches the parameter in the statement (:IDCONTRATO here,
    // :ID for tbContato and tbCobranca), while the master's field is ID in each case.
    tbClausula = criar(c, QStringLiteral("tbClausula"), QStringLiteral("SELECT * FROM clausula c\nWHERE c.IDCONTRATO = :IDCONTRATO\norder by NUMERO"));
    tbClausula->setMestre(tbContrato, QStringLiteral("ID"), QStringLiteral("IDCONTRATO"));
    tbMensagem = criar(c, QStringLiteral("tbMensagem"), QStringLiteral("SELECT * FROM mensagem"));
    tbTodo = criar(c, QStringLiteral("tbTodo"), QStringLiteral("SELECT * FROM todo"));
    tbContatoItem = criar(c, QStringLiteral("tbContatoItem"), QStringLiteral("SELECT * FROM contato_item"));
    tbContatoItem->setMestre(tbContato, QStringLiteral("ID"), QString(), QStringLiteral("IDCONTATO"));
    tbContatoItem->setOrdenacao(QStringLiteral("ID"));
    tbCobranca2 = criar(c, QStringLiteral("tbCobranca2"), QStringLiteral("SELECT * FROM cobranca\nORDER BY datavencto"));
    qrySQL = criar(c, QStringLiteral("qrySQL"), QString());
    zqMsgCli = criar(zcSQLiteMsg.get(), QStringLiteral("zqMsgCli"), QStringLiteral("SELECT * FROM climsg"));
    InstalarRegras(*this);
}

TdmClienteSQL::~TdmClienteSQL()
{
    // A destructor must not throw: a connection that is already gone has nothing left to close, and a row
    // still pending when the module goes away goes with it.
    for (DataSet* ds : datasets()) {
        try {
            ds->Descartar();
        } catch (const ErroBanco&) {
            // Nothing to keep: the module and its rows go together.
        }
    }
    zcSQLite->Desconectar();
    zcSQLiteMsg->Desconectar();
}

// Abortar ends with false and no message; an ErroBanco is shown and also gives false; any other
// exception reaches the caller. On a new store AtualizaBancoDados runs twice, once quietly inside
// Conectar and once here.
bool TdmClienteSQL::DataModuleCreate()
{
    try {
        Conectar();
        AtualizaBancoDados();
        AbrirBaseDados();
        AbrirBaseDados2();
        return true;
    } catch (const Abortar&) {
        return false;
    } catch (const ErroBanco& e) {
        Msg().erro(e.mensagem);
    }
    return false;
}

namespace {
// A file SQLite has just created counts zero tables here, as does one emptied of them.
bool semTabelas(Conexao& c)
{
    return c.ValorUnico(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'")).toInt() == 0;
}
}

void TdmClienteSQL::Conectar()
{
    // Both connections are dropped before new paths are set, so calling Conectar again reopens
    // them from scratch.
    zcSQLite->Desconectar();
    zcSQLiteMsg->Desconectar();
    const QString clientes = PastaPrograma() + QStringLiteral("clientes.sdb");
    const QString msg = PastaPrograma() + QStringLiteral("climsg.sdb");
    zcSQLite->setBanco(clientes);
    zcSQLiteMsg->setBanco(msg);
    // Opening a missing SQLite file makes it: clientes.sdb only on the first start or when the user says so.
    // climsg.sdb holds nothing but the tips the program ships, so it is made again without asking.
    if (!QFile::exists(clientes)) {
        ConfirmarCriacaoBanco(clientes);
        zcSQLite->PermitirCriacao();
    }
    zcSQLiteMsg->PermitirCriacao();
    VerificarArquivoSQLite(clientes);
    VerificarArquivoSQLite(msg);
    zcSQLite->Conectar();
    zcSQLiteMsg->Conectar();
    VerificarBancoSQLite(*zcSQLite);
    VerificarBancoSQLite(*zcSQLiteMsg);

    // A missing (or empty) store gets its layout at once, instead of failing its upgrade at every start.
    if (semTabelas(*zcSQLite)) {
        zcSQLite->IniciarTransacao();
        try {
            CriarEsquemaBase(*zcSQLite);
            zcSQLite->Commit();
        } catch (...) {
            zcSQLite->Rollback();
            throw;
        }
        // m_silencioso is cleared on both paths, so neither the AtualizaBancoDados that
        // DataModuleCreate runs next nor any later one starts with it set.
        m_silencioso = true;
        try {
            AtualizaBancoDados();
        } catch (...) {
            m_silencioso = false;
            throw;
        }
        m_silencioso = false;
    }
    // The tips table and its rows are made in one transaction; a failure rolls back, the table
    // stays missing, and the next start builds it again. Every tip is stored with isenable 1.
    if (!zcSQLiteMsg->TabelaExiste(QStringLiteral("climsg"))) {
        zcSQLiteMsg->IniciarTransacao();
        try {
            zcSQLiteMsg->Executar(EsquemaClimsg());
            for (const LinhaDica& d : DicasParaClimsg())
                zcSQLiteMsg->Executar(QStringLiteral("INSERT INTO climsg (id, mensagem, autor, dia, tipo, isenable) "
                                                     "VALUES (:id, :mensagem, :autor, :dia, :tipo, 1)"),
                                      {{QStringLiteral("id"), d.id}, {QStringLiteral("mensagem"), d.mensagem},
                                       {QStringLiteral("autor"), d.autor}, {QStringLiteral("dia"), d.dia},
                                       {QStringLiteral("tipo"), d.tipo}});
            zcSQLiteMsg->Commit();
        } catch (...) {
            zcSQLiteMsg->Rollback();
            throw;
        }
    }
}

void TdmClienteSQL::AbrirBaseDados()
{
    tbPerfil->Open();
    // WHERE ID = -1 replaces the constructor's ordered statement and opens tbCliente with its
    // columns but no clients, unless one has ID -1. Its details tbContato and tbCobranca open
    // after it.
    tbCliente->setSQL(QStringLiteral("SELECT * FROM cliente WHERE ID = -1"));
    tbCliente->Open();
    for (DataSet* ds : {tbContato, tbCobranca, tbItem, tbCateg, tbAtendente})
        ds->Open();
    // qryCliente gets the same empty statement but is left closed.
    qryCliente->setSQL(QStringLiteral("SELECT * FROM cliente WHERE ID = -1"));
}

void TdmClienteSQL::AbrirBaseDados2()
{
    zqMsgCli->setSQL(QStringLiteral("SELECT * FROM climsg WHERE ID = -1"));
    zqMsgCli->Open();
}

void TdmClienteSQL::FecharArquivos()
{
    // A pending row is neither stored nor dropped behind the user's back: the caller asks first.
    if (DataSet* p = DataSetPendente())
        throw EdicaoPendente(p->nome());
    // Only datasets on zcSQLite are closed and only it is disconnected: zqMsgCli and zcSQLiteMsg
    // stay open. A failing Close is not caught here and stops the loop before the disconnect.
    for (DataSet* ds : datasets())
        if (ds->conexao() == zcSQLite.get())
            ds->Close();
    zcSQLite->Desconectar();
}

QString TdmClienteSQL::CheckFieldType(const QString& tabela, const QString& campo)
{
    return TipoCampo(*zcSQLite, tabela, campo);
}

qint64 TdmClienteSQL::GetLastSequence(const QString& tabela)
{
    // SQLite keeps a row in sqlite_sequence only for an AUTOINCREMENT table that has had an
    // insert, holding the largest ID ever used: after IDs 1 to 5, deleting 5 still returns 5.
    const QVariant v = zcSQLite->ValorUnico(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE [name] = :nome"),
                                            {{QStringLiteral("nome"), tabela}});
    if (!v.isValid() || v.isNull())
        throw ErroBanco(QStringLiteral("Sem sequência para a tabela %1.").arg(tabela));
    return v.toLongLong();
}

void TdmClienteSQL::AtualizaBancoDados()
{
    AtualizarEsquema(*this, [this](const QString& texto) { notificar(texto); });
}
