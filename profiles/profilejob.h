#ifndef PROFILEJOB_H
#define PROFILEJOB_H

#include "numbering.h"
#include "printjob.h"
#include "profileformat.h"

#include <QStringList>

// The font families the form's font list offers, in its order: the
// proportional families of the font database, private families left out.
// A stored font index is a place in this list. Needs a QGuiApplication.
QStringList proportionalFontFamilies();

// Whether the font database marks `family` as a symbol font (dingbats,
// mathematical signs): its digits print as signs, not as digits. Such fonts
// stay in the font list, so that a stored place in it keeps its meaning.
bool isSymbolFont(const QString &family);

// The job the dialog prints once `settings` has been applied to a freshly
// built form. `fontFamilies` is the form's font list. The start number is 0
// where its text does not convert; an invalid colour leaves the form's
// black; settings without an order print in the first.
PrintJob printJobFromProfile(const ProfileSettings &settings, const QStringList &fontFamilies);

// Why the job of `settings` (as the form holds them, see settledInForm) is
// not printed, in the words the dialog and the batch printer both show; empty
// when nothing stops it here. Whether the sheet fits its paper is known only
// with the printer (sheetTooBigReason).
QString jobRefusal(const ProfileSettings &settings);

#endif // PROFILEJOB_H
