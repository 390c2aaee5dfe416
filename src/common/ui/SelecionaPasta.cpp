#include "common/ui/SelecionaPasta.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QToolButton>

QString SelecionaPasta(const QString& titulo, const QString& pastaInicial, bool permiteNovaPasta, QWidget* pai)
{
    QFileDialog dlg(pai ? pai : QApplication::activeWindow(), titulo);
    dlg.setFileMode(QFileDialog::Directory);
    dlg.setOption(QFileDialog::ShowDirsOnly);
    if (!permiteNovaPasta) {
        // Only Qt's own dialog lets us take the "new folder" button away; read-only also drops the menu entry.
        dlg.setOption(QFileDialog::DontUseNativeDialog);
        dlg.setOption(QFileDialog::ReadOnly);
        if (auto* b = dlg.findChild<QToolButton*>(QStringLiteral("newFolderButton")))
            b->hide();
    }
    if (!pastaInicial.isEmpty() && QDir(pastaInicial).exists())
        dlg.setDirectory(pastaInicial);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return {};
    return QDir::cleanPath(dlg.selectedFiles().constFirst());
}
