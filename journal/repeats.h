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

// The number after the last one, in the job's order, the journal says the
// profile's jobs printed; none when it records none. The profile's name
// matches as the profile file files it ("general" is "General").
std::optional<quint64> nextNumber(const QVector<Entry> &entries, const QString &profile);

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
