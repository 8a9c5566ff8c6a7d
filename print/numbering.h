#ifndef NUMBERING_H
#define NUMBERING_H

#include <QString>
#include <QtGlobal>

// Which number lands on which object of which sheet, and the text printed for
// it. Plain values in, plain values out: no widgets, no printer. All
// arithmetic on numbers is unsigned 64-bit, so it wraps from
// 18446744073709551615 to 0.
namespace numbering {

// The items of the order list, by index.
enum class Order
{
    AcrossThenDown = 0, // "слева направо, сверху вниз"
    DownThenAcross = 1, // "сверху вниз, слева направо"
    DownThroughStack = 2, // "сверху вниз, сквозной": a column runs on through the stack
};

// The order of the list item at `index`; an index out of the list's range
// counts as the first item.
Order orderFromIndex(int index);

struct Grid
{
    int across = 1; // objects in a row
    int down = 1;   // objects in a column
    int sheets = 1; // sheets in the run
};

inline bool operator==(const Grid &a, const Grid &b)
{
    return a.across == b.across && a.down == b.down && a.sheets == b.sheets;
}

inline bool operator!=(const Grid &a, const Grid &b)
{
    return !(a == b);
}

// Number of the object in row `row` and column `column` (both from 1, from
// the top left) of sheet `sheet` (from 1) of a run that starts at `start`.
quint64 numberAt(Order order, quint64 start, const Grid &grid, int sheet, int row, int column);

// Walks one sheet in the order's own sequence and calls
// visit(row, column, number) for every object, rows and columns from 0.
// `running` is the number carried from sheet to sheet: it holds `start`
// before the first sheet and is advanced past this sheet on return.
template <typename Visit>
void walkSheet(Order order, const Grid &grid, quint64 &running, Visit &&visit)
{
    switch (order) {
    case Order::AcrossThenDown:
        for (int row = 0; row < grid.down; ++row)
            for (int column = 0; column < grid.across; ++column)
                visit(row, column, running++);
        break;
    case Order::DownThenAcross:
        for (int column = 0; column < grid.across; ++column)
            for (int row = 0; row < grid.down; ++row)
                visit(row, column, running++);
        break;
    case Order::DownThroughStack: {
        // Widened before it is used: a column holds up to 9999 × 9999 numbers.
        const quint64 columnStep = quint64(grid.sheets) * quint64(grid.down);
        for (int row = 0; row < grid.down; ++row) {
            quint64 number = running++;
            for (int column = 0; column < grid.across; ++column, number += columnStep)
                visit(row, column, number);
        }
        break;
    }
    }
}

// Decimal text of `number`, with leading zeros up to `width` characters; a
// longer text is never cut. Reuses the capacity of `text`, so a run that
// formats millions of numbers does not allocate for each one.
void formatNumber(quint64 number, int width, QString &text);

inline QString numberText(quint64 number, int width)
{
    QString text;
    formatNumber(number, width, text);
    return text;
}

// Width that formatNumber pads to: the digit count with zero fill, none
// without it.
inline int fillWidth(bool zeroFill, int digits)
{
    return zeroFill ? digits : 0;
}

// Centimetres to device units: the product with the units per centimetre,
// rounded with halves up (2.5 × 36 gives 90, 0.5 gives 1).
int toDeviceUnits(double centimetres, double unitsPerCentimetre);

} // namespace numbering

#endif // NUMBERING_H
