#ifndef SHEETCHECK_H
#define SHEETCHECK_H

#include "printjob.h"

#include <QColor>
#include <QRectF>
#include <QString>

class QPainter;

// What the preview adds over the sheets, and the test sheet of the batch
// printer: the outlines of the objects, and the copies whose text runs off
// its object or off the paper. Coordinates are those of the sheet painter,
// from the paper's top-left corner (full-page mode).

// The pen colours, for the preview and for whoever reads its pages back.
const QColor outlineColor(0, 110, 220);
const QColor markColor(230, 0, 0);

// The outline of every object that lies on the paper of the painter's
// device: the lines of the grid, so that a sheet costs its rows and columns
// on the paper, not its objects.
void drawObjectOutlines(QPainter &painter, const PrintJob &job);

// The rulers of the test sheet: 10 cm across and 10 cm down at the job's
// units per centimetre, with a mark every millimetre and a number every
// centimetre, from a corner 1 cm inside the printable area, to be measured
// with a real ruler.
void drawRulers(QPainter &painter, const PrintJob &job);

// Copies of a number that do not print whole where they belong.
struct CopyFaults
{
    quint64 offPaper = 0;  // ink beyond the paper's edge, or no ink on the paper at all
    quint64 offObject = 0; // ink on the paper, some of it beyond its own object

    CopyFaults &operator+=(const CopyFaults &other)
    {
        offPaper += other.offPaper;
        offObject += other.offObject;
        return *this;
    }
};

// Checks the sheets of one job one after another, as the sheet painter draws
// them: each copy's text, in the job's font on the painter's device, turned
// by its angle, against the paper and against its object. A copy whose
// objects cannot reach the paper is counted without a visit.
class CopyCheck
{
public:
    explicit CopyCheck(const PrintJob &job);

    // Checks sheet `sheet` (from 1) of the job; with `marks`, draws a frame
    // around every faulty copy that shows on the paper.
    CopyFaults checkSheet(QPainter &painter, int sheet, bool marks);

private:
    CopyFaults checkCopy(QPainter &painter, const QRectF &ink, int row, int column,
                         const NumberCopy &copy, const QRectF &paper, bool marks) const;

    PrintJob job;
    QString text;
};

// The counts as the preview states them, e.g. "12 номеров выходят за край
// листа", "1 номер выходит за свой объект".
QString offPaperText(quint64 copies);
QString offObjectText(quint64 copies);

#endif // SHEETCHECK_H
