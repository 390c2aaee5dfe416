#pragma once
// The item picker's work without widgets: the in-memory selection of an attendance's items (money in whole
// cents), the catalogue search, and the replacement of the stored items.
#include "common/Dinheiro.h"

#include <QString>
#include <QVector>
#include <optional>

class Conexao;
class DataSet;
class TdmCliente;

struct ItemSelecionado {
    qint64 id = 0;
    qint64 idContato = 0;
    qint64 idItem = 0;
    QString descricao;
    int quantidade = 0;
    qint64 valor = 0;        // unit price, cents
    qint64 valorTotal = 0;   // cents
};

class SelecaoItens {
public:
    const QVector<ItemSelecionado>& linhas() const { return m_linhas; }
    int count() const { return m_linhas.size(); }
    bool vazia() const { return m_linhas.isEmpty(); }
    const ItemSelecionado& operator[](int i) const { return m_linhas[i]; }

    // Stored rows count as holding their IDITEM.
    bool contemItem(qint64 idItem) const;
    // A catalogue item taken `quantidade` times: its total is quantity x price. A repeated item is a new row.
    void incluir(qint64 idItem, qint64 idContato, const QString& descricao, int quantidade, qint64 valor);
    // A stored row as it is (its own total).
    void incluirGravado(const ItemSelecionado& item) { m_linhas.append(item); }
    void remover(int linha);
    void limpar() { m_linhas.clear(); }
    // Editing a quantity or a price recomputes the row's total.
    void setQuantidade(int linha, int quantidade);
    void setValor(int linha, qint64 valor);
    void setDescricao(int linha, const QString& descricao);

    // SomaTotal: the sum of the row totals.
    qint64 somaTotal() const;
    // The descriptions joined by ", ".
    QString textoDescricoes() const;

private:
    QVector<ItemSelecionado> m_linhas;
};

// The stored items of an attendance, by ID.
SelecaoItens ItensDoAtendimento(Conexao& c, qint64 idContato);

// Replaces the attendance's stored items by the selection in one transaction (delete, then one insert per
// row, keys from GEN_CONTATOITEM_ID): a failure leaves the previous items as they were and raises ErroBanco.
void SubstituirItens(Conexao& c, qint64 idContato, const SelecaoItens& selecao);

// Confirm of the picker on the current attendance of dm.tbContato: replaces its items, refreshes
// tbContatoItem, sets VALORTOTAL2 = SomaTotal and NUMPARCELAS = 1 when it is above 0 (else 0), leaving the
// attendance row in edit mode. Returns the result text. Raises ErroBanco (nothing written) on failure.
QString ConfirmarItens(TdmCliente& dm, const SelecaoItens& selecao);

// The picker's own catalogue query: items whose DESCRICAO starts with the text (any letter case), sorted by
// DESCRICAO as Portuguese readers expect (letter case and accents aside), the text bound as a parameter; all items for an empty text. Fetches on demand.
QString SqlCatalogo();
void BuscarCatalogo(DataSet& catalogo, const QString& texto);
