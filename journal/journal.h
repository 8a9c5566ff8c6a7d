#ifndef JOURNAL_H
#define JOURNAL_H

#include "numbering.h"
#include "printednumbers.h"
#include "printjob.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVector>

// The numbering journal: one line for every job the dialog or the batch
// printer ran, however it ended, in a CSV file a spreadsheet opens (UTF-8,
// `;` between fields, a header line first). The program only ever appends
// whole lines to it; it never rewrites, reorders or shortens it.
namespace journal {

using numbering::Comb;
using numbering::commonNumbers;
using numbering::highestNumber;
using numbering::lowestNumber;
using numbering::NumberRange;
using numbering::printedNumbers;
using numbering::repeatedRanges;

// journal.csv in the folder of the profile file.
QString fileBeside(const QString &profilesFile);

// One job as its line records it.
struct Entry
{
    QString when;    // ISO 8601, local time with its offset
    QString profile; // empty: no profile
    PrintOutput output = PrintOutput::Pdf;
    QString destination; // the printer's name, or the PDF file's full path
    numbering::Run run;  // the numbering of the whole job
    int fillWidth = 0;   // 0: no zero fill
    QString prefix;
    QString suffix;
    int sheetCopies = 1;
    bool reverseSheets = false;
    bool reprint = false;
    int firstDone = 0; // the sheets of the job that were completed, from 1; 0: none
    int lastDone = 0;
    QString outcome; // «готово», «прервано», «ошибка: …»
    // Printed after every number; the numbers of the line are without it.
    checkdigit::Method checkDigit = checkdigit::Method::None;

    // What the job put on paper.
    QVector<Comb> printed() const;
    QDateTime time() const;
};

namespace outcome {
QString done();
QString stopped();
QString failed(const QString &cause);
} // namespace outcome

// The line of `job` sent to `destination` with `sheetsDone` sheets completed
// (in the job's order of sheets) and that outcome, stamped `when`.
Entry entryFor(const PrintJob &job, PrintOutput output, const QString &destination, int sheetsDone,
               const QString &outcome, const QDateTime &when = QDateTime::currentDateTime());

// The numbers a run of `job` put on paper once `sheetsDone` sheets were
// completed, as its line records them.
QVector<Comb> printedBy(const PrintJob &job, int sheetsDone);

// The header line and one line of the file, without the line end.
QByteArray headerLine();
QByteArray entryLine(const Entry &entry);

// What a journal file holds, read as far as it can be read.
struct Contents
{
    QVector<Entry> entries;
    QList<int> badLines; // line numbers (from 1) that are not a job's line
    QString error;       // why the file could not be read at all; empty if it could
};

// A missing file is an empty journal. A BOM, CR LF line ends, a last line
// cut short and lines edited by hand are taken as they come: what is not a
// job's line is named in badLines and otherwise left alone.
Contents readFile(const QString &path);
Contents readBytes(const QByteArray &bytes);

// Appends the line of `entry` as a whole, under a lock that keeps other
// programs appending at the same time out, and has it on the disk before
// returning; a new file gets the header line first, and a file whose last
// line was cut short gets a line end before the new line. Returns why the
// line could not be written, empty when it was.
QString append(const QString &path, const Entry &entry);

// Whether a line could be appended now: the file (created with its header
// line if it is not there) opens for appending. Returns why not, empty if it
// can.
QString writability(const QString &path);

} // namespace journal

#endif // JOURNAL_H
