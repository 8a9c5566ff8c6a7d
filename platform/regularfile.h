#ifndef REGULARFILE_H
#define REGULARFILE_H

#include <QString>

// Why the file at `path` must not be opened, in the user's words: a folder,
// a FIFO, a socket or a device. Empty for a missing file and for a regular
// file, also behind a symlink. Looks at the file without opening it, so a
// FIFO never blocks. On Windows also any name Windows takes for a device
// (NUL, CON, PRN, AUX, COM1–COM9, LPT1–LPT9, in any folder, with any
// extension), which exists nowhere on the disk.
QString notRegularFileCause(const QString &path);

// True when both names lead to one existing file, however they are named:
// through symlinks, hard links, "..", another spelling of the same folder.
// Compares the files themselves (device and inode), without opening them.
bool isSameFile(const QString &a, const QString &b);

// What keeps the existing file at `path` from being replaced now. On Windows
// a file with the read-only attribute cannot be replaced, nor can a file that
// another program has open (a PDF viewer showing the earlier job): Windows
// renames nothing over an open file. Elsewhere a file the user may not write
// counts as read-only. A missing file, and anything but a regular file, gets
// None. The file is neither read nor written.
enum class ReplaceBlock
{
    None,
    ReadOnly,
    HeldOpen
};
ReplaceBlock replaceBlock(const QString &path);

#endif // REGULARFILE_H
