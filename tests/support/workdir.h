#ifndef WORKDIR_H
#define WORKDIR_H

#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <QThread>

// A fresh temporary folder made the working directory for the lifetime of the
// object, so print.pdf and profiles.conf never leak between tests.
class WorkDir
{
public:
    WorkDir() : previous(QDir::currentPath()) { QDir::setCurrent(dir.path()); }
    ~WorkDir()
    {
        QDir::setCurrent(previous);
#ifdef Q_OS_WIN
        // Under Wine the console of a program that the test ran holds on to
        // its working folder for a moment after the program has ended.
        for (int attempt = 0; attempt < 100 && !QDir(dir.path()).removeRecursively(); ++attempt)
            QThread::msleep(10);
#endif
    }
    WorkDir(const WorkDir &) = delete;
    WorkDir &operator=(const WorkDir &) = delete;

    QString path() const
    {
        return dir.path();
    }
    QString file(const QString &name) const
    {
        return dir.filePath(name);
    }

private:
    QString previous;
    QTemporaryDir dir;
};

#endif // WORKDIR_H
