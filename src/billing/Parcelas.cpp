/*
 * Plans, writes and maintains the installments of an attendance. Free functions compute the pieces
 * without touching data: due dates stepped by period, amounts split in whole cents, and the
 * semicolon text line for the QR code. GravarParcelas writes a whole plan to COBRANCA in one
 * Firebird transaction. Faturamento drives the screens on the data module's shared datasets:
 * tbContato holds the attendance, tbCobranca its installments and tbCliente the client. After each
 * change it reloads the counters into m_contagem through AtualizarParcelas, and
 * AtualizarValorTotal reads them to keep the attendance total equal to the installments' sum.
 */
#include "billing/Parcelas.h"

#include "common/Dinheiro.h"
#include "common/FuncoesData.h"
#include "common/FuncoesTexto.h"
#include "common/Inifile.h"
#include "common/Mensagens.h"
#include "data/Conexao.h"
#include "data/DataSet.h"
#include "data/Linha.h"
#include "data/RegrasComuns.h"
#include "data/RegrasListas.h"
#include "data/RegrasParcela.h"
#include "data/TdmCliente.h"

#include <QLocale>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// Ini section and key that hold the last payment method used; ConfirmarRecebimento writes them and
// FormaPagamentoPadrao reads them.
const QString kCobranca = QStringLiteral("Cobranca");
const QString kFormaPagamento = QStringLiteral("FormaPagamento");

Campo campo(DataSet* ds, const char* nome) { return ds->FieldByName(QLatin1String(nome)); }

// An insert in progress on an empty set still counts as a row, because edit state is checked
// before emptiness.
bool temLinha(const DataSet* ds) { return ds->Active() && (ds->EmEdicao() || !ds->IsEmpty()); }

// Enters edit mode only when the row is not already being edited or inserted, so an insert in
// progress stays an insert.
void editar(DataSet* ds)
{
    if (!ds->EmEdicao())
        ds->Edit();
}

// A column's plain text as the QR line carries it: numbers in their shortest form with the Brazilian
// decimal comma and no thousands separator, text as stored, nothing for null.
QString textoSimples(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return {};
    switch (v.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        // 'g' with 15 significant digits drops trailing zeros: 80.0 gives "80" and 33.5 gives
        // "33,5".
        QString t = QString::number(v.toDouble(), 'g', 15);
        t.replace(QLatin1Char('.'), QLatin1Char(','));
        return t;
    }
    default: break;
    }
    // NUMERIC columns may arrive as text with a dot ("80.00"): shortest form as well.
    if (v.metaType().id() == QMetaType::QString) {
        const QString s = v.toString();
        // Matches only digits, a dot and digits, with an optional minus, so "80" or "1e3" stay as
        // stored text.
        static const QRegularExpression numero(QStringLiteral("^-?\\d+\\.\\d+$"));
        if (numero.match(s).hasMatch())
            return textoSimples(QVariant(s.toDouble()));
        return s;
    }
    return v.toString();
}

// A field of the line may not carry the separator: it would shift every field after it.
QString semSeparador(const QString& s)
{
    QString r = s;
    r.replace(QLatin1Char(';'), QLatin1Char(','));
    return r;
}

} // namespace

// ProximoVencimento and ParcelasAlteradas compare the period by exact text, so these spellings
// must match theirs.
QStringList PrazosParcelas()
{
    return {QStringLiteral("à vista"), QStringLiteral("mensal"), QStringLiteral("diário"),
            QStringLiteral("semanal"), QStringLiteral("quinzenal"), QStringLiteral("anual")};
}

QStringList FormasPagamento()
{
    return {QStringLiteral("Dinheiro"),         QStringLiteral("PIX"),  QStringLiteral("Cartão de Crédito"),
            QStringLiteral("Cartão de Débito"), QStringLiteral("Cheque"), QStringLiteral("Nota Promissória"),
            QStringLiteral("Vale"),             QStringLiteral("Convênio")};
}

QString FormaPagamentoPadrao()
{
    // A missing or blank key falls back to "Dinheiro".
    const QString f = LerIni(kFenlor, kCobranca, kFormaPagamento);
    return f.isEmpty() ? QStringLiteral("Dinheiro") : f;
}

QDate ProximoVencimento(const QDate& anterior, const QString& prazo)
{
    // An invalid date stays invalid, so every date that Vencimentos plans from it is invalid too.
    if (!anterior.isValid())
        return {};
    if (prazo == QStringLiteral("diário"))
        return anterior.addDays(1);
    if (prazo == QLatin1String("semanal"))
        return anterior.addDays(7);
    if (prazo == QLatin1String("quinzenal"))
        return anterior.addDays(15);
    // addMonths/addYears keep the day when the target month has it and otherwise take its last day.
    if (prazo == QLatin1String("anual"))
        return anterior.addYears(1);
    // Any other text steps one month, including "mensal", "à vista", an empty period and an
    // unknown one.
    return anterior.addMonths(1);
}

// The first date is `primeiro` itself, and each later one steps from the previous result, so a
// month-end clamp carries on. For example, 31 January "mensal" gives 31 Jan, 28 Feb (in a common
// year), then 28 Mar. A quantity of zero or less gives an empty list.
QVector<QDate> Vencimentos(const QDate& primeiro, const QString& prazo, int quantidade)
{
    QVector<QDate> r;
    QDate d = primeiro;
    for (int i = 0; i < quantidade; ++i) {
        r << d;
        d = ProximoVencimento(d, prazo);
    }
    return r;
}

QVector<qint64> ValoresParcelas(qint64 totalCentavos, int quantidade)
{
    QVector<qint64> r;
    if (!ParcelamentoPossivel(totalCentavos, quantidade))
        return r;
    // Whole cents: every installment gets the share rounded down and the cents left over go one each to
    // the last installments, so the sum is exact and no two differ by more than a cent (100,00 / 3 gives
    // 33,33 + 33,33 + 33,34).
    const qint64 n = quantidade;
    const qint64 parcela = totalCentavos / n;
    const qint64 resto = totalCentavos % n;
    r.fill(parcela, quantidade);
    // With 1000 cents in 6 installments the share is 166 and the remainder 4, so indices 2 to 5
    // get 167: 166+166+167+167+167+167 = 1000.
    for (qint64 i = n - resto; i < n; ++i)
        ++r[int(i)];
    return r;
}

bool ParcelamentoPossivel(qint64 totalCentavos, int quantidade)
{
    // Each installment needs at least one cent, so 5 cents over 6 installments fails. A zero or
    // negative total always fails because the quantity must be at least 1.
    return quantidade >= 1 && totalCentavos >= quantidade;
}

QString MotivoParcelamentoImpossivel(qint64 totalCentavos, int quantidade)
{
    // Only a positive total smaller than the count gets the text. A feasible plan, a count below
    // one and a non-positive total all return empty, leaving the caller to handle them.
    if (ParcelamentoPossivel(totalCentavos, quantidade) || quantidade < 1 || totalCentavos <= 0)
        return {};
    return QStringLiteral("O valor de %1 não alcança um centavo por parcela em %2 parcelas!\r"
                          "Informe um valor maior ou uma quantidade menor de parcelas.\r"
                          "As parcelas não foram geradas.")
        .arg(FormatarReais(totalCentavos))
        .arg(quantidade);
}

bool ParcelaRecebida(const QString& situacao) { return situacao == kParcelaRecebida; }

CorParcela CorDaParcela(const QDate& vencimento, const QString& situacao, const QDate& hoje)
{
    // Overdue is tested first: only an invalid due date or a situation other than "pendente" in
    // any case escapes it. A "recebida" row never matches "pendente", so it reaches the next test.
    if (vencimento.isValid() && vencimento < hoje && situacao.compare(kParcelaPendente, Qt::CaseInsensitive) == 0)
        return CorParcela::Atrasada;
    if (situacao == kParcelaRecebida)
        return CorParcela::Recebida;
    return CorParcela::Padrao;
}

void GravarParcelas(Conexao& c, const PedidoParcelas& p)
{
    // The dates are computed even when the split fails. Only the empty amounts stop the write,
    // before any transaction starts.
    const QVector<qint64> valores = ValoresParcelas(p.totalCentavos, p.quantidade);
    const QVector<QDate> datas = Vencimentos(p.primeiroVencimento, p.prazo, p.quantidade);
    if (valores.isEmpty())
        return;
    const regras::AtendimentoDono dono{p.idCliente, p.guidCliente, p.idContato, p.guidContato};
    // Cut to 100 characters, the same cut AdicionarParcela applies.
    const QString referente = p.referente.left(100);
    c.IniciarTransacao();
    try {
        // The keys in one step; every row through the installment rules, all rows in one prepared statement.
        const qint64 primeiraChave = regras::ReservarChaves(c, "GEN_COBRANCA_ID", valores.size());
        QSqlQuery q(c.db());
        QStringList colunas;
        for (int i = 0; i < valores.size(); ++i) {
            LinhaMapa l;
            l.definir("ID", primeiraChave + i);
            regras::NovaParcela(l, Motor::Firebird, dono, p.numeroInicial + i);
            l.definir({{"DATAVENCTO", datas[i]}, {"SITUACAO", kParcelaPendente}, {"REFERENTE", referente}});
            regras::SalvarParcela(l, Motor::Firebird);
            // The statement is prepared once, from the first row's column list. Every later row
            // must give the same columns in the same order, which the check after VALOR enforces.
            if (i == 0) {
                colunas = l.colunas();
                QStringList marcas;
                // Amounts travel as whole cents and are scaled by the database: no binary fraction is stored.
                for (const QString& col : colunas)
                    marcas << (col == QLatin1String("VALOR") ? QStringLiteral("CAST(? AS BIGINT) / 100.00") : QStringLiteral("?"));
                if (!q.prepare(QStringLiteral("INSERT INTO COBRANCA (%1) VALUES (%2)")
                                   .arg(colunas.join(QLatin1String(", ")), marcas.join(QLatin1String(", ")))))
                    throw ErroBanco(c.TextoErro(q.lastError()));
            }
            // The whole-cent amount is bound as VALOR; its placeholder divides by 100.00, so 3334
            // is stored as 33.34.
            l.definir("VALOR", valores[i]);
            if (l.colunas() != colunas)
                throw ErroBanco(QStringLiteral("As parcelas não têm as mesmas colunas."));
            const QVector<QVariant> vals = l.valores();
            for (int k = 0; k < vals.size(); ++k)
                q.bindValue(k, c.ParaBanco(vals[k]));
            if (!q.exec())
                throw ErroBanco(c.TextoErro(q.lastError()));
        }
        c.Commit();
    } catch (...) {
        c.Rollback();
        throw;
    }
}

QString LinhaQrParcela(const DadosLinhaQr& d)
{
    // An invalid date leaves its field empty.
    const auto data = [](const QDate& x) { return x.isValid() ? x.toString(QStringLiteral("dd/MM/yyyy")) : QString(); };
    QString email = LimpaCSV(d.email);
    // Line breaks are also removed from the e-mail, so the line stays one line.
    email.remove(QLatin1Char('\r'));
    email.remove(QLatin1Char('\n'));
    // The position of each entry is the line's format: sixteen fields. Celular and cpfCnpj go in
    // as given, apart from the separator swap below.
    const QStringList campos = {textoSimples(d.id),
                                RetiraEspacosExtremos(LimpaCSV(d.nome)),
                                QStringLiteral("recibo"),
                                textoSimples(d.referente),
                                textoSimples(d.valor),
                                textoSimples(d.valorPago),
                                data(d.vencimento),
                                data(d.recebimento),
                                textoSimples(d.numParcela),
                                textoSimples(d.qtdParcelas),
                                textoSimples(d.formaPagto),
                                textoSimples(d.guidCobranca),
                                textoSimples(d.guidCliente),
                                d.celular,
                                email,
                                d.cpfCnpj};
    QString r;
    for (const QString& c : campos)
        r += semSeparador(c) + QLatin1Char(';');
    return r;
}

QString LinhaQrParcelaAtual(TdmCliente& dm)
{
    DataSet* p = dm.tbCobranca;
    DataSet* c = dm.tbCliente;
    // The GUID is assigned and posted before the fields are read, so the line carries it. Post
    // also saves any other edit already pending on the row.
    if (campo(p, "GUID_COBRANCA").asString().isEmpty()) {
        editar(p);
        campo(p, "GUID_COBRANCA").setValue(GerarGUID());
        p->Post();
    }
    DadosLinhaQr d;
    d.id = campo(p, "ID").value();
    d.nome = campo(c, "NOME").asString();
    d.referente = campo(p, "REFERENTE").value();
    d.valor = campo(p, "VALOR").value();
    d.valorPago = campo(p, "VALORPAGO").value();
    d.vencimento = campo(p, "DATAVENCTO").asDate();
    d.recebimento = campo(p, "DATARECBTO").asDate();
    d.numParcela = campo(p, "NUMPARCELA").value();
    d.qtdParcelas = campo(p, "QTDPARCELAS").value();
    d.formaPagto = campo(p, "FORMAPAGTO").value();
    d.guidCobranca = campo(p, "GUID_COBRANCA").value();
    d.guidCliente = campo(p, "GUID_CLIENTE").value();
    d.celular = campo(c, "CELULAR").asString();
    d.email = campo(c, "EMAIL").asString();
    d.cpfCnpj = campo(c, "CPFCNPJ").asString();
    return LinhaQrParcela(d);
}

// ---------------------------------------------------------------- Faturamento

Faturamento::Faturamento(CadastroCliente& cadastro) : m_cad(cadastro) {}

void Faturamento::salvarAtendimento()
{
    // The attendance is saved only while it is being typed. A refused save raises Abortar, which
    // the callers turn into a false or empty result.
    if (dm().tbContato->EmEdicao() && !m_cad.SalvarAtendimentoPendente())
        throw Abortar();
}

bool Faturamento::temParcela()
{
    DataSet* p = dm().tbCobranca;
    return p->Active() && !p->IsEmpty();
}

bool Faturamento::Faturado()
{
    DataSet* a = dm().tbContato;
    // A row still being inserted is never billed, whatever tbCobranca shows.
    if (!temLinha(a) || a->State() == EstadoDataSet::Insercao)
        return false;
    return temParcela();
}

bool Faturamento::OfereceAdicionar()
{
    if (!Faturado())
        return false;
    DataSet* a = dm().tbContato;
    // A billed attendance whose value and count are both zero returns false, so GerarClick runs
    // the "Gerar" checks for it.
    return !(campo(a, "VALORTOTAL2").asFloat() == 0 && campo(a, "NUMPARCELAS").asInteger() == 0);
}

ResultadoCadastro Faturamento::GerarClick(const std::function<bool(DataSet&)>& dialogo)
{
    DataSet* a = dm().tbContato;
    // Generating confirms the attendance (with its own checks, when it is being typed), never the client's
    // row: typing there waits for the client's own confirm.
    if (!m_cad.ClienteSemAlteracoes())
        return {false, FocoCadastro::ConfirmarCliente};
    if (!temLinha(a)) {
        Msg().aviso(QStringLiteral("Atendimento não cadastrado!"));
        return {false, FocoCadastro::Nenhum};
    }
    if (OfereceAdicionar()) {
        if (!Msg().pergunta(QStringLiteral("Deseja adicionar uma nova parcela?")))
            return {false, FocoCadastro::Nenhum};
        return {AdicionarParcela(dialogo), FocoCadastro::Nenhum};
    }
    const qint64 valor = CentavosDe(campo(a, "VALORTOTAL2").asFloat());
    if (valor == 0) {
        Msg().aviso(QStringLiteral("Não foi informado o valor do atendimento!"));
        return {false, FocoCadastro::Valor};
    }
    if (campo(a, "NUMPARCELAS").asInteger() == 0) {
        Msg().aviso(QStringLiteral("Não foi informada a quantidade de parcelas!"));
        return {false, FocoCadastro::Parcelas};
    }
    // A blank period is filled with "mensal" as a proposal and the click stops, so the user must
    // click again to generate.
    if (campo(a, "PRAZO_PARCELAS").asString().trimmed().isEmpty()) {
        Msg().aviso(QStringLiteral("Não foi informado o prazo do parcelamento!"));
        editar(a);
        campo(a, "PRAZO_PARCELAS").setValue(QStringLiteral("mensal"));
        return {false, FocoCadastro::Prazo};
    }
    ResultadoCadastro r{true, FocoCadastro::Gerar};
    if (valor < 0) {
        // Nothing can be billed from a negative total; saying so beats a silent click.
        Msg().aviso(QStringLiteral("O valor do atendimento é negativo!\rAs parcelas não foram geradas."));
        r = {false, FocoCadastro::Valor};
    } else if (campo(a, "NUMPARCELAS").asInteger() > 0) {
        r = GerarParcelas();
        if (r.ok)
            m_cad.CarimbarUltimaCompra();
    }
    // Whatever the outcome, the installments grid goes back to its first row and the counters are
    // reloaded.
    if (dm().tbCobranca->Active())
        dm().tbCobranca->First();
    AtualizarParcelas();
    return r;
}

ResultadoCadastro Faturamento::GerarParcelas()
{
    DataSet* a = dm().tbContato;
    try {
        salvarAtendimento();
    } catch (const Abortar&) {
        return {false, FocoCadastro::Nenhum};
    }
    if (!temLinha(a)) {
        Msg().aviso(QStringLiteral("Atendimento não cadastrado!"));
        return {false, FocoCadastro::Nenhum};
    }
    const qint64 total = CentavosDe(campo(a, "VALORTOTAL2").asFloat());
    // Both a null field and a total that rounds to zero cents get the same warning.
    if (campo(a, "VALORTOTAL2").isNull() || total == 0) {
        Msg().aviso(QStringLiteral("Não foi informado o VALOR para geração das parcelas!"));
        return {false, FocoCadastro::Valor};
    }
    const int n = campo(a, "NUMPARCELAS").asInteger();
    // Stops without a message; GerarClick already warned about a negative total, and a count below
    // one has nothing to generate.
    if (total < 0 || n < 1)
        return {false, FocoCadastro::Nenhum};
    if (const QString motivo = MotivoParcelamentoImpossivel(total, n); !motivo.isEmpty()) {
        Msg().aviso(motivo);
        return {false, FocoCadastro::Valor};
    }
    DataSet* c = dm().tbCliente;
    PedidoParcelas p;
    p.idCliente = campo(c, "ID").value();
    p.idContato = campo(a, "ID").value();
    p.guidCliente = campo(c, "GUID_CLIENTE").value();
    p.guidContato = campo(a, "GUID_CONTATO").value();
    p.primeiroVencimento = campo(a, "DATACONTATO").asDate();
    p.prazo = campo(a, "PRAZO_PARCELAS").asString();
    p.referente = campo(a, "DESCRICAO").asString();
    p.totalCentavos = total;
    p.quantidade = n;
    // Numbering continues after the installments the attendance already has: with 2 stored, the
    // new ones start at 3.
    p.numeroInicial = ContarParcelas(*dm().zcFirebird, p.idContato).total + 1;
    try {
        GravarParcelas(*dm().zcFirebird, p);
    } catch (const ErroBanco& e) {
        Msg().erro(QStringLiteral("As parcelas não foram geradas.\r%1").arg(e.mensagem));
        return {false, FocoCadastro::Nenhum};
    }
    // Refreshed or opened so the grid shows the new rows, then positioned on the first one.
    DataSet* cob = dm().tbCobranca;
    if (cob->Active())
        cob->Refresh();
    else
        cob->Open();
    cob->First();
    Msg().notificar(QStringLiteral("Parcelas geradas com sucesso!\rClique em RECEBER para visualizar."));
    return {true, FocoCadastro::Gerar};
}

bool Faturamento::AdicionarParcela(const std::function<bool(DataSet&)>& dialogo)
{
    try {
        salvarAtendimento();
    } catch (const Abortar&) {
        return false;
    }
    DataSet* a = dm().tbContato;
    DataSet* p = dm().tbCobranca;
    if (!temLinha(a))
        return false;
    // The last installment by due date gives the base; the set is ordered by due date.
    QDate vencimento;
    QVariant valor = 0;
    QSqlQuery q = dm().zcFirebird->Consultar(
        QStringLiteral("SELECT FIRST 1 datavencto, valor FROM cobranca WHERE idcontato = :id ORDER BY datavencto DESC, id DESC"),
        {{QStringLiteral("id"), campo(a, "ID").value()}});
    // Newest due date first, with ties broken by the highest ID. The next date is one period after
    // it and its value is copied. With no installment yet, the date is the attendance's date and
    // the value is 0.
    if (q.next()) {
        vencimento = ProximoVencimento(q.value(0).toDate(), campo(a, "PRAZO_PARCELAS").asString());
        valor = q.value(1);
    } else {
        vencimento = campo(a, "DATACONTATO").asDate();
    }
    if (!p->Active())
        p->Open();
    // The new row is prefilled while still in insert mode, so the dialog edits it before anything
    // is stored.
    p->Append();
    campo(p, "DATAVENCTO").setValue(vencimento);
    campo(p, "VALOR").setValue(valor);
    campo(p, "SITUACAO").setValue(kParcelaPendente);
    campo(p, "REFERENTE").setValue(campo(a, "DESCRICAO").asString().left(100));
    bool confirmada = false;
    try {
        // A null dialog counts as not confirmed. An exception from the dialog cancels the insert
        // and then propagates.
        confirmada = dialogo && dialogo(*p);
    } catch (...) {
        if (p->EmEdicao())
            p->Cancel();
        throw;
    }
    if (!confirmada) {
        if (p->EmEdicao())
            p->Cancel();
        return false;
    }
    // The dialog's confirm may already have posted the row, so it is posted here only if it is
    // still being edited.
    if (p->EmEdicao())
        p->Post();
    AtualizarParcelas();
    // Brings the attendance total in line with the new sum of the installments.
    AtualizarValorTotal();
    Msg().notificar(QStringLiteral("Parcela adicionada com sucesso!"));
    return true;
}

bool Faturamento::ConfirmarParcelaAvulsa()
{
    DataSet* p = dm().tbCobranca;
    if (!campo(p, "DATAVENCTO").asDate().isValid()) {
        Msg().erro(QStringLiteral("Data inválida"));
        return false;
    }
    if (p->EmEdicao())
        p->Post();
    return true;
}

ContagemParcelas Faturamento::AtualizarParcelas()
{
    // Reset first, so a failed count leaves zero counters instead of stale ones.
    m_contagem = {};
    try {
        m_contagem = ContarParcelas(*dm().zcFirebird, regras::ValorAtual(dm().tbContato, QStringLiteral("ID")));
    } catch (const ErroBanco&) {
        m_contagem = {};
    }
    return m_contagem;
}

void Faturamento::AtualizarValorTotal()
{
    DataSet* a = dm().tbContato;
    // Nothing changes without a current attendance or with a sum of zero or less. A total already
    // equal to the sum in cents is not rewritten.
    if (!temLinha(a) || m_contagem.somaCentavos <= 0)
        return;
    if (m_contagem.somaCentavos == CentavosDe(campo(a, "VALORTOTAL2").asFloat()))
        return;
    editar(a);
    // Cents go back to reais, so 12345 becomes 123.45. The save that follows can raise Abortar to
    // the caller.
    campo(a, "VALORTOTAL2").setValue(double(m_contagem.somaCentavos) / 100.0);
    salvarAtendimento();
}

void Faturamento::ParcelasAlteradas(int quantidade)
{
    DataSet* a = dm().tbContato;
    // Acts only while the attendance is being edited, and sets the period without entering edit
    // mode itself.
    if (quantidade > 1 && a->EmEdicao() && campo(a, "PRAZO_PARCELAS").asString() == QStringLiteral("à vista"))
        campo(a, "PRAZO_PARCELAS").setValue(QStringLiteral("mensal"));
}

bool Faturamento::IniciarRecebimento()
{
    DataSet* p = dm().tbCobranca;
    if (!temParcela()) {
        Msg().aviso(QStringLiteral("Não existe parcela cadastrada!"));
        return false;
    }
    if (ParcelaRecebida(campo(p, "SITUACAO").asString())) {
        Msg().aviso(QStringLiteral("Parcela já recebida!"));
        return false;
    }
    editar(p);
    // Proposes today and the full amount. The row stays in edit mode until ConfirmarRecebimento or
    // CancelarRecebimento ends it.
    campo(p, "DATARECBTO").setValue(QDate::currentDate());
    campo(p, "VALORPAGO").setValue(campo(p, "VALOR").value());
    return true;
}

bool Faturamento::ConfirmarRecebimento(const QDate& data, const QString& forma, const QVariant& valorPago)
{
    DataSet* p = dm().tbCobranca;
    if (!data.isValid()) {
        Msg().erro(QStringLiteral("Data inválida"));
        return false;
    }
    editar(p);
    campo(p, "SITUACAO").setValue(kParcelaRecebida);
    campo(p, "DATARECBTO").setValue(data);
    // The stored method is cut to 30 characters, but the ini gets the full text. An invalid
    // valorPago keeps the amount that IniciarRecebimento proposed.
    campo(p, "FORMAPAGTO").setValue(forma.left(30));
    if (valorPago.isValid())
        campo(p, "VALORPAGO").setValue(valorPago);
    p->Post();
    try {
        GravarIni(kFenlor, kCobranca, kFormaPagamento, forma);
    } catch (const ErroIni&) {
        // Only the next proposal is lost; the payment is stored.
    }
    AtualizarParcelas();
    return true;
}

void Faturamento::CancelarRecebimento()
{
    DataSet* p = dm().tbCobranca;
    if (p->EmEdicao())
        p->Cancel();
    AtualizarParcelas();
}

bool Faturamento::Estornar()
{
    DataSet* p = dm().tbCobranca;
    if (!temParcela()) {
        Msg().aviso(QStringLiteral("Não existe parcela cadastrada!"));
        return false;
    }
    if (!ParcelaRecebida(campo(p, "SITUACAO").asString())) {
        Msg().aviso(QStringLiteral("Parcela não recebida!"));
        return false;
    }
    if (!Msg().perguntaDestrutiva(QStringLiteral("Deseja cancelar o recebimento da parcela?"), TipoMensagem::Confirmacao,
                                  TituloPadrao(TipoMensagem::Aviso)))
        return false;
    editar(p);
    campo(p, "SITUACAO").setValue(kParcelaPendente);
    // Only the situation and the receipt date are undone; VALORPAGO and FORMAPAGTO keep what the
    // receipt stored.
    campo(p, "DATARECBTO").clear();
    p->Post();
    AtualizarParcelas();
    return true;
}

bool Faturamento::ExcluirParcela()
{
    DataSet* p = dm().tbCobranca;
    if (!temParcela())
        return false;
    if (!Msg().perguntaDestrutiva(QStringLiteral("Confirma a exclusão do registro?")))
        return false;
    // A pending edit is dropped first, so the row deleted is the one as stored.
    if (p->EmEdicao())
        p->Cancel();
    p->Delete();
    AtualizarParcelas();
    return true;
}
