#ifndef READONLYFOLDER_H
#define READONLYFOLDER_H

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#ifndef Q_OS_WIN
#include "mountnamespace.h"

#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#endif

// A fresh folder that nobody can write, for tests of a working folder the
// user may not write: the test puts the folder's files in place under
// writablePath(), and path() shows the same files read-only. The tests may
// run as the administrator, who writes whatever the permissions say, so the
// read-only view is a bind mount.
//
// On Linux the test mounts it itself, in a mount namespace of its own (which
// needs the right to mount: see isReadOnly()). Under Wine the files are
// opened by Wine's server, which is no child of the test and would not see
// such a mount: there CTest mounts the view of ARTNUM_READONLY_FOLDER
// (windows/readonly-folder.sh) before the test starts, and each object takes
// a fresh subfolder of it.
class ReadOnlyFolder
{
public:
#ifdef Q_OS_WIN
    ReadOnlyFolder()
        : files(QStringLiteral(ARTNUM_READONLY_FOLDER "/files/XXXXXX")),
          view(QStringLiteral(ARTNUM_READONLY_FOLDER "/view/") + QFileInfo(files.path()).fileName())
    {
    }
#else
    ReadOnlyFolder() : view(base.filePath(QStringLiteral("view")))
    {
        QDir().mkpath(writablePath());
        QDir().mkpath(view);
        const QByteArray from = QFile::encodeName(writablePath());
        const QByteArray to = QFile::encodeName(view);
        mounted = ownMountNamespace() &&
                  ::mount(from.constData(), to.constData(), nullptr, MS_BIND, nullptr) == 0;
        if (mounted && ::mount(nullptr, to.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY,
                               nullptr) != 0) {
            failure = QString::fromLocal8Bit(std::strerror(errno));
            ::umount2(to.constData(), MNT_DETACH);
            mounted = false;
        } else if (!mounted) {
            failure = QString::fromLocal8Bit(std::strerror(errno));
        }
    }
    ~ReadOnlyFolder()
    {
        if (mounted)
            ::umount2(QFile::encodeName(view).constData(), MNT_DETACH);
    }
#endif
    ReadOnlyFolder(const ReadOnlyFolder &) = delete;
    ReadOnlyFolder &operator=(const ReadOnlyFolder &) = delete;

    // The folder the program is to work in.
    QString path() const
    {
        return view;
    }
    // The same folder, for the test to put files in.
    QString writablePath() const
    {
#ifdef Q_OS_WIN
        return files.path();
#else
        return base.filePath(QStringLiteral("files"));
#endif
    }

    // Whether the view shows the files and refuses a new one; else why not.
    bool isReadOnly()
    {
        QFile marker(QDir(writablePath()).filePath(QStringLiteral("marker")));
        if (!marker.open(QIODevice::WriteOnly)) {
            failure = QStringLiteral("the folder's files cannot be written");
            return false;
        }
        marker.close();
        const bool shown = QFile::exists(QDir(view).filePath(QStringLiteral("marker")));
        marker.remove();
        if (!shown) {
            if (failure.isEmpty())
                failure = QStringLiteral("the view does not show the folder's files");
            return false;
        }
        QFile probe(QDir(view).filePath(QStringLiteral("probe")));
        if (probe.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            probe.remove();
            failure = QStringLiteral("the view takes new files");
            return false;
        }
        return true;
    }
    QString whyNot() const
    {
        return failure;
    }

private:
#ifdef Q_OS_WIN
    QTemporaryDir files;
#else
    QTemporaryDir base;
    bool mounted = false;
#endif
    QString view;
    QString failure;
};

#endif // READONLYFOLDER_H
