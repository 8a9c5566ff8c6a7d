#ifndef RUNSUMMARY_H
#define RUNSUMMARY_H

#include "printjob.h"

#include <QString>

// The numbers of the job as its name shows them: the first and the last
// number printed with their zero fill, the prefix before and the suffix after
// them ("Серия АА №00001–05000/2026"), one number alone where there is one.
QString printedRangeText(const PrintJob &job);

// One line on what the job prints, for the run settings: sheets, numbers,
// the stacks after cutting and the sets, e.g. "1250 листов · 5000 номеров:
// 00001–05000 · 4 стопки по 1250 листов".
QString runSummary(const PrintJob &job);

// The job's name in the print queue and the PDF's title: «Листомер: Билеты,
// 00001–05000», with the sheets of a reprint.
QString printJobName(const PrintJob &job);

#endif // RUNSUMMARY_H
