#ifndef PROFILEFILE_H
#define PROFILEFILE_H

#include <QByteArray>
#include <QString>
#include <QStringList>

class QSettings;

// The profile file as a file, apart from what its profiles hold: what the
// store could not read, and a copy of the original. (What must not be opened
// at all: notRegularFileCause in regularfile.h.)
namespace profilefile {

// The names under which the store would list the sections of the raw file
// text that hold at least one line.
QStringList sectionNames(const QByteArray &raw);

// The sections of the raw text that the store did not read: an unbalanced
// quote or a stray byte makes it take the rest of the file for one value.
QStringList unreadSections(const QSettings &store, const QByteArray &raw);

// Keeps `raw`, the original text of the file at `path`, next to it: in
// path.bak, or path.bak.1, path.bak.2 … when older copies are there (they
// are never overwritten); a copy with the same bytes is reused. Returns the
// name of the copy, or an empty name and the cause in `error`.
QString keepCopy(const QString &path, const QByteArray &raw, QString *error);

} // namespace profilefile

#endif // PROFILEFILE_H
