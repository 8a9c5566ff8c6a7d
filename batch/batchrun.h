#ifndef BATCHRUN_H
#define BATCHRUN_H

#include <QString>
#include <QStringList>

#include <functional>

// Where the batch printer writes: its results to standard output, its notes,
// progress and errors to standard error; a test catches the text instead.
struct BatchConsole
{
    std::function<void(const QString &text)> out;
    std::function<void(const QString &text)> err;
    // A progress bar redrawn in place on a terminal, one line per sheet
    // anywhere else.
    bool errorIsTerminal = false;

    // The process's own streams, in the encoding of the terminal.
    static BatchConsole standard();
};

// One run of the batch printer on `arguments` (the program's name first),
// as the command line gives them: parses them, builds the job, checks it
// against the journal, prints it and records it. `beforePrinting` is called
// once everything is checked, right before the first sheet (the program
// starts catching its stop signals there: until then a signal ends it at
// once). Returns the exit code: 0 done, 1 failed, 2 refused, 128 plus the
// signal's number when a stop signal ended it.
int runBatch(const QStringList &arguments, const BatchConsole &console,
             const std::function<void()> &beforePrinting = {});

#endif // BATCHRUN_H
