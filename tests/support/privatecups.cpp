/*
 * Runs a cupsd whose files and socket lie in a temporary folder, and talks to it through the CUPS
 * command line tools. The constructor writes both configuration files and sets CUPS_SERVER, so it
 * has to run before any process that should inherit that address. start() then launches the daemon
 * and polls until it answers; the queue and job methods need it in that state. A failed start() or
 * command() leaves its reason in failure, and a later success does not clear it.
 */
#include "privatecups.h"

#include <QDir>
#include <QFile>

namespace {

bool writeFile(const QString &path, const QString &text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) == text.toUtf8().size();
}

} // namespace

PrivateCups::PrivateCups()
{
    const QString root = dir.path();
    // These names must match the paths that cups-files.conf gets below.
    for (const char *sub : {"spool", "cache", "state", "log", "tmp"})
        QDir(root).mkdir(QLatin1String(sub));
    writeFile(dir.filePath(QStringLiteral("cupsd.conf")),
              QStringLiteral("Listen %1\n"
                             "LogLevel warn\nWebInterface No\nBrowsing No\n"
                             "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                             "<Policy default>\n  <Limit All>\n    Order deny,allow\n"
                             "  </Limit>\n</Policy>\n")
                  .arg(socketPath()));
    // arg() fills every %1 with the same root. FileDevice lets a queue print to a file: address,
    // which addQueue() relies on.
    writeFile(dir.filePath(QStringLiteral("cups-files.conf")),
              QStringLiteral("ServerRoot %1\nRequestRoot %1/spool\nCacheDir %1/cache\n"
                             "StateDir %1/state\nTempDir %1/tmp\nErrorLog %1/log/error_log\n"
                             "AccessLog %1/log/access_log\nPageLog %1/log/page_log\n"
                             "FileDevice Yes\n")
                  .arg(root));
    qputenv("CUPS_SERVER", QFile::encodeName(socketPath()));
    daemon.setProcessChannelMode(QProcess::ForwardedErrorChannel);
}

PrivateCups::~PrivateCups()
{
    stop();
}

bool PrivateCups::start()
{
    if (isRunning())
        return true;
    // With -f cupsd stays in the foreground; otherwise it would fork away and QProcess would see
    // its child end at once.
    daemon.start(QStringLiteral("/usr/sbin/cupsd"),
                 {"-f", "-c", dir.filePath(QStringLiteral("cupsd.conf")), "-s",
                  dir.filePath(QStringLiteral("cups-files.conf"))});
    if (!daemon.waitForStarted(-1)) {
        failure = QStringLiteral("cupsd did not start: ") + daemon.errorString();
        return false;
    }
    // Until it answers, or ends without having answered.
    while (isRunning()) {
        // A scheduler that is down is reported as "is not running", which does not contain this
        // text.
        if (output(QStringLiteral("lpstat"), {"-r"}).contains(QLatin1String("is running")))
            return true;
        // The pause between two questions, cut short if the daemon ends; it also updates the state
        // that isRunning() reads.
        daemon.waitForFinished(100);
    }
    failure = QStringLiteral("cupsd ended without answering on ") + socketPath();
    stop();
    return false;
}

void PrivateCups::stop()
{
    if (!isRunning())
        return;
    daemon.terminate();
    // Ten seconds to end in an orderly way, then a kill that is waited for without limit.
    if (!daemon.waitForFinished(10000)) {
        daemon.kill();
        daemon.waitForFinished(-1);
    }
}

bool PrivateCups::addQueue(const QString &name)
{
    // The place of -E matters: after -p it enables the queue and lets it accept jobs, before it
    // the option would ask for encryption.
    return command(QStringLiteral("lpadmin"), {"-p", name, "-v", "file:///dev/null", "-E"});
}

bool PrivateCups::command(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    // A program that cannot be started fails the wait as well; failure then holds just the command
    // line, with no error text behind it.
    if (process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit &&
        process.exitCode() == 0)
        return true;
    failure = program + QLatin1Char(' ') + arguments.join(QLatin1Char(' ')) + QStringLiteral(": ") +
              QString::fromLocal8Bit(process.readAllStandardError());
    return false;
}

// Counts the non-empty lines, one per job. An lpstat that fails and prints nothing gives 0, the
// same as an empty queue.
int PrivateCups::jobCount(const QString &queue)
{
    const QString jobs = output(QStringLiteral("lpstat"), {"-W", "all", "-o", queue});
    return int(jobs.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size());
}

// lpstat names each job "queue-number".
QList<int> PrivateCups::unfinishedJobs(const QString &queue)
{
    const QString jobs = output(QStringLiteral("lpstat"), {"-W", "not-completed", "-o", queue});
    QList<int> numbers;
    // The first field of "my-queue-12 user ..." is "my-queue-12", and its part after the last dash
    // is 12, so dashes in the queue name do no harm.
    for (const QString &line : jobs.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        numbers << line.section(QLatin1Char(' '), 0, 0).section(QLatin1Char('-'), -1).toInt();
    return numbers;
}

// The exit code is not looked at: a failing program yields whatever it printed, perhaps nothing.
QString PrivateCups::output(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(-1);
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}
