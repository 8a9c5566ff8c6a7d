/*
 * Words the closing message of a run, finished or interrupted, by turning its count of sheets into
 * the combs of numbers they carry and those into a few zero-filled ranges.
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
    return numbering::combsText(numbers, step, fillWidth);
}

QString printedNumbersText(const PrintJob &job, int sheetsDone)
{
    return numbersText(printedBy(job, sheetsDone), job.production.step, job.fillWidth);
}

QString finishedText(const PrintJob &job, const QString &destination)
{
    const int sheets = printedSheetCount(job);
    // One arg call fills all three places in a single pass, so a «%1» inside the destination's
    // file name stays as it is.
    return tr("Готово: %1, номера %2, %3.")
        .arg(russianCount(quint64(sheets), QT_TRANSLATE_NOOP("Journal", "%1 лист"),
                          QT_TRANSLATE_NOOP("Journal", "%1 листа"),
                          QT_TRANSLATE_NOOP("Journal", "%1 листов"), context),
             printedNumbersText(job, sheets), destination);
}

QString stoppedText(const PrintJob &job, int sheetsDone)
{
    const int sheets = printedSheetCount(job);
    // No sheet means no numbers to name, so this case needs a text without ranges.
    if (sheetsDone <= 0)
        return tr("Печать прервана до конца первого листа: ничего не напечатано.");
    return tr("Печать прервана после листа %1 из %2: номера %3 напечатаны, остальные нет.")
        .arg(sheetsDone)
        .arg(sheets)
        .arg(printedNumbersText(job, sheetsDone));
}

} // namespace journal
