#pragma once
// The report catalogue ("Relatórios"): sixteen reports in three categories. Each item is one operation over
// the answers of its filter (a period, one or two pick-list choices): a client list in a report mode, a
// printed document or a chart. The form, the command line and the tests all run these same operations.
// Every filter value reaches the database as a bound parameter.
#include "common/DocumentoImpresso.h"
#include "common/TabelaRelatorio.h"

#include <QDate>
#include <QMetaType>
#include <QPair>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>
#include <optional>

class DataSet;
class ModuloDados;
class TdmCliente;

enum class ItemRelatorio {
    DataCadastro,        // 1.1
    AniversariantesDia,  // 1.2
    AniversariantesMes,  // 1.3
    Situacao,            // 1.4
    PessoaFisica,        // 1.5
    PessoaJuridica,      // 1.6
    Estado,              // 1.7
    Cidade,              // 1.8
    Bairro,              // 1.9
    Grupo,               // 1.10
    Indicacao,           // 1.11 (chart)
    Atendimentos,        // 2.1
    Cobrancas,           // 2.2
    Atendentes,          // 2.3 (chart)
    Parcelas,            // 3.1
    VencimentosDia,      // 3.2
};
Q_DECLARE_METATYPE(ItemRelatorio)

// What an item gives: the client list in a report mode, a printed document or a chart.
enum class SaidaRelatorio { ListaClientes, Documento, Grafico };

// A pick list an item asks for.
struct EscolhaRelatorio {
    QString titulo;   // "Mês de Aniversário", "Selecione a Cidade", ...
    QSize tamanho;    // the dialog's size
};

struct ItemCatalogo {
    ItemRelatorio item;
    QString categoria;       // "1. Clientes", "2. Atendimentos", "3. Financeiro"
    QString titulo;          // "1.1. Data de Cadastro"
    QString nome;            // command-line name: "data-cadastro", "aniversariantes-dia", ...
    SaidaRelatorio saida;
    int modoLista = 0;       // 1..4 for SaidaRelatorio::ListaClientes
    bool periodo = false;    // asks a period (after the pick lists)
    QVector<EscolhaRelatorio> escolhas;  // pick lists asked in order (0, 1 or 2)
};

// The sixteen items in the screen's order.
const QVector<ItemCatalogo>& CatalogoRelatorios();
const ItemCatalogo& ItemDoCatalogo(ItemRelatorio item);
// By command-line name or by number ("1.1", "3.2"); null when unknown.
const ItemCatalogo* ItemPorNome(const QString& nome);

// The answers of an item's filter.
struct FiltroRelatorio {
    QDate de, ate;                       // the period (both days included)
    QStringList escolhas;                // the pick-list choices as shown ("03 - Março", "SP - São Paulo")
    QDate hoje = QDate::currentDate();   // "today" of 1.2 and 3.2
};

// The lines of pick list `indice` of the item; `anteriores` are the choices already made (the districts
// of 1.9 depend on the city). Read from the database where the list comes from it ("Geral" alone when
// there is no group).
QStringList OpcoesEscolha(TdmCliente& dm, ItemRelatorio item, int indice, const QStringList& anteriores = {});

// SaidaRelatorio::ListaClientes: a new dataset of the report's own (never the shared work query) with the
// rows, open; the caller owns it. Null after the information "Não existem registros para impressão." when
// there is no row (a database error is shown and gives null too). Either store; names in Portuguese order.
std::unique_ptr<DataSet> ConsultaListaClientes(ModuloDados& dm, ItemRelatorio item, const FiltroRelatorio& filtro);

// SaidaRelatorio::Documento (and the list modes, printed as the client report with the mode's highlighted
// field, for the command line): the document, or null after the same information when there is no row.
// A chart item gives its slices as a table of group and count (TReportTabela), or null after the chart's
// information. A missing or unknown pick-list choice, or a period that ends before it starts, gives an
// error message and null (the same for the two calls above and below).
std::unique_ptr<DocumentoImpresso> DocumentoCatalogo(TdmCliente& dm, ItemRelatorio item, const FiltroRelatorio& filtro);

// SaidaRelatorio::Grafico: the chart's title and its slices (group text, count), largest first, ties by
// text. Nothing after the information "Não existem registros para visualização." when there is no row.
struct DadosGrafico {
    QString titulo;
    QVector<QPair<QString, int>> fatias;
};
std::optional<DadosGrafico> GraficoCatalogo(TdmCliente& dm, ItemRelatorio item, const FiltroRelatorio& filtro);
