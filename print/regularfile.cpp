/*
 * Both checks ask the system about a path and leave its contents alone. notRegularFileCause() goes
 * by QFileInfo and gives a translated cause, or an empty string when it has no objection.
 * isSameFile() has identify() fill a FileIdentity for each name and compares the two. Each
 * platform branch supplies the same three pieces, so isSameFile() needs no branch of its own.
 */
#include "regularfile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

QString notRegularFileCause(const QString &path)
{
    const QFileInfo info(path);
    // exists() follows symlinks, so a dangling link counts as missing and passes.
    if (!info.exists() || info.isFile())
        return QString();
    if (info.isDir())
        return QCoreApplication::translate("RegularFile", "это папка, а не файл");
    return QCoreApplication::translate("RegularFile",
                                       "это не обычный файл, а канал, сокет или устройство");
}

namespace {

#ifdef _WIN32
struct FileIdentity
{
    DWORD volume = 0;
    DWORD indexHigh = 0;
    DWORD indexLow = 0;
};

// Opened for no access at all (not for reading or writing), which needs no
// rights on the file and never waits on a pipe's other end.
bool identify(const QString &path, FileIdentity *identity)
{
    // Backup semantics let folders be opened too; without that flag CreateFileW fails on them.
    const HANDLE handle = CreateFileW(reinterpret_cast<const wchar_t *>(path.utf16()), 0,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION information;
    const bool known = GetFileInformationByHandle(handle, &information);
    CloseHandle(handle);
    if (known)
        *identity = {information.dwVolumeSerialNumber, information.nFileIndexHigh,
                     information.nFileIndexLow};
    return known;
}

bool operator==(const FileIdentity &a, const FileIdentity &b)
{
    // A file index is unique only within its volume, so the volume has to match as well.
    return a.volume == b.volume && a.indexHigh == b.indexHigh && a.indexLow == b.indexLow;
}
#else
struct FileIdentity
{
    dev_t device = 0;
    ino_t inode = 0;
};

bool identify(const QString &path, FileIdentity *identity)
{
    struct stat status;
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return false;
    *identity = {status.st_dev, status.st_ino};
    return true;
}

bool operator==(const FileIdentity &a, const FileIdentity &b)
{
    return a.device == b.device && a.inode == b.inode;
}
#endif

} // namespace

bool isSameFile(const QString &a, const QString &b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    FileIdentity first;
    FileIdentity second;
    // A name that cannot be identified equals nothing, so two identical names of a missing file
    // give false.
    return identify(a, &first) && identify(b, &second) && first == second;
}
