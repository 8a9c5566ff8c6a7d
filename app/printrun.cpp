#include "artnum.h"
#include "checkstate.h"
#include "numbering.h"
#include "previewwindow.h"
#include "printersetup.h"
#include "printresolution.h"
#include "printsystem.h"
#include "profilefile.h"
#include "profilejob.h"
#include "safepdfoutput.h"
#include "sheetpainter.h"

#include <QCoreApplication>
#include <QDir>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QProgressDialog>
#include <QScopedValueRollback>
#include <QSettings>

void ArtNum::Print()
{
    // The form stays live while a run processes its events; a second run
    // would reconfigure the printer under the first one.
    if (printRunning)
        return;
    const QScopedValueRollback<bool> running(printRunning, true);

    const QString refused = jobRefusal(formSettings());
    if (!refused.isEmpty()) {
        ShowPrintError(refused);
        return;
    }
    // Checked before anything is asked or opened: a start number that does
    // not convert must not cost a blank sheet or overwrite print.pdf.
    bool bStartValid = false;
    PrintJob job = ReadPrintJob(&bStartValid);
    if (!bStartValid) {
        ShowPrintError(tr("Начальный номер содержит недопустимые символы!"));
        return;
    }
    if (!ConfirmPrint(job))
        return;
    if (!PreparePrinter(job))
        return;
    if (job.rulers)
        job.printable = printableArea(printer);
    // A printer that takes no jobs would swallow the whole run without a word.
    if (printer.outputFormat() == QPrinter::NativeFormat) {
        const QString refusal = printsystem::refusal(printer.printerName());
        if (!refusal.isEmpty()) {
            ShowPrintError(refusal + QLatin1Char(' ') + tr("Ничего не напечатано."));
            return;
        }
    }
    // Known only now that the paper is: a sheet whose page the PDF writer
    // cannot hold would end in a crash halfway, with print.pdf gone.
    const QString tooBig = sheetTooBigReason(job, &printer);
    if (!tooBig.isEmpty()) {
        ShowPrintError(tooBig);
        return;
    }

    const QString outputFile = printer.outputFileName();
    if (outputFile.isEmpty()) {
        PrintToPrinter(job);
        return;
    }
    PrintToFile(outputFile, job);
}

// "Начать печать?" with Yes, No and a preview, which prints the job as Yes
// does or returns to the question when it is closed.
bool ArtNum::ConfirmPrint(PrintJob &job)
{
    for (;;) {
        QMessageBox box(QMessageBox::Question, tr("Печать..."), tr("Начать печать?"),
                        QMessageBox::Yes | QMessageBox::No, this);
        const QAbstractButton *preview = box.addButton(tr("Просмотр…"), QMessageBox::ActionRole);
        box.setDefaultButton(QMessageBox::Yes);
        box.exec();
        if (box.clickedButton() != preview)
            return box.clickedButton() == box.button(QMessageBox::Yes);
        if (ShowPreview(job))
            return true;
    }
}

// On a printer of its own, set up as the run will set up `printer`, but
// with no file behind it. Printing only the sheets shown makes them the job's
// range of sheets.
bool ArtNum::ShowPreview(PrintJob &job)
{
    QPrinter sheets(QPrinter::ScreenResolution);
    if (isOn(chkPrintDialog)) {
        sheets.setPageLayout(printer.pageLayout());
        sheets.setFullPage(true);
        usePrintResolution(sheets);
    } else {
        setUpPrinterForJob(sheets, job);
        sheets.setOutputFileName(QString());
    }
    const QString tooBig = sheetTooBigReason(job, &sheets);
    if (!tooBig.isEmpty()) {
        ShowPrintError(tooBig);
        return false;
    }
    PreviewWindow window(job, &sheets,
                         loadBackdrop(production.backdrop, production.backdropOpacity), this);
    if (window.exec() != QDialog::Accepted)
        return false;
    if (window.chosenFirstSheet() > 0) {
        job.firstSheet = window.chosenFirstSheet();
        job.lastSheet = window.chosenLastSheet();
    }
    if (window.testSheetChosen()) {
        job.outlines = true;
        job.rulers = true;
        job.sheetCopies = 1;
    }
    return true;
}

// The printer's engine hands the job to the print service when the painter
// ends; a service that refuses or loses it fails the run. A job the service
// took but holds back (held, or its queue stopped) would otherwise pass for
// printed: the run ends with a word about it.
void ArtNum::PrintToPrinter(const PrintJob &job)
{
    QPainter painter;
    if (!painter.begin(&printer)) {
        ShowPrintError(PrinterOpenFailure());
        return;
    }
    PrintSheets(painter, job);
    const printsystem::HandOver handOver(printer.printerName());
    painter.end();
    const QString failure = handOver.failure();
    if (!failure.isEmpty()) {
        ShowPrintError(
            tr("Задание не передано на принтер «%1»: %2.").arg(printer.printerName(), failure));
        return;
    }
    const QString waiting = handOver.waiting();
    if (!waiting.isEmpty()) {
        QMessageBox box(QMessageBox::Information, tr("Печать..."), waiting, QMessageBox::Ok, this);
        box.exec();
    }
}

// The job goes to a temporary file first: a failed write must not destroy
// the file the user had, and must not pass for a finished job.
void ArtNum::PrintToFile(const QString &outputFile, const PrintJob &job)
{
    // The profile file too must never be replaced by a job, whatever the
    // output is called (a symlink, a hard link to it).
    const QString refusal = profilefile::outputRefusal(outputFile, profileStore->fileName());
    if (!refusal.isEmpty()) {
        ShowPrintError(tr("Не удалось записать файл «%1»: %2. Ничего не напечатано.")
                           .arg(QDir::toNativeSeparators(outputFile), refusal));
        return;
    }
    SafePdfOutput output(outputFile);
    if (!output.open()) {
        ShowPrintError(tr("Не удалось записать файл «%1»: %2. Ничего не напечатано.")
                           .arg(QDir::toNativeSeparators(outputFile), output.errorString()));
        return;
    }
    printer.setOutputFileName(output.writtenFileName());
    const bool painted = PaintJob(job);
    printer.setOutputFileName(outputFile);
    if (!painted) {
        ShowPrintError(PrinterOpenFailure());
        return;
    }
    if (!output.finish(printer.printerState() == QPrinter::Error))
        ShowPrintError(output.failureMessage());
}

// Opened before the progress dialog exists, so that a refused printer
// leaves no progress dialog behind its error box.
bool ArtNum::PaintJob(const PrintJob &job)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    PrintSheets(painter, job);
    painter.end();
    return true;
}

void ArtNum::ShowPrintError(const QString &text)
{
    QMessageBox box(QMessageBox::Critical, tr("Ошибка..."), text, QMessageBox::Ok, this);
    box.exec();
}

// With the print dialog on, its page range is the job's range of sheets: a
// reprint after a jam prints those sheets, numbered as in the whole job.
bool ArtNum::PreparePrinter(PrintJob &job)
{
    if (isOn(chkPrintDialog)) {
        QPrintDialog dialog(&printer, this);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
        dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
        dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
        dialog.setMinMax(1, job.grid.sheets);
        // A range chosen for the last reprint must not carry over unseen.
        printer.setPrintRange(QPrinter::AllPages);
        printer.setFromTo(0, 0);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        const QString refusal = takeChosenSheets(printer, job);
        if (!refusal.isEmpty()) {
            ShowPrintError(refusal);
            return false;
        }
        printer.setFullPage(true);
        usePrintResolution(printer);
        printer.setDocName(printJobName(job));
        return true;
    }
    setUpPrinterForJob(printer, job);
    return true;
}

QString ArtNum::PrinterOpenFailure() const
{
    if (!printer.outputFileName().isEmpty())
        return tr("Не удалось открыть для записи файл «%1». Ничего не напечатано.")
            .arg(QDir::toNativeSeparators(printer.outputFileName()));
    if (!printer.printerName().isEmpty())
        return tr("Не удалось открыть принтер «%1». Ничего не напечатано.")
            .arg(printer.printerName());
    return tr("Не удалось открыть принтер: в системе не установлен ни один принтер. "
              "Ничего не напечатано.");
}

void ArtNum::PrintSheets(QPainter &painter, const PrintJob &job)
{
    SheetPainter sheetPainter(job);
    sheetPainter.preparePainter(painter);

    // The progress counts sheets of the job; a set prints each of them
    // several times.
    const int sheets = printedSheetCount(job);
    QProgressDialog progress(tr("Идет печать..."), tr("Отмена печати"), 0, sheets, this);
    progress.setWindowModality(Qt::WindowModal);
    // Reaching the last value would otherwise reset the dialog and forget a
    // cancel pressed just then, and the last sheet would still be printed.
    progress.setAutoReset(false);

    const int pages = pageCount(job);
    for (int page = 1; page <= pages; ++page) {
        progress.setValue((page - 1) / job.sheetCopies + 1);
        QCoreApplication::processEvents();
        if (progress.wasCanceled())
            break;
        if (page > 1)
            printer.newPage();
        sheetPainter.paintSheet(painter, sheetOfPage(job, page));
    }
    progress.setValue(sheets);
}
