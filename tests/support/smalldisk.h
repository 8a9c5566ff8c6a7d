#ifndef SMALLDISK_H
#define SMALLDISK_H

#include <QDir>
#include <QProcess>
#include <QString>

// A tmpfs of `size` (for example "96k") mounted on a fresh folder that
// becomes the working directory, for tests of a full disk; everything is
// undone on destruction. Mounting needs the right to mount: see isMounted().
class SmallDisk
{
public:
    SmallDisk(const QString &folder, const QString &size) : mountPoint(folder)
    {
        QDir().mkpath(folder);
        QProcess mount;
        mount.start(QStringLiteral("mount"),
                    {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                     QStringLiteral("size=") + size, QStringLiteral("tmpfs"), folder});
        mounted = mount.waitForFinished() && mount.exitStatus() == QProcess::NormalExit &&
                  mount.exitCode() == 0;
        failure = QString::fromLocal8Bit(mount.readAllStandardError()).trimmed();
        if (failure.isEmpty())
            failure = mount.errorString();
        if (mounted) {
            previous = QDir::currentPath();
            QDir::setCurrent(folder);
        }
    }
    ~SmallDisk()
    {
        if (!mounted)
            return;
        QDir::setCurrent(previous);
        QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), mountPoint});
    }
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool isMounted() const { return mounted; }
    QString whyNot() const { return failure; }

private:
    QString mountPoint;
    QString previous;
    QString failure;
    bool mounted = false;
};

#endif // SMALLDISK_H
