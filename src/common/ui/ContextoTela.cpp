/*
 * Null-safe wrappers over the shell's Navegacao, plus helpers that build the argument maps for the
 * client form and the client list.
 */
#include "common/ui/ContextoTela.h"

QVariant AbrirTela(const ContextoTela& contexto, const QString& id, const QVariantMap& argumentos, QWidget* pai)
{
    return contexto.navegacao ? contexto.navegacao->abrir(id, argumentos, pai) : QVariant();
}

bool TelaDisponivel(const ContextoTela& contexto, const QString& id)
{
    return contexto.navegacao && contexto.navegacao->disponivel(id);
}

QVariant AbrirCadastroCliente(const ContextoTela& contexto, int idCliente, int idAtendimento, QWidget* pai)
{
    QVariantMap argumentos{{Argumento::IdCliente, idCliente}};
    // The client id always goes in; the attendance id only when positive.
    if (idAtendimento > 0)
        argumentos.insert(Argumento::IdAtendimento, idAtendimento);
    return AbrirTela(contexto, Tela::Cadastro, argumentos, pai);
}

void AbrirListaClientes(const ContextoTela& contexto, int modo, QObject* linhas)
{
    QVariantMap argumentos;
    // Mode 0 and a null dataset add no keys, so the plain list opens with an empty map.
    if (modo != 0)
        argumentos.insert(Argumento::ModoLista, modo);
    if (linhas)
        argumentos.insert(Argumento::Linhas, QVariant::fromValue(linhas));
    AbrirTela(contexto, Tela::Listagem, argumentos);
}
