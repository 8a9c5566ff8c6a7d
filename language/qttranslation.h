#ifndef QTTRANSLATION_H
#define QTTRANSLATION_H

#include <QLocale>

// Installs Qt's own translation for `locale` into the running application,
// so that standard buttons, the print, colour and progress dialogs and Qt's
// command-line messages speak the program's language: Russian, as the
// program's own texts, whatever the system's locale (a message box with
// «Yes/No» under an unset LANG). The catalogue is taken
// from Qt's translations folder, or from ":/translations" where the program
// carries it in its resources (a static build with no Qt folder beside it).
// The program's own texts are not touched. Returns whether one was found.
bool installQtTranslation(const QLocale &locale = QLocale(QLocale::Russian, QLocale::Russia));

#endif // QTTRANSLATION_H
