#ifndef BATCHJOB_H
#define BATCHJOB_H

#include "batchoptions.h"
#include "printjob.h"

#include <QString>

// The job of the profile the options name, with the options' start number,
// sheet count, order, production settings and output in place of the
// profile's, the outlines if asked for, and the profile's name for the job's
// name. Refuses what the dialog would refuse (an offset outside the object, a
// start number that does not convert), a profile that is not there, a
// profile file that is damaged, a profile whose font family is not installed
// or is a symbol font, an output that must not be written (not a file, the
// profile file itself) and a sheet range outside the job; `error` then holds
// one line. `notice`, when given, gets a line worth telling that is no
// refusal (a profile without an order); it stays empty otherwise.
//
// A sheet range prints those sheets of the whole job, numbered as there.
bool buildBatchJob(const BatchOptions &options, PrintJob &job, QString &error,
                   QString *notice = nullptr);

#endif // BATCHJOB_H
