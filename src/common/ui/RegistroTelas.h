#pragma once
// The one registry through which screens plug into the main window. A screen registers its entry id with a
// factory; until it does, the main window shows the entry disabled. Ids in use: "listagem", "agenda",
// "relatorios", "opcoes" (tab-host pages), "cadastro", "transferencia", "tarefas", "sobre", "empresa", "anexos",
// "backupdados", "geracadastro", "rede", "firebird", "configuracoes", "contratos", "emitecontrato",
// "manutencaofb", "manutencaosqlite", "manutencaodados" (modal windows), "backup" (the quick backup action)
// and "importar3x" (the 3.x data import the client list offers).
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QWidget>
#include <functional>
#include <memory>
#include <type_traits>

class Mensagens;
class TdmCliente;
class TdmClienteSQL;

// What a screen is made with: the data modules, the message interface and the arguments of this opening
// (such as a client's id). A module is null when it failed to open or a test runs without it.
struct ContextoTela {
    TdmCliente* dm = nullptr;
    TdmClienteSQL* dmSQL = nullptr;
    Mensagens* msg = nullptr;
    QVariantMap argumentos;
    // Where an action leaves its outcome for the caller that asked for one (null when nobody asked).
    std::shared_ptr<QVariant> resultado;
};

// A form class for the tab host: its identity and how to make one.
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

enum class TipoEntrada { Pagina, Modal, Acao };

struct EntradaTela {
    QString id;
    TipoEntrada tipo = TipoEntrada::Pagina;
    ClasseFormulario classe;                 // Pagina and Modal
    std::function<void(const ContextoTela& contexto, QWidget* pai)> acao;  // Acao
};

class RegistroTelas : public QObject {
    Q_OBJECT
public:
    static RegistroTelas& instancia();

    void registrar(const EntradaTela& e);
    void remover(const QString& id);
    // The entry, or nullptr while its screen has not registered.
    const EntradaTela* entrada(const QString& id) const;
    bool disponivel(const QString& id) const { return entrada(id) != nullptr; }

    template <class T>
    void registrarPagina(const QString& id) { registrar({id, TipoEntrada::Pagina, ClasseDe<T>(), {}}); }
    template <class T>
    void registrarModal(const QString& id) { registrar({id, TipoEntrada::Modal, ClasseDe<T>(), {}}); }
    void registrarAcao(const QString& id, std::function<void(const ContextoTela&, QWidget*)> acao)
    {
        registrar({id, TipoEntrada::Acao, {}, std::move(acao)});
    }

Q_SIGNALS:
    void alterado(const QString& id);

private:
    RegistroTelas() = default;
    QList<EntradaTela> m_entradas;
};

// Tooltip of an entry whose screen has not registered yet.
inline QString TextoTelaIndisponivel() { return QStringLiteral("Tela ainda não disponível nesta versão."); }

// Self-registration from a screen's own .cpp file. velora_gui is a static library: the program must link it
// whole (WHOLE_ARCHIVE) or reference the file, or the linker drops these registrations.
#define VELORA_REGISTRAR_PAGINA(id, Classe) \
    static const bool velora_registro_##Classe = (RegistroTelas::instancia().registrarPagina<Classe>(QStringLiteral(id)), true)
#define VELORA_REGISTRAR_MODAL(id, Classe) \
    static const bool velora_registro_##Classe = (RegistroTelas::instancia().registrarModal<Classe>(QStringLiteral(id)), true)
