#pragma once
// The prints of the client list: the report "RELATÓRIO DE CLIENTES" (one block per client), the listing
// "LISTAGEM DE CLIENTES" (one line per client) and the address labels (Letter paper, 3 x 10). They are made
// over the rows the list shows, read once when the document is made; the set's cursor does not move.
#include "common/DocumentoImpresso.h"
#include "common/TabelaRelatorio.h"

#include <QDate>
#include <QDateTime>
#include <QRectF>
#include <QString>
#include <QVector>
#include <memory>

class DataSet;

// What the print dialog returns for the client list (context 60).
inline constexpr int kImpressoRelatorio = 601;
inline constexpr int kImpressoListagem = 602;
inline constexpr int kImpressoEtiquetas = 603;

// The columns of CLIENTE the prints use. A set without one of them (a report query that leaves it out)
// prints it empty.
struct ClienteImpresso {
    QString nome, apelido, codigo, tipoPessoa, situacao, grupo;
    QString endereco, endNumero, endComplemento, bairro, cidade, uf, cep;
    QString celular, telefone, telefoneTrabalho, redeSocial2, email;
    QDate dataCadastro, dataNascimento, ultimaCompra;
};

// Every row of the set, in the order it shows them, fetching the rows not read yet packet by packet. The
// current row stays where it was. A closed set gives none.
QVector<ClienteImpresso> LerClientesImpressos(DataSet& ds);

// The page header: the company's trade name and when the print was made.
struct CabecalhoImpresso {
    QString nomeFantasia;
    QDateTime emissao = QDateTime::currentDateTime();
};
// NOMEFANTASIA of the company profile (tbPerfil), or its EMPRESA when that is empty; empty when the set is
// closed or has no row.
CabecalhoImpresso CabecalhoDoPerfil(DataSet* perfil);

// The field a report mode of the list prints in navy bold: DATACADASTRO in mode 1, DATANASCIMENTO in
// modes 2 and 3, SITUACAO in mode 4; none in the normal list. The report catalogue's client reports also
// highlight TIPOPESSOA (by kind of person) and UF (by state).
enum class DestaqueRelatorio { Nenhum, DataCadastro, DataNascimento, Situacao, TipoPessoa, Uf };
DestaqueRelatorio DestaqueDoModo(int modoTela);

// " Relatório": A4 portrait, 15 mm margins, one block per client, the software footer.
class TReportClientes : public DocumentoImpresso {
public:
    TReportClientes(QVector<ClienteImpresso> clientes, CabecalhoImpresso cabecalho,
                    DestaqueRelatorio destaque = DestaqueRelatorio::Nenhum);

    QString titulo() const override { return QStringLiteral("Relatório de Clientes"); }
    QPageLayout layout() const override;
    int paginas(const QRectF& area) const override;
    void pintarPagina(QPainter& p, int pagina, const QRectF& area) override;
    // One line per client with the block's fields (the spreadsheet export).
    const TabelaRelatorio* tabela() const override;

    // Client blocks that fit on a page of this area.
    int blocosPorPagina(const QRectF& area) const;
    const QVector<ClienteImpresso>& clientes() const { return m_clientes; }
    DestaqueRelatorio destaque() const { return m_destaque; }

private:
    void pintarBloco(QPainter& p, const ClienteImpresso& c, const QRectF& caixa) const;

    QVector<ClienteImpresso> m_clientes;
    CabecalhoImpresso m_cabecalho;
    DestaqueRelatorio m_destaque;
    mutable std::shared_ptr<TabelaRelatorio> m_tabela;   // made on first request
};

// " Listagem": A4 portrait, 15 mm margins, one line per client under the column titles, the software footer.
class TReportListagemClientes : public DocumentoImpresso {
public:
    TReportListagemClientes(QVector<ClienteImpresso> clientes, CabecalhoImpresso cabecalho);

    QString titulo() const override { return QStringLiteral("Listagem de Clientes"); }
    QPageLayout layout() const override;
    int paginas(const QRectF& area) const override;
    void pintarPagina(QPainter& p, int pagina, const QRectF& area) override;

    int linhasPorPagina(const QRectF& area) const;
    const QVector<ClienteImpresso>& clientes() const { return m_clientes; }

private:
    QVector<ClienteImpresso> m_clientes;
    CabecalhoImpresso m_cabecalho;
};

// The label sheet: US Letter portrait, 3 labels across and 10 down.
namespace etiqueta {
inline constexpr double kLargura = 66.7;          // mm
inline constexpr double kAltura = 25.4;
inline constexpr double kMargemSuperior = 12.7;
inline constexpr double kMargemInferior = 12.0;
inline constexpr double kMargemLateral = 4.8;
inline constexpr double kEntreColunas = 3.1;
inline constexpr int kColunas = 3;
inline constexpr int kLinhas = 10;
inline constexpr int kPorPagina = kColunas * kLinhas;
// Where the text starts inside a label.
inline constexpr double kRecuo = 2.5;
inline constexpr double kRecuoSuperior = 1.8;
} // namespace etiqueta

// The label at `posicao` (0 .. 29, across then down) in millimetres from the sheet's top-left corner.
QRectF RetanguloEtiqueta(int posicao);

// " Etiquetas": name, street and number, district, CEP and city - state on each label; no footer.
class TReportEtiquetas : public DocumentoImpresso {
public:
    explicit TReportEtiquetas(QVector<ClienteImpresso> clientes);

    QString titulo() const override { return QStringLiteral("Etiquetas de Clientes"); }
    QPageLayout layout() const override;
    int paginas(const QRectF& area) const override;
    void pintarPagina(QPainter& p, int pagina, const QRectF& area) override;

    const QVector<ClienteImpresso>& clientes() const { return m_clientes; }

private:
    QVector<ClienteImpresso> m_clientes;
};

// The print a choice of the print dialog asks for over the rows of `ds`: 601 the report (highlighting the
// field of the report mode), 602 the listing, 603 the labels; null for any other code. The listing and
// the labels of a set without rows show the information "Não existem registros para visualização!" and
// give null.
std::unique_ptr<DocumentoImpresso> ImpressoEscolhido(int codigo, DataSet& ds, const CabecalhoImpresso& cabecalho,
                                                     int modoTela = 0);
