/*
 * Keeps the number of the latest stop signal caught in one flag, which stopSignal() reads; 0 means
 * none so far. The handler only assigns a volatile sig_atomic_t, which is allowed at any moment a
 * signal may arrive.
 */
#include "stopsignal.h"

#include <csignal>

namespace {

volatile std::sig_atomic_t caught = 0;

extern "C" void noteStop(int signal)
{
    caught = signal;
}

#ifdef _WIN32
const int stopSignals[] = {SIGINT, SIGTERM};

void catchUnlessIgnored(int signal)
{
    // signal() reveals the old handling only by replacing it, so an ignored signal is set back.
    if (std::signal(signal, noteStop) == SIG_IGN)
        std::signal(signal, SIG_IGN);
}
#else
const int stopSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM};

void catchUnlessIgnored(int signal)
{
    struct sigaction inherited = {};
    if (sigaction(signal, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN)
        return;
    struct sigaction stop = {};
    stop.sa_handler = noteStop;
    stop.sa_flags = SA_RESTART; // a write under way goes on
    sigemptyset(&stop.sa_mask);
    sigaction(signal, &stop, nullptr);
}
#endif

} // namespace

void catchStopSignals()
{
    for (const int signal : stopSignals)
        catchUnlessIgnored(signal);
}

int stopSignal()
{
    return caught;
}
