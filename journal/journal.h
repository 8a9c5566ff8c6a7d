#ifndef JOURNAL_H
#define JOURNAL_H

#include "numbering.h"
#include "printednumbers.h"
#include "printjob.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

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
    QString series;  // the series named for the job; empty: the profile's own
    int setPart = 0; // the part of a set the job printed, of setParts; 0: the whole set
    int setParts = 0;
    bool continuation = false; // the rest of an interrupted job with the same numbering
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
// A job under way: «печатается: процесс 4711, компьютер shop-pc».
QString printing(qint64 process, const QString &computer);
} // namespace outcome

// A run reserves its numbers before its first sheet with a line of the
// whole range of sheets as printed and the outcome «печатается»; the line of
// its end (any line with sheets printed and the same job, later in the
// file; one without sheets names the reservation, see closingOutcome)
// completes it, and the reservation then reads as nothing. A
// reservation left open reads as printed: «печатается» while its process
// runs, else «прервано», the sheets printed unknown.
Entry reservationFor(const PrintJob &job, PrintOutput output, const QString &destination,
                     const QDateTime &when = QDateTime::currentDateTime());
// The outcome of the end of a reserved run that printed no sheet, which
// names its reservation: «ошибка: … (печатается: процесс 4711, …)».
QString closingOutcome(const QString &outcome, const Entry &reservation);
// Whether the entry is a reservation still open, read as printed.
bool isOpenReservation(const Entry &entry);
// Drops the reservations their end completes and marks those whose process
// has gone as stopped.
void settleReservations(QVector<Entry> &entries);

// The line of `job` sent to `destination` with `sheetsDone` sheets completed
// (in the job's order of sheets) and that outcome, stamped `when`.
Entry entryFor(const PrintJob &job, PrintOutput output, const QString &destination, int sheetsDone,
               const QString &outcome, const QDateTime &when = QDateTime::currentDateTime());

// The numbers a run of `job` put on paper once `sheetsDone` sheets were
// completed, as its line records them.
QVector<Comb> printedBy(const PrintJob &job, int sheetsDone);

// The first and the last number of `combs` (numbers of a run from `start`,
// as printedNumbers gives them) in the order the run numbers them: the
// smallest and the largest, unless the run goes on past the largest number
// to 0.
quint64 firstInJobOrder(const QVector<Comb> &combs, quint64 start);
quint64 lastInJobOrder(const QVector<Comb> &combs, quint64 start);

// The header line and one line of the file, without the line end.
QByteArray headerLine();
QByteArray entryLine(const Entry &entry);

// The journal as a table: the titles of its columns, and a line's fields as
// the file holds them, one per column.
QStringList columnTitles();
QStringList entryFields(const Entry &entry);

// What a column holds for a spreadsheet: text (numbers to be kept digit for
// digit, with their zeros), a count, or the time of the job.
enum class CellKind
{
    Text,
    Count,
    Time
};
CellKind columnKind(int column);

// What a journal file holds, read as far as it can be read.
struct Contents
{
    QVector<Entry> entries;
    // Line numbers (from 1) that do not read whole as the header or a job's
    // line: a journal with any is damaged, and may hide numbers printed.
    QList<int> badLines;
    QString error; // why the file could not be read at all; empty if it could
};

// A missing file is an empty journal. Every byte is read: a BOM, CR LF or CR
// line ends, a re-save in UTF-16 or in the Windows Cyrillic code page are
// taken as they come; a line with a byte that does not decode, a NUL, a
// field too many or too few, a field that does not read or lies outside
// what the program writes, or first and last numbers other than its job's,
// is named in badLines and otherwise left alone.
Contents readFile(const QString &path);
Contents readBytes(const QByteArray &bytes);

// Appends the line of `entry` as a whole, under a lock that keeps other
// programs appending at the same time out, and has it on the disk before
// returning; a new file gets the header line first, and a file whose last
// line was cut short gets a line end before the new line. Returns why the
// line could not be written, empty when it was.
QString append(const QString &path, const Entry &entry);

// Reserves the numbers of a job: under the journal's lock, the file is read
// whole and `check` says whether the job may print against what it holds
// now (empty: it may); if it may, the line of `entry` is appended as
// append() does, before the lock is let go, so that no other run checks
// against the journal without it.
struct Reservation
{
    QString refusal; // what `check` said against the job
    QString failure; // why the line could not be written
};
Reservation reserve(const QString &path, const Entry &entry,
                    const std::function<QString(const Contents &)> &check);

// Why the journal at `path` must not be read or written: it is one of
// `programFiles` (the profile file, the output's file), however named
// (a symlink, a hard link), which a line of the journal would spoil. Empty
// when it is none of them.
QString sameFileRefusal(const QString &path, const QStringList &programFiles);

// Whether a line could be appended now: the file (created with its header
// line if it is not there) opens for appending. Returns why not, empty if it
// can.
QString writability(const QString &path);

} // namespace journal

#endif // JOURNAL_H
