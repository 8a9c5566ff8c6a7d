/*
 * Turns each finished sheet into either a bar redrawn over itself or a line of its own, and
 * remembers whether a bar still needs its line ended.
 */
#include "progressreport.h"

#include "batchtext.h"

#include <utility>

ProgressReport::ProgressReport(std::function<void(const QString &)> writer, bool onTerminal)
    : write(std::move(writer)), bar(onTerminal)
{
}

void ProgressReport::sheetDone(int done, int sheets)
{
    QString line;
    if (bar) {
        const int width = 30;
        // Multiplied in 64 bits so that large counts do not overflow, then rounded down: 7 of 20
        // sheets fill 10 of the 30 places. `sheets` must not be 0.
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
    write(line);
}

void ProgressReport::finish()
{
    // Writes nothing if no bar was drawn, or on a second call.
    if (barShown)
        write(QStringLiteral("\n"));
    barShown = false;
}
