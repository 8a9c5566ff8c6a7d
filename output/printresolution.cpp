/*
 * Sets the printer to 96 units per inch, so 48 units print as half an inch.
 */
#include "printresolution.h"

#include <QPrinter>

void usePrintResolution(QPrinter &printer)
{
    printer.setResolution(printUnitsPerInch);
}
