/*
 * Builds the model Firebird and SQLite stores once per process, then gives each Lojas object fresh
 * copies of those files in its own program folder, with a data module per store. The dataset
 * helpers open a dataset on demand, insert a row and read back its ID.
 */
#include "LojasTeste.h"

#include <QFile>
#include <QtTest>

namespace {
const QStringList kArquivos{QStringLiteral("clientes.fdb"), QStringLiteral("clientes.sdb"), QStringLiteral("climsg.sdb")};
}

void lojas()
{
    QTest::addColumn<QString>("loja");
}

const QTemporaryDir& ModeloLojas()
{
    static QTemporaryDir dir;
    // The lambda runs once per process; the model is built in a scratch PastaTeste, and the inner
    // block destroys both modules before their files are copied.
    static const bool pronto = [] {
        PastaTeste p;
        MensagensGravadas msgs;
        {
            TdmCliente fb(QStringLiteral("modelo_fb"));
            TdmClienteSQL sq(QStringLiteral("modelo_sq"));
            if (!fb.DataModuleCreate() || !sq.DataModuleCreate())
                return false;
        }
        for (const QString& a : kArquivos)
            if (!QFile::copy(p.caminho(a), dir.filePath(a)))
                return false;
        return true;
    }();
    // Failure stops the whole test program, since every Lojas copies these files.
    if (!pronto)
        qFatal("the model databases could not be made");
    return dir;
}

Lojas::Lojas()
{
    // The counter gives each object's modules distinct names; the third Lojas, for example, uses
    // "lojas_fb3" and "lojas_sq3".
    static int n = 0;
    ++n;
    for (const QString& a : kArquivos)
        QFile::copy(modelo.filePath(a), pasta.caminho(a));
    fb = std::make_unique<TdmCliente>(QStringLiteral("lojas_fb%1").arg(n));
    sq = std::make_unique<TdmClienteSQL>(QStringLiteral("lojas_sq%1").arg(n));
    okFb = fb->DataModuleCreate();
    okSq = sq->DataModuleCreate();
    if (okFb && okSq)
        msgs.limpar();   // a failed start keeps its messages for the test to show
}

ModuloDados& Lojas::modulo(const QString& loja)
{
    // Any name other than kFb selects the SQLite module.
    return loja == kFb ? static_cast<ModuloDados&>(*fb) : *sq;
}

DataSet* Lojas::ds(const QString& loja, const QString& nome)
{
    DataSet* d = modulo(loja).dataset(nome);
    // A module without that dataset gives null, returned as is.
    if (d && !d->Active())
        d->Open();
    return d;
}

QVariant Lojas::clienteSalvo(const QString& loja, const QString& nome, const QString& situacao)
{
    DataSet* c = ds(loja, QStringLiteral("tbCliente"));
    c->Insert();
    c->FieldByName(QStringLiteral("NOME")).setValue(nome);
    if (!situacao.isEmpty())
        c->FieldByName(QStringLiteral("SITUACAO")).setValue(situacao);
    c->Post();
    // The ID is read after Post, while the new row is still current.
    return c->FieldByName(QStringLiteral("ID")).value();
}

QVariant Lojas::atendimentoSalvo(const QString& loja)
{
    DataSet* a = ds(loja, QStringLiteral("tbContato"));
    a->Insert();
    a->Post();
    return a->FieldByName(QStringLiteral("ID")).value();
}
