#ifndef PROGRESSREPORT_H
#define PROGRESSREPORT_H

#include <QString>

#include <functional>

// Progress of a run on standard error: a bar redrawn in place on a terminal,
// otherwise one line per sheet, for logs and scripts.
class ProgressReport
{
public:
    ProgressReport(std::function<void(const QString &)> write, bool onTerminal);
    void sheetDone(int done, int sheets);
    void finish(); // ends the bar's line

private:
    std::function<void(const QString &)> write;
    bool bar;
    bool barShown = false;
};

#endif // PROGRESSREPORT_H
