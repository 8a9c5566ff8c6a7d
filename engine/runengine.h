#ifndef RUNENGINE_H
#define RUNENGINE_H

#include "journal.h"
#include "output.h"
#include "printjob.h"

#include <QString>

#include <functional>

class QPainter;
class QPrinter;

// The print run of both front ends: the dialog and the batch printer each
// build the job, check it against the journal, and hand it to run::print
// with an output and their hooks; the run opens the output, paints the
// sheets, finishes the output and records the job in the journal.
namespace run {

enum class Ending
{
    Done,    // every sheet printed
    Stopped, // stopped on request after a whole sheet; the sheets done form a complete job
    GivenUp, // stopped on request inside a sheet that would not end soon: nothing written,
             // nothing sent to the printer
    Refused, // nothing printed, nothing written: an output that takes no job, a sheet too big,
             // a journal that cannot be written
    Failed,  // the job went wrong on the way; an existing file was left as it was
};

struct Outcome
{
    Ending ending = Ending::Done;
    // Sheets of the job whose every page reached the output, in the job's
    // order of sheets.
    int sheetsDone = 0;
    QString error; // Refused and Failed: what went wrong, one line for the user
    // Done or Stopped: why the output holds back the job it took (a held
    // job, a stopped queue); empty when nothing does.
    QString waiting;
    // Why the job's line is not in the journal; empty when it is, or when
    // no line was due.
    QString unrecorded;
};

struct Hooks
{
    // The output is open and the first sheet comes next.
    std::function<void(int sheets)> started;
    std::function<void(int done, int sheets)> sheetDone;
    // Asked after every whole sheet but the last (every page of a set); a
    // run that owns its printer also asks it inside a sheet and gives the
    // sheet up when the stop is not answered soon.
    std::function<bool()> stopRequested;
};

// The journal the run is recorded in. Right before the first sheet the run
// checks the job again against the journal under its lock and reserves its
// numbers there with a line of its own; at the end its line completes the
// reservation however the run ended, and only then does the output take
// the job (the PDF replaces its file). A journal that cannot be written
// refuses the run before anything is printed; a line of the end that cannot
// be written takes the job back (see Output::withdraw) and fails the run.
// An empty path: the run is not recorded (a test sheet).
struct Journal
{
    QString path;
    QString profile; // the profile the job was printed from; empty: none
    // Why the job must not print against the journal as it is right before
    // the first sheet (the front end's own check, made again); empty: it
    // may. None: not checked again.
    std::function<QString(const journal::Contents &journal)> recheck;
};

// Prints the sheets of `job` (its range of sheets, each as often as its
// sets ask) to `output`. With `printer` the run uses it as the front end set
// it up (the print dialog's choices), and finishes every sheet it starts;
// without one it sets up a printer of its own for the job, which it may
// give up inside a sheet.
Outcome print(const PrintJob &job, Output &output, const Journal &journal, const Hooks &hooks,
              QPrinter *printer = nullptr);

// What is drawn on every sheet besides the job's numbers (the preview's
// backdrop and checks), around the sheet painter's own drawing.
struct SheetExtras
{
    std::function<void(QPainter &painter, int sheet)> before;
    std::function<void(QPainter &painter, int sheet)> after;
};

// The page loop alone, on an open painter: every page of the job's range of
// sheets, a new page between them. The preview draws its sheets with it.
void paintPages(QPainter &painter, QPrinter &printer, const PrintJob &job,
                const SheetExtras &extras);

} // namespace run

#endif // RUNENGINE_H
