/*
 * Store access, text cleaning, settings and screen logic for contract templates and their clauses.
 * The free functions read and delete rows through a Conexao, cut text columns to Latin-1 within
 * column limits, and read or write the [Contrato] keys of fenlor.ini. CadastroContratos drives the
 * data module's tbContrato and tbClausula sets. Its methods post pending edits in a fixed order: a
 * clause being typed is saved before a new template or clause comes, and the template is saved
 * before a clause referring to it is appended.
 */
#include "contracts/Contratos.h"
#include "common/FuncoesTexto.h"
#include "common/Inifile.h"
#include "common/Mensagens.h"
#include "data/DataSet.h"
#include "data/RegrasComuns.h"
#include "data/TdmCliente.h"

#include <QSqlQuery>

namespace {
// The fenlor.ini section name, and the "1"/"0" texts the flags are stored as.
const QString kSecao = QStringLiteral("Contrato");
const QString kUm = QStringLiteral("1");
const QString kZero = QStringLiteral("0");
} // namespace

// ---------------------------------------------------------------- clauses in the store

int ProximoNumeroClausula(Conexao& c, const QVariant& idContrato)
{
    const QVariant maior = c.ValorUnico(QStringLiteral("SELECT MAX(NUMERO) FROM CLAUSULA WHERE IDCONTRATO = :ID"),
                                        {{QStringLiteral("ID"), idContrato}});
    // MAX over no rows is NULL, so the first clause gets 0 + 1 = 1. Existing numbers 1 and 3 give
    // 4.
    return (maior.isNull() ? 0 : maior.toInt()) + 1;
}

QVector<ClausulaContrato> LerClausulas(Conexao& c, const QVariant& idContrato)
{
    QVector<ClausulaContrato> r;
    // A template without an ID has no clauses, so no query runs.
    if (idContrato.isNull())
        return r;
    QSqlQuery q = c.Consultar(QStringLiteral(R"(SELECT ID, NUMERO, TITULOITEM, TEXTO FROM CLAUSULA
WHERE IDCONTRATO = :ID
ORDER BY NUMERO, ID)"),
                              {{QStringLiteral("ID"), idContrato}});
    // A text column may arrive as bytes; those bytes are decoded as UTF-8, and any other type is
    // converted directly.
    auto texto = [](const QVariant& v) {
        return v.typeId() == QMetaType::QByteArray ? QString::fromUtf8(v.toByteArray()) : v.toString();
    };
    while (q.next())
        r.append({q.value(0).toLongLong(), q.value(1).toInt(), texto(q.value(2)), texto(q.value(3))});
    return r;
}

void ExcluirContratoComClausulas(Conexao& c, const QVariant& idContrato)
{
    const Parametros id{{QStringLiteral("ID"), idContrato}};
    c.IniciarTransacao();
    try {
        // Clauses go first because they refer to the template's row; the template row could not be
        // deleted while they exist.
        c.Executar(QStringLiteral("DELETE FROM CLAUSULA WHERE IDCONTRATO = :ID"), id);
        c.Executar(QStringLiteral("DELETE FROM CONTRATO WHERE ID = :ID"), id);
        c.Commit();
    } catch (const ErroBanco& e) {
        c.Rollback();
        // The database message follows a line saying nothing was deleted. Any other exception is
        // rolled back and rethrown unchanged.
        throw ErroBanco(QStringLiteral("O contrato não foi excluído; suas cláusulas foram mantidas.\r\r") + e.mensagem);
    } catch (...) {
        c.Rollback();
        throw;
    }
}

bool ExisteContrato(Conexao& c)
{
    // Only the first row is fetched; the result is true when ValorUnico returns a valid value.
    return c.ValorUnico(QStringLiteral("SELECT FIRST 1 ID FROM CONTRATO")).isValid();
}

// ---------------------------------------------------------------- texts

void TextosLatin1(DataSet& ds, std::initializer_list<CampoTexto> campos)
{
    for (const CampoTexto& c : campos) {
        const QString nome = QLatin1String(c.campo);
        Campo f = ds.FieldByName(nome);
        // A column the set does not have is skipped without error.
        if (f.isNull())
            continue;
        const QString atual = f.asString();
        TextoLatin1 r = ParaLatin1(atual);
        // Recusar refuses the save naming the character, so nothing further runs for this row.
        if (!r.valido())
            regras::Recusar(MensagemCaractereRecusado(r.recusado));
        // The cut comes after the conversion because conversion can lengthen the text. A
        // 79-character title ending in "…" becomes 81 characters and is cut to 80. A limit of 0 or
        // less means no cut.
        if (c.limite > 0 && r.texto.size() > c.limite)
            r.texto.truncate(c.limite);
        // The field is written only when the text changed, so an unchanged column is left as it
        // was.
        if (r.texto != atual)
            f.setValue(r.texto);
    }
}

// ---------------------------------------------------------------- settings

ConfiguracaoContrato LerConfiguracaoContrato()
{
    ConfiguracaoContrato cfg;
    const QString contratante = LerIni(kFenlor, kSecao, QStringLiteral("ImprimirContratante"));
    // Any text other than "1" or "0" leaves the option empty, meaning neither choice was made.
    if (contratante == kUm)
        cfg.imprimirContratante = true;
    else if (contratante == kZero)
        cfg.imprimirContratante = false;
    cfg.ocultarTestemunhas = LerIni(kFenlor, kSecao, QStringLiteral("ImprimirTestemunha")) == kUm;

    const QString fonte = LerIni(kFenlor, kSecao, QStringLiteral("TamanhoFonte"));
    bool ok = false;
    const int n = fonte.toInt(&ok);
    // The text must be a bare integer within 7..12. " 9" fails the trim check, "13" is out of
    // range and "abc" does not parse; all three fall back to 8.
    if (ok && fonte.trimmed() == fonte && n >= kFonteContratoMinima && n <= kFonteContratoMaxima) {
        cfg.tamanhoFonte = n;
    } else {
        cfg.tamanhoFonte = kFonteContratoPadrao;
        try {
            GravarIni(kFenlor, kSecao, QStringLiteral("TamanhoFonte"), QString::number(kFonteContratoPadrao));
        } catch (const ErroIni&) {
            // Reading must not fail for a read-only folder: the default applies all the same.
        }
    }
    return cfg;
}

void GravarTamanhoFonteContrato(int pontos)
{
    GravarIni(kFenlor, kSecao, QStringLiteral("TamanhoFonte"), QString::number(pontos));
}

void GravarOpcoesContrato(std::optional<bool> imprimirContratante, bool ocultarTestemunhas)
{
    // With no option chosen, the existing key is left untouched.
    if (imprimirContratante)
        GravarIni(kFenlor, kSecao, QStringLiteral("ImprimirContratante"), *imprimirContratante ? kUm : kZero);
    GravarIni(kFenlor, kSecao, QStringLiteral("ImprimirTestemunha"), ocultarTestemunhas ? kUm : kZero);
}

// ---------------------------------------------------------------- the template screen's operations

EstadoBotoesContrato BotoesContrato(const DataSet& ds)
{
    EstadoBotoesContrato b;
    // While editing, only confirm and cancel are enabled; new stays off.
    if (ds.EmEdicao()) {
        b.confirmar = b.cancelar = true;
    } else {
        b.novo = ds.Active();
        b.excluir = ds.Active() && !ds.IsEmpty();
    }
    return b;
}

CadastroContratos::CadastroContratos(TdmCliente& dm) : m_dm(dm) {}

void CadastroContratos::AbrirDados()
{
    // Each set is opened only when closed, so calling this again does not reopen or reposition
    // them.
    if (!m_dm.tbContrato->Active())
        m_dm.tbContrato->Open();
    if (!m_dm.tbClausula->Active())
        m_dm.tbClausula->Open();
}

void CadastroContratos::NovoContrato()
{
    // A clause being typed belongs to the template on screen: it is saved before another one comes.
    ConfirmarClausula();
    m_dm.tbContrato->Append();
}

void CadastroContratos::ConfirmarContrato()
{
    DataSet* k = m_dm.tbContrato;
    if (!k->EmEdicao())
        return;
    // The numbers are the columns' lengths.
    TextosLatin1(*k, {{"TITULO", 80}, {"TEXTOABERTURA", 1000}, {"TEXTOFINAL", 250}});
    k->Post();
}

void CadastroContratos::CancelarContrato()
{
    if (m_dm.tbContrato->EmEdicao())
        m_dm.tbContrato->Cancel();
}

bool CadastroContratos::ExcluirContrato()
{
    DataSet* k = m_dm.tbContrato;
    // Nothing is deleted without a current row, or while the template is being edited.
    if (!k->Active() || k->IsEmpty() || k->EmEdicao())
        return false;
    if (!Msg().perguntaDestrutiva(QStringLiteral("Confirma a exclusão do contrato e suas cláusulas?")))
        return false;
    // The rows are deleted through the set's connection, not through the set itself, so Refresh
    // below has to re-read the set.
    ExcluirContratoComClausulas(*k->conexao(), k->FieldByName(QStringLiteral("ID")).value());
    // Gone from the store: a clause still being typed for it has nowhere to go.
    if (m_dm.tbClausula->EmEdicao())
        m_dm.tbClausula->Cancel();
    k->Refresh();
    return true;
}

bool CadastroContratos::NovaClausula()
{
    DataSet* k = m_dm.tbContrato;
    // A template counts when it is being inserted or edited, or when a row is current.
    const bool temContrato = k->Active() && (k->EmEdicao() || !k->IsEmpty());
    if (!temContrato || k->FieldByName(QStringLiteral("TITULO")).asString().trimmed().isEmpty()) {
        Msg().erro(QStringLiteral("TÍTULO DO CONTRATO INEXISTENTE !\rÉ necessário cadastrar ou selecionar um contrato "
                                  "antes de incluir as cláusulas."));
        return false;
    }
    // The clause refers to its template's row (INTEG_36): a template still being typed is saved first.
    ConfirmarContrato();
    // A clause still being typed is posted before the new one is appended.
    ConfirmarClausula();
    // The ID is read after the template's save.
    const QVariant id = k->FieldByName(QStringLiteral("ID")).value();
    const int numero = ProximoNumeroClausula(*k->conexao(), id);
    DataSet* cl = m_dm.tbClausula;
    cl->Append();
    // Links the clause to the current template and numbers it after the highest existing number.
    regras::Definir(*cl, {{"IDCONTRATO", id}, {"NUMERO", numero}});
    return true;
}

void CadastroContratos::ConfirmarClausula()
{
    DataSet* cl = m_dm.tbClausula;
    if (!cl->EmEdicao())
        return;
    TextosLatin1(*cl, {{"TITULOITEM", 50}, {"TEXTO", 2000}});
    cl->Post();
}

void CadastroContratos::CancelarClausula()
{
    if (m_dm.tbClausula->EmEdicao())
        m_dm.tbClausula->Cancel();
}

bool CadastroContratos::ExcluirClausula()
{
    DataSet* cl = m_dm.tbClausula;
    if (!cl->Active() || cl->IsEmpty() || cl->EmEdicao())
        return false;
    if (!Msg().perguntaDestrutiva(QStringLiteral("Confirma a exclusão?")))
        return false;
    // The other clauses are not renumbered; the next new clause still gets the highest number + 1.
    cl->Delete();
    return true;
}
