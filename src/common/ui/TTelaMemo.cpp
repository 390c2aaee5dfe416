/*
 * Provides a modal text editor bound to one column of a DataSet's current row. vincular loads the
 * column while m_carregando mutes the change handler. Each later contentsChange trims text past
 * m_limite, puts the row into edit if needed and writes the whole text into the column, then
 * refreshes the counter label. m_ds is a QPointer, so a deleted dataset stops the writes.
 */
#include "common/ui/TTelaMemo.h"
#include "data/DataSet.h"
#include "common/Mensagens.h"
#include "common/ui/Widgets.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

TTelaMemo::TTelaMemo(QWidget* pai) : QDialog(pai)
{
    setObjectName(QStringLiteral("TelaMemo"));
    setWindowTitle(QStringLiteral("Texto"));
    resize(520, 320);

    gbTexto = new QGroupBox(QStringLiteral(" Observações "), this);
    dbmTexto = new QPlainTextEdit(gbTexto);
    dbmTexto->setObjectName(QStringLiteral("dbmTexto"));
    dbmTexto->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* lg = new QVBoxLayout(gbTexto);
    lg->addWidget(dbmTexto);

    // Placeholder text; showEvent replaces it with the real count.
    lbContador = new QLabel(QStringLiteral("100 caracteres"), this);
    lbContador->setObjectName(QStringLiteral("lbContador"));
    bbOK = new QPushButton(QStringLiteral("OK"), this);
    bbOK->setObjectName(QStringLiteral("bbOK"));
    bbOK->setDefault(true);
    connect(bbOK, &QPushButton::clicked, this, &QDialog::accept);

    auto* base = new QHBoxLayout;
    base->addWidget(lbContador);
    // Stretch factor 1 pushes the counter left and the button box to the remaining width.
    base->addWidget(CaixaBotoes(this, {{bbOK, QDialogButtonBox::AcceptRole}}), 1);
    auto* l = new QVBoxLayout(this);
    l->addWidget(gbTexto);
    l->addLayout(base);

    connect(dbmTexto->document(), &QTextDocument::contentsChange, this, &TTelaMemo::textoMudou);
}

void TTelaMemo::setTitulo(const QString& tituloDoGrupo) { gbTexto->setTitle(tituloDoGrupo); }

// A negative limit becomes 0.
void TTelaMemo::setLimite(int caracteres) { m_limite = std::max(0, caracteres); }

void TTelaMemo::setCorTexto(const QColor& cor)
{
    QPalette p = dbmTexto->palette();
    p.setColor(QPalette::Text, cor);
    dbmTexto->setPalette(p);
}

void TTelaMemo::vincular(DataSet* ds, const QString& campo)
{
    m_ds = ds;
    m_campo = campo;
    m_carregando = true;
    // A null, inactive or empty dataset loads a blank text. The flag keeps this load from writing
    // back into the row.
    dbmTexto->setPlainText(ds && ds->Active() && !ds->IsEmpty() ? ds->FieldByName(campo).asString() : QString());
    m_carregando = false;
    // Puts the cursor at the end, so typing continues the text.
    dbmTexto->moveCursor(QTextCursor::End);
    // While hidden, showEvent does the count.
    if (isVisible())
        atualizarContador();
}

void TTelaMemo::showEvent(QShowEvent* e)
{
    atualizarContador();
    QDialog::showEvent(e);
}

void TTelaMemo::textoMudou(int posicao, int removidos, int inseridos)
{
    if (m_carregando)
        return;
    // Typing and pasting stop at the limit: what goes past it is taken back from the end of the insertion.
    const int excesso = dbmTexto->toPlainText().size() - m_limite;
    if (excesso > 0 && inseridos > 0) {
        const int corte = std::min(excesso, inseridos);
        m_carregando = true;
        QTextCursor c(dbmTexto->document());
        c.setPosition(posicao + inseridos - corte);
        // The selection covers the last corte inserted characters; the flag stops the removal from
        // re-entering here.
        c.setPosition(posicao + inseridos, QTextCursor::KeepAnchor);
        c.removeSelectedText();
        m_carregando = false;
        QTextCursor visivel = dbmTexto->textCursor();
        visivel.setPosition(posicao + inseridos - corte);
        dbmTexto->setTextCursor(visivel);
        // When the whole insertion was cut and nothing was removed, the document equals what it
        // was, so nothing is written.
        if (corte == inseridos && removidos == 0) {
            atualizarContador();
            return;   // nothing changed
        }
    }
    // Writes the complete text, not the change, so the column always matches the editor.
    if (m_ds) {
        try {
            if (!m_ds->EmEdicao())
                m_ds->Edit();
            m_ds->FieldByName(m_campo).setValue(dbmTexto->toPlainText());
        } catch (const ErroBanco& e) {
            // A failed edit or write is reported, and the text stays in the editor.
            Msg().erro(e.mensagem);
        }
    }
    atualizarContador();
}

void TTelaMemo::atualizarContador()
{
    lbContador->setText(QStringLiteral("%1 caracteres").arg(dbmTexto->toPlainText().size()));
}
