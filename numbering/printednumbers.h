#ifndef PRINTEDNUMBERS_H
#define PRINTEDNUMBERS_H

#include "numbering.h"

#include <QString>
#include <QVector>
#include <QtGlobal>

// The set of numbers a job puts on paper, kept compactly: a sheet range of
// any order is a handful of arithmetic runs ("combs"), however many sheets
// it has, so that a job is compared with a long journal of jobs quickly.
namespace numbering {

// first, first + stride, …, count numbers in all, none past 18446744073709551615.
struct Comb
{
    quint64 first = 0;
    quint64 stride = 1;
    quint64 count = 0;

    quint64 last() const { return first + stride * (count - 1); }
};

// The numbers on sheets `firstSheet` to `lastSheet` (from 1) of `run`, as
// combs that do not share a number; a run that wraps past the largest number
// is split where it wraps.
QVector<Comb> printedNumbers(const Run &run, int firstSheet, int lastSheet);

// The numbers in both combs, as one comb (count 0: none).
Comb commonNumbers(const Comb &a, const Comb &b);

// The smallest and the largest number of `combs`, which must not be empty.
quint64 lowestNumber(const QVector<Comb> &combs);
quint64 highestNumber(const QVector<Comb> &combs);

// A range of numbers shown to the user: first to last of the new job, with
// how many of its numbers lie there.
struct NumberRange
{
    quint64 first = 0;
    quint64 last = 0;
    quint64 count = 0;
};

inline bool operator==(const NumberRange &a, const NumberRange &b)
{
    return a.first == b.first && a.last == b.last && a.count == b.count;
}

// The numbers of `job` (combs of one job, as printedNumbers gives them) that
// `earlier` printed too, as ranges in increasing order, merged where the
// job's numbers run on from one range into the next (`step` apart).
QVector<NumberRange> repeatedRanges(const QVector<Comb> &job, const QVector<Comb> &earlier,
                                    quint64 step);

// The first `howMany` ranges of `numbers` (combs that do not share a
// number) in increasing order, merged where they run on `step` apart; the
// work grows with the combs and the numbers of the ranges returned, not
// with the numbers of all of them.
QVector<NumberRange> lowestRanges(const QVector<Comb> &numbers, quint64 step, int howMany);

// rangesText of the numbers' ranges: their first few and «и другие».
QString combsText(const QVector<Comb> &numbers, quint64 step, int fillWidth);

// The numbers as one message shows them: «00001–05000», one number alone
// where the range holds one; a list of ranges shows the first few, then
// «и другие»: «00317–00319, 01567–01569, 02817–02819 и другие». Every
// message that names ranges of numbers names them so.
QString rangeText(const NumberRange &range, int fillWidth);
QString rangesText(const QVector<NumberRange> &ranges, int fillWidth);

} // namespace numbering

#endif // PRINTEDNUMBERS_H
