#pragma once
// Qt's own texts in Brazilian Portuguese: the file, print and preview dialogs, the standard buttons, the
// context menus of the edits, and the month and day names of the calendars.

// Before the QApplication is made: when the environment names another language for dates (LC_ALL unset,
// LC_TIME or LANG not Portuguese), dates that Qt formats with the system's conventions (the file dialog's
// "Data de modificação") follow the Brazilian ones.
void PrepararLocalidade();

// After: installs Qt's Brazilian Portuguese catalogue (qtbase_pt_BR.qm of Debian's qt6-translations-l10n,
// in Qt's translations folder or a "translations" folder beside the program) and makes Brazilian Portuguese
// the default locale of the widgets. False when the catalogue was not found (the dialogs stay in English).
bool CarregarTraducoes();
