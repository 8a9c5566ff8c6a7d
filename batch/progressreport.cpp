/*
 * Decides once, at construction, whether the stream is a terminal; there every sheetDone()
 * overwrites the same line, so finish() must follow before other text is written.
 */
#include "progressreport.h"

#include "batchtext.h"
#include "consoletext.h"

#include <QByteArray>
#include <QString>

#ifdef _WIN32
#include <io.h>
#define isatty _isatty
#define fileno _fileno
#else
#include <unistd.h>
#endif

ProgressReport::ProgressReport(std::FILE *output) : stream(output), bar(isatty(fileno(output)))
{
}

void ProgressReport::sheetDone(int done, int sheets)
{
    QString line;
    if (bar) {
        const int width = 30;
        // The 64-bit product cannot overflow, and division rounds down: 2 of 7 sheets fill 8 of 30
        // places. `sheets` must not be 0.
        const int filled = int(qint64(done) * width / sheets);
        line =
            QStringLiteral("\r[%1%2] %3/%4")
                .arg(QString(filled, QLatin1Char('#')), QString(width - filled, QLatin1Char(' ')))
                .arg(done)
                .arg(sheets);
        barShown = true;
    } else {
        line = batchText("Лист %1 из %2\n").arg(done).arg(sheets);
    }
    writeConsoleText(stream, line);
}

void ProgressReport::finish()
{
    if (barShown)
        std::fputs("\n", stream);
    barShown = false;
}
