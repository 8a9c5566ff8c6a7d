#ifndef JOURNALXLSX_H
#define JOURNALXLSX_H

#include "journal.h"

#include <QString>
#include <QVector>

namespace journal {

// Writes `entries` to `path` as an .xlsx workbook, one row per job under a
// row of the column titles: the numbers as text, digit for digit with their
// zeros (a spreadsheet would drop the zeros and round 20 digits), counts as
// numbers, the time of the job as a date. Returns why the file could not be
// written, empty when it was.
QString writeXlsx(const QString &path, const QVector<Entry> &entries);

} // namespace journal

#endif // JOURNALXLSX_H
