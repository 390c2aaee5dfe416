/*
 * Ties item views and buttons to a DataSet. ModeloEditavel writes edited cells into the matching
 * record. NavegadorRegistro turns tool-button clicks into moves, posts, cancels and deletes, and
 * enables its buttons by the dataset's state. DialogoTabela keeps a dialog open while its dataset
 * is in edit. Dataset calls run inside ExecutarOperacao, whose true or false decides whether
 * setData reports success and whether a delete is announced through excluido.
 */
#include "common/ui/GradeEditavel.h"
#include "common/Mensagens.h"
#include "common/ui/Widgets.h"
#include "data/ExecutarOperacao.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>

Qt::ItemFlags ModeloEditavel::flags(const QModelIndex& i) const
{
    Qt::ItemFlags f = DataSetModel::flags(i);
    // Every valid cell is editable; the invalid root index keeps the base flags.
    if (i.isValid())
        f |= Qt::ItemIsEditable;
    return f;
}

bool ModeloEditavel::setData(const QModelIndex& i, const QVariant& valor, int papel)
{
    DataSet* ds = dataset();
    // Only EditRole on a column that maps to a field is written; anything else returns false with
    // no dataset call.
    if (!i.isValid() || papel != Qt::EditRole || !ds || i.column() >= colunas().size())
        return false;
    return ExecutarOperacao([&] {
        // The cursor moves to the edited row first, so the field set below belongs to that row.
        if (ds->RecNo() != i.row())
            ds->SetRecNo(i.row());
        // Edit is entered only once, so several cells of one row gather into one pending edit that
        // Gravar or Cancelar ends.
        if (!ds->EmEdicao())
            ds->Edit();
        ds->FieldByName(colunas()[i.column()].campo).setValue(valor);
    });
}

NavegadorRegistro::NavegadorRegistro(DataSet* ds, int botoes, const QString& confirmarExclusao, QWidget* pai)
    : QWidget(pai), m_ds(ds), m_confirmar(confirmarExclusao)
{
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(2);
    struct Def { Botao b; const char* texto; const char* dica; const char* nome; };
    static const Def defs[] = {
        {Primeiro, "|<", "Primeiro registro", "sbPrimeiro"}, {Anterior, "<", "Registro anterior", "sbAnterior"},
        {Proximo, ">", "Próximo registro", "sbProximo"},     {Ultimo, ">|", "Último registro", "sbUltimo"},
        {Excluir, "−", "Deletar registro", "sbExcluir"},     {Gravar, "✓", "Confirmar alteração", "sbGravar"},
        {Cancelar, "✗", "Cancelar alteração", "sbCancelar"},
    };
    for (const Def& d : defs) {
        // botoes is a mask of Botao values; for example Primeiro|Ultimo|Gravar = 1|8|32 = 41
        // builds three buttons, in the table's order.
        if (!(botoes & d.b))
            continue;
        auto* t = new QToolButton(this);
        t->setObjectName(QLatin1String(d.nome));
        t->setText(QString::fromUtf8(d.texto));
        t->setToolTip(QString::fromUtf8(d.dica));
        t->setMinimumWidth(28);
        // Values 1 to 8 are the four move buttons, each given its PassoNavegador step.
        if (d.b <= Ultimo)
            BotaoNavegador(t, d.b == Primeiro ? PassoNavegador::Primeiro
                              : d.b == Anterior ? PassoNavegador::Anterior
                              : d.b == Proximo  ? PassoNavegador::Proximo
                                                : PassoNavegador::Ultimo);
        l->addWidget(t);
        m_botoes.insert(d.b, t);
        const Botao b = d.b;
        connect(t, &QToolButton::clicked, this, [this, b] {
            // m_ds is a QPointer, so once the dataset is deleted the clicks do nothing.
            if (!m_ds)
                return;
            switch (b) {
            case Primeiro: ExecutarOperacao([&] { m_ds->First(); }); break;
            case Anterior: ExecutarOperacao([&] { m_ds->Prior(); }); break;
            case Proximo: ExecutarOperacao([&] { m_ds->Next(); }); break;
            case Ultimo: ExecutarOperacao([&] { m_ds->Last(); }); break;
            case Excluir:
                // An empty dataset has nothing to delete. When a question is set, a "no" stops the
                // delete before any change.
                if (m_ds->IsEmpty() || (!m_confirmar.isEmpty() && !Msg().perguntaDestrutiva(m_confirmar)))
                    return;
                if (ExecutarOperacao([&] {
                        // A pending edit is cancelled first, and emptiness is tested again after
                        // the cancel before deleting.
                        if (m_ds->EmEdicao())
                            m_ds->Cancel();
                        if (!m_ds->IsEmpty())
                            m_ds->Delete();
                    }))
                    Q_EMIT excluido();
                break;
            case Gravar: ExecutarOperacao([&] { m_ds->Post(); }); break;
            case Cancelar: ExecutarOperacao([&] { m_ds->Cancel(); }); break;
            }
            // The buttons are refreshed after every click, including a failed one.
            atualizar();
        });
    }
    l->addStretch();
    if (ds)
        connect(ds, &DataSet::estadoMudou, this, &NavegadorRegistro::atualizar);
    atualizar();
}

QToolButton* NavegadorRegistro::botao(Botao b) const { return m_botoes.value(b); }

void NavegadorRegistro::atualizar()
{
    const bool ativo = m_ds && m_ds->Active();
    const bool editando = ativo && m_ds->EmEdicao();
    for (auto it = m_botoes.cbegin(); it != m_botoes.cend(); ++it) {
        const bool gravacao = it.key() == Gravar || it.key() == Cancelar;
        // With an active dataset the move and delete buttons are always enabled, and Gravar and
        // Cancelar only during an edit; with no active dataset every button is disabled.
        it.value()->setEnabled(ativo && (gravacao ? editando : true));
    }
}

bool PerguntaAviso(const QString& texto)
{
    Mensagem m;
    m.tipo = TipoMensagem::Aviso;
    m.texto = texto;
    m.legendas = {QStringLiteral("&Sim"), QStringLiteral("&Não")};
    // Index 0 is "&Sim"; any other returned index counts as no.
    return Msg().mostrar(m) == 0;
}

bool DialogoTabela::podeFechar()
{
    // The hook runs first, so the edit test sees what it pushed into the dataset.
    antesDeFechar();
    DataSet* ds = dataSetEditado();
    if (ds && ds->Active() && ds->EmEdicao()) {
        Msg().aviso(QStringLiteral("Confirme ou cancele as alterações!"));
        if (QWidget* w = focoAoRecusar())
            w->setFocus();
        return false;
    }
    return true;
}

void DialogoTabela::done(int r)
{
    // The dialog's finish and the window close both go through podeFechar; a refusal keeps the
    // dialog open.
    if (!podeFechar())
        return;
    QDialog::done(r);
}

void DialogoTabela::closeEvent(QCloseEvent* e)
{
    if (!podeFechar()) {
        // An ignored close event leaves the window open.
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

