#ifndef FIFOWATCHDOG_H
#define FIFOWATCHDOG_H

#include <QByteArray>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

// Frees whoever hangs on a FIFO, so that a test fails instead of hanging.
// If the watchdog is still alive after `seconds`, it opens the FIFO from the
// other end again and again (a blocked open returns, a blocked read sees the
// end of the data, a blocked write gets its data taken) and remembers that
// it had to.
class FifoWatchdog
{
public:
    explicit FifoWatchdog(const QString &fifo, int seconds = 10);
    ~FifoWatchdog();
    FifoWatchdog(const FifoWatchdog &) = delete;
    FifoWatchdog &operator=(const FifoWatchdog &) = delete;

    bool fired() const { return triggered; }

private:
    void watch();
    bool waitForEnd(int milliseconds);

    QByteArray path;
    int seconds;
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    std::atomic<bool> triggered{false};
    std::thread thread;
};

#endif // FIFOWATCHDOG_H
