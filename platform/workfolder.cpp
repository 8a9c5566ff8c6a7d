/*
 * Works out a folder from an ini file and makes a folder current. fromSetting() only computes the
 * path; enter() changes the disk and the whole process's current folder.
 */
#include "workfolder.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace workfolder {

QString settingFileName()
{
    return QStringLiteral("artnum.ini");
}

QString fromSetting(const QString &programFolder, const QString &documentsFolder)
{
    const QString file = QDir(programFolder).filePath(settingFileName());
    if (!QFileInfo(file).isFile() || documentsFolder.isEmpty())
        return QString();
    const QSettings setting(file, QSettings::IniFormat);
    // A missing key reads as an empty string and so fails this case-sensitive comparison too.
    if (setting.value(QStringLiteral("Folders/Work")).toString() != QLatin1String("Documents"))
        return QString();
    return QDir(documentsFolder).filePath(QString::fromUtf8("Листомер"));
}

bool enter(const QString &folder, QString *cause)
{
    const QFileInfo info(folder);
    if (info.exists() && !info.isDir()) {
        *cause = QString::fromUtf8("на её месте лежит файл");
        return false;
    }
    // mkpath() also creates missing parents and succeeds when the folder already exists.
    if (!QDir().mkpath(folder)) {
        *cause = QString::fromUtf8("папку не удалось создать");
        return false;
    }
    if (!QDir::setCurrent(folder)) {
        *cause = QString::fromUtf8("в папку не удалось перейти");
        return false;
    }
    return true;
}

} // namespace workfolder
