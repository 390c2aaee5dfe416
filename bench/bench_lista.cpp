// The client list on 100,000 clients.
// 1. CSV import: N lines through the client record rules (ImportarClientesCsv) against bare prepared
//    INSERTs of the rows it stored (every column, read back before the clock starts) in the same transaction
//    size, each into a fresh store; rates and their ratio.
//    Goal: the import keeps >= 50% of the bare rate.
// 2. Search: the list's statements applied to a dataset (first screen = one packet) against the bare SQL
//    fetching the same rows, median wall time of K runs each, printed as a ratio. Goal: <= 1.5x.
//
//   bench_lista [--clientes N] [--vezes K] [--transacao LINHAS]
#include "clients/ImportacaoCsv.h"
#include "clients/ListaClientes.h"
#include "common/Mensagens.h"
#include "common/PastaPrograma.h"
#include "data/DataSet.h"
#include "data/TdmCliente.h"
#include "LojaBench.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

const char* const kNomes[] = {"Silva", "Souza", "Conceição", "Oliveira", "Araújo", "Pereira", "D'Ávila", "Lima"};

// N lines of 21 fields, every field filled, dates in the three forms.
QByteArray GerarCsv(int n)
{
    QByteArray b;
    b.reserve(n * 260);
    for (int i = 1; i <= n; ++i) {
        const QDate cad = QDate(2015, 1, 1).addDays(i % 3000);
        const QDate nasc = QDate(1950, 1, 1).addDays((i * 37) % 20000);
        const QString datas[] = {cad.toString(QStringLiteral("yyyy-MM-dd")), cad.toString(QStringLiteral("dd.MM.yyyy")),
                                 cad.toString(QStringLiteral("dd/MM/yyyy"))};
        const QStringList f{
            QStringLiteral("Cliente %1 %2").arg(i, 6, 10, QLatin1Char('0')).arg(QString::fromUtf8(kNomes[i % 8])),
            QString::number(i),
            QStringLiteral("Cliente"),
            i % 5 ? QStringLiteral("Efetivo") : QStringLiteral("Potencial"),
            QStringLiteral("(11) 9%1-%2").arg(i % 10000, 4, 10, QLatin1Char('0')).arg(i % 7919, 4, 10, QLatin1Char('0')),
            QStringLiteral("(11) 3%1").arg(i % 1000000, 7, 10, QLatin1Char('0')),
            QStringLiteral("55119%1").arg(i, 8, 10, QLatin1Char('0')),
            QStringLiteral("Rua São Bento, %1").arg(i % 2000),
            QString(),
            QStringLiteral("apto %1").arg(i % 300),
            QStringLiteral("Centro"),
            QStringLiteral("São Paulo"),
            QStringLiteral("SP"),
            QStringLiteral("01000-000"),
            QStringLiteral("cliente%1@exemplo.com.br").arg(i),
            QStringLiteral("(11) 4000-%1").arg(i % 10000, 4, 10, QLatin1Char('0')),
            datas[i % 3],
            nasc.toString(QStringLiteral("dd/MM/yyyy")),
            i % 9 ? QStringLiteral("FÍSICA") : QStringLiteral("JURÍDICA"),
            QStringLiteral("%1.%2.%3-00").arg(i % 1000, 3, 10, QLatin1Char('0')).arg(i % 997, 3, 10, QLatin1Char('0')).arg(i % 991, 3, 10, QLatin1Char('0')),
            QStringLiteral("observação do cliente %1").arg(i),
        };
        b += f.join(QLatin1Char(';')).toUtf8();
        b += "\r\n";
    }
    return b;
}

// A store of its own in a fresh program folder.
struct Loja {
    QTemporaryDir pasta;
    std::unique_ptr<TdmCliente> dm;
    explicit Loja(const QString& nome)
    {
        DefinirPastaPrograma(pasta.path());
        dm = std::make_unique<TdmCliente>(nome);
    }
};

// The stored rows as the import left them (every column), read before the clock starts.
struct Linhas {
    QStringList colunas;
    std::vector<QVector<QVariant>> valores;
};
Linhas LerClientes(Conexao& c)
{
    Linhas r;
    QSqlQuery q = c.Consultar(QStringLiteral("SELECT * FROM cliente ORDER BY ID"));
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i)
        r.colunas << rec.fieldName(i);
    while (q.next()) {
        QVector<QVariant> v(rec.count());
        for (int i = 0; i < rec.count(); ++i)
            v[i] = q.value(i);
        r.valores.push_back(std::move(v));
    }
    return r;
}

// The baseline: the same rows inserted by one prepared statement with every column bound, in the same
// transaction size, nothing else done to them.
int InserirSemRegras(Conexao& c, const Linhas& l, int porTransacao)
{
    QStringList marcas;
    for (int i = 0; i < l.colunas.size(); ++i)
        marcas << QStringLiteral("?");
    const QString sql = QStringLiteral("INSERT INTO cliente (%1) VALUES (%2)").arg(l.colunas.join(QLatin1String(", ")), marcas.join(QLatin1String(", ")));
    int n = 0;
    c.IniciarTransacao();
    std::unique_ptr<QSqlQuery> q;
    for (const QVector<QVariant>& v : l.valores) {
        if (!q) {
            q = std::make_unique<QSqlQuery>(c.db());
            q->prepare(sql);
        }
        for (int i = 0; i < v.size(); ++i)
            q->bindValue(i, v[i]);
        if (!q->exec())
            return -1;
        if (++n % porTransacao == 0) {
            q.reset();
            c.Commit();
            c.IniciarTransacao();
        }
    }
    q.reset();
    c.Commit();
    return n;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    PrepararFirebird();
    const QStringList a = app.arguments();
    const int clientes = OpcaoBench(a, "--clientes", 100000);
    const int vezes = std::max(1, OpcaoBench(a, "--vezes", 11));
    const int porTransacao = std::max(1, OpcaoBench(a, "--transacao", OpcoesImportacao().linhasPorTransacao));
    MensagensConsole msgs;
    DefinirMensagens(&msgs);

    QTemporaryDir tmp;
    const QString arquivo = tmp.filePath(QStringLiteral("clientes.csv"));
    {
        QFile f(arquivo);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        f.write(GerarCsv(clientes));
    }

    // 1. import: through the rules first, then the very rows it stored, bare, into a fresh store
    double tBare = 0, tRegras = 0;
    int nBare = 0;
    Loja loja(QStringLiteral("bench_lista"));
    if (!loja.dm->DataModuleCreate())
        return 1;
    TdmCliente& dm = *loja.dm;
    RelatorioImportacao r;
    {
        QElapsedTimer e;
        e.start();
        r = ImportarClientesCsv(dm, arquivo, {CodificacaoCsv::Utf8, porTransacao, {}});
        tRegras = e.nsecsElapsed() / 1e9;
    }
    {
        const Linhas linhas = LerClientes(*dm.zcFirebird);
        Loja l(QStringLiteral("bench_lista_bare"));
        if (!l.dm->DataModuleCreate())
            return 1;
        QElapsedTimer e;
        e.start();
        nBare = InserirSemRegras(*l.dm->zcFirebird, linhas, porTransacao);
        tBare = e.nsecsElapsed() / 1e9;
    }
    DefinirPastaPrograma(loja.pasta.path());
    if (!r.semFalhas() || nBare != clientes) {
        std::fprintf(stderr, "%s\n(sem regras: %d linhas)\n", ResumoImportacao(r).toLocal8Bit().constData(), nBare);
        return 1;
    }
    const double taxaBare = nBare / tBare, taxaRegras = r.aceitas / tRegras;
    std::printf("importação de %d linhas CSV (transações de %d)\n", clientes, porTransacao);
    std::printf("  INSERT preparado, sem regras: %8.2f s  %9.0f linhas/s\n", tBare, taxaBare);
    std::printf("  ImportarClientesCsv (regras): %8.2f s  %9.0f linhas/s\n", tRegras, taxaRegras);
    const double fracao = taxaRegras / taxaBare;
    std::printf("  taxa com regras / sem regras: %.0f%% (meta >= 50%%) %s\n\n", fracao * 100, fracao >= 0.5 ? "OK" : "ABAIXO DA META");

    // 2. search over the imported store
    Conexao& c = *dm.zcFirebird;
    struct Caso { const char* nome; ConsultaLista consulta; };
    auto busca = [](const char* campo, PosicaoBusca p, const char* texto) {
        return *ConsultaBusca(QString::fromUtf8(texto), QString::fromUtf8(campo), p).consulta;
    };
    const Caso casos[] = {
        {"todos", ConsultaTodos(false)},
        {"letra C", ConsultaLetra(QLatin1Char('C'))},
        {"nome início", busca("Nome", PosicaoBusca::Inicio, "Cliente 00")},
        {"nome qualquer lugar", busca("Nome", PosicaoBusca::QualquerLugar, "Conceição")},
        {"telefones qualquer", busca("Telefone(s)", PosicaoBusca::QualquerLugar, "9876")},
        {"filtro situação", *ConsultaFiltro({QStringLiteral("Situação"), QStringLiteral("Potencial"), {}, {}}).consulta},
    };
    std::printf("%-22s %10s %10s %8s\n", "busca (1ª tela)", "lista ms", "SQL ms", "razão");
    double pior = 0;
    DataSet lista(&c, QStringLiteral("bench_lista"));
    for (const Caso& k : casos) {
        int linhasLista = 0, linhasSql = 0;
        const double tLista = MedirMediana(vezes, [&] {
            AplicarConsulta(lista, k.consulta);
            linhasLista = lista.RecordCountBuscado();
        });
        lista.Close();
        const double tSql = MedirMediana(vezes, [&] {
            QSqlQuery q = c.Consultar(k.consulta.sql, k.consulta.parametros);
            const int colunas = q.record().count();
            int n = 0;
            while (n < DataSet::kPacotePadrao && q.next()) {
                for (int i = 0; i < colunas; ++i)
                    (void)q.value(i);
                ++n;
            }
            linhasSql = n;
        });
        const double razao = tLista / std::max(tSql, 1e-6);
        pior = std::max(pior, razao);
        std::printf("%-22s %10.2f %10.2f %7.2fx  (%d / %d linhas)\n", k.nome, tLista, tSql, razao, linhasLista, linhasSql);
    }
    std::printf("pior razão: %.2fx (meta <= 1,5x) %s\n", pior, pior <= 1.5 ? "OK" : "ACIMA DA META");
    DefinirMensagens(nullptr);
    return 0;
}
