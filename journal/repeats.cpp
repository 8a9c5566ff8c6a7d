#include "repeats.h"

#include "journaltext.h"
#include "output.h"
#include "printjob.h"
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
    const int part = job.production.setPart;
    return entry.setPart == 0 || part == 0 || entry.setPart == part;
}

// Later lines that print sheets of `job`, numbered as it numbered them: its
// continuations and reprints.
bool goesOnWith(const Entry &later, const Entry &job)
{
    return later.profile == job.profile && later.firstDone > 0 &&
           (later.reprint || later.continuation) && numbering::sameNumbering(later.run, job.run);
}

// The first stretch of `sheets` not in `done` (in the order the job prints
// its sheets); none when every sheet is done.
std::optional<std::pair<int, int>> missingSheets(QVector<std::pair<int, int>> done, int sheets,
                                                 bool lastSheetFirst)
{
    std::sort(done.begin(), done.end());
    QVector<std::pair<int, int>> gaps;
    int next = 1; // the first sheet not yet known to be done
    for (const auto &[first, last] : done) {
        if (first > next)
            gaps.append({next, first - 1});
        next = std::max(next, last + 1);
    }
    if (next <= sheets)
        gaps.append({next, sheets});
    if (gaps.isEmpty())
        return std::nullopt;
    return lastSheetFirst ? gaps.last() : gaps.first();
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
    const bool reprint = job.firstSheet > 0 && !job.continuation;
    for (int i = 0; i < entries.size(); ++i) {
        const Entry &entry = entries[i];
        if (entry.firstDone == 0 || !sameSeries(entry, job) || !samePart(entry, job) ||
            (reprint && numbering::sameNumbering(entry.run, numberRun(job))))
            continue;
        const QVector<Comb> earlier = entry.printed();
        if (highestNumber(earlier) < low || lowestNumber(earlier) > high)
            continue;
        Repeat repeat;
        repeat.entry = i;
        repeat.ranges = repeatedRanges(numbers, earlier, job.production.step);
        for (const NumberRange &range : repeat.ranges)
            repeat.count += range.count;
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
    std::sort(all.begin(), all.end(),
              [](const NumberRange &a, const NumberRange &b) { return a.first < b.first; });
    QVector<NumberRange> merged;
    for (const NumberRange &range : all) {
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

QString repeatText(const QVector<Entry> &entries, const QVector<Repeat> &repeats,
                   const PrintJob &job)
{
    QStringList lines;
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
    for (int i = entries.size() - 1; i >= 0 && last < 0; --i)
        if (entries[i].profile == profile && !entries[i].reprint && !entries[i].continuation &&
            entries[i].firstDone > 0)
            last = i;
    if (last < 0)
        return std::nullopt;
    NextStep step;
    step.job = entries[last];
    quint64 highest = highestNumber(step.job.printed());
    QVector<std::pair<int, int>> done{{step.job.firstDone, step.job.lastDone}};
    for (int i = last + 1; i < entries.size(); ++i) {
        const Entry &later = entries[i];
        if (!goesOnWith(later, step.job))
            continue;
        // A reprint of sheets the job left (a finish by hand) did them too.
        highest = std::max(highest, highestNumber(later.printed()));
        done.append({later.firstDone, later.lastDone});
    }
    if (const auto missing =
            missingSheets(done, step.job.run.grid.sheets, step.job.reverseSheets)) {
        step.finish = true;
        std::tie(step.firstSheet, step.lastSheet) = *missing;
        return step;
    }
    // Every sheet of the job is done: the next job starts after its highest number.
    step.next = highest + step.job.run.step;
    return step;
}

QString badLinesText(const QString &path, const QList<int> &badLines)
{
    QStringList numbers;
    for (int i = 0; i < badLines.size() && i < 10; ++i)
        numbers << QString::number(badLines[i]);
    if (badLines.size() > 10)
        numbers << QStringLiteral("…");
    return tr("Журнал «%1» прочитан не полностью: строки %2 не разобраны; они оставлены как "
              "есть.")
        .arg(QDir::toNativeSeparators(path), numbers.join(QStringLiteral(", ")));
}

QString unreadText(const QString &path, const QString &cause)
{
    return tr("Журнал нумерации «%1» не прочитан: %2.").arg(QDir::toNativeSeparators(path), cause);
}

QString uncheckedText(const QString &path, const QString &cause)
{
    return tr("Журнал нумерации «%1» не прочитан: %2. Повтор номеров не проверить, поэтому "
              "ничего не напечатано.")
        .arg(QDir::toNativeSeparators(path), cause);
}

} // namespace journal
