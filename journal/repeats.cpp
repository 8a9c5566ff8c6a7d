/*
 * Compares a job about to be printed with the journal's entries, words the warnings that follow
 * from it, and works out where a profile's numbering goes on. Two comparisons work side by side:
 * one matches entries by their numbering and yields sheets printed before, the other matches them
 * by series and yields repeated numbers. The second uses the first, so that a deliberate reprint
 * is not reported as a repeat of its own job. The functions keep no state between calls; results
 * that point to an entry do so by its index in the list that was searched.
 */
#include "repeats.h"

#include "journaltext.h"
#include "output.h"
#include "printjob.h"
#include "profilefile.h"
#include "russiancount.h"

#include <QDir>
#include <QStringList>

#include <algorithm>
#include <tuple>

namespace journal {

namespace {

// How many jobs a warning names; the rest is counted.
constexpr int shownJobs = 3;

QString whereText(const Entry &entry)
{
    // An entry without a profile gives the place alone, with no empty quotes before it.
    QStringList parts;
    if (!entry.profile.isEmpty())
        parts << tr("профиль «%1»").arg(entry.profile);
    parts << placeText(entry.output, entry.destination);
    return parts.join(QStringLiteral(", "));
}

QString oneRepeatText(const Entry &entry, const Repeat &repeat, int fillWidth)
{
    const QString listed = numbering::rangesText(repeat.ranges, fillWidth);
    const QString when = entry.time().toString(QStringLiteral("dd.MM.yyyy HH:mm"));
    if (repeat.count == 1)
        return tr("Номер %1 уже печатался %2 (%3).").arg(listed, when, whereText(entry));
    const QString count = russianCount(repeat.count, QT_TRANSLATE_NOOP("Journal", "%1 номер"),
                                       QT_TRANSLATE_NOOP("Journal", "%1 номера"),
                                       QT_TRANSLATE_NOOP("Journal", "%1 номеров"), context);
    return tr("Номера %1 (%2) уже печатались %3 (%4).").arg(listed, count, when, whereText(entry));
}

// A number's identity is its series and its value: the series named for
// the job, or else the profile with the text printed around the number.
bool sameSeries(const Entry &entry, const PrintJob &job)
{
    // One named side is enough to decide by series alone: a job with a series does not match an
    // entry without one, even when profile, prefix and suffix agree.
    const QString &series = job.production.series;
    if (!entry.series.isEmpty() || !series.isEmpty())
        return entry.series == series;
    return entry.profile == job.profileName && entry.prefix == job.production.prefix &&
           entry.suffix == job.production.suffix;
}

// The parts of a set printed as runs of their own carry the same numbers;
// the whole set holds every part.
bool samePart(const Entry &entry, const PrintJob &job)
{
    // Zero stands for the whole set. Part 2 matches an entry of part 2 or of the whole set, but
    // not one of part 3.
    const int part = job.production.setPart;
    return entry.setPart == 0 || part == 0 || entry.setPart == part;
}

// Later lines that print sheets of `job`, numbered as it numbered them: its
// continuations and reprints.
bool goesOnWith(const Entry &later, const Entry &job)
{
    // Lines with no sheet done are left out, as they add nothing to what the job has printed.
    return later.profile == job.profile && later.firstDone > 0 &&
           (later.reprint || later.continuation) && numbering::sameNumbering(later.run, job.run);
}

// The first stretch of `sheets` not in `done` (in the order the job prints
// its sheets); none when every sheet is done.
std::optional<std::pair<int, int>> missingSheets(QVector<std::pair<int, int>> done, int sheets,
                                                 bool lastSheetFirst)
{
    // Sorted by first sheet, the stretches can be walked once. With 10 sheets and 1–3 and 6–8
    // done, the gaps are 4–5 and 9–10: the first is returned, or 9–10 when the last sheet is
    // printed first.
    std::sort(done.begin(), done.end());
    QVector<std::pair<int, int>> gaps;
    int next = 1; // the first sheet not yet known to be done
    for (const auto &[first, last] : done) {
        if (first > next)
            gaps.append({next, first - 1});
        // The maximum matters where one stretch lies inside another: after 1–8, a reprint of 2–3
        // must not pull the next sheet back from 9 to 4.
        next = std::max(next, last + 1);
    }
    if (next <= sheets)
        gaps.append({next, sheets});
    if (gaps.isEmpty())
        return std::nullopt;
    return lastSheetFirst ? gaps.last() : gaps.first();
}

} // namespace

QVector<SheetRange> reprintedSheets(const QVector<Entry> &entries, const PrintJob &job)
{
    QVector<SheetRange> printed;
    // A job with no first sheet set is not printing a part of an earlier job, so there is nothing
    // to compare.
    if (job.firstSheet <= 0)
        return printed;
    const numbering::Run run = numberRun(job);
    const int first = firstPrintedSheet(job);
    const int last = lastPrintedSheet(job);
    for (const Entry &entry : entries) {
        if (entry.firstDone == 0 || !numbering::sameNumbering(entry.run, run))
            continue;
        // The overlap of both ranges: sheets 5–12 of the job against 1–8 done give 5–8. Against
        // 20–30 the first would be 20 and the last 12, and the entry is passed over.
        const SheetRange common{std::max(first, entry.firstDone), std::min(last, entry.lastDone)};
        if (common.first <= common.last)
            printed.append(common);
    }
    std::sort(printed.begin(), printed.end(),
              [](const SheetRange &a, const SheetRange &b) { return a.first < b.first; });
    QVector<SheetRange> merged;
    for (const SheetRange &range : printed) {
        // Adjoining ranges are joined too: 5–8 and 9–10 become 5–10. The result is sorted and free
        // of overlaps, which both the sheet count and the search for sheets outside it rely on.
        if (!merged.isEmpty() && range.first <= merged.last().last + 1)
            merged.last().last = std::max(merged.last().last, range.last);
        else
            merged.append(range);
    }
    return merged;
}

namespace {

int sheetCount(const QVector<SheetRange> &ranges)
{
    // Both ends count, so 5–8 is four sheets. Overlapping ranges would be counted twice; the
    // caller passes merged ones.
    int count = 0;
    for (const SheetRange &range : ranges)
        count += range.last - range.first + 1;
    return count;
}

// The numbers on the sheets of the job's range that are not in `taken`.
QVector<Comb> numbersOutside(const PrintJob &job, const QVector<SheetRange> &taken)
{
    QVector<Comb> numbers;
    const numbering::Run run = numberRun(job);
    // Walks the gaps between the taken ranges, which must be sorted, disjoint and within the job's
    // range. For a job of sheets 1–10 with 3–5 taken, it adds the numbers of 1–2 and then of 6–10.
    int next = firstPrintedSheet(job);
    const auto add = [&](int first, int last) {
        // Empty when a taken range starts right at the next sheet or reaches the job's last one.
        if (first <= last)
            numbers += printedNumbers(run, first, last);
    };
    for (const SheetRange &range : taken) {
        add(next, range.first - 1);
        next = range.last + 1;
    }
    add(next, lastPrintedSheet(job));
    return numbers;
}

} // namespace

QVector<Repeat> findRepeats(const QVector<Entry> &entries, const PrintJob &job)
{
    QVector<Repeat> repeats;
    const QVector<Comb> numbers =
        printedNumbers(numberRun(job), firstPrintedSheet(job), lastPrintedSheet(job));
    if (numbers.isEmpty())
        return repeats;
    const quint64 low = lowestNumber(numbers);
    const quint64 high = highestNumber(numbers);
    // A continuation also has a first sheet, but it is meant to print sheets not yet done, so its
    // numbers are all checked.
    const bool reprint = job.firstSheet > 0 && !job.continuation;
    // A reprint's sheets that its job never printed.
    const QVector<Comb> newNumbers =
        reprint ? numbersOutside(job, reprintedSheets(entries, job)) : numbers;
    for (int i = 0; i < entries.size(); ++i) {
        const Entry &entry = entries[i];
        if (entry.firstDone == 0 || !sameSeries(entry, job) || !samePart(entry, job))
            continue;
        // Entries with the job's own numbering are held against the new sheets alone. If sheets
        // 1–10 are reprinted and 1–8 were done, just the numbers of 9–10 count as repeats there.
        // Other jobs of the series are checked against all the numbers.
        const QVector<Comb> &checked =
            reprint && numbering::sameNumbering(entry.run, numberRun(job)) ? newNumbers : numbers;
        if (checked.isEmpty())
            continue;
        const QVector<Comb> earlier = entry.printed();
        // A quick way past entries that lie wholly below or above the job. The bounds come from
        // all its numbers, so they are also wide enough for the smaller set of new ones.
        if (highestNumber(earlier) < low || lowestNumber(earlier) > high)
            continue;
        Repeat repeat;
        repeat.entry = i;
        repeat.ranges = repeatedRanges(checked, earlier, job.production.step);
        for (const NumberRange &range : repeat.ranges)
            repeat.count += range.count;
        // Bounds may overlap without a common number, as with odd and even ones; such an entry is
        // not a repeat.
        if (repeat.count > 0)
            repeats.append(repeat);
    }
    return repeats;
}

QVector<NumberRange> repeatedNumbers(const QVector<Repeat> &repeats, quint64 step)
{
    QVector<NumberRange> all;
    for (const Repeat &repeat : repeats)
        all += repeat.ranges;
    // Sorting by first number lets each range be compared with the last merged one alone.
    std::sort(all.begin(), all.end(),
              [](const NumberRange &a, const NumberRange &b) { return a.first < b.first; });
    QVector<NumberRange> merged;
    for (const NumberRange &range : all) {
        // The first test also guards the subtraction, which is unsigned and would wrap if the
        // range began below the last number. With step 10, 100–150 and 160–200 join into 100–200.
        if (!merged.isEmpty() &&
            (range.first <= merged.last().last || range.first - merged.last().last <= step)) {
            merged.last().last = std::max(merged.last().last, range.last);
            merged.last().count += range.count; // an upper bound where they overlap
        } else {
            merged.append(range);
        }
    }
    return merged;
}

bool coveredBy(const QVector<NumberRange> &ranges, const QVector<NumberRange> &accepted)
{
    // Each range must fit inside a single accepted one: 1–10 is not covered by 1–5 and 6–10 given
    // apart. No ranges at all count as covered.
    for (const NumberRange &range : ranges) {
        const auto within =
            std::find_if(accepted.begin(), accepted.end(), [&](const NumberRange &a) {
                return a.first <= range.first && range.last <= a.last;
            });
        if (within == accepted.end())
            return false;
    }
    return true;
}

bool isLargeReprint(const QVector<SheetRange> &reprinted, const PrintJob &job)
{
    const int count = sheetCount(reprinted);
    // More than ten sheets, or more than a tenth of the job: 5 sheets are large in a job of 40 (50
    // > 40) but not in one of 50. Multiplying avoids the rounding of an integer division.
    return count > 10 || count * 10 > job.grid.sheets;
}

QString reprintText(const QVector<SheetRange> &reprinted, const PrintJob &job)
{
    QStringList ranges;
    for (const SheetRange &range : reprinted)
        ranges << (range.first == range.last
                       ? QString::number(range.first)
                       : QStringLiteral("%1–%2").arg(range.first).arg(range.last));
    const QString count =
        russianCount(quint64(sheetCount(reprinted)), QT_TRANSLATE_NOOP("Journal", "%1 лист"),
                     QT_TRANSLATE_NOOP("Journal", "%1 листа"),
                     QT_TRANSLATE_NOOP("Journal", "%1 листов"), context);
    // A single sheet has a sentence of its own, since the Russian wording changes with the number.
    if (reprinted.size() == 1 && reprinted.first().first == reprinted.first().last)
        return tr("Лист %1 задания (из %2) уже печатался: это перепечатка.")
            .arg(reprinted.first().first)
            .arg(job.grid.sheets);
    return tr("Листы %1 задания (%2 из %3) уже печатались: это перепечатка.")
        .arg(ranges.join(QStringLiteral(", ")), count)
        .arg(job.grid.sheets);
}

QString repeatText(const QVector<Entry> &entries, const QVector<Repeat> &repeats,
                   const PrintJob &job)
{
    QStringList lines;
    // The indexes lead back into `entries`, so it must be the same list the repeats were found in.
    for (int i = 0; i < repeats.size() && i < shownJobs; ++i)
        lines << oneRepeatText(entries[repeats[i].entry], repeats[i], job.fillWidth);
    if (repeats.size() > shownJobs)
        lines << russianCount(quint64(repeats.size() - shownJobs),
                              QT_TRANSLATE_NOOP("Journal", "Они же печатались ещё в %1 задании."),
                              QT_TRANSLATE_NOOP("Journal", "Они же печатались ещё в %1 заданиях."),
                              QT_TRANSLATE_NOOP("Journal", "Они же печатались ещё в %1 заданиях."),
                              context);
    return lines.join(QLatin1Char('\n'));
}

std::optional<NextStep> nextStep(const QVector<Entry> &entries, const QString &profile)
{
    // The profile's last job, and the lines that go on with it.
    int last = -1;
    const auto isProfile = [&](const Entry &entry) {
        return profilefile::sameSection(entry.profile, profile);
    };
    // Searched from the end, past reprints and continuations, which belong to an earlier job, and
    // past jobs with no sheet done.
    for (int i = entries.size() - 1; i >= 0 && last < 0; --i)
        if (isProfile(entries[i]) && !entries[i].reprint && !entries[i].continuation &&
            entries[i].firstDone > 0)
            last = i;
    if (last < 0)
        return std::nullopt;
    NextStep step;
    step.job = entries[last];
    const quint64 start = step.job.run.start;
    // Counted from the job's start, so that a job past the largest number
    // goes on after its last number, not after its largest.
    quint64 furthest = lastInJobOrder(step.job.printed(), start) - start;
    QVector<std::pair<int, int>> done{{step.job.firstDone, step.job.lastDone}};
    for (int i = last + 1; i < entries.size(); ++i) {
        const Entry &later = entries[i];
        if (!goesOnWith(later, step.job))
            continue;
        // A reprint of sheets the job left (a finish by hand) did them too.
        furthest = std::max(furthest, lastInJobOrder(later.printed(), start) - start);
        done.append({later.firstDone, later.lastDone});
    }
    // Missing sheets come before new numbers: the step then offers the stretch to finish, and
    // `next` is not set.
    if (const auto missing =
            missingSheets(done, step.job.run.grid.sheets, step.job.reverseSheets)) {
        step.finish = true;
        std::tie(step.firstSheet, step.lastSheet) = *missing;
        // With start 100, numbers up to 199 and step 1, the distance is 99 and the next job starts
        // at 200.
        return step;
    }
    // Every sheet of the job is done: the next job starts after its last number.
    step.next = start + furthest + step.job.run.step;
    return step;
}

QString badLinesText(const QString &path, const QList<int> &badLines)
{
    QStringList numbers;
    // At most ten line numbers are named; an ellipsis stands for the rest, so a badly damaged
    // journal still gives a short message.
    for (int i = 0; i < badLines.size() && i < 10; ++i)
        numbers << QString::number(badLines[i]);
    if (badLines.size() > 10)
        numbers << QStringLiteral("…");
    if (badLines.size() == 1)
        return tr("Журнал «%1» повреждён: строка %2 не прочитана, и номера, которые в ней "
                  "записаны, не проверить; строка оставлена как есть.")
            .arg(QDir::toNativeSeparators(path), numbers.first());
    return tr("Журнал «%1» повреждён: строки %2 не прочитаны, и номера, которые в них "
              "записаны, не проверить; строки оставлены как есть.")
        .arg(QDir::toNativeSeparators(path), numbers.join(QStringLiteral(", ")));
}

QString unreadText(const QString &path, const QString &cause)
{
    return tr("Журнал нумерации «%1» не прочитан: %2.").arg(QDir::toNativeSeparators(path), cause);
}

QString uncheckedText(const QString &path, const QString &cause)
{
    // Unlike the plain message about an unread journal, this one also says that nothing was
    // printed, so it fits just where the job was stopped.
    return tr("Журнал нумерации «%1» не прочитан: %2. Повтор номеров не проверить, поэтому "
              "ничего не напечатано.")
        .arg(QDir::toNativeSeparators(path), cause);
}

} // namespace journal
