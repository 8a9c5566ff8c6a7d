// The preview of a job, timed as a user waits for it: the real main dialog
// filled as a user fills it, the print button clicked, "Просмотр…" chosen in
// the question; the clock runs from that click until the preview window
// stands with its sheets drawn and checked. Then its «В конец» is timed, to
// the job's last sheets drawn and checked, the way an operator goes to the
// end of a long job. It is then closed, and the question answered No.

#include "artnum.h"
#include "benchjob.h"
#include "formdriver.h"
#include "pagememory.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFontComboBox>
#include <QMessageBox>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

class PreviewAnswerer : public QObject
{
public:
    PreviewAnswerer()
    {
        connect(&timer, &QTimer::timeout, this, &PreviewAnswerer::poll);
        timer.start(1);
    }

    QElapsedTimer clock;
    CpuClock cpuClock;
    double previewMs = 0.0;
    double previewCpuMs = 0.0;
    double lastSheetsMs = 0.0;
    double lastSheetsCpuMs = 0.0;
    int pages = 0;
    QString unexpectedText;

private:
    void poll()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || modal == handled || !modal->isVisible())
            return;
        handled = modal;
        if (auto *preview = modal->findChild<QPrintPreviewWidget *>()) {
            previewMs = clock.nsecsElapsed() / 1e6;
            previewCpuMs = cpuClock.elapsedMs();
            pages = preview->pageCount();
            timeLastSheets(modal);
            qobject_cast<QDialog *>(modal)->reject();
            return;
        }
        auto *box = qobject_cast<QMessageBox *>(modal);
        if (box && box->text() == QStringLiteral("Начать печать?")) {
            if (clock.isValid()) {
                box->button(QMessageBox::No)->click();
                return;
            }
            for (QAbstractButton *button : box->buttons())
                if (button->text() == QStringLiteral("Просмотр…")) {
                    clock.start();
                    cpuClock.start();
                    button->click();
                    return;
                }
        }
        unexpectedText = box ? box->text() : modal->windowTitle();
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
    }

    // The preview draws the sheets it goes to before the action returns.
    void timeLastSheets(QWidget *preview)
    {
        auto *toEnd = preview->findChild<QAction *>(QStringLiteral("actionLastSheets"));
        if (!toEnd)
            return;
        clock.restart();
        cpuClock.start();
        toEnd->trigger();
        lastSheetsMs = clock.nsecsElapsed() / 1e6;
        lastSheetsCpuMs = cpuClock.elapsedMs();
    }

    QTimer timer;
    QWidget *handled = nullptr;
};

} // namespace

int main(int argc, char *argv[])
{
    keepPageBuffersInHeap();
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
    QCoreApplication::processEvents();

    PreviewAnswerer answerer;
    control<QPushButton>(&dialog, QStringLiteral("btnPrint"))->click();
    if (!answerer.unexpectedText.isEmpty() || answerer.pages == 0) {
        std::fprintf(stderr, "no preview: %s\n", qPrintable(answerer.unexpectedText));
        return 3;
    }
    printReport("preview", job, answerer.previewMs, answerer.previewCpuMs, 0);
    printReport("preview, to the last sheets", job, answerer.lastSheetsMs, answerer.lastSheetsCpuMs,
                0);
    return 0;
}
