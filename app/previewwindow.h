#ifndef PREVIEWWINDOW_H
#define PREVIEWWINDOW_H

#include "printjob.h"
#include "sheetcheck.h"

#include <QDialog>

class QAction;
class QLabel;
class QPrintPreviewWidget;
class QPrinter;
class QToolBar;

// The first sheets of a job as they will print: the same job through the
// same sheet painter on a printer set up as the print run sets it up. On
// screen only, and switched by "Контуры": the objects' outlines and a frame
// around every copy that runs off its object or the paper, counted below the
// sheets. Accepted by its Print button (print the job), rejected by closing.
class PreviewWindow : public QDialog
{
    Q_OBJECT

public:
    static constexpr int mostSheets = 20;

    // `printer` is set up for the job and must outlive the window.
    PreviewWindow(const PrintJob &job, QPrinter *printer, QWidget *parent = nullptr);

    int shownSheets() const;
    CopyFaults faults() const { return found; }

private:
    QToolBar *makeToolBar();
    void paintSheets(QPrinter *printer);
    void showFaults();

    PrintJob job;
    QPrintPreviewWidget *preview = nullptr;
    QAction *outlines = nullptr;
    QLabel *offPaper = nullptr;
    QLabel *offObject = nullptr;
    CopyFaults found;
};

#endif // PREVIEWWINDOW_H
