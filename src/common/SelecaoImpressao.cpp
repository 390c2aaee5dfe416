/*
 * Holds the print-option dialog's table of contexts and turns a context and an option into the
 * code returned to the caller. The option each context remembers is stored as a name ("opcao1" to
 * "opcao4") under a settings key built from the context number. Each context therefore keeps its
 * own choice.
 */
#include "common/SelecaoImpressao.h"
#include "common/FuncoesTexto.h"
#include "common/Inifile.h"

namespace {

const QStringList& NomesOpcoes()
{
    static const QStringList n{QStringLiteral("opcao1"), QStringLiteral("opcao2"), QStringLiteral("opcao3"),
                               QStringLiteral("opcao4")};
    return n;
}

const ContextoImpressao kContextos[] = {
    {kImpressaoAtendimentos, QStringLiteral("Impressos"),
     {QStringLiteral(" Controle do Atendimento"), QStringLiteral(" Atendimentos do Cliente")}, 300},
    {kImpressaoCliente, QStringLiteral("Impressos"),
     {QStringLiteral(" Ficha do Cliente"), QStringLiteral(" Extrato Financeiro")}, 250},
    {kImpressaoClientes, QStringLiteral("Clientes"),
     {QStringLiteral(" Relatório"), QStringLiteral(" Listagem"), QStringLiteral(" Etiquetas")}, 300},
    {kImpressaoAgenda, QStringLiteral("Agenda"),
     {QStringLiteral(" Impressão Direta"), QStringLiteral(" Arquivo HTML")}, 300},
};
} // namespace

const ContextoImpressao* BuscaContextoImpressao(int contexto)
{
    for (const ContextoImpressao& c : kContextos)
        if (c.contexto == contexto)
            return &c;
    return nullptr;
}

int OpcoesAceitas(int contexto)
{
    switch (contexto) {
    case kImpressaoAtendimentos:
        return 2;
    case kImpressaoCliente:
    case kImpressaoClientes:
    case kImpressaoAgenda:
        return 3;
    default:
        return 0;
    }
}

int ResultadoImpressao(int contexto, int opcao)
{
    // Example: context 60 with option 2 gives 602. Option 4 there, or any option for an unknown
    // context such as 80, gives back the context itself.
    return opcao >= 1 && opcao <= OpcoesAceitas(contexto) ? contexto * 10 + opcao : contexto;
}

QString ChaveSelecaoImpressao(int contexto)
{
    return QStringLiteral("SelecaoImpressao%1").arg(contexto);
}

int LerSelecaoImpressao(int contexto)
{
    // The stored name's position in the opcao list, plus one: "opcao3" reads as 3.
    return IndiceTexto(LerIni(kFenlor, kConfig, ChaveSelecaoImpressao(contexto)), NomesOpcoes()) + 1;
}

void GravarSelecaoImpressao(int contexto, int opcao)
{
    // Options outside 1..4 write nothing. The bound is the name list, not OpcoesAceitas, so option
    // 4 is stored even for a context that turns only 2 into a code.
    if (opcao >= 1 && opcao <= NomesOpcoes().size())
        GravarIni(kFenlor, kConfig, ChaveSelecaoImpressao(contexto), NomesOpcoes()[opcao - 1]);
}
