#pragma once
// A dataset in the manner the screens and rules need: a query whose rows are fetched as they are needed
// (a first packet on opening, more as a grid scrolls or Next walks past them; Last, RecordCount and a
// client-side sort fetch the rest), walked and edited, with the events new record, before post (which may
// abort with Abortar), after post and calculated fields, master/detail links and a client-side sort.
// Writes go to one table by its key, every value bound as a parameter.
#include "data/Conexao.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QMetaType>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>

class DataSet;

enum class EstadoDataSet { Inativo, Navegacao, Edicao, Insercao };

// A row in insert or edit mode stands in the way: a detail's pending row while its master would move, or
// any pending row of a dataset being closed. Nothing is posted or discarded; the row stays pending.
class EdicaoPendente : public ErroBanco {
public:
    explicit EdicaoPendente(const QString& dataset)
        : ErroBanco(QStringLiteral("Confirme ou cancele as alterações!")), nomeDataSet(dataset) {}
    QString nomeDataSet;
};

// A field of the current row (or of the row being calculated).
class Campo {
public:
    Campo(DataSet* ds, int coluna) : m_ds(ds), m_col(coluna) {}
    const QString& nome() const;
    bool isNull() const;
    QVariant value() const;
    // A null value read as a generic value: raises ErroBanco naming the field.
    QVariant valueEstrito() const;
    QString asString() const;      // null gives ""
    int asInteger() const;         // null gives 0
    qint64 asInt64() const;
    double asFloat() const;
    bool asBoolean() const;        // "True"/"1" (any case) are true
    QDate asDate() const;
    QTime asTime() const;
    QDateTime asDateTime() const;

    void setValue(const QVariant& v);
    void setAsString(const QString& s) { setValue(s); }
    void setAsInteger(qint64 n) { setValue(n); }
    void setAsFloat(double d) { setValue(d); }
    void setAsDate(const QDate& d) { setValue(d); }
    void setAsTime(const QTime& t) { setValue(t); }
    void setAsDateTime(const QDateTime& dt) { setValue(dt); }
    void clear() { setValue(QVariant()); }

private:
    DataSet* m_ds;
    int m_col;
};

// LocateSemAcento: "joao" finds "João" (the accents of RemoveAcentos).
enum OpcaoLocate { LocateExato = 0, LocateSemCaixa = 1, LocateParcial = 2, LocateSemAcento = 4 };

class DataSet : public QObject {
    Q_OBJECT
public:
    DataSet(Conexao* conexao, const QString& nome, QObject* parent = nullptr);
    ~DataSet() override;

    const QString& nome() const { return m_nome; }
    Conexao* conexao() const { return m_conexao; }

    // --- configuration
    void setSQL(const QString& sql);
    const QString& sql() const { return m_sql; }
    // Table written by Post/Delete; parsed from the first FROM of the SQL when not given.
    void setTabela(const QString& tabela) { m_tabela = tabela; }
    QString tabela() const;
    void setChave(const QString& chave) { m_chave = chave; }
    const QString& chave() const { return m_chave; }
    void setParametro(const QString& nome, const QVariant& valor);
    QVariant parametro(const QString& nome) const;
    // The statement and the bound values the rows held came from (after Open); a count over the same rows
    // runs these.
    const QString& sqlAberto() const { return m_sqlAberto; }
    const Parametros& parametrosAbertos() const { return m_paramsAbertos; }
    // Detail of `mestre`: by the SQL parameter `parametro` (e.g. ":ID") or, when `colunaDetalhe` is given,
    // by that column of this dataset equal to the master's `campoMestre`.
    void setMestre(DataSet* mestre, const QString& campoMestre, const QString& parametro, const QString& colunaDetalhe = {});
    DataSet* mestre() const { return m_mestre; }
    // The master value the rows held were fetched for (null when the master had no row): the owner of this
    // detail's rows, whatever row the master shows now.
    const QVariant& valorMestreAberto() const { return m_ultimoValorMestre; }
    // A detail of this dataset holding a pending row, or nullptr.
    DataSet* DetalhePendente() const;
    // Client-side order by one column; empty for the query's own order.
    void setOrdenacao(const QString& campo, bool descendente = false);
    // Extra virtual columns, filled by onCalcFields for each row.
    void setCamposCalculados(const QStringList& nomes);
    // Rows fetched per packet (a few hundred by default).
    static constexpr int kPacotePadrao = 250;
    void setTamanhoPacote(int linhas) { m_pacote = std::max(1, linhas); }
    int tamanhoPacote() const { return m_pacote; }

    std::function<void(DataSet&)> onNewRecord;
    std::function<void(DataSet&)> beforePost;
    std::function<void(DataSet&)> afterPost;
    std::function<void(DataSet&)> beforeDelete;
    std::function<void(DataSet&)> afterDelete;
    std::function<void(DataSet&)> onCalcFields;

    // --- state
    void Open();
    // Closing a dataset with a pending row raises EdicaoPendente; Descartar drops it on purpose first.
    // Counts as open from now on, but runs its query only when something first reads or moves it.
    void AbrirNoUso();
    void Close();
    // Closes whatever state it is in (a module going away, a file replaced under it).
    void Descartar();
    void Refresh();
    // Reads the current row again from its table by key (a column written elsewhere shows); nothing while
    // the row is being edited.
    void RecarregarLinha();
    bool Active() const { return m_estado != EstadoDataSet::Inativo || m_abrirNoUso; }
    EstadoDataSet State() const { return m_abrirNoUso ? EstadoDataSet::Navegacao : m_estado; }
    bool EmEdicao() const { return m_estado == EstadoDataSet::Edicao || m_estado == EstadoDataSet::Insercao; }
    // A row in insert mode, or in edit mode with a value that differs from the stored one: what a post would
    // store and a cancel would lose. A row merely put in edit mode holds nothing unconfirmed.
    bool Modificado() const;

    // --- fetching
    // Rows held so far (what a grid shows); RecordCount fetches the whole set first.
    int RecordCountBuscado() const { return m_linhas.size(); }
    bool TodasBuscadas() const { return !m_fonte; }
    // Fetches the next packet; false when no row came.
    bool BuscarMais();
    void BuscarTodas();

    // --- navigation (a pending edit is posted first)
    int RecordCount() const;
    bool IsEmpty() const;
    int RecNo() const { return m_atual; }   // 0-based, -1 when empty
    void First();
    void Last();
    void Next();
    void Prior();
    void MoveBy(int n);
    void SetRecNo(int linha);
    bool Eof() const { return m_eof; }
    bool Bof() const { return m_bof; }
    bool Locate(const QString& campo, const QVariant& valor, int opcoes = LocateExato);

    // --- fields
    Campo FieldByName(const QString& nome);   // raises ErroBanco for an unknown field
    bool FieldExists(const QString& nome) const;
    int coluna(const QString& nome) const;
    const QStringList& campos() const;
    QMetaType tipoCampo(int coluna) const;
    bool calculado(int coluna) const { return coluna >= m_numColunasBanco; }
    QVariant valor(int linha, int coluna) const;

    // --- editing
    void Insert();
    void Append();
    void Edit();
    void Post();
    void Cancel();
    void Delete();

Q_SIGNALS:
    void aberto();                // opened, refreshed or re-queried: rows replaced
    void fechado();
    void linhaAtualMudou(int linha);
    void estadoMudou();
    void linhaAlterada(int linha); // values of one row changed
    void inserindoLinha(int linha);   // before the row exists (for models)
    void linhaInserida(int linha);
    void removendoLinha(int linha);   // before the row goes (for models)
    void linhaRemovida(int linha);
    void buscandoLinhas(int primeira, int ultima);  // before fetched rows are appended (for models)
    void linhasBuscadas();

public:
    class Fonte;

private:
    friend class Campo;
    void buscar();
    void garantirAberto() const;
    std::unique_ptr<Fonte> novaFonte(const QString& sql, const Parametros& params);
    // Appends up to n rows from the source; the number appended.
    int lerPacote(int n);
    void prepararLinha(QVector<QVariant>& linha) const;
    QString chaveDaLinha(const QVector<QVariant>& linha) const;
    bool garantirLinha(int linha);
    int procurar(int col, const QVariant& valor, int opcoes, int inicio) const;
    // The row holding the value, fetching up to it when the database says it is there; -1 when none.
    int achar(int col, const QVariant& valor, int opcoes);
    // Asks the database whether the unfetched part can hold the value: 1 yes, 0 no, -1 cannot tell.
    int existeNoBanco(int col, const QVariant& valor, int opcoes);
    void recuarFonte();
    void tiposDeclaradosSQLite();
    static QVariant textoParaTipo(const QVariant& v, int tipo);
    void calcular(int linha);
    void ordenar();
    void mudarAtual(int linha);
    void garantirNavegacao();
    void novaLinha(int posicao);
    void gravarInsercao();
    void gravarAlteracao();
    void mestreMudou(bool forcar);
    QVariant valorMestre() const;
    QString sqlEfetivo() const;
    QVariant& celula(int coluna);
    const QVariant* celulaLeitura(int coluna) const;
    void definirValor(int coluna, const QVariant& v);

    Conexao* m_conexao;
    QString m_nome;
    QString m_sql;
    QString m_tabela;
    QString m_chave = QStringLiteral("ID");
    Parametros m_params;

    // Refuses to move or close while a detail holds a pending row.
    void exigirDetalhesConfirmados() const;

    DataSet* m_mestre = nullptr;
    QList<DataSet*> m_detalhes;
    QString m_campoMestre, m_paramMestre, m_colunaDetalhe;
    QVariant m_ultimoValorMestre;

    QString m_ordem;
    bool m_ordemDesc = false;

    QStringList m_campos;
    QStringList m_calculados;
    QHash<QString, int> m_indice; // upper-case name -> column
    QVector<QMetaType> m_tipos;
    int m_numColunasBanco = 0;
    QString m_tabelaDeclarada;               // SQLite: the table whose declared types are below
    QHash<QString, QString> m_declarados;    // upper-case column -> declared type

    QVector<QVector<QVariant>> m_linhas;
    QVector<QVariant> m_originais;   // the row before Edit
    QSet<int> m_alterados;           // columns changed since Edit/Insert
    int m_atual = -1;
    int m_antesInsercao = -1;
    bool m_eof = true, m_bof = true;
    EstadoDataSet m_estado = EstadoDataSet::Inativo;
    int m_linhaCalculo = -1;         // row being calculated, or -1

    std::unique_ptr<Fonte> m_fonte;  // where further rows come from; null once all are held
    QString m_sqlAberto;             // the statement and parameters the rows came from
    Parametros m_paramsAbertos;
    int m_pacote = kPacotePadrao;
    QSet<QString> m_chaves;          // keys held: a row that a later packet brings again is skipped
    bool m_abrirNoUso = false;
};
