/*
 * Shared checks for tests: the lower-case GUID form, a dump of every recorded message, and a guard
 * that creates the program's data modules and destroys them.
 */
#include "Verificacoes.h"
#include "app/Inicializacao.h"

#include <QRegularExpression>

bool EhGUID(const QVariant& v)
{
    static const QRegularExpression forma(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"));
    return forma.match(v.toString()).hasMatch();
}

QString TodasMensagens(const MensagensGravadas& msgs)
{
    QStringList linhas;
    for (const MensagemGravada& m : msgs.mensagens)
        linhas << m.tipo + QStringLiteral(": ") + m.texto;
    return linhas.join(QLatin1Char('\n'));
}

ModulosCriados::ModulosCriados() : ok(CriarModulos()) {}
// Runs even when CriarModulos failed.
ModulosCriados::~ModulosCriados() { DestruirModulos(); }
