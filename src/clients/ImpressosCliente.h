#pragma once
// The prints of the client record form: the client sheet (501) and the financial statement (502) of the
// client tabs, the attendance control sheet (401) and the client's attendance report (402) of the attendance
// tab. Each is a document of bands that flow over as many A4 pages as they need, with the page header and
// footer on every page. The data is read once when the sheet is made, so the preview can repaint at will.
#include "common/DocumentoImpresso.h"

#include <QDateTime>
#include <QHash>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>

class Conexao;
class DataSet;
class TdmCliente;

// Codes of the print selection dialog (context x 10 + option) that the client form prints.
inline constexpr int kImpressoControleAtendimento = 401;
inline constexpr int kImpressoAtendimentosCliente = 402;
inline constexpr int kImpressoFichaCliente = 501;
inline constexpr int kImpressoExtratoFinanceiro = 502;

// One row as read: upper-case column name -> value (invalid for null).
using RegistroImpresso = QHash<QString, QVariant>;

struct AtendimentoImpresso {
    RegistroImpresso dados;               // CONTATO
    QVector<RegistroImpresso> parcelas;   // its COBRANCA rows, by ID
};

struct DadosImpressoCliente {
    RegistroImpresso empresa;                  // PERFIL
    RegistroImpresso cliente;                  // CLIENTE; empty when the form has no client
    QVector<AtendimentoImpresso> atendimentos; // as the sheet lists them
    QDateTime emissao;
    // Client sheet: the captions of the three free fields as printed, and the client's QR line (empty: no code).
    QStringList legendasCampos;
    QString qrcode;
};

// The current row of a dataset; empty when it is closed or has no row. Nothing moves.
RegistroImpresso RegistroAtual(DataSet& ds);
// The client's attendances, newest first, read with queries of their own (the form's datasets stay where
// they are); with their installments when asked.
QVector<AtendimentoImpresso> LerAtendimentosCliente(Conexao& c, const QVariant& idCliente, bool comParcelas);
// The installments of one attendance, by ID.
QVector<RegistroImpresso> LerParcelasAtendimento(Conexao& c, const QVariant& idContato);
// Company and client from the current rows of tbPerfil and tbCliente; emission now.
DadosImpressoCliente LerDadosCliente(TdmCliente& dm);
// The free-field captions of the client sheet (fenlor.ini [Config] edtCampo1..3) upper-cased, or
// "CAMPO LIVRE (n)" for one not set.
QStringList LegendasCamposLivres();

// The page machinery the four sheets share: a header painted at the top of every page, a footer at the
// bottom, and between them the bands of the body in order, each on the page where it fits.
class DocumentoEmFaixas : public DocumentoImpresso {
public:
    // A4 portrait with 15 mm margins.
    QPageLayout layout() const override;
    int paginas(const QRectF& area) const override;
    void pintarPagina(QPainter& p, int pagina, const QRectF& area) override;

protected:
    struct Faixa {
        double altura = 0;
        std::function<void(QPainter&, const QRectF&)> pintar;
        bool comProxima = false;   // never left last on a page: it goes over with the band after it
        int titulos = -1;          // a band (column titles) repeated above this one when it opens a page
    };
    virtual double alturaCabecalho(double largura) const = 0;
    virtual void pintarCabecalho(QPainter& p, const QRectF& caixa, int pagina) const = 0;
    // Text at the right of the page footer, beside the common one.
    virtual QString textoRodape(int pagina) const { return {}; }
    virtual QVector<Faixa> montarFaixas(double largura) const = 0;

private:
    struct Paginacao {
        QSizeF area;
        QVector<Faixa> faixas;
        QVector<QVector<int>> paginas;   // band indexes of each page
    };
    const Paginacao& paginar(const QRectF& area) const;
    mutable Paginacao m_pag;
};

// "FICHA DO CLIENTE" (501): the client's record, the QR code, and one line per attendance.
class TReportFichaCliente : public DocumentoEmFaixas {
public:
    explicit TReportFichaCliente(DadosImpressoCliente dados);
    QString titulo() const override { return QStringLiteral("Ficha do Cliente"); }
    const DadosImpressoCliente& dados() const { return m_dados; }

protected:
    double alturaCabecalho(double largura) const override;
    void pintarCabecalho(QPainter& p, const QRectF& caixa, int pagina) const override;
    QString textoRodape(int pagina) const override;
    QVector<Faixa> montarFaixas(double largura) const override;

private:
    DadosImpressoCliente m_dados;
};

// "DEMONSTRATIVO FINANCEIRO" (502): one attendance with its installments, or every attendance of the client.
class TReportExtratoFinanceiro : public DocumentoEmFaixas {
public:
    enum class Tipo { Atendimento, Todos };
    TReportExtratoFinanceiro(DadosImpressoCliente dados, Tipo tipo);
    QString titulo() const override { return QStringLiteral("Demonstrativo Financeiro"); }
    const DadosImpressoCliente& dados() const { return m_dados; }
    Tipo tipo() const { return m_tipo; }

protected:
    double alturaCabecalho(double largura) const override;
    void pintarCabecalho(QPainter& p, const QRectF& caixa, int pagina) const override;
    QString textoRodape(int pagina) const override;
    QVector<Faixa> montarFaixas(double largura) const override;

private:
    DadosImpressoCliente m_dados;
    Tipo m_tipo;
};

// "CONTROLE DE ATENDIMENTO" (401): the current attendance, its client and its installments, with room for
// the client's confirmation.
class TReportControleAtendimento : public DocumentoEmFaixas {
public:
    // The first attendance of `dados` is the one printed; none prints the fixed parts only.
    explicit TReportControleAtendimento(DadosImpressoCliente dados);
    QString titulo() const override { return QStringLiteral("Controle de Atendimento"); }
    const DadosImpressoCliente& dados() const { return m_dados; }

protected:
    double alturaCabecalho(double largura) const override;
    void pintarCabecalho(QPainter& p, const QRectF& caixa, int pagina) const override;
    QString textoRodape(int pagina) const override;
    QVector<Faixa> montarFaixas(double largura) const override;

private:
    DadosImpressoCliente m_dados;
};

// "RELATÓRIO DE ATENDIMENTOS" (402): one line per attendance of the client, newest first.
class TReportAtendimentosCliente : public DocumentoEmFaixas {
public:
    explicit TReportAtendimentosCliente(DadosImpressoCliente dados);
    QString titulo() const override { return QStringLiteral("Relatório de Atendimentos"); }
    const DadosImpressoCliente& dados() const { return m_dados; }

protected:
    double alturaCabecalho(double largura) const override;
    void pintarCabecalho(QPainter& p, const QRectF& caixa, int pagina) const override;
    QVector<Faixa> montarFaixas(double largura) const override;

private:
    DadosImpressoCliente m_dados;
};

// The sheets as the client form prints them, from the data module as the form leaves it.
std::unique_ptr<TReportFichaCliente> FichaCliente(TdmCliente& dm);
// One attendance: its statement. More than one: asks "Selecione o Tipo de Extrato" ("&Selecionado" the
// current attendance, "&Todos", "Cancelar": nothing, nullptr). None: the headers only.
std::unique_ptr<TReportExtratoFinanceiro> ExtratoFinanceiro(TdmCliente& dm);
std::unique_ptr<TReportControleAtendimento> ControleAtendimento(TdmCliente& dm);
std::unique_ptr<TReportAtendimentosCliente> AtendimentosCliente(TdmCliente& dm);
// The sheet of a code of the print selection dialog (401, 402, 501, 502); nullptr for any other code or when
// the user cancelled.
std::unique_ptr<DocumentoImpresso> ImpressoCliente(TdmCliente& dm, int codigo);
