#include "printsystem.h"

// Without an interface to the print service: nothing is known against a
// printer, and the printer's own engine reports what it can.
namespace printsystem {

QString refusal(const QString &)
{
    return QString();
}

HandOver::HandOver(const QString &printer) : printerName(printer)
{
}

QString HandOver::failure() const
{
    return QString();
}

QString HandOver::waiting() const
{
    return QString();
}

QString HandOver::cancel() const
{
    return QString();
}

} // namespace printsystem
