#pragma once
// One door for every message box, question and transient notice, so that rules and operations run the same
// in the window, in velora-cli, in the sync server (which must never block on a dialog) and in tests.
#include <QString>
#include <QStringList>
#include <exception>

// What a screen says when it is asked to leave a row that is still being edited.
inline const QString kAlteracoesPendentes = QStringLiteral("Confirme ou cancele as alterações!");

enum class TipoMensagem { Erro, Aviso, Informacao, Confirmacao };

// A modal box with all it carries. Without captions a box gets its kind's own buttons: "OK", or "&Sim" and
// "&Não" for a confirmation (a yes/no question).
struct Mensagem {
    TipoMensagem tipo = TipoMensagem::Informacao;
    QString titulo;        // empty: the kind's own title (TituloPadrao)
    QString texto;         // "\r" as line break
    QStringList legendas;  // button captions, in order
    int padrao = 0;        // index of the button that Enter presses
    // "Sim" deletes, reverses, overwrites or cancels something: the refusal ("Não", "Cancelar") is the button
    // Enter presses and the one holding the focus, whatever `padrao` says, so a hurried Enter does no harm.
    bool destrutiva = false;
};

// "Erro", "Aviso", "Informação", "Confirmação".
QString TituloPadrao(TipoMensagem tipo);
// The captions the box shows: the given ones, or the kind's own.
QStringList LegendasDe(const Mensagem& m);
// The first caption that refuses ("Não", "Cancelar", "Cancel", with or without "&"); -1 when none does.
int IndiceRecusa(const QStringList& legendas);
// The index of the button Enter presses: the refusal of a destructive box, otherwise `padrao`.
int PadraoDe(const Mensagem& m);

class Mensagens {
public:
    virtual ~Mensagens() = default;
    // Any modal box, with its title and default button. Returns the index of the chosen button (for a
    // yes/no question 0 is yes), -1 when dismissed. The base maps it to the calls below, so an
    // implementation that knows only those still answers; one that shows titles overrides this.
    virtual int mostrar(const Mensagem& m);
    // Modal boxes. Texts use "\r" as line break, as stored in the rules.
    virtual void erro(const QString& texto) = 0;
    virtual void aviso(const QString& texto) = 0;
    virtual void informacao(const QString& texto) = 0;
    // Yes/no question: true for yes.
    virtual bool pergunta(const QString& texto) = 0;
    // A yes/no question whose "Sim" deletes, reverses, overwrites or cancels something: "Não" is the default
    // and focused answer. True for yes. A warning (`TipoMensagem::Aviso`) has its own icon and the same buttons.
    bool perguntaDestrutiva(const QString& texto, TipoMensagem tipo = TipoMensagem::Confirmacao, const QString& titulo = {});
    // A dialog with custom button captions; returns the index of the chosen button, -1 when dismissed.
    virtual int botoes(const QString& texto, TipoMensagem tipo, const QStringList& legendas) = 0;
    // Self-closing stacked notice (about 1.5 to 2.5 s).
    virtual void notificar(const QString& texto) = 0;
};

// The instance for the calling thread: its own one when it installed one, otherwise the process-wide one.
// Never null: without an explicit one, messages go to standard error.
Mensagens& Msg();
// Installs the process-wide instance (not owned); nullptr restores the console one. Returns the previous one.
Mensagens* DefinirMensagens(Mensagens* m);
// Installs an instance for the calling thread only (not owned; nullptr removes it). A worker thread that
// must never block on a dialog (the sync server's) answers its own messages. Returns the previous one.
Mensagens* DefinirMensagensDaThread(Mensagens* m);

// Prints to standard error, answers questions "no". velora-cli and headless use.
class MensagensConsole : public Mensagens {
public:
    void erro(const QString& texto) override;
    void aviso(const QString& texto) override;
    void informacao(const QString& texto) override;
    bool pergunta(const QString& texto) override;
    int botoes(const QString& texto, TipoMensagem tipo, const QStringList& legendas) override;
    void notificar(const QString& texto) override;
};

// Raised by a rule that refused a save after showing its own message: callers treat it as "not saved",
// never as an error to show again.
class Abortar : public std::exception {
public:
    const char* what() const noexcept override { return "operação cancelada"; }
};

// Raises Abortar.
[[noreturn]] void Abort();
