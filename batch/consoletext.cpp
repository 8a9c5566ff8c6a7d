#include "consoletext.h"

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#endif

QByteArray consoleBytes(const QString &text)
{
#ifdef _WIN32
    // A program started from a console shares its code page; one whose output
    // goes to a file or a pipe with no console at all writes what a console
    // of this system would show.
    UINT codePage = GetConsoleOutputCP();
    if (codePage == 0)
        codePage = GetOEMCP();
    const auto *wide = reinterpret_cast<const wchar_t *>(text.utf16());
    const int size =
        WideCharToMultiByte(codePage, 0, wide, text.size(), nullptr, 0, nullptr, nullptr);
    QByteArray bytes(size, Qt::Uninitialized);
    WideCharToMultiByte(codePage, 0, wide, text.size(), bytes.data(), size, nullptr, nullptr);
    return bytes;
#else
    return text.toLocal8Bit();
#endif
}

#ifdef Q_OS_WIN
namespace {

// A console shows the text itself, whatever its code page, when it is given
// as UTF-16; the code page has no «, », — or ≤. Bytes that the stream still
// holds go first. False when `stream` is not a console (a pipe, a file).
bool writeToConsole(std::FILE *stream, const QString &text)
{
    const auto console = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    DWORD mode = 0;
    if (console == INVALID_HANDLE_VALUE || !GetConsoleMode(console, &mode))
        return false;
    std::fflush(stream);
    QString lines = text;
    lines.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    const auto *wide = reinterpret_cast<const wchar_t *>(lines.utf16());
    DWORD left = DWORD(lines.size());
    while (left > 0) {
        DWORD written = 0;
        if (!WriteConsoleW(console, wide, left, &written, nullptr) || written == 0)
            break;
        wide += written;
        left -= written;
    }
    return true;
}

} // namespace
#endif

void writeConsoleText(std::FILE *stream, const QString &text)
{
#ifdef Q_OS_WIN
    if (writeToConsole(stream, text))
        return;
#endif
    std::fputs(consoleBytes(text).constData(), stream);
    std::fflush(stream);
}
