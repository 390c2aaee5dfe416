/*
 * Builds the report catalogue once and runs its items. Each request first has its filter checked
 * and normalised. It is then turned into a client query, a database-backed document, a table of
 * chart counts or the chart data itself. Fixed pick lists live in static lists here, and the
 * matched line replaces the raw answer before any query sees it. Client queries are built as a
 * WHERE and ORDER BY pair with named parameters, with date functions chosen per engine. Errors and
 * empty results are reported through Msg() and become null or nullopt, so callers only check the
 * returned value.
 */
#include "reports/Catalogo.h"
#include "clients/ImpressosLista.h"
#include "common/Mensagens.h"
#include "data/DataSet.h"
#include "data/ModuloDados.h"
#include "data/TdmCliente.h"
#include "data/TextoPortugues.h"
#include "reports/RelatorioParcelas.h"
#include "reports/ReportAtendimentos.h"
#include "reports/TReportTabela.h"

#include <QCollator>
#include <QLocale>
#include <QSqlQuery>

#include <algorithm>
#include <utility>

// ---------------------------------------------------------------- the catalogue

namespace {
// Decodes the literals as UTF-8 so that accented text such as "Março" reaches QString intact.
QString u(const char* texto) { return QString::fromUtf8(texto); }

const QStringList& Meses()
{
    // Each line starts with a two-digit month number. LinhaDaLista matches that code, and
    // ConsultaClientes reads it back with left(2).toInt().
    static const QStringList l{u("01 - Janeiro"), u("02 - Fevereiro"), u("03 - Março"),   u("04 - Abril"),
                               u("05 - Maio"),    u("06 - Junho"),     u("07 - Julho"),   u("08 - Agosto"),
                               u("09 - Setembro"), u("10 - Outubro"),  u("11 - Novembro"), u("12 - Dezembro")};
    return l;
}

const QStringList& SituacoesCliente()
{
    // Matched only as whole lines, in any case, with no code lookup. The stored line is then bound
    // as the situacao value.
    static const QStringList l{u("Potencial"), u("Efetivo"), u("Preferencial"), u("Inativo"), u("Restrito"), u("Bloqueado")};
    return l;
}

// The 27 federative units in the order of their codes.
const QStringList& Estados()
{
    // Each line starts with the two-letter UF that ConsultaClientes binds, so "sp" or "SP" both
    // pick "SP - São Paulo".
    static const QStringList l{
        u("AC - Acre"),         u("AL - Alagoas"),         u("AM - Amazonas"),           u("AP - Amapá"),
        u("BA - Bahia"),        u("CE - Ceará"),           u("DF - Distrito Federal"),   u("ES - Espírito Santo"),
        u("GO - Goiás"),        u("MA - Maranhão"),        u("MG - Minas Gerais"),       u("MS - Mato Grosso do Sul"),
        u("MT - Mato Grosso"),  u("PA - Pará"),            u("PB - Paraíba"),            u("PE - Pernambuco"),
        u("PI - Piauí"),        u("PR - Paraná"),          u("RJ - Rio de Janeiro"),     u("RN - Rio Grande do Norte"),
        u("RO - Rondônia"),     u("RR - Roraima"),         u("RS - Rio Grande do Sul"),  u("SC - Santa Catarina"),
        u("SE - Sergipe"),      u("SP - São Paulo"),       u("TO - Tocantins")};
    return l;
}

const QStringList& SituacoesAtendimento()
{
    // The chosen line goes unchanged to RelatorioAtendimentos as its situation.
    static const QStringList l{u("Todos"),    u("Aguardando"), u("Aprovado"), u("Processando"),
                               u("Pendente"), u("Finalizado"), u("Cancelado")};
    return l;
}

const QStringList& SituacoesParcelas()
{
    // SituacaoDe maps these exact texts to SituacaoParcelas, and any other text becomes Todas.
    static const QStringList l{u("Todas"), u("Pendentes"), u("Recebidas")};
    return l;
}
} // namespace

const QVector<ItemCatalogo>& CatalogoRelatorios()
{
    // Built on first call by an immediately invoked lambda. The static local makes initialisation
    // thread-safe and keeps the returned reference valid for the program's life.
    static const QVector<ItemCatalogo> itens = [] {
        using I = ItemRelatorio;
        using S = SaidaRelatorio;
        const QString c1 = u("1. Clientes"), c2 = u("2. Atendimentos"), c3 = u("3. Financeiro");
        // Shared by 1.8 and 1.9 as their first pick list, so both dialogs ask for the city with
        // the same title and size.
        const EscolhaRelatorio cidade{u("Selecione a Cidade"), QSize(400, 600)};
        const EscolhaRelatorio situacao{u("Selecione a Situação"), QSize(300, 230)};
        // One row per ItemRelatorio value, in enum order; ItemDoCatalogo and ItemPorNome search
        // only this vector, so a new enum value needs a row here. The number before ". " in each
        // titulo is what ItemPorNome accepts as a number.
        return QVector<ItemCatalogo>{
            {I::DataCadastro, c1, u("1.1. Data de Cadastro"), u("data-cadastro"), S::ListaClientes, 1, true, {}},
            {I::AniversariantesDia, c1, u("1.2. Aniversariantes do Dia"), u("aniversariantes-dia"), S::ListaClientes, 3, false, {}},
            {I::AniversariantesMes, c1, u("1.3. Aniversariantes do Mês"), u("aniversariantes-mes"), S::ListaClientes, 3, false,
             {{u("Mês de Aniversário"), QSize(300, 350)}}},
            {I::Situacao, c1, u("1.4. Situação"), u("situacao"), S::ListaClientes, 4, false,
             {{u("Situação do Cliente"), QSize(300, 220)}}},
            {I::PessoaFisica, c1, u("1.5. Pessoa Física"), u("pessoa-fisica"), S::Documento, 0, false, {}},
            {I::PessoaJuridica, c1, u("1.6. Pessoa Jurídica"), u("pessoa-juridica"), S::Documento, 0, false, {}},
            {I::Estado, c1, u("1.7. Estado (UF)"), u("estado"), S::Documento, 0, false,
             {{u("Selecione o Estado (UF)"), QSize(300, 580)}}},
            {I::Cidade, c1, u("1.8. Cidade"), u("cidade"), S::ListaClientes, 2, false, {cidade}},
            {I::Bairro, c1, u("1.9. Bairro"), u("bairro"), S::ListaClientes, 2, false,
             {cidade, {u("Selecione o Bairro"), QSize(400, 400)}}},
            {I::Grupo, c1, u("1.10. Grupo"), u("grupo"), S::Documento, 0, false, {{u("Grupos"), QSize(300, 450)}}},
            {I::Indicacao, c1, u("1.11. Indicação"), u("indicacao"), S::Grafico, 0, true, {}},
            {I::Atendimentos, c2, u("2.1. Atendimentos"), u("atendimentos"), S::Documento, 0, true, {situacao}},
            {I::Cobrancas, c2, u("2.2. Cobranças"), u("cobrancas"), S::Documento, 0, true, {}},
            {I::Atendentes, c2, u("2.3. Atendente / Vendedor"), u("atendentes"), S::Grafico, 0, true, {}},
            {I::Parcelas, c3, u("3.1. Parcelas"), u("parcelas"), S::Documento, 0, true,
             {{u("Selecione a Situação"), QSize(300, 200)}}},
            {I::VencimentosDia, c3, u("3.2. Vencimentos do Dia"), u("vencimentos-dia"), S::Documento, 0, false, {}},
        };
    }();
    return itens;
}

const ItemCatalogo& ItemDoCatalogo(ItemRelatorio item)
{
    const QVector<ItemCatalogo>& itens = CatalogoRelatorios();
    // Linear search over the sixteen rows; each enum value appears once, so the first match is the
    // only one.
    const auto i = std::find_if(itens.begin(), itens.end(), [&](const ItemCatalogo& x) { return x.item == item; });
    Q_ASSERT(i != itens.end());
    return *i;
}

const ItemCatalogo* ItemPorNome(const QString& nome)
{
    // A trailing dot is dropped so that "1.1." matches the number "1.1" taken from "1.1. Data de
    // Cadastro".
    QString n = nome.trimmed();
    if (n.endsWith(QLatin1Char('.')))
        n.chop(1);
    // Blank input, or a lone ".", matches nothing.
    if (n.isEmpty())
        return nullptr;
    for (const ItemCatalogo& i : CatalogoRelatorios()) {
        // Keeps the text before the first ". ", e.g. "1.10" from "1.10. Grupo".
        const QString numero = i.titulo.section(QStringLiteral(". "), 0, 0);
        // Three ways to match: the command-line name in any case, the exact number, or the full
        // title in any case. The title is compared against the trimmed input before its dot was
        // chopped.
        if (i.nome.compare(n, Qt::CaseInsensitive) == 0 || numero == n || i.titulo.compare(nome.trimmed(), Qt::CaseInsensitive) == 0)
            return &i;
    }
    return nullptr;
}

// ---------------------------------------------------------------- filters

namespace {
// A fixed list's line for a choice: the line itself (any case) or, where the lines begin with a code
// ("03 - Março", "SP - São Paulo"), the code alone ("03", "3", "sp").
QString LinhaDaLista(const QString& escolha, const QStringList& lista, bool porCodigo)
{
    // The whole line is tried first, in any case, so "03 - março" returns the stored "03 - Março".
    const QString e = escolha.trimmed();
    for (const QString& l : lista)
        if (l.compare(e, Qt::CaseInsensitive) == 0)
            return l;
    // Codes are at most two characters. A lone digit gets a leading zero, so "3" becomes "03" and
    // matches "03 - Março"; letters are upper-cased, so "sp" matches "SP - São Paulo".
    if (porCodigo && !e.isEmpty() && e.size() <= 2) {
        const QString codigo = e.size() == 1 && e[0].isDigit() ? QLatin1Char('0') + e : e.toUpper();
        for (const QString& l : lista)
            if (l.left(2) == codigo)
                return l;
    }
    // An empty result means no match, and ConferirFiltro reports it as an invalid choice.
    return QString();
}

// The fixed lines of a pick list, or empty where the lines come from the database.
const QStringList* ListaFixa(ItemRelatorio item, bool* porCodigo = nullptr)
{
    // Only months and states are matched by code; the situation lists need the full line.
    if (porCodigo)
        *porCodigo = item == ItemRelatorio::AniversariantesMes || item == ItemRelatorio::Estado;
    switch (item) {
    case ItemRelatorio::AniversariantesMes: return &Meses();
    case ItemRelatorio::Situacao: return &SituacoesCliente();
    case ItemRelatorio::Estado: return &Estados();
    case ItemRelatorio::Atendimentos: return &SituacoesAtendimento();
    case ItemRelatorio::Parcelas: return &SituacoesParcelas();
    // Cities, districts and groups come from OpcoesEscolha's queries, and their answers are bound
    // as typed.
    default: return nullptr;
    }
}

// The item's filter checked: every pick list answered (a fixed list with one of its lines, which replaces
// the answer) and a valid period where one is asked. False after an error message.
bool ConferirFiltro(const ItemCatalogo& item, FiltroRelatorio& f)
{
    // Walks the pick lists the catalogue declares. Extra answers in f.escolhas are ignored, and a
    // shorter list fails at its first missing index.
    for (int i = 0; i < item.escolhas.size(); ++i) {
        // A null string counts as unanswered; an empty but non-null string passes this check.
        if (i >= f.escolhas.size() || f.escolhas[i].isNull()) {
            Msg().erro(u("Escolha não informada: \"%1\".").arg(item.escolhas[i].titulo));
            return false;
        }
        bool porCodigo = false;
        // Only the first pick list can be a fixed list, so for 1.9 the second answer (the
        // district) is bound as typed.
        if (i == 0) {
            if (const QStringList* lista = ListaFixa(item.item, &porCodigo)) {
                const QString linha = LinhaDaLista(f.escolhas[0], *lista, porCodigo);
                if (linha.isEmpty()) {
                    Msg().erro(u("Escolha inválida para \"%1\": %2").arg(item.escolhas[0].titulo, f.escolhas[0]));
                    return false;
                }
                // The normalised line replaces the answer, so later code can safely take left(2)
                // of months and states.
                f.escolhas[0] = linha;
            }
        }
    }
    // Checked only for items with periodo. A one-day period where de equals ate passes, because
    // only ate before de fails.
    if (item.periodo && (!f.de.isValid() || !f.ate.isValid() || f.ate < f.de)) {
        Msg().erro(u("Data inválida"));
        return false;
    }
    return true;
}

// The client query of items 1.1 to 1.10: every value a bound parameter. False for the other items.
// Names (and the cities, districts and streets before them) in Portuguese order, on either store.
bool ConsultaClientes(ItemRelatorio item, const FiltroRelatorio& f, Motor motor, QString& onde, QString& ordem, Parametros& params)
{
    // Collects named parameters in order; the dataset binds them by the names used in the WHERE
    // text.
    const auto param = [&](const char* nome, const QVariant& v) { params.append({QString::fromLatin1(nome), v}); };
    // The name ordering expression depends on the engine and is appended last in every case.
    const QString nome = OrdemNomeCliente(motor);
    // SQLite has no EXTRACT; its dates are ISO text.
    const bool fb = motor == Motor::Firebird;
    // Month and day of birth become integers on both engines, so :Mes and :Dia compare as numbers.
    const QString mesNasc = fb ? QStringLiteral("EXTRACT(MONTH FROM datanascimento)") : QStringLiteral("CAST(strftime('%m', datanascimento) AS INTEGER)");
    const QString diaNasc = fb ? QStringLiteral("EXTRACT(DAY FROM datanascimento)") : QStringLiteral("CAST(strftime('%d', datanascimento) AS INTEGER)");
    switch (item) {
    case ItemRelatorio::DataCadastro:
        onde = QStringLiteral("(datacadastro BETWEEN :De AND :Ate)");
        ordem = QStringLiteral("datacadastro, ") + nome;
        param("De", f.de);
        param("Ate", f.ate);
        return true;
    case ItemRelatorio::AniversariantesDia:
        onde = QStringLiteral("(%1 = :Mes) AND (%2 = :Dia)").arg(mesNasc, diaNasc);
        ordem = nome;
        // Month and day come from f.hoje, so a birthday matches whatever the year of birth.
        param("Mes", f.hoje.month());
        param("Dia", f.hoje.day());
        return true;
    case ItemRelatorio::AniversariantesMes:
        // The birthdays of the month in the order they come round, not by year of birth.
        onde = QStringLiteral("(%1 = :Mes)").arg(mesNasc);
        ordem = diaNasc + QStringLiteral(", ") + nome;
        // The checked line "03 - Março" yields left(2) "03", which toInt turns into 3.
        param("Mes", f.escolhas.value(0).left(2).toInt());
        return true;
    case ItemRelatorio::Situacao:
        onde = QStringLiteral("(situacao = :Situacao)");
        ordem = nome;
        param("Situacao", f.escolhas.value(0));
        return true;
    case ItemRelatorio::PessoaFisica:
    case ItemRelatorio::PessoaJuridica:
        onde = QStringLiteral("(tipopessoa = :Tipo)");
        ordem = nome;
        // Binds the upper-case accented words, so rows match only when they hold exactly these
        // texts.
        param("Tipo", item == ItemRelatorio::PessoaFisica ? u("FÍSICA") : u("JURÍDICA"));
        return true;
    case ItemRelatorio::Estado:
        onde = QStringLiteral("(uf = :UF)");
        ordem = OrdemPortugues(motor, QStringLiteral("cidade")) + QStringLiteral(", ") + nome;
        // Only the two-letter code is bound, e.g. "SP" from "SP - São Paulo".
        param("UF", f.escolhas.value(0).left(2));
        return true;
    case ItemRelatorio::Cidade:
        onde = QStringLiteral("(cidade = :Cidade)");
        ordem = OrdemPortugues(motor, QStringLiteral("bairro")) + QStringLiteral(", ") + nome;
        param("Cidade", f.escolhas.value(0));
        return true;
    case ItemRelatorio::Bairro:
        onde = QStringLiteral("(cidade = :Cidade) AND (bairro = :Bairro)");
        ordem = OrdemPortugues(motor, QStringLiteral("endereco")) + QStringLiteral(", ") + nome;
        param("Cidade", f.escolhas.value(0));
        param("Bairro", f.escolhas.value(1));
        return true;
    case ItemRelatorio::Grupo:
        onde = QStringLiteral("(grupo = :Grupo)");
        ordem = nome;
        param("Grupo", f.escolhas.value(0));
        return true;
    // Items from 1.11 on are not client lists, and AbrirClientes reports that.
    default:
        return false;
    }
}

// The client rows of an item in a dataset of their own, open. Null after the information when there is no
// row, or after the database's error.
std::unique_ptr<DataSet> AbrirClientes(ModuloDados& dm, ItemRelatorio item, const FiltroRelatorio& filtro)
{
    QString onde, ordem;
    Parametros params;
    if (!ConsultaClientes(item, filtro, dm.conexaoPrincipal().motor(), onde, ordem, params)) {
        Msg().erro(u("O relatório \"%1\" não é uma lista de clientes.").arg(ItemDoCatalogo(item).titulo));
        return nullptr;
    }
    // A new dataset on each call, handed to the caller through the returned pointer.
    auto ds = std::make_unique<DataSet>(&dm.conexaoPrincipal(), QStringLiteral("qryRelatorio"));
    // The key last: rows that tie on the order keep one order from run to run.
    ds->setSQL(QStringLiteral("SELECT * FROM cliente WHERE ") + onde + QStringLiteral(" ORDER BY ") + ordem
               + QStringLiteral(", id"));
    // Parameters are set after setSQL, under the names that appear in the WHERE text.
    for (const auto& p : params)
        ds->setParametro(p.first, p.second);
    try {
        ds->Open();
        // An empty result is handled like a failure: the user is informed and null is returned.
        if (ds->IsEmpty()) {
            Msg().informacao(u("Não existem registros para impressão."));
            return nullptr;
        }
    } catch (const ErroBanco& e) {
        Msg().erro(e.mensagem);
        return nullptr;
    }
    return ds;
}

// Reads the profile on every call; the name heads the printed reports.
QString NomeFantasia(TdmCliente& dm) { return LerPerfilRelatorio(dm.conexaoPrincipal()).nomeFantasia; }

SituacaoParcelas SituacaoDe(const QString& escolha)
{
    // Exact, case-sensitive comparison. It works because ConferirFiltro has already replaced the
    // answer with a line of SituacoesParcelas.
    if (escolha == QLatin1String("Pendentes"))
        return SituacaoParcelas::Pendentes;
    if (escolha == QLatin1String("Recebidas"))
        return SituacaoParcelas::Recebidas;
    return SituacaoParcelas::Todas;
}
} // namespace

QStringList OpcoesEscolha(TdmCliente& dm, ItemRelatorio item, int indice, const QStringList& anteriores)
{
    const ItemCatalogo& i = ItemDoCatalogo(item);
    // An index past the item's pick lists, including any index for an item without pick lists,
    // gives an empty list.
    if (indice < 0 || indice >= i.escolhas.size())
        return {};
    // A fixed list is returned for any valid index; the items that have one ask only a single pick
    // list.
    if (const QStringList* lista = ListaFixa(item))
        return *lista;
    QString sql;
    Parametros params;
    // Item 1.8 and the first list of 1.9 both offer the distinct, non-empty cities.
    if (item == ItemRelatorio::Cidade || (item == ItemRelatorio::Bairro && indice == 0)) {
        sql = QStringLiteral("SELECT DISTINCT cidade FROM cliente WHERE (cidade IS NOT NULL) AND (cidade <> :Vazio) "
                             "ORDER BY cidade");
        // The empty string is bound as a parameter too, like every other value.
        params.append({QStringLiteral("Vazio"), QString(QLatin1String(""))});
    } else if (item == ItemRelatorio::Bairro) {
        sql = QStringLiteral("SELECT DISTINCT bairro FROM cliente WHERE (bairro IS NOT NULL) AND (cidade = :Cidade) "
                             "ORDER BY bairro");
        // The districts depend on the city already chosen; with no earlier choice, value(0) binds
        // a default QString.
        params.append({QStringLiteral("Cidade"), anteriores.value(0)});
    } else if (item == ItemRelatorio::Grupo) {
        // Groups come from the catcli table, not from the clients.
        sql = QStringLiteral("SELECT grupo FROM catcli WHERE grupo IS NOT NULL ORDER BY grupo");
    } else {
        return {};
    }
    QStringList r;
    try {
        QSqlQuery q = dm.conexaoPrincipal().Consultar(sql, params);
        while (q.next())
            r << q.value(0).toString();
    } catch (const ErroBanco& e) {
        Msg().erro(e.mensagem);
        return {};
    }
    // With no group defined, the single line "Geral" is offered.
    if (item == ItemRelatorio::Grupo && r.isEmpty())
        r << u("Geral");
    // Picked from as a reader looks for them: "Águas Claras" among the A's, not after "Uberaba".
    QCollator c(QLocale(QLocale::Portuguese, QLocale::Brazil));
    c.setCaseSensitivity(Qt::CaseInsensitive);
    // The SQL ORDER BY gives a first order. The collator then re-sorts case-insensitively, and
    // stable_sort keeps lines that compare equal in the database's order.
    std::stable_sort(r.begin(), r.end(), [&c](const QString& a, const QString& b) { return c.compare(a, b) < 0; });
    return r;
}

std::unique_ptr<DataSet> ConsultaListaClientes(ModuloDados& dm, ItemRelatorio item, const FiltroRelatorio& filtro)
{
    // The caller's filter is copied, so normalisation never changes it.
    FiltroRelatorio f = filtro;
    if (!ConferirFiltro(ItemDoCatalogo(item), f))
        return nullptr;
    return AbrirClientes(dm, item, f);
}

std::unique_ptr<DocumentoImpresso> DocumentoCatalogo(TdmCliente& dm, ItemRelatorio item, const FiltroRelatorio& filtro)
{
    const ItemCatalogo& it = ItemDoCatalogo(item);
    FiltroRelatorio f = filtro;
    if (!ConferirFiltro(it, f))
        return nullptr;
    switch (item) {
    case ItemRelatorio::Atendimentos:
        // Atendimentos gets the full situation line, while Parcelas gets the mapped enum.
        return RelatorioAtendimentos(dm, f.escolhas.value(0), f.de, f.ate);
    case ItemRelatorio::Cobrancas:
        return RelatorioCobrancas(dm, f.de, f.ate);
    case ItemRelatorio::Parcelas:
        return RelatorioParcelas(dm, SituacaoDe(f.escolhas.value(0)), f.de, f.ate);
    case ItemRelatorio::VencimentosDia:
        return RelatorioVencimentosDoDia(dm, f.hoje);
    case ItemRelatorio::Indicacao:
    case ItemRelatorio::Atendentes: {
        // GraficoCatalogo checks the already-normalised filter again. It returns the sorted
        // slices, or nullopt after its own message.
        const std::optional<DadosGrafico> g = GraficoCatalogo(dm, item, f);
        if (!g)
            return nullptr;
        TabelaRelatorio t;
        t.titulo = g->titulo;
        t.colunas = {{item == ItemRelatorio::Indicacao ? u("Indicação") : u("Atendente / Vendedor"), ColunaTabela::Tipo::Texto},
                     {u("Quantidade"), ColunaTabela::Tipo::Inteiro}};
        // Counts are summed in qint64 for the Total row.
        qint64 soma = 0;
        for (const auto& fatia : g->fatias) {
            t.linhas.append({fatia.first, fatia.second});
            soma += fatia.second;
        }
        t.totais.append({u("Total"), soma});
        try {
            return std::make_unique<TReportTabela>(std::move(t), NomeFantasia(dm));
        } catch (const ErroBanco& e) {
            Msg().erro(e.mensagem);
            return nullptr;
        }
    }
    default:
        break;
    }

    // The client reports: the list modes with their highlighted field, and 1.5 to 1.10.
    std::unique_ptr<DataSet> ds = AbrirClientes(dm, item, f);
    if (!ds)
        return nullptr;
    DestaqueRelatorio destaque = DestaqueRelatorio::Nenhum;
    // List items take the highlight from their modoLista. Items 1.5 and 1.6 highlight the person
    // type, 1.7 highlights the UF, and 1.10 keeps Nenhum.
    if (it.saida == SaidaRelatorio::ListaClientes)
        destaque = DestaqueDoModo(it.modoLista);
    else if (item == ItemRelatorio::PessoaFisica || item == ItemRelatorio::PessoaJuridica)
        destaque = DestaqueRelatorio::TipoPessoa;
    else if (item == ItemRelatorio::Estado)
        destaque = DestaqueRelatorio::Uf;
    // Reading the rows or the profile may throw ErroBanco, which becomes a message and null.
    try {
        QVector<ClienteImpresso> clientes = LerClientesImpressos(*ds);
        CabecalhoImpresso cab;
        cab.nomeFantasia = NomeFantasia(dm);
        return std::make_unique<TReportClientes>(std::move(clientes), std::move(cab), destaque);
    } catch (const ErroBanco& e) {
        Msg().erro(e.mensagem);
        return nullptr;
    }
}

std::optional<DadosGrafico> GraficoCatalogo(TdmCliente& dm, ItemRelatorio item, const FiltroRelatorio& filtro)
{
    FiltroRelatorio f = filtro;
    if (!ConferirFiltro(ItemDoCatalogo(item), f))
        return std::nullopt;
    QString sql, titulo;
    // Both chart items ask for a period, so after ConferirFiltro these dates are valid and print
    // in ISO form.
    const QString periodo = QStringLiteral("  -  Período: ") + f.de.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" à ")
                            + f.ate.toString(QStringLiteral("yyyy-MM-dd"));
    if (item == ItemRelatorio::Indicacao) {
        // COUNT of the column counts the group's non-null values; rows with an empty indicacao are
        // left out.
        sql = QStringLiteral("SELECT indicacao, COUNT(indicacao) AS total FROM cliente WHERE (indicacao <> :Vazio) "
                             "AND (datacadastro BETWEEN :De AND :Ate) GROUP BY indicacao");
        titulo = u("Clientes por Indicação") + periodo;
    } else if (item == ItemRelatorio::Atendentes) {
        sql = QStringLiteral("SELECT atendente, COUNT(atendente) AS total FROM contato WHERE (atendente <> :Vazio) "
                             "AND (datacontato BETWEEN :De AND :Ate) GROUP BY atendente");
        titulo = u("Atendentes / Vendedores") + periodo;
    } else {
        Msg().erro(u("O relatório \"%1\" não é um gráfico.").arg(ItemDoCatalogo(item).titulo));
        return std::nullopt;
    }
    DadosGrafico g;
    g.titulo = titulo;
    try {
        QSqlQuery q = dm.conexaoPrincipal().Consultar(
            sql, {{QStringLiteral("Vazio"), QString(QLatin1String(""))}, {QStringLiteral("De"), f.de}, {QStringLiteral("Ate"), f.ate}});
        while (q.next())
            g.fatias.append({q.value(0).toString(), q.value(1).toInt()});
    } catch (const ErroBanco& e) {
        Msg().erro(e.mensagem);
        return std::nullopt;
    }
    // With no group in the period, the user is informed and nothing is returned.
    if (g.fatias.isEmpty()) {
        Msg().informacao(u("Não existem registros para visualização."));
        return std::nullopt;
    }
    // Largest first; equal counts by text as a reader sorts it (accents and case aside), then exactly.
    QCollator c(QLocale(QLocale::Portuguese, QLocale::Brazil));
    c.setCaseSensitivity(Qt::CaseInsensitive);
    // Sorts by count, descending; then by collator order, ignoring case; then by exact comparison,
    // so texts that collate equal still get a fixed order. For example, "b" 5, "A" 5 and "c" 2
    // sort to A, b, c.
    std::sort(g.fatias.begin(), g.fatias.end(), [&](const QPair<QString, int>& a, const QPair<QString, int>& b) {
        if (a.second != b.second)
            return a.second > b.second;
        const int k = c.compare(a.first, b.first);
        return k != 0 ? k < 0 : a.first < b.first;
    });
    return g;
}
