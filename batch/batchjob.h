#ifndef BATCHJOB_H
#define BATCHJOB_H

#include "batchoptions.h"
#include "printjob.h"

#include <QString>

// The job of the profile the options name, with the options' start number,
// sheet count, order and output in place of the profile's, the outlines if
// asked for, and the profile's name for the job's name. Refuses what the
// dialog would refuse (an offset outside the object, a start number that does
// not convert) and a profile that is not there; `error` then holds one line.
bool buildBatchJob(const BatchOptions &options, PrintJob &job, QString &error);

#endif // BATCHJOB_H
