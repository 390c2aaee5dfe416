/*
 * Keeps an attendance's chosen items in memory with money in whole cents, loads them from
 * CONTATO_ITEM, writes them back and searches the item catalogue. SelecaoItens is the working
 * list: incluir and the setters keep each row's valorTotal equal to quantity times unit price,
 * while rows loaded by ItensDoAtendimento keep their stored total. ConfirmarItens hands the
 * selection to SubstituirItens, which replaces the stored rows in one transaction, then sets the
 * attendance's total and installment count on dm.tbContato. BuscarCatalogo reopens a dataset on
 * SqlCatalogo's statement with the typed text bound.
 */
#include "clients/Itens.h"
#include "data/Conexao.h"
#include "data/DataSet.h"
#include "data/TdmCliente.h"

#include <QLocale>
#include <QRegularExpression>
#include <QSqlQuery>
#include <cmath>

// ---------------------------------------------------------------- selection

bool SelecaoItens::contemItem(qint64 idItem) const
{
    // Linear scan over every row, stored or new, so rows loaded from the database count as well.
    for (const ItemSelecionado& i : m_linhas)
        if (i.idItem == idItem)
            return true;
    return false;
}

void SelecaoItens::incluir(qint64 idItem, qint64 idContato, const QString& descricao, int quantidade, qint64 valor)
{
    ItemSelecionado i;
    i.id = idItem;
    i.idItem = idItem;
    i.idContato = idContato;
    i.descricao = descricao;
    i.quantidade = quantidade;
    i.valor = valor;
    // The quantity is widened to 64 bits before multiplying so the product cannot overflow int: 3
    // units at 1250 cents give 3750 cents.
    i.valorTotal = qint64(quantidade) * valor;
    m_linhas.append(i);
}

void SelecaoItens::remover(int linha)
{
    // An index outside the rows is ignored rather than failing.
    if (linha >= 0 && linha < m_linhas.size())
        m_linhas.remove(linha);
}

void SelecaoItens::setQuantidade(int linha, int quantidade)
{
    ItemSelecionado& i = m_linhas[linha];
    i.quantidade = quantidade;
    i.valorTotal = qint64(quantidade) * i.valor;
}

void SelecaoItens::setValor(int linha, qint64 valor)
{
    ItemSelecionado& i = m_linhas[linha];
    i.valor = valor;
    i.valorTotal = qint64(i.quantidade) * valor;
}

void SelecaoItens::setDescricao(int linha, const QString& descricao)
{
    m_linhas[linha].descricao = descricao;
}

qint64 SelecaoItens::somaTotal() const
{
    // Adds the row totals as they are held; an empty selection sums to 0.
    qint64 s = 0;
    for (const ItemSelecionado& i : m_linhas)
        s += i.valorTotal;
    return s;
}

QString SelecaoItens::textoDescricoes() const
{
    QStringList d;
    for (const ItemSelecionado& i : m_linhas)
        d << i.descricao;
    return d.join(QStringLiteral(", "));
}

// ---------------------------------------------------------------- storage

SelecaoItens ItensDoAtendimento(Conexao& c, qint64 idContato)
{
    SelecaoItens s;
    // Ordered by ID so the rows come back in a stable order.
    QSqlQuery q = c.Consultar(QStringLiteral(R"(SELECT ID, IDCONTATO, IDITEM, DESCRICAO, QUANTIDADE, VALOR, VALORTOTAL
FROM CONTATO_ITEM WHERE IDCONTATO = :IDCONTATO ORDER BY ID)"),
                              {{QStringLiteral("IDCONTATO"), idContato}});
    while (q.next()) {
        ItemSelecionado i;
        i.id = q.value(0).toLongLong();
        i.idContato = q.value(1).toLongLong();
        i.idItem = q.value(2).toLongLong();
        i.descricao = q.value(3).toString();
        i.quantidade = q.value(4).toInt();
        // The stored decimals are turned into cents through CentavosDe, and incluirGravado keeps
        // the stored total instead of recomputing it from quantity and price.
        i.valor = CentavosDe(q.value(5).toDouble());
        i.valorTotal = CentavosDe(q.value(6).toDouble());
        s.incluirGravado(i);
    }
    return s;
}

void SubstituirItens(Conexao& c, qint64 idContato, const SelecaoItens& selecao)
{
    // Amounts travel as whole cents and are scaled by the database, so no driver rounds a binary fraction.
    static const QString inserir = QStringLiteral(R"(INSERT INTO CONTATO_ITEM
  (ID, IDCONTATO, IDITEM, DESCRICAO, QUANTIDADE, VALOR, VALORTOTAL)
VALUES (GEN_ID(GEN_CONTATOITEM_ID, 1), :IDCONTATO, :IDITEM, :DESCRICAO, :QUANTIDADE,
  CAST(:VALOR AS BIGINT) / 100.00, CAST(:VALORTOTAL AS BIGINT) / 100.00))");
    c.IniciarTransacao();
    try {
        c.Executar(QStringLiteral("DELETE FROM CONTATO_ITEM WHERE IDCONTATO = :IDCONTATO"), {{QStringLiteral("IDCONTATO"), idContato}});
        // Each row gets a new generator key; the row's own id field is not written. Cents go in as
        // integers and are scaled in SQL: 1250 is stored as 12.50.
        for (const ItemSelecionado& i : selecao.linhas())
            c.Executar(inserir, {{QStringLiteral("IDCONTATO"), idContato},
                                 {QStringLiteral("IDITEM"), i.idItem},
                                 {QStringLiteral("DESCRICAO"), i.descricao},
                                 {QStringLiteral("QUANTIDADE"), i.quantidade},
                                 {QStringLiteral("VALOR"), i.valor},
                                 {QStringLiteral("VALORTOTAL"), i.valorTotal}});
        c.Commit();
    } catch (...) {
        // Any exception from the delete, an insert or the commit rolls the transaction back and is
        // rethrown to the caller unchanged.
        c.Rollback();
        throw;
    }
}

QString ConfirmarItens(TdmCliente& dm, const SelecaoItens& selecao)
{
    DataSet& contato = *dm.tbContato;
    if (!contato.Active() || contato.IsEmpty())
        throw ErroBanco(QStringLiteral("Nenhum atendimento selecionado."));
    // The attendance must be open, non-empty and have a non-null ID before anything is written.
    const QVariant id = contato.FieldByName(QStringLiteral("ID")).value();
    if (id.isNull())
        throw ErroBanco(QStringLiteral("Nenhum atendimento selecionado."));
    SubstituirItens(*dm.zcFirebird, id.toLongLong(), selecao);
    if (dm.tbContatoItem->Active())
        dm.tbContatoItem->Refresh();
    // The items are already committed when the row is put in edit mode; the fields set below are
    // not posted here.
    if (!contato.EmEdicao())
        contato.Edit();
    // A billed attendance keeps its total and the count of the installments it has: they are locked on the
    // form and the installments are not regenerated from the items.
    const qint64 parcelas = dm.zcFirebird->ValorUnico(QStringLiteral("SELECT COUNT(*) FROM COBRANCA WHERE IDCONTATO = :ID"),
                                                      {{QStringLiteral("ID"), id}}).toLongLong();
    if (parcelas > 0) {
        contato.FieldByName(QStringLiteral("NUMPARCELAS")).setValue(parcelas);
        return selecao.textoDescricoes();
    }
    const qint64 soma = selecao.somaTotal();
    // Cents to currency units: a sum of 3750 becomes 37.5; a zero sum also sets zero installments.
    contato.FieldByName(QStringLiteral("VALORTOTAL2")).setValue(double(soma) / 100.0);
    contato.FieldByName(QStringLiteral("NUMPARCELAS")).setValue(soma > 0 ? 1 : 0);
    return selecao.textoDescricoes();
}

// ---------------------------------------------------------------- catalogue

QString SqlCatalogo()
{
    return QStringLiteral(R"(SELECT ID, DESCRICAO, TIPO, VALOR, QUANT_ATUAL FROM ITEM
WHERE UPPER(COALESCE(DESCRICAO, '')) STARTING WITH UPPER(CAST(:BUSCA AS VARCHAR(120)))
ORDER BY DESCRICAO COLLATE PT_BR, ID)");
}

void BuscarCatalogo(DataSet& catalogo, const QString& texto)
{
    // The statement is set only when the dataset has none; later searches only rebind BUSCA.
    if (catalogo.sql().isEmpty())
        catalogo.setSQL(SqlCatalogo());
    catalogo.setParametro(QStringLiteral("BUSCA"), texto);
    // A new query, not Refresh: Refresh would walk the new rows looking for the old current item.
    catalogo.Close();
    catalogo.Open();
}
