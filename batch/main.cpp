// artnum-batch: prints the sheets of a stored profile from the command line,
// with the same job and sheet painter as the dialog, and without a display.

#include "batchjob.h"
#include "batchjournal.h"
#include "batchoptions.h"
#include "batchprint.h"
#include "batchtext.h"
#include "consoletext.h"
#include "pagememory.h"
#include "progressreport.h"
#include "qttranslation.h"
#include "runend.h"
#include "stopsignal.h"
#include "version.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#include <cstdio>

namespace {

// Refused input and failures share this exit code; a success is 0 and a
// stop on a signal is 128 plus the signal's number, as shells report it.
constexpr int refusedExit = 2;
constexpr int failedExit = 1;

// No window is ever shown, so the platform needs no display. It is chosen
// here whatever the environment says: a cron job or a service inherits
// QT_QPA_PLATFORM=xcb or wayland from a desktop session that is not there.
const char *windowlessPlatform()
{
#ifdef Q_OS_WIN
    // Windows' own platform shows no window unless asked and needs no display
    // either; FreeType lays out the numbers as on Linux, so that a profile
    // prints the same sheet on both.
    return "windows:fontengine=freetype";
#else
    return "offscreen";
#endif
}

void writeLine(std::FILE *stream, const QString &line)
{
    writeConsoleText(stream, line + QLatin1Char('\n'));
}

// Qt's own notes (a runtime folder it had to pick, a font it substituted)
// would bury the program's one line; only its errors get through.
void keepQtQuiet(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        writeConsoleText(stderr, qFormatLogMessage(type, context, message) + QLatin1Char('\n'));
}

int refuse(const QString &error)
{
    writeLine(stderr, QStringLiteral("artnum-batch: ") + error);
    return refusedExit;
}

QString outputName(const BatchOptions &options)
{
    return options.pdfFile.isEmpty()
               ? batchText("на принтер «%1»").arg(options.printerName)
               : batchText("в файл «%1»").arg(QDir::toNativeSeparators(options.pdfFile));
}

void writeNote(const QString &line)
{
    writeLine(stderr, QStringLiteral("artnum-batch: ") + line);
}

int listJournal(const BatchOptions &options)
{
    QString error;
    const QStringList lines = batchjournal::listing(options, error);
    if (!error.isEmpty())
        return refuse(error);
    for (const QString &line : lines)
        writeLine(stdout, line);
    return 0;
}

QString destinationText(const BatchOptions &options)
{
    if (options.pdfFile.isEmpty())
        return outputName(options);
    return batchText("в файл «%1»")
        .arg(QDir::toNativeSeparators(QFileInfo(options.pdfFile).absoluteFilePath()));
}

} // namespace

int main(int argc, char *argv[])
{
    keepPageBuffersInHeap();
    qputenv("QT_QPA_PLATFORM", windowlessPlatform());
    qInstallMessageHandler(keepQtQuiet);
    QGuiApplication app(argc, argv);
    installQtTranslation();
    QCoreApplication::setApplicationName(QStringLiteral("artnum-batch"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ARTNUM_VERSION));

    QCommandLineParser parser;
    BatchOptions options;
    QString error;
    switch (readCommandLine(parser, QCoreApplication::arguments(), options, error)) {
    case CommandLineResult::Help:
        writeConsoleText(stdout, parser.helpText());
        return 0;
    case CommandLineResult::Version:
        writeLine(stdout, QStringLiteral("artnum-batch ") + QStringLiteral(ARTNUM_VERSION));
        return 0;
    case CommandLineResult::Error:
        return refuse(error);
    case CommandLineResult::Run:
        break;
    }
    if (options.listJournal)
        return listJournal(options);
    if (options.continueNumbering && !batchjournal::takeNextNumber(options, error))
        return refuse(error);

    PrintJob job;
    QString notice;
    if (!buildBatchJob(options, job, error, &notice))
        return refuse(error);
    if (!notice.isEmpty())
        writeNote(notice);
    // A test sheet of outlines is thrown away once the printer is set: it is
    // neither checked against the journal nor recorded in it.
    const bool journalled = !job.outlines;
    QStringList journalNotices;
    if (journalled)
        error = batchjournal::refusal(options, job, journalNotices);
    for (const QString &line : journalNotices)
        writeNote(line);
    if (!error.isEmpty())
        return refuse(error);
    const int sheetCount = printedSheetCount(job);

    catchStopSignals();
    ProgressReport progress(stderr);
    BatchHooks hooks;
    hooks.sheetDone = [&progress](int done, int sheets) { progress.sheetDone(done, sheets); };
    hooks.stopRequested = [] { return stopSignal() != 0; };
    const BatchOutcome outcome = printBatchJob(job, options.printerName, hooks);
    progress.finish();
    const QString unrecorded = journalled ? batchjournal::record(options, job, outcome) : QString();
    if (!unrecorded.isEmpty())
        writeNote(unrecorded);

    // The job was taken: exit code 0 all the same, but the user is told,
    // last, after how the run ended.
    const auto tellWaiting = [&outcome] {
        if (!outcome.waiting.isEmpty())
            writeNote(outcome.waiting);
    };
    switch (outcome.kind) {
    case BatchOutcome::Done:
        writeNote(journal::finishedText(job, destinationText(options)));
        tellWaiting();
        return unrecorded.isEmpty() ? 0 : failedExit;
    case BatchOutcome::Stopped:
        writeLine(stderr, QStringLiteral("artnum-batch: ") +
                              batchText("остановлено сигналом после листа %1 из %2; готовые листы "
                                        "отправлены %3.")
                                  .arg(outcome.sheetsDone)
                                  .arg(sheetCount)
                                  .arg(outputName(options)));
        writeNote(journal::stoppedText(job, outcome.sheetsDone));
        tellWaiting();
        return 128 + stopSignal();
    case BatchOutcome::GivenUp:
        writeLine(stderr, QStringLiteral("artnum-batch: ") +
                              batchText("остановлено сигналом на листе %1 из %2; ничего не "
                                        "отправлено %3.")
                                  .arg(outcome.sheetsDone + 1)
                                  .arg(sheetCount)
                                  .arg(outputName(options)));
        return 128 + stopSignal();
    case BatchOutcome::Refused:
        return refuse(outcome.error);
    case BatchOutcome::Failed:
        writeLine(stderr, QStringLiteral("artnum-batch: ") + outcome.error);
        return failedExit;
    }
    return failedExit;
}
