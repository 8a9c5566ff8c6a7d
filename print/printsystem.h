#ifndef PRINTSYSTEM_H
#define PRINTSYSTEM_H

#include <QString>

// What the system's print service says about a printer, asked through its
// own interface: CUPS on Linux. Where the program has no such interface, it
// knows nothing against a printer and every answer is empty.
namespace printsystem {

// Asked before a job is drawn: why it must not be started on `printerName`,
// as one sentence for the user (the print service cannot be reached, there
// is no such printer, the printer is stopped or rejects jobs, with the
// printer's own message where it has one). Empty when nothing speaks against
// it. For an empty name, only whether the print service can be reached.
QString refusal(const QString &printerName);

// Watches the hand-over of a finished job to the print service, which the
// printer does when its painter ends:
//
//     printsystem::HandOver handOver(printer.printerName());
//     painter.end();
//     const QString cause = handOver.failure(); // empty: the service took the job
class HandOver
{
public:
    explicit HandOver(const QString &printerName);
    // Why the service did not take the job (it refused it, the printer is
    // gone, the service went away), in its own words; empty when it took it.
    QString failure() const;

private:
    QString printerName;
};

} // namespace printsystem

#endif // PRINTSYSTEM_H
