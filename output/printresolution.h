#ifndef PRINTRESOLUTION_H
#define PRINTRESOLUTION_H

class QPrinter;

// Printer device units are the units of every printed coordinate (the
// coefficients are units per centimetre), so they must not follow the
// display: a screen-resolution printer would take the screen's logical dpi.
constexpr int printUnitsPerInch = 96;

// Call after anything that may re-create the print engine (setOutputFormat,
// the print dialog), as a new engine starts again at the screen's dpi.
void usePrintResolution(QPrinter &printer);

#endif // PRINTRESOLUTION_H
