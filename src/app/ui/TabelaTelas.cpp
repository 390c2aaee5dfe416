#include "app/ui/TabelaTelas.h"
#include "app/Indicadores.h"
#include "app/ui/TTDI.h"
#include "common/Inifile.h"
#include "common/Manual.h"
#include "common/Mensagens.h"
#include "data/Conexao.h"
#include "data/Conversao3x.h"
#include "data/TdmCliente.h"

#include "admin/ui/TFormOpcoes.h"
#include "admin/ui/TTelaBackup.h"
#include "admin/ui/TTelaConfig.h"
#include "admin/ui/TTelaFirebird.h"
#include "admin/ui/TTelaManutencao.h"
#include "admin/ui/TTelaManutencaoDados.h"
#include "admin/ui/TTelaRede.h"
#include "admin/ui/TTelaSobre.h"
#include "agenda/ui/TTelaAgenda.h"
#include "agenda/ui/TTelaGeraAtendimentos.h"
#include "agenda/ui/TTelaTodo.h"
#include "billing/ui/TTelaEmpresa.h"
#include "clients/ui/TTelaCadastro.h"
#include "clients/ui/TTelaCadastroDoctos.h"
#include "clients/ui/TTelaCadastroItem.h"
#include "clients/ui/TTelaCategoria.h"
#include "clients/ui/TTelaListaClientes.h"
#include "contracts/ui/TTelaContrato.h"
#include "contracts/ui/TTelaEmiteContrato.h"
#include "reports/ui/TFormRelatorios.h"
#include "sync/ui/TFormTransferencia.h"
#include "sync/ui/TTelaGeraCadastro.h"

#include <QApplication>
#include <QDateTime>
#include <QHash>
#include <QDialog>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace {

EntradaTela pagina(const char* id, ClasseFormulario classe) { return {QLatin1String(id), TipoEntrada::Pagina, std::move(classe), {}}; }
EntradaTela modal(const char* id, ClasseFormulario classe) { return {QLatin1String(id), TipoEntrada::Modal, std::move(classe), {}}; }

// How the main window offers an entry: menu caption, shortcut, icon, current-screen label and tile.
EntradaTela oferecida(EntradaTela e, const char* menu, QKeySequence atalho = {}, const char* icone = nullptr, const char* tela = nullptr)
{
    e.menu = QString::fromUtf8(menu);
    e.atalho = atalho;
    e.icone = icone ? QString::fromLatin1(icone) : QString();
    e.tela = tela ? QString::fromUtf8(tela) : QString();
    return e;
}
EntradaTela comLadrilho(EntradaTela e, const char* objeto, const char* legenda, const char* dica, int celula)
{
    e.ladrilho = QLatin1String(objeto);
    e.legendaLadrilho = QString::fromUtf8(legenda);
    e.dica = QString::fromUtf8(dica);
    e.celula = celula;
    return e;
}

// A form class made with a fixed extra argument (one class, two entries).
template <class T, class A>
ClasseFormulario ClasseCom(const char* nome, A argumento)
{
    return {QLatin1String(nome), [argumento](const ContextoTela& c, QWidget* pai) -> QWidget* { return new T(c, argumento, pai); }};
}

QList<EntradaTela> tabela()
{
    QList<EntradaTela> t;
    // The main window's entries, in menu order.
    t << comLadrilho(oferecida(modal("cadastro", ClasseDe<TTelaCadastro>()), "Cadastro", QKeySequence(Qt::Key_F4), "cadastro"),
                     "amtClientes", "Cadastro", "Cadastro de Cliente ( F4 )", 1);
    {
        // The client list alone in the tab host.
        EntradaTela e = comLadrilho(oferecida(pagina("listagem", ClasseDe<TTelaListaClientes>()), "Listagem",
                                              QKeySequence(Qt::Key_F3), "clientes", "Listagem de Clientes"),
                                    "amtListagem", "Clientes", "Listagem de Clientes ( F3 )", 0);
        e.sozinha = true;
        t << e;
    }
    t << comLadrilho(oferecida(pagina("agenda", ClasseDe<TTelaAgenda>()), "Agenda", QKeySequence(Qt::Key_F5), "agenda",
                               "Agenda de Atendimentos"),
                     "amtAgenda", "Agenda", "Agenda de Atendimentos ( F5 )", 2);
    t << comLadrilho(oferecida(pagina("relatorios", ClasseDe<TFormRelatorios>()), "Relatórios", QKeySequence(Qt::Key_F6),
                               "relatorios", "Relatórios"),
                     "amtRelatorio", "Relatórios", "Relatórios ( F6 )", 3);
    t << comLadrilho(oferecida(modal("transferencia", ClasseDe<TFormTransferencia>()), "Transferir Dados",
                               QKeySequence(Qt::Key_F7), "transferir"),
                     "amtSincronizar", "Transferir Dados", "Transferência de Dados ( F7 )", 5);
    t << comLadrilho(oferecida(pagina("opcoes", ClasseDe<TFormOpcoes>()), "Opções", QKeySequence(Qt::Key_F1), "opcoes", "Opções"),
                     "amtOpcoes", "Opções", "Opções / Configurações ( F1 )", 4);
    // The manual at the section of the screen in front (the argument, or the screen holding the focus). In the
    // main window F1 is "Opções"; in every other window the main window's key filter makes F1 open the manual.
    t << oferecida({QStringLiteral("manual"), TipoEntrada::Acao, {}, [](const ContextoTela& c, QWidget*) {
                        const QVariant secao = c.argumentos.value(kSecaoManual);
                        return QVariant(AbrirManual(secao.isValid() ? secao.toString() : SecaoManual(QApplication::focusWidget())));
                    }},
                   "Manual do Usuário");
    t << oferecida(modal("sobre", ClasseDe<TTelaSobre>()), "Sobre");
    {
        // The quick backup: asked first, then run by the backup window, unseen.
        EntradaTela e = oferecida({QStringLiteral("backup"), TipoEntrada::Acao, {}, [](const ContextoTela& c, QWidget* pai) {
                                       TTelaBackup janela(c, pai);
                                       return QVariant(janela.BackupRapido());
                                   }},
                                  "Backup Rápido");
        e.separadorAntes = true;
        e.antes = [](const ContextoTela&) {
            // The first time, where the backups go: never the program folder unasked.
            if (!DefinirDestinoBackup([] { return EscolherPastaBackup(QApplication::activeWindow()); }))
                return false;
            const QString texto = TextoConfirmaBackupRapido(PastaBackupRapido(), ArquivoBackupRapido(QDateTime::currentDateTime()));
            return Msg().mostrar({TipoMensagem::Confirmacao, QString::fromUtf8(kTituloBackupRapido), texto,
                                  {QStringLiteral("OK"), QStringLiteral("Cancelar")}, 0})
                == 0;
        };
        t << e;
    }
    {
        // The tasks of today and later; the counters are refreshed however the task list ends.
        EntradaTela e = oferecida(modal("tarefas", ClasseDe<TTelaTodo>()), "Tarefas", QKeySequence(Qt::CTRL | Qt::Key_T));
        e.antes = [](const ContextoTela& c) {
            if (c.dm)
                PrepararTarefas(*c.dm);
            return true;
        };
        e.depois = [](Navegacao& n) { n.atualizarIndicadores(); };
        t << e;
    }

    // Opened from other screens.
    t << modal("empresa", ClasseDe<TTelaEmpresa>());
    t << modal("anexos", ClasseDe<TTelaCadastroDoctos>());
    t << modal("backupdados", ClasseDe<TTelaBackup>());
    t << modal("geracadastro", ClasseDe<TTelaGeraCadastro>());
    t << modal("rede", ClasseDe<TTelaRede>());
    t << modal("firebird", ClasseDe<TTelaFirebird>());
    t << modal("configuracoes", ClasseDe<TTelaConfig>());
    t << modal("contratos", ClasseDe<TTelaContrato>());
    t << modal("emitecontrato", ClasseDe<TTelaEmiteContrato>());
    t << modal("manutencaodados", ClasseDe<TTelaManutencaoDados>());
    // One form class, two entries: the store decides the connection and the caption.
    t << modal("manutencaofb", ClasseCom<TTelaManutencao>("TTelaManutencaoFB", Motor::Firebird));
    t << modal("manutencaosqlite", ClasseCom<TTelaManutencao>("TTelaManutencao", Motor::SQLite));
    t << modal("itens", ClasseDe<TTelaCadastroItem>());
    // One window class, two lookup lists.
    t << modal("atendentes", ClasseCom<TTelaCategoria>("TTelaCategoria", TTelaCategoria::Lista::Atendentes));
    t << modal("grupos", ClasseCom<TTelaCategoria>("TTelaCategoria", TTelaCategoria::Lista::Grupos));
    t << modal("geraatendimentos", {QStringLiteral("TTelaGeraAtendimentos"), [](const ContextoTela& c, QWidget* pai) -> QWidget* {
                                        if (!c.dm)
                                            throw ErroBanco(QStringLiteral("O banco de dados não está aberto."));
                                        return new TTelaGeraAtendimentos(*c.dm, pai);
                                    }});
    // The 3.x data import the client list offers: the conversion with its own questions and progress; true once
    // it committed.
    t << EntradaTela{QStringLiteral("importar3x"), TipoEntrada::Acao, {}, [](const ContextoTela& c, QWidget*) {
                         if (!c.dm || !c.dmSQL)
                             return QVariant(false);
                         return QVariant(ConverterDados3x(*c.dm, *c.dmSQL));
                     }};
    return t;
}

} // namespace

TabelaTelas& TabelaTelas::instancia()
{
    static TabelaTelas t;
    return t;
}

TabelaTelas::TabelaTelas() : m_entradas(tabela()) {}

EntradaTela* TabelaTelas::linha(const QString& id)
{
    for (EntradaTela& e : m_entradas)
        if (e.id == id)
            return &e;
    return nullptr;
}

const EntradaTela* TabelaTelas::entrada(const QString& id) const
{
    for (const EntradaTela& e : m_entradas)
        if (e.id == id)
            return e.disponivel() ? &e : nullptr;
    return nullptr;
}

void TabelaTelas::registrar(const EntradaTela& e)
{
    if (linha(e.id))
        trocar(e.id, e.tipo, e.classe, e.acao);
    else {
        m_entradas.append(e);
        Q_EMIT alterado(e.id);
    }
}

void TabelaTelas::trocar(const QString& id, TipoEntrada tipo, const ClasseFormulario& classe,
                         std::function<QVariant(const ContextoTela&, QWidget*)> acao)
{
    EntradaTela* l = linha(id);
    if (!l) {
        m_entradas.append(EntradaTela{id, tipo, {}, {}});
        l = &m_entradas.last();
    }
    l->tipo = tipo;
    l->classe = classe;
    l->acao = std::move(acao);
    Q_EMIT alterado(id);
}

// The row stays (the main window keeps offering it, disabled); only its screen goes.
void TabelaTelas::remover(const QString& id)
{
    EntradaTela* l = linha(id);
    if (!l)
        return;
    l->classe = {};
    l->acao = {};
    Q_EMIT alterado(id);
}

// ---------------------------------------------------------------- navigation

NavegacaoTelas::NavegacaoTelas(TdmCliente* dm, TdmClienteSQL* dmSQL, QWidget* pai, TTDI* paginas)
    : Navegacao(pai), m_dm(dm), m_dmSQL(dmSQL), m_pai(pai), m_paginas(paginas)
{
    connect(&TabelaTelas::instancia(), &TabelaTelas::alterado, this, &Navegacao::disponibilidadeMudou);
}

void NavegacaoTelas::setPaginas(TTDI* paginas) { m_paginas = paginas; }

ContextoTela NavegacaoTelas::contexto(const QVariantMap& argumentos) const
{
    return {m_dm, m_dmSQL, argumentos, const_cast<NavegacaoTelas*>(this)};
}

bool NavegacaoTelas::disponivel(const QString& id) const { return TabelaTelas::instancia().disponivel(id); }

QVariant NavegacaoTelas::abrir(const QString& id, const QVariantMap& argumentos, QWidget* pai)
{
    const EntradaTela* achada = TabelaTelas::instancia().entrada(id);
    if (!achada)
        return {};   // not available; its controls say so
    // A copy: the table may change while the screen runs.
    const EntradaTela e = *achada;
    QVariant resultado;
    try {
        const ContextoTela c = contexto(argumentos);
        auto depois = qScopeGuard([this, &e] {
            if (!e.depois)
                return;
            try {
                e.depois(*this);
            } catch (const Abortar&) {
            } catch (const ErroBanco& x) {
                Msg().erro(x.mensagem);
            }
        });
        if (e.antes && !e.antes(c))
            return {};
        if (!e.tela.isEmpty())
            definirTela(e.tela);
        switch (e.tipo) {
        case TipoEntrada::Pagina:
            if (!m_paginas) {
                // Without a tab host: a window of its own.
                QWidget* w = e.classe.criar(c, nullptr);
                w->setProperty(kPropriedadeTela, e.id);
                w->setAttribute(Qt::WA_DeleteOnClose);
                w->show();
                break;
            }
            if (e.sozinha)
                m_paginas->Fechar(true);
            // A page opened with arguments (a report's rows) gets a page of its own even when one of its
            // class refused to close.
            m_paginas->MostrarFormulario(e.classe, e.sozinha && !argumentos.isEmpty(), argumentos);
            if (QWidget* f = m_paginas->FormularioAtual())
                f->setProperty(kPropriedadeTela, e.id);
            break;
        case TipoEntrada::Modal:
            resultado = executarModal(e, argumentos, pai ? pai : m_pai.data());
            break;
        case TipoEntrada::Acao:
            resultado = e.acao(c, pai ? pai : m_pai.data());
            break;
        }
    } catch (const Abortar&) {
    } catch (const ErroBanco& x) {
        Msg().erro(x.mensagem);
    } catch (const ErroIni& x) {
        Msg().erro(x.mensagem);
    }
    return resultado;
}

QVariant NavegacaoTelas::executarModal(const EntradaTela& e, const QVariantMap& argumentos, QWidget* pai)
{
    QWidget* w = e.classe.criar(contexto(argumentos), pai);
    w->setProperty(kPropriedadeTela, e.id);
    QPointer<QDialog> d = qobject_cast<QDialog*>(w);
    if (!d) {
        // A plain form runs inside a dialog of its own, so every modal screen behaves the same.
        d = new QDialog(pai);
        d->setProperty(kPropriedadeTela, e.id);
        d->setWindowTitle(w->windowTitle());
        auto* l = new QVBoxLayout(d);
        l->setContentsMargins(0, 0, 0, 0);
        w->setParent(d, Qt::Widget);
        l->addWidget(w);
    }
    // Freed when it closes, so each opening starts fresh.
    auto liberar = qScopeGuard([d] { delete d.data(); });
    const QString titulo = argumentos.value(Argumento::Titulo).toString();
    if (!titulo.isEmpty()) {
        d->setWindowTitle(titulo);
        w->setWindowTitle(titulo);
    }
    d->setModal(true);
    return d->exec();
}

// Dialogs that are not entries of the table but have a section of their own.
QString SecaoManual(const QWidget* w)
{
    static const QHash<QString, QString> dialogos = {
        {QStringLiteral("TTelaReceber"), QStringLiteral("parcelas")},
        {QStringLiteral("TTelaRecebeParcela"), QStringLiteral("parcelas")},
        {QStringLiteral("TTelaGerarParcela"), QStringLiteral("parcelas")},
        {QStringLiteral("TTelaTabelaCheck"), QStringLiteral("selecaoitens")},
        {QStringLiteral("TTelaImprimir"), QStringLiteral("imprimir")},
        {QStringLiteral("TTelaPeriodo"), QStringLiteral("periodo")},
        {QStringLiteral("TTelaQrcode"), QStringLiteral("qrcode")},
    };
    for (; w; w = w->parentWidget()) {
        const QVariant id = w->property(kPropriedadeTela);
        if (id.isValid())
            return id.toString();
        const QString secao = dialogos.value(QString::fromLatin1(w->metaObject()->className()));
        if (!secao.isEmpty())
            return secao;
    }
    return {};
}
