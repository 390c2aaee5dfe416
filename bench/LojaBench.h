#pragma once
// The busy store the benchmarks measure on: clients made in one EXECUTE BLOCK (ids 1..n, names that sort
// by number, accents, a GUID each).
#include "data/Conexao.h"

#include <QElapsedTimer>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <vector>

inline void CriarClientesEmMassa(Conexao& c, int clientes)
{
    c.Executar(QStringLiteral(R"(EXECUTE BLOCK AS
DECLARE I INTEGER = 1;
BEGIN
  WHILE (I <= %1) DO BEGIN
    INSERT INTO CLIENTE (ID, NOME, NOMESEMACENTO, SITUACAO, TIPOPESSOA, CIDADE, BAIRRO, CELULAR, EMAIL,
                         DATACADASTRO, GUID_CLIENTE, ID_SERVER, UPDATED)
    VALUES (:I, 'Cliente ' || LPAD(:I, 6, '0') || ' da Conceição', 'CLIENTE ' || LPAD(:I, 6, '0') || ' DA CONCEICAO',
            'Efetivo', 'FÍSICA', 'São Paulo', 'Centro', '11 99999-0000', 'cliente' || :I || '@exemplo.com.br',
            DATEADD(-MOD(:I, 3000) DAY TO DATE '2026-12-01'), LOWER(UUID_TO_CHAR(GEN_UUID())), 1, 1700000000000 + :I);
    I = I + 1;
  END
END)").arg(clientes));
    c.Executar(QStringLiteral("ALTER SEQUENCE GEN_CLIENTE_ID RESTART WITH %1").arg(clientes));
}

// The value after `--nome` on the command line, or `padrao`.
inline QString OpcaoBench(const QStringList& args, const char* nome, const QString& padrao = {})
{
    const int i = args.indexOf(QLatin1String(nome));
    return i >= 0 && i + 1 < args.size() ? args[i + 1] : padrao;
}
inline int OpcaoBench(const QStringList& args, const char* nome, int padrao)
{
    bool ok = false;
    const int n = OpcaoBench(args, nome).toInt(&ok);
    return ok ? n : padrao;
}

// Median wall time of `vezes` runs, in milliseconds.
inline double MedirMediana(int vezes, const std::function<void()>& f)
{
    std::vector<double> t;
    for (int i = 0; i < vezes; ++i) {
        QElapsedTimer e;
        e.start();
        f();
        t.push_back(e.nsecsElapsed() / 1e6);
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}
