#pragma once
// Choosing a file in a (non-native) file dialog from a test. QFileDialog::selectFile leaves the name field
// alone while that field has the focus, which it may or may not have by the time a test reaches the dialog;
// the field is set here whatever the focus.
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>

inline void EscolherArquivo(QFileDialog& d, const QString& caminho)
{
    const QFileInfo info(caminho);
    d.setDirectory(info.absolutePath());
    d.selectFile(caminho);
    if (auto* nome = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        nome->setText(info.fileName());
}
