#ifndef PROFILESYNC_H
#define PROFILESYNC_H

#include <QByteArray>

class QSettings;

namespace profilefile {

// The profile file as the store writes it on Linux, from the file the store
// writes on Windows: line ends LF instead of CRLF (or a CR, which the store
// takes for a line end too), no empty lines but one before each section, and
// keys and sections in case-sensitive order instead of case-blind. Every key
// line and section keeps its text, so the file reads the same. A file
// already in that form comes back unchanged: applied twice, it gives what
// it gives once.
QByteArray unixForm(const QByteArray &file);

// Writes the store's pending changes to its file and, where the store's own
// form differs from the Linux one, rewrites the file in that form, so that
// profiles.conf has the same bytes on every platform. False when the file
// could not be written.
bool syncStore(QSettings &store);

} // namespace profilefile

#endif // PROFILESYNC_H
