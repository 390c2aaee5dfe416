#pragma once
// The contract printed for a client: the five values typed for it and their memory in the client's
// AVATARFILE, the data of the print read from the template, its clauses, the client and the company
// profile, and the layout TReportContrato. Texts are laid out as stored: nothing in them is markup or a
// placeholder.
#include "clients/ImpressosCliente.h"
#include "contracts/Contratos.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVector>

class DataSet;
class TdmCliente;

// Lengths of the inputs.
inline constexpr int kTamanhoObjeto = 200;
inline constexpr int kTamanhoValidade = 100;
inline constexpr int kTamanhoCondicoes = 120;
// The separator of the five values inside AVATARFILE: it cannot be typed in them.
inline constexpr char16_t kSeparadorValores = u'|';
// The largest value the words can say (ValorPorExtenso): R$ 999.999.999,99.
inline constexpr qint64 kValorContratoMaximo = 99'999'999'999;

struct ValoresContrato {
    QString objeto;
    qint64 valor = 0;   // cents
    QDate inicio;       // invalid: none
    QString validade;
    QString condicoes;
    bool operator==(const ValoresContrato&) const = default;
};

// The value as the stored text writes it whatever the locale: comma decimals, no grouping, no trailing zeros
// ("1500,5", "1500", "0,05").
QString NumeroValorContrato(qint64 centavos);
// "object|value|dd/MM/yyyy|validity|conditions"; an invalid date is an empty part, a "|" inside a text
// becomes "/" so the parts stay five.
QString ComporValoresContrato(const ValoresContrato& v);
// The stored text read as far as it reads: each part that reads fills its value, the others keep theirs
// from `padrao` (the start date today, say). A value or date that does not read is skipped. With more than
// five parts (a "|" typed before it was refused), the value and date are found by what they look like and
// the parts around them rejoin with "/"; when they cannot be found, the first five parts are read in order
// and the rest joins the conditions.
ValoresContrato LerValoresContrato(const QString& texto, const ValoresContrato& padrao);

// Stores the values in the current client's AVATARFILE and saves the client. When the save is refused (a
// rule said why) or fails, the client's edit is cancelled and the user is told the values were not kept;
// false then.
bool GuardarValoresContrato(DataSet& cliente, const ValoresContrato& v);

// The caption of the client's document block: DOC_TIPO in upper case, "IDENTIDADE" when it is empty.
QString LegendaDocumento(const QString& docTipo);
// The company's tax number as printed: blank for "0" (the profile's way of keeping it off the prints).
QString CnpjImpresso(const QString& cnpj);

struct DadosContrato {
    // Template (CONTRATO) and its clauses by NUMERO, ID.
    QString titulo, textoAbertura, textoFinal;
    QVector<ClausulaContrato> clausulas;
    // Client (CLIENTE); every field read afresh, so a field without a value is blank.
    RegistroImpresso cliente;
    // Company (PERFIL).
    RegistroImpresso empresa;
    ValoresContrato valores;
    ConfiguracaoContrato configuracao;
    QDateTime emissao;
};

// The current rows of tbContrato, tbCliente and tbPerfil with the template's clauses read by a query of its
// own; emission now. A closed or empty set gives empty fields.
DadosContrato LerDadosContrato(TdmCliente& dm, const ValoresContrato& v, const ConfiguracaoContrato& cfg);

// A4 portrait, 15 mm margins: the title, "CONTRATANTE", "CONTRATADO", "PRAZO, VALORES E CONDIÇÕES DE
// PAGAMENTOS", the opening text, the clauses, the closing text, the place and date, the signatures and the
// witnesses. Long texts run on over as many pages as they need, line by line.
class TReportContrato : public DocumentoEmFaixas {
public:
    explicit TReportContrato(DadosContrato dados);
    QString titulo() const override;
    const DadosContrato& dados() const { return m_dados; }
    // What the document prints for these inputs, for the preview's readers.
    QString valorFormatado() const;
    QString valorExtenso() const { return m_extenso; }
    QString legendaDocumento() const;

protected:
    double alturaCabecalho(double largura) const override { return 0; }
    void pintarCabecalho(QPainter&, const QRectF&, int) const override {}
    QVector<Faixa> montarFaixas(double largura) const override;

private:
    DadosContrato m_dados;
    QString m_extenso;
};
