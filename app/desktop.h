#ifndef DESKTOP_H
#define DESKTOP_H

#include <QFont>

// How the program meets the desktop it runs on: the fixed pixel geometry of
// its forms scales with the screen's density, and the dialog font is one the
// fixed form has room for.
namespace desktop {

// Must run before the application object exists.
void prepareScaling();

// Before the application is made: on Windows, FreeType lays out the texts, as
// on Linux, unless the user chose a platform. Windows' own font engines round
// the numbers' advances to whole pixels, so a profile would print another
// sheet there.
void prepareFontEngine();

// The font of every window of the program; on Windows the platform's own.
QFont dialogFont();

// Must run after the application object exists and before any window is built.
void useDialogFont();

} // namespace desktop

#endif // DESKTOP_H
