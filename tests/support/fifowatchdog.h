#ifndef FIFOWATCHDOG_H
#define FIFOWATCHDOG_H

#include <QByteArray>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

// Frees whoever hangs on a FIFO, so that a test fails instead of hanging.
// Once a thread of the test waits on a FIFO (in the kernel's wait for the
// other end, or for a pipe's data or room), which a program that never hangs
// on one does not do, the watchdog opens the FIFO from the other end again
// and again (a blocked open returns, a blocked read sees the end of the data,
// a blocked write gets its data taken) and remembers that it had to. How
// long the work takes does not matter. Linux: the waits are seen in /proc.
class FifoWatchdog
{
public:
    explicit FifoWatchdog(const QString &fifo);
    ~FifoWatchdog();
    FifoWatchdog(const FifoWatchdog &) = delete;
    FifoWatchdog &operator=(const FifoWatchdog &) = delete;

    bool fired() const { return triggered; }

private:
    void watch();
    bool waitForEnd(int milliseconds);

    QByteArray path;
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    std::atomic<bool> triggered{false};
    std::thread thread;
};

#endif // FIFOWATCHDOG_H
