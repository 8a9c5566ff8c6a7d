#ifndef PRINTERSETUP_H
#define PRINTERSETUP_H

#include "printjob.h"

class QPrinter;

// The job's output on the printer, as every front end sets it without the
// print dialog: orientation, full page (coordinates from the paper's corner),
// native or PDF output and the file name, then the fixed print resolution,
// and the job's name for the print queue and the PDF's title.
void setUpPrinterForJob(QPrinter &printer, const PrintJob &job);

// The area the printer can print on, in the sheet's units from the paper's
// corner (full-page mode).
QRect printableArea(const QPrinter &printer);

// Takes the pages the print dialog chose on `printer` as the sheets of the
// job to print (a reprint: "с 317 по 319" prints sheets 317 to 319, numbered
// as in the whole job), from the range "с … по …" or from the field of pages
// («317-319», one range), which is then taken out of the print service's
// options. Returns why the choice cannot be printed as asked (a range outside
// the job, several ranges, a selection, odd or even pages only), empty when
// it can.
QString takeChosenSheets(QPrinter &printer, PrintJob &job);

#endif // PRINTERSETUP_H
