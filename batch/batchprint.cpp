#include "batchprint.h"

#include "batchtext.h"
#include "printersetup.h"
#include "safepdfoutput.h"
#include "sheetpainter.h"

#include <QDir>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <memory>

namespace {

BatchOutcome refused(const QString &error)
{
    return {BatchOutcome::Refused, 0, error};
}

QString printerMissing(const QString &printerName)
{
    if (QPrinterInfo::availablePrinterNames().isEmpty())
        return batchText("В системе не установлен ни один принтер.");
    if (QPrinterInfo::printerInfo(printerName).isNull())
        return batchText("Принтер «%1» не найден.").arg(printerName);
    return QString();
}

} // namespace

BatchOutcome printBatchJob(const PrintJob &job, int sheetCount, const QString &printerName,
                           const BatchHooks &hooks)
{
    const bool native = job.output == PrintOutput::Native;
    QPrinter printer(QPrinter::ScreenResolution);
    if (native) {
        const QString missing = printerMissing(printerName);
        if (!missing.isEmpty())
            return refused(missing);
        printer.setPrinterName(printerName);
    }
    setUpPrinterForJob(printer, job);
    // As in the dialog: refused before anything is opened.
    const QString tooBig = sheetTooBigReason(job, &printer);
    if (!tooBig.isEmpty())
        return refused(tooBig);

    const QString target = QDir::toNativeSeparators(job.outputFile);
    std::unique_ptr<SafePdfOutput> output;
    if (!native) {
        output = std::make_unique<SafePdfOutput>(job.outputFile);
        if (!output->open())
            return refused(
                batchText("Не удалось записать файл «%1»: %2.").arg(target, output->errorString()));
        printer.setOutputFileName(output->temporaryFileName());
    }

    QPainter painter;
    if (!painter.begin(&printer))
        return refused(native ? batchText("Не удалось открыть принтер «%1».").arg(printerName)
                              : batchText("Не удалось открыть для записи файл «%1».").arg(target));
    SheetPainter sheets(job);
    sheets.preparePainter(painter);
    BatchOutcome outcome;
    const int total = sheetCount;
    for (int sheet = 1; sheet <= total; ++sheet) {
        if (sheet > 1)
            printer.newPage();
        sheets.paintSheet(painter);
        outcome.sheetsDone = sheet;
        if (hooks.sheetDone)
            hooks.sheetDone(sheet, total);
        if (sheet < total && hooks.stopRequested && hooks.stopRequested()) {
            outcome.kind = BatchOutcome::Stopped;
            break;
        }
    }
    painter.end();

    const bool writerFailed = printer.printerState() == QPrinter::Error;
    if (native && writerFailed) {
        outcome.kind = BatchOutcome::Failed;
        outcome.error =
            batchText("Печать на принтере «%1» не удалась: ошибка принтера.").arg(printerName);
    } else if (output && !output->finish(writerFailed)) {
        outcome.kind = BatchOutcome::Failed;
        outcome.error = output->failureMessage();
    }
    return outcome;
}
