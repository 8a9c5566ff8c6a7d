#include "runengine.h"

#include "codepainter.h"
#include "design.h"
#include "journal.h"
#include "printersetup.h"
#include "sheetpainter.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace run {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("PrintRun", text);
}

// How long a sheet under way may take to finish once a stop is asked for;
// a sheet that would take longer is given up.
constexpr qint64 stopGraceMs = 500;

// A painter and printer given up in the middle of a sheet: never ended nor
// deleted, since either would write out the half-drawn sheet. Held here to
// the end of the process, so that they are kept on purpose, not lost.
struct GivenUpOutput
{
    QPainter *painter = nullptr;
    QPrinter *printer = nullptr;
};
GivenUpOutput givenUpOutput;

// Asked inside a sheet: yes once a stop has waited stopGraceMs.
class StopClock
{
public:
    explicit StopClock(const Hooks &runHooks) : hooks(runHooks) {}
    bool giveUp()
    {
        if (!hooks.stopRequested || !hooks.stopRequested())
            return false;
        if (!sinceNoticed.isValid())
            sinceNoticed.start();
        return sinceNoticed.elapsed() >= stopGraceMs;
    }

private:
    const Hooks &hooks;
    QElapsedTimer sinceNoticed;
};

struct Pages
{
    int sheetsDone = 0;
    bool stopped = false;
    bool givenUp = false;
};

// The one page loop: a sheet is done once every page of its set is, and a
// stop is taken between whole sheets only.
Pages paintSheets(QPainter &painter, QPrinter &printer, const PrintJob &job,
                  const SheetExtras &extras, const Hooks &hooks,
                  const std::function<bool()> &giveUp = {})
{
    SheetPainter sheets(job);
    sheets.preparePainter(painter);
    Pages pages;
    const int total = printedSheetCount(job);
    const int count = pageCount(job);
    for (int page = 1; page <= count; ++page) {
        if (page > 1)
            printer.newPage();
        const int sheet = sheetOfPage(job, page);
        if (extras.before)
            extras.before(painter, sheet);
        if (!sheets.paintSheet(painter, sheet, giveUp)) {
            pages.givenUp = true;
            return pages;
        }
        if (extras.after)
            extras.after(painter, sheet);
        if (page % job.production.sheetCopies != 0)
            continue;
        pages.sheetsDone = page / job.production.sheetCopies;
        if (hooks.sheetDone)
            hooks.sheetDone(pages.sheetsDone, total);
        if (pages.sheetsDone < total && hooks.stopRequested && hooks.stopRequested()) {
            pages.stopped = true;
            return pages;
        }
    }
    return pages;
}

QString nothingPrinted(const QString &cause)
{
    return cause + QLatin1Char(' ') + tr("Ничего не напечатано.");
}

QString journalUnwritable(const QString &path, const QString &cause)
{
    return tr("Журнал нумерации «%1» не записывается: %2. Задание не было бы в нём записано, "
              "поэтому ничего не напечатано.")
        .arg(QDir::toNativeSeparators(path), cause);
}

// The job as its lines record it: under the profile it was printed from.
PrintJob recordedJob(const PrintJob &job, const Journal &journal)
{
    PrintJob recorded = job;
    recorded.profileName = journal.profile;
    return recorded;
}

// What the run has done with the journal so far.
struct JournalState
{
    bool due = true; // the job's line is still to be written
    std::optional<journal::Entry> reservation;
};

// The job's line, however the run ended; with a reservation, the line that
// completes it.
QString record(const PrintJob &job, const Output &output, const Journal &journal,
               const Outcome &outcome, const JournalState &state)
{
    if (journal.path.isEmpty())
        return QString();
    QString result;
    switch (outcome.ending) {
    case Ending::Done:
        result = journal::outcome::done();
        break;
    case Ending::Stopped:
    case Ending::GivenUp:
        result = journal::outcome::stopped();
        break;
    case Ending::Refused:
    case Ending::Failed:
        result = journal::outcome::failed(outcome.error);
        break;
    }
    // A sheet given up reached nothing, and a failed job left its output as
    // it was.
    const bool reached = outcome.ending == Ending::Done || outcome.ending == Ending::Stopped;
    const int sheets = reached ? outcome.sheetsDone : 0;
    if (state.reservation && sheets == 0)
        result = journal::closingOutcome(result, *state.reservation);
    const QString failure =
        journal::append(journal.path, journal::entryFor(recordedJob(job, journal), output.kind(),
                                                        output.destination(), sheets, result));
    if (failure.isEmpty())
        return QString();
    return tr("Строка задания не записана в журнал нумерации «%1»: %2.")
        .arg(QDir::toNativeSeparators(journal.path), failure);
}

Outcome ended(Ending ending, int sheetsDone, const QString &error = QString())
{
    Outcome outcome;
    outcome.ending = ending;
    outcome.sheetsDone = sheetsDone;
    outcome.error = error;
    return outcome;
}

// Nothing reached the output; the output's state is as it was.
Outcome refused(const QString &error)
{
    return ended(Ending::Refused, 0, error);
}

// Checks the job again against the journal as it is now, under its lock,
// and reserves its numbers there. Why the job must not print, empty when
// its numbers are reserved.
QString reserveNumbers(const PrintJob &job, const Output &output, const Journal &journal,
                       JournalState &state)
{
    const journal::Entry reservation =
        journal::reservationFor(recordedJob(job, journal), output.kind(), output.destination());
    const journal::Reservation reserved =
        journal::reserve(journal.path, reservation, journal.recheck);
    if (!reserved.refusal.isEmpty()) {
        // Refused as the front end's own check refuses: nothing to record.
        state.due = false;
        return reserved.refusal;
    }
    if (!reserved.failure.isEmpty()) {
        state.due = false;
        return journalUnwritable(journal.path, reserved.failure);
    }
    state.reservation = reservation;
    return QString();
}

// The run from the first check to the hand-over, without its journal line
// and before the output takes its place.
Outcome printSheets(const PrintJob &job, Output &output, const Journal &journal, const Hooks &hooks,
                    QPrinter *givenPrinter, JournalState &state)
{
    const QString refusal = output.refusal();
    if (!refusal.isEmpty())
        return refused(nothingPrinted(refusal));
    const QString codesRefused = codepainter::refusal(job);
    if (!codesRefused.isEmpty())
        return refused(nothingPrinted(codesRefused));
    const QString designRefused = design::refusal(job);
    if (!designRefused.isEmpty())
        return refused(nothingPrinted(designRefused));
    output.forJob(job);
    // The design is the output's or the painter's.
    PrintJob painted = job;
    if (output.composesDesign())
        painted.production.design.clear();
    if (!journal.path.isEmpty()) {
        const QString unwritable = journal::writability(journal.path);
        state.due = unwritable.isEmpty();
        if (!state.due)
            return refused(journalUnwritable(journal.path, unwritable));
    }

    std::unique_ptr<QPrinter> ownPrinter;
    if (!givenPrinter) {
        ownPrinter = std::make_unique<QPrinter>(QPrinter::ScreenResolution);
        setUpPrinterForJob(*ownPrinter, job);
    }
    QPrinter &printer = givenPrinter ? *givenPrinter : *ownPrinter;
    const QString notOpened = output.open(printer);
    if (!notOpened.isEmpty())
        return refused(nothingPrinted(notOpened));
    // Known only now that the paper is: a sheet whose page the PDF writer
    // cannot hold would end in a crash halfway, with the file gone.
    const QString tooBig = sheetTooBigReason(job, &printer);
    if (!tooBig.isEmpty()) {
        output.abandon(printer);
        return refused(tooBig);
    }
    // Right before the first sheet: another run may have printed the same
    // numbers since the front end checked.
    if (!journal.path.isEmpty()) {
        const QString notReserved = reserveNumbers(job, output, journal, state);
        if (!notReserved.isEmpty()) {
            output.abandon(printer);
            return refused(notReserved);
        }
    }

    // The print engine spools a job into a file of its own until the painter
    // ends; a run that may give up a sheet keeps it in a folder of the run,
    // so that a job given up is removed with it instead of being sent.
    const bool mayGiveUp = ownPrinter != nullptr;
    std::optional<QTemporaryDir> spool;
    const QByteArray tmpDir = qgetenv("TMPDIR");
    const bool toFile = outputKind(output.kind()).isFile;
    if (mayGiveUp && !toFile) {
        spool.emplace();
        if (spool->isValid())
            qputenv("TMPDIR", QFile::encodeName(spool->path()));
    }
    auto painter = std::make_unique<QPainter>();
    const bool begun = painter->begin(&printer);
    if (spool) {
        if (tmpDir.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", tmpDir);
    }
    if (!begun) {
        output.abandon(printer);
        return refused(nothingPrinted(notOpenedText(output.kind(), output.destination())));
    }
    if (hooks.started)
        hooks.started(printedSheetCount(job));

    StopClock stopClock(hooks);
    std::function<bool()> giveUp;
    if (mayGiveUp)
        giveUp = [&stopClock] { return stopClock.giveUp(); };
    const Pages pages = paintSheets(*painter, printer, painted, SheetExtras(), hooks, giveUp);
    if (pages.givenUp) {
#ifdef Q_OS_WIN
        // The PDF writer holds the temporary file open, and Windows removes
        // no open file: the half-drawn sheet is ended into it, and the file
        // then goes with the output all the same.
        if (toFile) {
            painter->end();
            output.abandon(printer);
            return ended(Ending::GivenUp, pages.sheetsDone);
        }
#endif
        // Ending the painter would write out, or send to the printer, the
        // half-drawn sheet: painter and printer are left as they are for the
        // process to end, and the temporary file and the spool folder go
        // with the output and `spool`.
        printer.abort();
        givenUpOutput = {painter.release(), ownPrinter.release()};
        output.abandon(printer);
        return ended(Ending::GivenUp, pages.sheetsDone);
    }
    output.beforeEnd();
    painter->end();
    const QString failure = output.finish(printer);
    if (!failure.isEmpty())
        return ended(Ending::Failed, 0, failure);
    Outcome outcome = ended(pages.stopped ? Ending::Stopped : Ending::Done, pages.sheetsDone);
    outcome.waiting = output.waiting();
    return outcome;
}

// The output takes its place once the job's line is written; a job the
// journal does not hold is taken back instead.
void publishOrWithdraw(Output &output, Outcome &outcome)
{
    if (outcome.ending != Ending::Done && outcome.ending != Ending::Stopped)
        return;
    if (!outcome.unrecorded.isEmpty()) {
        outcome.ending = Ending::Failed;
        outcome.error = outcome.unrecorded + QLatin1Char(' ') +
                        tr("Задание не было бы записано в журнале, поэтому не отдано:") +
                        QLatin1Char(' ') + output.withdraw();
        outcome.unrecorded.clear();
        outcome.waiting.clear();
        return;
    }
    const QString failure = output.publish();
    if (!failure.isEmpty()) {
        outcome.ending = Ending::Failed;
        outcome.error =
            failure + QLatin1Char(' ') + tr("В журнале его номера записаны как напечатанные.");
        outcome.waiting.clear();
    }
}

} // namespace

Outcome print(const PrintJob &job, Output &output, const Journal &journal, const Hooks &hooks,
              QPrinter *printer)
{
    JournalState state;
    Outcome outcome = printSheets(job, output, journal, hooks, printer, state);
    if (state.due)
        outcome.unrecorded = record(job, output, journal, outcome, state);
    publishOrWithdraw(output, outcome);
    return outcome;
}

void paintPages(QPainter &painter, QPrinter &printer, const PrintJob &job,
                const SheetExtras &extras)
{
    paintSheets(painter, printer, job, extras, Hooks());
}

} // namespace run
