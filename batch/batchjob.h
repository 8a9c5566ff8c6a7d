#ifndef BATCHJOB_H
#define BATCHJOB_H

#include "batchoptions.h"
#include "printjob.h"

#include <QString>

// The job of the profile the options name, with the options' start number,
// sheet count, order and output in place of the profile's. Refuses what the
// dialog would refuse (an offset outside the object, a start number that does
// not convert), a profile that is not there and a profile whose font family
// is not installed or is a symbol font; `error` then holds one line.
bool buildBatchJob(const BatchOptions &options, PrintJob &job, QString &error);

#endif // BATCHJOB_H
