/*
 * Carries out the small tables' rules. The three list checks share one helper that throws Recusa
 * when a column holds no text. A new task gets today's date and an unchecked flag in each store's
 * form. Firebird keys come from a generator, either one at a time or as a block reserved in a
 * single call.
 */
#include "data/RegrasListas.h"
#include "data/RegrasComuns.h"

namespace regras {

namespace {
void exigir(Linha& l, const char* coluna, const char* mensagem)
{
    if (l.texto(coluna).isEmpty())
        throw Recusa(QString::fromUtf8(mensagem));
}
} // namespace

void SalvarItem(Linha& l) { exigir(l, "DESCRICAO", "Item EM BRANCO. Favor corrigir.\rOperação cancelada!"); }
void SalvarGrupo(Linha& l) { exigir(l, "GRUPO", "Grupo EM BRANCO. Favor corrigir.\rOperação cancelada!"); }
void SalvarAtendente(Linha& l) { exigir(l, "ATENDENTE", "Nome do Atendente EM BRANCO. Favor corrigir.\rOperação cancelada!"); }

void NovaTarefa(Linha& l, Motor motor)
{
    // Firebird keeps the done flag as the text False, SQLite as a boolean.
    l.definir({{"DATA", QDate::currentDate()},
               {"CHK", motor == Motor::Firebird ? QVariant(QStringLiteral("False")) : QVariant(false)}});
}

QVariant ProximaChave(Conexao& c, const char* gerador)
{
    const QVariant id = c.ValorUnico(QStringLiteral("SELECT CAST(GEN_ID(%1,1) AS INTEGER) AS ID FROM RDB$DATABASE").arg(QLatin1String(gerador)));
    if (!id.isValid() || id.isNull())
        throw ErroBanco(QStringLiteral("O gerador %1 não devolveu um valor.").arg(QLatin1String(gerador)));
    return id;
}

qint64 ReservarChaves(Conexao& c, const char* gerador, qint64 n)
{
    // GEN_ID's step is a literal: the count is our own number, never a value from outside.
    const QVariant ultimo = c.ValorUnico(QStringLiteral("SELECT GEN_ID(%1, %2) FROM RDB$DATABASE").arg(QLatin1String(gerador)).arg(n));
    if (!ultimo.isValid() || ultimo.isNull())
        throw ErroBanco(QStringLiteral("O gerador %1 não devolveu um valor.").arg(QLatin1String(gerador)));
    // GEN_ID returns the value after adding n, so the block is its last n values: with n = 5 and a
    // result of 105, the first is 101.
    return ultimo.toLongLong() - n + 1;
}

} // namespace regras
