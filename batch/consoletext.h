#ifndef CONSOLETEXT_H
#define CONSOLETEXT_H

#include <QByteArray>
#include <QString>

#include <cstdio>

// Text for the terminal the batch printer writes to, in the encoding that
// terminal shows: the locale's on Unix, the console's code page on Windows
// (the OEM one, 866 on a Russian Windows, not the ANSI one of the locale).
QByteArray consoleBytes(const QString &text);

// Writes `text` to `stream` in that encoding and flushes it. A Windows
// console gets the text itself instead, so that it shows the signs its code
// page lacks; a pipe or a file still gets the code page's bytes.
void writeConsoleText(std::FILE *stream, const QString &text);

#endif // CONSOLETEXT_H
