#include "app/ui/MensagensGui.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {
QString texto(const QString& t)
{
    QString s = t;
    return s.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}
QWidget* pai() { return QApplication::activeWindow(); }
}

void MensagensGui::erro(const QString& t) { QMessageBox::critical(pai(), QStringLiteral("Erro"), texto(t)); }
void MensagensGui::aviso(const QString& t) { QMessageBox::warning(pai(), QStringLiteral("Aviso"), texto(t)); }
void MensagensGui::informacao(const QString& t) { QMessageBox::information(pai(), QStringLiteral("Informação"), texto(t)); }

bool MensagensGui::pergunta(const QString& t)
{
    return QMessageBox::question(pai(), QStringLiteral("Confirmação"), texto(t)) == QMessageBox::Yes;
}

int MensagensGui::botoes(const QString& t, TipoMensagem tipo, const QStringList& legendas)
{
    QMessageBox box(pai());
    box.setText(texto(t));
    switch (tipo) {
    case TipoMensagem::Erro: box.setIcon(QMessageBox::Critical); break;
    case TipoMensagem::Aviso: box.setIcon(QMessageBox::Warning); break;
    case TipoMensagem::Informacao: box.setIcon(QMessageBox::Information); break;
    case TipoMensagem::Confirmacao: box.setIcon(QMessageBox::Question); break;
    }
    QList<QPushButton*> bs;
    for (const QString& l : legendas)
        bs << box.addButton(l, QMessageBox::ActionRole);
    box.exec();
    return bs.indexOf(qobject_cast<QPushButton*>(box.clickedButton()));
}

void MensagensGui::notificar(const QString& t)
{
    // Replaced by the stacked notices of the main window.
    QMessageBox::information(pai(), QStringLiteral("Velora"), texto(t));
}
