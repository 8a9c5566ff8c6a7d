#include "fifowatchdog.h"

#include <QFile>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

FifoWatchdog::FifoWatchdog(const QString &fifo, int limit)
    : path(QFile::encodeName(fifo)), seconds(limit)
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
    if (waitForEnd(seconds * 1000))
        return;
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
