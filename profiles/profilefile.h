#ifndef PROFILEFILE_H
#define PROFILEFILE_H

#include <QByteArray>
#include <QString>
#include <QStringList>

class QSettings;

// The profile file as a file, apart from what its profiles hold: what the
// store could not read, under which section it files a name, what must not
// be written over it, and a copy of the original. (What must not be opened
// at all: notRegularFileCause in regularfile.h.)
namespace profilefile {

// Reads the whole file at `path` into `raw`; false with the cause in
// `error` when it cannot be opened or read to the end.
bool readWhole(const QString &path, QByteArray *raw, QString *error);

// The names under which the store would list the sections of the raw file
// text that hold at least one line, in file order. A section that the store
// lists under an empty name, which no profile can have ([\Defaults], [/Lead],
// []), is named as written in the file ("\Defaults").
QStringList sectionNames(const QByteArray &raw);

// The sections of the raw text that the store did not read: an unbalanced
// quote or a stray byte makes it take the rest of the file for one value.
// The sections listed under an empty name are among them.
QStringList unreadSections(const QSettings &store, const QByteArray &raw);

// The sections that the store lists but did not read whole: a value whose
// quote is not closed on its line takes in the lines after it (in the last
// section too), a key of the raw text that the store does not have, a key
// whose name ends in the group separator (which the store cannot write back),
// a key of a profile read as a list where it holds one value (a comma
// outside quotes; see listValuedKeyNotes), and a value out of its range.
QStringList incompleteSections(const QSettings &store, const QByteArray &raw);

// For the user, one sentence for each profile of the raw text, in file
// order, that has keys the store read as a list where they hold one value,
// naming the profile and those keys (profileformat::listValuedKeys), and one
// for each that has values out of their range (profileformat::outOfRangeKeys).
QStringList listValuedKeyNotes(const QSettings &store, const QByteArray &raw);

// Anything of the raw text the store did not read as it stands, or a line
// it could not parse.
bool isDamaged(const QSettings &store, const QByteArray &raw);

// Profile names that the store files under one section: whatever is written
// under the one wins over the other, and both come back under one name.
bool sameSection(const QString &a, const QString &b);

// The profile among `stored` that a save of `name` would overwrite, though
// it is another name; empty when there is none.
QString otherProfileInSection(const QStringList &stored, const QString &name);

// The stored profile that `typed` stands for: the name itself, or else the
// one the store gave back under another spelling ("general" comes back as
// "General"); empty when there is none.
QString storedProfileName(const QStringList &stored, const QString &typed);

// Keeps `raw`, the original text of the file at `path`, next to it: in
// path.bak, or path.bak.1, path.bak.2 … when older copies are there (they
// are never overwritten); a copy with the same bytes is reused. Returns the
// name of the copy, or an empty name and the cause in `error`.
QString keepCopy(const QString &path, const QByteArray &raw, QString *error);

} // namespace profilefile

#endif // PROFILEFILE_H
