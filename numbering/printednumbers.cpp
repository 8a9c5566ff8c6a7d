#include "printednumbers.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>
#include <limits>
#include <vector>

namespace numbering {

namespace {

__extension__ typedef unsigned __int128 Wide;
__extension__ typedef __int128 SignedWide;

constexpr quint64 largest = std::numeric_limits<quint64>::max();

// The most times a comb's numbers may wrap past the largest number before
// the comb is taken as every number.
constexpr Wide largestWraps = 64;

// The most combs one block of sheets is held as: 4 million, about 100 MB.
constexpr Wide largestCombs = Wide(1) << 22;

// How many ranges a message names before «и другие».
constexpr int shownRanges = 3;

// One loop of a block of sheets, in steps of the run from its first number.
struct Dimension
{
    quint64 stride = 0;
    quint64 extent = 1;
};

// A loop nest whose innermost loops are merged where they run on into each
// other: sheets of a whole stack in order 0 are one loop, not three.
QVector<Dimension> fusedDimensions(QVector<Dimension> dimensions)
{
    dimensions.erase(std::remove_if(dimensions.begin(), dimensions.end(),
                                    [](const Dimension &d) { return d.extent <= 1; }),
                     dimensions.end());
    std::sort(dimensions.begin(), dimensions.end(),
              [](const Dimension &a, const Dimension &b) { return a.stride < b.stride; });
    if (dimensions.isEmpty())
        return {Dimension{1, 1}};
    QVector<Dimension> fused{dimensions.first()};
    for (int i = 1; i < dimensions.size(); ++i) {
        Dimension &inner = fused.first();
        if (fused.size() == 1 && dimensions[i].stride == inner.stride * inner.extent)
            inner.extent *= dimensions[i].extent;
        else
            fused.append(dimensions[i]);
    }
    // The longest loop innermost: one comb for each of its runs, so that two
    // sheets of a stack through 9999 × 9999 cells are 2 × 9999 combs, not one
    // of two numbers for every cell.
    std::swap(fused.first(), *std::max_element(fused.begin(), fused.end(),
                                               [](const Dimension &a, const Dimension &b) {
                                                   return a.extent < b.extent;
                                               }));
    return fused;
}

// Every number from 0 to the largest: what a block too large to hold as
// combs is taken as (only lines edited by hand, or jobs of billions of
// objects a sheet, hold one), so that every later check errs on the safe
// side and stays bounded.
void appendEveryNumber(QVector<Comb> &combs)
{
    combs.append({0, 1, largest});
    combs.append({largest, 1, 1});
}

// Appends first, first + stride, … (count numbers, taken modulo 2^64) as
// combs that do not wrap.
void appendWrapped(QVector<Comb> &combs, quint64 first, quint64 stride, quint64 count)
{
    if (count == 1)
        stride = 1;
    // A stride near the largest number wraps at every other number.
    if (Wide(stride) * Wide(count - 1) / (Wide(largest) + 1) > largestWraps) {
        appendEveryNumber(combs);
        return;
    }
    while (count > 0) {
        const Wide beforeWrap = Wide((largest - first) / stride) + 1;
        const quint64 taken = quint64(std::min(Wide(count), beforeWrap));
        combs.append({first, stride, taken});
        count -= taken;
        first += stride * taken;
    }
}

// The numbers of one block of sheets numbered as a run of their own (a
// whole job, or one lift), `base` steps after the run's start.
void appendBlock(QVector<Comb> &combs, const Run &run, const Grid &block, quint64 base,
                 int firstSheet, int lastSheet)
{
    const Strides strides = definition(run.order).strides(block);
    const QVector<Dimension> loops =
        fusedDimensions({{strides.sheet, quint64(lastSheet - firstSheet + 1)},
                         {strides.row, quint64(block.down)},
                         {strides.column, quint64(block.across)}});
    const Dimension inner = loops.first();
    Wide outerRuns = 1;
    for (int i = 1; i < loops.size(); ++i)
        outerRuns *= loops[i].extent;
    if (outerRuns > largestCombs) {
        appendEveryNumber(combs);
        return;
    }
    base += strides.sheet * quint64(firstSheet - 1);
    // The outer loops, counted like the digits of a number.
    QVector<quint64> at(loops.size(), 0);
    for (;;) {
        quint64 offset = base;
        for (int i = 1; i < loops.size(); ++i)
            offset += at[i] * loops[i].stride;
        appendWrapped(combs, run.start + run.step * offset, run.step * inner.stride, inner.extent);
        int digit = 1;
        while (digit < loops.size() && ++at[digit] == loops[digit].extent)
            at[digit++] = 0;
        if (digit == loops.size())
            return;
    }
}

quint64 greatestCommonDivisor(quint64 a, quint64 b)
{
    while (b != 0)
        a = std::exchange(b, a % b);
    return a;
}

// x with (a · x) mod m = 1, for a and m without a common divisor.
SignedWide inverseModulo(SignedWide a, SignedWide m)
{
    SignedWide oldR = a % m, r = m, oldS = 1, s = 0;
    while (r != 0) {
        const SignedWide quotient = oldR / r;
        oldR = std::exchange(r, oldR - quotient * r);
        oldS = std::exchange(s, oldS - quotient * s);
    }
    return ((oldS % m) + m) % m;
}

// Where a number of the job lies in its comb: which comb and its index there.
struct IndexRun
{
    quint64 first = 0; // index in the comb
    quint64 stride = 1;
    quint64 count = 0;
};

// Indices of a comb, as ranges [first, end) in increasing order, merged.
QVector<std::pair<quint64, quint64>> mergedIndexRanges(QVector<IndexRun> runs,
                                                       QVector<IndexRun> &sparse)
{
    QVector<std::pair<quint64, quint64>> ranges;
    for (const IndexRun &run : runs) {
        if (run.stride == 1) {
            ranges.append({run.first, run.first + run.count});
        } else if (run.count <= 4096) {
            for (quint64 i = 0; i < run.count; ++i)
                ranges.append({run.first + i * run.stride, run.first + i * run.stride + 1});
        } else {
            sparse.append(run); // every few numbers over a long stretch: shown as it is
        }
    }
    std::sort(ranges.begin(), ranges.end());
    QVector<std::pair<quint64, quint64>> merged;
    for (const auto &range : ranges) {
        if (!merged.isEmpty() && range.first <= merged.last().second)
            merged.last().second = std::max(merged.last().second, range.second);
        else
            merged.append(range);
    }
    return merged;
}

// The numbers of a descending run: those of the ascending run on the same
// sheets, each mirrored; a comb mirrored runs the other way, and may wrap.
QVector<Comb> mirroredNumbers(const Run &run, const QVector<Comb> &ascending)
{
    QVector<Comb> combs;
    for (const Comb &comb : ascending)
        appendWrapped(combs, mirrored(run, comb.last()), comb.stride, comb.count);
    return combs;
}

} // namespace

QVector<Comb> printedNumbers(const Run &run, int firstSheet, int lastSheet)
{
    QVector<Comb> combs;
    if (firstSheet < 1 || lastSheet < firstSheet)
        return combs;
    if (run.descending) {
        Run ascending = run;
        ascending.descending = false;
        return mirroredNumbers(run, printedNumbers(ascending, firstSheet, lastSheet));
    }
    const int lift = run.liftSheets;
    const bool inLifts = definition(run.order).takesLifts && lift > 0 && lift < run.grid.sheets;
    if (!inLifts) {
        appendBlock(combs, run, run.grid, 0, firstSheet, lastSheet);
        return combs;
    }
    if (Wide(lastSheet - firstSheet) / Wide(lift) + 2 > largestCombs) {
        appendEveryNumber(combs);
        return combs;
    }
    const quint64 cells = quint64(run.grid.across) * quint64(run.grid.down);
    // From the lift that holds the first sheet to the one that holds the last.
    for (qint64 liftFirst = qint64(firstSheet - 1) / lift * lift + 1; liftFirst <= lastSheet;
         liftFirst += lift) {
        const int first = int(liftFirst);
        const int liftLast = int(std::min<qint64>(run.grid.sheets, liftFirst + lift - 1));
        Grid block = run.grid;
        block.sheets = liftLast - first + 1;
        const quint64 base = quint64(first - 1) * cells;
        appendBlock(combs, run, block, base, std::max(firstSheet, first) - first + 1,
                    std::min(lastSheet, liftLast) - first + 1);
    }
    return combs;
}

Comb commonNumbers(const Comb &a, const Comb &b)
{
    if (a.count == 0 || b.count == 0)
        return {};
    const quint64 low = std::max(a.first, b.first);
    const quint64 high = std::min(a.last(), b.last());
    if (low > high)
        return {};
    const quint64 strideA = a.count == 1 ? 1 : a.stride;
    const quint64 strideB = b.count == 1 ? 1 : b.stride;
    const quint64 divisor = greatestCommonDivisor(strideA, strideB);
    const quint64 apart = a.first > b.first ? a.first - b.first : b.first - a.first;
    if (apart % divisor != 0)
        return {};
    // x = a.first + strideA · t with strideA · t ≡ b.first − a.first (mod strideB).
    const SignedWide modulus = SignedWide(strideB / divisor);
    SignedWide t = 0;
    if (modulus > 1) {
        const SignedWide difference =
            (SignedWide(b.first) - SignedWide(a.first)) / SignedWide(divisor);
        t = ((difference % modulus) + modulus) % modulus;
        t = t * inverseModulo(SignedWide(strideA / divisor) % modulus, modulus) % modulus;
    }
    const Wide together = Wide(strideA / divisor) * Wide(strideB);
    Wide x = Wide(a.first) + Wide(strideA) * Wide(t);
    if (x < low)
        x += (Wide(low) - x + together - 1) / together * together;
    if (x > high)
        return {};
    // A single number when the common stride reaches past the largest number.
    const quint64 count = quint64((Wide(high) - x) / together + 1);
    return {quint64(x), count == 1 ? 1 : quint64(together), count};
}

quint64 lowestNumber(const QVector<Comb> &combs)
{
    quint64 lowest = largest;
    for (const Comb &comb : combs)
        lowest = std::min(lowest, comb.first);
    return lowest;
}

quint64 highestNumber(const QVector<Comb> &combs)
{
    quint64 highest = 0;
    for (const Comb &comb : combs)
        highest = std::max(highest, comb.last());
    return highest;
}

QVector<NumberRange> repeatedRanges(const QVector<Comb> &job, const QVector<Comb> &earlier,
                                    quint64 step)
{
    QVector<NumberRange> ranges;
    for (const Comb &comb : job) {
        QVector<IndexRun> runs;
        for (const Comb &other : earlier) {
            const Comb common = commonNumbers(comb, other);
            if (common.count == 0)
                continue;
            const quint64 stride = common.count == 1 ? 1 : common.stride / comb.stride;
            runs.append({(common.first - comb.first) / comb.stride, stride, common.count});
        }
        QVector<IndexRun> sparse;
        // Neighbours in a comb are neighbours in the job only where the comb
        // runs at the job's step; elsewhere each number stands alone.
        const bool runsOn = comb.stride == step || comb.count == 1;
        for (const auto &[begin, end] : mergedIndexRanges(runs, sparse)) {
            if (runsOn || end - begin > 4096) {
                ranges.append({comb.first + comb.stride * begin,
                               comb.first + comb.stride * (end - 1), end - begin});
                continue;
            }
            for (quint64 i = begin; i < end; ++i)
                ranges.append({comb.first + comb.stride * i, comb.first + comb.stride * i, 1});
        }
        for (const IndexRun &run : sparse)
            ranges.append({comb.first + comb.stride * run.first,
                           comb.first + comb.stride * (run.first + run.stride * (run.count - 1)),
                           run.count});
    }
    std::sort(ranges.begin(), ranges.end(),
              [](const NumberRange &a, const NumberRange &b) { return a.first < b.first; });
    QVector<NumberRange> merged;
    for (const NumberRange &range : ranges) {
        if (!merged.isEmpty() && Wide(range.first) <= Wide(merged.last().last) + step) {
            merged.last().last = std::max(merged.last().last, range.last);
            merged.last().count += range.count;
        } else {
            merged.append(range);
        }
    }
    return merged;
}

QVector<NumberRange> lowestRanges(const QVector<Comb> &numbers, quint64 step, int howMany)
{
    // The combs' next numbers, the lowest on top: taken one at a time where a
    // comb's numbers lie more than a step apart, the rest of the comb at once
    // where they do not.
    struct Next
    {
        quint64 number;
        int comb;
        quint64 index;
    };
    const auto later = [](const Next &a, const Next &b) { return a.number > b.number; };
    std::vector<Next> heap;
    heap.reserve(size_t(numbers.size()));
    for (int i = 0; i < numbers.size(); ++i)
        if (numbers[i].count > 0)
            heap.push_back({numbers[i].first, i, 0});
    std::make_heap(heap.begin(), heap.end(), later);
    QVector<NumberRange> ranges;
    while (!heap.empty()) {
        std::pop_heap(heap.begin(), heap.end(), later);
        Next next = heap.back();
        heap.pop_back();
        const Comb &comb = numbers[next.comb];
        // Numbers at most a step apart merge into one range.
        const bool runsOn = comb.stride <= step || comb.count - next.index == 1;
        const quint64 taken = runsOn ? comb.count - next.index : 1;
        const NumberRange piece{next.number, next.number + comb.stride * (taken - 1), taken};
        if (!ranges.isEmpty() && Wide(piece.first) <= Wide(ranges.last().last) + step) {
            ranges.last().last = std::max(ranges.last().last, piece.last);
            ranges.last().count += piece.count;
        } else if (ranges.size() == howMany) {
            break;
        } else {
            ranges.append(piece);
        }
        next.index += taken;
        if (next.index < comb.count) {
            next.number = comb.first + comb.stride * next.index;
            heap.push_back(next);
            std::push_heap(heap.begin(), heap.end(), later);
        }
    }
    return ranges;
}

QString combsText(const QVector<Comb> &numbers, quint64 step, int fillWidth)
{
    // One range past those shown tells whether there are others.
    return rangesText(lowestRanges(numbers, step, shownRanges + 1), fillWidth);
}

QString rangeText(const NumberRange &range, int fillWidth)
{
    const QString first = numberText(range.first, fillWidth);
    if (range.first == range.last)
        return first;
    return first + QChar(0x2013) + numberText(range.last, fillWidth);
}

QString rangesText(const QVector<NumberRange> &ranges, int fillWidth)
{
    QStringList texts;
    for (int i = 0; i < ranges.size() && i < shownRanges; ++i)
        texts << rangeText(ranges[i], fillWidth);
    QString text = texts.join(QStringLiteral(", "));
    if (ranges.size() > shownRanges)
        text += QCoreApplication::translate("Numbering", " и другие");
    return text;
}

} // namespace numbering
