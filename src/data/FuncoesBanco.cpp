#include "data/FuncoesBanco.h"
#include "common/FuncoesData.h"
#include "data/DataSet.h"
#include "data/TdmCliente.h"

#include <QRegularExpression>

namespace {

// "table.column": the rows lacking their own identifier.
struct Faltante {
    const char* tabela;
    const char* coluna;
};
constexpr Faltante kFaltantes[] = {{"cliente", "guid_cliente"}, {"contato", "guid_contato"}, {"cobranca", "guid_cobranca"}};

QString SelecaoFaltantes(const Faltante& f, const char* oQue)
{
    return QStringLiteral("SELECT %1 FROM %2 WHERE (%3 IS NULL) OR (%3 = :vazio)")
        .arg(QLatin1String(oQue), QLatin1String(f.tabela), QLatin1String(f.coluna));
}

// "child.column": a child row lacking the identifier of its parent ("parent.key" = "child.link"), where the
// parent has one to give. Children without a parent row are left alone: there is nothing to give them.
struct FilhoSemPai {
    const char* filho;
    const char* coluna;
    const char* ligacao;
    const char* pai;
};
constexpr FilhoSemPai kFilhos[] = {{"contato", "guid_cliente", "idcliente", "cliente"},
                                   {"cobranca", "guid_cliente", "idcliente", "cliente"},
                                   {"cobranca", "guid_contato", "idcontato", "contato"}};

QString CondicaoFilhoSemPai(const FilhoSemPai& f)
{
    return QStringLiteral("((%1.%2 IS NULL) OR (%1.%2 = :vazio)) AND EXISTS (SELECT 1 FROM %4 WHERE %4.id = %1.%3 "
                          "AND %4.%2 IS NOT NULL AND %4.%2 <> :vazio)")
        .arg(QLatin1String(f.filho), QLatin1String(f.coluna), QLatin1String(f.ligacao), QLatin1String(f.pai));
}

const Parametros& ParamVazio()
{
    static const Parametros p{{QStringLiteral("vazio"), QStringLiteral("")}};
    return p;
}

QVector<QVariant> IdsFaltantes(Conexao& c, const Faltante& f)
{
    QVector<QVariant> ids;
    QSqlQuery q = c.Consultar(SelecaoFaltantes(f, "id"), ParamVazio());
    while (q.next())
        ids.append(q.value(0));
    return ids;
}

QString NovoGUID()
{
    const QString g = GerarGUID();
    if (g.isEmpty())
        throw ErroBanco(QStringLiteral("Não foi possível gerar um identificador global (GUID)."));
    return g;
}

void Atualizar(Conexao& c, const char* tabela, const char* coluna, const char* chave, const QString& guid, const QVariant& id)
{
    c.Executar(QStringLiteral("UPDATE %1 SET %2 = :guid WHERE %3 = :id")
                   .arg(QLatin1String(tabela), QLatin1String(coluna), QLatin1String(chave)),
               {{QStringLiteral("guid"), guid}, {QStringLiteral("id"), id}});
}

// Only plain identifiers reach the SQL text of the copy by key.
void ExigirNome(const QString& nome, const char* papel)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!re.match(nome).hasMatch())
        throw ErroBanco(QStringLiteral("Nome de %1 inválido: '%2'.").arg(QLatin1String(papel), nome));
}

// How the user finds the row again: its key and name when it has them.
QString DescricaoLinha(DataSet& ds)
{
    QString d = ds.FieldExists(QStringLiteral("ID")) && !ds.FieldByName(QStringLiteral("ID")).isNull()
                    ? QStringLiteral("ID %1").arg(ds.FieldByName(QStringLiteral("ID")).asString())
                    : QStringLiteral("nº %1").arg(ds.RecNo() + 1);
    if (ds.FieldExists(QStringLiteral("NOME"))) {
        const QString nome = ds.FieldByName(QStringLiteral("NOME")).asString().trimmed();
        if (!nome.isEmpty())
            d += QStringLiteral(" (%1)").arg(nome);
    }
    return d;
}

bool CopiarColunas(DataSet& origem, DataSet& destino, const QString& excluido, Qt::CaseSensitivity cs)
{
    int colunas = 0, falhas = 0;
    for (int i = 0; i < destino.campos().size(); ++i) {
        if (destino.calculado(i))
            continue;
        ++colunas;
        const QString nome = destino.campos().at(i);
        if (nome.compare(excluido, cs) == 0 || !origem.FieldExists(nome))
            continue;
        try {
            destino.FieldByName(nome).setValue(origem.FieldByName(nome).value());
        } catch (const ErroBanco&) {
            ++falhas;
        }
    }
    return falhas < colunas;
}

} // namespace

bool FaltaGUID(TdmCliente& dm)
{
    Conexao& c = *dm.zcFirebird;
    for (const Faltante& f : kFaltantes)
        if (c.ValorUnico(SelecaoFaltantes(f, "COUNT(*)"), ParamVazio()).toLongLong() > 0)
            return true;
    for (const FilhoSemPai& f : kFilhos)
        if (c.ValorUnico(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(QLatin1String(f.filho), CondicaoFilhoSemPai(f)),
                         ParamVazio()).toLongLong() > 0)
            return true;
    return false;
}

bool PreencheGUID(TdmCliente& dm)
{
    PreencheGUID(*dm.zcFirebird);
    return true;
}

int PreencheGUID(Conexao& c, const std::function<void(const QString&)>& emUso)
{
    // Rows held by another station are skipped one by one only where the wait for them is bounded.
    const bool porLinha = c.motor() == Motor::Firebird && c.esperaBloqueio() > 0;
    int preenchidos = 0;
    // One group of updates: a row and its children, all or nothing. True when it ran.
    auto grupo = [&](const QString& descricao, const std::function<void()>& corpo) {
        if (!porLinha) {
            corpo();
            return true;
        }
        c.Executar(QStringLiteral("SAVEPOINT VELORA_GUID"));
        try {
            corpo();
        } catch (const ErroBanco& e) {
            if (e.classe != ClasseErroBanco::Bloqueio)
                throw;
            c.Executar(QStringLiteral("ROLLBACK TO SAVEPOINT VELORA_GUID"));
            if (emUso)
                emUso(QStringLiteral("Registro em uso por outra estação: %1 ficou sem ID Único; "
                                     "será preenchido na próxima vez.").arg(descricao));
            return false;
        }
        c.Executar(QStringLiteral("RELEASE SAVEPOINT VELORA_GUID"));
        return true;
    };
    // One transaction: a failure half-way must never leave children with another identifier than their parent.
    const bool propria = !c.EmTransacao();
    if (propria)
        c.IniciarTransacao();
    try {
        for (const QVariant& id : IdsFaltantes(c, kFaltantes[0])) {
            const QString g = NovoGUID();
            preenchidos += grupo(QStringLiteral("CLIENTE ID %1").arg(id.toString()), [&] {
                Atualizar(c, "cliente", "guid_cliente", "id", g, id);
                Atualizar(c, "contato", "guid_cliente", "idcliente", g, id);
                Atualizar(c, "cobranca", "guid_cliente", "idcliente", g, id);
            });
        }
        for (const QVariant& id : IdsFaltantes(c, kFaltantes[1])) {
            const QString g = NovoGUID();
            preenchidos += grupo(QStringLiteral("CONTATO ID %1").arg(id.toString()), [&] {
                Atualizar(c, "contato", "guid_contato", "id", g, id);
                Atualizar(c, "cobranca", "guid_contato", "idcontato", g, id);
            });
        }
        for (const QVariant& id : IdsFaltantes(c, kFaltantes[2]))
            preenchidos += grupo(QStringLiteral("COBRANCA ID %1").arg(id.toString()),
                                 [&] { Atualizar(c, "cobranca", "guid_cobranca", "id", NovoGUID(), id); });
        // A child that lacks its parent's identifier (saved before the parent had one, or without it)
        // takes the one the parent has now; the lists and the app match children to parents by it.
        for (const FilhoSemPai& f : kFilhos)
            grupo(QStringLiteral("%1 sem o ID Único de %2").arg(QString::fromLatin1(f.filho).toUpper(),
                                                              QString::fromLatin1(f.pai).toUpper()), [&] {
                c.Executar(QStringLiteral("UPDATE %1 SET %2 = (SELECT %3.%2 FROM %3 WHERE %3.id = %1.%4) WHERE %5")
                               .arg(QLatin1String(f.filho), QLatin1String(f.coluna), QLatin1String(f.pai),
                                    QLatin1String(f.ligacao), CondicaoFilhoSemPai(f)),
                           ParamVazio());
            });
        if (propria)
            c.Commit();
    } catch (...) {
        if (propria)
            c.Rollback();
        throw;
    }
    return preenchidos;
}

bool CopiaRegistro(DataSet& origem, DataSet& destino, const QString& excluido)
{
    if (destino.State() == EstadoDataSet::Navegacao)
        destino.Insert();
    return CopiarColunas(origem, destino, excluido, Qt::CaseSensitive);
}

bool CopiaRegistroPorChave(DataSet& origem, DataSet& destino, const QString& tabela, const QString& chave,
                           const QString& excluido)
{
    ExigirNome(tabela, "tabela");
    ExigirNome(chave, "coluna-chave");
    const QString k = chave.toUpper();
    if (!origem.FieldExists(k))
        throw ErroBanco(QStringLiteral("%1 não tem a coluna-chave %2.").arg(origem.nome(), k));
    // An empty key would match every other row without one and overwrite it.
    const QString valor = origem.FieldByName(k).asString();
    if (valor.trimmed().isEmpty())
        throw ErroBanco(QStringLiteral("O registro %1 de %2 não tem valor na coluna-chave %3 e não pode ser copiado.")
                            .arg(DescricaoLinha(origem), origem.nome(), k));
    if (destino.State() == EstadoDataSet::Navegacao) {
        // The row is looked up in the target's own store; an empty result means a new row.
        destino.setSQL(QStringLiteral("SELECT * FROM %1 WHERE %2 = :VALORCHAVE").arg(tabela, k));
        destino.setParametro(QStringLiteral("VALORCHAVE"), valor);
        destino.Open();
        if (destino.IsEmpty())
            destino.Insert();
        else
            destino.Edit();
    }
    return CopiarColunas(origem, destino, excluido.toUpper(), Qt::CaseInsensitive);
}
