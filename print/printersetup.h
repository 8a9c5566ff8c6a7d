#ifndef PRINTERSETUP_H
#define PRINTERSETUP_H

#include "printjob.h"

class QPrinter;

// The job's output on the printer, as every front end sets it without the
// print dialog: orientation, full page (coordinates from the paper's corner),
// native or PDF output and the file name, then the fixed print resolution,
// and the job's name for the print queue and the PDF's title.
void setUpPrinterForJob(QPrinter &printer, const PrintJob &job);

#endif // PRINTERSETUP_H
