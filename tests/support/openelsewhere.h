#ifndef OPENELSEWHERE_H
#define OPENELSEWHERE_H

#include <QDir>
#include <QString>

#include <windows.h>

// A file held open as another program holds it: a PDF viewer or a text
// editor reads it and lets others read it too, but not write, rename or
// delete it (unless `share` says more). Windows checks share modes handle by
// handle, so a handle of the test stands for another program.
class OpenElsewhere
{
public:
    explicit OpenElsewhere(const QString &path, DWORD share = FILE_SHARE_READ)
        : handle(CreateFileW(
              reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(path).utf16()),
              GENERIC_READ, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr))
    {
    }
    ~OpenElsewhere() { close(); }
    OpenElsewhere(const OpenElsewhere &) = delete;
    OpenElsewhere &operator=(const OpenElsewhere &) = delete;

    bool isOpen() const { return handle != INVALID_HANDLE_VALUE; }
    void close()
    {
        if (isOpen())
            CloseHandle(handle);
        handle = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE handle;
};

// The read-only attribute, set or cleared as Explorer's properties do.
inline bool setReadOnly(const QString &path, bool readOnly)
{
    // Kept in a variable: the wide string must outlive the calls below.
    const QString nativePath = QDir::toNativeSeparators(path);
    const auto *name = reinterpret_cast<const wchar_t *>(nativePath.utf16());
    const DWORD attributes = GetFileAttributesW(name);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return false;
    return SetFileAttributesW(name, readOnly ? attributes | FILE_ATTRIBUTE_READONLY
                                             : attributes & ~DWORD(FILE_ATTRIBUTE_READONLY));
}

#endif // OPENELSEWHERE_H
