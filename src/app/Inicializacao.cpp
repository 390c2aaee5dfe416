#include "app/Inicializacao.h"
#include "common/Inifile.h"
#include "common/Mensagens.h"
#include "common/PastaPrograma.h"
#include "common/SaidaPorSinal.h"
#include "data/CriacaoBanco.h"
#include "data/TdmCliente.h"
#include "data/TdmClienteSQL.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <unistd.h>

namespace {
std::unique_ptr<TdmCliente> g_dmCliente;
std::unique_ptr<TdmClienteSQL> g_dmClienteSQL;
}

TdmCliente* dmCliente() { return g_dmCliente.get(); }
TdmClienteSQL* dmClienteSQL() { return g_dmClienteSQL.get(); }

bool GarantirRedeIni()
{
    if (QFile::exists(CaminhoIni(QStringLiteral("rede"))))
        return false;
    GravarIni(QStringLiteral("rede"), QStringLiteral("ServerEngine"), QStringLiteral("TipoConfig"), QStringLiteral("mono"));
    GravarIni(QStringLiteral("rede"), QStringLiteral("Config"), QStringLiteral("DatabaseFB"), PastaPrograma() + QStringLiteral("clientes.fdb"));
    GravarIni(QStringLiteral("rede"), QStringLiteral("Config"), QStringLiteral("Hostname"), QString());
    return true;
}

void ProtegerConfiguracoes()
{
    QStringList protegidos, falhas;
    ProtegerArquivosComSegredo(&protegidos, &falhas);
    for (const QString& c : protegidos)
        Msg().notificar(QStringLiteral("O arquivo de configuração %1 guarda uma senha e podia ser lido por outros usuários "
                                       "deste computador; agora só o dono dele pode lê-lo.").arg(QDir::toNativeSeparators(c)));
    // A file that cannot be changed here (another owner) is reported once per run.
    static QStringList avisadas;
    for (const QString& f : falhas) {
        if (avisadas.contains(f))
            continue;
        avisadas << f;
        Msg().aviso(QStringLiteral("Um arquivo de configuração guarda uma senha e pode ser lido por outros usuários deste "
                                   "computador, mas não foi possível restringir o acesso a ele:\r%1").arg(f));
    }
}

bool CriarModulos(bool criarBancos)
{
    ProtegerConfiguracoes();
    // Decided before rede.ini is written: a folder without it is a first start.
    PodeCriarBancos();
    if (criarBancos)
        PermitirCriarBancos(true);
    bool ok = true;
    try {
        GarantirRedeIni();
    } catch (const ErroIni& e) {
        Msg().erro(e.mensagem);
        ok = false;
    }
    // Each module reports its own failure once; a store that did not open is left out rather than handed to
    // the screens half-made, where every dataset would fail again.
    g_dmCliente = std::make_unique<TdmCliente>();
    if (!g_dmCliente->DataModuleCreate()) {
        g_dmCliente.reset();
        ok = false;
    }
    // The embedded engine put signal handlers of its own in front of ours at its first call.
    ReforcarSaidaPorSinal();
    if (!SinalRecebido()) {
        g_dmClienteSQL = std::make_unique<TdmClienteSQL>();
        if (!g_dmClienteSQL->DataModuleCreate()) {
            g_dmClienteSQL.reset();
            ok = false;
        }
    }
    // From here on a database that goes missing is asked about, whatever this start was.
    PermitirCriarBancos(false);
    return ok;
}

void DestruirModulos()
{
    g_dmClienteSQL.reset();
    g_dmCliente.reset();
}

InstanciaUnica::InstanciaUnica(const QString& pasta, QObject* parent)
    : QObject(parent), m_pasta(IncluiBarra(QDir::cleanPath(QDir(pasta).absolutePath())))
{
}

InstanciaUnica::~InstanciaUnica() = default;

QString InstanciaUnica::arquivoTrava() const { return m_pasta + QStringLiteral("velora.lock"); }

QString InstanciaUnica::nomeServidor() const
{
    // Short and stable: the socket lives in the temporary folder, one per user and program folder.
    const QString pasta = QFileInfo(m_pasta).canonicalFilePath().isEmpty() ? m_pasta : QFileInfo(m_pasta).canonicalFilePath();
    const QByteArray h = QCryptographicHash::hash(pasta.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return QStringLiteral("velora-%1-%2").arg(::getuid()).arg(QString::fromLatin1(h));
}

bool InstanciaUnica::Obter()
{
    if (m_servidor)
        return true;
    m_trava = std::make_unique<QLockFile>(arquivoTrava());
    // Only a dead owner frees the lock, never its age: a run may last for days.
    m_trava->setStaleLockTime(0);
    if (!m_trava->tryLock(0)) {
        if (m_trava->error() == QLockFile::LockFailedError)
            return false;
        // A folder where the lock cannot be written (read-only): the running one's socket alone tells.
        m_trava.reset();
        QLocalSocket s;
        s.connectToServer(nomeServidor());
        if (s.waitForConnected(1000))
            return false;
    }
    escutar();
    return true;
}

void InstanciaUnica::escutar()
{
    m_servidor = new QLocalServer(this);
    m_servidor->setSocketOptions(QLocalServer::UserAccessOption);
    // We hold the folder: a socket left by a run that crashed is stale.
    QLocalServer::removeServer(nomeServidor());
    if (!m_servidor->listen(nomeServidor()))
        return;   // the window is not raised on a second start; the lock still refuses it
    connect(m_servidor, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* s = m_servidor->nextPendingConnection()) {
            auto ler = [this, s] {
                if (s->readAll().contains("mostrar"))
                    Q_EMIT mostrarPedido();
            };
            connect(s, &QLocalSocket::readyRead, this, ler);
            connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
            if (s->bytesAvailable() > 0)
                ler();
        }
    });
}

bool InstanciaUnica::PedirParaMostrar()
{
    QLocalSocket s;
    s.connectToServer(nomeServidor());
    if (!s.waitForConnected(2000))
        return false;
    s.write("mostrar\n");
    const bool ok = s.waitForBytesWritten(2000);
    s.disconnectFromServer();
    return ok;
}
