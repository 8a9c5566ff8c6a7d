#include "regularfile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace {

#ifdef Q_OS_WIN
// Windows opens its devices under these names in every folder, with any
// extension and with trailing spaces or a colon (C:\jobs\nul .pdf is NUL),
// and any device through the \\.\ prefix.
bool isWindowsDeviceName(const QString &path)
{
    if (path.startsWith(QLatin1String("\\\\.\\")) || path.startsWith(QLatin1String("//./")))
        return true;
    const QString fileName = path.section(QRegularExpression(QStringLiteral("[\\\\/:]")), -1);
    QString base = fileName.section(QLatin1Char('.'), 0, 0);
    while (base.endsWith(QLatin1Char(' ')))
        base.chop(1);
    // "CON:" names the device too; the colon leaves an empty name behind it.
    if (fileName.isEmpty() && path.endsWith(QLatin1Char(':')) && path.size() > 2)
        return isWindowsDeviceName(path.chopped(1));
    static const QRegularExpression device(
        QStringLiteral("^(CON|PRN|AUX|NUL|COM[1-9]|LPT[1-9]|CONIN\\$|CONOUT\\$)$"),
        QRegularExpression::CaseInsensitiveOption);
    return device.match(base).hasMatch();
}
#endif

} // namespace

QString notRegularFileCause(const QString &path)
{
#ifdef Q_OS_WIN
    if (isWindowsDeviceName(path))
        return QCoreApplication::translate("RegularFile", "это имя устройства Windows, а не файла");
#endif
    const QFileInfo info(path);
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
    return identify(a, &first) && identify(b, &second) && first == second;
}

ReplaceBlock replaceBlock(const QString &path)
{
#ifdef _WIN32
    const auto *name = reinterpret_cast<const wchar_t *>(path.utf16());
    const DWORD attributes = GetFileAttributesW(name);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return ReplaceBlock::None;
    if (attributes & FILE_ATTRIBUTE_READONLY)
        return ReplaceBlock::ReadOnly;
    // Asked for the right to delete and sharing nothing: refused while any
    // other handle reads, writes or deletes the file, which is when a rename
    // over it fails too. Nothing is changed by the asking.
    const HANDLE handle =
        CreateFileW(name, DELETE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_SHARING_VIOLATION ? ReplaceBlock::HeldOpen
                                                         : ReplaceBlock::None;
    CloseHandle(handle);
    return ReplaceBlock::None;
#else
    const QFileInfo info(path);
    if (!info.isFile())
        return ReplaceBlock::None;
    return info.isWritable() ? ReplaceBlock::None : ReplaceBlock::ReadOnly;
#endif
}
