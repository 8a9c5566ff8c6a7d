#include "stopsignal.h"

#include <csignal>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

volatile std::sig_atomic_t caught = 0;

extern "C" void noteStop(int signal)
{
    caught = signal;
}

#ifdef _WIN32
const int stopSignals[] = {SIGTERM};

void catchUnlessIgnored(int signal)
{
    if (std::signal(signal, noteStop) == SIG_IGN)
        std::signal(signal, SIG_IGN);
}

// Called on a thread of its own. Ctrl+C and Ctrl+Break stop the run as
// signals do (Windows passes no Ctrl+C on to a program started with it
// turned off). A closed console window ends the process as soon as this
// returns: it waits instead, and the process ends when the run has stopped
// and cleaned up, or when Windows' grace of a few seconds runs out. Logoff
// and shutdown never reach a program that loads user32.dll, as this one
// does through Qt.
BOOL WINAPI noteConsoleStop(DWORD event)
{
    switch (event) {
    case CTRL_C_EVENT:
        noteStop(SIGINT);
        return TRUE;
    case CTRL_BREAK_EVENT:
        noteStop(SIGBREAK);
        return TRUE;
    case CTRL_CLOSE_EVENT:
        noteStop(SIGTERM);
        Sleep(INFINITE);
        return TRUE;
    default:
        return FALSE;
    }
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
#ifdef _WIN32
    SetConsoleCtrlHandler(noteConsoleStop, TRUE);
#endif
}

int stopSignal()
{
    return caught;
}
