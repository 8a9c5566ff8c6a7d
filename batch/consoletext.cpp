#include "consoletext.h"

#ifdef _WIN32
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

void writeConsoleText(std::FILE *stream, const QString &text)
{
    std::fputs(consoleBytes(text).constData(), stream);
    std::fflush(stream);
}
