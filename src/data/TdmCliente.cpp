#include "data/TdmCliente.h"
#include "common/Configuracoes.h"
#include "common/Inifile.h"
#include "common/Mensagens.h"
#include "common/PastaPrograma.h"
#include "data/AtualizacaoEsquema.h"
#include "data/CriacaoBanco.h"
#include "data/Esquema.h"
#include "data/Regras.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

TdmCliente::TdmCliente(const QString& nomeConexao, QObject* parent)
    : ModuloDados(parent), zcFirebird(std::make_unique<Conexao>(nomeConexao, Motor::Firebird))
{
    setObjectName(QStringLiteral("dmCliente"));
    // After FecharArquivos the datasets fail until AbrirBaseDados connects again.
    zcFirebird->setReconectarAoAbrir(false);
    Conexao* c = zcFirebird.get();
    tbPerfil = criar(c, QStringLiteral("tbPerfil"), QStringLiteral("SELECT * FROM perfil"));
    tbCliente = criar(c, QStringLiteral("tbCliente"), QStringLiteral("SELECT * FROM cliente"));
    qryCliente = criar(c, QStringLiteral("qryCliente"), QString());
    qryCliente->setTabela(QStringLiteral("cliente"));
    tbContato = criar(c, QStringLiteral("tbContato"), QStringLiteral("SELECT * FROM contato\nWHERE IDCLIENTE = :ID\nORDER BY datacontato DESC"));
    tbContato->setMestre(tbCliente, QStringLiteral("ID"), QStringLiteral("ID"));
    tbContato2 = criar(c, QStringLiteral("tbContato2"), QStringLiteral("SELECT * FROM contato\nORDER BY datacontato DESC"));
    qryContato = criar(c, QStringLiteral("qryContato"), QStringLiteral("SELECT * FROM contato"));
    tbContatoItem = criar(c, QStringLiteral("tbContatoItem"), QStringLiteral("SELECT * FROM contato_item"));
    tbContatoItem->setMestre(tbContato, QStringLiteral("ID"), QString(), QStringLiteral("IDCONTATO"));
    tbContatoItem->setOrdenacao(QStringLiteral("ID"));
    tbCobranca = criar(c, QStringLiteral("tbCobranca"), QStringLiteral("SELECT * FROM cobranca\nWHERE IDCONTATO = :ID\nORDER BY datavencto"));
    tbCobranca->setMestre(tbContato, QStringLiteral("ID"), QStringLiteral("ID"));
    tbCobranca->setOrdenacao(QStringLiteral("ID"));
    qryCobranca = criar(c, QStringLiteral("qryCobranca"), QStringLiteral("SELECT * FROM cobranca"));
    tbCobranca2 = criar(c, QStringLiteral("tbCobranca2"), QStringLiteral("SELECT * FROM cobranca\nORDER BY datavencto"));
    tbAtendente = criar(c, QStringLiteral("tbAtendente"), QStringLiteral("SELECT * FROM atendente ORDER BY atendente"));
    tbCateg = criar(c, QStringLiteral("tbCateg"), QStringLiteral("SELECT * FROM catcli ORDER BY grupo"));
    tbCateg->setOrdenacao(QStringLiteral("GRUPO"));
    tbItem = criar(c, QStringLiteral("tbItem"), QStringLiteral("SELECT * FROM item"));
    tbItem->setOrdenacao(QStringLiteral("DESCRICAO"));
    tbTipoAnexo = criar(c, QStringLiteral("tbTipoAnexo"), QStringLiteral("SELECT * FROM tipoanexo"));
    tbAnexo = criar(c, QStringLiteral("tbAnexo"), QStringLiteral("SELECT * FROM anexo"));
    tbAnexo->setMestre(tbCliente, QStringLiteral("ID"), QString(), QStringLiteral("IDCLIENTE"));
    tbContrato = criar(c, QStringLiteral("tbContrato"), QStringLiteral("SELECT * FROM contrato"));
    tbClausula = criar(c, QStringLiteral("tbClausula"), QStringLiteral("SELECT * FROM clausula\nWHERE IDCONTRATO = :ID\norder by NUMERO, ID"));
    tbClausula->setMestre(tbContrato, QStringLiteral("ID"), QStringLiteral("ID"));
    tbMensagem = criar(c, QStringLiteral("tbMensagem"), QStringLiteral("SELECT * FROM mensagem"));
    tbTodo = criar(c, QStringLiteral("tbTodo"), QStringLiteral("SELECT * FROM todo"));
    qryCalendario = criar(c, QStringLiteral("qryCalendario"), QString());
    qryCalendario->setTabela(QStringLiteral("contato"));
    qryCalendario->setCamposCalculados({QStringLiteral("NOTES")});
    qrySQL = criar(c, QStringLiteral("qrySQL"), QString());
    InstalarRegras(*this);
}

TdmCliente::~TdmCliente()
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
    zcFirebird->Desconectar();
}

bool TdmCliente::DataModuleCreate()
{
    try {
        Conectar();
        AtualizaBancoDados();
        AbrirBaseDados();
        return true;
    } catch (const Abortar&) {
        return false;
    } catch (const ErroBanco& e) {
        Msg().erro(e.mensagem);
    } catch (const ErroIni& e) {
        Msg().erro(e.mensagem);
    }
    return false;
}

QString TdmCliente::DescricaoBanco() const
{
    const QString host = zcFirebird->host();
    return host.isEmpty() ? zcFirebird->banco() : host + QLatin1Char(':') + zcFirebird->banco();
}

void TdmCliente::Conectar()
{
    const QString rede = QStringLiteral("rede");
    const QString secao = QLatin1String(kSecaoConfig);
    // Decided before rede.ini is written below: a folder without it is a first start.
    PodeCriarBancos();
    QString caminho = LerIni(rede, secao, QStringLiteral("DatabaseFB"));
    if (caminho.isEmpty()) {
        caminho = PastaPrograma() + QStringLiteral("clientes.fdb");
        GravarIni(rede, secao, QStringLiteral("DatabaseFB"), caminho);
    }
    const QString host = LerIni(rede, secao, QStringLiteral("Hostname")).trimmed();
    zcFirebird->Desconectar();
    zcFirebird->setBanco(caminho);
    zcFirebird->setHost(host);
    zcFirebird->setUsuario(UsuarioFirebird());
    zcFirebird->setSenha(SenhaFirebird());

    // A local database that is not there is created on the first start, or when the user says so; never one
    // on a server, and never over a file that is there (a damaged one is reported by the connection).
    const QFileInfo fi(caminho);
    const bool criar = host.isEmpty() && fi.isAbsolute() && !fi.exists() && fi.dir().exists();
    if (!criar) {
        zcFirebird->Conectar();
        return;
    }
    ConfirmarCriacaoBanco(caminho);
    CriarArquivoFirebird(caminho, QString(), UsuarioFirebird(), SenhaFirebird());
    try {
        zcFirebird->Conectar();
        CriarEsquemaBase(*zcFirebird);
        m_silencioso = true;
        AtualizaBancoDados();
        m_silencioso = false;
    } catch (...) {
        // A half-made database would fail every later start: remove it so the next start tries again.
        m_silencioso = false;
        zcFirebird->Desconectar();
        QFile::remove(caminho);
        throw;
    }
}

void TdmCliente::AbrirBaseDados()
{
    if (!zcFirebird->Conectado())
        Conectar();
    tbPerfil->Open();
    tbCliente->setSQL(QStringLiteral("SELECT * FROM cliente WHERE ID = -1 ORDER BY nome"));
    tbCliente->Open();
    for (DataSet* ds : {tbContato, tbContatoItem, tbCobranca, tbAtendente, tbCateg, tbContrato, tbClausula, tbItem})
        ds->Open();
    // Whole-table lists that nothing shows at start run their query when first used.
    for (DataSet* ds : {qryContato, tbContato2, qryCobranca})
        ds->AbrirNoUso();
}

void TdmCliente::FecharArquivos()
{
    // A pending row is neither stored nor dropped behind the user's back: the caller asks first.
    if (DataSet* p = DataSetPendente())
        throw EdicaoPendente(p->nome());
    // A connection that is already gone has nothing left to close.
    for (DataSet* ds : datasets()) {
        try {
            ds->Close();
        } catch (const ErroBanco&) {
            // Nothing is pending (checked above): a close that fails loses no row.
        }
    }
    zcFirebird->Desconectar();
}

bool TdmCliente::CheckTriggerExists(const QString& gatilho)
{
    return GatilhoExiste(*zcFirebird, gatilho);
}

void TdmCliente::CreateTriggerID(const QString& gatilho, const QString& tabela, const QString& gerador, const QString& chave)
{
    CriarGatilhoID(*zcFirebird, {gatilho, tabela, gerador, chave});
}

int TdmCliente::GetFieldSize(const QString& tabela, const QString& campo)
{
    return TamanhoCampo(*zcFirebird, tabela, campo);
}

void TdmCliente::AtualizaBancoDados()
{
    AtualizarEsquema(*this, [this](const QString& texto) { notificar(texto); });
}
