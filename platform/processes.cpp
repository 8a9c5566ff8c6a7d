/*
 * Probes a process by its id without disturbing it; a refusal for lack of rights counts as
 * running.
 */
#include "processes.h"

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <csignal>
#endif

bool processRunning(qint64 id)
{
    // To kill(), 0 and negative ids mean process groups, not one process.
    if (id <= 0)
        return false;
#ifdef Q_OS_WIN
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(id));
    if (!process)
        return GetLastError() == ERROR_ACCESS_DENIED;
    DWORD code = 0;
    const bool running = GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
    CloseHandle(process);
    return running;
#else
    return ::kill(pid_t(id), 0) == 0 || errno == EPERM;
#endif
}
