#include "numbering.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace numbering {

namespace {

quint64 objectsOnSheet(const Grid &grid)
{
    return quint64(grid.across) * quint64(grid.down);
}

Strides acrossThenDown(const Grid &grid)
{
    return {objectsOnSheet(grid), quint64(grid.across), 1};
}

Strides downThenAcross(const Grid &grid)
{
    return {objectsOnSheet(grid), 1, quint64(grid.down)};
}

// A column carries one run down its rows, sheet after sheet.
Strides downThroughStack(const Grid &grid)
{
    return {quint64(grid.down), 1, quint64(grid.sheets) * quint64(grid.down)};
}

// Every cell (k = row · across + column) carries its own run through the
// stack, and the run of cell k + 1 follows that of cell k.
Strides stackForCutting(const Grid &grid)
{
    return {1, quint64(grid.across) * quint64(grid.sheets), quint64(grid.sheets)};
}

} // namespace

const std::array<OrderDefinition, 4> &orders()
{
    static const std::array<OrderDefinition, 4> list = {{
        {Order::AcrossThenDown, "слева направо, сверху вниз", false, false, acrossThenDown},
        {Order::DownThenAcross, "сверху вниз, слева направо", true, false, downThenAcross},
        {Order::DownThroughStack, "сверху вниз, сквозной", false, false, downThroughStack},
        {Order::StackForCutting, "по стопкам, для резки", false, true, stackForCutting},
    }};
    return list;
}

const OrderDefinition &definition(Order order)
{
    return orders()[std::size_t(orderFromIndex(int(order)))];
}

Order orderFromIndex(int index)
{
    return index >= 0 && index < orderCount() ? orders()[std::size_t(index)].order
                                              : Order::AcrossThenDown;
}

quint64 mirrored(const Run &run, quint64 number)
{
    return run.start + lastNumber(run) - number;
}

SheetNumbers sheetNumbers(const Run &run, int sheet)
{
    const OrderDefinition &order = definition(run.order);
    // A lift is numbered as a run of its own that goes on where the lift
    // before it ended; the last lift may be shorter.
    Grid lift = run.grid;
    quint64 numbersBefore = 0;
    int sheetInLift = sheet - 1;
    if (order.takesLifts && run.liftSheets > 0 && run.liftSheets < run.grid.sheets) {
        const int liftIndex = (sheet - 1) / run.liftSheets;
        sheetInLift = (sheet - 1) % run.liftSheets;
        lift.sheets = std::min(run.liftSheets, run.grid.sheets - liftIndex * run.liftSheets);
        numbersBefore = quint64(liftIndex) * quint64(run.liftSheets) * objectsOnSheet(run.grid);
    }
    const Strides strides = order.strides(lift);
    SheetNumbers numbers;
    numbers.first = run.start + run.step * (numbersBefore + quint64(sheetInLift) * strides.sheet);
    numbers.rowStep = run.step * strides.row;
    numbers.columnStep = run.step * strides.column;
    numbers.columnsFirst = order.columnsFirst;
    if (run.descending) {
        // start + last − n mirrors the run; the steps go down, modulo 2^64
        // like every number.
        numbers.first = mirrored(run, numbers.first);
        numbers.rowStep = 0 - numbers.rowStep;
        numbers.columnStep = 0 - numbers.columnStep;
    }
    return numbers;
}

quint64 numberAt(Order order, quint64 start, const Grid &grid, int sheet, int row, int column)
{
    Run run;
    run.start = start;
    run.grid = grid;
    run.order = order;
    return numberAt(run, sheet, row, column);
}

void formatNumber(quint64 number, int width, QString &text)
{
    // 20 digits hold 18446744073709551615; the zero fill may ask for more.
    QChar digits[20];
    int count = 0;
    do {
        digits[19 - count++] = QChar(u'0' + char16_t(number % 10));
        number /= 10;
    } while (number != 0);

    // A width read from a file edited by hand may ask for billions.
    width = std::min(width, widestFill);
    const int zeros = width > count ? width - count : 0;
    text.resize(zeros + count);
    QChar *out = text.data();
    for (int i = 0; i < zeros; ++i)
        *out++ = QLatin1Char('0');
    for (int i = 20 - count; i < 20; ++i)
        *out++ = digits[i];
}

namespace {

// The lift a run is printed in; 0 where it is one lift, whatever was asked.
int liftOf(const Run &run)
{
    const bool inLifts =
        definition(run.order).takesLifts && run.liftSheets > 0 && run.liftSheets < run.grid.sheets;
    return inLifts ? run.liftSheets : 0;
}

} // namespace

bool sameNumbering(const Run &a, const Run &b)
{
    return a.start == b.start && a.step == b.step && a.grid == b.grid && a.order == b.order &&
           a.descending == b.descending && liftOf(a) == liftOf(b);
}

namespace {

int digitCount(quint64 number)
{
    int count = 1;
    while (number >= 10) {
        number /= 10;
        ++count;
    }
    return count;
}

} // namespace

int longestNumberLength(quint64 start, quint64 count, int fillWidth, quint64 step)
{
    const quint64 steps = count - 1;
    const quint64 room = std::numeric_limits<quint64>::max() - start;
    // Past 18446744073709551615 the run wraps to 0; it held 20 digits before.
    const bool wraps = steps > 0 && step > room / steps;
    const int longest = wraps ? 20 : digitCount(start + step * steps);
    return std::max(longest, std::min(fillWidth, widestFill));
}

int toDeviceUnits(double centimetres, double unitsPerCentimetre)
{
    return int(std::floor(centimetres * unitsPerCentimetre + 0.5));
}

} // namespace numbering
