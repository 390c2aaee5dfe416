#pragma once
// The print-option dialog's rules without the window: what each calling screen offers, the code the caller
// gets back (context x 10 + option) and the option each context remembers (fenlor.ini [Config]
// SelecaoImpressao40, SelecaoImpressao50, ...).
#include <QString>
#include <QStringList>

// Contexts of the calling screens.
inline constexpr int kImpressaoAtendimentos = 40;   // client form, attendances tab
inline constexpr int kImpressaoCliente = 50;        // client form, data tabs
inline constexpr int kImpressaoClientes = 60;       // client list
inline constexpr int kImpressaoAgenda = 70;         // agenda

struct ContextoImpressao {
    int contexto = 0;
    QString titulo;       // "Impressos", "Clientes", "Agenda"
    QStringList opcoes;   // captions of the visible options, in order (each begins with a blank)
    int altura = 300;     // dialog height
};

// The context's entry, or nothing for a context that no screen uses.
const ContextoImpressao* BuscaContextoImpressao(int contexto);
// How many options the context turns into a code: 2 for 40, 3 for 50, 60 and 70, 0 otherwise.
int OpcoesAceitas(int contexto);
// contexto x 10 + opcao when the context accepts the option; otherwise the context unchanged.
int ResultadoImpressao(int contexto, int opcao);

// The option the context remembers, 1..4; 0 when its setting names none ("opcao1" .. "opcao4"). Each screen
// keeps its own: the choice made for one screen's prints never preselects another screen's.
int LerSelecaoImpressao(int contexto);
// Stores "opcao<n>" (1..4) for the context. Raises ErroIni when the settings file cannot be written.
void GravarSelecaoImpressao(int contexto, int opcao);
// The settings key of a context: "SelecaoImpressao" followed by the context number.
QString ChaveSelecaoImpressao(int contexto);
