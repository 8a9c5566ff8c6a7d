#include "artnum.h"
#include "checkstate.h"
#include "journal.h"
#include "numbering.h"
#include "previewwindow.h"
#include "printersetup.h"
#include "printresolution.h"
#include "printsystem.h"
#include "profilefile.h"
#include "profilejob.h"
#include "safepdfoutput.h"
#include "sheetpainter.h"
#include "stopsignal.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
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
    // With the print dialog on, the sheets of the job are known only once
    // it is closed: a reprint is checked as one.
    const bool sheetsChosenLater = isOn(chkPrintDialog);
    if (!sheetsChosenLater && !CheckJournal(job))
        return;
    if (!ConfirmPrint(job))
        return;
    if (!PreparePrinter(job))
        return;
    if (sheetsChosenLater && !CheckJournal(job))
        return;
    if (job.rulers)
        job.printable = printableArea(printer);
    const QString destination = printer.outputFileName().isEmpty()
                                    ? printer.printerName()
                                    : QFileInfo(printer.outputFileName()).absoluteFilePath();
    // A printer that takes no jobs would swallow the whole run without a word.
    if (printer.outputFormat() == QPrinter::NativeFormat) {
        const QString refusal = printsystem::refusal(printer.printerName());
        if (!refusal.isEmpty()) {
            FailRun(job, destination, refusal + QLatin1Char(' ') + tr("Ничего не напечатано."));
            return;
        }
    }
    // Known only now that the paper is: a sheet whose page the PDF writer
    // cannot hold would end in a crash halfway, with print.pdf gone.
    const QString tooBig = sheetTooBigReason(job, &printer);
    if (!tooBig.isEmpty()) {
        FailRun(job, destination, tooBig);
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
    const QString destination = printer.printerName();
    if (!JournalWritable())
        return;
    QPainter painter;
    if (!painter.begin(&printer)) {
        FailRun(job, destination, PrinterOpenFailure());
        return;
    }
    const int sheetsDone = PrintSheets(painter, job);
    const printsystem::HandOver handOver(printer.printerName());
    painter.end();
    const QString failure = handOver.failure();
    if (!failure.isEmpty()) {
        FailRun(job, destination,
                tr("Задание не передано на принтер «%1»: %2.").arg(printer.printerName(), failure));
        return;
    }
    const bool cancelled = sheetsDone < printedSheetCount(job);
    RecordRun(job, destination, sheetsDone,
              cancelled ? journal::outcome::stopped() : journal::outcome::done());
    const QString waiting = handOver.waiting();
    if (!waiting.isEmpty()) {
        QMessageBox box(QMessageBox::Information, tr("Печать..."), waiting, QMessageBox::Ok, this);
        box.exec();
    }
    ShowRunEnd(job, destination, sheetsDone, cancelled);
}

// The job goes to a temporary file first: a failed write must not destroy
// the file the user had, and must not pass for a finished job.
void ArtNum::PrintToFile(const QString &outputFile, const PrintJob &job)
{
    const QString destination = QFileInfo(outputFile).absoluteFilePath();
    // The profile file too must never be replaced by a job, whatever the
    // output is called (a symlink, a hard link to it).
    const QString refusal = profilefile::outputRefusal(outputFile, profileStore->fileName());
    if (!refusal.isEmpty()) {
        FailRun(job, destination,
                tr("Не удалось записать файл «%1»: %2. Ничего не напечатано.")
                    .arg(QDir::toNativeSeparators(outputFile), refusal));
        return;
    }
    SafePdfOutput output(outputFile);
    if (!output.open()) {
        FailRun(job, destination,
                tr("Не удалось записать файл «%1»: %2. Ничего не напечатано.")
                    .arg(QDir::toNativeSeparators(outputFile), output.errorString()));
        return;
    }
    if (!JournalWritable())
        return;
    printer.setOutputFileName(output.writtenFileName());
    int sheetsDone = 0;
    const bool painted = PaintJob(job, sheetsDone);
    printer.setOutputFileName(outputFile);
    if (!painted) {
        FailRun(job, destination, PrinterOpenFailure());
        return;
    }
    if (!output.finish(printer.printerState() == QPrinter::Error)) {
        FailRun(job, destination, output.failureMessage());
        return;
    }
    const bool cancelled = sheetsDone < printedSheetCount(job);
    RecordRun(job, destination, sheetsDone,
              cancelled ? journal::outcome::stopped() : journal::outcome::done());
    ShowRunEnd(job, destination, sheetsDone, cancelled);
}

// Opened before the progress dialog exists, so that a refused printer
// leaves no progress dialog behind its error box.
bool ArtNum::PaintJob(const PrintJob &job, int &sheetsDone)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    sheetsDone = PrintSheets(painter, job);
    painter.end();
    return true;
}

// Nothing of the job reached paper or its file: recorded as the error it is.
void ArtNum::FailRun(const PrintJob &job, const QString &destination, const QString &text)
{
    RecordRun(job, destination, 0, journal::outcome::failed(text));
    ShowPrintError(text);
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

namespace {

// Tells when a run should let the window take its events: before the first
// page, then once `interval` has passed since the last time. A pass of the
// event loop costs about 2 ms under Wine, more than many sheets take to draw,
// so a pass before every sheet would make the run several times slower there.
class EventPacer
{
public:
    explicit EventPacer(qint64 interval) : intervalMs(interval) {}

    bool due() const { return !sinceLastPass.isValid() || sinceLastPass.elapsed() >= intervalMs; }
    // Counted from the end of a pass, so that a slow pass still leaves the
    // run its time to draw.
    void passed() { sinceLastPass.start(); }

private:
    const qint64 intervalMs;
    QElapsedTimer sinceLastPass;
};

// Often enough by default that Cancel and the window answer at once to the eye.
qint64 eventIntervalMs = ArtNum::defaultEventInterval;

} // namespace

void ArtNum::setEventInterval(int milliseconds)
{
    eventIntervalMs = milliseconds;
}

// Returns the sheets of the job that reached the output, a sheet of a set
// counted once any page of it has: its numbers are on paper.
int ArtNum::PrintSheets(QPainter &painter, const PrintJob &job)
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
    int pagesDone = 0;
    EventPacer pacer(eventIntervalMs);
    for (int page = 1; page <= pages; ++page) {
        // The progress is set only on a pass: setting it processes the
        // events of a modal dialog as well. A cancel pressed in a pass stops
        // the run before the sheet the progress shows then.
        if (pacer.due()) {
            progress.setValue((page - 1) / job.sheetCopies + 1);
            QCoreApplication::processEvents();
            pacer.passed();
        }
        // A signal stops the run as the cancel button does (see main.cpp).
        if (progress.wasCanceled() || stopSignal() != 0)
            break;
        if (page > 1)
            printer.newPage();
        sheetPainter.paintSheet(painter, sheetOfPage(job, page));
        pagesDone = page;
    }
    progress.setValue(sheets);
    return (pagesDone + job.sheetCopies - 1) / job.sheetCopies;
}
