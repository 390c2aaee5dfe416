#pragma once
// Contract templates and their numbered clauses, without widgets: what the template screen asks of the
// store (tbContrato, tbClausula of the data module), the clauses as the contract prints them, and the
// [Contrato] settings of fenlor.ini. Messages go through Msg().
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <initializer_list>
#include <optional>

class Conexao;
class DataSet;
class TdmCliente;

// --- clauses in the store
// The number a new clause of the template gets: its highest NUMERO + 1, 1 for the first. Counting the
// clauses instead would repeat a number once one in the middle was deleted (1, 3 and then 3 again).
int ProximoNumeroClausula(Conexao& c, const QVariant& idContrato);

struct ClausulaContrato {
    qint64 id = 0;
    int numero = 0;
    QString titulo;
    QString texto;
};
// The template's clauses in print order: NUMERO, then ID, so that two clauses edited to the same number keep
// the order they were made in.
QVector<ClausulaContrato> LerClausulas(Conexao& c, const QVariant& idContrato);

// Deletes the clauses of the template and then the template, in one transaction: when anything fails,
// nothing is deleted. Raises ErroBanco.
void ExcluirContratoComClausulas(Conexao& c, const QVariant& idContrato);

bool ExisteContrato(Conexao& c);

// --- texts
struct CampoTexto {
    const char* campo;
    int limite;   // the column's length: "..." for one "…" may not push a full text past it
};
// The text columns of the current row brought to ISO8859_1 (ParaLatin1) before a save; a character with no
// Latin-1 form refuses the save naming it (the error, then Abortar; the row stays in edit mode).
void TextosLatin1(DataSet& ds, std::initializer_list<CampoTexto> campos);

// --- settings, fenlor.ini [Contrato]
inline constexpr int kFonteContratoMinima = 7;
inline constexpr int kFonteContratoMaxima = 12;
inline constexpr int kFonteContratoPadrao = 8;

struct ConfiguracaoContrato {
    // "1": the term "CONTRATANTE" under the client's signature line; "0": the client's name; missing: neither
    // option is chosen on the screen (and the name prints).
    std::optional<bool> imprimirContratante;
    // "1": no witness lines.
    bool ocultarTestemunhas = false;
    // Opening text, closing text and clauses.
    int tamanhoFonte = kFonteContratoPadrao;

    bool contratanteNaAssinatura() const { return imprimirContratante.value_or(false); }
};
// TamanhoFonte outside 7..12, missing or not a number reads as 8 and is written back as "8" (a write that
// fails is left for the next reading).
ConfiguracaoContrato LerConfiguracaoContrato();
// Raises ErroIni.
void GravarTamanhoFonteContrato(int pontos);
// ImprimirContratante only when an option is chosen; ImprimirTestemunha always. Raises ErroIni.
void GravarOpcoesContrato(std::optional<bool> imprimirContratante, bool ocultarTestemunhas);

// --- the template screen's operations
struct EstadoBotoesContrato {
    bool novo = false, confirmar = false, cancelar = false, excluir = false;
};
// Editing or inserting: confirm and cancel; otherwise new and delete (delete only with a row to delete).
EstadoBotoesContrato BotoesContrato(const DataSet& ds);

class CadastroContratos {
public:
    explicit CadastroContratos(TdmCliente& dm);

    // Opens the template and clause sets when closed.
    void AbrirDados();

    // Templates (tbContrato).
    void NovoContrato();
    // Saves a template being edited or inserted; nothing otherwise.
    void ConfirmarContrato();
    void CancelarContrato();
    // Asks "Confirma a exclusão do contrato e suas cláusulas?"; on yes deletes the clauses and the template
    // in one transaction. True when deleted.
    bool ExcluirContrato();

    // Clauses (tbClausula).
    // Refuses a template without a title; saves a pending template first (a clause needs its row: INTEG_36)
    // and a pending clause; then inserts a clause numbered ProximoNumeroClausula. True when inserted.
    bool NovaClausula();
    void ConfirmarClausula();
    void CancelarClausula();
    // Asks "Confirma a exclusão?"; true when deleted.
    bool ExcluirClausula();

    TdmCliente& dm() { return m_dm; }

private:
    TdmCliente& m_dm;
};
