#pragma once
// The cash receipt of one installment ("Recibo de Caixa"): two copies on one A4 page, the company's upper
// "[Controle Interno]" and the client's lower "Via do Cliente".
#include "common/DocumentoImpresso.h"

#include <QDate>
#include <QDateTime>
#include <QString>

class DataSet;
class TdmCliente;

struct DadosRecibo {
    // Company profile (PERFIL).
    QString nomeFantasia, celular, telefone, site, cnpj;   // CNPJ "0": not printed
    // Client (CLIENTE).
    QString nome;
    // Installment (COBRANCA); amounts in cents.
    qint64 id = 0;
    qint64 valor = 0;
    qint64 valorPago = 0;
    QString situacao;
    QString referente;
    QDate vencimento;
    QDate recebimento;   // null while open
    QDateTime emissao;
    // Pix "copia e cola" for an open installment, printed as a QR code; empty for none.
    QString pix;
};

// The amount the receipt states: what was paid for a received installment, the amount due otherwise.
qint64 ValorDoRecibo(const DadosRecibo& d);

// The current rows of the installment, client and profile datasets; emission now. Fields of an inactive or
// empty dataset stay empty. `pix` is the caller's.
DadosRecibo ReciboDaParcela(DataSet& cobranca, DataSet& cliente, DataSet& perfil);
// The same from the data module's tbCobranca, tbCliente and tbPerfil.
DadosRecibo ReciboDaParcelaAtual(TdmCliente& dm);

class TReportRecibo : public DocumentoImpresso {
public:
    explicit TReportRecibo(DadosRecibo dados);

    QString titulo() const override { return QStringLiteral("Recibo de Caixa"); }
    QPageLayout layout() const override;
    void pintarPagina(QPainter& p, int pagina, const QRectF& area) override;

    const DadosRecibo& dados() const { return m_dados; }
    // The amount in words, computed once for both copies.
    const QString& extenso() const { return m_extenso; }

private:
    void pintarVia(QPainter& p, const QRectF& caixa, const QString& marca) const;

    DadosRecibo m_dados;
    qint64 m_valor = 0;
    QString m_extenso;
};
