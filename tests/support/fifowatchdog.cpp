#include "fifowatchdog.h"

#include <QDir>
#include <QFile>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Whether a thread of this process other than `self` sleeps where the kernel
// waits for the other end of a FIFO, or for a pipe's data or room.
bool threadWaitsOnAPipe(long self)
{
    static const QList<QByteArray> pipeWaits{"wait_for_partner", "pipe_read", "pipe_write",
                                             "pipe_wait"};
    const QStringList threads =
        QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &thread : threads) {
        if (thread.toLong() == self)
            continue;
        QFile wchan(QStringLiteral("/proc/self/task/%1/wchan").arg(thread));
        if (wchan.open(QIODevice::ReadOnly) && pipeWaits.contains(wchan.readAll().trimmed()))
            return true;
    }
    return false;
}

} // namespace

FifoWatchdog::FifoWatchdog(const QString &fifo) : path(QFile::encodeName(fifo))
{
    // A writer freed by the watchdog may write after it let go of the FIFO.
    std::signal(SIGPIPE, SIG_IGN);
    thread = std::thread([this] { watch(); });
}

FifoWatchdog::~FifoWatchdog()
{
    {
        const std::lock_guard<std::mutex> lock(mutex);
        done = true;
    }
    ended.notify_all();
    thread.join();
}

bool FifoWatchdog::waitForEnd(int milliseconds)
{
    std::unique_lock<std::mutex> lock(mutex);
    return ended.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return done; });
}

void FifoWatchdog::watch()
{
    const long self = ::syscall(SYS_gettid);
    do {
        if (waitForEnd(10))
            return;
    } while (!threadWaitsOnAPipe(self));
    triggered = true;
    do {
        const int fd = ::open(path.constData(), O_RDWR | O_NONBLOCK);
        if (fd >= 0) {
            char buffer[4096];
            for (int round = 0; round < 10; ++round) {
                while (::read(fd, buffer, sizeof buffer) > 0) {
                }
                if (waitForEnd(10))
                    break;
            }
            ::close(fd);
        }
    } while (!waitForEnd(50));
}
