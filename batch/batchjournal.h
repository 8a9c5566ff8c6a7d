#ifndef BATCHJOURNAL_H
#define BATCHJOURNAL_H

#include "batchoptions.h"
#include "batchprint.h"
#include "journal.h"
#include "printjob.h"

#include <QString>
#include <QStringList>

// The batch printer's side of the numbering journal (journal.csv beside the
// profile file): the checks before a job, its line after it, the listing.
namespace batchjournal {

QString journalPath(const BatchOptions &options);

// --continue: the options' start number becomes the one after the last
// number the journal records for the profile. False, with the reason in
// `error`, when it records none.
bool takeNextNumber(BatchOptions &options, QString &error);

// Why the job must not print (the journal cannot be written, or the job
// repeats numbers the journal says were printed and --allow-repeat is not
// given); empty when it may. `notices` gets lines worth telling (bad lines
// of the journal).
QString refusal(const BatchOptions &options, const PrintJob &job, QStringList &notices);

// Appends the job's line, however the run ended: the sheets that reached
// paper or the file, and the outcome. Returns why it could not, empty when
// it was written.
QString record(const BatchOptions &options, const PrintJob &job, const BatchOutcome &outcome);

// The lines of --journal, a header first, tab between the fields.
QStringList listing(const BatchOptions &options, QString &error);

} // namespace batchjournal

#endif // BATCHJOURNAL_H
