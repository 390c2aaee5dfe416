#include "data/ContagemParcelas.h"
#include "data/Conexao.h"

#include <QSqlQuery>

ContagemParcelas ContarParcelas(Conexao& c, const QVariant& idContato)
{
    ContagemParcelas r;
    if (!idContato.isValid() || idContato.isNull())
        return r;
    // The sum as whole cents from the database: no binary fraction is ever added up here.
    QSqlQuery q = c.Consultar(QStringLiteral(R"(SELECT COUNT(*),
  COALESCE(SUM(CASE WHEN situacao = 'recebida' THEN 1 ELSE 0 END), 0),
  COALESCE(SUM(CAST(ROUND(COALESCE(valor, 0) * 100, 0) AS BIGINT)), 0)
FROM cobranca WHERE idcontato = :id)"),
                              {{QStringLiteral("id"), idContato}});
    if (q.next()) {
        r.total = q.value(0).toInt();
        r.recebidas = q.value(1).toInt();
        r.somaCentavos = q.value(2).toLongLong();
    }
    return r;
}
