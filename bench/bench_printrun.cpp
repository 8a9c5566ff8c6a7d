// The program's own print run, timed: the real main dialog is set up as a
// user would fill the form, the print button is clicked, the confirmation is
// answered, and the run prints print.pdf into a temporary folder.

#include "artnum.h"
#include "benchjob.h"
#include "formdriver.h"
#include "pagememory.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFontComboBox>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

// Presses Yes on "Начать печать?" and starts the clock at that moment; any
// other message box is an error of the job and is closed with its text kept.
// Unlike the tests' modal answerer it leaves the window-modal progress dialog
// alone, and polls at a slow pace once the clock runs, to stay out of the
// measurement.
class ConfirmationAnswerer : public QObject
{
public:
    explicit ConfirmationAnswerer(QWidget *dialog) : form(dialog)
    {
        connect(&timer, &QTimer::timeout, this, &ConfirmationAnswerer::poll);
        timer.start(1);
    }

    QElapsedTimer clock;
    CpuClock cpuClock;
    QString unexpectedText;
    bool progressShown = false;

private:
    void poll()
    {
        for (const QProgressDialog *progress : form->findChildren<QProgressDialog *>())
            progressShown = progressShown || progress->isVisible();
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || box == handled)
            return;
        handled = box;
        if (box->text() == QStringLiteral("Начать печать?") && !clock.isValid()) {
            timer.setInterval(100);
            clock.start();
            cpuClock.start();
            box->button(QMessageBox::Yes)->click();
        } else {
            unexpectedText = box->text();
            box->reject();
        }
    }

    QWidget *form;
    QTimer timer;
    QMessageBox *handled = nullptr;
};

} // namespace

int main(int argc, char *argv[])
{
    keepPageBuffersInHeap(); // as the program's main does
    BenchJob job;
    if (const int exitCode = readCommandLine(argc, argv, job); exitCode >= 0)
        return exitCode;
    useWindowlessPlatformByDefault();
    QApplication app(argc, argv);

    QTemporaryDir workDir;
    QDir::setCurrent(workDir.path());

    ArtNum dialog;
    dialog.show();
    if (job.fontFamily.isEmpty())
        job.fontFamily = control<QFontComboBox>(&dialog, QStringLiteral("cmbFont"))->currentText();
    if (!fillForm(dialog, job.toPrintJob(), {job.koeffX, job.koeffY})) {
        std::fprintf(stderr, "the form cannot hold the job (font \"%s\")\n",
                     qPrintable(job.fontFamily));
        return 2;
    }
    control<QCheckBox>(&dialog, QStringLiteral("chkPrintDialog"))->setChecked(false);

    // A user clicks on a window that has been shown and painted.
    QCoreApplication::processEvents();

    ConfirmationAnswerer answerer(&dialog);
    control<QPushButton>(&dialog, QStringLiteral("btnPrint"))->click();
    const double runMs = answerer.clock.isValid() ? answerer.clock.nsecsElapsed() / 1e6 : 0.0;
    const double runCpuMs = answerer.clock.isValid() ? answerer.cpuClock.elapsedMs() : 0.0;

    if (!answerer.unexpectedText.isEmpty()) {
        std::fprintf(stderr, "the program refused the job: %s\n",
                     qPrintable(answerer.unexpectedText));
        return 3;
    }
    if (!answerer.clock.isValid()) {
        std::fprintf(stderr, "the program never asked \"Начать печать?\"\n");
        return 3;
    }
    const QFileInfo pdf(QStringLiteral("print.pdf"));
    if (!job.pdfCopy.isEmpty()) {
        QFile::remove(job.pdfCopy);
        QFile::copy(pdf.absoluteFilePath(), job.pdfCopy);
    }
    if (answerer.progressShown)
        std::fprintf(stderr, "note: the progress dialog was shown during the run\n");
    printReport("program", job, runMs, runCpuMs, pdf.exists() ? pdf.size() : 0);
    return 0;
}
