#include "app/Inicializacao.h"
#include "common/Inifile.h"
#include "common/Mensagens.h"
#include "common/PastaPrograma.h"
#include "data/dmFirebird.h"
#include "data/dmSQLite.h"

#include <QFile>
#include <memory>

namespace {
std::unique_ptr<TdmCliente> g_dmCliente;
std::unique_ptr<TdmClienteSQL> g_dmClienteSQL;
}

TdmCliente* dmCliente() { return g_dmCliente.get(); }
TdmClienteSQL* dmClienteSQL() { return g_dmClienteSQL.get(); }

void GarantirRedeIni()
{
    if (QFile::exists(CaminhoIni(QStringLiteral("rede"))))
        return;
    GravarIni(QStringLiteral("rede"), QStringLiteral("ServerEngine"), QStringLiteral("TipoConfig"), QStringLiteral("mono"));
    GravarIni(QStringLiteral("rede"), QStringLiteral("Config"), QStringLiteral("DatabaseFB"), PastaPrograma() + QStringLiteral("clientes.fdb"));
    GravarIni(QStringLiteral("rede"), QStringLiteral("Config"), QStringLiteral("Hostname"), QString());
}

bool CriarModulos()
{
    bool ok = true;
    try {
        GarantirRedeIni();
    } catch (const ErroIni& e) {
        Msg().erro(e.mensagem);
        ok = false;
    }
    g_dmCliente = std::make_unique<TdmCliente>();
    ok = g_dmCliente->DataModuleCreate() && ok;
    g_dmClienteSQL = std::make_unique<TdmClienteSQL>();
    ok = g_dmClienteSQL->DataModuleCreate() && ok;
    return ok;
}

void DestruirModulos()
{
    g_dmClienteSQL.reset();
    g_dmCliente.reset();
}
