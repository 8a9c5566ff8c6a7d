// consolectrlc PID: presses Ctrl+C in the console of process PID, as its user
// would. It leaves its own console for that one, which every process on it
// shares, and ignores the Ctrl+C itself. Exit code 0 once it is sent.

#include <windows.h>

#include <cstdlib>

int main(int argc, char *argv[])
{
    if (argc != 2)
        return 2;
    const DWORD process = std::strtoul(argv[1], nullptr, 10);
    FreeConsole();
    if (!AttachConsole(process))
        return 3;
    SetConsoleCtrlHandler(nullptr, TRUE);
    return GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0) ? 0 : 4;
}
