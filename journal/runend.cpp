/*
 * Words the end of a run for the user, with the numbers it put on paper. Both closing messages get
 * those numbers from printedNumbersText, which turns a count of completed sheets into a journal
 * entry and passes the entry's numbers to numbersText for listing.
 */
#include "runend.h"

#include "journal.h"
#include "journaltext.h"
#include "printjob.h"
#include "russiancount.h"

#include <QStringList>

namespace journal {

QString numbersText(const QVector<Comb> &numbers, quint64 step, int fillWidth)
{
    // A set of numbers compared with itself: its ranges, merged.
    const QVector<NumberRange> ranges = repeatedRanges(numbers, numbers, step);
    QStringList shown;
    for (int i = 0; i < ranges.size() && i < shownRanges; ++i) {
        QString text = numbering::numberText(ranges[i].first, fillWidth);
        if (ranges[i].last != ranges[i].first)
            text += QChar(0x2013) + numbering::numberText(ranges[i].last, fillWidth);
        shown << text;
    }
    QString text = shown.join(QStringLiteral(", "));
    if (ranges.size() > shownRanges)
        text += tr(" и другие");
    return text;
}

QString printedNumbersText(const PrintJob &job, int sheetsDone)
{
    // The entry is built just to ask it for its numbers, so destination and outcome stay empty;
    // the message thus names the same numbers the journal works out for that many sheets.
    const Entry entry = entryFor(job, false, QString(), sheetsDone, QString());
    return numbersText(entry.printed(), job.numberStep, job.fillWidth);
}

QString finishedText(const PrintJob &job, const QString &destination)
{
    const int sheets = printedSheetCount(job);
    // One arg call fills all three places at once, so a destination with "%1" in its path stays as
    // it is.
    return tr("Готово: %1, номера %2, %3.")
        .arg(russianCount(quint64(sheets), QT_TRANSLATE_NOOP("Journal", "%1 лист"),
                          QT_TRANSLATE_NOOP("Journal", "%1 листа"),
                          QT_TRANSLATE_NOOP("Journal", "%1 листов"), context),
             printedNumbersText(job, sheets), destination);
}

QString stoppedText(const PrintJob &job, int sheetsDone)
{
    const int sheets = printedSheetCount(job);
    if (sheetsDone <= 0)
        return tr("Печать прервана до конца первого листа: ничего не напечатано.");
    return tr("Печать прервана после листа %1 из %2: номера %3 напечатаны, остальные нет.")
        .arg(sheetsDone)
        .arg(sheets)
        .arg(printedNumbersText(job, sheetsDone));
}

} // namespace journal
