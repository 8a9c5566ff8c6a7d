// The program's own print run, timed: the real main dialog is set up as a
// user would fill the form, the print button is clicked, the confirmation is
// answered, and the run prints print.pdf into a temporary folder.

#include "artnum.h"
#include "benchjob.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFontComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {

template <class Control> Control *control(QWidget *form, const QString &name)
{
    Control *found = form->findChild<Control *>(name);
    if (!found) {
        std::fprintf(stderr, "the form has no control %s\n", qPrintable(name));
        std::exit(2);
    }
    return found;
}

void fillPositions(QWidget *form, const BenchJob &job)
{
    for (int n = 1; n <= 12; ++n) {
        const QString number = QString::number(n);
        auto *enabled = control<QCheckBox>(form, QStringLiteral("chk") + number);
        const bool used = n <= job.positions.size();
        if (n > 1)
            enabled->setChecked(used);
        if (!used)
            continue;
        const BenchPosition &position = job.positions[n - 1];
        control<QDoubleSpinBox>(form, QStringLiteral("sboxX") + number)->setValue(position.x);
        control<QDoubleSpinBox>(form, QStringLiteral("sboxY") + number)->setValue(position.y);
        control<QComboBox>(form, QStringLiteral("cmbRot") + number)
            ->setCurrentIndex(position.angle / 45);
    }
}

bool chooseFont(QWidget *form, BenchJob &job)
{
    auto *fonts = control<QFontComboBox>(form, QStringLiteral("cmbFont"));
    if (!job.fontFamily.isEmpty()) {
        const int index = fonts->findText(job.fontFamily);
        if (index < 0)
            return false;
        fonts->setCurrentIndex(index);
    }
    job.fontFamily = fonts->currentText();
    return true;
}

void fillForm(QWidget *form, const BenchJob &job)
{
    control<QLineEdit>(form, QStringLiteral("txtStartNum"))->setText(job.startText);
    control<QCheckBox>(form, QStringLiteral("chkZeroFill"))->setChecked(job.zeroFill);
    if (job.zeroFill)
        control<QSpinBox>(form, QStringLiteral("sboxRazr"))->setValue(job.effectiveDigits());
    control<QSpinBox>(form, QStringLiteral("sboxNumLists"))->setValue(job.sheets);
    control<QDoubleSpinBox>(form, QStringLiteral("sboxSizeX"))->setValue(job.sizeX);
    control<QDoubleSpinBox>(form, QStringLiteral("sboxSizeY"))->setValue(job.sizeY);
    control<QDoubleSpinBox>(form, QStringLiteral("sboxKoeffX"))->setValue(job.koeffX);
    control<QDoubleSpinBox>(form, QStringLiteral("sboxKoeffY"))->setValue(job.koeffY);
    control<QSpinBox>(form, QStringLiteral("sboxNumWidth"))->setValue(job.across);
    control<QSpinBox>(form, QStringLiteral("sboxNumHeigth"))->setValue(job.down);
    control<QComboBox>(form, QStringLiteral("cmbOrder"))->setCurrentIndex(job.order);
    fillPositions(form, job);
    control<QCheckBox>(form, QStringLiteral("chkPrintDialog"))->setChecked(false);
    control<QRadioButton>(form, QStringLiteral("rbPdf"))->setChecked(true);
}

// Presses Yes on "Начать печать?" and starts the clock at that moment; any
// other message box is an error of the job and is closed with its text kept.
class ConfirmationAnswerer : public QObject
{
public:
    explicit ConfirmationAnswerer(QWidget *form) : form(form)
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
    BenchJob job;
    if (const int exitCode = readCommandLine(argc, argv, job); exitCode >= 0)
        return exitCode;
    useOffscreenPlatformByDefault();
    QApplication app(argc, argv);

    QTemporaryDir workDir;
    QDir::setCurrent(workDir.path());

    ArtNum dialog;
    dialog.show();
    if (!chooseFont(&dialog, job)) {
        std::fprintf(stderr, "the font list has no family \"%s\"\n", qPrintable(job.fontFamily));
        return 2;
    }
    fillForm(&dialog, job);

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
