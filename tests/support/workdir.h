#ifndef WORKDIR_H
#define WORKDIR_H

#include <QDir>
#include <QString>
#include <QTemporaryDir>

// A fresh temporary folder made the working directory for the lifetime of the
// object, so print.pdf and profiles.conf never leak between tests.
class WorkDir
{
public:
    WorkDir() : previous(QDir::currentPath()) { QDir::setCurrent(dir.path()); }
    ~WorkDir() { QDir::setCurrent(previous); }
    WorkDir(const WorkDir &) = delete;
    WorkDir &operator=(const WorkDir &) = delete;

    QString path() const { return dir.path(); }
    QString file(const QString &name) const { return dir.filePath(name); }

private:
    QString previous;
    QTemporaryDir dir;
};

#endif // WORKDIR_H
