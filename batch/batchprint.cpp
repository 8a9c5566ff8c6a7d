#include "batchprint.h"

#include "batchtext.h"
#include "printersetup.h"
#include "printsystem.h"
#include "safepdfoutput.h"
#include "sheetpainter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace {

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

BatchOutcome refused(const QString &error)
{
    return {BatchOutcome::Refused, 0, error, QString()};
}

QString printerMissing(const QString &printerName)
{
    if (QPrinterInfo::availablePrinterNames().isEmpty())
        return batchText("В системе не установлен ни один принтер.");
    if (QPrinterInfo::printerInfo(printerName).isNull())
        return batchText("Принтер «%1» не найден.").arg(printerName);
    return QString();
}

QString printerRefusal(const QString &printerName)
{
    const QString refusal = printsystem::refusal(printerName);
    return refusal.isEmpty() ? printerMissing(printerName) : refusal;
}

// Asked inside a sheet: yes once a stop has waited stopGraceMs.
class StopClock
{
public:
    explicit StopClock(const BatchHooks &runHooks) : hooks(runHooks) {}
    bool giveUp()
    {
        if (!hooks.stopRequested || !hooks.stopRequested())
            return false;
        if (!sinceNoticed.isValid())
            sinceNoticed.start();
        return sinceNoticed.elapsed() >= stopGraceMs;
    }

private:
    const BatchHooks &hooks;
    QElapsedTimer sinceNoticed;
};

} // namespace

BatchOutcome printBatchJob(const PrintJob &job, const QString &printerName, const BatchHooks &hooks)
{
    const bool native = job.output == PrintOutput::Native;
    auto printer = std::make_unique<QPrinter>(QPrinter::ScreenResolution);
    if (native) {
        const QString refusal = printerRefusal(printerName);
        if (!refusal.isEmpty())
            return refused(refusal);
        printer->setPrinterName(printerName);
    }
    setUpPrinterForJob(*printer, job);
    // As in the dialog: refused before anything is opened.
    const QString tooBig = sheetTooBigReason(job, printer.get());
    if (!tooBig.isEmpty())
        return refused(tooBig);

    const QString target = QDir::toNativeSeparators(job.outputFile);
    std::unique_ptr<SafePdfOutput> output;
    // The print engine spools a job into a file of its own until the painter
    // ends; kept in a folder of the run, so that a job given up is removed
    // with it instead of being sent.
    std::optional<QTemporaryDir> spool;
    if (native) {
        spool.emplace();
        if (spool->isValid())
            qputenv("TMPDIR", QFile::encodeName(spool->path()));
    } else {
        output = std::make_unique<SafePdfOutput>(job.outputFile);
        if (!output->open())
            return refused(
                batchText("Не удалось записать файл «%1»: %2.").arg(target, output->errorString()));
        printer->setOutputFileName(output->writtenFileName());
    }

    auto painter = std::make_unique<QPainter>();
    if (!painter->begin(printer.get()))
        return refused(native ? batchText("Не удалось открыть принтер «%1».").arg(printerName)
                              : batchText("Не удалось открыть для записи файл «%1».").arg(target));
    SheetPainter sheets(job);
    sheets.preparePainter(*painter);
    StopClock stopClock(hooks);
    const auto giveUp = [&stopClock] { return stopClock.giveUp(); };
    BatchOutcome outcome;
    const int total = printedSheetCount(job);
    const int pages = pageCount(job);
    for (int page = 1; page <= pages; ++page) {
        if (page > 1)
            printer->newPage();
        if (!sheets.paintSheet(*painter, sheetOfPage(job, page), giveUp)) {
#ifdef Q_OS_WIN
            // The PDF writer holds the temporary file open, and Windows
            // removes no open file: the half-drawn sheet is ended into it,
            // and the file then goes with `output` all the same.
            if (!native) {
                painter->end();
                return {BatchOutcome::GivenUp, outcome.sheetsDone, QString(), QString()};
            }
#endif
            // Ending the painter would write out, or send to the printer, the
            // half-drawn sheet: painter and printer are left as they are for
            // the process to end, and the temporary file and the spool
            // folder go with `output` and `spool`.
            printer->abort();
            givenUpOutput = {painter.release(), printer.release()};
            return {BatchOutcome::GivenUp, outcome.sheetsDone, QString(), QString()};
        }
        // A sheet is done once every page of its set is.
        if (page % job.sheetCopies != 0)
            continue;
        const int sheet = page / job.sheetCopies;
        outcome.sheetsDone = sheet;
        if (hooks.sheetDone)
            hooks.sheetDone(sheet, total);
        if (sheet < total && hooks.stopRequested && hooks.stopRequested()) {
            outcome.kind = BatchOutcome::Stopped;
            break;
        }
    }
    std::optional<printsystem::HandOver> handOver;
    if (native)
        handOver.emplace(printerName);
    painter->end();

    const bool writerFailed = printer->printerState() == QPrinter::Error;
    const QString handOverFailure = handOver ? handOver->failure() : QString();
    if (native && writerFailed) {
        outcome.kind = BatchOutcome::Failed;
        outcome.error =
            batchText("Печать на принтере «%1» не удалась: ошибка принтера.").arg(printerName);
    } else if (!handOverFailure.isEmpty()) {
        outcome.kind = BatchOutcome::Failed;
        outcome.error =
            batchText("Задание не передано на принтер «%1»: %2.").arg(printerName, handOverFailure);
    } else if (output && !output->finish(writerFailed)) {
        outcome.kind = BatchOutcome::Failed;
        outcome.error = output->failureMessage();
    } else if (handOver) {
        outcome.waiting = handOver->waiting();
    }
    return outcome;
}
