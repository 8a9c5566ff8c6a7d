#ifndef BATCHPRINT_H
#define BATCHPRINT_H

#include "printjob.h"

#include <QString>

#include <functional>

struct BatchOutcome
{
    enum Kind
    {
        Done,    // every sheet printed
        Stopped, // stopped on request after a whole sheet; the sheets done form a complete job
        GivenUp, // stopped on request inside a sheet that would not end soon: nothing written,
                 // nothing sent to the printer
        Refused, // nothing printed, nothing written: no such printer, an output that cannot be
                 // written
        Failed,  // the job went wrong on the way; an existing file was left as it was
    };
    Kind kind = Done;
    int sheetsDone = 0;
    QString error; // one line, for Refused and Failed
    // Done or Stopped on a printer: why the print service holds back the job
    // it took (held, or the queue stopped); empty when nothing does.
    QString waiting;
};

struct BatchHooks
{
    std::function<void(int done, int sheets)> sheetDone;
    // Asked after every sheet but the last, and every few hundred objects
    // inside a sheet: a sheet under way is finished unless that takes long.
    std::function<bool()> stopRequested;
};

// Prints the sheets of `job` (its sheet range, each as often as its sets ask), on the printer
// `printerName` (native output) or into job.outputFile (PDF output, written
// to a temporary file beside it that replaces it only when the job is
// complete). The printer is set up as the dialog sets it up when it prints
// without the print dialog.
BatchOutcome printBatchJob(const PrintJob &job, const QString &printerName,
                           const BatchHooks &hooks);

#endif // BATCHPRINT_H
