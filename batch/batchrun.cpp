/*
 * Takes one run from its argument list to an exit code: the options are read, a job is built from
 * them and held against the journal, then printed through an Output, and the way it ended becomes
 * messages and a code. The checks share one `error` string, and a check that fails ends the run
 * through Lines::refuse before an output is made. Listing the journal branches off early and
 * prints no sheet. Text leaves through the caller's BatchConsole, results apart from notes, so
 * that standard output can be piped without progress mixed in.
 */
#include "batchrun.h"

#include "batchjob.h"
#include "batchjournal.h"
#include "batchoptions.h"
#include "batchtext.h"
#include "consoletext.h"
#include "progressreport.h"
#include "runend.h"
#include "runengine.h"
#include "stopsignal.h"
#include "version.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

#ifdef _WIN32
#include <io.h>
#define isatty _isatty
#define fileno _fileno
#else
#include <unistd.h>
#endif

namespace {

// Refused input and failures share this exit code; a success is 0 and a
// stop on a signal is 128 plus the signal's number, as shells report it.
constexpr int refusedExit = 2;
constexpr int failedExit = 1;

// Writes the batch printer's lines, each under its name on standard error.
class Lines
{
public:
    // Only a reference is kept, so the console must outlive this object.
    explicit Lines(const BatchConsole &to) : console(to) {}

    void result(const QString &line) const { console.out(line + QLatin1Char('\n')); }
    void note(const QString &line) const
    {
        console.err(QStringLiteral("artnum-batch: ") + line + QLatin1Char('\n'));
    }
    // Hands back the exit code, so that a caller can report and leave in one return statement.
    int refuse(const QString &error) const
    {
        note(error);
        return refusedExit;
    }

private:
    const BatchConsole &console;
};

// «в файл «out.pdf»», as the user named it.
QString outputName(const BatchOptions &options)
{
    return destinationText(options.output, options.outputName);
}

int listJournal(const BatchOptions &options, const Lines &lines)
{
    QString error;
    // With a workbook asked for, standard output stays empty: the confirmation is a note, and it
    // gives the absolute path because the name may be relative to the current directory.
    if (!options.journalXlsx.isEmpty()) {
        error = batchjournal::writeWorkbook(options);
        if (!error.isEmpty())
            return lines.refuse(error);
        lines.note(
            batchText("Журнал записан в %1.")
                .arg(QDir::toNativeSeparators(QFileInfo(options.journalXlsx).absoluteFilePath())));
        return 0;
    }
    const QStringList listing = batchjournal::listing(options, error);
    // Failure is told by `error`, not by an empty listing: a listing without lines prints nothing
    // and still ends with 0.
    if (!error.isEmpty())
        return lines.refuse(error);
    for (const QString &line : listing)
        lines.result(line);
    return 0;
}

// How the run ended, said last; the exit code it ends with.
int tellOutcome(const BatchOptions &options, const PrintJob &job, const Output &output,
                const run::Outcome &outcome, const Lines &lines)
{
    // The job was taken: exit code 0 all the same, but the user is told,
    // last, after how the run ended.
    const auto tellWaiting = [&] {
        if (!outcome.waiting.isEmpty())
            lines.note(outcome.waiting);
    };
    const int sheetCount = printedSheetCount(job);
    switch (outcome.ending) {
    case run::Ending::Done:
        lines.note(
            journal::finishedText(job, destinationText(output.kind(), output.destination())));
        tellWaiting();
        // The sheets are out, but a job the journal could not record still ends with 1, so that a
        // script notices. The reason itself was already noted by runBatch.
        return outcome.unrecorded.isEmpty() ? 0 : failedExit;
    case run::Ending::Stopped:
        lines.note(batchText("остановлено сигналом после листа %1 из %2; готовые листы "
                             "отправлены %3.")
                       .arg(outcome.sheetsDone)
                       .arg(sheetCount)
                       .arg(outputName(options)));
        lines.note(journal::stoppedText(job, outcome.sheetsDone));
        tellWaiting();
        // SIGINT, number 2, gives 130 and SIGTERM, number 15, gives 143.
        return 128 + stopSignal();
    case run::Ending::GivenUp:
        // The sheet named is the one under way: with 4 sheets done, it is sheet 5.
        lines.note(batchText("остановлено сигналом на листе %1 из %2; ничего не "
                             "отправлено %3.")
                       .arg(outcome.sheetsDone + 1)
                       .arg(sheetCount)
                       .arg(outputName(options)));
        return 128 + stopSignal();
    case run::Ending::Refused:
        return lines.refuse(outcome.error);
    case run::Ending::Failed:
        lines.note(outcome.error);
        return failedExit;
    }
    // Reached only by a value outside the enumerators above. Without a default label, compilers
    // can warn when a new ending is not handled.
    return failedExit;
}

} // namespace

BatchConsole BatchConsole::standard()
{
    BatchConsole console;
    console.out = [](const QString &text) { writeConsoleText(stdout, text); };
    console.err = [](const QString &text) { writeConsoleText(stderr, text); };
    // Standard error is the stream tested because the progress goes there; redirecting standard
    // output alone keeps the bar.
    console.errorIsTerminal = isatty(fileno(stderr));
    return console;
}

int runBatch(const QStringList &arguments, const BatchConsole &console,
             const std::function<void()> &beforePrinting)
{
    const Lines lines(console);
    QCommandLineParser parser;
    BatchOptions options;
    QString error;
    switch (readCommandLine(parser, arguments, options, error)) {
    case CommandLineResult::Help:
        // The help text is complete only now, since readCommandLine is what declares the options
        // on `parser`.
        console.out(parser.helpText());
        return 0;
    case CommandLineResult::Version:
        lines.result(QStringLiteral("artnum-batch ") + QStringLiteral(ARTNUM_VERSION));
        return 0;
    case CommandLineResult::Error:
        return lines.refuse(error);
    case CommandLineResult::Run:
        break;
    }
    if (options.listJournal)
        return listJournal(options, lines);
    // Comes before buildBatchJob, so that the job is built from the options as this step leaves
    // them.
    if (options.continueNumbering) {
        QString said;
        if (!batchjournal::takeNextNumber(options, error, said))
            return lines.refuse(error);
        lines.note(said);
    }

    PrintJob job;
    QString notice;
    if (!buildBatchJob(options, job, error, &notice))
        return lines.refuse(error);
    // Needs the finished job, hence after buildBatchJob; an empty string means no objection. The
    // notice waits until this has passed, so that a run refused here shows only its refusal.
    error = batchjournal::finishRefusal(options, job);
    if (!error.isEmpty())
        return lines.refuse(error);
    if (!notice.isEmpty())
        lines.note(notice);
    // A test sheet of outlines is thrown away once the printer is set: it is
    // neither checked against the journal nor recorded in it.
    const bool journalled = !job.outlines;
    QStringList journalNotices;
    if (journalled)
        error = batchjournal::refusal(options, job, journalNotices);
    // Said before `error` is looked at, so that the notices appear for a refused job too, with the
    // refusal as the last line.
    for (const QString &line : journalNotices)
        lines.note(line);
    if (!error.isEmpty())
        return lines.refuse(error);

    // The default argument is an empty function, and calling one would throw.
    if (beforePrinting)
        beforePrinting();
    ProgressReport progress(console.err, console.errorIsTerminal);
    run::Hooks hooks;
    // Captured by reference: `progress` is declared before the hooks and lives until run::print
    // has returned.
    hooks.sheetDone = [&progress](int done, int sheets) { progress.sheetDone(done, sheets); };
    hooks.stopRequested = [] { return stopSignal() != 0; };
    const std::unique_ptr<Output> output =
        makeOutput(options.output, {options.outputName, options.profilesFile});
    run::Journal journal;
    if (journalled)
        journal = {batchjournal::journalPath(options), job.profileName,
                   batchjournal::recheck(options, job)};
    const run::Outcome outcome = run::print(job, *output, journal, hooks);
    // Closes the bar's line first; otherwise the next note would continue on the same line as the
    // bar.
    progress.finish();
    if (!outcome.unrecorded.isEmpty())
        lines.note(outcome.unrecorded);
    return tellOutcome(options, job, *output, outcome, lines);
}
