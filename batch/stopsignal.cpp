/*
 * The handler only stores the latest signal's number, which the run polls through stopSignal().
 */
#include "stopsignal.h"

#include <csignal>

namespace {

volatile std::sig_atomic_t caught = 0;

extern "C" void noteStop(int signal)
{
    caught = signal;
}

} // namespace

void catchStopSignals()
{
    std::signal(SIGINT, noteStop);
    std::signal(SIGTERM, noteStop);
}

int stopSignal()
{
    return caught;
}
