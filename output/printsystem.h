#ifndef PRINTSYSTEM_H
#define PRINTSYSTEM_H

#include <QList>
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
//     const QString wait = handOver.waiting();  // empty: nothing holds it back
class HandOver
{
public:
    explicit HandOver(const QString &printerName);
    // Why the service did not take the job (it refused it, the printer is
    // gone, the service went away), in its own words; empty when it took it.
    QString failure() const;
    // Asked after failure(), once the service took the job: why the job
    // waits in the queue instead of printing (the job is held, or the queue
    // is stopped), with its number and what the service gives as the
    // reason, as sentences for the user. Empty when nothing holds it back:
    // it prints, waits its turn, or has printed already.
    QString waiting() const;
    // Asked after failure(), once the service took the job: cancels it.
    // Says which job was cancelled, or why none could be; empty where the
    // program cannot ask the service (then the caller names the printer).
    QString cancel() const;

private:
    int handedOverJob() const;

    QString printerName;
    QList<int> unfinishedBefore; // the user's jobs on the queue before the hand-over
};

} // namespace printsystem

#endif // PRINTSYSTEM_H
