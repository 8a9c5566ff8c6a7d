/*
 * The PDF goes to a temporary file beside the target and takes the target's name only once it
 * looks complete. open() resolves the name and creates the temporary file, and finish() either
 * gives up or has commit() check the file and rename it. Failures pass through fail(), which keeps
 * the cause for failureMessage() and deletes the temporary file; the destructor deletes one that
 * was never finished. open() has to succeed first, as commit() refuses an empty temporary name.
 */
#include "safepdfoutput.h"

#include "regularfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStorageInfo>

#include <cstdio>

namespace {

QString text(const char *source)
{
    return QCoreApplication::translate("SafePdfOutput", source);
}

// Follows a chain of symlinks the way the file would be opened, without
// opening it; a dangling link gives the name the file would be created under.
QString resolvedName(const QString &name)
{
    QFileInfo info(name);
    // The limit of 40 hops ends the loop when links point at each other in a circle.
    for (int hops = 0; hops < 40 && info.isSymLink(); ++hops)
        info.setFile(info.symLinkTarget());
    return info.absoluteFilePath();
}

// Below this a failed write is put down to a full disk.
constexpr qint64 nearlyFull = 64 * 1024;

} // namespace

SafePdfOutput::SafePdfOutput(const QString &target) : target(target) {}

SafePdfOutput::~SafePdfOutput()
{
    removeTemporary();
}

bool SafePdfOutput::open()
{
    // Renaming onto a symlink would replace the link itself, so the file behind it becomes the
    // goal.
    finalName = resolvedName(target);
    const QFileInfo existing(finalName);
    replacing = existing.exists();
    if (const QString refusal = notRegularFileCause(finalName); !refusal.isEmpty())
        return fail(refusal);
    // Asked explicitly because on Unix a rename needs rights on the folder only and would replace
    // a write-protected file.
    if (existing.exists() && !existing.isWritable())
        return fail(text("файл защищён от записи"));

    // Created like any new file (the user's umask applies), and never over
    // a file that is already there.
    const QString base = finalName + QLatin1Char('.');
    QFile file;
    for (int attempt = 0; attempt < 100; ++attempt) {
        // Staying in the target's folder keeps the later rename within one directory.
        file.setFileName(base + QString::number(QRandomGenerator::global()->generate(), 36));
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            break;
        // Only a name already taken is worth another try; other errors, such as a folder without
        // write access, end the attempt at once.
        if (file.error() != QFileDevice::OpenError || !file.exists())
            return fail(file.errorString());
    }
    if (!file.isOpen())
        return fail(file.errorString());
    // The QFile closes on return and leaves an empty file under this name, which removeTemporary()
    // can delete from here on.
    temporary = file.fileName();
    if (existing.exists())
        file.setPermissions(existing.permissions());
    return true;
}

bool SafePdfOutput::finish(bool writerFailed)
{
    if (writerFailed)
        return fail(text("ошибка при выводе PDF"));
    return commit();
}

QString SafePdfOutput::failureMessage() const
{
    return text("Не удалось записать файл «%1»: %2. ")
               .arg(QDir::toNativeSeparators(target), error) +
           (replacing ? text("Прежний файл остался без изменений.") : text("Файл не создан."));
}

bool SafePdfOutput::commit()
{
    if (temporary.isEmpty())
        return fail(text("файл не был открыт"));
    if (!isCompletePdf(temporary)) {
        const QStorageInfo disk(QFileInfo(temporary).absolutePath());
        return fail(disk.bytesAvailable() < nearlyFull
                        ? text("на диске не хватило места")
                        : text("при записи на диск произошла ошибка"));
    }
    // rename() replaces the target in one step where the system allows it;
    // elsewhere the target has to go first.
    const QByteArray from = QFile::encodeName(temporary);
    const QByteArray to = QFile::encodeName(finalName);
    if (std::rename(from.constData(), to.constData()) != 0) {
        QFile::remove(finalName);
        QFile moved(temporary);
        if (!moved.rename(finalName))
            return fail(moved.errorString());
    }
    // With the name cleared, the destructor has nothing to delete.
    temporary.clear();
    return true;
}

bool SafePdfOutput::isCompletePdf(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = file.size();
    // Only the last 1024 bytes are searched: in a file of 5000 bytes the tail starts at 3976, and
    // a shorter file is read whole.
    const qint64 tailSize = qMin<qint64>(size, 1024);
    if (!file.seek(size - tailSize))
        return false;
    const QByteArray tail = file.read(tailSize).trimmed();
    if (!tail.endsWith("%%EOF"))
        return false;
    const int keyword = tail.lastIndexOf("startxref");
    if (keyword < 0)
        return false;
    // The number stands between "startxref" (9 characters) and "%%EOF" (5). For a tail of
    // "startxref 4200 %%EOF", 20 characters with the keyword at 0, mid(9, 6) gives " 4200 ",
    // trimmed to "4200".
    const QByteArray offsetText = tail.mid(keyword + 9, tail.size() - 5 - keyword - 9).trimmed();
    bool ok = false;
    const qint64 offset = offsetText.toLongLong(&ok);
    if (!ok || offset <= 0 || offset >= size || !file.seek(offset))
        return false;
    // The offset has to lead to a classic cross-reference table; a cross-reference stream starts
    // with an object number and does not pass.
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
