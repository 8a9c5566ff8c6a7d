#ifndef REPEATS_H
#define REPEATS_H

#include "journal.h"

#include <QString>
#include <QVector>

#include <optional>

struct PrintJob;

namespace journal {

// The numbers of a new job that one earlier job of the journal printed.
struct Repeat
{
    int entry = 0; // index in the journal's entries
    QVector<NumberRange> ranges;
    quint64 count = 0;
};

// Every earlier job that printed a number `job` is about to print, in the
// journal's order. A reprint (a job with a sheet range) is not compared with
// the jobs it reprints (those with the same numbering) on the sheets they
// printed: its other sheets are new numbers, checked as any job's.
QVector<Repeat> findRepeats(const QVector<Entry> &entries, const PrintJob &job);

// The numbers of all `repeats` as one list of ranges in increasing order,
// merged where they overlap or run on `step` apart.
QVector<NumberRange> repeatedNumbers(const QVector<Repeat> &repeats, quint64 step);

// Whether every range of `ranges` lies within one of `accepted`: the
// repeats found now are those a user already agreed to print again.
bool coveredBy(const QVector<NumberRange> &ranges, const QVector<NumberRange> &accepted);

// Sheets first to last of a job, from 1.
struct SheetRange
{
    int first = 0;
    int last = 0;
};

// The sheets of a reprint's range that the journal records as printed by
// jobs of its numbering, in increasing order; none for a job that is no
// reprint.
QVector<SheetRange> reprintedSheets(const QVector<Entry> &entries, const PrintJob &job);

// A reprint of more than a few sheets, more than 10 or more than a tenth
// of the job's sheets: asked about before it prints, as a repeat is.
bool isLargeReprint(const QVector<SheetRange> &reprinted, const PrintJob &job);

// «Листы 1–20 задания (20 листов из 100) уже печатались.»
QString reprintText(const QVector<SheetRange> &reprinted, const PrintJob &job);

// «Номера 000500–000700 (201 номер) уже печатались 14.12.2026 10:32 (профиль
// «Билеты», принтер «Production»).», a few ranges and a few jobs at most.
QString repeatText(const QVector<Entry> &entries, const QVector<Repeat> &repeats,
                   const PrintJob &job);

// Where the profile's numbering goes on after its last job.
struct NextStep
{
    Entry job; // the profile's last job (not a reprint or a continuation)
    // The job was interrupted: sheets firstSheet to lastSheet of it, which
    // neither it nor a continuation or reprint of it completed, are still to
    // print.
    bool finish = false;
    int firstSheet = 0;
    int lastSheet = 0;
    quint64 next = 0; // the job was completed: the number after its last
};

// What follows the profile's last job in the journal: finishing it, or
// the number after it; none when the journal records no job of the profile
// that printed a sheet.
std::optional<NextStep> nextStep(const QVector<Entry> &entries, const QString &profile);

// «Журнал «…» повреждён: строки 3, 7 не прочитаны.» of a journal that was
// not read whole, for a warning or a refusal: the numbers of those lines
// are not known, so the check may miss a repeat.
QString badLinesText(const QString &path, const QList<int> &badLines);

// A journal that cannot be read at all: «Журнал нумерации «…» не прочитан: …»,
// and before a job, that it cannot be checked and nothing prints.
QString unreadText(const QString &path, const QString &cause);
QString uncheckedText(const QString &path, const QString &cause);

} // namespace journal

#endif // REPEATS_H
