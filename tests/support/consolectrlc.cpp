// consolectrlc PID [break]: presses Ctrl+C (or Ctrl+Break) in the console of
// process PID, as its user would. It leaves its own console for that one,
// which every process on it shares, and ignores the keys itself. Exit code 0
// once they are sent.

#include <windows.h>

#include <cstdlib>
#include <cstring>

namespace {

BOOL WINAPI ignore(DWORD)
{
    return TRUE;
}

} // namespace

int main(int argc, char *argv[])
{
    const bool ctrlBreak = argc == 3 && std::strcmp(argv[2], "break") == 0;
    if (argc != 2 && !ctrlBreak)
        return 2;
    const DWORD process = std::strtoul(argv[1], nullptr, 10);
    FreeConsole();
    if (!AttachConsole(process))
        return 3;
    SetConsoleCtrlHandler(nullptr, TRUE);
    SetConsoleCtrlHandler(ignore, TRUE);
    return GenerateConsoleCtrlEvent(ctrlBreak ? CTRL_BREAK_EVENT : CTRL_C_EVENT, 0) ? 0 : 4;
}
