#ifndef RUNEND_H
#define RUNEND_H

#include "journal.h"

#include <QString>

struct PrintJob;

namespace journal {

// «00001–05000, 07001–08000», a few ranges at most, then «и другие».
QString numbersText(const QVector<Comb> &numbers, quint64 step, int fillWidth);

// The numbers that sheets `sheetsDone` sheets into the run put on paper,
// as ranges: «00001–05000», «00317–00319, 01567–01569 и другие».
QString printedNumbersText(const PrintJob &job, int sheetsDone);

// How a run ended, in one line for the user: «Готово: 1250 листов, номера
// 00001–05000, в файл «/home/…/print.pdf».» or «Печать прервана после листа
// 6626 из 9999: номера 00001–26504 напечатаны, остальные нет.»
// `destination` is «в файл «…»» or «на принтер «…»».
QString finishedText(const PrintJob &job, const QString &destination);
QString stoppedText(const PrintJob &job, int sheetsDone);

} // namespace journal

#endif // RUNEND_H
