#ifndef USERGUIDE_H
#define USERGUIDE_H

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

class QWidget;

// The operator's guide (guide/guide.html), opened in the desktop's browser
// from the main window (F1) and from «Тираж…» («Справка»).
namespace userguide {

// Where the guide is looked for, in this order: the folder guide/ beside the
// program (the Windows zip, the build folder), the installed copy under
// share/doc/artnum/guide beside the program's bin folder, and the copy of
// the build the program was made in.
QStringList places();

// The first of places() that exists; empty when none does.
QString file();

// How a URL is handed to the desktop: QDesktopServices::openUrl unless
// replaced (tests see the URL without a browser). Returns the opener
// replaced.
using UrlOpener = std::function<bool(const QUrl &)>;
UrlOpener setUrlOpener(UrlOpener opener);

// Opens the guide, or says in a box over `parent` why it cannot.
void open(QWidget *parent);

} // namespace userguide

#endif // USERGUIDE_H
