#ifndef REGULARFILE_H
#define REGULARFILE_H

#include <QString>

// Why the file at `path` must not be opened, in the user's words: a folder,
// a FIFO, a socket or a device. Empty for a missing file and for a regular
// file, also behind a symlink. Looks at the file without opening it, so a
// FIFO never blocks.
QString notRegularFileCause(const QString &path);

// True when both names lead to one existing file, however they are named:
// through symlinks, hard links, "..", another spelling of the same folder.
// Compares the files themselves (device and inode), without opening them.
bool isSameFile(const QString &a, const QString &b);

#endif // REGULARFILE_H
