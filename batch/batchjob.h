#ifndef BATCHJOB_H
#define BATCHJOB_H

#include "batchoptions.h"
#include "printjob.h"

#include <QString>

// The job of the profile the options name, with the options' start number,
// sheet count, order and output in place of the profile's, the outlines if
// asked for, and the profile's name for the job's name. Refuses what the
// dialog would refuse (an offset outside the object, a start number that does
// not convert), a profile that is not there, a profile file that is damaged,
// a profile whose font family is not installed or is a symbol font, an
// output that must not be written (not a file, the profile file itself) and
// a sheet range outside the job; `error` then holds one line.
//
// With a sheet range, `job` starts at the first number of the range's first
// sheet and keeps the whole job's grid (the order through the stack counts
// on its sheet count); `sheetsToPrint` is the number of sheets to print from
// there, the whole job's without a range.
bool buildBatchJob(const BatchOptions &options, PrintJob &job, int &sheetsToPrint, QString &error);

#endif // BATCHJOB_H
