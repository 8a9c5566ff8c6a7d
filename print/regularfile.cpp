#include "regularfile.h"

#include <QCoreApplication>
#include <QFileInfo>

QString notRegularFileCause(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists() || info.isFile())
        return QString();
    if (info.isDir())
        return QCoreApplication::translate("RegularFile", "это папка, а не файл");
    return QCoreApplication::translate("RegularFile",
                                       "это не обычный файл, а канал, сокет или устройство");
}
