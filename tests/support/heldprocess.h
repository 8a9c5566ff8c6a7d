#ifndef HELDPROCESS_H
#define HELDPROCESS_H

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QThread>

#include <signal.h>
#include <sys/types.h>

// A running child process held still with SIGSTOP for as long as the object
// lives, and let go with SIGCONT: what the test does meanwhile happens in the
// middle of the child's work, however busy the machine is. A signal the child
// catches waits until it is let go; one it ignores is dropped at once. The
// stop is seen in /proc (Linux).
class HeldProcess
{
public:
    explicit HeldProcess(qint64 processId) : pid(pid_t(processId))
    {
        // QProcess gives 0 for a child that has ended: kill() would take that
        // for the test's own process group.
        if (pid <= 0 || ::kill(pid, SIGSTOP) != 0)
            return;
        // Running, sleeping or in the disk: not stopped yet.
        while ((last = readState()) == "R" || last == "S" || last == "D")
            QThread::msleep(1);
    }
    ~HeldProcess()
    {
        if (pid > 0)
            ::kill(pid, SIGCONT);
    }
    HeldProcess(const HeldProcess &) = delete;
    HeldProcess &operator=(const HeldProcess &) = delete;

    // True once the child is stopped; false when it had ended (Z) or was gone.
    bool isHeld() const { return last == "T"; }
    // The state letter /proc showed last; empty once the child was gone.
    QString state() const { return last; }

private:
    QString readState() const
    {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            return QString();
        // "pid (name) state …": the name may hold spaces and parentheses.
        const QByteArray line = stat.readAll();
        return QString::fromLatin1(line.mid(line.lastIndexOf(')') + 2, 1));
    }

    pid_t pid;
    QString last;
};

#endif // HELDPROCESS_H
