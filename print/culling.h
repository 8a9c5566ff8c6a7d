#ifndef CULLING_H
#define CULLING_H

#include "numbering.h"

#include <QRectF>
#include <QVector>

#include <algorithm>
#include <type_traits>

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

// Length of the longest number text of a run of `count` numbers (at least
// one) from `start`, `fillWidth` being the zero fill (0: none).
int longestNumberLength(quint64 start, quint64 count, int fillWidth);

// A rectangle around the point where the baseline of a number begins that
// holds all ink of any number text of up to `length` digits, underline
// included, in `font` as resolved on `device`. It errs on the large side.
QRectF numberInkRect(const QFont &font, QPaintDevice *device, int length);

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

// Calls visit(row, column, number); false when a visit that answers wants
// the walk to end there.
template <typename Visit> bool visitGoesOn(Visit &visit, int row, int column, quint64 number)
{
    if constexpr (std::is_same_v<std::invoke_result_t<Visit &, int, int, quint64>, bool>) {
        return visit(row, column, number);
    } else {
        visit(row, column, number);
        return true;
    }
}

// As numbering::walkSheet, but visits only the objects within `reach`, in the
// same order and with the same numbers, and skips the others without a step
// each. `running` is advanced past the whole sheet all the same. A visit that
// returns bool ends the walk by returning false.
template <typename Visit>
void walkReach(numbering::Order order, const numbering::Grid &grid, const Reach &reach,
               quint64 &running, Visit &&visit)
{
    const quint64 sheetStart = running;
    const quint64 across = quint64(grid.across);
    const quint64 down = quint64(grid.down);
    running = sheetStart + (order == numbering::Order::DownThroughStack ? down : across * down);
    if (reach.isEmpty())
        return;
    const Span &rows = reach.rows;
    const Span &columns = reach.columns;
    switch (order) {
    case numbering::Order::AcrossThenDown:
        for (int row = rows.first; row <= rows.last; ++row) {
            quint64 number = sheetStart + quint64(row) * across + quint64(columns.first);
            for (int column = columns.first; column <= columns.last; ++column)
                if (!visitGoesOn(visit, row, column, number++))
                    return;
        }
        break;
    case numbering::Order::DownThenAcross:
        for (int column = columns.first; column <= columns.last; ++column) {
            quint64 number = sheetStart + quint64(column) * down + quint64(rows.first);
            for (int row = rows.first; row <= rows.last; ++row)
                if (!visitGoesOn(visit, row, column, number++))
                    return;
        }
        break;
    case numbering::Order::DownThroughStack: {
        const quint64 columnStep = quint64(grid.sheets) * down;
        for (int row = rows.first; row <= rows.last; ++row) {
            quint64 number = sheetStart + quint64(row) + quint64(columns.first) * columnStep;
            for (int column = columns.first; column <= columns.last; ++column, number += columnStep)
                if (!visitGoesOn(visit, row, column, number))
                    return;
        }
        break;
    }
    }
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
