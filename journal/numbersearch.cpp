/*
 * Finds the sheets that carry a given number: an entry is first tested as a whole, and its sheets
 * are walked one by one just when that test passes.
 */
#include "numbersearch.h"

namespace journal {

namespace {

// With first 5, stride 10 and last 25, the number 15 is held and 17 is not.
bool holds(const QVector<Comb> &combs, quint64 number)
{
    for (const Comb &comb : combs)
        if (comb.count > 0 && number >= comb.first && number <= comb.last() &&
            (number - comb.first) % comb.stride == 0)
            return true;
    return false;
}

} // namespace

QVector<Finding> findNumber(const QVector<Entry> &entries, quint64 number)
{
    QVector<Finding> found;
    for (int i = 0; i < entries.size(); ++i) {
        const Entry &entry = entries[i];
        if (entry.firstDone < 1 || !holds(entry.printed(), number))
            continue;
        // Sheet by sheet only in the job that holds it.
        for (int sheet = entry.firstDone; sheet <= entry.lastDone; ++sheet)
            if (holds(printedNumbers(entry.run, sheet, sheet), number)) {
                found.append({i, sheet});
                // One finding per job: its lowest sheet with the number.
                break;
            }
    }
    return found;
}

} // namespace journal
