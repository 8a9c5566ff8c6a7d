#include "artnum.h"
#include "checkstate.h"
#include "codepainter.h"
#include "design.h"
#include "numbering.h"
#include "previewwindow.h"
#include "printersetup.h"
#include "printresolution.h"
#include "profilejob.h"
#include "returnkey.h"
#include "runengine.h"
#include "runsummary.h"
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
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QSettings>
#include <QSpinBox>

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
    RunJob(job);
}

// "Начать печать?" with Yes, No and a preview, which prints the job as Yes
// does or returns to the question when it is closed.
bool ArtNum::ConfirmPrint(PrintJob &job)
{
    for (;;) {
        QMessageBox box(QMessageBox::Question, tr("Печать..."), tr("Начать печать?"),
                        QMessageBox::Yes | QMessageBox::No, this);
        box.setInformativeText(PrintPlanText(job));
        const QAbstractButton *preview = box.addButton(tr("Просмотр…"), QMessageBox::ActionRole);
        box.setDefaultButton(QMessageBox::Yes);
        box.exec();
        if (box.clickedButton() != preview)
            return box.clickedButton() == box.button(QMessageBox::Yes);
        if (ShowPreview(job))
            return true;
    }
}

// What Yes prints: the sheets and numbers, and where they go, so that the
// question is never answered blind.
QString ArtNum::PrintPlanText(const PrintJob &job) const
{
    QString where;
    if (isOn(chkPrintDialog))
        where = tr("принтер или файл — в окне печати");
    else if (job.output == PrintOutput::Native)
        where = destinationText(PrintOutput::Native, printer.printerName());
    else
        where = destinationText(PrintOutput::Pdf, QFileInfo(job.outputFile).absoluteFilePath());
    return runSummary(job) + QStringLiteral(" · ") + where;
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
    QString tooBig = codepainter::refusal(job);
    if (tooBig.isEmpty())
        tooBig = design::refusal(job);
    if (tooBig.isEmpty())
        tooBig = sheetTooBigReason(job, &sheets);
    if (!tooBig.isEmpty()) {
        ShowPrintError(tooBig);
        return false;
    }
    PreviewWindow window(job, &sheets,
                         // The design printed under the numbers takes the backdrop's place.
                         loadBackdrop(production.design.isEmpty() ? production.backdrop : QString(),
                                      production.backdropOpacity, sheets.resolution()),
                         this);
    if (window.exec() != QDialog::Accepted)
        return false;
    if (window.chosenFirstSheet() > 0) {
        job.firstSheet = window.chosenFirstSheet();
        job.lastSheet = window.chosenLastSheet();
    }
    if (window.testSheetChosen()) {
        job.outlines = true;
        job.rulers = true;
        job.production.sheetCopies = 1;
    }
    return true;
}

void ArtNum::ShowPrintError(const QString &text)
{
    QMessageBox box(QMessageBox::Critical, tr("Ошибка..."), text, QMessageBox::Ok, this);
    box.exec();
}

namespace {

// «Страницы с 7 по 5»: Qt's own print dialog takes it for page 7 alone, and
// would print a sheet no one asked for. (The native dialog of Windows refuses
// it itself.)
QString backwardsRange(const QPrintDialog &dialog)
{
    const auto *range = dialog.findChild<QRadioButton *>(QStringLiteral("printRange"));
    const auto *from = dialog.findChild<QSpinBox *>(QStringLiteral("from"));
    const auto *to = dialog.findChild<QSpinBox *>(QStringLiteral("to"));
    if (!range || !from || !to || !range->isChecked() || from->value() <= to->value())
        return QString();
    return ArtNum::tr("Страницы с %1 по %2: первая страница больше последней. Укажите листы по "
                      "порядку. Ничего не напечатано.")
        .arg(from->value())
        .arg(to->value());
}

} // namespace

// With the print dialog on, its page range is the job's range of sheets: a
// reprint after a jam prints those sheets, numbered as in the whole job.
bool ArtNum::PreparePrinter(PrintJob &job)
{
    if (isOn(chkPrintDialog)) {
        QPrintDialog dialog(&printer, this);
        keepReturnInFields(&dialog);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
        dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
        dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
        dialog.setMinMax(1, job.grid.sheets);
        // A range chosen for the last reprint must not carry over unseen.
        printer.setPrintRange(QPrinter::AllPages);
        printer.setFromTo(0, 0);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        const QString backwards = backwardsRange(dialog);
        if (!backwards.isEmpty()) {
            ShowPrintError(backwards);
            return false;
        }
        // The test sheet is the one sheet chosen in the preview: a range the
        // dialog returns would print real numbers, with rulers and unrecorded.
        const PrintJob chosen = job;
        const QString refusal = takeChosenSheets(printer, job);
        if (!refusal.isEmpty()) {
            ShowPrintError(refusal);
            return false;
        }
        if (job.outlines) {
            job.firstSheet = chosen.firstSheet;
            job.lastSheet = chosen.lastSheet;
        }
        printer.setFullPage(true);
        usePrintResolution(printer);
        printer.setDocName(printJobName(job));
        return true;
    }
    setUpPrinterForJob(printer, job);
    return true;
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

// The run on the printer the form or the print dialog set up, to the
// printer or the file it names. The progress counts sheets of the job; a set
// prints each of them several times. A printer the print service holds the
// job on, or a journal line that could not be written, is told before the
// end of the run.
void ArtNum::RunJob(const PrintJob &job)
{
    const bool toFile = !printer.outputFileName().isEmpty();
    const PrintOutput kind = toFile ? PrintOutput::Pdf : PrintOutput::Native;
    const std::unique_ptr<Output> output =
        makeOutput(kind, {toFile ? printer.outputFileName() : printer.printerName(),
                          profileStore->fileName()});
    run::Journal journal;
    // A test sheet is thrown away once the printer is set.
    if (!job.outlines)
        journal = {JournalPath(), ChosenProfile(), [this, job](const journal::Contents &contents) {
                       return RecheckJournal(contents, job);
                   }};

    std::unique_ptr<QProgressDialog> progress;
    EventPacer pacer(eventIntervalMs);
    // The progress is set only on a pass: setting it processes the events
    // of a modal dialog as well. A cancel pressed in a pass stops the run
    // after the sheet under way.
    const auto pass = [&](int sheet) {
        if (!pacer.due())
            return;
        progress->setValue(sheet);
        QCoreApplication::processEvents();
        pacer.passed();
    };
    run::Hooks hooks;
    // Made once the output is open, so that a refused printer leaves no
    // progress dialog behind its error box.
    hooks.started = [&](int sheets) {
        progress = std::make_unique<QProgressDialog>(tr("Идет печать..."), tr("Отмена печати"), 0,
                                                     sheets, this);
        progress->setWindowModality(Qt::WindowModal);
        // Reaching the last value would otherwise reset the dialog and forget
        // a cancel pressed just then.
        progress->setAutoReset(false);
        pass(1);
    };
    int sheetsDone = 0;
    hooks.sheetDone = [&sheetsDone](int done, int) { sheetsDone = done; };
    hooks.stopRequested = [&] {
        pass(sheetsDone + 1);
        // A signal stops the run as the cancel button does (see main.cpp).
        return progress->wasCanceled() || stopSignal() != 0;
    };
    const run::Outcome outcome = run::print(job, *output, journal, hooks, &printer);
    progress.reset();

    // A run on the dialog's printer finishes every sheet it starts: it is
    // never given up.
    if (outcome.ending == run::Ending::Refused || outcome.ending == run::Ending::Failed) {
        // Nothing reached paper or its file: the journal line lost no number.
        ShowPrintError(outcome.error);
        return;
    }
    if (!outcome.unrecorded.isEmpty() && outcome.sheetsDone > 0)
        ShowUnrecorded(outcome.unrecorded);
    if (!outcome.waiting.isEmpty()) {
        QMessageBox box(QMessageBox::Information, tr("Печать..."), outcome.waiting, QMessageBox::Ok,
                        this);
        box.exec();
    }
    ShowRunEnd(job, kind, output->destination(), outcome.sheetsDone,
               outcome.ending == run::Ending::Stopped);
}
