#include "clients/Itens.h"
#include "data/Conexao.h"
#include "data/DataSet.h"
#include "data/dmFirebird.h"

#include <QLocale>
#include <QRegularExpression>
#include <QSqlQuery>
#include <cmath>

qint64 CentavosDe(double valor)
{
    return std::llround(valor * 100.0);
}

QString FormatarReais(qint64 centavos)
{
    static const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    const bool negativo = centavos < 0;
    const qint64 a = negativo ? -centavos : centavos;
    return QStringLiteral("R$ %1%2,%3")
        .arg(negativo ? QStringLiteral("-") : QString(), br.toString(a / 100))
        .arg(a % 100, 2, 10, QLatin1Char('0'));
}

std::optional<qint64> CentavosDeTexto(const QString& texto)
{
    QString t = texto.trimmed();
    if (t.startsWith(QLatin1String("R$")))
        t = t.mid(2).trimmed();
    // With a comma, dots group thousands; without one, a single dot followed by one or two digits is the
    // decimal point ("12.50" as some keyboards type it).
    static const QRegularExpression virgula(QStringLiteral("^(-?)(\\d{1,3}(?:\\.\\d{3})*|\\d+)(?:,(\\d{1,2}))?$"));
    static const QRegularExpression ponto(QStringLiteral("^(-?)(\\d+)\\.(\\d{1,2})$"));
    QRegularExpressionMatch m = ponto.match(t);
    if (!m.hasMatch())
        m = virgula.match(t);
    if (!m.hasMatch())
        return std::nullopt;
    QString inteiro = m.captured(2);
    inteiro.remove(QLatin1Char('.'));
    bool ok = false;
    const qint64 reais = inteiro.toLongLong(&ok);
    if (!ok || reais > 9'999'999'999LL)
        return std::nullopt;
    QString frac = m.captured(3);
    while (frac.size() < 2)
        frac.append(QLatin1Char('0'));
    const qint64 c = reais * 100 + frac.toLongLong();
    return m.captured(1).isEmpty() ? c : -c;
}

// ---------------------------------------------------------------- selection

bool SelecaoItens::contemItem(qint64 idItem) const
{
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
    i.valorTotal = qint64(quantidade) * valor;
    m_linhas.append(i);
}

void SelecaoItens::remover(int linha)
{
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
        for (const ItemSelecionado& i : selecao.linhas())
            c.Executar(inserir, {{QStringLiteral("IDCONTATO"), idContato},
                                 {QStringLiteral("IDITEM"), i.idItem},
                                 {QStringLiteral("DESCRICAO"), i.descricao},
                                 {QStringLiteral("QUANTIDADE"), i.quantidade},
                                 {QStringLiteral("VALOR"), i.valor},
                                 {QStringLiteral("VALORTOTAL"), i.valorTotal}});
        c.Commit();
    } catch (...) {
        c.Rollback();
        throw;
    }
}

QString ConfirmarItens(TdmCliente& dm, const SelecaoItens& selecao)
{
    DataSet& contato = *dm.tbContato;
    if (!contato.Active() || contato.IsEmpty())
        throw ErroBanco(QStringLiteral("Nenhum atendimento selecionado."));
    const QVariant id = contato.FieldByName(QStringLiteral("ID")).value();
    if (id.isNull())
        throw ErroBanco(QStringLiteral("Nenhum atendimento selecionado."));
    SubstituirItens(*dm.zcFirebird, id.toLongLong(), selecao);
    if (dm.tbContatoItem->Active())
        dm.tbContatoItem->Refresh();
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
    if (catalogo.sql().isEmpty())
        catalogo.setSQL(SqlCatalogo());
    catalogo.setParametro(QStringLiteral("BUSCA"), texto);
    // A new query, not Refresh: Refresh would walk the new rows looking for the old current item.
    catalogo.Close();
    catalogo.Open();
}
