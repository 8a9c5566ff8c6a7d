// The journal as a file: read whole, appended to under a lock, on the disk
// before the program says a job is done.

#include "journal.h"
#include "journaltext.h"
#include "regularfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <system_error>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace journal {

namespace {

#ifdef Q_OS_WIN
QString systemCause(DWORD code)
{
    switch (code) {
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return tr("файл открыт в другой программе (например, в электронной таблице) — "
                  "закройте его");
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
        return tr("файл или папка защищены от записи");
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return tr("на диске не хватило места");
    default:
        break;
    }
    return QString::fromStdString(std::system_category().message(int(code)));
}

OVERLAPPED lockMark()
{
    OVERLAPPED mark = {};
    mark.OffsetHigh = 0x7fffffff;
    return mark;
}

// The journal opened for appending and locked against other writers.
class LockedJournal
{
public:
    explicit LockedJournal(const QString &path) : name(path)
    {
        // Asked first: Windows refuses to write a file with the read-only
        // attribute, but Wine run as root writes through it.
        const auto *name = reinterpret_cast<const wchar_t *>(path.utf16());
        const DWORD attributes = GetFileAttributesW(name);
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
            failure = systemCause(ERROR_ACCESS_DENIED);
            return;
        }
        handle = CreateFileW(name, FILE_APPEND_DATA | FILE_READ_DATA | SYNCHRONIZE,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            failure = systemCause(GetLastError());
            return;
        }
        // Windows' locks keep others from reading what they cover: the lock
        // is on one byte far past any journal's end, which only writers ask for.
        OVERLAPPED mark = lockMark();
        if (!LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &mark)) {
            failure = systemCause(GetLastError());
            CloseHandle(handle);
            handle = INVALID_HANDLE_VALUE;
        }
    }
    ~LockedJournal()
    {
        if (handle == INVALID_HANDLE_VALUE)
            return;
        OVERLAPPED mark = lockMark();
        UnlockFileEx(handle, 0, 1, 0, &mark);
        CloseHandle(handle);
    }
    QString error() const { return failure; }

    qint64 size() const
    {
        LARGE_INTEGER size = {};
        return GetFileSizeEx(handle, &size) ? qint64(size.QuadPart) : -1;
    }
    char lastByte() const
    {
        OVERLAPPED at = {};
        const qint64 offset = size() - 1;
        at.Offset = DWORD(offset & 0xffffffff);
        at.OffsetHigh = DWORD(offset >> 32);
        char byte = '\n';
        DWORD read = 0;
        ReadFile(handle, &byte, 1, &read, &at);
        return byte;
    }
    bool write(const QByteArray &bytes)
    {
        DWORD written = 0;
        if (!WriteFile(handle, bytes.constData(), DWORD(bytes.size()), &written, nullptr) ||
            written != DWORD(bytes.size())) {
            failure = systemCause(GetLastError());
            return false;
        }
        return true;
    }
    bool flush()
    {
        if (FlushFileBuffers(handle))
            return true;
        failure = systemCause(GetLastError());
        return false;
    }
    // Cuts the file back to `length` bytes, its size before a line that
    // could not be written whole.
    void truncate(qint64 length)
    {
        // The appending handle may not cut the file (a handle that may
        // would not append): a second one does, under the same lock.
        HANDLE cutter = CreateFileW(reinterpret_cast<const wchar_t *>(name.utf16()), GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (cutter == INVALID_HANDLE_VALUE)
            return;
        LARGE_INTEGER at = {};
        at.QuadPart = length;
        if (SetFilePointerEx(cutter, at, nullptr, FILE_BEGIN) && SetEndOfFile(cutter))
            FlushFileBuffers(cutter);
        CloseHandle(cutter);
    }
    QByteArray readAll() const
    {
        const qint64 length = size();
        QByteArray bytes;
        if (length <= 0)
            return bytes;
        bytes.resize(int(std::min<qint64>(length, std::numeric_limits<int>::max())));
        qint64 done = 0;
        while (done < bytes.size()) {
            OVERLAPPED at = {};
            at.Offset = DWORD(done & 0xffffffff);
            at.OffsetHigh = DWORD(done >> 32);
            DWORD read = 0;
            if (!ReadFile(handle, bytes.data() + done, DWORD(bytes.size() - done), &read, &at) ||
                read == 0)
                break;
            done += read;
        }
        bytes.resize(int(done));
        return bytes;
    }

private:
    QString name;
    HANDLE handle = INVALID_HANDLE_VALUE;
    QString failure;
};
#else
QString systemCause(int code)
{
    switch (code) {
    case EACCES:
    case EPERM:
    case EROFS:
        return tr("файл или папка защищены от записи");
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return tr("на диске не хватило места");
    case EISDIR:
        return tr("это папка, а не файл");
    default:
        break;
    }
    return QString::fromLocal8Bit(std::strerror(code));
}

class LockedJournal
{
public:
    explicit LockedJournal(const QString &path)
    {
        descriptor = ::open(QFile::encodeName(path).constData(),
                            O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
        if (descriptor < 0) {
            failure = systemCause(errno);
            return;
        }
        while (::flock(descriptor, LOCK_EX) != 0) {
            if (errno == EINTR)
                continue;
            failure = systemCause(errno);
            ::close(descriptor);
            descriptor = -1;
            return;
        }
    }
    ~LockedJournal()
    {
        if (descriptor >= 0)
            ::close(descriptor); // and with it the lock
    }
    QString error() const { return failure; }

    qint64 size() const
    {
        struct stat status = {};
        return ::fstat(descriptor, &status) == 0 ? qint64(status.st_size) : -1;
    }
    char lastByte() const
    {
        char byte = '\n';
        if (::pread(descriptor, &byte, 1, off_t(size() - 1)) != 1)
            return '\n';
        return byte;
    }
    bool write(const QByteArray &bytes)
    {
        qint64 done = 0;
        while (done < bytes.size()) {
            const ssize_t written =
                ::write(descriptor, bytes.constData() + done, size_t(bytes.size() - done));
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0) {
                failure = systemCause(written < 0 ? errno : ENOSPC);
                return false;
            }
            done += written;
        }
        return true;
    }
    bool flush()
    {
        if (::fsync(descriptor) == 0)
            return true;
        failure = systemCause(errno);
        return false;
    }
    // Cuts the file back to `length` bytes, its size before a line that
    // could not be written whole.
    void truncate(qint64 length)
    {
        if (::ftruncate(descriptor, off_t(length)) == 0)
            ::fsync(descriptor);
    }
    QByteArray readAll() const
    {
        const qint64 length = size();
        QByteArray bytes;
        if (length <= 0)
            return bytes;
        bytes.resize(int(std::min<qint64>(length, std::numeric_limits<int>::max())));
        qint64 done = 0;
        while (done < bytes.size()) {
            const ssize_t read =
                ::pread(descriptor, bytes.data() + done, size_t(bytes.size() - done), off_t(done));
            if (read < 0 && errno == EINTR)
                continue;
            if (read <= 0)
                break;
            done += read;
        }
        bytes.resize(int(done));
        return bytes;
    }

private:
    int descriptor = -1;
    QString failure;
};
#endif

// The header a new file starts with, and a line end where the last line was
// cut short, so that the new line stands on a line of its own.
QByteArray lead(const LockedJournal &file)
{
    const qint64 size = file.size();
    // The byte order mark tells a spreadsheet the file is UTF-8.
    if (size == 0)
        return "\xEF\xBB\xBF" + headerLine() + "\r\n";
    if (size > 0 && file.lastByte() != '\n')
        return "\r\n";
    return QByteArray();
}

// Room for a few lines of the journal.
constexpr qint64 roomForLines = 16 * 1024;

QString refusal(const QString &path)
{
    return notRegularFileCause(path);
}

// One write of the whole line, so that a reader never sees half of it; a
// line the disk took only part of is cut off again.
QString appendLine(LockedJournal &file, const Entry &entry)
{
    const qint64 before = file.size();
    if (file.write(lead(file) + entryLine(entry) + "\r\n") && file.flush())
        return QString();
    if (before >= 0)
        file.truncate(before);
    return file.error();
}

} // namespace

QString append(const QString &path, const Entry &entry)
{
    if (const QString notRegular = refusal(path); !notRegular.isEmpty())
        return notRegular;
    LockedJournal file(path);
    if (!file.error().isEmpty())
        return file.error();
    return appendLine(file, entry);
}

Reservation reserve(const QString &path, const Entry &entry,
                    const std::function<QString(const Contents &)> &check)
{
    Reservation reservation;
    if (const QString notRegular = refusal(path); !notRegular.isEmpty()) {
        reservation.failure = notRegular;
        return reservation;
    }
    LockedJournal file(path);
    if (!file.error().isEmpty()) {
        reservation.failure = file.error();
        return reservation;
    }
    if (check) {
        reservation.refusal = check(readBytes(file.readAll()));
        if (!reservation.refusal.isEmpty())
            return reservation;
    }
    reservation.failure = appendLine(file, entry);
    return reservation;
}

QString sameFileRefusal(const QString &path, const QStringList &programFiles)
{
    for (const QString &file : programFiles)
        if (!file.isEmpty() && isSameFile(path, file))
            return tr("Журнал нумерации «%1» — это файл «%2», который программа пишет сама; "
                      "строка журнала испортила бы его. Ничего не напечатано.")
                .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(file));
    return QString();
}

QString writability(const QString &path)
{
    if (const QString notRegular = refusal(path); !notRegular.isEmpty())
        return notRegular;
    // An existing journal opens on a full disk as well; its next line would
    // then be lost after the job.
    const QStorageInfo disk(QFileInfo(path).absolutePath());
    if (disk.isValid() && disk.bytesAvailable() >= 0 && disk.bytesAvailable() < roomForLines)
        return tr("на диске не хватило места");
    LockedJournal file(path);
    if (!file.error().isEmpty())
        return file.error();
    if (file.size() == 0 && (!file.write(lead(file)) || !file.flush()))
        return file.error();
    return QString();
}

Contents readFile(const QString &path)
{
    QFile file(path);
    // Through a link as well: a link to nothing is a journal not yet begun.
    if (!QFileInfo::exists(path))
        return {};
    if (const QString notRegular = refusal(path); !notRegular.isEmpty()) {
        Contents contents;
        contents.error = notRegular;
        return contents;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        Contents contents;
        contents.error = file.errorString();
        return contents;
    }
    return readBytes(file.readAll());
}

} // namespace journal
