#include "artnum.h"
#include "profilefile.h"
#include "regularfile.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QSettings>

namespace {

const char *const storeFileName = "profiles.conf";
const char *const profileFileTitle = "Файл профилей...";

} // namespace

// A FIFO or a device in place of the file would block the start (the store
// reads the file as soon as it is created), so such a file is never handed to
// the store; nor is a file that cannot be read, whose profiles a write would
// lose. A file that the store cannot read whole would lose what it could not
// read at the first write; the original is kept beside it first.
void ArtNum::OpenProfileStore()
{
    const QString path = QDir::current().absoluteFilePath(QString::fromLatin1(storeFileName));
    QString refusal = notRegularFileCause(path);
    QByteArray raw;
    QString unreadable;
    if (refusal.isEmpty() && QFileInfo::exists(path) &&
        !profilefile::readWhole(path, &raw, &unreadable))
        refusal = QString::fromUtf8("файл не читается (%1)").arg(unreadable);
    if (!refusal.isEmpty()) {
        // A store bound to no file: it lists nothing, and every write is refused.
        profileStore = new QSettings(QString(), QSettings::IniFormat);
        QMessageBox::warning(this, QString::fromUtf8(profileFileTitle),
                             QString::fromUtf8("Файл профилей %1 не открыт: %2.\n"
                                               "Профили из него не показаны, и сохранить "
                                               "профиль в него нельзя.")
                                 .arg(QDir::toNativeSeparators(path), refusal));
        return;
    }

    profileStore = new QSettings(QString::fromLatin1(storeFileName), QSettings::IniFormat);
    if (!profilefile::isDamaged(*profileStore, raw))
        return;

    QString text = QString::fromUtf8("Файл профилей %1 повреждён и прочитан не полностью.")
                       .arg(QDir::toNativeSeparators(path));
    const QStringList unread = profilefile::unreadSections(*profileStore, raw);
    if (!unread.isEmpty())
        text +=
            QString::fromUtf8(" В списке нет профилей: %1.").arg(unread.join(QStringLiteral(", ")));
    const QStringList incomplete = profilefile::incompleteSections(*profileStore, raw);
    if (!incomplete.isEmpty())
        text += QString::fromUtf8(" Не полностью прочитаны профили: %1.")
                    .arg(incomplete.join(QStringLiteral(", ")));
    for (const QString &note : profilefile::listValuedKeyNotes(*profileStore, raw))
        text += QLatin1Char(' ') + note;
    QString failure;
    const QString copy = profilefile::keepCopy(path, raw, &failure);
    if (!copy.isEmpty())
        text += QString::fromUtf8("\nИсходный файл целиком сохранён в %1; при сохранении и "
                                  "удалении профилей файл профилей будет записан заново "
                                  "без того, что не удалось прочитать.")
                    .arg(QDir::toNativeSeparators(copy));
    else
        text += QString::fromUtf8("\nСохранить копию исходного файла не удалось: %1. "
                                  "Не сохраняйте и не удаляйте профили, пока не "
                                  "скопируете файл сами.")
                    .arg(failure);
    QMessageBox::warning(this, QString::fromUtf8(profileFileTitle), text);
}

// Looked at again before every write: the file may have been replaced since
// the start, made read-only, or opened by another program that keeps it from
// being replaced (Windows), and the store would fail to write it after it
// took the change. `failure` names the profile with %1 and takes the cause as %2.
bool ArtNum::ProfileFileWritable(const char *title, const QString &failure,
                                 const QString &profile_name)
{
    const QString path = profileStore->fileName();
    const QString shown = QDir::toNativeSeparators(path);
    QString cause;
    if (path.isEmpty())
        cause = QString::fromUtf8("Файл профилей не был открыт при запуске программы.");
    else if (const QString refusal = notRegularFileCause(path); !refusal.isEmpty())
        cause = QString::fromUtf8("Файл профилей %1: %2.").arg(shown, refusal);
    else if (const ReplaceBlock block = replaceBlock(path); block == ReplaceBlock::ReadOnly)
        cause = QString::fromUtf8("Файл профилей %1 защищён от записи.").arg(shown);
    else if (block == ReplaceBlock::HeldOpen)
        cause = QString::fromUtf8("Файл профилей %1 открыт в другой программе — закройте его "
                                  "и повторите.")
                    .arg(shown);
    if (cause.isEmpty())
        return true;
    QMessageBox::warning(this, QString::fromUtf8(title), failure.arg(profile_name, cause));
    return false;
}
