#ifndef PROGRESSREPORT_H
#define PROGRESSREPORT_H

#include <cstdio>

// Progress of a run on a stream (stderr): a bar redrawn in place when the
// stream is a terminal, otherwise one line per sheet, for logs and scripts.
class ProgressReport
{
public:
    explicit ProgressReport(std::FILE *stream);
    void sheetDone(int done, int sheets);
    void finish(); // ends the bar's line

private:
    std::FILE *stream;
    bool bar;
    bool barShown = false;
};

#endif // PROGRESSREPORT_H
