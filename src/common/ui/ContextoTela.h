#pragma once
// What a screen is made with, and how it reaches the rest of the program: the data modules, the arguments of
// this opening, and the navigation of the shell that opened it (another screen by id, the main window's
// current-screen label and indicators). Screens never include the main window or the tab host.
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QWidget>
#include <functional>
#include <type_traits>

class TdmCliente;
class TdmClienteSQL;

// The shell's side of a screen: what one screen may ask of the program around it. The main window gives one
// to every screen it makes; a screen run alone (a test, a tool) may have none.
class Navegacao : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Runs an entry as its tile, menu item or shortcut does (a page of the tab host, a modal window or an
    // action), made with these arguments; a modal window is made on `pai` when given. Returns the outcome an
    // action gave, or the code a modal window closed with; invalid when the entry is not available.
    virtual QVariant abrir(const QString& id, const QVariantMap& argumentos = {}, QWidget* pai = nullptr) = 0;
    // Whether the entry has a screen (the others stay visible but disabled, saying so).
    virtual bool disponivel(const QString& id) const = 0;
    // The main window's current-screen label.
    virtual QString tela() const = 0;
    virtual void definirTela(const QString& legenda) = 0;
    // Recomputes the status bar and the daily indicators.
    virtual void atualizarIndicadores() = 0;
    // Status bar panel of the database, after it may have been reconnected.
    virtual void atualizarStatusBanco() = 0;

Q_SIGNALS:
    // An entry became available or unavailable.
    void disponibilidadeMudou();
};

struct ContextoTela {
    TdmCliente* dm = nullptr;          // null when it failed to open or a test runs without it
    TdmClienteSQL* dmSQL = nullptr;
    QVariantMap argumentos;            // of this opening; read through the keys below
    Navegacao* navegacao = nullptr;    // null: the screen runs alone and opens nothing else
};

// A form class: its identity and how to make one.
struct ClasseFormulario {
    QString nome;
    std::function<QWidget*(const ContextoTela& contexto, QWidget* pai)> criar;
    bool valida() const { return !nome.isEmpty() && bool(criar); }
    bool operator==(const ClasseFormulario& o) const { return nome == o.nome; }
};

// A screen takes the context when it has a (const ContextoTela&, QWidget*) constructor; one made only with
// its parent still works.
template <class T>
ClasseFormulario ClasseDe()
{
    return {QString::fromLatin1(T::staticMetaObject.className()), [](const ContextoTela& contexto, QWidget* pai) -> QWidget* {
                if constexpr (std::is_constructible_v<T, const ContextoTela&, QWidget*>)
                    return new T(contexto, pai);
                else
                    return new T(pai);
            }};
}

// Ids of the entries screens open one another by.
namespace Tela {
inline const QString Listagem = QStringLiteral("listagem");
inline const QString Cadastro = QStringLiteral("cadastro");
inline const QString Agenda = QStringLiteral("agenda");
inline const QString Relatorios = QStringLiteral("relatorios");
inline const QString Opcoes = QStringLiteral("opcoes");
inline const QString Tarefas = QStringLiteral("tarefas");
inline const QString Anexos = QStringLiteral("anexos");
inline const QString EmiteContrato = QStringLiteral("emitecontrato");
inline const QString GeraAtendimentos = QStringLiteral("geraatendimentos");
inline const QString GeraCadastro = QStringLiteral("geracadastro");
inline const QString Importar3x = QStringLiteral("importar3x");
}

// Keys of the arguments; screens read them, the functions below write them.
namespace Argumento {
inline const QString IdCliente = QStringLiteral("idCliente");
inline const QString IdAtendimento = QStringLiteral("idAtendimento");
inline const QString Dia = QStringLiteral("dia");
inline const QString ModoLista = QStringLiteral("modo");
inline const QString Linhas = QStringLiteral("dataset");   // QObject*: a DataSet the page takes over
inline const QString Titulo = QStringLiteral("titulo");
}

// Tooltip of an entry without a screen.
inline QString TextoTelaIndisponivel() { return QStringLiteral("Tela ainda não disponível nesta versão."); }

// Null-safe forms of the navigation: without one nothing opens and nothing is available.
QVariant AbrirTela(const ContextoTela& contexto, const QString& id, const QVariantMap& argumentos = {}, QWidget* pai = nullptr);
bool TelaDisponivel(const ContextoTela& contexto, const QString& id);

// The client form on one client; `idAtendimento` (when > 0) makes that attendance the current one and opens
// the form on its attendances tab.
QVariant AbrirCadastroCliente(const ContextoTela& contexto, int idCliente, int idAtendimento = 0, QWidget* pai = nullptr);
// The client list alone in the tab host: the normal list (mode 0), or a report mode (1 to 4) showing `linhas`,
// which the page takes over (freed by the caller when no page took it).
void AbrirListaClientes(const ContextoTela& contexto, int modo = 0, QObject* linhas = nullptr);
