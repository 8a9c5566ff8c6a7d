#ifndef SHEETRANGEDIALOG_H
#define SHEETRANGEDIALOG_H

#include "printjob.h"

#include <QDialog>

class QLabel;
class QSpinBox;

// «Печать листов»: the sheets of a job to print again, from–to, any of the
// job's sheets, with a line on what they print; its «Печать» prints them.
class SheetRangeDialog : public QDialog
{
    Q_OBJECT

public:
    // The fields start at `first`–`last`.
    SheetRangeDialog(const PrintJob &job, int first, int last, QWidget *parent = nullptr);

    int firstSheet() const;
    int lastSheet() const;

private:
    void showPlan();

    PrintJob job;
    QSpinBox *from = nullptr;
    QSpinBox *to = nullptr;
    QLabel *plan = nullptr;
};

#endif // SHEETRANGEDIALOG_H
