#include "safepdfoutput.h"

#include "regularfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStorageInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

QString text(const char *source)
{
    return QCoreApplication::translate("SafePdfOutput", source);
}

QString nativePath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Why the target cannot be replaced, in the user's words; empty when it can.
QString blockCause(ReplaceBlock block)
{
    switch (block) {
    case ReplaceBlock::ReadOnly:
        return text("файл защищён от записи");
    case ReplaceBlock::HeldOpen:
        return text("файл открыт в другой программе (например, в программе просмотра PDF) — "
                    "закройте его и повторите печать");
    case ReplaceBlock::None:
        break;
    }
    return QString();
}

// Follows a chain of symlinks the way the file would be opened, without
// opening it; a dangling link gives the name the file would be created under.
QString resolvedName(const QString &name)
{
    QFileInfo info(name);
    for (int hops = 0; hops < 40 && info.isSymLink(); ++hops)
        info.setFile(info.symLinkTarget());
    return info.absoluteFilePath();
}

// Below this a failed write is put down to a full disk.
constexpr qint64 nearlyFull = 64 * 1024;

// The longest file name most file systems take, in bytes.
constexpr int longestName = 255;
// A dot and up to seven letters of a random 32-bit number in base 36.
constexpr int suffixLength = 8;

// The start of a temporary file's name beside `finalName`: its name and a
// dot, the name cut short where a long one would leave no room for the suffix.
QString temporaryBase(const QString &finalName)
{
    const QFileInfo info(finalName);
    QString name = info.fileName();
    while (QFile::encodeName(name).size() > longestName - suffixLength)
        name.chop(name.size() >= 2 && name.at(name.size() - 1).isLowSurrogate() ? 2 : 1);
    return info.dir().filePath(name + QLatin1Char('.'));
}

// Whether the target can be written in place: opened for writing, as the
// PDF writer will open it, but without cutting it short.
bool writableInPlace(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly | QIODevice::Append);
}

#ifndef _WIN32
// In a sticky folder (such as /tmp) only the owner of a file, the owner of
// the folder and the administrator may replace it.
bool mayReplace(const QString &fileName)
{
    struct stat folder = {}, file = {};
    if (::stat(QFile::encodeName(QFileInfo(fileName).absolutePath()).constData(), &folder) != 0 ||
        ::stat(QFile::encodeName(fileName).constData(), &file) != 0)
        return true;
    if (!(folder.st_mode & S_ISVTX))
        return true;
    const uid_t me = ::geteuid();
    return me == 0 || file.st_uid == me || folder.st_uid == me;
}

// The temporary file takes the place of `original`: it gets its owner and
// group where the user may set them, its group alone where only that is
// allowed, and its mode (after the owner, which may clear set-id bits).
void takeOwnerAndMode(const QString &temporary, const QString &original)
{
    struct stat earlier = {};
    const QByteArray from = QFile::encodeName(original);
    const QByteArray to = QFile::encodeName(temporary);
    if (::stat(from.constData(), &earlier) != 0)
        return;
    if (::chown(to.constData(), earlier.st_uid, earlier.st_gid) != 0)
        (void)::chown(to.constData(), uid_t(-1), earlier.st_gid);
    ::chmod(to.constData(), earlier.st_mode & 07777);
}

bool refusesNewFiles(const QString &folder)
{
    return !QFileInfo(folder).isWritable();
}
#else
bool mayReplace(const QString &)
{
    return true;
}

// A folder's attributes say nothing about the right to write in it (nor
// about a write-protected disk), so a file is made there to find out.
bool refusesNewFiles(const QString &folder)
{
    const QString probe = nativePath(QDir(folder).filePath(
        QStringLiteral("~%1.tmp").arg(QRandomGenerator::global()->generate(), 0, 36)));
    const HANDLE handle =
        CreateFileW(reinterpret_cast<const wchar_t *>(probe.utf16()), GENERIC_WRITE, 0, nullptr,
                    CREATE_NEW, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
        CloseHandle(handle);
        return false;
    }
    const DWORD code = GetLastError();
    return code == ERROR_ACCESS_DENIED || code == ERROR_WRITE_PROTECT;
}

void takeOwnerAndMode(const QString &temporary, const QString &original)
{
    QFile::setPermissions(temporary, QFile::permissions(original));
}
#endif

} // namespace

SafePdfOutput::SafePdfOutput(const QString &targetFile) : target(targetFile)
{
}

SafePdfOutput::~SafePdfOutput()
{
    removeTemporary();
}

bool SafePdfOutput::open()
{
    finalName = resolvedName(target);
    const QFileInfo existing(finalName);
    replacing = existing.exists();
    if (const QString refusal = notRegularFileCause(finalName); !refusal.isEmpty())
        return fail(refusal);
    if (const QString blocked = blockCause(replaceBlock(finalName)); !blocked.isEmpty())
        return fail(blocked);
    if (!QFileInfo(existing.absolutePath()).isDir())
        return fail(text("папки «%1» нет").arg(shownFolder()));

    QString whyNoTemporary;
    if (createTemporary(whyNoTemporary)) {
        if (!replacing)
            return true;
        if (mayReplace(finalName)) {
            takeOwnerAndMode(temporary, finalName);
            return true;
        }
        removeTemporary();
        whyNoTemporary =
            text("файл в папке «%1» может заменить только его владелец").arg(shownFolder());
    }
    if (replacing && writableInPlace(finalName)) {
        direct = true;
        return true;
    }
    return fail(whyNoTemporary);
}

// Created like any new file (the user's umask applies), and never over a
// file that is already there.
bool SafePdfOutput::createTemporary(QString &whyNot)
{
    const QString base = temporaryBase(finalName);
    QFile file;
    for (int attempt = 0; attempt < 100; ++attempt) {
        file.setFileName(base + QString::number(QRandomGenerator::global()->generate(), 36));
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            temporary = file.fileName();
            return true;
        }
        if (file.error() != QFileDevice::OpenError || !file.exists())
            break;
    }
    if (refusesNewFiles(QFileInfo(finalName).absolutePath()))
        whyNot = text("нет права записи в папку «%1»").arg(shownFolder());
    else
        whyNot = text("не удалось создать временный файл «%1»: %2")
                     .arg(nativePath(file.fileName()), file.errorString());
    return false;
}

// The folder as the user named it, where the name says it; else in full.
QString SafePdfOutput::shownFolder() const
{
    const QFileInfo given(target);
    if (!given.isSymLink() && given.path() != QLatin1String("."))
        return nativePath(given.path());
    return nativePath(QFileInfo(finalName).absolutePath());
}

bool SafePdfOutput::finish(bool writerFailed)
{
    return complete(writerFailed) && replace();
}

bool SafePdfOutput::complete(bool writerFailed)
{
    if (writerFailed)
        return fail(text("ошибка при выводе PDF"));
    const QString written = writtenFileName();
    if (written.isEmpty())
        return fail(text("файл не был открыт"));
    if (!isCompletePdf(written)) {
        const QStorageInfo disk(QFileInfo(written).absolutePath());
        return fail(disk.bytesAvailable() < nearlyFull
                        ? text("на диске не хватило места")
                        : text("при записи на диск произошла ошибка"));
    }
#ifdef _WIN32
    // Asked before the job is recorded as printed: a viewer holding the
    // file open, or the read-only attribute, keeps it from being replaced.
    if (!direct) {
        if (const QString blocked = blockCause(replaceBlock(finalName)); !blocked.isEmpty())
            return fail(blocked);
    }
#endif
    return true;
}

void SafePdfOutput::discard()
{
    removeTemporary();
}

QString SafePdfOutput::failureMessage() const
{
    QString outcome;
    if (direct)
        outcome = text("Файл записан не полностью: временный файл рядом с ним создать нельзя, "
                       "и запись шла прямо в него.");
    else if (replacing)
        outcome = text("Прежний файл остался без изменений.");
    else
        outcome = text("Файл не создан.");
    return text("Не удалось записать файл «%1»: %2. ").arg(nativePath(target), error) + outcome;
}

bool SafePdfOutput::replace()
{
    if (direct)
        return true;
#ifdef _WIN32
    // Looked at first: Wine renames over a read-only file, Windows does not.
    if (const QString blocked = blockCause(replaceBlock(finalName)); !blocked.isEmpty())
        return fail(blocked);
    // Replaced in one step: the earlier file stays whole until the new one
    // takes its place, also when the replacing fails (a viewer has it open).
    if (!MoveFileExW(reinterpret_cast<const wchar_t *>(nativePath(temporary).utf16()),
                     reinterpret_cast<const wchar_t *>(nativePath(finalName).utf16()),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const DWORD code = GetLastError();
        if (const QString blocked = blockCause(replaceBlock(finalName)); !blocked.isEmpty())
            return fail(blocked);
        return fail(text("временный файл «%1» не удалось поставить на его место: %2")
                        .arg(nativePath(temporary), qt_error_string(int(code))));
    }
#else
    const QByteArray from = QFile::encodeName(temporary);
    const QByteArray to = QFile::encodeName(finalName);
    if (std::rename(from.constData(), to.constData()) != 0)
        return fail(text("временный файл «%1» не удалось поставить на его место: %2")
                        .arg(nativePath(temporary), QString::fromLocal8Bit(std::strerror(errno))));
#endif
    temporary.clear();
    return true;
}

bool SafePdfOutput::isCompletePdf(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = file.size();
    const qint64 tailSize = qMin<qint64>(size, 1024);
    if (!file.seek(size - tailSize))
        return false;
    const QByteArray tail = file.read(tailSize).trimmed();
    if (!tail.endsWith("%%EOF"))
        return false;
    const int keyword = tail.lastIndexOf("startxref");
    if (keyword < 0)
        return false;
    const QByteArray offsetText = tail.mid(keyword + 9, tail.size() - 5 - keyword - 9).trimmed();
    bool ok = false;
    const qint64 offset = offsetText.toLongLong(&ok);
    if (!ok || offset <= 0 || offset >= size || !file.seek(offset))
        return false;
    return file.read(4) == "xref";
}

bool SafePdfOutput::fail(const QString &cause)
{
    error = cause;
    removeTemporary();
    return false;
}

void SafePdfOutput::removeTemporary()
{
    if (!temporary.isEmpty())
        QFile::remove(temporary);
    temporary.clear();
}
