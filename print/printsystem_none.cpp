#include "printsystem.h"

// Without an interface to the print service: nothing is known against a
// printer, and the printer's own engine reports what it can.
namespace printsystem {

QString refusal(const QString &)
{
    return QString();
}

HandOver::HandOver(const QString &printerName) : printerName(printerName) {}

QString HandOver::failure() const
{
    return QString();
}

} // namespace printsystem
