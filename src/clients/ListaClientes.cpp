/*
 * Builds what the client list needs apart from its widgets: the column set and its width-driven
 * layout, the SQL for the full list, letter buttons, searches and filters, the checks that refuse
 * a search or filter with a message and a focus target, the saved search settings and history in
 * fenlor.ini, and the row colours. Statement builders return a ConsultaLista holding SQL written
 * for one store, its bound values and extras such as columns to rebind; AplicarConsulta runs such
 * a value on a dataset. Values typed or chosen by the user are bound as parameters.
 */
#include "clients/ListaClientes.h"
#include "common/Configuracoes.h"
#include "common/FuncoesTexto.h"
#include "common/Inifile.h"
#include "common/Mensagens.h"
#include "data/DataSet.h"
#include "data/TextoPortugues.h"

#include <QSqlQuery>

namespace {

// Fixed text colours: maroon for restricted or blocked rows and the rebound date columns, navy for
// preferred rows and the last-contact title, dark green for prospects.
const QColor kMarrom(128, 0, 0);
const QColor kMarinhoLista(0, 0, 128);
const QColor kVerdeEscuro(0, 100, 0);

// Every statement of the list selects the whole row: the grid, the export and the client form read it.
const QString kSelect = QStringLiteral("SELECT * FROM cliente ");

} // namespace

// ---------------------------------------------------------------- grid columns

QVector<ColunaLista> ColunasLista()
{
    // Order matters: each entry's position is the column number that coluna_lista, the layouts and
    // the filters' rebinding use, e.g. index 3 is situacao and 18 datanascimento.
    return {
        {QStringLiteral("nome"), QStringLiteral("Nome"), true, 250, {}},
        {QStringLiteral("codigo"), QStringLiteral("Código"), true, 70, {}},
        {QStringLiteral("segmento"), QStringLiteral("Categoria"), false, 64, {}},
        {QStringLiteral("situacao"), QStringLiteral("Situação"), true, 90, {}},
        {QStringLiteral("celular"), QStringLiteral("Celular"), true, 110, {}},
        {QStringLiteral("telefone"), QStringLiteral("Telefone"), true, 120, {}},
        {QStringLiteral("redesocial2"), QStringLiteral("WhatsApp"), false, 64, {}},
        {QStringLiteral("endereco"), QStringLiteral("Endereço"), false, 64, {}},
        {QStringLiteral("endnumero"), QStringLiteral("End.Nº"), false, 64, {}},
        {QStringLiteral("endcomplemento"), QString(), false, 64, {}},
        {QStringLiteral("bairro"), QStringLiteral("Bairro"), false, 64, {}},
        {QStringLiteral("cidade"), QStringLiteral("Cidade"), false, 64, {}},
        {QStringLiteral("uf"), QStringLiteral("UF"), false, 64, {}},
        {QStringLiteral("cep"), QString(), false, 64, {}},
        {QStringLiteral("endcobranca"), QString(), false, 64, {}},
        {QStringLiteral("email"), QStringLiteral("E-mail"), false, 64, {}},
        {QStringLiteral("telefonetrabalho"), QStringLiteral("Tel.Trabalho"), false, 64, {}},
        {QStringLiteral("datacadastro"), QStringLiteral("Dt.Cadastro"), false, 64, {}},
        {QStringLiteral("datanascimento"), QStringLiteral("Dt.Nascimento"), false, 64, {}},
        {QStringLiteral("tipopessoa"), QString(), false, 64, {}},
        {QStringLiteral("cpfcnpj"), QStringLiteral("CPF/CNPJ"), false, 64, {}},
        {QStringLiteral("observacoes"), QString(), false, 64, {}},
        {QStringLiteral("guid_cliente"), QString(), false, 64, {}},
    };
}

void AjustarColunasModo(int modoTela, QVector<ColunaLista>& colunas)
{
    // Only mode 3 changes anything, and only on a full 23-column list, so the fixed indices below
    // cannot run past a shorter one.
    if (modoTela != 3 || colunas.size() < coluna_lista::Total)
        return;
    colunas[coluna_lista::Situacao].visivel = false;
    ColunaLista& nasc = colunas[coluna_lista::DataNascimento];
    nasc.visivel = true;
    nasc.largura = 90;
    nasc.titulo = QStringLiteral("Dt.Nasc.");
}

LayoutColunas LayoutPorLargura(int w)
{
    LayoutColunas l;
    // Bands are checked from widest down; a width from 1050 to 1200 inclusive falls through all
    // three and returns muda false, so the columns keep what the last applied layout set. For 1200
    // itself: not above 1200, not below 1050, no change.
    if (w > 1500) {
        l.muda = true;
        l.mostrar = {7, 8, 10, 11, 15, 16};
        // Column 14 only belongs to the middle layout; hiding it here and in the narrow one makes the
        // columns depend on the width alone, not on the widths the window went through.
        l.ocultar = {14};
        l.larguras = {{0, 240}, {1, 70}, {3, 90}, {4, 100}, {5, 100}, {7, 200}, {8, 80}, {10, 130}, {11, 110}, {15, 200}, {16, 110}};
    } else if (w > 1200) {
        l.muda = true;
        l.mostrar = {7, 8, 10, 11, 14, 15};
        l.ocultar = {16};
        l.larguras = {{0, 240}, {1, 70}, {3, 90}, {4, 100}, {5, 100}, {7, 150}, {8, 80}, {10, 100}, {11, 110}, {15, 150}, {16, 110}};
    } else if (w < 1050) {
        // The narrow layout hides 6 to 16 and sets widths for 0, 1, 3, 4 and 5; it shows nothing,
        // so a later wider band shows its own columns again.
        l.muda = true;
        l.larguras = {{0, 210}, {1, 70}, {3, 90}, {4, 120}, {5, 120}};
        l.ocultar = {6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    }
    return l;
}

void AplicarLayout(const LayoutColunas& layout, QVector<ColunaLista>& colunas)
{
    // A layout with muda false leaves the columns untouched, which is how the middle band keeps
    // the previous layout.
    if (!layout.muda)
        return;
    auto valida = [&](int i) { return i >= 0 && i < colunas.size(); };
    for (const auto& [i, largura] : layout.larguras)
        if (valida(i))
            colunas[i].largura = largura;
    // Widths first, then shows, then hides, so an index listed in both mostrar and ocultar ends
    // hidden; indices outside the list are skipped.
    for (int i : layout.mostrar)
        if (valida(i))
            colunas[i].visivel = true;
    for (int i : layout.ocultar)
        if (valida(i))
            colunas[i].visivel = false;
}

// ---------------------------------------------------------------- row colours

CorLinha CorDaSituacao(const QString& situacao)
{
    // Exact, case-sensitive comparisons: "inativo" or a status with trailing spaces gets the
    // normal colour.
    if (situacao == QLatin1String("Restrito") || situacao == QLatin1String("Bloqueado"))
        return CorLinha::Marrom;
    if (situacao == QLatin1String("Potencial"))
        return CorLinha::VerdeEscuro;
    if (situacao == QLatin1String("Preferencial"))
        return CorLinha::Marinho;
    if (situacao == QLatin1String("Inativo"))
        return CorLinha::Cinza;
    return CorLinha::Normal;
}

QColor CorDaLinha(CorLinha cor, const QColor& normal, const QColor& cinza)
{
    // Normal and Cinza come from the caller's palette, so they follow the theme; the other three
    // are fixed.
    switch (cor) {
    case CorLinha::Marrom: return kMarrom;
    case CorLinha::VerdeEscuro: return kVerdeEscuro;
    case CorLinha::Marinho: return kMarinhoLista;
    case CorLinha::Cinza: return cinza;
    case CorLinha::Normal: break;
    }
    return normal;
}

// ---------------------------------------------------------------- statements

ConsultaLista ConsultaTodos(bool ocultaInativos, Motor motor)
{
    ConsultaLista c;
    c.motor = motor;
    c.nomeExportacao = QStringLiteral("TODOS");
    if (ocultaInativos) {
        // A client without a status is not an inactive one: "<>" alone would hide it too.
        c.sql = kSelect + QStringLiteral("WHERE (SITUACAO IS NULL OR SITUACAO <> :situacao) ORDER BY ") + OrdemNomeCliente(motor);
        c.parametros = {{QStringLiteral("situacao"), QStringLiteral("Inativo")}};
    } else {
        c.sql = kSelect + QStringLiteral("ORDER BY ") + OrdemNomeCliente(motor);
    }
    return c;
}

ConsultaLista ConsultaTodos(Motor motor)
{
    // The value read must equal "1"; anything else, including a missing key, lists every client.
    return ConsultaTodos(LerIni(kFenlor, QLatin1String(kSecaoConfig), QStringLiteral("ocultaInativos")) == QLatin1String("1"), motor);
}

ConsultaLista ConsultaLetra(QChar letra, Motor motor)
{
    ConsultaLista c;
    c.motor = motor;
    // The letter alone names the export, so a list by "E" exports as ListaClientes_E_ followed by
    // the date.
    c.nomeExportacao = QString(letra);
    // "E" lists "Érica" and "eduardo" too: the letter is matched as the search matches names.
    c.sql = kSelect + QStringLiteral("WHERE ") + CondicaoNomeCliente(motor, false, QStringLiteral("padrao"))
        + QStringLiteral(" ORDER BY ") + OrdemNomeCliente(motor);
    // The letter goes through the same value builder as a start-of-name search (qualquer false),
    // keeping the match at the start of the name.
    c.parametros = {{QStringLiteral("padrao"), ValorCondicaoTexto(motor, QString(letra), false)}};
    return c;
}

bool AplicarConsulta(DataSet& ds, const ConsultaLista& consulta)
{
    // A statement written for the other store would fail there, or order differently.
    if (ds.conexao() && ds.conexao()->motor() != consulta.motor)
        throw ErroBanco(QStringLiteral("A consulta da listagem foi preparada para outro banco de dados."));
    // Closing first lets the SQL and parameters change on an idle dataset.
    ds.Close();
    // A sort left by a title click would read every row before the first screen.
    ds.setOrdenacao(QString());
    ds.setSQL(consulta.sql);
    for (const auto& [nome, valor] : consulta.parametros)
        ds.setParametro(nome, valor);
    ds.Open();
    // Any row ends here with true and the dataset open.
    if (!ds.IsEmpty())
        return true;
    // Without avisarSemRegistros an empty result returns false with the dataset still open and
    // empty; with it the message is shown and the dataset closed.
    if (consulta.avisarSemRegistros) {
        Msg().informacao(QStringLiteral("Não existem registros para visualização."));
        ds.Close();
    }
    return false;
}

// ---------------------------------------------------------------- search

const QStringList& CamposBusca()
{
    // The order must match the CampoBusca enum, since CampoBuscaDoTexto casts the index and
    // Listagem/TipoCampo stores it: "Código" is index 2, CampoBusca::Codigo.
    static const QStringList l{QStringLiteral("Nome"),     QStringLiteral("Telefone(s)"), QStringLiteral("Código"),
                               QStringLiteral("E-mail"),   QStringLiteral("Endereço"),    QStringLiteral("Bairro"),
                               QStringLiteral("Cidade"),   QStringLiteral("CPF/CNPJ"),    QStringLiteral("Campo (1)")};
    return l;
}

std::optional<CampoBusca> CampoBuscaDoTexto(const QString& texto)
{
    // Only the trimmed text is compared, exactly: " Bairro " maps to Bairro, "bairro" to nothing.
    const qsizetype i = CamposBusca().indexOf(texto.trimmed());
    if (i < 0)
        return std::nullopt;
    return static_cast<CampoBusca>(i);
}

QString TextoCampoBusca(CampoBusca campo)
{
    // value() returns an empty string for an index outside the list.
    return CamposBusca().value(static_cast<int>(campo));
}

PedidoConsulta ConsultaBusca(const QString& texto, const QString& campoTexto, PosicaoBusca posicao, Motor motor)
{
    PedidoConsulta r;
    // The length check runs before the field check, so a one-letter text is refused with focus on
    // the text even when no field is chosen.
    if (texto.size() < 2) {
        Msg().informacao(QStringLiteral("Digite ao menos 2 (duas) letras para realizar a pesquisa."));
        r.foco = FocoFalha::TextoBusca;
        return r;
    }
    const std::optional<CampoBusca> campo = CampoBuscaDoTexto(campoTexto);
    if (!campo) {
        Msg().aviso(QStringLiteral("Selecione o tipo de campo para pesquisa."));
        r.foco = FocoFalha::CampoBusca;
        return r;
    }
    // The typed text is matched literally, ignoring case and accents: "joao" finds "João".
    const bool qualquer = posicao == PosicaoBusca::QualquerLugar;
    const QString parametro = QStringLiteral("padrao");
    // Every column condition names the same parameter, so one bound value serves all of them.
    auto em = [&](const char* coluna) { return CondicaoTexto(motor, QLatin1String(coluna), qualquer, parametro); };
    QString condicao;
    switch (*campo) {
    case CampoBusca::Nome: condicao = CondicaoNomeCliente(motor, qualquer, parametro); break;
    case CampoBusca::Bairro: condicao = em("bairro"); break;
    case CampoBusca::Cidade: condicao = em("cidade"); break;
    case CampoBusca::Codigo: condicao = em("codigo"); break;
    case CampoBusca::CpfCnpj: condicao = em("cpfcnpj"); break;
    case CampoBusca::Email: condicao = em("email"); break;
    case CampoBusca::Campo1: condicao = em("campo1"); break;
    case CampoBusca::Endereco: condicao = em("ENDERECO"); break;
    case CampoBusca::Telefones:
        // Each phone column gets its own parenthesised condition, joined by OR, so a match in any
        // of the five columns lists the client.
        condicao = QLatin1Char('(') + em("celular") + QStringLiteral(") OR (") + em("celular2") + QStringLiteral(") OR (")
                   + em("telefone") + QStringLiteral(") OR (") + em("telefonetrabalho") + QStringLiteral(") OR (")
                   + em("redesocial2") + QLatin1Char(')');
        break;
    }
    ConsultaLista c;
    c.motor = motor;
    c.sql = kSelect + QStringLiteral("WHERE ") + condicao + QStringLiteral(" ORDER BY ") + OrdemNomeCliente(motor);
    // The text is passed as typed, with the same position flag the conditions used.
    c.parametros = {{parametro, ValorCondicaoTexto(motor, texto, qualquer)}};
    r.consulta = c;
    return r;
}

QString ColunaLocalizar(CampoBusca campo)
{
    switch (campo) {
    case CampoBusca::Codigo: return QStringLiteral("codigo");
    case CampoBusca::CpfCnpj: return QStringLiteral("cpfcnpj");
    case CampoBusca::Endereco: return QStringLiteral("endereco");
    case CampoBusca::Bairro: return QStringLiteral("bairro");
    case CampoBusca::Cidade: return QStringLiteral("cidade");
    // Telefones, Email and Campo1 have no locate column of their own and fall back to the name, so
    // typing a phone number moves the cursor by name.
    case CampoBusca::Nome: case CampoBusca::Telefones: case CampoBusca::Email: case CampoBusca::Campo1: break;
    }
    return QStringLiteral("nome");
}

bool LocalizarIncremental(DataSet& ds, CampoBusca campo, const QString& texto)
{
    // Each guard returns false before Locate runs, leaving the cursor where it was.
    if (!ds.Active() || texto.isEmpty() || ds.IsEmpty())
        return false;
    return ds.Locate(ColunaLocalizar(campo), texto, LocateSemCaixa | LocateSemAcento | LocateParcial);
}

int LerCampoBuscaSalvo()
{
    bool ok = false;
    const int i = LerIni(kFenlor, QStringLiteral("Listagem"), QStringLiteral("TipoCampo")).trimmed().toInt(&ok);
    // Accepts 1 to 8, one per field after Nome; 0, a non-number or a larger index all give 0,
    // Nome.
    return ok && i >= 1 && i < CamposBusca().size() ? i : 0;
}

bool GravarCampoBusca(int indice)
{
    try {
        // A write failure arrives as ErroIni and becomes false; nothing is shown to the user here.
        GravarIni(kFenlor, QStringLiteral("Listagem"), QStringLiteral("TipoCampo"), QString::number(indice));
        return true;
    } catch (const ErroIni&) {
        return false;
    }
}

PosicaoBusca LerPosicaoBuscaSalva()
{
    // Only the trimmed value "1" means anywhere; a missing or other value means the start.
    return LerIni(kFenlor, QStringLiteral("Listagem"), QStringLiteral("TipoBusca")).trimmed() == QLatin1String("1")
               ? PosicaoBusca::QualquerLugar : PosicaoBusca::Inicio;
}

bool GravarPosicaoBusca(PosicaoBusca posicao)
{
    try {
        GravarIni(kFenlor, QStringLiteral("Listagem"), QStringLiteral("TipoBusca"),
                  posicao == PosicaoBusca::QualquerLugar ? QStringLiteral("1") : QStringLiteral("0"));
        return true;
    } catch (const ErroIni&) {
        return false;
    }
}

// ---------------------------------------------------------------- history

namespace {
// Keys are numbered from 1: historico-1 to historico-8.
QString ChaveHistorico(int n) { return QStringLiteral("historico-%1").arg(n); }

// One write; the hint when it failed.
QString GravarHistorico(int n, const QString& texto)
{
    try {
        GravarIni(kFenlor, QStringLiteral("Busca"), ChaveHistorico(n), texto);
        return QString();
    } catch (const ErroIni&) {
        // A failed write yields the hint naming the ini file; success yields an empty string,
        // which callers test.
        return DicaIniSemGravacao();
    }
}
} // namespace

QString DicaIniSemGravacao()
{
    return QStringLiteral("Verifique se o arquivo %1 está liberado para gravação!").arg(CaminhoIni(kFenlor));
}

void HistoricoBusca::Carregar()
{
    // Each load starts from empty. Values of zero or one character are skipped and the rest close
    // up: with historico-2 empty, historico-3 becomes the second entry.
    m_entradas.clear();
    for (int n = 1; n <= kMaximo; ++n) {
        const QString v = LerIni(kFenlor, QStringLiteral("Busca"), ChaveHistorico(n));
        if (v.size() > 1)
            m_entradas.append(v);
    }
}

QString HistoricoBusca::Adicionar(const QString& texto)
{
    // Repeats are exact and case-sensitive: "Ana" after "ana" is added.
    if (m_entradas.contains(texto))
        return QString();
    // With 8 entries the oldest is dropped, so the new text is written to historico-8; keys 1 to 7
    // in the file still hold the texts from before the drop until GravarTodas rewrites them.
    if (m_entradas.size() >= kMaximo)
        m_entradas.removeFirst();
    const QString dica = GravarHistorico(int(m_entradas.size()) + 1, texto);
    // The entry is appended even when the write failed, so the in-memory history and the file can
    // differ.
    m_entradas.append(texto);
    return dica;
}

QString HistoricoBusca::GravarTodas()
{
    QString dica;
    // Rewrites keys in memory order starting at 1; keys beyond the entry count are left as they
    // are.
    for (int i = 0; i < m_entradas.size(); ++i) {
        const QString d = GravarHistorico(i + 1, m_entradas[i]);
        if (!d.isEmpty()) {
            dica = d;
            break;   // the file is not writable: the other keys would fail the same way
        }
    }
    return dica;
}

QString HistoricoBusca::DicaSemHistorico()
{
    return QStringLiteral("Faça uma pesquisa para armazenar o histórico.");
}

// ---------------------------------------------------------------- filters

const QStringList& CamposFiltro()
{
    static const QStringList l{QStringLiteral("Aniversariante"), QStringLiteral("Data Cadastro"), QStringLiteral("Segmento"),
                               QStringLiteral("Situação"),       QStringLiteral("Tipo de Pessoa"), QStringLiteral("Grupo"),
                               QStringLiteral("Últimos Acessos")};
    return l;
}

std::optional<CampoFiltro> CampoFiltroDoTexto(const QString& texto)
{
    // Same scheme as the search fields: the list order must match CampoFiltro, since the index is
    // cast to it.
    const qsizetype i = CamposFiltro().indexOf(texto.trimmed());
    if (i < 0)
        return std::nullopt;
    return static_cast<CampoFiltro>(i);
}

namespace {
QStringList MesesAniversario()
{
    // Thirteen choices: "do Dia" first, then the twelve month names from NomeMes, which
    // ConsultaFiltro matches back in upper case.
    QStringList l{QStringLiteral("do Dia")};
    for (int m = 1; m <= 12; ++m)
        l << NomeMes(m);
    return l;
}
} // namespace

PreparoFiltro PrepararFiltro(CampoFiltro campo, Conexao& conexao, const QDate& hoje)
{
    // Defaults shared by most fields: list input, caption Filtrar and an export name equal to the
    // field's text; the cases below override them.
    PreparoFiltro p;
    p.legendaBotao = QStringLiteral("Filtrar");
    p.nomeExportacao = CamposFiltro().value(static_cast<int>(campo));
    p.usaLista = true;
    switch (campo) {
    case CampoFiltro::Situacao:
        p.coluna = QStringLiteral("situacao");
        p.valores = {QStringLiteral("Potencial"), QStringLiteral("Efetivo"), QStringLiteral("Preferencial"),
                     QStringLiteral("Inativo"),   QStringLiteral("Restrito"), QStringLiteral("Bloqueado")};
        break;
    case CampoFiltro::Segmento:
        p.coluna = QStringLiteral("segmento");
        p.valores = {QStringLiteral("Cliente"), QStringLiteral("Fornecedor"), QStringLiteral("Parceiro"),
                     QStringLiteral("Concorrente"), QStringLiteral("Transportador")};
        break;
    case CampoFiltro::TipoPessoa:
        p.coluna = QStringLiteral("tipopessoa");
        p.valores = {QStringLiteral("FÍSICA"), QStringLiteral("JURÍDICA")};
        break;
    case CampoFiltro::Grupo: {
        p.coluna = QStringLiteral("grupo");
        QSqlQuery q = conexao.Consultar(QStringLiteral("SELECT grupo FROM catcli ORDER BY grupo"));
        // Groups are read in name order from CATCLI; null groups are left out of the list.
        while (q.next())
            if (!q.value(0).isNull())
                p.valores << q.value(0).toString();
        break;
    }
    case CampoFiltro::DataCadastro:
        p.coluna = QStringLiteral("datacadastro");
        p.usaLista = false;
        p.usaDatas = true;
        // The current month from its first to its last day; daysInMonth gives 28, 29, 30 or 31 as
        // the month needs.
        p.inicio = QDate(hoje.year(), hoje.month(), 1);
        p.fim = QDate(hoje.year(), hoje.month(), hoje.daysInMonth());
        break;
    case CampoFiltro::Aniversariante:
        p.coluna = QStringLiteral("datanascimento");
        p.valores = MesesAniversario();
        break;
    case CampoFiltro::UltimosAcessos:
        // No list, no dates and no column: this choice only reorders, hence the caption Ordenar.
        p.usaLista = false;
        p.legendaBotao = QStringLiteral("Ordenar");
        p.mostraRotulos = false;
        break;
    }
    return p;
}

PedidoConsulta ConsultaFiltro(const Filtro& f, Motor motor)
{
    PedidoConsulta r;
    const std::optional<CampoFiltro> campo = CampoFiltroDoTexto(f.campo);
    if (!campo) {
        Msg().aviso(QStringLiteral("Selecione o tipo de campo para pesquisa!"));
        r.foco = FocoFalha::CampoFiltro;
        return r;
    }
    // Which fields need a value is decided here from the field alone, matching what PrepararFiltro
    // set as usaLista.
    const bool usaLista = *campo != CampoFiltro::DataCadastro && *campo != CampoFiltro::UltimosAcessos;
    if (usaLista && f.valor.trimmed().isEmpty()) {
        Msg().aviso(QStringLiteral("Selecione o conteúdo para pesquisar!"));
        r.foco = FocoFalha::ValorFiltro;
        return r;
    }
    // A missing date is refused too; a start equal to the end is accepted and covers that single
    // day.
    if (*campo == CampoFiltro::DataCadastro && (!f.inicio.isValid() || !f.fim.isValid() || f.inicio > f.fim)) {
        Msg().aviso(QStringLiteral("Data Final menor que Data Inicial!"));
        r.foco = FocoFalha::DataInicial;
        return r;
    }

    ConsultaLista c;
    c.motor = motor;
    c.avisarSemRegistros = true;
    c.nomeExportacao = CamposFiltro().value(static_cast<int>(*campo));
    // Every filter shows the last contact where the grid had the record date.
    c.religar.append({17, QStringLiteral("ultimacompra"), QStringLiteral("Últ.Contato"), kMarinhoLista});
    QString where;
    const QString nome = OrdemNomeCliente(motor);
    QString ordem = nome;
    switch (*campo) {
    case CampoFiltro::Situacao: case CampoFiltro::Segmento: case CampoFiltro::TipoPessoa: case CampoFiltro::Grupo: {
        // Indexed by the CampoFiltro value: Segmento is 2 and selects segmento, Grupo is 5 and
        // grupo; the two null slots belong to fields that never reach this case.
        static const char* const colunas[] = {nullptr, nullptr, "segmento", "situacao", "tipopessoa", "grupo"};
        where = QStringLiteral("WHERE %1 = :valor ").arg(QLatin1String(colunas[static_cast<int>(*campo)]));
        c.parametros = {{QStringLiteral("valor"), f.valor}};
        break;
    }
    case CampoFiltro::DataCadastro:
        where = QStringLiteral("WHERE datacadastro BETWEEN :inicio AND :fim ");
        c.parametros = {{QStringLiteral("inicio"), f.inicio}, {QStringLiteral("fim"), f.fim}};
        // Ordered by record date first, then name, so clients of the same day come alphabetically.
        ordem = QStringLiteral("datacadastro, ") + nome;
        c.religar.append({10, QStringLiteral("datacadastro"), QStringLiteral("Dt.Cadastro"), kMarrom});
        break;
    case CampoFiltro::Aniversariante: {
        const QString escolha = f.valor.trimmed().toUpper();
        int mes = 0;
        // The choice is trimmed and upper-cased before comparing, so "do dia" or a month typed in
        // lower case is recognised.
        const bool doDia = escolha == QLatin1String("DO DIA");
        if (doDia) {
            mes = f.hoje.month();
        } else {
            for (int m = 1; m <= 12 && mes == 0; ++m)
                if (NomeMes(m).toUpper() == escolha)
                    mes = m;
        }
        // A value matching neither "DO DIA" nor any month leaves mes at 0 and refuses the filter
        // with focus on the value.
        if (mes == 0) {
            Msg().aviso(QStringLiteral("Selecione o conteúdo para pesquisar!"));
            r.foco = FocoFalha::ValorFiltro;
            return r;
        }
        // SQLite has no EXTRACT; its dates are ISO text.
        const QString mesNasc = motor == Motor::Firebird ? QStringLiteral("EXTRACT(MONTH FROM DATANASCIMENTO)")
                                                         : QStringLiteral("CAST(strftime('%m', DATANASCIMENTO) AS INTEGER)");
        const QString diaNasc = motor == Motor::Firebird ? QStringLiteral("EXTRACT(DAY FROM DATANASCIMENTO)")
                                                         : QStringLiteral("CAST(strftime('%d', DATANASCIMENTO) AS INTEGER)");
        where = QStringLiteral("WHERE (%1 = :mes) ").arg(mesNasc);
        c.parametros = {{QStringLiteral("mes"), mes}};
        // "do Dia" adds today's day of the month, so only today's birthdays match; a month choice
        // keeps every day of that month.
        if (doDia) {
            where += QStringLiteral("AND (%1 = :dia) ").arg(diaNasc);
            c.parametros.append({QStringLiteral("dia"), f.hoje.day()});
        }
        // Birthdays are listed by day of the month, then name, whatever the birth year.
        ordem = diaNasc + QStringLiteral(", ") + nome;
        c.religar.append({18, QStringLiteral("datanascimento"), QStringLiteral("Data Nasc."), kMarrom});
        break;
    }
    case CampoFiltro::UltimosAcessos:
        // LAST_ACCESS is never filled by the desktop; UPDATED is stamped by every save, so the clients
        // changed last come first and those never stamped go to the end.
        ordem = QStringLiteral("UPDATED DESC NULLS LAST, ") + nome;
        break;
    }
    // For Últimos Acessos where stays empty, so every client is listed in the new order; the other
    // cases end their WHERE with a space before ORDER BY.
    c.sql = kSelect + where + QStringLiteral("ORDER BY ") + ordem;
    r.consulta = c;
    return r;
}

// ---------------------------------------------------------------- sort by title

void OrdenarPorTitulo(DataSet& ds, const QString& campo, DirecaoOrdenacao& direcao)
{
    // The direction flips on every click, even when the sort is not applied because the dataset is
    // closed or has no such field.
    const bool desc = direcao.Clicar();
    if (ds.Active() && ds.FieldExists(campo))
        ds.setOrdenacao(campo, desc);
}

// ---------------------------------------------------------------- export file name

QString NomeArquivoExportacao(const QString& nomeExportacao, const QDate& hoje)
{
    // The date has no separators; the loop then strips (, ), -, ., /, [ and ] from the export name
    // while spaces stay: "Data Cadastro" gives ListaClientes_Data Cadastro_ followed by the date.
    QString cauda = nomeExportacao + QLatin1Char('_') + hoje.toString(QStringLiteral("ddMMyyyy"));
    for (QChar c : QStringView(u"()-./[]"))
        cauda.remove(c);
    return QStringLiteral("ListaClientes_") + cauda;
}
