#ifndef SMALLDISK_H
#define SMALLDISK_H

#include "mountnamespace.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>

// A tmpfs of `size` (for example "96k") mounted on a fresh folder that
// becomes the working directory, for tests of a full disk; everything is
// undone on destruction. The mount is made in a mount namespace of the test
// alone, so it goes away with the test process even when the test crashes or
// is killed. Mounting needs the right to mount: see isMounted().
class SmallDisk
{
public:
    SmallDisk(const QString &folder, const QString &size) : mountPoint(QFile::encodeName(folder))
    {
        QDir().mkpath(folder);
        const QByteArray options = "size=" + size.toLatin1();
        mounted = ownMountNamespace() &&
                  ::mount("tmpfs", mountPoint.constData(), "tmpfs", 0, options.constData()) == 0;
        if (!mounted) {
            failure = QString::fromLocal8Bit(std::strerror(errno));
            return;
        }
        previous = QDir::currentPath();
        QDir::setCurrent(folder);
    }
    ~SmallDisk()
    {
        if (!mounted)
            return;
        QDir::setCurrent(previous);
        ::umount2(mountPoint.constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool isMounted() const { return mounted; }
    QString whyNot() const { return failure; }

private:
    QByteArray mountPoint;
    QString previous;
    QString failure;
    bool mounted = false;
};

#endif // SMALLDISK_H
