#ifndef BATCHJOURNAL_H
#define BATCHJOURNAL_H

#include "batchoptions.h"
#include "journal.h"
#include "printjob.h"

#include <QString>
#include <QStringList>

#include <functional>

// The batch printer's side of the numbering journal (journal.csv beside the
// profile file): the checks before a job and the listing; the run itself
// writes the job's line.
namespace batchjournal {

QString journalPath(const BatchOptions &options);

// --continue: when the profile's last job was interrupted, the options
// become the rest of that job (its numbering and sheets, as recorded);
// otherwise the start number becomes the one after its last number. `said`
// tells which, for standard error. False, with the reason in `error`, when
// the journal records no job, or the options ask for another numbering
// than the job's.
bool takeNextNumber(BatchOptions &options, QString &error, QString &said);

// Why the job built for finishing an interrupted one would not number its
// sheets as that job did (the profile changed since); empty when it would.
QString finishRefusal(const BatchOptions &options, const PrintJob &job);

// Why the job must not print (the journal cannot be read, or the job
// repeats numbers the journal says were printed and --allow-repeat is not
// given); empty when it may. Whether the journal can be written is the
// run's to check, right before it opens the output. `notices` gets lines worth telling (bad lines
// of the journal).
QString refusal(const BatchOptions &options, const PrintJob &job, QStringList &notices);

// refusal()'s check of the repeats, made again by the run right before its
// first sheet against the journal as it is then.
std::function<QString(const journal::Contents &)> recheck(const BatchOptions &options,
                                                          const PrintJob &job);

// The lines of --journal, a header first, tab between the fields.
QStringList listing(const BatchOptions &options, QString &error);

// --journal --xlsx FILE: the same jobs written to the workbook. Returns why
// not, empty when it was written.
QString writeWorkbook(const BatchOptions &options);

} // namespace batchjournal

#endif // BATCHJOURNAL_H
