#pragma once
// The user manual shipped with the program: manual/manual.html in the program folder (scripts/stage.sh puts
// it there) or beside the executable (a run from the build folder). It has one section per screen, whose
// anchor is the screen's id in the table of screens ("agenda", "cadastro", ...), so F1 opens the section of
// the screen in front.
#include <QString>
#include <QUrl>

// Where the manual is looked for, relative to the program folder.
inline const QString kArquivoManual = QStringLiteral("manual/manual.html");

// The manual found, or empty when there is none.
QString CaminhoManual();
// The manual's address at a section (its beginning when `secao` is empty); empty when there is no manual.
QUrl EnderecoManual(const QString& secao = {});
// Opens the manual at a section in the desktop's browser. Without the manual a warning says where it was
// looked for and where the manuals are published. False when nothing was opened.
bool AbrirManual(const QString& secao = {});
