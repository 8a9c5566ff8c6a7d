#ifndef NUMBERING_H
#define NUMBERING_H

#include <QString>
#include <QtGlobal>

#include <array>
#include <type_traits>
#include <utility>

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
    StackForCutting = 3, // "по стопкам, для резки": every cell runs on through the stack
};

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

// How far apart, counted in steps, the numbers of neighbouring sheets, rows
// and columns are in a run of `grid`.
struct Strides
{
    quint64 sheet = 0;
    quint64 row = 0;
    quint64 column = 0;
};

// One item of the order list. Every order numbers a sheet as an affine
// function of row and column, so an order is its strides and the sequence
// in which it visits the objects of a sheet.
struct OrderDefinition
{
    Order order;
    const char *caption; // the list item, UTF-8
    bool columnsFirst;   // visits column by column (else row by row)
    bool takesLifts;     // printed in lifts of `liftSheets` sheets, each numbered as a run
    Strides (*strides)(const Grid &grid);
};

// Every order, in the order of the list: the one place an order is defined.
const std::array<OrderDefinition, 4> &orders();

// The definition of `order`; an index out of the list's range counts as the
// first item.
const OrderDefinition &definition(Order order);
Order orderFromIndex(int index);
inline int orderCount()
{
    return int(orders().size());
}

// The numbering of a whole job: the first number, the difference between
// consecutive numbers, the grid and the order, and for an order that takes
// them, the sheets of a lift (0: the whole job is one lift). A descending
// run puts the job's last number where the first would go, and so on down:
// the object that would get start + step · k gets start + step · (count − 1 − k).
struct Run
{
    quint64 start = 0;
    quint64 step = 1;
    Grid grid;
    Order order = Order::AcrossThenDown;
    int liftSheets = 0;
    bool descending = false;
};

// Whether two runs put the same numbers on the same sheets: their start,
// step, grid, order and direction, and their lifts where the order takes lifts.
bool sameNumbering(const Run &a, const Run &b);

// The numbers of one sheet: the object in row `row` and column `column`
// (from 0) gets first + row · rowStep + column · columnStep.
struct SheetNumbers
{
    quint64 first = 0;
    quint64 rowStep = 0;
    quint64 columnStep = 0;
    bool columnsFirst = false;

    quint64 at(int row, int column) const
    {
        return first + quint64(row) * rowStep + quint64(column) * columnStep;
    }
};

// The numbers of sheet `sheet` (from 1) of the run.
SheetNumbers sheetNumbers(const Run &run, int sheet);

// Number of the object in row `row` and column `column` (both from 1, from
// the top left) of sheet `sheet` (from 1).
inline quint64 numberAt(const Run &run, int sheet, int row, int column)
{
    return sheetNumbers(run, sheet).at(row - 1, column - 1);
}

// As above for a run with step 1 and no lifts.
quint64 numberAt(Order order, quint64 start, const Grid &grid, int sheet, int row, int column);

// Objects in one run: across × down × sheets.
inline quint64 numberCount(const Grid &grid)
{
    return quint64(grid.across) * quint64(grid.down) * quint64(grid.sheets);
}

// The last number of the run: start + step · (count − 1).
inline quint64 lastNumber(const Run &run)
{
    return run.start + run.step * (numberCount(run.grid) - 1);
}

// The number that takes the place of `number` of the ascending run when
// the run is descending, and back: start + last − number.
quint64 mirrored(const Run &run, quint64 number);

// Calls visit(row, column, number) for the objects of rows `firstRow` to
// `lastRow` and columns `firstColumn` to `lastColumn` (from 0) of one sheet,
// in the sheet's order of visits. A visit that returns bool ends the walk by
// returning false.
template <typename Visit>
void walkBlock(const SheetNumbers &sheet, int firstRow, int lastRow, int firstColumn,
               int lastColumn, Visit &&visit)
{
    const auto goesOn = [&visit](int row, int column, quint64 number) {
        if constexpr (std::is_same_v<std::invoke_result_t<Visit &, int, int, quint64>, bool>)
            return visit(row, column, number);
        else {
            visit(row, column, number);
            return true;
        }
    };
    if (sheet.columnsFirst) {
        for (int column = firstColumn; column <= lastColumn; ++column) {
            quint64 number = sheet.at(firstRow, column);
            for (int row = firstRow; row <= lastRow; ++row, number += sheet.rowStep)
                if (!goesOn(row, column, number))
                    return;
        }
        return;
    }
    for (int row = firstRow; row <= lastRow; ++row) {
        quint64 number = sheet.at(row, firstColumn);
        for (int column = firstColumn; column <= lastColumn; ++column, number += sheet.columnStep)
            if (!goesOn(row, column, number))
                return;
    }
}

// Every object of sheet `sheet` (from 1) of the run, in its order of visits.
template <typename Visit> void walkSheet(const Run &run, int sheet, Visit &&visit)
{
    walkBlock(sheetNumbers(run, sheet), 0, run.grid.down - 1, 0, run.grid.across - 1,
              std::forward<Visit>(visit));
}

// The widest zero fill: the form's digit count goes to 99.
constexpr int widestFill = 99;

// Decimal text of `number`, with leading zeros up to `width` characters (at
// most widestFill); a longer text is never cut. Reuses the capacity of `text`, so a run that
// formats millions of numbers does not allocate for each one.
void formatNumber(quint64 number, int width, QString &text);

inline QString numberText(quint64 number, int width)
{
    QString text;
    formatNumber(number, width, text);
    return text;
}

// Length of the longest number text of a run of `count` numbers (at least
// one) from `start`, `step` apart, `fillWidth` being the zero fill (0: none).
int longestNumberLength(quint64 start, quint64 count, int fillWidth, quint64 step = 1);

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
