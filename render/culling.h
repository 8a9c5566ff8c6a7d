#ifndef CULLING_H
#define CULLING_H

#include "numbering.h"
#include "printjob.h"

#include <QRectF>
#include <QVector>

#include <algorithm>
#include <utility>

class QFont;
class QPaintDevice;

// Which copies of a sheet can put ink on the paper, worked out from the grid
// alone, so that a sheet of a hundred million objects costs no more than the
// few thousand copies that show. Numbering stays that of the whole sheet.
namespace culling {

// Rows or columns `first` to `last` (from 0); empty when last < first.
struct Span
{
    int first = 0;
    int last = -1;

    bool isEmpty() const { return last < first; }
    bool contains(int index) const { return index >= first && index <= last; }
    quint64 count() const { return isEmpty() ? 0 : quint64(qint64(last) - first + 1); }
};

// The objects of a sheet, a block of rows and columns, whose copy at one
// number position can reach the paper.
struct Reach
{
    Span rows;
    Span columns;

    bool isEmpty() const { return rows.isEmpty() || columns.isEmpty(); }
    bool contains(int row, int column) const
    {
        return rows.contains(row) && columns.contains(column);
    }
    quint64 count() const { return isEmpty() ? 0 : rows.count() * columns.count(); }
};

// A rectangle around the point where the baseline of a number begins that
// holds all ink of any number text of up to `length` digits, with `prefix`
// before and `suffix` after them, underline included, in `font` as resolved
// on `device`. It errs on the large side.
QRectF numberInkRect(const QFont &font, QPaintDevice *device, int length,
                     const QString &prefix = QString(), const QString &suffix = QString());

// The same rectangle for every label `job` prints: its digits, check
// characters (a mod 11 «X» too), prefix and suffix.
QRectF labelInkRect(const QFont &font, QPaintDevice *device, const PrintJob &job);

// The objects whose copy anchored at (offsetX, offsetY) from the object's
// corner and turned by `angle` degrees counter-clockwise can put ink on the
// paper, `paper` in the coordinates of the objects (from (0, 0) to the paper's
// size, in full-page mode). A copy touching the paper counts as on it.
Reach copyReach(const QRectF &ink, int offsetX, int offsetY, int angle, int stepX, int stepY,
                const numbering::Grid &grid, const QRectF &paper);

// The smallest block that holds every reach: the objects worth visiting.
Reach spanning(const QVector<Reach> &reaches);

// Copies on one sheet that reach the paper, one reach per number position.
quint64 copiesOnPaper(const QVector<Reach> &reaches);

// As numbering::walkSheet, but visits only the objects within `reach`, in the
// same order and with the same numbers, and skips the others without a step
// each. A visit that returns bool ends the walk by returning false.
template <typename Visit>
void walkReach(const numbering::SheetNumbers &sheet, const Reach &reach, Visit &&visit)
{
    if (reach.isEmpty())
        return;
    numbering::walkBlock(sheet, reach.rows.first, reach.rows.last, reach.columns.first,
                         reach.columns.last, std::forward<Visit>(visit));
}

// Qt's PDF writer holds the drawing commands of a page in memory until the
// page ends, in one byte array that cannot grow past 2 GB: a sheet whose
// page content would pass this bound is refused before anything is printed.
constexpr quint64 pageContentLimit = quint64(1) << 30;

// How many times Qt's PDF writer writes each glyph of `font` on `device`:
// twice when it makes a bold face up from a lighter one, else once.
int glyphWritesPerDigit(const QFont &font, QPaintDevice *device);

// Bytes of page content one copy of a number of `length` digits costs in the
// writer, turned or not (measured with Qt 5.15: about 70 bytes and 27 for each
// glyph; a made-up bold writes the text twice).
inline quint64 pageBytesPerCopy(int length, int glyphWrites)
{
    return 30 + quint64(std::max(glyphWrites, 1)) * (50 + 28 * quint64(std::max(length, 1)));
}

// Whether one page can hold `copies` copies of such numbers.
inline bool fitsOnePage(quint64 copies, int length, int glyphWrites)
{
    return copies <= pageContentLimit / pageBytesPerCopy(length, glyphWrites);
}

} // namespace culling

#endif // CULLING_H
