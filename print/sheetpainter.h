#ifndef SHEETPAINTER_H
#define SHEETPAINTER_H

#include "printjob.h"

#include <QString>
#include <QVector>

class QPainter;

// Paints the sheets of one job, one after another, on any QPainter: walks
// the objects of a sheet in the job's order and draws every copy of each
// object's number. Carries the running number from sheet to sheet.
class SheetPainter
{
public:
    explicit SheetPainter(const PrintJob &job); // the running number starts at job.start

    // The job's font and colour on the painter, once before the first sheet.
    void preparePainter(QPainter &painter) const;
    // Draws the next sheet on the painter's current page and advances the
    // running number past it. Starting a new page is the caller's business.
    void paintSheet(QPainter &painter);
    quint64 runningNumber() const { return running; }

    // All copies of one object's number, the object's top-left corner at (x0, y0).
    static void drawCopies(QPainter &painter, const QString &text, int x0, int y0,
                           const QVector<NumberCopy> &copies);

private:
    PrintJob job;
    quint64 running;
    QString text; // reused for every number, so that a run does not allocate per object
};

#endif // SHEETPAINTER_H
