/*
 * Describes a print job in Russian: the range of its numbers, a one-line summary and a job name.
 * The summary and the name both take their range from printedRangeText, so they agree on it.
 * Counts followed by a noun go through counted, which picks the word form that fits, and parts
 * such as lifts, sets or a series appear only when the job's settings call for them.
 */
#include "runsummary.h"

#include "printednumbers.h"
#include "russiancount.h"

#include <QCoreApplication>
#include <QStringList>

namespace {

// Must stay equal to the literal in the QT_TRANSLATE_NOOP marks below: the texts are extracted
// under that context and looked up under this one.
const char context[] = "RunSummary";

// The forms of one word after a count: one, few, many.
struct Forms
{
    const char *one;
    const char *few;
    const char *many;
};

QString counted(quint64 count, const Forms &forms)
{
    return russianCount(count, forms.one, forms.few, forms.many, context);
}

const Forms sheetWords = {QT_TRANSLATE_NOOP("RunSummary", "%1 лист"),
                          QT_TRANSLATE_NOOP("RunSummary", "%1 листа"),
                          QT_TRANSLATE_NOOP("RunSummary", "%1 листов")};

const Forms numberWords = {QT_TRANSLATE_NOOP("RunSummary", "%1 номер"),
                           QT_TRANSLATE_NOOP("RunSummary", "%1 номера"),
                           QT_TRANSLATE_NOOP("RunSummary", "%1 номеров")};

const Forms stackWords = {QT_TRANSLATE_NOOP("RunSummary", "%1 стопка"),
                          QT_TRANSLATE_NOOP("RunSummary", "%1 стопки"),
                          QT_TRANSLATE_NOOP("RunSummary", "%1 стопок")};

const Forms liftWords = {QT_TRANSLATE_NOOP("RunSummary", "%1 подъём"),
                         QT_TRANSLATE_NOOP("RunSummary", "%1 подъёма"),
                         QT_TRANSLATE_NOOP("RunSummary", "%1 подъёмов")};

const Forms pageWords = {QT_TRANSLATE_NOOP("RunSummary", "%1 страница"),
                         QT_TRANSLATE_NOOP("RunSummary", "%1 страницы"),
                         QT_TRANSLATE_NOOP("RunSummary", "%1 страниц")};

// The forms for one and many are spelled alike here, but the table still needs all three.
const Forms timeWords = {QT_TRANSLATE_NOOP("RunSummary", "%1 раз"),
                         QT_TRANSLATE_NOOP("RunSummary", "%1 раза"),
                         QT_TRANSLATE_NOOP("RunSummary", "%1 раз")};

QString tr(const char *text)
{
    return QCoreApplication::translate(context, text);
}

// "по 1250 листов": the sheets of each stack, in the form after "по".
QString perStack(int sheetCount)
{
    // After "по" the form for one changes, "по 1 листу", so sheetWords with its "1 лист" cannot
    // serve here.
    return tr("по %1").arg(
        counted(quint64(sheetCount), {QT_TRANSLATE_NOOP("RunSummary", "%1 листу"),
                                      QT_TRANSLATE_NOOP("RunSummary", "%1 листа"),
                                      QT_TRANSLATE_NOOP("RunSummary", "%1 листов")}));
}

// What the guillotine makes of the job: one stack per cell and lift.
QString stackText(const PrintJob &job)
{
    // Widened before multiplying, so a large grid cannot overflow int.
    const quint64 cells = quint64(job.grid.across) * quint64(job.grid.down);
    const int sheetCount = job.grid.sheets;
    // A lift as large as the job or larger is no division at all, so it counts as 0, like an unset
    // one.
    const int lift = job.production.stackSheets > 0 && job.production.stackSheets < sheetCount
                         ? job.production.stackSheets
                         : 0;
    if (lift == 0)
        return counted(cells, stackWords) + QLatin1Char(' ') + perStack(sheetCount);
    // Rounds up so that a partial lift counts: 1250 sheets in lifts of 500 make (1250 + 499) / 500
    // = 3 lifts, the last of 1250 - 2 * 500 = 250 sheets.
    const int liftCount = (sheetCount + lift - 1) / lift;
    const int lastLift = sheetCount - (liftCount - 1) * lift;
    QString text = counted(quint64(liftCount), liftWords) + QLatin1Char(' ') + perStack(lift);
    // Sheets that divide evenly, such as 1000 by 500, leave a full last lift and need no remark.
    if (lastLift != lift)
        text +=
            QLatin1Char(' ') + tr("(последний — %1)").arg(counted(quint64(lastLift), sheetWords));
    return text + QStringLiteral(", ") + tr("в каждом %1").arg(counted(cells, stackWords));
}

// The numbers on the sheets of a reprint, which in an order through the
// stack lie in several ranges.
QString reprintRangeText(const PrintJob &job)
{
    const QVector<numbering::Comb> numbers =
        numbering::printedNumbers(numberRun(job), firstPrintedSheet(job), lastPrintedSheet(job));
    // The prefix and suffix go once around the whole list, not around each range in it.
    return job.production.prefix +
           numbering::combsText(numbers, job.production.step, job.fillWidth) +
           job.production.suffix;
}

} // namespace

QString printedRangeText(const PrintJob &job)
{
    // Only firstSheet decides this; a job with lastSheet alone set takes the plain range below.
    if (job.firstSheet > 0)
        return reprintRangeText(job);
    // One sheet with one object holds a single number, which then stands for both ends of the
    // range.
    const bool oneNumber =
        printedSheetCount(job) == 1 && job.grid.across == 1 && job.grid.down == 1;
    const quint64 first = firstPrintedNumber(job);
    return job.production.prefix +
           numbering::rangeText({first, oneNumber ? first : lastPrintedNumber(job), 0},
                                job.fillWidth) +
           job.production.suffix;
}

QString runSummary(const PrintJob &job)
{
    QStringList parts;
    parts << counted(quint64(printedSheetCount(job)), sheetWords);
    parts << counted(numbering::numberCount(job.grid), numberWords) + QStringLiteral(": ") +
                 printedRangeText(job);
    // Stacks are described only for orders that take lifts.
    if (numbering::definition(job.order).takesLifts)
        parts << stackText(job);
    // With 10 printed sheets and 3 copies this reads "каждый лист 3 раза подряд, всего 30
    // страниц".
    if (job.production.sheetCopies > 1)
        parts << tr("каждый лист %1 подряд, всего %2")
                     .arg(counted(quint64(job.production.sheetCopies), timeWords),
                          counted(quint64(pageCount(job)), pageWords));
    if (job.production.descending)
        parts << tr("по убыванию");
    // Part 0 stands for every part, so it is not mentioned.
    if (job.production.setPart > 0)
        parts << tr("часть комплекта %1 из %2")
                     .arg(job.production.setPart)
                     .arg(job.production.setParts);
    if (!job.production.series.isEmpty())
        parts << tr("серия «%1»").arg(job.production.series);
    return parts.join(QStringLiteral(" · "));
}

QString printJobName(const PrintJob &job)
{
    QString range = printedRangeText(job);
    // A reprint names its sheets too.
    if (job.firstSheet > 0) {
        const int first = firstPrintedSheet(job);
        const int last = lastPrintedSheet(job);
        // A single sheet takes the singular wording rather than a range with equal ends.
        range +=
            first == last
                ? QCoreApplication::translate("PrintJob", ", лист %1").arg(first)
                : QCoreApplication::translate("PrintJob", ", листы %1–%2").arg(first).arg(last);
    }
    if (job.production.descending)
        range += QCoreApplication::translate("PrintJob", ", по убыванию");
    // Without a profile name a separate text is used, so no stray comma is left before the range.
    if (job.profileName.isEmpty())
        return QCoreApplication::translate("PrintJob", "Листомер: %1").arg(range);
    // Both values go into one arg() call: chained calls would take a "%2" inside the profile name
    // for a placeholder.
    return QCoreApplication::translate("PrintJob", "Листомер: %1, %2").arg(job.profileName, range);
}
