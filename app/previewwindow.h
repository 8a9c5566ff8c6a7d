#ifndef PREVIEWWINDOW_H
#define PREVIEWWINDOW_H

#include "backdrop.h"
#include "printjob.h"
#include "sheetcheck.h"

#include <QDialog>

class QAction;
class QLabel;
class QPrintPreviewWidget;
class QPrinter;
class QPushButton;
class QSpinBox;
class QToolBar;

// Sheets of a job as they will print, up to `mostSheets` at a time, from any
// sheet of the job: the same job through the same sheet painter on a printer
// set up as the print run sets it up, drawn when shown. On screen only, and
// switched by "Контуры": the objects' outlines and a frame around every copy
// that runs off its object or the paper, counted below the sheets. Accepted
// by its Print button (print the job) or by «Печать листов …» (print the
// sheets asked, from–to, the sheets shown to begin with) or by «Пробный лист» (print the first
// sheet shown as a test sheet), rejected by closing.
class PreviewWindow : public QDialog
{
    Q_OBJECT

public:
    static constexpr int mostSheets = 20;

    // `printer` is set up for the job and must outlive the window. The
    // backdrop, if any, lies under every sheet shown and is never printed.
    PreviewWindow(const PrintJob &job, QPrinter *printer, const Backdrop &backdrop,
                  QWidget *parent = nullptr);

    int shownSheets() const;
    CopyFaults faults() const { return found; }
    // After «Печать листов …»: the sheets asked, from 1; both 0 for the job.
    int chosenFirstSheet() const { return chosenFirst; }
    int chosenLastSheet() const { return chosenLast; }
    // After «Пробный лист»: the first sheet shown, as a test sheet.
    bool testSheetChosen() const { return testSheet; }

private:
    QToolBar *makeToolBar();
    QWidget *makeNavigation();
    void showFrom(int sheet);
    void askSheetsToPrint();
    void paintSheets(QPrinter *printer);
    void showFaults();
    int lastShown() const { return firstShown + shownSheets() - 1; }

    PrintJob job;
    Backdrop backdrop;
    int firstShown = 1;
    int chosenFirst = 0;
    int chosenLast = 0;
    bool testSheet = false;
    QPrintPreviewWidget *preview = nullptr;
    QAction *outlines = nullptr;
    QSpinBox *sheetField = nullptr;
    QPushButton *printShown = nullptr;
    QLabel *offPaper = nullptr;
    QLabel *offObject = nullptr;
    CopyFaults found;
};

#endif // PREVIEWWINDOW_H
