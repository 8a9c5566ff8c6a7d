#ifndef PRIVATECUPS_H
#define PRIVATECUPS_H

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A CUPS daemon of the test's own: its configuration, spool and socket in a
// temporary folder, so that its queues can be stopped, made to reject jobs,
// removed and the daemon itself killed without touching the system's print
// service. CUPS_SERVER is pointed at its socket for the test and the
// processes it starts; the CUPS library reads that name once per thread, so
// one daemon serves the whole test program, restarted on the same socket
// when a test has stopped it.
class PrivateCups
{
public:
    PrivateCups();
    ~PrivateCups();
    PrivateCups(const PrivateCups &) = delete;
    PrivateCups &operator=(const PrivateCups &) = delete;

    bool start(); // true once the daemon answers; false with whyNot()
    void stop();  // the daemon ends (SIGTERM) and is waited for
    bool isRunning() const { return daemon.state() == QProcess::Running; }
    QString whyNot() const { return failure; }
    QString socketPath() const { return dir.filePath(QStringLiteral("cups.sock")); }

    // A queue that takes jobs and throws them away (a file device, /dev/null).
    bool addQueue(const QString &name);
    // A CUPS command (lpadmin, cupsreject, …) on this daemon; false, with
    // its errors in whyNot(), when it fails.
    bool command(const QString &program, const QStringList &arguments);
    // The jobs the queue has ever been given, done or not.
    int jobCount(const QString &queue);
    // The numbers of the queue's jobs that have not ended (held, waiting).
    QList<int> unfinishedJobs(const QString &queue);

private:
    QString output(const QString &program, const QStringList &arguments);

    QTemporaryDir dir;
    QProcess daemon;
    QString failure;
};

#endif // PRIVATECUPS_H
