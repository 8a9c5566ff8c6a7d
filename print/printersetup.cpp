/*
 * Applies a job's page, output and name settings to a printer, drawing nothing; the numbers matter
 * here only through the name printJobName builds from them.
 */
#include "printersetup.h"

#include "printresolution.h"

#include <QPrinter>

void setUpPrinterForJob(QPrinter &printer, const PrintJob &job)
{
    printer.setPageOrientation(job.orientation);
    printer.setFullPage(true);
    printer.setOutputFormat(job.output == PrintOutput::Native ? QPrinter::NativeFormat
                                                              : QPrinter::PdfFormat);
    printer.setOutputFileName(job.outputFile);
    usePrintResolution(printer);
    printer.setDocName(printJobName(job));
}
