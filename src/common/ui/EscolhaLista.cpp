/*
 * Builds and runs a modal pick list in one call. The list and the OK and "Cancelar" buttons are
 * children of a dialog held on the stack, so they are destroyed when the function returns; the
 * chosen text is read out before that.
 */
#include "common/ui/EscolhaLista.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

std::optional<QString> EscolherDaLista(QWidget* pai, const QString& titulo, const QStringList& itens,
                                       const QSize& tamanho, int pontosFonte)
{
    QDialog d(pai);
    d.setObjectName(QStringLiteral("TelaEscolhaLista"));
    d.setWindowTitle(titulo);
    if (tamanho.isValid())
        d.resize(tamanho);
    auto* l = new QVBoxLayout(&d);
    auto* lista = new QListWidget(&d);
    lista->setObjectName(QStringLiteral("lbItens"));
    QFont f = lista->font();
    f.setPointSize(pontosFonte);
    lista->setFont(f);
    lista->addItems(itens);
    // Row 0 is chosen up front, so an immediate OK returns the first line. With no lines there is
    // nothing to choose, and OK yields nothing.
    if (!itens.isEmpty())
        lista->setCurrentRow(0);
    l->addWidget(lista, 1);
    auto* botoes = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    botoes->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    l->addWidget(botoes);
    QObject::connect(botoes, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(botoes, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    // A double click closes the dialog as accepted and goes through the same current-item check
    // below.
    QObject::connect(lista, &QListWidget::itemDoubleClicked, &d, &QDialog::accept);
    if (d.exec() != QDialog::Accepted)
        return std::nullopt;
    const QListWidgetItem* escolhido = lista->currentItem();
    // The current item can exist while deselected, so both tests are needed; either failure
    // returns nothing.
    if (!escolhido || !escolhido->isSelected())
        return std::nullopt;
    return escolhido->text();
}
