#ifndef SHEETPAINTER_H
#define SHEETPAINTER_H

#include "printjob.h"

#include <QString>
#include <QVector>

#include <functional>
#include <memory>

class QPainter;
class QPaintDevice;
namespace design {
class Picture;
}

// Paints the sheets of one job on any QPainter: walks the objects of a sheet
// in the job's order and draws every copy of each object's number.
//
// Copies that cannot put ink on the page are not drawn, and objects, rows and
// columns that have none are not even visited; the numbering stays that of
// the whole sheet. On Qt's PDF writer (PDF output and, on this system, the
// printer driver) numbers are drawn as glyph runs wherever that gives the
// same page as drawText.
class SheetPainter
{
public:
    explicit SheetPainter(const PrintJob &job);
    ~SheetPainter();

    // The job's font and colour on the painter, once before the first sheet.
    void preparePainter(QPainter &painter) const;
    // Draws sheet `sheet` (from 1) of the job on the painter's current page,
    // over the job's design when it has one, with the objects' outlines when the job asks for them.
    // Starting a new page is the caller's business. `giveUp`, when given, is asked every few
    // hundred objects, and every few milliseconds while the font is checked
    // before the first sheet; once it says yes the sheet is left half drawn
    // and false is returned.
    bool paintSheet(QPainter &painter, int sheet, const std::function<bool()> &giveUp = {});

    // All copies of one object's number, the object's top-left corner at (x0, y0).
    static void drawCopies(QPainter &painter, const QString &text, int x0, int y0,
                           const QVector<NumberCopy> &copies);

private:
    struct Layout;
    const Layout *layoutFor(QPainter &painter, const std::function<bool()> &giveUp);
    // The codes of the object at (row, column), of the number in `text`.
    void drawCodes(QPainter &painter, const Layout &sheet, int row, int column) const;

    PrintJob job;
    numbering::Run run;
    QString text; // reused for every number, so that a run does not allocate per object
    std::unique_ptr<Layout> layout;
    std::unique_ptr<design::Picture> designPicture; // read at the first sheet
};

// What one sheet of `job` costs on `device` (the printer, set up for the job
// in full-page mode; nothing need be open): the copies that land on the
// paper, and whether Qt's PDF writer can hold them on one page.
struct SheetLoad
{
    quint64 copies = 0;
    bool fitsOnePage = true;
};
SheetLoad sheetLoad(const PrintJob &job, QPaintDevice *device);

// Empty when one page holds a sheet of `job` on `device`; otherwise the
// reason to refuse the job before anything is printed, as the user reads it.
QString sheetTooBigReason(const PrintJob &job, QPaintDevice *device);

#endif // SHEETPAINTER_H
