#pragma once
// The client list without its window: the grid's columns and layout, the statements behind the letter
// buttons, the search and the filters (SQL with bound values, never the user's text in the statement), the
// checks those run first, the search history, the incremental locate, the title-click sort and the row
// colours. TTelaListaClientes binds these to its controls; tests and velora-cli call them directly.
#include "data/Conexao.h"
#include "data/TextoPortugues.h"

#include <QColor>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

class DataSet;

// ---------------------------------------------------------------- grid columns

// One grid column: the field it shows, its title (empty where the grid shows none), whether it is shown
// when the window opens and its width in pixels. Every column is exported, the hidden ones too.
struct ColunaLista {
    QString campo;    // lower case, as the grid binds it ("nome", "codigo", ...)
    QString titulo;
    bool visivel = false;
    int largura = 64;
    QColor cor;       // invalid: the grid's own title colour
};

// The 23 columns in grid order (index = column number used below and by the layout).
QVector<ColunaLista> ColunasLista();

// Indices of the columns the window and the filters address by number.
namespace coluna_lista {
inline constexpr int Nome = 0, Codigo = 1, Situacao = 3, Bairro = 10, DataCadastro = 17, DataNascimento = 18;
inline constexpr int Total = 23;
} // namespace coluna_lista

// Screen mode 3 (birthdays): column 3 hidden, column 18 shown 90 px wide titled "Dt.Nasc.". Other modes
// leave the columns alone.
void AjustarColunasModo(int modoTela, QVector<ColunaLista>& colunas);

// Column layout for the main window's width W, applied on every resize:
//   W > 1500          shows 7, 8, 10, 11, 15, 16 with the wide widths (hides 14);
//   1200 < W <= 1500  shows 7, 8, 10, 11, 14, 15, hides 16, narrower 7, 10 and 15;
//   1050 <= W <= 1200 changes nothing (muda = false);
//   W < 1050          narrow widths for 0..5 and hides 6..16.
// Column 14, shown by the middle layout only, is hidden by the two others, so that the columns shown
// follow from the width and not from the widths the window went through.
struct LayoutColunas {
    bool muda = false;
    QVector<std::pair<int, int>> larguras;   // (column, width)
    QVector<int> mostrar;
    QVector<int> ocultar;
};
LayoutColunas LayoutPorLargura(int larguraJanela);
// Applies a layout to a column list (what the window does to its grid).
void AplicarLayout(const LayoutColunas& layout, QVector<ColunaLista>& colunas);

// ---------------------------------------------------------------- row colours

// Font colour of a row by its SITUACAO, compared exactly: "Restrito"/"Bloqueado" maroon, "Potencial"
// dark green (0,100,0), "Preferencial" navy, "Inativo" the system's grey text, anything else normal.
enum class CorLinha { Normal, Marrom, VerdeEscuro, Marinho, Cinza };
CorLinha CorDaSituacao(const QString& situacao);
// The QColor of a CorLinha; `normal` and `cinza` are the palette's text and disabled-text colours.
QColor CorDaLinha(CorLinha cor, const QColor& normal, const QColor& cinza);

// ---------------------------------------------------------------- statements

// A statement for qryCliente, with its bound values, the export name it gives the selection, whether an
// empty result is told to the user ("Não existem registros para visualização.") and the column rebinding
// a filter asks of the grid (these last for the life of the window).
struct ColunaReligada {
    int indice;
    QString campo;
    QString titulo;
    QColor cor;
};
struct ConsultaLista {
    Motor motor = Motor::Firebird;    // the store the statement is written for
    QString sql;
    Parametros parametros;
    QString nomeExportacao;           // empty: the selection keeps the name it had
    bool avisarSemRegistros = false;  // filters only
    QVector<ColunaReligada> religar;
};

// Every statement orders names as Portuguese does (case and accents ignored: Ana, bruno, Érica, Íris,
// Zélia), by an index on either store (TextoPortugues.h); `motor` is the store the list's dataset reads.

// Full list ("*" button, clear button, opening): "Inativo" clients left out when ocultaInativos is set
// (a client without a status is listed). nomeExportacao "TODOS".
ConsultaLista ConsultaTodos(bool ocultaInativos, Motor motor = Motor::Firebird);
// The same, reading Config/ocultaInativos of fenlor.ini.
ConsultaLista ConsultaTodos(Motor motor = Motor::Firebird);
// Letter button: names starting with the letter, ignoring case and accents ("E" lists "Érica").
// nomeExportacao = letter.
ConsultaLista ConsultaLetra(QChar letra, Motor motor = Motor::Firebird);

// Runs a statement on a dataset (normally qryCliente): Close, drop any client-side sort, set the SQL and
// its values, Open. A statement written for the other store raises ErroBanco before anything runs. Only the first packet of rows is read; the grid fetches the rest as it scrolls.
// With avisarSemRegistros and no row: shows the information and closes the dataset. Returns whether
// there are rows. Database errors raise ErroBanco (the dataset stays closed).
bool AplicarConsulta(DataSet& ds, const ConsultaLista& consulta);

// What the window focuses after a refused search or filter.
enum class FocoFalha { Nenhum, TextoBusca, CampoBusca, CampoFiltro, ValorFiltro, DataInicial };
struct PedidoConsulta {
    std::optional<ConsultaLista> consulta;   // empty: refused, the message was shown
    FocoFalha foco = FocoFalha::Nenhum;
};

// ---------------------------------------------------------------- search

// The search-field list, in order; its index is what Listagem/TipoCampo stores.
enum class CampoBusca { Nome, Telefones, Codigo, Email, Endereco, Bairro, Cidade, CpfCnpj, Campo1 };
// "Nome", "Telefone(s)", "Código", "E-mail", "Endereço", "Bairro", "Cidade", "CPF/CNPJ", "Campo (1)".
const QStringList& CamposBusca();
// The field of a list text (trimmed); nothing for a blank or unknown text.
std::optional<CampoBusca> CampoBuscaDoTexto(const QString& texto);
QString TextoCampoBusca(CampoBusca campo);

// "Início" matches at the start, "Qualquer Lugar" anywhere.
enum class PosicaoBusca { Inicio, QualquerLugar };

// Search (Enter in the box or a history entry). Checks, in order: fewer than 2 characters → information
// "Digite ao menos 2 (duas) letras para realizar a pesquisa." (foco TextoBusca); no field (campoTexto
// blank or unknown) → warning "Selecione o tipo de campo para pesquisa." (foco CampoBusca). The text is
// matched literally ("%" and "_" are characters) ignoring case and accents ("conc" finds "Conceição",
// "joao" and "JOÃO" find "João"); "Telefone(s)" looks in CELULAR, CELULAR2, TELEFONE, TELEFONETRABALHO
// and REDESOCIAL2. Ordered by name. The caller adds the text to the history once the statement ran.
PedidoConsulta ConsultaBusca(const QString& texto, const QString& campoTexto, PosicaoBusca posicao,
                             Motor motor = Motor::Firebird);

// Incremental locate while typing: the column each search field moves the cursor on.
QString ColunaLocalizar(CampoBusca campo);
// Moves the dataset's cursor to the first row whose column starts with the text, ignoring case and
// accents; no query
// of the list is run. False (cursor unchanged) when the set is closed or empty, the text is empty or no
// row matches.
bool LocalizarIncremental(DataSet& ds, CampoBusca campo, const QString& texto);

// Listagem/TipoCampo (0 "Nome" when missing, not a number or out of range) and Listagem/TipoBusca
// ("1" anywhere). The writes return false when fenlor.ini cannot be written (nothing is shown).
int LerCampoBuscaSalvo();
bool GravarCampoBusca(int indice);
PosicaoBusca LerPosicaoBuscaSalva();
bool GravarPosicaoBusca(PosicaoBusca posicao);

// Search history: at most 8 distinct texts, oldest first, kept in fenlor.ini [Busca] historico-1..8.
class HistoricoBusca {
public:
    static constexpr int kMaximo = 8;

    // Reads historico-1..8 in order, taking each value longer than one character.
    void Carregar();
    const QStringList& entradas() const { return m_entradas; }
    bool vazio() const { return m_entradas.isEmpty(); }

    // Adds a text: an exact repeat changes nothing; with 8 entries the oldest is dropped first. The text
    // is written at once as historico-N (N = entries before it + 1) and appended. Returns the hint to
    // show when fenlor.ini could not be written ("Verifique se o arquivo <path of fenlor.ini> está
    // liberado para gravação!"), the entry being added all the same; empty when written.
    QString Adicionar(const QString& texto);
    // On closing the window: every entry written again as historico-1, -2, ... in order. Same return.
    QString GravarTodas();

    // The hint of the history button with no entries.
    static QString DicaSemHistorico();   // "Faça uma pesquisa para armazenar o histórico."

private:
    QStringList m_entradas;
};
// The hint naming the real settings file.
QString DicaIniSemGravacao();

// ---------------------------------------------------------------- filters

// The filter-field list, in order.
enum class CampoFiltro { Aniversariante, DataCadastro, Segmento, Situacao, TipoPessoa, Grupo, UltimosAcessos };
// "Aniversariante", "Data Cadastro", "Segmento", "Situação", "Tipo de Pessoa", "Grupo", "Últimos Acessos".
const QStringList& CamposFiltro();
std::optional<CampoFiltro> CampoFiltroDoTexto(const QString& texto);

// What choosing a filter field prepares: the column, the value list or the two dates (preset to the
// first and last day of the current month), the button caption ("Filtrar", or "Ordenar" for "Últimos
// Acessos", which also hides the "Filtro" and " = " labels) and the export name (the field's text).
struct PreparoFiltro {
    QString coluna;              // empty for "Últimos Acessos"
    QStringList valores;         // shown as a list when usaLista
    bool usaLista = false;
    bool usaDatas = false;
    QDate inicio, fim;
    QString legendaBotao;        // "Filtrar" / "Ordenar"
    bool mostraRotulos = true;
    QString nomeExportacao;
};
// "Grupo" reads the groups of CATCLI on the connection; the other fields need none.
PreparoFiltro PrepararFiltro(CampoFiltro campo, Conexao& conexao, const QDate& hoje = QDate::currentDate());

// The filter as the user set it: the field's text (blank: none chosen), the chosen value and the dates.
struct Filtro {
    QString campo;
    QString valor;
    QDate inicio, fim;
    QDate hoje = QDate::currentDate();   // "do Dia" of "Aniversariante"
};
// "Filtrar": checks, in order: no field → warning "Selecione o tipo de campo para pesquisa!" (CampoFiltro);
// a list field with a blank value → warning "Selecione o conteúdo para pesquisar!" (ValorFiltro);
// "Data Cadastro" with start after end (or a date missing) → warning "Data Final menor que Data Inicial!"
// (DataInicial). No query runs when refused. The statement tells an empty result to the user and rebinds
// column 17 to ultimacompra "Últ.Contato" in navy; "Data Cadastro" also column 10 to datacadastro in
// maroon, "Aniversariante" column 18 to datanascimento "Data Nasc." in maroon. Orders: name;
// DATACADASTRO, name; birthdays by day of the month, name; "Últimos Acessos" by the last change first
// (UPDATED, which every save stamps, descending with the never-stamped last), then name. Names in
// Portuguese order.
PedidoConsulta ConsultaFiltro(const Filtro& filtro, Motor motor = Motor::Firebird);

// ---------------------------------------------------------------- sort by title

// Direction of the next title click: ascending first, flipped after every click whatever the column.
class DirecaoOrdenacao {
public:
    // The direction for this click (true = descending); flips it for the next one.
    bool Clicar() { const bool d = m_descendente; m_descendente = !m_descendente; return d; }
    bool proximaDescendente() const { return m_descendente; }
private:
    bool m_descendente = false;
};
// Sorts the dataset's rows on the client by the field in the direction of this click (no new query).
void OrdenarPorTitulo(DataSet& ds, const QString& campo, DirecaoOrdenacao& direcao);

// ---------------------------------------------------------------- export file name

// "ListaClientes_" + export name + "_" + today as ddMMyyyy, with "(", ")", "-", ".", "/", "[" and "]"
// removed from the part after "ListaClientes_". "TODOS" on 12/03/2025 gives ListaClientes_TODOS_12032025.
QString NomeArquivoExportacao(const QString& nomeExportacao, const QDate& hoje = QDate::currentDate());
